/*
 * Exercises the generation of a receipt's auxiliary rows against a test database, once per
 * database engine, and compares the rows and report formulas with literal expectations. The
 * receipt tests share one path: they store invoices, applications and entry lines, run the
 * generator for voucher 000100000007X, then read back the rows of the workstation Puesto. Other
 * tests call the account helpers directly: digit levels, withholding accounts and means of
 * payment. Each test builds its own database and then works through the process-wide ModGlobal, so
 * the state set in one data row must be reset before the next.
 */
#include "printing/printdata/AuxiliarComprobantes.h"
#include "printing/printdata/CuentasContables.h"

#include "ComprobantesDePrueba.h"
#include "FilasDePrueba.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/IdiomaDePrueba.h"

#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using prueba::aplicacion;
using prueba::asiento;
using prueba::cuenta;
using prueba::ejecuta;
using prueba::factura;
using prueba::plan;
using prueba::Puesto;

// Qt Test calls init() before and cleanup() after every data row, not once per test function, so
// each engine and case starts from the same workstation state. A slot named like another with
// _data added supplies its rows, and the column names given there must match the QFETCH names and
// types exactly.
class tst_AuxiliarRecibos : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        prueba::reiniciaPuesto();
        // The expected dates, such as 10/01/2026, are written in this form. A test that needs
        // another short date sets it itself, after this has run.
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    // The rows come from the shared engine list, which has to supply the "motor" column this test
    // fetches. Tests with further columns loop over prueba::motores() themselves.
    void cobranza_data() { prueba::motores_data(); }
    void cobranza();
    void pago_data() { prueba::motores_data(); }
    void pago();
    void listasDesiguales_data();
    void listasDesiguales();
    void sinDatos_data() { prueba::motores_data(); }
    void sinDatos();
    void niveles_data();
    void niveles();
    void cuentasEspeciales_data() { prueba::motores_data(); }
    void cuentasEspeciales();
    void mediosDePago_data() { prueba::motores_data(); }
    void mediosDePago();
    void fechasComoTexto_data();
    void fechasComoTexto();
    void importeMostrado_data();
    void importeMostrado();
    void lecturaPreviaIlegible_data();
    void lecturaPreviaIlegible();
};

// A receipt applying two invoices and a credit note, paid in cash, by an own
// cheque with the drawer's tax id and by card in instalments, with a VAT
// withholding and a discount; eight item lines, two copies per page.
void tst_AuxiliarRecibos::cobranza()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(plan(g));
    // With this setting on, the cheque's tax id is printed after its number, with slashes for the
    // dashes: CH-0012 (20/12345678/9). The lower-case value has to count as a yes. The payment
    // test leaves the setting out, and its transfer shows TR-9 alone although a tax id is stored.
    ModGlobal::GrabaDfg(QStringLiteral("IncluirCuitLibrador"), QStringLiteral("si"));
    // The same number under another customer, found first: the receipt's
    // account decides.
    QVERIFY(ejecuta(g, QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, "
                                      "FECHA, IMPORTE) VALUES ('FC', '000100000101A', 1, 'C2', "
                                      "'2025-12-31 00:00:00', 999)")));
    QVERIFY(factura(g, "FC", "000100000100A", "2026-01-10 00:00:00", 1000));
    QVERIFY(factura(g, "FC", "000100000101A", "2026-02-11 00:00:00", 500));
    // The balance of an invoice comes from this record: 800 less 300 paid gives the 500,00 in
    // columna11 of the second row and in Prm_ImporteSaldo. The first invoice has no such record
    // and shows 0.
    QVERIFY(ejecuta(g, QStringLiteral("INSERT INTO VE_CPTES_IMPAGOS (cuenta, TC, SUCURSAL, NUMERO, LETRA, "
                                      "IMPORTE, PAGO) VALUES ('C1', 'FC', '0001', '00000101', 'A', 800, 300)")));
    QVERIFY(aplicacion(g, "CB", "000100000007X", "FC", "000100000100A", 700));
    // The credit note counts twice in the output. It raises what is applied to the first invoice
    // to 700 + 300 = 1000,00 in columna3, and it also gets a row of its own, like a means of
    // payment, with 300,00 in columna8.
    QVERIFY(aplicacion(g, "NC", "000100000050A", "FC", "000100000100A", 300));
    QVERIFY(aplicacion(g, "CB", "000100000007X", "FC", "000100000101A", 500));
    const QVariantList cheque { true, QStringLiteral("ch-0012"), QStringLiteral("20-12345678-9"),
        QStringLiteral("007"), QStringLiteral("2026-04-15 00:00:00") };
    const QVariantList tarjeta { QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
        QStringLiteral("cup77"), QStringLiteral("4455"), 3 };
    // The blank detail must not become the receipt's concept. The search has to go on to the next
    // line, whose text ends up in Prm_Concepto.
    QVERIFY(asiento(g, { "CAJA", 200, QStringLiteral("  "), {} }));
    // The customer's own line gets no row, yet its detail supplies the concept. The apostrophe
    // checks that quotes are doubled inside the quoted formula value.
    QVERIFY(asiento(g, { "C1", -1175, QStringLiteral("Cobro de O'Brien"), {} }));
    QVERIFY(asiento(g, { "VALORES", 400, QString(), cheque }));
    QVERIFY(asiento(g, { "RETIVA", 50, QString(), {} }));
    QVERIFY(asiento(g, { "VISA", 300.13, QString(), tarjeta }));
    QVERIFY(asiento(g, { "DESC", 25, QString(), {} }));

    // The caller's entry must stay first, since the generator appends its ten formulas after
    // whatever the list already holds.
    QStringList formulas { QStringLiteral("del llamador") };
    QVERIFY(IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
        "CB", "0001", "00000007", "X", QString(), formulas, 2, 8));
    // Invoices and entry lines are laid side by side. Cash joins the first invoice, the customer's
    // line is passed over, and the cheque joins the second invoice. The withholding and the
    // discount each leave a bare row around the card, the credit note follows, and two filler rows
    // holding only blanks in columna4 bring the copy to eight.
    const QStringList detalle = {
        "1|columna1=10/01/2026|columna2=FC-000100000100A|columna3=1000,00|columna4=Caja"
        "|columna8=200,00|columna9=1000,00|columna10=   1|columna11=0",
        "1|columna1=11/02/2026|columna2=FC-000100000101A|columna3=500,00"
        "|columna4=Valores a depositar(Propio)|columna5=CH-0012 (20/12345678/9)|columna6=007-Banco Galicia"
        "|columna7=15/04/2026|columna8=400,00|columna9=500,00|columna10=   1|columna11=500,00",
        "1",
        "1|columna4=Visa(Propio)|columna5=CUP77|columna6=Socio: 4455|columna7= Nº Cuotas 3"
        "|columna8=300,13|columna10=   1",
        "1",
        "1|columna4=NC|columna6=NC 000100000050A|columna8=300,00|columna10=   1",
        "1|columna4=  ", "1|columna4=  ",
    };
    QStringList esperadas = detalle;
    // The second copy repeats the same rows. The first character of each expected row is the copy
    // number, so replacing it is enough.
    for (const QString &f : detalle)
        esperadas << QLatin1Char('2') + f.mid(1);
    QVERIFY(prueba::mismasFilas(prueba::filasAuxiliares(g, Puesto), esperadas));
    // The means of payment add up to 200 + 400 + 300.13 + 300 of the credit note = 1200.13, the
    // figure also written in words. The withholding of 50 and the discount of 25 stay out of that
    // sum and have their own formulas. Prm_ImporteCpte is the two invoices, 1000 + 500.
    // Prm_ImporteAplicado carries a decimal point where the other amounts have a comma.
    QVERIFY(prueba::mismasFilas(formulas,
        { "del llamador", "Prm_ImporteCpte = '1500,00'", "Prm_ImporteAplicado = '1500.00'",
            "Prm_ImporteSaldo = '500,00'", "Prm_ImporteEnLetras = 'Un Mil Doscientos Pesos Con Trece'",
            "Prm_ImporteMP = '1200,13'", "Prm_RetGanancias = '0,00'", "Prm_RetIVA = '50,00'",
            "Prm_RetIBrtos = '0,00'", "Prm_DescuentosOtorgados = '25,00'",
            "Prm_Concepto = 'Cobro de O''Brien'" }));
}

// A payment limited to the supplier's account: purchase vouchers found in the
// purchases (or, without header, in their entry), the supplier's own line
// not shown though its account pays in cash, a bank transfer, the payment's
// own kinds of applied credit.
void tst_AuxiliarRecibos::pago()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(plan(g));
    // The supplier's account is given the cash kind on purpose: by its kind alone its line would
    // be printed as a means of payment. The expected rows hold only the transfer and the debit
    // note.
    QVERIFY(cuenta(g, "P1", "Proveedor", "EF"));
    // The blanks and lower case around the system name are part of the case: the voucher type must
    // still lead to the purchases table, where the invoice's date and its 600 are stored.
    QVERIFY(ejecuta(g, QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA) VALUES ('FCC', 1, "
                                      "' compras ')")));
    QVERIFY(ejecuta(g, QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, IMPORTE) "
                                      "VALUES ('FCC', '000300000012A', 'P1', '2026-02-01 00:00:00', 600)")));
    // Voucher 000300000013A has no purchase header, so the date 05/02/2026 and the amount 50
    // expected in its row can only come from this entry line.
    QVERIFY(ejecuta(g, QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, FECHA, "
                                      "Importe) VALUES ('FCC', '0003', '00000013', 'A', 'P1', "
                                      "'2026-02-05 00:00:00', 50)")));
    QVERIFY(aplicacion(g, "PG", "000100000007X", "FCC", "000300000012A", 600, "P1", "PG"));
    // In a payment the debit note plays the part that the credit note has in a receipt: it adds
    // 100 to the 600 applied to the invoice and takes a row of its own.
    QVERIFY(aplicacion(g, "ND", "000300000077A", "FCC", "000300000012A", 100, "P1", "PG"));
    QVERIFY(aplicacion(g, "PG", "000100000007X", "FCC", "000300000013A", 50, "P1", "PG"));
    QVERIFY(asiento(g, { "P1", -650, QString(), {} }, "PG"));
    QVERIFY(asiento(g, { "BANCO", 500, QStringLiteral("Transferencia"),
                           { QVariant(), QStringLiteral("tr-9"), QStringLiteral("20-1-2"), QStringLiteral("999") } },
        "PG"));
    QStringList formulas { QString() };
    // With -1 as the number of item lines no filler rows are added, so the result is just the
    // three rows that carry data.
    QVERIFY(IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
        "PG", "0001", "00000007", "X", QStringLiteral("P1"), formulas, 1, -1));
    QVERIFY(prueba::mismasFilas(prueba::filasAuxiliares(g, Puesto),
        { "1|columna1=01/02/2026|columna2=FCC-000300000012A|columna3=700,00|columna4=Banco cuenta corriente"
          "|columna5=TR-9|columna6=999-|columna7=|columna8=500,00|columna9=600,00|columna10=   1|columna11=0",
            "1|columna1=05/02/2026|columna2=FCC-000300000013A|columna3=50,00|columna9=50,00|columna11=0",
            "1|columna4=ND|columna6=ND 000300000077A|columna8=100,00|columna10=   1" }));
    // The 500 of the transfer and the 100 of the debit note make the six hundred in words. Indexes
    // count the caller's own entry as 0, so 4 is the fourth formula appended.
    QCOMPARE(formulas.value(4), QStringLiteral("Prm_ImporteEnLetras = 'Seiscientos Pesos'"));
    QCOMPARE(formulas.value(10), QStringLiteral("Prm_Concepto = 'Transferencia'"));
}

void tst_AuxiliarRecibos::listasDesiguales_data()
{
    // The two lists are walked together, so their lengths and the lines passed over decide who
    // gets a row. In "cuentas" C1 is the customer and produces no means of payment. Each expected
    // text joins the voucher column and the means column of one row.
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("aplicados");
    QTest::addColumn<QStringList>("cuentas");
    QTest::addColumn<QStringList>("filas");
    for (const QString &m : prueba::motores()) {
        // The entries drive and the step passes over the customer's lines:
        // every applied voucher still gets its row.
        QTest::addRow("%s más asientos", qPrintable(m))
            << m << 3 << QStringList { "C1", "C1", "C1", "CAJA" }
            << QStringList { "FC-000100000100A|Caja", "FC-000100000101A|", "FC-000100000102A|" };
        // The applied vouchers drive: the means left over get rows too.
        QTest::addRow("%s más aplicados", qPrintable(m))
            << m << 3 << QStringList { "CAJA", "C1", "CAJA" }
            << QStringList { "FC-000100000100A|Caja", "FC-000100000101A|Caja", "FC-000100000102A|" };
        QTest::addRow("%s sin asientos", qPrintable(m))
            << m << 2 << QStringList {} << QStringList { "FC-000100000100A|", "FC-000100000101A|" };
        // A withholding line is not passed over like the customer's: it keeps its place as a row
        // without a means, hence the bare separator between the two cash rows.
        QTest::addRow("%s sin aplicados", qPrintable(m))
            << m << 0 << QStringList { "CAJA", "RETIVA", "CAJA" } << QStringList { "|Caja", "|", "|Caja" };
    }
}

void tst_AuxiliarRecibos::listasDesiguales()
{
    QFETCH(QString, motor);
    QFETCH(int, aplicados);
    QFETCH(QStringList, cuentas);
    QFETCH(QStringList, filas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(plan(g));
    const char *facturas[] = { "000100000100A", "000100000101A", "000100000102A" };
    for (int i = 0; i < aplicados; ++i) {
        QVERIFY(factura(g, "FC", facturas[i], "2026-01-10 00:00:00", 10));
        QVERIFY(aplicacion(g, "CB", "000100000007X", "FC", facturas[i], 10));
    }
    // The pointer from qPrintable lives only until the end of the full expression, so the entry
    // has to be built and stored within this one statement.
    for (const QString &c : cuentas)
        QVERIFY(asiento(g, { qPrintable(c), 10, QString(), {} }));
    QStringList formulas { QString() };
    QVERIFY(IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
        "CB", "0001", "00000007", "X", QString(), formulas, 1, -1));
    QStringList r;
    // Ordering by ID matters because the test checks which voucher and which means share a row,
    // and in what sequence, not merely that all of them appear.
    auto rs = g.AbrirRecordset(QStringLiteral("SELECT COLUMNA2, COLUMNA4 FROM AUX_MV_CPTE WHERE USUARIO = ? "
                                              "ORDER BY ID"),
        { Puesto });
    for (; !rs.Eof(); rs.MoveNext())
        r << rs.Texto(0) + QLatin1Char('|') + rs.Texto(1);
    QCOMPARE(r, filas);
}

// Neither applied vouchers nor entry lines: no rows, the formulas as passed.
void tst_AuxiliarRecibos::sinDatos()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(factura(g, "FC", "000100000100A", "2026-01-10 00:00:00", 10));
    // Leaves rows of another voucher under the same workstation. The empty result expected below
    // therefore proves that a run without data still clears the earlier rows and adds no filler
    // lines, even with ten lines and two copies asked for.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0001", "00000100", "A", "0"));
    QStringList formulas { QString() };
    QVERIFY(IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
        "CB", "0001", "00000007", "X", QString(), formulas, 2, 10));
    QCOMPARE(formulas, QStringList { QString() });
    QCOMPARE(prueba::filasAuxiliares(g, Puesto), QStringList());
}

void tst_AuxiliarRecibos::niveles_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QList<int>>("digitos");
    QTest::addColumn<QList<int>>("posiciones");
    for (const QString &m : prueba::motores()) {
        // Six level widths and their total, then the running sums where each level ends: 4, 4+2=6,
        // 8, 10, 13, 16. The last position repeats as the full code length.
        QTest::addRow("%s enteros", qPrintable(m)) << m << QStringList { "4", "2", "2", "2", "3", "3" }
                                                   << QList<int> { 4, 2, 2, 2, 3, 3, 16 }
                                                   << QList<int> { 4, 6, 8, 10, 13, 16, 16 };
        // Halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. Only the leading number is
        // read: 1.5x gives 2 and abc gives 0. A level of width 0 ends where the one before it
        // ends, which is why 8 repeats in the positions.
        QTest::addRow("%s medios y texto", qPrintable(m))
            << m << QStringList { "2.5", "3.5", "1.5x", "abc", "", " 1.5" }
            << QList<int> { 2, 4, 2, 0, 0, 2, 10 } << QList<int> { 2, 6, 8, 8, 8, 10, 10 };
        // Blanks inside a number are skipped instead of ending it, so "1 6" is read as 16 and not
        // as 1.
        QTest::addRow("%s blancos en medio", qPrintable(m))
            << m << QStringList { "1 6", "2", " 2 ", "2", "3", "3" }
            << QList<int> { 16, 2, 2, 2, 3, 3, 28 } << QList<int> { 16, 18, 20, 22, 25, 28, 28 };
    }
}

// The levels of an account code, stored only once all of them are read.
void tst_AuxiliarRecibos::niveles()
{
    QFETCH(QString, motor);
    QFETCH(QStringList, valores);
    QFETCH(QList<int>, digitos);
    QFETCH(QList<int>, posiciones);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const char *niveles[] = { "Capitulo", "SubCapitulo", "Rubro", "SubRubro", "Cuenta", "SubCuenta" };
    for (int i = 0; i < 6; ++i) {
        // An empty value means that the setting is not stored at all, so that level tests the
        // reading of a missing setting.
        if (!valores.at(i).isEmpty())
            ModGlobal::GrabaDfg(QStringLiteral("Digitos_") + QLatin1String(niveles[i]), valores.at(i), {}, false,
                QStringLiteral("DATOS"), false);
    }
    QVERIFY(ast::CargaDigitosNiveles());
    QVERIFY(ast::CargaPosicionesNiveles());
    QCOMPARE((QList<int> { ast::DigitosCapitulo, ast::DigitosSubCapitulo, ast::DigitosRubro,
                 ast::DigitosSubRubro, ast::DigitosCuenta, ast::DigitosSubCuenta, ast::DigitosTotal }),
        digitos);
    QCOMPARE((QList<int> { ast::PosicionCapitulo, ast::PosicionSubCapitulo, ast::PosicionRubro,
                 ast::PosicionSubRubro, ast::PosicionCuenta, ast::PosicionSubCuenta, ast::LongitudCodigo }),
        posiciones);

    // A sum beyond 16 bits stores nothing.
    ModGlobal::GrabaDfg(QStringLiteral("Digitos_SubCuenta"), QStringLiteral("32767"));
    // 32767 alone still fits in 16 bits. It is the sum with the other levels that goes over, for
    // example 13 + 32767 = 32780 in the whole-number case. Both loaders must refuse, and the
    // totals must keep the values of the successful load.
    QVERIFY(!ast::CargaDigitosNiveles());
    QVERIFY(!ast::CargaPosicionesNiveles());
    QCOMPARE(int(ast::DigitosTotal), digitos.last());
    QCOMPARE(int(ast::LongitudCodigo), posiciones.last());
}

// Withholding and discount accounts of receipts and payments, with their fallbacks.
void tst_AuxiliarRecibos::cuentasEspeciales()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QString iva = QStringLiteral("x"), iibb = QStringLiteral("x"), gan = QStringLiteral("x"), desc;
    // Without any accounts set up the call still succeeds. The three "x" values must be
    // overwritten, so a caller never keeps the accounts of an earlier call, and the discount
    // account comes back as a single blank.
    QVERIFY(ast::CuentaIVADF(iva, iibb, gan, desc, true));
    QCOMPARE((QStringList { iva, iibb, gan, desc }), (QStringList { "", "", "", " " }));
    // Stored before the receipt accounts are read, to show that a receipt ignores it and takes
    // DESC. Only the payment call below returns DESCOBT.
    ModGlobal::GrabaDfg(QStringLiteral("CuentaDesCuentosObtenidos"), QStringLiteral("DESCOBT"));
    QVERIFY(plan(g));
    QVERIFY(ast::CuentaIVADF(iva, iibb, gan, desc, true));
    QCOMPARE((QStringList { iva, iibb, gan, desc }), (QStringList { "RETIVA", "IBTOS", "RETGAN", "DESC" }));
    // The last argument picks the side: true for receipts, false for payments. The same variables
    // are reused, so the values of the receipt call must be replaced where the two sides differ.
    // IBTOS serves both.
    QVERIFY(ast::CuentaIVADF(iva, iibb, gan, desc, false));
    QCOMPARE((QStringList { iva, iibb, gan, desc }), (QStringList { "PERC", "IBTOS", "IGAN", "DESCOBT" }));
}

// The means of payment of an account, by either code; a padded "DB " is a
// debit whichever code finds it.
void tst_AuxiliarRecibos::mediosDePago()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(plan(g));
    QVERIFY(cuenta(g, "CAJA2", "Caja chica", "RB", "", "CC2"));
    QString d = QStringLiteral("antes");
    // The optional code goes first and the main code last. The main code is matched without regard
    // to case, and the description found replaces the old text.
    QVERIFY(ast::EsCuentaEfectivo(QString(), d, QStringLiteral("caja")));
    QCOMPARE(d, QStringLiteral("Caja"));
    // With neither code given the answer is no and the description is cleared. Compare the unknown
    // account below, which leaves it as it was.
    QVERIFY(!ast::EsCuentaEfectivo(QStringLiteral("   "), d, QString()));
    QCOMPARE(d, QString());
    // The cash test also finds the optional code as a main code; the others do not.
    QVERIFY(ast::EsCuentaEfectivo(QStringLiteral("CC2"), d, QString()));
    QVERIFY(ast::EsCuentaEfectivo(QStringLiteral("CAJA2"), d, QString()));
    d = QStringLiteral("antes");
    // VALORES is a main code handed over as an optional one. This test does not look it up that
    // way, so nothing is found and the description stays untouched.
    QVERIFY(!ast::EsCuentaValores(QStringLiteral("VALORES"), d, QString()));
    QCOMPARE(d, QStringLiteral("antes"));
    QVERIFY(ast::EsCuentaValores(QString(), d, QStringLiteral("BANCO")));
    // The account exists but is of another kind: the answer is no, yet the description is already
    // filled in. A filled description therefore does not mean that the test succeeded.
    QVERIFY(!ast::EsCuentaTarjeta(QString(), d, QStringLiteral("CAJA")));
    QCOMPARE(d, QStringLiteral("Caja"));

    QString codigo = QStringLiteral("CAJA");
    QVERIFY(!ast::EsCuentaBancaria(QString(), codigo, QString(), d));
    codigo = QStringLiteral("cualquiera");
    // The optional code wins over the main one, and the code argument is also an output: it is
    // replaced by the main code of the account found, even though a debit account is not a bank
    // account.
    QVERIFY(!ast::EsCuentaBancaria(QStringLiteral("DB1"), codigo, QString(), d));
    QCOMPARE(codigo, QStringLiteral("DEBITO"));
    codigo = QStringLiteral("BANCO");
    QVERIFY(ast::EsCuentaBancaria(QString(), codigo, QString(), d));
    codigo = QString();
    QVERIFY(ast::EsCuentaDebito(QStringLiteral("DB1"), codigo, QString(), d));
    QCOMPARE(d, QStringLiteral("Débito automático"));
    codigo = QStringLiteral("DEBITO");
    QVERIFY(ast::EsCuentaDebito(QString(), codigo, QString(), d));
    codigo = QStringLiteral("NOEXISTE");
    d = QStringLiteral("antes");
    // An unknown code leaves both the code and the description as the caller passed them.
    QVERIFY(!ast::EsCuentaDebito(QString(), codigo, QString(), d));
    QCOMPARE((QStringList { codigo, d }), (QStringList { "NOEXISTE", "antes" }));
}

void tst_AuxiliarRecibos::fechasComoTexto_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("fechaCorta");
    QTest::addColumn<QString>("formatoHora");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("vencimiento");
    QTest::addColumn<QStringList>("textos");
    const QString dmy = QStringLiteral("dd/MM/yyyy");
    const QString hms = QStringLiteral("HH:mm:ss");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s days", qPrintable(m))
            << m << dmy << hms << "2026-01-10 00:00:00"
            << "2026-04-15 00:00:00" << QStringList { "10/01/2026", "15/04/2026" };
        // The time is added only when it is not midnight, and each of the two dates decides that
        // for itself, as the dotted case below shows with one of each.
        QTest::addRow("%s days with their time", qPrintable(m))
            << m << dmy << hms << "2026-01-10 09:30:00"
            << "2026-04-15 18:05:00"
            << QStringList { "10/01/2026 09:30:00", "15/04/2026 18:05:00" };
        QTest::addRow("%s short date d/M/yy", qPrintable(m))
            << m << "d/M/yy" << hms << "2026-01-10 00:00:00"
            << "2026-04-15 00:00:00" << QStringList { "10/1/26", "15/4/26" };
        QTest::addRow("%s dotted date and time", qPrintable(m))
            << m << "dd.MM.yyyy"
            << "HH.mm.ss"
            << "2026-01-10 09:30:00"
            << "2026-04-15 00:00:00" << QStringList { "10.01.2026 09.30.00", "15.04.2026" };
    }
}

// The applied voucher's date and the cheque's due date are the stored values
// as text: the workstation's general date form, its short date and, when it
// is not midnight, its own time format.
void tst_AuxiliarRecibos::fechasComoTexto()
{
    QFETCH(QString, motor);
    QFETCH(QString, fechaCorta);
    QFETCH(QString, formatoHora);
    QFETCH(QString, fecha);
    QFETCH(QString, vencimiento);
    QFETCH(QStringList, textos);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(plan(g));
    QVERIFY(factura(g, "FC", "000100000100A", qPrintable(fecha), 100));
    QVERIFY(aplicacion(g, "CB", "000100000007X", "FC", "000100000100A", 100));
    const QVariantList cheque { false, QStringLiteral("1"), QString(), QStringLiteral("007"),
        vencimiento };
    // One invoice and one cheque share the first row, so a single row carries both dates: the
    // voucher's in columna1 and the cheque's due date in columna7.
    QVERIFY(asiento(g, { "VALORES", 100, QString(), cheque }));
    const prueba::IdiomaDePrueba escritorio(QLocale::c());
    // These replace the short date set in init() and have to be in place before the run, because
    // the dates are turned into text while the rows are written.
    ModGlobal::Regional().FechaCorta = fechaCorta;
    ModGlobal::Regional().FormatoHora = formatoHora;
    QStringList formulas { QString() };
    QVERIFY(IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
        "CB", "0001", "00000007", "X", QString(), formulas, 1, -1));
    const auto rs = g.AbrirRecordset(
        QStringLiteral("SELECT COLUMNA1, COLUMNA7 FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY ID"),
        { Puesto });
    QVERIFY(!rs.Eof());
    QCOMPARE((QStringList { rs.Texto(0), rs.Texto(1) }), textos);
}

void tst_AuxiliarRecibos::lecturaPreviaIlegible_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("respuesta");
    for (const QString &m : prueba::motores()) {
        // Two tables by three answers give six cases per engine, so each read is tried with each
        // button of the dialog.
        for (const char *tabla : { "TA_CONFIGURACION", "TA_CUENTASIVA" }) {
            for (const auto &[nombre, respuesta] :
                { std::pair { "Abortar", tarvisol::vb::vbAbort },
                    std::pair { "Ignorar", tarvisol::vb::vbIgnore },
                    std::pair { "Reintentar", tarvisol::vb::vbRetry } }) {
                QTest::addRow("%s, %s, %s", qPrintable(m), tabla, nombre)
                    << m << QString::fromLatin1(tabla) << int(respuesta);
            }
        }
    }
}

// The drawer's tax id setting and the withholding accounts read with a
// failure: told in the error dialog before the run's transaction opens;
// Abort and Ignore write nothing (the rows of the run before stay), Retry
// reads again and prints the cheque with the tax id.
void tst_AuxiliarRecibos::lecturaPreviaIlegible()
{
    QFETCH(QString, motor);
    QFETCH(QString, tabla);
    QFETCH(int, respuesta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(plan(g));
    ModGlobal::GrabaDfg(QStringLiteral("IncluirCuitLibrador"), QStringLiteral("SI"));
    QVERIFY(factura(g, "FC", "000100000100A", "2026-01-10 00:00:00", 400));
    QVERIFY(aplicacion(g, "CB", "000100000007X", "FC", "000100000100A", 400));
    QVERIFY(asiento(g, { "C1", -400, QString(), {} }));
    QVERIFY(asiento(g, { "VALORES", 400, QString(),
        { true, QStringLiteral("ch-0012"), QStringLiteral("20-12345678-9"), QStringLiteral("007"),
            QStringLiteral("2026-04-15 00:00:00") } }));
    QStringList formulas { QString() };
    // A first run without failure supplies the rows to compare with, and the check on the tax id
    // makes sure that the setting really takes part in them.
    QVERIFY(IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
        "CB", "0001", "00000007", "X", QString(), formulas, 1, -1));
    const QStringList antes = prueba::filasAuxiliares(g, Puesto);
    QVERIFY(antes.join(QLatin1Char('\n')).contains(QStringLiteral("(20/12345678/9)")));

    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    bool cajaEnTransaccion = false;
    // The transaction has to be looked at while the dialog is up, since by the end of the run it
    // would be closed either way. Once seen open, the flag stays set even if a later dialog finds
    // it closed.
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        cajaEnTransaccion = cajaEnTransaccion || g.EnTransaccion();
    };
    formulas = QStringList { QString() };
    bool ok = false;
    {
        // The word boundaries keep the failure to statements naming exactly this table, because an
        // underscore counts as part of a word. The failure covers only the run in this block, not
        // the reads that compare the rows afterwards.
        prueba::FallaDeSentencia falla(QRegularExpression(QStringLiteral("\\b") + tabla
                + QStringLiteral("\\b"), QRegularExpression::CaseInsensitiveOption));
        ok = IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
            "CB", "0001", "00000007", "X", QString(), formulas, 1, -1);
        const tarvisol::db::RecuentoDeFallas visto = falla.Fin();
        QVERIFY(visto.fallo);
        // A retry must repeat the read once, two statements in all, while Abort and Ignore stop
        // after the first. The count is checked for this table only.
        if (tabla == QLatin1String("TA_CUENTASIVA"))
            QCOMPARE(visto.contadas, quint64(respuesta == tarvisol::vb::vbRetry ? 2 : 1));
    }
    QCOMPARE(avisos.mostrados.size(), 1);
    // The low three bits of a message box style hold the button set. The mask drops the icon and
    // the other flags, which this test does not check.
    QCOMPARE(avisos.mostrados.first().botones & 7, int(tarvisol::vb::vbAbortRetryIgnore));
    QVERIFY(!cajaEnTransaccion);
    QVERIFY(!g.EnTransaccion());
    QCOMPARE(ok, respuesta == tarvisol::vb::vbRetry);
    // A successful run appends ten formulas to the one passed in. A stopped run must leave the
    // list at its single entry.
    QCOMPARE(formulas.size(), ok ? 11 : 1);
    // One comparison serves all three answers: after Abort or Ignore the old rows are still there,
    // and after Retry the same receipt has been written again with the same content.
    QCOMPARE(prueba::filasAuxiliares(g, Puesto), antes);
}

// The main function can stand before the last definitions because the class is already complete.
// It reaches the tests through the meta-object, which the .moc include at the end of the file
// provides for a class declared in a source file.
QTEST_MAIN(tst_AuxiliarRecibos)
// The amount of a cash or cheque row is rounded on its decimal digits,
// halves away from zero, as the receipt's totals are.
void tst_AuxiliarRecibos::importeMostrado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<double>("importe");
    QTest::addColumn<QString>("mostrado");
    for (const QString &m : prueba::motores()) {
        // 300.125 is exact in binary, so it tells the two rules for halves apart: away from zero
        // gives 300,13, while rounding to the even digit would give 300,12.
        QTest::addRow("%s mitad", qPrintable(m)) << m << 300.125 << QStringLiteral("300,13");
        // The double nearest to 2.675 lies slightly below it, so rounding the binary value would
        // give -2,67. Working on the decimal digits gives -2,68, and the sign must not change the
        // direction.
        QTest::addRow("%s mitad negativa", qPrintable(m)) << m << -2.675 << QStringLiteral("-2,68");
        // Rounding happens in one step: 1234.5049 goes straight to 1234,50. Passing through three
        // decimals would make it 1234.505 and then 1234,51.
        QTest::addRow("%s cuatro decimales", qPrintable(m)) << m << 1234.5049 << QStringLiteral("1234,50");
        QTest::addRow("%s cero", qPrintable(m)) << m << 0.0 << QStringLiteral("0,00");
    }
}

void tst_AuxiliarRecibos::importeMostrado()
{
    QFETCH(QString, motor);
    QFETCH(double, importe);
    QFETCH(QString, mostrado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(plan(g));
    // The same amount is entered once as cash and once as a cheque, and both rows must show the
    // same text. In the zero case the two rows must still appear, with 0,00.
    QVERIFY(asiento(g, { "CAJA", importe, QString(), {} }));
    QVERIFY(asiento(g, { "VALORES", importe, QString(),
                           { false, QStringLiteral("1"), QString(), QStringLiteral("007") } }));
    QStringList formulas { QString() };
    QVERIFY(IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
        "CB", "0001", "00000007", "X", QString(), formulas, 1, -1));
    QStringList r;
    auto rs = g.AbrirRecordset(
        QStringLiteral("SELECT COLUMNA8 FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY ID"), { Puesto });
    for (; !rs.Eof(); rs.MoveNext())
        r << rs.Texto(0);
    QCOMPARE(r, (QStringList { mostrado, mostrado }));
}

#include "tst_auxiliarrecibos.moc"
