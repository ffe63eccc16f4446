/*
 * Makes writes under one folder fail on purpose, and reads back what a refused write left and
 * said. Before main, a start-up function tries to give the process private mounts and records the
 * outcome in two file-level variables. The DiscoQueFalla constructor then picks a way by that
 * outcome: mounts over the folder when they are private, otherwise a file size limit or a
 * permission change. Each step that succeeds sets a flag, and Termina() undoes just what the flags
 * name, so a half-finished attempt is cleaned up too.
 */
#include "support/DiscoQueFalla.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QtGlobal>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prueba {

namespace {

// The file that takes a full disk's last bytes.
const QString nombreRelleno = QStringLiteral(".relleno-disco-lleno");

// True only once the namespace is taken and its mounts are private; until then a mount made here
// could reach the machine's. Both variables stand above the Q_CONSTRUCTOR_FUNCTION line because a
// file's globals are initialised in order, and that function writes them.
bool g_espacioPropio = false;
QString g_sinEspacio;

// Before the program's first thread: a thread made before keeps the
// machine's mounts.
void tomaEspacioDeMontajes()
{
    if (::geteuid() != 0) {
        g_sinEspacio = QStringLiteral("la prueba no corre como root");
        return;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        g_sinEspacio = QStringLiteral("no se pudo tomar un espacio de montajes propio: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Nothing mounted here reaches the machine's mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        g_sinEspacio = QStringLiteral("no se pudieron hacer privados los montajes: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    g_espacioPropio = true;
}

Q_CONSTRUCTOR_FUNCTION(tomaEspacioDeMontajes)

QString error()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

const char *NombreDeFalla(FallaDeDisco falla)
{
    return falla == FallaDeDisco::DiscoLleno ? "disco lleno" : "carpeta de solo lectura";
}

QList<FallaDeDisco> FallasDeDisco()
{
    return { FallaDeDisco::DiscoLleno, FallaDeDisco::SoloLectura };
}

void motoresYFallas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<FallaDeDisco>("falla");
    // Two engines and two failures give four rows, named like "sqlite, disco lleno".
    for (const QString &m : motores()) {
        for (const FallaDeDisco falla : FallasDeDisco())
            QTest::addRow("%s, %s", qPrintable(m), NombreDeFalla(falla)) << m << falla;
    }
}

QStringList ArchivosEn(const QString &carpeta)
{
    QStringList r = QDir(carpeta).entryList(QDir::Files | QDir::Hidden);
    r.removeAll(nombreRelleno);
    return r;
}

QByteArray BytesDe(const QString &ruta)
{
    // A pipe or a device is not read: it may never end.
    struct stat st {};
    // A directory also stops here. When stat fails, the open below fails as well and gives
    // "<ninguno>", which keeps a missing file distinct from an empty one.
    if (::stat(QFile::encodeName(ruta).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return QByteArray("<no es un archivo>");
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ninguno>");
}

QString LoDicho(const QString &devuelto, const AvisosGuionados &avisos)
{
    // The returned text comes first even when empty: "" and one box saying "X" give an empty line,
    // then "X".
    QStringList dicho { devuelto };
    for (const AvisosGuionados::Mostrado &m : avisos.mostrados)
        dicho << m.texto;
    return dicho.join(QLatin1Char('\n'));
}

DiscoQueFalla::DiscoQueFalla(const QString &carpeta, FallaDeDisco falla)
    : m_carpeta(QFileInfo(carpeta).absoluteFilePath())
    , m_falla(falla)
{
    if (!QFileInfo(m_carpeta).isDir()) {
        m_motivo = QStringLiteral("no existe la carpeta ") + m_carpeta;
        return;
    }
    // On false the object still lives, with Activa() false, and its destructor reverts whatever
    // part was done.
    m_activa = falla == FallaDeDisco::DiscoLleno ? llena() : soloLectura();
}

DiscoQueFalla::~DiscoQueFalla()
{
    Termina();
}

bool DiscoQueFalla::llena()
{
    if (!g_espacioPropio) {
        // Every file grown past a few bytes fails with EFBIG, as one on a
        // full disk fails with ENOSPC; the signal would end the program.
        ::getrlimit(RLIMIT_FSIZE, &m_limiteAntes);
        rlimit limite = m_limiteAntes;
        // Only the soft limit drops, so Termina() can raise it again without privileges. A 20-byte
        // write to a new file stores 16 bytes, and the next one fails. The limit holds for the
        // whole process, not just this folder.
        limite.rlim_cur = 16;
        m_senalAntes = ::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) {
            ::signal(SIGXFSZ, m_senalAntes);
            m_motivo = QStringLiteral("no se pudo limitar el tamaño de los archivos: ") + error();
            return false;
        }
        m_limite = true;
        return true;
    }
    // The files the folder holds, to put them in the small one.
    QList<QPair<QString, QByteArray>> archivos;
    QStringList carpetas;
    qint64 total = 0;
    // Read before mounting, because the mount hides the folder's own contents until it is removed.
    QDirIterator it(m_carpeta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString relativa = QDir(m_carpeta).relativeFilePath(ruta);
        if (it.fileInfo().isDir()) {
            carpetas << relativa;
            continue;
        }
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) {
            m_motivo = QStringLiteral("no se pudo leer ") + ruta;
            return false;
        }
        archivos.append({ relativa, f.readAll() });
        total += archivos.last().second.size();
    }
    // The extra 64 KiB absorbs rounding to whole pages. With 4096-byte pages, ten files of 100
    // bytes need 40960 of 66536 bytes and fit; twenty need 81920 of 67536 and end in the "no
    // cupieron" failure below.
    const QByteArray opciones = "size=" + QByteArray::number(total + 64 * 1024) + ",mode=0755";
    if (::mount("tarvisol-disco-lleno", QFile::encodeName(m_carpeta).constData(), "tmpfs", 0,
            opciones.constData())
        != 0) {
        m_motivo = QStringLiteral("no se pudo montar un disco pequeño en la carpeta: ") + error();
        return false;
    }
    // Set before the copying, so that a failure further on still gets unmounted.
    m_montada = true;
    const QDir dir(m_carpeta);
    for (const QString &c : std::as_const(carpetas))
        dir.mkpath(c);
    for (const auto &[relativa, datos] : std::as_const(archivos)) {
        QFile f(dir.filePath(relativa));
        // QFile buffers what it writes, so a lack of space may show only at the flush.
        if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.flush()) {
            m_motivo = QStringLiteral("no cupieron los archivos de la carpeta en el disco pequeño");
            return false;
        }
    }
    // What is left is taken by a file of the folder's own.
    QFile relleno(dir.filePath(nombreRelleno));
    // Unbuffered, so each write's result comes from the file system and the loops below stop when
    // it is really full.
    if (!relleno.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_motivo = QStringLiteral("no se pudo llenar el disco pequeño");
        return false;
    }
    const QByteArray bloque(4096, 'x');
    while (relleno.write(bloque) == bloque.size()) { }
    // The last page's bytes, one at a time.
    while (relleno.write("x", 1) == 1) { }
    return true;
}

bool DiscoQueFalla::soloLectura()
{
    const QByteArray ruta = QFile::encodeName(m_carpeta);
    if (g_espacioPropio) {
        // Binding the folder onto itself makes it a mount of its own, so read-only affects nothing
        // outside it. The second call is needed because Linux ignores MS_RDONLY on the first bind.
        if (::mount(ruta.constData(), ruta.constData(), nullptr, MS_BIND, nullptr) != 0) {
            m_motivo = QStringLiteral("no se pudo montar la carpeta sobre sí misma: ") + error();
            return false;
        }
        m_montada = true;
        if (::mount(nullptr, ruta.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)
            != 0) {
            m_motivo = QStringLiteral("no se pudo volver a montar la carpeta de solo lectura: ")
                + error();
            return false;
        }
        return true;
    }
    if (::geteuid() == 0) {
        // Root writes whatever the permissions say.
        m_motivo = QStringLiteral("una carpeta de solo lectura pide montarla y ") + g_sinEspacio;
        return false;
    }
    struct stat st
    {
    };
    // The mode is read before chmod replaces it, for Termina() to restore.
    if (::stat(ruta.constData(), &st) != 0 || ::chmod(ruta.constData(), 0555) != 0) {
        m_motivo = QStringLiteral("no se pudo quitar el permiso de escritura: ") + error();
        return false;
    }
    // Drops the file type bits and keeps the permissions: 040755 becomes 0755.
    m_modo = st.st_mode & 07777;
    m_permisos = true;
    return true;
}

// Can be called repeatedly: the flags are cleared at the end, so the destructor does nothing after
// an explicit call. MNT_DETACH lets the unmount succeed even with files still open there.
void DiscoQueFalla::Termina()
{
    if (m_montada)
        ::umount2(QFile::encodeName(m_carpeta).constData(), MNT_DETACH);
    // The limit goes back before the signal handler; in the other order, a write in between could
    // end the program.
    if (m_limite) {
        ::setrlimit(RLIMIT_FSIZE, &m_limiteAntes);
        ::signal(SIGXFSZ, m_senalAntes);
    }
    if (m_permisos)
        ::chmod(QFile::encodeName(m_carpeta).constData(), m_modo);
    m_montada = m_limite = m_permisos = m_activa = false;
}

} // namespace prueba
