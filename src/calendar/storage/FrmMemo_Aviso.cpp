#include "calendar/storage/FrmMemo_Aviso.h"
#include "ui_FrmMemo_Aviso.h"

#include "calendar/storage/AvisoAgenda.h"
#include "calendar/storage/SQLDataHelper.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tarvisol::calendar {

namespace {

constexpr int LargoAviso = 255;

// The month calendar the "Consultar Fecha" button shows.
std::optional<QDate> calendarioMensual(QWidget *parent)
{
    QDialog d(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d.setWindowTitle(QStringLiteral("Fecha"));
    auto *lay = new QVBoxLayout(&d);
    auto *cal = new QCalendarWidget(&d);
    cal->setGridVisible(true);
    lay->addWidget(cal);
    auto *botones = new QDialogButtonBox(&d);
    botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    lay->addWidget(botones);
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(cal, &QCalendarWidget::activated, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return cal->selectedDate();
}

} // namespace

FrmMemo_Aviso::FrmMemo_Aviso(QWidget *parent, db::ClsBaseDatos *base)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::FrmMemo_Aviso>())
    , m_base(base)
{
    ui->setupUi(this);
    setFixedSize(size());
    setWindowTitle(ModGlobal::UsuarioSesion);
    EligeFecha = calendarioMensual;
    FechaServidor = [] { return ModGlobal::ObtieneFechaServidor(); };

    controles::PreparaCajaFecha(ui->txtfields_0);
    for (QLineEdit *campo : { ui->txtfields_0, ui->txtfields_1 })
        campo->installEventFilter(this);

    controles::LimitaLargo(ui->TxtAvisos, LargoAviso);
    connect(ui->CmdAceptar, &QPushButton::clicked, this, &FrmMemo_Aviso::CmdAceptar_Click);
    connect(ui->CmdCancelar, &QPushButton::clicked, this, &FrmMemo_Aviso::CmdCancelar_Click);
    connect(ui->ImgConsulta, &QToolButton::clicked, this, &FrmMemo_Aviso::ImgConsulta_Click);
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &FrmMemo_Aviso::CmdAceptar_Click);
}

FrmMemo_Aviso::~FrmMemo_Aviso() = default;

QPlainTextEdit *FrmMemo_Aviso::TxtAvisos() const
{
    return ui->TxtAvisos;
}

QLineEdit *FrmMemo_Aviso::txtfields(int indice) const
{
    return indice == 0 ? ui->txtfields_0 : ui->txtfields_1;
}

db::ClsBaseDatos &FrmMemo_Aviso::base() const
{
    return m_base ? *m_base : ModGlobal::BaseDatos();
}

void FrmMemo_Aviso::cierra(bool aceptado)
{
    Aceptar = aceptado;
    done(aceptado ? QDialog::Accepted : QDialog::Rejected);
}

void FrmMemo_Aviso::CmdAceptar_Click()
{
    // The caller of the return mode reads the alarm as the texts stand: one
    // that reads as no moment is refused here, in both modes.
    if (!AlarmaLegible())
        return;
    if (DesdeAgenda) {
        cierra(true);
        return;
    }
    if (GrabaAviso())
        cierra(true);
}

bool FrmMemo_Aviso::AlarmaLegible()
{
    const QString fecha = ui->txtfields_0->text().trimmed();
    const QString hora = ui->txtfields_1->text().trimmed();
    // No date is no alarm: emptying the date is how an alarm is taken away.
    if (fecha.isEmpty())
        return true;
    QString mensaje;
    QLineEdit *caja = nullptr;
    // A date alone would ring at midnight, an hour nobody typed.
    if (hora.isEmpty()) {
        mensaje = QStringLiteral("Falta la hora del aviso.");
        caja = ui->txtfields_1;
    } else if (!ModGlobal::LeeFechaTexto(fecha + QLatin1Char(' ') + hora).isValid()) {
        mensaje = QStringLiteral("La fecha o la hora del aviso no es válida.");
        // The caret back where the fault is: the time, when the date alone
        // reads.
        caja = ModGlobal::LeeFechaTexto(fecha).isValid() ? ui->txtfields_1 : ui->txtfields_0;
    } else {
        return true;
    }
    tarvisol::MsgBox(mensaje);
    caja->setFocus();
    caja->selectAll();
    return false;
}

void FrmMemo_Aviso::CmdCancelar_Click()
{
    cierra(false);
}

void FrmMemo_Aviso::reject()
{
    CmdCancelar_Click();
}

bool FrmMemo_Aviso::GrabaAviso()
{
    const QString fecha = ui->txtfields_0->text().trimmed();
    if (fecha.isEmpty())
        return true; // no alarm: nothing to write
    // The date box is in the workstation's short date, as it is filled and
    // shown.
    const QDateTime momento
        = ModGlobal::LeeFechaTexto(fecha + QLatin1Char(' ') + ui->txtfields_1->text().trimmed());
    // Alarms go only into an agenda the user may write, as its events do.
    if (!SQLDataHelper::PuedeEscribir(ModGlobal::AgendaActual, &base())) {
        tarvisol::MsgBox(SQLDataHelper::MotivoSoloLectura(ModGlobal::AgendaActual),
            vb::vbOKOnly | vb::vbExclamation);
        return false;
    }
    QString error;
    if (!GrabaAvisoAgenda(base(), EsAgenda, momento, ModGlobal::AgendaActual,
            ui->TxtAvisos->toPlainText().trimmed(), &error))
        tarvisol::MsgBox(error);
    return true;
}

void FrmMemo_Aviso::ImgConsulta_Click()
{
    if (!EligeFecha)
        return;
    // In the workstation's short date with the four-digit year, as the
    // box's other dates are written and read back.
    if (const auto dia = EligeFecha(this))
        ui->txtfields_0->setText(ModGlobal::TextoFechaCaja(*dia));
}

bool FrmMemo_Aviso::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *campo = qobject_cast<QLineEdit *>(objeto);
    if (!campo)
        return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn: {
        // The selection covers the text the field held on entering; the date
        // or time proposed below is not selected, the caret waits at its
        // start.
        const int largo = int(campo->text().trimmed().size());
        // An empty field proposes the server's date or time.
        if (largo == 0 && FechaServidor) {
            const QDateTime ahora = FechaServidor();
            campo->setText(campo == ui->txtfields_0
                    ? ModGlobal::TextoFechaCaja(ahora.date())
                    : ahora.time().toString(ModGlobal::ObtieneFormatoHora()));
        }
        campo->setStyleSheet(QStringLiteral("background-color: %1")
                                 .arg(QColor(ModGlobal::ColorFondoCampo).name()));
        controles::SeleccionaAlEntrar(campo, largo);
        break;
    }
    case QEvent::FocusOut:
        campo->setStyleSheet(QStringLiteral("background-color: white"));
        break;
    case QEvent::KeyPress: {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // A key that writes nothing a date or a time is written with does
        // not enter; digits of any script do, as the desktop writes them
        // ("٣١/١٢/٢٠٢٩"). A paste is not a key: it enters whole, and Aceptar
        // reads it whole, refusing in Spanish what is no moment (a filter
        // of the whole text dropped such a paste without a word).
        const QString texto = tecla->text();
        const QString admitidos
            = campo == ui->txtfields_0 ? QStringLiteral("/.-") : QStringLiteral(":.");
        if (texto.size() == 1 && texto.at(0).unicode() >= 32 && texto.at(0).unicode() != 127
            && !texto.at(0).isDigit() && !admitidos.contains(texto.at(0)))
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace tarvisol::calendar
