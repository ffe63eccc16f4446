/*
 * Tests how ClsCmnCptes lays out the voucher grids: which columns are visible and how wide, their
 * headers, and the field, lookup and length of a cell editor. Expected layouts are written as
 * short texts per voucher type, system and configuration switch, and compared with the grids after
 * InicializaGrids. The switches, the voucher types and the session belong to the process, so a
 * test sets them before it creates the object and lays out the grids, and cleanup puts them back.
 * A last test draws whole voucher windows and saves them as images, since columns and widths in
 * numbers do not show how a window looks.
 */
#include "vouchers/entry/ClsCmnCptes.h"

#include "session/ParametrosGenerales.h"
#include "support/BaseDePrueba.h"
#include "vouchers/entry/FixtureMotor.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTableWidget>
#include <QtTest>

using namespace tarvisol::comprobantes;

// The layout tests use MedidorFijo, so the expected widths do not depend on the fonts of the
// machine; only the window test measures a real font.
class tst_Disposicion : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup()
    {
        // The tests assign this global switch directly. Left on, it would give the timber layout
        // to the cases that follow.
        ModGlobal::Maderera = false;
        ModGlobal::ReiniciaProceso();
    }
    void columnasVisibles_data();
    void columnasVisibles();
    void cabeceras_data();
    void cabeceras();
    void grillasAusentesYCreacion();
    void editores_data();
    void editores();
    void ventanaDeComprobante();
};

void tst_Disposicion::columnasVisibles_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("sistema"); // "" leaves the type out of V_TA_CPTE
    QTest::addColumn<QStringList>("claves");
    QTest::addColumn<bool>("maderera");
    QTest::addColumn<QString>("articulos");
    QTest::addColumn<QString>("tareas");
    QTest::addColumn<QString>("otros");
    // The widths of each grid add up to the same total with and without amounts: 7300 for tasks
    // and 7100 for other concepts. When columns are hidden, the description takes over their
    // width; for OP, 3700 + 1100 + 1100 = 5900.
    const QString tareas = QStringLiteral("0:700 1:3700 2:700 3:1100 4:1100");
    const QString otros = QStringLiteral("0:4900 1:1100 2:1100");
    // These widths add up to 9000. With the amounts in columns 14 and 18 hidden, their 2100 goes
    // to the description, 2900 + 2100 = 5000. A price list or discount column is also fitted into
    // the 9000, by narrowing others, while serial, deposit, equivalent-unit and ITC columns make
    // the grid wider.
    const QString general = QStringLiteral("0:1500 1:2900 5:400 7:600 14:1100 18:1000 40:1000 63:500");
    // Some cases fix which rule wins. The price list column needs a sales type. Stock vouchers
    // ignore the discount and fuel switches. OP hides amounts in either letter case and without
    // any switch, OT only with its own switch, and "OT " with a blank does not count as OT. PR
    // never shows the deposit column, but OP does, even with its amounts hidden.
    for (const QString &m : prueba::motores()) {
        // The row is handed back as a pointer, because a lambda with a plain auto return would try
        // to copy it and a test row cannot be copied.
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("general") << m << "FC" << "VENTAS" << QStringList() << false << general << tareas
                         << otros;
        *fila("tipo que falta en V_TA_CPTE") << m << "ZZ" << "" << QStringList() << false
                                             << general << tareas << otros;
        *fila("lista de precios por línea")
            << m << "FC" << "VENTAS" << QStringList { "V_ListaPreciosPorItemArticulos=SI" } << false
            << "0:1400 1:2600 2:400 5:400 7:600 14:1100 18:1000 40:1000 63:500" << tareas << otros;
        *fila("lista de precios fuera de ventas")
            << m << "FCC" << "Compras" << QStringList { "V_ListaPreciosPorItemArticulos=SI" }
            << false << general << tareas << otros;
        *fila("descuento en ventas")
            << m << "FC" << "VENTAS" << QStringList { "V_DescuentoPorArticulos=si" } << false
            << "0:1400 1:2600 5:400 7:600 11:500 14:1000 18:1000 40:1000 63:500" << tareas << otros;
        *fila("descuento en compras, clave con blancos")
            << m << "FCC" << "COMPRAS" << QStringList { "ComprasDescuentoPorArticulo= SI " }
            << false << "0:1400 1:2600 5:400 7:600 11:500 14:1000 18:1000 40:1000 63:500" << tareas
            << otros;
        *fila("OP en minúsculas oculta importes")
            << m << "op" << "" << QStringList() << false << "0:1500 1:5000 5:400 7:600 40:1000 63:500"
            << "0:700 1:5900 2:700" << "0:7100";
        *fila("OT sin importes") << m << "OT" << "PRODUCCIÓN"
                                 << QStringList { "NoMostrarImportesEnOT=SI" } << false
                                 << "0:1500 1:5000 5:400 7:600 40:1000 63:500" << "0:700 1:6600"
                                 << "0:7100";
        *fila("OT con blanco no es OT") << m << "OT " << "PRODUCCIÓN"
                                        << QStringList { "NoMostrarImportesEnOT=SI" } << false
                                        << general << tareas << otros;
        *fila("stock") << m << "AJP" << "STOCK"
                       << QStringList { "V_DescuentoPorArticulos=SI", "TransporteCombustibles=SI" }
                       << false << "0:1500 1:4520 5:800 7:1300 63:500" << tareas << otros;
        *fila("madera") << m << "FC" << "VENTAS" << QStringList() << true
                        << "0:1500 1:2900 3:700 4:700 5:400 7:600 8:700 12:400 13:900 18:1000 "
                           "40:1000 63:500 87:1000"
                        << tareas << otros;
        *fila("madera sin importes") << m << "OP" << "VENTAS" << QStringList() << true
                                     << "0:1500 1:5000 3:700 4:700 5:400 7:600 8:700 12:400 13:900 "
                                        "40:1000 63:500 87:1000"
                                     << "0:700 1:5900 2:700" << "0:7100";
        *fila("series y lotes") << m << "DVPE" << "VENTAS" << QStringList() << false
                                << "0:1500 1:2900 5:400 7:600 14:1100 18:1000 21:1200 22:1300 "
                                   "40:1000 63:500"
                                << tareas << otros;
        *fila("unidades equivalentes, depósito e ITC")
            << m << "FC" << "VENTAS"
            << QStringList { "ConfirmaUDEquiv=SI", "PideDepositoEnCptes=SI",
                   "TransporteCombustibles=SI" }
            << false
            << "0:1500 1:2900 5:400 6:400 7:600 9:700 10:900 14:1100 18:1000 40:1000 63:500 93:1000"
            << tareas << otros;
        *fila("PR nunca muestra el depósito")
            << m << "PR" << "VENTAS" << QStringList { "PideDepositoEnCptes=SI" } << false << general
            << tareas << otros;
        *fila("OP muestra el depósito") << m << "OP" << "" << QStringList { "PideDepositoEnCptes=SI" }
                                        << false
                                        << "0:1500 1:5000 5:400 6:400 7:600 40:1000 63:500"
                                        << "0:700 1:5900 2:700" << "0:7100";
    }
}

// The layout of the task, article and other-concept grids per voucher type
// and switches, as the columns a user sees and their widths.
void tst_Disposicion::columnasVisibles()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, sistema);
    QFETCH(QStringList, claves);
    QFETCH(bool, maderera);
    QFETCH(QString, articulos);
    QFETCH(QString, tareas);
    QFETCH(QString, otros);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    // The type is stored trimmed while InicializaGrids gets it as written, so the case "OT " has
    // its type in the table and still differs in the comparison.
    if (!sistema.isEmpty())
        QVERIFY(prueba::InsertaTipo(ModGlobal::BaseDatos(), tc.trimmed(), sistema));
    // Switches and voucher type have to be in place before the object is created and the grids are
    // laid out.
    prueba::PoneClaves(claves);
    ModGlobal::Maderera = maderera;

    ClsCmnCptes c;
    ModeloGrilla g1, g2, g3, g4;
    CajaTexto t1, t2, t3;
    // Text left from earlier editing, to see that a new layout clears the editor.
    t3.Text = QStringLiteral("texto anterior");
    c.InicializaGrids(&g1, &g2, &g3, &t1, &t2, &t3, prueba::MedidorFijo(), tc, &g4);
    QCOMPARE(prueba::Visibles(g2), articulos);
    QCOMPARE(prueba::Visibles(g1), tareas);
    QCOMPARE(prueba::Visibles(g3), otros);
    QCOMPARE(prueba::Visibles(g4), QStringLiteral("0:5000 1:1500 2:1000"));
    QCOMPARE(g1.Rows(), 2);
    QCOMPARE(g2.Cols(), 97);
    QCOMPARE(g4.Rows(), 5);
    // The task and article editors are hidden by the layout; the editor of other concepts is
    // checked for its text instead.
    QVERIFY(!t1.Visible && !t2.Visible);
    QVERIFY(t3.Text.isEmpty());
}

void tst_Disposicion::cabeceras_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<bool>("maderera");
    QTest::addColumn<QString>("nombreArticulos"); // "" leaves the key out
    // Columns without a header are listed as "9=", so an unexpected title is caught as well as a
    // missing one.
    QTest::addColumn<QStringList>("esperadas"); // "column=header"
    for (const QString &m : prueba::motores()) {
        // Headers are also set on columns this layout does not show, such as 11, 21 and 93. The
        // configured title is written with capital initials, PRODUCTO as Producto.
        QTest::newRow(qPrintable(m + QStringLiteral(": ventas")))
            << m << "FC" << "VENTAS" << false << "PRODUCTO"
            << QStringList { "0=Producto", "1=Descripción", "8=AuxCoeficiente", "11=% Dto.",
                   "18=TOTAL", "21=AuxNroLote", "22=AuxNroSerie", "40=Impuestos", "63=Bl/Pq",
                   "93=ITC", "9=", "87=" };
        // A title of blanks counts as no title, so the default is used, as it is when the key is
        // left out in the series case.
        QTest::newRow(qPrintable(m + QStringLiteral(": stock")))
            << m << "AJP" << "STOCK" << false << " "
            << QStringList { "0=Código", "11=", "18=", "40=", "93=" };
        // Column 8 is an auxiliary column in the other layouts and the length in this one, so its
        // header depends on the timber switch.
        QTest::newRow(qPrintable(m + QStringLiteral(": madera")))
            << m << "FC" << "VENTAS" << true << "mercadería en stock"
            << QStringList { "0=Mercadería En Stock", "3=Espesor", "4=Ancho", "8=Largo", "12=UD",
                   "13=Importe", "87=ML/M2" };
        QTest::newRow(qPrintable(m + QStringLiteral(": series")))
            << m << "DVPE" << "VENTAS" << false << ""
            << QStringList { "0=Código", "21=Nro. Lote", "22=Nro. Serie" };
    }
}

// Headers of the article grid: the article title from the configuration and
// the headers that change with the type.
void tst_Disposicion::cabeceras()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, sistema);
    QFETCH(bool, maderera);
    QFETCH(QString, nombreArticulos);
    QFETCH(QStringList, esperadas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    QVERIFY(prueba::InsertaTipo(ModGlobal::BaseDatos(), tc, sistema));
    if (!nombreArticulos.isEmpty())
        prueba::PoneClaves({ QStringLiteral("NombreArticulos=") + nombreArticulos });
    ModGlobal::Maderera = maderera;
    ClsCmnCptes c;
    ModeloGrilla g2;
    // Only the article grid is given; the other grids and the editors are null.
    c.InicializaGrids(nullptr, &g2, nullptr, nullptr, nullptr, nullptr, prueba::MedidorFijo(), tc,
        nullptr);
    for (const QString &e : esperadas) {
        // The text is split at the first equals sign: "8=Largo" gives column 8 and the header
        // Largo.
        const int igual = e.indexOf(QLatin1Char('='));
        QCOMPARE(g2.TextMatrix(0, e.left(igual).toInt()), e.mid(igual + 1));
    }
    QCOMPARE(g2.ColAlignment(0), 1);
    QCOMPARE(g2.ColAlignment(1), 1);
    QCOMPARE(g2.ColAlignment(2), 0);
}

// A grid that is not given is left alone; a new layout empties what the
// grids held. Creation reads the VAT rate, the stock-entry switch and the
// description length as configured.
void tst_Disposicion::grillasAusentesYCreacion()
{
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    {
        // Before any key is set, the defaults apply: length 100, switch off and rate 0.
        const ClsCmnCptes c;
        QCOMPARE(c.gLenDesc, 100);
        QVERIFY(!c.AsientosXStock());
        QCOMPARE(c.TasaIVAGeneral(), 0.0);
    }
    // A length of half a unit is rounded to the even number, so 79.5 gives 80 and 78.5 gives 78.
    // Text, zero and negative lengths fall back to 100, and 40000 shows that there is no 16-bit
    // limit. The switch accepts SI in any letter case, but not with a blank in front.
    const struct
    {
        const char *largo;
        int esperado;
        const char *asientos;
        bool activo;
    } casos[] = { { "80", 80, "si", true }, { "79.5", 80, " SI", false }, { "78.5", 78, "NO", false },
        { "abc", 100, "Si", true }, { "0", 100, "", false }, { "-5", 100, "SI", true },
        { "40000", 40000, "no", false } };
    for (const auto &caso : casos) {
        prueba::PoneClaves({ QStringLiteral("LenDescripcion=") + QLatin1String(caso.largo),
            QStringLiteral("AsientosXStock=") + QLatin1String(caso.asientos),
            QStringLiteral("PIVA=21") });
        // A new object per case, because the configuration is read when the object is created.
        const ClsCmnCptes c;
        QCOMPARE(c.gLenDesc, caso.esperado);
        QCOMPARE(c.AsientosXStock(), caso.activo);
        QCOMPARE(c.TasaIVAGeneral(), 21.0);
    }

    ClsCmnCptes c;
    ModeloGrilla g2;
    g2.setCols(3);
    g2.setRows(4);
    g2.setTextMatrix(3, 1, QStringLiteral("resto"));
    ModeloGrilla g4;
    CajaTexto t1;
    c.InicializaGrids(nullptr, nullptr, nullptr, &t1, nullptr, nullptr, prueba::MedidorFijo(),
        QStringLiteral("FC"), &g4);
    QCOMPARE(g2.Rows(), 4); // not given: untouched
    // The editor stays visible because its grid was not given; the editor is hidden together with
    // the grid it belongs to.
    QVERIFY(t1.Visible);
    QCOMPARE(g4.Rows(), 5);
    c.InicializaGrids(nullptr, &g2, nullptr, nullptr, nullptr, nullptr, prueba::MedidorFijo(),
        QStringLiteral("FC"), nullptr);
    // Back to the header and one empty row, whatever number of rows the grid had.
    QCOMPARE(g2.Rows(), 2);
    QVERIFY(g2.TextMatrix(1, 1).isEmpty());
    // Grids given without their cell editors are still laid out whole.
    ModeloGrilla g1, g3;
    c.InicializaGrids(&g1, nullptr, &g3, nullptr, nullptr, nullptr, prueba::MedidorFijo(),
        QStringLiteral("FC"), nullptr);
    QCOMPARE(g1.Cols(), 24);
    // A late column is checked on purpose: a layout that stopped at the missing editor would leave
    // its header empty.
    QCOMPARE(g1.TextMatrix(0, 23), QStringLiteral("AuxTasaIVA"));
    QCOMPARE(g3.Cols(), 7);
    QCOMPARE(g3.TextMatrix(0, 3), QStringLiteral("Cuenta"));
}

void tst_Disposicion::editores_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("columna");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("largo");
    // The editor's name and the column together choose the field. Columns with a lookup table get
    // it in Tag; hours and ITC have a field but no lookup, and unknown columns or editors end with
    // everything empty.
    QTest::newRow("tarea") << "TxtEdit" << 0 << "IdTarea" << "v_ta_tareas" << 4;
    QTest::newRow("horas") << "TxtEdit" << 2 << "HorasEstimadas" << "" << 0;
    QTest::newRow("columna de tarea sin campo") << "TxtEdit" << 5 << "" << "" << 0;
    // The name is compared trimmed and without regard to case.
    QTest::newRow("artículo, nombre con otra letra y blancos")
        << " txtedit2 " << 0 << "IdArticulo" << "v_ma_articulos" << 35;
    // The auxiliary editors follow the columns of the article grid: 1 is the description and 6 the
    // deposit.
    QTest::newRow("descripción") << "TXTAUX1" << 1 << "Descripcion" << "" << 50;
    QTest::newRow("depósito") << "TXTAUX3" << 6 << "IdDepositoArt" << "V_TA_DEPOSITO" << 4;
    QTest::newRow("ITC") << "TxtEdit2" << 93 << "ITC" << "" << 0;
    QTest::newRow("columna de artículo sin campo") << "TxtEdit2" << 16 << "" << "" << 0;
    QTest::newRow("otro concepto")
        << "TxtEdit3" << 0 << "OCDescripcion" << "MA_CUENTAS/SOLOIMPUTABLES" << 200;
    QTest::newRow("otro editor") << "TxtResumen" << 0 << "" << "" << 0;
}

// The field, lookup and length of a cell editor per column; each call starts
// from an empty editor.
void tst_Disposicion::editores()
{
    QFETCH(QString, editor);
    QFETCH(int, columna);
    QFETCH(QString, campo);
    QFETCH(QString, tabla);
    QFETCH(int, largo);
    // No database is opened in this test, so the fields, tables and lengths must not depend on a
    // session.
    const ClsCmnCptes c;
    CajaTexto t;
    t.Name = editor;
    // Values from an earlier column. If the call did not clear them first, a column without a
    // field would keep looking up the previous one.
    t.DataField = QStringLiteral("anterior");
    t.Tag = QStringLiteral("anterior");
    t.MaxLength = 9;
    c.TextPropiedades(t, columna);
    QCOMPARE(t.DataField, campo);
    QCOMPARE(t.Tag, tabla);
    QCOMPARE(t.MaxLength, largo);
}

// The four grids as a voucher window shows them, for a work order, an
// invoice, a stock voucher and the timber layout; the screenshots go to the
// build folder to be looked at.
void tst_Disposicion::ventanaDeComprobante()
{
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The types are registered once, as the four windows share one session.
    QVERIFY(prueba::InsertaTipo(s, QStringLiteral("OT"), QStringLiteral("PRODUCCIÓN")));
    QVERIFY(prueba::InsertaTipo(s, QStringLiteral("FC"), QStringLiteral("VENTAS")));
    QVERIFY(prueba::InsertaTipo(s, QStringLiteral("AJP"), QStringLiteral("STOCK")));
    prueba::PoneClaves({ QStringLiteral("NombreArticulos=ARTICULO") });
    const QString carpeta = QStringLiteral(TARVISOL_CAPTURAS);
    // Saving an image does not create missing folders, so the folder is made first.
    QDir().mkpath(carpeta);
    // FC appears twice, with and without timber, so the image takes its name from archivo and not
    // from the type; otherwise the second would overwrite the first.
    const struct
    {
        const char *tc;
        bool madera;
        const char *archivo;
    } casos[] = { { "OT", false, "orden" }, { "FC", false, "factura" }, { "AJP", false, "stock" },
        { "FC", true, "madera" } };
    for (const auto &caso : casos) {
        ModGlobal::Maderera = caso.madera;
        // The window lives for one turn of the loop. It owns the layout and the tables created
        // with it as parent and deletes them when it goes.
        QWidget ventana;
        ventana.resize(1100, 620);
        auto *rejilla = new QGridLayout(&ventana);
        // Widths are measured with the window's own font and resolution, as the images should show
        // real proportions.
        const MedidorFuente medidor(ventana.font(), ventana.logicalDpiX());
        ClsCmnCptes c;
        ModeloGrilla g1, g2, g3, g4;
        CajaTexto t1, t2, t3;
        c.InicializaGrids(&g1, &g2, &g3, &t1, &t2, &t3, medidor, QLatin1String(caso.tc), &g4);
        // The rows are filled after the layout, because InicializaGrids empties the grids.
        prueba::Llena(g1, { 0, 1, 2, 3, 4 },
            { { "0001", "Revisión general", "1:30", "1500", "2250" },
                { "0002", "Cambio de aceite", "0:45", "1200", "900" } });
        // The same rows serve the four layouts: values for the timber columns 3, 4, 8, 12, 13 and
        // 87 are given too, and stay out of sight where those columns are hidden.
        prueba::Llena(g2, { 0, 1, 3, 4, 5, 7, 8, 12, 13, 14, 18, 40, 63, 87 },
            { { "A-100", "Tornillo 6 mm", "2", "4", "UN", "3", "3,2", "M3", "10", "12,5", "37,5",
                  "0", "1", "0,08" },
                { "B-200", "Tabla de pino", "1", "6", "UN", "2", "2,8", "M3", "20", "40", "80",
                    "0", "2", "0,03" } });
        prueba::Llena(g3, { 0, 1, 2 }, { { "Flete", "100", "121" } });
        PestanasGrilla pestanas;
        // Comes after the other three grids are filled, since the summary counts their lines: here
        // two tasks of 2:15 together, five units and one other concept.
        c.TotalizadorControl(&g1, &g2, &g3, g4, pestanas, false, false);
        int fila = 0;
        for (ModeloGrilla *g : { &g1, &g2, &g3, &g4 }) {
            auto *tabla = new QTableWidget(&ventana);
            VuelcaEnTabla(*g, *tabla, ventana.logicalDpiX());
            rejilla->addWidget(tabla, fila++, 0);
        }
        ventana.show();
        // Showing a window is asynchronous, so the test waits for it to appear before taking the
        // picture.
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const QString archivo = carpeta + QStringLiteral("/") + QLatin1String(caso.archivo)
            + QStringLiteral(".png");
        // Only the saving is checked; how the window looks is for a person to judge from the
        // image.
        QVERIFY(ventana.grab().save(archivo));
    }
}

// With Qt Widgets in use this macro creates a QApplication, which the window test needs; a main
// without a GUI could not create a QWidget.
QTEST_MAIN(tst_Disposicion)
#include "tst_disposicion.moc"
