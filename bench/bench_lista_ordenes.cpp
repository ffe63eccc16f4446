// The work-order list with its default filters (pending orders, at most 500,
// not grouped, no sort criterion), and with the workstation's technician
// ticked, on a generated database of many orders with their tasks, statuses
// and invoices: the list shown in a window, loaded and painted (a synchronous
// repaint), timed against the bare SQL the load runs, the same statements
// through Qt SQL and through the engine's C interface on the same connection,
// every value read, nothing else. Also counts the statements of one load at
// two row limits.
//
//     bench_lista_ordenes [ordenes] [vueltas]     (default 100000 7)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

#include "BaseMedida.h"
#include "Medida.h"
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

using medida::mediana;

// The statements of a load: the orders and the status catalogue.
QList<std::pair<QString, QVariantList>> sentencias(const ordenes::FiltroOrdenes &f)
{
    const ordenes::ConsultaOrdenes c = ordenes::ArmaConsultaOrdenes(f);
    return { { c.sql, c.valores },
        { QStringLiteral("SELECT CODIGOESTADO, DESCRIPCION, COLOR FROM V_TA_STATUS"), {} } };
}

bool mide(const QString &motor, int cuantas, int vueltas, QTextStream &out)
{
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out))
        return false;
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

    const QString tecnico = generador::Generador::CodigoTecnico(7);
    QTreeWidget lista;
    lista.resize(1200, 600);
    QLabel total;
    ordenes::InicializaListV(nullptr, &lista, true);
    lista.show();
    QCoreApplication::processEvents();
    bool bien = true;
    for (const bool conTecnico : { false, true }) {
        ordenes::FiltroOrdenes f; // the tab's defaults
        if (conTecnico)
            f.tecnicos = QStringList { tecnico };
        const auto lote = sentencias(f);
        auto desnuda = [&] {
            int filas = -1;
            for (const auto &[sql, valores] : lote) {
                const int n = medida::sentenciaDesnuda(base.baseQt(), sql, valores);
                filas = filas < 0 ? n : filas; // the orders' rows
            }
            return filas;
        };
        auto enC = [&] {
            for (const auto &[sql, valores] : lote)
                medida::sentenciaC(base.baseQt(), sql, valores);
        };
        // What the user waits for: the rows read, the list filled and painted.
        auto muestra = [&] {
            const int n = ordenes::CargaOrdenes(&lista, f, &total);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            lista.repaint();
            return n;
        };
        // One untimed round of each warms the caches.
        const int filasSql = desnuda();
        enC();
        const int filasLista = muestra();
        // TARVISOL_BENCH_CAPTURA=file.png keeps a picture of the list as loaded
        // (the engine and the filter are added to the name).
        if (const QString captura = qEnvironmentVariable("TARVISOL_BENCH_CAPTURA");
            !captura.isEmpty())
            lista.grab().save(QString(captura).replace(QLatin1String(".png"),
                QStringLiteral("-%1-%2.png").arg(motor, conTecnico ? QStringLiteral("tecnico")
                                                                   : QStringLiteral("todas"))));
        QCoreApplication::processEvents();

        std::vector<double> sql, c, carga, lectura, llenado, pintado;
        for (int i = 0; i < vueltas; ++i) {
            reloj.restart();
            desnuda();
            sql.push_back(reloj.nsecsElapsed() / 1e6);
            reloj.restart();
            enC();
            c.push_back(reloj.nsecsElapsed() / 1e6);
            reloj.restart();
            muestra();
            carga.push_back(reloj.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
            // The parts of a load: reading the rows, filling the list, painting it.
            reloj.restart();
            const ordenes::ResultadoOrdenes r = ordenes::LeeOrdenes(f);
            lectura.push_back(reloj.nsecsElapsed() / 1e6);
            reloj.restart();
            ordenes::LlenaLista(&lista, r, f, &total);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            llenado.push_back(reloj.nsecsElapsed() / 1e6);
            reloj.restart();
            lista.repaint();
            pintado.push_back(reloj.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
        }
        auto cuenta = [&](const QString &top) {
            ordenes::FiltroOrdenes t = f;
            t.top = top;
            const quint64 antes = base.SentenciasEjecutadas();
            const int n = ordenes::CargaOrdenes(&lista, t, &total);
            return QStringLiteral("%1 rows: %2").arg(n).arg(base.SentenciasEjecutadas() - antes);
        };
        const QString s500 = cuenta(QStringLiteral("500"));
        const QString s5000 = cuenta(QStringLiteral("5000"));

        const double mSql = mediana(sql);
        const double mC = mediana(c);
        const double mCarga = mediana(carga);
        out << QStringLiteral("| %1 | %2 | %3 | %4 s | %5 | %6 | %7 | %8 | %9 | %10 | %11 |\n")
                   .arg(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite")
                                                        : QStringLiteral("PostgreSQL"))
                   .arg(conTecnico ? QStringLiteral("technician %1 ticked").arg(tecnico)
                                   : QStringLiteral("default"))
                   .arg(cuantas)
                   .arg(generacion, 0, 'f', 1)
                   .arg(filasLista == filasSql
                           ? QString::number(filasLista)
                           : QStringLiteral("%1 (SQL %2)").arg(filasLista).arg(filasSql))
                   .arg(QStringLiteral("%1 (%2 + %3 + %4)")
                            .arg(medida::tiempos(carga))
                            .arg(mediana(lectura), 0, 'f', 1)
                            .arg(mediana(llenado), 0, 'f', 1)
                            .arg(mediana(pintado), 0, 'f', 1),
                       medida::tiempos(sql), medida::tiempos(c),
                       QStringLiteral("%1 / %2")
                           .arg(mSql > 0 ? mCarga / mSql : 0, 0, 'f', 2)
                           .arg(mC > 0 ? mCarga / mC : 0, 0, 'f', 2),
                       medida::objetivo(carga, sql))
                   .arg(s500 + QStringLiteral("; ") + s5000);
        bien = bien && filasLista >= 0;
    }
    out.flush();
    return bien;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program itself starts.
    tarvisol::FijaZonaHorariaDelSistema();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return medida::CorreEnMotores(app.arguments(), 100000,
        "| engine | filter | orders | generation | rows listed | shown and painted ms (median / "
        "min) (read + fill + paint) | Qt SQL ms | C interface ms | ratio to Qt SQL / to C | "
        "target | statements per load |\n|---|---|---|---|---|---|---|---|---|---|---|\n",
        mide);
}
