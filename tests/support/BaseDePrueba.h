#pragma once

#include "platform/database/ClsBaseDatos.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace prueba {

// Adds the column "motor" and one row per database engine the tests run on:
// "sqlite" always, "postgresql" when the environment names a server (the
// test command always does; there its absence fails the test).
void motores_data();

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

// Skips the row when no database could be had, fails when one was required.
#define REQUIERE_BASE(b)                                                                    \
    do {                                                                                   \
        if (!(b).valida())                                                                  \
            QFAIL(qPrintable(QStringLiteral("No hay base de datos de prueba para ") + (b).motor)); \
    } while (false)
