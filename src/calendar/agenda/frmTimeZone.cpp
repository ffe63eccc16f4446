/*
 * Shows the calendar's own zone next to an optional additional one, and on OK writes the labels,
 * the show mark and the additional zone to the control. Positions in the second list are positions
 * in the control's TimeZones(), which the constructor, cmbTimeZone2_Click and cmdOk_Click all rely
 * on, so that list must keep its order while the dialog is open. The constructor leans on the
 * signal handlers to set the daylight box, then corrects it from the stored zone.
 */
#include "calendar/agenda/frmTimeZone.h"
#include "ui_frmTimeZone.h"

#include "platform/calendar/CalendarControl.h"

#include <QLayout>

#include <cmath>

namespace tarvisol::agenda {

using calendar::CalendarTimeZone;

frmTimeZone::frmTimeZone(calendar::CalendarControl *control, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::frmTimeZone>())
    , m_control(control)
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Connected before anything is filled, so that choosing the opening zone below also runs
    // cmbTimeZone2_Click.
    connect(ui->chkShowAdditionalTimeZone, &QCheckBox::toggled, this,
        &frmTimeZone::chkShowAdditionalTimeZone_Click);
    connect(ui->cmbTimeZone2, &QComboBox::currentIndexChanged, this,
        &frmTimeZone::cmbTimeZone2_Click);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmTimeZone::cmdOk_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (!m_control)
        return;

    const calendar::CalendarViewOptions &o = m_control->ViewOptions();
    const CalendarTimeZone actual = m_control->CurrentTimeZone();
    const QList<CalendarTimeZone> &zonas = m_control->TimeZones();
    ui->txtLabel->setText(o.TimeZoneLabel);
    ui->txtLabel2->setText(o.AdditionalTimeZoneLabel);
    ui->cmbTimeZone->addItem(actual.DisplayName);
    ui->chkAutoAdjustDaylight1->setVisible(HasDaylightRule(actual));
    ui->chkAutoAdjustDaylight1->setChecked(IsDaylightAdjusted(actual));

    // With no additional zone the list opens in its middle.
    int posicion = int(std::nearbyint(zonas.size() / 2.0));
    {
        // Keeps the handler from running for choices the list makes by itself while it is being
        // filled.
        const QSignalBlocker bloqueo(ui->cmbTimeZone2);
        for (int k = 0; k < zonas.size(); ++k) {
            ui->cmbTimeZone2->addItem(zonas.at(k).DisplayName);
            if (o.AdditionalTimeZone.isValid() && o.AdditionalTimeZone.IsSameAs(zonas.at(k)))
                posicion = k;
        }
        // Clears the choice while signals are still blocked. Setting an index that is already
        // current emits nothing, so without this an opening position of 0 could leave the daylight
        // box unset.
        ui->cmbTimeZone2->setCurrentIndex(-1);
    }
    // nearbyint rounds halves to even by default: 5 zones open at 2 and 7 at 4. The qMin matters
    // for an empty list, where 0 becomes -1, no choice.
    ui->cmbTimeZone2->setCurrentIndex(qMin(posicion, int(zonas.size()) - 1));
    ui->chkShowAdditionalTimeZone->setChecked(o.ShowAdditionalTimeZone);
    // Called by hand because setChecked emits `toggled` only on a change; a box that was unticked
    // and stays so would leave the controls enabled.
    chkShowAdditionalTimeZone_Click();
    // Without an additional zone the adjust box stays as the list's zone
    // left it.
    const CalendarTimeZone adicional = o.AdditionalTimeZone;
    if (adicional.isValid()) {
        // Each handler enables the box on one condition alone; here both must hold, the zone being
        // shown and having a daylight rule.
        ui->chkAutoAdjustDaylight2->setEnabled(
            o.ShowAdditionalTimeZone && HasDaylightRule(adicional));
        ui->chkAutoAdjustDaylight2->setChecked(IsDaylightAdjusted(adicional));
    }
}

frmTimeZone::~frmTimeZone() = default;

// Disables the controls without emptying them, so cmdOk_Click still writes their label and zone
// when the mark is off.
void frmTimeZone::chkShowAdditionalTimeZone_Click()
{
    const bool ver = ui->chkShowAdditionalTimeZone->isChecked();
    ui->cmbTimeZone2->setEnabled(ver);
    ui->txtLabel2->setEnabled(ver);
    ui->chkAutoAdjustDaylight2->setEnabled(ver);
}

void frmTimeZone::cmbTimeZone2_Click()
{
    const int k = ui->cmbTimeZone2->currentIndex();
    // The index is -1 when nothing is chosen; the daylight box then stays as it was.
    if (!m_control || k < 0 || k >= m_control->TimeZones().size())
        return;
    const CalendarTimeZone &zona = m_control->TimeZones().at(k);
    ui->chkAutoAdjustDaylight2->setEnabled(HasDaylightRule(zona));
    ui->chkAutoAdjustDaylight2->setChecked(IsDaylightAdjusted(zona));
}

void frmTimeZone::cmdOk_Click()
{
    if (m_control) {
        calendar::CalendarViewOptions o = m_control->ViewOptions();
        o.TimeZoneLabel = ui->txtLabel->text();
        o.AdditionalTimeZoneLabel = ui->txtLabel2->text();
        o.ShowAdditionalTimeZone = ui->chkShowAdditionalTimeZone->isChecked();
        // This copy still carries the former additional zone, so it is written before
        // SetAdditionalTimeZone and not after.
        m_control->SetViewOptions(o);
        const int k = ui->cmbTimeZone2->currentIndex();
        // With no zone chosen the additional zone is left alone.
        if (k >= 0 && k < m_control->TimeZones().size()) {
            // A reference into the control's own list, not a copy, so the changes below stay there
            // after the dialog closes.
            CalendarTimeZone &zona = m_control->TimeZones()[k];
            // Without its daylight adjustment the zone keeps standard time
            // all year, in the calendar's list too.
            if (!ui->chkAutoAdjustDaylight2->isChecked()) {
                zona.StandardBias = 0;
                zona.DaylightBias = 0;
            }
            m_control->SetAdditionalTimeZone(zona);
        }
        m_control->Reload();
    }
    accept();
}

} // namespace tarvisol::agenda
