#include "workorders/lifecycle/Comunes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"

namespace tarvisol::ciclo {

Transaccion::Transaccion(db::ClsBaseDatos &s)
    : m_s(s)
{
    if (s.EnTransaccion()) {
        m_valida = true;
    } else {
        m_propia = s.IniciarTransaccionEscritura();
        m_valida = m_propia;
    }
}

Transaccion::~Transaccion()
{
    if (m_propia && !m_cerrada) {
        // The errors that made the caller give up stay readable after the rollback.
        const db::ErroresConexion errores = m_s.Errors();
        m_s.DeshacerTransaccion();
        m_s.Errors() = errores;
    }
}

bool Transaccion::confirma()
{
    m_cerrada = true;
    return m_propia ? m_s.ConfirmarTransaccion() : m_valida;
}

QString PrimerError(db::ClsBaseDatos &s)
{
    return s.Errors().PrimeraDescripcion(QString());
}

QString TareaDeMovimiento(const QString &idTarea)
{
    const QString tarea = ClsUtilidades::FormatoCodigo(idTarea, 4);
    return tarea.isNull() ? QStringLiteral("") : tarea;
}

double Monto(const QString &texto)
{
    return ClsUtilidades::ConvierteAMoneda(texto);
}

QString TextoMonto(double valor)
{
    // Amounts keep four decimals, as typed; beyond that is noise of the
    // arithmetic.
    QString t = ModGlobal::RedondeaTextoDecimal(ModGlobal::TextoDecimal(valor), 4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

QDateTime LeeFecha(const QString &texto)
{
    return ModGlobal::LeeFechaTexto(texto);
}

QDate SumaFrecuencia(const QDate &base, const QString &frecuencia, int cada)
{
    const QString f = frecuencia.trimmed().toUpper();
    if (f == QLatin1String("D"))
        return base.addDays(cada);
    if (f == QLatin1String("S"))
        return base.addDays(7LL * cada);
    // QDate keeps the day of the month and falls back to the last day of a
    // shorter month, as the schedules expect.
    if (f == QLatin1String("M"))
        return base.addMonths(cada);
    if (f == QLatin1String("A"))
        return base.addYears(cada);
    return QDate();
}

} // namespace tarvisol::ciclo
