// The voucher print data of many work orders in one run: the workstation's
// rows of the print work table replaced by the heading blocks, tasks,
// supplies with their lots, other concepts, header and footer of every order
// (GeneraAuxiliarComprobantes with a list of IDs), timed against its bare
// SQL: the statements the run sent, recorded once and replayed prepared and
// bound through Qt SQL in one transaction on the same connection.
//
//     bench_datos_impresion [ordenes] [vueltas]     (default 1000 7)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.
#include "BaseMedida.h"
#include "Medida.h"
#include "generador/Generador.h"
#include "platform/core/ZonaHoraria.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "printing/printdata/AuxiliarComprobantes.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <vector>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

// Supplies with lots and the three kinds of observation of every order.
bool completaOrdenes(ClsBaseDatos &base)
{
    const char *detalles[] = {
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
        "IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, IMPORTE_S_IVA, NRO_LOTE, NRO_SERIE) SELECT TC, "
        "IDCOMPROBANTE, IDCOMPLEMENTO, 'ART-1', 'Filtro de aceite', 'UN', 2, 10, 20, 8.26, '|L1|L2|', "
        "'|1|1|' FROM V_MV_CPTE WHERE TC = 'OT'",
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, "
        "IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, IMPORTE_S_IVA) SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
        "'ART-2', 'Junta', 'UN', 1, 7, 7, 5.79 FROM V_MV_CPTE WHERE TC = 'OT'",
        "INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION) SELECT "
        "TC, IDCOMPROBANTE, IDCOMPLEMENTO, 'EN', 'Retira el cliente' FROM V_MV_CPTE WHERE TC = 'OT'",
        "INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION, IMPORTE, "
        "IMPORTE_S_IVA) SELECT TC, IDCOMPROBANTE, IDCOMPLEMENTO, 'OC', 'Flete', 50, 41.32 FROM V_MV_CPTE "
        "WHERE TC = 'OT'",
        "INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, OBSERVACION) SELECT "
        "TC, IDCOMPROBANTE, IDCOMPLEMENTO, 'PP', 'Garantía de 90 días' FROM V_MV_CPTE WHERE TC = 'OT'",
    };
    for (const char *sql : detalles) {
        if (!base.Ejecutar(QLatin1String(sql)))
            return false;
    }
    return true;
}

bool mide(const QString &motor, int cuantas, int vueltas, QTextStream &out)
{
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out))
        return false;
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    ModGlobal::ClaveMaquina = QStringLiteral("BANCO|MEDIDA");
    generador::Generador g(base);
    generador::OpcionesOrdenes o;
    o.ordenes = cuantas;
    QElapsedTimer reloj;
    reloj.start();
    if (!g.MaestrosOrdenes(o) || !g.Ordenes(o) || !completaOrdenes(base)) {
        out << motor << ": " << g.Error() << "\n";
        return false;
    }
    base.Ejecutar(QStringLiteral("ANALYZE"));
    const double generacion = reloj.elapsed() / 1000.0;

    QStringList ids;
    for (db::Recordset rs = base.AbrirRecordset(QStringLiteral("SELECT ID FROM V_MV_CPTE WHERE TC = 'OT' ORDER BY ID"));
         !rs.Eof() && ids.size() < cuantas; rs.MoveNext())
        ids << rs.Texto(0);
    const QString lista = ids.join(QLatin1Char(','));
    auto llena = [&] {
        return ModGlobal::GeneraAuxiliarComprobantes(QStringLiteral("OT"), {}, {}, {}, QStringLiteral("0"),
            3, {}, {}, {}, {}, lista);
    };

    // The statements of one run, as the session sent them.
    QList<std::pair<QString, QVariantList>> lote;
    db::setObservadorSentencias(base, [&](const QString &sql, const QVariantList &v) { lote.append({ sql, v }); });
    const quint64 antes = base.SentenciasEjecutadas();
    const bool ok = llena();
    const quint64 sentencias = base.SentenciasEjecutadas() - antes;
    db::setObservadorSentencias(base, {});
    const qlonglong filas = base.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE")).Valor(0).toLongLong();

    auto desnuda = [&] {
        QSqlDatabase q = base.baseQt();
        q.transaction();
        for (const auto &[sql, valores] : lote)
            medida::sentenciaDesnuda(q, sql, valores);
        q.commit();
    };
    desnuda();
    llena();
    std::vector<double> sql, corrida;
    for (int i = 0; i < vueltas; ++i) {
        reloj.restart();
        desnuda();
        sql.push_back(reloj.nsecsElapsed() / 1e6);
        reloj.restart();
        llena();
        corrida.push_back(reloj.nsecsElapsed() / 1e6);
    }
    const double mSql = medida::mediana(sql);
    out << QStringLiteral("| %1 | %2 | %3 s | %4 | %5 | %6 | %7 | %8 | %9 |\n")
               .arg(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"))
               .arg(ids.size())
               .arg(generacion, 0, 'f', 1)
               .arg(filas)
               .arg(sentencias)
               .arg(medida::tiempos(corrida), medida::tiempos(sql),
                   QString::number(mSql > 0 ? medida::mediana(corrida) / mSql : 0, 'f', 2),
                   medida::objetivo(corrida, sql));
    out.flush();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    tarvisol::FijaZonaHorariaDelSistema();
    QCoreApplication app(argc, argv);
    return medida::CorreEnMotores(app.arguments(), 1000,
        "| engine | orders | generation | rows written | statements | run ms (median / min) | "
        "bare SQL ms | ratio | target |\n|---|---|---|---|---|---|---|---|---|\n",
        mide);
}
