#pragma once

#include "session/FormatoRegional.h"

#include <QString>

namespace prueba {

// The workstation's short date set for one case and put back when the case
// ends, also when a check stops it early, so the next case starts on the
// date form it expects. It is one datum: every writer and reader of short
// dates, the regional check's FormatoFechaSistema included, sees it.
class FechaCortaDePrueba
{
public:
    explicit FechaCortaDePrueba(const QString &corta)
        : m_corta(ModGlobal::Regional().FechaCorta)
    {
        ModGlobal::Regional().FechaCorta = corta;
    }
    ~FechaCortaDePrueba() { ModGlobal::Regional().FechaCorta = m_corta; }
    FechaCortaDePrueba(const FechaCortaDePrueba &) = delete;
    FechaCortaDePrueba &operator=(const FechaCortaDePrueba &) = delete;

private:
    const QString m_corta;
};

} // namespace prueba
