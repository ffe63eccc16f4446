#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace tarvisol::db {
class ClsBaseDatos;
}

// An account's pending items and cheques in portfolio, as the two account
// windows show them. Amounts are kept as numbers and per currency; the texts
// are only made for showing them.
namespace tarvisol::cuentas {

// The home currency's code.
inline constexpr char MonedaLocal[] = "1";

// One item of an account's lists: a voucher (its rows merged) or a credit.
struct ItemSaldo
{
    QString clave; // 17 characters: type 4, branch 4, number 8, letter 1
    QString tc;
    QString sucursal;
    QString numero;
    QString letra;
    double saldo = 0; // what is open, in the item's currency
    QString moneda; // currency code, trimmed; "1" the home currency
    QString fecha;
    QString vencimiento;
};

// Totals by currency code.
using Totales = QMap<QString, double>;

// The unpaid vouchers (IMPORTE - PAGO; the rows of one voucher, found by
// their key in any case, make one item with the first row's date, due date
// and currency) or the credits not yet applied (one item per row, home
// currency), of a customer's or a supplier's account, with their totals.
struct Saldos
{
    QList<ItemSaldo> items;
    Totales totales;
};
// False on a database failure, which stays on the session; the items read
// until then stay. `porFila`, when given, is told of each unpaid row read
// (its type, branch, number and letter), for a progress window.
using AvisoFila = std::function<void(const ItemSaldo &)>;
bool LeePendientes(db::ClsBaseDatos &s, const QString &cuenta, bool esProveedor, Saldos &r,
    const AvisoFila &porFila = AvisoFila());
bool LeeCreditos(db::ClsBaseDatos &s, const QString &cuenta, bool esProveedor, Saldos &r);

// The 17-character key of a voucher.
QString ClaveItem(
    const QString &tc, const QString &sucursal, const QString &numero, const QString &letra);

// An amount as the lists show it: the configured decimals, no thousands
// separators, right-aligned in 10 characters (a longer one whole).
QString TextoImporte(double importe);

// Totals as a line shows them: the home currency's total, then " + " and
// each other currency's total followed by its name (`nombres` by code; a
// code without a name is shown as "moneda " + code, no code as "sin moneda").
QString TextoTotales(const Totales &totales, const QMap<QString, QString> &nombres);

// What is left: the pending totals less the credits, per currency.
Totales Diferencia(const Totales &pendientes, const Totales &creditos);

// One cheque in portfolio as the list shows it.
struct Cheque
{
    QString fecha;
    QString banco; // code, " - ", the bank's name
    QString numero;
    QString vencimiento;
    QString importe; // as the database gives it
    bool vencido = false; // due before `hoy`
};
// The cheques received from `cuenta` that the company still holds, in the
// order the view gives them. False on a database failure (on the session).
bool LeeChequesEnCartera(
    db::ClsBaseDatos &s, const QString &cuenta, const QDate &hoy, QList<Cheque> &cheques);

} // namespace tarvisol::cuentas
