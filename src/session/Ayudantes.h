#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvisol::db {
class Recordset;
}

// Small helpers shared by every window: yes/no texts, dates in SQL and on
// screen, the server's clock, amounts, minutes as hours, the final status,
// accounts and files.
namespace ModGlobal {

// A yes/no text. With `defecto` true only "FALSE", "FALSO", "0", "NO" and "N"
// are false; with it false only "TRUE", "VERDADERO", "1", "SI" and "S" are
// true. Letter case is ignored, blanks are not.
bool ConvierteBooleano(const QString &texto, bool defecto);

// Date texts.
//
// Two kinds are kept apart. Texts shown to the user, stored in configuration
// values and compared with texts read back are day first, with these Qt
// masks: ObtieneFormatoFecha() "dd/MM/yy", ObtieneFormatoFechaHora()
// "dd/MM/yy HH:mm", ObtieneFormatoHora() "HH:mm", FormatoFechaLarga
// "dd/MM/yyyy" and FormatoFechaHoraLarga "dd/MM/yyyy HH:mm:ss". A date the
// program reads back is written with the four-digit year
// (TextoFechaPropuesta); the two-digit masks are for stored stamps.
//
// Dates that go into SQL are never day first: both engines read only the
// 'yyyy-MM-dd HH:mm:ss' form. FechaSQL gives that text (for AgregaCampo with
// the quote kind "'", or for a bound value); ClsBaseDatos::LiteralFecha gives
// it quoted. A whole day runs from FechaSQLDesde (00:00:00) to FechaSQLHasta
// (23:59:59); bound QDateTime values from InicioDia and FinDia are better still.
QString ObtieneFormatoFecha();
QString ObtieneFormatoFechaHora();
QString ObtieneFormatoHora();
inline constexpr const char *FormatoFechaLarga = "dd/MM/yyyy";
inline constexpr const char *FormatoFechaHoraLarga = "dd/MM/yyyy HH:mm:ss";

QString FechaSQL(const QDateTime &fecha);
QString FechaSQL(const QDate &fecha);
QString FechaSQLDesde(const QDate &dia);
QString FechaSQLHasta(const QDate &dia);
QDateTime InicioDia(const QDate &dia);
QDateTime FinDia(const QDate &dia);

// The order of day, month and year in a date text.
enum class OrdenFecha { DiaMesAnio, MesDiaAnio, AnioMesDia };

// A year written with two digits (0 to 99) in the century that puts it
// nearest `hoy` (the program's clock when invalid): "30" is 2030 from 2026
// on, and 1930 never again before 1981. Fifty years back and forty-nine
// ahead, so a date the program proposes comes back in any year. Years from
// 100 up are given back as they are. Every reader of a two-digit year uses
// this one rule.
int AnioCompleto(int anio, const QDate &hoy = QDate());

// Whether `c` is a mark of writing direction, which some short dates carry
// between their numbers: invisible, and never part of the date.
bool EsMarcaDireccion(QChar c);
// A typed or pasted text as the readers of numbers and dates take it: every
// decimal digit of any script ("١٢", "१२", "１２") as 0-9, U+2212 as "-",
// and no marks of writing direction. The program writes its numbers and
// dates in 0-9; a desktop whose own digits are others, or whose minus is
// U+2212, has its user type them so, and each of them means one digit.
QString EnCifrasLatinas(const QString &texto);
// A text that means a date: three numbers in `orden` with "/", "-" or "."
// between them, blanks around it allowed (a four-digit first number is the year, then month and
// day; a four-digit last one the year, the other two day and month, month
// first only in the order MesDiaAnio), a two- or four-digit year, an
// optional "." after it and an optional time ("H:mm" or "H:mm:ss"); the SQL
// form 'yyyy-MM-dd HH:mm:ss' is read too. Two-digit years by AnioCompleto
// from `hoy`. Invalid when no date.
QDateTime LeeFechaEnOrden(const QString &texto, OrdenFecha orden, const QDate &hoy = QDate());
// A text that means a date, as configuration values and typed fields hold
// it: read in the order of the workstation's short date (LeeFechaEnOrden
// with OrdenFechaCorta()).
QDateTime LeeFechaTexto(const QString &texto);
// A date the program wrote in one of its fixed day-first forms and reads
// back itself: a configuration value (FormatoFechaLarga,
// FormatoFechaHoraLarga), a date it proposes or passes on (TextoFechaPropuesta,
// and the answer typed over it, in the form shown), a stamp written with
// ObtieneFormatoFechaHora, or the SQL form. Always day first, whatever the
// workstation's short date: a text written day first and read with the
// workstation's order would swap day and month where the short date is
// month first.
QDateTime LeeFechaGuardada(const QString &texto);
// A day as the program proposes it to the user and hands it from one routine
// to another: day first with the four-digit year (FormatoFechaLarga), so that
// LeeFechaGuardada gives the same day back in any year; "" for none.
QString TextoFechaPropuesta(const QDate &dia);

// The database server's date and time, whole seconds. When the server cannot
// be asked, FechaServidorDeRespaldo().
QDateTime ObtieneFechaServidor();
// The configured operating date "FECHAOPERHASTA" while UtilizarFechaDia is on
// and the key holds a date; else the workstation's clock.
QDateTime FechaServidorDeRespaldo();

// An amount text formatted with `decimales` decimals and the regional
// symbols. -3 returns the text untouched; -1 takes CantidadDecimales; 0 (given
// or configured) takes the regional currency digits; -2 means none. Rounds
// half to even on the currency value: the amount as typed, kept to four
// decimals (halves away from zero, as RedondeoGuardado); every digit of a
// large amount is written as it is.
QString FmtMoneda(const QString &importe, int decimales, bool separadorMiles);
// The decimals FmtMoneda writes for `decimales` above -3 (0 to 32767).
int DecimalesFmtMoneda(int decimales);
// The value of the text FmtMoneda writes (the amount rounded as it is
// shown), for a list that keeps it beside its text: what the list shows is
// what it exports, whatever symbols the desktop writes it with. For -3, the
// text read as typed (0 for none).
double ValorFmtMoneda(const QString &importe, int decimales);

// Minutes as an hours text: "hh" + separator + "mm" (separator from the key
// "SeparadorHora", ":" when blank; at least two digits each) with the whole
// hours and the remaining minutes in the outputs; or, with the separator ".",
// the hours as a decimal number with two decimals (".50" for 30 minutes), the
// outputs left alone.
QString ConvierteMinutosAHora(double minutos, int *horas = nullptr, int *restoMinutos = nullptr);
// As ConvierteMinutosAHora with the separator given (SeparadorHora's), for a
// caller that read the key before.
QString ConvierteMinutosAHora(double minutos, const QString &separador, int *horas = nullptr,
    int *restoMinutos = nullptr);
// The separator ConvierteMinutosAHora writes between hours and minutes: the
// key "SeparadorHora" as read, ":" when blank. The readers of those texts
// split them at it as well as at ":".
QString SeparadorHora();
// The separator for the key's value `valor` as read.
QString SeparadorHora(const QString &valor);
// Where an hours text splits into hours and minutes: at its first ":", else
// at the first `separador` (the SeparadorHora it was written with; a "."
// there is a decimal point, not a separator). -1 when at neither; `largo`
// receives the length of the separator found.
qsizetype PartidaDeHoras(const QString &texto, const QString &separador, qsizetype *largo);

// The one reading of a duration typed, or written by the program, in hours
// and minutes: hours before where PartidaDeHoras splits it (":" or
// `separador`), minutes after it; without a split the whole text is hours,
// and may end in the unit "h" ("1,5 h"); after ":" the minutes may be
// followed by ":" and seconds ("01:30:00"). Each part is a typed number
// (LeeDecimalTecleado: "1,5" and "1.5" are one and a half on any
// workstation, "12.500" on one of decimal comma is none); a blank part
// counts 0, so a blank text is 0 minutes. The result, 60 × hours + minutes
// (+ seconds / 60), is worked out on the decimal digits and rounded to
// whole minutes, halves to the even neighbour. Nothing for a text with a
// part that is no number ("abc", "1:3x") or of more than 17 whole digits.
std::optional<qint64> LeeMinutosTecleados(const QString &texto, const QString &separador);

// A task, technician or status code as the database stores it: a number
// right-aligned at width 4 ("4" as "   4"), any other code trimmed; an empty
// text for none. Whatever carries a code from a list or a box into a query
// passes it through here, so it meets the stored row.
QString CodigoAncho4(const QString &texto);

// The code of the status that finishes a work order (type "F"); blank when none.
QString ObtieneEstadoFinal();

// Finds an account of MA_CUENTAS by its code or, failing that, its optional
// code (the other way round when *porCodigoOpcional is set). When found, the
// code becomes the account's Codigo; a match on the optional code of a search
// by code sets *porCodigoOpcional. `rs` receives the rows of the last query,
// on the first row. `soloLectura` is kept for the callers' sake: rows are
// always read, never updated through the result.
bool BuscaCuenta(QString &codigo, tarvisol::db::Recordset *rs = nullptr, bool soloLectura = true,
    bool *porCodigoOpcional = nullptr);

// Whether the file can be opened for reading (a pipe or a device is no
// file to read).
bool ExisteArchivo(const QString &ruta);
// The same test, under the name the backup's stages know.
inline bool PuedeAbrirArchivo(const QString &ruta) { return ExisteArchivo(ruta); }
// Copies a file whole into `destino`, replacing it whole or leaving it as it
// was. False when `origen` cannot be read or the copy fails (then
// `destino` is not touched), with why the copy failed in `motivo`.
bool CopiaArchivo(const QString &origen, const QString &destino, QString *motivo = nullptr);
// Opens the file with the program associated with its type. `mostrar` is
// kept for the callers: the desktop decides how the program's window shows.
void AbreArchivoAsociado(const QString &ruta, bool mostrar = true);

// The running program's executable name, without folder and extension.
QString NombreEjecutable();

// Waits `segundos` seconds while the windows go on answering (pending events
// run meanwhile); on a steady clock, so a wait across midnight or a change of
// the clock still ends after the given time.
void Espera(float segundos);

} // namespace ModGlobal
