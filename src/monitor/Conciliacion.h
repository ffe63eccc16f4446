#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
class Recordset;
} // namespace tarvisol::db

// The automatic conciliation of the company's own signed cheques: a cheque
// that has come due is moved from its chequebook's deferred-cheques account
// to the bank account by one accounting entry for all the cheques of a run,
// and its own accounting rows are marked presented and conciliated.
namespace TmrLqdcn {

struct ResultadoConciliacion
{
    bool ok = true; // false: the run failed and wrote nothing (`error` says why)
    int cheques = 0; // cheques conciliated by this run
    QString TC; // the entry's voucher: type, branch, number, letter
    QString Sucursal;
    QString Numero;
    QString Letra;
    qint64 NumeroAsiento = 0;
    QString error;
};

// The due cheques of `Cheques` (rows of V_ChequesFirmados as the tick reads
// them) that lie in a chequebook, in one entry written in one transaction on
// `s`. The voucher and entry numbers are taken in that transaction once
// there is something to write; a cheque that another run conciliated
// meanwhile is left out. `hoy` is the server's date and time.
ResultadoConciliacion ConciliarCheques(
    tarvisol::db::ClsBaseDatos &s, const tarvisol::db::Recordset &Cheques, const QDateTime &hoy);

// The signed cheques not yet presented nor conciliated, as the tick reads them.
tarvisol::db::Recordset ChequesPendientes(tarvisol::db::ClsBaseDatos &s);

// What the tick runs: reads the signed cheques not yet presented nor
// conciliated and conciliates them on the main session, on the server's date.
// Failures go to the error log.
ResultadoConciliacion ConciliacionAutomatica();

// The bank account and the deferred-cheques account of the chequebook whose
// range holds the cheque; both empty when none does.
void ObtenerCuentasChequera(tarvisol::db::ClsBaseDatos &s, const QString &IdBanco,
    const QString &NroComprobanteBancario, QString &CuentaBanco, QString &CuentaBancoDiferido);

// Whether the company calendar marks the day as a working day (a day
// without a row is not one).
bool EsDiaHabil(tarvisol::db::ClsBaseDatos &s, const QDate &Fecha);
// The day on which `Horas` of clearing end: each started 24 hours take one
// working day, counted from the day after `Fecha`; 0 hours or less give
// `Fecha`. Days are calendar days: the time of day plays no part.
QDate SumaHorasHabiles(tarvisol::db::ClsBaseDatos &s, const QDate &Fecha, qint64 Horas);
// The fiscal period whose year holds the day; 0 when none.
int ObtienePeriodo(tarvisol::db::ClsBaseDatos &s, const QDate &Fecha);

} // namespace TmrLqdcn
