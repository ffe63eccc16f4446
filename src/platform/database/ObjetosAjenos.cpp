/*
 * Supplies the catalogue query that lists the objects in a PostgreSQL database not owned by its
 * owner, and judges the rows it gives. The two functions are joined only by the text of a row: the
 * query builds "tipo esquema.nombre (de login)" and HayAjenosEnPublico takes it apart again to
 * find the schema. A change to the Spanish type words, the quoting or the order of the parts in
 * the query therefore has to be matched in the parsing. Nothing here runs the query; the caller
 * binds its one value and collects the rows.
 */
#include "platform/database/ObjetosAjenos.h"

namespace tarvisol::db {

// The query is built in steps: `d` is the database's owner, `f` the owner and the superusers, `e`
// the schemas in scope, and `o` one uniform row for each object found in them. `o` carries the
// catalogue (`clase`) beside the oid because an oid is unique only within its catalogue, and
// pg_depend is searched by both. Types that depend internally on another object, such as a table's
// row type, are skipped, since the table has its own row. The schema public is not listed as an
// object itself, though its contents are.
const QString &ConsultaObjetosAjenos()
{
    // `f`: whose extensions' members are left out (the database's owner
    // and the superusers); `e`: the schemas looked in.
    static const QString consulta = QStringLiteral(
        "WITH d AS (SELECT b.datdba AS base FROM pg_catalog.pg_database b "
        "WHERE b.datname = pg_catalog.current_database()), "
        "f AS (SELECT d.base AS oid FROM d UNION SELECT r.oid FROM pg_catalog.pg_roles r "
        "WHERE r.rolsuper), "
        "e AS (SELECT n.oid, n.nspname, n.nspowner FROM pg_catalog.pg_namespace n "
        "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') "
        "AND n.nspname NOT LIKE 'pg\\_%' AND (n.nspname = 'public' OR CAST(? AS integer) = 1)), "
        "o AS (SELECT CAST('pg_catalog.pg_namespace' AS pg_catalog.regclass) AS clase, e.oid, "
        "'esquema' AS tipo, pg_catalog.quote_ident(CAST(e.nspname AS text)) AS nombre, "
        "e.nspowner AS dueno FROM e WHERE e.nspname <> 'public' "
        "UNION ALL SELECT CAST('pg_catalog.pg_extension' AS pg_catalog.regclass), x.oid, "
        "'extensión', pg_catalog.quote_ident(CAST(x.extname AS text)), x.extowner "
        "FROM pg_catalog.pg_extension x JOIN e ON e.oid = x.extnamespace "
        "WHERE x.extowner NOT IN (SELECT f.oid FROM f) "
        "UNION ALL SELECT CAST('pg_catalog.pg_class' AS pg_catalog.regclass), c.oid, "
        "CASE c.relkind WHEN 'v' THEN 'vista' WHEN 'm' THEN 'vista materializada' "
        "WHEN 'S' THEN 'secuencia' WHEN 'f' THEN 'tabla foránea' ELSE 'tabla' END, "
        "pg_catalog.quote_ident(CAST(e.nspname AS text)) || '.' "
        "|| pg_catalog.quote_ident(CAST(c.relname AS text)), c.relowner "
        "FROM pg_catalog.pg_class c JOIN e ON e.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f') "
        "UNION ALL SELECT CAST('pg_catalog.pg_proc' AS pg_catalog.regclass), p.oid, "
        "CASE p.prokind WHEN 'p' THEN 'procedimiento' WHEN 'a' THEN 'función de agregado' "
        "ELSE 'función' END, "
        "pg_catalog.quote_ident(CAST(e.nspname AS text)) || '.' "
        "|| pg_catalog.quote_ident(CAST(p.proname AS text)) || '(' "
        "|| pg_catalog.pg_get_function_identity_arguments(p.oid) || ')', p.proowner "
        "FROM pg_catalog.pg_proc p JOIN e ON e.oid = p.pronamespace "
        "UNION ALL SELECT CAST('pg_catalog.pg_operator' AS pg_catalog.regclass), p.oid, "
        "'operador', pg_catalog.quote_ident(CAST(e.nspname AS text)) || '.' "
        "|| CAST(p.oprname AS text) || '(' || CASE WHEN p.oprleft = 0 THEN 'NONE' "
        "ELSE pg_catalog.format_type(p.oprleft, NULL) END || ', ' "
        "|| pg_catalog.format_type(p.oprright, NULL) || ')', p.oprowner "
        "FROM pg_catalog.pg_operator p JOIN e ON e.oid = p.oprnamespace "
        "UNION ALL SELECT CAST('pg_catalog.pg_type' AS pg_catalog.regclass), t.oid, 'tipo', "
        "pg_catalog.quote_ident(CAST(e.nspname AS text)) || '.' "
        "|| pg_catalog.quote_ident(CAST(t.typname AS text)), t.typowner "
        "FROM pg_catalog.pg_type t JOIN e ON e.oid = t.typnamespace "
        "WHERE NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend i "
        "WHERE i.classid = CAST(CAST('pg_catalog.pg_type' AS pg_catalog.regclass) AS oid) "
        "AND i.objid = t.oid AND i.deptype = 'i') "
        "UNION ALL SELECT CAST('pg_catalog.pg_conversion' AS pg_catalog.regclass), v.oid, "
        "'conversión', pg_catalog.quote_ident(CAST(e.nspname AS text)) || '.' "
        "|| pg_catalog.quote_ident(CAST(v.conname AS text)), v.conowner "
        "FROM pg_catalog.pg_conversion v JOIN e ON e.oid = v.connamespace "
        "UNION ALL SELECT CAST('pg_catalog.pg_collation' AS pg_catalog.regclass), l.oid, "
        "'intercalación', pg_catalog.quote_ident(CAST(e.nspname AS text)) || '.' "
        "|| pg_catalog.quote_ident(CAST(l.collname AS text)), l.collowner "
        "FROM pg_catalog.pg_collation l JOIN e ON e.oid = l.collnamespace "
        "UNION ALL SELECT CAST('pg_catalog.pg_ts_config' AS pg_catalog.regclass), g.oid, "
        "'configuración de búsqueda de texto', "
        "pg_catalog.quote_ident(CAST(e.nspname AS text)) || '.' "
        "|| pg_catalog.quote_ident(CAST(g.cfgname AS text)), g.cfgowner "
        "FROM pg_catalog.pg_ts_config g JOIN e ON e.oid = g.cfgnamespace "
        "UNION ALL SELECT CAST('pg_catalog.pg_ts_dict' AS pg_catalog.regclass), y.oid, "
        "'diccionario de búsqueda de texto', "
        "pg_catalog.quote_ident(CAST(e.nspname AS text)) || '.' "
        "|| pg_catalog.quote_ident(CAST(y.dictname AS text)), y.dictowner "
        "FROM pg_catalog.pg_ts_dict y JOIN e ON e.oid = y.dictnamespace) "
        "SELECT o.tipo || ' ' || o.nombre || ' (de ' || pg_catalog.pg_get_userbyid(o.dueno) "
        "|| ')' FROM o, d WHERE o.dueno <> d.base "
        "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend x "
        "JOIN pg_catalog.pg_extension x2 ON x2.oid = x.refobjid "
        "WHERE x.classid = CAST(o.clase AS oid) AND x.objid = o.oid "
        "AND x.refclassid = CAST(CAST('pg_catalog.pg_extension' AS pg_catalog.regclass) AS oid) "
        "AND x.deptype = 'e' "
        "AND (x2.extowner IN (SELECT f.oid FROM f) OR o.dueno IN (SELECT f.oid FROM f))) "
        "ORDER BY 1");
    // The closing filter drops a member of an extension when the extension's owner or the member's
    // own owner is in `f`. If login ana owns an extension whose script made a function as a
    // superuser, that function is left out, but a function ana owns in it is listed, and so is the
    // extension. The string is static, so the reference stays valid for the whole run.
    return consulta;
}

bool HayAjenosEnPublico(const QStringList &ajenos)
{
    // One row is enough to answer true; an empty list gives false.
    for (const QString &a : ajenos) {
        // An extension's row carries its name but not its schema, so it counts wherever it lies. A
        // row that begins with a parenthesis is a look that failed, and counts as well because
        // nothing is known of what is there.
        if (a.startsWith(QStringLiteral("extensión ")) || a.startsWith(QLatin1Char('(')))
            return true;
        // "tipo esquema.nombre (de login)": the type's words hold neither a
        // dot nor a parenthesis, and a schema named otherwise is quoted.
        qsizetype fin = a.size();
        // Takes whichever of the two comes first. In "esquema ventas (de x public.b)" the
        // parenthesis at 15 comes before the dot, so a login's name is never read as a schema.
        for (const QChar c : { QLatin1Char('.'), QLatin1Char('(') }) {
            const qsizetype i = a.indexOf(c);
            if (i >= 0 && i < fin)
                fin = i;
        }
        // In "tabla public.clientes (de ana)" the first dot is at 12 and the text before it,
        // "tabla public", ends as wanted. The space in " public" keeps out a schema such as
        // mipublic, and the size test guards the access when neither character was found.
        if (a.left(fin).endsWith(QLatin1String(" public")) && fin < a.size()
            && a.at(fin) == QLatin1Char('.'))
            return true;
    }
    return false;
}

} // namespace tarvisol::db
