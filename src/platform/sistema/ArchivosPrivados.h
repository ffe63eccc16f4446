#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QFile;

// Files and folders that only the user who runs the program may read, and
// the environment its child processes get.
namespace tarvisol::sistema {

// Makes the folder and whatever parents it lacks; the folders it makes are
// readable by their owner only (0700). Folders already there keep their
// mode. True when the folder exists afterwards.
bool CreaCarpetaPrivada(const QString &carpeta);

// The program's folder among the user's state files ("tarvisol" in
// XDG_STATE_HOME, ~/.local/state without it, the runtime folder when there
// is no home); empty when the user has none of them. It is not made here.
QString CarpetaDeEstado();

// Makes an empty file readable by its owner only (0600) when there is none;
// an existing file is left as it is. A link in its place is never
// followed. True when a regular file is there afterwards.
bool CreaArchivoPrivado(const QString &ruta);

// Opens the file (made readable by its owner only when `crea` and missing;
// a link in its place is never followed) and takes its exclusive lock
// without waiting: a lock its process holds while it lives. The descriptor
// to keep; -1 when the file cannot be opened or another process holds the
// lock; -2 when, once locked, the name no longer leads to that file
// (another process removed it meanwhile).
int TomaCerrojo(const QString &ruta, bool crea);

// As TomaCerrojo with `crea`, but waits up to `limiteMs` milliseconds for
// another process's lock to be released. The descriptor to close when done;
// -1 when the file cannot be opened or locked; -2 when another process still
// held the lock when the time ran out. A wait that ran out goes on, on a
// thread of its own, until that process lets the lock go; until then the
// callers for the file do not wait for it again: they get -2 at once, or
// the lock once that process has let it go. A lock that thread gets while
// nobody waits for it is let go at once. The time is counted as it passes,
// never against a moment of the clock, which a user or a test may set.
int EsperaCerrojo(const QString &ruta, int limiteMs);

// Opens the file for appending, making it readable by its owner only when
// it is new. A link in its place, anything else than a regular file, or a
// file another user owns is refused (the link is never followed). False
// when it could not be opened.
bool AbrePrivadoParaAnadir(QFile &archivo, const QString &ruta);

// Takes the group's and others' rights from the file or folder when it
// belongs to this user (a link in its place is not followed). True when
// nobody else has rights on it afterwards.
bool CierraAlDueno(const QString &ruta);

// As CierraAlDueno for a folder of the program's own and for the regular
// files right inside it: what an older installation made open to every
// user. Links inside are left alone. The paths still open to others,
// because another user owns them, are returned.
QStringList CierraCarpetaPropia(const QString &carpeta);

// The environment variables that hold secrets of this program or of the
// database's client library.
const QStringList &VariablesSecretas();

// This process's environment without any secret: what a child gets, to
// which the caller adds the one secret it needs (if any).
QProcessEnvironment EntornoSinSecretos();

// Starts a program on its own, without a shell and with no secret of this
// process's environment. True when it started.
bool IniciaSinSecretos(const QString &programa, const QStringList &argumentos);

// Why `programa` failed to start or to run, by the process's error and what
// stands at the program's name, in Spanish ("no está instalado o no se
// encuentra"); never the library's words.
QString CausaDeProceso(QProcess::ProcessError error, const QString &programa);

} // namespace tarvisol::sistema
