#pragma once

#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarStyle.h"
#include "platform/calendar/CalendarTypes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace tarvisol::calendar {

// The three texts of a page's header or footer: left, centre and right. A
// text may hold "&P" (this page's number) and "&N" (the number of pages).
struct PrintHeaderFooter
{
    QString Text1;
    QString Text2;
    QString Text3;
};

// What a print-out holds besides the calendar: its header and footer, and
// the days printed (the days on show while the range is not set).
struct CalendarPrintOptions
{
    PrintHeaderFooter PageHeader;
    PrintHeaderFooter PageFooter;
    QDate DateFrom;
    QDate DateTo;
};

// The title of the print preview window.
struct CalendarPreviewOptions
{
    QString Title;
};

// One printed page: the days it shows (a day, a week's days, or the weeks of
// a month) and, for a month page, that month's first day.
struct PrintPage
{
    QList<QDate> Days;
    QDate Month;
};

namespace printing {

// A header or footer text with "&P" and "&N" filled in.
QString pageText(const QString &text, int page, int pages);

// The pages of a print-out of `viewType` (CalendarViewType) over the days
// from `from` to `to`: one a day for the day view; one a week for the week
// views (the work week keeps the days of `workWeekMask`, every day when it
// is empty; a week without such days prints nothing); one a month for the
// month view, with the whole weeks that hold it. `firstDayOfWeek` in Qt's
// numbering (Monday 1).
QList<PrintPage> pagesFor(
    int viewType, const QDate &from, const QDate &to, int firstDayOfWeek, int workWeekMask);

// What the pages are drawn with.
struct PrintJob
{
    int ViewType = WorkWeekView;
    QList<PrintPage> Pages;
    QList<CalendarEvent> Events; // every event of the days printed, occurrences included
    QList<CalendarLabel> Labels;
    CalendarViewOptions ViewOptions;
    CalendarPrintOptions Options;
    int TimeMarkFlags = 0; // CalendarControlOptions::DayViewCurrentTimeMarkFlags
    QDateTime Now;
};

// Draws the pages on `device` (a printer or a PDF writer), one after the
// other; returns the number of pages drawn.
int printPages(QPagedPaintDevice &device, const PrintJob &job);

// The caption of a page: the day, the week's first and last day, or the
// month, in the locale's words.
QString pageTitle(int viewType, const PrintPage &page);

} // namespace printing

} // namespace tarvisol::calendar
