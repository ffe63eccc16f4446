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

// What proves `tecleada` against a stored password whose salt and
// iterations are `sal` ("pbkdf2-sha256$<iterations>$<salt>"): the whole hash
// form as it would be stored; with an empty `sal` (the old form), the old
// scrambled form. Empty when no hash can be made.
QString PruebaClave(const QString &tecleada, const QString &sal);

// Overwrites the characters of `texto` when no other copy shares them, then
// empties it, so that a password does not linger in memory.
void BorraTexto(QString &texto);

} // namespace tarvisol::claves
