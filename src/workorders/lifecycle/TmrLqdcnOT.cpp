#include "workorders/lifecycle/TmrLqdcnOT.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

#include <QDate>

namespace TmrLqdcnOT {

void ControlarCronogramas()
{
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (!base.ExisteTabla(QStringLiteral("v_mv_cronograma")))
        return;
    tarvisol::db::Recordset rs = base.AbrirRecordset(QStringLiteral(
        "select * from v_mv_cronograma where principal = 1 order by cuenta, idcomprobante"));
    const QString hoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yy"));
    for (; !rs.Eof(); rs.MoveNext())
        base.Ejecutar(QStringLiteral("UPDATE v_mv_cronograma SET usuarios_si_fin = ? WHERE id = ?"),
            { hoy, rs.Valor(QStringLiteral("id")) });
}

} // namespace TmrLqdcnOT
