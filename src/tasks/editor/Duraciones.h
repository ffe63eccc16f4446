#pragma once

#include <QString>

#include <optional>

namespace tarvisol::tareas {

// Durations are stored as whole minutes (HORAS of the task lines, Minutos of
// the daily records) and shown as hours and minutes, "01:30".

// Minutes as the hours-and-minutes text: the leading number of `minutos`
// ("." as decimal point, 0 when there is none) rounded to whole minutes,
// halves to even; at least two digits each side ("100:05").
QString MinutosATexto(const QString &minutos);

// An hours-and-minutes text as whole minutes: hours before the first ":",
// minutes after it; without a colon the whole text is hours. Each part is a
// number as typed numbers are read (ModGlobal::LeeDecimalTecleado: "1,5" and
// "1.5" are 90), or blank for 0. The sum is rounded to whole minutes, halves
// to even. `separador`, when given (the configured ModGlobal::SeparadorHora
// other than ":" and "."), splits hours from minutes as ":" does, so that a
// text ConvierteMinutosAHora wrote with it ("01h30") is read back as
// written. Nothing when a part is no number ("abc", "1:3x"): the boxes
// refuse such a time.
std::optional<qlonglong> LeeMinutos(const QString &texto, const QString &separador = QString());
// The same minutes, and for a text LeeMinutos refuses the leading number of
// each part ("." or "," as decimals), 0 for a part that has none: what a
// stored or listed text converts to.
qlonglong TextoAMinutos(const QString &texto, const QString &separador = QString());

// Both ways under one name: with `aTexto` the text is minutes and the result
// the hours-and-minutes text; otherwise the result is the minutes as text.
QString ConvierteMinutosHoras(const QString &texto, bool aTexto);

// The time-completion rule of the estimated-time box: the trimmed text
// without its colons, when exactly two characters remain, becomes those two
// and ":00" (true, and the caller selects from position 3 on); otherwise the
// text stays as typed (false).
bool CompletaHora(QString &texto);

} // namespace tarvisol::tareas
