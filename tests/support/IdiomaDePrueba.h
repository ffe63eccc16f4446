#pragma once

#include "session/FormatoRegional.h"

#include <QLocale>

namespace prueba {

// The user's desktop set for one case and put back when the case ends, also
// when a check stops it early: the system locale the program takes the names
// of days and months and the long date from (set before the windows it shows
// are built, as a widget takes its locale when it is made) and, with
// `regional`, the regional settings that locale gives (its short date, time
// format and symbols).
class IdiomaDePrueba
{
public:
    explicit IdiomaDePrueba(const QLocale &idioma, bool regional = false)
        : m_idioma(QLocale())
        , m_regional(ModGlobal::Regional())
    {
        QLocale::setDefault(idioma);
        if (regional)
            ModGlobal::Regional() = ModGlobal::ConfiguracionRegional::DeLocale(idioma);
    }
    ~IdiomaDePrueba()
    {
        QLocale::setDefault(m_idioma);
        ModGlobal::Regional() = m_regional;
    }
    IdiomaDePrueba(const IdiomaDePrueba &) = delete;
    IdiomaDePrueba &operator=(const IdiomaDePrueba &) = delete;

private:
    const QLocale m_idioma;
    const ModGlobal::ConfiguracionRegional m_regional;
};

} // namespace prueba
