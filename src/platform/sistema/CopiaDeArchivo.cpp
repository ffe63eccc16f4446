#include "platform/sistema/CopiaDeArchivo.h"

#include "platform/sistema/ArchivoEntero.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvisol::sistema {

bool CopiaEnArchivoNuevo(const QString &origen, const QString &destino, QString *motivo)
{
    const QByteArray de = QFile::encodeName(origen);
    const QByteArray a = QFile::encodeName(destino);
    const auto alLeer = [&](int error) {
        if (motivo)
            *motivo = QStringLiteral("No se puede leer el archivo ")
                + QDir::toNativeSeparators(origen) + QStringLiteral(": ")
                + CausaDeLectura(error);
        return false;
    };
    const auto alEscribir = [&](int error) {
        if (motivo)
            *motivo = QStringLiteral("No se puede escribir el archivo ")
                + QDir::toNativeSeparators(destino) + QStringLiteral(": ")
                + CausaDeEscritura(error, QFileInfo(destino).absolutePath());
        return false;
    };
    // Without waiting on what is no regular file (a pipe would wait for a
    // writer for ever).
    const int fuente = ::open(de.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fuente < 0)
        return alLeer(errno);
    struct stat st {};
    if (::fstat(fuente, &st) != 0) {
        const int error = errno;
        ::close(fuente);
        return alLeer(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fuente);
        if (S_ISDIR(st.st_mode))
            return alLeer(EISDIR);
        if (motivo)
            *motivo = QStringLiteral("No se puede leer el archivo ")
                + QDir::toNativeSeparators(origen)
                + QStringLiteral(": no es un archivo común (es un dispositivo o una tubería)");
        return false;
    }
    ::unlink(a.constData());
    const int copia
        = ::open(a.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (copia < 0) {
        const int error = errno;
        ::close(fuente);
        return alEscribir(error);
    }
    const auto deja = [&](bool escrita, int error) {
        ::close(fuente);
        ::close(copia);
        ::unlink(a.constData());
        return escrita ? alEscribir(error) : alLeer(error);
    };
    char bloque[65536];
    for (;;) {
        const ssize_t n = ::read(fuente, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return deja(false, errno);
        if (n == 0)
            break;
        for (ssize_t hecho = 0; hecho < n;) {
            const ssize_t w = ::write(copia, bloque + hecho, size_t(n - hecho));
            if (w < 0 && errno == EINTR)
                continue;
            // A write that takes nothing finds no room.
            if (w <= 0)
                return deja(true, w < 0 ? errno : ENOSPC);
            hecho += w;
        }
    }
    // The last bytes may still fail on the disk.
    if (::fsync(copia) != 0 && errno != EINVAL)
        return deja(true, errno);
    ::fchmod(copia, st.st_mode & 07777);
    ::close(fuente);
    if (::close(copia) != 0) {
        const int error = errno;
        ::unlink(a.constData());
        return alEscribir(error);
    }
    return true;
}

} // namespace tarvisol::sistema
