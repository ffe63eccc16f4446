#pragma once

#include "platform/database/ErroresMotor.h"
#include "platform/database/Recordset.h"
#include "platform/database/SesionAparte.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QSqlError;
class QSqlQuery;

namespace tarvisol::db {

// A connection of its own to a MySQL or MariaDB server through Qt SQL's MySQL
// driver, for a storage that lives outside the program's database (the
// calendar's MySQL provider). Every statement is prepared and its values
// bound; nothing throws: a failure returns false or an empty result and
// leaves why in UltimoFallo.
//
// A connection the server ended (restarted, or the connection killed), or on
// which the client library failed, is made again at the next statement and
// that statement sent once more, when no transaction is open and the
// statement had not reached the server (or only reads). Inside a
// transaction what it held is lost with it: every statement fails, saying
// so, until the transaction ends. No call waits for the server longer than
// Parametros::EsperaSegundos, opening the connection included.
//
// The server's end of the connection is bounded too (the session's own
// settings, which any login may make), so that a workstation cut off inside
// a transaction keeps its locks from the others only for a while; and a
// connection made again after a loss ends the earlier one, whose end on the
// server may still be open, so that its locks go at once.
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
        // How long a statement may wait for the server's answer, and for a
        // sent statement to leave, before it is given up; the opening of the
        // connection waits no longer than this either (10 seconds at most).
        int EsperaSegundos = EsperaServidorSegundos;
    };

    // How long the server keeps a transaction of this connection that waits
    // for its next statement before it ends the connection, undoing the
    // transaction and letting its locks go.
    static constexpr int TransaccionOciosaSegundos = 10;

    ConexionMySQL();
    ~ConexionMySQL();
    ConexionMySQL(const ConexionMySQL &) = delete;
    ConexionMySQL &operator=(const ConexionMySQL &) = delete;

    // Where the connection writes what went wrong without failing a call (a
    // bound of the server's end that the server refused, an earlier
    // connection it could not end): the error log of its owner. Without
    // one, Qt's warnings.
    using Registro = std::function<void(const QString &texto)>;
    void setRegistro(Registro registro) { m_registro = std::move(registro); }

    // Whether Qt's MySQL driver is installed.
    static bool DriverDisponible();

    // Opens the connection. A socket name holding ";" is refused: the driver
    // would read what follows as further options of the connection.
    bool Abrir(const Parametros &p);
    void Cerrar();
    bool Abierta() const { return m_abierta; }
    // Why the last call failed: for the common failures (server out of reach
    // or lost, log-in refused, lock wait, a call that waited too long, a
    // text too long for its column, a statement too big for the server, any
    // other failure of the client library) a Spanish text that says what to
    // do, else the server's words; the server's or the client library's own
    // words in TextoMotor. Empty after a call that worked.
    const ErrorConexion &UltimoFallo() const { return m_fallo; }
    QString UltimoError() const { return m_fallo.Description; }
    // The last call failed after what it asked had reached the server, and
    // the answer was lost (the server stopped answering, or the connection
    // went): a COMMIT, or a change outside a transaction, that the server
    // may have done all the same.
    bool ResultadoIncierto() const { return m_incierto; }
    // The last call failed because the server did not answer within the
    // wait (a stopped server; a connection that could not be opened in time).
    bool SinRespuesta() const { return m_sinRespuesta; }
    // The database and server, for messages (never the password).
    QString Destino() const { return destino(); }

    // One statement whose "?" take the values in order. `nuevoId` receives the
    // key the server gave the row an INSERT added; `filas` the rows an UPDATE
    // found (changed or not) or a DELETE removed.
    bool Ejecutar(const QString &sql, const QVariantList &valores = {}, QVariant *nuevoId = nullptr,
        int *filas = nullptr);
    // The rows of a query; a closed recordset when it failed.
    Recordset AbrirRecordset(const QString &sql, const QVariantList &valores = {});

    bool IniciarTransaccion();
    // False when the server did not keep the transaction (then it is over).
    bool ConfirmarTransaccion();
    void DeshacerTransaccion();
    bool EnTransaccion() const { return m_enTransaccion; }

    // Statements sent since the connection was made (tests count them).
    quint64 SentenciasEjecutadas() const { return m_sentencias; }

private:
    // Prepares and runs one statement, making the connection again once when
    // the server had ended it. `lectura`: a statement that changes nothing,
    // which may be sent again after it failed on the way.
    bool ejecuta(QSqlQuery &q, const QString &sql, const QVariantList &valores, bool lectura);
    // The database handle, opened again first when a lost connection left it
    // closed and no transaction is open; false (and why) when it cannot be.
    bool conexionLista();
    bool reconecta();
    // The session settings every connection starts with.
    bool preparaSesion();
    // The bounds of the server's end; false only when the connection was
    // lost meanwhile.
    bool limitaExtremoServidor();
    // Who this connection is on the server, and since when the server runs.
    struct Identidad
    {
        qlonglong id = 0; // 0: not known
        QString usuario;
        QString host; // address and port; a local socket's has no port
        qlonglong inicioServidor = 0; // seconds since 1970
        QString motivo; // why it is not known
    };
    void leeIdentidad();
    // Ends `anterior`, this store's connection before the current one.
    void terminaAnterior(const Identidad &anterior);
    // Who holds what a statement of this connection waited for in vain,
    // and how long the server lets him: for the user's text of the wait.
    QString quienRetiene();
    void registra(const QString &texto) const;
    // Records a failure of the driver; a lost connection closes the handle so
    // that the next statement opens it again. `esperaAgotada`: the call lasted
    // as long as it may (`segundos`, the statement's wait when 0). Always
    // false.
    bool falla(const QSqlError &error, bool esperaAgotada = false, int segundos = 0);
    QString destino() const;
    int esperaConexion() const;

    QString m_nombre;
    Parametros m_parametros;
    bool m_abierta = false;
    bool m_enTransaccion = false;
    bool m_transaccionPerdida = false; // the connection went while it was open
    ErrorConexion m_perdida; // how that loss was told
    ErrorConexion m_fallo;
    bool m_incierto = false;
    bool m_sinRespuesta = false;
    quint64 m_sentencias = 0;
    QString m_sentencia; // the last statement sent: what a refusal of it names
    Identidad m_identidad; // the current connection's
    // This store's earlier connection that the server would not let it end
    // (its id 0 when there is none): what it held it may hold still.
    qlonglong m_anteriorSinTerminar = 0;
    // The server refused the bound of an idle transaction: one left open
    // holds its locks until the server's wait_timeout.
    bool m_sinLimiteOcioso = false;
    Registro m_registro;
};

} // namespace tarvisol::db
