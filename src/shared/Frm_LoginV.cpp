#include "shared/Frm_LoginV.h"
#include "ui_Frm_LoginV.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/Avisos.h"
#include "session/BarraEstado.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "shared/ClaveUsuario.h"
#include "shared/UsuariosLogin.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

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
    // Enter in the password is one try: taken here, so that the dialog does
    // not press its default button with it as well.
    ui->txtContrasenia->installEventFilter(this);
    connect(ui->CmdCancelar, &QPushButton::clicked, this, &Frm_LoginV::reject);
}

Frm_LoginV::~Frm_LoginV() = default;

void Frm_LoginV::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ModGlobal::AplicaIconoYEstilo(this);
    // Centred on the screen, not over the window that opened it.
    if (QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
    Cargar();
}

bool Frm_LoginV::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == ui->txtContrasenia && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Aceptar();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Frm_LoginV::keyPressEvent(QKeyEvent *evento)
{
    // No default button: Enter elsewhere than in the password (or on a
    // focused button, which takes it first) tries nothing. Nor is there a
    // cancel key: only "Cancelar" leaves without a change.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter
        || evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void Frm_LoginV::Cargar()
{
    ui->LstUsuarios->clear();
    // A list that cannot be read is told, not shown as a list without
    // users; Retry reads it again, any other answer leaves it empty.
    QStringList usuarios;
    ModGlobal::ReintentaLectura(ModGlobal::BaseDatos(), [&usuarios] {
        bool leidos = false;
        usuarios = tarvisol::login::UsuariosDelPrograma(&leidos);
        return leidos;
    }, 18, QStringLiteral("Frm_LoginV.Cargar"));
    ui->LstUsuarios->addItems(usuarios);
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
    // A read or a check that fails is told as what it is, not as a wrong
    // password: Retry makes it again, any other answer leaves the window
    // open with nothing changed.
    tarvisol::login::UsuarioGuardado usuario;
    bool pasa = false;
    tarvisol::login::Rechazo motivo = tarvisol::login::Rechazo::ClaveIncorrecta;
    const int respuesta = ModGlobal::ReintentaLectura(ModGlobal::BaseDatos(), [&] {
        usuario = tarvisol::login::LeeUsuario(elegido->text());
        if (!usuario.leido)
            return false;
        pasa = false;
        motivo = tarvisol::login::Rechazo::ClaveIncorrecta;
        if (usuario.existe) {
            // The check also turns an old scrambled password into a hash.
            pasa = NoPideContra
                || tarvisol::login::ClaveDeUsuario(elegido->text(), tecleada, &motivo);
        }
        return motivo != tarvisol::login::Rechazo::Falla;
    }, 18, QStringLiteral("Frm_LoginV.Aceptar"));
    if (respuesta != 0) {
        tarvisol::claves::BorraTexto(tecleada);
        return;
    }
    if (usuario.existe) {
        Usuario = usuario.nombre;
        Cancelar = false;
    }
    tarvisol::claves::BorraTexto(tecleada);
    if (!pasa) {
        OK = false;
        tarvisol::MsgBox(tarvisol::login::TextoDeRechazo(motivo), tarvisol::vb::vbInformation,
            QStringLiteral("Atenci\u00f3n"));
        return;
    }
    OK = true;
    ModGlobal::UsuarioSesion = Usuario.trimmed();
    ModGlobal::Caja = tarvisol::ClsUtilidades::FormatoCodigo(usuario.caja, 4);
    accept();
}

void Frm_LoginV::reject()
{
    Cancelar = true;
    OK = false;
    ui->txtContrasenia->setText(QString());
    QDialog::reject();
}
