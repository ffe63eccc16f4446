/*
 * Copies one file into a freshly created one through raw POSIX descriptors. The source is opened
 * and checked before anything at the destination is touched, so an unreadable source leaves the
 * old destination in place. Each later failure closes what is still open, and the two lambdas turn
 * the saved errno into the message and the false result.
 */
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
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fuente);
        return alLeer(error);
    }
    if (const int otro = ErrorDeClase(st.st_mode)) {
        ::close(fuente);
        return alLeer(otro);
    }
    ::unlink(a.constData());
    // O_EXCL makes this fail if the name reappeared after the unlink, so the bytes only go into a
    // file created here.
    const int copia
        = ::open(a.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (copia < 0) {
        const int error = errno;
        ::close(fuente);
        return alEscribir(error);
    }
    bool alEscribirla = false;
    // The flag selects which of the two files the message names.
    if (!VuelcaArchivo(fuente, copia, &alEscribirla)) {
        const int error = errno;
        ::close(fuente);
        ::close(copia);
        ::unlink(a.constData());
        return alEscribirla ? alEscribir(error) : alLeer(error);
    }
    ::fchmod(copia, st.st_mode & 07777);
    ::close(fuente);
    // Some file systems report a failed write only on close, so its result decides whether the
    // copy counts.
    if (::close(copia) != 0) {
        const int error = errno;
        ::unlink(a.constData());
        return alEscribir(error);
    }
    return true;
}

} // namespace tarvisol::sistema
