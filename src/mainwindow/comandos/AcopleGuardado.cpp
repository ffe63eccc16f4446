/*
 * Keeps one TA_CONFIG_FORM row cached in memory for the current key. Lado and Graba both go
 * through leeSiHaceFalta, which queries when nothing has been read yet or when the key has
 * changed; a failed query leaves the cached state as it was. Graba then compares the new side with
 * the cached row and, if they differ, replaces the row by a delete and an insert.
 */
#include "mainwindow/comandos/AcopleGuardado.h"

#include "mainwindow/comandos/DisposicionVentana.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

namespace tarvisol::mainwindow {

namespace {

const QString Condicion = QStringLiteral(
    " WHERE USUARIO = ? AND FORMULARIO = 'FrmMain' AND TIPOOBJETO = 'ToolBarChecks'"
    " AND NOMBRE = 'TbarTareas' AND PROPIEDAD = 'Acoplar'");

} // namespace

QString AcopleGuardado::ClaveAcople()
{
    // Cut at the width of USUARIO, as every key of the table is stored.
    return (ClsInfoSistema::NombreMaquina() + QLatin1Char('|') + ClsInfoSistema::UsuarioWindows()
        + QLatin1Char('|') + ModGlobal::UsuarioSesion)
        .left(150);
}

bool AcopleGuardado::leeSiHaceFalta()
{
    const QString clave = ClaveAcople();
    if (m_leido && clave == m_clave)
        return true;
    // The check below counts errors, so one left by an earlier statement would make a good read
    // look failed.
    m_base.Conexion().Errors.Clear();
    db::Recordset rs = m_base.AbrirRecordset(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM")
            + Condicion + QStringLiteral(" ORDER BY ID"),
        { clave });
    if (!rs.Abierto() || m_base.Conexion().Errors.Count() > 0) {
        ModGlobal::AnotaLog(QStringLiteral("AcopleGuardado"),
            QStringLiteral("No se pudo leer el lado del panel de tareas: ")
                + m_base.Errors().PrimeraDescripcion());
        m_base.Conexion().Errors.Clear();
        return false;
    }
    m_clave = clave;
    m_leido = true;
    // Without a row the side becomes "Abajo" but m_hayFila stays false, so a later Graba("Abajo")
    // still inserts it.
    m_hayFila = !rs.Eof();
    m_guardado = m_hayFila ? rs.Texto(QStringLiteral("VALOR")) : QString();
    m_lado = m_hayFila ? m_guardado : LadoAcople::Abajo;
    return true;
}

QString AcopleGuardado::Lado(bool *leido)
{
    const bool ok = leeSiHaceFalta();
    if (leido)
        *leido = ok;
    return m_lado;
}

bool AcopleGuardado::Graba(const QString &lado)
{
    // Set before the read, so that the side holds even when the read fails and this returns early.
    m_lado = lado;
    if (!leeSiHaceFalta())
        return false;
    // A read that did go to the table has just put the stored side in m_lado, so the new one is
    // set again.
    m_lado = lado;
    if (m_hayFila && m_guardado == lado)
        return true;

    // Delete and insert together, so that a failed insert never leaves the
    // user without a row (and duplicates left by older versions go too).
    const bool propia = !m_base.EnTransaccion();
    // Inside a caller's transaction nothing is begun, confirmed or undone here; that stays with
    // the caller.
    if (propia && !m_base.IniciarTransaccion()) {
        ModGlobal::AnotaLog(QStringLiteral("AcopleGuardado"),
            QStringLiteral("No se pudo guardar el lado del panel de tareas: ")
                + m_base.Errors().PrimeraDescripcion());
        m_base.Conexion().Errors.Clear();
        return false;
    }
    bool ok
        = m_base.Ejecutar(QStringLiteral("DELETE FROM TA_CONFIG_FORM") + Condicion, { m_clave });
    ok = ok
        && m_base.Ejecutar(
            QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, "
                           "PROPIEDAD, VALOR) VALUES ('FrmMain', ?, 'ToolBarChecks', "
                           "'TbarTareas', 'Acoplar', ?)"),
            { m_clave, lado });
    // The reason is copied before the transaction is ended, since that step may change the error
    // list.
    const QString motivo = m_base.Errors().PrimeraDescripcion();
    if (propia) {
        if (ok)
            ok = m_base.ConfirmarTransaccion();
        else
            m_base.DeshacerTransaccion();
    }
    // The side stays in use; nobody is asked, and the log says why it was
    // not kept.
    if (!ok)
        ModGlobal::AnotaLog(QStringLiteral("AcopleGuardado"),
            QStringLiteral("No se pudo guardar el lado del panel de tareas: ")
                + (motivo.isEmpty() ? m_base.Errors().PrimeraDescripcion() : motivo));
    // The cached row changes only on success, so after a failure the next Graba of this side tries
    // to write again.
    if (ok) {
        m_hayFila = true;
        m_guardado = lado;
    }
    m_base.Conexion().Errors.Clear();
    return ok;
}

} // namespace tarvisol::mainwindow
