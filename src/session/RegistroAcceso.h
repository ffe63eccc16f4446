#pragma once

#include <QString>

namespace ModGlobal {

// Writes one CONTROL_ACCESO row for this run of the session routine: machine,
// user, program (`programa`, the executable's name when empty), the caption
// of the user's menu entry for the program and the time.
void RegistraAcceso(const QString &programa);

// The caption of the menu entry of `programa` that `usuario` has rights to
// (TA_TAREAS joined with TA_MENU); when none, "Menu Principal" for the
// suite's main menu program, the executable's name for the database-named or
// supervisor login, else "".
QString CaptionMenuAcceso(const QString &usuario, const QString &programa);

} // namespace ModGlobal
