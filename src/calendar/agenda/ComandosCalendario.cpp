/*
 * Builds the calendar's menus and toolbar and connects their commands, and the control's own
 * events, to the control, the agenda object and the dialogs supplied as hooks in m_acciones. Menu
 * items are found again by object name and toolbar buttons by position, so names and order are
 * part of the contract between the methods. Commands that open dialogs run through a counter of
 * modal dialogs, which also holds back the reminders window until they are closed. A theme picked
 * in the menu is stored by the agenda object, whose signal then comes back to AplicaTema here. The
 * menus have to exist before the control's events arrive, because several handlers read check
 * marks from them.
 */
#include "calendar/agenda/ComandosCalendario.h"

#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/DibujoCalendario.h"
#include "calendar/agenda/ReglasCalendario.h"
#include "calendar/agenda/frmAdvancedOptions.h"
#include "calendar/agenda/frmEditEvent.h"
#include "calendar/agenda/frmReminders.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarReminders.h"
#include "platform/calendar/CalendarView.h"
#include "session/ModGlobal.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolBar>

namespace tarvisol::agenda {

using calendar::CalendarControl;
using calendar::CalendarEvent;
using calendar::EventRecurrence;

namespace {

// The themes of the menu: item, caption, stored value.
struct Tema
{
    // Object name of the menu action; AplicaTema compares it to decide which theme carries the
    // check mark.
    const char *item;
    const char *titulo;
    // The value handed to AplicaTema when the item is chosen, so it has to be one of the texts
    // compared there.
    const char *valor;
};
const Tema Temas[] = {
    { "mnuEnableTheme2000", "Office 2000 Theme", "2000" },
    { "mnuEnableThemeXP", "Office XP Theme", "XP" },
    { "mnuEnableTheme2003", "Office 2003 Theme", "2003" },
    { "mnuEnableTheme2007", "Office 2007 Theme (Blue)", "2007" },
    { "mnuEnableTheme2007Silver", "Office 2007 Theme (Silver)", "2007S" },
    { "mnuEnableTheme2007Black", "Office 2007 Theme (Black)", "2007B" },
};

// Minutes per row in the order of the time-scale menu. The commands count from 1, so item 3 reads
// index 2 and gives 15.
const int MinutosEscala[] = { 60, 30, 15, 10, 5 };

// The toolbar's images, drawn: a calendar page with the days of the view,
// and plain marks for the other commands.
// The drawing of a toolbar image, for a desktop whose icon theme lacks it.
QIcon dibujoBarra(int imagen)
{
    // The picture starts transparent, so an image number without a case gives an empty icon
    // instead of random pixels.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // With antialiasing, a one-pixel pen centred on a half coordinate such as 2.5 fills exactly
    // one row of pixels. That is why most outlines below end in .5; whole numbers would smear over
    // two rows.
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor tinta(0x33, 0x3d, 0x4a);
    const QColor azul(0x1f, 0x6f, 0xd1);
    QFont f;
    // Sized in pixels, not points, so that the digits fit the 20-pixel image whatever the screen's
    // resolution.
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    // Shared by the four view buttons: a white sheet with a blue band across the top and the text
    // below it. It leaves its own pen and brush set, so each other case chooses the ones it needs.
    const auto pagina = [&](const QString &texto) {
        p.setPen(QPen(tinta, 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2.5, 3.5, 15, 14), 2, 2);
        p.fillRect(QRectF(3, 4, 14, 4), azul);
        p.setPen(tinta);
        p.drawText(QRectF(2, 8, 16, 10), Qt::AlignCenter, texto);
    };
    switch (imagen) {
    case 1:
        pagina(QStringLiteral("1"));
        break;
    case 2:
        pagina(QStringLiteral("5"));
        break;
    case 3:
        pagina(QStringLiteral("7"));
        break;
    case 4:
        pagina(QStringLiteral("31"));
        break;
    case 5: // cut: scissors
        // No brush has been set at this point, so the two handles are drawn as open rings.
        p.setPen(QPen(tinta, 1.5));
        p.drawLine(QPointF(6, 3), QPointF(13, 13));
        p.drawLine(QPointF(14, 3), QPointF(7, 13));
        p.drawEllipse(QPointF(6, 15), 2.5, 2.5);
        p.drawEllipse(QPointF(14, 15), 2.5, 2.5);
        break;
    case 6: // copy: two sheets
        p.setPen(QPen(tinta, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 3.5, 9, 11));
        p.drawRect(QRectF(7.5, 6.5, 9, 11));
        break;
    case 7: // paste: a board and a sheet
        p.setPen(QPen(tinta, 1));
        p.setBrush(QColor(0xc8, 0x9b, 0x5a));
        p.drawRoundedRect(QRectF(3.5, 4.5, 11, 13), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8.5, 8.5, 8, 9));
        break;
    case 8: // storage: a cylinder
        p.setPen(QPen(tinta, 1));
        p.setBrush(QColor(0xd8, 0xe4, 0xf4));
        p.drawRect(QRectF(4.5, 5, 11, 11));
        p.drawEllipse(QRectF(4.5, 2.5, 11, 5));
        // Qt measures arcs in sixteenths of a degree: it starts at 180 * 16 = 2880 and sweeps
        // another 2880 counter-clockwise, which draws only the lower half of the ellipse as the
        // cylinder's base.
        p.drawArc(QRectF(4.5, 13.5, 11, 5), 180 * 16, 180 * 16);
        break;
    case 9: // page set-up: a sheet with margins
        p.setPen(QPen(tinta, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2.5, 11, 15));
        p.setPen(QPen(azul, 1, Qt::DotLine));
        p.drawRect(QRectF(6.5, 4.5, 7, 11));
        break;
    case 10: // preview: a magnifier
        p.setPen(QPen(tinta, 2));
        p.drawEllipse(QPointF(8.5, 8.5), 5, 5);
        p.drawLine(QPointF(12, 12), QPointF(17, 17));
        break;
    case 11: // print: a printer
        p.setPen(QPen(tinta, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(QColor(0xb0, 0xb8, 0xc4));
        p.drawRoundedRect(QRectF(2.5, 8.5, 15, 7), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 13.5, 9, 5));
        break;
    case 12: // search
        p.setPen(QPen(azul, 2));
        p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
        p.drawLine(QPointF(11.5, 11.5), QPointF(17, 17));
        break;
    case 13: // share: two people
        p.setPen(Qt::NoPen);
        p.setBrush(azul);
        p.drawEllipse(QPointF(7, 6), 2.8, 2.8);
        p.drawRoundedRect(QRectF(2.5, 10, 9, 7), 3, 3);
        p.setBrush(QColor(0x4f, 0x9f, 0x4a));
        p.drawEllipse(QPointF(14, 7), 2.5, 2.5);
        p.drawRoundedRect(QRectF(10.5, 11, 8, 6), 3, 3);
        break;
    default:
        break;
    }
    return QIcon(pm);
}

// Turns a checkable item's own toggling back, so that its command decides
// the check mark from the state before the click.
void deshaceMarca(QAction *a)
{
    // Qt flips a checkable action before it emits triggered. Flipping it back here emits toggled
    // but not triggered, so the command is not started a second time.
    if (a->isCheckable())
        a->setChecked(!a->isChecked());
}

} // namespace

QIcon ImagenBarra(int imagen)
{
    // The index is the image number, which begins at 1; the null in front only fills place 0. The
    // order has to match the cases of dibujoBarra, since both describe the same image.
    static const char *const nombres[] = { nullptr, "view-calendar-day",
        "view-calendar-workweek", "view-calendar-week", "view-calendar-month", "edit-cut",
        "edit-copy", "edit-paste", "document-open", "document-page-setup",
        "document-print-preview", "document-print", "edit-find", "folder-publicshare" };
    if (imagen <= 0 || imagen >= int(std::size(nombres)))
        return QIcon();
    // The drawing is an argument and so is made on each call, even when the icon theme has the
    // name and the drawing goes unused.
    return QIcon::fromTheme(QLatin1String(nombres[imagen]), dibujoBarra(imagen));
}

ComandosCalendario::ComandosCalendario(QWidget *ventana, CalendarControl *control,
    CalendarioAgenda *agenda, AccionesCalendario acciones)
    : QObject(ventana)
    , m_ventana(ventana)
    , m_control(control)
    , m_agenda(agenda)
    , m_acciones(std::move(acciones))
{
    // The default blocks until the menu closes. contextMenuRequest counts on that, since it
    // forgets the clicked event as soon as this call returns, so a replacement has to block too.
    Emergente = [](QMenu *menu, const QPoint &pos) { menu->exec(pos); };
    CarpetaPrograma = QCoreApplication::applicationDirPath();
    // Comes before the connections below because their handlers look up menu items by name. The
    // hooks are already in m_acciones, which decides the items that are enabled.
    creaMenus(ventana);

    m_timerRMD = new QTimer(this);
    m_timerRMD->setObjectName(QStringLiteral("timerRMDForm"));
    // Once started by remindersNotify it ticks each second and gives up its turn while a dialog is
    // open. The first tick without one stops it and shows the window, so one wait leads to one
    // showing.
    m_timerRMD->setInterval(1000);
    connect(m_timerRMD, &QTimer::timeout, this, [this] {
        // Waits until no modal calendar dialog is open.
        if (HayDialogoModal())
            return;
        m_timerRMD->stop();
        muestraRecordatorios();
    });

    connect(control, &CalendarControl::ContextMenuRequest, this,
        &ComandosCalendario::contextMenuRequest);
    connect(control, &CalendarControl::EditOperationCheck, this,
        &ComandosCalendario::editOperationCheck);
    connect(control, &CalendarControl::RemindersNotify, this, &ComandosCalendario::remindersNotify);
    connect(control, &CalendarControl::DayCellDraw, this, [](calendar::DayCellParams &celda) {
        if (const auto color = ColorAlmuerzo(celda))
            celda.BackgroundColor = *color;
    });
    connect(control, &CalendarControl::ViewChanged, this, &ComandosCalendario::viewChanged);
    connect(control, &CalendarControl::SelectionChange, this,
        &ComandosCalendario::ActualizarBotonesEdicion);
    connect(control, &CalendarControl::MouseButton, this,
        &ComandosCalendario::ActualizarBotonesEdicion);
    // A delete asked for in the view takes the same way as the context menu's command, including
    // the question about a series.
    connect(control, &CalendarControl::DeleteRequest, this,
        [this](const calendar::ViewEvent &v) { EliminarEvento(v.Event); });
    connect(
        control, &CalendarControl::PrepareDayEvents, this, [this](QList<CalendarEvent> &eventos) {
            dibujo::IconosDelDia(eventos, Item(QStringLiteral("mnuCustomIcons"))->isChecked());
        });
    connect(control, &CalendarControl::ThemePartDraw, this,
        [this](int parte, const QVariant &parametro) {
            // Nothing to recolour without the Office 2007 theme.
            if (calendar::CalendarThemeOffice2007 *tema = m_control->ThemeOffice2007())
                dibujo::ParteDelTema(parte, parametro, *tema, m_control->ViewOptions().TimeScale,
                    QTime::currentTime());
        });
    connect(control, &CalendarControl::ItemTextQuery, this, [this](calendar::ItemTextArgs &args) {
        args.Text = dibujo::TextoItem(args, m_control->locale());
    });
    // Without an agenda object there is nobody to send the signal; the theme items then call
    // AplicaTema directly.
    if (m_agenda)
        connect(m_agenda, &CalendarioAgenda::temaCambiado, this, &ComandosCalendario::AplicaTema);
}

ComandosCalendario::~ComandosCalendario() = default;

bool ComandosCalendario::HayDialogoModal() const
{
    // The counter covers commands run through conModal and the delete question, while Qt's active
    // modal widget covers dialogs opened elsewhere, such as message boxes.
    return ModalFormsRunningCounter > 0 || QApplication::activeModalWidget() != nullptr;
}

void ComandosCalendario::conModal(const std::function<void()> &dialogo)
{
    // An empty hook is skipped before the counter moves. A counter is used, not a flag, so that a
    // dialog started from within another does not mark the outer one as closed.
    if (!dialogo)
        return;
    ++ModalFormsRunningCounter;
    dialogo();
    --ModalFormsRunningCounter;
}

QAction *ComandosCalendario::agrega(QMenu *menu, const char *nombre, const QString &titulo,
    std::function<void()> accion, const QKeySequence &atajo)
{
    // Only a title of exactly "-" makes a separator. The longer rows of dashes in the menu are
    // ordinary items, which their callers disable.
    QAction *a = titulo == QLatin1String("-") ? menu->addSeparator() : menu->addAction(titulo);
    a->setObjectName(QString::fromLatin1(nombre));
    if (!atajo.isEmpty()) {
        a->setShortcut(atajo);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // An item without an action is not connected at all. The action pointer and the function are
    // captured by value, as both outlive this call.
    if (accion)
        connect(a, &QAction::triggered, this, [a, accion] {
            deshaceMarca(a);
            accion();
        });
    return a;
}

void ComandosCalendario::creaMenus(QWidget *ventana)
{
    // Takes the hook as a pointer to member and reads it from m_acciones at the click, not while
    // the menu is built. An absent hook makes the command do nothing.
    const auto con = [this](std::function<void()> AccionesCalendario::*hook) {
        return [this, hook] {
            if (m_acciones.*hook)
                (m_acciones.*hook)();
        };
    };
    // The same, but counted as a modal dialog, so reminders that fire meanwhile wait until it
    // closes.
    const auto modal = [this](std::function<void()> AccionesCalendario::*hook) {
        return [this, hook] { conModal(m_acciones.*hook); };
    };

    m_menu = new QMenu(QStringLiteral("Calendario"), ventana);
    m_menu->setObjectName(QStringLiteral("mnuCalendar"));
    // Check marks and enabled states that depend on the control are brought up to date each time
    // the menu is about to open.
    connect(m_menu, &QMenu::aboutToShow, this, &ComandosCalendario::mnuCalendar_Click);
    agrega(m_menu, "mnuOpenDataProvider", QStringLiteral("&Abrir"),
        con(&AccionesCalendario::AbrirProveedor));
    agrega(m_menu, "mnuSeparator5", QStringLiteral("-"), {});
    agrega(m_menu, "MnuEtiquetas", QStringLiteral("Editar Etiquetas"),
        con(&AccionesCalendario::EditarEtiquetas));
    agrega(m_menu, "mnuPageSetup", QStringLiteral("Configuracion de &Pagina"),
        con(&AccionesCalendario::ConfigurarPagina));
    agrega(m_menu, "mnuPrintCalendar", QStringLiteral("&Imprimir"),
        con(&AccionesCalendario::Imprimir), QKeySequence(Qt::CTRL | Qt::Key_P));
    agrega(m_menu, "mnuPrintPreview", QStringLiteral("Vista &Preliminar"),
        con(&AccionesCalendario::VistaPrevia));
    agrega(m_menu, "mnuSettings", QStringLiteral("&Opciones"), modal(&AccionesCalendario::Opciones),
        QKeySequence(Qt::CTRL | Qt::Key_O));
    agrega(m_menu, "mnuResourcesManager", QStringLiteral("Abrir Administrador de Recursos"),
        [this] { mnuResourcesManager_Click(); });
    // Nothing opens the advanced options: the item stays as designed.
    agrega(m_menu, "mnuAdvancedOptions", QStringLiteral("&Opciones Avanzadas"), {},
        QKeySequence(Qt::CTRL | Qt::Key_A))
        ->setEnabled(false);
    agrega(m_menu, "MnuMigrar", QStringLiteral("Importar Datos de Version Anterior"),
        con(&AccionesCalendario::ImportarNotas));
    agrega(m_menu, "mnuSeparator2", QStringLiteral("-"), {});
    for (const Tema &t : Temas) {
        // Copied for each item, so that every command keeps its own value after the loop has moved
        // on.
        const QString valor = QLatin1String(t.valor);
        QAction *a = agrega(m_menu, t.item, QLatin1String(t.titulo), [this, valor] {
            // With an agenda object the value is stored for the session user and its signal brings
            // it to AplicaTema here. Without one the theme is applied but not stored.
            if (m_agenda)
                m_agenda->AplicaTema(valor, ModGlobal::UsuarioSesion);
            else
                AplicaTema(valor);
        });
        a->setCheckable(true);
    }
    agrega(m_menu, "mnuEmpty2", QStringLiteral("---------------------------------------------"), {})
        ->setEnabled(false);
    agrega(m_menu, "mnuShowTheme2007CaptionBar",
        QStringLiteral("Toggle Caption Bar - Timeline mode"),
        [this] { mnuShowTheme2007CaptionBar_Click(); });
    agrega(
        m_menu, "mnuCustomizeTheme2007", QStringLiteral("    Customize Office 2007 Theme"), [] {});
    agrega(m_menu, "mnuRTL", QStringLiteral("Toggle RTL-non-RTL mode"), [this] { mnuRTL_Click(); });
    agrega(m_menu, "mnuEnableMarkup", QStringLiteral("Enable Markup feature"), [this] {
        mnuEnableMarkup_Click();
    })->setCheckable(true);
    agrega(m_menu, "mnuEmpty1", QStringLiteral("---------------------------------------------"), {})
        ->setEnabled(false);
    agrega(m_menu, "mnuCustomIcons", QStringLiteral("Show custom icons example"), [this] {
        mnuCustomIcons_Click();
    })->setCheckable(true);
    agrega(m_menu, "mnuShowDynamicCustomization",
        QStringLiteral("Show dynamic customization example"),
        [this] { mnuShowDynamicCustomization_Click(); })
        ->setCheckable(true);
    agrega(m_menu, "mnuCustomText", QStringLiteral("Show custom text example"), [this] {
        mnuCustomText_Click();
    })->setCheckable(true);
    agrega(m_menu, "mnuSeparator1", QStringLiteral("-"), {});
    // Starts disabled; mnuCalendar_Click enables it while the control has reminders active.
    agrega(
        m_menu, "mnuReminders", QStringLiteral("&Ventana de Recordatorios"),
        [this] { mnuReminders_Click(); }, QKeySequence(Qt::CTRL | Qt::Key_R))
        ->setEnabled(false);

    // The context menus of the calendar.
    m_menuEvento = new QMenu(QStringLiteral("Edit Event Context Menu"), ventana);
    m_menuEvento->setObjectName(QStringLiteral("mnuContexEditEvent"));
    agrega(
        m_menuEvento, "mnuOpenEvent", QStringLiteral("&Abrir"), [this] { mnuOpenEvent_Click(); });
    agrega(m_menuEvento, "mnuDeleteEvent", QStringLiteral("&Eliminar"),
        [this] { mnuDeleteEvent_Click(); });
    m_menuNuevo = new QMenu(QStringLiteral("New Event Context Menu"), ventana);
    m_menuNuevo->setObjectName(QStringLiteral("mnuContextNewEvent"));
    agrega(m_menuNuevo, "mnuNewEvent", QStringLiteral("&Nuevo Evento"),
        [this] { mnuNewEvent_Click(); });
    m_menuEscala = new QMenu(QStringLiteral("Time Scale Context Menu"), ventana);
    m_menuEscala->setObjectName(QStringLiteral("mnuContextTimeScale"));
    agrega(m_menuEscala, "mnuNewEvent2", QStringLiteral("&Nuevo Evento"),
        [this] { mnuNewEvent_Click(); });
    agrega(m_menuEscala, "mnuChangeTimeZone", QStringLiteral("Cambiar la Zona Horaria"),
        modal(&AccionesCalendario::ZonaHoraria));
    agrega(m_menuEscala, "mnuSeparator", QStringLiteral("-"), {});
    const char *escalas[]
        = { "6&0 Minutos", "&30 Minutos", "&15 Minutos", "10 &Minutos", "&5 Minutos" };
    for (int i = 1; i <= 5; ++i) {
        // The names run from mnuTimeScale_1 to mnuTimeScale_5. The temporary byte array lasts
        // until the whole statement ends, and agrega copies the name into a QString before that.
        QAction *a
            = agrega(m_menuEscala, QStringLiteral("mnuTimeScale_%1").arg(i).toLatin1().constData(),
                QString::fromUtf8(escalas[i - 1]), [this, i] { mnuTimeScale_Click(i); });
        // The minutes travel with the action as data; the command itself works from the index
        // captured above.
        a->setData(MinutosEscala[i - 1]);
    }
    // Has to follow the creation of all four menus, because it finds the items through Item.
    habilitaSegunAcciones();
}

void ComandosCalendario::habilitaSegunAcciones()
{
    // Commands whose dialogs the program does not have are left disabled.
    const std::pair<const char *, bool> items[] = {
        { "mnuOpenDataProvider", bool(m_acciones.AbrirProveedor) },
        { "MnuEtiquetas", bool(m_acciones.EditarEtiquetas) },
        { "mnuPageSetup", bool(m_acciones.ConfigurarPagina) },
        { "mnuPrintCalendar", bool(m_acciones.Imprimir) },
        { "mnuPrintPreview", bool(m_acciones.VistaPrevia) },
        { "mnuSettings", bool(m_acciones.Opciones) },
        { "mnuResourcesManager", bool(m_acciones.AdministradorRecursos) },
        { "MnuMigrar", bool(m_acciones.ImportarNotas) },
        { "mnuChangeTimeZone", bool(m_acciones.ZonaHoraria) },
        { "mnuNewEvent", bool(m_acciones.NuevoEvento) },
        { "mnuNewEvent2", bool(m_acciones.NuevoEvento) },
        { "mnuOpenEvent", bool(m_acciones.AbrirEvento) },
    };
    // Enabled states are taken from the hooks present now, so a hook added later needs this run
    // again. The delete command is not in the table: a single event can be deleted without a hook.
    for (const auto &[nombre, habilitado] : items) {
        if (QAction *a = Item(QLatin1String(nombre)))
            a->setEnabled(habilitado);
    }
}

QMenu *ComandosCalendario::Menu(const QString &nombre) const
{
    // Unlike Item, this passes over menus that are still null, so it can be asked before they are
    // all built.
    for (QMenu *m : { m_menu, m_menuEvento, m_menuNuevo, m_menuEscala }) {
        if (m && m->objectName() == nombre)
            return m;
    }
    return nullptr;
}

QAction *ComandosCalendario::Item(const QString &nombre) const
{
    // Needs the four menus to exist. Names are compared exactly, case included, and the first
    // match in this menu order wins; an unknown name gives null, which most callers here do not
    // expect.
    for (QMenu *m : { m_menu, m_menuEvento, m_menuNuevo, m_menuEscala }) {
        for (QAction *a : m->actions()) {
            if (a->objectName() == nombre)
                return a;
        }
    }
    return nullptr;
}

// ---- Menu commands --------------------------------------------------------

void ComandosCalendario::mnuCalendar_Click()
{
    // Runs just before the menu opens. Items that change the Office 2007 theme are enabled only
    // while the control has that theme, and the markup check mark is copied from the control's own
    // state.
    Item(QStringLiteral("mnuReminders"))->setEnabled(m_control->RemindersActive());
    const bool tema2007 = m_control->ThemeOffice2007() != nullptr;
    Item(QStringLiteral("mnuCustomizeTheme2007"))->setEnabled(tema2007);
    Item(QStringLiteral("mnuEnableMarkup"))->setEnabled(tema2007);
    Item(QStringLiteral("mnuEnableMarkup"))->setChecked(m_control->MarkupEnabled());
    for (const char *n :
        { "mnuCustomIcons", "mnuShowDynamicCustomization", "mnuShowTheme2007CaptionBar" })
        Item(QLatin1String(n))->setEnabled(tema2007);
}

void ComandosCalendario::mnuNewEvent_Click()
{
    conModal(m_acciones.NuevoEvento);
}

void ComandosCalendario::mnuOpenEvent_Click()
{
    if (!m_contexto || !m_acciones.AbrirEvento)
        return;
    // A copy, because contextMenuRequest clears m_contexto when its menu is done. The reference
    // captured below is good for the whole dialog, since conModal returns only after the hook has
    // finished.
    CalendarEvent e = *m_contexto;
    conModal([this, &e] { m_acciones.AbrirEvento(e); });
}

void ComandosCalendario::mnuDeleteEvent_Click()
{
    if (m_contexto)
        EliminarEvento(*m_contexto);
}

void ComandosCalendario::EliminarEvento(const CalendarEvent &evento)
{
    // An occurrence or an exception asks first whether it alone or its whole
    // series goes; a single event or a master goes at once.
    const bool pregunta = evento.RecurrenceState == EventRecurrence::Occurrence
        || evento.RecurrenceState == EventRecurrence::Exception;
    // Starts as the event itself, which is what a single event or a master removes. For a series
    // the hook's answer replaces it.
    std::optional<CalendarEvent> quitar = evento;
    if (pregunta) {
        // Without a hook to ask, nothing is removed, as it is not known whether the occurrence or
        // the series is meant.
        if (!m_acciones.EventoAEliminar)
            return;
        // Counted by hand instead of through conModal, because the hook returns a value. An empty
        // answer means that nothing is to be deleted.
        ++ModalFormsRunningCounter;
        quitar = m_acciones.EventoAEliminar(evento);
        --ModalFormsRunningCounter;
        if (!quitar)
            return;
    }
    m_control->RemoveEvent(*quitar);
}

void ComandosCalendario::mnuTimeScale_Click(int indice)
{
    // The index counts from 1 as the menu names do: 1 gives 60 minutes and 5 gives 5. Others are
    // ignored, which keeps the table access in range.
    if (indice >= 1 && indice <= 5)
        m_control->SetTimeScale(MinutosEscala[indice - 1]);
}

void ComandosCalendario::mnuResourcesManager_Click()
{
    if (HayDialogoModal() || !m_acciones.AdministradorRecursos)
        return;
    // conModal passes no result on, so the hook's answer is brought out through this variable; it
    // stays false if the hook never sets it.
    bool aceptado = false;
    conModal([this, &aceptado] { aceptado = m_acciones.AdministradorRecursos(); });
    // A cancelled manager leaves the calendar as it was.
    if (!aceptado)
        return;
    m_control->Reload();
    m_control->Redraw();
}

frmReminders *ComandosCalendario::Recordatorios() const
{
    // A window that has unloaded itself counts as absent even while its object still exists, so
    // callers never get one that is finished.
    return m_recordatorios && !m_recordatorios->Descargado() ? m_recordatorios.data() : nullptr;
}

void ComandosCalendario::DescargaRecordatorios()
{
    // Deleting a null pointer does nothing, so no window needs to be loaded for this call.
    delete m_recordatorios.data();
}

frmReminders *ComandosCalendario::cargaRecordatorios()
{
    // One window is reused until it marks itself as unloaded; then a fresh one takes its place.
    // Loading does not show it: muestraRecordatorios does that.
    if (!m_recordatorios || m_recordatorios->Descargado()) {
        m_recordatorios = new frmReminders(m_control, m_ventana);
        m_recordatorios->setObjectName(QStringLiteral("frmReminders"));
    }
    return m_recordatorios;
}

void ComandosCalendario::muestraRecordatorios()
{
    frmReminders *w = cargaRecordatorios();
    // Reminders due at start fire before the main window is up; shown then,
    // the window would end up behind it.
    if (m_ventana && !m_ventana->isVisible()) {
        // Tries again every 100 ms until the main window is visible. The check is repeated because
        // the reminders window may be unloaded during the wait, and loading it again would show an
        // empty one. The timer is tied to this object and ends with it.
        QTimer::singleShot(100, this, [this] {
            if (m_recordatorios && !m_recordatorios->Descargado())
                muestraRecordatorios();
        });
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void ComandosCalendario::mnuReminders_Click()
{
    if (HayDialogoModal())
        return;
    // A window already on screen is only brought to the front. One that is hidden or unloaded is
    // first filled again, as if the reminders had just fired.
    if (!m_recordatorios || m_recordatorios->Descargado() || !m_recordatorios->isVisible())
        cargaRecordatorios()->OnReminders(calendar::RemindersFire, nullptr);
    // An empty list unloaded it: it comes back empty, as designed.
    muestraRecordatorios();
}

void ComandosCalendario::remindersNotify(int accion, const calendar::CalendarReminder *recordatorio)
{
    // A notification that changes no list would load the window only to
    // unload it at once.
    if (accion < calendar::RemindersMonitoringStopped || accion > calendar::RemindersDismissedAll)
        return;
    // The list is updated at once even while a dialog is open; only the showing waits. Other
    // notifications than RemindersFire stop after this and never bring the window up.
    cargaRecordatorios()->OnReminders(accion, recordatorio);
    if (accion != calendar::RemindersFire)
        return;
    // Starting a timer that already runs begins its second anew, so several reminders during one
    // dialog still lead to a single showing.
    if (HayDialogoModal())
        m_timerRMD->start();
    else
        muestraRecordatorios();
}

void ComandosCalendario::mnuCustomIcons_Click()
{
    calendar::CalendarThemeOffice2007 *tema = m_control->ThemeOffice2007();
    if (!tema)
        return;
    QAction *item = Item(QStringLiteral("mnuCustomIcons"));
    // The mark shows the state before the click, since agrega has turned Qt's own change back:
    // unchecked here means that the icons are to be switched on.
    if (!item->isChecked()) {
        item->setChecked(true);
        // Our drawings, replaced by the program folder's images where there
        // are any.
        tema->LoadDefaultIcons();
        const QString carpeta = CarpetaPrograma + QStringLiteral("/Icons/");
        tema->LoadBitmap(carpeta + QStringLiteral("Reminder.bmp"), { -1 });
        tema->LoadBitmap(carpeta + QStringLiteral("Occ.bmp"), { -2 });
        tema->LoadBitmap(carpeta + QStringLiteral("Exc.bmp"), { -3 });
        tema->LoadBitmap(carpeta + QStringLiteral("Private.bmp"), { -5 });
        // One file supplies the pictures for six identifiers, while each file above serves a
        // single one.
        tema->LoadBitmap(carpeta + QStringLiteral("EventCustomIcons.bmp"), { 1, 2, 3, 4, 5, 6 });
    } else {
        item->setChecked(false);
        tema->RemoveAllIcons();
    }
    // Both ways end here, because changing the theme's icons alone is not relied on to repaint the
    // calendar.
    m_control->Redraw();
}

void ComandosCalendario::mnuCustomText_Click()
{
    QAction *item = Item(QStringLiteral("mnuCustomText"));
    item->setChecked(!item->isChecked());
    // -1 has every bit set and so asks for the text of all item parts; 0 asks for none. The
    // answers come from the ItemTextQuery handler set in the constructor.
    m_control->SetItemTextQueryFlags(item->isChecked() ? -1 : 0);
}

void ComandosCalendario::mnuShowDynamicCustomization_Click()
{
    // The minutes beside the hours of the time scale are always written by
    // this control's views, so the flag comes back on.
    const bool b = true;
    // Switches between all parts (-1) and none (0). While it is on, the control raises
    // ThemePartDraw, whose handler in the constructor does the recolouring.
    m_control->SetThemePartDrawFlags(m_control->ThemePartDrawFlags() != 0 ? 0 : -1);
    if (calendar::CalendarThemeOffice2007 *tema = m_control->ThemeOffice2007())
        tema->PartGroup1.Scale.Flag = b;
    // The mark is taken from the control's flags after the change, not flipped, so the two cannot
    // drift apart.
    Item(QStringLiteral("mnuShowDynamicCustomization"))
        ->setChecked(m_control->ThemePartDrawFlags() != 0);
    m_control->Redraw();
}

void ComandosCalendario::mnuEnableMarkup_Click()
{
    // Only the look changes: no sample event is written into the calendar.
    QAction *item = Item(QStringLiteral("mnuEnableMarkup"));
    item->setChecked(!item->isChecked());
    // The mark is changed first and then passed on, so menu and control get the same value.
    m_control->SetMarkupEnabled(item->isChecked());
}

void ComandosCalendario::mnuRTL_Click()
{
    m_control->SetRightToLeft(!m_control->RightToLeft());
}

void ComandosCalendario::mnuShowTheme2007CaptionBar_Click()
{
    // Both lines read the caption bar's state from before the change, so the view has to be set
    // first: a visible bar leads to the timeline and is then hidden, a hidden one leads to the
    // month view and is then shown.
    m_control->SetViewType(
        m_control->ShowCaptionBar() ? calendar::TimelineView : calendar::MonthView);
    m_control->SetShowCaptionBar(!m_control->ShowCaptionBar());
}

void ComandosCalendario::mnuAdvancedOptions_Click()
{
    // The dialog lives inside this lambda and exec returns only when it is closed, so the values
    // copied below are its final ones. They are copied whether it was accepted or cancelled.
    conModal([this] {
        frmAdvancedOptions d(m_control, m_agenda, m_ventana);
        d.CambiaDialogosPropios = [this](bool propios) { CambiaDialogosPropios(propios); };
        d.exec();
    });
    // The dialog writes the switches into the calendar's settings; the vetoes
    // of drags and in-place creation read them here.
    if (m_agenda) {
        DisableDragging_ForRecurrenceEvents = m_agenda->DisableDragging_ForRecurrenceEvents;
        DisableInPlaceCreateEvents_ForSaSu = m_agenda->DisableInPlaceCreateEvents_ForSaSu;
    }
}

void ComandosCalendario::CambiaDialogosPropios(bool propios)
{
    // The control has no reminders window of its own: the program's serves
    // both ways, so switching to the built-in dialogs only puts it away
    // until the next reminder.
    g_bUseBuiltInCalendarDialogs = propios;
    if (propios) {
        if (frmReminders *w = Recordatorios())
            w->hide();
    }
}

void ConfigurarBotonesAgenda(QToolBar *barra)
{
    struct Boton
    {
        // Counted from 1 with separators included, so it differs from the image number: "Cortar"
        // is position 6 but image 5, as position 5 is skipped.
        int posicion;
        int imagen;
        const char *clave;
        const char *tip;
    };
    const Boton botones[] = { { 1, 1, "1", "Dia" }, { 2, 2, "5", "Dias habiles" },
        { 3, 3, "7", "Semana" }, { 4, 4, "31", "Mes" }, { 6, 5, "Cortar", "Cortar" },
        { 7, 6, "Copiar", "Copiar" } };
    const QList<QAction *> acciones = barra->actions();
    for (const Boton &b : botones) {
        // QList::value gives a null pointer beyond the end, so a shorter toolbar simply keeps
        // fewer buttons set up.
        QAction *a = acciones.value(b.posicion - 1);
        if (!a)
            continue;
        a->setIcon(ImagenBarra(b.imagen));
        a->setData(QString::fromLatin1(b.clave));
        a->setToolTip(QString::fromLatin1(b.tip));
        if (b.posicion == 2)
            a->setEnabled(true);
    }
}

// ---- Themes -----------------------------------------------------------------

void ComandosCalendario::AplicarTemaOffice2007()
{
    m_control->SetThemeKind(calendar::Office2007Theme);
    // Clears the marks of all six themes and sets none: the 2007 variants share this method, and
    // AplicaTema marks the right one afterwards.
    for (const Tema &t : Temas)
        Item(QLatin1String(t.item))->setChecked(false);
    // Asked for only after the theme kind is set, since the theme object exists only for Office
    // 2007. Its settings come from the XML file in the program folder.
    if (calendar::CalendarThemeOffice2007 *tema = m_control->ThemeOffice2007())
        tema->DoPropExchange(CarpetaPrograma + QStringLiteral("/cfgCalendarThemeOffice2007.xml"),
            QStringLiteral("CalendarThemeOffice2007"));
    m_control->Redraw();
}

void ComandosCalendario::AplicaTema(const QString &valor)
{
    // Spaces and letter case do not matter here: " 2007s " is taken as "2007S".
    const QString v = valor.trimmed().toUpper();
    // Goes through all six items, checking the one named and clearing the others, so that a single
    // theme is marked.
    const auto marca = [this](const char *item) {
        for (const Tema &t : Temas)
            Item(QLatin1String(t.item))->setChecked(qstrcmp(t.item, item) == 0);
    };
    if (v == QLatin1String("2000") || v == QLatin1String("XP") || v == QLatin1String("2003")) {
        m_control->SetThemeKind(v == QLatin1String("2000") ? calendar::Office2000Theme
                : v == QLatin1String("XP")                 ? calendar::OfficeXPTheme
                                                           : calendar::Office2003Theme);
        marca(v == QLatin1String("2000")   ? "mnuEnableTheme2000"
                : v == QLatin1String("XP") ? "mnuEnableThemeXP"
                                           : "mnuEnableTheme2003");
        if (Item(QStringLiteral("mnuCustomIcons"))->isChecked())
            mnuCustomIcons_Click();
        return;
    }
    // The style file goes first: applying the theme reads its settings last.
    const char *item = "mnuEnableTheme2007";
    QString estilo;
    if (v == QLatin1String("2007S")) {
        item = "mnuEnableTheme2007Silver";
        estilo = CarpetaPrograma + QStringLiteral("/Styles/Office2007Silver.dll");
    } else if (v == QLatin1String("2007B")) {
        item = "mnuEnableTheme2007Black";
        estilo = CarpetaPrograma + QStringLiteral("/Styles/Office2007Black.dll");
    } else if (v != QLatin1String("2007")) {
        // An unknown value returns before the control is touched, so the present theme and its
        // check mark stay.
        return;
    }
    m_control->SetVisualStyleFile(estilo);
    AplicarTemaOffice2007();
    // Has to come after AplicarTemaOffice2007, which clears every theme's mark.
    Item(QLatin1String(item))->setChecked(true);
}

void ComandosCalendario::RestauraTema(const QString &usuario)
{
    // Only starts the work: the agenda object reads the stored value, and its signal brings it
    // back to AplicaTema. Without an agenda object the theme is left alone.
    if (m_agenda)
        m_agenda->RestauraTema(usuario);
}

// ---- Control events ---------------------------------------------------------

void ComandosCalendario::contextMenuRequest(const QPoint &pos)
{
    calendar::CalendarView *vista = m_control->ActiveView();
    if (!vista)
        return;
    const calendar::HitTestInfo hit = vista->HitTest();
    if (hit.ViewEvent) {
        // The event is kept as a copy for the menu's commands, which run while the menu is open.
        // Clearing it afterwards keeps a later call of open or delete from acting on an old click.
        m_contexto = hit.ViewEvent->Event;
        Emergente(m_menuEvento, pos);
        m_contexto.reset();
        return;
    }
    // Away from an event the menu depends on the place: the time scale offers its intervals and
    // time zone besides a new event, the rest only a new event.
    Emergente(hit.HitCode == calendar::HitTimeScale ? m_menuEscala : m_menuNuevo, pos);
}

void ComandosCalendario::editOperationCheck(const calendar::EditOperationParams &p, bool &cancelar)
{
    // Stays empty when there is no view or no selection, so the rules can tell "nothing selected"
    // from a selection with default values.
    std::optional<SeleccionVista> seleccion;
    SeleccionVista s;
    if (m_control->ActiveView()
        && m_control->ActiveView()->GetSelection(&s.inicio, &s.fin, &s.todoElDia))
        seleccion = s;
    // The flag is only ever raised, never lowered, so a refusal already made by another receiver
    // of the signal stands.
    if (VetaOperacion(
            p, DisableDragging_ForRecurrenceEvents, DisableInPlaceCreateEvents_ForSaSu, seleccion))
        cancelar = true;
}

void ComandosCalendario::viewChanged()
{
    // The label's present text is passed along with the days; the label may be absent, since
    // setLblDate comes later or not at all.
    if (m_lblDate)
        m_lblDate->setText(TextoFechasVista(m_control->DaysShown(), m_lblDate->text()));
    const int tipo = m_control->ViewType();
    // The view type serves as the button's index, 0 to 3. Before CreaBarra has run the list is
    // empty and this step is passed over.
    if (m_botones.size() >= 4) {
        // The timeline has no button: none of the four stays pressed.
        for (int i = 0; i < 4; ++i)
            m_botones.at(i)->setChecked(i == tipo);
    }
    ActualizarBotonesEdicion();
}

// ---- Toolbar ----------------------------------------------------------------

void ComandosCalendario::CreaBarra(QToolBar *barra)
{
    m_barra = barra;
    struct Boton
    {
        const char *tip; // nullptr: a separator
        int imagen;
        const char *clave;
    };
    const Boton botones[] = { { "Dia", 1, nullptr }, { "Semana Trabajo", 2, nullptr },
        { "Semana", 3, nullptr }, { "Mes", 4, nullptr }, { nullptr, 0, nullptr },
        { "Cortar", 5, nullptr }, { "Copiar", 6, nullptr }, { "Pegar", 7, nullptr },
        { nullptr, 0, nullptr }, { nullptr, 0, nullptr }, { nullptr, 0, nullptr },
        { "Abrir Proveedor", 8, nullptr }, { nullptr, 0, nullptr },
        { "Configurar Pagina", 9, nullptr }, { "Vista Previa", 10, nullptr },
        { "Imprimir", 11, nullptr }, { nullptr, 0, "sep2" }, { "Buscar", 12, "Buscar" },
        { nullptr, 0, "sep3" }, { "Compartir", 13, "Compartir" } };
    auto *vistas = new QActionGroup(barra);
    // The optional kind of exclusion allows no button to be pressed, which the timeline needs; the
    // plain exclusive kind would not let the last one be released.
    vistas->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    int posicion = 0;
    for (const Boton &b : botones) {
        // Counted from 1 for separators as well, to match the cases of Toolbar4_ButtonClick:
        // "Abrir Proveedor" is the twelfth entry, so its click sends 12.
        ++posicion;
        QAction *a = nullptr;
        if (!b.tip) {
            a = barra->addSeparator();
        } else {
            a = barra->addAction(ImagenBarra(b.imagen), QString());
            a->setToolTip(QString::fromLatin1(b.tip));
            // The position is captured by value; a reference would give every button the final
            // count.
            connect(
                a, &QAction::triggered, this, [this, posicion] { Toolbar4_ButtonClick(posicion); });
        }
        a->setObjectName(
            b.clave ? QString::fromLatin1(b.clave) : QStringLiteral("Toolbar4_%1").arg(posicion));
        if (posicion <= 4) {
            a->setCheckable(true);
            vistas->addAction(a);
        }
        // Separators are kept too, so that index = position - 1 holds throughout. The list is not
        // cleared first, so the fixed indexes here belong to the first toolbar built.
        m_botones << a;
    }
    if (m_control->ViewType() >= 0 && m_control->ViewType() < 4)
        m_botones.at(m_control->ViewType())->setChecked(true);
    // Indexes are one less than the positions: 11 is "Abrir Proveedor" at position 12 and 19 is
    // "Compartir" at 20. A button whose hook is absent stays grey.
    m_botones.at(11)->setEnabled(bool(m_acciones.AbrirProveedor));
    m_botones.at(13)->setEnabled(bool(m_acciones.ConfigurarPagina));
    m_botones.at(14)->setEnabled(bool(m_acciones.VistaPrevia));
    m_botones.at(15)->setEnabled(bool(m_acciones.Imprimir));
    m_botones.at(17)->setEnabled(bool(m_acciones.BuscarAgenda));
    m_botones.at(19)->setEnabled(bool(m_acciones.CompartirAgenda));
    ActualizarBotonesEdicion();
}

void ComandosCalendario::Toolbar4_ButtonClick(int posicion)
{
    calendar::CalendarView *vista = m_control->ActiveView();
    // Hooks may be empty, and calling an empty std::function throws, so each is tested first.
    const auto llama = [](const std::function<void()> &f) {
        if (f)
            f();
    };
    switch (posicion) {
    case 1:
    case 2:
    case 3:
    case 4:
        // Position 3, "Semana", becomes view type 2; the four view buttons stand in the order of
        // the view types.
        m_control->SetViewType(posicion - 1);
        viewChanged(); // a second click on the view's button keeps it pressed
        break;
    case 6:
        vista->Cut();
        break;
    case 7:
        vista->Copy();
        break;
    case 8:
        vista->Paste();
        break;
    case 12:
        llama(m_acciones.AbrirProveedor);
        break;
    case 14:
        llama(m_acciones.ConfigurarPagina);
        break;
    case 15:
        llama(m_acciones.VistaPrevia);
        break;
    case 16:
        llama(m_acciones.Imprimir);
        break;
    case 18:
        if (m_acciones.BuscarAgenda) {
            // From the first day on view, in the agenda of the day agenda.
            const QDate elegida = m_acciones.BuscarAgenda(vista->Days(0), ModGlobal::AgendaActual);
            // An invalid date means that no day was chosen, and the view stays as it is.
            if (elegida.isValid()) {
                m_control->SetViewType(calendar::DayView);
                // The active view is asked for again: the pointer taken at the top dates from
                // before the change to the day view.
                m_control->ActiveView()->ShowDay(elegida);
            }
        }
        break;
    case 20:
        llama(m_acciones.CompartirAgenda);
        break;
    default:
        break;
    }
    ActualizarBotonesEdicion();
}

void ComandosCalendario::ActualizarBotonesEdicion()
{
    calendar::CalendarView *vista = m_control->ActiveView();
    // Index 7 is used below, so at least eight entries are needed. Control signals may arrive
    // before the toolbar is built, and then nothing is done.
    if (m_botones.size() < 8 || !vista)
        return;
    m_botones.at(5)->setEnabled(vista->CanCut());
    m_botones.at(6)->setEnabled(vista->CanCopy());
    m_botones.at(7)->setEnabled(vista->CanPaste());
}

void ComandosCalendario::setLblDate(QLabel *etiqueta)
{
    // The days on show from the start, as every later change of view does.
    m_lblDate = etiqueta;
    // viewChanged tests the label, so passing null simply stops the dates from being written.
    viewChanged();
}

void ComandosCalendario::setLblCaption(QLabel *etiqueta)
{
    // A click on the title shows tomorrow in the view on show.
    struct Clic : QObject
    {
        // A class local to a member function has that function's access rights, which lets the
        // filter use m_control directly.
        ComandosCalendario *c;
        explicit Clic(ComandosCalendario *comandos, QObject *padre)
            : QObject(padre)
            , c(comandos)
        {
        }
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // Reacts when the left button is released, not when it is pressed; other buttons pass
            // by.
            if (e->type() == QEvent::MouseButtonRelease
                && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
                if (calendar::CalendarView *v = c->m_control->ActiveView())
                    v->ShowDay(QDate::currentDate().addDays(1), false);
            }
            // The base class returns false, so the event is not swallowed and the label still
            // handles it.
            return QObject::eventFilter(o, e);
        }
    };
    // The label is the filter's parent and deletes it, so nothing else has to keep the pointer.
    etiqueta->installEventFilter(new Clic(this, etiqueta));
}

} // namespace tarvisol::agenda
