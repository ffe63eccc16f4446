/*
 * Builds and runs the window that adds one task to a work order. The fields sit in one list in the
 * order of a table, and that position is how validation, the Enter key and saving address them.
 * Checking the letter reads the order and, when it can take tasks, switches the window from
 * waiting to entry mode. Each check leaves its result in a shared error flag, which callers read
 * straight afterwards because the next check resets it. Saving repeats the checks with a second
 * flag raised, so that they test the fields without refilling them, and only then stores the task.
 */
#include "tasks/editor/frmTareaAdd.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/Ayudantes.h"
#include "session/BarraEstado.h"
#include "session/FormatoRegional.h"
#include "session/Lotes.h"
#include "session/ModGlobal.h"
#include "tasks/editor/CajaTiempo.h"
#include "tasks/editor/ConsultasTareas.h"
#include "tasks/editor/Duraciones.h"
#include "tasks/editor/EditorTareas.h"
#include "vouchers/entry/ClsCmnCptes.h"
#include "workorders/lifecycle/EntradaCampos.h"
#include "shared/Controles.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvisol::tareas {

namespace {

// One row per field. A row's position is the field's index everywhere else, so a row moved or
// inserted shifts the constants below, the literal 12 and the order of validation.
struct CampoAdd
{
    // Kept as the widget's DataField property, by which IndiceCampo finds the field and
    // CampoValida picks its check.
    const char *campo;
    // Names the lookup that CONSULTAR opens; empty means none. A tag also makes CampoValida finish
    // with VerRelacion, and "fecha" in any case makes the box a date box.
    const char *tag;
    // Longest text, 0 for no limit set here. It takes effect just for LETRA (1) and Descripcion
    // (100): the date boxes and the time box are prepared by their own code, which passes this
    // number over.
    int largo;
};
const CampoAdd CamposAdd[] = {
    { "SUCURSAL", "comprobantes", 0 },
    { "NUMERO", "comprobantes", 0 },
    { "LETRA", "comprobantes", 1 },
    { "IDCOMPLEMENTO", "comprobantes", 0 },
    { "FECHA", "fecha", 10 },
    { "CUENTA", "", 0 },
    { "MATRICULA", "", 0 },
    { "IDTecnico", "v_ta_tecnicos", 0 },
    { "IdTarea", "v_ta_tareas", 0 },
    { "Descripcion", "", 100 },
    { "TiempoEstimado", "", 5 },
    { "Observaciones", "", 0 },
    { "FechaRealFin", "FECHA", 10 },
};
// Positions of the rows of CamposAdd. They must follow the table, since the casts to QLineEdit and
// QPlainTextEdit below rely on them.
const int Sucursal = 0, Numero = 1, Letra = 2, Complemento = 3, Fecha = 4, Cuenta = 5,
          Matricula = 6, Tecnico = 7, Tarea = 8, DescripcionTarea = 9, Tiempo = 10,
          Observaciones = 11;

// The action keys, in toolbar order. Leyendas and the icons in construye are matched to them by
// position, so the three lists change together.
const char *const Botones[] = { "NUEVO", "BORRAR", "GRABAR", "PLANILLA", "CONSULTAR", "REPORTE",
    "CERRAR", "CANCELAR" };
// Read as Latin-1 when the actions are made, so an accented caption saved here as UTF-8 would show
// wrong characters.
const char *const Leyendas[] = { "Nuevo", "Borrar", "Grabar", "Planilla", "Consultar", "Reporte",
    "Cerrar", "Cancelar" };

const QString TituloAviso = QStringLiteral("Aviso al operador...");

// A check's read the database refused is told with the database's reason
// and refuses the field, never called a missing code nor let through
// unchecked. Empty when the read went well.
QString motivoDeLectura(db::ClsBaseDatos &s)
{
    if (s.Errors().isEmpty())
        return QString();
    const QString motivo = s.Errors().PrimeraDescripcion();
    // Emptied once copied, or the next read's check would take this old error for its own.
    s.Errors().Clear();
    return motivo;
}

} // namespace

frmTareaAdd::frmTareaAdd(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTareaAdd"));
    setWindowTitle(QStringLiteral("Insertar Tareas"));
    // Has to come before Inicializa, which reaches the fields, the two labels and the toolbar
    // through the members filled here.
    construye();
    // The program's icon and the toolbar's style, as every window of the
    // suite takes them when it loads.
    ModGlobal::AplicaIconoYEstilo(this);
    Inicializa();
}

void frmTareaAdd::construye()
{
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("Ferobar1"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int i = 0; i < 8; ++i) {
        QAction *a = m_barra->addAction(QString::fromLatin1(Leyendas[i]));
        a->setObjectName(QLatin1String(Botones[i]));
        // Buttons start disabled. DetalleOn then turns on those of the current mode, and CONSULTAR
        // waits until a field with a lookup gets the focus.
        a->setEnabled(false);
        const QString clave = QLatin1String(Botones[i]);
        // The key is captured by value because the slot runs long after this turn of the loop has
        // ended.
        connect(a, &QAction::triggered, this, [this, clave] { Comando(clave); });
    }
    const QStyle *estilo = style();
    const QStyle::StandardPixmap iconos[] = { QStyle::SP_FileIcon, QStyle::SP_TrashIcon,
        QStyle::SP_DialogSaveButton, QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogInfoView,
        QStyle::SP_DialogCloseButton, QStyle::SP_DialogCancelButton };
    for (int i = 0; i < 8; ++i)
        m_barra->actions().at(i)->setIcon(estilo->standardIcon(iconos[i]));
    // Positions 2, 4 and 6 are GRABAR, CONSULTAR and CERRAR in Botones; the keys named in the tips
    // are handled in keyPressEvent.
    m_barra->actions().at(2)->setToolTip(QStringLiteral("[F2] Grabar"));
    m_barra->actions().at(4)->setToolTip(QStringLiteral("[F5] Consultar"));
    m_barra->actions().at(6)->setToolTip(QStringLiteral("[Esc] Cerrar"));

    int i = 0;
    for (const CampoAdd &c : CamposAdd) {
        QWidget *w = nullptr;
        if (i == Observaciones) {
            auto *texto = new QPlainTextEdit(this);
            // Enter writes a new line in this box, so Tab is kept as the keyboard's way out of it.
            texto->setTabChangesFocus(true);
            w = texto;
        } else {
            auto *caja = new QLineEdit(this);
            // A time typed or pasted is read whole: cut to five characters,
            // "100:30" would be stored as the 6003 minutes of "100:3".
            if (i == Tiempo) {
                caja->setMaxLength(LargoTiempo());
                new CajaTiempo(caja);
            } else if (QLatin1String(c.tag).compare(QLatin1String("fecha"), Qt::CaseInsensitive)
                == 0) {
                controles::PreparaCajaFecha(caja);
            } else if (c.largo > 0) {
                caja->setMaxLength(c.largo);
            }
            w = caja;
        }
        w->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        w->setProperty("Index", i);
        // The checks, the lookup and the event filter all work from these properties of the
        // widget; CamposAdd itself is not read again after this loop.
        w->setProperty("DataField", QString::fromLatin1(c.campo));
        w->setProperty("Tag", QString::fromLatin1(c.tag));
        w->installEventFilter(this);
        m_campos << w;
        ++i;
    }
    // The description comes from the task catalogue through CampoValida. The box can still take
    // the focus, so Enter on the task code stops here.
    static_cast<QLineEdit *>(m_campos.at(DescripcionTarea))->setReadOnly(true);
    // The task line and its observations stand borderless under their
    // light-blue heads.
    for (int i : { Tarea, DescripcionTarea, Tiempo })
        static_cast<QLineEdit *>(m_campos.at(i))->setFrame(false);
    static_cast<QPlainTextEdit *>(m_campos.at(Observaciones))->setFrameShape(QFrame::NoFrame);
    m_lbldesc[0] = new QLabel(QStringLiteral("..."), this);
    m_lbldesc[0]->setObjectName(QStringLiteral("lbldesc_0"));
    m_lbldesc[0]->setProperty("DataField", QStringLiteral("IDTecnico"));
    m_lbldesc[0]->setProperty("Tag", QStringLiteral("nombre"));
    m_lbldesc[1] = new QLabel(QStringLiteral("..."), this);
    m_lbldesc[1]->setObjectName(QStringLiteral("lbldesc_1"));
    m_lbldesc[1]->setProperty("DataField", QStringLiteral("cuenta"));
    m_lbldesc[1]->setProperty("Tag", QStringLiteral("descripcion"));

    // Sizes a field to hold a number of digits in its own font plus 12 pixels for the margins:
    // with a digit 7 pixels wide, 4 characters give 4 * 7 + 12 = 40.
    auto ancho = [this](int indice, int caracteres) {
        QWidget *w = m_campos.at(indice);
        w->setFixedWidth(w->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + 12);
        return w;
    };
    auto *marco1 = new QGroupBox(this);
    marco1->setObjectName(QStringLiteral("Frame1"));
    auto *g = new QGridLayout(marco1);
    auto *orden = new QHBoxLayout;
    orden->addWidget(new QLabel(QStringLiteral("Orden de Trabajo Nº"), marco1));
    orden->addWidget(ancho(Sucursal, 4));
    orden->addWidget(ancho(Numero, 8));
    orden->addWidget(ancho(Letra, 1));
    orden->addWidget(ancho(Complemento, 1));
    orden->addStretch(1);
    orden->addWidget(new QLabel(QStringLiteral("Fecha:"), marco1));
    orden->addWidget(ancho(Fecha, 10));
    g->addLayout(orden, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Cliente:"), marco1), 1, 0);
    g->addWidget(ancho(Cuenta, 10), 1, 1);
    g->addWidget(m_lbldesc[1], 1, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Matricula"), marco1), 2, 0);
    g->addWidget(ancho(Matricula, 14), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Técnico:"), marco1), 3, 0);
    g->addWidget(ancho(Tecnico, 4), 3, 1);
    g->addWidget(m_lbldesc[0], 3, 2, 1, 2);
    g->setColumnStretch(3, 1);

    auto *marco2 = new QGroupBox(this);
    marco2->setObjectName(QStringLiteral("Frame2"));
    auto *v2 = new QVBoxLayout(marco2);
    const QString celeste = QStringLiteral("background-color: #c0e0ff; padding: 2px;");
    auto *cabecera = new QHBoxLayout;
    cabecera->setSpacing(0);
    // The heads of the task line. The second value is the stretch: 0 keeps a fixed width, 1 lets
    // the description take the rest, as its box does in the row below.
    for (const auto &[texto, estira] : { std::pair { "Código", 0 }, std::pair { "Descripción", 1 },
             std::pair { "Tiempo", 0 } }) {
        auto *l = new QLabel(QString::fromUtf8(texto), marco2);
        l->setStyleSheet(celeste);
        // Uses the sum of `ancho` with 5 characters and the font of the box underneath, so that
        // head and box line up. Changing the 5 here means changing it for Tarea and Tiempo too.
        if (!estira)
            l->setFixedWidth(m_campos.at(QLatin1String(texto) == QLatin1String("Tiempo")
                                         ? Tiempo
                                         : Tarea)
                                 ->fontMetrics()
                                 .horizontalAdvance(QLatin1Char('0'))
                    * 5
                + 12);
        cabecera->addWidget(l, estira);
    }
    v2->addLayout(cabecera);
    auto *linea = new QHBoxLayout;
    linea->setSpacing(0);
    linea->addWidget(ancho(Tarea, 5));
    linea->addWidget(m_campos.at(DescripcionTarea), 1);
    linea->addWidget(ancho(Tiempo, 5));
    v2->addLayout(linea);
    auto *obs = new QLabel(QStringLiteral("Observaciones"), marco2);
    obs->setStyleSheet(celeste);
    v2->addWidget(obs);
    v2->addWidget(m_campos.at(Observaciones), 1);
    // The finish date and its check stay hidden: nothing in the window shows them.
    auto *fin = new QCheckBox(QStringLiteral("&Tarea Finalizada"), marco2);
    fin->setObjectName(QStringLiteral("Chkfinalizada"));
    fin->hide();
    // Hidden but still in m_campos: Inicializa clears it and Datosvalidos passes through it, while
    // the Enter key skips it as not visible.
    m_campos.at(12)->hide();
    // Checking writes today's date only into an empty field, so a date already there is kept;
    // unchecking clears it.
    connect(fin, &QCheckBox::toggled, this, [this](bool si) {
        if (!si)
            PonTexto(12, QString());
        else if (Texto(12).trimmed().isEmpty())
            PonTexto(12, ModGlobal::TextoFechaLista(QDate::currentDate().startOfDay(), false));
    });

    auto *v = new QVBoxLayout(this);
    v->addWidget(m_barra);
    v->addWidget(marco1);
    v->addWidget(marco2, 1);
    // Gives 578 by 365 pixels, at 15 units of the written size to the pixel.
    setFixedSize(8670 / 15, 5475 / 15);
}

int frmTareaAdd::IndiceCampo(const QString &campo) const
{
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos.at(i)->property("DataField").toString().compare(campo.trimmed(),
                Qt::CaseInsensitive)
            == 0)
            return i;
    return -1;
}

QString frmTareaAdd::Texto(int indice) const
{
    // value() gives a null widget for an index outside the list, such as the -1 of IndiceCampo,
    // where at() would assert.
    return controles::TextoDe(m_campos.value(indice));
}

void frmTareaAdd::PonTexto(int indice, const QString &texto)
{
    controles::PonTextoEn(m_campos.value(indice), texto);
}

QString frmTareaAdd::Descripcion(int etiqueta) const
{
    return etiqueta >= 0 && etiqueta < 2 ? m_lbldesc[etiqueta]->text() : QString();
}

void frmTareaAdd::habilitaBoton(const char *clave, bool si)
{
    for (QAction *a : m_barra->actions())
        if (a->objectName() == QLatin1String(clave))
            a->setEnabled(si);
}

bool frmTareaAdd::botonHabilitado(const QString &clave) const
{
    for (QAction *a : m_barra->actions())
        if (a->objectName().compare(clave, Qt::CaseInsensitive) == 0)
            return a->isEnabled();
    // An unknown key counts as disabled, so Comando ignores it.
    return false;
}

// Returns the window to its waiting state: fields blank except today's date, labels empty and
// entry off until an order is validated again. CONSULTAR is left as the last focus set it.
void frmTareaAdd::Inicializa()
{
    for (int i = 0; i < m_campos.size(); ++i)
        PonTexto(i, QString());
    // Today as a date is written: the workstation's short date.
    PonTexto(Fecha, ModGlobal::TextoFechaLista(QDate::currentDate().startOfDay(), false));
    m_lbldesc[0]->clear();
    m_lbldesc[1]->clear();
    DetalleOn(false);
}

// Switches between waiting for an order and entering the task. CERRAR works in both modes, GRABAR
// just in entry mode, and the five buttons of the list below stay off in both.
void frmTareaAdd::DetalleOn(bool activo)
{
    m_entrada = activo;
    for (QWidget *w : std::as_const(m_campos))
        w->setEnabled(activo);
    habilitaBoton("CERRAR", true);
    habilitaBoton("GRABAR", activo);
    for (const char *b : { "NUEVO", "BORRAR", "PLANILLA", "REPORTE", "CANCELAR" })
        habilitaBoton(b, false);
    // Must follow the loop that enables every field. The order and its client stay locked in entry
    // mode, so the order that was checked is the one the task is saved on.
    for (int i : { Cuenta, Matricula, Sucursal, Numero, Letra, Complemento })
        m_campos.at(i)->setEnabled(false);
}

// Marks the current check as failed before telling the user. It returns nothing, which lets the
// checks leave with "return falla(...)".
void frmTareaAdd::falla(const QString &mensaje)
{
    m_error = true;
    MsgBox(mensaje, vb::vbInformation | vb::vbOKOnly, TituloAviso);
}

// Checks one field by its bound name and leaves the outcome in m_error. A failed check returns at
// once and so skips the relation at the end; a field without a branch here goes straight to it. An
// index outside the list does nothing and counts as passed.
void frmTareaAdd::CampoValida(int indice)
{
    m_error = false;
    QWidget *w = m_campos.value(indice);
    if (!w)
        return;
    // Set in capitals because the table mixes cases ("IdTarea", "IDTecnico"), while the names
    // compared below are all capitals.
    const QString campo = w->property("DataField").toString().trimmed().toUpper();
    const QString valor = Texto(indice).trimmed();
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    if (campo == QLatin1String("FECHA")) {
        if (valor.isEmpty())
            return falla(QStringLiteral("Debe informar la Fecha!"));
        if (!ModGlobal::LeeFechaTexto(valor).isValid())
            return falla(QStringLiteral("la Fecha no es válida!"));
    } else if (campo == QLatin1String("SUCURSAL")) {
        if (valor.isEmpty())
            return falla(QStringLiteral("Debe Informar el Campo sucursal"));
        // The box receives the same form that validaOrden and GrabarTarea use to build the order's
        // key.
        PonTexto(indice, RellenaCeros(Texto(indice), 4));
    } else if (campo == QLatin1String("NUMERO")) {
        if (valor.isEmpty())
            return falla(QStringLiteral("Debe Informar el Campo Numero"));
        PonTexto(indice, RellenaCeros(Texto(indice), 8));
    } else if (campo == QLatin1String("LETRA")) {
        if (!validaOrden())
            return;
    } else if (campo == QLatin1String("IDTAREA")) {
        // Clears what belonged to the previous task code, so that its texts and time do not remain
        // beside an empty or unknown one.
        auto vacia = [this] {
            for (int i : { DescripcionTarea, Tiempo, Observaciones })
                PonTexto(i, QString());
        };
        if (valor.isEmpty()) {
            vacia();
        } else {
            const TareaCatalogo t = LeeTareaCatalogo(CodigoAncho4(valor));
            if (!t.error.isEmpty())
                return falla(t.error);
            if (!t.existe) {
                vacia();
                return falla(QStringLiteral("El Código Informado no es correcto"));
            }
            // During a save the catalogue's texts are not written again: they would replace the
            // observations the user typed just before GrabarTarea reads them.
            if (!m_grabando) {
                PonTexto(DescripcionTarea, t.descripcion);
                PonTexto(Observaciones, t.adicional);
            }
        }
    } else if (campo == QLatin1String("TIEMPOESTIMADO")) {
        // A time that is no hours and minutes, or below zero, is refused,
        // not stored as another: told, and the caret back in its box (also
        // when GRABAR checked it from another box).
        QString rechazo;
        switch (LeeTiempoTarea(valor).estado) {
        case TiempoTarea::NoTiempo:
            rechazo = QStringLiteral("El tiempo informado no es válido!");
            break;
        case TiempoTarea::Negativo:
            rechazo = QStringLiteral("El tiempo informado no puede ser negativo!");
            break;
        case TiempoTarea::Excede:
            rechazo = QStringLiteral("El tiempo informado supera el máximo que se puede guardar!");
            break;
        case TiempoTarea::Minutos:
            break;
        }
        if (!rechazo.isEmpty()) {
            falla(rechazo);
            w->setFocus();
            static_cast<QLineEdit *>(w)->selectAll();
            return;
        }
    } else if (campo == QLatin1String("IDTECNICO")) {
        if (valor.isEmpty())
            return falla(QStringLiteral("El Técnico informado no es válido!!!"));
        // Cleared first, so that an error found after the read can only be this read's.
        s.Errors().Clear();
        const bool existe = s.ExisteRegistro(
            QStringLiteral("V_TA_TECNICOS"), CodigoAncho4(valor), QStringLiteral("IdTecnico"));
        // Looked at before `existe`, so that a refused read is told with its own reason and not as
        // an invalid technician.
        if (const QString motivo = motivoDeLectura(s); !motivo.isEmpty())
            return falla(motivo);
        if (!existe)
            return falla(QStringLiteral("El Técnico informado no es válido!!!"));
    }
    if (!w->property("Tag").toString().trimmed().isEmpty())
        VerRelacion();
}

// Reads the order named by the fields and fills in its client and plate. It returns false, with
// the reason already told, when the complement is wrong, the read fails or the order is missing,
// annulled or finished, tested in that order: an order both annulled and finished is told as
// annulled.
bool frmTareaAdd::validaOrden()
{
    const QString numero = RellenaCeros(Texto(Sucursal), 4) + RellenaCeros(Texto(Numero), 8)
        + Texto(Letra).trimmed();
    // Read as the editor reads its complement: "1.5" or "abc" is refused,
    // never the order of complement 1 or 0.
    const std::optional<int> complemento = LeeComplemento(Texto(Complemento));
    if (!complemento) {
        falla(QString::fromUtf8(ComplementoIncorrecto));
        return false;
    }
    const OrdenDeTarea orden = LeeOrdenDeTarea(numero, *complemento);
    if (!orden.error.isEmpty()) {
        falla(orden.error);
        return false;
    }
    if (!orden.existe) {
        // An unknown order has no client, so the data of one validated earlier must not stay on
        // show.
        PonTexto(Matricula, QString());
        PonTexto(Cuenta, QString());
        m_lbldesc[1]->setText(QStringLiteral("..."));
        falla(QStringLiteral("La Orden de Trabajo informada no existe!!!"));
        return false;
    }
    if (orden.anulada) {
        falla(QStringLiteral("La Orden de Trabajo informada fue anulada previamente!!!"));
        return false;
    }
    if (orden.finalizada) {
        falla(QStringLiteral("La Orden de Trabajo informada fue finalizada, no se pueden cargar "
                             "datos"));
        return false;
    }
    PonTexto(Matricula, orden.matricula);
    PonTexto(Cuenta, orden.cuenta);
    m_lbldesc[1]->setText(orden.nombre);
    // A valid order is what opens the window for entry. A save starts from entry mode, so there is
    // nothing to switch then.
    if (!m_grabando)
        DetalleOn(true);
    return true;
}

// Shows the technician's name, whichever tagged field was validated. Validating the task code, for
// instance, refreshes the name too and fails if the technician typed is unknown.
void frmTareaAdd::VerRelacion()
{
    // Only the technician's label pairs with a tagged field in this window.
    const QString codigo = Texto(Tecnico).trimmed();
    // Not an error here: when the order's letter is checked on opening, no technician has been
    // typed yet. The technician's own check is the one that refuses an empty code.
    if (codigo.isEmpty()) {
        m_lbldesc[0]->setText(QStringLiteral("..."));
        return;
    }
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    s.Errors().Clear();
    const QString nombre = s.BuscaValor(QStringLiteral("v_ta_tecnicos"), CodigoAncho4(codigo),
        QStringLiteral("nombre"), QStringLiteral("IDTecnico"));
    // Written before the checks below, so a failed lookup does not leave the previous technician's
    // name on the label.
    m_lbldesc[0]->setText(nombre);
    if (const QString motivo = motivoDeLectura(s); !motivo.isEmpty()) {
        falla(motivo);
        return;
    }
    if (nombre.isEmpty()) {
        m_error = true;
        MsgBox(QStringLiteral("Codigo Inexistente, Tabla v_ta_tecnicos"), vb::vbInformation,
            TituloAviso);
        if (auto *c = qobject_cast<QLineEdit *>(m_campos.at(Tecnico)))
            c->selectAll();
    }
}

bool frmTareaAdd::Datosvalidos()
{
    m_error = false;
    for (int i = 0; i < m_campos.size(); ++i) {
        CampoValida(i);
        // Stops at the first failure. CampoValida resets m_error on each call, so going on would
        // let a later good field hide the bad one, and could show several messages in a row.
        if (m_error)
            break;
    }
    return !m_error;
}

// Accepts 13 besides Qt's two Enter keys because the calls inside this class pass 13, a value
// different from Qt::Key_Return. After a failed check the focus does not move on.
void frmTareaAdd::txtFields_KeyDown(int indice, int tecla, int shift)
{
    Q_UNUSED(shift)
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter && tecla != 13)
        return;
    CampoValida(indice);
    if (m_error || indice == Observaciones)
        return;
    for (int j = indice + 1; j < m_campos.size(); ++j) {
        QWidget *w = m_campos.at(j);
        // isVisibleTo asks whether the field would show once the window does. InsertaEnOrden gets
        // here before exec, when isVisible would be false for every field. From the letter (2),
        // the locked complement (3) is skipped and the date (4) gets the focus.
        if (w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus();
            return;
        }
    }
}

// Buttons and function keys both come through here, so the test of the button's state also stops
// F2 before an order has been validated.
void frmTareaAdd::Comando(const QString &clave)
{
    const QString k = clave.toUpper();
    if (!botonHabilitado(k))
        return;
    if (k == QLatin1String("GRABAR")) {
        // Raised for the checks as well as the store, and lowered whatever the result, so that
        // later typing fills the fields from the catalogue again.
        m_grabando = true;
        if (Datosvalidos())
            GrabarTarea();
        m_grabando = false;
    } else if (k == QLatin1String("CONSULTAR")) {
        ConsultarCampo();
    } else if (k == QLatin1String("CERRAR")) {
        reject();
    } else if (k == QLatin1String("CANCELAR")) {
        if (MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2, QStringLiteral("Aviso al Operador"))
            == vb::vbYes)
            Inicializa();
    }
}

// Relies on Datosvalidos having just passed: the time's minutes are taken without looking at their
// state again. The key is branch, number and letter joined, 4 + 8 + 1 characters.
void frmTareaAdd::GrabarTarea()
{
    NuevaTareaOrden t;
    t.idComprobante = RellenaCeros(Texto(Sucursal), 4) + RellenaCeros(Texto(Numero), 8)
        + Texto(Letra).trimmed();
    // The task is listed by its estimated start: the window's date.
    const QDateTime inicio = ModGlobal::LeeFechaTexto(Texto(Fecha));
    // Every text as typed: apostrophes and a text reading "null" are kept.
    // The order check has taken the complement (Datosvalidos).
    t.complemento = LeeComplemento(Texto(Complemento)).value_or(0);
    t.idTarea = CodigoAncho4(Texto(Tarea));
    t.descripcion = Texto(DescripcionTarea);
    t.minutos = LeeTiempoTarea(Texto(Tiempo)).minutos;
    t.descripcionAdicional = Texto(Observaciones);
    t.idTecnico = CodigoAncho4(Texto(Tecnico));
    t.usuario = ModGlobal::UsuarioSesion;
    // The window asks only for a day, so the start is stored as midnight of that day.
    if (inicio.isValid())
        t.inicio = QDateTime(inicio.date(), QTime(0, 0));
    QString texto;
    if (!AgregaTareaOrden(t, &texto)) {
        // Set so that HayError also reports a store that failed after every field had passed.
        m_error = true;
        MsgBox(texto, vb::vbCritical, QStringLiteral("Aviso al Operador!"));
        return;
    }
    Inicializa();
    accept();
}

// Looks up a value for the field last focused or clicked and writes it back. How it ends depends
// on the tag: a date is just written, an order is split over its fields and validated, and a code
// goes on as if Enter had been pressed.
void frmTareaAdd::ConsultarCampo()
{
    // Before any field has had the focus m_actual is null, which is not in the list, and the
    // command ends here.
    const int indice = m_campos.indexOf(m_actual);
    if (indice < 0)
        return;
    const QString tag = m_actual->property("Tag").toString().trimmed();
    if (tag.isEmpty())
        return;
    auto es = [&](const char *t) { return tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    QString valor;
    QString complemento;
    bool elegido = false;
    if (ConsultaCampo) {
        elegido = ConsultaCampo(tag, valor, complemento);
    } else if (es("comprobantes")) {
        QString proveedor;
        ClsCmnCptes().ConsultaComprobante(QStringLiteral("OT"), valor,
            QStringLiteral(" (FINALIZADA = 0)"), complemento, proveedor);
        // The key handed back decides whether something was chosen; the provider is received
        // because the call needs a variable for it and is not used.
        elegido = !valor.isEmpty();
    } else if (es("fecha")) {
        valor = ciclo::SeleccionaFecha(Texto(indice));
        elegido = !valor.isEmpty();
    } else if (es("v_ta_tecnicos") || es("v_ta_tareas")) {
        const ListaConsulta *lista = ListaDeConsulta(tag);
        ClsConsultas &c = ModGlobal::Consultas();
        c.ColumnaClave = QLatin1String(lista->clave);
        elegido = c.Muestra(QLatin1String(lista->sql));
        valor = elegido ? c.Valor() : QString();
    }
    if (es("fecha")) {
        // The picker answers day first; the box takes the chosen day as the
        // window reads it back: the workstation's short date.
        const QDateTime d = ModGlobal::LeeFechaGuardada(valor);
        if (elegido)
            PonTexto(indice, d.isValid() ? ModGlobal::TextoFechaCaja(d.date()) : valor);
        return;
    }
    if (es("comprobantes")) {
        // Splits the key by position: "000100001234A" gives "0001", "00001234" and "A". All four
        // parts must be written before the letter is validated, since validaOrden reads them
        // together.
        PonTexto(Sucursal, valor.mid(0, 4));
        PonTexto(Numero, valor.mid(4, 8));
        PonTexto(Letra, valor.mid(12, 1));
        PonTexto(Complemento, complemento);
        CampoValida(Letra);
        m_campos.at(Tecnico)->setFocus();
        return;
    }
    // The key as the lookup answers it (a code keeps its stored blanks).
    PonTexto(indice, valor);
    if (!valor.trimmed().isEmpty())
        txtFields_KeyDown(indice, 13, 0);
}

void frmTareaAdd::keyPressEvent(QKeyEvent *evento)
{
    // The toolbar's function keys.
    switch (evento->key()) {
    case Qt::Key_F2:
        Comando(QStringLiteral("GRABAR"));
        return;
    case Qt::Key_F5:
        Comando(QStringLiteral("CONSULTAR"));
        return;
    case Qt::Key_Escape:
        Comando(QStringLiteral("CERRAR"));
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

// Watches the fields to track the current one, mark it while it has the focus and take the keys
// that belong to the window. Events of other objects go on to the base class.
bool frmTareaAdd::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *w = qobject_cast<QWidget *>(objeto);
    const int indice = m_campos.indexOf(w);
    if (indice < 0)
        return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn:
        m_actual = w;
        // Only a field with a tag has a lookup, so the button, and F5 with it, follows the focus.
        habilitaBoton("CONSULTAR", !w->property("Tag").toString().trimmed().isEmpty());
        w->setStyleSheet(controles::EstiloConFoco());
        break;
    case QEvent::FocusOut:
        // Only the colour is undone. m_actual is kept, so the field is still known if the focus
        // has left it when CONSULTAR runs.
        w->setStyleSheet(QString());
        break;
    case QEvent::MouseButtonPress:
        m_actual = w;
        break;
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (indice != Observaciones && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            txtFields_KeyDown(indice, 13, 0);
            // Consumed here, so that Enter does not also reach the dialog, where it could press a
            // default button.
            return true;
        }
        if (k->key() == Qt::Key_F2 || k->key() == Qt::Key_F5 || k->key() == Qt::Key_Escape) {
            keyPressEvent(k);
            // The window's handler has just been called directly; letting the key travel on to the
            // dialog could run the same command twice.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Fills the order's fields, validates the letter as Enter would and only then shows the window, so
// a valid order is already open for entry. A refused order is told first, and the window then
// opens with its fields disabled. The complement is always 0.
void frmTareaAdd::InsertaEnOrden(QWidget *padre, const QString &idComprobante)
{
    frmTareaAdd ventana(padre);
    ventana.PonTexto(ventana.IndiceCampo(QStringLiteral("SUCURSAL")), idComprobante.mid(0, 4));
    ventana.PonTexto(ventana.IndiceCampo(QStringLiteral("NUMERO")), idComprobante.mid(4, 8));
    ventana.PonTexto(ventana.IndiceCampo(QStringLiteral("LETRA")), idComprobante.mid(12, 1));
    ventana.PonTexto(ventana.IndiceCampo(QStringLiteral("IDCOMPLEMENTO")), QStringLiteral("0"));
    ventana.txtFields_KeyDown(2, 13, 0);
    ventana.exec();
}

} // namespace tarvisol::tareas
