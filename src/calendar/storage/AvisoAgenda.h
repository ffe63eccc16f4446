#pragma once

#include <QDateTime>
#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::calendar {

// Writes an alarm into MV_AGENDA: `texto` at `momento` (date and alarm
// moment alike) in agenda `agenda`, in column MENSAJE for an agenda note
// (`esAgenda`), NOTASDELDIA for a day note. Nothing is written when that
// agenda already has a row with that column filled (an empty text counts)
// alarmed at that moment. False
// only when the database refused the row; `error` then says why.
bool GrabaAvisoAgenda(db::ClsBaseDatos &b, bool esAgenda, const QDateTime &momento,
    const QString &agenda, const QString &texto, QString *error);

} // namespace tarvisol::calendar
