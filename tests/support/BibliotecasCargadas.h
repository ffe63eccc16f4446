#pragma once

#include <cstring>
#include <fstream>
#include <string>

namespace prueba {

// Whether a shared library whose file name begins with `nombre` ("libcurl",
// "libQt6Multimedia") is mapped into this process. (The map is read to its
// end, not by its size: the kernel gives its files no size.)
inline bool BibliotecaCargada(const char *nombre)
{
    std::ifstream mapas("/proc/self/maps");
    std::string linea;
    while (std::getline(mapas, linea)) {
        const auto barra = linea.rfind('/');
        if (barra != std::string::npos
            && linea.compare(barra + 1, std::strlen(nombre), nombre) == 0)
            return true;
    }
    return false;
}

} // namespace prueba
