#include "platform/sonido/ClsSonido.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace tarvisol {

namespace {

ClsSonido::Reproductor &reproductor()
{
    static ClsSonido::Reproductor r;
    return r;
}

using FuncionReproduce = void (*)(const QString &ruta);

// The player module: beside the program, else where it was built. Looked for
// once; without it the program stays silent.
FuncionReproduce reproductorDelModulo()
{
    static const FuncionReproduce funcion = []() -> FuncionReproduce {
        const QString nombre = QStringLiteral("tarvisol_sonido.so");
        QStringList carpetas { QCoreApplication::applicationDirPath() };
#ifdef TARVISOL_CARPETA_MODULO_SONIDO
        carpetas << QStringLiteral(TARVISOL_CARPETA_MODULO_SONIDO);
#endif
        for (const QString &carpeta : carpetas) {
            const QString ruta = QDir(carpeta).filePath(nombre);
            if (!QFileInfo::exists(ruta))
                continue;
            // Kept loaded for the rest of the run: the effect plays on.
            auto *modulo = new QLibrary(ruta);
            if (auto f = reinterpret_cast<FuncionReproduce>(
                    modulo->resolve("TarvisolReproduceSonido")))
                return f;
            delete modulo;
        }
        return nullptr;
    }();
    return funcion;
}

void reproduceEnDispositivo(const QString &ruta)
{
    if (FuncionReproduce reproduce = reproductorDelModulo())
        reproduce(ruta);
}

} // namespace

bool ClsSonido::Reproduce(const QString &ruta)
{
    if (!QFileInfo(ruta).isFile())
        return false;
    if (reproductor())
        reproductor()(ruta);
    else
        reproduceEnDispositivo(ruta);
    return true;
}

void ClsSonido::EstableceReproductor(Reproductor r)
{
    reproductor() = std::move(r);
}

} // namespace tarvisol
