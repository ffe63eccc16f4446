/*
 * Runs tarvisol::stock::ActualizaStock on each engine that prueba::motores() gives and compares
 * what it leaves in V_MV_STOCK, and in some tests in MV_ASIENTOS, with expected texts. A test
 * opens a database and the main session, fills it with preparaFixture, builds a grid from
 * "column=value" text, fills an ArgumentosStock, calls the update and reads the rows back through
 * filas or filasEnteras. With GeneraSentenciaSQL set the test plays the caller: it opens a
 * numbering transaction, runs the statements of SQLTemp in order and confirms. Business unit,
 * regional symbols and period sit in ModGlobal, shared by the whole process, so tests set them
 * after the fixture and init and cleanup reset around each data row.
 */
#include "stock/movements/ActualizaStock.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/ClsProgreso.h"
#include "session/FormatoRegional.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "stock/MaestrosStock.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "vouchers/entry/FixtureMotor.h"
#include "vouchers/numbering/FixtureNumeracion.h"
#include "vouchers/numbering/Numeracion.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::comprobantes;
using db::ClsBaseDatos;
using prueba::grilla;

namespace {

// The voucher under test in nearly all the tests. argumentos puts it in the call, and filas,
// limpia and filasEnteras select by it, so rows stored under another number, such as those of
// entregaEnPartes's deliveries, stay out of the comparison.
const QString Numero = QStringLiteral("000100000042X");

// The masters, books, stock and switches every case starts from.
bool preparaFixture(ClsBaseDatos &s)
{
    // The second text is the type's direction. With "S" the quantities of RM come out negative,
    // with "E" those of IR positive; TR and OP have none, and their sign comes from the pass and
    // the line: a transfer writes each article out and in, a production order takes its product in
    // and its component out.
    for (const auto &t : { std::pair<const char *, const char *> { "RM", "S" }, { "IR", "E" },
             { "TR", "" }, { "OP", "" }, { "AJP", "E" } }) {
        // The first insert that fails ends the fixture with false, and the tests that check it
        // with QVERIFY2 show the database's first error instead of a puzzling row difference
        // later.
        if (!prueba::InsertaTipo(s, QLatin1String(t.first), QStringLiteral("STOCK"),
                QLatin1String(t.second)))
            return false;
    }
    if (!prueba::InsertaTipo(s, QStringLiteral("FCC"), QStringLiteral("COMPRAS"), QStringLiteral("E")))
        return false;
    // The supplies book, the articles and the stock brought in before: lots of
    // A and C2, a numeric lot of Z.
    if (!prueba::maestrosDeStock(s,
            { { "A", "Tornillo", 2, "P1" }, { "B", "Tuerca", 1, "" }, { "COMP", "Armado", 20, "P2" },
                { "C1", "Chapa", 3, "P3" }, { "C2", "Pintura", 4, "" }, { "P", "Producto", 9, "" } },
            { { "A", "L1", "", 10 }, { "A", "L2", "S9", 6 }, { "C2", "LC1", "", 1 },
                { "Z", "                       12", "", 1 } }))
        return false;
    // Kept four wide, as the stored rows show it: filasCompletas expects UNEGOCIO=[   1]. It must
    // be set before the update runs, since a blank unit is refused, which is what the case "sin
    // unidad de negocio" provokes by overwriting it after this point.
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    // Given without padding on purpose of the comparison: the stored row must hold it
    // right-aligned, IdCaja=[   1].
    ModGlobal::Caja = QStringLiteral("1");
    return true;
}

// The voucher's rows and its supplies voucher's, as "TC seq deposit article
// lot series quantity destination" ("-" for null, "''" for blank).
QStringList filas(ClsBaseDatos &s)
{
    QStringList r;
    // The supplies voucher has a number of its own (000100000001X in filasCompletas), so it cannot
    // be found by Numero and is taken by its type PE. The CASE puts its rows after the voucher's;
    // ordering by SECUENCIA alone would mix both, as each voucher counts from 1.
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT TC, SECUENCIA, IDDEPOSITO, IDARTICULO, NROLOTE, NROSERIE, CANTIDAD, "
                       "IDDEPOSITO_DESTINO FROM V_MV_STOCK WHERE IDCOMPROBANTE = ? OR TC = 'PE' "
                       "ORDER BY CASE WHEN TC = 'PE' THEN 1 ELSE 0 END, SECUENCIA"),
        { Numero });
    for (const QVariantList &f : rs.Filas()) {
        QStringList partes;
        for (int i = 0; i < f.size(); ++i) {
            // Trimming takes off the padding of codes, so deposit "   1" reads "1" and a
            // right-aligned lot 12 reads "12". A wrong width therefore does not show here;
            // filasEnteras, which keeps the blanks, is the one to use for that.
            QString t = db::Recordset::ATexto(f.at(i)).trimmed();
            // Column 6 is CANTIDAD. Passing it through a double gives one text for -5 and -5.0000,
            // whatever form the engine returns. QString::number keeps six significant digits,
            // which is why the stored 1000000000000.0002 is expected as "1e+12".
            if (i == 6)
                t = QString::number(f.at(i).toDouble());
            // Null is "-"; a blank stored where null belongs would show.
            partes << (f.at(i).isNull() ? QStringLiteral("-") : t.isEmpty() ? QStringLiteral("''") : t);
        }
        r << partes.join(QLatin1Char(' '));
    }
    return r;
}

bool limpia(ClsBaseDatos &s)
{
    // Takes away the voucher's rows and those of its supplies voucher, so that a second run of the
    // same case finds the same stock. Without it "salida de lotes y series de stock" would be
    // refused the second time: lot L2 has 6 and the first run already delivered 6. It also lets
    // the automatic lot be 13 again. The master data and the last number of the PE book are left
    // as they are.
    return s.Ejecutar(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IDCOMPROBANTE = ? OR TC = 'PE'"),
               { Numero })
        && s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CTROL_CPTE"));
}

// The case's voucher, dated.
ArgumentosStock argumentos(const QString &tc)
{
    ArgumentosStock a;
    a.TC = tc;
    a.SucNroLetra = Numero;
    // A fixed date keeps the expected rows stable (Fecha=2026-03-10 in filasCompletas) and falls
    // in 2026, the Periodo set by the tests that make accounting entries.
    a.Fecha = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    return a;
}

// The four columns that choose how a line is split, all at "0": one row for the line. Set to SI,
// 19 splits by series, 46 takes column 21 whole as the lot and 61 marks sizes. "0" is not the same
// as blank: the case "talles" leaves them blank and its IR line is split by the pieces of 21 and
// 22. The closing ";" lets more cells be added, as in Plana + "0=A;7=5;6=1".
const QString Plana = QStringLiteral("19=0;20=0;46=0;61=0;");

// One row of the scenario table, filled by position. A case that gives extra must therefore write
// ambosModos before it, even when it is just true; the two last fields may be left out. escenarios
// runs extra once, then, for each mode, builds the grid and the arguments, applies the argumentos
// hook and calls the update.
struct Caso
{
    // UTF-8 bytes, since names carry accents; escenarios_data converts them with fromUtf8 before
    // joining the engine's name.
    const char *nombre;
    QString tc;
    QStringList lineas;
    // Runs once per mode, after the type, number, date and mode are set, so it can override them.
    // It may also change ModGlobal, as the blank business unit does. nullptr means there is
    // nothing to change.
    std::function<void(ArgumentosStock &)> argumentos;
    QStringList esperadas; // rows; empty with an error
    QString error; // part of the refusal; "" when it stores
    bool ambosModos = true; // statement mode too
    // Prepares the database or the settings once, after the fixture and before both modes, so what
    // it stores has to survive limpia. Returning false fails the test with the database's first
    // error.
    std::function<bool(ClsBaseDatos &)> extra = nullptr;
};

// A workstation of decimal comma, for values written as the user types them.
void comaDecimal(ArgumentosStock &)
{
    // Has the signature of Caso::argumentos so it can be named directly in the table, though it
    // leaves the arguments alone. The symbol belongs to the process; cleanup calls
    // ReiniciaRegional so that the next data row does not inherit the comma.
    ModGlobal::Regional().SimboloDecimal = QStringLiteral(",");
}

// The scenario table. In the line texts, column 0 is the article, 7 the quantity, 6 the deposit,
// 21 the lots or sizes and 22 their quantities or series, both lists enclosed and separated by
// "|". A piece such as "L2(FF)S9" gives lot L2 and series S9, and "L1(FF)" a lot without series.
const QList<Caso> &casos()
{
    // Static, because escenarios keeps a reference to one element: with a list built on each call
    // and returned by value that reference would dangle. The order matters too, as escenarios_data
    // hands each case over by its index.
    static const QList<Caso> lista = {
        { "salida simple", QStringLiteral("RM"), { Plana + "0=A;7=5;6=1" }, nullptr,
            { "RM 1 1 A - - -5 -" }, {} },
        { "entrada simple al depósito del comprobante", QStringLiteral("IR"), { Plana + "0=A;7=3" },
            [](ArgumentosStock &a) { a.IdDeposito = QStringLiteral("2"); }, { "IR 1 2 A - - 3 -" },
            {} },
        { "series: una fila por serie", QStringLiteral("IR"),
            { "19=SI;46=0;61=0;0=A;7=3;6=1;22=|S1|S2|S3|" }, nullptr,
            { "IR 1 1 A - S1 1 -", "IR 2 1 A - S2 1 -", "IR 3 1 A - S3 1 -" }, {} },
        { "salida de lotes y series de stock", QStringLiteral("RM"),
            { "61=0;0=A;7=10;6=1;21=|L1(FF)|L2(FF)S9|;22=|4|6|" }, nullptr,
            { "RM 1 1 A L1 - -4 -", "RM 2 1 A L2 S9 -6 -" }, {} },
        { "salida con la columna de talles vacía", QStringLiteral("RM"),
            { "19=0;20=0;46=0;0=A;7=5;6=1" }, nullptr, { "RM 1 1 A - - -5 -" }, {} },
        { "salida con la columna de talles en blanco", QStringLiteral("RM"),
            { "19=0;20=0;46=0;61=  ;0=A;7=5;6=1" }, nullptr, { "RM 1 1 A - - -5 -" }, {} },
        { "salida de talles", QStringLiteral("RM"),
            { "19=0;20=0;46=0;61=SI;0=A;7=5;6=1;21=|L1(FF)|;22=|5|" }, nullptr,
            { "RM 1 1 A L1 - -5 -" }, {} },
        // The lot, its mark taken off, at its stored width: a numeric lot
        // right-aligned, as it came in, so its stock is found.
        { "salida de talles de un lote numérico", QStringLiteral("RM"),
            { "19=0;20=0;46=0;61=SI;0=Z;7=1;6=1;21=|12(FF)|;22=|1|" }, nullptr,
            { "RM 1 1 Z 12 - -1 -" }, {} },
        { "salida de talles sin ninguno cargado", QStringLiteral("RM"),
            { Plana + "0=B;7=1;6=1", "19=0;20=0;46=0;61=SI;0=A;7=5;6=1" }, nullptr, {},
            QStringLiteral("lleva talles y no tiene ninguno") },
        { "talles", QStringLiteral("IR"), { "0=A;7=5;6=1;21=|M-Rojo|L-Azul|;22=|2|3|" }, nullptr,
            { "IR 1 1 A M-Rojo - 2 -", "IR 2 1 A L-Azul - 3 -" }, {} },
        { "perecedero: el lote es la columna entera", QStringLiteral("IR"),
            { "19=0;20=0;46=SI;61=0;0=A;7=4;6=1;21=L5" }, nullptr, { "IR 1 1 A L5 - 4 -" }, {} },
        { "lote automático", QStringLiteral("IR"), { Plana + "0=A;7=4;6=1" }, nullptr,
            { "IR 1 1 A 13 - 4 -" }, {}, true,
            [](ClsBaseDatos &) {
                // With this setting an incoming line without a lot gets a number: 13, the one
                // after the numeric lot 12 that the fixture stores for article Z. The setting is
                // not a database statement, so there is no result to pass on and the hook returns
                // true.
                prueba::PoneClaves({ QStringLiteral("AsignacionAutomaticaDeLoteING=SI") });
                return true;
            } },
        { "transferencia desde dos depósitos", QStringLiteral("TR"),
            { Plana + "0=A;7=2;6=1", Plana + "0=B;7=3;6=2" },
            [](ArgumentosStock &a) {
                // The outgoing pass goes first over both lines and the incoming pass follows, the
                // sequence running on: rows 1 and 2 leave deposits 1 and 2 for 9, rows 3 and 4
                // enter deposit 9. In the incoming rows the last column names the deposit the
                // goods came from, so the two passes mirror each other.
                a.EsTransferencia = true;
                a.IdDepositoDestino = QStringLiteral("9");
            },
            { "TR 1 1 A - - -2 9", "TR 2 2 B - - -3 9", "TR 3 9 A - - 2 1", "TR 4 9 B - - 3 2" },
            {} },
        { "producción sin SPNL: dos pasadas", QStringLiteral("OP"),
            { Plana + "0=P;7=1;28=-1", Plana + "0=C1;7=2" },
            [](ArgumentosStock &a) { a.IdDeposito = QStringLiteral("1"); },
            { "OP 1 1 P - - 1 -", "OP 2 1 C1 - - -2 -" }, {} },
        { "producción con SPNL: una pasada", QStringLiteral("OP"),
            { Plana + "0=P;7=1;28=-1", Plana + "0=C1;7=2" },
            [](ArgumentosStock &a) { a.IdDeposito = QStringLiteral("1"); },
            { "OP 1 1 P - - 1 -" }, {}, true,
            [](ClsBaseDatos &s) {
                // A row of type SPNL whose origin is this very order turns the two passes into
                // one: the product still comes in, but the component's row "OP 2 1 C1 - - -2 -" is
                // no longer written. The row has its own type and number, so filas does not list
                // it and limpia does not delete it, and it serves both modes.
                return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, "
                                                 "TC_ORIGEN, IDCOMPROBANTE_ORIGEN) VALUES "
                                                 "('SPNL', '000100000003X', 'OP', ?)"),
                    { Numero });
            } },
        { "artículo compuesto: descarga de insumos", QStringLiteral("RM"),
            { Plana + "0=COMP;7=3;6=1" }, nullptr,
            { "RM 1 1 COMP - - -3 -", "PE 1 1 C1 - - -6 -", "PE 2 1 C2 LC1 - -1 -",
                "PE 3 1 C2 - - -0.5 -" },
            {} },
        { "transferencia de un compuesto: sale y entra", QStringLiteral("TR"),
            { Plana + "0=COMP;7=1;6=1" },
            [](ArgumentosStock &a) {
                // One COMP uses 2 of C1 and 0.5 of C2. Both leave deposit 1, C2 from its lot LC1,
                // which has 1 and so covers the 0.5, and both enter deposit 9, where C2 is written
                // without a lot. The four rows share one supplies voucher, numbered 1 to 4.
                a.EsTransferencia = true;
                a.IdDepositoDestino = QStringLiteral("9");
            },
            { "TR 1 1 COMP - - -1 9", "TR 2 9 COMP - - 1 1", "PE 1 1 C1 - - -2 -",
                "PE 2 1 C2 LC1 - -0.5 -", "PE 3 9 C1 - - 2 -", "PE 4 9 C2 - - 0.5 -" },
            {} },
        { "sin unidad de negocio", QStringLiteral("RM"), { Plana + "0=A;7=5;6=1" },
            [](ArgumentosStock &) { ModGlobal::UnidadNegocio = QStringLiteral("  "); }, {},
            QStringLiteral("UNIDAD DE NEGOCIO") },
        { "tipo que no existe", QStringLiteral("ZZ"), { Plana + "0=A;7=5;6=1" }, nullptr, {},
            QStringLiteral("no existe") },
        { "tipos que no se pueden leer", QStringLiteral("RM"), { Plana + "0=A;7=5;6=1" }, nullptr,
            {}, QStringLiteral("No se pudo leer el tipo de comprobante"), true,
            [](ClsBaseDatos &s) {
                // Renaming the table makes the read itself fail, which must give another message
                // than a type that is simply not there ("no existe"). limpia does not touch this
                // table, so both modes still run. The fixture inserts into it, so a case like this
                // needs a database that no later case works on.
                return s.Ejecutar(QStringLiteral("ALTER TABLE V_TA_CPTE RENAME TO V_TA_CPTE_FUERA"));
            } },
        { "línea sin depósito", QStringLiteral("RM"), { Plana + "0=A;7=5;6=1", Plana + "0=B;7=1" },
            [](ArgumentosStock &a) { a.IdDeposito = QStringLiteral("ELDELGRID"); }, {},
            QStringLiteral("no tiene depósito") },
        { "celda que no es un número", QStringLiteral("RM"),
            { Plana + "0=A;7=5;6=1", Plana + "0=B;7=1;6=1;14=doce" }, nullptr, {},
            QStringLiteral("«doce»") },
        // Pieces the lots dialog would not hand back, in a grid filled
        // otherwise: the line is named and nothing is stored.
        { "pieza en blanco", QStringLiteral("RM"),
            { Plana + "0=B;7=1;6=1", "61=0;0=A;7=10;6=1;21=|L1(FF)|L2(FF)S9|;22=|4||" }, nullptr, {},
            QStringLiteral("La línea 2 (A) no tiene la cantidad de su lote 2") },
        { "pieza negativa en una salida", QStringLiteral("RM"),
            { Plana + "0=B;7=1;6=1", "61=0;0=A;7=5;6=1;21=|L1(FF)|;22=|-5|" }, nullptr, {},
            QStringLiteral("La línea 2 (A) tiene una cantidad de lote de otro signo que la línea: «-5»") },
        { "pieza con exponente", QStringLiteral("RM"),
            { Plana + "0=B;7=1;6=1", "61=0;0=A;7=10;6=1;21=|L1(FF)|;22=|1e1|" }, nullptr, {},
            QStringLiteral("La línea 2 (A) tiene una cantidad que no es un número: «1e1»") },
        { "piezas que no suman la línea", QStringLiteral("RM"),
            { Plana + "0=B;7=1;6=1", "61=0;0=A;7=10;6=1;21=|L1(FF)|L2(FF)S9|;22=|4|5|" }, nullptr, {},
            QStringLiteral("Las cantidades de los lotes de la línea 2 (A) no suman su cantidad, 10") },
        { "talles que no suman la línea", QStringLiteral("IR"),
            { "0=A;7=5;6=1;21=|M-Rojo|L-Azul|;22=|2|2|" }, nullptr, {},
            QStringLiteral("Las cantidades de los lotes de la línea 1 (A) no suman su cantidad, 5") },
        { "tipo sin tipo de registro para su asiento", QStringLiteral("IR"),
            { Plana + "0=A;7=3;6=1;38=10" },
            [](ArgumentosStock &a) { a.IdMotivoStock = QStringLiteral("2"); }, {},
            QStringLiteral("No se ha informado El Tipo de Registro"), true,
            [](ClsBaseDatos &s) {
                // Switches on the accounting entry, so that the voucher reaches the point where
                // its register type is looked up; the NULL Subdiario stored below is what makes
                // that fail. The refusal comes from the entry, yet no stock row may stay either.
                prueba::PoneClaves({ QStringLiteral("AsientosXStock=SI") });
                // The reason is stored four wide, '   2', while the case passes "2": the update
                // has to pad it to find the row. The statements are chained with &&, so the first
                // that fails stops the rest and is the one reported.
                return s.Ejecutar(QStringLiteral("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, "
                                                 "Descripcion, CUENTACONTABLE) VALUES "
                                                 "('   2', 'Compra', '5.1.01')"))
                    && s.Ejecutar(QStringLiteral("UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = "
                                                 "'1.1.10'"))
                    && s.Ejecutar(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, "
                                                 "Subdiario) VALUES ('IR', NULL)"));
            } },
        // A number more than its column keeps: refused alike on both
        // engines before anything is written, naming the column and its
        // whole digits (amounts keep one more).
        { "cantidad de más cifras que las que se guardan", QStringLiteral("IR"),
            { Plana + "0=B;7=1;6=1", Plana + "0=A;7=123456789012345;6=1" }, nullptr, {},
            QStringLiteral("La línea 2 (A) tiene en Cantidad el valor 123456789012345, más de las "
                           "14 cifras enteras que guarda la base de datos") },
        { "cantidad negativa que redondeada pasa las cifras", QStringLiteral("RM"),
            { Plana + "0=A;7=99999999999999,99995;6=1" }, nullptr, {},
            QStringLiteral("tiene en Cantidad el valor -100000000000000, más de las 14 cifras") },
        { "insumo de más cifras que las que se guardan", QStringLiteral("RM"),
            { Plana + "0=COMP;7=50000000000000;6=1" }, nullptr, {},
            QStringLiteral("La línea 1 (C1) tiene en Cantidad el valor -100000000000000") },
        { "precio de 15 cifras", QStringLiteral("IR"),
            { Plana + "0=A;7=1;6=1;14=123456789012345" }, nullptr, { "IR 1 1 A - - 1 -" }, {} },
        { "precio de 16 cifras", QStringLiteral("IR"),
            { Plana + "0=A;7=1;6=1;14=1234567890123456" }, nullptr, {},
            QStringLiteral("tiene en PrecioVenta el valor 1234567890123456, más de las 15 cifras") },
        // Digits a double cannot tell from its neighbour's (18 significant
        // ones with the four decimals): both engines would keep the
        // neighbour, so the value is refused as typed before anything is
        // written; a neighbour as long that the double keeps is stored.
        { "cantidad de 18 cifras", QStringLiteral("IR"),
            { Plana + "0=B;7=1;6=1", Plana + "0=A;7=1000000000000,0003;6=1" }, comaDecimal, {},
            QStringLiteral("La línea 2 (A) tiene en la columna 7 el valor 1000000000000,0003, más "
                           "cifras de las que guarda la base de datos") },
        { "precio de 18 cifras", QStringLiteral("IR"),
            { Plana + "0=A;7=1;6=1;14=99999999999999,99" }, comaDecimal, {},
            QStringLiteral("La línea 1 (A) tiene en la columna 14 el valor 99999999999999,99, más "
                           "cifras de las que guarda la base de datos") },
        { "pieza de 18 cifras", QStringLiteral("IR"),
            { "0=A;7=1000000000000,0002;6=1;21=|M|;22=|1000000000000,0003|" }, comaDecimal, {},
            QStringLiteral("La línea 1 (A) tiene una cantidad de lote con más cifras de las que "
                           "guarda la base de datos: «1000000000000,0003»") },
        { "cantidad de 18 cifras que el doble guarda", QStringLiteral("IR"),
            { "0=A;7=1000000000000,0002;6=1;21=|M|;22=|1000000000000,0002|" }, comaDecimal,
            { "IR 1 1 A M - 1e+12 -" }, {} },
        { "lote sin stock suficiente", QStringLiteral("RM"),
            { Plana + "0=B;7=1;6=1", "61=0;0=A;7=11;6=1;21=|L1(FF)|;22=|11|" }, nullptr, {},
            QStringLiteral("No hay stock suficiente de A, lote L1"), false },
        // The quantities of the refusal in the workstation's number form.
        { "lote sin stock suficiente, coma decimal", QStringLiteral("RM"),
            { Plana + "0=B;7=1;6=1", "61=0;0=A;7=10,5;6=1;21=|L1(FF)|;22=|10,5|" }, comaDecimal,
            {},
            QStringLiteral(
                "No hay stock suficiente de A, lote L1 en el depósito 1: hay 10 y se piden 10,5."),
            false },
    };
    return lista;
}

} // namespace

// Each slot paired with a "_data" slot runs once per row of its table, and every table is built
// from the engines, so a failure names its engine. The slots do not depend on each other's order:
// each opens its own database object and runs the fixture.
class tst_ActualizaStock : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, not once per slot, so that a row starts from fresh process state
    // whatever ran before it.
    void init() { ModGlobal::ReiniciaProceso(); }
    // Qt Test calls this also after a row that failed, when a QVERIFY has already returned from
    // the middle of the test. Resets placed at the end of the tests would be skipped in that case
    // and the decimal symbol would leak into the next row.
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::ReiniciaRegional();
    }
    void escenarios_data();
    void escenarios();
    // The engine is the one thing this test varies, so the shared table is enough; it has to
    // provide the "motor" column that the test fetches.
    void fallaEnLaTerceraFila_data() { prueba::motores_data(); }
    void fallaEnLaTerceraFila();
    void asientoUnaVezPorLinea_data() { prueba::motores_data(); }
    void asientoUnaVezPorLinea();
    void tipoDeMovimiento_data();
    void tipoDeMovimiento();
    void motivoSinFila_data();
    void motivoSinFila();
    void filasCompletas_data();
    void filasCompletas();
    void cantidadComoSeEscribe_data();
    void cantidadComoSeEscribe();
    void tresDecimales_data();
    void tresDecimales();
    void entregaEnPartes_data();
    void entregaEnPartes();
    void libroDeInsumos_data();
    void libroDeInsumos();
};

void tst_ActualizaStock::escenarios_data()
{
    QTest::addColumn<QString>("motor");
    // The case travels as its index: Caso holds std::function members and is not a type registered
    // for test data, while an int needs nothing.
    QTest::addColumn<int>("caso");
    for (const QString &m : prueba::motores()) {
        for (int i = 0; i < casos().size(); ++i) {
            // The engine goes first in the name, so that a case has a distinct name on each engine
            // and can be run alone from the command line.
            QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(casos().at(i).nombre)))
                << m << i;
        }
    }
}

// A voucher's grid becomes its signed stock rows, and its composite
// articles' components under a supplies voucher: in statement mode the
// statements are collected for the caller's transaction and give the same
// rows as the run that writes them; a refusal stores nothing.
void tst_ActualizaStock::escenarios()
{
    QFETCH(QString, motor);
    QFETCH(int, caso);
    const Caso &c = casos().at(caso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Locals are destroyed in reverse order, so this one, declared after b, ends before the
    // database object does. Keep the order when adding a test.
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY2(preparaFixture(s), prueba::PrimerError(s).constData());
    if (c.extra)
        QVERIFY2(c.extra(s), prueba::PrimerError(s).constData());
    // Replaces the message boxes with a record of what was shown. Tests count its entries, which
    // is how a box that should not appear is noticed.
    prueba::AvisosGuionados avisos;
    // A box waits for the operator: never while a transaction holds its locks.
    bool enTransaccion = false;
    // Called at the moment a box is shown, the one time when the transaction state can be seen.
    // The flag gathers with "or" and is not reset between modes, so one box inside a transaction
    // is enough to fail; the warning gives its text, which the later check does not.
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &m) {
        if (s.EnTransaccion())
            qWarning("en transacción: %s", qPrintable(m.texto));
        enTransaccion = enTransaccion || s.EnTransaccion();
    };

    for (const bool sentencias : { true, false }) {
        // The refusals for lack of stock in a lot set ambosModos to false and are tried in
        // execution mode alone.
        if (sentencias && !c.ambosModos)
            continue;
        const QString modo = sentencias ? QStringLiteral("sentencias") : QStringLiteral("ejecución");
        QVERIFY(limpia(s));
        // The grid is built anew for each mode because the update writes into it: tresDecimales
        // shows it filling column 74. A grid reused from the first mode would not be the
        // operator's input any more.
        ModeloGrilla g = grilla(c.lineas);
        ArgumentosStock a = argumentos(c.tc);
        a.GeneraSentenciaSQL = sentencias;
        a.MuestraCartel = true;
        if (c.argumentos)
            c.argumentos(a);
        ClsCmnCptes cmn;
        avisos.mostrados.clear();
        if (sentencias) {
            // In statement mode the caller owns the transaction, so it is opened before the
            // update. Confirmar is reached only when the update accepted the voucher; after a
            // refusal t leaves its scope unconfirmed, and the comparison after the block expects
            // no row.
            numeracion::TransaccionNumeracion t(s);
            QVERIFY(t.Abierta());
            tarvisol::stock::ActualizaStock(cmn, g, a);
            // Checked here as well as after the block, since what follows depends on it: running
            // the statements of a voucher that was wrongly refused or accepted would hide the
            // first failure behind a second one.
            QVERIFY2(a.HayError == !c.error.isEmpty(), qPrintable(modo + QStringLiteral(": ") + a.Mensaje));
            if (!a.HayError) {
                // Before any statement runs there must be no row yet: this proves that the update
                // only collected them and that the rows compared later come from SQLTemp.
                QVERIFY2(filas(s).isEmpty(), qPrintable(modo));
                QVERIFY(!a.SQLTemp.isEmpty());
                // The statements run in the order they were collected. std::as_const keeps the
                // range loop from detaching the shared Qt list.
                for (const SentenciaAsiento &x : std::as_const(a.SQLTemp))
                    QVERIFY2(s.Ejecutar(x.sql, x.valores), prueba::PrimerError(s).constData());
                QVERIFY(t.Confirmar());
            }
        } else {
            tarvisol::stock::ActualizaStock(cmn, g, a);
        }
        // Holds after a refusal too: an early return in the update must not leave the progress
        // window open.
        QVERIFY(!ModGlobal::Progreso().Abierta());
        QVERIFY2(a.HayError == !c.error.isEmpty(), qPrintable(modo + QStringLiteral(": ") + a.Mensaje));
        QVERIFY2(!enTransaccion, qPrintable(modo));
        if (a.HayError) {
            QVERIFY2(a.Mensaje.contains(c.error), qPrintable(a.Mensaje));
            // In the caller's transaction the caller rolls back and tells.
            QCOMPARE(avisos.mostrados.size(), sentencias ? 0 : 1);
            if (!sentencias)
                QVERIFY(avisos.mostrados.first().texto.contains(c.error));
        } else {
            QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
        }
        // Serves both outcomes: a refused case has an empty esperadas, so the same comparison
        // proves that nothing was stored.
        QCOMPARE(filas(s), c.esperadas);
        // Picks out the automatic lot by its expected row, "IR 1 1 A 13 - 4 -", and checks that
        // the number given is also handed back to the caller. value(0) yields an empty text for an
        // empty list, so cases without rows pass by.
        if (c.extra && !a.HayError && c.esperadas.value(0).contains(QLatin1String(" 13 ")))
            QCOMPARE(a.LoteFijo, QStringLiteral("13"));
    }
}

// A database fault on the third row (its sequence already taken) rolls back
// the two rows written before it: nothing stays, the operator is told, and
// the progress window is closed.
void tst_ActualizaStock::fallaEnLaTerceraFila()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaFixture(s));
    // Occupies the key that the update's third row needs: same type, number and complement 0, with
    // sequence 3. The three lines of the grid below get sequences 1, 2 and 3, so the first two
    // inserts succeed and the third one clashes.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                      "SECUENCIA, CANTIDAD) VALUES ('RM', ?, 0, 3, 1)"),
        { Numero }));
    prueba::AvisosGuionados avisos;
    ModeloGrilla g = grilla({ Plana + "0=A;7=1;6=1", Plana + "0=B;7=2;6=1", Plana + "0=A;7=3;6=1" });
    ArgumentosStock a = argumentos(QStringLiteral("RM"));
    a.MuestraCartel = true;
    ClsCmnCptes cmn;
    tarvisol::stock::ActualizaStock(cmn, g, a);
    QVERIFY(a.HayError);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al operador"));
    QVERIFY(!ModGlobal::Progreso().Abierta());
    // What remains is the row planted above, recognisable by its nulls and its quantity of 1. A
    // leftover of the update would show article A or B with a negative quantity.
    QCOMPARE(filas(s), QStringList { "RM 3 - - - - 1 -" });
    QVERIFY(!s.EnTransaccion());
}

// A line split into three series items posts its amount to the stock
// accounting entry once.
void tst_ActualizaStock::asientoUnaVezPorLinea()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaFixture(s));
    // What an entry needs: a stock reason with its counter account, an account for the articles
    // and a register type for IR. Without the last one the update refuses, as a case of the
    // scenario table shows.
    for (const char *sql :
        { "INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, Descripcion, CUENTACONTABLE) VALUES "
          "('   2', 'Compra', '5.1.01')",
            "UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = '1.1.10'",
            "INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('STK')",
            "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('IR', 'STK')" })
        QVERIFY2(s.Ejecutar(QLatin1String(sql)), prueba::PrimerError(s).constData());
    prueba::PoneClaves({ QStringLiteral("AsientosXStock=SI") });
    ModGlobal::Periodo = 2026;
    prueba::AvisosGuionados avisos;
    // The first line is worth 3 x 10 = 30 and becomes three rows, the second 2 x 5 = 10 and
    // becomes one: four rows and an entry of 40. Posting the line's amount with each of its rows
    // would give 3 x 30 + 10 = 100.
    ModeloGrilla g = grilla({ "19=SI;46=0;61=0;0=A;7=3;6=1;38=10;22=|S1|S2|S3|",
        Plana + "0=B;7=2;6=1;38=5" });
    ArgumentosStock a = argumentos(QStringLiteral("IR"));
    a.IdMotivoStock = QStringLiteral("2");
    ClsCmnCptes cmn;
    tarvisol::stock::ActualizaStock(cmn, g, a);
    QVERIFY2(!a.HayError, qPrintable(a.Mensaje));
    QCOMPARE(filas(s).size(), 4);
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT CUENTA, \"DEBE-HABER\", Importe FROM MV_ASIENTOS WHERE TC = 'IR' "
                       "ORDER BY CUENTA"));
    QStringList asiento;
    for (const QVariantList &f : rs.Filas()) {
        asiento << QStringLiteral("%1:%2:%3").arg(db::Recordset::ATexto(f.at(0)),
                       db::Recordset::ATexto(f.at(1)), QString::number(f.at(2).toDouble()));
    }
    // The goods' account is debited and the reason's credited, as befits an incoming voucher. The
    // extra parentheses are needed because the preprocessor does not treat braces as grouping and
    // would split the list at its comma.
    QCOMPARE(asiento, (QStringList { "1.1.10:D:40", "5.1.01:H:40" }));
}

// The expected letter is the account of the reason that must be chosen: R for delivery notes, C
// for loans, T for transfers, O for purchase receipts and G for the one passed in the arguments.
// Outgoing vouchers debit it and incoming ones credit it. The second row fixes a precedence: a
// loan line (88=1) wins over the distribution centre's account.
void tst_ActualizaStock::tipoDeMovimiento_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("origen");
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("contrapartida"); // the counter account and its side
    for (const QString &m : prueba::motores()) {
        // Returns the address because a lambda with a deduced return type drops the reference, and
        // QTestData cannot be copied. The caller dereferences it and streams the columns in the
        // order they were added.
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("remito") << m << "RM" << "" << "" << "NULL" << "R:D";
        *fila("remito en comodato, aunque vaya al centro") << m << "RM" << "" << "88=1" << "CD"
                                                             << "C:D";
        *fila("remito al centro de distribución") << m << "RM" << "" << "" << "CD" << "T:D";
        *fila("ingreso de una orden de compra") << m << "IR" << "OC" << "" << "NULL" << "O:H";
        *fila("ingreso de un remito: transferencia") << m << "IR" << "RM" << "" << "NULL" << "T:H";
        *fila("ingreso de otro origen: el general") << m << "IR" << "FC" << "" << "NULL" << "G:H";
        *fila("recepción de compra, cualquier origen") << m << "RMC" << "" << "" << "NULL"
                                                        << "O:H";
    }
}

// In statement mode the voucher's stock entry is asked once, its movement
// kind (and so its counter account) chosen from the voucher type, the
// origin, a loan line and the distribution centre's account.
void tst_ActualizaStock::tipoDeMovimiento()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, origen);
    QFETCH(QString, linea);
    QFETCH(QString, cuenta);
    QFETCH(QString, contrapartida);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaFixture(s));
    QVERIFY(prueba::InsertaTipo(s, QStringLiteral("RMC"), QStringLiteral("COMPRAS"), QStringLiteral("E")));
    // Each reason gets a different one-letter account, so the account found in the entry tells
    // which reason was chosen. The articles share 'S', which lets the query at the end leave their
    // side out.
    for (const char *sql :
        { "INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, CUENTACONTABLE) VALUES ('   2', 'G'), "
          "('  11', 'R'), ('  12', 'C'), ('  13', 'T'), ('  15', 'O')",
            "UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = 'S'",
            "INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('STK')",
            "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('RM', 'STK'), "
            "('IR', 'STK'), ('RMC', 'STK')" })
        QVERIFY2(s.Ejecutar(QLatin1String(sql)), prueba::PrimerError(s).constData());
    prueba::PoneClaves({ QStringLiteral("AsientosXStock=SI"), QStringLiteral("MotivoStockRemito=11"),
        QStringLiteral("MotivoStockComodato=12"), QStringLiteral("MotivoStockTransferencias=13"),
        QStringLiteral("MotivoStockRecepcionOC=15"), QStringLiteral("CuentaCtroDist=CD") });
    ModGlobal::Periodo = 2026;
    prueba::AvisosGuionados avisos;
    // The cells end in ";" so that linea can be added, be it "88=1" or empty. 17 is the amount
    // without tax and 38 the cost, the columns filasCompletas shows as Importe_S_Iva and Costo.
    ModeloGrilla g = grilla({ Plana + "0=A;7=2;6=1;17=10;38=10;" + linea });
    ArgumentosStock a = argumentos(tc);
    a.GeneraSentenciaSQL = true;
    // The general reason, with account 'G'. It is passed in every row, so an expected letter other
    // than G proves that the update replaced it by the one in the settings.
    a.IdMotivoStock = QStringLiteral("2");
    a.TcOrigen = origen;
    a.ComprobanteOrigen = origen.isEmpty() ? QString() : QStringLiteral("000100000007X");
    a.Cuenta = cuenta;
    ClsCmnCptes cmn;
    numeracion::TransaccionNumeracion t(s);
    tarvisol::stock::ActualizaStock(cmn, g, a);
    QVERIFY2(!a.HayError, qPrintable(a.Mensaje));
    for (const SentenciaAsiento &x : std::as_const(a.SQLTemp))
        QVERIFY2(s.Ejecutar(x.sql, x.valores), prueba::PrimerError(s).constData());
    QVERIFY(t.Confirmar());
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT CUENTA, \"DEBE-HABER\" FROM MV_ASIENTOS WHERE CUENTA <> 'S'"));
    // Exactly one counter row: none would mean no entry was made, and two that it was asked for
    // more than once.
    QCOMPARE(rs.Filas().size(), 1);
    QCOMPARE(rs.Texto(0) + QLatin1Char(':') + rs.Texto(1), contrapartida);
}

void tst_ActualizaStock::motivoSinFila_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("sentencias");
    QTest::addColumn<bool>("asientos"); // "AsientosXStock"
    QTest::addColumn<QString>("motivo"); // the argument, and "MotivoStockRemito" unless "-"
    QTest::addColumn<bool>("conAsiento");
    for (const QString &m : prueba::motores()) {
        for (const bool sentencias : { false, true }) {
            for (const bool asientos : { true, false }) {
                // Streams the first three columns itself and leaves motivo and conAsiento to the
                // caller. With two modes, two settings and four reasons there are 16 rows for each
                // engine. A known reason makes an entry just when the entries are switched on,
                // hence "asientos" as its expected value.
                const auto fila = [&](const char *caso) {
                    const QString nombre = QStringLiteral("%1: %2, %3, %4")
                                               .arg(m, QString::fromUtf8(caso),
                                                   sentencias ? "sentencias" : "ejecución",
                                                   asientos ? "con asientos" : "sin asientos");
                    return &(QTest::newRow(qPrintable(nombre)) << m << sentencias << asientos);
                };
                *fila("sin clave ni motivo") << "-" << false;
                *fila("motivo en blanco") << "   " << false;
                *fila("motivo que no existe") << "77" << false;
                *fila("motivo conocido") << "11" << asientos;
            }
        }
    }
}

// A stock reason that matches no row (also the blank of a missing setting)
// makes no accounting entry and refuses nothing: the rows are written and
// the log says why once.
void tst_ActualizaStock::motivoSinFila()
{
    QFETCH(QString, motor);
    QFETCH(bool, sentencias);
    QFETCH(bool, asientos);
    QFETCH(QString, motivo);
    QFETCH(bool, conAsiento);
    // Created before the session and the update, so that the lines they write are in what Lee
    // returns at the end.
    const prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaFixture(s));
    for (const char *sql : { "INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, CUENTACONTABLE) VALUES "
                             "('  11', 'R')",
             "UPDATE V_MA_ARTICULOS SET CUENTACONTABLEC = 'S'",
             "INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('STK')",
             "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('RM', 'STK')" })
        QVERIFY2(s.Ejecutar(QLatin1String(sql)), prueba::PrimerError(s).constData());
    QStringList claves { QStringLiteral("AsientosXStock=") + (asientos ? "SI" : "NO") };
    // "-" stands for a setting that is not there at all, unlike "   ", which is written as a blank
    // value. In the first case the argument is left empty too.
    if (motivo != QLatin1String("-"))
        claves << QStringLiteral("MotivoStockRemito=") + motivo;
    prueba::PoneClaves(claves);
    ModGlobal::Periodo = 2026;
    prueba::AvisosGuionados avisos;
    // Two lines on purpose: a warning written per line would be counted twice, and the test asks
    // for one.
    ModeloGrilla g = grilla({ Plana + "0=A;7=2;6=1;17=10;38=10", Plana + "0=B;7=1;6=1;38=5" });
    ArgumentosStock a = argumentos(QStringLiteral("RM"));
    a.GeneraSentenciaSQL = sentencias;
    a.IdMotivoStock = motivo == QLatin1String("-") ? QString() : motivo;
    ClsCmnCptes cmn;
    // Opened in both modes here, so in execution mode the update works inside a transaction that
    // the test holds and confirms. If it had written the rows and also filled SQLTemp, the loop
    // below would store them again and the comparison would fail.
    numeracion::TransaccionNumeracion t(s);
    QVERIFY(t.Abierta());
    tarvisol::stock::ActualizaStock(cmn, g, a);
    QVERIFY2(!a.HayError, qPrintable(a.Mensaje));
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    for (const SentenciaAsiento &x : std::as_const(a.SQLTemp))
        QVERIFY2(s.Ejecutar(x.sql, x.valores), prueba::PrimerError(s).constData());
    QVERIFY(t.Confirmar());
    QCOMPARE(filas(s), (QStringList { "RM 1 1 A - - -2 -", "RM 2 1 B - - -1 -" }));
    const db::Recordset rs
        = s.AbrirRecordset(QStringLiteral("SELECT CUENTA FROM MV_ASIENTOS WHERE TC = 'RM'"));
    QCOMPARE(!rs.Filas().isEmpty(), conAsiento);
    const QString lineas = log.Lee();
    const int anotadas = int(lineas.count(QStringLiteral("ActualizaStock")));
    // The log is expected to explain a missing entry only if entries were asked for: with the
    // setting at NO there is nothing to explain and the count is 0. Since each mention of
    // "ActualizaStock" counts, a second line about the same voucher also fails.
    QCOMPARE(anotadas, asientos && !conAsiento ? 1 : 0);
    if (anotadas)
        QVERIFY2(lineas.contains(QStringLiteral("RM 000100000042X")), qPrintable(lineas));
}

namespace {

// Every column of a stock row, in the order the row is built.
const char *const ColumnasFila[] = { "TC", "IdComprobante", "IdComplemento", "Secuencia", "Fecha",
    "IdCaja", "IdDeposito", "IDDEPOSITO_DESTINO", "IdArticulo", "Descripcion", "NroLote",
    "ControladoPor", "IdOrigen", "NroSerie", "IdUnidad", "Cantidad", "CantidadUD", "IdUnidadBase",
    "CuentaProveedor", "IdMotivoStock", "PrecioVenta", "Importe_S_Iva", "Costo", "Impuestos",
    "DtoItem", "Tc_Origen", "IdComprobante_Origen", "Id_Origen", "IVARI", "IVARNI", "IdTecnico",
    "EQUIV_UDBASE", "IDINSERT", "IDCOMPULSA", "Oferta", "IdVendedor", "Importe_Ud", "Ud_Pr",
    "UNEGOCIO", "ARTMONEDA", "ARTCOTIZACION", "EnComodato", "CANT_BL", "CANT_KG", "CANT_M3" };

// The voucher's rows and its supplies voucher's, each as "column=value"
// joined by "|": texts in brackets as stored (blanks kept), numbers in
// their plain form, dates as ISO, "-" for null.
QStringList filasEnteras(ClsBaseDatos &s)
{
    // The query and the "column=" labels come from the same list, so the index of a field in a row
    // is also the index of its name. A column added to ColumnasFila has to be added to every
    // expected row, in the same place.
    QStringList columnas;
    for (const char *c : ColumnasFila)
        columnas << QLatin1String(c);
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT %1 FROM V_MV_STOCK WHERE IDCOMPROBANTE = ? OR TC = 'PE' "
                       "ORDER BY CASE WHEN TC = 'PE' THEN 1 ELSE 0 END, SECUENCIA")
            .arg(columnas.join(QStringLiteral(", "))),
        { Numero });
    QStringList r;
    for (const QVariantList &f : rs.Filas()) {
        QStringList partes;
        for (int i = 0; i < f.size(); ++i) {
            const QVariant v = f.at(i);
            QString t;
            if (v.isNull()) {
                t = QStringLiteral("-");
            } else if (columnas.at(i) == QLatin1String("Fecha")) {
                // Cuts the ISO text to its date, 2026-03-10, as the time part may be written
                // differently by each engine.
                t = db::Recordset::ATexto(v).left(10);
            } else {
                const QString texto = db::Recordset::ATexto(v);
                bool numero = false;
                const double d = texto.toDouble(&numero);
                // Engines may return a decimal as text, so the value's type alone does not tell.
                // Text that reads as a number and has no leading blank is written as a number:
                // "120.0000" gives 120. "   1" keeps its padding as [   1], and "A" or an empty
                // text go in brackets because they do not convert. A code of bare digits stored
                // without padding would thus show as a number, which reveals the lost width.
                const bool esTexto = v.typeId() == QMetaType::QString
                    && (texto.startsWith(QLatin1Char(' ')) || !numero);
                t = esTexto || !numero ? QLatin1Char('[') + texto + QLatin1Char(']')
                                       : QString::number(d, 'g', 12);
            }
            partes << columnas.at(i) + QLatin1Char('=') + t;
        }
        r << partes.join(QLatin1Char('|'));
    }
    return r;
}

} // namespace

void tst_ActualizaStock::filasCompletas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QStringList>("lineas");
    // "ELDELGRID" takes the origin from the line: column 34, "NP  000100000007X", holds a type
    // four wide and then the number, and becomes Tc_Origen=[NP] and
    // IdComprobante_Origen=[000100000007X]. With "PorDefault" as Cuenta the supplier is the
    // article's own, P1 for A in the fixture.
    QTest::addColumn<QString>("argumentos"); // "name=value" items separated by ";"
    // In the first row cost 0 in the line gives way to the article's cost, 2. Packages, kilos and
    // volume are whole numbers with halves rounded to the even one and the sign of the movement:
    // 63=2.5 gives CANT_BL=-2, 64=3.5 gives CANT_KG=-4 and 62=1.5 gives CANT_M3=-2. Impuestos is 5
    // x 2.5 = 12.5, from columns 7 and 93.
    QTest::addColumn<QStringList>("esperadas");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("salida con todos los datos de la línea")
            << m << "RM"
            << QStringList { Plana
                   + "0=A;1=Tornillo largo;5=UN;6=1;7=5;11=10;12=KG;13=4.5;14=120;16=0;17=99.17;"
                     "33=21;34=NP  000100000007X;35=77;38=0;40=10;45=1.5;62=1.5;63=2.5;64=3.5;80=5;"
                     "81=6;85=1;88=0;93=2.5" }
            << "Cuenta=PorDefault;IdTecnico=7;IdVendedor=V1;ArtMoneda=2;ArtCotizacion=3.5;"
               "IdMotivoStock=2;TcOrigen=ELDELGRID;ComprobanteOrigen=ELDELGRID"
            << QStringList {
                   "TC=[RM]|IdComprobante=[000100000042X]|IdComplemento=0|Secuencia=1|"
                   "Fecha=2026-03-10|IdCaja=[   1]|IdDeposito=[   1]|IDDEPOSITO_DESTINO=-|"
                   "IdArticulo=[A]|Descripcion=[Tornillo largo]|NroLote=-|ControladoPor=[]|"
                   "IdOrigen=-|NroSerie=-|IdUnidad=[UN]|Cantidad=-5|CantidadUD=-5|"
                   "IdUnidadBase=[UN]|CuentaProveedor=[P1]|IdMotivoStock=[   2]|PrecioVenta=120|"
                   "Importe_S_Iva=99.17|Costo=2|Impuestos=12.5|DtoItem=10|Tc_Origen=[NP]|"
                   "IdComprobante_Origen=[000100000007X]|Id_Origen=77|IVARI=21|IVARNI=1.5|"
                   "IdTecnico=[   7]|EQUIV_UDBASE=1|IDINSERT=5|IDCOMPULSA=6|Oferta=1|"
                   "IdVendedor=[V1]|Importe_Ud=4.5|Ud_Pr=[KG]|UNEGOCIO=[   1]|ARTMONEDA=[   2]|"
                   "ARTCOTIZACION=3.5|EnComodato=0|CANT_BL=-2|CANT_KG=-4|CANT_M3=-2" };
        *fila("entrada por lotes")
            << m << "IR"
            << QStringList { "19=0;20=SI;46=0;61=0;0=B;1=Tuerca;5=UN;6=2;7=3;14=10;38=4;"
                             "21=|L5|L6|;22=|1|2|;63=3" }
            << "IdMotivoStock=2" << QStringList {
                   "TC=[IR]|IdComprobante=[000100000042X]|IdComplemento=0|Secuencia=1|"
                   "Fecha=2026-03-10|IdCaja=[   1]|IdDeposito=[   2]|IDDEPOSITO_DESTINO=-|"
                   "IdArticulo=[B]|Descripcion=[Tuerca]|NroLote=[L5]|ControladoPor=[]|IdOrigen=-|"
                   "NroSerie=[                        1]|IdUnidad=[UN]|Cantidad=1|CantidadUD=1|"
                   "IdUnidadBase=[UN]|CuentaProveedor=-|IdMotivoStock=[   2]|PrecioVenta=10|"
                   "Importe_S_Iva=0|Costo=4|Impuestos=0|DtoItem=0|Tc_Origen=-|"
                   "IdComprobante_Origen=-|Id_Origen=0|IVARI=0|IVARNI=0|IdTecnico=-|"
                   "EQUIV_UDBASE=1|IDINSERT=0|IDCOMPULSA=0|Oferta=0|IdVendedor=[]|Importe_Ud=0|"
                   "Ud_Pr=[]|UNEGOCIO=[   1]|ARTMONEDA=[]|ARTCOTIZACION=1|EnComodato=0|CANT_BL=3|"
                   "CANT_KG=0|CANT_M3=0",
                   "TC=[IR]|IdComprobante=[000100000042X]|IdComplemento=0|Secuencia=2|"
                   "Fecha=2026-03-10|IdCaja=[   1]|IdDeposito=[   2]|IDDEPOSITO_DESTINO=-|"
                   "IdArticulo=[B]|Descripcion=[Tuerca]|NroLote=[L6]|ControladoPor=[]|IdOrigen=-|"
                   "NroSerie=[                        2]|IdUnidad=[UN]|Cantidad=1|CantidadUD=1|"
                   "IdUnidadBase=[UN]|CuentaProveedor=-|IdMotivoStock=[   2]|PrecioVenta=10|"
                   "Importe_S_Iva=0|Costo=4|Impuestos=0|DtoItem=0|Tc_Origen=-|"
                   "IdComprobante_Origen=-|Id_Origen=0|IVARI=0|IVARNI=0|IdTecnico=-|"
                   "EQUIV_UDBASE=1|IDINSERT=0|IDCOMPULSA=0|Oferta=0|IdVendedor=[]|Importe_Ud=0|"
                   "Ud_Pr=[]|UNEGOCIO=[   1]|ARTMONEDA=[]|ARTCOTIZACION=1|EnComodato=0|CANT_BL=3|"
                   "CANT_KG=0|CANT_M3=0" };
        *fila("transferencia") << m << "TR" << QStringList { Plana + "0=A;7=2;6=1;38=3" }
                               << "EsTransferencia=1;IdDepositoDestino=9" << QStringList {
                   "TC=[TR]|IdComprobante=[000100000042X]|IdComplemento=0|Secuencia=1|"
                   "Fecha=2026-03-10|IdCaja=[   1]|IdDeposito=[   1]|IDDEPOSITO_DESTINO=[   9]|"
                   "IdArticulo=[A]|Descripcion=[]|NroLote=-|ControladoPor=[]|IdOrigen=-|NroSerie=-|"
                   "IdUnidad=-|Cantidad=-2|CantidadUD=-2|IdUnidadBase=-|CuentaProveedor=-|"
                   "IdMotivoStock=-|PrecioVenta=0|Importe_S_Iva=0|Costo=3|Impuestos=0|DtoItem=0|"
                   "Tc_Origen=-|IdComprobante_Origen=-|Id_Origen=0|IVARI=0|IVARNI=0|IdTecnico=-|"
                   "EQUIV_UDBASE=1|IDINSERT=0|IDCOMPULSA=0|Oferta=0|IdVendedor=[]|Importe_Ud=0|"
                   "Ud_Pr=[]|UNEGOCIO=[   1]|ARTMONEDA=[]|ARTCOTIZACION=1|EnComodato=0|CANT_BL=0|"
                   "CANT_KG=0|CANT_M3=0",
                   "TC=[TR]|IdComprobante=[000100000042X]|IdComplemento=0|Secuencia=2|"
                   "Fecha=2026-03-10|IdCaja=[   1]|IdDeposito=[   9]|IDDEPOSITO_DESTINO=[   1]|"
                   "IdArticulo=[A]|Descripcion=[]|NroLote=-|ControladoPor=[]|IdOrigen=-|NroSerie=-|"
                   "IdUnidad=-|Cantidad=2|CantidadUD=2|IdUnidadBase=-|CuentaProveedor=-|"
                   "IdMotivoStock=-|PrecioVenta=0|Importe_S_Iva=0|Costo=3|Impuestos=0|DtoItem=0|"
                   "Tc_Origen=-|IdComprobante_Origen=-|Id_Origen=0|IVARI=0|IVARNI=0|IdTecnico=-|"
                   "EQUIV_UDBASE=1|IDINSERT=0|IDCOMPULSA=0|Oferta=0|IdVendedor=[]|Importe_Ud=0|"
                   "Ud_Pr=[]|UNEGOCIO=[   1]|ARTMONEDA=[]|ARTCOTIZACION=1|EnComodato=0|CANT_BL=0|"
                   "CANT_KG=0|CANT_M3=0" };
        *fila("descarga de insumos") << m << "RM" << QStringList { Plana + "0=COMP;7=3;6=1" } << ""
                                     << QStringList {
                   "TC=[RM]|IdComprobante=[000100000042X]|IdComplemento=0|Secuencia=1|"
                   "Fecha=2026-03-10|IdCaja=[   1]|IdDeposito=[   1]|IDDEPOSITO_DESTINO=-|"
                   "IdArticulo=[COMP]|Descripcion=[]|NroLote=-|ControladoPor=[]|IdOrigen=-|"
                   "NroSerie=-|IdUnidad=-|Cantidad=-3|CantidadUD=-3|IdUnidadBase=-|"
                   "CuentaProveedor=-|IdMotivoStock=-|PrecioVenta=0|Importe_S_Iva=0|Costo=20|"
                   "Impuestos=0|DtoItem=0|Tc_Origen=-|IdComprobante_Origen=-|Id_Origen=0|IVARI=0|"
                   "IVARNI=0|IdTecnico=-|EQUIV_UDBASE=1|IDINSERT=0|IDCOMPULSA=0|Oferta=0|"
                   "IdVendedor=[]|Importe_Ud=0|Ud_Pr=[]|UNEGOCIO=[   1]|ARTMONEDA=[]|ARTCOTIZACION=1|"
                   "EnComodato=0|CANT_BL=0|CANT_KG=0|CANT_M3=0",
                   "TC=[PE]|IdComprobante=[000100000001X]|IdComplemento=0|Secuencia=1|"
                   "Fecha=2026-03-10|IdCaja=-|IdDeposito=[   1]|IDDEPOSITO_DESTINO=-|"
                   "IdArticulo=[C1]|Descripcion=[Chapa]|NroLote=-|ControladoPor=[COMP]|IdOrigen=-|"
                   "NroSerie=-|IdUnidad=[UN]|Cantidad=-6|CantidadUD=-|IdUnidadBase=-|"
                   "CuentaProveedor=-|IdMotivoStock=-|PrecioVenta=0|Importe_S_Iva=0|Costo=3|"
                   "Impuestos=0|DtoItem=0|Tc_Origen=[RM]|IdComprobante_Origen=[000100000042X]|"
                   "Id_Origen=0|IVARI=0|IVARNI=0|IdTecnico=-|EQUIV_UDBASE=1|IDINSERT=0|"
                   "IDCOMPULSA=0|Oferta=0|IdVendedor=-|Importe_Ud=0|Ud_Pr=-|UNEGOCIO=-|"
                   "ARTMONEDA=-|ARTCOTIZACION=1|EnComodato=0|CANT_BL=0|CANT_KG=0|CANT_M3=0",
                   "TC=[PE]|IdComprobante=[000100000001X]|IdComplemento=0|Secuencia=2|"
                   "Fecha=2026-03-10|IdCaja=-|IdDeposito=[   1]|IDDEPOSITO_DESTINO=-|"
                   "IdArticulo=[C2]|Descripcion=[Pintura]|NroLote=[LC1]|ControladoPor=[COMP]|"
                   "IdOrigen=-|NroSerie=-|IdUnidad=[UN]|Cantidad=-1|CantidadUD=-|IdUnidadBase=-|"
                   "CuentaProveedor=-|IdMotivoStock=-|PrecioVenta=0|Importe_S_Iva=0|Costo=4|"
                   "Impuestos=0|DtoItem=0|Tc_Origen=[RM]|IdComprobante_Origen=[000100000042X]|"
                   "Id_Origen=0|IVARI=0|IVARNI=0|IdTecnico=-|EQUIV_UDBASE=1|IDINSERT=0|"
                   "IDCOMPULSA=0|Oferta=0|IdVendedor=-|Importe_Ud=0|Ud_Pr=-|UNEGOCIO=-|"
                   "ARTMONEDA=-|ARTCOTIZACION=1|EnComodato=0|CANT_BL=0|CANT_KG=0|CANT_M3=0",
                   "TC=[PE]|IdComprobante=[000100000001X]|IdComplemento=0|Secuencia=3|"
                   "Fecha=2026-03-10|IdCaja=-|IdDeposito=[   1]|IDDEPOSITO_DESTINO=-|"
                   "IdArticulo=[C2]|Descripcion=[Pintura]|NroLote=-|ControladoPor=[COMP]|"
                   "IdOrigen=-|NroSerie=-|IdUnidad=[UN]|Cantidad=-0.5|CantidadUD=-|IdUnidadBase=-|"
                   "CuentaProveedor=-|IdMotivoStock=-|PrecioVenta=0|Importe_S_Iva=0|Costo=4|"
                   "Impuestos=0|DtoItem=0|Tc_Origen=[RM]|IdComprobante_Origen=[000100000042X]|"
                   "Id_Origen=0|IVARI=0|IVARNI=0|IdTecnico=-|EQUIV_UDBASE=1|IDINSERT=0|"
                   "IDCOMPULSA=0|Oferta=0|IdVendedor=-|Importe_Ud=0|Ud_Pr=-|UNEGOCIO=-|"
                   "ARTMONEDA=-|ARTCOTIZACION=1|EnComodato=0|CANT_BL=0|CANT_KG=0|CANT_M3=0" };
    }
}

// Whole stock rows, column by column, of each kind of movement.
void tst_ActualizaStock::filasCompletas()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QStringList, lineas);
    QFETCH(QString, argumentos);
    QFETCH(QStringList, esperadas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaFixture(s));
    prueba::AvisosGuionados avisos;
    ModeloGrilla g = grilla(lineas);
    // The "::" is needed: QFETCH has just declared a local text named argumentos, which hides the
    // function of that name.
    ArgumentosStock a = ::argumentos(tc);
    // Empty parts are skipped, so the empty text of "descarga de insumos" yields no item instead
    // of one without a name.
    for (const QString &item : argumentos.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString nombre = item.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first "=", so a value may itself contain that sign.
        const QString valor = item.section(QLatin1Char('='), 1);
        // A name that matches no branch fails the test, so a misspelt argument cannot pass
        // unnoticed as a default value. A new argument in the table needs its branch here. For
        // EsTransferencia the value is not read: being listed is enough.
        if (nombre == QLatin1String("Cuenta"))
            a.Cuenta = valor;
        else if (nombre == QLatin1String("IdTecnico"))
            a.IdTecnico = valor;
        else if (nombre == QLatin1String("IdVendedor"))
            a.IdVendedor = valor;
        else if (nombre == QLatin1String("ArtMoneda"))
            a.ArtMoneda = valor;
        else if (nombre == QLatin1String("ArtCotizacion"))
            a.ArtCotizacion = valor.toDouble();
        else if (nombre == QLatin1String("IdMotivoStock"))
            a.IdMotivoStock = valor;
        else if (nombre == QLatin1String("TcOrigen"))
            a.TcOrigen = valor;
        else if (nombre == QLatin1String("ComprobanteOrigen"))
            a.ComprobanteOrigen = valor;
        else if (nombre == QLatin1String("EsTransferencia"))
            a.EsTransferencia = true;
        else if (nombre == QLatin1String("IdDepositoDestino"))
            a.IdDepositoDestino = valor;
        else
            QFAIL(qPrintable(QStringLiteral("argumento desconocido: ") + nombre));
    }
    ClsCmnCptes cmn;
    tarvisol::stock::ActualizaStock(cmn, g, a);
    QVERIFY2(!a.HayError, qPrintable(a.Mensaje));
    const QStringList obtenidas = filasEnteras(s);
    // Compares list by list, so a difference in the number of rows and one in a single column are
    // both reported, the latter with the whole row.
    QCOMPARE(obtenidas, esperadas);
}

void tst_ActualizaStock::cantidadComoSeEscribe_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("texto");
    // 0 doubles as the mark of a refusal, so this table cannot hold a text that is validly zero.
    QTest::addColumn<double>("valor"); // stored; 0 when refused
    for (const QString &m : prueba::motores()) {
        for (const char *d : { ",", "." }) {
            const auto fila = [&](const char *texto, double valor) {
                QTest::newRow(qPrintable(QStringLiteral("%1: «%2» con «%3»").arg(m, QLatin1String(texto), QLatin1String(d))))
                    << m << QString::fromLatin1(d) << QString::fromLatin1(texto) << valor;
            };
            // Read alike on both workstations: 0,125 is 0.125 with a point as decimal symbol too,
            // and 1.250,5 is 1250.5. What a row checks is that a text is either taken at this
            // value or refused, not silently turned into another number.
            fila("0,125", 0.125);
            fila("1.250,5", 1250.5);
            fila("5a", 0);
            // A thousands separator of the point workstation, or the comma
            // workstation's decimal symbol: taken only as the latter.
            fila("1,250", *d == ',' ? 1.25 : 0);
        }
    }
}

// A size line whose quantity and only piece are the same text: stored as
// the workstation shows it, or refused naming the text.
void tst_ActualizaStock::cantidadComoSeEscribe()
{
    QFETCH(QString, motor);
    QFETCH(QString, decimal);
    QFETCH(QString, texto);
    QFETCH(double, valor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY2(preparaFixture(s), prueba::PrimerError(s).constData());
    ModGlobal::Regional().SimboloDecimal = decimal;
    prueba::AvisosGuionados avisos;
    // The same text goes to the line's quantity and to its one piece. If the two were read by
    // different rules, 1,250 as 1.25 in one and 1250 in the other, the pieces would not add up to
    // the line and the update would refuse it.
    ModeloGrilla g = grilla({ "0=A;6=1;21=|M|;7=" + texto + ";22=|" + texto + "|" });
    ArgumentosStock a = argumentos(QStringLiteral("IR"));
    ClsCmnCptes cmn;
    tarvisol::stock::ActualizaStock(cmn, g, a);
    QCOMPARE(a.HayError, valor == 0);
    if (a.HayError) {
        QVERIFY2(a.Mensaje.contains(QStringLiteral("«%1»").arg(texto)), qPrintable(a.Mensaje));
        QCOMPARE(filas(s), QStringList());
    } else {
        // arg writes the double with six significant digits, as filas does with the quantity, so
        // 1250.5 and 0.125 have the same text on both sides.
        QCOMPARE(filas(s), QStringList { QStringLiteral("IR 1 1 A M - %1 -").arg(valor) });
    }
}

void tst_ActualizaStock::tresDecimales_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<bool>("pesable"); // column 76
    QTest::addColumn<bool>("conLote");
    for (const QString &m : prueba::motores()) {
        for (const char *d : { ",", "." }) {
            for (const bool pesable : { true, false }) {
                for (const bool conLote : { true, false }) {
                    QTest::newRow(qPrintable(QStringLiteral("%1: «%2», %3, %4")
                                                 .arg(m, QLatin1String(d),
                                                     pesable ? "pesable" : "no pesable",
                                                     conLote ? "con lote" : "sin lote")))
                        << m << QString::fromLatin1(d) << pesable << conLote;
                }
            }
        }
    }
}

// An outgoing line of 1.125 in its base unit, as the workstation writes it:
// the base-unit quantity the update writes back into the line (column 74)
// is read again by the same update, on either workstation, weighable or
// not, by lots or not.
void tst_ActualizaStock::tresDecimales()
{
    QFETCH(QString, motor);
    QFETCH(QString, decimal);
    QFETCH(bool, pesable);
    QFETCH(bool, conLote);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY2(preparaFixture(s), prueba::PrimerError(s).constData());
    ModGlobal::Regional().SimboloDecimal = decimal;
    prueba::AvisosGuionados avisos;
    // Three decimals are the tricky length: 1,125 or 1.125 could also be read as one thousand one
    // hundred and twenty-five, were the symbol taken for a thousands separator.
    const QString cantidad = QStringLiteral("1") + decimal + QStringLiteral("125");
    // Columns 5 and 41 hold the same unit, so no conversion takes place and the quantity in the
    // base unit has to equal the one typed.
    QString linea = Plana + "0=A;6=1;5=UN;41=UN;7=" + cantidad;
    if (pesable)
        linea += QStringLiteral(";76=1");
    if (conLote)
        linea += QStringLiteral(";21=|L1(FF)|;22=|") + cantidad + QLatin1Char('|');
    ModeloGrilla g = grilla({ linea });
    ArgumentosStock a = argumentos(QStringLiteral("RM"));
    ClsCmnCptes cmn;
    tarvisol::stock::ActualizaStock(cmn, g, a);
    QVERIFY2(!a.HayError, qPrintable(a.Mensaje));
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    // The cell must be written with the workstation's own symbol, "1,125" or "1.125". Any other
    // form would be misread or refused when the same update reads the cell again.
    QCOMPARE(g.TextMatrix(1, 74), cantidad);
    QCOMPARE(filas(s),
        QStringList { QStringLiteral("RM 1 1 A %1 - -1.125 -").arg(conLote ? "L1" : "-") });
    // filas does not show the base-unit quantity, so it is read apart. It carries the sign of the
    // movement like the quantity itself: -1.125.
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT CANTIDADUD, IDUNIDADBASE FROM V_MV_STOCK WHERE IDCOMPROBANTE = ?"),
        { Numero });
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.Numero(QStringLiteral("CANTIDADUD")), -1.125);
    QCOMPARE(rs.Texto(QStringLiteral("IDUNIDADBASE")).trimmed(), QStringLiteral("UN"));
}

void tst_ActualizaStock::entregaEnPartes_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<double>("pedida");
    QTest::addColumn<QStringList>("entregas"); // typed on each delivery note, "." as decimal
    QTest::addColumn<QString>("pendiente"); // column 7 of the loaded line
    QTest::addColumn<QStringList>("filas"); // what the update of the loaded grid stores
    // Chosen because doubles do not add them up exactly: 1 - 0.7 - 0.2 - 0.1 leaves about 2.8e-17,
    // which written as it is would be a text with an exponent in the grid instead of "0".
    const QStringList enTres { QStringLiteral("0.7"), QStringLiteral("0.2"), QStringLiteral("0.1") };
    for (const QString &m : prueba::motores()) {
        for (const char *d : { ",", "." }) {
            // The expected remainders follow from rounding each quantity to four decimals before
            // subtracting. Two deliveries of 0.49996 count as 0.5 each and close an order of 1,
            // whereas unrounded they would leave 0.00008. In the last row 0.7 + 0.2 + 0.1 is taken
            // from 1.3 and leaves 0.3; with the typed digits it would be 0.29992.
            const auto fila = [&](const char *caso) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1: %2 con «%3»")
                                                     .arg(m, QLatin1String(caso), QLatin1String(d))));
            };
            *fila("entregado entero") << m << QString::fromLatin1(d) << 1.0 << enTres
                                      << QStringLiteral("0") << QStringList();
            *fila("entregado en parte")
                << m << QString::fromLatin1(d) << 1.3 << enTres
                << QStringLiteral("0") + d + QStringLiteral("3")
                << QStringList { QStringLiteral("RM 1 1 A - - -0.3 -") };
            // A fifth decimal is stored rounded on both engines: the same
            // deliveries leave the same quantity open on either.
            *fila("dos quintos decimales que completan")
                << m << QString::fromLatin1(d) << 1.0
                << QStringList { QStringLiteral("0.49996"), QStringLiteral("0.49996") }
                << QStringLiteral("0") << QStringList();
            // A typed fifth decimal 5 goes up, also where its double lies
            // just below it: an order and its delivery alike leave nothing.
            *fila("pedido y entrega de 2,00005")
                << m << QString::fromLatin1(d) << 2.00005 << QStringList { QStringLiteral("2.00005") }
                << QStringLiteral("0") << QStringList();
            *fila("pedido y entrega de 10,00015")
                << m << QString::fromLatin1(d) << 10.00015
                << QStringList { QStringLiteral("10.00015") } << QStringLiteral("0") << QStringList();
            *fila("pedido de 2,0001 y entrega de 2,00005")
                << m << QString::fromLatin1(d) << 2.0001 << QStringList { QStringLiteral("2.00005") }
                << QStringLiteral("0") << QStringList();
            *fila("pedido de 2,00005 y entrega de 2")
                << m << QString::fromLatin1(d) << 2.00005 << QStringList { QStringLiteral("2") }
                << QStringLiteral("0") + d + QStringLiteral("0001")
                << QStringList { QStringLiteral("RM 1 1 A - - -0.0001 -") };
            *fila("dos quintos decimales que dejan algo")
                << m << QString::fromLatin1(d) << 1.3
                << QStringList { QStringLiteral("0.70004"), QStringLiteral("0.20004"),
                       QStringLiteral("0.1") }
                << QStringLiteral("0") + d + QStringLiteral("3")
                << QStringList { QStringLiteral("RM 1 1 A - - -0.3 -") };
        }
    }
}

// An order delivered in parts (stock rows of delivery notes, as the update
// writes them) is loaded again: what is left open is written at the
// precision quantities are kept, without an exponent, and the update of the
// loaded grid takes it.
void tst_ActualizaStock::entregaEnPartes()
{
    QFETCH(QString, motor);
    QFETCH(QString, decimal);
    QFETCH(double, pedida);
    QFETCH(QStringList, entregas);
    QFETCH(QString, pendiente);
    QFETCH(QStringList, filas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY2(preparaFixture(s), prueba::PrimerError(s).constData());
    QVERIFY(prueba::InsertaTipo(s, QStringLiteral("NP"), QStringLiteral("VENTAS")));
    // Partial delivery is what makes the load subtract the earlier delivery notes and bring just
    // the open part of the order.
    prueba::PoneClaves({ QStringLiteral("EntregaParcialRemito=SI"),
        QStringLiteral("DescargaStockRemitos=NO"), QStringLiteral("PideDepositoEnCptes=NO") });
    ModGlobal::Regional().SimboloDecimal = decimal;
    prueba::AvisosGuionados avisos;
    const QString pedido = QStringLiteral("000100000077X");
    // The article goes into the order's line at its stored width of 25, since this insert bypasses
    // the code that would pad it.
    const QString articulo = ClsUtilidades::FormatoCodigo(QStringLiteral("A"), 25);
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                      "CUENTA, IDREPARTO, COTIZACION) "
                                      "VALUES ('NP', ?, 0, 'C1', -1, 1)"),
        { pedido }));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, "
                                      "IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, CANTIDAD, IDUNIDAD) "
                                      "VALUES ('NP', ?, 0, ?, 'Tornillo', ?, 'UN')"),
        { pedido, articulo, pedida }));
    int remito = 50;
    for (const QString &entrega : std::as_const(entregas)) {
        QString texto = entrega;
        texto.replace(QLatin1Char('.'), decimal);
        ModeloGrilla g = grilla({ Plana + "0=A;6=1;5=UN;7=" + texto });
        ArgumentosStock a = argumentos(QStringLiteral("RM"));
        // Numbers the notes 000100000051X, 52 and so on, one more than the counter before each
        // use. They have to differ from each other and from Numero, so that the final comparison
        // sees only the rows of the loaded grid.
        a.SucNroLetra = QStringLiteral("0001%1X").arg(++remito, 8, 10, QLatin1Char('0'));
        // Type and number of the order tie each delivery to it; without them the load would find
        // nothing delivered and bring the full quantity.
        a.TcOrigen = QStringLiteral("NP");
        a.ComprobanteOrigen = pedido;
        ClsCmnCptes cmn;
        tarvisol::stock::ActualizaStock(cmn, g, a);
        QVERIFY2(!a.HayError, qPrintable(a.Mensaje));
    }

    prueba::GrillasDeCarga grillas;
    ClsCmnCptes cmn;
    // Loads the order as a screen would, into its grids. The first article line lands in row 1,
    // after the heading, and its column 7 is what remains to deliver.
    const ResultadoCarga r = cmn.AsignarDatosComprobante(QStringLiteral("NP"), pedido,
        QStringLiteral("0"), &grillas.tareas, &grillas.articulos, &grillas.otros);
    QCOMPARE(r.estado, ResultadoCarga::Completa);
    QCOMPARE(grillas.articulos.TextMatrix(1, 0).trimmed(), QStringLiteral("A"));
    QCOMPARE(grillas.articulos.TextMatrix(1, 7), pendiente);

    ArgumentosStock a = argumentos(QStringLiteral("RM"));
    // The deposit is given for the whole voucher, as in the scenario where the line leaves column
    // 6 empty, so the stored row is expected in deposit 1.
    a.IdDeposito = QStringLiteral("1");
    // The grid goes to the update just as the load left it: this is the round trip under test. A
    // remainder of "0" must be accepted without an error and without storing a row, as the empty
    // expected lists say.
    tarvisol::stock::ActualizaStock(cmn, grillas.articulos, a);
    QVERIFY2(!a.HayError, qPrintable(a.Mensaje));
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    // "::filas" is the function; the plain name is the fetched list of expected rows.
    QCOMPARE(::filas(s), filas);
}

void tst_ActualizaStock::libroDeInsumos_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("articulo");
    QTest::addColumn<bool>("registra");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(": compuesto"))) << m << "COMP" << true;
        QTest::newRow(qPrintable(m + QStringLiteral(": insumos de cantidad 0")))
            << m << "CERO" << false;
    }
}

// The supplies voucher's number goes into its book only when rows were
// written under it: components of quantity 0 write none and use no number.
void tst_ActualizaStock::libroDeInsumos()
{
    QFETCH(QString, motor);
    QFETCH(QString, articulo);
    QFETCH(bool, registra);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY2(preparaFixture(s), prueba::PrimerError(s).constData());
    // An article of its own whose single component, C1, has quantity 0: it is composite, so its
    // components are looked at, but 2 x 0 leaves nothing to write.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) "
                                      "VALUES (?, 'Sin consumo')"),
        { ClsUtilidades::FormatoCodigo(QStringLiteral("CERO"), 25) }));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, "
                                      "IDUNIDADINSUMO, CANTIDAD) VALUES (?, 'C1', 'UN', 0)"),
        { ClsUtilidades::FormatoCodigo(QStringLiteral("CERO"), 25) }));
    // Reads the last number used in the PE book. The field is asked for by the name the recordset
    // itself reports, so the test does not depend on how the engine spells it.
    const auto ultimo = [&s]() {
        const db::Recordset rs
            = s.AbrirRecordset(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'PE'"));
        return rs.Entero(rs.NombreCampo(0));
    };
    for (const bool sentencias : { true, false }) {
        QVERIFY(limpia(s));
        // Read anew in each mode: limpia deletes the PE rows but does not turn the book's number
        // back, so the second mode starts from what the first one left.
        const qlonglong antes = ultimo();
        ModeloGrilla g = grilla({ Plana + QStringLiteral("0=") + articulo + QStringLiteral(";7=2;6=1") });
        ArgumentosStock a = argumentos(QStringLiteral("RM"));
        a.GeneraSentenciaSQL = sentencias;
        ClsCmnCptes cmn;
        numeracion::TransaccionNumeracion t(s);
        QVERIFY(t.Abierta());
        tarvisol::stock::ActualizaStock(cmn, g, a);
        QVERIFY2(!a.HayError, qPrintable(a.Mensaje));
        // In statement mode the change to the book must be among these statements too, since the
        // number is compared after they have run and the transaction is confirmed.
        for (const SentenciaAsiento &x : std::as_const(a.SQLTemp))
            QVERIFY2(s.Ejecutar(x.sql, x.valores), prueba::PrimerError(s).constData());
        QVERIFY(t.Confirmar());
        QCOMPARE(ultimo() != antes, registra);
        // Two COMP need 4 of C1 and 1 of C2, and lot LC1 holds exactly 1, so there are two rows;
        // three COMP, as in the scenario table, need a third row for the part without a lot.
        // limpia gives the lot its 1 back before the second mode.
        QCOMPARE(int(filas(s).filter(QStringLiteral("PE ")).size()), registra ? 2 : 0);
    }
}

// The test class is declared in a .cpp with Q_OBJECT, so the moc file has to be included below,
// after the class; without it the program would not link.
QTEST_MAIN(tst_ActualizaStock)
#include "tst_actualizastock.moc"
