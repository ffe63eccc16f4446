#pragma once

#include <QColor>
#include <QString>
#include <QVector>

// What the status change and status history windows read and write, kept
// out of the windows.
namespace tarvisol::ciclo {

struct EstadoCatalogo
{
    QString codigo; // as stored, four characters
    QString descripcion;
    QColor color; // invalid when the row has none
    QString tipo; // "F" or "T" finishes the order
};

// Every status of the catalogue, by description.
QVector<EstadoCatalogo> CatalogoEstados();

// The text of a status row of the status grid: the code at width 4, " - ",
// the description; and back: the code (trimmed) and the description of such
// a text ("" both when it holds no " - ").
QString TextoEstado(const EstadoCatalogo &estado);
void PartesTextoEstado(const QString &texto, QString &codigo, QString &descripcion);

// The account of the work order (first 13 characters of `nroOT`); "" none.
QString CuentaDeOrden(const QString &nroOT);
// The description of a task code ("" when unknown).
QString DescripcionTarea(const QString &idTarea);

// The status change window's title: order, task and account.
QString TituloCambioEstado(const QString &pOT, const QString &pTarea, const QString &pCuenta);

// Whether the status (any width) is of a type that finishes the order
// ("F" or "T", any case).
bool EstadoFinaliza(const QString &codigo);

// Records the status `codigo` (any width) for the order or its task with the
// detail as observations; a status that finishes the order then finishes the
// whole order, after asking when the change was for one task, and the order
// gets its final status after the chosen one (not twice when the final
// status itself was chosen for the order). The movement
// and the finishing are one transaction: when the order cannot be finished
// the user is told why and nothing stays written. True only when the
// movement was written; every failure has been told, and every note of the
// finishing shown, once the transaction has ended. The same status of the
// same order asked for again while the outcome of the first one is unknown
// (its COMMIT's answer lost, the server not asked yet) is not stored again
// unless the server, asked first, says the first one was not kept.
bool GrabarEstado(const QString &pOT, const QString &pTarea, const QString &pCuenta,
    const QString &codigo, const QString &detalle);

// The title of the history page of the order or its task.
QString TituloHistorial(const QString &pOT, const QString &pTarea);

} // namespace tarvisol::ciclo
