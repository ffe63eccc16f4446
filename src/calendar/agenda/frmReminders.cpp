/*
 * Lists the reminders that are due and passes the user's answers on to the control. Rows and
 * reminders are tied by position alone, so filaElegida checks the row before a handler uses it.
 * Dismissing and snoozing change the control's reminders and not the rows; the rows follow when
 * the control calls OnReminders. An empty list or a close ends in descarga, which hides the window
 * and schedules its deletion, so it must be created with new.
 */
#include "calendar/agenda/frmReminders.h"
#include "ui_frmReminders.h"

#include "calendar/agenda/Utils.h"
#include "calendar/agenda/frmEditEvent.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarReminders.h"
#include "platform/widgets/Avisos.h"
#include "session/FormatoRegional.h"
#include "shared/Controles.h"

#include <limits>

namespace tarvisol::agenda {

namespace {
// At 96 dots per inch a pixel is 15 twips, hence 3000 / 15 = 200.
constexpr int AnchoColumna = 200; // 3000 twips
}

frmReminders::frmReminders(calendar::CalendarControl *control, QWidget *owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::frmReminders>())
    , m_control(control)
{
    ui->setupUi(this);
    setModal(false);
    // A fixed border without maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    // Takes the larger of the hint and the designed size, in width and in height separately, so
    // the contents fit without shrinking the design.
    setFixedSize(sizeHint().expandedTo(size()));
    Utils::FillReminderCombo(ui->cmbSnooze, true);
    // What is typed is what is read: no completion turns a typed "1" into
    // "10 minutos", and a typed time is not added to the list.
    controles::ListaSinCompletar(ui->cmbSnooze);
    // The editor gets its event before exec, which does not return until the editor is closed.
    AbrirEvento = [this](const calendar::CalendarEvent &evento, QWidget *duenio) {
        frmEditEvent editor(m_control, duenio);
        editor.ModifyEvent(evento);
        editor.exec();
    };
    connect(ui->btnDismiss, &QPushButton::clicked, this, &frmReminders::btnDismiss_Click);
    connect(ui->btnDismissAll, &QPushButton::clicked, this, &frmReminders::btnDismissAll_Click);
    connect(ui->btnOpenItem, &QPushButton::clicked, this, &frmReminders::btnOpenItem_Click);
    connect(ui->btnSnooze, &QPushButton::clicked, this, &frmReminders::btnSnooze_Click);
    // Clearing and refilling the list changes the selection too, so this handler can run in the
    // middle of a rebuild, when the rows and the control's reminders do not match yet.
    connect(ui->ctrlReminders, &QTreeWidget::itemSelectionChanged, this,
        &frmReminders::UpdateReminderButtons);
}

frmReminders::~frmReminders() = default;

void frmReminders::OnReminders(int action, const calendar::CalendarReminder *)
{
    if (action == calendar::RemindersMonitoringStopped) {
        ui->ctrlReminders->clear();
        UpdateReminderButtons();
    } else if (action >= calendar::RemindersFire && action <= calendar::RemindersDismissedAll) {
        RefreshRemindersList();
        UpdateReminderButtons();
    }
    // Checked after every notification, also one that matches neither branch above.
    if (ui->ctrlReminders->topLevelItemCount() == 0)
        descarga();
}

// Runs once however often it is reached. Deletion waits for the event loop, because the call can
// come out of one of this window's own button handlers: Dismiss makes the control notify, and that
// may empty the list.
void frmReminders::descarga()
{
    if (m_descargado)
        return;
    m_descargado = true;
    hide();
    deleteLater();
}

void frmReminders::closeEvent(QCloseEvent *e)
{
    // For a visible window the base class calls reject, which already unloads it; the flag in
    // descarga makes the second call do nothing.
    QDialog::closeEvent(e);
    descarga();
}

// Escape arrives here without a close event, so the unloading has to be done here as well.
void frmReminders::reject()
{
    QDialog::reject();
    descarga();
}

// Builds the rows from the control's reminders in their own order, which is what lets filaElegida
// use a row number as a reminder number.
void frmReminders::RefreshRemindersList()
{
    QTreeWidget *lista = ui->ctrlReminders;
    lista->clear();
    lista->setColumnCount(2);
    lista->setHeaderLabels({ QString(), QString() });
    lista->setHeaderHidden(true); // both headers are empty
    lista->setColumnWidth(0, AnchoColumna);
    lista->setColumnWidth(1, AnchoColumna);
    const calendar::CalendarReminders *recordatorios = m_control->Reminders();
    // Minutes counted by the minute boundaries between now and the start.
    const qint64 ahora = m_control->Now().toSecsSinceEpoch() / 60;
    for (int i = 0; i < recordatorios->Count(); ++i) {
        const calendar::CalendarEvent &evento = recordatorios->Item(i).Event;
        // Held within the shared formatter's range (some 4,000 years).
        constexpr qint64 tope = std::numeric_limits<int>::max();
        // Both times are cut to whole minutes before subtracting: from 10:00:59 to 10:01:00 counts
        // as 1, from 10:00:05 to 10:00:55 as 0.
        const int m
            = int(qBound(-tope, evento.StartDateTime.toSecsSinceEpoch() / 60 - ahora, tope));
        // A difference of 0 already counts as overdue. Negating m cannot overflow, since the lower
        // bound is -tope and not the smallest int.
        const QString falta = m > 0 ? Utils::FormatDuration(m, true)
                                    : Utils::FormatDuration(-m, true) + QStringLiteral(" overdue");
        lista->addTopLevelItem(new QTreeWidgetItem({ evento.Subject, falta }));
    }
    // A rebuild loses the earlier selection, so the first row is chosen and the buttons have a
    // reminder to work on.
    if (lista->topLevelItemCount() > 0)
        lista->setCurrentItem(lista->topLevelItem(0));
}

// Gives -1 with nothing selected, and also for a row the control has no reminder for: row 3 with 3
// reminders left is out of range. Callers must test for it before calling Item.
int frmReminders::filaElegida() const
{
    const QList<QTreeWidgetItem *> elegidas = ui->ctrlReminders->selectedItems();
    if (elegidas.isEmpty())
        return -1;
    const int fila = ui->ctrlReminders->indexOfTopLevelItem(elegidas.first());
    return fila < m_control->Reminders()->Count() ? fila : -1;
}

void frmReminders::UpdateReminderButtons()
{
    const int fila = filaElegida();
    const int filas = ui->ctrlReminders->topLevelItemCount();
    const bool hay = fila >= 0;
    // The whole group depends on a selected row, including the button that dismisses everything.
    for (QWidget *w : std::initializer_list<QWidget *> {
             ui->btnDismissAll, ui->btnDismiss, ui->btnOpenItem, ui->btnSnooze, ui->cmbSnooze })
        w->setEnabled(hay);
    if (!hay) {
        ui->txtDescription1->clear();
        ui->txtDescription2->setText(filas == 0
                ? QStringLiteral("Aquí no hay recordatorios para mostrar.")
                : QStringLiteral("0 recordatorios se seleccionados"));
    } else {
        const calendar::CalendarReminder &r = m_control->Reminders()->Item(fila);
        ui->txtDescription1->setText(r.Event.Subject);
        // The start as the user's desktop writes a moment (nothing reads
        // this label back), its time as the event editor shows it.
        ui->txtDescription2->setText(
            QStringLiteral("Start time:  ") + ModGlobal::TextoFechaGeneral(r.Event.StartDateTime));
        // Offers the reminder's own lead time for snoozing, from 5 minutes up: 15 proposes 15
        // minutes, while 4 or less proposes 5.
        ui->cmbSnooze->setEditText(r.MinutesBeforeStart > 4
                ? Utils::FormatDuration(r.MinutesBeforeStart, false)
                : QStringLiteral("5 minutes"));
    }
    setWindowTitle(QString::number(filas) + QStringLiteral(" Recuerde ")
        + (filas > 1 ? QStringLiteral("s") : QString()));
}

void frmReminders::btnDismiss_Click()
{
    const int fila = filaElegida();
    // The row is not removed here; the control's notification rebuilds the list.
    if (fila >= 0)
        m_control->Reminders()->Dismiss(fila);
}

void frmReminders::btnDismissAll_Click()
{
    m_control->Reminders()->DismissAll();
}

void frmReminders::btnOpenItem_Click()
{
    const int fila = filaElegida();
    if (fila < 0 || !AbrirEvento)
        return;
    // As the reminder holds it: no question of occurrence or series.
    const calendar::CalendarEvent evento = m_control->Reminders()->Item(fila).Event;
    // The event is a copy, so it stays valid if the control's reminders change while the editor is
    // open.
    AbrirEvento(evento, this);
}

void frmReminders::btnSnooze_Click()
{
    const int fila = filaElegida();
    if (fila < 0)
        return;
    // Postponed by the time typed or chosen, or not at all: a text that is
    // no time, or no time ahead, is told with the caret back in the box.
    const QString texto = ui->cmbSnooze->currentText();
    QString motivo;
    const std::optional<int> minutos = Utils::LeeDuracion(texto, &motivo);
    // Two cases with their own message: a text that cannot be read has a reason in motivo, while a
    // readable time below one minute, such as 0, has none and is quoted back.
    if (!minutos || *minutos < 1) {
        tarvisol::MsgBox(minutos
                ? QStringLiteral("El tiempo para posponer debe ser de un minuto o "
                                 "más, no «%1».")
                      .arg(texto.trimmed())
                : QStringLiteral("El tiempo para posponer no es válido: %1.").arg(motivo),
            vb::vbOKOnly | vb::vbExclamation);
        ui->cmbSnooze->setFocus();
        return;
    }
    m_control->Reminders()->Snooze(fila, *minutos);
}

} // namespace tarvisol::agenda
