// Stock updates of several workstations at once, each a process of its own.
#include "stock/PuestoStock.h"

#include "session/SesionGlobal.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::comprobantes;
using db::ClsBaseDatos;

namespace {

using namespace prueba::stock;

double suma(ClsBaseDatos &s, const QString &sql)
{
    return s.AbrirRecordset(sql).Valor(0).toDouble();
}

} // namespace

class tst_StockConcurrente : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void ultimosCinco_data() { prueba::motores_data(); }
    void ultimosCinco();
    void ochoPuestos_data() { prueba::motores_data(); }
    void ochoPuestos();
};

// Two workstations take the last 5 of lot L1 at once: one stores, the other
// is refused, and the lot ends at 0, never below.
void tst_StockConcurrente::ultimosCinco()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY2(preparaFixture(s), prueba::PrimerError(s).constData());
    QList<int> salidas = correPuestos(b, QStringLiteral("ultimos"), 2, 1);
    std::sort(salidas.begin(), salidas.end());
    QCOMPARE(salidas, (QList<int> { Bien, Rechazo }));
    QCOMPARE(suma(s, QStringLiteral("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE NROLOTE = 'L1'")), 0.0);
    QCOMPARE(suma(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'RM'")), 1.0);
}

// Eight workstations store 200 vouchers each: the stock is the sum of all
// their movements, every incoming voucher has an automatic lot of its own
// and every delivery of the composite article a supplies voucher of its own.
void tst_StockConcurrente::ochoPuestos()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY2(preparaFixture(s), prueba::PrimerError(s).constData());
    prueba::PoneClaves({ QStringLiteral("AsignacionAutomaticaDeLoteING=SI") });
    const int puestos = 8;
    const int vueltas = 200;
    const QList<int> salidas = correPuestos(b, QStringLiteral("movimientos"), puestos, vueltas);
    QCOMPARE(salidas, QList<int>(puestos, Bien));
    double esperado = 0;
    for (int k = 0; k < vueltas; k += 2)
        esperado += k % 7 + 1;
    esperado *= puestos;
    QCOMPARE(suma(s, QStringLiteral("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE IDARTICULO = 'X'")),
        esperado);
    const int entradas = puestos * vueltas / 2;
    QCOMPARE(suma(s, QStringLiteral("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE IDARTICULO = 'COMP'")),
        double(-entradas));
    QCOMPARE(suma(s, QStringLiteral("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE IDARTICULO = 'C1'")),
        double(-2 * entradas));
    QCOMPARE(suma(s, QStringLiteral("SELECT COUNT(DISTINCT NROLOTE) FROM V_MV_STOCK WHERE TC = 'IR'")),
        double(entradas));
    QCOMPARE(suma(s, QStringLiteral("SELECT COUNT(DISTINCT IDCOMPROBANTE) FROM V_MV_STOCK "
                                    "WHERE TC = 'PE'")),
        double(entradas));
    QCOMPARE(suma(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'PE'")),
        double(entradas));
}

int main(int argc, char **argv)
{
    const QStringList args = [&] {
        QStringList r;
        for (int i = 0; i < argc; ++i)
            r << QString::fromLocal8Bit(argv[i]);
        return r;
    }();
    if (args.value(1) == QLatin1String("--puesto")) {
        QCoreApplication app(argc, argv);
        return puesto(args);
    }
    QApplication app(argc, argv);
    tst_StockConcurrente t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_stockconcurrente.moc"
