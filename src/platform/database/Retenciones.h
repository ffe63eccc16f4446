#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvisol::db {

class ClsBaseDatos;

// One lock that keeps readers or writers out of a table: the table
// ("public.ta_tareas") and who holds it, as the server's log of the login
// check names him: "la sesión 4711 (login carla)" or "la transacción
// preparada 'x' (login carla)" (a prepared transaction outlives its session
// and the server's restarts, until it is committed or rolled back; its name,
// its login's words, written as ROLLBACK PREPARED takes it, in quotes),
// followed by what the server lets this login see of it: the name a
// session's program gives itself, its login's words in quotes (", con un
// programa que se da el nombre «psql»"), and its workstation and since when
// it holds what it holds (", desde el equipo 192.168.1.5", ", en una
// transacción abierta el 12/03/2026 10:32") where this login may read
// another's (the administrator's roles); when a prepared transaction was
// prepared (", preparada el 12/03/2026 10:32"). Control characters of a
// name are written "?", and so are the quotes of a program's name.
struct Retencion
{
    QString tabla;
    QString quien;
    bool preparada = false; // held by a prepared transaction, not a session
    qint64 proceso = 0;     // the session's server process
    QString fila;           // a row held, not the whole table: the key that names it
    // The row's writer is kept out by a hold of the whole table that lets
    // its readers in (SHARE, SHARE ROW EXCLUSIVE, EXCLUSIVE).
    bool tablaEntera = false;
};

// Who holds, on a PostgreSQL connection's database, a lock that a reader
// of the schema public waits on (ACCESS EXCLUSIVE: LOCK TABLE, ALTER
// TABLE, ...): on table `tabla` of that schema, or on any of its tables
// when empty. This connection's own locks are left out. Empty when nothing
// holds one, or when the catalogue could not be read. It names its
// functions by their pg_catalog names.
QList<Retencion> QuienRetiene(QSqlDatabase &db, const QString &tabla = QString());

// Who keeps, on a PostgreSQL connection's database, the writer of the rows
// of the table `tabla` of the schema public whose column `columna` holds one
// of `claves` waiting: a transaction still open that wrote them, or took them
// with SELECT ... FOR UPDATE (one Retencion a row, its `fila` the row's key);
// a hold of the whole table that lets readers in but no writer (one
// Retencion for each key and holder, marked `tablaEntera`); and, where the
// table is held from its readers too, that hold alone (`fila` empty: the
// rows cannot be read). Readers never wait for the first two, and this look
// does not either; it reads the table only where nothing holds it so, and
// waits for it no longer than the connection's lock bound. Empty when nobody
// holds them, or when the catalogue could not be read. `tabla` and
// `columna` are names the caller's code fixes.
QList<Retencion> QuienRetieneFilas(QSqlDatabase &db, const QString &tabla,
    const QString &columna, const QStringList &claves);

// Who holds, on a PostgreSQL connection's database, the advisory lock
// `clave` (one number, as pg_advisory_lock takes it) besides this
// connection: a session, or a prepared transaction, which never lets it go
// by itself. `quien` and the rest as QuienRetiene gives them, `tabla`
// empty. Empty when nobody else holds it, or when the catalogue could not
// be read.
QList<Retencion> QuienTieneCerrojo(QSqlDatabase &db, qint64 clave);

// Who holds, on a PostgreSQL connection's database, any lock on one of the
// tables `tablas` of the schema public (a read left open in a transaction
// included): what a change of a table's layout or of its row policies
// waits for. This connection's own locks are left out; one Retencion for
// each table and holder. Empty when nobody else holds one, or when the
// catalogue could not be read.
QList<Retencion> QuienUsaTablas(QSqlDatabase &db, const QStringList &tablas);

// As QuienTieneCerrojo, for the advisory lock of two keys `clase` and
// `clave` (pg_advisory_lock(clase, clave)).
QList<Retencion> QuienTieneCerrojo(QSqlDatabase &db, qint32 clase, qint32 clave);

// The holders as one text: "la tabla public.ta_tareas la retiene la
// transacción preparada 'x' (login carla)" ("la fila ULTIMO_BCK de la tabla
// public.ta_configuracion la retiene ..." for a row), several joined by "; ".
QString TextoRetenciones(const QList<Retencion> &retenciones);

// What the server's administrator does about them: a prepared transaction
// is rolled back in its database, a session ended. Empty when there are none.
QString RemedioRetenciones(const QList<Retencion> &retenciones);

// Both, for database `base`: "En la base "ERP", la tabla public.ta_tareas
// la retiene .... El administrador del servidor ... (docs/postgresql.md)."
// Empty when there are none.
QString MotivoRetenciones(const QString &base, const QList<Retencion> &retenciones);

// Who holds a lock the program waits for, for database `base`: "En la base
// "ERP", " + `loRetiene` ("la numeración de los comprobantes FA la
// retiene") + who, each holder once, joined by " y ", + ". " + what the
// administrator does. Empty when there are none.
QString MotivoCerrojo(
    const QString &base, const QString &loRetiene, const QList<Retencion> &retenciones);

// What a wait that ran out says in place of the lock wait's usual words
// when a prepared transaction is among its holders (trying again is no
// use until the administrator rolls it back); empty otherwise.
QString EsperaSinSalida(const QList<Retencion> &retenciones);

// Runs `toma`, a statement that waits for a lock (pg_advisory_xact_lock,
// SELECT ... FOR UPDATE, a write) on the session `s`. When the wait runs out
// (EsperaBloqueo), `quien` looks who holds the lock on a connection of its
// own (the session's transaction is aborted by then), bounded as the
// session is (ClsBaseDatos::AbreCopiaAcotada), and the wait's error
// in the session's list names them after `loRetiene` and says what the
// administrator does (MotivoCerrojo). False whenever `toma` failed, with
// the session's errors, for the caller to roll back as before. On another
// engine it is `toma` alone.
bool EsperaCerrojoNombrado(ClsBaseDatos &s, const QString &loRetiene,
    const std::function<bool()> &toma,
    const std::function<QList<Retencion>(QSqlDatabase &)> &quien);

} // namespace tarvisol::db
