// A lot's stock and the consultation of an article with 50 lots (the lots
// and series dialog's grid, without its window) over a million stock
// movements, each timed against its bare SQL: the statements the run sent,
// recorded once and replayed prepared and bound through Qt SQL on the same
// connection.
//
//     bench_lotes [movimientos] [vueltas]   (default 1000000 7)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.
#include "../BaseMedida.h"
#include "../Grabacion.h"
#include "session/SesionGlobal.h"
#include "stock/lots/dialogs/CargaLotesySeries.h"
#include "stock/queries/ConsultasStock.h"

#include <QCoreApplication>
#include <QTextStream>

#include <functional>
#include <vector>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

// `movimientos` rows over 2000 articles, 4 deposits and 37 lots, and the
// article "LOTES50" with 50 lots of 20 movements each in deposit 1.
bool llena(ClsBaseDatos &s, int movimientos)
{
    const QString fila = QStringLiteral(
        "WITH RECURSIVE N(I) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
        "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, IDDEPOSITO, NROLOTE, IDUNIDAD, "
        "CANTIDAD, IDUNIDADBASE, CANTIDADUD) SELECT ?, '000100000001X', I, %1, %2, %3, '  UN', "
        "(I % 7) - 2, '  UN', (I % 7) - 2 FROM N");
    const QString otros = fila.arg(QStringLiteral("'ART-' || CAST(I % 2000 AS VARCHAR(10))"),
        QStringLiteral("'   ' || CAST(I % 4 + 1 AS VARCHAR(1))"), QStringLiteral("'L' || CAST(I % 37 AS VARCHAR(10))"));
    // In parts, each within the session's statement time.
    const int resto = movimientos - 1000;
    for (int desde = 1; desde <= resto; desde += 50000) {
        if (!s.Ejecutar(otros, { desde, qMin(resto, desde + 49999), QStringLiteral("AJP") }))
            return false;
    }
    return s.Ejecutar(fila.arg(QStringLiteral("'LOTES50'"), QStringLiteral("'   1'"),
                          QStringLiteral("'L' || CAST(100 + I % 50 AS VARCHAR(10))")),
               { 1, 1000, QStringLiteral("AJN") })
        && s.Ejecutar(QStringLiteral("UPDATE V_MV_STOCK SET CANTIDAD = 5 WHERE TC = 'AJN'"))
        && s.Ejecutar(QStringLiteral("ANALYZE V_MV_STOCK"));
}

// One screen timed against its own statements replayed bare.
void mide(ClsBaseDatos &s, const char *nombre, const QString &motor, int vueltas, QTextStream &out,
    const std::function<void()> &corre)
{
    const medida::Sentencias lote = medida::GrabaSentencias(s, corre);
    const auto desnuda = [&] { medida::CorreDesnudas(s, lote); };
    desnuda();
    const medida::Rondas r = medida::Alterna(vueltas, desnuda, corre);
    const std::vector<double> &sql = r.piso, &corrida = r.pantalla;
    const double mSql = medida::mediana(sql);
    out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
               .arg(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"),
                   QLatin1String(nombre))
               .arg(lote.size())
               .arg(medida::tiempos(corrida), medida::tiempos(sql),
                   QString::number(mSql > 0 ? medida::mediana(corrida) / mSql : 0, 'f', 2),
                   medida::objetivo(corrida, sql));
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return medida::CorreEnMotores(app.arguments(), 1000000,
        "| engine | screen | statements | run ms (median / min) | bare SQL ms | ratio | target |\n"
        "|---|---|---|---|---|---|---|\n",
        [](const QString &motor, int movimientos, int vueltas, QTextStream &out) {
            prueba::BaseDePrueba b(motor);
            if (!medida::AbreBase(b, motor, out))
                return false;
            ClsBaseDatos &s = ModGlobal::BaseDatos();
            if (!llena(s, movimientos)) {
                out << motor << ": " << s.Errors().PrimeraDescripcion() << "\n";
                return false;
            }
            double lote = 0;
            mide(s, "stock of a lot", motor, vueltas, out, [&] {
                lote = stock::ObtieneStockLOTE(s, QStringLiteral("LOTES50"), QStringLiteral("1"),
                    QStringLiteral("L107"));
            });
            int filas = 0;
            mide(s, "consultation, 50 lots", motor, vueltas, out, [&] {
                stock::CargaLotesySeries l;
                l.EsConsultaDeSerieLote = true;
                l.EsLote = true;
                l.Cantidad = 120;
                l.Articulo = QStringLiteral("LOTES50");
                l.Deposito = QStringLiteral("   1");
                l.CargaDatos(s);
                filas = l.MSFlexGrid1.Rows() - 1;
            });
            ModGlobal::BaseDatos().Desconectar();
            // 20 movements of 5 per lot; 50 lots and the free row.
            return lote == 100 && filas == 51;
        });
}
