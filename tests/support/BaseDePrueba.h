#pragma once

#include "platform/database/ClsBaseDatos.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace prueba {

// The database engines every database test runs on, "sqlite" and
// "postgresql": the one list of the tests. A PostgreSQL row without a server
// (TARVISOL_TEST_PGHOST unset) is skipped with its reason, and fails when
// TARVISOL_TEST_REQUIERE_PG says that the server is required (the test
// command always does).
QStringList motores();
// Adds the column "motor" and one row per engine of motores().
void motores_data();
// Adds the columns "motor" and "respuesta" (to an error dialog): one row per
// engine and each of Abort, Ignore and Retry.
void motoresYRespuestas_data();
// The environment names a PostgreSQL server for the tests.
bool hayPostgres();
// The environment requires that server: its absence fails the test.
bool requierePostgres();
// Why a database on `motor` may be missing without failing the test (empty
// when its absence is a failure).
QString razonParaOmitir(const QString &motor);
// The failure message when no database on `motor` could be had.
QString faltaBase(const QString &motor);
// A PostgreSQL database with the program's schema laid, for a test that
// makes databases of its own with CREATE DATABASE ... TEMPLATE: the
// program's start then finds its tables as in every test database. The
// server's empty template when the schema is laid step by step
// (TARVISOL_TEST_ESQUEMA_PASO_A_PASO) or could not be laid.
QString plantillaConEsquema();

// A new, empty database on one engine, dropped when the object goes.
class BaseDePrueba
{
public:
    explicit BaseDePrueba(const QString &motor);
    ~BaseDePrueba();

    bool valida() const { return m_sesion && m_sesion->Conectado(); }
    tarvisol::db::ClsBaseDatos &sesion() { return *m_sesion; }
    // A second, independent connection to the same database (another workstation).
    std::unique_ptr<tarvisol::db::ClsBaseDatos> otraConexion() const;
    // Sets the connection properties of `s` to this database.
    void configura(tarvisol::db::ClsBaseDatos &s) const;
    // The session parameter text that opens this database.
    QString parametroTexto() const;

    QString motor;
    QString servidor;   // "sqlite" or the PostgreSQL host
    int puerto = 0;
    QString base;       // SQLite file or PostgreSQL database
    QString usuario;
    QString clave;
    QString carpeta;    // a temporary folder of the test's own

private:
    QTemporaryDir m_dir;
    std::unique_ptr<tarvisol::db::ClsBaseDatos> m_sesion;
};

} // namespace prueba

// Skips the row when no database could be had and none was required, fails
// otherwise.
#define REQUIERE_BASE(b)                                                                    \
    do {                                                                                   \
        if (!(b).valida()) {                                                                \
            const QString razon_ = prueba::razonParaOmitir((b).motor);                       \
            if (!razon_.isEmpty())                                                          \
                QSKIP(qPrintable(razon_));                                                  \
            QFAIL(qPrintable(prueba::faltaBase((b).motor)));                                \
        }                                                                                  \
    } while (false)

// For a test of PostgreSQL alone: skips without a server unless one is
// required, then fails.
#define REQUIERE_POSTGRES()                                                                 \
    do {                                                                                   \
        if (!prueba::hayPostgres()) {                                                       \
            const QString razon_ = prueba::razonParaOmitir(QStringLiteral("postgresql"));    \
            if (!razon_.isEmpty())                                                          \
                QSKIP(qPrintable(razon_));                                                  \
            QFAIL("Se requiere el servidor PostgreSQL de prueba (TARVISOL_TEST_PGHOST)");   \
        }                                                                                  \
    } while (false)

// For a test that logs in as the test server's administrator: as
// REQUIERE_POSTGRES, and the administrator must be named too.
#define REQUIERE_ADMINISTRADOR()                                                            \
    do {                                                                                   \
        REQUIERE_POSTGRES();                                                               \
        if (qEnvironmentVariable("TARVISOL_TEST_PGADMIN").isEmpty()) {                      \
            const char *falta = "Sin el administrador del servidor de prueba "              \
                                "(TARVISOL_TEST_PGADMIN; scripts/pg-prueba.sh lo da)";     \
            if (!qEnvironmentVariable("TARVISOL_TEST_REQUIERE_PG").isEmpty())               \
                QFAIL(falta);                                                              \
            QSKIP(falta);                                                                  \
        }                                                                                  \
    } while (false)
