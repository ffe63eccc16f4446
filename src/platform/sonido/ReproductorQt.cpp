// The notice player, loaded by ClsSonido with the first sound played.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSoundEffect>
#include <QString>
#include <QThread>
#include <QUrl>

namespace {

// One effect for the process: a new notice replaces the one playing.
QPointer<QSoundEffect> efecto;

// Qt Multimedia reads a sound on a thread of its own, which loads plugins
// and asks the application object for its library paths while it reads. The
// application must not go away under it: before it ends, the player stops
// and waits, a few seconds at most, until the sound has been read or has
// failed. The end of the reading comes as a queued call to the effect's own
// objects, so those calls alone are delivered here, whatever state the
// rest of the application is in.
void terminaLaCarga()
{
    if (!efecto || efecto->status() != QSoundEffect::Loading)
        return;
    efecto->stop();
    const QDeadlineTimer limite(5000);
    while (efecto->status() == QSoundEffect::Loading && !limite.hasExpired()) {
        QCoreApplication::sendPostedEvents(efecto, QEvent::MetaCall);
        for (QObject *o : efecto->findChildren<QObject *>())
            QCoreApplication::sendPostedEvents(o, QEvent::MetaCall);
        if (efecto->status() == QSoundEffect::Loading)
            QThread::msleep(2);
    }
}

} // namespace

extern "C" Q_DECL_EXPORT void TarvisolReproduceSonido(const QString &ruta)
{
    if (!efecto) {
        QCoreApplication *app = QCoreApplication::instance();
        efecto = new QSoundEffect(app);
        // The program ends through its event loop; a test or a tool may
        // just destroy the application object, whose first step runs the
        // routines added here.
        if (app)
            QObject::connect(app, &QCoreApplication::aboutToQuit, efecto, terminaLaCarga);
        qAddPostRoutine(terminaLaCarga);
    }
    efecto->setSource(QUrl::fromLocalFile(ruta));
    efecto->play();
}
