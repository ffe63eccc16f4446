#pragma once

#include "calendar/agenda/DialogoCalendario.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;

namespace Ui {
class frmSettings;
}

namespace tarvisol::calendar {
class CalendarControl;
}

namespace tarvisol::agenda {

class CalendarioAgenda;

// "Ver Formato Dia / Semana / Mes": how the calendar's views look (work week,
// first day, work hours, time scale, week and month options, tool tips). It
// reads the calendar's settings when it opens and writes them back on OK;
// the calendar keeps them in memory.
class frmSettings : public QDialog
{
    Q_OBJECT

public:
    // `agenda` holds the tool-tip mode (may be null: the mode is then left
    // alone).
    frmSettings(calendar::CalendarControl *control, CalendarioAgenda *agenda,
        QWidget *parent = nullptr);
    ~frmSettings() override;

    calendar::CalendarControl *CalendarControl() const { return m_control; }

    // The time-zone dialog the "Zona horaria ..." button opens over this one.
    std::function<void(QWidget *owner)> MuestraZonaHoraria;

    void ApplySettings();
    // OK: the work-day hours must be times and the tool-tip mode one of the
    // list's (or the box empty); what is not is told in Spanish, the box
    // takes the caret and nothing is written.
    void cmdOk_Click();
    void Option1_Click();
    QCheckBox *chkWorkDay(int indice) const;

private:
    void AddTimeScale(int minutos);
    void AddCalendarDay(int indice, int bit, const QString &caption, int valor);
    void ApplyCalendarDay(int indice, int bit, int valor);
    void reglaInicio(QCheckBox *inicio, QCheckBox *fin);
    bool ValidaOpciones();
    // The tool-tip mode of the box's text, picked or typed in any letter
    // case; none for an empty box or a text that is no mode.
    std::optional<int> modoToolTips() const;

    std::unique_ptr<Ui::frmSettings> ui;
    CuentaDialogoModal m_cuenta;
    calendar::CalendarControl *m_control;
    CalendarioAgenda *m_agenda;
    // The work-week mask and first day ApplySettings builds.
    int m_mascara = 0;
    int m_primerDia = 0;
};

} // namespace tarvisol::agenda
