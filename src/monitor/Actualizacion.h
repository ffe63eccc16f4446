#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The update of the program folder from the shared update folder
// ("SERVIDOR_DE_ACTUALIZACION"). Nothing downloaded is run unchecked: the
// folder carries a manifest "MANIFIESTO.txt" (one line per file: its SHA-256
// in hexadecimal, two blanks, its name) and its Ed25519 signature
// "MANIFIESTO.firma", checked with the public key set when the program was
// built. Only when the signature holds and every listed file matches its sum
// are the files copied (under temporary names, then renamed into place); one
// file that does not match refuses the whole update.
namespace FrmAutoUpdate {

inline constexpr const char *Manifiesto = "MANIFIESTO.txt";
inline constexpr const char *FirmaManifiesto = "MANIFIESTO.firma";

// The public key built into the program (32 bytes); empty when the build
// set none (cmake -DTARVISOL_CLAVE_ACTUALIZACION=<64 hexadecimal digits>).
QByteArray ClavePublica();

struct Resultado
{
    bool ok = false;
    QString mensaje;        // what happened, for the user
    QStringList copiados;   // the files put in place
};

// The update from `origen` into `destino` with the public key `clave`:
// files that are missing from `destino` or newer in `origen` are copied.
Resultado Actualiza(const QString &origen, const QString &destino, const QByteArray &clave);

// ProcesoUpdate of the tray menu: the configured folder into the program
// folder with the built-in key; stamps "UPDATE_" + machine only when every
// file was copied.
Resultado ProcesoUpdate();

} // namespace FrmAutoUpdate
