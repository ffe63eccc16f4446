#include "session/DerechosGrupo.h"

#include "platform/database/ClsBaseDatos.h"

#include <QStringList>

using namespace tarvisol;

namespace ModGlobal {

QString GrupoUsuarios()
{
    const QString otro = qEnvironmentVariable("TARVISOL_GRUPO_USUARIOS").trimmed();
    return otro.isEmpty() ? QStringLiteral("tarvisol_usuarios") : otro;
}

bool ExisteRol(db::ClsBaseDatos &s, const QString &rol)
{
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), { rol.toLower() });
    s.Conexion().Errors.Clear();
    return !rs.Eof();
}

void ConcedeObjetosAlGrupo(db::ClsBaseDatos &s)
{
    if (s.motor() != db::Motor::PostgreSQL || !s.Conectado())
        return;
    // Names go into DDL, which takes no bound values: only plain identifiers.
    const QString grupo = GrupoUsuarios().toLower();
    if (!db::ClsBaseDatos::EsIdentificador(grupo) || !ExisteRol(s, grupo))
        return;
    // Asked first, so that no start of another user fails a statement: only
    // the tables' owner grants, and once.
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT CASE WHEN has_table_privilege(?, c.oid, 'INSERT') THEN 1 ELSE 0 "
                       "END AS concedido, CASE WHEN d.datdba = c.relowner THEN 1 ELSE 0 END "
                       "AS duena, d.datname FROM pg_class c "
                       "JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "JOIN pg_database d ON d.datname = current_database() "
                       "WHERE n.nspname = 'public' AND c.relname = 'ta_configuracion' "
                       "AND pg_get_userbyid(c.relowner) = current_user"),
        { grupo });
    s.Conexion().Errors.Clear();
    if (rs.Eof() || rs.Valor(0).toInt() != 0)
        return;
    QStringList sentencias {
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1"),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1"),
        QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1"),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                       "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %1"),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                       "GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO %1"),
    };
    // The database itself only its owner grants (else the administrator's
    // script did, when it made the group).
    if (rs.Valor(1).toInt() != 0) {
        QString base = rs.Texto(2);
        base = QLatin1Char('"') + base.replace(QLatin1Char('"'), QStringLiteral("\"\""))
            + QLatin1Char('"');
        sentencias.prepend(QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE ") + base
            + QStringLiteral(" TO %1"));
    }
    for (const QString &sql : std::as_const(sentencias)) {
        s.Ejecutar(sql.arg(grupo));
        s.Conexion().Errors.Clear();
    }
}

} // namespace ModGlobal
