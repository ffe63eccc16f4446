// The main window's commands, kept apart from its load and unload: the
// window creates the command objects and hands them its services.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "calendar/agenda/CalendarioAgenda.h"
#include "notes/CamposNovedad.h"
#include "shared/FrmBuscar.h"
#include "shared/Frm_LoginV.h"
#include "mainwindow/ConsultasFiltros.h"
#include "mainwindow/comandos/AcopleTareas.h"
#include "mainwindow/comandos/ComandosMain.h"
#include "mainwindow/comandos/Reporte.h"
#include "platform/database/ClsBaseDatos.h"
#include "mail/frmeMail.h"
#include "workorders/lifecycle/FrmConfig.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "tasks/editor/FrmCargaTareas.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QToolBar>

using namespace tarvisol::mainwindow;
namespace ctl = tarvisol::controles;

void frmMain::InstalaComandos()
{
    AccionesVentana a;
    a.ConsultarCampo = [this] {
        // The notices filter's and the lists' filter boxes have lookups of
        // their own.
        QWidget *foco = QApplication::focusWidget();
        if (m_filtrosListas && m_filtrosListas->Consultar(foco))
            return;
        if (!m_filtroNov || !m_filtroNov->Consultar(foco))
            ConsultarCampoEnfocado(foco);
    };
    a.CargarDia = [this] { CargarDia(); };
    a.InicializaFiltroNovedades = [this] { InicializaFiltroNovedades(); };
    a.CargarAgendas = [this] { CargarAgendas(); };
    // A tab change answers its click first: the layouts are saved and the
    // task list read in later events.
    a.GrabaColumnas = [this] { GrabaColumnasPronto(); };
    a.CargarVendedores = [this] { CargarVendedores(ui->LstVen); };
    a.CargarNP = [this] { CargarNP(); };
    a.CargarListTareas = [this] { CargarListTareasTrasLaPintura(); };
    a.InsertarOrdenes = [this] { InsertarOrdenesEnCalendario(); };
    a.MostrarConfig = [this] {
        // Modeless: the user goes on working while it is open. One at a
        // time: an older window's OK would store its older values over the
        // newer one's, so the open one is brought to the front.
        if (!m_config)
            m_config = new tarvisol::ciclo::FrmConfig(this);
        m_config->show();
        m_config->setWindowState(m_config->windowState() & ~Qt::WindowMinimized);
        m_config->raise();
        m_config->activateWindow();
    };
    a.MostrarCorreo = [this] { MostrarCorreo(); };
    a.Login = [this] {
        Frm_LoginV login(this);
        login.exec();
        return ResultadoLogin { login.Cancelar, login.Usuario };
    };
    a.ReabrirAgenda = [this] {
        OpenProvider(tarvisol::agenda::CalendarioAgenda::ProveedorSQLServer,
            QStringLiteral("Provider=Custom;DSN=") + ModGlobal::BaseDatos().BaseDeDatos);
        ui->lblCaption->setText(tarvisol::agenda::CalendarioAgenda::TituloAgenda(
            ui->cboAgendas->currentText(), ModGlobal::UsuarioSesion));
    };
    m_comandos = new ComandosMain(this, ui->SSTabInforme, a);
    InstalaBusquedas();
    InstalaSolicitudes();
    m_acople = new AcopleTareas(this, ModGlobal::BaseDatos());
}

void frmMain::InstalaBusquedas()
{
    // Find in list: the work-order list from its export toolbar, the task
    // list from the task toolbar's "Buscar" (added with the task buttons).
    QAction *buscar = m_toolbar1->addAction(
        QIcon::fromTheme(QStringLiteral("edit-find")), QStringLiteral("Buscar"));
    buscar->setObjectName(QStringLiteral("BUSCAR"));
    buscar->setToolTip(QStringLiteral("Buscar texto"));
    connect(buscar, &QAction::triggered, this, [this] { FrmBuscar::Muestra(ui->lvwDB, this); });
    connect(m_tbarTareas, &QToolBar::actionTriggered, this, [this](QAction *accion) {
        if (accion->objectName() == QLatin1String("Buscar"))
            FrmBuscar::Muestra(ui->LvwDiario, this);
    });
}

void frmMain::InstalaConsultasFiltros()
{
    // The order list's dates and the task list's range hold a date of the
    // desktop's own form.
    for (QLineEdit *fecha :
        { ui->TxtFields_5, ui->TxtFields_6, ui->TxtFields_43, ui->TxtFields_44 })
        ctl::PreparaCajaFecha(fecha);
    // Every filter box of the lists, the work-order list's row limit and the
    // task list's hidden range boxes included.
    m_filtrosListas = new tarvisol::mainwindow::ConsultasFiltros(
        { ui->TxtFields_5, ui->TxtFields_6, ui->TxtFields_7, ui->TxtFields_8, ui->TxtFields_9,
            ui->TxtFields_0, ui->TxtFields_MatriculaSOT, ui->TxtFields_13, ui->TxtFields_41,
            ui->TxtFields_42, ui->TxtFields_43, ui->TxtFields_44 },
        ui->TXTSTATUS, ui->LBLCodStatus, ui->CmdRefresh, nullptr, this);
    // On the tasks tab F5 is the toolbar's "Consultar": a filter box enables
    // it by its own lookup, whatever the editor's box before it had.
    m_filtrosListas->AlEntrar = [this](QLineEdit *caja) {
        for (QAction *a : m_tbarTareas->actions())
            if (a->objectName() == QLatin1String("Consultar"))
                a->setEnabled(!caja->property("Tag").toString().isEmpty());
    };
    // The filter boxes share the entry boxes' change rule: while the list
    // shows anything but the pending tasks, typing in one disables "Borrar".
    const QList<QWidget *> cajas = ctl::Arreglo(this, QStringLiteral("TxtFields"));
    for (QWidget *w : cajas) {
        auto *caja = qobject_cast<QLineEdit *>(w);
        if (!caja || m_panelTareas->isAncestorOf(caja))
            continue;
        connect(caja, &QLineEdit::textChanged, this, [this] {
            if (ListaPendientes())
                return;
            m_panelTareas->Editor().BorrarHabilitado = false;
            for (QAction *a : m_tbarTareas->actions())
                if (a->objectName() == QLatin1String("Borrar"))
                    a->setEnabled(false);
        });
    }
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_acople && ModGlobal::BaseDatos().Conectado())
        m_acople->Redimensiona();
}

void frmMain::Reporte(const ArgumentosReporte &argumentos)
{
    tarvisol::mainwindow::Reporte(argumentos);
}

bool frmMain::TareaMenuAutorizada(const QString &Titulo)
{
    return tarvisol::mainwindow::TareaMenuAutorizada(ModGlobal::BaseDatos(), Titulo);
}

void frmMain::MostrarCorreo()
{
    tarvisol::correo::frmeMail eventos(this);
    eventos.exec();
}

void frmMain::MostrarLogin()
{
    // Shown without waiting; whoever closes it leaves the session as it was
    // unless a user was chosen.
    auto *login = new Frm_LoginV(this);
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
}
