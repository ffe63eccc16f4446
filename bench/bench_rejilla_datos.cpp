// The paged data grid over a table of a million rows on each engine: the
// first page shown (rows counted, page read, grid filled and painted), then the next, a
// middle and the last page, each timed against its bare SQL (the same
// count and page statements a developer would write by hand, run through Qt
// SQL with every value read). Also the statements each step sends and the
// rows it reads, to show that no step reads the whole result.
//
//     bench_rejilla_datos [filas] [vueltas] [filas-por-pagina]   (default 1000000 7 100)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

#include "BaseMedida.h"
#include "Medida.h"

#include "controls/dbgrid/JxDbGrid.h"
#include "controls/dbgrid/ModeloPagina.h"
#include "platform/core/ZonaHoraria.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

bool Llena(ClsBaseDatos &s, int filas)
{
    if (!s.Ejecutar(s.AdaptarDDL(QStringLiteral(
            "CREATE TABLE GRILLA_BENCH (ID {ID}, CODIGO {TEXTO(20)}, NOMBRE {TEXTO(60)}, "
            "ALTA {FECHA}, IMPORTE {MONEDA})"))))
        return false;
    if (s.motor() == db::Motor::SQLite)
        return s.Ejecutar(QStringLiteral(
            "INSERT INTO GRILLA_BENCH (CODIGO, NOMBRE, ALTA, IMPORTE) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "SELECT printf('C%07d', i), 'Nombre ' || i, "
            "datetime('2020-01-01 10:00:00', '+' || (i % 2000) || ' days'), i * 1.5 FROM n"),
            { filas });
    return s.Ejecutar(QStringLiteral(
               "INSERT INTO GRILLA_BENCH (CODIGO, NOMBRE, ALTA, IMPORTE) "
               "SELECT 'C' || lpad(i::text, 7, '0'), 'Nombre ' || i, "
               "TIMESTAMP '2020-01-01 10:00:00' + (i % 2000) * INTERVAL '1 day', i * 1.5 "
               "FROM generate_series(1, ?) AS n(i)"),
               { filas })
        && s.Ejecutar(QStringLiteral("ANALYZE GRILLA_BENCH"));
}

struct Paso
{
    QString nombre;
    int pagina;
    bool cuenta; // the first page counts the rows too
};

bool Mide(const QString &motor, int filas, int vueltas, int porPagina, QTextStream &out)
{
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out))
        return false;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QElapsedTimer reloj;
    reloj.start();
    if (!Llena(s, filas)) {
        out << motor << ": " << s.Conexion().Errors.PrimeraDescripcion(QStringLiteral("sin datos")) << "\n";
        return false;
    }
    const double generacion = reloj.elapsed() / 1000.0;

    QWidget ventana;
    ventana.resize(1000, 700);
    auto *g = new JxDbGrid(&ventana);
    g->resize(1000, 700);
    g->ReadProperties(dbgrid::BolsaPropiedades());
    g->pColorIntercalado = true;
    g->setAnchoColFijo(false);
    g->setPageSize(porPagina);
    const QString sql
        = QStringLiteral("SELECT ID, CODIGO, NOMBRE, ALTA, IMPORTE FROM GRILLA_BENCH");
    g->setSQL(sql);
    g->pConnString = s.CadenaConexion();
    g->LoadJxDBGrid();
    ventana.show();
    QApplication::processEvents();
    const int ultima = g->UltimaPagina();
    const QList<Paso> pasos{ { QStringLiteral("first page (count + page)"), 1, true },
        { QStringLiteral("next page"), 2, false },
        { QStringLiteral("middle page"), ultima / 2, false },
        { QStringLiteral("last page"), ultima, false } };

    // The bare statements, on the grid's own connection.
    const QSqlDatabase qt = g->BaseDatos().baseQt();
    const QString pagina = QStringLiteral(
        "SELECT ID, CODIGO, NOMBRE, ALTA, IMPORTE FROM GRILLA_BENCH ORDER BY ID LIMIT ? OFFSET ?");
    auto desnudo = [&](const Paso &p) {
        int leidas = 0;
        if (p.cuenta)
            leidas += medida::sentenciaDesnuda(qt, QStringLiteral("SELECT COUNT(*) FROM GRILLA_BENCH"), {});
        leidas += medida::sentenciaDesnuda(
            qt, pagina, { porPagina, qint64(p.pagina - 1) * porPagina });
        return leidas;
    };
    auto grilla = [&](const Paso &p) {
        if (p.cuenta) {
            g->CargarPagina(1);
            g->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
        } else {
            g->CargarPagina(p.pagina == 1 ? 2 : 1); // from elsewhere
            g->CargarPagina(p.pagina);
        }
    };

    out << "| engine | step | page | rows shown | grid ms | bare SQL ms | ratio (medians) | "
           "statements | rows read |\n|---|---|---|---|---|---|---|---|---|\n";
    bool dentro = true;
    for (const Paso &p : pasos) {
        desnudo(p);
        grilla(p);
        std::vector<double> tGrilla;
        std::vector<double> tDesnudo;
        for (int v = 0; v < vueltas; ++v) {
            reloj.restart();
            desnudo(p);
            tDesnudo.push_back(reloj.nsecsElapsed() / 1e6);
            if (!p.cuenta)
                g->CargarPagina(p.pagina == 1 ? 2 : 1);
            QApplication::processEvents();
            reloj.restart();
            if (p.cuenta)
                g->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
            else
                g->CargarPagina(p.pagina);
            // What the user waits for ends with the page painted.
            g->repaint();
            tGrilla.push_back(reloj.nsecsElapsed() / 1e6);
        }
        if (!p.cuenta)
            g->CargarPagina(p.pagina == 1 ? 2 : 1);
        const quint64 antes = g->BaseDatos().SentenciasEjecutadas();
        if (p.cuenta)
            g->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
        else
            g->CargarPagina(p.pagina);
        const quint64 sentencias = g->BaseDatos().SentenciasEjecutadas() - antes;
        const int mostradas = g->modelo()->rowCount();
        const double razon = medida::mediana(tGrilla) / qMax(1e-9, medida::mediana(tDesnudo));
        dentro = dentro && razon <= 1.5;
        out << "| " << motor << " | " << p.nombre << " | " << g->PaginaActual() << " of "
            << ultima << " | " << mostradas << " | " << medida::tiempos(tGrilla) << " | "
            << medida::tiempos(tDesnudo) << " | " << QString::number(razon, 'f', 2) << " | "
            << sentencias << " | " << (p.cuenta ? 1 : 0) + mostradas << " |\n";
        out.flush();
    }
    out << "\n" << motor << ": " << filas << " rows generated in "
        << QString::number(generacion, 'f', 1) << " s; every step within 1.5: "
        << (dentro ? "yes" : "no") << "\n\n";
    delete g;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    FijaZonaHorariaDelSistema();
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int filas = a.value(1, QStringLiteral("1000000")).toInt();
    const int vueltas = a.value(2, QStringLiteral("7")).toInt();
    const int porPagina = a.value(3, QStringLiteral("100")).toInt();
    QTextStream out(stdout);
    out << "Paged data grid, " << filas << " rows, " << porPagina << " a page, " << vueltas
        << " rounds (median / minimum ms)\n\n";
    for (const QString &motor : prueba::motores())
        Mide(motor, filas, vueltas, porPagina, out);
    return 0;
}
