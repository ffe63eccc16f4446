#include "session/BaseEstadistica.h"

#include "session/ModGlobal.h"

namespace ModGlobal {

void ConectaBaseEstadistica()
{
    TiempoEspera = 360;
}

} // namespace ModGlobal
