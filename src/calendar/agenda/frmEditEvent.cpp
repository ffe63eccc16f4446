/*
 * Edits one calendar event on a private copy, m_pEvent, which travels to and from the boxes as a
 * CamposEvento. NewEvent or ModifyEvent fills the copy and the boxes before the dialog is shown.
 * OK checks the boxes, writes them into the copy, hands it to the calendar control with its
 * recurrence pattern, and closes only if the store succeeds. The recurrence editor may replace the
 * copy halfway, and the boxes are then refilled from it. A database read answered with Abort sets
 * m_abandonado, which stops further description reads and ends the edit by rejecting the dialog.
 */
#include "calendar/agenda/frmEditEvent.h"
#include "ui_frmEditEvent.h"

#include "calendar/agenda/frmEditRecurrence.h"
#include "calendar/agenda/frmCustomEventProperties.h"
#include "calendar/storage/AdicionalKovo.h"
#include "calendar/storage/SQLDataHelper.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarView.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QTimer>

namespace tarvisol::agenda {

using calendar::CalendarEvent;
using calendar::EventRecurrence;

// The editor raises this in its constructor and lowers it in its destructor, so it counts for as
// long as the object exists, not just while it is on screen.
int ModalFormsRunningCounter = 0;

namespace {

// Without a value, or with one that no item carries, the index is -1 and the combo is left with
// nothing chosen.
void eligePorDato(QComboBox *combo, std::optional<int> dato)
{
    combo->setCurrentIndex(dato ? combo->findData(*dato) : -1);
}

// An empty result keeps "nothing chosen" apart from an item whose number is 0.
std::optional<int> datoElegido(const QComboBox *combo)
{
    const int p = combo->currentIndex();
    if (p < 0 || p >= combo->count())
        return std::nullopt;
    return combo->itemData(p).toInt();
}

} // namespace

frmEditEvent::frmEditEvent(
    calendar::CalendarControl *control, QWidget *parent, db::ClsBaseDatos *base)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::frmEditEvent>())
    , m_control(control)
    , m_base(base)
{
    ui->setupUi(this);
    // A fixed dialog: it takes the size of what it shows (the markup frame
    // lengthens it).
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui->cmdCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // Typed dates, times and reminders are read, never added to the lists,
    // and kept as typed: no completion turns a typed "0" into 00:30 or "2"
    // into "2 Horas".
    for (QComboBox *c : { ui->cmbStartDate, ui->cmbStartTime, ui->cmbEndDate, ui->cmbEndTime,
             ui->cmbReminder })
        controles::ListaSinCompletar(c);

    // The lists are filled before the signals are connected further down, so filling them runs
    // none of the handlers.
    ui->cmbStartTime->addItems(HorasInicio());
    if (m_control) {
        for (const calendar::CalendarLabel &l : m_control->Labels())
            ui->cmbLabel->addItem(l.Name, l.LabelID);
    }
    // The position in this list is the value itself: Campos() reads the index and PonCampos() sets
    // it, so "Ocupado" is 2. Reordering the texts would change the meaning of the events' values.
    ui->cmbShowTimeAs->addItems({ QStringLiteral("Libre"), QStringLiteral("Tentativa"),
        QStringLiteral("Ocupado"), QStringLiteral("Fuera de Oficina") });
    if (m_control) {
        const calendar::CalendarSchedules &agendas = m_control->Schedules();
        for (int i = 0; i < agendas.Count(); ++i)
            ui->cmbSchedule->addItem(agendas.Item(i).Name, agendas.Item(i).Id);
    }
    Utils::FillReminderCombo(ui->cmbReminder, false);
    ui->cmbEndTime->view()->setMinimumWidth(200);
    ++ModalFormsRunningCounter;

    ui->fraMarkup->hide();
    chkReminder_Click();

    // The window works on its own copies, and whatever it holds when it closes is taken back
    // without looking at the result of exec(). When Load() fails the three arguments stay as they
    // were passed, so btnRecurrence_Click finds nothing changed.
    EditaRecurrencia
        = [this](CalendarEvent &maestro, std::optional<calendar::CalendarRecurrencePattern> &patron,
              bool &actualizar) {
              frmEditRecurrence ventana(m_control, this);
              ventana.m_pMasterEvent = maestro;
              ventana.m_pPattern = patron;
              // The series could not be read and the user gave up: the
              // edit goes with it, nothing stored.
              if (!ventana.Load()) {
                  abandona();
                  return;
              }
              ventana.exec();
              maestro = ventana.m_pMasterEvent;
              patron = ventana.m_pPattern;
              actualizar = ventana.m_bUpdateFromEvent;
          };
    EditaPropiedades = [this](CalendarEvent &evento) {
        frmCustomEventProperties propiedades(this);
        propiedades.SetEvent(&evento);
        propiedades.exec();
    };
    // The lookup object belongs to ModGlobal and is not created here, so its key column is set
    // before each use.
    Consulta = [](const QString &sql) {
        ClsConsultas &c = ModGlobal::Consultas();
        c.ColumnaClave = QStringLiteral("Codigo");
        c.Muestra(sql);
        return c.Valor();
    };

    connect(ui->cmdOk, &QPushButton::clicked, this, &frmEditEvent::cmdOk_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnRecurrence, &QPushButton::clicked, this, &frmEditEvent::btnRecurrence_Click);
    connect(ui->btnCustomProperties, &QPushButton::clicked, this, [this] {
        // The dialog gets m_pEvent itself, not a copy: changed properties go to the calendar with
        // OK and are dropped with the rest of the edit on Cancel.
        if (EditaPropiedades)
            EditaPropiedades(m_pEvent);
    });
    connect(ui->btnMore, &QPushButton::clicked, this, &frmEditEvent::btnMore_Click);
    // clicked is emitted for the user's clicks but not for setChecked(), so PonCampos calls these
    // two handlers itself after setting the boxes.
    connect(ui->chkAllDayEvent, &QCheckBox::clicked, this, &frmEditEvent::chkAllDayEvent_Click);
    connect(ui->chkReminder, &QCheckBox::clicked, this, &frmEditEvent::chkReminder_Click);
    connect(ui->cmbLabel, &QComboBox::currentIndexChanged, this, &frmEditEvent::cmbLabel_Click);
    // Picking an end time leaves its bare time in the box.
    connect(ui->cmbEndTime, &QComboBox::activated, this, [this](int indice) {
        ui->cmbEndTime->setEditText(HoraDeItem(ui->cmbEndTime->itemText(indice)));
    });
    ui->cmbStartTime->installEventFilter(this);
    for (QLineEdit *caja : { ui->TxtMant, ui->TxtCli, ui->TxtTC, ui->TxtIdComprobante })
        caja->installEventFilter(this);
    // Emitted when the box loses the focus after an edit. eventFilter swallows Enter but moves the
    // focus on from these two boxes, so Enter refreshes the description too.
    connect(ui->TxtMant, &QLineEdit::editingFinished, this, &frmEditEvent::DatosMant);
    connect(ui->TxtCli, &QLineEdit::editingFinished, this, &frmEditEvent::DatosCta);
}

// Defined here, where the Ui type is complete, because unique_ptr must be able to delete it.
frmEditEvent::~frmEditEvent()
{
    --ModalFormsRunningCounter;
}

db::ClsBaseDatos &frmEditEvent::base() const
{
    return m_base ? *m_base : ModGlobal::BaseDatos();
}

// Gives up the edit at whatever point it stands. Before the dialog is on screen a reject() would
// not stop a later exec(), so the flag alone is left and showEvent closes the dialog.
void frmEditEvent::abandona()
{
    m_abandonado = true;
    if (isVisible())
        reject();
}

void frmEditEvent::bloqueaRelacionados(bool bloquea)
{
    for (QLineEdit *caja : { ui->TxtMant, ui->TxtCli, ui->TxtTC, ui->TxtIdComprobante })
        caja->setEnabled(!bloquea);
}

void frmEditEvent::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Queued, so that it runs once the event loop of exec() has started. A reject() from inside
    // the show would come before there is a loop to end.
    if (m_abandonado)
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Resets everything a former ModifyEvent may have left, such as locked boxes, the occurrence mark
// or a pattern, before building the new event.
void frmEditEvent::NewEvent()
{
    m_abandonado = false;
    m_relacionadosSinLeer = false;
    bloqueaRelacionados(false);
    m_pEvent = CalendarEvent();
    m_bNewEvent = true;
    m_deOcurrencia = false;
    m_patron.reset();

    QDateTime inicio;
    QDateTime fin;
    bool todoElDia = false;
    // The tests run left to right, so a missing control or view never reaches GetSelection.
    if (!m_control || !m_control->ActiveView()
        || !m_control->ActiveView()->GetSelection(&inicio, &fin, &todoElDia)) {
        // Nothing selected: the next whole hour, for one hour.
        const QDateTime ahora = m_control ? m_control->Now() : QDateTime::currentDateTime();
        // The minutes are cut off before the hour is added: 10:25 gives 11:00 to 12:00, and 10:00
        // sharp gives 11:00 as well. At 23:40 the start becomes 00:00 of the next day, because
        // addSecs carries the date along.
        inicio = QDateTime(ahora.date(), QTime(ahora.time().hour(), 0)).addSecs(3600);
        fin = inicio.addSecs(3600);
    }
    m_pEvent.StartDateTime = inicio;
    m_pEvent.EndDateTime = fin;

    std::optional<int> primera;
    if (ui->cmbLabel->count() > 0)
        primera = ui->cmbLabel->itemData(0).toInt();
    CamposEvento campos = CamposNuevoEvento(inicio, fin, todoElDia, primera);
    // The views show one schedule at a time, the first of the list: its
    // selection's schedule number is 0, the first position.
    if (ui->cmbSchedule->count() > 0)
        campos.agenda = ui->cmbSchedule->itemData(0).toInt();
    PonCampos(campos);
    // No description fetched yet.
    ui->LblDesCli->setText(QStringLiteral("..."));
    ui->LblDescMant->setText(QStringLiteral("..."));
    setWindowTitle(QStringLiteral("Evento"));
}

// Takes a copy of the event, reads its related links and fills the boxes. On Abort it returns
// before the boxes are filled, and the dialog closes as soon as it is shown.
void frmEditEvent::ModifyEvent(const CalendarEvent &evento)
{
    m_pEvent = evento;
    m_bNewEvent = false;
    m_patron.reset();
    m_abandonado = false;
    m_relacionadosSinLeer = false;
    // The answer is 0 when the links were read and vbAbort when the user gave up. Any other value
    // means the read failed and the user went on without it.
    const int leido = Relacionado::LeeRelacionados(base(), m_pEvent.EventID);
    if (leido == vb::vbAbort) {
        abandona();
        return;
    }
    // Not read: the boxes show the links the calendar read with the event,
    // locked, and OK keeps those, never what the boxes would say.
    m_relacionadosSinLeer = leido != 0;
    // Has to come before UpdateControlsFromEvent, which fills the boxes.
    if (m_relacionadosSinLeer)
        AdicionalKovo::CargaDesde(m_pEvent);
    bloqueaRelacionados(m_relacionadosSinLeer);
    // Noted before MakeException changes the state; cmdOk_Click needs to know later that the event
    // was opened as an occurrence.
    m_deOcurrencia = m_pEvent.RecurrenceState == EventRecurrence::Occurrence;
    if (m_deOcurrencia)
        m_pEvent.MakeException();
    UpdateControlsFromEvent();
}

CamposEvento frmEditEvent::Campos() const
{
    CamposEvento c;
    c.asunto = ui->txtSubject->text();
    c.ubicacion = ui->txtLocation->text();
    c.cuerpo = ui->txtBody->toPlainText();
    c.fechaInicio = ui->cmbStartDate->currentText();
    c.horaInicio = ui->cmbStartTime->currentText();
    c.fechaFin = ui->cmbEndDate->currentText();
    c.horaFin = ui->cmbEndTime->currentText();
    c.todoElDia = ui->chkAllDayEvent->isChecked();
    // isHidden() tells whether the box itself was hidden, so this also holds before the dialog is
    // shown, when isVisible() would be false for every box.
    c.fechasVisibles = !ui->cmbStartDate->isHidden();
    c.etiqueta = datoElegido(ui->cmbLabel);
    // With nothing chosen the index is -1, which becomes 0, "Libre".
    c.mostrarComo = qMax(0, ui->cmbShowTimeAs->currentIndex());
    c.agenda = datoElegido(ui->cmbSchedule);
    c.privado = ui->chkPrivate->isChecked();
    c.reunion = ui->chkMeeting->isChecked();
    c.recordar = ui->chkReminder->isChecked();
    c.recordatorio = ui->cmbReminder->currentText();
    c.remarcacion = ui->txtMarkupText->toPlainText();
    c.mantenimiento = ui->TxtMant->text();
    c.cuenta = ui->TxtCli->text();
    c.tc = ui->TxtTC->text();
    c.idComprobante = ui->TxtIdComprobante->text();
    return c;
}

// Fills the boxes in an order that matters: the end list depends on the start time, and the
// visibility of the time boxes depends on the all-day box.
void frmEditEvent::PonCampos(const CamposEvento &c)
{
    ui->txtSubject->setText(c.asunto);
    ui->txtLocation->setText(c.ubicacion);
    ui->txtBody->setPlainText(c.cuerpo);
    ui->chkAllDayEvent->setChecked(c.todoElDia);
    eligePorDato(ui->cmbLabel, c.etiqueta);
    // The swatch shows the chosen label also when the choice did not change.
    cmbLabel_Click();
    eligePorDato(ui->cmbSchedule, c.agenda);
    ui->cmbShowTimeAs->setCurrentIndex(c.mostrarComo);
    ui->chkPrivate->setChecked(c.privado);
    ui->chkMeeting->setChecked(c.reunion);

    ui->cmbStartDate->setEditText(c.fechaInicio);
    ui->cmbStartTime->setEditText(c.horaInicio);
    // Builds the end list from the start time just set. It keeps the old end text, which the lines
    // below replace.
    FillEndTimeCombo();
    ui->cmbEndDate->setEditText(c.fechaFin);
    ui->cmbEndTime->setEditText(c.horaFin);
    for (QWidget *w :
        std::initializer_list<QWidget *> { ui->lblStartTime, ui->lblEndTime, ui->cmbStartDate,
            ui->cmbStartTime, ui->cmbEndDate, ui->cmbEndTime, ui->chkAllDayEvent })
        w->setVisible(c.fechasVisibles);
    // The loop above also shows the time boxes of an all-day event, and this hides them again. It
    // is skipped when the dates are hidden, because for an event that is not all-day it would
    // bring the two time boxes back.
    if (c.fechasVisibles)
        chkAllDayEvent_Click();

    ui->chkReminder->setChecked(c.recordar);
    ui->cmbReminder->setEditText(c.recordatorio);
    chkReminder_Click();
    ui->txtMarkupText->setPlainText(c.remarcacion);

    ui->TxtMant->setText(c.mantenimiento);
    ui->TxtCli->setText(c.cuenta);
    ui->TxtTC->setText(c.tc);
    ui->TxtIdComprobante->setText(c.idComprobante);
}

void frmEditEvent::UpdateControlsFromEvent()
{
    // The boxes come first, since the two description reads take their codes from them.
    PonCampos(CamposDesdeEvento(m_pEvent));
    // The descriptions of the codes shown: empty for a code without one.
    DatosCta();
    DatosMant();
    // An event without a subject leaves the window title as it was.
    if (!m_pEvent.Subject.isEmpty())
        setWindowTitle(m_pEvent.Subject + QStringLiteral(" - Event"));
}

void frmEditEvent::UpdateEventFromControls()
{
    // Trimmed in the box itself, so that Campos() on the next line picks up the trimmed text.
    ui->txtMarkupText->setPlainText(ui->txtMarkupText->toPlainText().trimmed());
    EventoDesdeCampos(Campos(), m_pEvent);
}

// Checks only that the boxes hold dates and times; ValidaEvento then judges their values. Hidden
// date boxes pass, as the user could not mend them.
bool frmEditEvent::ValidateDates()
{
    const CamposEvento c = Campos();
    if (!c.fechasVisibles)
        return true;
    QWidget *foco = nullptr;
    const CampoFecha campo = ValidaFechas(c);
    switch (campo) {
    case CampoFecha::Ninguno:
        return true;
    case CampoFecha::FechaInicio:
        foco = ui->cmbStartDate;
        break;
    case CampoFecha::HoraInicio:
        foco = ui->cmbStartTime;
        break;
    case CampoFecha::FechaFin:
        foco = ui->cmbEndDate;
        break;
    case CampoFecha::HoraFin:
        foco = ui->cmbEndTime;
        break;
    }
    // A hidden time box cannot take the focus: the all-day box shows why.
    if (foco->isHidden())
        foco = ui->chkAllDayEvent;
    tarvisol::MsgBox(MotivoFechaInvalida(campo, c), vb::vbOKOnly | vb::vbExclamation);
    foco->setFocus();
    return false;
}

// Emptying and refilling an editable combo changes its text, so the text is saved and put back.
// The end time does not follow the start: with 09:00 to 10:00, moving the start to 14:00 leaves
// 10:00 in the box, and OK refuses it if both dates are the same.
void frmEditEvent::FillEndTimeCombo()
{
    const QString texto = ui->cmbEndTime->currentText();
    ui->cmbEndTime->clear();
    ui->cmbEndTime->addItems(HorasFin(ui->cmbStartTime->currentText()));
    ui->cmbEndTime->setEditText(texto);
}

void frmEditEvent::DatosCta()
{
    // After an Abort nothing more is read, so giving up on the account does not bring a second
    // question for the maintenance code.
    if (m_abandonado)
        return;
    // Starts at 0 so that only an answer given during this read can count as Abort.
    int respuesta = 0;
    ui->LblDesCli->setText(
        Relacionado::DescripcionCuenta(base(), ui->TxtCli->text(), &respuesta));
    if (respuesta == vb::vbAbort)
        abandona();
}

void frmEditEvent::DatosMant()
{
    if (m_abandonado)
        return;
    int respuesta = 0;
    ui->LblDescMant->setText(
        Relacionado::DescripcionMantenimiento(base(), ui->TxtMant->text(), &respuesta));
    if (respuesta == vb::vbAbort)
        abandona();
}

// Must run after ValidateDates: it takes an invalid moment to be an hour the clock skips, which
// holds only once the texts are known to be dates and times.
bool frmEditEvent::ValidaEvento()
{
    const CamposEvento c = Campos();
    // Gives back false in every case, so that a failed check can return its result directly.
    const auto rechaza = [this](QWidget *caja, const QString &texto) {
        tarvisol::MsgBox(texto, vb::vbOKOnly | vb::vbExclamation);
        caja->setFocus();
        return false;
    };
    if (c.fechasVisibles) {
        // A local time the clock skips when it moves forward is no moment: the
        // event could not be stored at it.
        const auto [inicio, fin] = InicioYFin(c);
        const auto horaInexistente = [&](QWidget *caja, const char *cual) {
            // In an all-day event the time boxes are hidden and cannot take the focus, so the
            // all-day box gets it.
            return rechaza(caja->isHidden() ? ui->chkAllDayEvent : caja,
                QStringLiteral("La hora de %1 no existe ese día: el reloj la salta al pasar al "
                               "horario de verano. Elija otra hora.")
                    .arg(QLatin1String(cual)));
        };
        if (!inicio.isValid())
            return horaInexistente(ui->cmbStartTime, "inicio");
        if (!fin.isValid())
            return horaInexistente(ui->cmbEndTime, "finalización");
        // An event that ends before it starts shows on no day: it could not
        // be opened or deleted again.
        if (fin < inicio)
            return rechaza(ui->cmbEndDate,
                QStringLiteral("La finalización del evento es anterior a su inicio."));
    }
    using calendar::SQLDataHelper;
    // Counted by the storage helper, the owner of the limits, and not by QString::size(). A text
    // exactly as long as the limit passes.
    const qsizetype asunto = SQLDataHelper::Caracteres(c.asunto);
    if (asunto > SQLDataHelper::LargoAsunto)
        return rechaza(ui->txtSubject,
            QStringLiteral("El asunto no puede tener más de %1 caracteres (tiene %2).")
                .arg(SQLDataHelper::LargoAsunto)
                .arg(asunto));
    const qsizetype ubicacion = SQLDataHelper::Caracteres(c.ubicacion);
    if (ubicacion > SQLDataHelper::LargoUbicacion)
        return rechaza(ui->txtLocation,
            QStringLiteral("La ubicación no puede tener más de %1 caracteres (tiene %2).")
                .arg(SQLDataHelper::LargoUbicacion)
                .arg(ubicacion));
    // The reminder text is judged only while the box is ticked, so leftover text in the disabled
    // combo does not block OK.
    if (c.recordar && !MinutosRecordatorio(c.recordatorio))
        return rechaza(ui->cmbReminder,
            QStringLiteral("El recordatorio no es un tiempo: elija uno de la lista o escriba "
                           "uno como \"45 minutos\" o \"2 horas\"."));
    return true;
}

void frmEditEvent::cmdOk_Click()
{
    if (m_abandonado) {
        reject();
        return;
    }
    // The order is needed, and a failed first check skips the second, so the user gets one message
    // at a time.
    if (!ValidateDates() || !ValidaEvento())
        return;
    // Copied before the boxes are written into the event, because that step overwrites the four
    // links restored below.
    const CalendarEvent enlaces = m_pEvent;
    UpdateEventFromControls();
    if (m_relacionadosSinLeer) {
        m_pEvent.Cuenta = enlaces.Cuenta;
        m_pEvent.Mantenimiento = enlaces.Mantenimiento;
        m_pEvent.TC = enlaces.TC;
        m_pEvent.IdComprobante = enlaces.IdComprobante;
    }
    // Without a control nothing is stored, and the edited event is just left in Evento() for the
    // caller.
    if (m_control) {
        // The pattern goes along only with a series' master. For a single event or an exception a
        // null pointer is passed, even if m_patron still holds a pattern; the same happens for a
        // master whose recurrence was not edited here.
        const calendar::CalendarRecurrencePattern *patron
            = m_patron && m_pEvent.RecurrenceState == EventRecurrence::Master ? &*m_patron
                                                                              : nullptr;
        bool ok = false;
        if (m_bNewEvent) {
            ok = m_control->StoreNewEvent(m_pEvent, patron);
        } else {
            // The state is changed on a copy, so m_pEvent is still an exception if the store fails
            // and the dialog stays open. An event that was already an exception when opened has
            // m_deOcurrencia false and keeps its state.
            CalendarEvent e = m_pEvent;
            // The calendar files a changed occurrence as a new exception.
            if (m_deOcurrencia && e.RecurrenceState == EventRecurrence::Exception)
                e.RecurrenceState = EventRecurrence::Occurrence;
            ok = m_control->ChangeEvent(e, patron);
        }
        // The storage told the user why; what was typed stays to be mended or
        // cancelled.
        if (!ok)
            return;
    }
    accept();
}

void frmEditEvent::btnRecurrence_Click()
{
    // Puts what was typed into m_pEvent, so the recurrence editor starts from the boxes as they
    // stand.
    UpdateEventFromControls();
    // Copies are handed out so that m_pEvent keeps the former state for the comparison below.
    CalendarEvent maestro = m_pEvent;
    std::optional<calendar::CalendarRecurrencePattern> patron = m_patron;
    bool actualizar = false;
    if (EditaRecurrencia)
        EditaRecurrencia(maestro, patron, actualizar);
    // Worked out before m_pEvent is replaced. A plain event that became a series is refilled on
    // this ground alone, even when the editor did not ask for it.
    const bool cambio = maestro.RecurrenceState != m_pEvent.RecurrenceState;
    if (actualizar)
        m_deOcurrencia = false; // the series is edited now, not the occurrence
    m_pEvent = maestro;
    m_patron = patron;
    // In the other case the boxes keep what the user typed.
    if (actualizar || cambio) {
        // The boxes show the links of the event now edited.
        AdicionalKovo::CargaDesde(m_pEvent);
        UpdateControlsFromEvent();
    }
}

void frmEditEvent::btnMore_Click()
{
    // Asks for the frame's own state, and the button text names what the next click will do.
    if (ui->fraMarkup->isHidden()) {
        ui->btnMore->setText(QStringLiteral("<< Mas"));
        ui->fraMarkup->show();
    } else {
        ui->btnMore->setText(QStringLiteral("Mas >>"));
        ui->fraMarkup->hide();
    }
    // Fits the dialog to the frame just shown or hidden, in both directions.
    adjustSize();
}

// Clearing the box shows both time boxes again, whatever hid them, so this may be called only
// while the dates are visible.
void frmEditEvent::chkAllDayEvent_Click()
{
    const bool todoElDia = ui->chkAllDayEvent->isChecked();
    ui->cmbStartTime->setHidden(todoElDia);
    ui->cmbEndTime->setHidden(todoElDia);
}

void frmEditEvent::chkReminder_Click()
{
    const bool si = ui->chkReminder->isChecked();
    ui->cmbReminder->setEnabled(si);
    ui->cmbReminder->setStyleSheet(si
            ? QStringLiteral("QComboBox { background: rgb(255,255,255); }")
            : QStringLiteral("QComboBox { background: rgb(210,210,210); }"));
}

// Paints the swatch with the colour of the chosen label. With no label chosen, or one the control
// does not list, the swatch keeps its last colour.
void frmEditEvent::cmbLabel_Click()
{
    const auto id = datoElegido(ui->cmbLabel);
    if (!id || !m_control)
        return;
    for (const calendar::CalendarLabel &l : m_control->Labels()) {
        if (l.LabelID == *id) {
            QPalette p = ui->ctrlColor->palette();
            p.setColor(QPalette::Window, l.Color);
            ui->ctrlColor->setPalette(p);
            return;
        }
    }
}

// Fills a related box from the lookup that belongs to it. The voucher number has none, so F5 there
// changes nothing.
void frmEditEvent::consultaF5(QLineEdit *caja)
{
    QString sql;
    if (caja == ui->TxtMant)
        sql = Relacionado::SqlMantenimientos;
    else if (caja == ui->TxtCli)
        sql = Relacionado::SqlCuentas;
    else if (caja == ui->TxtTC)
        sql = Relacionado::SqlTiposComprobante;
    else
        return;
    // The box takes whatever the lookup gives, an empty answer included. setText() does not emit
    // editingFinished, so the description is refreshed by hand below.
    caja->setText(Consulta ? Consulta(sql).trimmed() : QString());
    if (caja == ui->TxtMant)
        DatosMant();
    else if (caja == ui->TxtCli)
        DatosCta();
}

bool frmEditEvent::eventFilter(QObject *objeto, QEvent *evento)
{
    // The end list is rebuilt when the focus leaves the start time, not at each key typed.
    // Returning false lets the combo handle the focus change as usual.
    if (objeto == ui->cmbStartTime && evento->type() == QEvent::FocusOut) {
        FillEndTimeCombo();
        return false;
    }
    // Other events of the start-time combo end here and go on to the base class, since it is not a
    // QLineEdit.
    auto *caja = qobject_cast<QLineEdit *>(objeto);
    if (!caja)
        return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Enter moves on through the related boxes; in the number it
            // does nothing (and never presses OK).
            if (caja == ui->TxtMant)
                ui->TxtCli->setFocus();
            else if (caja == ui->TxtCli)
                ui->TxtTC->setFocus();
            else if (caja == ui->TxtTC)
                ui->TxtIdComprobante->setFocus();
            // Consumed on the key press, before the dialog can pass Enter on to its default
            // button.
            return true;
        }
    } else if (evento->type() == QEvent::KeyRelease) {
        // The lookup opens when F5 is released; the press itself goes through untouched.
        if (static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F5) {
            consultaF5(caja);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace tarvisol::agenda
