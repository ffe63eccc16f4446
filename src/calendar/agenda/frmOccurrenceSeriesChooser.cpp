/*
 * Words a question about a recurring event and returns the choice between that event and its
 * series. Each showing asked for by the program runs Load, which takes the texts and the
 * preselected option from the public members; the buttons then write the answer back into them.
 * Pregunta wraps one such showing in a function that gives true for the event, false for the
 * series and nothing without an OK.
 */
#include "calendar/agenda/frmOccurrenceSeriesChooser.h"
#include "ui_frmOccurrenceSeriesChooser.h"

#include <QShowEvent>

namespace tarvisol::agenda {

frmOccurrenceSeriesChooser::frmOccurrenceSeriesChooser(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::frmOccurrenceSeriesChooser>())
{
    ui->setupUi(this);
    connect(ui->btnOK, &QPushButton::clicked, this, &frmOccurrenceSeriesChooser::btnOK_Click);
    connect(
        ui->btnCancel, &QPushButton::clicked, this, &frmOccurrenceSeriesChooser::btnCancel_Click);
}

frmOccurrenceSeriesChooser::~frmOccurrenceSeriesChooser() = default;

void frmOccurrenceSeriesChooser::showEvent(QShowEvent *evento)
{
    // The texts follow the values the caller set for this showing.
    if (!evento->spontaneous())
        Load();
    QDialog::showEvent(evento);
}

void frmOccurrenceSeriesChooser::Load()
{
    if (m_bDeleteRequest) {
        ui->txtAction->setText(QStringLiteral("Quiere Borrar solo este evento o la serie?"));
        ui->optOccurrence->setText(QStringLiteral("Borrar solo este evento"));
        ui->optSeries->setText(QStringLiteral("Borrar toda la serie"));
    } else {
        ui->txtAction->setText(QStringLiteral("Quiere abrir solo este evento o la serie?"));
        ui->optOccurrence->setText(QStringLiteral("Abrir Evento actual"));
        ui->optSeries->setText(QStringLiteral("Abrir la Serie"));
    }
    // Closing by the title bar runs neither button's handler, so the false set here is the answer
    // that remains.
    m_bOK = false;
    ui->txtDescription->setText(
        QStringLiteral("'") + m_strEventSubject + QStringLiteral("' es un evento recurrente."));
    if (m_bOcurrence)
        ui->optOccurrence->setChecked(true);
    else
        ui->optSeries->setChecked(true);
    // The texts differ in length between showings, so the size is worked out after they are set.
    adjustSize();
}

void frmOccurrenceSeriesChooser::btnOK_Click()
{
    m_bOK = true;
    m_bOcurrence = ui->optOccurrence->isChecked();
    accept();
}

void frmOccurrenceSeriesChooser::btnCancel_Click()
{
    m_bOK = false;
    reject();
}

PreguntaOcurrencia frmOccurrenceSeriesChooser::Pregunta(QWidget *owner)
{
    // The owner is captured as a pointer and must outlive the function returned. A new window for
    // each question keeps an earlier choice from carrying over.
    return [owner](const QString &asunto, bool borrar) -> std::optional<bool> {
        frmOccurrenceSeriesChooser ventana(owner);
        ventana.m_bOcurrence = true;
        ventana.m_bDeleteRequest = borrar;
        ventana.m_strEventSubject = asunto;
        ventana.exec();
        if (!ventana.m_bOK)
            return std::nullopt;
        return ventana.m_bOcurrence;
    };
}

} // namespace tarvisol::agenda
