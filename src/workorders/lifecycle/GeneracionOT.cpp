#include "workorders/lifecycle/TmrLqdcnOT.h"

#include "calendar/storage/Rt_Agenda.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/DerechosGrupo.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "vouchers/numbering/Numeracion.h"
#include "workorders/lifecycle/Comunes.h"

#include <QHash>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;
namespace numeracion = tarvisol::numeracion;

namespace TmrLqdcnOT {

namespace {

// Repetitions before this day are never generated.
const QDateTime PrimerDia(QDate(2010, 1, 1), QTime(0, 0));

// What making the order of one repetition came to.
struct Hecho
{
    bool generada = false;
    QString error; // "" when it went well or there was nothing to make
};

// The columns of a table as the database gives them, without its "Id".
QStringList columnasDe(ClsBaseDatos &base, const QString &tabla, bool *ok)
{
    const Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE 1 = 0"));
    *ok = rs.Abierto();
    QStringList r;
    for (const QString &c : rs.Campos()) {
        if (c.trimmed().compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
            r << c;
    }
    return r;
}

// Copies the origin's rows of `tabla` (TC "OT", `condicion` added) with the
// columns of `cambios` (upper-case name -> SQL literal) replaced.
bool copiaFilas(ClsBaseDatos &base, const QString &tabla, const QString &origen,
    const QHash<QString, QString> &cambios, const QString &condicion = QString())
{
    bool ok = false;
    const QStringList columnas = columnasDe(base, tabla, &ok);
    if (!ok)
        return false;
    // Every column is copied, whatever its name: the suite's other programs
    // may add columns to these tables.
    QStringList nombres;
    QStringList expresiones;
    for (const QString &c : columnas) {
        nombres << ModGlobal::CitaIdentificador(c);
        expresiones << cambios.value(c.toUpper(), nombres.last());
    }
    return base.Ejecutar(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (")
        + nombres.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
        + expresiones.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabla
        + QStringLiteral(" WHERE IDCOMPROBANTE = ") + base.ValorSQL(origen)
        + QStringLiteral(" AND TC = 'OT'") + condicion);
}

// Makes the work order of one due repetition: a copy of the origin order
// at the repetition's date, numbered from the work-order books, with its
// supplies, 'OC' observations, documents, tasks and a calendar row; the
// repetition takes its number. All of it, the number's registration
// included, is one transaction; a repetition another workstation generated
// meanwhile is left alone.
Hecho GenerarOTDesdeCronograma(const QString &idComprobanteOrigen, qlonglong idCronograma)
{
    Hecho h;
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    base.Errors().Clear();
    // Every failure comes once its transaction was begun: an unknown
    // outcome is its own.
    auto falla = [&](const QString &motivo = QString()) {
        h.error = motivo.isEmpty()
            ? tarvisol::db::MotivoGuardadoFallido(base,
                  QStringLiteral("la orden de trabajo generada del cronograma de la orden ")
                      + idComprobanteOrigen.trimmed(),
                  QString())
            : motivo;
        if (h.error.isEmpty())
            h.error = QStringLiteral("No se pudo generar la orden de trabajo.");
        return h;
    };
    const QString sello
        = ModGlobal::ObtieneFechaServidor().toString(ModGlobal::ObtieneFormatoFechaHora());

    numeracion::TransaccionNumeracion t(base);
    if (!t.Abierta())
        return falla();
    // The repetition is held first: a second workstation waits here and
    // then finds it generated.
    int filas = 0;
    if (!base.Ejecutar(QStringLiteral("UPDATE V_MV_CRONOGRAMA SET IdComprobante = IdComprobante "
                                      "WHERE ID = ? AND IdComprobante = '0'"),
            { idCronograma }, &filas))
        return falla();
    if (filas == 0)
        return h;
    const Recordset repeticion = base.AbrirRecordset(
        QStringLiteral("SELECT Fecha_Inicio FROM V_MV_CRONOGRAMA WHERE ID = ?"), { idCronograma });
    const Recordset origen = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = ? "
                       "AND ANULADA = 0 ORDER BY IDCOMPLEMENTO"),
        { idComprobanteOrigen });
    if (!repeticion.Abierto() || !origen.Abierto())
        return falla();
    if (origen.Eof())
        return h; // no origin order (or an annulled one): the repetition waits
    const QDateTime fecha = repeticion.Fecha(QStringLiteral("Fecha_Inicio"));
    if (!fecha.isValid())
        return falla(QStringLiteral("La repetición no tiene fecha."));

    numeracion::PedidoNumero pedido;
    pedido.TC = QStringLiteral("OT");
    pedido.Letra = origen.Texto(QStringLiteral("IDCOMPROBANTE")).mid(12, 1);
    pedido.avisar = false;
    numeracion::NumeroComprobante n = numeracion::Obtener_Nro_Comprobante(base, pedido);
    if (!n.ok)
        return falla(n.mensaje);
    // A number that a work order already has: the next after the highest of
    // the branch.
    const Recordset usado = base.AbrirRecordset(
        QStringLiteral("SELECT 1 FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = ?"),
        { n.IdComprobante() });
    if (!usado.Abierto())
        return falla();
    if (!usado.Eof()) {
        const Recordset maximo = base.AbrirRecordset(
            QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO FROM V_MV_CPTE WHERE TC = 'OT' "
                           "AND SUBSTR(IDCOMPROBANTE, 1, 4) = ?"),
            { n.Sucursal });
        if (!maximo.Abierto())
            return falla();
        const qlonglong ultimo
            = maximo.Eof() ? 0 : maximo.Texto(QStringLiteral("ULTIMO")).mid(4, 8).toLongLong();
        n.Numero = QString::number(ultimo + 1).rightJustified(8, QLatin1Char('0'));
    }
    const QString nuevo = n.IdComprobante();
    const QString numeroOrigen = origen.Texto(QStringLiteral("IDCOMPROBANTE"));
    auto L = [&base](const QVariant &v) { return base.ValorSQL(v); };

    // The new order begins and ends at the repetition's date, open.
    const QHash<QString, QString> cabecera = {
        { QStringLiteral("IDCOMPROBANTE"), L(nuevo) },
        { QStringLiteral("FECHAESTINICIO"), L(fecha) },
        { QStringLiteral("FECHAESTFIN"), L(fecha) },
        { QStringLiteral("TCORIGEN"), L(origen.Texto(QStringLiteral("TC"))) },
        { QStringLiteral("COMPROBANTEORIGEN"), L(idComprobanteOrigen) },
        { QStringLiteral("SUCURSAL"), L(n.Sucursal) },
        { QStringLiteral("NUMERO"), L(n.Numero) },
        { QStringLiteral("LETRA"), L(n.Letra) },
        { QStringLiteral("USUARIO"), L(QStringLiteral("Automatico ") + sello) },
        { QStringLiteral("FECHA"), L(QDateTime(fecha.date(), QTime(0, 0))) },
        { QStringLiteral("FINALIZADA"), QStringLiteral("0") },
        { QStringLiteral("FECHAFINALIZACION"), QStringLiteral("NULL") },
    };
    if (!copiaFilas(base, QStringLiteral("V_MV_CPTE"), numeroOrigen, cabecera,
            QStringLiteral(" AND ANULADA = 0")))
        return falla();
    const QHash<QString, QString> numero = { { QStringLiteral("IDCOMPROBANTE"), L(nuevo) } };
    // Its tasks are still to be done.
    QHash<QString, QString> tareas = numero;
    tareas.insert(QStringLiteral("FECHAREALFIN"), QStringLiteral("NULL"));
    tareas.insert(QStringLiteral("FECHAREALINICIO"), QStringLiteral("NULL"));
    if (!copiaFilas(base, QStringLiteral("V_MV_CPTEINSUMOS"), numeroOrigen, numero)
        || !copiaFilas(base, QStringLiteral("V_MV_CPTE_OBSERV"), numeroOrigen, numero,
            QStringLiteral(" AND TIPO_OBS = 'OC'"))
        || !copiaFilas(base, QStringLiteral("V_MV_CPTEDOC"), numeroOrigen, numero)
        || !copiaFilas(base, QStringLiteral("V_MV_CPTETAREAS"), numeroOrigen, tareas))
        return falla();

    // One calendar row for the new order: at the repetition's time, or at
    // 10:00 of its day when the origin order has no time of day.
    const QDateTime inicioOrigen = origen.Fecha(QStringLiteral("FECHAESTINICIO"));
    const QDateTime agenda = inicioOrigen.isValid() && inicioOrigen.time() != QTime(0, 0)
        ? fecha
        : QDateTime(fecha.date(), QTime(10, 0));
    QString sqlAgenda;
    if (!Rt_Agenda::InsertAgendaEvent(origen.Texto(QStringLiteral("NOMBRE")) + QStringLiteral(" (")
                + origen.Texto(QStringLiteral("COMENTARIOS")).trimmed() + QStringLiteral(")"),
            origen.Texto(QStringLiteral("COMENTARIOS")),
            ModGlobal::FechaSQL(agenda),
            ModGlobal::AgendaActual, QStringLiteral("OT"), nuevo,
            origen.Texto(QStringLiteral("CODIGOMANT")), origen.Texto(QStringLiteral("CUENTA")),
            true, sqlAgenda, &base)
        || !base.Ejecutar(sqlAgenda))
        return falla();

    if (!base.Ejecutar(QStringLiteral("UPDATE V_MV_CRONOGRAMA SET IdComprobante = ? WHERE ID = ? "
                                      "AND IdComprobante = '0'"),
            { nuevo, idCronograma }, &filas))
        return falla();
    numeracion::PedidoRegistro registro
        = numeracion::PedidoRegistro::De(n, QStringLiteral("PRODUCCIÓN"));
    registro.avisar = false;
    const numeracion::RegistroNumero r = numeracion::RegistraNumeroComprobante(base, registro);
    if (!r.ok)
        return falla(r.mensaje);
    if (!t.Confirmar())
        return falla();
    h.generada = true;
    return h;
}

} // namespace

ResultadoGeneracion GenerarOTsCronograma(
    const QString &idComprobanteOrigen, const QString &fechaLimite)
{
    ResultadoGeneracion r;
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    QDateTime limite;
    if (!fechaLimite.trimmed().isEmpty()) {
        limite = tarvisol::ciclo::LeeFecha(fechaLimite);
        if (!limite.isValid()) {
            r.errores << QStringLiteral("La fecha límite no es válida: ") + fechaLimite;
            return r;
        }
    } else {
        // The days in advance that cannot be read go to the error dialog:
        // Retry reads them again, Ignore takes none, any other answer
        // generates nothing.
        QString anticipados;
        const int respuesta = ModGlobal::ReintentaLectura(
            base,
            [&] {
                bool leido = false;
                anticipados = ModGlobal::IntentaLeerConfiguracion(
                    base, QStringLiteral("OTDiasAnticipados"), nullptr, &leido);
                return leido;
            },
            18, QStringLiteral("Cfg"));
        if (respuesta != 0) {
            base.Errors().Clear();
            if (respuesta != tarvisol::vb::vbIgnore) {
                r.errores << QStringLiteral("no se generó ninguna orden: no se pudo leer la "
                                            "configuración \"OTDiasAnticipados\"");
                return r;
            }
            anticipados.clear();
        }
        const double dias = tarvisol::ciclo::Monto(anticipados);
        limite = QDateTime(
            ModGlobal::ObtieneFechaServidor().date().addDays(qlonglong(dias)), QTime(0, 0));
    }
    Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT ID, IdComprobanteOrigen, Total_Repeticiones, Fecha_Inicio "
                       "FROM V_MV_CRONOGRAMA WHERE IdComprobanteOrigen = ? AND IdComprobante = '0' "
                       "AND Fecha_Inicio >= ? AND Fecha_Inicio <= ? ORDER BY Fecha_Inicio, ID"),
        { idComprobanteOrigen, PrimerDia, limite });
    if (!rs.Abierto()) {
        r.errores << tarvisol::ciclo::PrimerError(base);
        return r;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const Hecho h = GenerarOTDesdeCronograma(
            rs.Texto(QStringLiteral("IdComprobanteOrigen")), rs.Entero(QStringLiteral("ID")));
        if (h.generada)
            ++r.generadas;
        if (!h.error.isEmpty()) {
            r.errores << QStringLiteral("repetición %1 del %2: %3")
                             .arg(rs.Texto(QStringLiteral("Total_Repeticiones")),
                                 ModGlobal::TextoFechaLista(
                                     rs.Fecha(QStringLiteral("Fecha_Inicio"))),
                                 h.error);
        }
    }
    return r;
}

} // namespace TmrLqdcnOT
