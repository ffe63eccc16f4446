/*
 * Turns a dock side into the order, direction and stretch of a live Qt layout. On a resize the
 * widgets' geometry is copied in twips into m_disposicion, the stored side is fetched, the layout
 * is computed, and aplica carries the result to the dock buttons, the title and the shared box
 * layout. A dock button takes the same way through aplica but measures nothing, so it works with
 * the sizes of the last Redimensiona.
 */
#include "mainwindow/comandos/AcopleTareas.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>

namespace tarvisol::mainwindow {

namespace {

// A twip is 1/1440 of an inch, so 15 to the pixel corresponds to 96 pixels per inch.
const int TwipsPorPixel = 15;

const QString LadosAcople[]
    = { LadoAcople::Arriba, LadoAcople::Abajo, LadoAcople::Izquierda, LadoAcople::Derecha };

Caja enTwips(const QRect &r)
{
    return { r.x() * TwipsPorPixel, r.y() * TwipsPorPixel, r.width() * TwipsPorPixel,
        r.height() * TwipsPorPixel };
}

} // namespace

AcopleTareas::AcopleTareas(QMainWindow *ventana, db::ClsBaseDatos &base)
    : QObject(ventana)
    , m_ventana(ventana)
    , m_guardado(base)
{
}

void AcopleTareas::conectaBotones()
{
    auto *barra = m_ventana->findChild<QToolBar *>(QStringLiteral("TBarTareas"));
    // Each resize comes through here, so the flag keeps a click from being connected twice. It is
    // set once a dock button has been found; until then the next resize looks again.
    if (!barra || m_botonesConectados)
        return;
    const QList<QAction *> acciones = barra->actions();
    for (QAction *a : acciones) {
        // An action counts as a dock button when its name is exactly its own canonical side; one
        // that LadoCanonico answers with an empty or differently spelled side is passed over.
        const QString lado = DisposicionVentana::LadoCanonico(a->objectName());
        if (lado.isEmpty() || a->objectName() != lado)
            continue;
        a->setCheckable(true);
        // The signal is triggered, not toggled, so the setChecked calls in aplica do not come back
        // here as clicks.
        connect(a, &QAction::triggered, this, [this, lado] { BotonAcople(lado); });
        m_botonesConectados = true;
    }
}

void AcopleTareas::leeControles()
{
    const QList<QWidget *> hijos = m_ventana->findChildren<QWidget *>();
    for (QWidget *w : hijos) {
        // A line edit bound to a field is stored under "Txtfields:" plus the field, other widgets
        // under their object name, and a widget with neither is left out. Positions are relative
        // to each widget's own parent.
        const QString campo = w->property("DataField").toString();
        if (qobject_cast<QLineEdit *>(w) && !campo.isEmpty())
            m_disposicion.c(QStringLiteral("Txtfields:") + campo) = enTwips(w->geometry());
        else if (!w->objectName().isEmpty())
            m_disposicion.c(w->objectName()) = enTwips(w->geometry());
    }
    // The design sizes the layout reads where the window has no such control.
    auto diseno = [this](const QString &nombre, int ancho, int alto) {
        // A width of zero counts as missing too, while a control with a measured width keeps it.
        // For instance, an absent MsfgTarea gets 3540 twips, which is 236 pixels.
        if (!m_disposicion.controles.contains(nombre) || m_disposicion.c(nombre).Width == 0) {
            m_disposicion.c(nombre).Width = ancho;
            m_disposicion.c(nombre).Height = alto;
        }
    };
    diseno(Control::MsfgTarea, 3540, 0);
    diseno(Control::FrmTareas, 0, 1170);
    diseno(Control::FrmPrioridad, 0, 795);
    diseno(Control::frmDatosAdic, 0, 795);
}

void AcopleTareas::Redimensiona()
{
    conectaBotones();
    leeControles();
    const QRect exterior = m_ventana->frameGeometry();
    // The outer size takes in the window frame and the third value is the inner width: an outer
    // width of 1000 pixels goes in as 15000 twips.
    const MedidasVentana m { exterior.width() * TwipsPorPixel, exterior.height() * TwipsPorPixel,
        m_ventana->width() * TwipsPorPixel, TwipsPorPixel };
    bool leido = false;
    const QString lado = m_guardado.Lado(&leido);
    m_disposicion.Redimensiona(m, lado);
    // A side that could not be read is not stored over the one kept.
    aplica(lado, leido);
}

void AcopleTareas::BotonAcople(const QString &lado)
{
    // A pressed dock button cannot be released by a click: it stays the side.
    m_disposicion.AcoplarPanelTareas(lado);
    // A click stores the side by the default of `graba`, whether or not the last read succeeded.
    aplica(lado);
}

void AcopleTareas::aplica(const QString &lado, bool graba)
{
    // The side is stored as it stands, once per change.
    if (graba)
        m_guardado.Graba(lado);

    if (auto *barra = m_ventana->findChild<QToolBar *>(QStringLiteral("TBarTareas"))) {
        const QList<QAction *> acciones = barra->actions();
        for (QAction *a : acciones) {
            // Actions without an entry in botonesAcople, such as the command buttons, keep their
            // state.
            auto it = m_disposicion.botonesAcople.constFind(a->objectName());
            if (it != m_disposicion.botonesAcople.constEnd())
                a->setChecked(it.value());
        }
    }
    if (auto *titulo = m_ventana->findChild<QLabel *>(Control::lblTitulo1)) {
        if (!m_disposicion.tituloTarea.isEmpty())
            titulo->setText(m_disposicion.tituloTarea);
    }

    const QString k = DisposicionVentana::LadoCanonico(lado);
    auto *panel = m_ventana->findChild<QWidget *>(Control::FrmCargaTareas);
    // The list may stand in a band of its own (with the summary grid): the
    // band is what shares the panel's layout.
    QWidget *lista = m_ventana->findChild<QWidget *>(Control::LvwDiario);
    // Climbs from the list to the ancestor that is a sibling of the panel. If there is none it
    // ends at the top-level widget, and the comparison of parents below then gives up.
    while (lista && panel && lista->parentWidget() && lista->parentWidget() != panel->parentWidget())
        lista = lista->parentWidget();
    if (k.isEmpty() || !panel || !lista || panel->parentWidget() != lista->parentWidget())
        return;
    auto *caja = qobject_cast<QBoxLayout *>(panel->parentWidget()->layout());
    if (!caja || caja->indexOf(panel) < 0 || caja->indexOf(lista) < 0)
        return;

    // The panel goes first in the layout; the direction puts it on its side.
    caja->removeWidget(panel);
    caja->insertWidget(caja->indexOf(lista), panel);
    const bool vertical = k == LadoAcople::Arriba || k == LadoAcople::Abajo;
    if (k == LadoAcople::Arriba)
        caja->setDirection(QBoxLayout::TopToBottom);
    else if (k == LadoAcople::Abajo)
        caja->setDirection(QBoxLayout::BottomToTop);
    else if (k == LadoAcople::Izquierda)
        caja->setDirection(QBoxLayout::LeftToRight);
    else
        caja->setDirection(QBoxLayout::RightToLeft);
    const Caja &p = m_disposicion.controles.value(Control::FrmCargaTareas);
    const Caja &l = m_disposicion.controles.value(Control::LvwDiario);
    const int tamPanel = vertical ? p.Height : p.Width;
    // Side by side, the width of MsfgTarea counts towards the list's share; one above the other,
    // the list's height alone does.
    const int tamLista = vertical ? l.Height : l.Width + m_disposicion.c(Control::MsfgTarea).Width;
    // Stretch factors are proportions, not sizes: a panel of 3000 twips and a list of 9000 give
    // 200 and 600, a quarter for the panel. The minimum of 1 keeps a size under 15 twips from
    // becoming a factor of 0, which would leave that side without a share.
    caja->setStretchFactor(panel, qMax(1, tamPanel / TwipsPorPixel));
    caja->setStretchFactor(lista, qMax(1, tamLista / TwipsPorPixel));
}

} // namespace tarvisol::mainwindow
