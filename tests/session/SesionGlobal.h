#pragma once

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/BaseDePrueba.h"

namespace prueba {

// Opens the process's main session (ModGlobal::BaseDatos) on the test
// database and gives it the base schema, as the start-up does.
inline bool AbreSesionGlobal(BaseDePrueba &b)
{
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    b.configura(s);
    if (!s.Conectar(false))
        return false;
    return tarvisol::esquema::ActualizaEsquema(s);
}

} // namespace prueba

#define REQUIERE_SESION_GLOBAL(b)                                                           \
    do {                                                                                   \
        REQUIERE_BASE(b);                                                                  \
        QVERIFY2(prueba::AbreSesionGlobal(b), "no se pudo abrir la sesión principal");      \
    } while (false)
