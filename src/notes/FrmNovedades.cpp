/*
 * Builds and runs the notice entry dialog: it opens a new notice or loads a stored one, checks
 * each box as the user leaves it with Enter, and saves the whole. The caller sets id, CodigoMant,
 * ObligatorioMantenimiento and Mantenimiento before the first show, because that show reads them
 * once. Boxes are found by their DataField name in m_campos, and loading, checking and saving pass
 * text through them. datos() gathers the boxes, the equipment code and the clock into one record
 * for GrabaNovedad, and a successful save clears the window for another new notice. Failed reads
 * are offered for retry and leave the window usable when given up.
 */
#include "notes/FrmNovedades.h"

#include "notes/CamposNovedad.h"
#include "notes/Novedades.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "shared/Tooltip.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvisol::notas {

namespace {

// One row describes one box: campo becomes its DataField name, etiqueta the label beside it, tag
// what the picker offers for it, and largo its longest text. An empty tag means the box has
// nothing to pick, and a largo of 0 sets no limit.
struct CampoNovedad
{
    const char *campo;
    const char *etiqueta;
    const char *tag;
    int largo;
};

// The order matters: the constructor walks this table by index, puts the first three boxes side by
// side on the top row and pairs the last three with their description labels. A row added or moved
// here needs the loop's 6 and its nombres array changed too.
const CampoNovedad CamposCabecera[] = {
    { "Fecha", "Fecha:", "fecha", 10 },
    { "Hora", "Hora:", "", 10 },
    { "Numero", "Número:", "", 15 },
    { "Cuenta", "Cuenta:", "Cuentas", 15 },
    { "IdTarea", "Tarea:", "Tareas", 4 },
    { "CodigoEstado", "Estado:", "V_TA_STATUS", 4 },
};

// The equipment's hours (length 0) hold any length: a box of 15 cut a
// longer figure into another one, where its reader refuses what its column
// cannot keep.
const CampoNovedad CamposMant[] = {
    { "CodigoMant", "Equipo:", "Mantenimiento", 25 },
    { "HsActuales", "Hs. actuales:", "", 0 },
    { "HsMantenimiento", "Hs. entre visitas:", "", 0 },
    { "HsSemanales", "Hs. semanales:", "", 0 },
    { "FhUltimoMantenimiento", "Ultima Visita:", "FECHA", 10 },
    { "FhProximoMantenimiento", "Próxima visita:", "FECHA", 10 },
    { "HsMantenimientoEsp", "Hs. mant. completo:", "", 0 },
    { "FhUltimoMantenimientoEsp", "Ultimo completo:", "FECHA", 10 },
    { "FhProximoMantenimientoEsp", "Próximo completo:", "FECHA", 10 },
};

// Gives an empty string for a widget that has no such property.
QString DataField(const QWidget *w)
{
    return w->property("DataField").toString();
}

// Finds the member of m that a maintenance box fills, whatever the case of the name, so that
// loading, saving and calculating can loop over CamposMant. CodigoMant is in that table but not
// here: it yields null and callers skip it. The pointer is good only as long as m lives.
QString *CampoDe(MantenimientoNovedad &m, const QString &nombre)
{
    const std::pair<const char *, QString *> campos[] = { { "HsActuales", &m.HsActuales },
        { "HsMantenimiento", &m.HsMantenimiento }, { "HsSemanales", &m.HsSemanales },
        { "FhUltimoMantenimiento", &m.FhUltimoMantenimiento },
        { "FhProximoMantenimiento", &m.FhProximoMantenimiento },
        { "HsMantenimientoEsp", &m.HsMantenimientoEsp },
        { "FhUltimoMantenimientoEsp", &m.FhUltimoMantenimientoEsp },
        { "FhProximoMantenimientoEsp", &m.FhProximoMantenimientoEsp } };
    for (const auto &c : campos)
        if (nombre.compare(QLatin1String(c.first), Qt::CaseInsensitive) == 0)
            return c.second;
    return nullptr;
}

} // namespace

// Only builds the widgets and reads no data: that waits for the first show, when the caller has
// set the public fields. Without a connection of its own the window works on the session's, as
// base() decides.
FrmNovedades::FrmNovedades(QWidget *parent, db::ClsBaseDatos *base)
    : QDialog(parent)
    , m_base(base)
{
    setObjectName(QStringLiteral("FrmNovedades"));
    setWindowTitle(QStringLiteral("Novedades"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint
        | Qt::WindowTitleHint);
    // Closing only hides the window, so the object and its fields outlive the close and its owner
    // decides when it goes.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *todo = new QVBoxLayout(this);
    m_tbar = new QToolBar(this);
    m_tbar->setObjectName(QStringLiteral("TBar"));
    m_tbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_consultar = m_tbar->addAction(QStringLiteral("Consultar"), this, &FrmNovedades::ConsultarCampo);
    m_consultar->setObjectName(QStringLiteral("Consultar"));
    m_consultar->setToolTip(QStringLiteral("[F5] Consultar"));
    m_guardar = m_tbar->addAction(QStringLiteral("Guardar"), this, [this] { GrabarNovedad(); });
    m_guardar->setObjectName(QStringLiteral("Guardar"));
    m_guardar->setToolTip(QStringLiteral("[F2] Guardar"));
    QAction *salir = m_tbar->addAction(QStringLiteral("Salir"), this, &QWidget::close);
    salir->setObjectName(QStringLiteral("Salir"));
    salir->setToolTip(QStringLiteral("[Esc] Salir"));
    // Attachments are not kept: the bar is there, and does nothing.
    m_tbar->addSeparator();
    QAction *adjuntar = m_tbar->addAction(QStringLiteral("Adjuntar"));
    adjuntar->setObjectName(QStringLiteral("Adjuntar"));
    adjuntar->setEnabled(false);
    QAction *ver = m_tbar->addAction(QStringLiteral("Ver Adjunto"));
    ver->setObjectName(QStringLiteral("VerAdjunto"));
    ver->setToolTip(QStringLiteral("Ver Datos Adjuntos"));
    ver->setEnabled(false);
    todo->addWidget(m_tbar);

    auto *cuerpo = new QHBoxLayout;
    todo->addLayout(cuerpo);
    auto *izquierda = new QVBoxLayout;
    cuerpo->addLayout(izquierda, 3);
    auto *derecha = new QVBoxLayout;
    cuerpo->addLayout(derecha, 1);

    // Makes a box and registers it in m_campos, which is what makes it reachable by Campo, cleared
    // by LimpiarNovedad and watched by eventFilter. A box made any other way must be added to that
    // list by hand, as the detail is.
    const auto nuevaCaja = [this](const CampoNovedad &c, QWidget *padre) {
        auto *caja = new QLineEdit(padre);
        caja->setObjectName(QStringLiteral("Txtfields_") + QLatin1String(c.campo));
        caja->setProperty("DataField", QLatin1String(c.campo));
        caja->setProperty("Tag", QLatin1String(c.tag));
        // The tag is compared without regard to case because the tables write it both as "fecha"
        // and as "FECHA". A date box gets its own preparation, and its largo is not applied.
        if (QLatin1String(c.tag).compare(QLatin1String("fecha"), Qt::CaseInsensitive) == 0)
            controles::PreparaCajaFecha(caja);
        else if (c.largo > 0)
            caja->setMaxLength(c.largo);
        // No key is dropped as it is typed (a filter of digits and "/" or
        // ":" left the date or time the box held when letters were typed
        // over it, and read "1e0" as 10 hours): the box is read whole where
        // it is checked, and what is no date, time or number is refused.
        caja->installEventFilter(this);
        m_campos << caja;
        return caja;
    };

    auto *cabecera = new QGridLayout;
    izquierda->addLayout(cabecera);
    m_lblCuenta = new QLabel(QStringLiteral("..."), this);
    m_lblCuenta->setObjectName(QStringLiteral("LblCuenta"));
    m_lblTarea = new QLabel(QStringLiteral("..."), this);
    m_lblTarea->setObjectName(QStringLiteral("lblTarea"));
    m_lblEstado = new QLabel(QStringLiteral("..."), this);
    m_lblEstado->setObjectName(QStringLiteral("LblEstado"));
    // Same indexes as CamposCabecera: a null entry is a field with no description beside it.
    QLabel *nombres[] = { nullptr, nullptr, nullptr, m_lblCuenta, m_lblTarea, m_lblEstado };
    for (int i = 0; i < 6; ++i) {
        const CampoNovedad &c = CamposCabecera[i];
        // The first three fields share row 0, two columns apart; the others take a row each. Field
        // 1 goes to row 0 with its label in column 2 and its box in column 3; field 4 goes to row
        // 2, columns 0 and 1, with its description from column 2 on.
        const int fila = i < 3 ? 0 : i - 2;
        const int col = i < 3 ? i * 2 : 0;
        cabecera->addWidget(new QLabel(QString::fromUtf8(c.etiqueta), this), fila, col);
        QLineEdit *caja = nuevaCaja(c, this);
        cabecera->addWidget(caja, fila, col + 1);
        if (nombres[i])
            cabecera->addWidget(nombres[i], fila, 2, 1, 4);
    }
    // The number is never typed: it comes from UltimoEvento for a new notice or from the stored
    // notice when one is loaded.
    Campo(QStringLiteral("Numero"))->setEnabled(false);

    auto *detalle = new QPlainTextEdit(this);
    detalle->setObjectName(QStringLiteral("Txtfields_Detalle"));
    detalle->setProperty("DataField", QStringLiteral("Detalle"));
    // With an empty tag, the Consultar button goes off while the detail has the focus, and F5 does
    // nothing there.
    detalle->setProperty("Tag", QString());
    detalle->setLineWrapMode(QPlainTextEdit::NoWrap);
    detalle->installEventFilter(this);
    // The detail is the one multi-line field in the list, which is why Texto and PonTexto try both
    // kinds of widget.
    m_campos << detalle;
    izquierda->addWidget(new QLabel(QStringLiteral("Detalle:"), this));
    izquierda->addWidget(detalle, 1);

    m_areaMant = new QGroupBox(QStringLiteral(" Mantenimiento"), this);
    m_areaMant->setObjectName(QStringLiteral("AreaMantenimiento"));
    auto *mant = new QGridLayout(m_areaMant);
    // The complete maintenance's three fields under their own heading.
    mant->addWidget(new QLabel(QStringLiteral("Tipo de Mantenimiento completo"), m_areaMant), 2, 0,
        1, 6);
    for (int i = 0; i < 9; ++i) {
        const CampoNovedad &c = CamposMant[i];
        // Three fields to a row, with row 2 left to the heading above. Field 4 falls on row 1 in
        // columns 2 and 3; field 7 falls on row 3 in the same columns.
        const int fila = i < 6 ? i / 3 : 3;
        mant->addWidget(new QLabel(QString::fromUtf8(c.etiqueta), m_areaMant), fila, (i % 3) * 2);
        mant->addWidget(nuevaCaja(c, m_areaMant), fila, (i % 3) * 2 + 1);
    }
    auto *calcular = new QPushButton(QStringLiteral("Calcular Vst"), m_areaMant);
    calcular->setObjectName(QStringLiteral("CmdCalcularVisita"));
    calcular->setToolTip(QStringLiteral("Calcula la Fecha estimada para el proximo mantenimiento"));
    connect(calcular, &QPushButton::clicked, this, &FrmNovedades::CalcularVisita);
    mant->addWidget(calcular, 4, 5);
    izquierda->addWidget(m_areaMant);

    auto *seguimiento = new QGridLayout;
    izquierda->addLayout(seguimiento);
    seguimiento->addWidget(new QLabel(QStringLiteral("Agendar:"), this), 0, 0);
    QLineEdit *concepto = nuevaCaja({ "ConceptoNuevo", "", "", 150 }, this);
    concepto->setStyleSheet(QStringLiteral("background-color: #FFFFC0"));
    seguimiento->addWidget(concepto, 0, 1, 1, 3);
    seguimiento->addWidget(new QLabel(QStringLiteral("Fecha y hora:"), this), 1, 0);
    seguimiento->addWidget(nuevaCaja({ "FechaNueva", "", "fecha", 10 }, this), 1, 1);
    seguimiento->addWidget(nuevaCaja({ "HoraNueva", "", "FMTHORA", 5 }, this), 1, 2);
    auto *nota = new QLabel(QStringLiteral(" Completando el Campo Agendar, Fecha y hora, se agrega en "
                                           "su agenda y genera una nueva entrada en novedades"),
        this);
    nota->setWordWrap(true);
    seguimiento->addWidget(nota, 2, 0, 1, 4);

    auto *prioridad = new QGroupBox(QStringLiteral(" Prioridad"), this);
    auto *capaPri = new QVBoxLayout(prioridad);
    const char *const textos[] = { "Alta", "Intermedia", "Baja", "Finalizado" };
    for (int i = 0; i < 4; ++i) {
        m_optPri[i] = new QRadioButton(QLatin1String(textos[i]), prioridad);
        m_optPri[i]->setObjectName(QStringLiteral("optPri%1").arg(i + 1));
        capaPri->addWidget(m_optPri[i]);
    }
    // Priority 4 has no visible choice, but its button must exist: loading a notice of priority 4
    // checks it, which unchecks the other three and lets datos() give 4 back.
    m_optPri[3]->hide();
    m_optPri[1]->setChecked(true);
    derecha->addWidget(prioridad);
    derecha->addWidget(new QLabel(QStringLiteral("  Asignado a:"), this));
    m_cboUsuarios = new QComboBox(this);
    m_cboUsuarios->setObjectName(QStringLiteral("cboUsuarios"));
    derecha->addWidget(m_cboUsuarios);
    derecha->addWidget(new QLabel(QStringLiteral(" ESTADO"), this));
    m_grillaEstados = new QTableWidget(this);
    m_grillaEstados->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grillaEstados->horizontalHeader()->hide();
    m_grillaEstados->verticalHeader()->hide();
    m_grillaEstados->horizontalHeader()->setStretchLastSection(true);
    m_grillaEstados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grillaEstados->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grillaEstados->installEventFilter(this);
    connect(m_grillaEstados, &QTableWidget::cellClicked, this,
        [this](int fila, int) { EligeEstado(fila); });
    derecha->addWidget(m_grillaEstados, 1);

    auto *reloj = new QGroupBox(QStringLiteral("  Timer"), this);
    auto *capaReloj = new QGridLayout(reloj);
    auto *tbarTimer = new QToolBar(reloj);
    tbarTimer->setObjectName(QStringLiteral("TbarTimer"));
    tbarTimer->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_play = tbarTimer->addAction(QStringLiteral("Iniciar"), this, [this] { ClickCronometro(QStringLiteral("Play")); });
    m_play->setObjectName(QStringLiteral("Play"));
    m_play->setToolTip(QStringLiteral("Iniciar"));
    m_stop = tbarTimer->addAction(QStringLiteral("Terminar"), this, [this] { ClickCronometro(QStringLiteral("Stop")); });
    m_stop->setObjectName(QStringLiteral("Stop"));
    m_stop->setToolTip(QStringLiteral("Terminar"));
    m_pausa = tbarTimer->addAction(QStringLiteral("Pausa"), this, [this] { ClickCronometro(QStringLiteral("Pausa")); });
    m_pausa->setObjectName(QStringLiteral("Pausa"));
    m_pausa->setToolTip(QStringLiteral("Pausa"));
    capaReloj->addWidget(tbarTimer, 0, 0, 1, 2);
    m_lblTimer = new QLabel(reloj);
    m_lblTimer->setObjectName(QStringLiteral("lblTimer"));
    m_lblTimer->setAlignment(Qt::AlignCenter);
    m_lblTimer->setStyleSheet(QStringLiteral(
        "color: #00FF00; background-color: #404040; font-weight: bold; padding: 2px"));
    capaReloj->addWidget(m_lblTimer, 1, 0, 1, 2);
    capaReloj->addWidget(new QLabel(QStringLiteral("Inicio:"), reloj), 2, 0);
    m_lblInicio = new QLabel(reloj);
    m_lblInicio->setObjectName(QStringLiteral("lblInicio"));
    capaReloj->addWidget(m_lblInicio, 2, 1);
    capaReloj->addWidget(new QLabel(QStringLiteral("Finalización:"), reloj), 3, 0);
    m_lblFin = new QLabel(reloj);
    m_lblFin->setObjectName(QStringLiteral("lblFin"));
    capaReloj->addWidget(m_lblFin, 3, 1);
    derecha->addWidget(reloj);

    m_timer = new QTimer(this);
    // One tick a second refreshes the clock's display. The timer is started at the end of abre,
    // once everything is loaded, and it ticks whether or not the chronometer is running.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &FrmNovedades::TicReloj);
    muestraReloj();
    // A fixed border: the window keeps its size, the detail box taking the
    // maintenance area's room when that is hidden.
    setFixedSize(QSize(860, 600).expandedTo(minimumSizeHint()));
}

// Everything here that reads or writes data goes through this, so a window given its own
// connection never mixes it with the session's.
db::ClsBaseDatos &FrmNovedades::base() const
{
    return m_base ? *m_base : ModGlobal::BaseDatos();
}

// Looks a box up by name, ignoring case, and gives null for an unknown one. Callers that use the
// result unchecked rely on the name being one that the constructor registered.
QWidget *FrmNovedades::Campo(const QString &dataField) const
{
    for (QWidget *w : m_campos)
        if (DataField(w).compare(dataField, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

// An unknown name reads as an empty string, the same as an empty box, so a misspelt name passes
// unnoticed.
QString FrmNovedades::Texto(const QString &dataField) const
{
    QWidget *w = Campo(dataField);
    if (auto *l = qobject_cast<QLineEdit *>(w))
        return l->text();
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return t->toPlainText();
    return QString();
}

// Only sets the text: nothing is checked and no description label changes. Callers that need
// either must follow with ValidarCampo. An unknown name is ignored.
void FrmNovedades::PonTexto(const QString &dataField, const QString &texto)
{
    QWidget *w = Campo(dataField);
    if (auto *l = qobject_cast<QLineEdit *>(w))
        l->setText(texto);
    else if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        t->setPlainText(texto);
}

void FrmNovedades::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!m_abierta) {
        // Set before abre, not after: loading can open error dialogs that run their own event
        // loop, and a further show event meanwhile must not load everything twice. Later shows of
        // the same object keep what it holds.
        m_abierta = true;
        // Centred on the screen, not over the window that opened it.
        if (QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen())
            move(pantalla->availableGeometry().center() - rect().center());
        abre();
    }
}

// The order is needed. The users come first because clearing selects the list's empty entry and
// loading looks the addressee up in it. Clearing comes before loading so that a failed load leaves
// a blank new notice. The maintenance part comes last because loading may set CodigoMant and
// Mantenimiento, which it uses.
void FrmNovedades::abre()
{
    // A session is started only when the window depends on the shared connection and that one is
    // not open; a connection handed to the constructor is used as it comes.
    if (!m_base && !ModGlobal::BaseDatos().Conectado()) {
        QString conexion;
        ModGlobal::IniciaSesion(false, QString(), conexion, 3);
    }
    CargarUsuarios();
    LimpiarNovedad();
    CargarGrillaEstados();
    // An empty id is a new notice, as "0" is.
    if (!id.trimmed().isEmpty() && id.trimmed() != QLatin1String("0"))
        CargarNovedad();
    if (ObligatorioMantenimiento || !CodigoMant.trimmed().isEmpty()) {
        muestraMantenimiento(true);
        PonTexto(QStringLiteral("CodigoMant"), CodigoMant);
        // Works on a copy that starts from the figures the window already holds, so what is not
        // read keeps its value in the boxes.
        MantenimientoNovedad m = Mantenimiento;
        QString cuenta;
        // Figures that cannot be read are told (Retry reads them again);
        // given up, the boxes keep what the window holds.
        for (;;) {
            base().Errors().Clear();
            bool leido = false;
            // The return value and leido answer different things: the account is filled in only
            // when the call returns true, while leido alone ends the loop without asking. A false
            // return with leido set is therefore not shown as an error.
            if (LeeMantenimiento(base(), CodigoMant, m, &cuenta, &leido))
                PonTexto(QStringLiteral("Cuenta"), cuenta);
            if (leido || !reintentaLectura(QStringLiteral("LeeMantenimiento")))
                break;
        }
        for (const CampoNovedad &c : CamposMant)
            if (QString *v = CampoDe(m, QLatin1String(c.campo)))
                PonTexto(QLatin1String(c.campo), *v);
    } else {
        muestraMantenimiento(false);
    }
    m_timer->start();
}

// Shows or hides the area and enables or disables its boxes together. The texts stay as they are,
// and datos() reads them even while hidden.
void FrmNovedades::muestraMantenimiento(bool visible)
{
    m_areaMant->setVisible(visible);
    for (const CampoNovedad &c : CamposMant)
        Campo(QLatin1String(c.campo))->setEnabled(visible);
}

QString FrmNovedades::UltimoEvento()
{
    // A number that cannot be read goes to the error dialog: Retry reads it
    // again; given up, the box stays empty and the save reads it then.
    QString numero;
    // Zero is the answer for a number that was read; anything else means the user gave up. The
    // error list is then emptied so that the abandoned failure does not linger on the connection.
    if (ModGlobal::ReintentaLectura(
            base(),
            [&] {
                bool leido = false;
                numero = notas::UltimoEvento(base(), ModGlobal::UnidadNegocio, &leido);
                return leido;
            },
            18, QStringLiteral("UltimoEvento"))
        != 0) {
        base().Errors().Clear();
        return QString();
    }
    return numero;
}

// Refills the list from nothing. Entry 0 is blank and stands for no addressee, which clearing and
// loading both rely on. m_usuariosLeidos turns true only after a complete read, and CargarNovedad
// uses it to tell a user who is gone from a list that could not be read.
void FrmNovedades::CargarUsuarios()
{
    m_cboUsuarios->clear();
    m_cboUsuarios->addItem(QString());
    m_usuariosLeidos = false;
    // A list that cannot be read goes to the error dialog: Retry reads it
    // again, Abort and Ignore leave the empty entry alone.
    for (;;) {
        base().Errors().Clear();
        bool ok = false;
        const QStringList nombres = notas::UsuariosNovedad(base(), &ok);
        if (ok) {
            m_cboUsuarios->addItems(nombres);
            m_usuariosLeidos = true;
            return;
        }
        if (!reintentaLectura(QStringLiteral("CargarUsuarios")))
            return;
    }
}

// Brings the window back to an empty new notice, both on opening and after each save. Boxes,
// clock, labels, addressee and priority are reset, then date, time and number are proposed. The
// members id, CodigoMant and Mantenimiento are not touched: callers that need them changed do it
// themselves.
void FrmNovedades::LimpiarNovedad()
{
    for (QWidget *w : m_campos)
        PonTexto(DataField(w), QString());
    m_reloj.Reinicia();
    muestraReloj();
    setWindowTitle(QStringLiteral("Novedades"));
    m_cboUsuarios->setCurrentIndex(0);
    m_lblCuenta->setText(QStringLiteral("..."));
    m_lblTarea->setText(QStringLiteral("..."));
    m_lblEstado->setText(QStringLiteral("..."));
    m_optPri[1]->setChecked(true);
    const QDateTime ahora = QDateTime::currentDateTime();
    // Today as a date is written: the workstation's short date.
    PonTexto(QStringLiteral("Fecha"), ModGlobal::TextoFechaLista(ahora.date().startOfDay(), false));
    PonTexto(QStringLiteral("Hora"), ahora.time().toString(QStringLiteral("HH:mm:ss")));
    if (QWidget *f = Campo(QStringLiteral("Fecha")))
        f->setFocus();
    // Must follow the loop that empties the boxes, which would wipe it. Loading a stored notice
    // later replaces this number with its own.
    PonTexto(QStringLiteral("Numero"), UltimoEvento());
    if (ObligatorioMantenimiento)
        Campo(QStringLiteral("FhUltimoMantenimiento"))->setEnabled(true);
}

void FrmNovedades::CargarGrillaEstados()
{
    m_grillaEstados->clear();
    m_grillaEstados->setColumnCount(1);
    // Clearing a table widget drops its contents but not its rows, so they are removed here;
    // otherwise a reload would add the states below blank ones.
    m_grillaEstados->setRowCount(0);
    QFont negrita = m_grillaEstados->font();
    negrita.setBold(true);
    // A catalogue that cannot be read goes to the error dialog: Retry reads
    // it again; given up, the grid stays empty.
    QList<notas::EstadoNovedad> estados;
    if (ModGlobal::ReintentaLectura(
            base(),
            [&] {
                bool leido = false;
                estados = notas::EstadosNovedad(base(), &leido);
                return leido;
            },
            18, QStringLiteral("CargarGrillaEstados"))
        != 0)
        base().Errors().Clear();
    for (const notas::EstadoNovedad &e : std::as_const(estados)) {
        const int fila = m_grillaEstados->rowCount();
        m_grillaEstados->insertRow(fila);
        // EligeEstado splits this text again at the first " - " to get the code and the
        // description, so the separator must be the same in both places.
        auto *item = new QTableWidgetItem(
            ClsUtilidades::FormatoCodigo(e.codigo, 4) + QStringLiteral(" - ") + e.descripcion);
        item->setFont(negrita);
        item->setForeground(Qt::black);
        bool esNumero = false;
        // The colour arrives as text. Anything that is not a whole number, an empty text included,
        // leaves the row with its default background.
        const qint64 color = e.color.trimmed().toLongLong(&esNumero);
        if (esNumero)
            item->setBackground(ClsUtilidades::ColorDeNumero(color));
        m_grillaEstados->setItem(fila, 0, item);
    }
}

// Takes the state back out of the grid's text. From "12 - Abierto" the separator is found at 2, so
// "12" goes to the box and the text from position 5, "Abierto", to the label. Only the first
// separator counts, so a description may contain another. With no current row there is no item and
// nothing changes.
void FrmNovedades::EligeEstado(int fila)
{
    const QTableWidgetItem *item = m_grillaEstados->item(fila, 0);
    if (!item)
        return;
    const QString texto = item->text();
    const int corte = texto.indexOf(QStringLiteral(" - "), 0, Qt::CaseInsensitive);
    if (corte < 0)
        return;
    PonTexto(QStringLiteral("CodigoEstado"), texto.left(corte).trimmed());
    m_lblEstado->setText(texto.mid(corte + 3).trimmed());
}

// Fills the cleared window from the stored notice named by id. The three coded fields go through
// ValidarCampo as if typed, because that is what fills their description labels. A refused one
// shows its message, and the load goes on with the next.
void FrmNovedades::CargarNovedad()
{
    DatosNovedad d;
    for (;;) {
        base().Errors().Clear();
        bool fallo = false;
        if (LeeNovedad(base(), id, d, &fallo))
            break;
        // A notice that cannot be read: Retry reads it again; otherwise the
        // window stays as cleared, a new notice: a save must not store its
        // empty boxes over the notice that was not read.
        if (!fallo)
            return;
        if (!reintentaLectura(QStringLiteral("CargarNovedad"))) {
            id = QStringLiteral("0");
            return;
        }
    }
    PonTexto(QStringLiteral("Fecha"), d.fecha);
    PonTexto(QStringLiteral("Hora"), d.hora);
    // The account goes first because ValidarCampo passes its current text along when the task and
    // the state are checked.
    for (const char *c : { "Cuenta", "IdTarea", "CodigoEstado" }) {
        const QString campo = QLatin1String(c);
        PonTexto(campo, campo == QLatin1String("Cuenta")   ? d.cuenta
                : campo == QLatin1String("IdTarea")        ? d.idTarea
                                                           : d.codigoEstado);
        // As Enter on the field: checked and, accepted, on to the next one.
        QWidget *w = Campo(campo);
        if (ValidarCampo(w)) {
            w->setFocus();
            focusNextChild();
        }
    }
    PonTexto(QStringLiteral("Numero"), d.numero);
    PonTexto(QStringLiteral("Detalle"), d.detalle);
    m_reloj.Carga(d.inicio, d.fin, d.tiempo);
    muestraReloj();
    // Set after the account has been checked, since that check may put another equipment code in
    // this box; the one stored with the notice must win. The member is kept equal because datos()
    // saves the member, not the box.
    PonTexto(QStringLiteral("CodigoMant"), d.codigoMant);
    CodigoMant = d.codigoMant;
    // An addressee who is no longer a user loads as none, so that a save
    // sends him nothing. Where the users' list could not be read nobody
    // knows him gone: he is kept as stored, never cleared by the next save.
    int usuario = m_cboUsuarios->findText(d.para.trimmed(), Qt::MatchFixedString);
    if (usuario < 0 && !m_usuariosLeidos && !d.para.trimmed().isEmpty()) {
        m_cboUsuarios->addItem(d.para.trimmed());
        usuario = m_cboUsuarios->count() - 1;
    }
    m_cboUsuarios->setCurrentIndex(usuario > 0 ? usuario : 0);
    // Priorities 1 to 4 map to buttons 0 to 3, and values outside are brought to the nearest end
    // so the array is never overrun: 0 checks the first button and 9 the hidden fourth.
    m_optPri[qBound(1, d.prioridad, 4) - 1]->setChecked(true);
    if (!d.codigoMant.isEmpty())
        Mantenimiento = d.mant;
}

// Shows the first error the connection holds and gives true only when the user picks Retry. Read
// loops clear the error list before each attempt, so the message belongs to the last one.
bool FrmNovedades::reintentaLectura(const QString &rutina)
{
    return ModGlobal::MuestraError(
               { 1, base().Errors().PrimeraDescripcion(QStringLiteral("Error desconocido")), rutina },
               18, rutina)
        == vb::vbRetry;
}

// Checks one box against the data and updates what hangs from it. The description label is set
// even when the value is refused, so it never keeps the text of an earlier code. On false the
// message has been shown and the focus put back in the box, so callers must not move on. A null
// widget counts as valid.
bool FrmNovedades::ValidarCampo(QWidget *campo)
{
    m_hayError = false;
    if (!campo)
        return true;
    const QString nombre = DataField(campo);
    const ValidacionNovedad v = ValidaCampoNovedad(base(), nombre, Texto(nombre),
        Texto(QStringLiteral("Cuenta")), Texto(QStringLiteral("CodigoMant")),
        ObligatorioMantenimiento);
    const bool esCuenta = nombre.compare(QLatin1String("Cuenta"), Qt::CaseInsensitive) == 0;
    if (esCuenta)
        m_lblCuenta->setText(v.etiqueta);
    else if (nombre.compare(QLatin1String("IdTarea"), Qt::CaseInsensitive) == 0)
        m_lblTarea->setText(v.etiqueta);
    else if (nombre.compare(QLatin1String("CodigoEstado"), Qt::CaseInsensitive) == 0)
        m_lblEstado->setText(v.etiqueta);
    if (!v.ok) {
        if (esCuenta)
            setWindowTitle(QStringLiteral("Novedades"));
        m_hayError = true;
        MsgBox(v.mensaje, vb::vbOKOnly | vb::vbCritical, QStringLiteral("Atención"));
        campo->setFocus();
        return false;
    }
    if (esCuenta) {
        // Only the account is rewritten with the text the check returns; the other boxes keep what
        // was typed. The account also gives the window its title and may bring an equipment code,
        // which replaces the one in the box only when it is not empty.
        PonTexto(nombre, v.texto);
        setWindowTitle(v.texto.trimmed().isEmpty()
                ? QStringLiteral("Novedades")
                : v.etiqueta + QStringLiteral(" (Novedades)"));
        if (!v.codigoMant.isEmpty())
            PonTexto(QStringLiteral("CodigoMant"), v.codigoMant);
        Tooltip::MuestraAlertaCuenta(v.texto.trimmed(), QStringLiteral("ValidarCampo"), &base());
    }
    return true;
}

void FrmNovedades::ConsultarCampo()
{
    // The last box that had the focus, not the one that has it now: pressing the toolbar button
    // may move the focus away, and the pick must still go to that box.
    QWidget *campo = m_campoActual;
    if (!campo)
        return;
    const QString tag = campo->property("Tag").toString().trimmed();
    if (tag.isEmpty())
        return;
    const QString nombre = DataField(campo);
    QString texto = Texto(nombre);
    if (ConsultaCampoNovedad(tag, texto, Texto(QStringLiteral("Cuenta")))) {
        // The picker answers day first; the box takes the chosen day as its
        // dates are written.
        if (tag.compare(QLatin1String("fecha"), Qt::CaseInsensitive) == 0) {
            // An answer that cannot be read as a date is put in the box unchanged, and the check
            // below decides on it.
            const QDate d = ModGlobal::LeeFechaGuardada(texto).date();
            if (d.isValid())
                texto = ModGlobal::TextoFechaCaja(d);
        }
        PonTexto(nombre, texto);
    }
    // Runs even when nothing was picked, so the text already in the box is checked as if Enter had
    // been pressed.
    if (ValidarCampo(campo))
        focusNextChild();
}

// Takes a snapshot of the window for saving, without checking anything. The equipment code comes
// from the member and not from its box, so GrabarNovedad must bring the member up to date before
// calling this.
DatosNovedad FrmNovedades::datos() const
{
    DatosNovedad d;
    d.fecha = Texto(QStringLiteral("Fecha"));
    d.hora = Texto(QStringLiteral("Hora"));
    d.numero = Texto(QStringLiteral("Numero"));
    d.cuenta = Texto(QStringLiteral("Cuenta"));
    d.idTarea = Texto(QStringLiteral("IdTarea"));
    d.detalle = Texto(QStringLiteral("Detalle"));
    d.codigoEstado = Texto(QStringLiteral("CodigoEstado"));
    d.codigoMant = CodigoMant.trimmed();
    d.para = m_cboUsuarios->currentText();
    // Starts at 4 and is lowered only by one of the three visible buttons: with Baja checked, i is
    // 2 and the priority 3. When the hidden button is the checked one, 4 stands.
    d.prioridad = 4;
    for (int i = 0; i < 3; ++i)
        if (m_optPri[i]->isChecked())
            d.prioridad = i + 1;
    // The start and end times are read from the labels, so muestraReloj must have run since the
    // clock last changed; the elapsed time comes from the clock itself.
    d.inicio = m_lblInicio->text();
    d.fin = m_lblFin->text();
    d.tiempo = m_reloj.Tiempo();
    MantenimientoNovedad m;
    for (const CampoNovedad &c : CamposMant)
        if (QString *v = CampoDe(m, QLatin1String(c.campo)))
            *v = Texto(QLatin1String(c.campo));
    d.mant = m;
    d.conceptoNuevo = Texto(QStringLiteral("ConceptoNuevo"));
    d.fechaNueva = Texto(QStringLiteral("FechaNueva"));
    d.horaNueva = Texto(QStringLiteral("HoraNueva"));
    return d;
}

// Checks, saves and, when saved, leaves a new blank notice on screen. On a refusal nothing is
// cleared, so the user can correct the boxes and save again; when the result names a box, the
// focus goes there.
bool FrmNovedades::GrabarNovedad()
{
    if (ObligatorioMantenimiento) {
        if (Texto(QStringLiteral("CodigoMant")).trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Debe informar el Codigo de Mantenimiento"));
            m_hayError = true;
            return false;
        }
    }
    // The equipment field, when the area is on show, names the equipment.
    if (m_areaMant->isVisibleTo(this))
        CodigoMant = Texto(QStringLiteral("CodigoMant")).trimmed();
    if (Texto(QStringLiteral("Detalle")).trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe completar el Detalle."), vb::vbOKOnly | vb::vbInformation,
            QStringLiteral("Aviso al Usuario"));
        return false;
    }
    const DatosNovedad d = datos();
    const ResultadoNovedad r = GrabaNovedad(base(), id, d, ModGlobal::UsuarioSesion,
        ModGlobal::UnidadNegocio, base().Usuario);
    if (!r.grabada) {
        m_hayError = true;
        MsgBox(r.error, vb::vbOKOnly | vb::vbCritical, QStringLiteral("Atención"));
        if (QWidget *caja = r.campo.isEmpty() ? nullptr : Campo(r.campo))
            caja->setFocus();
        return false;
    }
    m_hayError = false;
    // Keeps the figures just saved, as the boxes are about to be emptied.
    if (!CodigoMant.isEmpty())
        Mantenimiento = d.mant;
    // From here on the notice is stored. A failure in the maintenance or the follow-up is only
    // told: the window is cleared all the same, since a second save would store the notice again.
    if (r.mantenimientoFallo)
        MsgBox(r.errorMantenimiento);
    if (r.seguimientoFallo)
        MsgBox(r.error, vb::vbOKOnly | vb::vbCritical, QStringLiteral("Atención"));
    // Without this, the next save would go to the notice just stored instead of making a new one.
    id = QStringLiteral("0");
    LimpiarNovedad();
    return true;
}

// The key is the text each toolbar action passes. Play and Stop swap which buttons can be used;
// Guardar goes off on Play and comes back on Stop, and a pause leaves it off.
void FrmNovedades::ClickCronometro(const QString &clave)
{
    if (clave == QLatin1String("Play")) {
        m_reloj.Play(QTime::currentTime());
        m_play->setEnabled(false);
        m_guardar->setEnabled(false);
        m_stop->setEnabled(true);
        m_pausa->setEnabled(true);
    } else if (clave == QLatin1String("Stop")) {
        m_reloj.Stop(QTime::currentTime());
        m_stop->setEnabled(false);
        m_pausa->setEnabled(false);
        m_play->setEnabled(true);
        m_guardar->setEnabled(true);
    } else if (clave == QLatin1String("Pausa")) {
        m_reloj.Pausa();
    }
    muestraReloj();
}

// Refreshes only the running figure; the start and end labels change in muestraReloj.
void FrmNovedades::TicReloj()
{
    m_reloj.Tic();
    m_lblTimer->setText(m_reloj.Pantalla());
}

void FrmNovedades::muestraReloj()
{
    m_lblTimer->setText(m_reloj.Pantalla());
    m_lblInicio->setText(m_reloj.Inicio());
    m_lblFin->setText(m_reloj.Fin());
    // Switches off the buttons that make no sense for a stopped clock, as after clearing or
    // loading. It never switches one on: that is left to ClickCronometro.
    if (!m_reloj.Activo()) {
        m_stop->setEnabled(false);
        m_pausa->setEnabled(false);
    }
}

// Works on a copy of what the boxes say now, so the user can try figures before saving: only the
// two next-visit boxes change, and the Mantenimiento member stays as it was until a save.
void FrmNovedades::CalcularVisita()
{
    MantenimientoNovedad m;
    for (const CampoNovedad &c : CamposMant)
        if (QString *v = CampoDe(m, QLatin1String(c.campo)))
            *v = Texto(QLatin1String(c.campo));
    bool sinUltima = false;
    RechazoVisitas rechazo;
    const bool calculada = CalculaVisitas(m, sinUltima, &rechazo);
    // The missing last visit is told first, as the complete one is worked
    // out after it.
    if (sinUltima)
        MsgBox(QStringLiteral("debe informar la fecha de la ultima visita, o fecha inicial"),
            vb::vbOKOnly | vb::vbInformation, QStringLiteral("Atencion"));
    // Both results are written back even when the calculation was refused, so the boxes show
    // whatever it left in each date.
    PonTexto(QStringLiteral("FhProximoMantenimiento"), m.FhProximoMantenimiento);
    PonTexto(QStringLiteral("FhProximoMantenimientoEsp"), m.FhProximoMantenimientoEsp);
    if (!calculada) {
        // Hours that make no date are told, with the caret in their box.
        MsgBox(rechazo.mensaje, vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Atencion"));
        if (QWidget *caja = Campo(rechazo.campo))
            caja->setFocus();
    }
}

// Gets the keys that the focused widget did not take. Escape closes the window through close(), as
// Salir does, and not through the dialog's own reject.
void FrmNovedades::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_F2:
        GrabarNovedad();
        return;
    case Qt::Key_F5:
        ConsultarCampo();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

// Watches the state grid and the registered boxes. Returning true stops an event there; the rest
// goes on to the widget as usual.
bool FrmNovedades::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_grillaEstados) {
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                EligeEstado(m_grillaEstados->currentRow());
                // The key is used up here, so it does not reach the dialog, where Enter can press
                // a default button.
                return true;
            }
        }
        return QDialog::eventFilter(objeto, evento);
    }
    auto *campo = qobject_cast<QWidget *>(objeto);
    if (!campo || !m_campos.contains(campo))
        return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::FocusIn) {
        // Remembered for ConsultarCampo. The Consultar button follows the tag, so it is on only
        // for boxes with something to pick.
        m_campoActual = campo;
        m_consultar->setEnabled(!campo->property("Tag").toString().trimmed().isEmpty());
        if (auto *l = qobject_cast<QLineEdit *>(campo))
            controles::SeleccionaAlEntrar(l, int(l->text().size()));
        else if (auto *t = qobject_cast<QPlainTextEdit *>(campo);
                 t && static_cast<QFocusEvent *>(evento)->reason() != Qt::MouseFocusReason)
            QTimer::singleShot(0, t, &QPlainTextEdit::selectAll);
    } else if (evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        auto *linea = qobject_cast<QLineEdit *>(campo);
        // Enter checks the box and moves on only when it is accepted. It is used up either way, so
        // it cannot press a button of the dialog. In the detail it is left alone and starts a new
        // line.
        if (enter && linea) {
            if (ValidarCampo(campo))
                focusNextChild();
            return true;
        }
        // Every box but the detail passes what is typed through the key
        // filter; shortcuts (control characters) are the box's own.
        const QString texto = tecla->text();
        // Only a single printable character is filtered: codes below 32 are control characters,
        // such as those of Ctrl shortcuts, and 127 is delete. When the filter sets the character
        // to 0 the key is dropped; otherwise the original key event goes on to the box.
        if (linea && texto.size() == 1 && texto.at(0).unicode() >= 32
            && texto.at(0).unicode() != 127) {
            int caracter = texto.at(0).unicode();
            ClsNavegaCampos::FiltraTecla(*linea, caracter);
            if (caracter == 0)
                return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace tarvisol::notas
