/*
 * Drives the calendar options dialog through its widgets and checks what reaches the calendar.
 * Each test builds its own CalendarControl, opens frmSettings over it, works the controls by
 * object name and ends with OK, Cancel or reject. The result is then read back from
 * control.ViewOptions() and, for the tool-tip mode, from the CalendarioAgenda. The locale and the
 * hour format are process-wide and are set once, before the first test.
 */
#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/frmSettings.h"
#include "platform/calendar/CalendarControl.h"
#include "session/FormatoRegional.h"
#include "support/AvisosGuionados.h"
#include "support/ControlesDePrueba.h"
#include "support/SimbolosDePrueba.h"
#include "support/TecleoDePrueba.h"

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

// Compares field by field, so a new option goes unnoticed here until it is added. The time zone
// fields are not part of the comparison.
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
    // Two dialogs built the same way list their children in the same order, so the lists can be
    // compared as they are. Radio buttons and the enabled state are not recorded.
    QStringList r;
    for (QCheckBox *c : d.findChildren<QCheckBox *>())
        r << c->objectName() + QLatin1Char('=') + QString::number(c->isChecked());
    for (QComboBox *c : d.findChildren<QComboBox *>())
        r << c->objectName() + QLatin1Char('=') + c->currentText();
    r << hijo<QLineEdit>(d, "txtOthAddNew")->text();
    return r;
}

} // namespace

// Qt Test runs the private slots in the order declared, with initTestCase first; a slot ending in
// _data fills the table for the test of the same name.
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
    void tecleadoEnLasCajas_data();
    void tecleadoEnLasCajas();
};

// OK writes every choice into the calendar, keeps the view on show, and the
// next opening shows the same values.
void TstFrmSettings::aceptarYReabrir()
{
    CalendarControl control;
    CalendarioAgenda agenda;
    agenda.setControl(&control);
    // A view set beforehand, so the last check on the control can tell that OK did not switch it.
    control.SetViewType(calendar::MonthView);
    CalendarViewOptions o = control.ViewOptions();
    o.TimeScale = 30;
    control.SetViewOptions(o);

    // Declared outside the block because the first dialog is destroyed before the second one
    // opens.
    QStringList vista;
    {
        frmSettings d(&control, &agenda);
        QCOMPARE(hijo<QComboBox>(d, "cmbTimeScale")->currentText(), QStringLiteral("30 minutes"));
        // Box i stands for bit 1 << i of the mask: boxes 0 and 6 give 1 | 64 = 65.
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
        // The start box goes first: an end box is disabled while its start box is unticked, and
        // click() does nothing on a disabled box.
        hijo<QCheckBox>(d, "chkWVShowStartTimeAlways")->click();
        hijo<QCheckBox>(d, "chkWVShowEndTimeAlways")->click();
        hijo<QComboBox>(d, "cmbToolTipsMode")->setCurrentIndex(1);
        hijo<QLineEdit>(d, "txtOthAddNew")->setText(QStringLiteral("Doble clic para agregar"));
        d.show();
        // mkpath also succeeds when the folder exists; without the folder, save would fail. The
        // picture is only written, not compared with another.
        QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
        QVERIFY(d.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/opciones-vista.png")));
        // Taken before OK, so the next opening is compared with the values as they were chosen.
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

    // A new dialog has only the control and the agenda to read from, so equal lists show that the
    // values made the round trip.
    frmSettings otra(&control, &agenda);
    QCOMPARE(estado(otra), vista);
}

// Cancel writes nothing, but "Restaurar las opciones originales" has already
// cleared the always-show flags.
void TstFrmSettings::cancelar()
{
    CalendarControl control;
    CalendarViewOptions o = control.ViewOptions();
    // Starts at 7, so the first half can show the flags kept and the second half can show them
    // fall to 0.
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
        // This click writes to the control at once, which is why the reject that follows does not
        // bring the flags back.
        hijo<QRadioButton>(d, "Option1")->click();
        d.reject();
    }
    QCOMPARE(control.ViewOptions().TimeDisplayFlags, 0);
}

// The end box of a view follows its start box; an unticked always-show box
// leaves its flag on; no work day at all is a mask of 0.
void TstFrmSettings::reglas()
{
    CalendarControl control;
    CalendarViewOptions o = control.ViewOptions();
    o.TimeDisplayFlags = 2; // month end on, month start off
    control.SetViewOptions(o);
    frmSettings d(&control, nullptr);
    auto *inicio = hijo<QCheckBox>(d, "chkMVShowStartTimeAlways");
    auto *fin = hijo<QCheckBox>(d, "chkMVShowEndTimeAlways");
    // The end box is off and unticked although its flag, 2, is set: the start box decides.
    QVERIFY(!inicio->isChecked() && !fin->isEnabled() && !fin->isChecked());
    inicio->click();
    QVERIFY(fin->isEnabled());
    fin->click();
    // Unticking the start box must also untick the end box just ticked, not merely disable it.
    inicio->click();
    QVERIFY(!fin->isEnabled() && !fin->isChecked());
    for (int i = 0; i < 7; ++i)
        d.chkWorkDay(i)->setChecked(false);
    d.cmdOk_Click();
    QCOMPARE(control.ViewOptions().WorkWeekMask, 0);
    // Neither month box is ticked at OK, so bit 1 is not added and bit 2 is not removed: the value
    // stays 2.
    QCOMPARE(control.ViewOptions().TimeDisplayFlags, 2);
}

void TstFrmSettings::tecleadoEnLasCajas_data()
{
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("caja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("valor"); // the hour or mode kept; "" when refused
    QTest::addColumn<QString>("mensaje");
    const QString noHora = QStringLiteral("La hora de %1 «%2» no es una hora.");
    // Every row runs under both decimal symbols, as the outcome must not depend on them: "7.30" is
    // an hour and "7,30" is refused either way.
    for (const char *d : { ",", "." }) {
        // Adds the row and fills its first column; each use streams the other four in the order of
        // addColumn.
        const auto fila = [d](const char *nombre) -> QTestData & {
            return QTest::addRow("%s, decimal «%s»", nombre, d) << QString::fromLatin1(d);
        };
        fila("inicio 7:30") << "cmbStartTime" << "7:30" << "07:30" << "";
        fila("inicio 7.30") << "cmbStartTime" << "7.30" << "07:30" << "";
        fila("fin a las 18") << "cmbEndTime" << "18" << "18:00" << "";
        fila("inicio con coma") << "cmbStartTime" << "7,30" << "" << noHora.arg("inicio", "7,30");
        fila("inicio en palabras") << "cmbStartTime" << "abc" << "" << noHora.arg("inicio", "abc");
        fila("fin en blanco") << "cmbEndTime" << "" << "" << noHora.arg("fin", "");
        fila("fin fuera del dia") << "cmbEndTime" << "25:00" << "" << noHora.arg("fin", "25:00");
        fila("modo tecleado") << "cmbToolTipsMode" << "Custom" << "1" << "";
        fila("modo en minusculas") << "cmbToolTipsMode" << "disabled" << "2" << "";
        fila("modo que no es") << "cmbToolTipsMode" << "xyz" << ""
                               << "«xyz» no es un modo de ToolTips: elija Standard, Custom o "
                                  "Disabled.";
        // The beginning of a mode is not completed to it (it was "Custom").
        fila("comienzo de un modo") << "cmbToolTipsMode" << "Cust" << ""
                                    << "«Cust» no es un modo de ToolTips: elija Standard, Custom "
                                       "o Disabled.";
    }
}

// What is typed key by key in the work-day hours and the tool-tip mode is
// kept as typed, or refused in Spanish: the window stays open with the caret
// in the box and nothing reaches the calendar; never the old hour kept
// without a word.
void TstFrmSettings::tecleadoEnLasCajas()
{
    QFETCH(QString, decimal);
    QFETCH(QString, caja);
    QFETCH(QString, texto);
    QFETCH(QString, valor);
    QFETCH(QString, mensaje);
    prueba::SimbolosDePrueba simbolos(decimal);
    prueba::AvisosGuionados avisos;
    CalendarControl control;
    CalendarioAgenda agenda;
    agenda.setControl(&control);
    const CalendarViewOptions antes = control.ViewOptions();
    // Declared after the control and the agenda, so it is destroyed before the objects it points
    // to.
    frmSettings d(&control, &agenda);
    d.show();
    d.activateWindow();
    // Without an active window the typed keys and the focus check below would not be reliable.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Only bit 3, a mask of 8. In a refused row this valid choice must stay out of the calendar
    // too, so nothing may be written before the typed text is checked.
    for (int i = 0; i < 7; ++i)
        d.chkWorkDay(i)->setChecked(i == 3);
    auto *lista = hijo<QComboBox>(d, qPrintable(caja));
    prueba::Escribe(lista, texto, prueba::Tecleo::Teclas);
    QTest::mouseClick(hijo<QPushButton>(d, "cmdOk"), Qt::LeftButton);
    if (!mensaje.isEmpty()) {
        QVERIFY(d.isVisible());
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().texto, mensaje);
        // In an editable combo box the focus may be on the box or on the edit inside it; both
        // count.
        QVERIFY(lista->isAncestorOf(QApplication::focusWidget()) || lista->hasFocus());
        QCOMPARE(lista->currentText(), texto);
        QVERIFY(mismasOpciones(control.ViewOptions(), antes));
        QCOMPARE(agenda.ToolTips_Mode(), 0);
        return;
    }
    QVERIFY(!d.isVisible());
    QVERIFY(avisos.mostrados.isEmpty());
    const CalendarViewOptions o = control.ViewOptions();
    QCOMPARE(o.WorkWeekMask, 8);
    // Brings the three results to text under the name of their box, so one comparison serves every
    // accepted row: "18" typed in cmbEndTime is looked up as "18:00".
    const QMap<QString, QString> guardado {
        { "cmbStartTime", o.WorkDayStartTime.toString(QStringLiteral("HH:mm")) },
        { "cmbEndTime", o.WorkDayEndTime.toString(QStringLiteral("HH:mm")) },
        { "cmbToolTipsMode", QString::number(agenda.ToolTips_Mode()) } };
    QCOMPARE(guardado.value(caja), valor);
}

// Makes a main with a QApplication, which widgets need. The .moc is included after it because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TstFrmSettings)
#include "tst_frmsettings.moc"
