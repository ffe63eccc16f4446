#include "shared/UsuariosLogin.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "shared/ClaveUsuario.h"

namespace tarvisol::login {

namespace {
// The code of this program in the suite's user table.
const QString kSistema = QString::fromLatin1(ModGlobal::CodigoPrograma);
} // namespace

QStringList UsuariosDelPrograma()
{
    QStringList nombres;
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral(
            "SELECT NOMBRE FROM TA_USUARIOS WHERE SISTEMA = ? AND ESGRUPO = 0 ORDER BY NOMBRE"),
        { kSistema });
    for (; !rs.Eof(); rs.MoveNext())
        nombres << rs.Texto(0);
    return nombres;
}

UsuarioGuardado LeeUsuario(const QString &nombre)
{
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT ID, NOMBRE, IDCAJA FROM TA_USUARIOS "
                       "WHERE NOMBRE = ? AND SISTEMA = ? ORDER BY ID"),
        { nombre, kSistema });
    UsuarioGuardado u;
    if (rs.Eof())
        return u;
    u.existe = true;
    u.id = rs.Valor(QStringLiteral("ID"));
    u.nombre = rs.Texto(QStringLiteral("NOMBRE")).trimmed();
    u.caja = rs.Texto(QStringLiteral("IDCAJA"));
    return u;
}

bool ClaveDeUsuario(const QString &nombre, const QString &tecleada, bool *bloqueado)
{
    if (bloqueado)
        *bloqueado = false;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (base.motor() == db::Motor::PostgreSQL) {
        // The challenge is committed before it is answered: the server
        // counts it as a try whatever the check's transaction does.
        const db::Recordset reto = base.AbrirRecordset(
            QStringLiteral("SELECT sal, reto, bloqueado FROM public.tarvisol_reto_clave(?, ?)"),
            { nombre, kSistema });
        base.Errors().Clear();
        if (reto.Eof())
            return false;
        if (reto.Valor(2).toBool()) {
            if (bloqueado)
                *bloqueado = true;
            return false;
        }
        const QString sal = reto.Texto(0);
        const QString desafio = reto.Texto(1);
        QString nueva;
        // Bound as a text even when empty.
        QString respuesta = claves::RespuestaReto(tecleada, sal, desafio, &nueva);
        if (respuesta.isNull())
            respuesta = QString(QLatin1String(""));
        const db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT public.tarvisol_comprueba_clave(?, ?, ?, ?, ?)"),
            { nombre, kSistema, desafio, respuesta, nueva });
        claves::BorraTexto(respuesta);
        base.Errors().Clear();
        return !rs.Eof() && rs.Valor(0).toBool();
    }
    const db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT ID, PASSWORD FROM TA_USUARIOS WHERE NOMBRE = ? AND SISTEMA = ? "
                       "ORDER BY ID"),
        { nombre, kSistema });
    if (rs.Eof())
        return false;
    const QString guardada = rs.Texto(1);
    if (!claves::ClaveCorrecta(tecleada, guardada))
        return false;
    // An old scrambled password that was just typed right becomes a hash.
    if (!claves::EsHash(guardada)) {
        const QString hash = claves::HashClave(tecleada);
        if (!hash.isEmpty())
            base.Ejecutar(QStringLiteral("UPDATE TA_USUARIOS SET PASSWORD = ? WHERE ID = ?"),
                { hash, rs.Valor(0) });
    }
    return true;
}

} // namespace tarvisol::login
