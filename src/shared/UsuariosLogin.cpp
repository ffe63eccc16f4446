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

bool ClaveDeUsuario(const QString &nombre, const QString &tecleada)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (base.motor() == db::Motor::PostgreSQL) {
        const db::Recordset sal = base.AbrirRecordset(
            QStringLiteral("SELECT public.tarvisol_sal_clave(?, ?)"), { nombre, kSistema });
        if (sal.Eof() || sal.Valor(0).isNull()) {
            base.Errors().Clear();
            return false;
        }
        const QString deLaSal = sal.Texto(0);
        // Bound as a text even when empty (an old blank password).
        QString prueba = claves::PruebaClave(tecleada, deLaSal);
        if (prueba.isNull())
            prueba = QString(QLatin1String(""));
        const QString nueva = deLaSal.isEmpty() ? claves::HashClave(tecleada) : QString();
        const db::Recordset rs = base.AbrirRecordset(
            QStringLiteral("SELECT public.tarvisol_comprueba_clave(?, ?, ?, ?)"),
            { nombre, kSistema, prueba, nueva });
        claves::BorraTexto(prueba);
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
