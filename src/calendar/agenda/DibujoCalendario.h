#pragma once

#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarTypes.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace tarvisol::calendar {
class CalendarThemeOffice2007;
}

// What the calendar tab draws into the calendar control through its drawing
// and text events: the state icons of the events and the fixed example data
// of the three example switches of the calendar menu.
namespace tarvisol::agenda::dibujo {

// The custom icons of the events drawn on one day. Stored icon numbers are
// never shown: every event loses them. With the custom-icons switch on an
// event gets -5 when private, -1 with a reminder, -2 as an occurrence, -3 as
// an exception, and the first three events of the day the example icons.
void IconosDelDia(QList<calendar::CalendarEvent> &eventos, bool iconosPropios);

// The text the control shows for an item, given what it would show (the
// custom-text example, and the custom tool tip of an event).
QString TextoItem(const calendar::ItemTextArgs &args, const QLocale &idioma);

// The markup of the custom-text example for an event without its own.
QString MarkupEjemplo();

// The custom-drawing example: the values it writes into the Office 2007 theme
// before the part `parte` is drawn. `escala` is the day view's minutes per
// row and `ahora` the clock (the time scale's caption is italic on even
// seconds).
void ParteDelTema(int parte, const QVariant &parametro, calendar::CalendarThemeOffice2007 &tema,
    int escala, const QTime &ahora);

} // namespace tarvisol::agenda::dibujo
