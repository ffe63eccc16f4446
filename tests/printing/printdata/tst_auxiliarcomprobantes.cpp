/*
 * Checks ModGlobal::GeneraAuxiliarComprobantes, which fills AUX_MV_CPTE with the rows a printout
 * reads, from stored vouchers to finished row texts. A case stores its vouchers with the fixtures,
 * runs the fill under the key in ModGlobal::ClaveMaquina, and reads the rows back by USUARIO. The
 * later cases also start the helper program as further sessions on the same database, and check
 * which rows and session marks a run removes or keeps. The SESION column ties rows to the mark of
 * the session that wrote them, and tarvisol::db::MarcaViva tells whether that session still lives.
 */
#include "printing/printdata/AuxiliarComprobantes.h"

#include "ComprobantesDePrueba.h"
#include "FilasDePrueba.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/OperacionesSesion.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <unistd.h>

using tarvisol::db::ClsBaseDatos;
using prueba::comprobante;
using prueba::ejecuta;
using prueba::insumo;
using prueba::llenaOrdenDeTrabajo;
using prueba::observacion;
using prueba::Puesto;
using prueba::tarea;

namespace {

// Counts by workstation key alone, without looking at SESION, so rows another session left under
// the same key are counted too. The cases with several sessions rely on this to notice leftovers.
qlonglong filasDe(ClsBaseDatos &s, const QString &clave)
{
    // COUNT(*) gives one row even when nothing matches, so Valor(0) reads 0 for a key without
    // rows.
    return s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = ?"), { clave })
        .Valor(0)
        .toLongLong();
}

} // namespace

// Qt Test runs the private slots in declaration order and calls each test once per row of its
// _data function. The inline _data slots take their rows from prueba::motores_data; the others
// build a table of their own.
class tst_AuxiliarComprobantes : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, not once per test function, so settings a row changes (the
    // workstation key, for one) are set again for the next.
    void init()
    {
        // The expected texts depend on this: with comma decimals and two decimals a rate of 1500
        // prints as "1500,00".
        prueba::reiniciaPuesto();
        // Set apart because reiniciaPuesto does not assign this flag itself; the expected rows are
        // those of a run with it off.
        ModGlobal::Maderera = false;
    }
    // Called by Qt Test even when a QVERIFY has left the test function early, so a failed row
    // still ends its process state here.
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void ordenDeTrabajo_data() { prueba::motores_data(); }
    void ordenDeTrabajo();
    void lineasTitulo_data();
    void lineasTitulo();
    void controladoPor_data();
    void controladoPor();
    void importesComoSeGuardan_data();
    void importesComoSeGuardan();
    void unaTarea_data() { prueba::motores_data(); }
    void unaTarea();
    void remitoDeSolicitud_data() { prueba::motores_data(); }
    void remitoDeSolicitud();
    void seleccion_data() { prueba::motores_data(); }
    void seleccion();
    void falloDejaLaTabla_data() { prueba::motores_data(); }
    void falloDejaLaTabla();
    void dosSesionesDeUnPuesto_data() { prueba::motores_data(); }
    void dosSesionesDeUnPuesto();
    void sesionMuerta_data() { prueba::motores_data(); }
    void sesionMuerta();
    void marcasDelArchivo_data();
    void marcasDelArchivo();
    void marcaForjada_data();
    void marcaForjada();
    void marcaEnOtraCasa_data();
    void marcaEnOtraCasa();
};

// The golden rows of a work order, in ID order, with its words and header on
// every row.
void tst_AuxiliarComprobantes::ordenDeTrabajo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(llenaOrdenDeTrabajo(g));
    // With "NO" the charge "Sin cargo", stored with amount 0, prints "0,00" in columns 6 and 7;
    // the second run below turns the setting on and finds them empty.
    ModGlobal::GrabaDfg(QStringLiteral("IgnoraImportesCeroEnOC"), QStringLiteral("NO"));

    // The ID 000100000010A goes in as branch, number and letter; "0" is the complement and 3 the
    // height of each section heading, which gives the rows 3, M, 3.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("OT", "0001", "00000010", "A", "0", 3));
    // Task times are stored in minutes: 90 prints as 01:30 and 6000 as 100:00, with no wrap at a
    // day. Only T1 has an additional description that is not blank, so only T1 takes the RTF form.
    // The lots "|L1|L2|" become "L1 L2", while the quantities "|5|3|" run together as "53". The ZZ
    // row joins the lots of all three supplies with a blank, and the empty one of ART2 leaves two
    // blanks before L7.
    const QStringList esperadas = {
        "",
        "3", "M|seccion=Detalles de Tareas a Realizar", "3",
        "TA|columna1=T1|columna2={\\rtf1\\ansi\\deff0 Cambio de filtro\r\n Usar repuesto nuevo|columna3= "
        "|columna4=01:30|columna5=1500,00|columna6=2250,00|columna7=1239,67|columna8=90",
        "TA|columna1=T2|columna2=Revisión d'O'Brien|columna3= |columna4=100:00|columna5=0,00"
        "|columna6=0,00|columna7=0,00|columna8=6000",
        "3", "M|seccion=Insumos - Materiales a Utilizar - Productos", "3",
        "IN|columna1=ART1|columna2=Caño de 3/4' O'Brien|columna3=UN|columna4=2|columna5=100,00"
        "|columna6=200,00|columna7=82,64|columna8=L1 L2|columna9=53|columna10=5|columna11=0"
        "|columna12=2|columna13=2|columna14=UN|columna15=1|cantidad_origen=2",
        "IN|columna1=ART2|columna2=Tornillo|columna3=UN|columna4=10|columna5=1,50|columna6=15,00"
        "|columna7=1,24|columna8=|columna9=|columna10=5|columna11=0|columna12=2|columna13=10"
        "|columna14=UN|columna15=1|cantidad_origen=10",
        "IN|columna1=ART3|columna2=Junta|columna3=UN|columna4=1|columna5=7,00|columna6=7,00"
        "|columna7=5,79|columna8=L7|columna9=1|columna10=5|columna11=0|columna12=2|columna13=1"
        "|columna14=UN|columna15=1|cantidad_origen=1",
        "ZZ|seccion=L1 L2  L7",
        "3", "M|seccion=Otros Conceptos - Observaciones - Comentarios", "3",
        // A letter "A" voucher: both amounts without VAT.
        "OC|columna1=|columna2=Flete de O'Brien|columna3=0|columna4=0|columna5=0|columna6=41,32"
        "|columna7=41,32|columna8=0",
        "OC|columna1=|columna2=Sin cargo|columna3=0|columna4=0|columna5=0|columna6=0,00"
        "|columna7=0,00|columna8=0",
        "|piedepagina=Gracias, O'Brien",
    };
    // filasAuxiliares leaves out ENCABEZADO and IMPORTEENLETRAS by default, so a match here says
    // nothing of them; the next query covers both.
    QVERIFY(prueba::mismasFilas(prueba::filasAuxiliares(g, Puesto), esperadas));
    // DISTINCT over both columns gives a single record only if every row of the run carries the
    // same header and the same words.
    const auto rs = g.AbrirRecordset(QStringLiteral("SELECT DISTINCT ENCABEZADO, IMPORTEENLETRAS FROM "
                                                    "AUX_MV_CPTE WHERE USUARIO = ?"),
        { Puesto });
    QCOMPARE(rs.RecordCount(), 1);
    // The order has two header observations; the first one stored is the one that reaches the
    // rows.
    QCOMPARE(rs.Texto(QStringLiteral("ENCABEZADO")), QStringLiteral("Cliente O'Brien"));
    // The amount is 1234.5: the whole part in words, then .5 as fifty hundredths. The leading
    // blank is part of the stored text.
    QCOMPARE(rs.Texto(QStringLiteral("IMPORTEENLETRAS")),
        QStringLiteral(" un mil doscientos treinta y cuatro Pesos con cincuenta Centavos"));

    // Zero amounts of other concepts left blank, on request.
    ModGlobal::GrabaDfg(QStringLiteral("IgnoraImportesCeroEnOC"), QStringLiteral("si"));
    // This run replaces the rows of the first one, since both use the same workstation key.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("OT", "0001", "00000010", "A", "0", 3));
    // "columna6=" with nothing after it means an empty text was stored: filasAuxiliares skips null
    // columns, so a null would drop the name as well.
    QVERIFY(prueba::filasAuxiliares(g, Puesto)
                .contains("OC|columna1=|columna2=Sin cargo|columna3=0|columna4=0|columna5=0"
                          "|columna6=|columna7=|columna8=0"));
}

// Crosses every engine with every height; `bloque` holds the kinds of the heading's rows in order,
// separated by blanks.
void tst_AuxiliarComprobantes::lineasTitulo_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("lineas");
    QTest::addColumn<QString>("bloque");
    // The M row carries the title and the 3 rows are fillers. Heights -1, 0 and 1 give the title
    // alone, and -2 a single filler without title. From 2 on the title stands at row lineas / 2 +
    // 1 in whole division: second of 2, second of 3, third of 4.
    const std::pair<int, const char *> casos[] = { { -2, "3" }, { -1, "M" }, { 0, "M" }, { 1, "M" },
        { 2, "3 M" }, { 3, "3 M 3" }, { 4, "3 3 M 3" } };
    for (const QString &m : prueba::motores()) {
        for (const auto &c : casos)
            QTest::addRow("%s %d", qPrintable(m), c.first) << m << c.first << QString::fromLatin1(c.second);
    }
}

// The heading block of a section: its height, the title in its middle row.
void tst_AuxiliarComprobantes::lineasTitulo()
{
    QFETCH(QString, motor);
    QFETCH(int, lineas);
    QFETCH(QString, bloque);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    const QString fc = QStringLiteral("000200000001B");
    // A null amount, not zero, is stored on purpose: the last check expects it to read as "cero
    // Pesos".
    QVERIFY(comprobante(g, QStringLiteral("FC"), fc, 0, QVariant()));
    QVERIFY(observacion(g, QStringLiteral("FC"), fc, "OC", QStringLiteral("Flete"), 10, 10));
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0002", "00000001", "B", "0", lineas));
    QStringList tipos;
    // Keeps what stands before the first bar, which is the row's kind: "OC|columna1=|..." gives
    // "OC". The header row has an empty kind, so the joined text starts with a blank, as in " 3 M
    // 3 OC" for height 3.
    for (const QString &f : prueba::filasAuxiliares(g, Puesto))
        tipos << f.section(QLatin1Char('|'), 0, 0);
    // Header row, the block, the concept; a voucher without amount reads "cero".
    QCOMPARE(tipos.join(QLatin1Char(' ')), QStringLiteral(" ") + bloque + QStringLiteral(" OC"));
    // Any heading row serves, as the words go on every row of a run. Both kinds are asked for
    // because height -2 leaves no M row.
    QCOMPARE(g.AbrirRecordset(QStringLiteral("SELECT IMPORTEENLETRAS FROM AUX_MV_CPTE WHERE TIPO = 'M' OR "
                                             "TIPO = '3'"))
                 .Texto(0),
        QStringLiteral(" cero Pesos"));
}

void tst_AuxiliarComprobantes::controladoPor_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("impreso");
    // Stored text and what must print. A number is read from the start of the text up to the first
    // character that does not fit, so "17001IC04" gives 17001, and an empty text gives 0. The
    // ten-digit value would show an exponent if it were formatted with too few digits.
    const std::pair<const char *, const char *> casos[] = { { "2", "2" },
        { "2023001234", "2023001234" }, { "1,5", "1,5" }, { "17001IC04", "17001" }, { "", "0" } };
    for (const QString &m : prueba::motores()) {
        for (const auto &c : casos) {
            QTest::addRow("%s '%s'", qPrintable(m), c.first)
                << m << QString::fromLatin1(c.first) << QString::fromLatin1(c.second);
        }
    }
}

// A supply line's "controlled by" text prints as the amount it reads as,
// whole and with the regional decimal symbol, never in exponent form.
void tst_AuxiliarComprobantes::controladoPor()
{
    QFETCH(QString, motor);
    QFETCH(QString, guardado);
    QFETCH(QString, impreso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    const QString fc = QStringLiteral("000200000002B");
    QVERIFY(comprobante(g, QStringLiteral("FC"), fc, 0, 10));
    QVERIFY(insumo(g, { "FC", "000200000002B", 0, "ART1", QStringLiteral("Tornillo"), 1, 10, 10, 8.26, "", "" }));
    // The insumo fixture writes a fixed '2' in this column, so the value under test is put in
    // afterwards. No WHERE is needed, as the database holds a single supply line.
    QVERIFY(ejecuta(g, QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CONTROLADOPOR = ?"), { guardado }));
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0002", "00000002", "B", "0", 1));
    // Column 12 carries the "controlled by" value. The one supply line gives the one IN row, so
    // the query needs no workstation key.
    QCOMPARE(g.AbrirRecordset(QStringLiteral("SELECT COLUMNA12 FROM AUX_MV_CPTE WHERE TIPO = 'IN'")).Texto(0),
        impreso);
}

void tst_AuxiliarComprobantes::importesComoSeGuardan_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<double>("valor"); // the task's rate and total, the supply's taxes
    QTest::addColumn<QString>("importe"); // as the task's amounts print
    QTest::addColumn<QString>("numero"); // as the supply's taxes print
    // The first value needs 16 significant digits: with 15 it would round to 10000000000000,1. The
    // third shows the two formats apart: the task's amount is cut to the two configured decimals
    // (,35), while the supply's number keeps all four (,3456). In the last, the task's amount is
    // padded to ,50 and the supply's number is not.
    const std::tuple<const char *, double, const char *, const char *> casos[] = {
        { "14 cifras y centavos", 10000000000000.05, "10000000000000,05", "10000000000000,05" },
        { "13 cifras y centavos", 9999999999999.99, "9999999999999,99", "9999999999999,99" },
        { "12 cifras y cuatro decimales", 123456789012.3456, "123456789012,35", "123456789012,3456" },
        { "pequeño", 1234.5, "1234,50", "1234,5" },
    };
    for (const QString &m : prueba::motores()) {
        for (const auto &[nombre, valor, importe, numero] : casos) {
            QTest::addRow("%s: %s", qPrintable(m), nombre)
                << m << valor << QString::fromLatin1(importe) << QString::fromLatin1(numero);
        }
    }
}

// A stored amount prints with the digits its column keeps, at every size:
// the task's amounts with the configured decimals, the supply's numbers as
// the grids show them.
void tst_AuxiliarComprobantes::importesComoSeGuardan()
{
    QFETCH(QString, motor);
    QFETCH(double, valor);
    QFETCH(QString, importe);
    QFETCH(QString, numero);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    const QString ot = QStringLiteral("000100000011A");
    QVERIFY(comprobante(g, QStringLiteral("OT"), ot, 0, 1));
    // The same value goes in as rate, total and rate without VAT, which print in columns 5, 6 and
    // 7, so one expected text serves for the three.
    QVERIFY(tarea(g, ot, "T1", QStringLiteral("Guardia"), QString(), 60, valor, valor, valor));
    QVERIFY(insumo(g, { "OT", "000100000011A", 0, "ART1", QStringLiteral("Tornillo"), 1, 1, 1, 1, "", "" }));
    // The insumo fixture stores 0 as taxes; the update puts the value where column 11 takes it
    // from.
    QVERIFY(ejecuta(g, QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET IMPUESTOS = ?"), { valor }));
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("OT", "0001", "00000011", "A", "0", 1));
    const auto ta = g.AbrirRecordset(QStringLiteral("SELECT COLUMNA5, COLUMNA6, COLUMNA7 FROM "
                                                    "AUX_MV_CPTE WHERE USUARIO = ? AND TIPO = 'TA'"),
        { Puesto });
    QCOMPARE(ta.RecordCount(), 1);
    // Texto(c) reads by position in the SELECT, so 0 to 2 stand for columns 5 to 7.
    for (int c = 0; c < 3; ++c)
        QCOMPARE(ta.Texto(c), importe);
    const auto in = g.AbrirRecordset(QStringLiteral("SELECT COLUMNA11 FROM AUX_MV_CPTE WHERE "
                                                    "USUARIO = ? AND TIPO = 'IN'"),
        { Puesto });
    QCOMPARE(in.RecordCount(), 1);
    QCOMPARE(in.Texto(0), numero);
}

// One task of the order: its work records when the order has no such task
// line, times hidden on orders when asked; no header, supplies or footer.
void tst_AuxiliarComprobantes::unaTarea()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(llenaOrdenDeTrabajo(g));
    // Two work records of task T9, which is not among the order's lines T1 and T2. They last 45
    // and 90 minutes, and only the first has remarks, so the expected rows show both the RTF form
    // and the plain one.
    for (int i = 1; i <= 2; ++i) {
        QVERIFY(ejecuta(g,
            QStringLiteral("INSERT INTO V_MV_DIARIOS (IdDiario, TC, IdComprobante, IdComplemento, IDTAREA, "
                           "Descripcion, Observaciones, Minutos) VALUES (?, 'OT', '000100000010A', 0, 'T9', "
                           "'Soldadura', ?, ?)"),
            { i, i == 1 ? QStringLiteral("Con electrodo 6013") : QString(), 45 * i }));
    }
    // The six empty arguments are the end of the range (branch, number, letter, complement), the
    // list of IDs and the list of numbers; the last argument is the task. Height 0 leaves the
    // title row without fillers.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes(
        "OT", "0001", "00000010", "A", "0", 0, {}, {}, {}, {}, {}, {}, "T9"));
    // Work records print one TA row each instead of being added up. Their amounts read "0" and not
    // "0,00", unlike the amounts of a task line of the order.
    QVERIFY(prueba::mismasFilas(prueba::filasAuxiliares(g, Puesto),
        { "M|seccion=Detalles de Tareas a Realizar",
            "TA|columna1=T9|columna2={\\rtf1\\ansi\\deff0 Soldadura\r\n Con electrodo 6013|columna3= "
            "|columna4=00:45|columna5=0|columna6=0|columna7=0|columna8=45",
            "TA|columna1=T9|columna2=Soldadura|columna3= |columna4=01:30|columna5=0|columna6=0|columna7=0"
            "|columna8=90" }));
    const auto rs = g.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE ENCABEZADO IS "
                                                    "NULL AND IMPORTEENLETRAS LIKE ' un mil%'"));
    // The three rows are the title and the two work records. None has the header, yet all carry
    // the order's amount in words.
    QCOMPARE(rs.Valor(0).toLongLong(), 3);

    // What this setting blanks is the time, not the amounts: column 4 becomes six blanks and
    // column 8 empty, while 1500,00, 2250,00 and 1239,67 still print.
    ModGlobal::GrabaDfg(QStringLiteral("NoMostrarImportesEnOT"), QStringLiteral("Si"));
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes(
        "OT", "0001", "00000010", "A", "0", 0, {}, {}, {}, {}, {}, {}, "T1"));
    // T1 is a line of the order, so its row comes from there, with its amounts. The rows of T9
    // from the run before are gone.
    QVERIFY(prueba::mismasFilas(prueba::filasAuxiliares(g, Puesto),
        { "M|seccion=Detalles de Tareas a Realizar",
            "TA|columna1=T1|columna2={\\rtf1\\ansi\\deff0 Cambio de filtro\r\n Usar repuesto nuevo"
            "|columna3= |columna4=      |columna5=1500,00|columna6=2250,00|columna7=1239,67"
            "|columna8=" }));

    // A task that is neither on the order nor recorded: its heading alone.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes(
        "OT", "0001", "00000010", "A", "0", 0, {}, {}, {}, {}, {}, {}, "T5"));
    // The run still succeeds for an unknown task, and the rows of T1 have been replaced by the
    // title alone.
    QCOMPARE(prueba::filasAuxiliares(g, Puesto), QStringList { "M|seccion=Detalles de Tareas a Realizar" });
}

// A delivery note made from a work request prints, in retail installations,
// the request's supplies its delivery notes have not yet moved.
void tst_AuxiliarComprobantes::remitoDeSolicitud()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    const QString np = QStringLiteral("000100000003X");
    const QString rm = QStringLiteral("000100000020R");
    QVERIFY(comprobante(g, QStringLiteral("NP"), np, 0, 0));
    // The last argument records the work request as the note's origin (type and ID); that link
    // leads the run from the delivery note to the request's supplies.
    QVERIFY(comprobante(g, QStringLiteral("RM"), rm, 0, 0, { QStringLiteral("NP"), np }));
    // The request asks for A1 5, B2 3, C3 1 and B2 1 again; the delivery note moves A1 5 and B2 1.
    // A1 is thus complete, C3 untouched and B2 only partly moved.
    QVERIFY(insumo(g, { "NP", "000100000003X", 0, "A1", QStringLiteral("Codo 1\""), 5, 10, 50, 8, "", "" }));
    QVERIFY(insumo(g, { "NP", "000100000003X", 0, "B2", QStringLiteral("Caño 1' O'Brien"), 3, 4, 12, 3, "|K1|K2|", "|1|2|" }));
    QVERIFY(insumo(g, { "NP", "000100000003X", 0, "C3", QStringLiteral("Cinta"), 1, 2, 2, 1, "", "" }));
    QVERIFY(insumo(g, { "NP", "000100000003X", 0, "B2", QStringLiteral("Caño otra vez"), 1, 4, 4, 3, "", "" }));
    QVERIFY(insumo(g, { "RM", "000100000020R", 0, "A1", QStringLiteral("Codo 1\""), 5, 10, 50, 8, "", "" }));
    QVERIFY(insumo(g, { "RM", "000100000020R", 0, "B2", QStringLiteral("Caño"), 1, 4, 4, 3, "", "" }));

    // First run without the RETAIL setting: the same vouchers must give no "Sin Preparación"
    // section.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("RM", "0001", "00000020", "R", "0", 1));
    QCOMPARE(prueba::filasAuxiliares(g, Puesto).filter(QStringLiteral("Sin Prepar")).size(), 0);

    ModGlobal::GrabaDfg(QStringLiteral("RETAIL"), QStringLiteral("SI"));
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("RM", "0001", "00000020", "R", "0", 1));
    const QStringList filas = prueba::filasAuxiliares(g, Puesto);
    // The title is looked up as a whole row. Height 1 means no filler rows, so the supplies start
    // right after it.
    const int desde = int(filas.indexOf("M|seccion=Insumos - Materiales Utilizados - Productos (Sin Preparación)"));
    // indexOf gives -1 when the title is missing, and position 0 would leave no room for the
    // header row; either one fails here and shows all the rows.
    QVERIFY2(desde > 0, qPrintable(filas.join(QLatin1Char('\n'))));
    // Taking everything after the title also proves that nothing follows this section. A1 is
    // absent. B2 asks for 3 + 1 = 4 and only 1 was moved, so both its lines stay, although the
    // second alone asks for no more than that 1. Column 4 prints 0, and the quantity asked for is
    // in column 13. Here the lots run together as "K1K2", without the blank they have in the work
    // order's rows.
    QVERIFY(prueba::mismasFilas(filas.mid(desde + 1),
        { "IN|columna1=B2|columna2=Caño 1' O'Brien|columna3=UN|columna4=0|columna5=4,00|columna6=12,00"
          "|columna7=3,00|columna8=K1K2|columna9=12|columna10=5|columna11=0|columna12=2|columna13=3"
          "|columna14=UN|columna15=1|cantidad_origen=3",
            "IN|columna1=C3|columna2=Cinta|columna3=UN|columna4=0|columna5=2,00|columna6=2,00"
            "|columna7=1,00|columna8=|columna9=|columna10=5|columna11=0|columna12=2|columna13=1"
            "|columna14=UN|columna15=1|cantidad_origen=1",
            "IN|columna1=B2|columna2=Caño otra vez|columna3=UN|columna4=0|columna5=4,00|columna6=4,00"
            "|columna7=3,00|columna8=|columna9=|columna10=5|columna11=0|columna12=2|columna13=1"
            "|columna14=UN|columna15=1|cantidad_origen=1" }));
    // Before it, the delivery note's own supplies under their own heading.
    QCOMPARE(filas.at(desde - 1).section(QLatin1Char('|'), 0, 0), QStringLiteral("IN"));
}

// Which vouchers a run takes, and that each workstation keeps its own rows
// (the key compared without regard to case).
void tst_AuxiliarComprobantes::seleccion()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // The storing order matters: the case that selects by IDs "1, 4" expects the first and the
    // fourth voucher stored here.
    const char *ids[] = { "000100000001A", "000100000002A", "000100000003A", "000200000001A" };
    for (const char *id : ids)
        QVERIFY(comprobante(g, QStringLiteral("FC"), QLatin1String(id), 0, 10));
    // Same number as the second voucher but complement 1, to tell a selection by number from one
    // by number and complement.
    QVERIFY(comprobante(g, QStringLiteral("FC"), QStringLiteral("000100000002A"), 1, 10));
    // Lists the vouchers of the last run as "ID/complement", in row order. It reads the rows of
    // empty kind; a footer has that kind too, but these vouchers have no observations, so each
    // appears once.
    auto impresos = [&]() {
        QStringList r;
        auto rs = g.AbrirRecordset(QStringLiteral("SELECT IDCOMPROBANTE, IDCOMPLEMENTO FROM AUX_MV_CPTE "
                                                  "WHERE USUARIO = ? AND TIPO = '' ORDER BY ID"),
            { Puesto });
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.Texto(0) + QLatin1Char('/') + rs.Texto(1);
        return r.join(QLatin1Char(' '));
    };
    // Without a range end only the exact voucher is taken: complement 1 of the same number stays
    // out.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0001", "00000002", "A", "0"));
    QCOMPARE(impresos(), QStringLiteral("000100000002A/0"));
    // From 00000001 complement 0 to 00000003 complement 1. Both complements of 00000002 fall
    // inside, and the voucher of branch 0002 outside.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes(
        "FC", "0001", "00000001", "A", "0", 3, "0001", "00000003", "A", "1"));
    // The rows follow number and complement and not the storing order: 000100000002A/1 was stored
    // last and still comes third.
    QCOMPARE(impresos(), QStringLiteral("000100000001A/0 000100000002A/0 000100000002A/1 000100000003A/0"));
    // Empty branch, number and letter set no condition, so type and complement alone decide.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", {}, {}, {}, "1"));
    QCOMPARE(impresos(), QStringLiteral("000100000002A/1"));
    // The list of numbers decides, then the IDs (whole numbers only).
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0001", "00000001", "A", "0", 3, {}, {}, {}, {},
        "1", "'000200000001A', '000100000003A'"));
    // The list of numbers overrides both the voucher named in the first arguments and the ID list
    // "1". The result is in voucher order, not in the order of the list.
    QCOMPARE(impresos(), QStringLiteral("000100000003A/0 000200000001A/0"));
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", {}, {}, {}, "0", 3, {}, {}, {}, {}, "1, 4"));
    // With no list of numbers the IDs decide: 1 is the first voucher stored and 4 the one of
    // branch 0002.
    QCOMPARE(impresos(), QStringLiteral("000100000001A/0 000200000001A/0"));
    // An ID list that is not made of whole numbers selects no voucher instead of widening the
    // selection; the run still returns true and leaves no rows.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", {}, {}, {}, "0", 3, {}, {}, {}, {}, "1) OR (1=1"));
    QCOMPARE(impresos(), QString());

    // Another workstation's rows stay; the same one in other case is this one.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0001", "00000001", "A", "0"));
    // From here the runs use another key, so the row just written under Puesto has to survive this
    // one.
    ModGlobal::ClaveMaquina = QStringLiteral("OTRO|PUESTO");
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0001", "00000002", "A", "0"));
    ModGlobal::ClaveMaquina = QStringLiteral("puesto|ana");
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0001", "00000003", "A", "0"));
    // Read under Puesto although the run was made as "puesto|ana": the earlier row of
    // 000100000001A was replaced, not joined.
    QCOMPARE(impresos(), QStringLiteral("000100000003A/0"));
    QCOMPARE(filasDe(g, QStringLiteral("OTRO|PUESTO")), 1);
    // No voucher: the workstation's rows go all the same.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0009", "00000009", "A", "0"));
    QCOMPARE(filasDe(g, Puesto), 0);
}

// A statement that fails mid-run leaves the table as it was and tells the
// caller, who must not print.
void tst_AuxiliarComprobantes::falloDejaLaTabla()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(llenaOrdenDeTrabajo(g));
    QVERIFY(comprobante(g, QStringLiteral("FC"), QStringLiteral("000100000001A"), 0, 10));
    // Leaves one row from a good run, so that the failing run has something to lose. This voucher
    // has no tasks, supplies or observations, which makes it a header row only.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0001", "00000001", "A", "0"));
    const QStringList antes = prueba::filasAuxiliares(g, Puesto);
    QCOMPARE(antes.size(), 1);

    // Other-concept rows fail: they come after the header, tasks and supplies.
    QSqlQuery q(g.baseQt());
    if (motor == QLatin1String("sqlite")) {
        // In SQLite, RAISE(ABORT) undoes just the failing statement and leaves the transaction
        // open with the earlier inserts in it, so the old rows come back only if the run itself
        // rolls back.
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER falla_oc BEFORE INSERT ON AUX_MV_CPTE WHEN NEW.TIPO = "
                                      "'OC' BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END")));
    } else {
        // PostgreSQL needs a function for the trigger. RETURN NEW lets the rows of other kinds in,
        // so the run gets past header, tasks and supplies before it fails.
        QVERIFY(q.exec(QStringLiteral("CREATE FUNCTION falla_oc() RETURNS trigger AS $$ BEGIN IF NEW.TIPO = "
                                      "'OC' THEN RAISE EXCEPTION 'fila rechazada'; END IF; RETURN NEW; END "
                                      "$$ LANGUAGE plpgsql")));
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER falla_oc BEFORE INSERT ON AUX_MV_CPTE FOR EACH ROW "
                                      "EXECUTE FUNCTION falla_oc()")));
    }
    // Collects the notices shown while it lives, so it has to exist before the failing run; the
    // checks below read its list.
    prueba::AvisosGuionados avisos;
    QVERIFY(!ModGlobal::GeneraAuxiliarComprobantes("OT", "0001", "00000010", "A", "0"));
    // Rows deleted at the start of the failed run and rows inserted before the failure are both
    // undone: the invoice's single row is back.
    QCOMPARE(prueba::filasAuxiliares(g, Puesto), antes);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.at(0).texto.contains(QStringLiteral("fila rechazada")));
    // A transaction left open would hold back or swallow whatever this session did next.
    QVERIFY(!g.EnTransaccion());
}

// Two instances of the program under one workstation key (the same machine
// and user) printing the same work order at the same moment: every printout
// reads exactly the rows of its own run, whether the print data is the
// report's main source or one of its bands.
void tst_AuxiliarComprobantes::dosSesionesDeUnPuesto()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(llenaOrdenDeTrabajo(g));
    // The rows of one run, and a run of this session that the others keep.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("OT", "0001", "00000010", "A", "0", 3));
    const qlonglong filas = filasDe(g, Puesto);
    // Guards against comparing empty counts: with headings of height 3 this order gives 19 rows,
    // as listed in ordenDeTrabajo.
    QVERIFY(filas > 10);

    // Both definitions write "[fila]" once per print-data row, and the helper counts that text.
    // The first reads the table as its main source, the second as a band linked to the voucher by
    // type and ID.
    const QStringList definiciones = {
        QStringLiteral("<!--@reporte titulo=\"Fuente\" saltos=no-->\n"
                       "<!--@fuente AUX_MV_CPTE orden=ID-->\n<!--@cabecera-->[fila]\n"),
        QStringLiteral("<!--@reporte titulo=\"Banda\"-->\n<!--@fuente V_MV_CPTE-->\n"
                       "<!--@detalle AUX_MV_CPTE enlace=TC,IDCOMPROBANTE orden=ID-->\n"
                       "<!--@fila-->[fila]\n<!--@fin-->\n"),
    };
    QStringList archivos;
    // Each file is closed at the end of its turn of the loop, so the definitions are complete on
    // disk before a session starts.
    for (int i = 0; i < definiciones.size(); ++i) {
        QFile f(b.carpeta + QStringLiteral("/definicion%1.html").arg(i));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(definiciones.at(i).toUtf8());
        archivos << f.fileName();
    }

    const int veces = 15;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TARVISOL_PASSWORD"), b.clave);
    // A moment 1.5 seconds ahead that both helpers wait for, so that they start filling together
    // however long each takes to open its session.
    const QString salida = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
    // Order matters: the helper reads its arguments by position and takes everything from the
    // ninth on as report definitions.
    const QStringList argumentos = QStringList { b.servidor, QString::number(b.puerto), b.base,
                                       b.usuario, salida, Puesto, QStringLiteral("000100000010A"),
                                       QString::number(veces) }
        + archivos;
    QProcess sesiones[2];
    // Both are started before either is waited for; waiting inside this loop would run them one
    // after the other.
    for (QProcess &p : sesiones) {
        p.setProcessEnvironment(entorno);
        p.start(QStringLiteral(AYUDANTE_IMPRESION), argumentos);
    }
    // One count per definition, separated by a blank: with 19 rows a line must read "19 19". More
    // would mean rows of another session were read, fewer that some were removed in between.
    const QString esperada = QString::number(filas) + QLatin1Char(' ') + QString::number(filas);
    for (QProcess &p : sesiones) {
        QVERIFY(p.waitForFinished(180000));
        // The helper ends with 2 for missing arguments and 3 when its session does not open. A
        // failed fill shows up as an output line instead, and is caught by the comparison below.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            p.readAllStandardError().constData());
        const QStringList lineas
            = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), veces);
        for (const QString &l : lineas)
            QCOMPARE(l, esperada);
    }
    // Each session took its rows with it when it ended; this one's stay.
    QCOMPARE(filasDe(g, Puesto), filas);
}

// A program session killed after filling its print data leaves rows that
// the next run of any session removes, whatever their workstation key; the
// rows of a session still alive stay.
void tst_AuxiliarComprobantes::sesionMuerta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(llenaOrdenDeTrabajo(g));

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TARVISOL_PASSWORD"), b.clave);
    const QString claves[2] = { QStringLiteral("MUERTA|ANA"), QStringLiteral("VIVA|ANA") };
    QProcess sesiones[2];
    // Number of runs "0" makes the helper fill once, print "lleno" and stay with its session open.
    // The final "-" only brings the arguments up to the count it demands; no definition is read in
    // this mode.
    for (int i = 0; i < 2; ++i) {
        sesiones[i].setProcessEnvironment(entorno);
        sesiones[i].start(QStringLiteral(AYUDANTE_IMPRESION),
            { b.servidor, QString::number(b.puerto), b.base, b.usuario, QStringLiteral("0"),
                claves[i], QStringLiteral("000100000010A"), QStringLiteral("0"),
                QStringLiteral("-") });
    }
    for (QProcess &p : sesiones) {
        // Waits for the first line, or for the process to end, in which case the empty line fails
        // the check with the helper's error output.
        while (!p.canReadLine() && p.state() != QProcess::NotRunning)
            p.waitForReadyRead(1000);
        const QByteArray linea = p.readLine().trimmed();
        QVERIFY2(linea == "lleno", (linea + p.readAllStandardError()).constData());
    }
    const qlonglong filas = filasDe(g, claves[1]);
    QVERIFY(filas > 10);
    QCOMPARE(filasDe(g, claves[0]), filas);
    const tarvisol::db::Recordset rs = g.AbrirRecordset(
        QStringLiteral("SELECT DISTINCT SESION FROM AUX_MV_CPTE WHERE USUARIO = ?"), { claves[0] });
    // All the rows of one run carry the same mark.
    QCOMPARE(rs.Filas().size(), 1);
    const QString muerta = rs.Filas().first().value(0).toString();
    // Checked before the kill, so that the mark's later death can only come from it.
    QVERIFY(tarvisol::db::MarcaViva(g, muerta));

    // On Unix kill() sends SIGKILL: the helper gets no chance to delete its rows or release
    // anything itself.
    sesiones[0].kill();
    QVERIFY(sesiones[0].waitForFinished(30000));
    // The server ends the killed session's connection on its own time.
    QTRY_VERIFY_WITH_TIMEOUT(!tarvisol::db::MarcaViva(g, muerta), 30000);
    // The run works under Puesto, yet the dead session's rows under another key have to go.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("OT", "0001", "00000010", "A", "0", 3));
    QCOMPARE(filasDe(g, claves[0]), 0);
    QCOMPARE(filasDe(g, claves[1]), filas);
    QCOMPARE(filasDe(g, Puesto), filas);
    // If this session had ended by itself, the rows kept above would prove nothing about a live
    // one.
    QCOMPARE(sesiones[1].state(), QProcess::Running);
    sesiones[1].kill();
    QVERIFY(sesiones[1].waitForFinished(30000));
}

// `porEnlace` names the session that opens the database through the link (empty: none), and
// `estorbo` what stands where the folder of marks should be (empty: nothing).
void tst_AuxiliarComprobantes::marcasDelArchivo_data()
{
    QTest::addColumn<QString>("porEnlace");
    QTest::addColumn<QString>("estorbo");
    QTest::newRow("la sesión viva por un enlace") << "viva" << "";
    QTest::newRow("la sesión muerta por un enlace") << "muerta" << "";
    QTest::newRow("un archivo en lugar de la carpeta de marcas") << "" << "archivo";
    QTest::newRow("un archivo en lugar de la carpeta, la viva por un enlace")
        << "viva" << "archivo";
    QTest::newRow("la carpeta de marcas sin escritura") << "" << "solo lectura";
    QTest::newRow("un enlace en lugar de la carpeta de marcas") << "" << "enlace";
    QTest::newRow("un enlace en lugar de la carpeta, la muerta por un enlace")
        << "muerta" << "enlace";
}

// Program sessions on one SQLite file, one of them reaching it through a
// link, the folder of their marks made or not: the next run of another
// session removes the rows of the one killed and the mark of the one killed
// before it wrote any, and keeps the rows of the one alive.
void tst_AuxiliarComprobantes::marcasDelArchivo()
{
    QFETCH(QString, porEnlace);
    QFETCH(QString, estorbo);
    // Root is not held back by permission bits, so a read-only folder would be no obstacle and the
    // case would check nothing.
    if (estorbo == QLatin1String("solo lectura") && ::geteuid() == 0)
        QSKIP("el administrador escribe en cualquier carpeta");
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    const QString estado = b.carpeta + QStringLiteral("/estado");
    // Sends the marks that cannot go beside the database to a folder of this test, where they can
    // be counted. It is set before the environment is copied for the helpers, so they inherit it.
    qputenv("XDG_STATE_HOME", QFile::encodeName(estado));
    // Undoes the changes in its destructor, since a failed QVERIFY leaves the function at once. It
    // is declared after `b` and therefore destroyed first: the folder is writable again before the
    // test database goes.
    struct Restituye
    {
        QString carpeta;
        ~Restituye()
        {
            qunsetenv("XDG_STATE_HOME");
            QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    } restituye;
    // Built from the canonical path, as sessions that open the file through a link must arrive at
    // this same folder.
    const QString carpetaMarcas
        = QFileInfo(b.base).canonicalFilePath() + QStringLiteral("-sesiones");
    restituye.carpeta = carpetaMarcas;
    // The obstacle is put in place before any session opens, so no session finds a usable folder
    // first.
    if (estorbo == QLatin1String("archivo")) {
        QFile f(carpetaMarcas);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (estorbo == QLatin1String("solo lectura")) {
        QVERIFY(QDir().mkdir(carpetaMarcas));
        QVERIFY(QFile::setPermissions(carpetaMarcas, QFile::ReadOwner | QFile::ExeOwner));
    }
    // A link at the folder's name, to a folder holding files named as lock
    // files that nobody holds: not the marks' folder, and nothing of it goes.
    const QString ajena = b.carpeta + QStringLiteral("/ajena");
    // Names of 24 and 32 hexadecimal digits, listed in sorted order because the check at the end
    // compares them with a sorted listing.
    const QStringList plantados { QStringLiteral("0123456789abcdef01234567.lock"),
        QStringLiteral("0123456789abcdef0123456789abcdef.lock") };
    if (estorbo == QLatin1String("enlace")) {
        QVERIFY(QDir().mkdir(ajena));
        for (const QString &p : plantados) {
            QFile f(ajena + QLatin1Char('/') + p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(ajena, carpetaMarcas));
    }
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(llenaOrdenDeTrabajo(g));
    QVERIFY(QDir().mkpath(b.carpeta + QStringLiteral("/otra")));
    // The link is in another folder under another name, so a mark folder derived from the path as
    // given would not be the one the other sessions use.
    const QString enlace = b.carpeta + QStringLiteral("/otra/enlace.db");
    QVERIFY(QFile::link(b.base, enlace));

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TARVISOL_PASSWORD"), b.clave);
    // The one alive, the one killed after filling, the one killed before.
    const char *const nombres[3] = { "viva", "muerta", "primera" };
    const QString claves[3] = { QStringLiteral("VIVA|ANA"), QStringLiteral("MUERTA|ANA"),
        QStringLiteral("PRIMERA|ANA") };
    QProcess sesiones[3];
    for (int i = 0; i < 3; ++i) {
        sesiones[i].setProcessEnvironment(entorno);
        // The third session gets "-1": it takes its mark, prints "marcada" and writes no rows. The
        // others get "0" and fill once.
        sesiones[i].start(QStringLiteral(AYUDANTE_IMPRESION),
            { b.servidor, QString::number(b.puerto),
                porEnlace == QLatin1String(nombres[i]) ? enlace : b.base, b.usuario,
                QStringLiteral("0"), claves[i], QStringLiteral("000100000010A"),
                i == 2 ? QStringLiteral("-1") : QStringLiteral("0"), QStringLiteral("-") });
    }
    for (int i = 0; i < 3; ++i) {
        QProcess &p = sesiones[i];
        while (!p.canReadLine() && p.state() != QProcess::NotRunning)
            p.waitForReadyRead(1000);
        const QByteArray linea = p.readLine().trimmed();
        QVERIFY2(linea == (i == 2 ? "marcada" : "lleno"),
            (linea + p.readAllStandardError()).constData());
    }
    const qlonglong filas = filasDe(g, claves[0]);
    QVERIFY(filas > 10);
    QCOMPARE(filasDe(g, claves[1]), filas);
    // Only the second and third are killed; the first lives on until the end of the test.
    for (int i = 1; i < 3; ++i) {
        sesiones[i].kill();
        QVERIFY(sesiones[i].waitForFinished(30000));
    }

    // No wait for a server is needed here, unlike in sesionMuerta: both processes have been seen
    // to end, and this one run must clear rows and marks.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("OT", "0001", "00000010", "A", "0", 3));
    QCOMPARE(filasDe(g, claves[0]), filas);
    QCOMPARE(filasDe(g, claves[1]), 0);
    QCOMPARE(filasDe(g, Puesto), filas);
    // The marks left are those of the two sessions alive, where they went.
    QStringList marcas;
    // Looks in both places a mark may be. A link at the folder's name is skipped, or the planted
    // files behind it would be counted as marks.
    for (const QString &carpeta : { carpetaMarcas, estado }) {
        if (QFileInfo(carpeta).isSymLink())
            continue;
        QDirIterator it(carpeta, { QStringLiteral("*.lock") }, QDir::Files | QDir::Hidden,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            marcas << it.next();
    }
    if (estorbo == QLatin1String("enlace")) {
        QStringList quedan = QDir(ajena).entryList(QDir::Files | QDir::Hidden);
        quedan.sort();
        // Nobody holds these lock files, so a cleanup that followed the link would have taken them
        // for dead marks and deleted them.
        QCOMPARE(quedan, plantados);
        QVERIFY(QFileInfo(carpetaMarcas).isSymLink());
    }
    // One for this session and one for "viva". The mark of "primera" has no rows pointing to it
    // and has to be gone as well.
    QCOMPARE(marcas.size(), 2);
    // Sessions that kept their marks in different folders could not see each other's, so all must
    // share one, even when one came through the link.
    for (const QString &m : std::as_const(marcas))
        QCOMPARE(QFileInfo(m).path(), QFileInfo(marcas.first()).path());
    // The marks are beside the database exactly when nothing stood in the way; with any obstacle
    // they are under the state folder.
    QCOMPARE(QFileInfo(marcas.first()).path() == carpetaMarcas, estorbo.isEmpty());

    QCOMPARE(sesiones[0].state(), QProcess::Running);
    sesiones[0].kill();
    QVERIFY(sesiones[0].waitForFinished(30000));
}

// `viva` is both the answer expected from MarcaViva and whether the lock file must still exist
// afterwards.
void tst_AuxiliarComprobantes::marcaForjada_data()
{
    QTest::addColumn<bool>("porEnlace");
    QTest::addColumn<bool>("viva");
    QTest::newRow("la carpeta misma: su marca muerta se va") << false << false;
    QTest::newRow("un enlace en medio del camino: nada se toca") << true << true;
}

// A mark of this user's own folders comes from the database, which another
// login may write: one whose folder is a real folder of this user's reached
// through a link on its way is not followed (the lock file there stays, and
// the mark is left alive); the same folder named without the link is.
void tst_AuxiliarComprobantes::marcaForjada()
{
    QFETCH(bool, porEnlace);
    QFETCH(bool, viva);
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    const QString digesto(40, QLatin1Char('a'));
    const QString nombre = QStringLiteral("0123456789abcdef01234567");
    const QString real = b.carpeta + QStringLiteral("/real");
    const QString carpeta = real + QStringLiteral("/sesiones/") + digesto;
    QVERIFY(QDir().mkpath(carpeta));
    const QString archivo = carpeta + QLatin1Char('/') + nombre + QStringLiteral(".lock");
    {
        // Creates the lock file and closes it at once: it exists and nobody holds it, which is how
        // the mark of a dead session looks.
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The canonical form removes any link in the path of the test folder itself, so the plain case
    // has none at all.
    QString escrita = QFileInfo(carpeta).canonicalFilePath();
    if (porEnlace) {
        const QString medio = b.carpeta + QStringLiteral("/medio");
        QVERIFY(QFile::link(real, medio));
        // Only the test folder's part is made canonical; "medio" remains as the single link on the
        // way to the very same folder.
        escrita = QFileInfo(b.carpeta).canonicalFilePath() + QStringLiteral("/medio/sesiones/")
            + digesto;
    }
    // The mark is "su:", the user's number, a dot, the lock file's name without extension, and the
    // folder. The folder is absolute, so its first slash separates it from the name.
    const QString marca = QStringLiteral("su:%1.%2%3").arg(::geteuid()).arg(nombre, escrita);
    QCOMPARE(tarvisol::db::MarcaViva(b.sesion(), marca), viva);
    // Must come after MarcaViva, which removes the lock file of a mark it finds dead.
    QCOMPARE(QFile::exists(archivo), viva);
}

void tst_AuxiliarComprobantes::marcaEnOtraCasa_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(": otro XDG_STATE_HOME")))
            << m << "estado";
        QTest::newRow(qPrintable(m + QStringLiteral(": otro HOME"))) << m << "casa";
    }
    // Only for SQLite, and only here is the folder renamed while its session is alive.
    QTest::newRow("sqlite: la carpeta de la marca se movió") << "sqlite" << "movida";
}

// A program session whose mark lives in the user's own folders (on SQLite
// where the folder beside the file cannot be made) keeps its rows while it
// lives through the run of the same user under another HOME or
// XDG_STATE_HOME; a mark whose folder is gone cannot be asked after and is
// alive too. Once the session is killed, the next run removes its rows.
void tst_AuxiliarComprobantes::marcaEnOtraCasa()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    prueba::BaseDePrueba b(motor);
    // Takes the values when it is built, before the test changes them, and puts them back however
    // the function is left.
    struct Restituye
    {
        QByteArray casa = qgetenv("HOME");
        QByteArray estado = qgetenv("XDG_STATE_HOME");
        ~Restituye()
        {
            qputenv("HOME", casa);
            qputenv("XDG_STATE_HOME", estado);
        }
    } restituye;
    // The session's folders and this run's.
    const QString suya = b.carpeta + QStringLiteral("/suya");
    const QString nuestra = b.carpeta + QStringLiteral("/nuestra");
    QVERIFY(QDir().mkpath(suya) && QDir().mkpath(nuestra));
    // Copied before this process changes its own variables, so the helper's environment differs
    // from the system's only in what is set on it here.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TARVISOL_PASSWORD"), b.clave);
    QString estadoSuyo = suya + QStringLiteral("/tarvisol");
    // XDG_STATE_HOME takes precedence over HOME, so it is removed on both sides to let HOME
    // decide; the state folder is then .local/state under it.
    if (caso == QLatin1String("casa")) {
        entorno.insert(QStringLiteral("HOME"), suya);
        entorno.remove(QStringLiteral("XDG_STATE_HOME"));
        estadoSuyo = suya + QStringLiteral("/.local/state/tarvisol");
        qputenv("HOME", QFile::encodeName(nuestra));
        qunsetenv("XDG_STATE_HOME");
    } else {
        entorno.insert(QStringLiteral("XDG_STATE_HOME"), suya);
        qputenv("XDG_STATE_HOME", QFile::encodeName(nuestra));
    }
    if (motor == QLatin1String("sqlite")) {
        // A file at the name of the folder beside the database.
        QFile f(QFileInfo(b.base).canonicalFilePath() + QStringLiteral("-sesiones"));
        // An empty file with the folder's name keeps the folder from being made, which sends the
        // helper's mark to its user folders.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(llenaOrdenDeTrabajo(g));

    const QString clave = QStringLiteral("SUYA|ANA");
    QProcess sesion;
    sesion.setProcessEnvironment(entorno);
    sesion.start(QStringLiteral(AYUDANTE_IMPRESION),
        { b.servidor, QString::number(b.puerto), b.base, b.usuario, QStringLiteral("0"), clave,
            QStringLiteral("000100000010A"), QStringLiteral("0"), QStringLiteral("-") });
    while (!sesion.canReadLine() && sesion.state() != QProcess::NotRunning)
        sesion.waitForReadyRead(1000);
    const QByteArray linea = sesion.readLine().trimmed();
    QVERIFY2(linea == "lleno", (linea + sesion.readAllStandardError()).constData());
    const qlonglong filas = filasDe(g, clave);
    QVERIFY(filas > 10);
    // Kept from the rows before the kill, so that the session's mark can be asked after directly
    // later.
    const QString marca = g.AbrirRecordset(QStringLiteral("SELECT DISTINCT SESION FROM "
                                                         "AUX_MV_CPTE WHERE USUARIO = ?"),
                               { clave })
                              .Valor(0)
                              .toString();
    if (motor == QLatin1String("sqlite")) {
        QVERIFY2(marca.startsWith(QStringLiteral("su:")), qPrintable(marca));
        // The helper's own state folder was used, and it holds one folder of marks, for the one
        // database it opened.
        QCOMPARE(QDir(estadoSuyo + QStringLiteral("/sesiones"))
                     .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                     .size(),
            1);
    }
    const QString movida = estadoSuyo + QStringLiteral("-movida");
    // The session keeps running, but the folder its mark names no longer exists.
    if (caso == QLatin1String("movida"))
        QVERIFY(QDir().rename(estadoSuyo, movida));

    // This run finds rows whose mark lies outside its own state folder; it must look where the
    // mark says, and keep the rows when it cannot tell.
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("OT", "0001", "00000010", "A", "0", 3));
    QCOMPARE(filasDe(g, clave), filas);
    QCOMPARE(filasDe(g, Puesto), filas);
    QVERIFY(tarvisol::db::MarcaViva(g, marca));

    sesion.kill();
    QVERIFY(sesion.waitForFinished(30000));
    // Back in its place the mark can be asked after again; otherwise it would count as alive for
    // good and its rows would stay.
    if (caso == QLatin1String("movida"))
        QVERIFY(QDir().rename(movida, estadoSuyo));
    // The server ends the killed session's connection on its own time.
    QTRY_VERIFY_WITH_TIMEOUT(!tarvisol::db::MarcaViva(g, marca), 30000);
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("OT", "0001", "00000010", "A", "0", 3));
    // The same call that kept these rows while the session lived removes them now: only the mark's
    // state has changed.
    QCOMPARE(filasDe(g, clave), 0);
    QCOMPARE(filasDe(g, Puesto), filas);
}

// The moc include has to stay after the class, because Q_OBJECT is used in a .cpp file and the
// generated code needs the full declaration.
QTEST_MAIN(tst_AuxiliarComprobantes)
#include "tst_auxiliarcomprobantes.moc"
