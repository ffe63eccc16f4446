#include "platform/sonido/ClsSonido.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace tarvisol {

namespace {

ClsSonido::Reproductor &reproductor()
{
    static ClsSonido::Reproductor r;
    return r;
}

void reproduceEnDispositivo(const QString &ruta)
{
    // One effect for the process: a new notice replaces the one playing.
    static QSoundEffect *efecto = nullptr;
    if (!efecto)
        efecto = new QSoundEffect(QCoreApplication::instance());
    efecto->setSource(QUrl::fromLocalFile(ruta));
    efecto->play();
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
