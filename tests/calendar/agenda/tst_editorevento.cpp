#include "calendar/agenda/EditorEvento.h"
#include "calendar/storage/AdicionalKovo.h"
#include "session/FormatoRegional.h"
#include "support/AnioTecleado.h"
#include "support/FechasDePrueba.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::agenda;
using calendar::CalendarEvent;
using calendar::EventRecurrence;

namespace {

using prueba::momento;

CalendarEvent evento(const char *inicio, const char *fin, bool todoElDia = false)
{
    CalendarEvent e;
    e.EventID = 7;
    e.Subject = QStringLiteral("Revisión");
    e.StartDateTime = momento(inicio);
    e.EndDateTime = momento(fin);
    e.IsAllDayEvent = todoElDia;
    return e;
}

} // namespace

class TstEditorEvento : public QObject
{
    Q_OBJECT

private slots:
    void init() { AdicionalKovo::InicializaAdic(); }

    void textosRecordatorio_data();
    void textosRecordatorio();
    void listasDelEditor();
    void listasDeHoras();
    void fechasIdaYVuelta_data();
    void fechasIdaYVuelta();
    void recordatorio_data();
    void recordatorio();
    void minutosRecordatorio_data();
    void minutosRecordatorio();
    void remarcacion();
    void validaFechas_data();
    void validaFechas();
    void leeHora_data();
    void leeHora();
    void fechaTecleada_data();
    void fechaTecleada();
    void relacionadosDelEvento();
    void etiquetaSinCoincidencia();
};

void TstEditorEvento::textosRecordatorio_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QString>("textoDeMinutos");
    QTest::newRow("0") << "0 Minutos" << 0 << "0 Minutos";
    QTest::newRow("1") << "1 Minuto" << 1 << "1 Minuto";
    QTest::newRow("15 con M") << "15 minutos" << 15 << "15 Minutos";
    QTest::newRow("mayusculas") << "1 HORA" << 60 << "1 Hora";
    QTest::newRow("medio dia") << "0.5 Dia" << 720 << "0.5 Dia";
    QTest::newRow("2 semanas") << "2 Semanas" << 20160 << "2 Semanas";
    QTest::newRow("numero tecleado") << "45" << 0 << "0 Minutos";
    QTest::newRow("vacio") << "" << 0 << "0 Minutos";
}

// Text to minutes ignores case and gives 0 outside the table; minutes to
// text writes the table's own spelling.
void TstEditorEvento::textosRecordatorio()
{
    QFETCH(QString, texto);
    QFETCH(int, minutos);
    QFETCH(QString, textoDeMinutos);
    QCOMPARE(Utils::ReminderTextToMinutes(texto), minutos);
    QCOMPARE(Utils::MinutesToReminderText(minutos), textoDeMinutos);
    QCOMPARE(Utils::MinutesToReminderText(45), QString());
}

void TstEditorEvento::listasDelEditor()
{
    const QStringList todos = Utils::TextosRecordatorio(false);
    QCOMPARE(todos.size(), 17);
    QCOMPARE(todos.first(), QStringLiteral("0 Minutos"));
    QCOMPARE(todos.at(4), QStringLiteral("15 minutos"));
    const QStringList largos = Utils::TextosRecordatorio(true);
    QCOMPARE(largos.size(), 15);
    QCOMPARE(largos.first(), QStringLiteral("5 minutos"));
}

// 47 start times without midnight; 48 end times counted from the start,
// running past midnight; picking an item leaves its bare time.
void TstEditorEvento::listasDeHoras()
{
    const QStringList inicio = HorasInicio();
    QCOMPARE(inicio.size(), 47);
    QCOMPARE(inicio.first(), TextoHora(QTime(0, 30)));
    QCOMPARE(inicio.last(), TextoHora(QTime(23, 30)));

    // The hours in the program's number form, whatever the desktop's.
    ModGlobal::Regional().SimboloDecimal = QStringLiteral(",");
    const QStringList fin = HorasFin(TextoHora(QTime(9, 30)));
    ModGlobal::ReiniciaRegional();
    QCOMPARE(fin.size(), 48);
    QCOMPARE(fin.at(0), TextoHora(QTime(9, 30)) + QStringLiteral(" (0 minutes)"));
    QCOMPARE(fin.at(1), TextoHora(QTime(10, 0)) + QStringLiteral(" (30 minutes)"));
    QCOMPARE(fin.at(2), TextoHora(QTime(10, 30)) + QStringLiteral(" (1 hour)"));
    QCOMPARE(fin.at(3),
        TextoHora(QTime(11, 0)) + QStringLiteral(" (1,5 hours)"));
    QCOMPARE(fin.at(47),
        TextoHora(QTime(9, 0)) + QStringLiteral(" (23,5 hours)"));
    QCOMPARE(HoraDeItem(fin.at(2)), TextoHora(QTime(10, 30)));
    QCOMPARE(HoraDeItem(TextoHora(QTime(8, 0))), TextoHora(QTime(8, 0)));
    QVERIFY(HorasFin(QStringLiteral("no es hora")).isEmpty());

    // The times in the program's regional time form, whatever the desktop's.
    ModGlobal::Regional().FormatoHora = QStringLiteral("HH.mm.ss");
    const QStringList regional = HorasInicio();
    const QString fin13 = HorasFin(QStringLiteral("13.00.00")).value(1);
    ModGlobal::ReiniciaRegional();
    QCOMPARE(regional.first(), QStringLiteral("00.30.00"));
    QCOMPARE(fin13, QStringLiteral("13.30.00 (30 minutes)"));
}

void TstEditorEvento::fechasIdaYVuelta_data()
{
    QTest::addColumn<CalendarEvent>("e");
    QTest::addColumn<QString>("fechaFinMostrada");
    QTest::addColumn<QDateTime>("finGuardado");
    QTest::newRow("horas") << evento("2026-03-05T09:30:00", "2026-03-05T11:00:00") << "2026-03-05"
                           << momento("2026-03-05T11:00:00");
    QTest::newRow("todo el dia") << evento("2026-03-05T00:00:00", "2026-03-06T00:00:00", true)
                                 << "2026-03-05" << momento("2026-03-06T00:00:00");
    QTest::newRow("dos dias enteros") << evento("2026-12-31T00:00:00", "2027-01-02T00:00:00", true)
                                      << "2027-01-01" << momento("2027-01-02T00:00:00");
    CalendarEvent maestro = evento("2026-01-01T00:00:00", "2030-01-01T00:00:00");
    maestro.RecurrenceState = EventRecurrence::Master;
    QTest::newRow("maestro intacto") << maestro << "2030-01-01" << momento("2030-01-01T00:00:00");
}

// The boxes show what the event holds (an all-day event its inclusive last
// day) and OK writes the same times back; a master's times are its
// pattern's and OK leaves them.
void TstEditorEvento::fechasIdaYVuelta()
{
    QFETCH(CalendarEvent, e);
    QFETCH(QString, fechaFinMostrada);
    QFETCH(QDateTime, finGuardado);
    CamposEvento c = CamposDesdeEvento(e);
    QCOMPARE(c.fechaFin, TextoFecha(QDate::fromString(fechaFinMostrada, Qt::ISODate)));
    QCOMPARE(c.fechasVisibles, e.RecurrenceState != EventRecurrence::Master);
    QCOMPARE(ValidaFechas(c), CampoFecha::Ninguno);
    if (e.RecurrenceState == EventRecurrence::Master) {
        c.fechaInicio = TextoFecha(QDate(2026, 5, 5));
        c.fechaFin = TextoFecha(QDate(2026, 5, 5));
    }
    CalendarEvent r = e;
    EventoDesdeCampos(c, r);
    QCOMPARE(r.StartDateTime, e.StartDateTime);
    QCOMPARE(r.EndDateTime, finGuardado);
}

void TstEditorEvento::recordatorio_data()
{
    QTest::addColumn<bool>("tenia");
    QTest::addColumn<int>("minutosAntes");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<bool>("marcado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("queda");
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QString>("sonido");
    const QString fijo = ArchivoSonidoRecordatorio;
    // A reminder the event had keeps its sound; one switched on gets the
    // editor's.
    QTest::newRow("1 minuto a 1 hora")
        << true << 1 << "1 Minuto" << true << "1 Hora" << true << 60 << "previo";
    QTest::newRow("marcado sin tocar la lista")
        << false << 0 << "15 minutos" << true << "15 minutos" << true << 15 << fijo;
    QTest::newRow("45 se abre con sus minutos")
        << true << 45 << "45 minutos" << true << "45 minutos" << true << 45 << "previo";
    QTest::newRow("numero tecleado")
        << false << 0 << "15 minutos" << true << "45" << true << 45 << fijo;
    QTest::newRow("horas tecleadas")
        << false << 0 << "15 minutos" << true << "2 horas" << true << 120 << fijo;
    QTest::newRow("desmarcado") << true << 30 << "30 Minutos" << false << "30 minutos" << false
                                << 30 << fijo;
    QTest::newRow("nunca tuvo") << false << 0 << "15 minutos" << false << "15 minutos" << false
                                << 0 << "previo";
}

// The reminder shown and stored: a time of the list, or any number of
// minutes (an event stored with 45 minutes opens with "45 minutos", a typed
// "45" or "2 horas" is that time); unticking keeps the minutes. The sound
// changes only when the reminder does.
void TstEditorEvento::recordatorio()
{
    QFETCH(bool, tenia);
    QFETCH(int, minutosAntes);
    QFETCH(QString, mostrado);
    QFETCH(bool, marcado);
    QFETCH(QString, texto);
    QFETCH(bool, queda);
    QFETCH(int, minutos);
    QFETCH(QString, sonido);
    CalendarEvent e = evento("2026-03-05T09:30:00", "2026-03-05T11:00:00");
    e.IsReminder = tenia;
    e.ReminderMinutesBeforeStart = minutosAntes;
    e.RemainderSoundFile = QStringLiteral("previo");
    CamposEvento c = CamposDesdeEvento(e);
    QCOMPARE(c.recordar, tenia);
    QCOMPARE(c.recordatorio, mostrado);
    c.recordar = marcado;
    c.recordatorio = texto;
    EventoDesdeCampos(c, e);
    QCOMPARE(e.IsReminder, queda);
    QCOMPARE(e.ReminderMinutesBeforeStart, minutos);
    QCOMPARE(e.RemainderSoundFile, sonido);
}

void TstEditorEvento::minutosRecordatorio_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("minutos"); // -1: no time
    QTest::newRow("de la lista") << "0.5 Dia" << 720;
    QTest::newRow("de la lista en mayusculas") << "1 SEMANA" << 10080;
    QTest::newRow("numero") << "45" << 45;
    QTest::newRow("con unidad") << "1.5 horas" << 90;
    QTest::newRow("cero") << "0" << 0;
    QTest::newRow("palabra") << "pronto" << -1;
    QTest::newRow("vacio") << "" << -1;
    QTest::newRow("negativo") << "-10" << -1;
    // Refused, never another count of minutes.
    QTest::newRow("fraccion de minuto") << "1.5 minutos" << -1;
    QTest::newRow("hora y minutos") << "2:30" << -1;
    QTest::newRow("desborde") << "99999999999 semanas" << -1;
}

// What OK accepts as a reminder: the list's texts and typed times; a text
// that is no time, or a time after the start, is refused.
void TstEditorEvento::minutosRecordatorio()
{
    QFETCH(QString, texto);
    QFETCH(int, minutos);
    QCOMPARE(MinutosRecordatorio(texto).value_or(-1), minutos);
}

void TstEditorEvento::remarcacion()
{
    CalendarEvent e = evento("2026-03-05T09:30:00", "2026-03-05T11:00:00");
    e.CustomProperties.set(PropiedadRemarcacion, QStringLiteral("antes"));
    CamposEvento c = CamposDesdeEvento(e);
    QCOMPARE(c.remarcacion, QStringLiteral("antes"));
    c.remarcacion = QStringLiteral("  nuevo texto \n");
    EventoDesdeCampos(c, e);
    QCOMPARE(
        e.CustomProperties.value(PropiedadRemarcacion).toString(), QStringLiteral("nuevo texto"));
    c.remarcacion = QStringLiteral("   ");
    EventoDesdeCampos(c, e);
    QVERIFY(!e.CustomProperties.contains(PropiedadRemarcacion));
}

void TstEditorEvento::validaFechas_data()
{
    QTest::addColumn<int>("caja");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("fallo");
    QTest::newRow("fecha inicio") << 0 << "31/31/x" << int(CampoFecha::FechaInicio);
    QTest::newRow("hora inicio") << 1 << "25 horas" << int(CampoFecha::HoraInicio);
    QTest::newRow("fecha fin vacia") << 2 << "" << int(CampoFecha::FechaFin);
    QTest::newRow("hora fin") << 3 << "xx" << int(CampoFecha::HoraFin);
    QTest::newRow("hora en la fecha")
        << 0 << TextoHora(QTime(9, 0)) << int(CampoFecha::FechaInicio);
    QTest::newRow("fecha en la hora de inicio")
        << 1 << TextoFecha(QDate(2026, 3, 6)) << int(CampoFecha::HoraInicio);
    QTest::newRow("fecha en la hora de fin")
        << 3 << TextoFecha(QDate(2026, 3, 6)) << int(CampoFecha::HoraFin);
}

// The first box without what it takes is named: a time typed in a date box
// is refused, so OK never stores an invalid day, and a date in a time box,
// so OK never stores its day's midnight.
void TstEditorEvento::validaFechas()
{
    QFETCH(int, caja);
    QFETCH(QString, texto);
    QFETCH(int, fallo);
    CamposEvento c = CamposDesdeEvento(evento("2026-03-05T09:30:00", "2026-03-05T11:00:00"));
    QString *cajas[] = { &c.fechaInicio, &c.horaInicio, &c.fechaFin, &c.horaFin };
    *cajas[caja] = texto;
    QCOMPARE(int(ValidaFechas(c)), fallo);
}

void TstEditorEvento::leeHora_data()
{
    QTest::addColumn<QString>("formaHora"); // the workstation's time form
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QTime>("hora"); // invalid: no time
    const QString h24 = QStringLiteral("HH:mm:ss");
    const QString h12 = QStringLiteral("h:mm:ss AP");
    for (const QString &forma : { h24, h12 }) {
        const auto fila = [&forma](const char *nombre) -> QTestData & {
            return QTest::addRow("%s, %s", nombre, qPrintable(forma)) << forma;
        };
        fila("horas y minutos") << "9:30" << QTime(9, 30);
        fila("con segundos") << "09:30:15" << QTime(9, 30, 15);
        fila("con punto") << "9.30" << QTime(9, 30);
        fila("hora sola") << "14" << QTime(14, 0);
        fila("de la tarde") << "2:30 PM" << QTime(14, 30);
        fila("coma") << "7,30" << QTime();
        fila("fecha") << "06/03/2026" << QTime();
        fila("fuera del dia") << "24:00" << QTime();
        fila("palabra") << "pronto" << QTime();
        fila("vacia") << "" << QTime();
    }
    QTest::newRow("la de la lista, doce horas") << h12 << "2:30:00 PM" << QTime(14, 30);
    QTest::newRow("2:30 es de la madrugada, doce horas") << h12 << "2:30" << QTime(2, 30);
}

// A time box reads the time typed, in the workstation's form or as people
// type hours and minutes; a date or anything else is no time.
void TstEditorEvento::leeHora()
{
    QFETCH(QString, formaHora);
    QFETCH(QString, texto);
    QFETCH(QTime, hora);
    const QString antes = ModGlobal::Regional().FormatoHora;
    const auto restaura = qScopeGuard([&] { ModGlobal::Regional().FormatoHora = antes; });
    ModGlobal::Regional().FormatoHora = formaHora;
    QCOMPARE(LeeHora(texto).value_or(QTime()), hora);
}

void TstEditorEvento::fechaTecleada_data()
{
    QTest::addColumn<QString>("corta"); // the workstation's short date
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("dia");
    // Two digits typed for this year and for one a few years ahead: each is
    // read as that year, never a century away.
    const auto [anio, yy] = prueba::anioTecleado(0);
    const prueba::AnioTecleado adelante = prueba::anioTecleado(4);
    QTest::newRow("año corto, día primero") << "d/M/yy" << "15/3/" + yy << QDate(anio, 3, 15);
    QTest::newRow("año de dentro de cuatro, día primero")
        << "d/M/yy" << "15/3/" + adelante.dosCifras << QDate(adelante.anio, 3, 15);
    QTest::newRow("año corto, mes primero") << "M/d/yy" << "3/15/" + yy << QDate(anio, 3, 15);
    QTest::newRow("año corto primero") << "yy/M/d" << yy + "/3/15" << QDate(anio, 3, 15);
    QTest::newRow("cuatro cifras") << "d/M/yy" << "15/3/2031" << QDate(2031, 3, 15);
    QTest::newRow("puntos") << "dd.MM.yy" << "15.03." + yy << QDate(anio, 3, 15);
}

// A date typed in a box is read in the workstation's order, a two-digit
// year in the century nearest today, as in every date box of the program.
void TstEditorEvento::fechaTecleada()
{
    QFETCH(QString, corta);
    QFETCH(QString, texto);
    QFETCH(QDate, dia);
    ModGlobal::ConfiguracionRegional &r = ModGlobal::Regional();
    const QString antes = r.FechaCorta;
    r.FechaCorta = corta;
    const auto restaura = qScopeGuard([&] { r.FechaCorta = antes; });
    QCOMPARE(LeeFecha(texto).value_or(QDate()), dia);
    QCOMPARE(DateFromString(texto, QStringLiteral("9:30")), QDateTime(dia, QTime(9, 30)));
    QCOMPARE(LeeFecha(TextoFecha(dia)).value_or(QDate()), dia);
}

// The boxes show the hand-over texts trimmed; OK puts the boxes as typed
// into the texts and into the event's own links, whatever the event held.
void TstEditorEvento::relacionadosDelEvento()
{
    AdicionalKovo::gCuenta = QStringLiteral("  C0001 ");
    AdicionalKovo::gMantenimiento = QStringLiteral(" M1");
    AdicionalKovo::gTC = QStringLiteral("OT  ");
    AdicionalKovo::gIdComprobante = QStringLiteral(" 000100000001 ");
    CalendarEvent e = evento("2026-03-05T09:30:00", "2026-03-05T11:00:00");
    CamposEvento c = CamposDesdeEvento(e);
    QCOMPARE(c.cuenta, QStringLiteral("C0001"));
    QCOMPARE(c.mantenimiento, QStringLiteral("M1"));
    QCOMPARE(c.tc, QStringLiteral("OT"));
    QCOMPARE(c.idComprobante, QStringLiteral("000100000001"));

    // A new event after that: its empty boxes win over the stale texts.
    CalendarEvent nuevo;
    nuevo.Cuenta = QStringLiteral("VIEJA");
    CamposEvento n = CamposNuevoEvento(
        momento("2026-03-05T09:00:00"), momento("2026-03-05T10:00:00"), false, 0);
    QCOMPARE(n.asunto, QStringLiteral("Nuevo evento"));
    QCOMPARE(n.mostrarComo, 2);
    QVERIFY(!n.recordar);
    QCOMPARE(n.recordatorio, QStringLiteral("15 minutos"));
    n.tc = QStringLiteral("OT ");
    EventoDesdeCampos(n, nuevo);
    QCOMPARE(nuevo.Cuenta, QString());
    QCOMPARE(nuevo.Mantenimiento, QString());
    QCOMPARE(nuevo.TC, QStringLiteral("OT "));
    QCOMPARE(AdicionalKovo::gTC, QStringLiteral("OT "));
    QCOMPARE(AdicionalKovo::gCuenta, QString());
}

// A label (or schedule) that matched no item leaves the event's own.
void TstEditorEvento::etiquetaSinCoincidencia()
{
    CalendarEvent e = evento("2026-03-05T09:30:00", "2026-03-05T11:00:00");
    e.LabelID = 99;
    e.ScheduleID = 4;
    CamposEvento c = CamposDesdeEvento(e);
    c.etiqueta.reset();
    c.agenda.reset();
    EventoDesdeCampos(c, e);
    QCOMPARE(e.LabelID, 99);
    QCOMPARE(e.ScheduleID, 4);
    c.etiqueta = 3;
    EventoDesdeCampos(c, e);
    QCOMPARE(e.LabelID, 3);
}

QTEST_MAIN(TstEditorEvento)
#include "tst_editorevento.moc"
