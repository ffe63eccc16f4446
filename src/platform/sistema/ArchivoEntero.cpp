#include "platform/sistema/ArchivoEntero.h"

#include "platform/sistema/ArchivosPrivados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// A new file's name is the file's own, hidden, with a mark of this writer
// and eight letters of its own between the name and the suffix (some
// writers choose their format by the suffix). The mark keeps the files a
// user or another program names alike out of what is removed as left
// behind.
const QLatin1String MarcaTemporal(".tarvisol-");

QString prefijoTemporal(const QFileInfo &destino)
{
    return QLatin1Char('.') + destino.completeBaseName() + MarcaTemporal;
}

QString finTemporal(const QFileInfo &destino)
{
    return destino.suffix().isEmpty() ? QString() : QLatin1Char('.') + destino.suffix();
}

bool esSufijoAlAzar(QStringView s)
{
    if (s.size() != 8)
        return false;
    for (const QChar c : s)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}

bool mismoArchivo(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the new file `ruta` when a writer killed half-way left it: a
// file of this user whose lock no writer holds. A writer that made it a
// moment ago takes its lock before it writes, and cannot while this one
// holds it.
void quitaAbandonado(const QByteArray &ruta)
{
    struct stat visto {};
    if (::lstat(ruta.constData(), &visto) != 0 || !S_ISREG(visto.st_mode)
        || visto.st_uid != ::geteuid())
        return;
    const int fd = TomaCerrojo(QFile::decodeName(ruta), false);
    if (fd < 0)
        return;
    ::unlink(ruta.constData());
    ::close(fd);
}

// Walks the names of `carpeta`, removing the left-behind new files among
// those `esTemporal` takes for new files.
void limpia(const QString &carpeta, const std::function<bool(const QString &)> &esTemporal)
{
    DIR *d = ::opendir(QFile::encodeName(carpeta).constData());
    if (!d)
        return;
    const QByteArray base = QFile::encodeName(carpeta) + '/';
    while (const dirent *e = ::readdir(d)) {
        if (e->d_name[0] != '.')
            continue;
        const QString nombre = QFile::decodeName(e->d_name);
        if (nombre.contains(MarcaTemporal) && esTemporal(nombre))
            quitaAbandonado(base + e->d_name);
    }
    ::closedir(d);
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
    // A folder at the name is refused; it is no file that was there.
    const QFileInfo destino(m_destino);
    m_habia = destino.exists() && !destino.isDir();
}

ArchivoEntero::~ArchivoEntero()
{
    // Gone before its lock: no clean-up finds it unlocked.
    if (!m_hecho && !m_temporal.isEmpty())
        ::unlink(QFile::encodeName(m_temporal).constData());
    if (m_fd >= 0)
        ::close(m_fd);
}

void ArchivoEntero::falla(int error)
{
    if (!m_fallo)
        m_error = error;
    m_fallo = true;
}

// A file the user may not write is not replaced behind his back (its folder
// would let the new file take its name), nor one marked read-only; nor is
// a folder. Decided before a byte is written.
bool ArchivoEntero::admite()
{
    struct stat st {};
    const QByteArray destino = QFile::encodeName(m_destino);
    if (::stat(destino.constData(), &st) != 0)
        return true;
    if (S_ISDIR(st.st_mode)) {
        falla(EISDIR);
        return false;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        m_rechazo = Rechazo::SoloLectura;
        falla(EACCES);
        return false;
    }
    if (::faccessat(AT_FDCWD, destino.constData(), W_OK, AT_EACCESS) != 0) {
        // A read-only file system is its folder's cause.
        if (errno == EACCES || errno == EPERM)
            m_rechazo = Rechazo::SinPermiso;
        falla(errno);
        return false;
    }
    return true;
}

bool ArchivoEntero::abre()
{
    if (m_fd >= 0 || !m_temporal.isEmpty())
        return !m_fallo;
    if (m_fallo || !admite())
        return false;
    const QFileInfo destino(m_destino);
    const QString prefijo = prefijoTemporal(destino);
    const QString fin = finTemporal(destino);
    // What a writer of this file killed half-way left beside it.
    limpia(destino.absolutePath(), [&](const QString &nombre) {
        return nombre.startsWith(prefijo) && nombre.endsWith(fin)
            && esSufijoAlAzar(QStringView(nombre).mid(
                prefijo.size(), nombre.size() - prefijo.size() - fin.size()));
    });
    // A file replaced may be the user's own only: its new file is his alone
    // until it takes the file's mode as it lands.
    const mode_t inicial = m_permisos ? modo(m_permisos) : m_habia ? 0600 : 0666;
    for (int intento = 0; intento < 20; ++intento) {
        const QString temporal
            = destino.absoluteDir().filePath(prefijo + sufijoAlAzar() + fin);
        const QByteArray nombre = QFile::encodeName(temporal);
        const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, inicial);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            falla(errno);
            return false;
        }
        // Its lock, held while this writer lives (the writer that reopens
        // the name and closes it does not let it go), is taken before
        // anything is written; and the file is still at the name once
        // locked: another write's clean-up may have taken it in between. A
        // file system without locks keeps it, and its clean-up takes none.
        struct stat propio {};
        struct stat enNombre {};
        if ((::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            || ::fstat(fd, &propio) != 0 || ::lstat(nombre.constData(), &enNombre) != 0
            || !mismoArchivo(propio, enNombre)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_temporal = temporal;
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
    // The writer opens the name itself; this one keeps its own open, and
    // with it the lock, and writes nothing through it.
    if (!abre())
        return QString();
    m_externo = true;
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
    // still fail there. A writer that opened the name wrote through a file
    // of its own: the name is opened again for it.
    const int fd = m_externo ? ::open(temporal.constData(), O_RDONLY | O_CLOEXEC) : m_fd;
    const auto cierra = [&] {
        if (fd != m_fd)
            ::close(fd);
    };
    if (fd < 0) {
        falla(errno);
        return false;
    }
    if (::fsync(fd) != 0 && errno != EINVAL) {
        falla(errno);
        cierra();
        return false;
    }
    // The mode the file is to have: the one given, or the replaced file's.
    struct stat st {};
    if (m_permisos)
        ::fchmod(fd, modo(m_permisos));
    else if (m_habia && ::stat(QFile::encodeName(m_destino).constData(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    cierra();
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
    // The lock goes once the new file has the file's name.
    ::close(m_fd);
    m_fd = -1;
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
    case ENAMETOOLONG:
        return QStringLiteral("el nombre es demasiado largo. Elija un nombre o una carpeta más "
                              "cortos.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("el sistema tiene demasiados archivos abiertos. Cierre otros "
                              "programas y vuelva a intentarlo.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("otro programa lo está usando. Ciérrelo y vuelva a intentarlo.");
    case EIO:
        return QStringLiteral("el disco no respondió al escribir. Revise el disco y vuelva a "
                              "intentarlo.");
    default: {
        // The system's name of the error, never its words (not in Spanish
        // where its messages were not installed).
        const char *nombreError = error > 0 ? strerrorname_np(error) : nullptr;
        return QStringLiteral("el sistema no pudo escribirlo (error %1). Revise el disco y "
                              "vuelva a intentarlo.")
            .arg(nombreError ? QString::fromLatin1(nombreError) : QString::number(error));
    }
    }
}

QString CausaDeEscritura(const QFileDevice &archivo, int error)
{
    if (error == 0)
        error = archivo.error() == QFileDevice::ResourceError ? ENOSPC : EIO;
    return CausaDeEscritura(error, QFileInfo(archivo.fileName()).absolutePath());
}

QString ArchivoEntero::Motivo() const
{
    if (!m_fallo)
        return QString();
    QString causa;
    if (m_incompleto)
        causa = QStringLiteral("quedó incompleto (el disco puede estar lleno). Libere espacio en "
                               "el disco y vuelva a intentarlo.");
    else if (m_rechazo == Rechazo::SoloLectura)
        causa = QStringLiteral("el archivo es de solo lectura. Grábelo con otro nombre, o quítele "
                               "la marca de solo lectura y vuelva a intentarlo.");
    else if (m_rechazo == Rechazo::SinPermiso)
        causa = QStringLiteral("no tiene permiso para escribir ese archivo. Grábelo con otro "
                               "nombre o pida que le permitan escribirlo.");
    else
        causa = CausaDeEscritura(m_error, QFileInfo(m_destino).absolutePath());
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

QByteArray LeeArchivo(const QString &ruta, int *error)
{
    QByteArray datos;
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            *error = errno;
        return datos;
    }
    char bloque[16384];
    for (;;) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            datos.clear();
            break;
        }
        if (n == 0)
            break;
        datos.append(bloque, n);
    }
    ::close(fd);
    return datos;
}

QString CausaDeLectura(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("no existe");
    case EISDIR:
        return QStringLiteral("en su lugar hay una carpeta");
    case ENOTDIR:
        return QStringLiteral("una parte de su ruta no es una carpeta");
    case EACCES:
    case EPERM:
        return QStringLiteral("no tiene permiso para leerlo");
    case EIO:
        return QStringLiteral("el disco no respondió al leerlo");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("el sistema tiene demasiados archivos abiertos");
    default: {
        const char *nombreError = error > 0 ? strerrorname_np(error) : nullptr;
        return QStringLiteral("el sistema no pudo leerlo (error %1)")
            .arg(nombreError ? QString::fromLatin1(nombreError) : QString::number(error));
    }
    }
}

bool CreaVacioPrivado(const QString &ruta, QString *motivo)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    ::unlink(nombre.constData());
    const int fd = ::open(nombre.constData(),
        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int error = errno;
        if (motivo)
            *motivo = QStringLiteral("No se puede crear ") + QDir::toNativeSeparators(ruta)
                + QStringLiteral(": ")
                + CausaDeEscritura(error, QFileInfo(ruta).absolutePath());
        return false;
    }
    // A file the unlink could not take kept its mode.
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

QString CausaDeCarpetaNueva(const QString &plantilla)
{
    QByteArray nombre = QFile::encodeName(plantilla);
    int error = EAGAIN; // made this time: the first try's cause is not known
    if (const char *hecha = ::mkdtemp(nombre.data()))
        ::rmdir(hecha);
    else
        error = errno;
    return CausaDeEscritura(error, QFileInfo(plantilla).absolutePath());
}

void LimpiaTemporales(const QString &carpeta)
{
    static const QRegularExpression temporal(
        QStringLiteral("^\\..*\\.tarvisol-[a-z0-9]{8}(\\.[^.]*)?$"));
    limpia(carpeta, [](const QString &nombre) { return temporal.match(nombre).hasMatch(); });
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
