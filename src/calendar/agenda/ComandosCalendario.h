#pragma once

#include "platform/calendar/CalendarEvent.h"
#include "platform/calendar/CalendarTypes.h"

#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QWidget;

namespace tarvisol::calendar {
class CalendarControl;
struct CalendarReminder;
} // namespace tarvisol::calendar

namespace tarvisol::agenda {

class CalendarioAgenda;
class frmReminders;

// What the calendar commands need of the main window and of the dialogs that
// other parts of the program build. An empty function leaves its menu item or
// toolbar button disabled.
struct AccionesCalendario
{
    // A new event for the calendar's selection (the event editor).
    std::function<void()> NuevoEvento;
    // Opens an event for editing, asking occurrence or series when it is
    // recurring.
    std::function<void(calendar::CalendarEvent &)> AbrirEvento;
    // The event to remove for an occurrence or exception picked on the
    // calendar, after asking whether it alone or its series is meant (its
    // master); nothing when cancelled.
    std::function<std::optional<calendar::CalendarEvent>(const calendar::CalendarEvent &)>
        EventoAEliminar;
    // "&Abrir": the storage chooser, then the storage opened as chosen.
    std::function<void()> AbrirProveedor;
    std::function<void()> EditarEtiquetas;
    std::function<void()> ConfigurarPagina;
    std::function<void()> Imprimir;
    std::function<void()> VistaPrevia;
    std::function<void()> Opciones; // view settings, modal
    // The resources manager, modal; true when closed with OK.
    std::function<bool()> AdministradorRecursos;
    std::function<void()> ZonaHoraria; // modal
    std::function<void()> ImportarNotas;
    // Agenda search from a date in an agenda; the date chosen, or invalid.
    std::function<QDate(const QDate &desde, const QString &agenda)> BuscarAgenda;
    std::function<void()> CompartirAgenda;
};

// The calendar toolbar's image number `imagen` (1 to 4 the day, work-week,
// week and month views, then cut, copy, paste, storage, page set-up, preview,
// print, search and share): the desktop icon theme's icon that means the
// command, or the program's own drawing of it; none for another number.
QIcon ImagenBarra(int imagen);

// The calendar tab's commands: the "Calendario" menu and the calendar's three
// context menus, the calendar toolbar, the handling of the calendar control's
// events (context menu, vetoes, reminders, lunch shading, the dates label,
// the edit buttons, the drawing and text events of the example switches), the
// themes and the reminders window.
class ComandosCalendario : public QObject
{
    Q_OBJECT

public:
    ComandosCalendario(QWidget *ventana, calendar::CalendarControl *control,
        CalendarioAgenda *agenda, AccionesCalendario acciones);
    ~ComandosCalendario() override;

    // Switches of the main window (false at load).
    bool DisableDragging_ForRecurrenceEvents = false;
    bool DisableInPlaceCreateEvents_ForSaSu = false;
    bool g_bUseBuiltInCalendarDialogs = false;
    // True while a calendar dialog is shown modally (ModalFormsRunningCounter,
    // which the dialogs and the commands that open them count) or any other
    // modal window is: the reminders window and the resources manager wait.
    bool HayDialogoModal() const;

    // The "Calendario" menu and the context menus by name (mnuCalendar,
    // mnuContexEditEvent, mnuContextNewEvent, mnuContextTimeScale).
    QMenu *Menu(const QString &nombre) const;
    // An item of them by its name (mnuNewEvent, mnuTimeScale_3, ...).
    QAction *Item(const QString &nombre) const;
    // Builds the toolbar's twenty positions into `barra`.
    void CreaBarra(QToolBar *barra);
    QToolBar *Toolbar4() const { return m_barra; }
    // The label that shows the dates on view, and the title label.
    void setLblDate(QLabel *etiqueta);
    void setLblCaption(QLabel *etiqueta);

    // How a menu is popped up: returns once it closed with the chosen action
    // triggered. Tests put a scripted choice here.
    std::function<void(QMenu *, const QPoint &)> Emergente;

    // Commands.
    void mnuCalendar_Click(); // the menu drops down
    void mnuNewEvent_Click();
    void mnuOpenEvent_Click();
    void mnuDeleteEvent_Click();
    void EliminarEvento(const calendar::CalendarEvent &evento);
    void mnuTimeScale_Click(int indice);
    void mnuReminders_Click();
    void mnuCustomIcons_Click();
    void mnuCustomText_Click();
    void mnuShowDynamicCustomization_Click();
    void mnuEnableMarkup_Click();
    void mnuRTL_Click();
    // The caption bar on and off: with the bar on, the timeline view; off,
    // the month view.
    void mnuShowTheme2007CaptionBar_Click();
    // The advanced options (the menu item stays disabled, as designed).
    void mnuAdvancedOptions_Click();
    // The switch of the built-in dialogs changed in the advanced options.
    void CambiaDialogosPropios(bool propios);
    void mnuResourcesManager_Click();

    // Themes: the stored values "2000", "XP", "2003", "2007", "2007S", "2007B".
    void AplicaTema(const QString &valor);
    void AplicarTemaOffice2007();
    // Runs the command of the user's stored theme (at start).
    void RestauraTema(const QString &usuario);

    // Toolbar: the button at `posicion` (1..20) as a click.
    void Toolbar4_ButtonClick(int posicion);
    void ActualizarBotonesEdicion();

    // The reminders window, when loaded.
    frmReminders *Recordatorios() const;
    // Unloads the reminders window (the main window's unload).
    void DescargaRecordatorios();
    QTimer *timerRMDForm() const { return m_timerRMD; }
    // The calendar event under the event menu while it is up.
    const std::optional<calendar::CalendarEvent> &m_pContextEvent() const { return m_contexto; }

    // The program folder the theme and icon files are read from.
    QString CarpetaPrograma;

private:
    void creaMenus(QWidget *ventana);
    QAction *agrega(QMenu *menu, const char *nombre, const QString &titulo,
        std::function<void()> accion, const QKeySequence &atajo = {});
    void habilitaSegunAcciones();
    void contextMenuRequest(const QPoint &pos);
    void editOperationCheck(const calendar::EditOperationParams &p, bool &cancelar);
    void remindersNotify(int accion, const calendar::CalendarReminder *recordatorio);
    void muestraRecordatorios();
    void viewChanged();
    void conModal(const std::function<void()> &dialogo);
    frmReminders *cargaRecordatorios();

    QWidget *m_ventana;
    calendar::CalendarControl *m_control;
    CalendarioAgenda *m_agenda;
    AccionesCalendario m_acciones;
    QMenu *m_menu = nullptr;
    QMenu *m_menuEvento = nullptr;
    QMenu *m_menuNuevo = nullptr;
    QMenu *m_menuEscala = nullptr;
    QToolBar *m_barra = nullptr;
    QList<QAction *> m_botones; // positions 1..20 at 0..19
    QLabel *m_lblDate = nullptr;
    QPointer<frmReminders> m_recordatorios;
    QTimer *m_timerRMD = nullptr;
    std::optional<calendar::CalendarEvent> m_contexto;
};

// Image, key (the action's data) and tool tip of the view, cut and copy
// buttons of a calendar toolbar laid out as the main one (positions 1 to 4,
// 6 and 7). Nothing of the program calls it.
void ConfigurarBotonesAgenda(QToolBar *barra);

} // namespace tarvisol::agenda
