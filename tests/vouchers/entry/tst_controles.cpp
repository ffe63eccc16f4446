/*
 * Runs table-driven Qt tests on the voucher-entry helpers of ClsCmnCptes, from counting grid lines
 * and finding codes to painting cells, status-bar texts, hours and the summary grid. In most tests
 * a data slot lists the cases, and the slot of the same name fetches one, fills small grids in
 * memory, calls the helper and compares its result and output arguments. Tests that read
 * configuration or descriptions repeat per database engine, through the process-wide session of
 * ModGlobal. Two of them make a query fail by renaming its table, and a scripted dialog then gives
 * the user's answer. Since session and regional symbols are shared by the process, they are reset
 * around each case.
 */
#include "vouchers/entry/ClsCmnCptes.h"

#include "session/FormatoRegional.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/SimbolosDePrueba.h"
#include "vouchers/entry/FixtureMotor.h"

#include <QLocale>
#include <QtTest>

using namespace tarvisol::comprobantes;

namespace {

// Builds a grid with its title in row 0 and the data from row 1 on. The list cols says which
// column each text of a row goes to: with { 0, 7 }, the row { "A", "1.5" } puts the code in column
// 0 and the quantity in column 7.
ModeloGrilla grilla(int columnas, const QList<int> &cols, const QList<QStringList> &filas)
{
    ModeloGrilla g;
    g.setCols(columnas);
    g.setTextMatrix(0, 0, QStringLiteral("Código"));
    prueba::Llena(g, cols, filas);
    // Written again after the fill, so that row 0 holds the title whatever the fill leaves there.
    // codigosEnLaGrilla searches for this very text to show that the title row is skipped.
    g.setTextMatrix(0, 0, QStringLiteral("Código"));
    return g;
}

} // namespace

// Qt Test finds the private slots by name through the meta-object and pairs each one with the slot
// that has the same name plus _data. Renaming one of a pair without the other leaves the test
// without its cases.
class tst_Controles : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModGlobal::ReiniciaProceso(); }
    // Runs after each data row, also when a check has failed and left the test early, so a case
    // that changed the regional symbols does not pass them on to the next.
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::ReiniciaRegional();
    }
    void lineasPorHoja_data();
    void lineasPorHoja();
    void lineasPorHojaQueNoSeLeen_data();
    void lineasPorHojaQueNoSeLeen();
    void cuentaItems_data();
    void cuentaItems();
    void codigosEnLaGrilla_data();
    void codigosEnLaGrilla();
    void fraccion_data();
    void fraccion();
    void pintar();
    void detalleEnLaBarra_data();
    void detalleEnLaBarra();
    void horasAMinutos_data();
    void horasAMinutos();
    // The cases are just the engines. resumen() fetches a column called motor, so the shared list
    // has to declare it under that name.
    void resumen_data() { prueba::motores_data(); }
    void resumen();
    void resumenSinPestanas();
    void resumenConHorasQueNoSeLeen();
    void resumenConDescripcionQueFalla_data();
    void resumenConDescripcionQueFalla();
};

void tst_Controles::lineasPorHoja_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("electronica");
    QTest::addColumn<QString>("letra");
    QTest::addColumn<int>("lineasAnteriores");
    QTest::addColumn<int>("limite"); // CantLineas passed in
    QTest::addColumn<int>("agregar");
    QTest::addColumn<bool>("cabe");
    QTest::addColumn<int>("limiteFinal");
    QTest::addColumn<int>("usadas"); // -1: left as the caller had it
    // The grids of the test hold four used lines. With six per sheet, adding 2 gives 6 and fits,
    // adding 3 gives 7 and does not. An electronic voucher or a letter without configuration has
    // no limit: it comes back as 0 and even 100 more lines fit. With -1 previous lines the
    // caller's own limit counts instead of the configured one, so 5 refuses the same 4 + 2 lines
    // that 6 accepts.
    for (const QString &m : prueba::motores()) {
        // Returns a pointer because a test row cannot be copied, and a plain auto return would try
        // to. The temporary name only has to live until newRow returns, as Qt Test keeps its own
        // copy.
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("electrónica") << m << true << "A" << 0 << 5 << 100 << true << 0 << -1;
        *fila("sin configuración") << m << false << "B" << 0 << 5 << 100 << true << 0 << -1;
        *fila("justo") << m << false << "A" << 0 << 0 << 2 << true << 6 << 4;
        *fila("una de más") << m << false << "A" << 0 << 0 << 3 << false << 6 << 4;
        *fila("límite del llamador, cabe") << m << false << "A" << -1 << 6 << 2 << true << 6 << 4;
        *fila("límite del llamador, no cabe") << m << false << "A" << -1 << 5 << 2 << false << 5 << 4;
    }
}

// Whether the lines plus those to add fit the printed sheet: used lines of
// the three grids against the lines configured for the type and letter.
void tst_Controles::lineasPorHoja()
{
    // QFETCH looks the column up by name and type at run time, so a change here needs the same
    // change in the addColumn calls.
    QFETCH(QString, motor);
    QFETCH(bool, electronica);
    QFETCH(QString, letra);
    QFETCH(int, lineasAnteriores);
    QFETCH(int, limite);
    QFETCH(int, agregar);
    QFETCH(bool, cabe);
    QFETCH(int, limiteFinal);
    QFETCH(int, usadas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // A named object, so it lasts until the end of the test. Being declared after b, it is
    // destroyed before it, while the database object still exists.
    const prueba::CierraSesionGlobal cierra;
    // Only letter A gets a limit, which is what makes the case with letter B one without
    // configuration.
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CantLineas) VALUES ('FC', 'A', 6)")));
    // Lines count only when their code is more than blanks: one task, two articles and one other
    // concept here, four used lines in total.
    const ModeloGrilla g1 = grilla(24, { 0 }, { { "T1" }, { "" } });
    const ModeloGrilla g2 = grilla(97, { 0 }, { { "A" }, { "  " }, { "B" } });
    const ModeloGrilla g3 = grilla(7, { 0 }, { { "Flete" } });
    ClsCmnCptes c;
    c.esElectronica = electronica;
    int cantLineas = limite;
    // Starts at a value no count can give, so a call that leaves it alone can be told from one
    // that counts zero lines.
    int cantUsadas = -1;
    QCOMPARE(c.ValidaCantidadLineasCpte(QStringLiteral("FC"), letra, &g1, &g2, &g3, cantLineas,
                 cantUsadas, agregar, lineasAnteriores),
        cabe);
    QCOMPARE(cantLineas, limiteFinal);
    QCOMPARE(cantUsadas, usadas);
}

// Lines per sheet that cannot be read go to the error dialog: Retry reads
// them again, Ignore keeps the caller's limit, Abort answers that the lines
// do not fit.
void tst_Controles::lineasPorHojaQueNoSeLeen_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("cabe");
    QTest::addColumn<int>("limiteFinal");
    // Two lines are used and one is added. After Retry the limit read is 2, and 3 lines do not
    // fit; after Ignore the caller's 9 stands and they do. Abort also leaves the 9 in place but
    // answers no.
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        QTest::newRow(m + "reintentar") << motor << int(tarvisol::vb::vbRetry) << false << 2;
        QTest::newRow(m + "ignorar") << motor << int(tarvisol::vb::vbIgnore) << true << 9;
        QTest::newRow(m + "anular") << motor << int(tarvisol::vb::vbAbort) << false << 9;
    }
}

void tst_Controles::lineasPorHojaQueNoSeLeen()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(bool, cabe);
    QFETCH(int, limiteFinal);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    auto &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar(
        QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CantLineas) VALUES ('FC', 'A', 2)")));
    // With the table under another name the query for the limit fails, which is a different path
    // from finding no row for the type and letter.
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE TA_CONFIG_IMP_CPTE RENAME TO CONFIG_APARTE")));
    prueba::AvisosGuionados dialogo;
    // One answer is queued, for the one dialog expected; the size of mostrados is checked below.
    dialogo.respuestas << respuesta;
    // Before a retry the table comes back.
    dialogo.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        if (respuesta == tarvisol::vb::vbRetry)
            s.Ejecutar(QStringLiteral("ALTER TABLE CONFIG_APARTE RENAME TO TA_CONFIG_IMP_CPTE"));
    };
    // Only the article grid is given. The other two are passed as null and add no lines to the
    // count.
    const ModeloGrilla g2 = grilla(97, { 0 }, { { "A" }, { "B" } });
    ClsCmnCptes c;
    int cantLineas = 9;
    int cantUsadas = -1;
    QCOMPARE(c.ValidaCantidadLineasCpte(QStringLiteral("FC"), QStringLiteral("A"), nullptr, &g2,
                 nullptr, cantLineas, cantUsadas, 1, 0),
        cabe);
    QCOMPARE(dialogo.mostrados.size(), 1);
    // The low four bits of the flags hold the button set; the mask drops the icon and
    // default-button bits above them.
    QCOMPARE(dialogo.mostrados.at(0).botones & 0xF, int(tarvisol::vb::vbAbortRetryIgnore));
    QCOMPARE(cantLineas, limiteFinal);
}

void tst_Controles::cuentaItems_data()
{
    QTest::addColumn<QStringList>("cantidades"); // article lines, "" code when it starts with "-"
    QTest::addColumn<qint64>("articulos");
    QTest::addColumn<qint64>("unidades");
    // Rounding each line first would give 2 + 2 = 4 units; the exact sum is 3.
    QTest::newRow("medios que suman un entero") << QStringList { "1.5", "1.5" } << qint64(2) << qint64(3);
    // The sum is 2.5, and a half goes to the even neighbour, 2. In the next case 3.5 goes to 4 by
    // the same rule.
    QTest::newRow("medio que redondea al par") << QStringList { "0.5", "2" } << qint64(2) << qint64(2);
    QTest::newRow("coma decimal") << QStringList { "1,25", "1,25", "1" } << qint64(3) << qint64(4);
    // Above 32767, so a 16-bit count would overflow.
    QTest::newRow("cantidad grande") << QStringList { "40000", "1" } << qint64(2) << qint64(40001);
    QTest::newRow("línea sin código no cuenta") << QStringList { "2", "-5" } << qint64(1) << qint64(2);
    QTest::newRow("sin líneas") << QStringList() << qint64(0) << qint64(0);
}

// Lines of each grid and units of the articles, summed exactly and rounded
// once.
void tst_Controles::cuentaItems()
{
    QFETCH(QStringList, cantidades);
    QFETCH(qint64, articulos);
    QFETCH(qint64, unidades);
    QList<QStringList> filas;
    for (const QString &c : cantidades) {
        // The minus sign is only a marker of the test data: "-5" becomes a line with an empty code
        // and a quantity of 5, which must add neither a line nor units.
        filas << (c.startsWith(QLatin1Char('-')) ? QStringList { "", c.mid(1) }
                                                 : QStringList { QStringLiteral("A"), c });
    }
    const ModeloGrilla g1 = grilla(24, { 0 }, { { "T1" }, { "T2" } });
    const ModeloGrilla g2 = grilla(97, { 0, 7 }, filas);
    const ModeloGrilla g3 = grilla(7, { 0 }, { { "" }, { "Flete" } });
    const ClsCmnCptes c;
    qint64 tareas = -1, arts = -1, otros = -1, unid = -1;
    // The result is the sum of the three line counts: two tasks, the articles of the case and one
    // other concept, since the blank line of g3 is skipped.
    QCOMPARE(c.CuentaItems(&g1, &g2, &g3, tareas, arts, otros, unid), 2 + articulos + 1);
    QCOMPARE(tareas, qint64(2));
    QCOMPARE(arts, articulos);
    QCOMPARE(otros, qint64(1));
    QCOMPARE(unid, unidades);
    // Null grids count as empty, and the units of the previous call are overwritten with 0 instead
    // of being kept.
    QCOMPARE(c.CuentaItems(nullptr, nullptr, nullptr, tareas, arts, otros, unid), qint64(0));
    QCOMPARE(unid, qint64(0));
}

void tst_Controles::codigosEnLaGrilla_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<int>("ignorar");
    QTest::addColumn<bool>("existe");
    QTest::addColumn<bool>("repetido");
    QTest::addColumn<int>("fila"); // where the repetition stands; 77 when none
    // Matches " ABC " in row 2: blanks around the stored code and the case of the letters make no
    // difference. Ignoring row 0 excludes no data row.
    QTest::newRow("código, letras y blancos aparte") << "abc" << 0 << true << true << 2;
    // A line being edited must not be reported as its own repetition, so its row is passed as the
    // one to ignore. The code still exists in the grid, which ExisteEnGrid answers without leaving
    // a row out.
    QTest::newRow("la fila ignorada no cuenta") << "X1" << 1 << true << false << 77;
    QTest::newRow("otra fila con el código") << "X1" << 2 << true << true << 1;
    QTest::newRow("el título no es un código") << "Código" << 0 << false << false << 77;
    // Row 3 of the grid is blank too, so comparing trimmed texts alone would find a match here.
    QTest::newRow("un código vacío nunca está") << "  " << 0 << false << false << 77;
}

// Whether a code stands in a grid or on another line: data rows only, an
// empty code never.
void tst_Controles::codigosEnLaGrilla()
{
    QFETCH(QString, codigo);
    QFETCH(int, ignorar);
    QFETCH(bool, existe);
    QFETCH(bool, repetido);
    QFETCH(int, fila);
    const ModeloGrilla g = grilla(24, { 0 }, { { "X1" }, { " ABC " }, { "" } });
    const ClsCmnCptes c;
    QCOMPARE(c.ExisteEnGrid(g, codigo), existe);
    // The three searches follow one rule, so each case is run through all of them.
    for (int i = 0; i < 3; ++i) {
        // The output row is written only on a hit; without one the 77 must survive.
        int encontrada = 77;
        const bool r = i == 0 ? c.TareaRepetida(g, codigo, ignorar, encontrada)
            : i == 1          ? c.ArticuloRepetido(g, codigo, ignorar, encontrada)
                              : c.OtrosConceptosRepetidos(g, codigo, ignorar, encontrada);
        QCOMPARE(r, repetido);
        QCOMPARE(encontrada, fila);
    }
}

void tst_Controles::fraccion_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("fraccion");
    QTest::newRow("entero") << "3" << false;
    QTest::newRow("medio") << "2.5" << true;
    // The comma is taken as a decimal sign as well as the point, and the sign of the number does
    // not matter.
    QTest::newRow("negativo") << "-0,5" << true;
    QTest::newRow("sin límite de 16 bits") << "40000" << false;
    QTest::newRow("grande con fracción") << "40000.25" << true;
    // Cutting the number to four decimals would turn it into 2.0000 and lose the fraction.
    QTest::newRow("fracción más allá de las diezmilésimas") << "2.00001" << true;
}

void tst_Controles::fraccion()
{
    QFETCH(QString, numero);
    QFETCH(bool, fraccion);
    QCOMPARE(ClsCmnCptes::NumeroEsFraccion(numero), fraccion);
}

// Painting a row keeps the current column; painting a column keeps the
// current row, -1 standing for the first and the last row.
void tst_Controles::pintar()
{
    ModeloGrilla g = grilla(3, { 0 }, { { "a" }, { "b" }, { "c" }, { "d" }, { "e" } });
    const ClsCmnCptes c;
    g.Row = 1;
    g.Col = 2;
    // The range -1 to -1 includes the title, so the check below starts at row 0. The current
    // column moves to the painted one, from 2 to 1.
    c.PintarColuma(1, g, -1, -1, 0x112233);
    QCOMPARE(g.Row, 1);
    QCOMPARE(g.Col, 1);
    for (int f = 0; f < g.Rows(); ++f)
        QCOMPARE(g.CellBackColor(f, 1), 0x112233LL);
    // Both ends of the range are painted. Rows 1 and 5, just outside, keep the -1 of a cell
    // without a colour of its own.
    c.PintarColuma(0, g, 2, 4, 0xFF);
    QCOMPARE(g.CellBackColor(1, 0), -1LL);
    QCOMPARE(g.CellBackColor(2, 0), 0xFFLL);
    QCOMPARE(g.CellBackColor(4, 0), 0xFFLL);
    QCOMPARE(g.CellBackColor(5, 0), -1LL);
    // A start after the end paints nothing; the ends are not swapped, so row 3 keeps its earlier
    // colour.
    c.PintarColuma(0, g, 4, 2, 0xAA); // empty range
    QCOMPARE(g.CellBackColor(3, 0), 0xFFLL);
    // Painting column 0 moved the current column there. It is set to 1 so that the check after
    // PintarFila can tell a kept column from a reset one.
    g.Col = 1;
    c.PintarFila(3, g, 0xC0FFFF);
    QCOMPARE(g.Row, 3);
    QCOMPARE(g.Col, 1);
    for (int col = 0; col < 3; ++col)
        QCOMPARE(g.CellBackColor(3, col), 0xC0FFFFLL);
}

void tst_Controles::detalleEnLaBarra_data()
{
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("disponible"); // column 31
    QTest::addColumn<QString>("stock"); // the "Stock" panel
    QTest::newRow("con decimales") << "." << "12.5" << "Stock: 12.5";
    QTest::newRow("coma decimal") << "," << "12.5" << "Stock: 12,5";
    // The thousands symbol is a point in this case and must still not appear in the panel.
    QTest::newRow("miles sin separador") << "," << "12500" << "Stock: 12500";
    QTest::newRow("entero grande") << "." << "1234567.25" << "Stock: 1234567.25";
    // An empty stock cell is shown as 0, not as an empty text.
    QTest::newRow("sin stock") << "." << "" << "Stock: 0";
}

// The current line's code and description go into the status bar; the
// article's stock into the panel keyed "Stock", when there is one, as a
// plain number in the workstation's form.
void tst_Controles::detalleEnLaBarra()
{
    QFETCH(QString, decimal);
    QFETCH(QString, disponible);
    QFETCH(QString, stock);
    ModGlobal::Regional().SimboloDecimal = decimal;
    // The two symbols are kept different, as a number could not be read back if they were the
    // same.
    ModGlobal::Regional().SimboloMiles = decimal == QLatin1String(",") ? QStringLiteral(".")
                                                                       : QStringLiteral(",");
    ModeloGrilla g = grilla(97, { 0, 1, 31 }, { { " A1 ", " Tornillo ", disponible } });
    g.Row = 1;
    const ClsCmnCptes c;
    BarraEstadoGrilla barra;
    // The key is in lower case while the panel is looked up as "Stock", so the match must ignore
    // case. The other four panels have no key.
    for (const char *clave : { "", "", "", "", "stock" })
        barra.Panels.append({ QLatin1String(clave), QString() });
    // Panels are numbered from 1, so panel 2 is at index 1 of the list.
    c.MuestraDetalleArticulos(g, barra, 2);
    QCOMPARE(barra.Panels.at(1).Text, QStringLiteral("A1 - Tornillo"));
    QCOMPARE(barra.Panels.at(4).Text, stock);
    // Tasks and other concepts take no panel number here and write to the fourth. The second call
    // replaces the text of the first, and shows the code without the description.
    c.MuestraDetalleTareas(g, barra);
    QCOMPARE(barra.Panels.at(3).Text, QStringLiteral("A1 - Tornillo"));
    c.MuestraDetalleOtrosConceptos(g, barra);
    QCOMPARE(barra.Panels.at(3).Text, QStringLiteral("A1"));

    // A bar with no stock panel still gets the article text, and a panel number beyond the last
    // one is answered with false instead of an access out of range.
    BarraEstadoGrilla corta;
    corta.Panels.append({ QString(), QString() });
    c.MuestraDetalleArticulos(g, corta, 1);
    QCOMPARE(corta.Panels.at(0).Text, QStringLiteral("A1 - Tornillo"));
    QVERIFY(!c.MuestraDetalle(QStringLiteral("x"), corta, 4));
}

void tst_Controles::horasAMinutos_data()
{
    QTest::addColumn<QString>("hora");
    QTest::addColumn<bool>("duracion");
    QTest::addColumn<QString>("horas");
    QTest::addColumn<QString>("minutos");
    QTest::addColumn<double>("esperado"); // -1: refused
    QTest::addColumn<QString>("separador"); // the configured hour separator
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::newRow("horas y minutos") << "1:30" << true << "" << "" << 90.0 << QString() << ".";
    QTest::newRow("horas con decimales") << "1.5" << true << "" << "" << 90.0 << QString() << ".";
    QTest::newRow("horas con coma decimal") << "1,5" << true << "" << "" << 90.0 << QString() << ".";
    QTest::newRow("horas enteras") << "2" << true << "" << "" << 120.0 << QString() << ".";
    QTest::newRow("con segundos") << "01:30:00" << true << "" << "" << 90.0 << QString() << ".";
    // A duration is not a time of day, so it may pass 24 hours: 30 * 60 + 15 = 1815.
    QTest::newRow("más de 24 horas") << "30:15" << true << "" << "" << 1815.0 << QString() << ".";
    QTest::newRow("hora del día") << "10:15" << false << "" << "" << 615.0 << QString() << ".";
    // With an empty time text the separate hours and minutes are used: 1 * 60 + 5 = 65. With those
    // empty as well the result is 0, which is a value and not a refusal.
    QTest::newRow("horas y minutos sueltos")
        << "" << false << "1" << "5" << 65.0 << QString() << ".";
    QTest::newRow("nada") << "" << false << "" << "" << 0.0 << QString() << ".";
    // As the hours column is written with the configured separator.
    QTest::newRow("separador h") << "01h30" << true << "" << "" << 90.0 << "h" << ".";
    // The digits after the point are a fraction of an hour, 1.50 * 60 = 90, and not 50 minutes,
    // although the workstation's decimal symbol is the comma.
    QTest::newRow("separador punto") << "1.50" << true << "" << "" << 90.0 << "." << ",";
    // Kept as typed on the workstation's own symbols, or refused: never the
    // minutes of the leading number.
    QTest::newRow("1,5 h, coma decimal") << "1,5 h" << true << "" << "" << 90.0 << QString() << ",";
    QTest::newRow("1.5 h, punto decimal") << "1.5 h" << true << "" << "" << 90.0 << QString() << ".";
    // Taking the readable start would give 63 minutes, a plausible but wrong time; the whole text
    // is refused.
    QTest::newRow("1:3x") << "1:3x" << true << "" << "" << -1.0 << QString() << ",";
    QTest::newRow("1:3x, no siendo duración")
        << "1:3x" << false << "" << "" << -1.0 << QString() << ".";
    // The same text can mean two things. Where the comma is decimal it is refused, and where the
    // point is, it is twelve and a half hours, 750 minutes.
    QTest::newRow("12.500, coma decimal") << "12.500" << true << "" << "" << -1.0 << QString() << ",";
    QTest::newRow("12.500, punto decimal")
        << "12.500" << true << "" << "" << 750.0 << QString() << ".";
    QTest::newRow("letras") << "abc" << true << "" << "" << -1.0 << QString() << ".";
}

// A time text as minutes: a duration read as every typed one is, on the
// workstation's symbols, or refused.
void tst_Controles::horasAMinutos()
{
    QFETCH(QString, hora);
    QFETCH(bool, duracion);
    QFETCH(QString, horas);
    QFETCH(QString, minutos);
    QFETCH(double, esperado);
    QFETCH(QString, separador);
    QFETCH(QString, decimal);
    // Needs a name: a temporary would be destroyed at the end of this line, before the conversion
    // runs.
    const prueba::SimbolosDePrueba simbolos(decimal);
    const std::optional<double> leidos
        = ConvierteHoraAMinutos(hora, horas, minutos, duracion, separador);
    // Refusal is an empty optional and not a number, which keeps it apart from a time of 0
    // minutes. The value is compared only when there is one.
    QCOMPARE(leidos.has_value(), esperado >= 0);
    if (leidos)
        QCOMPARE(*leidos, esperado);
}

// The summary: a line per visible tab, the article groups by category with
// their descriptions, the closing row; minutes carried into hours; each
// object keeps its own groups.
void tst_Controles::resumen()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(QStringLiteral(
        "INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('5', 'Ferretería'), ('7', 'Maderas')")));
    // The line without a code is left out with its 9:00, so the total is 105 + 105 = 210 minutes,
    // shown as 3:30.
    const ModeloGrilla g1 = grilla(24, { 0, 2 }, { { "T1", "1:45" }, { "", "9:00" }, { "T2", "1:45" } });
    // Category 5 adds 1 + 3 = 4 and category 7 has 2.5, 6.5 together. The 8 of the line without a
    // code goes to neither the group nor the total.
    const ModeloGrilla g2 = grilla(97, { 0, 7, 25 },
        { { "A", "1", "5" }, { "B", "2.5", "7" }, { "C", "3", "5" }, { "", "8", "5" } });
    const ModeloGrilla g3 = grilla(7, { 0 }, { { "Flete" }, { "Seguro" } });
    ModeloGrilla g4;
    g4.setCols(3);
    PestanasGrilla pestanas;
    ClsCmnCptes c;
    // With both switches on, the groups come from the category in column 25.
    c.TotalizadorControl(&g1, &g2, &g3, g4, pestanas, true, true);
    // Quantities are written with the decimal sign of the locale, so the expected texts are built
    // the same way instead of being fixed as "2.5".
    const QString medio = QLocale().toString(2.5);
    const QList<QStringList> esperado = {
        { "Tareas", "2", "3:30" },
        { "Artículos", "3", QLocale().toString(6.5) },
        { "-", "", "" },
        { "5-Ferretería", "", "4" },
        { "7-Maderas", "", medio },
        { "Otros conceptos", "2", "" },
        { "", "", "" },
    };
    // One row more than the expected list, for the header in row 0.
    QCOMPARE(g4.Rows(), esperado.size() + 1);
    for (int f = 0; f < esperado.size(); ++f) {
        for (int col = 0; col < 3; ++col)
            QCOMPARE(g4.TextMatrix(f + 1, col), esperado.at(f).at(col));
    }
    QCOMPARE(g4.CellBackColor(1, 2), 0xC0FFFFLL);
    QCOMPARE(g4.CellBackColor(4, 0), 0xC0E0FFLL);
    QCOMPARE(g4.CellBackColor(7, 1), 0xFF0000LL);
    QCOMPARE(g4.Row, 7);
    // Index 0 belongs to the group with the empty key, the "-" line, so category 7 is the third
    // group at index 2. The searched key is trimmed.
    QCOMPARE(c.BuscaGrupo(QStringLiteral(" 7 ")), 2);
    QCOMPARE(c.BuscaGrupo(QStringLiteral("9")), -1);

    // Another object's run has groups of its own; keys that differ in case
    // are one group, labelled as first met.
    ClsCmnCptes otro;
    const ModeloGrilla tipos = grilla(97, { 0, 7, 24 }, { { "A", "1", "ab" }, { "B", "1", "AB" } });
    ModeloGrilla resumenOtro;
    resumenOtro.setCols(3);
    // The tabs of tasks and other concepts are hidden, which goes with the null grids passed for
    // them.
    pestanas.TabVisible[0] = false;
    pestanas.TabVisible[2] = false;
    // With only the second switch on, the groups come from the type in column 24, and their label
    // has no description after the dash.
    otro.TotalizadorControl(nullptr, &tipos, nullptr, resumenOtro, pestanas, false, true);
    QCOMPARE(otro.Grupos().size(), 2);
    QCOMPARE(otro.Grupos().at(1).Clave, QStringLiteral("ab"));
    QCOMPARE(otro.Grupos().at(1).Valor, QStringLiteral("2"));
    // The first object still has its three groups after the second one's run; groups shared
    // between objects would show up here.
    QCOMPARE(c.Grupos().size(), 3);
    QCOMPARE(resumenOtro.TextMatrix(3, 0), QStringLiteral("ab-"));
}

// Without visible tabs only the closing row is painted, over what row 1 held;
// a tab with no lines counts 0.
void tst_Controles::resumenSinPestanas()
{
    ClsCmnCptes c;
    ModeloGrilla g4;
    g4.setCols(3);
    // More rows than the summary needs, to see that the run cuts the grid down to the header and
    // the closing row.
    g4.setRows(6);
    g4.setTextMatrix(1, 0, QStringLiteral("anterior"));
    g4.setTextMatrix(1, 2, QStringLiteral("9"));
    PestanasGrilla ninguna;
    for (bool &v : ninguna.TabVisible)
        v = false;
    c.TotalizadorControl(nullptr, nullptr, nullptr, g4, ninguna, false, false);
    QCOMPARE(g4.Rows(), 2);
    QCOMPARE(g4.TextMatrix(1, 0), QStringLiteral("anterior"));
    QCOMPARE(g4.CellBackColor(1, 0), 0xFF0000LL);

    PestanasGrilla otros = ninguna;
    otros.TabVisible[2] = true;
    c.TotalizadorControl(nullptr, nullptr, nullptr, g4, otros, false, false);
    QCOMPARE(g4.TextMatrix(1, 0), QStringLiteral("Otros conceptos"));
    QCOMPARE(g4.TextMatrix(1, 1), QStringLiteral("0"));
    // The line of other concepts has no value for the third column and does not clear it, so the 9
    // written before the first run is still there.
    QCOMPARE(g4.TextMatrix(1, 2), QStringLiteral("9"));
    QCOMPARE(g4.Rows(), 3);

    PestanasGrilla articulos = ninguna;
    articulos.TabVisible[1] = true;
    // The only line has no code, so there is no article to group: the count and the quantity are
    // 0, and no "-" line is added although the groups are asked for.
    const ModeloGrilla vacia = grilla(97, { 0 }, { { "" } });
    c.TotalizadorControl(nullptr, &vacia, nullptr, g4, articulos, true, false);
    QCOMPARE(g4.TextMatrix(1, 1), QStringLiteral("0"));
    QCOMPARE(g4.TextMatrix(1, 2), QStringLiteral("0"));
    QCOMPARE(g4.Rows(), 3);
}

// A task line whose hours are no duration is counted, named as a load names
// a line it could not copy, and leaves the tasks' total empty instead of a
// total that leaves it out (or counts its leading number).
void tst_Controles::resumenConHorasQueNoSeLeen()
{
    // Comma as decimal sign, which makes "12.500" unreadable as hours; with a point it would be
    // read as 12.5.
    const prueba::SimbolosDePrueba coma(QStringLiteral(","));
    const ModeloGrilla g1 = grilla(24, { 0, 2 },
        { { "T1", "1:45" }, { "T2", "1:3x" }, { "", "abc" }, { "T3", "12.500" } });
    ModeloGrilla g4;
    g4.setCols(3);
    PestanasGrilla pestanas;
    pestanas.TabVisible[1] = false;
    pestanas.TabVisible[2] = false;
    ClsCmnCptes c;
    const QStringList rechazadas = c.TotalizadorControl(&g1, nullptr, nullptr, g4, pestanas, false, false);
    QCOMPARE(rechazadas,
        QStringList({ "Tarea 2 (T2): las horas «1:3x» no son un tiempo en horas y minutos",
            "Tarea 4 (T3): las horas «12.500» no son un tiempo en horas y minutos" }));
    QCOMPARE(g4.TextMatrix(1, 0), QStringLiteral("Tareas"));
    QCOMPARE(g4.TextMatrix(1, 1), QStringLiteral("3"));
    QCOMPARE(g4.TextMatrix(1, 2), QString());

    // The same object and grid again, to see that an earlier refusal does not stick: 105 + 90 =
    // 195 minutes, 3:15.
    const ModeloGrilla leibles = grilla(24, { 0, 2 }, { { "T1", "1:45" }, { "T2", "1,5 h" } });
    QVERIFY(c.TotalizadorControl(&leibles, nullptr, nullptr, g4, pestanas, false, false).isEmpty());
    QCOMPARE(g4.TextMatrix(1, 2), QStringLiteral("3:15"));
}

// A group's description that cannot be read goes to the error dialog: Retry
// reads it again, Ignore goes on without it (each failing group asks), Abort
// leaves the summary as far as it got (no other-concept line, no closing row).
void tst_Controles::resumenConDescripcionQueFalla_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("avisos");
    QTest::addColumn<int>("filas");
    QTest::addColumn<QString>("grupo");
    // The six rows of a full run are the header, the article line, "-", the group, the other
    // concepts and the closing row. The group with the empty key is also looked up, so Ignore is
    // asked twice, once for it and once for category 5. After Retry the table is back and the
    // second lookup works, so one dialog is enough.
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        QTest::newRow(m + "reintentar") << motor << int(tarvisol::vb::vbRetry) << 1 << 6
                                        << QStringLiteral("5-Ferretería");
        QTest::newRow(m + "ignorar") << motor << int(tarvisol::vb::vbIgnore) << 2 << 6
                                     << QStringLiteral("5-");
        QTest::newRow(m + "anular") << motor << int(tarvisol::vb::vbAbort) << 1 << 3 << QString();
    }
}

void tst_Controles::resumenConDescripcionQueFalla()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(int, avisos);
    QFETCH(int, filas);
    QFETCH(QString, grupo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    auto &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE V_TA_RUBROS RENAME TO RUBROS_APARTE")));
    prueba::AvisosGuionados dialogo;
    // A default answer instead of a queue, since the number of dialogs depends on the case.
    dialogo.respuestaPorDefecto = respuesta;
    // Before a retry the table comes back.
    dialogo.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        if (respuesta != tarvisol::vb::vbRetry)
            return;
        s.Ejecutar(QStringLiteral("ALTER TABLE RUBROS_APARTE RENAME TO V_TA_RUBROS"));
        // The category is added only now, so the name in the group line can come only from the
        // read after Retry.
        s.Ejecutar(QStringLiteral(
            "INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('5', 'Ferretería')"));
    };
    const ModeloGrilla g2 = grilla(97, { 0, 7, 25 }, { { "A", "1", "5" } });
    const ModeloGrilla g3 = grilla(7, { 0 }, { { "Flete" } });
    ModeloGrilla g4;
    g4.setCols(3);
    PestanasGrilla pestanas;
    pestanas.TabVisible[0] = false;
    ClsCmnCptes c;
    c.TotalizadorControl(nullptr, &g2, &g3, g4, pestanas, true, false);
    QCOMPARE(dialogo.mostrados.size(), avisos);
    QCOMPARE(dialogo.mostrados.at(0).botones & 0xF, int(tarvisol::vb::vbAbortRetryIgnore));
    QCOMPARE(g4.Rows(), filas);
    const bool completo = respuesta != tarvisol::vb::vbAbort;
    if (completo) {
        QCOMPARE(g4.TextMatrix(2, 0), QStringLiteral("-"));
        QCOMPARE(g4.TextMatrix(3, 0), grupo);
        QCOMPARE(g4.TextMatrix(4, 0), QStringLiteral("Otros conceptos"));
    }
    // The last row has the closing colour exactly when the run was completed; after Abort the
    // closing row must be missing.
    QCOMPARE(g4.CellBackColor(g4.Rows() - 1, 0) == 0xFF0000LL, completo);
}

// The test class is declared in this source file, so the moc output has to be included below it;
// without that its meta-object would not link.
QTEST_MAIN(tst_Controles)
#include "tst_controles.moc"
