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

// Sizes of the toasts, in twips (15 to the pixel): a toast opens at
// AltoInicial and grows while its height is at most AltoAbierto; it closes
// from AltoInicial, shrinking while its height is at least AltoCerrado.
// Each pass moves one pixel (Paso twips rounded up to a whole pixel).
inline constexpr int TwipsPorPixel = 15;
inline constexpr int AltoInicial = 1350;
inline constexpr int AltoAbierto = 1515;
inline constexpr int AltoCerrado = 520;
inline constexpr int Paso = 5;
inline constexpr int AnchoBackup = 4080;
// Milliseconds between two passes of the animation.
inline constexpr int MsPorPaso = 12;

} // namespace ModNotificacion

// The backup notice: title, state, message and a running clock.
class FrmSplashBCK : public QWidget
{
    Q_OBJECT
public:
    explicit FrmSplashBCK(QWidget *parent = nullptr);

    // A blank text leaves its label as it was.
    void ActualizarDatos(const QString &titulo, const QString &estado, const QString &mensaje);
    // Places the toast beside the panel and shows it without taking the
    // focus, sliding it open from the panel's side.
    void Abrir();
    // Sizes a notice to its text at the given width (before Abrir): it
    // slides open up to that height when the text needs more room.
    void AjustaAlTexto(int ancho);
    // Slides it shut (its edge by the panel stays) and then deletes it.
    void Cerrar();
    // Cerrar after `ms` milliseconds (0: at once).
    void CerrarLuego(int ms);

    QLabel *LblTitulo() const { return m_titulo; }
    QLabel *LblEstado() const { return m_estado; }
    QLabel *LblMensaje() const { return m_mensaje; }

private:
    void avanzaReloj();
    void pasoAnimacion();
    void ponAlto(int alto);

    QLabel *m_titulo;
    QLabel *m_estado;
    QLabel *m_mensaje;
    QLabel *m_reloj;
    QTimer *m_timer;
    QTimer *m_animacion;
    int m_cuadro = 0;
    int m_topeTwips = ModNotificacion::AltoAbierto; // grows while at most this high
    bool m_cerrando = false;
    bool m_bordeArriba = false; // the top edge stays (panel on top), else the bottom
    int m_borde = 0;            // the edge that stays, in screen pixels
};
