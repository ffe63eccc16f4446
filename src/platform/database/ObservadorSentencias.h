#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

namespace tarvisol::db {

class ClsBaseDatos;

// Told of every statement a session counts in SentenciasEjecutadas, with its
// values as bound, before it runs: benchmarks replay a screen's statements
// bare with it. The program itself never sets one.
using ObservadorSentencias = std::function<void(const QString &sql, const QVariantList &valores)>;

// Sets the observer of `sesion`; an empty one removes it. The session must
// outlive the observer's use or have it removed.
void setObservadorSentencias(const ClsBaseDatos &sesion, ObservadorSentencias observador);

} // namespace tarvisol::db
