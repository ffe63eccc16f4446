/*
 * Checks the windows that show an account's open balances and its cheques in portfolio, along with
 * the calculations under them. Debts and credits are read into items and totals per currency, the
 * totals are subtracted, and the window writes lists and total lines from them. The tests go
 * through real widgets found by object name, on every engine where a database is needed. Dialogs,
 * pop-up menus and printing are replaced by hooks held outside the test object; each test sets its
 * hooks before it acts, and cleanup removes the menu and print ones.
 */
#include "vouchers/numbering/FrmCuentas.h"
#include "vouchers/numbering/SaldosCuenta.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "shared/FrmMenus.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "vouchers/numbering/FixtureComprobantes.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::cuentas;
using db::ClsBaseDatos;

namespace {

// Stores one unpaid row. What is owed is the amount less what was paid, so 1000 with 200 paid
// counts as 800. The due date is derived as one month after the date: 1 March gives 1 April. The
// table's name is a parameter because customers and suppliers have separate tables of the same
// columns.
bool impago(ClsBaseDatos &s, const char *tabla, const char *cuenta, const char *tc,
    const char *sucursal, const char *numero, const char *letra, double importe, double pago,
    const QVariant &moneda, const QDate &fecha = QDate(2024, 3, 1))
{
    return s.Ejecutar(
        QStringLiteral("INSERT INTO %1 (cuenta, TC, SUCURSAL, NUMERO, LETRA, IMPORTE, "
                       "PAGO, FECHA, VENCIMIENTO, MONEDA) VALUES (?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?)")
            .arg(QLatin1String(tabla)),
        { QLatin1String(cuenta), QLatin1String(tc), QLatin1String(sucursal), QLatin1String(numero),
            QLatin1String(letra), importe, pago, fecha.startOfDay(),
            fecha.addMonths(1).startOfDay(), moneda });
}

// Stores one open credit, whose balance is kept directly instead of as amount and payment. Branch
// 0001 and letter X are fixed, and no currency is stored; the tests expect credits to count in
// currency 1.
bool credito(ClsBaseDatos &s, const char *tabla, const char *cuenta, const char *tc,
    const char *numero, double saldo)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO %1 (cuenta, TC, SUCURSAL, NUMERO, LETRA, SALDO, "
                                     "FECHA) VALUES (?, ?, '0001', ?, 'X', ?, ?)")
                          .arg(QLatin1String(tabla)),
        { QLatin1String(cuenta), QLatin1String(tc), QLatin1String(numero), saldo,
            QDate(2024, 2, 1).startOfDay() });
}

// A customer with a voucher in two rows (letters in two cases), one in
// dollars, one without a currency, two credits with one key, and rows of
// another customer.
bool preparaCliente(ClsBaseDatos &s)
{
    // The first two rows are one voucher but for the letter's case: 1000 - 200 + 500 = 1300. The
    // currency \" 2 \" has blanks around it that have to be trimmed, and ND has none at all. The
    // rows of C2 would change the totals if the account were not part of the condition.
    return impago(s, "VE_CPTES_IMPAGOS", "C1", "FC", "0001", "00000010", "A", 1000, 200, "1")
        && impago(s, "VE_CPTES_IMPAGOS", "C1", "FC", "0001", "00000010", "a", 500, 0, "1")
        && impago(s, "VE_CPTES_IMPAGOS", "C1", "FC", "0001", "00000005", "B", 300, 0, " 2 ")
        && impago(s, "VE_CPTES_IMPAGOS", "C1", "ND", "0002", "00000007", "X", 50, 0, QVariant())
        && impago(s, "VE_CPTES_IMPAGOS", "C2", "FC", "0001", "00000099", "A", 9999, 0, "1")
        && credito(s, "VE_CPTES_CREDITOS_PENDIENTES", "C1", "NC", "00000003", 100)
        && credito(s, "VE_CPTES_CREDITOS_PENDIENTES", "C1", "NC", "00000003", 150.25)
        && credito(s, "VE_CPTES_CREDITOS_PENDIENTES", "C2", "NC", "00000004", 7)
        && s.Ejecutar(QStringLiteral("INSERT INTO TA_MONEDAS (Codigo, DESCRIPCION) VALUES "
                                     "('1', 'Pesos'), ('2', 'Dólares')"));
}

// One column's texts from top to bottom, in the order the list has at that moment, so that
// comparing them also checks the sorting.
QStringList columna(QTreeWidget *l, int c)
{
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        r << l->topLevelItem(i)->text(c);
    return r;
}

// The label has to exist under that object name; the pointer is used without a test.
QString texto(QWidget &v, const char *etiqueta)
{
    return v.findChild<QLabel *>(QLatin1String(etiqueta))->text();
}

// Writes a picture of the window when the environment variable names a folder, and otherwise does
// nothing, so normal runs leave no files behind.
void captura(QWidget &v, const char *nombre)
{
    const QString carpeta = qEnvironmentVariable("TARVISOL_CAPTURAS");
    if (!carpeta.isEmpty())
        v.grab().save(carpeta + QLatin1Char('/') + QLatin1String(nombre) + QStringLiteral(".png"));
}

// Picks the menu item with that caption (none: the menu is dismissed).
void eligeDelMenu(const QString &titulo)
{
    // The caption is captured by value because the hook stays in place after this function
    // returns. With it no menu waits for a person: the function gets the menu and triggers the
    // matching action directly.
    FrmMenus::EstableceFuncionEmergente([titulo](QMenu *menu, const QPoint &) {
        for (QAction *a : menu->actions()) {
            if (a->text() == titulo)
                a->trigger();
        }
    });
}

} // namespace

class tst_Cuentas : public QObject
{
    Q_OBJECT

private slots:
    // Writes the regional values anew before each data row, so the formats that chequesEnCartera
    // changes do not carry over. Comma and point are set for plain numbers and for currency alike,
    // as the expected texts have to hold whichever of the two a format uses.
    void init()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::ConfiguracionRegional &r = ModGlobal::Regional();
        r.FechaCorta = QStringLiteral("dd/MM/yyyy");
        r.SimboloDecimal = r.SimboloDecimalMoneda = QStringLiteral(",");
        r.SimboloMiles = r.SimboloMilesMoneda = QStringLiteral(".");
        r.DigitosMoneda = 2;
    }
    // Empty functions take the hooks away. Some of those set by the tests capture local variables
    // by reference and must not be called once the test has returned.
    void cleanup()
    {
        FrmMenus::EstableceFuncionEmergente({});
        FrmDetalleSaldoAnterior::EstableceImpresion({});
        ModGlobal::ReiniciaProceso();
        ModGlobal::FormatoFechaSistema.clear();
    }

    void pendientesPorComprobanteYMoneda_data() { prueba::motores_data(); }
    void pendientesPorComprobanteYMoneda();
    void textoDeTotales();
    void ventanaDeSaldos_data() { prueba::motores_data(); }
    void ventanaDeSaldos();
    void saldosDeProveedorYCuentaVacia_data() { prueba::motores_data(); }
    void saldosDeProveedorYCuentaVacia();
    void errorAlCargarSeMuestra_data();
    void errorAlCargarSeMuestra();
    void chequesIlegibles_data() { prueba::motores_data(); }
    void chequesIlegibles();
    void reimpresion_data();
    void reimpresion();
    void menuConElBotonDerecho_data();
    void menuConElBotonDerecho();
    void chequesEnCartera_data();
    void chequesEnCartera();
};

// The rows of one voucher make one item (keys in any case); totals are sums
// of numbers, per currency.
void tst_Cuentas::pendientesPorComprobanteYMoneda()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(preparaCliente(g));

    // Read straight from the tables, without a window, so that the items are still in reading
    // order; the window test sees them sorted.
    Saldos p;
    QVERIFY(LeePendientes(g, QStringLiteral("C1"), false, p));
    QCOMPARE(p.items.size(), 3);
    // The key is the type padded to four characters, then branch, number and letter: FC, two
    // blanks, 0001, 00000010, A. Letters a and A give the same key, which is what merges the two
    // rows.
    QCOMPARE(p.items.at(0).clave, QStringLiteral("FC  000100000010A"));
    // 800 left on the first row plus 500 on the second. The sums that follow are exact in binary,
    // so comparing them for equality is sound.
    QCOMPARE(p.items.at(0).saldo, 1300.0);
    QCOMPARE(p.items.at(0).letra, QStringLiteral("A"));
    QCOMPARE(p.items.at(1).moneda, QStringLiteral("2"));
    // A missing currency stays an empty code with its own total; it is not taken for the home
    // currency.
    QCOMPARE(p.items.at(2).moneda, QString());
    QCOMPARE(p.totales, (Totales { { "1", 1300.0 }, { "2", 300.0 }, { "", 50.0 } }));

    Saldos c;
    QVERIFY(LeeCreditos(g, QStringLiteral("C1"), false, c));
    QCOMPARE(c.items.size(), 2);
    // Credits are not merged: two rows with the same number get a counter at the end of the key,
    // right-aligned in five characters, and stay separate items.
    QCOMPARE(c.items.at(0).clave, QStringLiteral("NC  000100000003X    1"));
    QCOMPARE(c.items.at(1).clave, QStringLiteral("NC  000100000003X    2"));
    QCOMPARE(c.totales, (Totales { { "1", 250.25 } }));
    // Subtracted currency by currency: 1300 - 250.25 = 1049.75. Currencies without credits keep
    // their full amount.
    QCOMPARE(Diferencia(p.totales, c.totales),
        (Totales { { "1", 1049.75 }, { "2", 300.0 }, { "", 50.0 } }));
}

// A total line: the home currency, then every other one by name.
void tst_Cuentas::textoDeTotales()
{
    // No totals at all still give a zero to show, not an empty line.
    QCOMPARE(TextoTotales({}, {}), QStringLiteral("0,00"));
    QCOMPARE(TextoTotales({ { "1", -200.5 } }, {}), QStringLiteral("-200,50"));
    // The home amount comes first and bare. An empty code reads \"sin moneda\", a known one takes
    // its name, and 7, which is not in the names given, falls back to \"moneda 7\". No thousands
    // separator is written although one is configured.
    QCOMPARE(TextoTotales({ { "1", 1049.75 }, { "2", 300.0 }, { "", 50.0 }, { "7", 1 } },
                 { { "2", "Dólares" } }),
        QStringLiteral("1049,75 + 50,00 sin moneda + 300,00 Dólares + 1,00 moneda 7"));
    // Amounts are padded on the left to ten characters, which lines them up and lets a text sort
    // follow their size. A longer one, such as 12345678,50, is kept whole.
    QCOMPARE(TextoImporte(1300), QStringLiteral("   1300,00"));
    QCOMPARE(TextoImporte(12345678.5), QStringLiteral("12345678,50"));
}

// The window: merged vouchers sorted by number, foreign ones red with the
// currency's name, credits one per row, and the three total lines.
void tst_Cuentas::ventanaDeSaldos()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(preparaCliente(g));

    // On the heap because the window deletes itself when it is closed; the guarded pointer turns
    // null then, which the last check waits for.
    auto *v = new FrmDetalleSaldoAnterior;
    QPointer<FrmDetalleSaldoAnterior> viva(v);
    // The account has to be set before the window is shown: showing it loads the lists, and
    // nothing here calls Carga.
    v->pCuenta = QStringLiteral("C1");
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QCOMPARE(v->windowTitle(), QStringLiteral("Detalle de Saldos"));
    auto *pendientes = v->findChild<QTreeWidget *>(QStringLiteral("LvwPendientes"));
    auto *creditos = v->findChild<QTreeWidget *>(QStringLiteral("LvwCreditos"));
    // By number, not in the order stored, where 00000010 came first.
    QCOMPARE(columna(pendientes, 2), QStringList({ "00000005", "00000007", "00000010" }));
    QCOMPARE(columna(pendientes, 4), QStringList({ "    300,00", "     50,00", "   1300,00" }));
    // The type cell keeps its padding to four characters.
    QCOMPARE(columna(pendientes, 0), QStringList({ "FC  ", "ND  ", "FC  " }));
    // Only some cells of a foreign voucher are coloured: the first is red, the amount is not.
    QCOMPARE(pendientes->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
    QVERIFY(pendientes->topLevelItem(0)->foreground(4).color() != QColor(Qt::red));
    QCOMPARE(pendientes->topLevelItem(0)->toolTip(3),
        QStringLiteral("Comprobante expresado en la siguiente moneda: Dólares"));
    // The voucher without a currency is marked as foreign too, with nothing after the colon, as
    // there is no name to give. The home currency voucher below has no tip.
    QCOMPARE(pendientes->topLevelItem(1)->toolTip(0),
        QStringLiteral("Comprobante expresado en la siguiente moneda: "));
    QVERIFY(pendientes->topLevelItem(2)->toolTip(0).isEmpty());
    QCOMPARE(pendientes->topLevelItem(2)->text(5), QStringLiteral("01/03/2024"));
    QCOMPARE(pendientes->topLevelItem(2)->text(6), QStringLiteral("01/04/2024"));
    QCOMPARE(creditos->topLevelItemCount(), 2);
    QCOMPARE(columna(creditos, 4), QStringList({ "    100,00", "    150,25" }));

    QCOMPARE(texto(*v, "LblPendientes"),
        QStringLiteral(
            "Total Comprobantes Pendientes: 1300,00 + 50,00 sin moneda + 300,00 Dólares"));
    QCOMPARE(texto(*v, "lblCreditosPendientes"),
        QStringLiteral("Total Anticipos/Créditos Pendientes: 250,25"));
    QCOMPARE(texto(*v, "LblSaldo"),
        QStringLiteral("SaldoActual: 1049,75 + 50,00 sin moneda + 300,00 Dólares"));
    QCOMPARE(v->TotalPendientes().value(QStringLiteral("1")), 1300.0);
    // Lets the event loop run for a moment so that the window is painted before the picture is
    // taken.
    QTest::qWait(200);
    captura(*v, "FrmDetalleSaldoAnterior");

    QTest::mouseClick(v->findChild<QPushButton *>(QStringLiteral("CmdAceptar")), Qt::LeftButton);
    QTRY_VERIFY(viva.isNull());
}

// A supplier's account reads the suppliers' tables; an account without
// anything shows zero totals; more credits than debts give a negative balance.
void tst_Cuentas::saldosDeProveedorYCuentaVacia()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(preparaCliente(g));
    // The supplier has the same code, C1, as the customer stored above. Reading the wrong tables
    // would give three vouchers instead of one.
    QVERIFY(impago(g, "CO_cptes_impagos", "C1", "FCC", "0001", "00000002", "A", 100, 0, "1",
        QDate(2024, 4, 1)));
    QVERIFY(credito(g, "CO_CPTES_CREDITOS_PENDIENTES", "C1", "NCC", "00000001", 300));

    FrmDetalleSaldoAnterior proveedor;
    // Both properties are set before Carga, which reads them to choose the account and the tables.
    // The window is never shown, so loading cannot depend on being visible.
    proveedor.pCuenta = QStringLiteral("C1");
    proveedor.pEsProveedores = true;
    proveedor.Carga();
    QCOMPARE(
        proveedor.findChild<QTreeWidget *>(QStringLiteral("LvwPendientes"))->topLevelItemCount(),
        1);
    // 100 owed less a credit of 300 leaves -200.
    QCOMPARE(texto(proveedor, "LblSaldo"), QStringLiteral("SaldoActual: -200,00"));

    FrmDetalleSaldoAnterior vacia;
    // An account without rows is not an error: each list stays empty and the three lines are
    // written with 0,00.
    vacia.pCuenta = QStringLiteral("SIN MOVIMIENTOS");
    vacia.Carga();
    QCOMPARE(texto(vacia, "LblPendientes"), QStringLiteral("Total Comprobantes Pendientes: 0,00"));
    QCOMPARE(texto(vacia, "lblCreditosPendientes"),
        QStringLiteral("Total Anticipos/Créditos Pendientes: 0,00"));
    QCOMPARE(texto(vacia, "LblSaldo"), QStringLiteral("SaldoActual: 0,00"));
}

// A list that cannot be read is reported under its routine's name; Retry
// reads it again, Ignore goes on without its rows to the lines it writes,
// Abort leaves that list's lines as they were. The other list loads all the
// same.
void tst_Cuentas::errorAlCargarSeMuestra_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tabla"); // the one that cannot be read
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("rutina");
    QTest::addColumn<int>("cuadros"); // error dialogs shown
    QTest::addColumn<int>("pendientes"); // items of each list
    QTest::addColumn<int>("creditos");
    QTest::addColumn<QString>("lineaPendientes");
    QTest::addColumn<QString>("lineaCreditos");
    QTest::addColumn<QString>("lineaSaldo");
    const QString pendientes = QStringLiteral(
        "Total Comprobantes Pendientes: 1300,00 + 50,00 sin moneda + 300,00 Dólares");
    const QString creditos = QStringLiteral("Total Anticipos/Créditos Pendientes: 250,25");
    const QString saldo
        = QStringLiteral("SaldoActual: 1049,75 + 50,00 sin moneda + 300,00 Dólares");
    const char *impagos = "VE_CPTES_IMPAGOS";
    const char *anticipos = "VE_CPTES_CREDITOS_PENDIENTES";
    const char *monedas = "TA_MONEDAS";
    const char *enPendientes = "CArgaLvwPendientes";
    // Held as int, the type of the respuesta column, because QtTest requires a streamed value to
    // have its column's type.
    const int abortar = vb::vbAbort;
    const int ignorar = vb::vbIgnore;
    const int reintentar = vb::vbRetry;
    for (const QString &m : prueba::motores()) {
        // Returns a reference so that the caller can go on streaming the remaining columns into
        // the row just made.
        const auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(m), nombre) << m;
        };
        // The text with a decimal point and trailing blanks is the line's initial one, so finding
        // it proves that Abort left before writing. The balance is still written by the credits'
        // loading: 0 - 250.25 = -250,25.
        fila("pendientes, Abort")
            << impagos << abortar << enPendientes << 1 << 0 << 2
            << "Total Comprobantes Pendientes: 0.00     " << creditos << "SaldoActual: -250,25";
        fila("pendientes, Ignore")
            << impagos << ignorar << enPendientes << 1 << 0 << 2
            << "Total Comprobantes Pendientes: 0,00" << creditos << "SaldoActual: -250,25";
        fila("pendientes, Retry") << impagos << reintentar << enPendientes << 1 << 3 << 2
                                  << pendientes << creditos << saldo;
        // The balance keeps its initial text as well, since the routine that was aborted is the
        // one that writes it. Under Ignore that routine goes on, and with no credits the balance
        // equals the debts.
        fila("creditos, Abort") << anticipos << abortar << "CargaLVWCreditos" << 1 << 3 << 0
                                << pendientes << "Total Anticipos/Créditos Pendientes: 0.00     "
                                << "Saldo Actual: 0.00     ";
        fila("creditos, Ignore")
            << anticipos << ignorar << "CargaLVWCreditos" << 1 << 3 << 0 << pendientes
            << "Total Anticipos/Créditos Pendientes: 0,00"
            << "SaldoActual: 1300,00 + 50,00 sin moneda + 300,00 Dólares";
        fila("creditos, Retry") << anticipos << reintentar << "CargaLVWCreditos" << 1 << 3 << 2
                                << pendientes << creditos << saldo;
        // A currency's name: Ignore leaves it unnamed (each name asked once),
        // Abort ends the loading after the voucher that asked, and the
        // balance takes the vouchers listed.
        fila("monedas, Abort") << monedas << abortar << enPendientes << 1 << 2 << 2
                               << "Total Comprobantes Pendientes: 0.00     " << creditos
                               << "SaldoActual: 1049,75 + 300,00 moneda 2";
        fila("monedas, Ignore")
            << monedas << ignorar << enPendientes << 3 << 3 << 2
            << "Total Comprobantes Pendientes: 1300,00 + 50,00 sin moneda + 300,00 moneda 2"
            << creditos << "SaldoActual: 1049,75 + 50,00 sin moneda + 300,00 moneda 2";
        fila("monedas, Retry") << monedas << reintentar << enPendientes << 1 << 3 << 2
                               << pendientes << creditos << saldo;
    }
}

void tst_Cuentas::errorAlCargarSeMuestra()
{
    QFETCH(QString, motor);
    QFETCH(QString, tabla);
    QFETCH(int, respuesta);
    QFETCH(QString, rutina);
    QFETCH(int, cuadros);
    QFETCH(int, pendientes);
    QFETCH(int, creditos);
    QFETCH(QString, lineaPendientes);
    QFETCH(QString, lineaCreditos);
    QFETCH(QString, lineaSaldo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(preparaCliente(g));
    // Renamed rather than dropped, so that the rows survive and Retry can bring them back.
    QVERIFY(g.Ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO TABLA_APARTE").arg(tabla)));
    prueba::AvisosGuionados avisos;
    // Given to every dialog, as the number of dialogs differs from case to case.
    avisos.respuestaPorDefecto = respuesta;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        // Mended while the dialog is up: Retry finds the list again.
        if (respuesta == vb::vbRetry)
            QVERIFY(g.Ejecutar(QStringLiteral("ALTER TABLE TABLA_APARTE RENAME TO %1").arg(tabla)));
    };
    // Built after the table is out of the way and the answers are ready, since Carga raises the
    // dialogs while it runs.
    FrmDetalleSaldoAnterior v;
    v.pCuenta = QStringLiteral("C1");
    v.Carga();
    QCOMPARE(avisos.mostrados.size(), cuadros);
    QVERIFY(avisos.mostrados.at(0).titulo.contains(rutina));
    // Once reported, the errors must be cleared from the session, or a later check would take them
    // for its own.
    QVERIFY(g.Errors().isEmpty());
    // Both lists are compared in every case, which shows that trouble in one does not keep the
    // other from loading.
    QCOMPARE(v.findChild<QTreeWidget *>(QStringLiteral("LvwPendientes"))->topLevelItemCount(),
        pendientes);
    QCOMPARE(v.findChild<QTreeWidget *>(QStringLiteral("LvwCreditos"))->topLevelItemCount(),
        creditos);
    QCOMPARE(texto(v, "LblPendientes"), lineaPendientes);
    QCOMPARE(texto(v, "lblCreditosPendientes"), lineaCreditos);
    QCOMPARE(texto(v, "LblSaldo"), lineaSaldo);
}

// The cheques in portfolio that cannot be read are reported.
void tst_Cuentas::chequesIlegibles()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;
    FrmConsultaChequesEnCartera cheques;
    // A single answer is queued. Abort ends the reading, so one dialog is all that may appear;
    // Retry would meet the same missing table again.
    avisos.respuestas << vb::vbAbort;
    QVERIFY(g.Ejecutar(QStringLiteral("DROP TABLE V_CHEQUESENCARTERA")));
    cheques.CargarChequesEnCartera();
    QCOMPARE(avisos.mostrados.size(), 1);
}

// Each row gives a voucher type and a menu choice, then how many prints are asked for and how many
// formulas go with the print. Receipts CB and CBCT carry 11 formulas; the others, CBFP among them
// despite its similar code, carry a single one.
void tst_Cuentas::reimpresion_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("eleccion");
    QTest::addColumn<bool>("seleccion");
    QTest::addColumn<int>("impresiones");
    QTest::addColumn<int>("formulas");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(nombre)))
                << m;
        };
        fila("comprobante") << "FC"
                            << "Reimprimir Comprobante por Pantalla" << true << 1 << 1;
        fila("recibo") << "CB"
                       << "Reimprimir Comprobante por Pantalla" << true << 1 << 11;
        fila("recibo CBCT") << "CBCT"
                            << "Reimprimir Comprobante por Pantalla" << true << 1 << 11;
        fila("pago FP como comprobante") << "CBFP"
                                         << "Reimprimir Comprobante por Pantalla" << true << 1 << 1;
        fila("cancelar") << "FC"
                         << "Cancelar" << true << 0 << 0;
        // The empty caption matches no item, which stands for a menu closed without a choice.
        fila("menú cerrado") << "FC"
                             << "" << true << 0 << 0;
        // The caption is a valid one, so the missing selection alone has to prevent the print.
        fila("sin fila elegida") << "FC"
                                 << "Reimprimir Comprobante por Pantalla" << false << 0 << 0;
    }
}

// The pop-up reprints the selected voucher: its print data, then the voucher
// on screen; receipts with their formulas.
void tst_Cuentas::reimpresion()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, eleccion);
    QFETCH(bool, seleccion);
    QFETCH(int, impresiones);
    QFETCH(int, formulas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // Identifies this workstation and user; the print data are stored under this key, and the
    // count at the end looks for it.
    ModGlobal::ClaveMaquina = QStringLiteral("PUESTO|ANA");
    // The voucher is stored twice: here so that the list shows it, and below in V_MV_CPTE, where
    // its full record is kept. The numbers have to match, 0001, 00000010 and A against
    // 000100000010A.
    QVERIFY(
        impago(g, "VE_CPTES_IMPAGOS", "C1", qPrintable(tc), "0001", "00000010", "A", 100, 0, "1"));
    prueba::Cpte c;
    c.tc = tc;
    c.id = QStringLiteral("000100000010A");
    c.nombre = QStringLiteral("Cliente");
    QVERIFY(prueba::InsertaCpte(g, c));
    // What a receipt settled: its print data are made of it.
    QVERIFY(g.Ejecutar(QStringLiteral("INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, CUENTA, TCO_ORIGEN, "
                                      "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE, TC_PRINT, "
                                      "IDCOMPROBANTE_PRINT) VALUES (?, '000100000010A', 'C1', 'FC', '0001', "
                                      "'00000005', 'A', 100, ?, '000100000010A')"),
        { tc, tc }));

    // Collects the print requests instead of printing, so the test can count them and look at
    // their contents.
    QList<ReimpresionComprobante> pedidas;
    FrmDetalleSaldoAnterior::EstableceImpresion(
        [&pedidas](const ReimpresionComprobante &r) { pedidas << r; });
    // Set before Reimprime, which opens the menu and would otherwise have nobody to choose from
    // it.
    eligeDelMenu(eleccion);
    FrmDetalleSaldoAnterior v;
    v.pCuenta = QStringLiteral("C1");
    v.Carga();
    auto *l = v.findChild<QTreeWidget *>(QStringLiteral("LvwPendientes"));
    if (seleccion)
        l->setCurrentItem(l->topLevelItem(0));
    // Called directly with a point in the list; that the mouse leads here is the matter of
    // menuConElBotonDerecho.
    v.Reimprime(l, QPoint(5, 5));

    QCOMPARE(pedidas.size(), impresiones);
    // The contents are examined just when a print was expected, as taking the first element of an
    // empty list is not allowed.
    if (impresiones) {
        QCOMPARE(pedidas.at(0).TC, tc);
        QCOMPARE(pedidas.at(0).SucNroLetra, QStringLiteral("000100000010A"));
        QCOMPARE(pedidas.at(0).Destino, 0);
        QCOMPARE(pedidas.at(0).OTROSParametros.size(), formulas);
        // The first parameter is empty for plain vouchers and for receipts alike.
        QCOMPARE(pedidas.at(0).OTROSParametros.at(0), QString());
        // Exactly one row: the print data have to be there for this user, and not twice.
        QCOMPARE(prueba::Cuenta(g,
                     QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE "
                                    "USUARIO = 'PUESTO|ANA' AND "
                                    "IDCOMPROBANTE = '000100000010A'")),
            1);
    }
}

// The second row is the telling one: row 0 is selected and row 1 is pressed, and the reprint must
// be for row 0. In the third a row is pressed with none selected, so no menu opens.
void tst_Cuentas::menuConElBotonDerecho_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("forma"); // "raton" a real right press; "tecla" the menu key
    QTest::addColumn<int>("elegida"); // the row selected before (-1 none)
    QTest::addColumn<int>("pulsada"); // the row under the pointer
    QTest::addColumn<int>("menus"); // pop-ups per list, each reprinting the selected row
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) -> QTestData & {
            return QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(caso)))
                << m;
        };
        fila("botón derecho sobre la fila elegida") << "raton" << 0 << 0 << 1;
        fila("botón derecho sobre otra fila") << "raton" << 0 << 1 << 1;
        fila("botón derecho sin fila elegida") << "raton" << -1 << 1 << 0;
        fila("tecla de menú") << "tecla" << 0 << 0 << 0;
    }
}

// The reprint pop-up comes with the mouse's right button pressed on a list,
// not with the keyboard's menu key; the press selects nothing, so the
// voucher reprinted is the one selected before it, and without one there is
// no pop-up.
void tst_Cuentas::menuConElBotonDerecho()
{
    QFETCH(QString, motor);
    QFETCH(QString, forma);
    QFETCH(int, elegida);
    QFETCH(int, pulsada);
    QFETCH(int, menus);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // Two debts and two credits, so that each list has a second row to press on. Their vouchers
    // are stored as well, because a reprint needs the full record and not just the balance row.
    for (const char *tc : { "FC", "NC" }) {
        for (const char *numero : { "00000010", "00000011" }) {
            const bool debito = QLatin1String(tc) == QLatin1String("FC");
            QVERIFY(debito
                    ? impago(g, "VE_CPTES_IMPAGOS", "C1", tc, "0001", numero, "X", 100, 0, "1")
                    : credito(g, "VE_CPTES_CREDITOS_PENDIENTES", "C1", tc, numero, 40));
            prueba::Cpte c;
            c.tc = QLatin1String(tc);
            c.id = QStringLiteral("0001") + QLatin1String(numero) + QStringLiteral("X");
            c.nombre = QStringLiteral("Cliente");
            QVERIFY(prueba::InsertaCpte(g, c));
        }
    }
    int abiertos = 0;
    // Counts the pop-ups apart from the prints, so a menu that opens without leading to a reprint
    // is noticed too.
    FrmMenus::EstableceFuncionEmergente([&abiertos](QMenu *menu, const QPoint &) {
        ++abiertos;
        for (QAction *a : menu->actions()) {
            if (a->text() == QLatin1String("Reimprimir Comprobante por Pantalla"))
                a->trigger();
        }
    });
    QStringList reimpresos;
    FrmDetalleSaldoAnterior::EstableceImpresion(
        [&reimpresos](const ReimpresionComprobante &r) { reimpresos << r.TC + r.SucNroLetra; });
    // Shown for real, since the press is aimed at a position on the screen and the rows need their
    // layout first.
    FrmDetalleSaldoAnterior v;
    v.pCuenta = QStringLiteral("C1");
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    for (const char *nombre : { "LvwPendientes", "LvwCreditos" }) {
        auto *l = v.findChild<QTreeWidget *>(QLatin1String(nombre));
        QCOMPARE(l->topLevelItemCount(), 2);
        // The counters are shared by the two lists and start again for each.
        abiertos = 0;
        reimpresos.clear();
        l->clearSelection();
        // A null item leaves the list without a current row as well as without a selection, which
        // is the state the -1 case stands for.
        l->setCurrentItem(elegida < 0 ? nullptr : l->topLevelItem(elegida));
        const QList<QTreeWidgetItem *> antes = l->selectedItems();
        QCOMPARE(antes.size(), elegida < 0 ? 0 : 1);
        if (forma == QLatin1String("raton")) {
            // The row's rectangle is relative to the viewport, while the press goes to the whole
            // window, so the point is converted. Going through the window lets Qt find the widget
            // under it, as with a real mouse.
            const QPoint punto = l->viewport()->mapTo(
                &v, l->visualItemRect(l->topLevelItem(pulsada)).center());
            QTest::mousePress(v.windowHandle(), Qt::RightButton, {}, punto);
            QTest::mouseRelease(v.windowHandle(), Qt::RightButton, {}, punto);
        } else {
            // A context menu event with the keyboard as its reason, sent to the list itself. It
            // must open nothing, which would fail if the pop-up hung on the general context menu
            // event.
            QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(5, 5),
                l->viewport()->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(l, &e);
        }
        QCOMPARE(abiertos, menus);
        QCOMPARE(l->selectedItems(), antes);
        // The key is read from the first column's user data, from the row selected beforehand and
        // not from the one pressed.
        const QString clave = elegida < 0
            ? QString()
            : l->topLevelItem(elegida)->data(0, Qt::UserRole).toString();
        // Turns the key into what the hook recorded: the type without its padding, then the 13
        // characters of the number. For a credit this cuts off the counter, so \"NC  000100000010X
        // 1\" gives NC000100000010X.
        QCOMPARE(reimpresos,
            menus ? QStringList { clave.left(4).trimmed() + clave.mid(4, 13) } : QStringList());
    }
}

// The same three cheques under two regional setups. The due date has a time and shows it, while
// the issue date, stored at midnight, shows the day alone.
void tst_Cuentas::chequesEnCartera_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("fechaCorta");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QStringList>("importes");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("vencimiento");
    for (const QString &motor : prueba::motores()) {
        QTest::addRow("%s, dd/MM/yyyy y coma", qPrintable(motor))
            << motor << "dd/MM/yyyy"
            << "," << QStringList { "1500,5", "200", "75,25" } << "01/06/2024"
            << "14/06/2024 18:30:00";
        QTest::addRow("%s, d/M/yy y punto", qPrintable(motor))
            << motor << "d/M/yy"
            << "." << QStringList { "1500.5", "200", "75.25" } << "1/6/2024"
            << "14/6/2024 18:30:00";
    }
}

// Cheques in portfolio of one account: overdue ones red (not those due
// today), a bank without a name shows its code, dates and amounts in their
// own text forms (the workstation's short date, the time when there is one,
// its decimal symbol, no padding).
void tst_Cuentas::chequesEnCartera()
{
    QFETCH(QString, motor);
    QFETCH(QString, fechaCorta);
    QFETCH(QString, decimal);
    QFETCH(QStringList, importes);
    QFETCH(QString, fecha);
    QFETCH(QString, vencimiento);
    // Set before the window is built, as the cells are written with these formats when it loads.
    ModGlobal::FormatoFechaSistema = fechaCorta;
    ModGlobal::Regional().FechaCorta = fechaCorta;
    ModGlobal::Regional().SimboloDecimal = decimal;
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // A fixed day, passed to the window through Hoy, so that what is overdue does not change with
    // the date of the run.
    const QDate hoy(2024, 6, 15);
    const auto cheque = [&g](const char *cuenta, const char *banco, const char *numero,
                            const QDate &vence, double importe) {
        return g.Ejecutar(QStringLiteral("INSERT INTO V_CHEQUESENCARTERA (CUENTAORIGEN, Fecha, "
                                         "IdBanco, NroComprobanteBancario, Vencimiento, Importe) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
            { QLatin1String(cuenta), QDate(2024, 6, 1).startOfDay(), QLatin1String(banco),
                QLatin1String(numero), QDateTime(vence, QTime(18, 30)), importe });
    };
    QVERIFY(g.Ejecutar(QStringLiteral("INSERT INTO V_TA_BANCOS (IdBanco, Descripcion) VALUES "
                                      "('7', 'Banco Siete')")));
    // Due on 14 June, one day before the fixed date, so it is the overdue one. The blanks around
    // its number have to be trimmed.
    QVERIFY(cheque("C1", "7", " 12345 ", hoy.addDays(-1), 1500.5));
    QVERIFY(cheque("C1", "7", "12346", hoy, 200));
    // Bank 99 is not in the banks' table; the cheque must be listed all the same, as \"99 - \"
    // without a name.
    QVERIFY(cheque("C1", "99", "555", hoy.addDays(30), 75.25));
    // Belongs to another account and would appear as a fourth row if the account were ignored.
    QVERIFY(cheque("C2", "7", "999", hoy, 1));

    auto *v = new FrmConsultaChequesEnCartera;
    v->pCuenta = QStringLiteral("C1");
    v->Hoy = hoy;
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QCOMPARE(v->windowTitle(), QStringLiteral("Consulta de Cheques en Cartera"));
    auto *l = v->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    QCOMPARE(l->headerItem()->text(3), QStringLiteral("Vencimiento"));
    QCOMPARE(columna(l, 1), QStringList({ "7 - Banco Siete", "7 - Banco Siete", "99 - " }));
    QCOMPARE(columna(l, 2), QStringList({ "12345", "12346", "555" }));
    QCOMPARE(columna(l, 4), importes);
    QCOMPARE(columna(l, 0).at(0), fecha);
    QCOMPARE(columna(l, 3).at(0), vencimiento);
    // Red marks the first column of the overdue cheque alone. Its bank cell keeps the normal
    // colour, and so does the cheque due today.
    QCOMPARE(l->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
    QVERIFY(l->topLevelItem(0)->foreground(1).color() != QColor(Qt::red));
    QVERIFY(l->topLevelItem(1)->foreground(0).color() != QColor(Qt::red));
    captura(*v, "FrmConsultaChequesEnCartera");
    const QPointer<FrmConsultaChequesEnCartera> abierta(v);
    QTest::mouseClick(v->findChild<QPushButton *>(QStringLiteral("CmdCerrar")), Qt::LeftButton);
    QTRY_VERIFY(abierta.isNull()); // closed and gone

    // Loaded without being shown and with no cheques to find: the five columns are there even when
    // no row is.
    FrmConsultaChequesEnCartera vacia;
    vacia.pCuenta = QStringLiteral("SIN CHEQUES");
    vacia.CargarChequesEnCartera();
    auto *lv = vacia.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
    QCOMPARE(lv->columnCount(), 5);
    QCOMPARE(lv->topLevelItemCount(), 0);
}

// Creates the application object that the widgets in these tests need before any of them is built.
QTEST_MAIN(tst_Cuentas)
#include "tst_cuentas.moc"
