/*
 * Shows one shared tip window at a screen point and feeds it with account alerts.
 * MuestraAlertaCuenta reads the alert and passes its text and the mouse position to
 * MuestraTooltip, which creates or reuses the window, sizes it to the text and only then places
 * it, since PosicionTip needs the final size. The window's own timer closes it, which also deletes
 * it, and the shared pointer then turns null by itself.
 */
#include "shared/Tooltip.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

// A QPointer because the window deletes itself on closing: a plain pointer would be left dangling
// for the next call.
QPointer<frmToolTip> g_tip;

} // namespace

frmToolTip::frmToolTip(QWidget *parent)
    : QWidget(parent,
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowDoesNotAcceptFocus)
    , m_lblTip(new QLabel(QStringLiteral("ToolTip "), this))
    , m_timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("frmToolTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    m_lblTip->setObjectName(QStringLiteral("lblTip"));
    m_lblTip->move(0, 0);
    m_lblTip->setFrameShape(QFrame::Box);
    m_lblTip->setLineWidth(1);
    m_lblTip->setAutoFillBackground(true);
    QPalette p = m_lblTip->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 192));
    p.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    m_lblTip->setPalette(p);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    // Started once, here; PonTexto and MuestraTooltip do not restart it, so a reused tip keeps
    // only the time it has left.
    m_timer1->setInterval(5000);
    connect(m_timer1, &QTimer::timeout, this, &QWidget::close);
    m_timer1->start();
}

void frmToolTip::PonTexto(const QString &texto)
{
    m_lblTip->setText(QLatin1Char(' ') + texto.trimmed() + QLatin1Char(' '));
    const QSize s = m_lblTip->sizeHint();
    // One pixel taller than the text needs; the window is exactly the label.
    m_lblTip->resize(s.width(), s.height() + 1);
    resize(m_lblTip->size());
}

namespace Tooltip {

QPoint PuntoTip;

QPoint PosicionTip(const QPoint &punto, const QSize &tip, const QRect &pantalla)
{
    // Position plus size, as QRect::right() and bottom() give one pixel less. On a 1920 by 1080
    // screen at the origin, a 100 by 20 tip for point (1900, 500) would reach 2002, so it goes to
    // (1798, 520).
    const int derecha = pantalla.x() + pantalla.width();
    const int abajo = pantalla.y() + pantalla.height();
    const int dx = punto.x() + 2 + tip.width() > derecha ? -2 - tip.width() : 2;
    const int dy = punto.y() + 20 + tip.height() > abajo ? -2 - tip.height() : 20;
    return punto + QPoint(dx, dy);
}

void MuestraTooltip(const QString &texto, const QPoint &punto)
{
    if (!g_tip)
        g_tip = new frmToolTip;
    frmToolTip *tip = g_tip;
    tip->hide();
    tip->PonTexto(texto);
    QScreen *pantalla = QGuiApplication::screenAt(punto);
    // A point outside every screen is measured against the primary one.
    if (!pantalla)
        pantalla = QGuiApplication::primaryScreen();
    const QRect area = pantalla ? pantalla->geometry() : QRect(QPoint(0, 0), tip->size());
    tip->move(PosicionTip(punto, tip->size(), area));
    tip->show();
    tip->raise();
}

void MuestraAlertaCuenta(
    const QString &cuenta, const QString &rutina, tarvisol::db::ClsBaseDatos *sesion)
{
    tarvisol::db::ClsBaseDatos &base = sesion ? *sesion : ModGlobal::BaseDatos();
    // Declared outside the lambda so that the rows of the last try outlive the retries.
    tarvisol::db::Recordset rs;
    // An alert that cannot be read goes to the caller's error dialog: Retry
    // reads it again, any other answer shows none. The session keeps no
    // error behind for the caller's next statement to take for its own.
    ModGlobal::ReintentaLectura(
        base,
        [&] {
            rs = base.AbrirRecordset(QStringLiteral("SELECT MENSAJE FROM MV_ALERTA WHERE CUENTA = "
                                                    "? AND ACTIVO = 1 ORDER BY ID"),
                { cuenta });
            return rs.Abierto();
        },
        18, rutina);
    base.Errors().Clear();
    // Reached with no rows both when the account has no active alert and when the read was given
    // up.
    if (rs.Eof())
        return;
    PuntoTip = QCursor::pos();
    MuestraTooltip(rs.Texto(0), PuntoTip);
}

frmToolTip *VentanaTip()
{
    return g_tip;
}

} // namespace Tooltip
