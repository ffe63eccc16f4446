#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace tarvisol::db { class ClsBaseDatos; }

namespace tarvisol::esquema {

// The program's base schema: the tables the program reads and writes that an
// ERP database would already hold, created on a new database and brought up
// to date on an older one.
//
// Each step is a resource ":/esquema/vNNN_name.sql" written with the portable
// type names of ClsBaseDatos::AdaptarDDL. Where the engines differ,
// "vNNN_name.sqlite.sql" or "vNNN_name.postgresql.sql" holds that engine's
// statements: they take the place of a "{PROPIO_DEL_MOTOR}" line in the
// shared step, or of the whole step when it has no such line.
// A step runs once, inside a transaction, and is recorded by its number in
// TARVISOL_ESQUEMA, so steps merged out of order still run.
struct Paso
{
    int numero = 0;
    QString nombre;
    QString recurso;
};

// The steps that ship with the program, in order.
QList<Paso> Pasos();
// The numbers of the steps this database has already run.
QList<int> PasosAplicados(db::ClsBaseDatos &s);
// Runs every step the database lacks. On failure the failing step is rolled
// back, the session's errors say why and `error` names the step.
bool ActualizaEsquema(db::ClsBaseDatos &s, QString *error = nullptr);

// Who besides the session holds the turn of the workstations that lay out
// the schema, with what the server's administrator does about it: "En la
// base "X", el turno de los pasos del esquema lo retiene la transacción
// preparada 'x' (login carla). El administrador del servidor ...". Any
// login may take that turn; one that keeps it in a prepared transaction
// keeps it until the administrator rolls it back, and ActualizaEsquema
// does not wait for it. Empty when nobody does, and on SQLite.
QString MotivoTurnoRetenido(db::ClsBaseDatos &s);

// A database that has run no step yet may be given the whole schema at once
// by `copia` before its steps are run one by one: the tests lay the steps on
// a database of their own once per test program and copy it into each new
// one. `copia` returns false to leave the steps to run (it must leave the
// database as it found it then); the steps still run for whatever the copy
// lacks. An empty function removes it. The program itself never sets one.
using CopiaEsquema = std::function<bool(db::ClsBaseDatos &s)>;
void InstalaCopiaEsquema(CopiaEsquema copia);

} // namespace tarvisol::esquema
