#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/frmSettings.h"
#include "platform/calendar/CalendarControl.h"
#include "session/FormatoRegional.h"
#include "support/ControlesDePrueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::agenda;
using calendar::CalendarControl;
using calendar::CalendarViewOptions;

using prueba::hijo;

namespace {

bool mismasOpciones(const CalendarViewOptions &a, const CalendarViewOptions &b)
{
    return a.WorkWeekMask == b.WorkWeekMask && a.FirstDayOfWeek == b.FirstDayOfWeek
        && a.WorkDayStartTime == b.WorkDayStartTime && a.WorkDayEndTime == b.WorkDayEndTime
        && a.TimeScale == b.TimeScale && a.WeeksCount == b.WeeksCount
        && a.WeekShowTimeAsClock == b.WeekShowTimeAsClock
        && a.WeekShowEndTime == b.WeekShowEndTime
        && a.MonthShowTimeAsClock == b.MonthShowTimeAsClock
        && a.MonthShowEndTime == b.MonthShowEndTime
        && a.MonthCompressWeekendDays == b.MonthCompressWeekendDays
        && a.TimeDisplayFlags == b.TimeDisplayFlags && a.TooltipEnabled == b.TooltipEnabled
        && a.AddNewText == b.AddNewText;
}

// Every control of the dialog as text, to compare two openings.
QStringList estado(frmSettings &d)
{
    QStringList r;
    for (QCheckBox *c : d.findChildren<QCheckBox *>())
        r << c->objectName() + QLatin1Char('=') + QString::number(c->isChecked());
    for (QComboBox *c : d.findChildren<QComboBox *>())
        r << c->objectName() + QLatin1Char('=') + c->currentText();
    r << hijo<QLineEdit>(d, "txtOthAddNew")->text();
    return r;
}

} // namespace

class TstFrmSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        ModGlobal::Regional().FormatoHora = QStringLiteral("HH:mm");
    }
    void aceptarYReabrir();
    void cancelar();
    void reglas();
};

// OK writes every choice into the calendar, keeps the view on show, and the
// next opening shows the same values.
void TstFrmSettings::aceptarYReabrir()
{
    CalendarControl control;
    CalendarioAgenda agenda;
    agenda.setControl(&control);
    control.SetViewType(calendar::MonthView);
    CalendarViewOptions o = control.ViewOptions();
    o.TimeScale = 30;
    control.SetViewOptions(o);

    QStringList vista;
    {
        frmSettings d(&control, &agenda);
        QCOMPARE(hijo<QComboBox>(d, "cmbTimeScale")->currentText(), QStringLiteral("30 minutes"));
        for (int i = 0; i < 7; ++i)
            d.chkWorkDay(i)->setChecked(i == 0 || i == 6);
        hijo<QComboBox>(d, "cmbFirstDayOfWeek")->setCurrentIndex(1); // Monday
        hijo<QComboBox>(d, "cmbTimeScale")->setCurrentIndex(2); // 10 minutes
        hijo<QComboBox>(d, "cmbStartTime")->setEditText(QStringLiteral("07:30"));
        hijo<QComboBox>(d, "cmbEndTime")->setEditText(QStringLiteral("19:15"));
        hijo<QCheckBox>(d, "chkShowTimeAsClockWeek")->setChecked(true);
        hijo<QCheckBox>(d, "chkShowEndTimeWeek")->setChecked(false);
        hijo<QCheckBox>(d, "chkComperssWeekendDays")->setChecked(true);
        hijo<QComboBox>(d, "cmbWeeksCount")->setCurrentIndex(1);
        hijo<QCheckBox>(d, "chkWVShowStartTimeAlways")->click();
        hijo<QCheckBox>(d, "chkWVShowEndTimeAlways")->click();
        hijo<QComboBox>(d, "cmbToolTipsMode")->setCurrentIndex(1);
        hijo<QLineEdit>(d, "txtOthAddNew")->setText(QStringLiteral("Doble clic para agregar"));
        d.show();
        QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
        QVERIFY(d.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/opciones-vista.png")));
        vista = estado(d);
        hijo<QPushButton>(d, "cmdOk")->click();
    }
    const CalendarViewOptions n = control.ViewOptions();
    QCOMPARE(n.WorkWeekMask, 1 | 64);
    QCOMPARE(n.FirstDayOfWeek, 2);
    QCOMPARE(n.TimeScale, 10);
    QCOMPARE(n.WorkDayStartTime, QTime(7, 30));
    QCOMPARE(n.WorkDayEndTime, QTime(19, 15));
    QVERIFY(n.WeekShowTimeAsClock && !n.WeekShowEndTime && n.MonthCompressWeekendDays);
    QCOMPARE(n.WeeksCount, 3);
    QCOMPARE(n.TimeDisplayFlags, 4 | 8);
    QCOMPARE(agenda.ToolTips_Mode(), 1);
    QCOMPARE(n.AddNewText, QStringLiteral("Doble clic para agregar"));
    QCOMPARE(control.ViewType(), int(calendar::MonthView));

    frmSettings otra(&control, &agenda);
    QCOMPARE(estado(otra), vista);
}

// Cancel writes nothing, but "Restaurar las opciones originales" has already
// cleared the always-show flags.
void TstFrmSettings::cancelar()
{
    CalendarControl control;
    CalendarViewOptions o = control.ViewOptions();
    o.TimeDisplayFlags = 1 | 2 | 4;
    control.SetViewOptions(o);
    {
        frmSettings d(&control, nullptr);
        for (int i = 0; i < 7; ++i)
            d.chkWorkDay(i)->setChecked(false);
        hijo<QComboBox>(d, "cmbTimeScale")->setCurrentIndex(0);
        hijo<QPushButton>(d, "cmdCancel")->click();
    }
    QVERIFY(mismasOpciones(control.ViewOptions(), o));
    {
        frmSettings d(&control, nullptr);
        hijo<QRadioButton>(d, "Option1")->click();
        d.reject();
    }
    QCOMPARE(control.ViewOptions().TimeDisplayFlags, 0);
}

// The end box of a view follows its start box; an unticked always-show box
// leaves its flag on; no work day at all is a mask of 0; a text that is no
// time leaves the hour as it was.
void TstFrmSettings::reglas()
{
    CalendarControl control;
    CalendarViewOptions o = control.ViewOptions();
    o.TimeDisplayFlags = 2; // month end on, month start off
    control.SetViewOptions(o);
    frmSettings d(&control, nullptr);
    auto *inicio = hijo<QCheckBox>(d, "chkMVShowStartTimeAlways");
    auto *fin = hijo<QCheckBox>(d, "chkMVShowEndTimeAlways");
    QVERIFY(!inicio->isChecked() && !fin->isEnabled() && !fin->isChecked());
    inicio->click();
    QVERIFY(fin->isEnabled());
    fin->click();
    inicio->click();
    QVERIFY(!fin->isEnabled() && !fin->isChecked());
    for (int i = 0; i < 7; ++i)
        d.chkWorkDay(i)->setChecked(false);
    hijo<QComboBox>(d, "cmbStartTime")->setEditText(QStringLiteral("temprano"));
    d.cmdOk_Click();
    QCOMPARE(control.ViewOptions().WorkWeekMask, 0);
    QCOMPARE(control.ViewOptions().TimeDisplayFlags, 2);
    QCOMPARE(control.ViewOptions().WorkDayStartTime, o.WorkDayStartTime);
}

QTEST_MAIN(TstFrmSettings)
#include "tst_frmsettings.moc"
