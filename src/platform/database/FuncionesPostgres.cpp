#include "platform/database/FuncionesPostgres.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace tarvisol::db {

namespace {

PGconn *manejador(const QSqlDatabase &db)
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
    PGconn *conexion = manejador(db);
    if (!conexion)
        return false;
    if (PQstatus(conexion) == CONNECTION_BAD)
        return true;
    // What the server sent while the program was idle (a shutdown's last
    // message and the end of the stream) is read without waiting.
    // Reading only fills the client's buffer: what a pending result still
    // holds is parsed later as before.
    if (leerPendiente) {
        // Twice: the first read may take the server's last message, the
        // second then finds the end of the stream.
        for (int i = 0; i < 2; ++i) {
            if (PQconsumeInput(conexion) == 0)
                return true;
        }
    }
    return PQstatus(conexion) == CONNECTION_BAD;
}

QString CifraClavePostgres(QSqlDatabase &db, const QString &clave, const QString &usuario)
{
    PGconn *conexion = manejador(db);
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
