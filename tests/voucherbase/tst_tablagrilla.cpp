#include "voucherbase/Grillas.h"

#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <functional>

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

// Everything a grid holds, as one text: sizes, name, current cell, widths,
// alignments, and the text and colours of every cell of a range wider than
// any grid of these tests (colours outside the grid included).
QString volcado(const ModeloGrilla &g)
{
    QStringList r { QStringLiteral("%1x%2 %3 @%4,%5")
                        .arg(g.Rows())
                        .arg(g.Cols())
                        .arg(g.Name)
                        .arg(g.Row)
                        .arg(g.Col) };
    for (int c = 0; c < 12; ++c)
        r << QStringLiteral("c%1:%2/%3").arg(c).arg(g.ColWidth(c)).arg(g.ColAlignment(c));
    for (int f = 0; f < 12; ++f) {
        for (int c = 0; c < 12; ++c) {
            const QString t = g.TextMatrix(f, c);
            if (!t.isEmpty() || g.CellBackColor(f, c) >= 0 || g.CellForeColor(f, c) >= 0)
                r << QStringLiteral("%1,%2=%3/%4/%5")
                         .arg(f)
                         .arg(c)
                         .arg(t)
                         .arg(g.CellBackColor(f, c))
                         .arg(g.CellForeColor(f, c));
        }
    }
    return r.join(QLatin1Char(' '));
}

using Obra = std::function<void(ModeloGrilla &)>;

} // namespace

Q_DECLARE_METATYPE(Obra)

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
    void deshace_data();
    void deshace();
    void marcasAnidadas();
    void filasQueVanYVuelven();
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

void tst_TablaGrilla::deshace_data()
{
    QTest::addColumn<Obra>("obra");
    const auto escribe = [](ModeloGrilla &g, int fila, int columna) {
        g.setTextMatrix(fila, columna, QStringLiteral("n%1.%2").arg(fila).arg(columna));
    };
    QTest::newRow("cells written, one twice, one outside") << Obra([=](ModeloGrilla &g) {
        escribe(g, 1, 0);
        escribe(g, 2, 3);
        g.setTextMatrix(2, 3, QString());
        escribe(g, 0, 1);
        escribe(g, 9, 9);
    });
    QTest::newRow("rows added and written") << Obra([=](ModeloGrilla &g) {
        g.setRows(g.Rows() + 1);
        escribe(g, g.Rows() - 1, 0);
        g.setRows(g.Rows() + 1);
        escribe(g, g.Rows() - 1, 2);
        escribe(g, 1, 1);
    });
    QTest::newRow("coloured rows taken away, rows added back") << Obra([=](ModeloGrilla &g) {
        escribe(g, 2, 1);
        g.setRows(2);
        escribe(g, 1, 3);
        g.setRows(7);
        escribe(g, 6, 0);
        g.setRows(1);
        g.setRows(3);
        escribe(g, 2, 2);
    });
    QTest::newRow("columns changed") << Obra([=](ModeloGrilla &g) {
        escribe(g, 1, 3);
        g.setCols(2);
        escribe(g, 1, 1);
        g.setCols(6);
        escribe(g, 2, 5);
        g.setColWidth(5, 700);
        g.setColAlignment(0, 1);
        g.setRows(g.Rows() + 1);
        escribe(g, g.Rows() - 1, 4);
    });
    QTest::newRow("cleared") << Obra([=](ModeloGrilla &g) {
        g.setRows(g.Rows() + 1);
        g.Clear();
        escribe(g, 3, 3);
    });
    QTest::newRow("coloured, moved and renamed") << Obra([=](ModeloGrilla &g) {
        g.Row = 3;
        g.Col = 0;
        g.setCellForeColor(0xFFFFFF);
        g.Row = 1;
        g.Col = 3;
        g.setCellBackColor(0x00FF00);
        g.Row = 8;
        g.setCellBackColor(0x0000FF);
        g.Name = QStringLiteral("otra");
        g.setColWidth(1, 0);
    });
    QTest::newRow("an inner mark undone, more written after") << Obra([=](ModeloGrilla &g) {
        escribe(g, 1, 1);
        const int m = g.Marca();
        g.setRows(g.Rows() + 2);
        escribe(g, g.Rows() - 1, 1);
        g.Deshace(m);
        escribe(g, 2, 2);
        g.setRows(g.Rows() + 1);
    });
    QTest::newRow("an inner mark kept") << Obra([=](ModeloGrilla &g) {
        {
            MarcaGrilla m(g);
            g.setRows(g.Rows() + 1);
            escribe(g, g.Rows() - 1, 0);
        }
        escribe(g, 1, 2);
    });
}

// Undone, a grid comes back whole as it was at its mark, whatever was done
// to it since; the window is told.
void tst_TablaGrilla::deshace()
{
    QFETCH(Obra, obra);
    for (const int datos : { 0, 3 }) {
        ModeloGrilla g = grilla(datos, true);
        g.Name = QStringLiteral("MSFlexGrid2");
        g.Row = 2;
        g.Col = 1;
        const QString antes = volcado(g);
        int avisos = 0;
        g.Cambio = [&avisos] { ++avisos; };
        MarcaGrilla marca(g);
        obra(g);
        QVERIFY(volcado(g) != antes);
        const int hechos = avisos;
        marca.Deshace();
        QCOMPARE(volcado(g), antes);
        QCOMPARE(avisos, hechos + 1);

        // Kept, the work stays as it was done.
        ModeloGrilla h = grilla(datos, true);
        const int m = h.Marca();
        obra(h);
        const QString hecho = volcado(h);
        h.Olvida(m);
        QCOMPARE(volcado(h), hecho);
        h.Deshace(m);
        QCOMPARE(volcado(h), hecho);
    }
}

// Each mark of several takes the grid back to where it stood when made.
void tst_TablaGrilla::marcasAnidadas()
{
    ModeloGrilla g = grilla(2, true);
    QStringList estados;
    QList<int> marcas;
    for (int i = 0; i < 4; ++i) {
        estados << volcado(g);
        marcas << g.Marca();
        g.setRows(g.Rows() + 1);
        g.setTextMatrix(g.Rows() - 1, i, QString::number(i));
        g.setTextMatrix(1, 0, QStringLiteral("vuelta %1").arg(i));
        g.Row = g.Rows() - 1;
        g.Col = i;
        g.setCellForeColor(0x0000FF);
    }
    g.Deshace(marcas.at(3));
    QCOMPARE(volcado(g), estados.at(3));
    g.Olvida(marcas.at(2));
    g.setTextMatrix(1, 1, QStringLiteral("después"));
    g.Deshace(marcas.at(1));
    QCOMPARE(volcado(g), estados.at(1));
    g.Deshace(marcas.at(0));
    QCOMPARE(volcado(g), estados.at(0));
}

// Rows that go take their cells and colours with them: rows added again
// come empty.
void tst_TablaGrilla::filasQueVanYVuelven()
{
    ModeloGrilla g = grilla(3, true);
    const ModeloGrilla vacia = grilla(0, false);
    g.setRows(1);
    g.setRows(5);
    for (int f = 1; f < 5; ++f) {
        for (int c = 0; c < g.Cols(); ++c) {
            QVERIFY(g.TextMatrix(f, c).isNull());
            QCOMPARE(g.CellBackColor(f, c), -1);
            QCOMPARE(g.CellForeColor(f, c), -1);
        }
    }
    QCOMPARE(g.TextMatrix(0, 1), vacia.TextMatrix(0, 1));
    // A row added keeps the colours of those before it.
    ModeloGrilla h = grilla(3, true);
    h.setRows(h.Rows() + 1);
    QCOMPARE(h.CellBackColor(1, 3), 0x00FFFF);
    QCOMPARE(h.CellForeColor(2, 1), 0x0000FF);
}

QTEST_MAIN(tst_TablaGrilla)
#include "tst_tablagrilla.moc"
