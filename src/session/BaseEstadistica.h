#pragma once

namespace ModGlobal {
// Opens the statistics session and sets the main session's time-out.
void ConectaBaseEstadistica();
} // namespace ModGlobal
