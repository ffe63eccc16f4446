#pragma once

#include <QtGlobal>

class QFile;

namespace ModGlobal {

// The size at which the error log is set aside (as JXERR.LOG.1) and
// started anew.
inline constexpr qint64 LimiteLogErrores = 1024 * 1024;

// Opens the error log (RutaLogErrores: under TMP while TEMP is set, else in
// the user's own state folder, made readable by him only) for appending:
// made readable by its owner only, never through a link, and set aside once
// it reaches its limit. Where TMP's log cannot be opened or set aside (a
// file of another user at its name or at the name it is set aside as), the
// log in the user's own state folder is opened instead. False when neither
// can be opened.
bool AbreLogErrores(QFile &log);

} // namespace ModGlobal
