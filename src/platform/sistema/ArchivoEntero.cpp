#include "platform/sistema/ArchivoEntero.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

QString alAzar(int largo, const char *letras = "abcdefghijklmnopqrstuvwxyz0123456789")
{
    const int cuantas = int(std::strlen(letras));
    QString r;
    for (int i = 0; i < largo; ++i)
        r += QLatin1Char(letras[QRandomGenerator::global()->bounded(cuantas)]);
    return r;
}

bool mismoArchivo(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ---- What stands at a name

// Whether another file system (or a file bound there) is mounted at `ruta`:
// the system cannot replace it, and says only that it is busy.
bool esMontaje(const QByteArray &ruta)
{
    struct statx sx {};
    return ::statx(AT_FDCWD, ruta.constData(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0
        && (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0
        && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// What stands at `ruta` (`st` its lstat) when it is no file to replace: a
// mount there, or what ErrorDeClase says; 0 for a regular file.
int noReemplazable(const QByteArray &ruta, const struct stat &st)
{
    return esMontaje(ruta) ? int(ErrorMontaje) : ErrorDeClase(st.st_mode);
}

// As many as the system follows in one path.
constexpr int MaximoDeEnlaces = 40;

// Whether the link `enlace` (`st` its lstat) is one the system would not
// follow for this user: another user's, in a folder everybody may add to
// that keeps each user's files his own (as /tmp), whose owner it is not
// either. Such a link may lead anywhere a stranger chose.
bool esEnlaceAjeno(const QByteArray &enlace, const struct stat &st)
{
    struct stat carpeta {};
    const QByteArray suya = enlace.left(qMax<qsizetype>(1, enlace.lastIndexOf('/')));
    return ::stat(suya.constData(), &carpeta) == 0 && (carpeta.st_mode & S_ISVTX)
        && (carpeta.st_mode & S_IWOTH) && st.st_uid != ::geteuid()
        && st.st_uid != carpeta.st_uid;
}

// `ruta` from the root, its ".." left for the system to read: after a link
// to a folder it is that folder's parent, not the folder the text names
// before the link.
QByteArray absoluta(const QString &ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    if (nombre.startsWith('/'))
        return nombre;
    return QFile::encodeName(QDir::currentPath()) + '/' + nombre;
}

// The file `ruta` leads to through its links, each read relative to the
// folder it is in (as the system reads it: "..", after a link to a folder,
// is that folder's parent); the name itself when it is no link. A chain too
// long, or one that comes back to itself, gives ELOOP in `error`; a link
// the system would not follow, ErrorEnlaceAjeno.
QByteArray finalDe(const QString &ruta, int *error)
{
    QByteArray actual = absoluta(ruta);
    for (int i = 0; i <= MaximoDeEnlaces; ++i) {
        struct stat st {};
        if (::lstat(actual.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return actual;
        if (esEnlaceAjeno(actual, st)) {
            *error = ErrorEnlaceAjeno;
            return actual;
        }
        QByteArray destino(PATH_MAX, '\0');
        const ssize_t n = ::readlink(actual.constData(), destino.data(), size_t(destino.size()));
        if (n <= 0)
            return actual;
        destino.truncate(n);
        actual = destino.startsWith('/') ? destino
                                         : actual.left(actual.lastIndexOf('/') + 1) + destino;
    }
    *error = ELOOP;
    return actual;
}

// Where a file is: its folder, as the system reaches it (its links and its
// ".." read as the system reads them, so that the new file, the clean-up
// and the names told all name the folder the file is in), and its name.
struct Lugar
{
    QByteArray carpeta;
    QByteArray nombre;
    QByteArray ruta() const { return (carpeta == "/" ? QByteArray() : carpeta) + '/' + nombre; }
};

// The place of `ruta`, a path from the root; a folder the system cannot
// reach is kept as named, for the write to fail there with its cause.
Lugar lugarDe(const QByteArray &ruta)
{
    const qsizetype barra = ruta.lastIndexOf('/');
    Lugar l { ruta.left(qMax<qsizetype>(1, barra)), ruta.mid(barra + 1) };
    char real[PATH_MAX];
    if (::realpath(l.carpeta.constData(), real))
        l.carpeta = real;
    return l;
}

long maximoNombre(const QByteArray &carpeta)
{
    const long m = ::pathconf(carpeta.constData(), _PC_NAME_MAX);
    return m > 0 ? m : NAME_MAX;
}

bool sincroniza(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL;
}

// A name made, or removed, is on the disk once its folder is.
void sincronizaCarpeta(const QByteArray &carpeta)
{
    const int fd = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// ---- Who writes a new file

// When the process `pid` started, in the machine's clock ticks since it
// started: the 22nd field of its stat line, counted after its name (which
// may hold anything, and ends at the last ')'); 0 when it cannot be read.
quint64 inicioDe(qint64 pid)
{
    char ruta[48];
    std::snprintf(ruta, sizeof ruta, "/proc/%lld/stat", static_cast<long long>(pid));
    const int fd = ::open(ruta, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char linea[1024];
    const ssize_t n = ::read(fd, linea, sizeof linea);
    ::close(fd);
    if (n <= 0)
        return 0;
    const QByteArray texto(linea, n);
    const qsizetype fin = texto.lastIndexOf(')');
    if (fin < 0)
        return 0;
    const QList<QByteArray> campos = texto.mid(fin + 2).split(' ');
    return campos.size() > 19 ? campos.at(19).toULongLong() : 0;
}

// The machine, as the new files name it: its id, its name (machines cloned
// from one copy share the id) and the numbering its processes have here (a
// container's processes are another machine's, whose numbers this one
// cannot ask after). Empty where the machine has no id: its new files then
// name none, and are never taken for its own.
QString maquinaPropia()
{
    static const QString maquina = [] {
        QByteArray id;
        for (const char *ruta : { "/etc/machine-id", "/var/lib/dbus/machine-id" }) {
            QFile f(QString::fromLatin1(ruta));
            if (f.open(QIODevice::ReadOnly))
                id = f.read(256).trimmed();
            if (!id.isEmpty())
                break;
        }
        if (id.isEmpty())
            return QString();
        char nombre[256] {};
        ::gethostname(nombre, sizeof nombre - 1);
        char procesos[64] {};
        const ssize_t n = ::readlink("/proc/self/ns/pid", procesos, sizeof procesos);
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(id);
        h.addData(QByteArrayView("\n"));
        h.addData(QByteArrayView(nombre, qsizetype(std::strlen(nombre))));
        h.addData(QByteArrayView("\n"));
        if (n > 0)
            h.addData(QByteArrayView(procesos, n));
        return QString::fromLatin1(h.result().toHex().left(8));
    }();
    return maquina;
}

// The mark of a new file's writer: the machine, the process, when the
// process started, and letters of its own.
QString autorPropio()
{
    static const QString otra = alAzar(8, "0123456789abcdef");
    const QString maquina = maquinaPropia();
    const qint64 pid = ::getpid();
    return (maquina.isEmpty() ? otra : maquina) + QLatin1Char('-') + QString::number(pid, 36)
        + QLatin1Char('-') + QString::number(inicioDe(pid), 36) + QLatin1Char('-') + alAzar(6);
}

// Whether the process that wrote a new file may still live: one by its
// number is there and started when it did (one that cannot be asked is
// taken as living).
bool procesoVivo(qint64 pid, quint64 inicio)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    const quint64 visto = inicioDe(pid);
    return visto == 0 || visto == inicio;
}

// ---- The new files' names

// A new file's name is the file's own, hidden, then the program's mark, its
// writer's mark and what it holds, then the file's suffix (some writers
// choose their format by it): ".informe.tarvisol-3fa2c1d0-1k3x-9q2ab-x7k2m1n.pdf".
// A name too long for the folder loses the end of the file's own part, then
// of its suffix: the new file's name fits wherever the file's name does.
const QLatin1String MarcaTemporal(".tarvisol-");

// What a new file holds.
constexpr char Nuevo = 'n';    // the bytes being written
constexpr char Copia = 'c';    // the earlier bytes, being copied aside
constexpr char Anterior = 'a'; // the earlier bytes, whole, while the file is written in place

QString nombreTemporal(const QString &archivo, const QString &autor, char clase, long maximo)
{
    const QFileInfo info(archivo);
    QString base = info.completeBaseName();
    QString fin = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString marca = MarcaTemporal + autor + QLatin1Char(clase);
    const auto cabe = [&] {
        return QFile::encodeName(QLatin1Char('.') + base + marca + fin).size() <= maximo;
    };
    const auto acorta
        = [](QString &s) { s.chop(s.size() > 1 && s.back().isLowSurrogate() ? 2 : 1); };
    while (!cabe() && !base.isEmpty())
        acorta(base);
    while (!cabe() && !fin.isEmpty())
        acorta(fin);
    return QLatin1Char('.') + base + marca + fin;
}

// What a new file's name says of it.
struct Sobrante
{
    QString autor;
    QString maquina;
    qint64 pid = 0;
    quint64 inicio = 0;
    char clase = 0;
};

std::optional<Sobrante> leeNombre(const QString &nombre)
{
    static const QRegularExpression forma(QStringLiteral(
        "^\\..*\\.tarvisol-(([0-9a-f]{8})-([0-9a-z]{1,7})-([0-9a-z]{1,13})-[0-9a-z]{6})([nca])"
        "(\\.[^.]*)?$"));
    const QRegularExpressionMatch m = forma.match(nombre);
    if (!m.hasMatch())
        return std::nullopt;
    Sobrante s;
    bool pid = false;
    bool inicio = false;
    s.autor = m.captured(1);
    s.maquina = m.captured(2);
    s.pid = m.captured(3).toLongLong(&pid, 36);
    s.inicio = m.captured(4).toULongLong(&inicio, 36);
    s.clase = m.captured(5).at(0).toLatin1();
    if (!pid || !inicio)
        return std::nullopt;
    return s;
}

// ---- Bytes between files

qint64 leeEn(int fd, char *datos, qint64 cuantos, off_t desde)
{
    qint64 leidos = 0;
    while (leidos < cuantos) {
        const ssize_t n = ::pread(fd, datos + leidos, size_t(cuantos - leidos), desde + leidos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        leidos += n;
    }
    return leidos;
}

constexpr qint64 Bloque = 1 << 16;

// Whether the file holds only what writing `nuevo` in place over `anterior`
// leaves when it stops at any moment: each byte the earlier one or the new
// one at its place, its length one of theirs or between them.
bool esMezcla(int archivo, int anterior, int nuevo)
{
    struct stat f {}, a {}, n {};
    if (::fstat(archivo, &f) != 0 || ::fstat(anterior, &a) != 0 || ::fstat(nuevo, &n) != 0)
        return false;
    if (f.st_size < std::min(a.st_size, n.st_size) || f.st_size > std::max(a.st_size, n.st_size))
        return false;
    QByteArray bf(Bloque, Qt::Uninitialized), ba(Bloque, Qt::Uninitialized),
        bn(Bloque, Qt::Uninitialized);
    for (off_t pos = 0; pos < f.st_size;) {
        const qint64 k = std::min<qint64>(Bloque, f.st_size - pos);
        const qint64 ka = leeEn(anterior, ba.data(), k, pos);
        const qint64 kn = leeEn(nuevo, bn.data(), k, pos);
        if (leeEn(archivo, bf.data(), k, pos) != k)
            return false;
        for (qint64 i = 0; i < k; ++i)
            if (!((i < ka && bf[i] == ba[i]) || (i < kn && bf[i] == bn[i])))
                return false;
        pos += k;
    }
    return true;
}

// ---- Files left behind

// Whether the user `uid` is a member of the group `gid`, by the system's
// lists of users and groups.
bool esMiembro(uid_t uid, gid_t gid)
{
    struct passwd pw {};
    struct passwd *hallado = nullptr;
    std::vector<char> espacio(16384);
    if (::getpwuid_r(uid, &pw, espacio.data(), espacio.size(), &hallado) != 0 || !hallado)
        return false;
    if (pw.pw_gid == gid)
        return true;
    int n = 64;
    std::vector<gid_t> grupos(static_cast<size_t>(n));
    if (::getgrouplist(pw.pw_name, pw.pw_gid, grupos.data(), &n) < 0) {
        grupos.resize(size_t(n));
        if (::getgrouplist(pw.pw_name, pw.pw_gid, grupos.data(), &n) < 0)
            return false;
    }
    return std::find(grupos.begin(), grupos.begin() + n, gid) != grupos.begin() + n;
}

// Whether the writer who left the copy `copia` (its stat) could have written
// the file `archivo` (in the folder `carpeta`) himself: only then do its
// bytes go into the file, whoever puts them there; another user's copy
// would otherwise write into a file what he may not. A copy takes the
// file's group only where its writer is in that group (the system sees to
// it), except in a folder that gives its own group to every new file.
bool podiaEscribirlo(const struct stat &copia, const struct stat &archivo,
    const struct stat &carpeta)
{
    if (copia.st_uid == 0)
        return true;
    if (copia.st_uid == archivo.st_uid)
        return (archivo.st_mode & S_IWUSR) != 0;
    if (archivo.st_mode & S_IWOTH)
        return true;
    if (!(archivo.st_mode & S_IWGRP))
        return false;
    if (copia.st_gid == archivo.st_gid && !(carpeta.st_mode & S_ISGID))
        return true;
    return esMiembro(copia.st_uid, archivo.st_gid);
}

// The entries of a file's access list, as the system keeps them in the
// attribute "system.posix_acl_access".
enum EtiquetaAcl : quint16 {
    AclDueno = 0x01,
    AclUsuario = 0x02,
    AclGrupoDueno = 0x04,
    AclMascara = 0x10,
    AclOtros = 0x20,
};

// The bytes written beside a file while it is written in place (its earlier
// ones, or the new ones) may be read by whoever may read the file, and by
// its owner above all: whoever next reads or writes the file puts its
// earlier bytes back, and its owner may take them himself. They hold
// nothing the file did not, or is not about to. The group and everybody
// read as the file lets them; the owner, who may be neither in the group
// nor let in by it, is named in the copy's access list where the file
// system keeps one.
void comparteComo(int fd, const struct stat &archivo)
{
    const bool grupo = ::fchown(fd, uid_t(-1), archivo.st_gid) == 0;
    const mode_t lectura = archivo.st_mode & (grupo ? S_IRGRP | S_IROTH : S_IROTH);
    ::fchmod(fd, S_IRUSR | S_IWUSR | lectura);
    struct stat propio {};
    if (::fstat(fd, &propio) != 0 || propio.st_uid == archivo.st_uid)
        return;
    // Each entry: its kind, its rights (4 read, 2 write) and whose.
    const auto entrada = [](QByteArray &lista, quint16 etiqueta, bool lee, quint32 id) {
        const quint16 e = qToLittleEndian(etiqueta);
        const quint16 p
            = qToLittleEndian(quint16((lee ? 4 : 0) | (etiqueta == AclDueno ? 2 : 0)));
        const quint32 i = qToLittleEndian(id);
        lista.append(reinterpret_cast<const char *>(&e), 2);
        lista.append(reinterpret_cast<const char *>(&p), 2);
        lista.append(reinterpret_cast<const char *>(&i), 4);
    };
    constexpr quint32 SinId = 0xffffffffu;
    const quint32 version = qToLittleEndian(quint32(2));
    QByteArray lista(reinterpret_cast<const char *>(&version), 4);
    entrada(lista, AclDueno, true, SinId);
    entrada(lista, AclUsuario, true, quint32(archivo.st_uid));
    entrada(lista, AclGrupoDueno, lectura & S_IRGRP, SinId);
    entrada(lista, AclMascara, true, SinId);
    entrada(lista, AclOtros, lectura & S_IROTH, SinId);
    ::fsetxattr(fd, "system.posix_acl_access", lista.constData(), size_t(lista.size()), 0);
}

// Opens a leftover and takes its lock: -1 when it is no regular file of one
// name that this user may read, or its lock is held (by its writer, or by
// another sweep); `st` gets what it is. Where the file system keeps no locks
// the lock proves nothing, and its writer's process, gone, is the proof.
int tomaSobrante(const QByteArray &ruta, struct stat *st)
{
    struct stat visto {};
    if (::lstat(ruta.constData(), &visto) != 0 || !S_ISREG(visto.st_mode) || visto.st_nlink != 1)
        return -1;
    const int fd = ::open(ruta.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, st) != 0 || !mismoArchivo(*st, visto)
        || (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What became of a file a writer killed while writing it in place left
// beside its earlier bytes.
enum class Reposicion {
    Entera,    // it holds no mix of the two: it was written since, or is put back now
    Mezclada,  // it is still the mix: this user may not write it, or the disk refused
    Pendiente, // not looked at: another writer has it, or the copy is no writer's of it
};

// A writer killed while it wrote `archivo` in place left its earlier bytes
// in `anterior` (`copia` its stat) and the new ones in `nuevo` (-1: gone).
// The file gets the earlier bytes back while it holds nothing but a mix of
// the two; one that holds anything else was written since, and is left as
// it is, as is what is no longer a file there.
Reposicion reponeAnterior(const QByteArray &archivo, int anterior, const struct stat &copia,
    int nuevo)
{
    struct stat st {};
    if (nuevo < 0 || ::lstat(archivo.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return Reposicion::Entera;
    const QByteArray suCarpeta = archivo.left(qMax<qsizetype>(1, archivo.lastIndexOf('/')));
    int f = ::open(archivo.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const bool escribe = f >= 0;
    if (!escribe)
        f = ::open(archivo.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (f < 0)
        return Reposicion::Pendiente;
    Reposicion r = Reposicion::Pendiente;
    struct stat abierto {}, carpeta {};
    if (::fstat(f, &abierto) == 0 && S_ISREG(abierto.st_mode)
        && ::stat(suCarpeta.constData(), &carpeta) == 0 && podiaEscribirlo(copia, abierto, carpeta)
        && (::flock(f, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)) {
        if (!esMezcla(f, anterior, nuevo) || (escribe && VuelcaArchivo(anterior, f)))
            r = Reposicion::Entera;
        else
            r = Reposicion::Mezclada;
    }
    ::close(f);
    return r;
}

// The file of `nombres` a new file of `autor` holding `clase` was named
// after (the name may have lost its end); empty when it is not there.
QString archivoDe(const QString &temporal, const QString &autor, char clase,
    const QStringList &nombres, long maximo)
{
    for (const QString &n : nombres)
        if (n != temporal && nombreTemporal(n, autor, clase, maximo) == temporal)
            return n;
    return QString();
}

// A hidden file named as earlier releases named their new files (the file's
// own name, then "-" or ".tarvisol-" and eight letters or digits, then its
// suffix) is no proof of anything: a user names his own copies so too
// (".datos-20261201.db", ".Informe-backup01.pdf"). Such a file is never
// removed, only named, and only when it is this user's, beside the file
// its name names, and untouched for a day before `ahora` (a moment of the
// folder's clock), as a leftover of theirs would be.
constexpr time_t EdadDeParecido = 24 * 3600;

bool esParecidoViejo(const QByteArray &carpeta, const QString &nombre,
    const std::function<time_t()> &ahora)
{
    static const QRegularExpression formas[] = {
        QRegularExpression(QStringLiteral("^\\.(.+)\\.tarvisol-[a-z0-9]{8}(\\.[^.]*)?$")),
        QRegularExpression(QStringLiteral("^\\.(.+)-[a-z0-9]{8}(\\.[^.]*)?$")),
    };
    for (const QRegularExpression &forma : formas) {
        const QRegularExpressionMatch m = forma.match(nombre);
        if (!m.hasMatch())
            continue;
        struct stat st {};
        const QByteArray suyo = carpeta + QFile::encodeName(m.captured(1) + m.captured(2));
        if (::lstat(suyo.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        return ::lstat((carpeta + QFile::encodeName(nombre)).constData(), &st) == 0
            && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && st.st_mtime <= ahora() - EdadDeParecido;
    }
    return false;
}

// The latest moment the folder's clock stamped on what it holds: each
// change to a file (and a file made or removed, to the folder itself)
// stamps it, and nobody can set it back.
time_t ultimoCambio(const QByteArray &carpeta, const QStringList &nombres)
{
    time_t ultimo = 0;
    for (const QString &nombre : nombres) {
        struct stat st {};
        if (::lstat((carpeta + QFile::encodeName(nombre)).constData(), &st) == 0)
            ultimo = std::max(ultimo, st.st_ctime);
    }
    return ultimo;
}

// Who looks for what writers that are gone left behind: the program's start
// in a folder of its own, a write of a file, or a read of it (which only
// puts back the earlier bytes of a file written in place).
enum class Alcance { Carpeta, Escritura, Lectura };

struct Sobrantes
{
    QStringList parecidos; // look-alikes of earlier releases, left (Alcance::Carpeta)
    // The earlier bytes of a file still mixed, which this user may read but
    // not put back (Alcance::Lectura); -1 when there are none.
    int anterior = -1;
};

// Removes from `carpeta` what writers of this machine that are gone left
// behind, of any user where the folder lets this one (see LimpiaTemporales);
// with `archivo`, only what they left writing that file. A file left mixed
// by a writer in place gets its earlier bytes back first, and what holds
// them stays while it could not.
Sobrantes limpia(const QString &carpeta, Alcance alcance, const QString &archivo = QString())
{
    Sobrantes r;
    const QByteArray ruta = QFile::encodeName(carpeta) + '/';
    QStringList nombres;
    if (DIR *d = ::opendir(ruta.constData())) {
        while (const dirent *e = ::readdir(d))
            nombres << QFile::decodeName(e->d_name);
        ::closedir(d);
    } else {
        return r;
    }
    const long maximo = maximoNombre(ruta);
    const QString maquina = maquinaPropia();
    time_t ahora = 0;
    const auto momento = [&] { return ahora != 0 ? ahora : ahora = ultimoCambio(ruta, nombres); };
    // A writer's new files: the new bytes, the earlier ones being copied,
    // the earlier ones whole.
    struct Grupo
    {
        Sobrante quien;
        QString nombres[3];
    };
    const auto indice = [](char clase) { return clase == Nuevo ? 0 : clase == Copia ? 1 : 2; };
    QHash<QString, Grupo> grupos;
    for (const QString &nombre : std::as_const(nombres)) {
        // Every read looks: what is not even hidden is passed over at once.
        if (!nombre.startsWith(QLatin1Char('.'))
            || (alcance != Alcance::Carpeta && !nombre.contains(MarcaTemporal)))
            continue;
        if (const std::optional<Sobrante> s = leeNombre(nombre)) {
            if (maquina.isEmpty() || s->maquina != maquina
                || (!archivo.isEmpty()
                    && nombreTemporal(archivo, s->autor, s->clase, maximo) != nombre))
                continue;
            Grupo &g = grupos[s->autor];
            g.quien = *s;
            g.nombres[indice(s->clase)] = nombre;
        } else if (alcance == Alcance::Carpeta && esParecidoViejo(ruta, nombre, momento)) {
            r.parecidos << QFile::decodeName(ruta + QFile::encodeName(nombre));
        }
    }
    const int a = indice(Anterior);
    const int n = indice(Nuevo);
    for (const Grupo &g : std::as_const(grupos)) {
        if ((alcance == Alcance::Lectura && g.nombres[a].isEmpty())
            || procesoVivo(g.quien.pid, g.quien.inicio))
            continue;
        int fds[3] = { -1, -1, -1 };
        struct stat sts[3] {};
        bool quita = true;
        for (int i = 0; i < 3; ++i) {
            if (!g.nombres[i].isEmpty()
                && (fds[i] = tomaSobrante(ruta + QFile::encodeName(g.nombres[i]), &sts[i])) < 0)
                quita = false;
        }
        // One writer's files have one owner.
        for (int i = 0; i < 3; ++i)
            if (fds[i] >= 0 && fds[a] >= 0 && sts[i].st_uid != sts[a].st_uid)
                quita = false;
        if (quita && fds[a] >= 0) {
            const QString suyo = archivo.isEmpty()
                ? archivoDe(g.nombres[a], g.quien.autor, Anterior, nombres, maximo)
                : archivo;
            if (!suyo.isEmpty()) {
                const Reposicion hecha
                    = reponeAnterior(ruta + QFile::encodeName(suyo), fds[a], sts[a], fds[n]);
                quita = hecha == Reposicion::Entera;
                if (hecha == Reposicion::Mezclada && alcance == Alcance::Lectura
                    && r.anterior < 0)
                    r.anterior = ::fcntl(fds[a], F_DUPFD_CLOEXEC, 0);
            }
        }
        if (quita) {
            // The earlier bytes first: once they are gone the rest is a mere
            // leftover, whatever stops this sweep. A folder that keeps each
            // user's files his own keeps another user's leftovers too, until
            // his own next write or start.
            for (const int i : { a, indice(Copia), n }) {
                if (fds[i] < 0)
                    continue;
                ::unlink((ruta + QFile::encodeName(g.nombres[i])).constData());
                if (i == a)
                    sincronizaCarpeta(ruta);
            }
        }
        for (const int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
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

// A write in place takes a moment: a writer that holds the file longer is
// stopped or hung, and this one gives up after two seconds, counted as
// they pass. A file system without locks lets it go on.
bool tomaTurno(int fd)
{
    for (int intento = 0; intento < 100; ++intento) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;
        ::usleep(20 * 1000);
    }
    return false;
}

} // namespace

ArchivoEntero::ArchivoEntero(const QString &ruta, QFileDevice::Permissions permisos)
    : m_ruta(ruta)
    , m_permisos(permisos)
{
    // A link is followed to the file at the end of its chain, as the
    // programs that read the file follow it.
    int error = 0;
    const Lugar lugar = lugarDe(finalDe(ruta, &error));
    const QByteArray destino = lugar.ruta();
    m_destino = QFile::decodeName(destino);
    m_carpeta = QFile::decodeName(lugar.carpeta);
    m_nombre = QFile::decodeName(lugar.nombre);
    if (error != 0)
        falla(error);
    struct stat st {};
    m_habia = ::lstat(destino.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

ArchivoEntero::~ArchivoEntero()
{
    // Gone before its lock: no clean-up finds it unlocked.
    if (!m_hecho && !m_sinReponer && !m_temporal.isEmpty())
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

QString ArchivoEntero::hermano(char clase) const
{
    const QByteArray carpeta = QFile::encodeName(m_carpeta);
    return m_carpeta + QLatin1Char('/')
        + nombreTemporal(m_nombre, m_autor, clase, maximoNombre(carpeta));
}

// A file the user may not write is not replaced behind his back (its folder
// would let the new file take its name), nor one marked read-only; nor is
// what is no file. Decided before a byte is written.
bool ArchivoEntero::admite()
{
    struct stat st {};
    const QByteArray destino = QFile::encodeName(m_destino);
    if (::lstat(destino.constData(), &st) != 0)
        return true;
    if (const int otro = noReemplazable(destino, st)) {
        falla(otro);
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
    const long maximo = maximoNombre(QFile::encodeName(m_carpeta));
    // A file replaced may be the user's own only: its new file is his alone
    // until it takes the file's mode as it lands.
    const mode_t inicial = m_permisos ? modo(m_permisos) : m_habia ? 0600 : 0666;
    for (int intento = 0; intento < 20; ++intento) {
        const QString autor = autorPropio();
        const QString temporal
            = m_carpeta + QLatin1Char('/') + nombreTemporal(m_nombre, autor, Nuevo, maximo);
        const QByteArray nombre = QFile::encodeName(temporal);
        const int fd = ::open(nombre.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, inicial);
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
        // file system without locks keeps it, and its clean-up goes by the
        // writer's process.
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
        m_autor = autor;
        // What a writer of this file that is gone left beside it, the file
        // put back first where a writer in place left it mixed.
        limpia(m_carpeta, Alcance::Escritura, m_nombre);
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

// Whether the new file is no longer at its name (another program removed
// it) while its folder is still there: its own cause, not the folder's.
bool ArchivoEntero::temporalPerdido()
{
    struct stat st {};
    if (::lstat(QFile::encodeName(m_temporal).constData(), &st) == 0 || errno != ENOENT
        || ::stat(QFile::encodeName(m_carpeta).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    m_rechazo = Rechazo::TemporalPerdido;
    falla(ENOENT);
    return true;
}

// Who may read and write the file does not change: the replaced file's
// owner, group and mode go to the new file before it takes its place. Where
// this user may not give them (another user's file, or a group he is not
// in), the file is to be written in place (m_enSuLugar); and so is a file
// of more than one name (a hard link), whose other names would keep the
// earlier bytes were this one given a new file. False when what stands at
// the name is no longer a file that may be replaced.
bool ArchivoEntero::conservaDueno(int fd)
{
    const QByteArray destino = QFile::encodeName(m_destino);
    struct stat previo {};
    if (::lstat(destino.constData(), &previo) != 0) {
        // A new file.
        if (m_permisos)
            ::fchmod(fd, modo(m_permisos));
        return true;
    }
    if (const int otro = noReemplazable(destino, previo)) {
        falla(otro);
        return false;
    }
    if (previo.st_nlink > 1) {
        m_enSuLugar = true;
        return true;
    }
    struct stat nuevo {};
    if (::fstat(fd, &nuevo) != 0) {
        falla(errno);
        return false;
    }
    if (nuevo.st_uid != previo.st_uid || nuevo.st_gid != previo.st_gid) {
        if (::fchown(fd, nuevo.st_uid != previo.st_uid ? previo.st_uid : uid_t(-1),
                nuevo.st_gid != previo.st_gid ? previo.st_gid : gid_t(-1))
            != 0) {
            m_enSuLugar = true;
            return true;
        }
    }
    // After the owner: a change of owner takes the set-id bits away.
    ::fchmod(fd, m_permisos ? modo(m_permisos) : previo.st_mode & 07777);
    return true;
}

// The new bytes written into the file itself, which keeps its owner, group,
// mode and links. The earlier bytes go aside first, whole and on the disk,
// under a name that says so ('a'): while it is there the file may be cut,
// and a failure puts them back; a writer killed meanwhile leaves them, for
// whoever next reads or writes the file (or the start's clean-up) to put
// back: they, and the new bytes beside them, may be read by whoever may
// read the file. Another user's writer of the same file in place waits for
// its turn.
bool ArchivoEntero::escribeEnSuLugar(int nuevo)
{
    const QByteArray destino = QFile::encodeName(m_destino);
    const QByteArray carpeta = QFile::encodeName(m_carpeta);
    const int f = ::open(destino.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) {
        // Writable, as checked, but not readable: its earlier bytes could
        // not be kept.
        if (errno == EACCES)
            m_rechazo = Rechazo::SinLectura;
        falla(errno);
        return false;
    }
    struct stat st {};
    const int otraClase = ::fstat(f, &st) != 0 ? errno : ErrorDeClase(st.st_mode);
    if (otraClase != 0) {
        falla(otraClase);
        ::close(f);
        return false;
    }
    if (!tomaTurno(f)) {
        m_rechazo = Rechazo::Ocupado;
        falla(EWOULDBLOCK);
        ::close(f);
        return false;
    }
    const QByteArray copia = QFile::encodeName(hermano(Copia));
    const QByteArray anterior = QFile::encodeName(hermano(Anterior));
    const int c = ::open(copia.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (c < 0) {
        falla(errno);
        ::close(f);
        return false;
    }
    ::flock(c, LOCK_EX | LOCK_NB);
    comparteComo(c, st);
    comparteComo(nuevo, st);
    const auto termina = [&](int error) {
        ::close(c);
        ::close(f);
        if (error != 0)
            falla(error);
        return error == 0;
    };
    if (!VuelcaArchivo(f, c) || ::rename(copia.constData(), anterior.constData()) != 0) {
        const int error = errno;
        ::unlink(copia.constData());
        return termina(error);
    }
    sincronizaCarpeta(carpeta);
    if (!VuelcaArchivo(nuevo, f)) {
        const int error = errno;
        if (VuelcaArchivo(c, f)) {
            ::unlink(anterior.constData());
            sincronizaCarpeta(carpeta);
        } else {
            m_sinReponer = true;
        }
        return termina(error);
    }
    ::unlink(anterior.constData());
    sincronizaCarpeta(carpeta);
    // The user's own file (one of several names) takes the writer's mode,
    // as a new file would; another user's keeps its own.
    if (m_permisos && st.st_uid == ::geteuid())
        ::fchmod(f, modo(m_permisos));
    return termina(0);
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
        if (fd >= 0 && fd != m_fd)
            ::close(fd);
    };
    if (fd < 0) {
        if (!temporalPerdido())
            falla(errno);
        return false;
    }
    if (!sincroniza(fd)) {
        falla(errno);
        cierra();
        return false;
    }
    if (temporalPerdido() || !conservaDueno(fd)) {
        cierra();
        return false;
    }
    if (completo) {
        QFile f(m_temporal);
        if (!f.open(QIODevice::ReadOnly) || !completo(f)) {
            m_incompleto = true;
            falla(0);
            cierra();
            return false;
        }
    }
    if (m_enSuLugar) {
        const bool hecho = escribeEnSuLugar(fd);
        cierra();
        if (hecho) {
            ::unlink(temporal.constData());
            m_hecho = true;
        }
        return hecho;
    }
    cierra();
    const QByteArray destino = QFile::encodeName(m_destino);
    if (::rename(temporal.constData(), destino.constData()) != 0) {
        const int error = errno;
        struct stat carpeta {}, archivo {};
        if (error == EBUSY) {
            // The only reason a file is busy to a rename.
            falla(ErrorMontaje);
        } else if (error == ENOENT) {
            if (!temporalPerdido())
                falla(error);
        } else if ((error == EPERM || error == EACCES)
            && ::stat(QFile::encodeName(m_carpeta).constData(), &carpeta) == 0
            && (carpeta.st_mode & S_ISVTX) && ::lstat(destino.constData(), &archivo) == 0
            && archivo.st_uid != ::geteuid() && carpeta.st_uid != ::geteuid()) {
            m_rechazo = Rechazo::Protegido;
            falla(error);
        } else {
            falla(error);
        }
        return false;
    }
    m_hecho = true;
    // The lock goes once the new file has the file's name.
    ::close(m_fd);
    m_fd = -1;
    sincronizaCarpeta(QFile::encodeName(m_carpeta));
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
    case ErrorTuberia:
        return QStringLiteral("con ese nombre hay una tubería (FIFO), no un archivo. Elija otro "
                              "nombre para el archivo.");
    case ErrorDispositivo:
        return QStringLiteral("con ese nombre hay un dispositivo, no un archivo. Elija otro "
                              "nombre para el archivo.");
    case ErrorSocket:
        return QStringLiteral("con ese nombre hay un socket, no un archivo. Elija otro nombre "
                              "para el archivo.");
    case ErrorMontaje:
        return QStringLiteral("con ese nombre está montado otro sistema de archivos, que no se "
                              "puede reemplazar. Elija otro nombre para el archivo.");
    case ELOOP:
        return QStringLiteral("su ruta tiene demasiados enlaces encadenados, o un enlace que "
                              "lleva a sí mismo. Revise los enlaces o elija otro nombre.");
    case ErrorEnlaceAjeno:
        return QStringLiteral("con ese nombre hay un enlace de otro usuario en una carpeta "
                              "compartida, que puede llevar a cualquier archivo, y no se sigue. "
                              "Elija otro nombre para el archivo.");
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
    if (m_incompleto) {
        causa = QStringLiteral("quedó incompleto (el disco puede estar lleno). Libere espacio en "
                               "el disco y vuelva a intentarlo.");
    } else {
        switch (m_rechazo) {
        case Rechazo::SoloLectura:
            causa = QStringLiteral("el archivo es de solo lectura. Grábelo con otro nombre, o "
                                   "quítele la marca de solo lectura y vuelva a intentarlo.");
            break;
        case Rechazo::SinPermiso:
            causa = QStringLiteral("no tiene permiso para escribir ese archivo. Grábelo con otro "
                                   "nombre o pida que le permitan escribirlo.");
            break;
        case Rechazo::SinLectura:
            causa = QStringLiteral("es de otro usuario y usted puede escribirlo pero no leerlo, y "
                                   "el programa no lo cambia sin guardar antes lo que tiene. "
                                   "Grábelo con otro nombre o pida que le permitan leerlo.");
            break;
        case Rechazo::Ocupado:
            causa = QStringLiteral("otro usuario lo está grabando en este momento. Vuelva a "
                                   "intentarlo en unos segundos.");
            break;
        case Rechazo::Protegido:
            causa = QStringLiteral("es de otro usuario, y la carpeta solo deja a cada usuario "
                                   "reemplazar sus propios archivos. Grábelo con otro nombre o "
                                   "pida a su dueño que lo grabe.");
            break;
        case Rechazo::TemporalPerdido:
            causa = QStringLiteral("otro programa borró el archivo nuevo que se estaba "
                                   "escribiendo a su lado (puede ser otro puesto que usa la misma "
                                   "carpeta). Vuelva a intentarlo.");
            break;
        case Rechazo::Ninguno:
            causa = CausaDeEscritura(m_error, m_carpeta);
            break;
        }
    }
    QString texto = QStringLiteral("No se pudo grabar el archivo %1: %2")
                        .arg(QDir::toNativeSeparators(m_ruta), causa);
    if (m_sinReponer)
        texto += QStringLiteral(" El archivo quedó incompleto: lo que tenía antes está guardado "
                                "en %1.")
                     .arg(QDir::toNativeSeparators(hermano(Anterior)));
    else if (m_habia)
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

bool VuelcaArchivo(int desde, int hacia, bool *alEscribir)
{
    // The step that failed, told where it fails; errno stays as it left it.
    const auto falla = [alEscribir](bool escribiendo) {
        if (alEscribir)
            *alEscribir = escribiendo;
        return false;
    };
    QByteArray bloque(Bloque, Qt::Uninitialized);
    off_t pos = 0;
    for (;;) {
        const qint64 n = leeEn(desde, bloque.data(), Bloque, pos);
        if (n < 0)
            return falla(false);
        for (qint64 hecho = 0; hecho < n;) {
            const ssize_t w
                = ::pwrite(hacia, bloque.constData() + hecho, size_t(n - hecho), pos + hecho);
            if (w < 0 && errno == EINTR)
                continue;
            // A write that takes nothing finds no room.
            if (w <= 0) {
                if (w == 0)
                    errno = ENOSPC;
                return falla(true);
            }
            hecho += w;
        }
        pos += n;
        if (n < Bloque)
            break;
    }
    if (::ftruncate(hacia, pos) != 0 || !sincroniza(hacia))
        return falla(true);
    return true;
}

int ErrorDeClase(mode_t modo)
{
    if (S_ISREG(modo))
        return 0;
    if (S_ISDIR(modo))
        return EISDIR;
    if (S_ISFIFO(modo))
        return ErrorTuberia;
    if (S_ISSOCK(modo))
        return ErrorSocket;
    return ErrorDispositivo;
}

void SincronizaCarpeta(const QString &carpeta)
{
    sincronizaCarpeta(QFile::encodeName(carpeta));
}

int ErrorSiNoEsArchivo(const QString &ruta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    return ErrorDeClase(st.st_mode);
}

int AbreParaLeer(const QString &ruta, int *error)
{
    // What it is, known before it is opened: a pipe would wait for a
    // writer, a device may never end, and opening one may do something.
    if (const int otro = ErrorSiNoEsArchivo(ruta)) {
        *error = otro;
        return -1;
    }
    // A writer killed while it wrote the file in place left it a mix of its
    // earlier bytes and the new ones: they go back before it is read; where
    // this user may not write it, the earlier bytes are what he reads.
    int fd = -1;
    int enlaces = 0;
    const Lugar lugar = lugarDe(finalDe(ruta, &enlaces));
    if (enlaces == 0) {
        const QString carpeta = QFile::decodeName(lugar.carpeta);
        fd = limpia(carpeta, Alcance::Lectura, QFile::decodeName(lugar.nombre)).anterior;
    }
    if (fd < 0)
        fd = ::open(QFile::encodeName(ruta).constData(),
            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // And again once open: another may have been put at the name meanwhile.
    struct stat st {};
    const int otro = ::fstat(fd, &st) != 0 ? errno : ErrorDeClase(st.st_mode);
    if (otro != 0) {
        ::close(fd);
        *error = otro;
        return -1;
    }
    return fd;
}

QByteArray Sha256DeArchivo(const QString &ruta, int *error)
{
    int falla = 0;
    const int fd = AbreParaLeer(ruta, &falla);
    QCryptographicHash h(QCryptographicHash::Sha256);
    QByteArray bloque(1 << 16, Qt::Uninitialized);
    while (fd >= 0) {
        const ssize_t n = ::read(fd, bloque.data(), size_t(bloque.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            falla = errno;
        if (n <= 0)
            break;
        h.addData(QByteArrayView(bloque.constData(), n));
    }
    if (fd >= 0)
        ::close(fd);
    if (error)
        *error = falla;
    return falla == 0 ? h.result() : QByteArray();
}

QByteArray LeeArchivo(const QString &ruta, int *error)
{
    int abierto = 0;
    const int fd = AbreParaLeer(ruta, &abierto);
    if (fd < 0) {
        if (abierto != ENOENT)
            *error = abierto;
        return QByteArray();
    }
    struct stat st {};
    QByteArray datos;
    if (::fstat(fd, &st) != 0) {
        *error = errno;
    } else if (st.st_size > LimiteDeLectura) {
        *error = ErrorDemasiadoGrande;
    } else {
        datos.reserve(qsizetype(st.st_size));
        char bloque[16384];
        // From the start: the earlier bytes of a file left mixed are read
        // through a copy of its writer's, which the clean-up has read.
        for (off_t pos = 0;;) {
            const ssize_t n = ::pread(fd, bloque, sizeof bloque, pos);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                *error = errno;
                datos.clear();
                break;
            }
            if (n == 0)
                break;
            if (datos.size() + n > LimiteDeLectura) {
                *error = ErrorDemasiadoGrande;
                datos.clear();
                break;
            }
            datos.append(bloque, n);
            pos += n;
        }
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
    case ErrorTuberia:
        return QStringLiteral("en su lugar hay una tubería (FIFO), no un archivo");
    case ErrorDispositivo:
        return QStringLiteral("en su lugar hay un dispositivo, no un archivo");
    case ErrorSocket:
        return QStringLiteral("en su lugar hay un socket, no un archivo");
    case ErrorDemasiadoGrande:
        return QStringLiteral("es demasiado grande para leerlo (más de %1 MB)")
            .arg(LimiteDeLectura / (1024 * 1024));
    case ENOTDIR:
        return QStringLiteral("una parte de su ruta no es una carpeta");
    case ELOOP:
        return QStringLiteral("su ruta tiene demasiados enlaces encadenados, o un enlace que "
                              "lleva a sí mismo");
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

QStringList LimpiaTemporales(const QString &carpeta)
{
    return limpia(carpeta, Alcance::Carpeta).parecidos;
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
