#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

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
    // The fields by bound field name, as the editor takes them.
    QMap<QString, QString> Campos() const;
    // The stored rich text as the editor's plain observations.
    QString Observaciones() const;
};

// Reads the task line (or, with `diarios`, the daily record) whose row id is
// `id`, with its order's customer and plate, the technicians' names and the
// current status. An id that is no whole number finds nothing.
DatosTarea LeeTarea(const QString &id, bool diarios);

// A stored rich text as plain lines, as the editor and the window of the
// additional text show it.
QString TextoObservaciones(const QString &rtf);

} // namespace tarvisol::tareas
