// The users, their shared agendas and the calendar of a benchmark database.
#include "Generador.h"

#include "calendar/storage/SQLDataHelper.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarRecurrence.h"
#include "platform/database/ClsBaseDatos.h"

#include <QDateTime>

namespace tarvisol::generador {

using calendar::CalendarEvent;
using calendar::CalendarRecurrencePattern;
using calendar::EventRecurrence;

namespace {

// Date-times go in as the text the session itself writes, so that both
// engines compare them as the program's own rows.
QVariantList comoFilas(QVariantList valores)
{
    // The list came in by value, so changing it in place leaves the caller's list alone. Only
    // values of type QDateTime become text; plain dates, times and numbers pass through as they
    // are, and an invalid date-time ends up as an empty string.
    for (QVariant &v : valores) {
        if (v.typeId() == QMetaType::QDateTime)
            v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return valores;
}

// The id goes in front of the helper's columns, and each event row is built the same way, `{
// EventID } + ValoresEvento(...)`. The two must keep the same order, because InsercionMasiva takes
// one value per column by position.
QStringList columnasEvento()
{
    return QStringList { QStringLiteral("EventID") } + calendar::SQLDataHelper::ColumnasEvento();
}

QStringList columnasPatron()
{
    return QStringList { QStringLiteral("RecurrencePatternID") }
    + calendar::SQLDataHelper::ColumnasPatron();
}

// `comun` picks from these with `azar(10)`, so a change in the number of subjects needs the same
// change in that bound. The accents are why the text is read with `fromUtf8`.
const char *const asuntos[] = { "Visita técnica", "Service preventivo", "Reunión de equipo",
    "Llamar al cliente", "Entrega de repuestos", "Revisión de obra", "Capacitación",
    "Cobranza", "Presupuesto", "Guardia" };

} // namespace

// Two digits are a minimum width, not a limit: 7 gives USR07 and 100 gives USR100.
QString Generador::Usuario(int n)
{
    return QStringLiteral("USR%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Walks the users as a ring, starting just after n. With 50 users and 4 shared agendas, user 49
// gets 50, 1, 2 and 3. Stopping at `k < o.usuarios` keeps the walk from coming back to n itself or
// naming an owner twice, however large `compartidasPorUsuario` is.
QStringList Generador::AgendasCompartidasCon(int n, const OpcionesCalendario &o)
{
    QStringList duenos;
    for (int k = 1; k <= o.compartidasPorUsuario && k < o.usuarios; ++k)
        duenos << Usuario(1 + (n - 1 + k) % o.usuarios);
    return duenos;
}

bool Generador::Usuarios(const OpcionesCalendario &o)
{
    return enTransaccion([&] {
        InsercionMasiva usuarios(m_base, QStringLiteral("TA_USUARIOS"),
            { QStringLiteral("NOMBRE"), QStringLiteral("SISTEMA"), QStringLiteral("ESGRUPO"),
                QStringLiteral("MuestraImporteOT") });
        InsercionMasiva compartidas(m_base, QStringLiteral("MV_AGENDASCOMPARTIDAS"),
            { QStringLiteral("USUARIO"), QStringLiteral("USUARIOCOMPARTIDO") });
        for (int n = 1; n <= o.usuarios; ++n) {
            usuarios.Agrega({ Usuario(n), QStringLiteral("BENCH"), 0, n % 5 == 0 ? 0 : 1 });
            // The owner goes in the first column and the user who may look in the second, as
            // AgendasCompartidasCon returns owners.
            for (const QString &dueno : AgendasCompartidasCon(n, o))
                compartidas.Agrega({ dueno, Usuario(n) });
        }
        // Termina sends the last, shorter batch, so each table's count is read only after it
        // succeeds.
        for (InsercionMasiva *t : { &usuarios, &compartidas }) {
            if (!t->Termina()) {
                m_error = t->Error();
                return false;
            }
            m_filas += t->Filas();
        }
        for (int n = 1; n <= o.usuarios; ++n) {
            // User n is tied to technician n. Where there are more users than technicians the
            // UPDATE simply matches no row.
            if (!m_base.Ejecutar(QStringLiteral("UPDATE V_TA_TECNICOS SET usuarioasociado = ? "
                                                "WHERE IDTECNICO = ?"),
                    { Usuario(n), CodigoTecnico(n) })) {
                m_error = QStringLiteral("V_TA_TECNICOS: no se pudo asociar el usuario");
                return false;
            }
        }
        return true;
    });
}

bool Generador::Calendario(const OpcionesCalendario &o)
{
    calendar::SQLDataHelper ayudante;
    const QDate fin = o.hoy.addMonths(6);
    const QDate inicio = o.hoy.addYears(-o.anios);
    const int dias = int(inicio.daysTo(fin));
    // Multiplied in 64 bits because events times a per-thousand share can exceed an int. 200000
    // events at 10 per thousand give 2000 series; the division rounds down, so 50 events give
    // none.
    const int maestros = int(qint64(o.eventos) * o.porMilMaestros / 1000);
    // One counter numbers masters, exceptions and plain events through both phases. It starts from
    // 1 without looking at rows already in the table.
    int eventId = 0;
    int escritos = 0;

    const auto agenda = [&] {
        return azar(100) < o.porcentajeGrupal ? QString::fromLatin1(calendar::AgendaGrupal)
                                              : Usuario(1 + azar(qMax(1, o.usuarios)));
    };
    // Fills what masters and plain events have in common. How many numbers it draws depends on the
    // results, since some draws happen only in one branch; adding, removing or reordering a draw
    // therefore changes every row generated after it for the same seed.
    const auto comun = [&](CalendarEvent &e) {
        e.Subject = QString::fromUtf8(asuntos[azar(10)]);
        e.Location = azar(3) == 0 ? QStringLiteral("Planta %1").arg(azar(40)) : QString();
        e.Body = azar(4) == 0 ? QStringLiteral("Llevar herramientas y planos.") : QString();
        e.LabelID = azar(11);
        e.BusyStatus = azar(4);
        e.NombreAgenda = agenda();
        if (azar(5) == 0) {
            e.TC = QStringLiteral("OT");
            // The order number is drawn from 1 to 100000, the default count of OpcionesOrdenes,
            // without checking that the order was generated.
            e.IdComprobante = NumeroOrden(1 + azar(100000));
        }
    };

    // The series first, each master with its pattern and exceptions, so that
    // every row names ids already given.
    const bool series = enTransaccion([&] {
        InsercionMasiva eventos(m_base, QStringLiteral("CalendarEvents"), columnasEvento());
        InsercionMasiva patrones(
            m_base, QStringLiteral("CalendarRecurrencePatterns"), columnasPatron());
        for (int n = 1; n <= maestros; ++n) {
            CalendarRecurrencePattern p;
            p.RecurrencePatternID = n;
            p.EventStartTime = QTime(7 + azar(11), 30 * azar(2));
            p.EventDuration = 30 * (1 + azar(4));
            // Spread over every year of the history: many began years ago.
            p.PatternStartDate = inicio.addDays(azar(qMax(1, dias - 30)));
            // Ten equal draws weigh the kinds: four weekly, two on every work day, one every 2 to
            // 7 days and three monthly.
            switch (azar(10)) {
            case 0:
            case 1:
            case 2:
            case 3:
                p.Options.Type = calendar::RecurrenceType::Weekly;
                // Two draws choose among bits 1 to 5. Draws 0 and 2 give 2 | 8 = 10, two days;
                // equal draws leave a single day, which is still a valid mask.
                p.Options.weekly.DayOfWeekMask = (1 << (1 + azar(5))) | (1 << (1 + azar(5)));
                p.Options.weekly.WeekInterval = 1 + azar(2);
                break;
            case 4:
            case 5:
                p.Options.Type = calendar::RecurrenceType::Daily;
                p.Options.daily.EveryWorkDay = true;
                break;
            case 6:
                p.Options.Type = calendar::RecurrenceType::Daily;
                p.Options.daily.DayInterval = 2 + azar(6);
                break;
            default:
                p.Options.Type = calendar::RecurrenceType::MonthlyDay;
                // Days stop at 28 so that every month has the day.
                p.Options.monthlyDay.DayOfMonth = 1 + azar(28);
                break;
            }
            // A quarter of the series end by date, a quarter after a number of occurrences, and
            // half have no end.
            switch (azar(4)) {
            case 0:
                p.setEndMethod(calendar::PatternEnd::ByDate);
                p.PatternEndDate = p.PatternStartDate.addDays(180 + azar(1500));
                break;
            case 1:
                p.setEndMethod(calendar::PatternEnd::AfterOccurrences);
                p.PatternEndAfterOccurrences = 10 + azar(300);
                break;
            default:
                p.setEndMethod(calendar::PatternEnd::NoEnd);
                break;
            }
            CalendarEvent m;
            comun(m);
            m.EventID = ++eventId;
            m.RecurrenceState = EventRecurrence::Master;
            m.RecurrencePatternID = n;
            // Taken only once the pattern is complete, since it is computed from it. The master's
            // row carries this span, and the choice of the exceptions' window below reads it as
            // the life of the series.
            const auto span = calendar::SeriesSpan(p);
            m.StartDateTime = span.first;
            m.EndDateTime = span.second;
            m.IsReminder = azar(10) == 0;
            m.ReminderMinutesBeforeStart = m.IsReminder ? 30 : 0;
            // Master and pattern name each other, and their numbers drift apart because exceptions
            // use event ids too: with four exceptions, series 1 has event 1 and series 2 has event
            // 6.
            p.MasterEventID = m.EventID;
            eventos.Agrega(comoFilas(QVariantList { m.EventID } + ayudante.ValoresEvento(m)));
            patrones.Agrega(comoFilas(QVariantList { n }
                + calendar::SQLDataHelper::ValoresPatron(p)));
            ++escritos;

            // Exceptions among the occurrences around today when the series
            // is still running, else in a stretch of its life.
            QDate desde = o.hoy.addDays(-30);
            if (span.second.date() < desde || span.first.date() > o.hoy) {
                // An end beyond the calendar is cut at `fin`, so an endless series still gives a
                // bounded draw, and the minimum of 1 covers a series that starts and ends on one
                // day.
                const int vida = int(qMax<qint64>(1, span.first.date().daysTo(
                    qMin(span.second.date(), fin))));
                desde = span.first.date().addDays(azar(vida));
            }
            const QList<CalendarEvent> ocurrencias = calendar::occurrencesInRange(m, p,
                QDateTime(desde, QTime(0, 0)), QDateTime(desde.addDays(60), QTime(0, 0)));
            // A window without occurrences gives 0, which skips the loop and with it the division
            // by `cuantas`.
            const int cuantas = qMin(int(ocurrencias.size()), o.excepcionesPorMaestro);
            for (int k = 0; k < cuantas; ++k) {
                // Spreads the exceptions evenly over the window: 26 occurrences and 4 exceptions
                // take indexes 0, 6, 13 and 19. They never repeat, because `cuantas` is at most
                // the list's size.
                CalendarEvent x = ocurrencias.at(k * int(ocurrencias.size()) / cuantas);
                x.EventID = ++eventId;
                x.RecurrenceState = EventRecurrence::Exception;
                x.RecurrencePatternID = n;
                x.IsReminder = false;
                // Odd positions are deleted occurrences and keep their own times; even ones are
                // moved 1 to 26 hours later, possibly to the next day, and keep the pattern's
                // duration.
                x.ISRecurrenceExceptionDeleted = k % 2 == 1;
                if (!x.ISRecurrenceExceptionDeleted) {
                    x.Subject += QStringLiteral(" (cambiada)");
                    x.StartDateTime = x.StartDateTime.addSecs(3600 * (1 + azar(26)));
                    x.EndDateTime = x.StartDateTime.addSecs(60 * p.EventDuration);
                }
                eventos.Agrega(comoFilas(QVariantList { x.EventID } + ayudante.ValoresEvento(x)));
                ++escritos;
            }
            if (!m_error.isEmpty())
                return false;
        }
        for (InsercionMasiva *t : { &eventos, &patrones }) {
            if (!t->Termina()) {
                m_error = t->Error();
                return false;
            }
            m_filas += t->Filas();
        }
        return true;
    });
    if (!series)
        return false;

    // Then the plain events up to the number asked, in large transactions.
    const int simples = qMax(0, o.eventos - escritos);
    // Masters and exceptions count towards `o.eventos`, so this phase only fills the difference,
    // or nothing if the series already reach it. Each batch is a transaction of its own, so a
    // later failure leaves the earlier batches in the database.
    for (int hechos = 0; hechos < simples;) {
        const int lote = qMin(o.eventosPorTransaccion, simples - hechos);
        const bool bien = enTransaccion([&] {
            InsercionMasiva eventos(m_base, QStringLiteral("CalendarEvents"), columnasEvento());
            for (int i = 0; i < lote; ++i) {
                CalendarEvent e;
                comun(e);
                e.EventID = ++eventId;
                const QDate dia = inicio.addDays(azar(dias));
                if (azar(20) == 0) {
                    e.IsAllDayEvent = true;
                    e.StartDateTime = QDateTime(dia, QTime(0, 0));
                    // The end is the midnight after the last day: a one-day event on the 5th ends
                    // on the 6th at 00:00.
                    e.EndDateTime = QDateTime(dia.addDays(1 + azar(2)), QTime(0, 0));
                } else {
                    e.StartDateTime = QDateTime(dia, QTime(7 + azar(11), 15 * azar(4)));
                    e.EndDateTime = e.StartDateTime.addSecs(60 * 30 * (1 + azar(8)));
                }
                // Reminders of the past were dismissed; those of the next
                // weeks wait, and a few of the last days are still due.
                const qint64 desdeHoy = o.hoy.daysTo(dia);
                // The percentage is drawn only for days from two before `hoy` to thirty after it;
                // other events use no random number here.
                e.IsReminder = desdeHoy >= -2 && desdeHoy <= 30 && azar(100) < o.porcentajeAvisos;
                e.ReminderMinutesBeforeStart = e.IsReminder ? 15 * (1 + azar(4)) : 0;
                eventos.Agrega(comoFilas(QVariantList { e.EventID } + ayudante.ValoresEvento(e)));
                if (!m_error.isEmpty())
                    return false;
            }
            if (!eventos.Termina()) {
                m_error = eventos.Error();
                return false;
            }
            m_filas += eventos.Filas();
            return true;
        });
        if (!bien)
            return false;
        hechos += lote;
    }

    // Rows inserted with their ids leave PostgreSQL's counters behind.
    if (m_base.motor() == db::Motor::PostgreSQL) {
        for (const auto &[tabla, columna] :
            { std::pair { "calendarevents", "eventid" },
                std::pair { "calendarrecurrencepatterns", "recurrencepatternid" } }) {
            // With `false` as third argument the next id handed out is the value itself: a highest
            // id of 200000 makes the next one 200001, and an empty table starts at 1. The column
            // name is in lower case because pg_get_serial_sequence does not fold it.
            if (!m_base.Ejecutar(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                                "(SELECT COALESCE(MAX(%2), 0) + 1 FROM %1), false)")
                                     .arg(QLatin1String(tabla), QLatin1String(columna)))) {
                m_error = QStringLiteral("no se pudo ajustar el contador de ") + tabla;
                return false;
            }
        }
    }
    return true;
}

void Generador::Analiza()
{
    // Table by table: PostgreSQL's plain ANALYZE also visits the catalogues,
    // which only their owner may analyse.
    for (const char *tabla : { "CalendarEvents", "CalendarRecurrencePatterns", "TA_USUARIOS",
             "MV_AGENDASCOMPARTIDAS", "V_TA_TECNICOS", "V_TA_STATUS", "V_MA_MANTENIMIENTOS",
             "V_MV_CPTE", "V_MV_CPTETAREAS", "V_MV_STATUS", "MV_APLICACION" }) {
        // Tables the schema lacks are skipped, and a failed ANALYZE neither stops the loop nor
        // sets `m_error`.
        if (m_base.ExisteTabla(QLatin1String(tabla)))
            m_base.Ejecutar(QStringLiteral("ANALYZE ") + QLatin1String(tabla));
    }
}

} // namespace tarvisol::generador
