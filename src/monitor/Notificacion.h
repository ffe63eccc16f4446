#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// Toasts: small translucent notices in the screen corner beside the panel
// (the taskbar), which slide open and shut and never take the focus.
namespace ModNotificacion {

// Where the panel sits: the side of the screen that the available area
// leaves free. 0 when no panel takes any side.
enum class PosicionPanel { Ninguna = 0, Abajo = 1, Derecha = 2, Izquierda = 3, Arriba = 4 };

PosicionPanel Panel(const QRect &pantalla, const QRect &disponible);
// The toast's top-left corner when fully open: in the corner beside the
// panel, at the right (at the bottom beside a side panel), never over it.
QPoint UbicarNotificacion(const QRect &pantalla, const QRect &disponible, const QSize &toast);

} // namespace ModNotificacion

// The backup notice: title, state, message and a running clock.
class FrmSplashBCK : public QWidget
{
    Q_OBJECT
public:
    explicit FrmSplashBCK(QWidget *parent = nullptr);

    // A blank text leaves its label as it was.
    void ActualizarDatos(const QString &titulo, const QString &estado, const QString &mensaje);
    // Places the toast beside the panel and shows it without taking the focus.
    void Abrir();
    // Sizes a notice to its text at the given width (before Abrir).
    void AjustaAlTexto(int ancho);
    // Closes it after `ms` milliseconds (0: at once).
    void CerrarLuego(int ms);

    QLabel *LblTitulo() const { return m_titulo; }
    QLabel *LblEstado() const { return m_estado; }
    QLabel *LblMensaje() const { return m_mensaje; }

private:
    void avanzaReloj();

    QLabel *m_titulo;
    QLabel *m_estado;
    QLabel *m_mensaje;
    QLabel *m_reloj;
    QTimer *m_timer;
    int m_cuadro = 0;
};
