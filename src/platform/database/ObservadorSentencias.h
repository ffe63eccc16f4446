#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <optional>

namespace tarvisol::db {

class ClsBaseDatos;

// Told of every statement a session counts in SentenciasEjecutadas, with its
// values as bound, before it runs: benchmarks replay a screen's statements
// bare with it. The program itself never sets one.
using ObservadorSentencias = std::function<void(const QString &sql, const QVariantList &valores)>;

// Sets the observer of `sesion`; an empty one removes it. The session must
// outlive the observer's use or have it removed.
void setObservadorSentencias(const ClsBaseDatos &sesion, ObservadorSentencias observador);

// A switch for tests: one statement of the process fails as the engine would
// fail it, so that a test can walk a flow's statements one by one and see
// what the program does with each failure. The program itself never sets it.
enum class ClaseDeFalla {
    ConexionPerdida, // PostgreSQL: the server ends the connection (a transaction
                     // open is lost); SQLite: a disk I/O error
    Bloqueo,         // another workstation holds the lock past the wait
    SinTabla,        // the engine finds no such table
    SinPermiso,      // the login lacks a right the statement needs (PostgreSQL:
                     // a real refusal of the server's, in its language; SQLite,
                     // which has no rights, gives its authorizer's refusal)
};

struct SentenciaQueFalla
{
    // The statement that fails: the Nth (from 1) of those whose text matches
    // `patron` (every statement when it is empty), counted over every
    // session of the process from the moment the switch is set. Beginning and
    // committing a transaction count as statements ("BEGIN TRANSACTION",
    // "COMMIT TRANSACTION"); a rollback never fails. 0: none fails, the
    // statements are only counted. Only that one fails: the same statement
    // run again (Retry) runs.
    quint64 posicion = 0;
    QRegularExpression patron;
    ClaseDeFalla clase = ClaseDeFalla::SinTabla;
};

// What the switch saw since it was set.
struct RecuentoDeFallas
{
    quint64 contadas = 0;  // statements that matched the pattern
    bool fallo = false;    // the statement at `posicion` was reached and failed
    QString sentencia;     // its text
    QVector<void *> pila;  // the call stack when it failed (return addresses)
    QStringList vistas;    // every statement sent since the switch was set
    QString textoMotor;    // the engine's words of the failure it made
};

// Sets the switch and clears what it saw; std::nullopt removes it and
// keeps what it saw.
void setSentenciaQueFalla(const std::optional<SentenciaQueFalla> &falla);
RecuentoDeFallas RecuentoSentenciaQueFalla();
// For a connection that is no session (the calendar's MySQL store): counts
// `sql` as the sessions' statements are counted and says whether it is the
// one to fail, and how.
std::optional<ClaseDeFalla> CuentaSentenciaQueFalla(const QString &sql);

} // namespace tarvisol::db
