#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The update of the program folder from the shared update folder
// ("SERVIDOR_DE_ACTUALIZACION"). Nothing downloaded is run unchecked: the
// folder carries a manifest "MANIFIESTO.txt" (a first line "LANZAMIENTO n",
// the release's number, then one line per file: its SHA-256 in hexadecimal,
// two blanks, its name) and its Ed25519 signature "MANIFIESTO.firma",
// checked with the public key set when the program was built
// (scripts/publica-actualizacion.sh makes both). An update whose release is
// below the installed one is refused, so a signed older release never
// replaces a newer one; the installed release may run again and puts back
// what is missing or changed. Only when the signature holds and every listed file
// matches its sum are the files that differ copied (under temporary names,
// then renamed into place); one file that does not match refuses the whole
// update. File names compare without regard to case.
namespace FrmAutoUpdate {

inline constexpr const char *Manifiesto = "MANIFIESTO.txt";
inline constexpr const char *FirmaManifiesto = "MANIFIESTO.firma";
// The program folder's record of the last release applied there.
inline constexpr const char *RegistroLanzamiento = ".lanzamiento";

// The public key built into the program (32 bytes); empty when the build
// set none (cmake -DTARVISOL_CLAVE_ACTUALIZACION=<64 hexadecimal digits>).
QByteArray ClavePublica();

// The release this build is (cmake -DTARVISOL_LANZAMIENTO=<n>; 0 when unset).
qint64 LanzamientoCompilado();
// The release installed in a program folder: the last update applied there,
// or the build's when that is higher.
qint64 LanzamientoInstalado(const QString &carpetaPrograma);

struct Resultado
{
    bool ok = false;
    QString mensaje;        // what happened, for the user
    QStringList copiados;   // the files put in place
};

// The update from `origen` into `destino` with the public key `clave`:
// listed files missing from `destino` or different there are copied, and
// the release is recorded in `destino`.
Resultado Actualiza(const QString &origen, const QString &destino, const QByteArray &clave);

// ProcesoUpdate of the tray menu: the configured folder into the program
// folder with the built-in key; stamps "UPDATE_" + machine with today's
// short date only when every file was copied.
Resultado ProcesoUpdate(const QByteArray &clave = ClavePublica());

} // namespace FrmAutoUpdate
