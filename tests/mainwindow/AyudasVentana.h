#pragma once

#include <QAction>
#include <QToolBar>
#include <QWidget>

namespace prueba {

// The action named `clave` on the tool bar `barra` of `w`, or null.
inline QAction *accion(QWidget &w, const char *barra, const char *clave)
{
    for (QAction *a : w.findChild<QToolBar *>(QLatin1String(barra))->actions())
        if (a->objectName() == QLatin1String(clave))
            return a;
    return nullptr;
}

} // namespace prueba
