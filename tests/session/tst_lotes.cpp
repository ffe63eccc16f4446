/*
 * Runs lists of SQL statements through ModGlobal::GActualizarDatoScript and checks what the call
 * reports against what the database really holds. Each test that needs tables opens a test
 * database, makes it the session's, and reaches it through the one ModGlobal::BaseDatos() that the
 * batch code also uses. It then creates a parent and a child table whose keys give predictable
 * failures. Dialogs are recorded by AvisosGuionados instead of being shown, so a test can count
 * them and read their text. Since the session is shared process state, it is reset before and
 * after each test.
 */
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/Lotes.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "SesionGlobal.h"

#include <QtTest>

using tarvisol::db::ClsBaseDatos;

class TstLotes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // QtTest takes the rows for a test from the slot of the same name plus "_data". These
    // forwarders supply the "motor" column that the test fetches, so the same checks run once for
    // each engine; loteFallidoNoDejaNada needs more columns and builds its own table.
    void loteCorrectoConfirmaTodo_data() { prueba::motores_data(); }
    void loteCorrectoConfirmaTodo();
    void loteFallidoNoDejaNada_data();
    void loteFallidoNoDejaNada();
    void todoEnBlancoNoEnviaNada();
    void sinTablaDeErrores_data() { prueba::motores_data(); }
    void sinTablaDeErrores();
    void dentroDeLaTransaccionDelLlamador_data() { prueba::motores_data(); }
    void dentroDeLaTransaccionDelLlamador();
    void loteBloqueadoEsperaUnaVez_data() { prueba::motores_data(); }
    void loteBloqueadoEsperaUnaVez();

private:
    static bool preparaTablas(ClsBaseDatos &s);
    static qlonglong cuenta(ClsBaseDatos &s, const QString &tabla);
};

// QtTest calls this before each data row, not once per test function, so a row for one engine does
// not inherit the session left by the row before it.
void TstLotes::init()
{
    ModGlobal::ReiniciaProceso();
}

void TstLotes::cleanup()
{
    ModGlobal::ReiniciaProceso();
}

// PADRE must exist before HIJA, whose CODIGO refers to it. The single row 'PREVIA' serves two
// ends: inserting it again breaks the primary key, and a later count of 1 in PADRE means that a
// batch left nothing behind. The chain stops at the first statement that fails and returns false.
bool TstLotes::preparaTablas(ClsBaseDatos &s)
{
    return s.Ejecutar(s.AdaptarDDL("CREATE TABLE PADRE (CODIGO {TEXTO(10)} NOT NULL PRIMARY KEY)"))
        && s.Ejecutar(s.AdaptarDDL("CREATE TABLE HIJA (ID {ENTERO} PRIMARY KEY, "
                                   "CODIGO {TEXTO(10)} REFERENCES PADRE (CODIGO))"))
        && s.Ejecutar("INSERT INTO PADRE (CODIGO) VALUES ('PREVIA')");
}

// The table name is joined into the SQL as it stands, so callers pass fixed names.
qlonglong TstLotes::cuenta(ClsBaseDatos &s, const QString &tabla)
{
    return s.AbrirRecordset("SELECT COUNT(*) AS N FROM " + tabla).Entero("N");
}

// Every statement of a good batch is stored; blank elements are skipped.
void TstLotes::loteCorrectoConfirmaTodo()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaTablas(s));
    prueba::AvisosGuionados avisos;
    const QString s1 = "INSERT INTO PADRE (CODIGO) VALUES ('A')";
    const QString s2 = "INSERT INTO PADRE (CODIGO) VALUES ('B')";
    const QString s3 = "INSERT INTO HIJA (ID, CODIGO) VALUES (1, 'A')";
    // The outputs start with values the call must change (true, 77) or must leave alone
    // ("previo"), so a call that wrote nothing could not pass.
    bool hayError = true;
    long numero = 77;
    QString lote;
    QString texto = "previo";
    ModGlobal::GActualizarDatoScript({ "", s1, "   ", s2, s3 }, hayError, numero, false, false,
                                     lote, texto, true);
    QVERIFY(!hayError);
    QCOMPARE(numero, 0L);
    // After the heading, each statement sent is followed by one "\r", in list order. Five elements
    // go in and three lines come out: the blank one between s1 and s2 leaves no empty line there.
    QCOMPARE(lote, "BEGIN TRANSACTION \r\r\r" + s1 + "\r" + s2 + "\r" + s3 + "\r");
    QCOMPARE(texto, QStringLiteral("previo"));
    QCOMPARE(cuenta(s, "PADRE"), 3);
    QCOMPARE(cuenta(s, "HIJA"), 1);
    QCOMPARE(cuenta(s, "AUX_ERR"), 0);
    QVERIFY(!s.EnTransaccion());
    QCOMPARE(s.Errors().Count(), 0);
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstLotes::loteFallidoNoDejaNada_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("falla"); // the failing second statement
    QTest::addColumn<bool>("toleraDuplicado");
    QTest::addColumn<bool>("toleraReferencia");
    QTest::addColumn<bool>("mostrar");
    QTest::addColumn<long>("numero");
    // True where the flag matches the kind of failure: 2627 with toleraDuplicado, 547 with
    // toleraReferencia. The syntax error has both flags set and is still not tolerated.
    QTest::addColumn<bool>("tolerado");
    const QString duplicada = "INSERT INTO PADRE (CODIGO) VALUES ('PREVIA')";
    // 'NO_HAY' is not in PADRE, so the foreign key of HIJA refuses the row.
    const QString referencia = "INSERT INTO HIJA (ID, CODIGO) VALUES (9, 'NO_HAY')";
    for (const QString &m : prueba::motores()) {
        // A lambda with a plain auto return type drops the reference that newRow gives back, and a
        // test row cannot be copied. Returning its address and dereferencing it at the call keeps
        // the stream writing into the row itself.
        auto fila = [&](const char *n) { return &QTest::newRow(qPrintable(m + ": " + n)); };
        *fila("clave duplicada") << m << duplicada << false << false << true << 2627L << false;
        *fila("clave duplicada, sin mensaje") << m << duplicada << false << false << false << 2627L << false;
        *fila("clave duplicada tolerada") << m << duplicada << true << false << true << 2627L << true;
        *fila("duplicada con sólo la referencia tolerada") << m << duplicada << false << true << true << 2627L << false;
        *fila("referencia") << m << referencia << false << false << true << 547L << false;
        *fila("referencia tolerada") << m << referencia << false << true << true << 547L << true;
        *fila("sintaxis") << m << "INSERT INTO PADRE VALUES (" << true << true << true << 102L << false;
    }
}

// A batch of three statements whose second fails is rolled back whole,
// reports the native number and leaves one AUX_ERR row with the batch text.
void TstLotes::loteFallidoNoDejaNada()
{
    QFETCH(QString, motor);
    QFETCH(QString, falla);
    QFETCH(bool, toleraDuplicado);
    QFETCH(bool, toleraReferencia);
    QFETCH(bool, mostrar);
    QFETCH(long, numero);
    QFETCH(bool, tolerado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaTablas(s));
    prueba::AvisosGuionados avisos;

    // 'X1' is valid and runs before the failure, 'X3' is valid and stands after it. If either
    // survived, PADRE would hold more than its one prepared row.
    const QStringList sentencias{ QString(), "INSERT INTO PADRE (CODIGO) VALUES ('X1')", falla,
                                  "INSERT INTO PADRE (CODIGO) VALUES ('X3')" };
    bool hayError = false;
    long n = 0;
    QString lote;
    QString texto;
    ModGlobal::GActualizarDatoScript(sentencias, hayError, n, toleraDuplicado, toleraReferencia,
                                     lote, texto, mostrar);
    // The error flag is expected even for a tolerated failure, and the batch is undone just the
    // same. Toleration changes the text and the dialog, not the outcome.
    QVERIFY(hayError);
    QCOMPARE(n, numero);
    QCOMPARE(cuenta(s, "PADRE"), 1);
    QCOMPARE(cuenta(s, "HIJA"), 0);
    QVERIFY(!s.EnTransaccion());
    QCOMPARE(s.Errors().Count(), 0);

    // The row is found although the batch was rolled back, so it cannot have been written as part
    // of the work that was undone.
    QCOMPARE(cuenta(s, "AUX_ERR"), 1);
    const auto fila = s.AbrirRecordset("SELECT * FROM AUX_ERR");
    QCOMPARE(fila.Texto("SQL"), lote);
    QVERIFY(lote.contains(falla));
    QCOMPARE(fila.Entero("Error"), qlonglong(numero));
    QCOMPARE(fila.Texto("Proceso"), ModGlobal::NombreEjecutable());
    QCOMPARE(fila.Texto("PC"), tarvisol::ClsInfoSistema::NombreMaquina());
    QCOMPARE(fila.Texto("Usuario"), s.Usuario);
    // A session without a login user (the embedded database) leaves an
    // empty text, not Null.
    QVERIFY(!fila.Valor("Usuario").isNull());
    // Two minutes of leeway either way absorb a slow run between the writing of the row and this
    // check.
    QVERIFY(qAbs(fila.Fecha("Fecha").secsTo(QDateTime::currentDateTime())) < 120);
    const QString descripcion = fila.Texto("Descripcion");
    // The description reads back as exactly 250 characters whatever the length of the message, so
    // the comparisons below trim the padding, and the expected text is cut to 250 first.
    QCOMPARE(descripcion.size(), 250);

    // A dialog needs both conditions: the caller asked for messages and the failure is not a
    // tolerated one.
    const bool hayMensaje = mostrar && !tolerado;
    QCOMPARE(avisos.mostrados.size(), hayMensaje ? 1 : 0);
    if (tolerado) {
        QVERIFY(!texto.isEmpty());
        // A tolerated failure still returns some text, but without the leading "2627 : " or "547 :
        // ", and its AUX_ERR row has a blank description.
        QVERIFY(!texto.startsWith(QString::number(numero) + " : "));
        QCOMPARE(descripcion.trimmed(), QString());
    } else {
        QVERIFY(texto.startsWith(QString::number(numero) + " : "));
        QVERIFY(texto.endsWith("\r\n"));
        QCOMPARE(descripcion.trimmed(), texto.left(250).trimmed());
    }
    if (hayMensaje) {
        QCOMPARE(avisos.mostrados.first().texto, texto);
        QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador!"));
        QCOMPARE(avisos.mostrados.first().botones, int(tarvisol::vb::vbCritical));
    }
    // The session goes on working after the rollback.
    QVERIFY(s.Ejecutar("INSERT INTO PADRE (CODIGO) VALUES ('DESPUES')"));
    QCOMPARE(cuenta(s, "PADRE"), 2);
}

// A list of blanks sends nothing and leaves the caller's outputs alone.
void TstLotes::todoEnBlancoNoEnviaNada()
{
    prueba::AvisosGuionados avisos;
    bool hayError = true;
    long numero = 99;
    QString lote = "previo";
    QString texto = "previo";
    ModGlobal::GActualizarDatoScript({ "", "  ", "\t" }, hayError, numero, false, false, lote,
                                     texto, true);
    // The error flag is the one output that is written here: it goes from true to false, while the
    // number stays at 99 and both texts keep "previo".
    QVERIFY(!hayError);
    QCOMPARE(numero, 99L);
    QCOMPARE(lote, QStringLiteral("previo"));
    QCOMPARE(texto, QStringLiteral("previo"));
    QVERIFY(avisos.mostrados.isEmpty());
}

// Without AUX_ERR the batch reports the same and nothing is said about the row.
void TstLotes::sinTablaDeErrores()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaTablas(s));
    // With the table gone, the error row has nowhere to go. That second failure must stay silent:
    // one dialog, carrying the batch's own text, and nothing left in Errors().
    QVERIFY(s.Ejecutar("DROP TABLE AUX_ERR"));
    prueba::AvisosGuionados avisos;
    bool hayError = false;
    long numero = 0;
    QString lote;
    QString texto;
    ModGlobal::GActualizarDatoScript({ "INSERT INTO PADRE (CODIGO) VALUES ('PREVIA')" }, hayError,
                                     numero, false, false, lote, texto, true);
    QVERIFY(hayError);
    QCOMPARE(numero, 2627L);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, texto);
    QCOMPARE(s.Errors().Count(), 0);
}

// Inside a transaction of the caller's, a failed batch undoes only its own
// statements and the caller's transaction stays open.
void TstLotes::dentroDeLaTransaccionDelLlamador()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaTablas(s));
    prueba::AvisosGuionados avisos;
    QVERIFY(s.IniciarTransaccion());
    QVERIFY(s.Ejecutar("INSERT INTO PADRE (CODIGO) VALUES ('DEL_LLAMADOR')"));
    bool hayError = false;
    long numero = 0;
    QString lote;
    QString texto;
    // 'LOTE' is inserted before 'PREVIA' fails as a duplicate, so there is something to undo. The
    // undo has to stop where the batch began, or the caller's earlier row would go with it.
    ModGlobal::GActualizarDatoScript({ "INSERT INTO PADRE (CODIGO) VALUES ('LOTE')",
                                       "INSERT INTO PADRE (CODIGO) VALUES ('PREVIA')" },
                                     hayError, numero, false, false, lote, texto, false);
    QVERIFY(hayError);
    QVERIFY(s.EnTransaccion());
    // On PostgreSQL a failed statement blocks its transaction until it is rolled back to an
    // earlier point, so this good batch also proves that the open transaction is still usable. Its
    // success must not commit the caller's transaction, which the next checks confirm before the
    // caller does so.
    ModGlobal::GActualizarDatoScript({ "INSERT INTO PADRE (CODIGO) VALUES ('BUENO')" }, hayError,
                                     numero, false, false, lote, texto, false);
    QVERIFY(!hayError);
    QVERIFY(s.EnTransaccion());
    QVERIFY(s.ConfirmarTransaccion());
    QVERIFY(s.ExisteRegistro("PADRE", "DEL_LLAMADOR", "CODIGO"));
    QVERIFY(s.ExisteRegistro("PADRE", "BUENO", "CODIGO"));
    QVERIFY(!s.ExisteRegistro("PADRE", "LOTE", "CODIGO"));
}

// A batch that meets another workstation's lock fails after one lock wait:
// its error row does not wait a second time in the same locked database but
// is kept, and written by the next batch once the lock is gone.
void TstLotes::loteBloqueadoEsperaUnaVez()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(preparaTablas(s));
    // The limit is in seconds, as the check on the elapsed time shows: 2 * 4 * 1000 - 1000 gives
    // 7000 ms. One wait of about 4 s passes, two waits of about 8 s do not.
    const int espera = 4;
    s.Conexion().setLockTimeout(espera);
    const std::unique_ptr<ClsBaseDatos> otro = b.otraConexion();
    QVERIFY(otro->Conectado());
    // The other workstation holds the row and, on the server, the error
    // table too, as SQLite's one write lock holds the whole file.
    QVERIFY(otro->IniciarTransaccionEscritura());
    // Writing the same value back changes no data but still locks the row until the transaction
    // ends.
    QVERIFY(otro->Ejecutar("UPDATE PADRE SET CODIGO = 'PREVIA' WHERE CODIGO = 'PREVIA'"));
    // PostgreSQL locks the updated row and not the whole database, so AUX_ERR would stay writable.
    // EXCLUSIVE mode blocks inserts into it while still letting plain reads through.
    if (motor == QLatin1String("postgresql"))
        QVERIFY(otro->Ejecutar("LOCK TABLE AUX_ERR IN EXCLUSIVE MODE"));

    prueba::AvisosGuionados avisos;
    bool hayError = false;
    long numero = 0;
    QString lote;
    QString texto;
    QElapsedTimer reloj;
    reloj.start();
    ModGlobal::GActualizarDatoScript({ "UPDATE PADRE SET CODIGO = 'OTRA' WHERE CODIGO = 'PREVIA'" },
                                     hayError, numero, false, false, lote, texto, false);
    const qint64 ms = reloj.elapsed();
    QVERIFY(hayError);
    QCOMPARE(numero, long(tarvisol::db::NativeError::EsperaBloqueo));
    // One lock wait, not two.
    QVERIFY2(ms < 2 * espera * 1000 - 1000, qPrintable(QString::number(ms)));
    // The error row is held in memory at this point; the count returns to 0 once a later batch has
    // written it.
    QCOMPARE(ModGlobal::ErroresSQLPendientes(), 1);
    QCOMPARE(s.Errors().Count(), 0);
    // Both locks must be released before the next batch, which otherwise would wait and fail like
    // the first.
    QVERIFY(otro->DeshacerTransaccion());

    ModGlobal::GActualizarDatoScript({ "INSERT INTO PADRE (CODIGO) VALUES ('DESPUES')" }, hayError,
                                     numero, false, false, lote, texto, false);
    QVERIFY(!hayError);
    QCOMPARE(ModGlobal::ErroresSQLPendientes(), 0);
    // The one row found belongs to the earlier batch: it carries the lock error and the 'OTRA'
    // statement, although the batch that brought it into the table was a good one.
    const auto rs = s.AbrirRecordset("SELECT Error, SQL FROM AUX_ERR");
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.Entero("Error"), qlonglong(tarvisol::db::NativeError::EsperaBloqueo));
    QVERIFY(rs.Texto("SQL").contains(QLatin1String("CODIGO = 'OTRA'")));
}

// A core application without a display is enough, because the dialogs are recorded and not drawn.
QTEST_GUILESS_MAIN(TstLotes)
#include "tst_lotes.moc"
