#pragma once

#include "calendar/agenda/DialogoCalendario.h"
#include "calendar/storage/frmCalendarDataChooser.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmResourcesManager;
}

namespace tarvisol::calendar {
class CalendarResourcesManager;
struct CalendarResourceDescription;
} // namespace tarvisol::calendar

namespace tarvisol::agenda {

// "Calendar Resources Manager": the calendar's stores (data providers), the
// resources it shows and the schedules of a store, edited on the manager the
// main window keeps. Changes reach the manager as they are made; only the
// resources' shown marks wait for OK. Cancelled tells the caller whether to
// save and apply the configuration.
class frmResourcesManager : public QDialog
{
    Q_OBJECT

public:
    explicit frmResourcesManager(
        calendar::CalendarResourcesManager *manager, QWidget *parent = nullptr);
    ~frmResourcesManager() override;

    // How the window was last closed: true after Cancel, false after OK; the
    // close box leaves it as it was (false before any closing).
    static bool Cancelled;

    calendar::CalendarResourcesManager *ResourceManager() const { return m_manager; }
    calendar::CalendarResourceDescription *GetSelRCDesc() const;
    QString CalcAutoRCName() const;

    // The type of the store the calendar has open, on which the chooser of
    // "Add..." opens (the program's database unless the caller says
    // otherwise).
    int TipoProveedorActivo = calendar::frmCalendarDataChooser::SQLServer;
    // The data-provider chooser the "Add..." button of the stores shows: the
    // chosen connection text, nothing when cancelled.
    std::function<std::optional<QString>(QWidget *owner)> EligeProveedor;

    void btnDPAdd_Click();
    void btnDPRemove_Click();
    void btnResAdd_Click();
    void btnResRemove_Click();
    void btnScheduleAdd_Click();
    void btnScheduleChange_Click();
    void btnScheduleRemove_Click();
    void btnOK_Click();
    void btnCancel_Click();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void FillDataProvidersList();
    void FillResourceDPCombo();
    void FillSchedulesList();
    void FillResourcesList();
    void ShowSelResourceProps();
    void UpdateAutoName();
    void ApplyNameAuto();
    void EnableResourceProps(bool habilitado);
    void EnableScheduleControls(bool habilitado);
    void RefreshSchedulesList();
    void ApplyScheduleSelection();

    void lstResources_Click();
    void txtResourceName_Change();
    void chkNameAuto_Click();
    void cmbResDP_Click();
    void lstSchedules_Click();
    void chkSchedulesShowAll_Click();

    std::unique_ptr<Ui::frmResourcesManager> ui;
    CuentaDialogoModal m_cuenta;
    calendar::CalendarResourcesManager *m_manager;
    bool m_bFilling = false;
    int m_nAutoNameMemory = -1;
};

} // namespace tarvisol::agenda
