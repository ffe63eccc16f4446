/*
 * Exercises maintenance schedules of work orders: stepping a date by frequency, checking typed
 * fields, building repetition rows and running the start-up control over stored schedules. The
 * database tests write a principal row with Principal, sometimes add repetition rows with
 * Repeticion, call TmrLqdcnOT, and read the outcome back as text lines through Repeticiones. They
 * share the session database held by ModGlobal, so the session must be open before a row is
 * written, and the process state is reset around every test run. Tests of the control also script
 * the dialogs and look at the progress window, since it reports through both.
 */
#include "FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/ClsProgreso.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "workorders/lifecycle/Comunes.h"
#include "workorders/lifecycle/CronogramaOT.h"
#include "workorders/lifecycle/TmrLqdcnOT.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

namespace {

// Repeticion always hangs its rows from this number and Repeticiones reads it by default. It must
// also be the number of a default prueba::Orden, because the control tests create that order and
// expect this schedule to be rebuilt.
const QString OT = QStringLiteral("000100000001X");

// Writes the row a schedule is built from, marked Principal = 1 and with repetition number 0. The
// interval, the count and the account are variants so that a test can store Null, as the case of a
// principal without account does.
bool Principal(ClsBaseDatos &s, const QString &numero, const QDateTime &inicio,
    const QString &frecuencia, const QVariant &cada, const QVariant &repeticiones,
    const QVariant &cuenta = QStringLiteral("C0001"))
{
    // The values are bound in column order, not parameter order: inicio is the third parameter but
    // the fifth value. CodigoMant is fixed to a non-empty text so that a test can tell whether
    // repetitions copy it.
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, Principal, "
                                     "Frecuencia, Cada, Repeticiones, Total_Repeticiones, "
                                     "Fecha_Inicio, Cuenta, CodigoMant) "
                                     "VALUES (?, 1, ?, ?, ?, 0, ?, ?, 'EQ1')"),
        { numero, frecuencia, cada, repeticiones, inicio, cuenta });
}

// Writes repetition k of OT as an earlier store would have left it. The text "0" in orden marks a
// pending repetition, while an order number marks one that already has its order. Frequency S,
// interval 1 and count 4 are fixed, so a rebuild under a monthly principal has to change them on a
// row it keeps.
bool Repeticion(ClsBaseDatos &s, int k, const QDateTime &fecha, const QString &orden)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, "
                                     "IdComprobanteOrigen, Frecuencia, Cada, Repeticiones, "
                                     "Total_Repeticiones, Fecha_Inicio, Cuenta) "
                                     "VALUES (?, ?, 'S', 1, 4, ?, ?, 'C0001')"),
        { orden, OT, k, fecha });
}

// The repetitions of the schedule: "k dd/MM/yyyy HH:mm order" in number order.
QStringList Repeticiones(ClsBaseDatos &s, const QString &origen = OT)
{
    QStringList r;
    // Ordering by ID after the number gives rows with the same number a fixed order, so a
    // duplicated repetition shows up as an extra line in the comparison.
    Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT Total_Repeticiones, Fecha_Inicio, IdComprobante FROM "
                       "V_MV_CRONOGRAMA WHERE IdComprobanteOrigen = ? "
                       "ORDER BY Total_Repeticiones, ID"),
        { origen });
    for (; !rs.Eof(); rs.MoveNext()) {
        // A pending first repetition on 28 February 2011 at 08:30 becomes "1 28/02/2011 08:30 0".
        // The last part tells pending rows from those with an order, so one comparison covers
        // number, date and state.
        r << rs.Texto(0) + QLatin1Char(' ')
                + rs.Fecha(QStringLiteral("Fecha_Inicio"))
                      .toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                + QLatin1Char(' ') + rs.Texto(2);
    }
    return r;
}

// Two orders, OT and `otra`, each with a monthly schedule starting today.
bool DosCronogramas(ClsBaseDatos &s, const QString &otra)
{
    // The date comes from the server, the same clock the control measures its year and its stamp
    // against. The chained calls below stop at the first write that fails and return false.
    const QDate hoy = ModGlobal::ObtieneFechaServidor().date();
    prueba::Orden segunda;
    segunda.numero = otra;
    return prueba::CreaOrden(s, prueba::Orden()) && prueba::CreaOrden(s, segunda)
        && Principal(s, OT, QDateTime(hoy, QTime(7, 0)), QStringLiteral("M"), 1, 3)
        && Principal(s, otra, QDateTime(hoy, QTime(7, 0)), QStringLiteral("M"), 1, 3);
}

// A text that does not match the pattern gives an invalid QDateTime instead of an error, so
// literals need two-digit days and months, a four-digit year and a time.
QDateTime momento(const char *texto)
{
    return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, which supplies its rows. Renaming one of a pair without the other leaves the test
// without its data.
class TstCronogramas : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row, not once per test, so a row for one database engine does not
    // inherit the session of the previous row. The cleanup below does the same afterwards, also
    // when a check has ended the test early.
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void sumaFrecuencia_data();
    void sumaFrecuencia();
    void camposDelCronograma_data();
    void camposDelCronograma();
    void repeticiones_data();
    void repeticiones();
    void muchasRepeticiones_data() { prueba::motores_data(); }
    void muchasRepeticiones();
    void reconstruirConservaLasGeneradas_data() { prueba::motores_data(); }
    void reconstruirConservaLasGeneradas();
    void repeticionMovidaGuiaLasSiguientes_data() { prueba::motores_data(); }
    void repeticionMovidaGuiaLasSiguientes();
    void arranqueHastaUnAnio_data() { prueba::motores_data(); }
    void arranqueHastaUnAnio();
    void controlarCronogramas_data() { prueba::motores_data(); }
    void controlarCronogramas();
    void controlarSeDetiene_data() { prueba::motores_data(); }
    void controlarSeDetiene();
    void controlarFallaSeMuestra_data();
    void controlarFallaSeMuestra();
};

void TstCronogramas::sumaFrecuencia_data()
{
    QTest::addColumn<QDate>("base");
    QTest::addColumn<QString>("frecuencia");
    QTest::addColumn<int>("cada");
    QTest::addColumn<QDate>("esperada");
    QTest::newRow("días") << QDate(2026, 1, 30) << "D" << 3 << QDate(2026, 2, 2);
    QTest::newRow("semanas") << QDate(2026, 1, 30) << "S" << 2 << QDate(2026, 2, 13);
    // Months and years keep the day where it exists and otherwise fall back to the last day of the
    // target month: 31 January plus one month is 29 February in 2024 and 28 February in 2023,
    // never a date in March.
    QTest::newRow("fin de enero a febrero bisiesto")
        << QDate(2024, 1, 31) << "M" << 1 << QDate(2024, 2, 29);
    QTest::newRow("fin de enero a febrero") << QDate(2023, 1, 31) << "m" << 1 << QDate(2023, 2, 28);
    QTest::newRow("31 a mes de 30") << QDate(2026, 3, 31) << "M" << 3 << QDate(2026, 6, 30);
    QTest::newRow("29 de febrero un año después")
        << QDate(2024, 2, 29) << "A" << 1 << QDate(2025, 2, 28);
    // An unknown letter gives a null date, not the base date. A caller has to test for it before
    // storing the result.
    QTest::newRow("otra letra") << QDate(2026, 1, 1) << "X" << 1 << QDate();
}

void TstCronogramas::sumaFrecuencia()
{
    QFETCH(QDate, base);
    QFETCH(QString, frecuencia);
    QFETCH(int, cada);
    QFETCH(QDate, esperada);
    QCOMPARE(tarvisol::ciclo::SumaFrecuencia(base, frecuencia, cada), esperada);
}

// The repetition rows a stored schedule gets, per frequency, each one step
// after the one before, at the principal's time of day.
// The schedule's typed fields take whole numbers and frequency letters only;
// anything else is refused with the field's message.
void TstCronogramas::camposDelCronograma_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    // An empty message means the text is accepted.
    QTest::addColumn<QString>("mensaje");
    const QString cada = QStringLiteral("Cada: Se requiere un número entero");
    const QString repeticiones = QStringLiteral("Repeticiones: Se requiere un número entero");
    const QString frecuencia = QStringLiteral("Frecuencia: elija Dia/s, Semana/s, Mes/es o Año/s");
    // Blanks around a number are ignored, and the field name matches in any case, as "Crono",
    // "crono" and "REPETICIONES" show. The field called Crono is named "Cada" in its messages.
    QTest::newRow("cada") << "Crono" << " 12 " << "";
    QTest::newRow("cada vacío") << "crono" << "  " << "Cada: Se requiere un valor";
    QTest::newRow("cada con letras") << "Crono" << "12abc" << cada;
    QTest::newRow("cada solo letras") << "Crono" << "abc" << cada;
    // A fraction is a number, and the refusal says why it does not count.
    QTest::newRow("cada con decimales")
        << "Crono" << "1.5" << QStringLiteral("Cada: «1.5» no es un número entero");
    QTest::newRow("repeticiones") << "Repeticiones" << "7" << "";
    // The count may be left empty, whereas an empty interval is refused.
    QTest::newRow("repeticiones vacías") << "Repeticiones" << "" << "";
    QTest::newRow("repeticiones con letras") << "REPETICIONES" << "3 veces" << repeticiones;
    QTest::newRow("repeticiones con decimales")
        << "Repeticiones" << "2,5" << QStringLiteral("Repeticiones: «2,5» no es un número entero");
    // A negative count is a whole number, so it passes the format check and is refused by its
    // range, with a message of its own.
    QTest::newRow("repeticiones negativas")
        << "Repeticiones" << "-1" << "La repeticion no puede ser Menor a Cero";
    QTest::newRow("frecuencia") << "Frecuencia" << "m" << "";
    QTest::newRow("sin frecuencia") << "Frecuencia" << " " << "";
    QTest::newRow("frecuencia desconocida") << "Frecuencia" << "X" << frecuencia;
    // Both letters are valid alone, but the field takes exactly one.
    QTest::newRow("frecuencia de dos letras") << "Frecuencia" << "MS" << frecuencia;
}

void TstCronogramas::camposDelCronograma()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, mensaje);
    QCOMPARE(tarvisol::ciclo::ValidaCampoCronograma(campo, texto), mensaje);
}

void TstCronogramas::repeticiones_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<QString>("frecuencia");
    QTest::addColumn<int>("cada");
    QTest::addColumn<int>("repeticiones");
    QTest::addColumn<QStringList>("esperadas");
    QTest::addColumn<bool>("sinCuenta"); // the principal's account Null
    // Each date steps from the previous repetition, not from the principal. Monthly from
    // 31/01/2011 gives 28/02, then 28/03 and 28/04: once shortened, the day stays at 28. A count
    // of 0 still makes one repetition, while a start in 2009, an unknown frequency or an interval
    // of 0 makes none.
    for (const QString &m : prueba::Motores()) {
        // The lambda returns a pointer because a plain auto return type would drop the reference
        // and copy the QTestData. The row must be the one registered with Qt Test for the values
        // streamed into it to count.
        auto fila = [&](const char *nombre) {
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        *fila("mensual desde un 31") << m << momento("31/01/2011 08:30") << "M" << 1 << 3
                                     << QStringList { "1 28/02/2011 08:30 0",
                                            "2 28/03/2011 08:30 0", "3 28/04/2011 08:30 0" }
                                     << false;
        *fila("cada dos días") << m << momento("10/01/2026 17:45") << "D" << 2 << 3
                               << QStringList { "1 12/01/2026 17:45 0", "2 14/01/2026 17:45 0",
                                      "3 16/01/2026 17:45 0" }
                               << false;
        *fila("semanal a medianoche")
            << m << momento("05/01/2026 00:00") << "s" << 1 << 2
            << QStringList { "1 12/01/2026 00:00 0", "2 19/01/2026 00:00 0" } << false;
        *fila("anual desde un 29 de febrero")
            << m << momento("29/02/2024 10:00") << "A" << 1 << 2
            << QStringList { "1 28/02/2025 10:00 0", "2 28/02/2026 10:00 0" } << false;
        *fila("sin repeticiones se hace la primera")
            << m << momento("01/03/2026 09:00") << "M" << 1 << 0
            << QStringList { "1 01/04/2026 09:00 0" } << false;
        *fila("antes de 2010 nada")
            << m << momento("15/06/2009 09:00") << "M" << 1 << 5 << QStringList() << false;
        *fila("otra frecuencia nada")
            << m << momento("01/03/2026 09:00") << "X" << 1 << 5 << QStringList() << false;
        *fila("cada 0 nada") << m << momento("01/03/2026 09:00") << "M" << 0 << 5 << QStringList()
                             << false;
        // A principal without account: its repetitions take an empty one.
        *fila("principal sin cuenta") << m << momento("10/01/2026 17:45") << "D" << 2 << 1
                                      << QStringList { "1 12/01/2026 17:45 0" } << true;
    }
}

void TstCronogramas::repeticiones()
{
    QFETCH(QString, motor);
    QFETCH(QDateTime, inicio);
    QFETCH(QString, frecuencia);
    QFETCH(int, cada);
    QFETCH(int, repeticiones);
    QFETCH(QStringList, esperadas);
    QFETCH(bool, sinCuenta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Principal(s, OT, inicio, frecuencia, cada, repeticiones,
        sinCuenta ? QVariant() : QVariant(QStringLiteral("C0001"))));
    // A pending repetition of an earlier store goes away.
    QVERIFY(Repeticion(s, 9, momento("01/01/2030 00:00"), QStringLiteral("0")));
    QString error;
    // With both flags false the pending repetitions are discarded and built again from the
    // principal. This holds even for the cases that generate nothing: their expected list is empty
    // although a pending row 9 was stored just before.
    QVERIFY2(TmrLqdcnOT::GenerarRepeticiones(OT, false, false, &error), qPrintable(error));
    QCOMPARE(Repeticiones(s), esperadas);
    // Stored again, the schedule has the same rows.
    QVERIFY(TmrLqdcnOT::GenerarRepeticiones(OT, false));
    QCOMPARE(Repeticiones(s), esperadas);
    Recordset rs = s.AbrirRecordset(
        QStringLiteral(
            "SELECT Cuenta, CodigoMant, Frecuencia, Cada, Repeticiones FROM V_MV_CRONOGRAMA "
            "WHERE IdComprobanteOrigen = ?"),
        { OT });
    // Cases without repetitions skip this loop, so the column checks apply only where rows were
    // made.
    for (; !rs.Eof(); rs.MoveNext()) {
        // Empty texts, not Null.
        QVERIFY(!rs.Valor(0).isNull() && !rs.Valor(1).isNull());
        QCOMPARE(rs.Texto(0), sinCuenta ? QString() : QStringLiteral("C0001"));
        // The principal carries a CodigoMant, but its repetitions get an empty one; they copy the
        // account, frequency, interval and count.
        QCOMPARE(rs.Texto(1), QString());
        // The letter is stored as typed: a principal with "s" has repetitions with "s", not "S".
        QCOMPARE(rs.Texto(2), frecuencia);
        QCOMPARE(rs.Entero(QStringLiteral("Cada")), cada);
        QCOMPARE(rs.Entero(QStringLiteral("Repeticiones")), repeticiones);
    }
}

// A schedule of 5000 repetitions makes 999.
void TstCronogramas::muchasRepeticiones()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Daily steps from 01/01/2020 put repetition 999 on 26/09/2022, in the past, so it is the
    // limit on the count that ends the series here and not a date.
    QVERIFY(Principal(s, OT, momento("01/01/2020 08:00"), QStringLiteral("D"), 1, 5000));
    QVERIFY(TmrLqdcnOT::GenerarRepeticiones(OT, false));
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CRONOGRAMA WHERE "
                                "IdComprobanteOrigen = ?"),
                 { OT }),
        999);
}

// Changing the interval keeps the repetitions that have their order (with
// the new interval) and steps the pending ones anew from them.
void TstCronogramas::reconstruirConservaLasGeneradas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The stored rows are weekly and the principal is now monthly. Repetition 1 has its order and
    // stays on 12/01; pending number 2 is dropped from 19/01 and made again one month after the
    // kept row, on 12/02, which puts number 3 on 12/03.
    QVERIFY(Principal(s, OT, momento("05/01/2026 08:00"), QStringLiteral("M"), 1, 3));
    QVERIFY(Repeticion(s, 1, momento("12/01/2026 08:00"), QStringLiteral("000100000007X")));
    QVERIFY(Repeticion(s, 2, momento("19/01/2026 08:00"), QStringLiteral("0")));
    QVERIFY(TmrLqdcnOT::GenerarRepeticiones(OT, false));
    QCOMPARE(Repeticiones(s),
        QStringList({ "1 12/01/2026 08:00 000100000007X", "2 12/02/2026 08:00 0",
            "3 12/03/2026 08:00 0" }));
    // The kept row was written with frequency S and count 4, so finding it with M and 3 proves
    // that the rebuild updated it in place.
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CRONOGRAMA WHERE "
                                "IdComprobante = '000100000007X' AND Frecuencia = 'M' "
                                "AND Repeticiones = 3")),
        1);

    // Kept pending rows keep a date the user moved.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CRONOGRAMA SET Fecha_Inicio = ? WHERE "
                                      "IdComprobanteOrigen = ? AND Total_Repeticiones = 2"),
        { momento("20/02/2026 08:00"), OT }));
    // The third argument keeps the pending rows. Number 2 stays on 20/02, and number 3, which
    // already exists, stays on 12/03 instead of moving to 20/03.
    QVERIFY(TmrLqdcnOT::GenerarRepeticiones(OT, false, true));
    QCOMPARE(Repeticiones(s),
        QStringList({ "1 12/01/2026 08:00 000100000007X", "2 20/02/2026 08:00 0",
            "3 12/03/2026 08:00 0" }));
}

// An occurrence moved to a later date: the next one steps from it, and it
// does not move.
void TstCronogramas::repeticionMovidaGuiaLasSiguientes()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QDate hoy = ModGlobal::ObtieneFechaServidor().date();
    QVERIFY(Principal(s, OT, QDateTime(hoy, QTime(9, 0)), QStringLiteral("S"), 1, 3));
    // A plain weekly series would put number 2 at 14 days and number 3 at 21. With number 2 stored
    // at 20 days, the missing number 1 is filled in at 7 and number 3 lands at 20 + 7 = 27.
    QVERIFY(Repeticion(s, 2, QDateTime(hoy.addDays(20), QTime(9, 0)), QStringLiteral("0")));
    QVERIFY(TmrLqdcnOT::GenerarRepeticiones(OT, true));
    auto texto = [&](int k, const QDate &d) {
        return QStringLiteral("%1 %2 09:00 0").arg(k).arg(d.toString(QStringLiteral("dd/MM/yyyy")));
    };
    QCOMPARE(Repeticiones(s),
        QStringList(
            { texto(1, hoy.addDays(7)), texto(2, hoy.addDays(20)), texto(3, hoy.addDays(27)) }));
}

// At start-up a schedule is extended up to one year ahead of the server's
// clock, and only missing repetitions are added.
void TstCronogramas::arranqueHastaUnAnio()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QDateTime ahora = ModGlobal::ObtieneFechaServidor();
    const QDate hoy = ahora.date();
    QVERIFY(Principal(s, OT, QDateTime(hoy, QTime(7, 0)), QStringLiteral("S"), 1, 200));
    QVERIFY(TmrLqdcnOT::GenerarRepeticiones(OT, true));
    int esperadas = 0;
    // Counting starts at 7 days because the principal itself is today's occurrence. Days are
    // compared at midnight, so one falling exactly a year ahead would count whatever the hour. The
    // 52nd week is day 364 and the 53rd day 371, so the date limit cuts the 200 repetitions asked
    // for.
    for (QDate d = hoy.addDays(7); QDateTime(d, QTime(0, 0)) <= ahora.addYears(1); d = d.addDays(7))
        ++esperadas;
    QVERIFY(esperadas >= 52);
    const QStringList primeras = Repeticiones(s);
    QCOMPARE(primeras.size(), esperadas);
    // A second start-up run must leave the list as it was: nothing duplicated and nothing moved.
    QVERIFY(TmrLqdcnOT::GenerarRepeticiones(OT, true));
    QCOMPARE(Repeticiones(s), primeras);
}

// The start-up control rebuilds the schedules whose order exists and
// stamps every principal row with the server's date.
void TstCronogramas::controlarCronogramas()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QDate hoy = ModGlobal::ObtieneFechaServidor().date();
    // This number gets a principal row but no order, so the control has to stamp it without giving
    // it repetitions.
    const QString sinOrden = QStringLiteral("000100000099X");
    QVERIFY(prueba::CreaOrden(s, prueba::Orden()));
    QVERIFY(Principal(s, OT, QDateTime(hoy, QTime(7, 0)), QStringLiteral("M"), 1, 3));
    QVERIFY(Principal(s, sinOrden, QDateTime(hoy, QTime(7, 0)), QStringLiteral("M"), 1, 3));
    // Repetition 1 is already there, so the control only has to add numbers 2 and 3 to reach the
    // three rows checked below.
    QVERIFY(Repeticion(s, 1, QDateTime(hoy.addMonths(1), QTime(7, 0)), QStringLiteral("0")));

    prueba::AvisosGuionados avisos;
    TmrLqdcnOT::ControlarCronogramas();
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(!ModGlobal::Progreso().Abierta());
    QCOMPARE(Repeticiones(s).size(), 3);
    QCOMPARE(Repeticiones(s, sinOrden).size(), 0);
    const QString sello = hoy.toString(QStringLiteral("dd/MM/yy"));
    // The count runs over the whole table, so 2 also proves that the repetition rows carry no
    // stamp.
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CRONOGRAMA WHERE "
                                "usuarios_si_fin = ?"),
                 { sello }),
        2);

    // On a database that refuses writes the control stops without a word.
    QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM V_MV_CRONOGRAMA WHERE Principal = 0")));
    // Both statements act on the connection they are sent through, so they must go through the
    // session's own one, and only after the delete above, which would be refused afterwards.
    QVERIFY(s.Ejecutar(s.motor() == tarvisol::db::Motor::PostgreSQL
            ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")
            : QStringLiteral("PRAGMA query_only = ON")));
    TmrLqdcnOT::ControlarCronogramas();
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(!ModGlobal::Progreso().Abierta());
    QVERIFY(s.SoloLectura());
    // The stamps of the first run are still in the table, so the missing repetitions are what
    // shows that the second run wrote nothing.
    QCOMPARE(Repeticiones(s).size(), 0);
}

// The cancel button of the progress window stops the control after the
// schedule it is rebuilding: that one keeps its rows but no stamp, the next
// ones are not reached.
void TstCronogramas::controlarSeDetiene()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString otra = QStringLiteral("000100000002X");
    QVERIFY(DosCronogramas(s, otra));

    // Pressed as soon as the window is up, at the first step: without the
    // wait that keeps a quick control from showing it.
    QString titulo;
    // The timer is only queued here; it fires when the control processes events while its window
    // is up. A failed check inside the lambda leaves just the lambda, and the title comparison
    // below then fails as well because titulo stays empty.
    QTimer::singleShot(0, this, [&titulo] {
        QWidget *v = ModGlobal::Progreso().Ventana();
        QVERIFY(v);
        titulo = v->windowTitle();
        QTest::mouseClick(v->findChild<QPushButton *>(QStringLiteral("cmdCancelar")),
            Qt::LeftButton);
    });
    prueba::AvisosGuionados avisos;
    TmrLqdcnOT::ControlarCronogramas(0);
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(titulo, QStringLiteral("Control Cronogramas de mantenimiento"));
    QVERIFY(!ModGlobal::Progreso().Abierta());
    // The first schedule is complete, with its three rows, because cancelling takes effect between
    // schedules and not in the middle of one.
    QCOMPARE(Repeticiones(s).size(), 3);
    QCOMPARE(Repeticiones(s, otra).size(), 0);
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CRONOGRAMA WHERE "
                                "usuarios_si_fin IS NOT NULL")),
        0);
}

// A failure of the control, a stamp or the read of the schedules that the
// database refuses, goes to the error dialog with the progress window out of
// the way: Retry runs the statement again, Ignore goes on with the next row,
// Abort ends the control.
void TstCronogramas::controlarFallaSeMuestra_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("falla"); // "sello" the stamp, "lectura" the schedules' read
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("cuadros"); // error dialogs shown
    QTest::addColumn<int>("sellos"); // principal rows stamped
    QTest::addColumn<int>("reconstruidos"); // schedules given their repetitions
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(m), nombre) << m;
        };
        // Repetitions are written before the stamp, so Abort at the first failed stamp still
        // leaves one schedule rebuilt. With Ignore both stamps fail, giving two dialogs and two
        // rebuilt schedules. With Retry the cause is removed during the first dialog, so both
        // stamps succeed after a single one.
        fila("sello, Abort") << "sello" << int(tarvisol::vb::vbAbort) << 1 << 0 << 1;
        fila("sello, Ignore") << "sello" << int(tarvisol::vb::vbIgnore) << 2 << 0 << 2;
        fila("sello, Retry") << "sello" << int(tarvisol::vb::vbRetry) << 1 << 2 << 2;
        // The read comes before any rebuilding, so Abort here leaves no schedule with repetitions.
        fila("lectura, Abort") << "lectura" << int(tarvisol::vb::vbAbort) << 1 << 0 << 0;
        fila("lectura, Retry") << "lectura" << int(tarvisol::vb::vbRetry) << 1 << 2 << 2;
    }
}

void TstCronogramas::controlarFallaSeMuestra()
{
    QFETCH(QString, motor);
    QFETCH(QString, falla);
    QFETCH(int, respuesta);
    QFETCH(int, cuadros);
    QFETCH(int, sellos);
    QFETCH(int, reconstruidos);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString otra = QStringLiteral("000100000002X");
    QVERIFY(DosCronogramas(s, otra));

    const bool pg = s.motor() == tarvisol::db::Motor::PostgreSQL;
    // What the operator mends while the dialog is up, for Retry to find.
    QString arreglo;
    if (falla == QLatin1String("sello")) {
        // Only updates of the stamp column fail; inserting repetitions still works, which is why
        // schedules can be rebuilt in these cases.
        QVERIFY(prueba::HaceFallar(s, QStringLiteral("UPDATE OF usuarios_si_fin"),
            QStringLiteral("V_MV_CRONOGRAMA"), QStringLiteral("falla_sello")));
        // PostgreSQL needs the table name to drop a trigger, while SQLite takes only the trigger's
        // name.
        arreglo = pg ? QStringLiteral("DROP TRIGGER falla_sello ON V_MV_CRONOGRAMA")
                     : QStringLiteral("DROP TRIGGER falla_sello");
    } else {
        // Renaming the orders table makes the control's read of the schedules fail and can be
        // undone without losing rows.
        QVERIFY(prueba::EjecutaCrudo(s, QStringLiteral("ALTER TABLE V_MV_CPTE RENAME TO otra_cpte")));
        arreglo = QStringLiteral("ALTER TABLE otra_cpte RENAME TO V_MV_CPTE");
    }

    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = respuesta;
    bool progresoAbierto = false;
    // Runs while a dialog is being shown. The flag accumulates over the dialogs, so a progress
    // window open during any one of them is caught at the end.
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        progresoAbierto = progresoAbierto || ModGlobal::Progreso().Abierta();
        if (respuesta == tarvisol::vb::vbRetry)
            QVERIFY(prueba::EjecutaCrudo(s, arreglo));
    };
    TmrLqdcnOT::ControlarCronogramas(0);
    QCOMPARE(avisos.mostrados.size(), cuadros);
    QVERIFY(avisos.mostrados.first().texto.startsWith(
        QLatin1String("Ha ocurrido el Siguiente Error (")));
    QCOMPARE(avisos.mostrados.first().botones, 18);
    QVERIFY(!progresoAbierto);
    QVERIFY(!ModGlobal::Progreso().Abierta());
    QVERIFY(s.Errors().isEmpty());
    // With Retry the handler has already given the table its name back, and a second rename would
    // fail because otra_cpte no longer exists.
    if (falla == QLatin1String("lectura") && respuesta != tarvisol::vb::vbRetry)
        QVERIFY(prueba::EjecutaCrudo(s, arreglo));
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CRONOGRAMA WHERE Principal = 1 "
                                "AND usuarios_si_fin IS NOT NULL")),
        sellos);
    // Counts orders that have at least one repetition, not rows: two schedules with three
    // repetitions each give 2.
    QCOMPARE(int(!Repeticiones(s).isEmpty()) + int(!Repeticiones(s, otra).isEmpty()),
        reconstruidos);
}

// The progress window and its button are widgets, so this main, which creates the application
// object they need, cannot be the GUI-less one. The moc include that follows is required because
// the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstCronogramas)
#include "tst_cronogramas.moc"
