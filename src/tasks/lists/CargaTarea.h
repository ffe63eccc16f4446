#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QWidget;

namespace tarvisol::tareas {

// What choosing a row of the task list puts into the task editor: a task
// line of a work order, or a daily record while the list shows them.
struct DatosTarea
{
    bool encontrada = false; // false: no such row (or its order's header is gone)
    bool error = false; // the read failed
    // The editor's text fields by bound field, in the order they are filled:
    // SUCURSAL, NUMERO, LETRA, IDCOMPLEMENTO, CUENTA, MATRICULA, IDTecnico,
    // IDTecnico2, FECHA, TiempoEstimado, HoraInicio, IdTarea, Descripcion,
    // equipo, MARCA, MODELO, PARTE, SERIE, VALORHORA_S_IVA, CodigoEstado.
    QList<QPair<QString, QString>> campos;
    QString cliente; // the order's customer's name (lblCliente)
    QString tecnicos; // "first y second", or either alone (lblTecnico)
    QString textoRtf; // the stored rich text (rtxtFields)
    bool noOficial = false; // ChkNoOficial
    QString prioridad; // the stored priority as text ("" when null)

    QString Campo(const QString &dataField) const;
};

// Reads the task line (or, with `diarios`, the daily record) whose row id is
// `id`, with its order's customer and plate, the technicians' names and the
// current status. An id that is no whole number finds nothing.
DatosTarea LeeTarea(const QString &id, bool diarios);

// Minutes as the editor shows them: the whole hours and the remaining
// minutes, each of at least two digits, joined by ":" (90 gives "01:30",
// an empty text "00:00"); the minutes are rounded half to even first.
QString MinutosATexto(const QString &minutos);

// The task editor's controls under `raiz` that loading a task writes: the
// text boxes of the control array "TxtFields" by bound field, the rich-text
// box "rtxtFields" (which keeps the stored rich text in its property
// "TextoRtf" and shows its plain text), the labels "lblCliente",
// "lblTecnico" and "LblEstado", the box "ChkNoOficial" and the priority
// options "OptAlta", "optIntermedia", "OptBaja", "OptFinalizada". Controls
// the editor lacks are skipped.

// Empties the rich text and the status field and blanks the status label,
// as every load first does.
void VaciaEstadoEditor(QWidget *raiz);
// Empties every field the loading writes, so that no task's data stays
// under another task's id.
void VaciaEditor(QWidget *raiz);
// Writes the task into the editor, field after field in the order of
// DatosTarea::campos (each change raising the editor's own reactions), the
// names and the rich text beside them, then the priority option (when it
// is 1 to 4) and last the status.
void PonTareaEnEditor(QWidget *raiz, const DatosTarea &d);

} // namespace tarvisol::tareas
