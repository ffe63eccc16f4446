/*
 * Drives the advanced options window against a real CalendarControl and a CalendarioAgenda, which
 * between them hold the settings. The window reads its boxes from both when it is built, and OK
 * writes them back, so the tests set values first, build the window, press a button and then look
 * at the two objects. One test covers how the time mark's bits map to the radio buttons, one
 * accepts a fully changed window and opens it again, and one cancels. The helpers turn a window's
 * state into text and compare two sets of options.
 */
#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/frmAdvancedOptions.h"
#include "platform/calendar/CalendarControl.h"
#include "support/ControlesDePrueba.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::agenda;
using calendar::CalendarControl;
using calendar::CalendarControlOptions;

using prueba::hijo;

namespace {

// Every check box and option of the window as text, to compare openings.
QStringList estado(frmAdvancedOptions &d)
{
    // The list follows the order of the child widgets, which is the same for two windows of this
    // class, so plain equality is enough. Buttons that cannot be checked, such as OK, are left
    // out.
    QStringList r;
    for (QAbstractButton *b : d.findChildren<QAbstractButton *>())
        if (b->isCheckable())
            r << b->objectName() + QLatin1Char('=') + QString::number(b->isChecked());
    return r;
}

// The comparison names its fields one by one. An option added to the window has to be added here
// too, or the cancel test will not notice it being written.
bool mismas(const CalendarControlOptions &a, const CalendarControlOptions &b)
{
    return a.EnableInPlaceEditEventSubject_ByMouseClick
        == b.EnableInPlaceEditEventSubject_ByMouseClick
        && a.EnableInPlaceEditEventSubject_AfterEventResize
        == b.EnableInPlaceEditEventSubject_AfterEventResize
        && a.EnableInPlaceEditEventSubject_ByF2 == b.EnableInPlaceEditEventSubject_ByF2
        && a.EnableInPlaceEditEventSubject_ByTab == b.EnableInPlaceEditEventSubject_ByTab
        && a.EnableInPlaceCreateEvent == b.EnableInPlaceCreateEvent
        && a.UseOutlookFontGlyphs == b.UseOutlookFontGlyphs
        && a.EnableDayViewPrevNextEventButtons == b.EnableDayViewPrevNextEventButtons
        && a.DayViewTimeScaleShowMinutes == b.DayViewTimeScaleShowMinutes
        && a.DayViewCurrentTimeMarkFlags == b.DayViewCurrentTimeMarkFlags;
}

} // namespace

class TstFrmAdvancedOptions : public QObject
{
    Q_OBJECT

private slots:
    void marcaDeHora_data();
    void marcaDeHora();
    void aceptarYReabrir();
    void cancelar();
};

// The flags are bits: 1 marks today, 2 marks every day and 4 adds the printout. The columns give
// the value read, the radio button and print box shown, and the value OK writes.
void TstFrmAdvancedOptions::marcaDeHora_data()
{
    QTest::addColumn<int>("leida");
    QTest::addColumn<QString>("opcion");
    QTest::addColumn<bool>("imprimir");
    QTest::addColumn<int>("escrita");
    QTest::newRow("ninguna") << 0 << "optTimeMarkNone" << false << 0;
    // The print bit alone still ticks the box, but with no mark chosen it has no meaning and is
    // written back as 0.
    QTest::newRow("ninguna con imprimir se ignora") << 4 << "optTimeMarkNone" << true << 0;
    QTest::newRow("hoy") << 1 << "optTimeMarkForToday" << false << 1;
    QTest::newRow("siempre") << 2 << "optTimeMarkAlways" << false << 2;
    // 3 holds both marks, while the radio buttons can show one. OK then writes 2, so the bit for
    // today is lost on saving.
    QTest::newRow("ambos bits: gana siempre") << 3 << "optTimeMarkAlways" << false << 2;
    QTest::newRow("hoy impreso") << 5 << "optTimeMarkForToday" << true << 5;
    QTest::newRow("siempre impreso") << 6 << "optTimeMarkAlways" << true << 6;
}

// The current-time mark read into the options and written back; "Print" is
// off while "None" is chosen.
void TstFrmAdvancedOptions::marcaDeHora()
{
    QFETCH(int, leida);
    QFETCH(QString, opcion);
    QFETCH(bool, imprimir);
    QFETCH(int, escrita);
    CalendarControl control;
    CalendarControlOptions o = control.Options();
    o.DayViewCurrentTimeMarkFlags = leida;
    // The options must be in the control before the window is built, since the checks right after
    // the constructor already expect them in the boxes.
    control.SetOptions(o);
    // There is no agenda in this test; the window has to open and accept OK with a null one.
    frmAdvancedOptions d(&control, nullptr);
    QVERIFY(d.findChild<QRadioButton *>(opcion)->isChecked());
    auto *imprime = hijo<QCheckBox>(d, "chkTimeMarkPrint");
    QCOMPARE(imprime->isChecked(), imprimir);
    QCOMPARE(imprime->isEnabled(), opcion != QLatin1String("optTimeMarkNone"));
    d.btnOK_Click();
    QCOMPARE(control.Options().DayViewCurrentTimeMarkFlags, escrita);
}

// OK writes every option, switch, scrolling and the reminders; the next
// opening shows the same.
void TstFrmAdvancedOptions::aceptarYReabrir()
{
    CalendarControl control;
    CalendarioAgenda agenda;
    // Reminders are switched on first so that clicking their box turns them off, a change that can
    // be seen afterwards.
    control.EnableReminders(true);
    QList<bool> cambios;
    QStringList vista;
    {
        frmAdvancedOptions d(&control, &agenda);
        d.CambiaDialogosPropios = [&](bool propios) { cambios << propios; };
        // One click reverses a box whatever it held, so the expectations below can be written as
        // the opposite of the defaults.
        const char *invertir[] = { "chkEditSubject_ByMouseClick", "chkEditSubject_AfterResize",
            "chkEditSubject_ByF2", "chkEditSubject_ByTab", "chkInplaceCreateEvent",
            "chkUseOutlookFontGlyphs", "chkShowMinutes", "chkEnablePrevNextEventButtons",
            "chkScrollingV_DayView", "chkScrollingH_DayView", "chkScrollingV_WeekView",
            "chkScrollingV_MonthView", "chkEnableReminders",
            "chkDisableDragging_ForRecurrenceEvents", "chkDisableInPlaceCreateEvents_ForSaSu",
            "chkUseBuiltInDialogs" };
        for (const char *n : invertir)
            hijo<QCheckBox>(d, n)->click();
        // The mark is chosen before the print box because that box is disabled while "None" is
        // selected, and click() does nothing on a disabled button.
        hijo<QRadioButton>(d, "optTimeMarkAlways")->click();
        hijo<QCheckBox>(d, "chkTimeMarkPrint")->click();
        d.show();
        QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
        QVERIFY(d.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/opciones-avanzadas.png")));
        // Taken before OK, as what the user last saw; the second window must show exactly this.
        vista = estado(d);
        hijo<QPushButton>(d, "btnOK")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    const CalendarControlOptions &o = control.Options();
    // A default-constructed set of options is the reference for what the untouched control held
    // before the clicks.
    const CalendarControlOptions porOmision;
    QCOMPARE(o.EnableInPlaceEditEventSubject_ByMouseClick,
        !porOmision.EnableInPlaceEditEventSubject_ByMouseClick);
    QCOMPARE(o.EnableInPlaceEditEventSubject_AfterEventResize,
        !porOmision.EnableInPlaceEditEventSubject_AfterEventResize);
    QCOMPARE(o.EnableInPlaceEditEventSubject_ByF2, !porOmision.EnableInPlaceEditEventSubject_ByF2);
    QCOMPARE(o.EnableInPlaceEditEventSubject_ByTab, !porOmision.EnableInPlaceEditEventSubject_ByTab);
    QCOMPARE(o.EnableInPlaceCreateEvent, !porOmision.EnableInPlaceCreateEvent);
    QCOMPARE(o.UseOutlookFontGlyphs, !porOmision.UseOutlookFontGlyphs);
    QCOMPARE(o.DayViewTimeScaleShowMinutes, !porOmision.DayViewTimeScaleShowMinutes);
    QCOMPARE(o.EnableDayViewPrevNextEventButtons, !porOmision.EnableDayViewPrevNextEventButtons);
    // 2 for the mark on every day plus 4 for the printout, stored as 6.
    QCOMPARE(o.DayViewCurrentTimeMarkFlags, 2 | 4);
    QVERIFY(!agenda.EnableScrollV_DayView && !agenda.EnableScrollH_DayView);
    QVERIFY(!agenda.EnableScrollV_WeekView && !agenda.EnableScrollV_MonthView);
    // Scrolling is kept twice, as a switch of the agenda and in the control itself, and OK has to
    // bring both into line.
    QVERIFY(!control.ScrollEnabled(calendar::DayView, Qt::Vertical));
    QVERIFY(!control.ScrollEnabled(calendar::DayView, Qt::Horizontal));
    QVERIFY(!control.ScrollEnabled(calendar::WeekView, Qt::Vertical));
    QVERIFY(!control.ScrollEnabled(calendar::MonthView, Qt::Vertical));
    QVERIFY(!control.RemindersActive());
    QVERIFY(agenda.DisableDragging_ForRecurrenceEvents);
    QVERIFY(agenda.DisableInPlaceCreateEvents_ForSaSu);
    QVERIFY(agenda.g_bUseBuiltInCalendarDialogs);
    // The callback is told once, with true, because the click turned the built-in dialogs on.
    QCOMPARE(cambios, QList<bool>{ true });

    // The first window is already destroyed here, so what this one shows can come only from the
    // control and the agenda.
    frmAdvancedOptions otra(&control, &agenda);
    QCOMPARE(estado(otra), vista);
    otra.CambiaDialogosPropios = [&](bool propios) { cambios << propios; };
    otra.btnOK_Click();
    QCOMPARE(cambios.size(), 1); // unchanged: not told again
}

// Cancel writes nothing.
void TstFrmAdvancedOptions::cancelar()
{
    CalendarControl control;
    CalendarioAgenda agenda;
    control.EnableReminders(true);
    // A copy, not a reference, so that it keeps the old values if the control's options change.
    const CalendarControlOptions antes = control.Options();
    {
        frmAdvancedOptions d(&control, &agenda);
        // Everything that can be clicked is changed first, so a value written in spite of Cancel
        // would differ from the start.
        for (QCheckBox *c : d.findChildren<QCheckBox *>())
            c->click();
        hijo<QRadioButton>(d, "optTimeMarkNone")->click();
        hijo<QPushButton>(d, "btnCancel")->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    QVERIFY(mismas(control.Options(), antes));
    QVERIFY(control.RemindersActive());
    QVERIFY(control.ScrollEnabled(calendar::DayView, Qt::Vertical));
    QVERIFY(agenda.EnableScrollV_DayView && !agenda.DisableDragging_ForRecurrenceEvents);
    QVERIFY(!agenda.g_bUseBuiltInCalendarDialogs);
}

QTEST_MAIN(TstFrmAdvancedOptions)
#include "tst_frmadvancedoptions.moc"
