#pragma once

class QUrl;

namespace tarvisol::ClsInfoSistema {

// Hands the address to the desktop services (xdg-open, the portal or a
// handler the program registered); an opener they start gets no secret of
// this process's environment. True when it was handed over.
bool AbreConEscritorio(const QUrl &url);

} // namespace tarvisol::ClsInfoSistema
