/*
 * Stores and reads the long text of a row that lives in one of two tables. One test on the table's
 * name chooses the table, the key and the text column together, and both the update and the
 * heading query are built from those choices. Row ids and texts are bound as parameters.
 */
#include "tasks/editor/DescAdicional.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/EscriturasSueltas.h"

namespace tarvisol::tareas {

namespace {

bool esDiarios(const QString &tabla)
{
    return tabla.trimmed().compare(QLatin1String("V_MV_DIARIOS"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString ColumnaDescAdicional(const QString &tabla)
{
    return esDiarios(tabla) ? QStringLiteral("observaciones")
                            : QStringLiteral("DESCRIPCIONADICIONAL");
}

QString ClaveDescAdicional(const QString &tabla)
{
    return esDiarios(tabla) ? QStringLiteral("IdDiario") : QStringLiteral("ID");
}

// The caller's name only selects between two literals and never enters a statement itself, so an
// unknown or empty name leads to the task lines.
QString TablaDescAdicional(const QString &tabla)
{
    return esDiarios(tabla) ? QStringLiteral("V_MV_DIARIOS") : QStringLiteral("V_MV_CPTETAREAS");
}

bool GrabaDescAdicional(db::ClsBaseDatos &base, const QString &tabla, const QString &id,
    const QString &texto, int *filas)
{
    // Set before the early return, so a caller never reads a stale count.
    if (filas)
        *filas = 0;
    bool esNumero = false;
    const qint64 numero = id.trimmed().toLongLong(&esNumero);
    if (!esNumero)
        return false;
    base.Errors().Clear();
    QString guardado = texto;
    // Existing pairs are reduced to a single line feed first; otherwise a CR LF already in the
    // text would become CR CR LF.
    guardado.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const bool ok = db::EjecutarEnTransaccion(base,
        QStringLiteral("UPDATE ") + TablaDescAdicional(tabla) + QStringLiteral(" SET ")
            + ColumnaDescAdicional(tabla) + QStringLiteral(" = ? WHERE ")
            + ClaveDescAdicional(tabla) + QStringLiteral(" = ?"),
        { guardado, numero }, filas);
    // The list was emptied before the update, so an entry here comes from this write. The row
    // count is not looked at: a caller that must know whether the row was there checks filas.
    return ok && base.Errors().Count() == 0;
}

EncabezadoDescAdicional LeeEncabezadoDescAdicional(
    db::ClsBaseDatos &base, const QString &tabla, const QString &id, bool *leido)
{
    const QString t = TablaDescAdicional(tabla);
    // The technician's name and the task's description (that of the first
    // row of the table with the task's code) beside the row's own columns.
    const db::Recordset fila = base.AbrirRecordset(
        QStringLiteral("SELECT R.IdComprobante, R.IdTecnico, R.IDTAREA, "
                       "(SELECT Nombre FROM V_TA_TECNICOS WHERE IDTECNICO = R.IdTecnico "
                       "LIMIT 1) AS NOMBRE_T, (SELECT DESCRIPCION FROM ")
            + t + QStringLiteral(" WHERE IDTAREA = R.IDTAREA LIMIT 1) AS DESCRIPCION_T FROM ") + t
            + QStringLiteral(" R WHERE R.") + ClaveDescAdicional(tabla) + QStringLiteral(" = ?"),
        { id.trimmed().toLongLong() });
    // Tells a refused read from a row that is missing, since the heading's texts alone do not show
    // which it was.
    if (leido)
        *leido = fila.Abierto();
    EncabezadoDescAdicional e;
    e.idComprobante = fila.Texto(QStringLiteral("IdComprobante"));
    e.tecnico = fila.Texto(QStringLiteral("IdTecnico"));
    e.tarea = fila.Texto(QStringLiteral("IDTAREA"));
    e.nombreTecnico = fila.Texto(QStringLiteral("NOMBRE_T"));
    e.descripcionTarea = fila.Texto(QStringLiteral("DESCRIPCION_T"));
    return e;
}

} // namespace tarvisol::tareas
