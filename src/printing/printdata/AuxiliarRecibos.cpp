/*
 * Turns one receipt into print rows and the report formulas that go with them. Settings and
 * accounts are read first; then one run object works inside the transaction that replaces the
 * workstation's rows. It loads the applied vouchers and the entry lines, pairs them turn by turn,
 * and appends credits, filler and copies in that order. The totals are added up along the way, so
 * the formulas can be built only once the rows are finished. Errors are gathered by the writer
 * object, and the loops that write rows stop when it reports one. The caller's formulas change
 * only after the whole replacement has succeeded.
 */
#include "printing/printdata/AuxiliarComprobantes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/reports/ClsReportes.h"
#include "printing/printdata/CuentasContables.h"
#include "printing/printdata/FilasAuxiliares.h"
#include "printing/printdata/ImporteEnLetras.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <cmath>

namespace {

using tarvisol::db::Recordset;
using tarvisol::impresion::EscritorAuxiliar;
using tarvisol::impresion::FilaAuxiliar;
using tarvisol::impresion::Igual;
using tarvisol::impresion::Importe;
namespace Util = tarvisol::ClsUtilidades;

bool unoDe(const QString &a, std::initializer_list<const char *> lista)
{
    for (const char *b : lista) {
        if (Igual(a, b))
            return true;
    }
    return false;
}

// The amount a means of payment shows: two decimals, no grouping, rounded
// on its decimal digits (halves away from zero) as every amount is.
QString importeMostrado(double valor)
{
    // Works on the number's text, not its binary value: 1.005, which a double holds slightly low,
    // still gives 1.01. The point is then swapped for the regional decimal sign, which is enough
    // because the text has no grouping marks.
    return ModGlobal::RedondeaTextoDecimal(ModGlobal::TextoDecimal(valor), 2)
        .replace(QLatin1Char('.'), ModGlobal::Regional().SimboloDecimal);
}

// Quoted as every formula assignment is: the report reads the value back as typed.
QString formula(const char *nombre, const QString &valor)
{
    return QLatin1String(nombre) + QStringLiteral(" = ") + tarvisol::ClsReportes::TextoFormula(valor);
}

// "Un Mil Pesos Con Cincuenta".
QString enMayusculaInicial(const QString &texto)
{
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar &c : r) {
        // Only white space opens a new word, and the flag starts true so that the first letter
        // counts too: "UN MIL" is lowered to "un mil" and becomes "Un Mil". A letter after a
        // hyphen or a bracket stays small.
        if (c.isSpace()) {
            inicio = true;
        } else if (inicio) {
            c = c.toUpper();
            inicio = false;
        }
    }
    return r;
}

// One group of the applied vouchers query: the voucher settled, the account it was settled on and
// the summed amount.
struct Aplicado
{
    QString cuenta, tc, sucursal, numero, letra;
    // The identification parts as read, kept beside their text: a null turns into an empty string
    // there, so only these can tell a missing part from a blank one.
    QVariant tcNulo, sucNulo, numNulo, letNulo;
    double importe = 0;
};

// What the run takes from the settings and the chart of accounts, read
// before its transaction: a failure is told with no transaction open (no
// other workstation waits on it), and nothing is written then.
struct PreviaRecibo
{
    bool libradorCheque = false;
    QString cuentaIva, cuentaIibb, cuentaGanancias, cuentaDescuento;

    // False when something could not be read (told).
    bool Lee(const QString &tc)
    {
        // Set by the settings reader. It separates a setting that could not be read, which stops
        // the printout, from one that was read and is not "SI".
        bool leida = false;
        libradorCheque = Igual(
            ModGlobal::Cfg(QStringLiteral("IncluirCuitLibrador"), nullptr, &leida), "SI");
        if (!leida)
            return false;
        // Chooses the column family in the accounts' table: collections take the "CB_" columns,
        // other types the "PG_" ones. A blank withholding column falls back to the table's general
        // one, a blank discount column to the discount setting.
        const bool cobranza = unoDe(tc.trimmed(), { "CB", "CBFP", "CBCT" });
        // The accounts' table and the discount key tell their own failures.
        return ast::CuentaIVADF(cuentaIva, cuentaIibb, cuentaGanancias, cuentaDescuento, cobranza);
    }
};

// The state of one receipt's run. It keeps a reference to the writer, so it must not outlive the
// transaction callback. Totals and lists only accumulate: call llena once per object, and formulas
// after it.
class CorridaRecibo
{
public:
    CorridaRecibo(EscritorAuxiliar &e, const PreviaRecibo &previa, const QString &clave,
        const QString &tc, const QString &sucursal, const QString &numero, const QString &letra,
        const QString &cuenta)
        : e(e)
        , clave(clave)
        , tcPasado(tc)
        , tc(Util::FormatoCodigo(tc.trimmed(), 4))
        , numeroRecibo(sucursal + numero + letra)
        , cuenta(cuenta)
        , libradorCheque(previa.libradorCheque)
        , cuentaIva(previa.cuentaIva)
        , cuentaIibb(previa.cuentaIibb)
        , cuentaGanancias(previa.cuentaGanancias)
        , cuentaDescuento(previa.cuentaDescuento)
    {
    }

    // False when the receipt has neither applied vouchers nor entry lines.
    bool llena(long copias, long items);
    QStringList formulas() const;

private:
    FilaAuxiliar fila(const char *tipo = "1") const;
    QString condicionCuenta(QVariantList &valores) const;
    void mitadIzquierda(FilaAuxiliar &f, const Aplicado &a, bool aplicadosGuian);
    // The right half from the entry lines from `j` on; true when it stood
    // on a line it showed or summed (the loop then moves past it).
    bool medioDePago(FilaAuxiliar &f, int &j, int i);
    void filaValores(FilaAuxiliar &f, const Recordset &linea, int j, const QString &descripcion);
    void creditosAplicados();

    EscritorAuxiliar &e;
    const QString clave;
    // The type as the caller gave it. The print rows are written with this form, so counting and
    // copying them must look for this form too, not for the formatted one.
    const QString tcPasado;
    // The type formatted to the four-place code, used to look the receipt up in the applications,
    // the entries and the voucher headers.
    const QString tc;
    const QString numeroRecibo;
    const QString cuenta;

    const bool libradorCheque;
    const QString cuentaIva, cuentaIibb, cuentaGanancias, cuentaDescuento;
    QList<Aplicado> aplicados;
    // The receipt's entry lines, with one shared cursor: medioDePago positions it and then reads
    // the current line, so nothing else may move it in between.
    Recordset asientos;

    // Fed by mitadIzquierda, medioDePago and creditosAplicados, and read by formulas at the end.
    // When there are no entry lines, llena takes the withholdings and the discount from the
    // voucher header.
    double totalComprobantes = 0, totalAplicado = 0, totalSaldo = 0, totalMedios = 0,
           totalGanancias = 0, totalIva = 0, totalIibb = 0, totalDescuentos = 0;
    QString concepto;
};

FilaAuxiliar CorridaRecibo::fila(const char *tipo) const
{
    FilaAuxiliar f;
    f.pon("USUARIO", clave)
        .pon("TC", tcPasado)
        .pon("IDCOMPROBANTE", numeroRecibo)
        .pon("IDCOMPLEMENTO", 0)
        .pon("TIPO", QLatin1String(tipo));
    return f;
}

// Hands back the SQL text and appends its bound value in the same step, so the two stay matched.
// The caller must put the text after the placeholders whose values are already in the list and
// before those added later.
QString CorridaRecibo::condicionCuenta(QVariantList &valores) const
{
    if (cuenta.trimmed().isEmpty())
        return QString();
    valores << cuenta.trimmed();
    return QStringLiteral(" AND CUENTA = ?");
}

// Fills the applied voucher's half of a row and adds its amounts to the totals. `aplicadosGuian`
// decides where the voucher's date and amount are looked up; the balance comes from the same view
// either way.
void CorridaRecibo::mitadIzquierda(FilaAuxiliar &f, const Aplicado &a, bool aplicadosGuian)
{
    const QString t = Util::FormatoCodigo(a.tc, 4);
    // A part missing makes the whole identification missing.
    const bool nulo = a.tcNulo.isNull() || a.sucNulo.isNull() || a.numNulo.isNull() || a.letNulo.isNull();
    // Type FC, branch 0001, number 00000123 and letter A read "FC-000100000123A".
    f.pon("COLUMNA2", nulo ? QVariant() : QVariant(a.tc + QLatin1Char('-') + a.sucursal + a.numero + a.letra));

    // Without an account to limit them, the lookups prefer the applied
    // row's account: a number kept under two accounts reads as the receipt's.
    QVariantList extra;
    QString condicion = condicionCuenta(extra);
    QString orden;
    if (condicion.isEmpty()) {
        orden = QStringLiteral(" ORDER BY CASE WHEN CUENTA = ? THEN 0 ELSE 1 END");
        extra << a.cuenta;
    }
    // Just one of `condicion` and `orden` is filled, and each holds one placeholder, so `extra`
    // always has one value. It is bound last because that text closes the statement.
    auto busca = [&](const QString &sql, const QVariantList &valores) {
        return e.lee(sql + condicion + orden, valores + extra);
    };

    QString fecha;
    QString monto = QStringLiteral("0");
    if (aplicadosGuian) {
        // The voucher type's system picks the table: COMPRAS reads the purchase vouchers, anything
        // else the sales ones. Only when the voucher is not there are the accounting entries
        // tried.
        const bool compra = e.base()
                                .BuscaValor(QStringLiteral("V_TA_CPTE"), a.tc, QStringLiteral("SISTEMA"),
                                    QStringLiteral("Codigo"))
                                .trimmed()
                                .compare(QLatin1String("COMPRAS"), Qt::CaseInsensitive)
            == 0;
        e.vigila(); // a type that could not be read is not taken for a sale
        Recordset rs = busca(compra ? QStringLiteral("SELECT FECHA, IMPORTE FROM C_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?")
                                    : QStringLiteral("SELECT FECHA, IMPORTE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?"),
            { t, a.sucursal + a.numero + a.letra });
        if (rs.Eof()) {
            rs = busca(QStringLiteral("SELECT FECHA, IMPORTE FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? "
                                      "AND NUMERO = ? AND LETRA = ?"),
                { t, a.sucursal, a.numero, a.letra });
        }
        if (!rs.Eof()) {
            fecha = tarvisol::impresion::FechaRegional(rs.Valor(QStringLiteral("FECHA")));
            monto = rs.Texto(QStringLiteral("IMPORTE"));
        }
    } else {
        Recordset rs = busca(QStringLiteral("SELECT FECHA, IMPORTE FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ?"),
            { t, a.sucursal + a.numero + a.letra });
        if (!rs.Eof()) {
            fecha = tarvisol::impresion::FechaRegional(rs.Valor(QStringLiteral("FECHA")));
            monto = rs.Texto(QStringLiteral("IMPORTE"));
        } else {
            // With more entry lines than applied vouchers, the fallback takes the entry's header
            // amount, CABIMPORTE, instead of the single line's IMPORTE, and prefers the
            // sub-journal date to the entry date when there is one.
            rs = busca(QStringLiteral("SELECT FECHA, CABIMPORTE, FECHASUBDIARIO FROM MV_ASIENTOS WHERE TC = ? "
                                      "AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?"),
                { t, a.sucursal, a.numero, a.letra });
            if (!rs.Eof()) {
                    const QVariant sub = rs.Valor(QStringLiteral("FECHASUBDIARIO"));
                fecha = tarvisol::impresion::FechaRegional(sub.isNull() ? rs.Valor(QStringLiteral("FECHA")) : sub);
                monto = rs.Texto(QStringLiteral("CABIMPORTE"));
            }
        }
    }
    // A voucher found nowhere shows no date and a zero amount, never the
    // row before's.
    if (monto.trimmed().isEmpty())
        monto = QStringLiteral("0");
    f.pon("COLUMNA1", fecha).pon("COLUMNA9", Importe(monto));

    const Recordset saldo = busca(QStringLiteral("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = ? AND "
                                                 "SUCURSAL_ORIGEN = ? AND NUMERO_ORIGEN = ? AND LETRA_ORIGEN = ?"),
        { t, a.sucursal, a.numero, a.letra });
    // No balance row prints as "0" and, further down, adds nothing to the balance total.
    f.pon("COLUMNA11", saldo.Eof() ? QStringLiteral("0") : Importe(saldo.Texto(QStringLiteral("SALDO"))));
    f.pon("COLUMNA3", Importe(a.importe));

    // The totals are fed from the same formatted text the columns receive, so that they add up
    // what is printed and not digits the reader cannot see.
    totalComprobantes += Util::ConvierteAMoneda(Importe(monto));
    totalAplicado += Util::ConvierteAMoneda(Importe(a.importe));
    if (!saldo.Eof())
        totalSaldo += Util::ConvierteAMoneda(Importe(saldo.Texto(QStringLiteral("SALDO"))));
}

bool CorridaRecibo::medioDePago(FilaAuxiliar &f, int &j, int i)
{
    const int n = asientos.RecordCount();
    while (j < n && e.ok()) {
        // Recordset positions count from one, `j` from zero.
        asientos.setAbsolutePosition(j + 1);
        const QString codigo = asientos.Texto(QStringLiteral("CUENTA"));
        const QString cuentaAplicado = i < aplicados.size() ? aplicados.at(i).cuenta : QString();
        // The line is the other side of the settlement, not a payment, when its account is both
        // the receipt's account and that of the voucher in this row. Once the vouchers have run
        // out, no line counts as such.
        const bool contrapartida = !cuenta.isEmpty() && i < aplicados.size()
            && Igual(codigo, cuentaAplicado) && Igual(cuenta, cuentaAplicado);
        // The receipt's concept is the first non-blank detail met, even if it stands on a line
        // that is then passed over.
        if (concepto.trimmed().isEmpty())
            concepto = asientos.Texto(QStringLiteral("DETALLE")).trimmed();
        const QVariant valor = asientos.Valor(QStringLiteral("IMPORTE"));
        const double monto = valor.isNull() ? 0 : Util::ConvierteAMoneda(asientos.Texto(QStringLiteral("IMPORTE")));

        // The account tests read the accounts: one that fails fails the run,
        // rather than pass the line over.
        QString descripcion;
        // The test clears the description and fills it in for an account it finds, whether or not
        // that is a cash account. The later tests write to the same variable.
        const bool efectivo = ast::EsCuentaEfectivo(QString(), descripcion, codigo);
        if (!e.vigila())
            return false;
        if (efectivo && !contrapartida) {
            f.pon("COLUMNA4", descripcion).pon("COLUMNA8", importeMostrado(monto)).pon("COLUMNA10", QStringLiteral("   1"));
            totalMedios += monto;
            return true;
        }
        // The bank and debit tests write the account's stored code back into this argument. It is
        // a copy, set again before the second test, so both start from the line's own code.
        QString codigoValores = codigo;
        const bool valores = ast::EsCuentaValores(QString(), descripcion, codigo);
        const bool bancaria = ast::EsCuentaBancaria(QString(), codigoValores, QString(), descripcion);
        codigoValores = codigo;
        const bool debito = ast::EsCuentaDebito(QString(), codigoValores, QString(), descripcion);
        if (!e.vigila())
            return false;
        // Cheque and bank lines are shown even on the receipt's own account; cash, debit and card
        // lines are not.
        if (valores || bancaria || (debito && !contrapartida)) {
            filaValores(f, asientos, j, descripcion);
            totalMedios += monto;
            return true;
        }
        const bool tarjeta = ast::EsCuentaTarjeta(QString(), descripcion, codigo);
        if (!e.vigila())
            return false;
        if (tarjeta && !contrapartida) {
            const QVariant socio = asientos.Valor(QStringLiteral("TJ_NROSOCIO"));
            f.pon("COLUMNA4", descripcion + QStringLiteral("(Propio)"))
                .pon("COLUMNA5", asientos.Texto(QStringLiteral("TJ_NROCUPON")).toUpper())
                .pon("COLUMNA6", socio.isNull() ? QVariant() : QVariant(QStringLiteral("Socio: ") + asientos.Texto(QStringLiteral("TJ_NROSOCIO"))))
                .pon("COLUMNA7", QStringLiteral(" N\u00BA Cuotas ") + asientos.Texto(QStringLiteral("TJ_CUOTAS")))
                .pon("COLUMNA8", importeMostrado(monto))
                .pon("COLUMNA10", QStringLiteral("   1"));
            totalMedios += monto;
            return true;
        }
        // The first match wins: if one account serves for both VAT and gross income withholdings,
        // its lines all go to the VAT total.
        double *total = Igual(codigo, cuentaIva) ? &totalIva
            : Igual(codigo, cuentaIibb)           ? &totalIibb
            : Igual(codigo, cuentaGanancias)      ? &totalGanancias
            : Igual(codigo, cuentaDescuento)      ? &totalDescuentos
                                                  : nullptr;
        // A withholding or discount goes to its total and not into the row. Returning true uses up
        // the turn, so this row keeps an empty right half.
        if (total) {
            *total += monto;
            return true;
        }
        ++j; // neither shown nor summed: the next line, in the same row
    }
    return false;
}

void CorridaRecibo::filaValores(FilaAuxiliar &f, const Recordset &linea, int, const QString &descripcion)
{
    const bool propio = linea.Valor(QStringLiteral("CHPROPIO")).toBool();
    QString numero = linea.Texto(QStringLiteral("NROCOMPROBANTEBANCARIO")).toUpper();
    const QString librador = linea.Texto(QStringLiteral("TJ_OBSERVACIONES")).trimmed();
    // The drawer's text follows the cheque number in brackets, its dashes turned into slashes:
    // number 123 with drawer 1-2-3 prints "123 (1/2/3)".
    if (libradorCheque && !librador.isEmpty())
        numero += QStringLiteral(" (") + QString(librador).replace(QLatin1Char('-'), QLatin1Char('/')) + QLatin1Char(')');
    const QString banco = linea.Texto(QStringLiteral("IDBANCO"));
    const QString nombreBanco = e.base().BuscaValor(
        QStringLiteral("V_TA_BANCOS"), banco, QStringLiteral("DESCRIPCION"), QStringLiteral("IDBANCO"));
    // A bank that could not be read fails the run: its row is not written.
    e.vigila();
    const QVariant valor = linea.Valor(QStringLiteral("IMPORTE"));
    const double monto = valor.isNull() ? 0 : Util::ConvierteAMoneda(linea.Texto(QStringLiteral("IMPORTE")));
    f.pon("COLUMNA4", propio ? descripcion + QStringLiteral("(Propio)") : descripcion)
        .pon("COLUMNA5", numero)
        .pon("COLUMNA6", banco + QLatin1Char('-') + nombreBanco)
        .pon("COLUMNA7", tarvisol::impresion::FechaRegional(linea.Valor(QStringLiteral("VENCIMIENTO"))))
        .pon("COLUMNA8", importeMostrado(monto))
        .pon("COLUMNA10", QStringLiteral("   1"));
}

// Adds a row for each other credit applied through this receipt. The type lists are constants of
// this method, so they are joined into the SQL; the remaining values are bound.
void CorridaRecibo::creditosAplicados()
{
    const char *tipos = nullptr;
    if (unoDe(tcPasado.trimmed(), { "CB", "CBCT", "CBFP" }))
        tipos = "'NC','CB','CBCT','CBFP'";
    else if (unoDe(tcPasado.trimmed(), { "PG", "OPG", "PGFP" }))
        tipos = "'NCC','ND','FC','PG','OPG','CJA','CC','RC'";
    else
        return; // other types settle no credits of their own
    QVariantList valores { tc, numeroRecibo };
    const QString condicion = condicionCuenta(valores);
    // Bound after the optional account, in the order of the placeholders. This last pair keeps the
    // receipt itself out of its own list of credits.
    valores << tcPasado << numeroRecibo;
    Recordset rs = e.lee(QStringLiteral("SELECT TC, IDCOMPROBANTE, IMPORTE FROM MV_APLICACION WHERE TC_PRINT = ? AND "
                                        "IDCOMPROBANTE_PRINT = ? AND TC IN (")
            + QLatin1String(tipos) + QLatin1Char(')') + condicion
            + QStringLiteral(" AND NOT (TC = ? AND IDCOMPROBANTE = ?) ORDER BY IDCOMPROBANTE_PRINT, ID"),
        valores);
    for (; !rs.Eof() && e.ok(); rs.MoveNext()) {
        const QString tcCredito = rs.Texto(QStringLiteral("TC"));
        const double monto = Util::ConvierteAMoneda(rs.Texto(QStringLiteral("IMPORTE")));
        // Credits count as means of payment, so they must be added before formulas puts that total
        // into words.
        totalMedios += monto;
        e.inserta(fila()
                      .pon("COLUMNA4", tcCredito)
                      .pon("COLUMNA6", tcCredito + QLatin1Char(' ') + rs.Texto(QStringLiteral("IDCOMPROBANTE")))
                      .pon("COLUMNA8", Importe(monto))
                      .pon("COLUMNA10", QStringLiteral("   1")));
    }
}

// Loads both lists, writes the paired rows, then credits, filler and copies. It also returns false
// when the first reads fail, and can return true after a later write failed, so the caller has to
// ask the writer as well.
bool CorridaRecibo::llena(long copias, long items)
{
    // Several applications of one voucher on one account become one row: 100 and 50 print as 150.
    // The same voucher under two accounts keeps two rows.
    Recordset rs = e.lee(QStringLiteral("SELECT CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, SUM(IMPORTE) AS IMPORTE, "
                                        "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN FROM MV_APLICACION WHERE "
                                        "TC_PRINT = ? AND IDCOMPROBANTE_PRINT = ? GROUP BY CUENTA, TCO_ORIGEN, "
                                        "IDCOMPROBANTE_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN "
                                        "ORDER BY TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, CUENTA"),
        { tc, numeroRecibo });
    for (; !rs.Eof(); rs.MoveNext()) {
        Aplicado a;
        a.cuenta = rs.Texto(QStringLiteral("CUENTA"));
        a.tcNulo = rs.Valor(QStringLiteral("TCO_ORIGEN"));
        a.sucNulo = rs.Valor(QStringLiteral("SUCURSAL_ORIGEN"));
        a.numNulo = rs.Valor(QStringLiteral("NUMERO_ORIGEN"));
        a.letNulo = rs.Valor(QStringLiteral("LETRA_ORIGEN"));
        a.tc = a.tcNulo.toString();
        a.sucursal = a.sucNulo.toString();
        a.numero = a.numNulo.toString();
        a.letra = a.letNulo.toString();
        a.importe = Util::ConvierteAMoneda(rs.Texto(QStringLiteral("IMPORTE")));
        aplicados << a;
    }
    // The joined number is cut back into its parts: "000100000123A" gives branch 0001, number
    // 00000123 and letter A. This relies on the caller passing a four-character branch and an
    // eight-character number.
    asientos = e.lee(QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND "
                                    "LETRA = ? ORDER BY ID"),
        { tc, numeroRecibo.left(4), numeroRecibo.mid(4, 8), numeroRecibo.mid(12) });
    if (!e.ok())
        return false;
    const int nAplicados = int(aplicados.size());
    // Counts all entry lines, also those that will not be shown. The comparison below uses this
    // count: three vouchers against four lines selects the second way of looking vouchers up.
    const int nAsientos = asientos.RecordCount();
    if (nAplicados == 0 && nAsientos == 0)
        return false;

    // One row per turn until both lists end: every applied voucher and every
    // shown means of payment gets its row.
    const bool aplicadosGuian = nAplicados >= nAsientos;
    int i = 0;
    int j = 0;
    // Two vouchers and three cash lines give three rows, the last with an empty left half. The
    // lists advance separately, since one turn may pass over several entry lines but takes at most
    // one voucher.
    while ((i < nAplicados || j < nAsientos) && e.ok()) {
        FilaAuxiliar f = fila();
        if (i < nAplicados)
            mitadIzquierda(f, aplicados.at(i), aplicadosGuian);
        // After false there is nothing to step over: `j` already stands at the end, or the run has
        // failed and the loop stops.
        if (j < nAsientos && medioDePago(f, j, i))
            ++j;
        e.inserta(f);
        if (i < nAplicados)
            ++i;
    }
    // Must come before the filler, which counts these rows too, and before the copies, which
    // repeat them.
    creditosAplicados();

    // Bound in this order by both the count and the copy statement below; their WHERE clauses must
    // keep the same sequence.
    const QVariantList propias { clave, tarvisol::impresion::SesionImpresion(), tcPasado,
        numeroRecibo };
    if (items != -1 && e.ok()) {
        const Recordset cuenta = e.lee(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = ? AND "
                                                      "SESION = ? AND TC = ? AND IDCOMPROBANTE = ? AND TIPO = '1'"),
            propias);
        const qlonglong filas = cuenta.Eof() ? 0 : cuenta.Valor(0).toLongLong();
        // With 3 rows written and 5 wanted, `k` takes 3 and 4 and two blank rows are added. A
        // receipt already at or over the wanted length gets none.
        for (qlonglong k = filas; filas != 0 && k < items && e.ok(); ++k)
            e.inserta(fila().pon("COLUMNA4", QStringLiteral("  ")));
    }
    // The copies repeat this workstation's rows of the receipt, not other
    // copies' nor other workstations'.
    for (long copia = 2; copia <= copias && e.ok(); ++copia) {
        // Only rows of type '1' are read, so copy 3 repeats the original and not copy 2 as well.
        // The leading placeholder is the new TIPO. With `copias` at 1 or less the loop does not
        // run.
        e.ejecuta(QStringLiteral("INSERT INTO AUX_MV_CPTE (TC, USUARIO, SESION, TIPO, SECCION, IDCOMPROBANTE, "
                                 "IDCOMPLEMENTO, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, "
                                 "COLUMNA7, COLUMNA8, ENCABEZADO, PIEDEPAGINA, COLUMNA9, COLUMNA10, COLUMNA11) "
                                 "SELECT TC, USUARIO, SESION, ?, SECCION, IDCOMPROBANTE, IDCOMPLEMENTO, COLUMNA1, "
                                 "COLUMNA2, COLUMNA3, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, COLUMNA8, "
                                 "ENCABEZADO, PIEDEPAGINA, COLUMNA9, COLUMNA10, COLUMNA11 FROM AUX_MV_CPTE "
                                 "WHERE USUARIO = ? AND SESION = ? AND TC = ? AND IDCOMPROBANTE = ? AND TIPO = '1' "
                                 "ORDER BY ID"),
            QVariantList { QString::number(copia) } + propias);
    }

    // Without entry lines nothing could be summed, so the amounts come from the voucher header; of
    // several complements, the lowest is used.
    if (totalGanancias + totalIva + totalIibb + totalDescuentos == 0 && nAsientos == 0 && e.ok()) {
        const Recordset cab = e.lee(QStringLiteral("SELECT RETGAN_IMPORTE, RETIVA_IMPORTE, RETIBR_IMPORTE, "
                                                   "IMPDESCUENTO1 FROM V_MV_CPTE WHERE TC = ? AND IDCOMPROBANTE = ? "
                                                   "ORDER BY IDCOMPLEMENTO"),
            { tc, numeroRecibo });
        if (!cab.Eof()) {
            totalGanancias = Util::ConvierteAMoneda(cab.Texto(QStringLiteral("RETGAN_IMPORTE")));
            totalIva = Util::ConvierteAMoneda(cab.Texto(QStringLiteral("RETIVA_IMPORTE")));
            totalIibb = Util::ConvierteAMoneda(cab.Texto(QStringLiteral("RETIBR_IMPORTE")));
            totalDescuentos = Util::ConvierteAMoneda(cab.Texto(QStringLiteral("IMPDESCUENTO1")));
        }
    }
    return true;
}

// The order is part of the contract: the caller places these ten after its own first element, so
// the n-th entry here becomes element n of its list.
QStringList CorridaRecibo::formulas() const
{
    // A comma in the applied amount is turned into a point; the other amounts go out as Importe
    // formats them.
    QString aplicado = Importe(totalAplicado);
    aplicado.replace(QLatin1Char(','), QLatin1Char('.'));
    const QString letras = enMayusculaInicial(
        ModGlobal::ConvierteImporteALetras(Importe(totalMedios), 0, QStringLiteral(" Pesos ")));
    return { formula("Prm_ImporteCpte", Importe(totalComprobantes)),
        formula("Prm_ImporteAplicado", aplicado), formula("Prm_ImporteSaldo", Importe(totalSaldo)),
        formula("Prm_ImporteEnLetras", letras), formula("Prm_ImporteMP", Importe(totalMedios)),
        formula("Prm_RetGanancias", Importe(totalGanancias)), formula("Prm_RetIVA", Importe(totalIva)),
        formula("Prm_RetIBrtos", Importe(totalIibb)),
        formula("Prm_DescuentosOtorgados", Importe(totalDescuentos)),
        formula("Prm_Concepto", concepto) };
}

} // namespace

namespace IMP_Recibos {

bool GeneraAuxiliarRecibo_PagoCobranza(const QString &TC, const QString &Sucursal,
    const QString &Numero, const QString &Letra, const QString &Cuenta, QStringList &Formulas,
    long CopiasPorPagina, long CantidadItems)
{
    PreviaRecibo lecturas;
    if (!lecturas.Lee(TC))
        return false;
    const QString clave = ModGlobal::ClaveImpresion();
    // Filled inside the transaction but handed over only after it has ended well, so a rollback
    // cannot leave the caller with formulas for rows that were not kept.
    QStringList nuevas;
    const bool ok = tarvisol::impresion::ReemplazaFilasPuesto(clave,
        "GeneraAuxiliarRecibo_PagoCobranza", [&](EscritorAuxiliar &e) {
            CorridaRecibo corrida(e, lecturas, clave, TC, Sucursal, Numero, Letra, Cuenta);
            if (corrida.llena(CopiasPorPagina, CantidadItems) && e.ok())
                nuevas = corrida.formulas();
        });
    if (!ok || nuevas.isEmpty())
        return ok;
    // An empty list yields an empty string here, so the new formulas start at element 1 in any
    // case. Whatever the list held beyond element 0 is replaced.
    const QString previa = Formulas.value(0);
    Formulas = QStringList { previa } + nuevas;
    return true;
}

} // namespace IMP_Recibos
