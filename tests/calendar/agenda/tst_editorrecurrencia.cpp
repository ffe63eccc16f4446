/*
 * Exercises the data side of a recurrence editor without opening a window, so it runs on the
 * guiless Qt Test main. The tests move values between three shapes: the Campos the boxes would
 * hold, the CalendarRecurrencePattern that is stored, and the calendar event that owns the series.
 * Conversions are tried in both directions, because list positions count from 0 while pattern
 * values such as months and days count from 1. Validation comes before writing a pattern, and the
 * last two tests cover loading a series from an event and turning a series back into a single
 * event.
 */
#include "calendar/agenda/EditorEvento.h"
#include "calendar/agenda/EditorRecurrencia.h"
#include "platform/calendar/ProveedorFalso.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::calendar;
using namespace tarvisol::agenda::recurrencia;

// Qt Test runs the private slots in the order they are declared and pairs a slot with the one of
// the same name ending in _data, which supplies its rows.
class TstEditorRecurrencia : public QObject
{
    Q_OBJECT

private slots:
    void listas();
    void tiposDeDia_data();
    void tiposDeDia();
    void horaFin_data();
    void horaFin();
    void patronDesdeCampos_data();
    void patronDesdeCampos();
    void camposDesdePatron();
    void finDesconocido();
    void seleccionDelCalendario();
    void validaCampos_data();
    void validaCampos();
    void carga();
    void quitaRecurrencia();
};

// The start times run every half hour from 00:00 to 24:00; the lists of the
// pages hold their texts in order.
void TstEditorRecurrencia::listas()
{
    // Half-hour steps from 00:00 to 23:30 make 48 entries, and 24:00 is added at the end as the
    // 49th, so position 1 is 00:30.
    const QStringList horas = HorasInicio();
    QCOMPARE(horas.size(), 49);
    QCOMPARE(horas.at(1), QStringLiteral("00:30"));
    QCOMPARE(horas.last(), QStringLiteral("24:00"));
    // The duration texts begin with their minutes because HoraFin reads the number at the front;
    // the part in brackets is for the reader.
    QCOMPARE(Duraciones().size(), 10);
    QCOMPARE(Duraciones().at(4), QStringLiteral("60 minutos (1 hora)"));
    QCOMPARE(Duraciones().last(), QStringLiteral("2880 minutos (2 dias)"));
    QCOMPARE(DiasDelMes().size(), 31);
    QCOMPARE(Ordinales().last(), QStringLiteral("ultimo"));
    // The flag changes the spelling, not the place: position 2 is the weekend in both lists, so
    // one set of index conversions can serve both.
    QCOMPARE(TiposDeDia(false).at(2), QStringLiteral("fin de semana"));
    QCOMPARE(TiposDeDia(true).at(2), QStringLiteral("Fin de Semana"));
    QCOMPARE(Meses().at(8), QStringLiteral("Septiembre"));
}

// The masks give Sunday bit 1 and Saturday bit 64, so 62 (2+4+8+16+32) is Monday to Friday and 65
// (1+64) the weekend. Positions 0 to 2 hold these groups, and the single days follow from Sunday
// at 3 to Saturday at 9.
void TstEditorRecurrencia::tiposDeDia_data()
{
    QTest::addColumn<int>("mascara");
    QTest::addColumn<int>("posicion");
    QTest::addColumn<int>("mascaraDePosicion");
    QTest::newRow("cualquier dia") << 127 << 0 << 127;
    QTest::newRow("dia de semana") << 62 << 1 << 62;
    QTest::newRow("fin de semana") << 65 << 2 << 65;
    QTest::newRow("domingo") << 1 << 3 << 1;
    QTest::newRow("sabado") << 64 << 9 << 64;
    // 128 + 4 is 132; the bit above the seven days is dropped, leaving 4, which is Tuesday at
    // position 5. The way back therefore gives 4 and not 132.
    QTest::newRow("bits de mas") << (128 | 4) << 5 << 4;
    // Monday with Wednesday makes 10, which no list entry stands for. It falls to position 0, so a
    // round trip through the list widens it to 127, the whole week.
    QTest::newRow("dos dias sueltos") << (2 | 8) << 0 << 127;
    QTest::newRow("ninguno") << 0 << 0 << 127;
}

// A day kind shows at its place in the lists; a mask not in them shows
// "dia"; a position gives its mask back.
void TstEditorRecurrencia::tiposDeDia()
{
    QFETCH(int, mascara);
    QFETCH(int, posicion);
    QFETCH(int, mascaraDePosicion);
    QCOMPARE(WhichDayMask2index(mascara), posicion);
    QCOMPARE(index2WhichDayMask(posicion), mascaraDePosicion);
    // Positions outside 0 to 9 give an empty mask. The -1 matters in practice, since it is the
    // position of a list without a selection.
    QCOMPARE(index2WhichDayMask(-1), 0);
    QCOMPARE(index2WhichDayMask(10), 0);
}

void TstEditorRecurrencia::horaFin_data()
{
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("duracion");
    QTest::addColumn<QString>("fin");
    // 09:00 plus 90 is 10:30. The English "minutes" is the ending UpdateControlsFromPattern puts
    // in the duration box, so it has to be read back.
    QTest::newRow("como se muestra") << "09:00"
                                     << "90 minutes"
                                     << "10:30";
    QTest::newRow("numero solo") << "09:00"
                                 << "90"
                                 << "10:30";
    // 23:30 plus 60 minutes passes midnight and wraps to 00:30; the 1 inside the brackets must not
    // be added to the 60.
    QTest::newRow("de la lista") << "23:30"
                                 << "60 minutos (1 hora)"
                                 << "00:30";
    // A duration without a leading number counts as zero minutes, which leaves the end equal to
    // the start instead of blank.
    QTest::newRow("sin numero") << "09:00"
                                << "mucho"
                                << "09:00";
    // 24:00 is a valid entry of the start list although QTime cannot hold it, so it is taken as
    // midnight: 0 plus 30 minutes gives 00:30.
    QTest::newRow("fin del dia") << "24:00"
                                 << "30"
                                 << "00:30";
    // A start without a colon is not a time, so there is no end to show and the result is blank.
    QTest::newRow("hora sin minutos") << "9"
                                      << "30"
                                      << "";
}

// The end time is the start plus the minutes at the start of the duration.
void TstEditorRecurrencia::horaFin()
{
    QFETCH(QString, inicio);
    QFETCH(QString, duracion);
    QFETCH(QString, fin);
    QCOMPARE(HoraFin(inicio, duracion), fin);
}

// The expected list is the pattern's options flattened to four numbers: the type from 1 to 6, then
// that type's own values, with 0 in the places it does not use.
void TstEditorRecurrencia::patronDesdeCampos_data()
{
    QTest::addColumn<int>("pagina");
    QTest::addColumn<bool>("el");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QList<int>>("opciones");
    QTest::newRow("diario cada 4 dias") << int(Diaria) << false << "4" << QList<int> { 1, 4, 0, 0 };
    // The typed 9 must be ignored when the working-day option is chosen: the interval is written
    // as 1, followed by 1 for the option itself.
    QTest::newRow("diario laboral") << int(Diaria) << true << "9" << QList<int> { 1, 1, 1, 0 };
    // Monday is 2 and Friday 32, so the third value is 34, after the interval of 2 weeks.
    QTest::newRow("semanal") << int(Semanal) << false << "2" << QList<int> { 2, 2, 2 | 32, 0 };
    // Position 14 in the list of days becomes day 15, since the list starts at day 1.
    QTest::newRow("mensual cada 2 meses")
        << int(Mensual) << false << "2" << QList<int> { 3, 2, 15, 0 };
    // The interval 3 comes first, then ordinal position 4 stored as 5, then day kind position 1
    // turned into its mask 62.
    QTest::newRow("mensual el") << int(Mensual) << true << "3" << QList<int> { 4, 3, 5, 62 };
    // Month position 10 is stored as 11 (November) and day position 29 as 30. The yearly page has
    // no number box, hence the blank number.
    QTest::newRow("anual") << int(Anual) << false << "" << QList<int> { 5, 11, 30, 0 };
    // Ordinal position 1 and month position 1 are both stored as 2; day kind position 5 is
    // Tuesday, whose mask is 4.
    QTest::newRow("anual el") << int(Anual) << true << "" << QList<int> { 6, 2, 2, 4 };
}

// Each page writes its type and its own values, as the boxes hold them.
void TstEditorRecurrencia::patronDesdeCampos()
{
    QFETCH(int, pagina);
    QFETCH(bool, el);
    QFETCH(QString, numero);
    QFETCH(QList<int>, opciones);
    // The boxes of the four pages are filled together, so a page that picked up a neighbour's
    // value would show in the four numbers compared below.
    Campos c = CamposIniciales(std::nullopt);
    c.horaInicio = QStringLiteral("08:30");
    c.duracion = QStringLiteral("90 minutes");
    // The page and its "el" choice together decide the recurrence type; the type itself is not a
    // field of the boxes.
    c.pagina = Pagina(pagina);
    c.cadaDiaLaboral = el;
    c.cadaNDias = numero;
    c.cadaNSemanas = numero;
    c.diasSemana = DayMask::Monday | DayMask::Friday;
    c.mensualEl = el;
    c.mensualDiaDelMes = 14;
    c.mensualCadaNMeses = numero;
    c.mensualOrdinal = 4;
    c.mensualTipoDia = 1;
    c.mensualElCadaNMeses = numero;
    c.anualEl = el;
    c.anualMes = 10;
    c.anualDiaDelMes = 29;
    c.anualOrdinal = 1;
    c.anualTipoDia = 5;
    c.anualElMes = 1;
    c.fechaInicio = agenda::TextoFecha(QDate(2026, 3, 2));
    c.fin = FinRango::TrasRepeticiones;
    c.repeticiones = QStringLiteral("3");
    // Writing a pattern expects boxes that have passed validation, so the test keeps the same
    // order: validate first, then convert.
    QVERIFY(!ValidaCampos(c));
    CalendarRecurrencePattern p;
    UpdatePatternFromControls(c, p);
    const auto datos = p.Options.toOptionsData();
    QCOMPARE((QList<int> { datos[0], datos[1], datos[2], datos[3] }), opciones);
    QCOMPARE(p.EventStartTime, QTime(8, 30));
    QCOMPARE(p.EventDuration, 90);
    QCOMPARE(p.PatternStartDate, QDate(2026, 3, 2));
    QCOMPARE(p.endMethod(), PatternEnd::AfterOccurrences);
    QCOMPARE(p.PatternEndAfterOccurrences, 3);
}

// The boxes show the pattern's page and values; the count box shows 10 and
// the end date five days after today unless the pattern ends by them.
void TstEditorRecurrencia::camposDesdePatron()
{
    const QDate hoy(2026, 5, 1);
    CalendarRecurrencePattern p;
    p.EventStartTime = QTime(7, 15);
    p.EventDuration = 45;
    p.PatternStartDate = QDate(2026, 3, 2);
    // The last weekend day of December: three values that have to come out as list positions 4, 2
    // and 11.
    p.Options.Type = RecurrenceType::YearlyNth;
    p.Options.yearlyNth.WhichDay = OrdinalLast;
    p.Options.yearlyNth.DayMask = DayMask::WeekendDay;
    p.Options.yearlyNth.MonthOfYear = 12;
    p.setEndMethod(PatternEnd::ByDate);
    p.PatternEndDate = QDate(2030, 12, 31);
    Campos c = CamposIniciales(std::nullopt);
    UpdateControlsFromPattern(p, c, hoy);
    QCOMPARE(c.horaInicio, QStringLiteral("07:15"));
    QCOMPARE(c.duracion, QStringLiteral("45 minutes"));
    // The end time is not stored in the pattern; it is worked out from 07:15 plus 45 minutes.
    QCOMPARE(c.horaFin, QStringLiteral("08:00"));
    QCOMPARE(c.pagina, Anual);
    QVERIFY(c.anualEl);
    QCOMPARE(c.anualOrdinal, 4);
    QCOMPARE(c.anualTipoDia, 2);
    QCOMPARE(c.anualElMes, 11);
    QCOMPARE(c.fechaInicio, agenda::TextoFecha(QDate(2026, 3, 2)));
    QCOMPARE(c.fin, FinRango::PorFecha);
    QCOMPARE(c.fechaFin, agenda::TextoFecha(QDate(2030, 12, 31)));
    QCOMPARE(c.repeticiones, QStringLiteral("10"));

    // The same boxes are filled a second time on purpose, so that values left from the yearly
    // pattern would be noticed.
    p.setEndMethod(PatternEnd::AfterOccurrences);
    p.PatternEndAfterOccurrences = 3;
    p.Options.Type = RecurrenceType::Daily;
    p.Options.daily.EveryWorkDay = true;
    p.Options.daily.DayInterval = 4;
    UpdateControlsFromPattern(p, c, hoy);
    QCOMPARE(c.pagina, Diaria);
    QVERIFY(c.cadaDiaLaboral);
    // With the working-day option on, the box shows 1 and the stored interval of 4 is not
    // displayed.
    QCOMPARE(c.cadaNDias, QStringLiteral("1"));
    QCOMPARE(c.repeticiones, QStringLiteral("3"));
    // 1 May plus five days. The 2030 date shown before must give way to it, since the pattern no
    // longer ends by date.
    QCOMPARE(c.fechaFin, agenda::TextoFecha(QDate(2026, 5, 6)));
    // The yearly page keeps what it showed.
    QCOMPARE(c.anualElMes, 11);
}

// A stored end the window does not know selects no end option, and writing
// the boxes back leaves the pattern's end as it was.
void TstEditorRecurrencia::finDesconocido()
{
    CalendarRecurrencePattern p;
    p.PatternStartDate = QDate(2026, 3, 2);
    // The value goes straight into the field, because setEndMethod takes a PatternEnd and 7 stands
    // for an end this window has no option for.
    p.PatternEndMethod = 7;
    p.PatternEndDate = QDate(2027, 1, 1);
    Campos c = CamposIniciales(std::nullopt);
    UpdateControlsFromPattern(p, c, QDate(2026, 1, 1));
    QCOMPARE(c.fin, FinRango::Ninguno);
    UpdatePatternFromControls(c, p);
    QCOMPARE(p.PatternEndMethod, 7);
    QCOMPARE(p.PatternEndDate, QDate(2027, 1, 1));
}

// The monthly and yearly lists start on the day, weekday and month of the
// calendar's selection; without one they have no selection, and writing
// such a page gives 0 for those values.
void TstEditorRecurrencia::seleccionDelCalendario()
{
    // 12 March gives position 11 in the days and 2 in the months. Thursday is at position 7, four
    // places after Sunday at 3.
    const Campos c = CamposIniciales(QDate(2026, 3, 12)); // a Thursday
    QCOMPARE(c.mensualDiaDelMes, 11);
    QCOMPARE(c.mensualTipoDia, 7);
    QCOMPARE(TiposDeDia(false).at(c.mensualTipoDia), QStringLiteral("jueves"));
    QCOMPARE(c.anualMes, 2);
    QCOMPARE(c.anualElMes, 2);
    // The ordinal does not follow the selection: 12 March 2026 is the second Thursday of its
    // month, yet the list starts on its first entry.
    QCOMPARE(c.mensualOrdinal, 0);

    Campos sin = CamposIniciales(std::nullopt);
    QCOMPARE(sin.mensualDiaDelMes, -1);
    QCOMPARE(sin.anualTipoDia, -1);
    // The start time and date are given readable texts so that the unselected lists are the one
    // thing left open in this conversion.
    sin.horaInicio = QStringLiteral("09:00");
    sin.fechaInicio = agenda::TextoFecha(QDate(2026, 3, 2));
    sin.pagina = Anual;
    sin.anualEl = true;
    CalendarRecurrencePattern p;
    UpdatePatternFromControls(sin, p);
    QCOMPARE(p.Options.yearlyNth.DayMask, 0);
    QCOMPARE(p.Options.yearlyNth.MonthOfYear, 0);
    // The ordinal list has a selection even without a calendar date, at position 0, so it is
    // written as 1 while the other two values are 0.
    QCOMPARE(p.Options.yearlyNth.WhichDay, 1);
}

void TstEditorRecurrencia::validaCampos_data()
{
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<int>("fin");
    QTest::addColumn<QString>("fechaFin");
    // The number is the refused field as an int: 0 for the start time, 1 for the start date and 2
    // for the end date.
    QTest::addColumn<int>("invalido"); // -1 none
    const QString dia = agenda::TextoFecha(QDate(2026, 3, 2));
    QTest::newRow("todo bien") << "09:30" << dia << int(FinRango::PorFecha) << dia << -1;
    QTest::newRow("medianoche final") << "24:00" << dia << int(FinRango::SinFin) << "" << -1;
    QTest::newRow("hora sin dos puntos") << "0930" << dia << int(FinRango::SinFin) << "" << 0;
    // The colon is in place here, but 75 is outside the minutes of an hour, so the shape of the
    // text alone is not enough.
    QTest::newRow("minutos de mas") << "09:75" << dia << int(FinRango::SinFin) << "" << 0;
    QTest::newRow("fecha de inicio") << "09:30"
                                     << "ayer" << int(FinRango::SinFin) << "" << 1;
    // The series ends by a count in this row, so the unreadable end date is not looked at; the
    // next row has the same text and is refused.
    QTest::newRow("fecha final sin usar")
        << "09:30" << dia << int(FinRango::TrasRepeticiones) << "x" << -1;
    QTest::newRow("fecha final") << "09:30" << dia << int(FinRango::PorFecha) << "x" << 2;
}

// OK needs a start time and the dates it uses.
void TstEditorRecurrencia::validaCampos()
{
    QFETCH(QString, hora);
    QFETCH(QString, inicio);
    QFETCH(int, fin);
    QFETCH(QString, fechaFin);
    QFETCH(int, invalido);
    Campos c;
    c.horaInicio = hora;
    c.duracion = QStringLiteral("60 minutes");
    c.fechaInicio = inicio;
    c.fin = FinRango(fin);
    c.fechaFin = fechaFin;
    const auto r = ValidaCampos(c);
    // An empty optional means nothing is wrong and is mapped to -1, a number none of the fields
    // has.
    QCOMPARE(r ? int(r->campo) : -1, invalido);
}

// A master keeps its pattern; an occurrence or an exception gives its
// series; a single event becomes a new weekly series of its own times.
void TstEditorRecurrencia::carga()
{
    prueba::ProveedorFalso proveedor;
    CalendarEvent m;
    m.Subject = QStringLiteral("Serie");
    CalendarRecurrencePattern p;
    p.EventStartTime = QTime(9, 0);
    p.EventDuration = 60;
    p.PatternStartDate = QDate(2026, 3, 3);
    const int idMaestro = proveedor.agregaSerie(m, p);
    // Read back from the provider because the stored copy carries the RecurrencePatternID that
    // ties the event to its pattern.
    const CalendarEvent maestro = proveedor.eventos[idMaestro];

    const auto deMaestro = CargaRecurrencia(maestro, std::nullopt, &proveedor);
    QVERIFY(deMaestro);
    QVERIFY(!deMaestro->actualizarDesdeEvento && !deMaestro->nuevaRecurrencia);
    QCOMPARE(deMaestro->patron.RecurrencePatternID, maestro.RecurrencePatternID);

    // A copy of the master with another state is enough to act as an occurrence: the pattern id it
    // carries leads back to the series.
    CalendarEvent ocurrencia = maestro;
    ocurrencia.RecurrenceState = EventRecurrence::Occurrence;
    const auto deOcurrencia = CargaRecurrencia(ocurrencia, std::nullopt, &proveedor);
    QVERIFY(deOcurrencia);
    QVERIFY(deOcurrencia->actualizarDesdeEvento);
    QCOMPARE(deOcurrencia->maestro, maestro);
    // Without a provider the series of an occurrence cannot be looked up, so the result is empty
    // and callers must test it before use.
    QVERIFY(!CargaRecurrencia(ocurrencia, std::nullopt, nullptr));

    CalendarEvent simple;
    simple.StartDateTime = QDateTime(QDate(2026, 3, 12), QTime(10, 15));
    simple.EndDateTime = QDateTime(QDate(2026, 3, 12), QTime(11, 45));
    // 10:15 to 11:45 gives the 90 minutes, and 12 March 2026 being a Thursday gives the weekly
    // day. The new series has no end until the user sets one.
    const auto nueva = CargaRecurrencia(simple, std::nullopt, &proveedor);
    QVERIFY(nueva && nueva->nuevaRecurrencia);
    QCOMPARE(nueva->maestro.RecurrenceState, EventRecurrence::Master);
    QCOMPARE(nueva->patron.EventStartTime, QTime(10, 15));
    QCOMPARE(nueva->patron.EventDuration, 90);
    QCOMPARE(nueva->patron.PatternStartDate, QDate(2026, 3, 12));
    QCOMPARE(nueva->patron.Options.Type, RecurrenceType::Weekly);
    QCOMPARE(nueva->patron.Options.weekly.DayOfWeekMask, DayMask::Thursday);
    QCOMPARE(nueva->patron.endMethod(), PatternEnd::NoEnd);
}

// Without its recurrence a master is a single event at the series' first
// occurrence, which may come after the pattern's start date; it keeps the
// pattern's id so that the calendar removes that series.
void TstEditorRecurrencia::quitaRecurrencia()
{
    CalendarRecurrencePattern p;
    p.RecurrencePatternID = 7;
    p.EventStartTime = QTime(9, 0);
    p.EventDuration = 90;
    p.PatternStartDate = QDate(2026, 3, 2); // a Monday
    p.Options.Type = RecurrenceType::Weekly;
    // The pattern starts on Monday 2 March but falls on Wednesdays, so its first occurrence is 4
    // March, two days after the start date.
    p.Options.weekly.DayOfWeekMask = DayMask::Wednesday;
    CalendarEvent m;
    m.RecurrenceState = EventRecurrence::Master;
    m.RecurrencePatternID = 7;
    m.StartDateTime = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    // A master's end lies at the far end of the series. It must be replaced by the first
    // occurrence's own end, 09:00 plus 90 minutes, or the single event would last for thousands of
    // years.
    m.EndDateTime = QDateTime(QDate(9999, 12, 30), QTime(10, 30));
    QuitaRecurrencia(m, p);
    QCOMPARE(m.RecurrenceState, EventRecurrence::NotRecurring);
    QCOMPARE(m.RecurrencePatternID, 7);
    QCOMPARE(m.StartDateTime, QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    QCOMPARE(m.EndDateTime, QDateTime(QDate(2026, 3, 4), QTime(10, 30)));
}

// This main creates a QCoreApplication, which cannot carry widgets; a test that opens a window
// needs QTEST_MAIN. The moc include that follows is needed because the Q_OBJECT class is defined
// in a .cpp.
QTEST_GUILESS_MAIN(TstEditorRecurrencia)
#include "tst_editorrecurrencia.moc"
