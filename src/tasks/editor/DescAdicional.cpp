#include "tasks/editor/DescAdicional.h"

#include "platform/database/ClsBaseDatos.h"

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

QString TablaDescAdicional(const QString &tabla)
{
    return esDiarios(tabla) ? QStringLiteral("V_MV_DIARIOS") : QStringLiteral("V_MV_CPTETAREAS");
}

bool GrabaDescAdicional(db::ClsBaseDatos &base, const QString &tabla, const QString &id,
    const QString &texto, int *filas)
{
    if (filas)
        *filas = 0;
    bool esNumero = false;
    const qint64 numero = id.trimmed().toLongLong(&esNumero);
    if (!esNumero)
        return false;
    base.Errors().Clear();
    QString guardado = texto;
    guardado.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const bool ok = base.Ejecutar(QStringLiteral("UPDATE ") + TablaDescAdicional(tabla)
            + QStringLiteral(" SET ") + ColumnaDescAdicional(tabla)
            + QStringLiteral(" = ? WHERE ") + ClaveDescAdicional(tabla) + QStringLiteral(" = ?"),
        { guardado, numero }, filas);
    return ok && base.Errors().Count() == 0;
}

EncabezadoDescAdicional LeeEncabezadoDescAdicional(
    db::ClsBaseDatos &base, const QString &tabla, const QString &id)
{
    const QString t = TablaDescAdicional(tabla);
    db::Recordset fila = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE ") + ClaveDescAdicional(tabla)
            + QStringLiteral(" = ?"),
        { id.trimmed().toLongLong() });
    EncabezadoDescAdicional e;
    e.idComprobante = fila.Texto(QStringLiteral("IdComprobante"));
    e.tecnico = fila.Texto(QStringLiteral("IdTecnico"));
    e.tarea = fila.Texto(QStringLiteral("IDTAREA"));
    db::Recordset nombre = base.AbrirRecordset(
        QStringLiteral("SELECT Nombre FROM V_TA_TECNICOS WHERE IDTECNICO = ?"), { e.tecnico });
    db::Recordset descripcion = base.AbrirRecordset(
        QStringLiteral("SELECT DESCRIPCION FROM ") + t + QStringLiteral(" WHERE IDTAREA = ?"),
        { e.tarea });
    e.nombreTecnico = nombre.Texto(QStringLiteral("Nombre"));
    e.descripcionTarea = descripcion.Texto(QStringLiteral("DESCRIPCION"));
    return e;
}

} // namespace tarvisol::tareas
