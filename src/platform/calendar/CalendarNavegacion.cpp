// The control's navigation: the scroll bars that move the days on show and
// the buttons of the day views that jump to the previous or next event.
#include "platform/calendar/CalendarControl.h"

#include "platform/calendar/CalendarDayView.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>

namespace tarvisol::calendar {

namespace {

// How far the jump buttons look for an event, each way.
constexpr int DiasDeBusqueda = 366;

// Keeps the jump buttons at the middle of the left and right edges of the
// day view whatever its size.
class BordesDeVista : public QObject
{
public:
    BordesDeVista(QWidget *vista, QToolButton *izquierda, QToolButton *derecha)
        : QObject(vista)
        , m_vista(vista)
        , m_izquierda(izquierda)
        , m_derecha(derecha)
    {
        vista->installEventFilter(this);
    }
    void coloca()
    {
        const QSize s = m_izquierda->sizeHint().expandedTo(QSize(22, 48));
        const int y = (m_vista->height() - s.height()) / 2;
        m_izquierda->setGeometry(QRect(QPoint(2, y), s));
        m_derecha->setGeometry(QRect(QPoint(m_vista->width() - s.width() - 20, y), s));
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_vista && e->type() == QEvent::Resize)
            coloca();
        return false;
    }

private:
    QWidget *m_vista;
    QToolButton *m_izquierda;
    QToolButton *m_derecha;
};

} // namespace

void CalendarControl::setUpNavigation(QBoxLayout *row, QBoxLayout *column)
{
    // Both bars rest in the middle: a step either way moves the days and the
    // bar comes back, as the days have no end.
    const auto barra = [this](Qt::Orientation o, const char *nombre) {
        auto *b = new QScrollBar(o, this);
        b->setObjectName(QLatin1String(nombre));
        b->setRange(-1, 1);
        b->setValue(0);
        b->setPageStep(1);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QScrollBar::valueChanged, this, [this, b, o](int v) {
            if (v == 0)
                return;
            {
                const QSignalBlocker quieto(b);
                b->setValue(0);
            }
            scrollDays(o, v);
        });
        return b;
    };
    m_weeksScroll = barra(Qt::Vertical, "MonthViewScrollBar");
    row->addWidget(m_weeksScroll);
    m_daysScroll = barra(Qt::Horizontal, "DaysScrollBar");
    column->addWidget(m_daysScroll);

    const auto boton = [this](const char *nombre, Qt::ArrowType flecha, const QString &tip) {
        auto *b = new QToolButton(m_dayView);
        b->setObjectName(QLatin1String(nombre));
        b->setArrowType(flecha);
        b->setToolTip(tip);
        b->setAutoRaise(false);
        b->hide();
        return b;
    };
    m_previousEvent = boton("PreviousEventButton", Qt::LeftArrow, QStringLiteral("Cita anterior"));
    m_nextEvent = boton("NextEventButton", Qt::RightArrow, QStringLiteral("Cita siguiente"));
    connect(m_previousEvent, &QToolButton::clicked, this, [this] { jumpToEvent(false); });
    connect(m_nextEvent, &QToolButton::clicked, this, [this] { jumpToEvent(true); });
    (new BordesDeVista(m_dayView, m_previousEvent, m_nextEvent))->coloca();
}

void CalendarControl::updateNavigation()
{
    if (!m_daysScroll)
        return;
    const bool dayViews = m_viewType == DayView || m_viewType == WorkWeekView
        || m_viewType == WeekView;
    const bool byDays = dayViews || m_viewType == TimelineView;
    m_daysScroll->setVisible(byDays && ScrollEnabled(m_viewType, Qt::Horizontal));
    m_weeksScroll->setVisible(m_viewType == MonthView && ScrollEnabled(MonthView, Qt::Vertical));
    // The jump buttons only where the days on show have no event to look at.
    const bool saltos
        = dayViews && m_controlOptions.EnableDayViewPrevNextEventButtons && m_events.isEmpty();
    m_previousEvent->setVisible(saltos);
    m_nextEvent->setVisible(saltos);
    if (saltos) {
        m_previousEvent->raise();
        m_nextEvent->raise();
    }
}

void CalendarControl::scrollDays(Qt::Orientation orientation, int steps)
{
    if (orientation == Qt::Vertical)
        ShowDay(m_anchor.addDays(7 * steps));
    else
        ShowDay(m_anchor.addDays(steps));
}

void CalendarControl::jumpToEvent(bool forward)
{
    if (m_days.isEmpty())
        return;
    const QDate desde = forward ? m_days.last().addDays(1)
                                : m_days.first().addDays(-DiasDeBusqueda);
    const QDate hasta = forward ? m_days.last().addDays(DiasDeBusqueda)
                                : m_days.first().addDays(-1);
    QDateTime elegido;
    for (const CalendarEvent &e : ReadEvents(desde, hasta)) {
        const QDateTime inicio = qBound(QDateTime(desde, QTime(0, 0)), e.StartDateTime,
            QDateTime(hasta, QTime(23, 59)));
        if (!elegido.isValid() || (forward ? inicio < elegido : inicio > elegido))
            elegido = inicio;
    }
    if (!elegido.isValid())
        return;
    ShowDay(elegido.date());
    m_dayView->ScrollToTime(elegido.time());
}

} // namespace tarvisol::calendar
