#pragma once

#include <QString>

#include <optional>

namespace tarvisol::tareas {

// Durations are stored as whole minutes (HORAS of the task lines, Minutos of
// the daily records) and shown as hours and minutes, "01:30".

// Minutes as the hours-and-minutes text: `minutos` as the database hands
// it back (digits with "." as decimal point, exactly at any size; a text
// with an exponent as its double; any other by its leading number, 0 when
// there is none) rounded to whole minutes, halves to even; at least two
// digits each side ("100:05").
QString MinutosATexto(const QString &minutos);

// An hours-and-minutes text as whole minutes: the one reading of typed
// durations, ModGlobal::LeeMinutosTecleados ("1,5" and "1.5" are 90, "1:30"
// is 90, a blank is 0). `separador`, when given (the configured
// ModGlobal::SeparadorHora other than ":" and "."), splits hours from
// minutes as ":" does, so that a text ConvierteMinutosAHora wrote with it
// ("01h30") is read back as written. Nothing when a part is no number
// ("abc", "1:3x").
std::optional<qlonglong> LeeMinutos(const QString &texto, const QString &separador = QString());
// The same minutes, and for a text LeeMinutos refuses the leading number of
// each part ("." or "," as decimals), 0 for a part that has none: what a
// stored or listed text converts to.
qlonglong TextoAMinutos(const QString &texto, const QString &separador = QString());

// The most minutes a task's time keeps. Its column (HORAS, DECIMAL(18,2))
// holds 16 whole digits, but the engines hand it back as a double, and
// only 15 digits come back from one every way it is read and written:
// 999999999999999 minutes, 16666666666666:39.
inline constexpr qlonglong MinutosMaximos = 999999999999999LL;
// The longest text the program writes into a time box: MinutosMaximos in
// hours and minutes (MinutosATexto); a catalogue time (a 32-bit count of
// minutes) written with a separator of up to seven characters is no longer.
int LargoTiempo();

// A task's time as its boxes read it: LeeMinutos, refused when no time (a
// text of three parts among them, "10:0:30": a box holds hours and minutes
// only), below zero or past MinutosMaximos.
struct TiempoTarea
{
    enum Estado { Minutos, NoTiempo, Negativo, Excede };
    Estado estado = NoTiempo;
    qlonglong minutos = 0; // the minutes stored (Minutos); 0 otherwise
    bool leido() const { return estado == Minutos; }
};
TiempoTarea LeeTiempoTarea(const QString &texto, const QString &separador = QString());

// Both ways under one name: with `aTexto` the text is minutes and the result
// the hours-and-minutes text; otherwise the result is the minutes as text.
QString ConvierteMinutosHoras(const QString &texto, bool aTexto);

// The estimated-time box as a key typed in it left it, and as the time
// completion leaves it afterwards.
struct TiempoTecleado
{
    QString texto;
    int cursor = 0;
    // The ":" at position 2 is the completion's, not the user's.
    bool completado = false;
    // The completion wrote the minutes: the box selects them (from position
    // 3 to the end), so that the digits typed next replace them.
    bool seleccionaMinutos = false;
};
// The time completion of the estimated-time boxes, after each key the user
// types (`tecla`, the text the key typed; empty for a deletion or a paste):
// a digit that leaves the box holding two digits and nothing else completes
// them to whole hours ("12" as "12:00", the minutes selected, so that typing
// 30 next gives 12:30). Anything else stands as typed ("1:3", "1,5"); and
// what goes beyond two minutes' digits after a completion (a separator, a
// decimal sign, a third digit) takes the completion's ":" away again, so
// that the box holds what was typed ("12", "," and "5" is 12,5; "100:30"
// typed key by key is 100:30, and "12300" is 12300).
TiempoTecleado CompletaHora(TiempoTecleado t, const QString &tecla);

} // namespace tarvisol::tareas
