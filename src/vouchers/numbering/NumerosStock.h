#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvisol::db {
class ClsBaseDatos;
}

// Numbers of stock vouchers, automatic lots, the lots that cover an outgoing
// quantity and the components of an article.
//
// Whatever hands out a number or reads stock to take it runs inside the
// caller's write transaction (ClsBaseDatos::IniciarTransaccionEscritura) and
// under the lock of what it hands out, held until that transaction ends:
// SQLite's write lock, a PostgreSQL transaction advisory lock. Two
// workstations therefore never get the same supplies voucher number or the
// same automatic lot, and a rolled-back transaction gives them back.
namespace tarvisol::stock {

// One lot of an article with the quantity taken from it, or one component of
// an article with its unit and its quantity per unit of the article.
struct ItemStock
{
    QString Codigo; // lot number or component code; "" for the part no lot covers
    QString Unidad; // component unit ("" for lots)
    double Cantidad = 0;
};

// Takes, until the caller's transaction ends, the lock of the stock of one
// article in one deposit (PostgreSQL; on SQLite the write transaction already
// holds the whole database). False outside a transaction or when the wait
// ran out (the session's errors say why).
bool BloqueaArticuloDeposito(db::ClsBaseDatos &s, const QString &articulo, const QString &deposito);

// A new stock voucher's identity, not yet used in V_MV_STOCK.
struct NumeroStock
{
    bool ok = false;
    QString mensaje; // why not
    QString Sucursal;
    QString Numero; // eight digits
    QString Letra;
    QString IdComprobante() const { return Sucursal + Numero + Letra; }
};

// The next number of the stock voucher type `tc` (branch and letter asked
// for; the numbering may change them), moved past the largest identity of
// that type, branch and letter in V_MV_STOCK when the proposed one is taken.
// Needs the caller's write transaction, which then holds the type's books.
// Refused past 99999999.
NumeroStock AsignarNumeroComprobante(
    db::ClsBaseDatos &s, const QString &tc, const QString &sucursal, const QString &letra);

// The next automatic lot: one above the largest lot number stored
// right-aligned (a lot that starts with a blank), "1" when none. Inside a
// transaction it first takes the automatic lots' lock, so that the lot is
// handed out once; "" when the lock or the read failed.
QString ObtieneLoteAutomatico(db::ClsBaseDatos &s);

// The lots of `articulo` with stock in `deposito`, in lot order, each with
// what is taken from it until `cantidad` is covered; when they fall short,
// one more entry without lot carries the rest. No entry has quantity 0.
// `tiene` is whether any lot had stock.
struct LotesArticulo
{
    bool tiene = false;
    bool ok = true; // false when the read failed
    QList<ItemStock> Lotes;
};
LotesArticulo ArticuloTieneLotes(
    db::ClsBaseDatos &s, const QString &articulo, const QString &deposito, double cantidad);

// The components of `articulo` from its bill of materials (V_MA_INSUMOS), in
// their stored order; with `soloVerifica` only whether it has any.
struct InsumosArticulo
{
    bool tiene = false;
    bool ok = true;
    QList<ItemStock> Insumos;
};
InsumosArticulo IdArticuloTieneInsumos(db::ClsBaseDatos &s, const QString &articulo, bool soloVerifica);

// A fixed-width field's plain text: the characters 0, 255 and line feed
// removed, blanks trimmed.
QString ObtieneTextoEmpaquetado(const QString &texto);

// The first index from `desde` whose element equals `texto` (letter case
// aside, not trimmed); -1 when none or `desde` is outside the list.
int BuscaEnArreglo(const QStringList &arreglo, const QString &texto, int desde);

} // namespace tarvisol::stock
