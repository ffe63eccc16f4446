#pragma once

#include "platform/database/Recordset.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

class QTableWidget;
class QTreeWidget;
class QWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::notas {

// The agenda name of the group agenda's slots.
inline constexpr const char *AgendaGrupal = "QUILLON";
// The chooser's entry that shows the own agenda with those shared with the user.
inline constexpr const char *AgendaTodos = "Todos";

// Creates the day's time slots of an agenda in MV_AGENDA, `minutos` apart
// from 00:00 (30 when not above 0); an empty agenda is the group agenda. A
// day that already has slots of that agenda gets none. Returns the number of
// slots added, -1 on a database failure, which the error log tells.
int JX_CREARAGENDA(
    db::ClsBaseDatos &base, const QDate &dia, int minutos, const QString &agenda = QString());

// Every slot of every agenda at the moment `dia` (the day's first slot when
// `dia` is a midnight): empty when the day's slots are not made yet.
db::Recordset AgendaDelDia(db::ClsBaseDatos &base, const QDateTime &dia);

// The minutes per slot: "MinutosAgenda", 30 when it reads as 0 or is no number.
// `leido`: false when the key could not be read (its error dialog told).
int MinutosAgenda(bool *leido = nullptr);
// The same read on `base`, handing its failure back: `leido` false (the
// session's errors say why) instead of the error dialog's empty value.
int MinutosAgenda(db::ClsBaseDatos &base, bool *leido);

// The agenda named by the chooser's entry at `posicion` with text `texto`:
// "QUILLON" (0), the session user (1), "Todos" (2), or the entry's text. The
// personal entry without a program user (empty or blanks) names the agenda
// of the system account that runs the program, `usuarioSistema`.
QString AgendaDeEntrada(int posicion, const QString &texto, const QString &usuarioSesion,
    const QString &usuarioSistema);

// Whether `agenda` is the "Todos" view (any letter case).
bool EsAgendaTodos(const QString &agenda);

// The colours of the message cell inside and outside working hours
// ("gColorHorariosLaborales", "gColorHorariosNoLaborales"), and the hours
// ("HorarioAtencionDesde", "HorarioAtencionHasta").
struct HorarioAgenda
{
    QColor laborales = QColor(255, 255, 255);
    QColor noLaborales = QColor(192, 192, 255);
    QTime desde = QTime(9, 0);
    QTime hasta = QTime(18, 0);

    // As configured; a missing or unreadable value keeps its default.
    static HorarioAgenda Configurado();
};

// What one load of the day agenda asks for: the chooser's entry, the day,
// the search text (TxtBuscar) and the summary box (ChkResumido).
struct PedidoDia
{
    int posicionAgenda = 1;
    QString textoAgenda;
    QDate dia;
    QString busqueda;
    bool resumido = false;
};

// The most rows one load puts into the grid; more are cut with a message.
inline constexpr int FilasMaximasAgenda = 32768;

struct ResultadoDia
{
    QString agenda; // the agenda on show
    int filas = 0; // rows put into the grid
    bool cortado = false; // the result had more rows than the limit
    bool fallo = false; // the rows could not be read
};

// Loads the day agenda: the chosen agenda becomes ModGlobal::AgendaActual,
// the day's slots are created for a single agenda, and the grid gets one row
// per slot (time, agenda, message, the two references, id, an empty column):
// the whole day, the day's slots with a message (summary), or the slots of
// any date whose message contains the search text; without rows (none
// found, or a read that failed) the grid holds two empty, uncoloured rows.
// Every value travels bound; "%" and "_" of the search are taken literally.
// The message cell is coloured by working hours. A cut result says so in a
// message box.
ResultadoDia CargarDia(QTableWidget *grid, const PedidoDia &pedido, db::ClsBaseDatos &base,
    const HorarioAgenda &horario, int maximo = FilasMaximasAgenda);

// The alarm option: stores it in the INI file ("AvisoAlarma") and, when
// ticked, starts the monitor program if it is in the program folder.
void ClickAviso(bool marcado);
// The monitor program's file name in the program folder.
QString ArchivoMonitor();

} // namespace tarvisol::notas

class ImpresoraTwips;

namespace tarvisol::notas {

// Prints the day agenda grid as it stands (edits included): the database
// user and the day as headings, then each row with a message or in working
// hours (its message cell in the configured `laborales` colour), time (and
// agenda in the "Todos" view) and message joined by tabs, each under a rule.
void ImprimirAgenda(ImpresoraTwips &impresora, const QTableWidget &grid,
    const QString &usuarioBase, const QDate &dia, const QString &agenda, const QColor &laborales);

} // namespace tarvisol::notas
