// The program's session when the network to its PostgreSQL server is lost
// (the server's link taken down, as a cable pulled, in a network of the
// test's own: support/RedCortable.h), driven through the status change
// window: what waits for the server is told within the session's network
// bound, in the program's usual box, while the link is still down; once it
// is back, the user's next try works, and nothing is stored half or twice.
// A save whose COMMIT's answer the cut took is found out once the link is
// back, however long it was down, and the user told what became of it.
// PostgreSQL only: the embedded database has no network.

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/OperacionesSesion.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AccionDelUsuario.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ControlesDePrueba.h"
#include "support/RedCortable.h"
#include "workorders/lifecycle/FixtureCiclo.h"
#include "workorders/lifecycle/FrmStatusChange.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using prueba::hijo;
using tarvisol::db::ClsBaseDatos;
namespace vb = tarvisol::vb;

namespace {

const QString A = QStringLiteral("000100000001X");
const QString Exito = QStringLiteral("Estado grabado con éxito!!!");
const QString Perdida = QStringLiteral("Se perdió la conexión con el servidor de la base de datos");
const QString SinRespuesta
    = QStringLiteral("No se pudo conectar con el servidor de la base de datos");
// The session's network bound for the test, in seconds: what waits is told
// well within three of them.
constexpr int Cota = 2;

// The test's database with its statuses and the order A.
bool siembra(ClsBaseDatos &directa)
{
    prueba::Orden o;
    o.numero = A;
    return tarvisol::esquema::ActualizaEsquema(directa) && prueba::SiembraEstados(directa)
        && prueba::CreaOrden(directa, o);
}

// Opens the program's session `s` on `b`'s database across the link of
// `red`, waiting for the server no longer than the test's bound.
bool conectaCruzando(ClsBaseDatos &s, const prueba::BaseDePrueba &b, const prueba::RedCortable &red)
{
    b.configura(s);
    s.Servidor = prueba::RedCortable::DireccionServidor;
    s.Puerto = red.puerto();
    tarvisol::db::setEsperaRed(s, Cota);
    return s.Conectar(false);
}

// The status change window of order A with status 2 and its detail typed.
void llenaVentana(tarvisol::ciclo::FrmStatusChange &v)
{
    hijo<QLineEdit>(v, "txtIdStatus")->setText(QStringLiteral("2"));
    hijo<QPlainTextEdit>(v, "txtDetalle")->setPlainText(QStringLiteral("visto en planta"));
}

} // namespace

class TstRedPerdida : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::UsuarioSesion = QStringLiteral("ana");
        ModGlobal::UnidadNegocio = QStringLiteral("   1");
    }
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        tarvisol::db::setReintentoGuardadoPendiente(tarvisol::db::ReintentoGuardadoPendiente);
    }

    void cambioDeEstado_data();
    void cambioDeEstado();
    void corteLargoAlConfirmar_data();
    void corteLargoAlConfirmar();
};

// The link goes down before the window reads the order: the read is told in
// the error dialog, whose Retry, the link back, reads it. The same when the
// link went down a while before, the connection idle (the system found it
// lost meanwhile, and the read opens it anew). Or it goes down as the
// status's transaction begins, the BEGIN lost on the way (the program's
// system took it as sent, and no answer can come): the save is told as not
// done, and "Guardar" again, the link back, stores the status once.
void TstRedPerdida::cambioDeEstado_data()
{
    QTest::addColumn<QByteArray>("corte"); // what the link goes down with; empty: at once
    QTest::addColumn<int>("ocioso"); // seconds the connection is left idle before
    QTest::addColumn<bool>("reintentar"); // the first box offers Retry
    QTest::addColumn<QString>("aviso"); // what the first box says
    QTest::newRow("el enlace cae antes de abrir la ventana")
        << QByteArray() << 0 << true << Perdida;
    QTest::newRow("el enlace cae con la conexión ociosa")
        << QByteArray() << 2 * Cota << true << SinRespuesta;
    QTest::newRow("el enlace cae cuando empieza a guardar")
        << QByteArray("BEGIN") << 0 << false << Perdida;
}

void TstRedPerdida::cambioDeEstado()
{
    QFETCH(QByteArray, corte);
    QFETCH(int, ocioso);
    QFETCH(bool, reintentar);
    QFETCH(QString, aviso);
    REQUIERE_POSTGRES();
    REQUIERE_RED_CORTABLE();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos &directa = b.sesion();
    QVERIFY(siembra(directa));
    const auto movimientos
        = [&] { return prueba::LeeEntero(directa, "SELECT COUNT(*) FROM V_MV_STATUS"); };

    prueba::RedCortable red(b.servidor, quint16(b.puerto ? b.puerto : 5432));
    QVERIFY2(red.valida(), qPrintable(red.error()));
    const prueba::RedCortable::EnPrograma enPrograma(red);
    QVERIFY(enPrograma.dentro());
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(conectaCruzando(s, b, red));

    prueba::AvisosGuionados avisos;
    QElapsedTimer reloj;
    qint64 dicho = -1;
    bool cortadaAlDecirlo = false;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        if (dicho >= 0)
            return;
        dicho = reloj.elapsed();
        cortadaAlDecirlo = red.cortada();
        red.repone();
        // A box on screen runs an event loop of its own, inside the action:
        // the rest of the action still does not wait for the server.
        QCoreApplication::processEvents();
    };
    avisos.respuestas << vb::vbRetry;
    tarvisol::ciclo::FrmStatusChange v;
    v.pOT = A;
    if (corte.isEmpty()) {
        red.corta();
        QTest::qWait(ocioso * 1000);
        reloj.start();
    }
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    llenaVentana(v);
    if (!corte.isEmpty()) {
        red.cortaAl(corte);
        reloj.start();
    }
    prueba::ComoAccionDelUsuario([&] { hijo<QPushButton>(v, "cmdGuardar")->click(); });
    QVERIFY2(dicho >= 0, "nadie fue avisado de la red perdida");
    QVERIFY2(dicho < 3 * Cota * 1000 && cortadaAlDecirlo && !red.repuestaPorGuardia(),
        qPrintable(QStringLiteral("avisado a los %1 ms, con una cota de red de %2 s")
                       .arg(dicho)
                       .arg(Cota)));
    const prueba::AvisosGuionados::Mostrado primero = avisos.mostrados.first();
    QVERIFY2(primero.texto.contains(aviso), qPrintable(primero.texto));
    QCOMPARE((primero.botones & 7) == vb::vbAbortRetryIgnore, reintentar);
    if (reintentar) {
        // Retry read the order: the window shows the catalogue, and the save
        // went on.
        QVERIFY(hijo<QTableWidget>(v, "MSFlexGrid1")->rowCount() > 0);
    } else {
        QCOMPARE(movimientos(), 0);
        prueba::ComoAccionDelUsuario([&] { hijo<QPushButton>(v, "cmdGuardar")->click(); });
    }
    QCOMPARE(avisos.mostrados.last().texto, Exito);
    QCOMPARE(prueba::LeeEntero(directa,
                 "SELECT COUNT(*) FROM V_MV_STATUS WHERE OBSERVACIONES = 'visto en planta'"),
        qlonglong(1));
    QCOMPARE(movimientos(), qlonglong(1));
}

// The link goes down for 30 seconds as the status change sends its COMMIT,
// which reaches the server first (its answer is what is lost) or is lost
// with the link: far longer than the session waits, so that the save is
// told as unknown while the link is down, and "Guardar" again stores
// nothing meanwhile. Once the link is back the program finds out by itself
// (nobody touches anything) what became of it and tells it: kept, or not
// kept, and then "Guardar" stores it. One status in the end.
void TstRedPerdida::corteLargoAlConfirmar_data()
{
    QTest::addColumn<bool>("llega"); // the COMMIT reaches the server
    QTest::addColumn<QString>("dicho");
    QTest::newRow("el COMMIT llega y su respuesta se pierde")
        << true << QStringLiteral(") se guardó: ");
    QTest::newRow("el COMMIT se pierde") << false << QStringLiteral(") no se guardó: ");
}

void TstRedPerdida::corteLargoAlConfirmar()
{
    QFETCH(bool, llega);
    QFETCH(QString, dicho);
    REQUIERE_POSTGRES();
    REQUIERE_RED_CORTABLE();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos &directa = b.sesion();
    QVERIFY(siembra(directa));
    const auto movimientos
        = [&] { return prueba::LeeEntero(directa, "SELECT COUNT(*) FROM V_MV_STATUS"); };

    // The link stays down as long as the test says.
    constexpr int Corte = 30;
    prueba::RedCortable red(b.servidor, quint16(b.puerto ? b.puerto : 5432), 3 * Corte);
    QVERIFY2(red.valida(), qPrintable(red.error()));
    const prueba::RedCortable::EnPrograma enPrograma(red);
    QVERIFY(enPrograma.dentro());
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    tarvisol::db::setEsperaConexion(s, Cota);
    QVERIFY(conectaCruzando(s, b, red));
    // The server asked about the save every second while the link is down.
    tarvisol::db::setReintentoGuardadoPendiente(1);

    prueba::AvisosGuionados avisos;
    tarvisol::ciclo::FrmStatusChange v;
    v.pOT = A;
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    llenaVentana(v);
    // The driver's COMMIT: a simple query message.
    red.cortaAl(QByteArray("Q\0\0\0\013COMMIT\0", 12), llega);
    QElapsedTimer reloj;
    reloj.start();
    prueba::ComoAccionDelUsuario([&] { hijo<QPushButton>(v, "cmdGuardar")->click(); });
    QVERIFY(red.cortada());
    const QString incierto = QStringLiteral("No se sabe todavía si se guardó el estado 2 de la "
                                            "Orden de Trabajo ")
        + A;
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.startsWith(incierto),
        qPrintable(avisos.mostrados.first().texto));

    // "Guardar" again, the link still down: one box, and nothing stored.
    prueba::ComoAccionDelUsuario([&] { hijo<QPushButton>(v, "cmdGuardar")->click(); });
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY2(avisos.mostrados.last().texto != Exito, qPrintable(avisos.mostrados.last().texto));

    // Nothing is told while the link is down, whatever the program asks.
    QTest::qWait(int(qMax<qint64>(0, Corte * 1000 - reloj.elapsed())));
    QVERIFY(red.cortada() && !red.repuestaPorGuardia());
    QCOMPARE(avisos.mostrados.size(), 2);
    red.repone();
    QTRY_VERIFY_WITH_TIMEOUT(avisos.mostrados.size() > 2, 30000);
    QTest::qWait(1500);
    QCOMPARE(avisos.mostrados.size(), 3);
    const QString final = avisos.mostrados.last().texto;
    QVERIFY2(final.startsWith(QStringLiteral("El estado 2 de la Orden de Trabajo ") + A)
            && final.contains(dicho),
        qPrintable(final));
    QCOMPARE(movimientos(), qlonglong(llega ? 1 : 0));
    if (!llega) {
        prueba::ComoAccionDelUsuario([&] { hijo<QPushButton>(v, "cmdGuardar")->click(); });
        QCOMPARE(avisos.mostrados.last().texto, Exito);
    }
    QCOMPARE(prueba::LeeEntero(directa,
                 "SELECT COUNT(*) FROM V_MV_STATUS WHERE OBSERVACIONES = 'visto en planta'"),
        qlonglong(1));
}

QTEST_MAIN(TstRedPerdida)
#include "tst_redperdida.moc"
