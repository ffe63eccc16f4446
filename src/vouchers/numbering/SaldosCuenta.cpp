/*
 * Reads an account's unpaid vouchers, credits and cheques from the database and turns them into
 * items and totals ready to show. Vouchers and credits build their items through the same helper
 * and fill a `Saldos` whose totals are kept per currency while the rows are read; `Diferencia`
 * then subtracts one set of totals from the other and `TextoTotales` writes the result as a line.
 * Each reader empties its output first and returns false when the query does not open, so an empty
 * result counts as no data only together with true.
 */
#include "vouchers/numbering/SaldosCuenta.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"

namespace tarvisol::cuentas {

using db::ClsBaseDatos;
using db::Recordset;

namespace {

// Text longer than the width is cut to its first characters: with width 4, "12" becomes "  12" and
// "12345" becomes "1234".
QString derecha(const QString &texto, int ancho)
{
    return texto.rightJustified(ancho, QLatin1Char(' '), true);
}

// A date column as the value's own text form: the workstation's short date,
// with the time when it has one.
QString textoFecha(const Recordset &rs, const char *columna)
{
    // A value that does not read as a date is shown as its own trimmed text, so odd data stays
    // visible instead of turning blank.
    const QDateTime d = rs.Fecha(QLatin1String(columna));
    if (!d.isValid())
        return rs.Texto(QLatin1String(columna)).trimmed();
    return ModGlobal::TextoFechaLista(QVariant(d));
}

// A number column as the number's own text form (as kept, no trailing zeros,
// the workstation's decimal symbol); a text that is no number as it stands.
QString textoNumero(const Recordset &rs, const char *columna)
{
    const QString t = rs.Texto(QLatin1String(columna)).trimmed();
    bool numero = false;
    // The conversion expects a decimal point whatever the workstation's settings: "1234.50" is
    // reformatted, while "1.234,50" is no number here and goes through unchanged.
    const double valor = t.toDouble(&numero);
    return numero ? ModGlobal::TextoNumero(valor) : t;
}

double importe(const Recordset &rs, const char *columna)
{
    return ClsUtilidades::ConvierteAMoneda(rs.Texto(QLatin1String(columna)));
}

// Fills only the identity, the key and the date. Balance, currency and due date are left to the
// caller, since the two queries supply them differently.
ItemSaldo item(const Recordset &rs)
{
    ItemSaldo i;
    i.tc = rs.Texto(QStringLiteral("TC"));
    i.sucursal = rs.Texto(QStringLiteral("SUCURSAL"));
    i.numero = rs.Texto(QStringLiteral("NUMERO"));
    i.letra = rs.Texto(QStringLiteral("LETRA"));
    i.clave = ClaveItem(i.tc, i.sucursal, i.numero, i.letra);
    i.fecha = textoFecha(rs, "FECHA");
    return i;
}

} // namespace

// The fixed widths keep the parts apart: branch 1 with number 23 and branch 12 with number 3 give
// different keys, which plain joining would not. Letter case is kept, so whoever compares keys
// must fold it.
QString ClaveItem(
    const QString &tc, const QString &sucursal, const QString &numero, const QString &letra)
{
    return ClsUtilidades::AlineaIzquierda(tc, 4) + derecha(sucursal, 4) + derecha(numero, 8)
        + ClsUtilidades::AlineaIzquierda(letra, 1);
}

QString TextoImporte(double valor)
{
    // Right-aligned in ten characters; a longer amount is shown whole, never cut.
    return ModGlobal::FmtMoneda(QString::number(valor, 'f', 4), -1, false)
        .rightJustified(10, QLatin1Char(' '));
}

bool LeePendientes(ClsBaseDatos &s, const QString &cuenta, bool esProveedor, Saldos &r,
    const AvisoFila &porFila)
{
    r = Saldos();
    // The row order matters beyond display: the first row of a voucher decides the date, due date
    // and currency of the merged item.
    const QString sql = esProveedor
        ? QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, IMPORTE, PAGO, FECHA, VENCIMIENTO, "
                         "MONEDA FROM CO_cptes_impagos WHERE cuenta = ? ORDER BY FECHA, ID")
        : QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, IMPORTE, PAGO, FECHA, VENCIMIENTO, "
                         "MONEDA FROM VE_CPTES_IMPAGOS WHERE cuenta = ? ORDER BY ID");
    Recordset rs = s.AbrirRecordset(sql, { cuenta });
    if (!rs.Abierto())
        return false;
    // Holds positions rather than pointers, because the list may move its items in memory as it
    // grows.
    QMap<QString, int> porClave; // upper-cased key -> item
    for (; !rs.Eof(); rs.MoveNext()) {
        const double abierto = importe(rs, "IMPORTE") - importe(rs, "PAGO");
        ItemSaldo nuevo = item(rs);
        // Called before merging, once per row, so a voucher with three rows is announced three
        // times; the balance is still 0 and the currency and due date are empty.
        if (porFila)
            porFila(nuevo);
        const QString clave = nuevo.clave.toUpper();
        const auto hallado = porClave.constFind(clave);
        if (hallado != porClave.constEnd()) {
            // Rows of 100 with 40 paid and 50 with nothing paid make one item of 110. The currency
            // of a later row is not read: its amount counts in that of the first row, in the item
            // and in the total alike.
            ItemSaldo &i = r.items[*hallado];
            i.saldo += abierto;
            r.totales[i.moneda] += abierto;
            continue;
        }
        nuevo.saldo = abierto;
        nuevo.moneda = rs.Texto(QStringLiteral("MONEDA")).trimmed();
        nuevo.vencimiento = textoFecha(rs, "VENCIMIENTO");
        // Must come before the append, while the list's size is still the index the new item will
        // get.
        porClave.insert(clave, r.items.size());
        r.items << nuevo;
        r.totales[nuevo.moneda] += abierto;
    }
    return true;
}

bool LeeCreditos(ClsBaseDatos &s, const QString &cuenta, bool esProveedor, Saldos &r)
{
    r = Saldos();
    const QString sql = esProveedor
        ? QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, SALDO, FECHA FROM "
                         "CO_CPTES_CREDITOS_PENDIENTES WHERE cuenta = ? ORDER BY ID")
        : QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA, SALDO, FECHA FROM "
                         "VE_CPTES_CREDITOS_PENDIENTES WHERE cuenta = ? ORDER BY ID");
    Recordset rs = s.AbrirRecordset(sql, { cuenta });
    if (!rs.Abierto())
        return false;
    // Numbering the rows keeps keys distinct when a voucher appears twice: its rows end in 1 and 2
    // after four blanks. These keys are therefore longer than 17 characters and do not equal a
    // pending voucher's key.
    int orden = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ItemSaldo i = item(rs);
        // Every credit row is an item of its own.
        i.clave += QStringLiteral("    ") + QString::number(++orden);
        i.saldo = importe(rs, "SALDO");
        i.moneda = QLatin1String(MonedaLocal);
        r.items << i;
        r.totales[i.moneda] += i.saldo;
    }
    return true;
}

QString TextoTotales(const Totales &totales, const QMap<QString, QString> &nombres)
{
    // A missing home total reads as 0, so the line starts with an amount even when the totals are
    // empty.
    QString texto = ModGlobal::FmtMoneda(
        QString::number(totales.value(QLatin1String(MonedaLocal)), 'f', 4), -1, false);
    // The map runs in the order of the currency codes, compared as text, so "10" comes before "2".
    // Totals of 0 are written too.
    for (auto i = totales.constBegin(); i != totales.constEnd(); ++i) {
        if (i.key() == QLatin1String(MonedaLocal))
            continue;
        const QString nombre = nombres.value(i.key()).trimmed();
        texto += QStringLiteral(" + ")
            + ModGlobal::FmtMoneda(QString::number(i.value(), 'f', 4), -1, false) + QLatin1Char(' ')
            + (!nombre.isEmpty()        ? nombre
                    : i.key().isEmpty() ? QStringLiteral("sin moneda")
                                        : QStringLiteral("moneda ") + i.key());
    }
    return texto;
}

Totales Diferencia(const Totales &pendientes, const Totales &creditos)
{
    Totales r = pendientes;
    // A currency found only in the credits starts from 0 and ends negative: credits of 30 with
    // nothing pending give -30. A currency that cancels out stays in the map with 0.
    for (auto i = creditos.constBegin(); i != creditos.constEnd(); ++i)
        r[i.key()] -= i.value();
    return r;
}

bool LeeChequesEnCartera(
    ClsBaseDatos &s, const QString &cuenta, const QDate &hoy, QList<Cheque> &cheques)
{
    cheques.clear();
    // The left join keeps cheques whose bank is not in the bank table; their bank text is then the
    // code and the dash without a name.
    Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT C.Fecha, C.IdBanco, C.NroComprobanteBancario, C.Vencimiento, "
                       "C.Importe, B.Descripcion AS DESCRIPCIONBANCO FROM V_CHEQUESENCARTERA C "
                       "LEFT JOIN V_TA_BANCOS B ON B.IdBanco = C.IdBanco "
                       "WHERE C.CUENTAORIGEN = ? ORDER BY C.ID"),
        { cuenta });
    if (!rs.Abierto())
        return false;
    for (; !rs.Eof(); rs.MoveNext()) {
        Cheque c;
        c.fecha = textoFecha(rs, "Fecha");
        c.banco = rs.Texto(QStringLiteral("IdBanco")).trimmed() + QStringLiteral(" - ")
            + rs.Texto(QStringLiteral("DESCRIPCIONBANCO"));
        c.numero = rs.Texto(QStringLiteral("NroComprobanteBancario")).trimmed();
        const QDateTime vence = rs.Fecha(QStringLiteral("Vencimiento"));
        c.vencimiento = textoFecha(rs, "Vencimiento");
        // A cheque due today is not yet overdue, and one without a readable due date is never
        // marked. The comparison uses the date value, not the text made for showing.
        c.vencido = vence.isValid() && vence.date() < hoy;
        c.importe = textoNumero(rs, "Importe");
        cheques << c;
    }
    return true;
}

} // namespace tarvisol::cuentas
