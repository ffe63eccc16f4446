#pragma once

#include <QString>

// Small files of the session in the user's private temporary folder: the
// temporary export file that the e-mail window fills with a message's body,
// and the e-mail footer page.
namespace ModGlobal {

// The folder of both: a folder of the temporary folder that only the user
// may enter.
QString CarpetaTemporalExportacion();

// The current temporary file: its path, and whether it is open for writing.
// One at a time; creating another closes the one before.
struct ArchivoExportacionActual
{
    QString Ruta;
    bool abierto = false;
};
const ArchivoExportacionActual &ArchivoExportacion();

// Operations of ManejaArchivoTemporal.
namespace ArchivoTemporal {
constexpr int Crear = 1; // creates the file; a non-blank text is its first line
constexpr int Escribir = 2; // adds the text as one more line (an empty one too)
constexpr int Abrir = 3; // closes it and opens it with its program
constexpr int Borrar = 4; // closes and deletes it
} // namespace ArchivoTemporal

// Keeps one text file open across calls. Creating takes `Ruta` as the full
// path when it is not empty, otherwise the private temporary folder, the
// time as "hhmmss" and `Extension` (a "." is put in front of it when it
// lacks one, in the caller's variable too). Lines are written in Latin-1
// and end in CR CR LF, or CR LF in a file whose path ends in "xls" (any
// case). On return `Ruta` holds the current file's path; a failure is shown
// in the common error dialog (Retry tries again) and leaves `Ruta` as it was.
// Any other operation only returns the path.
void ManejaArchivoTemporal(int Operacion, const QString &Texto, QString &Extension, QString &Ruta);

// Writes the e-mail footer page "PiePag.htm" (the company's name, "NOMBRE",
// in bold, escaped) into the private temporary folder, replacing the one
// before, and puts its path into `Ruta`; a failure is shown in the common
// error dialog and leaves `Ruta` as it was.
void GeneraPiePagina(QString &Ruta);

} // namespace ModGlobal
