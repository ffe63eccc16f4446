/*
 * Checks how the calendar is split into printed pages, what text and events those pages carry, and
 * the page set-up and preview windows. The page rules are tried first on plain dates, through
 * pagesFor, pageText and PrintRange. A whole print-out is then written as PDF and read back page
 * by page with pdftotext, and the windows are worked through their boxes and buttons. Pictures for
 * a person to look at go to the folder in m_capturas, which initTestCase prepares before the other
 * tests run.
 */
#include "AgendaDeMuestra.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarPageSetup.h"
#include "platform/calendar/CalendarPrinting.h"
#include "support/AvisosGuionados.h"
#include "support/TecleoDePrueba.h"
#include "support/TextoDePdf.h"

#include <QDir>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol::calendar;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

} // namespace

class TstCalendarPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void paginas_data();
    void paginas();
    void textoDePaginaTest_data();
    void textoDePaginaTest();
    void rango();
    void pdfDeVariasPaginas_data();
    void pdfDeVariasPaginas();
    void configurarPagina();
    void fechasDePagina_data();
    void fechasDePagina();
    void vistaPrevia();

private:
    // Set in initTestCase from a path fixed at build time. Unlike the PDF, which lies in a
    // temporary folder, the pictures stay after the run.
    QString m_capturas;
};

void TstCalendarPrinting::initTestCase()
{
    // Fixes the language and the date forms, so that texts do not depend on the machine. It has to
    // come before any widget is made, as a changed default does not reach QLocale objects that
    // already exist.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    m_capturas = QStringLiteral(TARVISOL_CAPTURAS);
    // mkpath also succeeds when the folder is already there. If this check fails, Qt Test runs
    // none of the other tests.
    QVERIFY(QDir().mkpath(m_capturas));
}

void TstCalendarPrinting::paginas_data()
{
    QTest::addColumn<int>("vista");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<int>("mascara");
    QTest::addColumn<QList<int>>("diasPorPagina");
    QTest::addColumn<QDate>("primerDia");

    // One bit for each day, with Sunday as 1, Monday as 2 and so on up to Friday as 32. The
    // single-day row below uses the 1 for Sunday.
    const int lunesAViernes = 2 | 4 | 8 | 16 | 32;
    QTest::newRow("un dia por pagina")
        << int(DayView) << d(2026, 12, 14) << d(2026, 12, 16) << lunesAViernes
        << QList<int>{ 1, 1, 1 } << d(2026, 12, 14);
    // Wednesday 16 to Tuesday 22 touches two weeks, and both are printed whole: 14 to 20 and 21 to
    // 27 December.
    QTest::newRow("semanas enteras desde el lunes")
        << int(WeekView) << d(2026, 12, 16) << d(2026, 12, 22) << lunesAViernes
        << QList<int>{ 7, 7 } << d(2026, 12, 14);
    QTest::newRow("semana laboral sin fin de semana")
        << int(WorkWeekView) << d(2026, 12, 14) << d(2026, 12, 27) << lunesAViernes
        << QList<int>{ 5, 5 } << d(2026, 12, 14);
    QTest::newRow("semana laboral sin dias marcados imprime la semana")
        << int(WorkWeekView) << d(2026, 12, 14) << d(2026, 12, 14) << 0 << QList<int>{ 7 }
        << d(2026, 12, 14);
    // Only Sundays are work days: the week of the 14th has its Sunday on the
    // 20th, the range ends before the next one.
    QTest::newRow("semana laboral de un solo dia")
        << int(WorkWeekView) << d(2026, 12, 14) << d(2026, 12, 20) << 1 << QList<int>{ 1 }
        << d(2026, 12, 20);
    // 1 December 2026 is a Tuesday and the 31st a Thursday. Filled up to whole weeks the page runs
    // from Monday 30 November to Sunday 3 January: 1 + 31 + 3 = 35 days.
    QTest::newRow("mes en semanas enteras")
        << int(MonthView) << d(2026, 12, 1) << d(2026, 12, 31) << lunesAViernes
        << QList<int>{ 35 } << d(2026, 11, 30);
    // A range that only touches a month prints all of it. January needs 28 December to 31 January,
    // which is 4 + 31 = 35 days.
    QTest::newRow("dos meses")
        << int(MonthView) << d(2026, 12, 20) << d(2027, 1, 3) << lunesAViernes
        << QList<int>{ 35, 35 } << d(2026, 11, 30);
    // pagesFor does not swap the dates. PrintRange does that beforehand, as rango shows.
    QTest::newRow("rango al reves no imprime nada")
        << int(DayView) << d(2026, 12, 16) << d(2026, 12, 14) << lunesAViernes << QList<int>{}
        << QDate();
}

void TstCalendarPrinting::paginas()
{
    QFETCH(int, vista);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(int, mascara);
    QFETCH(QList<int>, diasPorPagina);
    QFETCH(QDate, primerDia);

    const QList<PrintPage> paginas = printing::pagesFor(vista, desde, hasta, 1, mascara);
    QList<int> dias;
    for (const PrintPage &p : paginas)
        dias << int(p.Days.size());
    // Comparing the lists of day counts checks the number of pages and the size of each one
    // together.
    QCOMPARE(dias, diasPorPagina);
    if (!paginas.isEmpty())
        QCOMPARE(paginas.first().Days.first(), primerDia);
    if (vista == MonthView) {
        // Every month page holds the whole of its month.
        for (const PrintPage &p : paginas) {
            // Month holds the first day of its month, so the next line reaches the last one: 1
            // December plus a month is 1 January, less a day is 31 December.
            QVERIFY(p.Days.contains(p.Month));
            QVERIFY(p.Days.contains(p.Month.addMonths(1).addDays(-1)));
        }
    }
}

void TstCalendarPrinting::textoDePaginaTest_data()
{
    // The expected texts are for page 3 of 12, the numbers that textoDePaginaTest passes.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("numero y total") << "Página &P de &N" << "Página 3 de 12";
    QTest::newRow("sin marcas") << "Agenda" << "Agenda";
    // A marker is replaced wherever it stands, not just the first time.
    QTest::newRow("dos veces") << "&P/&N - &P" << "3/12 - 3";
    QTest::newRow("vacio") << "" << "";
}

void TstCalendarPrinting::textoDePaginaTest()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(printing::pageText(texto, 3, 12), esperado);
}

// Without a range the print-out covers the days on show, the whole month for
// the month view; a range set in the options wins, in either order.
void TstCalendarPrinting::rango()
{
    CalendarControl control;
    control.SetViewType(WorkWeekView);
    control.ShowDay(d(2026, 12, 16));
    QCOMPARE(control.PrintRange(), qMakePair(d(2026, 12, 14), d(2026, 12, 18)));
    control.SetViewType(MonthView);
    // The range is the month itself, without the days of the neighbouring months that fill up its
    // first and last week on the printed page.
    QCOMPARE(control.PrintRange(), qMakePair(d(2026, 12, 1), d(2026, 12, 31)));
    control.PrintOptions().DateFrom = d(2027, 1, 10);
    control.PrintOptions().DateTo = d(2027, 1, 2);
    // The dates were set the wrong way round and come back in order. Without that, pagesFor would
    // give no pages.
    QCOMPARE(control.PrintRange(), qMakePair(d(2027, 1, 2), d(2027, 1, 10)));
}

void TstCalendarPrinting::pdfDeVariasPaginas_data()
{
    QTest::addColumn<int>("vista");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<QString>("captura");
    // The page counts follow the rules checked in paginas: 14 to 27 December are two weeks, 14 to
    // 16 are three days, and 1 December to 31 January are two months.
    QTest::newRow("semanas") << int(WeekView) << d(2026, 12, 14) << d(2026, 12, 27) << 2
                             << "impresion-semana.png";
    QTest::newRow("dias") << int(DayView) << d(2026, 12, 14) << d(2026, 12, 16) << 3
                          << "impresion-dia.png";
    QTest::newRow("meses") << int(MonthView) << d(2026, 12, 1) << d(2027, 1, 31) << 2
                           << "impresion-mes.png";
}

// A print-out of several pages written as PDF: every page carries its own
// number and the total in the header, and the events of its days.
void TstCalendarPrinting::pdfDeVariasPaginas()
{
    QFETCH(int, vista);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(int, paginas);
    QFETCH(QString, captura);

    // Declared before the control so that it is destroyed after it, since the control is given its
    // address.
    prueba::ProveedorFalso proveedor;
    prueba::llenaAgendaDeMuestra(proveedor);
    CalendarControl control;
    control.SetDataProvider(&proveedor);
    // A fixed day and time keep the pages the same whenever the test runs.
    control.SetToday(QDateTime(d(2026, 12, 15), QTime(10, 20)));
    control.SetViewType(vista);
    control.ShowDay(desde);
    control.PrintOptions().DateFrom = desde;
    control.PrintOptions().DateTo = hasta;
    control.PrintOptions().PageHeader
        = { QStringLiteral("Tarvisol"), QStringLiteral("Agenda de Servicio"),
              QStringLiteral("Página &P de &N") };
    control.PrintOptions().PageFooter = { QStringLiteral("Fecha: 15/12/2026"), QString(),
        QStringLiteral("Hora: 10:20") };

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("agenda.pdf"));
    {
        // The block matters: QPdfWriter finishes the file when it is destroyed, and until then the
        // PDF is not complete enough to be measured or read.
        QPdfWriter escritor(pdf);
        escritor.setPageSize(QPageSize(QPageSize::A4));
        escritor.setPageOrientation(QPageLayout::Landscape);
        escritor.setResolution(300);
        QCOMPARE(control.PrintTo(escritor), paginas);
    }
    QVERIFY(QFileInfo(pdf).size() > 0);

    // The number of pages and the file's size have been checked by now. QSKIP leaves the function,
    // so without pdftotext no picture is made either.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed: the pages were not read back");
    // pdftotext counts pages from 1, as the printed numbers do.
    for (int i = 1; i <= paginas; ++i) {
        const QString texto = prueba::TextoDePdf(pdf, i);
        QVERIFY2(texto.contains(QStringLiteral("Página %1 de %2").arg(i).arg(paginas)),
            qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("Agenda de Servicio")));
        QVERIFY(texto.contains(QStringLiteral("Hora: 10:20")));
    }
    // Asking for a page past the last one gives no text, which shows that no further page with
    // text was written.
    QVERIFY(prueba::TextoDePdf(pdf, paginas + 1).trimmed().isEmpty());

    // The first page as a picture, to be looked at.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        const QString base = dir.filePath(QStringLiteral("pagina"));
        // With -singlefile the tool adds just ".png" to the base name and no page number, so the
        // copy below knows the name to look for.
        QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                     { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base }),
            0);
        // QFile::copy does not overwrite, so the picture of an earlier run has to go first.
        QFile::remove(m_capturas + QLatin1Char('/') + captura);
        QVERIFY(QFile::copy(base + QStringLiteral(".png"), m_capturas + QLatin1Char('/') + captura));
    }
    // Shows that the first page carries events from the sample agenda and not just its header and
    // footer.
    QVERIFY(prueba::TextoDePdf(pdf, 1).contains(QStringLiteral("Reunión diaria")));
}

// The page set-up gives the days in order and the orientation chosen; Cancel
// leaves the printer as it was.
void TstCalendarPrinting::configurarPagina()
{
    QPrinter impresora(QPrinter::HighResolution);
    // Landscape is not what a printer starts with, so a dialog that ignored the printer, or
    // changed it in spite of Cancel, would be noticed.
    impresora.setPageOrientation(QPageLayout::Landscape);
    {
        CalendarPageSetup dialogo(&impresora, d(2026, 12, 14), d(2026, 12, 18));
        QVERIFY(dialogo.findChild<QRadioButton *>()->parentWidget());
        // The buttons are found by the text they show, so a new label in the dialog must be
        // changed here too.
        QRadioButton *vertical = nullptr;
        for (QRadioButton *r : dialogo.findChildren<QRadioButton *>())
            if (r->text() == QStringLiteral("Vertical"))
                vertical = r;
        // Vertical must be there and unchecked, since the dialog has to start from the printer's
        // landscape. Checking it below is then a real change, which reject has to drop.
        QVERIFY(vertical && !vertical->isChecked());
        vertical->setChecked(true);
        dialogo.reject();
    }
    QCOMPARE(impresora.pageLayout().orientation(), QPageLayout::Landscape);

    CalendarPageSetup dialogo(&impresora, d(2026, 12, 14), d(2026, 12, 18));
    // Without date functions of the host's the boxes show the day first. fechasDePagina passes
    // such functions and gets 12/14/2026 for the same day.
    QCOMPARE(dialogo.editorDesde()->text(), QStringLiteral("14/12/2026"));
    dialogo.editorDesde()->setText(QStringLiteral("04/01/2027"));
    dialogo.editorHasta()->setText(QStringLiteral("20/01/2027"));
    for (QRadioButton *r : dialogo.findChildren<QRadioButton *>())
        if (r->text() == QStringLiteral("Vertical"))
            r->setChecked(true);
    dialogo.show();
    QVERIFY(dialogo.grab().save(m_capturas + QStringLiteral("/configurar-pagina.png")));
    // Pressing the button goes through the dialog's own checks, which a direct call of accept()
    // could pass by.
    for (QPushButton *b : dialogo.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Aceptar"))
            b->click();
    QCOMPARE(dialogo.result(), int(QDialog::Accepted));
    QCOMPARE(dialogo.Desde(), d(2027, 1, 4));
    QCOMPARE(dialogo.Hasta(), d(2027, 1, 20));
    QCOMPARE(impresora.pageLayout().orientation(), QPageLayout::Portrait);
}

void TstCalendarPrinting::fechasDePagina_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hasta");
    QTest::addColumn<bool>("pega"); // pasted into the boxes, else typed
    QTest::addColumn<bool>("conEnter"); // Enter in each box, else Aceptar
    QTest::addColumn<QString>("mensaje"); // the refusal; "" none
    QTest::addColumn<QString>("enFoco"); // the box the caret ends in; "" none
    QTest::addColumn<QDate>("tomadoDesde"); // invalid: nothing accepted
    QTest::addColumn<QDate>("tomadoHasta");
    // The host's rules: month first, a two-digit year in this century.
    const QDate nada;
    // Month first, so "1/4/27" is 4 January 2027 and not 1 April.
    QTest::newRow("en orden, por el anfitrion")
        << "1/4/27" << "1/20/27" << false << false << "" << "" << d(2027, 1, 4) << d(2027, 1, 20);
    QTest::newRow("pegadas enteras")
        << "1/4/27" << "1/20/27" << true << false << "" << "" << d(2027, 1, 4) << d(2027, 1, 20);
    QTest::newRow("un solo dia") << "1/4/27" << "1/4/27" << false << false << "" << ""
                                 << d(2027, 1, 4) << d(2027, 1, 4);
    // An end before the start is told, never swapped.
    QTest::newRow("al reves") << "1/20/27" << "1/4/27" << false << false
                              << "La fecha hasta no puede ser menor a la fecha desde"
                              << "dtpHasta" << nada << nada;
    QTest::newRow("al reves con Enter")
        << "1/20/27" << "1/4/27" << false << true
        << "La fecha hasta no puede ser menor a la fecha desde" << "dtpHasta" << nada << nada;
    // Read in the host's order: day first is no date here.
    QTest::newRow("en otro orden") << "20/1/27" << "1/21/27" << false << false
                                   << "Debe ingresar un formato de fecha válido!!!" << "dtpDesde"
                                   << nada << nada;
    // The first box holds a good date, so the refusal has to point at the second.
    QTest::newRow("pegado lo que no es fecha")
        << "1/4/27" << "hasta el lunes" << true << false
        << "Debe ingresar un formato de fecha válido!!!" << "dtpHasta" << nada << nada;
    // An empty box gets a message of its own and not the one for a wrong format.
    QTest::newRow("en blanco") << "" << "1/4/27" << false << false << "Debe ingresar una fecha!!!"
                               << "dtpDesde" << nada << nada;
    // Enter ends each box's entry and goes on; it accepts nothing.
    QTest::newRow("Enter en las dos")
        << "1/4/27" << "1/20/27" << false << true << "" << "" << nada << nada;
}

// The page set-up's days are read with the host's rules, typed or pasted;
// what is no date, a blank or an end before the start is refused in
// Spanish with the caret back in its box; Enter in a box checks it and goes
// on without closing the dialog.
void TstCalendarPrinting::fechasDePagina()
{
    QFETCH(QString, desde);
    QFETCH(QString, hasta);
    QFETCH(bool, pega);
    QFETCH(bool, conEnter);
    QFETCH(QString, mensaje);
    QFETCH(QString, enFoco);
    QFETCH(QDate, tomadoDesde);
    QFETCH(QDate, tomadoHasta);
    // Keeps the warnings shown in mostrados, where the test reads them. It is made before the
    // dialog so that it is there for the first check.
    prueba::AvisosGuionados avisos;
    QPrinter impresora;
    // With the "yy" format QDate reads 27 as 1927, and adding 100 years gives 2027. Text that is
    // no date gives an invalid QDate, which addYears leaves invalid, so the dialog can still
    // refuse it.
    const CalendarDateTexts mesPrimero { [](const QDate &f) { return f.toString("M/d/yyyy"); },
        [](const QString &t) { return QDate::fromString(t, "M/d/yy").addYears(100); } };
    CalendarPageSetup dialogo(&impresora, d(2026, 12, 14), d(2026, 12, 18), nullptr, mesPrimero);
    QCOMPARE(dialogo.editorDesde()->text(), QStringLiteral("12/14/2026"));
    dialogo.show();
    // The test types and checks where the caret is, and a window that is not active has no
    // keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    const auto modo = pega ? prueba::Tecleo::Pegado : prueba::Tecleo::Teclas;
    for (QLineEdit *caja : { dialogo.editorDesde(), dialogo.editorHasta() }) {
        prueba::Escribe(caja, caja == dialogo.editorDesde() ? desde : hasta, modo);
        // No Enter is sent once a warning has been shown. It would check a box again and could
        // bring a second warning, while exactly one is expected.
        if (conEnter && avisos.mostrados.isEmpty())
            QTest::keyClick(caja, Qt::Key_Return);
    }
    if (!conEnter)
        for (QPushButton *b : dialogo.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Aceptar"))
                b->click();
    // first() must not be called on an empty list, hence the test for no warnings.
    QCOMPARE(avisos.mostrados.isEmpty() ? QString() : avisos.mostrados.first().texto, mensaje);
    QCOMPARE(avisos.mostrados.size(), mensaje.isEmpty() ? 0 : 1);
    if (!enFoco.isEmpty()) {
        QLineEdit *caja = dialogo.findChild<QLineEdit *>(enFoco);
        // The focus may arrive with a later event, so the check is repeated for a while before it
        // fails.
        QTRY_VERIFY(caja->hasFocus());
        // The refused text is left selected, so that typing replaces it.
        QCOMPARE(caja->selectedText(), caja->text());
    }
    // Rows without an accepted date must leave the dialog open and not accepted. That includes the
    // row with good dates where just Enter was pressed.
    QCOMPARE(dialogo.result() == QDialog::Accepted, tomadoDesde.isValid());
    QCOMPARE(dialogo.isVisible(), !tomadoDesde.isValid());
    if (tomadoDesde.isValid()) {
        QCOMPARE(dialogo.Desde(), tomadoDesde);
        QCOMPARE(dialogo.Hasta(), tomadoHasta);
    }
}

// The preview window takes the title and place given and draws the pages.
void TstCalendarPrinting::vistaPrevia()
{
    prueba::ProveedorFalso proveedor;
    prueba::llenaAgendaDeMuestra(proveedor);
    CalendarControl control;
    control.SetDataProvider(&proveedor);
    control.SetViewType(WorkWeekView);
    control.ShowDay(d(2026, 12, 16));
    control.PreviewOptions().Title = QStringLiteral("Vista previa de la agenda");
    control.PrintOptions().PageHeader.Text3 = QStringLiteral("Página &P de &N");
    // The call has to return while the window is still open, because the checks below look at it.
    // The last two numbers are its width and height.
    control.PrintPreview(false, 200, 200, 800, 600);
    auto *vista = control.findChild<QPrintPreviewDialog *>();
    QVERIFY(vista);
    QCOMPARE(vista->windowTitle(), QStringLiteral("Vista previa de la agenda"));
    QCOMPARE(vista->geometry().size(), QSize(800, 600));
    QVERIFY(QTest::qWaitForWindowExposed(vista));
    // Runs the event loop for 200 ms so that the preview can draw its pages before the picture is
    // taken.
    QTest::qWait(200);
    QVERIFY(vista->grab().save(m_capturas + QStringLiteral("/vista-previa.png")));
    // Closed while the control and the provider still exist, since the pages are drawn from them.
    vista->close();
}

// These tests open windows, so they need the QApplication that QTEST_MAIN makes when Qt Widgets is
// in use.
QTEST_MAIN(TstCalendarPrinting)
#include "tst_calendarprinting.moc"
