/*
 * Edits the calendar's resources, each with a data provider and a choice of schedules. The
 * selected resource drives the rest: ShowSelResourceProps fills the boxes, FillSchedulesList its
 * provider's schedules and UpdateAutoName the automatic name. Widget signals also fire when the
 * code fills a box, so m_bFilling and signal blockers keep such filling from being stored as an
 * edit. Names, providers and schedules go to the manager's objects as they are changed, while the
 * ticks that enable resources wait for OK.
 */
#include "calendar/agenda/frmResourcesManager.h"
#include "ui_frmResourcesManager.h"

#include "calendar/agenda/Utils.h"
#include "calendar/storage/frmCalendarDataChooser.h"
#include "platform/calendar/CalendarResources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>

namespace tarvisol::agenda {

using calendar::CalendarResourceDescription;

// One flag shared by all windows of this class; it holds the answer of the last click on OK or
// Cancel.
bool frmResourcesManager::Cancelled = false;

namespace {

// Numbers from 0, so the first provider reads "0: " followed by its connection string. The number
// is a position and changes when an earlier provider is removed.
QString textoProveedor(int posicion, const QString &conexion)
{
    return QString::number(posicion) + QStringLiteral(": ") + conexion;
}

} // namespace

frmResourcesManager::frmResourcesManager(
    calendar::CalendarResourcesManager *manager, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::frmResourcesManager>())
    , m_manager(manager)
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Held in a member so that it can be replaced. No value means the choice was cancelled, which
    // btnDPAdd_Click takes as nothing to add.
    EligeProveedor = [this](QWidget *owner) -> std::optional<QString> {
        const CuentaDialogoModal cuenta;
        calendar::frmCalendarDataChooser elector(TipoProveedorActivo, owner);
        elector.exec();
        if (elector.Cancelled)
            return std::nullopt;
        return elector.ConnectionString();
    };

    connect(ui->btnDPAdd, &QPushButton::clicked, this, &frmResourcesManager::btnDPAdd_Click);
    connect(ui->btnDPRemove, &QPushButton::clicked, this, &frmResourcesManager::btnDPRemove_Click);
    connect(ui->btnResAdd, &QPushButton::clicked, this, &frmResourcesManager::btnResAdd_Click);
    connect(ui->btnResRemove, &QPushButton::clicked, this,
        &frmResourcesManager::btnResRemove_Click);
    connect(ui->btnScheduleAdd, &QPushButton::clicked, this,
        &frmResourcesManager::btnScheduleAdd_Click);
    connect(ui->btnScheduleChange, &QPushButton::clicked, this,
        &frmResourcesManager::btnScheduleChange_Click);
    connect(ui->btnScheduleRemove, &QPushButton::clicked, this,
        &frmResourcesManager::btnScheduleRemove_Click);
    connect(ui->btnOK, &QPushButton::clicked, this, &frmResourcesManager::btnOK_Click);
    connect(ui->btnCancel, &QPushButton::clicked, this, &frmResourcesManager::btnCancel_Click);
    // A change of the current row, of a tick or of a check box runs its
    // handler whether the user or the window made it.
    connect(ui->lstResources, &QListWidget::currentRowChanged, this,
        &frmResourcesManager::lstResources_Click);
    connect(ui->lstSchedules, &QListWidget::currentRowChanged, this,
        &frmResourcesManager::lstSchedules_Click);
    connect(ui->lstSchedules, &QListWidget::itemChanged, this,
        &frmResourcesManager::lstSchedules_Click);
    connect(ui->txtResourceName, &QLineEdit::textChanged, this,
        &frmResourcesManager::txtResourceName_Change);
    connect(ui->chkNameAuto, &QCheckBox::toggled, this, &frmResourcesManager::chkNameAuto_Click);
    connect(ui->chkSchedulesShowAll, &QCheckBox::toggled, this,
        &frmResourcesManager::chkSchedulesShowAll_Click);
    connect(ui->cmbResDP, &QComboBox::currentIndexChanged, this,
        &frmResourcesManager::cmbResDP_Click);
    // Choosing the row the box already shows (a new resource shows the one
    // of the resource shown before) gives that store to the resource too.
    connect(ui->cmbResDP, &QComboBox::activated, this, &frmResourcesManager::cmbResDP_Click);

    // -1 means that no state of the automatic name box is remembered; UpdateAutoName stores 0 or
    // 1.
    m_nAutoNameMemory = -1;
    m_bFilling = false;
    // Providers come first, because showing a resource selects a row of the provider box. No
    // resource is selected at this point, so the last call disables the property controls.
    FillDataProvidersList();
    FillResourcesList();
    ShowSelResourceProps();
}

frmResourcesManager::~frmResourcesManager() = default;

// QDialog would otherwise press a default button on Enter and reject on Escape. Rejecting that way
// goes past btnCancel_Click, so Cancelled would keep its former value.
void frmResourcesManager::keyPressEvent(QKeyEvent *e)
{
    // No button answers Enter or Esc.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        e->accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// The row stores the resource's position in the manager. Adding or removing a resource shifts
// positions, so the list has to be refilled before this is called again. Null without a selected
// row or without a manager.
CalendarResourceDescription *frmResourcesManager::GetSelRCDesc() const
{
    const QListWidgetItem *fila = ui->lstResources->currentItem();
    if (!fila || !m_manager)
        return nullptr;
    return m_manager->Resource(fila->data(Qt::UserRole).toInt());
}

// A name exists when exactly one schedule is ticked: "A" alone gives "A", while none, two, or the
// choice to show all give an empty string, which UpdateAutoName takes as no automatic name
// possible.
QString frmResourcesManager::CalcAutoRCName() const
{
    if (ui->chkSchedulesShowAll->isChecked())
        return QString();
    int marcadas = 0;
    QString nombre;
    for (int i = 0; i < ui->lstSchedules->count(); ++i) {
        if (ui->lstSchedules->item(i)->checkState() == Qt::Checked) {
            ++marcadas;
            nombre = ui->lstSchedules->item(i)->text();
        }
    }
    return marcadas == 1 ? nombre : QString();
}

// Allows, suspends or resumes the automatic name after a change of schedules. For example, with
// the box on and schedule A ticked, ticking B as well remembers 1 and turns the box off; unticking
// B finds one name again, turns the box back on and writes "A". A box that was off before is
// remembered as 0 and stays off.
void frmResourcesManager::UpdateAutoName()
{
    CalendarResourceDescription *d = GetSelRCDesc();
    if (!d || !d->Resource)
        return;
    const bool hayAgendas = d->Resource->DataProvider() && d->Resource->DataProvider()->Schedules();
    if (!hayAgendas) {
        ui->chkNameAuto->setChecked(false);
        ApplyNameAuto();
        ui->chkNameAuto->setEnabled(false);
    }
    const QString nombre = CalcAutoRCName();
    const bool posible = hayAgendas && !nombre.isEmpty();
    ui->chkNameAuto->setEnabled(posible);
    if (!posible) {
        // Stored before unticking, and just the first time: unticking can run this method again
        // through chkNameAuto_Click, and that pass would otherwise remember the forced state
        // instead of the user's.
        if (m_nAutoNameMemory == -1)
            m_nAutoNameMemory = ui->chkNameAuto->isChecked() ? 1 : 0;
        ui->chkNameAuto->setChecked(false);
        // Called directly because the box's own handler returns at once while m_bFilling is set.
        ApplyNameAuto();
        return;
    }
    if (!ui->chkNameAuto->isChecked() && m_nAutoNameMemory != 1)
        return;
    // Forgotten before the box is ticked, since ticking can come back into this method.
    m_nAutoNameMemory = -1;
    if (!ui->chkNameAuto->isChecked()) {
        ui->chkNameAuto->setChecked(true);
        ApplyNameAuto();
    }
    if (ui->txtResourceName->text() != nombre)
        ui->txtResourceName->setText(nombre);
}

// Locks the name box while the name is automatic and stores the choice in the resource, both from
// the state of the check box.
void frmResourcesManager::ApplyNameAuto()
{
    CalendarResourceDescription *d = GetSelRCDesc();
    if (!d)
        return;
    ui->txtResourceName->setEnabled(!ui->chkNameAuto->isChecked());
    d->GenerateName = ui->chkNameAuto->isChecked();
}

// Rewrites the whole list, as the number in front of each text may have moved. The selected row is
// kept by position, so after a removal it can stand for another provider. A null manager gives an
// empty list.
void frmResourcesManager::FillDataProvidersList()
{
    QListWidget *lista = ui->lstDataProviders;
    const int fila = lista->currentRow();
    lista->clear();
    for (int i = 0; m_manager && i < m_manager->DataProvidersCount(); ++i)
        lista->addItem(textoProveedor(i, m_manager->DataProvider(i)->ConnectionString()));
    Utils::mListBoxAdjustHScroll(lista);
    if (fila >= 0 && fila < lista->count())
        lista->setCurrentRow(fila);
    FillResourceDPCombo();
}

void frmResourcesManager::FillResourceDPCombo()
{
    {
        // Adding the first item to an empty combo box selects it. Unblocked, that would run
        // cmbResDP_Click and give the selected resource the first provider.
        const QSignalBlocker bloqueo(ui->cmbResDP);
        ui->cmbResDP->clear();
        for (int i = 0; m_manager && i < m_manager->DataProvidersCount(); ++i)
            ui->cmbResDP->addItem(
                textoProveedor(i, m_manager->DataProvider(i)->ConnectionString()), i);
        // Undoes the selection made by the first item; ShowSelResourceProps chooses the row that
        // fits the resource.
        ui->cmbResDP->setCurrentIndex(-1);
    }
    FillSchedulesList();
}

// Shows the schedules of the selected resource's provider, ticked where the resource lists them.
// Without a resource, a provider or its schedules, the list stays empty and its controls are
// disabled.
void frmResourcesManager::FillSchedulesList()
{
    QListWidget *lista = ui->lstSchedules;
    const int fila = lista->currentRow();
    {
        // Clearing changes the current row. Its handler would then rewrite the resource's schedule
        // numbers from an empty list and lose them.
        const QSignalBlocker bloqueo(lista);
        lista->clear();
    }
    ui->txtScheduleName->clear();
    CalendarResourceDescription *d = GetSelRCDesc();
    const auto proveedor = d && d->Resource ? d->Resource->DataProvider() : nullptr;
    if (!proveedor || !proveedor->Schedules()) {
        EnableScheduleControls(false);
        return;
    }
    EnableScheduleControls(true);
    // Covers the row and check box set after the blocker has gone: their handlers must not store
    // the list while it is being shown.
    m_bFilling = true;
    {
        // Every tick set below would otherwise count as a change by the user.
        const QSignalBlocker bloqueo(lista);
        const calendar::CalendarSchedules *agendas = proveedor->Schedules();
        for (int i = 0; i < agendas->Count(); ++i) {
            auto *item = new QListWidgetItem(agendas->Item(i).Name, lista);
            item->setData(Qt::UserRole, agendas->Item(i).Id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(d->Resource->ExistsScheduleID(agendas->Item(i).Id, false)
                    ? Qt::Checked
                    : Qt::Unchecked);
        }
    }
    if (fila >= 0 && fila < lista->count())
        lista->setCurrentRow(fila);
    ui->chkSchedulesShowAll->setChecked(d->Resource->IsSchedulesSetAll());
    m_bFilling = false;
}

void frmResourcesManager::FillResourcesList()
{
    QListWidget *lista = ui->lstResources;
    // Read before clearing, because the row is put back by position after the refill.
    const int fila = lista->currentRow();
    {
        const QSignalBlocker bloqueo(lista);
        lista->clear();
        for (int i = 0; m_manager && i < m_manager->ResourcesCount(); ++i) {
            const CalendarResourceDescription *d = m_manager->Resource(i);
            if (!d || !d->Resource)
                return;
            auto *item = new QListWidgetItem(d->Resource->Name, lista);
            // The position in the manager, which GetSelRCDesc and btnOK_Click read back.
            item->setData(Qt::UserRole, i);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(d->Enabled ? Qt::Checked : Qt::Unchecked);
        }
        // Done while signals are blocked, so that choosing the old row below is a real change and
        // runs lstResources_Click, which refreshes the properties.
        lista->setCurrentRow(-1);
    }
    if (fila >= 0 && fila < lista->count())
        lista->setCurrentRow(fila);
}

// Copies the selected resource into the boxes. Everything is enabled first, and the steps after it
// switch off what does not apply: the name box under an automatic name, the schedule controls
// without schedules.
void frmResourcesManager::ShowSelResourceProps()
{
    CalendarResourceDescription *d = GetSelRCDesc();
    if (!d || !d->Resource) {
        EnableResourceProps(false);
        return;
    }
    EnableResourceProps(true);
    // The boxes are taking the resource's own values, so their handlers must not write them back.
    m_bFilling = true;
    ui->txtResourceName->setText(d->Resource->Name);
    ui->chkNameAuto->setChecked(d->GenerateName);
    ui->txtResourceName->setEnabled(!d->GenerateName);
    if (const auto proveedor = d->Resource->DataProvider()) {
        // The provider is found by its connection string; its position is also its row, because
        // the combo box is filled in the manager's order.
        const int posicion = m_manager->DataProviderIndex(proveedor->ConnectionString());
        if (posicion >= 0 && posicion < ui->cmbResDP->count())
            ui->cmbResDP->setCurrentIndex(posicion);
    }
    // FillSchedulesList sets this box just for a provider with schedules, so the former resource's
    // tick is cleared first.
    ui->chkSchedulesShowAll->setChecked(false);
    FillSchedulesList();
    UpdateAutoName();
    m_bFilling = false;
}

void frmResourcesManager::EnableResourceProps(bool habilitado)
{
    ui->txtResourceName->setEnabled(habilitado);
    ui->chkNameAuto->setEnabled(habilitado);
    ui->cmbResDP->setEnabled(habilitado);
    EnableScheduleControls(habilitado);
}

void frmResourcesManager::EnableScheduleControls(bool habilitado)
{
    ui->chkSchedulesShowAll->setEnabled(habilitado);
    ui->lstSchedules->setEnabled(habilitado);
    ui->btnScheduleRemove->setEnabled(habilitado);
    ui->btnScheduleAdd->setEnabled(habilitado);
    ui->btnScheduleChange->setEnabled(habilitado);
}

// Refills after a schedule was added, renamed or removed. The row is kept by position: removing
// row 2 of 5 makes the schedule that moves up into row 2 the current one.
void frmResourcesManager::RefreshSchedulesList()
{
    const int fila = ui->lstSchedules->currentRow();
    // FillSchedulesList enables or disables this box itself, so its former state is saved and put
    // back.
    const bool todasHabilitado = ui->chkSchedulesShowAll->isEnabled();
    FillSchedulesList();
    ui->chkSchedulesShowAll->setEnabled(todasHabilitado);
    if (fila >= 0 && fila < ui->lstSchedules->count()) {
        // The row is made current again and its Click runs, also when the
        // refill left it current: the resource's schedule numbers follow
        // the ticks of the list as it now stands (a removed schedule's
        // number goes).
        {
            const QSignalBlocker bloqueo(ui->lstSchedules);
            ui->lstSchedules->setCurrentRow(fila);
        }
        lstSchedules_Click();
        ui->txtScheduleName->setText(ui->lstSchedules->item(fila)->text());
    }
}

// Rewrites the resource's own list through the reference, from nothing, so numbers no longer
// ticked drop out. Without a tick the list ends empty, just as under the box that shows all.
void frmResourcesManager::ApplyScheduleSelection()
{
    CalendarResourceDescription *d = GetSelRCDesc();
    if (!d || !d->Resource)
        return;
    QList<int> &ids = d->Resource->ScheduleIDs();
    ids.clear();
    if (ui->chkSchedulesShowAll->isChecked())
        return; // an empty list shows every schedule
    for (int i = 0; i < ui->lstSchedules->count(); ++i)
        if (ui->lstSchedules->item(i)->checkState() == Qt::Checked)
            ids.append(ui->lstSchedules->item(i)->data(Qt::UserRole).toInt());
}

void frmResourcesManager::lstResources_Click()
{
    if (!m_bFilling)
        ShowSelResourceProps();
}

void frmResourcesManager::txtResourceName_Change()
{
    if (m_bFilling)
        return;
    CalendarResourceDescription *d = GetSelRCDesc();
    if (!d || !d->Resource)
        return;
    // The name goes into the resource at each change of the text, and its row is rewritten to
    // match.
    d->Resource->Name = ui->txtResourceName->text();
    if (QListWidgetItem *fila = ui->lstResources->currentItem()) {
        const QSignalBlocker bloqueo(ui->lstResources);
        fila->setText(ui->txtResourceName->text());
    }
}

void frmResourcesManager::chkNameAuto_Click()
{
    if (m_bFilling)
        return;
    // The choice is stored first; UpdateAutoName then writes the name, or takes the tick back when
    // no single schedule gives one.
    ApplyNameAuto();
    UpdateAutoName();
}

void frmResourcesManager::cmbResDP_Click()
{
    if (m_bFilling)
        return;
    CalendarResourceDescription *d = GetSelRCDesc();
    if (!d || !d->Resource) {
        ShowSelResourceProps();
        return;
    }
    if (ui->cmbResDP->currentIndex() >= 0) {
        // The item's data is the provider's position in the manager. Picking a different row runs
        // this handler twice, by both connected signals, and the second run sets the same provider
        // again.
        d->Resource->SetDataProvider(
            m_manager->DataProvider(ui->cmbResDP->currentData().toInt()), false);
        // The schedules belong to the provider, so the list is rebuilt for the new one.
        FillSchedulesList();
    }
}

void frmResourcesManager::lstSchedules_Click()
{
    if (m_bFilling)
        return;
    // UpdateAutoName may change the name and its check box, whose handlers must stay quiet while
    // this one is at work.
    m_bFilling = true;
    ApplyScheduleSelection();
    UpdateAutoName();
    if (const QListWidgetItem *fila = ui->lstSchedules->currentItem())
        ui->txtScheduleName->setText(fila->text());
    m_bFilling = false;
}

void frmResourcesManager::chkSchedulesShowAll_Click()
{
    if (m_bFilling)
        return;
    // Ticking the box empties the resource's schedule numbers, and unticking it takes the ticked
    // rows again; either can change whether an automatic name is possible.
    ApplyScheduleSelection();
    UpdateAutoName();
}

void frmResourcesManager::btnScheduleAdd_Click()
{
    CalendarResourceDescription *d = GetSelRCDesc();
    const auto proveedor = d && d->Resource ? d->Resource->DataProvider() : nullptr;
    if (ui->txtScheduleName->text().isEmpty() || !proveedor || !proveedor->Schedules())
        return;
    proveedor->Schedules()->AddNewSchedule(ui->txtScheduleName->text());
    RefreshSchedulesList();
    const int filas = ui->lstSchedules->count();
    if (filas > 0) {
        // The last row is taken as the new schedule, and its name is read back from the provider
        // by its number.
        ui->lstSchedules->setCurrentRow(filas - 1);
        const int id = ui->lstSchedules->item(filas - 1)->data(Qt::UserRole).toInt();
        ui->txtScheduleName->setText(proveedor->Schedules()->GetScheduleName(id));
    }
    UpdateAutoName();
}

void frmResourcesManager::btnScheduleChange_Click()
{
    const QListWidgetItem *fila = ui->lstSchedules->currentItem();
    CalendarResourceDescription *d = GetSelRCDesc();
    const auto proveedor = d && d->Resource ? d->Resource->DataProvider() : nullptr;
    if (m_bFilling || !fila || !proveedor || !proveedor->Schedules())
        return;
    // The number and the typed name are read before the refresh, which deletes the rows and clears
    // the name box. After it fila points to a deleted item and must not be used.
    proveedor->Schedules()->RenameSchedule(
        fila->data(Qt::UserRole).toInt(), ui->txtScheduleName->text());
    RefreshSchedulesList();
    UpdateAutoName();
}

void frmResourcesManager::btnScheduleRemove_Click()
{
    const QListWidgetItem *fila = ui->lstSchedules->currentItem();
    CalendarResourceDescription *d = GetSelRCDesc();
    const auto proveedor = d && d->Resource ? d->Resource->DataProvider() : nullptr;
    if (!fila || !proveedor || !proveedor->Schedules())
        return;
    // As with renaming, fila is valid up to the refresh. The refresh also makes the resource's
    // numbers follow the remaining ticks when the row position still exists.
    proveedor->Schedules()->RemoveSchedule(fila->data(Qt::UserRole).toInt());
    RefreshSchedulesList();
    UpdateAutoName();
}

void frmResourcesManager::btnResAdd_Click()
{
    if (!m_manager)
        return;
    m_manager->AddResource(QStringLiteral("new resource"), true);
    FillResourcesList();
    // The new resource is looked for in the last row, and selecting it shows its properties.
    ui->lstResources->setCurrentRow(ui->lstResources->count() - 1);
    ShowSelResourceProps();
}

void frmResourcesManager::btnResRemove_Click()
{
    if (const QListWidgetItem *fila = ui->lstResources->currentItem()) {
        m_manager->RemoveResource(fila->data(Qt::UserRole).toInt());
        FillResourcesList();
    }
    // Needed after removing the last row: no row is selected then and no signal comes, so the
    // properties are cleared away by this call.
    ShowSelResourceProps();
}

void frmResourcesManager::btnDPAdd_Click()
{
    if (!m_manager || !EligeProveedor)
        return;
    const std::optional<QString> conexion = EligeProveedor(this);
    if (!conexion)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A connection already in the manager is not added twice, and the lists are refilled just when
    // the addition succeeds.
    if (!m_manager->FindDataProvider(*conexion) && m_manager->AddDataProvider(*conexion, 49))
        FillDataProvidersList();
    QApplication::restoreOverrideCursor();
}

void frmResourcesManager::btnDPRemove_Click()
{
    const int fila = ui->lstDataProviders->currentRow();
    if (fila < 0 || !m_manager)
        return;
    // The row number is the provider's position, as the list is filled in the manager's order.
    m_manager->RemoveDataProvider(fila);
    FillDataProvidersList();
}

void frmResourcesManager::btnOK_Click()
{
    for (int i = 0; m_manager && i < ui->lstResources->count(); ++i) {
        const QListWidgetItem *fila = ui->lstResources->item(i);
        // The ticks of the resource list are read here and nowhere else, so enabling or disabling
        // a resource takes effect with OK.
        if (CalendarResourceDescription *d = m_manager->Resource(fila->data(Qt::UserRole).toInt()))
            d->Enabled = fila->checkState() == Qt::Checked;
    }
    Cancelled = false;
    accept();
}

void frmResourcesManager::btnCancel_Click()
{
    // The caller reads the answer from this flag after the window has closed, so it is set before
    // reject.
    Cancelled = true;
    reject();
}

} // namespace tarvisol::agenda
