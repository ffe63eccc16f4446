#pragma once

#include <QString>

namespace tarvisol::ClsUtilidades {

// Each word with its first letter in capitals and the rest in small letters.
QString NombrePropio(const QString &texto);

} // namespace tarvisol::ClsUtilidades
