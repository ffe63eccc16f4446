/*
 * Tests the agenda notices from stored rows to the screen: reading through the filter, filling and
 * sorting the tree, Enter and lookup on the filter boxes, and turning a notice into a task. The
 * database tests open a BaseDePrueba for the row's engine, take the session from
 * ModGlobal::BaseDatos() and call llena() before anything is read; cleanup() disconnects
 * afterwards. listaDesde() passes what LeeNovedades returns to LlenaNovedades, with ANA as the
 * user and Hoy as today. The name sorting test builds its notices in memory and uses no database.
 * Expected lists are notice numbers in row order, so changing a notice in llena() shifts
 * expectations in several tests.
 */
#include "notes/CamposNovedad.h"
#include "notes/EditorNovedades.h"
#include "notes/Novedades.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "shared/FrmMenus.h"
#include "support/AnioTecleado.h"
#include "support/AvisosGuionados.h"
#include "support/NombresEnOrden.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol;

namespace {

// Passed to LeeNovedades in place of the clock, so the filter and list expectations hold on
// whatever day the tests run. The filter boxes take no such argument and are compared with the
// real date instead.
const QDate Hoy(2026, 3, 10);

// Stores one notice; unit '1', 90 for TIEMPO and state '   1' are the same for all. The priority
// is a QVariant so that a null one can be stored. The helper has to return void, because a failing
// QVERIFY leaves it with a plain return; the calling test is not ended by that.
void novedad(db::ClsBaseDatos &s, int numero, const QDateTime &cuando, const QString &de,
    const QString &para, const QString &cuenta, const QString &tarea, const QVariant &prioridad,
    const QString &detalle = QString())
{
    QVERIFY(s.Ejecutar(QStringLiteral(
                           "INSERT INTO MV_AGENDANOVEDADES (Numero, Unegocio, FECHAHORA, USUARIO, "
                           "PARA, CUENTA, IDTAREA, DETALLE, TIEMPO, CodigoEstado, PRIORIDAD) "
                           "VALUES (?, '1', ?, ?, ?, ?, ?, ?, 90, '   1', ?)"),
        { numero, cuando, de, para, cuenta, tarea, detalle, prioridad }));
}

// Six notices of the days around Hoy; ANA is the user.
void llena(db::ClsBaseDatos &s)
{
    // The account alerts, as the schema's upgrade makes them.
    QVERIFY(s.Ejecutar(s.AdaptarDDL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS MV_ALERTA (ID {ID}, CUENTA {TEXTO(15)} NOT NULL, "
        "ACTIVO {BIT} DEFAULT 1, Mensaje {MEMO}, FECHAHORA {FECHA}, USUARIO {TEXTO(50)})"))));
    // The doubled quote is SQL escaping: the stored name is O'Higgins SA. Account C2, used by
    // notice 3, gets no row here, which gives the list a notice without an account name.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion) "
                                      "VALUES ('C1', 'O''Higgins SA')")));
    // Task, state and technician codes are stored right-aligned in four characters. Tests that
    // type a bare "1" depend on this padding.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION) "
                                      "VALUES ('   1', 'Visita')")));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION) "
                                      "VALUES ('   1', 'Pendiente')")));
    // LUIS is the only user tied to a technician. Notices to him can become tasks, while one to
    // ANA is refused in convertir().
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, "
                                      "usuarioasociado) VALUES ('   7', 'Luis', 'LUIS')")));
    // The seconds are not zero on purpose: the list must show 10:15:30, while the task made from
    // notice 1 must start at 10:15.
    const QDateTime h(Hoy, QTime(10, 15, 30));
    // The line break in the detail is a CR LF pair, and the list must turn the pair into a single
    // blank.
    novedad(s, 1, h, QStringLiteral("ANA"), QStringLiteral("LUIS"), QStringLiteral("C1"),
        QStringLiteral("   1"), 1, QStringLiteral("línea uno\r\nlínea dos"));
    novedad(s, 2, h.addDays(-1), QStringLiteral("LUIS"), QStringLiteral("ANA"),
        QStringLiteral("C1"), QStringLiteral("   1"), 3);
    novedad(s, 3, h.addDays(-2), QStringLiteral("LUIS"), QString(), QStringLiteral("C2"),
        QString(), 4);
    novedad(s, 4, h.addSecs(3600), QStringLiteral("LUIS"), QStringLiteral("PEDRO"),
        QStringLiteral("C1"), QStringLiteral("   1"), 1); // never ANA's
    novedad(s, 5, h.addSecs(7200), QStringLiteral("LUIS"), QStringLiteral("ANA"),
        QStringLiteral("C1'X"), QString(), QVariant()); // no priority: 2
    // Thirty days before Hoy is 8 February 2026, so this notice drops out of a list that starts on
    // 1 March but belongs to one that starts in January.
    novedad(s, 6, h.addDays(-30), QStringLiteral("ANA"), QStringLiteral("LUIS"),
        QStringLiteral("C1"), QString(), 2);
}

// ANA's notices from `desde` to Hoy in the list, as the tab shows them.
void listaDesde(QTreeWidget &lista, db::ClsBaseDatos &s, const QString &desde)
{
    notas::InicializaListNov(nullptr, &lista);
    notas::FiltroNovedades f;
    // fechaHasta stays empty, which the filter reads as today, here Hoy.
    f.fechaDesde = desde;
    notas::LlenaNovedades(&lista, notas::LeeNovedades(s, f, QStringLiteral("ANA"), Hoy));
}

// The four boxes of the notices filter, bound and tagged as on the tab.
QList<QLineEdit *> cajasDelFiltro(QWidget *ventana)
{
    // The two arrays run in parallel, and their order is the box index used by the tests: 0 and 1
    // the dates, 2 the account, 3 the task. Reordering them breaks the caja column of
    // cajasFiltro_data().
    const char *campos[] = { "FechaDesde", "FechaHasta", "Cuenta", "IdTarea" };
    const char *tags[] = { "fecha", "fecha", "Cuentas", "tareas" };
    QList<QLineEdit *> cajas;
    for (int i = 0; i < 4; ++i) {
        // The window owns the boxes, so the returned pointers are good only while it lives.
        auto *c = new QLineEdit(ventana);
        c->setProperty("DataField", QLatin1String(campos[i]));
        c->setProperty("Tag", QLatin1String(tags[i]));
        cajas << c;
    }
    return cajas;
}

// Reads column 7, the notice number, from top to bottom, so a comparison checks both which notices
// are listed and their order.
QStringList numeros(const QTreeWidget &l)
{
    QStringList r;
    for (int i = 0; i < l.topLevelItemCount(); ++i)
        r << l.topLevelItem(i)->text(7);
    return r;
}

} // namespace

class TstNovedades : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts are day first, so the default locale is fixed here and not taken from the
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    // Runs after each data row, also when a check has failed. Session and short date format are
    // global, so whatever a row left in them would reach the next one.
    void cleanup()
    {
        ModGlobal::BaseDatos().Desconectar();
        ModGlobal::FormatoFechaSistema.clear();
    }
    void filtro_data();
    void filtro();
    void listaYOrden_data() { prueba::motores_data(); }
    void listaYOrden();
    void ordenDeNombres_data() { prueba::EscritoriosDeOrden_data(); }
    void ordenDeNombres();
    void cajasFiltro_data();
    void cajasFiltro();
    void consultaFiltro_data() { prueba::motores_data(); }
    void consultaFiltro();
    void convertir_data();
    void convertir();
};

// The expected numbers are in order of date and time, oldest first: 6 (8 February), 3 (8 March), 2
// (9 March), 1 (10 March 10:15:30), 5 (10 March 12:15:30). Notice 4, from LUIS to PEDRO, is
// expected nowhere.
void TstNovedades::filtro_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hasta");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("tarea");
    QTest::addColumn<QString>("prioridades");
    QTest::addColumn<QStringList>("esperados");
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        // With both dates empty the range is Hoy alone, which leaves 1 and 5. The upper limit
        // takes in the whole day, since 5 is of 12:15:30.
        QTest::newRow(m + "fechas vacías: hoy") << motor << QString() << QString() << QString()
                                                << QString() << QString()
                                                << QStringList { "1", "5" };
        QTest::newRow(m + "un mes") << motor << "01/02/2026" << "10/03/2026" << QString()
                                    << QString() << QString()
                                    << QStringList { "6", "3", "2", "1", "5" };
        // Dashes, dots and single digits are read as dates too; both texts are 9 March, so a range
        // of one day finds notice 2.
        QTest::newRow(m + "un día con guiones y puntos")
            << motor << "09-03-2026" << "9.3.2026" << QString() << QString() << QString()
            << QStringList { "2" };
        // A start that cannot be read sets no lower limit, unlike an empty one, which means today:
        // notice 6 of February is back in the list.
        QTest::newRow(m + "desde que no es fecha") << motor << "xx" << "09/03/2026" << QString()
                                                   << QString() << QString()
                                                   << QStringList { "6", "3", "2" };
        // A reversed range is no error: the reading succeeds and returns nothing.
        QTest::newRow(m + "desde después de hasta") << motor << "10/03/2026" << "01/03/2026"
                                                    << QString() << QString() << QString()
                                                    << QStringList();
        QTest::newRow(m + "cuenta con apóstrofo") << motor << "01/01/2026" << QString()
                                                  << "C1'X" << QString() << QString()
                                                  << QStringList { "5" };
        // The typed "1" must find the stored '   1'. Notices 3, 5 and 6 have no task and stay out.
        QTest::newRow(m + "tarea 1 es '   1'") << motor << "01/01/2026" << QString()
                                              << QString() << "1" << QString()
                                              << QStringList { "2", "1" };
        // Each digit is a priority to include: 3 brings notice 2 and 4 brings notice 3.
        QTest::newRow(m + "baja y finalizado") << motor << "01/01/2026" << QString()
                                               << QString() << QString() << "34"
                                               << QStringList { "3", "2" };
        // Notice 5 has a null priority and must be found under 2, next to notice 6, which really
        // has it.
        QTest::newRow(m + "sin prioridad cuenta como intermedia")
            << motor << "01/01/2026" << QString() << QString() << QString() << "2"
            << QStringList { "6", "5" };
        QTest::newRow(m + "todas las prioridades") << motor << "01/01/2026" << QString()
                                                   << QString() << QString() << "1234"
                                                   << QStringList { "6", "3", "2", "1", "5" };
    }
}

// The notices of ANA (to her, by her, to nobody) through the filter; every
// value bound, so a quote in the account is only a character.
void TstNovedades::filtro()
{
    QFETCH(QString, motor);
    QFETCH(QString, desde);
    QFETCH(QString, hasta);
    QFETCH(QString, cuenta);
    QFETCH(QString, tarea);
    QFETCH(QString, prioridades);
    QFETCH(QStringList, esperados);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    llena(s);
    notas::FiltroNovedades f;
    f.fechaDesde = desde;
    f.fechaHasta = hasta;
    f.cuenta = cuenta;
    f.idTarea = tarea;
    // Priorities 1 to 4 are indexes 0 to 3 of the filter's flags: "34" sets flags 2 and 3. An
    // empty text sets none, and then the priority does not restrict the result.
    for (const QChar c : prioridades)
        f.prioridad[c.digitValue() - 1] = true;
    bool ok = false;
    // The ok flag tells a failed query from one that found nothing; without it the row that
    // expects an empty list would also pass on an error.
    const QList<notas::Novedad> r = notas::LeeNovedades(s, f, QStringLiteral("ANA"), Hoy, &ok);
    QVERIFY(ok);
    QStringList obtenidos;
    for (const notas::Novedad &n : r)
        obtenidos << n.numero;
    QCOMPARE(obtenidos, esperados);
}

// The list's rows: names joined, the detail on one line, a missing name
// empty, the ID last; a header click sorts, the next reverses.
void TstNovedades::listaYOrden()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    llena(s);
    QTreeWidget lista;
    listaDesde(lista, s, QStringLiteral("01/03/2026"));
    QCOMPARE(lista.columnCount(), 10);
    QCOMPARE(numeros(lista), (QStringList { "3", "2", "1", "5" }));
    // Row 2 is notice 1, the one with account, task, two-line detail and technician all filled in.
    const QTreeWidgetItem *uno = lista.topLevelItem(2);
    // The priority sits behind a hundred blanks in its cell, so other checks of this column have
    // to trim the text.
    QCOMPARE(uno->text(0), QString(100, QLatin1Char(' ')) + QLatin1Char('1'));
    QCOMPARE(uno->text(1), QStringLiteral("10/03/2026 10:15:30"));
    QCOMPARE(uno->text(3), QStringLiteral("O'Higgins SA"));
    QCOMPARE(uno->text(4), QStringLiteral("Visita"));
    QCOMPARE(uno->text(5), QStringLiteral("línea uno línea dos"));
    QCOMPARE(uno->text(8), QStringLiteral("   1 Pendiente"));
    QVERIFY(!uno->text(9).isEmpty());
    QCOMPARE(lista.topLevelItem(0)->text(3), QString()); // account C2 unknown
    // Notice 5 was stored with a null priority and is shown as 2, in line with how the filter
    // counts it.
    QCOMPARE(lista.topLevelItem(3)->text(0).trimmed(), QStringLiteral("2"));

    notas::ComandosNovedades comandos(&lista, &s);
    // The priorities of notices 1, 5, 2 and 3 are 1, 2, 3 and 4, so this is the ascending order.
    // The direction is one state for the whole list, not one per column: the calls below go
    // descending on column 0 and then ascending on column 7.
    comandos.Ordena(0);
    QCOMPARE(numeros(lista), (QStringList { "1", "5", "2", "3" }));
    comandos.Ordena(0);
    QCOMPARE(numeros(lista), (QStringList { "3", "2", "5", "1" }));
    comandos.Ordena(7); // another column: the order reverses again
    QCOMPARE(numeros(lista), (QStringList { "1", "2", "3", "5" }));
    // Yields the next free number within a unit: unit 1 holds notices 1 to 6, so 7; unit 9 has
    // none and starts at 1.
    QCOMPARE(notas::UltimoEvento(s, QStringLiteral("1")), QStringLiteral("7"));
    QCOMPARE(notas::UltimoEvento(s, QStringLiteral("9")), QStringLiteral("1"));

    lista.resize(900, 200);
    // The folder has to exist first, because saving an image does not create it.
    QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
    QVERIFY(lista.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/novedades.png")));
}

void TstNovedades::cajasFiltro_data()
{
    QTest::addColumn<QString>("motor");
    // The index of the box that gets Enter, in the order of cajasDelFiltro().
    QTest::addColumn<int>("caja");
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensaje"); // empty: accepted
    QTest::addColumn<QString>("queda"); // the box's text afterwards
    // Compared for the account and task boxes only; "-" in the date rows is just a filler.
    QTest::addColumn<QString>("etiqueta"); // the name label's text afterwards
    QTest::addColumn<QString>("corta"); // the workstation's short date, "" the default
    // Today in the row's short date, as the box reads after Enter.
    const QString hoy = QStringLiteral("%HOY%");
    const QString formato = QStringLiteral("Debe Ingresar un formato de fecha válido");
    // This year's two digits: a "desde" of 1 January typed in the short
    // form stays before today at whatever moment the case runs.
    const QString esteAnio = prueba::anioTecleado(0).dosCifras;
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        QTest::newRow(m + "desde vacía: hoy") << motor << 0 << QString() << QString() << QString()
                                              << hoy << "-" << QString();
        QTest::newRow(m + "desde vacía: hoy en la fecha corta")
            << motor << 0 << QString() << QString() << QString() << hoy << "-" << "d/M/yy";
        QTest::newRow(m + "hasta vacía: hoy en la fecha corta")
            << motor << 1 << QStringLiteral("1/1/") + esteAnio << QString() << QString() << hoy << "-"
            << "d/M/yy";
        // 31 February has the form of a date but is none. The refused text must stay in the box
        // for the user to correct.
        QTest::newRow(m + "desde que no es fecha") << motor << 0 << QString() << "31/02/2026"
                                                   << formato << "31/02/2026" << "-" << QString();
        // A text of blanks counts as empty and is replaced by today.
        QTest::newRow(m + "hasta vacía: hoy") << motor << 1 << "01/01/2026" << "  " << QString()
                                              << hoy << "-" << QString();
        QTest::newRow(m + "hasta antes de desde")
            << motor << 1 << "10/03/2026" << "09/03/2026"
            << "La fecha hasta no puede ser anterior a la fecha desde." << "09/03/2026" << "-"
            << QString();
        // Equal dates are a valid range, and an accepted text stays as typed: "10/3/2026" gets no
        // leading zero.
        QTest::newRow(m + "hasta igual a desde") << motor << 1 << "10/03/2026" << "10/3/2026"
                                                 << QString() << "10/3/2026" << "-" << QString();
        // The order of the dates is checked only when the start can be read; "xx" does not block
        // the end date.
        QTest::newRow(m + "hasta con desde que no es fecha")
            << motor << 1 << "xx" << "09/03/2026" << QString() << "09/03/2026" << "-" << QString();
        // An empty code empties its name label; a refused one leaves it as it was.
        QTest::newRow(m + "cuenta vacía") << motor << 2 << QString() << QString() << QString()
                                          << QString() << "" << QString();
        QTest::newRow(m + "cuenta por su código") << motor << 2 << QString() << "C1" << QString()
                                                  << "C1" << "O'Higgins SA" << QString();
        // The optional code finds the account as well, and the box then holds the real code: "OPC"
        // becomes "C1".
        QTest::newRow(m + "cuenta por su código opcional")
            << motor << 2 << QString() << "OPC" << QString() << "C1" << "O'Higgins SA" << QString();
        QTest::newRow(m + "cuenta inexistente")
            << motor << 2 << QString() << "C9" << "La cuenta ingresada es inexistente." << "C9"
            << "anterior" << QString();
        // Found although it is stored as '   1'; the box keeps the "1" that was typed.
        QTest::newRow(m + "tarea habilitada para novedades")
            << motor << 3 << QString() << "1" << QString() << "1" << "Visita" << QString();
        // Task 2 exists, but its HabilitarPara is 'T', without the N that task 1 has, so it is
        // reported as if there were no such task.
        QTest::newRow(m + "tarea no habilitada para novedades")
            << motor << 3 << QString() << "2" << "La tarea ingresada es inexistente." << "2"
            << "anterior" << QString();
        QTest::newRow(m + "tarea vacía") << motor << 3 << QString() << QString() << QString()
                                         << QString() << "" << QString();
    }
}

// Enter on each box of the notices filter: a refusal says why in its
// message and keeps the focus, an acceptance fills the box and the name
// label and moves on to the next box.
void TstNovedades::cajasFiltro()
{
    QFETCH(QString, motor);
    QFETCH(int, caja);
    QFETCH(QString, desde);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    QFETCH(QString, queda);
    QFETCH(QString, etiqueta);
    QFETCH(QString, corta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ModGlobal::FormatoFechaSistema = corta;
    auto &s = ModGlobal::BaseDatos();
    llena(s);
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE MA_CUENTAS SET CodigoOpcional = 'OPC'")));
    // This runs before task 2 is inserted, because the update has no WHERE and would enable that
    // one too.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_TA_TAREAS SET HabilitarPara = 'TN'")));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, "
                                      "HabilitarPara) VALUES ('   2', 'Cobranza', 'T')")));

    QWidget ventana;
    auto *capa = new QVBoxLayout(&ventana);
    const QList<QLineEdit *> cajas = cajasDelFiltro(&ventana);
    for (QLineEdit *c : cajas)
        capa->addWidget(c);
    // Both labels start with a text that no lookup yields, so the checks can tell a label left
    // alone from one that was emptied.
    auto *lblCuenta = new QLabel(QStringLiteral("anterior"), &ventana);
    auto *lbltarea = new QLabel(QStringLiteral("anterior"), &ventana);
    capa->addWidget(lblCuenta);
    capa->addWidget(lbltarea);
    notas::CajasFiltroNovedades filtro(cajas, lblCuenta, lbltarea, &s);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    ventana.activateWindow();
    // The start date goes in first, since the check of the end date reads it. In the rows for box
    // 0 the next line overwrites it, which is why they leave desde empty.
    cajas[0]->setText(desde);
    cajas[caja]->setText(texto);
    cajas[caja]->setFocus();

    prueba::AvisosGuionados avisos;
    // Taken before the key press: if midnight passes during the test, the box may hold either day,
    // and both are accepted below.
    const QDate antes = QDate::currentDate();
    QTest::keyClick(cajas[caja], Qt::Key_Return);
    QCOMPARE(filtro.HayError(), !mensaje.isEmpty());
    if (mensaje.isEmpty()) {
        QVERIFY(avisos.mostrados.isEmpty());
    } else {
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.at(0).texto, mensaje);
        QCOMPARE(avisos.mostrados.at(0).titulo, QStringLiteral("Aviso al operador!!!"));
    }
    if (queda == QLatin1String("%HOY%")) {
        // The short date with the four-digit year.
        const QString formato = corta.isEmpty()
            ? QStringLiteral("dd/MM/yyyy")
            : QString(corta).replace("yyyy", "yy").replace("yy", "yyyy");
        const QString real = cajas[caja]->text();
        QVERIFY2(real == antes.toString(formato) || real == QDate::currentDate().toString(formato),
            qPrintable(real));
    } else {
        QCOMPARE(cajas[caja]->text(), queda);
    }
    if (caja >= 2)
        QCOMPARE((caja == 2 ? lblCuenta : lbltarea)->text(), etiqueta);
    // A platform may refuse to activate the window, and then there is no focus to compare, so the
    // focus is checked only when the window is active.
    if (ventana.isActiveWindow()) {
        // A refusal keeps the focus on the box; an acceptance moves it on, and from the task box,
        // index 3, it wraps round to index 0.
        QLineEdit *esperada = mensaje.isEmpty() ? cajas[(caja + 1) % 4] : cajas[caja];
        QCOMPARE(QApplication::focusWidget(), esperada);
    }
}

// The lookup key on a filter box fills it with the choice and then acts as
// Enter; on any other control it is not the filter's.
void TstNovedades::consultaFiltro()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    llena(s);
    QWidget ventana;
    const QList<QLineEdit *> cajas = cajasDelFiltro(&ventana);
    QLabel lblCuenta;
    // There is no task label here; this test uses only the account and start date boxes.
    notas::CajasFiltroNovedades filtro(cajas, &lblCuenta, nullptr, &s);
    QStringList pedidos;
    // Takes the place of the lookup window: it notes the tag it was asked for, writes the choice
    // into texto and returns true for a choice made.
    filtro.Consulta = [&pedidos](const QString &tag, QString &texto) {
        pedidos << tag;
        texto = QStringLiteral("C1");
        return true;
    };
    QLineEdit otra;
    // Neither a foreign control nor a null pointer may open the lookup, hence the check that
    // pedidos is still empty.
    QVERIFY(!filtro.Consultar(&otra));
    QVERIFY(!filtro.Consultar(nullptr));
    QVERIFY(pedidos.isEmpty());
    QVERIFY(filtro.Consultar(cajas[2]));
    QCOMPARE(pedidos, QStringList { "Cuentas" });
    QCOMPARE(cajas[2]->text(), QStringLiteral("C1"));
    QCOMPARE(lblCuenta.text(), QStringLiteral("O'Higgins SA"));

    // A choice that the box refuses is reported like a typed one.
    filtro.Consulta = [](const QString &, QString &texto) {
        texto = QStringLiteral("C9");
        return true;
    };
    prueba::AvisosGuionados avisos;
    // The result says that the key was the filter's, not that the choice was good: it is true
    // although C9 is refused, and HayError() tells the refusal.
    QVERIFY(filtro.Consultar(cajas[2]));
    QVERIFY(filtro.HayError());
    QCOMPARE(avisos.mostrados.size(), 1);

    // The date picker answers as the program's picker does, day first with
    // the four-digit year; the box keeps the four-digit year under a short
    // date of two ...
    const QString corta = ModGlobal::Regional().FechaCorta;
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yy");
    filtro.Consulta = [](const QString &, QString &texto) {
        texto = ModGlobal::TextoFechaPropuesta(QDate(2026, 3, 5));
        return true;
    };
    QVERIFY(filtro.Consultar(cajas[0]));
    QCOMPARE(cajas[0]->text(), QStringLiteral("05/03/2026"));
    // ... in the order the filter reads its dates back: the short date's.
    ModGlobal::Regional().FechaCorta = QStringLiteral("M/d/yy");
    // The same pick of 5 March must now be written month first. Left as 05/03/2026 it would be
    // read back under M/d/yy as 3 May.
    QVERIFY(filtro.Consultar(cajas[0]));
    const QString elegida = cajas[0]->text();
    // Read while M/d/yy is still in force, because the reading follows the current short date.
    const QDate leida = notas::LeeFechaNovedad(elegida);
    // Restored before the last comparisons: a failing QCOMPARE leaves the function at once, and
    // cleanup() does not reset this field.
    ModGlobal::Regional().FechaCorta = corta;
    QCOMPARE(elegida, QStringLiteral("3/5/2026"));
    QCOMPARE(leida, QDate(2026, 3, 5));
}

void TstNovedades::convertir_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date, "" the default
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m)) << m << QString();
        QTest::newRow(qPrintable(m + ", fecha corta d/M/yy")) << m << QStringLiteral("d/M/yy");
    }
}

// Turning a notice into a task: one without addressee, or whose addressee
// has no technician, is refused with its message before the task editor is
// touched; a good one reaches the editor with its date and time apart and
// is deleted only when the task was stored.
void TstNovedades::convertir()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ModGlobal::FormatoFechaSistema = corta;
    auto &s = ModGlobal::BaseDatos();
    llena(s);
    QTreeWidget lista;
    // From January on, the list holds the five notices of ANA, so elige() can reach 1, 2 and 3.
    listaDesde(lista, s, QStringLiteral("01/01/2026"));
    notas::ComandosNovedades comandos(&lista, &s);
    int llamadas = 0;
    notas::TareaDeNovedad recibida;
    bool graba = false;
    // Stands in for the task editor: counts the calls, keeps the task it was given and answers
    // with graba whether it was stored.
    comandos.GrabaComoTarea = [&](const notas::TareaDeNovedad &t) {
        ++llamadas;
        recibida = t;
        return graba;
    };
    // Picks by notice number and not by row, so the test does not depend on the order of the list.
    // A number that is not listed leaves the current item as it was.
    const auto elige = [&](const QString &numero) {
        for (int i = 0; i < lista.topLevelItemCount(); ++i)
            if (lista.topLevelItem(i)->text(7) == numero)
                lista.setCurrentItem(lista.topLevelItem(i));
    };
    // Counts in the table itself and not in the list, so it shows whether the notice was really
    // deleted. It starts at 6, with notice 4 included.
    const auto quedan = [&] {
        db::Recordset rs
            = s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM MV_AGENDANOVEDADES"));
        return int(rs.Numero(QStringLiteral("N")));
    };
    prueba::AvisosGuionados avisos;

    elige(QStringLiteral("3")); // to nobody
    QVERIFY(!comandos.ConvertirTarea());
    QCOMPARE(llamadas, 0);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).texto,
        QStringLiteral("Para convertir una novedad en tarea deberá asignarle un usuario"));

    elige(QStringLiteral("2")); // to ANA, who is no technician
    QVERIFY(!comandos.ConvertirTarea());
    QCOMPARE(llamadas, 0);
    // The messages pile up in mostrados, so this refusal is the second one. Only its beginning is
    // compared, up to the line break and "-Desde".
    QVERIFY(avisos.mostrados.at(1).texto.startsWith(
        QStringLiteral("No hay un tecnico u operador asociado al usuario ANA\r\n-Desde")));

    // Through the menu: to LUIS, technician 7; the save fails, the notice stays.
    elige(QStringLiteral("1"));
    // Replaces the showing of the popup menu, which would wait for the user, by triggering the
    // convert entry, found by its object name.
    FrmMenus::EstableceFuncionEmergente([](QMenu *menu, const QPoint &) {
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String("mnu_EmergenteXXXIIV_ConvertirTarea"))
                a->trigger();
    });
    comandos.Comando(FrmMenus::Instancia().Emergente(QStringLiteral("mnu_EmergenteXXXIIV")));
    // The function is set for the whole program and not for this test, so it is taken out again as
    // soon as the menu has been used.
    FrmMenus::EstableceFuncionEmergente({});
    QCOMPARE(llamadas, 1);
    // The notice's day as a date is written: the workstation's short date,
    // the year in four digits.
    QCOMPARE(recibida.fecha,
        QDate(2026, 3, 10).toString(corta.isEmpty()
                ? QStringLiteral("dd/MM/yyyy")
                : QString(corta).replace("yyyy", "yy").replace("yy", "yyyy")));
    // The notice is of 10:15:30; the task gets the time without its seconds.
    QCOMPARE(recibida.horaInicio, QStringLiteral("10:15"));
    QCOMPARE(recibida.idTecnico, QStringLiteral("   7"));
    QCOMPARE(recibida.descripcion, QStringLiteral("Visita"));
    QCOMPARE(recibida.tiempo, QStringLiteral("90"));
    QCOMPARE(recibida.prioridad, QStringLiteral("1"));
    QCOMPARE(quedan(), 6);
    // Notice 1 is still the current item, so the same conversion is repeated, now with an editor
    // that reports success.
    graba = true;
    QVERIFY(comandos.ConvertirTarea());
    QCOMPARE(quedan(), 5);
}

// A header click sorts the names in the Spanish order, whatever the desktop;
// "Hora" (shown day first) and "Numero" by their texts, as written.
void TstNovedades::ordenDeNombres()
{
    QFETCH(QString, idioma);
    const prueba::EscritorioDePrueba escritorio(idioma);
    const QStringList nombres = prueba::NombresCargados();
    QList<notas::Novedad> novedades;
    for (int i = 0; i < nombres.size(); ++i) {
        notas::Novedad n;
        n.para = nombres[i];
        // A later month each, on an earlier day: as text "01/..." comes first.
        n.fechaHora = QDateTime(QDate(2026, 1 + i, 28 - 3 * i), QTime(9, 0));
        // Every second number is ten times larger, which gives 1, 20, 3, 40 and so on up to 100,
        // so that the order as text differs from the order by value.
        n.numero = QString::number((i + 1) * (i % 2 ? 10 : 1));
        n.id = QString::number(i + 1);
        novedades << n;
    }
    QTreeWidget lista;
    notas::InicializaListNov(nullptr, &lista);
    notas::LlenaNovedades(&lista, novedades);
    const auto columna = [&lista](int c) {
        QStringList r;
        for (int i = 0; i < lista.topLevelItemCount(); ++i)
            r << lista.topLevelItem(i)->text(c);
        return r;
    };
    const auto ids = [&lista] {
        QStringList r;
        for (int i = 0; i < lista.topLevelItemCount(); ++i)
            r << lista.topLevelItem(i)->text(9);
        return r;
    };

    // Sorting works on the rows already in the list, so no database is passed.
    notas::ComandosNovedades comandos(&lista, nullptr);
    comandos.Ordena(2);
    QCOMPARE(columna(2), prueba::NombresOrdenados());
    comandos.Ordena(2);
    QCOMPARE(columna(2), prueba::NombresOrdenados(Qt::DescendingOrder));
    // The third call in a row is ascending again. By text "01/10/2026" comes before "28/01/2026",
    // so the latest notice, id 10, is first, the reverse of the order by date.
    comandos.Ordena(1);
    QCOMPARE(ids(), (QStringList { "10", "9", "8", "7", "6", "5", "4", "3", "2", "1" }));
    // The fourth call is descending, and by text: "80" stands between "9" and "7", and "100" comes
    // just before "1".
    comandos.Ordena(7);
    QCOMPARE(columna(7),
        (QStringList { "9", "80", "7", "60", "5", "40", "3", "20", "100", "1" }));
}

// The class is declared in this source and not in a header, so its moc output has to be included
// below for Q_OBJECT to link.
QTEST_MAIN(TstNovedades)
#include "tst_novedades.moc"
