/*
 * Lets the user edit an event's custom properties as rows of a name box and a value box. SetEvent
 * keeps a plain pointer to the event and fills the rows from it, and the OK handler rebuilds the
 * event's property set through that same pointer before closing. Without an event, OK just closes
 * the dialog.
 */
#include "calendar/agenda/frmCustomEventProperties.h"
#include "ui_frmCustomEventProperties.h"

#include "shared/Controles.h"

#include <QLayout>
#include <QLineEdit>

namespace tarvisol::agenda {

frmCustomEventProperties::frmCustomEventProperties(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::frmCustomEventProperties>())
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui->cmdOk, &QPushButton::clicked, this, &frmCustomEventProperties::cmdOk_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// forward-declares it.
frmCustomEventProperties::~frmCustomEventProperties() = default;

// Looks the box up by its array name and row number. SetEvent and cmdOk_Click use the result
// unchecked, so the form needs a box for each row from 0 to Filas - 1.
QLineEdit *frmCustomEventProperties::editPropName(int fila) const
{
    return qobject_cast<QLineEdit *>(
        controles::Arreglo(this, QStringLiteral("editPropName")).value(fila));
}

QLineEdit *frmCustomEventProperties::editPropValue(int fila) const
{
    return qobject_cast<QLineEdit *>(
        controles::Arreglo(this, QStringLiteral("editPropValue")).value(fila));
}

void frmCustomEventProperties::SetEvent(calendar::CalendarEvent *ModEvent)
{
    if (!ModEvent)
        return;
    m_pEvent = ModEvent;
    const QStringList nombres = ModEvent->CustomProperties.names();
    for (int i = 0; i < Filas; ++i) {
        const bool hay = i < nombres.size();
        // Rows past the last property are blanked: an event with two properties fills rows 0 and 1
        // and empties rows 2 to 4.
        editPropName(i)->setText(hay ? nombres.at(i) : QString());
        editPropValue(i)->setText(
            hay ? ModEvent->CustomProperties.value(nombres.at(i)).toString() : QString());
    }
}

void frmCustomEventProperties::cmdOk_Click()
{
    if (m_pEvent) {
        // Cleared first, so a property whose row was renamed or blanked does not stay beside the
        // new ones.
        m_pEvent->CustomProperties.clear();
        for (int i = 0; i < Filas; ++i) {
            // The name is trimmed but the value is kept as typed. A row with a blank name is
            // dropped together with its value.
            const QString nombre = editPropName(i)->text().trimmed();
            if (!nombre.isEmpty())
                m_pEvent->CustomProperties.set(nombre, editPropValue(i)->text());
        }
    }
    accept();
}

} // namespace tarvisol::agenda
