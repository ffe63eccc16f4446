#include "platform/widgets/ClsProgreso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using tarvisol::ClsProgreso;

class tst_ClsProgreso : public QObject
{
    Q_OBJECT

private slots:
    // The window shows its title and the three lines of the last step, and
    // holds the input of the other windows while it is open.
    void muestraLosTextosDelPaso()
    {
        ClsProgreso p;
        p.Muestra(QStringLiteral("Cargando Datos"), 1);
        QVERIFY(p.Abierta());
        QCOMPARE(p.Ventana()->windowTitle(), QStringLiteral("Cargando Datos"));
        QCOMPARE(p.Ventana()->windowModality(), Qt::ApplicationModal);
        QCOMPARE(p.Modo(), 1);
        int detener = 0;
        QTest::qWait(ClsProgreso::IntervaloRefrescoMs + 5);
        p.Avanza(detener, QStringLiteral("000100000001X"), QStringLiteral("Espere por Favor..."),
            QStringLiteral("3 de 10"));
        QCOMPARE(detener, 0);
        auto texto = [&](const char *nombre) {
            return p.Ventana()->findChild<QLabel *>(QLatin1String(nombre))->text();
        };
        QCOMPARE(texto("lblCaption"), QStringLiteral("000100000001X"));
        QCOMPARE(texto("lblTexto"), QStringLiteral("Espere por Favor..."));
        QCOMPARE(texto("lblItem"), QStringLiteral("3 de 10"));
        QCOMPARE(p.Ventana()->findChild<QPushButton *>()->text(), QStringLiteral("&Cancelar"));
        QTemporaryDir dir;
        p.Ventana()->grab().save(dir.filePath(QStringLiteral("progreso.png")));
        if (!qEnvironmentVariableIsEmpty("TARVISOL_CAPTURAS"))
            p.Ventana()->grab().save(
                qEnvironmentVariable("TARVISOL_CAPTURAS") + QStringLiteral("/progreso.png"));
        p.Cierra();
        QVERIFY(!p.Abierta());
        p.Cierra(); // harmless when closed
    }

    void detener_data()
    {
        QTest::addColumn<bool>("conCierre");
        QTest::newRow("boton Cancelar") << false;
        QTest::newRow("cierre de la ventana") << true;
    }
    // The cancel button or the close box make the next step answer "stop",
    // at once, whatever the refresh interval; the window stays until closed,
    // and the next run starts without the old request.
    void detener()
    {
        QFETCH(bool, conCierre);
        ClsProgreso p;
        p.Muestra(QStringLiteral("Cargando Datos"));
        int detener = 0;
        p.Avanza(detener, QString(), QStringLiteral("Espere por Favor..."));
        QCOMPARE(detener, 0);
        if (conCierre) {
            QCloseEvent cierre;
            QApplication::sendEvent(p.Ventana(), &cierre);
        } else {
            QTest::mouseClick(p.Ventana()->findChild<QPushButton *>(), Qt::LeftButton);
        }
        p.Avanza(detener, QString(), QStringLiteral("Espere por Favor..."));
        QCOMPARE(detener, 1);
        QVERIFY(p.Avanza());
        QVERIFY(p.Abierta());
        p.Cierra();
        p.Muestra(QStringLiteral("Otra vez"));
        QVERIFY(!p.Avanza());
        p.Cierra();
    }

    void trasEspera_data()
    {
        QTest::addColumn<int>("esperaMs");
        QTest::addColumn<bool>("abre");
        QTest::newRow("tarea corta") << 60000 << false;
        QTest::newRow("tarea larga") << 0 << true;
    }
    // A delayed window opens at the first step past the wait, titled and
    // with that step's texts; before it, and for a task that ends sooner,
    // nothing is shown, and a closed run leaves nothing to open later. The
    // next run starts without the old stop request.
    void trasEspera()
    {
        QFETCH(int, esperaMs);
        QFETCH(bool, abre);
        ClsProgreso p;
        p.MuestraTrasEspera(QStringLiteral("Control"), 1, esperaMs);
        QVERIFY(!p.Abierta());
        QCOMPARE(p.Modo(), 1);
        QVERIFY(!p.Avanza(QStringLiteral("000100000001X"), QStringLiteral("Controlando"),
            QStringLiteral("1 de 2")));
        QCOMPARE(p.Abierta(), abre);
        if (abre) {
            QCOMPARE(p.Ventana()->windowTitle(), QStringLiteral("Control"));
            QCOMPARE(p.Ventana()->findChild<QLabel *>(QStringLiteral("lblItem"))->text(),
                QStringLiteral("1 de 2"));
            QTest::mouseClick(p.Ventana()->findChild<QPushButton *>(), Qt::LeftButton);
            QVERIFY(p.Avanza());
        }
        p.Cierra();
        QVERIFY(!p.Abierta());
        // A step after the close opens nothing; it still reports the stop.
        QCOMPARE(p.Avanza(), abre);
        QVERIFY(!p.Abierta());
        p.MuestraTrasEspera(QStringLiteral("Otra vez"), 0, 60000);
        QVERIFY(!p.Avanza());
        QVERIFY(!p.Abierta());
        p.Cierra();
    }

    // Steps without an open window only report the last stop request.
    void sinVentana()
    {
        ClsProgreso p;
        int detener = 0;
        p.Avanza(detener, QStringLiteral("x"));
        QCOMPARE(detener, 0);
        QVERIFY(!p.Abierta());
    }
};

QTEST_MAIN(tst_ClsProgreso)
#include "tst_clsprogreso.moc"
