#include "shared/AnchoColumnas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QTreeWidget>
#include <QVariant>

#include <algorithm>

namespace tarvisol {

namespace {

// Texts estimated this close to the widest of their kind are measured: the
// estimate leaves out kerning and the rounding of the view's layout.
constexpr qreal Margen = 3.0;

// The advance of each character in one font, looked up once.
class Avances
{
public:
    explicit Avances(const QFont &f)
        : m_fm(f)
    {
    }

    qreal ancho(const QString &texto)
    {
        qreal w = 0;
        for (const QChar ch : texto) {
            auto it = m_avance.constFind(ch.unicode());
            if (it == m_avance.cend())
                it = m_avance.insert(ch.unicode(), m_fm.horizontalAdvance(ch));
            w += *it;
        }
        return w;
    }

private:
    QFontMetricsF m_fm;
    QHash<char16_t, qreal> m_avance;
};

struct Candidato
{
    qreal ancho;
    int indice;
};

} // namespace

QList<QTreeWidgetItem *> FilasMasAnchas(const QList<QTreeWidgetItem *> &items,
    const QList<int> &columnas, const QFont &fuente, int porClase)
{
    QVector<bool> elegido(items.size(), false);
    for (const int c : columnas) {
        QHash<QString, Avances> avances; // by font
        // By kind of cell: its font, whether it has an icon and a check box.
        QHash<QString, QList<Candidato>> clases;
        for (int i = 0; i < items.size(); ++i) {
            const QTreeWidgetItem *item = items[i];
            const QVariant f = item->data(c, Qt::FontRole);
            const QFont letra = f.isValid() ? f.value<QFont>().resolve(fuente) : fuente;
            const QString claveLetra = letra.key();
            const QString texto = item->text(c);
            if (texto.contains(QLatin1Char('\n'))) {
                elegido[i] = true;
                continue;
            }
            auto a = avances.find(claveLetra);
            if (a == avances.end())
                a = avances.insert(claveLetra, Avances(letra));
            const QString clase = claveLetra
                + (item->data(c, Qt::DecorationRole).isValid() ? u'I' : u'-')
                + (item->data(c, Qt::CheckStateRole).isValid() ? u'C' : u'-');
            clases[clase].append({ a->ancho(texto), i });
        }
        for (QList<Candidato> &lista : clases) {
            std::stable_sort(lista.begin(), lista.end(),
                [](const Candidato &x, const Candidato &y) { return x.ancho > y.ancho; });
            const qreal maximo = lista.first().ancho;
            QSet<QString> vistos;
            for (const Candidato &k : std::as_const(lista)) {
                if (k.ancho < maximo - Margen || vistos.size() >= porClase)
                    break;
                const QString texto = items[k.indice]->text(c);
                if (vistos.contains(texto))
                    continue;
                vistos.insert(texto);
                elegido[k.indice] = true;
            }
        }
    }
    QList<QTreeWidgetItem *> r;
    for (int i = 0; i < items.size(); ++i) {
        if (elegido[i])
            r << items[i];
    }
    return r;
}

void AgregaAjustandoColumnas(
    QTreeWidget *lista, const QList<QTreeWidgetItem *> &items, const QList<int> &columnas)
{
    if (!columnas.isEmpty() && !items.isEmpty()) {
        lista->addTopLevelItems(FilasMasAnchas(items, columnas, lista->font()));
        for (const int c : columnas) {
            const int antes = lista->columnWidth(c);
            lista->resizeColumnToContents(c);
            if (lista->columnWidth(c) < antes)
                lista->setColumnWidth(c, antes);
        }
        // Taken out again without being deleted: they go in with the rest.
        lista->invisibleRootItem()->takeChildren();
    }
    lista->addTopLevelItems(items);
}

} // namespace tarvisol
