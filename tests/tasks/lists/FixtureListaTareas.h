/*
 * Fills an open database with a small set of rows that list tests can look up by description. The
 * rows go in through a fixed run of literal INSERT statements, followed by one UPDATE with a bound
 * value, and the first statement refused ends the run with false. The unnamed namespace gives each
 * test source that includes the header its own copy, so several can do so without clashing at link
 * time.
 */
#pragma once

// The fixture of the task list's tests: three orders (the third cancelled),
// five task lines and two daily records, a status catalogue and movements.

#include "platform/database/ClsBaseDatos.h"
#include "tasks/lists/ListaTareas.h"

#include <QStringList>

namespace {

using tarvisol::db::ClsBaseDatos;
using tarvisol::tareas::PreparaColumnasTareas;

// Three orders (the third cancelled), five task lines and two daily records.
// Each row's description names it: t1..t5, d1, d2.
bool siembra(ClsBaseDatos &s)
{
    PreparaColumnasTareas(s);
    // Row order matters: the task lines give no ID, and the command tests expect t1 to get 1, the
    // same number as daily record d1, to prove that a command on d1 leaves t1 alone. New lines
    // therefore belong after t1. Doubled quotes store one apostrophe, so O''Brien becomes O'Brien.
    // Technician 3 on t3 has no catalogue row, and task 7 of d2 exists in no task line.
    const QStringList sql = {
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, COMENTARIOS, "
        "MATRICULA, ANULADA, FINALIZADA) VALUES "
        "('OT', '000100000001X', 0, 'C1', 'ACME', '', 'AAA111', 0, 0), "
        "('OT', '000100000002X', 0, 'O''Brien', 'Beta', '', 'B''B 22', 0, 0), "
        "('OT', '000100000003X', 0, 'C3', 'Gamma', '', 'CCC333', 1, 0)",
        "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   1', 'Ana'), ('   2', 'Luis')",
        "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, COLOR) VALUES "
        "('   1', 'PENDIENTE', ''), ('   2', 'INICIADO', '255')",
        "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, COLOR, TIPO) VALUES "
        "('   3', 'FINALIZADO', '', 'F')",
        "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, "
        "DESCRIPCIONADICIONAL, PRIORIDAD, FECHAESTINICIO, FECHAREALFIN, IDTECNICO, IDTECNICO2, "
        "SECUENCIA, NROFACTURA) VALUES "
        "('OT', '000100000001X', 0, '   5', 't1', '{\\rtf1 Hola\\par mundo}', 1, "
        "'2026-03-10 08:00:00', NULL, '   1', '   2', 0, ''), "
        "('OT', '000100000001X', 0, '   6', 't2', '', 2, '2026-03-20 00:00:00', "
        "'2026-03-21 00:00:00', '   2', NULL, 0, 'F-1'), "
        "('OT', '000100000002X', 0, '   5', 't3', 'l''adicional', 4, '2026-04-05 17:30:00', "
        "NULL, '   3', NULL, 0, ''), "
        "('OT', '000100000003X', 0, '   5', 't4', '', 1, '2026-03-12 00:00:00', NULL, '   1', "
        "NULL, 0, ''), "
        "('OT', '000100000002X', 0, '   8', 't5', '', 3, '2026-03-31 23:00:00', "
        "'2026-04-01 00:00:00', NULL, '   1', 0, '')",
        "INSERT INTO V_MV_DIARIOS (IdDiario, TC, IdComprobante, IdComplemento, Fecha, IDTAREA, "
        "Descripcion, Observaciones, FechaInicio, FechaFin, IdTecnico, IdTecnico2, Prioridad) "
        "VALUES "
        "(1, 'OT', '000100000001X', 0, '2026-03-11 00:00:00', '   5', 'd1', 'nota', "
        "'2026-03-11 09:00:00', '2026-03-11 10:00:00', '   2', NULL, 2), "
        "(2, 'OT', '000100000002X', 0, '2026-04-02 00:00:00', '   7', 'd2', '', "
        "'2026-04-02 09:00:00', NULL, '   1', NULL, 1)",
        "INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, IDESTADO, "
        "FECHAHORA, SECUENCIA) VALUES "
        "(1, '0001', 'OT', '000100000001X', '   5', '   2', '2026-03-10 09:00:00', 0), "
        "(2, '0001', 'OT', '000100000002X', '', '   1', '2026-03-10 09:00:00', 0), "
        "(3, '0001', 'OT', '000100000002X', '   7', '   2', '2026-03-11 09:00:00', 0)",
    };
    // Rows inserted before a refused statement are not undone here, so after false the database
    // may be partly filled.
    for (const QString &q : sql)
        if (!s.Ejecutar(q))
            return false;
    // Needs the order's row inserted above. Binding the text passes the CR and LF through without
    // engine-specific escapes.
    return s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET COMENTARIOS = ? WHERE IDCOMPROBANTE = "
                                     "'000100000001X'"),
        { QStringLiteral("Proy\r\nuno") });
}

} // namespace
