// Resolving a typed or scanned article code (comprobantes::BuscaArticulo)
// among 100,000 articles, each kind of code timed against its bare SQL: the
// statements its lookup order must run for that kind, written out here and
// run prepared and bound through Qt SQL on the same connection, every value
// of every row read. A round resolves the same `busquedas` codes of
// different articles both ways.
//
//     bench_articulos [articulos] [vueltas] [busquedas]   (default 100000 7 1000)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.
#include "../BaseMedida.h"
#include "../Grabacion.h"
#include "SiembraArticulos.h"
#include "platform/core/ClsUtilidades.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "support/PlanDeConsulta.h"
#include "vouchers/entry/BuscaArticulo.h"

#include <QCoreApplication>
#include <QTextStream>

#include <functional>
#include <vector>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

using namespace tarvisol::medida::articulos;

using medida::Sentencias;

// One kind of code: the text scanned for article n, how it is looked up,
// and the statements its lookup must run.
struct Caso
{
    const char *nombre;
    int cada; // only articles that are a multiple of it have such a code
    bool porCodigoBarra;
    bool conProveedor;
    bool conLista;
    bool existe;
    std::function<QString(int)> texto;
    std::function<Sentencias(int)> piso;
};

QString porColumna(const char *columna)
{
    return QStringLiteral("SELECT *, IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE %1 = ?")
        .arg(QLatin1String(columna));
}

QList<Caso> casos()
{
    const auto k = [](const QString &t) { return ClsUtilidades::FormatoCodigo(t, 25); };
    // The article's code, then each barcode column in the lookup's order up to `hasta`.
    const auto barras = [k](const QString &t, int hasta) {
        static const char *columnas[] = { "codigobarra", "CODIGOBARRADUN", "CODIGOBARRA1",
            "CODIGOBARRA2", "CODIGOBARRA3", "CODIGOBARRA4" };
        Sentencias r;
        for (int i = 0; i < hasta; ++i)
            r.append({ porColumna(columnas[i]), { k(t) } });
        return r;
    };
    const QString precio = QStringLiteral(
        "SELECT IDARTICULO, IDARTICULOPROVEEDOR, idunidad AS UdBase FROM V_MA_PRECIOS "
        "WHERE IDARTICULOPROVEEDOR = ? AND IDLISTA = ? AND TIPOLISTA = 'C'");
    const QString delProveedor = porColumna("CodigoArtProveedor") + QStringLiteral(" AND CuentaProveedor = ?");
    const QVariant lista = ClsUtilidades::FormatoCodigo(Lista, 4);
    return {
        { "code, looked up as a code", 1, false, false, false, true, codigoDe,
            [k](int n) { return Sentencias { { porColumna("IDARTICULO"), { k(codigoDe(n)) } } }; } },
        { "code, barcodes first", 1, true, false, false, true, codigoDe,
            [=](int n) {
                return barras(codigoDe(n), 6) + Sentencias { { porColumna("IDARTICULO"), { k(codigoDe(n)) } } };
            } },
        { "barcode", 1, true, false, false, true, [](int n) { return numero("779", n); },
            [=](int n) { return barras(numero("779", n), 1); } },
        { "DUN", 4, true, false, false, true, [](int n) { return numero("1779", n); },
            [=](int n) { return barras(numero("1779", n), 2); } },
        { "packing barcode 4", 20, true, false, false, true, [](int n) { return numero("783", n); },
            [=](int n) { return barras(numero("783", n), 6); } },
        { "supplier code, price list", 1, true, true, true, true,
            [](int n) { return QStringLiteral("X%1").arg(n); },
            [=](int n) {
                const QString t = QStringLiteral("X%1").arg(n);
                return barras(t, 6)
                    + Sentencias { { porColumna("IDARTICULO"), { k(t) } }, { precio, { k(t), lista } },
                          { porColumna("IDARTICULO"), { k(codigoDe(n)) } } };
            } },
        { "supplier code, article's own", 1, true, true, false, true,
            [](int n) { return QStringLiteral("P%1").arg(n); },
            [=](int n) {
                const QString t = QStringLiteral("P%1").arg(n);
                return barras(t, 6)
                    + Sentencias { { porColumna("IDARTICULO"), { k(t) } },
                          { delProveedor, { k(t), proveedorDe(n) } } };
            } },
        { "not found (every lookup)", 1, true, true, true, false,
            [](int n) { return numero("999", n); },
            [=](int n) {
                const QString t = numero("999", n);
                return barras(t, 6)
                    + Sentencias { { porColumna("IDARTICULO"), { k(t) } }, { precio, { k(t), lista } },
                          { delProveedor, { k(t), proveedorDe(n) } } };
            } },
    };
}

// The articles a round resolves: `busquedas` of them spread over the table,
// each with the case's kind of code.
std::vector<int> elegidos(int articulos, int busquedas, int cada)
{
    std::vector<int> r;
    quint32 x = 12345;
    const int tramos = qMax(1, articulos / cada);
    while (int(r.size()) < busquedas) {
        x = x * 1103515245u + 12345u;
        r.push_back(int((x >> 8) % quint32(tramos) + 1) * cada);
    }
    return r;
}

QString ms(double v)
{
    return QString::number(v, 'f', 3);
}

bool mide(ClsBaseDatos &s, const Caso &c, const QString &motor, int articulos, int vueltas,
    int busquedas, QTextStream &out)
{
    const std::vector<int> ns = elegidos(articulos, busquedas, c.cada);
    // One lookup as the voucher entry makes it; true when it gave the right answer.
    const auto busca = [&](int n) {
        QString codigo = c.texto(n), descripcion, unidad, prefijo;
        db::Recordset rs;
        bool barra = c.porCodigoBarra;
        double cantidad = 1, importe = 0;
        qint16 modo = 1;
        const bool hallado = comprobantes::BuscaArticulo(codigo, rs, true, barra, descripcion,
            c.conProveedor ? proveedorDe(n) : QString(), unidad, c.conLista ? Lista : QString(),
            cantidad, importe, prefijo, QStringLiteral("FC"), modo);
        return hallado == c.existe && (!c.existe || codigo.trimmed() == codigoDe(n));
    };
    bool bien = true;
    const auto corre = [&] {
        for (int n : ns)
            bien = busca(n) && bien;
    };
    // The floor's statements made before the clock runs.
    std::vector<Sentencias> pisos;
    for (int n : ns)
        pisos.push_back(c.piso(n));
    const auto desnuda = [&] {
        for (const Sentencias &p : pisos)
            for (const auto &[sql, valores] : p)
                medida::sentenciaDesnuda(s.baseQt(), sql, valores);
    };
    // What one lookup sent, against what its kind must run.
    const int enviadas = int(medida::GrabaSentencias(s, [&] { busca(ns.front()); }).size());
    for (const auto &[sql, valores] : pisos.front()) {
        if (medida::sentenciaDesnuda(s.baseQt(), sql, valores) < 0) {
            out << motor << ": " << sql << " failed\n";
            return false;
        }
    }
    // A floor that read the table whole would hide a missing index.
    QStringList recorridas;
    for (const auto &[sql, valores] : pisos.front()) {
        const QString plan = prueba::PlanDeConsulta(s, sql, valores);
        if (plan.contains(QLatin1String("Seq Scan")) || plan.contains(QLatin1String("SCAN ")))
            recorridas << sql.section(QLatin1String(" WHERE "), 1);
    }
    desnuda();
    corre();
    medida::Rondas r = medida::Alterna(vueltas, desnuda, corre);
    // Per lookup.
    for (auto *serie : { &r.piso, &r.pantalla })
        for (double &t : *serie)
            t /= busquedas;
    const std::vector<double> &sql = r.piso, &corrida = r.pantalla;
    const double mSql = medida::mediana(sql);
    const double minSql = medida::minimo(sql);
    const double ratio = mSql > 0 ? medida::mediana(corrida) / mSql : 0;
    const double ratioMin = minSql > 0 ? medida::minimo(corrida) / minSql : 0;
    out << QStringLiteral("| %1 | %2 | %3 / %4 | %5 | %6 / %7 | %8 / %9 |")
               .arg(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"),
                   QLatin1String(c.nombre))
               .arg(enviadas)
               .arg(pisos.front().size())
               .arg(recorridas.isEmpty() ? QStringLiteral("yes")
                                         : QStringLiteral("NO: ") + recorridas.join(QStringLiteral("; ")),
                   ms(medida::mediana(corrida)), ms(medida::minimo(corrida)), ms(mSql), ms(minSql))
        << QStringLiteral(" %1 | %2 (min %3, %4) |%5\n")
               .arg(QString::number(ratio, 'f', 2), ratio <= 1.5 ? QStringLiteral("met") : QStringLiteral("MISSED"),
                   QString::number(ratioMin, 'f', 2),
                   ratioMin <= 1.5 ? QStringLiteral("met") : QStringLiteral("missed"),
                   bien ? QString() : QStringLiteral(" WRONG ARTICLE"));
    out.flush();
    return bien;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int busquedas = app.arguments().size() > 3 ? app.arguments().at(3).toInt() : 1000;
    return medida::CorreEnMotores(app.arguments(), 100000,
        "| engine | code scanned | statements sent / needed | by index | lookup ms (median / min) | bare SQL ms | ratio | target |\n"
        "|---|---|---|---|---|---|---|---|\n",
        [busquedas](const QString &motor, int articulos, int vueltas, QTextStream &out) {
            prueba::BaseDePrueba b(motor);
            if (!medida::AbreBase(b, motor, out))
                return false;
            ClsBaseDatos &s = ModGlobal::BaseDatos();
            ModGlobal::Rol = ModGlobal::RolPrograma::EntradaComprobantes;
            if (!llena(s, articulos)) {
                out << motor << ": " << s.Errors().PrimeraDescripcion() << "\n";
                return false;
            }
            bool bien = true;
            for (const Caso &c : casos())
                bien = mide(s, c, motor, articulos, vueltas, qMax(1, busquedas), out) && bien;
            ModGlobal::BaseDatos().Desconectar();
            return bien;
        });
}
