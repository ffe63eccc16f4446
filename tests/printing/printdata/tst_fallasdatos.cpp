// The print data runs with each of their statements failed in turn: a work
// order, a delivery note with its request's pending supplies, and a
// collection receipt. Whatever fails is told, and the print work table holds
// only what the answer allows.

#include "printing/printdata/AuxiliarComprobantes.h"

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
using prueba::ejecuta;
namespace db = tarvisol::db;

namespace {

const QString Puesto = QStringLiteral("PUESTO|ANA");
const QString Recibo = QStringLiteral("000100000007X");

bool comprobante(ClsBaseDatos &s, const QString &tc, const QString &id, int complemento,
    const QVariant &importe, const QVariantList &origen = { QVariant(), QVariant() })
{
    return ejecuta(s,
        QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, "
                       "LETRA, NOMBRE, IMPORTE, TCORIGEN, COMPROBANTEORIGEN) VALUES (?, ?, ?, ?, ?, ?, "
                       "'Cliente', ?, ?, ?)"),
        { tc, id, complemento, id.left(4), id.mid(4, 8), id.mid(12), importe, origen.at(0), origen.at(1) });
}

bool observacion(ClsBaseDatos &s, const QString &tc, const QString &id, const char *tipo,
    const QString &texto, double importe = 0, double sinIva = 0)
{
    return ejecuta(s,
        QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_OBS, "
                       "OBSERVACION, IMPORTE, IMPORTE_S_IVA) VALUES (?, ?, 0, ?, ?, ?, ?)"),
        { tc, id, QLatin1String(tipo), texto, importe, sinIva });
}

bool tarea(ClsBaseDatos &s, const QString &id, const char *idTarea, const QString &descripcion,
    const QString &adicional, double minutos, double valorHora, double total, double sinIva)
{
    return ejecuta(s,
        QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, "
                       "DESCRIPCION, DESCRIPCIONADICIONAL, HORAS, VALORHORA, TOTAL, VALORHORA_S_IVA) "
                       "VALUES ('OT', ?, 0, ?, ?, ?, ?, ?, ?, ?)"),
        { id, QLatin1String(idTarea), descripcion, adicional, minutos, valorHora, total, sinIva });
}

struct Insumo
{
    const char *tc;
    const char *id;
    int complemento;
    const char *articulo;
    QString descripcion;
    double cantidad, precio, total, sinIva;
    const char *lotes, *cantidades;
};

bool insumo(ClsBaseDatos &s, const Insumo &i)
{
    return ejecuta(s,
        QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, "
                       "DESCRIPCION, IDUNIDAD, CANTIDAD, IMPORTE, TOTAL, IMPORTE_S_IVA, ALICIVA, NRO_LOTE, "
                       "NRO_SERIE, PORCDTO, IMPUESTOS, CONTROLADOPOR, CANTIDADUD, IDUNIDADBASE, "
                       "EQUIV_UDBASE, CANTIDAD_ORIGEN) VALUES (?, ?, ?, ?, ?, 'UN', ?, ?, ?, ?, 21, ?, ?, "
                       "5, 0, '2', ?, 'UN', 1, ?)"),
        { QLatin1String(i.tc), QLatin1String(i.id), i.complemento, QLatin1String(i.articulo),
            i.descripcion, i.cantidad, i.precio, i.total, i.sinIva, QLatin1String(i.lotes),
            QLatin1String(i.cantidades), i.cantidad, i.cantidad });
}

// A work order with tasks, supplies and lots and its three kinds of
// observation; an apostrophe in every text.
bool llenaOrdenDeTrabajo(ClsBaseDatos &g)
{
    const QString ot = QStringLiteral("000100000010A");
    return comprobante(g, QStringLiteral("OT"), ot, 0, 1234.5)
        && observacion(g, QStringLiteral("OT"), ot, "EN", QStringLiteral("Cliente O'Brien"))
        && observacion(g, QStringLiteral("OT"), ot, "EN", QStringLiteral("Segunda cabecera"))
        && observacion(g, QStringLiteral("OT"), ot, "OC", QStringLiteral("Flete de O'Brien"), 50, 41.32)
        && observacion(g, QStringLiteral("OT"), ot, "OC", QStringLiteral("Sin cargo"), 0, 0)
        && observacion(g, QStringLiteral("OT"), ot, "PP", QStringLiteral("Gracias, O'Brien"))
        && tarea(g, ot, "T1", QStringLiteral("Cambio de filtro"), QStringLiteral("Usar repuesto nuevo"),
            90, 1500, 2250, 1239.67)
        && tarea(g, ot, "T2", QStringLiteral("Revisión d'O'Brien"), QStringLiteral("   "), 6000, 0, 0, 0)
        && insumo(g, { "OT", "000100000010A", 0, "ART1", QStringLiteral("Caño de 3/4' O'Brien"), 2, 100,
                         200, 82.64, "|L1|L2|", "|5|3|" })
        && insumo(g, { "OT", "000100000010A", 0, "ART2", QStringLiteral("Tornillo"), 10, 1.5, 15, 1.24,
                         "", "" })
        && insumo(g, { "OT", "000100000010A", 0, "ART3", QStringLiteral("Junta"), 1, 7, 7, 5.79,
                         "|L7|", "|1|" });
}

// A delivery note of a request, installed (RETAIL): its own supplies and the
// request's pending ones.
bool llenaRemito(ClsBaseDatos &g)
{
    const QString np = QStringLiteral("000100000003X");
    const QString rm = QStringLiteral("000100000020R");
    ModGlobal::GrabaDfg(QStringLiteral("RETAIL"), QStringLiteral("SI"));
    return comprobante(g, QStringLiteral("NP"), np, 0, 0)
        && comprobante(g, QStringLiteral("RM"), rm, 0, 0, { QStringLiteral("NP"), np })
        && insumo(g, { "NP", "000100000003X", 0, "A1", QStringLiteral("Codo"), 5, 10, 50, 8, "", "" })
        && insumo(g, { "NP", "000100000003X", 0, "B2", QStringLiteral("Caño"), 3, 4, 12, 3, "|K1|K2|",
                         "|1|2|" })
        && insumo(g, { "RM", "000100000020R", 0, "A1", QStringLiteral("Codo"), 5, 10, 50, 8, "", "" });
}

bool cuenta(ClsBaseDatos &s, const char *codigo, const char *descripcion, const char *medio,
    const char *vista = "", const char *opcional = "")
{
    return ejecuta(s,
        QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion, TipoVista, MedioDePago) "
                       "VALUES (?, ?, ?, ?, ?)"),
        { QLatin1String(codigo), QLatin1String(opcional), QString::fromUtf8(descripcion),
            QLatin1String(vista), QLatin1String(medio) });
}

bool aplicacion(ClsBaseDatos &s, const char *tc, const char *id, const char *tcOrigen,
    const char *idOrigen, double importe, const char *cuentaCliente = "C1", const char *tcPrint = "CB")
{
    const QString o = QLatin1String(idOrigen);
    return ejecuta(s,
        QStringLiteral("INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, CUENTA, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                       "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, IDCOMPROBANTE_PRINT) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { QLatin1String(tc), QLatin1String(id), QLatin1String(cuentaCliente), QLatin1String(tcOrigen), o,
            o.left(4), o.mid(4, 8), o.mid(12), importe, QLatin1String(tcPrint), Recibo });
}

struct Linea
{
    const char *cuenta;
    double importe;
    QString detalle;
    QVariantList extra; // CHPROPIO, NROCOMPROBANTEBANCARIO, TJ_OBSERVACIONES, IDBANCO, VENCIMIENTO,
                        // TJ_NROCUPON, TJ_NROSOCIO, TJ_CUOTAS
};

bool asiento(ClsBaseDatos &s, const Linea &l, const char *tc = "CB")
{
    QVariantList extra = l.extra;
    while (extra.size() < 8)
        extra << QVariant();
    return ejecuta(s,
        QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, CUENTA, FECHA, Importe, Detalle, "
                       "CHPROPIO, NROCOMPROBANTEBANCARIO, TJ_OBSERVACIONES, IDBANCO, VENCIMIENTO, "
                       "TJ_NROCUPON, TJ_NROSOCIO, TJ_CUOTAS) VALUES (?, '0001', '00000007', 'X', ?, "
                       "'2026-03-02 00:00:00', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QVariantList { QLatin1String(tc), QLatin1String(l.cuenta), l.importe, l.detalle } + extra);
}

bool factura(ClsBaseDatos &s, const char *tc, const char *id, const char *fecha, double importe,
    const char *cuentaCliente = "C1")
{
    const QString i = QLatin1String(id);
    return ejecuta(s,
        QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, "
                       "CUENTA, FECHA, IMPORTE) VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?)"),
        { QLatin1String(tc), i, i.left(4), i.mid(4, 8), i.mid(12), QLatin1String(cuentaCliente),
            QLatin1String(fecha), importe });
}

// Accounts of the means of payment and the withholding settings.
bool plan(ClsBaseDatos &s)
{
    return cuenta(s, "C1", "Cliente O'Brien", "") && cuenta(s, "CAJA", "Caja", "ef")
        && cuenta(s, "VALORES", "Valores a depositar", "CH") && cuenta(s, "VISA", "Visa", "TJ")
        && cuenta(s, "BANCO", "Banco cuenta corriente", "CH", "BC")
        && cuenta(s, "DEBITO", "Débito automático", "DB ", "", "DB1")
        && cuenta(s, "RETIVA", "Retención IVA", "") && cuenta(s, "DESC", "Descuentos", "")
        && ejecuta(s, QStringLiteral("INSERT INTO TA_CUENTASIVA (CB_RETIVA, CB_RETIB, CB_RETGAN, "
                                     "CB_DESCUENTO, PG_RETIVA, CFI_RETPERC, CFI_RETIBTOS, CFI_RETIGAN) VALUES "
                                     "('RETIVA', '', 'RETGAN', 'DESC', '', 'PERC', 'IBTOS', 'IGAN')"))
        && ejecuta(s, QStringLiteral("INSERT INTO V_TA_BANCOS (IdBanco, Descripcion) VALUES ('007', 'Banco "
                                     "Galicia')"));
}

// A receipt applying an invoice, paid in cash and by an own cheque.
bool llenaRecibo(ClsBaseDatos &g)
{
    const QVariantList cheque { true, QStringLiteral("ch-0012"), QStringLiteral("20-12345678-9"),
        QStringLiteral("007"), QStringLiteral("2026-04-15 00:00:00") };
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
    void init()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::ReiniciaRegional();
        ModGlobal::Regional().SimboloDecimal = QStringLiteral(",");
        ModGlobal::Regional().SimboloMiles = QStringLiteral(".");
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
        ModGlobal::CantidadDecimales = QStringLiteral("2");
        ModGlobal::ClaveMaquina = Puesto;
    }
    void cleanup()
    {
        ModGlobal::BaseDatos().Desconectar();
        ModGlobal::ReiniciaProceso();
    }
    // One share a run.
    void orden_data() { filas("orden de trabajo"); }
    void orden() { recorre(); }
    void remito_data() { filas("remito de una solicitud"); }
    void remito() { recorre(); }
    void recibo_data() { filas("recibo de cobranza"); }
    void recibo() { recorre(); }

private:
    static void filas(const char *flujo);
    void recorre();
};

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
    QVERIFY2(orden ? llenaOrdenDeTrabajo(g) : remito ? llenaRemito(g) : llenaRecibo(g),
        qPrintable(g.Errors().PrimeraDescripcion()));

    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());
    prueba::RecorridoDeFallas r(g, *otra);
    r.nombre = QString::fromLatin1(QTest::currentDataTag());
    r.clase = db::ClaseDeFalla(clase);
    r.unaOperacion = true;
    // What the configuration reads is walked by its own tests.
    r.patron = QRegularExpression(QStringLiteral("^(?!.*\\bTA_CONFIGURACION\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList defectos = r.Recorre([&] {
        if (orden) {
            ModGlobal::GeneraAuxiliarComprobantes(
                QStringLiteral("OT"), "0001", "00000010", "A", "0", 3);
        } else if (remito) {
            ModGlobal::GeneraAuxiliarComprobantes(
                QStringLiteral("RM"), "0001", "00000020", "R", "0", 1);
        } else {
            QStringList formulas { QString() };
            IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
                "CB", "0001", "00000007", "X", QString(), formulas, 2, 4);
        }
    });
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasDatos)
#include "tst_fallasdatos.moc"
