#include "tasks/analysis/GraficoTorta.h"

#include "support/TextoDePdf.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace tarvisol::tareas;

namespace {

const QColor Rojo(220, 0, 0);
const QColor Azul(0, 0, 220);

QVector<ValorGrafico> valores(const QList<double> &cantidades)
{
    const QColor colores[] = { Rojo, Azul, QColor(0, 160, 0) };
    QVector<ValorGrafico> r;
    for (int i = 0; i < cantidades.size(); ++i)
        r.append({ cantidades.at(i), colores[i % 3], QStringLiteral("valor %1").arg(i) });
    return r;
}

// The colour of the pie's top at `grados` (counter-clockwise from 3 o'clock),
// halfway out: the picture is 300 by 200, so the radius is 80 and the top's
// centre (85, 85), flattened to half its height.
QColor colorEn(const QImage &img, double grados)
{
    const double a = grados * M_PI / 180.0;
    const int x = qRound(85 + 0.5 * 80 * std::cos(a));
    const int y = qRound(85 - 0.5 * 40 * std::sin(a));
    return img.pixelColor(x, y);
}

} // namespace

class TstGraficoTorta : public QObject
{
    Q_OBJECT

private slots:
    void angulos_data();
    void angulos();
    void costado();
    void oscurecer_data();
    void oscurecer();
    void impresion_data();
    void impresion();
    void impresoraQueFalla();
};

// Each value covers its share of the circle counter-clockwise from the start
// angle: 3 and 1 give 0-270 and 270-360 degrees.
void TstGraficoTorta::angulos_data()
{
    QTest::addColumn<QList<double>>("cantidades");
    QTest::addColumn<double>("inicio");
    QTest::addColumn<QList<double>>("angulos");
    QTest::addColumn<QList<QColor>>("colores");
    QTest::newRow("3 y 1") << QList<double> { 3, 1 } << 0.0
                           << QList<double> { 45, 135, 225, 260, 280, 315 }
                           << QList<QColor> { Rojo, Rojo, Rojo, Rojo, Azul, Azul };
    QTest::newRow("3 y 1 desde las 12")
        << QList<double> { 3, 1 } << 90.0 << QList<double> { 45, 100, 315 }
        << QList<QColor> { Azul, Rojo, Rojo };
    QTest::newRow("un solo valor: la torta entera")
        << QList<double> { 5 } << 0.0 << QList<double> { 45, 315 }
        << QList<QColor> { Rojo, Rojo };
    QTest::newRow("sin valores: en blanco")
        << QList<double> { 0 } << 0.0 << QList<double> { 45 } << QList<QColor> { Qt::white };
}

void TstGraficoTorta::angulos()
{
    QFETCH(QList<double>, cantidades);
    QFETCH(double, inicio);
    QFETCH(QList<double>, angulos);
    QFETCH(QList<QColor>, colores);
    const QImage img = DibujarTorta(valores(cantidades), QSize(300, 200), 0.5, inicio);
    for (int i = 0; i < angulos.size(); ++i)
        QCOMPARE(colorEn(img, angulos.at(i)), colores.at(i));
}

// Below the top, the pie's side shows the darker colour of the slice in
// front; a picture too small for a radius stays blank.
void TstGraficoTorta::costado()
{
    const QImage img = DibujarTorta(valores({ 3, 1 }), QSize(300, 200));
    // Straight below the top's front edge, in the second value's quarter.
    QCOMPARE(img.pixelColor(85 + 20, 85 + 40 + 10), OscurecerColor(Azul));
    QCOMPARE(img.pixelColor(85 - 20, 85 + 40 + 10), OscurecerColor(Rojo));
    // The side is 19 layers deep: its lowest layer is centred 24 pixels
    // under the radius, so it ends at 85 + 40 + 19 (its outline half a
    // pixel below).
    QCOMPARE(img.pixelColor(85 + 2, 85 + 40 + 17), OscurecerColor(Azul));
    QCOMPARE(img.pixelColor(85 + 2, 85 + 40 + 20), QColor(Qt::white));
    const QImage chica = DibujarTorta(valores({ 3, 1 }), QSize(40, 40));
    QCOMPARE(chica.pixelColor(20, 20), QColor(Qt::white));
}

void TstGraficoTorta::oscurecer_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("esperado");
    QTest::newRow("todo bajo 30: negro") << QColor(10, 20, 29) << QColor(0, 0, 0);
    QTest::newRow("30 o mas: 30 menos") << QColor(30, 100, 255) << QColor(0, 70, 225);
}

void TstGraficoTorta::oscurecer()
{
    QFETCH(QColor, color);
    QFETCH(QColor, esperado);
    QCOMPARE(OscurecerColor(color), esperado);
}

// The printout is drawn for the printer: its headings and legend are text
// that can be found in the file, and the pie, in the values' colours, lies
// inside the printable area even beside a wide legend.
void TstGraficoTorta::impresion_data()
{
    QTest::addColumn<QString>("leyenda");
    QTest::newRow("leyenda corta") << QStringLiteral("(%75,00) 1-Ana (3)");
    QTest::newRow("leyenda larga: la torta debajo")
        << QStringLiteral("(%75,00) 1-Ana María de los Ángeles Fernández del Castillo y "
                          "Gómez (Servicios Integrales del Litoral S.A.) (3)");
}

void TstGraficoTorta::impresion()
{
    QFETCH(QString, leyenda);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVector<ValorGrafico> v = valores({ 3, 1 });
    v[0].texto = leyenda;
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("grafico.pdf");
    impresora.setOutputFileName(pdf);
    QString error;
    QVERIFY2(ImprimirGrafico(impresora, v,
                 { QStringLiteral("Análisis de Tareas Finalizadas"),
                     QStringLiteral("Período: desde 01/03/2026 hasta 31/03/2026"),
                     QStringLiteral("Agrupado por: Técnico/Dia") },
                 &error),
        qPrintable(error));

    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils no está instalado: la página no se puede leer ni mirar");
    const QString texto = prueba::TextoDePdf(pdf).simplified();
    for (const QString &e : { QStringLiteral("Análisis de Tareas Finalizadas"),
             QStringLiteral("Período: desde 01/03/2026 hasta 31/03/2026"),
             QStringLiteral("Agrupado por: Técnico/Dia"), QStringLiteral("VALOR 1") }) {
        QVERIFY2(texto.contains(e), qPrintable("falta \"" + e + "\" en\n" + texto));
    }
    QVERIFY2(texto.contains(leyenda.toUpper().left(30)), qPrintable(texto));

    QString etiqueta = QString::fromUtf8(QTest::currentDataTag());
    etiqueta.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    const QString base = QStringLiteral(TARVISOL_CAPTURAS) + "/impresion-grafico-" + etiqueta;
    QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS));
    QCOMPARE(QProcess::execute(pdftoppm, { "-png", "-r", "96", "-singlefile", pdf, base }), 0);
    const QImage pagina(base + ".png");
    QVERIFY(!pagina.isNull());
    // A4 at 96 dpi; the printable area keeps clear of the paper's edges.
    const QRect area = impresora.pageLayout().paintRectPixels(96);
    int rojos = 0;
    int azules = 0;
    int fuera = 0;
    for (int y = 0; y < pagina.height(); y += 2) {
        for (int x = 0; x < pagina.width(); x += 2) {
            const QColor c = pagina.pixelColor(x, y);
            const bool rojo = c.red() > 200 && c.green() < 30 && c.blue() < 30;
            const bool azul = c.blue() > 200 && c.red() < 30 && c.green() < 30;
            rojos += rojo;
            azules += azul;
            fuera += (rojo || azul) && !area.adjusted(-2, -2, 2, 2).contains(x, y);
        }
    }
    QVERIFY2(rojos > azules && azules > 100, qPrintable(QStringLiteral("%1 %2").arg(rojos).arg(azules)));
    QCOMPARE(fuera, 0);
}

// A printer that cannot open its document tells why.
void TstGraficoTorta::impresoraQueFalla()
{
    QTemporaryDir dir;
    QPrinter impresora;
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(dir.filePath("no/existe/grafico.pdf"));
    QString error;
    QVERIFY(!ImprimirGrafico(impresora, valores({ 3, 1 }), {}, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TstGraficoTorta)
#include "tst_graficotorta.moc"
