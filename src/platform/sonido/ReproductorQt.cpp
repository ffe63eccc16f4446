// The notice player, loaded by ClsSonido with the first sound played.

#include <QCoreApplication>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

extern "C" Q_DECL_EXPORT void TarvisolReproduceSonido(const QString &ruta)
{
    // One effect for the process: a new notice replaces the one playing.
    static QSoundEffect *efecto = nullptr;
    if (!efecto)
        efecto = new QSoundEffect(QCoreApplication::instance());
    efecto->setSource(QUrl::fromLocalFile(ruta));
    efecto->play();
}
