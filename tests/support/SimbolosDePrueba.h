#pragma once

#include "session/FormatoRegional.h"

#include <QString>

namespace prueba {

// The workstation's decimal symbol set for one case ("," or "."), the other
// one grouping thousands, for numbers and amounts alike; put back when the
// case ends, also when a check stops it early.
class SimbolosDePrueba
{
public:
    explicit SimbolosDePrueba(const QString &decimal)
        : m_antes(ModGlobal::Regional())
    {
        const QString miles = decimal == QLatin1String(",") ? QStringLiteral(".")
                                                            : QStringLiteral(",");
        ModGlobal::ConfiguracionRegional &r = ModGlobal::Regional();
        r.SimboloDecimal = r.SimboloDecimalMoneda = decimal;
        r.SimboloMiles = r.SimboloMilesMoneda = miles;
    }
    ~SimbolosDePrueba()
    {
        ModGlobal::ConfiguracionRegional &r = ModGlobal::Regional();
        r.SimboloDecimal = m_antes.SimboloDecimal;
        r.SimboloMiles = m_antes.SimboloMiles;
        r.SimboloDecimalMoneda = m_antes.SimboloDecimalMoneda;
        r.SimboloMilesMoneda = m_antes.SimboloMilesMoneda;
    }
    SimbolosDePrueba(const SimbolosDePrueba &) = delete;
    SimbolosDePrueba &operator=(const SimbolosDePrueba &) = delete;

private:
    const ModGlobal::ConfiguracionRegional m_antes;
};

} // namespace prueba
