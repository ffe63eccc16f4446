// The main window's commands, kept apart from its load and unload: the
// window creates the command objects and hands them its services.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "shared/Frm_LoginV.h"
#include "mainwindow/comandos/AcopleTareas.h"
#include "mainwindow/comandos/ComandosMain.h"
#include "mainwindow/comandos/Reporte.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

#include <QApplication>

using namespace tarvisol::mainwindow;

void frmMain::InstalaComandos()
{
    AccionesVentana a;
    a.ConsultarCampo = [] { ConsultarCampoEnfocado(QApplication::focusWidget()); };
    a.CargarDia = [this] { CargarDia(); };
    a.CargarAgendas = [this] { CargarAgendas(); };
    a.GrabaColumnas = [this] { GrabaColumnas(); };
    a.CargarVendedores = [this] { CargarVendedores(ui->LstVen); };
    a.CargarNP = [this] { CargarNP(); };
    a.CargarListTareas = [this] { CargarListTareas(false); };
    a.InsertarOrdenes = [this] { InsertarOrdenesEnCalendario(); };
    a.Login = [this] {
        Frm_LoginV login(this);
        login.exec();
        return ResultadoLogin { login.Cancelar, login.Usuario };
    };
    m_comandos = new ComandosMain(this, ui->SSTabInforme, a);
    m_acople = new AcopleTareas(this, ModGlobal::BaseDatos());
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

void frmMain::MostrarLogin()
{
    // Shown without waiting; whoever closes it leaves the session as it was
    // unless a user was chosen.
    auto *login = new Frm_LoginV(this);
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->show();
}
