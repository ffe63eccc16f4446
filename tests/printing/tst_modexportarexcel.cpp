#include "printing/LeeLibro.h"
#include "printing/ModExportarExcel.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using ModExportarExcel::Grilla;

namespace {

// Whether a cell holds the spreadsheet's number for that date and time.
bool EsFecha(const prueba::CeldaLibro &c, const QDateTime &f)
{
    const double dias
        = QDate(1899, 12, 30).daysTo(f.date()) + f.time().msecsSinceStartOfDay() / 86400000.0;
    return c.tipo == QLatin1String("n") && qAbs(c.valor.toDouble() - dias) < 1e-6;
}

Grilla Ejemplo()
{
    Grilla g;
    g.titulos = { "ID", "ORD. TRABAJO", "FECHA INICIO", "REPETICIONES", "IMPORTE", "NOMBRE" };
    g.anchos = { 0, 1500, 1800, 45, 900, 3000 };
    g.filas = { { "7", "000100000001X", "15/01/2026 08:30:00", "12", "1,5", "  Gómez & Cía  " },
        { "8", "000100000002X", "16/01/2026", "3", "-3,5", "" } };
    return g;
}

} // namespace

// Which surrounds the desktop's opening of a file in tests.
class Abridor : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> abiertos;
public slots:
    void abre(const QUrl &url) { abiertos << url; }
};

class TstModExportarExcel : public QObject
{
    Q_OBJECT

private slots:
    void conTitulos();
    void sinTitulos();
    void carpetaInexistente();
    void desdeLaGrilla();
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
    QVERIFY(EsFecha(c.value("D1"), fecha));
    QCOMPARE(c.value("A2").valor, QStringLiteral("Segundo"));
    QStringList encabezado;
    for (const char *r : { "A3", "B3", "C3", "D3" })
        encabezado << c.value(r).valor;
    QCOMPARE(encabezado, QStringList({ "ORD. TRABAJO", "FECHA INICIO", "IMPORTE", "NOMBRE" }));
    QVERIFY(!c.contains("E3"));

    QCOMPARE(c.value("A4").tipo, QStringLiteral("s"));
    QCOMPARE(c.value("A4").valor, QStringLiteral("000100000001X"));
    QVERIFY(EsFecha(c.value("B4"), QDateTime(QDate(2026, 1, 15), QTime(8, 30))));
    QCOMPARE(c.value("C4").tipo, QStringLiteral("n"));
    QCOMPARE(c.value("C4").valor, QStringLiteral("1.5"));
    QCOMPARE(c.value("D4").valor, QStringLiteral("Gómez & Cía"));
    QVERIFY(EsFecha(c.value("B5"), QDateTime(QDate(2026, 1, 16), QTime(0, 0))));
    // A negative amount keeps its comma: it stays a text.
    QCOMPARE(c.value("C5").tipo, QStringLiteral("s"));
    QCOMPARE(c.value("C5").valor, QStringLiteral("-3,5"));
    QVERIFY(c.value("D5").valor.isEmpty());
    QVERIFY(!c.contains("A6"));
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
    const QString ruta = ModExportarExcel::ExportarGrilla(&t, true, QString(), QString(), false);
    QDesktopServices::unsetUrlHandler("file");
    qputenv("TMPDIR", antes);

    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(QFileInfo(ruta).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    QCOMPARE(abridor.abiertos, QList<QUrl>({ QUrl::fromLocalFile(ruta) }));
    const auto c = prueba::LeeHoja(ruta);
    QCOMPARE(c.value("A1").valor, QStringLiteral("CUENTA"));
    QCOMPARE(c.value("B1").valor, QStringLiteral("NOMBRE"));
    QCOMPARE(c.value("A2").valor + c.value("B2").valor, QStringLiteral("C0001Uno"));
    QCOMPARE(c.value("A3").valor, QStringLiteral("C0002"));
}

QTEST_MAIN(TstModExportarExcel)
#include "tst_modexportarexcel.moc"
