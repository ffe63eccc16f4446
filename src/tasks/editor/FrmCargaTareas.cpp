/*
 * Builds the task editor's panel and carries data between its widgets and m_editor, which holds
 * the rules. A command copies the widgets into the editor (Lee), runs an editor method and copies
 * the outcome back (Muestra); a new command has to keep that order or it works on stale texts. The
 * boxes are kept twice, by upper-case field name for lookups and in index order for moving on with
 * Enter. Typing also reaches the editor at once, except while Muestra itself is filling the boxes.
 */
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/editor/ObservacionesRTF.h"

#include "platform/widgets/ClsConsultas.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "tasks/editor/CajaTiempo.h"
#include "tasks/editor/ConsultasTareas.h"
#include "tasks/editor/Duraciones.h"
#include "vouchers/entry/ClsCmnCptes.h"
#include "workorders/lifecycle/EntradaCampos.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvisol::tareas {

namespace {

// Added to a box's own index for its object name and "Index": index 3 would become
// "TxtFields_103". "IndiceEditor" keeps the plain number.
const int IndiceBase = 100;

// Finds a toolbar action by its key, kept as the object name. It gives null without a toolbar or a
// match, so callers test the result.
QAction *accion(QToolBar *barra, const char *clave)
{
    if (!barra)
        return nullptr;
    for (QAction *a : barra->actions())
        if (a->objectName() == QLatin1String(clave))
            return a;
    return nullptr;
}

} // namespace

FrmCargaTareas::FrmCargaTareas(QWidget *parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("FrmCargaTareas"));
    construye();
}

// The boxes are created first, because the layout code below fetches them by field name; the
// closing Muestra needs every widget in place.
void FrmCargaTareas::construye()
{
    for (const CampoEditor &c : CamposEditor()) {
        auto *caja = new QLineEdit(this);
        const QString campo = QString::fromLatin1(c.campo);
        // Members of the window's control array "TxtFields", numbered apart
        // from the filter boxes that share it.
        caja->setObjectName(QStringLiteral("TxtFields_%1").arg(IndiceBase + c.indice));
        caja->setProperty("Index", IndiceBase + c.indice);
        caja->setProperty("DataField", campo);
        caja->setProperty("Tag", QString::fromLatin1(c.tag));
        caja->setProperty("IndiceEditor", c.indice);
        // A date box gets its setup from PreparaCajaFecha, and the length in the table is not
        // applied to it here. For the others a length of 0 sets no limit.
        if (QLatin1String(c.tag).compare(QLatin1String("fecha"), Qt::CaseInsensitive) == 0)
            controles::PreparaCajaFecha(caja);
        else if (c.largo > 0)
            caja->setMaxLength(c.largo);
        // Without the filter a box would have neither its focus style nor the Enter handling, and
        // could not become the target of a lookup.
        caja->installEventFilter(this);
        m_cajas.insert(campo.toUpper(), caja);
        m_orden << caja;
    }
    // The customer and the plate come from the order except on the generic one.
    Caja(QStringLiteral("CUENTA"))->setEnabled(false);
    Caja(QStringLiteral("MATRICULA"))->setEnabled(false);
    Caja(QStringLiteral("TiempoEstimado"))
        ->setToolTip(QStringLiteral("HH:MM  (Ingrese Horas: Minutos)"));
    new CajaTiempo(Caja(QStringLiteral("TiempoEstimado")));
    // textEdited comes only from the user's typing, so the setText here does not call this handler
    // again. It does raise textChanged, which passes the capital letter on to the editor.
    connect(Caja(QStringLiteral("LETRA")), &QLineEdit::textEdited, this, [this](const QString &t) {
        QLineEdit *letra = Caja(QStringLiteral("LETRA"));
        if (t != t.toUpper())
            letra->setText(t.toUpper());
    });
    for (QLineEdit *caja : std::as_const(m_orden)) {
        // textChanged also fires for texts set by the program, so a lookup's answer reaches the
        // editor the same way. While Muestra runs it is ignored, since the text has just come from
        // the editor.
        connect(caja, &QLineEdit::textChanged, this, [this, caja] {
            if (m_mostrando)
                return;
            m_editor.PonTexto(caja->property("DataField").toString(), caja->text());
            habilita();
        });
    }

    auto etiqueta = [this](const QString &texto, const char *nombre = nullptr) {
        auto *l = new QLabel(texto, this);
        if (nombre)
            l->setObjectName(QLatin1String(nombre));
        return l;
    };
    // `estirar` is the position of the widget that takes the spare width; with -1 none does.
    auto fila = [](std::initializer_list<QWidget *> ws, int estirar = -1) {
        auto *h = new QHBoxLayout;
        int i = 0;
        for (QWidget *w : ws)
            h->addWidget(w, i++ == estirar ? 1 : 0);
        return h;
    };
    // The width is that of so many zeros plus 12 pixels: 4 characters in a font with 8-pixel
    // digits make 44.
    auto ancho = [this](const char *campo, int caracteres) {
        QLineEdit *c = Caja(QLatin1String(campo));
        c->setFixedWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + 12);
        return c;
    };

    m_lblCliente = etiqueta(QStringLiteral("..."), "lblCliente");
    m_lblTecnico = etiqueta(QStringLiteral("..."), "lblTecnico");
    m_lblEstado = etiqueta(QString(), "lblEstado");
    // The status label stands blank on white.
    m_lblEstado->setAutoFillBackground(true);
    {
        QPalette blanco = m_lblEstado->palette();
        blanco.setColor(QPalette::Window, Qt::white);
        m_lblEstado->setPalette(blanco);
    }
    m_rtxtFields = new QTextEdit(this);
    m_rtxtFields->setObjectName(QStringLiteral("rtxtFields"));
    // Formatting lives in the widget only: Lee passes the observations to the editor as plain
    // text.
    m_rtxtFields->setAcceptRichText(true);

    auto *rejilla = new QGridLayout;
    rejilla->addWidget(etiqueta(QStringLiteral("O.T.........:")), 0, 0);
    rejilla->addLayout(fila({ ancho("SUCURSAL", 4), ancho("NUMERO", 8), ancho("LETRA", 1),
                           ancho("IDCOMPLEMENTO", 1), etiqueta(QStringLiteral("Fecha.....:")),
                           ancho("FECHA", 8), etiqueta(QStringLiteral("/")),
                           ancho("HoraInicio", 5) }),
        0, 1);
    rejilla->addWidget(etiqueta(QStringLiteral("Cliente....:")), 1, 0);
    rejilla->addLayout(fila({ ancho("CUENTA", 10), m_lblCliente }, 1), 1, 1);
    // The plate's caption may be renamed by the configuration ("Alias_Matricula").
    QLabel *matricula = etiqueta(QStringLiteral("Matricula:"), "lblLabels_2");
    matricula->setProperty("Index", 2);
    matricula->setProperty("DataField", QStringLiteral("Matricula"));
    rejilla->addWidget(matricula, 2, 0);
    rejilla->addLayout(fila({ ancho("MATRICULA", 14), etiqueta(QStringLiteral("Técnicos:")),
                           ancho("IDTecnico", 4), ancho("IDTecnico2", 4), m_lblTecnico },
                           4),
        2, 1);
    auto *titulo = etiqueta(QStringLiteral("Código     Descripción"), "lblTitulo1");
    // The docking pads this caption with blanks to the panel's width: its
    // text must not widen the panel, or every layout would widen the window.
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *tiempo = etiqueta(QStringLiteral("Tiempo"));
    rejilla->addLayout(fila({ titulo, tiempo }, 0), 3, 1);
    rejilla->addLayout(
        fila({ ancho("IdTarea", 4), Caja(QStringLiteral("Descripcion")), ancho("TiempoEstimado", 6) },
            1),
        4, 1);
    // The observations' own toolbar sits beside their caption.
    auto *observaciones = new ObservacionesRTF(m_rtxtFields, this);
    rejilla->addLayout(fila({ etiqueta(QStringLiteral("Observaciones"), "lblTitulo2"),
                           observaciones->Barra() },
                           1),
        5, 0, 1, 2);
    rejilla->addWidget(m_rtxtFields, 6, 0, 1, 2);

    auto *prioridad = new QGroupBox(QStringLiteral(" Prioridad "), this);
    prioridad->setObjectName(QStringLiteral("FrmPrioridad"));
    auto *hp = new QHBoxLayout(prioridad);
    // These arrays go by position and the position gives the priority: index 0 is "1", index 3 is
    // "4". Reordering one alone would mix up captions, pictures and stored values.
    const char *nombres[] = { "OptAlta", "optIntermedia", "OptBaja", "OptFinalizada" };
    const char *textos[] = { "Alta", "Intermedia", "Baja", "Otras" };
    // Each choice has its priority's picture in front, which the main window
    // gives.
    const char *imagenes[] = { "Image10", "Image11", "Image12", "Image13" };
    for (int i = 0; i < 4; ++i) {
        auto *imagen = new QLabel(prioridad);
        imagen->setObjectName(QLatin1String(imagenes[i]));
        hp->addWidget(imagen);
        m_prioridad[i] = new QRadioButton(QString::fromUtf8(textos[i]), prioridad);
        m_prioridad[i]->setObjectName(QLatin1String(nombres[i]));
        hp->addWidget(m_prioridad[i]);
        // clicked answers the user and not setChecked, so Muestra can select an option without
        // starting a priority update.
        connect(m_prioridad[i], &QRadioButton::clicked, this, [this, i] {
            Lee();
            m_editor.ActualizaPrioridadTarea(QString::number(i + 1));
            Muestra();
        });
    }
    // Index 1 is priority "2", the value a new EditorTarea starts with.
    m_prioridad[1]->setChecked(true);

    auto *estado = new QGroupBox(QStringLiteral("Estado"), this);
    estado->setObjectName(QStringLiteral("FrmEstado"));
    auto *he = new QHBoxLayout(estado);
    he->addWidget(ancho("CodigoEstado", 4));
    he->addWidget(m_lblEstado, 1);

    auto *adicionales = new QGroupBox(this);
    adicionales->setObjectName(QStringLiteral("frmDatosAdic"));
    auto *ga = new QGridLayout(adicionales);
    const char *equipo[][2] = { { "Equipo", "equipo" }, { "Marca", "MARCA" },
        { "Modelo", "MODELO" }, { "N/P", "PARTE" }, { "N/S", "SERIE" } };
    // Three pairs to a row, each a caption and its box: item 4 ("N/S") goes to row 1, columns 2
    // and 3. That leaves columns 4 and 5 of the row for the check box.
    for (int i = 0; i < 5; ++i) {
        ga->addWidget(etiqueta(QString::fromUtf8(equipo[i][0])), i / 3, (i % 3) * 2);
        ga->addWidget(Caja(QLatin1String(equipo[i][1])), i / 3, (i % 3) * 2 + 1);
    }
    m_chkNoOficial = new QCheckBox(QStringLiteral("NoOficial"), adicionales);
    m_chkNoOficial->setObjectName(QStringLiteral("ChkNoOficial"));
    // The user cannot change this mark; it shows what the editor holds.
    m_chkNoOficial->setEnabled(false);
    QFont subrayada = m_chkNoOficial->font();
    subrayada.setUnderline(true);
    m_chkNoOficial->setFont(subrayada);
    ga->addWidget(m_chkNoOficial, 1, 4, 1, 2);

    m_txtImporte = etiqueta(QStringLiteral("Importe sin IVA"), "TxtImporte");
    auto *importe = fila({ m_txtImporte, ancho("VALORHORA_S_IVA", 10) });
    importe->addStretch(1);
    // The window ties these two to the tab: full screen for the panel, and
    // the analysis of the finished tasks.
    auto *pantalla = new QPushButton(QStringLiteral("Pant. completa"), this);
    pantalla->setObjectName(QStringLiteral("CmdPantComp"));
    importe->addWidget(pantalla);
    auto *analisis = new QPushButton(QStringLiteral("Command2"), this);
    analisis->setObjectName(QStringLiteral("Command2"));
    analisis->setToolTip(QStringLiteral("Análisis de tareas finalizadas"));
    importe->addWidget(analisis);

    auto *abajo = new QHBoxLayout;
    abajo->addWidget(prioridad);
    abajo->addWidget(estado, 1);

    auto *v = new QVBoxLayout(this);
    v->addLayout(rejilla);
    v->addLayout(abajo);
    v->addWidget(adicionales);
    v->addLayout(importe);
    Muestra();
}

// Applies the editor's flags to the widgets that depend on them. It runs after each text change
// and in Muestra, and copes with a toolbar that is not there yet.
void FrmCargaTareas::habilita()
{
    Caja(QStringLiteral("CUENTA"))->setEnabled(m_editor.Generica);
    Caja(QStringLiteral("MATRICULA"))->setEnabled(m_editor.Generica);
    if (QAction *borrar = accion(m_barra, "Borrar"))
        borrar->setEnabled(m_editor.BorrarHabilitado);
}

// The name is trimmed and upper-cased to match the map's keys. An unknown field gives null, and
// the callers that pass a fixed name do not test for it.
QLineEdit *FrmCargaTareas::Caja(const QString &campo) const
{
    return m_cajas.value(campo.trimmed().toUpper());
}

void FrmCargaTareas::PonBarra(QToolBar *barra)
{
    m_barra = barra;
    // Showing again gives the new toolbar's "Borrar" the state the editor holds.
    Muestra();
}

// Copies the widgets into the editor. Generica and BorrarHabilitado are not read back, as they go
// only from the editor to the widgets.
void FrmCargaTareas::Lee()
{
    for (QLineEdit *caja : std::as_const(m_orden))
        m_editor.PonTexto(caja->property("DataField").toString(), caja->text());
    m_editor.Observaciones = m_rtxtFields->toPlainText();
    // The labels may have been written by whoever loaded a task.
    m_editor.lblCliente = m_lblCliente->text();
    m_editor.lblTecnico = m_lblTecnico->text();
    m_editor.lblEstado = m_lblEstado->text();
    for (int i = 0; i < 4; ++i)
        if (m_prioridad[i]->isChecked())
            m_editor.Prioridad = QString::number(i + 1);
    m_editor.NoOficial = m_chkNoOficial->isChecked();
    // isVisibleTo ignores whether the panel itself is on screen; isVisible would answer false
    // whenever the tab is hidden.
    m_editor.ImporteVisible = m_txtImporte->isVisibleTo(this);
}

// Copies the editor into the widgets, then carries out its focus request.
void FrmCargaTareas::Muestra()
{
    m_mostrando = true;
    for (QLineEdit *caja : std::as_const(m_orden)) {
        const QString t = m_editor.Texto(caja->property("DataField").toString());
        // An unchanged text is not set again, which would move the cursor to the end.
        if (caja->text() != t)
            caja->setText(t);
    }
    // setPlainText drops the formatting and the undo history, so it is called only when the plain
    // text really differs.
    if (m_rtxtFields->toPlainText() != m_editor.Observaciones)
        m_rtxtFields->setPlainText(m_editor.Observaciones);
    m_lblCliente->setText(m_editor.lblCliente);
    m_lblTecnico->setText(m_editor.lblTecnico);
    m_lblEstado->setText(m_editor.lblEstado);
    // A priority that is no number reads as 0, and anything outside 1 to 4 leaves the chosen
    // option alone.
    const int p = m_editor.Prioridad.toInt();
    if (p >= 1 && p <= 4 && !m_prioridad[p - 1]->isChecked())
        m_prioridad[p - 1]->setChecked(true);
    m_chkNoOficial->setChecked(m_editor.NoOficial);
    // The boxes are enabled before the focus is placed, because a disabled box cannot take it.
    habilita();
    m_mostrando = false;
    if (!m_editor.Foco.isEmpty()) {
        if (QLineEdit *caja = Caja(m_editor.Foco)) {
            caja->setFocus();
            if (m_editor.SeleccionaFoco)
                caja->selectAll();
        }
        // The request is used up here, or every later Muestra would pull the focus back to the
        // same box.
        m_editor.Foco.clear();
        m_editor.SeleccionaFoco = false;
    }
}

void FrmCargaTareas::CargaTarea(const QString &tabla, const QString &id,
    const QMap<QString, QString> &campos, const QString &prioridad, const QString &observaciones)
{
    // Reading first means that whatever the editor leaves untouched is shown again as the widgets
    // had it.
    Lee();
    m_editor.CargaTarea(tabla, id, campos, prioridad, observaciones);
    Muestra();
}

// Runs a toolbar command by its key, in any case. The answer tells whether the key is known, not
// whether the command succeeded: a "Guardar" refused by the checks still gives true.
bool FrmCargaTareas::Comando(const QString &clave)
{
    auto es = [&](const char *k) { return clave.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    Lee();
    if (es("Nuevo")) {
        m_editor.LimpiarTarea();
        // The result is not needed: NuevaTarea tells the user itself why it failed, and the panel
        // is shown again either way.
        m_editor.NuevaTarea();
    } else if (es("Borrar")) {
        m_editor.EliminarTarea();
    } else if (es("Consultar")) {
        // The lookup reads and shows the panel on its own through enter, so this branch returns
        // without the closing Muestra.
        Muestra();
        ConsultarCampo();
        return true;
    } else if (es("Guardar")) {
        // Nothing is saved unless the whole check passes. GrabarTarea answers true when the task
        // was not stored, so its result must not be read as success.
        if (m_editor.ValidarTarea())
            m_editor.GrabarTarea(true);
    } else if (es("Cancelar")) {
        m_editor.LimpiarTarea();
    } else {
        return false;
    }
    Muestra();
    return true;
}

// Handles focus and Enter for the editor's boxes; events of other objects go to the base class.
bool FrmCargaTareas::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *caja = qobject_cast<QLineEdit *>(objeto);
    if (!caja || !m_orden.contains(caja))
        return QGroupBox::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn:
        caja->setStyleSheet(controles::EstiloConFoco());
        // Losing the focus does not clear this, so the lookup still knows its box after the focus
        // has gone elsewhere.
        m_campoActivo = caja;
        // "Consultar" is available only on a box that names a lookup in its "Tag".
        if (QAction *consultar = accion(m_barra, "Consultar"))
            consultar->setEnabled(!caja->property("Tag").toString().trimmed().isEmpty());
        break;
    case QEvent::FocusOut:
        caja->setStyleSheet(QString());
        break;
    case QEvent::KeyPress: {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        // Return is the main key and Enter the keypad's. Answering true consumes the key, so the
        // box does not process it as well.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            enter(caja);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QGroupBox::eventFilter(objeto, evento);
}

// Validates one box and moves on only if it passed; after a failure the focus stays where Muestra
// put it. The move follows Muestra because the check may have enabled or disabled boxes that
// siguiente has to consider.
void FrmCargaTareas::enter(QLineEdit *caja)
{
    Lee();
    m_editor.Campo_Valida(caja->property("DataField").toString());
    const bool fallo = m_editor.HayError;
    Muestra();
    if (!fallo)
        siguiente(caja);
}

// Goes to the next box that is enabled and not hidden, so the customer and the plate are passed
// over while disabled. There is no wrapping round: from the last usable box the focus stays.
void FrmCargaTareas::siguiente(QLineEdit *caja)
{
    const int i = m_orden.indexOf(caja);
    for (int j = i + 1; j < m_orden.size(); ++j) {
        if (m_orden.at(j)->isEnabled() && m_orden.at(j)->isVisibleTo(this)) {
            m_orden.at(j)->setFocus();
            return;
        }
    }
}

// Opens the lookup of the last focused box, spreads the answer over the boxes it concerns and
// validates as Enter would. That validation also runs when nothing was chosen.
void FrmCargaTareas::ConsultarCampo()
{
    if (!m_campoActivo) {
        if (QAction *consultar = accion(m_barra, "Consultar"))
            consultar->setEnabled(false);
        return;
    }
    // The target is fixed before the picker opens, so a change of focus meanwhile does not
    // redirect the answer.
    QLineEdit *caja = m_campoActivo;
    const QString tag = caja->property("Tag").toString().trimmed();
    if (tag.isEmpty())
        return;
    QString valor;
    QString complemento;
    // ConsultaCampo, when set, answers in place of the built-in pickers and has to give its value
    // in the same layout.
    const bool elegido = ConsultaCampo ? ConsultaCampo(tag, valor, complemento)
                                       : consultaPorDefecto(tag, valor, complemento);
    auto es = [&](const char *t) { return tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    // The order comes as one text of fixed widths: "000100001234X" splits into branch "0001",
    // number "00001234" and letter "X". The complement travels apart.
    if (es("comprobantes")) {
        // Nothing chosen empties the order, as the picker answers.
        Caja(QStringLiteral("SUCURSAL"))->setText(valor.mid(0, 4));
        Caja(QStringLiteral("NUMERO"))->setText(valor.mid(4, 8));
        Caja(QStringLiteral("LETRA"))->setText(valor.mid(12, 1));
        Caja(QStringLiteral("IDCOMPLEMENTO"))->setText(complemento);
    } else if (es("Matricula")) {
        // The answer joins plate and customer with an at sign: "AB123@45" fills the plate with
        // "AB123" and the customer with "45". An empty answer empties both boxes.
        const int arroba = valor.indexOf(QLatin1Char('@'));
        caja->setText(arroba < 0 ? valor : valor.left(arroba));
        Caja(QStringLiteral("CUENTA"))->setText(arroba < 0 ? valor : valor.mid(arroba + 1));
    } else if (es("fecha")) {
        // The picker answers day first; the box takes the chosen day as the
        // save reads it back: the workstation's short date.
        const QDateTime d = ModGlobal::LeeFechaGuardada(valor);
        // A cancelled picker gives no valid date, and the box keeps its text.
        if (d.isValid())
            caja->setText(ModGlobal::TextoFechaCaja(d.date()));
    } else if (elegido || !valor.isEmpty()) {
        caja->setText(valor.trimmed());
    }
    Q_UNUSED(elegido)
    enter(caja);
}

// The built-in pickers: work orders, the calendar, and for the other tags the list that
// ListaDeConsulta knows. `complemento` is handed only to the order picker; the other branches
// leave it as it came.
bool FrmCargaTareas::consultaPorDefecto(const QString &tag, QString &valor, QString &complemento)
{
    auto es = [&](const char *t) { return tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    if (es("comprobantes")) {
        QString proveedor;
        ClsCmnCptes picker;
        // The condition limits the choice to orders that are not finished.
        picker.ConsultaComprobante(QStringLiteral("OT"), valor, QStringLiteral(" (FINALIZADA = 0)"),
            complemento, proveedor);
        return !valor.isEmpty();
    }
    if (es("fecha")) {
        valor = ciclo::SeleccionaFecha(m_campoActivo ? m_campoActivo->text() : QString());
        return !valor.isEmpty();
    }
    const ListaConsulta *lista = ListaDeConsulta(tag);
    // A tag without a list opens nothing and leaves `valor` as it came.
    if (!lista)
        return false;
    ClsConsultas &consultas = ModGlobal::Consultas();
    // The key column is set on the shared lookup object before each opening, since another use may
    // have left its own there.
    consultas.ColumnaClave = QLatin1String(lista->clave);
    const bool ok = consultas.Muestra(QLatin1String(lista->sql));
    valor = ok ? consultas.Valor() : QString();
    if (es("Vt_Clientes"))
        valor = valor.trimmed();
    return ok;
}

} // namespace tarvisol::tareas
