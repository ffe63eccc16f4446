// Loading a stored order of 500 lines ("NP") into the grids of a new invoice
// ("FC"), as the invoice window brings it (ClsCmnCptes::AsignarDatosComprobante
// in the vouchers program), among 100,000 articles and 2,000 other orders,
// half of them invoiced, timed against its bare SQL: the statements the load
// sent (the header, tasks, lines and other concepts read, the settings and
// the per-line lookups), recorded once and replayed prepared and bound
// through Qt SQL on the same connection.
//
//     bench_carga_comprobante [lineas] [vueltas] [pedidos]   (default 500 7 2000)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.
#include "../BaseMedida.h"
#include "../Grabacion.h"
#include "SiembraArticulos.h"
#include "session/Configuracion.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "support/PlanDeConsulta.h"
#include "vouchers/entry/ClsCmnCptes.h"
#include "vouchers/entry/FixtureMotor.h"

#include <QCoreApplication>
#include <QMap>
#include <QSet>
#include <QTextStream>

#include <vector>

using namespace tarvisol;
using comprobantes::ModeloGrilla;
using comprobantes::ResultadoCarga;
using db::ClsBaseDatos;

namespace {

const int Articulos = 100000;
const QString Pedido = QStringLiteral("000300000001X");
// What an invoice made earlier from the order brought of its first lines.
const int LineasFacturadas = 100;

// The article of line k of order p, spread over the table.
QString articuloDe(const QString &linea)
{
    return QStringLiteral("'%1' || CAST(1000001 + (%2) % %3 AS VARCHAR(10))")
        .arg(QString(18, QLatin1Char(' ')), linea)
        .arg(Articulos);
}

// `pedidos` orders of 50 lines, every second one invoiced whole by an invoice
// made from it, and the order timed: `lineas` lines of 10, the first
// LineasFacturadas of them invoiced in part (4) by an earlier invoice.
bool llena(ClsBaseDatos &s, int lineas, int pedidos)
{
    const QString serie = QStringLiteral(
        "WITH RECURSIVE N(I) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT I + 1 FROM N WHERE I < ?) ");
    const QString cabecera = serie
        + QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IDREPARTO, "
                         "COTIZACION, TCORIGEN, COMPROBANTEORIGEN) SELECT ?, %1, 0, "
                         "'C' || CAST(I % 300 AS VARCHAR(10)), 0, 1, %2, %3 FROM N");
    const QString linea = serie
        + QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, "
                         "IDARTICULO, DESCRIPCION, CANTIDAD, Cantidadpreparada, CANTIDADAFACTURAR, "
                         "RECEPCION, PALLETS) SELECT ?, %1, 0, I, %2, 'Articulo', ?, 0, 0, 0, 0 FROM N");
    // Order I is "0001" and I in 8 digits; invoice I is "0002", made from order 2 * I.
    const QString orden = QStringLiteral("'0001' || CAST(10000000 + %1 AS VARCHAR(10)) || 'X'");
    const QString factura = QStringLiteral("'0002' || CAST(10000000 + %1 AS VARCHAR(10)) || 'X'");
    const QString deLinea = QStringLiteral("(I - 1) / 50 + 1");
    bool ok = s.Ejecutar(cabecera.arg(orden.arg(QStringLiteral("I")), QStringLiteral("NULL"),
                             QStringLiteral("NULL")),
                  { 1, pedidos, QStringLiteral("NP") })
        && s.Ejecutar(cabecera.arg(factura.arg(QStringLiteral("I")), QStringLiteral("'NP'"),
                          orden.arg(QStringLiteral("2 * I"))),
            { 1, pedidos / 2, QStringLiteral("FC") });
    // In parts, each within the session's statement time.
    for (int desde = 1; ok && desde <= pedidos * 50; desde += 50000) {
        const int hasta = qMin(pedidos * 50, desde + 49999);
        ok = s.Ejecutar(linea.arg(orden.arg(deLinea), articuloDe(QStringLiteral("I * 37"))),
            { desde, hasta, QStringLiteral("NP"), 10 });
    }
    for (int desde = 1; ok && desde <= pedidos / 2 * 50; desde += 50000) {
        const int hasta = qMin(pedidos / 2 * 50, desde + 49999);
        // Invoice J's lines are those of order 2J: line I of it is line I + 50 * ... of the orders.
        ok = s.Ejecutar(linea.arg(factura.arg(deLinea),
                            articuloDe(QStringLiteral("(I + 50 * ((I - 1) / 50 + 1)) * 37"))),
            { desde, hasta, QStringLiteral("FC"), 10 });
    }
    const QString numero = QStringLiteral("?");
    ok = ok
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, "
                                     "IDREPARTO, COTIZACION, TCORIGEN, COMPROBANTEORIGEN) "
                                     "VALUES (?, ?, 0, 'C7', 0, 1, ?, ?)"),
            { QStringLiteral("NP"), Pedido, QVariant(), QVariant() })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, "
                                     "IDREPARTO, COTIZACION, TCORIGEN, COMPROBANTEORIGEN) "
                                     "VALUES (?, ?, 0, 'C7', 0, 1, ?, ?)"),
            { QStringLiteral("FC"), QStringLiteral("000400000001X"), QStringLiteral("NP"), Pedido })
        && s.Ejecutar(linea.arg(numero, articuloDe(QStringLiteral("I * 199"))),
            { 1, lineas, QStringLiteral("NP"), Pedido, 10 })
        && s.Ejecutar(linea.arg(numero, articuloDe(QStringLiteral("I * 199"))),
            { 1, qMin(lineas, LineasFacturadas), QStringLiteral("FC"), QStringLiteral("000400000001X"), 4 });
    for (const char *tabla : { "V_MV_CPTE", "V_MV_CPTEINSUMOS" })
        ok = ok && s.Ejecutar(QStringLiteral("ANALYZE ") + QLatin1String(tabla));
    return ok;
}

bool preparaTipos(ClsBaseDatos &s)
{
    if (!prueba::InsertaTipo(s, QStringLiteral("NP"), QStringLiteral("VENTAS"))
        || !prueba::InsertaTipo(s, QStringLiteral("FC"), QStringLiteral("VENTAS")))
        return false;
    // The settings of a plain invoicing: orders delivered in part, stock not
    // moved by delivery notes, lines in their stored order.
    prueba::PoneClaves({ QStringLiteral("EntregaParcialRemito=SI"),
        QStringLiteral("DescargaStockRemitos=NO"), QStringLiteral("FacturaNPPreparadas=NO"),
        QStringLiteral("OrdenaPorCodigo=NO"), QStringLiteral("PideDepositoEnCptes=NO") });
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pedidos = app.arguments().size() > 3 ? app.arguments().at(3).toInt() : 2000;
    return medida::CorreEnMotores(app.arguments(), 500,
        "| engine | order lines | statements (distinct) | by index | load ms (median / min) | bare SQL ms | ratio | target |\n"
        "|---|---|---|---|---|---|---|---|\n",
        [pedidos](const QString &motor, int lineas, int vueltas, QTextStream &out) {
            prueba::BaseDePrueba b(motor);
            if (!medida::AbreBase(b, motor, out))
                return false;
            ClsBaseDatos &s = ModGlobal::BaseDatos();
            ModGlobal::Rol = ModGlobal::RolPrograma::EntradaComprobantes;
            if (!medida::articulos::llena(s, Articulos) || !preparaTipos(s)
                || !llena(s, lineas, pedidos)) {
                out << motor << ": " << s.Errors().PrimeraDescripcion() << "\n";
                return false;
            }
            ClsCmnCptes cptes;
            int filas = 0;
            QString primera;
            ResultadoCarga::Estado estado = ResultadoCarga::Detenida;
            const auto corre = [&] {
                prueba::GrillasDeCarga g;
                qint16 reparto = 0;
                QString letra = QStringLiteral("A");
                const ResultadoCarga r = cptes.AsignarDatosComprobante(QStringLiteral("NP"), Pedido,
                    QStringLiteral("0"), &g.tareas, &g.articulos, &g.otros, false, nullptr, false,
                    QString(), reparto, false, {}, QStringLiteral("FC"), letra);
                estado = r.estado;
                filas = g.articulos.Rows();
                primera = g.articulos.TextMatrix(1, 0).trimmed();
            };
            const medida::Sentencias lote = medida::GrabaSentencias(s, corre);
            // Each statement text once, with the values of its first run: its plan.
            QSet<QString> distintas, textos;
            QStringList recorridas;
            for (const auto &[sql, valores] : lote) {
                QString clave = sql;
                for (const QVariant &v : valores)
                    clave += QLatin1Char('\x1f') + v.toString();
                distintas.insert(clave);
                if (textos.contains(sql))
                    continue;
                textos.insert(sql);
                const QString plan = prueba::PlanDeConsulta(s, sql, valores);
                if (plan.contains(QLatin1String("Seq Scan")) || plan.contains(QLatin1String("SCAN ")))
                    recorridas << sql.left(60) + QStringLiteral("...");
            }
            if (qEnvironmentVariableIsSet("TARVISOL_BENCH_SENTENCIAS")) {
                QMap<QString, int> veces;
                for (const auto &[sql, valores] : lote)
                    ++veces[sql];
                for (auto i = veces.cbegin(); i != veces.cend(); ++i)
                    out << i.value() << "\t" << i.key() << "\n";
            }
            const auto desnuda = [&] { medida::CorreDesnudas(s, lote); };
            desnuda();
            const medida::Rondas r = medida::Alterna(vueltas, desnuda, corre);
            const std::vector<double> &sql = r.piso, &corrida = r.pantalla;
            const double mSql = medida::mediana(sql);
            const double minSql = medida::minimo(sql);
            const double ratio = mSql > 0 ? medida::mediana(corrida) / mSql : 0;
            const double ratioMin = minSql > 0 ? medida::minimo(corrida) / minSql : 0;
            // Every line a row, in the stored order, and an empty one after.
            const bool bien = estado == ResultadoCarga::Completa && filas == lineas + 2
                && (lineas == 0 || primera == QString::number(1000001 + 199 % Articulos));
            out << QStringLiteral("| %1 | %2 | %3 (%4) | %5 | %6 | %7 | %8 | %9 (min %10, %11) |%12\n")
                       .arg(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"))
                       .arg(lineas)
                       .arg(lote.size())
                       .arg(distintas.size())
                       .arg(recorridas.isEmpty() ? QStringLiteral("yes")
                                                 : QStringLiteral("NO: ") + recorridas.join(QStringLiteral("; ")),
                           medida::tiempos(corrida), medida::tiempos(sql), QString::number(ratio, 'f', 2),
                           ratio <= 1.5 ? QStringLiteral("met") : QStringLiteral("MISSED"),
                           QString::number(ratioMin, 'f', 2),
                           ratioMin <= 1.5 ? QStringLiteral("met") : QStringLiteral("missed"),
                           bien ? QString() : QStringLiteral(" WRONG LOAD (%1 rows, %2)").arg(filas).arg(primera));
            out.flush();
            ModGlobal::BaseDatos().Desconectar();
            return bien;
        });
}
