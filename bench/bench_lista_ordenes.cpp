// The work-order list with its default filters (pending orders, at most 500,
// not grouped, no sort criterion) on a generated database of many orders with
// their tasks, statuses and invoices, timed against the bare SQL the load
// runs: the same statements through Qt SQL, every value read, nothing else.
// Also counts the statements of one load at two row limits.
//
//     bench_lista_ordenes [ordenes] [vueltas]     (default 100000 7)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

#include "generador/Generador.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "workorders/lists/ListaOrdenes.h"
#include "platform/core/ZonaHoraria.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The statements of a load, run bare: prepared, bound, every value fetched.
int consultaDesnuda(ClsBaseDatos &base, const ordenes::FiltroOrdenes &f)
{
    const ordenes::ConsultaOrdenes c = ordenes::ArmaConsultaOrdenes(f);
    int filas = 0;
    QSqlQuery q(base.baseQt());
    q.setForwardOnly(true);
    q.prepare(c.sql);
    for (const QVariant &v : c.valores)
        q.addBindValue(v);
    q.exec();
    const int columnas = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columnas; ++i)
            q.value(i);
        ++filas;
    }
    QSqlQuery catalogo(base.baseQt());
    catalogo.setForwardOnly(true);
    catalogo.exec(QStringLiteral("SELECT CODIGOESTADO, DESCRIPCION, COLOR FROM V_TA_STATUS"));
    while (catalogo.next())
        for (int i = 0; i < 3; ++i)
            catalogo.value(i);
    return filas;
}

bool mide(const QString &motor, int cuantas, int vueltas, QTextStream &out)
{
    prueba::BaseDePrueba b(motor);
    if (!b.valida() || !prueba::AbreSesionGlobal(b)) {
        out << motor << ": sin base de datos\n";
        return false;
    }
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    generador::Generador g(base);
    generador::OpcionesOrdenes o;
    o.ordenes = cuantas;
    QElapsedTimer reloj;
    reloj.start();
    if (!g.MaestrosOrdenes(o) || !g.Ordenes(o)) {
        out << motor << ": " << g.Error() << "\n";
        return false;
    }
    base.Ejecutar(QStringLiteral("ANALYZE"));
    const double generacion = reloj.elapsed() / 1000.0;

    ordenes::FiltroOrdenes f; // the tab's defaults
    QTreeWidget lista;
    lista.resize(1200, 600);
    QLabel total;
    ordenes::InicializaListV(nullptr, &lista, true);
    // One untimed round of each warms the caches.
    const int filasSql = consultaDesnuda(base, f);
    const int filasLista = ordenes::CargaOrdenes(&lista, f, &total);

    std::vector<double> sql;
    std::vector<double> carga;
    std::vector<double> lectura;
    std::vector<double> llenado;
    for (int i = 0; i < vueltas; ++i) {
        reloj.restart();
        consultaDesnuda(base, f);
        sql.push_back(reloj.nsecsElapsed() / 1e6);
        reloj.restart();
        ordenes::CargaOrdenes(&lista, f, &total);
        carga.push_back(reloj.nsecsElapsed() / 1e6);
        // The two halves of a load: reading the rows, filling the list.
        reloj.restart();
        const ordenes::ResultadoOrdenes r = ordenes::LeeOrdenes(f);
        lectura.push_back(reloj.nsecsElapsed() / 1e6);
        reloj.restart();
        ordenes::LlenaLista(&lista, r, f, &total);
        llenado.push_back(reloj.nsecsElapsed() / 1e6);
    }
    auto sentencias = [&](const QString &top) {
        ordenes::FiltroOrdenes t = f;
        t.top = top;
        const quint64 antes = base.SentenciasEjecutadas();
        const int n = ordenes::CargaOrdenes(&lista, t, &total);
        return QStringLiteral("%1 rows: %2").arg(n).arg(base.SentenciasEjecutadas() - antes);
    };
    const QString s500 = sentencias(QStringLiteral("500"));
    const QString s5000 = sentencias(QStringLiteral("5000"));

    const double mSql = mediana(sql);
    const double mCarga = mediana(carga);
    out << QStringLiteral("| %1 | %2 | %3 s | %4 | %5 ms | %6 ms (%10 + %11) | %7 | %8; %9 |\n")
               .arg(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite")
                                                    : QStringLiteral("PostgreSQL"))
               .arg(cuantas)
               .arg(generacion, 0, 'f', 1)
               .arg(filasLista == filasSql ? QString::number(filasLista)
                                           : QStringLiteral("%1 (SQL %2)").arg(filasLista).arg(filasSql))
               .arg(mSql, 0, 'f', 1)
               .arg(mCarga, 0, 'f', 1)
               .arg(mSql > 0 ? mCarga / mSql : 0, 0, 'f', 2)
               .arg(s500, s5000)
               .arg(mediana(lectura), 0, 'f', 1)
               .arg(mediana(llenado), 0, 'f', 1);
    out.flush();
    return filasLista >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program itself starts.
    tarvisol::FijaZonaHorariaDelSistema();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int cuantas = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int vueltas = args.size() > 2 ? args.at(2).toInt() : 7;
    QTextStream out(stdout);
    out << "| engine | orders | generation | rows listed | bare SQL (median) | list load "
           "(median: read + fill) | ratio | statements per load |\n|---|---|---|---|---|---|---|---|\n";
    out.flush();
    bool bien = mide(QStringLiteral("sqlite"), cuantas, vueltas, out);
    if (!qEnvironmentVariable("TARVISOL_TEST_PGHOST").isEmpty())
        bien = mide(QStringLiteral("postgresql"), cuantas, vueltas, out) && bien;
    return bien ? 0 : 1;
}
