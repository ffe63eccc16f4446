#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

#include <sys/types.h>

class QFile;

namespace tarvisol::sistema {

// A file written whole or not at all. Its bytes go to a new file beside it
// (hidden, in the same folder), which takes the file's name only once every
// byte is on the disk: a full disk, a folder that takes no file, or a writer
// that stops half-way leaves the file that was there as it was, and no cut
// file is ever read as a whole one. A name that is a link, or a chain of
// links, writes the file the last link leads to; the links stay as they
// were; a ".." in the name is read as the system reads it (after a link to
// a folder, that folder's parent). A file the user may not write (or
// marked read-only), a folder, a pipe, a device or a file system mounted
// at the name are refused before anything is written.
//
// The file replaced keeps its owner, group and mode. Where this user may
// not give them to the new file (the file is another user's, writable by a
// group he is in or by everyone), or the file has other names (hard
// links), the new bytes are written into the file itself, once a copy of
// the earlier ones is on the disk beside it: a failure puts the earlier
// bytes back, and a writer killed half-way leaves the copy, which whoever
// next reads or writes the file with the program (or the program's next
// start in its own folders) puts back. Whoever may read the file may read
// the copy, its owner above all.
//
// The new file's name carries the machine and the process that write it,
// and the file is locked while its writer lives: what is removed as left
// behind is only what such a name proves a writer's of this machine, of a
// process that is gone, and unlocked (another workstation's, which may be
// writing, is never taken for one); a name of any other shape proves
// nothing and is never removed.
class ArchivoEntero
{
public:
    // `permisos` are those the file gets; without them a new file gets
    // what the user's umask allows, and a file replaced keeps its own.
    explicit ArchivoEntero(const QString &ruta, QFileDevice::Permissions permisos = {});
    // A new file not put in place is removed.
    ~ArchivoEntero();
    ArchivoEntero(const ArchivoEntero &) = delete;
    ArchivoEntero &operator=(const ArchivoEntero &) = delete;

    // Adds bytes to the new file; false once a write failed.
    bool Escribe(const QByteArray &datos);

    // For a writer that takes only a file name (the PDF printer, the
    // spreadsheet and archive libraries): the new file's name, made empty
    // here, which the writer writes and closes before Termina. Empty when
    // it cannot be made.
    QString Temporal();

    // Puts the new file in the file's place once its bytes are on the disk
    // and `completo` (when given) finds them whole; false otherwise, the new
    // file removed and the old one as it was.
    bool Termina(const std::function<bool(QFile &)> &completo = {});

    // Why the file was not written, in Spanish: the file, the cause and what
    // to do; empty while nothing failed.
    QString Motivo() const;

    // The checks of the outside writers' formats: the end of the file is
    // the format's end (a file cut short by a full disk lacks it).
    static bool PdfCompleto(QFile &archivo);
    static bool ZipCompleto(QFile &archivo);

private:
    bool abre();
    bool admite();
    bool conservaDueno(int fd);
    bool escribeEnSuLugar(int nuevo);
    bool temporalPerdido();
    QString hermano(char clase) const;
    void falla(int error);

    QString m_ruta;       // as the caller named it
    QString m_destino;    // where the file lands (the last link's target)
    QString m_carpeta;    // its folder and its name, as the system reaches them
    QString m_nombre;
    QString m_temporal;
    QString m_autor;      // the writer's mark in the new file's name
    QFileDevice::Permissions m_permisos;
    int m_fd = -1;
    int m_error = 0;      // errno of the step that failed
    enum class Rechazo {
        Ninguno,
        SoloLectura,
        SinPermiso,
        SinLectura,     // writable in place, but its earlier bytes cannot be kept aside
        Ocupado,        // another user's writer is writing it in place
        Protegido,      // another user's, in a folder that lets only owners replace files
        TemporalPerdido // the new file was removed under its writer
    };
    Rechazo m_rechazo = Rechazo::Ninguno; // the file there may not be written
    bool m_enSuLugar = false; // written into the file itself: its owner cannot be kept
    // Written in place, failed, and the earlier bytes could not be put back:
    // they stay beside it, with the new ones, for the clean-up.
    bool m_sinReponer = false;
    bool m_incompleto = false;
    bool m_fallo = false;
    bool m_hecho = false;
    bool m_externo = false; // an outside writer writes the new file by its name
    bool m_habia = false; // a file stood at the name before
};

// What stands at a file's name when it is no file a program may read or
// replace, or a file larger than a reader takes: given as `error` where the
// system's numbers are (LeeArchivo, CausaDeLectura, CausaDeEscritura), none
// of which is negative.
enum ErrorDeArchivo : int {
    ErrorTuberia = -1,
    ErrorDispositivo = -2,
    ErrorSocket = -3,
    ErrorMontaje = -4, // another file system is mounted at the name
    ErrorDemasiadoGrande = -5,
    // Another user's link in a shared folder that protects each user's
    // files (as /tmp): the system does not follow it for this user, and
    // neither does a writer.
    ErrorEnlaceAjeno = -6,
};

// The most a reader takes of a file: a larger one is refused, not read
// until the memory runs out.
constexpr qint64 LimiteDeLectura = qint64(256) * 1024 * 1024;

// Why a write in `carpeta` failed with `error` (an errno) and what to do,
// in Spanish: "el disco está lleno. Libere espacio ...". Known by the
// number alone: the system's own words may be in any language.
QString CausaDeEscritura(int error, const QString &carpeta);

// The same for a call on `archivo` (an open or a write) that failed, with
// `error` the system's number read right after it; a call that left none
// is a full disk where the file says its resource failed, else an error of
// the device.
QString CausaDeEscritura(const QFileDevice &archivo, int error);

// The bytes of the file at `ruta`. A file that is not there reads as an
// empty one; one that is there and cannot be read (a folder in its place,
// a path through a file, no permission, a failing disk) gives its errno in
// `error` and no bytes, and so does what is no regular file (a pipe, a
// device: never waited for nor read without end) or a file larger than
// LimiteDeLectura, with its ErrorDeArchivo. A file a writer in place (see
// ArchivoEntero) was killed writing, left a mix of its earlier bytes and
// the new ones, gets its earlier bytes back before it is read; where this
// user may not write it, its earlier bytes are read from the writer's copy.
QByteArray LeeArchivo(const QString &ruta, int *error);

// What a file's mode (of stat) says of what is no regular file, as
// LeeArchivo gives it in `error` (EISDIR or an ErrorDeArchivo); 0 for a
// regular file.
int ErrorDeClase(mode_t modo);

// The whole of `desde` (read from its start) over `hacia`, which is cut
// where it ends and put on the disk; false with the errno of the step that
// failed, and in `alEscribir` whether that step wrote (else it read).
bool VuelcaArchivo(int desde, int hacia, bool *alEscribir = nullptr);

// Puts on the disk the names made, renamed or removed in `carpeta`: the
// folder itself synced; nothing when it cannot be opened.
void SincronizaCarpeta(const QString &carpeta);

// For a reader of another library's, which opens the file itself: 0 when
// nothing or a regular file stands at `ruta` (links followed); else what
// LeeArchivo would give in `error`.
int ErrorSiNoEsArchivo(const QString &ruta);

// Opens the regular file at `ruta` for reading, as LeeArchivo does before
// it reads (what is no regular file is not opened; a file a writer in place
// left mixed gets its earlier bytes back first), for a reader that reads it
// in pieces (a digest of a file of any size): its descriptor, which the
// caller closes, or -1 with the errno or ErrorDeArchivo in `error`
// (ENOENT: nothing there).
int AbreParaLeer(const QString &ruta, int *error);

// The SHA-256 of a regular file's bytes, read in pieces whatever its size
// (opened as AbreParaLeer opens it); empty when it cannot be read, with the
// errno or ErrorDeArchivo in `error` when given (CausaDeLectura says it).
QByteArray Sha256DeArchivo(const QString &ruta, int *error = nullptr);

// Why a file could not be read, by its errno, in Spanish: "no tiene
// permiso para leerlo".
QString CausaDeLectura(int error);

// Makes the file at `ruta` anew, empty and readable by its owner only,
// before another writer fills it (a link in its place is not followed).
// False with "No se puede crear <ruta>: " and the cause in `motivo`.
bool CreaVacioPrivado(const QString &ruta, QString *motivo);

// Why a new folder by `plantilla` (a name ending in XXXXXX, as mkdtemp
// and QTemporaryDir take) could not be made, said as CausaDeEscritura
// says it: QTemporaryDir keeps the system's number to itself, so the
// folder is tried once more here to learn it.
QString CausaDeCarpetaNueva(const QString &plantilla);

// Removes from `carpeta` the new files a writer left behind when it was
// killed half-way: made on this machine by a process that is gone, as
// their names prove, and unlocked. A file such a writer was writing in
// place gets its earlier bytes back first. For the program's start, in the
// folders of its own files. Gives the hidden files it leaves that are named
// as earlier releases named their new files (".informe-k3x9q2ab.pdf",
// ".informe.tarvisol-k3x9q2ab.pdf": the file's name, then eight letters or
// digits), this user's, beside the file their name names and untouched for
// a day: a name proves nothing (users name their own copies so), so they
// are only named, for the user to look at.
QStringList LimpiaTemporales(const QString &carpeta);

// Writes `datos` as the whole file, or leaves the file as it was; false
// with the reason (ArchivoEntero::Motivo) in `motivo`.
bool GrabaArchivoEntero(const QString &ruta, const QByteArray &datos, QString *motivo = nullptr,
    QFileDevice::Permissions permisos = {});

} // namespace tarvisol::sistema
