#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "shared/Tooltip.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

// The tip window and the account alerts shown in it.
class tst_Tooltip : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_datos;

    // The program's session on `b`, as the start-up opens it, with the
    // account alerts' table.
    bool abreConAlertas(prueba::BaseDePrueba &b)
    {
        ClsBaseDatos::setCarpetaDatos(m_datos.path());
        tarvisol::ClsArchivoIni::setCarpeta(m_datos.path());
        QString conexion;
        if (!ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3))
            return false;
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        return s.ExisteTabla("MV_ALERTA")
            || s.Ejecutar(s.AdaptarDDL("CREATE TABLE MV_ALERTA (ID {ID}, CUENTA {TEXTO(15)}, "
                                       "ACTIVO {BIT}, Mensaje {MEMO})"));
    }

private slots:
    void cleanup()
    {
        if (frmToolTip *t = Tooltip::VentanaTip())
            delete t;
        ModGlobal::ReiniciaProceso();
    }

    void posicion_data()
    {
        QTest::addColumn<QPoint>("punto");
        QTest::addColumn<QPoint>("esperada");
        // A tip of 100 x 30 on a screen of 1000 x 800.
        QTest::newRow("lejos de los bordes") << QPoint(500, 400) << QPoint(502, 420);
        QTest::newRow("justo en el borde derecho") << QPoint(898, 400) << QPoint(900, 420);
        QTest::newRow("un pixel mas alla a la derecha") << QPoint(899, 400) << QPoint(797, 420);
        QTest::newRow("justo en el borde inferior") << QPoint(500, 750) << QPoint(502, 770);
        QTest::newRow("un pixel mas alla abajo") << QPoint(500, 751) << QPoint(502, 719);
        QTest::newRow("esquina inferior derecha") << QPoint(990, 790) << QPoint(888, 758);
        QTest::newRow("esquina superior izquierda") << QPoint(0, 0) << QPoint(2, 20);
    }
    // The tip sits right of and below the point, unless it would pass the
    // screen's right or bottom edge; then it ends 2 pixels before the point.
    void posicion()
    {
        QFETCH(QPoint, punto);
        QFETCH(QPoint, esperada);
        QCOMPARE(Tooltip::PosicionTip(punto, QSize(100, 30), QRect(0, 0, 1000, 800)), esperada);
        // A second screen to the right counts from its own left edge.
        QCOMPARE(Tooltip::PosicionTip(
                     punto + QPoint(1000, 0), QSize(100, 30), QRect(1000, 0, 1000, 800)),
            esperada + QPoint(1000, 0));
    }

    // The tip shows the text between single blanks, exactly the label's size,
    // without taking the focus; showing it again reuses the window and its
    // five seconds, after which it goes and the next tip is a new window.
    void ventana()
    {
        QLineEdit campo;
        campo.show();
        QVERIFY(QTest::qWaitForWindowActive(&campo));
        campo.setFocus();
        Tooltip::MuestraTooltip("  Cliente moroso  ", QPoint(10, 10));
        frmToolTip *tip = Tooltip::VentanaTip();
        QVERIFY(tip && tip->isVisible());
        QCOMPARE(tip->lblTip()->text(), QStringLiteral(" Cliente moroso "));
        QCOMPARE(tip->size(), tip->lblTip()->size());
        QCOMPARE(tip->lblTip()->height(), tip->lblTip()->sizeHint().height() + 1);
        QCOMPARE(tip->pos(), QPoint(12, 30));
        QCOMPARE(tip->lblTip()->palette().color(QPalette::Window), QColor(255, 255, 192));
        QCOMPARE(tip->Timer1()->interval(), 5000);
        QVERIFY(tip->Timer1()->isActive());
        QVERIFY(campo.hasFocus());
        QCOMPARE(QApplication::activeWindow(), &campo);

        QTest::qWait(30);
        const int restante = tip->Timer1()->remainingTime();
        Tooltip::MuestraTooltip("Otro", QPoint(40, 40));
        QCOMPARE(Tooltip::VentanaTip(), tip);
        QCOMPARE(tip->lblTip()->text(), QStringLiteral(" Otro "));
        QCOMPARE(tip->pos(), QPoint(42, 60));
        QVERIFY(tip->Timer1()->remainingTime() <= restante);
        QVERIFY(campo.hasFocus());

        QPointer<frmToolTip> vigilado(tip);
        tip->Timer1()->setInterval(0); // its time is up
        QTRY_VERIFY(vigilado.isNull());
        QVERIFY(!Tooltip::VentanaTip());
        Tooltip::MuestraTooltip("Nuevo", QPoint(40, 40));
        QVERIFY(Tooltip::VentanaTip());
        QVERIFY(Tooltip::VentanaTip()->Timer1()->remainingTime() > 4000);
        QVERIFY(campo.hasFocus());
    }

    void alertaDeCuenta_data() { prueba::motores_data(); }
    // An account's first active alert shows at the mouse pointer; an account
    // without one shows nothing; the code is a value, whatever it holds.
    void alertaDeCuenta()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abreConAlertas(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        QVERIFY(s.Ejecutar("INSERT INTO MV_ALERTA (CUENTA, ACTIVO, Mensaje) VALUES "
                           "('C1', 1, 'Primera'), ('C1', 1, 'Segunda'), ('C2', 0, 'Vieja'), "
                           "('O''X', 1, 'Con apostrofo')"));
        const struct
        {
            const char *cuenta, *mensaje;
        } casos[] = { { "C1", " Primera " }, { "C2", nullptr }, { "O'X", " Con apostrofo " },
            { "' OR 1=1 --", nullptr }, { "", nullptr } };
        for (const auto &c : casos) {
            delete Tooltip::VentanaTip();
            Tooltip::MuestraAlertaCuenta(QString::fromUtf8(c.cuenta));
            frmToolTip *tip = Tooltip::VentanaTip();
            if (!c.mensaje) {
                QVERIFY2(!tip, c.cuenta);
                continue;
            }
            QVERIFY(tip);
            QCOMPARE(tip->lblTip()->text(), QString::fromUtf8(c.mensaje));
            QCOMPARE(Tooltip::PuntoTip, QCursor::pos());
        }
    }

    void alertaIlegible_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<bool>("muestra");
        for (const QString &m : prueba::motores()) {
            QTest::newRow(qPrintable(m + ": Retry reads it again and shows it"))
                << m << int(tarvisol::vb::vbRetry) << true;
            QTest::newRow(qPrintable(m + ": Ignore shows none")) << m << int(tarvisol::vb::vbIgnore) << false;
            QTest::newRow(qPrintable(m + ": Abort shows none")) << m << int(tarvisol::vb::vbAbort) << false;
        }
    }
    // An alert that cannot be read goes to the caller's error dialog, named
    // as the caller names it; the session is left without the error.
    void alertaIlegible()
    {
        QFETCH(QString, motor);
        QFETCH(int, respuesta);
        QFETCH(bool, muestra);
        prueba::LogDePrueba log;
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abreConAlertas(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        QVERIFY(s.Ejecutar("INSERT INTO MV_ALERTA (CUENTA, ACTIVO, Mensaje) VALUES "
                           "('C1', 1, 'Saldo vencido')"));
        prueba::AvisosGuionados avisos;
        avisos.respuestas << respuesta;
        {
            prueba::FallaDeSentencia falla(QRegularExpression(QStringLiteral("FROM MV_ALERTA")));
            Tooltip::MuestraAlertaCuenta(QStringLiteral("C1"), QStringLiteral("ValidarCampo"));
            QVERIFY(falla.Fin().fallo);
        }
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().botones,
            tarvisol::vb::vbAbortRetryIgnore | tarvisol::vb::vbCritical);
        QVERIFY2(avisos.mostrados.first().titulo.contains(QLatin1String(" - ValidarCampo ")),
            qPrintable(avisos.mostrados.first().titulo));
        QVERIFY(log.Lee().contains(QLatin1String(" Rutina: - ValidarCampo Mensaje ")));
        QVERIFY(s.Errors().isEmpty());
        QCOMPARE(Tooltip::VentanaTip() != nullptr, muestra);
        if (muestra)
            QCOMPARE(Tooltip::VentanaTip()->lblTip()->text(), QStringLiteral(" Saldo vencido "));
    }

    // What the user sees.
    void captura()
    {
        Tooltip::MuestraTooltip(
            "Cliente con saldo vencido: llamar antes de visitar", QPoint(100, 100));
        frmToolTip *tip = Tooltip::VentanaTip();
        QVERIFY(tip);
        QVERIFY(QTest::qWaitForWindowExposed(tip));
        QVERIFY(QDir().mkpath(TARVISOL_CAPTURAS));
        QVERIFY(tip->grab().save(QDir(TARVISOL_CAPTURAS).filePath("tip.png")));
    }
};

QTEST_MAIN(tst_Tooltip)
#include "tst_tooltip.moc"
