/*
 * Drives the main window's commands through a small imitation window and checks which actions they
 * ask for, in which order. Ventana builds controls with the object names the commands look up and
 * fills AccionesVentana with functions that append their name to a log. A typical test sends keys,
 * switches tabs or triggers menu items, then compares that log with the expected list. Session
 * data lives in the ModGlobal globals, so init and cleanup reset them around each run. Two tests
 * skip the window and call AccionTecla and TareaMenuAutorizada directly, the latter against a real
 * database.
 */
#include "mainwindow/comandos/ComandosMain.h"
#include "calendar/agenda/ComandosCalendario.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::mainwindow;

namespace {

// Counts the key presses a widget receives.
class ContadorTeclas : public QObject
{
public:
    // Key code to count; the test sets it before sending the key, since other keys are ignored.
    int tecla = 0;
    int teclas = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The type test comes first because the cast to QKeyEvent is valid only for key events.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == tecla)
            ++teclas;
        // False lets the event go on to the widget, so counting does not change what the field
        // receives.
        return false;
    }
};

// A user who closes each notice with Enter: while the box is up, the
// release of the key that ran the command and Enter reach the box.
class AvisosCerradosConEnter : public prueba::AvisosGuionados
{
public:
    // Never shown; it only serves as the receiver of the events that a real notice would take.
    QWidget caja;
    // The command key under test, set by the test so that its release can be replayed.
    int tecla = 0;
    // Plays the user's part first, then lets the base class record the notice and supply the
    // answer. All of this happens inside the command, while the press of the command key is still
    // being handled.
    int MsgBox(const QString &texto, int botones, const QString &titulo) override
    {
        // A guard against repeated runs that forgets the key on its release would be cleared here,
        // with the press still on its way up the parents. sendEvent delivers at once, so an event
        // on the stack is enough.
        QKeyEvent suelta(QEvent::KeyRelease, tecla, Qt::NoModifier);
        QApplication::sendEvent(&caja, &suelta);
        QTest::keyClick(&caja, Qt::Key_Return);
        return AvisosGuionados::MsgBox(texto, botones, titulo);
    }
};

// A main window with the controls the commands look for, and a log of what
// the commands asked the window to do.
struct Ventana
{
    // Owns the widgets built below through Qt parenting, so the raw pointers that follow need no
    // delete and are valid only while this window lives.
    QMainWindow w;
    QTabWidget *tabs = nullptr;
    QLineEdit *campo = nullptr;
    QToolBar *tbarTareas = nullptr;
    ComandosMain *comandos = nullptr;
    // Log of actions and toolbar buttons in the order they ran. Switching tabs writes to it too,
    // so tests clear it before the step they want to check.
    QStringList hecho;
    // What the Login action will return; a test fills it in before clicking CmdUsuario.
    ResultadoLogin login;

    // The lambdas made here keep this, so the object must stay where it was built.
    Ventana()
    {
        w.setObjectName("frmMain");
        auto *central = new QWidget(&w);
        auto *lay = new QVBoxLayout(central);
        tabs = new QTabWidget(central);
        tabs->setObjectName("SSTabInforme");
        // Nine tabs give indexes 0 to 8, the whole range the tests switch to. The pages stay blank
        // because the tests work with the index alone.
        for (int i = 0; i < 9; ++i)
            tabs->addTab(new QWidget, QString::number(i));
        lay->addWidget(tabs);
        // Placed beside the tabs and not inside a page, so it stays visible and can receive keys
        // whichever tab is current.
        campo = new QLineEdit(central);
        campo->setObjectName("TxtFields_1");
        lay->addWidget(campo);
        for (const char *n : { "CmdContraer", "CmdUsuario", "CmdBuscar" })
            (new QPushButton(n, central))->setObjectName(n);
        for (const char *n : { "TxtBuscar" })
            (new QLineEdit(central))->setObjectName(n);
        // Plain widgets are enough here, as the tests only look at whether these are visible.
        for (const char *n : { "LvwDiario", "MsfgTarea" })
            (new QWidget(central))->setObjectName(n);
        for (const char *n : { "Image9", "Image10", "Image2", "Image5" })
            (new QLabel(central))->setObjectName(n);
        (new QRadioButton("Agenda Personal", central))->setObjectName("OptTipoAgenda_1");
        auto *letras = new QTabBar(central);
        letras->setObjectName("SSTab1");
        letras->addTab("A");
        letras->addTab("B");
        // Starts on the second letter so that cambioDePestana can tell a return to index 0 from
        // the starting state.
        letras->setCurrentIndex(1);
        tbarTareas = new QToolBar(central);
        tbarTareas->setObjectName("TBarTareas");
        for (const char *k :
            { "Nuevo", "Borrar", "Consultar", "Guardar", "Cancelar", "Izquierda", "Derecha",
                "Arriba", "Abajo", "Buscar", "Exportar", "OutLook", "Finalizar Seleccionadas" }) {
            QAction *a = tbarTareas->addAction(k);
            // The object name is the same text AccionTecla returns: F3 on tab 5 gives "Nuevo", and
            // the action of that name then logs "boton:Nuevo".
            a->setObjectName(k);
            // Copying the pointer k is enough, because it points to a string literal that lasts as
            // long as the program.
            QObject::connect(
                a, &QAction::triggered, a, [this, k] { hecho << QString("boton:") + k; });
        }
        tbarTareas->findChild<QAction *>("Guardar");
        // A disabled action does not emit triggered, which is why F2 on tab 5 is expected to log
        // nothing unless a test enables Guardar first.
        for (QAction *a : tbarTareas->actions())
            if (a->objectName() == "Guardar")
                a->setEnabled(false);
        auto *agenda = new QToolBar(central);
        agenda->setObjectName("Toolbar4");
        // These actions have no object name; imagenes matches them to their pictures by position.
        for (int i = 0; i < 4; ++i)
            agenda->addAction(QString::number(i));
        w.setCentralWidget(central);

        AccionesVentana a;
        // Makes an action that logs its own name. The inner lambda copies this and the literal's
        // address, so it still works after the constructor has returned.
        auto anota = [this](const char *que) { return [this, que] { hecho << que; }; };
        a.ConsultarCampo = anota("ConsultarCampo");
        a.CargarDia = anota("CargarDia");
        a.CargarAgendas = anota("CargarAgendas");
        a.GrabaColumnas = anota("GrabaColumnas");
        a.CargarVendedores = anota("CargarVendedores");
        a.CargarNP = anota("CargarNP");
        a.CargarListTareas = anota("CargarListTareas");
        a.InicializaFiltroNovedades = anota("InicializaFiltroNovedades");
        a.InsertarOrdenes = anota("InsertarOrdenes");
        a.MostrarConfig = anota("MostrarConfig");
        a.MostrarCorreo = anota("MostrarCorreo");
        a.ReabrirAgenda = anota("ReabrirAgenda");
        // Changes the cash box itself when the login is accepted, but leaves the session user
        // alone. A new UsuarioSesion seen by a test therefore comes from ComandosMain and not from
        // this function.
        a.Login = [this] {
            hecho << "Login";
            if (!login.Cancelar)
                ModGlobal::Caja = "   9";
            return login;
        };
        // Built last, when the named controls and the actions are already in place.
        comandos = new ComandosMain(&w, tabs, a);
    }
};

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. init and cleanup run around each row, so no row inherits the session of the one
// before.
class TstComandosMain : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void accionTecla_data();
    void accionTecla();
    void teclasEnLaVentana_data();
    void teclasEnLaVentana();
    void teclaRepetida();
    void avisoCerradoConEnter_data();
    void avisoCerradoConEnter();
    void menuOperaciones();
    void atajosDelMenuLanzan_data();
    void atajosDelMenuLanzan();
    void otrosItemsDelMenu();
    void cambioDeUsuario_data();
    void cambioDeUsuario();
    void cambioDePestana();
    void imagenes();
    void tareaMenuAutorizada_data() { prueba::motores_data(); }
    void tareaMenuAutorizada();

private:
    // Program folder of the current run; replacing the pointer in init deletes the previous folder
    // with its contents.
    std::unique_ptr<QTemporaryDir> m_carpeta;
};

void TstComandosMain::init()
{
    ModGlobal::ReiniciaProceso();
    m_carpeta = std::make_unique<QTemporaryDir>();
    // The trailing slash is part of the value, which path() does not supply.
    ModGlobal::CarpetaPrograma = m_carpeta->path() + '/';
    // Starting user that cambioDeUsuario and tareaMenuAutorizada rely on.
    ModGlobal::UsuarioSesion = "ana";
}

void TstComandosMain::cleanup()
{
    // Only atajosDelMenuLanzan sets this variable. Removing it here also covers a test that
    // stopped halfway at a failed check.
    qunsetenv("TARVISOL_ECO_SALIDA");
    ModGlobal::ReiniciaProceso();
}

// The function keys of each tab.
void TstComandosMain::accionTecla_data()
{
    QTest::addColumn<int>("pestana");
    QTest::addColumn<int>("tecla");
    // Modifiers travel as int and are turned back into Qt::KeyboardModifiers when the row is used.
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("accion");
    const int ctrl = Qt::ControlModifier;
    for (int t : { 0, 4, 6 }) {
        QTest::addRow("%d F5", t) << t << int(Qt::Key_F5) << 0 << "ConsultarCampo";
        // Shift makes no difference to F5 on these tabs.
        QTest::addRow("%d Shift+F5", t)
            << t << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "ConsultarCampo";
        QTest::addRow("%d F2", t) << t << int(Qt::Key_F2) << 0 << "";
        QTest::addRow("%d Ctrl+F", t) << t << int(Qt::Key_F) << ctrl << "";
    }
    QTest::newRow("5 F3") << 5 << int(Qt::Key_F3) << 0 << "Nuevo";
    QTest::newRow("5 F10") << 5 << int(Qt::Key_F10) << 0 << "Borrar";
    QTest::newRow("5 F5") << 5 << int(Qt::Key_F5) << 0 << "Consultar";
    QTest::newRow("5 F2") << 5 << int(Qt::Key_F2) << 0 << "Guardar";
    QTest::newRow("5 Esc") << 5 << int(Qt::Key_Escape) << 0 << "Cancelar";
    QTest::newRow("5 Ctrl+F") << 5 << int(Qt::Key_F) << ctrl << "Buscar";
    QTest::newRow("5 Ctrl+Shift+F") << 5 << int(Qt::Key_F) << int(ctrl | Qt::ShiftModifier) << "";
    QTest::newRow("5 F sola") << 5 << int(Qt::Key_F) << 0 << "";
    // The keypad flag must not hide the command, so the modifiers cannot simply be compared for
    // equality with ControlModifier.
    QTest::newRow("5 Ctrl+F del teclado numérico")
        << 5 << int(Qt::Key_F) << int(ctrl | Qt::KeypadModifier) << "Buscar";
    for (int t : { 1, 2, 3, 7, 8 }) {
        for (int k : { Qt::Key_F2, Qt::Key_F3, Qt::Key_F5, Qt::Key_F10, Qt::Key_Escape })
            QTest::addRow("%d tecla %x", t, k) << t << k << 0 << "";
    }
}

void TstComandosMain::accionTecla()
{
    QFETCH(int, pestana);
    QFETCH(int, tecla);
    QFETCH(int, mods);
    QFETCH(QString, accion);
    QCOMPARE(AccionTecla(pestana, tecla, Qt::KeyboardModifiers(mods)), accion);
}

// Pressed in a field of the window, each key runs its command (a disabled
// Guardar does nothing) and the field still gets the key.
void TstComandosMain::teclasEnLaVentana_data()
{
    QTest::addColumn<int>("pestana");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<int>("mods");
    // The complete log expected after the key; an empty list means that nothing may run.
    QTest::addColumn<QStringList>("hecho");
    QTest::newRow("OT F5") << 0 << int(Qt::Key_F5) << 0 << QStringList { "ConsultarCampo" };
    QTest::newRow("solicitudes F5")
        << 4 << int(Qt::Key_F5) << 0 << QStringList { "ConsultarCampo" };
    QTest::newRow("contactos F5") << 2 << int(Qt::Key_F5) << 0 << QStringList();
    QTest::newRow("tareas F3") << 5 << int(Qt::Key_F3) << 0 << QStringList { "boton:Nuevo" };
    QTest::newRow("tareas F10") << 5 << int(Qt::Key_F10) << 0 << QStringList { "boton:Borrar" };
    QTest::newRow("tareas F5") << 5 << int(Qt::Key_F5) << 0 << QStringList { "boton:Consultar" };
    QTest::newRow("tareas F2 con Guardar deshabilitado")
        << 5 << int(Qt::Key_F2) << 0 << QStringList();
    QTest::newRow("tareas Esc") << 5 << int(Qt::Key_Escape) << 0
                                << QStringList { "boton:Cancelar" };
    QTest::newRow("tareas Ctrl+F")
        << 5 << int(Qt::Key_F) << int(Qt::ControlModifier) << QStringList { "boton:Buscar" };
    // Adding Shift turns the search shortcut off, although Ctrl+F alone runs it on this tab.
    QTest::newRow("tareas Ctrl+Shift+F")
        << 5 << int(Qt::Key_F) << int(Qt::ControlModifier | Qt::ShiftModifier) << QStringList();
    QTest::newRow("agenda F3") << 8 << int(Qt::Key_F3) << 0 << QStringList();
}

void TstComandosMain::teclasEnLaVentana()
{
    QFETCH(int, pestana);
    QFETCH(int, tecla);
    QFETCH(int, mods);
    QFETCH(QStringList, hecho);
    Ventana v;
    v.w.show();
    v.tabs->setCurrentIndex(pestana);
    // Moving to tab 5, for example, has already logged "GrabaColumnas" and "CargarListTareas",
    // which are not the key's doing.
    v.hecho.clear();
    ContadorTeclas contador;
    contador.tecla = tecla;
    v.campo->installEventFilter(&contador);
    QTest::keyClick(v.campo, Qt::Key(tecla), Qt::KeyboardModifiers(mods));
    QCOMPARE(v.hecho, hecho);
    // Exactly one press: the command neither swallows the key before the field sees it nor
    // delivers it a second time.
    QCOMPARE(contador.teclas, 1);
}

// Each press runs the command once, however far the key travels up the parents.
void TstComandosMain::teclaRepetida()
{
    Ventana v;
    v.w.show();
    v.tabs->setCurrentIndex(5);
    v.hecho.clear();
    // A line edit ignores F3, so Qt offers the same press to each parent in turn. Two presses must
    // still give two entries, neither more because of that climb nor fewer because the key is the
    // same.
    QTest::keyClick(v.campo, Qt::Key_F3);
    QTest::keyClick(v.campo, Qt::Key_F3);
    // Sent straight to the window, to show that the command does not depend on a field receiving
    // the key first.
    QTest::keyClick(&v.w, Qt::Key_F10);
    QCOMPARE(v.hecho, (QStringList { "boton:Nuevo", "boton:Nuevo", "boton:Borrar" }));
}

void TstComandosMain::avisoCerradoConEnter_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("boton");
    QTest::newRow("F2 Guardar") << int(Qt::Key_F2) << "Guardar";
    QTest::newRow("F3 Nuevo") << int(Qt::Key_F3) << "Nuevo";
    QTest::newRow("F10 Borrar") << int(Qt::Key_F10) << "Borrar";
}

// A command key whose command shows a notice runs it once: closing the
// notice with Enter does not make the key, on its way up the parents, run
// the command (and its notice) again.
void TstComandosMain::avisoCerradoConEnter()
{
    QFETCH(int, tecla);
    QFETCH(QString, boton);
    Ventana v;
    v.w.show();
    v.tabs->setCurrentIndex(5);
    AvisosCerradosConEnter avisos;
    avisos.tecla = tecla;
    for (QAction *a : v.tbarTareas->actions()) {
        if (a->objectName() != boton)
            continue;
        // Needed for the F2 row, since Ventana leaves Guardar disabled and its command would not
        // run.
        a->setEnabled(true);
        // Connected after Ventana's own slot, so the log entry is written before the notice opens.
        connect(a, &QAction::triggered, this, [] {
            MsgBox(QStringLiteral("Debe informar un código de tarea!!!"), vb::vbCritical,
                QStringLiteral("Aviso al operador!!!"));
        });
    }
    v.campo->setFocus();
    v.hecho.clear();
    QTest::keyClick(v.campo, Qt::Key(tecla));
    // For F3 the path is: press, "boton:Nuevo" logged, notice, release and Enter sent to the box,
    // then the press continues up the parents. A second run on that climb would show as a second
    // entry and a second notice.
    QCOMPARE(v.hecho, QStringList { "boton:" + boton });
    QCOMPARE(avisos.mostrados.size(), 1);
    // The next press of the key is a new one.
    QTest::keyClick(v.campo, Qt::Key(tecla));
    // The guard must cover one press only, so pressing the key again adds one more entry and one
    // more notice.
    QCOMPARE(v.hecho.size(), 2);
    QCOMPARE(avisos.mostrados.size(), 2);
}

void TstComandosMain::menuOperaciones()
{
    Ventana v;
    QMenu *menu = v.comandos->MenuOperaciones();
    QCOMPARE(menu->title(), QStringLiteral("&Operaciones"));
    QStringList titulos;
    // Folds each item into one string, "-" for a separator and otherwise the text plus any
    // shortcut, as in "Nueva Orden de Trabajo Ctrl+N". One comparison then covers texts, order and
    // shortcuts.
    for (QAction *a : menu->actions())
        titulos << (a->isSeparator() ? "-"
                                     : a->text()
                    + (a->shortcut().isEmpty() ? QString() : " " + a->shortcut().toString()));
    QCOMPARE(titulos,
        (QStringList { "A/B/M Tecnicos", "A/B/M Tareas", "A/B/M Status (Estado del trabajo)", "-",
            "Nueva Solicitud de Trabajo Ctrl+S", "Nueva Orden de Trabajo Ctrl+N",
            "Cargar Tareas Diarias", "Insertar Ordenes de Trabajo (Desde Fecha Actual)", "-",
            "Configurar Sistema", "Eventos de envío automático de e-Mail", "&Salir" }));
}

// Ctrl+S and Ctrl+N start the work-order entry program from any tab with the
// window to open after the doubled "@ParametroAdicional=".
void TstComandosMain::atajosDelMenuLanzan_data()
{
    QTest::addColumn<int>("pestana");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("opcion");
    QTest::newRow("Ctrl+N en contactos") << 2 << int(Qt::Key_N) << "frmmvotrabajo";
    QTest::newRow("Ctrl+N en tareas") << 5 << int(Qt::Key_N) << "frmmvotrabajo";
    QTest::newRow("Ctrl+S en la agenda") << 8 << int(Qt::Key_S) << "frmmvstrabajo";
}

void TstComandosMain::atajosDelMenuLanzan()
{
    QFETCH(int, pestana);
    QFETCH(int, tecla);
    QFETCH(QString, opcion);
    // Puts the helper program in the folder CarpetaPrograma points to, under the name the command
    // will start. QFile::copy refuses to overwrite, which the fresh folder of each row avoids.
    QVERIFY(QFile::copy(AYUDANTE_ECO, m_carpeta->filePath("V_MV_OT_TANU")));
    const QString salida = m_carpeta->filePath("eco.txt");
    // Set before the key is pressed because a child process receives its environment when it
    // starts.
    qputenv("TARVISOL_ECO_SALIDA", salida.toLocal8Bit());
    Ventana v;
    v.w.show();
    // Qt only matches menu shortcuts in the active window, so the key would do nothing if sent
    // earlier.
    QVERIFY(QTest::qWaitForWindowActive(&v.w));
    v.tabs->setCurrentIndex(pestana);
    // Catches any dialog the launch might open, which the check further down requires to be none.
    prueba::AvisosGuionados avisos;
    QTest::keyClick(v.campo, Qt::Key(tecla), Qt::ControlModifier);
    // The program runs on its own, so the test polls for its output file for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(salida), 10000);
    QVERIFY(avisos.mostrados.isEmpty());
    QFile f(salida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString eco = QString::fromLocal8Bit(f.readAll());
    // The separators on both sides are part of the match, so the parameter must arrive as one
    // whole argument, with nothing after NroComprobante=.
    QVERIFY2(eco.contains("; @ParametroAdicional=@ParametroAdicional=@Opcion:" + opcion
                 + "|@NroComprobante=|; "),
        qPrintable(eco));
}

// A master that is not installed is named in the error dialog, then the
// message; the other items act.
void TstComandosMain::otrosItemsDelMenu()
{
    Ventana v;
    prueba::AvisosGuionados avisos;
    // Finds an item by object name, so these checks do not depend on the visible texts that
    // menuOperaciones covers.
    auto item = [&](const char *nombre) {
        for (QAction *a : v.comandos->MenuOperaciones()->actions())
            if (a->objectName() == nombre)
                return a;
        return static_cast<QAction *>(nullptr);
    };
    // Answer for the first dialog, queued beforehand because trigger returns only after the
    // dialogs have been answered.
    avisos.respuestas.enqueue(tarvisol::vb::vbIgnore);
    // The program folder is an empty temporary one, so the master cannot be found there and both
    // notices follow.
    item("MnuTecnicos")->trigger();
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY(avisos.mostrados.at(0).texto.contains("No se encontró el programa "));
    QVERIFY(avisos.mostrados.at(1).texto.startsWith("Opcion no Implementada!"));
    item("MnuIncOT")->trigger();
    item("MnuConfig")->trigger();
    item("MnuCorreo")->trigger();
    QCOMPARE(v.hecho, (QStringList { "InsertarOrdenes", "MostrarConfig", "MostrarCorreo" }));
    // Without showing the window first, the final check would pass even if the exit item did
    // nothing.
    v.w.show();
    item("mnuExit")->trigger();
    QVERIFY(!v.w.isVisible());
}

// A cancelled change keeps user, cash box, caption and agendas; a change
// reloads the agenda list, the day agenda and the calendar for the new user.
void TstComandosMain::cambioDeUsuario_data()
{
    QTest::addColumn<bool>("cancela");
    QTest::newRow("cambia") << false;
    QTest::newRow("cancela") << true;
}

void TstComandosMain::cambioDeUsuario()
{
    QFETCH(bool, cancela);
    Ventana v;
    v.w.setWindowTitle("ana");
    // Differs from the "   9" that an accepted login writes, so the two outcomes can be told
    // apart.
    ModGlobal::Caja = "   1";
    v.login = { cancela, "beto" };
    v.w.findChild<QPushButton *>("CmdUsuario")->click();
    if (cancela) {
        QCOMPARE(v.hecho, (QStringList { "Login" }));
        QCOMPARE(ModGlobal::UsuarioSesion, QStringLiteral("ana"));
        QCOMPARE(ModGlobal::Caja, QStringLiteral("   1"));
        QCOMPARE(v.w.windowTitle(), QStringLiteral("ana"));
        // Ventana leaves this button unchecked, so it must still be so after a cancelled login.
        QVERIFY(!v.w.findChild<QRadioButton *>("OptTipoAgenda_1")->isChecked());
    } else {
        // The login comes first, and the three reloads follow in this fixed order.
        QCOMPARE(v.hecho,
            (QStringList { "Login", "CargarAgendas", "CargarDia", "ReabrirAgenda" }));
        QCOMPARE(ModGlobal::UsuarioSesion, QStringLiteral("beto"));
        QCOMPARE(ModGlobal::Caja, QStringLiteral("   9"));
        QCOMPARE(v.w.windowTitle(), QStringLiteral("beto"));
        QVERIFY(v.w.findChild<QRadioButton *>("OptTipoAgenda_1")->isChecked());
    }
}

// Lists of tabs 4, 5 and 6 load on their first visit only; the salespeople
// at every visit; the layouts are saved at every switch.
void TstComandosMain::cambioDePestana()
{
    Ventana v;
    // isVisible is false for any child of a hidden window, so the visibility checks need the
    // window on screen.
    v.w.show();
    auto visible = [&](const char *n) { return v.w.findChild<QWidget *>(n)->isVisible(); };
    v.tabs->setCurrentIndex(5);
    // The layouts are saved before the list of the new tab is loaded.
    QCOMPARE(v.hecho, (QStringList { "GrabaColumnas", "CargarListTareas" }));
    QVERIFY(visible("CmdContraer") && visible("LvwDiario") && visible("MsfgTarea"));
    QVERIFY(!visible("TxtBuscar") && !visible("CmdBuscar"));
    v.hecho.clear();
    v.tabs->setCurrentIndex(0);
    QCOMPARE(v.hecho, QStringList { "GrabaColumnas" });
    QVERIFY(!visible("CmdContraer") && !visible("LvwDiario") && !visible("MsfgTarea"));
    v.hecho.clear();
    v.tabs->setCurrentIndex(5);
    // Second visit to tab 5: the list is not loaded again, yet the controls hidden on tab 0 must
    // come back.
    QCOMPARE(v.hecho, QStringList { "GrabaColumnas" });
    QVERIFY(visible("CmdContraer") && visible("LvwDiario"));
    v.hecho.clear();
    v.tabs->setCurrentIndex(4);
    v.tabs->setCurrentIndex(8);
    QVERIFY(visible("TxtBuscar") && visible("CmdBuscar"));
    v.tabs->setCurrentIndex(4);
    // Three switches in one log: to 4 (save, salespeople, CargarNP), to 8 (save only), and back to
    // 4 (save, salespeople). CargarNP is missing from the last because it belongs to the first
    // visit.
    QCOMPARE(v.hecho,
        (QStringList { "GrabaColumnas", "CargarVendedores", "CargarNP", "GrabaColumnas",
            "GrabaColumnas", "CargarVendedores" }));
    v.hecho.clear();
    v.tabs->setCurrentIndex(6);
    v.tabs->setCurrentIndex(2);
    v.tabs->setCurrentIndex(6);
    // The first visit to 6 saves and prepares the filter; going to 2 and returning to 6 only save.
    QCOMPARE(v.hecho,
        (QStringList {
            "GrabaColumnas", "InicializaFiltroNovedades", "GrabaColumnas", "GrabaColumnas" }));
    QCOMPARE(v.w.findChild<QTabBar *>("SSTab1")->currentIndex(), 0);
}

void TstComandosMain::imagenes()
{
    Ventana v;
    v.comandos->CargaIconos();
    for (QAction *a : v.tbarTareas->actions())
        QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
    // The calendar toolbar keeps the calendar's own images, the views' first.
    const QList<QAction *> agenda = v.w.findChild<QToolBar *>("Toolbar4")->actions();
    for (int i = 0; i < agenda.size(); ++i) {
        QVERIFY(!agenda.at(i)->icon().isNull());
        // ImagenBarra counts from 1, so action 0 is compared with image 1 and action 3 with image
        // 4. Both are drawn at 20 by 20 and compared as QImage, which compares pixels, while QIcon
        // has no equality operator.
        QCOMPARE(agenda.at(i)->icon().pixmap(20, 20).toImage(),
            tarvisol::agenda::ImagenBarra(i + 1).pixmap(20, 20).toImage());
    }
    const QImage alta = v.w.findChild<QLabel *>("Image9")->pixmap().toImage();
    // Checked before the comparison below, because two empty images would also count as equal.
    QVERIFY(!alta.isNull());
    QCOMPARE(v.w.findChild<QLabel *>("Image2")->pixmap().toImage(), alta);
    QVERIFY(v.w.findChild<QLabel *>("Image5")->pixmap().toImage() != alta);
    QVERIFY(!v.w.findChild<QLabel *>("Image10")->hasScaledContents());
}

// A suite with a single user allows every entry; otherwise the entry's task
// must be granted to the user.
void TstComandosMain::tareaMenuAutorizada()
{
    // Runs once for each database engine listed by motores_data.
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    db::ClsBaseDatos &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    // The table and its SISTEMA column are added only where the schema step has not already
    // provided them, so the inserts below work in both cases.
    if (!s.ExisteTabla("TA_USUARIOS"))
        QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE TA_USUARIOS (NOMBRE {TEXTO(50)})")));
    if (!s.ExisteCampo("TA_USUARIOS", "SISTEMA"))
        QVERIFY(s.AgregaColumna("TA_USUARIOS", "SISTEMA", "{TEXTO(20)}"));
    // Two rows but a single user for RO286DA, as 'otro' belongs to another system and must not
    // count.
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES ('ana', 'RO286DA'), "
                       "('otro', 'OTRO')"));
    prueba::AvisosGuionados avisos;
    // No menu entry or grant has been inserted yet, so this can only pass through the single-user
    // rule.
    QVERIFY(TareaMenuAutorizada(s, "Lo que sea"));

    // A second user of the same system ends that rule, and from here on grants decide.
    QVERIFY(s.Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA) VALUES ('beto', 'RO286DA')"));
    // The doubled quote is SQL's way of writing O'Brien. T03 sits under the menu 'OTRO' on
    // purpose, for the check on Compras.
    QVERIFY(
        s.Ejecutar("INSERT INTO TA_MENU (MENU, NOMBRE, Clave) VALUES ('KOVO', 'Ventas', 'T01'), "
                   "('KOVO', 'O''Brien', 'T02'), ('OTRO', 'Compras', 'T03')"));
    QVERIFY(s.Ejecutar(
        "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES "
        "('ana', 'RO286DA', 'T01'), ('ana', 'RO286DA', 'T02'), ('ana', 'RO286DA', 'T03'), "
        "('beto', 'RO286DA', 'T01')"));
    QVERIFY(!TareaMenuAutorizada(s, "No está"));
    QVERIFY(TareaMenuAutorizada(s, "Ventas"));
    // The apostrophe must survive the query that looks up the entry.
    QVERIFY(TareaMenuAutorizada(s, "O'Brien"));
    // Refused although ana holds T03, because Compras is listed under another menu; having the
    // task is not enough.
    QVERIFY(!TareaMenuAutorizada(s, "Compras"));
    // The user is read from the session on each call, so changing the global is all it takes. beto
    // holds T01 only, and O'Brien needs T02.
    ModGlobal::UsuarioSesion = "beto";
    QVERIFY(!TareaMenuAutorizada(s, "O'Brien"));
    // Refusals are reported through the return value alone, with no notice shown.
    QVERIFY(avisos.mostrados.isEmpty());
}

// Supplies main with a QApplication and runs the slots. The moc file is included after it because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstComandosMain)
#include "tst_comandosmain.moc"
