// The voucher picker and the account queries with each of their statements
// failed in turn: the failure is told and nothing is written. (The numbering
// of new vouchers is walked inside the flows that number: the work orders of
// a schedule and of a work request.)

#include "vouchers/numbering/FixtureComprobantes.h"
#include "workorders/ClasesDeFalla.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/RecorridoDeFallas.h"
#include "vouchers/entry/ClsCmnCptes.h"
#include "vouchers/numbering/FrmConsComprobantes.h"
#include "vouchers/numbering/FrmCuentas.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

// Two open work orders (the picker's view of them), a customer's unpaid
// voucher in dollars and a credit, a cheque in portfolio.
bool siembra(ClsBaseDatos &s)
{
    // With n = 1 the id is "0001" plus the number padded to eight digits plus "X", so
    // "000100000001X", with an amount of 100; n = 2 ends in "00000002X" with 200.
    for (int n = 1; n <= 2; ++n) {
        prueba::Cpte c;
        c.tc = QStringLiteral("OT");
        c.id = QStringLiteral("0001%1X").arg(n, 8, 10, QLatin1Char('0'));
        c.nombre = QStringLiteral("Cliente %1").arg(n);
        c.importe = 100 * n;
        if (!prueba::InsertaCpte(s, c))
            return false;
    }
    // The && chain stops at the first statement that fails and returns false, which recorre turns
    // into a test failure before any walk begins. Dates travel as bound parameters, so they don't
    // depend on an engine's text format; the null QTime gives midnight.
    return prueba::CreaVistaOtPendientes(s)
        && s.Ejecutar(QStringLiteral("INSERT INTO VE_CPTES_IMPAGOS (cuenta, TC, SUCURSAL, NUMERO, "
                                     "LETRA, IMPORTE, PAGO, FECHA, VENCIMIENTO, MONEDA) VALUES "
                                     "('C1', 'FC', '0001', '00000010', 'A', 1000, 200, ?, ?, "
                                     "'2')"),
            { QDateTime(QDate(2024, 3, 1), QTime()), QDateTime(QDate(2024, 4, 1), QTime()) })
        && s.Ejecutar(QStringLiteral("INSERT INTO VE_CPTES_CREDITOS_PENDIENTES (cuenta, TC, "
                                     "SUCURSAL, NUMERO, LETRA, SALDO, FECHA) VALUES ('C1', 'NC', "
                                     "'0001', '00000003', 'X', 100, ?)"),
            { QDateTime(QDate(2024, 2, 1), QTime()) })
        && s.Ejecutar(QStringLiteral("INSERT INTO TA_MONEDAS (Codigo, DESCRIPCION) VALUES "
                                     "('1', 'Pesos'), ('2', 'Dólares')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_TA_BANCOS (IdBanco, Descripcion) VALUES "
                                     "('7', 'Banco Siete')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_CHEQUESENCARTERA (CUENTAORIGEN, Fecha, "
                                     "IdBanco, NroComprobanteBancario, Vencimiento, Importe) "
                                     "VALUES ('C1', ?, '7', '12345', ?, 1500.5)"),
            { QDateTime(QDate(2024, 6, 1), QTime()), QDateTime(QDate(2024, 6, 20), QTime()) });
}

} // namespace

class TstFallasNumeracion : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The reset goes first, so the date format and user set below hold whatever it clears.
        // QtTest calls init before every data row, not once per slot.
        ModGlobal::ReiniciaProceso();
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
        ModGlobal::UsuarioSesion = QStringLiteral("ana");
    }
    void cleanup()
    {
        // The handler is static and captures nothing from the row, but it would still answer
        // pickers in later rows. It is removed here because cleanup also runs when a QVERIFY
        // leaves recorre early.
        ClsCmnCptes::EstableceMostrar({});
        ModGlobal::ReiniciaProceso();
    }

    void selectorDeOrdenes_data() { prueba::FilasDeFallas(prueba::Lectura); }
    // The text selects the branch in recorre and must match it exactly. The row's engine and
    // failure class come from the _data slot of the same name.
    void selectorDeOrdenes() { recorre(QStringLiteral("selector de ordenes")); }
    void saldosDeCuenta_data() { prueba::FilasDeFallas(prueba::Lectura); }
    void saldosDeCuenta() { recorre(QStringLiteral("saldos de cuenta")); }
    void chequesEnCartera_data() { prueba::FilasDeFallas(prueba::Lectura); }
    void chequesEnCartera() { recorre(QStringLiteral("cheques en cartera")); }

private:
    void recorre(const QString &flujo);
};

// Seeds a database, picks the closure that drives one flow, and lets the walker run it with
// failures injected. A QVERIFY here returns only from this helper, so the slots do nothing after
// calling it.
void TstFallasNumeracion::recorre(const QString &flujo)
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());

    // Built after the seeding, so the seed statements stay outside the walk. It is also declared
    // after both connections, and so is destroyed before them.
    prueba::RecorridoDeFallas r(s, *otra);
    r.nombre = flujo + QStringLiteral(", ") + QString::fromUtf8(QTest::currentDataTag());
    prueba::PreparaRecorrido(r, clase);
    std::function<void()> corrida;
    if (flujo == QLatin1String("selector de ordenes")) {
        // The task editor's lookup of an open work order: the first one
        // listed is chosen.
        ClsCmnCptes::EstableceMostrar([](FrmConsComprobantes &v) {
            v.show();
            auto *lista = v.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
            // A failed listing can leave the tree empty, with no first item to select. Accept is
            // clicked either way.
            if (lista->topLevelItemCount() > 0)
                lista->setCurrentItem(lista->topLevelItem(0));
            v.findChild<QPushButton *>(QStringLiteral("CmdAceptar"))->click();
        });
        // The three output strings are local to the closure, so each run starts with them empty
        // and can't see an earlier answer.
        corrida = [] {
            QString respuesta;
            QString complemento;
            QString proveedor;
            ClsCmnCptes().ConsultaComprobante(QStringLiteral("OT"), respuesta,
                QStringLiteral(" (FINALIZADA = 0)"), complemento, proveedor);
        };
    } else if (flujo == QLatin1String("saldos de cuenta")) {
        // The window deletes itself when closed.
        corrida = [] {
            auto *v = new FrmDetalleSaldoAnterior;
            // The account is the one siembra gives its unpaid voucher, credit and cheque. It is
            // set before the window is shown.
            v->pCuenta = QStringLiteral("C1");
            v->show();
            QCoreApplication::processEvents();
            v->close();
            // processEvents doesn't deliver deferred deletions, so they are sent explicitly; the
            // closed window is gone before the next run opens another.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
    } else if (flujo == QLatin1String("cheques en cartera")) {
        corrida = [] {
            auto *v = new FrmConsultaChequesEnCartera;
            v->pCuenta = QStringLiteral("C1");
            // A fixed day keeps the result independent of the date of the run. It falls between
            // the seeded cheque's date, 1 June, and its due date, 20 June, five days ahead.
            v->Hoy = QDate(2024, 6, 15);
            v->show();
            QCoreApplication::processEvents();
            v->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
    }
    // A flow name that matches no branch leaves the function empty, and calling it would throw
    // std::bad_function_call.
    QVERIFY2(corrida, qPrintable(flujo));
    const QStringList defectos = r.Recorre(corrida);
    // Without this check, a flow that sent no statements would have nothing to fail and would pass
    // with an empty defect list.
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    // Each fault whole: the check's message is cut.
    for (const QString &d : defectos)
        qInfo().noquote() << d;
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstFallasNumeracion)
#include "tst_fallasnumeracion.moc"
