/*
 * Checks the numbering and lot rules of stock vouchers, the bill of materials lookup and two text
 * helpers. The database tests run once per engine that the fixtures list: each row builds its own
 * test database, reaches it through the shared connection of ModGlobal, inserts the rows it needs
 * and compares what the stock functions return. Rows for stock and lots go in through movimiento,
 * and item lists are compared as short strings made by lista. The text helpers are tested without
 * a database.
 */
#include "vouchers/numbering/NumerosStock.h"

#include "platform/core/ClsUtilidades.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "vouchers/numbering/FixtureNumeracion.h"
#include "vouchers/numbering/Numeracion.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::stock;
using db::ClsBaseDatos;

Q_DECLARE_METATYPE(QList<tarvisol::stock::ItemStock>)

namespace {

// A stock row of an article, deposit and lot.
bool movimiento(ClsBaseDatos &s, const QString &articulo, const QString &deposito,
    const QVariant &lote, double cantidad)
{
    // Article and deposit are padded to their stored widths, but the lot is bound exactly as
    // given, so the caller decides whether it is right-aligned, plain text or null.
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, "
                                     "IDDEPOSITO, NROLOTE, CANTIDAD) VALUES ('AJP', '000100000001X', "
                                     "?, ?, ?, ?)"),
        { ClsUtilidades::FormatoCodigo(articulo, 25), ClsUtilidades::FormatoCodigo(deposito, 4),
            lote, cantidad });
}

QString lista(const QList<ItemStock> &items)
{
    // An item without a lot has an empty code and comes out as ":3"; an empty list gives "". Whole
    // quantities print without decimals, so 4.0 reads "4".
    QStringList r;
    for (const ItemStock &i : items)
        r << QStringLiteral("%1:%2").arg(i.Codigo.trimmed()).arg(i.Cantidad);
    return r.join(QLatin1Char(' '));
}

} // namespace

class tst_NumerosStock : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each data row, not just each test, so no row inherits
    // process state from the one before.
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void numero_data();
    void numero();
    // The shared data function has to supply the "motor" column, which the test fetches by that
    // name.
    void loteAutomatico_data() { prueba::motores_data(); }
    void loteAutomatico();
    void lotes_data();
    void lotes();
    void insumos_data() { prueba::motores_data(); }
    void insumos();
    void textos();
};

void tst_NumerosStock::numero_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QStringList>("usados"); // supplies vouchers already in V_MV_STOCK
    // The number the book hands out next: with 5 and nothing used, the voucher gets 5, not 6.
    QTest::addColumn<int>("ultimoLibro");
    QTest::addColumn<QString>("esperado"); // "" refused
    // An identity is four digits of branch, eight of number and a letter. In the second row 5 is
    // taken, so the largest number of branch 0001 and letter X counts: 41 + 1 = 42, while 77
    // (branch 0002) and 90 (letter A) are ignored. In the last row 99999999 + 1 would need nine
    // digits.
    for (const QString &m : prueba::motores()) {
        // Returns a pointer because a plain auto return type would drop the reference and try to
        // copy the QTestData, which cannot be copied.
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("libre: el del libro") << m << QStringList { "000100000009X" } << 5 << "000100000005X";
        *fila("usado: el mayor de la sucursal y letra más uno")
            << m << QStringList { "000100000005X", "000100000041X", "000200000077X", "000100000090A" }
            << 5 << "000100000042X";
        *fila("usado y único") << m << QStringList { "000100000005X" } << 5 << "000100000006X";
        *fila("sin números de ocho cifras")
            << m << QStringList { "000100000005X", "000199999999X" } << 5 << "";
    }
}

// A supplies voucher's number comes from its book and skips the identities
// already used by stock rows; past eight digits it is refused.
void tst_NumerosStock::numero()
{
    QFETCH(QString, motor);
    QFETCH(QStringList, usados);
    QFETCH(int, ultimoLibro);
    QFETCH(QString, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Locals are destroyed in reverse order, so this guard goes before the database b, and a
    // transaction declared further down goes before both. Keep the declarations in this order.
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::Libro pe;
    pe.codigo = QStringLiteral("PE");
    pe.sistema = QStringLiteral("STOCK");
    pe.ultimo = ultimoLibro;
    QVERIFY(prueba::InsertaLibro(s, pe));
    for (const QString &u : usados)
        QVERIFY(prueba::InsertaComprobante(s, "V_MV_STOCK", QStringLiteral("PE"), u));

    // Must run before the transaction below is opened. The book already exists here, so a missing
    // book cannot be what makes the call fail.
    QVERIFY(!AsignarNumeroComprobante(s, QStringLiteral("PE"), QStringLiteral("0001"),
        QStringLiteral("X")).ok); // outside a transaction
    numeracion::TransaccionNumeracion t(s);
    QVERIFY(t.Abierta());
    const NumeroStock n = AsignarNumeroComprobante(
        s, QStringLiteral("PE"), QStringLiteral("0001"), QStringLiteral("X"));
    QCOMPARE(n.ok, !esperado.isEmpty());
    if (n.ok)
        QCOMPARE(n.IdComprobante(), esperado);
    else
        QVERIFY(!n.mensaje.isEmpty());
}

// The automatic lot is one above the largest lot stored right-aligned; text
// lots take no part.
void tst_NumerosStock::loteAutomatico()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QCOMPARE(ObtieneLoteAutomatico(s), QStringLiteral("1"));
    // Compared as unpadded text "9" would beat "12" and give 10; the expected 13 shows that the
    // lots are ranked by value.
    QVERIFY(movimiento(s, "A", "1", ClsUtilidades::FormatoCodigo(QStringLiteral("12"), 25), 1));
    QVERIFY(movimiento(s, "A", "1", ClsUtilidades::FormatoCodigo(QStringLiteral("9"), 25), 1));
    QVERIFY(movimiento(s, "A", "1", QStringLiteral("ABC"), 1));
    QVERIFY(movimiento(s, "A", "1", QStringLiteral("ZZ99"), 1));
    QCOMPARE(ObtieneLoteAutomatico(s), QStringLiteral("13"));
    numeracion::TransaccionNumeracion t(s);
    // The same answer as before: asking for a lot does not use it up, only storing a row with it
    // does.
    QCOMPARE(ObtieneLoteAutomatico(s), QStringLiteral("13")); // under its lock
}

void tst_NumerosStock::lotes_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("deposito");
    QTest::addColumn<double>("pedido");
    QTest::addColumn<bool>("tiene");
    QTest::addColumn<QString>("esperado");
    // Deposit 1 holds 4 each of A, B and C. Asking for 10 takes 4 + 4 + 2; asking for 15 uses up
    // all 12 and leaves 3 in an entry without a lot. "ELDELGRID" yields no entries at all, even
    // for a positive quantity.
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)));
        };
        *fila("el primero alcanza") << m << "1" << 3.0 << true << "A:3";
        *fila("el último en parte") << m << "1" << 10.0 << true << "A:4 B:4 C:2";
        *fila("justo dos lotes: ninguno en cero") << m << "1" << 8.0 << true << "A:4 B:4";
        *fila("no alcanzan: el resto sin lote") << m << "1" << 15.0 << true << "A:4 B:4 C:4 :3";
        *fila("otro depósito sin lotes") << m << "2" << 5.0 << false << ":5";
        *fila("lo que vuelve, al primer lote con stock") << m << "1" << -2.0 << true << "A:-2";
        *fila("lo que vuelve sin lotes: sin lote") << m << "2" << -2.0 << false << ":-2";
        *fila("depósito de la grilla") << m << "ELDELGRID" << 5.0 << false << "";
    }
}

// The lots that cover an outgoing quantity, in lot order, without lots of
// other deposits, lots without stock or entries of quantity 0; a quantity
// that comes back goes to the first lot with stock.
void tst_NumerosStock::lotes()
{
    QFETCH(QString, motor);
    QFETCH(QString, deposito);
    QFETCH(double, pedido);
    QFETCH(bool, tiene);
    QFETCH(QString, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Inserted out of order so that the sorting by lot shows. B's two rows net to 4, and D nets to
    // 0.
    QVERIFY(movimiento(s, "7", "1", QStringLiteral("C"), 4));
    QVERIFY(movimiento(s, "7", "1", QStringLiteral("A"), 4));
    QVERIFY(movimiento(s, "7", "1", QStringLiteral("B"), 6));
    QVERIFY(movimiento(s, "7", "1", QStringLiteral("B"), -2));
    QVERIFY(movimiento(s, "7", "1", QStringLiteral("D"), 0));
    // If these 50 counted as a lot, the request for 15 would be covered in full.
    QVERIFY(movimiento(s, "7", "1", QVariant(), 50)); // no lot
    QVERIFY(movimiento(s, "7", "3", QStringLiteral("E"), 9));
    QVERIFY(movimiento(s, "8", "1", QStringLiteral("F"), 9));
    const LotesArticulo r = ArticuloTieneLotes(s, QStringLiteral("7"), deposito, pedido);
    // Running short, or having no lots, is still a success; the uncovered part shows up only in
    // the list.
    QVERIFY(r.ok);
    QCOMPARE(r.tiene, tiene);
    QCOMPARE(lista(r.Lotes), esperado);
}

// The bill of materials of an article, in its order; "only check" says
// whether there is one.
void tst_NumerosStock::insumos()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Only the first element spells out the tuple type; the braced ones after it are converted to
    // it. "*Pintura" sits in the middle because sorting by character code would move it to the
    // front.
    for (const auto &[insumo, unidad, cantidad] : { std::tuple<const char *, const char *, double> {
             "C1", "KG", 2 }, { "*Pintura", "", 0.5 }, { "C3", "1", 3 } }) {
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, "
                                          "IDUNIDADINSUMO, CANTIDAD) VALUES (?, ?, ?, ?)"),
            { ClsUtilidades::FormatoCodigo(QStringLiteral("10"), 25), QLatin1String(insumo),
                QLatin1String(unidad), cantidad }));
    }
    // The rows hold the padded code, yet the article is found with stray blanks around it.
    const InsumosArticulo r = IdArticuloTieneInsumos(s, QStringLiteral(" 10 "), false);
    QVERIFY(r.tiene);
    QCOMPARE(lista(r.Insumos), QStringLiteral("C1:2 *Pintura:0.5 C3:3"));
    QCOMPARE(r.Insumos.at(0).Unidad, QStringLiteral("KG"));
    const InsumosArticulo verifica = IdArticuloTieneInsumos(s, QStringLiteral("10"), true);
    QVERIFY(verifica.tiene);
    QVERIFY(verifica.Insumos.isEmpty());
    QVERIFY(!IdArticuloTieneInsumos(s, QStringLiteral("11"), false).tiene);
}

void tst_NumerosStock::textos()
{
    // Leading blanks, the run of null characters and the closing 0xFF must all go.
    const QString relleno = QStringLiteral("  A12") + QString(20, QChar(0)) + QChar(0xFF);
    QCOMPARE(ObtieneTextoEmpaquetado(relleno), QStringLiteral("A12"));
    const QStringList arreglo { "x", "ABC", "abc" };
    // The search ignores case, so "ABC" matches first. The start index is included in the search,
    // a start past the end gives -1, and a trailing blank prevents a match.
    QCOMPARE(BuscaEnArreglo(arreglo, QStringLiteral("abc"), 0), 1);
    QCOMPARE(BuscaEnArreglo(arreglo, QStringLiteral("abc"), 2), 2);
    QCOMPARE(BuscaEnArreglo(arreglo, QStringLiteral("abc"), 3), -1);
    QCOMPARE(BuscaEnArreglo(arreglo, QStringLiteral("abc "), 0), -1);
}

QTEST_MAIN(tst_NumerosStock)
#include "tst_numerosstock.moc"
