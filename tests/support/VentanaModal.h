#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace prueba {

// Runs `accion` on the modal window of type T as soon as it is up, so that a
// test can drive a window shown with exec(). The events of a click may run
// timers before the window opens, so it keeps looking for a few seconds;
// a window that never comes leaves `accion` unrun and the test fails on
// what it expected of it.
template <typename T> void alAparecer(std::function<void(T *)> accion, int intentos = 300)
{
    QTimer::singleShot(10, [accion, intentos] {
        if (auto *v = qobject_cast<T *>(QApplication::activeModalWidget()))
            accion(v);
        else if (intentos > 0)
            alAparecer<T>(accion, intentos - 1);
    });
}

} // namespace prueba
