/*
 * Checks the road from a print request to a finished report at several levels: formulas,
 * assignments and sort fields as text, definitions as they are read, reports rendered from a
 * database, and pages written in the export formats. llenaFixture gives both database tests the
 * same rows, so the totals their data slots expect are sums over those rows, and changing a
 * quantity there moves figures in both. Those two tests work through the global connection and
 * settings in ModGlobal, which must be filled before the engine runs, and a local destructor
 * closes the connection afterwards. PDF results are judged by the text and page pictures that
 * external programs take from the written file, not by what the engine says of itself.
 */
#include "printing/printdata/FilasAuxiliares.h"
#include "printing/reportes/FormulaSeleccion.h"
#include "printing/reportes/MotorReportes.h"
#include "printing/reportes/SalidaReporte.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/reports/ClsReportes.h"
#include "printing/Comprobantes.h"
#include "printing/ImpresionOrdenes.h"
#include "printing/printdata/AuxiliarComprobantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/LeeLibro.h"
#include "support/OtroEscritorio.h"
#include "support/TextoDePdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::reportes;

// The report renderer: selection formulas read into bound SQL per table,
// formula assignments, and every shipped definition filled from a fixture
// and written as PDF (its text read back, its pages turned into pictures).
class TstMotorReportes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared, and a slot ending in _data supplies the rows
    // of the slot it is named after. The pair must be renamed together, and the columns added in
    // one must agree in name and type with the QFETCH lines of the other.
    void formulas_data();
    void formulas();
    void asignacionesYOrden();
    void definiciones_data();
    void definiciones();
    void impresionesDeOrden_data();
    void impresionesDeOrden();
    void definicionNoValida();
    void partesIncluidas();
    void formatosDeArchivo_data();
    void formatosDeArchivo();
    void valoresParaLibro_data();
    void valoresParaLibro();
};

// Each row asks a formula for the part that concerns one table: the SQL condition with its
// placeholders and the values to bind, in the same order. In rows whose ok is false the sql and
// valores columns are only fillers, since formulas() returns once it has seen an error text.
void TstMotorReportes::formulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<bool>("ok");

    // One formula over two tables joined by AND, shared by three rows that ask for different
    // tables. AND is what allows the split: each table can take its own terms, and the rows left
    // on both sides still meet the whole condition.
    const QString ot = QStringLiteral(
        " {V_MV_CPTE.TC} = 'OT' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000007X' AND "
        "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = 'PC|ana'");
    QTest::newRow("voucher terms on the header table")
        << ot << "v_mv_cpte" << "TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"
        << QVariantList { "OT", "000100000007X", 0 } << true;
    // The table is asked for in capitals while the formula writes it in mixed case, so table names
    // match without regard to case. CLAVEMAQUINA in place of USUARIO comes from the rename map
    // that formulas() hands to Sql.
    QTest::newRow("the print table term apart, its field renamed")
        << ot << "AUX_MV_CPTE" << "CLAVEMAQUINA = ?" << QVariantList { "PC|ana" } << true;
    // Names are matched without case, but the field goes into the SQL as the formula wrote it: tc
    // stays tc, and IDCOMPROBANTE stays in capitals. The parentheses around single terms are
    // dropped.
    QTest::newRow("parenthesised terms and lower-case names")
        << "({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '1' )"
        << "V_MV_CPTE" << "tc = ? AND IDCOMPROBANTE = ?" << QVariantList { "OT", "1" } << true;
    // The word false is bound as the number 0, so the condition compares the flag column with a
    // number.
    QTest::newRow("a false flag") << " {V_MV_CPTETAREAS.NoOficial}=false "
                                  << "V_MV_CPTETAREAS" << "NoOficial = ?" << QVariantList { 0 }
                                  << true;
    // The doubled quote is read as one quote inside the text, so the text closes only at the last
    // quote. What follows it, OR 1=1 --, is therefore part of the bound value and never becomes
    // SQL.
    QTest::newRow("a quote inside a value stays a value")
        << "{V_MV_CPTE.NOMBRE} = 'x'' OR 1=1 --'" << "V_MV_CPTE" << "NOMBRE = ?"
        << QVariantList { "x' OR 1=1 --" } << true;
    // An OR that stays within one table is kept whole and wrapped in parentheses. Without them,
    // joining the piece to another condition with AND would bind the AND to one side of the OR
    // only.
    QTest::newRow("or within one table")
        << "{A.X} = 'a' OR NOT {A.Y} <> 2" << "A" << "(X = ? OR NOT (Y <> ?))"
        << QVariantList { "a", 2 } << true;
    // Not an error: the formula sets no condition on that table, so the SQL and the values are
    // both empty while ok stays true.
    QTest::newRow("a table the formula does not name") << ot << "C_MV_CPTE" << ""
                                                       << QVariantList {} << true;
    QTest::newRow("empty formula") << "   " << "A" << "" << QVariantList {} << true;
    // Refused because an OR across tables cannot be split. Filtering A by X = 'a' alone would lose
    // the rows of A that qualify only through B.
    QTest::newRow("one term over two tables")
        << "{A.X} = 'a' OR {B.Y} = 'b'" << "A" << "" << QVariantList {} << false;
    QTest::newRow("comparison without value") << "{A.X} = " << "A" << "" << QVariantList {}
                                              << false;
    // Field names cannot be bound as values and so end up in the SQL text itself, which is why a
    // name that is not a plain identifier makes the whole formula invalid.
    QTest::newRow("field name that is no identifier")
        << "{A.X;DROP TABLE A} = 1" << "A" << "" << QVariantList {} << false;
    QTest::newRow("text not closed") << "{A.X} = 'abc" << "A" << "" << QVariantList {} << false;
}

// Reads the formula once and then asks it for the part of one table. A refused formula must also
// say why, so an empty error text fails the row just as a wrong ok does.
void TstMotorReportes::formulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, tabla);
    QFETCH(QString, sql);
    QFETCH(QVariantList, valores);
    QFETCH(bool, ok);
    const FormulaSeleccion f = LeeFormula(formula);
    QCOMPARE(f.ok, ok);
    if (!ok) {
        QVERIFY(!f.error.isEmpty());
        return;
    }
    // Sql returns the condition and fills v with the values to bind, so v can be compared only
    // after the call. The map renames a field on its way out, here USUARIO to CLAVEMAQUINA, and
    // the rows that do not use USUARIO are unaffected by it.
    QVariantList v;
    QCOMPARE(f.Sql(tabla, v, { { QStringLiteral("USUARIO"), QStringLiteral("CLAVEMAQUINA") } }), sql);
    QCOMPARE(v, valores);
}

// Assignments as voucher printing writes them; sort fields with their sign.
void TstMotorReportes::asignacionesYOrden()
{
    // Seven entries go in and five come out: the blank one and the one without an equals sign are
    // dropped without an error. The names become capitals, and spaces around the equals sign do
    // not count.
    const QMap<QString, QString> a = LeeAsignaciones({ QStringLiteral("NombreEmpresa = 'ACME SA'"),
        QStringLiteral("Telefono= 'Telefono:4444'"), QString(), QStringLiteral("Titulo=''"),
        QStringLiteral("Nota='O'Brien'"), QStringLiteral("sin igual"),
        QStringLiteral("EMPRESA = ") + ClsReportes::TextoFormula(QStringLiteral("D'Alessandro & Hijos")) });
    QCOMPARE(a.value("NOMBREEMPRESA"), "ACME SA");
    QCOMPARE(a.value("TELEFONO"), "Telefono:4444");
    // QMap::value gives an empty text for a missing key too, so contains is what tells an
    // assignment of empty text from an entry that was dropped.
    QVERIFY(a.contains("TITULO"));
    QCOMPARE(a.value("TITULO"), QString());
    // The quote inside the text was not doubled by its writer, yet it survives: the value runs to
    // the last quote, not to the second one.
    QCOMPARE(a.value("NOTA"), "O'Brien");
    // What a writer quotes arrives as it was written.
    QCOMPARE(a.value("EMPRESA"), "D'Alessandro & Hijos");
    QCOMPARE(a.size(), 5);

    // The sign before the braces gives the direction. The blank entry and the one whose field is
    // not a plain name are left out, so four entries give two sort fields, and the order of the
    // remaining ones is kept.
    const QList<CampoOrden> o = LeeOrden({ QStringLiteral("+{V_Mv_CpteInsumos.Id}"),
        QStringLiteral("-{AUX.FECHA}"), QString(), QStringLiteral("{X.Y; DROP}") });
    QCOMPARE(o.size(), 2);
    // As in the selection formulas, the table name is turned to capitals, while the field name
    // keeps the case it was written in.
    QCOMPARE(o[0].tabla, "V_MV_CPTEINSUMOS");
    QCOMPARE(o[0].campo, "Id");
    QVERIFY(!o[0].descendente);
    QVERIFY(o[1].descendente);
}

namespace {

// Runs one statement and, on failure, logs it with the first database error, so that a broken
// fixture can be told from a broken report.
bool ejecuta(db::ClsBaseDatos &s, const QString &sql, const QVariantList &v = {})
{
    if (s.Ejecutar(sql, v))
        return true;
    qWarning() << sql << s.Errors().PrimeraDescripcion(QString());
    return false;
}

// Fills the tables both database tests print from. Every step is written as ok = ok && ..., so
// after the first failure nothing more is executed and the log holds the statement that caused it.
// The callers check the result before they render anything.
bool llenaFixture(db::ClsBaseDatos &s)
{
    const QDateTime dia(QDate(2026, 3, 2), QTime(9, 0));
    bool ok = true;
    // Inserts a voucher header and cuts branch, number and letter out of its identifier, which
    // must be 4 + 8 + 1 characters long: 000100000007X gives 0001, 00000007 and X.
    auto cpte = [&](const char *tc, const char *id, const char *nombre, double importe) {
        ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                          "SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, IMPORTE, "
                                          "COMENTARIOS, IDVENDEDOR, Transporte) VALUES (?, ?, 0, ?, ?, ?, "
                                          "?, 'C001', ?, ?, 'Comentario del cliente', '1', '12')"),
                   { tc, id, QString(id).left(4), QString(id).mid(4, 8), QString(id).right(1), dia, nombre,
                       importe });
    };
    cpte("OT", "000100000007X", "Panadería Los Álamos", 0);
    // The technician of the order by its code, as the order stores it.
    ok = ok && ejecuta(s, QStringLiteral("UPDATE V_MV_CPTE SET IDTECNICO = '   3' WHERE TC = 'OT'"));
    // Codes are stored four characters wide, filled with spaces on the left. The same spaces must
    // stand here and in the order's IDTECNICO, or the two would not be equal and the name could
    // not be looked up.
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES "
                                      "('   3', 'ROBERTO DÍAZ')"));
    // A task recorded only as work records.
    for (int i = 1; i <= 2; ++i) {
        // Task 9 has no row among the order's tasks, only these two records of 35 and 70 minutes.
        // Its printout shows them as 00:35 and 01:10, with a total of 01:45.
        ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_DIARIOS (IdDiario, TC, IdComprobante, "
                                          "IdComplemento, IDTAREA, Descripcion, Minutos) VALUES (?, 'OT', "
                                          "'000100000007X', 0, '   9', 'Soldadura del caño', ?)"),
                   { i, 35 * i });
    }
    // Two observations of different types. The printout of the whole order must show both, while
    // that of a single task must leave out 'Llamar antes de ir'.
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                      "TIPO_OBS, OBSERVACION) VALUES ('OT', '000100000007X', 0, 'EN', "
                                      "'Llamar antes de ir'), ('OT', '000100000007X', 0, 'PP', "
                                      "'Garantía de 90 días')"));
    cpte("NP", "000100000003X", "Clínica del Sur", 0);
    cpte("FC", "000200000055A", "Ferretería Norte", 1815.5);
    // Forty-five tasks of 90 minutes make 4050 minutes, or 67:30, and enough rows to run on to a
    // second page. Task 2 alone is marked NOOFICIAL, so a printout that filters on that flag
    // counts 44 tasks: 3960 minutes, or 66:00. Only task 1 has an additional description.
    for (int i = 1; i <= 45; ++i) {
        ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                          "SECUENCIA, IDTAREA, DESCRIPCION, IDTECNICO, HORAS, NOOFICIAL, "
                                          "DESCRIPCIONADICIONAL) VALUES ('OT', '000100000007X', 0, ?, '   1', "
                                          "?, '   3', 90, ?, ?)"),
                   { i, QStringLiteral("Revisión del horno %1").arg(i), i == 2 ? 1 : 0,
                       i == 1 ? QStringLiteral("Cambiar la junta de la puerta") : QString() });
    }
    // Task technicians by their codes as the tasks store them: one of another
    // technician than the order's, and on the request (whose header has none)
    // one known and one that the technicians do not hold.
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES "
                                      "('   5', 'LUCÍA FERNÁNDEZ')"));
    // Its hourly value without VAT as the task editor stores it; the value
    // with VAT and the line total are columns no writer fills.
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                      "SECUENCIA, IDTAREA, DESCRIPCION, IDTECNICO, HORAS, NOOFICIAL, "
                                      "VALORHORA_S_IVA) VALUES ('OT', '000100000007X', 0, 46, '   7', "
                                      "'Limpieza de quemadores', '   5', 0, 0, 1234.5)"));
    // The two tasks of the request last 120 and 30 minutes, hence the 02:30 its printout must
    // show. The second one's technician code has no name to be found, so the code 77 itself is
    // expected on paper.
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                      "SECUENCIA, IDTAREA, DESCRIPCION, IDTECNICO, HORAS) VALUES ('NP', "
                                      "'000100000003X', 0, 1, '   2', 'Cambio de filtros', '   3', 120), "
                                      "('NP', '000100000003X', 0, 2, '   4', 'Prueba de presión', "
                                      "'  77', 30)"));
    // Inserts a supply line. The unit price goes into both PRECIO and IMPORTE, and only TOTAL is
    // multiplied by the quantity.
    auto insumo = [&](const char *tc, const char *id, int sec, const char *art, const char *desc,
                      double cant, double precio) {
        ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                          "SECUENCIA, IDARTICULO, DESCRIPCION, CANTIDAD, PRECIO, IMPORTE, "
                                          "TOTAL) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"),
                   { tc, id, sec, art, desc, cant, precio, precio, cant * precio });
    };
    insumo("OT", "000100000007X", 1, "RES-10", "Resistencia 10 kW", 2, 0);
    // The invoice lines come to 100 x 3.155 = 315.50 and 3 x 500 = 1500.00, together the 1815.50
    // of its header. Changing one of them breaks that agreement.
    insumo("FC", "000200000055A", 1, "TOR-8", "Tornillo 8 mm", 100, 3.155);
    insumo("FC", "000200000055A", 2, "MAR-1", "Martillo", 3, 500);
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                      "SECUENCIA, TIPO_OBS, OBSERVACION) VALUES ('FC', '000200000055A', 0, 1, "
                                      "'PP', 'Entregar por la tarde')"));
    // The print data of this program session, as its runs write it, and a row
    // that another instance of the program under the same key wrote.
    const QString sesion = tarvisol::impresion::SesionImpresion();
    // The print table holds amounts as finished text, not numbers, so the receipt shows 1565,50
    // without a thousands separator. The figures belong together: 1815,50 of the invoice less
    // 250,00 paid leaves 1565,50.
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, SESION, TC, IDCOMPROBANTE, "
                                      "IDCOMPLEMENTO, TIPO, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, "
                                      "COLUMNA8, COLUMNA9, COLUMNA10, COLUMNA11) VALUES ('PC|ANA', ?, 'CB', "
                                      "'000100000020X', 0, '1', '05/03/2026', 'FC-000200000055A', "
                                      "'250,00', 'Caja', '250,00', '1815,50', '   1', '1565,50')"),
                   { sesion });
    // Three rows under the same key and voucher, of which the first two take the bound session and
    // the third a session of its own. A receipt that filtered by key alone would also print 'Otra
    // instancia', which its case lists as text that must be absent.
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, SESION, TC, IDCOMPROBANTE, "
                                      "IDCOMPLEMENTO, TIPO, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, "
                                      "COLUMNA8, COLUMNA10) VALUES ('PC|ANA', ?, 'CB', '000100000020X', 0, '1', "
                                      "'Valores a depositar(Propio)', 'CH-0012 (20/12345678/9)', "
                                      "'007-Banco Galicia', '15/04/2026', '400,00', '   1'), ('PC|ANA', ?, "
                                      "'CB', '000100000020X', 0, '1', 'Visa(Propio)', 'CUP77', "
                                      "'Socio: 4455', ' Nº Cuotas 3', '300,13', '   1'), ('PC|ANA', "
                                      "'otra-sesion', 'CB', '000100000020X', 0, '1', 'Otra instancia', "
                                      "'', '', '', '999,99', '   1')"),
                   { sesion, sesion });
    // Quantities 5 and 10 for ART-1 and ART-2; the stock printout is checked for the second as
    // 10,00.
    for (int i = 1; i <= 2; ++i) {
        ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, FECHA, IDARTICULO, "
                                          "CANTIDAD) VALUES ('IR', '000100000004X', ?, ?, ?)"),
                   { dia, QStringLiteral("ART-%1").arg(i), i * 5 });
    }
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, "
                                      "FECHA, CUENTA, NOMBRE, IMPORTE) VALUES ('FCC', '000300000012A', "
                                      "'0003', '00000012', 'A', ?, 'P010', 'Distribuidora Oeste', 999.9)"),
                   { dia });
    // The two sides of one entry, 1815.5 and -1815.5, which cancel out. The column numero asiento
    // has a space in its name and must be quoted in SQL, while the selection formula calls it
    // NUMEROASIENTO.
    for (int i = 1; i <= 2; ++i) {
        ok = ok && ejecuta(s, QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, "
                                          "SECUENCIA, CUENTA, FECHA, Mes_Operativo, \"numero asiento\", "
                                          "Detalle, Importe) VALUES ('FC', '0002', '00000055', 'A', ?, "
                                          "?, ?, 3, 17, ?, ?)"),
                   { i, i == 1 ? "1.1.01" : "4.1.01", dia, i == 1 ? "Deudores por ventas" : "Ventas",
                       i == 1 ? 1815.5 : -1815.5 });
    }
    return ok;
}

} // namespace

namespace {

// The pages of a PDF as pictures, to be looked at (kept when the environment
// names a folder for them); how many there are.
int paginasVistas(const QString &carpeta, const QString &pdf)
{
    // pdftoppm adds a page number to this base name, one picture for each page. The count below
    // takes every pagina*.png in the folder, so the folder must not hold the pages of an earlier
    // report.
    const QString base = carpeta + QStringLiteral("/pagina");
    if (QProcess::execute(QStringLiteral("pdftoppm"),
            { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf, base })
        != 0)
        return 0;
    const QStringList png = QDir(carpeta).entryList({ QStringLiteral("pagina*.png") });
    const QString guarda = qEnvironmentVariable("TARVISOL_CAPTURAS");
    if (!guarda.isEmpty()) {
        // The row's tag becomes part of the file name, so each run of characters other than plain
        // letters and digits is turned into one underscore. QFile::copy does not overwrite, so
        // pictures already in the folder from an earlier run stay as they were.
        QString etiqueta = QString::fromUtf8(QTest::currentDataTag());
        etiqueta.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        for (const QString &f : png)
            QFile::copy(carpeta + QLatin1Char('/') + f, guarda + QLatin1Char('/') + etiqueta + QLatin1Char('-') + f);
    }
    return int(png.size());
}

// A text that is an hours figure, "01:30" or "67:30".
bool esHora(const QString &t)
{
    // Two or more digits before the colon, because a total of hours may go past 99. The anchors
    // demand that the whole text be the figure, so a date followed by a time does not count as
    // hours.
    static const QRegularExpression hora(QStringLiteral("^\\d{2,}:\\d{2}$"));
    return hora.match(t).hasMatch();
}

// Where a printout's hours stand: the lines of its task rows (a line that
// starts with the task's code) and of its total of hours. The page footer's
// time of printing is no hour of the order, and reads "00:00" at midnight.
QString lugarDeLasHoras(const QString &texto)
{
    // Digits, then at least two spaces, then text: the gap between the code column and the next
    // one. A line that begins with a date fails, since a slash follows its first digits.
    static const QRegularExpression fila(QStringLiteral("^\\s*\\d+\\s{2,}\\S"));
    QStringList lineas;
    for (const QString &l : texto.split(QLatin1Char('\n'))) {
        if (fila.match(l).hasMatch() || l.contains(QLatin1String("Total de horas")))
            lineas << l;
    }
    return lineas.join(QLatin1Char('\n'));
}

// One printout of a shipped definition. Every text in esperados must be found in the PDF and none
// of those in ausentes; both are plain substring searches over the text of all pages.
struct Caso
{
    const char *nombre;
    QString definicion;
    QString formula;
    QStringList subreportes;
    QStringList esperados;
    QStringList ausentes;
    int paginas; // at least
};

} // namespace

// Multiplies the cases by the database engines, so a formula that works on only one of them shows
// up under that engine's name in the row tag.
void TstMotorReportes::definiciones_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("definicion");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("subreportes");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QStringList>("ausentes");
    QTest::addColumn<int>("paginas");

    // The expected figures follow from the fixture: 66:00 is 44 tasks of 90 minutes. The absent
    // 66,00, 90,00 and 120,00 would mean that minutes or hours were printed as plain decimals. The
    // space that ends 'Revisión del horno 2 ' matters, because without it the text would also be
    // found in tasks 20 to 29, which are printed.
    const QList<Caso> casos {
        { "customer work order: official tasks, hours as hours, over pages", "OrdenTrabajoCliente.html",
            " {V_MV_CPTETAREAS.NoOficial}=false  AND  {V_MV_CPTE.TC} = 'OT' AND "
            "{V_MV_CPTE.IDCOMPROBANTE} = '000100000007X' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0",
            {},
            { "Servicios Tarvisol SA", "ORDEN DE TRABAJO", "Panadería Los Álamos", "ROBERTO DÍAZ",
                "Revisión del horno 45", "Cambiar la junta de la puerta", "Resistencia 10 kW", "Página 2 de",
                "01:30", "66:00", "BORRADOR", "LUCÍA FERNÁNDEZ" },
            { "Revisión del horno 2 ", "66,00", "90,00" }, 2 },
        { "work request", "SolicitudTrabajo.html",
            " {V_MV_CPTE.TC} = 'NP' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000003X'", {},
            { "BORRADOR 0001-00000003", "Cambio de", "02:00", "Clínica del Sur", "ROBERTO DÍAZ", "77",
                "02:30" },
            { "Panadería", "120,00" }, 1 },
        { "order ticket with its observations sub-report", "Comanda.html",
            " {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000200000055A'",
            { "RP_CpteObs" },
            { "Ferretería Norte", "Tornillo 8 mm", "1.500,00", "1.815,50", "Entregar por la tarde" }, {}, 1 },
        { "order ticket without the sub-report", "Comanda.html",
            "{V_MV_CPTE.IDCOMPROBANTE} = '000200000055A' AND {V_MV_CPTE.TC} = 'FC'", {},
            { "Martillo" }, { "Entregar por la tarde" }, 1 },
        { "receipt from the print table", "Recibo.html",
            " {AUX_MV_CPTE.TC} = 'CB' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000100000020X' AND "
            "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND  {AUX_MV_CPTE.USUARIO} = 'PC|ANA'",
            {}, { "FC-000200000055A", "Caja", "1565,50", "Pago de la factura", "250,00", "CUP77", "300,13" },
            { "Otra instancia" }, 1 },
        { "receipt of another workstation: no data", "Recibo.html",
            " {AUX_MV_CPTE.TC} = 'CB' AND {AUX_MV_CPTE.USUARIO} = 'OTRO|PUESTO'", {},
            { "No hay datos de impresión" }, {}, 1 },
        { "stock movement", "Stock.html",
            " {V_MV_STOCK.TC} = 'IR' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000004X' ", {},
            { "MOVIMIENTO DE STOCK", "ART-1", "ART-2", "10,00" }, {}, 1 },
        { "purchase voucher", "Compras.html",
            "{C_MV_CPTE.IDCOMPROBANTE} = '000300000012A' AND {C_MV_CPTE.TC} = 'FCC'", {},
            { "Distribuidora Oeste", "999,90" }, {}, 1 },
        { "accounting entry", "Asiento.html",
            "{MV_ASIENTOS.TC} = 'FC' AND {MV_ASIENTOS.SUCURSAL} = '0002' AND {MV_ASIENTOS.NUMERO} = "
            "'00000055' AND {MV_ASIENTOS.LETRA} = 'A' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
            "{MV_ASIENTOS.NUMEROASIENTO} = 17",
            {}, { "Asiento 17", "Deudores por ventas", "-1.815,50" }, {}, 1 },
    };
    for (const QString &motor : prueba::motores()) {
        for (const Caso &c : casos) {
            QTest::newRow(qPrintable(motor + QStringLiteral(": ") + QLatin1String(c.nombre)))
                << motor << c.definicion << c.formula << c.subreportes << c.esperados << c.ausentes
                << c.paginas;
        }
    }
}

// Builds a fresh database for the row, fills it, renders one definition to a PDF and compares the
// text of that file with the two lists.
void TstMotorReportes::definiciones()
{
    QFETCH(QString, motor);
    QFETCH(QString, definicion);
    QFETCH(QString, formula);
    QFETCH(QStringList, subreportes);
    QFETCH(QStringList, esperados);
    QFETCH(QStringList, ausentes);
    QFETCH(int, paginas);
    // Looked for before the database is set up, so that a machine without the tool skips the row
    // instead of reporting missing texts.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // QVERIFY and QCOMPARE leave the function as soon as they fail, so the connection is closed by
    // a destructor. It is declared after b and therefore destroyed before it: the connection ends
    // while the test database still exists.
    struct Cierra
    {
        ~Cierra() { ModGlobal::BaseDatos().Desconectar(); }
    } cierra;
    QVERIFY(llenaFixture(ModGlobal::BaseDatos()));

    // The request is put together by hand here, which tests the engine apart from voucher
    // printing; impresionesDeOrden() takes its request from the real callers.
    PeticionReporte p;
    p.archivo = QStringLiteral(TARVISOL_DEFINICIONES "/") + definicion;
    p.formulaSeleccion = formula;
    // Assignments in the form LeeAsignaciones() reads. The same set goes with every definition,
    // though some of it matters to certain cases: 'Pago de la factura', which the receipt must
    // show, comes from Prm_Concepto and is nowhere in the fixture.
    p.parametros = { QStringLiteral("NombreEmpresa = 'Servicios Tarvisol SA'"),
        QStringLiteral("Direccion = 'Av. Siempre Viva 742  1 B'"), QStringLiteral("CUIT= 'CUIT:30-1'"),
        QStringLiteral("Prm_Concepto = 'Pago de la factura'"), QStringLiteral("Prm_ImporteCpte = '250'") };
    // The word BORRADOR that the work order and the request must show comes from this formula
    // alone.
    p.formulas.insert(0, QStringLiteral("Titulo='BORRADOR'"));
    // A sub-report prints only when it is asked for. The ticket is rendered both with and without
    // RP_CpteObs, and the observation must appear in the first case and be missing in the second.
    for (const QString &s : subreportes)
        p.subreportes.append({ s, QString(), true });
    p.destino = PeticionReporte::Destino::Archivo;
    p.archivoSalida = b.carpeta + QStringLiteral("/reporte.pdf");
    // The result is checked before the file is read, so a failed run reports the engine's own
    // description and not a list of texts that could not be found.
    const ResultadoReporte r = reportes::Ejecuta(p);
    QVERIFY2(r.ok, qPrintable(r.descripcion));
    const QString texto = prueba::TextoDePdf(p.archivoSalida);
    for (const QString &e : esperados)
        QVERIFY2(texto.contains(e), qPrintable("falta \"" + e + "\" en\n" + texto));
    for (const QString &a : ausentes)
        QVERIFY2(!texto.contains(a), qPrintable("sobra \"" + a + "\""));

    // At least, not exactly: fonts and page breaks may differ between machines, but the 45 tasks
    // must not end up on a single page.
    QVERIFY(paginasVistas(b.carpeta, p.archivoSalida) >= paginas);
}

// The printouts a user makes of a work order and an invoice, end to end: the
// print data run as its caller runs it, voucher printing's request (company
// formulas from the configuration, the selection), and that request rendered
// with the shipped definition. Codes at their stored width, minutes in HORAS.
void TstMotorReportes::impresionesDeOrden_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("impresion"); // "tarea <code as listed>", "orden", "cliente", "factura"
    // Becomes SI or NO in the setting NoMostrarImportesEnOT. With true, the technician's order
    // must lose its hours and hourly value, while the customer's order must still show them.
    QTest::addColumn<bool>("ocultaHoras");
    QTest::addColumn<QString>("definicion");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QStringList>("ausentes");

    // Hides the Caso of the namespace within this function. The char pointers are turned into text
    // as Latin-1 further down, so names with accents would come out wrong; the two lists hold real
    // QStrings and may have them.
    struct Caso
    {
        const char *que, *impresion;
        bool oculta;
        const char *definicion;
        QStringList esperados, ausentes;
    };
    // 67:30 is all 45 tasks of 90 minutes, since this order does not leave out task 2; the task
    // without hours brings the count to 46 and adds no time. The absent 90,00 and 1,50 are that
    // task time printed as minutes or as decimal hours. D''Alessandro would mean that the quote
    // doubled for the formula had reached the paper.
    const QList<Caso> casos {
        { "a task of the list, its code trimmed by the list", "tarea 7", false, "OrdenTrabajo.html",
            { "D'Alessandro & Hijos", "IVA:Responsable Inscripto", "CUIT:30-12345678-9",
                "Detalles de Tareas a Realizar", "Limpieza de quemadores", "00:00", "ROBERTO DÍAZ",
                "Valor hora sin IVA", "1234,50" },
            { "Revisión del horno", "No hay datos de impresión", "D''Alessandro", "Llamar antes de ir",
                "0,00", "Importe" } },
        { "a task of the list with its hours hidden: no hourly value either", "tarea 7", true,
            "OrdenTrabajo.html", { "Limpieza de quemadores", "Valor hora sin IVA" },
            { "1234,50", "00:00" } },
        { "a task recorded only as work records", "tarea  9 ", false, "OrdenTrabajo.html",
            { "Soldadura del caño", "00:35", "01:10", "Total de horas (2 tareas)", "01:45" },
            { "Revisión del horno", "Limpieza" } },
        { "the whole order: every section of its print data", "orden", false, "OrdenTrabajo.html",
            { "Llamar antes de ir", "Revisión del horno 45", "Cambiar la junta de la puerta", "01:30",
                "Total de horas (46 tareas)", "67:30", "Resistencia 10 kW", "Garantía de 90 días",
                "Av. Colón 1234", "Córdoba (5000)", "Telefono:351 555-0100", "1234,50" },
            { "90,00", "1,50", "La orden no tiene tareas" } },
        { "the whole order with its hours hidden", "orden", true, "OrdenTrabajo.html",
            { "Revisión del horno 45", "Limpieza de quemadores", "Total de horas (46 tareas)" },
            { "01:30", "67:30", "00:00", "1234,50" } },
        { "the customer's work order keeps showing hours", "cliente", true, "OrdenTrabajoCliente.html",
            { "ROBERTO DÍAZ", "66:00", "D'Alessandro & Hijos" }, { "Revisión del horno 2 " } },
        { "an invoice: supplies, footer and the amount in words", "factura", false, "Comprobante.html",
            { "Tornillo 8 mm", "Martillo", "500,00", "1500,00", "Entregar por la tarde",
                "un mil ochocientos quince Pesos con cincuenta Centavos", "D'Alessandro & Hijos" },
            { "No hay datos de impresión" } },
    };
    for (const QString &m : prueba::motores()) {
        for (const Caso &c : casos) {
            QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(c.que)))
                << m << QString::fromLatin1(c.impresion) << c.oculta << QString::fromLatin1(c.definicion)
                << c.esperados << c.ausentes;
        }
    }
}

// Works in two stages. The real printing code runs first against an engine that only keeps the
// request, and then that request is rendered by the true engine, so the formulas and the selection
// under test are those the program itself produces.
void TstMotorReportes::impresionesDeOrden()
{
    QFETCH(QString, motor);
    QFETCH(QString, impresion);
    QFETCH(bool, ocultaHoras);
    QFETCH(QString, definicion);
    QFETCH(QStringList, esperados);
    QFETCH(QStringList, ausentes);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Undoes what the test sets globally, also when a check fails halfway. The installed engine
    // refers to a local variable of this function, so leaving it in place would let a later test
    // write to an object that no longer exists.
    struct Cierra
    {
        ~Cierra()
        {
            ClsReportes::InstalaMotor({});
            ModGlobal::BaseDatos().Desconectar();
            ModGlobal::ClaveMaquina.clear();
        }
    } cierra;
    // Amounts are expected as 1234,50, so the regional settings are reset and the decimal comma
    // and two decimals set here instead of being taken from the machine.
    ModGlobal::ReiniciaRegional();
    ModGlobal::Regional().SimboloDecimal = QStringLiteral(",");
    ModGlobal::CantidadDecimales = QStringLiteral("2");
    // Different from the PC|ANA of the fixture's print rows, so the rows written under this key
    // can be told from those already in the table.
    ModGlobal::ClaveMaquina = QStringLiteral("PUESTO|ANA");
    ModGlobal::CarpetaPrograma = b.carpeta + QLatin1Char('/');
    // A new object drops whatever an earlier row left in the global one; its folder must be set
    // again after that.
    ModGlobal::Reportes() = ClsReportes();
    ModGlobal::Reportes().Carpeta = ModGlobal::CarpetaPrograma;
    // Opening for writing is enough to create the files, and they stay empty: the request is
    // pointed at a shipped definition before it is rendered.
    for (const char *f : { "OT.RPT", "FC.RPT", "VUZIZU-R.eda" }) {
        QFile forma(b.carpeta + QLatin1Char('/') + QLatin1String(f));
        QVERIFY(forma.open(QIODevice::WriteOnly));
    }
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(llenaFixture(s));
    // The company's CONDIVA below is the code 1; this row gives it the description printed as
    // IVA:Responsable Inscripto.
    QVERIFY(ejecuta(s, QStringLiteral("INSERT INTO TA_CONDIVA (Codigo, DESCRIPCION) VALUES ('1', "
                                      "'Responsable Inscripto')")));
    // The printout joins some of these entries: street and number become 'Av. Colón 1234', and
    // town and postal code 'Córdoba (5000)'. The apostrophe in the name checks that it gets
    // through the quoting of a formula unchanged.
    const std::pair<const char *, const char *> empresa[] = { { "NOMBRE", "D'Alessandro & Hijos" },
        { "CALLE", "Av. Colón" }, { "NUMERO", "1234" }, { "LOCALIDAD", "Córdoba" }, { "CPOSTAL", "5000" },
        { "TELEFONO", "351 555-0100" }, { "CONDIVA", "1" }, { "CUIT", "30-12345678-9" } };
    // The keys are plain ASCII, but the values have accents and must be read as UTF-8; as Latin-1,
    // Colón would be stored garbled.
    for (const auto &[clave, valor] : empresa)
        ModGlobal::GrabaDfg(QLatin1String(clave), QString::fromUtf8(valor));
    ModGlobal::GrabaDfg(QStringLiteral("NoMostrarImportesEnOT"), ocultaHoras ? "SI" : "NO");

    PeticionReporte pedida;
    // Takes the engine's place: it copies the request and answers success, so the calling code
    // goes on as if the report had been printed. Should several requests come, the last one is
    // kept.
    ClsReportes::InstalaMotor([&](const PeticionReporte &p) {
        pedida = p;
        return ResultadoReporte { true, 0, {} };
    });
    const QString clave = QStringLiteral("OT  000100000007X 0");
    // Dropping six characters removes 'tarea ' and leaves the code as a list might hand it over:
    // '7' in one row, ' 9 ' in another. Both must still find tasks stored with four-character
    // codes.
    if (impresion.startsWith(QLatin1String("tarea "))) {
        impresion::ImprimeOrdenDeTarea(clave, impresion.mid(6));
    } else if (impresion == QLatin1String("cliente")) {
        impresion::Imprime(impresion::ImpresionOT(QStringLiteral("000100000007X"), true, QString(), b.carpeta));
    } else {
        // As the e-mail and reprint commands print a voucher: its print data
        // with three-row headings, then voucher printing.
        const bool factura = impresion == QLatin1String("factura");
        const QString tc = factura ? QStringLiteral("FC") : QStringLiteral("OT");
        const QString numero = factura ? QStringLiteral("000200000055A") : QStringLiteral("000100000007X");
        // Takes the voucher number in its three parts: 000200000055A is passed as 0002, 00000055
        // and A.
        QVERIFY(ModGlobal::GeneraAuxiliarComprobantes(tc, numero.left(4), numero.mid(4, 8), numero.mid(12),
            QStringLiteral("0"), 3));
        QStringList orden { QString() };
        QString formula;
        QStringList otros { QString() };
        int destino = ModGlobal::Reportes().Destino;
        bool no = false, contable = false, mail = false;
        QString fecha, formulario;
        ModGlobal::ImprimirComprobante(tc, numero, QStringLiteral("0"), tc, orden, formula, otros, destino,
            no, fecha, formulario, contable, mail);
    }
    // The file name stays empty when no request came. Checked here, because the next line fills it
    // in and would hide that.
    QVERIFY2(!pedida.archivo.isEmpty(), "no se pidió ningún reporte");

    // Only the definition, the destination and the output file are replaced. Formulas and
    // selection must stay as captured, since they are what this test is about.
    pedida.archivo = QStringLiteral(TARVISOL_DEFINICIONES "/") + definicion;
    pedida.destino = PeticionReporte::Destino::Archivo;
    pedida.archivoSalida = b.carpeta + QStringLiteral("/impresion.pdf");
    const ResultadoReporte r = reportes::Ejecuta(pedida);
    QVERIFY2(r.ok, qPrintable(r.descripcion));
    const QString texto = prueba::TextoDePdf(pedida.archivoSalida);
    // Hours are looked for where the hours stand; the rest in the whole text.
    const QString horas = lugarDeLasHoras(texto);
    // Gives back a reference to one of the two texts, both of which live until the end of the
    // function. For example, 00:00 is searched in the task lines and 1234,50 in everything.
    const auto donde = [&](const QString &t) -> const QString & {
        return esHora(t) ? horas : texto;
    };
    for (const QString &e : esperados)
        QVERIFY2(donde(e).contains(e), qPrintable("falta \"" + e + "\" en\n" + donde(e)));
    for (const QString &a : ausentes)
        QVERIFY2(!donde(a).contains(a), qPrintable("sobra \"" + a + "\" en\n" + donde(a)));
    QVERIFY(paginasVistas(b.carpeta, pedida.archivoSalida) >= 1);
}

// A file that is not a definition, or a marker it does not know, is refused
// with the reason, before any query.
void TstMotorReportes::definicionNoValida()
{
    QString error;
    // Without the opening marker @reporte any HTML page would pass for a definition, so its
    // absence is an error that names the marker.
    DefinicionReporte::Lee(QStringLiteral("<html>informe</html>"), &error);
    QVERIFY(error.contains(QStringLiteral("@reporte")));
    error.clear();
    // The table of @fuente is refused as soon as it is not a plain name; the ;DELETE behind it is
    // reported as a fault of that marker.
    DefinicionReporte::Lee(QStringLiteral("<!--@reporte--><!--@fuente V_MV_CPTE;DELETE-->"), &error);
    QVERIFY(error.contains(QStringLiteral("@fuente")));
    error.clear();
    DefinicionReporte::Lee(QStringLiteral("<!--@reporte--><!--@tabla X-->"), &error);
    QVERIFY(error.contains(QStringLiteral("@tabla")));
    // A looked-up field whose names are not plain names never reaches SQL.
    for (const char *busca : { "NOMBRE=V_TA_TECNICOS.NOMBRE", "NOMBRE=V_TA_TECNICOS.NOMBRE(ID;DROP)",
             "NOMBRE=V_TA_TECNICOS.NOMBRE(1ID)", "NOMBRE=T.NOMBRE(ID) OR 1=1" }) {
        // Cleared each time round because the four cases expect the same message, and one left
        // over would make the next case pass. They cover a lookup with no key field, a key holding
        // a semicolon, a key that begins with a digit, and text after the closing parenthesis.
        error.clear();
        DefinicionReporte::Lee(QStringLiteral("<!--@reporte--><!--@detalle V_MV_CPTETAREAS busca=\"")
                + QLatin1String(busca) + QStringLiteral("\"-->"),
            &error);
        QVERIFY2(error.contains(QStringLiteral("Búsqueda no válida")), busca);
    }
}

// A shared part stands where its marker is; a missing part, or one named
// with a folder, makes the definition unreadable.
void TstMotorReportes::partesIncluidas()
{
    QTemporaryDir dir;
    // True only when the whole text was written, so a full disk fails here and not as a puzzling
    // parse error later.
    auto escribe = [&dir](const char *nombre, const QByteArray &texto) {
        QFile f(dir.filePath(QLatin1String(nombre)));
        return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
    };
    QVERIFY(escribe("Parte.html", "<b>{@NombreEmpresa}</b>\n"));
    // The part is included twice, once alone and once after text of the footer itself, to show
    // that it is put in at its marker and that the section goes on until the next section marker.
    // The column heading comes after the footer, so the sections need not follow their order on
    // paper.
    QVERIFY(escribe("bien.rpt", "<!--@reporte-->\n<!--@encabezado-->\n<!--@incluye Parte.html-->\n"
                                "<!--@pie-->\npie\n<!--@incluye Parte.html-->\n<!--@cabecera-->\nhola\n"));
    QVERIFY(escribe("falta.rpt", "<!--@reporte-->\n<!--@encabezado-->\n<!--@incluye Otra.html-->\n"));
    // The error must speak of the marker, not of a file that was not found: a name with a folder
    // is refused for what it is, whether or not such a file exists.
    QVERIFY(escribe("carpeta.rpt", "<!--@reporte-->\n<!--@pie-->\n<!--@incluye ../Parte.html-->\n"));
    QString error;
    const DefinicionReporte d = DefinicionReporte::LeeArchivo(dir.filePath("bien.rpt"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(d.encabezado.trimmed(), QStringLiteral("<b>{@NombreEmpresa}</b>"));
    QCOMPARE(d.pie.trimmed(), QStringLiteral("pie\n<b>{@NombreEmpresa}</b>"));
    QCOMPARE(d.cabecera.trimmed(), QStringLiteral("hola"));
    DefinicionReporte::LeeArchivo(dir.filePath("falta.rpt"), &error);
    QVERIFY2(error.contains(QStringLiteral("Otra.html")), qPrintable(error));
    error.clear();
    DefinicionReporte::LeeArchivo(dir.filePath("carpeta.rpt"), &error);
    QVERIFY2(error.contains(QStringLiteral("incluye")), qPrintable(error));
}

// Each export format of the file destination holds the report's header,
// table and texts; the report saved with its data reads back whole and
// still makes the PDF.
namespace {

// What a file written twice holds the same: the sheet and its styles of a
// workbook (its zip keeps the time it was made), the pages of a PDF with the
// place of each word on them (its objects' order and dates change from one
// run to the next), every other file whole.
QByteArray contenidoComparable(const QString &archivo, int formato)
{
    // In a workbook, cell texts can be kept in sharedStrings.xml with only their index in the
    // sheet, so the sheet alone could look equal while the texts differ. The three parts are
    // joined and compared as one.
    if (formato == ClsReportes::FormatoXls) {
        return prueba::ParteDeZip(archivo, QStringLiteral("xl/worksheets/sheet1.xml"))
            + prueba::ParteDeZip(archivo, QStringLiteral("xl/styles.xml"))
            + prueba::ParteDeZip(archivo, QStringLiteral("xl/sharedStrings.xml"));
    }
    // Decided by the extension and not by the format code, because the unknown code 0 also
    // produces a PDF.
    if (ExtensionDeFormato(formato) == QLatin1String("pdf")) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
            { QStringLiteral("-bbox"), archivo, QStringLiteral("-") });
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QByteArray();
        QByteArray paginas;
        for (const QByteArray &linea : p.readAllStandardOutput().split('\n')) {
            // The meta lines carry details of the document, such as its dates, which change from
            // one run to the next; the pages and words do not.
            if (!linea.trimmed().startsWith("<meta"))
                paginas += linea + '\n';
        }
        return paginas;
    }
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each row gives a format code and the pieces of text its file must hold. The common list is what
// a reader sees; the HTML and RTF rows add the markup around it.
void TstMotorReportes::formatosDeArchivo_data()
{
    QTest::addColumn<int>("formato");
    QTest::addColumn<QStringList>("contiene");
    const QStringList todo { "Hoja 1 de 1", "Artículo", "1.234,50", "Año {x}" };
    QTest::newRow("PDF") << int(ClsReportes::FormatoPdf) << todo;
    QTest::newRow("código desconocido: PDF") << 0 << todo;
    QTest::newRow("HTML") << int(ClsReportes::FormatoHtml)
                          << (todo + QStringList { "<table", "<b>Año {x}</b>" });
    QTest::newRow("RTF") << int(ClsReportes::FormatoRtf)
                         << QStringList { "{\\rtf1", "Hoja 1 de 1", "Art\\u237?culo",
                                "{\\b A\\u241?o \\{x\\}}", "\\cell", "1.234,50" };
    // The workbook holds each field's value: an amount, a figure printed
    // bare ("2.125", no Spanish 2125) and a date as such, a code as its
    // text; a cell of text around a field, or a figure of the template
    // itself, as printed.
    QTest::newRow("planilla") << int(ClsReportes::FormatoXls)
                              << QStringList { "A1 s Hoja 1 de 1", "A2 s Artículo", "B2 n 1234.5",
                                     "A3 s 0001", "B3 n 2.125", "C3 s Total: 1.234,50",
                                     "A4 s 2.125", "A5 s Año {x}" };
    QTest::newRow("RPT") << int(ClsReportes::FormatoRpt) << QStringList { "tarvisol-reporte" };
}

// Writes one small page in the format of the row, reads the file back in the way that suits it,
// and compares it with the same page written under other desktop languages. The format that keeps
// its data goes on to be read back and turned into a PDF.
void TstMotorReportes::formatosDeArchivo()
{
    QFETCH(int, formato);
    QFETCH(QStringList, contiene);
    // The header's {pagina} and {paginas} are left as they stand here and filled when the pages
    // are written, which gives 'Hoja 1 de 1' for a single page.
    PaginasReporte p;
    p.titulo = QStringLiteral("Prueba");
    p.encabezado = QStringLiteral("<p>Hoja {pagina} de {paginas}</p>");
    const QDateTime alta(QDate(2029, 12, 31), QTime(13, 5));
    // The values keep their types, number, text or date, because that is how the workbook later
    // knows a figure from a code such as 0001.
    const RegistroDe fila { QStringLiteral("T"),
        { { QStringLiteral("IMPORTE"), 1234.5 },
            { QStringLiteral("CODIGO"), QStringLiteral("0001") },
            { QStringLiteral("CANTIDAD"), 2.125 }, { QStringLiteral("ALTA"), alta } } };
    // Fields are replaced before writing, so every format starts from the same body. {x} names no
    // field and must stay in the text. The three table rows become rows 2 to 4 of the sheet, under
    // the header in row 1, and the paragraph becomes row 5.
    p.cuerpo = Sustituye(
        QStringLiteral("<table><tr><td>Artículo</td><td>{T.IMPORTE|importe}</td>"
                       "<td>{T.ALTA|fecha}</td></tr><tr><td>{T.CODIGO}</td><td>{T.CANTIDAD}</td>"
                       "<td>Total: {T.IMPORTE|importe}</td></tr><tr><td>2.125</td>"
                       "<td>{T.ALTA}</td></tr></table><p><b>Año {x}</b></p>"),
        fila, {}, {});
    QTemporaryDir dir;
    const QString archivo = QDir(prueba::CarpetaDeEscritura(dir.path()))
                                .filePath(QStringLiteral("salida.") + ExtensionDeFormato(formato));
    QString error;
    QVERIFY2(EscribePaginas(p, formato, archivo, &error), qPrintable(error));
    // In the run made for another desktop language, writing the file is all there is to do. Going
    // on would reach the loop below, which asks for such runs again.
    if (prueba::EsOtroEscritorio())
        return;
    QString texto;
    if (formato == ClsReportes::FormatoXls) {
        // Checked first: a value the sheet marks as a number but that does not read as one would
        // make the cell comparison below pointless.
        QCOMPARE(prueba::NumerosRechazados(archivo), QStringList());
        // Each cell becomes a line of address, type and value, so that the row's expectations,
        // such as 'B2 n 1234.5', can be found as plain text.
        const QMap<QString, prueba::CeldaLibro> hoja = prueba::LeeHoja(archivo);
        for (auto it = hoja.cbegin(); it != hoja.cend(); ++it)
            texto += it.key() + QLatin1Char(' ') + it->tipo + QLatin1Char(' ') + it->valor + QLatin1Char('\n');
        // The format fecha keeps only the day, so C2 must be midnight of that date, while B4,
        // printed without a format, keeps 13:05 as well.
        QVERIFY(prueba::EsFechaDeLibro(hoja.value("C2"), alta.date().startOfDay()));
        QVERIFY(prueba::EsFechaDeLibro(hoja.value("B4"), alta));
    } else if (ExtensionDeFormato(formato) == QLatin1String("pdf")) {
        texto = prueba::TextoDePdf(archivo);
    } else {
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        texto = QString::fromUtf8(f.readAll());
    }
    for (const QString &c : contiene)
        QVERIFY2(texto.contains(c), qPrintable(c + QStringLiteral(" en:\n") + texto));
    // The same file whatever the desktop's language.
    for (const QString &idioma : { QStringLiteral("C"), QStringLiteral("tr_TR.UTF-8") }) {
        // A new folder for each language, since the file bears the same name there. The C language
        // writes figures with a decimal point and Turkish with a comma, so a figure formatted by
        // the desktop's settings would differ in one of the two.
        QTemporaryDir otro;
        QString salida;
        QVERIFY2(prueba::EscribeEnOtroEscritorio(idioma, otro.path(), &salida),
            qPrintable(salida));
        const QString suyo = QDir(otro.path()).filePath(QFileInfo(archivo).fileName());
        QCOMPARE(contenidoComparable(suyo, formato), contenidoComparable(archivo, formato));
    }
    if (formato != ClsReportes::FormatoRpt)
        return;
    // The saved report must give back header, body and title character for character, with the
    // page placeholders still unfilled, so that it can be laid out again later.
    PaginasReporte leidas;
    QVERIFY(LeeReporteConDatos(archivo, leidas, &error));
    QCOMPARE(leidas.encabezado, p.encabezado);
    QCOMPARE(leidas.cuerpo, p.cuerpo);
    QCOMPARE(leidas.titulo, p.titulo);
    const QString pdf = dir.filePath(QStringLiteral("salida.pdf"));
    QVERIFY(EscribePaginas(leidas, ClsReportes::FormatoPdf, pdf, &error));
    QVERIFY(prueba::TextoDePdf(pdf).contains(QStringLiteral("Artículo")));
    // A file that is not a saved report must be refused; the PDF just made serves as the example.
    QVERIFY(!LeeReporteConDatos(pdf, leidas, &error));
}

// Each row is a template and the exact text it must become. A number or date is wrapped in a span
// whose data-valor gives its kind and value: n for a number, f for a date, fh for a date with its
// time.
void TstMotorReportes::valoresParaLibro_data()
{
    QTest::addColumn<QString>("plantilla");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("cifra sin formato") << "{T.CANTIDAD}"
                                       << "<span data-valor=\"n:2.125\">2.125</span>";
    // The value carried along is the rounded one: 1234.5678 is printed as 1.234,57 and travels as
    // 1234.57, so the sheet and the paper agree.
    QTest::newRow("importe") << "{T.IMPORTE|importe}"
                             << "<span data-valor=\"n:1234.57\">1.234,57</span>";
    QTest::newRow("entero") << "{T.CANTIDAD|entero}" << "<span data-valor=\"n:2\">2</span>";
    // This is 2 to the 53rd plus 1, the first whole number a double cannot hold; passing through
    // one would turn the final 3 into a 2.
    QTest::newRow("número entero guardado") << "{T.ID}"
                                            << "<span data-valor=\"n:9007199254740993\">"
                                               "9007199254740993</span>";
    QTest::newRow("fecha") << "{T.ALTA|fecha}"
                           << "<span data-valor=\"f:2029-12-31\">31/12/2029</span>";
    QTest::newRow("fecha y hora sin formato")
        << "{T.ALTA}" << "<span data-valor=\"fh:2029-12-31T13:05\">31/12/2029 13:05</span>";
    // Texts as printed: a code, worked time, a value put into a tag.
    QTest::newRow("código") << "{T.CODIGO}"
                            << "0001";
    // 90 minutes become 01:30 as text only. Carrying the 90 along would put minutes in the sheet
    // where the paper shows hours.
    QTest::newRow("horas trabajadas") << "{T.MINUTOS|horas}" << "01:30";
    // Within a tag the bare value is used, since a span inside an attribute would break the HTML.
    QTest::newRow("en un atributo") << "<td title=\"{T.CANTIDAD}\">x</td>"
                                    << "<td title=\"2.125\">x</td>";
    // The text after the question mark stands in for a null field.
    QTest::newRow("texto de un vacío") << "{T.NADA?sin dato}" << "sin dato";
}

// A number or a date put into a report's text travels with its value, for
// the workbook; a text, or a value inside a tag, is printed as it is.
void TstMotorReportes::valoresParaLibro()
{
    QFETCH(QString, plantilla);
    QFETCH(QString, esperado);
    // The whole number is given as qlonglong to keep all its digits, and NADA holds an invalid
    // QVariant, the way a null is represented here.
    const RegistroDe fila { QStringLiteral("T"),
        { { QStringLiteral("CANTIDAD"), 2.125 }, { QStringLiteral("IMPORTE"), 1234.5678 },
            { QStringLiteral("ID"), qlonglong(9007199254740993LL) },
            { QStringLiteral("ALTA"), QDateTime(QDate(2029, 12, 31), QTime(13, 5)) },
            { QStringLiteral("CODIGO"), QStringLiteral("0001") },
            { QStringLiteral("MINUTOS"), 90 }, { QStringLiteral("NADA"), QVariant() } } };
    QCOMPARE(Sustituye(plantilla, fila, {}, {}), esperado);
}

// Supplies main() with an application object and runs the slots. The moc file must be included
// after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TstMotorReportes)
#include "tst_motorreportes.moc"
