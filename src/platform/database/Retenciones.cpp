#include "platform/database/Retenciones.h"

#include "platform/database/ClsBaseDatos.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace tarvisol::db {

namespace {

// A name of the catalogue (a login's, a program's) as a message may show
// it: each control character (a line break, a tab) written "?".
QString limpio(const char *expresion)
{
    return QStringLiteral("pg_catalog.regexp_replace(CAST(%1 AS text), '[[:cntrl:]]', '?', 'g')")
        .arg(QLatin1String(expresion));
}

// The session of pg_stat_activity `a` whose process holds a lock: its
// number and login, and what the server lets this login see of it besides
// (the program it says it is; its workstation and since when it holds what
// it holds only to the administrator and the logins he lets read them).
// The program's name is the session's own words, up to 63 bytes of them:
// quoted as its own, never to be read as the message's.
QString quienEsLaSesion(const char *proceso)
{
    return QStringLiteral("pg_catalog.format('la sesión %s (login %s)', ") + QLatin1String(proceso)
        + QStringLiteral(", ") + limpio("a.usename")
        + QStringLiteral(
            ") || CASE WHEN a.client_addr IS NULL THEN '' "
            "ELSE pg_catalog.format(', desde el equipo %s', pg_catalog.host(a.client_addr)) END "
            "|| CASE WHEN COALESCE(a.application_name, '') = '' THEN '' "
            "ELSE pg_catalog.format(', con un programa que se da el nombre «%s»', "
            "pg_catalog.translate(")
        + limpio("a.application_name")
        + QStringLiteral(
            ", '«»', '?\?')) END "
            "|| CASE WHEN a.xact_start IS NOT NULL THEN pg_catalog.format("
            "', en una transacción abierta el %s', "
            "pg_catalog.to_char(a.xact_start, 'DD/MM/YYYY HH24:MI')) "
            "WHEN a.backend_start IS NOT NULL THEN pg_catalog.format(', conectada el %s', "
            "pg_catalog.to_char(a.backend_start, 'DD/MM/YYYY HH24:MI')) ELSE '' END");
}

// The prepared transaction of pg_prepared_xacts `p`: its name as ROLLBACK
// PREPARED takes it, its login and when it was prepared.
QString quienEsLaPreparada()
{
    return QStringLiteral("pg_catalog.format('la transacción preparada %s (login %s), preparada "
                          "el %s', pg_catalog.quote_literal(")
        + limpio("p.gid") + QStringLiteral("), ") + limpio("p.owner")
        + QStringLiteral(", pg_catalog.to_char(p.prepared, 'DD/MM/YYYY HH24:MI'))");
}

// Who a lock of pg_locks `l` (joined with pg_stat_activity `a`) belongs
// to: a prepared transaction's locks have no process, and the transaction
// is found by the lock on its own id, which shares their virtual
// transaction.
QString quienTieneElCerrojo()
{
    return QStringLiteral("CASE WHEN l.pid IS NOT NULL THEN ") + quienEsLaSesion("l.pid")
        + QStringLiteral(" ELSE COALESCE((SELECT ") + quienEsLaPreparada()
        + QStringLiteral(
            " FROM pg_catalog.pg_locks t JOIN pg_catalog.pg_prepared_xacts p "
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
// process and the row's key. Empty when it could not be read; `leida`, when
// given, tells that apart from nobody.
QList<Retencion> leeRetenciones(QSqlDatabase &db, const QString &consulta,
    const QStringList &valores, bool *leida = nullptr)
{
    QList<Retencion> r;
    if (leida)
        *leida = false;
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
    if (leida)
        *leida = !q.lastError().isValid();
    return r;
}

// The modes of a table's lock that keep a reader out (LOCK TABLE's own,
// ALTER TABLE's)...
const QStringList &modosContraLectores()
{
    static const QStringList m = { QStringLiteral("AccessExclusiveLock") };
    return m;
}

// ...and those that keep out the writer of its rows, and the one that
// locks them (SELECT ... FOR UPDATE), while readers go on: LOCK TABLE ...
// IN SHARE, SHARE ROW EXCLUSIVE or EXCLUSIVE MODE, an index being built.
const QStringList &modosContraEscritores()
{
    static const QStringList m = { QStringLiteral("ShareLock"),
        QStringLiteral("ShareRowExclusiveLock"), QStringLiteral("ExclusiveLock") };
    return m;
}

// Who holds a lock on tables of the schema public of this connection's
// database besides it: locks of the modes `modos` alone, or of any mode
// when none are named; on the tables `tablas`, or on any when none are
// named. One row for each holder of a table, whatever number of locks it
// holds there. Only the catalogue is read, never the tables themselves.
QList<Retencion> retencionesDeTablas(
    QSqlDatabase &db, const QStringList &modos, const QStringList &tablas)
{
    static const QString consulta
        = QStringLiteral("SELECT DISTINCT pg_catalog.format('%I.%I', n.nspname, c.relname), ")
        + quienTieneElCerrojo()
        + QStringLiteral(
            ", l.pid IS NULL, l.pid, '' "
            "FROM pg_catalog.pg_locks l "
            "JOIN pg_catalog.pg_class c ON c.oid = l.relation "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid "
            "WHERE l.locktype = 'relation' AND l.granted "
            "AND (CAST(? AS text) = '' OR l.mode = ANY (pg_catalog.string_to_array("
            "CAST(? AS text), pg_catalog.chr(31)))) AND ")
        + deOtroEnEstaBase()
        + QStringLiteral(" AND n.nspname = 'public' AND (CAST(? AS text) = '' "
                         "OR c.relname = ANY (pg_catalog.string_to_array(CAST(? AS text), "
                         "pg_catalog.chr(31)))) ORDER BY 1, 2");
    QStringList nombres;
    for (const QString &t : tablas) {
        if (!t.trimmed().isEmpty())
            nombres << t.trimmed().toLower();
    }
    const QString lista = nombres.isEmpty() ? QStringLiteral("") : nombres.join(QChar(31));
    const QString m = modos.isEmpty() ? QStringLiteral("") : modos.join(QChar(31));
    return leeRetenciones(db, consulta, { m, m, lista, lista });
}

// Adds to `r` the holders in `mas` it does not name yet.
void agrega(QList<Retencion> &r, const QList<Retencion> &mas)
{
    for (const Retencion &q : mas) {
        if (!std::any_of(r.cbegin(), r.cend(), [&](const Retencion &x) {
                return x.tabla == q.tabla && x.fila == q.fila && x.quien == q.quien;
            }))
            r << q;
    }
}

} // namespace

QList<Retencion> QuienRetiene(QSqlDatabase &db, const QString &tabla)
{
    return retencionesDeTablas(db, modosContraLectores(), { tabla });
}

QList<Retencion> QuienUsaTablas(QSqlDatabase &db, const QStringList &tablas)
{
    // A read left open in a transaction holds the weakest lock, which a
    // change of the table's layout or its policies still waits for.
    return tablas.isEmpty() ? QList<Retencion>() : retencionesDeTablas(db, {}, tablas);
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

QList<Retencion> QuienTieneCerrojo(QSqlDatabase &db, qint32 clase, qint32 clave)
{
    // Two integer keys are kept as they are, read as unsigned, with
    // objsubid 2.
    static const QString consulta = QStringLiteral("SELECT '', ") + quienTieneElCerrojo()
        + QStringLiteral(", l.pid IS NULL, l.pid, '' FROM pg_catalog.pg_locks l "
                         "LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid "
                         "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 2 "
                         "AND l.classid = CAST(? AS oid) AND l.objid = CAST(? AS oid) AND ")
        + deOtroEnEstaBase() + QStringLiteral(" ORDER BY 2");
    return leeRetenciones(db, consulta,
        { QString::number(quint32(clase)), QString::number(quint32(clave)) });
}

QList<Retencion> QuienRetieneFilas(QSqlDatabase &db, const QString &tabla,
    const QString &columna, const QStringList &claves)
{
    QList<Retencion> r;
    if (!ClsBaseDatos::EsIdentificador(tabla) || !ClsBaseDatos::EsIdentificador(columna)
        || tabla.contains(QLatin1Char('.')) || columna.contains(QLatin1Char('.'))
        || claves.isEmpty())
        return r;
    // The rows are read from the table itself, which a hold of the whole
    // table keeps from every reader, this look included: that hold is
    // named instead, from the catalogue alone. Taken between the two, the
    // read waits the connection's bound for it and it is named then.
    r = QuienRetiene(db, tabla);
    if (!r.isEmpty())
        return r;
    // A row being written or locked carries the writer's transaction in
    // its xmax, which holds the lock on its own id that every waiter
    // waits on; a prepared transaction keeps that lock, without a
    // process, until it ends.
    const QString consulta = QStringLiteral(
        "SELECT pg_catalog.format('%I.%I', 'public', CAST(? AS text)), "
        "CASE WHEN l.pid IS NOT NULL THEN %3 ELSE %4 END, l.pid IS NULL, l.pid, f.clave "
        "FROM (SELECT CAST(t.%2 AS text) AS clave, t.xmax FROM public.%1 t "
        "WHERE CAST(t.%2 AS text) = ANY (pg_catalog.string_to_array(CAST(? AS text), "
        "pg_catalog.chr(31)))) f "
        "JOIN pg_catalog.pg_locks l ON l.locktype = 'transactionid' "
        "AND l.transactionid = f.xmax AND l.mode = 'ExclusiveLock' AND l.granted "
        "LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid "
        "LEFT JOIN pg_catalog.pg_prepared_xacts p ON p.transaction = f.xmax "
        "WHERE l.pid IS DISTINCT FROM pg_catalog.pg_backend_pid() "
        "AND (l.pid IS NOT NULL OR p.gid IS NOT NULL) ORDER BY 5, 2")
                                 .arg(tabla.toLower(), columna.toLower(),
                                     quienEsLaSesion("l.pid"), quienEsLaPreparada());
    bool leida = false;
    r = leeRetenciones(db, consulta, { tabla.toLower(), claves.join(QChar(31)) }, &leida);
    if (!leida) {
        r = QuienRetiene(db, tabla);
        if (!r.isEmpty())
            return r;
    }
    // A hold of the whole table that lets readers in keeps out every
    // writer of these rows all the same: named for each of them.
    for (Retencion t : retencionesDeTablas(db, modosContraEscritores(), { tabla })) {
        t.tablaEntera = true;
        for (const QString &clave : claves) {
            t.fila = clave;
            agrega(r, { t });
        }
    }
    return r;
}

QString TextoRetenciones(const QList<Retencion> &retenciones)
{
    QStringList partes;
    for (const Retencion &r : retenciones)
        partes << (r.fila.isEmpty() ? QString()
                                    : QStringLiteral("la fila ") + r.fila + QStringLiteral(" de "))
                + QStringLiteral("la tabla ") + r.tabla + QStringLiteral(" la retiene ") + r.quien
                + (r.tablaEntera && !r.fila.isEmpty()
                        ? QStringLiteral(", que cierra toda la tabla a quien la escriba")
                        : QString());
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

QString MotivoCerrojo(
    const QString &base, const QString &loRetiene, const QList<Retencion> &retenciones)
{
    if (retenciones.isEmpty())
        return QString();
    QStringList quienes;
    for (const Retencion &r : retenciones) {
        // A hold of the whole table, not of what the program waited for
        // alone, is named with its table.
        const QString quien = r.quien
            + (!r.tabla.isEmpty() && (r.fila.isEmpty() || r.tablaEntera)
                    ? QStringLiteral(", que tiene tomada toda la tabla ") + r.tabla
                    : QString());
        if (!quienes.contains(quien))
            quienes << quien;
    }
    return QStringLiteral("En la base \"") + base.trimmed() + QStringLiteral("\", ") + loRetiene
        + QLatin1Char(' ') + quienes.join(QStringLiteral(" y ")) + QStringLiteral(". ")
        + RemedioRetenciones(retenciones);
}

QString EsperaSinSalida(const QList<Retencion> &retenciones)
{
    // A session ends, and lets go, by itself; a prepared transaction never
    // does: trying again is no use until the administrator acts.
    const bool preparada = std::any_of(retenciones.cbegin(), retenciones.cend(),
        [](const Retencion &r) { return r.preparada; });
    return preparada
        ? QStringLiteral("La base de datos está ocupada por una transacción preparada, que no "
                         "se suelta sola: volver a intentarlo no sirve hasta que el "
                         "administrador la deshaga.")
        : QString();
}

bool EsperaCerrojoNombrado(ClsBaseDatos &s, const QString &loRetiene,
    const std::function<bool()> &toma,
    const std::function<QList<Retencion>(QSqlDatabase &)> &quien)
{
    if (s.motor() != Motor::PostgreSQL)
        return toma();
    const int antes = s.Errors().Count();
    if (toma())
        return true;
    const ErroresConexion errores = s.Errors();
    int espera = -1;
    for (int i = antes; i < errores.Count() && espera < 0; ++i) {
        if (errores.Item(i).NativeError == NativeError::EsperaBloqueo)
            espera = i;
    }
    if (espera < 0)
        return false;
    // The wait left the transaction aborted: the holders are looked up on
    // a connection of their own, as the session's login. A savepoint
    // around the wait would keep the transaction usable, but a row locked
    // inside one carries the savepoint's own id, which no lock names once
    // it is released: another workstation could not name this one.
    // It waits no longer than the session would: a look that must read the
    // held table, held as a whole, names the table's holders once its wait
    // runs out.
    QList<Retencion> retenciones;
    {
        static QAtomicInt vez;
        const QString nombre
            = QStringLiteral("tarvisol_retenciones_%1").arg(vez.fetchAndAddRelaxed(1));
        {
            QSqlDatabase otra = QSqlDatabase::cloneDatabase(s.baseQt(), nombre);
            if (s.AbreCopiaAcotada(otra))
                retenciones = quien(otra);
            otra.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    }
    if (retenciones.isEmpty())
        return false;
    // What the wait said, now naming who holds the lock.
    ErroresConexion nombrados;
    for (int i = 0; i < errores.Count(); ++i) {
        ErrorConexion e = errores.Item(i);
        if (i == espera) {
            const QString sinSalida = EsperaSinSalida(retenciones);
            e.Description = (sinSalida.isEmpty() ? e.Description : sinSalida)
                + QStringLiteral("\r\n") + MotivoCerrojo(s.BaseDeDatos, loRetiene, retenciones);
        }
        nombrados.Agregar(e);
    }
    s.Errors() = nombrados;
    return false;
}

QString MotivoRetenciones(const QString &base, const QList<Retencion> &retenciones)
{
    if (retenciones.isEmpty())
        return QString();
    return QStringLiteral("En la base \"") + base.trimmed() + QStringLiteral("\", ")
        + TextoRetenciones(retenciones) + QStringLiteral(". ") + RemedioRetenciones(retenciones);
}

} // namespace tarvisol::db
