/*
 * Produces the example customizations of the calendar: icon numbers for a list of events,
 * replacement text for drawn items, and colours and fonts for theme parts. The code here keeps no
 * state between calls: results go into the list or theme passed in, or come back as a string. The
 * numeric kind or part decides which item or theme field is affected, and unlisted numbers leave
 * text and theme as they were.
 */
#include "calendar/agenda/DibujoCalendario.h"

#include "calendar/agenda/ReglasCalendario.h"
#include "platform/calendar/CalendarTheme.h"
#include "session/FormatoRegional.h"

#include <cmath>

namespace tarvisol::agenda::dibujo {

using calendar::colorFromNumber;
using calendar::rgbClamped;

namespace {

// Whole numbers for the remainders: a fraction is rounded first, halves to
// the even number.
qint64 entero(double v)
{
    // The halves-to-even result relies on the default floating-point rounding mode. A plain cast
    // would truncate 2.7 to 2 instead of giving 3.
    return qint64(std::nearbyint(v));
}

// Only the dividend is rounded, so 2.5 counts as 2 and 3.5 as 4. A zero divisor yields 0 instead
// of a division error, and a negative dividend can give a negative remainder.
qint64 resto(double a, qint64 b)
{
    const qint64 x = entero(a);
    return b == 0 ? 0 : x % b;
}

} // namespace

void IconosDelDia(QList<calendar::CalendarEvent> &eventos, bool iconosPropios)
{
    using calendar::EventRecurrence;
    for (calendar::CalendarEvent &e : eventos) {
        // Clearing comes before the switch is tested, so turning the icons off also removes those
        // of an earlier call, and repeated calls don't pile up duplicates.
        e.CustomIcons.clear();
        if (!iconosPropios)
            continue;
        if (e.IsPrivate)
            e.CustomIcons << -5;
        if (e.IsReminder)
            e.CustomIcons << -1;
        if (e.RecurrenceState == EventRecurrence::Occurrence)
            e.CustomIcons << -2;
        if (e.RecurrenceState == EventRecurrence::Exception)
            e.CustomIcons << -3;
    }
    if (!iconosPropios)
        return;
    // These icons depend on position in the list and follow those from the event's own flags: a
    // lone private event with a reminder ends with -5, -1, 1, 4, 5.
    switch (eventos.size()) {
    case 0:
        break;
    case 1:
        eventos[0].CustomIcons << 1 << 4 << 5;
        break;
    case 2:
        eventos[0].CustomIcons << 2 << 5;
        eventos[1].CustomIcons << 4 << 6;
        break;
    // Three or more events, so index 2 exists. From the fourth on, events keep just their flag
    // icons.
    default:
        eventos[0].CustomIcons << 3;
        eventos[1].CustomIcons << 2 << 6;
        eventos[2].CustomIcons << 6 << 6;
        break;
    }
}

QString MarkupEjemplo()
{
    return QStringLiteral("<StackPanel Margin='5, 5, 5, 5' VerticalAlignment='Top'")
        + QStringLiteral("HorizontalAlignment='Center'>")
        + QStringLiteral("<TextBlock Padding='0,10,0,0' TextWrapping='Wrap'><Italic>Customized "
                         "Subject:</Italic>  ")
        + QStringLiteral("/Calendar/Events/Event/Subject</TextBlock>")
        + QStringLiteral("<TextBlock Padding='0,10,0,0'><Italic>Customized "
                         "Body:</Italic>/Calendar/Events/Event/Body</TextBlock>")
        + QStringLiteral("<TextBlock Padding='10,10,0,0'>") + QStringLiteral("   - Veltrado")
        + QStringLiteral("</TextBlock>") + QStringLiteral("</StackPanel>");
}

QString TextoItem(const calendar::ItemTextArgs &a, const QLocale &idioma)
{
    // Null when the item has no event behind it; the cases that use it must allow for that.
    const calendar::CalendarEvent *e = a.ViewEvent ? &a.ViewEvent->Event : nullptr;
    switch (a.Kind) {
    case 1:
        return QStringLiteral("*Custom subject* ") + a.Text;
    case 2:
        return QStringLiteral("ScheduleID = ") + QString::number(e ? e->ScheduleID : 0);
    case 65536:
        return QStringLiteral("custom BODY text.");
    case 16:
    case 8:
    case 4:
        // A day in the workstation's short date, as every list shows it.
        return QStringLiteral("Date:") + ModGlobal::TextoFechaLista(QVariant(a.Day), false);
    case 8388608:
    case 1048576:
    case 131072:
        return QString::number(a.Day.day());
    case 16777216:
    case 2097152:
    case 262144:
        return idioma.dayName(a.Day.dayOfWeek(), QLocale::LongFormat);
    case 33554432:
    case 4194304:
    case 524288:
        return QString::number(a.Day.year());
    case 32:
        return a.Text + QStringLiteral(" - ") + QString::number(a.Count);
    case 67108864:
        return a.Text.isEmpty() ? MarkupEjemplo() : a.Text;
    case 64:
        // With an event, the item's own text is dropped and rebuilt from the event's fields.
        if (!e)
            return a.Text;
        return QStringLiteral("ID = [") + QString::number(e->EventID) + QStringLiteral("]  ")
            + QStringLiteral("\r\n") + e->Subject + QStringLiteral("\r\n") + e->Location
            + QStringLiteral("\r\n") + e->Body;
    default:
        return a.Text;
    }
}

// The shape of the parameter depends on the part: a number for 1, 16384 and 32768, a map for 4, 16
// and 4096, an event for 64. Missing map keys read as 0 or an invalid date.
void ParteDelTema(int parte, const QVariant &parametro, calendar::CalendarThemeOffice2007 &t,
    int escala, const QTime &ahora)
{
    auto &scale = t.PartGroup1.Scale;
    auto &cells = t.PartGroup1.Cells;
    auto &grupo2 = t.PartGroup2;
    const QVariantMap p = parametro.toMap();

    // What depends on the part alone.
    if (parte == 16)
        cells.Fill.Options.Mode = 0;
    // Set ahead of the switch, so the mode changes even when a negative parameter makes the later
    // case skip the colour.
    if (parte == 16384)
        grupo2.Fill.Options.Mode = 0;
    if (parte == 32768) {
        // Adding one keeps parameter 0 from giving black: q is 1 and the colour is 11, 7, 55.
        const qint64 q = parametro.toLongLong() + 1;
        grupo2.Header.Color2 = rgbClamped(q * 11, (q * q * 7) % 256, (q * 311) % 256);
        grupo2.Header.Options.Mode = 0;
    }

    switch (parte) {
    case 1:
        if (parametro.toInt() == 2) {
            scale.Text3.Color = rgbClamped(200, 0, 0);
            scale.Text2.Color = rgbClamped(0, 170, 0);
            scale.Color = rgbClamped(170, 170, 55);
        }
        break;
    case 2:
        t.DayView.TimeScale.Caption.Font.setItalic(ahora.second() % 2 == 0);
        t.DayView.TimeScale.Caption.Color = rgbClamped(10, 200, 100);
        t.DayView.TimeScale.LineColor = rgbClamped(10, 200, 100);
        break;
    case 4: {
        const int minutos = p.value(QStringLiteral("Minutes")).toInt();
        const qint64 indice = p.value(QStringLiteral("index")).toLongLong();
        // Guards the division below against a zero or negative scale.
        const int s = escala > 0 ? escala : 1;
        const double r = double(minutos) / s;
        qint64 m = 0;
        bool paso5 = false;
        // Must be tested first: at scale 10, -1 gives -0.1, which rounds to 0 and would pass as an
        // even step.
        if (minutos == -1) {
            const bool b = resto(double(indice), 2) == 0;
            scale.Text3.Font.setBold(b);
            scale.Text2.Font.setBold(b);
            m = 1111;
        } else if (s < 15 && resto(r, 2) == 0) {
            scale.Flag = false;
            paso5 = true;
        } else {
            // Bold needs a scale of 15 or more, since smaller ones arrive with odd steps: at scale
            // 30, minute 120 is step 4 and turns bold.
            scale.Text3.Font.setBold(resto(r, 4) == 0);
            scale.Text3.Color = rgbClamped(
                resto(r * 33, 200), (qint64(minutos) * 77) % 55, (qint64(minutos) * 17) % 155);
            scale.Text1.Color = rgbClamped(255, 255, 255);
            scale.Text1.Font.setBold(true);
            scale.Text2.Font.setBold(false);
            m = 111;
        }
        if (!paso5)
            scale.Text2.Color = colorFromNumber(indice * m + 20000);
        if (s > 15)
            t.DayView.TimeScale.TimeTextBigBase.Color = colorFromNumber(indice * 100 + 20000);
        // Scales of 15 or less copy the base colour the theme already had.
        t.DayView.TimeScale.LineColor = t.DayView.TimeScale.TimeTextBigBase.Color;
        break;
    }
    case 16: {
        const QDate dia = p.value(QStringLiteral("Date")).toDate();
        cells.Fill.Color2 = colorFromNumber(DiaSemanaDomingo1(dia) * 100 + 20000);
        cells.Fill.Color1 = rgbClamped(0, 0, 0);
        break;
    }
    case 64: {
        const auto e = parametro.value<calendar::CalendarEvent>();
        // Identifiers divisible by 3, zero included, are recoloured.
        if (e.EventID % 3 != 0)
            break;
        if (e.IsAllDayEvent)
            cells.EventColours.StyleA.Color = rgbClamped(200, 255, 0);
        else
            cells.EventColours.StyleB.Color = rgbClamped(255, 200, 0);
        break;
    }
    case 4096: {
        const qint64 d = p.value(QStringLiteral("Date")).toDate().day();
        // Remainders keep each channel under 255: day 15 gives 165, 30, 225.
        grupo2.Days.Fill.Color2 = rgbClamped((11 * d) % 255, (257 * d) % 255, (1001 * d) % 255);
        grupo2.Days.Fill.Color1 = rgbClamped(255, 0, 0);
        grupo2.Days.Color = grupo2.Days.Fill.Color1;
        break;
    }
    case 16384: {
        const qint64 q = parametro.toLongLong();
        // Parameter 3 gives 110, 221, 158; a negative one leaves the colour untouched.
        if (q >= 0)
            grupo2.Fill.Color2
                = rgbClamped(100 + (55 * q) % 155, 200 + (7 * q) % 55, 55 + (101 * q) % 200);
        break;
    }
    default:
        break;
    }
}

} // namespace tarvisol::agenda::dibujo
