#pragma once

#include "session/FormatoRegional.h"

#include <QString>

namespace prueba {

// The workstation's short date set for one case and put back when the case
// ends, also when a check stops it early, so the next case starts on the
// date form it expects. With `tambienSistema` the system's form the regional
// check compares with is set and put back alike.
class FechaCortaDePrueba
{
public:
    explicit FechaCortaDePrueba(const QString &corta, bool tambienSistema = false)
        : m_corta(ModGlobal::Regional().FechaCorta)
        , m_sistema(ModGlobal::FormatoFechaSistema)
        , m_tambienSistema(tambienSistema)
    {
        ModGlobal::Regional().FechaCorta = corta;
        if (m_tambienSistema)
            ModGlobal::FormatoFechaSistema = corta;
    }
    ~FechaCortaDePrueba()
    {
        ModGlobal::Regional().FechaCorta = m_corta;
        if (m_tambienSistema)
            ModGlobal::FormatoFechaSistema = m_sistema;
    }
    FechaCortaDePrueba(const FechaCortaDePrueba &) = delete;
    FechaCortaDePrueba &operator=(const FechaCortaDePrueba &) = delete;

private:
    const QString m_corta;
    const QString m_sistema;
    const bool m_tambienSistema;
};

} // namespace prueba
