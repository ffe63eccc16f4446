#include "platform/database/Contadores.h"

#include <QLocale>
#include <QSqlQuery>
#include <QStringList>

namespace tarvisol::db {

QList<ContadorGastado> ContadoresGastados(QSqlDatabase &db)
{
    // A sequence tied to its column (an identity's, or a serial column's
    // own), whose last value this login may read: the numbers it gave
    // against the fewer of those the sequence and the column's type take.
    static const QString consulta = QStringLiteral(
        "SELECT pg_catalog.format('%I.%I', tn.nspname, t.relname), "
        "CAST(a.attname AS text), v.dados, v.tope, "
        "pg_catalog.format('SELECT pg_catalog.setval(%L, COALESCE(m.n, %s), m.n IS NOT NULL) "
        "FROM (SELECT pg_catalog.max(%I) AS n FROM %I.%I) m;', "
        "pg_catalog.format('%I.%I', qn.nspname, q.relname), s.seqmin, a.attname, tn.nspname, "
        "t.relname) "
        "FROM pg_catalog.pg_sequence s "
        "JOIN pg_catalog.pg_class q ON q.oid = s.seqrelid "
        "JOIN pg_catalog.pg_namespace qn ON qn.oid = q.relnamespace "
        "JOIN pg_catalog.pg_depend d ON d.classid = CAST('pg_catalog.pg_class' AS pg_catalog.regclass) "
        "AND d.objid = q.oid AND d.refclassid = CAST('pg_catalog.pg_class' AS pg_catalog.regclass) "
        "AND d.deptype IN ('a', 'i') "
        "JOIN pg_catalog.pg_class t ON t.oid = d.refobjid "
        "JOIN pg_catalog.pg_namespace tn ON tn.oid = t.relnamespace "
        "JOIN pg_catalog.pg_attribute a ON a.attrelid = t.oid AND a.attnum = d.refobjsubid "
        "CROSS JOIN LATERAL (SELECT "
        "COALESCE(pg_catalog.pg_sequence_last_value(CAST(s.seqrelid AS pg_catalog.regclass)) "
        "- s.seqmin + 1, 0) AS dados, "
        "LEAST(s.seqmax, CASE a.atttypid WHEN CAST('pg_catalog.int2' AS pg_catalog.regtype) "
        "THEN 32767 WHEN CAST('pg_catalog.int4' AS pg_catalog.regtype) THEN 2147483647 "
        "ELSE 9223372036854775807 END) - s.seqmin + 1 AS tope) v "
        "WHERE tn.nspname = 'public' AND s.seqincrement > 0 AND v.tope > 0 "
        "AND t.relowner = (SELECT r.oid FROM pg_catalog.pg_roles r "
        "WHERE r.rolname = CAST(pg_catalog.current_user() AS name)) "
        "AND v.dados > v.tope / 4 ORDER BY 1, 2");
    QList<ContadorGastado> r;
    QSqlQuery q(db);
    if (!q.exec(consulta))
        return r;
    while (q.next()) {
        ContadorGastado c;
        c.tabla = q.value(0).toString();
        c.columna = q.value(1).toString();
        c.dados = q.value(2).toLongLong();
        c.tope = q.value(3).toLongLong();
        c.cuartos = int(qBound(qint64(1), c.dados / qMax(qint64(1), c.tope / 4), qint64(3)));
        c.sentencia = q.value(4).toString();
        r.append(c);
    }
    return r;
}

QString AvisoContadores(const QString &base, const QList<ContadorGastado> &contadores)
{
    if (contadores.isEmpty())
        return QString();
    static const char *const partes[] = { "", "más de la cuarta parte", "más de la mitad",
        "más de las tres cuartas partes" };
    const QLocale es(QLocale::Spanish, QLocale::Argentina);
    QStringList tablas;
    QStringList sentencias;
    for (const ContadorGastado &c : contadores) {
        tablas << QStringLiteral("la tabla %1 (columna %2) ya dio %3 de sus %4 números "
                                 "(%5)")
                      .arg(c.tabla, c.columna, es.toString(c.dados), es.toString(c.tope),
                          QString::fromUtf8(partes[qBound(1, c.cuartos, 3)]));
        sentencias << c.sentencia;
    }
    return QStringLiteral("En la base \"") + base.trimmed()
        + QStringLiteral("\", el contador que numera las filas nuevas se está gastando: ")
        + tablas.join(QStringLiteral("; "))
        + QStringLiteral(". Cuando dé el último, ninguna fila nueva de esa tabla se guardará, "
                         "para ningún usuario. Cualquier login que pueda agregar filas a la tabla "
                         "gasta números sin guardar nada (una inserción deshecha, o que un "
                         "conflicto descarta): si la tabla tiene muchas menos filas que números "
                         "dados, el administrador del servidor termina la sesión que los gasta y, "
                         "con el login dueño de la base, devuelve al contador los números que "
                         "pasan de la fila más alta (")
        + sentencias.join(QLatin1Char(' '))
        + QStringLiteral(") (docs/postgresql.md).");
}

} // namespace tarvisol::db
