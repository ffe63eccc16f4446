#include "platform/database/Retenciones.h"

#include "platform/database/ClsBaseDatos.h"

#include <QSqlQuery>
#include <QStringList>

namespace tarvisol::db {

namespace {

// Who a lock of pg_locks `l` (joined with pg_stat_activity `a`) belongs
// to: a prepared transaction's locks have no process, and the transaction
// is found by the lock on its own id, which shares their virtual
// transaction.
QString quienTieneElCerrojo()
{
    return QStringLiteral(
        "CASE WHEN l.pid IS NOT NULL THEN pg_catalog.format('la sesión %s (login %s)', l.pid, "
        "pg_catalog.regexp_replace(CAST(a.usename AS text), '[[:cntrl:]]', '?', 'g')) "
        "ELSE COALESCE((SELECT pg_catalog.format('la transacción preparada %s (login %s)', "
        "pg_catalog.quote_literal(pg_catalog.regexp_replace(p.gid, '[[:cntrl:]]', '?', 'g')), "
        "pg_catalog.regexp_replace(CAST(p.owner AS text), '[[:cntrl:]]', '?', 'g')) "
        "FROM pg_catalog.pg_locks t JOIN pg_catalog.pg_prepared_xacts p "
        "ON p.transaction = t.transactionid WHERE t.pid IS NULL "
        "AND t.locktype = 'transactionid' AND t.virtualtransaction = l.virtualtransaction "
        "LIMIT 1), 'una transacción preparada') END");
}

// A lock `l` of this connection's database that another session or a
// prepared transaction holds.
QString deOtroEnEstaBase()
{
    return QStringLiteral("l.database = (SELECT d.oid FROM pg_catalog.pg_database d "
                          "WHERE d.datname = pg_catalog.current_database()) "
                          "AND l.pid IS DISTINCT FROM pg_catalog.pg_backend_pid()");
}

// Runs `consulta` with `valores`, whose rows are a Retencion's fields in
// order: the table, who holds it, whether a prepared transaction does, the
// process and the row's key. Empty when it could not be read.
QList<Retencion> leeRetenciones(
    QSqlDatabase &db, const QString &consulta, const QStringList &valores)
{
    QList<Retencion> r;
    QSqlQuery q(db);
    if (!q.prepare(consulta))
        return r;
    for (const QString &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        return r;
    while (q.next())
        r.append({ q.value(0).toString(), q.value(1).toString(), q.value(2).toBool(),
            q.value(3).toLongLong(), q.value(4).toString() });
    return r;
}

} // namespace

QList<Retencion> QuienRetiene(QSqlDatabase &db, const QString &tabla)
{
    static const QString consulta
        = QStringLiteral("SELECT pg_catalog.format('%I.%I', n.nspname, c.relname), ")
        + quienTieneElCerrojo()
        + QStringLiteral(
            ", l.pid IS NULL, l.pid, '' "
            "FROM pg_catalog.pg_locks l "
            "JOIN pg_catalog.pg_class c ON c.oid = l.relation "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid "
            "WHERE l.locktype = 'relation' AND l.granted AND l.mode = 'AccessExclusiveLock' "
            "AND ")
        + deOtroEnEstaBase()
        + QStringLiteral(
            " AND n.nspname = 'public' "
            "AND (CAST(? AS text) = '' OR c.relname = pg_catalog.lower(CAST(? AS text))) "
            "ORDER BY 1, 2");
    const QString nombre = tabla.trimmed().isNull() ? QStringLiteral("") : tabla.trimmed();
    return leeRetenciones(db, consulta, { nombre, nombre });
}

QList<Retencion> QuienTieneCerrojo(QSqlDatabase &db, qint64 clave)
{
    // One bigint key is kept as its high and low halves, with objsubid 1.
    static const QString consulta = QStringLiteral("SELECT '', ") + quienTieneElCerrojo()
        + QStringLiteral(", l.pid IS NULL, l.pid, '' FROM pg_catalog.pg_locks l "
                         "LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid "
                         "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1 "
                         "AND l.classid = CAST(? AS oid) AND l.objid = CAST(? AS oid) AND ")
        + deOtroEnEstaBase() + QStringLiteral(" ORDER BY 2");
    const quint64 k = quint64(clave);
    return leeRetenciones(
        db, consulta, { QString::number(k >> 32), QString::number(k & 0xffffffffu) });
}

QList<Retencion> QuienRetieneFilas(QSqlDatabase &db, const QString &tabla,
    const QString &columna, const QStringList &claves)
{
    QList<Retencion> r;
    if (!ClsBaseDatos::EsIdentificador(tabla) || !ClsBaseDatos::EsIdentificador(columna)
        || tabla.contains(QLatin1Char('.')) || columna.contains(QLatin1Char('.'))
        || claves.isEmpty())
        return r;
    // A row being written or locked carries the writer's transaction in
    // its xmax, which holds the lock on its own id that every waiter
    // waits on; a prepared transaction keeps that lock, without a
    // process, until it ends.
    const QString consulta = QStringLiteral(
        "SELECT pg_catalog.format('%I.%I', 'public', CAST(? AS text)), "
        "CASE WHEN l.pid IS NOT NULL THEN pg_catalog.format('la sesión %s (login %s)', l.pid, "
        "pg_catalog.regexp_replace(CAST(a.usename AS text), '[[:cntrl:]]', '?', 'g')) "
        "ELSE pg_catalog.format('la transacción preparada %s (login %s)', "
        "pg_catalog.quote_literal(pg_catalog.regexp_replace(p.gid, '[[:cntrl:]]', '?', 'g')), "
        "pg_catalog.regexp_replace(CAST(p.owner AS text), '[[:cntrl:]]', '?', 'g')) END, "
        "l.pid IS NULL, l.pid, f.clave "
        "FROM (SELECT CAST(t.%2 AS text) AS clave, t.xmax FROM public.%1 t "
        "WHERE CAST(t.%2 AS text) = ANY (pg_catalog.string_to_array(CAST(? AS text), "
        "pg_catalog.chr(31)))) f "
        "JOIN pg_catalog.pg_locks l ON l.locktype = 'transactionid' "
        "AND l.transactionid = f.xmax AND l.mode = 'ExclusiveLock' AND l.granted "
        "LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid "
        "LEFT JOIN pg_catalog.pg_prepared_xacts p ON p.transaction = f.xmax "
        "WHERE l.pid IS DISTINCT FROM pg_catalog.pg_backend_pid() "
        "AND (l.pid IS NOT NULL OR p.gid IS NOT NULL) ORDER BY 5, 2")
                                 .arg(tabla.toLower(), columna.toLower());
    return leeRetenciones(db, consulta, { tabla.toLower(), claves.join(QChar(31)) });
}

QString TextoRetenciones(const QList<Retencion> &retenciones)
{
    QStringList partes;
    for (const Retencion &r : retenciones)
        partes << (r.fila.isEmpty() ? QString()
                                    : QStringLiteral("la fila ") + r.fila + QStringLiteral(" de "))
                + QStringLiteral("la tabla ") + r.tabla + QStringLiteral(" la retiene ") + r.quien;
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

QString MotivoRetenciones(const QString &base, const QList<Retencion> &retenciones)
{
    if (retenciones.isEmpty())
        return QString();
    return QStringLiteral("En la base \"") + base.trimmed() + QStringLiteral("\", ")
        + TextoRetenciones(retenciones) + QStringLiteral(". ") + RemedioRetenciones(retenciones);
}

} // namespace tarvisol::db
