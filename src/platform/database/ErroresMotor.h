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
constexpr long Desconocido = 50000;
}

// One entry of the connection's error list, as callers read it after a statement.
struct ErrorConexion
{
    long NativeError = 0;
    QString Description;
    QString SqlState;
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

private:
    QList<ErrorConexion> m_errores;
};

// Translates an engine's error (its native code, SQLSTATE and message) to the
// ERP database's native number.
long TraduceError(Motor motor, const QString &codigoNativo, const QString &mensaje);

} // namespace tarvisol::db
