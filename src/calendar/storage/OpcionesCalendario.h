#pragma once

#include <QSettings>

namespace tarvisol::calendar {

// The per-user settings of the calendar: the data-provider chooser's texts
// (section "Provider") and the advanced options ("AdvancedOptions").
inline QSettings OpcionesCalendario()
{
    return QSettings(QStringLiteral("Tarvisol"), QStringLiteral("OpcionesCalendario"));
}

} // namespace tarvisol::calendar
