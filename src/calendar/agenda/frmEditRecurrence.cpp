/*
 * Edits the recurrence of one calendar event on a working copy. Load resolves the event given into
 * a master and a pattern, fills the lists and puts the pattern into the boxes. Campos and
 * PonCampos carry the boxes to and from a plain structure, and the recurrencia functions validate
 * and convert that structure. OK checks the boxes, writes them into the working pattern and then
 * replaces the public event and pattern; Cancel leaves what Load put there. Load must run before
 * the boxes mean anything, so the first showing runs it when the caller has not.
 */
#include "calendar/agenda/frmEditRecurrence.h"
#include "ui_frmEditRecurrence.h"

#include "calendar/agenda/EditorEvento.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarView.h"
#include "platform/widgets/Avisos.h"
#include "shared/Controles.h"

#include <QFocusEvent>
#include <QLayout>
#include <QShowEvent>

namespace tarvisol::agenda {

using calendar::EventRecurrence;
using recurrencia::FinRango;

namespace {

// Selects a row, or none when the position lies outside the list: with 12 rows, 11 picks the last
// one, while 12 and -1 both clear the selection. A list must therefore be filled before a row is
// asked for.
void eligeFila(QComboBox *combo, int posicion)
{
    combo->setCurrentIndex(posicion >= 0 && posicion < combo->count() ? posicion : -1);
}

} // namespace

// The control is kept as a plain pointer that this window does not own; it may be null. Nothing is
// loaded here, because the caller sets m_pMasterEvent after construction.
frmEditRecurrence::frmEditRecurrence(calendar::CalendarControl *control, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Hoy(QDate::currentDate())
    , ui(std::make_unique<Ui::frmEditRecurrence>())
    , m_control(control)
{
    ui->setupUi(this);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui->btnCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // Filled before the end time follows them: filling must not write the
    // pattern's start time.
    ui->cmbEventStartTime->addItems(recurrencia::HorasInicio());
    ui->cmbEventDuration->addItems(recurrencia::Duraciones());
    // What is typed is what is read: no completion turns a typed "1" into
    // "10 minutos" or 10:00.
    controles::ListaSinCompletar(ui->cmbEventStartTime);
    controles::ListaSinCompletar(ui->cmbEventDuration);

    connect(ui->btnOK, &QPushButton::clicked, this, &frmEditRecurrence::btnOK_Click);
    connect(ui->btnCancel, &QPushButton::clicked, this, &frmEditRecurrence::btnCancel_Click);
    connect(ui->btnRemoveRecurrence, &QPushButton::clicked, this,
        &frmEditRecurrence::btnRemoveRecurrence_Click);
    const QList<QRadioButton *> tipos
        = { ui->optRecDaily, ui->optRecWeekly, ui->optRecMonthly, ui->optRecYearly };
    // Pages are numbered from 1, so button i asks for page i + 1. The clicked signal comes from
    // the user's click and not from setChecked, so the setChecked inside ShowRecurrencePage does
    // not come back here.
    for (int i = 0; i < tipos.size(); ++i) {
        connect(
            tipos.at(i), &QRadioButton::clicked, this, [this, i] { ShowRecurrencePage(i + 1); });
    }
    // The end time follows the start and the duration as they change.
    connect(
        ui->cmbEventDuration, &QComboBox::editTextChanged, this, &frmEditRecurrence::recalculaFin);
    // Picking the row already shown changes no text, so activated is needed next to
    // editTextChanged.
    connect(ui->cmbEventDuration, &QComboBox::activated, this, &frmEditRecurrence::recalculaFin);
    connect(ui->cmbEventStartTime, &QComboBox::activated, this, &frmEditRecurrence::recalculaFin);
    // The start time is read when a row is picked or when the box loses the focus, not at each
    // keystroke: a half-typed hour does not reach the pattern.
    ui->cmbEventStartTime->installEventFilter(this);
}

frmEditRecurrence::~frmEditRecurrence() = default;

// A spontaneous show comes from the window system, such as a restore after minimising, and must
// not load. m_cargado keeps a second showing from throwing away what the boxes hold. A caller that
// wants to hold the window back after a failure calls Load first and reads its result.
void frmEditRecurrence::showEvent(QShowEvent *evento)
{
    if (!m_cargado && !evento->spontaneous())
        Load();
    QDialog::showEvent(evento);
}

// Fills the working copies m_maestro and m_patron and the public members, then builds the boxes
// from the working pattern. False leaves the boxes unprepared.
bool frmEditRecurrence::Load()
{
    // Set before the reading starts, so that a load that was given up is not started again by
    // showEvent.
    m_cargado = true;
    m_bUpdateFromEvent = false;
    m_nuevaRecurrencia = false;
    // Retry reads the series again; Cancel gives the edit up.
    std::optional<recurrencia::Carga> carga;
    for (;;) {
        carga = recurrencia::CargaRecurrencia(
            m_pMasterEvent, m_pPattern, m_control ? m_control->DataProvider() : nullptr);
        if (carga)
            break;
        // An answer other than Retry ends the load here, with both flags still false.
        if (tarvisol::MsgBox(QStringLiteral("No se pudo leer la serie de este evento."),
                vb::vbRetryCancel | vb::vbExclamation)
            != vb::vbRetry)
            return false;
    }
    m_bUpdateFromEvent = carga->actualizarDesdeEvento;
    m_nuevaRecurrencia = carga->nuevaRecurrencia;
    m_maestro = carga->maestro;
    m_patron = carga->patron;
    // Cancel hands back the series as it was loaded; an event that was not
    // recurring stays as it came.
    if (m_nuevaRecurrencia) {
        // An event that was not recurring has no loaded pattern, so Cancel hands back an empty
        // m_pPattern even though m_patron already holds a pattern to edit.
        m_patronCargado.reset();
    } else {
        // For an occurrence this puts the master in place of the event before a button is pressed,
        // so the caller receives the master after Cancel too.
        m_pMasterEvent = carga->maestro;
        m_patronCargado = carga->patron;
    }
    m_pPattern = m_patronCargado;

    // The order matters from here on. The daily page and "no end" are defaults that the pattern
    // may replace, and the lists must have their rows before UpdateControlsFromPattern, since
    // choosing a row in an empty list clears the selection.
    ShowRecurrencePage(1);
    ponFin(FinRango::SinFin);
    ui->btnRemoveRecurrence->setEnabled(!m_nuevaRecurrencia);
    FillMonthlyCombos();
    FillYearlyCombos();
    UpdateControlsFromPattern();
    return true;
}

// Can run again on a later Load: lists that have rows are not filled twice, and intervals that
// hold a text keep it. The rows selected, however, are set anew from the calendar's selection each
// time.
void frmEditRecurrence::FillMonthlyCombos()
{
    if (ui->cmbMonthlyDayOfMonth->count() == 0)
        ui->cmbMonthlyDayOfMonth->addItems(recurrencia::DiasDelMes());
    if (ui->cmbMonthlyDay->count() == 0)
        ui->cmbMonthlyDay->addItems(recurrencia::Ordinales());
    if (ui->cmbMonthlyDayOfWeek->count() == 0)
        ui->cmbMonthlyDayOfWeek->addItems(recurrencia::TiposDeDia(false));
    if (ui->txtMonthlyEveryMonth->text().isEmpty())
        ui->txtMonthlyEveryMonth->setText(QStringLiteral("1"));
    if (ui->txtMonthlyOfEveryTheMonths->text().isEmpty())
        ui->txtMonthlyOfEveryTheMonths->setText(QStringLiteral("1"));
    // Without a selection CamposIniciales receives no date and decides the rows by itself.
    const recurrencia::Campos inicio = recurrencia::CamposIniciales(InicioSeleccion());
    eligeFila(ui->cmbMonthlyDayOfMonth, inicio.mensualDiaDelMes);
    eligeFila(ui->cmbMonthlyDay, inicio.mensualOrdinal);
    eligeFila(ui->cmbMonthlyDayOfWeek, inicio.mensualTipoDia);
}

// Works as FillMonthlyCombos does, for the lists of the yearly page; these rows too are starting
// values that the pattern may replace afterwards.
void frmEditRecurrence::FillYearlyCombos()
{
    if (ui->cmbYearlyEveryDate->count() == 0)
        ui->cmbYearlyEveryDate->addItems(recurrencia::Meses());
    if (ui->cmbYearlyDate->count() == 0)
        ui->cmbYearlyDate->addItems(recurrencia::DiasDelMes());
    if (ui->cmdYearlyThePartOfWeek->count() == 0)
        ui->cmdYearlyThePartOfWeek->addItems(recurrencia::Ordinales());
    if (ui->cmbYearlyTheDay->count() == 0)
        ui->cmbYearlyTheDay->addItems(recurrencia::TiposDeDia(true));
    if (ui->cmbYearlyTheMonth->count() == 0) {
        // The months are copied from cmbYearlyEveryDate, filled above, so a row number means the
        // same month in both lists.
        for (int i = 0; i < ui->cmbYearlyEveryDate->count(); ++i)
            ui->cmbYearlyTheMonth->addItem(ui->cmbYearlyEveryDate->itemText(i));
    }
    const recurrencia::Campos inicio = recurrencia::CamposIniciales(InicioSeleccion());
    eligeFila(ui->cmbYearlyEveryDate, inicio.anualMes);
    eligeFila(ui->cmbYearlyDate, inicio.anualDiaDelMes);
    eligeFila(ui->cmdYearlyThePartOfWeek, inicio.anualOrdinal);
    eligeFila(ui->cmbYearlyTheDay, inicio.anualTipoDia);
    eligeFila(ui->cmbYearlyTheMonth, inicio.anualElMes);
}

// The checks run from left to right: a null control, no active view or a view without selection
// all end in no date. The time of day of the selection is dropped.
std::optional<QDate> frmEditRecurrence::InicioSeleccion() const
{
    QDateTime inicio;
    if (m_control && m_control->ActiveView()
        && m_control->ActiveView()->GetSelection(&inicio, nullptr, nullptr))
        return inicio.date();
    return std::nullopt;
}

// Keeps the option button and the page in step: kind 3 checks the monthly button and shows the
// page at index 2. A kind outside 1 to 4 changes nothing.
void frmEditRecurrence::ShowRecurrencePage(int kind)
{
    if (kind < 1 || kind > 4)
        return;
    const QList<QRadioButton *> tipos
        = { ui->optRecDaily, ui->optRecWeekly, ui->optRecMonthly, ui->optRecYearly };
    tipos.at(kind - 1)->setChecked(true);
    ui->stackPages->setCurrentIndex(kind - 1);
}

// The order of the buttons must match the numeric values of FinRango, because the position in the
// list is compared with the value.
void frmEditRecurrence::ponFin(FinRango fin)
{
    const QList<QRadioButton *> opciones
        = { ui->optPatternEndByDate, ui->optPatternEndAfter, ui->optPatternNoEnd };
    // With no end the window knows, none of the three stays selected.
    for (QRadioButton *o : opciones)
        o->setAutoExclusive(false);
    // Qt refuses to uncheck the selected button of an exclusive group, so exclusivity is off
    // during this loop. It goes back on afterwards so that the user again picks one of the three.
    for (int i = 0; i < opciones.size(); ++i)
        opciones.at(i)->setChecked(int(fin) == i);
    for (QRadioButton *o : opciones)
        o->setAutoExclusive(true);
}

// Takes texts and row numbers as they stand, without converting or checking them; a list with no
// selection gives -1. ValidaCampos has to pass the result before it goes into the pattern.
recurrencia::Campos frmEditRecurrence::Campos() const
{
    recurrencia::Campos c;
    c.horaInicio = ui->cmbEventStartTime->currentText();
    c.duracion = ui->cmbEventDuration->currentText();
    c.horaFin = ui->txtEventEndTime->text();
    // The stack counts from 0 and the pages from 1, so the index is raised by one, the reverse of
    // ShowRecurrencePage.
    c.pagina = recurrencia::Pagina(ui->stackPages->currentIndex() + 1);
    c.cadaDiaLaboral = ui->optDailyEveryWorkDay->isChecked();
    c.cadaNDias = ui->txtDailyEveryNdays->text();
    c.cadaNSemanas = ui->txtWeeklyNWeeks->text();
    int dias = 0;
    // One bit for each day, added together: Monday and Friday give 2 + 32 = 34. PonCampos holds
    // the same table, and the two must stay alike.
    const std::pair<QCheckBox *, int> casillas[] = { { ui->chkWeeklySunday, 1 },
        { ui->chkWeeklyMonday, 2 }, { ui->chkWeeklyTusday, 4 }, { ui->chkWeeklyWednesday, 8 },
        { ui->chkWeeklyThursday, 16 }, { ui->chkWeeklyFriday, 32 }, { ui->chkWeeklySaturday, 64 } };
    for (const auto &[casilla, bit] : casillas) {
        if (casilla->isChecked())
            dias |= bit;
    }
    c.diasSemana = dias;
    c.mensualEl = ui->optMonthlyThe->isChecked();
    c.mensualDiaDelMes = ui->cmbMonthlyDayOfMonth->currentIndex();
    c.mensualCadaNMeses = ui->txtMonthlyEveryMonth->text();
    c.mensualOrdinal = ui->cmbMonthlyDay->currentIndex();
    c.mensualTipoDia = ui->cmbMonthlyDayOfWeek->currentIndex();
    c.mensualElCadaNMeses = ui->txtMonthlyOfEveryTheMonths->text();
    c.anualEl = ui->optYearlyThe->isChecked();
    c.anualMes = ui->cmbYearlyEveryDate->currentIndex();
    c.anualDiaDelMes = ui->cmbYearlyDate->currentIndex();
    c.anualOrdinal = ui->cmdYearlyThePartOfWeek->currentIndex();
    c.anualTipoDia = ui->cmbYearlyTheDay->currentIndex();
    c.anualElMes = ui->cmbYearlyTheMonth->currentIndex();
    c.fechaInicio = ui->ddPatternStartDate->text();
    // With none of the three buttons checked the end is Ninguno, the state ponFin leaves for a
    // value it has no button for.
    c.fin = ui->optPatternEndByDate->isChecked() ? FinRango::PorFecha
        : ui->optPatternEndAfter->isChecked()    ? FinRango::TrasRepeticiones
        : ui->optPatternNoEnd->isChecked()       ? FinRango::SinFin
                                                 : FinRango::Ninguno;
    c.repeticiones = ui->txtPatternEndAfter->text();
    c.fechaFin = ui->ddPatternEndDate->text();
    return c;
}

// The reverse of Campos: what one reads the other writes, so a new box has to be added to both.
void frmEditRecurrence::PonCampos(const recurrencia::Campos &c)
{
    // The order of the three matters. A changed duration text runs recalculaFin, which must
    // already see the new start time, and the end time is set last so that the value of c replaces
    // the one just worked out.
    ui->cmbEventStartTime->setEditText(c.horaInicio);
    ui->cmbEventDuration->setEditText(c.duracion);
    ui->txtEventEndTime->setText(c.horaFin);
    ShowRecurrencePage(c.pagina);
    (c.cadaDiaLaboral ? ui->optDailyEveryWorkDay : ui->optDailyEveryNdays)->setChecked(true);
    ui->txtDailyEveryNdays->setText(c.cadaNDias);
    ui->txtWeeklyNWeeks->setText(c.cadaNSemanas);
    const std::pair<QCheckBox *, int> casillas[] = { { ui->chkWeeklySunday, 1 },
        { ui->chkWeeklyMonday, 2 }, { ui->chkWeeklyTusday, 4 }, { ui->chkWeeklyWednesday, 8 },
        { ui->chkWeeklyThursday, 16 }, { ui->chkWeeklyFriday, 32 }, { ui->chkWeeklySaturday, 64 } };
    // A value of 34 ticks Monday (34 & 2) and Friday (34 & 32) and clears the other days, as 34 &
    // 4 is 0 for Tuesday.
    for (const auto &[casilla, bit] : casillas)
        casilla->setChecked(c.diasSemana & bit);
    (c.mensualEl ? ui->optMonthlyThe : ui->optMonthlyDay)->setChecked(true);
    eligeFila(ui->cmbMonthlyDayOfMonth, c.mensualDiaDelMes);
    ui->txtMonthlyEveryMonth->setText(c.mensualCadaNMeses);
    eligeFila(ui->cmbMonthlyDay, c.mensualOrdinal);
    eligeFila(ui->cmbMonthlyDayOfWeek, c.mensualTipoDia);
    ui->txtMonthlyOfEveryTheMonths->setText(c.mensualElCadaNMeses);
    (c.anualEl ? ui->optYearlyThe : ui->optYearlyDay)->setChecked(true);
    eligeFila(ui->cmbYearlyEveryDate, c.anualMes);
    eligeFila(ui->cmbYearlyDate, c.anualDiaDelMes);
    eligeFila(ui->cmdYearlyThePartOfWeek, c.anualOrdinal);
    eligeFila(ui->cmbYearlyTheDay, c.anualTipoDia);
    eligeFila(ui->cmbYearlyTheMonth, c.anualElMes);
    ui->ddPatternStartDate->setText(c.fechaInicio);
    ponFin(c.fin);
    ui->txtPatternEndAfter->setText(c.repeticiones);
    ui->ddPatternEndDate->setText(c.fechaFin);
}

// The boxes are read first, so a field the conversion leaves alone goes back as it was.
void frmEditRecurrence::UpdateControlsFromPattern()
{
    recurrencia::Campos c = Campos();
    recurrencia::UpdateControlsFromPattern(m_patron, c, Hoy);
    PonCampos(c);
}

// Changes the working pattern and leaves m_pPattern alone. It does no checking of its own;
// btnOK_Click validates the same boxes beforehand.
void frmEditRecurrence::UpdatePatternFromControls()
{
    recurrencia::UpdatePatternFromControls(Campos(), m_patron);
}

void frmEditRecurrence::recalculaFin()
{
    const QString inicio = ui->cmbEventStartTime->currentText();
    // A text that cannot be read as an hour leaves the pattern's earlier start time, while the end
    // time is still worked out from the text as typed.
    if (const auto hora = recurrencia::LeeHoraInicio(inicio))
        m_patron.EventStartTime = *hora;
    ui->txtEventEndTime->setText(recurrencia::HoraFin(inicio, ui->cmbEventDuration->currentText()));
}

// The filter listens without consuming: the event goes on to the base class, so the combo box
// still handles its own loss of focus.
bool frmEditRecurrence::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == ui->cmbEventStartTime && evento->type() == QEvent::FocusOut)
        recalculaFin();
    return QDialog::eventFilter(objeto, evento);
}

// Checks, converts, asks about exceptions and hands the result over, in that order. Each early
// return keeps the window open with the public members untouched.
void frmEditRecurrence::btnOK_Click()
{
    const recurrencia::Campos c = Campos();
    if (const auto invalido = recurrencia::ValidaCampos(c)) {
        // The pattern keeps only what the boxes say: what it could not keep
        // is told, with the caret back in its box.
        QWidget *foco = nullptr;
        switch (invalido->campo) {
        case recurrencia::CampoInvalido::HoraInicio:
            foco = ui->cmbEventStartTime;
            break;
        case recurrencia::CampoInvalido::Duracion:
            foco = ui->cmbEventDuration;
            break;
        case recurrencia::CampoInvalido::Intervalo:
            // An interval error names no box, so the page decides: the daily and weekly pages have
            // one each, and the monthly page has two, told apart by the option chosen.
            foco = c.pagina == recurrencia::Diaria ? static_cast<QWidget *>(ui->txtDailyEveryNdays)
                : c.pagina == recurrencia::Semanal ? ui->txtWeeklyNWeeks
                : c.mensualEl                      ? ui->txtMonthlyOfEveryTheMonths
                                                   : ui->txtMonthlyEveryMonth;
            break;
        case recurrencia::CampoInvalido::Repeticiones:
            foco = ui->txtPatternEndAfter;
            break;
        case recurrencia::CampoInvalido::FechaInicio:
            foco = ui->ddPatternStartDate;
            break;
        case recurrencia::CampoInvalido::FechaFin:
            foco = ui->ddPatternEndDate;
            break;
        }
        tarvisol::MsgBox(invalido->mensaje, vb::vbOKOnly | vb::vbExclamation);
        // Comes after the message, which takes the focus while it is open.
        foco->setFocus();
        return;
    }
    UpdatePatternFromControls();
    // By now the working pattern has the new values, but m_pPattern has not. Declining returns to
    // the window with the exceptions kept, and the next OK writes the boxes again.
    if (!m_patron.Exceptions.isEmpty()) {
        if (tarvisol::MsgBox(QStringLiteral("Cualquier excepción asociados con esta cita "
                                            "periódica se perderán. ¿Es esto correcto?"),
                vb::vbOKCancel)
            != vb::vbOK)
            return;
        m_patron.removeExceptions();
    }
    // The event handed back is the series' master, also when the window was opened on an
    // occurrence, and a single event becomes a master here.
    m_pMasterEvent = m_maestro;
    m_pMasterEvent.RecurrenceState = EventRecurrence::Master;
    m_pPattern = m_patron;
    accept();
}

// Needs no undoing: the edits went into m_patron, and the public members still hold what Load put
// there.
void frmEditRecurrence::btnCancel_Click()
{
    reject();
}

void frmEditRecurrence::btnRemoveRecurrence_Click()
{
    m_pMasterEvent = m_maestro;
    // Works with the pattern as loaded, so changes made in the boxes and not stored have no part
    // in the removal.
    recurrencia::QuitaRecurrencia(m_pMasterEvent, m_patronCargado ? *m_patronCargado : m_patron);
    m_pPattern.reset();
    // The window closes as accepted, just as after OK; the caller tells the removal by the empty
    // m_pPattern.
    accept();
}

} // namespace tarvisol::agenda
