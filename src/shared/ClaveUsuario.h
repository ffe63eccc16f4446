#pragma once

#include <QString>

// The users' passwords as TA_USUARIOS keeps them: a salted, slow hash
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
// (PBKDF2 with HMAC-SHA-256). Rows written by older programs of the suite
// still hold the reversible scrambled form; it is accepted once and replaced
// by the hash at the user's first successful login.
namespace tarvisol::claves {

// Iterations given to every new hash.
inline constexpr int IteracionesClave = 310000;

// A new hash of `clave` with a new random salt.
QString HashClave(const QString &clave, int iteraciones = IteracionesClave);

// True when `guardada` is in the hash form (anything else is the old form).
bool EsHash(const QString &guardada);

// Whether `tecleada` is the password kept in `guardada`, in either form,
// comparing letter case and blanks exactly.
bool ClaveCorrecta(const QString &tecleada, const QString &guardada);

// The answer to the server's challenge `reto` for the password `tecleada`
// against a stored password whose salt and iterations are `sal`
// ("pbkdf2-sha256$<iterations>$<salt>"; empty for the old scrambled form):
// HMAC-SHA-256 of the challenge keyed with what the typed password gives
// (the hash's key, or the old scrambled form), in base64. Neither the
// password nor what is stored travels, and an answer serves one challenge
// only. For the old form `nueva` receives the new hash that takes its place,
// its key masked with HMAC-SHA-256 of "nueva:" and the challenge under the
// old form's key. Empty when no answer can be made.
QString RespuestaReto(
    const QString &tecleada, const QString &sal, const QString &reto, QString *nueva = nullptr);

// Overwrites the characters of `texto` when no other copy shares them, then
// empties it, so that a password does not linger in memory.
void BorraTexto(QString &texto);

} // namespace tarvisol::claves
