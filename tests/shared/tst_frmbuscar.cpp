/*
 * Drives the find window over small tree lists built on the spot and checks which cell is hit, how
 * it is marked and what the window then shows. A test first calls abre, which fills m_dueno,
 * m_lista and m_buscar; the child widgets are then looked up by object name through m_buscar. The
 * table of secuencia gives a list, a text, a column and the expected run of hits, while the other
 * tests follow one scenario each. cleanup deletes the owner and requires the find window to be
 * gone too, so that the next test starts with none open.
 */
#include "shared/FrmBuscar.h"
#include "shared/TraduccionesQt.h"

#include "platform/database/OrdenTexto.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A list of rows, each a list of cell texts; the first holds the captions.
QTreeWidget *Lista(QWidget *padre, const QList<QStringList> &filas)
{
    // The parent owns the tree, so deleting the owner window frees it.
    auto *l = new QTreeWidget(padre);
    l->setHeaderLabels(filas.first());
    // Row 0 gave the captions, so items start at 1 and filas.at(1) becomes top-level item 0. A row
    // may have fewer texts than there are columns; its missing cells read as empty text.
    for (int i = 1; i < filas.size(); ++i)
        new QTreeWidgetItem(l, filas.at(i));
    return l;
}

// Where a cell first holds a text, each of its places tried in turn.
int PrimeraPosicion(const QString &celda, const QString &texto)
{
    // For "cab" and "ab", i = 0 compares "ca" and i = 1 compares "ab", so the result is 1. A text
    // longer than the cell never enters the loop and gives -1.
    for (int i = 0; i + texto.size() <= celda.size(); ++i) {
        // Slices of the untouched cell are folded one at a time, so the result counts characters
        // of the cell as shown even if folding changes a text's length.
        if (tarvisol::db::Minusculas(celda.mid(i, texto.size()))
            == tarvisol::db::Minusculas(texto))
            return i;
    }
    return -1;
}

// Rows count from 0 without the captions. The row must exist, since topLevelItem gives null
// outside the range.
bool Negrita(QTreeWidget *l, int fila, int columna)
{
    return l->topLevelItem(fila)->font(columna).bold();
}

} // namespace

// Find in list, driven as a user drives it.
class tst_FrmBuscar : public QObject
{
    Q_OBJECT

private:
    // Parent of the lists and owner given to the find window; null between tests.
    QWidget *m_dueno = nullptr;
    QTreeWidget *m_lista = nullptr;
    // Set by abre and usable only while that window is open.
    FrmBuscar *m_buscar = nullptr;

    QLineEdit *txtBuscar() const { return m_buscar->findChild<QLineEdit *>("txtBuscar"); }
    QLineEdit *txtResult() const { return m_buscar->findChild<QLineEdit *>("txtResult"); }
    QComboBox *cboBuscar() const { return m_buscar->findChild<QComboBox *>("cboBuscar"); }
    QPushButton *cmdBuscar() const { return m_buscar->findChild<QPushButton *>("cmdBuscar"); }

    void abre(const QList<QStringList> &filas)
    {
        m_dueno = new QWidget;
        m_lista = Lista(m_dueno, filas);
        m_dueno->show();
        m_buscar = FrmBuscar::Muestra(m_lista, m_dueno);
        // Keys are sent to whatever has the focus, so the window must be on screen before a test
        // types.
        QVERIFY(QTest::qWaitForWindowExposed(m_buscar));
    }

private slots:
    void initTestCase() { tarvisol::CargaTraduccionesQt(QCoreApplication::instance()); }
    void cleanup()
    {
        delete m_dueno;
        // A cleanup after a test that did not reach abre then deletes null, which does nothing.
        m_dueno = nullptr;
        QVERIFY(!FrmBuscar::Abierta());
    }

    void secuencia_data()
    {
        QTest::addColumn<QList<QStringList>>("filas");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("columna");
        // Each find: "row,column" of the match, or "fin" when none is left.
        QTest::addColumn<QStringList>("hallazgos");
        const QStringList cab { "Clave", "Nombre", "Notas" };
        // "xAB" matches in another letter case and "cab" in the middle of the cell; "b" in the
        // third row does not. The second "fin" presses F3 once more after the end.
        QTest::newRow("tres filas, dos coinciden")
            << QList<QStringList> { cab, { "1", "xAB", "" }, { "2", "", "cab" }, { "3", "b" } }
            << "ab"
            << "Todos" << QStringList { "0,1", "1,2", "fin", "fin" };
        // Row 0 matches in columns 1 and 2, but after the hit at 0,1 the search goes on with row
        // 1, so 0,2 is not a hit.
        QTest::newRow("dos columnas de una fila: solo la primera")
            << QList<QStringList> { cab, { "1", "ab", "ab" }, { "2", "ab" } } << "AB"
            << "Todos" << QStringList { "0,1", "1,1", "fin" };
        QTest::newRow("todos no mira la primera columna")
            << QList<QStringList> { cab, { "ab", "x", "y" } } << "ab"
            << "Todos" << QStringList { "fin" };
        // "clave" picks the caption "Clave", because the lookup in secuencia ignores letter case.
        QTest::newRow("la primera columna elegida")
            << QList<QStringList> { cab, { "ab", "x", "y" } } << "ab"
            << "clave" << QStringList { "0,0", "fin" };
        QTest::newRow("una columna")
            << QList<QStringList> { cab, { "1", "ab", "x" }, { "2", "x", "ab" } } << "ab"
            << "Notas" << QStringList { "1,2", "fin" };
        QTest::newRow("texto vacio: toda celda con texto")
            << QList<QStringList> { cab, { "1", "", "n" }, { "2", "m" } } << ""
            << "Todos" << QStringList { "0,2", "1,1", "fin" };
        QTest::newRow("una I con punto, como la encuentra la base de datos")
            << QList<QStringList> { cab, { "1", "Ismael" }, { "2", "", "\u0130zmir" } }
            << "iz"
            << "Todos" << QStringList { "1,2", "fin" };
        QTest::newRow("lista vacia") << QList<QStringList> { cab } << "a"
                                     << "Todos" << QStringList { "fin" };
    }
    // Each find goes on after the last match, marks it bold, selects its row
    // and shows its cell with the text selected; at the end the button goes
    // grey and F3 does nothing more.
    void secuencia()
    {
        QFETCH(QList<QStringList>, filas);
        QFETCH(QString, texto);
        QFETCH(QString, columna);
        QFETCH(QStringList, hallazgos);
        abre(filas);
        QCOMPARE(cboBuscar()->itemText(0), QStringLiteral("Todos"));
        cboBuscar()->setCurrentIndex(cboBuscar()->findText(columna, Qt::MatchFixedString));
        QTest::keyClicks(txtBuscar(), texto);
        // Holds row and column of the last hit; a negative row means no hit so far.
        QPoint anterior(-1, -1);
        for (const QString &h : hallazgos) {
            // The key goes where a user's would: to the focused child, or to the window when no
            // child has the focus.
            QTest::keyClick(
                m_buscar->focusWidget() ? m_buscar->focusWidget() : m_buscar, Qt::Key_F3);
            if (h == QLatin1String("fin")) {
                QVERIFY(!cmdBuscar()->isEnabled());
                // Reaching the end also takes away the last mark. With no earlier hit there is no
                // cell to look at, as in the empty list.
                if (anterior.x() >= 0)
                    QVERIFY(!Negrita(m_lista, anterior.x(), anterior.y()));
                continue;
            }
            // "1,2" splits into row 1 and column 2.
            const int fila = h.section(',', 0, 0).toInt();
            const int col = h.section(',', 1, 1).toInt();
            QVERIFY(cmdBuscar()->isEnabled());
            QVERIFY(Negrita(m_lista, fila, col));
            if (anterior.x() >= 0)
                QVERIFY(!Negrita(m_lista, anterior.x(), anterior.y()));
            QCOMPARE(m_lista->currentItem(), m_lista->topLevelItem(fila));
            QVERIFY(m_lista->topLevelItem(fila)->isSelected());
            const QString celda = m_lista->topLevelItem(fila)->text(col);
            QCOMPARE(txtResult()->text(), celda);
            // The selection keeps the cell's own letters, "AB" in "xAB" for a typed "ab", so both
            // sides are folded first.
            QCOMPARE(tarvisol::db::Minusculas(txtResult()->selectedText()),
                tarvisol::db::Minusculas(texto));
            // An empty text selects nothing and selectionStart is then -1, while PrimeraPosicion
            // would give 0.
            if (!texto.isEmpty())
                QCOMPARE(txtResult()->selectionStart(), PrimeraPosicion(celda, texto));
            QVERIFY(txtResult()->hasFocus());
            anterior = QPoint(fila, col);
        }
    }

    // Captions that are blank are not offered; a new text or column starts
    // again at the first row and leaves the earlier mark; Enter finds, Esc
    // closes; showing it again only changes its list.
    void eleccionesYTeclas()
    {
        abre({ { "Clave", " ", "Notas" }, { "1", "ab", "ab" }, { "2", "ab", "" } });
        QCOMPARE(cboBuscar()->count(), 3);
        QCOMPARE(cboBuscar()->itemText(2), QStringLiteral("Notas"));
        // Blanks around the name and letter case do not matter, and an unknown caption gives 0.
        QCOMPARE(m_buscar->IndiceColumna(" NOTAS "), 2);
        QCOMPARE(m_buscar->IndiceColumna("Otra"), 0);
        QTest::keyClicks(txtBuscar(), "ab");
        QTest::keyClick(txtBuscar(), Qt::Key_Return);
        QVERIFY(Negrita(m_lista, 0, 1));
        QTest::keyClick(txtResult(), Qt::Key_Return);
        QVERIFY(Negrita(m_lista, 1, 1));
        // The position is the row where the next find starts: the last hit was in row 1, so it is
        // 2.
        QCOMPARE(m_buscar->Posicion(), 2);
        cboBuscar()->setCurrentIndex(2);
        QCOMPARE(m_buscar->Posicion(), 0);
        QTest::keyClick(cboBuscar(), Qt::Key_F3);
        QVERIFY(Negrita(m_lista, 0, 2));
        // The mark from before the change of column stays, unlike in a plain run of finds, where
        // the next hit removes it.
        QVERIFY(Negrita(m_lista, 1, 1));

        // A child of the same owner, so cleanup frees it along with the first list.
        auto *otra = Lista(m_dueno, { { "X" }, { "1" } });
        QCOMPARE(FrmBuscar::Muestra(otra, m_dueno), m_buscar);
        QCOMPARE(m_buscar->Lvw.data(), otra);
        // The new list has a single caption, yet the choice at index 2 is kept.
        QCOMPARE(cboBuscar()->currentIndex(), 2);

        QTest::keyClick(cboBuscar(), Qt::Key_Escape);
        // Closing may need a turn of the event loop, so the check is retried for a while.
        QTRY_VERIFY(!FrmBuscar::Abierta());
    }

    // What the user sees: the search, the column choice and the found cell.
    void captura()
    {
        abre({ { "Orden", "Cliente", "Estado" }, { "0001-00000001X", "ACME S.A.", "Pendiente" },
            { "0001-00000002X", "Talleres del Sur", "Iniciada" } });
        QTest::keyClicks(txtBuscar(), "sur");
        QTest::keyClick(txtBuscar(), Qt::Key_F3);
        QVERIFY(QDir().mkpath(TARVISOL_CAPTURAS));
        // The picture is saved before the last check, so it is there to look at even if the found
        // text is wrong.
        QVERIFY(m_buscar->grab().save(QDir(TARVISOL_CAPTURAS).filePath("buscar.png")));
        QCOMPARE(txtResult()->text(), QStringLiteral("Talleres del Sur"));
    }
};

// The moc include below is needed because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(tst_FrmBuscar)
#include "tst_frmbuscar.moc"
