/*
 * Edits the stored events that trigger e-mail, one at a time, with toolbar buttons and function
 * keys going through Comando. Confirming a name looks it up: a stored event fills the fields, an
 * unknown name starts a new one, and both open the rest of the fields. Saving gathers the fields
 * into an EventoCorreo for GrabaEvento, deleting passes a name to BorraEvento, and success ends in
 * Inicializa, which restores the configured defaults. The m_alta, m_baja and m_modificacion flags
 * choose between these paths, and m_error carries the outcome of a validation or save to the
 * caller, to be read before the next call resets it.
 */
#include "mail/frmeMail.h"

#include "mail/DespachoCorreo.h"

#include "controls/dbgrid/FrmPlanillaDatos.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/reports/ClsReportes.h"
#include "platform/widgets/Avisos.h"
#include "printing/Comprobantes.h"
#include "session/BarraEstado.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "shared/ConsultaLike.h"
#include "shared/Controles.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvisol::correo {

namespace {

// One text field of the window. `tag` names the table its lookup opens, and an empty one leaves
// CONSULTAR disabled while the field has the focus; `largo` is the most characters the box
// accepts.
struct CampoEvento
{
    const char *campo;
    const char *tag;
    int largo;
};
// The position in this table is the field's index everywhere else: Texto, PonTexto, evento(),
// CargarEvento and the defaults in Inicializa count on this order, so a new entry in the middle
// shifts them all.
const CampoEvento CamposEvento[] = {
    { "Evento", "v_ma_email", 50 },
    { "De", "", 150 },
    { "Para", "", 150 },
    { "Asunto", "", 150 },
    { "Mensaje", "", 250 },
};
constexpr int Nombre = 0, Mensaje = 4;

// One toolbar button and its key. `clave` becomes the action's object name and is also the word
// Comando compares. `tecla` is not set as the action's shortcut; keyPressEvent and eventFilter
// match it themselves.
struct Boton
{
    const char *clave;
    const char *leyenda;
    Qt::Key tecla;
    const char *nombreTecla;
    QStyle::StandardPixmap icono;
};
const Boton Botones[] = {
    { "NUEVO", "Nuevo", Qt::Key_F3, "F3", QStyle::SP_FileIcon },
    { "BORRAR", "Borrar", Qt::Key_F4, "F4", QStyle::SP_TrashIcon },
    { "GRABAR", "Grabar", Qt::Key_F2, "F2", QStyle::SP_DialogSaveButton },
    { "PLANILLA", "Planilla", Qt::Key_F6, "F6", QStyle::SP_FileDialogDetailedView },
    { "CONSULTAR", "Consultar", Qt::Key_F5, "F5", QStyle::SP_FileDialogContentsView },
    { "REPORTE", "Reporte", Qt::Key_F7, "F7", QStyle::SP_FileDialogInfoView },
    { "CERRAR", "Cerrar", Qt::Key_Escape, "Esc", QStyle::SP_DialogCloseButton },
    { "CANCELAR", "Cancelar", Qt::Key_F8, "F8", QStyle::SP_DialogCancelButton },
};

const QString TituloAviso = QStringLiteral("Aviso al operador...");
const QString VerdeCampo = QStringLiteral("background-color: #c0ffc0;");

} // namespace

// construye comes first because the later calls work on the widgets it makes. REPORTE is disabled
// last, since Inicializa has just enabled it through DetalleOn; the next DetalleOn enables it
// again.
frmeMail::frmeMail(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmeMail"));
    setWindowTitle(QStringLiteral(
        "Configuracion Eventos que ejecutan el envio de e-Mail en forma Automatica"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    construye();
    ModGlobal::AplicaIconoYEstilo(this);
    ModGlobal::CargaBarraEstado(m_estado, QString());
    Inicializa();
    habilitaBoton("REPORTE", false);
}

// Builds the toolbar and fields from the two tables, then lays them out by index. m_campos is
// filled in table order, which is what lets the rest of the class address a field by number.
void frmeMail::construye()
{
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("Ferobar1"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const Boton &b : Botones) {
        QAction *a = m_barra->addAction(style()->standardIcon(b.icono), QLatin1String(b.leyenda));
        a->setObjectName(QLatin1String(b.clave));
        a->setToolTip(QStringLiteral("[%1] %2").arg(QLatin1String(b.nombreTecla),
            QLatin1String(b.leyenda)));
        // Buttons start disabled and are opened by whoever governs them: CERRAR just below and for
        // good, CONSULTAR by the focus in eventFilter, the others by DetalleOn.
        a->setEnabled(false);
        const QString clave = QLatin1String(b.clave);
        connect(a, &QAction::triggered, this, [this, clave] { Comando(clave); });
    }
    habilitaBoton("CERRAR", true);

    int i = 0;
    for (const CampoEvento &c : CamposEvento) {
        QWidget *w = nullptr;
        if (i == Mensaje) {
            auto *t = new QPlainTextEdit(this);
            // Tab leaves the message box instead of typing a tab character, so the keyboard can
            // still reach the check box below; Enter stays free for line breaks.
            t->setTabChangesFocus(true);
            t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // The column takes 250 characters; the box takes no more.
            controles::LimitaLargo(t, c.largo);
            w = t;
        } else {
            auto *caja = new QLineEdit(this);
            caja->setMaxLength(c.largo);
            w = caja;
        }
        w->setObjectName(QStringLiteral("TxtFields_%1").arg(i));
        w->setProperty("DataField", QString::fromLatin1(c.campo));
        w->setProperty("Tag", QString::fromLatin1(c.tag));
        // eventFilter recognises a field by its place in m_campos, so an event that arrives before
        // the widget is appended finds no index and passes through untouched.
        w->installEventFilter(this);
        m_campos << w;
        ++i;
    }
    m_campos.at(1)->setStyleSheet(VerdeCampo);
    m_campos.at(2)->setStyleSheet(VerdeCampo);
    m_checks[0] = new QCheckBox(QStringLiteral("&Inactivo"), this);
    m_checks[0]->setObjectName(QStringLiteral("ChkFields_0"));
    m_checks[0]->setProperty("DataField", QStringLiteral("Baja"));
    m_checks[1] = new QCheckBox(QStringLiteral("&No pedir confirmacion, enviar automaticamente."), this);
    m_checks[1]->setObjectName(QStringLiteral("ChkFields_1"));
    m_checks[1]->setProperty("DataField", QStringLiteral("SinConfirmacion"));
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("LstCpte"));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 0, 6, 0);
    v->addWidget(m_barra);
    v->addWidget(new QLabel(
        QStringLiteral("Ingrese el nombre del Evento que activa el envio de e-mail:"), this));
    auto *nombre = new QHBoxLayout;
    nombre->addWidget(m_campos.at(Nombre), 1);
    nombre->addWidget(m_checks[0]);
    v->addLayout(nombre);
    v->addWidget(new QLabel(QStringLiteral("Marque los eventos que activan el envio de e-mail"), this));
    v->addWidget(m_lista, 1);

    auto *datos = new QGroupBox(QStringLiteral("Datos de email"), this);
    datos->setObjectName(QStringLiteral("Frame1"));
    auto *g = new QGridLayout(datos);
    g->addWidget(new QLabel(QStringLiteral("Ingresar la cuenta de correo del remitente... De:"), datos), 0, 0);
    g->addWidget(m_campos.at(1), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Enviar una copia de a la siguiente cuenta.:"), datos), 1, 0);
    g->addWidget(m_campos.at(2), 1, 1);
    g->setColumnStretch(1, 1);
    v->addWidget(datos);

    auto *mensaje = new QGroupBox(QStringLiteral("Mensaje"), this);
    mensaje->setObjectName(QStringLiteral("Frame3"));
    auto *m = new QGridLayout(mensaje);
    m->addWidget(new QLabel(QStringLiteral("Asunto:"), mensaje), 0, 0);
    m->addWidget(m_campos.at(3), 0, 1);
    m->addWidget(new QLabel(QStringLiteral("Mensaje"), mensaje), 1, 0, Qt::AlignTop);
    m->addWidget(m_campos.at(Mensaje), 1, 1);
    m->setColumnStretch(1, 1);
    // These casts hold only because construye makes a QPlainTextEdit for index Mensaje and a
    // QLineEdit for the other indexes.
    static_cast<QLineEdit *>(m_campos.at(3))->setFrame(false);
    static_cast<QPlainTextEdit *>(m_campos.at(Mensaje))->setFrameShape(QFrame::NoFrame);
    m_campos.at(Mensaje)->setFixedHeight(80);
    v->addWidget(mensaje);
    v->addWidget(m_checks[1]);

    m_estado = new QStatusBar(this);
    m_estado->setObjectName(QStringLiteral("sbStatusBar"));
    m_estado->setSizeGripEnabled(false);
    ModGlobal::CreaPanelesBarraEstado(m_estado);
    v->addWidget(m_estado);
    setFixedSize(640, 630);
}

QString frmeMail::Texto(int indice) const
{
    return controles::TextoDe(m_campos.value(indice));
}

void frmeMail::PonTexto(int indice, const QString &texto)
{
    controles::PonTextoEn(m_campos.value(indice), texto);
}

void frmeMail::habilitaBoton(const char *clave, bool si)
{
    for (QAction *a : m_barra->actions())
        if (a->objectName() == QLatin1String(clave))
            a->setEnabled(si);
}

// Ignores case, unlike habilitaBoton, and answers false for a key that no button has, so Comando
// drops unknown commands too.
bool frmeMail::botonHabilitado(const QString &clave) const
{
    for (QAction *a : m_barra->actions())
        if (a->objectName().compare(clave, Qt::CaseInsensitive) == 0)
            return a->isEnabled();
    return false;
}

// Returns the window to its start: no event confirmed, flags down, detail closed, voucher types
// read again and unchecked. De, Para, Asunto and Mensaje take their configured defaults, so a new
// event begins with them rather than empty.
void frmeMail::Inicializa()
{
    m_alta = m_baja = m_modificacion = m_edicion = false;
    m_confirmado.clear();
    m_codigosGuardados.clear();
    DetalleOn(false);
    m_lista->clear();
    for (const QString &e : TiposDeComprobante(&m_tiposLeidos)) {
        auto *item = new QListWidgetItem(e, m_lista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows a check box only once it has a check state, so the unchecked state has
        // to be set explicitly.
        item->setCheckState(Qt::Unchecked);
    }
    const char *claves[] = { "email_de", "email_Para", "email_Asunto", "email_Mensaje" };
    // Field 0 is the name and has no default, hence the shift: field 1 reads claves[0],
    // \"email_de\", and field 4 reads claves[3], \"email_Mensaje\".
    for (int i = 1; i <= 4; ++i)
        PonTexto(i, ModGlobal::Cfg(QLatin1String(claves[i - 1])).trimmed());
    PonTexto(Nombre, QString());
    m_checks[0]->setChecked(false);
    m_checks[1]->setChecked(false);
}

void frmeMail::DetalleOn(bool activo)
{
    // The text fields only: the check boxes and the voucher-type list stay
    // open, so that they may be set before the name is entered.
    for (int i = 1; i < m_campos.size(); ++i)
        m_campos.at(i)->setEnabled(activo);
    // The name stays open in both states, so another event can be called up while one is being
    // edited.
    m_campos.at(Nombre)->setEnabled(true);
    for (const char *b : { "GRABAR", "BORRAR", "CANCELAR" })
        habilitaBoton(b, activo);
    for (const char *b : { "NUEVO", "PLANILLA" })
        habilitaBoton(b, !activo);
    habilitaBoton("REPORTE", true);
}

// Checks only the name; any other index just clears m_error and passes. Outside a save, a valid
// name is also looked up, which loads the event or starts a new one and opens the detail.
void frmeMail::CampoValida(int indice)
{
    m_error = false;
    if (indice != Nombre)
        return;
    const QString nombre = Texto(Nombre).trimmed();
    if (nombre.isEmpty()) {
        m_error = true;
        MsgBox(QStringLiteral(" Debe informar el Nombre del evento!"), vb::vbCritical, TituloAviso);
        m_campos.at(Nombre)->setFocus();
        return;
    }
    // During a save the check ends here. Looking the name up again would run CargarEvento and
    // replace what the user has typed with the stored values before they were saved.
    if (m_grabando)
        return;
    EventoCorreo e;
    // An event that cannot be read is not taken for a new one: saving it
    // would write a second event of that name.
    bool leido = false;
    const bool existe = BuscaEvento(nombre, e, &leido);
    if (!leido) {
        db::ClsBaseDatos &base = ModGlobal::BaseDatos();
        m_error = true;
        MsgBox(QStringLiteral("Error detectado: ") + QString::number(base.Errors().PrimerNumero())
                + QLatin1Char(' ') + base.Errors().PrimeraDescripcion(),
            vb::vbCritical, TituloAviso);
        base.Errors().Clear();
        return;
    }
    m_confirmado = nombre;
    if (existe) {
        m_alta = false;
        CargarEvento(e);
    } else {
        // The fields are left as they are. If an event was loaded before, its texts and marks stay
        // and become the starting point of the new one.
        m_alta = true;
        m_modificacion = false;
    }
    m_edicion = true;
    DetalleOn(true);
}

// Each CampoValida call resets m_error, so the loop must stop at the first failure; going on to
// the next field would wipe the error out.
bool frmeMail::Datosvalidos()
{
    m_error = false;
    for (int i = 0; i < m_campos.size() && !m_error; ++i)
        CampoValida(i);
    return !m_error;
}

void frmeMail::CargarEvento(const EventoCorreo &e)
{
    m_modificacion = true;
    PonTexto(Nombre, e.Evento);
    PonTexto(1, e.De);
    PonTexto(2, e.Para);
    PonTexto(3, e.Asunto);
    PonTexto(4, e.Mensaje);
    m_checks[0]->setChecked(e.Baja);
    m_checks[1]->setChecked(e.SinConfirmacion);
    // Kept as stored, apart from the check marks, because evento() falls back on them when the
    // list of types could not be read.
    m_codigosGuardados = e.CodigoActivador;
    QStringList entradas;
    for (int i = 0; i < m_lista->count(); ++i)
        entradas << m_lista->item(i)->text();
    const QList<bool> marcas = MarcasDe(entradas, e.CodigoActivador);
    for (int i = 0; i < m_lista->count(); ++i)
        m_lista->item(i)->setCheckState(marcas.value(i) ? Qt::Checked : Qt::Unchecked);
}

QString frmeMail::EActivador() const
{
    QStringList entradas;
    QList<bool> marcas;
    for (int i = 0; i < m_lista->count(); ++i) {
        entradas << m_lista->item(i)->text();
        marcas << (m_lista->item(i)->checkState() == Qt::Checked);
    }
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments, and hides the function of the namespace.
    return correo::EActivador(entradas, marcas);
}

EventoCorreo frmeMail::evento() const
{
    EventoCorreo e;
    e.Evento = Texto(Nombre).trimmed();
    e.De = Texto(1);
    e.Para = Texto(2);
    e.Asunto = Texto(3);
    e.Mensaje = Texto(4).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    e.Baja = m_checks[0]->isChecked();
    e.SinConfirmacion = m_checks[1]->isChecked();
    // The condition groups as (types read, or not a modification). The stored codes are used only
    // when an existing event is being changed and the list failed to load; in the other cases the
    // check marks decide.
    e.CodigoActivador = m_tiposLeidos || !m_modificacion ? EActivador() : m_codigosGuardados;
    return e;
}

// Deletes only when m_baja stands alone, otherwise stores. A failure is shown here and left in
// m_error, which Comando reads to decide whether the window may be cleared.
void frmeMail::GrabarEvento()
{
    FalloEvento f;
    bool ok = true;
    if (m_baja && !m_alta && !m_modificacion) {
        // The delete goes by the name looked up last, so text typed over it afterwards does not
        // redirect the delete to another event.
        ok = BorraEvento(m_confirmado.isEmpty() ? Texto(Nombre) : m_confirmado, &f);
    } else {
        // A name typed over the one confirmed is a new event: it is stored,
        // and an existing one of that name is not overwritten unseen.
        const EventoCorreo e = evento();
        // Case does not make a new name: with \"Ventas\" confirmed, \"VENTAS\" still counts as the
        // same event and is saved as a modification, while \"Ventas 2\" is handed over as a new
        // one.
        const bool mismo = e.Evento.compare(m_confirmado, Qt::CaseInsensitive) == 0;
        ok = GrabaEvento(e, m_modificacion && mismo, &f);
    }
    m_error = !ok;
    if (!ok) {
        MsgBox(f.texto, vb::vbCritical | vb::vbOKOnly, f.titulo);
        return;
    }
    if (!m_baja)
        DetalleOn(false);
}

// Selects the whole name so that typing replaces it at once.
void frmeMail::foco()
{
    auto *c = static_cast<QLineEdit *>(m_campos.at(Nombre));
    c->setFocus();
    c->setText(c->text().trimmed());
    c->selectAll();
}

// The keys arrive here whether or not their button is enabled, so the check at the top is what
// keeps them in step with the toolbar. Branches that end without returning put the focus back on
// the name; a failed save or delete returns early and leaves the fields as they were.
void frmeMail::Comando(const QString &clave)
{
    const QString k = clave.toUpper();
    if (!botonHabilitado(k))
        return;
    if (k == QLatin1String("NUEVO")) {
        Inicializa();
        // Set after Inicializa, which lowers all the flags.
        m_alta = true;
        m_baja = m_modificacion = false;
    } else if (k == QLatin1String("BORRAR")) {
        if (MsgBox(QStringLiteral("Confirma la baja de este registro?"),
                vb::vbYesNo | vb::vbExclamation | vb::vbDefaultButton2, QStringLiteral("Atención!"))
            == vb::vbYes) {
            // GrabarEvento deletes only with the other two flags down. Answering No, the default
            // button, skips this and changes neither flags nor fields.
            m_alta = m_modificacion = false;
            m_baja = true;
            GrabarEvento();
            if (m_error) {
                // Withdrawn after a failed delete, so that a later GRABAR stores the event instead
                // of trying the delete again.
                m_baja = false;
                m_modificacion = true;
                return;
            }
            Inicializa();
        }
    } else if (k == QLatin1String("GRABAR")) {
        // Held through Datosvalidos and lowered on both ways out; left up, Enter on a name would
        // stop looking events up.
        m_grabando = true;
        if (Datosvalidos()) {
            GrabarEvento();
            if (m_error) {
                m_grabando = false;
                return;
            }
            Inicializa();
        }
        m_grabando = false;
    } else if (k == QLatin1String("PLANILLA")) {
        auto *planilla = new frmPlanillaDatos(this);
        // The grid is shown without blocking, so nothing here waits for it to close. It deletes
        // itself then, instead of lingering as a child until this dialog is destroyed.
        planilla->setAttribute(Qt::WA_DeleteOnClose);
        planilla->setWindowFlag(Qt::Window);
        planilla->setWindowTitle(QStringLiteral("Evento"));
        planilla->SQL = QLatin1String(SqlPlanillaEventos);
        planilla->PrimaryKey = QStringLiteral("Evento");
        planilla->show();
        return;
    } else if (k == QLatin1String("CONSULTAR")) {
        ConsultarCampo();
        return;
    } else if (k == QLatin1String("REPORTE")) {
        ClsReportes &r = ModGlobal::Reportes();
        CorreReporte(QStringLiteral("e_chof"), {}, QString(), {}, {}, QStringLiteral("Reporte"));
        r.Modo = 10;
        return;
    } else if (k == QLatin1String("CERRAR")) {
        reject();
        return;
    } else if (k == QLatin1String("CANCELAR")) {
        Inicializa();
    }
    foco();
}

// Works on the field that last took the focus, as eventFilter recorded it. A choice is treated as
// typed text followed by Enter, so picking an event name also loads that event; an empty result
// leaves the field alone.
void frmeMail::ConsultarCampo()
{
    if (!m_actual)
        return;
    const int indice = m_campos.indexOf(m_actual);
    QString tabla = m_actual->property("Tag").toString().trimmed();
    if (indice < 0 || tabla.isEmpty())
        return;
    QString busqueda;
    QString resultado;
    QString sucursal, otro, cliente;
    ModGlobal::SubConsultaLike(tabla, busqueda, resultado, 0, 0, QString(), sucursal, otro, cliente);
    if (resultado.trimmed().isEmpty())
        return;
    PonTexto(indice, resultado.trimmed());
    txtFields_KeyDown(indice, Qt::Key_Return);
}

void frmeMail::txtFields_KeyDown(int indice, int tecla)
{
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return;
    CampoValida(indice);
    if (m_error)
        return;
    // Runs after the validation because confirming the name is what enables the other fields: from
    // Evento the focus then goes to De. From the last field there is nowhere to go and the focus
    // stays.
    for (int j = indice + 1; j < m_campos.size(); ++j) {
        QWidget *w = m_campos.at(j);
        if (w->isEnabled()) {
            w->setFocus();
            return;
        }
    }
}

// Serves the keys pressed while a widget outside m_campos, such as the voucher list, has the
// focus. A key from the table counts as handled even if its button is disabled, so Escape goes
// through CERRAR and not through QDialog.
void frmeMail::keyPressEvent(QKeyEvent *evento)
{
    for (const Boton &b : Botones) {
        if (evento->key() == b.tecla && evento->modifiers() == Qt::NoModifier) {
            Comando(QLatin1String(b.clave));
            return;
        }
    }
    QDialog::keyPressEvent(evento);
}

bool frmeMail::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *w = qobject_cast<QWidget *>(objeto);
    const int indice = m_campos.indexOf(w);
    // An object that is not a widget casts to null, which is not in m_campos either, so it also
    // leaves here.
    if (indice < 0)
        return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::FocusIn) {
        m_actual = w;
        // By the table, Evento has a tag and turns CONSULTAR on; moving to De, which has none,
        // turns it off.
        habilitaBoton("CONSULTAR", !w->property("Tag").toString().trimmed().isEmpty());
    } else if (evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // In the message Enter must insert a line break, so it is left to the box. In the other
        // fields both Enter keys confirm.
        if (indice != Mensaje && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            txtFields_KeyDown(indice, Qt::Key_Return);
            return true;
        }
        for (const Boton &b : Botones) {
            if (k->key() == b.tecla && k->modifiers() == Qt::NoModifier) {
                Comando(QLatin1String(b.clave));
                // Consuming the key matters: a field that ignores it would let it travel up to
                // keyPressEvent, and the command would run a second time.
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace tarvisol::correo
