#pragma once

#include "session/ModGlobal.h"
#include "vouchers/numbering/Talonarios.h"

#include <QString>
#include <QStringList>

namespace tarvisol::db {
class ClsBaseDatos;
}

// Numbers for new vouchers, from the books ("talonarios") of V_TA_CPTE.
//
// A number is handed out once. Choosing it, checking it, storing the voucher
// and registering the number in its book all happen in ONE transaction that
// holds the books of the voucher type until it ends: on PostgreSQL the book
// rows are locked (SELECT ... FOR UPDATE), on SQLite the transaction holds
// the database's write lock from its start (BEGIN IMMEDIATE). Another
// workstation asking for a number of the same type waits until that
// transaction ends and then sees the book moved on. If the transaction is
// rolled back, the book is as it was and the number is handed out again.
// The unique indexes on the voucher tables (TC, IDCOMPROBANTE, IDCOMPLEMENTO)
// and on the control rows V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) refuse
// a duplicate that slipped past anyway.
//
// How a caller numbers and registers a voucher in its own transaction, on the
// session `s` that stores the voucher:
//
//     using namespace tarvisol::numeracion;
//     TransaccionNumeracion t(s);          // or join one already open on s
//     if (!t.Abierta())
//         return;                          // the session's errors say why
//     PedidoNumero pedido;
//     pedido.TC = QStringLiteral("OT");
//     pedido.Letra = letraDelOrigen;       // optional; Sucursal, Uneg too
//     const NumeroComprobante n = Obtener_Nro_Comprobante(s, pedido);
//     if (!n.ok)
//         return;                          // told to the operator; t rolls back
//     ... INSERT the voucher with n.IdComprobante() on s ...
//     const RegistroNumero r =
//         RegistraNumeroComprobante(s, PedidoRegistro::De(n, QStringLiteral("PRODUCCIÓN")));
//     if (!r.ok)
//         return;                          // nothing registered; t rolls back
//     t.Confirmar();
//
// A caller that stores its voucher as a batch of statements
// (ModGlobal::GActualizarDatoScript, which nests in the open transaction)
// asks for the registration as statements instead
// (PedidoRegistro::GeneraSentencia = true), appends RegistroNumero::Sentencias
// to its batch, runs the batch and then confirms `t`.
//
// Every operation needs the transaction: called outside one it refuses.
// Errors never go unreported: `ok` false means nothing was numbered or
// registered and the caller must stop (and roll back). With `avisar` set
// (the default) the operator has already been told, in a message box.
namespace tarvisol::numeracion {

// A write transaction on `s` that holds the books it numbers from. Joins the
// transaction already open on `s` (and then leaves its end to its owner);
// otherwise opens one (BEGIN IMMEDIATE on SQLite) and, unless confirmed,
// rolls it back when it goes out of scope.
class TransaccionNumeracion
{
public:
    explicit TransaccionNumeracion(db::ClsBaseDatos &s);
    ~TransaccionNumeracion();
    TransaccionNumeracion(const TransaccionNumeracion &) = delete;
    TransaccionNumeracion &operator=(const TransaccionNumeracion &) = delete;

    bool Abierta() const { return m_abierta; }
    // True when this object opened the transaction (and so ends it).
    bool Propia() const { return m_propia; }
    // Commits an own transaction; a joined one is left to its owner. False
    // when the commit failed: everything was undone, unless the session's
    // errors say that it may have been kept (its answer lost).
    bool Confirmar();
    // Rolls an own transaction back now.
    void Deshacer();

private:
    db::ClsBaseDatos &m_s;
    bool m_abierta = false;
    bool m_propia = false;
};

// What the caller asks a number for.
struct PedidoNumero
{
    QString TC; // voucher type code; required
    QString Sucursal; // branch wanted, "" (user default), or "*" + branch (filter)
    QString Letra; // letter wanted, "" ("X"), or "*" + letter (filter)
    QString Uneg; // business unit of the books; "" any
    bool ValidarSiExiste = true; // move a number already in use in the type's table
    QString Numero; // customer variant only: kept when no branch is given
    QString Usuario = ModGlobal::UsuarioSesion; // whose default branch and letter
    bool avisar = true; // tell the operator about a failure
};

// A number handed out, or why none was.
struct NumeroComprobante
{
    bool ok = false;
    QString mensaje; // why not (as shown to the operator)
    QString TC; // the type, as the caller gave it
    QString TCNumeracion; // the type whose books were used (the "NUM_" alias)
    QString Sucursal; // "0001"
    QString Numero; // "00000042"
    QString Letra; // "X"
    bool Modificanumeracion = true; // the book's flag
    int Talonario = 0; // the book the number came from; 0 for the customer variant

    // The 13-character voucher number: branch, number, letter.
    QString IdComprobante() const { return Sucursal + Numero + Letra; }
    // The book's next number once this one is used: what the registration takes.
    QString Siguiente() const;
};

// The next number of a voucher type. The book is chosen under the type's
// numbering alias (configuration key "NUM_" + type) by
// Obtener_Nro_Comprobante_Contable; with ValidarSiExiste the number is moved
// past the highest one in use when the type's own table already holds it:
// trips "VJ" (MV_VIAJES), stock vouchers "AJP", "AJN", "VS", "IR"
// (V_MV_STOCK), vouchers with an accounting entry (MV_ASIENTOS; "CBFP"
// V_MV_CPTE too), purchase orders "OC" (C_MV_CPTE); for the types outside
// these families the control row of the number is deleted (in the
// transaction). Fails, with the operator told when `avisar`, when the type
// has no book, every book is used up or expired, the number would need nine
// digits, or the database fails.
NumeroComprobante Obtener_Nro_Comprobante(db::ClsBaseDatos &s, const PedidoNumero &pedido);

// The customer variant used for work orders generated from a work request:
// no book; with a branch, the highest number of the type (its alias) for
// that branch and letter in V_MV_CPTE plus one, else `pedido.Numero`;
// "00000001" for none. Branch and letter stay as given. The accounting-entry,
// purchase and control-row steps always run. Talonario is 0: registering
// such a number moves the book whose range holds it, and fails when none does.
NumeroComprobante Obtener_Nro_ComprobanteTanu(db::ClsBaseDatos &s, const PedidoNumero &pedido);

// The type code whose books number `tc`: the trimmed value of the
// configuration key "NUM_" + trimmed `tc` when it holds one, else `tc` as given.
// A failed read goes to the error dialog; with `leido` it is handed back there
// instead (false, the session's errors kept), for a read in a transaction.
QString ObtieneTCNumeracion(db::ClsBaseDatos &s, const QString &tc, bool *leido = nullptr);

// Whether the voucher number has an accounting entry in MV_ASIENTOS (never
// for "OC"); `asiento` then receives its month and number ("03 - 000125").
// `cuenta` not empty narrows it to that account. False on a database error,
// which stays on the session.
bool ExisteAsientoComprobante(db::ClsBaseDatos &s, const QString &tc, const QString &sucursal,
    const QString &numero, const QString &letra, QString *asiento = nullptr,
    const QString &cuenta = QString());

// What the caller registers: the number used plus one.
struct PedidoRegistro
{
    QString TC;
    QString Sistema; // the book's system, for books of TA_Comprobantes
    QString Sucursal;
    QString Numero; // the number used plus one: the book's new next number
    QString Letra;
    int Talonario = 0; // the book the number came from (0: the one that holds it)
    bool GeneraSentencia = false; // statements for the caller's batch instead of writing
    QString SentenciaSQL; // statement mode: the caller's text so far
    bool ForzarControl = false; // a control row whatever the book and type
    bool NoActualizaTalonario = false; // statement mode: no book statement
    bool avisar = true;

    // The registration of a number just handed out, in immediate mode.
    static PedidoRegistro De(const NumeroComprobante &n, const QString &sistema);
};

// What the registration did.
struct RegistroNumero
{
    bool ok = false;
    QString mensaje; // why not (as shown to the operator)
    QString Letra; // the letter used ("X" for an empty one)
    int Talonario = 0; // the book registered in
    bool Movido = false; // the book's next number moved (or its statement was made)
    // Statement mode: the text for the caller's batch (the book statement and
    // the control row, each ending in ";" and CR LF), and the same statements
    // one by one.
    QString SentenciaSQL;
    QStringList Sentencias;
};

// Registers a used number in its book, in the caller's transaction: checks it
// against the book (a refusal is an error, with the check's message), then
// either moves the book's next number forward at once (immediate mode;
// never backward) or hands back the statements that do it, with a control
// row in V_MV_CTROL_CPTE for accounting books, purchase orders "OC" and
// `ForzarControl`. External types register nothing and succeed. Fails, with
// nothing written, when the branch is not the book's or no book is found.
RegistroNumero RegistraNumeroComprobante(db::ClsBaseDatos &s, const PedidoRegistro &pedido);

} // namespace tarvisol::numeracion
