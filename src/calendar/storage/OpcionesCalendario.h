#pragma once

#include <QSettings>

#include <functional>
#include <memory>

namespace tarvisol::calendar {

// The per-user settings of the calendar: the reminders switch and the
// advanced options ("AdvancedOptions"), the data-provider chooser's texts
// ("Provider") and the user's labels ("Etiquetas"), in one file of the
// user's configuration folder.
//
// A file that is there but cannot be read reads as empty (the defaults) and
// is never written: what it holds stays. Such a file, and a write that
// failed (the file stays as it was), is told once in the program's life, in
// a box that names the file and what to do.
QString ArchivoOpcionesCalendario();

// The settings as stored, to read.
std::unique_ptr<QSettings> LeeOpcionesCalendario();

// Applies `cambia` to the settings and writes the file whole, or not at
// all; false when it was not written (told).
bool GrabaOpcionesCalendario(const std::function<void(QSettings &)> &cambia);

} // namespace tarvisol::calendar
