/*
 * Checks the rewriting of SQL text for Oracle as a pure string function, with no database opened.
 * Each _data slot fills a table of texts, and Qt Test runs the slot of the same name once per row.
 * One pair forces the Oracle branch and compares exact results, blanks included; the other expects
 * the input back unchanged.
 */
#include "session/AdaptaSQLOracle.h"
#include "session/ModGlobal.h"

#include <QtTest>

class TstAdaptaSQLOracle : public QObject
{
    Q_OBJECT

private slots:
    void oracle_data();
    void oracle();
    void sinOracleNadaCambia_data();
    void sinOracleNadaCambia();
};

// On Oracle only the TOP row limit and the single word LEN are rewritten.
void TstAdaptaSQLOracle::oracle_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("len solo") << "len"
                              << "LENGTH";
    QTest::newRow("LEN en mayúsculas") << "LEN"
                                       << "LENGTH";
    // The match ignores case but does not trim, so blanks around the word are enough to leave it
    // alone.
    QTest::newRow("len con blancos queda") << " LEN "
                                           << " LEN ";
    QTest::newRow("len con argumento queda") << "LEN(X)"
                                             << "LEN(X)";
    QTest::newRow("otra palabra sola") << "SELECT"
                                       << "SELECT";
    QTest::newRow("vacío") << ""
                           << "";
    // "TOP 1 *" becomes " * ", hence the doubled blanks, and " WHERE ROWNUM <=  1 " goes after the
    // input's own trailing blank.
    QTest::newRow("top 1 con nolock")
        << "Select TOP 1 * from Control_Acceso  with(nolock) "
        << "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 ";
    QTest::newRow("where existente no se une")
        << "select top 10 * from T where A = 1"
        << "select  *  from T where A = 1 WHERE ROWNUM <=  10 ";
    QTest::newRow("varias palabras sin top") << "select * from T where LEN(A) > 2"
                                             << "select * from T where LEN(A) > 2";
    QTest::newRow("top sin asterisco queda igual") << "select top 5 A from T"
                                                   << "select top 5 A from T";
    // "stop " contains "top ", so this row covers a match inside a longer word.
    QTest::newRow("stop sin asterisco queda igual") << "exec stop ahora"
                                                    << "exec stop ahora";
}

void TstAdaptaSQLOracle::oracle()
{
    QFETCH(QString, entrada);
    QFETCH(QString, esperado);
    // The explicit true selects the Oracle rules without an Oracle session.
    QCOMPARE(ModGlobal::AdaptaSQLOracle(entrada, true), esperado);
}

// A session that is not on Oracle gets every text back as it was.
void TstAdaptaSQLOracle::sinOracleNadaCambia_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::newRow("len") << "len";
    QTest::newRow("top") << "Select TOP 1 * from Control_Acceso  with(nolock) ";
}

void TstAdaptaSQLOracle::sinOracleNadaCambia()
{
    QFETCH(QString, entrada);
    // The one-argument call below counts on this state.
    QVERIFY(!ModGlobal::SesionEnOracle());
    QCOMPARE(ModGlobal::AdaptaSQLOracle(entrada), entrada);
    QCOMPARE(ModGlobal::AdaptaSQLOracle(entrada, false), entrada);
}

QTEST_GUILESS_MAIN(TstAdaptaSQLOracle)
#include "tst_adaptasqloracle.moc"
