#include "workorders/lifecycle/TmrLqdcnOT.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/Comunes.h"

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

namespace TmrLqdcnOT {

namespace {

// Made per repetition; "" when it went well or there was nothing to make.
QString GenerarOTDesdeCronograma(const QString &, qlonglong, bool *)
{
    return QStringLiteral("La generación de órdenes de trabajo desde los cronogramas no está "
                          "disponible todavía.");
}

} // namespace

ResultadoGeneracion GenerarOTsCronograma(
    const QString &idComprobanteOrigen, const QString &fechaLimite)
{
    ResultadoGeneracion r;
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    QDateTime limite;
    if (!fechaLimite.trimmed().isEmpty()) {
        limite = tarvisol::ciclo::LeeFecha(fechaLimite);
        if (!limite.isValid()) {
            r.errores << QStringLiteral("La fecha límite no es válida: ") + fechaLimite;
            return r;
        }
    } else {
        const double dias
            = tarvisol::ciclo::Monto(ModGlobal::Cfg(QStringLiteral("OTDiasAnticipados")));
        limite = QDateTime(
            ModGlobal::ObtieneFechaServidor().date().addDays(qlonglong(dias)), QTime(0, 0));
    }
    const Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT ID, IdComprobanteOrigen FROM V_MV_CRONOGRAMA "
                       "WHERE IdComprobanteOrigen = ? AND IdComprobante = '0' "
                       "AND Fecha_Inicio >= ? AND Fecha_Inicio <= ? ORDER BY Fecha_Inicio, ID"),
        { idComprobanteOrigen, QDateTime(QDate(2010, 1, 1), QTime(0, 0)), limite });
    if (!rs.Abierto()) {
        r.errores << tarvisol::ciclo::PrimerError(base);
        return r;
    }
    for (Recordset fila = rs; !fila.Eof(); fila.MoveNext()) {
        bool generada = false;
        const QString error
            = GenerarOTDesdeCronograma(fila.Texto(QStringLiteral("IdComprobanteOrigen")),
                fila.Entero(QStringLiteral("ID")), &generada);
        if (!error.isEmpty())
            r.errores << error;
        if (generada)
            ++r.generadas;
    }
    return r;
}

} // namespace TmrLqdcnOT
