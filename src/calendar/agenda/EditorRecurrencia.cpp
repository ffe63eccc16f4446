/*
 * Carries a recurrence from an event's pattern into the texts and list positions of an editor's
 * boxes, and back. CargaRecurrencia picks the master and the pattern to edit,
 * UpdateControlsFromPattern fills the boxes, and ValidaCampos has to accept them before
 * UpdatePatternFromControls writes them into the pattern. QuitaRecurrencia goes the other way and
 * turns the master into a single event. List positions count from 0 while the pattern's days,
 * months and ordinals count from 1, so the order of each list is part of the conversion.
 */
#include "calendar/agenda/EditorRecurrencia.h"

#include "calendar/agenda/EditorEvento.h"
#include "calendar/agenda/OcurrenciaOSerie.h"
#include "calendar/agenda/Utils.h"
#include "platform/calendar/CalendarDataProvider.h"
#include "platform/calendar/CalendarRecurrence.h"
#include "session/FormatoRegional.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

namespace tarvisol::agenda::recurrencia {

using calendar::CalendarEvent;
using calendar::CalendarRecurrencePattern;
using calendar::EventRecurrence;
using calendar::PatternEnd;
using calendar::RecurrenceType;

namespace {

// The day kinds of the lists, by position.
const int MascarasTipoDia[] = { calendar::DayMask::AnyDay, calendar::DayMask::WorkDay,
    calendar::DayMask::WeekendDay, calendar::DayMask::Sunday, calendar::DayMask::Monday,
    calendar::DayMask::Tuesday, calendar::DayMask::Wednesday, calendar::DayMask::Thursday,
    calendar::DayMask::Friday, calendar::DayMask::Saturday };
// Bounds both mask conversions; the lists of TiposDeDia need this same length and order.
constexpr int CantidadTiposDia = int(sizeof(MascarasTipoDia) / sizeof(MascarasTipoDia[0]));

// An interval or a count of occurrences typed in its box: a whole number
// from 1 up, the box's text read as every typed number is for an INTEGER
// column. Nothing, with why in `motivo` (empty for an empty box), for
// anything else: never 0, never rounded, never another number.
std::optional<int> cuenta(const QString &texto, QString *motivo = nullptr)
{
    const ModGlobal::NumeroTecleado n
        = ModGlobal::LeeNumeroTecleado(texto, ModGlobal::ColumnaEntera);
    if (n.esNumero() && n.valor >= 1)
        return int(n.valor);
    // ValidaCampos puts this straight after "1 o más", hence the leading punctuation: a rejected
    // text gives a colon and its reason, a number below 1 such as "0" gives ", no «0»", and an
    // empty box adds nothing.
    if (motivo)
        *motivo = n.rechazado() ? QStringLiteral(": ") + n.motivo
            : n.esNumero()      ? QStringLiteral(", no «%1»").arg(texto.trimmed())
                                : QString();
    return std::nullopt;
}

// A count that passed ValidaCampos.
int entero(const QString &texto)
{
    return cuenta(texto).value_or(0);
}

// The minutes of a duration that passed ValidaCampos; 0 for one that did not.
int minutos(const QString &duracion)
{
    return Utils::LeeDuracion(duracion).value_or(0);
}

// A list position for a value counted from 1; -1 (no selection) when the
// value is not one of the list's `cantidad` entries.
int posicion(int valor, int cantidad)
{
    return valor >= 1 && valor <= cantidad ? valor - 1 : -1;
}

// The position of a weekday in the day-kind lists ("domingo" is 3).
int posicionDiaSemana(const QDate &fecha)
{
    // Qt numbers Monday 1 to Sunday 7. The remainder makes Sunday 0, and the 3 skips the general
    // kinds at the head of the list: Wednesday is 3 + 3 = 6.
    return 3 + fecha.dayOfWeek() % 7;
}

// A fixed form with a colon, whatever the regional format, because LeeHoraInicio splits the text
// at the colon.
QString textoHora(const QTime &hora)
{
    return hora.toString(QStringLiteral("HH:mm"));
}

} // namespace

// Gives 49 texts, from "00:00" to "24:00"; n = 17 gives "08:30". The last one is readable because
// LeeHoraInicio takes 24:00 as midnight.
QStringList HorasInicio()
{
    QStringList r;
    for (int n = 0; n <= 48; ++n)
        r << QStringLiteral("%1:%2")
                 .arg(n / 2, 2, 10, QLatin1Char('0'))
                 .arg(n % 2 * 30, 2, 10, QLatin1Char('0'));
    return r;
}

// Suggestions, not a closed set: UpdateControlsFromPattern can write a duration that is not among
// them, such as "45 minutes".
QStringList Duraciones()
{
    return { QStringLiteral("5 minutos"), QStringLiteral("10 minutos"),
        QStringLiteral("15 minutos"), QStringLiteral("30 minutos"),
        QStringLiteral("60 minutos (1 hora)"), QStringLiteral("120 minutos (2 horas)"),
        QStringLiteral("180 minutos (3 horas)"), QStringLiteral("240 minutos (4 horas)"),
        QStringLiteral("1440 minutos (1 dia)"), QStringLiteral("2880 minutos (2 dias)") };
}

QStringList DiasDelMes()
{
    QStringList r;
    for (int d = 1; d <= 31; ++d)
        r << QString::number(d);
    return r;
}

// Positions 0 to 4 stand for WhichDay 1 to 5, so "ultimo" is 5.
QStringList Ordinales()
{
    return { QStringLiteral("primero"), QStringLiteral("segundo"), QStringLiteral("tercero"),
        QStringLiteral("cuarto"), QStringLiteral("ultimo") };
}

// Both variants follow MascarasTipoDia and differ only in capitals. Moving an entry in one place
// alone would make a chosen name store another day's mask.
QStringList TiposDeDia(bool anual)
{
    if (anual)
        return { QStringLiteral("Dia"), QStringLiteral("Semana"), QStringLiteral("Fin de Semana"),
            QStringLiteral("Domingo"), QStringLiteral("Lunes"), QStringLiteral("Martes"),
            QStringLiteral("Miercoles"), QStringLiteral("Jueves"), QStringLiteral("Viernes"),
            QStringLiteral("Sabado") };
    return { QStringLiteral("dia"), QStringLiteral("semana"), QStringLiteral("fin de semana"),
        QStringLiteral("domingo"), QStringLiteral("lunes"), QStringLiteral("martes"),
        QStringLiteral("miercoles"), QStringLiteral("jueves"), QStringLiteral("viernes"),
        QStringLiteral("sabado") };
}

QStringList Meses()
{
    return { QStringLiteral("Enero"), QStringLiteral("Febrero"), QStringLiteral("Marzo"),
        QStringLiteral("Abril"), QStringLiteral("Mayo"), QStringLiteral("Junio"),
        QStringLiteral("Julio"), QStringLiteral("Agosto"), QStringLiteral("Septiembre"),
        QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre") };
}

int WhichDayMask2index(int nWDay)
{
    // Bits outside the seven days are dropped first, then the whole mask must equal an entry. A
    // mix such as Monday with Tuesday equals none and falls back to position 0, any day.
    const int mascara = nWDay & calendar::DayMask::AnyDay;
    for (int i = 0; i < CantidadTiposDia; ++i) {
        if (MascarasTipoDia[i] == mascara)
            return i;
    }
    return 0;
}

// The way back from a list position; no selection (-1) gives an empty mask.
int index2WhichDayMask(int nIndex)
{
    return nIndex >= 0 && nIndex < CantidadTiposDia ? MascarasTipoDia[nIndex] : 0;
}

std::optional<QTime> LeeHoraInicio(const QString &texto)
{
    const QStringList partes = texto.trimmed().split(QLatin1Char(':'));
    if (partes.size() < 2)
        return std::nullopt;
    bool okH = false;
    bool okM = false;
    const int h = partes.at(0).trimmed().toInt(&okH);
    const int m = partes.at(1).trimmed().toInt(&okM);
    // Hour 24 is taken only with 0 minutes: "24:00" passes, "24:30" does not. Parts after the
    // second are ignored, so "9:30:15" reads as 9:30, while a bare "9" has already been refused
    // for lack of a colon.
    if (!okH || !okM || h < 0 || m < 0 || m > 59 || h > 24 || (h == 24 && m > 0))
        return std::nullopt;
    // QTime has no hour 24, so it wraps to 00:00.
    return QTime(h % 24, m);
}

QString HoraFin(const QString &horaInicio, const QString &duracion)
{
    const auto inicio = LeeHoraInicio(horaInicio);
    if (!inicio)
        return QString();
    const qint64 m = minutos(duracion);
    // Whole days are taken off first, which keeps the seconds within an int, and addSecs wraps
    // past midnight. From "23:30", 1500 minutes leave 60 and give "00:30"; the text does not tell
    // that the end is on a later day.
    return textoHora(inicio->addSecs(int((m % 1440) * 60)));
}

// The monthly and yearly boxes get the same day, so either page starts from the selection.
// Thursday 14 March gives day position 13, day kind 7 and month position 2. Without a valid date
// the defaults of Campos stay.
Campos CamposIniciales(const std::optional<QDate> &inicioSeleccion)
{
    Campos c;
    if (inicioSeleccion && inicioSeleccion->isValid()) {
        const QDate &d = *inicioSeleccion;
        c.mensualDiaDelMes = d.day() - 1;
        c.anualDiaDelMes = d.day() - 1;
        c.mensualTipoDia = posicionDiaSemana(d);
        c.anualTipoDia = posicionDiaSemana(d);
        c.anualMes = d.month() - 1;
        c.anualElMes = d.month() - 1;
    }
    return c;
}

// Only the boxes of the pattern's own page are written. The other pages keep what `c` already
// held, such as the values of CamposIniciales, so those have to be set before this call.
void UpdateControlsFromPattern(const CalendarRecurrencePattern &p, Campos &c, const QDate &hoy)
{
    c.horaInicio = textoHora(p.EventStartTime.isValid() ? p.EventStartTime : QTime(0, 0));
    c.duracion = QString::number(p.EventDuration) + QStringLiteral(" minutes");
    // Computed from the two texts just written, so it must follow them.
    c.horaFin = HoraFin(c.horaInicio, c.duracion);

    const calendar::RecurrenceOptions &o = p.Options;
    c.pagina = Diaria;
    switch (o.Type) {
    case RecurrenceType::Daily:
        c.cadaDiaLaboral = o.daily.EveryWorkDay;
        // With every workday chosen the interval is not in use; "1" leaves a valid number in the
        // box for a change to every N days.
        c.cadaNDias
            = o.daily.EveryWorkDay ? QStringLiteral("1") : QString::number(o.daily.DayInterval);
        break;
    case RecurrenceType::Weekly:
        c.pagina = Semanal;
        c.cadaNSemanas = QString::number(o.weekly.WeekInterval);
        c.diasSemana = o.weekly.DayOfWeekMask & calendar::DayMask::AnyDay;
        break;
    case RecurrenceType::MonthlyDay:
        c.pagina = Mensual;
        c.mensualEl = false;
        c.mensualDiaDelMes = posicion(o.monthlyDay.DayOfMonth, 31);
        c.mensualCadaNMeses = QString::number(o.monthlyDay.MonthInterval);
        break;
    case RecurrenceType::MonthlyNth:
        c.pagina = Mensual;
        c.mensualEl = true;
        c.mensualOrdinal = posicion(o.monthlyNth.WhichDay, 5);
        c.mensualTipoDia = WhichDayMask2index(o.monthlyNth.DayMask);
        c.mensualElCadaNMeses = QString::number(o.monthlyNth.MonthInterval);
        break;
    case RecurrenceType::YearlyDay:
        c.pagina = Anual;
        c.anualEl = false;
        c.anualMes = posicion(o.yearlyDay.MonthOfYear, 12);
        c.anualDiaDelMes = posicion(o.yearlyDay.DayOfMonth, 31);
        break;
    case RecurrenceType::YearlyNth:
        c.pagina = Anual;
        c.anualEl = true;
        c.anualOrdinal = posicion(o.yearlyNth.WhichDay, 5);
        c.anualTipoDia = WhichDayMask2index(o.yearlyNth.DayMask);
        c.anualElMes = posicion(o.yearlyNth.MonthOfYear, 12);
        break;
    }

    c.fechaInicio = TextoFecha(p.PatternStartDate);
    // Compared as a plain number because the field may hold a value outside PatternEnd. Such a
    // value becomes Ninguno, which UpdatePatternFromControls leaves alone.
    switch (p.PatternEndMethod) {
    case int(PatternEnd::NoEnd):
        c.fin = FinRango::SinFin;
        break;
    case int(PatternEnd::AfterOccurrences):
        c.fin = FinRango::TrasRepeticiones;
        break;
    case int(PatternEnd::ByDate):
        c.fin = FinRango::PorFecha;
        break;
    default:
        c.fin = FinRango::Ninguno;
        break;
    }
    // Both limits get a usable default first, then the one the pattern uses is overwritten.
    // Changing the kind of end in the editor therefore never meets an empty box.
    c.repeticiones = QStringLiteral("10");
    c.fechaFin = TextoFecha(hoy.addDays(5));
    if (p.PatternEndMethod == int(PatternEnd::AfterOccurrences))
        c.repeticiones = QString::number(p.PatternEndAfterOccurrences);
    else if (p.PatternEndMethod == int(PatternEnd::ByDate))
        c.fechaFin = TextoFecha(p.PatternEndDate);
}

// Reports the first box that fails and looks only at the interval and limit boxes in use: a bad
// end date does not matter to a series without end. Passing is what lets UpdatePatternFromControls
// convert without reporting errors.
std::optional<Invalido> ValidaCampos(const Campos &c)
{
    if (!LeeHoraInicio(c.horaInicio))
        return Invalido { CampoInvalido::HoraInicio,
            QStringLiteral("La hora de inicio no es válida.") };
    QString motivo;
    const std::optional<int> duracion = Utils::LeeDuracion(c.duracion, &motivo);
    if (!duracion)
        return Invalido { CampoInvalido::Duracion,
            QStringLiteral("La duración no es un tiempo válido: %1.").arg(motivo) };
    // LeeDuracion can return a negative time, so the sign needs its own test; a duration of 0
    // passes.
    if (*duracion < 0)
        return Invalido { CampoInvalido::Duracion,
            QStringLiteral("La duración no puede ser negativa: «%1».").arg(c.duracion.trimmed()) };
    // Stays null when the choice has no interval to check: every workday, and the yearly page.
    const QString *intervalo = nullptr;
    switch (c.pagina) {
    case Diaria:
        intervalo = c.cadaDiaLaboral ? nullptr : &c.cadaNDias;
        break;
    case Semanal:
        intervalo = &c.cadaNSemanas;
        break;
    case Mensual:
        intervalo = c.mensualEl ? &c.mensualElCadaNMeses : &c.mensualCadaNMeses;
        break;
    case Anual:
        break;
    }
    // `motivo` is filled by cuenta when it fails, so it is read only after that call.
    if (intervalo && !cuenta(*intervalo, &motivo))
        return Invalido { CampoInvalido::Intervalo,
            QStringLiteral("El intervalo de la repetición debe ser un número entero de 1 o más")
                + motivo + QLatin1Char('.') };
    if (!LeeFecha(c.fechaInicio))
        return Invalido { CampoInvalido::FechaInicio,
            QStringLiteral("La fecha de inicio no es válida.") };
    if (c.fin == FinRango::PorFecha && !LeeFecha(c.fechaFin))
        return Invalido { CampoInvalido::FechaFin,
            QStringLiteral("La fecha de finalización no es válida.") };
    if (c.fin == FinRango::TrasRepeticiones && !cuenta(c.repeticiones, &motivo))
        return Invalido { CampoInvalido::Repeticiones,
            QStringLiteral("La cantidad de repeticiones debe ser un número entero de 1 o más")
                + motivo + QLatin1Char('.') };
    return std::nullopt;
}

// Writes into the pattern it is given, touching only the options of the chosen type; the rest of
// `p`, its id included, stays. An unreadable start time or date keeps the old value, but an
// unreadable duration becomes 0, so ValidaCampos has to come first.
void UpdatePatternFromControls(const Campos &c, CalendarRecurrencePattern &p)
{
    if (const auto hora = LeeHoraInicio(c.horaInicio))
        p.EventStartTime = *hora;
    p.EventDuration = minutos(c.duracion);

    calendar::RecurrenceOptions &o = p.Options;
    switch (c.pagina) {
    case Diaria:
        o.Type = RecurrenceType::Daily;
        o.daily.EveryWorkDay = c.cadaDiaLaboral;
        if (!c.cadaDiaLaboral)
            o.daily.DayInterval = entero(c.cadaNDias);
        break;
    case Semanal:
        o.Type = RecurrenceType::Weekly;
        o.weekly.WeekInterval = entero(c.cadaNSemanas);
        o.weekly.DayOfWeekMask = c.diasSemana & calendar::DayMask::AnyDay;
        break;
    case Mensual:
        if (!c.mensualEl) {
            o.Type = RecurrenceType::MonthlyDay;
            // The reverse of posicion: position 30 is day 31. The other ordinals, days and months
            // below add 1 for the same reason.
            o.monthlyDay.DayOfMonth = c.mensualDiaDelMes + 1;
            o.monthlyDay.MonthInterval = entero(c.mensualCadaNMeses);
        } else {
            o.Type = RecurrenceType::MonthlyNth;
            o.monthlyNth.WhichDay = c.mensualOrdinal + 1;
            o.monthlyNth.DayMask = index2WhichDayMask(c.mensualTipoDia);
            o.monthlyNth.MonthInterval = entero(c.mensualElCadaNMeses);
        }
        break;
    case Anual:
        if (!c.anualEl) {
            o.Type = RecurrenceType::YearlyDay;
            o.yearlyDay.MonthOfYear = c.anualMes + 1;
            o.yearlyDay.DayOfMonth = c.anualDiaDelMes + 1;
        } else {
            o.Type = RecurrenceType::YearlyNth;
            o.yearlyNth.WhichDay = c.anualOrdinal + 1;
            o.yearlyNth.DayMask = index2WhichDayMask(c.anualTipoDia);
            o.yearlyNth.MonthOfYear = c.anualElMes + 1;
        }
        break;
    }

    if (const auto inicio = LeeFecha(c.fechaInicio))
        p.PatternStartDate = *inicio;
    switch (c.fin) {
    case FinRango::SinFin:
        p.setEndMethod(PatternEnd::NoEnd);
        break;
    case FinRango::TrasRepeticiones:
        p.setEndMethod(PatternEnd::AfterOccurrences);
        p.PatternEndAfterOccurrences = entero(c.repeticiones);
        break;
    case FinRango::PorFecha:
        p.setEndMethod(PatternEnd::ByDate);
        if (const auto fin = LeeFecha(c.fechaFin))
            p.PatternEndDate = *fin;
        break;
    // An end method the editor could not show stays in the pattern as it was.
    case FinRango::Ninguno:
        break;
    }
}

// A weekly series on the weekday of the event's start, every week and without end, as the proposal
// for an event that does not repeat yet.
CalendarRecurrencePattern PatronNuevo(const CalendarEvent &evento)
{
    CalendarRecurrencePattern p;
    const QDateTime inicio = evento.StartDateTime;
    // Seconds are dropped because the boxes hold only hours and minutes.
    p.EventStartTime = QTime(inicio.time().hour(), inicio.time().minute());
    // The distance counts without its sign and in whole minutes: 10:00 to 11:30 is 5400 seconds,
    // so 90.
    p.EventDuration = int(std::llabs(inicio.secsTo(evento.EndDateTime)) / 60);
    p.PatternStartDate = inicio.date();
    p.Options.Type = RecurrenceType::Weekly;
    p.Options.weekly.WeekInterval = 1;
    p.Options.weekly.DayOfWeekMask = calendar::DayMask::ofDate(inicio.date());
    p.setEndMethod(PatternEnd::NoEnd);
    return p;
}

void QuitaRecurrencia(CalendarEvent &maestro, const CalendarRecurrencePattern &patron)
{
    // The first occurrence may come after the start date (a weekly series on
    // Tuesdays that starts on a Monday); a year and a day finds any.
    const QDate desde = patron.PatternStartDate;
    const QList<QDate> fechas
        = calendar::patternDatesBetween(patron, desde, desde.addYears(1).addDays(1));
    // A Monday start with a Tuesday series at 10:00 for 90 minutes leaves a single event on
    // Tuesday, 10:00 to 11:30. With no occurrence in the range, the start date serves.
    const QDate dia = fechas.isEmpty() ? desde : fechas.first();
    // Without a valid day the master keeps the start and end it had.
    if (dia.isValid()) {
        maestro.StartDateTime = calendar::occurrenceStart(dia, patron.EventStartTime);
        // Widened before the multiplication so that a long duration in seconds does not overflow
        // an int.
        maestro.EndDateTime = maestro.StartDateTime.addSecs(qint64(patron.EventDuration) * 60);
    }
    // It keeps the id of the pattern it had: the calendar removes that
    // pattern and its exceptions when the event is stored.
    maestro.RecurrenceState = EventRecurrence::NotRecurring;
    maestro.RecurrencePatternID = patron.RecurrencePatternID;
}

// Works on copies, so `evento` stays untouched whatever is edited later. Returns nothing when a
// series' pattern or master cannot be found.
std::optional<Carga> CargaRecurrencia(const CalendarEvent &evento,
    const std::optional<CalendarRecurrencePattern> &patron,
    calendar::CalendarDataProvider *proveedor)
{
    Carga c;
    switch (evento.RecurrenceState) {
    case EventRecurrence::Master: {
        c.maestro = evento;
        // A pattern handed in wins over the stored one and needs no provider; otherwise it is read
        // by the event's pattern id.
        if (patron) {
            c.patron = *patron;
        } else {
            const auto leido
                = proveedor ? proveedor->ReadRPattern(evento.RecurrencePatternID) : std::nullopt;
            if (!leido)
                return std::nullopt;
            c.patron = *leido;
        }
        break;
    }
    case EventRecurrence::Occurrence:
    case EventRecurrence::Exception: {
        // `patron` is not used here: an occurrence or exception takes both pattern and master from
        // the series, and one without the other is not enough.
        const auto leido
            = proveedor ? proveedor->ReadRPattern(evento.RecurrencePatternID) : std::nullopt;
        const auto maestro = MaestroDeLaSerie(evento, proveedor);
        if (!leido || !maestro)
            return std::nullopt;
        c.patron = *leido;
        c.maestro = *maestro;
        c.actualizarDesdeEvento = true;
        break;
    }
    case EventRecurrence::NotRecurring:
        c.maestro = evento;
        // Only the copy becomes a master, paired with a proposed pattern; `nuevaRecurrencia` tells
        // the caller that the series is new.
        c.maestro.RecurrenceState = EventRecurrence::Master;
        c.patron = PatronNuevo(evento);
        c.nuevaRecurrencia = true;
        break;
    }
    return c;
}

} // namespace tarvisol::agenda::recurrencia
