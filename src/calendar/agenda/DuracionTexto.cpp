/*
 * Minutes become an English count with its unit, and such a text becomes minutes again, with no
 * state between calls. Writing takes the first unit of a table that fits; reading cuts the text
 * into a numeric start and a unit letter. An exact text reads back to the same minutes, a rounded
 * one may not.
 */
#include "calendar/agenda/DuracionTexto.h"

#include <cmath>

namespace tarvisol::agenda::Utils {

namespace {

struct Unidad
{
    qint64 minutos;
    const char *nombre;
};
// Largest first: FormatDuration stops at the first unit that fits, so the order decides the
// result.
const Unidad Unidades[]
    = { { 10080, " week" }, { 1440, " day" }, { 60, " hour" }, { 1, " minute" } };

QString conUnidad(qint64 cuenta, const char *unidad)
{
    return QString::number(cuenta) + QLatin1String(unidad)
        + (cuenta > 1 ? QStringLiteral("s") : QString());
}

} // namespace

QString FormatDuration(qint64 minutos, bool mayor)
{
    for (const Unidad &u : Unidades) {
        if (u.minutos == 1)
            break;
        if (mayor) {
            // 720 minutes are half a day, which rounds to 0, so the hour row answers with "12
            // hours".
            const auto cuenta = qint64(std::nearbyint(double(minutos) / double(u.minutos)));
            if (cuenta >= 1)
                return conUnidad(cuenta, u.nombre);
        } else if (minutos > 0 && minutos % u.minutos == 0) {
            return conUnidad(minutos / u.minutos, u.nombre);
        }
    }
    return conUnidad(minutos, " minute");
}

bool ParseDuration(const QString &texto, int &minutos)
{
    minutos = 0;
    const QString t = texto.trimmed();
    int fin = 0;
    while (fin < t.size() && QStringLiteral("-+.,0123456789").contains(t.at(fin)))
        ++fin;
    // The number as far as it reads with a point for decimals.
    const QString numero = t.left(fin);
    double valor = 0;
    bool hay = false;
    // Characters drop off the end until the rest parses: "2-3 h" reads as 2, giving 120.
    for (int largo = int(numero.size()); largo > 0 && !hay; --largo)
        valor = numero.left(largo).toDouble(&hay);
    if (!hay)
        return false;
    const QString resto = t.mid(fin).trimmed();
    double unidad = 1;
    if (!resto.isEmpty()) {
        switch (resto.at(0).toLower().unicode()) {
        case 'h':
            unidad = 60;
            break;
        case 'd':
            unidad = 1440;
            break;
        case 'w':
        case 's':
            unidad = 10080;
            break;
        default:
            break;
        }
    }
    minutos = int(std::nearbyint(valor * unidad));
    return true;
}

} // namespace tarvisol::agenda::Utils
