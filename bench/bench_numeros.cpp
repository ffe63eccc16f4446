// Numbers as they are kept (four decimals, halves away from zero on the typed
// digits) cost what a plain number costs. Two tables:
//
// 1. Each helper per call on the same amounts, beside QString::number(v, 'f',
//    2): the amounts as a four-decimal column hands them back (almost every
//    value shown), and the same amounts with a binary remainder that must be
//    rounded on its digits (a sum, a product, a fifth decimal typed).
// 2. One page of the paged data grid holding every amount of a table (ID and
//    amount), from "Actualizar" until painted, against the same rows read
//    through bare Qt SQL and written with QString::number.
//
//     bench_numeros [importes] [vueltas]   (default 100000 7)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

#include "BaseMedida.h"
#include "Medida.h"

#include "controls/dbgrid/JxDbGrid.h"
#include "controls/dbgrid/ModeloPagina.h"
#include "platform/core/ZonaHoraria.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Recordset.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

#include <functional>
#include <random>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

// Keeps a result alive so that the compiler cannot leave a call out.
volatile std::size_t sumidero = 0;

// Nanoseconds a call of `f` over every value, median / minimum of the rounds.
template <class F>
std::vector<double> porLlamada(int vueltas, int n, F f)
{
    std::vector<double> t;
    QElapsedTimer reloj;
    for (int v = 0; v < vueltas; ++v) {
        reloj.restart();
        for (int i = 0; i < n; ++i)
            f(i);
        t.push_back(double(reloj.nsecsElapsed()) / n);
    }
    return t;
}

QString ns(const std::vector<double> &t)
{
    return QStringLiteral("%1 / %2").arg(medida::mediana(t), 0, 'f', 0).arg(medida::minimo(t), 0, 'f', 0);
}

QString razon(const std::vector<double> &a, const std::vector<double> &b)
{
    return QString::number(medida::mediana(a) / qMax(1e-9, medida::mediana(b)), 'f', 2);
}

void Ayudantes(int n, int vueltas, QTextStream &out)
{
    // Amounts of two decimals mostly, a quarter of four, both signs, up to
    // ten million: each the double a four-decimal column hands back.
    std::mt19937_64 azar(20261215);
    std::vector<double> guardados(static_cast<std::size_t>(n));
    std::vector<double> conResto(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const qint64 c = qint64(azar() % 2000000000ULL) - 1000000000;
        guardados[std::size_t(i)] = i % 4 == 0 ? double(c) / 10000.0 : double(c) / 100.0;
        // The same amount after arithmetic: a remainder below the fourth
        // decimal that the rounding takes away.
        conResto[std::size_t(i)] = guardados[std::size_t(i)] * 1.1 / 1.1 + 1e-7;
    }
    QStringList textos;
    for (const double v : guardados)
        textos << ModGlobal::TextoDecimal(v);

    ModGlobal::Regional().SimboloDecimal = QStringLiteral(",");
    ModGlobal::Regional().SimboloMiles = QStringLiteral(".");
    ModGlobal::CantidadDecimales = QStringLiteral("2");

    out << "| helper | amounts | ns a call (median / min) | ratio to QString::number(v, 'f', 2) |\n"
           "|---|---|---|---|\n";
    for (const bool resto : { false, true }) {
        const std::vector<double> &v = resto ? conResto : guardados;
        const QString clase = resto ? QStringLiteral("with a remainder to round")
                                    : QStringLiteral("as a column keeps them");
        const std::pair<const char *, std::function<void(int)>> llamadas[] = {
            { "QString::number(v, 'f', 2)", [&](int i) {
                 sumidero += std::size_t(QString::number(v[std::size_t(i)], 'f', 2).size());
             } },
            { "TextoNumero", [&](int i) {
                 sumidero += std::size_t(ModGlobal::TextoNumero(v[std::size_t(i)]).size());
             } },
            { "RedondeoGuardado", [&](int i) {
                 sumidero += std::size_t(ModGlobal::RedondeoGuardado(v[std::size_t(i)]) > 0);
             } },
            { "DiezMilesimos", [&](int i) {
                 sumidero += std::size_t(ModGlobal::DiezMilesimos(v[std::size_t(i)]));
             } },
            { "Recordset::ATexto", [&](int i) {
                 sumidero += std::size_t(db::Recordset::ATexto(QVariant(v[std::size_t(i)])).size());
             } },
            { "FmtMoneda(text, 2, thousands)", [&](int i) {
                 sumidero += std::size_t(ModGlobal::FmtMoneda(
                     resto ? ModGlobal::TextoDecimal(v[std::size_t(i)]) : textos.at(i), 2, true)
                                             .size());
             } },
        };
        std::vector<double> piso;
        for (const auto &[nombre, f] : llamadas) {
            const auto t = porLlamada(vueltas, n, f);
            if (piso.empty())
                piso = t;
            out << "| " << nombre << " | " << clase << " | " << ns(t) << " | " << razon(t, piso)
                << " |\n";
        }
        out.flush();
    }
    out << "\nFmtMoneda of amounts with a remainder includes writing the text it is given "
           "(TextoDecimal).\n\n";
}

bool Llena(ClsBaseDatos &s, int filas)
{
    if (!s.Ejecutar(s.AdaptarDDL(
            QStringLiteral("CREATE TABLE NUMEROS_BENCH (ID {ID}, IMPORTE {MONEDA})"))))
        return false;
    // Amounts of two decimals, both signs, as the program stores them.
    if (s.motor() == db::Motor::SQLite)
        return s.Ejecutar(QStringLiteral(
                              "INSERT INTO NUMEROS_BENCH (IMPORTE) "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                              "SELECT ((i * 7919) % 2000000 - 1000000) / 100.0 FROM n"),
            { filas });
    return s.Ejecutar(QStringLiteral("INSERT INTO NUMEROS_BENCH (IMPORTE) "
                                     "SELECT ((i * 7919) % 2000000 - 1000000) / 100.0 "
                                     "FROM generate_series(1, ?) AS n(i)"),
               { filas })
        && s.Ejecutar(QStringLiteral("ANALYZE NUMEROS_BENCH"));
}

bool Pagina(const QString &motor, int filas, int vueltas, QTextStream &out)
{
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out))
        return false;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    if (!Llena(s, filas)) {
        out << motor << ": " << s.Conexion().Errors.PrimeraDescripcion(QStringLiteral("sin datos")) << "\n";
        return false;
    }
    ModGlobal::Regional().SimboloDecimal = QStringLiteral(",");

    QWidget ventana;
    ventana.resize(1000, 700);
    auto *g = new JxDbGrid(&ventana);
    g->resize(1000, 700);
    g->ReadProperties(dbgrid::BolsaPropiedades());
    g->pColorIntercalado = true;
    g->setAnchoColFijo(false);
    g->setPageSize(filas);
    g->setSQL(QStringLiteral("SELECT ID, IMPORTE FROM NUMEROS_BENCH"));
    g->pConnString = s.CadenaConexion();
    g->LoadJxDBGrid();
    ventana.show();
    QApplication::processEvents();

    // By hand on the grid's own connection: the rows counted, the page read
    // in the key's order, each amount written with QString::number and kept
    // as the grid keeps its texts.
    const QSqlDatabase qt = g->BaseDatos().baseQt();
    auto desnudo = [&]() {
        QSqlQuery c(qt);
        c.exec(QStringLiteral("SELECT COUNT(*) FROM NUMEROS_BENCH"));
        c.next();
        const qint64 total = c.value(0).toLongLong();
        QSqlQuery q(qt);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        q.prepare(QStringLiteral("SELECT ID, IMPORTE FROM NUMEROS_BENCH ORDER BY ID LIMIT ? OFFSET 0"));
        q.addBindValue(qMin<qint64>(total, filas));
        q.exec();
        QVector<QStringList> texto;
        while (q.next())
            texto.append({ QString::number(q.value(0).toLongLong()),
                QString::number(q.value(1).toDouble(), 'f', 2) });
        return int(texto.size());
    };
    auto grilla = [&]() {
        g->Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR"));
        g->repaint();
    };
    desnudo();
    grilla();
    std::vector<double> tGrilla;
    std::vector<double> tDesnudo;
    QElapsedTimer reloj;
    int leidas = 0;
    for (int v = 0; v < vueltas; ++v) {
        reloj.restart();
        leidas = desnudo();
        tDesnudo.push_back(reloj.nsecsElapsed() / 1e6);
        QApplication::processEvents();
        reloj.restart();
        grilla();
        tGrilla.push_back(reloj.nsecsElapsed() / 1e6);
    }
    const double r = medida::mediana(tGrilla) / qMax(1e-9, medida::mediana(tDesnudo));
    out << "| " << motor << " | " << g->modelo()->rowCount() << " | " << medida::tiempos(tGrilla)
        << " | " << medida::tiempos(tDesnudo) << " | " << QString::number(r, 'f', 2) << " | "
        << (r <= 1.5 ? "yes" : "no") << " | " << leidas << " |\n";
    out.flush();
    delete g;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    FijaZonaHorariaDelSistema();
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int n = a.value(1, QStringLiteral("100000")).toInt();
    const int vueltas = a.value(2, QStringLiteral("7")).toInt();
    QTextStream out(stdout);
    out << "Numbers as they are kept, " << n << " amounts, " << vueltas << " rounds\n\n";
    Ayudantes(n, vueltas, out);
    out << "One grid page of every amount, shown and painted, against bare Qt SQL with "
           "QString::number (median / minimum ms)\n\n"
           "| engine | rows shown | grid ms | bare SQL ms | ratio (medians) | within 1.5 | rows read bare |\n"
           "|---|---|---|---|---|---|---|\n";
    for (const QString &motor : prueba::motores())
        Pagina(motor, n, vueltas, out);
    return 0;
}
