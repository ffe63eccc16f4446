/*
 * Checks the automatic cheque conciliation against every engine that prueba::motores supplies. The
 * helpers fill a small calendar for March 2026, a fiscal year, a voucher book standing at 20 and
 * one chequebook; the tests then insert signed cheques, read them with ChequesPendientes and pass
 * that recordset to ConciliarCheques together with the moment of the run. Results are read back
 * from MV_ASIENTOS, the book's last number and the control table, so both the returned structure
 * and the stored rows are verified. The calendar has to be loaded before a run, because due dates
 * with clearing hours are moved over it.
 */
#include "monitor/Conciliacion.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "platform/database/ObservadorSentencias.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QtTest>

#include <thread>

using namespace tarvisol;
using db::ClsBaseDatos;
using namespace TmrLqdcn;

namespace {

// March 2026: Monday the 2nd to Friday the 13th; weekends and Tuesday the
// 10th are not working days, Thursday the 12th has no row.
bool preparaCalendario(ClsBaseDatos &s)
{
    for (int dia = 2; dia <= 14; ++dia) {
        const QDate d(2026, 3, dia);
        // Day 12 is left without a row on purpose: the date arithmetic must treat a missing day
        // like a non-working one, so 24 hours from the 11th end on the 13th.
        if (dia == 12)
            continue;
        const bool libre = d.dayOfWeek() >= 6 || dia == 10;
        if (!s.Ejecutar(QStringLiteral("INSERT INTO MA_CALENDARIO (FECHA, NOLABORABLE) VALUES (?, ?)"),
                { ModGlobal::InicioDia(d), libre ? 1 : 0 }))
            return false;
    }
    // One fiscal year covers the whole of 2026, so any March date resolves to period 2026 and 1
    // January 2027 falls just outside it.
    return s.Ejecutar(QStringLiteral("INSERT INTO MV_EJERCICIOS (\"FECHA DESDE\", \"FECHA HASTA\", "
                                     "Periodo) VALUES (?, ?, 2026)"),
        { ModGlobal::InicioDia(QDate(2026, 1, 1)), ModGlobal::InicioDia(QDate(2026, 12, 31)) });
}

// The entry's voucher type with its book and sub-journal, and one chequebook.
bool preparaConciliacion(ClsBaseDatos &s)
{
    if (!preparaCalendario(s))
        return false;
    prueba::Libro libro;
    libro.codigo = QStringLiteral("CBC");
    libro.sistema = QStringLiteral("CONTABLE");
    // The book's stored number is the next one to hand out: with 20 here, the first entry is
    // 00000020 and the book then stands at 21.
    libro.ultimo = 20;
    // The run finds its voucher type through this setting; registroDelNumero deletes the key to
    // get a run without one.
    ModGlobal::GrabaDfg(QStringLiteral("EQU_CYB_CreditoCaja"), QStringLiteral("CBC"));
    // The chain stops at the first insert that fails. The chequebook stores its bank as '   7'
    // while the cheques carry '7', so the lookup has to match them despite the padding. Its range
    // is series A, 1000 to 2000.
    return prueba::InsertaLibro(s, libro)
        && s.Ejecutar(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('BCO')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) "
                                     "VALUES ('CBC', 'BCO')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_TA_CTRL_CHEQUERAS (idbanco, SERIE, numero_desde, "
                                     "numero_hasta, CuentaBanco, CuentaBancoDiferido) VALUES "
                                     "('   7', 'A', 1000, 2000, '1.1.02', '2.1.05')"));
}

// A signed cheque: the credit line of the payment that used it.
bool insertaCheque(ClsBaseDatos &s, int n, const QString &nroBancario, const QDateTime &vence,
    int clearing, double importe, const QString &banco = QStringLiteral("7"))
{
    // The number is padded to eight digits, so 2 becomes 00000002, and the credit goes to 2.1.05,
    // the chequebook's deferred account, which the conciliation later debits. Detalle is not set,
    // which keeps these rows out of the queries for the entry's lines.
    return s.Ejecutar(
        QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, "
                       "\"DEBE-HABER\", Importe, CHPROPIO, NROCOMPROBANTEBANCARIO, IDBANCO, "
                       "VENCIMIENTO, CLEARING) VALUES ('OP', '0001', ?, 'X', 2, '2.1.05', 'H', ?, 1, "
                       "?, ?, ?, ?)"),
        { QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')), importe, nroBancario, banco, vence,
            clearing });
}

QDateTime dia(int d, int h = 0, int m = 0)
{
    return QDateTime(QDate(2026, 3, d), QTime(h, m));
}

// The conciliation entry's rows: "sequence:account:side:amount:total:cheque".
QStringList lineas(ClsBaseDatos &s)
{
    QStringList r;
    // The Detalle text is what tells the entry's lines from the cheques in the same table. Sorting
    // by SECUENCIA alone gives a stable order while there is a single entry; with two, their lines
    // would mix.
    db::Recordset rs = s.AbrirRecordset(QStringLiteral(
        "SELECT SECUENCIA, CUENTA, \"DEBE-HABER\", Importe, CABIMPORTE, NROCOMPROBANTEBANCARIO "
        "FROM MV_ASIENTOS WHERE Detalle = 'Conciliacion automatica' ORDER BY SECUENCIA"));
    for (; !rs.Eof(); rs.MoveNext()) {
        // Amounts are formatted with two decimals so that the comparison does not depend on how an
        // engine renders a number: 50 reads as 50.00.
        r << QStringLiteral("%1:%2:%3:%4:%5:%6")
                 .arg(rs.Texto(0), rs.Texto(1), rs.Texto(2))
                 .arg(rs.Numero(QStringLiteral("Importe")), 0, 'f', 2)
                 .arg(rs.Numero(QStringLiteral("CABIMPORTE")), 0, 'f', 2)
                 .arg(rs.Texto(5));
    }
    return r;
}

} // namespace

class tst_Conciliacion : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each data row, so the process-wide state of ModGlobal
    // does not pass from one engine or case to the next.
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void diasHabiles_data();
    void diasHabiles();
    void unAsientoPorCorrida_data() { prueba::motores_data(); }
    void unAsientoPorCorrida();
    void fechaCero_data() { prueba::motores_data(); }
    void fechaCero();
    void nadaQueConciliar_data();
    void nadaQueConciliar();
    void registroDelNumero_data();
    void registroDelNumero();
    void dosCorridasALaVez_data() { prueba::motores_data(); }
    void dosCorridasALaVez();
};

// The working days loaded are 2 to 6, 9, 11 and 13. From the 5th, 48 hours are two working days:
// the 6th is the first, the 7th and 8th are skipped, and the 9th is the second. After the 13th
// there is none left, and the expected result is simply the following day, the 14th.
void tst_Conciliacion::diasHabiles_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("desde");
    QTest::addColumn<int>("horas");
    QTest::addColumn<int>("hasta");
    for (const QString &m : prueba::motores()) {
        // Returns a pointer because a deduced return type would drop the reference and try to copy
        // the QTestData, which cannot be copied.
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("sin clearing") << m << 5 << 0 << 5;
        *fila("24 horas: el día hábil siguiente") << m << 5 << 24 << 6;
        *fila("una hora ya cuenta un día") << m << 5 << 1 << 6;
        *fila("48 horas saltan el fin de semana") << m << 5 << 48 << 9;
        *fila("desde el viernes") << m << 6 << 24 << 9;
        *fila("feriado") << m << 9 << 24 << 11;
        *fila("día sin fila del calendario") << m << 11 << 24 << 13;
        *fila("sin días hábiles después") << m << 13 << 24 << 14;
    }
}

// Clearing hours over the company calendar's working days, counted from the
// day after the due date.
void tst_Conciliacion::diasHabiles()
{
    QFETCH(QString, motor);
    QFETCH(int, desde);
    QFETCH(int, horas);
    QFETCH(int, hasta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    // The schema must be in place before the calendar rows can be inserted; this test works on the
    // session of b, not on the global one.
    QVERIFY(esquema::ActualizaEsquema(b.sesion()));
    QVERIFY(preparaCalendario(b.sesion()));
    QCOMPARE(SumaHorasHabiles(b.sesion(), QDate(2026, 3, desde), horas), QDate(2026, 3, hasta));
    QCOMPARE(ObtienePeriodo(b.sesion(), QDate(2026, 3, desde)), 2026);
    QCOMPARE(ObtienePeriodo(b.sesion(), QDate(2027, 1, 1)), 0);
}

// The due cheques that lie in a chequebook make one entry: debit of the
// deferred account and credit of the bank account per cheque, the header
// total of those cheques only; each is marked presented and conciliated. A
// cheque in no chequebook and one not due yet are left for later.
void tst_Conciliacion::unAsientoPorCorrida()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Declared after b, so it is destroyed first, while the test database object still exists.
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaConciliacion(s));
    // Due on the 5th at 14:00 plus one working day gives the 6th, and the run is at 08:00 that
    // day. The cheque must still be taken, so the time of day in its due date does not count.
    QVERIFY(insertaCheque(s, 1, QStringLiteral("A-1200"), dia(5, 14, 0), 24, 100.5));
    // The slash must be accepted between series and number just like the hyphen; 1500 lies inside
    // the chequebook's range.
    QVERIFY(insertaCheque(s, 2, QStringLiteral("A/1500"), dia(2), 0, 50));
    QVERIFY(insertaCheque(s, 3, QStringLiteral("A-5000"), dia(2), 0, 70)); // in no chequebook
    QVERIFY(insertaCheque(s, 4, QStringLiteral("A-1300"), dia(6), 24, 30)); // due on the 9th
    QVERIFY(insertaCheque(s, 5, QStringLiteral("B-1250"), dia(2), 0, 10)); // other series

    const ResultadoConciliacion r = ConciliarCheques(s, ChequesPendientes(s), dia(6, 8, 0));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.cheques, 2);
    QCOMPARE(r.Sucursal + r.Numero + r.Letra, QStringLiteral("000100000020X"));
    QCOMPARE(r.NumeroAsiento, qint64(1));
    // The cheque due on the 2nd comes before the one due on the 5th although it was inserted
    // later. All four lines carry the total 150.50, which is 50 + 100.50 without the 70, 30 and 10
    // of the cheques left out.
    QCOMPARE(lineas(s),
        QStringList({ "1:2.1.05:D:50.00:150.50:A/1500", "2:1.1.02:H:50.00:150.50:A/1500",
            "3:2.1.05:D:100.50:150.50:A-1200", "4:1.1.02:H:100.50:150.50:A-1200" }));
    QCOMPARE(prueba::Ultimo(s, QStringLiteral("CBC"), 1), qlonglong(21));
    const db::Recordset entrada = s.AbrirRecordset(QStringLiteral(
        "SELECT TC, TIPO_REG, Mes_Operativo, PERIODO, TC_ORIGEN, CPTE_ORIGEN FROM MV_ASIENTOS "
        "WHERE Detalle = 'Conciliacion automatica' ORDER BY SECUENCIA"));
    QCOMPARE(entrada.Texto(QStringLiteral("TC")), QStringLiteral("CBC"));
    QCOMPARE(entrada.Texto(QStringLiteral("TIPO_REG")), QStringLiteral("BCO"));
    QCOMPARE(entrada.Entero(QStringLiteral("Mes_Operativo")), qlonglong(3));
    QCOMPARE(entrada.Entero(QStringLiteral("PERIODO")), qlonglong(2026));
    // The recordset stands on its first row, a line of the cheque due first, so the origin is that
    // cheque's branch, number and letter: 0001, 00000002, X.
    QCOMPARE(entrada.Texto(QStringLiteral("CPTE_ORIGEN")), QStringLiteral("000100000002X"));
    // The origin and destination accounts are empty texts, not Null.
    const db::Recordset cuentas = s.AbrirRecordset(
        QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Detalle = 'Conciliacion automatica' "
                       "AND CUENTAORIGEN = '' AND CUENTADESTINO = ''"));
    // In SQL a Null never equals '', so a count of 4 proves that none of the four lines holds Null
    // in either account.
    QCOMPARE(cuentas.Texto(0), QStringLiteral("4"));
    const QStringList pendientes = [&] {
        QStringList p;
        for (db::Recordset rs = ChequesPendientes(s); !rs.Eof(); rs.MoveNext())
            p << rs.Texto(QStringLiteral("NroComprobanteBancario"));
        p.sort();
        return p;
    }();
    // ChequesPendientes drops conciliated cheques but still lists those not yet due or outside a
    // chequebook; it is ConciliarCheques that filters by date and chequebook.
    QCOMPARE(pendientes, QStringList({ "A-1300", "A-5000", "B-1250" }));

    // The next run, on the 9th: the cheque due then, in an entry of its own.
    const ResultadoConciliacion r2 = ConciliarCheques(s, ChequesPendientes(s), dia(9, 8, 0));
    QVERIFY2(r2.ok, qPrintable(r2.error));
    // A-5000 and B-1250 are offered again and skipped again, which leaves A-1300: the 6th plus 24
    // hours passes over the weekend to the 9th.
    QCOMPARE(r2.cheques, 1);
    QCOMPARE(r2.NumeroAsiento, qint64(2));
    QCOMPARE(r2.Numero, QStringLiteral("00000021"));
}

// A cheque whose due date is the zero date is due, and its lines carry the
// entry's date as their due date.
void tst_Conciliacion::fechaCero()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaConciliacion(s));
    // 30 December 1899 is day zero of Automation dates. With an invalid QTime, QDateTime takes
    // midnight.
    QVERIFY(insertaCheque(s, 1, QStringLiteral("A-1200"), QDateTime(QDate(1899, 12, 30), QTime()),
        0, 40));
    const ResultadoConciliacion r = ConciliarCheques(s, ChequesPendientes(s), dia(6, 8, 0));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.cheques, 1);
    db::Recordset rs = s.AbrirRecordset(QStringLiteral(
        "SELECT VENCIMIENTO FROM MV_ASIENTOS WHERE Detalle = 'Conciliacion automatica'"));
    int filas = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++filas)
        QCOMPARE(rs.Fecha(QStringLiteral("VENCIMIENTO")), dia(6));
    // Without this count the loop would pass on an empty result; one cheque gives a debit and a
    // credit line. Both must hold the 6th at midnight, not the 08:00 of the run.
    QCOMPARE(filas, 2);
}

void tst_Conciliacion::nadaQueConciliar_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    for (const QString &m : prueba::motores()) {
        for (const char *caso : { "nada vencido", "sin chequera", "importe cero", "sin subdiario" })
            QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso))) << m << caso;
    }
}

// With nothing to write, no voucher or entry number is used up.
void tst_Conciliacion::nadaQueConciliar()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Each case spoils one condition of an otherwise complete setup: a due date after the run on
    // the 9th, number 2001 just past the range's end at 2000, a zero amount, or a voucher type
    // without sub-journal. The final else takes any other case name, so a new case needs its own
    // branch.
    QVERIFY(preparaConciliacion(s));
    if (caso == QLatin1String("nada vencido"))
        QVERIFY(insertaCheque(s, 1, QStringLiteral("A-1200"), dia(13), 0, 10));
    else if (caso == QLatin1String("sin chequera"))
        QVERIFY(insertaCheque(s, 1, QStringLiteral("A-2001"), dia(2), 0, 10));
    else if (caso == QLatin1String("importe cero"))
        QVERIFY(insertaCheque(s, 1, QStringLiteral("A-1200"), dia(2), 0, 0));
    else {
        QVERIFY(insertaCheque(s, 1, QStringLiteral("A-1200"), dia(2), 0, 10));
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE MA_SUBDIARIOSCOMPROBANTES SET Subdiario = NULL")));
    }
    const ResultadoConciliacion r = ConciliarCheques(s, ChequesPendientes(s), dia(9, 8, 0));
    // Having nothing to conciliate is a success with zero cheques, not an error.
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.cheques, 0);
    QCOMPARE(prueba::Ultimo(s, QStringLiteral("CBC"), 1), qlonglong(20));
    QCOMPARE(prueba::Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS_NUMERADOR")),
        qlonglong(0));
    QCOMPARE(prueba::Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE "
                                              "CONCILIADO = 1")),
        qlonglong(0));
}

void tst_Conciliacion::registroDelNumero_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("ok");
    for (const QString &m : prueba::motores()) {
        // The explicit reference return lets the callers keep streaming the case and the expected
        // result into the same row after the engine.
        const auto fila = [&m](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QStringLiteral(": ") + QString::fromUtf8(nombre)))
                << m;
        };
        fila("libro contable") << "contable" << true;
        fila("línea del asiento rehusada") << "linea rehusada" << false;
        fila("sin tipo de comprobante") << "sin tipo" << false;
    }
}

// The entry's number is registered in its accounting book inside the run's
// transaction: the book moves on and the number gets its control row, or,
// when the run fails, neither; a run without a voucher type asks for no
// number and writes nothing.
void tst_Conciliacion::registroDelNumero()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    QFETCH(bool, ok);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaConciliacion(s));
    QVERIFY(insertaCheque(s, 1, QStringLiteral("A-1200"), dia(2), 0, 80));
    // The key is deleted in upper case although preparaConciliacion writes it in mixed case, so
    // this relies on keys being stored in upper case.
    if (caso == QLatin1String("sin tipo"))
        QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = "
                                          "'EQU_CYB_CREDITOCAJA'")));
    // Read before the observer and the failure are installed, so that they affect the conciliation
    // alone.
    const db::Recordset cheques = ChequesPendientes(s);
    int filasDeControl = 0;
    int fuera = 0;
    // Counts the inserts into the control table and, in fuera, those issued with no transaction
    // open. Such an insert would survive the rollback of a failed run.
    db::setObservadorSentencias(s, [&](const QString &sql, const QVariantList &) {
        if (sql.contains(QLatin1String("V_MV_CTROL_CPTE"), Qt::CaseInsensitive)
            && sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)) {
            ++filasDeControl;
            fuera += s.EnTransaccion() ? 0 : 1;
        }
    });
    ResultadoConciliacion r;
    {
        // The word boundary matters: an underscore is a word character, so the pattern hits
        // MV_ASIENTOS but not MV_ASIENTOS_NUMERADOR. The object lives in its own block, so the
        // failure is gone before the results are read.
        prueba::FallaDeSentencia falla(
            caso == QLatin1String("linea rehusada")
                ? QRegularExpression(QStringLiteral("^INSERT INTO MV_ASIENTOS\\b"))
                : QRegularExpression(),
            caso == QLatin1String("linea rehusada") ? 1 : 0);
        r = ConciliarCheques(s, cheques, dia(9, 8, 0));
    }
    // The observer holds references to local counters, so it must be removed before they go out of
    // scope.
    db::setObservadorSentencias(s, {});
    QCOMPARE(r.ok, ok);
    QCOMPARE(fuera, 0);
    // The refused line still expects one control insert: the number is registered before the lines
    // are written, and the empty control table and the book back at 20 then show that the rollback
    // undid it.
    QCOMPARE(filasDeControl, caso == QLatin1String("sin tipo") ? 0 : 1);
    QCOMPARE(prueba::Ultimo(s, QStringLiteral("CBC"), 1), qlonglong(ok ? 21 : 20));
    QStringList control;
    for (db::Recordset rs = s.AbrirRecordset(
             QStringLiteral("SELECT TC, SUCURSAL, NUMERO, LETRA FROM V_MV_CTROL_CPTE"));
         !rs.Eof(); rs.MoveNext())
        control << rs.Texto(0) + QLatin1Char('|') + rs.Texto(1) + QLatin1Char('|') + rs.Texto(2)
                + QLatin1Char('|') + rs.Texto(3);
    QCOMPARE(control, ok ? QStringList { "CBC|0001|00000020|X" } : QStringList());
    // Three rows are marked after a good run: the cheque itself and the two lines of its entry.
    QCOMPARE(prueba::Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE "
                                              "CONCILIADO = 1")),
        qlonglong(ok ? 3 : 0));
    if (!ok)
        QVERIFY(!r.error.isEmpty());
}

// Two monitors conciliate the same cheques at once: each cheque lands in
// exactly one entry.
void tst_Conciliacion::dosCorridasALaVez()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaConciliacion(s));
    constexpr int Cheques = 12;
    // Numbers run from A-1100 to A-1111, inside the chequebook, and amounts from 10 to 21, since a
    // zero amount would be skipped.
    for (int i = 0; i < Cheques; ++i)
        QVERIFY(insertaCheque(s, i + 1, QStringLiteral("A-%1").arg(1100 + i), dia(2), 0, 10 + i));
    // Both runs get this same list, read before either starts, so it cannot tell a run what the
    // other has already taken; that has to be settled in the database.
    const db::Recordset cheques = ChequesPendientes(s);
    QCOMPARE(cheques.RecordCount(), Cheques);
    // Each thread writes its own element and the test reads them after the joins, so no lock is
    // needed.
    ResultadoConciliacion resultados[2];
    const auto corrida = [&](int i) {
        // A session per thread keeps the two runs on separate connections and transactions. A
        // failed connection is passed back as a result, because a QVERIFY here would return from
        // the lambda alone.
        ClsBaseDatos propia;
        b.configura(propia);
        if (!propia.Conectar(false)) {
            resultados[i].ok = false;
            resultados[i].error = propia.Errors().PrimeraDescripcion();
            return;
        }
        resultados[i] = ConciliarCheques(propia, cheques, dia(9, 8, 0));
    };
    std::thread a(corrida, 0);
    std::thread c(corrida, 1);
    // Both joins come before the first check: a failing QVERIFY returns from the test, and
    // destroying a thread that is still joinable ends the process.
    a.join();
    c.join();
    QVERIFY2(resultados[0].ok, qPrintable(resultados[0].error));
    QVERIFY2(resultados[1].ok, qPrintable(resultados[1].error));
    // How the cheques are split depends on timing, so just the sum is fixed; one run may take them
    // all and the other none.
    QCOMPARE(resultados[0].cheques + resultados[1].cheques, Cheques);
    QCOMPARE(prueba::Cuenta(s,
                 QStringLiteral("SELECT COUNT(DISTINCT NROCOMPROBANTEBANCARIO) FROM MV_ASIENTOS "
                                "WHERE Detalle = 'Conciliacion automatica'")),
        qlonglong(Cheques));
    // Twelve distinct cheques over exactly 24 lines, at two per cheque, rule out one that was
    // entered twice.
    QCOMPARE(prueba::Cuenta(s,
                 QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE Detalle = "
                                "'Conciliacion automatica'")),
        qlonglong(2 * Cheques));
    QCOMPARE(prueba::Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE "
                                              "CHPROPIO = 1 AND CONCILIADO = 1 AND TC = 'OP'")),
        qlonglong(Cheques));
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(tst_Conciliacion)
#include "tst_conciliacion.moc"
