/*
 * Lets the user enter a date and a time, starting from the caller's FhFecha and FhHora and handing
 * the result back in the same two members. Showing the window copies them into the fields and
 * clears Aceptar; accepting checks both fields, copies them back and sets Aceptar. The cancel
 * button, Esc and the close box end in CmdCancelar_Click, which leaves both members as they were.
 */
#include "workorders/lifecycle/FrmFechas.h"
#include "ui_FrmFechas.h"

#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "workorders/lifecycle/Comunes.h"
#include "workorders/lifecycle/EntradaCampos.h"

#include <QKeyEvent>
#include <QStyle>
#include <QTime>

namespace tarvisol::ciclo {

namespace {

// The hour may have one or two digits: 9:05 and 09:05 pass, 24:00 and an empty text do not.
bool esHora(const QString &texto)
{
    return QTime::fromString(texto.trimmed(), QStringLiteral("H:mm")).isValid();
}

} // namespace

FrmFechas::FrmFechas(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::FrmFechas>())
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui->CmdAceptar->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->CmdCancelar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ui->ImgConsulta->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    controles::PreparaCajaFecha(ui->Txtfields_0);

    m_entrada = new EntradaCampos({ ui->Txtfields_0, ui->Txtfields_1 }, {}, this);
    // An empty field starts from the server's clock.
    m_entrada->alEntrar = [this](QLineEdit *campo) {
        if (!campo->text().trimmed().isEmpty())
            return;
        campo->setText(campo == ui->Txtfields_0 ? FechaHoyTexto() : HoraAhoraTexto());
    };
    connect(ui->CmdAceptar, &QPushButton::clicked, this, &FrmFechas::CmdAceptar_Click);
    connect(ui->CmdCancelar, &QPushButton::clicked, this, &FrmFechas::CmdCancelar_Click);
    connect(ui->ImgConsulta, &QToolButton::clicked, this, &FrmFechas::ImgConsulta_Click);
}

FrmFechas::~FrmFechas() = default;

// Index 0 is the date; any other index answers the time field.
QLineEdit *FrmFechas::Txtfields(int indice) const
{
    return indice == 0 ? ui->Txtfields_0 : ui->Txtfields_1;
}

void FrmFechas::Form_Load()
{
    setWindowTitle(ModGlobal::UsuarioSesion);
    Aceptar = false;
    ui->Txtfields_0->setText(FhFecha);
    ui->Txtfields_1->setText(FhHora);
}

// A spontaneous show comes from the window system, for instance when a minimised window is
// restored. Loading again then would overwrite what the user has typed.
void FrmFechas::showEvent(QShowEvent *evento)
{
    if (!evento->spontaneous())
        Form_Load();
    QDialog::showEvent(evento);
}

void FrmFechas::CmdAceptar_Click()
{
    // Only a real date and time go back to the order; the date is read in
    // the workstation's short date, the form the field proposes it in.
    if (!ModGlobal::LeeFechaTexto(ui->Txtfields_0->text()).isValid()) {
        MsgBox(QStringLiteral("La fecha ingresada no es válida."), vb::vbInformation,
            QStringLiteral("Aviso al Operador"));
        ui->Txtfields_0->setFocus();
        return;
    }
    if (!esHora(ui->Txtfields_1->text())) {
        MsgBox(QStringLiteral("La hora ingresada no es válida."), vb::vbInformation,
            QStringLiteral("Aviso al Operador"));
        ui->Txtfields_1->setFocus();
        return;
    }
    // The members change only after both checks have passed, so a refused entry leaves the
    // caller's values untouched.
    FhFecha = ui->Txtfields_0->text();
    FhHora = ui->Txtfields_1->text();
    Aceptar = true;
    done(QDialog::Accepted);
}

void FrmFechas::CmdCancelar_Click()
{
    Aceptar = false;
    done(QDialog::Rejected);
}

// QDialog sends Esc and the close box here. CmdCancelar_Click must end with done() and not with
// reject(), which would call this method again without end.
void FrmFechas::reject()
{
    CmdCancelar_Click();
}

void FrmFechas::ImgConsulta_Click()
{
    // The picker answers day first; the field shows the day chosen in its
    // own form (nothing when none was chosen).
    const QDate dia = ModGlobal::LeeFechaGuardada(SeleccionaFecha(ui->Txtfields_0->text())).date();
    ui->Txtfields_0->setText(ModGlobal::TextoFechaCaja(dia));
}

// F2 accepts from the keyboard with the same checks as the button.
void FrmFechas::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_F2) {
        CmdAceptar_Click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

} // namespace tarvisol::ciclo
