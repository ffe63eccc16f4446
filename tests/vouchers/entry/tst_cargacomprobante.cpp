/*
 * Stores vouchers in a seeded test database and checks what ClsCmnCptes::AsignarDatosComprobante
 * brings from them into three grids: tasks, article lines and other concepts. The cases are data
 * rows repeated for each database engine. A case opens the base with abre(), sets its
 * configuration keys, writes a voucher with guarda(), loads it through carga() and compares cells,
 * result state and messages. The settings in ModGlobal and the base itself are shared by all
 * cases, so init() and abre() put them back to a known start. Some cases also rename a table to
 * make a statement fail, and must rename it back before the next case runs.
 */
#include "vouchers/entry/ClsCmnCptes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "vouchers/entry/FixtureMotor.h"

#include <QtTest>

using namespace tarvisol;
using comprobantes::ModeloGrilla;
using comprobantes::ResultadoCarga;

namespace {

// A table put aside for a moment (and back), to make one statement that
// reads it fail.
QString aparta(const char *tabla)
{
    // A table name cannot be a bound value, so it goes into the text; a single arg() fills both
    // places of %1. The renamed table keeps its rows, so nothing has to be stored again
    // afterwards.
    return QStringLiteral("ALTER TABLE %1 RENAME TO %1_APARTE").arg(QLatin1String(tabla));
}
QString devuelve(const char *tabla)
{
    // Undoes aparta() and must get the same table name. While the table is away, other statements
    // that name it fail too, so the pair has to stay close together.
    return QStringLiteral("ALTER TABLE %1_APARTE RENAME TO %1").arg(QLatin1String(tabla));
}

// Voucher types, and the printed lines per sheet of invoices "A" (10) and
// of "FP" "B" (none).
bool siembra(db::ClsBaseDatos &s)
{
    // The row for "A" says 10 lines per sheet and the one for "FP" "B" says 0, which the load
    // takes as no limit. A letter without a row here, such as "Z" or an empty one, has no limit
    // either.
    const QString hoja
        = QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CantLineas) VALUES (?, ?, ?)");
    // The chain stops at the first insert that fails and returns false. "RC" is the one type
    // entered under COMPRAS, and the cases with compras set use it. "FP" has a sheet row but is
    // not entered as a type here, because it serves just as a destination.
    return prueba::InsertaTipo(s, QStringLiteral("NP"), QStringLiteral("VENTAS"))
        && prueba::InsertaTipo(s, QStringLiteral("RM"), QStringLiteral("VENTAS"))
        && prueba::InsertaTipo(s, QStringLiteral("PR"), QStringLiteral("VENTAS"))
        && prueba::InsertaTipo(s, QStringLiteral("FC"), QStringLiteral("VENTAS"))
        && prueba::InsertaTipo(s, QStringLiteral("OT"), QStringLiteral("VENTAS"))
        && prueba::InsertaTipo(s, QStringLiteral("RC"), QStringLiteral("COMPRAS"))
        && s.Ejecutar(hoja, { "FC", "A", 10 }) && s.Ejecutar(hoja, { "FP", "B", 0 });
}

// A new voucher number for each stored voucher of the run.
QString nuevoNumero()
{
    // The counter lives as long as the test program, so numbers do not repeat between cases or
    // engines. Several statements below find a voucher by IDCOMPROBANTE alone and depend on that.
    static int n = 0;
    // The counter is padded to eight digits: the first call gives "000900000001X". The closing
    // letter makes the number a text that cannot be read as a plain number.
    return QStringLiteral("0009%1X").arg(++n, 8, 10, QLatin1Char('0'));
}

// The cases fill this with brace lists by position, for example { "Z1", 10, 10, 5, 0, 3 }, so the
// order of the fields is part of its use. A new field belongs at the end, or the existing lists
// would put their values in the wrong columns.
struct LineaGuardada
{
    QString articulo;
    // A QVariant and not a double, so that a case can store a null quantity; the same goes for
    // preparada, where null and 0 lead to different results.
    QVariant cantidad = 1;
    QVariant preparada = 0;
    double facturar = 0;
    // Stays 0 for an ordinary line. The sheet cases store -999 here to mark a line as received.
    int recepcion = 0;
    double pallets = 0;
};

// The defaults describe a sales voucher "RM" with exchange rate 1 and no lines, so a case states
// just what it changes.
struct Guardado
{
    QString tc = QStringLiteral("RM");
    // Runs for each Guardado that is built, so two of them in one case, such as a voucher and the
    // invoice made from it, get different numbers without further care.
    QString numero = nuevoNumero();
    bool compras = false;
    QString cuenta = QStringLiteral("C1");
    // Null, 0, -1 and other values each choose another rule for the quantity brought, which is why
    // the type allows null.
    QVariant reparto = 0;
    QVariant cotizacion = 1; // null: a header without its exchange rate
    QList<LineaGuardada> lineas;
};

// A stored voucher with its article lines, complement 0 (or, for a
// purchase one, the supplier's account).
bool guarda(db::ClsBaseDatos &s, const Guardado &g)
{
    // Sales and purchase vouchers live in tables with the same names but for this prefix, so one
    // routine writes both.
    const QString p = g.compras ? QStringLiteral("C_") : QStringLiteral("V_");
    // The header goes in before its lines, and a failure here returns before any line is stored.
    // The origin columns are not written; cases that need a voucher made from another one set them
    // with an UPDATE afterwards.
    if (!s.Ejecutar(QStringLiteral("INSERT INTO ") + p
                + QStringLiteral("MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IDREPARTO, "
                                 "COTIZACION) VALUES (?, ?, 0, ?, ?, ?)"),
            { g.tc, g.numero, g.cuenta, g.reparto, g.cotizacion }))
        return false;
    // The lines are inserted in the order of the list. The cases that expect lines "in their
    // stored order" rely on this.
    for (const LineaGuardada &l : g.lineas) {
        // The purchase lines table also holds the supplier's account. The column goes third in the
        // statement, so the value must go third in the list too, which is why it is appended
        // before the article.
        const QString cuenta = g.compras ? QStringLiteral("CUENTA, ") : QString();
        QVariantList v = { g.tc, g.numero };
        if (g.compras)
            v << g.cuenta;
        // The code is stored in the form FormatoCodigo gives for a width of 25, while the grids
        // are expected to show the plain code. The description is built from the code, so a test
        // can tell the line's own text from the article's.
        v << ClsUtilidades::FormatoCodigo(l.articulo, 25)
          << (QStringLiteral("Artículo ") + l.articulo) << l.cantidad << l.preparada << l.facturar
          << l.recepcion << l.pallets;
        // The number of placeholders follows the number of values. A sales line has 9 values, so
        // "?, " is repeated 8 times and closed with "?)"; a purchase line has 10 because of the
        // account. A column added to the text needs its value in v, or the counts no longer match.
        if (!s.Ejecutar(QStringLiteral("INSERT INTO ") + p
                    + QStringLiteral("MV_CPTEINSUMOS (TC, IDCOMPROBANTE, ") + cuenta
                    + QStringLiteral("IDARTICULO, DESCRIPCION, CANTIDAD, Cantidadpreparada, "
                                     "CANTIDADAFACTURAR, RECEPCION, PALLETS) VALUES (")
                    + QStringLiteral("?, ").repeated(v.size() - 1) + QStringLiteral("?)"),
                v))
            return false;
    }
    return true;
}

// Configuration keys: "KEY=value" sets the key, a bare "KEY" takes it away.
void claves(db::ClsBaseDatos &s, const QStringList &lista)
{
    // Entries are applied in order, so a later one for the same key wins over an earlier one.
    // Taking a key away is not the same as setting it to NO: the cases use it to see what the load
    // does when the key has no row.
    for (const QString &c : lista) {
        if (c.contains(QLatin1Char('=')))
            prueba::PoneClaves({ c });
        else
            s.Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = ?"), { c });
    }
}

// The keys every case starts from; a case changes some of them.
const QStringList ClavesBase
    = { QStringLiteral("EntregaParcialRemito=SI"), QStringLiteral("DescargaStockRemitos=NO"),
          QStringLiteral("FacturaNPPreparadas=NO"), QStringLiteral("OrdenaPorCodigo=NO"),
          QStringLiteral("PideDepositoEnCptes=NO"), QStringLiteral("SeparadorHora=:") };

using Grillas = prueba::GrillasDeCarga;

// Every cell of a grid, to tell whether a load touched it.
QVector<QStringList> celdas(const ModeloGrilla &g)
{
    // Row 0, the heading, is included, and the shape is kept as a list of rows. Two results are
    // therefore equal when the number of rows and columns and all the texts agree, so an added
    // empty row shows up as a difference.
    QVector<QStringList> r;
    for (int f = 0; f < g.Rows(); ++f) {
        QStringList fila;
        for (int c = 0; c < g.Cols(); ++c)
            fila << g.TextMatrix(f, c);
        r << fila;
    }
    return r;
}

// Column 0 of the data rows, "" for an empty row.
QStringList codigos(const ModeloGrilla &g)
{
    QStringList r;
    // Starts at 1 to pass over the heading. A load leaves an empty row at the end of the grid, so
    // the expected lists close with an empty string: one line "A1" gives { "A1", "" }.
    for (int f = 1; f < g.Rows(); ++f)
        r << g.TextMatrix(f, 0);
    return r;
}

// The arguments of one load, with defaults for a plain sales voucher. It is handed over by
// reference because the load writes into it: reparto takes the header's value and letra may be
// filled in, and the cases read both back afterwards.
struct Llamada
{
    QString tc = QStringLiteral("RM");
    QString numero;
    QString complemento = QStringLiteral("0");
    bool compras = false;
    QString proveedor;
    qint16 reparto = 0;
    bool convertir = false;
    comprobantes::FiltroTareas filtro;
    QString destino;
    QString letra;
    // Null when the case does not want the header. Otherwise it points to a Recordset owned by the
    // case, which has to outlive the call.
    db::Recordset *cabecera = nullptr;
};

ResultadoCarga carga(ClsCmnCptes &c, Grillas &g, Llamada &l)
{
    // The three grids are handed over in the order tasks, articles, other concepts. They come from
    // the caller and keep what they hold, so a case can fill rows beforehand and see how the load
    // adds to them.
    return c.AsignarDatosComprobante(l.tc, l.numero, l.complemento, &g.tareas, &g.articulos,
        &g.otros, false, l.cabecera, l.compras, l.proveedor, l.reparto, l.convertir, l.filtro,
        l.destino, l.letra);
}

QString decimales(const char *entero)
{
    // Builds the text of a whole amount as the grids show it, with the decimal symbol of the
    // regional settings: "100" becomes "100,00" or "100.00". The two zeros match the
    // CantidadDecimales of "2" that init() sets and have to change along with it.
    return QLatin1String(entero) + ModGlobal::Regional().SimboloDecimal + QStringLiteral("00");
}

} // namespace

// QtTest runs each private slot as a test and calls the slot of the same name ending in _data
// first, once, to build its rows. init() then runs again before each row, so a value set by one
// row does not reach the next.
class tst_CargaComprobante : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // These three settings belong to the whole program, and cases change the role and the
        // short date format. Without the reset, a row run in the voucher-entry role would change
        // the quantities and the repeated lines of the rows after it.
        ModGlobal::CantidadDecimales = QStringLiteral("2");
        ModGlobal::Rol = ModGlobal::RolPrograma::Otro;
        ModGlobal::FormatoFechaSistema.clear();
    }
    // Runs once after the last test; until then the cases share the one base.
    void cleanupTestCase() { m_base.cierra(); }
    void cantidades_data();
    void cantidades();
    void hojas_data();
    void hojas();
    void eleccionDeLineas_data();
    void eleccionDeLineas();
    void enElProgramaDeComprobantes_data();
    void enElProgramaDeComprobantes();
    void otrosConceptos_data();
    void otrosConceptos();
    void tareas_data();
    void tareas();
    void tareaFallida_data();
    void tareaFallida();
    void filtroDeTareas_data() { prueba::motores_data(); }
    void filtroDeTareas();
    void detenida_data();
    void detenida();
    void lineaFallida_data();
    void lineaFallida();
    void lineaFallidaAMitad_data();
    void lineaFallidaAMitad();
    void apostrofes_data() { prueba::motores_data(); }
    void apostrofes();
    void porConjuntos_data() { prueba::motores_data(); }
    void porConjuntos();

private:
    bool abre(const QString &motor)
    {
        // When the engine cannot be opened, the keys are left alone and the false goes to
        // REQUIERE_SEMBRADA in the calling test.
        if (!m_base.abre(motor))
            return false;
        // Written again at each opening because cases overwrite or delete these keys. A case must
        // therefore set its own keys after abre(), or they would be replaced by these.
        claves(ModGlobal::BaseDatos(), ClavesBase);
        return true;
    }
    // Holds siembra as the routine that fills a base, so the voucher types and sheet rows are
    // there before any case stores a voucher.
    prueba::BaseSembrada m_base { siembra };
};

// What of each stored line is brought: column 7 is the stored quantity less
// what later vouchers or deliveries already took of it.
void tst_CargaComprobante::cantidades_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    // With -1 the load brings what is still pending of the article. With 0 it looks at the
    // prepared and to-invoice quantities. With 5 or null, on an "RM", it brings the line less what
    // later vouchers applied. On "OT" with 3 or "FC" with 5 the whole line comes.
    QTest::addColumn<QVariant>("reparto");
    QTest::addColumn<double>("cantidad");
    // Null means nothing was recorded as prepared, and the whole line comes. With
    // DescargaStockRemitos=SI, a "PR" line of 10 with 4 prepared brings 10 - 4 = 6, while the same
    // line with null brings 10.
    QTest::addColumn<QVariant>("preparada");
    // Counts when reparto is 0 and something is recorded as prepared. A line of 10 with 8 prepared
    // and 5 to invoice brings 5; with 0 to invoice it brings 10 - 8 = 2. If the prepared quantity
    // is null, the 5 is passed over and all 10 come.
    QTest::addColumn<double>("facturar");
    // Entries in the form the claves() function takes. Removing EntregaParcialRemito gives the
    // same 3 as SI, and NO brings the full 5; yet with reparto -1 the pending quantity is brought
    // even under NO.
    QTest::addColumn<QStringList>("claves");
    // The purchase row carries reparto -1, 4 prepared and 6 delivered, each of which would lower a
    // sales line, and still expects the full 10.
    QTest::addColumn<bool>("compras");
    // An order line of 10 with 6 delivered leaves 10 - 6 = 4.
    QTest::addColumn<double>("movida"); // delivered from it (stock moves)
    // Raises what is pending for the article above the line itself: with 10 in the line and 2 more
    // in complement 1, the load still brings 10, because a line never brings more than it holds.
    QTest::addColumn<double>("otroComplemento"); // ordered in complement 1
    // A line of 5 from which a later invoice took 2 brings 5 - 2 = 3, unless EntregaParcialRemito
    // is NO.
    QTest::addColumn<double>("posterior"); // brought by a voucher made from it
    QTest::addColumn<double>("traida");
    const QVariant nulo;
    const QStringList ninguna;
    for (const QString &m : prueba::motores()) {
        // Returns a pointer because QTestData cannot be copied, and a lambda with a deduced return
        // type would turn the reference from newRow into a copy. Hence the star before each
        // fila(). newRow keeps its own copy of the name, so the temporary text may go. The values
        // after it must follow the order and the exact types of the columns, which is why
        // quantities are written 10.0 and not 10.
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("pedido entregado en parte: lo pendiente")
            << m << "NP" << QVariant(-1) << 10.0 << QVariant(0) << 0.0 << ninguna << false << 6.0
            << 0.0 << 0.0 << 4.0;
        *fila("pendiente mayor que la línea: la línea")
            << m << "NP" << QVariant(-1) << 10.0 << QVariant(0) << 0.0 << ninguna << false << 0.0
            << 2.0 << 0.0 << 10.0;
        *fila("remito negativo sin pendiente")
            << m << "RM" << QVariant(-1) << -3.0 << QVariant(0) << 0.0 << ninguna << false << 0.0
            << 0.0 << 0.0 << -3.0;
        *fila("remito con reparto: menos lo aplicado")
            << m << "RM" << QVariant(5) << 5.0 << QVariant(0) << 0.0 << ninguna << false << 0.0
            << 0.0 << 2.0 << 3.0;
        *fila("reparto vacío: menos lo aplicado") << m << "RM" << nulo << 5.0 << QVariant(0) << 0.0
                                                  << ninguna << false << 0.0 << 0.0 << 2.0 << 3.0;
        *fila("sin clave de entrega parcial: como si estuviera")
            << m << "RM" << QVariant(5) << 5.0 << QVariant(0) << 0.0
            << QStringList { "EntregaParcialRemito" } << false << 0.0 << 0.0 << 2.0 << 3.0;
        *fila("entrega parcial NO: todo")
            << m << "RM" << QVariant(5) << 5.0 << QVariant(0) << 0.0
            << QStringList { "EntregaParcialRemito=NO" } << false << 0.0 << 0.0 << 2.0 << 5.0;
        *fila("entrega parcial NO, reparto -1: lo pendiente")
            << m << "NP" << QVariant(-1) << 10.0 << QVariant(0) << 0.0
            << QStringList { "EntregaParcialRemito=NO" } << false << 6.0 << 0.0 << 0.0 << 4.0;
        *fila("PR sin stock por remitos: lo pendiente")
            << m << "PR" << QVariant(-1) << 10.0 << QVariant(4) << 0.0 << ninguna << false << 3.0
            << 0.0 << 0.0 << 7.0;
        *fila("PR con stock por remitos: lo no preparado")
            << m << "PR" << QVariant(-1) << 10.0 << QVariant(4) << 0.0
            << QStringList { "DescargaStockRemitos=SI" } << false << 3.0 << 0.0 << 0.0 << 6.0;
        *fila("PR con stock por remitos, sin preparar: todo")
            << m << "PR" << QVariant(-1) << 10.0 << nulo << 0.0
            << QStringList { "DescargaStockRemitos=SI" } << false << 3.0 << 0.0 << 0.0 << 10.0;
        *fila("reparto 0 con cantidad a facturar")
            << m << "PR" << QVariant(0) << 10.0 << QVariant(8) << 5.0 << ninguna << false << 0.0
            << 0.0 << 0.0 << 5.0;
        *fila("reparto 0 sin cantidad a facturar: lo no preparado")
            << m << "PR" << QVariant(0) << 10.0 << QVariant(8) << 0.0 << ninguna << false << 0.0
            << 0.0 << 0.0 << 2.0;
        *fila("reparto 0 sin preparar: todo") << m << "OT" << QVariant(0) << 10.0 << nulo << 5.0
                                              << ninguna << false << 0.0 << 0.0 << 0.0 << 10.0;
        *fila("otro reparto: todo") << m << "OT" << QVariant(3) << 10.0 << QVariant(8) << 5.0
                                    << ninguna << false << 0.0 << 0.0 << 0.0 << 10.0;
        *fila("factura con reparto -1: lo pendiente")
            << m << "FC" << QVariant(-1) << 10.0 << QVariant(0) << 0.0 << ninguna << false << 4.0
            << 0.0 << 0.0 << 6.0;
        *fila("factura con otro reparto: todo")
            << m << "FC" << QVariant(5) << 10.0 << QVariant(0) << 0.0 << ninguna << false << 4.0
            << 0.0 << 0.0 << 10.0;
        *fila("compras: todo") << m << "RC" << QVariant(-1) << 10.0 << QVariant(4) << 0.0 << ninguna
                               << true << 6.0 << 0.0 << 0.0 << 10.0;
    }
}

// Stores one voucher with the single line A1, adds whatever the row says was taken from it, and
// reads the result from column 7. Steps with a zero quantity are left out, so most rows have no
// other voucher or stock move in play.
void tst_CargaComprobante::cantidades()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QVariant, reparto);
    QFETCH(double, cantidad);
    QFETCH(QVariant, preparada);
    QFETCH(double, facturar);
    // The local variable that QFETCH declares hides the function of the same name, so the call
    // below needs the leading colons.
    QFETCH(QStringList, claves);
    QFETCH(bool, compras);
    QFETCH(double, movida);
    QFETCH(double, otroComplemento);
    QFETCH(double, posterior);
    QFETCH(double, traida);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    ::claves(s, claves);
    Guardado g;
    g.tc = tc;
    g.compras = compras;
    g.cuenta = QStringLiteral("P1");
    g.reparto = reparto;
    g.lineas = { { QStringLiteral("A1"), cantidad, preparada, facturar } };
    QVERIFY(guarda(s, g));
    const QString art = QStringLiteral("A1");
    // A delivery is a stock move with a negative quantity, hence -movida. The move has its own
    // number and points back to the stored voucher through its two origin columns, which is how it
    // is counted against the line.
    if (movida != 0)
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, "
                                          "CANTIDAD, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) "
                                          "VALUES ('RM', ?, ?, ?, ?, ?)"),
            { nuevoNumero(), art, -movida, tc, g.numero }));
    // Written as a line alone, under the same type and number but with complement 1. The load asks
    // for complement 0 and must bring one row, so this line may affect the pending quantity but
    // not appear in the grid.
    if (otroComplemento != 0)
        QVERIFY(s.Ejecutar(
            QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, "
                           "IDCOMPLEMENTO, IDARTICULO, CANTIDAD) VALUES (?, ?, 1, ?, ?)"),
            { tc, g.numero, art, otroComplemento }));
    // guarda() does not write the origin columns, so the later invoice is stored first and then
    // tied to the voucher. Without the UPDATE it would be an unrelated invoice, and the full
    // quantity would be brought.
    if (posterior != 0) {
        Guardado hecho;
        hecho.tc = QStringLiteral("FC");
        hecho.lineas = { { art, posterior } };
        QVERIFY(guarda(s, hecho));
        QVERIFY(
            s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET TCORIGEN = ?, COMPROBANTEORIGEN = ? "
                                      "WHERE IDCOMPROBANTE = ?"),
                { tc, g.numero, hecho.numero }));
    }

    Grillas grillas;
    Llamada l;
    l.tc = tc;
    l.numero = g.numero;
    l.compras = compras;
    // A purchase line is stored under the supplier's account, so the load needs the same account
    // to find it.
    l.proveedor = g.cuenta;
    ClsCmnCptes c;
    const ResultadoCarga r = carga(c, grillas, l);
    QCOMPARE(r.estado, ResultadoCarga::Completa);
    // One article row and the empty row after it; a second A1 here would mean that the complement
    // 1 line had been loaded too.
    QCOMPARE(codigos(grillas.articulos), QStringList({ art, QString() }));
    // The cell holds text in the regional format, so it is turned back into a number before it is
    // compared.
    QCOMPARE(ClsUtilidades::ConvierteAMoneda(grillas.articulos.TextMatrix(1, 7)), traida);
}

// An order invoiced on more sheets than one is warned of; the lines beyond
// the sheet are always named.
void tst_CargaComprobante::hojas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("letra");
    QTest::addColumn<int>("lineas");
    QTest::addColumn<int>("recibidas"); // the first lines are marked received
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<int>("cargadas");
    QTest::addColumn<QStringList>("omitidas");
    // Counts the heading and the empty rows. Ten lines that fit give 1 + 10 + 1 = 12; when lines
    // are left out there is one empty row more, so 13.
    QTest::addColumn<int>("filas");
    // An empty letter comes back as "A", although the limit of "A" was not applied to that load:
    // all 12 lines are brought. A letter that was given comes back as it was.
    QTest::addColumn<QString>("letraFinal");
    // The text is compared whole, so the wording and both numbers count: 25 lines at 10 per sheet
    // fill two sheets and part of a third, hence 3.
    const QString tres = QStringLiteral(
        "Recuerde que para facturar este pedido completo necesita 3 Hojas (El sistema tiene "
        "configurado 10 por hoja)");
    const QString dos = QString(tres).replace(QStringLiteral("3 Hojas"), QStringLiteral("2 Hojas"));
    QStringList de11a25;
    // The names the load gives to lines beyond the first sheet, where one arg() fills both places:
    // "Línea 11 (B11)". The number is the position in the stored voucher. The 25-line case uses
    // all 15 names, and the 20-line case the first 10.
    for (int i = 11; i <= 25; ++i)
        de11a25 << QStringLiteral("Línea %1 (B%1)").arg(i);
    const QStringList de11a20 = de11a25.mid(0, 10);
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("25 líneas de pedido a factura: 3 hojas")
            << m << "NP"
            << "FC"
            << "A" << 25 << 0 << tres << 10 << de11a25 << 13 << "A";
        *fila("20 líneas: 2 hojas") << m << "NP"
                                    << "fc"
                                    << "A" << 20 << 0 << dos << 10 << de11a20 << 13 << "A";
        *fila("10 líneas: una hoja, sin aviso")
            << m << "NP"
            << "FC"
            << "A" << 10 << 0 << QString() << 10 << QStringList() << 12 << "A";
        *fila("remito de 12 líneas a factura: sin aviso, 10 líneas")
            << m << "RM"
            << "FC"
            << "A" << 12 << 0 << QString() << 10
            << QStringList { "Línea 11 (B11)", "Línea 12 (B12)" } << 13 << "A";
        *fila("sin líneas por hoja configuradas: todas, y la letra A")
            << m << "NP"
            << "FC"
            << "" << 12 << 0 << QString() << 12 << QStringList() << 14 << "A";
        *fila("0 líneas por hoja: todas, la letra como estaba")
            << m << "RM"
            << "FP"
            << "B" << 12 << 0 << QString() << 12 << QStringList() << 14 << "B";
        *fila("con aviso, las recibidas no se cargan ni cuentan")
            << m << "NP"
            << "FC"
            << "A" << 13 << 2 << dos << 10 << QStringList { "Línea 13 (B13)" } << 13 << "A";
        *fila("sin aviso, las recibidas se cargan")
            << m << "NP"
            << "FC"
            << "A" << 10 << 2 << QString() << 10 << QStringList() << 12 << "A";
    }
}

void tst_CargaComprobante::hojas()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, destino);
    QFETCH(QString, letra);
    QFETCH(int, lineas);
    QFETCH(int, recibidas);
    QFETCH(QString, aviso);
    QFETCH(int, cargadas);
    QFETCH(QStringList, omitidas);
    QFETCH(int, filas);
    QFETCH(QString, letraFinal);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    Guardado g;
    g.tc = tc;
    g.cuenta = QStringLiteral("CLI9");
    // Codes are numbered from B1 in stored order, so the code in a grid row tells which stored
    // line it came from. The marked lines are the first ones, which makes their absence visible in
    // the first row.
    for (int i = 1; i <= lineas; ++i)
        g.lineas << LineaGuardada { QStringLiteral("B%1").arg(i), 1, 0, 0,
            i <= recibidas ? -999 : 0 };
    QVERIFY(guarda(ModGlobal::BaseDatos(), g));

    // Has to exist before the load, so that the warning ends up in mostrados, where the checks
    // below read its text and title.
    prueba::AvisosGuionados avisos;
    ClsCmnCptes c;
    // Values left by an earlier load. A load without a warning has to empty both, and one with a
    // warning has to replace them with this voucher's account and number.
    c.NPP_Cliente = QStringLiteral("de la carga anterior");
    c.NPP_IDCpte = QStringLiteral("de la carga anterior");
    Grillas grillas;
    Llamada l;
    l.tc = tc;
    l.numero = g.numero;
    l.destino = destino;
    l.letra = letra;
    const ResultadoCarga r = carga(c, grillas, l);
    QCOMPARE(r.estado, ResultadoCarga::Completa);
    if (aviso.isEmpty()) {
        QCOMPARE(avisos.mostrados.size(), 0);
        QCOMPARE(c.NPP_Cliente, QString());
        QCOMPARE(c.NPP_IDCpte, QString());
    } else {
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.at(0).texto, aviso);
        QCOMPARE(avisos.mostrados.at(0).titulo, QStringLiteral("Aviso al operador"));
        QCOMPARE(c.NPP_Cliente, QStringLiteral("CLI9"));
        QCOMPARE(c.NPP_IDCpte, g.numero);
    }
    QCOMPARE(r.LineasOmitidas, omitidas);
    QCOMPARE(grillas.articulos.Rows(), filas);
    const QStringList cod = codigos(grillas.articulos);
    // Of the rows below the heading, those not loaded must be empty: 13 - 1 - 10 = 2 when lines
    // were left out, 12 - 1 - 10 = 1 when they all fit.
    QCOMPARE(cod.count(QString()), filas - 1 - cargadas);
    // The lines come in their stored order, the received ones left out when warned.
    const int primera = aviso.isEmpty() ? 1 : recibidas + 1;
    // With a warning and 2 lines received, the first row must hold B3 and the tenth B12 (3 + 10 -
    // 1). Checking both ends together with the count of empty rows shows that no line in between
    // is missing.
    QCOMPARE(cod.first(), QStringLiteral("B%1").arg(primera));
    QCOMPARE(cod.at(cargadas - 1), QStringLiteral("B%1").arg(primera + cargadas - 1));
    QCOMPARE(l.letra, letraFinal);
}

// FacturaNPPreparadas touches orders, and is read without regard to case. For another type it
// still turns off OrdenaPorCodigo: with both keys set, an "RM" keeps its stored order, and it is
// sorted by code when OrdenaPorCodigo stands alone.
void tst_CargaComprobante::eleccionDeLineas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QStringList>("claves");
    QTest::addColumn<QStringList>("traidas");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("en el orden guardado")
            << m << "NP"
            << "FC" << QStringList() << QStringList { "Z1", "Y2", "X3", "W4" };
        *fila("pedido preparado a factura: lo preparado y a facturar, por pallets")
            << m << "NP"
            << "FC" << QStringList { "FacturaNPPreparadas=SI" } << QStringList { "W4", "Z1" };
        *fila("pedido preparado a remito: todo, por pallets")
            << m << "NP"
            << "RM" << QStringList { "FacturaNPPreparadas=si" }
            << QStringList { "W4", "Y2", "X3", "Z1" };
        *fila("otro tipo con pedidos preparados: en el orden guardado")
            << m << "RM"
            << "FC" << QStringList { "FacturaNPPreparadas=SI", "OrdenaPorCodigo=SI" }
            << QStringList { "Z1", "Y2", "X3", "W4" };
        *fila("por código") << m << "RM"
                            << "FC" << QStringList { "OrdenaPorCodigo=SI" }
                            << QStringList { "W4", "X3", "Y2", "Z1" };
    }
}

// Which stored lines come, and in which order: an order invoiced with its
// preparation brings only the lines prepared in full and with a quantity to
// invoice, by pallet.
void tst_CargaComprobante::eleccionDeLineas()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, destino);
    QFETCH(QStringList, claves);
    QFETCH(QStringList, traidas);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    ::claves(ModGlobal::BaseDatos(), claves);
    Guardado g;
    g.tc = tc;
    // The lines tell the rules apart. Z1 (10 of 10 prepared) and W4 (5 of 5) qualify for the
    // invoice. Y2 has 4 of 10 prepared and nothing to invoice. X3 has 12 prepared for a quantity
    // of 10 and 2 to invoice, and is left out too, so the prepared quantity must equal the ordered
    // one. By pallets (0, 1, 2, 3) the order is W4, Y2, X3, Z1, the reverse of the stored one.
    g.lineas
        = { { QStringLiteral("Z1"), 10, 10, 5, 0, 3 }, { QStringLiteral("Y2"), 10, 4, 0, 0, 1 },
              { QStringLiteral("X3"), 10, 12, 2, 0, 2 }, { QStringLiteral("W4"), 5, 5, 5, 0, 0 } };
    QVERIFY(guarda(ModGlobal::BaseDatos(), g));
    Grillas grillas;
    Llamada l;
    l.tc = tc;
    l.numero = g.numero;
    l.destino = destino;
    l.letra = QStringLiteral("Z"); // no printed-lines limit
    ClsCmnCptes c;
    QCOMPARE(carga(c, grillas, l).estado, ResultadoCarga::Completa);
    // The copy lets the closing empty row be added without changing the fetched list.
    QCOMPARE(codigos(grillas.articulos), QStringList(traidas) << QString());
}

void tst_CargaComprobante::enElProgramaDeComprobantes_data()
{
    QTest::addColumn<QString>("motor");
    // The grid's rows before the load. When the last one is empty, the first line loaded goes into
    // it; when it holds " c ", the load has to add a row first.
    QTest::addColumn<QStringList>("enGrilla");
    QTest::addColumn<QStringList>("traidas");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("already in the grid") << m << QStringList { "A", "" }
                                     << QStringList { "A", "A", "B", "C", "" };
        // Codes are compared without blanks and case.
        *fila("in the grid in lower case, with blanks")
            << m << QStringList { "A", " c " } << QStringList { "A", " c ", "A", "B", "" };
    }
}

// In the voucher-entry program an article already in the grid (or brought
// by an earlier line) is not brought twice, except by the first line
// loaded, which is not checked.
void tst_CargaComprobante::enElProgramaDeComprobantes()
{
    QFETCH(QString, motor);
    QFETCH(QStringList, enGrilla);
    QFETCH(QStringList, traidas);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    // Set for this case alone; init() returns the role to Otro before the next row.
    ModGlobal::Rol = ModGlobal::RolPrograma::EntradaComprobantes;
    Guardado g;
    // With A already in the grid, the first A is brought unchecked, B is new, the second A is left
    // out, C is new and the last B is left out as brought by an earlier line: A, A, B, C. With " c
    // " in the grid, C is left out as well.
    g.lineas = { { QStringLiteral("A") }, { QStringLiteral("B") }, { QStringLiteral("A") },
        { QStringLiteral("C") }, { QStringLiteral("B") } };
    QVERIFY(guarda(ModGlobal::BaseDatos(), g));
    Grillas grillas;
    // One row more than the list, for the heading at row 0.
    grillas.articulos.setRows(int(enGrilla.size()) + 1);
    for (int f = 0; f < enGrilla.size(); ++f)
        grillas.articulos.setTextMatrix(f + 1, 0, enGrilla.at(f));
    Llamada l;
    l.numero = g.numero;
    ClsCmnCptes c;
    QCOMPARE(carga(c, grillas, l).estado, ResultadoCarga::Completa);
    QCOMPARE(codigos(grillas.articulos), traidas);
}

void tst_CargaComprobante::otrosConceptos_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("conceptos");
    QTest::addColumn<QVariant>("cotizacion");
    QTest::addColumn<bool>("convertir");
    QTest::addColumn<QVariant>("importe2"); // the second concept's; null: 200
    QTest::addColumn<QStringList>("observaciones");
    QTest::addColumn<QString>("importe");
    QTest::addColumn<QString>("sinIva");
    QTest::addColumn<QStringList>("fallidos");
    // The stored texts have a blank at each end and are expected without it. The fourth entry is
    // the empty row that follows the concepts.
    const QStringList tres = { "Flete 1", "Flete 2", "Flete 3", QString() };
    const QString sinCotizacion
        = QStringLiteral("El comprobante no tiene cotización para convertir sus importes.");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("tres conceptos") << m << 3 << QVariant(3.5) << false << QVariant() << tres
                                << decimales("100") << decimales("80") << QStringList();
        *fila("a la cotización") << m << 3 << QVariant(3.5) << true << QVariant() << tres
                                 << decimales("350") << decimales("280") << QStringList();
        *fila("ninguno") << m << 0 << QVariant(3.5) << false << QVariant()
                         << QStringList { QString() } << QString() << QString() << QStringList();
        // Nothing is priced at zero: each concept is named and takes no row.
        *fila("sin cotización al convertir")
            << m << 3 << QVariant() << true << QVariant() << QStringList { QString() }
            << QString() << QString()
            << QStringList { "Concepto 1 (Flete 1): " + sinCotizacion,
                   "Concepto 2 (Flete 2): " + sinCotizacion,
                   "Concepto 3 (Flete 3): " + sinCotizacion };
        *fila("sin cotización, sin convertir") << m << 3 << QVariant() << false << QVariant()
                                               << tres << decimales("100") << decimales("80")
                                               << QStringList();
        // The second concept's "cien" cannot be multiplied by 3.5, so it is named and Flete 3
        // moves up into its row. The other engines refuse such a value when it is stored, so the
        // case cannot be built there.
        if (m == QLatin1String("sqlite")) // only SQLite keeps a text in a number column
            *fila("un importe que no es número al convertir")
                << m << 3 << QVariant(3.5) << true << QVariant("cien")
                << QStringList { "Flete 1", "Flete 3", QString() } << decimales("350")
                << decimales("280")
                << QStringList { QStringLiteral(
                       "Concepto 2 (Flete 2): El valor \"cien\" de Importe no es un número.") };
    }
}

// The other concepts fill the grid from its empty row on, converted by the
// header's exchange rate when asked; their account column is left alone. A
// concept whose amounts cannot be converted is named and takes no row.
void tst_CargaComprobante::otrosConceptos()
{
    QFETCH(QString, motor);
    QFETCH(int, conceptos);
    QFETCH(QVariant, cotizacion);
    QFETCH(bool, convertir);
    QFETCH(QVariant, importe2);
    QFETCH(QStringList, observaciones);
    QFETCH(QString, importe);
    QFETCH(QString, sinIva);
    QFETCH(QStringList, fallidos);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    Guardado g;
    g.cotizacion = cotizacion;
    QVERIFY(guarda(s, g));
    // The amounts are 100, 200 and 300, each with 80 before VAT, so at a rate of 3.5 the first
    // concept shows 350 and 280. Different amounts make it visible which concept landed in which
    // row.
    for (int i = 1; i <= conceptos; ++i)
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, "
                                          "IDCOMPLEMENTO, OBSERVACION, TIPO_OBS, IMPORTE, "
                                          "IMPORTE_S_IVA) VALUES (?, ?, 0, ?, 'OC', ?, 80)"),
            { g.tc, g.numero, QStringLiteral(" Flete %1 ").arg(i),
                i == 2 && !importe2.isNull() ? importe2 : QVariant(100 * i) }));
    // An observation that is not an other concept stays out.
    QVERIFY(s.Ejecutar(
        QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, "
                       "IDCOMPLEMENTO, OBSERVACION, TIPO_OBS) VALUES (?, ?, 0, 'x', 'OB')"),
        { g.tc, g.numero }));
    Grillas grillas;
    // Put into the account column of the empty row that the first concept takes. It must still be
    // there after the load, also when no concept is brought.
    grillas.otros.setTextMatrix(1, 3, QStringLiteral("4.1.1"));
    Llamada l;
    l.numero = g.numero;
    l.convertir = convertir;
    ClsCmnCptes c;
    const ResultadoCarga r = carga(c, grillas, l);
    QCOMPARE(r.LineasFallidas, fallidos);
    // One failed concept is enough for Parcial, and it stays Parcial when all three fail; the load
    // does not stop for them.
    QCOMPARE(r.estado, fallidos.isEmpty() ? ResultadoCarga::Completa : ResultadoCarga::Parcial);
    QCOMPARE(codigos(grillas.otros), observaciones);
    QCOMPARE(grillas.otros.TextMatrix(1, 2), importe);
    QCOMPARE(grillas.otros.TextMatrix(1, 1), sinIva);
    QCOMPARE(grillas.otros.TextMatrix(1, 3), QStringLiteral("4.1.1"));
    // Four entries mean that all three concepts were loaded, so row 3 exists and holds the third:
    // 300, or 300 x 3.5 = 1050 when converted.
    if (observaciones.size() == 4)
        QCOMPARE(grillas.otros.TextMatrix(3, 2), convertir ? decimales("1050") : decimales("300"));
}

void tst_CargaComprobante::tareas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("compras");
    QTest::addColumn<bool>("convertir");
    // Chooses the notation as well as the sign. The stored 90 minutes show as "01:30" with a
    // colon, but as the decimal hours "1.50" with a point.
    QTest::addColumn<QString>("separador");
    QTest::addColumn<QString>("horas");
    QTest::addColumn<QString>("importe");
    // Empty stands for no format settled, and the dates then come as day, month and four-digit
    // year. With "d/M/yy" the day and month lose their zeros, yet the year keeps its four digits:
    // "2/3/2026".
    QTest::addColumn<QString>("fechaCorta"); // the short date the regional check settled
    // Empty for purchases because the test returns before it compares the dates.
    QTest::addColumn<QString>("inicio"); // column 8 of a start at 8:15
    QTest::addColumn<QString>("entrega"); // column 20 of a delivery at midnight
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("ventas") << m << false << false << ":"
                        << "01:30" << decimales("10") << ""
                        << "02/03/2026 08:15:00" << "09/03/2026";
        *fila("horas con punto") << m << false << false << "."
                                 << "1.50" << decimales("10") << ""
                                 << "02/03/2026 08:15:00" << "09/03/2026";
        *fila("a la cotización") << m << false << true << ":"
                                 << "01:30" << decimales("35") << ""
                                 << "02/03/2026 08:15:00" << "09/03/2026";
        *fila("compras") << m << true << false << ":"
                         << "01:30" << decimales("10") << "" << "" << "";
        *fila("fecha corta d/M/yy") << m << false << false << ":"
                                    << "01:30" << decimales("10") << "d/M/yy"
                                    << "2/3/2026 08:15:00" << "9/3/2026";
        *fila("fecha corta con el año primero") << m << false << false << ":"
                                                << "01:30" << decimales("10") << "yyyy-MM-dd"
                                                << "2026-03-02 08:15:00" << "2026-03-09";
    }
}

// A stored task fills the grid's last row, the next ones new rows, and one
// empty row follows; a purchase voucher's tasks bring only their code,
// description, hours and amounts. The header goes to the caller.
void tst_CargaComprobante::tareas()
{
    QFETCH(QString, motor);
    QFETCH(bool, compras);
    QFETCH(bool, convertir);
    QFETCH(QString, separador);
    QFETCH(QString, horas);
    QFETCH(QString, importe);
    QFETCH(QString, fechaCorta);
    QFETCH(QString, inicio);
    QFETCH(QString, entrega);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    ModGlobal::FormatoFechaSistema = fechaCorta;
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Replaces the colon that abre() has just set, so it must come after it.
    claves(s, { QStringLiteral("SeparadorHora=") + separador });
    Guardado g;
    g.tc = compras ? QStringLiteral("RC") : QStringLiteral("OT");
    g.compras = compras;
    g.cuenta = QStringLiteral("P7");
    g.reparto = -1;
    g.cotizacion = 3.5;
    QVERIFY(guarda(s, g));
    const QString p = compras ? QStringLiteral("C_") : QStringLiteral("V_");
    const QString cuenta = compras ? QStringLiteral("CUENTA, ") : QString();
    // The values that both tasks share. Each insert below works on a copy, QVariantList(v),
    // because appending to v itself would carry the first task's values into the second statement.
    QVariantList v = { g.tc, g.numero };
    if (compras)
        v << g.cuenta;
    // Twelve columns follow the shared ones, so the text needs v.size() + 11 placeholders and a
    // last one: 14 for sales and 15 for purchases, where the account is added.
    const QString tarea = QStringLiteral("INSERT INTO ") + p
        + QStringLiteral("MV_CPTETAREAS (TC, IDCOMPROBANTE, ") + cuenta
        + QStringLiteral("IDTAREA, DESCRIPCION, HORAS, VALORHORA, VALORHORA_S_IVA, TOTAL, "
                         "DESCRIPCIONADICIONAL, IDTECNICO, PRIORIDAD, USUARIO, FECHAESTINICIO, "
                         "FHENTREGA) VALUES (")
        + QStringLiteral("?, ").repeated(v.size() + 11) + QStringLiteral("?)");
    // The blanks around the code, the description and the extra description must be gone in the
    // grid, while "Juan " keeps its own. One date has a time and the other is at midnight, to see
    // both ways of showing a date.
    QVERIFY(s.Ejecutar(tarea,
        QVariantList(v) << " T1 "
                        << " Cambio de aceite " << 90 << 10 << 8 << 15 << " más "
                        << "TE1" << 2 << "Juan " << QDateTime(QDate(2026, 3, 2), QTime(8, 15))
                        << QDateTime(QDate(2026, 3, 9), QTime(0, 0))));
    // Nulls in the priority and the dates: the grid must show "0" for the first and an empty text
    // for the delivery date.
    QVERIFY(s.Ejecutar(tarea,
        QVariantList(v) << "T2"
                        << "Revisión" << 30 << 0 << 0 << 0 << ""
                        << "" << QVariant() << QVariant() << QVariant() << QVariant()));

    Grillas grillas;
    // A grid that already holds a line: the first task goes over its last row.
    grillas.tareas.setRows(3);
    grillas.tareas.setTextMatrix(1, 0, QStringLiteral("T0"));
    // Marks all the cells of the last row, so that a cell the load does not write can be told from
    // one it writes as empty. Column 5 must keep its mark in each case, and for purchases a
    // further six columns.
    for (int c = 0; c < 24; ++c)
        grillas.tareas.setTextMatrix(2, c, QStringLiteral("x"));
    db::Recordset cabecera;
    Llamada l;
    l.tc = g.tc;
    l.numero = g.numero;
    l.compras = compras;
    l.proveedor = g.cuenta;
    l.convertir = convertir;
    l.cabecera = &cabecera;
    // Differs from the -1 stored in the header, so the check below can tell whether the load
    // replaced it.
    l.reparto = 7;
    ClsCmnCptes c;
    QCOMPARE(carga(c, grillas, l).estado, ResultadoCarga::Completa);
    const ModeloGrilla &t = grillas.tareas;
    QCOMPARE(codigos(t), QStringList({ "T0", "T1", "T2", QString() }));
    QCOMPARE(t.TextMatrix(2, 11), QStringLiteral("T1"));
    QCOMPARE(t.TextMatrix(2, 1), QStringLiteral("Cambio de aceite"));
    QCOMPARE(t.TextMatrix(2, 2), horas);
    QCOMPARE(t.TextMatrix(2, 3), importe);
    QCOMPARE(t.TextMatrix(2, 5), QStringLiteral("x")); // never written
    // Half an hour has no leading zero in decimal notation: 30 minutes give ".50" with a point and
    // "00:30" with a colon.
    QCOMPARE(t.TextMatrix(3, 2),
        separador == QLatin1String(".") ? QStringLiteral(".50") : QStringLiteral("00:30"));
    // The header stays open after the load, positioned on the voucher, so the caller can read its
    // fields.
    QVERIFY(cabecera.Abierto());
    QCOMPARE(cabecera.Texto(QStringLiteral("IdComprobante")), g.numero);
    // A purchase type keeps the delivery state passed; a sales one gets the header's.
    QCOMPARE(l.reparto, qint16(compras ? 7 : -1));
    if (compras) {
        for (int col : { 7, 8, 10, 15, 16, 20 })
            QCOMPARE(t.TextMatrix(2, col), QStringLiteral("x"));
        return;
    }
    QCOMPARE(t.TextMatrix(2, 7), QStringLiteral("más"));
    // Dates as the lists show a moment: the workstation's short date, the
    // time only when it is not midnight.
    QCOMPARE(t.TextMatrix(2, 8), inicio);
    QCOMPARE(t.TextMatrix(2, 10), QStringLiteral("TE1"));
    QCOMPARE(t.TextMatrix(2, 15), QStringLiteral("2"));
    QCOMPARE(t.TextMatrix(2, 16), QStringLiteral("Juan "));
    QCOMPARE(t.TextMatrix(2, 20), entrega);
    QCOMPARE(t.TextMatrix(3, 15), QStringLiteral("0"));
    QCOMPARE(t.TextMatrix(3, 20), QString());
}

void tst_CargaComprobante::tareaFallida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QVariant>("cotizacion");
    QTest::addColumn<bool>("convertir");
    // A QVariant so that a text can be stored as the hours; valorHora has the same reason.
    QTest::addColumn<QVariant>("horas"); // of the first task
    QTest::addColumn<QVariant>("valorHora"); // of the first task
    QTest::addColumn<QStringList>("fallidas");
    QTest::addColumn<QStringList>("enGrilla");
    QTest::addColumn<QString>("importe"); // of the first row loaded
    const QString sinCotizacion
        = QStringLiteral("El comprobante no tiene cotización para convertir sus importes.");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        // Nothing is priced at zero: every task is named and takes no row.
        *fila("sin cotización al convertir")
            << m << QVariant() << true << QVariant(60) << QVariant(10)
            << QStringList { "Tarea 1 (T1): " + sinCotizacion, "Tarea 2 (T2): " + sinCotizacion }
            << QStringList { QString() } << QString();
        *fila("sin cotización, sin convertir")
            << m << QVariant() << false << QVariant(60) << QVariant(10) << QStringList()
            << QStringList { "T1", "T2", QString() } << decimales("10");
        // The two rows that follow store the words "dos" and "diez" in number columns, so they are
        // added for SQLite alone. With the second one, T2 takes row 1 at 10 x 2 = 20.
        if (m != QLatin1String("sqlite")) // only SQLite keeps a text in a number column
            continue;
        *fila("horas que no son minutos")
            << m << QVariant(2) << false << QVariant("dos") << QVariant(10)
            << QStringList { QStringLiteral(
                   "Tarea 1 (T1): las horas \"dos\" no son un número de minutos") }
            << QStringList { "T2", QString() } << decimales("10");
        *fila("un importe que no es número al convertir")
            << m << QVariant(2) << true << QVariant(60) << QVariant("diez")
            << QStringList { QStringLiteral(
                   "Tarea 1 (T1): El valor \"diez\" de ValorHora no es un número.") }
            << QStringList { "T2", QString() } << decimales("20");
    }
}

// A task that cannot be loaded (hours that are no number of minutes, an
// amount to convert without the exchange rate or that is no number) is
// named with the reason and takes no row; the next task takes the row it
// would have had.
void tst_CargaComprobante::tareaFallida()
{
    QFETCH(QString, motor);
    QFETCH(QVariant, cotizacion);
    QFETCH(bool, convertir);
    QFETCH(QVariant, horas);
    QFETCH(QVariant, valorHora);
    QFETCH(QStringList, fallidas);
    QFETCH(QStringList, enGrilla);
    QFETCH(QString, importe);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    Guardado g;
    g.tc = QStringLiteral("OT");
    g.cotizacion = cotizacion;
    QVERIFY(guarda(s, g));
    // The amount before VAT and the total are fixed; the hours and the hourly value are the fields
    // a row may spoil, and it does so in T1. T2 is sound by itself and fails just when the missing
    // exchange rate affects the whole voucher.
    const QString tarea = QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, "
                                         "HORAS, VALORHORA, VALORHORA_S_IVA, TOTAL) "
                                         "VALUES (?, ?, ?, ?, ?, 8, 15)");
    QVERIFY(s.Ejecutar(tarea, { g.tc, g.numero, "T1", horas, valorHora }));
    QVERIFY(s.Ejecutar(tarea, { g.tc, g.numero, "T2", 60, 10 }));
    Grillas grillas;
    Llamada l;
    l.tc = g.tc;
    l.numero = g.numero;
    l.convertir = convertir;
    ClsCmnCptes c;
    const ResultadoCarga r = carga(c, grillas, l);
    QCOMPARE(r.LineasFallidas, fallidas);
    QCOMPARE(r.estado, fallidas.isEmpty() ? ResultadoCarga::Completa : ResultadoCarga::Parcial);
    QCOMPARE(codigos(grillas.tareas), enGrilla);
    QCOMPARE(grillas.tareas.TextMatrix(1, 3), importe);
    // More than one entry means that some task was loaded. Row 1 then holds T1 or, if that failed,
    // T2; both have 60 minutes, so "01:00" fits either.
    if (enGrilla.size() > 1)
        QCOMPARE(grillas.tareas.TextMatrix(1, 2), QStringLiteral("01:00"));
}

// The caller narrows the task lines by column and value, bound; a column it
// may not name stops the load before anything changes.
void tst_CargaComprobante::filtroDeTareas()
{
    QFETCH(QString, motor);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    Guardado g;
    g.tc = QStringLiteral("OT");
    QVERIFY(guarda(s, g));
    const QString tarea = QStringLiteral(
        "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA, IDTECNICO, FECHAREALFIN) "
        "VALUES (?, ?, ?, ?, ?)");
    // Each of the other two tasks fails one condition: T2 has an end date and T3 another
    // technician. If either condition were dropped, one of them would join T1 in the grid.
    QVERIFY(s.Ejecutar(tarea, { g.tc, g.numero, "T1", "O'K", QVariant() }));
    QVERIFY(s.Ejecutar(
        tarea, { g.tc, g.numero, "T2", "O'K", QDateTime(QDate(2026, 1, 5), QTime(9, 0)) }));
    QVERIFY(s.Ejecutar(tarea, { g.tc, g.numero, "T3", "B", QVariant() }));

    ClsCmnCptes c;
    Grillas grillas;
    Llamada l;
    l.tc = g.tc;
    l.numero = g.numero;
    // The column name may come in any case, and the apostrophe travels inside the value. A null
    // value asks for rows where the column is null; an SQL comparison with = would find none.
    l.filtro = { { QStringLiteral("idTecnico"), QStringLiteral("O'K") },
        { QStringLiteral("FECHAREALFIN"), QVariant() } };
    QCOMPARE(carga(c, grillas, l).estado, ResultadoCarga::Completa);
    QCOMPARE(codigos(grillas.tareas), QStringList({ "T1", QString() }));

    Grillas otras;
    // The name goes into the statement's text, where a bound value cannot stand, so a name that is
    // not an accepted column ends the load as Detenida.
    l.filtro = { { QStringLiteral("1=1 OR IDTAREA"), QStringLiteral("T1") } };
    const ResultadoCarga r = carga(c, otras, l);
    QCOMPARE(r.estado, ResultadoCarga::Detenida);
    QVERIFY(!r.Mensaje.isEmpty());
    // Two rows are the heading and the empty row of a new grid, so nothing was added.
    QCOMPARE(otras.tareas.Rows(), 2);
}

void tst_CargaComprobante::detenida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    for (const QString &m : prueba::motores()) {
        // The text is read as Latin-1 here and compared through QLatin1String in the test, so the
        // accented letter is misread or not in the same way on both sides. If one side alone
        // changed, the comparison for "complemento no numérico" would fail and the case would load
        // with its ordinary complement.
        for (const char *caso : { "no existe", "falla una consulta", "complemento no numérico" })
            QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)))
                << m << QString::fromLatin1(caso);
    }
}

// A load that cannot be done adds nothing and changes none of the caller's
// arguments, and says why.
void tst_CargaComprobante::detenida()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    Guardado g;
    g.tc = QStringLiteral("NP");
    // Unlike the 9 passed in, so a load that wrote the header's value before it stopped would be
    // noticed.
    g.reparto = 4;
    for (int i = 1; i <= 12; ++i)
        g.lineas << LineaGuardada { QStringLiteral("D%1").arg(i) };
    QVERIFY(guarda(s, g));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDTAREA) "
                                      "VALUES (?, ?, 'T1')"),
        { g.tc, g.numero }));

    Grillas grillas;
    // Gives the grid some content to lose, so that a load that cleared the rows before it failed
    // would be caught.
    grillas.articulos.setTextMatrix(1, 0, QStringLiteral("ya estaba"));
    const auto t = celdas(grillas.tareas);
    const auto a = celdas(grillas.articulos);
    const auto o = celdas(grillas.otros);
    int avisosDeCambio = 0;
    // Attached after the row above was filled, so that write is not counted. It catches a load
    // that changes the grid and then undoes it, which a comparison of cells alone would miss.
    grillas.articulos.Cambio = [&avisosDeCambio]() { ++avisosDeCambio; };
    Llamada l;
    l.tc = g.tc;
    // A fresh number belongs to no stored voucher, which makes the case of one that does not
    // exist.
    l.numero = caso == QLatin1String("no existe") ? nuevoNumero() : g.numero;
    if (caso == QLatin1String("complemento no numérico"))
        l.complemento = QStringLiteral("0 OR 1=1");
    l.destino = QStringLiteral("FC");
    l.reparto = 9;
    db::Recordset cabecera;
    l.cabecera = &cabecera;
    const bool renombra = caso == QLatin1String("falla una consulta");
    // The voucher itself can be read, but not its other concepts. The load must find this out
    // before it writes the tasks and lines it has already got.
    if (renombra)
        QVERIFY(
            s.Ejecutar(QStringLiteral("ALTER TABLE V_MV_CPTE_OBSERV RENAME TO V_MV_CPTE_OBS_X")));
    prueba::AvisosGuionados avisos;
    ClsCmnCptes c;
    c.NPP_Cliente = QStringLiteral("anterior");
    const ResultadoCarga r = carga(c, grillas, l);
    // The table is put back before the checks, because a QCOMPARE that fails returns from the test
    // at once and would leave it renamed for the cases that follow.
    if (renombra)
        QVERIFY(
            s.Ejecutar(QStringLiteral("ALTER TABLE V_MV_CPTE_OBS_X RENAME TO V_MV_CPTE_OBSERV")));
    QCOMPARE(r.estado, ResultadoCarga::Detenida);
    QVERIFY(!r.Mensaje.isEmpty());
    QVERIFY(r.LineasFallidas.isEmpty());
    QCOMPARE(celdas(grillas.tareas), t);
    QCOMPARE(celdas(grillas.articulos), a);
    QCOMPARE(celdas(grillas.otros), o);
    QCOMPARE(avisosDeCambio, 0);
    QCOMPARE(avisos.mostrados.size(), 0);
    QCOMPARE(l.reparto, qint16(9));
    QCOMPARE(l.letra, QString());
    QVERIFY(!cabecera.Abierto());
    // The earlier value is cleared even though the load stopped, so a customer from a previous
    // load is not taken for this one.
    QCOMPARE(c.NPP_Cliente, QString());
}

void tst_CargaComprobante::lineaFallida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("falla"); // "linea", "cantidad" or "todas"
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(": su consulta falla"))) << m << "linea";
        QTest::newRow(qPrintable(m + QStringLiteral(": sin cantidad"))) << m << "cantidad";
        QTest::newRow(qPrintable(m + QStringLiteral(": la lectura de todas falla")))
            << m << "todas";
        // The voucher-entry program brings what is pending, with or without
        // a stored quantity.
        QTest::newRow(qPrintable(m + QStringLiteral(": sin cantidad, en el programa de comprobantes")))
            << m << "cantidadEnComprobantes";
    }
}

// A line that cannot be loaded (its article's lookup fails, it has no
// quantity) is named and left out whole; the lines after it are loaded, into
// the rows it would have taken. When what is read for all lines at once
// fails, each line reads its own and nothing is lost.
void tst_CargaComprobante::lineaFallida()
{
    QFETCH(QString, motor);
    QFETCH(QString, falla);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The fourth kind of row is the case without quantity run in the voucher-entry role. It is
    // split here into a flag and the plain "cantidad", so the set-up below serves both.
    const bool enComprobantes = falla == QLatin1String("cantidadEnComprobantes");
    if (enComprobantes) {
        ModGlobal::Rol = ModGlobal::RolPrograma::EntradaComprobantes;
        falla = QStringLiteral("cantidad");
    }
    Guardado g;
    // -1 makes the load work from the pending quantity, and 5 from the line less what later
    // vouchers brought. The second is what the case "todas" needs.
    g.reparto = falla == QLatin1String("cantidad") ? -1 : 5;
    g.lineas = { { QStringLiteral("F1"), 4 },
        { QStringLiteral("F2"), falla == QLatin1String("cantidad") ? QVariant() : QVariant(5) },
        { QStringLiteral("F3"), 6 } };
    QVERIFY(guarda(s, g));
    if (falla == QLatin1String("todas")) {
        // An invoice made from it brought 2 of F2.
        Guardado hecho;
        hecho.tc = QStringLiteral("FC");
        hecho.lineas = { { QStringLiteral("F2"), 2 } };
        QVERIFY(guarda(s, hecho));
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET TCORIGEN = 'RM', "
                                          "COMPROBANTEORIGEN = ? WHERE IDCOMPROBANTE = ?"),
            { g.numero, hecho.numero }));
    }

    // The statement aimed at finds its table gone; the next one finds it back.
    const char *tabla = falla == QLatin1String("linea") ? "V_MA_ARTICULOS" : "V_MV_CPTEINSUMOS";
    // Recognises the statement that has to fail: the article lookup that binds F2, or the read of
    // applied quantities that binds four values. If the load worded these reads otherwise or bound
    // another number of values, nothing would match and the check on veces would fail.
    const auto apuntada = [&](const QString &sql, const QVariantList &valores) {
        if (falla == QLatin1String("linea"))
            return sql.contains(QLatin1String("V_MA_ARTICULOS"))
                && valores.contains(QStringLiteral("F2"));
        return sql.contains(QLatin1String("CantidadAplicada")) && valores.size() == 4;
    };
    bool quitada = false;
    int veces = 0;
    bool dentro = false;
    if (falla != QLatin1String("cantidad")) {
        // The observer has to act before the watched statement runs, for the table to be gone in
        // time. It refers to local variables, so it must be taken off before the test returns.
        db::setObservadorSentencias(s, [&](const QString &sql, const QVariantList &valores) {
            // Renaming a table is itself a statement on the same base and calls the observer
            // again; without this flag it would go on calling itself.
            if (dentro)
                return;
            dentro = true;
            // This comes before the test for a match, so the table is back for the very next
            // statement and a single one fails.
            if (quitada) {
                s.Ejecutar(devuelve(tabla));
                quitada = false;
            } else if (apuntada(sql, valores)) {
                quitada = s.Ejecutar(aparta(tabla));
                veces += quitada ? 1 : 0;
            }
            dentro = false;
        });
    }
    Grillas grillas;
    Llamada l;
    l.numero = g.numero;
    ClsCmnCptes c;
    const ResultadoCarga r = carga(c, grillas, l);
    // Taken off before the first check, since a failed check returns at once and the observer
    // would be left with references to variables that are gone.
    db::setObservadorSentencias(s, {});
    // If the aimed statement was the last of the load, no later one brought the table back, so it
    // is done here.
    if (quitada)
        QVERIFY(s.Ejecutar(devuelve(tabla)));
    // Shows that the failure really took place, and once. Without it, a load that no longer sent
    // that statement would pass unnoticed.
    if (falla != QLatin1String("cantidad"))
        QCOMPARE(veces, 1);
    if (enComprobantes) {
        QCOMPARE(r.estado, ResultadoCarga::Completa);
        QCOMPARE(codigos(grillas.articulos), QStringList({ "F1", "F2", "F3", QString() }));
        return;
    }
    if (falla == QLatin1String("todas")) {
        QCOMPARE(r.estado, ResultadoCarga::Completa);
        QCOMPARE(codigos(grillas.articulos), QStringList({ "F1", "F2", "F3", QString() }));
        // F2 had 5 and the later invoice took 2, so 3 shows that the line's own read also found
        // the applied quantity. The failure of the joint read must leave nothing in Errors().
        QCOMPARE(ClsUtilidades::ConvierteAMoneda(grillas.articulos.TextMatrix(2, 7)), 3.0);
        QVERIFY(s.Errors().isEmpty());
        return;
    }
    QCOMPARE(r.estado, ResultadoCarga::Parcial);
    QVERIFY(!r.Mensaje.isEmpty());
    QCOMPARE(r.LineasFallidas.size(), 1);
    QVERIFY2(r.LineasFallidas.first().startsWith(QStringLiteral("Línea 2 (F2): ")),
        qPrintable(r.LineasFallidas.first()));
    QCOMPARE(codigos(grillas.articulos), QStringList({ "F1", "F3", QString() }));
    // Row 2 holds F3 with its own 6, and the row after it has an empty quantity, so nothing of F2
    // was left behind in either.
    QCOMPARE(ClsUtilidades::ConvierteAMoneda(grillas.articulos.TextMatrix(2, 7)), 6.0);
    QCOMPARE(grillas.articulos.TextMatrix(3, 7), QString());
}

void tst_CargaComprobante::lineaFallidaAMitad_data()
{
    QTest::addColumn<QString>("motor");
    // The place matters for what has to be undone. The first line writes into the empty row the
    // grid already had, the middle one is followed by a line that reuses its row, and after the
    // last one no other line covers what it wrote.
    QTest::addColumn<int>("fallida"); // the stored line that fails, from 1
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(": la primera"))) << m << 1;
        QTest::newRow(qPrintable(m + QStringLiteral(": la del medio"))) << m << 2;
        QTest::newRow(qPrintable(m + QStringLiteral(": la última"))) << m << 3;
    }
}

// A line that fails half-way through its row, with part of its cells
// written (priced from a list with VAT but without a quantity to work out
// its price), leaves no trace: the grids come out as the same voucher
// without that line gives them.
void tst_CargaComprobante::lineaFallidaAMitad()
{
    QFETCH(QString, motor);
    QFETCH(int, fallida);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    Guardado g;
    g.reparto = 5;
    g.lineas = { { QStringLiteral("M1"), 4 }, { QStringLiteral("M2"), 5 },
        { QStringLiteral("M3"), 6 } };
    QVERIFY(guarda(s, g));
    const QString articulo = g.lineas.at(fallida - 1).articulo;
    // CONIVA = 1 marks the list as one with VAT, which makes the load work out the price from the
    // line's totals and its quantity.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, "
                                      "CONIVA) VALUES ('   1', 'V', ?, 1)"),
        { articulo }));
    const QString deLaLinea = QStringLiteral(" WHERE IDCOMPROBANTE = ? AND IDARTICULO = ?");
    // The list code has the same leading blanks as in V_MA_PRECIOS, so that the price row is
    // found. The quantity of 0 then leaves nothing to divide the totals by, and the line fails
    // after part of its row has been written.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET IDLISTA = '   1', IMPORTE = 100, "
                                      "IMPORTE_S_IVA = 100, TOTAL = 200, TOTALFINAL = 242, "
                                      "CANTIDAD = 0")
            + deLaLinea,
        { g.numero, articulo }));

    Grillas grillas;
    Llamada l;
    l.numero = g.numero;
    ClsCmnCptes c;
    const ResultadoCarga r = carga(c, grillas, l);
    QCOMPARE(r.estado, ResultadoCarga::Parcial);
    QCOMPARE(r.LineasFallidas,
        QStringList(QStringLiteral("Línea %1 (%2): La línea no tiene cantidad para calcular su "
                                   "precio con IVA.")
                        .arg(fallida)
                        .arg(articulo)));

    // Removes the failing line from the stored voucher and loads the rest into new grids. That
    // gives the expected cells without listing them by hand.
    QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS") + deLaLinea,
        { g.numero, articulo }));
    Grillas sin;
    Llamada otra;
    otra.numero = g.numero;
    QCOMPARE(carga(c, sin, otra).estado, ResultadoCarga::Completa);
    // Two lines and the empty row; the equality of the cells alone would also hold if both loads
    // had brought nothing.
    QCOMPARE(codigos(grillas.articulos).size(), 3);
    QCOMPARE(celdas(grillas.articulos), celdas(sin.articulos));
    QCOMPARE(celdas(grillas.tareas), celdas(sin.tareas));
    QCOMPARE(celdas(grillas.otros), celdas(sin.otros));
}

// A number and a supplier with an apostrophe reach the database as values.
void tst_CargaComprobante::apostrofes()
{
    QFETCH(QString, motor);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Purchases look up their lines by the supplier as well, so the second round puts an
    // apostrophe in both the number and the account. The numbers are fixed texts here, not taken
    // from the counter.
    for (const bool compras : { false, true }) {
        Guardado g;
        g.tc = compras ? QStringLiteral("RC") : QStringLiteral("OT");
        g.numero = compras ? QStringLiteral("0001'0000001") : QStringLiteral("0002'0000001");
        g.compras = compras;
        g.cuenta = QStringLiteral("O'BRIEN");
        g.lineas = { { QStringLiteral("Q1"), 3 } };
        QVERIFY(guarda(s, g));
        Grillas grillas;
        Llamada l;
        l.tc = g.tc;
        l.numero = g.numero;
        l.compras = compras;
        l.proveedor = g.cuenta;
        ClsCmnCptes c;
        QCOMPARE(carga(c, grillas, l).estado, ResultadoCarga::Completa);
        QCOMPARE(codigos(grillas.articulos), QStringList({ "Q1", QString() }));
    }
}

// The lines' articles, types and applied quantities are read for all lines
// at once; each row still gets what its own reads gave: a line whose article
// is missing, one of another business unit (dropped, the next takes its
// row), several lines of one article, an article stored in other case, one
// without a type, quantities partly brought by later
// vouchers (a cancelled one not counted, those made from an order of the
// same number after the stored voucher's own). And the statements of a load
// do not grow with its lines.
void tst_CargaComprobante::porConjuntos()
{
    QFETCH(QString, motor);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    ModGlobal::Rol = ModGlobal::RolPrograma::Ventas;
    ModGlobal::RazonSocialPorUnidad = true;
    ModGlobal::UnidadNegocio = QStringLiteral("T9");
    // init() does not reset these two settings. The guard does it on leaving the test, also when a
    // failed check returns early.
    const auto restaura = qScopeGuard([] {
        ModGlobal::RazonSocialPorUnidad = false;
        ModGlobal::UnidadNegocio.clear();
    });
    const QString articulo = QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, "
                                            "IdTipo, TASAIVA, USALOTE, IDUNIDAD) "
                                            "VALUES (?, ?, ?, ?, ?, 'UN')");
    // The articles differ in what the rows must show: SA uses lots and has its own VAT rate, "sb"
    // is stored in lower case for a line that says SB, and SD has no type. SX is left out on
    // purpose, and SC serves the count of statements at the end.
    QVERIFY(s.Ejecutar(articulo, { "SA", "Tornillo", "T9", 10.5, 1 }));
    QVERIFY(s.Ejecutar(articulo, { "sb", "Arandela", "T9", 21, 0 }));
    QVERIFY(s.Ejecutar(articulo, { "SC", "Tuerca", "T9", 21, 0 }));
    QVERIFY(s.Ejecutar(articulo, { "SD", "Buje", QVariant(), 21, 0 }));
    QVERIFY(s.Ejecutar(articulo, { "SU", "De otra unidad", "T8", 21, 0 }));
    // The business unit is the article's type: T9 the session's, T8 another
    // one; SD has none, and no description then.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TIPOARTICULO (Tipo, Descripcion) "
                                      "VALUES ('T9', 'Ferretería')")));

    Guardado g;
    g.reparto = 5;
    g.lineas = { { QStringLiteral("SA"), 5 }, { QStringLiteral("SX"), 3 },
        { QStringLiteral("SA"), 4 }, { QStringLiteral("SB"), 6 }, { QStringLiteral("SU"), 2 },
        { QStringLiteral("SD"), 2 }, { QStringLiteral("SA"), 1 } };
    QVERIFY(guarda(s, g));
    // Made from it: SA 2 + 1 and SB 2; a cancelled one with SA 100; from an
    // order of the same number, SA 50.
    const auto hecho = [&](const QString &tc, const QString &origen, const QList<LineaGuardada> &l,
                           bool anulado) {
        Guardado h;
        h.tc = tc;
        h.lineas = l;
        // Returns false when either the voucher or its link to the origin cannot be stored. The
        // UPDATE finds the voucher by its number alone, which is unique within the run.
        return guarda(s, h)
            && s.Ejecutar(
                QStringLiteral("UPDATE V_MV_CPTE SET TCORIGEN = ?, COMPROBANTEORIGEN = ?, "
                               "ANULADA = ? WHERE IDCOMPROBANTE = ?"),
                { origen, g.numero, anulado ? 1 : 0, h.numero });
    };
    QVERIFY(hecho(QStringLiteral("FC"), QStringLiteral("RM"),
        { { QStringLiteral("SA"), 2 }, { QStringLiteral("SB"), 2 } }, false));
    // The article is written in lower case and must be added to the 2 of SA, which makes 3
    // applied.
    QVERIFY(
        hecho(QStringLiteral("FC"), QStringLiteral("RM"), { { QStringLiteral("sa"), 1 } }, false));
    QVERIFY(
        hecho(QStringLiteral("FC"), QStringLiteral("RM"), { { QStringLiteral("SA"), 100 } }, true));
    QVERIFY(
        hecho(QStringLiteral("FC"), QStringLiteral("NP"), { { QStringLiteral("SA"), 50 } }, false));

    Grillas grillas;
    Llamada l;
    l.numero = g.numero;
    l.destino = QStringLiteral("FC");
    ClsCmnCptes c;
    const ResultadoCarga r = carga(c, grillas, l);
    QCOMPARE(r.estado, ResultadoCarga::Completa);
    const ModeloGrilla &a = grillas.articulos;
    QCOMPARE(codigos(a), QStringList({ "SA", "SX", "SA", "SB", "SD", "SA", QString() }));
    struct Fila
    {
        double traida;
        const char *tipo;
        double tasa;
        const char *lote;
        const char *coeficiente;
    };
    // The 3 applied to SA are taken from each of its lines, not shared out among them: 5 - 3 = 2,
    // 4 - 3 = 1, and 1 - 3 stops at 0. SB gives 6 - 2 = 4. SX has no article, so its type, rate,
    // lot and coefficient stay blank, but its quantity comes. SU is dropped and SD moves up into
    // its row.
    const Fila esperadas[] = {
        { 2, "Ferretería", 10.5, "-1", "*" },
        { 3, "", 0, "", "" },
        { 1, "Ferretería", 10.5, "-1", "*" },
        { 4, "Ferretería", 21, "0", "*" },
        { 2, "", 21, "0", "*" },
        { 0, "Ferretería", 10.5, "-1", "*" },
    };
    for (int f = 1; f <= 6; ++f) {
        const Fila &e = esperadas[f - 1];
        const QString fila = QStringLiteral("fila %1").arg(f);
        // Names the row in the message, since the same check runs for six rows.
        QVERIFY2(ClsUtilidades::ConvierteAMoneda(a.TextMatrix(f, 7)) == e.traida, qPrintable(fila));
        QCOMPARE(a.TextMatrix(f, 59), QString::fromUtf8(e.tipo));
        QCOMPARE(ClsUtilidades::ConvierteAMoneda(a.TextMatrix(f, 33)), e.tasa);
        QCOMPARE(a.TextMatrix(f, 20), QLatin1String(e.lote));
        QCOMPARE(a.TextMatrix(f, 30), QLatin1String(e.coeficiente));
        // The description is the one stored with the line, "Artículo SA", and not the article's
        // own "Tornillo".
        QCOMPARE(a.TextMatrix(f, 1), QStringLiteral("Artículo ") + a.TextMatrix(f, 0));
    }

    // Three lines and thirty of found articles: the same statements.
    const auto sentencias = [&](int veces) {
        // Returns 0 when something goes wrong, because the QVERIFY and QCOMPARE macros leave with
        // a plain return, which a lambda that gives a number cannot have. The checks below then
        // fail on that 0.
        Guardado v;
        v.reparto = 5;
        for (int i = 0; i < veces; ++i)
            v.lineas << LineaGuardada { QStringLiteral("SA"), 1 }
                     << LineaGuardada { QStringLiteral("SB"), 1 }
                     << LineaGuardada { QStringLiteral("SC"), 1 };
        if (!guarda(s, v))
            return quint64(0);
        Grillas gr;
        Llamada ll;
        ll.numero = v.numero;
        ll.destino = QStringLiteral("FC");
        // Read after the voucher is stored, so its inserts are not counted; the difference covers
        // the load alone.
        const quint64 antes = s.SentenciasEjecutadas();
        // All lines must have been loaded for the count to mean anything: the heading, 3 x veces
        // lines and the empty row, so 5 rows for one round and 32 for ten.
        if (carga(c, gr, ll).estado != ResultadoCarga::Completa
            || gr.articulos.Rows() != 3 * veces + 2)
            return quint64(0);
        return s.SentenciasEjecutadas() - antes;
    };
    const quint64 pocas = sentencias(1);
    QVERIFY(pocas > 0);
    // Ten times the lines with the same count of statements; a single read made per line would
    // already make the two differ.
    QCOMPARE(sentencias(10), pocas);
}

// Supplies main() and runs the class. Because the class with Q_OBJECT is declared in a .cpp, the
// generated moc file has to be included here, after the class it refers to.
QTEST_MAIN(tst_CargaComprobante)
#include "tst_cargacomprobante.moc"
