#pragma once

#include <QByteArray>
#include <QString>

namespace tarvisol::Firma {

// Whether `firma` is the Ed25519 signature of `datos` by the holder of the
// private key whose 32-byte public key is `clavePublica` (OpenSSL's
// libcrypto).
bool VerificaEd25519(const QByteArray &datos, const QByteArray &firma,
                     const QByteArray &clavePublica);

// The SHA-256 of a file's bytes; empty when it cannot be read (a missing
// file, or what is no regular file: a pipe is not waited for), with its
// errno or ErrorDeArchivo in `error` when given (CausaDeLectura says it).
QByteArray Sha256Archivo(const QString &ruta, int *error = nullptr);

// Signs with a 32-byte private key; for the tools that publish an update,
// and for the tests. Empty on failure.
QByteArray FirmaEd25519(const QByteArray &datos, const QByteArray &clavePrivada);
// A new key pair (private, public), 32 bytes each.
bool NuevoParEd25519(QByteArray &privada, QByteArray &publica);

} // namespace tarvisol::Firma
