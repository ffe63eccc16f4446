// The tests' switch that fails one statement as the engine fails it: the
// statement it names fails with the engine's error of that kind, once, with
// what follows from it on the engine (a transaction lost or undone), and the
// statements around it run.

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "support/BaseDePrueba.h"

#include <QtTest>

using namespace tarvisol;
using db::ClaseDeFalla;
using db::ClsBaseDatos;

namespace {

// Counts with a statement of its own, which the switch sees like the others: calling this while
// the switch is set adds to its tallies.
int filas(ClsBaseDatos &s)
{
    return int(s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM prueba_falla"))
                   .Valor(0)
                   .toLongLong());
}

} // namespace

// The tests run on each engine the support code lists. Each sets the switch, runs a short known
// series of statements, and checks both what the session reports and what the switch recorded, so
// adding or moving a statement changes the expected counts.
class TstSentenciaQueFalla : public QObject
{
    Q_OBJECT

private slots:
    // The switch is not tied to a session, so it would outlive the test's database. This runs
    // after each row, even one that a failed check ended early, and keeps a switch left set from
    // reaching the next row.
    void cleanup() { db::setSentenciaQueFalla(std::nullopt); }
    void claseDeFalla_data();
    void claseDeFalla();
    void posicionYPatron_data() { prueba::motores_data(); }
    void posicionYPatron();
    void commitQueFalla_data();
    void commitQueFalla();
};

void TstSentenciaQueFalla::claseDeFalla_data()
{
    QTest::addColumn<QString>("motor");
    // The kind travels as an int and is cast back to the enum in the test.
    QTest::addColumn<int>("clase");
    QTest::addColumn<long>("sqlite");
    QTest::addColumn<long>("postgres");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, sin tabla", qPrintable(m))
            << m << int(ClaseDeFalla::SinTabla) << long(db::NativeError::ObjetoInexistente)
            << long(db::NativeError::ObjetoInexistente);
        QTest::addRow("%s, bloqueo", qPrintable(m))
            << m << int(ClaseDeFalla::Bloqueo) << long(db::NativeError::EsperaBloqueo)
            << long(db::NativeError::EsperaBloqueo);
        // The one kind whose number depends on the engine: SQLite has no server connection to lose
        // and reports the unknown error, while PostgreSQL reports a failed connection.
        QTest::addRow("%s, conexión perdida", qPrintable(m))
            << m << int(ClaseDeFalla::ConexionPerdida) << long(db::NativeError::Desconocido)
            << long(db::NativeError::FalloConexion);
        QTest::addRow("%s, sin permiso", qPrintable(m))
            << m << int(ClaseDeFalla::SinPermiso) << long(db::NativeError::PermisoDenegado)
            << long(db::NativeError::PermisoDenegado);
    }
}

// Each kind fails with the engine's own error; the statement after it runs
// (on a server connection that was ended, opened again).
void TstSentenciaQueFalla::claseDeFalla()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    QFETCH(long, sqlite);
    QFETCH(long, postgres);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    db::SentenciaQueFalla falla;
    // With no pattern every statement counts: the CREATE is 1, "SELECT 1" is 2 and fails, the
    // INSERT is 3 and the count inside filas is 4, hence the 4 expected in contadas.
    falla.posicion = 2;
    falla.clase = ClaseDeFalla(clase);
    db::setSentenciaQueFalla(falla);
    QVERIFY(s.Ejecutar(QStringLiteral("CREATE TABLE prueba_falla (n INTEGER)")));
    const db::Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT 1"));
    QVERIFY(!rs.Abierto());
    QCOMPARE(s.Errors().PrimerNumero(), motor == QLatin1String("sqlite") ? sqlite : postgres);
    // Drops the expected failure, so that it cannot be mistaken for an error of the INSERT that
    // follows.
    s.Errors().Clear();
    QVERIFY2(s.Ejecutar(QStringLiteral("INSERT INTO prueba_falla (n) VALUES (1)")),
        qPrintable(s.Errors().PrimeraDescripcion()));
    // One row shows that the table made before the failure is still there and that the INSERT was
    // stored once.
    QCOMPARE(filas(s), 1);
    const db::RecuentoDeFallas r = db::RecuentoSentenciaQueFalla();
    QVERIFY(r.fallo);
    QCOMPARE(r.sentencia, QStringLiteral("SELECT 1"));
    QCOMPARE(r.contadas, quint64(4));
    QVERIFY(!r.pila.isEmpty());
}

// Only the Nth statement that matches the pattern fails, counted from when
// the switch is set; position 0 only counts.
void TstSentenciaQueFalla::posicionYPatron()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    // Runs before the switch is set, so it is in none of the tallies below.
    QVERIFY(s.Ejecutar(QStringLiteral("CREATE TABLE prueba_falla (n INTEGER)")));
    db::SentenciaQueFalla falla;
    falla.patron = QRegularExpression(QStringLiteral("^INSERT"));
    db::setSentenciaQueFalla(falla);
    for (int i = 0; i < 3; ++i)
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO prueba_falla (n) VALUES (?)"), { i }));
    QCOMPARE(filas(s), 3);
    QCOMPARE(db::RecuentoSentenciaQueFalla().contadas, quint64(3));
    // contadas holds the statements that match the pattern, the three INSERTs; vistas also holds
    // the SELECT from filas, which makes four.
    QCOMPARE(db::RecuentoSentenciaQueFalla().vistas.size(), 4);

    falla.posicion = 2;
    // Setting the switch again starts the count over, so the three earlier INSERTs no longer
    // matter. The INSERT of 10 is the first match, the SELECT in filas does not match, and the
    // INSERT of 11 is the second and fails.
    db::setSentenciaQueFalla(falla);
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO prueba_falla (n) VALUES (10)")));
    QCOMPARE(filas(s), 4);
    QVERIFY(!s.Ejecutar(QStringLiteral("INSERT INTO prueba_falla (n) VALUES (11)")));
    s.Errors().Clear();
    // The same statement again is the third match and runs, since the switch fails only the
    // second: four rows become five.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO prueba_falla (n) VALUES (11)")));
    QCOMPARE(filas(s), 5);
}

void TstSentenciaQueFalla::commitQueFalla_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("clase");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, sin tabla", qPrintable(m)) << m << int(ClaseDeFalla::SinTabla);
        QTest::addRow("%s, conexión perdida", qPrintable(m))
            << m << int(ClaseDeFalla::ConexionPerdida);
    }
}

// A commit that fails leaves nothing of its transaction, and the session
// out of it.
void TstSentenciaQueFalla::commitQueFalla()
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    // Made outside the transaction, so that undoing it takes the row and leaves the table to be
    // counted.
    QVERIFY(s.Ejecutar(QStringLiteral("CREATE TABLE prueba_falla (n INTEGER)")));
    db::SentenciaQueFalla falla;
    falla.posicion = 1;
    // BEGIN and INSERT do not match, so the first COMMIT is match 1 whatever runs before it.
    falla.patron = QRegularExpression(QStringLiteral("^COMMIT"));
    falla.clase = ClaseDeFalla(clase);
    db::setSentenciaQueFalla(falla);
    // The transaction is opened and closed with plain statements, so EnTransaccion has to follow
    // what those did.
    QVERIFY(s.Ejecutar(QStringLiteral("BEGIN TRANSACTION")));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO prueba_falla (n) VALUES (1)")));
    QVERIFY(!s.Ejecutar(QStringLiteral("COMMIT TRANSACTION")));
    QVERIFY(!s.EnTransaccion());
    QCOMPARE(db::RecuentoSentenciaQueFalla().sentencia, QStringLiteral("COMMIT TRANSACTION"));
    s.Errors().Clear();
    QCOMPARE(filas(s), 0);
    // A second connection sees only what was committed, so it confirms that the row was not
    // stored, apart from what the first session believes.
    auto otra = b.otraConexion();
    QCOMPARE(filas(*otra), 0);
}

QTEST_MAIN(TstSentenciaQueFalla)
#include "tst_sentenciaquefalla.moc"
