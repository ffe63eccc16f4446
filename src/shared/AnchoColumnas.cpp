#include "shared/AnchoColumnas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QTreeWidget>
#include <QVariant>

#include <algorithm>
#include <vector>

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
        // The fonts of the column (the view's and the few its cells set),
        // each with its advances.
        QList<QFont> letras { fuente };
        std::vector<Avances> avances;
        avances.emplace_back(fuente);
        // By kind of cell: its font, whether it has an icon and a check box.
        QHash<int, QList<Candidato>> clases;
        for (int i = 0; i < items.size(); ++i) {
            const QTreeWidgetItem *item = items[i];
            const QString texto = item->text(c);
            if (texto.contains(QLatin1Char('\n'))) {
                elegido[i] = true;
                continue;
            }
            int letra = 0;
            const QVariant f = item->data(c, Qt::FontRole);
            if (f.isValid()) {
                const QFont propia = f.value<QFont>().resolve(fuente);
                letra = int(letras.indexOf(propia));
                if (letra < 0) {
                    letra = int(letras.size());
                    letras << propia;
                    avances.emplace_back(propia);
                }
            }
            const int clase = letra * 4
                + (item->data(c, Qt::DecorationRole).isValid() ? 2 : 0)
                + (item->data(c, Qt::CheckStateRole).isValid() ? 1 : 0);
            clases[clase].append({ avances[letra].ancho(texto), i });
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
