// The main window's agenda choice and agenda sharing on the calendar tab.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "calendar/agenda/AgendasCompartidas.h"
#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/FrmCompartirAgenda.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

#include <QToolBar>

void frmMain::InstalaAgenda()
{
    // The calendar keeps the agendas of its last opening: choosing an entry
    // reloads only the day agenda, "Cambiar Agenda" applies it to the calendar.
    m_calendario->setCboAgendas(ui->cboAgendas);
    connect(ui->Command1, &QPushButton::clicked, this, &frmMain::CambiarAgenda);
    QAction *compartir = m_toolbar4->addAction(QStringLiteral("Compartir"));
    compartir->setObjectName(QStringLiteral("Compartir"));
    connect(compartir, &QAction::triggered, this, &frmMain::CompartirAgenda);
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
    ui->lblCaption->setText(
        tarvisol::agenda::CalendarioAgenda::TituloAgenda(ui->cboAgendas->currentText(),
            base.Usuario));
}

void frmMain::CompartirAgenda()
{
    tarvisol::agenda::CompartirAgenda(ModGlobal::BaseDatos(), ModGlobal::UsuarioSesion,
        tarvisol::agenda::FrmCompartirAgenda::Elector(this));
}
