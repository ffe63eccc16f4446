#pragma once

#include <QDateTime>
#include <QString>

// What the task entry windows read and write, kept out of the windows: the
// lists their lookups show, the task and work order a line names, and the
// new task line of a work order.
namespace tarvisol::tareas {

// The list a lookup of the task windows shows for a box's tag: the
// statement and the column whose value the lookup returns.
struct ListaConsulta
{
    const char *tag;
    const char *sql;
    const char *clave;
};

// The list of tag `tag` ("Matricula", "Vt_Clientes", "v_ta_tecnicos",
// "v_ta_tareas", "V_TA_STATUS"; any case); null for any other tag.
const ListaConsulta *ListaDeConsulta(const QString &tag);

// A task of the catalogue (V_TA_TAREAS).
struct TareaCatalogo
{
    bool existe = false;
    QString error; // the database's reason when it refused the read
    QString descripcion; // trimmed
    // The catalogue's additional description (column descripcionadicional,
    // or ADICIONAL where the view has that one), trimmed; "" without either.
    QString adicional;
};

// The task of code `codigo` (stored width 4).
TareaCatalogo LeeTareaCatalogo(const QString &codigo);

// A work order (TC "OT") a task line is added to.
struct OrdenDeTarea
{
    bool existe = false;
    QString error; // the database's reason when it refused the read
    bool anulada = false;
    bool finalizada = false;
    QString matricula; // trimmed
    QString cuenta; // trimmed
    QString nombre; // trimmed
};

// The work order `idComprobante` with complement `complemento`.
OrdenDeTarea LeeOrdenDeTarea(const QString &idComprobante, int complemento);

// A task line added to a work order: every text as typed.
struct NuevaTareaOrden
{
    QString idComprobante;
    int complemento = 0;
    QString idTarea; // at its stored width
    QString descripcion;
    qlonglong minutos = 0;
    QString descripcionAdicional;
    QString idTecnico; // at its stored width
    QString usuario;
    QDateTime inicio; // the estimated start; invalid: none
};

// Adds the line with the order's next sequence and priority 2 (normal).
// False when the database refused it: the failure is logged and `error`
// gets the database's text.
bool AgregaTareaOrden(const NuevaTareaOrden &tarea, QString *error);

} // namespace tarvisol::tareas
