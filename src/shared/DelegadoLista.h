#pragma once

// The item delegate of the long lists: it paints what the style paints, but
// lays out each cell's text once. The style measures the text to place it,
// lays it out again to see whether it must be cut with an ellipsis and a
// third time to draw it; this delegate measures it in the layout it draws,
// and keeps the layout for as long as a cell shows that text in that font,
// width and alignment: a list painted again (scrolled, selected, exposed,
// read again with the same rows) does not lay its texts out again, and the
// texts many rows repeat (dates, statuses, customers) are laid out once.
// Only under the style whose drawing it follows (Fusion, the program's);
// under any other it leaves the whole cell to the style.

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

#include <memory>

namespace tarvisol {

class DelegadoLista : public QStyledItemDelegate
{
public:
    explicit DelegadoLista(QObject *padre = nullptr);
    ~DelegadoLista() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

    // What a cell's laid-out text depends on.
    struct Clave
    {
        QString texto;
        QFont fuente;
        int ancho;
        int alineacion;
        int direccion;
        int corte;
        bool operator==(const Clave &o) const
        {
            return ancho == o.ancho && alineacion == o.alineacion && direccion == o.direccion
                && corte == o.corte && texto == o.texto && fuente == o.fuente;
        }
    };
    struct Linea;

private:
    mutable QHash<Clave, std::shared_ptr<const Linea>> m_lineas;
};

size_t qHash(const DelegadoLista::Clave &c, size_t semilla = 0);

} // namespace tarvisol
