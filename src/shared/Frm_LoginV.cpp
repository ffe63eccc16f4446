#include "shared/Frm_LoginV.h"
#include "ui_Frm_LoginV.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/BarraEstado.h"
#include "session/ModGlobal.h"

namespace {
// The code of this program in the suite's user table.
const QString kSistema = QStringLiteral("RO286DA");
} // namespace

Frm_LoginV::Frm_LoginV(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Frm_LoginV>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui->CmdAceptar, &QPushButton::clicked, this, &Frm_LoginV::Aceptar);
    connect(ui->txtContrasenia, &QLineEdit::returnPressed, this, &Frm_LoginV::Aceptar);
    connect(ui->CmdCancelar, &QPushButton::clicked, this, &Frm_LoginV::reject);
}

Frm_LoginV::~Frm_LoginV() = default;

void Frm_LoginV::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ModGlobal::AplicaIconoYEstilo(this);
    Cargar();
}

void Frm_LoginV::Cargar()
{
    ui->LstUsuarios->clear();
    tarvisol::db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral(
            "SELECT * FROM TA_USUARIOS WHERE SISTEMA = ? AND ESGRUPO = 0 ORDER BY NOMBRE"),
        { kSistema });
    for (; !rs.Eof(); rs.MoveNext())
        ui->LstUsuarios->addItem(rs.Texto(QStringLiteral("Nombre")));
    if (ui->LstUsuarios->count() > 0)
        ui->LstUsuarios->setCurrentRow(0);
}

void Frm_LoginV::Aceptar()
{
    const QListWidgetItem *elegido = ui->LstUsuarios->currentItem();
    const QString nombre = elegido ? elegido->text().trimmed() : QString();
    if (nombre.isEmpty()) {
        tarvisol::MsgBox(QStringLiteral("No ha seleccionado un Usuario"), tarvisol::vb::vbCritical,
            QStringLiteral("Contrase\u00f1as"));
        return;
    }
    tarvisol::db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = ? AND SISTEMA = ?"),
        { elegido->text(), kSistema });
    bool pasa = false;
    QString guardada;
    if (!rs.Eof()) {
        Usuario = rs.Texto(QStringLiteral("Nombre")).trimmed();
        guardada = tarvisol::ClsUtilidades::DesencriptaTexto(rs.Texto(QStringLiteral("Password")));
        pasa = NoPideContra
            || guardada.compare(ui->txtContrasenia->text(), Qt::CaseInsensitive) == 0;
        Cancelar = false;
    }
    if (!pasa) {
        OK = false;
        tarvisol::MsgBox(QStringLiteral("Clave Incorrecta"), tarvisol::vb::vbInformation,
            QStringLiteral("Atenci\u00f3n"));
        return;
    }
    OK = true;
    ModGlobal::UsuarioSesion = Usuario.trimmed();
    ModGlobal::Caja = tarvisol::ClsUtilidades::FormatoCodigo(rs.Texto(QStringLiteral("IDCAJA")), 4);
    Clave = NoPideContra ? guardada : ui->txtContrasenia->text().trimmed();
    accept();
}

void Frm_LoginV::reject()
{
    Cancelar = true;
    OK = false;
    QDialog::reject();
}
