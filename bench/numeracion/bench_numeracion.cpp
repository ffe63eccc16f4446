// Several workstations take numbers of one voucher book at once: each has its
// own connection and, per number, takes it, stores its voucher and registers
// it in one transaction. Prints, per engine, how many numbers were handed out,
// how many were distinct, the failures and the time.
//
//     bench_numeracion [puestos] [vueltas]       (default 8 500)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

#include "vouchers/numbering/Numeracion.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"

#include "../BaseMedida.h"
#include "../Puestos.h"

#include <QCoreApplication>
#include <QTextStream>


using namespace tarvisol;
using namespace tarvisol::numeracion;
using db::ClsBaseDatos;

namespace {

using Puesto = medida::Puesto<QString>;

// The work of one workstation on its own session. Every turn adds exactly one entry to `p`, either
// a number or an error, and a failed turn does not stop the following ones.
void trabaja(ClsBaseDatos &s, int vueltas, Puesto &p)
{
    for (int i = 0; i < vueltas; ++i) {
        // Opened before the number is asked for, so that taking it, storing the voucher and
        // registering it share one transaction. Each `continue` below leaves the turn without
        // reaching Confirmar.
        TransaccionNumeracion t(s);
        PedidoNumero pedido;
        pedido.TC = QStringLiteral("OT");
        pedido.avisar = false;
        const NumeroComprobante n = Obtener_Nro_Comprobante(s, pedido);
        if (!n.ok) {
            p.errores << n.mensaje;
            continue;
        }
        if (!s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, "
                                       "NUMERO, LETRA) VALUES (?, ?, ?, ?, ?)"),
                { n.TC, n.IdComprobante(), n.Sucursal, n.Numero, n.Letra })) {
            p.errores << s.Errors().Item(0).Description;
            continue;
        }
        PedidoRegistro r = PedidoRegistro::De(n, QStringLiteral("PRODUCCIÓN"));
        r.avisar = false;
        const RegistroNumero hecho = RegistraNumeroComprobante(s, r);
        if (!hecho.ok) {
            p.errores << hecho.mensaje;
            continue;
        }
        if (!t.Confirmar()) {
            p.errores << QStringLiteral("confirmación fallida");
            continue;
        }
        // Noted only after Confirmar succeeds, so that the list can be compared with the vouchers
        // actually stored.
        p.numeros << n.IdComprobante();
    }
}

bool mide(const QString &motor, int puestos, int vueltas, QTextStream &out)
{
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out))
        return false;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // The book starts with X_ULTIMO_NRO at 1, which is why the final check expects the counter one
    // above the count of numbers handed out.
    g.Ejecutar(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, X_SUC_DEFAULT, "
                              "X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('OT', 1, 'X', 1, "
                              "1, 99999999, 1)"));
    ObtieneTCNumeracion(g, QStringLiteral("OT"));

    const medida::Recuento r = medida::CorrePuestos<QString>(b, puestos, vueltas, trabaja);
    // Read through the main session after the workstations' run, as a count independent of what
    // they reported.
    const qlonglong guardados
        = g.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")).Valor(0).toLongLong();
    // There is no WHERE: the first row is taken, so V_TA_CPTE is expected to hold just the OT row
    // inserted above.
    const qlonglong ultimo = g.AbrirRecordset(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE"))
                                 .Valor(0)
                                 .toLongLong();
    // How durable a commit is: the time of each number follows it.
    QString durabilidad;
    if (g.motor() == db::Motor::PostgreSQL) {
        durabilidad = QStringLiteral(" [fsync %1, synchronous_commit %2]")
                          .arg(g.AbrirRecordset(QStringLiteral("SHOW fsync")).Valor(0).toString(),
                              g.AbrirRecordset(QStringLiteral("SHOW synchronous_commit"))
                                  .Valor(0)
                                  .toString());
    } else {
        durabilidad = QStringLiteral(" [journal %1, synchronous %2]")
                          .arg(g.AbrirRecordset(QStringLiteral("PRAGMA journal_mode"))
                                   .Valor(0)
                                   .toString(),
                              g.AbrirRecordset(QStringLiteral("PRAGMA synchronous"))
                                  .Valor(0)
                                  .toString());
    }
    // `%11` is read as marker eleven, not as `%1` followed by a 1, so the last argument, the
    // durability text, lands right after the engine's name. The lower bound of 0.001 s keeps the
    // rate from dividing by zero.
    out << QStringLiteral("%1%11: %2 puestos x %3 = %4 números, %5 distintos, %6 comprobantes, "
                          "libro en %7, %8 errores, %9 s (%10 números/s)\n")
               .arg(motor)
               .arg(puestos)
               .arg(vueltas)
               .arg(r.total)
               .arg(r.distintos)
               .arg(guardados)
               .arg(ultimo)
               .arg(r.errores)
               .arg(r.segundos, 0, 'f', 2)
               .arg(r.total / qMax(r.segundos, 0.001), 0, 'f', 0)
               .arg(durabilidad);
    if (!r.primerError.isEmpty())
        out << "  primer error: " << r.primerError << '\n';
    out.flush();
    g.Desconectar();
    // Passes only if nothing failed and all counts agree. With 8 workstations of 500 turns that
    // means 4000 numbers, 4000 distinct, 4000 vouchers and a counter at 4001. A number given twice
    // lowers the distinct count; one used up without a voucher leaves the counter too high.
    return r.errores == 0 && r.total == puestos * vueltas && r.distintos == r.total
        && guardados == r.total && ultimo == r.total + 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int puestos = args.size() > 1 ? args.at(1).toInt() : 8;
    const int vueltas = args.size() > 2 ? args.at(2).toInt() : 500;
    QTextStream out(stdout);
    bool bien = mide(QStringLiteral("sqlite"), puestos, vueltas, out);
    // `mide` stands to the left of `&&` so that PostgreSQL is measured even when the SQLite run
    // failed, while that failure still reaches the exit code.
    if (!qEnvironmentVariable("TARVISOL_TEST_PGHOST").isEmpty())
        bien = mide(QStringLiteral("postgresql"), puestos, vueltas, out) && bien;
    return bien ? 0 : 1;
}
