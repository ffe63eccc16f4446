#include "calendar/agenda/ImportaCalendario.h"

#include "calendar/storage/Rt_Agenda.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"

#include <QCoreApplication>

namespace tarvisol::agenda {

namespace {

// The length of a visit made for an order that plans none of its own.
constexpr qint64 DuracionVisita = 60 * 60;

// Shows the first error the session holds; true when there was one.
bool MuestraError(db::ClsBaseDatos &s)
{
    if (s.Errors().Count() == 0)
        return false;
    tarvisol::MsgBox(s.Errors().Item(0).Description, vb::vbOKOnly);
    return true;
}

} // namespace

QString AsuntoOrden(
    const QString &nombre, const QString &sucursalCuenta, const QString &comentarios)
{
    QString asunto = nombre;
    if (sucursalCuenta != QLatin1String("0"))
        asunto += QStringLiteral(" /") + sucursalCuenta;
    return asunto + QStringLiteral(" (") + comentarios.trimmed() + QStringLiteral(")");
}

ResultadoImportacion ImportaOrdenes(db::ClsBaseDatos &s, const QDate &hoy, const QString &agenda)
{
    ResultadoImportacion r;
    s.Errors().Clear();
    db::Recordset ordenes = s.AbrirRecordset(
        QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = 'OT' AND FECHAESTINICIO >= ? "
                       "ORDER BY FECHAESTINICIO"),
        { QDateTime(hoy, QTime(0, 0)) });
    if (MuestraError(s)) {
        ++r.errores;
        return r;
    }
    for (; !ordenes.Eof(); ordenes.MoveNext()) {
        const QString tc = ordenes.Texto(QStringLiteral("TC"));
        const QString id = ordenes.Texto(QStringLiteral("IDCOMPROBANTE"));
        const QDateTime estimado = ordenes.Fecha(QStringLiteral("FECHAESTINICIO"));
        if (!estimado.isValid())
            continue;
        // An order planned for a day without a time of day is seen at 10:00.
        const bool sinHora = estimado.time().hour() == 0 && estimado.time().minute() == 0;
        const QDateTime inicio = sinHora ? QDateTime(estimado.date(), QTime(10, 0)) : estimado;
        // The visit lasts what the order plans; an order planned by the day
        // alone (or with its end before its start) gets the usual hour.
        const QDateTime estimadoFin = ordenes.Fecha(QStringLiteral("FECHAESTFIN"));
        const qint64 planeado = estimadoFin.isValid() ? estimado.secsTo(estimadoFin) : 0;
        const qint64 largoNuevo = planeado > 0 ? planeado : DuracionVisita;

        s.Errors().Clear();
        const db::Recordset eventos = s.AbrirRecordset(
            QStringLiteral("SELECT EventID, StartDateTime, EndDateTime FROM CalendarEvents "
                           "WHERE TC = ? AND IDCOMPROBANTE = ?"),
            { tc, id });
        if (MuestraError(s)) {
            ++r.errores;
            continue;
        }
        if (eventos.Eof()) {
            // The event and its end go together: an event left with the
            // insert's own end would last what the order does not plan.
            QString insercion;
            Rt_Agenda::InsertAgendaEvent(AsuntoOrden(ordenes.Texto(QStringLiteral("NOMBRE")),
                                             ordenes.Texto(QStringLiteral("SUCURSALCUENTA")),
                                             ordenes.Texto(QStringLiteral("COMENTARIOS"))),
                ordenes.Texto(QStringLiteral("COMENTARIOS")),
                // The moment in the form read alike whatever the short date.
                ModGlobal::FechaSQL(inicio), agenda, tc, id,
                ordenes.Texto(QStringLiteral("CODIGOMANT")),
                ordenes.Texto(QStringLiteral("CUENTA")), true, insercion, &s);
            s.Errors().Clear();
            bool ok = s.IniciarTransaccion() && s.Ejecutar(insercion)
                && s.Ejecutar(QStringLiteral("UPDATE CalendarEvents SET EndDateTime = ? "
                                             "WHERE TC = ? AND IDCOMPROBANTE = ?"),
                    { inicio.addSecs(largoNuevo), tc, id });
            ok = ok && s.ConfirmarTransaccion();
            if (!ok) {
                // The cause kept for the box, shown once the transaction is over.
                const db::ErroresConexion errores = s.Errors();
                if (s.EnTransaccion())
                    s.DeshacerTransaccion();
                s.Errors() = errores;
                if (!MuestraError(s))
                    tarvisol::MsgBox(QStringLiteral("No se pudo grabar el evento de la orden."),
                        vb::vbOKOnly);
                ++r.errores;
            } else {
                ++r.insertados;
            }
            continue;
        }
        // The order's events that do not start at its estimated start move
        // there; each keeps its length.
        db::Recordset ev = eventos;
        for (; !ev.Eof(); ev.MoveNext()) {
            const QDateTime comienzo = ev.Fecha(QStringLiteral("StartDateTime"));
            if (comienzo == estimado)
                continue;
            const QDateTime fin = ev.Fecha(QStringLiteral("EndDateTime"));
            const qint64 largo = comienzo.isValid() && fin.isValid() ? comienzo.secsTo(fin) : 0;
            s.Errors().Clear();
            if (comienzo == inicio)
                continue; // already there
            if (db::EjecutarEnTransaccion(s,
                    QStringLiteral("UPDATE CalendarEvents SET StartDateTime = ?, "
                                   "EndDateTime = ? WHERE EventID = ?"),
                    { inicio, inicio.addSecs(largo), ev.Valor(QStringLiteral("EventID")) }))
                ++r.movidos;
            if (MuestraError(s))
                ++r.errores;
        }
    }
    return r;
}

ResultadoImportacion ImportaNotasAnteriores(db::ClsBaseDatos &s)
{
    ResultadoImportacion r;
    db::Recordset notas;
    for (;;) {
        s.Errors().Clear();
        // The old day agenda keeps a row for every slot of a day, written or
        // not: only the slots with text are notes.
        notas = s.AbrirRecordset(QStringLiteral("SELECT * FROM MV_AGENDA WHERE NOT (MENSAJE IS "
                                                "NULL) AND TRIM(MENSAJE) <> '' "
                                                "AND (NOTASDELDIA IS NULL) ORDER BY ID"));
        if (s.Errors().Count() == 0)
            break;
        // Retry reads again, Ignore goes on without notes, Abort leaves.
        ++r.errores;
        const int respuesta
            = ModGlobal::MuestraErrorDeBase(s, 18, QStringLiteral("MnuMigrar_Click"));
        if (respuesta == vb::vbRetry)
            continue;
        if (respuesta != vb::vbIgnore)
            return r;
        notas = db::Recordset();
        break;
    }
    if (notas.Eof()) {
        tarvisol::MsgBox(QStringLiteral("No hay datos para importar"), vb::vbOKOnly);
        return r;
    }
    for (; !notas.Eof(); notas.MoveNext()) {
        const QVariant fecha = notas.Fecha(QStringLiteral("FECHA"));
        const QString agenda = notas.Texto(QStringLiteral("NOMBREAGENDA"));
        s.Errors().Clear();
        // A note of no agenda is written as such, and "= NULL" would never
        // find it again: its rerun looks for the events of no agenda.
        const db::Recordset previo = agenda.isNull()
            ? s.AbrirRecordset(QStringLiteral("SELECT 1 FROM CalendarEvents WHERE "
                                              "NombreAgenda IS NULL AND StartDateTime = ?"),
                  { fecha })
            : s.AbrirRecordset(QStringLiteral("SELECT 1 FROM CalendarEvents WHERE "
                                              "NombreAgenda = ? AND StartDateTime = ?"),
                  { agenda, fecha });
        const bool existe = !previo.Eof();
        // The values the calendar's own rows carry are written with the row,
        // so events that were there before keep theirs.
        if (!existe && s.Errors().Count() == 0
            && db::EjecutarEnTransaccion(s,
                QStringLiteral("INSERT INTO CalendarEvents (StartDateTime, EndDateTime, Subject, "
                               "NombreAgenda, RecurrenceState, Location, Body, BusyStatus, "
                               "ImportanceLevel, LabelID, ScheduleID, RecurrencePatternID, "
                               "ISRecurrenceExceptionDeleted, IsAllDayEvent, IsMeeting, "
                               "IsPrivate, IsReminder, ReminderMinutesBeforeStart, "
                               "RemainderSoundFile, CustomPropertiesXMLData, CustomIconsIDs) "
                               "VALUES (?, ?, ?, ?, 0, '', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                               "'0', '', '')"),
                { fecha, fecha, notas.Texto(QStringLiteral("MENSAJE")), agenda }))
            ++r.insertados;
        if (MuestraError(s))
            ++r.errores;
        // The window repaints during a long import; the user's input waits.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    tarvisol::MsgBox(QStringLiteral("Proceso finalizado"), vb::vbOKOnly);
    return r;
}

} // namespace tarvisol::agenda
