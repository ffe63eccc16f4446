#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace prueba {

// Runs `accion` from the event loop, as the program runs a click or a key of
// the user's, and returns once it has ended and the loop has run what it
// left for the end of the action (a deferred deletion: what the program
// keeps for one action only ends there, not in the loops of the boxes the
// action shows). A test that drives a window straight from its own code
// runs outside any loop: two of its steps would be one action.
inline void ComoAccionDelUsuario(const std::function<void()> &accion)
{
    QEventLoop bucle;
    QTimer::singleShot(0, &bucle, [&] {
        accion();
        bucle.quit();
    });
    bucle.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace prueba
