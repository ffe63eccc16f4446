/*
 * Keeps a single export file for the whole program, which callers create, write line by line, open
 * or delete by passing operation codes to one function. The file and its path live in one shared
 * state, so a create has to come before any write, and a new create replaces the file in use.
 * Failed creates and writes go through a dialog that can repeat the step; giving up returns early
 * and leaves the caller's path as it was. The page footer is built apart from that state, in
 * memory, and saved in one go.
 */
#include "session/ArchivoTemporal.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/sistema/ArchivoEntero.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QDir>
#include <QFile>
#include <QTime>

#include <cerrno>
#include <memory>

namespace ModGlobal {

namespace {

struct Estado
{
    ArchivoExportacionActual datos;
    std::unique_ptr<QFile> archivo;
};

Estado &estado()
{
    static Estado e;
    return e;
}

// Asks the common error dialog about a failed file step: true to try again.
bool reintenta(const QString &descripcion, const char *rutina)
{
    tarvisol::ErrObject error;
    error.Number = 75; // path or file access error
    error.Description = descripcion;
    return MuestraError(error, 18, QLatin1String(rutina)) == tarvisol::AccionError::Reintentar;
}

// Turns a text into the bytes of one line: "AB" takes 4 bytes in a path ending in "xls" and 5 in
// another. Characters outside Latin-1 do not survive the conversion.
QByteArray linea(const QString &texto, const QString &ruta)
{
    // Lines outside the spreadsheet's files carry an extra CR before their
    // end, as the mail body has always been written.
    QByteArray l = texto.toLatin1();
    if (ruta.right(3).compare(QLatin1String("xls"), Qt::CaseInsensitive) != 0)
        l += '\r';
    return l + "\r\n";
}

bool escribe(const QString &texto)
{
    Estado &e = estado();
    const QByteArray l = linea(texto, e.datos.Ruta);
    // The file is written as it goes (never held in a buffer whose failure
    // would come at the close, unseen); Retry writes what is still missing.
    qint64 hecho = 0;
    for (;;) {
        int error = 0;
        if (e.archivo) {
            // Cleared before the write and copied right after it, so that the cause shown belongs
            // to this write and not to an earlier or later call.
            errno = 0;
            const qint64 n = e.archivo->write(l.constData() + hecho, l.size() - hecho);
            error = errno;
            // A failed write returns -1 and must not move the count back. If 6 of 10 bytes went
            // out, Retry sends the last 4.
            hecho += qMax<qint64>(0, n);
        }
        if (e.archivo && hecho == l.size())
            return true;
        const QString motivo = e.archivo
            ? QStringLiteral("No se pudo escribir en el archivo ") + e.datos.Ruta
                + QStringLiteral(": ") + tarvisol::sistema::CausaDeEscritura(*e.archivo, error)
            : QStringLiteral("El archivo no está abierto: ") + e.datos.Ruta;
        if (!reintenta(motivo, "ManejaArchivoTemporal"))
            return false;
    }
}

// Works with no file open too. The path is kept, because opening and deleting need it after the
// close.
void cierra()
{
    Estado &e = estado();
    if (e.archivo)
        e.archivo->close();
    e.archivo.reset();
    e.datos.abierto = false;
}

} // namespace

QString CarpetaTemporalExportacion()
{
    return tarvisol::ClsInfoSistema::CarpetaTemporalPrivada();
}

// The reference is to the live state, so what it shows changes with later operations.
const ArchivoExportacionActual &ArchivoExportacion()
{
    return estado().datos;
}

void ManejaArchivoTemporal(int Operacion, const QString &Texto, QString &Extension, QString &Ruta)
{
    Estado &e = estado();
    switch (Operacion) {
    case ArchivoTemporal::Crear: {
        // The file before is closed: it would stay open, out of reach.
        cierra();
        e.datos.Ruta.clear();
        if (!Extension.startsWith(QLatin1Char('.')))
            Extension.prepend(QLatin1Char('.'));
        // Without a path from the caller the name is the time of day: at 14:05:09 with "htm" it is
        // "140509.htm".
        const QString ruta = !Ruta.isEmpty()
            ? Ruta
            : QDir(CarpetaTemporalExportacion())
                  .filePath(QTime::currentTime().toString(QStringLiteral("HHmmss")) + Extension);
        // Held locally until it opens, so giving up leaves the shared state closed and with an
        // empty path.
        auto archivo = std::make_unique<QFile>(ruta);
        for (;;) {
            errno = 0;
            if (archivo->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                break;
            const int error = errno;
            if (!reintenta(QStringLiteral("No se pudo crear el archivo ") + ruta
                        + QStringLiteral(": ")
                        + tarvisol::sistema::CausaDeEscritura(*archivo, error),
                    "ManejaArchivoTemporal"))
                return;
        }
        e.archivo = std::move(archivo);
        e.datos.Ruta = ruta;
        e.datos.abierto = true;
        // A blank text leaves the new file empty instead of writing an empty line.
        if (!Texto.trimmed().isEmpty() && !escribe(Texto))
            return;
        break;
    }
    case ArchivoTemporal::Escribir:
        if (!escribe(Texto))
            return;
        break;
    case ArchivoTemporal::Abrir:
        cierra();
        AbreArchivoAsociado(e.datos.Ruta, true);
        break;
    case ArchivoTemporal::Borrar:
        cierra();
        if (!e.datos.Ruta.isEmpty())
            QFile::remove(e.datos.Ruta);
        break;
    default:
        break;
    }
    Ruta = e.datos.Ruta;
}

// Ruta is only an output here, set once the file is saved. The name is fixed, so every call writes
// to the same path.
void GeneraPiePagina(QString &Ruta)
{
    const QString ruta = QDir(CarpetaTemporalExportacion()).filePath(QStringLiteral("PiePag.htm"));
    const QString empresa = Cfg(QStringLiteral("NOMBRE"));
    const QStringList lineas { QStringLiteral("<HTML>"), QStringLiteral("<HEAD>"),
        QStringLiteral("</HEAD>"), QStringLiteral("<BODY>"), QStringLiteral("<BR>"),
        QStringLiteral("<B>") + tarvisol::ClsUtilidades::EscapaHtml(empresa)
            + QStringLiteral("</B><BR>"),
        QStringLiteral("<BR>"), QStringLiteral("<BR>"), QStringLiteral("</BODY>"),
        QStringLiteral("</HTML>") };
    QByteArray datos;
    for (const QString &l : lineas)
        datos += l.toLatin1() + "\r\n";
    for (;;) {
        QString motivo;
        if (tarvisol::sistema::GrabaArchivoEntero(ruta, datos, &motivo)) {
            Ruta = ruta;
            return;
        }
        if (!reintenta(motivo, "GeneraPiePagina"))
            return;
    }
}

} // namespace ModGlobal
