// The main window on a workstation that loses its network (a server of the
// test's own on the far side of a link taken down: support/ServidorEnRed.h):
// one action of the user waits for the server once and tells it once,
// whatever boxes it shows on its way; Retry asks for the server again.
// PostgreSQL only: the embedded database has no network.

#include "mainwindow/frmMain.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/OperacionesSesion.h"
#include "session/ModGlobal.h"
#include "support/AccionDelUsuario.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/EsperasDeRed.h"
#include "support/ProcesoDePrueba.h"
#include "support/ServidorEnRed.h"
#include "workorders/lifecycle/FixtureCiclo.h"

#include <QAbstractButton>
#include <QTreeWidget>
#include <QtTest>

using prueba::RedCortable;
using tarvisol::db::ClsBaseDatos;
namespace vb = tarvisol::vb;

namespace {

const QString Perdida = QStringLiteral("Se perdió la conexión con el servidor de la base de datos");
// The session's network bound for the test, in seconds.
constexpr int Cota = 2;

} // namespace

class TstVentanaSinRed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { prueba::ReiniciaProcesoVentanaSinIni(m_datos.path()); }
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        if (m_servidor && m_servidor->valido())
            m_servidor->red().repone();
    }

    void unaEsperaPorAccion_data();
    void unaEsperaPorAccion();

private:
    prueba::ServidorEnRed *m_servidor = nullptr;
    QTemporaryDir m_datos;
};

void TstVentanaSinRed::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A run without PostgreSQL leaves it out; one that requires it, as
    // root, has it (its own server beyond the link).
    REQUIERE_POSTGRES();
    REQUIERE_RED_CORTABLE();
    m_servidor = &prueba::ServidorEnRed::DelPrograma(QStringLiteral(TARVISOL_PG_PRUEBA));
    QVERIFY2(m_servidor->valido(), qPrintable(m_servidor->error()));
}

// "Actualizar/Ver OT" stores the window's layout and reads the orders
// again. With the link down before the click, cut as the layout is stored
// or as the list is read, the click waits for the server once and tells it
// once, in the list's error dialog, whatever loops the boxes run meanwhile.
// Abort leaves the list empty; Retry there, the link back, reads it.
void TstVentanaSinRed::unaEsperaPorAccion_data()
{
    QTest::addColumn<QString>("corte"); // the statement the link goes down with; empty: before
    QTest::addColumn<int>("respuesta"); // to the error dialog
    const std::pair<const char *, QString> cortes[] = {
        { "el enlace cae antes del clic", QString() },
        { "el enlace cae al guardar la disposición", QStringLiteral("INSERT INTO TA_CONFIG_FORM") },
        { "el enlace cae al leer la lista", QStringLiteral("FROM V_MV_CPTE") },
    };
    for (const auto &[nombre, corte] : cortes)
        QTest::addRow("%s, Abortar", nombre) << corte << int(vb::vbAbort);
    QTest::newRow("el enlace cae al guardar la disposición, Reintentar")
        << cortes[1].second << int(vb::vbRetry);
}

void TstVentanaSinRed::unaEsperaPorAccion()
{
    QFETCH(QString, corte);
    QFETCH(int, respuesta);
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    RedCortable &red = m_servidor->red();
    const RedCortable::EnPrograma enPrograma(red);
    QVERIFY(enPrograma.dentro());
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    tarvisol::db::setEsperaRed(s, Cota);
    QVERIFY(prueba::IniciaSesion(
        QStringLiteral("@Server=%1:%2;@DbName=%3;@Usuario=%4;@Password=%5;@Caja=1")
            .arg(m_servidor->servidor())
            .arg(m_servidor->puerto())
            .arg(b.base, b.usuario, b.clave)));
    QVERIFY(prueba::CreaTecnicosYCajas(s));
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, MUESTRAIMPORTEOT) "
                       "VALUES (?, 'RO286DA', 1)",
        { ModGlobal::UsuarioSesion }));
    prueba::Orden o;
    o.inicio = QDateTime(QDate::currentDate(), QTime(9, 0));
    QVERIFY(prueba::CreaOrden(s, o));
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = vb::vbYes;
    frmMain w;
    w.show();
    QVERIFY(w.Cargado());
    auto *lista = w.findChild<QTreeWidget *>(QStringLiteral("lvwDB"));
    QCOMPARE(lista->topLevelItemCount(), 1);
    auto *refrescar = w.findChild<QAbstractButton *>(QStringLiteral("CmdRefresh"));
    QVERIFY(refrescar);

    avisos.mostrados.clear();
    avisos.respuestas.clear();
    avisos.respuestas << respuesta;
    avisos.conBucle = true;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        if (respuesta == vb::vbRetry)
            red.repone();
    };
    bool cortada = corte.isEmpty();
    if (cortada)
        red.corta();
    prueba::EsperasDeRed esperas(s, Cota, [&](const QString &sql) {
        if (!cortada && sql.contains(corte)) {
            cortada = true;
            red.corta();
        }
    });
    prueba::ComoAccionDelUsuario([&] { refrescar->click(); });
    esperas.Fin();
    QVERIFY(cortada);
    QCOMPARE(esperas.Esperas(), 1);
    QCOMPARE(avisos.mostrados.size(), 1);
    const prueba::AvisosGuionados::Mostrado &caja = avisos.mostrados.first();
    QVERIFY2(caja.texto.contains(Perdida), qPrintable(caja.texto));
    QCOMPARE(caja.botones & 7, int(vb::vbAbortRetryIgnore));
    QCOMPARE(lista->topLevelItemCount(), respuesta == vb::vbRetry ? 1 : 0);
    red.repone();
    w.close();
}

QTEST_MAIN(TstVentanaSinRed)
#include "tst_ventanasinred.moc"
