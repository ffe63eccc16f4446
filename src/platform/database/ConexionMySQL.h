#pragma once

#include "platform/database/Recordset.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tarvisol::db {

// A connection of its own to a MySQL or MariaDB server through Qt SQL's MySQL
// driver, for a storage that lives outside the program's database (the
// calendar's MySQL provider). Every statement is prepared and its values
// bound; nothing throws: a failure returns false or an empty result and
// leaves its text in UltimoError.
class ConexionMySQL
{
public:
    struct Parametros
    {
        QString Servidor; // host name or address; empty is the local server
        int Puerto = 0; // 0 is the server's default port
        QString BaseDeDatos;
        QString Usuario; // empty: the client library's own (the login name)
        QString Clave;
        QString Socket; // a local server's socket file, when not the default one
    };

    ConexionMySQL();
    ~ConexionMySQL();
    ConexionMySQL(const ConexionMySQL &) = delete;
    ConexionMySQL &operator=(const ConexionMySQL &) = delete;

    // Whether Qt's MySQL driver is installed.
    static bool DriverDisponible();

    bool Abrir(const Parametros &p);
    void Cerrar();
    bool Abierta() const { return m_abierta; }
    QString UltimoError() const { return m_error; }

    // One statement whose "?" take the values in order. `nuevoId` receives the
    // key the server gave the row an INSERT added; `filas` the rows changed.
    bool Ejecutar(const QString &sql, const QVariantList &valores = {}, QVariant *nuevoId = nullptr,
        int *filas = nullptr);
    // The rows of a query; a closed recordset when it failed.
    Recordset AbrirRecordset(const QString &sql, const QVariantList &valores = {});

    // Statements sent since the connection was made (tests count them).
    quint64 SentenciasEjecutadas() const { return m_sentencias; }

private:
    QString m_nombre;
    bool m_abierta = false;
    QString m_error;
    quint64 m_sentencias = 0;
};

} // namespace tarvisol::db
