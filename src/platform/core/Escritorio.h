#pragma once

class QUrl;

namespace tarvisol::ClsInfoSistema {

// Hands the address to the desktop's opener (xdg-open), which gets no secret
// of this process's environment (the desktop services only when there is no
// xdg-open). True when the opener started.
bool AbreConEscritorio(const QUrl &url);

} // namespace tarvisol::ClsInfoSistema
