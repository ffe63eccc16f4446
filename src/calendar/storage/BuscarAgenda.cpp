/*
 * Searches one agenda's stored events by text and formats their starts for display. BuscaEnAgenda
 * surrounds the trimmed text with wildcards, binds that pattern once for Body and once for
 * Subject, and copies the rows in start order, EventID settling ties.
 */
#include "calendar/storage/BuscarAgenda.h"

#include "calendar/storage/SQLDataHelper.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"

namespace tarvisol::calendar {

// Each special character gets a backslash before it, the backslash included: "5%_a" becomes
// "%5\%\_a%". An empty text gives "%%", which matches any text.
QString PatronContiene(const QString &texto)
{
    QString r = QStringLiteral("%");
    for (const QChar ch : texto) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += ch;
    }
    return r + QLatin1Char('%');
}

QString TextoInicio(const QDateTime &inicio)
{
    return ModGlobal::TextoFechaGeneral(inicio);
}

QList<CitaEncontrada> BuscaEnAgenda(db::ClsBaseDatos &base, const QString &nombreAgenda,
    const QDate &desde, const QString &texto, bool *leido)
{
    QList<CitaEncontrada> citas;
    if (leido)
        *leido = true;
    // An invalid day runs no query and leaves `leido` true, so the empty list counts as an answer.
    if (!desde.isValid())
        return citas;
    // The text as typed: "%" and "_" keep their wildcard meaning.
    const QString patron = QLatin1Char('%') + db::ClsBaseDatos::PatronComoEscrito(texto.trimmed())
        + QLatin1Char('%');
    const QString &escape = db::ClsBaseDatos::EscapeLike;
    // The day is bound as its midnight, so an event starting at 00:00 on `desde` is found.
    db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT EventID, StartDateTime, Subject, Body FROM CalendarEvents "
                       "WHERE NombreAgenda = ? AND StartDateTime >= ? AND (Body LIKE ?")
            + escape + QStringLiteral(" OR Subject LIKE ?") + escape
            + QStringLiteral(") ORDER BY StartDateTime, EventID"),
        { nombreAgenda, QDateTime(desde, QTime(0, 0)), patron, patron });
    if (leido)
        *leido = rs.Abierto();
    for (; !rs.Eof(); rs.MoveNext()) {
        CitaEncontrada c;
        c.EventID = int(rs.Entero(QStringLiteral("EventID")));
        c.StartDateTime = SQLDataHelper::LeeFecha(rs.Valor(QStringLiteral("StartDateTime")));
        c.Subject = rs.Texto(QStringLiteral("Subject"));
        c.Body = rs.Texto(QStringLiteral("Body"));
        citas.append(c);
    }
    return citas;
}

} // namespace tarvisol::calendar
