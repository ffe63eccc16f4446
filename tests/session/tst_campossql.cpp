/*
 * Checks how ModGlobal turns column/value pairs into SQL text, and that text built this way
 * survives a trip through a real database. AgregaCampo stores each pair in the shared list
 * ModGlobal::Campos with its value already written as a literal; ArmaSentenciaSQL or
 * ArmaValoresInsert then joins the list into a statement. Since that list is global, what one step
 * leaves in it reaches the next, so the tests also check when it is emptied. Only the last test
 * needs a database; the others compare strings.
 */
#include "platform/database/ClsBaseDatos.h"
#include "session/CamposSQL.h"
#include "session/Lotes.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "SesionGlobal.h"

#include <QtTest>

using tarvisol::db::ClsBaseDatos;

// Qt Test calls the private slots by itself: init and cleanup run around each data row, and a slot
// ending in _data supplies the rows for the slot of the same name without that ending.
class TstCamposSQL : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void literales_data();
    void literales();
    void sentencias_data();
    void sentencias();
    void mantenerLista();
    void valoresInsert();
    // One row per database engine, so the round trip runs on each of them.
    void textoComoSeEscribio_data() { prueba::motores_data(); }
    void textoComoSeEscribio();
};

void TstCamposSQL::init()
{
    ModGlobal::ReiniciaProceso();
    // The pair list is process-wide; a pair left by an earlier row would otherwise turn up in the
    // next statement.
    ModGlobal::Campos.clear();
}

void TstCamposSQL::cleanup()
{
    ModGlobal::ReiniciaProceso();
}

void TstCamposSQL::literales_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("comillas");
    QTest::addColumn<QString>("literal");
    // The second column is the quoting mark given to AgregaCampo: "'" yields quoted text, while
    // the "@" rows come out bare.
    QTest::newRow("texto") << QVariant("A1") << "'" << "'A1'";
    QTest::newRow("null escrito, texto") << QVariant("null") << "'" << "'null'";
    QTest::newRow("NULL escrito, texto") << QVariant("NULL") << "'" << "'NULL'";
    // Under "@" or "#" the word null in any of these spellings becomes the SQL Null; under "'" it
    // stays ordinary text, as in the two rows above.
    QTest::newRow("Null, número") << QVariant("Null") << "@" << "Null";
    QTest::newRow("null, fecha") << QVariant("null") << "#" << "Null";
    // A QVariant without a value gives Null even under "'", unlike the empty text of the next row,
    // which gives a quoted empty literal.
    QTest::newRow("valor nulo") << QVariant() << "'" << "Null";
    QTest::newRow("vacío") << QVariant("") << "'" << "''";
    QTest::newRow("apóstrofo conservado") << QVariant("O'Brien") << "'" << "'O''Brien'";
    // Two apostrophes double to four, and the enclosing pair makes six.
    QTest::newRow("sólo apóstrofos") << QVariant("''") << "'" << "''''''";
    QTest::newRow("número") << QVariant("5") << "@" << "5";
    QTest::newRow("número con decimales") << QVariant("1234.5") << "@" << "1234.5";
    // A double must come out with a decimal point, since a comma would read as two values in a
    // VALUES list.
    QTest::newRow("número de C++") << QVariant(2.25) << "@" << "2.25";
    QTest::newRow("sí/no como 1") << QVariant("1") << "'" << "'1'";
}

// Each pair holds its value as a finished literal; quotes are doubled, never lost.
void TstCamposSQL::literales()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, comillas);
    QFETCH(QString, literal);
    // The final true starts a new list, so exactly one pair is expected below.
    ModGlobal::AgregaCampo("C", valor, comillas, true);
    QCOMPARE(ModGlobal::Campos.size(), 1);
    QCOMPARE(ModGlobal::Campos.first().Campo, QStringLiteral("C"));
    QCOMPARE(ModGlobal::Campos.first().Valor, literal);
}

void TstCamposSQL::sentencias_data()
{
    QTest::addColumn<bool>("dosPares");
    QTest::addColumn<bool>("actualizar");
    QTest::addColumn<QString>("condicion");
    QTest::addColumn<QString>("esperada");
    QTest::addColumn<QString>("condicionDespues");
    // An INSERT ignores the condition and leaves the caller's variable as it was.
    QTest::newRow("insert") << true << false << "ID = 7"
        << "INSERT INTO T (CODIGO,CANTIDAD) VALUES ('A1',5)" << "ID = 7";
    // The missing WHERE is added to the caller's own condition, which becomes " WHERE ID = 7"; the
    // statement puts one more blank before it, hence the two blanks after the 5.
    QTest::newRow("update sin WHERE") << true << true << "ID = 7"
        << "UPDATE T SET CODIGO = 'A1',CANTIDAD = 5  WHERE ID = 7" << " WHERE ID = 7";
    QTest::newRow("update con WHERE") << true << true << " WHERE ID =7"
        << "UPDATE T SET CODIGO = 'A1',CANTIDAD = 5  WHERE ID =7" << " WHERE ID =7";
    // A condition that already has its where, in lower case too, is used unchanged, so only the
    // joining blank appears.
    QTest::newRow("where en minúsculas") << true << true << "where ID = 7"
        << "UPDATE T SET CODIGO = 'A1',CANTIDAD = 5 where ID = 7" << "where ID = 7";
    QTest::newRow("WHERE dentro de un literal") << true << true << "NOMBRE = 'NOWHERE'"
        << "UPDATE T SET CODIGO = 'A1',CANTIDAD = 5 NOMBRE = 'NOWHERE'" << "NOMBRE = 'NOWHERE'";
    QTest::newRow("update sin condición") << true << true << ""
        << "UPDATE T SET CODIGO = 'A1',CANTIDAD = 5  WHERE " << " WHERE ";
    QTest::newRow("un par, insert") << false << false << ""
        << "INSERT INTO T (CODIGO) VALUES ('A1')" << "";
    QTest::newRow("un par, update") << false << true << "X = 1"
        << "UPDATE T SET CODIGO = 'A1'  WHERE X = 1" << " WHERE X = 1";
}

// The statement shapes; the statement is appended and the list emptied.
void TstCamposSQL::sentencias()
{
    QFETCH(bool, dosPares);
    QFETCH(bool, actualizar);
    QFETCH(QString, condicion);
    QFETCH(QString, esperada);
    QFETCH(QString, condicionDespues);
    ModGlobal::AgregaCampo("CODIGO", "A1", "'", true);
    if (dosPares)
        ModGlobal::AgregaCampo("CANTIDAD", "5", "@");
    // The list starts with one empty entry, so the comparison shows that the new statement goes
    // after existing entries and replaces none.
    QStringList s{ QString() };
    ModGlobal::ArmaSentenciaSQL(ModGlobal::Campos, s, "T", actualizar, condicion);
    QCOMPARE(s, (QStringList{ QString(), esperada }));
    QCOMPARE(condicion, condicionDespues);
    QVERIFY(ModGlobal::Campos.isEmpty());
}

// Keeping the list lets the same pairs serve a second statement; a new list starts empty.
void TstCamposSQL::mantenerLista()
{
    ModGlobal::AgregaCampo("VIEJO", "x", "'", true);
    // The true here drops VIEJO, which is why one pair remains below and neither statement names
    // it.
    ModGlobal::AgregaCampo("A", "1", "@", true);
    QStringList s;
    // The last argument keeps the pairs for the UPDATE on U; without it the list would be empty by
    // then.
    ModGlobal::ArmaSentenciaSQL(ModGlobal::Campos, s, "T", false, QString(), true);
    QCOMPARE(ModGlobal::Campos.size(), 1);
    ModGlobal::ArmaSentenciaSQL(ModGlobal::Campos, s, "U", true, QStringLiteral("B = 2"));
    QCOMPARE(s, (QStringList{ "INSERT INTO T (A) VALUES (1)", "UPDATE U SET A = 1  WHERE B = 2" }));
    QVERIFY(ModGlobal::Campos.isEmpty());
}

// The tail of an INSERT after the caller's head; the list is emptied only when asked.
void TstCamposSQL::valoresInsert()
{
    ModGlobal::AgregaCampo("A", "x", "'", true);
    ModGlobal::AgregaCampo("B", "2", "@");
    // The head ends in a blank because the tail appended to it starts directly with the
    // parenthesis.
    QString sql = "INSERT INTO AUX_MV_CPTE ";
    ModGlobal::ArmaValoresInsert(sql, ModGlobal::Campos);
    QCOMPARE(sql, QStringLiteral("INSERT INTO AUX_MV_CPTE (A,B) VALUES ('x',2)"));
    QCOMPARE(ModGlobal::Campos.size(), 2);
    QString otra = "INSERT INTO T ";
    ModGlobal::ArmaValoresInsert(otra, ModGlobal::Campos, true);
    QCOMPARE(otra, QStringLiteral("INSERT INTO T (A,B) VALUES ('x',2)"));
    QVERIFY(ModGlobal::Campos.isEmpty());
}

// Texts with quotes, "%", ";", "--" and the word "null" are stored and read
// back exactly as typed.
void TstCamposSQL::textoComoSeEscribio()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // AdaptarDDL replaces the marks in braces with column types of the engine in use.
    QVERIFY(s.Ejecutar(s.AdaptarDDL("CREATE TABLE PRUEBA_CAMPOS (ID {ENTERO} PRIMARY KEY, "
                                     "TEXTO {MEMO}, OTRO {MEMO})")));
    // The semicolon and the dashes lie inside the literal: running the script must neither split
    // the statement at the first nor drop the rest of the line at the second.
    const QString primero = "O'Brien; DROP TABLE PRUEBA_CAMPOS -- 100% ''";
    const QString segundo = "';--%_\"x\";'";

    QStringList sentencias{ QString() };
    ModGlobal::AgregaCampo("ID", "1", "@", true);
    // No quoting mark is given, so the value is handled as text.
    ModGlobal::AgregaCampo("TEXTO", primero);
    ModGlobal::AgregaCampo("OTRO", "--");
    ModGlobal::ArmaSentenciaSQL(ModGlobal::Campos, sentencias, "PRUEBA_CAMPOS");
    ModGlobal::AgregaCampo("ID", "2", "@", true);
    ModGlobal::AgregaCampo("TEXTO", ";");
    ModGlobal::AgregaCampo("OTRO", "%");
    ModGlobal::ArmaSentenciaSQL(ModGlobal::Campos, sentencias, "PRUEBA_CAMPOS");
    // The word a user typed, not a missing value.
    ModGlobal::AgregaCampo("ID", "3", "@", true);
    ModGlobal::AgregaCampo("TEXTO", "null");
    ModGlobal::AgregaCampo("OTRO", "NULL");
    ModGlobal::ArmaSentenciaSQL(ModGlobal::Campos, sentencias, "PRUEBA_CAMPOS");
    // Starts as true so that the check after the call passes only if the call itself reports
    // success.
    bool hayError = true;
    long numero = -1;
    QString lote;
    QString texto;
    ModGlobal::GActualizarDatoScript(sentencias, hayError, numero, false, false, lote, texto, true);
    QVERIFY2(!hayError, qPrintable(texto));

    // Only OTRO is updated, so row 2 must keep the ";" of its TEXTO.
    ModGlobal::AgregaCampo("OTRO", segundo, "'", true);
    QStringList actualizacion;
    ModGlobal::ArmaSentenciaSQL(ModGlobal::Campos, actualizacion, "PRUEBA_CAMPOS", true,
                                QStringLiteral("ID = 2"));
    ModGlobal::GActualizarDatoScript(actualizacion, hayError, numero, false, false, lote, texto, true);
    QVERIFY2(!hayError, qPrintable(texto));
    // Neither run may have shown the user a notice.
    QVERIFY(avisos.mostrados.isEmpty());

    // Ordered by ID so that each MoveNext reaches the row expected next.
    auto rs = s.AbrirRecordset("SELECT ID, TEXTO, OTRO FROM PRUEBA_CAMPOS ORDER BY ID");
    QCOMPARE(rs.RecordCount(), 3);
    QCOMPARE(rs.Texto("TEXTO"), primero);
    QCOMPARE(rs.Texto("OTRO"), QStringLiteral("--"));
    rs.MoveNext();
    QCOMPARE(rs.Texto("TEXTO"), QStringLiteral(";"));
    QCOMPARE(rs.Texto("OTRO"), segundo);
    rs.MoveNext();
    // Compares the raw value instead of its text, so that a database Null cannot pass for the
    // typed word.
    QCOMPARE(rs.Valor("TEXTO"), QVariant(QStringLiteral("null")));
    QCOMPARE(rs.Valor("OTRO"), QVariant(QStringLiteral("NULL")));
}

// Runs without a GUI application; the moc include that follows is needed because the Q_OBJECT
// class is defined in a .cpp.
QTEST_GUILESS_MAIN(TstCamposSQL)
#include "tst_campossql.moc"
