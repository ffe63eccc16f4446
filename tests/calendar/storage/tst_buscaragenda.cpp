/*
 * Checks the agenda search twice over, as a function that returns the matching events and as the
 * window built on it, once per database engine under test. Each run opens a test database, brings
 * its schema up to date and then fills it with the same small set of events, so the expected lists
 * can be written out by hand. The function's cases compare subjects in order; the window's case
 * drives the keyboard and mouse and reads back the list, the caption and the date handed to the
 * caller.
 */
#include "calendar/storage/BuscarAgenda.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/FrmBuscarAg.h"
#include "session/FormatoRegional.h"
#include "session/esquema/EsquemaBase.h"
#include "support/BaseDePrueba.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;
using prueba::momento;

namespace {

// Inserts one event lasting an hour and returns whether the insert succeeded. The values are
// bound, so the apostrophes and percent signs in the sample texts reach the table unchanged.
bool agrega(db::ClsBaseDatos &s, const QString &asunto, const QString &cuerpo, const char *inicio,
    const char *agenda, int estado = 0)
{
    const QDateTime desde = momento(inicio);
    return s.Ejecutar(QStringLiteral("INSERT INTO CalendarEvents (Subject, Body, StartDateTime, "
                                     "EndDateTime, NombreAgenda, RecurrenceState) "
                                     "VALUES (?, ?, ?, ?, ?, ?)"),
        { asunto, cuerpo, desde, desde.addSecs(3600), QString::fromLatin1(agenda), estado });
}

// The agenda every case searches: USR1 from 10 March 2026, with events of
// other agendas and of the day before around it.
bool llena(db::ClsBaseDatos &s)
{
    // The && chain stops at the first insert that fails, and the caller's QVERIFY then ends the
    // test. Insertion order differs from start order: the two events of 11 March go in after those
    // of the 14th, so a result left unsorted would show. The event of 9 March at 23:59 runs until
    // 00:59 on the 10th, yet no case expects it, because the search goes by start and not by
    // overlap.
    return agrega(s, QStringLiteral("Visita a O'Brien"), QString(), "2026-03-10T00:00:00", "USR1")
        && agrega(s, QStringLiteral("Cobranza"), QStringLiteral("Anticipo del 50% acordado"),
            "2026-03-12T09:30:00", "USR1")
        && agrega(s, QStringLiteral("Reunión 5000 unidades"), QStringLiteral("sin descuento"),
            "2026-03-13T10:00:00", "USR1")
        && agrega(s, QStringLiteral("Cliente_A llamado"), QString(), "2026-03-14T11:00:00", "USR1")
        && agrega(s, QStringLiteral("ClienteXA llamado"), QString(), "2026-03-14T12:00:00", "USR1")
        && agrega(s, QStringLiteral("Serie semanal"), QStringLiteral("maestro"),
            "2026-03-11T08:00:00", "USR1", 1)
        && agrega(s, QStringLiteral("Excepción"), QStringLiteral("cambiada"),
            "2026-03-11T15:00:00", "USR1", 3)
        && agrega(s, QStringLiteral("Visita a O'Brien ayer"), QString(), "2026-03-09T23:59:00",
            "USR1")
        && agrega(s, QStringLiteral("Visita a O'Brien ajena"), QStringLiteral("50%"),
            "2026-03-12T09:00:00", "USR2");
}

// Keeps the order of the results, so comparing the list checks the sorting as well as the content.
QStringList asuntos(const QList<CitaEncontrada> &citas)
{
    QStringList r;
    for (const CitaEncontrada &c : citas)
        r << c.Subject;
    return r;
}

} // namespace

// Qt Test runs the private slots in order and calls a test once for each row of the function with
// the same name plus "_data".
class TstBuscarAgenda : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina)); }
    void busqueda_data();
    void busqueda();
    void ventana_data() { prueba::motores_data(); }
    void ventana();
};

void TstBuscarAgenda::busqueda_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperados");
    // By start, from midnight on the 10th, which is included, to noon on the 14th. The rows with
    // RecurrenceState 1 and 3 are expected like the plain ones.
    const QStringList todos { QStringLiteral("Visita a O'Brien"), QStringLiteral("Serie semanal"),
        QStringLiteral("Excepción"), QStringLiteral("Cobranza"),
        QStringLiteral("Reunión 5000 unidades"), QStringLiteral("Cliente_A llamado"),
        QStringLiteral("ClienteXA llamado") };
    for (const QString &motor : prueba::motores()) {
        // Starts a row with the engine already in its first column; the caller streams the other
        // two, text and then expected subjects, in the order the columns were added.
        const auto fila = [&](const char *caso) -> QTestData & {
            return QTest::newRow(qPrintable(motor + QStringLiteral(": ") + QLatin1String(caso)))
                << motor;
        };
        fila("an apostrophe is searched as typed")
            << QStringLiteral("o'brien") << QStringList { QStringLiteral("Visita a O'Brien") };
        // "50%" finds "5000 unidades" as well as the literal "50%". The USR2 event whose body is
        // "50%" stays out because of its agenda.
        fila("a percent sign is a wildcard")
            << QStringLiteral("50%")
            << QStringList { QStringLiteral("Cobranza"), QStringLiteral("Reunión 5000 unidades") };
        // "Serie semanal" matches through the "ema" of "semanal"; the other two match through
        // "e_A" and "eXA", so case is ignored too.
        fila("an underscore stands for any one character")
            << QStringLiteral("e_a")
            << QStringList { QStringLiteral("Serie semanal"), QStringLiteral("Cliente_A llamado"),
                   QStringLiteral("ClienteXA llamado") };
        fila("a percent sign between words")
            << QStringLiteral("anticipo%acordado") << QStringList { QStringLiteral("Cobranza") };
        fila("the body is searched too")
            << QStringLiteral("DESCUENTO") << QStringList { QStringLiteral("Reunión 5000 unidades") };
        fila("blanks around the text are left out")
            << QStringLiteral("  cobranza ") << QStringList { QStringLiteral("Cobranza") };
        fila("an empty text lists the whole agenda from the day on, by start")
            << QString() << todos;
        // None of the sample texts holds a backslash, so nothing is expected.
        fila("a backslash is an ordinary character") << QStringLiteral("\\") << QStringList();
    }
}

// The search finds the text in subject or body of the agenda's events from
// the first day on; wildcards typed by the user keep their meaning, a
// backslash is no escape on either engine.
void TstBuscarAgenda::busqueda()
{
    QFETCH(QString, motor);
    QFETCH(QString, texto);
    QFETCH(QStringList, esperados);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    QVERIFY(llena(s));
    const auto citas = BuscaEnAgenda(s, QStringLiteral("USR1"), QDate(2026, 3, 10), texto);
    QCOMPARE(asuntos(citas), esperados);
}

// The window lists the rows under "Fecha", "Asunto" and "Mensaje"; a second
// search replaces the rows; a double click gives back the start as shown,
// "Cerrar" gives back nothing.
void TstBuscarAgenda::ventana()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    QVERIFY(llena(s));
    // The dates below are written and compared as text, so both formats are fixed before the
    // window is created.
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    ModGlobal::Regional().FormatoHora = QStringLiteral("HH:mm");

    FrmBuscarAg ventana(nullptr, &s);
    ventana.FechaDesde = QStringLiteral("10/03/2026");
    ventana.NombreAgenda = QStringLiteral("USR1");
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    QCOMPARE(ventana.LblDesde(),
        QStringLiteral("La busqueda se realiza desde el 10/03/2026 en agenda USR1 "
                       "(campos: Asunto y mensaje)"));
    auto *texto = ventana.findChild<QLineEdit *>(QStringLiteral("txtBuscar"));
    auto *lista = ventana.findChild<QTreeWidget *>(QStringLiteral("LvwBusqueda"));
    auto *buscar = ventana.findChild<QPushButton *>(QStringLiteral("cmdBuscar"));
    QVERIFY(texto && lista && buscar);

    // Enter in the box moves on to the button; a second Enter searches.
    texto->setFocus();
    QTest::keyClicks(texto, QStringLiteral("o'brien"));
    QTest::keyClick(texto, Qt::Key_Return);
    QTRY_VERIFY(buscar->hasFocus());
    // Still empty: the first Enter only moved the focus.
    QCOMPARE(lista->topLevelItemCount(), 0);
    QTest::keyClick(buscar, Qt::Key_Return);
    QCOMPARE(lista->topLevelItemCount(), 1);
    QCOMPARE(lista->headerItem()->text(0), QStringLiteral("Fecha"));
    QCOMPARE(lista->headerItem()->text(1), QStringLiteral("Asunto"));
    QCOMPARE(lista->headerItem()->text(2), QStringLiteral("Mensaje"));
    // This event starts at midnight and is shown by its date alone; the one of 09:30 further down
    // carries its time.
    QCOMPARE(lista->topLevelItem(0)->text(0), QStringLiteral("10/03/2026"));

    // Only the body of "Cobranza" contains "del 50", so a count of one also shows that the earlier
    // row is gone.
    texto->setText(QStringLiteral("del 50%"));
    ventana.cmdBuscar_Click();
    QCOMPARE(lista->topLevelItemCount(), 1);
    QTreeWidgetItem *fila = lista->topLevelItem(0);
    QCOMPARE(fila->text(0), QStringLiteral("12/03/2026 09:30"));
    QCOMPARE(fila->text(2), QStringLiteral("Anticipo del 50% acordado"));
    QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
    QVERIFY(ventana.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/buscar-agenda.png")));

    // Item rectangles are in viewport coordinates, so the clicks go to the viewport and not to the
    // list itself.
    const QPoint punto = lista->visualItemRect(fila).center();
    // Selects the row first, so the Enter that follows has something it could have picked.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
    // Enter in the list picks nothing and does not search again.
    QTest::keyClick(lista, Qt::Key_Return);
    QVERIFY(ventana.isVisible());
    QCOMPARE(lista->selectedItems().size(), 1);
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, punto);
    QCOMPARE(ventana.FechaDevuelta, QStringLiteral("12/03/2026 09:30"));
    QVERIFY(!ventana.isVisible());

    FrmBuscarAg otra(nullptr, &s);
    otra.FechaDesde = QStringLiteral("10/03/2026");
    otra.NombreAgenda = QStringLiteral("USR1");
    // A caption set before the window is shown must survive showing, in place of the default one
    // checked above.
    otra.setLblDesde(QStringLiteral("Desde el 10/03/2026 en agenda USR1"));
    otra.show();
    QCOMPARE(otra.LblDesde(), QStringLiteral("Desde el 10/03/2026 en agenda USR1"));
    // The box is empty here, so the search lists the agenda from the 10th on. With rows on show,
    // closing must still leave FechaDevuelta empty.
    otra.cmdBuscar_Click();
    QVERIFY(otra.findChild<QTreeWidget *>(QStringLiteral("LvwBusqueda"))->topLevelItemCount() > 1);
    otra.findChild<QPushButton *>(QStringLiteral("cmdCerrar"))->click();
    QVERIFY(otra.FechaDevuelta.isEmpty());
    QVERIFY(!otra.isVisible());
}

QTEST_MAIN(TstBuscarAgenda)
#include "tst_buscaragenda.moc"
