/*
 * Runs the send window: it builds the widgets, moves their text to and from the FormularioEnvio in
 * m_form, and starts the send. The widgets own the typed text, so an action first calls leeCampos,
 * then works on m_form, then calls muestraCampos for the fields the form may have changed. An
 * opener sets the variables of Formulario() before Carga, which fixes the layout once.
 * VerificaeMail is the entry for vouchers: it prepares the dispatch, fills a window, and sends at
 * once or lets the user confirm.
 */
#include "mail/FrmEnviar.h"

#include "mail/DespachoCorreo.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/ArchivoTemporal.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tarvisol::correo {

namespace {

// The position here is the index used by Texto, PonTexto and the layout code, and index 3 is the
// multi-line box. A new order would move texts into the wrong fields.
const char *const Campos[] = { "De", "Para", "Asunto", "Mensaje" };
const QString VerdeClaro = QStringLiteral("background-color: #c0ffc0;");

} // namespace

// Builds the widgets without loading the account, so the opener can still set the form's variables
// before Carga reads them.
FrmEnviar::FrmEnviar(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEnviar"));
    setWindowTitle(QStringLiteral("Formulario Envio de eMail"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    construye();
}

void FrmEnviar::construye()
{
    for (int i = 0; i < 4; ++i) {
        QWidget *w = nullptr;
        if (i == 3) {
            auto *t = new QPlainTextEdit(this);
            // Tab moves to the next field instead of typing a tab character into the message.
            t->setTabChangesFocus(true);
            w = t;
        } else {
            auto *c = new QLineEdit(this);
            c->setMaxLength(150);
            if (i < 2)
                c->setStyleSheet(VerdeClaro);
            w = c;
        }
        w->setObjectName(QStringLiteral("TxtFields_%1").arg(i));
        w->setProperty("DataField", QString::fromLatin1(Campos[i]));
        m_campos << w;
    }
    auto boton = [this](const QString &texto, const char *nombre) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nombre));
        // Buttons in a QDialog are auto-default by nature, and Enter in a line edit would then
        // press one of them, possibly the send.
        b->setAutoDefault(false);
        return b;
    };
    m_enviar = boton(QStringLiteral("[F2] Enviar Email"), "cmdSend");
    m_enviar->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    QPushButton *consultar = boton(QStringLiteral("[F5] Seleccionar"), "CmdConsultar");
    consultar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    QPushButton *salir = boton(QStringLiteral("[ESC] Salir"), "cmdExit");
    salir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(m_enviar, &QPushButton::clicked, this, &FrmEnviar::cmdSend_Click);
    connect(consultar, &QPushButton::clicked, this, &FrmEnviar::CmdConsultar_Click);
    connect(salir, &QPushButton::clicked, this, &FrmEnviar::cmdExit_Click);

    auto *datos = new QGroupBox(QStringLiteral("Datos de email"), this);
    datos->setObjectName(QStringLiteral("Frame5_0"));
    auto *g = new QGridLayout(datos);
    g->addWidget(new QLabel(QStringLiteral(" De:"), datos), 0, 0);
    g->addWidget(m_campos.at(0), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Para:"), datos), 1, 0);
    g->addWidget(m_campos.at(1), 1, 1);
    auto *botones = new QVBoxLayout;
    botones->addWidget(m_enviar);
    botones->addWidget(consultar);
    botones->addWidget(salir);
    g->addLayout(botones, 0, 2, 2, 1);
    g->setColumnStretch(1, 1);

    auto *mensaje = new QGroupBox(QStringLiteral("Mensaje"), this);
    mensaje->setObjectName(QStringLiteral("Frame3"));
    auto *m = new QGridLayout(mensaje);
    m->addWidget(new QLabel(QStringLiteral("Asunto:"), mensaje), 0, 0);
    m->addWidget(m_campos.at(2), 0, 1, 1, 3);
    m->addWidget(new QLabel(QStringLiteral("Adjunto"), mensaje), 1, 0);
    m_adjunto = new QLineEdit(mensaje);
    m_adjunto->setObjectName(QStringLiteral("txtAttach"));
    m_adjunto->setProperty("DataField", QStringLiteral("Adjunto"));
    m_adjunto->setStyleSheet(VerdeClaro);
    m->addWidget(m_adjunto, 1, 1);
    QPushButton *buscar = boton(QStringLiteral("..."), "cmdBrowse");
    buscar->setToolTip(QStringLiteral("Buscar"));
    QPushButton *abrir = boton(QStringLiteral("Abrir"), "CmdAbrir");
    abrir->setToolTip(QStringLiteral("Abrir"));
    abrir->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    m->addWidget(buscar, 1, 2);
    m->addWidget(abrir, 1, 3);
    connect(buscar, &QPushButton::clicked, this, &FrmEnviar::cmdBrowse_Click);
    // The lambda reads the box at click time, so a path typed by hand is opened as it stands.
    connect(abrir, &QPushButton::clicked, this, [this] { AbrirAdjunto(m_adjunto->text(), true); });

    m_lblComen = new QLabel(QStringLiteral("Comentario:"), mensaje);
    m_lblComen->setObjectName(QStringLiteral("LblComen"));
    m_comentario = new QPlainTextEdit(mensaje);
    m_comentario->setObjectName(QStringLiteral("TxtComen"));
    m_comentario->setTabChangesFocus(true);
    m_comentario->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_comentario->setMaximumHeight(90);
    // Both radio buttons have the same parent and therefore exclude each other, which is why
    // leeCampos needs to read just this one.
    m_arriba = new QRadioButton(QStringLiteral("Arriba del mensaje"), mensaje);
    m_arriba->setObjectName(QStringLiteral("OptArriba"));
    m_arriba->setChecked(true);
    m_abajo = new QRadioButton(QStringLiteral("Debajo del mensaje"), mensaje);
    m_abajo->setObjectName(QStringLiteral("OptAbajo"));
    auto *posicion = new QVBoxLayout;
    posicion->addWidget(m_arriba);
    posicion->addWidget(m_abajo);
    posicion->addStretch(1);
    m->addWidget(m_lblComen, 2, 0, Qt::AlignTop);
    m->addWidget(m_comentario, 2, 1);
    m->addLayout(posicion, 2, 2, 1, 2);
    auto *lblMensaje = new QLabel(QStringLiteral("Mensaje"), mensaje);
    m->addWidget(lblMensaje, 3, 0, Qt::AlignTop);
    m->addWidget(m_campos.at(3), 3, 1, 1, 3);
    m_navegador = new QTextBrowser(mensaje);
    m_navegador->setObjectName(QStringLiteral("WebBrowser1"));
    // A clicked link does not navigate, so the page on view stays the one whose pictures
    // cmdSend_Click collects.
    m_navegador->setOpenLinks(false);
    m->addWidget(m_navegador, 4, 0, 1, 4);
    m->setRowStretch(3, 1);
    m->setRowStretch(4, 1);
    // Kept because Carga changes the row stretches once the mode is known.
    m_rejilla = m;
    m->setColumnStretch(1, 1);
    // The message's label goes with its box.
    m_campos.at(3)->setProperty("etiqueta", QVariant::fromValue<QObject *>(lblMensaje));

    auto *estado = new QGroupBox(QStringLiteral("Estado"), this);
    estado->setObjectName(QStringLiteral("Frame4"));
    auto *e = new QHBoxLayout(estado);
    m_estado = new QListWidget(estado);
    m_estado->setObjectName(QStringLiteral("lstStatus"));
    m_estado->setStyleSheet(QStringLiteral("background-color: #808080; color: white;"));
    m_estado->setMaximumHeight(60);
    m_progreso = new QLabel(QStringLiteral("%"), estado);
    m_progreso->setObjectName(QStringLiteral("lblProgress"));
    m_progreso->setAlignment(Qt::AlignCenter);
    m_progreso->setFrameShape(QFrame::Box);
    m_progreso->setMinimumWidth(60);
    e->addWidget(m_estado, 1);
    e->addWidget(m_progreso);

    auto *v = new QVBoxLayout(this);
    v->addWidget(datos);
    v->addWidget(mensaje, 1);
    v->addWidget(estado);
    setFixedSize(controles::APixeles(11805), controles::APixeles(8685));

    // Before the load the window shows the typed-message layout's fields.
    m_navegador->hide();
    m_lblComen->hide();
    m_comentario->hide();
    m_arriba->hide();
    m_abajo->hide();
}

// Called from showEvent, cmdSend_Click and VerificaeMail, whichever comes first. Without the guard
// a later call would reset the recipients already chosen, since m_form.Carga empties that list.
void FrmEnviar::Carga()
{
    if (m_cargada)
        return;
    m_cargada = true;
    m_form.Carga(ModGlobal::UsuarioSesion);
    // The mode is read once here. Envia clears EnvioManual later, and the layout stays as it was.
    const FormularioEnvio::Disposicion d = m_form.Muestra();
    if (m_form.MostrarAntes && !m_form.ArchivoWeb.isEmpty()) {
        // The browser opens the page by itself and would wait for ever on a
        // pipe: what is no file it may read shows why in its place.
        const QString causa = CausaPaginaNoMostrada(m_form.ArchivoWeb);
        if (causa.isEmpty())
            m_navegador->setSource(QUrl::fromLocalFile(m_form.ArchivoWeb));
        else
            m_navegador->setPlainText(causa);
    }
    m_navegador->setVisible(d.navegador);
    // The casts give the braced list a single element type; the widgets are of different classes.
    for (QWidget *w : { static_cast<QWidget *>(m_lblComen), static_cast<QWidget *>(m_comentario),
             static_cast<QWidget *>(m_arriba), static_cast<QWidget *>(m_abajo) })
        w->setVisible(d.comentario);
    m_campos.at(3)->setVisible(d.mensaje);
    // The hidden boxes leave no gap.
    m_rejilla->setRowStretch(3, d.mensaje ? 1 : 0);
    m_rejilla->setRowStretch(4, d.navegador ? 1 : 0);
    // The label was stored as a QObject pointer in construye; a missing property gives null and
    // skips the step.
    if (auto *l = qobject_cast<QWidget *>(m_campos.at(3)->property("etiqueta").value<QObject *>()))
        l->setVisible(d.mensaje);
}

int FrmEnviar::IndiceCampo(const QString &campo) const
{
    return ClsNavegaCampos::IndiceCampo(campo.trimmed(), m_campos);
}

QString FrmEnviar::Texto(int indice) const
{
    // value() yields a null widget for an index outside the list, where at() would assert.
    return controles::TextoDe(m_campos.value(indice));
}

void FrmEnviar::PonTexto(int indice, const QString &texto)
{
    controles::PonTextoEn(m_campos.value(indice), texto);
}

// Has to run before m_form is changed: muestraCampos later writes Para and Adjunto back, and a
// text typed since the last read would be lost. Destinatarios has no widget and is left alone.
void FrmEnviar::leeCampos()
{
    m_form.De = Texto(0);
    m_form.Para = Texto(1);
    m_form.Asunto = Texto(2);
    // The box keeps CR LF as the message's line ends.
    m_form.Mensaje = Texto(3).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    m_form.Adjunto = m_adjunto->text();
    // toPlainText() separates lines with a bare LF, so no CR is doubled: "a", LF, "b" becomes "a",
    // CR LF, "b". ComentarioHtml expects that pair as its line break.
    m_form.Comentario = m_comentario->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    m_form.ComentarioArriba = m_arriba->isChecked();
}

// These are the two fields that the form's methods alter: Envia and EligeDestinatarios change
// Para, AgregaAdjuntos changes Adjunto.
void FrmEnviar::muestraCampos()
{
    PonTexto(1, m_form.Para);
    m_adjunto->setText(m_form.Adjunto);
}

// Sends what the widgets hold now and shows the result. Carga comes first because the method can
// run on a window that was never shown, where showEvent has not loaded the account.
void FrmEnviar::cmdSend_Click()
{
    Carga();
    leeCampos();
    // The disabled button also blocks F2, which checks it in keyPressEvent, so a second send
    // cannot start from the keyboard during this one.
    m_enviar->setEnabled(false);
    // A blank "Para" is refused before the status list is touched.
    if (!m_form.Para.trimmed().isEmpty())
        m_estado->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The pictures are read from the page at each send; with no ArchivoWeb the list is empty.
    const FormularioEnvio::Resultado r = m_form.Envia(ImagenesDePagina(m_form.ArchivoWeb));
    // Override cursors stack, so this must pair with the call above, and it comes before the
    // message box so that the box has the normal pointer.
    QApplication::restoreOverrideCursor();
    muestraCampos();
    for (const QString &linea : r.estados)
        m_estado->addItem(linea);
    // The progress text goes with a message sent, not with a send refused
    // or failed at its first address.
    if (!r.enviados.isEmpty())
        m_progreso->clear();
    m_enviar->setEnabled(true);
    if (!r.aviso.isEmpty())
        MsgBox(r.aviso, r.iconoAviso, r.tituloAviso);
    // After a failure cerrar is false and the window stays open with its fields, ready for another
    // try. accept() ends the exec() of a confirmed send with a result; a window not meant for
    // confirmation is merely hidden.
    if (r.cerrar) {
        if (m_form.MostrarAntes)
            accept();
        else
            hide();
    }
}

void FrmEnviar::cmdExit_Click()
{
    // Escape and the exit button come through here, and closeEvent does the same for the title
    // bar, so a manual mode does not outlive the window's dismissal.
    m_form.EnvioManual = false;
    reject();
}

void FrmEnviar::CmdConsultar_Click()
{
    // An assigned ConsultaDestinatarios replaces the built-in lookup. A cancelled built-in lookup
    // returns an empty list, and EligeDestinatarios then blanks "Para".
    const QStringList elegidos = ConsultaDestinatarios ? ConsultaDestinatarios() : consultaPorDefecto();
    // The other fields keep what they hold now (the attachment the dispatch
    // put there, or one typed).
    leeCampos();
    m_form.EligeDestinatarios(elegidos);
    muestraCampos();
}

QStringList FrmEnviar::consultaPorDefecto()
{
    ClsConsultas &c = ModGlobal::Consultas();
    // The lookup object is shared through ModGlobal, so its two settings are saved here and put
    // back below, whether or not the user chose something. Otherwise the next lookup would inherit
    // multiple selection and the "email" key.
    const bool multiple = c.MultiSeleccion;
    const QString clave = c.ColumnaClave;
    c.MultiSeleccion = true;
    c.ColumnaClave = QStringLiteral("email");
    QStringList r;
    if (c.Muestra(QLatin1String(SqlDestinatarios)))
        r = c.Seleccionados();
    c.MultiSeleccion = multiple;
    c.ColumnaClave = clave;
    return r;
}

void FrmEnviar::cmdBrowse_Click()
{
    // A cancelled dialog gives nothing and changes nothing.
    const QStringList rutas = EligeArchivos ? EligeArchivos() : archivosPorDefecto();
    leeCampos();
    // The new paths are added after the text just read from the box: "a" plus "b" and "c" gives
    // "a;b;c".
    m_form.AgregaAdjuntos(rutas);
    muestraCampos();
}

QStringList FrmEnviar::archivosPorDefecto()
{
    return QFileDialog::getOpenFileNames(this, QStringLiteral("Select File Attachment(s)"),
        QString(),
        QStringLiteral("All Files (*.*);;HTML Files (*.htm *.html *.shtml);;"
                       "Images (*.bmp *.jpg *.gif)"));
}

void FrmEnviar::AbrirAdjunto(const QString &queArchivo, bool mostrarVentana)
{
    Q_UNUSED(mostrarVentana)
    ClsInfoSistema::AbreArchivo(QString(), queArchivo);
}

std::function<void(FrmEnviar &)> &FrmEnviar::Confirmacion()
{
    // One hook for the whole process, created empty on first use and returned by reference so that
    // a caller can assign it. VerificaeMail calls it in place of exec(), with the window already
    // filled; the window is destroyed soon after it returns, so the hook must not keep the
    // reference.
    static std::function<void(FrmEnviar &)> confirmacion;
    return confirmacion;
}

// Handles the e-mail of one voucher. A forced send skips the event lookup and opens a blank
// message for the user; otherwise the event of the voucher type supplies the fields, and a type
// without an event ends the call with nothing sent.
void FrmEnviar::VerificaeMail(QString &Cuenta, const QString &TC, const QString &IdComprobante,
    bool &PorPantalla, bool &ForzarEnvio)
{
    EventoCorreo evento;
    bool sinConfirmar = false;
    if (ForzarEnvio) {
        // A reference parameter: the caller sees the change too, and the return after
        // PreparaDespacho is not taken on its account.
        PorPantalla = false;
    } else {
        if (!EventoDelTipo(TC, evento))
            return;
        sinConfirmar = evento.SinConfirmacion;
    }
    Despacho d;
    if (!PreparaDespacho(Cuenta, TC, IdComprobante, PorPantalla, d) || PorPantalla)
        return;
    QString pie;
    ModGlobal::GeneraPiePagina(pie);
    {
        // The inner block destroys the window before BorraCarpetaDespacho removes the dispatch
        // folder.
        FrmEnviar v(QApplication::activeWindow());
        FormularioEnvio &f = v.Formulario();
        // Must precede Carga, which reads MostrarAntes and ArchivoWeb to choose the layout and
        // load the page.
        f.MostrarAntes = !sinConfirmar;
        f.ArchivoWeb = pie;
        f.TC = TC;
        f.IdComprobante = IdComprobante;
        f.Cuenta = Cuenta;
        v.Carga();
        // Written to the widget, not to the form, because leeCampos overwrites the form's Adjunto
        // from this box before a send.
        v.m_adjunto->setText(d.archivoAdjunto);
        if (ForzarEnvio) {
            v.PonTexto(3, QString());
            v.m_comentario->clear();
        } else {
            const CamposEnvio c = CamposDelEvento(evento, TC, Cuenta, IdComprobante);
            v.PonTexto(0, c.de);
            v.PonTexto(1, c.para);
            v.PonTexto(2, c.asunto);
            v.PonTexto(3, c.mensaje);
            // The event's text goes into both boxes. EnvioManual is not set here, so the message
            // box is hidden and the user edits the comment while the message stays as the event
            // gave it.
            v.m_comentario->setPlainText(c.mensaje);
        }
        // Without confirmation the send runs on a window that is never shown; a failure still
        // opens its message box.
        if (sinConfirmar)
            v.cmdSend_Click();
        else if (Confirmacion())
            Confirmacion()(v);
        else
            v.exec();
    }
    BorraCarpetaDespacho(d.carpeta);
}

void FrmEnviar::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_F2:
        if (m_enviar->isEnabled())
            cmdSend_Click();
        return;
    case Qt::Key_F5:
        CmdConsultar_Click();
        return;
    case Qt::Key_Escape:
        // QDialog would reject on Escape by itself; going through cmdExit_Click resets EnvioManual
        // first.
        cmdExit_Click();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

void FrmEnviar::showEvent(QShowEvent *evento)
{
    // Covers openers that set the form's variables and simply show the window; after an earlier
    // Carga this does nothing.
    Carga();
    QDialog::showEvent(evento);
}

void FrmEnviar::closeEvent(QCloseEvent *evento)
{
    // The title bar's close button arrives here and not in cmdExit_Click, so the mode is reset
    // here as well.
    m_form.EnvioManual = false;
    QDialog::closeEvent(evento);
}

} // namespace tarvisol::correo
