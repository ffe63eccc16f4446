// The print data runs with each of their statements failed in turn: a work
// order, a delivery note with its request's pending supplies, and a
// collection receipt. Whatever fails is told, and the print work table holds
// only what the answer allows.

#include "printing/printdata/AuxiliarComprobantes.h"

#include "ComprobantesDePrueba.h"
#include "FilasDePrueba.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/RecorridoDeFallas.h"

#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using prueba::aplicacion;
using prueba::asiento;
using prueba::comprobante;
using prueba::factura;
using prueba::insumo;
using prueba::llenaOrdenDeTrabajo;
using prueba::plan;
using prueba::Puesto;
namespace db = tarvisol::db;

namespace {

// A delivery note of a request, installed (RETAIL): its own supplies and the
// request's pending ones.
bool llenaRemito(ClsBaseDatos &g)
{
    // The keys join three pieces into one text. The RM number is 0001, 00000020 and R run
    // together, the same pieces recorre() later passes one by one, so both places must change
    // together.
    const QString np = QStringLiteral("000100000003X");
    const QString rm = QStringLiteral("000100000020R");
    ModGlobal::GrabaDfg(QStringLiteral("RETAIL"), QStringLiteral("SI"));
    // The chain stops at the first insert that fails, which leaves that error for recorre() to
    // show. The RM row names the NP as its origin, and that ties the note to the request. A1
    // stands in both documents, while B2 is in the request alone. The B2 figures agree with each
    // other: 3 by 4 is 12, and the packed quantities 1 and 2 add up to 3.
    return comprobante(g, QStringLiteral("NP"), np, 0, 0)
        && comprobante(g, QStringLiteral("RM"), rm, 0, 0, { QStringLiteral("NP"), np })
        && insumo(g, { "NP", "000100000003X", 0, "A1", QStringLiteral("Codo"), 5, 10, 50, 8, "", "" })
        && insumo(g, { "NP", "000100000003X", 0, "B2", QStringLiteral("Caño"), 3, 4, 12, 3, "|K1|K2|",
                         "|1|2|" })
        && insumo(g, { "RM", "000100000020R", 0, "A1", QStringLiteral("Codo"), 5, 10, 50, 8, "", "" });
}

// A receipt applying an invoice, paid in cash and by an own cheque.
bool llenaRecibo(ClsBaseDatos &g)
{
    const QVariantList cheque { true, QStringLiteral("ch-0012"), QStringLiteral("20-12345678-9"),
        QStringLiteral("007"), QStringLiteral("2026-04-15 00:00:00") };
    // The figures must balance: 200 in cash and 400 by cheque make the 600 of the invoice and of
    // its application, and the -600 entry brings the sum of the three entries to zero.
    return plan(g) && factura(g, "FC", "000100000100A", "2026-01-10 00:00:00", 600)
        && aplicacion(g, "CB", "000100000007X", "FC", "000100000100A", 600)
        && asiento(g, { "CAJA", 200, QStringLiteral("  "), {} })
        && asiento(g, { "C1", -600, QStringLiteral("Cobro"), {} })
        && asiento(g, { "VALORES", 400, QString(), cheque });
}

} // namespace

class TstFallasDatos : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each data row, not once a slot, so no row starts with the session
    // state of the one before.
    void init()
    {
        prueba::reiniciaPuesto();
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    }
    void cleanup()
    {
        // The connection is reached through ModGlobal, so it is closed before the process state is
        // reset.
        ModGlobal::BaseDatos().Desconectar();
        ModGlobal::ReiniciaProceso();
    }
    // One share a run.
    void orden_data() { filas("orden de trabajo"); }
    // The three slots share one body. The flujo column picks the branch there, so its text must
    // match the literals compared in recorre().
    void orden() { recorre(); }
    void remito_data() { filas("remito de una solicitud"); }
    void remito() { recorre(); }
    void recibo_data() { filas("recibo de cobranza"); }
    void recibo() { recorre(); }

private:
    static void filas(const char *flujo);
    void recorre();
};

// Crosses each engine with two failure classes, a missing table and a lost connection, so two
// engines would give four rows a flow. The class travels as an int because the column is declared
// so, and recorre() casts it back.
void TstFallasDatos::filas(const char *flujo)
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("flujo");
    QTest::addColumn<int>("clase");
    for (const QString &m : prueba::motores()) {
        for (const auto &[c, nombre] : { std::pair { db::ClaseDeFalla::SinTabla, "sin tabla" },
                 std::pair { db::ClaseDeFalla::ConexionPerdida, "conexión perdida" } })
            QTest::addRow("%s, %s, %s", qPrintable(m), nombre, flujo)
                << m << QString::fromUtf8(flujo) << int(c);
    }
}

void TstFallasDatos::recorre()
{
    QFETCH(QString, motor);
    QFETCH(QString, flujo);
    QFETCH(int, clase);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::LogDePrueba log;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    const bool orden = flujo == QLatin1String("orden de trabajo");
    const bool remito = flujo == QLatin1String("remito de una solicitud");
    // The rows are stored before the walker exists, so a failure here is a broken setup and is
    // told with the database's own message.
    QVERIFY2(orden ? llenaOrdenDeTrabajo(g) : remito ? llenaRemito(g) : llenaRecibo(g),
        qPrintable(g.Errors().PrimeraDescripcion()));
    // The delivery note has no branch here because llenaRemito() already stored its setting.
    if (orden)
        ModGlobal::GrabaDfg(QStringLiteral("NoMostrarImportesEnOT"), QStringLiteral("SI"));
    else if (!remito)
        ModGlobal::GrabaDfg(QStringLiteral("IncluirCuitLibrador"), QStringLiteral("SI"));

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(g, *otra);
    r.nombre = QString::fromLatin1(QTest::currentDataTag());
    r.clase = db::ClaseDeFalla(clase);
    r.unaOperacion = true;
    // Every statement, the settings' reads included: a setting not read
    // shapes no row (each flow keeps one that changes its rows).
    const QStringList defectos = r.Recorre([&] {
        // The walker may call this more than once, so it holds the print call alone and leaves the
        // stored documents as they were set up.
        if (orden) {
            ModGlobal::GeneraAuxiliarComprobantes(
                QStringLiteral("OT"), "0001", "00000010", "A", "0", 3);
        } else if (remito) {
            ModGlobal::GeneraAuxiliarComprobantes(
                QStringLiteral("RM"), "0001", "00000020", "R", "0", 1);
        } else {
            // Built inside the lambda so that each run begins with a single empty formula and not
            // with what an earlier run left.
            QStringList formulas { QString() };
            IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
                "CB", "0001", "00000007", "X", QString(), formulas, 2, 4);
        }
    });
    // Without this check a flow that sent nothing would give an empty defect list and pass without
    // having tested a failure.
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasDatos)
#include "tst_fallasdatos.moc"
