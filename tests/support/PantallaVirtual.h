#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

struct xcb_connection_t;

namespace prueba {

// An X display of the test's own (Xvfb) on which a test starts the real
// program and closes its windows from outside, as a user would: with the
// window's own close request (WM_DELETE_WINDOW), the same request that the
// window manager's close button sends.
class PantallaVirtual
{
public:
    struct Ventana
    {
        quint32 id = 0;
        QString titulo;
    };

    PantallaVirtual();
    ~PantallaVirtual();
    PantallaVirtual(const PantallaVirtual &) = delete;
    PantallaVirtual &operator=(const PantallaVirtual &) = delete;

    bool valida() const { return m_conexion != nullptr; }
    // Why the display could not be had.
    QString error() const { return m_error; }
    // The DISPLAY value that names it.
    QString display() const { return m_display; }

    // The visible top-level windows of the process `pid`.
    QList<Ventana> ventanasDe(qint64 pid);
    // Asks the window to close.
    void cierra(quint32 ventana);
    // Gives the window the keyboard focus and types `teclas` into it, one
    // after another, as xdotool names them ("alt+o", "s"): real key presses,
    // as from the keyboard. False (with error()) when they could not be sent.
    bool pulsa(quint32 ventana, const QStringList &teclas);

private:
    quint32 atomo(const char *nombre);
    QString propiedadTexto(quint32 ventana, quint32 propiedad);

    QProcess m_servidor;
    xcb_connection_t *m_conexion = nullptr;
    QString m_display;
    QString m_error;
};

} // namespace prueba
