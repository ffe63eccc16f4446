/*
 * Connects a main window's menu, keys, toolbar pictures and tab changes to the commands behind
 * them. AccionTecla and PlanificaPestana decide by tab index without touching a widget, and
 * ComandosMain carries out their answers. Work that belongs to the window is reached through the
 * callbacks in m_acciones, each tested before its call, so an unset one does nothing. Widgets are
 * looked up by object name when needed, and a missing one is passed over. CargaIconos and ponIcono
 * depend on the icon lists that preparaListas keeps between calls.
 */
#include "mainwindow/comandos/ComandosMain.h"

#include "calendar/agenda/ComandosCalendario.h"
#include "shared/ConsultaLike.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/MenuExes.h"
#include "session/ModGlobal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace tarvisol::mainwindow {

namespace {

const QString SistemaMenu = QString::fromLatin1(ModGlobal::CodigoPrograma);

// How long after a change of tab the page it left is held again.
constexpr int RetencionPaginaMs = 300;

// Image of a button by its position in the toolbar (from 1, separators
// counted) and the position of the image in its list (from 1).
struct Imagen
{
    int boton;
    int imagen;
};

// For example { 5, 13 } gives the fifth position of the toolbar the thirteenth image, which is
// index 12 of the list.
const Imagen ImagenesTbToolBar[] = { { 1, 2 }, { 2, 1 }, { 3, 5 }, { 5, 13 }, { 6, 3 }, { 7, 11 },
    { 8, 12 }, { 10, 9 }, { 11, 8 }, { 12, 10 }, { 14, 6 }, { 15, 7 }, { 16, 4 } };
const Imagen ImagenesToolbar3[] = { { 1, 28 }, { 2, 27 } };
// These numbers point into m_barraAgenda, the calendar's 13 images, not into the list of 28 the
// other toolbars use.
const Imagen ImagenesToolbar4[] = { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 6, 5 }, { 7, 6 },
    { 8, 7 }, { 12, 8 }, { 14, 9 }, { 15, 10 }, { 16, 11 }, { 18, 12 }, { 20, 13 } };

// The task toolbar's buttons carry keys, so their images go by key (the
// positions 1-5, 7-10 and 12-15 of the toolbar with its two separators).
struct ImagenClave
{
    const char *clave;
    int imagen;
};
// The numbers run up to 26 and are used in CargaIconos without a range check, so the list made by
// preparaListas must hold at least that many images.
const ImagenClave ImagenesTBarTareas[] = {
    { "Nuevo", 14 },
    { "Borrar", 15 },
    { "Consultar", 16 },
    { "Guardar", 17 },
    { "Cancelar", 18 },
    { "Izquierda", 19 },
    { "Derecha", 20 },
    { "Arriba", 21 },
    { "Abajo", 22 },
    { "Buscar", 23 },
    { "Exportar", 24 },
    { "OutLook", 25 },
    { "Finalizar Seleccionadas", 26 },
};

// The priority pictures: the controls of the task filter, the task editor
// and the notices filter that show each one.
struct Prioridad
{
    int imagen;
    const char *controles[3];
};
// The image number is the position in imagenesPrioridad, from 1, so the two orders must stay in
// step: Image9, Image10 and Image2 show number 1, the red dot.
const Prioridad Prioridades[] = {
    { 1, { "Image9", "Image10", "Image2" } },
    { 2, { "Image8", "Image11", "Image3" } },
    { 3, { "Image7", "Image12", "Image4" } },
    { 4, { "Image6", "Image13", "Image5" } },
};

// A list of `n` images taken from the style's standard icons.
QList<QIcon> listaDeEstilo(QStyle *estilo, int n)
{
    static const QStyle::StandardPixmap iconos[] = {
        QStyle::SP_FileIcon,
        QStyle::SP_DialogSaveButton,
        QStyle::SP_DialogOpenButton,
        QStyle::SP_DialogApplyButton,
        QStyle::SP_DialogCancelButton,
        QStyle::SP_TrashIcon,
        QStyle::SP_FileDialogContentsView,
        QStyle::SP_FileDialogDetailedView,
        QStyle::SP_ArrowLeft,
        QStyle::SP_ArrowRight,
        QStyle::SP_ArrowUp,
        QStyle::SP_ArrowDown,
        QStyle::SP_BrowserReload,
        QStyle::SP_FileDialogNewFolder,
        QStyle::SP_DialogDiscardButton,
        QStyle::SP_FileDialogInfoView,
        QStyle::SP_DialogOkButton,
        QStyle::SP_DialogCloseButton,
        QStyle::SP_ToolBarHorizontalExtensionButton,
        QStyle::SP_ToolBarVerticalExtensionButton,
        QStyle::SP_TitleBarShadeButton,
        QStyle::SP_TitleBarUnshadeButton,
        QStyle::SP_FileDialogListView,
        QStyle::SP_DriveFDIcon,
        QStyle::SP_ComputerIcon,
        QStyle::SP_DialogYesButton,
        QStyle::SP_MessageBoxInformation,
        QStyle::SP_FileDialogStart,
    };
    QList<QIcon> r;
    // The table has 28 icons and the index wraps round, so a list of 28 uses each once and a 29th
    // image would be the file icon again.
    for (int i = 0; i < n; ++i)
        r << estilo->standardIcon(iconos[i % int(std::size(iconos))]);
    return r;
}

// High, intermediate, low and other: red, amber, green and grey dots.
QList<QPixmap> imagenesPrioridad()
{
    QList<QPixmap> r;
    for (const QColor &color :
        { QColor(200, 30, 30), QColor(230, 160, 0), QColor(40, 150, 60), QColor(140, 140, 140) }) {
        QPixmap p(12, 12);
        // A new pixmap starts with undefined pixels, so it is cleared first. The dot is 10 pixels
        // wide in a picture of 12, which leaves a margin for its smoothed edge.
        p.fill(Qt::transparent);
        QPainter pintor(&p);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setBrush(color);
        pintor.setPen(Qt::NoPen);
        pintor.drawEllipse(1, 1, 10, 10);
        r << p;
    }
    return r;
}

// The image of a button, unless it has it already (a button given its image
// again is laid out and drawn again).
void ponIcono(QAction *a, const QIcon &icono)
{
    // Copies of an icon share its cache key, so this recognises the image only while the same
    // lists are in use; icons built afresh would have new keys and be set again.
    if (a->icon().cacheKey() != icono.cacheKey())
        a->setIcon(icono);
}

// The array's length is deduced as N, so a table can grow without a count to keep in step.
template <size_t N>
void ponImagenesPorPosicion(QToolBar *barra, const QList<QIcon> &lista, const Imagen (&tabla)[N])
{
    if (!barra)
        return;
    const QList<QAction *> acciones = barra->actions();
    for (const Imagen &i : tabla) {
        // A table entry beyond the end of the toolbar or of the list, or one that falls on a
        // separator, is skipped, so a shorter toolbar simply gets fewer images.
        if (i.boton - 1 < acciones.size() && i.imagen - 1 < lista.size()
            && !acciones.at(i.boton - 1)->isSeparator())
            ponIcono(acciones.at(i.boton - 1), lista.at(i.imagen - 1));
    }
}

} // namespace

// Answers with a command name, or an empty string when the key means nothing on that tab.
// "ConsultarCampo" goes to the window's callback; the other names are object names of task toolbar
// actions, which BotonTarea looks for. Modifiers matter for the F key alone, so Shift+F5 counts as
// F5.
QString AccionTecla(int pestana, int tecla, Qt::KeyboardModifiers modificadores)
{
    switch (pestana) {
    case 0:
    case 4:
    case 6:
        return tecla == Qt::Key_F5 ? QStringLiteral("ConsultarCampo") : QString();
    case 5:
        switch (tecla) {
        case Qt::Key_F3:
            return QStringLiteral("Nuevo");
        case Qt::Key_F10:
            return QStringLiteral("Borrar");
        case Qt::Key_F5:
            return QStringLiteral("Consultar");
        case Qt::Key_F2:
            return QStringLiteral("Guardar");
        case Qt::Key_Escape:
            return QStringLiteral("Cancelar");
        case Qt::Key_F: {
            // The mask drops modifiers such as the keypad's, and the comparison then wants Ctrl by
            // itself: Ctrl+F searches, Ctrl+Shift+F does nothing.
            const auto teclas = modificadores
                & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            return teclas == Qt::ControlModifier ? QStringLiteral("Buscar") : QString();
        }
        default:
            return QString();
        }
    default:
        return QString();
    }
}

// Uses the box's "Tag" property as the name of the lookup. A null widget, one that is not a line
// edit, or a box with a blank tag ends it with nothing done.
void ConsultarCampoEnfocado(QWidget *foco)
{
    auto *campo = qobject_cast<QLineEdit *>(foco);
    if (!campo)
        return;
    QString tabla = campo->property("Tag").toString().trimmed();
    if (tabla.isEmpty())
        return;
    QString busqueda = campo->text();
    // Starts as the box's own text, so a lookup that leaves it alone writes the same text back.
    // The three strings below are needed for the call and dropped afterwards.
    QString resultado = campo->text();
    QString sucursal, otro, cliente;
    ModGlobal::SubConsultaLike(
        tabla, busqueda, resultado, 0, 0, QString(), sucursal, otro, cliente);
    campo->setText(resultado);
}

// The order here is the order on screen. An entry without a name becomes a separator. One with a
// program starts it through MenuExes, and one without is matched by name in creaMenu, so a new
// entry of that kind needs a branch there to do anything.
QList<EntradaMenu> EntradasMenuOperaciones()
{
    const QString vacio = QStringLiteral("@ParametroAdicional=");
    return {
        { "MnuTecnicos", "A/B/M Tecnicos", {}, "shell:V_TA_Tecnicos_TANU", vacio },
        { "MnuTareas", "A/B/M Tareas", {}, "shell:V_TA_TAREAS_TANU", vacio },
        { "MnuEstado", "A/B/M Status (Estado del trabajo)", {}, "shell:V_TA_STATUS", vacio },
        { QString(), QStringLiteral("-"), {}, {}, {} },
        { "MnuSolicitud", "Nueva Solicitud de Trabajo", QKeySequence(Qt::CTRL | Qt::Key_S),
            "shell:V_MV_OT_TANU", "@ParametroAdicional=@Opcion:frmmvstrabajo|@NroComprobante=|" },
        { "NOTrabajo", "Nueva Orden de Trabajo", QKeySequence(Qt::CTRL | Qt::Key_N),
            "shell:V_MV_OT_TANU", "@ParametroAdicional=@Opcion:frmmvotrabajo|@NroComprobante=|" },
        { "MnuTareaDiaria", "Cargar Tareas Diarias", {}, "shell:V_MV_DIARIOS", QString() },
        { "MnuIncOT", "Insertar Ordenes de Trabajo (Desde Fecha Actual)", {}, {}, {} },
        { QString(), QStringLiteral("-"), {}, {}, {} },
        { "MnuConfig", "Configurar Sistema", {}, {}, {} },
        { "MnuCorreo", "Eventos de envío automático de e-Mail", {}, {}, {} },
        { "mnuExit", "&Salir", {}, {}, {} },
    };
}

// Decides in up to three queries: the number of users registered for the system, the key of the
// menu entry with this title, and the session user's right to that key. Leaving at an error
// answers false, as does a title that is not in the menu table.
bool TareaMenuAutorizada(db::ClsBaseDatos &base, const QString &titulo)
{
    // Each step reports a failed statement; Retry runs it again, Ignore goes
    // on with an empty result, anything else leaves with the answer so far.
    bool salir = false;
    auto consulta = [&](const QString &sql, const QVariantList &valores) {
        for (;;) {
            // Errors are cleared on each attempt; otherwise the failure of the first try would
            // still be counted after a retry that worked.
            base.Conexion().Errors.Clear();
            db::Recordset rs = base.AbrirRecordset(sql, valores);
            if (rs.Abierto() && base.Conexion().Errors.Count() == 0)
                return rs;
            const QString texto = base.Conexion().Errors.Count() > 0
                ? base.Conexion().Errors.Item(0).Description
                : QStringLiteral("No se pudo leer la base de datos");
            base.Conexion().Errors.Clear();
            const int r
                = ModGlobal::MuestraError({ 5, texto, QStringLiteral("TareaMenuAutorizada") }, 18,
                    QStringLiteral("TareaMenuAutorizada"));
            if (r == vb::vbRetry)
                continue;
            // Reaches the enclosing function through the captured reference, because the empty
            // recordset returned below looks the same for Ignore and for leaving.
            salir = r != vb::vbIgnore;
            return db::Recordset();
        }
    };

    db::Recordset usuarios = consulta(
        QStringLiteral("SELECT COUNT(*) AS N FROM TA_USUARIOS WHERE SISTEMA = ?"), { SistemaMenu });
    if (salir)
        return false;
    // Exactly one user row for the system grants any title without looking further. With none or
    // several, or after an ignored error, the right has to be found in the tables below.
    if (!usuarios.Eof() && usuarios.Entero(QStringLiteral("N")) == 1)
        return true;

    db::Recordset menu = consulta(
        QStringLiteral("SELECT Clave FROM TA_MENU WHERE MENU = 'KOVO' AND NOMBRE = ?"), { titulo });
    if (salir || menu.Eof())
        return false;
    const QString tarea = menu.Texto(QStringLiteral("Clave"));

    // The right is stored against the menu entry's Clave, not its title, which is why the key is
    // fetched first.
    db::Recordset derecho = consulta(
        QStringLiteral(
            "SELECT 1 AS SI FROM TA_TAREAS WHERE USUARIO = ? AND SISTEMA = ? AND TAREA = ?"),
        { ModGlobal::UsuarioSesion, SistemaMenu, tarea });
    return !salir && !derecho.Eof();
}

// Works out what a tab shows and loads, and records in the caller's flags what has been planned,
// so calling it twice for the same tab gives different answers.
PlanPestana PlanificaPestana(
    int t, bool &solicitudesCargadas, bool &tareasCargadas, bool &novedadesCargadas)
{
    PlanPestana p;
    p.contraerVisible = t == 5;
    // The search controls are hidden on tabs 0, 4, 5, 6 and 7, so tabs 1, 2 and 3 show them.
    p.buscarVisible = !(t == 0 || t == 7 || t == 4 || t == 5 || t == 6);
    p.primeraLetra = t == 2;
    if (t == 4) {
        p.cargarVendedores = true;
        // The flag is read before it is set: the first visit to tab 4 asks for the requests and
        // later ones do not. The sellers have no flag and are asked for on each visit.
        p.cargarSolicitudes = !solicitudesCargadas;
        solicitudesCargadas = true;
    } else if (t == 5) {
        p.tareasVisibles = true;
        p.cargarTareas = !tareasCargadas;
        tareasCargadas = true;
    } else if (t == 6) {
        p.iniciarNovedades = !novedadesCargadas;
        novedadesCargadas = true;
    }
    return p;
}

// Builds the menu and hooks up keys, tabs and the user button. The button is looked up once, here,
// so it must already exist in the window.
ComandosMain::ComandosMain(QMainWindow *ventana, QTabWidget *pestanas, AccionesVentana acciones)
    : QObject(ventana)
    , m_ventana(ventana)
    , m_pestanas(pestanas)
    , m_acciones(std::move(acciones))
{
    creaMenu();
    // The window sees every key before its controls, as a key preview.
    qApp->installEventFilter(this);
    if (m_pestanas)
        connect(m_pestanas, &QTabWidget::currentChanged, this, &ComandosMain::CambioPestana);
    if (auto *usuario = m_ventana->findChild<QAbstractButton *>(QStringLiteral("CmdUsuario")))
        connect(usuario, &QAbstractButton::clicked, this, &ComandosMain::CambiaUsuario);
}

ComandosMain::~ComandosMain()
{
    // The filter sits on the application, which outlives this object, so it is taken off before
    // the members it uses are destroyed.
    qApp->removeEventFilter(this);
}

// Fills the menu from EntradasMenuOperaciones and gives each action what it runs: a program, a
// callback tested at the moment of the click, or the closing of the window.
void ComandosMain::creaMenu()
{
    m_menu = m_ventana->menuBar()->addMenu(QStringLiteral("&Operaciones"));
    m_menu->setObjectName(QStringLiteral("mnuFile"));
    for (const EntradaMenu &e : EntradasMenuOperaciones()) {
        if (e.nombre.isEmpty()) {
            m_menu->addSeparator();
            continue;
        }
        QAction *a = m_menu->addAction(e.titulo);
        a->setObjectName(e.nombre);
        if (!e.atajo.isEmpty()) {
            a->setShortcut(e.atajo);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        // The menu shortcuts work on every tab, also while the menu is closed.
        m_ventana->addAction(a);
        if (!e.programa.isEmpty()) {
            // Copied for the lambda, because the list of entries is gone by the time the action is
            // triggered.
            const QString programa = e.programa;
            const QString adicional = e.adicional;
            connect(a, &QAction::triggered, this, [programa, adicional] {
                // MenuExes wants a variable for the task number; each click gives it a fresh one
                // and drops it.
                qint64 idTarea = 0;
                ModGlobal::MenuExes(programa, adicional, idTarea);
            });
        } else if (e.nombre == QLatin1String("MnuIncOT")) {
            connect(a, &QAction::triggered, this, [this] {
                if (m_acciones.InsertarOrdenes)
                    m_acciones.InsertarOrdenes();
            });
        } else if (e.nombre == QLatin1String("MnuConfig")) {
            connect(a, &QAction::triggered, this, [this] {
                if (m_acciones.MostrarConfig)
                    m_acciones.MostrarConfig();
            });
        } else if (e.nombre == QLatin1String("MnuCorreo")) {
            connect(a, &QAction::triggered, this, &ComandosMain::MostrarCorreo);
        } else if (e.nombre == QLatin1String("mnuExit")) {
            connect(a, &QAction::triggered, m_ventana, &QWidget::close);
        }
    }
}

QToolBar *ComandosMain::barraTareas() const
{
    return m_ventana->findChild<QToolBar *>(QStringLiteral("TBarTareas"));
}

// Runs the first toolbar action with this object name through its own trigger, so a key and a
// click reach the same connected code. An unknown name does nothing.
void ComandosMain::BotonTarea(const QString &clave)
{
    QToolBar *barra = barraTareas();
    if (!barra)
        return;
    const QList<QAction *> acciones = barra->actions();
    for (QAction *a : acciones) {
        if (a->objectName() != clave)
            continue;
        // A key runs a button only as a click would: a disabled button, any
        // of them, does nothing.
        if (!a->isEnabled())
            return;
        a->trigger();
        return;
    }
}

// Watches key presses for the whole application and runs the command of the current tab. It
// returns false on every path, so no key is taken away from the control it was meant for.
bool ComandosMain::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyRelease) {
        // A release while a command runs is another key's (the one that
        // closes the message box the command shows) or the command key's own
        // released meanwhile: the command key's press still goes up the
        // parents afterwards, and must not run its command again there.
        if (m_enComando == 0)
            m_ultimaTecla = nullptr;
        return false;
    }
    // Qt also delivers a key press to the native window object, which is not a widget; leaving it
    // out keeps one press from counting twice.
    if (evento->type() != QEvent::KeyPress || !objeto->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(objeto);
    // The filter sees every window of the program, so keys typed in a dialog or another top-level
    // window are left out here.
    if (w->window() != m_ventana || !m_pestanas)
        return false;
    // A key that goes up the parents reaches the filter once per parent; a
    // new press comes after a release or is another key.
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Key in the upper 32 bits, modifiers in the lower. The address alone would not do, as a new
    // event can be placed where an old one was: F2 at the address of an earlier F5 has another
    // mark and so counts as new.
    const quint64 marca = (quint64(tecla->key()) << 32) | quint64(tecla->modifiers().toInt());
    if (m_ultimaTecla == evento && m_ultimaMarca == marca)
        return false;
    m_ultimaTecla = evento;
    m_ultimaMarca = marca;

    const QString accion
        = AccionTecla(m_pestanas->currentIndex(), tecla->key(), tecla->modifiers());
    if (accion.isEmpty())
        return false;
    // A counter rather than a flag, because a command may run an event loop of its own in which
    // another key starts a second command; the outer one is still running when the inner one ends.
    ++m_enComando;
    if (accion == QLatin1String("ConsultarCampo")) {
        if (m_acciones.ConsultarCampo)
            m_acciones.ConsultarCampo();
    } else {
        BotonTarea(accion);
    }
    --m_enComando;
    // The key is forgotten once it has gone up the parents (its release may
    // have come while the command ran), so that the next press of the same
    // key, whatever its address, is a new one.
    QMetaObject::invokeMethod(
        this,
        [this, evento] {
            // The event no longer exists by now, so its address is compared and nothing is read
            // through it. A newer press that has taken its place is kept.
            if (m_ultimaTecla == evento)
                m_ultimaTecla = nullptr;
        },
        Qt::QueuedConnection);
    // The focused control still receives the key.
    return false;
}

// Asks for a login and, unless it is cancelled, moves the session, the window title and the
// agendas over to the new user.
void ComandosMain::CambiaUsuario()
{
    const ResultadoLogin r = m_acciones.Login ? m_acciones.Login() : ResultadoLogin();
    // A cancelled change leaves every agenda on show as it was.
    if (r.Cancelar)
        return;
    // Set before the reloads below, whose callbacks are handed no user.
    ModGlobal::UsuarioSesion = r.Usuario;
    m_ventana->setWindowTitle(r.Usuario);
    auto *personal = m_ventana->findChild<QRadioButton *>(QStringLiteral("OptTipoAgenda_1"));
    // The personal agenda is chosen before the reloads, so that they start from this option.
    if (personal)
        personal->setChecked(true);
    // The agenda list, the day agenda and the calendar all become the new
    // user's: the previous user's personal agenda must not stay on screen.
    if (m_acciones.CargarAgendas)
        m_acciones.CargarAgendas();
    if (m_acciones.CargarDia)
        m_acciones.CargarDia();
    if (m_acciones.ReabrirAgenda)
        m_acciones.ReabrirAgenda();
}

void ComandosMain::MostrarCorreo()
{
    if (m_acciones.MostrarCorreo)
        m_acciones.MostrarCorreo();
}

// Shows the login and drops its answer: unlike CambiaUsuario, this sets neither the session user
// nor the title.
void ComandosMain::MostrarLogin()
{
    if (m_acciones.Login)
        m_acciones.Login();
}

// Builds the icon lists on the first call and again when the window's style object changes.
// Keeping them in between gives the icons steady cache keys, on which ponIcono relies.
void ComandosMain::preparaListas()
{
    QStyle *estilo = m_ventana->style();
    if (estilo == m_estiloListas && !m_iml.isEmpty())
        return;
    m_estiloListas = estilo;
    m_iml = listaDeEstilo(estilo, 28);
    // The calendar toolbar's images are the calendar's own, each meaning its
    // command.
    m_barraAgenda.clear();
    for (int i = 1; i <= 13; ++i)
        m_barraAgenda << tarvisol::agenda::ImagenBarra(i);
}

// Pairs each icon with the icon size of the toolbar that shows it, so the caller knows which sizes
// to prepare. The general list goes in once per toolbar that uses it: with all four toolbars
// present that makes 28 + 28 + 28 + 13 = 97 pairs.
QList<QPair<QIcon, QSize>> ComandosMain::IconosPorCargar()
{
    preparaListas();
    QList<QPair<QIcon, QSize>> r;
    auto de = [&](const char *barra, const QList<QIcon> &lista) {
        const auto *b = m_ventana->findChild<QToolBar *>(QLatin1String(barra));
        if (!b)
            return;
        for (const QIcon &i : lista)
            r.append({ i, b->iconSize() });
    };
    de("tbToolBar", m_iml);
    de("TBarTareas", m_iml);
    de("Toolbar3", m_iml);
    de("Toolbar4", m_barraAgenda);
    return r;
}

// Puts the toolbar images and priority dots in place. It runs on each change of tab, and a button
// that already has its image is left alone by ponIcono.
void ComandosMain::CargaIconos()
{
    preparaListas();
    const QList<QIcon> &iml = m_iml;
    const QList<QIcon> &barraAgenda = m_barraAgenda;

    ponImagenesPorPosicion(
        m_ventana->findChild<QToolBar *>(QStringLiteral("tbToolBar")), iml, ImagenesTbToolBar);
    if (QToolBar *tareas = barraTareas()) {
        const QList<QAction *> acciones = tareas->actions();
        for (QAction *a : acciones) {
            for (const ImagenClave &i : ImagenesTBarTareas) {
                if (a->objectName() == QLatin1String(i.clave))
                    ponIcono(a, iml.at(i.imagen - 1));
            }
        }
    }
    ponImagenesPorPosicion(
        m_ventana->findChild<QToolBar *>(QStringLiteral("Toolbar3")), iml, ImagenesToolbar3);
    ponImagenesPorPosicion(m_ventana->findChild<QToolBar *>(QStringLiteral("Toolbar4")),
        barraAgenda, ImagenesToolbar4);

    // Drawn once, on the first call, and shared by later ones; a pixmap needs the application
    // object, so this cannot be a constant at file level.
    static const QList<QPixmap> prioridades = imagenesPrioridad();
    for (const Prioridad &p : Prioridades) {
        for (const char *nombre : p.controles) {
            if (auto *l = m_ventana->findChild<QLabel *>(QLatin1String(nombre))) {
                // Unscaled, so the dot keeps its 12 pixels whatever the size of the label.
                l->setScaledContents(false);
                l->setPixmap(prioridades.at(p.imagen - 1));
            }
        }
    }
}

// Stops the hidden pages from painting by turning off their updates. From then on CambioPestana
// keeps this up, freeing the page that is entered and holding the one that is left; without this
// call it leaves the pages' updates alone.
void ComandosMain::RetienePaginasOcultas()
{
    if (!m_pestanas)
        return;
    m_paginasRetenidas = true;
    m_paginaVisible = m_pestanas->currentIndex();
    for (int i = 0; i < m_pestanas->count(); ++i)
        if (i != m_paginaVisible)
            m_pestanas->widget(i)->setUpdatesEnabled(false);
}

// Answers a change of tab in a fixed order: painting of the pages, images, visibility of the
// controls, then the window's callbacks, with the loads that the plan asks for last.
void ComandosMain::CambioPestana(int pestana)
{
    if (m_paginasRetenidas && m_pestanas) {
        // Freed before anything else, so that the changes below can be painted. The page is null
        // when no tab is current.
        if (QWidget *pagina = m_pestanas->widget(pestana))
            pagina->setUpdatesEnabled(true);
        const int anterior = m_paginaVisible;
        m_paginaVisible = pestana;
        // The page left is held again once the click has been answered.
        if (anterior != pestana)
            QTimer::singleShot(RetencionPaginaMs, this, [this, anterior] {
                // The user may have come back meanwhile: going from tab 1 to 2 and back within 300
                // ms, the timer for page 1 finds it current and leaves it painting, while the
                // timer for page 2 holds that one.
                if (anterior != m_pestanas->currentIndex())
                    if (QWidget *pagina = m_pestanas->widget(anterior))
                        pagina->setUpdatesEnabled(false);
            });
    }
    // The three members are passed by reference and updated here, which is how a list loaded on
    // one visit is not asked for again on the next.
    const PlanPestana p
        = PlanificaPestana(pestana, m_solicitudesCargadas, m_tareasCargadas, m_novedadesCargadas);
    CargaIconos();
    auto muestra = [this](const char *nombre, bool visible) {
        if (auto *w = m_ventana->findChild<QWidget *>(QLatin1String(nombre)))
            w->setVisible(visible);
    };
    muestra("CmdContraer", p.contraerVisible);
    for (const char *n : { "LvwDiario", "MsfgTarea", "MSFGResumen", "FrmCargaTareas" })
        muestra(n, p.tareasVisibles);
    for (const char *n : { "CmdBuscar", "TxtBuscar", "LblBuscar" })
        muestra(n, p.buscarVisible);
    // Tab 2 opens on the first letter, whichever one was chosen on an earlier visit.
    if (p.primeraLetra) {
        if (auto *letras = m_ventana->findChild<QTabBar *>(QStringLiteral("SSTab1")))
            letras->setCurrentIndex(0);
    }
    // Called on every change of tab, whatever the plan says, and ahead of the loads.
    if (m_acciones.GrabaColumnas)
        m_acciones.GrabaColumnas();
    if (p.cargarVendedores && m_acciones.CargarVendedores)
        m_acciones.CargarVendedores();
    if (p.cargarSolicitudes && m_acciones.CargarNP)
        m_acciones.CargarNP();
    if (p.cargarTareas && m_acciones.CargarListTareas)
        m_acciones.CargarListTareas();
    if (p.iniciarNovedades && m_acciones.InicializaFiltroNovedades)
        m_acciones.InicializaFiltroNovedades();
}

} // namespace tarvisol::mainwindow
