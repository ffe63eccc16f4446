/*
 * Pins the process to /etc/localtime through TZ, leaving a TZ already set, even empty, alone.
 */
#include "platform/core/ZonaHoraria.h"

#include <QFileInfo>
#include <QtGlobal>

namespace tarvisol {

void FijaZonaHorariaDelSistema()
{
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
}

} // namespace tarvisol
