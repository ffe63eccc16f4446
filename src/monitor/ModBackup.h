#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvisol::db { class ClsBaseDatos; }

// The database backup of the monitor: a copy of the main database (and of
// the statistics database with "IncluirDbMaestras", made with the
// monitor's login where it owns that database, else left out with a
// notice) per weekday in the machine's backup folder, each restored into a scratch database, counted
// and compared with the source before it replaces the week-old file, with
// its SHA-256 beside it ("<file>.sha256", which scripts/restaura-copia.sh
// checks before a restore); then the archives and the copy to the cloud
// folder. Copies, digests and archives are readable by their owner only.
namespace ModBackup {

// The weekday's name in the backup files: "lunes" ... "domingo", unaccented.
QString NombreDia(const QDate &dia);
// Date and time as 14 digits: day, month, year, hour, minute, second.
QString MarcaDeTiempo(const QDateTime &momento);
// The same of the present moment.
QString MarcaDeTiempo();
// Starts a command (a program's or script's path, or a command line) and
// waits for its end while the windows go on answering. False when it
// cannot start, with the reason in `textoError` ("Archivo no encontrado",
// "Carpeta no existe", "Acceso denegado" or "Error desconocido"), which is
// left alone otherwise. The command's exit code is not looked at: a
// command says its outcome in what it writes.
bool EjecutarYEsperar(const QString &comando, QString &textoError);
// Opens a file or address with the program the desktop associates with it
// (`mostrar` is kept for the callers); true when the desktop took it. The
// desktop hands back no process, so there is nothing to wait for.
bool DescargarYEsperar(const QString &direccion, const QString &, int mostrar = 1);
// The name a database's backup files begin with: the PostgreSQL database,
// or the SQLite file without its folder and extension.
QString NombreBase(const tarvisol::db::ClsBaseDatos &base);
// The archive name of a backup file: without its extension, unaccented.
QString NombreArchivo(const QString &archivoBackup);
// The temporary folder of the backup: TEMP, else the system's.
QString CarpetaTemporal();

// How the backup reports its stages (the toast) and its notices. Empty
// functions report nothing; every failure goes to the error log as well.
struct Informe
{
    std::function<void(const QString &estado)> etapa;
    std::function<void(const QString &texto, bool error)> aviso;
    std::function<void()> cerrar;
};
Informe &InformeBackup();

// Runs the backup now. `destino` not empty replaces the machine's folder
// ("<MACHINE>_DESTINO_BCK"), which is then not read. One run at a time
// copies in a folder: a run that finds another at work there (whatever its
// user or machine) says so in a notice and returns false at once, writing
// no state key and touching nothing in the folder. True when every copy
// passed its restore check: only then "ULTIMO_BCK_ESTADO" is "OK" and
// "ULTIMO_BCK" moves; else it is "ERROR" with the reason in its auxiliary
// value. Where another session holds those keys (or the configuration
// table) they are not waited for and stay as they were, and a notice says
// who holds them. Control rows "A" at the start and "F" or "V" at the end
// go to the remote statistics database.
bool RealizarBackup(const QString &destino = QString(), bool mostrarAvance = false);

// When the copy of database `base` (NombreBase) for the weekday of `dia` in
// the backup folder `carpeta` was made and checked: the time its digest,
// naming it, was written beside it. Invalid when the copy or such a digest
// is missing (or is no regular file). The one answer to "was this copy
// made", for the backup and the monitor's tick alike.
QDateTime CopiaComprobada(const QString &carpeta, const QString &base, const QDate &dia);
// Tells that the day's copy was not made, and why (`motivo`), in a notice
// and the error log, and records it in "ULTIMO_BCK_ESTADO" ("ERROR", the
// reason in its auxiliary value): the state never reads "OK" for a day
// whose copy did not run.
void AnotaSinCopia(const QString &motivo);

// The cloud copy of a backup run (called by RealizarBackup after a good
// backup): zips each backup file, copies the archives into the folder
// "DirectorioGDrive", checks them and removes the temporaries. True when
// every copy was checked. Control rows "A", then "F" or "V".
bool CopiaNube(const QStringList &archivosBackup, bool incluirSistema, bool mostrarAvance);
// The program files that the system archive ("SISTEMA.zip") packs: SQL
// scripts, report definitions, executables and texts of the program folder
// and of its sub-folders, in the archive by their path inside the folder.
QStringList ArchivosSistema(const QString &carpetaPrograma);
// The digest file kept beside a checked copy: the copy's name + ".sha256",
// one line "<SHA-256 in hexadecimal>  <copy's name>" as sha256sum writes it.
QString ArchivoSuma(const QString &copia);
// Removes what an interrupted run left, by the whole-file writer's rule
// alone (this user's files, of this machine, of a process that is gone,
// unlocked; never by a name's shape): the temporaries beside the copies in
// `destino`, the archives in the temporary folder (the cloud folder's go
// when the next run writes that archive again),
// the scratch files of interrupted checks and the scratch databases named
// after them. A copy whose run stopped between putting it in place and
// putting its digest beside it gets that digest first. A scratch database
// that stays (another login's session is in it) or whose check cannot be
// proven gone (another machine's, say) is named in a notice, once.
// RealizarBackup calls it before it copies, holding the folder's turn.
void LimpiaRestos(const QString &destino);
// Copies a file into `destino` through the whole-file writer (a new file
// beside it, readable by its owner only), put in place only once it reads
// back as the source. False, with the reason, on any fault; what stood at
// `destino` stays as it was.
bool CopiaVerificada(const QString &origen, const QString &destino, QString *error = nullptr);

} // namespace ModBackup
