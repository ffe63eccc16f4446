#include "platform/sistema/ArchivosPrivados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvisol::sistema {

bool CreaCarpetaPrivada(const QString &carpeta)
{
    const QString ruta = QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
    // The missing folders, from the outermost in.
    QStringList faltan;
    for (QString r = ruta; !r.isEmpty() && !QFileInfo::exists(r);) {
        faltan.prepend(r);
        const QString padre = QFileInfo(r).path();
        if (padre == r)
            break;
        r = padre;
    }
    for (const QString &r : std::as_const(faltan)) {
        // mkdir gives the mode at once: no moment in which others may enter.
        if (::mkdir(QFile::encodeName(r).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(ruta).isDir();
}

bool CreaArchivoPrivado(const QString &ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = ::open(nombre.constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    struct stat st {};
    return errno == EEXIST && ::lstat(nombre.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool AbrePrivadoParaAnadir(QFile &archivo, const QString &ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (!archivo.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
            QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

const QStringList &VariablesSecretas()
{
    static const QStringList variables {
        QStringLiteral("TARVISOL_PASSWORD"),
        QStringLiteral("TARVISOL_CLAVE_CORREO"),
        QStringLiteral("TARVISOL_CLAVE_ESTADISTICA"),
        QStringLiteral("TARVISOL_CLAVE_MYSQL"),
        QStringLiteral("PGPASSWORD"),
    };
    return variables;
}

QProcessEnvironment EntornoSinSecretos()
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const QString &v : VariablesSecretas())
        entorno.remove(v);
    return entorno;
}

bool IniciaSinSecretos(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.setProgram(programa);
    p.setArguments(argumentos);
    p.setProcessEnvironment(EntornoSinSecretos());
    return p.startDetached();
}

} // namespace tarvisol::sistema
