#pragma once

#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

// What the long-text window of a task line or daily record reads and
// stores, kept out of the window.
namespace tarvisol::tareas {

// The column that holds a row's long text: "observaciones" of a daily record
// (V_MV_DIARIOS, any case), "DESCRIPCIONADICIONAL" of a task line otherwise.
QString ColumnaDescAdicional(const QString &tabla);
// The key of the row: IdDiario of a daily record, ID of a task line.
QString ClaveDescAdicional(const QString &tabla);
// The table of the row, from the two the window knows (task lines otherwise).
QString TablaDescAdicional(const QString &tabla);

// Stores the text of row `id` with the box's line feeds as CR LF, as the
// stored texts have them; apostrophes stay. `filas` gets the rows changed.
// False when the database refused it (the session's errors say why).
bool GrabaDescAdicional(db::ClsBaseDatos &base, const QString &tabla, const QString &id,
    const QString &texto, int *filas = nullptr);

// The heading of a printed row: its work order, its technician and its task,
// each with its name ("" where the row or the name is missing).
struct EncabezadoDescAdicional
{
    QString idComprobante;
    QString tecnico; // as stored
    QString nombreTecnico;
    QString tarea; // as stored
    QString descripcionTarea;
};

// The heading of row `id` of `tabla`, in one read; `leido` false when the
// database refused it.
EncabezadoDescAdicional LeeEncabezadoDescAdicional(
    db::ClsBaseDatos &base, const QString &tabla, const QString &id, bool *leido = nullptr);

} // namespace tarvisol::tareas
