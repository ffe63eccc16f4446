#pragma once

#include "calendar/agenda/OcurrenciaOSerie.h"
#include "platform/database/Recordset.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class PrintRichText;
class QLineEdit;
class QListWidget;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QToolBar;

namespace Ui {
class frmMain;
}
namespace tarvisol::db {
class ClsBaseDatos;
class LectorAparte;
}
namespace tarvisol::agenda {
class CalendarioAgenda;
class ComandosCalendario;
} // namespace tarvisol::agenda
namespace tarvisol::ordenes {
class ComandosListaOT;
}
namespace tarvisol::tareas {
struct FiltroTareas;
class ComandosListaTareas;
class FrmCargaTareas;
}
namespace tarvisol::notas {
class CajasFiltroNovedades;
class ComandosContactos;
class ComandosNovedades;
class ListaNotas;
} // namespace tarvisol::notas
namespace tarvisol::mainwindow {
class AcopleTareas;
class ComandosMain;
class ConsultasFiltros;
struct ArgumentosReporte;
} // namespace tarvisol::mainwindow

// The main window "AGENDA DE TRABAJOS": the tabs of the work orders, requests,
// tasks, contacts and the calendar agenda. It loads itself the first time it
// is shown (restoring the user's options) and saves them when it is closed.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    // Tab indexes of SSTabInforme.
    enum Pestana {
        TabOrdenes = 0,
        TabCheques = 1,
        TabContactos = 2,
        TabMemos = 3,
        TabSolicitudes = 4,
        TabTareas = 5,
        TabNovedades = 6,
        TabSaldos = 7,
        TabAgenda = 8,
    };

    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    QTabWidget *SSTabInforme() const;
    QStatusBar *sbStatusBar() const;
    // Loaded on showing. What the visible tab does not show (the calendar and
    // its reminders, the schedules check) follows the first paint; asking
    // whether the window is loaded finishes that part at once.
    bool Cargado();

    // Window state read by the lists, the task editor and their commands.
    QString FiltroTecnicos;
    QString TecnicoUsuario;
    bool OcultaCliente = false;
    // The shared sort criterion of the work-order and task lists (the
    // column the database orders by; empty when the list sorts itself).
    QString OrdenColumna;
    // While true the task list is not read again, until the "Actualizar"
    // button of the task list's toolbar. The editor's save does not set it:
    // after a save the list shows what was stored (the save only hides the
    // progress window of the reload it asks for).
    bool NoRecargarTareas = false;
    tarvisol::db::Recordset RsAgenda;
    PrintRichText *ImpresorRichText() const { return m_impresor.get(); }
    tarvisol::agenda::CalendarioAgenda *Calendario() const { return m_calendario; }
    // The calendar menu, context menus, toolbar and control events.
    tarvisol::agenda::ComandosCalendario *ComandosCalendario() const { return m_comandosCalendario; }

    // Technician lists.
    void CargarTecnicos(QListWidget *lst);
    QString FnTecnicos(QListWidget *lst);
    void Obtienebancospropios(QString &resultado);

    // Services of the tabs, kept under the names the other parts call.
    bool OpenProvider(int eDataProviderType, const QString &strConnectionString);
    void CargarAgendas();
    void InicializaListV();
    void CargarListV(bool PrimeraVez);
    void GrabaColumnas();
    // The same save, in an event of its own shortly after (once a tab
    // change's click, paint and list have been answered): several asked
    // meanwhile are one save; one still pending is done when the window
    // closes.
    void GrabaColumnasPronto();
    static constexpr int EsperaGrabaColumnasMs = 500;
    // The 1-based index of a list column by its caption (trimmed, any case); 0 when none.
    int IndiceColumnaOT(const QString &Caption) const;
    int IndiceColumnaNP(const QString &Caption) const;
    // Saves the layouts, then reloads the work-order list.
    void ClickRefresh();
    // A click on a header of the work-order list: sorts it or reloads it.
    void ClickColumnaOT(int columna);
    void CargarVendedores(QListWidget *lst);
    void CargarNP();
    // The customer printouts (frmMainOrdenes.cpp): the order selected in the
    // work-order list; a voucher key, or the request selected in the request
    // list when it is blank (written back, as "NP" into a blank type).
    void ImprimirOT(bool Oficial, const QString &Titulo);
    void ImprimirSolicitud(
        QString &TCSucNroLetraCompl, QString &TC, bool Oficial, const QString &Titulo);
    // The work-order list's pop-up commands.
    tarvisol::ordenes::ComandosListaOT *ComandosOT() const { return m_comandosOT; }
    // The HTML pages of the two work lists; `titulo` receives the page's title.
    // False, with the reason in `error`, when the page cannot be written.
    bool ExportarOTHtml(const QString &ruta, QString &titulo, QString *error = nullptr);
    bool ExportarNPHtml(const QString &ruta, QString &titulo, QString *error = nullptr);
    // The file name of an export ("" cancels); by default the save dialog.
    std::function<QString(const QString &filtro)> PideArchivoExportacion;
    // The tasks tab (frmMainTareas.cpp): the task list, its summary grid and
    // filters.
    void InicializaListTareas();
    void CargarListTareas(bool Restaurar);
    // The task list read when its tab is first chosen: in a later event,
    // once the tab's page has been painted, so that the click is answered
    // at once; ListaPendiente holds until then.
    void CargarListTareasTrasLaPintura();
    bool ListaPendiente() const { return m_listaPendiente; }
    // The 1-based number of a task-list column by its caption; 0 when none.
    int IndiceColumnaTareas(const QString &Caption) const;
    // The option chosen among "Pendientes", "Finalizadas", "Tareas
    // Realizadas" and pending-and-finished (tarvisol::tareas::ModoTareas).
    int ModoTareas() const;
    // Shows the task line (or daily record) with this row id in the task
    // editor, which keeps the row's table with its id; a row that is gone
    // leaves the editor empty, with no id.
    void CargarTarea(QString &Id);
    // Prints the task shown in the editor (the list's selected row).
    void ImprimirTarea();
    // Prints the work order of the task list's selected row, that task only.
    void Imprimir();
    // The task toolbar's print menu, by its item's key ("Detalle", "Todos",
    // "Seleccion", "CPorte"; any case); other keys do nothing.
    void ComandoImpresionTareas(const QString &clave);
    // The task entry window on an order's number, as "&Insertar Tarea" of
    // the task list opens it (by default frmTareaAdd, modal).
    std::function<void(const QString &sucursal, const QString &numero, const QString &letra)>
        InsertarTareasOrden;
    void ConfigurarBotonesTareas();
    void LimpiarTarea();
    // Empties the filter boxes of the work-order and request lists (the
    // "TOP" box included) and the task list's task and plate boxes, as
    // clearing the task editor does ("Nuevo", "Cancelar").
    void VaciaFiltrosListas();
    // The task-entry panel of the tasks tab (its editor loads and saves tasks).
    tarvisol::tareas::FrmCargaTareas *PanelTareas() const { return m_panelTareas; }
    // The task summary of the last load is still to be read: it is read
    // on a connection of its own once the list it goes with has been
    // painted, while the window answers, and filled when it arrives.
    bool ResumenPendiente() const { return m_resumenPendiente; }
    // The tasks tab's filters as they stand; writes the range into the
    // hidden date fields and the chosen technicians into FiltroTecnicos.
    tarvisol::tareas::FiltroTareas FiltroDeTareas();
    // "Finalizar Seleccionadas": the checked tasks of the task list.
    void FinalizarSeleccionadas();
    // Whether the task list shows the pending tasks (OptTareas(0)).
    bool ListaPendientes() const;
    void InicializaListNov();
    void CargarDia();
    // The notices filter's first dates, then the notices query (frmMainNotas.cpp).
    void InicializaFiltroNovedades();
    void EjecutarNovedades();
    // The checked tasks to the desktop's mail client, one iCalendar file each.
    void ExportarTareasOutlook();
    // Prints the day agenda grid on the default printer.
    void ImprimirAgenda();
    // The contacts grid for the letter tab on show and the ticked categories;
    // a search text lists the matching entries of every letter.
    void CargarContactos(const QString &busqueda = QString());
    // The contact of the grid's selected row to the desktop's address book.
    void ExportarContacto();
    void cargarListStatus() { }

    // The calendar tab's agenda choice and sharing (frmMainAgenda.cpp).
    QStringList FiltrarAgenda() const;
    // "Cambiar Agenda": reopens the calendar storage on the chosen agenda.
    void CambiarAgenda();
    // "Compartir": chooses who may see the session user's agenda.
    void CompartirAgenda();
    // "Insertar Ordenes de Trabajo (Desde Fecha Actual)": the work orders from
    // today on into the calendar, which then shows them.
    void InsertarOrdenesEnCalendario();

    // Opens an event of the calendar in the event editor (frmMainEditor.cpp).
    // A recurring one first asks whether the event alone or its series is
    // meant; `E` then holds the event that was edited.
    void AbrirEvento(tarvisol::calendar::CalendarEvent &E);
    // The occurrence-or-series question (the chooser window over this one).
    tarvisol::agenda::PreguntaOcurrencia PreguntaOcurrencia;

    // Adds the priority column (default 2) to V_MV_Diarios and V_MV_CpteTareas
    // unless V_MV_Diarios already has it.
    static void MantienePrioridad(tarvisol::db::ClsBaseDatos &base);
    void CargarTBAgenda() { }

    // The window's commands (frmMainComandos.cpp): keys, menus, user change,
    // tab switching, task-panel docking, the report operation.
    tarvisol::mainwindow::ComandosMain *Comandos() const { return m_comandos; }
    tarvisol::mainwindow::AcopleTareas *Acople() const { return m_acople; }
    // The lookups of the lists' filter boxes and of the work-order status box.
    tarvisol::mainwindow::ConsultasFiltros *ConsultasFiltros() const { return m_filtrosListas; }
    void Reporte(const tarvisol::mainwindow::ArgumentosReporte &argumentos);
    bool TareaMenuAutorizada(const QString &Titulo);
    // The automatic e-mail events window, modal.
    void MostrarCorreo();
    void MostrarLogin();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Load();
    void CargaDiferida();
    void InicializarFormulario();
    void Unload();
    // The window's layout and the task range, stored together at closing.
    void GuardaAlCerrar();
    void CreaBarras();
    QWidget *CampoTop() const;
    // The text of the work-order tab's box with this DataField.
    QString CampoOT(const char *dataField) const;
    void InstalaComandos();
    void InstalaBusquedas();
    // F5 on the lists' filter boxes: each box its own lookup.
    void InstalaConsultasFiltros();
    void InstalaSolicitudes();
    void InstalaOrdenes();
    // The save sequence of the HTML page of a work list (or the same page
    // under a spreadsheet name).
    void ExportaPagina(bool ordenes, bool planilla);
    void InstalaAgenda();
    // The day agenda, its checklist, the notices and the contacts (frmMainNotas.cpp).
    void InstalaNotas();
    // A new notice editor on notice `id` ("0" a new notice), not modal.
    void AbreNovedad(const QString &id);
    void InstalaTareas();
    // The text box of the tasks tab bound to this field (nullptr when none).
    QLineEdit *CampoTareas(const QString &dataField) const;
    void DesgloseResumen(int fila);
    void ClickContraer();
    // The task editor's panel beside the task list (frmMainEditorTareas.cpp).
    void InstalaEditorTareas();
    // "Pant. completa" / "Pant. normal" of the panel: the panel alone on the
    // tab, or beside the list again; both dock it at the bottom.
    void ClickPantComp();
    // The event editor on the calendar's double click (frmMainEditor.cpp).
    void ConectaEditorEventos();

    std::unique_ptr<Ui::frmMain> ui;
    QToolBar *m_toolbar1 = nullptr;
    QToolBar *m_toolbar2 = nullptr;
    QToolBar *m_tbarTareas = nullptr;
    tarvisol::tareas::FrmCargaTareas *m_panelTareas = nullptr;
    QPointer<QWidget> m_analisisTareas; // the finished-task analysis, while open
    QToolBar *m_toolbar4 = nullptr;
    QTabBar *m_ssTab1 = nullptr;
    tarvisol::agenda::CalendarioAgenda *m_calendario;
    tarvisol::agenda::ComandosCalendario *m_comandosCalendario = nullptr;
    std::unique_ptr<PrintRichText> m_impresor;
    bool m_cargado = false;
    bool m_diferidaPendiente = false;
    bool m_descargado = false;
    bool m_resumenPendiente = false;
    bool m_listaPendiente = false;
    bool m_columnasPorGrabar = false;
    // The stored task range was read at load (a range not read is not
    // stored over the kept one unless the user chose one since).
    bool m_rangoLeido = false;
    // The work-order settings window, while open: one at a time.
    QPointer<QWidget> m_config;
    int m_resumenSerie = 0; // the load whose summary is to be filled
    // Reads the task summary away from the window's thread (after ui: it
    // goes first, and an answer not yet delivered goes with it).
    std::unique_ptr<tarvisol::db::LectorAparte> m_lectorResumen;
    tarvisol::mainwindow::ComandosMain *m_comandos = nullptr;
    tarvisol::mainwindow::AcopleTareas *m_acople = nullptr;
    tarvisol::mainwindow::ConsultasFiltros *m_filtrosListas = nullptr;
    class VentanasOT;
    std::shared_ptr<VentanasOT> m_ventanasOT; // shared: its deleter is made where it is complete
    tarvisol::ordenes::ComandosListaOT *m_comandosOT = nullptr;
    tarvisol::notas::ListaNotas *m_listaNotas = nullptr;
    tarvisol::notas::ComandosNovedades *m_comandosNov = nullptr;
    tarvisol::notas::CajasFiltroNovedades *m_filtroNov = nullptr;
    tarvisol::notas::ComandosContactos *m_comandosContactos = nullptr;
    class VentanasTareas;
    std::shared_ptr<VentanasTareas> m_ventanasTareas;
    tarvisol::tareas::ComandosListaTareas *m_comandosTareas = nullptr;
};
