// The SQLite collation "CI" against the form it had before it compared the
// ASCII start of its texts on their UTF-8 bytes: the same order and the same
// equalities on Spanish text, on letters whose folding leaves ASCII or the
// basic plane, and on malformed UTF-8 (which SQLite stores as it is given).
// The old form is kept here, registered beside the program's on the same
// connection, and both are asked about every pair of a table of texts.

#include "platform/database/FuncionesSQLite.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringView>
#include <QtTest>

#include <sqlite3.h>

using namespace tarvisol::db;

namespace {

// The collation as it was: SQLite converts both texts to UTF-16, compared
// unit by unit with each unit case-folded.
int comparaAntes(void *, int n1, const void *a, int n2, const void *b)
{
    const QStringView s1(static_cast<const char16_t *>(a), n1 / 2);
    const QStringView s2(static_cast<const char16_t *>(b), n2 / 2);
    const int r = s1.compare(s2, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QByteArray u8(const char *s)
{
    return QByteArray(s);
}

// The texts compared, as the bytes stored.
QList<QByteArray> textos()
{
    QList<QByteArray> t = {
        "", " ", "a", "A", "b", "B", "z", "Z", "ab", "AB", "aB", "Ab", "abc", "ABD", "abC ",
        "0", "9", "@", "[", "_", "`", "{", "~", "\x7f", "a b", "a-b", "a_b", "A_B",
        u8("P\xc3\xa9rez"),                     // Pérez
        u8("P\xc3\x89REZ"),                     // PÉREZ
        "perez", "PEREZ", "Perez", "Pereza",
        u8("p\xc3\xa9rez "),
        u8("P\xc3\xa9rez Garc\xc3\xad" "a"),       // Pérez García
        u8("PEREZ GARCIA"),
        u8("\xc3\x91" "and\xc3\xba"),           // Ñandú
        u8("\xc3\xb1" "and\xc3\xba"),           // ñandú
        "NANDU", "nandu", "Nandu", "O", "o",
        u8("\xc3\xb1"), u8("\xc3\x91"), "n", "N",  // ñ Ñ
        u8("\xc3\xa9"), u8("\xc3\x89"), "e", "E", "f",  // é É
        u8("\xc3\xa1"), u8("\xc3\x81"), u8("\xc3\xad"), u8("\xc3\x8d"),  // á Á í Í
        u8("\xc3\xb3"), u8("\xc3\x93"), u8("\xc3\xba"), u8("\xc3\x9a"),  // ó Ó ú Ú
        u8("\xc3\xbc"), u8("\xc3\x9c"), u8("\xc3\xa7"), u8("\xc3\x87"),  // ü Ü ç Ç
        u8("C\xc3\x81MARA"), u8("c\xc3\xa1mara"), "CAMARA", "camara",
        u8("Cami\xc3\xb3n"), u8("CAMI\xc3\x93N"), "Camion",
        u8("\xc2\xba"), u8("\xc2\xaa"), u8("N\xc2\xba 12"), "No 12",  // º ª
        u8("\xc3\x9f"), "ss", "SS", u8("\xe1\xba\x9e"),                 // ß ẞ
        u8("\xe2\x84\xaa"), "k", "K",                                    // KELVIN SIGN
        u8("\xc5\xbf"), "s", "S",                                        // long s
        u8("\xc4\xb0"), u8("\xc4\xb1"), "i", "I",                        // İ ı
        u8("\xce\xa3"), u8("\xcf\x83"), u8("\xcf\x82"),                  // Σ σ ς
        u8("\xe2\x82\xac"), u8("\xef\xbf\xbd"), u8("\xef\xbc\xa1"), u8("\xef\xbd\x81"),  // € U+FFFD Ａ ａ
        u8("\xf0\x9f\x98\x80"),                                          // emoji
        u8("\xf0\x90\x90\x80"), u8("\xf0\x90\x90\xa8"),                  // Deseret capital and small
        u8("a\xf0\x90\x90\x80"), u8("A\xf0\x90\x90\xa8"),
        QByteArray("a\0b", 3), QByteArray("A\0B", 3), QByteArray("a\0", 2),
        // Malformed UTF-8.
        "\x80", "a\x80", "A\x80", "\xbf", "\xc3", "a\xc3", "\xc3\x28", "\xe2\x82", "\xe2\x82\xac\x80",
        "\xf0\x9f\x98", "\xff", "\xfe", "\xc0\xaf", "\xc1\x81", "\xed\xa0\x80", "\xed\xbf\xbf",
        "\xf4\x90\x80\x80", "\xf7\xbf\xbf\xbf", "\xf8\x88\x80\x80\x80", "\xfc\x84\x80\x80\x80\x80",
        "\xef\xbf\xbe", "\xef\xbf\xbf", "A\xc3\xa9\x80", "a\xc3\x89\x80",
    };
    // Long texts: the rest after the ASCII start does not fit the buffer on
    // the stack.
    const QByteArray largo(300, 'a');
    t << largo << largo.toUpper() << largo + u8("\xc3\xa9") << largo.toUpper() + u8("\xc3\x89")
      << largo + u8("\xc3\xa9") + largo << largo.toUpper() + u8("\xc3\x89") + largo + "b"
      << u8("\xc3\xa9") + largo << u8("\xc3\x89") + largo.toUpper();
    return t;
}

QString nombre(const QByteArray &b)
{
    QString n;
    for (const char c : b) {
        const auto u = uchar(c);
        if (u >= 0x20 && u < 0x7f)
            n += QLatin1Char(c);
        else
            n += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return n.size() > 40 ? n.left(20) + QStringLiteral("..(%1)").arg(b.size()) : n;
}

} // namespace

class TstColacionCI : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void igualQueAntes_data();
    void igualQueAntes();
    void resultados_data();
    void resultados();
    void indiceYOrden();

private:
    // -1, 0 or 1: a against b under the collation `colacion`.
    int compara(const char *colacion, const QByteArray &a, const QByteArray &b);

    QString m_conexion;
    sqlite3 *m_h = nullptr;
};

void TstColacionCI::init()
{
    m_conexion = QStringLiteral("colacion_%1").arg(QRandomGenerator::global()->generate());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conexion);
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    QVERIFY(RegistraFuncionesSQLite(db));
    m_h = ManejadorSQLite(db);
    QVERIFY(m_h);
    QCOMPARE(sqlite3_create_collation16(
                 m_h, u"CI_ANTES", SQLITE_UTF16_ALIGNED, nullptr, comparaAntes),
        SQLITE_OK);
}

void TstColacionCI::cleanup()
{
    m_h = nullptr;
    QSqlDatabase::database(m_conexion, false).close();
    QSqlDatabase::removeDatabase(m_conexion);
}

int TstColacionCI::compara(const char *colacion, const QByteArray &a, const QByteArray &b)
{
    // The texts bound as bytes and taken as text, so that malformed UTF-8
    // reaches the collation as it is.
    const QByteArray sql = QByteArray("SELECT CASE WHEN CAST(?1 AS TEXT) = CAST(?2 AS TEXT) COLLATE ")
        + colacion + " THEN 0 WHEN CAST(?1 AS TEXT) < CAST(?2 AS TEXT) COLLATE " + colacion
        + " THEN -1 ELSE 1 END";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_h, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return 99;
    sqlite3_bind_blob(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(st, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    const int r = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 98;
    sqlite3_finalize(st);
    return r;
}

// Each text against every text of the table, in both orders.
void TstColacionCI::igualQueAntes_data()
{
    QTest::addColumn<QByteArray>("texto");
    const QList<QByteArray> t = textos();
    for (int i = 0; i < t.size(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(i).arg(nombre(t[i])))) << t[i];
}

void TstColacionCI::igualQueAntes()
{
    QFETCH(QByteArray, texto);
    for (const QByteArray &otro : textos()) {
        const int antes = compara("CI_ANTES", texto, otro);
        QVERIFY2(antes >= -1 && antes <= 1, sqlite3_errmsg(m_h));
        QVERIFY2(compara("CI", texto, otro) == antes, qPrintable(nombre(otro)));
        QVERIFY2(compara("CI", otro, texto) == -antes, qPrintable(nombre(otro)));
    }
}

// What the users rely on: case and accented capitals ignored, the accent
// itself counted, ñ after n, the ASCII order of the folded letters.
void TstColacionCI::resultados_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("signo");
    QTest::newRow("mayusculas") << "Juan Perez" << "JUAN PEREZ" << 0;
    QTest::newRow("acento mayuscula") << QStringLiteral("Pérez") << QStringLiteral("PÉREZ") << 0;
    QTest::newRow("acento cuenta") << QStringLiteral("CAMARA") << QStringLiteral("cámara") << -1;
    QTest::newRow("enie tras ene") << QStringLiteral("nandu") << QStringLiteral("ÑANDU") << -1;
    QTest::newRow("enie mayuscula") << QStringLiteral("ñandú") << QStringLiteral("ÑANDÚ") << 0;
    QTest::newRow("prefijo") << "abc" << "ABCD" << -1;
    QTest::newRow("subrayado antes de letras") << "_" << "A" << -1;
    QTest::newRow("corchete antes de letras") << "[" << "a" << -1;
    QTest::newRow("largo") << QString(300, QLatin1Char('x')) + QStringLiteral("é")
                           << QString(300, QLatin1Char('X')) + QStringLiteral("É") << 0;
}

void TstColacionCI::resultados()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, signo);
    QCOMPARE(compara("CI", a.toUtf8(), b.toUtf8()), signo);
    QCOMPARE(compara("CI", b.toUtf8(), a.toUtf8()), -signo);
}

// An index in the collation over the whole table passes SQLite's check (the
// check a restore runs) and reads in the order the old form gave.
void TstColacionCI::indiceYOrden()
{
    QSqlQuery q(QSqlDatabase::database(m_conexion, false));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, V TEXT COLLATE CI)")));
    QVERIFY(q.exec(QStringLiteral("CREATE INDEX T_V ON T (V)")));
    const QList<QByteArray> t = textos();
    for (int i = 0; i < t.size(); ++i) {
        sqlite3_stmt *st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(
                     m_h, "INSERT INTO T (ID, V) VALUES (?1, CAST(?2 AS TEXT))", -1, &st, nullptr),
            SQLITE_OK);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_blob(st, 2, t[i].constData(), int(t[i].size()), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
    auto orden = [&](const QString &sql) {
        QStringList ids;
        QSqlQuery o(QSqlDatabase::database(m_conexion, false));
        if (!o.exec(sql))
            return QStringList { o.lastError().text() };
        while (o.next())
            ids << o.value(0).toString();
        return ids;
    };
    const QStringList porIndice = orden(QStringLiteral("SELECT ID FROM T INDEXED BY T_V ORDER BY V, ID"));
    QCOMPARE(porIndice.size(), t.size());
    QCOMPARE(porIndice, orden(QStringLiteral("SELECT ID FROM T ORDER BY V COLLATE CI_ANTES, ID")));
}

QTEST_GUILESS_MAIN(TstColacionCI)
#include "tst_colacionci.moc"
