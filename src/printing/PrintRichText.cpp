#include "printing/PrintRichText.h"

#include "platform/impresion/ImpresionEntera.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

namespace {

constexpr double TwipsPorPulgada = 1440.0;

QFont courier(int puntos, bool negrita)
{
    // Courier New, or the metric twin the system has for it.
    QFont f(QStringLiteral("Courier New"), puntos, negrita ? QFont::Bold : QFont::Normal);
    f.setStyleHint(QFont::Monospace);
    return f;
}

// Writes `texto` centred on the line whose middle is at `centroY`, or
// right-aligned at `derecha` when given; returns the line's bottom.
double escribe(QPainter &p, const QFont &fuente, const QString &texto, double ancho,
    double centroY, double derecha = -1)
{
    p.setFont(fuente);
    const QFontMetricsF m(fuente, p.device());
    const double arriba = centroY - m.height() / 2;
    const double x = derecha >= 0 ? derecha - m.horizontalAdvance(texto)
                                  : (ancho - m.horizontalAdvance(texto)) / 2;
    p.drawText(QPointF(x, arriba + m.ascent()), texto);
    return arriba + m.height();
}

} // namespace

PrintRichText::Marco PrintRichText::MarcoDePagina(const QRectF &paginaTwips) const
{
    Marco m;
    m.pagina = QRectF(0, 0, paginaTwips.width(), paginaTwips.height());
    m.unidad = MarginTop;
    // Three heading bands of the top margin's height, the text from the
    // second one down; its sides and bottom are the margins.
    m.texto = QRectF(QPointF(MarginLeft, 2.0 * MarginTop),
        QPointF(paginaTwips.width() - MarginRight, paginaTwips.height() - MarginBottom));
    return m;
}

int PrintRichText::Imprimir(
    const QTextDocument &UnRichText, QPrinter &impresora, QString *motivo) const
{
    return tarvisol::impresion::ImprimeEntero(
        impresora, [&](QPrinter &p) { return pinta(UnRichText, p); }, motivo);
}

int PrintRichText::pinta(const QTextDocument &UnRichText, QPrinter &impresora) const
{
    // The printable area is the printer's page within its own margins;
    // positions are then measured from the paper's corner, as the margins are.
    QPageLayout estandar = impresora.pageLayout();
    estandar.setMode(QPageLayout::StandardMode);
    const QRectF imprimible = estandar.paintRectPixels(impresora.resolution());
    impresora.setFullPage(true);
    QPainter p;
    if (!p.begin(&impresora))
        return 0;
    const double k = impresora.resolution() / TwipsPorPulgada;
    const QRectF papel = impresora.paperRect(QPrinter::DevicePixel);
    const Marco m = MarcoDePagina(QRectF(0, 0, papel.width() / k, papel.height() / k));
    const QRectF texto(m.texto.left() * k, m.texto.top() * k, m.texto.width() * k,
        m.texto.height() * k);
    const double unidad = m.unidad * k;
    const double ancho = papel.width();

    // The text laid out for the printer: lines break where they would on a
    // page of the text area's width, in the printer's own font metrics.
    std::unique_ptr<QTextDocument> doc(UnRichText.clone());
    doc->documentLayout()->setPaintDevice(&impresora);
    doc->setDocumentMargin(0);
    const bool hayArea = texto.width() > 0 && texto.height() > 0;
    if (hayArea)
        doc->setPageSize(texto.size());
    const int paginas = hayArea ? qMax(1, doc->pageCount()) : 1;

    for (int pagina = 1; pagina <= paginas; ++pagina) {
        if (pagina > 1)
            impresora.newPage();
        p.setPen(Qt::black);
        if (hayArea) {
            p.save();
            p.setClipRect(texto);
            const double desde = (pagina - 1) * texto.height();
            p.translate(texto.left(), texto.top() - desde);
            QAbstractTextDocumentLayout::PaintContext contexto;
            contexto.clip = QRectF(0, desde, texto.width(), texto.height());
            contexto.palette.setColor(QPalette::Text, Qt::black);
            doc->documentLayout()->draw(&p, contexto);
            p.restore();
        }
        // Headings centred on their bands, the rule under the third.
        escribe(p, courier(12, true), Header, ancho, unidad / 2);
        escribe(p, courier(11, true), Header1, ancho, unidad);
        const double regla = escribe(p, courier(10, true), Header2, ancho, 1.5 * unidad);
        p.setPen(QPen(Qt::black, 0));
        p.drawLine(QPointF(10 * k, regla), QPointF(ancho, regla));
        // Footer and page number in the band below the text.
        const double pie = (papel.height() + texto.bottom()) / 2;
        escribe(p, courier(12, false), Footer, ancho, pie);
        escribe(p, courier(12, false), QStringLiteral("Página ") + QString::number(pagina),
            ancho, pie, imprimible.right());
    }
    return p.end() ? paginas : 0;
}
