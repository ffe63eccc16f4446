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
    // The remedy gives back only the numbers past the largest row the
    // counter itself numbered: a column numbered BY DEFAULT takes a number
    // given by hand, and a row stored at the top of the range would
    // otherwise send the counter there, to its end, for every user. The
    // rows above what the counter gave are looked up apart, each table's.
    static const QString consulta = QStringLiteral(
        "SELECT pg_catalog.format('%I.%I', tn.nspname, t.relname), "
        "CAST(a.attname AS text), v.dados, v.tope, "
        "pg_catalog.format('SELECT pg_catalog.setval(%L, COALESCE(m.n, %s), m.n IS NOT NULL) "
        "FROM (SELECT pg_catalog.max(%I) AS n FROM %I.%I WHERE %I <= COALESCE("
        "pg_catalog.pg_sequence_last_value(%L), %s)) m;', "
        "pg_catalog.format('%I.%I', qn.nspname, q.relname), s.seqmin, a.attname, tn.nspname, "
        "t.relname, a.attname, pg_catalog.format('%I.%I', qn.nspname, q.relname), "
        "s.seqmin - 1), "
        "pg_catalog.format('SELECT pg_catalog.count(*), pg_catalog.string_agg(CAST(x.%I AS "
        "text), '', '' ORDER BY x.%I) FILTER (WHERE x.orden <= 3) FROM (SELECT %I, "
        "pg_catalog.row_number() OVER (ORDER BY %I) AS orden FROM %I.%I WHERE %I > %s) x', "
        "a.attname, a.attname, a.attname, a.attname, tn.nspname, t.relname, a.attname, "
        "v.ultimo) "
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
        "pg_catalog.pg_sequence_last_value(CAST(s.seqrelid AS pg_catalog.regclass)) AS ultimo) u "
        "CROSS JOIN LATERAL (SELECT u.ultimo, "
        "COALESCE(u.ultimo - s.seqmin + 1, 0) AS dados, "
        "LEAST(s.seqmax, CASE a.atttypid WHEN CAST('pg_catalog.int2' AS pg_catalog.regtype) "
        "THEN 32767 WHEN CAST('pg_catalog.int4' AS pg_catalog.regtype) THEN 2147483647 "
        "ELSE 9223372036854775807 END) - s.seqmin + 1 AS tope) v "
        "WHERE tn.nspname = 'public' AND s.seqincrement > 0 AND v.tope > 0 "
        "AND t.relowner = (SELECT r.oid FROM pg_catalog.pg_roles r "
        "WHERE r.rolname = CAST(pg_catalog.current_user() AS name)) "
        "AND v.dados > v.tope / 4 ORDER BY 1, 2");
    QList<ContadorGastado> r;
    QStringList arriba;
    {
        QSqlQuery q(db);
        if (!q.exec(consulta))
            return r;
        while (q.next()) {
            ContadorGastado c;
            c.tabla = q.value(0).toString();
            c.columna = q.value(1).toString();
            c.dados = q.value(2).toLongLong();
            c.tope = q.value(3).toLongLong();
            c.cuartos
                = int(qBound(qint64(1), c.dados / qMax(qint64(1), c.tope / 4), qint64(3)));
            c.sentencia = q.value(4).toString();
            r.append(c);
            arriba << q.value(5).toString();
        }
    }
    // Identifiers quoted by the server, the number its own: a table that
    // cannot be read now (held by another session past the connection's
    // bound) is told without them.
    for (int i = 0; i < r.size(); ++i) {
        QSqlQuery q(db);
        if (q.exec(arriba.at(i)) && q.next()) {
            r[i].filasArriba = q.value(0).toLongLong();
            r[i].numerosArriba = q.value(1).toString();
        }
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
    QStringList aMano;
    for (const ContadorGastado &c : contadores) {
        tablas << QStringLiteral("la tabla %1 (columna %2) ya dio %3 de sus %4 números "
                                 "(%5)")
                      .arg(c.tabla, c.columna, es.toString(c.dados), es.toString(c.tope),
                          QString::fromUtf8(partes[qBound(1, c.cuartos, 3)]));
        sentencias << c.sentencia;
        if (c.filasArriba > 0)
            aMano << QStringLiteral("%1 de la tabla %2 (%3 %4%5)")
                         .arg(c.filasArriba == 1 ? QStringLiteral("una fila")
                                                 : es.toString(c.filasArriba)
                                     + QStringLiteral(" filas"),
                             c.tabla, c.columna, c.numerosArriba,
                             c.filasArriba > 3 ? QStringLiteral("...") : QString());
    }
    const QString filasAMano = aMano.isEmpty()
        ? QString()
        : QStringLiteral(" Hay filas numeradas por encima del último número que dio el "
                         "contador, que alguien guardó con su número puesto a mano: ")
            + aMano.join(QStringLiteral("; "))
            + QStringLiteral(". La sentencia no lleva el contador hasta ellas (lo terminaría "
                             "para todos); cuando el contador llegue a uno de esos números, el "
                             "alta que lo tome fallará una vez. Si no son de la empresa, el "
                             "dueño las borra.");
    return QStringLiteral("En la base \"") + base.trimmed()
        + QStringLiteral("\", el contador que numera las filas nuevas se está gastando: ")
        + tablas.join(QStringLiteral("; "))
        + QStringLiteral(". Cuando dé el último, ninguna fila nueva de esa tabla se guardará, "
                         "para ningún usuario. Cualquier login que pueda agregar filas a la tabla "
                         "gasta números sin guardar nada (una inserción deshecha, o que un "
                         "conflicto descarta): si la tabla tiene muchas menos filas que números "
                         "dados, el administrador del servidor termina la sesión que los gasta y, "
                         "con el login dueño de la base, devuelve al contador los números que "
                         "dio por encima de la fila más alta que él mismo numeró (")
        + sentencias.join(QLatin1Char(' ')) + QStringLiteral(").") + filasAMano
        + QStringLiteral(" Más en docs/postgresql.md.");
}

} // namespace tarvisol::db
