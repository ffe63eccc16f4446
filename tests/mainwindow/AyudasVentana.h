#pragma once

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <functional>

namespace prueba {

// Acts on the next modal window as soon as it is open.
inline void alAbrirse(QObject *dueno, std::function<void(QWidget *)> accionDialogo)
{
    auto *t = new QTimer(dueno);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, dueno, [t, accionDialogo] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            t->stop();
            t->deleteLater();
            accionDialogo(m);
        }
    });
    t->start();
}

// The action named `clave` on the tool bar `barra` of `w`, or null.
inline QAction *accion(QWidget &w, const char *barra, const char *clave)
{
    for (QAction *a : w.findChild<QToolBar *>(QLatin1String(barra))->actions())
        if (a->objectName() == QLatin1String(clave))
            return a;
    return nullptr;
}

} // namespace prueba
