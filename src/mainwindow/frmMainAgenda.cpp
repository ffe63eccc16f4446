// The main window's agenda choice and agenda sharing on the calendar tab.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "calendar/agenda/AccionesPeriferia.h"
#include "calendar/agenda/AgendasCompartidas.h"
#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/ComandosCalendario.h"
#include "calendar/agenda/FrmCompartirAgenda.h"
#include "calendar/agenda/ImportaCalendario.h"
#include "calendar/agenda/OcurrenciaOSerie.h"
#include "calendar/agenda/frmEditEvent.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/DatePicker.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"

#include <QMenuBar>
#include <QStandardPaths>
#include <QToolBar>

// Connects the calendar tab to the main window: it gathers callbacks into one set of actions,
// builds the calendar's command object from them, then attaches its menu, toolbar and labels.
// Choosing an agenda and applying it are separate steps, and CambiarAgenda does the second by
// reopening the provider and rewriting the caption. The order import ends in that same call, so
// both refresh the calendar by one path. The database, the session user and the current agenda
// come from ModGlobal, and m_calendario must exist before the setup runs.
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
    // A recurring event asks first whether it alone or its series is meant.
    a.AbrirEvento = [this](tarvisol::calendar::CalendarEvent &e) { AbrirEvento(e); };
    // PreguntaOcurrencia is read when the lambda runs, not when it is stored, so the question may
    // be assigned after this setup.
    a.EventoAEliminar = [this](const tarvisol::calendar::CalendarEvent &e) {
        return tarvisol::agenda::EventoAEliminar(
            e, ui->CalendarControl->DataProvider(), PreguntaOcurrencia);
    };
    a.ImportarNotas = [] { tarvisol::agenda::ImportaNotasAnteriores(ModGlobal::BaseDatos()); };
    a.CompartirAgenda = [this] { CompartirAgenda(); };
    tarvisol::agenda::ContextoPeriferia periferia;
    periferia.Ventana = this;
    periferia.Control = ui->CalendarControl;
    periferia.Agenda = m_calendario;
    periferia.Base = &ModGlobal::BaseDatos();
    periferia.AbreProveedor = [this](int tipo, const QString &conexion) {
        return OpenProvider(tipo, conexion);
    };
    // The title and the clock are callbacks so that each use gets the current value: after
    // CambiarAgenda rewrites the label, the next call returns the new text.
    periferia.TituloAgenda = [this] { return ui->lblCaption->text(); };
    periferia.Ahora = [] { return QDateTime::currentDateTime(); };
    // Unlike the callbacks, this path is worked out once, here. Qt only names the folder and does
    // not create it.
    periferia.ArchivoRecursos
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/CalendarResources.xml");
    // Must come before the command object is built, which receives the actions as they stand at
    // that point.
    tarvisol::agenda::AgregaAccionesPeriferia(a, periferia);
    m_comandosCalendario
        = new tarvisol::agenda::ComandosCalendario(this, ui->CalendarControl, m_calendario, a);
    // The month picker takes the colours of a theme just chosen.
    connect(m_calendario, &tarvisol::agenda::CalendarioAgenda::temaCambiado, ui->wndDatePicker,
        &tarvisol::calendar::DatePicker::Redraw);
    menuBar()->addMenu(m_comandosCalendario->Menu(QStringLiteral("mnuCalendar")));
    m_comandosCalendario->CreaBarra(m_toolbar4);
    m_comandosCalendario->setLblDate(ui->lblDate);
    m_comandosCalendario->setLblCaption(ui->lblCaption);
}

void frmMain::InsertarOrdenesEnCalendario()
{
    // "Today" is the server's date, not the desktop's, so a wrong local clock does not shift the
    // range.
    tarvisol::agenda::ImportaOrdenes(ModGlobal::BaseDatos(),
        ModGlobal::ObtieneFechaServidor().date(), ModGlobal::AgendaActual);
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
    // With a database named X the connection string is "Provider=Custom;DSN=X".
    OpenProvider(tarvisol::agenda::CalendarioAgenda::ProveedorSQLServer,
        QStringLiteral("Provider=Custom;DSN=") + base.BaseDeDatos);
    ui->lblCaption->setText(
        tarvisol::agenda::CalendarioAgenda::TituloAgenda(ui->cboAgendas->currentText(),
            base.Usuario));
}

void frmMain::CompartirAgenda()
{
    // The namespace is spelled out because the plain name would find this method itself.
    tarvisol::agenda::CompartirAgenda(ModGlobal::BaseDatos(), ModGlobal::UsuarioSesion,
        tarvisol::agenda::FrmCompartirAgenda::Elector(this));
}
