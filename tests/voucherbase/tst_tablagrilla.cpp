#include "voucherbase/Grillas.h"

#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace tarvisol::comprobantes;

namespace {

// A grid as the voucher engine leaves one: headers in row 0, a hidden
// column, left- and right-aligned columns, coloured cells and an empty row
// for entry after `datos` data rows.
ModeloGrilla grilla(int datos, bool colores)
{
    ModeloGrilla g;
    g.setCols(4);
    g.setRows(datos + 2);
    const char *cabeceras[] = { "Código", "Descripción", "Oculta", "Importe" };
    const int anchos[] = { 1200, 3000, 0, 1100 };
    for (int c = 0; c < 4; ++c) {
        g.setTextMatrix(0, c, QString::fromUtf8(cabeceras[c]));
        g.setColWidth(c, anchos[c]);
        g.setColAlignment(c, c == 1 ? 1 : 0);
    }
    for (int f = 1; f <= datos; ++f) {
        g.setTextMatrix(f, 0, QStringLiteral("%1").arg(1000 + f));
        g.setTextMatrix(f, 1, QStringLiteral("Artículo %1").arg(f));
        g.setTextMatrix(f, 2, QStringLiteral("x"));
        g.setTextMatrix(f, 3, QStringLiteral("%1,50").arg(f * 10));
    }
    if (colores && datos >= 2) {
        g.Row = 1;
        g.Col = 3;
        g.setCellBackColor(0x00FFFF); // yellow, as 00BBGGRR
        g.Row = 2;
        g.Col = 1;
        g.setCellForeColor(0x0000FF); // red
        g.setCellBackColor(0xC0C0C0);
    }
    return g;
}

} // namespace

// The table model shows a grid as the copy into item tables shows it: the
// same cells, headers, alignments, colours and column layout, and the same
// picture.
class tst_TablaGrilla : public QObject
{
    Q_OBJECT

private slots:
    void comoLaCopia_data();
    void comoLaCopia();
    void refrescaAlCrecer();
};

void tst_TablaGrilla::comoLaCopia_data()
{
    QTest::addColumn<int>("datos");
    QTest::addColumn<bool>("colores");
    QTest::newRow("only the headers and the entry row") << 0 << false;
    QTest::newRow("lines with coloured cells") << 3 << true;
    QTest::newRow("no rows at all") << -2 << false;
}

void tst_TablaGrilla::comoLaCopia()
{
    QFETCH(int, datos);
    QFETCH(bool, colores);
    const ModeloGrilla g = grilla(datos, colores);

    QTableWidget copia;
    VuelcaEnTabla(g, copia);
    QTableView vista;
    const TablaGrilla *modelo = MuestraEnTabla(g, vista);
    QVERIFY(modelo);
    QCOMPARE(vista.model(), modelo);

    QCOMPARE(modelo->rowCount(), copia.rowCount());
    QCOMPARE(modelo->columnCount(), copia.columnCount());
    QCOMPARE(vista.verticalHeader()->isVisible(), copia.verticalHeader()->isVisible());
    for (int c = 0; c < copia.columnCount(); ++c) {
        QCOMPARE(vista.isColumnHidden(c), copia.isColumnHidden(c));
        QCOMPARE(vista.columnWidth(c), copia.columnWidth(c));
        const QTableWidgetItem *cabecera = copia.horizontalHeaderItem(c);
        QCOMPARE(modelo->headerData(c, Qt::Horizontal).toString(), cabecera->text());
        QCOMPARE(modelo->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
            cabecera->textAlignment());
        for (int f = 0; f < copia.rowCount(); ++f) {
            const QTableWidgetItem *item = copia.item(f, c);
            const QModelIndex i = modelo->index(f, c);
            QCOMPARE(i.data().toString(), item->text());
            QCOMPARE(i.data(Qt::TextAlignmentRole).toInt(), item->textAlignment());
            QCOMPARE(i.data(Qt::BackgroundRole), item->data(Qt::BackgroundRole));
            QCOMPARE(i.data(Qt::ForegroundRole), item->data(Qt::ForegroundRole));
        }
    }

    // Drawn side by side at one size, the two tables give the same picture.
    for (QTableView *t : { static_cast<QTableView *>(&copia), &vista }) {
        t->resize(500, 160);
        t->setFocusPolicy(Qt::NoFocus);
    }
    QCOMPARE(vista.grab().toImage(), copia.grab().toImage());
}

void tst_TablaGrilla::refrescaAlCrecer()
{
    ModeloGrilla g = grilla(1, false);
    QTableView vista;
    TablaGrilla *modelo = MuestraEnTabla(g, vista);
    QCOMPARE(modelo->rowCount(), 2);

    // The engine writes many cells per line: the view keeps the rows it
    // was shown until it is refreshed, and reads nothing past the grid.
    g.setRows(1);
    QCOMPARE(modelo->rowCount(), 2);
    QVERIFY(modelo->index(1, 0).data().toString().isEmpty());
    g = grilla(4, false);
    QCOMPARE(MuestraEnTabla(g, vista), modelo);
    QCOMPARE(modelo->rowCount(), 5);
    QCOMPARE(modelo->index(3, 1).data().toString(), QStringLiteral("Artículo 4"));
}

QTEST_MAIN(tst_TablaGrilla)
#include "tst_tablagrilla.moc"
