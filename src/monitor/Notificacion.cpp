/*
 * Places a notice in a screen corner clear of the taskbar and slides it open or shut by changing
 * its height on a timer. Abrir picks the corner, records the edge that must stay still and starts
 * the animation; pasoAnimacion then grows or shrinks the widget through ponAlto, with m_cerrando
 * giving the direction. A second timer turns the clock hand from ActualizarDatos until Cerrar.
 * AjustaAlTexto has to come before Abrir, which places the toast by the width it finds. Once shut
 * the widget deletes itself, so its pointer must not be used after that.
 */
#include "monitor/Notificacion.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ModNotificacion {

// Where several sides are reserved the first test that holds wins, in the order bottom, right,
// left, top.
PosicionPanel Panel(const QRect &pantalla, const QRect &disponible)
{
    if (disponible.bottom() < pantalla.bottom())
        return PosicionPanel::Abajo;
    if (disponible.right() < pantalla.right())
        return PosicionPanel::Derecha;
    if (disponible.left() > pantalla.left())
        return PosicionPanel::Izquierda;
    if (disponible.top() > pantalla.top())
        return PosicionPanel::Arriba;
    return PosicionPanel::Ninguna;
}

QPoint UbicarNotificacion(const QRect &pantalla, const QRect &disponible, const QSize &toast)
{
    // Beside the panel, never over it: under a panel on top at the right,
    // beside a side panel at the bottom, above a bottom one at the right.
    switch (Panel(pantalla, disponible)) {
    case PosicionPanel::Arriba:
        // QRect's right() and bottom() are the last pixel inside, hence the + 1 before the toast's
        // size is taken off. On a 1920 by 1080 screen with 40 pixels reserved at the bottom, a
        // toast of 272 by 90 goes to x = 1920 - 272 = 1648, y = 1040 - 90 = 950.
        return QPoint(pantalla.right() + 1 - toast.width(), disponible.top());
    case PosicionPanel::Derecha:
        return QPoint(disponible.right() + 1 - toast.width(),
            pantalla.bottom() + 1 - toast.height());
    case PosicionPanel::Izquierda:
        return QPoint(disponible.left(), pantalla.bottom() + 1 - toast.height());
    case PosicionPanel::Abajo:
    case PosicionPanel::Ninguna:
        break;
    }
    return QPoint(pantalla.right() + 1 - toast.width(), disponible.bottom() + 1 - toast.height());
}

} // namespace ModNotificacion

FrmSplashBCK::FrmSplashBCK(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
              | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("FrmSplashBCK"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(220 / 255.0);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE8));
    setPalette(p);
    // Calibri, or Carlito, which has its metrics, where Calibri is absent.
    QFont texto(QStringLiteral("Calibri"));
    texto.setFamilies({ QStringLiteral("Calibri"), QStringLiteral("Carlito") });
    texto.setPointSizeF(9.75);
    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("LblTitulo"));
    QFont f = texto;
    f.setPointSizeF(12);
    f.setBold(true);
    m_titulo->setFont(f);
    m_estado = new QLabel(this);
    m_estado->setObjectName(QStringLiteral("LblEstado"));
    m_estado->setFont(texto);
    m_mensaje = new QLabel(this);
    m_mensaje->setObjectName(QStringLiteral("LblMensaje"));
    m_mensaje->setFont(texto);
    for (QLabel *l : { m_titulo, m_estado, m_mensaje }) {
        // Word wrap makes a label's height depend on its width, which is what AjustaAlTexto asks
        // the layout for.
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
    }
    m_reloj = new QLabel(this);
    m_reloj->setObjectName(QStringLiteral("ImgReloj"));
    QFont fr = m_reloj->font();
    fr.setPointSizeF(28);
    m_reloj->setFont(fr);
    m_reloj->setFixedWidth(64);
    m_reloj->setAlignment(Qt::AlignCenter);
    auto *textos = new QVBoxLayout;
    textos->addWidget(m_estado);
    textos->addWidget(m_mensaje);
    auto *fila = new QHBoxLayout;
    fila->addLayout(textos, 1);
    fila->addWidget(m_reloj);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(m_titulo);
    todo->addLayout(fila);
    setFixedSize(ModNotificacion::AnchoBackup / ModNotificacion::TwipsPorPixel,
        ModNotificacion::AltoInicial / ModNotificacion::TwipsPorPixel);
    m_animacion = new QTimer(this);
    m_animacion->setInterval(ModNotificacion::MsPorPaso);
    connect(m_animacion, &QTimer::timeout, this, &FrmSplashBCK::pasoAnimacion);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &FrmSplashBCK::avanzaReloj);
    avanzaReloj();
}

void FrmSplashBCK::avanzaReloj()
{
    // A clock hand in four positions.
    static const char16_t manecillas[] = { u'\u25F7', u'\u25F6', u'\u25F5', u'\u25F4' };
    m_reloj->setText(QString(QChar(manecillas[m_cuadro])));
    m_cuadro = (m_cuadro + 1) % 4;
}

void FrmSplashBCK::ActualizarDatos(const QString &titulo, const QString &estado,
                                   const QString &mensaje)
{
    if (!titulo.trimmed().isEmpty())
        m_titulo->setText(titulo);
    if (!estado.trimmed().isEmpty())
        m_estado->setText(estado);
    if (!mensaje.trimmed().isEmpty())
        m_mensaje->setText(mensaje);
    m_timer->start();
}

void FrmSplashBCK::ponAlto(int alto)
{
    // Size and place in one step, so that the edge by the panel never moves.
    setMinimumHeight(qMin(minimumHeight(), alto));
    // The height is held fixed between passes and setGeometry obeys the limits, so they are
    // widened to admit the new height first and closed on it again by setFixedHeight.
    setMaximumHeight(qMax(maximumHeight(), alto));
    setGeometry(x(), m_bordeArriba ? m_borde : m_borde - alto, width(), alto);
    setFixedHeight(alto);
}

void FrmSplashBCK::Abrir()
{
    using namespace ModNotificacion;
    m_cerrando = false;
    setFixedHeight(AltoInicial / TwipsPorPixel);
    QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (pantalla) {
        const QRect total = pantalla->geometry(), libre = pantalla->availableGeometry();
        const QPoint esquina = UbicarNotificacion(total, libre, size());
        m_bordeArriba = Panel(total, libre) == PosicionPanel::Arriba;
        // With the bottom edge held, m_borde is the row just past the toast, so ponAlto gets the
        // top by plain subtraction: 950 + 90 = 1040, and at 91 pixels high the top is 949.
        m_borde = m_bordeArriba ? esquina.y() : esquina.y() + height();
        move(esquina);
    } else {
        m_bordeArriba = false;
        m_borde = y() + height();
    }
    show();
    raise();
    m_animacion->start();
}

void FrmSplashBCK::pasoAnimacion()
{
    using namespace ModNotificacion;
    const int paso = qMax(1, (Paso + TwipsPorPixel - 1) / TwipsPorPixel);
    const int alto = height();
    if (!m_cerrando) {
        // Tested before growing, so the toast ends one pixel over the limit: 101 pixels is 1515,
        // not above 1515, and it grows to 102, where it stops.
        if (alto * TwipsPorPixel > m_topeTwips) {
            m_animacion->stop();
            return;
        }
        ponAlto(alto + paso);
        return;
    }
    // 35 pixels (525 twips) still shrinks, 34 (510) closes. The deletion is deferred because this
    // runs from a signal of m_animacion, a child that goes with the widget.
    if (alto * TwipsPorPixel < AltoCerrado) {
        m_animacion->stop();
        close();
        deleteLater();
        return;
    }
    ponAlto(alto - paso);
}

void FrmSplashBCK::AjustaAlTexto(int ancho)
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int alto = layout()->totalHeightForWidth(ancho);
    setFixedSize(ancho, ModNotificacion::AltoInicial / ModNotificacion::TwipsPorPixel);
    // One pixel less, because pasoAnimacion goes one past the limit: a text needing 150 pixels
    // gives 149 * 15 = 2235, and growth ends at 150. Shorter texts keep the usual limit.
    m_topeTwips = qMax(ModNotificacion::AltoAbierto, (alto - 1) * ModNotificacion::TwipsPorPixel);
}

void FrmSplashBCK::Cerrar()
{
    m_timer->stop();
    if (!isVisible()) {
        m_animacion->stop();
        close();
        deleteLater();
        return;
    }
    // It takes its starting height again, then slides shut.
    m_cerrando = true;
    ponAlto(ModNotificacion::AltoInicial / ModNotificacion::TwipsPorPixel);
    m_animacion->start();
}

void FrmSplashBCK::CerrarLuego(int ms)
{
    // With the toast as context, the pending call lapses if it is deleted first. Even a wait of 0
    // goes through the event loop, so Cerrar does not run inside this call.
    QTimer::singleShot(ms, this, &FrmSplashBCK::Cerrar);
}
