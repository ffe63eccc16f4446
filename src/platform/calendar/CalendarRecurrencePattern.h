#pragma once

#include "platform/calendar/CalendarEvent.h"

#include <QDate>
#include <QList>
#include <QTime>
#include <array>

namespace tarvisol::calendar {

// The kinds of recurrence the recurrence editor offers. The numbers are the
// ones stored in CalendarRecurrencePatterns.OptionsData1.
enum class RecurrenceType {
    Daily = 1, // every n days, or every work day (Monday to Friday)
    Weekly = 2, // every n weeks on the chosen weekdays
    MonthlyDay = 3, // day d of every n months
    MonthlyNth = 4, // the first..fourth or last day of a kind of every n months
    YearlyDay = 5, // a month and day every year
    YearlyNth = 6 // the first..fourth or last day of a kind of a month every year
};

// How a pattern ends. The numbers are the ones stored in PatternEndMethod; any
// other stored number means no end as well.
enum class PatternEnd {
    ByDate = 0, // the last occurrence is on or before PatternEndDate
    AfterOccurrences = 1, // PatternEndAfterOccurrences occurrences in all
    NoEnd = 2
};

// Weekday bits of a day mask: Sunday 1, Monday 2, ... Saturday 64. As a day
// kind of the "nth" types, 127 is any day, 62 a weekday (Monday to Friday) and
// 65 a weekend day.
namespace DayMask {
inline constexpr int Sunday = 1;
inline constexpr int Monday = 2;
inline constexpr int Tuesday = 4;
inline constexpr int Wednesday = 8;
inline constexpr int Thursday = 16;
inline constexpr int Friday = 32;
inline constexpr int Saturday = 64;
inline constexpr int AnyDay = 127;
inline constexpr int WorkDay = 62;
inline constexpr int WeekendDay = 65;
// The bit of a date's weekday.
int ofDate(const QDate &date);
} // namespace DayMask

// Ordinals of the "nth" types: 1 first .. 4 fourth, 5 last.
inline constexpr int OrdinalLast = 5;

// The options of a pattern: its type and, for every type, the values that
// belong to it. Each type keeps its own members (the month interval of
// MonthlyDay is not the one of MonthlyNth), as the recurrence editor reads
// only the values of the pattern's type and writes only those of the type
// chosen. Only the values of the current type are stored.
struct RecurrenceOptions
{
    RecurrenceType Type = RecurrenceType::Daily;

    struct Daily
    {
        bool EveryWorkDay = false;
        int DayInterval = 1;
    } daily;
    struct Weekly
    {
        int WeekInterval = 1;
        int DayOfWeekMask = DayMask::Monday;
    } weekly;
    struct MonthlyDay
    {
        int MonthInterval = 1;
        int DayOfMonth = 1;
    } monthlyDay;
    struct MonthlyNth
    {
        int MonthInterval = 1;
        int WhichDay = 1; // ordinal
        int DayMask = DayMask::AnyDay;
    } monthlyNth;
    struct YearlyDay
    {
        int MonthOfYear = 1;
        int DayOfMonth = 1;
    } yearlyDay;
    struct YearlyNth
    {
        int WhichDay = 1; // ordinal
        int DayMask = DayMask::AnyDay;
        int MonthOfYear = 1;
    } yearlyNth;

    // The four stored values OptionsData1..OptionsData4: the type, then the
    // type's values in the order of the members above.
    std::array<int, 4> toOptionsData() const;
    // Reads stored values back; an unknown type reads as Daily with its
    // defaults.
    static RecurrenceOptions fromOptionsData(const std::array<int, 4> &data);

    bool operator==(const RecurrenceOptions &o) const;
    bool operator!=(const RecurrenceOptions &o) const { return !(*this == o); }
};

// A recurrence pattern: a row of CalendarRecurrencePatterns with its
// exceptions (the CalendarEvents rows of state Exception that carry its id).
// One member per column; the member names are the column names.
struct CalendarRecurrencePattern
{
    int RecurrencePatternID = 0; // assigned by the database; 0 before it is stored
    int MasterEventID = 0;
    QTime EventStartTime; // time of day of every occurrence
    int EventDuration = 0; // minutes
    QDate PatternStartDate; // no occurrence before this date
    // Stored as read (0 by date, 1 after a count, anything else no end), so
    // that an unusual stored number is written back unchanged; endMethod()
    // gives its meaning.
    int PatternEndMethod = int(PatternEnd::NoEnd);
    QDate PatternEndDate; // meaningful for PatternEnd::ByDate
    int PatternEndAfterOccurrences = 10; // meaningful for PatternEnd::AfterOccurrences
    RecurrenceOptions Options; // OptionsData1..OptionsData4
    CalendarCustomProperties CustomProperties; // CustomPropertiesXMLData

    // Changed and deleted occurrences, each with RecurrenceState Exception,
    // this pattern's id and the original start it replaces.
    QList<CalendarEvent> Exceptions;

    PatternEnd endMethod() const;
    void setEndMethod(PatternEnd end) { PatternEndMethod = int(end); }

    // Adds an exception or replaces the one for the same original start.
    void addException(const CalendarEvent &exception);
    void removeExceptions() { Exceptions.clear(); }

    bool operator==(const CalendarRecurrencePattern &o) const;
    bool operator!=(const CalendarRecurrencePattern &o) const { return !(*this == o); }
};

} // namespace tarvisol::calendar
