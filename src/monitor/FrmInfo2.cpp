/*
 * Builds a fixed-size dialog that shows what the program is connected to and, when its box is
 * ticked, the monitor's activity as it arrives. The information text is composed once, in the
 * constructor, so an open window does not refresh it. AjustaPantalla, showEvent and done all set
 * VerActividad in the monitor's shared state, so that it is on only while a ticked dialog is open.
 * FrmLiqMn passes the monitor's reports to Actividad while the dialog is visible.
 */
#include "monitor/FrmInfo2.h"

#include "monitor/KovoCloud.h"
#include "monitor/TmrLqdcn.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace tarvisol;

namespace {
// Twips of the original layout to pixels.
int px(int twips) { return twips / 15; }
} // namespace

FrmInfo2::FrmInfo2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmInfo2"));
    setWindowTitle(QStringLiteral("Información del Sistema"));
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(px(120), 0, px(5895), px(2295));
    m_lblMensaje = new QLabel(frame);
    m_lblMensaje->setObjectName(QStringLiteral("LblMensaje"));
    m_lblMensaje->setGeometry(px(120), px(240), px(5655), px(1935));
    m_lblMensaje->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(8.5);
    m_lblMensaje->setFont(mono);
    m_chkActividad = new QCheckBox(QStringLiteral("&Ver Actividad Actual"), this);
    m_chkActividad->setObjectName(QStringLiteral("ChkActividad"));
    m_chkActividad->setGeometry(px(6120), px(1200), px(2300), px(615));
    m_chkActividad->setStyleSheet(QStringLiteral("QCheckBox { font-size: 8pt; }"));
    m_cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_cmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    m_cmdAceptar->setGeometry(px(6240), px(240), px(1335), px(375));
    m_cmdAceptar->setDefault(true);
    m_lblInfo = new QLabel(QStringLiteral("..."), this);
    m_lblInfo->setObjectName(QStringLiteral("LblInfo"));
    // The two extra pixels make the strip 15 high: it spans 152 to 167, just above the list, which
    // starts at 168.
    m_lblInfo->setGeometry(px(120), px(2280), px(7335), px(195) + 2);
    m_lblInfo->setAutoFillBackground(true);
    m_lblInfo->setStyleSheet(QStringLiteral("background: #C0C0FF;"));
    m_lstActividad = new QListWidget(this);
    m_lstActividad->setObjectName(QStringLiteral("LstActividad"));
    m_lstActividad->setGeometry(px(120), px(2520), px(7335), px(3180));
    connect(m_chkActividad, &QCheckBox::toggled, this, &FrmInfo2::AjustaPantalla);
    connect(m_cmdAceptar, &QPushButton::clicked, this, &QDialog::accept);
    // The label keeps its fixed size: a line longer than it (a database
    // file deep in folders, a long user name) loses its middle, and the
    // whole text stays in the tool tip.
    const QString texto = TextoInformacion();
    QStringList lineas = texto.split(QStringLiteral("\r\n"));
    // Font and width must be set before this, as they decide where a line is cut: here at 377
    // pixels (5655 / 15). A cut in the middle keeps the caption at the start and the file name at
    // the end.
    const QFontMetrics medida(m_lblMensaje->font());
    for (QString &linea : lineas)
        linea = medida.elidedText(linea, Qt::ElideMiddle, m_lblMensaje->width());
    m_lblMensaje->setText(lineas.join(QStringLiteral("\r\n")));
    m_lblMensaje->setToolTip(texto);
    // Called by hand, since the unticked box has emitted nothing yet, and only after the strip and
    // the list exist. It hides both and sets 548 by 155 pixels; ticked, the dialog is 548 by 386.
    AjustaPantalla();
}

QString FrmInfo2::TextoInformacion()
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // These stay empty when the base is not connected or its query fails; the line then shows
    // little more than its caption.
    QString tamanio, version, edicion, maquina;
    KovoCloud::ObtenerTamanioBase(tamanio);
    KovoCloud::ObtenerDatosServidor(version, edicion, maquina);
    const QStringList lineas = {
        QStringLiteral("Kovoplex - Monitor de Actividades "),
        QStringLiteral(" VERSION....: %1  revision: %2")
            .arg(TARVISOL_VERSION_MAJOR)
            .arg(TARVISOL_VERSION_MINOR),
        QStringLiteral(" SERVIDOR...: ")
            + (base.motor() == db::Motor::SQLite ? base.RutaArchivo() : base.Servidor),
        QStringLiteral(" BASE.......: ") + base.BaseDeDatos,
        QStringLiteral(" TAMAÑO.....:") + tamanio,
        QStringLiteral(" VERSION SQL: ") + version + QLatin1Char(' ') + edicion,
        QStringLiteral(" NOMBRE PC..: ") + ClsInfoSistema::NombreMaquina(),
        QStringLiteral(" USUARIO....: ") + ModGlobal::UsuarioSesion,
    };
    return lineas.join(QStringLiteral("\r\n"));
}

void FrmInfo2::AjustaPantalla()
{
    const bool ver = m_chkActividad->isChecked();
    m_lblInfo->setVisible(ver);
    m_lstActividad->setVisible(ver);
    // A little wider than the original, so that the check box shows its
    // whole caption in this font.
    setFixedSize(px(7620) + 40, ver ? px(6240) - 30 : px(2385) - 4);
    // The constructor's call comes before the dialog is on screen, so the flag stays false until
    // showEvent sets it.
    TmrLqdcn::Estado().VerActividad = ver && isVisible();
}

void FrmInfo2::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    TmrLqdcn::Estado().VerActividad = m_chkActividad->isChecked();
}

// Aceptar, Escape and the title bar's close button all end here, so one override turns the
// activity off.
void FrmInfo2::done(int r)
{
    TmrLqdcn::Estado().VerActividad = false;
    QDialog::done(r);
}

void FrmInfo2::Actividad(const QString &glifo, unsigned color, const QString &linea, bool enLinea)
{
    // Zero padding gives the six digits a style sheet colour needs: 255 becomes #0000ff. A value
    // above 0xFFFFFF would yield more digits and no longer be a plain RGB colour.
    m_lblInfo->setStyleSheet(QStringLiteral("background: #%1;").arg(color, 6, 16, QLatin1Char('0')));
    if (enLinea) {
        m_lblInfo->setText(linea);
    } else {
        m_lblInfo->setText(glifo);
        // New lines go to the end, so row 0 is the oldest: the 5001st line pushes out the first.
        // takeItem gives up the list's ownership, hence the delete.
        m_lstActividad->addItem(linea);
        // The list is never cleared while the window stays open; a bound
        // keeps a window left open for weeks from growing without end.
        while (m_lstActividad->count() > 5000)
            delete m_lstActividad->takeItem(0);
        m_lstActividad->scrollToBottom();
    }
}
