// The list delegate paints every cell as the style's own delegate does, pixel
// for pixel: plain, bold and coloured texts, check boxes and icons, texts cut
// with an ellipsis at either end or in the middle, aligned right or centred,
// selected rows and the current one, in an active window and in one that is
// not, and a text of two lines.

#include "shared/DelegadoLista.h"

#include <QApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol;

class TstDelegadoLista : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void comoElEstilo_data();
    void comoElEstilo();
};

void TstDelegadoLista::initTestCase()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TstDelegadoLista::comoElEstilo_data()
{
    QTest::addColumn<int>("corte");
    QTest::addColumn<bool>("seleccion");
    QTest::addColumn<bool>("activa");
    QTest::newRow("corte a la derecha") << int(Qt::ElideRight) << false << true;
    QTest::newRow("filas elegidas") << int(Qt::ElideRight) << true << true;
    QTest::newRow("filas elegidas, ventana inactiva") << int(Qt::ElideRight) << true << false;
    QTest::newRow("corte al medio") << int(Qt::ElideMiddle) << true << true;
    QTest::newRow("corte a la izquierda") << int(Qt::ElideLeft) << false << true;
}

void TstDelegadoLista::comoElEstilo()
{
    QFETCH(int, corte);
    QFETCH(bool, seleccion);
    QFETCH(bool, activa);

    QPixmap dibujo(16, 16);
    dibujo.fill(Qt::darkRed);
    const QIcon icono(dibujo);
    auto llena = [&](QTreeWidget &w) {
        w.setColumnCount(5);
        w.header()->setStretchLastSection(false);
        w.setTextElideMode(Qt::TextElideMode(corte));
        w.setSelectionMode(QAbstractItemView::ExtendedSelection);
        const int anchos[] = { 110, 70, 160, 90, 60 };
        for (int c = 0; c < 5; ++c)
            w.setColumnWidth(c, anchos[c]);
        QFont negrita = w.font();
        negrita.setBold(true);
        for (int i = 0; i < 24; ++i) {
            auto *item = new QTreeWidgetItem(QStringList {
                QStringLiteral("OT %1").arg(1000 + i * 37),
                QDate(2026, 1, 1).addDays(i * 11).toString(QStringLiteral("dd/MM/yyyy")),
                i % 4 == 0 ? QStringLiteral("Refrigeración Industrial Pérez y Compañía S.R.L. (Ñuñoa)")
                           : QStringLiteral("Cámara %1").arg(i),
                i % 3 == 0 ? QString() : QString::number(i * 1234.5, 'f', 2),
                i == 5 ? QStringLiteral("dos\nlíneas") : QStringLiteral("ab") });
            item->setCheckState(0, i % 2 ? Qt::Checked : Qt::Unchecked);
            if (i % 3 == 1)
                item->setIcon(0, icono);
            if (i % 5 == 2) {
                for (int c = 0; c < 5; ++c)
                    item->setFont(c, negrita);
            }
            if (i % 4 == 1)
                item->setForeground(2, QBrush(Qt::darkBlue));
            item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(4, Qt::AlignHCenter | Qt::AlignVCenter);
            w.addTopLevelItem(item);
        }
        w.resize(520, 420);
        w.show();
        if (seleccion) {
            w.topLevelItem(2)->setSelected(true);
            w.topLevelItem(3)->setSelected(true);
            w.topLevelItem(6)->setSelected(true);
            w.setCurrentItem(w.topLevelItem(6), 2, QItemSelectionModel::Select);
        }
    };
    // One list drawn twice, by the style's delegate and then by ours.
    QTreeWidget lista;
    llena(lista);
    if (activa) {
        lista.activateWindow();
        lista.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&lista));
    }
    // Where two pictures differ, to say in the failure.
    const auto igual = [](const QImage &a, const QImage &b, const char *nombre) {
        if (a.size() != b.size())
            return QStringLiteral("%1: tamaños distintos").arg(QLatin1String(nombre));
        QRect distinto;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y))
                    distinto |= QRect(x, y, 1, 1);
            }
        }
        if (distinto.isNull())
            return QString();
        a.save(QStringLiteral("delegado-estilo-%1.png").arg(QLatin1String(nombre)));
        b.save(QStringLiteral("delegado-nuestro-%1.png").arg(QLatin1String(nombre)));
        return QStringLiteral("%1: distintos en %2,%3 %4x%5")
            .arg(QLatin1String(nombre))
            .arg(distinto.x())
            .arg(distinto.y())
            .arg(distinto.width())
            .arg(distinto.height());
    };
    const QImage a = lista.grab().toImage();
    auto *nuestro = new DelegadoLista(&lista);
    lista.setItemDelegate(nuestro);
    const QImage b = lista.grab().toImage();
    QString falla = igual(a, b, "primera");
    QVERIFY2(falla.isEmpty(), qPrintable(falla));

    // Painted again after a column's width, a text and a font changed: the
    // texts the delegate keeps laid out are those of what the cells show now.
    lista.setColumnWidth(2, 125);
    lista.setColumnWidth(0, 120);
    lista.topLevelItem(3)->setText(2, QStringLiteral("Refrigeración del Sur"));
    lista.topLevelItem(4)->setText(1, lista.topLevelItem(5)->text(1));
    QFont negrita = lista.font();
    negrita.setBold(true);
    lista.topLevelItem(8)->setFont(2, negrita);
    const QImage c = lista.grab().toImage();
    lista.setItemDelegate(new QStyledItemDelegate(&lista));
    delete nuestro;
    const QImage d = lista.grab().toImage();
    falla = igual(d, c, "cambios");
    QVERIFY2(falla.isEmpty(), qPrintable(falla));
}

QTEST_MAIN(TstDelegadoLista)
#include "tst_delegadolista.moc"
