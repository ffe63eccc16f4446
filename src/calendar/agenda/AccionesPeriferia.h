#pragma once

#include "calendar/agenda/ComandosCalendario.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::agenda {

class CalendarioAgenda;

// What the calendar's further dialogs need of the main window.
struct ContextoPeriferia
{
    QWidget *Ventana = nullptr; // owner of the dialogs
    calendar::CalendarControl *Control = nullptr;
    CalendarioAgenda *Agenda = nullptr;
    db::ClsBaseDatos *Base = nullptr; // the agenda search's database
    // Opens a calendar storage (type and connection text).
    std::function<bool(int, const QString &)> AbreProveedor;
    // The title of the agenda on show, for the print-out's header.
    std::function<QString()> TituloAgenda;
    // Now, for the print-out's footer.
    std::function<QDateTime()> Ahora;
    // Where the resources configuration is written after the manager's OK.
    QString ArchivoRecursos;
};

// Fills the commands of the calendar menu and toolbar that open the agenda
// search, the storage chooser, the label editor, printing, the view
// settings, the time zones and the resources manager.
void AgregaAccionesPeriferia(AccionesCalendario &a, const ContextoPeriferia &c);

// The agenda search from `desde` in `agenda`: the start day of the event
// picked, invalid when none was.
QDate BuscaEnAgendaDesde(
    QWidget *ventana, db::ClsBaseDatos *base, const QDate &desde, const QString &agenda);

} // namespace tarvisol::agenda
