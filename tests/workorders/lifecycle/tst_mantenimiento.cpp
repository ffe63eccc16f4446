/*
 * Tests the rules of V_MA_MANT for scheduling equipment maintenance from working hours, and the
 * schema upgrade of the table those schedules come from. The first three tests are table-driven
 * checks of static helpers that need no database: hours to days, hours within a range, and whether
 * a periodic step is due. The next two store an equipment and its programme steps through the
 * global session, record an hour reading with RegistrarHorasMantenimiento and read the resulting
 * row back. The last one builds older tables by hand, runs ActualizaEsquema and compares the
 * converted steps. The database tests repeat for each engine named by the fixture, and the
 * process-wide state of ModGlobal is reset around every run.
 */
#include "FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AvisosGuionados.h"
#include "workorders/lifecycle/Comunes.h"
#include "workorders/lifecycle/V_MA_MANT.h"

#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

// Qt Test pairs each slot with the one of the same name plus "_data", which fills its rows, so
// renaming one of a pair means renaming the other.
class TstMantenimiento : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every data row, not once per function, so a global
    // session opened for one engine does not carry over to the next row.
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void horasADias_data();
    void horasADias();
    void horasEnRango_data();
    void horasEnRango();
    void vencido_data();
    void vencido();
    void proximos_data();
    void proximos();
    // The shared provider has to supply a QString column called "motor", because the test bodies
    // fetch it by that name.
    void sinHorasNoCalcula_data() { prueba::motores_data(); }
    void sinHorasNoCalcula();
    void programaAnteriorSeConvierte_data() { prueba::motores_data(); }
    void programaAnteriorSeConvierte();
};

// Hours are divided by 24 and rounded to whole days, with exact halves going to the even number:
// 60 / 24 = 2.5 gives 2, while 84 / 24 = 3.5 gives 4. Plain rounding up of halves would break the
// first and fourth rows. Empty text counts as 0 days.
void TstMantenimiento::horasADias_data()
{
    QTest::addColumn<QString>("horas");
    QTest::addColumn<QString>("dias");
    QTest::newRow("2,5 días baja al par") << "60"
                                          << "2";
    QTest::newRow("3,5 días sube al par") << "84"
                                          << "4";
    QTest::newRow("1,5 días sube al par") << "36"
                                          << "2";
    QTest::newRow("medio día baja a 0") << "12"
                                        << "0";
    QTest::newRow("1,25 días") << "30"
                               << "1";
    QTest::newRow("vacío") << ""
                           << "0";
}

void TstMantenimiento::horasADias()
{
    QFETCH(QString, horas);
    QFETCH(QString, dias);
    QCOMPARE(V_MA_MANT::HorasADias(horas), dias);
}

// Both limits belong to the range. An empty lower limit does not mean an open range: 150 hours
// against "" to 200 is outside, and so is an empty reading.
void TstMantenimiento::horasEnRango_data()
{
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hasta");
    QTest::addColumn<QString>("horas");
    QTest::addColumn<bool>("dentro");
    QTest::newRow("el borde de abajo") << "100"
                                       << "200"
                                       << "100" << true;
    QTest::newRow("el borde de arriba") << "100"
                                        << "200"
                                        << "200" << true;
    QTest::newRow("por encima") << "100"
                                << "200"
                                << "250" << false;
    QTest::newRow("sin desde") << ""
                               << "200"
                               << "150" << false;
    QTest::newRow("sin horas") << "100"
                               << "200"
                               << "" << false;
}

void TstMantenimiento::horasEnRango()
{
    QFETCH(QString, desde);
    QFETCH(QString, hasta);
    QFETCH(QString, horas);
    QFETCH(bool, dentro);
    QCOMPARE(V_MA_MANT::HorasEnRango(desde, hasta, horas), dentro);
}

// A periodic step is due when its hours or its months have gone by since
// the last maintenance; `porHoras` says which, and is left alone otherwise.
void TstMantenimiento::vencido_data()
{
    QTest::addColumn<QString>("horas");
    QTest::addColumn<int>("diasAtras"); // -1: no last maintenance
    QTest::addColumn<QString>("cadaHs");
    QTest::addColumn<QString>("cadaMes");
    QTest::addColumn<bool>("vence");
    QTest::addColumn<int>("porHoras"); // 1 true, 0 false, -1 untouched
    // 31 days are 31 * 24 = 744 hours, just past the period of 720; the next row, with 29 days,
    // stays just short of it at 696.
    QTest::newRow("744 horas de 720") << "10" << 31 << "720"
                                      << "" << true << 1;
    QTest::newRow("696 horas de 720") << "10" << 29 << "720"
                                      << "" << false << -1;
    // 70 days are only 1680 hours, far below 100000, but they go back to 4 January 2026, more than
    // two months before the fixed 15 March, so the months alone make the step due.
    QTest::newRow("por meses aunque no por horas") << "10" << 70 << "100000"
                                                   << "2" << true << 0;
    QTest::newRow("sin periodos") << "10" << 400 << ""
                                  << "" << false << -1;
    // 400 days are 9600 hours, well past 720, yet an equipment without a reading is never due. The
    // next row asks the same when the date of the last maintenance is missing.
    QTest::newRow("sin horas") << "" << 400 << "720"
                               << "" << false << -1;
    QTest::newRow("sin último mantenimiento") << "10" << -1 << "720"
                                              << "" << false << -1;
}

void TstMantenimiento::vencido()
{
    QFETCH(QString, horas);
    QFETCH(int, diasAtras);
    QFETCH(QString, cadaHs);
    QFETCH(QString, cadaMes);
    QFETCH(bool, vence);
    QFETCH(int, porHoras);
    // The current day is passed in rather than read from the clock, so the elapsed days in the
    // rows stay exact whenever the test runs.
    const QDate hoy(2026, 3, 15);
    const QDateTime ultimo
        = diasAtras < 0 ? QDateTime() : QDateTime(hoy.addDays(-diasAtras), QTime(0, 0));
    // A sentinel that no answer gives.
    bool marca = porHoras == 0;
    // The flag starts as the opposite of the expected answer: true when months should decide and
    // false when hours should. A call that forgets to write it therefore fails the comparison
    // below.
    const bool antes = marca;
    QCOMPARE(V_MA_MANT::MantenimientoVencido(horas, ultimo, cadaHs, cadaMes, marca, hoy), vence);
    if (porHoras < 0)
        QCOMPARE(marca, antes);
    else
        QCOMPARE(marca, porHoras == 1);
}

// A recording over a table of programmes: the step reached, its type and
// the next three due dates and types. Steps are "sec|desde|hasta|alas|
// cadaHs|cadaMes|type" separated by ";".
void TstMantenimiento::proximos_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("pasos");
    QTest::addColumn<QString>("aceite");
    QTest::addColumn<int>("horas");
    QTest::addColumn<QString>("ultimaSecuencia");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("proximos"); // "yyyy-MM-dd type" separated by ";"

    // From 1 March with 300 hours, step 3 starts at 500 hours: 500 / 24 = 20.8, so 21 days lead to
    // 22 March. Step 4 adds 750 / 24, 31 days, up to 22 April, and step 3 adds its 21 again, up to
    // 13 May. With "Aceite" set, step 2 gives 250 / 24, 10 days, so all three dates are 11 March.
    const QString rangos
        = QStringLiteral("1|0|249||||A;2|250|499||||B;3|500|749||||C;4|750|999||||D");
    // A month counts as 30 days here: 6 months are 180 days, from 1 March to 28 August. Each
    // 250-hour service then adds 10 days, giving 7 and 17 September.
    const QString periodicos = QStringLiteral("1||||250||Service 250;2|||||6|Semestral");
    // Marks use the hours still to go, not the whole mark: (500 - 300) / 24 gives 8 days, up to 9
    // March, then (1000 - 500) / 24 gives 21, up to 30 March. The third entry adds no days. From
    // 600 hours, (1000 - 600) / 24 gives 17 days, up to 18 March.
    const QString marcas = QStringLiteral("1|||100|||A100;2|||500|||A500;3|||1000|||A1000");
    for (const QString &m : prueba::Motores()) {
        // Returns a pointer because a lambda with a deduced return type would otherwise return the
        // row by value instead of the row held by Qt Test. The engine name goes first so that tags
        // stay distinct across engines.
        auto fila = [&](const char *nombre) {
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        // The range holding 300 hours is step 2; steps 3 and 4 follow from
        // their first hour, then step 3 again.
        *fila("rangos de horas") << m << rangos << "" << 300 << "2"
                                 << "B"
                                 << "2026-03-22 C;2026-04-22 D;2026-05-13 C";
        // With "Aceite" the walk sees the step done only, and nothing periodic follows.
        *fila("rangos con aceite") << m << rangos << "1" << 300 << "2"
                                   << "B"
                                   << "2026-03-11 B;2026-03-11 B;2026-03-11 B";
        // The 250-hour service is due; then the next periodic steps, from the start again.
        *fila("periódicos") << m << periodicos << "" << 300 << "1"
                            << "Service 250"
                            << "2026-08-28 Semestral;2026-09-07 Service 250;"
                               "2026-09-17 Service 250";
        // Hour marks: the first passed mark matches; the walk takes the marks
        // still ahead, counting from the hours each one reaches.
        *fila("marcas de horas") << m << marcas << "" << 300 << "1"
                                 << "A100"
                                 << "2026-03-09 A500;2026-03-30 A1000;2026-03-30 A500";
        // A mark below the hours is passed over.
        *fila("marca ya pasada") << m << marcas << "" << 600 << "1"
                                 << "A100"
                                 << "2026-03-18 A1000;2026-03-18 A1000;2026-03-18 A1000";
        // No step holds the hours: no step and the type as the caller gave it;
        // the walk still starts from the range's first hour.
        *fila("ningún paso") << m << "1|0|100||||A"
                             << "" << 300 << ""
                             << ""
                             << "2026-03-01 A;2026-03-01 A;2026-03-01 A";
        // A step without a type: the types are empty texts, not Null (the
        // walk finds no date: the two computations after it fill two).
        *fila("paso sin tipo") << m << "1|0|999||||"
                               << "" << 300 << "1"
                               << ""
                               << "2026-03-01 ;2026-03-01 ;";
    }
}

void TstMantenimiento::proximos()
{
    QFETCH(QString, motor);
    QFETCH(QString, pasos);
    QFETCH(QString, aceite);
    QFETCH(int, horas);
    QFETCH(QString, ultimaSecuencia);
    QFETCH(QString, tipo);
    QFETCH(QString, proximos);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // RegistrarHorasMantenimiento is given no database, so the rows are prepared and read back
    // through the global session.
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The last maintenance long ago: every periodic step is due.
    QVERIFY(
        s.Ejecutar(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, IDMantenimiento, "
                                  "FhUltimoMantenimiento, Aceite) VALUES ('EQ1', ' P1 ', ?, ?)"),
            { QDateTime::currentDateTime().addDays(-400), aceite }));
    for (const QString &p : pasos.split(QLatin1Char(';'))) {
        // Splitting keeps empty parts, so each step must have exactly seven fields, even when the
        // last ones are blank.
        const QStringList c = p.split(QLatin1Char('|'));
        QVariantList valores = { c.at(0).toInt() };
        // Blank fields are bound as Null rather than as empty text, which is how a step without a
        // type reaches the call under test.
        for (int i = 1; i <= 6; ++i)
            valores << (c.at(i).isEmpty() ? QVariant() : QVariant(c.at(i)));
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_PROGRAMACION_MANTENIMIENTO (CODIGO, "
                                          "SECUENCIA, HSDESDE, HSHASTA, ALAS, CADAHS, CADAMES, "
                                          "MANTENIMIENTO) VALUES ('P1', ?, ?, ?, ?, ?, ?, ?)"),
            valores));
    }
    // Must exist before the call so that any notice raised during it is collected; none is
    // expected.
    prueba::AvisosGuionados avisos;
    QString tipoHallado;
    QString error;
    QVERIFY2(V_MA_MANT::RegistrarHorasMantenimiento(QStringLiteral("EQ1"),
                 QStringLiteral("01/03/2026"), horas, false, tipoHallado, &error),
        qPrintable(error));
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(tipoHallado, tipo);

    Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_MANTENIMIENTOS"));
    // A type column read so that Null shows apart from an empty text.
    const auto tipoGuardado = [&rs](const QString &columna) {
        // Texto alone would not do here, since the rows expecting an empty type must fail if the
        // column holds Null.
        const QVariant v = rs.Valor(columna);
        return v.isNull() ? QStringLiteral("(nulo)") : v.toString();
    };
    QCOMPARE(rs.Texto(QStringLiteral("HsActuales")), QString::number(horas));
    QCOMPARE(rs.Texto(QStringLiteral("UltimaSecuencia")), ultimaSecuencia);
    QCOMPARE(tipoGuardado(QStringLiteral("TUltMantenimiento")), tipo);
    // The reading was given as "01/03/2026" and must be taken day first, as 1 March. It replaces
    // the old date from 400 days ago.
    QCOMPARE(rs.Fecha(QStringLiteral("FhUltimoMantenimiento")),
        QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    QStringList leidos;
    const char *const columnas[3][2] = { { "FHProximoMantenimiento", "TProxMantenimiento1" },
        { "FHProximoMantenimiento2", "TProxMantenimiento2" },
        { "FHProximoMantenimiento3", "TProxMantenimiento3" } };
    for (const auto &c : columnas) {
        const QDate f = rs.Fecha(QLatin1String(c[0])).date();
        // A slot without a date still adds an empty text, so the joined result keeps three places.
        // The row without a type relies on this: its expected text ends in ";" with nothing after
        // it.
        leidos << (f.isValid()
                ? f.toString(Qt::ISODate) + QLatin1Char(' ') + tipoGuardado(QLatin1String(c[1]))
                : QString());
    }
    QCOMPARE(leidos.join(QLatin1Char(';')), proximos);
}

// A reading of 0 hours is recorded but the next maintenances stay as they were.
void TstMantenimiento::sinHorasNoCalcula()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The stored 50 hours and the due date of 1 May are values the call could change: the first
    // has to become 0 and the second has to survive.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, IDMantenimiento, "
                                      "HsActuales, FHProximoMantenimiento) "
                                      "VALUES ('EQ1', 'P1', 50, ?)"),
        { QDateTime(QDate(2026, 5, 1), QTime(0, 0)) }));
    QVERIFY(
        s.Ejecutar(QStringLiteral("INSERT INTO MA_PROGRAMACION_MANTENIMIENTO (CODIGO, "
                                  "SECUENCIA, ALAS, MANTENIMIENTO) VALUES ('P1', 1, '10', 'X')")));
    QString tipo;
    // "02/03/2026" tells day from month: read the other way round it would be 3 February and fail
    // the last check.
    QVERIFY(V_MA_MANT::RegistrarHorasMantenimiento(
        QStringLiteral("EQ1"), QStringLiteral("02/03/2026"), 0, false, tipo));
    Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT * FROM V_MA_MANTENIMIENTOS"));
    QCOMPARE(rs.Texto(QStringLiteral("HsActuales")), QStringLiteral("0"));
    QCOMPARE(rs.Fecha(QStringLiteral("FHProximoMantenimiento")).date(), QDate(2026, 5, 1));
    QCOMPARE(rs.Fecha(QStringLiteral("FhUltimoMantenimiento")).date(), QDate(2026, 3, 2));
}

// A database whose programme table has the upgrade script's older form
// (numbers where 0 meant none) gets the form of texts, its steps kept.
void TstMantenimiento::programaAnteriorSeConvierte()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    // The type and month columns have other names here, TIPO and CADAMESES, and there is no ACTIVO
    // or ALAS. The marks in braces go through AdaptarDDL so that one text serves each engine.
    QVERIFY(s.Ejecutar(s.AdaptarDDL(QStringLiteral(
        "CREATE TABLE MA_PROGRAMACION_MANTENIMIENTO (ID {ID}, CODIGO {TEXTO(25)} NOT NULL, "
        "SECUENCIA {ENTERO} NOT NULL, TIPO {TEXTO(50)}, HSDESDE {ENTERO} DEFAULT 0, "
        "HSHASTA {ENTERO} DEFAULT 0, CADAHS {ENTERO} DEFAULT 0, CADAMESES {ENTERO} DEFAULT 0, "
        "UNIQUE (CODIGO, SECUENCIA))"))));
    // The two steps have their zeros in different columns, so the conversion of 0 to empty is
    // checked for the range, the hour period and the month period, next to values that must be
    // kept.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_PROGRAMACION_MANTENIMIENTO (CODIGO, "
                                      "SECUENCIA, TIPO, HSDESDE, HSHASTA, CADAHS, CADAMESES) "
                                      "VALUES ('P1', 1, 'Service', 0, 0, 250, 0), "
                                      "('P1', 2, 'Rango', 100, 200, 0, 6)")));
    QVERIFY(s.Ejecutar(s.AdaptarDDL(
        QStringLiteral("CREATE TABLE V_MA_MANTENIMIENTOS (CODIGO {TEXTO(25)} NOT NULL PRIMARY KEY, "
                       "IDMantenimiento {TEXTO(25)}, HsActuales {ENTERO} DEFAULT 0, "
                       "FhUltimoMantenimiento {FECHA})"))));
    QString paso;
    // The tables have to be in place before this call, since it is their older form that it must
    // recognise. On failure the message joins the step reported with the first database error.
    QVERIFY2(tarvisol::esquema::ActualizaEsquema(s, &paso),
        qPrintable(paso + QLatin1Char(' ') + tarvisol::ciclo::PrimerError(s)));

    Recordset rs = s.AbrirRecordset(QStringLiteral(
        "SELECT SECUENCIA, ACTIVO, MANTENIMIENTO, HSDESDE, HSHASTA, ALAS, CADAHS, CADAMES "
        "FROM MA_PROGRAMACION_MANTENIMIENTO ORDER BY SECUENCIA"));
    // Each row becomes one text in the order of the SELECT, so an empty column shows as adjacent
    // bars. The ORDER BY matters because the list is compared by position.
    QStringList filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList f;
        for (int i = 0; i < rs.FieldCount(); ++i)
            f << rs.Texto(i);
        filas << f.join(QLatin1Char('|'));
    }
    // Step 1 keeps only its 250 hours and step 2 its range and 6 months. Both come out with ACTIVO
    // at 1, a column the older table lacked.
    QCOMPARE(filas, QStringList({ "1|1|Service||||250|", "2|1|Rango|100|200|||6" }));
    // Neither this column nor the table checked next is among those created above, so the update
    // must also complete the rest of the maintenance schema.
    QVERIFY(s.ExisteCampo(QStringLiteral("V_MA_MANTENIMIENTOS"), QStringLiteral("Aceite")));
    QVERIFY(s.ExisteTabla(QStringLiteral("VT_MANTENIMIENTOS_PRO")));
}

// Runs with a QCoreApplication and no GUI. The moc output is included after it because a class
// with Q_OBJECT is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TstMantenimiento)
#include "tst_mantenimiento.moc"
