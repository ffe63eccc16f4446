#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::calendar {

// One event found by the agenda search.
struct CitaEncontrada
{
    int EventID = 0;
    QDateTime StartDateTime;
    QString Subject;
    QString Body;
};

// The events of agenda `nombreAgenda` that start on `desde` or later and
// whose subject or body contains `texto` (blanks around it left out), by
// start. Every stored row of the agenda counts: ordinary events, series
// masters (by the start their row holds) and exceptions. The text travels
// bound, as typed: "%" and "_" in it are wildcards. An empty text finds
// every event of the agenda from that day on.
// `leido` says whether the search could be read (an empty list is then no
// answer).
QList<CitaEncontrada> BuscaEnAgenda(db::ClsBaseDatos &base, const QString &nombreAgenda,
    const QDate &desde, const QString &texto, bool *leido = nullptr);

// A LIKE pattern that finds `texto` anywhere, with "\" as escape character.
QString PatronContiene(const QString &texto);

// A start as the search list shows it: the regional short date and time,
// the time left out at midnight.
QString TextoInicio(const QDateTime &inicio);

} // namespace tarvisol::calendar
