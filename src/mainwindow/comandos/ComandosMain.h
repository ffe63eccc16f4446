#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSize>
#include <QString>

#include <functional>

class QAction;
class QEvent;
class QMainWindow;
class QMenu;
class QStyle;
class QTabWidget;
class QToolBar;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::mainwindow {

// What a function key does on the tab that is current: "ConsultarCampo", the
// key of a task toolbar button, or "" for nothing.
QString AccionTecla(int pestana, int tecla, Qt::KeyboardModifiers modificadores);

// One entry of the "&Operaciones" menu.
struct EntradaMenu
{
    QString nombre; // object name of the item ("" for a separator)
    QString titulo;
    QKeySequence atajo;
    QString programa; // sibling program to start, when the item starts one
    QString adicional; // its additional parameter
};
// The "&Operaciones" menu, in its order.
QList<EntradaMenu> EntradasMenuOperaciones();

// Whether the program user may use the suite's main-menu entry `titulo`: a
// suite with a single user allows everything; otherwise the entry's task
// must be granted to the user.
bool TareaMenuAutorizada(db::ClsBaseDatos &base, const QString &titulo);

// What a switch to tab `pestana` does (besides the toolbar images and saving
// the list layouts, which every switch does).
struct PlanPestana
{
    bool contraerVisible = false; // CmdContraer
    bool tareasVisibles = false; // task list, summary grid and task-entry panel
    bool buscarVisible = false; // CmdBuscar and TxtBuscar
    bool primeraLetra = false; // contacts go to their first letter tab
    bool cargarVendedores = false; // every visit of the work requests
    bool cargarSolicitudes = false; // first visits only
    bool cargarTareas = false;
    bool iniciarNovedades = false;
};
// Plans the switch and marks first visits in the three flags.
PlanPestana PlanificaPestana(
    int pestana, bool &solicitudesCargadas, bool &tareasCargadas, bool &novedadesCargadas);

// The answer of the user-change window.
struct ResultadoLogin
{
    bool Cancelar = true;
    QString Usuario;
};

// What the main window does for its commands; empty functions do nothing.
struct AccionesVentana
{
    std::function<void()> ConsultarCampo;
    std::function<void()> CargarDia;
    std::function<void()> CargarAgendas;
    std::function<void()> GrabaColumnas;
    std::function<void()> CargarVendedores;
    std::function<void()> CargarNP;
    std::function<void()> CargarListTareas;
    std::function<void()> InicializaFiltroNovedades;
    std::function<void()> InsertarOrdenes; // import of work orders into the calendar
    std::function<void()> MostrarConfig; // the work-order settings window, modeless
    std::function<void()> MostrarCorreo; // the automatic e-mail events window, modal
    std::function<ResultadoLogin()> Login; // the user-change window, modal
    // Opens the calendar again with the agenda filter of the user and agenda
    // now chosen.
    std::function<void()> ReabrirAgenda;
};

// The lookup of the focused field: a text box whose "Tag" names a table gets
// the key picked in that table's LIKE lookup (searched by its text).
void ConsultarCampoEnfocado(QWidget *foco);

// The main window's commands: the key preview of the function keys, the
// "&Operaciones" menu, the change of user and what a tab switch does. The
// window only creates it; controls are found by their names.
class ComandosMain : public QObject
{
    Q_OBJECT
public:
    ComandosMain(QMainWindow *ventana, QTabWidget *pestanas, AccionesVentana acciones);
    ~ComandosMain() override;

    // The menu built under the window's menu bar.
    QMenu *MenuOperaciones() const { return m_menu; }

    // Runs the task toolbar's button `clave` as a click would.
    void BotonTarea(const QString &clave);
    // The change of the working user (CmdUsuario).
    void CambiaUsuario();
    // The tab switch (Click of SSTabInforme).
    void CambioPestana(int pestana);
    // Gives the toolbars and priority pictures their images.
    void CargaIconos();
    // From now on the tabs' pages not on show keep their updates disabled,
    // and a change of tab enables the page it shows (the one it leaves is
    // disabled again shortly after). Qt's stack of pages disables and
    // enables the updates of every widget of every page at each change, a
    // walk of the whole window; it stops at a page whose updates are off.
    void RetienePaginasOcultas();
    // The images CargaIconos gives, each with the size its toolbar shows it
    // at: read beforehand, they are drawn at once when the tab first shows.
    QList<QPair<QIcon, QSize>> IconosPorCargar();

    void MostrarCorreo();
    void MostrarLogin();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void creaMenu();
    QToolBar *barraTareas() const;
    // The image lists of the toolbars, made once (the same icons every tab
    // change, so that their pictures are read once).
    void preparaListas();

    QMainWindow *m_ventana;
    QTabWidget *m_pestanas;
    AccionesVentana m_acciones;
    QMenu *m_menu = nullptr;
    bool m_paginasRetenidas = false;
    int m_paginaVisible = -1;
    QStyle *m_estiloListas = nullptr;
    QList<QIcon> m_iml;
    QList<QIcon> m_barraAgenda;
    bool m_solicitudesCargadas = false;
    bool m_tareasCargadas = false;
    bool m_novedadesCargadas = false;
    const QEvent *m_ultimaTecla = nullptr;
    quint64 m_ultimaMarca = 0;
    // Commands of the key preview running (a message box they show runs
    // the events of its own keys meanwhile).
    int m_enComando = 0;
};

} // namespace tarvisol::mainwindow
