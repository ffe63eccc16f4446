/*
 * Drives a QTextEdit and its ObservacionesRTF through misspelt words, formatting commands and tab
 * keys, and reads the result back from the document. The spelling cases first query the shared
 * dictionary directly, then run the correction over a document with mixed bold. Dialogs are
 * replaced by callbacks (EligeCorreccion, EligeColor, EligeFuente) that must be assigned before
 * the command that would ask the user. Tests that need the box build their own Caja, so no text or
 * format passes from one to the next.
 */
#include "platform/core/Ortografia.h"
#include "tasks/editor/ObservacionesRTF.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

using tarvisol::tareas::ObservacionesRTF;

namespace {

// The observations box with its toolbar, as the task panel holds them.
struct Caja
{
    // Declared first because the initialisers below take its address and members are built in
    // declaration order. It is the parent of texto, so the box is deleted with the window and
    // needs no delete here.
    QWidget ventana;
    QTextEdit *texto = new QTextEdit(&ventana);
    ObservacionesRTF *rtf = new ObservacionesRTF(texto, &ventana);

    Caja()
    {
        auto *lay = new QVBoxLayout(&ventana);
        lay->addWidget(rtf->Barra());
        lay->addWidget(texto);
        ventana.resize(520, 220);
    }
    // The first setPosition moves anchor and caret together, the second the caret alone. So hasta
    // is where the caret ends: (3, 1) selects the same text as (1, 3) but with the caret at 1, and
    // equal values place the caret with no selection.
    void selecciona(int desde, int hasta)
    {
        QTextCursor c(texto->document());
        c.setPosition(desde);
        c.setPosition(hasta, QTextCursor::KeepAnchor);
        texto->setTextCursor(c);
    }
    // A cursor's charFormat describes the character before it, hence the + 1: to read the
    // character at index 5, the cursor stands at 6.
    bool negrita(int posicion) const
    {
        QTextCursor c(texto->document());
        c.setPosition(posicion + 1);
        return c.charFormat().fontWeight() >= QFont::Bold;
    }
};

} // namespace

class TstObservaciones : public QObject
{
    Q_OBJECT

private slots:
    // A failure in initTestCase makes QtTest skip the test functions, so a machine without the
    // dictionary gets this one message instead of a run of misleading spelling failures.
    void initTestCase()
    {
        if (!ObservacionesRTF::Diccionario().Disponible())
            QFAIL("Falta el diccionario de español de hunspell (paquete hunspell-es)");
    }
    void errores_data();
    void errores();
    void correccionEnElDocumento();
    void formatoYDialogos();
    void tabulacion_data();
    void tabulacion();
};

// One misspelt word in a Spanish sentence, found with its suggestions;
// accented words, codes and numbers pass.
void TstObservaciones::errores_data()
{
    // A row with a suggestion must also list an error, since errores() looks up suggestions for
    // the first one. The clean row leaves both empty.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("errores");
    QTest::addColumn<QString>("sugerida");
    QTest::newRow("filtro") << QStringLiteral("El técnico cambió el fitro de la bomba de agua.")
                            << QStringList { QStringLiteral("fitro") } << QStringLiteral("filtro");
    QTest::newRow("s por c")
        << QStringLiteral("Se revisó la instalasión eléctrica del depósito.")
        << QStringList { QStringLiteral("instalasión") } << QStringLiteral("instalación");
    QTest::newRow("sin errores, con códigos")
        << QStringLiteral("Mañana a las 9 se cambian 2 correas A4 y el 3er rodamiento.")
        << QStringList() << QString();
}

void TstObservaciones::errores()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, errores);
    QFETCH(QString, sugerida);
    const Ortografia &o = ObservacionesRTF::Diccionario();
    QStringList encontrados;
    for (const Ortografia::Error &e : o.Errores(texto)) {
        // Start and length must cut exactly the reported word out of the text; an offset slip
        // after an accented letter would show here even when the word itself is right.
        QCOMPARE(texto.mid(e.inicio, e.largo), e.palabra);
        encontrados << e.palabra;
    }
    QCOMPARE(encontrados, errores);
    // This guard also keeps errores.first() from being called on the empty list of the clean row.
    if (!sugerida.isEmpty())
        QVERIFY2(o.Sugerencias(errores.first()).contains(sugerida),
            qPrintable(o.Sugerencias(errores.first()).join(QLatin1Char(','))));
}

// The spell check replaces words in the document: the bold around them and
// the accented words stay, the word's own format goes to its replacement;
// leaving a word keeps it, cancelling stops.
void TstObservaciones::correccionEnElDocumento()
{
    Caja c;
    c.texto->setHtml(QStringLiteral(
        "<p>Revisar <b>urgente</b> el fitro y la <b>vomba</b> del depósito.</p><p>Otra liena</p>"));
    QStringList vistas;
    // The answer decides what happens to the word: a different text replaces it, the same text
    // keeps it, and an empty optional cancels the run. If "filtro" is not among the suggestions,
    // the null string returned makes the text comparison below fail.
    c.rtf->EligeCorreccion = [&](const QString &palabra, const QStringList &sugerencias)
        -> std::optional<QString> {
        vistas << palabra;
        if (palabra == QLatin1String("fitro"))
            return sugerencias.contains(QStringLiteral("filtro")) ? QStringLiteral("filtro")
                                                                   : QString();
        if (palabra == QLatin1String("vomba"))
            return QStringLiteral("bomba");
        return palabra;
    };
    // Counts replacements, not words shown: three words reach the callback, but "liena" is handed
    // back unchanged, so the result is 2.
    QCOMPARE(c.rtf->RevisarOrtografia(), 2);
    QCOMPARE(c.texto->toPlainText(),
        QStringLiteral("Revisar urgente el filtro y la bomba del depósito.\nOtra liena"));
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    QCOMPARE(vistas, (QStringList { "fitro", "vomba", "liena" }));
    const QString t = c.texto->toPlainText();
    QVERIFY(c.negrita(int(t.indexOf(QStringLiteral("urgente")))));
    QVERIFY(c.negrita(int(t.indexOf(QStringLiteral("bomba")))));
    QVERIFY(!c.negrita(int(t.indexOf(QStringLiteral("filtro")))));
    // One undo step puts the text back as it was.
    c.texto->undo();
    // "fitro" is the first word shown. If each replacement were its own undo step, a single undo
    // would bring back just the later "vomba" and this check would fail.
    QVERIFY(c.texto->toPlainText().contains(QStringLiteral("fitro")));

    // The undo above put the misspellings back, so this second run has something to find.
    // Cancelling at the first word must leave the count at 0 and "vomba" unasked.
    vistas.clear();
    c.rtf->EligeCorreccion = [&](const QString &palabra, const QStringList &) {
        vistas << palabra;
        return std::optional<QString>();
    };
    QCOMPARE(c.rtf->RevisarOrtografia(), 0);
    QCOMPARE(vistas, QStringList { "fitro" });

    c.ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.ventana));
    // TARVISOL_CAPTURAS has to be a string literal, because the file name below is joined to it at
    // compile time. mkpath also succeeds when the folder is already there.
    QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
    QVERIFY(c.ventana.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/observaciones.png")));
}

// Bold on a partly bold selection makes it all bold, then plain; the colour
// and font dialogs change nothing when cancelled.
void TstObservaciones::formatoYDialogos()
{
    Caja c;
    c.texto->setHtml(QStringLiteral("uno <b>dos</b> tres"));
    // The plain text is "uno dos tres", so 0 to 7 covers "uno dos", plain and bold mixed. Index 0
    // is the "u" and index 5 the "o" of "dos". The two spellings "bold" and "Bold" must reach the
    // same command.
    c.selecciona(0, 7);
    c.rtf->Comando(QStringLiteral("bold"));
    QVERIFY(c.negrita(0) && c.negrita(5));
    c.rtf->Comando(QStringLiteral("Bold"));
    QVERIFY(!c.negrita(0) && !c.negrita(5));

    c.selecciona(8, 12);
    std::optional<QColor> color;
    // The callback captures color by reference, so assigning it later changes the answer: empty
    // stands for a cancelled dialog, then red for an accepted one. Positions 8 to 12 are "tres",
    // and the cursor at 10 reads its "r".
    c.rtf->EligeColor = [&](const QColor &) { return color; };
    c.rtf->Comando(QStringLiteral("Font Color"));
    QTextCursor leido(c.texto->document());
    leido.setPosition(10);
    QVERIFY(leido.charFormat().foreground().color() != QColor(Qt::red));
    color = QColor(Qt::red);
    c.selecciona(8, 12);
    c.rtf->Comando(QStringLiteral("Font Color"));
    leido.setPosition(10);
    QCOMPARE(leido.charFormat().foreground().color(), QColor(Qt::red));

    std::optional<QFont> fuente;
    c.rtf->EligeFuente = [&](const QFont &) { return fuente; };
    // The selection "uno" stays in place for both Font commands: the cancelled one must keep the
    // size noted in antes, the accepted one must bring it to 20 points.
    c.selecciona(0, 3);
    const qreal antes = c.texto->currentFont().pointSizeF();
    c.rtf->Comando(QStringLiteral("Font"));
    QCOMPARE(c.texto->currentFont().pointSizeF(), antes);
    fuente = QFont(QStringLiteral("DejaVu Sans"), 20);
    c.rtf->Comando(QStringLiteral("Font"));
    QCOMPARE(c.texto->currentFont().pointSizeF(), 20.0);

    // With no selection the command acts on the caret's paragraph. currentList is null outside a
    // list, so the pair of calls shows the bullet going on and off again.
    c.selecciona(0, 0);
    c.rtf->Comando(QStringLiteral("Bullets"));
    QVERIFY(c.texto->textCursor().currentList());
    c.rtf->Comando(QStringLiteral("Bullets"));
    QVERIFY(!c.texto->textCursor().currentList());
    // The bar: sixteen places, three of them separators.
    QCOMPARE(c.rtf->Barra()->actions().size(), 16);
}

void TstObservaciones::tabulacion_data()
{
    QTest::addColumn<int>("desde");
    QTest::addColumn<int>("hasta");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("esperado");
    QTest::addColumn<int>("cursor");
    QTest::newRow("Tab en el cursor") << 2 << 2 << int(Qt::Key_Tab) << "ab\tcd" << 3;
    QTest::newRow("Mayús+Tab en el cursor") << 2 << 2 << int(Qt::Key_Backtab) << "ab\tcd" << 3;
    QTest::newRow("Tab sobre una selección") << 1 << 3 << int(Qt::Key_Tab) << "a\td" << 2;
    // Selected backwards, from 3 to 1, so the caret starts before the anchor. The tab still
    // replaces "bc" and the caret ends at 2, just after it.
    QTest::newRow("Mayús+Tab sobre una selección")
        << 3 << 1 << int(Qt::Key_Backtab) << "a\td" << 2;
}

// Tab and Shift+Tab write a tab where the caret is, over the selection
// when there is one, and the focus stays in the box.
void TstObservaciones::tabulacion()
{
    QFETCH(int, desde);
    QFETCH(int, hasta);
    QFETCH(int, tecla);
    QFETCH(QString, esperado);
    QFETCH(int, cursor);
    Caja c;
    c.ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c.ventana));
    c.texto->setPlainText(QStringLiteral("abcd"));
    // Must follow setPlainText, which replaces the document's content and puts the caret back at
    // the start.
    c.selecciona(desde, hasta);
    c.texto->setFocus();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the click sends that pair.
    // These keys normally move the focus between widgets, which is why the focus is checked at the
    // end.
    QTest::keyClick(c.texto, Qt::Key(tecla),
        tecla == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(c.texto->toPlainText(), esperado);
    QCOMPARE(c.texto->textCursor().position(), cursor);
    QVERIFY(!c.texto->textCursor().hasSelection());
    QVERIFY(c.texto->hasFocus());
}

// Creates the QApplication that must exist before any widget of Caja. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstObservaciones)
#include "tst_observaciones.moc"
