#pragma once

#include <QList>
#include <QString>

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

} // namespace tarvisol::esquema
