// The main window's agenda choice and agenda sharing on the calendar tab.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "calendar/agenda/AgendasCompartidas.h"
#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/ComandosCalendario.h"
#include "calendar/agenda/FrmCompartirAgenda.h"
#include "calendar/agenda/ImportaCalendario.h"
#include "calendar/agenda/frmEditEvent.h"
#include "calendar/agenda/frmResourcesManager.h"
#include "calendar/agenda/frmSettings.h"
#include "calendar/storage/FrmBuscarAg.h"
#include "calendar/storage/FrmEtiquetas.h"
#include "calendar/storage/frmCalendarDataChooser.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarResources.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QToolBar>

#include <memory>

void frmMain::InstalaAgenda()
{
    // The calendar keeps the agendas of its last opening: choosing an entry
    // reloads only the day agenda, "Cambiar Agenda" applies it to the calendar.
    m_calendario->setCboAgendas(ui->cboAgendas);
    connect(ui->Command1, &QPushButton::clicked, this, &frmMain::CambiarAgenda);

    tarvisol::agenda::AccionesCalendario a;
    a.NuevoEvento = [this] {
        tarvisol::agenda::frmEditEvent editor(ui->CalendarControl, this);
        editor.NewEvent();
        editor.exec();
    };
    a.AbrirEvento = [this](tarvisol::calendar::CalendarEvent &e) {
        tarvisol::agenda::frmEditEvent editor(ui->CalendarControl, this);
        editor.ModifyEvent(e);
        editor.exec();
    };
    a.ImportarNotas = [] { tarvisol::agenda::ImportaNotasAnteriores(ModGlobal::BaseDatos()); };
    a.CompartirAgenda = [this] { CompartirAgenda(); };
    a.AbrirProveedor = [this] {
        tarvisol::calendar::frmCalendarDataChooser elector(
            m_calendario->m_eActiveDataProvider, this);
        elector.exec();
        if (elector.Cancelled)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        OpenProvider(elector.ProviderType(), elector.ConnectionString());
        QApplication::restoreOverrideCursor();
    };
    a.EditarEtiquetas = [] {
        // Modeless, without owner.
        auto *etiquetas = new tarvisol::calendar::FrmEtiquetas();
        etiquetas->setAttribute(Qt::WA_DeleteOnClose);
        etiquetas->show();
    };
    a.Opciones = [this] {
        tarvisol::agenda::frmSettings opciones(ui->CalendarControl, m_calendario, this);
        opciones.exec();
    };
    // The calendar's stores and resources, kept for the window's life in the
    // user's data folder.
    auto recursos = std::make_shared<tarvisol::calendar::CalendarResourcesManager>();
    const QString archivoRecursos = QDir(tarvisol::db::ClsBaseDatos::CarpetaDatos())
                                        .filePath(QStringLiteral("RecursosCalendario.xml"));
    recursos->LoadCfg(archivoRecursos);
    a.AdministradorRecursos = [this, recursos, archivoRecursos] {
        tarvisol::agenda::frmResourcesManager ventana(recursos.get(), this);
        ventana.EligeProveedor = [this](QWidget *duenio) -> std::optional<QString> {
            tarvisol::calendar::frmCalendarDataChooser elector(
                m_calendario->m_eActiveDataProvider, duenio);
            elector.exec();
            if (elector.Cancelled)
                return std::nullopt;
            return elector.ConnectionString();
        };
        ventana.exec();
        if (tarvisol::agenda::frmResourcesManager::Cancelled)
            return false;
        recursos->SaveCfg(archivoRecursos);
        return true;
    };
    a.BuscarAgenda = [this](const QDate &desde, const QString &agenda) {
        tarvisol::calendar::FrmBuscarAg buscar(this);
        buscar.FechaDevuelta.clear();
        buscar.FechaDesde = desde.toString(QLatin1String(ModGlobal::FormatoFechaLarga));
        buscar.setLblDesde(QStringLiteral("Desde el ") + buscar.FechaDesde
            + QStringLiteral(" en agenda ") + agenda);
        buscar.NombreAgenda = agenda;
        buscar.exec();
        return buscar.FechaDevuelta.isEmpty()
            ? QDate()
            : ModGlobal::LeeFechaTexto(buscar.FechaDevuelta).date();
    };
    m_comandosCalendario
        = new tarvisol::agenda::ComandosCalendario(this, ui->CalendarControl, m_calendario, a);
    menuBar()->addMenu(m_comandosCalendario->Menu(QStringLiteral("mnuCalendar")));
    m_comandosCalendario->CreaBarra(m_toolbar4);
    m_comandosCalendario->setLblDate(ui->lblDate);
    m_comandosCalendario->setLblCaption(ui->lblCaption);
}

void frmMain::InsertarOrdenesEnCalendario()
{
    tarvisol::agenda::ImportaOrdenes(
        ModGlobal::BaseDatos(), ModGlobal::ObtieneFechaServidor().date(), ModGlobal::AgendaActual);
    // The calendar shows the new and moved events.
    CambiarAgenda();
}

QStringList frmMain::FiltrarAgenda() const
{
    return m_calendario->FiltrarAgenda();
}

void frmMain::CambiarAgenda()
{
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    OpenProvider(tarvisol::agenda::CalendarioAgenda::ProveedorSQLServer,
        QStringLiteral("Provider=Custom;DSN=") + base.BaseDeDatos);
    ui->lblCaption->setText(tarvisol::agenda::CalendarioAgenda::TituloAgenda(
        ui->cboAgendas->currentText(), base.Usuario));
}

void frmMain::CompartirAgenda()
{
    tarvisol::agenda::CompartirAgenda(ModGlobal::BaseDatos(), ModGlobal::UsuarioSesion,
        tarvisol::agenda::FrmCompartirAgenda::Elector(this));
}
