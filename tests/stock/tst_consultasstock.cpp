/*
 * Checks the stock queries against small tables: unit conversions, balances by deposit and unit,
 * stock by lot, series and position, and the equivalent quantities of a grid line. A data function
 * lists the cases and repeats them for the engines under test; the method of the same name then
 * opens a test database and a global session, inserts articles, equivalences and movements with
 * the helpers at the top, and compares what the query returns and which arguments it rewrites.
 * Settings kept in ModGlobal outlast a run, so init and cleanup put them back.
 */
#include "stock/queries/ConsultasStock.h"
#include "voucherbase/UnidadesStock.h"

#include "platform/core/ClsUtilidades.h"
#include "session/Configuracion.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "voucherbase/Grillas.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::stock;
using db::ClsBaseDatos;

namespace {

// Rows are stored with padded codes, 25 wide for articles and 4 for units and deposits, while the
// tests pass plain codes such as "CJ" to the queries, which have to find the padded row.
QString c(const QString &texto, int ancho) { return ClsUtilidades::FormatoCodigo(texto, ancho); }

// An article with its base unit and tracking flags (null: unset).
bool articulo(ClsBaseDatos &s, const QString &codigo, const QString &unidad,
    const QVariant &usaSerie = QVariant(), const QVariant &usaLote = QVariant())
{
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, IDUNIDAD, USASERIE, "
                                     "USALOTE) VALUES (?, ?, ?, ?)"),
        { c(codigo, 25), c(unidad, 4), usaSerie, usaLote });
}

// Says that one unit "de" makes k units "a". With 12 for CAJA to UN, 2 boxes become 24 units, and
// the same row read backwards turns 24 units into 2 boxes.
bool equivalencia(ClsBaseDatos &s, const QString &art, const QString &de, const QString &a, double k)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO S_TA_EQUIV (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV, "
                                     "COEFICIENTE) VALUES (?, ?, ?, ?)"),
        { c(art, 25), c(de, 4), c(a, 4), k });
}

// One stock movement: quantity in the line's unit and in its base unit.
struct Mov
{
    QString art, dep, ud;
    double cant;
    QString udBase;
    // Not derived from cant: whoever writes a movement of 2 CAJA must also give its 24 UN.
    double cantBase;
    // Null when left out of the braced list. A movement with a series but no lot has to pass
    // QVariant() in the lot's place.
    QVariant lote = QVariant(), serie = QVariant(), posicion = QVariant();
};
// All movements share one voucher type and number, so the balances depend on article, deposit,
// unit and tracking columns. Lot, series and position are stored as given, without padding.
bool mueve(ClsBaseDatos &s, const Mov &m)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, IDDEPOSITO, "
                                     "IDUNIDAD, CANTIDAD, IDUNIDADBASE, CANTIDADUD, NROLOTE, NROSERIE, "
                                     "IDPOSICION) VALUES ('AJP', '000100000001X', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { c(m.art, 25), c(m.dep, 4), c(m.ud, 4), m.cant, c(m.udBase, 4), m.cantBase, m.lote, m.serie,
            m.posicion });
}

// Article "CJ" counted in units (base "UN") and boxes of 12; "SIN" has a
// blank base unit; "DOS" has two opposite rows.
bool fixtureUnidades(ClsBaseDatos &s)
{
    // The two DOS rows disagree: A to B is 10 by its own row but 1 / 0.2 = 5 by the opposite one,
    // so the result tells which row was used.
    return articulo(s, "CJ", "UN") && articulo(s, "SIN", " ") && articulo(s, "DOS", "A")
        && equivalencia(s, "CJ", "CAJA", "UN", 12) && equivalencia(s, "DOS", "A", "B", 10)
        && equivalencia(s, "DOS", "B", "A", 0.2);
}

} // namespace

class tst_ConsultasStock : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row, also when a failed QVERIFY has left the
    // test method early.
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        // Set by controlStock, and the units below by completaEquivalentes. Left behind, they
        // could change the results of later rows.
        ModGlobal::UsaStockUnidadKg = false;
        ModGlobal::UnidadMedidaBL.clear();
        ModGlobal::UnidadMedidaKG.clear();
        ModGlobal::UnidadMedidaM3.clear();
    }
    void conversiones_data();
    void conversiones();
    void controlStock_data();
    void controlStock();
    void obtieneStock_data();
    void obtieneStock();
    void completaEquivalentes_data() { prueba::motores_data(); }
    void completaEquivalentes();
};

void tst_ConsultasStock::conversiones_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("udA");
    QTest::addColumn<QString>("udB");
    QTest::addColumn<double>("cantidad");
    QTest::addColumn<double>("directa"); // ConvierteUnidad
    // Without an equivalence this gives the quantity back unchanged, where ConvierteUnidad gives
    // 0.
    QTest::addColumn<double>("inversa"); // ConvierteUnidadInversa
    // An empty unit is replaced by the article's base unit, "UN" for CJ, and stays empty for SIN.
    // A unit that was given keeps its case and its trailing blank.
    QTest::addColumn<QString>("udASale"); // what the caller's UnidadA holds after
    // "caja" and "CAJA" count as one unit, so 3 stays 3, but "UN " and "UN" do not. For DOS 10
    // must become 100 by the A to B row, not 10 / 0.2 = 50 by the other.
    for (const QString &m : prueba::motores()) {
        // Returns a pointer because a deduced return type would drop newRow's reference, and
        // QTestData cannot be copied.
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("cajas a unidades") << m << "CJ" << "CAJA" << "UN" << 2.0 << 24.0 << 2.0 / 12 << "CAJA";
        *fila("unidades a cajas") << m << "CJ" << "UN" << "CAJA" << 24.0 << 2.0 << 288.0 << "UN";
        *fila("inversa: 24 unidades son 2 cajas") << m << "CJ" << "CAJA" << "UN" << 24.0 << 288.0 << 2.0 << "CAJA";
        *fila("sin equivalencia") << m << "CJ" << "CAJA" << "KG" << 5.0 << 0.0 << 5.0 << "CAJA";
        *fila("cantidad 0") << m << "CJ" << "CAJA" << "UN" << 0.0 << 0.0 << 0.0 << "CAJA";
        *fila("misma unidad en otra letra") << m << "CJ" << "caja" << "CAJA" << 3.0 << 3.0 << 3.0 << "caja";
        *fila("blanco final: otra unidad") << m << "CJ" << "UN " << "UN" << 3.0 << 0.0 << 3.0 << "UN ";
        *fila("unidad vacía: la base") << m << "CJ" << "" << "CAJA" << 12.0 << 1.0 << 144.0 << "UN";
        *fila("base en blanco") << m << "SIN" << "" << "CAJA" << 12.0 << 0.0 << 12.0 << "";
        *fila("dos filas opuestas: gana A a B") << m << "DOS" << "A" << "B" << 10.0 << 100.0 << 1.0 << "A";
    }
}

// Quantities between an article's units, both ways, with the answers when
// no equivalence joins them.
void tst_ConsultasStock::conversiones()
{
    QFETCH(QString, motor);
    QFETCH(QString, art);
    QFETCH(QString, udA);
    QFETCH(QString, udB);
    QFETCH(double, cantidad);
    QFETCH(double, directa);
    QFETCH(double, inversa);
    QFETCH(QString, udASale);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Declared after b, so it is destroyed before the database object.
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(fixtureUnidades(s));
    QString a = udA;
    // qFuzzyCompare does not work against 0, which several rows expect, so both sides are shifted
    // by 1.
    QVERIFY(qFuzzyCompare(1 + ConvierteUnidad(s, art, a, cantidad, udB), 1 + directa));
    QCOMPARE(a, udASale);
    // The first call may have put the base unit here; the inverse must start from the unit as
    // given.
    a = udA;
    QVERIFY(qFuzzyCompare(1 + ConvierteUnidadInversa(s, art, a, cantidad, udB), 1 + inversa));
    QCOMPARE(a, udASale);
}

void tst_ConsultasStock::controlStock_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("deposito");
    QTest::addColumn<QString>("unidad");
    QTest::addColumn<bool>("kilos");
    QTest::addColumn<QString>("art");
    QTest::addColumn<double>("esperado");
    // Deposit 1 holds 2 CAJA (24 UN) and 5 UN, deposit 2 holds 7 UN. CAJA gives the 2 moved in
    // that unit; the base unit gives 24 + 5 = 29 with the boxes included, and 36 when a blank
    // deposit takes in both. With the kilogram setting the unit is ignored, so "XX" also gives 29.
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("un depósito, en cajas") << m << "1" << "CAJA" << false << "CJ" << 2.0;
        *fila("un depósito, en unidades") << m << "1" << "UN" << false << "CJ" << 29.0;
        *fila("todos los depósitos") << m << "  " << "UN" << false << "CJ" << 36.0;
        *fila("unidad sin saldo") << m << "1" << "KG" << false << "CJ" << 0.0;
        *fila("kilos: un depósito, la unidad no cuenta") << m << "1" << "XX" << true << "CJ" << 29.0;
        *fila("kilos: todos los depósitos") << m << "" << "XX" << true << "CJ" << 36.0;
        *fila("artículo vacío: sin cambio") << m << "1" << "UN" << false << " " << -1.0;
    }
}

// The balance of an article in one unit, per deposit or summed over all.
void tst_ConsultasStock::controlStock()
{
    QFETCH(QString, motor);
    QFETCH(QString, deposito);
    QFETCH(QString, unidad);
    QFETCH(bool, kilos);
    QFETCH(QString, art);
    QFETCH(double, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(fixtureUnidades(s));
    QVERIFY(mueve(s, { "CJ", "1", "CAJA", 2, "UN", 24 }));
    QVERIFY(mueve(s, { "CJ", "1", "UN", 5, "UN", 5 }));
    QVERIFY(mueve(s, { "CJ", "2", "UN", 7, "UN", 7 }));
    // Same deposit and unit but another article: its 100 would show if the article filter were
    // lost.
    QVERIFY(mueve(s, { "OTRO", "1", "UN", 100, "UN", 100 }));
    ModGlobal::UsaStockUnidadKg = kilos;
    // A blank article returns true and leaves this argument alone, so -1 tells that case from a
    // balance of 0.
    double stock = -1;
    QVERIFY(ControlStock(s, deposito, art, unidad, stock));
    QCOMPARE(stock, esperado);
}

void tst_ConsultasStock::obtieneStock_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("deposito");
    QTest::addColumn<QString>("lote");
    QTest::addColumn<QString>("serie");
    QTest::addColumn<QString>("posicion");
    QTest::addColumn<QString>("unidad");
    QTest::addColumn<double>("esperado");
    // In the first case "IGNORAR" comes back as the default deposit, four wide, and the unit as
    // UN. In the position case, with an empty unit, the deposit "Ignorar" comes back as it went
    // in.
    QTest::addColumn<QString>("depositoSale");
    QTest::addColumn<QString>("unidadSale");
    // With unit UN the base quantities of deposit 1 add up to 10 + 5 - 2 + 12 + 5 = 30, the box
    // counting as 12. With an empty unit the moved quantities are added whatever their unit: 10 +
    // 5 - 2 + 4 + 1 = 18 over both deposits, the box counting as 1 and the row with a series left
    // out.
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("unidades: depósito e unidad por defecto") << m << "L" << "IGNORAR" << "Ignorar" << "ignorar"
                                                        << "" << "Ignorar" << 30.0 << "   1" << "UN";
        *fila("unidades: depósito dado") << m << "L" << "2" << "Ignorar" << "Ignorar" << "" << "UN" << 4.0
                                          << "2" << "UN";
        *fila("lote ignorado, serie vacía: sin filtro") << m << "L" << "" << "Ignorar" << "" << "" << ""
                                                       << 18.0 << "" << "";
        *fila("un lote en un depósito") << m << "L" << "1" << "L1" << "" << "" << "" << 10.0 << "1" << "";
        *fila("por posición") << m << "L" << "Ignorar" << "" << "" << "P1" << "" << 3.0 << "Ignorar" << "";
        *fila("sólo lote: filas con serie fuera") << m << "LS" << "" << "" << "" << "" << "" << 6.0 << "" << "";
        *fila("sólo serie: filas con lote fuera") << m << "SS" << "" << "" << "" << "" << "" << 1.0 << "" << "";
        *fila("marcas sin poner: todo") << m << "NN" << "" << "" << "" << "" << "" << 9.0 << "" << "";
        *fila("sin maestro: sin lote ni serie") << m << "NADA" << "" << "" << "" << "" << "" << 2.0 << "" << "";
    }
}

// The stock of an article by its filters, with "Ignorar" and the tracking
// flags' NULL clauses.
void tst_ConsultasStock::obtieneStock()
{
    QFETCH(QString, motor);
    QFETCH(QString, art);
    QFETCH(QString, deposito);
    QFETCH(QString, lote);
    QFETCH(QString, serie);
    QFETCH(QString, posicion);
    QFETCH(QString, unidad);
    QFETCH(double, esperado);
    QFETCH(QString, depositoSale);
    QFETCH(QString, unidadSale);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // What an ignored deposit resolves to in the first case, so it must be stored before the query
    // runs.
    ModGlobal::GrabaDfg(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    // Series flag first, lot flag second: L and LS track lots, SS tracks series, NN has neither
    // set. NADA gets no master row.
    QVERIFY(articulo(s, "L", "UN", 0, 1) && articulo(s, "LS", "UN", 0, 1) && articulo(s, "SS", "UN", 1, 0)
        && articulo(s, "NN", "UN"));
    QVERIFY(mueve(s, { "L", "1", "UN", 10, "UN", 10, "L1" }));
    QVERIFY(mueve(s, { "L", "1", "UN", 5, "UN", 5, "L2", QVariant(), "P1" }));
    QVERIFY(mueve(s, { "L", "1", "UN", -2, "UN", -2, "L2", QVariant(), "P1" }));
    QVERIFY(mueve(s, { "L", "2", "UN", 4, "UN", 4, "L1" }));
    QVERIFY(mueve(s, { "L", "1", "CAJA", 1, "UN", 12 })); // in another unit: counted in UN too
    QVERIFY(mueve(s, { "L", "1", "UN", 5, "UN", 5, "L9", "S1" })); // a series on a lot-only article
    // LS expects 6 and not 7, as the row with a series is dropped; SS drops the 7 that carry a
    // lot. NN keeps both its rows, 9, and NADA just the 2 with neither lot nor series.
    QVERIFY(mueve(s, { "LS", "1", "UN", 6, "UN", 6, "L1" }));
    QVERIFY(mueve(s, { "LS", "1", "UN", 1, "UN", 1, "L1", "S1" }));
    QVERIFY(mueve(s, { "SS", "1", "UN", 1, "UN", 1, QVariant(), "S1" }));
    QVERIFY(mueve(s, { "SS", "1", "UN", 7, "UN", 7, "L1", "S2" }));
    QVERIFY(mueve(s, { "NN", "1", "UN", 4, "UN", 4, "L1" }));
    QVERIFY(mueve(s, { "NN", "1", "UN", 5, "UN", 5, QVariant(), "S1" }));
    QVERIFY(mueve(s, { "NADA", "1", "UN", 2, "UN", 2 }));
    QVERIFY(mueve(s, { "NADA", "1", "UN", 3, "UN", 3, "L1" }));
    QString dep = deposito;
    QString ud = unidad;
    QCOMPARE(ObtieneStock(s, art, dep, lote, serie, posicion, ud), esperado);
    QCOMPARE(dep, depositoSale);
    QCOMPARE(ud, unidadSale);
    // True for the single case that asks for L1 in deposit 1. The related queries run on the same
    // movements: blanks around the lot are ignored, and an empty lot selects the box movement,
    // counted as 1 and not 12.
    if (art == QLatin1String("L") && lote == QLatin1String("L1")) {
        QCOMPARE(ObtieneStockLOTE(s, art, deposito, QStringLiteral(" L1 ")), 10.0);
        QCOMPARE(ObtieneStockLOTE(s, art, deposito, QString()), 1.0); // kept without lot
        QCOMPARE(ObtieneStockLOTE(s, art, QStringLiteral("3"), QStringLiteral("L1")), 0.0);
        // The starting values differ from the expected ones, so both results must really be
        // written, equiv too when its unit is empty.
        double base = 0, equiv = -1;
        ObtieneStockxEquiv(s, deposito, art, QStringLiteral("UN"), QString(), base, equiv);
        QCOMPARE(base, 30.0);
        QCOMPARE(equiv, 0.0);
    }
}

// A grid line's bundles, cubic metres and kilograms: a copy of the
// equivalent quantity in the configured unit, else the quantity converted;
// column 94 "-1" keeps the bundles.
void tst_ConsultasStock::completaEquivalentes()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(fixtureUnidades(s));
    // The 4 CAJA of a line times 0.5 give the 2 expected in column 63.
    QVERIFY(equivalencia(s, "CJ", "CAJA", "PQ", 0.5));
    ModGlobal::UnidadMedidaBL = QStringLiteral("PQ");
    ModGlobal::UnidadMedidaKG = QStringLiteral("KG");
    ModGlobal::UnidadMedidaM3 = QString(); // missing: converted towards nothing
    comprobantes::ModeloGrilla g;
    g.setRows(3);
    g.setCols(97);
    // Column 7 is the quantity and 5 its unit; 9 and 10 hold an equivalent unit and its quantity.
    // The results go to 63 for bundles, 64 for kilograms and 62 for cubic metres.
    const auto linea = [&](int f, const char *ud9, const char *cant10, const char *c94) {
        g.setTextMatrix(f, 0, QStringLiteral("CJ"));
        // The trailing blank must not keep the CAJA equivalence from being found.
        g.setTextMatrix(f, 5, QStringLiteral("CAJA "));
        g.setTextMatrix(f, 7, QStringLiteral("4"));
        g.setTextMatrix(f, 9, QLatin1String(ud9));
        g.setTextMatrix(f, 10, QLatin1String(cant10));
        g.setTextMatrix(f, 63, QStringLiteral("viejo"));
        g.setTextMatrix(f, 94, QLatin1String(c94));
    };
    // "kg" matches the configured KG in spite of its case, so column 10 is copied even though it
    // is empty.
    linea(1, "kg", "", "0");
    linea(2, "", "", "-1");
    // The call takes no line argument; it works on the grid's current row.
    g.Row = 1;
    CompletaCantidadesEquivalentes(s, g);
    QCOMPARE(g.TextMatrix(1, 63), QStringLiteral("2"));
    QCOMPARE(g.TextMatrix(1, 64), QString()); // the kilogram unit's own quantity, empty
    QCOMPARE(g.TextMatrix(1, 62), QStringLiteral("0"));
    // Here column 9 is empty, so it does not match KG, and with no row joining CAJA and KG the
    // conversion gives 0.
    g.Row = 2;
    CompletaCantidadesEquivalentes(s, g);
    QCOMPARE(g.TextMatrix(2, 63), QStringLiteral("viejo"));
    QCOMPARE(g.TextMatrix(2, 64), QStringLiteral("0"));
    QCOMPARE(g.TextMatrix(2, 62), QString()); // both units empty: a copy of column 10
}

QTEST_MAIN(tst_ConsultasStock)
#include "tst_consultasstock.moc"
