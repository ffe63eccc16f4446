#pragma once

#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QFile>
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

// The technicians' and cash boxes' tables of the ERP database, which other
// parts of the program own, as the main window reads them; a base schema
// that holds them already keeps its own.
inline bool CreaTecnicosYCajas(tarvisol::db::ClsBaseDatos &s)
{
    for (const char *d : { "CREATE TABLE V_TA_TECNICOS (IDTECNICO {TEXTO(4)}, NOMBRE {TEXTO(50)}, "
                           "USUARIOASOCIADO {TEXTO(50)}, OCULTARCLIENTE {BIT})",
             "CREATE TABLE V_TA_CAJAS (IDCAJAS {TEXTO(4)}, DESCRIPCION {TEXTO(50)})" }) {
        const QString tabla = QString::fromLatin1(d).section(QLatin1Char(' '), 2, 2);
        if (!s.ExisteTabla(tabla) && !s.Ejecutar(s.AdaptarDDL(QLatin1String(d))))
            return false;
    }
    return true;
}

// Starts a test of the main window's world anew: no session, the program's
// data and INI files in `carpeta`, and regional settings the regional check
// finds in order whatever the machine's locale (comma decimals, day-first dates).
inline void ReiniciaProcesoVentana(const QString &carpeta)
{
    ReiniciaProcesoEn(carpeta);
    ModGlobal::ReiniciaRegional();
    ModGlobal::ConfiguracionRegional &r = ModGlobal::Regional();
    r.SimboloDecimal = r.SimboloDecimalMoneda = QStringLiteral(",");
    r.SimboloMiles = r.SimboloMilesMoneda = QStringLiteral(".");
    r.DigitosMoneda = r.DigitosNumero = 2;
    r.FechaCorta = QStringLiteral("dd/MM/yyyy");
    r.FormatoHora = QStringLiteral("HH:mm:ss");
}

// The same, and no program INI file left in `carpeta` by the case before:
// each case opens the main window on its defaults.
inline void ReiniciaProcesoVentanaSinIni(const QString &carpeta)
{
    ReiniciaProcesoVentana(carpeta);
    QFile::remove(tarvisol::ClsArchivoIni::RutaDe(QLatin1String(ModGlobal::ArchivoIniPrograma)));
}

} // namespace prueba
