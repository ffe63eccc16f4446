#include "platform/widgets/IconosDiferidos.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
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

void InstalaIconosDiferidos()
{
    // Without a style of its own the proxy stands on the one the application
    // would have had (the desktop's, or the one named by -style).
    QApplication::setStyle(new EstiloIconosDiferidos);
}

} // namespace tarvisol
