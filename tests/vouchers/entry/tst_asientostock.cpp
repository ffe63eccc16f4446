/*
 * Builds stock and cost entries through GeneraAsientoStock and compares the rows that reach
 * MV_ASIENTOS, once per database engine. Each test body creates a database, fills it with
 * preparaFixture and normally opens a TransaccionNumeracion before asking for the entry. The call
 * hands back a state and a list of statements; ejecuta runs them and Confirmar commits them before
 * filas and saldo read the result. The voucher's fields travel by reference, because a cost entry
 * replaces the invoice's identity with that of its own voucher. Fixture, tested code and readers
 * all work on the one global connection.
 */
#include "vouchers/entry/ClsCmnCptes.h"

#include "session/ParametrosGenerales.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "vouchers/entry/FixtureMotor.h"
#include "vouchers/numbering/Numeracion.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::comprobantes;
using db::ClsBaseDatos;

namespace {

// Reasons, sale reasons, articles with their stock accounts, sub-journals and
// voucher types of the stock entries; the switch on.
bool preparaFixture(ClsBaseDatos &s)
{
    // The gaps in these rows feed the refusals: reason 6 has no account, reason 7 no description,
    // sale reason 4 no cost account. AJN has a sub-journal row holding NULL, while XS and XE have
    // no row there, and the two situations end differently: NULL is an error, no row gives a blank
    // register type. Articles A and B share account 1.1.10, so their costs have to merge into one
    // entry row.
    const char *sentencias[] = {
        "INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, Descripcion, CUENTACONTABLE) VALUES "
        "('   1', 'Remito a cliente', '1.1.05'), ('   2', 'Ajuste de O''Brien', '5.1.01'), "
        "('   6', 'Sin cuenta', NULL), ('   7', NULL, '5.1.02')",
        "INSERT INTO V_TA_MotivoVta (IdMotivoVta, Descripcion) VALUES ('   3', 'Venta'), "
        "('   4', 'Venta sin costo')",
        "INSERT INTO V_TA_Input_Ventas (IdMotivoVta, COSTO_MERCADERIA) VALUES ('   3', '5.1.09'), "
        "('   4', NULL)",
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, CUENTACONTABLEC) VALUES ('A', '1.1.10'), "
        "('B', '1.1.10'), ('C', '1.1.20'), ('D', NULL)",
        "INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('STK'), ('CMV')",
        "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('RM', 'STK'), "
        "('IR', 'STK'), ('RMC', 'STK'), ('CMV', 'CMV'), ('AJN', NULL)",
    };
    for (const char *sql : sentencias) {
        if (!s.Ejecutar(QLatin1String(sql)))
            return false;
    }
    // Only the first pair spells out its type; the list takes its element type from it and the
    // bare braces after it convert. "S" types take stock out and "E" types bring it in. RMC has
    // neither, so the side of its entry can't come from the type and has to follow from the
    // movement kind.
    for (const auto &t : { std::pair<const char *, const char *> { "RM", "S" }, { "IR", "E" },
             { "XS", "S" }, { "XE", "E" }, { "RMC", "" }, { "AJN", "S" } }) {
        if (!prueba::InsertaTipo(s, QLatin1String(t.first), QStringLiteral("STOCK"),
                QLatin1String(t.second)))
            return false;
    }
    // The book's `ultimo` behaves as the next number to hand out: starting from 7, the first cost
    // voucher is numbered 00000007 and the book then reads 8.
    prueba::Libro cmv;
    cmv.codigo = QStringLiteral("CMV");
    cmv.sistema = QStringLiteral("CONTABLE");
    cmv.ultimo = 7;
    if (!prueba::InsertaLibro(s, cmv))
        return false;
    // The configured reason wins over the one passed for a remito: porTipoDeMovimiento passes 9,
    // which is in no table, and still expects 1.1.05, the account of reason 1. No key here serves
    // movement kind 2, and the case of the unconfigured reason depends on that.
    prueba::PoneClaves({ QStringLiteral("AsientosXStock=SI"), QStringLiteral("MotivoStockRemito=1"),
        QStringLiteral("MotivoStockRecepcionOC=1"), QStringLiteral("MotivoStockTransferencias=2") });
    // Both values are read back from the entry, in PERIODO and USUARIO_LOGEADO.
    ModGlobal::Periodo = 2026;
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    return true;
}

// Three articles: code, quantity, unit price without VAT (17), unit cost (38).
ModeloGrilla grillaDeTres(const QString &nombre = QStringLiteral("MSFlexGrid2"))
{
    ModeloGrilla g(nombre);
    g.setCols(97);
    // Data starts at row 1, so porFila reaches article A's quantity as cell (1, 7). The lower-case
    // "b" must still find article B, or account 1.1.10 would get 21 instead of 2 x 10.5 + 1 x 4.25
    // = 25.25. The blank last row must add nothing to the entry.
    prueba::Llena(g, { 0, 7, 17, 38 },
        { { "A", "2", "12", "10.5" }, { "b", "1", "8", "4.25" }, { "C", "3", "2", "1.3333" },
            { "", "", "", "" } });
    return g;
}

// The voucher whose entry is made; the cost of goods sold renumbers it.
struct Comprobante
{
    // Brace initialisers such as { "FC", "0003", "00001234", "A" } depend on this order of fields.
    // Branch, number and letter joined in the same order give the origin key stored with a cost
    // entry, here 000300001234A.
    QString tc;
    QString suc;
    QString nro;
    QString letra;
};

// The entry of `v` for the three-article grid (or `g`), from sequence 1.
AsientoStock genera(ClsCmnCptes &c, Comprobante &v, const QString &motivoDado, int tipoMov,
    int soloRegistro, const QDate &fecha = QDate(2026, 3, 10), ModeloGrilla *g = nullptr)
{
    // Reason, debit flag and sequence are locals, so what the call writes to them is dropped and
    // only changes to `v` reach the test. The sequence starts at 1 again on each call, even when a
    // second call adds to an entry that already has rows.
    ModeloGrilla tres = grillaDeTres();
    QString motivo = motivoDado;
    bool esDebito = false;
    int secuencia = 1;
    return c.GeneraAsientoStock(g ? *g : tres, motivo, v.tc, v.suc, v.nro, v.letra, fecha,
        esDebito, tipoMov, soloRegistro, secuencia);
}

// Runs the statements in the order given and stops at the first that fails. Earlier ones stay
// pending in the caller's transaction, so a false result must keep the caller from confirming.
bool ejecuta(ClsBaseDatos &s, const AsientoStock &a)
{
    for (const SentenciaAsiento &x : a.Sentencias) {
        if (!s.Ejecutar(x.sql, x.valores))
            return false;
    }
    return true;
}

// The voucher's entry rows as "sequence:account:side:amount".
QStringList filas(ClsBaseDatos &s, const Comprobante &v)
{
    QStringList r;
    db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT SECUENCIA, CUENTA, \"DEBE-HABER\", Importe FROM MV_ASIENTOS "
                       "WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? ORDER BY SECUENCIA"),
        { v.tc, v.suc, v.nro, v.letra });
    for (; !rs.Eof(); rs.MoveNext()) {
        // The three-argument arg fills %1 to %3 in one pass and the amount then takes %4. Four
        // fixed decimals turn 25.25 into 25.2500 and keep the last digit of 3.9999; expected rows
        // are compared as text and must be written the same way.
        r << QStringLiteral("%1:%2:%3:%4")
                 .arg(rs.Texto(0), rs.Texto(1), rs.Texto(2))
                 .arg(rs.Numero(QStringLiteral("Importe")), 0, 'f', 4);
    }
    return r;
}

// Debits minus credits of an entry, in ten-thousandths.
qint64 saldo(ClsBaseDatos &s, const QString &tc)
{
    // Filters by voucher type alone, so the balance covers every voucher of that type in the
    // database, not one entry.
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN Importe ELSE -Importe END) "
                       "FROM MV_ASIENTOS WHERE TC = ?"),
        { tc });
    // The sum has no alias, so its column name is asked of the recordset instead of being assumed
    // for each engine. Rounding to whole ten-thousandths lets the tests compare with an exact 0 in
    // spite of binary fractions.
    return std::llround(rs.Numero(rs.NombreCampo(0)) * 10000);
}

} // namespace

class tst_AsientoStock : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs init and cleanup around each data row, not once per test function, so each test body
    // has to call preparaFixture itself.
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void porTipoDeMovimiento_data();
    void porTipoDeMovimiento();
    // Supplies the `motor` column that the test fetches, which makes the test run once per engine.
    void costoDeMercaderia_data() { prueba::motores_data(); }
    void costoDeMercaderia();
    void porFila_data() { prueba::motores_data(); }
    void porFila();
};

// The refusals fall into two groups. NoAplica means that no entry is due: the invoice and the
// credit notes get it even though their types are not in the fixture, while the unknown type ZZ is
// an Error. A reason without an account is NoAplica with no message, whereas an unknown or
// unconfigured reason is NoAplica with one.
void tst_AsientoStock::porTipoDeMovimiento_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("tipoMov");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("grilla");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QStringList>("esperadas"); // rows; empty when nothing is written
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("tipoReg");
    QTest::addColumn<QString>("mensaje"); // what the result says; "" nothing
    // Costs: A 2 x 10.5 = 21 and B 1 x 4.25 make 25.25 on 1.1.10, C 3 x 1.3333 makes 3.9999 on
    // 1.1.20, and the counter account takes the total 29.2499. The purchase order case uses the
    // unit price instead: 24 + 8 = 32, plus 6, is 38.
    const QStringList remito = { "5:1.1.05:D:29.2499", "6:1.1.10:H:25.2500", "7:1.1.20:H:3.9999" };
    // The same amounts with the sides swapped and the account of reason 2. The difference grid
    // expects this too, although its voucher is an outgoing RM: the grid's name turns the movement
    // round, and "msflexgriddif" in lower case has to be recognised.
    const QStringList ingreso = { "5:5.1.01:H:29.2499", "6:1.1.10:D:25.2500", "7:1.1.20:D:3.9999" };
    for (const QString &m : prueba::motores()) {
        // Returns a pointer because a lambda with a deduced return type would try to copy the
        // QTestData, which can't be copied. The values streamed in must have exactly the column's
        // type, hence the int() around the states.
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("remito") << m << 1 << "RM" << "MSFlexGrid2" << "9" << remito
                        << int(AsientoStock::Hecho) << "STK" << "";
        *fila("remito, grilla de diferencias")
            << m << 1 << "RM" << "msflexgriddif" << "'2'" << ingreso << int(AsientoStock::Hecho)
            << "STK" << "";
        *fila("recepción de orden de compra, precio sin IVA")
            << m << 5 << "RMC" << "MSFlexGrid2" << "" << QStringList { "5:1.1.05:H:38.0000",
                   "6:1.1.10:D:32.0000", "7:1.1.20:D:6.0000" }
            << int(AsientoStock::Hecho) << "STK" << "";
        *fila("ingreso") << m << 0 << "IR" << "MSFlexGrid2" << "2" << ingreso
                         << int(AsientoStock::Hecho) << "STK" << "";
        *fila("tipo de salida sin subdiario")
            << m << 0 << "XS" << "MSFlexGrid2" << "2"
            << QStringList { "5:5.1.01:D:29.2499", "6:1.1.10:H:25.2500", "7:1.1.20:H:3.9999" }
            << int(AsientoStock::Hecho) << "    " << "";
        *fila("motivo sin descripción")
            << m << 0 << "IR"
            << "MSFlexGrid2"
            << "7"
            << QStringList { "5:5.1.02:H:29.2499", "6:1.1.10:D:25.2500", "7:1.1.20:D:3.9999" }
            << int(AsientoStock::Hecho) << "STK"
            << "";
        *fila("tipo de entrada sin subdiario")
            << m << 0 << "XE" << "MSFlexGrid2" << "2" << ingreso << int(AsientoStock::Hecho)
            << "    " << "";
        *fila("factura: su asiento es otro") << m << 1 << "FC" << "MSFlexGrid2" << "1"
                                             << QStringList() << int(AsientoStock::NoAplica) << ""
                                             << "";
        *fila("nota de crédito de compra: nunca") << m << 99 << "NCCP" << "MSFlexGrid2" << "3"
                                                  << QStringList() << int(AsientoStock::NoAplica)
                                                  << "" << "";
        *fila("costo de una nota de crédito de compra")
            << m << 99 << "NCP" << "MSFlexGrid2" << "3" << QStringList()
            << int(AsientoStock::NoAplica) << "" << "";
        *fila("motivo que no existe") << m << 0 << "IR" << "MSFlexGrid2" << "8" << QStringList()
                                      << int(AsientoStock::NoAplica) << ""
            << "No existe el motivo de stock «8»";
        *fila("motivo de una clave que falta") << m << 2 << "RM" << "MSFlexGrid2" << "9"
                                                      << QStringList()
                                                      << int(AsientoStock::NoAplica) << ""
            << "No está configurado el motivo de stock";
        *fila("motivo sin cuenta") << m << 0 << "IR" << "MSFlexGrid2" << "6" << QStringList()
                                   << int(AsientoStock::NoAplica) << "" << "";
        *fila("tipo sin tipo de registro") << m << 0 << "AJN" << "MSFlexGrid2" << "2"
                                           << QStringList() << int(AsientoStock::Error) << ""
                                           << "Tipo de Registro";
        *fila("tipo que no existe") << m << 0 << "ZZ" << "MSFlexGrid2" << "2" << QStringList()
                                    << int(AsientoStock::Error) << ""
                                    << "no existe en la tabla de comprobantes";
    }
}

// The stock entry of a three-article grid per movement kind: the counter
// account with the total, each stock account on the other side, the side
// following the voucher's stock sign; run in the caller's transaction and
// balanced.
void tst_AsientoStock::porTipoDeMovimiento()
{
    QFETCH(QString, motor);
    QFETCH(int, tipoMov);
    QFETCH(QString, tc);
    QFETCH(QString, grilla);
    QFETCH(QString, motivo);
    QFETCH(QStringList, esperadas);
    QFETCH(int, estado);
    QFETCH(QString, tipoReg);
    QFETCH(QString, mensaje);
    // Declared first so that it is destroyed last, after the transaction and the session guard,
    // also when a failed check returns early. A database per data row is what lets the entry
    // number below be exactly 1.
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaFixture(s));
    prueba::AvisosGuionados avisos;

    ClsCmnCptes c;
    ModeloGrilla g = grillaDeTres(grilla);
    QString tcArg = tc;
    QString suc = QStringLiteral("0001");
    QString nro = QStringLiteral("00000042");
    QString letra = QStringLiteral("X");
    bool esDebito = false;
    int secuencia = 5;
    numeracion::TransaccionNumeracion t(s);
    QVERIFY(t.Abierta());
    const AsientoStock a = c.GeneraAsientoStock(g, motivo, tcArg, suc, nro, letra,
        QDate(2026, 3, 10), esDebito, tipoMov, 0, secuencia);
    QCOMPARE(int(a.estado), estado);
    // A reason that matches no row refuses nothing: no entry, and why for the log.
    QCOMPARE(a.Mensaje.isEmpty(), mensaje.isEmpty());
    // Contains is true for an empty expected text, so it is the comparison of isEmpty above that
    // catches a message where none is due.
    QVERIFY2(a.Mensaje.contains(mensaje), qPrintable(a.Mensaje));
    // Inside the caller's transaction a refusal is not shown: the caller
    // rolls back and tells.
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(!a.Mostrado);
    // The reason comes back without its quotes: "'2'" goes in and must be usable as plain 2.
    QVERIFY(!motivo.contains(QLatin1Char('\'')));
    // A refusal must leave no statements to run. Returning here ends the transaction without
    // Confirmar.
    if (estado != AsientoStock::Hecho) {
        QVERIFY(a.Sentencias.isEmpty());
        return;
    }
    // The counter row and the two account rows took 5, 6 and 7; the caller gets back the next free
    // sequence.
    QCOMPARE(secuencia, 8);
    QVERIFY2(ejecuta(s, a), prueba::PrimerError(s).constData());
    QVERIFY(t.Confirmar());
    // Looks the rows up under the type as passed in, so an entry filed under another type would
    // show as an empty list.
    QCOMPARE(filas(s, { tc, suc, nro, letra }), esperadas);
    QCOMPARE(saldo(s, tc), qint64(0));
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT TIPO_REG, \"numero asiento\", Mes_Operativo, PERIODO, Detalle, "
                       "CABIMPORTE, CABCUENTA, USUARIO_LOGEADO FROM MV_ASIENTOS WHERE TC = ?"),
        { tc });
    // A type with no sub-journal row, such as XS, is stored with four blanks, not with an empty
    // text. The recordset stands on one row of the entry, so these checks cover values that its
    // rows share.
    QCOMPARE(rs.Texto(QStringLiteral("TIPO_REG")), tipoReg);
    QCOMPARE(rs.Entero(QStringLiteral("numero asiento")), qlonglong(a.NumeroAsiento));
    QCOMPARE(a.NumeroAsiento, qint64(1));
    QCOMPARE(rs.Entero(QStringLiteral("Mes_Operativo")), qlonglong(3));
    QCOMPARE(rs.Entero(QStringLiteral("PERIODO")), qlonglong(2026));
    QCOMPARE(rs.Texto(QStringLiteral("USUARIO_LOGEADO")), QStringLiteral("ana"));
    // A reason without a description leaves an empty detail, not Null.
    QVERIFY(!rs.Valor(QStringLiteral("Detalle")).isNull());
    if (grilla == QLatin1String("msflexgriddif"))
        QCOMPARE(rs.Texto(QStringLiteral("Detalle")), QStringLiteral("Ajuste de O'Brien"));
}

// The cost of goods sold of an invoice: the sale reason's cost account
// debited, the stock accounts credited, under a new "CMV" voucher whose
// number is registered in its book with the entry. A second such entry for
// the same invoice is refused; a reason without a cost account is reported.
void tst_AsientoStock::costoDeMercaderia()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaFixture(s));
    prueba::AvisosGuionados avisos;
    ClsCmnCptes c;
    const QDate fecha(2026, 4, 2);
    Comprobante v = { "FC", "0003", "00001234", "A" };
    {
        // The block ends the transaction before the next step, which matters further down: the
        // call for `fuera` has to run with none open.
        numeracion::TransaccionNumeracion t(s);
        const AsientoStock a = genera(c, v, QStringLiteral("3"), 99, 0, fecha);
        QCOMPARE(int(a.estado), int(AsientoStock::Hecho));
        QVERIFY2(ejecuta(s, a), prueba::PrimerError(s).constData());
        QVERIFY(t.Confirmar());
    }
    // The call has rewritten `v`: invoice FC 0003-00001234 A has become cost voucher CMV
    // 0001-00000007 X, and the lookup in filas relies on the new values.
    QCOMPARE(v.tc, QStringLiteral("CMV"));
    QCOMPARE(v.suc + v.nro + v.letra, QStringLiteral("000100000007X"));
    QCOMPARE(filas(s, v),
        QStringList({ "1:5.1.09:D:29.2499", "2:1.1.10:H:25.2500", "3:1.1.20:H:3.9999" }));
    // Each of the three rows keeps the invoice it came from, type and joined key, since its own
    // voucher fields no longer name it.
    QCOMPARE(prueba::Cuenta(s,
                 QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC_ORIGEN = 'FC' AND "
                                "CPTE_ORIGEN = '000300001234A'")),
        qlonglong(3));
    QCOMPARE(prueba::Ultimo(s, QStringLiteral("CMV"), 1), qlonglong(8));

    // The same invoice again: refused, nothing numbered.
    Comprobante otra = { "FC", "0003", "00001234", "A" };
    {
        // Uses a fresh copy of the invoice's data because `v` now names the CMV voucher. The
        // refusal has to come from what is stored.
        numeracion::TransaccionNumeracion t(s);
        const AsientoStock a = genera(c, otra, QStringLiteral("3"), 99, 0, fecha);
        QCOMPARE(int(a.estado), int(AsientoStock::Error));
        QVERIFY(a.Mensaje.contains(QLatin1String("ya tiene su asiento de costo")));
    }
    QCOMPARE(prueba::Ultimo(s, QStringLiteral("CMV"), 1), qlonglong(8));

    // A sale reason without a cost account is told, and nothing is made:
    // at once outside a transaction, by the caller after its rollback inside
    // one.
    const QString sinCuentaTexto = QStringLiteral(
        "No se puede generar el asiento de Costo de mercaderia!.. no esta configurada la cuenta");
    Comprobante sinCuenta = { "FC", "0003", "00001235", "A" };
    avisos.mostrados.clear();
    // With no transaction open there is nothing for a caller to roll back, so the call shows the
    // notice itself and marks the result as Mostrado.
    const AsientoStock fuera = genera(c, sinCuenta, QStringLiteral("4"), 99, 0, fecha);
    QCOMPARE(int(fuera.estado), int(AsientoStock::Error));
    QVERIFY(fuera.Mostrado);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.last().texto, sinCuentaTexto);
    QCOMPARE(avisos.mostrados.last().titulo, QStringLiteral("Aviso al Operador"));
    QCOMPARE(avisos.mostrados.last().botones, int(vb::vbInformation));
    avisos.mostrados.clear();
    numeracion::TransaccionNumeracion t(s);
    const AsientoStock a = genera(c, sinCuenta, QStringLiteral("4"), 99, 0, fecha);
    QCOMPARE(int(a.estado), int(AsientoStock::Error));
    QCOMPARE(a.Mensaje, sinCuentaTexto);
    QVERIFY(!a.Mostrado);
    QVERIFY(avisos.mostrados.isEmpty());
    // Two refusals have left the invoice's type in place; the voucher must not be renumbered when
    // no entry is made.
    QCOMPARE(sinCuenta.tc, QStringLiteral("FC"));
}

// Line by line: the first line takes the entry number, the next ones join
// that entry and add to the rows of the same account and side; a whole-grid
// entry for a voucher that has one is refused. A negative total turns the
// counter row over so that the entry still balances.
void tst_AsientoStock::porFila()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaFixture(s));
    prueba::AvisosGuionados avisos;
    ClsCmnCptes c;
    Comprobante v = { "RM", "0001", "00000050", "R" };
    qint64 numero = 0;
    // `fila` is passed as soloRegistro and picks one grid row, while 0 stands for the whole grid.
    // Each row gets its own transaction, so the second call finds the first one's rows already
    // committed.
    for (int fila = 1; fila <= 2; ++fila) {
        numeracion::TransaccionNumeracion t(s);
        const AsientoStock a = genera(c, v, QString(), 1, fila);
        QCOMPARE(int(a.estado), int(AsientoStock::Hecho));
        QVERIFY(numero == 0 || a.NumeroAsiento == numero);
        numero = a.NumeroAsiento;
        QVERIFY2(ejecuta(s, a), prueba::PrimerError(s).constData());
        QVERIFY(t.Confirmar());
    }
    // Row 1 gave 21 and row 2 added 4.25 to the same two rows, although the second call also
    // started from sequence 1. Inserting instead of adding would leave four rows.
    QCOMPARE(filas(s, v), QStringList({ "1:1.1.05:D:25.2500", "2:1.1.10:H:25.2500" }));
    {
        numeracion::TransaccionNumeracion t(s);
        const AsientoStock a = genera(c, v, QString(), 1, 0);
        QCOMPARE(int(a.estado), int(AsientoStock::Error));
        // The voucher already has an entry, and whole-grid mode refuses where row mode would have
        // joined it. The 03 in the text agrees with the month of the date used.
        QVERIFY(a.Mensaje.startsWith(QLatin1String("El comprobante ya ha Sido Cargado. Asiento 03 - ")));
    }

    ModeloGrilla g = grillaDeTres();
    g.setTextMatrix(1, 7, QStringLiteral("-5"));
    Comprobante negativo = { "RM", "0001", "00000051", "R" };
    numeracion::TransaccionNumeracion t(s);
    const AsientoStock a = genera(c, negativo, QString(), 1, 0, QDate(2026, 3, 10), &g);
    QCOMPARE(int(a.estado), int(AsientoStock::Hecho));
    QVERIFY(a.NumeroAsiento != numero);
    QVERIFY(ejecuta(s, a));
    QVERIFY(t.Confirmar());
    // A: -52.5, B: 4.25, C: 3.9999; the total -44.2501 goes to the credit side.
    QCOMPARE(filas(s, negativo),
        QStringList({ "1:1.1.05:H:44.2501", "2:1.1.10:D:48.2500", "3:1.1.20:H:3.9999" }));
    // Adds up vouchers 50 and 51, as both are of type RM. In the second, debit 48.25 equals credit
    // 44.2501 + 3.9999.
    QCOMPARE(saldo(s, QStringLiteral("RM")), qint64(0));
}

// The test class is declared in this source file, so the moc output has to be included after it
// for the class to link.
QTEST_MAIN(tst_AsientoStock)
#include "tst_asientostock.moc"
