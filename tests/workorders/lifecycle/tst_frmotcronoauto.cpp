/*
 * Runs the FrmOTCronoAuto window over a seeded database, from loading its grid of principal
 * schedules to generating the orders and exporting the list. Each test opens a database for the
 * engine named in its motor column, reaches it through ModGlobal::BaseDatos() and seeds it with
 * Siembra() before the window is shown, because the grid is read on opening. Several tests put
 * their own function in Genera to record or fake the generation of one schedule, while
 * dobleClicGeneraUnaVez() leaves the real one and counts rows afterwards. The notices are
 * collected by AvisosGuionados, which can also script the answer to the error dialog.
 */
#include "FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "support/LeeLibro.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AbridorDePrueba.h"
#include "support/AvisosGuionados.h"
#include "support/ProgramaPorDefecto.h"
#include "vouchers/numbering/FixtureNumeracion.h"
#include "workorders/lifecycle/FrmOTCronoAuto.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using tarvisol::ciclo::FrmOTCronoAuto;
using tarvisol::db::ClsBaseDatos;
using TmrLqdcnOT::ResultadoGeneracion;

namespace {

// Principal schedules of orders 2 and 4 (account C0001) and 1 (C0002), a
// principal schedule whose order is gone, and a repetition row.
bool Siembra(ClsBaseDatos &s)
{
    // There is no 000100000003X here, though a schedule is inserted for it further down: it is the
    // one the listing has to skip.
    const struct
    {
        const char *numero;
        const char *cuenta;
    } ordenes[] = { { "000100000001X", "C0002" }, { "000100000002X", "C0001" },
        { "000100000004X", "C0001" } };
    for (const auto &o : ordenes) {
        prueba::Orden orden;
        orden.numero = QLatin1String(o.numero);
        orden.cuenta = QLatin1String(o.cuenta);
        if (!prueba::CreaOrden(s, orden))
            return false;
    }
    // Gives every order an address made from its account, such as "Calle C0001", which carga()
    // expects in the last column.
    if (!s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET DOMICILIO = 'Calle ' || CUENTA")))
        return false;
    const QDateTime inicio(QDate(2026, 1, 15), QTime(8, 30));
    // Inserted as 4, 1, 2, 3, so the order 2, 4, 1 that the tests expect cannot come from the
    // order of insertion.
    for (const char *n : { "000100000004X", "000100000001X", "000100000002X", "000100000003X" }) {
        if (!s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, Principal, "
                                       "Frecuencia, Cada, Repeticiones, Fecha_Inicio, Cuenta) "
                                       "VALUES (?, 1, 'M', 1, 12, ?, ?)"),
                { QLatin1String(n), inicio,
                    QLatin1String(n) == QLatin1String("000100000001X") ? "C0002" : "C0001" }))
            return false;
    }
    // IdComprobante '0' marks a repetition that has no order yet. This one belongs to order 2, is
    // dated 15/02/2026 08:30, and must not show up in the grid.
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, "
                                     "IdComprobanteOrigen, Total_Repeticiones, Fecha_Inicio) "
                                     "VALUES ('0', '000100000002X', 1, ?)"),
        { inicio.addMonths(1) });
}

QStringList Filas(const QTableWidget *g)
{
    QStringList r;
    for (int f = 0; f < g->rowCount(); ++f) {
        QStringList c;
        // Starts at 1 because column 0 is hidden. A cell without an item gives an empty text, so
        // the later columns keep their place between the bars.
        for (int col = 1; col < g->columnCount(); ++col)
            c << (g->item(f, col) ? g->item(f, col)->text() : QString());
        r << c.join(QLatin1Char('|'));
    }
    return r;
}

} // namespace

using prueba::Abridor;

// The tests that need no table beyond the engines share prueba::motores_data(); carga and
// cargaFallidaSeReintenta build their own rows for every engine.
class TstFrmOTCronoAuto : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void carga_data();
    void carga();
    void limiteSeControlaAntes_data() { prueba::motores_data(); }
    void limiteSeControlaAntes();
    void unaSolaCorrida_data() { prueba::motores_data(); }
    void unaSolaCorrida();
    void dobleClicGeneraUnaVez_data() { prueba::motores_data(); }
    void dobleClicGeneraUnaVez();
    void fallasSeCuentan_data() { prueba::motores_data(); }
    void fallasSeCuentan();
    void escExporta_data() { prueba::motores_data(); }
    void escExporta();
    void cargaFallidaSeReintenta_data();
    void cargaFallidaSeReintenta();

private:
    // Returns with the grid already loaded, or with the load's error dialog already answered; the
    // tests read the result straight after it.
    void muestra(FrmOTCronoAuto &v);
};

void TstFrmOTCronoAuto::init()
{
    ModGlobal::ReiniciaProceso();
    // Fixes the short date after the reset, so that expected texts such as 15/01/2026 do not
    // depend on the machine's regional settings.
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
}

void TstFrmOTCronoAuto::muestra(FrmOTCronoAuto &v)
{
    v.show();
    QVERIFY(QTest::qWaitForWindowActive(&v));
}

// The limit proposed is today plus the days in advance; every principal
// schedule whose order exists is listed, by account and order.
void TstFrmOTCronoAuto::carga_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("dias"); // "" no key
    QTest::addColumn<int>("sumados");
    for (const QString &m : prueba::Motores()) {
        // An empty text means that the setting is never written, which must behave as zero days in
        // advance.
        QTest::newRow(qPrintable(m + QStringLiteral(" sin días"))) << m << "" << 0;
        QTest::newRow(qPrintable(m + QStringLiteral(" siete días"))) << m << "7" << 7;
    }
}

void TstFrmOTCronoAuto::carga()
{
    QFETCH(QString, motor);
    QFETCH(QString, dias);
    QFETCH(int, sumados);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(Siembra(ModGlobal::BaseDatos()));
    // Written before the window is built, since the limit is worked out on opening. With "7", a
    // server date of 28/02/2026 proposes 07/03/2026.
    if (!dias.isEmpty())
        ModGlobal::GrabaDfg(QStringLiteral("OTDiasAnticipados"), dias);
    FrmOTCronoAuto v;
    muestra(v);
    QCOMPARE(v.Txtfields(0)->text(),
        ModGlobal::ObtieneFechaServidor().date().addDays(sumados).toString(
            QStringLiteral("dd/MM/yyyy")));
    QTableWidget *g = v.MSFlexGrid1();
    QVERIFY(g->isColumnHidden(0));
    // Three rows out of the five seeded: the schedule of order 3 has no order and the repetition
    // is not a principal one. Account C0001 comes first with orders 2 and 4, then C0002 with order
    // 1.
    QCOMPARE(Filas(g),
        QStringList({ "000100000002X|15/01/2026 08:30:00|12|M|C0001|   0|Cliente de C0001|Calle "
                      "C0001",
            "000100000004X|15/01/2026 08:30:00|12|M|C0001|   0|Cliente de C0001|Calle C0001",
            "000100000001X|15/01/2026 08:30:00|12|M|C0002|   0|Cliente de C0002|Calle C0002" }));

    // A typed date of a listed schedule is refused: each has its order.
    prueba::AvisosGuionados avisos;
    g->setFocus();
    // Column 2 is the start date; the digit typed next would begin an edit there.
    g->setCurrentCell(0, 2);
    QTest::keyClick(g, Qt::Key_1);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("No se puede cambiar la fecha de un cronograma con orden generado, "
                       "deberá editar la Orden"));

    // The limit date has no selection on entering: a click leaves the caret
    // where it fell.
    QLineEdit *limite = v.Txtfields(0);
    // The click lands four pixels from the right edge, beyond the text, so the caret must fall
    // after the last character.
    QTest::mouseClick(
        limite, Qt::LeftButton, {}, QPoint(limite->width() - 4, limite->height() / 2));
    QVERIFY(limite->hasFocus());
    QCoreApplication::processEvents();
    QVERIFY(!limite->hasSelectedText());
    QCOMPARE(limite->cursorPosition(), int(limite->text().size()));
    // Nor does Tab or Shift+Tab select it: a key typed then keeps the date
    // (past what the box holds, cut with "…" after it, refused as no date).
    const QString fecha = limite->text();
    // The limit field is the next stop after CmdExcel going forward and the one before the grid
    // going back, so both ways in are tried.
    const QList<QPair<QWidget *, Qt::Key>> entradas
        = { { v.findChild<QWidget *>(QStringLiteral("CmdExcel")), Qt::Key_Tab },
              { g, Qt::Key_Backtab } };
    for (const auto &[desde, tecla] : entradas) {
        desde->setFocus();
        QTest::keyClick(desde, tecla);
        QVERIFY(limite->hasFocus());
        QCoreApplication::processEvents();
        QVERIFY(!limite->hasSelectedText());
        QTest::keyClick(limite, Qt::Key_3);
        // The last character is left out of the comparison because a key typed at the start may
        // push it out: 15/01/2026 would become 315/01/202 and the cut mark.
        QVERIFY2(limite->text().contains(fecha.left(fecha.size() - 1)),
            qPrintable(limite->text()));
        // A lone "3" would mean that the date had been selected and the key replaced it.
        QVERIFY(limite->text() != QStringLiteral("3"));
        // Puts the date back so that the second way in starts from the same text.
        limite->setText(fecha);
    }

    // One picture is enough, so it is taken for a single row of the table.
    if (motor == QLatin1String("sqlite") && dias.isEmpty()) {
        const QString dir = QStringLiteral(TARVISOL_CAPTURAS);
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(v.grab().save(dir + QStringLiteral("/FrmOTCronoAuto.png")));
    }
}

// A limit that is no date stops the run before it starts; an empty limit
// stops Enter in the field, not the run (the default limit applies).
void TstFrmOTCronoAuto::limiteSeControlaAntes()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(Siembra(ModGlobal::BaseDatos()));
    prueba::AvisosGuionados avisos;
    FrmOTCronoAuto v;
    QStringList pedidos;
    // Stands in for the generation and notes each call as number@limit, so one list shows which
    // schedules ran, in what order and with which limit.
    v.Genera = [&](const QString &numero, const QString &limite) {
        pedidos << numero + QLatin1Char('@') + limite;
        return ResultadoGeneracion();
    };
    muestra(v);
    v.Txtfields(0)->setText(QStringLiteral("31/02/2026"));
    QTest::mouseClick(v.CmdAceptar(), Qt::LeftButton);
    // The limit is checked before the first schedule, so nothing has been asked for.
    QVERIFY(pedidos.isEmpty());
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("La fecha hasta la que se generan las órdenes no es válida: 31/02/2026"));
    QVERIFY(v.isVisible());

    v.Txtfields(0)->clear();
    v.Txtfields(0)->setFocus();
    QTest::keyClick(v.Txtfields(0), Qt::Key_Return);
    QCOMPARE(avisos.mostrados.last().texto, QStringLiteral("fecha: Se requiere un valor"));
    QVERIFY(v.Txtfields(0)->hasFocus());
    QTest::keyClick(v.Txtfields(0), Qt::Key_F2);
    // F2 goes ahead with the field still empty and hands the empty text on to every schedule, in
    // the grid's order; nothing follows the @.
    QCOMPARE(pedidos, QStringList({ "000100000002X@", "000100000004X@", "000100000001X@" }));
    QVERIFY(v.Aceptar);
}

// A double click on "F2 Aceptar", or a click or F2 while the run is going,
// starts no second run.
void TstFrmOTCronoAuto::unaSolaCorrida()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(Siembra(ModGlobal::BaseDatos()));
    prueba::AvisosGuionados avisos;
    FrmOTCronoAuto v;
    int llamadas = 0;
    v.Genera = [&](const QString &, const QString &limite) {
        ++llamadas;
        // Limited to the first call: should the window let a second run start, the nested calls
        // would otherwise go on without end.
        if (llamadas == 1) {
            // The user insists while the first schedule is being generated.
            QTest::mouseClick(v.CmdAceptar(), Qt::LeftButton);
            QTest::keyClick(&v, Qt::Key_F2);
            // Called directly as well, because a disabled button would swallow the click but not
            // this; the method itself has to refuse a second run.
            v.CmdAceptar_Click();
        }
        ResultadoGeneracion r;
        // The count depends on the limit: three schedules at 2 each make the 6 in the message,
        // while an empty limit would make 0.
        r.generadas = limite.isEmpty() ? 0 : 2;
        return r;
    };
    muestra(v);
    // A double click: a click, then the second press (as a double click)
    // and its release.
    QTest::mouseClick(v.CmdAceptar(), Qt::LeftButton);
    QTest::mouseDClick(v.CmdAceptar(), Qt::LeftButton);
    QTest::mouseRelease(v.CmdAceptar(), Qt::LeftButton);
    // One call for each of the three listed schedules; a second run would bring it to six or more.
    QCOMPARE(llamadas, 3);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("PROCESO FINALIZADO: 6 órdenes de trabajo generadas."));
    QVERIFY(v.Aceptar);
    QVERIFY(!v.isVisible());
    // The label keeps the result after the window has closed, without the full stop that the
    // notice has.
    QCOMPARE(v.LblGenerando()->text(),
        QStringLiteral("PROCESO FINALIZADO: 6 órdenes de trabajo generadas"));
}

// With the real generation: a double click makes each due order once.
void TstFrmOTCronoAuto::dobleClicGeneraUnaVez()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Declared after the database and before the window, so it is destroyed once the window is
    // gone and while the database still exists.
    prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Siembra(s));
    QVERIFY(prueba::InsertaLibro(s, prueba::Libro()));
    // Siembra()'s own repetition has a fixed date, so whether it is due depends on the day of the
    // run; left in, it could make five orders instead of four.
    QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CRONOGRAMA WHERE IdComprobante = '0'")));
    // Taken from the server, like the limit the window proposes, so both count from the same day.
    const QDate hoy = ModGlobal::ObtieneFechaServidor().date();
    for (const char *origen : { "000100000002X", "000100000004X" }) {
        // Two repetitions for each of two orders, dated one and two days ago at 08:30. All four
        // fall before the proposed limit of today.
        for (int k = 1; k <= 2; ++k) {
            QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, "
                                              "IdComprobanteOrigen, Total_Repeticiones, "
                                              "Fecha_Inicio) VALUES ('0', ?, ?, ?)"),
                { QLatin1String(origen), k + 1, QDateTime(hoy.addDays(-k), QTime(8, 30)) }));
        }
    }
    prueba::AvisosGuionados avisos;
    FrmOTCronoAuto v;
    muestra(v);
    QTest::mouseClick(v.CmdAceptar(), Qt::LeftButton);
    QTest::mouseDClick(v.CmdAceptar(), Qt::LeftButton);
    QTest::mouseRelease(v.CmdAceptar(), Qt::LeftButton);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("PROCESO FINALIZADO: 4 órdenes de trabajo generadas."));
    // The three seeded orders plus the four generated; a second run that repeated them would raise
    // the count.
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), 3 + 4);
    // No repetition is left marked '0', that is, still waiting for an order.
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CRONOGRAMA "
                                "WHERE IdComprobante = '0'")),
        0);
}

// The schedules that fail are counted and named; the others still run.
void TstFrmOTCronoAuto::fallasSeCuentan()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(Siembra(ModGlobal::BaseDatos()));
    prueba::AvisosGuionados avisos;
    FrmOTCronoAuto v;
    v.Genera = [&](const QString &numero, const QString &) {
        ResultadoGeneracion r;
        // This schedule is the second of the three in the grid, so the last one is reached only if
        // the run goes on after a failure.
        if (numero == QLatin1String("000100000004X"))
            r.errores << QStringLiteral("sin talonario");
        else
            r.generadas = 1;
        return r;
    };
    muestra(v);
    // Sent to the window itself rather than to a field or the button.
    QTest::keyClick(&v, Qt::Key_F2);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("PROCESO FINALIZADO: 2 órdenes de trabajo generadas, 1 con errores.\r\n\r\n"
                       "OT 000100000004X: sin talonario"));
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador"));
}

// Esc exports the list to a workbook (and the window stays).
void TstFrmOTCronoAuto::escExporta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QVERIFY(Siembra(ModGlobal::BaseDatos()));
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("TMPDIR");
    // On Unix, Qt takes its temporary directory from TMPDIR, so a workbook written there goes away
    // together with dir.
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    Abridor abridor;
    // File addresses now go to the abre slot of abridor instead of a desktop program, and abridor
    // keeps them so that the test can open the workbook.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "abre");
    prueba::AvisosGuionados avisos;
    prueba::ProgramaPorDefecto escritorio(prueba::ProgramaPorDefecto::Exportaciones());
    FrmOTCronoAuto v;
    muestra(v);
    QTest::keyClick(v.MSFlexGrid1(), Qt::Key_Escape);
    // The handler and TMPDIR are put back before the checks below: a failed check returns at once
    // and would leave Qt holding a pointer to a destroyed abridor.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    qputenv("TMPDIR", antes);
    QVERIFY(v.isVisible());
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(abridor.abiertos.size(), 1);
    const auto c = prueba::LeeHoja(abridor.abiertos.first().toLocalFile());
    QStringList encabezado;
    for (const char *r : { "A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1" })
        encabezado << c.value(QLatin1String(r)).valor;
    QCOMPARE(encabezado,
        QStringList({ "ORD. TRABAJO", "FECHA INICIO", "REPETICIONES", "PERIODICIDAD", "CUENTA",
            "SUC", "NOMBRE", "DOMICILIO" }));
    // Row 1 holds the headings, so the schedules take rows 2 to 4 in the grid's order, and an
    // absent A5 shows that nothing follows them.
    QCOMPARE(c.value("A2").valor, QStringLiteral("000100000002X"));
    QCOMPARE(c.value("C2").valor, QStringLiteral("12"));
    QCOMPARE(c.value("G4").valor, QStringLiteral("Cliente de C0002"));
    QVERIFY(!c.contains(QStringLiteral("A5")));
}

// A failed read of the schedules goes to the error dialog: Retry reads again
// (the table is back by then) and fills the grid; Abort leaves the headings.
void TstFrmOTCronoAuto::cargaFallidaSeReintenta_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("filas");
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" reintentar"))) << m << int(tarvisol::vb::vbRetry) << 3;
        // After Abort the grid has no rows even though the table is back by then, because nothing
        // reads it again.
        QTest::newRow(qPrintable(m + QStringLiteral(" anular"))) << m << int(tarvisol::vb::vbAbort) << 0;
    }
}

void TstFrmOTCronoAuto::cargaFallidaSeReintenta()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(int, filas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Siembra(s));
    // Renaming the table makes the window's read fail while the seeded rows are kept for the
    // retry.
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE V_MV_CRONOGRAMA RENAME TO CRONOGRAMA_APARTE")));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    // Runs when the dialog is shown, before its scripted answer takes effect, so a Retry finds the
    // table under its usual name.
    avisos.alMostrar = [&s](const prueba::AvisosGuionados::Mostrado &) {
        s.Ejecutar(QStringLiteral("ALTER TABLE CRONOGRAMA_APARTE RENAME TO V_MV_CRONOGRAMA"));
    };
    FrmOTCronoAuto v;
    muestra(v);
    QCOMPARE(avisos.mostrados.size(), 1);
    // The low four bits of the message box style hold the set of buttons; the mask drops the icon
    // and other flags above them.
    QCOMPARE(avisos.mostrados.first().botones & 0xF, int(tarvisol::vb::vbAbortRetryIgnore));
    QCOMPARE(v.MSFlexGrid1()->rowCount(), filas);
}

// Supplies main(), which runs the slots in the order in which the class declares them.
QTEST_MAIN(TstFrmOTCronoAuto)
#include "tst_frmotcronoauto.moc"
