/*
 * Checks, on a fresh SQLite or PostgreSQL test database per row, the signs that ClsCmnCptes gives
 * a voucher type and its search for spnl movements. Each case opens the global session, writes its
 * rows straight through SQL and then asks the class, which has to find them there. Message boxes
 * are scripted where a sign is asked for, so a case can tell a missing type from one that cannot
 * be read.
 */
#include "vouchers/entry/ClsCmnCptes.h"

#include "platform/core/ClsUtilidades.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QtTest>

using namespace tarvisol;

class tst_SignoStock : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around every data row, so no row inherits process state from
    // the one before.
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void signo_data();
    void signo();
    void spnl_data() { prueba::motores_data(); }
    void spnl();
    void tiposQueNoSePuedenLeer_data() { prueba::motores_data(); }
    void tiposQueNoSePuedenLeer();
};

void tst_SignoStock::signo_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc"); // as the caller passes it
    QTest::addColumn<QString>("es"); // stored; "-" for Null
    QTest::addColumn<QString>("signoGuardado"); // stored Signo; "" for Null
    QTest::addColumn<bool>("debitoProveedor");
    QTest::addColumn<int>("stock");
    QTest::addColumn<int>("libroIVA");
    struct Caso
    {
        const char *nombre, *tc, *es, *signo;
        bool debito;
        int stock, iva;
    };
    // The expected signs are stock, then VAT book. TR with Signo -5 expects -1 and -5: the stored
    // number reaches the VAT book unreduced, while stock keeps to one unit.
    const Caso casos[] = {
        { "IR entra", "IR", "-", "", false, 1, 1 },
        { "FC sale; el IVA fijo gana a Signo", "FC", "-", "-1", false, -1, 1 },
        { "nd en minúsculas", "nd", "-", "", false, -1, 1 },
        { "ND débito de proveedor", "ND", "-", "", true, -1, -1 },
        { "ND con un blanco: ninguna lista", "ND ", "-", "", true, 1, 1 },
        { "NC con ES S sale", "NC", "S", "", false, -1, -1 },
        { "e minúscula entra", "VS", "e", "", false, 1, 1 },
        { "NC con Signo 1", "NC", "-", "1", false, 1, 1 },
        { "NC con Signo 0", "NC", "-", "0", false, 1, 1 },
        { "Signo 2 tal cual", "AJN", "-", "2", false, -1, 2 },
        { "TK entra", "TK", "-", "", false, 1, 1 },
        { "NCCP: stock +1, IVA -1", "NCCP", "-", "", false, 1, -1 },
        { "tipo no listado", "ZZ", "-", "", false, 1, 1 },
        { "TR sale", "TR", "-", "-5", false, -1, -5 },
        { "código numérico alineado", "7", "S", "", false, -1, 1 },
    };
    for (const QString &m : prueba::motores()) {
        for (const Caso &c : casos) {
            // The engine goes into the row name because each case runs once per engine: 15 cases
            // and the missing type, on two engines, make 32 rows.
            QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(c.nombre)))
                << m << QString::fromUtf8(c.tc) << QString::fromUtf8(c.es)
                << QString::fromUtf8(c.signo) << c.debito << c.stock << c.iva;
        }
        // An empty ES, unlike "-", makes signo() skip the insert, so NOEX has no row to be found.
        QTest::newRow(qPrintable(m + QStringLiteral(": tipo que no existe")))
            << m << "NOEX" << "" << "" << false << 0 << 0;
    }
}

// The stock sign of a voucher type follows ES, then the fixed lists; the
// VAT-book sign the fixed lists, then Signo. A type that does not exist is
// told once per question and gives 0.
void tst_SignoStock::signo()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, es);
    QFETCH(QString, signoGuardado);
    QFETCH(bool, debitoProveedor);
    QFETCH(int, stock);
    QFETCH(int, libroIVA);
    // Locals go in reverse order: cierra is destroyed before b, whose destructor disposes of the
    // database.
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    if (!es.isEmpty()) {
        // The code is stored trimmed while the question keeps tc as typed. "ND " therefore finds
        // its row and shows no box, yet matches no fixed list and expects 1 and 1, where "ND"
        // expects -1 and -1.
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, ES, Signo) "
                                          "VALUES (?, 1, ?, ?)"),
            { ClsUtilidades::FormatoCodigo(tc.trimmed(), 4), es == QLatin1String("-") ? QVariant() : QVariant(es),
                signoGuardado.isEmpty() ? QVariant() : QVariant(signoGuardado.toInt()) }));
    }
    // Must be installed before the first question, since it records only the boxes shown during
    // its lifetime.
    prueba::AvisosGuionados avisos;
    ClsCmnCptes c;
    c.DebitoProveedor = debitoProveedor;
    QCOMPARE(c.ObtieneSignoComprobante(tc, false), stock);
    QCOMPARE(c.ObtieneSignoComprobante(tc, true), libroIVA);
    // Two questions about a missing type give two boxes; the second is not silenced by the first.
    QCOMPARE(avisos.mostrados.size(), es.isEmpty() ? 2 : 0);
    if (es.isEmpty()) {
        QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al operador!!!"));
        QCOMPARE(avisos.mostrados.first().botones, int(vb::vbCritical));
    }
}

// Whether an "OP" already has its "spnl" movements: only rows of type spnl
// naming that voucher as origin count.
void tst_SignoStock::spnl()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The repeated 5X row checks that several matches still count as true; 7X has only an RM row
    // and 8X none, so both expect false.
    const char *filas[][3] = { { "SPNL", "OP", "000100000005X" }, { "SPNL", "OP", "000100000005X" },
        { "SPNL", "OP", "000100000006X" }, { "RM", "OP", "000100000007X" } };
    for (const auto &f : filas) {
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, TC_ORIGEN, "
                                          "IDCOMPROBANTE_ORIGEN) VALUES (?, 'X', ?, ?)"),
            { QLatin1String(f[0]), QLatin1String(f[1]), QLatin1String(f[2]) }));
    }
    ClsCmnCptes c;
    QVERIFY(c.TieneSPNL(QStringLiteral("OP"), QStringLiteral("000100000005X")));
    // The origin type is stored as "OP" and asked for as "op": letter case must not matter on
    // either engine.
    QVERIFY(c.TieneSPNL(QStringLiteral("op"), QStringLiteral("000100000006X")));
    QVERIFY(!c.TieneSPNL(QStringLiteral("OP"), QStringLiteral("000100000007X")));
    QVERIFY(!c.TieneSPNL(QStringLiteral("OP"), QStringLiteral("000100000008X")));
}

// Voucher types that cannot be read are not said to be missing: the sign
// is 0 without a box and the error stays on the session.
void tst_SignoStock::tiposQueNoSePuedenLeer()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Renaming the table makes the read itself fail, unlike NOEX, where the query works and
    // returns nothing. It needs no undoing, as the database belongs to this row alone.
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE V_TA_CPTE RENAME TO V_TA_CPTE_FUERA")));
    prueba::AvisosGuionados avisos;
    ClsCmnCptes c;
    QCOMPARE(c.ObtieneSignoComprobante(QStringLiteral("RM"), false), 0);
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(!s.Errors().isEmpty());
}

// The application object it creates matters to the database support, which keeps its server
// connection and copies the laid schema only on that object's thread.
QTEST_MAIN(tst_SignoStock)
#include "tst_signostock.moc"
