#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QTreeWidget;
class QWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

// Commands of the work-order list that act on the selected or the ticked
// orders: deletion, finishing, origin change, date change and the hand-over
// to the suite's sibling programs. They work on the main session.
namespace tarvisol::ordenes {

// A list item key cut by position: the type code (characters 1 to 4,
// trimmed), the 13-character number and the complement (what follows,
// trimmed).
struct ClaveOrden
{
    QString tc;
    QString idComprobante;
    QString idComplemento;
};
ClaveOrden DivideClave(const QString &clave);

// The keys of the list's ticked items and of its current item ("" none),
// kept in the first column's user data.
QStringList ClavesTildadas(const QTreeWidget *lista);
QString ClaveSeleccionada(const QTreeWidget *lista);

// What a walk over the ticked orders came to.
struct ResultadoProceso
{
    bool confirmado = false; // the operator answered Yes
    QStringList hechas; // numbers of the orders deleted, finished or changed
    QStringList rechazadas; // refused (finished, invoiced, another account...)
    QStringList fallidas; // the database refused them: nothing of them changed
    // Their COMMIT's answer was lost and the server could not be asked: each
    // with what the user is told of it. Not told one by one, only at the end.
    QStringList inciertas;
    bool recargar() const { return confirmado; }
};

// Deletes each ticked order that is neither finished (an empty flag counts
// as finished) nor invoiced, with all its rows, each order in a transaction
// of its own. Asks first; tells each refusal and each failure; ends with
// "Proceso Finalizado" only when nothing failed. A deletion whose outcome is
// unknown (as below) is told only in the last box.
ResultadoProceso EliminarOrdenes(const QStringList &claves);

// Finishes each ticked order through the finishing service; tells each
// refusal and each failure (its reason, the type code and the number), and
// ends with "Proceso Finalizado" only when the database failed no order (its
// read or its finishing); otherwise with "El proceso terminó con errores"
// and each failed order with its cause. An order whose finishing may have
// been kept (its COMMIT's answer lost, the server out of reach) is told only
// in that last box, as unknown.
// With no order ticked it says so and asks nothing.
ResultadoProceso FinalizarOrdenes(const QStringList &claves);

// The fields of the origin-order window.
struct DatosOrigen
{
    QString sucursal;
    QString numero;
    QString letra;
    QString cuenta;
    QString descripcion; // the account's name
};
// Shows the window with the proposal and gives back true with what the user
// accepted, false when cancelled.
using VentanaOrigen = std::function<bool(DatosOrigen &datos)>;
// The window FrmOTOrigen, modal over `padre`.
VentanaOrigen VentanaOrigenModal(QWidget *padre);

// Links each ticked order of the chosen account to the origin order chosen
// in the window (proposed from the selected row: the oldest order of its
// account), in its header and its schedule rows, one transaction per order.
// A selected row that cannot be read goes to the list's error dialog
// ("lvwDB"): Retry reads it again, Ignore proposes nothing, any other
// answer ends the command.
ResultadoProceso CambiarOrigen(const QString &claveSeleccionada, const QStringList &claves,
    const VentanaOrigen &ventana);

// The window FrmFechas: date (in the workstation's short date with the
// four-digit year, TextoFechaCaja, as its field shows it) and time ("HH:mm")
// in, the accepted ones out, the date read in that form.
using VentanaFechas = std::function<bool(QString &fecha, QString &hora)>;
VentanaFechas VentanaFechasModal(QWidget *padre);

// Moves the selected order (not finished) to the date and time entered: its
// date, its estimated start and end (keeping its planned length), its
// schedule's start, and its calendar events in every agenda, moved with
// their texts, agenda and length (without a time entered, at their own time
// of day); a recurring series of the order moves whole, its pattern starting
// on the new date with its recurrence kept and its single changed or deleted
// occurrences dropped. An order without an event gets a new one when
// "OTAgendar" is "SI". All in one transaction. True when the change was
// stored. An order that cannot be read goes to the list's error dialog
// ("lvwDB"), where only Retry goes on.
bool CambiarFechas(const QString &clave, const VentanaFechas &ventana);

// The hand-over to the sibling programs: the programs and their additional
// parameters.
inline constexpr const char *ProgramaOrdenes = "shell:V_MV_OT_TANU";
inline constexpr const char *ProgramaDiarios = "shell:V_MV_DIARIOS";
QString ParametroNuevaOrden();
QString ParametroEditarOrden(const QString &clave);
// The order and the technician for the daily-work program. An empty
// `tecnicoUsuario` takes `filtroTecnicos` for the rest of the session.
QString ParametroTareasDiarias(
    const QString &clave, QString &tecnicoUsuario, const QString &filtroTecnicos);

void NuevaOrden();
void EditarOrden(const QString &clave);
void CargarTareasDiarias(const QString &clave, QString &tecnicoUsuario,
    const QString &filtroTecnicos);

} // namespace tarvisol::ordenes
