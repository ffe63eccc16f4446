#pragma once

namespace ModGlobal {

// Closes to other users the program's own data folder and INI folder, and
// the files right in them, as an older installation left them (0755
// folders, 0644 files, whose -wal and -shm copied that mode): what belongs
// to the user is closed, what another user owns is named once in the error
// log. Called at start, before the database is opened.
void CierraCarpetasPropias();

// Removes from the program's own folders (data, INI files, the user's
// settings) the new files of writes killed half-way (ArchivoEntero), that
// no write under way holds; the hidden files only named like an earlier
// release's are left, and named in one line of the error log. Called at
// start.
void LimpiaTemporalesPropios();

} // namespace ModGlobal
