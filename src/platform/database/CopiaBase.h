#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace tarvisol::db {

class ClsBaseDatos;

// Rows per table of a database, as one snapshot saw them.
using FilasPorTabla = QMap<QString, qint64>;

// A fingerprint of the rows of every table: each row's values hashed, the
// hashes added up, so that the order of the rows does not count and a
// changed, missing or extra row does.
using HuellasPorTabla = QMap<QString, QString>;

struct ResultadoCopia
{
    bool ok = false;
    QString motivo;         // why it failed, in Spanish, for the user and the log
    QString detalle;        // the engine's own words of that failure, for the log only
    FilasPorTabla filas;    // rows per table in the copy's snapshot
    HuellasPorTabla huellas; // the rows' fingerprint per table, same snapshot
    QByteArray suma;        // SHA-256 of the copy file as written (CopiaBaseDatos)
                            // or as checked (VerificaCopia)
};

// Copies the session's database into `archivo` (created or replaced,
// readable by its owner only): on SQLite a database file through SQLite's
// online backup API; on PostgreSQL a dump of pg_dump's custom format, its
// password only in pg_dump's environment, of what the program owns alone:
// the schema public, with the extensions there of the database's owner or
// of a superuser. The rows of each of the owner's tables there are counted
// and fingerprinted in the very snapshot that the copy holds, and the
// file's SHA-256 is taken once written. Nothing another login made is read:
// where the schema public holds an object of another login, there is no
// copy and the motive names it (`ResultadoCopia::motivo`). A table that
// another session keeps from readers (a lock any login of the company's
// group may take, also in a prepared transaction that outlives its
// session) is waited for as long as the session waits for a lock, in the
// counts and in pg_dump; then there is no copy, and the motive names the
// table and what holds it. `limiteSeg` bounds each statement and pg_dump
// (version 14 or later).
ResultadoCopia CopiaBaseDatos(ClsBaseDatos &sesion, const QString &archivo, int limiteSeg = 7200);

// Checks a copy made by CopiaBaseDatos against what the source held: the
// file must still be the one written (its SHA-256, when `origen` has one);
// it is restored into a scratch database (a scratch file beside the copy on
// SQLite, a new database loaded by pg_restore on PostgreSQL, every entry of
// the copy but the schema public itself, which the new database has, its
// list of them kept in a scratch file beside the copy, which names the
// database and stands for the check while it runs) and every table's
// rows counted and fingerprinted there must equal the source's. The scratch
// database is removed. On PostgreSQL the scratch database is made and
// loaded with the login of `restaura` (the session itself when null), which
// needs the CREATEDB right. The result's `suma` is the SHA-256 of the bytes
// checked, to be kept beside the copy.
ResultadoCopia VerificaCopia(ClsBaseDatos &sesion, const QString &archivo,
                             const ResultadoCopia &origen, int limiteSeg = 7200,
                             const ClsBaseDatos *restaura = nullptr);

// Removes from `carpeta` what writers that are gone left there: the
// whole-file writer's clean-up (this user's files, of this machine, of a
// process that is gone, unlocked), over again while it finds more, since it
// takes one file of each writer at a time and a copy's scratch file may
// have left SQLite's journal beside it.
void LimpiaSobrantes(const QString &carpeta);

// Removes what an interrupted check left: its scratch files in `carpeta`
// (LimpiaSobrantes), and on PostgreSQL the scratch databases of the
// session's login whose check's list, which each one's comment names, was
// there and went in that sweep (or in the sweep of the list's own folder):
// the whole-file writer's proof that the check ran on this machine and its
// process is gone. Those are dropped (the sessions of that login still in
// one are ended, an autovacuum worker is waited for, a few times over). One
// whose list is still there, locked by a live check of this machine, is
// left alone; any other that cannot be proven gone so (another machine's,
// one whose list is not to be found, one named before checks named theirs
// after their list) is left, its name in `inciertas`. False when a
// left-over could not be removed; `quedan` gets the names of the scratch
// databases left so.
bool LimpiaRestosVerificacion(const ClsBaseDatos &sesion, const QString &carpeta,
                              QStringList *quedan = nullptr, QStringList *inciertas = nullptr);

// Checks an SQLite copy on its own, with the program's text functions and
// collations (which its indexes name): restored into a scratch file beside
// it, SQLite's integrity check, every row read. Empty when it is whole, else
// why not: also when no file stands at its name (a folder, a pipe, a
// device, which are never opened) or the file is empty.
QString CompruebaCopiaSqlite(const QString &archivo);

// The SHA-256 of a file, in lower-case hexadecimal; empty when it cannot
// be read.
QString Sha256Hex(const QString &archivo);

// The arguments of pg_dump for the session's database: host, port, user,
// snapshot, its wait for a table lock (the session's lock time-out), the
// schema public and the extensions named (each matched by its name
// alone), format and file. Never the password, which other users could
// read in the process list.
QStringList ArgumentosPgDump(const ClsBaseDatos &sesion, const QString &snapshot,
                             const QString &archivo, const QStringList &extensiones = {});
// The arguments of pg_restore that load `archivo` into database `base`
// with the session's login: the entries of `lista` (a table of contents
// from pg_restore --list) when it is given.
QStringList ArgumentosPgRestore(const ClsBaseDatos &sesion, const QString &base,
                                const QString &archivo, const QString &lista = QString());

// Runs a program and waits for it, letting the window's events run, at most
// `limiteSeg` seconds (then it is killed). `entorno` adds variables to its
// environment. The program is killed when this process ends first. True
// when it ran and ended with code 0; `salida` receives what it wrote on its
// error output, or why it did not start or end; `propio` only the latter,
// in Spanish (empty when the program ran and failed on its own).
bool EjecutaYEspera(const QString &programa, const QStringList &argumentos,
                    const QMap<QString, QString> &entorno, int limiteSeg, QString *salida,
                    QString *propio = nullptr);

} // namespace tarvisol::db
