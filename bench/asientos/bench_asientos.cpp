// Accounting entry numbers under concurrency: several workstations, each on
// its own connection, take entry numbers of one month, period and type, each
// with its entry line in one transaction; then two monitors conciliate the
// same due cheques at once. Prints per engine the numbers handed out, the
// distinct ones, the failures and the times.
//
//     bench_asientos [puestos] [vueltas] [cheques]     (default 8 250 200)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

#include "monitor/Conciliacion.h"
#include "vouchers/entry/Registracion.h"
#include "vouchers/numbering/Numeracion.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"

#include "../BaseMedida.h"
#include "../Puestos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <thread>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

using Puesto = medida::Puesto<qint64>;

// Body of one workstation, run on its own connection `s`. Each round ends with exactly one entry
// in `p`, either a number or an error text, so the two lists together hold `vueltas` entries.
void trabaja(ClsBaseDatos &s, int vueltas, Puesto &p)
{
    for (int i = 0; i < vueltas; ++i) {
        // One transaction per round, covering both the taking of the number and the insert of the
        // line that uses it, so a number counts only once its line is confirmed with it.
        numeracion::TransaccionNumeracion t(s);
        // A transaction that did not open gives 0, the same value the check below treats as no
        // number, so both cases end in the error branch.
        const qint64 n = t.Abierta() ? comprobantes::ValidaTCRegistraciones(
                             s, 3, QStringLiteral("2026"), QStringLiteral("VTA"))
                                     : 0;
        // The order matters: nothing is inserted without a number, and nothing is confirmed unless
        // the insert succeeded. The number is bound twice, as text for NUMERO and as an integer
        // for "numero asiento".
        if (n == 0
            || !s.Ejecutar(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, "
                                          "SECUENCIA, Mes_Operativo, PERIODO, TIPO_REG, "
                                          "\"numero asiento\") VALUES ('AS', '0001', ?, 'X', 1, 3, "
                                          "2026, 'VTA', ?)"),
                { QString::number(n), n })
            || !t.Confirmar()) {
            // A failed round is recorded and the loop goes on, so one error doesn't cut short the
            // load on the other workstations.
            p.errores << s.Errors().PrimeraDescripcion();
            continue;
        }
        // Reached only after Confirmar succeeded, so a repeated value here means two confirmed
        // entries share a number.
        p.numeros << n;
    }
}

bool numeros(prueba::BaseDePrueba &b, int puestos, int vueltas, QTextStream &out)
{
    const medida::Recuento r = medida::CorrePuestos<qint64>(b, puestos, vueltas, trabaja);
    // The rate divides by at least 0.001 s, so a run too short to measure doesn't divide by zero.
    out << QStringLiteral("%1 números de asiento: %2 puestos x %3 = %4, %5 distintos, %6 errores, "
                          "%7 s (%8 números/s)\n")
               .arg(b.motor)
               .arg(puestos)
               .arg(vueltas)
               .arg(r.total)
               .arg(r.distintos)
               .arg(r.errores)
               .arg(r.segundos, 0, 'f', 2)
               .arg(r.total / qMax(r.segundos, 0.001), 0, 'f', 0);
    if (!r.primerError.isEmpty())
        out << "  primer error: " << r.primerError << '\n';
    out.flush();
    // With the defaults, 8 x 250, this needs 2000 numbers, all 2000 distinct, and no errors.
    return r.errores == 0 && r.total == puestos * vueltas && r.distintos == r.total;
}

// Seeds the cheques through the session's connection, then lets two threads conciliate one shared
// list and checks that each cheque was counted once between them.
bool conciliaciones(prueba::BaseDePrueba &b, int cheques, QTextStream &out)
{
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // The code stored here, CBC, is the one the voucher type and subledger rows below are inserted
    // under; change them together.
    ModGlobal::GrabaDfg(QStringLiteral("EQU_CYB_CreditoCaja"), QStringLiteral("CBC"));
    bool ok = g.Ejecutar(QStringLiteral(
                  "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, SISTEMA, X_SUC_DEFAULT, "
                  "X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('CBC', 1, 'X', 'CONTABLE', 1, "
                  "1, 99999999, 1)"))
        && g.Ejecutar(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('BCO')"))
        && g.Ejecutar(QStringLiteral(
            "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('CBC', 'BCO')"))
        && g.Ejecutar(QStringLiteral(
            "INSERT INTO V_TA_CTRL_CHEQUERAS (idbanco, SERIE, numero_desde, numero_hasta, "
            "CuentaBanco, CuentaBancoDiferido) VALUES ('   7', 'A', 1, 999999, '1.1.02', '2.1.05')"));
    const QDate vence(2026, 3, 2);
    // Cheque i is written as number i + 1 of series A, so the first is "A-1". The chequebook above
    // spans 1 to 999999, and its deferred account, 2.1.05, is the one these lines carry.
    for (int i = 0; ok && i < cheques; ++i) {
        ok = g.Ejecutar(
            QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, "
                           "\"DEBE-HABER\", Importe, CHPROPIO, NROCOMPROBANTEBANCARIO, IDBANCO, "
                           "VENCIMIENTO, CLEARING) VALUES ('OP', '0001', ?, 'X', 2, '2.1.05', 'H', "
                           "10, 1, ?, '7', ?, 0)"),
            { QString::number(i + 1), QStringLiteral("A-%1").arg(i + 1), ModGlobal::InicioDia(vence) });
    }
    if (!ok) {
        out << b.motor << ": no se pudo preparar la conciliación\n";
        return false;
    }
    // Read once, before either thread starts, so both begin with the same cheques pending,
    // including those the other is about to take.
    const db::Recordset pendientes = TmrLqdcn::ChequesPendientes(g);
    TmrLqdcn::ResultadoConciliacion r[2];
    double segundos[2] = { 0, 0 };
    // Each thread opens its own connection, since a Qt SQL connection belongs to the thread that
    // created it, and writes only to its own index of `r` and `segundos`, so no lock is needed.
    const auto corrida = [&](int i) {
        ClsBaseDatos s;
        b.configura(s);
        if (!s.Conectar(false))
            return;
        // Started after connecting, so the time per monitor leaves out the connection, which the
        // overall time includes.
        QElapsedTimer reloj;
        reloj.start();
        // The run is dated 9 March, a week after the 2 March due date of the seeded cheques.
        r[i] = TmrLqdcn::ConciliarCheques(s, pendientes, QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
        segundos[i] = reloj.elapsed() / 1000.0;
    };
    QElapsedTimer reloj;
    reloj.start();
    std::thread a(corrida, 0);
    std::thread c(corrida, 1);
    // Both threads must end before `r` and `segundos` are read and the lines are counted.
    a.join();
    c.join();
    const double total = reloj.elapsed() / 1000.0;
    const qlonglong lineas = g.AbrirRecordset(QStringLiteral(
                                                  "SELECT COUNT(*) FROM MV_ASIENTOS WHERE Detalle = "
                                                  "'Conciliacion automatica'"))
                                 .Valor(0)
                                 .toLongLong();
    out << QStringLiteral("%1 dos conciliaciones a la vez de %2 cheques: %3 + %4 cheques, %5 líneas, "
                          "%6 s y %7 s, %8 s en total\n")
               .arg(b.motor)
               .arg(cheques)
               .arg(r[0].cheques)
               .arg(r[1].cheques)
               .arg(lineas)
               .arg(segundos[0], 0, 'f', 2)
               .arg(segundos[1], 0, 'f', 2)
               .arg(total, 0, 'f', 2);
    if (!r[0].ok || !r[1].ok)
        out << "  error: " << r[0].error << r[1].error << '\n';
    out.flush();
    // For 200 cheques, a split such as 120 + 80 with 400 lines passes; a cheque conciliated by
    // both would push the sum to 201.
    return r[0].ok && r[1].ok && r[0].cheques + r[1].cheques == cheques && lineas == 2 * cheques;
}

bool mide(const QString &motor, int puestos, int vueltas, int cheques, QTextStream &out)
{
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out))
        return false;
    // The conciliation runs only if the numbering passed.
    const bool bien = numeros(b, puestos, vueltas, out) && conciliaciones(b, cheques, out);
    ModGlobal::BaseDatos().Desconectar();
    return bien;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int puestos = args.size() > 1 ? args.at(1).toInt() : 8;
    const int vueltas = args.size() > 2 ? args.at(2).toInt() : 250;
    const int cheques = args.size() > 3 ? args.at(3).toInt() : 200;
    QTextStream out(stdout);
    bool bien = mide(QStringLiteral("sqlite"), puestos, vueltas, cheques, out);
    // `mide` stands before `&& bien`, so PostgreSQL is measured even when SQLite failed, and
    // either failure makes the exit code 1.
    if (!qEnvironmentVariable("TARVISOL_TEST_PGHOST").isEmpty())
        bien = mide(QStringLiteral("postgresql"), puestos, vueltas, cheques, out) && bien;
    return bien ? 0 : 1;
}
