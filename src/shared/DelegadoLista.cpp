#include "shared/DelegadoLista.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace tarvisol {

// A text laid out in a cell: cut with an ellipsis where it does not fit, and
// the size of the whole text, which places the cut one as well.
struct DelegadoLista::Linea
{
    QTextLayout layout;
    bool valida = false;
    QSize tam;
};

namespace {

// Past this many texts kept, the delegate starts again: a list shows a few
// hundred cells at once, and lists read again leave texts behind that no
// row shows any more.
constexpr int MaximoTextos = 8192;

bool unaLinea(const QString &texto)
{
    for (const QChar c : texto) {
        if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

// One line of `texto` laid out `ancho` wide, as the style lays out a cell's text.
void disponeLinea(QTextLayout &layout, const QString &texto, const QFont &fuente,
    const QTextOption &opcion, int ancho, QTextLine *linea)
{
    // A layout keeps its shaped glyphs only when asked: otherwise each draw
    // shapes the text again, which is most of what drawing a kept text costs.
    layout.setCacheEnabled(true);
    layout.setText(texto);
    layout.setFont(fuente);
    layout.setTextOption(opcion);
    layout.beginLayout();
    *linea = layout.createLine();
    if (linea->isValid()) {
        linea->setLineWidth(ancho);
        linea->setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

} // namespace

size_t qHash(const DelegadoLista::Clave &c, size_t semilla)
{
    return qHashMulti(semilla, c.texto, c.fuente, c.ancho, c.alineacion, c.direccion, c.corte);
}

DelegadoLista::DelegadoLista(QObject *padre)
    : QStyledItemDelegate(padre)
{
}

DelegadoLista::~DelegadoLista() = default;

void DelegadoLista::paint(
    QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *w = opt.widget;
    QStyle *estilo = w ? w->style() : QApplication::style();
    // The current cell's focus frame goes round its text: that cell (one
    // of the view) is left to the style, as any text of more than one line.
    if (opt.text.isEmpty() || estilo->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0
        || (opt.features & QStyleOptionViewItem::WrapText)
        || (opt.state & (QStyle::State_Editing | QStyle::State_HasFocus)) || !unaLinea(opt.text)) {
        estilo->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        return;
    }

    // Where the style puts the text in this cell: it depends on the cell,
    // its check box and icon, not on the text, so it is asked without it,
    // and so is everything but the text drawn.
    const QString texto = opt.text;
    opt.text.clear();
    const QRect rectTexto = estilo->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    estilo->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    opt.text = texto;

    // The text as the style draws it, laid out once (twice when it must be
    // cut), in the colour the style gives it.
    QPalette::ColorGroup grupo
        = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (grupo == QPalette::Normal && !(opt.state & QStyle::State_Active))
        grupo = QPalette::Inactive;
    const int margen = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect r = rectTexto.adjusted(margen, 0, -margen, 0);
    const Clave clave { texto, opt.font, r.width(), int(opt.displayAlignment),
        int(opt.direction), int(opt.textElideMode) };
    std::shared_ptr<const Linea> l = m_lineas.value(clave);
    if (!l) {
        auto nueva = std::make_shared<Linea>();
        QTextOption opcion;
        opcion.setWrapMode(QTextOption::ManualWrap);
        opcion.setTextDirection(opt.direction);
        opcion.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        QTextLine linea;
        disponeLinea(nueva->layout, texto, opt.font, opcion, r.width(), &linea);
        nueva->valida = linea.isValid();
        if (nueva->valida) {
            nueva->tam = nueva->layout.boundingRect().size().toSize();
            if (linea.naturalTextWidth() > r.width()) {
                const QString cortado
                    = QFontMetrics(opt.font).elidedText(texto, opt.textElideMode, r.width(), 0);
                disponeLinea(nueva->layout, cortado, opt.font, opcion, r.width(), &linea);
            }
        }
        if (m_lineas.size() >= MaximoTextos)
            m_lineas.clear();
        m_lineas.insert(clave, nueva);
        l = std::move(nueva);
    }
    if (!l->valida)
        return;
    const QRect alineado
        = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, l->tam, r);
    p->save();
    p->setClipRect(opt.rect);
    p->setPen(opt.palette.color(
        grupo, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    l->layout.draw(p, QPointF(r.x(), alineado.top()));
    p->restore();
}

} // namespace tarvisol
