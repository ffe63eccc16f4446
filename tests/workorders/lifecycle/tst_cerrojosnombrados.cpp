// The locks the program waits for inside its transactions (a numbering's, the
// rows of a type's books, an order's rows, a month's entry counter, an
// article's stock, a configuration key's row) may be held by any login, also
// in a prepared transaction, which outlives its session and the server's
// restarts, and so may the whole table of those rows, in any mode that keeps
// their writer out. The wait that runs out names who holds the lock and what
// the server's administrator does, and leaves the transaction that waited to
// its rollback.
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "vouchers/entry/Registracion.h"
#include "vouchers/numbering/FixtureNumeracion.h"
#include "vouchers/numbering/Numeracion.h"
#include "vouchers/numbering/NumerosStock.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/FixtureCiclo.h"

#include <QScopeGuard>
#include <QtTest>

#include <memory>

using tarvisol::db::ClsBaseDatos;

namespace {

// Where the program waits for a lock.
enum class Sitio {
    NumeracionTipo, // the numbers of a type taken from its vouchers
    Talonarios,     // the numbers of a type taken from its books
    Estados,        // the numbers of an order's status movements
    Stock,          // an article's stock in a warehouse
    Asientos,       // the entries of a month
    Orden,          // an order being finished
    Finalizacion,   // an order's finishing, which claims it by a write
    FinTarea,       // a task's finishing, the same
    Clave,          // a configuration key written
};

const QString NumeroOrden = QStringLiteral("000100000001X");
// The task line of the order that a task's finishing names.
qlonglong g_tarea = 0;

// Runs the program's own step of `sitio` in the open transaction of `s`
// (the main session for the status movements, which always run there):
// true when it took the lock; `motivo` gets what it said otherwise.
bool toma(Sitio sitio, ClsBaseDatos &s, QString &motivo)
{
    using namespace tarvisol;
    switch (sitio) {
    case Sitio::NumeracionTipo:
    case Sitio::Talonarios: {
        numeracion::PedidoNumero p;
        p.avisar = false;
        p.TC = QStringLiteral("OT");
        if (sitio == Sitio::NumeracionTipo) {
            p.TC = QStringLiteral("ZZ");
            p.Sucursal = QStringLiteral("0001");
            p.Letra = QStringLiteral("X");
        }
        const numeracion::NumeroComprobante n = sitio == Sitio::Talonarios
            ? numeracion::Obtener_Nro_Comprobante(s, p)
            : numeracion::Obtener_Nro_ComprobanteTanu(s, p);
        motivo = n.mensaje;
        return n.ok;
    }
    case Sitio::Estados: {
        double numero = 0;
        QString observaciones;
        QString fecha;
        return ABM_Varios::RegistrarEstado(numero, NumeroOrden, QString(), QStringLiteral("2"),
                   QStringLiteral("C0001"), observaciones, QStringLiteral("OT"), 0, fecha,
                   &motivo, false)
            == ABM_Varios::Registro::Registrado;
    }
    case Sitio::Stock:
        if (stock::BloqueaArticuloDeposito(s, QStringLiteral("ART1"), QStringLiteral("1")))
            return true;
        break;
    case Sitio::Asientos:
        if (comprobantes::ValidaTCRegistraciones(s, 3, QStringLiteral("2026"), QStringLiteral("VTA")) > 0)
            return true;
        break;
    case Sitio::Orden:
        if (ABM_Varios::TomaOrden(s, QStringLiteral("OT"), NumeroOrden))
            return true;
        break;
    case Sitio::Finalizacion: {
        QString fecha;
        return ABM_Varios::FinalizarOT(QStringLiteral("OT"), NumeroOrden, QStringLiteral("0"),
            motivo, QString(), QString(), fecha, true);
    }
    case Sitio::FinTarea: {
        QString fecha;
        return ABM_Varios::FinalizarTarea(QStringLiteral("OT"), NumeroOrden,
            QStringLiteral("   1"), QString::number(g_tarea), fecha, QString(), true, motivo);
    }
    case Sitio::Clave:
        return ModGlobal::GrabaConfiguracion(s, QStringLiteral("ULTIMO_BCK"),
            QStringLiteral("01/03/2026"), QString(), false, QStringLiteral("DATOS"), true, false,
            &motivo);
    }
    motivo = s.Errors().PrimeraDescripcion();
    return false;
}

} // namespace

class TstCerrojosNombrados : public QObject
{
    Q_OBJECT

private slots:
    void retenidoNombrado_data();
    void retenidoNombrado();
};

void TstCerrojosNombrados::retenidoNombrado_data()
{
    QTest::addColumn<int>("cual");
    QTest::addColumn<bool>("preparada");
    QTest::addColumn<QString>("loRetiene");
    // Empty: the holder takes the lock as the program's own step does;
    // else he holds the step's whole table (LOCK TABLE) in this mode.
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("tabla");
    const struct
    {
        const char *que;
        Sitio sitio;
        const char *loRetiene;
    } sitios[] = {
        { "la numeración de un tipo", Sitio::NumeracionTipo,
            "la numeración de los comprobantes ZZ la retiene" },
        { "los talonarios de un tipo", Sitio::Talonarios,
            "los talonarios de los comprobantes OT los retiene" },
        { "la numeración de los estados", Sitio::Estados,
            "la numeración de los movimientos de estado de la unidad de negocio 1 la retiene" },
        { "el stock de un artículo", Sitio::Stock,
            "el stock del artículo ART1 en el depósito 1 la retiene" },
        { "los asientos de un mes", Sitio::Asientos,
            "la numeración de los asientos del mes 3 del período 2026 la retiene" },
        { "una orden", Sitio::Orden, "la orden OT 000100000001X la retiene" },
    };
    for (const auto &s : sitios) {
        for (const bool preparada : { false, true }) {
            // The status movements run on the main session alone: it holds
            // them in a prepared transaction, which it may leave.
            if (s.sitio == Sitio::Estados && !preparada)
                continue;
            QTest::addRow("%s, %s", s.que,
                preparada ? "en una transacción preparada" : "en una sesión")
                << int(s.sitio) << preparada << QString::fromUtf8(s.loRetiene) << QString()
                << QString();
        }
    }
    // A table held whole keeps every reader out (ACCESS EXCLUSIVE), the
    // look that names the holder of its rows included; the other modes let
    // readers in and keep the rows' writer out.
    const struct
    {
        const char *que;
        Sitio sitio;
        const char *loRetiene;
        const char *tabla;
        const char *otroModo;
    } tablas[] = {
        { "los talonarios de un tipo", Sitio::Talonarios,
            "los talonarios de los comprobantes OT los retiene", "v_ta_cpte", "SHARE" },
        { "los asientos de un mes", Sitio::Asientos,
            "la numeración de los asientos del mes 3 del período 2026 la retiene",
            "mv_asientos_numerador", "SHARE ROW EXCLUSIVE" },
        { "una orden", Sitio::Orden, "la orden OT 000100000001X la retiene", "v_mv_cpte",
            "SHARE" },
        { "la finalización de una orden", Sitio::Finalizacion,
            "la orden OT 000100000001X la retiene", "v_mv_cpte", "EXCLUSIVE" },
        { "la finalización de una tarea", Sitio::FinTarea,
            "la orden OT 000100000001X la retiene", "v_mv_cpte", "SHARE" },
        { "una clave de configuración", Sitio::Clave,
            "la clave de configuración ULTIMO_BCK la retiene", "ta_configuracion", "SHARE" },
    };
    for (const auto &t : tablas) {
        for (const char *modo : { "ACCESS EXCLUSIVE", t.otroModo }) {
            QTest::addRow("%s, su tabla entera en modo %s", t.que, modo)
                << int(t.sitio) << true << QString::fromUtf8(t.loRetiene)
                << QString::fromLatin1(modo) << QString::fromLatin1(t.tabla);
        }
    }
}

// Who holds the lock, whatever the step, is named with what the
// administrator does (a session is ended, a prepared transaction rolled
// back), the step fails, and the transaction that waited rolls back.
void TstCerrojosNombrados::retenidoNombrado()
{
    QFETCH(int, cual);
    QFETCH(bool, preparada);
    QFETCH(QString, loRetiene);
    QFETCH(QString, modo);
    QFETCH(QString, tabla);
    const Sitio sitio = Sitio(cual);
    REQUIERE_POSTGRES();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &principal = ModGlobal::BaseDatos();
    const auto cierra = qScopeGuard([&principal] {
        principal.Conexion().setLockTimeout(15);
        principal.Desconectar();
    });
    QVERIFY(prueba::AbreSesionGlobal(b));
    ClsBaseDatos &duena = principal;
    QVERIFY(prueba::SiembraEstados(duena));
    QVERIFY(prueba::CreaOrden(duena, prueba::Orden {}));
    QVERIFY(prueba::InsertaLibro(duena, prueba::Libro {}));
    // The month's counter row, as an earlier entry left it.
    QVERIFY(duena.IniciarTransaccion());
    QVERIFY(tarvisol::comprobantes::ValidaTCRegistraciones(
                duena, 3, QStringLiteral("2026"), QStringLiteral("VTA"))
        > 0);
    QVERIFY(duena.ConfirmarTransaccion());
    g_tarea = prueba::CreaTarea(duena, NumeroOrden, QStringLiteral("   1"));
    QVERIFY(g_tarea > 0);

    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    ModGlobal::UsuarioSesion = QStringLiteral("ana");

    // The holder: another workstation, or, for a prepared transaction, the
    // main session itself before it goes on as the one that waits.
    const QString gid
        = QStringLiteral("tst_cerrojo_%1").arg(QCoreApplication::applicationPid());
    const auto deshaz = qScopeGuard([&] {
        b.otraConexion()->Ejecutar(QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid));
    });
    std::unique_ptr<ClsBaseDatos> otra = b.otraConexion();
    ClsBaseDatos &retiene = preparada && modo.isEmpty() ? principal : *otra;
    QVERIFY(retiene.IniciarTransaccion());
    QString motivo;
    if (modo.isEmpty()) {
        QVERIFY2(toma(sitio, retiene, motivo), qPrintable(motivo));
    } else {
        // Names and modes are the test's own.
        QVERIFY(retiene.Ejecutar(
            QStringLiteral("LOCK TABLE public.%1 IN %2 MODE").arg(tabla, modo)));
    }
    QString dice, remedio;
    if (preparada && !modo.isEmpty()) {
        QVERIFY(retiene.Ejecutar(QStringLiteral("PREPARE TRANSACTION '%1'").arg(gid)));
        dice = QStringLiteral("la transacción preparada '%1' (login %2)").arg(gid, b.usuario);
        remedio = QStringLiteral("ROLLBACK PREPARED");
    } else if (preparada) {
        QVERIFY(retiene.Ejecutar(QStringLiteral("PREPARE TRANSACTION '%1'").arg(gid)));
        retiene.Desconectar();
        QVERIFY(principal.Conectar(false));
        dice = QStringLiteral("la transacción preparada '%1' (login %2)").arg(gid, b.usuario);
        remedio = QStringLiteral("ROLLBACK PREPARED");
    } else {
        const QString pid
            = otra->AbrirRecordset(QStringLiteral("SELECT pg_backend_pid()")).Texto(0);
        dice = QStringLiteral("la sesión %1 (login %2)").arg(pid, b.usuario);
        remedio = QStringLiteral("pg_terminate_backend(%1)").arg(pid);
    }

    // Not a workstation's quarter of a minute: the wait is the same.
    principal.Conexion().setLockTimeout(1);
    QVERIFY(principal.IniciarTransaccion());
    motivo.clear();
    QVERIFY(!toma(sitio, principal, motivo));
    QVERIFY2(motivo.contains(loRetiene + QLatin1Char(' ') + dice) && motivo.contains(remedio),
        qPrintable(motivo));
    QVERIFY2(motivo.contains(QStringLiteral("En la base \"%1\"").arg(b.base)), qPrintable(motivo));
    // Trying again helps once a session ends; a prepared transaction only
    // the administrator ends.
    QCOMPARE(motivo.contains(QStringLiteral("no se suelta sola")), preparada);
    QVERIFY(principal.DeshacerTransaccion());
    QVERIFY(avisos.mostrados.isEmpty());
    if (!preparada)
        QVERIFY(otra->DeshacerTransaccion());
    // A table held whole is named as such.
    if (!modo.isEmpty())
        QVERIFY2(motivo.contains(QStringLiteral("toda la tabla public.") + tabla),
            qPrintable(motivo));
}

QTEST_GUILESS_MAIN(TstCerrojosNombrados)
#include "tst_cerrojosnombrados.moc"
