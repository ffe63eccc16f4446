#include "platform/sistema/ArchivosPrivados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/file.h>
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

QString CarpetaDeEstado()
{
    QString estado = qEnvironmentVariable("XDG_STATE_HOME").trimmed();
    if (estado.isEmpty() || QFileInfo(estado).isRelative()) {
        const QString casa = QDir::homePath();
        estado = casa.isEmpty() || casa == QDir::rootPath()
            ? qEnvironmentVariable("XDG_RUNTIME_DIR").trimmed()
            : casa + QStringLiteral("/.local/state");
    }
    return estado.isEmpty() ? QString() : estado + QStringLiteral("/tarvisol");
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

namespace {

enum class Cierre { Cerrado, Ajeno, Fallo };

// Closes what `st` describes through `cambia` (which sets its mode) when
// it is open to others and this user's.
template<typename Cambia>
Cierre cierra(const struct stat &st, Cambia cambia)
{
    if ((st.st_mode & 077) == 0)
        return Cierre::Cerrado;
    if (st.st_uid != ::geteuid())
        return Cierre::Ajeno;
    return cambia(st.st_mode & 0700) == 0 ? Cierre::Cerrado : Cierre::Fallo;
}

} // namespace

bool CierraAlDueno(const QString &ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    struct stat st {};
    if (::lstat(nombre.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return false;
    return cierra(st, [&](mode_t modo) {
        return ::fchmodat(AT_FDCWD, nombre.constData(), modo, 0);
    }) == Cierre::Cerrado;
}

QStringList CierraCarpetaPropia(const QString &carpeta)
{
    QStringList abiertos;
    // The folder as configured (it may be reached through a link of the
    // user's); what is inside, never through a link.
    const int dir = ::open(QFile::encodeName(carpeta).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return abiertos;
    struct stat st {};
    const Cierre propia = ::fstat(dir, &st) == 0
        ? cierra(st, [dir](mode_t modo) { return ::fchmod(dir, modo); })
        : Cierre::Fallo;
    if (propia == Cierre::Ajeno)
        abiertos << carpeta;
    // The folder is closed first: no one else can then put anything in it
    // while its files are looked at. The files are never opened: closing a
    // database file this process has open would drop its locks.
    if (propia == Cierre::Cerrado) {
        const QStringList archivos = QDir(carpeta).entryList(
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QString &archivo : archivos) {
            const QByteArray nombre = QFile::encodeName(archivo);
            if (::fstatat(dir, nombre.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
                || !S_ISREG(st.st_mode))
                continue;
            const Cierre c = cierra(st, [&](mode_t modo) {
                return ::fchmodat(dir, nombre.constData(), modo, 0);
            });
            if (c == Cierre::Ajeno)
                abiertos << QDir(carpeta).filePath(archivo);
        }
    }
    ::close(dir);
    return abiertos;
}

bool AbrePrivadoParaAnadir(QFile &archivo, const QString &ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    // A file another user made first at this name (in a folder all users
    // share) is his: what this program would append to it is for him to read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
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

QString CausaDeProceso(QProcess::ProcessError error, const QString &programa)
{
    switch (error) {
    case QProcess::FailedToStart: {
        // A bare name is looked for as the system looks for it.
        const QString ruta = programa.contains(QLatin1Char('/'))
            ? programa : QStandardPaths::findExecutable(programa);
        const QFileInfo info(ruta);
        if (ruta.isEmpty() || !info.exists())
            return QStringLiteral("el programa no está instalado o no se encuentra. Revise que "
                                  "esté instalado.");
        if (info.isDir() || !info.isExecutable())
            return QStringLiteral("el archivo no es un programa que se pueda ejecutar (no tiene "
                                  "permiso de ejecución). Pida que le den ese permiso.");
        return QStringLiteral("el sistema no pudo iniciarlo (puede faltarle memoria o una "
                              "biblioteca que el programa necesita).");
    }
    case QProcess::Crashed:
        return QStringLiteral("el programa se cerró de forma inesperada.");
    case QProcess::Timedout:
        return QStringLiteral("el programa no respondió a tiempo.");
    case QProcess::WriteError:
        return QStringLiteral("no se le pudieron enviar los datos.");
    case QProcess::ReadError:
        return QStringLiteral("no se pudo leer lo que respondió.");
    case QProcess::UnknownError:
        break;
    }
    return QStringLiteral("falló por una causa que el sistema no dio.");
}

int TomaCerrojo(const QString &ruta, bool crea)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = ::open(nombre.constData(),
        O_RDWR | O_CLOEXEC | O_NOFOLLOW | (crea ? O_CREAT : 0), 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    struct stat abierto {}, nombrado {};
    if (::fstat(fd, &abierto) == 0 && ::lstat(nombre.constData(), &nombrado) == 0
        && abierto.st_dev == nombrado.st_dev && abierto.st_ino == nombrado.st_ino)
        return fd;
    ::close(fd);
    return -2;
}

namespace {

// A wait for another process's lock. Only the kernel's own wait gets the
// lock in its turn among processes that write one after the other (a caller
// that retried now and then could find it taken every time), and that wait
// cannot be called off: it runs on a thread of its own, and the callers of
// the file wait for it, each no longer than its own limit.
// The callers wait on `aviso`, which the thread makes readable once it is
// done, with a time-out of the kernel's: only a span, never a moment, goes
// to the kernel, so that a clock faked for a test (or set by hand) cannot
// turn a wait of two seconds into one without end.
struct Espera
{
    int fd = -1;
    int aviso = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    int interesados = 0; // callers waiting for it now
    bool tomado = false; // the lock is held, for the next caller
    bool acabada = false; // let go or failed: the caller starts again
    bool vencida = false; // a caller's time ran out: the lock's holder is stopped or hung

    Espera() = default;
    Espera(const Espera &) = delete;
    Espera &operator=(const Espera &) = delete;
    ~Espera()
    {
        if (aviso >= 0)
            ::close(aviso);
    }
};

// Never destroyed: a thread may still be waiting when the process ends.
struct Esperas
{
    std::mutex m;
    std::map<QByteArray, std::shared_ptr<Espera>> porArchivo;
};

Esperas &esperas();

// A child made by fork() has none of the waits' threads: it must not find
// their mutex taken by one of them, nor their waits, whose signals the
// parent's threads would still give on descriptors the two share.
void antesDeFork() { esperas().m.lock(); }
void trasForkEnElPadre() { esperas().m.unlock(); }
void trasForkEnElHijo()
{
    Esperas &t = esperas();
    for (auto &[nombre, e] : t.porArchivo) {
        if (e->fd >= 0)
            ::close(e->fd); // the child's copy: it kept the parent's lock taken
        e->fd = -1;
        e->acabada = true;
    }
    t.porArchivo.clear();
    t.m.unlock();
}

Esperas &esperas()
{
    static Esperas *e = [] {
        auto *nuevas = new Esperas;
        ::pthread_atfork(antesDeFork, trasForkEnElPadre, trasForkEnElHijo);
        return nuevas;
    }();
    return *e;
}

void esperaEnSuHilo(const QByteArray &nombre, std::shared_ptr<Espera> e)
{
    int r;
    do
        r = ::flock(e->fd, LOCK_EX);
    while (r != 0 && errno == EINTR);
    Esperas &t = esperas();
    const std::lock_guard<std::mutex> l(t.m);
    if (r == 0 && e->interesados > 0) {
        e->tomado = true;
    } else {
        ::close(e->fd);
        e->acabada = true;
        const auto it = t.porArchivo.find(nombre);
        if (it != t.porArchivo.end() && it->second == e)
            t.porArchivo.erase(it);
    }
    const quint64 uno = 1;
    if (::write(e->aviso, &uno, sizeof uno) < 0) {
        // Never full: it is written once.
    }
}

// Milliseconds since some fixed moment, only ever subtracted from one
// another.
qint64 msMonotonos()
{
    timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits up to `ms` milliseconds for the thread of `e` to be done, with the
// lock `l` let go meanwhile; takes the time waited from `ms`.
void esperaAviso(const Espera &e, std::unique_lock<std::mutex> &l, int &ms)
{
    pollfd p { e.aviso, POLLIN, 0 };
    l.unlock();
    const qint64 antes = msMonotonos();
    const int r = ::poll(&p, 1, ms);
    const qint64 pasados = msMonotonos() - antes;
    l.lock();
    if (r == 0 || (r < 0 && errno != EINTR))
        ms = 0; // the kernel's time ran out, or it cannot wait: no wait without end
    else if (r < 0)
        ms -= int(std::clamp<qint64>(pasados, 1, ms)); // a signal: at least a step forward
}

// How long a caller gives a holder that outlasted an earlier caller's wait:
// the moment this process's own wait needs to hand over the lock it has
// just got, should that holder have let go.
constexpr int MomentoMs = 20;

// Opens the file and takes its lock without waiting: the descriptor; -1
// when it cannot be opened or locked; -2 when another holds the lock (the
// descriptor, still open, in `abierto`).
int tomaSinEsperar(const QByteArray &nombre, int *abierto)
{
    const int fd = ::open(nombre.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_CREAT, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    if (errno != EWOULDBLOCK) {
        ::close(fd);
        return -1;
    }
    *abierto = fd;
    return -2;
}

} // namespace

int EsperaCerrojo(const QString &ruta, int limiteMs)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    int quedanMs = std::max(limiteMs, 0);
    Esperas &t = esperas();
    std::unique_lock<std::mutex> l(t.m);
    for (;;) {
        const auto it = t.porArchivo.find(nombre);
        if (it == t.porArchivo.end()) {
            l.unlock();
            int fd = -1;
            const int r = tomaSinEsperar(nombre, &fd);
            if (r != -2)
                return r;
            l.lock();
            auto e = std::make_shared<Espera>();
            e->fd = fd;
            if (t.porArchivo.emplace(nombre, e).second)
                std::thread(esperaEnSuHilo, nombre, e).detach();
            else
                ::close(fd); // another caller's wait came first: this one waits for it
            continue;
        }
        const std::shared_ptr<Espera> e = it->second;
        // A holder that outlasted one caller's whole wait is waited for
        // once: the callers after it learn at once that it holds the lock
        // still, until it lets go (a try, and a moment for the wait of this
        // process to hand the lock over should it have just got it).
        const bool espera = quedanMs > 0 && !e->vencida;
        if (e->vencida && !e->tomado && !e->acabada) {
            l.unlock();
            int fd = -1;
            const int r = tomaSinEsperar(nombre, &fd);
            if (fd >= 0)
                ::close(fd);
            if (r != -2)
                return r;
            l.lock();
            quedanMs = std::min(quedanMs, MomentoMs);
        }
        ++e->interesados;
        while (!e->tomado && !e->acabada && quedanMs > 0)
            esperaAviso(*e, l, quedanMs);
        --e->interesados;
        if (e->tomado) {
            e->tomado = false;
            e->acabada = true; // any other caller that waited for it starts again
            t.porArchivo.erase(nombre);
            return e->fd;
        }
        if (!e->acabada) {
            e->vencida = e->vencida || espera;
            return -2;
        }
    }
}

} // namespace tarvisol::sistema
