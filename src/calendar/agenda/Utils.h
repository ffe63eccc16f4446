#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QWidget;

namespace tarvisol::agenda {

// Small helpers of the calendar dialogs: durations and reminder times as
// text, check-box values, and the scrolling width of a list. None of them
// keeps state or touches the database.
namespace Utils {

// Reads a duration such as "15 minutos", "0.5 Dia", "2 weeks" or "90" into
// minutes: the leading number (its run of digits, signs, points and commas,
// read as a typed number is, ModGlobal::LeeDecimalTecleado: "1,5 h" and
// "1.5 h" are an hour and a half on any workstation) times the unit of the
// first letter after it (m minutes, h hours, d days, w or s weeks; any other
// letter or none minutes), rounded half to even. False, with 0 minutes, when
// the text does not begin with a number, begins with one that reads as none
// ("1.5.3", or "1,500" on a workstation of decimal point), or goes on with
// no letter after its number ("2:30", "1:3x"). Counts beyond 32 bits are
// held at the largest (or smallest) count.
bool ParseDuration(const QString &texto, int &minutos);

// A duration typed in a box, read as ParseDuration reads it but never turned
// into another count: nothing, with why in `motivo` (Spanish, naming what
// was typed: "«abc» no es un tiempo"), for a text ParseDuration refuses, one
// whose number has no digit ("-"), one whose number is followed by anything
// but a unit word of minutes, hours, days or weeks ("1e5", "5 xyz"; the
// lists' "60 minutos (1 hora)" reads, the bracket saying the same time), one
// that is no whole number of minutes ("1,5 minutos", "0,01 h") and one
// beyond 32 bits. The sign is kept: the caller says whether a negative or no
// time will do.
std::optional<int> LeeDuracion(const QString &texto, QString *motivo = nullptr);

// Minutes as a number of weeks, days, hours or minutes ("2 weeks", "1 day",
// "90 minutes"). Exact: the largest unit that divides the minutes evenly.
// Approximate: the largest unit whose rounded count is at least 1, with that
// rounded count.
QString FormatDuration(int minutos, bool aproximado);

// The reminder texts, "0 Minutos" and "1 Minuto" first unless `sinCortos`.
QStringList TextosRecordatorio(bool sinCortos);
// Appends the reminder texts to the combo (it is not cleared first).
void FillReminderCombo(QComboBox *combo, bool sinCortos);
// The minutes of a reminder text (any letter case); 0 for any other text.
int ReminderTextToMinutes(const QString &texto);
// The reminder text of a number of minutes; empty when it has none.
QString MinutesToReminderText(int minutos);

// Check-box values: 0 unticked, 1 ticked, 2 greyed.
int BoolToCheck(bool valor);
bool CheckToBool(int valor);

// Lets a list box (QListWidget) or a combo box scroll sideways to its
// longest item (by characters, the first of equal ones): the width of that
// item in the system font, plus 4 pixels, becomes the list's scrolling
// width (the drop-down's width for a combo box). Returns that width, or 0
// when nothing changed. Any other control is told in a message box.
int mListBoxAdjustHScroll(QWidget *ctlControl);
// The width in pixels of the text drawn in the system's font (not the
// control's own); 0 when there is no control.
int mlStringLenInControl(QWidget *ctlControl, const QString &texto);
// Shows "WinAPI (<operation>): " and the system's description of the error
// number (errno when none is given), or the number and " - No description
// exists for this error number." when the system has none.
void WinApiErrorText(const QString &operacion, int numero = -1);
// The text WinApiErrorText shows.
QString TextoErrorSistema(const QString &operacion, int numero);

} // namespace Utils

} // namespace tarvisol::agenda
