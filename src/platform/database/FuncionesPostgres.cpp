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

} // namespace

QString CifraClavePostgres(QSqlDatabase &db, const QString &clave, const QString &usuario)
{
    if (!db.driver())
        return QString();
    const QVariant v = db.driver()->handle();
    // The driver names the handle by libpq's struct ("pg_conn*") or typedef.
    if (!v.isValid()
        || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return QString();
    PGconn *conexion = *static_cast<PGconn *const *>(v.constData());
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

} // namespace tarvisol::db
