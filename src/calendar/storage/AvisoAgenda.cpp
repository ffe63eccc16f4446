/*
 * Writes an alarm row into MV_AGENDA after looking for one that already fills the same column for
 * that agenda and moment. The query tests the column the insert would fill, so a row with only
 * MENSAJE does not stop a day note at that time. A row found and a row inserted both return true,
 * so the caller cannot tell them apart.
 */
#include "calendar/storage/AvisoAgenda.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"

namespace tarvisol::calendar {

bool GrabaAvisoAgenda(db::ClsBaseDatos &b, bool esAgenda, const QDateTime &momento,
    const QString &agenda, const QString &texto, QString *error)
{
    // The column is one of two fixed names.
    const QString columna = esAgenda ? QStringLiteral("MENSAJE") : QStringLiteral("NOTASDELDIA");
    const db::Recordset hay = b.AbrirRecordset(
        QStringLiteral("SELECT COUNT(*) AS N FROM MV_AGENDA WHERE FECHAALARMA = ? "
                       "AND NOMBREAGENDA = ? AND ")
            + columna + QStringLiteral(" IS NOT NULL"),
        { momento, agenda });
    // Not knowing whether the agenda has one, a second one is not written.
    if (!hay.Abierto()) {
        if (error)
            *error = b.Errors().PrimeraDescripcion(QStringLiteral("No se pudo grabar el aviso."));
        return false;
    }
    if (!hay.Eof() && hay.Numero(QStringLiteral("N")) > 0)
        return true; // the agenda already has one at that moment
    // Cleared so that older errors are not mixed with those of the insert when the reason is put
    // together below.
    b.Errors().Clear();
    if (db::EjecutarEnTransaccion(b,
            QStringLiteral("INSERT INTO MV_AGENDA (") + columna
                + QStringLiteral(", FECHA, FECHAALARMA, NOMBREAGENDA) VALUES (?, ?, ?, ?)"),
            { texto, momento, momento, agenda }))
        return true;
    if (error) {
        *error = db::MotivoGuardadoFallido(b,
            esAgenda ? QStringLiteral("el mensaje de la agenda ") + agenda
                     : QStringLiteral("la nota del día de la agenda ") + agenda,
            QStringLiteral("No se pudo grabar el aviso."));
    }
    return false;
}

} // namespace tarvisol::calendar
