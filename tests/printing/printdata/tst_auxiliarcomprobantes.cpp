#include "printing/printdata/AuxiliarComprobantes.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QtTest>

using tarvisol::db::ClsBaseDatos;

namespace {

bool comprobante(
    ClsBaseDatos &s, const char *tc, const char *id, int complemento, const char *comentarios)
{
    const QString i = QLatin1String(id);
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                     "SUCURSAL, NUMERO, LETRA, NOMBRE, IMPORTE, COMENTARIOS) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 'Cliente', 1234.5, ?)"),
        { QLatin1String(tc), i, complemento, i.left(4), i.mid(4, 8), i.mid(12),
            QString::fromUtf8(comentarios) });
}

qlonglong filas(ClsBaseDatos &s, const QString &clave)
{
    return s
        .AbrirRecordset(
            QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE CLAVEMAQUINA = ?"), { clave })
        .Valor(0)
        .toLongLong();
}

} // namespace

class tst_AuxiliarComprobantes : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void unComprobante_data() { prueba::motores_data(); }
    void unComprobante();
    void recibo_data() { prueba::motores_data(); }
    void recibo();
};

// The workstation's rows are replaced by the one voucher asked for; other
// workstations' rows stay; a range is not filled yet and fills nothing.
void tst_AuxiliarComprobantes::unComprobante()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(comprobante(g, "FC", "000100000010A", 0, ""));
    QVERIFY(comprobante(g, "FC", "000100000010A", 1, ""));
    QVERIFY(comprobante(g, "FC", "000100000011A", 0, ""));
    ModGlobal::ClaveMaquina = QStringLiteral("OTRO|PUESTO");
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0001", "00000011", "A", "0"));
    ModGlobal::ClaveMaquina = QStringLiteral("PUESTO|ANA");
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0001", "00000011", "A", "0"));
    QVERIFY(ModGlobal::GeneraAuxiliarComprobantes("FC", "0001", "00000010", "A", "1"));
    QCOMPARE(filas(g, ModGlobal::ClaveMaquina), 1);
    QCOMPARE(filas(g, QStringLiteral("OTRO|PUESTO")), 1);
    const auto rs = g.AbrirRecordset(QStringLiteral("SELECT IDCOMPROBANTE, IDCOMPLEMENTO, NOMBRE "
                                                    "FROM AUX_MV_CPTE WHERE CLAVEMAQUINA = ?"),
        { ModGlobal::ClaveMaquina });
    QCOMPARE(rs.Texto(QStringLiteral("IDCOMPROBANTE")), QStringLiteral("000100000010A"));
    QCOMPARE(rs.Texto(QStringLiteral("IDCOMPLEMENTO")), QStringLiteral("1"));
    QCOMPARE(rs.Texto(QStringLiteral("NOMBRE")), QStringLiteral("Cliente"));

    QVERIFY(!ModGlobal::GeneraAuxiliarComprobantes(
        "FC", "0001", "00000010", "A", "0", 3, "0001", "00000011", "A", "0"));
    QCOMPARE(filas(g, ModGlobal::ClaveMaquina), 1);
}

// A receipt: one set of rows per copy and its formulas, values quoted.
void tst_AuxiliarComprobantes::recibo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    ModGlobal::ClaveMaquina = QStringLiteral("PUESTO|ANA");
    QVERIFY(comprobante(g, "CB", "000100000007X", 0, "Cobro de O'Brien"));
    QStringList formulas = { QString() };
    QVERIFY(IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
        "CB", "0001", "00000007", "X", QString(), formulas, 2, -1));
    QCOMPARE(filas(g, ModGlobal::ClaveMaquina), 2);
    QCOMPARE(formulas,
        QStringList({ "", "Prm_ImporteCpte = '1234.5'", "Prm_Concepto = 'Cobro de O''Brien'" }));

    QVERIFY(!IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
        "CB", "0001", "00000008", "X", QString(), formulas, 1, -1));
    QCOMPARE(formulas.size(), 3);
    QCOMPARE(filas(g, ModGlobal::ClaveMaquina), 2);
}

QTEST_MAIN(tst_AuxiliarComprobantes)
#include "tst_auxiliarcomprobantes.moc"
