/*
 * Runs InsertAgendaEvent against a test database for each engine that motores_data lists, in its
 * two modes and in its failures. A test prepares the session, makes the call, then judges it by
 * three things: the rows that filas reads back, the text left in the sql argument, and the notices
 * gathered by AvisosGuionados. The schema must be in place before a row can be written, and the
 * rejection test leaves it out on purpose. The session's Usuario must be set before the call,
 * because the agenda written is taken from it.
 */
#include "calendar/storage/Rt_Agenda.h"
#include "platform/core/ClsUtilidades.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AnioTecleado.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QtTest>

using namespace tarvisol;

namespace {

struct Fila
{
    QString agenda, asunto, cuerpo, tc, id, mantenimiento, cuenta;
    QDateTime inicio, fin;
    int recordar = 0, minutos = 0, todoElDia = -1, estado = -1;
};

// Reads the whole table in EventID order, so a test that expects one event must check the size
// before it takes the first. An empty table gives an empty list.
QList<Fila> filas(db::ClsBaseDatos &s)
{
    QList<Fila> r;
    auto rs = s.AbrirRecordset(QStringLiteral("SELECT * FROM CalendarEvents ORDER BY EventID"));
    for (; !rs.Eof(); rs.MoveNext()) {
        Fila f;
        f.agenda = rs.Texto(QStringLiteral("NombreAgenda"));
        f.asunto = rs.Texto(QStringLiteral("Subject"));
        f.cuerpo = rs.Texto(QStringLiteral("Body"));
        f.tc = rs.Texto(QStringLiteral("TC"));
        f.id = rs.Texto(QStringLiteral("IdComprobante"));
        f.mantenimiento = rs.Texto(QStringLiteral("Mantenimiento"));
        f.cuenta = rs.Texto(QStringLiteral("Cuenta"));
        f.inicio = rs.Fecha(QStringLiteral("StartDateTime"));
        f.fin = rs.Fecha(QStringLiteral("EndDateTime"));
        f.recordar = int(rs.Entero(QStringLiteral("IsReminder")));
        f.minutos = int(rs.Entero(QStringLiteral("ReminderMinutesBeforeStart")));
        f.todoElDia = int(rs.Entero(QStringLiteral("IsAllDayEvent")));
        f.estado = int(rs.Entero(QStringLiteral("RecurrenceState")));
        r << f;
    }
    return r;
}

} // namespace

class TstRtAgenda : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the _data slot first and then runs the test once per row, which is where
    // QFETCH gets motor.
    void escribeLaFila_data() { prueba::motores_data(); }
    void escribeLaFila();
    void soloSentencia_data() { prueba::motores_data(); }
    void soloSentencia();
    void rechazoYFechaInvalida_data() { prueba::motores_data(); }
    void rechazoYFechaInvalida();
};

// Run at once, the call writes one event for the voucher at the moment given
// (zero length, a reminder 15 minutes before), under the session's login
// whatever agenda the caller names.
void TstRtAgenda::escribeLaFila()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    s.Usuario = QStringLiteral("ana");
    prueba::AvisosGuionados avisos;

    // The moment as a date box holds it, its year in two digits too: those
    // of this year, which the box reads back as this year.
    const auto [anio, yy] = prueba::anioTecleado(0);
    // Day comes before month: 05/03 is 5 March, as the expected QDate(anio, 3, 5) shows.
    const QString dia = QStringLiteral("05/03/") + yy;
    const QDateTime nueveYMedia(QDate(anio, 3, 5), QTime(9, 30));
    const QDateTime medianoche(QDate(anio, 3, 5), QTime(0, 0));
    struct Caso
    {
        const char *agenda;
        QString fechaHora;
        const char *esperadaAgenda;
        QDateTime esperadoInicio;
    };
    // The last case has no time part and must land on midnight. The others give the same 09:30
    // with a short year, or with a full year and seconds.
    const Caso casos[] = {
        { "QUILLON", dia + QStringLiteral(" 09:30"), "ana", nueveYMedia },
        { "USR2", QStringLiteral("05/03/%1 09:30:00").arg(anio), "ana",
            nueveYMedia }, // another user's agenda
        { "Todos", dia + QStringLiteral(" 09:30"), "ana", nueveYMedia },
        { "", dia, "ana", medianoche },
    };
    for (const Caso &c : casos) {
        // Each case starts from an empty table, otherwise the check for exactly one row would fail
        // from the second case on.
        QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM CalendarEvents")));
        // A marker text: when the call runs the insert itself, it must leave this argument as it
        // was.
        QString sql = QStringLiteral("sin tocar");
        // The subject carries quotes, a slash and parentheses, and must reach the column
        // unchanged.
        QVERIFY(Rt_Agenda::InsertAgendaEvent(QStringLiteral("Gómez 'e hijos' /2 (revisar)"),
            QStringLiteral("Cuerpo"), c.fechaHora,
            QString::fromLatin1(c.agenda), QStringLiteral("OT"), QStringLiteral("000100000001X"),
            QStringLiteral(" 12 "), QStringLiteral(" C0001"), false, sql, &s));
        QCOMPARE(sql, QStringLiteral("sin tocar"));
        QVERIFY(avisos.mostrados.isEmpty());
        const QList<Fila> r = filas(s);
        QCOMPARE(r.size(), 1);
        const Fila &f = r.first();
        QCOMPARE(f.agenda, QString::fromLatin1(c.esperadaAgenda));
        QCOMPARE(f.asunto, QStringLiteral("Gómez 'e hijos' /2 (revisar)"));
        QCOMPARE(f.cuerpo, QStringLiteral("Cuerpo"));
        QCOMPARE(f.inicio, c.esperadoInicio);
        QCOMPARE(f.fin, c.esperadoInicio);
        QCOMPARE(f.recordar, 1);
        QCOMPARE(f.minutos, 15);
        QCOMPARE(f.todoElDia, 0);
        QCOMPARE(f.estado, 0);
        QCOMPARE(f.tc, QStringLiteral("OT"));
        QCOMPARE(f.id, QStringLiteral("000100000001X"));
        QCOMPARE(f.mantenimiento, ClsUtilidades::FormatoCodigo(QStringLiteral("12"), 25));
        // The account keeps its leading blank, while the maintenance code above goes from " 12 "
        // to the 25-wide form of "12".
        QCOMPARE(f.cuenta, QStringLiteral(" C0001"));
    }
}

// Asked only for the statement, the call writes nothing and hands back the
// whole sixteen-line statement, which the caller's batch then runs.
void TstRtAgenda::soloSentencia()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    s.Usuario = QStringLiteral("ana");

    QString sql;
    // The apostrophe in d'Amico has to be escaped inside the text itself, since the statement is
    // later run with no bound values.
    QVERIFY(Rt_Agenda::InsertAgendaEvent(QStringLiteral("Visita"), QStringLiteral("d'Amico"),
        QStringLiteral("10/04/2026 10:00:00"), QStringLiteral("Todos"), QStringLiteral("OT"),
        QStringLiteral("000100000002X"), QString(), QStringLiteral("C2"), true, sql, &s));
    QVERIFY(filas(s).isEmpty());
    const QStringList lineas = sql.split(QStringLiteral("\r\n"));
    QCOMPARE(lineas.size(), 17); // sixteen lines, each ended by CR LF
    QVERIFY(lineas.last().isEmpty());
    QVERIFY(lineas.at(0).startsWith(QLatin1String("INSERT INTO CalendarEvents (NombreAgenda, ")));
    QCOMPARE(lineas.at(1), QStringLiteral("VALUES('ana', "));
    QCOMPARE(lineas.at(15), QStringLiteral("'C2');"));

    // The text is run inside an explicit transaction, as part of a batch would be.
    QVERIFY(s.Ejecutar(QStringLiteral("BEGIN TRANSACTION")));
    QVERIFY(s.Ejecutar(sql));
    QVERIFY(s.Ejecutar(QStringLiteral("COMMIT TRANSACTION")));
    const QList<Fila> r = filas(s);
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.first().cuerpo, QStringLiteral("d'Amico"));
    // 10/04 reads as 10 April, not 4 October.
    QCOMPARE(r.first().inicio, QDateTime(QDate(2026, 4, 10), QTime(10, 0)));
    QCOMPARE(r.first().mantenimiento, ClsUtilidades::FormatoCodigo(QString(), 25));
}

// A statement the database rejects shows its error once and says the row was
// not written; a moment that is no date builds nothing and shows nothing.
void TstRtAgenda::rechazoYFechaInvalida()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b); // no schema: the table is missing
    auto &s = b.sesion();
    prueba::AvisosGuionados avisos;
    QString sql = QStringLiteral("antes");
    // The date is valid here, so the failure can only come from running the insert.
    QVERIFY(!Rt_Agenda::InsertAgendaEvent(QStringLiteral("a"), QStringLiteral("b"),
        QStringLiteral("05/03/26"), QStringLiteral("QUILLON"), QStringLiteral("OT"),
        QStringLiteral("1"), QString(), QString(), false, sql, &s));
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(sql, QStringLiteral("antes"));

    // Emptied so that the last check counts the second call's notices alone.
    avisos.mostrados.clear();
    // 31 February in statement-only mode: any statement built would replace "antes" in sql, so the
    // unchanged text proves that none was.
    QVERIFY(!Rt_Agenda::InsertAgendaEvent(QStringLiteral("a"), QStringLiteral("b"),
        QStringLiteral("31/02/26"), QStringLiteral("QUILLON"), QStringLiteral("OT"),
        QStringLiteral("1"), QString(), QString(), true, sql, &s));
    QCOMPARE(sql, QStringLiteral("antes"));
    QVERIFY(avisos.mostrados.isEmpty());
}

// Supplies a main without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstRtAgenda)
#include "tst_rtagenda.moc"
