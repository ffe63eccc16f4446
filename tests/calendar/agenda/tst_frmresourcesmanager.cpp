/*
 * Drives the resources dialog through its own controls and checks that each click leaves both the
 * widgets and the CalendarResourcesManager behind them in the expected state. A test builds its
 * manager first and hands its address to the window, so edits are read back from the manager, in
 * places after the window is gone. The store chooser is normally replaced by a queue of canned
 * answers; one test lets the real modal chooser open and cancels it from a timer. The last test
 * uses no window and checks that a saved configuration can be loaded into a second manager.
 */
#include "calendar/agenda/frmResourcesManager.h"
#include "calendar/storage/frmCalendarDataChooser.h"
#include "platform/calendar/CalendarResources.h"
#include "support/ControlesDePrueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tarvisol::agenda;
using namespace tarvisol::calendar;

using prueba::hijo;

namespace {

// Gives the row texts in order and leaves out the tick marks, which tests read separately. An
// empty list gives an empty QStringList, so one comparison covers both the count and the content.
QStringList filas(QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// The window with the chooser answering `conexiones` in turn.
struct Ventana
{
    frmResourcesManager d;
    QStringList conexiones;

    explicit Ventana(CalendarResourcesManager *m)
        : d(m)
    {
        // The hook captures `this`, so a Ventana must stay where it was built. Once the queue is
        // empty it answers nullopt, which stands for a cancelled chooser, so a click beyond the
        // queued answers doesn't open a modal dialog that would block the test.
        d.EligeProveedor = [this](QWidget *) -> std::optional<QString> {
            if (conexiones.isEmpty())
                return std::nullopt;
            return conexiones.takeFirst();
        };
    }
    QListWidget *lista(const char *n) { return hijo<QListWidget>(d, n); }
    QPushButton *boton(const char *n) { return hijo<QPushButton>(d, n); }
    QCheckBox *casilla(const char *n) { return hijo<QCheckBox>(d, n); }
    QLineEdit *texto(const char *n) { return hijo<QLineEdit>(d, n); }
};

} // namespace

class TstFrmResourcesManager : public QObject
{
    Q_OBJECT

private slots:
    void vacio();
    void proveedores();
    void elegidorEnElTipoAbierto_data();
    void elegidorEnElTipoAbierto();
    void recursosConAceptarYCancelar();
    void nombreAutomatico();
    void configuracionGuardada();
};

// A manager that holds nothing: empty lists, the property and schedule
// controls off, the name box with its initial text.
void TstFrmResourcesManager::vacio()
{
    // Declared before the window so that it outlives it: locals are destroyed in reverse order and
    // the window was given this address.
    CalendarResourcesManager m;
    Ventana v(&m);
    QCOMPARE(v.lista("lstDataProviders")->count(), 0);
    QCOMPARE(v.lista("lstResources")->count(), 0);
    QVERIFY(!v.texto("txtResourceName")->isEnabled());
    QCOMPARE(v.texto("txtResourceName")->text(), QStringLiteral("Resource name"));
    QVERIFY(!v.casilla("chkNameAuto")->isEnabled());
    QVERIFY(!v.lista("lstSchedules")->isEnabled());
    QVERIFY(!v.boton("btnScheduleAdd")->isEnabled());
    // The name box is the exception among the schedule controls: it stays enabled, but empty,
    // while the list and its add button are off.
    QVERIFY(v.texto("txtScheduleName")->isEnabled());
    QVERIFY(v.texto("txtScheduleName")->text().isEmpty());
}

// Stores are listed with their position; the same text twice is one store;
// a cancelled chooser adds nothing; removing one takes it off the list.
void TstFrmResourcesManager::proveedores()
{
    CalendarResourcesManager m;
    Ventana v(&m);
    // Four answers but three different stores: the second click repeats the first text and adds no
    // row, so b and c get positions 1 and 2. The fifth click finds the queue empty.
    v.conexiones = { QStringLiteral("Provider=Custom;DSN=tarvisol"),
        QStringLiteral("Provider=Custom;DSN=tarvisol"), QStringLiteral("Provider=Custom;DSN=b"),
        QStringLiteral("Provider=Custom;DSN=c") };
    for (int i = 0; i < 4; ++i)
        v.boton("btnDPAdd")->click();
    v.boton("btnDPAdd")->click(); // cancelled
    // No override cursor may be left on the application's stack, after accepted, repeated or
    // cancelled additions alike.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    const QStringList esperadas { QStringLiteral("0: Provider=Custom;DSN=tarvisol"),
        QStringLiteral("1: Provider=Custom;DSN=b"), QStringLiteral("2: Provider=Custom;DSN=c") };
    QCOMPARE(filas(v.lista("lstDataProviders")), esperadas);
    QComboBox *combo = hijo<QComboBox>(v.d, "cmbResDP");
    QCOMPARE(combo->itemText(2), esperadas.at(2));
    v.lista("lstDataProviders")->setCurrentRow(1);
    v.boton("btnDPRemove")->click();
    QCOMPARE(m.DataProvidersCount(), 2);
    // The number is the current position, not a fixed identity: with b removed, c moves from "2:"
    // to "1:".
    QCOMPARE(filas(v.lista("lstDataProviders")).last(), QStringLiteral("1: Provider=Custom;DSN=c"));
}

void TstFrmResourcesManager::elegidorEnElTipoAbierto_data()
{
    QTest::addColumn<int>("tipo");
    QTest::newRow("la base del programa") << int(frmCalendarDataChooser::SQLServer);
    QTest::newRow("un archivo") << int(frmCalendarDataChooser::Memoria);
    QTest::newRow("MySQL") << int(frmCalendarDataChooser::MySQL);
}

// "Add..." opens the chooser on the type of the store the calendar has
// open; cancelled, it adds nothing.
void TstFrmResourcesManager::elegidorEnElTipoAbierto()
{
    QFETCH(int, tipo);
    CalendarResourcesManager m;
    // Built directly rather than through Ventana, so EligeProveedor keeps its own value and the
    // click opens the real chooser.
    frmResourcesManager d(&m);
    d.TipoProveedorActivo = tipo;
    int marcado = 0;
    QTimer espera;
    // The click on "Add..." doesn't return until the modal chooser closes, so the inspection has
    // to run from a timer inside that nested event loop. Ticks that come before the chooser is the
    // active modal widget return and try again 10 ms later.
    connect(&espera, &QTimer::timeout, &espera, [&] {
        auto *elector = qobject_cast<frmCalendarDataChooser *>(QApplication::activeModalWidget());
        if (!elector)
            return;
        // Stopped before the cancel click, so that no further tick handles the same chooser again.
        espera.stop();
        for (int t = 1; t <= 5; ++t) {
            if (elector->Opcion(t)->isChecked())
                marcado = t;
        }
        hijo<QPushButton>(*elector, "btnCancel")->click();
    });
    // Must start before the click below, which blocks; started after it, nothing would close the
    // chooser.
    espera.start(10);
    hijo<QPushButton>(d, "btnDPAdd")->click();
    QCOMPARE(marcado, tipo);
    QCOMPARE(m.DataProvidersCount(), 0);
}

// Resources added, renamed and removed reach the manager at once, with OK
// and with Cancel alike; only the shown marks wait for OK.
void TstFrmResourcesManager::recursosConAceptarYCancelar()
{
    CalendarResourcesManager m;
    {
        Ventana v(&m);
        v.boton("btnResAdd")->click();
        QCOMPARE(filas(v.lista("lstResources")), QStringList { QStringLiteral("new resource") });
        QCOMPARE(v.lista("lstResources")->currentRow(), 0);
        QVERIFY(v.texto("txtResourceName")->isEnabled());
        QVERIFY(!v.casilla("chkNameAuto")->isEnabled() && !v.casilla("chkNameAuto")->isChecked());
        QVERIFY(!v.lista("lstSchedules")->isEnabled());
        // Setting the text is enough to rename the current resource: the row changes without
        // leaving the box or pressing a button.
        v.texto("txtResourceName")->setText(QStringLiteral("Sala de reuniones"));
        QCOMPARE(filas(v.lista("lstResources")), QStringList { QStringLiteral("Sala de reuniones") });
        v.boton("btnResAdd")->click();
        v.boton("btnResAdd")->click();
        // The rows are now "Sala de reuniones" and two of "new resource", with the last one
        // current, so the new name goes to row 2. Removing row 1 then leaves the two named
        // resources at 0 and 1.
        v.texto("txtResourceName")->setText(QStringLiteral("Camioneta"));
        v.lista("lstResources")->setCurrentRow(1);
        v.boton("btnResRemove")->click();
        // This unticked mark is the one edit Cancel discards: the resource is still Enabled in the
        // manager afterwards, while the names and the removal stay.
        v.lista("lstResources")->item(0)->setCheckState(Qt::Unchecked);
        v.boton("btnCancel")->click();
        QVERIFY(frmResourcesManager::Cancelled);
    }
    QCOMPARE(m.ResourcesCount(), 2);
    QCOMPARE(m.Resource(0)->Resource->Name, QStringLiteral("Sala de reuniones"));
    QCOMPARE(m.Resource(1)->Resource->Name, QStringLiteral("Camioneta"));
    QVERIFY(m.Resource(0)->Enabled);
    {
        Ventana v(&m);
        QCOMPARE(filas(v.lista("lstResources")),
            (QStringList { QStringLiteral("Sala de reuniones"), QStringLiteral("Camioneta") }));
        v.lista("lstResources")->item(0)->setCheckState(Qt::Unchecked);
        v.lista("lstResources")->setCurrentRow(1);
        v.texto("txtResourceName")->setText(QStringLiteral("Camioneta 2"));
        v.boton("btnOK")->click();
        QVERIFY(!frmResourcesManager::Cancelled);
    }
    QVERIFY(!m.Resource(0)->Enabled);
    QCOMPARE(m.Resource(1)->Resource->Name, QStringLiteral("Camioneta 2"));
    // Of the two resources only "Camioneta 2" is still ticked, so one is left to show.
    QCOMPARE(m.ResourcesToShow().size(), 1);
    {
        Ventana v(&m);
        v.lista("lstResources")->setCurrentRow(0);
        v.boton("btnResRemove")->click();
        v.d.close(); // the close box leaves Cancelled as the last closing left it
        QVERIFY(!frmResourcesManager::Cancelled);
    }
    QCOMPARE(m.ResourcesCount(), 1);
}

// A resource on a store with schedules: "Auto" is possible with exactly one
// schedule ticked and names the resource after it; a second tick takes it
// away and the memory brings it back; "Show All" empties the choice.
void TstFrmResourcesManager::nombreAutomatico()
{
    CalendarResourcesManager m;
    // Added before the window is built, so the store is already row 0 of the combo.
    m.AddDataProvider(QStringLiteral("Provider=Custom;DSN=tarvisol"));
    Ventana v(&m);
    v.boton("btnResAdd")->click();
    QComboBox *combo = hijo<QComboBox>(v.d, "cmbResDP");
    combo->setCurrentIndex(0);
    QVERIFY(v.lista("lstSchedules")->isEnabled());
    for (const char *n : { "Sala 1", "Sala 2" }) {
        v.texto("txtScheduleName")->setText(QLatin1String(n));
        v.boton("btnScheduleAdd")->click();
    }
    QCOMPARE(filas(v.lista("lstSchedules")),
        (QStringList { QStringLiteral("Sala 1"), QStringLiteral("Sala 2") }));
    QCOMPARE(v.texto("txtScheduleName")->text(), QStringLiteral("Sala 2"));
    QVERIFY(v.casilla("chkSchedulesShowAll")->isChecked());
    // A click toggles the box, so the check above matters: it was ticked, and this turns it off to
    // let single schedules be chosen.
    v.casilla("chkSchedulesShowAll")->click();

    QListWidget *agendas = v.lista("lstSchedules");
    agendas->item(0)->setCheckState(Qt::Checked);
    QVERIFY(v.casilla("chkNameAuto")->isEnabled());
    v.casilla("chkNameAuto")->click();
    QCOMPARE(v.texto("txtResourceName")->text(), QStringLiteral("Sala 1"));
    QVERIFY(!v.texto("txtResourceName")->isEnabled());
    QCOMPARE(m.Resource(0)->Resource->Name, QStringLiteral("Sala 1"));
    // Schedule numbers start at 1 while rows start at 0: row 0 is schedule 1.
    QCOMPARE(m.Resource(0)->Resource->ScheduleIDs(), QList<int> { 1 });

    agendas->item(1)->setCheckState(Qt::Checked);
    QVERIFY(!v.casilla("chkNameAuto")->isEnabled() && !v.casilla("chkNameAuto")->isChecked());
    // Back to one tick, on row 1. "Auto" comes back ticked without a click and the name box
    // follows the remaining schedule, while the row in the resource list keeps the text "Sala 1".
    agendas->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(v.casilla("chkNameAuto")->isChecked());
    QCOMPARE(v.texto("txtResourceName")->text(), QStringLiteral("Sala 2"));
    QCOMPARE(filas(v.lista("lstResources")), QStringList { QStringLiteral("Sala 1") });

    v.casilla("chkSchedulesShowAll")->click();
    // With "Show All" on, the resource holds an empty list of numbers, not the number of every
    // schedule.
    QVERIFY(m.Resource(0)->Resource->ScheduleIDs().isEmpty());
    QVERIFY(!v.casilla("chkNameAuto")->isEnabled() && !v.casilla("chkNameAuto")->isChecked());

    // Renamed and removed schedules.
    v.casilla("chkSchedulesShowAll")->click();
    agendas->setCurrentRow(1);
    v.texto("txtScheduleName")->setText(QStringLiteral("Taller"));
    v.boton("btnScheduleChange")->click();
    QCOMPARE(filas(agendas), (QStringList { QStringLiteral("Sala 1"), QStringLiteral("Taller") }));
    agendas->setCurrentRow(0);
    v.boton("btnScheduleRemove")->click();
    QCOMPARE(filas(agendas), QStringList { QStringLiteral("Taller") });
    v.d.show();
    QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
    QVERIFY(v.d.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/recursos.png")));

    // A ticked schedule removed takes its number out of the resource: the
    // list's Click runs on the row made current again.
    v.texto("txtScheduleName")->setText(QStringLiteral("Sala 3"));
    v.boton("btnScheduleAdd")->click();
    // Number 2 is the schedule added second, now called "Taller": renaming it kept its number, and
    // adding "Sala 3" did not put that one into the choice.
    QCOMPARE(m.Resource(0)->Resource->ScheduleIDs(), QList<int> { 2 });
    agendas->setCurrentRow(0);
    v.boton("btnScheduleRemove")->click();
    QCOMPARE(filas(agendas), QStringList { QStringLiteral("Sala 3") });
    QCOMPARE(m.Resource(0)->Resource->ScheduleIDs(), QList<int>());

    // A new resource has no store, while the box still shows the one of the
    // resource shown before: choosing that row gives it to the new one.
    v.boton("btnResAdd")->click();
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(!m.Resource(1)->Resource->DataProvider());
    QVERIFY(!agendas->isEnabled());
    // The box is already on row 0, so setCurrentIndex(0) would change nothing and send no signal.
    // Emitting activated reproduces a user picking the row already shown.
    emit combo->activated(0);
    QCOMPARE(m.Resource(1)->Resource->DataProvider(), m.DataProvider(0));
    QVERIFY(agendas->isEnabled());
}

// The configuration comes back from its file as it was saved.
void TstFrmResourcesManager::configuracionGuardada()
{
    QTemporaryDir dir;
    CalendarResourcesManager m;
    m.AddDataProvider(QStringLiteral("Provider=Custom;DSN=tarvisol"));
    m.AddDataProvider(QStringLiteral("Provider=Custom;Server=db01;Database=agenda"));
    CalendarSchedules *s = m.DataProvider(1)->Schedules();
    s->AddNewSchedule(QStringLiteral("Ana & \"Luis\""));
    s->AddNewSchedule(QStringLiteral("Sala <1>"));
    // The argument is the schedule's number, not its position: "Ana" has number 1 and goes, and
    // "Sala <1>" stays with number 2. Its angle brackets must survive the XML file.
    s->RemoveSchedule(1);
    auto *r = m.AddResource(QStringLiteral("Salas"));
    r->Resource->SetDataProvider(m.DataProvider(1));
    r->Resource->ScheduleIDs() = { 2 };
    r->GenerateName = true;
    // Covers the other half of the round trip: a disabled resource with no store must come back
    // with both facts intact.
    m.AddResource(QStringLiteral("Sin proveedor"))->Enabled = false;
    const QString archivo = dir.filePath(QStringLiteral("recursos.xml"));
    QVERIFY(m.SaveCfg(archivo));

    CalendarResourcesManager leido;
    QVERIFY(leido.LoadCfg(archivo));
    QCOMPARE(leido.DataProvidersCount(), 2);
    const CalendarSchedules *ls = leido.DataProvider(1)->Schedules();
    // One schedule is left but its number is 2, so numbers can't be worked out from the count; the
    // next one given below is 3.
    QCOMPARE(ls->Count(), 1);
    QCOMPARE(ls->Item(0).Id, 2);
    QCOMPARE(ls->Item(0).Name, QStringLiteral("Sala <1>"));
    QCOMPARE(leido.ResourcesCount(), 2);
    // Compared by address: the link must lead to the store object of the manager just loaded, not
    // to an equal copy.
    QCOMPARE(leido.Resource(0)->Resource->DataProvider(), leido.DataProvider(1));
    QCOMPARE(leido.Resource(0)->Resource->ScheduleIDs(), QList<int> { 2 });
    QVERIFY(leido.Resource(0)->GenerateName);
    QVERIFY(!leido.Resource(1)->Enabled && !leido.Resource(1)->Resource->DataProvider());
    // A new schedule never takes a number already given.
    QCOMPARE(leido.DataProvider(1)->Schedules()->AddNewSchedule(QStringLiteral("x")).Id, 3);
    // Loading a file that doesn't exist reports false and leaves the two resources already loaded
    // in place.
    QVERIFY(!leido.LoadCfg(dir.filePath(QStringLiteral("no-existe.xml"))));
    QCOMPARE(leido.ResourcesCount(), 2);
}

QTEST_MAIN(TstFrmResourcesManager)
#include "tst_frmresourcesmanager.moc"
