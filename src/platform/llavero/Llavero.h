#pragma once

#include <QString>

namespace tarvisol {

// Secrets kept in the desktop's keyring (the Secret Service or KWallet,
// through QtKeychain) instead of in a file or a table. Each call waits for
// the keyring's answer, at most `esperaMs` milliseconds.
namespace Llavero {

// The secret of `cuenta` under `servicio`; empty when there is none or no
// keyring answers. `error` receives the keyring's reason.
QString Lee(const QString &servicio, const QString &cuenta, QString *error = nullptr,
            int esperaMs = 5000);
bool Graba(const QString &servicio, const QString &cuenta, const QString &secreto,
           QString *error = nullptr, int esperaMs = 5000);

} // namespace Llavero
} // namespace tarvisol
