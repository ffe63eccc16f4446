#include "platform/database/Retenciones.h"

#include <QSqlQuery>
#include <QStringList>

namespace tarvisol::db {

QList<Retencion> QuienRetiene(QSqlDatabase &db, const QString &tabla)
{
    // A prepared transaction's locks have no process: the transaction is
    // found by the lock on its own id, which shares their virtual
    // transaction, as the login check finds the holder of a user's turn.
    static const QString consulta = QStringLiteral(
        "SELECT pg_catalog.format('%I.%I', n.nspname, c.relname), "
        "CASE WHEN l.pid IS NOT NULL THEN pg_catalog.format('la sesión %s (login %s)', l.pid, "
        "pg_catalog.regexp_replace(CAST(a.usename AS text), '[[:cntrl:]]', '?', 'g')) "
        "ELSE COALESCE((SELECT pg_catalog.format('la transacción preparada %s (login %s)', "
        "pg_catalog.quote_literal(pg_catalog.regexp_replace(p.gid, '[[:cntrl:]]', '?', 'g')), "
        "pg_catalog.regexp_replace(CAST(p.owner AS text), '[[:cntrl:]]', '?', 'g')) "
        "FROM pg_catalog.pg_locks t JOIN pg_catalog.pg_prepared_xacts p "
        "ON p.transaction = t.transactionid WHERE t.pid IS NULL "
        "AND t.locktype = 'transactionid' AND t.virtualtransaction = l.virtualtransaction "
        "LIMIT 1), 'una transacción preparada') END, l.pid IS NULL, l.pid "
        "FROM pg_catalog.pg_locks l "
        "JOIN pg_catalog.pg_class c ON c.oid = l.relation "
        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid "
        "WHERE l.locktype = 'relation' AND l.granted AND l.mode = 'AccessExclusiveLock' "
        "AND l.database = (SELECT d.oid FROM pg_catalog.pg_database d "
        "WHERE d.datname = pg_catalog.current_database()) "
        "AND l.pid IS DISTINCT FROM pg_catalog.pg_backend_pid() AND n.nspname = 'public' "
        "AND (CAST(? AS text) = '' OR c.relname = pg_catalog.lower(CAST(? AS text))) "
        "ORDER BY 1, 2");
    QList<Retencion> r;
    QSqlQuery q(db);
    if (!q.prepare(consulta))
        return r;
    const QString nombre = tabla.trimmed().isNull() ? QStringLiteral("") : tabla.trimmed();
    q.addBindValue(nombre);
    q.addBindValue(nombre);
    if (!q.exec())
        return r;
    while (q.next())
        r.append({ q.value(0).toString(), q.value(1).toString(), q.value(2).toBool(),
            q.value(3).toLongLong() });
    return r;
}

QString TextoRetenciones(const QList<Retencion> &retenciones)
{
    QStringList partes;
    for (const Retencion &r : retenciones)
        partes << QStringLiteral("la tabla ") + r.tabla + QStringLiteral(" la retiene ")
                + r.quien;
    return partes.join(QStringLiteral("; "));
}

QString RemedioRetenciones(const QList<Retencion> &retenciones)
{
    bool preparada = false;
    QStringList sesiones;
    for (const Retencion &r : retenciones) {
        if (r.preparada)
            preparada = true;
        else if (!sesiones.contains(QString::number(r.proceso)))
            sesiones << QString::number(r.proceso);
    }
    QStringList remedios;
    // A prepared transaction outlives its session: only its rollback ends it.
    if (preparada)
        remedios << QStringLiteral("deshace la transacción preparada con ROLLBACK PREPARED, "
                                   "conectado a esa base");
    for (const QString &proceso : std::as_const(sesiones))
        remedios << QStringLiteral("termina la sesión con SELECT pg_terminate_backend(%1)")
                        .arg(proceso);
    if (remedios.isEmpty())
        return QString();
    return QStringLiteral("El administrador del servidor ")
        + remedios.join(QStringLiteral(" y "))
        + QStringLiteral(" (docs/postgresql.md).");
}

} // namespace tarvisol::db
