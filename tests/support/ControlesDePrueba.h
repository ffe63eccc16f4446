#pragma once

#include <QWidget>

namespace prueba {

// The child control of a window by its object name; a missing one stops the
// test program at once, because every later step would act on nothing.
template <typename T> T *hijo(QWidget &w, const char *nombre)
{
    T *c = w.findChild<T *>(QString::fromLatin1(nombre));
    if (!c)
        qFatal("falta el control %s", nombre);
    return c;
}

} // namespace prueba
