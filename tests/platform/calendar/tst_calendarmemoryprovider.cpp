/*
 * Checks a calendar provider that keeps its events and recurrence patterns in memory and stores
 * them in an XML file named by a connection text. The usual path is to build that text for a file
 * in a temporary folder, start the calendar with Open or Create, change it, let Close write the
 * file, and then look at the bytes or read them with a second provider. Open answers false where
 * there is no file and Create then starts an empty calendar, while Descarta ends the work without
 * writing. One test works through CalendarControl, so that series and their exceptions reach the
 * file as they do in use.
 */
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarMemoryProvider.h"
#include "support/FechasDePrueba.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol::calendar;
using prueba::dt;

namespace {

QString conexion(const QString &archivo, const QString &codificacion = QStringLiteral("iso-8859-1"))
{
    // Both values go in through a single arg call, so a "%2" inside the file name would not be
    // taken for the second marker. The quotes let the name hold a semicolon.
    return QStringLiteral("Provider=XML;Data Source='%1';Encoding=%2;").arg(archivo, codificacion);
}

// A file that cannot be opened gives a marker text, not empty bytes. Otherwise the "empty" row of
// archivoIlegible, which expects zero bytes, would also pass if the file had been deleted.
QByteArray contenido(const QString &archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
}

// True only when the whole content was taken. WriteOnly cuts an existing file to nothing first, so
// rows may reuse one name, and the file is closed on return, ready for a provider to read.
bool escribe(const QString &archivo, const QByteArray &bytes)
{
    QFile f(archivo);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An event with every member set to something other than its default.
CalendarEvent eventoCompleto()
{
    CalendarEvent e;
    // The characters <, & and " have a meaning of their own in XML, so they come back only if the
    // writer escapes them.
    e.Subject = QStringLiteral("Revisión de caldera <urgente> & \"rápida\"");
    e.Location = QStringLiteral("Calle Ñandú 5; 2º piso");
    // Line ends and tabs written raw into an XML attribute are read back as spaces. This text,
    // with a CR LF, a tab, a lone LF and spaces at both ends of its last line, shows whether they
    // are kept.
    e.Body = QStringLiteral("Primera línea\r\nSegunda\tcon tabulador\n  sangría final  ");
    e.IsMeeting = true;
    e.IsPrivate = true;
    e.LabelID = 4;
    e.BusyStatus = 3;
    e.ImportanceLevel = 2;
    e.StartDateTime = dt("2026-12-15 08:30");
    e.EndDateTime = dt("2026-12-15 10:45");
    e.IsAllDayEvent = false;
    e.IsReminder = true;
    e.ReminderMinutesBeforeStart = 25;
    e.RemainderSoundFile = QStringLiteral("/usr/share/sounds/aviso.wav");
    // One property holds a text and the other a number, so both kinds of value go through the
    // file.
    e.CustomProperties.set(QStringLiteral("Técnico"), QStringLiteral("José"));
    e.CustomProperties.set(QStringLiteral("Visitas"), 3);
    e.CustomIcons = { -1, 2, 5 };
    e.ScheduleID = 7;
    e.Cuenta = QStringLiteral("C0042");
    e.Mantenimiento = QStringLiteral("PLAN-A");
    e.TC = QStringLiteral("OT");
    // The leading zeros and the final letter would be lost if this were handled as a number.
    e.IdComprobante = QStringLiteral("0001000045120X");
    e.NombreAgenda = QStringLiteral("ANA");
    return e;
}

// Dates are given as "2026-12-15 08:30". The other members keep their defaults, and EventID is not
// set here because CreateEvent hands the number back through its second argument.
CalendarEvent evento(const QString &subject, const char *start, const char *end)
{
    CalendarEvent e;
    e.Subject = subject;
    e.StartDateTime = dt(start);
    e.EndDateTime = dt(end);
    return e;
}

} // namespace

class TstCalendarMemoryProvider : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with the function of the same name plus _data and runs it once for each
    // row that function adds. Renaming one without the other breaks the pair.
    void textoDeConexion_data();
    void textoDeConexion();
    void idaYVueltaDeTodo();
    void caracteresSegunCodificacion_data();
    void caracteresSegunCodificacion();
    void sinArchivo();
    void cambiosTrasReabrir();
    void archivoIlegible_data();
    void archivoIlegible();
    void escrituraFallidaSeDice();
    void grupoDeshecho();
    void recordatoriosPendientes();

private:
    // Lives as long as the test object and is removed with it. It is not emptied between tests or
    // rows, so files need names of their own or must be rewritten before use.
    QTemporaryDir m_dir;
};

void TstCalendarMemoryProvider::textoDeConexion_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("codificacion");
    QTest::newRow("the chooser's text")
        << "Provider=XML;Data Source='/srv/cal/events.xml';Encoding=iso-8859-1;" << true
        << "/srv/cal/events.xml"
        << "iso-8859-1";
    // The test passes /home/ana/datos as the folder, so agenda/events.xml becomes
    // /home/ana/datos/agenda/events.xml. The row also shows that the quotes and the last semicolon
    // may be left out.
    QTest::newRow("a relative name lies under the given folder")
        << "Provider=XML;Data Source=agenda/events.xml;Encoding=utf-8" << true
        << "/home/ana/datos/agenda/events.xml"
        << "utf-8";
    // The keys are matched whatever their case, and without an Encoding the answer is iso-8859-1.
    QTest::newRow("a ; inside the quotes belongs to the name")
        << "provider=xml;data source='/srv/a;b.xml'" << true << "/srv/a;b.xml"
        << "iso-8859-1";
    // A refused text leaves the file name empty, but the encoding is still expected to be the
    // default.
    QTest::newRow("another provider") << "Provider=Custom;DSN=tarvisol" << false << ""
                                      << "iso-8859-1";
    QTest::newRow("no file") << "Provider=XML;Data Source='';" << false << ""
                             << "iso-8859-1";
}

// The file and encoding a connection text names.
void TstCalendarMemoryProvider::textoDeConexion()
{
    QFETCH(QString, texto);
    QString archivo, codificacion;
    // QTEST compares with the named column of the current row. The two output values are therefore
    // checked for refused texts as well.
    QTEST(CalendarMemoryProvider::LeeConexion(
              texto, QStringLiteral("/home/ana/datos"), archivo, codificacion),
        "valido");
    QTEST(archivo, "archivo");
    QTEST(codificacion, "codificacion");
}

// Everything the calendar gives its storage comes back from the file as it
// was: a single event with every member, and a weekly series with a moved
// and a deleted occurrence, stored through the control as the user does.
void TstCalendarMemoryProvider::idaYVueltaDeTodo()
{
    const QString archivo = m_dir.filePath(QStringLiteral("idavuelta.xml"));
    CalendarEvent completo = eventoCompleto();
    int idCompleto = 0;
    int idSerie = 0;
    QList<CalendarEvent> antes;
    std::optional<CalendarRecurrencePattern> patronAntes;
    {
        // The block ends this provider's life before a second one reads the file. Open has to fail
        // here, as nothing has been written yet, and Create then starts the empty calendar.
        CalendarMemoryProvider p(conexion(archivo), m_dir.path());
        QVERIFY(!p.Open());
        QVERIFY(p.Create());
        CalendarControl control;
        control.SetViewType(WeekView);
        // The week on show matters: the occurrences of the 14th and the 17th are picked from
        // control.Events() further down, and both lie in the week of Wednesday the 16th.
        control.ShowDay(QDate(2026, 12, 16));
        control.SetDataProvider(&p);
        QVERIFY(control.StoreNewEvent(completo, nullptr, &idCompleto));

        // Mondays and Thursdays from the 14th, six times: 14, 17, 21, 24, 28 and 31 December. The
        // 45 minutes from 07:30 agree with the 08:15 end of the event stored with the pattern.
        CalendarRecurrencePattern patron;
        patron.EventStartTime = QTime(7, 30);
        patron.EventDuration = 45;
        patron.PatternStartDate = QDate(2026, 12, 14);
        patron.Options.Type = RecurrenceType::Weekly;
        patron.Options.weekly.DayOfWeekMask = DayMask::Monday | DayMask::Thursday;
        patron.setEndMethod(PatternEnd::AfterOccurrences);
        patron.PatternEndAfterOccurrences = 6;
        patron.CustomProperties.set(QStringLiteral("Zona"), QStringLiteral("Norte"));
        CalendarEvent ronda
            = evento(QStringLiteral("Ronda"), "2026-12-14 07:30", "2026-12-14 08:15");
        ronda.IsReminder = true;
        ronda.ReminderMinutesBeforeStart = 10;
        QVERIFY(control.StoreNewEvent(ronda, &patron, &idSerie));

        // Thursday 17 moves to 11:00; Monday 14 is deleted.
        CalendarEvent jueves, lunes;
        // Both occurrences are copied out before either is changed, so the calls below do not
        // depend on the control's list while it is being altered.
        for (const CalendarEvent &e : control.Events()) {
            if (e.Subject == QLatin1String("Ronda") && e.StartDateTime.date().day() == 17)
                jueves = e;
            if (e.Subject == QLatin1String("Ronda") && e.StartDateTime.date().day() == 14)
                lunes = e;
        }
        // Shows that the series was spread into occurrences. Changing one of them must end as an
        // exception of the pattern and leave the rest of the series alone.
        QCOMPARE(jueves.RecurrenceState, EventRecurrence::Occurrence);
        jueves.StartDateTime = dt("2026-12-17 11:00");
        jueves.EndDateTime = dt("2026-12-17 11:45");
        jueves.Location = QStringLiteral("Almacén");
        QVERIFY(control.ChangeEvent(jueves));
        QVERIFY(control.RemoveEvent(lunes));

        // Taken from the provider after the changes and before Close, as the state the file has to
        // give back. The single event comes first, the master of the series second.
        antes << *p.ReadEvent(idCompleto) << *p.ReadEvent(idSerie);
        patronAntes = p.ReadRPattern(p.ReadEvent(idSerie)->RecurrencePatternID);
        // The moved Thursday and the deleted Monday count as one exception each.
        QCOMPARE(patronAntes->Exceptions.size(), 2);
        // The control lets go of the provider first, because the provider is closed while the
        // control still exists.
        control.SetDataProvider(nullptr);
        QVERIFY(p.Modificado());
        QVERIFY(p.Close());
    }
    QVERIFY(QFile::exists(archivo));

    // A new provider has nothing in memory, so what it returns must come from the file. Loading is
    // not a change, hence Modificado stays false.
    CalendarMemoryProvider p(conexion(archivo), m_dir.path());
    QVERIFY2(p.Open(), qPrintable(p.ErrorText()));
    QVERIFY(!p.Modificado());
    QCOMPARE(antes.size(), 2);
    QCOMPARE(*p.ReadEvent(idCompleto), antes.at(0));
    // Comparing with the original event as well catches a member lost when it was first stored,
    // which would be missing on both sides of the comparison above. The number was given on
    // storing, so it is filled in first.
    completo.EventID = idCompleto;
    QCOMPARE(*p.ReadEvent(idCompleto), completo);
    QCOMPARE(*p.ReadEvent(idSerie), antes.at(1));
    const auto patron = p.ReadRPattern(patronAntes->RecurrencePatternID);
    QVERIFY(patron);
    QCOMPARE(*patron, *patronAntes);
    // Compared on their own too, so the moved and deleted occurrences are checked whatever the
    // pattern's == covers.
    QCOMPARE(patron->Exceptions, patronAntes->Exceptions);

    // The control makes the same week of the reread series.
    CalendarControl control;
    control.SetViewType(WeekView);
    control.ShowDay(QDate(2026, 12, 16));
    control.SetDataProvider(&p);
    QStringList rondas;
    for (const CalendarEvent &e : control.Events()) {
        if (e.Subject == QLatin1String("Ronda"))
            rondas << e.StartDateTime.toString(QStringLiteral("dd HH:mm")) + QLatin1Char(' ')
                    + e.Location;
    }
    // Without the stored exceptions the list would hold "14 07:30 " and "17 07:30 ". With them
    // just the moved Thursday is left, with its new place.
    QCOMPARE(rondas, QStringList { QStringLiteral("17 11:00 Almacén") });
    control.SetDataProvider(nullptr);
}

void TstCalendarMemoryProvider::caracteresSegunCodificacion_data()
{
    QTest::addColumn<QString>("codificacion");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("enElArchivo");
    // The expected bytes are split into pieces because a hex escape takes in all hex digits that
    // follow: "\xD1" written together with "and" would swallow the a. The closing quote in each
    // row's bytes shows that nothing follows the value.
    QTest::newRow("Latin-1 letters are bytes of their own")
        << "iso-8859-1" << QStringLiteral("Ñandú año")
        << QByteArray("Subject=\"\xD1"
                      "and\xFA"
                      " a\xF1o\"");
    QTest::newRow("the euro sign is not in Latin-1: a character reference")
        << "iso-8859-1" << QStringLiteral("Cobro 50 €") << QByteArray("Cobro 50 &#x20AC;\"");
    // QString holds this character as the two units D83D and DE00. They must be joined into one
    // reference, since XML does not allow references to the separate halves.
    QTest::newRow("a character beyond 16 bits: one reference")
        << "iso-8859-1" << QStringLiteral("Hecho \U0001F600") << QByteArray("Hecho &#x1F600;\"");
    // XML 1.0 forbids U+0001 even as a character reference, so the subject goes in Base64 under an
    // attribute name of its own.
    QTest::newRow("a control character XML cannot hold") << "iso-8859-1"
                                                         << QStringLiteral("a\x01"
                                                                           "b")
                                                         << QByteArray("Subject-b64=\"YQFi\"");
    QTest::newRow("UTF-8 keeps the euro sign itself")
        << "utf-8" << QStringLiteral("Cobro 50 €") << QByteArray("Cobro 50 \xE2\x82\xAC\"");
}

// The file is written in the encoding the connection text names; no
// character of a text is lost, whatever that encoding can hold.
void TstCalendarMemoryProvider::caracteresSegunCodificacion()
{
    QFETCH(QString, codificacion);
    QFETCH(QString, texto);
    QFETCH(QByteArray, enElArchivo);
    // The row's name becomes part of the file name, which gives each row its own file. A row name
    // with a slash in it would point into another folder.
    const QString archivo
        = m_dir.filePath(QStringLiteral("cod-%1.xml").arg(QTest::currentDataTag()).simplified());
    QFile::remove(archivo);
    int id = 0;
    {
        CalendarMemoryProvider p(conexion(archivo, codificacion), m_dir.path());
        QVERIFY(p.Create());
        CalendarEvent e = evento(texto, "2026-12-15 08:30", "2026-12-15 09:00");
        QVERIFY(p.CreateEvent(e, id));
        QVERIFY2(p.Close(), qPrintable(p.ErrorText()));
    }
    const QByteArray bytes = contenido(archivo);
    // The raw bytes are checked before reading back. A writer and a reader that were wrong in the
    // same way would still agree with each other.
    QVERIFY2(bytes.contains(enElArchivo), bytes.constData());
    // The declaration carries the encoding's name in capitals, although the connection text has it
    // in small letters.
    QVERIFY(bytes.startsWith(codificacion == QLatin1String("utf-8")
            ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
            : QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")));
    CalendarMemoryProvider p(conexion(archivo, codificacion), m_dir.path());
    QVERIFY2(p.Open(), qPrintable(p.ErrorText()));
    QCOMPARE(p.ReadEvent(id)->Subject, texto);
}

// No file yet: an empty calendar, and no file until something is stored.
void TstCalendarMemoryProvider::sinArchivo()
{
    // Neither nuevo nor sub exists at the start, so the provider has to make both folders when it
    // first writes.
    const QString archivo = m_dir.filePath(QStringLiteral("nuevo/sub/events.xml"));
    {
        CalendarMemoryProvider p(conexion(archivo), m_dir.path());
        QVERIFY(!p.Open());
        // A missing file is a normal start and not an error: there is no error text, and Create
        // may go on. After Ilegible it may not, as archivoIlegible checks.
        QCOMPARE(p.Resultado(), CalendarMemoryProvider::Apertura::SinArchivo);
        QVERIFY(p.ErrorText().isEmpty());
        QVERIFY(p.Create());
        QVERIFY(p.RetrieveDayEvents(QDate(2026, 12, 15)).isEmpty());
        QVERIFY(p.Close());
    }
    QVERIFY(!QFile::exists(archivo));
    {
        CalendarMemoryProvider p(conexion(archivo), m_dir.path());
        QVERIFY(p.Create());
        int id = 0;
        QVERIFY(p.CreateEvent(
            evento(QStringLiteral("Primera"), "2026-12-15 08:30", "2026-12-15 09:00"), id));
    } // closing by going out of use writes too
    CalendarMemoryProvider p(conexion(archivo), m_dir.path());
    // No Close was called in the block above, so a successful Open proves that the file was
    // written when that provider was destroyed.
    QVERIFY(p.Open());
    QCOMPARE(p.RetrieveDayEvents(QDate(2026, 12, 15)).size(), 1);
}

// A change made after reopening (one event changed, one deleted, one added)
// is in the file the next time; a deleted event's number is not given again.
void TstCalendarMemoryProvider::cambiosTrasReabrir()
{
    const QString archivo = m_dir.filePath(QStringLiteral("cambios.xml"));
    int a = 0, b = 0, c = 0;
    {
        CalendarMemoryProvider p(conexion(archivo), m_dir.path());
        QVERIFY(p.Create());
        QVERIFY(
            p.CreateEvent(evento(QStringLiteral("A"), "2026-12-15 08:00", "2026-12-15 09:00"), a));
        QVERIFY(
            p.CreateEvent(evento(QStringLiteral("B"), "2026-12-15 10:00", "2026-12-15 11:00"), b));
        QVERIFY(p.Close());
    }
    {
        CalendarMemoryProvider p(conexion(archivo), m_dir.path());
        QVERIFY(p.Open());
        // ReadEvent's result is copied, changed and handed back; UpdateEvent finds the stored
        // event by the EventID the copy still carries.
        CalendarEvent e = *p.ReadEvent(a);
        e.Subject = QStringLiteral("A cambiada");
        QVERIFY(p.UpdateEvent(e));
        QVERIFY(p.DeleteEvent(*p.ReadEvent(b)));
        QVERIFY(
            p.CreateEvent(evento(QStringLiteral("C"), "2026-12-16 10:00", "2026-12-16 11:00"), c));
        // B was the last event added and has just been deleted, so a numbering based on the events
        // still present could give its number again. Anything that still referred to B would then
        // find C.
        QVERIFY(c > b);
        CalendarEvent fantasma;
        fantasma.EventID = 999;
        // An update for a number that no event has is refused with false.
        QVERIFY(!p.UpdateEvent(fantasma));
        QVERIFY(p.Close());
    }
    CalendarMemoryProvider p(conexion(archivo), m_dir.path());
    QVERIFY(p.Open());
    QCOMPARE(p.ReadEvent(a)->Subject, QStringLiteral("A cambiada"));
    QVERIFY(!p.ReadEvent(b));
    QCOMPARE(p.ReadEvent(c)->Subject, QStringLiteral("C"));
}

void TstCalendarMemoryProvider::archivoIlegible_data()
{
    // A good file with two events. Several rows below spoil a copy of it in one place, so that the
    // reason reported can come from that fault alone.
    const QByteArray bueno
        = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<CalendarioTarvisol version=\"1\">\n"
          " <Event EventID=\"1\" StartDateTime=\"2026-12-15T08:00:00.000\" "
          "EndDateTime=\"2026-12-15T09:00:00.000\" Subject=\"Visita\"/>\n"
          " <Event EventID=\"2\" StartDateTime=\"2026-12-16T08:00:00.000\" "
          "EndDateTime=\"2026-12-16T09:00:00.000\" Subject=\"Otra\"/>\n"
          "</CalendarioTarvisol>\n";
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("empty") << QByteArray() << "está vacío";
    // Half of the bytes end before the root's closing tag. This must be told apart from content
    // that is not XML at all.
    QTest::newRow("cut short") << bueno.left(bueno.size() / 2) << "está incompleto";
    QTest::newRow("not XML") << QByteArray("BEGIN:VCALENDAR\n") << "está dañado";
    QTest::newRow("another kind of XML")
        << QByteArray("<?xml version=\"1.0\"?><html/>") << "no es un archivo de calendario";
    // replace works in place, hence the copy of bueno. The XML declaration is untouched, because
    // its version="1.0" does not contain the searched text with the quote right after the 1.
    QTest::newRow("a newer version")
        << QByteArray(bueno).replace("version=\"1\"", "version=\"7\"") << "versión 7";
    // Only the second event's start has this text, as its end is at T09. The file is still
    // well-formed XML, so the complaint must name the attribute.
    QTest::newRow("a date that is no date")
        << QByteArray(bueno).replace("2026-12-16T08", "mañana") << "StartDateTime";
    QTest::newRow("the same event twice")
        << QByteArray(bueno).replace("EventID=\"2\"", "EventID=\"1\"") << "evento 1 está repetido";
}

// A file that cannot be read opens nothing, says which file and why, and is
// left exactly as it was: no empty calendar is written over it.
void TstCalendarMemoryProvider::archivoIlegible()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, motivo);
    const QString archivo = m_dir.filePath(QStringLiteral("roto.xml"));
    QVERIFY(escribe(archivo, bytes));
    {
        CalendarMemoryProvider p(conexion(archivo), m_dir.path());
        QVERIFY(!p.Open());
        QCOMPARE(p.Resultado(), CalendarMemoryProvider::Apertura::Ilegible);
        QVERIFY2(p.ErrorText().contains(archivo), qPrintable(p.ErrorText()));
        QVERIFY2(p.ErrorText().contains(motivo), qPrintable(p.ErrorText()));
        // Create has to refuse after a failed reading. If it started an empty calendar here,
        // closing would write that over the user's file.
        QVERIFY(!p.Create());
        QVERIFY(!p.Abierto());
        int id = 0;
        QVERIFY(!p.CreateEvent(
            evento(QStringLiteral("X"), "2026-12-15 08:00", "2026-12-15 09:00"), id));
        // Nothing is open, so there is nothing to write and Close succeeds.
        QVERIFY(p.Close());
    }
    // Compared after the block, so that a write made while the provider is destroyed would show as
    // well.
    QCOMPARE(contenido(archivo), bytes);
}

// A calendar that cannot be written is told, naming the file, and stays open
// with its changes so that the caller can try again.
void TstCalendarMemoryProvider::escrituraFallidaSeDice()
{
    // A plain file where the folder should be.
    const QString estorbo = m_dir.filePath(QStringLiteral("estorbo"));
    // No folder can be made where a plain file stands. Unlike a folder without write permission,
    // this also fails for a user with full rights.
    QVERIFY(escribe(estorbo, "x"));
    const QString archivo = estorbo + QStringLiteral("/events.xml");
    CalendarMemoryProvider p(conexion(archivo), m_dir.path());
    // Create and CreateEvent work in memory, so the bad path does not show until Close tries to
    // write.
    QVERIFY(p.Create());
    int id = 0;
    QVERIFY(p.CreateEvent(evento(QStringLiteral("X"), "2026-12-15 08:00", "2026-12-15 09:00"), id));
    QVERIFY(!p.Close());
    QVERIFY2(p.ErrorText().contains(archivo), qPrintable(p.ErrorText()));
    QVERIFY(p.Abierto());
    QVERIFY(p.ReadEvent(id));
    // Without this the provider would try to write once more on going out of use.
    p.Descarta();
    QVERIFY(!p.Abierto());
}

// A group of changes undone leaves the calendar as it was before the group.
void TstCalendarMemoryProvider::grupoDeshecho()
{
    CalendarMemoryProvider p(conexion(m_dir.filePath(QStringLiteral("grupo.xml"))), m_dir.path());
    QVERIFY(p.Create());
    int a = 0;
    QVERIFY(p.CreateEvent(evento(QStringLiteral("A"), "2026-12-15 08:00", "2026-12-15 09:00"), a));
    // Saving clears the changed mark, so the Modificado check at the end shows that undoing the
    // group brings the mark back too.
    QVERIFY(p.Save());
    QVERIFY(p.BeginChanges());
    int b = 0, patron = 0;
    // The group adds an event, adds a pattern and deletes an event stored earlier, so undoing it
    // has to take things out as well as put one back.
    QVERIFY(p.CreateEvent(evento(QStringLiteral("B"), "2026-12-15 10:00", "2026-12-15 11:00"), b));
    QVERIFY(p.CreateRPattern(CalendarRecurrencePattern(), patron));
    QVERIFY(p.DeleteEvent(*p.ReadEvent(a)));
    // The argument false asks for the group to be undone, and the answer is then false too.
    QVERIFY(!p.EndChanges(false));
    QVERIFY(p.ReadEvent(a));
    QVERIFY(!p.ReadEvent(b));
    QVERIFY(!p.ReadRPattern(patron));
    QVERIFY(!p.Modificado());
    p.Descarta();
}

// The due reminders: events whose reminder time has come by the end of the
// period, and masters of a series with an exception whose reminder has.
void TstCalendarMemoryProvider::recordatoriosPendientes()
{
    CalendarMemoryProvider p(conexion(m_dir.filePath(QStringLiteral("avisos.xml"))), m_dir.path());
    QVERIFY(p.Create());
    const auto agrega = [&p](CalendarEvent e, bool aviso, int minutos) {
        e.IsReminder = aviso;
        e.ReminderMinutesBeforeStart = minutos;
        int id = 0;
        p.CreateEvent(e, id);
        return id;
    };
    // The period asked for below ends at 09:55 plus 10 minutes, 10:05. This reminder falls at
    // 10:30 minus 30, 10:00, and is due. The next falls at 11:45, too late, and the third would
    // fall at 09:45 but its reminder is off.
    agrega(evento(QStringLiteral("a tiempo"), "2026-12-15 10:30", "2026-12-15 11:00"), true, 30);
    agrega(evento(QStringLiteral("más tarde"), "2026-12-15 12:00", "2026-12-15 12:30"), true, 15);
    agrega(evento(QStringLiteral("sin aviso"), "2026-12-15 10:00", "2026-12-15 10:30"), false, 15);
    CalendarEvent maestro = evento(QStringLiteral("serie"), "2026-12-01 09:00", "2026-12-31 10:00");
    maestro.RecurrenceState = EventRecurrence::Master;
    // The 9 only ties the master to its exception; no pattern with that number is stored.
    maestro.RecurrencePatternID = 9;
    agrega(maestro, false, 0);
    CalendarEvent excepcion
        = evento(QStringLiteral("excepción"), "2026-12-15 10:05", "2026-12-15 10:30");
    excepcion.RecurrenceState = EventRecurrence::Exception;
    excepcion.RecurrencePatternID = 9;
    // Due at 10:05 minus 10 minutes, 09:55. The answer names the master and not the exception,
    // although the master's own reminder is off.
    agrega(excepcion, true, 10);

    QStringList vistos;
    for (const CalendarEvent &e : p.GetUpcomingEvents(dt("2026-12-15 09:55"), 10))
        vistos << e.Subject;
    // The master starts on 1 December and comes before the event of the 15th, although it was
    // added later.
    QCOMPARE(vistos, (QStringList { QStringLiteral("serie"), QStringLiteral("a tiempo") }));
    p.Descarta();
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TstCalendarMemoryProvider)
#include "tst_calendarmemoryprovider.moc"
