#pragma once

#include "session/SesionGlobal.h"

#include <QString>
#include <QTextStream>

namespace tarvisol::medida {

// The engine's throw-away database for a benchmark, with the program's main
// session open on it when `sesionGlobal`. False, with a line on `out`, when
// the engine is not to be had, so that the run goes on with the next one.
inline bool AbreBase(prueba::BaseDePrueba &b, const QString &motor, QTextStream &out,
                     bool sesionGlobal = true)
{
    if (b.valida() && (!sesionGlobal || prueba::AbreSesionGlobal(b)))
        return true;
    out << motor << ": sin base de datos\n";
    return false;
}

} // namespace tarvisol::medida
