#include "calendar/agenda/frmTimeZone.h"
#include "platform/calendar/CalendarControl.h"
#include "support/ControlesDePrueba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::agenda;
using calendar::CalendarControl;
using calendar::CalendarTimeZone;

using prueba::hijo;

namespace {

int posicionDe(CalendarControl &control, const char *id)
{
    const QList<CalendarTimeZone> &zonas = control.TimeZones();
    for (int k = 0; k < zonas.size(); ++k)
        if (zonas.at(k).Id == id)
            return k;
    return -1;
}

// A calendar of a fixed day whose own zone is `actual`.
void prepara(CalendarControl &control, const char *actual = "America/Argentina/Buenos_Aires")
{
    control.SetToday(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    control.SetCurrentTimeZone(CalendarTimeZone::fromId(actual, 2026));
}

} // namespace

class TstFrmTimeZone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    }
    void abreEnElMedio();
    void zonaActual_data();
    void zonaActual();
    void reglaDeLaZonaElegida();
    void aceptarSinMostrar();
    void sinAjusteYReabrir();
    void cancelar();
};

// With no additional zone the list opens at its middle (a half going to the
// even neighbour), the adjust box follows that zone, and the zone's controls
// are off while the zone is not shown.
void TstFrmTimeZone::abreEnElMedio()
{
    CalendarControl control;
    prepara(control);
    const int n = int(control.TimeZones().size());
    QVERIFY(n > 100);
    int medio = n / 2;
    if (n % 2 && medio % 2)
        ++medio;
    frmTimeZone d(&control);
    auto *lista = hijo<QComboBox>(d, "cmbTimeZone2");
    QCOMPARE(lista->count(), n);
    QCOMPARE(lista->currentIndex(), medio);
    QCOMPARE(lista->currentText(), control.TimeZones().at(medio).DisplayName);
    QVERIFY(!hijo<QCheckBox>(d, "chkShowAdditionalTimeZone")->isChecked());
    QVERIFY(!lista->isEnabled());
    QVERIFY(!hijo<QLineEdit>(d, "txtLabel2")->isEnabled());
    QVERIFY(!hijo<QCheckBox>(d, "chkAutoAdjustDaylight2")->isEnabled());
    hijo<QCheckBox>(d, "chkShowAdditionalTimeZone")->click();
    QVERIFY(lista->isEnabled() && hijo<QLineEdit>(d, "txtLabel2")->isEnabled());
}

void TstFrmTimeZone::zonaActual_data()
{
    QTest::addColumn<QByteArray>("zona");
    QTest::addColumn<bool>("visible");
    QTest::newRow("sin horario de verano") << QByteArray("America/Argentina/Buenos_Aires") << false;
    QTest::newRow("con horario de verano") << QByteArray("Europe/Madrid") << true;
}

// The calendar's own zone is shown, not changeable; its adjust box only
// appears for a zone that changes its clocks.
void TstFrmTimeZone::zonaActual()
{
    QFETCH(QByteArray, zona);
    QFETCH(bool, visible);
    CalendarControl control;
    prepara(control, zona.constData());
    frmTimeZone d(&control);
    auto *actual = hijo<QComboBox>(d, "cmbTimeZone");
    QVERIFY(!actual->isEnabled());
    QCOMPARE(actual->currentText(), control.CurrentTimeZone().DisplayName);
    QVERIFY(actual->currentText().contains(QString::fromLatin1(zona).replace('_', ' ')));
    auto *ajuste = hijo<QCheckBox>(d, "chkAutoAdjustDaylight1");
    QCOMPARE(!ajuste->isHidden(), visible);
    QCOMPARE(ajuste->isChecked(), visible);
    QVERIFY(!ajuste->isEnabled());
}

// Picking a zone without a daylight rule switches its adjust box off; one
// with the rule switches it on, ticked.
void TstFrmTimeZone::reglaDeLaZonaElegida()
{
    CalendarControl control;
    prepara(control);
    frmTimeZone d(&control);
    hijo<QCheckBox>(d, "chkShowAdditionalTimeZone")->click();
    auto *lista = hijo<QComboBox>(d, "cmbTimeZone2");
    auto *ajuste = hijo<QCheckBox>(d, "chkAutoAdjustDaylight2");
    lista->setCurrentIndex(posicionDe(control, "Asia/Tokyo"));
    QVERIFY(!ajuste->isEnabled());
    QVERIFY(!ajuste->isChecked());
    lista->setCurrentIndex(posicionDe(control, "Europe/Madrid"));
    QVERIFY(ajuste->isEnabled());
    QVERIFY(ajuste->isChecked());
}

// A zone chosen while the box "Mostrar zona horaria adicional" is off still
// becomes the additional zone, only not shown; the labels are written.
void TstFrmTimeZone::aceptarSinMostrar()
{
    CalendarControl control;
    prepara(control);
    {
        frmTimeZone d(&control);
        hijo<QLineEdit>(d, "txtLabel")->setText(QStringLiteral("Buenos Aires"));
        hijo<QLineEdit>(d, "txtLabel2")->setText(QStringLiteral("Tokio"));
        hijo<QComboBox>(d, "cmbTimeZone2")->setCurrentIndex(posicionDe(control, "Asia/Tokyo"));
        hijo<QPushButton>(d, "cmdOk")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    const calendar::CalendarViewOptions &o = control.ViewOptions();
    QCOMPARE(o.AdditionalTimeZone.Id, QByteArray("Asia/Tokyo"));
    QVERIFY(!o.ShowAdditionalTimeZone);
    QCOMPARE(o.TimeZoneLabel, QStringLiteral("Buenos Aires"));
    QCOMPARE(o.AdditionalTimeZoneLabel, QStringLiteral("Tokio"));
}

// A zone kept without its daylight adjustment gets zero biases in the
// calendar's list; the next opening shows it chosen, shown and unticked, and
// the day view shows its clock beside the calendar's own.
void TstFrmTimeZone::sinAjusteYReabrir()
{
    CalendarControl control;
    prepara(control);
    const int madrid = posicionDe(control, "Europe/Madrid");
    QVERIFY(madrid >= 0);
    QVERIFY(control.TimeZones().at(madrid).IsDaylightAdjusted());
    {
        frmTimeZone d(&control);
        hijo<QCheckBox>(d, "chkShowAdditionalTimeZone")->click();
        hijo<QComboBox>(d, "cmbTimeZone2")->setCurrentIndex(madrid);
        hijo<QLineEdit>(d, "txtLabel")->setText(QStringLiteral("Local"));
        hijo<QLineEdit>(d, "txtLabel2")->setText(QStringLiteral("Madrid"));
        QVERIFY(hijo<QCheckBox>(d, "chkAutoAdjustDaylight2")->isChecked());
        hijo<QCheckBox>(d, "chkAutoAdjustDaylight2")->click();
        d.show();
        QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
        QVERIFY(d.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/zona-horaria.png")));
        d.cmdOk_Click();
    }
    const CalendarTimeZone &enLista = control.TimeZones().at(madrid);
    QCOMPARE(enLista.StandardBias, 0);
    QCOMPARE(enLista.DaylightBias, 0);
    QVERIFY(control.ViewOptions().ShowAdditionalTimeZone);
    QVERIFY(control.ViewOptions().AdditionalTimeZone.IsSameAs(enLista));
    QVERIFY(!control.ViewOptions().AdditionalTimeZone.IsDaylightAdjusted());
    // Standard time all year: one hour ahead of UTC also in July.
    QCOMPARE(control.ViewOptions().AdditionalTimeZone.offsetFromUtc(
                 QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC)),
        3600);

    frmTimeZone otra(&control);
    QCOMPARE(hijo<QComboBox>(otra, "cmbTimeZone2")->currentIndex(), madrid);
    QVERIFY(hijo<QCheckBox>(otra, "chkShowAdditionalTimeZone")->isChecked());
    QVERIFY(!hijo<QCheckBox>(otra, "chkAutoAdjustDaylight2")->isChecked());
    QCOMPARE(hijo<QLineEdit>(otra, "txtLabel2")->text(), QStringLiteral("Madrid"));

    control.SetViewType(calendar::DayView);
    control.ShowDay(QDate(2026, 12, 15));
    control.resize(900, 620);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QVERIFY(control.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/zona-adicional-dia.png")));
}

// Cancel writes nothing, neither the labels nor the zone nor its biases.
void TstFrmTimeZone::cancelar()
{
    CalendarControl control;
    prepara(control);
    const int madrid = posicionDe(control, "Europe/Madrid");
    {
        frmTimeZone d(&control);
        hijo<QCheckBox>(d, "chkShowAdditionalTimeZone")->click();
        hijo<QComboBox>(d, "cmbTimeZone2")->setCurrentIndex(madrid);
        hijo<QCheckBox>(d, "chkAutoAdjustDaylight2")->click();
        hijo<QLineEdit>(d, "txtLabel")->setText(QStringLiteral("Otra"));
        hijo<QPushButton>(d, "cmdCancel")->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    const calendar::CalendarViewOptions &o = control.ViewOptions();
    QVERIFY(!o.AdditionalTimeZone.isValid());
    QVERIFY(!o.ShowAdditionalTimeZone);
    QVERIFY(o.TimeZoneLabel.isEmpty());
    QVERIFY(control.TimeZones().at(madrid).IsDaylightAdjusted());
}

QTEST_MAIN(TstFrmTimeZone)
#include "tst_frmtimezone.moc"
