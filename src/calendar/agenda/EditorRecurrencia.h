#pragma once

#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarRecurrencePattern.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace tarvisol::calendar {
class CalendarDataProvider;
}

// The rules of the recurrence editor apart from its window: its lists, the
// state of its boxes, and the pattern written from them and back.
namespace tarvisol::agenda::recurrencia {

// The recurrence pages, as the options on the left select them.
enum Pagina { Diaria = 1, Semanal = 2, Mensual = 3, Anual = 4 };

// How the range ends, as the three options at the bottom select it; Ninguno
// when no option is selected (a stored end method the window does not know).
enum class FinRango { PorFecha = 0, TrasRepeticiones = 1, SinFin = 2, Ninguno = -1 };

// The lists of the window, position 0 first.
QStringList HorasInicio(); // 49 times every half hour, 00:00 .. 24:00
QStringList Duraciones(); // "5 minutos" .. "2880 minutos (2 dias)"
QStringList DiasDelMes(); // "1" .. "31"
QStringList Ordinales(); // "primero" .. "ultimo"
QStringList TiposDeDia(bool anual); // "dia", "semana", ... (capitalised on the yearly page)
QStringList Meses(); // "Enero" .. "Diciembre"

// Day kinds of the day-kind lists: the position of a day mask (its low seven
// bits; 0 for any mask not in the list) and the mask of a position (0 for a
// position outside the list, such as -1 for no selection).
int WhichDayMask2index(int nWDay);
int index2WhichDayMask(int nIndex);

// The time of a start-time text: hours and minutes split at ":"; nothing
// when the text is not two numbers of a time ("24:00" is the midnight that
// ends the day, kept as 00:00).
std::optional<QTime> LeeHoraInicio(const QString &texto);
// The end time shown: the start plus the minutes of the duration text
// (Utils::LeeDuracion), as "hh:mm"; the start alone when the duration is no
// time.
QString HoraFin(const QString &horaInicio, const QString &duracion);

// The state of the window's boxes; the range dates are in the program's
// regional short date, as the event editor writes them. Positions are list positions, -1 when the
// list has no selection.
struct Campos
{
    QString horaInicio;
    QString duracion;
    QString horaFin;

    Pagina pagina = Diaria;
    // Daily page.
    bool cadaDiaLaboral = false;
    QString cadaNDias = QStringLiteral("1");
    // Weekly page.
    QString cadaNSemanas = QStringLiteral("1");
    int diasSemana = calendar::DayMask::Monday; // the ticked days as a day mask
    // Monthly page.
    bool mensualEl = false; // "El" selected, else "Dia"
    int mensualDiaDelMes = -1;
    QString mensualCadaNMeses = QStringLiteral("1");
    int mensualOrdinal = 0;
    int mensualTipoDia = -1;
    QString mensualElCadaNMeses = QStringLiteral("1");
    // Yearly page.
    bool anualEl = false;
    int anualMes = -1;
    int anualDiaDelMes = -1;
    int anualOrdinal = 0;
    int anualTipoDia = -1;
    int anualElMes = -1;
    // Range.
    QString fechaInicio;
    FinRango fin = FinRango::SinFin;
    QString repeticiones = QStringLiteral("10");
    QString fechaFin;
};

// The boxes as the window fills its lists: the day, day kind and month of
// the calendar's selection preselected on the monthly and yearly pages when
// there is a selection, else those lists without a selection.
Campos CamposIniciales(const std::optional<QDate> &inicioSeleccion);

// Fills the boxes from a pattern; the pages the pattern does not use keep
// what they held. `hoy` gives the end date shown when the pattern does not
// end on a date (five days later).
void UpdateControlsFromPattern(
    const calendar::CalendarRecurrencePattern &patron, Campos &c, const QDate &hoy);

// The first box whose text the pattern cannot take (start time, duration,
// the interval of the page shown, start date, end date when the range ends
// on a date, occurrences when it ends after them), with the message that
// says why; nothing when all can be read. A duration is a time of 0 minutes
// or more (Utils::LeeDuracion: "90", "90 minutes", "1,5 h"); an interval or
// a count of occurrences a whole number from 1 up, its box holding that
// number alone (ModGlobal::LeeNumeroTecleado, as an INTEGER keeps it). What
// is none of these is refused, never read as 0 or as another number.
enum class CampoInvalido { HoraInicio, FechaInicio, FechaFin, Duracion, Intervalo, Repeticiones };
struct Invalido
{
    CampoInvalido campo;
    QString mensaje;
};
std::optional<Invalido> ValidaCampos(const Campos &c);

// Writes the boxes into the pattern: the start time and duration, the type
// and values of the page selected, the start date and the end. With no end
// option selected the end is left as it was. The texts must have passed
// ValidaCampos.
void UpdatePatternFromControls(const Campos &c, calendar::CalendarRecurrencePattern &patron);

// The recurrence a new series gets: weekly on the event's weekday, every
// week, from the event's start date at its start time for its duration,
// without end.
calendar::CalendarRecurrencePattern PatronNuevo(const calendar::CalendarEvent &evento);

// Takes the recurrence away from a master: it becomes a single event at the
// first occurrence of the pattern (start date and time, for its duration).
// It keeps the pattern's id in RecurrencePatternID, so that the calendar
// deletes that pattern and its exceptions when it stores the event.
void QuitaRecurrencia(
    calendar::CalendarEvent &maestro, const calendar::CalendarRecurrencePattern &patron);

// What the window edits, once loaded: the master event of the series and its
// pattern.
struct Carga
{
    calendar::CalendarEvent maestro;
    calendar::CalendarRecurrencePattern patron;
    // The event given was an occurrence or an exception: `maestro` is its
    // series' master.
    bool actualizarDesdeEvento = false;
    // The event given was not recurring: the load made it a new series.
    bool nuevaRecurrencia = false;
};

// Loads the recurrence of an event: a master with its pattern (`patron` when
// the caller holds it, else read through the provider); an occurrence or an
// exception gives its series' master and pattern, read through the
// provider; an event that is not recurring becomes the master of a new
// series (PatronNuevo). Nothing when the series cannot be read.
std::optional<Carga> CargaRecurrencia(const calendar::CalendarEvent &evento,
    const std::optional<calendar::CalendarRecurrencePattern> &patron,
    calendar::CalendarDataProvider *proveedor);

} // namespace tarvisol::agenda::recurrencia
