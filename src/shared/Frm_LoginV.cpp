#include "shared/Frm_LoginV.h"
#include "ui_Frm_LoginV.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/BarraEstado.h"
#include "session/ModGlobal.h"
#include "shared/ClaveUsuario.h"

#include <QIcon>
#include <QPainter>

namespace {
// The code of this program in the suite's user table.
const QString kSistema = QStringLiteral("RO286DA");
} // namespace

Frm_LoginV::Frm_LoginV(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::Frm_LoginV>())
{
    ui->setupUi(this);
    // The picture beside the title: the desktop's icon of the system's
    // users, or a drawing of two people where its icon theme lacks one.
    QPixmap dibujo(32, 32);
    dibujo.fill(Qt::transparent);
    {
        QPainter p(&dibujo);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x6f, 0xd1));
        p.drawEllipse(QPointF(11, 9), 5, 5);
        p.drawRoundedRect(QRectF(3, 16, 16, 13), 6, 6);
        p.setBrush(QColor(0x4f, 0x9f, 0x4a));
        p.drawEllipse(QPointF(22, 11), 4.5, 4.5);
        p.drawRoundedRect(QRectF(15, 18, 14, 11), 5, 5);
    }
    ui->ImgUsuarios->setPixmap(
        QIcon::fromTheme(QStringLiteral("system-users"), QIcon(dibujo)).pixmap(32, 32));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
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
            "SELECT NOMBRE FROM TA_USUARIOS WHERE SISTEMA = ? AND ESGRUPO = 0 ORDER BY NOMBRE"),
        { kSistema });
    for (; !rs.Eof(); rs.MoveNext())
        ui->LstUsuarios->addItem(rs.Texto(0));
    if (ui->LstUsuarios->count() > 0)
        ui->LstUsuarios->setCurrentRow(0);
}

QString Frm_LoginV::TomaClave()
{
    QString clave = ui->txtContrasenia->text();
    // Setting a new text also drops the box's undo history of the typing.
    ui->txtContrasenia->setText(QString());
    return clave;
}

void Frm_LoginV::Aceptar()
{
    QString tecleada = TomaClave();
    const QListWidgetItem *elegido = ui->LstUsuarios->currentItem();
    const QString nombre = elegido ? elegido->text().trimmed() : QString();
    if (nombre.isEmpty()) {
        tarvisol::claves::BorraTexto(tecleada);
        tarvisol::MsgBox(QStringLiteral("No ha seleccionado un Usuario"), tarvisol::vb::vbCritical,
            QStringLiteral("Contrase\u00f1as"));
        return;
    }
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    tarvisol::db::Recordset rs
        = base.AbrirRecordset(QStringLiteral("SELECT ID, NOMBRE, PASSWORD, IDCAJA FROM TA_USUARIOS "
                                             "WHERE NOMBRE = ? AND SISTEMA = ? ORDER BY ID"),
            { elegido->text(), kSistema });
    bool pasa = false;
    QString guardada;
    if (!rs.Eof()) {
        Usuario = rs.Texto(QStringLiteral("NOMBRE")).trimmed();
        guardada = rs.Texto(QStringLiteral("PASSWORD"));
        pasa = NoPideContra || tarvisol::claves::ClaveCorrecta(tecleada, guardada);
        Cancelar = false;
    }
    // An old scrambled password that was just typed right becomes a hash.
    QString nueva;
    if (pasa && !NoPideContra && !tarvisol::claves::EsHash(guardada))
        nueva = tarvisol::claves::HashClave(tecleada);
    tarvisol::claves::BorraTexto(tecleada);
    if (!pasa) {
        OK = false;
        tarvisol::MsgBox(QStringLiteral("Clave Incorrecta"), tarvisol::vb::vbInformation,
            QStringLiteral("Atenci\u00f3n"));
        return;
    }
    if (!nueva.isEmpty())
        base.Ejecutar(QStringLiteral("UPDATE TA_USUARIOS SET PASSWORD = ? WHERE ID = ?"),
            { nueva, rs.Valor(QStringLiteral("ID")) });
    OK = true;
    ModGlobal::UsuarioSesion = Usuario.trimmed();
    ModGlobal::Caja = tarvisol::ClsUtilidades::FormatoCodigo(rs.Texto(QStringLiteral("IDCAJA")), 4);
    accept();
}

void Frm_LoginV::reject()
{
    Cancelar = true;
    OK = false;
    ui->txtContrasenia->setText(QString());
    QDialog::reject();
}
