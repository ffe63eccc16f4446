#pragma once

#include "calendar/agenda/OcurrenciaOSerie.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class frmOccurrenceSeriesChooser;
}

namespace tarvisol::agenda {

// Asks, before a recurring event is opened or deleted, whether the action
// concerns only the event picked or its whole series. The caller sets the
// three values, shows the window modally, then reads m_bOK and m_bOcurrence.
// It touches no event and no row.
class frmOccurrenceSeriesChooser : public QDialog
{
    Q_OBJECT

public:
    explicit frmOccurrenceSeriesChooser(QWidget *parent = nullptr);
    ~frmOccurrenceSeriesChooser() override;

    // In: the option preselected (true this event alone). Out, after OK: the
    // option chosen.
    bool m_bOcurrence = true;
    // In: the delete wording (true) or the open wording (false).
    bool m_bDeleteRequest = false;
    // In: the event's subject, shown in the question.
    QString m_strEventSubject;
    // Out: true only when the window was closed with OK.
    bool m_bOK = false;

    // The question that shows this window modally over `owner`.
    static PreguntaOcurrencia Pregunta(QWidget *owner);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void Load();
    void btnOK_Click();
    void btnCancel_Click();

    std::unique_ptr<Ui::frmOccurrenceSeriesChooser> ui;
};

} // namespace tarvisol::agenda
