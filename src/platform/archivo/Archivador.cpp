#include "platform/archivo/Archivador.h"

#include "platform/core/LocaleDelHilo.h"
#include "platform/sistema/ArchivoEntero.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QFileInfo>

namespace tarvisol::Archivador {

namespace {

// Why the archive's own writing failed: the file, the cause and what to do
// where the library knows the system's error.
QString fallaDeEscritura(archive *a, const QString &archivo)
{
    const int error = archive_errno(a);
    if (error <= 0)
        return QString::fromUtf8(archive_error_string(a));
    return QStringLiteral("No se pudo grabar el archivo %1: ").arg(archivo)
        + sistema::CausaDeEscritura(error, QFileInfo(archivo).absolutePath());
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
        QFile f(e.first);
        if (!f.open(QIODevice::ReadOnly)) {
            motivo = QStringLiteral("No se puede leer ") + e.first + QStringLiteral(": ")
                + f.errorString();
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
                motivo = f.errorString();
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
    QString motivo = ok ? QString() : QString::fromUtf8(archive_error_string(a));
    archive_entry *entrada = nullptr;
    while (ok) {
        const int r = archive_read_next_header(a, &entrada);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK) {
            motivo = QString::fromUtf8(archive_error_string(a));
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
            motivo = QString::fromUtf8(archive_error_string(a));
            ok = false;
        }
    }
    archive_read_free(a);
    if (!ok && error)
        *error = motivo;
    return ok;
}

} // namespace tarvisol::Archivador
