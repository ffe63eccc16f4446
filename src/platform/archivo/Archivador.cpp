#include "platform/archivo/Archivador.h"

#include "platform/core/LocaleDelHilo.h"
#include "platform/sistema/ArchivoEntero.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvisol::Archivador {

namespace {

// The library's number of a failure, when it is the system's: its own
// faults (a format it does not take, damaged data, a misuse) it numbers
// EILSEQ, EINVAL or -1, and says only in English words.
int errorDelSistema(archive *a)
{
    const int error = archive_errno(a);
    return error > 0 && error != EILSEQ && error != EINVAL ? error : 0;
}

// Why the archive's own writing failed: the file, the cause and what to do.
QString fallaDeEscritura(archive *a, const QString &archivo)
{
    const int error = errorDelSistema(a);
    const QString causa = error != 0
        ? sistema::CausaDeEscritura(error, QFileInfo(archivo).absolutePath())
        : QStringLiteral("el compresor no pudo escribirlo. Revise el disco y vuelva a "
                         "intentarlo.");
    return QStringLiteral("No se pudo grabar el archivo %1: ").arg(archivo) + causa;
}

// Why an archive could not be read back: the file and the cause.
QString fallaDeLectura(archive *a, const QString &archivo)
{
    const int error = errorDelSistema(a);
    return QStringLiteral("No se puede leer el archivo comprimido %1: ").arg(archivo)
        + (error != 0 ? sistema::CausaDeLectura(error)
                      : QStringLiteral("está dañado o no es un zip"))
        + QLatin1Char('.');
}

} // namespace

bool CreaZip(const QString &archivo, const QList<Entrada> &entradas, QString *error)
{
    // Made beside the archive there, which it replaces only when whole.
    sistema::ArchivoEntero salida(archivo);
    const QString temporal = salida.Temporal();
    // The library converts names through the locale's character set: under
    // C one outside ASCII would be lost. They go in UTF-8, flagged as such,
    // on every desktop.
    const TextosEnUtf8 utf8;
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_options(a, "zip:compression=deflate,zip:hdrcharset=UTF-8");
    bool ok = !temporal.isEmpty()
        && archive_write_open_filename(a, QFile::encodeName(temporal).constData()) == ARCHIVE_OK;
    QString motivo = ok      ? QString()
        : temporal.isEmpty() ? salida.Motivo()
                             : fallaDeEscritura(a, archivo);
    for (const Entrada &e : entradas) {
        if (!ok)
            break;
        // Opened here to know why it could not be: by the system's number,
        // said in Spanish.
        const int fd = ::open(QFile::encodeName(e.first).constData(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        const int error = fd < 0 ? errno : ::fstat(fd, &st) != 0 ? errno
            : S_ISDIR(st.st_mode)                              ? EISDIR
                                                               : 0;
        QFile f;
        if (error != 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0 && !f.isOpen())
                ::close(fd);
            motivo = QStringLiteral("No se puede leer ") + e.first + QStringLiteral(": ")
                + sistema::CausaDeLectura(error != 0 ? error : EIO) + QLatin1Char('.');
            ok = false;
            break;
        }
        const QFileInfo info(e.first);
        archive_entry *entrada = archive_entry_new();
        archive_entry_set_pathname_utf8(entrada, e.second.toUtf8().constData());
        archive_entry_set_size(entrada, f.size());
        archive_entry_set_filetype(entrada, AE_IFREG);
        archive_entry_set_perm(entrada, info.isExecutable() ? 0755 : 0644);
        archive_entry_set_mtime(entrada, info.lastModified().toSecsSinceEpoch(), 0);
        ok = archive_write_header(a, entrada) == ARCHIVE_OK;
        if (!ok)
            motivo = fallaDeEscritura(a, archivo);
        while (ok && !f.atEnd()) {
            const QByteArray trozo = f.read(1 << 16);
            if (trozo.isEmpty() && f.error() != QFile::NoError) {
                motivo = QStringLiteral("No se puede leer ") + e.first + QStringLiteral(": ")
                    + sistema::CausaDeLectura(EIO) + QLatin1Char('.');
                ok = false;
            } else if (archive_write_data(a, trozo.constData(), size_t(trozo.size())) < 0) {
                motivo = fallaDeEscritura(a, archivo);
                ok = false;
            }
        }
        archive_entry_free(entrada);
    }
    if (archive_write_close(a) != ARCHIVE_OK && ok) {
        motivo = fallaDeEscritura(a, archivo);
        ok = false;
    }
    archive_write_free(a);
    if (ok && !salida.Termina(&sistema::ArchivoEntero::ZipCompleto)) {
        motivo = salida.Motivo();
        ok = false;
    }
    if (!ok && error)
        *error = motivo;
    return ok;
}

bool ListaZip(const QString &archivo, QStringList &nombres, QString *error)
{
    nombres.clear();
    // Names come out in UTF-8 whatever the desktop's language.
    const TextosEnUtf8 utf8;
    archive *a = archive_read_new();
    archive_read_support_format_zip(a);
    bool ok = archive_read_open_filename(a, QFile::encodeName(archivo).constData(), 1 << 16)
        == ARCHIVE_OK;
    QString motivo = ok ? QString() : fallaDeLectura(a, archivo);
    archive_entry *entrada = nullptr;
    while (ok) {
        const int r = archive_read_next_header(a, &entrada);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK) {
            motivo = fallaDeLectura(a, archivo);
            ok = false;
            break;
        }
        nombres << QString::fromUtf8(archive_entry_pathname_utf8(entrada));
        // Reading the data checks each entry's CRC.
        char bloque[1 << 14];
        la_ssize_t n;
        while ((n = archive_read_data(a, bloque, sizeof bloque)) > 0) {
        }
        if (n < 0) {
            motivo = fallaDeLectura(a, archivo);
            ok = false;
        }
    }
    archive_read_free(a);
    if (!ok && error)
        *error = motivo;
    return ok;
}

} // namespace tarvisol::Archivador
