/*
 * Runs a database session against SQLite and PostgreSQL and checks that callers see the same
 * numbers, texts, dates and locking from both. A test that needs a database builds a BaseDePrueba
 * for its engine, checks it with REQUIERE_BASE, creates its own tables and then reads the results
 * together with the session's Errors() list. A refused statement returns false and leaves its
 * error at Item(0), so tests call Errors().Clear() before they count or read again. Locking and
 * concurrency tests open more sessions, through otraConexion() or through configura() followed by
 * Conectar(false). The remaining tests drive plain functions (type mapping, date reading,
 * statement splitting, error translation) from tables of cases.
 */
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/FuncionesPostgres.h"
#include "platform/database/ObservadorSentencias.h"
#include "platform/database/OperacionesSesion.h"
#include "support/BaseDePrueba.h"

#include <QFile>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

using namespace tarvisol::db;
using prueba::BaseDePrueba;

// QtTest runs the private slots in the order of declaration, and a slot called X_data fills the
// table of rows that X is then run over, once per row. The two names must change together, or X
// finds no columns to fetch. The class has no fields, so one row hands nothing to the next through
// it.
class TstClsBaseDatos : public QObject
{
    Q_OBJECT

private slots:
    // The slots that forward to prueba::motores_data() count on it to add a column called "motor",
    // because their tests fetch a QString of that name. Tests that need further columns loop over
    // prueba::motores() and build the table themselves.
    void esperaDeBloqueoAcotada_data() { prueba::motores_data(); }
    void esperaDeBloqueoAcotada();
    void cerrojoEntreConexiones_data() { prueba::motores_data(); }
    void cerrojoEntreConexiones();
    void barraInvertidaEsUnCaracter();
    void archivoQueNoEsUnaBase();
    void erroresTraducidos_data();
    void erroresTraducidos();
    void textoSinDistinguirMayusculas_data() { prueba::motores_data(); }
    void textoSinDistinguirMayusculas();
    void acentosSinDistinguirMayusculas_data();
    void acentosSinDistinguirMayusculas();
    void caracterNuloDescartado_data() { prueba::motores_data(); }
    void caracterNuloDescartado();
    void servidorReiniciadoEntreAcciones();
    void extremoDelServidorAcotado_data();
    void extremoDelServidorAcotado();
    void escritoresEnTurno_data() { prueba::motores_data(); }
    void escritoresEnTurno();
    void valoresDificilesIdaYVuelta_data() { prueba::motores_data(); }
    void valoresDificilesIdaYVuelta();
    void transaccionEntreLlamadas_data() { prueba::motores_data(); }
    void transaccionEntreLlamadas();
    void idsDeDosConexiones_data() { prueba::motores_data(); }
    void idsDeDosConexiones();
    void columnasYTablas_data() { prueba::motores_data(); }
    void columnasYTablas();
    void tipoPortable_data();
    void tipoPortable();
    void columnasConTiposDelServidor_data() { prueba::motores_data(); }
    void columnasConTiposDelServidor();
    void fechasIdaYVuelta_data() { prueba::motores_data(); }
    void fechasIdaYVuelta();
    void fechasDeTexto_data();
    void fechasDeTexto();
    void identificadoresRechazados_data() { prueba::motores_data(); }
    void identificadoresRechazados();
    void observadorDeSentencias_data() { prueba::motores_data(); }
    void observadorDeSentencias();
    void conexionFallida();
    void lecturaCortadaFalla_data() { prueba::motores_data(); }
    void lecturaCortadaFalla();
    void fallasComunes_data();
    void fallasComunes();
    void baseLlena();
    void divideSentencias_data();
    void divideSentencias();
};

// Each engine error reaches the caller as the ERP's native number.
void TstClsBaseDatos::erroresTraducidos_data()
{
    // Column names and types have to match the QFETCH lines of erroresTraducidos(), since QtTest
    // pairs them by name at run time and the compiler cannot check them.
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<int>("numero");
    struct Caso { const char *nombre; const char *sql; int numero; };
    // Each statement fails because of what erroresTraducidos() has stored: ID 1 is taken in HIJO,
    // 'abc' meets the unique 'ABC' of a column that ignores case, PADRE 99 does not exist, and
    // PADRE 1 is still referenced. The last two rows differ in kind: 'no es fecha' does not look
    // like a date and gives 241, while '2026-13-45' has the shape of one but month 13 and day 45,
    // and gives 242.
    const Caso casos[] = {
        { "clave duplicada", "INSERT INTO HIJO (ID, PADRE, NOMBRE) VALUES (1, 1, 'otro')", 2627 },
        { "clave duplicada en otra caja", "INSERT INTO PADRE (ID, CODIGO) VALUES (9, 'abc')", 2627 },
        { "referencia", "INSERT INTO HIJO (ID, PADRE, NOMBRE) VALUES (5, 99, 'x')", 547 },
        { "borrado referenciado", "DELETE FROM PADRE WHERE ID = 1", 547 },
        { "restricción check", "UPDATE HIJO SET CANTIDAD = -1", 547 },
        { "nulo no permitido", "INSERT INTO PADRE (ID, CODIGO) VALUES (7, NULL)", 515 },
        { "tabla inexistente", "SELECT * FROM NO_EXISTE", 208 },
        { "columna inexistente", "SELECT NO_EXISTE FROM PADRE", 207 },
        { "objeto existente", "CREATE TABLE PADRE (X INTEGER)", 2714 },
        { "sintaxis", "SELEC * FROM PADRE", 102 },
        { "fecha inválida", "UPDATE HIJO SET FECHA = 'no es fecha'", 241 },
        { "fecha fuera de rango", "UPDATE HIJO SET FECHA = '2026-13-45'", 242 },
    };
    // The engine goes into both the row name and the first column, so the twelve cases run once
    // per engine and a failure reads, for example, "sqlite sintaxis".
    for (const QString &motor : prueba::motores()) {
        // The SQL is taken as Latin-1, so the statements in the table have to stay plain ASCII. An
        // accented letter in a UTF-8 source would reach the engine as two wrong characters.
        for (const Caso &c : casos)
            QTest::newRow(qPrintable(motor + QLatin1Char(' ') + QLatin1String(c.nombre)))
                << motor << QString::fromLatin1(c.sql) << c.numero;
    }
}

// Builds a parent and a child table, runs the one bad statement of the row, and compares the
// number and text of the first error that the session recorded.
void TstClsBaseDatos::erroresTraducidos()
{
    QFETCH(QString, motor);
    QFETCH(QString, sentencia);
    QFETCH(int, numero);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    // The braces hold the session's own type names, which no engine parses; AdaptarDDL replaces
    // them with the type of the engine in use. UNIQUE on CODIGO is what turns 'abc' into a
    // duplicate of 'ABC'.
    QVERIFY(s.Ejecutar(s.AdaptarDDL(
        "CREATE TABLE PADRE (ID INTEGER PRIMARY KEY, CODIGO {TEXTO(10)} NOT NULL UNIQUE)")));
    // The constraints here are the ones the cases break: the reference to PADRE, the CHECK on
    // CANTIDAD, and whatever the {FECHA} type brings to refuse a bad date.
    QVERIFY(s.Ejecutar(s.AdaptarDDL(
        "CREATE TABLE HIJO (ID INTEGER PRIMARY KEY, PADRE INTEGER REFERENCES PADRE(ID), "
        "NOMBRE {TEXTO(20)}, CANTIDAD INTEGER CHECK (CANTIDAD >= 0), FECHA {FECHA})")));
    QVERIFY(s.Ejecutar("INSERT INTO PADRE (ID, CODIGO) VALUES (1, 'ABC')"));
    // This row is needed by more than the duplicate-key case. The UPDATE cases have no WHERE and
    // would succeed on an empty table, since no row would be checked, and the DELETE of PADRE 1 is
    // refused because this row points at it.
    QVERIFY(s.Ejecutar("INSERT INTO HIJO (ID, PADRE, NOMBRE, CANTIDAD) VALUES (1, 1, 'uno', 1)"));
    // Starting from an empty list makes sure that Item(0) below belongs to the statement under
    // test and not to the set-up.
    QCOMPARE(s.Errors().Count(), 0);

    QVERIFY(!s.Ejecutar(sentencia));
    // An engine may leave more than one entry for a single failure, so the count is a minimum; the
    // number that matters has to be in the first entry.
    QVERIFY(s.Errors().Count() >= 1);
    QCOMPARE(s.Errors().Item(0).NativeError, long(numero));
    QVERIFY(!s.Errors().Item(0).Description.isEmpty());
    s.Errors().Clear();
    QCOMPARE(s.Errors().Count(), 0);
}

// Codes and names compare as the ERP database does: without regard to case.
void TstClsBaseDatos::textoSinDistinguirMayusculas()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE T (ID {ID}, NOMBRE {TEXTO(30)}, NOTA {MEMO})")));
    QVERIFY(s.Ejecutar("INSERT INTO T (NOMBRE, NOTA) VALUES (?, ?)", { "Juan Pérez", "Nota Larga" }));
    QVERIFY(s.Ejecutar("INSERT INTO T (NOMBRE, NOTA) VALUES (?, ?)", { "ana", "b" }));

    // The é is lower case in the search as in the stored "Juan Pérez", so this line depends on the
    // plain letters alone. The accented capital is tried below through BuscaValor.
    QCOMPARE(s.AbrirRecordset("SELECT ID FROM T WHERE NOMBRE = 'JUAN PéREZ'").RecordCount(), 1);
    QCOMPARE(s.AbrirRecordset("SELECT ID FROM T WHERE NOMBRE = ?", { "jUAN pérez" }).RecordCount(), 1);
    QCOMPARE(s.AbrirRecordset("SELECT ID FROM T WHERE NOMBRE LIKE ?", { "JU%" }).RecordCount(), 1);
    QCOMPARE(s.AbrirRecordset("SELECT ID FROM T WHERE NOTA LIKE '%LARGA'").RecordCount(), 1);
    QCOMPARE(s.AbrirRecordset("SELECT ID FROM T WHERE NOMBRE IN ('ANA', 'x')").RecordCount(), 1);
    // BuscaValor takes the table, the value sought, the column to return and the column to
    // compare, in that order. It gives an empty text when no row matches, so a text that is not
    // empty proves that "JUAN PÉREZ" found the row.
    QCOMPARE(s.BuscaValor("T", "JUAN PÉREZ", "NOTA", "NOMBRE").isEmpty(), false);
    // Sorting by character code would put "Juan Pérez" first, because a capital J comes before a
    // small a. Getting "ana" first shows that the order ignores case too. The field is asked for
    // as "nombre" although the query says NOMBRE, so field lookup must ignore case as well.
    Recordset orden = s.AbrirRecordset("SELECT NOMBRE FROM T ORDER BY NOMBRE");
    QCOMPARE(orden.Texto("nombre"), QStringLiteral("ana"));

    // Uniqueness has to follow the same rule as comparison: once 'abc' is stored, 'ABC' is a
    // repeated key and not a second code.
    QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE U (CODIGO {TEXTO(10)} PRIMARY KEY)")));
    QVERIFY(s.Ejecutar("INSERT INTO U (CODIGO) VALUES ('abc')"));
    QVERIFY(!s.Ejecutar("INSERT INTO U (CODIGO) VALUES ('ABC')"));
    QCOMPARE(s.Errors().Item(0).NativeError, long(NativeError::ClaveDuplicada));
}

// Accented capitals fold as the server folds them, on the session's own
// connection: upper, lower and LIKE over every letter; the accent itself
// still counts ("CAMARA" is not "cámara").
void TstClsBaseDatos::acentosSinDistinguirMayusculas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("buscado");
    QTest::addColumn<QString>("claves");
    for (const QString &m : prueba::motores()) {
        // The second argument lists the IDs expected back, in ascending order and joined by
        // commas, and is empty when nothing should match. The search text has accents and is read
        // as UTF-8; the list is digits and commas, so Latin-1 is enough.
        auto fila = [&](const char *buscado, const char *claves) {
            QTest::newRow(qPrintable(m + QLatin1Char(':') + QString::fromUtf8(buscado)))
                << m << QString::fromUtf8(buscado) << QString::fromLatin1(claves);
        };
        fila("FRÍO", "2");
        fila("frío", "2");
        fila("Frío", "2");
        // Rows 1 and 3 hold "Cámara" and "CÁMARA", so either case finds both. "frío" finds row 2
        // alone, since the "frigorífica" of row 1 does not contain it.
        fila("CÁMARA", "1,3");
        fila("cámara", "1,3");
        fila("CAMARA", "");
        fila("ñandú", "3");
        fila("ÑANDÚ", "3");
    }
}

void TstClsBaseDatos::acentosSinDistinguirMayusculas()
{
    QFETCH(QString, motor);
    QFETCH(QString, buscado);
    QFETCH(QString, claves);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE T (ID INTEGER PRIMARY KEY, V {MEMO})")));
    // The three texts mix capitals and small letters with accents on purpose, so that a fold
    // limited to plain letters would miss a row in at least one of the searches.
    QVERIFY(s.Ejecutar("INSERT INTO T (ID, V) VALUES (1, ?), (2, ?), (3, ?)",
        { QStringLiteral("Cámara frigorífica"), QStringLiteral("Equipo de frío"),
            QStringLiteral("CÁMARA del ñandú") }));
    QStringList halladas;
    // The percent signs are joined to the bound value, not to the SQL, so the pattern matches
    // anywhere in the text. ORDER BY ID is required because the result is compared as one string:
    // "3,1" would fail against "1,3".
    for (Recordset rs = s.AbrirRecordset("SELECT ID FROM T WHERE V LIKE ? ORDER BY ID",
             { QLatin1Char('%') + buscado + QLatin1Char('%') });
         !rs.Eof(); rs.MoveNext())
        halladas << rs.Texto(0);
    QCOMPARE(halladas.join(QLatin1Char(',')), claves);
    // SQLite's built-in UPPER and LOWER change ASCII letters alone, so these two lines show that
    // the session's connection folds the rest. The expected value comes from Qt: for "frío" UPPER
    // must give "FRÍO", and "CAMARA" must not gain an accent.
    QCOMPARE(s.AbrirRecordset("SELECT UPPER(?)", { buscado }).Texto(0), buscado.toUpper());
    QCOMPARE(s.AbrirRecordset("SELECT LOWER(?)", { buscado }).Texto(0), buscado.toLower());
    QCOMPARE(s.Errors().Count(), 0);
}

// A NUL inside a text, bound or as a literal, never fails the statement: it
// is dropped and the rest of the text is stored.
void TstClsBaseDatos::caracterNuloDescartado()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE T (ID INTEGER PRIMARY KEY, V {MEMO})")));
    // A QString carries its length separately, so the zero character is a real part of the text: 5
    // + 1 + 7 = 13 characters, of which 12 should be stored.
    const QString conNulo = QStringLiteral("antes") + QChar(0) + QStringLiteral("después");
    QVERIFY2(s.Ejecutar("INSERT INTO T (ID, V) VALUES (1, ?)", { conNulo }),
        qPrintable(s.Errors().PrimeraDescripcion()));
    // Here the text travels inside the SQL, where a NUL could cut the statement short for an
    // engine that reads it as a C string. ValorSQL has to give a literal that leaves the statement
    // whole.
    QVERIFY(s.Ejecutar("INSERT INTO T (ID, V) VALUES (2, " + s.ValorSQL(conNulo) + ")"));
    // The doubled value holds two NULs, so removing just the first one would not be enough to
    // store "antesdespuésantesdespués".
    QVERIFY(s.Ejecutar("UPDATE T SET V = ? WHERE ID = ?", { conNulo + conNulo, 2 }));
    QCOMPARE(s.BuscaValor("T", 1, "V", "ID"), QStringLiteral("antesdespués"));
    QCOMPARE(s.BuscaValor("T", 2, "V", "ID"), QStringLiteral("antesdespuésantesdespués"));
    // The value in a comparison has to lose its NUL the same way as the stored one, or the search
    // would miss the row. Row 2 holds the doubled text and does not match, so the answer is ID 1.
    QCOMPARE(s.AbrirRecordset("SELECT ID FROM T WHERE V = ?", { conNulo }).Texto(0),
        QStringLiteral("1"));
}

// The server's end of a session is bounded as the program's end is (the
// network's bound, 4 seconds here), and a transaction left idle ends the
// session: settings an ordinary login (the test's) may give, which the
// server takes from the session, outranking its own.
void TstClsBaseDatos::extremoDelServidorAcotado_data()
{
    // The expected values are in the unit that pg_settings reports for each setting. The idle
    // time, the interval and the count of the probes are plain small numbers in seconds or tries,
    // while the other three settings are in milliseconds: 4 seconds become "4000", and
    // TransaccionOciosaServidor is multiplied by 1000.
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("valor");
    QTest::newRow("sondeo de una conexión ociosa") << "tcp_keepalives_idle" << "4";
    QTest::newRow("intervalo de los sondeos") << "tcp_keepalives_interval" << "1";
    QTest::newRow("sondeos sin respuesta") << "tcp_keepalives_count" << "3";
    QTest::newRow("lo enviado sin recibir") << "tcp_user_timeout" << "4000";
    QTest::newRow("programa que ya no está") << "client_connection_check_interval" << "4000";
    QTest::newRow("transacción ociosa") << "idle_in_transaction_session_timeout"
                                        << QString::number(TransaccionOciosaServidor * 1000);
}

void TstClsBaseDatos::extremoDelServidorAcotado()
{
    QFETCH(QString, nombre);
    QFETCH(QString, valor);
    REQUIERE_POSTGRES();
    BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    // A separate session is used because b.sesion() is already connected, and the network bound
    // has to be in place when the connection is made. configura() supplies the access data,
    // setEsperaRed() the 4 seconds, and then Conectar() opens it.
    ClsBaseDatos s;
    b.configura(s);
    setEsperaRed(s, 4);
    QVERIFY(s.Conectar(false));
    const Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT setting FROM pg_settings WHERE name = ?"), { nombre });
    // A setting that the server does not know gives no row, and this line then names it instead of
    // leaving a comparison with an empty text.
    QVERIFY2(!rs.Eof(), qPrintable(nombre));
    QCOMPARE(rs.Texto(0), valor);
}

// The server ends the session's connection (as a restart does) between two
// actions: the next action outside a transaction opens it again and goes
// through; a transaction the loss cut is reported as not saved, and the
// action after it goes through again.
void TstClsBaseDatos::servidorReiniciadoEntreAcciones()
{
    REQUIERE_POSTGRES();
    BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar("CREATE TABLE T (ID INTEGER PRIMARY KEY, V TEXT)"));
    // The second session plays the administrator: it ends the first one's connection, and at the
    // end it reads the table through a connection that was never cut.
    const std::unique_ptr<ClsBaseDatos> otro = b.otraConexion();
    QVERIFY(otro->Conectado());
    // Asks the server for the process that serves s and has the other session end it. The process
    // number is read anew at each call, because every reconnection is served by another process.
    auto corta = [&]() {
        const qlonglong pid = s.AbrirRecordset("SELECT pg_backend_pid()").Valor(0).toLongLong();
        QVERIFY(pid > 0);
        QVERIFY(otro->Ejecutar("SELECT pg_terminate_backend(?)", { pid }));
        // Until the end of the connection has reached this side, as it has
        // by the time a user acts again.
        for (int i = 0; i < 500; ++i) {
            // The loss is looked up on the Qt connection itself and not by running a statement
            // through s, since outside a transaction the session would reopen the connection and
            // hide the state being waited for.
            if (ConexionPostgresPerdida(s.baseQt(), true))
                return;
            // At most 500 turns of 10 ms, so about 5 seconds before the test gives up. Without the
            // wait the next statement could be sent before the cut had arrived, and the test would
            // depend on timing.
            QThread::msleep(10);
        }
        QFAIL("El servidor no terminó la conexión");
    };

    corta();
    // The first statement after the loss has to succeed by itself and leave no error behind: the
    // user is not asked to repeat it. The read after the next cut is held to the same rule.
    QVERIFY2(s.Ejecutar("INSERT INTO T (ID, V) VALUES (1, 'a')"),
        qPrintable(s.Errors().PrimeraDescripcion()));
    QCOMPARE(s.Errors().Count(), 0);
    corta();
    QCOMPARE(s.AbrirRecordset("SELECT V FROM T WHERE ID = 1").Texto(0), QStringLiteral("a"));
    QCOMPARE(s.Errors().Count(), 0);

    // Inside a transaction the session must not reopen quietly. Row 2 disappears with the old
    // connection, and running row 3 on a new one would store half of the work, so row 3 is refused
    // with FalloConexion.
    QVERIFY(s.IniciarTransaccion());
    QVERIFY(s.Ejecutar("INSERT INTO T (ID, V) VALUES (2, 'b')"));
    corta();
    QVERIFY(!s.Ejecutar("INSERT INTO T (ID, V) VALUES (3, 'c')"));
    QCOMPARE(s.Errors().Item(0).NativeError, long(NativeError::FalloConexion));
    s.Errors().Clear();
    // The cut transaction is not reported as stored.
    QVERIFY(!s.ConfirmarTransaccion());
    // The failed commit both reports an error and closes the session's transaction state. If
    // EnTransaccion() stayed true, the insert of row 4 would count as part of the lost transaction
    // and be refused too.
    QVERIFY(s.Errors().Count() > 0);
    QVERIFY(!s.EnTransaccion());
    s.Errors().Clear();
    QVERIFY2(s.Ejecutar("INSERT INTO T (ID, V) VALUES (4, 'd')"),
        qPrintable(s.Errors().PrimeraDescripcion()));
    QStringList ids;
    // Rows 1 and 4 were written outside the cut transaction. Row 2 was undone by the server and
    // row 3 was refused, so "1,4" shows that nothing was lost, doubled or half saved.
    for (Recordset rs = otro->AbrirRecordset("SELECT ID FROM T ORDER BY ID"); !rs.Eof();
         rs.MoveNext())
        ids << rs.Texto(0);
    QCOMPARE(ids.join(QLatin1Char(',')), QStringLiteral("1,4"));
}

// Eight workstations write at once while two of them hold the write lock for
// a long while each time: every writer gets its turn within the lock wait,
// none is refused.
void TstClsBaseDatos::escritoresEnTurno()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE CONTADOR (ID INTEGER PRIMARY KEY, N {ENTERO})")));
    QVERIFY(s.Ejecutar("INSERT INTO CONTADOR (ID, N) VALUES (1, 0)"));
    // The expected total follows from these figures: 2 slow writers with 12 rounds and 6 quick
    // ones with 60 make 24 + 360 = 384 commits. The slow rounds hold the lock for at least 24 ×
    // 250 ms = 6 seconds in all, so the quick writers do have to queue.
    constexpr int Lentos = 2;
    constexpr int Rapidos = 6;
    constexpr int VueltasLentas = 12;
    constexpr int VueltasRapidas = 60;
    std::atomic<int> rechazos { 0 };
    std::atomic<int> hechas { 0 };
    // The counters are atomic, but a QStringList is not safe for several writers, so each append
    // to it is made under mutexMotivos.
    QStringList motivos;
    QMutex mutexMotivos;
    std::vector<std::thread> puestos;
    for (int i = 0; i < Lentos + Rapidos; ++i) {
        const bool lento = i < Lentos;
        // i and lento are captured by value because both are gone or changed once the loop goes
        // on, while the thread still runs. Everything else is captured by reference, which holds
        // because the threads are joined before these variables leave scope.
        puestos.emplace_back([&, i, lento] {
            // Each thread creates, uses and closes its own session, as Qt allows a database
            // connection to be used just in the thread that created it. The number in the name
            // keeps the eight sessions apart.
            ClsBaseDatos c(QStringLiteral("turno_%1").arg(i));
            b.configura(c);
            if (!c.Conectar(false)) {
                ++rechazos;
                return;
            }
            c.Conexion().setLockTimeout(10);
            for (int v = 0; v < (lento ? VueltasLentas : VueltasRapidas); ++v) {
                // The && chain stops at the first failure, so the UPDATE is not run when the
                // transaction could not be started. N = N + 1 is worked out by the engine, so two
                // writers cannot both build on an old value read by the program.
                bool ok = c.IniciarTransaccionEscritura()
                    && c.Ejecutar("UPDATE CONTADOR SET N = N + 1 WHERE ID = 1");
                // The pause falls between the UPDATE and the commit, while the row is locked, and
                // that is what makes the other writers wait.
                if (ok && lento)
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                ok = ok && c.ConfirmarTransaccion();
                if (!ok) {
                    // Rolling back puts the session in a clean state for its next round; an open
                    // transaction left behind would make that round fail as well and would keep
                    // the lock from the others.
                    c.DeshacerTransaccion();
                    ++rechazos;
                    QMutexLocker cerrojo(&mutexMotivos);
                    motivos << c.Errors().PrimeraDescripcion();
                    c.Errors().Clear();
                } else {
                    ++hechas;
                }
            }
            c.Desconectar();
        });
    }
    // All threads are joined before the first check. A failing check returns from the test, and
    // destroying a std::thread that is still joinable ends the whole program.
    for (std::thread &t : puestos)
        t.join();
    // The refusals are checked first because their texts say why a writer failed, which the two
    // totals below cannot tell.
    QVERIFY2(rechazos == 0, qPrintable(motivos.join(QLatin1Char('\n'))));
    QCOMPARE(hechas.load(), Lentos * VueltasLentas + Rapidos * VueltasRapidas);
    // The commits counted by the threads and the number stored in the table must agree at 384. A
    // lower N would mean that an update was reported as saved and then overwritten.
    QCOMPARE(s.AbrirRecordset("SELECT N FROM CONTADOR WHERE ID = 1").Valor(0).toInt(),
        Lentos * VueltasLentas + Rapidos * VueltasRapidas);
}

// A text with quotes, "%", ";" and "--" goes in and comes back unchanged
// through every write path of the session.
void TstClsBaseDatos::valoresDificilesIdaYVuelta()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    // Each part is a trap for some step: the apostrophe and the doubled quote for quoting, the
    // semicolon for splitting, the two dashes for comments, the percent sign for LIKE, the
    // backslash for escapes and the question mark for placeholders.
    const QString dificil = QStringLiteral("O'Brien 50% ; -- x'' \"q\" \\ ?");
    QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE T (ID INTEGER PRIMARY KEY, V {MEMO})")));
    QVERIFY(s.Ejecutar("INSERT INTO T (ID, V) VALUES (1, ?)", { dificil }));
    QVERIFY(s.Ejecutar("INSERT INTO T (ID, V) VALUES (2, " + s.ValorSQL(dificil, "'") + ")"));
    // Two statements go in one call, so the session must split at the semicolon after 'a') but not
    // at the one inside the quoted text.
    QVERIFY(s.Ejecutar("INSERT INTO T (ID, V) VALUES (3, 'a'); UPDATE T SET V = "
                       + s.ValorSQL(dificil, "'") + " WHERE ID = 3"));
    for (int id = 1; id <= 3; ++id)
        QCOMPARE(s.BuscaValor("T", id, "V", "ID"), dificil);
    QVERIFY(s.ExisteRegistro("T", dificil, "V"));
    // ExisteRegistro compares for equality. If it used LIKE, "O'Brien%" would match the three
    // stored rows and this line would fail.
    QVERIFY(!s.ExisteRegistro("T", "O'Brien%", "V"));
    QCOMPARE(s.AbrirRecordset("SELECT ID FROM T WHERE V = ?", { dificil }).RecordCount(), 3);
    // With "@" the value has to be a number: "12.5" passes as it is, and a text that is not one
    // becomes 0, so nothing after the semicolon of "1; DROP TABLE T" reaches the SQL.
    QCOMPARE(s.ValorSQL("12.5", "@"), QStringLiteral("12.5"));
    QCOMPARE(s.ValorSQL("1; DROP TABLE T", "@"), QStringLiteral("0"));
    // Without a delimiter the value goes bare, as the program's own numbers
    // and expressions do.
    QCOMPARE(s.ValorSQL(12.5, ""), QStringLiteral("12.5"));
    QCOMPARE(s.ValorSQL("NULL", ""), QStringLiteral("NULL"));
    // The statement becomes VALUES (4, NULL). NULL goes in as the keyword, which the IS NULL count
    // further down confirms: a quoted 'NULL' would be stored as a text and the count would be 0.
    QVERIFY(s.Ejecutar("INSERT INTO T (ID, V) VALUES (" + s.ValorSQL(4, "") + ", "
        + s.ValorSQL("NULL", "") + ")"));
    QVERIFY(s.ExisteRegistro("T", 4, "ID"));
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) FROM T WHERE ID = 4 AND V IS NULL").Valor(0).toInt(),
        1);
}

// A transaction opened by one call stays open for the next, and a rollback
// undoes all of it.
void TstClsBaseDatos::transaccionEntreLlamadas()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar("CREATE TABLE T (ID INTEGER PRIMARY KEY)"));
    // The transaction is opened with SQL text and not through IniciarTransaccion(), so the session
    // has to recognise the statement and keep EnTransaccion() in step with it.
    QVERIFY(s.Ejecutar("BEGIN TRANSACTION"));
    QVERIFY(s.EnTransaccion());
    QVERIFY(s.Ejecutar("INSERT INTO T (ID) VALUES (1)"));
    QVERIFY(s.Ejecutar("INSERT INTO T (ID) VALUES (2)"));
    QVERIFY(s.Ejecutar("ROLLBACK TRANSACTION"));
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) AS N FROM T").Entero("N"), 0LL);

    int filas = -1;
    // The same IDs 1 and 2 are inserted again, which the primary key would refuse had the rollback
    // left them. The row count adds up over the whole text, 1 + 1 = 2, with nothing for BEGIN, and
    // it starts at -1 so that a value left untouched is noticed.
    QVERIFY(s.Ejecutar("BEGIN TRANSACTION ; INSERT INTO T (ID) VALUES (1); INSERT INTO T (ID) VALUES (2)",
                       {}, &filas));
    QCOMPARE(filas, 2);
    QVERIFY(s.Ejecutar("COMMIT TRANSACTION"));
    QVERIFY(!s.EnTransaccion());
    // The column is named N in the query and asked for as "n". PostgreSQL returns unquoted names
    // in small letters and SQLite as written, so the lookup must ignore case for callers to work
    // on both.
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) AS N FROM T").Entero("n"), 2LL);
}

// Two workstations inserting at once each get the id of their own row.
void TstClsBaseDatos::idsDeDosConexiones()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(b.sesion().Ejecutar(b.sesion().AdaptarDDL("CREATE TABLE T (ID {ID}, QUIEN {TEXTO(5)})")));
    // Each thread appends to its own element of the array, so no lock is needed; the joins below
    // make both lists visible to the test's thread.
    QList<QPair<QString, QVariant>> resultados[2];
    // Each workstation has its own connection, made and used in its own thread.
    auto inserta = [&](int n, const QString &quien) {
        ClsBaseDatos s;
        b.configura(s);
        // A session that cannot connect leaves its list short, and the check for 50 results then
        // reports it.
        if (!s.Conectar(false))
            return;
        for (int i = 0; i < 25; ++i)
            resultados[n] << qMakePair(quien, s.InsertarDevolviendoId("INSERT INTO T (QUIEN) VALUES (?)", { quien }));
    };
    std::thread t1([&] { inserta(0, "A"); });
    std::thread t2([&] { inserta(1, "B"); });
    t1.join();
    t2.join();
    QCOMPARE(resultados[0].size() + resultados[1].size(), 50);
    // The set is shared by both lists, so an ID handed out twice is caught even across the two
    // connections. Looking each ID up in the table then proves that it belongs to the right
    // writer: an ID given to "A" has to lead to a row whose QUIEN is "A".
    QSet<qlonglong> vistos;
    for (const auto &lista : resultados) {
        for (const auto &r : lista) {
            QVERIFY(r.second.isValid());
            QVERIFY(!vistos.contains(r.second.toLongLong()));
            vistos.insert(r.second.toLongLong());
            QCOMPARE(b.sesion().BuscaValor("T", r.second, "QUIEN", "ID"), r.first);
        }
    }
    QCOMPARE(vistos.size(), 50);
}

void TstClsBaseDatos::columnasYTablas()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar("CREATE TABLE Clientes (Codigo INTEGER)"));
    QVERIFY(s.ExisteTabla("CLIENTES"));
    // The "@Admin_" prefix is left out of the lookup, so this name is found as the table Clientes.
    QVERIFY(s.ExisteTabla("@Admin_clientes"));
    QVERIFY(!s.ExisteTabla("Proveedores"));
    QVERIFY(s.ExisteCampo("clientes", "CODIGO"));
    QVERIFY(!s.ExisteCampo("clientes", "Nombre"));
    // The fourth argument is the default as an SQL expression, quotes included, and it goes to
    // rows that do not name the column.
    QVERIFY(s.AgregaColumna("Clientes", "Nombre", "{TEXTO(50)}", "'sin nombre'"));
    QVERIFY(s.ExisteCampo("CLIENTES", "nombre"));
    // Adding a column that exists under another case counts as done, not as an error, and it
    // leaves the first definition in place: the row inserted next still gets 'sin nombre',
    // although this call gave no default.
    QVERIFY(s.AgregaColumna("Clientes", "NOMBRE", "{TEXTO(50)}"));
    QVERIFY(s.Ejecutar("INSERT INTO Clientes (Codigo) VALUES (1)"));
    QCOMPARE(s.BuscaValor("clientes", 1, "nombre", "codigo"), QStringLiteral("sin nombre"));
    // No row has Codigo 2, and the answer is an empty text.
    QCOMPARE(s.BuscaValor("clientes", 2, "nombre", "codigo"), QString());
}

// SQL Server type texts of column additions map to the portable types.
void TstClsBaseDatos::tipoPortable_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("portable");
    // A type without a length limit becomes {MEMO}, and nvarchar(max) belongs there too, although
    // its shape resembles the nvarchar(50) that becomes {TEXTO(50)}. Letter case and blanks in the
    // type make no difference.
    QTest::newRow("ntext") << "ntext" << "{MEMO}";
    QTest::newRow("nvarchar(max)") << "nvarchar(max)" << "{MEMO}";
    QTest::newRow("NVARCHAR(50)") << "NVARCHAR(50)" << "{TEXTO(50)}";
    QTest::newRow("Nvarchar(25)") << "Nvarchar(25)" << "{TEXTO(25)}";
    QTest::newRow("NVarChar ( 100 )") << "NVarChar ( 100 )" << "{TEXTO(100)}";
    QTest::newRow("char(4)") << "char(4)" << "{TEXTO(4)}";
    QTest::newRow("DATETIME") << "DATETIME" << "{FECHA}";
    QTest::newRow("datetime") << "datetime" << "{FECHA}";
    QTest::newRow("money") << "money" << "{MONEDA}";
    QTest::newRow("Money") << "Money" << "{MONEDA}";
    QTest::newRow("BIT") << "BIT" << "{BIT}";
    QTest::newRow("Bit") << "Bit" << "{BIT}";
    QTest::newRow("int") << "int" << "{ENTERO}";
    QTest::newRow("INT") << "INT" << "{ENTERO}";
    QTest::newRow("bigint") << "bigint" << "{LARGO}";
    QTest::newRow("float") << "float" << "{REAL}";
    // Precision and scale are both kept, without the blank between them. When the scale is missing
    // it is 0, so decimal(9) becomes {DECIMAL(9,0)}.
    QTest::newRow("decimal(18,4)") << "decimal(18,4)" << "{DECIMAL(18,4)}";
    QTest::newRow("NUMERIC(10, 2)") << "NUMERIC(10, 2)" << "{DECIMAL(10,2)}";
    QTest::newRow("decimal(9)") << "decimal(9)" << "{DECIMAL(9,0)}";
    QTest::newRow("image") << "image" << "{BLOB}";
    // Texts outside the mapping come back as they were given, so a portable type can be passed
    // through twice without harm. "int(4)" is among them, since a length on int fits none of the
    // known forms.
    QTest::newRow("portable stays") << "{TEXTO(50)}" << "{TEXTO(50)}";
    QTest::newRow("unknown stays") << "xml" << "xml";
    QTest::newRow("int(4) stays") << "int(4)" << "int(4)";
}

void TstClsBaseDatos::tipoPortable()
{
    QFETCH(QString, tipo);
    QFETCH(QString, portable);
    QCOMPARE(ClsBaseDatos::TipoPortable(tipo), portable);
}

// Columns added with SQL Server type texts work on both engines: defaults,
// case-insensitive text, dates checked, money exact.
void TstClsBaseDatos::columnasConTiposDelServidor()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar("CREATE TABLE Tareas (Codigo INTEGER)"));
    QVERIFY(s.AgregaColumna("Tareas", "Nombre", "NVARCHAR(50)"));
    // The default is the four-letter text null, not the absence of a value: the quotes are part of
    // the expression, and the read below expects the text "null".
    QVERIFY(s.AgregaColumna("Tareas", "Texto", "ntext", "'null'"));
    QVERIFY(s.AgregaColumna("Tareas", "Desde", "DATETIME"));
    QVERIFY(s.AgregaColumna("Tareas", "Valor", "money"));
    QVERIFY(s.AgregaColumna("Tareas", "PideKM", "Bit", "0"));
    QVERIFY(s.AgregaColumna("Tareas", "KM", "float", "0"));
    QVERIFY(s.AgregaColumna("Tareas", "Segundos", "Int", "0"));
    QVERIFY(s.AgregaColumna("Tareas", "Tasa", "decimal(9,3)"));
    // The statement names five columns, so Texto, PideKM, KM and Segundos have to come from their
    // defaults. The date is bound as a QDateTime on 29 February, a day that exists because 2024 is
    // a leap year.
    QVERIFY2(s.Ejecutar("INSERT INTO Tareas (Codigo, Nombre, Desde, Valor, Tasa) "
                        "VALUES (1, 'Pérez', ?, 12.3456, 1.5)",
                        { QDateTime(QDate(2024, 2, 29), QTime(10, 30)) }),
             qPrintable(s.Errors().Count() ? s.Errors().Item(0).Description : QString()));
    // Finding 'Pérez' by 'PÉREZ' shows that a column added as NVARCHAR(50) compares without regard
    // to case, like one declared with {TEXTO(50)}.
    Recordset rs = s.AbrirRecordset("SELECT * FROM Tareas WHERE Nombre = 'PÉREZ'");
    QVERIFY(!rs.Eof());
    QCOMPARE(rs.Texto("Texto"), QStringLiteral("null"));
    QCOMPARE(rs.Entero("PideKM"), 0);
    QCOMPARE(rs.Numero("KM"), 0.0);
    QCOMPARE(rs.Entero("Segundos"), 0);
    QCOMPARE(rs.Fecha("Desde"), QDateTime(QDate(2024, 2, 29), QTime(10, 30)));
    // Money must keep four decimals: a column rounded to two would give 12.35 here.
    QCOMPARE(rs.Numero("Valor"), 12.3456);
    QCOMPARE(rs.Numero("Tasa"), 1.5);
    // A text that is no date is refused, as the server does.
    s.Errors().Clear();
    QVERIFY(!s.Ejecutar("UPDATE Tareas SET Desde = 'mañana'"));
    QCOMPARE(s.Errors().Item(0).NativeError, NativeError::FechaInvalida);
}

void TstClsBaseDatos::fechasIdaYVuelta()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE T (ID INTEGER PRIMARY KEY, F {FECHA})")));
    const QDateTime f(QDate(2026, 2, 28), QTime(23, 59, 59));
    // The same moment is written as a bound value and as a literal, and a third row takes the
    // engine's own clock, so the three ways of writing a date must all read back alike through
    // Fecha().
    QVERIFY(s.Ejecutar("INSERT INTO T (ID, F) VALUES (1, ?)", { f }));
    QVERIFY(s.Ejecutar("INSERT INTO T (ID, F) VALUES (2, " + ClsBaseDatos::LiteralFecha(f) + ")"));
    QVERIFY(s.Ejecutar("INSERT INTO T (ID, F) VALUES (3, " + s.FechaAhoraSQL() + ")"));
    Recordset rs = s.AbrirRecordset("SELECT ID, F FROM T ORDER BY ID");
    QCOMPARE(rs.Fecha("F"), f);
    QCOMPARE(rs.Texto("F"), QStringLiteral("2026-02-28 23:59:59"));
    rs.MoveNext();
    QCOMPARE(rs.Fecha("F"), f);
    rs.MoveNext();
    // FechaAhoraSQL() has to give local time, as currentDateTime() does. The margin of 120 seconds
    // allows for a slow run yet is far below the 3600 of a one-hour zone difference.
    QVERIFY(qAbs(rs.Fecha("F").secsTo(QDateTime::currentDateTime())) < 120);
    // BETWEEN includes both ends, and the upper end is exactly the stored 23:59:59, so rows 1 and
    // 2 both count. A stray fraction of a second on either side would drop them.
    QCOMPARE(s.AbrirRecordset("SELECT ID FROM T WHERE F BETWEEN ? AND ?",
                              { QDateTime(QDate(2026, 2, 28), QTime(0, 0)),
                                QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)) }).RecordCount(), 2);
}

// Names spliced into SQL must be plain identifiers.
// Dates that come back as text (SQLite) read in every form the engines and
// the session write; anything else is no date.
void TstClsBaseDatos::fechasDeTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDateTime>("esperada");
    const QDate dia(2026, 3, 5);
    QTest::newRow("con segundos") << "2026-03-05 09:07:03" << QDateTime(dia, QTime(9, 7, 3));
    QTest::newRow("con T") << "2026-03-05T09:07:03" << QDateTime(dia, QTime(9, 7, 3));
    QTest::newRow("milisegundos") << "2026-03-05 09:07:03.250"
                                  << QDateTime(dia, QTime(9, 7, 3, 250));
    QTest::newRow("T y milisegundos") << "2026-03-05T09:07:03.250"
                                      << QDateTime(dia, QTime(9, 7, 3, 250));
    QTest::newRow("sin segundos") << "2026-03-05 09:07" << QDateTime(dia, QTime(9, 7));
    // A day without a time means midnight. Seconds may be left out after a blank, as in
    // "2026-03-05 09:07", but not after a T, which is one of the refused forms below.
    QTest::newRow("solo el día") << "2026-03-05" << QDateTime(dia, QTime(0, 0));
    QTest::newRow("blancos alrededor") << " 2026-03-05 09:07:03 "
                                       << QDateTime(dia, QTime(9, 7, 3));
    QTest::newRow("29 de febrero") << "2024-02-29 23:59:59"
                                   << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
    // From here on the answer is an invalid QDateTime. A day or an hour that does not exist is not
    // moved to the next valid one: 30 February does not become 2 March, and 24:10 does not roll
    // into the next day.
    QTest::newRow("día imposible") << "2026-02-30 10:00:00" << QDateTime();
    QTest::newRow("hora imposible") << "2026-03-05 24:10:00" << QDateTime();
    QTest::newRow("T sin segundos") << "2026-03-05T09:07" << QDateTime();
    QTest::newRow("letras en la hora") << "2026-03-05 09:x7:03" << QDateTime();
    QTest::newRow("otra forma") << "05/03/2026" << QDateTime();
    QTest::newRow("vacía") << "" << QDateTime();
}

void TstClsBaseDatos::fechasDeTexto()
{
    QFETCH(QString, texto);
    QFETCH(QDateTime, esperada);
    QCOMPARE(Recordset::AFecha(texto), esperada);
}

void TstClsBaseDatos::identificadoresRechazados()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar("CREATE TABLE T (A INTEGER)"));
    // The table name cannot be bound as a value, so it has to be checked before it is joined to
    // the SQL. The caller gets an empty text, as with a missing row, and the entry in Errors()
    // tells the two apart.
    QCOMPARE(s.BuscaValor("T; DROP TABLE T", 1, "A", "A"), QString());
    QVERIFY(s.Errors().Count() > 0);
    QVERIFY(!s.AgregaColumna("T", "B INTEGER; DROP TABLE T", "INTEGER"));
    // T still being there shows that the text after the semicolon was not run by either call.
    QVERIFY(s.ExisteTabla("T"));
}

// The observer hears each counted statement once, with its values as the
// engine gets them; the transaction's own statements are not counted.
void TstClsBaseDatos::observadorDeSentencias()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    // The table is created before the observer is set, so this statement does not appear in what
    // it hears. F is a VARCHAR, which takes the date in its text form.
    QVERIFY(s.Ejecutar(QStringLiteral("CREATE TABLE T (A INTEGER, F VARCHAR(30))")));
    QStringList oidas;
    QList<QVariantList> valores;
    // The lambda holds references to two local lists, and the session belongs to b, which was
    // declared earlier and so outlives them. The observer therefore has to be removed before the
    // test ends.
    setObservadorSentencias(s, [&](const QString &sql, const QVariantList &v) {
        oidas << sql;
        valores << v;
    });
    // The counter already includes the set-up, so the test works with the difference from this
    // value.
    const quint64 antes = s.SentenciasEjecutadas();
    QVERIFY(s.IniciarTransaccion());
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO T (A, F) VALUES (?, ?)"),
        { true, QDateTime(QDate(2026, 3, 1), QTime(9, 5)) }));
    QVERIFY(s.ConfirmarTransaccion());
    QVERIFY(!s.AbrirRecordset(QStringLiteral("SELECT A FROM T")).Eof());
    // Two statements were heard although the session also opened and committed a transaction in
    // between, and the counter has to move by the same 2.
    QCOMPARE(oidas, QStringList({ QStringLiteral("INSERT INTO T (A, F) VALUES (?, ?)"),
                        QStringLiteral("SELECT A FROM T") }));
    QCOMPARE(s.SentenciasEjecutadas() - antes, quint64(oidas.size()));
    // The values are those after conversion for the engine: true arrives as 1, and the QDateTime
    // of 9:05 as text with its seconds filled in, "2026-03-01 09:05:00".
    QCOMPARE(valores.at(0), QVariantList({ 1, QStringLiteral("2026-03-01 09:05:00") }));
    QVERIFY(valores.at(1).isEmpty());
    setObservadorSentencias(s, {});
    QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM T")));
    QCOMPARE(oidas.size(), 2);
}

void TstClsBaseDatos::conexionFallida()
{
    {
        // This block comes before REQUIERE_POSTGRES and has its own session, so the failure to
        // reach a server is tested even where no PostgreSQL is at hand.
        ClsBaseDatos s;
        s.Servidor = QStringLiteral("127.0.0.1");
        s.Puerto = 1; // nothing listens there
        s.BaseDeDatos = QStringLiteral("x");
        s.Usuario = QStringLiteral("x");
        QVERIFY(!s.Conectar(false));
        QVERIFY(!s.Conectado());
        QCOMPARE(s.Errors().Item(0).NativeError, long(NativeError::FalloConexion));
        // What happened and what to do, in Spanish; the client library's
        // own words are kept apart for the log.
        QCOMPARE(s.Errors().Item(0).Description,
            QStringLiteral("No se pudo conectar con el servidor de la base de datos (base \"x\" "
                           "del servidor 127.0.0.1:1): el servidor no responde. Compruebe que el "
                           "servidor esté en marcha y que este equipo llegue a él por la red, y "
                           "vuelva a intentarlo."));
        // The client library's words, not the driver's.
        QVERIFY(!s.Errors().Item(0).TextoMotor.isEmpty());
        QVERIFY2(!s.Errors().Item(0).TextoMotor.contains(QLatin1String("QPSQL")),
            qPrintable(s.Errors().Item(0).TextoMotor));
        // A session that did not connect must refuse statements with false, not stop the program.
        QVERIFY(!s.Ejecutar("SELECT 1"));
    }
    REQUIERE_POSTGRES();
    BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos s;
    b.configura(s);
    // The wrong password is set after configura(), which fills in the access data and would
    // replace it if called later.
    s.Clave = QStringLiteral("equivocada");
    QVERIFY(!s.Conectar(false));
    QCOMPARE(s.Errors().Item(0).NativeError, long(NativeError::FalloConexion));
    QVERIFY2(s.Errors().Item(0).Description.startsWith(
                 "El servidor de la base de datos no aceptó el usuario o la contraseña ("),
        qPrintable(s.Errors().Item(0).Description));
    // The server's refusal, known by its state, which the log keeps with
    // the words.
    QCOMPARE(s.Errors().Item(0).SqlState, QStringLiteral("28P01"));
    QVERIFY2(s.Errors().Item(0).TextoMotor.endsWith(QLatin1String("(28P01)")),
        qPrintable(s.Errors().Item(0).TextoMotor));
    // The access data is the same that Conectar(false) accepts in the other tests, so the argument
    // true is what makes this attempt fail.
    ClsBaseDatos sinUsuario;
    b.configura(sinUsuario);
    QVERIFY(!sinUsuario.Conectar(true));
}

// A read whose rows stop on an error part-way (a damaged page of the file, a
// row the server cannot compute) failed: no rows, the reason in the
// session's errors, never the rows before the fault as if they were all.
void TstClsBaseDatos::lecturaCortadaFalla()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    // The two engines need different faults, so each branch leaves the query, the expected number
    // and, for SQLite, the start of the expected text. An empty motivo later marks the PostgreSQL
    // case, where the server's words are expected.
    QString consulta;
    QString motivo;
    long numero = 0;
    if (motor == QLatin1String("sqlite")) {
        QVERIFY(s.Ejecutar("CREATE TABLE T (ID INTEGER PRIMARY KEY, X TEXT)"));
        // 400 rows of 300 letters are about 120,000 characters, enough to spread the table over
        // more than ten leaf pages, so that a page in the middle has readable rows before it.
        for (int i = 1; i <= 400; ++i)
            QVERIFY(s.Ejecutar("INSERT INTO T (ID, X) VALUES (?, ?)", { i, QString(300, 'x') }));
        // A page of the table's rows in the middle of it, overwritten as a
        // failing disk leaves it.
        const Recordset hojas = s.AbrirRecordset("SELECT pageno FROM dbstat WHERE name = 'T' AND "
                                                 "pagetype = 'leaf' ORDER BY pageno");
        QVERIFY(hojas.RecordCount() > 10);
        // The page in the middle of the ordered list is chosen. The first one would leave no rows
        // ahead of the fault, and the point of the test is a read that starts well.
        const qint64 pagina = hojas.Filas().at(hojas.RecordCount() / 2).first().toLongLong();
        const qint64 tamano = s.AbrirRecordset("PRAGMA page_size").Valor(0).toLongLong();
        // Recent pages may still be in the write-ahead log, and a read would take the good copy
        // from there. The checkpoint moves them into the main file, and disconnecting then drops
        // the pages that the connection holds in memory.
        QVERIFY(s.Ejecutar("PRAGMA wal_checkpoint(TRUNCATE)"));
        s.Desconectar();
        QFile archivo(b.base);
        QVERIFY(archivo.open(QIODevice::ReadWrite));
        // SQLite numbers its pages from 1, hence the minus one: with pages of 4096 bytes, page 5
        // starts at byte 16384. Exactly one page is overwritten, so its neighbours stay readable.
        QVERIFY(archivo.seek((pagina - 1) * tamano));
        QCOMPARE(archivo.write(QByteArray(int(tamano), '\x5a')), tamano);
        archivo.close();
        QVERIFY(s.Conectar(false));
        consulta = QStringLiteral("SELECT ID, X FROM T");
        motivo = QStringLiteral("La base de datos está dañada (archivo ");
        numero = NativeError::BaseDanada;
    } else {
        // The divisor 250 - ID is 1 for ID 249 and 0 for ID 250, so the rows before 250 can be
        // computed and the server fails in the middle of the series.
        consulta = QStringLiteral("SELECT ID, 100 / (250 - ID) AS X FROM generate_series(1, 400) "
                                  "AS ID");
        // The server's own words, in its language, are the reason.
        numero = NativeError::DivisionPorCero;
    }
    // The fault lies part-way: a plain read gets rows before it stops.
    {
        // Forward-only lets the PostgreSQL driver hand over rows as they arrive. Otherwise it
        // would collect the whole result inside exec(), which would then fail with no row read,
        // and the premise of the test could not be shown.
        QSqlQuery q(s.baseQt());
        q.setForwardOnly(true);
        QVERIFY(q.exec(consulta));
        int filas = 0;
        while (q.next())
            ++filas;
        QVERIFY2(filas > 0 && filas < 400, qPrintable(QString::number(filas)));
        // next() returns false both at the end of the rows and on an error, so lastError() is what
        // tells a cut read from a complete one. AbrirRecordset has to make the same distinction.
        QVERIFY(q.lastError().isValid());
    }
    s.Errors().Clear();
    const Recordset rs = s.AbrirRecordset(consulta);
    // The recordset is closed and empty even though rows had arrived, and the failure is recorded
    // once, not once per step of the read.
    QVERIFY(!rs.Abierto());
    QCOMPARE(rs.RecordCount(), 0);
    QCOMPARE(s.Errors().Count(), 1);
    QCOMPARE(s.Errors().Item(0).NativeError, numero);
    QVERIFY(!s.Errors().Item(0).TextoMotor.isEmpty());
    if (motivo.isEmpty()) {
        // A division by zero has no sentence of its own, so the description is the server's text
        // unchanged, and the state 22012 identifies it in any language.
        QCOMPARE(s.Errors().Item(0).SqlState, QStringLiteral("22012"));
        QCOMPARE(s.Errors().Item(0).Description, s.Errors().Item(0).TextoMotor);
    } else {
        QVERIFY2(s.Errors().Item(0).Description.contains(motivo),
            qPrintable(s.Errors().Item(0).Description));
    }
    // A read that needs no damaged row still works.
    s.Errors().Clear();
    QVERIFY(!s.AbrirRecordset("SELECT 1").Eof());
    QCOMPARE(s.Errors().Count(), 0);
}

// The engines' common failures reach the user as what happened and what to
// do, in Spanish, known by their state or code whatever the language of the
// words; the words are kept for the log. Any other error of a statement
// keeps the engine's words; a connection that could not be opened never
// does. The client library's own words (the failures it finds itself, with
// no state) are the untranslated ones the session keeps it to.
void TstClsBaseDatos::fallasComunes_data()
{
    // The test reads these columns by name. The first one chooses the function under test as well
    // as the engine: 0 and 1 go through ErrorDelMotor, 2 through ErrorAlConectar.
    QTest::addColumn<int>("motor"); // 0 SQLite, 1 PostgreSQL, 2 PostgreSQL at the log-in
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("mensaje"); // its beginning; empty: the engine's words
    // These two fragments repeat, in parentheses, the destination that fallasComunes() passes in,
    // so a change on one side has to be made on the other.
    const QString archivo = QStringLiteral("(archivo /datos/tarvisol.db)");
    const QString servidor = QStringLiteral("(base \"erp\" del servidor srv:5432)");
    // Shared by the cases in which no server answers: a refused port, an unknown host, a timeout,
    // a server lost during the log-in, and one that is still starting up (57P03).
    const QString noResponde = "No se pudo conectar con el servidor de la base de datos "
        + servidor + ": el servidor no responde. Compruebe que el servidor esté en marcha y que "
        "este equipo llegue a él por la red, y vuelva a intentarlo.";
    // The general sentence for a log-in that was turned down for a reason without its own text,
    // such as too many clients, a refusal without a state, or encryption that the server lacks.
    const QString noAcepta = "El servidor de la base de datos no aceptó la conexión " + servidor
        + ". Vuelva a intentarlo en unos momentos; si sigue sin aceptarla, consulte al "
          "administrador de la base de datos.";
    // Wrong password (28P01) and unknown user (28000) share one text, so the user is not told
    // which of the two was wrong.
    const QString clave = "El servidor de la base de datos no aceptó el usuario o la contraseña "
        + servidor + ". Revise el usuario y la contraseña con que se inicia el programa o "
        "consulte al administrador de la base de datos.";
    const QString sinPermiso = "El servidor no deja a este usuario conectarse a la base de datos "
        + servidor + ": su login no es de los usuarios de esa base.";
    struct Caso { int motor; const char *nombre; const char *codigo; const char *texto; long numero; QString mensaje; };
    const Caso casos[] = {
        { 0, "disco lleno", "13", "database or disk is full", NativeError::DiscoLleno,
            "El disco de la base de datos está lleno " + archivo + ": los cambios no se guardaron. "
            "Libere espacio en ese disco y vuelva a intentarlo." },
        { 0, "página dañada", "11", "database disk image is malformed", NativeError::BaseDanada,
            "La base de datos está dañada " + archivo + ". Haga una copia del archivo y repárelo "
            "o recupere una copia de seguridad." },
        { 0, "no es una base", "26", "file is not a database", NativeError::BaseDanada,
            "La base de datos está dañada " + archivo },
        { 0, "sólo lectura", "8", "attempt to write a readonly database", NativeError::SoloLectura,
            "La base de datos es de sólo lectura " + archivo + ": no se guardará ningún cambio." },
        { 0, "bloqueada", "5", "database is locked", NativeError::EsperaBloqueo,
            "La base de datos está ocupada por otro puesto: vuelva a intentarlo en unos momentos." },
        { 0, "clave repetida, por su código", "2067", "constraint failed",
            NativeError::ClaveDuplicada, QString() },
        { 0, "fecha fuera de rango", "275", "CHECK constraint failed: ck_fecharango_F",
            NativeError::FechaFueraDeRango, QString() },
        { 0, "otro error", "1", "no such table: X", NativeError::ObjetoInexistente, QString() },
        { 1, "servidor arrancando", "57P03", "el sistema de base de datos está iniciándose",
            NativeError::FalloConexion, noResponde },
        { 1, "conexión cortada por el servidor", "57P01",
            "terminando la conexión debido a una orden del administrador",
            NativeError::FalloConexion,
            "Se perdió la conexión con el servidor de la base de datos " + servidor
                + ". Compruebe que el servidor esté en marcha y que la red funcione, y vuelva a "
                  "intentarlo." },
        { 1, "conexión perdida sin estado", "",
            "server closed the connection unexpectedly\n\tThis probably means the server "
            "terminated abnormally", NativeError::FalloConexion,
            "Se perdió la conexión con el servidor de la base de datos" },
        { 1, "disco lleno", "53100", "no se pudo extender el archivo «base/16384/16390»: "
            "No queda espacio en el dispositivo", NativeError::DiscoLleno,
            "El disco del servidor de la base de datos está lleno " + servidor
                + ": los cambios no se guardaron. Avise al administrador del servidor para que "
                  "libere espacio y vuelva a intentarlo." },
        { 1, "sólo lectura", "25006", "no se puede ejecutar INSERT en una transacción de sólo "
            "lectura", NativeError::SoloLectura,
            "La base de datos es de sólo lectura " + servidor + ": no se guardará ningún cambio." },
        { 1, "espera de bloqueo", "55P03", "cancelando la sentencia debido a que se agotó el "
            "tiempo de espera de candados", NativeError::EsperaBloqueo,
            "La base de datos está ocupada por otro puesto" },
        { 1, "cruce de puestos", "40P01", "deadlock detected", NativeError::Bloqueo,
            "Otro puesto estaba modificando los mismos datos en ese momento: la operación se "
            "deshizo y no se guardó nada. Vuelva a intentarlo." },
        { 1, "serialización", "40001", "could not serialize access due to concurrent update",
            NativeError::Bloqueo, "Otro puesto estaba modificando los mismos datos" },
        { 1, "página dañada", "XX001", "página no válida en el bloque 7 de la relación "
            "base/16384/16390", NativeError::BaseDanada,
            "La base de datos está dañada " + servidor + ". Avise al administrador del servidor "
            "para que la repare o recupere una copia de seguridad." },
        { 1, "otro error", "22012", "division by zero", NativeError::DivisionPorCero, QString() },
        // The client library's labels, kept untranslated, are read in Spanish.
        { 1, "otro error, con las etiquetas de la biblioteca cliente", "23502",
            "ERROR:  el valor nulo en la columna «x» viola la restricción not null\n"
            "DETAIL:  La fila que falla contiene (1, null).\nHINT:  LINE 2 de la fila\n"
            "LINE 1: INSERT INTO t VALUES (1, NULL)\n                       ^\n(23502)",
            NativeError::NuloNoPermitido,
            "ERROR:  el valor nulo en la columna «x» viola la restricción not null\n"
            "DETALLE:  La fila que falla contiene (1, null).\nSUGERENCIA:  LINE 2 de la fila\n"
            "LÍNEA 1: INSERT INTO t VALUES (1, NULL)\n                       ^\n(23502)" },
        { 1, "tabla inexistente", "42P01", "no existe la relación «x»",
            NativeError::ObjetoInexistente, QString() },
        // A right missing for a statement is no refused log-in: told in the
        // program's words (the session names the object from its statement).
        { 1, "sin derecho en una sentencia", "42501", "permiso denegado a la base de datos erp",
            NativeError::PermisoDenegado,
            "No tiene permiso para hacer esa operación en la base de datos " + servidor },
        // The server's words with no state are never taken for a refusal.
        { 1, "palabras del servidor sin estado", "",
            "FATAL:  password authentication failed for user \"ana\"",
            NativeError::Desconocido, QString() },
        { 2, "servidor detenido", "",
            "connection to server at \"srv\" (10.0.0.1), port 5432 failed: Conexión rehusada\n"
            "\tIs the server running on that host and accepting TCP/IP connections?",
            NativeError::FalloConexion, noResponde },
        { 2, "servidor inalcanzable", "", "could not translate host name \"srv\" to address: "
            "Nombre o servicio desconocido", NativeError::FalloConexion, noResponde },
        { 2, "sin respuesta a tiempo", "", "timeout expired", NativeError::FalloConexion,
            noResponde },
        { 2, "servidor caído durante el ingreso", "",
            "connection to server at \"srv\" (10.0.0.1), port 5432 failed: server closed the "
            "connection unexpectedly", NativeError::FalloConexion, noResponde },
        { 2, "clave equivocada", "28P01", "connection to server at \"srv\", port 5432 failed: "
            "FATAL:  la autentificación password falló para el usuario «ana»",
            NativeError::FalloConexion, clave },
        { 2, "usuario inexistente", "28000", "connection to server at \"srv\", port 5432 failed: "
            "FATAL:  no existe el rol «nadie»", NativeError::FalloConexion, clave },
        { 2, "base inexistente", "3D000", "connection to server at \"srv\", port 5432 failed: "
            "FATAL:  Datenbank »erp« existiert nicht", NativeError::FalloConexion,
            "El servidor no tiene la base de datos pedida " + servidor },
        { 2, "base de otra empresa (CONNECT negado)", "42501", "connection to server at \"srv\", "
            "port 5432 failed: FATAL:  permiso denegado a la base de datos erp",
            NativeError::FalloConexion, sinPermiso },
        { 2, "demasiadas conexiones", "53300", "connection to server at \"srv\", port 5432 "
            "failed: FATAL:  lo siento, ya tenemos demasiados clientes",
            NativeError::FalloConexion, noAcepta },
        // The server's words, no state (the probe found none): the
        // program's sentence all the same.
        { 2, "rechazo sin estado", "", "falló la conexión al servidor en «srv», puerto 5432: "
            "FATAL:  la autentificación password falló para el usuario «ana»",
            NativeError::FalloConexion, noAcepta },
        { 2, "cifrado exigido", "", "server does not support SSL, but SSL was required",
            NativeError::FalloConexion, noAcepta },
    };
    // The codes are plain ASCII, but the texts have accents and quotation marks and are read as
    // UTF-8. The number is narrowed to int to fit its column, and the test widens it again to
    // compare it with NativeError.
    for (const Caso &c : casos)
        QTest::addRow("%s: %s",
            c.motor == 0       ? "sqlite"
                : c.motor == 1 ? "postgresql"
                               : "al conectar",
            c.nombre)
            << c.motor << QString::fromLatin1(c.codigo) << QString::fromUtf8(c.texto)
            << int(c.numero) << c.mensaje;
}

void TstClsBaseDatos::fallasComunes()
{
    QFETCH(int, motor);
    QFETCH(QString, codigo);
    QFETCH(QString, texto);
    QFETCH(int, numero);
    QFETCH(QString, mensaje);
    const bool lite = motor == 0;
    const QString destino = lite ? QStringLiteral("archivo /datos/tarvisol.db")
                                 : QStringLiteral("base \"erp\" del servidor srv:5432");
    // No database is opened: code, text and destination go straight into the translation, so
    // failures that are hard to provoke, such as a damaged server page, can be tested too.
    const ErrorConexion e = motor == 2
        ? ErrorAlConectar(codigo, texto, destino)
        : ErrorDelMotor(lite ? Motor::SQLite : Motor::PostgreSQL, codigo, texto, destino);
    QCOMPARE(e.NativeError, long(numero));
    // The start is compared, not the whole, because the state may be added after the words, as in
    // the "(28P01)" that conexionFallida() expects.
    QVERIFY2(e.TextoMotor.startsWith(texto.trimmed()), qPrintable(e.TextoMotor));
    // An empty mensaje means that the engine's words have to come through complete. Otherwise just
    // the beginning is fixed, which lets several cases give a shortened sentence.
    if (mensaje.isEmpty())
        QCOMPARE(e.Description, texto.trimmed());
    else
        QVERIFY2(e.Description.startsWith(mensaje), qPrintable(e.Description));
}

// A database with no room left (its size limit reached, as a full disk
// stops it): the write fails with the Spanish text, the session goes on.
void TstClsBaseDatos::baseLlena()
{
    BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar("CREATE TABLE T (ID INTEGER PRIMARY KEY, X TEXT)"));
    // The limit is set relative to the present size, since the empty table already takes some
    // pages. Four more leave room for a few rows: at 4096 bytes a page that is 16 KB, or roughly
    // eight rows of 2000 letters.
    const int paginas = s.AbrirRecordset("PRAGMA page_count").Valor(0).toInt();
    QVERIFY(s.Ejecutar(QStringLiteral("PRAGMA max_page_count = %1").arg(paginas + 4)));
    bool lleno = false;
    // Stops at the first refused insert; the 100 is a ceiling that keeps the loop finite if the
    // limit has no effect, and the check on lleno then fails.
    for (int i = 1; i <= 100 && !lleno; ++i)
        lleno = !s.Ejecutar("INSERT INTO T (ID, X) VALUES (?, ?)", { i, QString(2000, 'x') });
    QVERIFY(lleno);
    QCOMPARE(s.Errors().Item(0).NativeError, long(NativeError::DiscoLleno));
    QCOMPARE(s.Errors().Item(0).Description,
        "El disco de la base de datos está lleno (" + s.Destino()
            + "): los cambios no se guardaron. Libere espacio en ese disco y vuelva a intentarlo.");
    QCOMPARE(s.Errors().Item(0).TextoMotor, QStringLiteral("database or disk is full"));
    s.Errors().Clear();
    // The rows stored before the limit are still there and can be read, so a full database costs
    // the one write that failed and not the session.
    QVERIFY(s.AbrirRecordset("SELECT COUNT(*) FROM T").Valor(0).toInt() > 0);
}

void TstClsBaseDatos::divideSentencias_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("sentencias");
    QTest::newRow("una") << "SELECT 1" << QStringList { "SELECT 1" };
    // Blanks around each statement are trimmed and empty pieces are dropped, so a closing
    // semicolon adds nothing and " ; ; " gives an empty list.
    QTest::newRow("dos con blancos") << " A ;\n B ; " << QStringList { "A", "B" };
    QTest::newRow("punto y coma entre comillas") << "INSERT INTO T VALUES ('a;b'); X"
                                                 << QStringList { "INSERT INTO T VALUES ('a;b')", "X" };
    QTest::newRow("comilla doblada") << "SELECT 'O''Brien;'; Y"
                                     << QStringList { "SELECT 'O''Brien;'", "Y" };
    // A semicolon inside a comment does not split, and the comment stays in the statement. The
    // line comment ends at the line break, so the semicolon after it does split.
    QTest::newRow("comentario de línea") << "A -- x; y\n; B" << QStringList { "A -- x; y", "B" };
    QTest::newRow("comentario de bloque") << "A /* ; */; B" << QStringList { "A /* ; */", "B" };
    QTest::newRow("vacía") << " ; ; " << QStringList {};
    // The semicolons between BEGIN and END belong to the trigger, which must reach the engine in
    // one piece. The leading comment checks that CREATE TRIGGER is recognised even when it is not
    // the first text of the statement.
    QTest::newRow("disparador entero, tras un comentario")
        << "-- c\nCREATE TRIGGER T AFTER INSERT ON X BEGIN UPDATE X SET A = 0; "
           "UPDATE X SET B = 1; END; Y"
        << QStringList { "-- c\nCREATE TRIGGER T AFTER INSERT ON X BEGIN UPDATE X SET A = 0; "
                         "UPDATE X SET B = 1; END",
               "Y" };
}

void TstClsBaseDatos::divideSentencias()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, sentencias);
    QCOMPARE(DivideSentencias(texto), sentencias);
}

// A write that meets another workstation's lock waits the bounded lock wait,
// not the command time-out, and says plainly that the database is busy.
void TstClsBaseDatos::esperaDeBloqueoAcotada()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &otro = b.sesion();
    QVERIFY(otro.Ejecutar(otro.AdaptarDDL("CREATE TABLE FILAS (ID INTEGER PRIMARY KEY, N {ENTERO})")));
    QVERIFY(otro.Ejecutar("INSERT INTO FILAS (ID, N) VALUES (1, 0)"));
    const std::unique_ptr<ClsBaseDatos> puesto = b.otraConexion();
    QVERIFY(puesto->Conectado());
    // The two limits are set far apart on purpose. With 360 for the command and 1 for the lock, a
    // quick failure can come from the lock wait alone.
    puesto->Conexion().setCommandTimeout(360);
    puesto->Conexion().setLockTimeout(1);

    // The other workstation writes the row and keeps its transaction open.
    QVERIFY(otro.IniciarTransaccion());
    // The UPDATE is what takes the lock, and the open transaction keeps it until
    // ConfirmarTransaccion() below.
    QVERIFY(otro.Ejecutar("UPDATE FILAS SET N = 1 WHERE ID = 1"));
    QElapsedTimer reloj;
    reloj.start();
    // Both sessions live in this one thread, so the call blocks the test itself. The lock cannot
    // be released meanwhile, and the call can return just because its own wait runs out.
    QVERIFY(!puesto->Ejecutar("UPDATE FILAS SET N = 2 WHERE ID = 1"));
    // Far below the command time-out of 360 seconds.
    QVERIFY2(reloj.elapsed() < 60000, qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(puesto->Errors().Item(0).NativeError, long(NativeError::EsperaBloqueo));
    QCOMPARE(puesto->Errors().Item(0).Description,
             QStringLiteral("La base de datos está ocupada por otro puesto: vuelva a intentarlo "
                            "en unos momentos."));
    QVERIFY(otro.ConfirmarTransaccion());

    // Once the lock is let go the write goes through.
    puesto->Errors().Clear();
    // The refused write left nothing open in the session, so the same statement works as soon as
    // the other side has committed. The final 2 is read through the other session, which shows
    // that it was stored.
    QVERIFY(puesto->Ejecutar("UPDATE FILAS SET N = 2 WHERE ID = 1"));
    QCOMPARE(otro.AbrirRecordset("SELECT N FROM FILAS WHERE ID = 1").Valor(0).toInt(), 2);
}

// A turn taken by one workstation makes another wait; a wait that runs out
// says so, and the turn let go can be taken.
void TstClsBaseDatos::cerrojoEntreConexiones()
{
    QFETCH(QString, motor);
    BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &uno = b.sesion();
    const std::unique_ptr<ClsBaseDatos> dos = b.otraConexion();
    // The first argument names the turn and the second is how long to wait for it. Both sessions
    // have to use the same number to exclude each other.
    QVERIFY(uno.TomaCerrojo(77, 5));
    // With the turn taken, the second session waits its 1, gets false and reports EsperaBloqueo,
    // the same number as a write that meets a locked row.
    QVERIFY(!dos->TomaCerrojo(77, 1));
    QCOMPARE(dos->Errors().Item(0).NativeError, long(NativeError::EsperaBloqueo));
    dos->Errors().Clear();
    QVERIFY(uno.SueltaCerrojo(77));
    QVERIFY(dos->TomaCerrojo(77, 5));
    QVERIFY(dos->SueltaCerrojo(77));
    QCOMPARE(dos->Errors().Count(), 0);
}

// A server or database that reads backslashes as escapes changes nothing:
// the session turns that off, so quoted texts and LIKE ... ESCAPE '\' work.
void TstClsBaseDatos::barraInvertidaEsUnCaracter()
{
    REQUIERE_POSTGRES();
    BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    // A setting given with ALTER DATABASE applies to sessions opened afterwards, so the check
    // needs the new connection made on the next line; b.sesion() would still have the old value.
    QVERIFY(b.sesion().Ejecutar(
        QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(b.base)));
    const std::unique_ptr<ClsBaseDatos> s = b.otraConexion();
    QVERIFY(s->Conectado());
    QCOMPARE(s->AbrirRecordset("SHOW standard_conforming_strings").Texto(0), QStringLiteral("on"));
    // Without the C++ escapes the text is C:\datos\' OR 1=1 --. If backslashes were escapes, the
    // \' would not close the literal as intended and the rest would be read as SQL.
    const QString texto = QStringLiteral("C:\\datos\\' OR 1=1 --");
    QVERIFY(s->Ejecutar(s->AdaptarDDL("CREATE TABLE T (X {TEXTO(50)})")));
    QVERIFY(s->Ejecutar("INSERT INTO T (X) VALUES (" + s->ValorSQL(texto) + ")"));
    QCOMPARE(s->AbrirRecordset("SELECT X FROM T").Texto(0), texto);
    // The server receives LIKE 'C:\\dat%' ESCAPE '\', where the doubled backslash stands for a
    // single one in the data. With backslash escapes on, the quote after the last backslash would
    // not end the text and the statement would not parse.
    QCOMPARE(s->AbrirRecordset("SELECT COUNT(*) FROM T WHERE X LIKE 'C:\\\\dat%' ESCAPE '\\'")
                 .Valor(0)
                 .toInt(),
             1);
    QCOMPARE(s->Errors().Count(), 0);
}

// A file that is no database is no session, and the engine says why.
void TstClsBaseDatos::archivoQueNoEsUnaBase()
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath("no-es-base.db");
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file has the size of a database page but not the header that SQLite looks for. SQLite
    // does not read a file when it opens it, so Conectar() has to touch the contents to notice.
    f.write(QByteArray(4096, 'x'));
    f.close();
    ClsBaseDatos s;
    // Servidor set to "sqlite" selects the file engine, and BaseDeDatos is then the path of the
    // file. The session is declared after the temporary directory, so it is destroyed first and
    // the file is released before the directory is removed.
    s.Servidor = QStringLiteral("sqlite");
    s.BaseDeDatos = archivo;
    QVERIFY(!s.Conectar(false));
    QVERIFY(!s.Conectado());
    QCOMPARE(s.Errors().Item(0).NativeError, long(NativeError::BaseDanada));
    QVERIFY2(s.Errors().Item(0).Description.startsWith("La base de datos está dañada (archivo "),
             qPrintable(s.Errors().Item(0).Description));
    QVERIFY2(s.Errors().Item(0).TextoMotor.contains("not a database"),
             qPrintable(s.Errors().Item(0).TextoMotor));
    QCOMPARE(s.Destino(), QStringLiteral("archivo ") + archivo);
}

QTEST_GUILESS_MAIN(TstClsBaseDatos)
#include "tst_clsbasedatos.moc"
