#pragma once

#include <QStringList>

class QTextStream;

// The schedule of this machine's backup copies from the command line, for
// the administrator: no window of the program writes it, and on the
// embedded database no other tool can (the configuration table's keys
// compare by a collation only the program knows). It works on the
// program's own session, opened from the same parameter text as the
// monitor, and writes with the program's configuration writer.
//
//   tarvisol-monitor --copias                       shows the schedule
//   tarvisol-monitor --copias carpeta RUTA          sets the backup folder
//   tarvisol-monitor --copias DÍA HH:MM             sets a weekday's hour
//                                                   (00:00: no copy that day)
//
// each followed, when needed, by the parameter text ("@Server=...;@DbName=...").
namespace ProgramaCopias {

// Runs the command whose arguments follow "--copias": what it did and the
// schedule as it stands go to `salida`; a failure, in Spanish, to
// `errores`. The exit status: 0 done, 1 refused or failed, 2 misused (the
// usage to `errores`).
int Ejecuta(const QStringList &argumentos, QTextStream &salida, QTextStream &errores);

} // namespace ProgramaCopias
