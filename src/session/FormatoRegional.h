#pragma once

#include "session/Ayudantes.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace ModGlobal {

// The workstation's regional settings as the program reads them: the symbols
// amounts are written with and the date and time formats. Seeded from the
// system locale; the operating system's own settings are never changed: the
// regional check corrects these, with the user's consent, and what it
// corrects is kept per workstation in the INI file for the next start.
struct ConfiguracionRegional
{
    QString SimboloDecimal = QStringLiteral("."); // numbers
    QString SimboloMiles = QStringLiteral(","); // numbers
    QString SimboloDecimalMoneda = QStringLiteral("."); // currency
    QString SimboloMilesMoneda = QStringLiteral(","); // currency
    int DigitosMoneda = 2; // decimals of currency amounts
    int DigitosNumero = 2; // decimals of numbers
    QString FechaCorta = QStringLiteral("dd/MM/yyyy"); // short date format
    QString FormatoHora = QStringLiteral("HH:mm:ss"); // time format
    // Whole digits of each thousands group above the lowest three: 2 where
    // the desktop groups as India does ("12,34,567.50"), else 3. The
    // desktop's own way, never kept in the INI file.
    int CifrasPorGrupo = 3;

    // The settings of a locale (the system's by default).
    static ConfiguracionRegional DeLocale(const QLocale &locale = QLocale());
};

// The program's regional settings, seeded from the system locale when the
// program starts (a program that then chooses another default locale seeds
// them again with ReiniciaRegional).
ConfiguracionRegional &Regional();

// A value as the user typed it: the shortest decimal text that reads back as
// the same double ("2.00005" for the double nearest 2,00005, whose binary
// value lies just below it), "." as the decimal symbol, "-" in front of a
// negative value, never an exponent nor a thousands separator; "0" for zero
// and for what is no finite number.
QString TextoDecimal(double valor);
// A decimal text as TextoDecimal writes it, rounded on its digits to
// `decimales` decimals: halves away from zero, or to the even neighbour with
// `mitadAlPar`. It has exactly `decimales` decimals (no "." with none) and
// no "-" when every digit is 0. A text that is no such number reads 0.
QString RedondeaTextoDecimal(const QString &decimal, int decimales, bool mitadAlPar = false);
// A decimal text read at the precision the database keeps it: rounded on its
// digits to ten-thousandths (halves away from zero, as the server's NUMERIC
// columns keep a value), then taken as a double.
double ValorGuardado(const QString &decimal);
// Whether a decimal text, rounded as ValorGuardado rounds it, comes back
// whole from the double that ValorGuardado gives: a double tells apart every
// number of 15 significant digits but not every one of 16 or 17
// ("1000000000000.0003" gives the double of "1000000000000.0002"), and
// what it cannot tell is kept by neither engine. When it does, `valor`
// receives that double (ValorGuardado of the text).
bool SeGuardaComoSeEscribe(const QString &decimal, double *valor = nullptr);
// A quantity or amount at the precision the database keeps it: the value as
// typed (TextoDecimal) rounded to ten-thousandths, halves away from zero, at
// every size; what rounds to nothing is 0.
double RedondeoGuardado(double valor);
// The value as it is kept, in ten-thousandths, for sums that compare
// exactly; past what 64 bits hold, the largest of its sign.
qint64 DiezMilesimos(double valor);
// A number in its plain text form, as every grid cell and value shown
// unformatted holds it: rounded as it is kept (RedondeoGuardado), no
// trailing zeros, the regional decimal symbol, no thousands separator and
// never an exponent, so that the quantity readers take it back.
QString TextoNumero(double valor);
// A decimal text as TextoDecimal writes it, in the same form: rounded to
// ten-thousandths as it is kept, as typed even where a double could not
// keep it (for telling a value that is refused).
QString TextoNumeroDecimal(const QString &decimal);

// What a number column keeps, for a typed number bound for it.
struct ColumnaNumerica
{
    int cifrasEnteras; // whole digits it holds
    // Decimals it holds: the typed value is rounded to them, halves away
    // from zero; 0 holds whole numbers only (a typed fraction is refused);
    // -1 is a floating column, which keeps the double of the typed decimal.
    int decimales;
    qint64 maximo = 0; // the largest whole number a whole column holds; 0 any
};
// Amounts: NUMERIC(19,4).
inline constexpr ColumnaNumerica ColumnaImporte { 15, 4 };
// Quantities and every other number: NUMERIC(18,4).
inline constexpr ColumnaNumerica ColumnaCantidad { 14, 4 };
// Whole counts: INTEGER, whose 32 bits the server holds.
inline constexpr ColumnaNumerica ColumnaEntera { 10, 0, 2147483647 };
// Floating figures (REAL, DOUBLE PRECISION): what a double tells apart.
inline constexpr ColumnaNumerica ColumnaReal { 15, -1 };

// The one reading of a number typed in a box or a grid cell, or written in
// one by TextoNumero, as the plain decimal text it stands for ("-", digits,
// "." and the typed decimals, not rounded); std::nullopt for a blank and
// for what is no number. The workstation's decimal symbol is the decimal
// one; a text holding both "." and "," takes the later one as decimal and
// the other grouping the whole part in threes ("1.250,5" is 1250.5); the
// other symbol alone is decimal too ("0,125" is 0.125 on any workstation),
// except where it could as well group thousands ("1,250" on a workstation
// of decimal point, "12.500" on one of decimal comma), which is no number,
// and where it groups the whole part in threes more than once
// ("1.234.567" on a workstation of decimal comma is 1234567); where the
// workstation groups as India does (CifrasPorGrupo), its lowest three
// digits and the rest in twos are groups as well ("12,34,567.50"). A
// workstation that groups thousands with another character has its groups
// read too, as its lists show amounts: a blank (any of U+0020, U+00A0 and
// U+202F where it groups with one of them), an apostrophe ("’" or "'"
// where it groups with "’") or its own character, the same one between
// every group of exactly three whole digits ("1 234 567,5", "1’234.50");
// so is its own decimal symbol when it is neither "." nor "," ("1٬234٫5").
// Digits of any script count as theirs (EnCifrasLatinas). Exponents, a
// decimal symbol twice, groups of another desktop ("1 234,50" where
// thousands go with ".") and any other text are no number.
std::optional<QString> LeeDecimalTecleado(const QString &texto);

// A typed number read for a column: blank, no number, one the column cannot
// keep, or the value it keeps.
struct NumeroTecleado
{
    enum Estado { Vacio, NoNumero, Excede, Numero };
    Estado estado = Vacio;
    // The decimal text read (LeeDecimalTecleado), rounded as the column
    // keeps it; empty for a blank or no number.
    QString decimal;
    double valor = 0; // the value stored (Numero); 0 otherwise
    // Why it is refused, in Spanish, naming the text as typed: "«abc» no es
    // un número"; empty for a blank and a number. Callers put it into
    // their own message.
    QString motivo;
    bool esNumero() const { return estado == Numero; }
    bool rechazado() const { return estado == NoNumero || estado == Excede; }
};
// Reads a typed text (LeeDecimalTecleado) as `columna` keeps it: rounded
// to its decimals, halves away from zero, and refused (Excede) with more
// whole digits than it holds, past its largest whole number, with a
// fraction for a whole column, or with digits its double cannot keep,
// alike on both engines.
NumeroTecleado LeeNumeroTecleado(const QString &texto, const ColumnaNumerica &columna);

// Reads the settings kept in the INI file (section ClaveMaquina) over the
// ones in use; values never kept stay as they are.
void LeeRegional();
// Keeps the settings in use in the INI file; false when they could not be written.
bool GrabaRegional();
// Back to the system locale's settings: for a program that has just chosen
// its default locale, and for tests that start anew.
void ReiniciaRegional();

// The workstation's short date format: the one datum every writer and
// reader of short dates takes, the settings' FechaCorta under the name the
// regional check and the main window know it by (the same text, not a copy).
extern QString &FormatoFechaSistema;

// A date written with a short date format: d, dd, M, MM, MMM, MMMM, yy and
// yyyy as usual; any other character is copied as it is.
QString FormateaFechaCorta(const QDate &fecha, const QString &formato);
// The order of day, month and year in a date format: that of the first
// "d", "M" and "y" (day first when it has no year or month before its day).
OrdenFecha OrdenDeFormato(const QString &formato);
// The order of the workstation's short date: the one in which its date texts
// are read back.
OrdenFecha OrdenFechaCorta();
// A short date format with its year in four digits where it has two
// ("dd/MM/yyyy" for an empty one) and without marks of writing direction:
// the form in which the program writes dates, so that a date in any year is
// read back as itself and fits a date box.
QString ConAnioCompleto(const QString &formato);
// Whether every date written in the format, with its own year and with the
// four-digit one, is read back as that date in the format's order
// (LeeFechaEnOrden), on a fixed set of dates (days 1, 12, 13 and 31, years
// from 1999 to 2099, 29 February): the same answer on every day. A format
// with names of months or days, or letters besides its numbers, is not.
bool FormatoFechaLegible(const QString &formato);
// A date as the program writes it where it is read back: the workstation's
// short date with the year in four digits, or, where that format is not
// readable (FormatoFechaLegible: names of months, before the regional check
// has settled it), day, month and year in digits in the short date's order;
// "" for none. Read back with LeeFechaTexto. Date boxes, list cells, the
// date-range control and the equipment's days are written so.
QString TextoFechaCaja(const QDate &fecha);
// The characters a date box holds: the longest date text the program
// writes into one (TextoFechaCaja, and its fixed day-first forms of ten)
// or the desktop writes (its own short date, with its digits and marks of
// writing direction, and the regional short date as the desktop writes it:
// TextoFechaCortaRegional), on every day of a year. "31. 12. 2029." of a
// Croatian desktop is 13, "٣١/١٢/٢٠٢٩" of an Egyptian one, with a mark of
// writing direction after the day and the month, 12; never less than 10.
// It follows the settings and the desktop in force.
int LargoCajaFecha();
// A date and time in a fixed layout (QDateTime::toString's letters) whose
// "/" and ":" stand for the workstation's date and time separators, those of
// its short date and time formats.
QString FormateaFechaHoraRegional(const QDateTime &momento, const QString &formato);

// A stored date as every list shows it: TextoFechaCaja (the workstation's
// short date with the four-digit year), then a blank and "HH:mm:ss" when the
// time is not midnight (and `conHora`); "" for none. Dates the session hands
// back as 'yyyy-MM-dd HH:mm:ss' text are split without a time-zone lookup.
// LeeFechaTexto reads it back.
QString TextoFechaLista(const QVariant &fecha, bool conHora = true);
// The moment TextoFechaLista shows of a stored date (to the second; the day
// alone at midnight), which a list's cell keeps as its value for the export;
// invalid for none.
QDateTime MomentoFechaLista(const QVariant &fecha);

// Texts shown to the user in the workstation's own forms, never read back:
// the names of days and months and the AM/PM texts are the system locale's.
//
// A date in the system's long date form ("Montag, 14. Dezember 2026" on a
// German desktop); "" for none.
QString TextoFechaLarga(const QDate &fecha);
// A date in the workstation's short date form, as its desktop writes it
// (the regional settings' short date, "dd/MM/yyyy" when they hold none).
QString TextoFechaCortaRegional(const QDate &fecha);
// A time of day in the workstation's time format ("10.02.00" under a dotted
// time), as every time box of the calendar shows it; "" for none.
QString TextoHoraRegional(const QTime &hora);
// A moment in the general date form: its short date (TextoFechaCortaRegional),
// then a blank and its time (TextoHoraRegional) unless it is midnight; "" for
// none.
QString TextoFechaGeneral(const QDateTime &momento);

// True when the database reads `fecha` as a date in SQL text: day first,
// then month and year (2 or 4 digits), separated by "/", "-" or ".".
bool ValidaFormatoFechaSQL(const QString &fecha);

// The regional check: makes the settings agree with the configured decimal
// symbol and with each other, asking the user before each correction, and
// settles a short date format whose texts read back (FormatoFechaLegible):
// the same verdict on every day. `aceptaFecha`, when given, must also take
// the format's text of each of the fixed dates (a stand-in for a server that
// reads them). Corrections stay in `r`.
void VerificaFormatoRegional(ConfiguracionRegional &r, const QString &simboloConfigurado,
    const std::function<bool(const QString &)> &aceptaFecha = {});

// The check on the settings in use (those kept in the INI file over the
// system's), with the configured "SimboloDecimal"; what it corrects is kept.
// The caller goes on whatever happens.
void ValidaConfiguracionRegional();

} // namespace ModGlobal
