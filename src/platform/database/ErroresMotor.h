#pragma once

#include <QList>
#include <QString>

namespace tarvisol::db {

// The two engines the session speaks to. The program's SQL is written in the
// part the two share; the session supplies what differs.
enum class Motor { SQLite, PostgreSQL };

// Native error numbers of the ERP database that callers test after a statement.
// Both engines' errors are translated to these so that the program behaves the
// same whichever database it runs on.
namespace NativeError {
constexpr long Sintaxis = 102;             // incorrect syntax
constexpr long ColumnaInexistente = 207;   // invalid column name
constexpr long ObjetoInexistente = 208;    // invalid object name
constexpr long FechaInvalida = 241;        // conversion of a date from text failed
constexpr long FechaFueraDeRango = 242;    // date out of range
constexpr long NuloNoPermitido = 515;      // NULL into a NOT NULL column
constexpr long Referencia = 547;           // foreign key or check constraint conflict
constexpr long Bloqueo = 1205;             // deadlock victim
constexpr long EsperaBloqueo = 1222;       // lock wait ran out: another workstation holds it
constexpr long ObjetoExiste = 2714;        // object already exists
constexpr long ClaveDuplicada = 2627;      // primary key or unique constraint
constexpr long ConversionNumero = 245;     // conversion of a text to a number failed
constexpr long DivisionPorCero = 8134;
constexpr long TextoTruncado = 8152;       // string or binary data would be truncated
constexpr long TiempoAgotado = -2;         // command time-out
constexpr long FalloConexion = 4060;       // cannot open database / log-in failed
constexpr long SoloLectura = 3906;         // the database is read-only
constexpr long DiscoLleno = 1105;          // no room left for the database's data
constexpr long BaseDanada = 824;           // a page of the database cannot be read sound
constexpr long PermisoDenegado = 229;      // the login lacks a right on an object
constexpr long Desconocido = 50000;
}

// One entry of the connection's error list, as callers read it after a statement.
struct ErrorConexion
{
    long NativeError = 0;
    // What the user reads: for the common failures (server out of reach or
    // lost, log-in refused, full disk, read-only or damaged database, lock
    // wait, changes of two workstations that crossed) a Spanish text that
    // says what happened and what to do; for any other error the engine's
    // own words.
    QString Description;
    QString SqlState;
    // The engine's own words, for the error log (empty for the session's own
    // errors).
    QString TextoMotor;
};

// The connection's error list: filled by a failed statement, read and cleared
// by the caller. Statements never throw.
class ErroresConexion
{
public:
    int Count() const { return m_errores.size(); }
    const ErrorConexion &Item(int i) const { return m_errores.at(i); }
    const ErrorConexion &operator[](int i) const { return m_errores.at(i); }
    void Clear() { m_errores.clear(); }
    void Agregar(const ErrorConexion &e) { m_errores.append(e); }
    bool isEmpty() const { return m_errores.isEmpty(); }

    // What a caller reports after a failed statement: the first error of the
    // list (the cause; later ones follow from it), or, when the list is empty,
    // the text given and the unknown error's number.
    QString PrimeraDescripcion(
        const QString &siVacia = QStringLiteral("Error de la base de datos")) const
    {
        return m_errores.isEmpty() ? siVacia : m_errores.first().Description;
    }
    long PrimerNumero() const
    {
        return m_errores.isEmpty() ? NativeError::Desconocido : m_errores.first().NativeError;
    }
    // The engine's own words of that first error, for the error log.
    QString PrimerTextoMotor() const
    {
        return m_errores.isEmpty() ? QString() : m_errores.first().TextoMotor;
    }

private:
    QList<ErrorConexion> m_errores;
};

// Translates an engine's error (its native code, SQLSTATE and message) to the
// ERP database's native number.
long TraduceError(Motor motor, const QString &codigoNativo, const QString &mensaje);

// The common failures a user can act on, told apart whatever the engine.
enum class FallaComun {
    Ninguna,            // any other error: the engine's words are the message
    ConexionRechazada,  // the server does not answer (stopped, out of reach)
    ConexionPerdida,    // the server ended a connection that was open
    Autenticacion,      // the server refused the user or the password
    BaseInexistente,    // the server has no database of that name
    SinPermisoBase,     // the login may not connect to that database
    ConexionNoAceptada, // the server refused the connection for another reason
    DiscoLleno,
    SoloLectura,
    EsperaBloqueo,      // another workstation holds the lock too long
    CruceDePuestos,     // two workstations' changes crossed: this one was undone
    BaseDanada,
};

// Which common failure an engine's error is: on PostgreSQL by its SQLSTATE,
// or, without one, by the client library's own untranslated words; on
// SQLite by its result code, or its words where the code tells no kind.
FallaComun ClasificaFalla(Motor motor, const QString &codigoNativo, const QString &mensaje);

// The Spanish text of a common failure: what happened, on which database
// (`destino`, as ClsBaseDatos::Destino gives it) and what to do. Empty for
// FallaComun::Ninguna.
QString TextoDeFalla(FallaComun falla, Motor motor, const QString &destino);

// The ERP database's number of a common failure; `otro` for
// FallaComun::Ninguna.
long NumeroDeFalla(FallaComun falla, long otro);

// An engine's error as the session keeps it in its list: the ERP database's
// number, the text for the user (TextoDeFalla for a common failure, else the
// engine's words) and the engine's own words. `perdida`: the session found
// its server connection gone, whatever the words. A refused right is told
// in Spanish without the object, which the session names from its statement
// (TextoPermisoNegado). Every error of an engine goes through here.
ErrorConexion ErrorDelMotor(Motor motor, const QString &codigoNativo, const QString &mensaje,
                            const QString &destino, bool perdida = false);

// Whether the PostgreSQL client library's words for a failed connection say
// that the server was not reached (nothing listens there, no answer in
// time, an unknown name) or went while the log-in ran: no refusal of the
// server's came. Its own words, kept untranslated (MensajesLibpqSinTraducir).
bool SinLlegarAlServidor(const QString &mensaje);

// A PostgreSQL connection that could not be opened, as the session keeps it:
// what happened and what to do in Spanish, whatever the client library and
// the server speak. `estado`: the SQLSTATE of the server's refusal
// (EstadoAlConectarPostgres), empty when it gave none; `mensaje`: the client
// library's words, for the error log only.
ErrorConexion ErrorAlConectar(const QString &estado, const QString &mensaje,
                              const QString &destino);

// Whether a call to a server that took `ms` milliseconds waited all its
// bound of `segundos` (the client library and the system give up at it,
// give or take the clock's grain): the server was not reached, rather than
// refusing or going.
bool DuroTodaLaEspera(qint64 ms, int segundos);

// Why a PostgreSQL server refused a statement, in Spanish, for a text that
// says first what the statement was for: a common failure as TextoDeFalla
// says it (on `destino`), any other by its SQLSTATE or the state's class,
// with the state itself. Never the server's words (in its language) nor the
// driver's: `mensaje`, the client library's words, is read only where no
// state came (a connection lost).
QString CausaDeSentencia(const QString &sqlState, const QString &mensaje,
                         const QString &destino);

} // namespace tarvisol::db
