#pragma once

#include "session/FormatoRegional.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QToolBar;

namespace tarvisol::db {
class ClsBaseDatos;
class Recordset;
}

namespace tarvisol::tareas {

// Sets up the task toolbar's buttons: each action is named by its key and
// carries its tool tip ("Nuevo" "[F3] Nuevo", ...); "Borrar" starts disabled.
void ConfigurarBotonesTareas(QToolBar *tbarTareas);

// A number padded with zeros to `digitos` ("12" as "0012"); any other text
// stays as it is. The order boxes are written so.
QString RellenaCeros(const QString &texto, int digitos);
// A task, technician or status code at the width the database stores it
// ("5" as "   5"); an empty text for none.
QString CodigoAncho4(const QString &texto);

// The complement of a work order as its box holds it: a typed whole number
// (ModGlobal::LeeNumeroTecleado for an integer column), 0 for a blank box;
// nothing for what is no whole number ("1.5", "1e0", "abc"), which the
// boxes refuse with ComplementoIncorrecto.
std::optional<int> LeeComplemento(const QString &texto);
inline constexpr char ComplementoIncorrecto[] = "El complemento informado es incorrecto!!!";

// The generic work order: tasks done without an order of their own.
inline constexpr char OrdenGenerica[] = "999000000000X";

// One entry box of the task editor: its fixed index, the field it is bound
// to, the lookup it opens (its "Tag") and its maximum length (0: none).
struct CampoEditor
{
    int indice;
    const char *campo;
    const char *tag;
    int largo;
};
// The editor's twenty boxes, in index order (the order of a whole check).
const QList<CampoEditor> &CamposEditor();

// The tables whose rows the editor loads: task lines of the work orders and
// daily records. The id of a loaded row means nothing without its table.
inline constexpr char TablaTareas[] = "V_MV_CPTETAREAS";
inline constexpr char TablaDiarios[] = "V_MV_DIARIOS";

// A checked row of the task list, for "Finalizar Seleccionadas".
struct FilaMarcada
{
    QString clave; // type code (1-4), branch (5-8), number (9-16), letter (17)
    QString fhEstInicio; // the "Fh.Est.Inicio" cell
    QString id; // the "ID" cell
    QString tarea; // the "Tarea" cell
};

// The task editor of the tasks tab without its widgets: the boxes' texts
// (by field name, in any case), the labels and options beside them, and the
// editor's state. The panel copies its widgets into it before a command and
// back afterwards; every command works on the main session.
class EditorTarea
{
public:
    EditorTarea();

    // The text of a box, by its field name in any case.
    QString Texto(const QString &campo) const;
    void PonTexto(const QString &campo, const QString &texto);

    // What the panel shows besides the boxes.
    QString Observaciones; // rtxtFields, plain text
    QString lblCliente = QStringLiteral("...");
    QString lblTecnico = QStringLiteral("...");
    QString lblEstado;
    QString Prioridad = QStringLiteral("2"); // the option chosen, "1" to "4"
    bool NoOficial = false;
    bool ImporteVisible = true; // TxtImporte shows the hourly value
    bool Generica = false; // the order boxes hold the generic order
    bool BorrarHabilitado = false;
    bool ListaPendientes = true; // the task list shows the pending tasks
    // Where the focus goes after the command ("" leaves it), and whether the
    // box's text is selected.
    QString Foco;
    bool SeleccionaFoco = false;

    // Editor state.
    bool HayError = false;
    bool ValidandoTarea = false;
    // True only while the reload of the task list that a save asks for
    // runs: that load shows no progress window.
    bool TareaGrabada = false;
    QString IdTareaActual; // empty for a new task
    // The loaded line's current status, as its "CodigoEstado" box showed it:
    // what goes with a change of status (the previous-status rule, a final
    // status finishing the line) applies only when the box holds another.
    QString EstadoCargado;
    QString TablaActual; // the table IdTareaActual belongs to
    QString PrioridadActual;
    QString TecnicoUsuario;

    // The window's task list: reloaded, or its row of the loaded task rewritten.
    std::function<void()> CargarListTareas;
    std::function<void()> RefrescarTareaLista;
    // The work-order list, read again after a save or a finishing.
    std::function<void()> RecargarOrdenes;

    // Loads a row into the editor (the task list's choice): its table and id
    // travel together, with the boxes' texts by field name.
    void CargaTarea(const QString &tabla, const QString &id, const QMap<QString, QString> &campos,
        const QString &prioridad, const QString &observaciones);

    // A change of a box's text: the order boxes enable the customer, the
    // plate and "Borrar" on the generic order only.
    void Cambio(const QString &campo);
    // Empties the editor (keeping the task list's date range and client).
    void LimpiarTarea();
    // Validates one box; sets HayError and shows the one message of a failure.
    void Campo_Valida(const QString &campo);
    // Validates every box in index order and the change of status.
    bool ValidarTarea();
    // A new task on the generic work order (created when missing); false,
    // after telling why, when there is none and it cannot be created.
    bool NuevaTarea();
    // Whether the editor's status change is a real one: a status typed for
    // a new task, or another status than the loaded line's.
    bool CambiaEstado() const;
    // Deletes the loaded task of the generic order with its status movements.
    void EliminarTarea();
    // Saves the editor's task; false when it was stored, true when it was not.
    bool GrabarTarea(bool limpiar);
    // The priority option `prioridad` ("1" to "4") chosen by the user.
    void ActualizaPrioridadTarea(const QString &prioridad);
    // Finishes the checked tasks after asking; the refusals are listed.
    void FinalizarSeleccionadas(const QList<FilaMarcada> &filas);

    // The hourly value of a task for the editor's customer: the value of its
    // price class (MA_CUENTASADIC), ValorHora without one. `leido` false when
    // the class could not be read (the answer is then the task's own value).
    QString ValorHoraT(const db::Recordset &tarea, bool *leido = nullptr) const;

private:
    bool validaOrden();
    bool validaTecnicos();
    bool validaTarea(const QString &valor);
    void falla(const QString &mensaje);
    // A typed field refused: told, and the focus back on its box with the
    // text selected.
    void fallaEn(const char *campo, const QString &mensaje);
    bool leeParaValidar(db::Recordset &rs, const std::function<db::Recordset()> &lectura);
    void vaciaTarea();
    // The hourly value box as the checks and the save read it.
    ModGlobal::NumeroTecleado importeDeLaCaja() const;

    QMap<QString, QString> m_campos; // keyed by the upper-case field name
    // The task code's check was given up on a read that failed: its
    // description, time and hourly value were never brought in. The save
    // refuses the code until a check reads it whole (Enter, a lookup), never
    // storing the boxes as that failure left them.
    bool m_tareaSinLeer = false;
    // What the program last wrote into the hourly value box (the loaded
    // line's value, the task code's): kept as it stands while the box
    // still holds it.
    QString m_importeEscrito;
};

// Recomputes a work order's amounts from its task lines (one complement):
// services = sum of the hourly values (a missing one counts 0), net =
// services + supplies + other items, tax = net x rate / 100, total = net +
// tax, in exact decimals (four places); the comment becomes the description
// of the last line. An order without lines is left alone. False when a
// statement failed (the session's errors say why), or when a total would
// pass what its column keeps: nothing is written and `motivo` says so.
bool ActualizaTotalesOrden(
    const QString &idComprobante, int idComplemento, QString *motivo = nullptr);

// Adds the priority column (default 2) to V_MV_Diarios and V_MV_CpteTareas,
// older rows at 2, unless V_MV_Diarios already has it.
void MantienePrioridad(db::ClsBaseDatos &base);

} // namespace tarvisol::tareas
