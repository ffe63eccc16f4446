#include "calendar/agenda/ImpresionCalendario.h"
#include "platform/calendar/CalendarControl.h"
#include "session/FormatoRegional.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::agenda;

class TstImpresionCalendario : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
        ModGlobal::Regional().FormatoHora = QStringLiteral("HH:mm");
    }
    void encabezadoYPie();
    void vistaPrevia();
};

// The header names the program and the agenda and numbers the pages; the
// footer carries the date and time of each print, so two prints a minute
// apart differ.
void TstImpresionCalendario::encabezadoYPie()
{
    calendar::CalendarPrintOptions o;
    o.PageFooter.Text2 = QStringLiteral("resto de otra impresión");
    const QDateTime primera(QDate(2026, 12, 15), QTime(9, 5));
    PreparaImpresion(o, QStringLiteral("Agenda de Laura"), primera);
    QCOMPARE(o.PageHeader.Text1, QStringLiteral("Tarvisol"));
    QCOMPARE(o.PageHeader.Text2, QStringLiteral("Agenda de Laura"));
    QCOMPARE(o.PageHeader.Text3, QStringLiteral("Página &P de &N"));
    QCOMPARE(o.PageFooter.Text1, QStringLiteral("Fecha: 15/12/2026"));
    QVERIFY(o.PageFooter.Text2.isEmpty());
    QCOMPARE(o.PageFooter.Text3, QStringLiteral("Hora: 09:05"));
    QCOMPARE(calendar::printing::pageText(o.PageHeader.Text3, 2, 4), QStringLiteral("Página 2 de 4"));

    PreparaImpresion(o, QStringLiteral("Agenda de Laura"), primera.addSecs(60));
    QCOMPARE(o.PageFooter.Text3, QStringLiteral("Hora: 09:06"));
}

// The preview takes its own title, keeps the texts of the last print and
// opens modally where the command says.
void TstImpresionCalendario::vistaPrevia()
{
    calendar::CalendarControl control;
    control.PrintOptions().PageHeader.Text2 = QStringLiteral("de la última impresión");
    QString titulo;
    QRect lugar;
    QTimer::singleShot(200, [&] {
        auto *d = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        titulo = d->windowTitle();
        lugar = d->geometry();
        d->reject();
    });
    mnuPrintPreview_Click(&control);
    QCOMPARE(titulo, TituloVistaPrevia);
    QCOMPARE(lugar.size(), QSize(800, 600));
    QCOMPARE(control.PrintOptions().PageHeader.Text2, QStringLiteral("de la última impresión"));
}

QTEST_MAIN(TstImpresionCalendario)
#include "tst_impresioncalendario.moc"
