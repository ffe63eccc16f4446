/*
 * Checks that ModGlobal fills a window's status bar from the session, adding the session's cash
 * box to its table when it is missing, and that the toolbar style is applied to "Ferobar1".
 */
#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/BarraEstado.h"
#include "session/ModGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

class tst_BarraEstado : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_datos;

private slots:
    void init() { prueba::ReiniciaProcesoEn(m_datos.path()); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void cajaNueva_data() { prueba::motores_data(); }
    // A cash box missing from the table is added once, right-aligned; the bar
    // is filled once and later calls change only the message.
    void cajaNueva()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        // Box 7 is not in the table, so the first fill has to add it.
        QVERIFY(prueba::IniciaSesion(b.parametroTexto().replace("@Caja=1", "@Caja=7")));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        // V_TA_CAJAS comes with the base schema.
        QStatusBar barra;
        // The panels are made first; the lookup below finds them by object name.
        ModGlobal::CreaPanelesBarraEstado(&barra);
        auto panel
            = [&](const char *clave) { return barra.findChild<QLabel *>(QLatin1String(clave)); };
        ModGlobal::CargaBarraEstado(&barra, QString());
        auto rs = s.AbrirRecordset("SELECT IDCAJAS, DESCRIPCION FROM V_TA_CAJAS");
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.Texto("IDCAJAS"), QStringLiteral("   7"));
        QCOMPARE(rs.Texto("DESCRIPCION"), QStringLiteral("CAJA 7"));
        QCOMPARE(panel("CAJA")->text(), QStringLiteral("7 CAJA 7"));
        QCOMPARE(panel("CAJA")->toolTip(), QStringLiteral("7 CAJA 7"));
        QCOMPARE(panel("USUARIO")->text(), "Uid: " + s.Usuario);
        QVERIFY(panel("VERSION")->text().startsWith("V."));

        // With the row gone, a second fill would add it again; the count of 0 at the end shows
        // that the later call changes the message alone.
        QVERIFY(s.Ejecutar("DELETE FROM V_TA_CAJAS"));
        ModGlobal::CargaBarraEstado(&barra, "Listo");
        QCOMPARE(panel("MENSAJE")->text(), QStringLiteral("Listo"));
        QCOMPARE(panel("CAJA")->text(), QStringLiteral("7 CAJA 7"));
        QCOMPARE(s.AbrirRecordset("SELECT IDCAJAS FROM V_TA_CAJAS").RecordCount(), 0);
    }

    // A window without the toolbar "Ferobar1" only gets its icon step.
    void estiloDeBarras()
    {
        ModGlobal::EstiloBarras = 2;
        QWidget con, sin;
        auto *barra = new QToolBar(&con);
        barra->setObjectName("Ferobar1");
        ModGlobal::AplicaIconoYEstilo(&con);
        // Passes if the missing toolbar is simply skipped.
        ModGlobal::AplicaIconoYEstilo(&sin);
        // The style set as 2 reaches the toolbar as a dynamic property.
        QCOMPARE(barra->property("StyleBar").toDouble(), 2.0);
    }
};

// Widgets need a full QApplication, so the main without a GUI would not do here.
QTEST_MAIN(tst_BarraEstado)
#include "tst_barraestado.moc"
