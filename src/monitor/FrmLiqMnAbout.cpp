/*
 * Shows three monitor options as check boxes and stores them when the dialog is left. The
 * constructor fills the boxes from MonitorOpciones::Lee, and CmdAceptar_Click hands them to Graba
 * with two flags telling whether the synchronization and start-up values are known. FrmLiqMn
 * builds the dialog once and shows it again later, so a second opening finds the boxes as they
 * were left, without another read. The button and a close request both end in CmdAceptar_Click,
 * which hides the dialog instead of destroying it.
 */
#include "monitor/FrmLiqMnAbout.h"

#include "monitor/Desatendido.h"
#include "monitor/Opciones.h"
#include "platform/core/ErrObject.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace tarvisol;

// CustomizeWindowHint with only the title hint leaves out the usual close button. A close can
// still come from the window system, which is why closeEvent is handled too.
FrmLiqMnAbout::FrmLiqMnAbout(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmLiqMnAbout"));
    setWindowTitle(QStringLiteral("Acerca del Monitor del Sistema"));
    auto *imagen = new QLabel(this);
    imagen->setObjectName(QStringLiteral("Image1"));
    imagen->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto *label1 = new QLabel(QStringLiteral("El Monitor Quillon realiza Tareas Programadas en el "
                                             "sistema , en horarios determinados, sin la "
                                             "intervención del usuario"),
        this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setAlignment(Qt::AlignCenter);
    label1->setWordWrap(true);
    QFont negrita = label1->font();
    negrita.setBold(true);
    label1->setFont(negrita);
    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(imagen, 0, Qt::AlignTop);
    cabecera->addWidget(label1, 1);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_chkInicio = new QCheckBox(
        QStringLiteral("Cargar el Monitor del Sistema al Iniciar Windows. (Recomendado)"), frame);
    m_chkInicio->setObjectName(QStringLiteral("ChkInicio"));
    m_chkUpdate = new QCheckBox(
        QStringLiteral("Activar Quillon Update. (Permite descargar actualizaciones desde "
                       "internet)"),
        frame);
    m_chkUpdate->setObjectName(QStringLiteral("ChkUpdate"));
    m_chkSincro = new QCheckBox(
        QStringLiteral("Utiliza Sincronización (Envia o Recibe Información, según corresponda)"),
        frame);
    m_chkSincro->setObjectName(QStringLiteral("ChkSincro"));
    // Calibri 9, or Carlito, which has its metrics, where Calibri is absent.
    QFont calibri(QStringLiteral("Calibri"));
    calibri.setFamilies({ QStringLiteral("Calibri"), QStringLiteral("Carlito") });
    calibri.setPointSizeF(9);
    m_chkSincro->setFont(calibri);
    auto *marco = new QVBoxLayout(frame);
    marco->addWidget(m_chkInicio);
    marco->addWidget(m_chkUpdate);
    marco->addWidget(m_chkSincro);

    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("CmdAceptar"));
    aceptar->setDefault(true);
    auto *pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(aceptar);

    auto *todo = new QVBoxLayout(this);
    todo->addLayout(cabecera);
    todo->addWidget(frame);
    todo->addLayout(pie);
    // The dialog takes the size its layout asks for and the user cannot change it, so longer
    // captions or another font need no new numbers here.
    todo->setSizeConstraint(QLayout::SetFixedSize);
    connect(aceptar, &QPushButton::clicked, this, &FrmLiqMnAbout::CmdAceptar_Click);

    const MonitorOpciones::Opciones o = MonitorOpciones::Lee();
    m_chkInicio->setChecked(o.Inicio);
    m_chkUpdate->setChecked(o.Update);
    m_chkSincro->setChecked(o.Sincro);
    // An option that could not be read shows unticked; only the user's own
    // choice is stored over the kept one.
    m_sincroLeida = o.SincroLeida;
    // clicked comes from the user, not from setChecked, so filling the boxes above never marks a
    // value as known. If the option could not be read, Aceptar sends Sincro false with SincroLeida
    // false; after one click on the box it sends true with true.
    connect(m_chkSincro, &QCheckBox::clicked, this, [this] { m_sincroLeida = true; });
    m_inicioLeido = o.InicioLeido;
    connect(m_chkInicio, &QCheckBox::clicked, this, [this] { m_inicioLeido = true; });
    // This box appears while the dialog is still being built, before FrmLiqMn shows it.
    if (!o.InicioLeido)
        MsgBox(o.MotivoInicio, vb::vbExclamation, QStringLiteral("Aviso al operador"));
}

void FrmLiqMnAbout::CmdAceptar_Click()
{
    // The user's own click: its boxes wait for him, also while a check of
    // the monitor lets events run.
    const TmrLqdcn::Desatendido::ConOperador conOperador;
    MonitorOpciones::Opciones o;
    o.Inicio = m_chkInicio->isChecked();
    o.Update = m_chkUpdate->isChecked();
    o.Sincro = m_chkSincro->checkState() != Qt::Unchecked;
    o.SincroLeida = m_sincroLeida;
    o.InicioLeido = m_inicioLeido;
    QString error;
    // A start-up entry that cannot be written goes to the error dialog:
    // Reintentar writes it again, Ignorar goes on, Abortar leaves the rest.
    const auto alFallar = [](const QString &motivo) {
        return ModGlobal::MuestraError({ 75, motivo, QStringLiteral("Monitor") }, 18,
            QStringLiteral("Aviso al operador"));
    };
    // The kind of failure is told by the wording of the error, so this prefix and the message
    // Graba writes must change together. Any other outcome, a different failure included, goes on
    // to hide the dialog.
    if (!MonitorOpciones::Graba(o, &error, alFallar)
        && error.startsWith(QStringLiteral("Error en la integridad"))) {
        MsgBox(error, vb::vbCritical, QStringLiteral("Aviso al operador!!!"));
        emit integridadRota();
        return;
    }
    hide();
}

void FrmLiqMnAbout::reject()
{
    // "Aceptar" is the only way out, and it stores.
}

void FrmLiqMnAbout::closeEvent(QCloseEvent *e)
{
    // The request itself is refused, so Qt does not close the window; it leaves the screen through
    // the hide() in CmdAceptar_Click, after the options have been handed to Graba.
    e->ignore();
    CmdAceptar_Click();
}
