#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

class QFile;

namespace tarvisol::sistema {

// A file written whole or not at all. Its bytes go to a new file beside it
// (hidden, in the same folder), which takes the file's name only once every
// byte is on the disk: a full disk, a folder that takes no file, or a writer
// that stops half-way leaves the file that was there as it was, and no cut
// file is ever read as a whole one. A name that is a link writes the file
// the link leads to. A file the user may not write (or marked read-only)
// and a folder at the name are refused before anything is written.
//
// The new file is locked while its writer lives: the new files a writer
// killed half-way left beside the file (and only those, of this user) are
// removed by the next write of the file, never one another process is
// still writing.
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
    void falla(int error);

    QString m_ruta;       // as the caller named it
    QString m_destino;    // where the file lands (a link's target)
    QString m_temporal;
    QFileDevice::Permissions m_permisos;
    int m_fd = -1;
    int m_error = 0;      // errno of the step that failed
    enum class Rechazo { Ninguno, SoloLectura, SinPermiso };
    Rechazo m_rechazo = Rechazo::Ninguno; // the file there may not be written
    bool m_incompleto = false;
    bool m_fallo = false;
    bool m_hecho = false;
    bool m_externo = false; // an outside writer writes the new file by its name
    bool m_habia = false; // a file stood at the name before
};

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
// `error` and no bytes.
QByteArray LeeArchivo(const QString &ruta, int *error);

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
// killed half-way (of this user, that no living writer holds); for the
// program's start, in the folders of its own files.
void LimpiaTemporales(const QString &carpeta);

// Writes `datos` as the whole file, or leaves the file as it was; false
// with the reason (ArchivoEntero::Motivo) in `motivo`.
bool GrabaArchivoEntero(const QString &ruta, const QByteArray &datos, QString *motivo = nullptr,
    QFileDevice::Permissions permisos = {});

} // namespace tarvisol::sistema
