#pragma once

#include "session/FormatoRegional.h"

#include <QLocale>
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

// The short date of an Argentine desktop (Spanish, Argentina: "d/M/yy"),
// with which a test that reads a date in a list or a box sees what a user
// there sees ("10/3/2026"), on whatever machine it runs.
inline QString FechaCortaArgentina()
{
    return QLocale(QLocale::Spanish, QLocale::Argentina).dateFormat(QLocale::ShortFormat);
}

} // namespace prueba
