/*
 * Checks that the dialog for an event's custom properties changes the caller's event on OK and
 * leaves it alone on Esc. SetEvent takes a pointer and OK writes through it, so the event must
 * still exist at that moment. Each test starts from seven properties and compares them afterwards
 * as name=value texts.
 */
#include "calendar/agenda/frmCustomEventProperties.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tarvisol::agenda;
using tarvisol::calendar::CalendarEvent;

namespace {

CalendarEvent conSiete()
{
    CalendarEvent e;
    for (int i = 1; i <= 7; ++i)
        e.CustomProperties.set(QStringLiteral("p%1").arg(i), QStringLiteral("v%1").arg(i));
    return e;
}

// The pairs follow the order that names() gives, so the comparisons depend on that order too.
QStringList pares(const CalendarEvent &e)
{
    QStringList r;
    for (const QString &n : e.CustomProperties.names())
        r << n + QLatin1Char('=') + e.CustomProperties.value(n).toString();
    return r;
}

} // namespace

class TstPropiedadesPersonalizadas : public QObject
{
    Q_OBJECT

private slots:
    void aceptar();
    void cancelar();
};

// The first five properties are shown; OK keeps exactly what the five rows
// name: blank names are dropped, a repeated name takes the lower row's value,
// values are kept untrimmed.
void TstPropiedadesPersonalizadas::aceptar()
{
    CalendarEvent e = conSiete();
    // The count follows the dialog's lifetime, so the inner block destroys the dialog before the
    // second check.
    const int antes = ModalFormsRunningCounter;
    {
        frmCustomEventProperties d;
        QCOMPARE(ModalFormsRunningCounter, antes + 1);
        d.SetEvent(&e);
        QCOMPARE(d.editPropName(4)->text(), QStringLiteral("p5"));
        QCOMPARE(d.editPropValue(4)->text(), QStringLiteral("v5"));
        d.editPropName(1)->setText(QStringLiteral("   "));
        d.editPropName(3)->setText(QStringLiteral(" p1 "));
        d.editPropValue(3)->setText(QStringLiteral(" de abajo "));
        d.show();
        QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
        QVERIFY(d.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/propiedades.png")));
        d.findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
    }
    QCOMPARE(ModalFormsRunningCounter, antes);
    // Row 2 is blank and drops p2; row 4 is trimmed to p1 and its value replaces v1, so p4 is
    // gone; p6 and p7 never had a row.
    QCOMPARE(pares(e), (QStringList { QStringLiteral("p1= de abajo "), QStringLiteral("p3=v3"),
                           QStringLiteral("p5=v5") }));
}

// Cancel leaves the event's properties exactly as they were.
void TstPropiedadesPersonalizadas::cancelar()
{
    CalendarEvent e = conSiete();
    const QStringList antes = pares(e);
    frmCustomEventProperties d;
    d.SetEvent(&e);
    // On OK this blank name would drop p1, so anything written back by Esc would show in the
    // comparison.
    d.editPropName(0)->clear();
    d.show();
    QTest::keyClick(d.editPropValue(0), Qt::Key_Escape);
    QCOMPARE(pares(e), antes);
    QVERIFY(!d.isVisible());
}

QTEST_MAIN(TstPropiedadesPersonalizadas)
#include "tst_propiedadespersonalizadas.moc"
