/*
 * Builds the INSERT that files a voucher as a fixed-format reminder in CalendarEvents, then either
 * hands the text back or runs it. The moment is parsed first, so a bad date ends the call before a
 * statement exists. Texts and moments go in as literals written by the session, and the other
 * values are constants. On the running path the session's error list helps decide success and is
 * where the failure message starts from.
 */
#include "calendar/storage/Rt_Agenda.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"

namespace Rt_Agenda {

namespace {
const QString FinLinea = QStringLiteral("\r\n");
}

bool InsertAgendaEvent(const QString &Subject, const QString &Body, const QString &FechaHora,
    const QString &NombreAgenda, const QString &TC, const QString &IdComprobante,
    const QString &Mantenimiento, const QString &Cuenta, bool SoloSQL, QString &SQL,
    tarvisol::db::ClsBaseDatos *sesion)
{
    Q_UNUSED(NombreAgenda)
    tarvisol::db::ClsBaseDatos &s = sesion ? *sesion : ModGlobal::BaseDatos();
    const QDateTime momento = ModGlobal::LeeFechaTexto(FechaHora);
    if (!momento.isValid())
        return false;

    // Values become literals because the text may be handed back and run later in a batch, where
    // bound values could not travel with it.
    const auto L = [&s](const QVariant &v) { return s.ValorSQL(v, QStringLiteral("'")); };
    // The same trim and width as SQLDataHelper::ValoresEvento, so both writers store a plan's code
    // alike.
    const QString mantenimiento
        = tarvisol::ClsUtilidades::FormatoCodigo(Mantenimiento.trimmed(), 25);
    QString sql = QStringLiteral("INSERT INTO CalendarEvents (") + QStringLiteral("NombreAgenda, ")
        + QStringLiteral("Subject, ") + QStringLiteral("Body, ") + QStringLiteral("StartDateTime, ")
        + QStringLiteral("EndDateTime, ") + QStringLiteral("IsReminder, ")
        + QStringLiteral("ReminderMinutesBeforeStart, ") + QStringLiteral("RecurrenceState, ")
        + QStringLiteral("BusyStatus, location,ImportanceLevel,LabelID,ScheduleID,"
                         "RecurrencePatternID,")
        + QStringLiteral("IsRecurrenceExceptionDeleted,IsAllDayEvent,IsMeeting,IsPrivate,"
                         "RemainderSoundFile,")
        + QStringLiteral("CustomPropertiesXMLData,CustomIconsIDs ,") + QStringLiteral("tc, ")
        + QStringLiteral("IdComprobante, ") + QStringLiteral("Mantenimiento, ")
        + QStringLiteral("Cuenta) ") + FinLinea;
    // The values match the column list above by position: a column added there needs its value at
    // the same place here.
    sql += QStringLiteral("VALUES(") + L(s.Usuario)
        + QStringLiteral(", ") + FinLinea;
    sql += L(Subject) + QStringLiteral(", ") + FinLinea;
    sql += L(Body) + QStringLiteral(", ") + FinLinea;
    sql += L(momento) + QStringLiteral(", ") + FinLinea;
    sql += L(momento) + QStringLiteral(", ") + FinLinea;
    sql += QStringLiteral("1, ") + FinLinea;
    sql += QStringLiteral("15, ") + FinLinea;
    sql += QStringLiteral("0, ") + FinLinea;
    // In column order: BusyStatus, an empty location, then importance, label, schedule and
    // pattern.
    sql += QStringLiteral("0,'',0,0,0,0,") + FinLinea;
    sql += QStringLiteral("0,0,0,0,0,") + FinLinea;
    sql += QStringLiteral("'','',") + FinLinea;
    sql += L(TC) + QStringLiteral(", ") + FinLinea;
    sql += L(IdComprobante) + QStringLiteral(", ") + FinLinea;
    sql += L(mantenimiento) + QStringLiteral(", ") + FinLinea;
    sql += L(Cuenta) + QStringLiteral(");") + FinLinea;

    if (SoloSQL) {
        SQL = sql;
        return true;
    }
    // Cleared first, because the test below counts errors and an older one would turn a good write
    // into a failure.
    s.Errors().Clear();
    if (tarvisol::db::EjecutarEnTransaccion(s, sql) && s.Errors().Count() == 0)
        return true;
    const QString error = tarvisol::db::MotivoGuardadoFallido(s,
        QStringLiteral("el evento de la agenda de ") + TC.trimmed() + QLatin1Char(' ')
            + IdComprobante.trimmed(),
        QStringLiteral("Error desconocido"));
    tarvisol::MsgBox(error, tarvisol::vb::vbOKOnly);
    return false;
}

} // namespace Rt_Agenda
