#include "printing/printdata/FilasAuxiliares.h"

#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/database/OperacionesSesion.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QUuid>

namespace tarvisol::impresion {

bool Igual(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool Igual(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString Importe(const QString &texto)
{
    return ModGlobal::FmtMoneda(texto, -1, false);
}

QString Importe(double valor)
{
    return ModGlobal::FmtMoneda(ModGlobal::TextoDecimal(valor), -1, false);
}

QString SesionImpresion()
{
    const QString marca = db::MarcaDeVida(ModGlobal::BaseDatos());
    if (!marca.isEmpty())
        return marca;
    // Without a mark (none could be had) the session is still unique among
    // the program's instances, on any machine; its rows then go only when
    // the program closes.
    static const QString sesion
        = QStringLiteral("sm:") + QUuid::createUuid().toString(QUuid::Id128);
    return sesion;
}

namespace {

// The session's rows go when the program ends (its main session closes); a
// run of the same session replaces them before that.
void borraFilasDeLaSesion()
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (!base.Conectado() || base.EnTransaccion())
        return;
    const db::ErroresConexion errores = base.Errors();
    if (!db::EjecutarEnTransaccion(base, QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE SESION = ?"),
            { SesionImpresion() }))
        ModGlobal::AnotaLog(QStringLiteral("AUX_MV_CPTE"), base.Errors().PrimeraDescripcion());
    base.Errors() = errores;
}

// A session that ended without closing (killed, crashed, its machine turned
// off) left its rows: they go when no live process holds its mark any more,
// and so do the marks of those that left none (killed in their first run).
// A session without a mark is left alone. One statement per session found.
// What fails in this clearing is told in the error log only: the run it
// precedes does not depend on it.
void borraFilasDeSesionesMuertas(db::ClsBaseDatos &base, const char *rutina)
{
    const db::ErroresConexion errores = base.Errors();
    base.Errors().Clear();
    const QString propia = SesionImpresion();
    const db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT DISTINCT SESION FROM AUX_MV_CPTE WHERE SESION IS NOT NULL AND "
                       "SESION <> ?"),
        { propia });
    for (const QVariantList &fila : rs.Filas()) {
        const QString sesion = fila.value(0).toString();
        if (!sesion.startsWith(QLatin1String("sm:")) && !db::MarcaViva(base, sesion))
            db::EjecutarEnTransaccion(
                base, QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE SESION = ?"), { sesion });
    }
    db::BorraMarcasMuertas(base);
    if (!base.Errors().isEmpty())
        ModGlobal::AnotaLog(QLatin1String(rutina), base.Errors().PrimeraDescripcion());
    base.Errors() = errores;
}

} // namespace

bool EscritorAuxiliar::inserta(const FilaAuxiliar &fila)
{
    return ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (") + fila.columnas.join(QLatin1Char(','))
            + QStringLiteral(",SESION) VALUES (") + Marcadores(int(fila.valores.size()) + 1)
            + QLatin1Char(')'),
        fila.valores + QVariantList { SesionImpresion() });
}

bool EscritorAuxiliar::ejecuta(const QString &sql, const QVariantList &valores)
{
    if (m_ok)
        m_ok = m_base.Ejecutar(sql, valores);
    return m_ok;
}

bool EscritorAuxiliar::vigila()
{
    if (m_ok && !m_base.Errors().isEmpty())
        m_ok = false;
    return m_ok;
}

db::Recordset EscritorAuxiliar::lee(const QString &sql, const QVariantList &valores)
{
    if (!m_ok)
        return {};
    db::Recordset rs = m_base.AbrirRecordset(sql, valores);
    if (!rs.Abierto())
        m_ok = false;
    return rs;
}

bool ReemplazaFilasPuesto(const QString &clave, const char *rutina,
    const std::function<void(EscritorAuxiliar &)> &llena)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    base.Errors().Clear();
    const bool propia = !base.EnTransaccion();
    // Outside the run's transaction: what fails here leaves the run as it is.
    if (propia && base.Conectado())
        borraFilasDeSesionesMuertas(base, rutina);
    EscritorAuxiliar escritor(base);
    if (!base.IniciarTransaccionEscritura())
        escritor.falla();
    // Another instance of the program under the same key keeps its rows.
    escritor.ejecuta(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ? AND "
                                    "(SESION = ? OR SESION IS NULL)"),
        { clave, SesionImpresion() });
    ModGlobal::AlCerrarSesion(borraFilasDeLaSesion);
    if (escritor.ok())
        llena(escritor);
    bool ok = escritor.ok();
    if (ok && propia)
        ok = base.ConfirmarTransaccion();
    if (ok)
        return true;
    // The reason first: rolling back may add errors of its own.
    ErrObject e;
    e.Number = base.Errors().PrimerNumero();
    e.Description = base.Errors().PrimeraDescripcion(QString());
    if (propia && db::DesenlaceUltimoGuardado(base) == db::DesenlaceGuardado::Incierto) {
        // Its COMMIT went and its answer was lost: whatever stays, the next
        // run replaces it, so printing again is what the user may do.
        const QString que = QStringLiteral("la preparación de los datos para imprimir");
        db::NombraGuardadoPendiente(base, que);
        e.Description = QStringLiteral("No se sabe si se guardó ") + que
            + QStringLiteral(": se perdió la conexión con el servidor de la base de datos (")
            + base.Destino()
            + QStringLiteral(") mientras se confirmaba.\nPuede que se haya guardado, pero no se "
                             "imprimió nada. Cuando el servidor vuelva a responder, imprima otra "
                             "vez: los datos se preparan de nuevo y reemplazan a los que "
                             "hubiera.");
    }
    if (propia)
        base.DeshacerTransaccion();
    base.Errors().Clear();
    ModGlobal::MuestraError(e, vb::vbOKOnly | vb::vbCritical, QLatin1String(rutina));
    return false;
}

QString Marcadores(int n)
{
    QString r;
    for (int i = 0; i < n; ++i)
        r += i ? QStringLiteral(",?") : QStringLiteral("?");
    return r;
}

QString NumeroRegional(double valor)
{
    return ModGlobal::TextoNumero(valor);
}

QString FechaRegional(const QVariant &valor)
{
    return ModGlobal::TextoFechaGeneral(db::Recordset::AFecha(valor));
}

} // namespace tarvisol::impresion
