// Fitting a list's columns from the rows that can be the widest gives the
// widths the view gives measuring every row, whatever makes a row wide: more
// characters, wider letters, a bold font, an icon or a check box; and the list
// gets every row, in its order.

#include "shared/AnchoColumnas.h"

#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol;

struct Fila
{
    QStringList textos;
    bool negrita = false;
    bool icono = false;
};
Q_DECLARE_METATYPE(Fila)

namespace {

QList<QTreeWidgetItem *> creaItems(const QList<Fila> &filas, const QFont &base)
{
    QFont negrita = base;
    negrita.setBold(true);
    QPixmap dibujo(16, 16);
    dibujo.fill(Qt::darkGreen);
    const QIcon icono(dibujo);
    QList<QTreeWidgetItem *> items;
    for (const Fila &f : filas) {
        auto *item = new QTreeWidgetItem(f.textos);
        item->setCheckState(0, Qt::Unchecked);
        if (f.icono)
            item->setIcon(0, icono);
        if (f.negrita) {
            for (int c = 0; c < f.textos.size(); ++c)
                item->setFont(c, negrita);
        }
        items << item;
    }
    return items;
}

QString fecha(int i)
{
    return QDate(2020, 1, 1).addDays(i * 7).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

class TstAnchoColumnasLista : public QObject
{
    Q_OBJECT

private slots:
    void comoTodasLasFilas_data();
    void comoTodasLasFilas();
};

void TstAnchoColumnasLista::comoTodasLasFilas_data()
{
    QTest::addColumn<QList<Fila>>("filas");
    QTest::addColumn<int>("anchoInicial");

    QList<Fila> fechas;
    for (int i = 0; i < 600; ++i)
        fechas << Fila { { QString::number(100000 + i * 37), fecha(i) }, i % 5 == 0, i % 3 == 0 };
    QTest::newRow("fechas y numeros") << fechas << 20;

    // Few characters and wide letters against many narrow ones.
    QList<Fila> letras;
    for (int i = 0; i < 300; ++i)
        letras << Fila { { QStringLiteral("il1.%1").arg(i % 10).repeated(3), QStringLiteral("iiiiiiiiiiii") } };
    letras.insert(150, Fila { { QStringLiteral("WMW"), QStringLiteral("MWMWMWM") } });
    QTest::newRow("letras anchas") << letras << 20;

    // Only the bold row is the widest; only the row with an icon is.
    QList<Fila> negrita;
    for (int i = 0; i < 200; ++i)
        negrita << Fila { { QStringLiteral("OT-%1").arg(1000 + i), QStringLiteral("ABCDEFG") } };
    negrita[120] = Fila { { QStringLiteral("OT-1120"), QStringLiteral("ABCDEFG") }, true };
    negrita[77].icono = true;
    QTest::newRow("negrita e icono") << negrita << 20;

    // Many texts estimated alike: more than are measured of each kind.
    QList<Fila> iguales;
    for (int i = 0; i < 400; ++i) {
        QString t = QString::number(10000000 + i * 7919);
        iguales << Fila { { t, t } };
    }
    QTest::newRow("muchos textos del mismo largo") << iguales << 20;

    QTest::newRow("columna ya mas ancha") << negrita << 400;
    QTest::newRow("sin filas") << QList<Fila>() << 20;
}

void TstAnchoColumnasLista::comoTodasLasFilas()
{
    QFETCH(QList<Fila>, filas);
    QFETCH(int, anchoInicial);
    const QList<int> columnas { 0, 1 };
    QTreeWidget todas;
    QTreeWidget pocas;
    for (QTreeWidget *w : { &todas, &pocas }) {
        w->setColumnCount(3);
        w->header()->setStretchLastSection(false);
        w->resize(500, 300);
        for (int c = 0; c < 3; ++c)
            w->setColumnWidth(c, anchoInicial);
        w->show();
    }
    todas.addTopLevelItems(creaItems(filas, todas.font()));
    for (int c : columnas) {
        const int antes = todas.columnWidth(c);
        todas.resizeColumnToContents(c);
        if (todas.columnWidth(c) < antes)
            todas.setColumnWidth(c, antes);
    }

    const QList<QTreeWidgetItem *> items = creaItems(filas, pocas.font());
    AgregaAjustandoColumnas(&pocas, items, columnas);
    for (int c : columnas)
        QCOMPARE(pocas.columnWidth(c), todas.columnWidth(c));
    QCOMPARE(pocas.columnWidth(2), todas.columnWidth(2));
    QCOMPARE(pocas.topLevelItemCount(), int(items.size()));
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(pocas.topLevelItem(i), items[i]);
    if (!filas.isEmpty())
        QVERIFY(FilasMasAnchas(items, columnas, pocas.font()).size() < items.size());
}

QTEST_MAIN(TstAnchoColumnasLista)
#include "tst_anchocolumnaslista.moc"
