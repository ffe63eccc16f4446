#include "platform/widgets/ClsProgreso.h"
#include "platform/widgets/OrdenLista.h"
#include "printing/ExportarListas.h"
#include "support/LeeLibro.h"
#include "support/OtroEscritorio.h"
#include "printing/ModExportarExcel.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/FechaCortaDePrueba.h"
#include "support/IdiomaDePrueba.h"
#include "support/AbridorDePrueba.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProgramaPorDefecto.h"
#include "support/SimbolosDePrueba.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

using ModExportarExcel::Grilla;

namespace {

// Whether the file lies in a folder of the temporary folder `temporal` that
// only its owner may enter.
bool EnCarpetaPrivada(const QString &ruta, const QString &temporal)
{
    const QFileInfo carpeta(QFileInfo(ruta).absolutePath());
    return carpeta.absolutePath() == QFileInfo(temporal).absoluteFilePath()
        && carpeta.permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
               | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// A schedule list as the lists hold it: each cell's text, and the date or
// the number the cells of dates and numbers keep beside it.
Grilla Ejemplo()
{
    Grilla g;
    g.titulos = { "ID", "ORD. TRABAJO", "FECHA INICIO", "REPETICIONES", "IMPORTE", "NOMBRE" };
    g.anchos = { 0, 1500, 1800, 45, 900, 3000 };
    g.filas = { { "7", "000100000001X", "15/01/2026 08:30:00", "12", "1,5", "  Gómez & Cía  " },
        { "8", "000100000002X", "16/01/2026", "3", "-3,5", "" },
        { "9", "000100000003X", "", "1", "0,00", "1.234,56" } };
    const double nada = qQNaN();
    g.numeros = { { 7, nada, nada, 12, 1.5, nada }, { 8, nada, nada, 3, -3.5, nada },
        { 9, nada, nada, 1, 0, nada } };
    g.fechas = { { {}, {}, QDateTime(QDate(2026, 1, 15), QTime(8, 30)) },
        { {}, {}, QDate(2026, 1, 16).startOfDay() } };
    return g;
}

} // namespace

using prueba::Abridor;

class TstModExportarExcel : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void conTitulos();
    void sinTitulos();
    void carpetaInexistente();
    void desdeLaGrilla();
    void libroTemporal();
    void suiteDeOficina_data();
    void suiteDeOficina();
    void formatos();
    void textosDeCelda_data();
    void textosDeCelda();
    void valorDeCelda_data();
    void valorDeCelda();
    void exportaciones_data();
    void exportaciones();
    void igualEnCadaEscritorio_data();
    void igualEnCadaEscritorio();
    void paginaGrilla();
};

// Titles in red with the date at the last column, the caption row, then the
// rows: texts trimmed, numbers and dates as such, a narrow (hidden) column
// left out.
void TstModExportarExcel::conTitulos()
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("libro.xlsx");
    const QDateTime fecha(QDate(2026, 3, 5), QTime(9, 15));
    QString error;
    QVERIFY2(
        ModExportarExcel::EscribeLibro(ruta, Ejemplo(), "Cronogramas", "Segundo", fecha, &error),
        qPrintable(error));
    const auto c = prueba::LeeHoja(ruta);
    QCOMPARE(c.value("A1").valor, QStringLiteral("Cronogramas"));
    QVERIFY(prueba::EsFechaDeLibro(c.value("D1"), fecha));
    // The server's date in the spreadsheet's own date and time format, which
    // the reading program shows in its regional form, not a fixed one.
    QCOMPARE(prueba::LeeFormatos(ruta).value(c.value("D1").estilo.toInt()).numero,
        QStringLiteral("m/d/yy h:mm"));
    QCOMPARE(c.value("A2").valor, QStringLiteral("Segundo"));
    QStringList encabezado;
    for (const char *r : { "A3", "B3", "C3", "D3" })
        encabezado << c.value(r).valor;
    QCOMPARE(encabezado, QStringList({ "ORD. TRABAJO", "FECHA INICIO", "IMPORTE", "NOMBRE" }));
    QVERIFY(!c.contains("E3"));

    QCOMPARE(c.value("A4").tipo, QStringLiteral("s"));
    QCOMPARE(c.value("A4").valor, QStringLiteral("000100000001X"));
    QVERIFY(prueba::EsFechaDeLibro(c.value("B4"), QDateTime(QDate(2026, 1, 15), QTime(8, 30))));
    QCOMPARE(c.value("C4").tipo, QStringLiteral("n"));
    QCOMPARE(c.value("C4").valor, QStringLiteral("1.5"));
    QCOMPARE(c.value("D4").valor, QStringLiteral("Gómez & Cía"));
    QVERIFY(prueba::EsFechaDeLibro(c.value("B5"), QDateTime(QDate(2026, 1, 16), QTime(0, 0))));
    // The amounts the cells keep are numbers, so that they add up.
    QCOMPARE(c.value("C5").tipo, QStringLiteral("n"));
    QCOMPARE(c.value("C5").numero(), -3.5);
    QVERIFY(c.value("D5").valor.isEmpty());
    QCOMPARE(c.value("C6").tipo, QStringLiteral("n"));
    QCOMPARE(c.value("C6").numero(), 0.0);
    // A name that looks like an amount is the text it is.
    QCOMPARE(c.value("D6").tipo, QStringLiteral("s"));
    QCOMPARE(c.value("D6").valor, QStringLiteral("1.234,56"));
    QVERIFY(!c.contains("A7"));
}

void TstModExportarExcel::sinTitulos()
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("libro.xlsx");
    QVERIFY(ModExportarExcel::EscribeLibro(ruta, Ejemplo(), QString(), QString(), QDateTime()));
    const auto c = prueba::LeeHoja(ruta);
    QCOMPARE(c.value("A1").valor, QStringLiteral("ORD. TRABAJO"));
    QCOMPARE(c.value("A2").valor, QStringLiteral("000100000001X"));
    QCOMPARE(c.value("A3").valor, QStringLiteral("000100000002X"));
}

void TstModExportarExcel::carpetaInexistente()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!ModExportarExcel::EscribeLibro(dir.filePath("no/existe/libro.xlsx"), Ejemplo(),
        QString(), QString(), QDateTime(), &error));
    QVERIFY(error.contains("libro.xlsx"));
}

// A window's grid goes to a new workbook in the temporary folder, which the
// desktop is asked to open.
void TstModExportarExcel::desdeLaGrilla()
{
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    Abridor abridor;
    QDesktopServices::setUrlHandler("file", &abridor, "abre");

    QTableWidget t(2, 3);
    t.setHorizontalHeaderLabels({ "ID", "CUENTA", "NOMBRE" });
    t.setColumnHidden(0, true);
    t.setColumnWidth(1, 80);
    t.setColumnWidth(2, 200);
    t.setItem(0, 0, new QTableWidgetItem("1"));
    t.setItem(0, 1, new QTableWidgetItem("C0001"));
    t.setItem(0, 2, new QTableWidgetItem("Uno"));
    t.setItem(1, 1, new QTableWidgetItem("C0002"));
    prueba::AvisosGuionados avisos;
    prueba::ProgramaPorDefecto escritorio(prueba::ProgramaPorDefecto::Exportaciones());
    const QString ruta = ModExportarExcel::ExportarGrilla(&t, true, QString(), QString(), false);
    QDesktopServices::unsetUrlHandler("file");
    qputenv("TMPDIR", antes);

    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(EnCarpetaPrivada(ruta, dir.path()));
    QCOMPARE(abridor.abiertos, QList<QUrl>({ QUrl::fromLocalFile(ruta) }));
    const auto c = prueba::LeeHoja(ruta);
    QCOMPARE(c.value("A1").valor, QStringLiteral("CUENTA"));
    QCOMPARE(c.value("B1").valor, QStringLiteral("NOMBRE"));
    QCOMPARE(c.value("A2").valor + c.value("B2").valor, QStringLiteral("C0001Uno"));
    QCOMPARE(c.value("A3").valor, QStringLiteral("C0002"));
}

// Every export in the temporary folder gets a file of its own, also two in
// the same second; a folder that cannot take the file is told to the user
// and gives no path.
void TstModExportarExcel::libroTemporal()
{
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    prueba::AvisosGuionados avisos;
    const QString primero = ModExportarExcel::EscribeLibroTemporal("PL", Ejemplo());
    const QString segundo = ModExportarExcel::EscribeLibroTemporal("PL", Ejemplo());
    QFile noEsCarpeta(dir.filePath("archivo"));
    QVERIFY(noEsCarpeta.open(QIODevice::WriteOnly));
    noEsCarpeta.close();
    qputenv("TMPDIR", QFile::encodeName(noEsCarpeta.fileName()));
    const QString fallido = ModExportarExcel::EscribeLibroTemporal("PL", Ejemplo());
    qputenv("TMPDIR", antes);

    for (const QString &ruta : { primero, segundo }) {
        QVERIFY(EnCarpetaPrivada(ruta, dir.path()));
        QVERIFY2(QRegularExpression("^PL\\d{5,6}(_\\d+)?\\.xlsx$")
                     .match(QFileInfo(ruta).fileName())
                     .hasMatch(),
            qPrintable(ruta));
        QCOMPARE(prueba::LeeHoja(ruta).value("A1").valor, QStringLiteral("ORD. TRABAJO"));
    }
    QVERIFY(primero != segundo);
    QVERIFY(fallido.isEmpty());
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador"));
    QVERIFY(avisos.mostrados.first().texto.contains(".xlsx"));
}

void TstModExportarExcel::suiteDeOficina_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("usaExcel");
    QTest::addColumn<bool>("forzar");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<bool>("enLaSuite");
    for (const QString &m : prueba::motores()) {
        auto fila = [&m](const char *caso) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(m), caso) << m;
        };
        fila("sin clave") << QString() << false << 0 << false << false;
        fila("SI") << QStringLiteral("SI") << false << 0 << false << false;
        // Only "SI" as written skips the question.
        fila("si") << QStringLiteral("si") << false << int(tarvisol::vb::vbOK) << true << true;
        fila("NO, Aceptar") << QStringLiteral("NO") << false << int(tarvisol::vb::vbOK) << true
                            << true;
        fila("NO, Cancelar") << QStringLiteral("NO") << false << int(tarvisol::vb::vbCancel)
                             << true << false;
        fila("NO, forzada") << QStringLiteral("NO") << true << 0 << false << false;
    }
}

// A configuration for the other office suite asks first, unless the caller
// forces the spreadsheet: OK opens the workbook in the suite's spreadsheet,
// Cancel with the desktop's program.
void TstModExportarExcel::suiteDeOficina()
{
    QFETCH(QString, motor);
    QFETCH(QString, usaExcel);
    QFETCH(bool, forzar);
    QFETCH(int, respuesta);
    QFETCH(bool, pregunta);
    QFETCH(bool, enLaSuite);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    if (!usaExcel.isEmpty())
        ModGlobal::GrabaDfg(QStringLiteral("USAEXCEL"), usaExcel);
    ModGlobal::GrabaDfg(QStringLiteral("NOMBRE"), QStringLiteral(" Servicios & Cía "));

    // A stand-in for the suite that tells the arguments it was given.
    QTemporaryDir dir;
    const QString suite = dir.filePath("libreoffice");
    QFile guion(suite);
    QVERIFY(guion.open(QIODevice::WriteOnly));
    guion.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\" && "
                "mv \"$0.args.tmp\" \"$0.args\"\n");
    guion.close();
    QVERIFY(guion.setPermissions(guion.permissions() | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    Abridor abridor;
    QDesktopServices::setUrlHandler("file", &abridor, "abre");

    QTableWidget t(1, 1);
    t.setHorizontalHeaderLabels({ "CUENTA" });
    t.setItem(0, 0, new QTableWidgetItem("C0001"));
    prueba::AvisosGuionados avisos;
    prueba::ProgramaPorDefecto escritorio(prueba::ProgramaPorDefecto::Exportaciones());
    avisos.respuestas << respuesta;
    const QString ruta = ModExportarExcel::ExportarGrilla(&t, true, QString(), QString(), forzar);
    QDesktopServices::unsetUrlHandler("file");
    qputenv("PATH", path);
    qputenv("TMPDIR", tmp);

    QVERIFY(!ruta.isEmpty());
    QCOMPARE(avisos.mostrados.size(), pregunta ? 1 : 0);
    if (pregunta) {
        QCOMPARE(avisos.mostrados.first().texto,
            QStringLiteral("Su configuración actual indica que abrira el reporte en formato Open "
                           "Office.\r\n¿Desea abrir el reporte en Open Office[Aceptar] o en "
                           "Excel[Cancelar]?"));
        QCOMPARE(avisos.mostrados.first().botones,
            int(tarvisol::vb::vbInformation | tarvisol::vb::vbOKCancel));
        QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador"));
    }
    QVERIFY(EnCarpetaPrivada(ruta, dir.path()));
    if (enLaSuite) {
        // The suite gets the grid's HTML page, named as its spreadsheets are.
        QVERIFY(abridor.abiertos.isEmpty());
        QTRY_VERIFY(QFileInfo::exists(suite + ".args"));
        QFile args(suite + ".args");
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(args.readAll()),
            "--calc\n--infilter=HTML (StarCalc)\n" + ruta + "\n");
        QVERIFY2(QRegularExpression("^PL\\d{3,6}\\.ods$").match(QFileInfo(ruta).fileName()).hasMatch(),
            qPrintable(ruta));
        QFile pagina(ruta);
        QVERIFY(pagina.open(QIODevice::ReadOnly));
        const QByteArray html = pagina.readAll();
        QVERIFY(html.startsWith("<html>\r\n\r\n</head>\r\n"));
        QVERIFY(html.contains("\r\n<TR> <TD>C0001\r\n</TABLE>\r\n"));
        QVERIFY(html.contains("<H5 ALIGN = CENTER>Servicios &amp; C&#237;a</H5>"));
    } else {
        QCOMPARE(abridor.abiertos, QList<QUrl>({ QUrl::fromLocalFile(ruta) }));
        QVERIFY(!QFileInfo::exists(suite + ".args"));
        QCOMPARE(prueba::LeeHoja(ruta).value("A2").valor, QStringLiteral("C0001"));
    }
}

// The grid's cells keep their look (fill, size, bold) in Tahoma; the text
// columns of the formatted export stay texts, numbers and dates included;
// a list's preview lays the sheet out on landscape pages.
void TstModExportarExcel::formatos()
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath("formatos.xlsx");
    Grilla g;
    g.titulos = { "CODIGO", "FECHA", "IMPORTE", "OCULTA" };
    g.anchos = { 900, 900, 900, 0 };
    g.filas = { { "0012", "15/01/2026", "1.234,50", "999" }, { "A1", "16/01/2026", "7", "" } };
    g.numeros = { { 12, qQNaN(), 1234.5, 999 }, { qQNaN(), qQNaN(), 7, qQNaN() } };
    g.fechas = { { {}, QDate(2026, 1, 15).startOfDay() }, { {}, QDate(2026, 1, 16).startOfDay() } };
    ModExportarExcel::EstiloCelda resaltada;
    resaltada.fondo = QColor(255, 255, 0);
    resaltada.negrita = true;
    ModExportarExcel::EstiloCelda grande;
    grande.puntos = 12;
    g.estilos = { { resaltada, {}, resaltada, {} }, { {}, grande, {}, {} } };
    g.columnasTexto = { 1 };
    g.apaisado = true;
    g.aspectoDeCeldas = true;
    QVERIFY(ModExportarExcel::EscribeLibro(ruta, g, QString(), QString(), QDateTime()));

    const auto c = prueba::LeeHoja(ruta);
    const auto f = prueba::LeeFormatos(ruta);
    auto formato = [&](const char *celda) { return f.value(c.value(celda).estilo.toInt()); };
    // The text column: "0012" keeps its zeros, its number aside.
    QCOMPARE(c.value("A2").tipo, QStringLiteral("s"));
    QCOMPARE(c.value("A2").valor, QStringLiteral("0012"));
    QCOMPARE(formato("A2").numero, QStringLiteral("@"));
    QCOMPARE(formato("A2").fondo, QStringLiteral("FFFF00"));
    QVERIFY(formato("A2").negrita);
    QCOMPARE(formato("A2").letra, QStringLiteral("Tahoma"));
    QCOMPARE(c.value("C2").tipo, QStringLiteral("n"));
    QCOMPARE(c.value("C2").numero(), 1234.5);
    QCOMPARE(formato("C2").fondo, QStringLiteral("FFFF00"));
    QCOMPARE(formato("B2").numero, QStringLiteral("dd/mm/yyyy"));
    QVERIFY(!formato("B2").negrita);
    QCOMPARE(formato("B2").fondo, QString());
    QCOMPARE(formato("B3").puntos, 12.0);
    QCOMPARE(formato("A3").puntos, 8.0);
    // The hidden column never goes out.
    QVERIFY(!c.contains("D1") && !c.contains("D2"));
    for (const auto &celda : c)
        QVERIFY(celda.valor != QStringLiteral("999"));
    // Caption row: grey, bordered, blue letters.
    QCOMPARE(formato("A1").fondo, QStringLiteral("C0C0C0"));

    const QByteArray hoja = prueba::ParteDeZip(ruta, "xl/worksheets/sheet1.xml");
    QVERIFY2(hoja.contains("orientation=\"landscape\""), hoja.constData());
    QVERIFY(hoja.contains("fitToHeight=\"0\""));
}

void TstModExportarExcel::textosDeCelda_data()
{
    QTest::addColumn<QString>("escritorio");
    QTest::addColumn<QString>("texto");
    for (const char *escritorio : { "es_AR", "en_US" }) {
        // Codes with leading zeros (a branch, an order's number), an
        // identity number grouped in threes, amounts and dates as a desktop
        // writes them: what a cell that keeps no number nor date shows.
        for (const char *texto : { "0001", "00000001", "20.123.456", "2.125", "1,250",
                 "1.234,50", "1,234.50", "-3,5", "0,125", "1e3", "16/12/2026",
                 "2026-12-16 10:30:00", "01-02-03" })
            QTest::addRow("«%s» en %s", texto, escritorio)
                << QString::fromLatin1(escritorio) << QString::fromLatin1(texto);
    }
}

// A cell that keeps no number nor date goes into the sheet as its text, on
// every desktop: never read back as a number or a date ("0001" was 1,
// "20.123.456" 20123456 where "." groups thousands).
void TstModExportarExcel::textosDeCelda()
{
    QFETCH(QString, escritorio);
    QFETCH(QString, texto);
    const prueba::IdiomaDePrueba idioma(QLocale(escritorio), true);
    QTemporaryDir dir;
    const QString ruta = dir.filePath("textos.xlsx");
    Grilla g;
    g.titulos = { "CODIGO" };
    g.anchos = { 900 };
    g.filas = { { texto } };
    QVERIFY(ModExportarExcel::EscribeLibro(ruta, g, QString(), QString(), QDateTime()));
    const auto c = prueba::LeeHoja(ruta);
    QCOMPARE(c.value("A2").tipo, QStringLiteral("s"));
    QCOMPARE(c.value("A2").valor, texto);
}

void TstModExportarExcel::valorDeCelda_data()
{
    QTest::addColumn<QString>("origen"); // "lista" or "grilla"
    QTest::addColumn<QString>("texto"); // on a workstation of decimal point
    QTest::addColumn<QVariant>("valor"); // kept in the cell (RolValorOrden)
    QTest::addColumn<QString>("tipo"); // "n" a number, "d" a date, "s" a text
    QTest::addColumn<QString>("esperado"); // the number, the ISO date, or the text
    for (const char *origen : { "lista", "grilla" }) {
        const auto fila = [origen](const char *nombre) -> QTestData & {
            return QTest::addRow("%s: %s", origen, nombre) << QString::fromLatin1(origen);
        };
        // A number kept goes in as itself, whatever its text shows: even
        // where the text alone reads two ways, or as none.
        fila("1,250 con su valor") << "1,250" << QVariant(1250) << "n" << "1250";
        fila("5 734,50 de otro escritorio")
            << "5 734,50" << QVariant(5734.5) << "n" << "5734.5";
        fila("entero largo") << "1234567890123" << QVariant(qlonglong(1234567890123)) << "n"
                             << "1234567890123";
        // A date kept goes in as that day, or that moment, whatever its text.
        fila("día") << "16/12/26" << QVariant(QDate(2026, 12, 16)) << "d" << "2026-12-16T00:00:00";
        fila("momento") << "12/16/2026 10:30:00"
                        << QVariant(QDateTime(QDate(2026, 12, 16), QTime(10, 30))) << "d"
                        << "2026-12-16T10:30:00";
        // Without one, or with a text kept to sort by, the cell is its text.
        fila("1,250 sin valor") << "1,250" << QVariant() << "s" << "1,250";
        fila("valor de texto") << "1,234.5" << QVariant(QStringLiteral("x")) << "s" << "1,234.5";
        fila("valor que no es número") << "abc" << QVariant(qQNaN()) << "s" << "abc";
        fila("fecha de texto") << "16/12/2026" << QVariant(QStringLiteral("16/12/2026")) << "s"
                               << "16/12/2026";
    }
}

// A list's or grid's cell that keeps the number or the date it shows goes
// into the workbook as that number or date, never read back from its text.
void TstModExportarExcel::valorDeCelda()
{
    QFETCH(QString, origen);
    QFETCH(QString, texto);
    QFETCH(QVariant, valor);
    QFETCH(QString, tipo);
    QFETCH(QString, esperado);
    prueba::SimbolosDePrueba simbolos(QStringLiteral("."));
    Grilla g;
    if (origen == QLatin1String("lista")) {
        QTreeWidget l;
        l.setColumnCount(1);
        l.setHeaderLabels({ "IMPORTE" });
        auto *item = new QTreeWidgetItem(&l, { texto });
        item->setData(0, tarvisol::RolValorOrden, valor);
        g = ModExportarExcel::DeListaParaLibro(&l, false);
    } else {
        QTableWidget t(1, 1);
        t.setHorizontalHeaderLabels({ "IMPORTE" });
        auto *item = new QTableWidgetItem(texto);
        item->setData(tarvisol::RolValorOrden, valor);
        t.setItem(0, 0, item);
        g = ModExportarExcel::DeTabla(&t);
    }
    QTemporaryDir dir;
    const QString ruta = dir.filePath("valores.xlsx");
    QVERIFY(ModExportarExcel::EscribeLibro(ruta, g, QString(), QString(), QDateTime()));
    const prueba::CeldaLibro c = prueba::LeeHoja(ruta).value("A2");
    if (tipo == QLatin1String("d"))
        QVERIFY(prueba::EsFechaDeLibro(c, QDateTime::fromString(esperado, Qt::ISODate)));
    else if (tipo == QLatin1String("n"))
        QCOMPARE(c.numero(), esperado.toDouble());
    else
        QCOMPARE(c.valor, esperado);
    QCOMPARE(c.tipo, tipo == QLatin1String("s") ? QStringLiteral("s") : QStringLiteral("n"));
}

void TstModExportarExcel::exportaciones_data()
{
    QTest::addColumn<QString>("origen");
    QTest::addColumn<QString>("letra"); // of the data cells; "" the sheet's own
    QTest::addColumn<double>("puntos");
    QTest::addColumn<bool>("conHora"); // a date cell shows its time of day
    QTest::newRow("lista") << "lista"
                           << "" << 8.0 << true;
    QTest::newRow("grilla") << "grilla"
                            << "Tahoma" << 11.0 << true;
    QTest::newRow("grilla con formato: la fecha sola") << "formato"
                                                       << "" << 8.0 << false;
}

// Each export writes under the progress window "Exportando a Excel", closed
// at the end; every cell of the sheet is in 8 points but those of a grid
// that keep the grid's look; every exported column of a list gets its
// width, and so does every one of a grid but the last, which keeps the
// sheet's default width. A date with its time goes in as a date, with its
// time but in the formatted export.
void TstModExportarExcel::exportaciones()
{
    QFETCH(QString, origen);
    QFETCH(QString, letra);
    QFETCH(double, puntos);
    QFETCH(bool, conHora);
    const QString fechaHora = QStringLiteral("15/01/2026 08:30");
    const QDateTime momento(QDate(2026, 1, 15), QTime(8, 30));
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    Abridor abridor;
    QDesktopServices::setUrlHandler("file", &abridor, "abre");
    struct Ventanas : QObject
    {
        QStringList mostradas;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *w = qobject_cast<QWidget *>(o);
            if (e->type() == QEvent::Show && w && w->isWindow())
                mostradas << w->windowTitle();
            return false;
        }
    } ventanas;
    qApp->installEventFilter(&ventanas);
    QFont once;
    once.setPointSize(11);
    prueba::AvisosGuionados avisos;
    prueba::ProgramaPorDefecto escritorio(prueba::ProgramaPorDefecto::Exportaciones());
    QString ruta;
    if (origen == QLatin1String("lista")) {
        QTreeWidget l;
        l.setFont(once);
        l.setColumnCount(2);
        l.setHeaderLabels({ "CUENTA", "NOMBRE" });
        l.setColumnWidth(0, 80);
        l.setColumnWidth(1, 200);
        new QTreeWidgetItem(&l, { QStringLiteral("C0001"), "Uno" });
        auto *conFecha = new QTreeWidgetItem(&l, { fechaHora, "Uno" });
        conFecha->setData(0, tarvisol::RolValorOrden, momento);
        ruta = ModExportarExcel::ExportarListView(&l, false, false);
    } else {
        QTableWidget t(2, 2);
        t.setFont(once);
        t.setHorizontalHeaderLabels({ "CUENTA", "NOMBRE" });
        t.setColumnWidth(0, 80);
        t.setColumnWidth(1, 200);
        t.setItem(0, 0, new QTableWidgetItem(QStringLiteral("C0001")));
        auto *conFecha = new QTableWidgetItem(fechaHora);
        conFecha->setData(tarvisol::RolValorOrden, momento);
        t.setItem(1, 0, conFecha);
        for (int f = 0; f < 2; ++f)
            t.setItem(f, 1, new QTableWidgetItem("Uno"));
        ruta = origen == QLatin1String("grilla")
            ? ModExportarExcel::ExportarGrilla(&t, false, QString(), QString(), true)
            : ModExportarExcel::ExportarGrillaConFormato(
                &t, false, QString(), QString(), -1, -1, -1);
    }
    qApp->removeEventFilter(&ventanas);
    QDesktopServices::unsetUrlHandler("file");
    qputenv("TMPDIR", antes);

    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(!ruta.isEmpty());
    QVERIFY2(ventanas.mostradas.contains(QStringLiteral("Exportando a Excel")),
        qPrintable(ventanas.mostradas.join(" / ")));
    QVERIFY(!ModGlobal::Progreso().Abierta());

    const auto c = prueba::LeeHoja(ruta);
    const auto f = prueba::LeeFormatos(ruta);
    const int filaDatos = origen == QLatin1String("lista") ? 3 : 2;
    for (const char *columna : { "A", "B" }) {
        const QString celda = QLatin1String(columna) + QString::number(filaDatos);
        QVERIFY2(c.contains(celda), qPrintable(celda));
        const prueba::FormatoLibro datos = f.value(c.value(celda).estilo.toInt());
        QCOMPARE(datos.puntos, puntos);
        if (letra.isEmpty())
            QVERIFY(datos.letra != QLatin1String("Tahoma"));
        else
            QCOMPARE(datos.letra, letra);
    }
    const prueba::CeldaLibro fecha = c.value(QStringLiteral("A%1").arg(filaDatos + 1));
    // The cell keeps the moment; the formatted grid shows the date alone.
    QVERIFY(prueba::EsFechaDeLibro(fecha, momento));
    QCOMPARE(f.value(fecha.estilo.toInt()).numero,
        conHora ? QStringLiteral("dd/mm/yyyy hh:mm") : QStringLiteral("dd/mm/yyyy"));
    // The columns: the exported ones with their own widths (a grid's last
    // one at the default width), the rest of the sheet in 8 points.
    const QByteArray hoja = prueba::ParteDeZip(ruta, "xl/worksheets/sheet1.xml");
    QXmlStreamReader x(hoja);
    QMap<int, double> anchos;
    QSet<int> propios; // columns given a width of their own
    int estiloResto = -1;
    double anchoResto = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("col"))
            continue;
        const auto a = x.attributes();
        const int min = a.value(QLatin1String("min")).toInt();
        if (a.value(QLatin1String("max")).toInt() == 16384) {
            estiloResto = a.value(QLatin1String("style")).toInt();
            anchoResto = prueba::NumeroDeLibro(a.value(QLatin1String("width"))).value_or(-1);
            continue;
        }
        anchos.insert(min, prueba::NumeroDeLibro(a.value(QLatin1String("width"))).value_or(-1));
        if (a.value(QLatin1String("customWidth")) == QLatin1String("1"))
            propios.insert(min);
    }
    QCOMPARE(anchos.keys(), QList<int>({ 1, 2 }));
    QVERIFY(propios.contains(1));
    if (origen == QLatin1String("lista")) {
        QVERIFY(propios.contains(2));
        QVERIFY2(anchos.value(2) > anchos.value(1) * 2, hoja.constData());
    } else {
        QVERIFY2(!propios.contains(2), hoja.constData());
        QCOMPARE(anchos.value(2), anchoResto);
    }
    QVERIFY(estiloResto >= 0);
    QCOMPARE(f.value(estiloResto).puntos, 8.0);
}

void TstModExportarExcel::igualEnCadaEscritorio_data()
{
    prueba::OtrosEscritorios_data();
}

// The workbook is one other programs read: its numbers, date serials, font
// sizes and column widths in the file's own form (a decimal point), and the
// same bytes whatever the desktop's language, the same workstation settings
// given.
void TstModExportarExcel::igualEnCadaEscritorio()
{
    QFETCH(QString, idioma);
    const prueba::SimbolosDePrueba simbolos(QStringLiteral(","));
    const prueba::FechaCortaDePrueba corta(QStringLiteral("dd/MM/yyyy"));
    QTemporaryDir dir;
    const QString ruta = QDir(prueba::CarpetaDeEscritura(dir.path())).filePath("libro.xlsx");
    Grilla g = Ejemplo();
    g.aspectoDeCeldas = true;
    g.tamanioLetra = 9.75;
    QString error;
    QVERIFY2(ModExportarExcel::EscribeLibro(ruta, g, "Cronogramas", QString(),
                 QDateTime(QDate(2026, 3, 5), QTime(9, 15)), &error),
        qPrintable(error));
    if (prueba::EsOtroEscritorio())
        return;

    QCOMPARE(prueba::NumerosRechazados(ruta), QStringList());
    const auto c = prueba::LeeHoja(ruta);
    QVERIFY(prueba::EsFechaDeLibro(c.value("B3"), QDateTime(QDate(2026, 1, 15), QTime(8, 30))));
    QCOMPARE(c.value("C3").numero(), 1.5);
    QCOMPARE(c.value("C4").numero(), -3.5);
    QVERIFY(prueba::AnchosDeLibro(ruta).value(1) > 16);
    const auto f = prueba::LeeFormatos(ruta);
    QCOMPARE(f.value(c.value("C3").estilo.toInt()).puntos, 9.75);

    QTemporaryDir otro;
    QString salida;
    QVERIFY2(prueba::EscribeEnOtroEscritorio(idioma, otro.path(), &salida), qPrintable(salida));
    const QString suyo = QDir(otro.path()).filePath("libro.xlsx");
    for (const char *parte :
        { "xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/sharedStrings.xml" })
        QCOMPARE(prueba::ParteDeZip(suyo, parte), prueba::ParteDeZip(ruta, parte));
}

// The grid's HTML page, compared with its reference: the company and title
// over the shown columns; markup characters, quotes and letters outside
// ASCII escaped; highlighted rows in yellow; empty cells as blanks.
void TstModExportarExcel::paginaGrilla()
{
    Grilla g;
    g.titulos = { " CUENTA ", "NOMBRE", "OCULTA", "IMPORTE" };
    g.anchos = { 900, 3000, 0, 45 * 20 };
    g.filas = { { "  C<01> ", " Gómez & \"Hijos\" ", "secreto", " 12,50 " },
        { "C02", "   ", "secreto", "'7'" }, { "C03", "Ñandú", "", "" } };
    ModExportarExcel::EstiloCelda amarilla;
    amarilla.fondo = QColor(0xff, 0xff, 0xe1);
    g.estilos = { { amarilla, {}, {}, amarilla }, { amarilla, {}, {}, {} }, {} };
    const QStringList lineas = ModExportarExcel::PaginaGrilla(g, "Cronograma <2026>",
        " Servicios & Cía ", "/opt/tarvisol/", QColor(0xff, 0xff, 0xe1));
    QFile referencia(QFINDTESTDATA("datos/grilla.htm"));
    QVERIFY(referencia.open(QIODevice::ReadOnly));
    const QString esperado = QString::fromLatin1(referencia.readAll());
    QCOMPARE(lineas.join("\r\n") + "\r\n", esperado);

    // No title: the default one, in capitals.
    QCOMPARE(ModExportarExcel::PaginaGrilla(g, QString(), QString(), "/", QColor()).value(7),
        QStringLiteral("<CENTER><U><FONT SIZE=20 COLOR=PURPLE> DETALLE REMITOS</FONT></U></CENTER>"));
}

QTEST_MAIN(TstModExportarExcel)
#include "tst_modexportarexcel.moc"
