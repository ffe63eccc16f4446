#pragma once

// Runs one of the schema upgrade's scripts on the session, as the upgrade
// runs it: the tables a test needs laid out as the program lays them out.
// The scripts' folder is the test target's TARVISOL_CARPETA_ACTUALIZACION.

#include "session/Stuff3.h"

#include <QString>

#ifndef TARVISOL_CARPETA_ACTUALIZACION
#error "GuionDePrueba.h needs TARVISOL_CARPETA_ACTUALIZACION, the upgrade scripts' folder"
#endif

namespace prueba {

// True when every statement of `archivo` ran.
inline bool GuionDeActualizacion(const char *archivo)
{
    bool acceso = true;
    bool completo = false;
    stuff3::Ejecutar(QStringLiteral(TARVISOL_CARPETA_ACTUALIZACION "/") + QLatin1String(archivo),
        nullptr, QString(), acceso, false, nullptr, &completo);
    return completo;
}

} // namespace prueba
