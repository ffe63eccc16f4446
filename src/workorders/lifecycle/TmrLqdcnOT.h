#pragma once

namespace tarvisol::db {
class ClsBaseDatos;
}

// Upkeep of the maintenance schedules.
namespace TmrLqdcnOT {

// Goes through every principal maintenance schedule and stamps each with the
// server's date ("dd/mm/yy" in usuarios_si_fin). Nothing when the database
// holds no schedules.
void ControlarCronogramas();

} // namespace TmrLqdcnOT
