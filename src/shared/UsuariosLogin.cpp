#include "shared/UsuariosLogin.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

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
        QStringLiteral("SELECT ID, NOMBRE, PASSWORD, IDCAJA FROM TA_USUARIOS "
                       "WHERE NOMBRE = ? AND SISTEMA = ? ORDER BY ID"),
        { nombre, kSistema });
    UsuarioGuardado u;
    if (rs.Eof())
        return u;
    u.existe = true;
    u.id = rs.Valor(QStringLiteral("ID"));
    u.nombre = rs.Texto(QStringLiteral("NOMBRE")).trimmed();
    u.clave = rs.Texto(QStringLiteral("PASSWORD"));
    u.caja = rs.Texto(QStringLiteral("IDCAJA"));
    return u;
}

void GuardaClave(const QVariant &id, const QString &hash)
{
    ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("UPDATE TA_USUARIOS SET PASSWORD = ? WHERE ID = ?"), { hash, id });
}

} // namespace tarvisol::login
