#pragma once

#include "platform/database/Recordset.h"

#include <QDate>
#include <QString>

class QTableWidget;
class QTreeWidget;
class QWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::notas {

// The agenda name of the group agenda's slots.
inline constexpr const char *AgendaGrupal = "QUILLON";

// Creates the day's time slots of an agenda in MV_AGENDA, `minutos` apart
// from 00:00 (30 when not above 0); an empty agenda is the group agenda. A
// day that already has slots of that agenda gets none. Returns the number of
// slots added, -1 on a database failure.
int JX_CREARAGENDA(
    db::ClsBaseDatos &base, const QDate &dia, int minutos, const QString &agenda = QString());

// The minutes per slot: "MinutosAgenda", 30 when it reads as 0 or is no number.
int MinutosAgenda();

// Loads the day agenda: the agenda chosen by its position in the chooser
// (0 group, 1 personal, 2 "Todos", other: the shared user `textoAgenda`)
// becomes ModGlobal::AgendaActual, the day's slots are created, and the grid
// gets one row per slot (time, agenda, message, references, id). Returns the
// rows read.
db::Recordset CargarDia(
    QTableWidget *grid, int posicionAgenda, const QString &textoAgenda, const QDate &dia);

// The columns of the notices list.
void InicializaListNov(QWidget *formulario, QTreeWidget *lvwNovedad);

// The alarm option: stores it in the INI file ("AvisoAlarma") and, when
// ticked, starts the monitor program if it is in the program folder.
void ClickAviso(bool marcado);
// The monitor program's file name in the program folder.
QString ArchivoMonitor();

} // namespace tarvisol::notas
