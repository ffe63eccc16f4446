// The stock update of a 200-line voucher (stock::ActualizaStock:
// every line an outgoing lot, checked again against the stock under its
// article's lock, in one write transaction) timed against its bare SQL: the
// statements the run sent, recorded once and replayed prepared and bound
// through Qt SQL in one transaction on the same connection. Then
// workstations at once (processes of their own, each with its own session)
// store vouchers with automatic lots and supplies discharges: the stock must
// be the sum of the movements and every lot and supplies voucher distinct.
//
//     bench_stock [lineas] [vueltas] [puestos] [comprobantes]   (default 200 7 8 200)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.
#include "../BaseMedida.h"
#include "../Medida.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/SesionGlobal.h"
#include "stock/PuestoStock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <vector>

using namespace tarvisol;
using namespace tarvisol::comprobantes;
using db::ClsBaseDatos;

namespace {

// Each run and each replay writes under this one number, so the RM rows have to be cleared between
// them.
const QString Numero = QStringLiteral("000100000042X");

// A delivery note of `lineas` articles, each taking 1 of its lot L1.
ModeloGrilla comprobante(int lineas)
{
    ModeloGrilla g(QStringLiteral("MSFlexGrid2"));
    g.setCols(97);
    // Row 0 is the heading row, so the lines fill rows 1 to `lineas`.
    g.setRows(lineas + 1);
    for (int f = 1; f <= lineas; ++f) {
        // Columns 21 and 22 are parallel lists between bars: the one entry in 21 names lot L1, and
        // the entry at the same place in 22 is the 1 unit taken from it.
        for (const auto &[c, t] : { std::pair<int, QString> { 0, QStringLiteral("ART-%1").arg(f) },
                 { 1, QStringLiteral("Artículo %1").arg(f) }, { 7, QStringLiteral("1") },
                 { 6, QStringLiteral("1") }, { 61, QStringLiteral("0") }, { 14, QStringLiteral("12.5") },
                 { 38, QStringLiteral("7") }, { 21, QStringLiteral("|L1") + prueba::stock::FF + QLatin1Char('|') },
                 { 22, QStringLiteral("|1|") } })
            g.setTextMatrix(f, c, t);
    }
    return g;
}

// One run is recorded, then each round times the bare replay and the full update one after the
// other, so that a slow spell of the machine weighs on both. False means that the fixture or a run
// failed.
bool voucher(const QString &motor, int lineas, int vueltas, QTextStream &out)
{
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out))
        return false;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    bool ok = prueba::stock::preparaFixture(s);
    // Each article gets 1000000 units of lot L1 under the SI voucher. A run takes 1 of them and
    // its rows are then deleted, so no number of rounds can use up the lot.
    for (int f = 1; ok && f <= lineas; ++f) {
        ok = s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IDDEPOSITO, "
                                       "IDARTICULO, NROLOTE, CANTIDAD) VALUES ('SI', '000100000002X', ?, "
                                       "'   1', ?, 'L1', 1000000)"),
            { f, QStringLiteral("ART-%1").arg(f) });
    }
    if (!ok) {
        out << motor << ": " << s.Errors().PrimeraDescripcion() << "\n";
        return false;
    }
    // The rows have just been loaded; this gives the engine's planner statistics on them before
    // anything is timed.
    s.Ejecutar(QStringLiteral("ANALYZE V_MV_STOCK"));
    ClsCmnCptes cmn;
    // The grid is built anew inside the run, so the measured time includes filling it.
    const auto corre = [&] {
        ModeloGrilla g = comprobante(lineas);
        ArgumentosStock a;
        a.TC = QStringLiteral("RM");
        a.SucNroLetra = Numero;
        a.Fecha = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
        tarvisol::stock::ActualizaStock(cmn, g, a);
        return !a.HayError;
    };
    // Only the RM rows go. The SI rows that supply the lots stay, so the next run or replay meets
    // the same stock as the one before.
    const auto borra = [&] {
        s.Ejecutar(QStringLiteral("DELETE FROM V_MV_STOCK WHERE TC = 'RM'"));
    };

    // The statements of one run, as the session sent them.
    QList<std::pair<QString, QVariantList>> lote;
    // The observer fills `lote` during this one run only. It is taken off before the count and the
    // delete below, which would otherwise be replayed as part of the voucher.
    db::setObservadorSentencias(s, [&](const QString &sql, const QVariantList &v) { lote.append({ sql, v }); });
    const quint64 antes = s.SentenciasEjecutadas();
    ok = corre();
    // Taken before the COUNT query, which would otherwise add to the run's own statements.
    const quint64 sentencias = s.SentenciasEjecutadas() - antes;
    db::setObservadorSentencias(s, {});
    const qlonglong filas
        = s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'RM'")).Valor(0).toLongLong();
    borra();
    // The QSqlDatabase is a handle to the session's own connection, so the replay uses the same
    // link and settings as the full run. The single transaction matters: a commit for each
    // statement would make the bare SQL look much slower.
    const auto desnuda = [&] {
        QSqlDatabase q = s.baseQt();
        q.transaction();
        for (const auto &[sql, valores] : lote)
            medida::sentenciaDesnuda(q, sql, valores);
        q.commit();
    };
    // One replay goes untimed, as the recorded run did, so that neither side's figures include its
    // first execution.
    desnuda();
    borra();
    std::vector<double> sql, corrida;
    QElapsedTimer reloj;
    for (int i = 0; i < vueltas && ok; ++i) {
        reloj.start();
        desnuda();
        // The time is taken before the rows are deleted, so the clean-up counts for neither side.
        // Nanoseconds over 1e6 give milliseconds: 2500000 ns is 2.5 ms.
        sql.push_back(reloj.nsecsElapsed() / 1e6);
        borra();
        reloj.restart();
        ok = corre();
        corrida.push_back(reloj.nsecsElapsed() / 1e6);
        borra();
    }
    // A median of 0 cannot divide; the ratio is then printed as 0.
    const double mSql = medida::mediana(sql);
    out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 |\n")
               .arg(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"))
               .arg(lineas)
               .arg(filas)
               .arg(sentencias)
               .arg(medida::tiempos(corrida), medida::tiempos(sql),
                   QString::number(mSql > 0 ? medida::mediana(corrida) / mSql : 0, 'f', 2),
                   medida::objetivo(corrida, sql));
    out.flush();
    // The session closes before `b` goes out of scope and before the next engine opens its own
    // base.
    ModGlobal::BaseDatos().Desconectar();
    return ok;
}

bool puestos(const QString &motor, int puestos, int comprobantes, QTextStream &out)
{
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out))
        return false;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    if (!prueba::stock::preparaFixture(s))
        return false;
    prueba::PoneClaves({ QStringLiteral("AsignacionAutomaticaDeLoteING=SI") });
    QElapsedTimer reloj;
    reloj.start();
    // The clock spans the whole call, so whatever is spent starting the workstations and waiting
    // for them lowers the vouchers per second.
    const QList<int> salidas = prueba::stock::correPuestos(b, QStringLiteral("movimientos"), puestos, comprobantes);
    const double segundos = reloj.elapsed() / 1000.0;
    const auto valor = [&](const char *sql) {
        return s.AbrirRecordset(QLatin1String(sql)).Valor(0).toLongLong();
    };
    // Only even values of k add to the stock of article X, each with k % 7 + 1 units. With 4
    // vouchers, k = 0 and k = 2 give 1 + 3 = 4, and 8 workstations make that 32.
    double esperado = 0;
    for (int k = 0; k < comprobantes; k += 2)
        esperado += k % 7 + 1;
    esperado *= puestos;
    const int fallidos = int(std::count_if(salidas.begin(), salidas.end(), [](int x) { return x != 0; }));
    const qlonglong stock = valor("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE IDARTICULO = 'X'");
    // Counting distinct values exposes a collision: two workstations given the same lot or voucher
    // number leave the count below half of the total.
    const qlonglong lotes = valor("SELECT COUNT(DISTINCT NROLOTE) FROM V_MV_STOCK WHERE TC = 'IR'");
    const qlonglong insumos = valor("SELECT COUNT(DISTINCT IDCOMPROBANTE) FROM V_MV_STOCK WHERE TC = 'PE'");
    // The halves compared below fit only an even number of vouchers per workstation. With 2
    // workstations of 5, total / 2 is 5, while the loop above takes 3 even values for each, 6 in
    // all.
    const int total = puestos * comprobantes;
    out << QStringLiteral("| %1 | %2 x %3 | %4 | %5 / %6 | %7 / %8 | %9 / %10 | %11 s | %12 |\n")
               .arg(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"))
               .arg(puestos)
               .arg(comprobantes)
               .arg(fallidos)
               .arg(stock)
               .arg(qlonglong(esperado))
               .arg(lotes)
               .arg(total / 2)
               .arg(insumos)
               .arg(total / 2)
               .arg(segundos, 0, 'f', 1)
               .arg(total / qMax(segundos, 0.001), 0, 'f', 0);
    out.flush();
    ModGlobal::BaseDatos().Desconectar();
    return fallidos == 0 && stock == qlonglong(esperado) && lotes == total / 2 && insumos == total / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    // The arguments are copied before QCoreApplication receives argc and argv, since Qt may remove
    // options of its own from them.
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCoreApplication app(argc, argv);
    // The same executable also serves as a workstation, and this branch must come before the
    // numeric arguments are read. `value(1)` gives an empty string when there is no argument.
    if (args.value(1) == QLatin1String("--puesto"))
        return prueba::stock::puesto(args);
    const int lineas = args.size() > 1 ? args.at(1).toInt() : 200;
    const int vueltas = args.size() > 2 ? args.at(2).toInt() : 7;
    const int cuantos = args.size() > 3 ? args.at(3).toInt() : 8;
    const int comprobantes = args.size() > 4 ? args.at(4).toInt() : 200;
    QTextStream out(stdout);
    QStringList motores { QStringLiteral("sqlite") };
    if (!qEnvironmentVariable("TARVISOL_TEST_PGHOST").isEmpty())
        motores << QStringLiteral("postgresql");
    bool bien = true;
    out << "| engine | lines | rows written | statements | run ms (median / min) | bare SQL ms | ratio | "
           "target |\n|---|---|---|---|---|---|---|---|\n";
    // The call stands to the left of `&&`, so the next engine is still measured after one has
    // failed; the failure remains in `bien` and reaches the exit status.
    for (const QString &m : motores)
        bien = voucher(m, lineas, vueltas, out) && bien;
    out << "\n| engine | workstations x vouchers | failed | stock / expected | automatic lots / "
           "incoming | supplies vouchers / deliveries | time | vouchers/s |\n"
           "|---|---|---|---|---|---|---|---|\n";
    for (const QString &m : motores)
        bien = puestos(m, cuantos, comprobantes, out) && bien;
    return bien ? 0 : 1;
}
