#pragma once

#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QString>

namespace prueba {

// Starts the program's world anew: no session, and the program's data and
// INI files in `carpeta`.
inline void ReiniciaProcesoEn(const QString &carpeta)
{
    ModGlobal::ReiniciaProceso();
    tarvisol::db::ClsBaseDatos::setCarpetaDatos(carpeta);
    tarvisol::ClsArchivoIni::setCarpeta(carpeta);
}

// Opens the program's session as the start-up does, from the connection
// text `parametro` (a test database's, or one a user's shortcut changed).
inline bool IniciaSesion(const QString &parametro)
{
    QString conexion;
    return ModGlobal::IniciaSesion(false, parametro, conexion, 3);
}

// Starts a test of the main window's world anew: no session, the program's
// data and INI files in `carpeta`, and regional settings the regional check
// finds in order whatever the machine's locale (comma decimals, day-first dates).
inline void ReiniciaProcesoVentana(const QString &carpeta)
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::ReiniciaRegional();
    ModGlobal::ConfiguracionRegional &r = ModGlobal::Regional();
    r.SimboloDecimal = r.SimboloDecimalMoneda = QStringLiteral(",");
    r.SimboloMiles = r.SimboloMilesMoneda = QStringLiteral(".");
    r.DigitosMoneda = r.DigitosNumero = 2;
    r.FechaCorta = QStringLiteral("dd/MM/yyyy");
    r.FormatoHora = QStringLiteral("HH:mm:ss");
    tarvisol::db::ClsBaseDatos::setCarpetaDatos(carpeta);
    tarvisol::ClsArchivoIni::setCarpeta(carpeta);
}

} // namespace prueba
