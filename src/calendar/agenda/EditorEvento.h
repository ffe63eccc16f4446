#pragma once

#include "calendar/agenda/Utils.h"
#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarStyle.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <utility>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::agenda {

// Dates and times as the editor shows and reads them: the regional short
// formats, the year always with four digits so that a text shown reads back
// to the same day.
QString TextoFecha(const QDate &fecha);
QString TextoHora(const QTime &hora);
std::optional<QDate> LeeFecha(const QString &texto);
// A typed time of the calendar's time boxes: the regional form, or hours
// and minutes as people type them ("9:30", "9.30", "9", "2:30 PM"); nothing
// for any other text, a date included.
std::optional<QTime> LeeHora(const QString &texto);
// The day of the date text at the time of the time text (midnight when the
// time text is no time); invalid when the date text is no date.
QDateTime DateFromString(const QString &fecha, const QString &hora);

// The start times offered: every half hour from 00:30 to 23:30 (47 texts).
QStringList HorasInicio();
// The end times offered for a start time text: 48 texts from the start on,
// each with its distance (" (0 minutes)", " (30 minutes)", " (1 hour)",
// " (1.5 hours)" ...); empty when the start text is no time.
QStringList HorasFin(const QString &horaInicio);
// The bare time of an end-time item: the text before " (" when it has one.
QString HoraDeItem(const QString &item);

// The fixed sound of the editor's reminders.
extern const QString ArchivoSonidoRecordatorio;
// The custom property that holds an event's markup text.
extern const QString PropiedadRemarcacion;

// The texts and states of the editor's boxes, apart from the window.
struct CamposEvento
{
    QString asunto;
    QString ubicacion;
    QString cuerpo;
    QString fechaInicio;
    QString horaInicio;
    QString fechaFin;
    QString horaFin;
    bool todoElDia = false;
    // The start and end boxes are shown (not for a recurrence master).
    bool fechasVisibles = true;
    std::optional<int> etiqueta; // LabelID of the chosen label
    int mostrarComo = 0; // BusyStatus
    std::optional<int> agenda; // ScheduleID of the chosen schedule
    bool privado = false;
    bool reunion = false;
    bool recordar = false;
    QString recordatorio = QStringLiteral("15 minutos");
    QString remarcacion;
    // Related information: as typed in the boxes.
    QString mantenimiento;
    QString cuenta;
    QString tc;
    QString idComprobante;
};

// Which date or time box holds no date or time at OK.
enum class CampoFecha { Ninguno = -1, FechaInicio, HoraInicio, FechaFin, HoraFin };

// The start and end shown for an event: an all-day event ending at midnight
// shows its last day as the end date.
void SetStartEnd(CamposEvento &c, const QDateTime &inicio, const QDateTime &fin, bool todoElDia);

// The boxes for an existing event; the related boxes from the four hand-over
// texts of AdicionalKovo, trimmed.
CamposEvento CamposDesdeEvento(const calendar::CalendarEvent &e);
// The boxes for a new event over a selection.
CamposEvento CamposNuevoEvento(const QDateTime &inicio, const QDateTime &fin, bool todoElDia,
    std::optional<int> primeraEtiqueta);

// The first box, in the order start date, start time, end date, end time,
// whose text is not what the box takes: a date box a date (LeeFecha), a
// time box a time (LeeHora). Hidden time boxes of an all-day event count
// too: OK must never read a time that is not one.
CampoFecha ValidaFechas(const CamposEvento &c);
// Why that box was refused, in Spanish, naming what it holds.
QString MotivoFechaInvalida(CampoFecha campo, const CamposEvento &c);

// The start and end the date and time boxes give (an all-day event ending
// at midnight ends at the midnight after its last day); invalid when a box
// holds no date.
std::pair<QDateTime, QDateTime> InicioYFin(const CamposEvento &c);

// The minutes of a reminder text: a text of the list, or a typed time such
// as "45" or "2 horas" (Utils::LeeDuracion); nothing for a text that is no
// whole number of minutes or a negative one.
std::optional<int> MinutosRecordatorio(const QString &texto);
// The reminder text shown for a number of minutes: the list's text, or the
// minutes as "45 minutos" when the list has none for them.
QString TextoRecordatorio(int minutos);

// Writes the boxes into the event. The related boxes go to the four
// hand-over texts as typed and from them into the event's own links, so the
// event carries them to the storage. A reminder ticked on an event that had
// none gets the editor's sound; one it had keeps its own sound. The dates
// must have passed ValidaFechas.
void EventoDesdeCampos(const CamposEvento &c, calendar::CalendarEvent &e);

// Related information of an event.
namespace Relacionado {

// Lookups (F5), the description first and the code second.
extern const QString SqlMantenimientos;
extern const QString SqlCuentas;
extern const QString SqlTiposComprobante;

// Fills the four hand-over texts from the stored row of the event, or
// empties them when there is no such row. A failed read goes to the error
// dialog (Retry reads again); 0 when it was read, else the answer that gave
// it up, with the texts left untouched: they are then no row's links.
int LeeRelacionados(db::ClsBaseDatos &base, int eventId);
// The descriptions of an account and of a maintenance code ("" when none),
// a failed lookup told in the error dialog; `respuesta` takes the answer
// that gave it up (0 when it was read).
QString DescripcionCuenta(
    db::ClsBaseDatos &base, const QString &codigo, int *respuesta = nullptr);
QString DescripcionMantenimiento(
    db::ClsBaseDatos &base, const QString &codigo, int *respuesta = nullptr);

} // namespace Relacionado

} // namespace tarvisol::agenda
