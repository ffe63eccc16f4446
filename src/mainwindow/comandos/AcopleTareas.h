#pragma once

#include "mainwindow/comandos/AcopleGuardado.h"
#include "mainwindow/comandos/DisposicionVentana.h"

#include <QObject>

class QMainWindow;

namespace tarvisol::mainwindow {

// Docks the task-entry panel (FrmCargaTareas) beside the task list
// (LvwDiario) of a main window: the side comes from the user's stored setting
// (read once) and from the four dock buttons of the task toolbar, which keep
// one of them pressed. The window's controls live in layouts, so the computed
// layout gives the order, direction and proportions of the panel and the list
// in the layout they share rather than fixed positions.
class AcopleTareas : public QObject
{
    Q_OBJECT
public:
    AcopleTareas(QMainWindow *ventana, db::ClsBaseDatos &base);

    // The window's resize: lays out the task page on the stored side.
    void Redimensiona();
    // A click on the dock button `lado`.
    void BotonAcople(const QString &lado);

    QString Lado() const { return m_guardado.LadoActual(); }
    // The last layout worked out (in twips), for the window's own use.
    const DisposicionVentana &Disposicion() const { return m_disposicion; }

private:
    void conectaBotones();
    void leeControles();
    void aplica(const QString &lado, bool graba = true);

    QMainWindow *m_ventana;
    AcopleGuardado m_guardado;
    DisposicionVentana m_disposicion;
    bool m_botonesConectados = false;
};

} // namespace tarvisol::mainwindow
