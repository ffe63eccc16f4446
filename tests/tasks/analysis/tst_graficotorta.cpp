#include "tasks/analysis/GraficoTorta.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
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

// The printout puts legend and pie side by side on a page; rendered back to
// a picture, both colours of the pie are on it.
void TstGraficoTorta::impresion()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QVector<ValorGrafico> v = valores({ 3, 1 });
    const QImage leyenda = DibujarLeyenda(v, QSize(160, 200), FuenteLeyenda());
    const QImage torta = DibujarTorta(v, QSize(300, 200));
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("grafico.pdf");
    impresora.setOutputFileName(pdf);
    QString error;
    QVERIFY2(ImprimirGrafico(impresora, leyenda, torta, 100, 1000, &error), qPrintable(error));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5).startsWith("%PDF-"));
    f.close();

    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        QSKIP("pdftoppm no está instalado: la página no se puede mirar");
    const QString base = QStringLiteral(TARVISOL_CAPTURAS) + "/impresion-grafico";
    QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS));
    QCOMPARE(QProcess::execute(pdftoppm, { "-png", "-r", "96", "-singlefile", pdf, base }), 0);
    const QImage pagina(base + ".png");
    QVERIFY(!pagina.isNull());
    int rojos = 0;
    int azules = 0;
    for (int y = 0; y < pagina.height(); y += 2) {
        for (int x = 0; x < pagina.width(); x += 2) {
            const QColor c = pagina.pixelColor(x, y);
            rojos += c.red() > 200 && c.green() < 30 && c.blue() < 30;
            azules += c.blue() > 200 && c.red() < 30 && c.green() < 30;
        }
    }
    QVERIFY2(rojos > azules && azules > 100, qPrintable(QStringLiteral("%1 %2").arg(rojos).arg(azules)));
}

// A printer that cannot open its document tells why.
void TstGraficoTorta::impresoraQueFalla()
{
    QTemporaryDir dir;
    QPrinter impresora;
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(dir.filePath("no/existe/grafico.pdf"));
    QString error;
    QVERIFY(!ImprimirGrafico(impresora, QImage(10, 10, QImage::Format_RGB32),
        QImage(10, 10, QImage::Format_RGB32), 100, 1000, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TstGraficoTorta)
#include "tst_graficotorta.moc"
