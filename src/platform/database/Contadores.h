#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tarvisol::db {

// A counter of a table of the schema public (the sequence behind an
// identity column, or behind a serial column's default) that has given
// more than a quarter of the numbers its column takes. Any login that may
// insert into the table draws numbers from it without storing a row (an
// insert a conflict skips, one rolled back, a row of many proposed): once
// it has given them all, no new row of that table is stored, for anyone.
struct ContadorGastado
{
    QString tabla;   // "public.v_mv_cpte"
    QString columna; // "id"
    qint64 dados = 0; // numbers given so far
    qint64 tope = 0;  // numbers the column takes in all
    int cuartos = 1;  // quarters of them given: 1, 2 or 3
    // What the tables' owner runs to give the counter back the numbers it
    // gave past the largest row it numbered itself (those were never
    // stored); rows numbered by hand above what it gave stay where they are.
    QString sentencia;
    // Rows numbered above the last number the counter gave (by hand: the
    // column takes a number given), and the first few of those numbers
    // ("2147483647"); 0 also when the table could not be read.
    qint64 filasArriba = 0;
    QString numerosArriba;
};

// The counters of the tables of the schema public that the session's login
// owns, on a PostgreSQL connection's database, that have given more than a
// quarter of their numbers. Empty when none has, when the login owns none
// of them, or when the catalogue could not be read.
QList<ContadorGastado> ContadoresGastados(QSqlDatabase &db);

// What the owner is told of them, for database `base`: each table with the
// part of its numbers given, why it matters and what he does. Empty when
// there are none.
QString AvisoContadores(const QString &base, const QList<ContadorGastado> &contadores);

} // namespace tarvisol::db
