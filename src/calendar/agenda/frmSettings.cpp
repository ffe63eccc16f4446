/*
 * Fills a dialog from the calendar's view options when it is built and, on OK, turns the controls
 * back into options. The constructor reads a copy of the options into the controls. cmdOk_Click
 * first has ValidaOpciones check the typed texts, then ApplySettings lays the controls over a
 * fresh copy and hands it to the control in one call. The weekday table links both directions,
 * since a row's position is also the index of its check box and of its entry in the first-day
 * list. Option1_Click stands apart: it writes to the calendar straight away.
 */
#include "calendar/agenda/frmSettings.h"
#include "ui_frmSettings.h"

#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/EditorEvento.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/widgets/Avisos.h"
#include "shared/Controles.h"

#include <QLayout>

namespace tarvisol::agenda {

namespace {

// One row per weekday: its bit in the work-week mask and its number as the
// first day of the week.
struct DiaSemana
{
    // Power of two for the day, so that the days of a week add up without clashing: Tuesday is row
    // 2, its bit is 4 and its `valor` is 3.
    int bit;
    const char *nombre;
    int valor;
};
// The order of the rows matters: row i goes with check box i and with entry i of the first-day
// list, both when filling and when applying.
const DiaSemana Dias[] = { { 1, "Sunday", 1 }, { 2, "Monday", 2 }, { 4, "Tuesday", 3 },
    { 8, "Wednesday", 4 }, { 16, "Thursday", 5 }, { 32, "Friday", 6 }, { 64, "Saturday", 7 } };

const int Escalas[] = { 5, 6, 10, 15, 30, 60 };

// Bits of the always-show flags.
constexpr int MesInicio = 1;
constexpr int MesFin = 2;
constexpr int SemanaInicio = 4;
constexpr int SemanaFin = 8;

} // namespace

// With a null control the boxes show the values of a default-built CalendarViewOptions; with a
// null agenda the tool-tip box starts with no choice.
frmSettings::frmSettings(
    calendar::CalendarControl *control, CalendarioAgenda *agenda, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::frmSettings>())
    , m_control(control)
    , m_agenda(agenda)
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Typed texts are read as typed, never completed nor added to the lists.
    for (QComboBox *c : { ui->cmbStartTime, ui->cmbEndTime, ui->cmbToolTipsMode })
        controles::ListaSinCompletar(c);
    const calendar::CalendarViewOptions o
        = m_control ? m_control->ViewOptions() : calendar::CalendarViewOptions();

    for (int minutos : Escalas)
        AddTimeScale(minutos);
    // Runs in table order because AddCalendarDay appends to the first-day list and then selects by
    // row number.
    for (int i = 0; i < 7; ++i)
        AddCalendarDay(i, Dias[i].bit, QLatin1String(Dias[i].nombre), Dias[i].valor);
    ui->cmbStartTime->setEditText(TextoHora(o.WorkDayStartTime));
    ui->cmbEndTime->setEditText(TextoHora(o.WorkDayEndTime));
    ui->chkShowTimeAsClockWeek->setChecked(o.WeekShowTimeAsClock);
    ui->chkShowEndTimeWeek->setChecked(o.WeekShowEndTime);
    ui->chkShowTimeAsClockMonth->setChecked(o.MonthShowTimeAsClock);
    ui->chkShowEndTimeMonth->setChecked(o.MonthShowEndTime);
    ui->chkComperssWeekendDays->setChecked(o.MonthCompressWeekendDays);
    // The position plus two is the count: 4 weeks is index 2, and ApplySettings adds the two back.
    ui->cmbWeeksCount->addItems({ QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
        QStringLiteral("5"), QStringLiteral("6") });
    // A count outside 2..6 shows no choice, and OK then leaves it alone.
    ui->cmbWeeksCount->setCurrentIndex(
        o.WeeksCount >= 2 && o.WeeksCount <= 6 ? o.WeeksCount - 2 : -1);
    ui->cmbToolTipsMode->addItem(QStringLiteral("Standard"), 0);
    ui->cmbToolTipsMode->addItem(QStringLiteral("Custom"), 1);
    ui->cmbToolTipsMode->addItem(QStringLiteral("Disabled"), 2);
    // findData gives -1 for a mode other than 0, 1 or 2. The box then has no choice, and
    // modoToolTips reports no mode to write.
    ui->cmbToolTipsMode->setCurrentIndex(
        m_agenda ? ui->cmbToolTipsMode->findData(m_agenda->ToolTips_Mode()) : -1);
    // Each box takes one bit of the flags. A value of 5, for instance, is 4 + 1 and ticks the
    // start boxes of the week and of the month.
    ui->chkWVShowStartTimeAlways->setChecked(o.TimeDisplayFlags & SemanaInicio);
    ui->chkWVShowEndTimeAlways->setChecked(o.TimeDisplayFlags & SemanaFin);
    ui->chkMVShowStartTimeAlways->setChecked(o.TimeDisplayFlags & MesInicio);
    ui->chkMVShowEndTimeAlways->setChecked(o.TimeDisplayFlags & MesFin);
    // Has to follow the four setChecked calls, because the rule reads the start box and may untick
    // the end box just filled.
    reglaInicio(ui->chkMVShowStartTimeAlways, ui->chkMVShowEndTimeAlways);
    reglaInicio(ui->chkWVShowStartTimeAlways, ui->chkWVShowEndTimeAlways);
    ui->chkOthEnableTooltip->setChecked(o.TooltipEnabled);
    ui->txtOthAddNew->setText(o.AddNewText);

    // `clicked` comes from the user and not from setChecked, which is why the constructor applies
    // the rule itself above.
    connect(ui->chkMVShowStartTimeAlways, &QCheckBox::clicked, this,
        [this] { reglaInicio(ui->chkMVShowStartTimeAlways, ui->chkMVShowEndTimeAlways); });
    connect(ui->chkWVShowStartTimeAlways, &QCheckBox::clicked, this,
        [this] { reglaInicio(ui->chkWVShowStartTimeAlways, ui->chkWVShowEndTimeAlways); });
    connect(ui->Option1, &QRadioButton::clicked, this, &frmSettings::Option1_Click);
    connect(ui->cmdTimeZone, &QPushButton::clicked, this, [this] {
        if (MuestraZonaHoraria)
            MuestraZonaHoraria(this);
    });
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmSettings::cmdOk_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmSettings::~frmSettings() = default;

// The form must hold a box for each index from 0 to 6: the callers here use the result without
// testing it for null.
QCheckBox *frmSettings::chkWorkDay(int indice) const
{
    return qobject_cast<QCheckBox *>(
        controles::Arreglo(this, QStringLiteral("chkWorkDay")).value(indice));
}

// The minutes travel as the item's data, which ApplySettings reads back; the text is for display.
// The item just added is the last one, hence count() - 1 when it matches the current scale.
void frmSettings::AddTimeScale(int minutos)
{
    ui->cmbTimeScale->addItem(QString::number(minutos) + QStringLiteral(" minutes"), minutos);
    if (m_control && m_control->ViewOptions().TimeScale == minutos)
        ui->cmbTimeScale->setCurrentIndex(ui->cmbTimeScale->count() - 1);
}

void frmSettings::AddCalendarDay(int indice, int bit, const QString &caption, int valor)
{
    const calendar::CalendarViewOptions o
        = m_control ? m_control->ViewOptions() : calendar::CalendarViewOptions();
    // The tick is the day's bit in the mask: 62 is 2 + 4 + 8 + 16 + 32, so Monday to Friday are
    // ticked and the weekend is not.
    chkWorkDay(indice)->setChecked(o.WorkWeekMask & bit);
    ui->cmbFirstDayOfWeek->addItem(caption);
    if (o.FirstDayOfWeek == valor)
        ui->cmbFirstDayOfWeek->setCurrentIndex(indice);
}

// An end time can be asked for only along with its start time. Unticking the start also clears the
// end, and ticking the start again enables the end box without restoring its tick.
void frmSettings::reglaInicio(QCheckBox *inicio, QCheckBox *fin)
{
    fin->setEnabled(inicio->isChecked());
    if (!inicio->isChecked())
        fin->setChecked(false);
}

void frmSettings::Option1_Click()
{
    // At once, on the calendar: Cancel does not bring the flags back.
    if (!m_control)
        return;
    // The check boxes keep their ticks, so a later OK adds the ticked flags to this zero.
    // ApplySettings only adds flags, which makes this the one step in the dialog that removes
    // them.
    calendar::CalendarViewOptions o = m_control->ViewOptions();
    o.TimeDisplayFlags = 0;
    m_control->SetViewOptions(o);
}

// Adds one day to the members ApplySettings is building, so they must be reset before the first
// row. With Monday and Tuesday ticked the mask goes 0, 2, 6.
void frmSettings::ApplyCalendarDay(int indice, int bit, int valor)
{
    if (chkWorkDay(indice)->isChecked())
        m_mascara |= bit;
    if (ui->cmbFirstDayOfWeek->currentIndex() == indice)
        m_primerDia = valor;
}

void frmSettings::ApplySettings()
{
    // Without a control nothing at all is written, the agenda's tool-tip mode included.
    if (!m_control)
        return;
    // Read before the options are written and set again after them, so the calendar ends on the
    // view it was showing.
    const int vista = m_control->ViewType();
    // A fresh copy rather than the one read at opening: options with no box here, such as the
    // time-zone labels, keep what was set while this dialog was open.
    calendar::CalendarViewOptions o = m_control->ViewOptions();
    m_mascara = 0;
    // Starts from the current day, so a list without a choice changes nothing.
    m_primerDia = o.FirstDayOfWeek;
    for (int i = 0; i < 7; ++i)
        ApplyCalendarDay(i, Dias[i].bit, Dias[i].valor);
    o.WorkWeekMask = m_mascara;
    o.FirstDayOfWeek = m_primerDia;
    if (ui->cmbTimeScale->currentIndex() >= 0)
        o.TimeScale = ui->cmbTimeScale->currentData().toInt();
    o.WeekShowTimeAsClock = ui->chkShowTimeAsClockWeek->isChecked();
    o.WeekShowEndTime = ui->chkShowEndTimeWeek->isChecked();
    o.MonthShowTimeAsClock = ui->chkShowTimeAsClockMonth->isChecked();
    o.MonthShowEndTime = ui->chkShowEndTimeMonth->isChecked();
    o.MonthCompressWeekendDays = ui->chkComperssWeekendDays->isChecked();
    if (ui->cmbWeeksCount->currentIndex() >= 0)
        o.WeeksCount = ui->cmbWeeksCount->currentIndex() + 2;
    // OK lets through only hours that read (ValidaOpciones); a text that is
    // no time leaves the hour as it was.
    if (const auto inicio = LeeHora(ui->cmbStartTime->currentText()))
        o.WorkDayStartTime = *inicio;
    if (const auto fin = LeeHora(ui->cmbEndTime->currentText()))
        o.WorkDayEndTime = *fin;
    // A ticked box sets its flag; an unticked one leaves it as it is.
    if (ui->chkWVShowStartTimeAlways->isChecked())
        o.TimeDisplayFlags |= SemanaInicio;
    if (ui->chkWVShowEndTimeAlways->isChecked())
        o.TimeDisplayFlags |= SemanaFin;
    if (ui->chkMVShowStartTimeAlways->isChecked())
        o.TimeDisplayFlags |= MesInicio;
    if (ui->chkMVShowEndTimeAlways->isChecked())
        o.TimeDisplayFlags |= MesFin;
    o.TooltipEnabled = ui->chkOthEnableTooltip->isChecked();
    o.AddNewText = ui->txtOthAddNew->text();
    m_control->SetViewOptions(o);
    m_control->SetViewType(vista);
    // The test is whether there is a mode, not whether it is nonzero; Standard is 0 and must be
    // written too.
    if (const auto modo = modoToolTips(); m_agenda && modo)
        m_agenda->setToolTips_Mode(*modo);
}

std::optional<int> frmSettings::modoToolTips() const
{
    // The mode the box shows, typed or picked; none for an empty box (a
    // mode outside the list shows none).
    const QString texto = ui->cmbToolTipsMode->currentText().trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    // MatchFixedString compares the whole text without regard to case: "custom" finds position 1,
    // while "cust" finds nothing.
    const int p = ui->cmbToolTipsMode->findText(texto, Qt::MatchFixedString);
    if (p < 0)
        return std::nullopt;
    return ui->cmbToolTipsMode->itemData(p).toInt();
}

// Checks the start hour, the end hour and the tool-tip mode in that order and stops at the first
// failure, so one message is shown per OK.
bool frmSettings::ValidaOpciones()
{
    // Returns false so that a failed check can tell, move the focus and leave in a single return.
    const auto rechaza = [](QWidget *caja, const QString &texto) {
        tarvisol::MsgBox(texto, vb::vbOKOnly | vb::vbExclamation);
        caja->setFocus();
        return false;
    };
    const std::pair<QComboBox *, const char *> horas[]
        = { { ui->cmbStartTime, "inicio" }, { ui->cmbEndTime, "fin" } };
    for (const auto &[caja, cual] : horas) {
        if (!LeeHora(caja->currentText()))
            return rechaza(caja,
                QStringLiteral("La hora de %1 «%2» no es una hora.")
                    .arg(QLatin1String(cual), caja->currentText().trimmed()));
    }
    const QString modo = ui->cmbToolTipsMode->currentText().trimmed();
    // modoToolTips gives none both for an empty box and for an unknown text, so the empty box,
    // which is allowed, has to be told apart first.
    if (!modo.isEmpty() && !modoToolTips())
        return rechaza(ui->cmbToolTipsMode,
            QStringLiteral("«%1» no es un modo de ToolTips: elija Standard, Custom o Disabled.")
                .arg(modo));
    return true;
}

void frmSettings::cmdOk_Click()
{
    // What cannot be read is told and nothing is written: the window stays
    // open with the caret in the box.
    if (!ValidaOpciones())
        return;
    // Options go in before Reload, and the dialog closes last. Without a control it still closes
    // as accepted.
    ApplySettings();
    if (m_control)
        m_control->Reload();
    accept();
}

} // namespace tarvisol::agenda
