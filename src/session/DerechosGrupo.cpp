#include "session/DerechosGrupo.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/database/ObjetosAjenos.h"
#include "platform/database/Retenciones.h"
#include "platform/widgets/Avisos.h"
#include "session/BaseEstadistica.h"
#include "session/ModGlobal.h"

#include <QCryptographicHash>
#include <QStringList>

#include <tuple>

using namespace tarvisol;

namespace ModGlobal {

namespace {

// A statement of the checks that failed goes on as the check says, but
// never unheard of: the error log gets its reason.
void anotaYLimpia(db::ClsBaseDatos &s, const char *rutina)
{
    if (s.Conexion().Errors.Count() > 0)
        AnotaLog(QLatin1String(rutina),
            QStringLiteral("Base \"") + s.BaseDeDatos + QStringLiteral("\": ")
                + s.Conexion().Errors.Item(0).Description);
    s.Conexion().Errors.Clear();
}

// A read that what follows rests on: true when it failed, its reason logged.
bool falloAnotado(db::ClsBaseDatos &s, const char *rutina)
{
    const bool fallo = s.Conexion().Errors.Count() > 0;
    anotaYLimpia(s, rutina);
    return fallo;
}

// The first column of each row of `sql`, a read that what follows rests on:
// false when it failed, its reason logged.
bool leeNombres(db::ClsBaseDatos &s, const QString &sql, QStringList &nombres, const char *rutina)
{
    for (db::Recordset rs = s.AbrirRecordset(sql); !rs.Eof(); rs.MoveNext())
        nombres << rs.Texto(0);
    return !falloAnotado(s, rutina);
}

// The group of every company's users of installations made before each
// company had its own.
const QString kGrupoCompartido = QStringLiteral("tarvisol_usuarios");
// What keeps the company's mail password from the group's sight.
const QString kPolitica = QStringLiteral("usuarios_sin_clave_correo");
// What keeps the company's mail account (its server, port, address, name and
// password) out of the group's writes.
const QString kPoliticaAlta = QStringLiteral("usuarios_agregan_sin_cuenta_correo");
const QString kPoliticaCambio = QStringLiteral("usuarios_cambian_sin_cuenta_correo");
const QString kPoliticaBaja = QStringLiteral("usuarios_borran_sin_cuenta_correo");
const QString kCondicionCuenta = QStringLiteral(
    "(lower(btrim(clave::text)) NOT IN ('email_password', 'email_server', 'email_usuario', "
    "'email_nombre', 'email_otroserver', 'email_puerto'))");
// What keeps the hour of each weekday's copy of each machine
// ("<MACHINE>_HORALUNES" ...) out of the group's writes: no window of the
// program writes them, and one statement that set them to "00:00" would
// stop every copy with no word. Restrictive, so that they narrow what the
// other policies allow.
const QString kPoliticaHorasAlta = QStringLiteral("usuarios_agregan_sin_horas_de_copia");
const QString kPoliticaHorasCambio = QStringLiteral("usuarios_cambian_sin_horas_de_copia");
const QString kPoliticaHorasBaja = QStringLiteral("usuarios_borran_sin_horas_de_copia");
const QString kCondicionHoras = QStringLiteral(
    "(lower(btrim(clave::text)) !~ '_hora(lunes|martes|miercoles|jueves|viernes|sabado|domingo)$')");
// What keeps the backup's state ("ULTIMO_BCK", "ULTIMO_BCK_ESTADO") out of
// the group's writes: the monitor's backup writes them with the owner's
// login, and a value a login wrote there would tell every reader of a copy
// (or of an error) that never was. Restrictive, as those of the hours.
const QString kPoliticaEstadoAlta = QStringLiteral("usuarios_agregan_sin_estado_de_copia");
const QString kPoliticaEstadoCambio = QStringLiteral("usuarios_cambian_sin_estado_de_copia");
const QString kPoliticaEstadoBaja = QStringLiteral("usuarios_borran_sin_estado_de_copia");
const QString kCondicionEstado = QStringLiteral(
    "(lower(btrim(clave::text)) NOT IN ('ultimo_bck', 'ultimo_bck_estado'))");
// The users' table: everyone who may read it reads every row; a login of
// the group changes only its own (the row that bears its name).
const QString kPoliticaLeen = QStringLiteral("usuarios_leen");
const QString kPoliticaSuFila = QStringLiteral("usuario_cambia_su_fila");
// The record of the schema steps made: every login reads it, the owner
// alone writes it.
const QString kRegistroEsquema = QStringLiteral("public.tarvisol_esquema");
// The tables behind the login check and the session's users, the owner's
// alone.
const QString kTablasPropias = QStringLiteral(
    "public.tarvisol_sesiones_usuario, public.tarvisol_retos_clave, public.tarvisol_fallos_clave");

// Who besides the database's owner may create objects in the schema
// public of the session's database: each role granted CREATE there
// ("todos los logins (PUBLIC)" for PUBLIC), the schema's owner, and each
// member of the database's owner's role (who may act as the owner), unless
// it is the database's owner, the role that stands for him
// (pg_database_owner) or a superuser; each as its name and as a REVOKE of
// the right names it (none for a member: only the administrator takes a
// membership). The third column tells whether the session's login acts as
// the database's owner (the one row without a name says it when nobody
// else may); the fourth whether the owner's start takes that right (one
// granted on a schema whose owner's rights the database's owner holds);
// the fifth is the owner's name; the sixth, for a member, the statement by
// which the administrator takes the membership. Run with the search path
// pinned to pg_catalog, as the look for planted objects is.
const QString kCreanEnPublico = QStringLiteral(
    "WITH d AS (SELECT b.datdba AS base FROM pg_database b "
    "WHERE b.datname = current_database()), "
    "n AS (SELECT s.nspowner AS dueno, COALESCE(s.nspacl, acldefault(CAST('n' AS \"char\"), "
    "s.nspowner)) AS acl FROM pg_namespace s WHERE s.nspname = CAST('public' AS name)), "
    "q AS (SELECT a.grantee AS rol, CAST('c' AS text) AS como FROM n, aclexplode(n.acl) a "
    "WHERE a.privilege_type = CAST('CREATE' AS text) "
    "UNION SELECT n.dueno, CAST('d' AS text) FROM n "
    "UNION SELECT m.oid, CAST('m' AS text) FROM pg_roles m, d WHERE m.oid <> d.base "
    "AND pg_has_role(m.oid, d.base, CAST('MEMBER' AS text))), "
    "o AS (SELECT q.rol, q.como FROM q, d WHERE q.rol <> d.base "
    "AND NOT EXISTS (SELECT 1 FROM pg_roles r "
    "WHERE r.oid = q.rol AND (r.rolsuper OR r.rolname = CAST('pg_database_owner' AS name)))) "
    "SELECT CASE WHEN o.rol = CAST(0 AS oid) THEN CAST('todos los logins (PUBLIC)' AS text) "
    "WHEN o.como = CAST('m' AS text) THEN CAST(pg_get_userbyid(o.rol) AS text) "
    "|| CAST(' (miembro del rol ' AS text) || CAST(pg_get_userbyid(d.base) AS text) "
    "|| CAST(')' AS text) "
    "ELSE CAST(pg_get_userbyid(o.rol) AS text) END, "
    "CASE WHEN o.como = CAST('m' AS text) THEN CAST('' AS text) "
    "WHEN o.rol = CAST(0 AS oid) THEN CAST('PUBLIC' AS text) "
    "ELSE quote_ident(CAST(pg_get_userbyid(o.rol) AS text)) END, "
    "CASE WHEN pg_has_role(current_user, d.base, CAST('USAGE' AS text)) THEN 1 ELSE 0 END, "
    "CASE WHEN o.como = CAST('c' AS text) "
    "AND pg_has_role(d.base, (SELECT n.dueno FROM n), CAST('USAGE' AS text)) THEN 1 ELSE 0 END, "
    "CAST(pg_get_userbyid(d.base) AS text), "
    "CASE WHEN o.como = CAST('m' AS text) THEN format(CAST('REVOKE %I FROM %I;' AS text), "
    "pg_get_userbyid(d.base), pg_get_userbyid(o.rol)) ELSE CAST('' AS text) END "
    "FROM d LEFT JOIN o ON true ORDER BY 1");

// Every function, operator and type the session's statements name
// unqualified then comes from pg_catalog (the session's own temporary
// schema is looked in for tables and types only, after it): nothing another
// login made in a schema runs in it.
const QString kRutaDelCatalogo = QStringLiteral("SET search_path = pg_catalog, pg_temp");
const QString kRutaPropia = QStringLiteral("RESET search_path");

// Whether sequence `q` gives a column's default (a serial column's
// nextval): the one kind of sequence a user's insert draws from with his
// own rights. An identity column draws without them, and no statement of
// the program calls nextval itself.
const QString kSecuenciaDeUnDefecto = QStringLiteral(
    "EXISTS (SELECT 1 FROM pg_depend p WHERE p.classid = CAST('pg_attrdef' AS regclass) "
    "AND p.refclassid = CAST('pg_class' AS regclass) AND p.refobjid = q.oid)");

} // namespace

QString NombreDelServidor(const QString &nombre)
{
    // The server keeps the first 63 bytes of a longer name, never half a
    // character; the script cuts it the same way.
    QString n = nombre;
    while (n.toUtf8().size() > 63)
        n.chop(n.size() >= 2 && n.at(n.size() - 1).isLowSurrogate() ? 2 : 1);
    return n;
}

QString NombreSinChoques(const QString &prefijo, const QString &nombre)
{
    const QString entero = prefijo + nombre;
    if (entero.toUtf8().size() <= 63)
        return entero;
    // 52 bytes of the name, "_" and 10 hexadecimal digits of the SHA-256 of
    // the whole name (UTF-8): two long names that share their beginning
    // still differ. The script names them the same way.
    QString n = entero;
    while (n.toUtf8().size() > 52)
        n.chop(n.size() >= 2 && n.at(n.size() - 1).isLowSurrogate() ? 2 : 1);
    return n + QLatin1Char('_')
        + QString::fromLatin1(
            QCryptographicHash::hash(nombre.toUtf8(), QCryptographicHash::Sha256).toHex().left(10));
}

QString GrupoDeLaBase(const QString &base)
{
    return NombreSinChoques(QStringLiteral("tarvisol_usuarios_"), base);
}

QString GrupoUsuarios(db::ClsBaseDatos &s)
{
    const QString otro = qEnvironmentVariable("TARVISOL_GRUPO_USUARIOS").trimmed();
    if (!otro.isEmpty())
        return ExisteRol(s, otro.toLower()) ? otro.toLower() : QString();
    const QString propio = GrupoDeLaBase(s.BaseDeDatos);
    if (ExisteRol(s, propio))
        return propio;
    return ExisteRol(s, kGrupoCompartido) ? kGrupoCompartido : QString();
}

QString PoneNombres(const QString &sql, const QStringList &nombres)
{
    QString r;
    r.reserve(sql.size());
    for (int i = 0; i < sql.size(); ++i) {
        const int n = i + 1 < sql.size() && sql.at(i) == QLatin1Char('%')
            ? sql.at(i + 1).digitValue()
            : -1;
        if (n >= 1 && n <= nombres.size()) {
            r += nombres.at(n - 1);
            ++i;
        } else {
            r += sql.at(i);
        }
    }
    return r;
}

QString CitaIdentificador(const QString &nombre)
{
    return tarvisol::db::ClsBaseDatos::Identificador(nombre);
}

QString ClaveCorreoDeUsuario(db::ClsBaseDatos &s, const QString &nombre, bool *leida)
{
    const db::Recordset rs = s.motor() == db::Motor::PostgreSQL
        ? s.AbrirRecordset(QStringLiteral("SELECT public.tarvisol_clave_correo(?)"), { nombre })
        : s.AbrirRecordset(
              QStringLiteral("SELECT email_Password FROM ta_usuarios WHERE nombre = ?"), { nombre });
    if (leida)
        *leida = rs.Abierto();
    // The caller that asks keeps the reason of a failed read.
    if (!leida || *leida)
        s.Conexion().Errors.Clear();
    return rs.Eof() ? QString() : rs.Texto(0);
}

bool ExisteRol(db::ClsBaseDatos &s, const QString &rol)
{
    if (s.motor() != db::Motor::PostgreSQL || !s.Conectado())
        return false;
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), { rol });
    anotaYLimpia(s, "ExisteRol");
    return !rs.Eof();
}

QStringList CierraEsquemaPublico(
    db::ClsBaseDatos &s, QString *loQuitaLaDuena, QStringList *revocaciones)
{
    QStringList quedan;
    QStringList quitaRol;
    if (loQuitaLaDuena)
        loQuitaLaDuena->clear();
    if (revocaciones)
        revocaciones->clear();
    if (s.motor() != db::Motor::PostgreSQL || !s.Conectado())
        return quedan;
    // It runs before the session has looked at what the schema holds: its
    // statements resolve their functions in pg_catalog alone.
    s.Ejecutar(kRutaDelCatalogo);
    anotaYLimpia(s, "CierraEsquemaPublico");
    // Each role but the database's owner that may create there, as its
    // name and as REVOKE writes it, and whether the owner's start takes
    // it; whether this login owns the database, and who does.
    struct Quien
    {
        QString nombre;
        QString enSentencia;
        bool loQuitaLaDuena;
        QString quitaRol;
    };
    bool duena = false;
    QString nombreDuena;
    const auto pregunta = [&s, &duena, &nombreDuena] {
        QList<Quien> r;
        s.Conexion().Errors.Clear();
        db::Recordset rs = s.AbrirRecordset(kCreanEnPublico);
        for (; !rs.Eof(); rs.MoveNext()) {
            duena = rs.Valor(2).toInt() != 0;
            nombreDuena = rs.Texto(4);
            if (!rs.Texto(0).isEmpty())
                r.append({ rs.Texto(0), rs.Texto(1), rs.Valor(3).toInt() != 0, rs.Texto(5) });
        }
        // A look that failed proves nobody else may create there.
        if (s.Conexion().Errors.Count() > 0)
            r.append({ QStringLiteral("(no se pudo revisar: ")
                    + s.Conexion().Errors.Item(0).Description + QLatin1Char(')'),
                QString(), false, QString() });
        s.Conexion().Errors.Clear();
        return r;
    };
    QList<Quien> abierto = pregunta();
    if (!abierto.isEmpty() && duena) {
        for (const Quien &q : std::as_const(abierto)) {
            if (q.enSentencia.isEmpty())
                continue;
            db::EjecutarEnTransaccion(s,
                QStringLiteral("REVOKE CREATE ON SCHEMA public FROM ") + q.enSentencia
                    + QStringLiteral(" CASCADE"));
            s.Conexion().Errors.Clear();
        }
        abierto = pregunta();
    }
    bool todoLoQuita = !duena && !abierto.isEmpty();
    for (const Quien &q : std::as_const(abierto)) {
        quedan << q.nombre;
        todoLoQuita = todoLoQuita && q.loQuitaLaDuena;
        if (!q.quitaRol.isEmpty())
            quitaRol << q.quitaRol;
    }
    if (todoLoQuita && loQuitaLaDuena)
        *loQuitaLaDuena = nombreDuena;
    if (revocaciones)
        *revocaciones = quitaRol;
    if (!quedan.isEmpty() && duena) {
        // Servers before 15 give the schema to their administrator, and a
        // membership of the owner's role only he takes.
        AnotaLog(QStringLiteral("CierraEsquemaPublico"),
            QStringLiteral("En el esquema public de la base \"%1\" pueden crear objetos, "
                           "además del dueño de sus tablas: %3. El login %2 no puede quitarles "
                           "ese permiso. ")
                    .arg(s.BaseDeDatos, s.Usuario, quedan.join(QStringLiteral(", ")))
                + ConsejoEsquemaAbierto(quedan, quitaRol));
    }
    // The session keeps the pinned path while others may create there.
    if (quedan.isEmpty()) {
        s.Ejecutar(kRutaPropia);
        anotaYLimpia(s, "CierraEsquemaPublico");
    }
    return quedan;
}

QString ConsejoEsquemaAbierto(const QStringList &abierto, const QStringList &revocaciones)
{
    const QString instala = QStringLiteral("ejecute scripts/roles-postgres.sh instala "
                                           "(docs/postgresql.md)");
    if (revocaciones.isEmpty())
        return QStringLiteral("Pida al administrador del servidor que ") + instala
            + QLatin1Char('.');
    // A membership only the administrator takes, and nothing else would:
    // he is told the statements themselves.
    return QStringLiteral("Pida al administrador del servidor que quite el rol del dueño a "
                          "quien lo tiene (")
        + revocaciones.join(QLatin1Char(' ')) + QLatin1Char(')')
        + (abierto.size() > revocaciones.size() ? QStringLiteral(" y que después ") + instala
                                                : QString())
        + QLatin1Char('.');
}

QStringList ObjetosAjenos(db::ClsBaseDatos &s)
{
    QStringList r;
    if (s.motor() != db::Motor::PostgreSQL || !s.Conectado())
        return r;
    // Every schema but the system's: whatever another login made in the
    // database, where the session looks and where it does not.
    s.Ejecutar(kRutaDelCatalogo);
    anotaYLimpia(s, "ObjetosAjenos");
    for (db::Recordset rs = s.AbrirRecordset(db::ConsultaObjetosAjenos(), { 1 }); !rs.Eof();
         rs.MoveNext())
        r << rs.Texto(0);
    // A look that failed found nothing, and proves nothing: the session
    // does not go on as if it had.
    if (s.Conexion().Errors.Count() > 0)
        r << QStringLiteral("(no se pudo revisar: ") + s.Conexion().Errors.Item(0).Description
                + QLatin1Char(')');
    s.Conexion().Errors.Clear();
    // The session keeps the pinned path while something is there.
    if (r.isEmpty()) {
        s.Ejecutar(kRutaPropia);
        anotaYLimpia(s, "ObjetosAjenos");
    }
    return r;
}

QString ExplicaObjetosAjenos(const QStringList &ajenos)
{
    if (db::HayAjenosEnPublico(ajenos))
        return QStringLiteral("Otro login pudo crearlos mientras el esquema public estaba abierto "
                              "a todos o con el permiso CREATE en la base, y lo que dejó en el "
                              "esquema public el programa lo ejecutaría con los derechos de "
                              "quien lo usa");
    return QStringLiteral("Otro login los creó con el permiso CREATE en la base, en esquemas que "
                          "el programa no lee, pero que el administrador debe revisar");
}

QString OtraBaseDelGrupo(db::ClsBaseDatos &s)
{
    if (s.motor() != db::Motor::PostgreSQL || !s.Conectado()
        || !qEnvironmentVariable("TARVISOL_GRUPO_USUARIOS").trimmed().isEmpty())
        return QString();
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT d.datname FROM pg_database d, aclexplode(d.datacl) a, pg_roles r "
                       "WHERE r.oid = a.grantee AND r.rolname = ? "
                       "AND a.privilege_type = 'CONNECT' AND d.datname <> current_database() "
                       "AND d.datname <> ? ORDER BY 1 LIMIT 1"),
        { GrupoDeLaBase(s.BaseDeDatos), NombreBaseEstadistica().toLower() });
    anotaYLimpia(s, "OtraBaseDelGrupo");
    return rs.Eof() ? QString() : rs.Texto(0);
}

namespace {

// The tables whose layout or row policies the pass changes: a lock any
// login of the group may hold on them (a read left open in a transaction
// is enough) keeps the pass waiting.
const QStringList kTablasConPoliticas
    = { QStringLiteral("ta_configuracion"), QStringLiteral("ta_usuarios") };

// The owner's pass over the group's rights, inside the caller's
// transaction: false when a read or a statement failed (its reason
// written in the error log), for the caller to undo what it did. A
// statement whose wait for a lock ran out is not written there: its error
// stays in the session's list for the caller, who names the holder once
// the transaction is undone.
bool pasaDerechos(db::ClsBaseDatos &s, const QString &grupo)
{
    // Asked of the catalogue alone (pg_policies would open the tables to
    // write out their policies, waiting for one another login holds), and
    // first, so that no start of another user fails a statement: only
    // the tables' owner grants, and once (again when an older start granted
    // the password columns, more than reading the schema's record or
    // setting a sequence, drawing from one no column's default draws from,
    // or not from one that does, or functions came since).
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral(
            "SELECT CASE WHEN has_table_privilege(?, c.oid, 'INSERT') THEN 1 ELSE 0 END, "
            "CASE WHEN d.datdba = c.relowner THEN 1 ELSE 0 END, d.datname, "
            "CASE WHEN u.oid IS NULL OR NOT has_column_privilege(?, u.oid, 'password', 'SELECT') "
            "THEN 1 ELSE 0 END, "
            "CASE WHEN (SELECT count(*) FROM pg_policy p JOIN pg_class t ON t.oid = p.polrelid "
            "WHERE t.relnamespace = n.oid "
            "AND ((t.relname = 'ta_configuracion' AND ((p.polname = ? AND p.polcmd = 'r') "
            "OR p.polname IN (?, ?, ?) "
            "OR (NOT p.polpermissive AND p.polname IN (?, ?, ?, ?, ?, ?)))) "
            "OR (t.relname = 'ta_usuarios' AND p.polname = ?)) "
            "AND (SELECT r.oid FROM pg_roles r WHERE r.rolname = CAST(? AS name)) "
            "= ANY (p.polroles)) = 11 "
            "AND EXISTS (SELECT 1 FROM pg_policy p JOIN pg_class t ON t.oid = p.polrelid "
            "WHERE t.relnamespace = n.oid AND t.relname = 'ta_usuarios' AND p.polname = ?) "
            "THEN 1 ELSE 0 END, "
            "CASE WHEN EXISTS (SELECT 1 FROM pg_proc f WHERE f.pronamespace = n.oid "
            "AND f.proname LIKE 'tarvisol\\_%' AND pg_get_userbyid(f.proowner) = current_user "
            "AND NOT has_function_privilege(?, f.oid, 'EXECUTE')) "
            "THEN 0 ELSE 1 END, "
            "CASE WHEN u.oid IS NULL OR (NOT has_any_column_privilege(?, u.oid, 'INSERT') "
            "AND NOT has_table_privilege(?, u.oid, 'DELETE') "
            "AND NOT has_column_privilege(?, u.oid, 'nombre', 'UPDATE') "
            "AND NOT has_column_privilege(?, u.oid, 'id', 'UPDATE') "
            "AND NOT EXISTS (SELECT 1 FROM pg_class t WHERE t.relnamespace = n.oid "
            "AND t.relname IN ('tarvisol_sesiones_usuario', 'tarvisol_retos_clave', "
            "'tarvisol_fallos_clave') AND has_table_privilege(?, t.oid, "
            "'SELECT, INSERT, UPDATE, DELETE')) "
            "AND NOT EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = u.oid "
            "AND a.attnum > 0 AND NOT a.attisdropped "
            "AND a.attname NOT IN ('password', 'email_password') "
            "AND NOT (has_column_privilege(?, u.oid, a.attnum, 'SELECT') "
            "AND (a.attname IN ('id', 'nombre') "
            "OR has_column_privilege(?, u.oid, a.attnum, 'UPDATE'))))) THEN 1 ELSE 0 END, "
            "CASE WHEN e.oid IS NULL OR NOT has_table_privilege(?, e.oid, "
            "'INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER') THEN 1 ELSE 0 END, "
            "CASE WHEN EXISTS (SELECT 1 FROM pg_class q WHERE q.relnamespace = n.oid "
            "AND q.relkind = 'S' AND pg_get_userbyid(q.relowner) = current_user "
            "AND CASE WHEN q.relkind = 'S' THEN has_sequence_privilege(?, q.oid, 'UPDATE') "
            "OR has_sequence_privilege(?, q.oid, 'USAGE') <> ") + kSecuenciaDeUnDefecto
            + QStringLiteral(
                " ELSE false END) THEN 0 ELSE 1 END "
                "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                "JOIN pg_database d ON d.datname = current_database() "
                "LEFT JOIN pg_class u ON u.relnamespace = n.oid AND u.relname = 'ta_usuarios' "
                "LEFT JOIN pg_class e ON e.relnamespace = n.oid "
                "AND e.relname = 'tarvisol_esquema' "
                "WHERE n.nspname = 'public' AND c.relname = 'ta_configuracion' "
                "AND pg_get_userbyid(c.relowner) = current_user"),
        { grupo, grupo, kPolitica, kPoliticaAlta, kPoliticaCambio, kPoliticaBaja,
            kPoliticaHorasAlta, kPoliticaHorasCambio, kPoliticaHorasBaja, kPoliticaEstadoAlta,
            kPoliticaEstadoCambio, kPoliticaEstadoBaja, kPoliticaSuFila,
            grupo, kPoliticaLeen, grupo, grupo, grupo, grupo, grupo, grupo, grupo, grupo, grupo,
            grupo, grupo });
    if (falloAnotado(s, "ConcedeObjetosAlGrupo"))
        return false;
    if (rs.Eof())
        return true;
    // A company moved to a group of its own is no longer reached by the
    // group every company shared before.
    bool compartidoEntra = false;
    if (grupo != kGrupoCompartido && ExisteRol(s, kGrupoCompartido)) {
        const db::Recordset c = s.AbrirRecordset(
            QStringLiteral("SELECT CASE WHEN has_table_privilege(?, 'public.ta_configuracion', "
                           "'SELECT') OR has_database_privilege(?, current_database(), 'CONNECT') "
                           "THEN 1 ELSE 0 END"),
            { kGrupoCompartido, kGrupoCompartido });
        if (falloAnotado(s, "ConcedeObjetosAlGrupo"))
            return false;
        compartidoEntra = !c.Eof() && c.Valor(0).toInt() != 0;
    }
    const bool hecho = rs.Valor(0).toInt() != 0 && rs.Valor(3).toInt() != 0
        && rs.Valor(4).toInt() != 0 && rs.Valor(5).toInt() != 0 && rs.Valor(6).toInt() != 0
        && rs.Valor(7).toInt() != 0 && rs.Valor(8).toInt() != 0 && !compartidoEntra;
    if (hecho)
        return true;
    QStringList sentencias {
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1"),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1"),
        // A sequence is read, and drawn from only where a column's default
        // draws from it: USAGE on any other would let a login run it to
        // its end, and every later row of its table would fail for every
        // user; UPDATE would let it set one back, with the same end.
        QStringLiteral("GRANT SELECT ON ALL SEQUENCES IN SCHEMA public TO %1"),
        QStringLiteral("REVOKE USAGE, UPDATE ON ALL SEQUENCES IN SCHEMA public FROM %1"),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                       "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %1"),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                       "GRANT SELECT ON SEQUENCES TO %1"),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                       "REVOKE USAGE, UPDATE ON SEQUENCES FROM %1"),
    };
    // The sequences of the columns' defaults (serial columns an ERP made),
    // by their full names as the server writes them.
    QStringList secuencias;
    if (!leeNombres(s,
            QStringLiteral("SELECT CAST(CAST(q.oid AS regclass) AS text) FROM pg_class q "
                           "JOIN pg_namespace n ON n.oid = q.relnamespace "
                           "WHERE n.nspname = 'public' AND q.relkind = 'S' "
                           "AND pg_get_userbyid(q.relowner) = current_user AND ")
                + kSecuenciaDeUnDefecto + QStringLiteral(" ORDER BY 1"),
            secuencias, "ConcedeObjetosAlGrupo"))
        return false;
    const QString listaSecuencias = secuencias.join(QStringLiteral(", "));
    if (!secuencias.isEmpty())
        sentencias << QStringLiteral("GRANT USAGE ON SEQUENCE %6 TO %1");
    // The program's functions, by their full names as the server writes them
    // (the extensions' functions are not the owner's to grant).
    QStringList funciones;
    if (!leeNombres(s,
            QStringLiteral("SELECT CAST(CAST(p.oid AS regprocedure) AS text) FROM pg_proc p "
                           "JOIN pg_namespace n ON n.oid = p.pronamespace "
                           "WHERE n.nspname = 'public' AND p.proname LIKE 'tarvisol\\_%' "
                           "AND pg_get_userbyid(p.proowner) = current_user"),
            funciones, "ConcedeObjetosAlGrupo"))
        return false;
    const QString listaFunciones = funciones.join(QStringLiteral(", "));
    if (!funciones.isEmpty())
        sentencias << QStringLiteral("GRANT EXECUTE ON FUNCTION %5 TO %1");
    // The database itself only its owner grants (else the administrator's
    // script did, when it made the group).
    if (rs.Valor(1).toInt() != 0) {
        sentencias.prepend(QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE ")
            + QStringLiteral("%4 TO %1"));
    }
    // The users' table without its passwords: every other column (those an
    // ERP added too), by name.
    QStringList columnas;
    if (!leeNombres(s,
            QStringLiteral("SELECT column_name FROM information_schema.columns "
                           "WHERE table_schema = 'public' AND table_name = 'ta_usuarios' "
                           "AND column_name NOT IN ('password', 'email_password') "
                           "ORDER BY ordinal_position"),
            columnas, "ConcedeObjetosAlGrupo"))
        return false;
    for (QString &c : columnas)
        c = CitaIdentificador(c);
    // The tables behind the login check are the owner's alone.
    sentencias << QStringLiteral("REVOKE ALL ON ") + kTablasPropias + QStringLiteral(" FROM %1");
    // Which schema steps the database has made only the owner's start
    // writes: a row a user took away would make the owner's next start
    // make its step again over what it made (and stop there), one he added
    // would make a later release skip its step. Every start reads them.
    sentencias << QStringLiteral("REVOKE ALL ON ") + kRegistroEsquema + QStringLiteral(" FROM %1")
               << QStringLiteral("GRANT SELECT ON ") + kRegistroEsquema + QStringLiteral(" TO %1");
    // The users' table without its passwords; a login changes only its own
    // row, never its name nor its number, and adds or deletes none: which
    // row is a login's stays as the tables' owner made it.
    sentencias << QStringLiteral("REVOKE SELECT, INSERT, UPDATE, DELETE, REFERENCES "
                                 "ON public.ta_usuarios FROM %1");
    if (!columnas.isEmpty()) {
        QStringList cambian;
        for (const QString &c : std::as_const(columnas)) {
            if (c != QLatin1String("\"id\"") && c != QLatin1String("\"nombre\""))
                cambian << c;
        }
        sentencias << QStringLiteral("GRANT SELECT (") + columnas.join(QStringLiteral(", "))
                + QStringLiteral(") ON public.ta_usuarios TO %1");
        if (!cambian.isEmpty())
            sentencias << QStringLiteral("GRANT UPDATE (") + cambian.join(QStringLiteral(", "))
                    + QStringLiteral(") ON public.ta_usuarios TO %1");
    }
    sentencias << QStringLiteral("ALTER TABLE public.ta_usuarios ENABLE ROW LEVEL SECURITY")
               << QStringLiteral("DROP POLICY IF EXISTS ") + kPoliticaLeen
            + QStringLiteral(" ON public.ta_usuarios")
               << QStringLiteral("CREATE POLICY ") + kPoliticaLeen
            + QStringLiteral(" ON public.ta_usuarios FOR SELECT USING (true)")
               << QStringLiteral("DROP POLICY IF EXISTS ") + kPoliticaSuFila
            + QStringLiteral(" ON public.ta_usuarios")
               << QStringLiteral("CREATE POLICY ") + kPoliticaSuFila
            + QStringLiteral(" ON public.ta_usuarios FOR UPDATE TO %1 "
                             "USING (lower(btrim(nombre::text)) = lower(session_user::text)) "
                             "WITH CHECK (lower(btrim(nombre::text)) = lower(session_user::text))");
    // The configuration without the company's mail password, and without
    // writes to the company's mail account.
    sentencias << QStringLiteral("ALTER TABLE public.ta_configuracion ENABLE ROW LEVEL SECURITY")
               << QStringLiteral("DROP POLICY IF EXISTS %2 ON public.ta_configuracion")
               << QStringLiteral("CREATE POLICY %2 ON public.ta_configuracion FOR SELECT TO %1 "
                                 "USING (lower(btrim(clave::text)) <> 'email_password')");
    for (const auto &[politica, orden] : { std::pair { &kPoliticaAlta, "INSERT" },
             std::pair { &kPoliticaCambio, "UPDATE" }, std::pair { &kPoliticaBaja, "DELETE" } }) {
        const QString o = QLatin1String(orden);
        sentencias << QStringLiteral("DROP POLICY IF EXISTS ") + *politica
                + QStringLiteral(" ON public.ta_configuracion")
                   << QStringLiteral("CREATE POLICY ") + *politica
                + QStringLiteral(" ON public.ta_configuracion FOR ") + o + QStringLiteral(" TO %1 ")
                + (o == QLatin1String("INSERT") ? QString()
                                                : QStringLiteral("USING ") + kCondicionCuenta)
                + (o == QLatin1String("DELETE")
                        ? QString()
                        : QStringLiteral(" WITH CHECK ") + kCondicionCuenta);
    }
    for (const auto &[politica, orden, condicion] :
        { std::tuple { &kPoliticaHorasAlta, "INSERT", &kCondicionHoras },
            std::tuple { &kPoliticaHorasCambio, "UPDATE", &kCondicionHoras },
            std::tuple { &kPoliticaHorasBaja, "DELETE", &kCondicionHoras },
            std::tuple { &kPoliticaEstadoAlta, "INSERT", &kCondicionEstado },
            std::tuple { &kPoliticaEstadoCambio, "UPDATE", &kCondicionEstado },
            std::tuple { &kPoliticaEstadoBaja, "DELETE", &kCondicionEstado } }) {
        const QString o = QLatin1String(orden);
        sentencias << QStringLiteral("DROP POLICY IF EXISTS ") + *politica
                + QStringLiteral(" ON public.ta_configuracion")
                   << QStringLiteral("CREATE POLICY ") + *politica
                + QStringLiteral(" ON public.ta_configuracion AS RESTRICTIVE FOR ") + o
                + QStringLiteral(" TO %1 ")
                + (o == QLatin1String("INSERT") ? QString()
                                                : QStringLiteral("USING ") + *condicion)
                + (o == QLatin1String("DELETE")
                        ? QString()
                        : QStringLiteral(" WITH CHECK ") + *condicion);
    }
    if (compartidoEntra) {
        sentencias << QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                                     "REVOKE ALL ON TABLES FROM %3")
                   << QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public "
                                     "REVOKE ALL ON SEQUENCES FROM %3")
                   << QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %3")
                   << QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %3")
;
        if (!funciones.isEmpty())
            sentencias << QStringLiteral("REVOKE ALL ON FUNCTION %5 FROM %3");
        if (rs.Valor(1).toInt() != 0)
            sentencias << QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE %4 FROM %3");
    }
    for (const QString &sql : std::as_const(sentencias)) {
        if (!s.Ejecutar(PoneNombres(sql,
                { CitaIdentificador(grupo), kPolitica, kGrupoCompartido,
                    CitaIdentificador(rs.Texto(2)), listaFunciones, listaSecuencias }))) {
            if (s.Conexion().Errors.PrimerNumero() != db::NativeError::EsperaBloqueo)
                anotaYLimpia(s, "ConcedeObjetosAlGrupo");
            return false;
        }
        s.Conexion().Errors.Clear();
    }
    return true;
}

} // namespace

void ConcedeObjetosAlGrupo(db::ClsBaseDatos &s)
{
    if (s.motor() != db::Motor::PostgreSQL || !s.Conectado())
        return;
    const QString grupo = GrupoUsuarios(s);
    if (grupo.isEmpty())
        return;
    // One transaction: every other session sees the group's rights as they
    // were or as the pass leaves them, never as they stand between two of
    // its statements (after the grant of every table and before the users'
    // table's own REVOKE a login would read every password hash). A read
    // or a statement that fails undoes the pass; the next owner's start,
    // which finds the rights not all there, runs it again. Its names are
    // resolved in pg_catalog, for the transaction only.
    if (!s.IniciarTransaccion()) {
        anotaYLimpia(s, "ConcedeObjetosAlGrupo");
        return;
    }
    const bool hecho = s.Ejecutar(QStringLiteral("SET LOCAL search_path = pg_catalog, pg_temp"))
        && pasaDerechos(s, grupo);
    const bool esperaVencida
        = !hecho && s.Conexion().Errors.PrimerNumero() == db::NativeError::EsperaBloqueo;
    const db::ErroresConexion errores = s.Conexion().Errors;
    if (hecho)
        s.ConfirmarTransaccion();
    else
        s.DeshacerTransaccion();
    if (!esperaVencida) {
        anotaYLimpia(s, "ConcedeObjetosAlGrupo");
        return;
    }
    // A login that holds one of the tables the pass changes keeps it from
    // every start, and the rights of the release before stay meanwhile:
    // the owner is told who holds it and what the administrator does,
    // once the pass is undone.
    QSqlDatabase db = s.baseQt();
    const QList<db::Retencion> retenciones = db::QuienUsaTablas(db, kTablasConPoliticas);
    const QString quien = db::MotivoRetenciones(s.BaseDeDatos, retenciones);
    const QString sinSalida = db::EsperaSinSalida(retenciones);
    s.Conexion().Errors.Clear();
    const QString texto = QStringLiteral("No se pudieron poner al día los derechos de los usuarios "
                                         "(grupo ")
        + grupo + QStringLiteral(") en la base \"") + s.BaseDeDatos + QStringLiteral("\": ")
        + (sinSalida.isEmpty() ? errores.PrimeraDescripcion() : sinSalida)
        + QStringLiteral("\r\n") + (quien.isEmpty() ? QString() : quien + QStringLiteral("\r\n"))
        + QStringLiteral("Hasta entonces los usuarios conservan los derechos que tenían; el "
                         "próximo inicio del programa con este login vuelve a intentarlo.");
    AnotaLog(QStringLiteral("ConcedeObjetosAlGrupo"), texto);
    tarvisol::MsgBox(texto, tarvisol::vb::vbExclamation, QStringLiteral("Atención"));
}

} // namespace ModGlobal
