// The next movement number of a business unit: the largest of the unit plus
// one, read while the unit's numbering is held. With two units of unequal
// size interleaved in one table, it is read for each unit without the index
// on (UNEGOCIO, NROMOV) (only the unique pair (NROMOV, UNEGOCIO), as before
// the schema gave it) and with it; then a whole status change of the smaller
// unit (RegistrarEstado, its own transaction). Prints, per engine, the plans
// and median / minimum milliseconds.
//
//     bench_numero_movimiento [movimientos] [vueltas]      (default 200000 200)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

#include "workorders/lifecycle/ABM_Varios.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/PlanDeConsulta.h"

#include "../BaseMedida.h"
#include "../Medida.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

// The statement of the numbering, as the recording sends it.
const QString Siguiente
    = QStringLiteral("SELECT MAX(NROMOV) AS NROMOV FROM V_MV_STATUS WHERE UNEGOCIO = ?");

// One unit in ten: the smaller one holds a tenth of the movements, its
// numbers interleaved with the larger one's as two workstations write them.
bool llena(ClsBaseDatos &s, int movimientos)
{
    return s.IniciarTransaccion()
        && s.Ejecutar(
            QStringLiteral("INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, "
                           "IDTAREA, IDESTADO, FECHAHORA, SECUENCIA) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < ?) "
                           "SELECT CASE WHEN i % 10 = 0 THEN i / 10 ELSE i - i / 10 END, "
                           "CASE WHEN i % 10 = 0 THEN '   2' ELSE '   1' END, 'OT', "
                           "'OT' || (i % 5000), '', '   1', "
                           "?, 1 FROM n"),
            { movimientos, QDateTime(QDate(2026, 1, 2), QTime(9, 0)) })
        && s.ConfirmarTransaccion();
}

// "median / minimum" in milliseconds, to the microsecond: with the index a
// read is well under one.
QString tiempos(const std::vector<double> &v)
{
    return QStringLiteral("%1 / %2")
        .arg(medida::mediana(v), 0, 'f', 3)
        .arg(medida::minimo(v), 0, 'f', 3);
}

std::vector<double> lee(ClsBaseDatos &s, const QString &unidad, int vueltas, qlonglong *valor)
{
    std::vector<double> t;
    for (int i = 0; i < vueltas; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        const db::Recordset rs = s.AbrirRecordset(Siguiente, { unidad });
        t.push_back(reloj.nsecsElapsed() / 1e6);
        *valor = rs.Entero(QStringLiteral("NROMOV"));
    }
    return t;
}

std::vector<double> cambios(int vueltas)
{
    std::vector<double> t;
    ModGlobal::UnidadNegocio = QStringLiteral("   2");
    for (int i = 0; i < vueltas; ++i) {
        double nro = 0;
        QString obs;
        QString fecha;
        QElapsedTimer reloj;
        reloj.start();
        const auto r = ABM_Varios::RegistrarEstado(nro, QStringLiteral("000100000001X"), QString(),
            QStringLiteral("1"), QStringLiteral("C0001"), obs, QStringLiteral("OT"), 0, fecha,
            nullptr, false);
        t.push_back(reloj.nsecsElapsed() / 1e6);
        if (r != ABM_Varios::Registro::Registrado)
            return {};
    }
    return t;
}

bool mide(const QString &motor, int movimientos, int vueltas, QTextStream &out)
{
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out))
        return false;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    if (!s.Ejecutar(QStringLiteral("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION) VALUES "
                                   "('   1', 'PENDIENTE')"))
        || !llena(s, movimientos)) {
        out << motor << ": no se pudo llenar: " << s.Errors().PrimeraDescripcion() << '\n';
        return false;
    }
    const bool servidor = s.motor() == db::Motor::PostgreSQL;
    // The server's planner is given the table's figures, as its autovacuum
    // would; SQLite is left as the program leaves it (no ANALYZE).
    auto estadisticas = [&] {
        if (servidor)
            s.Ejecutar(QStringLiteral("ANALYZE V_MV_STATUS"));
    };
    out << motor << ": " << movimientos << " movimientos (unidad 1: "
        << movimientos - movimientos / 10 << ", unidad 2: " << movimientos / 10 << "), "
        << vueltas << " lecturas\n";
    bool bien = true;
    for (const bool conIndice : { false, true }) {
        s.Ejecutar(conIndice ? QStringLiteral("CREATE INDEX IX_V_MV_STATUS_UNEGOCIO ON "
                                              "V_MV_STATUS (UNEGOCIO, NROMOV)")
                             : QStringLiteral("DROP INDEX IF EXISTS IX_V_MV_STATUS_UNEGOCIO"));
        estadisticas();
        out << (conIndice ? "  con el índice (UNEGOCIO, NROMOV)\n"
                          : "  sin él (antes: sólo UNIQUE (NROMOV, UNEGOCIO))\n");
        // The plan as the engine would run it, the sequential scan allowed.
        QString plan;
        if (servidor) {
            db::Recordset rs = s.AbrirRecordset(
                QStringLiteral("EXPLAIN ") + prueba::ConLiterales(s, Siguiente, { "   2" }));
            for (; !rs.Eof(); rs.MoveNext())
                plan += QStringLiteral("    ") + rs.Texto(0) + QLatin1Char('\n');
        } else {
            plan = QStringLiteral("    ")
                + prueba::PlanDeConsulta(s, Siguiente, { QStringLiteral("   2") })
                      .replace(QLatin1Char('\n'), QStringLiteral("\n    "))
                + QLatin1Char('\n');
        }
        out << plan;
        for (const char *unidad : { "   2", "   1" }) {
            qlonglong valor = 0;
            const std::vector<double> t = lee(s, QLatin1String(unidad), vueltas, &valor);
            out << QStringLiteral("    unidad %1 (MAX %2): %3 ms\n")
                       .arg(QLatin1String(unidad).trimmed())
                       .arg(valor)
                       .arg(tiempos(t));
        }
        const int nCambios = qMax(1, vueltas / 4);
        const std::vector<double> c = cambios(nCambios);
        if (c.empty()) {
            out << "    cambio de estado fallido: " << s.Errors().PrimeraDescripcion() << '\n';
            bien = false;
        } else {
            out << QStringLiteral("    cambio de estado de la unidad 2 (%1 vueltas): %2 ms\n")
                       .arg(nCambios)
                       .arg(tiempos(c));
        }
        out.flush();
    }
    s.Desconectar();
    return bien;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int movimientos = args.size() > 1 ? args.at(1).toInt() : 200000;
    const int vueltas = args.size() > 2 ? args.at(2).toInt() : 200;
    QTextStream out(stdout);
    bool bien = mide(QStringLiteral("sqlite"), movimientos, vueltas, out);
    if (!qEnvironmentVariable("TARVISOL_TEST_PGHOST").isEmpty())
        bien = mide(QStringLiteral("postgresql"), movimientos, vueltas, out) && bien;
    return bien ? 0 : 1;
}
