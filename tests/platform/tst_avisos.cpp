/*
 * Shows a real message box through AvisosEnPantalla and compares the text it holds with the one
 * expected. Each data row runs the test once: a callback queued beforehand finds the open box,
 * keeps its text and clicks it away, and the comparison follows when MsgBox returns.
 */
#include "platform/widgets/Avisos.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace tarvisol;

class tst_Avisos : public QObject
{
    Q_OBJECT

private slots:
    void saltosDeLinea_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("enPantalla");
        QTest::newRow("dos retornos") << QStringLiteral("Pregunta\r\r\u00bfSigue?")
                                      << QStringLiteral("Pregunta\n\n\u00bfSigue?");
        // A return followed by a line feed counts as one line end, while the two bare returns of
        // the row above give two.
        QTest::newRow("retorno y avance") << QStringLiteral("Uno\r\nDos")
                                          << QStringLiteral("Uno\nDos");
        QTest::newRow("avance solo") << QStringLiteral("Uno\nDos") << QStringLiteral("Uno\nDos");
        QTest::newRow("una linea") << QStringLiteral("Uno Dos") << QStringLiteral("Uno Dos");
    }
    // A message's carriage returns end its lines on screen, as they did in
    // the boxes of the earlier program, instead of showing as blanks.
    void saltosDeLinea()
    {
        QFETCH(QString, texto);
        QFETCH(QString, enPantalla);
        QString mostrado;
        // Queued before MsgBox, which holds this function until the box is answered; the box's own
        // event loop runs the callback. Without the click the test would hang.
        QTimer::singleShot(0, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *caja = qobject_cast<QMessageBox *>(w); caja && caja->isVisible()) {
                    mostrado = caja->text();
                    caja->buttons().first()->click();
                }
            }
        });
        AvisosEnPantalla enPantallaReal;
        enPantallaReal.MsgBox(texto, vb::vbOKOnly, QStringLiteral("Aviso"));
        QCOMPARE(mostrado, enPantalla);
    }
};

QTEST_MAIN(tst_Avisos)
#include "tst_avisos.moc"
