/*
 * Tests the day agenda, its in-grid editor, its printout and the checklist notes against a
 * database, with data rows for each engine that prueba::motores() lists. A test builds a
 * BaseDePrueba, fills MV_AGENDA by SQL or through the notes writers, runs CargarDia,
 * EdicionAgenda, ImprimirAgenda or ListaNotas, and compares both the widgets and the stored rows.
 * The tests share the global state in ModGlobal: the session user, the current agenda and the
 * connection. init() resets the user and cleanup() drops the connection around every data row, but
 * AgendaActual is left as the last load or test set it.
 */
#include "calendar/storage/FrmMemo_Aviso.h"
#include "calendar/storage/SQLDataHelper.h"
#include "notes/AgendaDiaria.h"
#include "notes/EdicionAgenda.h"
#include "notes/NotasPendientes.h"
#include "platform/core/ClsUtilidades.h"
#include "printing/ImpresoraTwips.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AvisosGuionados.h"
#include "support/FechaCortaDePrueba.h"
#include "session/SesionGlobal.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol;

namespace {

// A fixed day, so the expected texts can be written out. With 30-minute slots, grid row n is n *
// 30 minutes after midnight: row 12 is 06:00 and row 47, the last, is 23:30.
const QDate Dia(2026, 3, 5);

// Adds one agenda row with bound values, so the apostrophe in O'NEIL needs no doubling. A failed
// QVERIFY returns only from this helper: the test is marked as failed, but its caller goes on.
void slot(db::ClsBaseDatos &s, const QString &agenda, const QDateTime &fecha,
    const QString &mensaje)
{
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDA (FECHA, NOMBREAGENDA, MENSAJE) "
                                      "VALUES (?, ?, ?)"),
        { fecha, agenda, mensaje }));
}

// Counts the agenda's rows over all days, not just Dia, so 48 means one full day of half-hour
// slots and nothing else.
int cuenta(db::ClsBaseDatos &s, const QString &agenda)
{
    db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT COUNT(*) AS N FROM MV_AGENDA WHERE NOMBREAGENDA = ?"), { agenda });
    return int(rs.Numero(QStringLiteral("N")));
}

// Reads a grid column from top to bottom. A cell without an item gives an empty text instead of
// being skipped, so the list is as long as the grid and a wrong row count fails the comparison
// too.
QStringList columna(const QTableWidget &g, int c)
{
    QStringList r;
    for (int i = 0; i < g.rowCount(); ++i)
        r << (g.item(i, c) ? g.item(i, c)->text() : QString());
    return r;
}

} // namespace

class TstAgendaDiaria : public QObject
{
    Q_OBJECT

private slots:
    // Texts formatted through the default QLocale then come out the same whatever the language of
    // the machine that runs the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    // Runs before every data row, so a row that changed the user does not affect the next one. The
    // apostrophe in the name puts the quoting of every statement that carries it to the test.
    void init() { ModGlobal::UsuarioSesion = QStringLiteral("O'NEIL"); }
    // Runs after every data row, failed ones included, so that the next row does not begin on the
    // connection of the previous one.
    void cleanup() { ModGlobal::BaseDatos().Desconectar(); }

    void cargaPorModo_data();
    void cargaPorModo();
    // Supplies the "motor" column that the test reads with QFETCH; the tests with more columns
    // build their own table of rows.
    void diaCompleto_data() { prueba::motores_data(); }
    void diaCompleto();
    void edicionCelda_data();
    void edicionCelda();
    void edicionFallida_data() { prueba::motores_data(); }
    void edicionFallida();
    void impresion_data() { prueba::motores_data(); }
    void impresion();
    void notasFallidasYAlarma_data() { prueba::motores_data(); }
    void notasFallidasYAlarma();
    void agendaSoloParaVer_data();
    void agendaSoloParaVer();
};

// The same small agenda, read in each mode: every text travels bound, so
// apostrophes in the agenda names and "%" or "_" in the search are taken as
// they stand. The day's slots of a single agenda are created by the load.
void TstAgendaDiaria::cargaPorModo_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("busqueda");
    QTest::addColumn<bool>("resumido");
    QTest::addColumn<QString>("agenda");
    QTest::addColumn<QStringList>("mensajes");
    QTest::addColumn<QStringList>("horas");
    for (const QString &motor : prueba::motores()) {
        // The engine's name begins each row's tag, so a failure in just one engine shows in the
        // report.
        const QByteArray m = motor.toUtf8();
        // The stored message ends in O'Brien with no blank after it, so it is found only if the
        // blanks around the search text are dropped. The checklist note holds the same words and
        // has to stay out.
        QTest::newRow(m + ": búsqueda con apóstrofo y %")
            << motor << 1 << QString() << QStringLiteral(" 50% a O'Brien ") << false
            << QStringLiteral("O'NEIL")
            << QStringList { QStringLiteral("Cobrar 50% a O'Brien") }
            << QStringList { QStringLiteral("05/03/26 10:00") };
        // The match lies on the day before the one asked for, so a search is not limited to that
        // day. "clave axb" is there to be left out: it would match too if the underscore were a
        // wildcard.
        QTest::newRow(m + ": búsqueda con _ literal")
            << motor << 1 << QString() << QStringLiteral("a_b") << false
            << QStringLiteral("O'NEIL") << QStringList { QStringLiteral("clave a_b") }
            << QStringList { QStringLiteral("04/03/26 08:00") };
        // Only the rows of the day itself come back, by time, although the 10:30 row is inserted
        // before the 10:00 one.
        QTest::newRow(m + ": resumido")
            << motor << 1 << QString() << QString() << true << QStringLiteral("O'NEIL")
            << QStringList { QStringLiteral("Cobrar 50% a O'Brien"),
                   QStringLiteral("Cobrar 5000 a Perez") }
            << QStringList { QStringLiteral("05/03/26 10:00"), QStringLiteral("05/03/26 10:30") };
        // Takes in the user's own agenda and LUIS's, which is shared with him. PEDRO's row at the
        // same 09:00 is not shared and must not appear.
        QTest::newRow(m + ": Todos, compartidas y propia")
            << motor << 2 << QString() << QString() << true << QStringLiteral("Todos")
            << QStringList { QStringLiteral("de Luis"), QStringLiteral("Cobrar 50% a O'Brien"),
                   QStringLiteral("Cobrar 5000 a Perez") }
            << QStringList { QStringLiteral("05/03/26 09:00"), QStringLiteral("05/03/26 10:00"),
                   QStringLiteral("05/03/26 10:30") };
        // In this position the agenda is the one named in the text, not the session user's.
        QTest::newRow(m + ": agenda compartida por nombre")
            << motor << 3 << QStringLiteral("LUIS") << QString() << true
            << QStringLiteral("LUIS") << QStringList { QStringLiteral("de Luis") }
            << QStringList { QStringLiteral("05/03/26 09:00") };
        // Nothing to list: the grid keeps two empty rows.
        QTest::newRow(m + ": grupal, resumido sin mensajes")
            << motor << 0 << QString() << QString() << true << QStringLiteral("QUILLON")
            << QStringList { QString(), QString() } << QStringList { QString(), QString() };
    }
}

void TstAgendaDiaria::cargaPorModo()
{
    QFETCH(QString, motor);
    QFETCH(int, posicion);
    QFETCH(QString, texto);
    QFETCH(QString, busqueda);
    QFETCH(bool, resumido);
    QFETCH(QString, agenda);
    QFETCH(QStringList, mensajes);
    QFETCH(QStringList, horas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    // The rows go in out of time order and include another day and other agendas, so each mode has
    // something to leave out and something to sort.
    slot(s, QStringLiteral("O'NEIL"), QDateTime(Dia, QTime(10, 30)), QStringLiteral("Cobrar 5000 a Perez"));
    slot(s, QStringLiteral("O'NEIL"), QDateTime(Dia, QTime(10, 0)), QStringLiteral("Cobrar 50% a O'Brien"));
    slot(s, QStringLiteral("O'NEIL"), QDateTime(Dia.addDays(-1), QTime(8, 0)), QStringLiteral("clave a_b"));
    slot(s, QStringLiteral("O'NEIL"), QDateTime(Dia.addDays(-1), QTime(8, 30)), QStringLiteral("clave axb"));
    slot(s, QStringLiteral("LUIS"), QDateTime(Dia, QTime(9, 0)), QStringLiteral("de Luis"));
    slot(s, QStringLiteral("PEDRO"), QDateTime(Dia, QTime(9, 0)), QStringLiteral("de Pedro, no compartida"));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDASCOMPARTIDAS (USUARIO, USUARIOCOMPARTIDO) "
                                      "VALUES ('LUIS', 'O''NEIL')")));
    // A checklist note of the user's agenda is no slot, even when it matches.
    ModGlobal::AgendaActual = QStringLiteral("O'NEIL");
    // GrabaNotas is given no agenda name, which is why AgendaActual is set just before. The load
    // further down sets it again to the agenda it resolves.
    QVERIFY(notas::GrabaNotas(s, QStringLiteral("nota 50% a O'Brien"), QStringLiteral("0"),
        notas::MarcaPendiente, QString()));

    QTableWidget grid;
    notas::PedidoDia p;
    p.posicionAgenda = posicion;
    p.textoAgenda = texto;
    p.dia = Dia;
    p.busqueda = busqueda;
    p.resumido = resumido;
    const notas::ResultadoDia r = notas::CargarDia(&grid, p, s, notas::HorarioAgenda());
    QVERIFY(!r.fallo);
    QCOMPARE(r.agenda, agenda);
    QCOMPARE(ModGlobal::AgendaActual, agenda);
    QCOMPARE(columna(grid, 2), mensajes);
    QCOMPARE(columna(grid, 0), horas);
    // The filler rows of an empty result stand for no slot, so they must not carry the colour of
    // working or other hours.
    if (r.filas == 0) {
        for (int i = 0; i < grid.rowCount(); ++i)
            QVERIFY(!grid.item(i, 2) || grid.item(i, 2)->background().style() == Qt::NoBrush);
    }
    // Column 1 holds the agenda's name, which tells something only where several agendas are
    // mixed.
    QCOMPARE(grid.isColumnHidden(1), agenda != QLatin1String("Todos"));
    // "Todos" creates no slots; the group agenda, whose day was empty, gets
    // its 48 (the others had slots on the day already).
    if (agenda == QLatin1String("Todos"))
        QCOMPARE(cuenta(s, QStringLiteral("Todos")), 0);
    else if (agenda == QLatin1String("QUILLON"))
        QCOMPARE(cuenta(s, agenda), 48);
}

// The whole day: slots from 00:00, coloured by working hours (the bounds
// inside); the personal agenda without a program user is the system
// account's; a result
// beyond the limit is cut with a message.
void TstAgendaDiaria::diaCompleto()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    // Collects the messages shown while it lives, so it has to exist before the load that is
    // expected to show one.
    prueba::AvisosGuionados avisos;

    notas::HorarioAgenda h;
    // Two colours that differ from each other and from the white default, so that each slot's side
    // of the working hours can be read from its background.
    h.laborales = QColor(Qt::yellow);
    h.noLaborales = QColor(Qt::gray);
    QTableWidget grid;
    notas::PedidoDia p;
    p.dia = Dia;
    notas::ResultadoDia r = notas::CargarDia(&grid, p, s, h);
    // The table held no slots for this user, so the load made them all: 24 hours at two an hour.
    QCOMPARE(r.filas, 48);
    QCOMPARE(grid.item(0, 0)->text(), QStringLiteral("00:00"));
    // Row 17 is 08:30 and row 18 is 09:00; row 36 is 18:00 and row 37 is 18:30. Checking the
    // neighbours on both sides shows that 09:00 and 18:00 themselves count as working hours.
    QCOMPARE(grid.item(17, 2)->background().color(), QColor(Qt::gray)); // 08:30
    QCOMPARE(grid.item(18, 2)->background().color(), QColor(Qt::yellow)); // 09:00
    QCOMPARE(grid.item(36, 2)->background().color(), QColor(Qt::yellow)); // 18:00
    QCOMPARE(grid.item(37, 2)->background().color(), QColor(Qt::gray));
    // The load leaves the cursor on the first row, in the message column.
    QCOMPARE(grid.currentRow(), 0);
    QCOMPARE(grid.currentColumn(), 2);
    QVERIFY(avisos.mostrados.isEmpty());
    // A second load adds no second set of slots.
    notas::CargarDia(&grid, p, s, h);
    QCOMPARE(cuenta(s, QStringLiteral("O'NEIL")), 48);

    // The last argument is the row limit. With 48 slots stored and a limit of 10, the grid stops
    // at 10 rows, the result is marked as cut, and the one message names the limit.
    r = notas::CargarDia(&grid, p, s, h, 10);
    QVERIFY(r.cortado);
    QCOMPARE(grid.rowCount(), 10);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.at(0).texto.contains(QStringLiteral("10")));

    // Without a program user the personal agenda is the system account's.
    ModGlobal::UsuarioSesion = QStringLiteral("  ");
    // The user was set to blanks only, not to an empty text, so a name of blanks has to count as
    // no user.
    const QString sistema = ClsInfoSistema::UsuarioWindows();
    QVERIFY(!sistema.trimmed().isEmpty());
    r = notas::CargarDia(&grid, p, s, h);
    QCOMPARE(r.agenda, sistema);
    QCOMPARE(ModGlobal::AgendaActual, sistema);
    QCOMPARE(grid.rowCount(), 48);
    // The system account gets a day of slots of its own, and those of O'NEIL stay as they were.
    QCOMPARE(cuenta(s, sistema), 48);
    QCOMPARE(cuenta(s, QStringLiteral("O'NEIL")), 48);

    // The configured colours: a value that reads 0 keeps the default.
    ModGlobal::GrabaDfg(QStringLiteral("gColorHorariosLaborales"), QStringLiteral("0"));
    // 255 comes out as pure red: the stored number keeps red in its lowest byte, the reverse of
    // the usual RRGGBB order. The 0 stored for the working hours leaves their default, white.
    ModGlobal::GrabaDfg(QStringLiteral("gColorHorariosNoLaborales"), QStringLiteral("255"));
    const notas::HorarioAgenda configurado = notas::HorarioAgenda::Configurado();
    QCOMPARE(configurado.laborales, QColor(255, 255, 255));
    QCOMPARE(configurado.noLaborales, QColor(255, 0, 0));
}

// "celda" and "guardado" are kept apart because the grid and the table may differ after an edit.
// The rows used are 12 (06:00), which already says "Visita", and 5 (02:30), which is taken; the
// others start empty.
void TstAgendaDiaria::edicionCelda_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("apertura"); // "doble", "enter", "retroceso", or the character typed
    QTest::addColumn<QString>("escrito"); // typed into the editor
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("celda"); // the grid's cell afterwards
    QTest::addColumn<QString>("guardado"); // the row's message once reloaded
    QTest::addColumn<int>("actual"); // the current row afterwards
    QTest::addColumn<bool>("almacena"); // the row was written (its alarm set)
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        // The letter that opens the editor is also its first character: "H" and then "ola O'Brien"
        // give "Hola O'Brien".
        QTest::newRow(m + "letra y Enter: guarda y baja")
            << motor << 10 << "H" << "ola O'Brien" << int(Qt::Key_Return) << "Hola O'Brien"
            << "Hola O'Brien" << 11 << true;
        // A double click opens with the old text and the cursor at its end, so " 2" is added to
        // "Visita" and does not replace it.
        QTest::newRow(m + "doble clic conserva el texto; Arriba sube")
            << motor << 12 << "doble" << " 2" << int(Qt::Key_Up) << "Visita 2" << "Visita 2" << 11 << true;
        QTest::newRow(m + "Enter en la grilla conserva el texto; Abajo baja")
            << motor << 12 << "enter" << "!" << int(Qt::Key_Down) << "Visita!" << "Visita!" << 13 << true;
        // Backspace only opens the editor here and deletes nothing: "Visita" plus "s" gives
        // "Visitas".
        QTest::newRow(m + "Retroceso en la grilla conserva el texto")
            << motor << 12 << "retroceso" << "s" << int(Qt::Key_Down) << "Visitas" << "Visitas" << 13 << true;
        QTest::newRow(m + "Enter en la última fila no mueve")
            << motor << 47 << "Z" << QString() << int(Qt::Key_Enter) << "Z" << "Z" << 47 << true;
        // The cell keeps the two trailing blanks as typed, but they are gone once the day is
        // loaded again.
        QTest::newRow(m + "Arriba en la primera fila no mueve")
            << motor << 0 << "a" << "  " << int(Qt::Key_Up) << "a  " << "a" << 0 << true;
        // Typing the group agenda's name, in any case, blanks the cell on screen but writes
        // nothing: the reload brings "Visita" back and no alarm is set. The cursor still moves
        // down.
        QTest::newRow(m + "el nombre de la agenda grupal vacía la celda")
            << motor << 12 << "q" << "uillon" << int(Qt::Key_Return) << QString() << "Visita" << 13 << false;
        // The "X" had already replaced the text in the editor, so this shows that the cell itself
        // is not touched until the edit is accepted.
        QTest::newRow(m + "Esc deja la celda como estaba")
            << motor << 12 << "X" << "yz" << int(Qt::Key_Escape) << "Visita" << "Visita" << 12 << false;
        QTest::newRow(m + "fila ocupada: no se edita")
            << motor << 5 << "X" << QString() << int(Qt::Key_Return) << "ocupada" << "ocupada" << 5 << false;
    }
}

// A message typed over the day grid: opened by a letter, Enter, a blank or
// a double click on a free row, stored with Enter, Up or Down (its alarm at
// the slot's own time) and there again when the day is loaded anew.
void TstAgendaDiaria::edicionCelda()
{
    QFETCH(QString, motor);
    QFETCH(int, fila);
    QFETCH(QString, apertura);
    QFETCH(QString, escrito);
    QFETCH(int, tecla);
    QFETCH(QString, celda);
    QFETCH(QString, guardado);
    QFETCH(int, actual);
    QFETCH(bool, almacena);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;
    // The slots are made here, before the load, because the two updates below need rows to work
    // on.
    QVERIFY(notas::JX_CREARAGENDA(s, Dia, 30, QStringLiteral("O'NEIL")) == 48);
    const QDateTime fila12(Dia, QTime(6, 0));
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE MV_AGENDA SET MENSAJE = 'Visita' WHERE FECHA = ?"),
        { fila12 }));
    // The interview id is what makes this row taken; a message alone, as in row 12, does not stop
    // the editing.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE MV_AGENDA SET MENSAJE = 'ocupada', "
                                      "IdEntrevista = 'E1' WHERE FECHA = ?"),
        { QDateTime(Dia, QTime(2, 30)) }));

    QTableWidget grid;
    // The editor is a child of the grid but also lives on the stack, so it must be declared after
    // the grid. It is then destroyed first and leaves its parent; the other way round the grid
    // would delete it a second time.
    QLineEdit txtEdit(&grid);
    notas::EdicionAgenda edicion(&grid, &txtEdit, &s);
    notas::PedidoDia p;
    p.dia = Dia;
    notas::HorarioAgenda h;
    QCOMPARE(notas::CargarDia(&grid, p, s, h).filas, 48);
    // Column 0 is made current on purpose: the edit goes to the message in column 2 whichever cell
    // of the row has the focus.
    grid.setCurrentCell(fila, 0);
    if (apertura == QLatin1String("doble"))
        emit grid.cellDoubleClicked(fila, 0);
    else if (apertura == QLatin1String("enter"))
        QTest::keyClick(&grid, Qt::Key_Return);
    else if (apertura == QLatin1String("retroceso"))
        QTest::keyClick(&grid, Qt::Key_Backspace);
    else
        QTest::keyClicks(&grid, apertura);
    // A taken row never opens the editor, so there is nothing to type into and the closing key is
    // not sent.
    const bool ocupada = celda == QLatin1String("ocupada");
    QCOMPARE(edicion.Abierto(), !ocupada);
    if (!ocupada) {
        QTest::keyClicks(&txtEdit, escrito);
        QTest::keyClick(&txtEdit, Qt::Key(tecla));
    }
    QVERIFY(!edicion.Abierto());
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(grid.item(fila, 2)->text(), celda);
    QCOMPARE(grid.currentRow(), actual);

    // Turns the row back into its time: row 10 is 18000 seconds, 05:00. Only O'NEIL has slots in
    // this test, so the time alone finds the row.
    const QDateTime cuando(Dia, QTime(0, 0).addSecs(fila * 1800));
    db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT MENSAJE, FECHAALARMA FROM MV_AGENDA WHERE FECHA = ?"), { cuando });
    // An alarm date is present only when the edit was stored, and it is then the slot's own time.
    QCOMPARE(rs.Fecha(QStringLiteral("FECHAALARMA")).isValid(), almacena);
    if (almacena)
        QCOMPARE(rs.Fecha(QStringLiteral("FECHAALARMA")), cuando);
    // Loading again replaces what the editor left in the grid, so the next check reads what the
    // table really holds.
    notas::CargarDia(&grid, p, s, h);
    QCOMPARE(grid.item(fila, 2)->text(), guardado);
}

// A store the database refuses says why; a row that names no agenda row
// stores nothing; a row of no agenda (Null, as another program may leave
// it) is stored as one of an empty agenda.
void TstAgendaDiaria::edicionFallida()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    QCOMPARE(notas::GuardaCeldaAgenda(s, QStringLiteral("x"), QString()), notas::CeldaAgenda::SinFila);
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDA (FECHA, NOMBREAGENDA, MENSAJE) "
                                      "VALUES (?, NULL, '')"),
        { QDateTime(Dia, QTime(8, 0)) }));
    // The id is made by the database, so it is read back through the one row whose agenda is Null.
    const QString sinAgenda
        = s.AbrirRecordset(QStringLiteral("SELECT ID FROM MV_AGENDA WHERE NOMBREAGENDA IS NULL"))
              .Texto(0);
    QCOMPARE(notas::GuardaCeldaAgenda(s, QStringLiteral("Llamar"), sinAgenda),
        notas::CeldaAgenda::Guardada);
    QCOMPARE(s.AbrirRecordset(QStringLiteral("SELECT MENSAJE FROM MV_AGENDA WHERE ID = ?"),
                  { sinAgenda.toLongLong() })
                 .Texto(0),
        QStringLiteral("Llamar"));
    // The group agenda's name is recognised with blanks around it and in mixed case.
    QCOMPARE(notas::GuardaCeldaAgenda(s, QStringLiteral(" Quillon "), QStringLiteral("1")),
        notas::CeldaAgenda::Vaciada);
    // Without its table the statement cannot run on any engine, which gives a sure way to reach
    // the error result.
    QVERIFY(s.Ejecutar(QStringLiteral("DROP TABLE MV_AGENDA")));
    QCOMPARE(notas::GuardaCeldaAgenda(s, QStringLiteral("x"), QStringLiteral("1")),
        notas::CeldaAgenda::Error);
}

// The printout: headings, then the rows with a message or in working hours
// (by the colour configured, not white), each under a rule; the "Todos" view
// adds the agenda; a long day goes on over pages without headings.
void TstAgendaDiaria::impresion()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    QTableWidget grid;
    notas::PedidoDia p;
    p.dia = Dia;
    p.posicionAgenda = 1;
    notas::CargarDia(&grid, p, s, notas::HorarioAgenda()); // the day's slots
    // Finds its row by time alone, which works because LUIS's row is added only afterwards.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE MV_AGENDA SET MENSAJE = 'Temprano' WHERE FECHA = ?"),
        { QDateTime(Dia, QTime(7, 0)) }));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDASCOMPARTIDAS (USUARIO, USUARIOCOMPARTIDO) "
                                      "VALUES ('LUIS', 'O''NEIL')")));
    slot(s, QStringLiteral("LUIS"), QDateTime(Dia, QTime(9, 30)), QStringLiteral("Visita de Luis"));
    // With hours from 09:00 to 10:00 just three slots are in range, 09:00, 09:30 and 10:00, so the
    // whole page can be written out below.
    notas::HorarioAgenda h;
    h.laborales = QColor(255, 255, 192);
    h.desde = QTime(9, 0);
    h.hasta = QTime(10, 0);
    grid.resize(700, 500);
    notas::CargarDia(&grid, p, s, h);
    // Changed only in the grid, not in the table: the printout must show what is on screen.
    grid.item(19, 2)->setText(QStringLiteral("Editado sin grabar")); // 09:30
    QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
    // The captures have fixed names, so just one engine's row writes them.
    if (motor == QLatin1String("sqlite")) {
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/agenda-dia.png")));
    }

    // Prints the grid as it stands at the time of the call, since it is captured by reference, and
    // returns the text lines page by page. The colour passed is how a slot in working hours is
    // told from the rest, so it must be the one the grid was loaded with.
    const auto imprime = [&](const QString &agenda, const QString &archivo) {
        QPdfWriter pdf(archivo);
        pdf.setResolution(300);
        ImpresoraTwips papel(pdf);
        notas::ImprimirAgenda(papel, grid, QStringLiteral("tarvisol"), Dia, agenda, h.laborales);
        return papel.Paginas();
    };
    const QString archivo = QDir(b.carpeta).filePath(QStringLiteral("agenda.pdf"));
    const QString regla(108, QLatin1Char('_'));
    QList<QStringList> paginas = imprime(QStringLiteral("O'NEIL"), archivo);
    QCOMPARE(paginas.size(), 1);
    // Two heading lines, then a row and its rule for each of four slots. 07:00 is there for its
    // message although it is outside the hours; 09:00 and 10:00 are there for their hours although
    // they are empty.
    QCOMPARE(paginas.at(0),
        (QStringList { "tarvisol", "5/3/2026", "07:00\tTemprano", regla, "09:00\t", regla,
            "09:30\tEditado sin grabar", regla, "10:00\t", regla }));
    QVERIFY(QFileInfo(archivo).size() > 500);
    if (motor == QLatin1String("sqlite")) {
        // QFile::copy does not overwrite, so a capture from an earlier run has to go first.
        QFile::remove(QStringLiteral(TARVISOL_CAPTURAS "/agenda-dia.pdf"));
        QVERIFY(QFile::copy(archivo, QStringLiteral(TARVISOL_CAPTURAS "/agenda-dia.pdf")));
    }

    p.posicionAgenda = 2;
    p.resumido = true;
    notas::CargarDia(&grid, p, s, h);
    paginas = imprime(QStringLiteral("todos"), QDir(b.carpeta).filePath(QStringLiteral("t.pdf")));
    // mid(2) skips the headings. The text typed at 09:30 was never stored, so the new load dropped
    // it and only LUIS's 09:30 is left. The agenda column appears although the name was passed in
    // lower case.
    QCOMPARE(paginas.at(0).mid(2),
        (QStringList { "05/03/26 07:00\tO'NEIL\tTemprano", regla,
            "05/03/26 09:30\tLUIS\tVisita de Luis", regla }));

    // Every slot with a message: the day goes on over more pages.
    p.resumido = false;
    p.posicionAgenda = 1;
    notas::CargarDia(&grid, p, s, h);
    for (int i = 0; i < grid.rowCount(); ++i)
        grid.item(i, 2)->setText(QStringLiteral("Mensaje %1").arg(i));
    paginas = imprime(QStringLiteral("O'NEIL"), QDir(b.carpeta).filePath(QStringLiteral("l.pdf")));
    QVERIFY(paginas.size() >= 2);
    // The first page has two heading lines and then two lines for each slot, so (lines - 2) / 2 is
    // the number of slots on it and the index of the next. With 62 lines that is 30, and page two
    // must open with "Mensaje 30". It also shows that a slot is not parted from its rule.
    QCOMPARE(paginas.at(1).at(0).section(QLatin1Char('\t'), 1), QStringLiteral("Mensaje %1").arg((paginas.at(0).size() - 2) / 2));
}

// The checklist: a note that cannot be stored is reported; typing on a note
// offers its text; clearing the alarm's date removes the stored alarm.
void TstAgendaDiaria::notasFallidasYAlarma()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    // This test works on the session of its own test database, not on the global one, so it brings
    // the tables up to date itself.
    QVERIFY(esquema::ActualizaEsquema(s));
    ModGlobal::AgendaActual = QStringLiteral("O'NEIL");
    QVERIFY(notas::GrabaNotas(s, QStringLiteral("Llamar"), QStringLiteral("0"),
        notas::MarcaPendiente, QStringLiteral("05/03/2026 09:30")));

    QWidget ventana;
    auto *lay = new QHBoxLayout(&ventana);
    auto *fin = new QCheckBox(QStringLiteral("Mostrar Finalizadas"), &ventana);
    auto *lista = new QTreeWidget(&ventana);
    lay->addWidget(lista);
    lay->addWidget(fin);
    // The stored alarm as a date is written: the workstation's short date
    // with the four-digit year, and its time.
    const prueba::FechaCortaDePrueba corta(QStringLiteral("d/M/yy"));
    notas::ListaNotas control(lista, fin, &s);
    control.CargarNotasPendientes();
    // The short date has a two-digit year, yet the list shows four digits, without leading zeros
    // and with seconds added.
    QCOMPARE(lista->topLevelItem(0)->text(2), QStringLiteral("5/3/2026 09:30:00"));

    QString ofrecido;
    // Plays the user's part with the dialog: notes the text offered, empties the alarm's date and
    // presses the accept button.
    control.MuestraAviso = [&](calendar::FrmMemo_Aviso &d) {
        ofrecido = d.TxtAvisos()->toPlainText();
        d.txtfields(0)->clear();
        d.findChild<QPushButton *>(QStringLiteral("CmdAceptar"))->click();
    };
    lista->setCurrentItem(lista->topLevelItem(0));
    // '!' is 33, so the sum is 63, the code of "?". It is added to the note's text, which gives
    // "Llamar?".
    control.TeclaNota('!' + 30); // "?" opens it like a letter
    QCOMPARE(ofrecido, QStringLiteral("Llamar?"));
    // No condition is needed: the note is the only row in the table.
    db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT NOTASDELDIA, FECHAALARMA FROM MV_AGENDA"));
    QCOMPARE(rs.Texto(QStringLiteral("NOTASDELDIA")), QStringLiteral("Llamar?"));
    QVERIFY(!rs.Fecha(QStringLiteral("FECHAALARMA")).isValid());
    QCOMPARE(lista->topLevelItem(0)->text(2), QString());

    // The table gone: ticking the note fails and says so.
    prueba::AvisosGuionados avisos;
    QVERIFY(s.Ejecutar(QStringLiteral("DROP TABLE MV_AGENDA")));
    // Setting the check state makes the list signal a changed item, just as a click on the box
    // does, and that starts the write.
    lista->topLevelItem(0)->setCheckState(0, Qt::Checked);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.at(0).texto.startsWith(QStringLiteral("No se pudo grabar la nota")));
}

void TstAgendaDiaria::agendaSoloParaVer_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("escritor");
    for (const QString &motor : prueba::motores()) {
        // These texts choose the branch in the test. "nota cambiada" has no comparison of its own
        // there and falls into the last else, as any unknown name would.
        for (const char *e : { "evento", "celda del día", "nota nueva", "nota tildada",
                 "nota cambiada", "aviso" })
            QTest::newRow(qUtf8Printable(motor + ": " + QString::fromUtf8(e))) << motor << e;
    }
}

// An agenda shared with the user only to see: every writer of it (the
// calendar's events, the day grid's cells, the checklist's notes, the
// reminder dialog's alarms) refuses with the program's message and leaves
// every row as it was; the owner's own writes still go in.
void TstAgendaDiaria::agendaSoloParaVer()
{
    QFETCH(QString, motor);
    QFETCH(QString, escritor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    // A failed check leaves the function at once; the guard puts the user back on that way out
    // too.
    const auto restaura = qScopeGuard([] { ModGlobal::UsuarioSesion = QStringLiteral("O'NEIL"); });

    // LUIS's agenda as his own writers fill it.
    ModGlobal::UsuarioSesion = QStringLiteral("LUIS");
    ModGlobal::AgendaActual = QStringLiteral("LUIS");
    QVERIFY(notas::JX_CREARAGENDA(s, Dia, 30, QStringLiteral("LUIS")) == 48);
    QVERIFY(notas::GrabaNotas(s, QStringLiteral("Llamar"), QStringLiteral("0"),
        notas::MarcaPendiente, QString()));
    calendar::SQLDataHelper ayudante;
    ayudante.FiltroAgenda = { QStringLiteral("LUIS") };
    calendar::CalendarEvent evento;
    evento.Subject = QStringLiteral("Visita");
    evento.StartDateTime = QDateTime(Dia, QTime(9, 0));
    evento.EndDateTime = QDateTime(Dia, QTime(10, 0));
    int idEvento = 0;
    QVERIFY(ayudante.PutEventToRS(s, evento, &idEvento));
    // With its id and agenda filled in, the copy changed below refers to the stored event and not
    // to a new one.
    evento.EventID = idEvento;
    evento.NombreAgenda = QStringLiteral("LUIS");

    // Takes a picture of both tables as text, one line for each row, so that a single comparison
    // shows whether any writer changed, added or removed something.
    const auto estado = [&s] {
        QStringList filas;
        db::Recordset a = s.AbrirRecordset(QStringLiteral(
            "SELECT ID, NOMBREAGENDA, FECHA, MENSAJE, NOTASDELDIA, FECHAALARMA "
            "FROM MV_AGENDA ORDER BY ID"));
        for (; !a.Eof(); a.MoveNext()) {
            QStringList f;
            for (int i = 0; i < 6; ++i)
                f << a.Texto(i);
            filas << f.join(QLatin1Char('|'));
        }
        db::Recordset e = s.AbrirRecordset(QStringLiteral(
            "SELECT EventID, Subject, StartDateTime, NombreAgenda FROM CalendarEvents"));
        for (; !e.Eof(); e.MoveNext())
            filas << e.Texto(0) + e.Texto(1) + e.Texto(2) + e.Texto(3);
        return filas;
    };
    const QStringList antes = estado();

    // ANA sees it.
    ModGlobal::UsuarioSesion = QStringLiteral("ANA");
    prueba::AvisosGuionados avisos;
    QString motivo;
    // Starts as true so that a branch which forgets to set it fails the check after the chain.
    bool escrito = true;
    if (escritor == QLatin1String("evento")) {
        calendar::CalendarEvent cambiado = evento;
        cambiado.Subject = QStringLiteral("Cancelada");
        escrito = ayudante.PutEventToRS(s, cambiado);
    } else if (escritor == QLatin1String("celda del día")) {
        // As in "Todos", where the grid holds every agenda's rows.
        ModGlobal::AgendaActual = QStringLiteral("Todos");
        const QString id = s.AbrirRecordset(
            QStringLiteral("SELECT ID FROM MV_AGENDA WHERE NOMBREAGENDA = ? AND FECHA = ?"),
            { QStringLiteral("LUIS"), QDateTime(Dia, QTime(6, 0)) }).Texto(0);
        const notas::CeldaAgenda r
            = notas::GuardaCeldaAgenda(s, QStringLiteral("Borrado"), id, &motivo);
        // The result is checked here, so escrito is only set by hand to pass the common check
        // below.
        QCOMPARE(r, notas::CeldaAgenda::SoloLectura);
        escrito = false;
    } else if (escritor == QLatin1String("nota nueva")) {
        escrito = notas::GrabaNotas(s, QStringLiteral("Otra"), QStringLiteral("0"),
            notas::MarcaPendiente, QStringLiteral("05/03/2026 09:30"), false, &motivo);
    } else if (escritor == QLatin1String("aviso")) {
        // The dialog is filled and accepted without being shown; its Aceptar flag tells whether
        // the alarm was taken.
        calendar::FrmMemo_Aviso d(nullptr, &s);
        d.DesdeAgenda = false;
        d.TxtAvisos()->setPlainText(QStringLiteral("Aviso"));
        d.txtfields(0)->setText(QStringLiteral("05/03/2026"));
        d.txtfields(1)->setText(QStringLiteral("11:30"));
        d.CmdAceptar_Click();
        escrito = d.Aceptar;
    } else {
        // The checklist on the main window: a tick, or the note reopened.
        QTreeWidget lista;
        QCheckBox fin;
        notas::ListaNotas control(&lista, &fin, &s);
        control.CargarNotasPendientes();
        QCOMPARE(lista.topLevelItem(0)->text(0), QStringLiteral("Llamar"));
        if (escritor == QLatin1String("nota tildada")) {
            lista.topLevelItem(0)->setCheckState(0, Qt::Checked);
            // A refused tick must also be undone on screen, or the list would show a note as
            // finished that is still pending in the table.
            QCOMPARE(lista.topLevelItem(0)->checkState(0), Qt::Unchecked);
        } else {
            // The key adds "?" to the text and the dialog is accepted at once, so "Llamar?" would
            // be written if the writer let it through; the list must still say "Llamar".
            control.MuestraAviso = [](calendar::FrmMemo_Aviso &d) { d.CmdAceptar_Click(); };
            lista.setCurrentItem(lista.topLevelItem(0));
            control.TeclaNota('!' + 30);
            QCOMPARE(lista.topLevelItem(0)->text(0), QStringLiteral("Llamar"));
        }
        escrito = false;
    }
    QVERIFY(!escrito);
    // Some writers show the refusal themselves and others hand it back in motivo. Showing the
    // latter here brings every branch to exactly one message.
    if (!motivo.isEmpty())
        tarvisol::MsgBox(motivo); // shown by the window that called the writer
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.at(0).texto.contains(QStringLiteral("solo para verla")),
        qPrintable(avisos.mostrados.at(0).texto));
    QCOMPARE(estado(), antes);

    // The owner writes the same.
    ModGlobal::UsuarioSesion = QStringLiteral("LUIS");
    ModGlobal::AgendaActual = QStringLiteral("LUIS");
    QVERIFY(notas::GrabaNotas(s, QStringLiteral("Otra"), QStringLiteral("0"),
        notas::MarcaPendiente, QString()));
    // Also shows that the picture of the tables does notice a write, without which the equality
    // above would prove little.
    QVERIFY(estado() != antes);
}

// The class is declared in this source file, so its moc output has to be included here, after the
// class, for the slots to be found and run.
QTEST_MAIN(TstAgendaDiaria)
#include "tst_agendadiaria.moc"
