/*
 * Builds a window with a date picker beside a calendar control, fills it from a fresh sample
 * provider and saves what it paints as a PNG. Nothing compares the pictures: a row fails when its
 * window is not exposed, the in-place editor does not open or the file cannot be written. The
 * first test varies view, time scale and window size, the second theme and style file. Each data
 * row builds its own provider and window, so rows do not affect each other, but both tests need
 * the folder that the setup slot prepares first.
 */
#include "AgendaDeMuestra.h"

#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarDayView.h"
#include "platform/calendar/DatePicker.h"

#include <QDir>
#include <QHBoxLayout>
#include <QtTest>

using namespace tarvisol::calendar;

// Draws the week and month views of a sample agenda into PNG files, so that
// the look can be checked by eye (the files go to the build folder).
class TstCalendarCapturas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void capturas_data();
    void capturas();
    void temas_data();
    void temas();

private:
    QString m_dir;
};

void TstCalendarCapturas::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    // TARVISOL_CAPTURAS is a macro that has to expand to a plain string literal, because
    // QStringLiteral works on literals.
    m_dir = QStringLiteral(TARVISOL_CAPTURAS);
    // mkpath also succeeds when the folder already exists, so repeated runs pass. If it fails
    // here, Qt Test skips the test functions.
    QVERIFY(QDir().mkpath(m_dir));
}

void TstCalendarCapturas::capturas_data()
{
    QTest::addColumn<int>("vista");
    QTest::addColumn<int>("escala");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QSize>("tamano");
    const QSize grande(1280, 800);
    const QSize chica(860, 560);
    QTest::newRow("semana") << int(WeekView) << 30 << "calendario-semana.png" << grande;
    QTest::newRow("semana laboral")
        << int(WorkWeekView) << 30 << "calendario-semana-laboral.png" << grande;
    QTest::newRow("dia") << int(DayView) << 15 << "calendario-dia.png" << grande;
    QTest::newRow("mes") << int(MonthView) << 30 << "calendario-mes.png" << grande;
    QTest::newRow("semana chica") << int(WeekView) << 60 << "calendario-semana-chica.png" << chica;
    QTest::newRow("semana escribiendo")
        << int(WorkWeekView) << 30 << "calendario-semana-escribiendo.png" << chica;
    QTest::newRow("mes chico") << int(MonthView) << 30 << "calendario-mes-chico.png" << chica;
}

void TstCalendarCapturas::capturas()
{
    QFETCH(int, vista);
    QFETCH(int, escala);
    QFETCH(QString, archivo);
    QFETCH(QSize, tamano);

    // Declared before the window so that it is destroyed after it: the control, a child of the
    // window, keeps a valid provider for its whole life.
    prueba::ProveedorFalso proveedor;
    prueba::llenaAgendaDeMuestra(proveedor);

    QWidget ventana;
    ventana.setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    auto *fila = new QHBoxLayout(&ventana);
    auto *picker = new DatePicker(&ventana);
    picker->setFixedWidth(240);
    auto *control = new CalendarControl(&ventana);
    fila->addWidget(picker, 0, Qt::AlignTop);
    fila->addWidget(control, 1);
    // A fixed "now" keeps the pictures the same whatever day the test runs on.
    control->SetToday(QDateTime(QDate(2026, 12, 16), QTime(10, 40)));
    // The options are read, changed in one field and written back, so the others keep their
    // values.
    CalendarViewOptions o = control->ViewOptions();
    o.TimeScale = escala;
    control->SetViewOptions(o);
    control->SetViewType(vista);
    control->ShowDay(QDate(2026, 12, 16));
    control->SetDataProvider(&proveedor);
    picker->AttachToCalendarControl(control);
    ventana.resize(tamano);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    // Scrolled once the window is on screen, when the layout has given the grid its final height.
    control->dayView()->ScrollToTime(QTime(7, 30));

    // Select an event and a range so that both looks are on the picture.
    control->ActiveView()->SetSelection(QDateTime(QDate(2026, 12, 17), QTime(10, 0)),
        QDateTime(QDate(2026, 12, 17), QTime(11, 30)), false);
    for (const CalendarEvent &e : control->Events()) {
        if (e.Subject.startsWith(QLatin1String("Entrega")))
            control->ActiveView()->SelectEvent(e);
    }

    // The file name picks this case: of all the rows, just "calendario-semana-escribiendo.png"
    // contains the word.
    if (archivo.contains(QLatin1String("escribiendo"))) {
        // A new event being typed into the selection.
        control->ActiveView()->ClearEventSelection();
        QVERIFY(control->ActiveView()->StartInPlaceCreate(QStringLiteral("Visita a cliente")));
    }

    const QString ruta = QDir(m_dir).filePath(archivo);
    // grab() paints the window with its children into a pixmap, and save() takes the PNG format
    // from the file's suffix.
    QVERIFY(ventana.grab().save(ruta));
    qInfo("%s", qPrintable(ruta));
}

// The week view in each theme, to compare their looks.
void TstCalendarCapturas::temas_data()
{
    QTest::addColumn<int>("tema");
    QTest::addColumn<QString>("estilo");
    QTest::addColumn<QString>("archivo");
    QTest::newRow("2000") << int(Office2000Theme) << "" << "tema-2000.png";
    QTest::newRow("XP") << int(OfficeXPTheme) << "" << "tema-xp.png";
    QTest::newRow("2003") << int(Office2003Theme) << "" << "tema-2003.png";
    QTest::newRow("2007 azul") << int(Office2007Theme) << "" << "tema-2007.png";
    // This row and the next use the same theme as "2007 azul" and differ from it in the style
    // file.
    QTest::newRow("2007 plata") << int(Office2007Theme) << "Styles/Office2007Silver.dll"
                                << "tema-2007-plata.png";
    QTest::newRow("2007 negro") << int(Office2007Theme) << "Styles/Office2007Black.dll"
                                << "tema-2007-negro.png";
}

void TstCalendarCapturas::temas()
{
    QFETCH(int, tema);
    QFETCH(QString, estilo);
    QFETCH(QString, archivo);
    prueba::ProveedorFalso proveedor;
    prueba::llenaAgendaDeMuestra(proveedor);
    QWidget ventana;
    ventana.setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
    auto *fila = new QHBoxLayout(&ventana);
    auto *picker = new DatePicker(&ventana);
    picker->setFixedWidth(240);
    auto *control = new CalendarControl(&ventana);
    fila->addWidget(picker, 0, Qt::AlignTop);
    fila->addWidget(control, 1);
    control->SetToday(QDateTime(QDate(2026, 12, 16), QTime(10, 40)));
    control->SetViewType(WorkWeekView);
    control->ShowDay(QDate(2026, 12, 16));
    control->SetDataProvider(&proveedor);
    picker->AttachToCalendarControl(control);
    control->SetVisualStyleFile(estilo);
    control->SetThemeKind(tema);
    ventana.resize(1100, 640);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    control->dayView()->ScrollToTime(QTime(8, 0));
    const QString ruta = QDir(m_dir).filePath(archivo);
    QVERIFY(ventana.grab().save(ruta));
    qInfo("%s", qPrintable(ruta));
}

QTEST_MAIN(TstCalendarCapturas)
#include "tst_calendarcapturas.moc"
