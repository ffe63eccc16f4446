// The task list of the tasks tab as the user waits for it (the rows of the
// list and the summary grid beside it, read, filled and painted) on a
// generated database of many work orders with their task lines and
// statuses, timed against the statements one load runs, recorded through
// the session's observer and replayed bare through Qt SQL (prepared, bound,
// every value read). Pending tasks (the tab's default) and finished tasks,
// at most 500 rows, all technicians.
//
//     bench_lista_tareas [ordenes] [vueltas]     (default 100000 7)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

#include "BaseMedida.h"
#include "Medida.h"
#include "generador/Generador.h"

#include "platform/core/ZonaHoraria.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "tasks/lists/ListaTareas.h"
#include "tasks/lists/ResumenTareas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTextStream>
#include <QTreeWidget>

#include <vector>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

struct Sentencia
{
    QString sql;
    QVariantList valores;
};

// What the user waits for: the rows read, listed and painted, the summary
// read, filled and painted.
// `msResumen` gets the part of it the summary's read and fill took.
int carga(QTreeWidget &lista, QTableWidget &resumen, const tareas::FiltroTareas &f,
    const QDateTime &ahora, double *msResumen = nullptr)
{
    const tareas::ResultadoTareas r = tareas::LeeTareas(f, ahora);
    tareas::LlenaListaTareas(&lista, r, f);
    QElapsedTimer reloj;
    reloj.start();
    tareas::LlenaResumen(&resumen, tareas::LeeResumen(f));
    if (msResumen)
        *msResumen = reloj.nsecsElapsed() / 1e6;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    lista.repaint();
    resumen.repaint();
    return r.error ? -1 : int(r.filas.size());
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
    // The task lines get their order's start and, when the order is
    // finished, an end a day later; priorities 1 to 4 and a rich additional
    // text on every fifth line: written as they are generated, in the
    // generator's large transactions.
    o.tareasCompletas = true;
    QElapsedTimer reloj;
    reloj.start();
    if (!g.MaestrosOrdenes(o) || !g.Ordenes(o)) {
        out << motor << ": " << g.Error() << "\n";
        return false;
    }
    tareas::PreparaColumnasTareas(base);
    base.Ejecutar(QStringLiteral("ANALYZE"));
    const double generacion = reloj.elapsed() / 1000.0;

    QTreeWidget lista;
    lista.resize(1200, 600);
    QTableWidget resumen;
    resumen.resize(236, 600);
    tareas::InicializaListTareas(nullptr, &lista, tareas::ModoPendientes, QStringLiteral("Matricula:"));
    lista.show();
    resumen.show();
    QCoreApplication::processEvents();
    const QDateTime ahora = QDateTime::currentDateTime();

    bool bien = true;
    for (const int modo : { int(tareas::ModoPendientes), int(tareas::ModoFinalizadas) }) {
        tareas::FiltroTareas f; // the tab's defaults: no filter, 500 rows
        f.modo = modo;
        // One untimed load warms the caches and records its statements.
        QVector<Sentencia> registro;
        db::setObservadorSentencias(base, [&](const QString &sql, const QVariantList &valores) {
            registro.append({ sql, valores });
        });
        const quint64 antes = base.SentenciasEjecutadas();
        const int filas = carga(lista, resumen, f, ahora);
        const quint64 sentencias = base.SentenciasEjecutadas() - antes;
        db::setObservadorSentencias(base, {});
        auto desnuda = [&] {
            int n = 0;
            for (const Sentencia &s : registro)
                n += qMax(0, medida::sentenciaDesnuda(base.baseQt(), s.sql, s.valores));
            return n;
        };
        desnuda();

        std::vector<double> sql;
        std::vector<double> pantalla;
        std::vector<double> soloResumen;
        for (int i = 0; i < vueltas; ++i) {
            reloj.restart();
            desnuda();
            sql.push_back(reloj.nsecsElapsed() / 1e6);
            reloj.restart();
            double msResumen = 0;
            carga(lista, resumen, f, ahora, &msResumen);
            pantalla.push_back(reloj.nsecsElapsed() / 1e6);
            soloResumen.push_back(msResumen);
            QCoreApplication::processEvents();
        }
        const double mSql = medida::mediana(sql);
        const double mPantalla = medida::mediana(pantalla);
        out << QStringLiteral("| %1 | %2 | %3 | %4 s | %5 | %6 ms | %7 ms | %8 | %9 | %10 ms |\n")
                   .arg(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite")
                                                        : QStringLiteral("PostgreSQL"))
                   .arg(modo == tareas::ModoPendientes ? QStringLiteral("pending")
                                                      : QStringLiteral("finished"))
                   .arg(cuantas)
                   .arg(generacion, 0, 'f', 1)
                   .arg(filas)
                   .arg(medida::tiempos(sql))
                   .arg(medida::tiempos(pantalla))
                   .arg(mSql > 0 ? mPantalla / mSql : 0, 0, 'f', 2)
                   .arg(sentencias)
                   .arg(medida::tiempos(soloResumen));
        out.flush();
        bien = bien && filas > 0;
    }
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
        "| engine | tasks | orders | generation | rows listed | bare SQL ms | list and "
        "summary ms | ratio (medians) | statements per load | of which the summary |\n"
        "|---|---|---|---|---|---|---|---|---|---|\n",
        mide);
}
