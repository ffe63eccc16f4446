#include "platform/database/FuncionesPostgres.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <dlfcn.h>
#include <libpq-fe.h>

namespace tarvisol::db {

namespace {

// The program does not link libpq: Qt's PostgreSQL driver loads it with the
// first connection to a server, so a start on the embedded database never
// loads it and its Kerberos, LDAP and TLS libraries. Its functions are found
// in the copy the driver loaded.
template<typename F>
F funcionLibpq(const char *nombre)
{
    void *libpq = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    if (!libpq)
        libpq = dlopen("libpq.so.5", RTLD_LAZY);
    return libpq ? reinterpret_cast<F>(dlsym(libpq, nombre)) : nullptr;
}

PGconn *manejadorPg(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // The driver names the handle by libpq's struct ("pg_conn*") or typedef.
    if (!v.isValid()
        || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(v.constData());
}

} // namespace

bool ConexionPostgresPerdida(const QSqlDatabase &db, bool leerPendiente)
{
    PGconn *conexion = manejadorPg(db);
    if (!conexion)
        return false;
    static const auto estado = funcionLibpq<decltype(&PQstatus)>("PQstatus");
    static const auto lee = funcionLibpq<decltype(&PQconsumeInput)>("PQconsumeInput");
    if (!estado || !lee)
        return false;
    if (estado(conexion) == CONNECTION_BAD)
        return true;
    // What the server sent while the program was idle (a shutdown's last
    // message and the end of the stream) is read without waiting. Reading
    // only fills the client's buffer: what a pending result still holds is
    // parsed later as before.
    if (leerPendiente) {
        // Twice: the first read may take the server's last message, the
        // second then finds the end of the stream.
        for (int i = 0; i < 2; ++i) {
            if (lee(conexion) == 0)
                return true;
        }
    }
    return estado(conexion) == CONNECTION_BAD;
}

QString CifraClavePostgres(QSqlDatabase &db, const QString &clave, const QString &usuario)
{
    PGconn *conexion = manejadorPg(db);
    if (!conexion)
        return QString();
    static const auto cifra
        = funcionLibpq<decltype(&PQencryptPasswordConn)>("PQencryptPasswordConn");
    static const auto libera = funcionLibpq<decltype(&PQfreemem)>("PQfreemem");
    if (!cifra || !libera)
        return QString();
    char *cifrada
        = cifra(conexion, clave.toUtf8().constData(), usuario.toUtf8().constData(), nullptr);
    if (!cifrada)
        return QString();
    const QString r = QString::fromLatin1(cifrada);
    libera(cifrada);
    return r;
}

void *PreparaCancelacionPostgres(const QSqlDatabase &db)
{
    PGconn *conexion = manejadorPg(db);
    static const auto toma = funcionLibpq<decltype(&PQgetCancel)>("PQgetCancel");
    return conexion && toma ? toma(conexion) : nullptr;
}

void CancelaPostgres(void *cancelacion)
{
    static const auto cancela = funcionLibpq<decltype(&PQcancel)>("PQcancel");
    if (!cancelacion || !cancela)
        return;
    char error[256];
    cancela(static_cast<PGcancel *>(cancelacion), error, int(sizeof error));
}

void LiberaCancelacionPostgres(void *cancelacion)
{
    static const auto libera = funcionLibpq<decltype(&PQfreeCancel)>("PQfreeCancel");
    if (cancelacion && libera)
        libera(static_cast<PGcancel *>(cancelacion));
}

int SocketPostgres(const QSqlDatabase &db)
{
    PGconn *conexion = manejadorPg(db);
    static const auto socket = funcionLibpq<decltype(&PQsocket)>("PQsocket");
    return conexion && socket ? socket(conexion) : -1;
}

} // namespace tarvisol::db
