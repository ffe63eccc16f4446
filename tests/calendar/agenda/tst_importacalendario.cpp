#include "calendar/agenda/ImportaCalendario.h"
#include "session/FormatoRegional.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AvisosGuionados.h"
#include "support/FechaCortaDePrueba.h"
#include "support/BaseDePrueba.h"
#include "support/FechasDePrueba.h"

#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::agenda;

namespace {

using prueba::momento;

bool orden(db::ClsBaseDatos &s, const char *id, const char *inicio, const char *sucursal,
    const char *comentarios)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                     "FECHAESTINICIO, NOMBRE, SUCURSALCUENTA, COMENTARIOS, "
                                     "CODIGOMANT, CUENTA) VALUES ('OT', ?, 0, ?, 'Gómez', ?, ?, "
                                     "'M1', 'C0001')"),
        { QString::fromLatin1(id), momento(inicio), QString::fromLatin1(sucursal),
            QString::fromUtf8(comentarios) });
}

bool evento(
    db::ClsBaseDatos &s, const char *id, const char *inicio, const char *fin, const char *agenda)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO CalendarEvents (Subject, StartDateTime, "
                                     "EndDateTime, NombreAgenda, RecurrenceState, TC, "
                                     "IdComprobante) VALUES ('previo', ?, ?, ?, 0, 'OT', ?)"),
        { momento(inicio), momento(fin), QString::fromLatin1(agenda), QString::fromLatin1(id) });
}

// "id agenda start end subject" of every event, by id then start.
QStringList eventos(db::ClsBaseDatos &s)
{
    QStringList r;
    auto rs = s.AbrirRecordset(QStringLiteral(
        "SELECT * FROM CalendarEvents ORDER BY IdComprobante, StartDateTime, NombreAgenda"));
    for (; !rs.Eof(); rs.MoveNext())
        r << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(rs.Texto(QStringLiteral("IdComprobante")),
                     rs.Texto(QStringLiteral("NombreAgenda")),
                     rs.Fecha(QStringLiteral("StartDateTime")).toString(QStringLiteral("dd HH:mm")),
                     rs.Fecha(QStringLiteral("EndDateTime")).toString(QStringLiteral("dd HH:mm")),
                     rs.Texto(QStringLiteral("Subject")));
    return r;
}

} // namespace

class TstImportaCalendario : public QObject
{
    Q_OBJECT

private slots:
    void asunto_data();
    void asunto();
    void ordenes_data();
    void ordenes();
    void notas_data() { prueba::motores_data(); }
    void notas();
    void notasSinAgenda_data();
    void notasSinAgenda();
    void sinNotas_data() { prueba::motores_data(); }
    void sinNotas();
    void notasIlegibles_data();
    void notasIlegibles();
};

// The subject names the customer, the branch unless it is "0" and the
// trimmed comments.
void TstImportaCalendario::asunto_data()
{
    QTest::addColumn<QString>("sucursal");
    QTest::addColumn<QString>("comentarios");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("sucursal 0") << "0"
                                << " revisar "
                                << "Gómez (revisar)";
    QTest::newRow("sucursal 2") << "2"
                                << "revisar"
                                << "Gómez /2 (revisar)";
    QTest::newRow("sin comentarios") << "2"
                                     << ""
                                     << "Gómez /2 ()";
}

void TstImportaCalendario::asunto()
{
    QFETCH(QString, sucursal);
    QFETCH(QString, comentarios);
    QFETCH(QString, esperado);
    QCOMPARE(AsuntoOrden(QStringLiteral("Gómez"), sucursal, comentarios), esperado);
}

void TstImportaCalendario::ordenes_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("fechaCorta");
    for (const QString &motor : prueba::motores()) {
        QTest::addRow("%s dia primero", qPrintable(motor)) << motor << "dd/MM/yyyy";
        // A month-first short date, which the regional check keeps on the
        // first twelve days of a month: the events stay on the orders' days.
        QTest::addRow("%s mes primero", qPrintable(motor)) << motor << "M/d/yy";
    }
}

// Orders from today on get one event each, under the login user rather than
// the agenda on show, at 10:00 when planned without a time of day, as long as
// the order plans (an hour when it plans no end); an order that has events
// (in any agenda) gets none, and those not at its start move there with
// their length; older orders are left alone. A second run changes nothing.
void TstImportaCalendario::ordenes()
{
    QFETCH(QString, motor);
    QFETCH(QString, fechaCorta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    const prueba::FechaCortaDePrueba cortaDelCaso(fechaCorta);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    s.Usuario = QStringLiteral("ana");
    prueba::AvisosGuionados avisos;

    QVERIFY(orden(s, "000100000001X", "2026-03-10T00:00:00", "0", "sin hora"));
    QVERIFY(orden(s, "000100000002X", "2026-03-11T14:30:00", "2", "con hora"));
    QVERIFY(orden(s, "000100000003X", "2026-03-12T08:00:00", "0", "movida"));
    QVERIFY(orden(s, "000100000004X", "2026-03-01T09:00:00", "0", "vieja"));
    // Order 2 plans two hours and a half; order 1 plans no end: an hour.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET FECHAESTFIN = ? WHERE "
                                      "IDCOMPROBANTE = '000100000002X'"),
        { momento("2026-03-11T17:00:00") }));
    // Order 3 already has two events, in two agendas, of one and two hours.
    QVERIFY(evento(s, "000100000003X", "2026-03-09T15:00:00", "2026-03-09T16:00:00", "USR1"));
    QVERIFY(evento(s, "000100000003X", "2026-03-20T10:00:00", "2026-03-20T12:00:00", "QUILLON"));

    const QDate hoy(2026, 3, 5);
    const ResultadoImportacion r = ImportaOrdenes(s, hoy, QStringLiteral("USR1"));
    QCOMPARE(r.insertados, 2);
    QCOMPARE(r.movidos, 2);
    QCOMPARE(r.errores, 0);
    const QStringList despues = eventos(s);
    QCOMPARE(despues,
        (QStringList { "000100000001X ana 10 10:00 10 11:00 Gómez (sin hora)",
            "000100000002X ana 11 14:30 11 17:00 Gómez /2 (con hora)",
            "000100000003X QUILLON 12 08:00 12 10:00 previo",
            "000100000003X USR1 12 08:00 12 09:00 previo" }));
    QVERIFY(avisos.mostrados.isEmpty());

    const ResultadoImportacion otra = ImportaOrdenes(s, hoy, QStringLiteral("USR1"));
    QCOMPARE(otra.insertados, 0);
    QCOMPARE(otra.movidos, 0);
    QCOMPARE(eventos(s), despues);
}

// Each message of the old day agenda becomes an event of its agenda at its
// time, once: a second note at the same time of the same agenda, an agenda
// that already has an event then, and a second run add nothing; events that
// were there keep their values.
void TstImportaCalendario::notas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    prueba::AvisosGuionados avisos;

    const auto nota = [&s](const char *fecha, const char *agenda, const QVariant &mensaje,
                          const QVariant &notasDelDia) {
        return s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDA (FECHA, NOMBREAGENDA, MENSAJE, "
                                         "NOTASDELDIA) VALUES (?, ?, ?, ?)"),
            { momento(fecha), QString::fromLatin1(agenda), mensaje, notasDelDia });
    };
    QVERIFY(nota("2025-06-02T09:00:00", "USR1", QStringLiteral("llamar"), QVariant()));
    QVERIFY(nota("2025-06-02T09:00:00", "USR1", QStringLiteral("repetida"), QVariant()));
    QVERIFY(nota("2025-06-02T09:00:00", "USR2", QStringLiteral("otra agenda"), QVariant()));
    // Empty slots of the day: no text, no event.
    QVERIFY(nota("2025-06-02T10:00:00", "USR1", QVariant(), QVariant()));
    QVERIFY(nota("2025-06-02T10:30:00", "USR1", QStringLiteral(""), QVariant()));
    QVERIFY(nota("2025-06-02T12:00:00", "USR1", QStringLiteral("   "), QVariant()));
    QVERIFY(nota("2025-06-02T11:00:00", "USR1", QStringLiteral("nota"), QStringLiteral("x")));
    QVERIFY(nota("2025-06-03T08:30:00", "USR1", QStringLiteral("ocupado"), QVariant()));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO CalendarEvents (Subject, Body, StartDateTime, "
                                      "EndDateTime, NombreAgenda, LabelID, IsReminder) "
                                      "VALUES ('previo', 'cuerpo', ?, ?, 'USR1', 4, 1)"),
        { momento("2025-06-03T08:30:00"), momento("2025-06-03T09:00:00") }));

    const ResultadoImportacion r = ImportaNotasAnteriores(s);
    QCOMPARE(r.insertados, 2);
    QCOMPARE(r.errores, 0);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("Proceso finalizado"));
    const QStringList despues = eventos(s);
    QCOMPARE(despues,
        (QStringList { " USR1 02 09:00 02 09:00 llamar", " USR2 02 09:00 02 09:00 otra agenda",
            " USR1 03 08:30 03 09:00 previo" }));
    auto rs = s.AbrirRecordset(QStringLiteral(
        "SELECT Body, LabelID, IsReminder FROM CalendarEvents WHERE Subject = 'previo'"));
    QCOMPARE(rs.Texto(QStringLiteral("Body")), QStringLiteral("cuerpo"));
    QCOMPARE(rs.Entero(QStringLiteral("LabelID")), 4LL);
    QCOMPARE(rs.Entero(QStringLiteral("IsReminder")), 1LL);
    rs = s.AbrirRecordset(
        QStringLiteral("SELECT Location, Body, IsReminder, RecurrenceState FROM CalendarEvents "
                       "WHERE Subject = 'llamar'"));
    QCOMPARE(rs.Texto(QStringLiteral("Location")), QString());
    QVERIFY(!rs.Valor(QStringLiteral("Body")).isNull());
    QCOMPARE(rs.Entero(QStringLiteral("IsReminder")), 0LL);

    QCOMPARE(ImportaNotasAnteriores(s).insertados, 0);
    QCOMPARE(eventos(s), despues);
}

void TstImportaCalendario::notasSinAgenda_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QVariant>("agenda");
    for (const QString &motor : prueba::motores()) {
        QTest::addRow("%s sin agenda", qPrintable(motor)) << motor << QVariant();
        QTest::addRow("%s agenda vacia", qPrintable(motor)) << motor << QVariant(QString(""));
    }
}

// A note of no agenda (or an empty one) is imported once, however often the
// import runs.
void TstImportaCalendario::notasSinAgenda()
{
    QFETCH(QString, motor);
    QFETCH(QVariant, agenda);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    prueba::AvisosGuionados avisos;
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDA (FECHA, NOMBREAGENDA, MENSAJE) "
                                      "VALUES (?, ?, 'llamar')"),
        { momento("2025-06-02T09:00:00"), agenda }));
    QList<int> insertados;
    for (int corrida = 0; corrida < 3; ++corrida)
        insertados << ImportaNotasAnteriores(s).insertados;
    QCOMPARE(insertados, (QList<int> { 1, 0, 0 }));
    QCOMPARE(eventos(s).size(), 1);
}

// Without old notes (a day of empty slots is none) the import only says so.
void TstImportaCalendario::sinNotas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    // A day of the old agenda with its empty slots only.
    for (int hora = 8; hora < 20; ++hora) {
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDA (FECHA, NOMBREAGENDA, MENSAJE) "
                                          "VALUES (?, 'USR1', '')"),
            { QDateTime(QDate(2025, 6, 2), QTime(hora, 0)) }));
    }
    prueba::AvisosGuionados avisos;
    QCOMPARE(ImportaNotasAnteriores(s).insertados, 0);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("No hay datos para importar"));
    QVERIFY(eventos(s).isEmpty());
}

void TstImportaCalendario::notasIlegibles_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("insertados");
    QTest::addColumn<QString>("ultimoMensaje"); // after the error dialog
    for (const QString &motor : prueba::motores()) {
        QTest::addRow("%s abortar", qPrintable(motor)) << motor << int(vb::vbAbort) << 0 << "";
        QTest::addRow("%s reintentar", qPrintable(motor))
            << motor << int(vb::vbRetry) << 1 << "Proceso finalizado";
        QTest::addRow("%s ignorar", qPrintable(motor))
            << motor << int(vb::vbIgnore) << 0 << "No hay datos para importar";
    }
}

// An old day agenda that cannot be read brings the error dialog: Retry reads
// it again (here once it is back), Ignore goes on as without notes, Abort
// leaves without another word.
void TstImportaCalendario::notasIlegibles()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(int, insertados);
    QFETCH(QString, ultimoMensaje);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDA (FECHA, NOMBREAGENDA, MENSAJE) "
                                      "VALUES (?, 'USR1', 'llamar')"),
        { QDateTime(QDate(2025, 6, 2), QTime(9, 0)) }));
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE MV_AGENDA RENAME TO MV_AGENDA_FUERA")));

    prueba::AvisosGuionados avisos;
    avisos.respuestas.enqueue(respuesta);
    avisos.alMostrar = [&s, &avisos](const prueba::AvisosGuionados::Mostrado &) {
        if (avisos.mostrados.size() == 1)
            QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE MV_AGENDA_FUERA RENAME TO MV_AGENDA")));
    };
    const ResultadoImportacion r = ImportaNotasAnteriores(s);
    QCOMPARE(r.insertados, insertados);
    QCOMPARE(avisos.mostrados.size(), ultimoMensaje.isEmpty() ? 1 : 2);
    QCOMPARE(avisos.mostrados.first().botones, int(vb::vbAbortRetryIgnore | vb::vbCritical));
    QVERIFY(avisos.mostrados.first().titulo.contains(QLatin1String("MnuMigrar_Click")));
    if (!ultimoMensaje.isEmpty())
        QCOMPARE(avisos.mostrados.last().texto, ultimoMensaje);
    QCOMPARE(eventos(s).size(), insertados);
}

QTEST_GUILESS_MAIN(TstImportaCalendario)
#include "tst_importacalendario.moc"
