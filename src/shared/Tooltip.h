#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace tarvisol::db {
class ClsBaseDatos;
}

// The tip window: a borderless yellow label shown beside a point of the
// screen without taking the focus, which closes itself five seconds after it
// was created, however often it is shown again meanwhile. There is at most
// one at a time.
class frmToolTip : public QWidget
{
    Q_OBJECT
public:
    explicit frmToolTip(QWidget *parent = nullptr);

    QLabel *lblTip() const { return m_lblTip; }
    QTimer *Timer1() const { return m_timer1; }

    // Puts the text (with one blank on each side) into the label and sizes
    // the window to it.
    void PonTexto(const QString &texto);

private:
    QLabel *m_lblTip;
    QTimer *m_timer1;
};

namespace Tooltip {

// The point the last account alert was shown at (screen pixels).
extern QPoint PuntoTip;

// Where a tip of size `tip` goes for the point `punto` on a screen `pantalla`:
// 2 pixels right of and 20 below the point, unless it would pass the screen's
// right edge (then it ends 2 pixels left of the point) or its bottom edge
// (then it ends 2 pixels above the point).
QPoint PosicionTip(const QPoint &punto, const QSize &tip, const QRect &pantalla);

// Shows `texto` at `punto`, in the tip window there is or a new one.
void MuestraTooltip(const QString &texto, const QPoint &punto);

// Shows the first active alert of the account (MV_ALERTA) at the mouse
// pointer; nothing when the account has none. An alert that cannot be read
// goes to the error dialog under the caller's `rutina` (Retry reads again).
// It is read through the caller's session (the main one when null).
void MuestraAlertaCuenta(const QString &cuenta,
    const QString &rutina = QStringLiteral("MuestraAlertaCuenta"),
    tarvisol::db::ClsBaseDatos *sesion = nullptr);

// The tip window on show, if any.
frmToolTip *VentanaTip();

} // namespace Tooltip
