#pragma once

#include <QString>

namespace ModGlobal {
// Writes one access-log row for this run of the session routine.
void RegistraAcceso(const QString &programa);
} // namespace ModGlobal
