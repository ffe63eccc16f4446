#include "workorders/lifecycle/FrmStatusChange.h"
#include "ui_FrmStatusChange.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/EstadosOT.h"
#include "workorders/lifecycle/FrmVerHistorialEstados.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace tarvisol::ciclo {

FrmStatusChange::FrmStatusChange(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::FrmStatusChange>())
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui->MSFlexGrid1->setColumnCount(1);
    ui->MSFlexGrid1->setFixedSize(250, 180);
    ui->txtDetalle->setFixedSize(300, 150);
    ui->CmdHistorial->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->cmdGuardar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->cmdSalir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ui->txtIdStatus->installEventFilter(this);
    ui->MSFlexGrid1->installEventFilter(this);
    ui->MSFlexGrid1->viewport()->installEventFilter(this);

    AbrirHistorial = [this](const QString &ot, const QString &tarea) {
        FrmVerHistorialEstados historial(this);
        historial.pOT = ot;
        historial.pTarea = tarea;
        historial.exec();
    };
    connect(ui->cmdGuardar, &QPushButton::clicked, this, &FrmStatusChange::cmdGuardar_Click);
    connect(ui->cmdSalir, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CmdHistorial, &QPushButton::clicked, this, [this] {
        if (AbrirHistorial)
            AbrirHistorial(pOT, pTarea);
    });
    connect(ui->MSFlexGrid1, &QTableWidget::cellClicked, this,
        [this](int fila, int) { EligeFila(fila); });
}

FrmStatusChange::~FrmStatusChange() = default;

void FrmStatusChange::showEvent(QShowEvent *evento)
{
    if (!m_cargada) {
        m_cargada = true;
        Form_Load();
    }
    QDialog::showEvent(evento);
}

void FrmStatusChange::Form_Load()
{
    // The account stored with the movements is always the order's own. A
    // failed read goes to the error dialog: Retry reads again; otherwise the
    // window shows what it read, and "Guardar" reads the account again
    // before it stores a movement with it.
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    QString cuenta;
    QString titulo;
    QVector<EstadoCatalogo> estados;
    m_cuentaLeida = false;
    const int respuesta = ModGlobal::ReintentaLectura(base, [&] {
        cuenta = CuentaDeOrden(pOT);
        m_cuentaLeida = base.Errors().isEmpty();
        titulo = TituloCambioEstado(pOT, pTarea, cuenta);
        estados = CatalogoEstados();
        return base.Errors().isEmpty();
    });
    if (respuesta != 0)
        base.Errors().Clear();
    // Abort leaves the window without storing anything; Ignore goes on.
    m_abortada = respuesta != 0 && respuesta != vb::vbIgnore;
    pCuenta = m_cuentaLeida ? cuenta : QString();
    ui->lblTitulo->setText(titulo);
    CargarEstados(estados);
}

void FrmStatusChange::CargarEstados(const QVector<EstadoCatalogo> &estados)
{
    QTableWidget *grilla = ui->MSFlexGrid1;
    grilla->clearContents();
    grilla->setRowCount(estados.size());
    QFont negrita = grilla->font();
    negrita.setBold(true);
    for (int i = 0; i < estados.size(); ++i) {
        auto *celda = new QTableWidgetItem(TextoEstado(estados.at(i)));
        if (estados.at(i).color.isValid())
            celda->setBackground(estados.at(i).color);
        celda->setForeground(Qt::black);
        celda->setFont(negrita);
        grilla->setItem(i, 0, celda);
    }
}

void FrmStatusChange::EligeFila(int fila)
{
    const QTableWidgetItem *celda = ui->MSFlexGrid1->item(fila, 0);
    QString codigo;
    QString descripcion;
    PartesTextoEstado(celda ? celda->text() : QString(), codigo, descripcion);
    const QSignalBlocker bloqueo(ui->txtIdStatus);
    ui->txtIdStatus->setText(codigo);
    ui->txtDesc->setText(descripcion);
}

void FrmStatusChange::ValidaCodigo()
{
    const QString codigo = ui->txtIdStatus->text().trimmed();
    if (codigo.isEmpty())
        return;
    // A code that cannot be looked up is not called inexistent: the error
    // dialog tells why, and Retry looks again.
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    QString descripcion;
    bool existe = false;
    if (ModGlobal::ReintentaLectura(base,
            [&] {
                descripcion = base.BuscaValor(QStringLiteral("V_TA_STATUS"),
                    ClsUtilidades::FormatoCodigo(codigo, 4), QStringLiteral("DESCRIPCION"),
                    QStringLiteral("CODIGOESTADO"));
                existe = base.ExisteRegistro(QStringLiteral("V_TA_STATUS"),
                    ClsUtilidades::FormatoCodigo(codigo, 4), QStringLiteral("CODIGOESTADO"));
                return base.Errors().isEmpty();
            })
        != 0) {
        base.Errors().Clear();
        return;
    }
    if (existe) {
        ui->txtDesc->setText(descripcion);
        return;
    }
    ui->txtDesc->clear();
    MsgBox(QStringLiteral("El estado informado es inexistente!!!"), vb::vbInformation,
        QStringLiteral("Aviso al Usuario"));
}

void FrmStatusChange::cmdGuardar_Click()
{
    if (m_abortada) {
        MsgBox(QStringLiteral("La orden de trabajo no se pudo leer: no se grabó ningún estado. "
                              "Cierre la ventana y vuelva a abrirla."),
            vb::vbExclamation, QStringLiteral("Atención"));
        return;
    }
    const QString codigo = ui->txtIdStatus->text().trimmed();
    // A blank code records nothing: it is told, rather than nothing
    // happening at all.
    if (codigo.isEmpty()) {
        MsgBox(QStringLiteral("Debe informar el estado que desea grabar."), vb::vbInformation,
            QStringLiteral("Aviso al Usuario"));
        ui->txtIdStatus->setFocus();
        return;
    }
    // The account the load could not read is read now: a movement is never
    // stored with an account that was not read.
    if (!m_cuentaLeida) {
        db::ClsBaseDatos &base = ModGlobal::BaseDatos();
        QString cuenta;
        if (ModGlobal::ReintentaLectura(base,
                [&] {
                    cuenta = CuentaDeOrden(pOT);
                    return base.Errors().isEmpty();
                })
            != 0) {
            base.Errors().Clear();
            return;
        }
        pCuenta = cuenta;
        m_cuentaLeida = true;
    }
    const QString motivo
        = ABM_Varios::ValidarEstadoPrevio(QStringLiteral("OT"), pOT, pTarea, codigo);
    if (!motivo.isEmpty()) {
        MsgBox(motivo, vb::vbInformation, QStringLiteral("Atención"));
        return;
    }
    if (GrabarEstado(pOT, pTarea, pCuenta, codigo, ui->txtDetalle->toPlainText())) {
        MsgBox(QStringLiteral("Estado grabado con éxito!!!"), vb::vbInformation,
            QStringLiteral("Aviso al Usuario"));
    }
}

bool FrmStatusChange::eventFilter(QObject *objeto, QEvent *evento)
{
    // A click where the grid has no row (an empty catalogue, below the last
    // row) picks the current row, as a click on a row does: on an empty
    // grid it empties the code and the description.
    if (evento->type() == QEvent::MouseButtonRelease && objeto == ui->MSFlexGrid1->viewport()
        && !ui->MSFlexGrid1->itemAt(static_cast<QMouseEvent *>(evento)->position().toPoint()))
        EligeFila(ui->MSFlexGrid1->currentRow());
    // Every time the code is left for another control of the window it is
    // checked, changed or not; not when another window takes the focus.
    if (evento->type() == QEvent::FocusOut && objeto == ui->txtIdStatus) {
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
            ValidaCodigo();
    }
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (enter && objeto == ui->txtIdStatus) {
            focusNextChild();
            return true;
        }
        if (enter && objeto == ui->MSFlexGrid1) {
            EligeFila(ui->MSFlexGrid1->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace tarvisol::ciclo
