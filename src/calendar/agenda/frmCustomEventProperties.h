#pragma once

#include "calendar/agenda/DialogoCalendario.h"
#include "platform/calendar/CalendarEvent.h"

#include <QDialog>

#include <memory>

class QLineEdit;

namespace Ui {
class frmCustomEventProperties;
}

namespace tarvisol::agenda {

// "Propiedades Personalizadas": up to five named properties of the event
// open in the event editor. OK replaces the event's properties with the
// named rows (in memory: the editor's own OK stores the event); Cancel
// leaves them as they were.
class frmCustomEventProperties : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Filas = 5;

    explicit frmCustomEventProperties(QWidget *parent = nullptr);
    ~frmCustomEventProperties() override;

    // Shows the event's first five properties; the event must outlive the
    // dialog. Nothing happens for a null event.
    void SetEvent(calendar::CalendarEvent *ModEvent);

    QLineEdit *editPropName(int fila) const;
    QLineEdit *editPropValue(int fila) const;

    void cmdOk_Click();

private:
    std::unique_ptr<Ui::frmCustomEventProperties> ui;
    CuentaDialogoModal m_cuenta;
    calendar::CalendarEvent *m_pEvent = nullptr;
};

} // namespace tarvisol::agenda
