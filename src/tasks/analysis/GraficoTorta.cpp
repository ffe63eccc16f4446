#include "tasks/analysis/GraficoTorta.h"

#include "platform/impresion/ImpresionEntera.h"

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

namespace {

// The legend's entries `desde` to `hasta` (excluded) from `origen`, in the
// painter's device: `u` device units per screen pixel. Texts are text, in
// the device's own font metrics.
void pintaLeyenda(QPainter &p, const QVector<ValorGrafico> &valores, const QFont &fuente,
    const QPointF &origen, double u, int desde, int hasta)
{
    p.save();
    p.setFont(fuente);
    const QFontMetricsF m(fuente, p.device());
    for (int i = desde; i < hasta; ++i) {
        const double y = origen.y() + PasoLinea * u * (i - desde + 1);
        p.fillRect(QRectF(origen.x() + 2 * u, y, LadoCuadro * u, LadoCuadro * u), valores.at(i).color);
        p.setPen(Qt::black);
        p.drawText(QPointF(origen.x() + PasoLinea * u, y + 2 * u + m.ascent()),
            valores.at(i).texto.toUpper());
    }
    p.restore();
}

// The pie inside `area`, `u` device units per screen pixel: the radius is
// half the area's smaller side less 20 pixels, the top's centre (radius + 5,
// radius + 5) pixels from the area's corner.
void pintaTorta(QPainter &pintor, const QVector<ValorGrafico> &valores, const QRectF &area,
    double u, double achatamiento, double inicio)
{
    double suma = 0;
    for (const ValorGrafico &v : valores)
        suma += v.valor;
    const double radio = (qMin(area.width(), area.height()) / 2.0) - 20 * u;
    if (suma <= 0 || radio <= 0)
        return;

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

    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    const double alto = radio * achatamiento;
    auto elipse = [&](double dy) {
        return QRectF(area.left() + 5 * u, area.top() + radio + dy * u - alto, 2 * radio, 2 * alto);
    };
    // The side: layers of the darker colours, from the lowest up.
    // Rounded half to the even neighbour: for a flattening of 0.5 the lowest
    // layer lies 24 pixels down, 19 layers in all.
    const int capas = int(std::nearbyint(37 - achatamiento * 25));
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
    pintor.restore();
}

} // namespace

QImage DibujarLeyenda(const QVector<ValorGrafico> &valores, const QSize &tamano, const QFont &fuente)
{
    QImage img(tamano.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    pintaLeyenda(p, valores, fuente, QPointF(0, 0), 1, 0, int(valores.size()));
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
    QPainter pintor(&img);
    pintaTorta(pintor, valores, QRectF(QPointF(0, 0), img.size()), 1, achatamiento, inicio);
    return img;
}

namespace {

// The pages drawn; 0 when the printer could not start or end the document.
int pintaGrafico(
    QPrinter &impresora, const QVector<ValorGrafico> &valores, const EncabezadoGrafico &encabezado)
{
    QPainter p;
    if (!p.begin(&impresora))
        return 0;
    int paginas = 1;
    // Everything is drawn for the printer at its resolution, inside its
    // printable area: a screen pixel is `u` dots, a twip resolution / 1440.
    const double puntos = impresora.resolution();
    const double u = puntos / PixelesPorPulgada;
    const QRectF pagina(QPointF(0, 0),
        impresora.pageLayout().paintRectPixels(impresora.resolution()).size());
    const double separacion = puntos * 100 / 1440.0;

    double y = 0;
    auto linea = [&](const QString &texto, double puntosLetra, bool negrita) {
        if (texto.trimmed().isEmpty())
            return;
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(puntosLetra);
        f.setBold(negrita);
        p.setFont(f);
        p.setPen(Qt::black);
        const QFontMetricsF m(f, &impresora);
        p.drawText(QPointF(0, y + m.ascent()), m.elidedText(texto, Qt::ElideRight, pagina.width()));
        y += m.lineSpacing();
    };
    linea(encabezado.titulo, 14, true);
    linea(encabezado.periodo, 10, false);
    linea(encabezado.agrupacion, 10, false);
    y += 3 * separacion;
    p.setPen(QPen(Qt::gray, u));
    p.drawLine(QPointF(0, y - 1.5 * separacion), QPointF(pagina.width(), y - 1.5 * separacion));

    const QFont fuente = FuenteLeyenda();
    const QFontMetricsF m(fuente, &impresora);
    double anchoTextos = 0;
    for (const ValorGrafico &v : valores)
        anchoTextos = qMax(anchoTextos, m.horizontalAdvance(v.texto.toUpper()));
    const double anchoLeyenda = qMin(pagina.width(), anchoTextos + (PasoLinea + 8) * u);
    const double paso = PasoLinea * u;
    const int porPagina = qMax(1, int((pagina.height() - y) / paso) - 1);
    const int primeras = qMin(int(valores.size()), porPagina);
    const double altoLeyenda = paso * (primeras + 1);

    // The pie beside the legend when there is room, else below it; never
    // larger than half the page's height.
    double lado = qMin(pagina.width() - anchoLeyenda - separacion, pagina.height() / 2);
    QRectF zonaTorta(anchoLeyenda + separacion, y, lado, lado);
    if (lado < 200 * u) {
        lado = qMin(pagina.width(), qMin(pagina.height() / 2, pagina.height() - y - altoLeyenda));
        zonaTorta = QRectF(0, y + altoLeyenda, lado, lado);
    }
    pintaLeyenda(p, valores, fuente, QPointF(0, y), u, 0, primeras);
    if (valores.size() > 1 && lado > 0)
        pintaTorta(p, valores, zonaTorta, u, 0.5, 0);
    // A legend longer than the page goes on, page after page.
    const int porPaginaLlena = qMax(1, int(pagina.height() / paso) - 1);
    for (int desde = primeras; desde < valores.size(); desde += porPaginaLlena) {
        if (!impresora.newPage())
            return 0;
        ++paginas;
        pintaLeyenda(p, valores, fuente, QPointF(0, 0), u, desde,
            qMin(int(valores.size()), desde + porPaginaLlena));
    }
    return p.end() ? paginas : 0;
}

} // namespace

bool ImprimirGrafico(QPrinter &impresora, const QVector<ValorGrafico> &valores,
    const EncabezadoGrafico &encabezado, QString *error)
{
    return impresion::ImprimeEntero(
               impresora,
               [&](QPrinter &destino) { return pintaGrafico(destino, valores, encabezado); }, error)
        > 0;
}

} // namespace tarvisol::tareas
