/*
 * Turns QtKeychain's asynchronous jobs into calls that block until an answer or a time limit. Lee
 * and Graba each set up a job on the stack and pass it to espera, which runs it in a local event
 * loop; causa words a failure the keyring reports. Other events of the thread are still delivered
 * during the wait, so the caller's code may be entered again.
 */
#include "platform/llavero/Llavero.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace tarvisol::Llavero {

namespace {

// The keyring's failure by its code, in Spanish: its own words are English.
QString causa(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::EntryNotFound:
        return QStringLiteral("El llavero del escritorio no guarda esa clave");
    case QKeychain::CouldNotDeleteEntry:
        return QStringLiteral("El llavero del escritorio no pudo borrar la clave que guardaba");
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("Se rechazó el acceso al llavero del escritorio");
    case QKeychain::AccessDenied:
        return QStringLiteral("El llavero del escritorio no permitió el acceso (puede estar "
                              "bloqueado)");
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return QStringLiteral("Este escritorio no tiene un llavero disponible (como el de "
                              "GNOME o KWallet)");
    case QKeychain::NoError:
    // Joins any code not listed above in the general message after the switch.
    case QKeychain::OtherError:
        break;
    }
    return QStringLiteral("El llavero del escritorio falló por una causa que no dio");
}

// Runs the job and waits for it; false when it failed or did not answer.
bool espera(QKeychain::Job &job, QString *error, int esperaMs)
{
    QEventLoop bucle;
    bool terminado = false;
    QObject::connect(&job, &QKeychain::Job::finished, &bucle, [&] {
        terminado = true;
        bucle.quit();
    });
    // With the loop as its context, a timer still pending when the loop is destroyed never fires.
    QTimer::singleShot(esperaMs, &bucle, &QEventLoop::quit);
    // The job lives on the caller's stack; by default it would delete itself when finished.
    job.setAutoDelete(false);
    job.start();
    // A job that finished inside start() has already called quit(), which does nothing to a loop
    // not yet running: exec() would then wait out the whole limit.
    if (!terminado)
        bucle.exec();
    if (!terminado) {
        if (error)
            *error = QStringLiteral("El llavero del escritorio no respondió");
        return false;
    }
    if (job.error() != QKeychain::NoError) {
        if (error)
            *error = causa(job.error());
        return false;
    }
    return true;
}

} // namespace

QString Lee(const QString &servicio, const QString &cuenta, QString *error, int esperaMs)
{
    QKeychain::ReadPasswordJob job(servicio);
    job.setKey(cuenta);
    // A stored empty secret and a failure both give an empty text; only a failure writes to
    // `error`, which success leaves as it was.
    return espera(job, error, esperaMs) ? job.textData() : QString();
}

bool Graba(const QString &servicio, const QString &cuenta, const QString &secreto, QString *error,
           int esperaMs)
{
    QKeychain::WritePasswordJob job(servicio);
    job.setKey(cuenta);
    job.setTextData(secreto);
    return espera(job, error, esperaMs);
}

} // namespace tarvisol::Llavero
