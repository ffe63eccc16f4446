#pragma once

#include <QString>

// Durations as the reminders window writes and reads them.
namespace tarvisol::agenda::Utils {

// A count and one of the units " week", " day", " hour", " minute", with "s"
// when the count is above 1. Largest: the largest unit whose rounded count
// (halves to the even number) is at least 1, so 90 minutes are "2 hours".
// Otherwise exact: the largest unit that divides the minutes, so 90 minutes
// are "90 minutes".
QString FormatDuration(qint64 minutos, bool mayor);

// The minutes of a text: its leading number (a point for decimals) times the
// unit its first letter names after it: m minutes, h hours, d days, w or s
// (semanas) weeks, anything else minutes; rounded to whole minutes. False, and
// 0 minutes, for an empty text or one without a leading number.
bool ParseDuration(const QString &texto, int &minutos);

} // namespace tarvisol::agenda::Utils
