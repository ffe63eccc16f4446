/*
 * Accepts a work order as the origin of its schedule. The checks run in order (the order exists,
 * it belongs to the account, it has a schedule row) and the first that fails decides the message.
 * Principal is written only after they pass, so a refused order changes nothing. The outcome goes
 * back as an AvisoOrigen for the caller to show.
 */
#include "workorders/lifecycle/OrigenOT.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/Comunes.h"

namespace tarvisol::ciclo {

namespace {
const QString Atencion = QStringLiteral("ATENCION");
} // namespace

AvisoOrigen MarcaOrdenOrigen(const QString &cuenta, const QString &numero)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // PrimerError reads this shared list; an error left by earlier work would otherwise be
    // reported as this call's.
    base.Errors().Clear();
    auto fallaBase = [&base]() {
        return AvisoOrigen { PrimerError(base), QString(), vb::vbOKOnly };
    };
    const db::Recordset orden = base.AbrirRecordset(
        QStringLiteral("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = ?"),
        { numero });
    if (!orden.Abierto())
        return fallaBase();
    if (orden.Eof()) {
        return { QStringLiteral("EL COMPROBANTE INFORMADO ES INEXISTENTE!"), Atencion,
            vb::vbInformation };
    }
    // Only the account passed in is trimmed, and case is ignored: " ab1 " matches a stored "AB1".
    if (cuenta.trimmed().compare(orden.Texto(0), Qt::CaseInsensitive) != 0) {
        return { QStringLiteral("LA CUENTA NO CORRESPONDE AL COMPROBANTE INFORMADO!"), Atencion,
            vb::vbInformation };
    }
    const db::Recordset cronograma = base.AbrirRecordset(
        QStringLiteral("SELECT Principal FROM V_MV_CRONOGRAMA WHERE IdComprobante = ?"),
        { numero });
    if (!cronograma.Abierto())
        return fallaBase();
    if (cronograma.Eof()) {
        return { QStringLiteral("EL COMPROBANTE INFORMADO NO TIENE CRONOGRAMA"), Atencion,
            vb::vbInformation };
    }
    // A row already marked skips the write and is accepted all the same.
    if (cronograma.Numero(QStringLiteral("Principal")) == 0
        && !db::EjecutarEnTransaccion(base,
            QStringLiteral("UPDATE V_MV_CRONOGRAMA SET Principal = 1 "
                           "WHERE IdComprobante = ?"),
            { numero })) {
        return { db::MotivoGuardadoFallido(base,
                     QStringLiteral("el cronograma principal de la orden ") + numero.trimmed(),
                     QString()),
            QString(), vb::vbOKOnly };
    }
    // The empty texto is what aceptado() reads as success.
    return {};
}

} // namespace tarvisol::ciclo
