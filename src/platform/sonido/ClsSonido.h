#pragma once

#include <QString>

#include <functional>

namespace tarvisol {

// Plays short wave files (notices) on the default sound device without
// waiting for them. A file that is not there, a machine without a sound
// device or a file that cannot be played leave the program silent: nothing
// fails and nothing waits.
class ClsSonido
{
public:
    // Starts playing `ruta`; false when the file is not there.
    static bool Reproduce(const QString &ruta);

    // How a file is played; tests put their own here (an empty function
    // restores the sound device).
    using Reproductor = std::function<void(const QString &ruta)>;
    static void EstableceReproductor(Reproductor reproductor);
};

} // namespace tarvisol
