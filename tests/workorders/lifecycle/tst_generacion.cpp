/*
 * Checks how the due repetitions of a schedule become work orders copied from an origin order.
 * Origen writes that order with its children, its numbering book and its principal schedule row,
 * and Repeticion adds pending repetitions. TmrLqdcnOT::GenerarOTsCronograma replaces the '0' in a
 * due repetition with the new order's number and moves the book on. These two marks must change
 * together, so Estampas and UltimoDelLibro read them back after a run. Due dates are counted from
 * the server's date, and the session must be open before anything is seeded.
 */
#include "FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/FallaDeSentencia.h"
#include "support/FechaCortaDePrueba.h"
#include "vouchers/numbering/FixtureNumeracion.h"
#include "workorders/lifecycle/CronogramaOT.h"
#include "workorders/lifecycle/TmrLqdcnOT.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

namespace {

// The origin order has number 1 while the book stands at 5, so a copy cannot collide with it by
// accident.
const QString OT = QStringLiteral("000100000001X");

// A moment a number of days from today, negative for the past: hoyA(-5, 8, 30) is five days ago at
// 08:30. It starts from the server's date and not the workstation's clock.
QDateTime hoyA(int dias, int hora, int minuto = 0)
{
    return QDateTime(ModGlobal::ObtieneFechaServidor().date().addDays(dias), QTime(hora, minuto));
}

// The origin order with its children, its book (next number 5) and its
// principal schedule.
bool Origen(ClsBaseDatos &s, const QDateTime &inicio = QDateTime(QDate(2026, 1, 15), QTime(8, 30)))
{
    // Returns false at the first insert that fails. The start date is a parameter because its time
    // of day decides the hour of the calendar row, and its day the dates of a schedule built from
    // it.
    prueba::Orden o;
    o.inicio = inicio;
    o.codigoMant = QStringLiteral("EQ1");
    o.hs = 12.5;
    prueba::Libro libro;
    libro.ultimo = 5;
    if (!prueba::CreaOrden(s, o) || !prueba::InsertaLibro(s, libro))
        return false;
    // One task of 30 hours, closed further down, and one of 60 left open. The copy must have both
    // of them open and 90 hours in total.
    const qlonglong hecha = prueba::CreaTarea(s, OT, QStringLiteral("   2"), 30);
    if (prueba::CreaTarea(s, OT, QStringLiteral("   1"), 60) == 0 || hecha == 0)
        return false;
    // The rows include two that a copy must leave behind: a supply under voucher type NP and an
    // observation of type XX. So two of the three supplies and one of the two observations belong
    // in the new order. The principal schedule row carries the order's own number and no origin,
    // which keeps it out of Estampas.
    return s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FechaRealFin = ? WHERE ID = ?"),
               { inicio, hecha })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, "
                                     "CANTIDAD, PRECIO) VALUES ('OT', ?, 'A1', 2, 10), "
                                     "('OT', ?, 'A2', 1, 5), ('NP', ?, 'A9', 1, 1)"),
            { OT, OT, OT })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, TIPO_OBS, "
                                     "OBSERVACION) VALUES ('OT', ?, 'OC', 'Otro concepto'), "
                                     "('OT', ?, 'XX', 'No va')"),
            { OT, OT })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTEDOC (TC, IDCOMPROBANTE, DESCRIPCION, "
                                     "ARCHIVO) VALUES ('OT', ?, 'Manual', 'manual.pdf')"),
            { OT })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, Principal, "
                                     "Frecuencia, Cada, Repeticiones, Total_Repeticiones, "
                                     "Fecha_Inicio, Cuenta) VALUES (?, 1, 'M', 1, 12, 0, ?, "
                                     "'C0001')"),
            { OT, inicio });
}

// Adds repetition k of the schedule, due at the given moment. IdComprobante '0' marks it as still
// waiting, and generation overwrites it with the number of the order it made.
bool Repeticion(ClsBaseDatos &s, int k, const QDateTime &fecha)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, "
                                     "IdComprobanteOrigen, Frecuencia, Cada, Repeticiones, "
                                     "Total_Repeticiones, Fecha_Inicio, Cuenta) "
                                     "VALUES ('0', ?, 'M', 1, 12, ?, ?, 'C0001')"),
        { OT, k, fecha });
}

// "k number" of the schedule's repetitions, by number.
QStringList Estampas(ClsBaseDatos &s)
{
    // "1 0" is a repetition still waiting, and "2 000100000005X" is one that already has its
    // order. Filtering by the origin leaves out the principal row.
    QStringList r;
    Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT Total_Repeticiones, IdComprobante FROM V_MV_CRONOGRAMA "
                       "WHERE IdComprobanteOrigen = ? ORDER BY Total_Repeticiones"),
        { OT });
    for (; !rs.Eof(); rs.MoveNext())
        r << rs.Texto(0) + QLatin1Char(' ') + rs.Texto(1);
    return r;
}

// Despite the column name, the value is the number the next order will take: with 5 in the book
// the new order is 00000005 and the book then holds 6.
qlonglong UltimoDelLibro(ClsBaseDatos &s)
{
    return prueba::LeeEntero(
        s, QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'OT'"));
}

} // namespace

// Tests that vary only by engine borrow motores_data, while the others cross the engines with
// their own cases in a separate table.
class TstGeneracion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void copiaCompleta_data() { prueba::motores_data(); }
    void copiaCompleta();
    void limite_data();
    void limite();
    void unaVencida_data();
    void unaVencida();
    void fallaNoDejaNada_data() { prueba::motores_data(); }
    void fallaNoDejaNada();
    void numeroUsadoConMaximoIlegible_data() { prueba::motores_data(); }
    void numeroUsadoConMaximoIlegible();
    void origenSinHoraAgendaALas10_data();
    void origenSinHoraAgendaALas10();
    void dosPuestosALaVez_data() { prueba::motores_data(); }
    void dosPuestosALaVez();
    void guardarCronogramaGeneraLasVencidas_data() { prueba::motores_data(); }
    void guardarCronogramaGeneraLasVencidas();
};

// Only the user is set. Generated orders are still expected to carry a USUARIO beginning with
// "Automatico ", not this name.
void TstGeneracion::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
}

// A due repetition becomes a copy of its origin: header at the
// repetition's date, open, numbered from the book; supplies, 'OC'
// observations, documents and tasks (to be done) copied; one calendar row;
// the repetition stamped and the book moved on. Repetitions before 2010 or
// not yet due wait, and a second run makes nothing more.
void TstGeneracion::copiaCompleta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Declared after the test database, so it is destroyed first, while that database still
    // exists.
    prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Origen(s));
    // A column another program of the suite added, under a name with a blank.
    QVERIFY(s.Ejecutar(
        s.AdaptarDDL(QStringLiteral("ALTER TABLE V_MV_CPTE ADD \"Nota interna\" {TEXTO(20)}"))));
    // The blank in the name means that the copy has to quote column names, and also that it must
    // take them from the table and not from a fixed list.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET \"Nota interna\" = 'con llave'")));
    // Of the three repetitions only number 2 qualifies: number 1 is long past but dated 2009, and
    // number 3 lies 40 days ahead.
    const QDateTime vencida = hoyA(-5, 8, 30);
    QVERIFY(Repeticion(s, 1, QDateTime(QDate(2009, 12, 20), QTime(8, 30))));
    QVERIFY(Repeticion(s, 2, vencida));
    QVERIFY(Repeticion(s, 3, hoyA(40, 8, 30)));
    // A default status in the settings gives the new order no movement.
    QVERIFY(prueba::SiembraEstados(s));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) "
                                      "VALUES ('CodigoEstadoDefault', '1')")));
    prueba::AvisosGuionados avisos;

    // An empty limit asks for the default one, today plus the configured days.
    TmrLqdcnOT::ResultadoGeneracion r = TmrLqdcnOT::GenerarOTsCronograma(OT, QString());
    QVERIFY2(r.ok(), qPrintable(r.errores.join('\n')));
    QCOMPARE(r.generadas, 1);
    // Branch 0001 and letter X, with the book's 5 padded to eight digits.
    const QString nueva = QStringLiteral("000100000005X");
    QCOMPARE(Estampas(s), QStringList({ "1 0", "2 " + nueva, "3 0" }));
    QCOMPARE(UltimoDelLibro(s), 6);

    Recordset o = s.AbrirRecordset(
        QStringLiteral("SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?"), { nueva });
    QCOMPARE(o.RecordCount(), 1);
    // Fourteen header fields are joined so that one comparison shows the whole header when
    // something differs. TCORIGEN and COMPROBANTEORIGEN point back to the origin order.
    QStringList cabecera;
    for (const char *c :
        { "TC", "IDCOMPLEMENTO", "SUCURSAL", "NUMERO", "LETRA", "CUENTA", "NOMBRE", "COMENTARIOS",
            "CODIGOMANT", "HS", "TCORIGEN", "COMPROBANTEORIGEN", "FINALIZADA", "ANULADA" })
        cabecera << o.Texto(QLatin1String(c));
    QCOMPARE(cabecera.join('|'),
        QStringLiteral("OT|0|0001|00000005|X|C0001|Cliente de C0001|Service mensual|EQ1|12.5|OT|")
            + OT + QStringLiteral("|0|0"));
    // Planned start and end both take the repetition's exact moment, whereas FECHA keeps only the
    // day, at midnight.
    QCOMPARE(o.Fecha("FECHAESTINICIO"), vencida);
    QCOMPARE(o.Fecha("FECHAESTFIN"), vencida);
    QCOMPARE(o.Fecha("FECHA"), QDateTime(vencida.date(), QTime(0, 0)));
    QVERIFY(o.Texto("USUARIO").startsWith(QStringLiteral("Automatico ")));
    QVERIFY(o.Valor("FECHAFINALIZACION").isNull());
    QCOMPARE(o.Texto("Nota interna"), QStringLiteral("con llave"));

    // Runs a query whose single placeholder is the new order's number.
    auto cuenta = [&](const char *sql) {
        return prueba::LeeEntero(s, QString::fromLatin1(sql), { nueva });
    };
    // Both tasks are open in the copy although one of them is finished in the origin, so the end
    // date must not be copied.
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = ? "
                    "AND FechaRealFin IS NULL"),
        2);
    QCOMPARE(cuenta("SELECT SUM(HORAS) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = ?"), 90);
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = ?"), 2);
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_MV_CPTE_OBSERV WHERE IDCOMPROBANTE = ? "
                    "AND TIPO_OBS = 'OC'"),
        1);
    // Counted again without the type filter: a total of one shows that the XX observation stayed
    // behind.
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_MV_CPTE_OBSERV WHERE IDCOMPROBANTE = ?"), 1);
    QCOMPARE(cuenta("SELECT COUNT(*) FROM V_MV_CPTEDOC WHERE IDCOMPROBANTE = ? "
                    "AND ARCHIVO = 'manual.pdf'"),
        1);
    // Read without a filter, so one row also means that the repetitions left waiting put nothing
    // in the calendar. The subject is the customer's name followed by the order's comment in
    // parentheses.
    Recordset ev = s.AbrirRecordset(QStringLiteral("SELECT * FROM CalendarEvents"));
    QCOMPARE(ev.RecordCount(), 1);
    QCOMPARE(ev.Texto("IdComprobante"), nueva);
    QCOMPARE(ev.Texto("Subject"), QStringLiteral("Cliente de C0001 (Service mensual)"));
    QCOMPARE(ev.Texto("Cuenta"), QStringLiteral("C0001"));
    QCOMPARE(ev.Texto("Mantenimiento").trimmed(), QStringLiteral("EQ1"));
    QCOMPARE(ev.Fecha("StartDateTime"), vencida);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS")), 0LL);
    // The origin keeps its own rows.
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE "
                                "IDCOMPROBANTE = ?"),
                 { OT }),
        2);

    // The second run finds repetition 2 already stamped, so the order count stays at two: the
    // origin and its one copy.
    r = TmrLqdcnOT::GenerarOTsCronograma(OT, QString());
    QVERIFY(r.ok());
    QCOMPARE(r.generadas, 0);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), 2);
    QVERIFY(avisos.mostrados.isEmpty());
}

// The limit: the given day, or today plus "OTDiasAnticipados" days, at
// 00:00; a limit that is no date makes nothing.
void TstGeneracion::limite_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("limite"); // "" default; "+n" today plus n days as text
    QTest::addColumn<QStringList>("esperadas");
    for (const QString &m : prueba::Motores()) {
        // Returns a pointer because a deduced return type would drop a reference and QTestData
        // cannot be copied; the rows below dereference it.
        auto fila = [&](const char *nombre) {
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        *fila("siete días de anticipación") << m << "" << QStringList { "1", "3" };
        *fila("fecha dada") << m << "+7" << QStringList { "1", "3" };
        *fila("fecha dada antes") << m << "+6" << QStringList();
        *fila("fecha que no es fecha") << m << "x" << QStringList();
    }
}

void TstGeneracion::limite()
{
    QFETCH(QString, motor);
    QFETCH(QString, limite);
    QFETCH(QStringList, esperadas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Origen(s));
    // Seven days of anticipation make the default limit the same day as the "+7" row, so both
    // expect the same repetitions.
    ModGlobal::GrabaDfg(QStringLiteral("OTDiasAnticipados"), QStringLiteral("7"));
    // The limit is a moment, the given day at 00:00, and it is inclusive. With today plus 7,
    // number 1 falls exactly on it and is made, number 2 at 08:30 that day is too late, and number
    // 3 at 23:00 the day before is made. With today plus 6 even number 3 comes after the limit, so
    // nothing is made.
    QVERIFY(Repeticion(s, 1, hoyA(7, 0)));
    QVERIFY(Repeticion(s, 2, hoyA(7, 8, 30)));
    QVERIFY(Repeticion(s, 3, hoyA(6, 23)));
    QString texto = limite;
    // Turns "+7" into the date seven days from the server's today, written day first. The empty
    // text and "x" go through unchanged.
    if (limite.startsWith('+')) {
        texto = ModGlobal::ObtieneFechaServidor()
                    .date()
                    .addDays(limite.mid(1).toInt())
                    .toString(QStringLiteral("dd/MM/yyyy"));
    }
    const TmrLqdcnOT::ResultadoGeneracion r = TmrLqdcnOT::GenerarOTsCronograma(OT, texto);
    QCOMPARE(r.generadas, esperadas.size());
    // Only the text that is no date reports an error. A limit that leaves nothing due is an
    // ordinary result with zero orders.
    QCOMPARE(r.ok(), limite != QLatin1String("x"));
    // The stamped repetitions are listed by number, so the row checks which ones were made and not
    // only how many.
    QStringList hechas;
    Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT Total_Repeticiones FROM V_MV_CRONOGRAMA "
                                                   "WHERE IdComprobanteOrigen = ? AND "
                                                   "IdComprobante <> '0' ORDER BY 1"),
        { OT });
    for (; !rs.Eof(); rs.MoveNext())
        hechas << rs.Texto(0);
    QCOMPARE(hechas, esperadas);
}

// One due repetition: an annulled origin generates nothing; a book's number
// already taken by a work order gives the branch's highest number, over all
// letters, plus one.
void TstGeneracion::unaVencida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("anulada");
    QTest::addColumn<QStringList>("ocupados"); // work orders already there
    QTest::addColumn<int>("generadas");
    QTest::addColumn<QStringList>("estampas");
    QTest::addColumn<int>("ultimo"); // the book's last number afterwards
    for (const QString &m : prueba::Motores()) {
        // An annulled origin leaves the repetition waiting and the book at 5, so no number is used
        // up.
        QTest::addRow("%s origen anulado", qPrintable(m))
            << m << true << QStringList() << 0 << QStringList { "1 0" } << 5;
        // Number 5 is taken, and the highest in branch 0001 is 8, under letter A. The new order is
        // therefore 9 with the book's own letter X, and the book moves to 10.
        QTest::addRow("%s numero ocupado", qPrintable(m))
            << m << false << QStringList { "000100000005X", "000100000008A" } << 1
            << QStringList { "1 000100000009X" } << 10;
    }
}

void TstGeneracion::unaVencida()
{
    QFETCH(QString, motor);
    QFETCH(bool, anulada);
    QFETCH(QStringList, ocupados);
    QFETCH(int, generadas);
    QFETCH(QStringList, estampas);
    QFETCH(int, ultimo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Origen(s));
    for (const QString &numero : ocupados) {
        prueba::Orden ocupa;
        ocupa.numero = numero;
        QVERIFY(prueba::CreaOrden(s, ocupa));
    }
    QVERIFY(Repeticion(s, 1, hoyA(-1, 8, 30)));
    // The update has no WHERE clause, but the annulled case adds no other orders, so the origin is
    // the only one it touches.
    if (anulada)
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET ANULADA = 1")));
    const TmrLqdcnOT::ResultadoGeneracion r = TmrLqdcnOT::GenerarOTsCronograma(OT, QString());
    // Expected in the annulled case too: generating nothing from such an origin is not reported as
    // an error.
    QVERIFY2(r.ok(), qPrintable(r.errores.join('\n')));
    QCOMPARE(r.generadas, generadas);
    QCOMPARE(Estampas(s), estampas);
    QCOMPARE(UltimoDelLibro(s), ultimo);
}

// A batch the database refuses leaves nothing: no order, no calendar row,
// the repetition pending and the book where it was; the reason comes back.
void TstGeneracion::fallaNoDejaNada()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Origen(s));
    QVERIFY(Repeticion(s, 1, hoyA(-1, 8, 30)));
    // Makes the database refuse the insertion of tasks once the origin already has its own. In
    // SQLite, RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so
    // the generator must roll back the rest itself. PostgreSQL needs a function for the trigger to
    // call.
    if (s.motor() == tarvisol::db::Motor::SQLite) {
        QVERIFY(prueba::EjecutaCrudo(s,
            QStringLiteral("CREATE TRIGGER falla_tarea BEFORE INSERT ON V_MV_CPTETAREAS "
                           "BEGIN SELECT RAISE(ABORT, 'falla inyectada'); END")));
    } else {
        QVERIFY(prueba::EjecutaCrudo(s,
            QStringLiteral("CREATE FUNCTION falla_tarea() RETURNS trigger AS "
                           "'BEGIN RAISE EXCEPTION ''falla inyectada''; END' LANGUAGE plpgsql")));
        QVERIFY(prueba::EjecutaCrudo(s,
            QStringLiteral("CREATE TRIGGER falla_tarea BEFORE INSERT ON V_MV_CPTETAREAS "
                           "FOR EACH ROW EXECUTE FUNCTION falla_tarea()")));
    }
    // The list must stay empty: the failure comes back in the result's errors and not as a message
    // box.
    prueba::AvisosGuionados avisos;
    const TmrLqdcnOT::ResultadoGeneracion r = TmrLqdcnOT::GenerarOTsCronograma(OT, QString());
    QCOMPARE(r.generadas, 0);
    QCOMPARE(r.errores.size(), 1);
    QVERIFY2(r.errores.first().contains(QLatin1String("falla inyectada")),
        qPrintable(r.errores.first()));
    // The error names the repetition by its number, 1 here, and carries the database's own text.
    QVERIFY2(r.errores.first().startsWith(QStringLiteral("repetición 1 del ")),
        qPrintable(r.errores.first()));
    // Tables of the batch other than the refused one are checked as well, since a partial rollback
    // would show there: one order, no calendar row, and the origin's two supplies.
    QCOMPARE(Estampas(s), QStringList({ "1 0" }));
    QCOMPARE(UltimoDelLibro(s), 5);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), 1);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM CalendarEvents")), 0);
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEINSUMOS "
                                "WHERE TC = 'OT'")),
        2);
    // A transaction left open would take in whatever the session ran next.
    QVERIFY(!s.EnTransaccion());
    QVERIFY(avisos.mostrados.isEmpty());
}

// The book's next number already belongs to an order, and the highest
// number of the branch cannot be read: the repetition is not generated (no
// order numbered from an unread highest), it is told, and it stays waiting.
void TstGeneracion::numeroUsadoConMaximoIlegible()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Origen(s));
    QVERIFY(Repeticion(s, 1, hoyA(-1, 8, 30)));
    // The book's next number, 5, is taken, and that is what sends the generator to look for the
    // branch's highest number.
    for (const char *numero : { "000100000005X", "000100000006X" }) {
        prueba::Orden usada;
        usada.numero = QLatin1String(numero);
        QVERIFY(prueba::CreaOrden(s, usada));
    }
    const int ordenes = prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE"));

    // Set up after seeding, so that only the generator's statements can meet the failure. The
    // parentheses are escaped to match literally.
    prueba::FallaDeSentencia falla(QRegularExpression(QStringLiteral("MAX\\(IDCOMPROBANTE\\)")));
    prueba::AvisosGuionados avisos;
    const TmrLqdcnOT::ResultadoGeneracion r = TmrLqdcnOT::GenerarOTsCronograma(OT, QString());
    // Taken before the checking queries run, so the statements examined below are not the test's
    // own.
    const tarvisol::db::RecuentoDeFallas visto = falla.Fin();

    // Without this check the test could pass although the highest number was never read.
    QVERIFY(visto.fallo);
    QCOMPARE(r.generadas, 0);
    QCOMPARE(r.errores.size(), 1);
    QVERIFY2(r.errores.first().startsWith(QStringLiteral("repetición 1 del ")),
        qPrintable(r.errores.first()));
    // Nothing was written after the read that failed.
    const int despues = int(visto.vistas.indexOf(visto.sentencia));
    // A position of -1 would make the loop below start from the first statement instead of after
    // the failed one.
    QVERIFY(despues >= 0);
    // The searched text is a prefix, so it also catches inserts into V_MV_CPTETAREAS,
    // V_MV_CPTEINSUMOS and the other tables whose names begin the same way.
    for (const QString &sentencia : visto.vistas.mid(despues + 1))
        QVERIFY2(!sentencia.contains(QLatin1String("INSERT INTO V_MV_CPTE"), Qt::CaseInsensitive),
            qPrintable(sentencia));
    QCOMPARE(Estampas(s), QStringList({ "1 0" }));
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), ordenes);
    QVERIFY(!s.EnTransaccion());
}

// An origin order without a time of day puts the calendar row at 10:00.
void TstGeneracion::origenSinHoraAgendaALas10_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("fechaCorta");
    for (const QString &motor : prueba::motores()) {
        QTest::addRow("%s dia primero", qPrintable(motor)) << motor << "dd/MM/yyyy";
        // A month-first short date, which the regional check keeps on the
        // first twelve days of a month: the row stays on the repetition's day.
        QTest::addRow("%s mes primero", qPrintable(motor)) << motor << "M/d/yy";
    }
}

void TstGeneracion::origenSinHoraAgendaALas10()
{
    QFETCH(QString, motor);
    QFETCH(QString, fechaCorta);
    // In force before the session opens and kept until the body ends, so the whole generation runs
    // under this short date.
    const prueba::FechaCortaDePrueba cortaDelCaso(fechaCorta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Origin and repetition are both at midnight, so the 10:00 in the calendar cannot come from
    // either of them.
    QVERIFY(Origen(s, QDateTime(QDate(2026, 1, 15), QTime(0, 0))));
    QVERIFY(Repeticion(s, 1, hoyA(-2, 0)));
    QVERIFY(TmrLqdcnOT::GenerarOTsCronograma(OT, QString()).ok());
    // Compares the full moment, two days ago at 10:00, so a day and month swapped under the
    // month-first format would fail as well as a wrong hour.
    QCOMPARE(prueba::CuentaFecha(s,
                 QStringLiteral("SELECT StartDateTime FROM CalendarEvents "
                                "WHERE IdComprobante = ?"),
                 QStringLiteral("000100000005X")),
        hoyA(-2, 10));
}

// Two workstations generating the same schedule at once make each order
// once, with distinct numbers.
void TstGeneracion::dosPuestosALaVez()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Origen(s));
    // Repetition k was due k days ago, so the thirty are already due and the two processes compete
    // for the same rows.
    const int cuantas = 30;
    for (int k = 1; k <= cuantas; ++k)
        QVERIFY(Repeticion(s, k, hoyA(-k, 8, 30)));

    // The password travels in the environment, and the rest goes as positional arguments: server,
    // port, database, user, order and an empty limit. The helper program depends on that order.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TARVISOL_PASSWORD"), b.clave);
    const QStringList argumentos
        = { b.servidor, QString::number(b.puerto), b.base, b.usuario, OT, QString() };
    // Both processes are started before either is waited for; waiting inside the first loop would
    // run them one after the other and nothing would compete.
    QProcess puestos[2];
    for (QProcess &p : puestos) {
        p.setProcessEnvironment(entorno);
        p.start(QStringLiteral(AYUDANTE_GENERACION), argumentos);
    }
    int generadas = 0;
    for (QProcess &p : puestos) {
        // Allows up to two minutes for each process.
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            p.readAllStandardError().constData());
        // The helper prints the number of orders it made on its first line, and any further line
        // is an error.
        const QStringList salida
            = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(!salida.isEmpty());
        QVERIFY2(salida.size() == 1, qPrintable(salida.join('\n'))); // no errors
        generadas += salida.first().toInt();
    }
    // How the work was shared does not matter; the two counts together must be thirty, which fails
    // if both claim the same repetition.
    QCOMPARE(generadas, cuantas);
    QSet<QString> numeros;
    for (const QString &e : Estampas(s)) {
        // Takes what follows the first blank: "7 000100000011X" gives the order number. A "0"
        // would be a repetition neither process made, and the set would shrink if two shared a
        // number.
        const QString numero = e.section(' ', 1);
        QVERIFY(numero != QLatin1String("0"));
        numeros.insert(numero);
    }
    QCOMPARE(numeros.size(), cuantas);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), cuantas + 1);
    // Thirty copies and the origin make 31 orders with tasks, so none of the copies was left with
    // a header alone.
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(DISTINCT IDCOMPROBANTE) FROM "
                                "V_MV_CPTETAREAS")),
        cuantas + 1);
    // From 5 the book must end at 35: thirty numbers drawn, none skipped and none given twice.
    QCOMPARE(UltimoDelLibro(s), 5 + cuantas);
}

// Storing a schedule whose repetitions are already due makes their orders.
void TstGeneracion::guardarCronogramaGeneraLasVencidas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QDateTime inicio = hoyA(-20, 9);
    QVERIFY(Origen(s, inicio));
    // Removes the principal row that Origen wrote, so that storing the schedule builds it from
    // nothing.
    QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CRONOGRAMA")));
    // The origin began 20 days ago, and in steps of seven days the four repetitions fall 13 and 6
    // days ago, then 1 and 8 days ahead. Two are due and two wait.
    tarvisol::ciclo::DatosCronograma d;
    d.cada = QStringLiteral("1");
    d.frecuencia = QStringLiteral("S");
    d.repeticiones = QStringLiteral("4");
    d.origen = true;
    const tarvisol::ciclo::AvisoCronograma aviso = tarvisol::ciclo::ActualizaCronograma(OT, d, {});
    QVERIFY2(aviso.ok(), qPrintable(aviso.texto));
    // Nothing here calls the generator, so the two stamps show that storing the schedule ran it.
    QCOMPARE(Estampas(s), QStringList({ "1 000100000005X", "2 000100000006X", "3 0", "4 0" }));
}

// Only a QCoreApplication is created, so this program cannot build widgets.
QTEST_GUILESS_MAIN(TstGeneracion)
#include "tst_generacion.moc"
