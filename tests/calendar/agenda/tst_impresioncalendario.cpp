/*
 * Checks the header and footer texts of a calendar print, first by filling print options directly
 * and then through the preview dialog, whose page is written to a PDF and read back as text. Both
 * tests pass a fixed date and time, so the expected footer doesn't depend on the clock. The
 * regional formats set in initTestCase shape that footer and must be in place before either test
 * runs.
 */
#include "calendar/agenda/ImpresionCalendario.h"
#include "platform/calendar/CalendarControl.h"
#include "session/FormatoRegional.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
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
        // Fixes the formats behind the expected strings, so 15/12/2026 and 09:05 come out the same
        // whatever the machine's regional settings are.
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
    // Text left over from another print: PreparaImpresion has to clear the fields it doesn't use,
    // or this would appear in the middle of the new footer.
    o.PageFooter.Text2 = QStringLiteral("resto de otra impresión");
    const QDateTime primera(QDate(2026, 12, 15), QTime(9, 5));
    PreparaImpresion(o, QStringLiteral("Agenda de Laura"), primera);
    QCOMPARE(o.PageHeader.Text1, QStringLiteral("Tarvisol"));
    QCOMPARE(o.PageHeader.Text2, QStringLiteral("Agenda de Laura"));
    QCOMPARE(o.PageHeader.Text3, QStringLiteral("Página &P de &N"));
    QCOMPARE(o.PageFooter.Text1, QStringLiteral("Fecha: 15/12/2026"));
    QVERIFY(o.PageFooter.Text2.isEmpty());
    QCOMPARE(o.PageFooter.Text3, QStringLiteral("Hora: 09:05"));
    // The options keep the codes &P and &N, and pageText replaces them for each page: page 2 of 4
    // gives "Página 2 de 4".
    QCOMPARE(calendar::printing::pageText(o.PageHeader.Text3, 2, 4), QStringLiteral("Página 2 de 4"));

    PreparaImpresion(o, QStringLiteral("Agenda de Laura"), primera.addSecs(60));
    QCOMPARE(o.PageFooter.Text3, QStringLiteral("Hora: 09:06"));
}

// The preview takes its own title, opens modally where the command says and
// shows the header and footer of a print made now, also before any print.
void TstImpresionCalendario::vistaPrevia()
{
    calendar::CalendarControl control;
    control.PrintOptions().PageHeader.Text2 = QStringLiteral("de la última impresión");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("vista.pdf"));
    QString titulo;
    QRect lugar;
    // Armed before the command is called, because the modal preview blocks there and this code
    // runs inside its event loop. What it sees is copied into the outer variables, since the
    // checks come after the dialog has closed.
    QTimer::singleShot(200, [&] {
        auto *d = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        titulo = d->windowTitle();
        lugar = d->geometry();
        d->grab().save(dir.filePath(QStringLiteral("vista.png")));
        // The page the preview draws, written to a file to be read back.
        QPrinter archivo(QPrinter::HighResolution);
        archivo.setOutputFormat(QPrinter::PdfFormat);
        archivo.setOutputFileName(pdf);
        // Emitting the dialog's own signal runs the drawing connected to it, this time on the PDF
        // printer.
        emit d->paintRequested(&archivo);
        // Ends the modal loop, so that mnuPrintPreview_Click returns and the checks can go on.
        d->reject();
    });
    mnuPrintPreview_Click(
        &control, QStringLiteral("Agenda de Laura"), QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
    QCOMPARE(titulo, TituloVistaPrevia);
    QCOMPARE(lugar.size(), QSize(800, 600));
    QCOMPARE(control.PrintOptions().PageHeader.Text2, QStringLiteral("Agenda de Laura"));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("vista.png"))));

    // Only the reading of the PDF depends on this tool; the checks above have already run.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
            QStringLiteral("-") });
    QVERIFY(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // "Página 1 de" stops before the total, so the check holds for any number of pages.
    for (const char *parte : { "Tarvisol", "Agenda de Laura", "Página 1 de", "Fecha: 15/12/2026",
             "Hora: 09:05" })
        QVERIFY2(texto.contains(QString::fromUtf8(parte)), qPrintable(texto.left(400)));
}

QTEST_MAIN(TstImpresionCalendario)
#include "tst_impresioncalendario.moc"
