/*
 * Loads Qt's translations into the running application and checks the Spanish text of the standard
 * buttons, in a bare button box and in a message box, then saves a picture of a question dialog.
 * Each test loads the translations before it builds a widget, so either can run alone.
 */
#include "shared/TraduccionesQt.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// Qt's own buttons speak Spanish once its translations are loaded.
class tst_TraduccionesQt : public QObject
{
    Q_OBJECT

private slots:
    void botones_data()
    {
        QTest::addColumn<int>("boton");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cancelar") << int(QDialogButtonBox::Cancel) << "&Cancelar";
        QTest::newRow("si") << int(QDialogButtonBox::Yes) << "&S\u00ed";
        QTest::newRow("cerrar") << int(QDialogButtonBox::Close) << "&Cerrar";
    }
    void botones()
    {
        QFETCH(int, boton);
        QFETCH(QString, texto);
        QVERIFY(tarvisol::CargaTraduccionesQt(QCoreApplication::instance()));
        // A repeated load on the same application must succeed too.
        QVERIFY(tarvisol::CargaTraduccionesQt(QCoreApplication::instance()));
        const auto b = QDialogButtonBox::StandardButton(boton);
        QDialogButtonBox caja(b);
        // remove() changes texto itself: "&Cancelar" is "Cancelar" from here on, and the message
        // box check below relies on that.
        QCOMPARE(caja.button(b)->text().remove('&'), texto.remove('&'));
        QMessageBox aviso(QMessageBox::Question, "T\u00edtulo", "\u00bfSeguro?",
            QMessageBox::StandardButton(boton));
        // The same int serves both classes because Qt gives their standard buttons equal values.
        QCOMPARE(aviso.button(QMessageBox::StandardButton(boton))->text().remove('&'), texto);
    }

    // What the user sees: a question of the program with Qt's own buttons.
    void captura()
    {
        QVERIFY(tarvisol::CargaTraduccionesQt(QCoreApplication::instance()));
        QMessageBox aviso(QMessageBox::Question, "Aviso al operador",
            "\u00bfDesea guardar los cambios?",
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // show() returns at once, where exec() would wait for an answer.
        aviso.show();
        QVERIFY(QTest::qWaitForWindowExposed(&aviso));
        QVERIFY(QDir().mkpath(TARVISOL_CAPTURAS));
        QVERIFY(aviso.grab().save(QDir(TARVISOL_CAPTURAS).filePath("aviso.png")));
        aviso.close();
    }
};

QTEST_MAIN(tst_TraduccionesQt)
#include "tst_traduccionesqt.moc"
