/*
 * Connects the calendar's commands to the dialogs behind them by storing a closure in each slot of
 * AccionesCalendario. The closures copy the pointers and callbacks they need out of the context,
 * so the context itself may be gone when a command runs, but the window, control, agenda and
 * database it points to must still exist. Most dialogs live on the stack and block until they
 * close. The resources manager is the one state kept between commands, shared through its closure.
 */
#include "calendar/agenda/AccionesPeriferia.h"

#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/ImpresionCalendario.h"
#include "calendar/agenda/frmResourcesManager.h"
#include "calendar/agenda/frmSettings.h"
#include "calendar/agenda/frmTimeZone.h"
#include "calendar/storage/FrmBuscarAg.h"
#include "calendar/storage/FrmEtiquetas.h"
#include "calendar/storage/frmCalendarDataChooser.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarResources.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace tarvisol::agenda {

// An accepted dialog may still carry no date, so both conditions are tested before the start of
// the event is read; either one failing gives an invalid QDate.
QDate BuscaEnAgendaDesde(
    QWidget *ventana, db::ClsBaseDatos *base, const QDate &desde, const QString &agenda)
{
    calendar::FrmBuscarAg d(ventana, base);
    // The workstation's short date, as the lists show a day.
    d.FechaDesde = ModGlobal::TextoFechaLista(QVariant(desde), false);
    d.NombreAgenda = agenda;
    d.setLblDesde(QStringLiteral("Desde el ") + d.FechaDesde + QStringLiteral(" en agenda ")
        + agenda);
    if (d.exec() != QDialog::Accepted || d.FechaDevuelta.isEmpty())
        return QDate();
    return d.InicioDevuelto.date();
}

void AgregaAccionesPeriferia(AccionesCalendario &a, const ContextoPeriferia &c)
{
    QWidget *ventana = c.Ventana;
    calendar::CalendarControl *control = c.Control;

    a.BuscarAgenda = [ventana, base = c.Base](const QDate &desde, const QString &agenda) {
        return BuscaEnAgendaDesde(ventana, base, desde, agenda);
    };
    a.AbrirProveedor = [ventana, agenda = c.Agenda, abre = c.AbreProveedor] {
        calendar::frmCalendarDataChooser d(agenda ? agenda->m_eActiveDataProvider : 0, ventana);
        d.exec();
        // Without a callback to open the storage the choice is dropped here, before the wait
        // cursor is set.
        if (d.Cancelled || !abre)
            return;
        // Qt keeps override cursors on a stack, so each one set needs its restore; an early return
        // between the two would leave the wait cursor showing.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        abre(d.ProviderType(), d.ConnectionString());
        QApplication::restoreOverrideCursor();
    };
    // `show` returns at once, so this window cannot live on the stack like the others. It is
    // allocated and deletes itself when closed.
    a.EditarEtiquetas = [ventana, control] {
        auto *w = new calendar::FrmEtiquetas(ventana, control);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    };

    a.ConfigurarPagina = [control] { mnuPageSetup_Click(control); };
    // Title and time are asked for when the command runs, not when it is connected, so the
    // print-out carries the agenda on show at that moment. Without callbacks the title is empty
    // and the time is the current one.
    a.Imprimir = [control, titulo = c.TituloAgenda, ahora = c.Ahora] {
        mnuPrintCalendar_Click(control, titulo ? titulo() : QString(),
            ahora ? ahora() : QDateTime::currentDateTime());
    };
    a.VistaPrevia = [control, titulo = c.TituloAgenda, ahora = c.Ahora] {
        mnuPrintPreview_Click(control, titulo ? titulo() : QString(),
            ahora ? ahora() : QDateTime::currentDateTime());
    };

    a.ZonaHoraria = [ventana, control] {
        frmTimeZone d(control, ventana);
        d.exec();
    };
    a.Opciones = [ventana, control, agenda = c.Agenda] {
        frmSettings d(control, agenda, ventana);
        // The settings dialog passes the widget that is to own the time zone dialog, so that it
        // opens over the settings and not over the main window.
        d.MuestraZonaHoraria = [control](QWidget *duenio) {
            frmTimeZone z(control, duenio);
            z.exec();
        };
        d.exec();
    };

    // The resources manager lives as long as the program; each run starts
    // from an empty one.
    auto recursos = std::make_shared<calendar::CalendarResourcesManager>();
    // The closure's copy of the shared pointer keeps the manager alive after this function
    // returns, so a second opening of the dialog finds the earlier choices.
    a.AdministradorRecursos = [ventana, control, recursos, agenda = c.Agenda,
                                  archivo = c.ArchivoRecursos] {
        frmResourcesManager d(recursos.get(), ventana);
        if (agenda)
            d.TipoProveedorActivo = agenda->m_eActiveDataProvider;
        d.exec();
        // `Cancelled` is static, shared by all instances of the dialog, so it is read straight
        // after `exec`.
        if (frmResourcesManager::Cancelled)
            return false;
        // The resources chosen hold for this session even when they could not
        // be kept; the user is told why.
        QString motivo;
        // An empty path skips saving. When the folder cannot be made, SaveCfg is not tried and
        // `motivo` stays empty, which is how the message below knows to blame the folder.
        if (!archivo.isEmpty()
            && (!QDir().mkpath(QFileInfo(archivo).absolutePath())
                || !recursos->SaveCfg(archivo, &motivo)))
            MsgBox(motivo.isEmpty() ? QStringLiteral("No se pudo crear la carpeta ")
                        + QDir::toNativeSeparators(QFileInfo(archivo).absolutePath())
                                    : motivo,
                vb::vbExclamation, QStringLiteral("Atención"));
        // The command reloads and redraws the calendar after an OK.
        if (control) {
            control->SetResources(recursos->ResourcesToShow());
            control->SetSchedules(recursos->SchedulesToShow());
        }
        return true;
    };
}

} // namespace tarvisol::agenda
