#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tarvisol {

// Zip archives through libarchive, in place of the command-line archiver the
// backup once fetched and ran.
namespace Archivador {

// One file to pack: its path on disk and its name inside the archive.
using Entrada = QPair<QString, QString>;

// Writes a zip archive with the files (deflated), whole or not at all.
// False, with the reason, when a file cannot be read or the archive cannot
// be written; a file that stood at that name then stays as it was.
bool CreaZip(const QString &archivo, const QList<Entrada> &entradas, QString *error = nullptr);
// The names inside a zip archive, read back whole (each entry's data is read,
// so that a damaged entry fails). False, with the reason, on any fault.
bool ListaZip(const QString &archivo, QStringList &nombres, QString *error = nullptr);

} // namespace Archivador
} // namespace tarvisol
