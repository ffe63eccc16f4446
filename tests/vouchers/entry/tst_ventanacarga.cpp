// A voucher-entry window as the suite's voucher programs lay it out (the
// three line grids on tabs and the summary under them), starting an invoice
// from a stored order: what the operator sees after the copy.
#include "vouchers/entry/ClsCmnCptes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "support/BaseDePrueba.h"
#include "vouchers/entry/FixtureMotor.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace tarvisol;
using comprobantes::CajaTexto;
using comprobantes::ModeloGrilla;
using comprobantes::ResultadoCarga;

namespace {

const QString Pedido = QStringLiteral("000100000012X");

// An order of four articles, a freight charge and no task, for customer C1.
bool siembra(db::ClsBaseDatos &s)
{
    if (!prueba::InsertaTipo(s, QStringLiteral("NP"), QStringLiteral("VENTAS"))
        || !prueba::InsertaTipo(s, QStringLiteral("FC"), QStringLiteral("VENTAS")))
        return false;
    struct Articulo
    {
        const char *codigo;
        const char *descripcion;
        double cantidad;
        double precio;
    };
    const Articulo articulos[] = {
        { "1001", "Filtro de aire acondicionado 12000 BTU", 4, 1850.5 },
        { "1002", "Gas refrigerante R410A (kg)", 2.5, 9200 },
        { "1003", "Capacitor de marcha 35 uF", 1, 4300 },
        { "1004", "Cañería de cobre 1/4\" (m)", 6, 2750 },
    };
    int secuencia = 0;
    for (const Articulo &a : articulos) {
        const QString codigo = QString::fromUtf8(a.codigo);
        const QString descripcion = QString::fromUtf8(a.descripcion);
        if (!prueba::Inserta(s, QStringLiteral("V_MA_ARTICULOS"),
                { { "IDARTICULO", codigo }, { "DESCRIPCION", descripcion }, { "IDUNIDAD", "UN" },
                    { "TASAIVA", 21 } })
            || !prueba::Inserta(s, QStringLiteral("V_MV_CPTEINSUMOS"),
                { { "TC", "NP" }, { "IDCOMPROBANTE", Pedido }, { "IDCOMPLEMENTO", 0 },
                    { "SECUENCIA", ++secuencia }, { "IDARTICULO", codigo },
                    { "DESCRIPCION", descripcion }, { "CANTIDAD", a.cantidad },
                    { "IDUNIDAD", "UN" }, { "IDUNIDADBASE", "UN" }, { "CANTIDADUD", a.cantidad },
                    { "IMPORTE", a.precio }, { "IMPORTE_S_IVA", a.precio },
                    { "TOTAL", a.precio * a.cantidad }, { "TOTALFINAL", a.precio * a.cantidad * 1.21 },
                    { "ALICIVA", 21 }, { "EQUIV_UDBASE", 1 } }))
            return false;
    }
    return prueba::Inserta(s, QStringLiteral("V_MV_CPTE"),
               { { "TC", "NP" }, { "IDCOMPROBANTE", Pedido }, { "IDCOMPLEMENTO", 0 },
                   { "CUENTA", "C1" }, { "NOMBRE", "HOTEL DEL LAGO" }, { "IDREPARTO", 0 },
                   { "COTIZACION", 1 } })
        && prueba::Inserta(s, QStringLiteral("V_MV_CPTE_OBSERV"),
            { { "TC", "NP" }, { "IDCOMPROBANTE", Pedido }, { "IDCOMPLEMENTO", 0 },
                { "TIPO_OBS", "OC" }, { "OBSERVACION", "Flete hasta obra" }, { "IMPORTE", 1815 },
                { "IMPORTE_S_IVA", 1500 } });
}

// The window: a title, the three line grids on their tabs, the summary and
// the load's result in the bottom line.
class VentanaComprobante : public QWidget
{
public:
    VentanaComprobante()
    {
        auto *capa = new QVBoxLayout(this);
        capa->addWidget(&titulo);
        for (int i = 0; i < 3; ++i)
            pestanas.addTab(&tablas[i], ClsCmnCptes::PestanasGrilla().TabCaption[i]);
        capa->addWidget(&pestanas, 3);
        capa->addWidget(&resumen, 1);
        capa->addWidget(&estado);
        setWindowTitle(QStringLiteral("Factura"));
        resize(1200, 640);
    }

    // Lays the grids out for the new invoice and copies the order into them.
    ResultadoCarga cargaPedido()
    {
        const comprobantes::MedidorFuente medidor(tablas[1].font());
        CajaTexto t1, t2, t3;
        cptes.InicializaGrids(&g1, &g2, &g3, &t1, &t2, &t3, medidor, QStringLiteral("FC"), &g4);
        qint16 reparto = 0;
        const ResultadoCarga r = cptes.AsignarDatosComprobante(QStringLiteral("NP"), Pedido,
            QStringLiteral("0"), &g1, &g2, &g3, false, nullptr, false, QString(), reparto, false,
            comprobantes::FiltroTareas(), QStringLiteral("FC"), letra);
        ClsCmnCptes::PestanasGrilla tabs;
        cptes.TotalizadorControl(&g1, &g2, &g3, g4, tabs, false, false);
        titulo.setText(QStringLiteral("Factura \"%1\" a HOTEL DEL LAGO, del pedido %2").arg(letra, Pedido));
        const ModeloGrilla *grillas[] = { &g1, &g2, &g3 };
        for (int i = 0; i < 3; ++i)
            comprobantes::MuestraEnTabla(*grillas[i], tablas[i]);
        comprobantes::MuestraEnTabla(g4, resumen);
        estado.setText(r.estado == ResultadoCarga::Completa
                ? QStringLiteral("Pedido copiado completo.")
                : r.Mensaje);
        pestanas.setCurrentIndex(1);
        return r;
    }

    ClsCmnCptes cptes;
    ModeloGrilla g1 { QStringLiteral("MSFlexGrid1") }, g2 { QStringLiteral("MSFlexGrid2") },
        g3 { QStringLiteral("MSFlexGrid3") }, g4 { QStringLiteral("MSFlexGrid4") };
    QString letra;
    QLabel titulo, estado;
    QTabWidget pestanas;
    QTableView tablas[3];
    QTableView resumen;
};

} // namespace

class tst_VentanaCarga : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { m_base.cierra(); }
    void pedidoAFactura_data() { prueba::motores_data(); }
    void pedidoAFactura();

private:
    prueba::BaseSembrada m_base { siembra };
};

void tst_VentanaCarga::pedidoAFactura()
{
    QFETCH(QString, motor);
    REQUIERE_SEMBRADA(m_base.abre(motor), m_base);

    VentanaComprobante v;
    const ResultadoCarga r = v.cargaPedido();
    QCOMPARE(r.estado, ResultadoCarga::Completa);
    QCOMPARE(v.letra, QStringLiteral("A"));

    // Four article lines and the empty row for entry; the freight charge in
    // the other concepts; no task.
    const QAbstractItemModel &articulos = *v.tablas[1].model();
    const auto texto = [](const QAbstractItemModel &m, int f, int c) {
        return m.index(f, c).data().toString();
    };
    QCOMPARE(articulos.rowCount(), 5);
    QCOMPARE(texto(articulos, 0, 0), QStringLiteral("1001"));
    QCOMPARE(texto(articulos, 3, 1), QStringLiteral("Cañería de cobre 1/4\" (m)"));
    // The quantity in the workstation's own form ("2,5" on a desktop of
    // decimal comma), read back as the grid reads what is typed in it.
    QCOMPARE(ModGlobal::LeeDecimalTecleado(texto(articulos, 1, 7)).value_or(QString()),
        QStringLiteral("2.5"));
    QVERIFY(texto(articulos, 4, 0).isEmpty());
    QCOMPARE(texto(*v.tablas[2].model(), 0, 0), QStringLiteral("Flete hasta obra"));
    QCOMPARE(v.tablas[0].model()->rowCount(), 1);

    // What the operator sees: the window drawn, and kept where
    // TARVISOL_CAPTURAS says, to be looked at.
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    const QImage imagen = v.grab().toImage();
    QVERIFY(!imagen.isNull());
    const QString capturas = qEnvironmentVariable("TARVISOL_CAPTURAS");
    if (!capturas.isEmpty()) {
        imagen.save(QStringLiteral("%1/factura-%2.png").arg(capturas, motor));
        v.pestanas.setCurrentIndex(2);
        v.grab().save(QStringLiteral("%1/factura-otros-%2.png").arg(capturas, motor));
    }
}

QTEST_MAIN(tst_VentanaCarga)
#include "tst_ventanacarga.moc"
