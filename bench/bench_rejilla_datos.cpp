// The paged data grid over a table of a million rows on each engine: the
// first page shown (rows counted, page read, grid filled and painted), then
// the next, a middle and the last page, the first page sorted by a column and
// a search in a column (its rows counted, its first page shown), each timed
// against its bare SQL (the statements a developer would write by hand for
// the same rows, read the way the grid reads them: a page of the second half
// from the end of the key's order, run through Qt SQL with every value read).
// Also the statements each step sends and the rows it reads, to show that no
// step reads the whole result. Last, the engine's read of one page of every
// row (MotorGrilla::LeePagina: the statement, each cell's text and the
// moments of the date cells), without a window, against the same statement
// run through Qt SQL with every value read: a page of amounts alone (no date
// column) and a page of every column (one date column).
//
//     bench_rejilla_datos [filas] [vueltas] [filas-por-pagina]   (default 1000000 7 100)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

#include "BaseMedida.h"
#include "Medida.h"

#include "controls/dbgrid/JxDbGrid.h"
#include "controls/dbgrid/ModeloPagina.h"
#include "controls/dbgrid/MotorGrilla.h"
#include "platform/core/ZonaHoraria.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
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

// One step the user takes: what the grid does, the state it starts from
// (set before each round, untimed) and the statements written by hand that
// read the same rows.
struct Paso
{
    QString nombre;
    std::function<void()> prepara;
    std::function<void()> grilla;
    std::function<int()> desnudo;
    bool cuenta = false; // the step counts the rows as well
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
    const qint64 total = g->CantidadRegistros();

    // The statements one would write by hand for each step, on the grid's
    // own connection: a page from the start by OFFSET, a page of the second
    // half from the end (as the grid reads it), the sorted first page, and
    // the rows of a search counted and their first page.
    const QSqlDatabase qt = g->BaseDatos().baseQt();
    const QString columnas = QStringLiteral("SELECT ID, CODIGO, NOMBRE, ALTA, IMPORTE FROM GRILLA_BENCH");
    auto pagina = [&](int n, bool cuenta) {
        int leidas = 0;
        if (cuenta)
            leidas += medida::sentenciaDesnuda(qt, QStringLiteral("SELECT COUNT(*) FROM GRILLA_BENCH"), {});
        const qint64 salto = qint64(n - 1) * porPagina;
        if (salto >= total / 2 && salto < total) {
            const qint64 filas = qMin<qint64>(porPagina, total - salto);
            return leidas + medida::sentenciaDesnuda(qt,
                columnas + QStringLiteral(" ORDER BY ID DESC LIMIT ? OFFSET ?"),
                { filas, total - salto - filas });
        }
        return leidas + medida::sentenciaDesnuda(
            qt, columnas + QStringLiteral(" ORDER BY ID LIMIT ? OFFSET ?"), { porPagina, salto });
    };
    // The search: the rows whose name holds the text, case-blind (the
    // column's own comparison on both engines).
    const QString buscado = QStringLiteral("Nombre 12345");
    const QVariant patron = QStringLiteral("%") + buscado + QStringLiteral("%");
    auto columna = [&](const QString &titulo) {
        for (int c = 0; c < g->modelo()->columnCount(); ++c)
            if (g->modelo()->titulo(c).compare(titulo, Qt::CaseInsensitive) == 0)
                return c;
        return 1;
    };
    auto irA = [&](int n) { g->CargarPagina(n == 1 ? 2 : 1); };
    QList<Paso> pasos;
    pasos << Paso { QStringLiteral("first page (count + page)"), [&] { g->CargarPagina(1); },
        [&] { g->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR")); },
        [&] { return pagina(1, true); }, true };
    for (const auto &[nombre, n] : { std::pair<QString, int>(QStringLiteral("next page"), 2),
             std::pair<QString, int>(QStringLiteral("middle page"), ultima / 2),
             std::pair<QString, int>(QStringLiteral("last page"), ultima) }) {
        pasos << Paso { nombre, [&, n = n] { irA(n); }, [&, n = n] { g->CargarPagina(n); },
            [&, n = n] { return pagina(n, false); } };
    }
    pasos << Paso { QStringLiteral("sort by name, descending (first page)"),
        [&] {
            g->ImgOrdenN_Click();
            g->CargarPagina(1);
            g->MsFlexGrid1->setCurrentIndex(g->modelo()->index(0, columna(QStringLiteral("NOMBRE"))));
        },
        [&] { g->ImgOrdenDesc_Click(); },
        [&] {
            return medida::sentenciaDesnuda(qt,
                columnas + QStringLiteral(" ORDER BY NOMBRE DESC, ID LIMIT ?"), { porPagina });
        } };
    pasos << Paso { QStringLiteral("find in the name (count + first page)"),
        [&] {
            g->ImgOrdenN_Click();
            g->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
            g->CboFiltroCampo->setCurrentIndex(
                g->CboFiltroCampo->findText(QStringLiteral("NOMBRE"), Qt::MatchFixedString));
        },
        [&] {
            g->txtBuscar->setText(buscado);
            g->Toolbar1_ButtonClick(QStringLiteral("BUSCAR"));
        },
        [&] {
            return medida::sentenciaDesnuda(qt,
                       QStringLiteral("SELECT COUNT(*) FROM GRILLA_BENCH WHERE NOMBRE LIKE ?"),
                       { patron })
                + medida::sentenciaDesnuda(qt,
                    columnas + QStringLiteral(" WHERE NOMBRE LIKE ? ORDER BY ID LIMIT ?"),
                    { patron, porPagina });
        },
        true };

    out << "| engine | step | page | rows shown | grid ms | bare SQL ms | ratio (medians) | "
           "statements | rows read | rows read bare |\n|---|---|---|---|---|---|---|---|---|---|\n";
    bool dentro = true;
    for (const Paso &p : pasos) {
        p.prepara();
        p.desnudo();
        p.grilla();
        std::vector<double> tGrilla;
        std::vector<double> tDesnudo;
        int leidas = 0;
        for (int v = 0; v < vueltas; ++v) {
            reloj.restart();
            leidas = p.desnudo();
            tDesnudo.push_back(reloj.nsecsElapsed() / 1e6);
            p.prepara();
            QApplication::processEvents();
            reloj.restart();
            p.grilla();
            // What the user waits for ends with the page painted.
            g->repaint();
            tGrilla.push_back(reloj.nsecsElapsed() / 1e6);
        }
        p.prepara();
        const quint64 antes = g->BaseDatos().SentenciasEjecutadas();
        p.grilla();
        const quint64 sentencias = g->BaseDatos().SentenciasEjecutadas() - antes;
        const int mostradas = g->modelo()->rowCount();
        const double razon = medida::mediana(tGrilla) / qMax(1e-9, medida::mediana(tDesnudo));
        dentro = dentro && razon <= 1.5;
        out << "| " << motor << " | " << p.nombre << " | " << g->PaginaActual() << " of "
            << g->UltimaPagina() << " | " << mostradas << " | " << medida::tiempos(tGrilla)
            << " | " << medida::tiempos(tDesnudo) << " | " << QString::number(razon, 'f', 2)
            << " | " << sentencias << " | " << (p.cuenta ? 1 : 0) + mostradas << " | "
            << leidas << " |\n";
        out.flush();
    }
    // The engine's read of one page of every row, on its own session.
    out << "\n| engine | page read by the engine | rows | read ms | bare SQL ms | ratio (medians) "
           "|\n|---|---|---|---|---|---|\n";
    for (const auto &[nombre, consulta] :
        { std::pair<QString, QString>(QStringLiteral("amounts alone (ID, IMPORTE)"),
              QStringLiteral("SELECT ID, IMPORTE FROM GRILLA_BENCH")),
            std::pair<QString, QString>(QStringLiteral("every column, one of dates"), sql) }) {
        dbgrid::MotorGrilla m(g->BaseDatos());
        if (!m.Cargar(consulta, QStringLiteral("ID")).isEmpty() || !m.Contar())
            continue;
        m.tamanioPagina = int(qMin<qint64>(m.cantidad(), 100000));
        QVariantList valores;
        const QString pagina1 = m.SqlPagina(1, &valores);
        std::vector<double> tLee;
        std::vector<double> tDesnudo;
        int leidas = 0;
        for (int v = 0; v < vueltas; ++v) {
            reloj.restart();
            medida::sentenciaDesnuda(qt, pagina1, valores);
            tDesnudo.push_back(reloj.nsecsElapsed() / 1e6);
            reloj.restart();
            const dbgrid::Pagina p = m.LeePagina(1);
            tLee.push_back(reloj.nsecsElapsed() / 1e6);
            leidas = int(p.filas.size());
        }
        out << "| " << motor << " | " << nombre << " | " << leidas << " | "
            << medida::tiempos(tLee) << " | " << medida::tiempos(tDesnudo) << " | "
            << QString::number(medida::mediana(tLee) / qMax(1e-9, medida::mediana(tDesnudo)),
                   'f', 2)
            << " |\n";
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
