#include "platform/widgets/IconosDiferidos.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <memory>

namespace tarvisol {

namespace {

// A standard icon asked for but not yet read: the style reads it the first
// time anything needs it, and it stays read.
class MotorIconoEstandar : public QIconEngine
{
public:
    MotorIconoEstandar(QStyle *estilo, QStyle::StandardPixmap icono, const QStyleOption *opcion,
        const QWidget *widget)
        : m_estilo(estilo)
        , m_icono(icono)
        , m_widget(const_cast<QWidget *>(widget))
    {
        if (opcion) {
            m_opcion = std::make_unique<QStyleOption>(*opcion);
            // The object it names may be gone when the icon is read.
            m_opcion->styleObject = nullptr;
        }
    }

    QIconEngine *clone() const override
    {
        auto *copia = new MotorIconoEstandar(m_estilo, m_icono, m_opcion.get(), m_widget);
        copia->m_leido = m_leido;
        copia->m_real = m_real;
        return copia;
    }
    QString key() const override { return QStringLiteral("tarvisol-icono-estandar"); }

    // The rectangle is already the icon's own (QIcon::paint placed it): the
    // picture fills it, as the style's icons paint themselves; asking the icon
    // to place itself again would shrink a picture that is not square.
    void paint(QPainter *pintor, const QRect &rect, QIcon::Mode modo, QIcon::State estado) override
    {
        const QPaintDevice *dispositivo = pintor->device();
        const qreal escala = dispositivo ? dispositivo->devicePixelRatio() : qApp->devicePixelRatio();
        pintor->drawPixmap(rect, real().pixmap(rect.size(), escala, modo, estado));
    }
    QPixmap pixmap(const QSize &tam, QIcon::Mode modo, QIcon::State estado) override
    {
        return real().pixmap(tam, modo, estado);
    }
    QPixmap scaledPixmap(
        const QSize &tam, QIcon::Mode modo, QIcon::State estado, qreal escala) override
    {
        return real().pixmap(tam, escala, modo, estado);
    }
    QSize actualSize(const QSize &tam, QIcon::Mode modo, QIcon::State estado) override
    {
        return real().actualSize(tam, modo, estado);
    }
    QList<QSize> availableSizes(QIcon::Mode modo, QIcon::State estado) override
    {
        return real().availableSizes(modo, estado);
    }
    QString iconName() override { return real().name(); }
    bool isNull() override { return real().isNull(); }

private:
    const QIcon &real()
    {
        if (!m_leido) {
            m_leido = true;
            // A widget that is gone by now is not passed on.
            if (m_estilo)
                m_real = m_estilo->standardIcon(m_icono, m_opcion.get(), m_widget.data());
        }
        return m_real;
    }

    QPointer<QStyle> m_estilo; // the style beneath
    QStyle::StandardPixmap m_icono;
    std::unique_ptr<QStyleOption> m_opcion; // a plain option, as it was given
    QPointer<QWidget> m_widget;
    bool m_leido = false;
    QIcon m_real;
};

} // namespace

QIcon EstiloIconosDiferidos::standardIcon(
    StandardPixmap icono, const QStyleOption *opcion, const QWidget *widget) const
{
    // A plain option (a tool bar's extension button gives one) is kept with
    // the icon; an option of a particular control is read where it is given.
    const bool opcionSimple = !opcion
        || (opcion->type == QStyleOption::SO_Default
            && opcion->version == QStyleOption::Version);
    if (!opcionSimple || icono >= SP_CustomBase)
        return QProxyStyle::standardIcon(icono, opcion, widget);
    return QIcon(new MotorIconoEstandar(baseStyle(), icono, opcion, widget));
}

QList<QPair<QIcon, QSize>> IconosDeVentana(const QWidget *raiz)
{
    QList<QPair<QIcon, QSize>> r;
    if (!raiz)
        return r;
    const QList<QToolBar *> barras = raiz->findChildren<QToolBar *>();
    for (const QToolBar *b : barras) {
        const QList<QAction *> acciones = b->actions();
        for (const QAction *a : acciones)
            if (a->icon().cacheKey() != 0)
                r.append({ a->icon(), b->iconSize() });
    }
    const QList<QAbstractButton *> botones = raiz->findChildren<QAbstractButton *>();
    for (const QAbstractButton *b : botones)
        if (b->icon().cacheKey() != 0)
            r.append({ b->icon(), b->iconSize() });
    return r;
}

namespace {

// The reading of LeeIconosEnReposo: a few icons a turn, until none is left.
class LectorIconos : public QObject
{
public:
    LectorIconos(QObject *dueno, const QList<QPair<QIcon, QSize>> &iconos,
        std::function<void()> hecho)
        : QObject(dueno)
        , m_hecho(std::move(hecho))
    {
        // Each icon and size once (the same image may serve several bars).
        QSet<QPair<qint64, qint64>> vistos;
        for (const auto &[icono, tam] : iconos) {
            if (!tam.isValid() || tam.isEmpty())
                continue;
            const QPair<qint64, qint64> clave { icono.cacheKey(),
                (qint64(tam.width()) << 32) | qint64(tam.height()) };
            if (vistos.contains(clave))
                continue;
            vistos.insert(clave);
            m_iconos.append({ icono, tam });
        }
        m_temporizador.setSingleShot(false);
        connect(&m_temporizador, &QTimer::timeout, this, &LectorIconos::lee);
        m_temporizador.start(0);
    }

    ~LectorIconos() override
    {
        if (m_hecho)
            m_hecho();
    }

private:
    void lee()
    {
        const qreal escala = qApp->devicePixelRatio();
        for (int n = 0; n < PorVuelta && m_siguiente < m_iconos.size(); ++n, ++m_siguiente) {
            const auto &[icono, tam] = m_iconos.at(m_siguiente);
            icono.pixmap(tam, escala, QIcon::Normal);
            icono.pixmap(tam, escala, QIcon::Disabled);
        }
        if (m_siguiente >= m_iconos.size()) {
            m_temporizador.stop();
            deleteLater();
        }
    }

    static constexpr int PorVuelta = 2;
    std::function<void()> m_hecho;
    QList<QPair<QIcon, QSize>> m_iconos;
    int m_siguiente = 0;
    QTimer m_temporizador;
};

} // namespace

void LeeIconosEnReposo(
    QObject *dueno, const QList<QPair<QIcon, QSize>> &iconos, std::function<void()> hecho)
{
    new LectorIconos(dueno, iconos, std::move(hecho));
}

void InstalaIconosDiferidos()
{
    // Without a style of its own the proxy stands on the one the application
    // would have had (the desktop's, or the one named by -style).
    QApplication::setStyle(new EstiloIconosDiferidos);
}

} // namespace tarvisol
