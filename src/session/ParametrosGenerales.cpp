#include "session/ParametrosGenerales.h"

namespace ModGlobal {

void CargaParametrosGenerales(const QString &)
{
}

} // namespace ModGlobal
