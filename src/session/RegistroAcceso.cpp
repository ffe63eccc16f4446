#include "session/RegistroAcceso.h"

namespace ModGlobal {

void RegistraAcceso(const QString &)
{
}

} // namespace ModGlobal
