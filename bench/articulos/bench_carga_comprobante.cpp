// Loading a stored order of 500 lines ("NP") into the grids of a new invoice
// ("FC") and showing them, as the invoice window brings it
// (ClsCmnCptes::AsignarDatosComprobante in the vouchers program, then the
// three grids shown on their tabs and painted), among 100,000 articles and
// 2,000 other orders, half of them invoiced, timed against the reads the
// load needs written by hand for the whole voucher at once: the settings,
// the voucher's type and sheet, its header, tasks, lines and other concepts,
// what later vouchers brought of its articles, the articles and their types,
// prepared and bound through Qt SQL on the same connection, every value read.
//
//     bench_carga_comprobante [lineas] [vueltas] [pedidos]   (default 500 7 2000)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.
#include "../BaseMedida.h"
#include "../Grabacion.h"
#include "SiembraArticulos.h"
#include "platform/core/ZonaHoraria.h"
#include "session/Configuracion.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "support/PlanDeConsulta.h"
#include "vouchers/entry/ClsCmnCptes.h"
#include "vouchers/entry/FixtureMotor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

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
        || !prueba::InsertaTipo(s, QStringLiteral("FC"), QStringLiteral("VENTAS"))
        || !s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TIPOARTICULO (Tipo, Descripcion) "
                                      "VALUES ('   1', 'Repuestos')")))
        return false;
    // The settings of a plain invoicing: orders delivered in part, stock not
    // moved by delivery notes, lines in their stored order.
    prueba::PoneClaves(
        { QStringLiteral("EntregaParcialRemito=SI"), QStringLiteral("DescargaStockRemitos=NO"),
            QStringLiteral("FacturaNPPreparadas=NO"), QStringLiteral("OrdenaPorCodigo=NO"),
            QStringLiteral("PideDepositoEnCptes=NO"), QStringLiteral("CONDIVA=1") });
    return true;
}

// The reads the load needs, written by hand for the whole voucher: the
// settings in one statement, the type's system, the printed lines per sheet,
// the header, tasks, lines and other concepts, what vouchers made from the
// order brought of each article, the lines' articles and their types.
medida::Sentencias lecturasPorConjunto()
{
    const QString cpte
        = QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?");
    const QVariantList v = { QStringLiteral("NP"), Pedido, 0 };
    const QString lineas = QStringLiteral("SELECT IDARTICULO FROM V_MV_CPTEINSUMOS") + cpte;
    return {
        { QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE IN "
                         "('DescargaStockRemitos', 'EntregaParcialRemito', 'FacturaNPPreparadas', "
                         "'OrdenaPorCodigo', 'PideDepositoEnCptes', 'CONDIVA')"),
            {} },
        { QStringLiteral("SELECT SISTEMA FROM V_TA_CPTE WHERE Codigo = ?"),
            { QStringLiteral("NP") } },
        { QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC = ? AND LETRA = ? "
                         "ORDER BY ID"),
            { QStringLiteral("FC"), QStringLiteral("A") } },
        { QStringLiteral("SELECT * FROM V_MV_CPTE") + cpte, v },
        { QStringLiteral("SELECT * FROM V_MV_CPTETAREAS") + cpte + QStringLiteral(" ORDER BY ID"),
            v },
        { QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS") + cpte + QStringLiteral(" ORDER BY ID"),
            v },
        { QStringLiteral("SELECT * FROM V_MV_CPTE_OBSERV") + cpte
                + QStringLiteral(" AND TIPO_OBS = 'OC' ORDER BY ID"),
            v },
        { QStringLiteral(
              "SELECT I.IDARTICULO, SUM(I.CANTIDAD) FROM V_MV_CPTE C "
              "JOIN V_MV_CPTEINSUMOS I ON I.TC = C.TC AND I.IDCOMPROBANTE = C.IDCOMPROBANTE "
              "AND I.IDCOMPLEMENTO = C.IDCOMPLEMENTO "
              "WHERE C.TCORIGEN IN ('RM', 'NP') AND C.COMPROBANTEORIGEN = ? "
              "AND COALESCE(C.ANULADA, 0) = 0 GROUP BY C.TCORIGEN, I.IDARTICULO"),
            { Pedido } },
        { QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO IN (") + lineas
                + QLatin1Char(')'),
            v },
        { QStringLiteral("SELECT Tipo, Descripcion FROM V_TA_TIPOARTICULO WHERE Tipo IN "
                         "(SELECT IdTipo FROM V_MA_ARTICULOS WHERE IDARTICULO IN (")
                + lineas + QStringLiteral("))"),
            v },
    };
}

// The invoice window: the three line grids on their tabs, the articles' in
// front, laid out for the invoice once, as the window does when it opens.
class Ventana : public QWidget
{
public:
    Ventana()
    {
        auto *capa = new QVBoxLayout(this);
        for (int i = 0; i < 3; ++i)
            pestanas.addTab(&tablas[i], ClsCmnCptes::PestanasGrilla().TabCaption[i]);
        capa->addWidget(&pestanas);
        pestanas.setCurrentIndex(1);
        resize(1200, 640);
    }
    void disponeGrillas(ClsCmnCptes &cptes)
    {
        const comprobantes::MedidorFuente medidor(tablas[1].font());
        comprobantes::CajaTexto t1, t2, t3;
        cptes.InicializaGrids(&vacias[0], &vacias[1], &vacias[2], &t1, &t2, &t3, medidor,
            QStringLiteral("FC"), &resumen);
    }
    // The grids shown and painted.
    void muestra(const ModeloGrilla *grillas)
    {
        for (int i = 0; i < 3; ++i)
            comprobantes::MuestraEnTabla(grillas[i], tablas[i]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        repaint();
    }

    QTabWidget pestanas;
    QTableView tablas[3];
    ModeloGrilla vacias[3] = { ModeloGrilla(QStringLiteral("MSFlexGrid1")),
        ModeloGrilla(QStringLiteral("MSFlexGrid2")), ModeloGrilla(QStringLiteral("MSFlexGrid3")) };
    ModeloGrilla resumen { QStringLiteral("MSFlexGrid4") };
};

} // namespace

int main(int argc, char **argv)
{
    FijaZonaHorariaDelSistema();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pedidos = app.arguments().size() > 3 ? app.arguments().at(3).toInt() : 2000;
    return medida::CorreEnMotores(app.arguments(), 500,
        "| engine | order lines | statements (distinct) | by index | shown and painted ms "
        "(median / min) | of it the load ms | set-based reads ms (statements) | ratio | target |\n"
        "|---|---|---|---|---|---|---|---|---|\n",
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
            // The window's tables read the grids: the grids outlive them.
            ModeloGrilla grillas[3];
            Ventana ventana;
            ventana.disponeGrillas(cptes);
            ventana.show();
            QCoreApplication::processEvents();

            int filas = 0;
            QString primera;
            QString tipo;
            ResultadoCarga::Estado estado = ResultadoCarga::Detenida;
            const auto carga = [&] {
                for (int i = 0; i < 3; ++i)
                    grillas[i] = ventana.vacias[i];
                qint16 reparto = 0;
                QString letra = QStringLiteral("A");
                const ResultadoCarga r = cptes.AsignarDatosComprobante(QStringLiteral("NP"), Pedido,
                    QStringLiteral("0"), &grillas[0], &grillas[1], &grillas[2], false, nullptr,
                    false, QString(), reparto, false, {}, QStringLiteral("FC"), letra);
                estado = r.estado;
                filas = grillas[1].Rows();
                primera = grillas[1].TextMatrix(1, 0).trimmed();
                tipo = grillas[1].TextMatrix(1, 59);
            };
            const medida::Sentencias lote = medida::GrabaSentencias(s, carga);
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
            // With TARVISOL_BENCH_SENTENCIAS, each statement of the load and
            // what it takes bare.
            if (qEnvironmentVariableIsSet("TARVISOL_BENCH_SENTENCIAS")) {
                QMap<QString, std::pair<int, double>> veces;
                QElapsedTimer reloj;
                for (const auto &[sql, valores] : lote) {
                    reloj.start();
                    medida::sentenciaDesnuda(s.baseQt(), sql, valores);
                    veces[sql].first++;
                    veces[sql].second += reloj.nsecsElapsed() / 1e6;
                }
                for (auto i = veces.cbegin(); i != veces.cend(); ++i)
                    out << i.value().first << "\t" << QString::number(i.value().second, 'f', 2)
                        << " ms\t" << i.key().left(120) << "\n";
            }

            const medida::Sentencias aMano = lecturasPorConjunto();
            bool aManoBien = true;
            const auto piso = [&] {
                for (const auto &[sql, valores] : aMano)
                    aManoBien
                        = medida::sentenciaDesnuda(s.baseQt(), sql, valores) >= 0 && aManoBien;
            };
            std::vector<double> soloCarga;
            QElapsedTimer reloj;
            const auto pantalla = [&] {
                reloj.start();
                carga();
                soloCarga.push_back(reloj.nsecsElapsed() / 1e6);
                ventana.muestra(grillas);
            };
            // One untimed round of each warms the caches.
            piso();
            pantalla();
            QCoreApplication::processEvents();
            soloCarga.clear();
            medida::Rondas r;
            for (int i = 0; i < vueltas; ++i) {
                const medida::Rondas una = medida::Alterna(1, piso, pantalla);
                r.piso.push_back(una.piso.front());
                r.pantalla.push_back(una.pantalla.front());
                QCoreApplication::processEvents();
            }
            const double mPiso = medida::mediana(r.piso);
            const double ratio = mPiso > 0 ? medida::mediana(r.pantalla) / mPiso : 0;
            // Every line a row, in the stored order, and an empty one after;
            // the first line's article and its type found.
            const bool bien = aManoBien && estado == ResultadoCarga::Completa && filas == lineas + 2
                && (lineas == 0
                    || (primera == QString::number(1000001 + 199 % Articulos)
                        && tipo == QLatin1String("Repuestos")))
                && ventana.tablas[1].model()->rowCount() == lineas + 1;
            out << QStringLiteral("| %1 | %2 | %3 (%4) | %5 | %6 | %7 | %8 (%9) | %10 | %11 |%12\n")
                       .arg(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite")
                                                             : QStringLiteral("PostgreSQL"))
                       .arg(lineas)
                       .arg(lote.size())
                       .arg(distintas.size())
                       .arg(recorridas.isEmpty()
                               ? QStringLiteral("yes")
                               : QStringLiteral("NO: ") + recorridas.join(QStringLiteral("; ")),
                           medida::tiempos(r.pantalla), medida::tiempos(soloCarga),
                           medida::tiempos(r.piso))
                       .arg(aMano.size())
                       .arg(QString::number(ratio, 'f', 2), medida::objetivo(r.pantalla, r.piso),
                           bien ? QString()
                                : QStringLiteral(" WRONG LOAD (%1 rows, %2, \"%3\")")
                                      .arg(filas)
                                      .arg(primera, tipo));
            out.flush();
            ModGlobal::BaseDatos().Desconectar();
            return bien;
        });
}
