/*
 * Checks how an accounting entry gets its registration type and its number, and how a list of
 * values becomes a bound SQL condition. The tests that use a database open a base for the row's
 * engine, bring its schema up to date, plant rows and compare what the functions return; the test
 * of the condition's text needs no database. Numbers come from ValidaTCRegistraciones, which has
 * to run between the start and the end of a write transaction. The concurrent test repeats that
 * sequence from several threads, which share the base's settings but not a connection, and judges
 * their results after all have been joined.
 */
#include "vouchers/entry/Registracion.h"

#include "platform/database/ClsBaseDatos.h"
#include "support/BaseDePrueba.h"
#include "vouchers/entry/FixtureMotor.h"
#include "vouchers/numbering/Numeracion.h"

#include <QSet>
#include <QtTest>

#include <thread>
#include <vector>

using namespace tarvisol;
using namespace tarvisol::comprobantes;
using db::ClsBaseDatos;

namespace {

// An entry row of a month, period and registration type.
bool insertaAsiento(ClsBaseDatos &s, int mes, int periodo, const QVariant &tipo, qint64 numero,
    int secuencia = 1)
{
    // The number is stored twice, as text padded with zeros to eight digits (40 becomes 00000040)
    // and as a plain value in "numero asiento". The bound values must keep the order of the
    // placeholders: text number, sequence, month, period, type, plain number.
    return s.Ejecutar(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, "
                                     "SECUENCIA, Mes_Operativo, PERIODO, TIPO_REG, "
                                     "\"numero asiento\") VALUES ('AS', '0001', ?, 'X', ?, ?, ?, ?, ?)"),
        { QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')), secuencia, mes, periodo, tipo,
            numero });
}

// What one thread brings back: the numbers whose transactions were confirmed, and the failures.
// Each thread writes to its own Puesto, so no lock is needed while the main thread waits to read
// them.
struct Puesto
{
    QList<qint64> numeros;
    QStringList errores;
};

// One workstation: its own connection; each entry number is taken and its
// entry written in one transaction.
void puesto(const prueba::BaseDePrueba &b, int vueltas, Puesto &p)
{
    ClsBaseDatos s;
    // The connection is made inside the thread that uses it; only the settings come from the
    // shared base.
    b.configura(s);
    if (!s.Conectar(false)) {
        p.errores << QStringLiteral("conexión: ") + s.Errors().PrimeraDescripcion();
        return;
    }
    for (int i = 0; i < vueltas; ++i) {
        // A new transaction object for each turn, so a failed turn does not carry its transaction
        // into the next one.
        numeracion::TransaccionNumeracion t(s);
        const qint64 n = t.Abierta()
            ? ValidaTCRegistraciones(s, 3, QStringLiteral("2026"), QStringLiteral("VTA"))
            : 0;
        // The tests run left to right and stop at the first failure: without a number nothing is
        // inserted, and without the insert nothing is confirmed. The number is recorded only after
        // the confirmation, so a failed turn adds an error and no number.
        if (n == 0 || !insertaAsiento(s, 3, 2026, QStringLiteral("VTA"), n) || !t.Confirmar()) {
            p.errores << s.Errors().PrimeraDescripcion();
            continue;
        }
        p.numeros << n;
    }
}

} // namespace

class tst_Registracion : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init and cleanup around each data row, so process-wide state is reset between
    // engines as well as between tests.
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void tipoDeRegistro_data();
    void tipoDeRegistro();
    void siguienteNumero_data();
    void siguienteNumero();
    void numeroEnLaTransaccion_data() { prueba::motores_data(); }
    void numeroEnLaTransaccion();
    void condicion_data();
    void condicion();
    void condicionLigada_data() { prueba::motores_data(); }
    void condicionLigada();
    void puestosALaVez_data() { prueba::motores_data(); }
    void puestosALaVez();
};

void tst_Registracion::tipoDeRegistro_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("esperado");
    for (const QString &m : prueba::motores()) {
        // newRow returns a reference to an object that can't be copied, and a plain auto return
        // would try to copy it. The lambda therefore returns its address and the callers
        // dereference it. The engine's name in the label keeps the rows of different engines
        // apart.
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("con subdiario") << m << " VS " << "VTA";
        *fila("sin fila del tipo") << m << "ZZ" << "    ";
        *fila("subdiario que no existe") << m << "AJN" << "    ";
        *fila("subdiario vacío que existe") << m << "IR" << "";
        *fila("subdiario nulo") << m << "AJP" << "";
        *fila("código numérico a su ancho") << m << "7" << "NUM";
    }
}

// The registration type is the voucher type's sub-journal when that exists;
// four blanks when the type has none; "" (stop) when it is empty or null.
void tst_Registracion::tipoDeRegistro()
{
    QFETCH(QString, motor);
    QFETCH(QString, tc);
    QFETCH(QString, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(esquema::ActualizaEsquema(b.sesion()));
    ClsBaseDatos &s = b.sesion();
    // The empty code is a sub-journal here, which gives type IR an empty one that exists. XXX is
    // left out, so type AJN points to a missing sub-journal and is expected to give four blanks,
    // like a type without a row.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('VTA'), ('NUM'), ('')")));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES "
                                      "('VS', 'VTA'), ('AJN', 'XXX'), ('IR', ''), ('AJP', NULL), "
                                      "('   7', 'NUM')")));
    // " VS " must find the row of VS, so outer blanks in the argument don't count, and "7" must
    // find the code stored right-aligned in four places.
    QCOMPARE(ObtieneTipoRegCont(s, tc), esperado);
}

void tst_Registracion::siguienteNumero_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("mes");
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<qint64>("esperado");
    // The expected values follow from the rows that siguienteNumero plants: March 2026 VTA reaches
    // 40 and gives 41, April reaches 7 and gives 8, and a group without entries starts at 1. An
    // empty period is looked up as period 0, where the highest is 2, so 3 is expected.
    for (const QString &m : prueba::motores()) {
        const auto fila = [&m](const char *caso) {
            return &QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(caso)));
        };
        *fila("tipo con asientos") << m << 3 << "2026" << "VTA" << qint64(41);
        *fila("otro mes") << m << 4 << "2026" << "VTA" << qint64(8);
        *fila("sin asientos") << m << 5 << "2026" << "VTA" << qint64(1);
        *fila("otro período") << m << 3 << "2025" << "VTA" << qint64(1);
        *fila("período vacío es 0") << m << 3 << "" << "VTA" << qint64(3);
        *fila("tipo en blanco: ÿRS, vacío o blancos") << m << 3 << "2026" << "  " << qint64(13);
    }
}

// The next number follows the highest of the month, period and type (and,
// for a blank type, of the entries written with the blank type's marks).
void tst_Registracion::siguienteNumero()
{
    QFETCH(QString, motor);
    QFETCH(int, mes);
    QFETCH(QString, periodo);
    QFETCH(QString, tipo);
    QFETCH(qint64, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(esquema::ActualizaEsquema(b.sesion()));
    ClsBaseDatos &s = b.sesion();
    QVERIFY(insertaAsiento(s, 3, 2026, QStringLiteral("VTA"), 40));
    // A second line of entry 40, told apart by its sequence. It must not move the next number,
    // which stays 41.
    QVERIFY(insertaAsiento(s, 3, 2026, QStringLiteral("VTA"), 40, 2));
    QVERIFY(insertaAsiento(s, 3, 2026, QStringLiteral("CMP"), 90));
    QVERIFY(insertaAsiento(s, 4, 2026, QStringLiteral("VTA"), 7));
    QVERIFY(insertaAsiento(s, 3, 0, QStringLiteral("VTA"), 2));
    // The three entries that count for a blank type hold 12, 11 and 10, so 13 is expected. The
    // highest belongs to the marked type, so looking only for blanks would give a lower number.
    QVERIFY(insertaAsiento(s, 3, 2026, TipoRegistroVacio(), 12));
    QVERIFY(insertaAsiento(s, 3, 2026, QString(), 11));
    QVERIFY(insertaAsiento(s, 3, 2026, QStringLiteral("    "), 10));
    QVERIFY(insertaAsiento(s, 3, 2026, QStringLiteral("RS"), 99)); // not the blank type's mark
    // Outside a write transaction the call returns 0, so the comparison needs one open.
    QVERIFY(s.IniciarTransaccionEscritura());
    QCOMPARE(ValidaTCRegistraciones(s, mes, periodo, tipo), esperado);
    QVERIFY(s.DeshacerTransaccion());
}

// A number is taken only inside a write transaction; two numbers taken in one
// transaction follow each other, and a rolled-back transaction gives its
// number back.
void tst_Registracion::numeroEnLaTransaccion()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(esquema::ActualizaEsquema(b.sesion()));
    ClsBaseDatos &s = b.sesion();
    const QString periodo = QStringLiteral("2026");
    const QString tipo = QStringLiteral("VTA");
    // Zero means that no number was given, which is why puesto treats it as a failure.
    QCOMPARE(ValidaTCRegistraciones(s, 3, periodo, tipo), qint64(0));
    QVERIFY(s.IniciarTransaccionEscritura());
    QCOMPARE(ValidaTCRegistraciones(s, 3, periodo, tipo), qint64(1));
    // No entry has been written since the first call, so the 2 can't come from the entries alone:
    // the taken number is itself remembered within the transaction.
    QCOMPARE(ValidaTCRegistraciones(s, 3, periodo, tipo), qint64(2));
    QVERIFY(s.DeshacerTransaccion());
    QVERIFY(s.IniciarTransaccionEscritura());
    QCOMPARE(ValidaTCRegistraciones(s, 3, periodo, tipo), qint64(1));
    QVERIFY(s.ConfirmarTransaccion());
    QVERIFY(s.IniciarTransaccionEscritura());
    // The confirmed transaction took number 1 without writing an entry, and the number stays used:
    // confirming keeps it, where rolling back released it.
    QCOMPARE(ValidaTCRegistraciones(s, 3, periodo, tipo), qint64(2));
    QVERIFY(s.ConfirmarTransaccion());
    // The same number twice in one entry line is refused by the database.
    QVERIFY(insertaAsiento(s, 3, 2026, tipo, 5));
    QVERIFY(!insertaAsiento(s, 3, 2026, tipo, 5));
}

void tst_Registracion::condicion_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QStringList>("valores");
    QTest::addColumn<QString>("conector");
    QTest::addColumn<bool>("nulo");
    QTest::addColumn<bool>("omite");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ligados");
    // Field and connector lose their outer blanks, but the field keeps its case. With a single
    // value the connector doesn't appear in the text.
    QTest::newRow("un valor") << " idarticulo " << "=" << QStringList { "A" } << " OR " << false
                              << false << "(idarticulo = ?)" << 1;
    QTest::newRow("vacíos omitidos")
        << "IDARTICULO" << "=" << QStringList { "A", "  ", "B" } << "or" << false << true
        << "(IDARTICULO = ? OR IDARTICULO = ?)" << 2;
    // Omitting blanks spares the first value: " " and "B" still give two placeholders, while the
    // blank in second place of the row above is dropped.
    QTest::newRow("el primero siempre cuenta")
        << "IDARTICULO" << "=" << QStringList { " ", "B" } << "OR" << false << true
        << "(IDARTICULO = ? OR IDARTICULO = ?)" << 2;
    // The null test is joined by the same connector and binds nothing, so two terms carry one
    // value.
    QTest::newRow("con nulo") << "CUENTA" << "<>" << QStringList { "1" } << "AND" << true << false
                              << "(CUENTA <> ? AND CUENTA IS NULL)" << 1;
    QTest::newRow("sin valores cierra") << "CUENTA" << "=" << QStringList() << "OR" << false
                                        << false << "1=0" << 0;
    // A refused field, operator or connector gives 1=0 and also drops the values, so the count of
    // bound values still agrees with the placeholders in the text.
    QTest::newRow("campo con SQL cierra") << "CUENTA; DROP TABLE X" << "=" << QStringList { "1" }
                                          << "OR" << false << false << "1=0" << 0;
    QTest::newRow("operador extraño cierra") << "CUENTA" << "= 1 OR 1 =" << QStringList { "1" }
                                             << "OR" << false << false << "1=0" << 0;
    QTest::newRow("conector extraño cierra") << "CUENTA" << "=" << QStringList { "1" } << ") OR ("
                                             << false << false << "1=0" << 0;
}

// The condition's text holds the field and placeholders only; anything it
// cannot build selects nothing.
void tst_Registracion::condicion()
{
    QFETCH(QString, campo);
    QFETCH(QString, operador);
    QFETCH(QStringList, valores);
    QFETCH(QString, conector);
    QFETCH(bool, nulo);
    QFETCH(bool, omite);
    QFETCH(QString, texto);
    QFETCH(int, ligados);
    const Condicion c = ArmaCondicion(campo, operador, valores, conector, nulo, omite);
    QCOMPARE(c.texto, texto);
    QCOMPARE(c.valores.size(), ligados);
}

// Values with apostrophes travel bound and find their rows.
void tst_Registracion::condicionLigada()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(esquema::ActualizaEsquema(b.sesion()));
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES (?), (?), (?)"),
        { QStringLiteral("O'BRIEN"), QStringLiteral("B"), QStringLiteral("C") }));
    // The first value differs in case from the stored O'BRIEN and must still match it. The third
    // would match every row if it were read as SQL; bound, it is an article code that doesn't
    // exist. The count is therefore 2 and not 3.
    const Condicion c = ArmaCondicion(QStringLiteral("IDARTICULO"), QStringLiteral("="),
        { QStringLiteral("o'brien"), QStringLiteral("C"), QStringLiteral("X') OR ('1'='1") },
        QStringLiteral("OR"));
    QCOMPARE(prueba::Cuenta(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE ") + c.texto, c.valores),
        qlonglong(2));
}

// Eight workstations take 250 entry numbers each of one month, period and
// type at once: 2,000 numbers, all different, without an error. (Times in
// bench/asientos.)
void tst_Registracion::puestosALaVez()
{
    QFETCH(QString, motor);
    constexpr int Puestos = 8;
    constexpr int Vueltas = 250;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(esquema::ActualizaEsquema(b.sesion()));
    // Sized before any thread starts, because each thread holds a reference to its element and a
    // later growth of the vector could move them.
    std::vector<Puesto> puestos(Puestos);
    std::vector<std::thread> hilos;
    for (int i = 0; i < Puestos; ++i)
        hilos.emplace_back(puesto, std::cref(b), Vueltas, std::ref(puestos[i]));
    for (std::thread &h : hilos)
        h.join();
    QSet<qint64> distintos;
    QStringList errores;
    int total = 0;
    for (const Puesto &p : puestos) {
        errores << p.errores;
        total += p.numeros.size();
        for (const qint64 n : p.numeros)
            distintos.insert(n);
    }
    // Errors are checked before the counts, so a failure shows its cause; five messages are enough
    // to see it without flooding the log.
    QVERIFY2(errores.isEmpty(), qPrintable(errores.mid(0, 5).join(QLatin1Char('\n'))));
    QCOMPARE(total, Puestos * Vueltas);
    // The total counts numbers with repeats and the set counts them without, so both being 2,000
    // means that no number was given twice.
    QCOMPARE(distintos.size(), Puestos * Vueltas);
    QVERIFY(distintos.contains(1) && distintos.contains(Puestos * Vueltas));
}

// The moc output is included at the end because the Q_OBJECT class is declared in this source and
// not in a header.
QTEST_MAIN(tst_Registracion)
#include "tst_registracion.moc"
