#include "platform/database/SesionAparte.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/FuncionesPostgres.h"
#include "platform/database/FuncionesSQLite.h"
#include "platform/database/OperacionesSesion.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QThread>
#include <QWaitCondition>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace tarvisol::db {

// ------------------------------------------------------------ DatosConexion

DatosConexion DatosConexion::De(const ClsBaseDatos &s)
{
    DatosConexion d;
    d.tipo = s.TipoConexion;
    d.servidor = s.Servidor;
    d.puerto = s.Puerto;
    d.baseDeDatos = s.RutaArchivo().isEmpty() ? s.BaseDeDatos : s.RutaArchivo();
    d.usuario = s.Usuario;
    d.clave = s.Clave;
    d.tiempoEspera = s.Conexion().CommandTimeout();
    d.esperaConexion = db::esperaConexion(s);
    d.esperaRed = db::esperaRed(s);
    return d;
}

void DatosConexion::Aplica(ClsBaseDatos &s) const
{
    s.TipoConexion = tipo;
    s.Servidor = servidor;
    s.Puerto = puerto;
    s.BaseDeDatos = baseDeDatos;
    s.Usuario = usuario;
    s.Clave = clave;
    s.CreaArchivo = false;
    s.Conexion().setCommandTimeout(tiempoEspera);
    setEsperaConexion(s, esperaConexion);
    setEsperaRed(s, esperaRed);
}

bool DatosConexion::operator==(const DatosConexion &o) const
{
    return tipo == o.tipo && servidor == o.servidor && puerto == o.puerto
        && baseDeDatos == o.baseDeDatos && usuario == o.usuario && clave == o.clave;
}

// -------------------------------------------------------------- LectorAparte

struct LectorAparte::Estado
{
    QMutex cerrojo;
    QWaitCondition hayTrabajo;
    bool fin = false;
    // The read asked last (its number), and whether the thread has yet to take it.
    quint64 pedida = 0;
    bool porTomar = false;
    DatosConexion datos;
    std::function<void(ClsBaseDatos &)> lee;
    std::function<void()> entrega;
    // The read asked last has been delivered or dropped (the asking thread's).
    quint64 cerrada = 0;
    // The read running, and what stops it: a flag that SQLite looks at as
    // it works, a cancellation sent to the server, and, when the reader must
    // end and the server does not answer that, the connection's socket shut.
    // The socket is a copy of the connection's, closed when the read ends, so
    // that its number never names another file when it is shut.
    quint64 enCurso = 0;
    QAtomicInt parar;
    void *postgres = nullptr;
    int socket = -1;
    QThread *hilo = nullptr;
    std::unique_ptr<QObject> receptor;
    // The cancellation of a PostgreSQL read is a connection of its own to the
    // server, sent and waited for: a thread of the reader's sends it, so that
    // the thread that asks never waits for the server. `porCancelar` asks it
    // to; `cancelando` holds the read's cancellation handle while it is sent;
    // `cancelacionSuelta` hands that handle to it, to be freed once sent.
    QWaitCondition cambioCancelacion;
    bool porCancelar = false;
    bool cancelando = false;
    bool cancelacionSuelta = false;

    // Stops the read running when it is not the one asked last (the lock held).
    void detieneSiSobra()
    {
        if (enCurso == 0 || enCurso == pedida)
            return;
        parar.storeRelaxed(1);
        if (postgres && !porCancelar && !cancelando) {
            porCancelar = true;
            cambioCancelacion.wakeAll();
        }
    }

    // The canceller's loop: sends each cancellation asked for while its read
    // runs, until the reader ends. It uses nothing but its handle and this
    // state: a server that never answers may keep it past the reader, and
    // past the process's end.
    void cancela()
    {
        QMutexLocker l(&cerrojo);
        for (;;) {
            while (!porCancelar && !fin)
                cambioCancelacion.wait(&cerrojo);
            if (!porCancelar)
                break;
            porCancelar = false;
            void *handle = postgres;
            if (!handle)
                continue;
            cancelando = true;
            l.unlock();
            CancelaPostgres(handle);
            l.relock();
            cancelando = false;
            if (std::exchange(cancelacionSuelta, false))
                LiberaCancelacionPostgres(handle);
            cambioCancelacion.wakeAll();
        }
    }

    // Takes what stops a read on the connection of `db` (the lock held).
    void tomaConexion(const QSqlDatabase &db)
    {
        postgres = PreparaCancelacionPostgres(db);
        const int propio = SocketPostgres(db);
        socket = propio >= 0 ? ::fcntl(propio, F_DUPFD_CLOEXEC, 0) : -1;
    }

    // Lets go what stops a read on the connection (the lock held): a
    // cancellation not yet sent is not sent; the handle of one being sent
    // goes to the canceller, to be freed once sent. Returns the handle for
    // the reader to free, if any.
    void *sueltaConexion()
    {
        porCancelar = false;
        if (socket >= 0)
            ::close(socket);
        socket = -1;
        void *handle = std::exchange(postgres, nullptr);
        // The handle being sent is this one unless it was handed over before.
        if (cancelando && !cancelacionSuelta) {
            cancelacionSuelta = true;
            return nullptr;
        }
        return handle;
    }

    // The read has ended (the lock held): as sueltaConexion, but a
    // cancellation being sent is waited for, so that it cannot stop the next
    // read, unless the reader is ending (its server may not answer it).
    void *terminaLectura()
    {
        enCurso = 0;
        porCancelar = false;
        while (cancelando && !fin)
            cambioCancelacion.wait(&cerrojo);
        return sueltaConexion();
    }

    // The session's connection, ended by the server, is opened again in the
    // middle of a read: what stopped the read on the old one would stop
    // nothing on the new one (a cancellation with the old key, a socket
    // already closed, so that a reader that goes would wait for the read).
    // Before, the old ones are let go, so that nobody takes the old socket
    // for the read's; a read that is to stop is not given a new connection.
    // After, the new ones are taken; one asked to stop meanwhile has its
    // connection cut at once.
    AvisoReconexion avisoReconexion(ClsBaseDatos &sesion)
    {
        return {
            [this] {
                void *suelta = nullptr;
                {
                    QMutexLocker l(&cerrojo);
                    if (parar.loadRelaxed())
                        return false;
                    suelta = sueltaConexion();
                }
                LiberaCancelacionPostgres(suelta);
                return true;
            },
            [this, &sesion] {
                QMutexLocker l(&cerrojo);
                tomaConexion(sesion.baseQt());
                if (parar.loadRelaxed())
                    cortaLectura();
            },
        };
    }

    // Shuts the socket of the read running (the lock held), so that whatever
    // it waits for from the server fails at once. False when no read runs on
    // a socket.
    bool cortaLectura()
    {
        if (socket < 0)
            return false;
        ::shutdown(socket, SHUT_RDWR);
        return true;
    }
};

namespace {

// SQLite's progress handler: a non-zero answer interrupts the statement.
int lecturaDetenida(void *parar)
{
    return static_cast<QAtomicInt *>(parar)->loadRelaxed();
}

// Readers whose objects went while their threads could not end yet (a
// session being opened on a server that does not answer, which has no
// socket to cut yet): they are waited for as the application object goes,
// so that none outlives the program's list of connections, which holds
// their sessions and is freed after it.
QMutex g_cerrojoDejados;
QList<QThread *> g_lectoresDejados;
bool g_esperaRegistrada = false;

void esperaLectoresDejados()
{
    QList<QThread *> hilos;
    {
        QMutexLocker l(&g_cerrojoDejados);
        hilos.swap(g_lectoresDejados);
        g_esperaRegistrada = false;
    }
    for (QThread *hilo : std::as_const(hilos)) {
        hilo->wait();
        delete hilo;
    }
}

void esperaAlSalir(QThread *hilo)
{
    QMutexLocker l(&g_cerrojoDejados);
    g_lectoresDejados << hilo;
    if (!std::exchange(g_esperaRegistrada, true))
        qAddPostRoutine(esperaLectoresDejados);
}

} // namespace

LectorAparte::LectorAparte()
    : m_estado(std::make_shared<Estado>())
{
    Estado *e = m_estado.get();
    e->receptor = std::make_unique<QObject>();
    // The threads keep the state alive: the canceller may outlive the object
    // (see the destructor).
    e->hilo = QThread::create([e, estado = m_estado] {
        std::unique_ptr<ClsBaseDatos> sesion;
        DatosConexion abierta;
        for (;;) {
            quint64 serie = 0;
            DatosConexion datos;
            std::function<void(ClsBaseDatos &)> lee;
            std::function<void()> entrega;
            {
                QMutexLocker l(&e->cerrojo);
                while (!e->fin && !e->porTomar)
                    e->hayTrabajo.wait(&e->cerrojo);
                if (e->fin)
                    break;
                e->porTomar = false;
                serie = e->pedida;
                datos = e->datos;
                lee = std::move(e->lee);
                entrega = std::move(e->entrega);
            }
            // The session of the last read, while it points at the same
            // database and is still open; a new one otherwise.
            if (!sesion || datos != abierta || !sesion->Conectado()) {
                sesion.reset();
                sesion = std::make_unique<ClsBaseDatos>();
                setAvisoReconexion(*sesion, e->avisoReconexion(*sesion));
                datos.Aplica(*sesion);
                sesion->Conectar(false, datos.tipo.toInt());
                abierta = datos;
            } else if (sesion->Conexion().CommandTimeout() != datos.tiempoEspera) {
                sesion->Conexion().setCommandTimeout(datos.tiempoEspera);
            }
            sqlite3 *sqlite = nullptr;
            {
                QMutexLocker l(&e->cerrojo);
                if (e->fin)
                    break;
                if (serie != e->pedida)
                    continue;
                e->enCurso = serie;
                e->parar.storeRelaxed(0);
                if (sesion->Conectado()) {
                    const QSqlDatabase db = sesion->baseQt();
                    sqlite = ManejadorSQLite(db);
                    e->tomaConexion(db);
                }
            }
            if (sqlite)
                sqlite3_progress_handler(sqlite, 1000, lecturaDetenida, &e->parar);
            sesion->Errors().Clear();
            if (lee)
                lee(*sesion);
            if (sqlite)
                sqlite3_progress_handler(sqlite, 0, nullptr, nullptr);
            void *cancelacion = nullptr;
            {
                QMutexLocker l(&e->cerrojo);
                cancelacion = e->terminaLectura();
                if (e->fin) {
                    l.unlock();
                    LiberaCancelacionPostgres(cancelacion);
                    break;
                }
                if (serie == e->pedida) {
                    QMetaObject::invokeMethod(
                        e->receptor.get(),
                        [e, serie, entrega] {
                            {
                                QMutexLocker l(&e->cerrojo);
                                if (serie != e->pedida || e->cerrada == serie)
                                    return;
                            }
                            e->cerrada = serie;
                            if (entrega)
                                entrega();
                        },
                        Qt::QueuedConnection);
                }
            }
            LiberaCancelacionPostgres(cancelacion);
        }
        // The session was opened on this thread and is closed on it.
        sesion.reset();
    });
    e->hilo->start();
    std::thread([estado = m_estado] { estado->cancela(); }).detach();
}

LectorAparte::~LectorAparte()
{
    Estado *e = m_estado.get();
    {
        QMutexLocker l(&e->cerrojo);
        e->fin = true;
        ++e->pedida;
        e->detieneSiSobra();
        e->hayTrabajo.wakeAll();
        e->cambioCancelacion.wakeAll();
    }
    // Answers posted and not yet handled go with their receiver; nothing is
    // posted once `fin` is set.
    e->receptor.reset();
    // A read stops at once when asked to. One whose server does not answer
    // the stop (stopped, or out of reach) has its connection cut: it fails
    // at once and the thread ends, closing its session, before the object
    // goes, so that whoever asked goes on (a window closes) and the thread
    // never outlives the program's list of connections, which holds its
    // session and frees it at the end. A thread that cannot be cut (opening
    // its session on such a server) is waited for as the application ends.
    QThread *hilo = e->hilo;
    if (!hilo->wait(QDeadlineTimer(500))) {
        bool cortada = false;
        {
            QMutexLocker l(&e->cerrojo);
            cortada = e->cortaLectura();
        }
        if (cortada || !QCoreApplication::instance()) {
            hilo->wait();
        } else if (!hilo->wait(QDeadlineTimer(500))) {
            esperaAlSalir(hilo);
            return;
        }
    }
    delete hilo;
}

void LectorAparte::Pide(const ClsBaseDatos &modelo, std::function<void(ClsBaseDatos &)> lee,
    std::function<void()> entrega)
{
    Estado *e = m_estado.get();
    QMutexLocker l(&e->cerrojo);
    ++e->pedida;
    e->porTomar = true;
    e->datos = DatosConexion::De(modelo);
    e->lee = std::move(lee);
    e->entrega = std::move(entrega);
    e->detieneSiSobra();
    e->hayTrabajo.wakeAll();
}

void LectorAparte::Cancela()
{
    Estado *e = m_estado.get();
    QMutexLocker l(&e->cerrojo);
    if (e->pedida == 0 || e->cerrada == e->pedida)
        return;
    // A number no read has, so that the one running stops.
    ++e->pedida;
    e->cerrada = e->pedida;
    e->porTomar = false;
    e->lee = nullptr;
    e->entrega = nullptr;
    e->detieneSiSobra();
}

bool LectorAparte::Pendiente() const
{
    Estado *e = m_estado.get();
    QMutexLocker l(&e->cerrojo);
    return e->pedida != 0 && e->cerrada != e->pedida;
}

void LectorAparte::Espera()
{
    while (Pendiente())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// ------------------------------------------------------------ EsperaAcotada

QString TextoEsperaAgotada(const QString &destino, int segundos)
{
    const int n = qMax(1, segundos);
    return QStringLiteral("El servidor de la base de datos (%1) no respondió en %2 %3 y se dejó "
                          "de esperar. Compruebe que el servidor esté en marcha y que la red "
                          "funcione, y vuelva a intentarlo.")
        .arg(destino, QString::number(n),
            n == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos"));
}

struct EsperaAcotada::Estado
{
    QMutex cerrojo;
    QWaitCondition cambio;
    bool terminada = false;
    bool agotada = false;
    // A copy of the connection's socket, so that its number never names
    // another file when it is cut; taken again when the session opens its
    // connection anew.
    int socket = -1;
    ClsBaseDatos *sesion = nullptr;
    AvisoReconexion anterior;
    int esperaConexionAnterior = EsperaConexionServidor;
    std::thread vigia;

    // The lock held.
    void toma(const QSqlDatabase &db)
    {
        const int propio = SocketPostgres(db);
        socket = propio >= 0 ? ::fcntl(propio, F_DUPFD_CLOEXEC, 0) : -1;
    }
    void suelta()
    {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
};

EsperaAcotada::EsperaAcotada(ClsBaseDatos &s, int segundos)
{
    if (s.motor() != Motor::PostgreSQL)
        return;
    auto e = std::make_shared<Estado>();
    e->sesion = &s;
    e->anterior = avisoReconexion(s);
    // A connection opened again meanwhile has no socket to cut until it is
    // open: its own wait for the server is the bound, not a longer one.
    e->esperaConexionAnterior = esperaConexion(s);
    setEsperaConexion(s, qMin(e->esperaConexionAnterior, qMax(2, segundos)));
    if (s.Conectado())
        e->toma(s.baseQt());
    // A connection the server ended is opened again before a statement: the
    // new socket is the one to cut. Once the bound has run out, none is
    // opened: the server did not answer, and a new connection would wait
    // for it again.
    setAvisoReconexion(s,
        { [e] {
             if (e->anterior.antes && !e->anterior.antes())
                 return false;
             QMutexLocker l(&e->cerrojo);
             if (e->agotada)
                 return false;
             e->suelta();
             return true;
         },
            [e] {
                {
                    QMutexLocker l(&e->cerrojo);
                    e->toma(e->sesion->baseQt());
                    // The bound ran out while it was being opened.
                    if (e->agotada && e->socket >= 0)
                        ::shutdown(e->socket, SHUT_RDWR);
                }
                if (e->anterior.despues)
                    e->anterior.despues();
            } });
    const QDeadlineTimer limite(qint64(qMax(1, segundos)) * 1000);
    // The thread uses nothing but the state, and is joined before it goes.
    Estado *estado = e.get();
    e->vigia = std::thread([estado, limite] {
        QMutexLocker l(&estado->cerrojo);
        while (!estado->terminada) {
            if (!estado->cambio.wait(&estado->cerrojo, limite)) {
                if (!estado->terminada) {
                    estado->agotada = true;
                    if (estado->socket >= 0)
                        ::shutdown(estado->socket, SHUT_RDWR);
                }
                return;
            }
        }
    });
    m_estado = std::move(e);
}

EsperaAcotada::~EsperaAcotada()
{
    if (!m_estado)
        return;
    Estado *e = m_estado.get();
    {
        QMutexLocker l(&e->cerrojo);
        e->terminada = true;
        e->cambio.wakeAll();
    }
    e->vigia.join();
    setAvisoReconexion(*e->sesion, e->anterior);
    setEsperaConexion(*e->sesion, e->esperaConexionAnterior);
    e->suelta();
}

bool EsperaAcotada::Agotada() const
{
    if (!m_estado)
        return false;
    QMutexLocker l(&m_estado->cerrojo);
    return m_estado->agotada;
}

// ------------------------------------------------------------ AperturaAparte

struct AperturaAparte::Estado
{
    QThread *hilo = nullptr;
    std::function<void()> listo;
    bool terminada = false;
    std::unique_ptr<QObject> receptor;

    void termina()
    {
        if (terminada)
            return;
        hilo->wait();
        terminada = true;
        std::function<void()> f = std::move(listo);
        if (f)
            f();
    }
};

AperturaAparte::AperturaAparte(
    ClsBaseDatos &s, std::function<void(ClsBaseDatos &)> abre, std::function<void()> listo)
    : m_estado(std::make_shared<Estado>())
{
    Estado *e = m_estado.get();
    e->listo = std::move(listo);
    e->receptor = std::make_unique<QObject>();
    QThread *destino = QThread::currentThread();
    QObject *receptor = e->receptor.get();
    e->hilo = QThread::create([&s, abre, destino, receptor, estado = m_estado] {
        if (abre)
            abre(s);
        // Qt hands a connection only to the thread its driver belongs to.
        {
            QSqlDatabase db = s.baseQt();
            if (db.isValid() && db.driver())
                db.driver()->moveToThread(destino);
        }
        QMetaObject::invokeMethod(
            receptor, [estado] { estado->termina(); }, Qt::QueuedConnection);
    });
    e->hilo->start();
}

AperturaAparte::~AperturaAparte()
{
    m_estado->hilo->wait();
    delete m_estado->hilo;
    m_estado->receptor.reset();
}

void AperturaAparte::Espera()
{
    m_estado->termina();
}

bool AperturaAparte::Terminada() const
{
    return m_estado->terminada;
}

} // namespace tarvisol::db
