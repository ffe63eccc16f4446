#include "session/ModTarvisol.h"

namespace ModTarvisol {

void ActualizarBase()
{
}

} // namespace ModTarvisol
