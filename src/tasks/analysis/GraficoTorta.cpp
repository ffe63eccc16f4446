#include "tasks/analysis/GraficoTorta.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace tarvisol::tareas {

namespace {

constexpr int LadoCuadro = 16;
constexpr int PasoLinea = 24;
// Pictures on screen are taken at 96 pixels per inch: a twip is 1/1440 inch.
constexpr double PixelesPorPulgada = 96.0;

} // namespace

QFont FuenteLeyenda()
{
    QFont f(QStringLiteral("Calibri"));
    f.setPointSizeF(8.25);
    return f;
}

int AnchoLeyenda(const QVector<ValorGrafico> &valores, const QFont &fuente)
{
    const QFontMetrics m(fuente);
    int ancho = 0;
    for (const ValorGrafico &v : valores)
        ancho = qMax(ancho, m.horizontalAdvance(v.texto.toUpper()));
    return ancho + PasoLinea + 8;
}

QImage DibujarLeyenda(const QVector<ValorGrafico> &valores, const QSize &tamano, const QFont &fuente)
{
    QImage img(tamano.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(fuente);
    const QFontMetrics m(fuente);
    for (int i = 0; i < valores.size(); ++i) {
        const int y = PasoLinea * (i + 1);
        p.fillRect(QRect(2, y, LadoCuadro, LadoCuadro), valores.at(i).color);
        p.setPen(Qt::black);
        p.drawText(PasoLinea, y + 2 + m.ascent(), valores.at(i).texto.toUpper());
    }
    return img;
}

QColor OscurecerColor(const QColor &color)
{
    return QColor(qMax(color.red() - 30, 0), qMax(color.green() - 30, 0),
        qMax(color.blue() - 30, 0));
}

QImage DibujarTorta(
    const QVector<ValorGrafico> &valores, const QSize &tamano, double achatamiento, double inicio)
{
    QImage img(tamano.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(Qt::white);
    double suma = 0;
    for (const ValorGrafico &v : valores)
        suma += v.valor;
    const double radio = (qMin(img.width(), img.height()) / 2.0) - 20;
    if (suma <= 0 || radio <= 0)
        return img;

    const double q = std::fmod(std::round(inicio), 360.0);
    struct Porcion
    {
        int desde; // sixteenths of a degree, counter-clockwise
        int arco;
        QColor color;
    };
    QVector<Porcion> porciones;
    double acumulado = 0;
    for (const ValorGrafico &v : valores) {
        const double p = v.valor * 100.0 / suma;
        const int desde = qRound((q + acumulado * 3.6) * 16);
        const int hasta = qRound((q + (acumulado + p) * 3.6) * 16);
        porciones.append({ desde, hasta - desde, v.color });
        acumulado += p;
    }

    QPainter pintor(&img);
    pintor.setRenderHint(QPainter::Antialiasing);
    const double alto = radio * achatamiento;
    auto elipse = [&](double dy) {
        return QRectF(5, radio + dy - alto, 2 * radio, 2 * alto);
    };
    // The side: layers of the darker colours, from the lowest up.
    const int capas = qRound(37 - achatamiento * 25);
    for (int n = capas; n >= 6; --n) {
        for (const Porcion &x : porciones) {
            const QColor oscuro = OscurecerColor(x.color);
            pintor.setPen(oscuro);
            pintor.setBrush(oscuro);
            pintor.drawPie(elipse(n), x.desde, x.arco);
        }
    }
    for (const Porcion &x : porciones) {
        pintor.setPen(x.color);
        pintor.setBrush(x.color);
        pintor.drawPie(elipse(5), x.desde, x.arco);
    }
    return img;
}

bool ImprimirGrafico(QPrinter &impresora, const QImage &leyenda, const QImage &torta,
    double izquierda, double arriba, QString *error)
{
    QPainter p;
    if (!p.begin(&impresora)) {
        if (error) {
            *error = QStringLiteral("No se pudo abrir la impresora ")
                + (impresora.outputFileName().isEmpty() ? impresora.printerName()
                                                        : impresora.outputFileName());
        }
        return false;
    }
    // Twips and screen pixels to the printer's dots.
    const double puntos = impresora.resolution();
    auto desdeTwips = [puntos](double twips) { return twips / 1440.0 * puntos; };
    auto desdePixeles = [puntos](int pixeles) { return pixeles / PixelesPorPulgada * puntos; };
    const QRectF zonaLeyenda(desdeTwips(izquierda), desdeTwips(arriba),
        desdePixeles(leyenda.width()), desdePixeles(leyenda.height()));
    p.drawImage(zonaLeyenda, leyenda);
    const QRectF zonaTorta(zonaLeyenda.right() + desdeTwips(100), zonaLeyenda.top(),
        desdePixeles(torta.width()), desdePixeles(torta.height()));
    p.drawImage(zonaTorta, torta);
    if (!p.end()) {
        if (error)
            *error = QStringLiteral("La impresora no terminó el documento.");
        return false;
    }
    return true;
}

} // namespace tarvisol::tareas
