#include "platform/database/FuncionesPostgres.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace tarvisol::db {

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
    char *cifrada = PQencryptPasswordConn(
        conexion, clave.toUtf8().constData(), usuario.toUtf8().constData(), nullptr);
    if (!cifrada)
        return QString();
    const QString r = QString::fromLatin1(cifrada);
    PQfreemem(cifrada);
    return r;
}

} // namespace tarvisol::db
