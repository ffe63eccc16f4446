/*
 * Checks ClsCmnCptes against one small seeded order on each database engine: the log of actions on
 * vouchers, the links between vouchers, the quantities still to deliver and the balance of
 * charges, plus the letter ModGlobal gives a voucher. A test that needs the database first calls
 * abre, which builds it and runs siembra, or keeps the one already open for that engine, and then
 * works through ModGlobal::BaseDatos(). The seed is not renewed between tests on the same engine,
 * so the expected numbers hold only while a test that changes seeded rows or tables puts them
 * back. The tests of the charges window and of the letter open no database.
 */
#include "vouchers/entry/ClsCmnCptes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "support/BaseDePrueba.h"
#include "vouchers/entry/FixtureMotor.h"

#include <QDialog>
#include <QtTest>

#include <memory>

using namespace tarvisol;
using comprobantes::SentenciaAsiento;

namespace {

QString art(const QString &codigo)
{
    // The seed stores article codes in this form, while pendiente passes bare ones such as " 1"
    // and "2" and still expects them to be found.
    return ClsUtilidades::FormatoCodigo(codigo, 25);
}

// Shared by the seed and the tests. Some tests add a blank before or after it to check that the
// lookup ignores blanks around the number.
const QString Pedido = QStringLiteral("0001000000011");

// Order PD 0001000000011: three vouchers made from it (an invoice from
// complement 0, a cancelled one, a delivery note from complement 1); 10 of
// article 1 and 4 of article 2 ordered, 4 and 10 of them delivered; 3 of
// article 3 delivered without being ordered. Account C1 has two charges.
bool siembra(db::ClsBaseDatos &s)
{
    // The fixed 0 is the voucher's own complement; the one that varies is the complement of the
    // order it was made from, which is what the related-voucher tests select by.
    const QString cpte = QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TCORIGEN, COMPROBANTEORIGEN, "
        "COMPLEMENTOORIGEN, ANULADA, IMPORTE) VALUES (?, ?, 0, ?, ?, ?, ?, ?)");
    const QString insumo = QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, "
                                          "IDCOMPLEMENTO, IDARTICULO, CANTIDAD) VALUES (?, ?, 0, ?, ?)");
    // Deliveries are negative quantities tied to the order by the two origin columns. Article 2
    // has two rows, -6 and -4, so its 10 delivered come out only if the rows are summed.
    const QString stock = QStringLiteral(
        "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, TC_ORIGEN, "
        "IDCOMPROBANTE_ORIGEN) VALUES ('RM', '0001000000050', ?, ?, ?, ?)");
    const QString cargo = QStringLiteral(
        "INSERT INTO V_MV_CargosAplicados (CUENTA, SALDO) VALUES (?, ?)");
    // The chain stops at the first insert that fails and returns false, and the test then ends
    // with the database's first error. The order's own row has no origin, so its 500 must not show
    // up in the sums of vouchers made from it.
    return s.Ejecutar(cpte, { "FC", "0001000000020", "PD", Pedido, 0, 0, 100.25 })
        && s.Ejecutar(cpte, { "FC", "0001000000021", "PD", Pedido, 0, 1, 40 })
        && s.Ejecutar(cpte, { "RM", "0001000000050", "PD", Pedido, 1, 0, 30 })
        && s.Ejecutar(cpte, { "PD", Pedido, QVariant(), QVariant(), 0, 0, 500 })
        && s.Ejecutar(insumo, { "PD", Pedido, art("1"), 10 })
        && s.Ejecutar(insumo, { "PD", Pedido, art("2"), 4 })
        && s.Ejecutar(stock, { art("1"), -4, "PD", Pedido })
        && s.Ejecutar(stock, { art("2"), -6, "PD", Pedido })
        && s.Ejecutar(stock, { art("2"), -4, "PD", Pedido })
        && s.Ejecutar(stock, { art("3"), -3, "PD", Pedido })
        && s.Ejecutar(cargo, { "C1", 100.5 }) && s.Ejecutar(cargo, { "C1", -30.25 });
}

int filasDelLog(db::ClsBaseDatos &s)
{
    // A count gives one row even for an empty table, so no row here means that the query failed.
    // The -1 then matches neither of the counts expected, 0 or 1.
    const db::Recordset rs
        = s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM V_MV_CPTEACCIONES"));
    return rs.Eof() ? -1 : int(rs.Entero(QStringLiteral("N")));
}

// A window that records what it was given instead of waiting for the user.
class VentanaCargos : public QDialog
{
public:
    // The properties are read at the moment the window is run, so values set after exec would be
    // missed. Returning at once keeps the test from waiting in a modal loop.
    int exec() override
    {
        cliente = property("Cliente").toString();
        matricula = property("Matricula").toString();
        ++veces;
        return QDialog::Accepted;
    }
    QString cliente, matricula;
    int veces = 0;
};

} // namespace

// QtTest runs the private slots in the order declared, calling a slot's _data partner first to
// fill its rows, so later tests see what earlier ones left in the shared database.
class tst_AccionesComprobante : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase()
    {
        // Closing here also resets the process's session state, which destroying m_base alone
        // would not do.
        m_base.cierra();
    }
    void buchon_data();
    void buchon();
    void buchonFallaEnLaBase_data() { prueba::motores_data(); }
    void buchonFallaEnLaBase();
    void relacionados_data();
    void relacionados();
    void consultas_data();
    void consultas();
    void pendiente_data();
    void pendiente();
    void controlDeCargos();
    void letra_data();
    void letra();

private:
    bool abre(const QString &motor) { return m_base.abre(motor); }
    // The seed function is only stored here; it runs at the first abre for an engine, and again
    // after a change of engine.
    prueba::BaseSembrada m_base { siembra };
};

// Expected letters: alta gives A even when modificacion is also set, modificacion alone gives M,
// and neither gives B. An entry number may be empty, read as 0, or have a decimal comma, "7,5"
// being 7.5; an empty complement or the text "x1" must be refused.
void tst_AccionesComprobante::buchon_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("alta");
    QTest::addColumn<bool>("modificacion");
    QTest::addColumn<bool>("genera");
    QTest::addColumn<QString>("complemento");
    QTest::addColumn<QString>("asiento");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<double>("numeroAsiento");
    // The engine is the outer loop so that its rows run together: abre keeps the database while
    // the engine stays the same and rebuilds it at each change.
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            // A pointer is returned because a plain auto return would try to copy the QTestData,
            // which cannot be copied.
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("alta") << m << true << false << false << "0" << "15" << true << "A" << 15.0;
        *fila("alta y modificación") << m << true << true << false << "1" << "" << true << "A" << 0.0;
        *fila("modificación") << m << false << true << false << " 2 " << "7,5" << true << "M" << 7.5;
        *fila("baja") << m << false << false << false << "0" << "3" << true << "B" << 3.0;
        *fila("sentencia") << m << false << true << true << "0" << "9" << true << "M" << 9.0;
        *fila("complemento vacío") << m << true << false << false << "" << "1" << false << "" << 0.0;
        *fila("complemento vacío, sentencia")
            << m << true << false << true << "" << "1" << false << "" << 0.0;
        *fila("asiento que no es número")
            << m << true << false << true << "0" << "x1" << false << "" << 0.0;
    }
}

void tst_AccionesComprobante::buchon()
{
    QFETCH(QString, motor);
    QFETCH(bool, alta);
    QFETCH(bool, modificacion);
    QFETCH(bool, genera);
    QFETCH(QString, complemento);
    QFETCH(QString, asiento);
    QFETCH(bool, ok);
    QFETCH(QString, accion);
    QFETCH(double, numeroAsiento);
    // This comes before the reference to the database is taken, since abre may close the previous
    // session and open another.
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Rows logged by earlier cases on this engine would otherwise be counted below.
    QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES")));
    // The quote would break the statement if the user name were joined into the SQL text instead
    // of being bound.
    ModGlobal::UsuarioSesion = QStringLiteral("O'Neil");

    // A marker text, so that a call which should not touch the statement can be told from one that
    // empties it.
    SentenciaAsiento sentencia { QStringLiteral("previa"), {} };
    QString mensaje;
    // The accepted time span is a second wider at each end, because a stored time may lose or
    // round its fraction.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    const bool hecho = ClsCmnCptes().ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("0001000000020"),
        complemento, alta, modificacion, genera, sentencia, asiento, &mensaje);
    QCOMPARE(hecho, ok);
    QCOMPARE(mensaje.isEmpty(), ok);
    // With genera set, a good call only hands back the statement, so the log is still empty at
    // this point.
    QCOMPARE(filasDelLog(s), ok && !genera ? 1 : 0);
    if (!genera || !ok)
        QCOMPARE(sentencia.sql, QStringLiteral("previa")); // left as it was
    if (!ok)
        return;
    if (genera) // the caller's batch runs it
        QVERIFY(s.Ejecutar(sentencia.sql, sentencia.valores));

    const db::Recordset rs = s.AbrirRecordset(QStringLiteral(
        "SELECT TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario, PC, "
        "SYSTEMUSER, NUMEROASIENTO FROM V_MV_CPTEACCIONES"));
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.Texto(QStringLiteral("TC")).trimmed(), QStringLiteral("FC"));
    QCOMPARE(rs.Texto(QStringLiteral("IdComprobante")), QStringLiteral("0001000000020"));
    QCOMPARE(rs.Entero(QStringLiteral("IdComplemento")), complemento.trimmed().toLongLong());
    QCOMPARE(rs.Texto(QStringLiteral("Tipo_accion")), accion);
    const QDateTime cuando = rs.Fecha(QStringLiteral("FECHAHORA"));
    QVERIFY2(cuando >= antes && cuando <= QDateTime::currentDateTime().addSecs(1),
        qPrintable(cuando.toString(Qt::ISODate)));
    QCOMPARE(rs.Texto(QStringLiteral("Usuario")), QStringLiteral("O'Neil"));
    QCOMPARE(rs.Texto(QStringLiteral("PC")), ClsInfoSistema::NombreMaquina());
    QCOMPARE(rs.Texto(QStringLiteral("SYSTEMUSER")), QStringLiteral("tst_accionescomprobante"));
    QCOMPARE(rs.Numero(QStringLiteral("NUMEROASIENTO")), numeroAsiento);
}

// A log row that the database refuses is reported, not swallowed.
void tst_AccionesComprobante::buchonFallaEnLaBase()
{
    QFETCH(QString, motor);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Renaming the table makes the insert fail while the connection itself keeps working.
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE V_MV_CPTEACCIONES RENAME TO V_MV_CPTEACC_X")));
    SentenciaAsiento sentencia;
    QString mensaje;
    const bool hecho = ClsCmnCptes().ActualizaBuchon(QStringLiteral("FC"),
        QStringLiteral("0001000000020"), QStringLiteral("0"), true, false, false, sentencia,
        QStringLiteral("1"), &mensaje);
    // The name is restored before the checks, because a failed QVERIFY leaves the function and
    // later tests on this database would lack the table.
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE V_MV_CPTEACC_X RENAME TO V_MV_CPTEACCIONES")));
    QVERIFY(!hecho);
    QVERIFY(mensaje.startsWith(QStringLiteral("No se pudo registrar la acción")));
}

// The cases that expect nothing ask for cancelled vouchers too, so even the widest search must
// come back empty. Complement "x" must not be read as 0, which would find the invoices.
void tst_AccionesComprobante::relacionados_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("complemento");
    QTest::addColumn<bool>("conAnulados");
    QTest::addColumn<bool>("relacionado");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("complemento 0") << m << "PD" << "0" << false << true;
        *fila("complemento 1") << m << " pd " << "1" << false << true;
        *fila("complemento sin comprobantes") << m << "PD" << "2" << true << false;
        *fila("otro tipo") << m << "FC" << "0" << true << false;
        *fila("complemento que no es número") << m << "PD" << "x" << true << false;
    }
}

void tst_AccionesComprobante::relacionados()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, complemento);
    QFETCH(bool, conAnulados);
    QFETCH(bool, relacionado);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    QCOMPARE(ClsCmnCptes().EstaRelacionadoAOtroComprobante(
                 tc, QStringLiteral(" ") + Pedido, complemento, conAnulados),
        relacionado);
}

// Only the cancelled invoice: counted when asked to, and never in the sum.
void tst_AccionesComprobante::consultas_data()
{
    prueba::motores_data();
}

void tst_AccionesComprobante::consultas()
{
    QFETCH(QString, motor);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Of the two invoices from complement 0 the other is already cancelled in the seed, so now no
    // live one is left there.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE IDCOMPROBANTE = ?"),
        { "0001000000020" }));
    ClsCmnCptes c;
    const bool sinAnuladas = c.EstaRelacionadoAOtroComprobante(
        QStringLiteral("PD"), Pedido, QStringLiteral("0"), false);
    const bool conAnuladas = c.EstaRelacionadoAOtroComprobante(
        QStringLiteral("PD"), Pedido, QStringLiteral("0"), true);
    const double sinLaAnulada = c.ObtieneImporteCptesAsociados(QStringLiteral("PD"), Pedido);
    // Results are gathered first and the seed restored before any of them is checked, so a failed
    // check cannot leave the invoice cancelled for later tests.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 0 WHERE IDCOMPROBANTE = ?"),
        { "0001000000020" }));
    QVERIFY(!sinAnuladas);
    QVERIFY(conAnuladas);
    // Only the delivery note counts: 130.25 less the 100.25 of the invoice just cancelled.
    QCOMPARE(sinLaAnulada, 30.0);
    // Every complement, the cancelled one aside: 100.25 + 30.
    QCOMPARE(c.ObtieneImporteCptesAsociados(QStringLiteral("PD"), Pedido), 130.25);
    QCOMPARE(c.ObtieneImporteCptesAsociados(QStringLiteral("FC"), Pedido), 0.0);
    // 100.5 - 30.25, found although the account is given with blanks around it.
    QCOMPARE(c.ImporteCargosReales(QStringLiteral(" C1 ")), 70.25);
    QCOMPARE(c.ImporteCargosReales(QStringLiteral("C2")), 0.0);
    // Taken as a plain value this matches no account. Joined into the SQL text it would select
    // every charge and give 70.25.
    QCOMPARE(c.ImporteCargosReales(QStringLiteral("C1' OR 'a'='a")), 0.0);
}

// What is pending is ordered less delivered, never below zero: 10 - 4 leaves 6, while 4 - 10 gives
// 0 and not -6. The applied quantity is what was delivered, even without an order line.
void tst_AccionesComprobante::pendiente_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("articulo");
    QTest::addColumn<double>("pendiente");
    QTest::addColumn<double>("aplicado");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("10 pedidos, 4 entregados") << m << " 1" << 6.0 << 4.0;
        *fila("4 pedidos, 10 entregados") << m << "2" << 0.0 << 10.0;
        *fila("entregado sin pedir") << m << "3" << 0.0 << 3.0;
        *fila("ni pedido ni entregado") << m << "4" << 0.0 << 0.0;
    }
}

void tst_AccionesComprobante::pendiente()
{
    QFETCH(QString, motor);
    QFETCH(QString, articulo);
    QFETCH(double, pendiente);
    QFETCH(double, aplicado);
    REQUIERE_SEMBRADA(abre(motor), m_base);
    // No case expects -1, so an output that was never written shows up in the second comparison.
    double aplicadoLeido = -1;
    QCOMPARE(ClsCmnCptes().CantRepartoPend(QStringLiteral("PD"), Pedido + QStringLiteral(" "),
                 articulo, aplicadoLeido),
        pendiente);
    QCOMPARE(aplicadoLeido, aplicado);
}

void tst_AccionesComprobante::controlDeCargos()
{
    VentanaCargos ventana;
    ClsCmnCptes().ControlDeCargosReales(ventana, QStringLiteral("C1"), QStringLiteral("AB 123"));
    QCOMPARE(ventana.veces, 1);
    QCOMPARE(ventana.cliente, QStringLiteral("C1"));
    QCOMPARE(ventana.matricula, QStringLiteral("AB 123"));
}

// With company "1", customers "1", "2" and empty give A, while "3" and "5" give B. A company that
// is "2" or empty gives C even for customer "1", so an empty value counts differently on each
// side.
void tst_AccionesComprobante::letra_data()
{
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("letra");
    QTest::newRow("1 y 1") << "1" << "1" << "A";
    QTest::newRow("1 y 2") << "1" << "2" << "A";
    QTest::newRow("1 y 3") << "1" << "3" << "B";
    QTest::newRow("1 y 5") << "1" << "5" << "B";
    QTest::newRow("1 y vacío") << "1" << "" << "A";
    QTest::newRow("2 y 1") << "2" << "1" << "C";
    QTest::newRow("vacío y 1") << "" << "1" << "C";
}

void tst_AccionesComprobante::letra()
{
    QFETCH(QString, empresa);
    QFETCH(QString, cliente);
    QFETCH(QString, letra);
    QCOMPARE(ModGlobal::ObtieneLetraComprobante(empresa, cliente), letra);
}

// VentanaCargos is a widget, so it needs the application object that this main creates before the
// tests run.
QTEST_MAIN(tst_AccionesComprobante)
#include "tst_accionescomprobante.moc"
