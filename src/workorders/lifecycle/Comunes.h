#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

// Helpers shared by the schedule, status and maintenance routines.
namespace tarvisol::ciclo {

// Begins a write transaction on the session (on SQLite it holds the
// database's write lock from its start) unless one is open already (the
// caller's: then this one joins it); rolls back the one it began unless
// confirmed.
class Transaccion
{
public:
    explicit Transaccion(db::ClsBaseDatos &s);
    ~Transaccion();
    Transaccion(const Transaccion &) = delete;
    Transaccion &operator=(const Transaccion &) = delete;

    bool valida() const { return m_valida; }
    bool propia() const { return m_propia; }
    // Commits the transaction this guard began; true when it joined one.
    bool confirma();

private:
    db::ClsBaseDatos &m_s;
    bool m_propia = false;
    bool m_valida = false;
    bool m_cerrada = false;
};

// The description of the session's first error, "" when it has none.
QString PrimerError(db::ClsBaseDatos &s);

// A task code as status movements store it: at its width, and for the
// order's own movements an empty text, never a null one (which would bind as
// NULL and match none of them).
QString TareaDeMovimiento(const QString &idTarea);

// An amount written as text, read as the program reads amounts ("," or "."
// as decimal sign; blank or no number gives 0).
double Monto(const QString &texto);
// An amount back as text: no trailing zeros, "." as decimal sign.
QString TextoMonto(double valor);

// A date text as the schedule windows' boxes and grids hold it: the
// workstation's short date, with or without a time, or the SQL form
// (ModGlobal::LeeFechaTexto); invalid when it is no date. A text written in
// one of the fixed day-first forms is read with ModGlobal::LeeFechaGuardada.
QDateTime LeeFecha(const QString &texto);

// Adds `cada` units of the frequency letter ("D" days, "S" weeks, "M"
// months, "A" years, in any case) to `base`; a month or year step that lands
// past the end of a shorter month takes its last day. Invalid for any other
// letter.
QDate SumaFrecuencia(const QDate &base, const QString &frecuencia, int cada);

} // namespace tarvisol::ciclo
