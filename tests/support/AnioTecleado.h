#pragma once

#include <QDate>
#include <QString>

namespace prueba {

// A year a few years from today's, as a user types it with two digits: the
// case keeps the same distance from today at whatever moment it runs, so the
// nearest-century reading it checks gives `anio` then too. The cases build it
// from the test process's own today, the clock the readers take.
struct AnioTecleado
{
    int anio;
    QString dosCifras;
};

inline AnioTecleado anioTecleado(int desdeHoy)
{
    const int anio = QDate::currentDate().year() + desdeHoy;
    return { anio, QStringLiteral("%1").arg(anio % 100, 2, 10, QLatin1Char('0')) };
}

} // namespace prueba
