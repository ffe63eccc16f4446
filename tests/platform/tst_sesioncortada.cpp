// A workstation cut off from its server inside a transaction, the server's
// end of the connection left open as a real cut leaves it (a server of the
// test's own on the far side of the link: support/ServidorEnRed.h): the
// server ends that session within the network's bound, so that the locks
// of the lost transaction stop no other workstation once the network is
// back; a run over several orders waits for the server once, and tells
// what it could not do with the cause. PostgreSQL only: the embedded
// database has no network.

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "platform/database/OperacionesSesion.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AccionDelUsuario.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ControlesDePrueba.h"
#include "support/EsperasDeRed.h"
#include "support/ServidorEnRed.h"
#include "workorders/commands/ComandosOrdenes.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/FixtureCiclo.h"
#include "workorders/lifecycle/FrmStatusChange.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using prueba::hijo;
using prueba::RedCortable;
using tarvisol::db::ClsBaseDatos;

namespace {

const QString A = QStringLiteral("000100000001X");
const QString B = QStringLiteral("000100000002X");
const QString Perdida = QStringLiteral("Se perdió la conexión con el servidor de la base de datos");
// The sessions' network bound for the test, in seconds.
constexpr int Cota = 2;

} // namespace

class TstSesionCortada : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::UsuarioSesion = QStringLiteral("ana");
        ModGlobal::UnidadNegocio = QStringLiteral("   1");
    }
    void cleanup()
    {
        tarvisol::db::setObservadorSentencias(ModGlobal::BaseDatos(), {});
        ModGlobal::ReiniciaProceso();
        if (m_servidor && m_servidor->valido())
            m_servidor->red().repone();
    }

    void bloqueosSueltos_data();
    void bloqueosSueltos();
    void finalizarSinRed();

private:
    // The test's database with its statuses and the orders A and B (each
    // with a task when `conTareas`).
    static bool siembra(ClsBaseDatos &directa, bool conTareas);
    // Opens the program's session `s` on `b`'s database across the link,
    // within the test's network bound: from the program's namespace.
    bool conectaCruzando(ClsBaseDatos &s, const prueba::BaseDePrueba &b) const;

    prueba::ServidorEnRed *m_servidor = nullptr;
};

void TstSesionCortada::initTestCase()
{
    // A run without PostgreSQL leaves it out; one that requires it, as
    // root, has it (its own server beyond the link).
    REQUIERE_POSTGRES();
    REQUIERE_RED_CORTABLE();
    m_servidor = &prueba::ServidorEnRed::DelPrograma(QStringLiteral(TARVISOL_PG_PRUEBA));
    QVERIFY2(m_servidor->valido(), qPrintable(m_servidor->error()));
}

bool TstSesionCortada::siembra(ClsBaseDatos &directa, bool conTareas)
{
    if (!tarvisol::esquema::ActualizaEsquema(directa) || !prueba::SiembraEstados(directa))
        return false;
    for (const QString &numero : { A, B }) {
        prueba::Orden o;
        o.numero = numero;
        if (!prueba::CreaOrden(directa, o)
            || (conTareas && prueba::CreaTarea(directa, numero, QStringLiteral("   1")) <= 0))
            return false;
    }
    return true;
}

bool TstSesionCortada::conectaCruzando(ClsBaseDatos &s, const prueba::BaseDePrueba &b) const
{
    b.configura(s);
    s.Servidor = m_servidor->servidor();
    s.Puerto = m_servidor->puerto();
    tarvisol::db::setEsperaRed(s, Cota);
    return s.Conectar(false);
}

// The link goes down as the status change sends its movement: the
// transaction holds the unit's numbering on the server. The workstation is
// told within its bound; another workstation then records a status of the
// same unit, waiting for the numbering no longer than that bound again,
// where the server's end, left to the system, held it for two hours. The
// network comes back as the workstation is told (the server's side of the
// link was down, or the workstation's, the server's interface staying up:
// what it sends is lost on the way), or stays down.
void TstSesionCortada::bloqueosSueltos_data()
{
    QTest::addColumn<int>("lado");
    QTest::addColumn<bool>("vuelve");
    QTest::newRow("cae el enlace del servidor y vuelve")
        << int(RedCortable::Lado::Servidor) << true;
    QTest::newRow("cae el enlace del puesto y vuelve") << int(RedCortable::Lado::Programa) << true;
    QTest::newRow("el enlace sigue caído") << int(RedCortable::Lado::Servidor) << false;
}

void TstSesionCortada::bloqueosSueltos()
{
    QFETCH(int, lado);
    QFETCH(bool, vuelve);
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos &directa = b.sesion();
    QVERIFY(siembra(directa, false));
    RedCortable &red = m_servidor->red();
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;
    QElapsedTimer reloj;
    qint64 dicho = -1;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        if (dicho >= 0)
            return;
        dicho = reloj.elapsed();
        if (vuelve)
            red.repone();
    };
    {
        const RedCortable::EnPrograma enPrograma(red);
        QVERIFY(enPrograma.dentro());
        QVERIFY(conectaCruzando(s, b));
        bool cortada = false;
        tarvisol::db::setObservadorSentencias(s, [&](const QString &sql, const QVariantList &) {
            if (cortada || !sql.startsWith(QLatin1String("INSERT INTO V_MV_STATUS")))
                return;
            cortada = true;
            // A moment after the last answer was taken (its acknowledgement
            // on its way back): the server then has nothing on the link, as
            // a session waiting for its program's next statement has not.
            QThread::msleep(300);
            red.corta(RedCortable::Lado(lado));
            reloj.start();
        });
        tarvisol::ciclo::FrmStatusChange v;
        v.pOT = A;
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        hijo<QLineEdit>(v, "txtIdStatus")->setText(QStringLiteral("2"));
        hijo<QPlainTextEdit>(v, "txtDetalle")->setPlainText(QStringLiteral("visto en planta"));
        hijo<QPushButton>(v, "cmdGuardar")->click();
        tarvisol::db::setObservadorSentencias(s, {});
        QVERIFY(cortada);
    }
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(Perdida),
        qPrintable(avisos.mostrados.first().texto));
    QVERIFY2(dicho >= 0 && dicho < 3 * Cota * 1000,
        qPrintable(QStringLiteral("avisado a los %1 ms").arg(dicho)));

    // Another workstation, which waits for the unit's numbering no longer
    // than that bound.
    s.Desconectar();
    b.configura(s);
    s.Conexion().setLockTimeout(3 * Cota);
    QVERIFY(s.Conectar(false));
    QElapsedTimer otro;
    otro.start();
    double nroMov = 0;
    QString observaciones = QStringLiteral("desde otro puesto");
    QString fecha;
    QString motivo;
    const ABM_Varios::Registro r = ABM_Varios::RegistrarEstado(nroMov, B, QString(),
        QStringLiteral("2"), QString(), observaciones, QStringLiteral("OT"), 0, fecha, &motivo,
        false);
    QVERIFY2(r == ABM_Varios::Registro::Registrado,
        qPrintable(QStringLiteral("%1 (a los %2 ms)").arg(motivo).arg(otro.elapsed())));
    qInfo("el otro puesto registró el estado a los %lld ms",
        static_cast<long long>(otro.elapsed()));
    // Nothing of the change that was cut stays.
    QCOMPARE(prueba::LeeEntero(
                 directa, "SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = ?", { A }),
        qlonglong(0));
}

// Finishing two ticked orders, the link going down inside the first one's
// finishing: the run waits for the server once, whatever loop the first
// order's box runs; that box and both orders' rows in the run's last box
// say the connection was lost, the run ends with errors, and nothing of
// either order stays.
void TstSesionCortada::finalizarSinRed()
{
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos &directa = b.sesion();
    QVERIFY(siembra(directa, true));
    RedCortable &red = m_servidor->red();
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const RedCortable::EnPrograma enPrograma(red);
    QVERIFY(enPrograma.dentro());
    QVERIFY(conectaCruzando(s, b));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << tarvisol::vb::vbYes;
    avisos.conBucle = true;
    tarvisol::ordenes::ResultadoProceso r;
    bool cortada = false;
    prueba::EsperasDeRed esperas(s, Cota, [&](const QString &sql) {
        if (!cortada && sql.startsWith(QLatin1String("UPDATE V_MV_CPTETAREAS"))) {
            cortada = true;
            red.corta();
        }
    });
    prueba::ComoAccionDelUsuario([&] {
        r = tarvisol::ordenes::FinalizarOrdenes({ QStringLiteral("  OT") + A + QStringLiteral(" 0"),
            QStringLiteral("  OT") + B + QStringLiteral(" 0") });
    });
    esperas.Fin();
    red.repone();
    QVERIFY(cortada);
    QCOMPARE(esperas.Esperas(), 1);
    QCOMPARE(r.fallidas.size(), 2);
    QVERIFY(r.hechas.isEmpty() && r.rechazadas.isEmpty());
    // The question, the first order's failure (the second one's header is
    // not read: no box of its own), the end.
    QCOMPARE(avisos.mostrados.size(), 3);
    QVERIFY2(avisos.mostrados.at(1).texto.contains(Perdida),
        qPrintable(avisos.mostrados.at(1).texto));
    const QString fin = avisos.mostrados.last().texto;
    QVERIFY2(fin.startsWith(QStringLiteral("El proceso terminó con errores: 2 orden"))
            && fin.count(Perdida) == 2,
        qPrintable(fin));
    QCOMPARE(prueba::LeeEntero(directa, "SELECT COUNT(*) FROM V_MV_CPTE WHERE FINALIZADA <> 0"),
        qlonglong(0));
}

QTEST_MAIN(TstSesionCortada)
#include "tst_sesioncortada.moc"
