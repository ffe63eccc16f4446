#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace tarvisol::db {

class ClsBaseDatos;

// Rows per table of a database, as one snapshot saw them.
using FilasPorTabla = QMap<QString, qint64>;

struct ResultadoCopia
{
    bool ok = false;
    QString motivo;      // why it failed, for the user and the log
    FilasPorTabla filas; // rows per table in the copy's snapshot
};

// Copies the session's database into `archivo` (created or replaced): on
// SQLite a database file through SQLite's online backup API; on PostgreSQL a
// dump of pg_dump's custom format, its password only in pg_dump's
// environment. The rows of every table are counted in the very snapshot that
// the copy holds. `limiteSeg` bounds the wait for pg_dump.
ResultadoCopia CopiaBaseDatos(ClsBaseDatos &sesion, const QString &archivo, int limiteSeg = 7200);

// Restores a copy made by CopiaBaseDatos into a scratch database (a
// temporary file on SQLite, a new database restored by pg_restore on
// PostgreSQL), counts the rows of every table there and compares them with
// the counts of the copy's snapshot. The scratch database is removed. On
// PostgreSQL the scratch database is made and loaded with the login of
// `restaura` (the session itself when null), which needs the CREATEDB right.
ResultadoCopia VerificaCopia(ClsBaseDatos &sesion, const QString &archivo,
                             const FilasPorTabla &esperadas, int limiteSeg = 7200,
                             const ClsBaseDatos *restaura = nullptr);

// The arguments of pg_dump for the session's database: host, port, user,
// snapshot, format and file. Never the password, which other users could
// read in the process list.
QStringList ArgumentosPgDump(const ClsBaseDatos &sesion, const QString &snapshot,
                             const QString &archivo);
QStringList ArgumentosPgRestore(const ClsBaseDatos &sesion, const QString &base,
                                const QString &archivo);

// Runs a program and waits for it, letting the window's events run, at most
// `limiteSeg` seconds (then it is killed). `entorno` adds variables to its
// environment. True when it ran and ended with code 0; `salida` receives what
// it wrote on its error output.
bool EjecutaYEspera(const QString &programa, const QStringList &argumentos,
                    const QMap<QString, QString> &entorno, int limiteSeg, QString *salida);

} // namespace tarvisol::db
