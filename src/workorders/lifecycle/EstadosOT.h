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

// Records the status `codigo` (any width) for the order or its task with the
// detail as observations; a status of type "F" or "T" (any case) then
// finishes the whole order, and a refusal is told with its reason. False
// when the movement was not recorded (the recorder told why).
bool GrabarEstado(const QString &pOT, const QString &pTarea, const QString &pCuenta,
    const QString &codigo, const QString &detalle);

// The history page of the order or its task: its title and one row per
// movement, newest first (date, status and description, observations, user,
// technician and name). Values are escaped for the page.
QString TituloHistorial(const QString &pOT, const QString &pTarea);
QString PaginaHistorial(
    const QString &titulo, const QString &tc, const QString &idComprobante, const QString &idTarea);

} // namespace tarvisol::ciclo
