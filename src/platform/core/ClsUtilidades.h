#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

namespace tarvisol {

// Text and number helpers shared by every window.
namespace ClsUtilidades {

// The text left-aligned in a field of `ancho` characters: blank-filled, cut when longer.
QString AlineaIzquierda(const QString &texto, int ancho);
// An amount typed or stored as text, read with "." or "," as decimal symbol
// (and the Arabic decimal separator); blanks, no-break spaces and the
// thousands separators "’", Arabic and Adlam ones are left out.
double ConvierteAMoneda(const QString &texto);
// The leading whole number of a text (0 when there is none).
qlonglong ConvierteALargo(const QString &texto);
// A value, never null: a null comes back as an empty text.
QVariant ValorCampo(const QVariant &valor);
// The text for a text column: an empty text where there is none. A null
// string binds as NULL, and readers of the suite tell NULL from "".
QString TextoNoNulo(const QString &texto);
int CuentaPalabras(const QString &texto);
// The text without any occurrence of the given characters.
QString QuitaCaracter(const QString &texto, const QString &caracteres);
QString Reemplaza(const QString &texto, const QString &que, const QString &porQue);
// A code at the width the database stores it: numeric codes right-aligned
// with blanks ("   1" for 1 at width 4); others trimmed.
QString FormatoCodigo(const QString &texto, int ancho);
// The path ending in one separator, so that file names can be appended.
QString AgregaBarra(const QString &ruta);
// Plain text without trailing padding (blanks and NUL characters).
QString ValorTexto(const QString &texto);
// Reversible scrambling of stored credentials (not encryption: it keeps a
// password from being read at a glance in a settings file).
QString EncriptaTexto(const QString &texto);
QString DesencriptaTexto(const QString &texto);
// The leading number of a text, as the toolkit's Val() reads it ("1.5x" is 1.5).
double Val(const QString &texto);
// Whether the text holds only ASCII digits, signs, exponent letters and points
// (and commas, with `conComa`): the plain numbers that are read by hand
// instead of by the readers' patterns.
bool SoloCifrasLlanas(QStringView texto, bool conComa = false);
// A colour stored as the platform's colour number: red in the low byte, then
// green, then blue.
QColor ColorDeNumero(qint64 numero);

// The text made safe for an HTML page in any code page: markup characters
// and quotes as entities, characters outside ASCII as numeric references,
// one per character (past U+FFFF too).
QString EscapaHtml(const QString &texto);

} // namespace ClsUtilidades

// Machine and user facts.
namespace ClsInfoSistema {
QString NombreMaquina();
QString UsuarioWindows();
QString CarpetaTemporal();
// A folder of this process in the temporary folder that only the user can
// enter (made on first use): exported files, whose names are predictable,
// go there rather than where other users could put a file or a link first.
// It stays after the program ends, so that the programs the files were
// opened with can still read them, until the user's next run makes its own
// (see BorraCarpetasPrivadasMuertas).
QString CarpetaTemporalPrivada();
// Removes the private temporary folders of this user's runs that ended,
// however they ended; those of runs still alive stay.
void BorraCarpetasPrivadasMuertas();
// Opens a file (or an address) with the program associated with its type;
// returns a value above 32 on success, as the start code of the platform did.
int AbreArchivo(const QString &verbo, const QString &archivo, const QString &parametros = {},
                const QString &carpeta = {});
} // namespace ClsInfoSistema

} // namespace tarvisol
