#include "platform/database/ClsBaseDatos.h"

#include "platform/database/OperacionesSesion.h"

#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/database/FuncionesPostgres.h"
#include "platform/database/FuncionesSQLite.h"
#include "platform/database/ObservadorSentencias.h"
#include "platform/database/PermisoNegado.h"
#include "platform/database/SesionAparte.h"
#include "platform/sistema/ArchivosPrivados.h"

#include <QAbstractEventDispatcher>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <unordered_map>
#include <utility>

#include <execinfo.h>

#include <sqlite3.h>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvisol::db {

namespace {

QAtomicInt g_contadorConexiones;

// How long the start-up check of an SQLite file may take.
constexpr int LimiteComprobacionMs = 3000;
QString g_carpetaDatos;

// The observers of the sessions that have one (benchmarks only).
QMutex g_mutexObservadores;
QHash<const ClsBaseDatos *, ObservadorSentencias> g_observadores;
QAtomicInt g_hayObservadores;

ObservadorSentencias observadorDe(const ClsBaseDatos *sesion)
{
    if (g_hayObservadores.loadRelaxed() == 0)
        return {};
    QMutexLocker cerrojo(&g_mutexObservadores);
    return g_observadores.value(sesion);
}

// The test switch: set only by tests, read before every statement.
QAtomicInt g_hayFalla;
std::optional<SentenciaQueFalla> g_falla;
RecuentoDeFallas g_recuentoFallas;

// Whether `sql` is the statement the switch makes fail (and counts it).
std::optional<ClaseDeFalla> cuentaParaFalla(const QString &sql)
{
    if (g_hayFalla.loadRelaxed() == 0)
        return std::nullopt;
    QMutexLocker cerrojo(&g_mutexObservadores);
    if (!g_falla)
        return std::nullopt;
    g_recuentoFallas.vistas.append(sql);
    if (!g_falla->patron.pattern().isEmpty() && !g_falla->patron.match(sql).hasMatch())
        return std::nullopt;
    ++g_recuentoFallas.contadas;
    if (g_falla->posicion == 0 || g_recuentoFallas.contadas != g_falla->posicion)
        return std::nullopt;
    g_recuentoFallas.fallo = true;
    g_recuentoFallas.sentencia = sql;
    g_recuentoFallas.pila.resize(48);
    g_recuentoFallas.pila.resize(::backtrace(g_recuentoFallas.pila.data(), 48));
    return g_falla->clase;
}

// What the engine said of the failure the switch made, for the test that
// set it.
void anotaTextoDePrueba(const ErroresConexion &errores)
{
    QMutexLocker cerrojo(&g_mutexObservadores);
    g_recuentoFallas.textoMotor
        = errores.isEmpty() ? QString() : errores.Item(errores.Count() - 1).TextoMotor;
}

// The statement in upper case with its blanks collapsed, when it may be one
// of the transaction words the session handles itself; empty otherwise, so
// that ordinary statements (long SELECTs above all) are not rewritten.
QString palabrasDeTransaccion(const QString &sql)
{
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    if (i == sql.size())
        return QString();
    const QChar c = sql.at(i).toUpper();
    if (c != QLatin1Char('B') && c != QLatin1Char('C') && c != QLatin1Char('R'))
        return QString();
    for (int k = i; k < sql.size(); ++k) {
        const QChar x = sql.at(k);
        if (!x.isLetter() && !x.isSpace() && x != QLatin1Char(';'))
            return QString();
    }
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    QString s = sql.trimmed();
    if (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s.trimmed().toUpper().replace(blancos, QStringLiteral(" "));
}

// What the server can tell later of a transaction about to be committed,
// taken inside it before its COMMIT, should the answer to that COMMIT be lost.
struct TransaccionEnServidor
{
    enum Clase {
        SinEscritura, // it wrote nothing: there is nothing to lose
        Abortada,     // a statement of it failed: its COMMIT undoes it
        ConId,        // it wrote: the server keeps its fate under its id
    };
    Clase clase = SinEscritura;
    qint64 id = 0;      // txid_current's, epoch included
    qint64 proceso = 0; // the server process that runs it
};

// A save whose COMMIT's answer was lost and whose outcome the server could
// not be asked in the same action: asked again when the server answers.
struct GuardadoPendiente
{
    TransaccionEnServidor t;
    DatosConexion datos; // where it was sent
    GuardadoResuelto resuelto; // Incierto until the server tells
    bool contado = false; // its outcome was handed to a caller, who tells it
    // Not asked again before a statement until then: a server that answers
    // and still cannot tell is left to the quiet retry, so that statements
    // do not each wait for it.
    QDeadlineTimer sinPreguntar = QDeadlineTimer(0);
};

// The quiet retry of a session's saves pending: a timer of the program's
// thread, and a reader of its own that asks the server on another thread.
struct ReintentoCallado : QObject
{
    QTimer reloj;
    std::unique_ptr<LectorAparte> lector;
    bool preguntando = false;

    // The next round, after the retry's interval (0: at once).
    void programa(int ms);
};

// What the session keeps of its connection besides its members: the state
// of its lock wait on SQLite (the busy handler's), whether a lost server
// connection is to be opened again (the program opened it and has not
// closed it since), and whether the server connection was lost inside the
// open transaction.
struct EstadoSesion
{
    EsperaSQLite espera;
    bool reabrible = false;
    bool transaccionPerdida = false;
    // The password is to be proved by one log-in of the client library
    // (setClaveAProbar).
    bool claveAProbar = false;
    // The session's mark of life (MarcaDeVida) and, on SQLite, the open
    // file whose lock holds it (-1 none) and where that file is.
    QString marca;
    int fdMarca = -1;
    QString rutaMarca;
    AvisoReconexion avisoReconexion;
    // How long a server connection being opened may wait for the server.
    int esperaConexion = EsperaConexionServidor;
    // How long what the connection sent may go unacknowledged by the network.
    int esperaRed = EsperaRedServidor;
    // The server was not reached within a bound (the network's, or the
    // opening's): for the rest of the same action of the user (until control
    // is back in the event loop it ran from, whatever boxes it shows on its
    // way), or until a box's Retry, it is not waited for again; each
    // statement fails at once with the reason told. `vezSinRed` tells one
    // such spell from a later one.
    bool sinRed = false;
    ErrorConexion motivoSinRed;
    quint64 vezSinRed = 0;
    // What became of the last transaction the session began.
    DesenlaceGuardado desenlace = DesenlaceGuardado::Guardado;
    // The saves whose outcome the server has yet to tell, oldest first, and
    // the last transaction's when its outcome was unknown (kept once told,
    // for AveriguaGuardadoPendiente).
    QList<std::shared_ptr<GuardadoPendiente>> pendientes;
    std::shared_ptr<GuardadoPendiente> ultimoPendiente;
    // The saves pending whose outcome the server told, oldest first, kept
    // until a caller asks after them (AveriguaGuardadoPendiente): one about
    // to store the same changes again learns that they were kept, even when
    // it was told a moment before it asked.
    QList<std::shared_ptr<GuardadoPendiente>> resueltosSinLeer;
    // Deleted on the program's thread, never from its own answers (see
    // terminaReintento).
    ReintentoCallado *reintento = nullptr;
};

// Removes the lock file of a mark of life and lets go of its lock; the
// file goes first, so that nobody takes a lock on it in between.
void sueltaArchivoMarca(int &fd, const QString &ruta)
{
    if (fd < 0)
        return;
    ::unlink(QFile::encodeName(ruta).constData());
    ::close(fd);
    fd = -1;
}

void sueltaArchivoMarca(EstadoSesion &e)
{
    sueltaArchivoMarca(e.fdMarca, e.rutaMarca);
    e.rutaMarca.clear();
}
// Never destroyed: sessions that live until the process ends (the program's
// own) still find them while static objects are being destroyed.
QMutex &mutexEstados()
{
    static QMutex *m = new QMutex;
    return *m;
}

std::unordered_map<const ClsBaseDatos *, EstadoSesion> &estados()
{
    static auto *e = new std::unordered_map<const ClsBaseDatos *, EstadoSesion>;
    return *e;
}

EstadoSesion &estadoDe(const ClsBaseDatos *sesion)
{
    // Nodes of the map stay where they are: the reference outlives the lock.
    QMutexLocker cerrojo(&mutexEstados());
    return estados()[sesion];
}

void olvidaEstado(const ClsBaseDatos *sesion)
{
    ReintentoCallado *reintento = nullptr;
    {
        QMutexLocker cerrojo(&mutexEstados());
        const auto it = estados().find(sesion);
        if (it == estados().end())
            return;
        reintento = it->second.reintento;
        estados().erase(it);
    }
    // Outside the lock: its reader's thread waits for it to open a session.
    delete reintento;
}

// Marks of life: "pg:" and the number of an advisory lock of the connection
// (high enough never to meet the program's own locks); on SQLite "sq:" and
// the name of a lock file in the folder beside the database file or, where
// that folder cannot be made, "su:", the user's number, "." and the name of a
// lock file, followed by the folder of that user's own kept for the same
// file where the lock file is: the folder is written down, not found again
// from the environment, so that a run of the same user under another HOME or
// XDG_STATE_HOME still finds it. (Marks written before the folder went into
// them end at the name; their folder is the one the environment gives.)
const QLatin1String MarcaPostgres("pg:");
const QLatin1String MarcaSQLite("sq:");
const QLatin1String MarcaSQLitePropia("su:");

bool esMarcaDelMotor(const QString &marca, Motor motor)
{
    if (motor == Motor::PostgreSQL)
        return marca.startsWith(MarcaPostgres);
    return marca.startsWith(MarcaSQLite) || marca.startsWith(MarcaSQLitePropia);
}

// The database file as every process reaches it, whatever link or path it
// was opened by: the marks of the sessions on one file are found in one place.
QString archivoCanonico(const ClsBaseDatos &s)
{
    const QString canonico = QFileInfo(s.RutaArchivo()).canonicalFilePath();
    return canonico.isEmpty() ? s.RutaArchivo() : canonico;
}

QString carpetaMarcas(const ClsBaseDatos &s)
{
    return archivoCanonico(s) + QStringLiteral("-sesiones");
}

// The path with every link of its part that is there resolved (the rest
// is made later as folders of its own).
QString rutaResuelta(const QString &ruta)
{
    QString hecha = QDir::cleanPath(ruta);
    QString resto;
    while (!hecha.isEmpty() && hecha != QLatin1String("/")) {
        const QString canonica = QFileInfo(hecha).canonicalFilePath();
        if (!canonica.isEmpty())
            return QDir::cleanPath(canonica + resto);
        const int barra = hecha.lastIndexOf(QLatin1Char('/'));
        if (barra < 0)
            break;
        resto.prepend(hecha.mid(barra));
        hecha = hecha.left(barra);
    }
    return QDir::cleanPath(ruta);
}

QString carpetaMarcasPropia(const ClsBaseDatos &s)
{
    const QString estado = sistema::CarpetaDeEstado();
    if (estado.isEmpty())
        return QString();
    // Written into the mark with no link on its way: a mark whose folder is
    // reached through one is not taken (esCarpetaReal).
    return QDir::cleanPath(rutaResuelta(estado) + QStringLiteral("/sesiones/")
        + QString::fromLatin1(QCryptographicHash::hash(
            QFile::encodeName(archivoCanonico(s)), QCryptographicHash::Sha1)
                                  .toHex()));
}

// Whether `carpeta` is a folder itself, reached through no link on any part
// of its path, and not anything else; with `propia`, a folder of this
// user's. A link at the name of the marks' folder, or on the way to it (a
// folder written in a mark comes from the database), does not lead to that
// folder: what it points to is not looked into.
bool esCarpetaReal(const QString &carpeta, bool propia)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(carpeta).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && (!propia || st.st_uid == ::geteuid())
        && QFileInfo(carpeta).canonicalFilePath() == QDir::cleanPath(carpeta);
}

// Where the lock file of a mark lies.
struct LugarMarca
{
    QString carpeta; // empty: no mark of this user's on the database
    QString archivo;
    bool propia = false; // in a folder of the user's own ("su:")

    QString ruta() const { return QDir(carpeta).filePath(archivo); }
};

// The lock file of a mark of this user's on the database of `s`; nothing
// for a mark of another user's own folder, or no mark at all. A folder
// written in a mark comes from the database: only one shaped as the
// program makes them (absolute, ".../sesiones/" and a digest) is taken.
LugarMarca lugarMarca(const ClsBaseDatos &s, const QString &marca)
{
    static const QRegularExpression junto(QStringLiteral("^sq:([0-9a-f]{32})$"));
    static const QRegularExpression propia(
        QStringLiteral("^su:(\\d+)\\.([0-9a-f]{24})(/.*)?$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression digesto(QStringLiteral("^[0-9a-f]{40}$"));
    if (s.RutaArchivo().isEmpty())
        return {};
    if (const auto m = junto.match(marca); m.hasMatch())
        return { carpetaMarcas(s), m.captured(1) + QStringLiteral(".lock"), false };
    const auto m = propia.match(marca);
    if (!m.hasMatch() || m.captured(1) != QString::number(::geteuid()))
        return {};
    QString carpeta = m.captured(3);
    if (carpeta.isEmpty()) {
        carpeta = carpetaMarcasPropia(s);
    } else {
        const QFileInfo f(carpeta);
        if (QDir::cleanPath(carpeta) != carpeta || !digesto.match(f.fileName()).hasMatch()
            || QFileInfo(f.path()).fileName() != QLatin1String("sesiones"))
            return {};
    }
    if (carpeta.isEmpty())
        return {};
    return { carpeta, m.captured(2) + QStringLiteral(".lock"), true };
}

// Makes the lock file and takes its lock: -1 when either cannot be done. A
// file whose name another process removed (its lock found free) between
// the opening and the lock is made again.
int tomaArchivoMarca(const QString &ruta)
{
    for (int intento = 0; intento < 5; ++intento) {
        const int fd = sistema::TomaCerrojo(ruta, true);
        if (fd != -2)
            return fd;
    }
    return -1;
}

// Whether a process holds the lock file; one whose process is gone is
// removed. A file that cannot be asked after is taken as held.
bool archivoMarcaTomado(const QString &ruta)
{
    int fd = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno != ENOENT;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return true;
    }
    sueltaArchivoMarca(fd, ruta);
    return false;
}

// The lock whose number a PostgreSQL mark holds (0 when it holds none).
qint64 numeroMarca(const QString &marca)
{
    bool ok = false;
    const qint64 n = marca.startsWith(MarcaPostgres) ? marca.mid(3).toLongLong(&ok) : 0;
    return ok && n > 0 ? n : 0;
}

// Takes the hold of the session's mark on its connection.
bool sostieneMarca(ClsBaseDatos &s, EstadoSesion &e)
{
    if (s.motor() == Motor::PostgreSQL) {
        QSqlQuery q(s.baseQt());
        q.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?)"));
        q.addBindValue(numeroMarca(e.marca));
        return q.exec() && q.next() && q.value(0).toBool();
    }
    // The file's lock is the process's: the system lets it go when the
    // process ends, however it ends.
    if (e.fdMarca >= 0)
        return true;
    const LugarMarca lugar = lugarMarca(s, e.marca);
    if (lugar.carpeta.isEmpty() || !sistema::CreaCarpetaPrivada(lugar.carpeta)
        || !esCarpetaReal(lugar.carpeta, lugar.propia))
        return false;
    const QString ruta = lugar.ruta();
    const int fd = tomaArchivoMarca(ruta);
    if (fd < 0)
        return false;
    e.fdMarca = fd;
    e.rutaMarca = ruta;
    return true;
}

// The server of `s` was not reached within a bound: see EstadoSesion::sinRed.
// Only the program's own thread comes back to its event loop after each
// action of the user; in a thread of its own (a read run beside the window)
// the server is asked again at the next statement, as before.
void callaHastaVolver(const ClsBaseDatos &s, const ErrorConexion &motivo)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    static QAtomicInteger<quint64> g_vez;
    const quint64 vez = ++g_vez;
    {
        EstadoSesion &e = estadoDe(&s);
        e.sinRed = true;
        e.motivoSinRed = motivo;
        e.vezSinRed = vez;
    }
    // Ended once the action has ended: a deferred deletion runs when control
    // is back in the event loop the action ran from, never in the loops of
    // the boxes the action opens meanwhile (a posted call would run in the
    // first one's, and the rest of the action would wait again). A box's
    // Retry ends it before (EsperaDeNuevoAlServidor). The session may be
    // gone by then, and its address another's.
    const ClsBaseDatos *sesion = &s;
    auto *finDeAccion = new QObject;
    QObject::connect(finDeAccion, &QObject::destroyed, [sesion, vez] {
        QMutexLocker cerrojo(&mutexEstados());
        const auto it = estados().find(sesion);
        if (it != estados().end() && it->second.vezSinRed == vez)
            it->second.sinRed = false;
    });
    finDeAccion->deleteLater();
}

// Why the server is not waited for in this action, told once in the list
// however many statements of the action fail.
void diceSinRed(ClsBaseDatos &s)
{
    const ErrorConexion motivo = estadoDe(&s).motivoSinRed;
    const ErroresConexion &errores = s.Errors();
    if (errores.Count() == 0
        || errores.Item(errores.Count() - 1).Description != motivo.Description)
        s.Errors().Agregar(motivo);
}

// Before a statement outside a transaction: a server connection that the
// server ended (restarted, shut down) is opened again, silently, keeping the
// session's errors. A session the program closed (Desconectar), or whose
// own opening failed, stays closed: what it was closed for (another login's
// objects where its statements look, say) is looked at again only by a new
// opening. False when the session is not connected and could not be.
bool recuperaConexion(ClsBaseDatos &s)
{
    if (s.motor() != Motor::PostgreSQL || s.EnTransaccion() || !estadoDe(&s).reabrible)
        return s.Conectado();
    {
        const QSqlDatabase db = s.baseQt();
        if (db.isOpen() && !ConexionPostgresPerdida(db, true))
            return true;
    }
    if (estadoDe(&s).sinRed) {
        diceSinRed(s);
        return false;
    }
    const AvisoReconexion aviso = estadoDe(&s).avisoReconexion;
    if (aviso.antes && !aviso.antes())
        return false;
    const ErroresConexion antes = s.Errors();
    const int aislamiento = s.Conexion().IsolationLevel();
    QElapsedTimer reloj;
    reloj.start();
    const bool ok = s.Conectar(false, s.TipoConexion.toInt());
    const ErroresConexion fallo = s.Errors();
    s.Errors() = antes;
    // A server still down is asked again at the next statement; one that
    // let the whole opening's wait go by, at the next action.
    estadoDe(&s).reabrible = true;
    if (!ok) {
        for (int i = 0; i < fallo.Count(); ++i)
            s.Errors().Agregar(fallo.Item(i));
        // The opening waits for the server as long as its own bound, or the
        // network's when that is shorter (the system gives up unanswered
        // connection requests at it too).
        const int cota = qMin(esperaConexion(s), estadoDe(&s).esperaRed);
        if (fallo.Count() > 0 && DuroTodaLaEspera(reloj.elapsed(), cota))
            callaHastaVolver(s, fallo.Item(0));
        return false;
    }
    if (aislamiento != 4096)
        s.Conexion().setIsolationLevel(aislamiento);
    if (aviso.despues)
        aviso.despues();
    return true;
}

void resuelvePendientes(ClsBaseDatos &s, bool todos);

// A transaction is about to begin: until its commit, the session's last
// save is this one, and nothing of it is kept.
void empiezaGuardado(const ClsBaseDatos &s)
{
    EstadoSesion &e = estadoDe(&s);
    e.desenlace = DesenlaceGuardado::NoGuardado;
    e.ultimoPendiente.reset();
}

// The connection before a statement, opened again when the server ended it.
// A save whose outcome the server could not be asked in an earlier action
// is asked about first, the server answering again.
// False when there is none: the session's errors then hold one reason, the
// server's refusal when it was asked, else that the session is not open.
bool conexionLista(ClsBaseDatos &s)
{
    const int antes = s.Errors().Count();
    if (recuperaConexion(s)) {
        if (!estadoDe(&s).pendientes.isEmpty())
            resuelvePendientes(s, false);
        return true;
    }
    // A statement that fails says why, also inside a transaction whose
    // connection is gone while the server is out of reach.
    if (s.Errors().Count() != antes)
        return false;
    if (estadoDe(&s).sinRed)
        diceSinRed(s);
    else
        s.Errors().Agregar({ NativeError::FalloConexion,
                             QStringLiteral("La conexión con la base de datos no está abierta"),
                             QString(), QString() });
    return false;
}

// What the server told of a transaction whose COMMIT's answer was lost.
struct Averiguado
{
    DesenlaceGuardado desenlace = DesenlaceGuardado::Incierto;
    // Unknown for good: the server no longer knows the transaction.
    bool definitivo = false;
};

// Asks the server, on the open connection `db`, what became of the
// transaction `t` whose COMMIT's answer was lost. A transaction still in
// progress there is held by the old connection's process, which the server
// has not yet found gone (a network cut): that process, the session's own
// login's, is ended, so that the transaction is undone unless its COMMIT
// was being done, and the server asked again, for at most `esperaRed`
// seconds. Any thread may ask, each on its own connection.
Averiguado preguntaTransaccion(const QSqlDatabase &db, const TransaccionEnServidor &t,
    int esperaRed)
{
    const QDeadlineTimer limite(qint64(qMax(1, esperaRed)) * 1000);
    bool terminado = false;
    for (int pausa = 10;; pausa = qMin(pausa * 2, 200)) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT txid_status(?)"));
        q.addBindValue(t.id);
        if (!q.exec() || !q.next())
            return {};
        if (q.isNull(0))
            return { DesenlaceGuardado::Incierto, true };
        const QString estado = q.value(0).toString();
        if (estado == QLatin1String("committed"))
            return { DesenlaceGuardado::Guardado };
        if (estado == QLatin1String("aborted"))
            return { DesenlaceGuardado::NoGuardado };
        if (!terminado) {
            // Only the process that runs this very transaction: its number
            // may have been given to another process since.
            QSqlQuery termina(db);
            termina.prepare(QStringLiteral(
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                "WHERE pid = ? AND backend_xid::text = ?"));
            termina.addBindValue(t.proceso);
            termina.addBindValue(QString::number(t.id & Q_INT64_C(0xFFFFFFFF)));
            terminado = termina.exec();
        }
        if (limite.hasExpired())
            return {};
        QThread::msleep(pausa);
    }
}

// What the server says became of the transaction `t` whose COMMIT's answer
// was lost: the connection is opened again (as before any statement, within
// the same bounds; not when the server was found out of reach in this
// action) and the server asked (preguntaTransaccion). A server out of reach
// leaves it unknown for now.
Averiguado averiguaGuardado(ClsBaseDatos &s, const TransaccionEnServidor &t)
{
    {
        const ErroresConexion antes = s.Errors();
        const bool abierta = recuperaConexion(s);
        s.Errors() = antes;
        if (!abierta)
            return {};
    }
    return preguntaTransaccion(s.baseQt(), t, estadoDe(&s).esperaRed);
}

// Process-wide: who tells the user, and how often the quiet retry asks.
AvisoGuardadoResuelto &avisoResuelto()
{
    static auto *aviso = new AvisoGuardadoResuelto;
    return *aviso;
}
QAtomicInt g_reintentoPendiente = ReintentoGuardadoPendiente;

void ReintentoCallado::programa(int ms)
{
    reloj.start(ms >= 0 ? ms : qMax(1, g_reintentoPendiente.loadRelaxed()) * 1000);
}

// Whether `sesion` is still the live session it was (its state is gone
// with it; a session made later at the same address cannot be told apart,
// and is only asked whether it holds a transaction open).
bool sesionViva(const ClsBaseDatos *sesion)
{
    QMutexLocker cerrojo(&mutexEstados());
    return estados().find(sesion) != estados().end();
}

// Tells the user what became of `p`, through the hook, once the action in
// course has ended (a deferred deletion runs when control is back in the
// event loop the action ran from), and never while the session holds a
// transaction open; not at all when a caller took the outcome to tell it.
void avisaResuelto(const ClsBaseDatos *sesion, const std::shared_ptr<GuardadoPendiente> &p)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    auto *finDeAccion = new QObject;
    QObject::connect(finDeAccion, &QObject::destroyed, [sesion, p] {
        if (p->contado)
            return;
        if (sesionViva(sesion) && sesion->EnTransaccion()) {
            QTimer::singleShot(50, QCoreApplication::instance(), [sesion, p] {
                avisaResuelto(sesion, p);
            });
            return;
        }
        p->contado = true;
        if (const AvisoGuardadoResuelto aviso = avisoResuelto())
            aviso(p->resuelto);
    });
    finDeAccion->deleteLater();
}

// The server told what became of `p`: it is no longer pending, the
// session's last outcome is its when it was the last commit, and the user
// is told.
void resuelve(ClsBaseDatos &s, const std::shared_ptr<GuardadoPendiente> &p, const Averiguado &a)
{
    EstadoSesion &e = estadoDe(&s);
    e.pendientes.removeAll(p);
    p->resuelto.desenlace = a.desenlace;
    if (e.ultimoPendiente == p)
        e.desenlace = a.desenlace;
    // Bounded: a caller that never asks leaves a few behind at most.
    constexpr int MaximoSinLeer = 64;
    e.resueltosSinLeer << p;
    while (e.resueltosSinLeer.size() > MaximoSinLeer)
        e.resueltosSinLeer.removeFirst();
    avisaResuelto(&s, p);
}

// On the connection just found ready, outside a transaction: the saves
// pending sent to this same database are asked about (`todos`: also those
// asked a moment ago).
void resuelvePendientes(ClsBaseDatos &s, bool todos)
{
    if (s.motor() != Motor::PostgreSQL || s.EnTransaccion())
        return;
    const QList<std::shared_ptr<GuardadoPendiente>> pendientes = estadoDe(&s).pendientes;
    if (pendientes.isEmpty())
        return;
    const DatosConexion datos = DatosConexion::De(s);
    for (const std::shared_ptr<GuardadoPendiente> &p : pendientes) {
        if (p->datos != datos || (!todos && !p->sinPreguntar.hasExpired()))
            continue;
        const Averiguado a = preguntaTransaccion(s.baseQt(), p->t, estadoDe(&s).esperaRed);
        if (a.desenlace != DesenlaceGuardado::Incierto || a.definitivo)
            resuelve(s, p, a);
        else
            p->sinPreguntar.setRemainingTime(qMax(1, g_reintentoPendiente.loadRelaxed()) * 1000);
    }
}

// The quiet retry of `s` has no save left to ask about: its timer and its
// reader go, later (this may run from the reader's own answer).
void terminaReintento(ClsBaseDatos &s)
{
    EstadoSesion &e = estadoDe(&s);
    if (!e.pendientes.isEmpty() || !e.reintento)
        return;
    e.reintento->reloj.stop();
    e.reintento->deleteLater();
    e.reintento = nullptr;
}

// One round of the quiet retry: the server asked on the reader's own
// connection about every save pending sent to the session's database, the
// answers handed back to the program's thread.
void preguntaCallado(ClsBaseDatos *sesion)
{
    EstadoSesion &e = estadoDe(sesion);
    ReintentoCallado *r = e.reintento;
    if (!r || r->preguntando)
        return;
    const DatosConexion datos = DatosConexion::De(*sesion);
    QList<std::shared_ptr<GuardadoPendiente>> preguntados;
    QList<TransaccionEnServidor> transacciones;
    for (const std::shared_ptr<GuardadoPendiente> &p : std::as_const(e.pendientes)) {
        if (p->datos == datos) {
            preguntados << p;
            transacciones << p->t;
        }
    }
    if (preguntados.isEmpty()) {
        // Sent to another database than the one the session now points at:
        // asked when it points there again.
        r->programa(-1);
        return;
    }
    if (!r->lector)
        r->lector = std::make_unique<LectorAparte>();
    r->preguntando = true;
    auto respuestas = std::make_shared<QList<Averiguado>>();
    const int red = e.esperaRed;
    r->lector->Pide(
        *sesion,
        [transacciones, respuestas, red](ClsBaseDatos &aparte) {
            if (!aparte.Conectado())
                return;
            for (const TransaccionEnServidor &t : transacciones)
                *respuestas << preguntaTransaccion(aparte.baseQt(), t, red);
        },
        [sesion, preguntados, respuestas] {
            EstadoSesion &e = estadoDe(sesion);
            if (e.reintento)
                e.reintento->preguntando = false;
            for (int i = 0; i < respuestas->size(); ++i) {
                const Averiguado &a = respuestas->at(i);
                const std::shared_ptr<GuardadoPendiente> &p = preguntados.at(i);
                if (e.pendientes.contains(p)
                    && (a.desenlace != DesenlaceGuardado::Incierto || a.definitivo))
                    resuelve(*sesion, p, a);
            }
            terminaReintento(*sesion);
            if (e.reintento)
                e.reintento->programa(-1);
        });
}

// Keeps `t`, whose COMMIT's answer was lost and the server could not be
// asked, to be asked when the server answers again; the quiet retry is set
// going on the program's thread.
void anotaPendiente(ClsBaseDatos &s, const TransaccionEnServidor &t)
{
    EstadoSesion &e = estadoDe(&s);
    auto p = std::make_shared<GuardadoPendiente>();
    p->t = t;
    p->datos = DatosConexion::De(s);
    p->resuelto.hora = QTime::currentTime();
    p->resuelto.destino = s.Destino();
    e.pendientes << p;
    e.ultimoPendiente = p;
    QCoreApplication *app = QCoreApplication::instance();
    if (e.reintento || !app || QThread::currentThread() != app->thread())
        return;
    e.reintento = new ReintentoCallado;
    e.reintento->reloj.setSingleShot(true);
    ClsBaseDatos *sesion = &s;
    QObject::connect(&e.reintento->reloj, &QTimer::timeout, e.reintento,
        [sesion] { preguntaCallado(sesion); });
    e.reintento->programa(-1);
}

} // namespace

DesenlaceGuardado DesenlaceUltimoGuardado(const ClsBaseDatos &s)
{
    return estadoDe(&s).desenlace;
}

bool HayGuardadoPendiente(const ClsBaseDatos &s)
{
    return !estadoDe(&s).pendientes.isEmpty();
}

bool NombraGuardadoPendiente(ClsBaseDatos &s, const QString &que)
{
    const EstadoSesion &e = estadoDe(&s);
    const std::shared_ptr<GuardadoPendiente> p = e.ultimoPendiente;
    // Also one a statement settled before its caller named it, whose notice
    // is still to come.
    if (!p
        || (!e.pendientes.contains(p) && (p->contado || !e.resueltosSinLeer.contains(p))))
        return false;
    p->resuelto.que = que;
    return true;
}

namespace {

// The latest save of `lista` named `que`.
std::shared_ptr<GuardadoPendiente> ultimoLlamado(
    const QList<std::shared_ptr<GuardadoPendiente>> &lista, const QString &que)
{
    for (auto it = lista.crbegin(); it != lista.crend(); ++it) {
        if ((*it)->resuelto.que == que)
            return *it;
    }
    return {};
}

} // namespace

GuardadoResuelto AveriguaGuardadoPendiente(ClsBaseDatos &s, const QString &que)
{
    EstadoSesion &e = estadoDe(&s);
    std::shared_ptr<GuardadoPendiente> p;
    if (que.isEmpty()) {
        p = e.ultimoPendiente;
    } else {
        // One still pending is the latest of that name: a save is never
        // sent again while the one before it is unknown.
        p = ultimoLlamado(e.pendientes, que);
        if (!p)
            p = ultimoLlamado(e.resueltosSinLeer, que);
    }
    if (!p) {
        GuardadoResuelto r;
        r.desenlace = que.isEmpty() ? e.desenlace : DesenlaceGuardado::NoGuardado;
        r.que = que;
        return r;
    }
    // Taken by the caller before it is asked: an outcome told by the hook
    // meanwhile would be told twice.
    const bool contado = p->contado;
    p->contado = true;
    if (e.pendientes.contains(p) && !s.EnTransaccion()) {
        const ErroresConexion antes = s.Errors();
        if (recuperaConexion(s))
            resuelvePendientes(s, true);
        s.Errors() = antes;
    }
    if (p->resuelto.desenlace == DesenlaceGuardado::Incierto && !contado)
        p->contado = false;
    // Handed over: the caller acts on it now.
    GuardadoResuelto r = p->resuelto;
    r.pendiente = e.pendientes.contains(p);
    if (!r.pendiente)
        e.resueltosSinLeer.removeAll(p);
    return r;
}

QList<GuardadoResuelto> CierraGuardadosPendientes(ClsBaseDatos &s)
{
    EstadoSesion &e = estadoDe(&s);
    if (!e.pendientes.isEmpty() && !s.EnTransaccion()) {
        const ErroresConexion antes = s.Errors();
        if (recuperaConexion(s))
            resuelvePendientes(s, true);
        s.Errors() = antes;
    }
    // Those the server settled first, then those it could not.
    const QList<std::shared_ptr<GuardadoPendiente>> todos = e.resueltosSinLeer + e.pendientes;
    QList<GuardadoResuelto> r;
    for (const std::shared_ptr<GuardadoPendiente> &p : std::as_const(todos)) {
        // A settled one already told is not told again; one still unknown
        // is, whoever was told so before: it stays unknown for good now.
        const bool pendiente = e.pendientes.contains(p);
        if (p->contado && !pendiente)
            continue;
        p->contado = true;
        r << p->resuelto;
        r.last().pendiente = pendiente;
    }
    e.pendientes.clear();
    e.resueltosSinLeer.clear();
    // Not later: the program's loop may not turn again. Called from the
    // program's code, never from the retry's own answer.
    delete std::exchange(e.reintento, nullptr);
    return r;
}

void setAvisoGuardadoResuelto(AvisoGuardadoResuelto aviso)
{
    avisoResuelto() = std::move(aviso);
}

void setReintentoGuardadoPendiente(int segundos)
{
    g_reintentoPendiente.storeRelaxed(segundos);
}

void setAvisoReconexion(ClsBaseDatos &s, AvisoReconexion aviso)
{
    estadoDe(&s).avisoReconexion = std::move(aviso);
}

AvisoReconexion avisoReconexion(const ClsBaseDatos &s)
{
    return estadoDe(&s).avisoReconexion;
}

void setEsperaConexion(ClsBaseDatos &s, int segundos)
{
    estadoDe(&s).esperaConexion = segundos;
}

int esperaConexion(const ClsBaseDatos &s)
{
    return estadoDe(&s).esperaConexion;
}

void setClaveAProbar(ClsBaseDatos &s, bool aProbar)
{
    estadoDe(&s).claveAProbar = aProbar;
}

bool claveAProbar(const ClsBaseDatos &s)
{
    return estadoDe(&s).claveAProbar;
}

void EsperaDeNuevoAlServidor()
{
    QMutexLocker cerrojo(&mutexEstados());
    for (auto &[sesion, estado] : estados()) {
        estado.sinRed = false;
        // The saves pending are asked about at once, in the background.
        if (estado.reintento && !estado.reintento->preguntando
            && estado.reintento->thread() == QThread::currentThread())
            estado.reintento->programa(0);
    }
}

bool ServidorSinRespuesta(const ClsBaseDatos &s)
{
    return estadoDe(&s).sinRed;
}

void setEsperaRed(ClsBaseDatos &s, int segundos)
{
    estadoDe(&s).esperaRed = segundos;
}

int esperaRed(const ClsBaseDatos &s)
{
    return estadoDe(&s).esperaRed;
}

void setSentenciaQueFalla(const std::optional<SentenciaQueFalla> &falla)
{
    QMutexLocker cerrojo(&g_mutexObservadores);
    g_falla = falla;
    if (falla)
        g_recuentoFallas = RecuentoDeFallas();
    g_hayFalla.storeRelaxed(falla ? 1 : 0);
}

std::optional<ClaseDeFalla> CuentaSentenciaQueFalla(const QString &sql)
{
    return cuentaParaFalla(sql);
}

RecuentoDeFallas RecuentoSentenciaQueFalla()
{
    QMutexLocker cerrojo(&g_mutexObservadores);
    return g_recuentoFallas;
}

void setObservadorSentencias(const ClsBaseDatos &sesion, ObservadorSentencias observador)
{
    QMutexLocker cerrojo(&g_mutexObservadores);
    if (observador)
        g_observadores.insert(&sesion, std::move(observador));
    else
        g_observadores.remove(&sesion);
    g_hayObservadores.storeRelaxed(int(g_observadores.size()));
}

// ---------------------------------------------------------------- ConexionBD

void ConexionBD::setCommandTimeout(int segundos)
{
    m_commandTimeout = segundos;
    if (m_sesion->Conectado())
        m_sesion->aplicaTiempoEspera();
}

void ConexionBD::setLockTimeout(int segundos)
{
    m_lockTimeout = segundos;
    if (m_sesion->Conectado())
        m_sesion->aplicaEsperaBloqueo(m_lockTimeout);
}

void ConexionBD::setIsolationLevel(int nivel)
{
    m_isolationLevel = nivel;
    if (!m_sesion->Conectado() || m_sesion->motor() != Motor::PostgreSQL)
        return;
    // PostgreSQL treats READ UNCOMMITTED as READ COMMITTED.
    const char *nombre = "READ COMMITTED";
    if (nivel >= 1048576)
        nombre = "SERIALIZABLE";
    else if (nivel >= 65536)
        nombre = "REPEATABLE READ";
    QSqlQuery q(m_sesion->baseQt());
    q.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL ")
           + QLatin1String(nombre));
}

// -------------------------------------------------------------- ClsBaseDatos

ClsBaseDatos::ClsBaseDatos(const QString &nombreConexion) : m_conexion(this)
{
    m_nombreConexion = nombreConexion.isEmpty()
        ? QStringLiteral("tarvisol_%1").arg(g_contadorConexiones.fetchAndAddRelaxed(1))
        : nombreConexion;
}

ClsBaseDatos::~ClsBaseDatos()
{
    Desconectar();
    olvidaEstado(this);
    // A session made later at the same address must not inherit the observer.
    if (g_hayObservadores.loadRelaxed() != 0)
        setObservadorSentencias(*this, {});
}

namespace {

// A server's database as the session's messages name it.
QString destinoServidor(const QString &base, const QString &servidor, int puerto)
{
    return QStringLiteral("base \"%1\" del servidor %2:%3")
        .arg(base.trimmed(), servidor.trimmed(), QString::number(puerto ? puerto : 5432));
}

} // namespace

bool ClsBaseDatos::EsServidorEmbebido(const QString &servidor)
{
    const QString s = servidor.trimmed();
    return s.isEmpty() || s.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0;
}

QString ClsBaseDatos::CarpetaDatos()
{
    if (!g_carpetaDatos.isEmpty())
        return g_carpetaDatos;
    // Not the running program's own folder: the monitor and the planner
    // must find the same embedded database.
    QString c = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (c.isEmpty())
        c = QDir::homePath() + QStringLiteral("/.local/share");
    return c + QStringLiteral("/tarvisol");
}

void ClsBaseDatos::setCarpetaDatos(const QString &carpeta)
{
    g_carpetaDatos = carpeta;
}

QSqlDatabase ClsBaseDatos::baseQt() const
{
    return QSqlDatabase::database(m_nombreConexion, false);
}

QString ClsBaseDatos::TipoMotor() const
{
    return m_motor == Motor::SQLite ? QStringLiteral("SQLITE") : QStringLiteral("POSTGRESQL");
}

QString ClsBaseDatos::CadenaConexion() const
{
    if (m_motor == Motor::SQLite)
        return QStringLiteral("Driver=SQLite;Database=%1").arg(m_rutaArchivo);
    return QStringLiteral("Driver=PostgreSQL;Server=%1;Port=%2;Database=%3;UID=%4")
        .arg(Servidor, QString::number(Puerto ? Puerto : 5432), BaseDeDatos, Usuario);
}

namespace {

// The bounds of the server's end of a session that only newer servers know,
// or that a server may refuse on its system (the check of a lost program
// has no support outside Linux): set after the log-in, only those the server
// has; when it refuses one, the others each apart, the refused one left as
// it was (a statement outside a transaction) and the log-in going on.
// - tcp_user_timeout: what the server sent and the workstation's system has
//   not taken within the network's bound ends the session, as on the
//   program's side.
// - client_connection_check_interval: a statement that runs on for a
//   program whose connection is gone (its system closed it, or the
//   keepalives found it lost) is stopped, its locks let go, within as long.
// - idle_in_transaction_session_timeout: a transaction left idle past
//   TransaccionOciosaServidor ends its session, whatever keeps the program
//   from going on with it (a program hung or stopped, whose system still
//   answers the keepalives).
void limitaExtremoServidor(QSqlDatabase &db, int esperaRed)
{
    const int red = qMax(1, esperaRed) * 1000;
    const std::pair<const char *, int> limites[] = {
        { "tcp_user_timeout", red },
        { "client_connection_check_interval", red },
        { "idle_in_transaction_session_timeout", TransaccionOciosaServidor * 1000 },
    };
    // The names and numbers are the program's own.
    const auto fija = [&db](const QStringList &pares) {
        return QSqlQuery(db).exec(
            QStringLiteral("SELECT pg_catalog.set_config(l.nombre, l.valor, false) FROM (VALUES ")
            + pares.join(QStringLiteral(", "))
            + QStringLiteral(") AS l(nombre, valor) WHERE l.nombre IN "
                             "(SELECT name FROM pg_catalog.pg_settings)"));
    };
    QStringList pares;
    for (const auto &[nombre, valor] : limites)
        pares << QStringLiteral("('%1', '%2')").arg(QLatin1String(nombre)).arg(valor);
    if (fija(pares))
        return;
    for (const QString &par : std::as_const(pares))
        fija({ par });
}

} // namespace

namespace {

// The settings the log-in gives the server's end of a session (its search
// path, the server's keepalives for a network bound of `red` seconds). Given
// with every log-in of the session's, the client library's own trials
// included, they take the place of the environment's PGOPTIONS, which the
// session thus never sends: a setting there that the login may not make
// (log_statement, say, left exported after a step of the administrator's)
// would refuse every log-in with the state of a right the login lacks.
QString opcionesDelServidor(int red)
{
    return QStringLiteral("-c search_path=public -c tcp_keepalives_idle=%1 "
                          "-c tcp_keepalives_interval=%2 -c tcp_keepalives_count=3")
        .arg(red)
        .arg(qMax(1, red / 3));
}

} // namespace

bool ClsBaseDatos::Conectar(bool faltanDatos, int tipoConexion, const QString &, bool, bool)
{
    Desconectar();
    m_conexion.Errors.Clear();
    TipoConexion = QString::number(tipoConexion);
    m_motor = EsServidorEmbebido(Servidor) ? Motor::SQLite : Motor::PostgreSQL;

    if (m_motor == Motor::PostgreSQL && faltanDatos) {
        registraErrorPropio(NativeError::FalloConexion,
                            QStringLiteral("Faltan datos para la conexión: servidor o usuario vacío"));
        return false;
    }

    QSqlDatabase db;
    bool carpetaSinEscritura = false;
    if (m_motor == Motor::SQLite) {
        QString archivo = BaseDeDatos.trimmed();
        if (archivo.isEmpty()) {
            archivo = QStringLiteral("tarvisol.db");
            BaseDeDatos = archivo;
        }
        if (QFileInfo(archivo).isRelative())
            archivo = QDir(CarpetaDatos()).filePath(archivo);
        const QFileInfo fi(archivo);
        if (!CreaArchivo && !fi.exists()) {
            m_rutaArchivo = fi.absoluteFilePath();
            registraErrorPropio(NativeError::FalloConexion,
                                QStringLiteral("No existe el archivo de la base de datos ")
                                    + m_rutaArchivo);
            return false;
        }
        // The company's data is its user's alone: a new folder is his only,
        // and a new file too (SQLite gives its -wal and -shm files the
        // database file's mode).
        sistema::CreaCarpetaPrivada(fi.absolutePath());
        if (!fi.exists())
            sistema::CreaArchivoPrivado(fi.absoluteFilePath());
        m_rutaArchivo = fi.absoluteFilePath();
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nombreConexion);
        db.setDatabaseName(m_rutaArchivo);
        QString opciones = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1")
                               .arg(qMax(1, m_conexion.m_lockTimeout) * 1000);
        // SQLite writes its journal beside the file: in a folder the user
        // may not write, a database can only be read, whatever the file's
        // own rights. It is opened so from the start, so that it is told
        // and refused as any other read-only database.
        if (fi.exists() && !QFileInfo(fi.absolutePath()).isWritable()) {
            opciones += QStringLiteral(";QSQLITE_OPEN_READONLY");
            carpetaSinEscritura = true;
        }
        db.setConnectOptions(opciones);
    } else {
        m_rutaArchivo.clear();
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_nombreConexion);
        db.setHostName(Servidor.trimmed());
        if (Puerto > 0)
            db.setPort(Puerto);
        db.setDatabaseName(BaseDeDatos.trimmed());
        db.setUserName(Usuario.trimmed());
        db.setPassword(Clave);
        // The session's search path from its log-in on: pg_catalog, which
        // the server searches first when the path does not name it (named,
        // it would also be where unqualified objects are made), then the
        // schema public, where the program's tables live and which only
        // their owner may write. Never "$user", a schema named after the
        // session's login, which another login allowed to create schemas
        // could make while the session is open. Given with the log-in, it
        // outranks a path set on the role or the database, and is what a
        // RESET or a DISCARD ALL gives back; a reconnection and the copies
        // made from this connection (cloneDatabase) carry it too.
        // A network lost under the connection is found out by the system:
        // what was sent and is not taken within the bound (tcp_user_timeout)
        // ends the connection, and an idle one is probed as often, so that
        // neither a statement nor its answer waits for the system's quarter
        // of an hour. Keepalives alone only probe an idle connection, and
        // give up after several unanswered rounds.
        // The server's end is probed alike (its keepalives, set with the
        // log-in, which every server takes; one whose system lacks one of
        // them only notes it in its log): a session whose workstation was
        // cut off, left idle inside a transaction, lets go of its locks once
        // the probes go unanswered, or at the first probe after the network
        // is back (the workstation's system, which has closed that
        // connection, answers it with a reset), not after the system's two
        // hours. A workstation whose program lives answers them whatever the
        // program is doing. The server's other bounds go after the log-in
        // (limitaExtremoServidor).
        const int red = qMax(1, estadoDe(this).esperaRed);
        db.setConnectOptions(
            QStringLiteral("connect_timeout=%1;tcp_user_timeout=%2;keepalives=1;"
                           "keepalives_idle=%3;keepalives_interval=%4;keepalives_count=3;"
                           "options='%5'")
                .arg(estadoDe(this).esperaConexion)
                .arg(red * 1000)
                .arg(red)
                .arg(qMax(1, red / 3))
                .arg(opcionesDelServidor(red)));
    }

    if (m_motor == Motor::PostgreSQL) {
        MensajesLibpqSinTraducir();
        // A password the server may refuse is tried once through the client
        // library, which tells the state of a refusal that Qt drops: asking
        // again to learn it would count a wrong password twice on the
        // server. Let in, the session opens as always.
        if (estadoDe(this).claveAProbar) {
            const IntentoPostgres intento = IntentaConectarPostgres({ Servidor, Puerto,
                BaseDeDatos.trimmed(), Usuario, Clave, estadoDe(this).esperaConexion,
                opcionesDelServidor(qMax(1, estadoDe(this).esperaRed)) });
            if (intento.hecho && !intento.entro) {
                m_conexion.Errors.Agregar(ErrorAlConectar(intento.estado, intento.mensaje,
                    destinoServidor(BaseDeDatos.trimmed(), Servidor, Puerto)));
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(m_nombreConexion);
                return false;
            }
            estadoDe(this).claveAProbar = !intento.entro;
        }
    }
    QElapsedTimer reloj;
    reloj.start();
    if (!db.open()) {
        const QSqlError e = db.lastError();
        if (m_motor == Motor::PostgreSQL) {
            m_conexion.Errors.Agregar(ErrorAlAbrirPostgres(*this, QString(), e, reloj.elapsed()));
        } else {
            registraError(e.nativeErrorCode(), e.text());
        }
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nombreConexion);
        return false;
    }

    QSqlQuery q(db);
    if (m_motor == Motor::SQLite) {
        // SQLite opens a file lazily: a file that is no database, a damaged
        // one or one in a folder the user may not write is only found out by
        // reading it, and is no session.
        auto abandona = [&](const QString &codigo, const QString &texto) {
            registraError(codigo, texto);
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_nombreConexion);
            return false;
        };
        bool leida = q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!leida && carpetaSinEscritura) {
            // A database in WAL mode is read through its shared-memory file,
            // which cannot be made in that folder while no other workstation
            // has it open: the file is then read as it stands (immutable).
            q = QSqlQuery();
            db.close();
            db.setDatabaseName(QUrl::fromLocalFile(m_rutaArchivo).toString()
                               + QStringLiteral("?immutable=1"));
            db.setConnectOptions(db.connectOptions() + QStringLiteral(";QSQLITE_OPEN_URI"));
            leida = db.open();
            q = QSqlQuery(db);
            leida = leida && q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        }
        if (!leida) {
            const QSqlError e = q.lastError().isValid() ? q.lastError() : db.lastError();
            return abandona(e.nativeErrorCode(),
                            e.databaseText().isEmpty() ? e.text() : e.databaseText());
        }
        // SQLite refuses to redefine a built-in function while a statement
        // is active: the probe must be finished before the case-folding
        // functions replace upper, lower and like. Without them text would
        // compare differently from the server, so the open fails.
        q.finish();
        if (!RegistraFuncionesSQLite(db)) {
            return abandona(QString(),
                            QStringLiteral("No se pudieron registrar las funciones de texto "
                                           "de la base de datos (") + m_rutaArchivo + QLatin1Char(')'));
        }
        m_soloLectura = SQLiteSoloLectura(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        if (!m_soloLectura)
            q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    } else {
        q.exec(QStringLiteral("SET client_encoding = 'UTF8'"));
        q.exec(QStringLiteral("SET DateStyle = 'ISO, DMY'"));
        q.exec(QStringLiteral("SET client_min_messages = WARNING"));
        // Texts are quoted by doubling apostrophes and LIKE escapes with a
        // backslash: both rely on backslashes being plain characters, whatever
        // the server's or the database's own setting.
        q.exec(QStringLiteral("SET standard_conforming_strings = on"));
        limitaExtremoServidor(db, estadoDe(this).esperaRed);
        q.exec(QStringLiteral("SHOW transaction_read_only"));
        m_soloLectura = q.next() && q.value(0).toString() == QLatin1String("on");
        // Case-insensitive text (citext) is a trusted extension: the database
        // owner may create it without administrator rights.
        q.exec(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'"));
        if (!q.next())
            q.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    }
    m_conectado = true;
    estadoDe(this).reabrible = true;
    m_conexion.m_defaultDatabase = BaseDeDatos;
    aplicaTiempoEspera();
    // A mark of life taken before (the server's connection is opened again
    // after it was lost) is held by the new connection.
    EstadoSesion &estado = estadoDe(this);
    if (!estado.marca.isEmpty()) {
        if (esMarcaDelMotor(estado.marca, m_motor))
            sostieneMarca(*this, estado);
        else
            estado.marca.clear();
    }
    return true;
}

ErrorConexion ErrorAlAbrirPostgres(const ClsBaseDatos &s, const QString &base, const QSqlError &e,
                                   qint64 ms)
{
    const QString nombre = base.isEmpty() ? s.BaseDeDatos.trimmed() : base;
    // The client library's words (Qt's own "unable to connect" adds
    // nothing). Qt drops the state of the server's refusal: asked again,
    // unless the server was not reached, which a second try would wait for
    // as long again.
    const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const int espera = estadoDe(&s).esperaConexion;
    QString estado;
    if (!SinLlegarAlServidor(texto) && !DuroTodaLaEspera(ms, espera))
        estado = EstadoAlConectarPostgres({ s.Servidor, s.Puerto, nombre, s.Usuario, s.Clave,
                                            espera,
                                            opcionesDelServidor(qMax(1, estadoDe(&s).esperaRed)) });
    return ErrorAlConectar(estado, texto, destinoServidor(nombre, s.Servidor, s.Puerto));
}

bool ClsBaseDatos::Conectado() const
{
    return m_conectado && baseQt().isOpen();
}

bool ClsBaseDatos::ConectadoORecuperado()
{
    return Conectado() || recuperaConexion(*this);
}

void ClsBaseDatos::setConectado(bool conectado)
{
    if (!conectado)
        Desconectar();
}

QString ClsBaseDatos::Destino() const
{
    if (m_motor == Motor::SQLite) {
        const QString archivo = m_rutaArchivo.isEmpty() ? BaseDeDatos : m_rutaArchivo;
        return QStringLiteral("archivo ") + archivo;
    }
    return destinoServidor(BaseDeDatos, Servidor, Puerto);
}

namespace {

// The quick check on an open SQLite connection; see CompruebaArchivo.
QString compruebaConexion(QSqlDatabase &db, int hallazgos)
{
    // A large file is checked as far as a few seconds allow: a check cut
    // short names no damage.
    QElapsedTimer reloj;
    reloj.start();
    LimitaDuracionSQLite(db, &reloj, LimiteComprobacionMs);
    QStringList r;
    bool cortada = false;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("PRAGMA quick_check(%1)").arg(qMax(1, hallazgos)))) {
            // A file too damaged to be checked says so by the check's
            // failure; a check that could not run for another reason (a
            // folder it may not write) names no damage.
            const QSqlError e = q.lastError();
            const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
            cortada = reloj.elapsed() > LimiteComprobacionMs
                || ClasificaFalla(Motor::SQLite, e.nativeErrorCode(), texto)
                    != FallaComun::BaseDanada;
            r << texto;
        } else {
            while (q.next()) {
                const QString linea = q.value(0).toString().trimmed();
                if (linea.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
                    r << linea;
            }
            if (q.lastError().isValid() && r.isEmpty()) {
                cortada = reloj.elapsed() > LimiteComprobacionMs;
                r << q.lastError().databaseText();
            }
        }
    }
    LimitaDuracionSQLite(db, nullptr, 0);
    return cortada ? QString() : r.join(QLatin1Char('\n'));
}

} // namespace

QString CompruebaArchivo(ClsBaseDatos &s, int hallazgos)
{
    if (s.motor() != Motor::SQLite || !s.Conectado())
        return QString();
    QSqlDatabase db = s.baseQt();
    return compruebaConexion(db, hallazgos);
}

struct ComprobacionAparte::Estado
{
    QMutex cerrojo;
    sqlite3 *manejador = nullptr; // while the check runs, to interrupt it
    bool parar = false;
    bool vigente = true; // false once the owner is gone: the answer is dropped
    QThread *hilo = nullptr;
    QAtomicInt entregado = 0;
};

ComprobacionAparte::ComprobacionAparte(
    const QString &archivo, std::function<void(const QString &)> aviso)
    : m_estado(std::make_shared<Estado>())
{
    // The answer comes back through the event loop of the thread that asked.
    auto *receptor = QAbstractEventDispatcher::instance() ? QCoreApplication::instance() : nullptr;
    std::shared_ptr<Estado> estado = m_estado;
    estado->hilo = QThread::create([estado, archivo, aviso, receptor] {
#ifdef Q_OS_LINUX
        // The check reads the whole file (most of a second of a core at
        // 100,000 orders, its limit of a few seconds at a million): it yields
        // to the start it runs beside (the window, its lists, the display
        // server) wherever they want the same core, yet still goes on. (A
        // thread's own nice value; Qt's priorities do not change it here.)
        setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
        static QAtomicInt serie;
        const QString nombre = QStringLiteral("tarvisol-comprobacion-%1").arg(serie.fetchAndAddRelaxed(1));
        QString dano;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
            db.setDatabaseName(archivo);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open() && RegistraFuncionesSQLite(db)) {
                {
                    QMutexLocker l(&estado->cerrojo);
                    estado->manejador = estado->parar ? nullptr : ManejadorSQLite(db);
                }
                if (estado->manejador)
                    dano = compruebaConexion(db, 20);
                QMutexLocker l(&estado->cerrojo);
                estado->manejador = nullptr;
                if (estado->parar)
                    dano.clear();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nombre);
        if (dano.isEmpty() || !receptor) {
            estado->entregado = 1;
            return;
        }
        QMetaObject::invokeMethod(
            receptor,
            [estado, aviso, dano] {
                estado->entregado = 1;
                bool vigente;
                {
                    QMutexLocker l(&estado->cerrojo);
                    vigente = estado->vigente;
                }
                if (vigente)
                    aviso(dano);
            },
            Qt::QueuedConnection);
    });
    estado->hilo->start(QThread::LowPriority);
}

ComprobacionAparte::~ComprobacionAparte()
{
    {
        QMutexLocker l(&m_estado->cerrojo);
        m_estado->parar = true;
        m_estado->vigente = false;
        if (m_estado->manejador)
            sqlite3_interrupt(m_estado->manejador);
    }
    m_estado->hilo->wait();
    delete m_estado->hilo;
}

bool ComprobacionAparte::Terminada() const
{
    return m_estado->hilo->isFinished();
}

void ComprobacionAparte::Espera()
{
    m_estado->hilo->wait();
    while (!m_estado->entregado.loadAcquire())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

QString ClsBaseDatos::MensajeSoloLectura() const
{
    return TextoDeFalla(FallaComun::SoloLectura, m_motor, Destino());
}

void ClsBaseDatos::Desconectar()
{
    if (QSqlDatabase::contains(m_nombreConexion)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_nombreConexion);
    }
    m_conectado = false;
    m_enTransaccion = false;
    estadoDe(this).transaccionPerdida = false;
    estadoDe(this).reabrible = false;
    // The lock file goes with the connection, as the server's lock does.
    if (m_motor == Motor::SQLite)
        sueltaArchivoMarca(estadoDe(this));
    m_soloLectura = false;
}

void ClsBaseDatos::aplicaTiempoEspera()
{
    // SQLite has no statement time-out of its own; its only wait is the one
    // for another connection's write lock.
    if (m_motor == Motor::PostgreSQL) {
        QSqlQuery q(baseQt());
        const int ms = qMax(0, m_conexion.m_commandTimeout) * 1000;
        q.exec(QStringLiteral("SET statement_timeout = %1").arg(ms));
    }
    aplicaEsperaBloqueo(m_conexion.m_lockTimeout);
}

bool ClsBaseDatos::AbreCopiaAcotada(QSqlDatabase &copia) const
{
    if (!copia.open())
        return false;
    // A copy carries the log-in's options (the network's bounds, the search
    // path) but none of what the session set after it.
    if (m_motor == Motor::PostgreSQL) {
        QSqlQuery q(copia);
        q.exec(QStringLiteral("SET statement_timeout = %1")
                   .arg(qMax(0, m_conexion.m_commandTimeout) * 1000));
        q.exec(QStringLiteral("SET lock_timeout = %1")
                   .arg(qMax(1, m_conexion.m_lockTimeout) * 1000));
        limitaExtremoServidor(copia, estadoDe(this).esperaRed);
    }
    return true;
}

void ClsBaseDatos::aplicaEsperaBloqueo(int segundos)
{
    const int ms = qMax(1, segundos) * 1000;
    if (m_motor == Motor::PostgreSQL) {
        QSqlQuery(baseQt()).exec(QStringLiteral("SET lock_timeout = %1").arg(ms));
        return;
    }
    EsperaSQLite &espera = estadoDe(this).espera;
    espera.ms = ms;
    QSqlDatabase db = baseQt();
    InstalaEsperaSQLite(db, &espera);
}

bool ClsBaseDatos::TomaCerrojo(qint64 clave, int segundos)
{
    if (!conexionLista(*this))
        return false;
    bool ok;
    if (m_motor == Motor::PostgreSQL) {
        // The wait for the lock is the caller's, not the statement's.
        QSqlQuery(baseQt()).exec(QStringLiteral("SET statement_timeout = 0"));
        aplicaEsperaBloqueo(segundos);
        ok = Ejecutar(QStringLiteral("SELECT pg_advisory_lock(?)"), { clave });
        aplicaTiempoEspera();
    } else {
        if (m_enTransaccion) {
            registraErrorPropio(NativeError::Desconocido,
                                QStringLiteral("Hay una transacción abierta en la sesión"));
            return false;
        }
        empiezaGuardado(*this);
        aplicaEsperaBloqueo(segundos);
        QSqlQuery q(baseQt());
        ok = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!ok) {
            const QSqlError e = q.lastError();
            registraError(e.nativeErrorCode(),
                          e.databaseText().isEmpty() ? e.text() : e.databaseText());
        }
        m_enTransaccion = ok;
        aplicaEsperaBloqueo(m_conexion.m_lockTimeout);
    }
    return ok;
}

bool ClsBaseDatos::SueltaCerrojo(qint64 clave)
{
    if (!Conectado())
        return false;
    if (m_motor == Motor::PostgreSQL)
        return Ejecutar(QStringLiteral("SELECT pg_advisory_unlock(?)"), { clave });
    return ConfirmarTransaccion();
}

QString MarcaDeVida(ClsBaseDatos &s)
{
    EstadoSesion &e = estadoDe(&s);
    if (esMarcaDelMotor(e.marca, s.motor()))
        return e.marca;
    e.marca.clear();
    if (!conexionLista(s))
        return QString();
    if (s.motor() == Motor::PostgreSQL) {
        e.marca = MarcaPostgres
            + QString::number(QRandomGenerator::system()->bounded(
                Q_INT64_C(1) << 40, Q_INT64_C(1) << 62));
        if (!sostieneMarca(s, e))
            e.marca.clear();
        return e.marca;
    }
    // Beside the file, where every user's sessions find each other; where
    // that cannot be (a file or a link at the folder's name, a folder nobody
    // may write), in the user's own folders, so that the rows of this
    // session still go when it ends without closing.
    const QString nombre = QUuid::createUuid().toString(QUuid::Id128);
    QStringList marcas { QString(MarcaSQLite) + nombre };
    if (const QString propia = carpetaMarcasPropia(s); QDir::isAbsolutePath(propia)) {
        marcas << QString(MarcaSQLitePropia) + QString::number(::geteuid()) + QLatin1Char('.')
                + nombre.left(24) + propia;
    }
    for (const QString &marca : std::as_const(marcas)) {
        e.marca = marca;
        if (sostieneMarca(s, e))
            return e.marca;
    }
    e.marca.clear();
    return e.marca;
}

bool MarcaViva(ClsBaseDatos &s, const QString &marca)
{
    const EstadoSesion &e = estadoDe(&s);
    if (!e.marca.isEmpty() && marca == e.marca)
        return true;
    if (s.motor() == Motor::PostgreSQL) {
        const qint64 numero = numeroMarca(marca);
        if (numero == 0)
            return false;
        // What cannot be asked is left alive.
        if (!conexionLista(s))
            return true;
        // A lock this session can take is held by no live process: it is let
        // go at once.
        QSqlQuery q(s.baseQt());
        q.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?)"));
        q.addBindValue(numero);
        if (!q.exec() || !q.next() || !q.value(0).toBool())
            return true;
        QSqlQuery suelta(s.baseQt());
        suelta.prepare(QStringLiteral("SELECT pg_advisory_unlock(?)"));
        suelta.addBindValue(numero);
        suelta.exec();
        return false;
    }
    // The name comes from the database: a file name of the form we write, or
    // no mark at all. Another user's own folder cannot be looked into: his
    // marks are left alive (his next session removes those of his dead ones).
    static const QRegularExpression otroUsuario(QStringLiteral("^su:(\\d+)\\.[0-9a-f]{24}"));
    if (const auto m = otroUsuario.match(marca);
        m.hasMatch() && m.captured(1) != QString::number(::geteuid()))
        return true;
    const LugarMarca lugar = lugarMarca(s, marca);
    if (lugar.carpeta.isEmpty())
        return false;
    // A folder that is gone, not this user's or a link at its name: the lock
    // cannot be asked after, and the mark is left alive.
    if (!esCarpetaReal(lugar.carpeta, lugar.propia))
        return true;
    // Held: alive. Taken: its process is gone, and so goes its file.
    return archivoMarcaTomado(lugar.ruta());
}

void BorraMarcasMuertas(ClsBaseDatos &s)
{
    if (s.motor() != Motor::SQLite || s.RutaArchivo().isEmpty())
        return;
    static const QRegularExpression nombre(QStringLiteral("^[0-9a-f]{24}([0-9a-f]{8})?\\.lock$"));
    const EstadoSesion &propia = estadoDe(&s);
    const std::pair<QString, bool> carpetas[] { { carpetaMarcas(s), false },
        { carpetaMarcasPropia(s), true } };
    for (const auto &[carpeta, deUsuario] : carpetas) {
        // A link at the folder's name leads elsewhere: nothing there is a mark.
        if (carpeta.isEmpty() || !esCarpetaReal(carpeta, deUsuario))
            continue;
        const QDir d(carpeta);
        const QStringList archivos = d.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QString &archivo : archivos) {
            const QString ruta = d.filePath(archivo);
            if (nombre.match(archivo).hasMatch() && ruta != propia.rutaMarca)
                archivoMarcaTomado(ruta);
        }
    }
}

QString ClsBaseDatos::ClaveCifrada(const QString &clave, const QString &usuario) const
{
    if (m_motor != Motor::PostgreSQL || !Conectado())
        return QString();
    QSqlDatabase db = baseQt();
    return CifraClavePostgres(db, clave, usuario);
}

void ClsBaseDatos::registraError(const QString &codigo, const QString &mensaje,
                                 const QString &sql)
{
    ErrorConexion e = ErrorDelMotor(m_motor, codigo, mensaje, Destino());
    if (e.NativeError == NativeError::SoloLectura)
        m_soloLectura = true;
    if (e.NativeError == NativeError::PermisoDenegado) {
        if (!sql.isEmpty())
            e.Description = DescribePermisoNegado(sql);
        AnotaPermisoNegado(e.Description, e.TextoMotor);
    }
    m_conexion.Errors.Agregar(e);
}

QString ClsBaseDatos::DescribePermisoNegado(const QString &sql) const
{
    PermisoNegado p;
    if (m_motor == Motor::SQLite || !m_enTransaccion) {
        p = BuscaPermisoNegado(baseQt(), m_motor, sql);
    } else {
        // The refusal aborted the open transaction: the catalogue is asked
        // on a connection of the same login, for the moment it takes.
        const QString nombre = m_nombreConexion + QStringLiteral("_permiso");
        {
            QSqlDatabase otra = QSqlDatabase::cloneDatabase(baseQt(), nombre);
            AbreCopiaAcotada(otra);
            p = BuscaPermisoNegado(otra, m_motor, sql);
            otra.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    }
    return TextoPermisoNegado(p, Destino(), m_motor == Motor::SQLite ? QString() : Usuario);
}

void ClsBaseDatos::registraErrorPropio(long numero, const QString &mensaje)
{
    ErrorConexion e;
    e.NativeError = numero;
    e.Description = mensaje;
    m_conexion.Errors.Agregar(e);
}

QVariant ClsBaseDatos::valorParaMotor(const QVariant &v) const
{
    if (v.isNull())
        return v;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        // A NUL typed or pasted into a field: the server refuses the whole
        // statement for it (a syntax error), SQLite would cut the text
        // there. Dropped, as the literals drop it.
        const QString t = v.toString();
        if (!t.contains(QChar(0)))
            return v;
        return QString(t).remove(QChar(0));
    }
    default:
        return v;
    }
}

bool ClsBaseDatos::fallaSentencia(const QSqlError &e, bool esperaAgotada, const QString &sql)
{
    const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (m_motor == Motor::PostgreSQL && ConexionPostgresPerdida(baseQt())) {
        // Said plainly; the next statement outside a transaction opens the
        // connection again. A transaction it cut is lost whole.
        ErrorConexion error = ErrorDelMotor(m_motor, e.nativeErrorCode(), texto, Destino(), true);
        if (m_enTransaccion) {
            estadoDe(this).transaccionPerdida = true;
            error.Description = TextoGuardadoPerdido(error.Description);
        }
        m_conexion.Errors.Agregar(error);
        // Lost after the network's whole bound: the server is out of reach,
        // and the rest of the action does not wait for it again.
        if (esperaAgotada)
            callaHastaVolver(*this, error);
        return false;
    }
    registraError(e.nativeErrorCode(), texto, sql);
    return false;
}

bool ClsBaseDatos::fallaDePrueba(const QString &sql)
{
    const std::optional<ClaseDeFalla> clase = cuentaParaFalla(sql);
    if (!clase)
        return false;
    // On the server the failure is a real one, with all that follows from it
    // (an open transaction aborted, or lost with its connection).
    const char *real = nullptr;
    if (*clase == ClaseDeFalla::SinTabla)
        real = "SELECT 1 FROM tarvisol_falla_de_prueba";
    else if (m_motor == Motor::PostgreSQL && *clase == ClaseDeFalla::SinPermiso)
        // A table no login but the administrator's may read.
        real = "SELECT 1 FROM pg_catalog.pg_authid";
    else if (m_motor == Motor::PostgreSQL && *clase == ClaseDeFalla::Bloqueo)
        real = "DO $$BEGIN RAISE EXCEPTION USING ERRCODE = '55P03', "
               "MESSAGE = 'canceling statement due to lock timeout'; END$$";
    else if (m_motor == Motor::PostgreSQL)
        real = "SELECT pg_catalog.pg_terminate_backend(pg_catalog.pg_backend_pid())";
    if (real) {
        QSqlQuery q(baseQt());
        if (q.exec(QLatin1String(real)))
            registraErrorPropio(NativeError::Desconocido, QStringLiteral("Falla de prueba"));
        else
            fallaSentencia(q.lastError(), false, sql);
    } else if (*clase == ClaseDeFalla::Bloqueo) {
        registraError(QStringLiteral("5"), QStringLiteral("database is locked"));
    } else if (*clase == ClaseDeFalla::SinPermiso) {
        registraError(QStringLiteral("23"), QStringLiteral("not authorized"), sql);
    } else {
        registraError(QStringLiteral("10"), QStringLiteral("disk I/O error"));
    }
    anotaTextoDePrueba(m_conexion.Errors);
    return true;
}

bool ClsBaseDatos::ejecutarUna(const QString &sql, const QVariantList &valores, int *filas,
                               Recordset *resultado)
{
    if (!conexionLista(*this))
        return false;
    const QString palabras = palabrasDeTransaccion(sql);
    if (palabras == QLatin1String("BEGIN TRANSACTION") || palabras == QLatin1String("BEGIN TRAN")
        || palabras == QLatin1String("BEGIN"))
        return IniciarTransaccion();
    if (palabras == QLatin1String("COMMIT TRANSACTION")
        || palabras == QLatin1String("COMMIT TRAN") || palabras == QLatin1String("COMMIT"))
        return ConfirmarTransaccion();
    if (palabras == QLatin1String("ROLLBACK TRANSACTION")
        || palabras == QLatin1String("ROLLBACK TRAN") || palabras == QLatin1String("ROLLBACK"))
        return DeshacerTransaccion();

    ++m_sentencias;
    if (!m_enTransaccion)
        AnotaEscrituraSuelta(sql);
    if (const ObservadorSentencias observador = observadorDe(this)) {
        QVariantList comoSeEnvian;
        for (const QVariant &v : valores)
            comoSeEnvian << valorParaMotor(v);
        observador(sql, comoSeEnvian);
    }
    if (fallaDePrueba(sql))
        return false;
    QSqlQuery q(baseQt());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    QElapsedTimer reloj;
    reloj.start();
    const int red = estadoDe(this).esperaRed;
    bool ok;
    if (valores.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : valores)
                q.addBindValue(valorParaMotor(v));
            ok = q.exec();
        }
    }
    if (!ok)
        return fallaSentencia(q.lastError(), DuroTodaLaEspera(reloj.elapsed(), red), sql);
    if (filas)
        *filas = q.numRowsAffected();
    if (resultado) {
        QStringList campos;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            campos << rec.fieldName(i);
        QVector<QVariantList> datos;
        while (q.next()) {
            QVariantList fila;
            fila.reserve(campos.size());
            for (int i = 0; i < campos.size(); ++i)
                fila << q.value(i);
            datos << fila;
        }
        // A read that stops on an error (a damaged page, a server that went
        // away, a row the server could not compute) failed: its rows so far
        // are not the answer.
        if (q.lastError().isValid())
            return fallaSentencia(q.lastError(), DuroTodaLaEspera(reloj.elapsed(), red), sql);
        *resultado = Recordset(campos, datos);
    }
    return true;
}

bool ClsBaseDatos::Ejecutar(const QString &sql, const QVariantList &valores, int *filas)
{
    if (filas)
        *filas = 0;
    if (!valores.isEmpty())
        return ejecutarUna(sql, valores, filas, nullptr);
    const QStringList sentencias = DivideSentencias(sql);
    int total = 0;
    for (const QString &s : sentencias) {
        int n = 0;
        if (!ejecutarUna(s, {}, &n, nullptr))
            return false;
        total += qMax(0, n);
    }
    if (filas)
        *filas = total;
    return true;
}

Recordset ClsBaseDatos::AbrirRecordset(const QString &sql, const QVariantList &valores)
{
    Recordset rs;
    if (!ejecutarUna(sql, valores, nullptr, &rs))
        return Recordset();
    return rs;
}

QString ClsBaseDatos::Identificador(const QString &nombre)
{
    QString n = nombre;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool ClsBaseDatos::EsIdentificador(const QString &nombre)
{
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(nombre).hasMatch();
}

QString ClsBaseDatos::ResuelveTabla(const QString &tabla)
{
    // The ERP's "@Admin_" prefix names the administration tables, which live in
    // the same database here.
    QString t = tabla.trimmed();
    if (t.startsWith(QLatin1String("@Admin_"), Qt::CaseInsensitive))
        t = t.mid(7);
    return t;
}

QString ClsBaseDatos::BuscaValor(const QString &tabla, const QVariant &valorClave,
                                 const QString &columnaResultado, const QString &columnaClave,
                                 const QString &condicionExtra)
{
    const QString t = ResuelveTabla(tabla);
    if (!EsIdentificador(t) || !EsIdentificador(columnaResultado)
        || !EsIdentificador(columnaClave)) {
        registraErrorPropio(NativeError::Sintaxis, QStringLiteral("Nombre no válido en BuscaValor"));
        return QString();
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(columnaResultado, t, columnaClave);
    if (!condicionExtra.trimmed().isEmpty())
        sql += QStringLiteral(" AND (") + condicionExtra + QLatin1Char(')');
    sql += QStringLiteral(" LIMIT 1");
    const Recordset rs = AbrirRecordset(sql, { valorClave });
    if (rs.Eof())
        return QString();
    return rs.Texto(0);
}

bool ClsBaseDatos::ExisteRegistro(const QString &tabla, const QVariant &valorClave,
                                  const QString &columnaClave, const QString &condicionExtra)
{
    const QString t = ResuelveTabla(tabla);
    if (!EsIdentificador(t) || !EsIdentificador(columnaClave)) {
        registraErrorPropio(NativeError::Sintaxis,
                            QStringLiteral("Nombre no válido en ExisteRegistro"));
        return false;
    }
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(t, columnaClave);
    if (!condicionExtra.trimmed().isEmpty())
        sql += QStringLiteral(" AND (") + condicionExtra + QLatin1Char(')');
    sql += QStringLiteral(" LIMIT 1");
    return !AbrirRecordset(sql, { valorClave }).Eof();
}

bool ClsBaseDatos::ExisteTabla(const QString &tabla)
{
    const QString t = ResuelveTabla(tabla);
    if (m_motor == Motor::SQLite) {
        return !AbrirRecordset(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN "
                                              "('table','view') AND name = ? COLLATE NOCASE"),
                               { t })
                    .Eof();
    }
    return !AbrirRecordset(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE "
                                          "table_schema = current_schema() AND table_name = ?"),
                           { t.toLower() })
                .Eof();
}

bool ClsBaseDatos::ExisteCampo(const QString &tabla, const QString &columna)
{
    const QString t = ResuelveTabla(tabla);
    if (m_motor == Motor::SQLite) {
        if (!EsIdentificador(t))
            return false;
        const Recordset rs = AbrirRecordset(QStringLiteral("SELECT 1 FROM pragma_table_info(?) "
                                                           "WHERE name = ? COLLATE NOCASE"),
                                            { t, columna });
        return !rs.Eof();
    }
    return !AbrirRecordset(QStringLiteral("SELECT 1 FROM information_schema.columns WHERE "
                                          "table_schema = current_schema() AND table_name = ? "
                                          "AND column_name = ?"),
                           { t.toLower(), columna.toLower() })
                .Eof();
}

bool ClsBaseDatos::AgregaColumna(const QString &tabla, const QString &columna,
                                 const QString &tipoSQL, const QString &valorDefecto)
{
    const QString t = ResuelveTabla(tabla);
    if (!EsIdentificador(t) || !EsIdentificador(columna)) {
        registraErrorPropio(NativeError::Sintaxis, QStringLiteral("Nombre no válido en AgregaColumna"));
        return false;
    }
    if (ExisteCampo(t, columna))
        return true;
    // The column name goes through AdaptarDDL with its type: a date column
    // gets its named checks on SQLite.
    QString sql = QStringLiteral("ALTER TABLE %1 ADD ").arg(t)
        + AdaptarDDL(columna + QLatin1Char(' ') + TipoPortable(tipoSQL));
    if (!valorDefecto.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + valorDefecto;
    // Its own transaction: a lost answer is asked after, as for any save.
    return EjecutarEnTransaccion(*this, sql);
}

QString ClsBaseDatos::ValorSQL(const QVariant &valor, const QString &delimitador) const
{
    if (delimitador == QLatin1String("@")) {
        const QString t = Recordset::ATexto(valor).trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok || t.isEmpty())
            return QStringLiteral("0");
        return Recordset::ATexto(QVariant(d));
    }
    if (delimitador == QLatin1String("#")) {
        const QDateTime f = valor.typeId() == QMetaType::QDateTime ? valor.toDateTime()
                                                                   : Recordset::AFecha(valor);
        return f.isValid() ? LiteralFecha(f) : QStringLiteral("NULL");
    }
    QString t = Recordset::ATexto(valor);
    // A NUL byte would end the text early on both engines.
    t.remove(QChar(0));
    // No delimiter: the value bare, for what the program writes itself (a
    // number, NULL, an expression), never for a text from outside.
    if (delimitador.isEmpty())
        return t;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

bool ClsBaseDatos::IniciarTransaccion()
{
    // On SQLite a transaction that read before it wrote cannot take the
    // write lock once another connection has committed since that read: it
    // is refused at once, without the wait every write has. The program's
    // transactions are its writes, so each takes the lock first and waits
    // its turn; a file that can only be read has no lock to take.
    if (!m_enTransaccion && m_motor == Motor::SQLite && !m_soloLectura)
        return IniciarTransaccionEscritura();
    if (m_enTransaccion)
        return true;
    empiezaGuardado(*this);
    if (!conexionLista(*this))
        return false;
    if (fallaDePrueba(QStringLiteral("BEGIN TRANSACTION")))
        return false;
    QSqlDatabase db = baseQt();
    QElapsedTimer reloj;
    reloj.start();
    if (!db.transaction()) {
        const QSqlError e = db.lastError();
        if (m_motor == Motor::PostgreSQL && ConexionPostgresPerdida(db))
            return fallaSentencia(e, DuroTodaLaEspera(reloj.elapsed(), estadoDe(this).esperaRed));
        registraError(e.nativeErrorCode(), e.text());
        return false;
    }
    m_enTransaccion = true;
    return true;
}

bool ClsBaseDatos::IniciarTransaccionEscritura()
{
    if (m_enTransaccion || m_motor != Motor::SQLite)
        return IniciarTransaccion();
    empiezaGuardado(*this);
    if (!Conectado()) {
        registraErrorPropio(NativeError::FalloConexion,
                            QStringLiteral("La conexión con la base de datos no está abierta"));
        return false;
    }
    if (fallaDePrueba(QStringLiteral("BEGIN TRANSACTION")))
        return false;
    // The driver's own commit and rollback end it: they send plain COMMIT and
    // ROLLBACK whatever began the transaction.
    QSqlQuery q(baseQt());
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        const QSqlError e = q.lastError();
        registraError(e.nativeErrorCode(), e.databaseText().isEmpty() ? e.text()
                                                                      : e.databaseText());
        return false;
    }
    m_enTransaccion = true;
    return true;
}

bool ClsBaseDatos::ConfirmarTransaccion()
{
    if (!m_enTransaccion)
        return true;
    m_enTransaccion = false;
    estadoDe(this).desenlace = DesenlaceGuardado::NoGuardado;
    if (estadoDe(this).transaccionPerdida) {
        estadoDe(this).transaccionPerdida = false;
        registraErrorPropio(NativeError::FalloConexion,
                            QStringLiteral("Se perdió la conexión con el servidor de la base de "
                                           "datos: los cambios no se guardaron."));
        return false;
    }
    QSqlDatabase db = baseQt();
    m_enTransaccion = true;
    bool fallaCommit = fallaDePrueba(QStringLiteral("COMMIT TRANSACTION"));
    TransaccionEnServidor enServidor;
    if (!fallaCommit && m_motor == Motor::PostgreSQL) {
        // One round trip more per transaction; an id is not given to a
        // transaction that wrote nothing.
        QSqlQuery q(db);
        QElapsedTimer reloj;
        reloj.start();
        if (q.exec(QStringLiteral("SELECT txid_current_if_assigned(), pg_backend_pid()"))
            && q.next()) {
            if (!q.isNull(0))
                enServidor = { TransaccionEnServidor::ConId, q.value(0).toLongLong(),
                               q.value(1).toLongLong() };
        } else if (ConexionPostgresPerdida(db)) {
            // Lost before the COMMIT went: nothing of it stays.
            fallaSentencia(q.lastError(),
                           DuroTodaLaEspera(reloj.elapsed(), estadoDe(this).esperaRed));
            fallaCommit = true;
        } else {
            enServidor.clase = TransaccionEnServidor::Abortada;
        }
    }
    m_enTransaccion = false;
    if (fallaCommit) {
        // Nothing of a transaction whose commit failed stays.
        if (!estadoDe(this).transaccionPerdida)
            db.rollback();
        estadoDe(this).transaccionPerdida = false;
        return false;
    }
    QElapsedTimer reloj;
    reloj.start();
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        if (m_motor == Motor::PostgreSQL && ConexionPostgresPerdida(db)) {
            // The COMMIT may have been done: the server is asked.
            const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
            ErrorConexion error = ErrorDelMotor(m_motor, e.nativeErrorCode(), texto, Destino(),
                                                true);
            // Its answer lost after the network's whole bound: what the
            // action does next (its error row, say) does not wait for the
            // server again, nor does the question.
            if (DuroTodaLaEspera(reloj.elapsed(), estadoDe(this).esperaRed))
                callaHastaVolver(*this, error);
            // The lost connection is let go: the question opens it anew.
            db = QSqlDatabase();
            Averiguado averiguado { DesenlaceGuardado::Guardado };
            if (enServidor.clase == TransaccionEnServidor::Abortada)
                averiguado.desenlace = DesenlaceGuardado::NoGuardado;
            else if (enServidor.clase == TransaccionEnServidor::ConId)
                averiguado = averiguaGuardado(*this, enServidor);
            const DesenlaceGuardado desenlace = averiguado.desenlace;
            estadoDe(this).desenlace = desenlace;
            if (desenlace == DesenlaceGuardado::Guardado)
                return true;
            // A server out of reach is asked again once it answers.
            const bool seAveriguara
                = desenlace == DesenlaceGuardado::Incierto && !averiguado.definitivo;
            if (seAveriguara)
                anotaPendiente(*this, enServidor);
            error.Description = desenlace == DesenlaceGuardado::NoGuardado
                ? TextoGuardadoPerdido(error.Description)
                : TextoGuardadoIncierto(Destino(), QString(), seAveriguara);
            m_conexion.Errors.Agregar(error);
            return false;
        }
        registraError(e.nativeErrorCode(), e.text());
        db.rollback();
        return false;
    }
    estadoDe(this).desenlace = DesenlaceGuardado::Guardado;
    return true;
}

bool ClsBaseDatos::DeshacerTransaccion()
{
    if (!m_enTransaccion)
        return true;
    m_enTransaccion = false;
    if (estadoDe(this).transaccionPerdida) {
        // The server undid it when the connection went.
        estadoDe(this).transaccionPerdida = false;
        return true;
    }
    QSqlDatabase db = baseQt();
    if (!db.rollback()) {
        const QSqlError e = db.lastError();
        registraError(e.nativeErrorCode(), e.text());
        return false;
    }
    return true;
}

QString ClsBaseDatos::AdaptarDDL(const QString &ddl) const
{
    const bool lite = m_motor == Motor::SQLite;
    QString r = ddl;
    r.replace(QStringLiteral("{ID}"),
              lite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                   : QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    static const QRegularExpression texto(QStringLiteral("\\{TEXTO\\((\\d+)\\)\\}"));
    r.replace(texto, lite ? QStringLiteral("VARCHAR(\\1) COLLATE CI") : QStringLiteral("CITEXT"));
    r.replace(QStringLiteral("{MEMO}"), lite ? QStringLiteral("TEXT COLLATE CI")
                                             : QStringLiteral("CITEXT"));
    // SQLite keeps dates as text; the named check lets a text that is no
    // date fail as the server's bad-date error does.
    static const QRegularExpression fecha(QStringLiteral("(\\w+)(\\s+)\\{FECHA\\}"));
    if (lite) {
        // A text shaped as a date whose parts are out of range is told apart
        // from a text that is no date at all, as the server does.
        r.replace(fecha, QStringLiteral(
            "\\1\\2DATETIME CONSTRAINT ck_fecharango_\\1 CHECK (\\1 IS NULL OR "
            "NOT (\\1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*') OR "
            "julianday(\\1) IS NOT NULL) CONSTRAINT ck_fecha_\\1 CHECK "
            "(\\1 IS NULL OR julianday(\\1) IS NOT NULL)"));
    } else {
        r.replace(fecha, QStringLiteral("\\1\\2TIMESTAMP(3)"));
    }
    r.replace(QStringLiteral("{FECHA}"), lite ? QStringLiteral("DATETIME") : QStringLiteral("TIMESTAMP(3)"));
    r.replace(QStringLiteral("{MONEDA}"), QStringLiteral("NUMERIC(19,4)"));
    static const QRegularExpression decimal(QStringLiteral("\\{DECIMAL\\((\\d+),\\s*(\\d+)\\)\\}"));
    r.replace(decimal, QStringLiteral("NUMERIC(\\1,\\2)"));
    r.replace(QStringLiteral("{ENTERO}"), QStringLiteral("INTEGER"));
    r.replace(QStringLiteral("{LARGO}"), QStringLiteral("BIGINT"));
    r.replace(QStringLiteral("{BIT}"), QStringLiteral("SMALLINT"));
    r.replace(QStringLiteral("{REAL}"), lite ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION"));
    r.replace(QStringLiteral("{BLOB}"), lite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA"));
    return r;
}

QString ClsBaseDatos::TipoPortable(const QString &tipoSqlServer)
{
    static const QRegularExpression forma(
        QStringLiteral("^\\s*([A-Za-z0-9]+)\\s*"
                       "(?:\\(\\s*(\\w+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const auto m = forma.match(tipoSqlServer);
    if (!m.hasMatch())
        return tipoSqlServer;
    const QString nombre = m.captured(1).toLower();
    const QString largo = m.captured(2).toLower();
    const QString escala = m.captured(3);
    const bool sinLargo = largo.isEmpty();
    bool esNumero = false;
    const int n = largo.toInt(&esNumero);

    if (nombre == QLatin1String("nvarchar") || nombre == QLatin1String("varchar")
        || nombre == QLatin1String("nchar") || nombre == QLatin1String("char")) {
        if (largo == QLatin1String("max"))
            return QStringLiteral("{MEMO}");
        if (sinLargo)
            return QStringLiteral("{TEXTO(1)}");
        if (esNumero && escala.isEmpty() && n > 0)
            return QStringLiteral("{TEXTO(%1)}").arg(n);
        return tipoSqlServer;
    }
    if (nombre == QLatin1String("decimal") || nombre == QLatin1String("numeric")) {
        if (sinLargo)
            return QStringLiteral("{DECIMAL(18,0)}");
        if (!esNumero)
            return tipoSqlServer;
        return QStringLiteral("{DECIMAL(%1,%2)}").arg(n).arg(escala.isEmpty() ? 0 : escala.toInt());
    }
    if (nombre == QLatin1String("varbinary") || nombre == QLatin1String("binary"))
        return QStringLiteral("{BLOB}");
    if (!sinLargo && nombre != QLatin1String("float"))
        return tipoSqlServer;

    struct Par { const char *sqlServer; const char *portable; };
    static const Par tabla[] = {
        { "ntext", "{MEMO}" },       { "text", "{MEMO}" },
        { "datetime", "{FECHA}" },   { "smalldatetime", "{FECHA}" },
        { "datetime2", "{FECHA}" },  { "date", "{FECHA}" },
        { "money", "{MONEDA}" },     { "smallmoney", "{MONEDA}" },
        { "bit", "{BIT}" },
        { "int", "{ENTERO}" },       { "integer", "{ENTERO}" },
        { "smallint", "{ENTERO}" },  { "tinyint", "{ENTERO}" },
        { "bigint", "{LARGO}" },
        { "float", "{REAL}" },       { "real", "{REAL}" },
        { "image", "{BLOB}" },
    };
    for (const Par &p : tabla) {
        if (nombre == QLatin1String(p.sqlServer))
            return QLatin1String(p.portable);
    }
    return tipoSqlServer;
}

QString ClsBaseDatos::FechaAhoraSQL() const
{
    return m_motor == Motor::SQLite ? QStringLiteral("datetime('now','localtime')")
                                    : QStringLiteral("LOCALTIMESTAMP(0)");
}

QString ClsBaseDatos::NumeroGuardadoSQL(const QString &columna) const
{
    if (m_motor != Motor::PostgreSQL)
        return columna;
    return QStringLiteral("CAST(") + columna + QStringLiteral(" AS TEXT)");
}

QString ClsBaseDatos::LiteralFecha(const QDateTime &fecha)
{
    return QLatin1Char('\'') + fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QLatin1Char('\'');
}

QString ClsBaseDatos::Marcas(int n)
{
    return n <= 0 ? QString() : QStringLiteral("?, ").repeated(n - 1) + QLatin1Char('?');
}

QString ClsBaseDatos::PatronComoEscrito(const QString &texto)
{
    return QString(texto).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

QVariant ClsBaseDatos::InsertarDevolviendoId(const QString &insertSql, const QVariantList &valores,
                                             const QString &columnaId)
{
    if (!EsIdentificador(columnaId)) {
        registraErrorPropio(NativeError::Sintaxis, QStringLiteral("Nombre no válido"));
        return {};
    }
    // Both engines return the row's own id: no race with another workstation.
    const Recordset rs = AbrirRecordset(insertSql + QStringLiteral(" RETURNING ") + columnaId, valores);
    if (rs.Eof())
        return {};
    return rs.Valor(0);
}

bool EjecutarSinEspera(ClsBaseDatos &s, const QString &sql, const QVariantList &valores)
{
    if (!s.Conectado())
        return s.Ejecutar(sql, valores);
    if (s.motor() == Motor::PostgreSQL) {
        // PostgreSQL reads a lock_timeout of 0 as no limit: the least wait it
        // takes stands for none.
        QSqlQuery(s.baseQt()).exec(QStringLiteral("SET lock_timeout = 1"));
    } else {
        estadoDe(&s).espera.ms = 0;
    }
    const bool ok = s.Ejecutar(sql, valores);
    // Back to the session's own wait, on both engines.
    s.Conexion().setLockTimeout(s.Conexion().LockTimeout());
    return ok;
}

QStringList DivideSentencias(const QString &sql)
{
    QStringList r;
    QString actual;
    enum { Normal, Comilla, DobleComilla, ComentarioLinea, ComentarioBloque } estado = Normal;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        const QChar sig = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        switch (estado) {
        case Normal:
            if (c == QLatin1Char('\''))
                estado = Comilla;
            else if (c == QLatin1Char('"'))
                estado = DobleComilla;
            else if (c == QLatin1Char('-') && sig == QLatin1Char('-'))
                estado = ComentarioLinea;
            else if (c == QLatin1Char('/') && sig == QLatin1Char('*'))
                estado = ComentarioBloque;
            else if (c == QLatin1Char(';')) {
                // A trigger's body holds statements of its own, up to its END.
                static const QRegularExpression disparador(
                    QStringLiteral("^(?:\\s*--[^\\n]*\\n)*\\s*CREATE\\s+TRIGGER\\b"),
                    QRegularExpression::CaseInsensitiveOption);
                static const QRegularExpression fin(
                    QStringLiteral("\\bEND\\s*$"), QRegularExpression::CaseInsensitiveOption);
                const QString sentencia = actual.trimmed();
                if (disparador.match(sentencia).hasMatch() && !fin.match(sentencia).hasMatch())
                    break;
                if (!sentencia.isEmpty())
                    r << sentencia;
                actual.clear();
                continue;
            }
            break;
        case Comilla:
            if (c == QLatin1Char('\''))
                estado = Normal; // a doubled quote re-enters Comilla on the next char
            break;
        case DobleComilla:
            if (c == QLatin1Char('"'))
                estado = Normal;
            break;
        case ComentarioLinea:
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                estado = Normal;
            break;
        case ComentarioBloque:
            if (c == QLatin1Char('*') && sig == QLatin1Char('/')) {
                actual += c;
                actual += sig;
                ++i;
                estado = Normal;
                continue;
            }
            break;
        }
        actual += c;
    }
    if (!actual.trimmed().isEmpty())
        r << actual.trimmed();
    return r;
}

} // namespace tarvisol::db
