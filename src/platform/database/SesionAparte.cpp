#include "platform/database/SesionAparte.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/FuncionesPostgres.h"
#include "platform/database/FuncionesSQLite.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QThread>
#include <QWaitCondition>

#include <sqlite3.h>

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
    // it works, a cancellation sent to the server.
    quint64 enCurso = 0;
    QAtomicInt parar;
    void *postgres = nullptr;
    QThread *hilo = nullptr;
    std::unique_ptr<QObject> receptor;
    // The cancellation of a PostgreSQL read is a connection of its own to the
    // server, sent and waited for: a thread of the reader's sends it, so that
    // the thread that asks never waits for the server. `porCancelar` asks it
    // to; `cancelando` holds the read's cancellation handle while it is sent.
    QThread *cancelador = nullptr;
    QWaitCondition cambioCancelacion;
    bool porCancelar = false;
    bool cancelando = false;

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
    // runs, until the reader ends.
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
            cambioCancelacion.wakeAll();
        }
    }

    // The read has ended (the lock held): a cancellation not yet sent is not
    // sent, one being sent is waited for, so that its handle may be freed.
    void terminaLectura()
    {
        enCurso = 0;
        porCancelar = false;
        while (cancelando)
            cambioCancelacion.wait(&cerrojo);
        postgres = nullptr;
    }
};

namespace {

// SQLite's progress handler: a non-zero answer interrupts the statement.
int lecturaDetenida(void *parar)
{
    return static_cast<QAtomicInt *>(parar)->loadRelaxed();
}

} // namespace

LectorAparte::LectorAparte()
    : m_estado(std::make_shared<Estado>())
{
    Estado *e = m_estado.get();
    e->receptor = std::make_unique<QObject>();
    // The threads keep the state alive: they may outlive the object (see the
    // destructor).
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
                datos.Aplica(*sesion);
                sesion->Conectar(false, datos.tipo.toInt());
                abierta = datos;
            } else if (sesion->Conexion().CommandTimeout() != datos.tiempoEspera) {
                sesion->Conexion().setCommandTimeout(datos.tiempoEspera);
            }
            void *cancelacion = nullptr;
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
                    cancelacion = e->postgres = PreparaCancelacionPostgres(db);
                }
            }
            if (sqlite)
                sqlite3_progress_handler(sqlite, 1000, lecturaDetenida, &e->parar);
            sesion->Errors().Clear();
            if (lee)
                lee(*sesion);
            if (sqlite)
                sqlite3_progress_handler(sqlite, 0, nullptr, nullptr);
            {
                QMutexLocker l(&e->cerrojo);
                e->terminaLectura();
                if (e->fin)
                    break;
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
    e->cancelador = QThread::create([e, estado = m_estado] { e->cancela(); });
    e->cancelador->start();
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
    // A read stops at once when asked to. One whose server cannot answer
    // (stopped, or out of reach) cannot be stopped: its threads are left to
    // end on their own, when it answers or with the process, and whoever asked
    // goes on (a window closes) meanwhile.
    if (e->hilo->wait(QDeadlineTimer(500)) && e->cancelador->wait(QDeadlineTimer(500))) {
        delete e->hilo;
        delete e->cancelador;
        return;
    }
    for (QThread *hilo : { e->hilo, e->cancelador }) {
        if (hilo->isFinished())
            delete hilo;
        else
            QObject::connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    }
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
