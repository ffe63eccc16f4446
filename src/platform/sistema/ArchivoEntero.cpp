#include "platform/sistema/ArchivoEntero.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvisol::sistema {

namespace {

mode_t modo(QFileDevice::Permissions p)
{
    if (!p)
        return 0666;
    static const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        { QFileDevice::ReadOwner, S_IRUSR }, { QFileDevice::WriteOwner, S_IWUSR },
        { QFileDevice::ExeOwner, S_IXUSR }, { QFileDevice::ReadGroup, S_IRGRP },
        { QFileDevice::WriteGroup, S_IWGRP }, { QFileDevice::ExeGroup, S_IXGRP },
        { QFileDevice::ReadOther, S_IROTH }, { QFileDevice::WriteOther, S_IWOTH },
        { QFileDevice::ExeOther, S_IXOTH },
    };
    mode_t m = 0;
    for (const auto &[permiso, bit] : bits)
        if (p & permiso)
            m |= bit;
    return m;
}

QString sufijoAlAzar()
{
    static const char letras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString r;
    for (int i = 0; i < 8; ++i)
        r += QLatin1Char(letras[QRandomGenerator::global()->bounded(int(sizeof letras - 1))]);
    return r;
}

// The end of the file: its last `n` bytes at most.
QByteArray cola(QFile &f, qint64 n)
{
    const qint64 tamano = f.size();
    if (tamano <= 0 || !f.seek(qMax<qint64>(0, tamano - n)))
        return QByteArray();
    return f.read(n);
}

} // namespace

ArchivoEntero::ArchivoEntero(const QString &ruta, QFileDevice::Permissions permisos)
    : m_ruta(ruta)
    , m_permisos(permisos)
{
    const QFileInfo info(ruta);
    // A link is followed, as the programs that read the file follow it.
    m_destino = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    m_habia = QFileInfo::exists(m_destino);
}

ArchivoEntero::~ArchivoEntero()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_hecho && !m_temporal.isEmpty())
        ::unlink(QFile::encodeName(m_temporal).constData());
}

void ArchivoEntero::falla(int error)
{
    if (!m_fallo)
        m_error = error;
    m_fallo = true;
}

bool ArchivoEntero::abre()
{
    if (m_fd >= 0 || !m_temporal.isEmpty())
        return !m_fallo;
    if (m_fallo)
        return false;
    const QFileInfo destino(m_destino);
    const QString sufijo = destino.suffix();
    for (int intento = 0; intento < 20; ++intento) {
        // The new file keeps the suffix: some writers choose their format by it.
        QString nombre
            = QLatin1Char('.') + destino.completeBaseName() + QLatin1Char('-') + sufijoAlAzar();
        if (!sufijo.isEmpty())
            nombre += QLatin1Char('.') + sufijo;
        const QString temporal = destino.absoluteDir().filePath(nombre);
        const int fd = ::open(QFile::encodeName(temporal).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo(m_permisos));
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            falla(errno);
            return false;
        }
        m_fd = fd;
        m_temporal = temporal;
        // The file replaced keeps its mode, unless the caller gives one (the
        // umask does not cut a mode given here: it was set on purpose).
        struct stat st {};
        if (m_permisos)
            ::fchmod(m_fd, modo(m_permisos));
        else if (m_habia && ::stat(QFile::encodeName(m_destino).constData(), &st) == 0)
            ::fchmod(m_fd, st.st_mode & 07777);
        return true;
    }
    falla(EEXIST);
    return false;
}

bool ArchivoEntero::Escribe(const QByteArray &datos)
{
    if (!abre() || m_fd < 0) {
        falla(EBADF);
        return false;
    }
    const char *p = datos.constData();
    qsizetype falta = datos.size();
    while (falta > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(falta));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            falla(errno);
            return false;
        }
        p += n;
        falta -= n;
    }
    return true;
}

QString ArchivoEntero::Temporal()
{
    if (!abre())
        return QString();
    // The writer opens the name itself.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    return m_temporal;
}

bool ArchivoEntero::Termina(const std::function<bool(QFile &)> &completo)
{
    if (m_temporal.isEmpty() && !m_fallo)
        abre(); // nothing written: an empty file
    if (m_fallo)
        return false;
    const QByteArray temporal = QFile::encodeName(m_temporal);
    // The bytes on the disk, not in the system's memory: its last write may
    // still fail there.
    int fd = m_fd;
    m_fd = -1;
    if (fd < 0)
        fd = ::open(temporal.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        falla(errno);
        return false;
    }
    if (::fsync(fd) != 0 && errno != EINVAL) {
        falla(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        falla(errno);
        return false;
    }
    if (completo) {
        QFile f(m_temporal);
        if (!f.open(QIODevice::ReadOnly) || !completo(f)) {
            m_incompleto = true;
            falla(0);
            return false;
        }
    }
    if (::rename(temporal.constData(), QFile::encodeName(m_destino).constData()) != 0) {
        falla(errno);
        return false;
    }
    m_hecho = true;
    // The new name on the disk too.
    const int carpeta = ::open(QFile::encodeName(QFileInfo(m_destino).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta >= 0) {
        ::fsync(carpeta);
        ::close(carpeta);
    }
    return true;
}

QString CausaDeEscritura(int error, const QString &carpeta)
{
    const QString nombre = QDir::toNativeSeparators(carpeta);
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("el disco está lleno. Libere espacio en el disco y vuelva a "
                              "intentarlo.");
    case EROFS:
        return QStringLiteral("la carpeta %1 es de solo lectura. Elija otra carpeta o pida que "
                              "le permitan escribir en ella.")
            .arg(nombre);
    case EACCES:
    case EPERM:
        return QStringLiteral("no tiene permiso para escribir en la carpeta %1. Elija otra "
                              "carpeta o pida que le permitan escribir en ella.")
            .arg(nombre);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("la carpeta %1 no existe. Revise la ruta o cree la carpeta.")
            .arg(nombre);
    case EISDIR:
        return QStringLiteral("hay una carpeta con ese nombre. Elija otro nombre para el "
                              "archivo.");
    default:
        return QString::fromLocal8Bit(std::strerror(error))
            + QStringLiteral(". Revise el disco y vuelva a intentarlo.");
    }
}

QString ArchivoEntero::Motivo() const
{
    if (!m_fallo)
        return QString();
    const QString causa = m_incompleto
        ? QStringLiteral("quedó incompleto (el disco puede estar lleno). Libere espacio en el "
                         "disco y vuelva a intentarlo.")
        : CausaDeEscritura(m_error, QFileInfo(m_destino).absolutePath());
    QString texto = QStringLiteral("No se pudo grabar el archivo %1: %2")
                        .arg(QDir::toNativeSeparators(m_ruta), causa);
    if (m_habia)
        texto += QStringLiteral(" El archivo anterior quedó como estaba.");
    return texto;
}

bool ArchivoEntero::PdfCompleto(QFile &archivo)
{
    // A PDF ends with its end-of-file mark, perhaps followed by a line end.
    return cola(archivo, 32).trimmed().endsWith("%%EOF");
}

bool ArchivoEntero::ZipCompleto(QFile &archivo)
{
    // The end of a zip's central directory: its mark 22 bytes from the end
    // (and further back only by the archive's comment, up to 64 KiB).
    const QByteArray fin = cola(archivo, 22 + 65535);
    const qsizetype marca = fin.lastIndexOf(QByteArray("PK\x05\x06", 4));
    return marca >= 0 && fin.size() - marca >= 22;
}

bool GrabaArchivoEntero(const QString &ruta, const QByteArray &datos, QString *motivo,
    QFileDevice::Permissions permisos)
{
    ArchivoEntero archivo(ruta, permisos);
    if (archivo.Escribe(datos) && archivo.Termina())
        return true;
    if (motivo)
        *motivo = archivo.Motivo();
    return false;
}

} // namespace tarvisol::sistema
