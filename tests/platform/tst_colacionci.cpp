// The SQLite collation "CI" orders text as a citext column of a PostgreSQL
// database created in Spanish (es_AR.UTF-8) does: both texts lower-cased,
// then the C library's Spanish order, then their lower-cased characters. The
// C library itself, in es_AR.UTF-8, is registered beside it on the same
// connection as the reference, and both are asked about every pair of a
// table of texts and of random ones. Where the program's weights stop
// (characters outside the Latin and punctuation blocks, accents written as
// separate marks) and on malformed UTF-8, which SQLite stores as it is
// given, the order need not be the C library's but must still be one order:
// the same in an index as in a sort, and the same on any desktop.

#include "platform/database/FuncionesSQLite.h"
#include "platform/database/OrdenTexto.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringView>
#include <QtTest>

#include <sqlite3.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <locale.h>

using namespace tarvisol::db;

namespace {

// The C library's Spanish order of two texts as the server compares citext:
// lower-cased, then strcoll, then the lower-cased characters.
locale_t g_espanol = nullptr;

std::wstring minusculas(const QString &t)
{
    std::wstring w = t.toStdWString();
    for (wchar_t &c : w)
        c = wchar_t(towlower_l(wint_t(c), g_espanol));
    return w;
}

int comparaBibliotecaC(const QString &a, const QString &b)
{
    const std::wstring la = minusculas(a);
    const std::wstring lb = minusculas(b);
    int r = wcscoll_l(la.c_str(), lb.c_str(), g_espanol);
    if (r == 0)
        r = wcscmp(la.c_str(), lb.c_str());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int colacionBibliotecaC(void *, int n1, const void *a, int n2, const void *b)
{
    return comparaBibliotecaC(QString::fromUtf8(static_cast<const char *>(a), n1),
        QString::fromUtf8(static_cast<const char *>(b), n2));
}

// Whether the program's weights cover every character of the text: valid
// UTF-8 of the Latin and general punctuation blocks, no separate accent
// marks, no NUL (which the server does not store).
bool cubierto(const QByteArray &b)
{
    const QString t = QString::fromUtf8(b);
    if (t.toUtf8() != b)
        return false;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u == 0 || (u >= 0x300 && u < 0x370) || (u >= 0x370 && u < 0x2000) || u >= 0x20D0)
            return false;
    }
    return true;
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
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void comoLaBibliotecaC_data();
    void comoLaBibliotecaC();
    void textosAlAzar();
    void unSoloOrden();
    void resultados_data();
    void resultados();
    void sinReglasTurcas();
    void indiceYOrden();

private:
    // -1, 0 or 1: a against b under the collation `colacion`.
    int compara(const char *colacion, const QByteArray &a, const QByteArray &b);

    QString m_conexion;
    sqlite3 *m_h = nullptr;
};

void TstColacionCI::initTestCase()
{
    g_espanol = newlocale(LC_ALL_MASK, "es_AR.UTF-8", nullptr);
    if (!g_espanol)
        QSKIP("Sin el idioma es_AR.UTF-8 (scripts/dependencias.sh --pruebas lo genera)");
}

void TstColacionCI::cleanupTestCase()
{
    if (g_espanol)
        freelocale(g_espanol);
    g_espanol = nullptr;
}

void TstColacionCI::init()
{
    m_conexion = QStringLiteral("colacion_%1").arg(QRandomGenerator::global()->generate());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conexion);
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    QVERIFY(RegistraFuncionesSQLite(db));
    m_h = ManejadorSQLite(db);
    QVERIFY(m_h);
    QCOMPARE(sqlite3_create_collation(m_h, "CI_C", SQLITE_UTF8, nullptr, colacionBibliotecaC),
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

// Each text the weights cover against every such text, in both orders, and
// the form the windows sort with (UTF-16) alike.
void TstColacionCI::comoLaBibliotecaC_data()
{
    QTest::addColumn<QByteArray>("texto");
    const QList<QByteArray> t = textos();
    for (int i = 0; i < t.size(); ++i) {
        if (cubierto(t[i]))
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(i).arg(nombre(t[i])))) << t[i];
    }
}

void TstColacionCI::comoLaBibliotecaC()
{
    QFETCH(QByteArray, texto);
    for (const QByteArray &otro : textos()) {
        if (!cubierto(otro))
            continue;
        const int c = compara("CI_C", texto, otro);
        QVERIFY2(c >= -1 && c <= 1, sqlite3_errmsg(m_h));
        QVERIFY2(compara("CI", texto, otro) == c, qPrintable(nombre(otro)));
        QVERIFY2(compara("CI", otro, texto) == -c, qPrintable(nombre(otro)));
        QVERIFY2(ComparaOrdenTexto(QString::fromUtf8(texto), QString::fromUtf8(otro)) == c,
            qPrintable(nombre(otro)));
    }
}

// Names as a company types them, drawn at random from letters with and
// without accents in both cases, "ñ", digits, blanks and punctuation:
// the same order as the C library's on every pair, also between texts that
// differ in one character only.
void TstColacionCI::textosAlAzar()
{
    const QString letras = QStringLiteral(
        "aAáÁbcCdeéEÉiIíÍnNñÑoOóÓuUúüÜzZ -.,'&/()0129ªº\u00a0çàâß\u2019\u201c\u2013$");
    QRandomGenerator azar(20261217);
    auto texto = [&](int largo) {
        QString t;
        for (int i = 0; i < largo; ++i)
            t += letras.at(azar.bounded(letras.size()));
        return t;
    };
    int fallas = 0;
    QString primera;
    for (int i = 0; i < 200000; ++i) {
        const QString a = texto(azar.bounded(7));
        QString b = texto(azar.bounded(7));
        if (!a.isEmpty() && azar.bounded(2)) {
            b = a;
            b[azar.bounded(a.size())] = letras.at(azar.bounded(letras.size()));
        }
        const int c = comparaBibliotecaC(a, b);
        const QByteArray ua = a.toUtf8();
        const QByteArray ub = b.toUtf8();
        if (ComparaOrdenTextoUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size())) != c
            || ComparaOrdenTexto(a, b) != c) {
            if (fallas++ == 0)
                primera = QStringLiteral("«%1» y «%2»: %3").arg(a, b).arg(c);
        }
    }
    // The C library's own comparison and its sort key disagree now and then
    // on texts that differ in punctuation alone ("€à" and "€'à"): the
    // program follows the sort key.
    QVERIFY2(fallas <= 2, qPrintable(QStringLiteral("%1 de 200000; la primera: %2").arg(fallas).arg(primera)));
}

// Every text of the table, malformed UTF-8 and characters the weights do not
// cover included, in one order: once sorted, each text is at most every text
// after it, and equal only to a text of the same lower-case characters.
void TstColacionCI::unSoloOrden()
{
    QList<QByteArray> t = textos();
    auto cmp = [](const QByteArray &a, const QByteArray &b) {
        return ComparaOrdenTextoUtf8(a.constData(), int(a.size()), b.constData(), int(b.size()));
    };
    std::stable_sort(t.begin(), t.end(), [&](const QByteArray &a, const QByteArray &b) {
        return cmp(a, b) < 0;
    });
    for (int i = 0; i < t.size(); ++i) {
        for (int j = i; j < t.size(); ++j) {
            const int r = cmp(t[i], t[j]);
            QVERIFY2(r <= 0 && cmp(t[j], t[i]) == -r,
                qPrintable(QStringLiteral("%1 y %2").arg(nombre(t[i]), nombre(t[j]))));
            if (r == 0 && cubierto(t[i]) && cubierto(t[j]))
                QVERIFY(minusculas(QString::fromUtf8(t[i])) == minusculas(QString::fromUtf8(t[j])));
        }
    }
}

// What the users rely on: case and accented capitals ignored, the accent
// counted only after the letters, ñ a letter between n and o, blanks before
// letters, punctuation looked at only between texts of the same letters.
void TstColacionCI::resultados_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("signo");
    QTest::newRow("mayusculas") << "Juan Perez" << "JUAN PEREZ" << 0;
    QTest::newRow("acento mayuscula") << QStringLiteral("Pérez") << QStringLiteral("PÉREZ") << 0;
    QTest::newRow("zapata") << QStringLiteral("Zapata") << QStringLiteral("zapata") << 0;
    QTest::newRow("acento tras la letra") << QStringLiteral("alvarez") << QStringLiteral("Álvarez") << -1;
    QTest::newRow("acento no antes que las letras") << QStringLiteral("Álvarez") << QStringLiteral("alza") << -1;
    QTest::newRow("acento cuenta") << QStringLiteral("CAMARA") << QStringLiteral("cámara") << -1;
    QTest::newRow("enie tras ene") << QStringLiteral("nube") << QStringLiteral("ÑANDU") << -1;
    QTest::newRow("enie antes de o") << QStringLiteral("Ñandú") << QStringLiteral("oso") << -1;
    QTest::newRow("enie mayuscula") << QStringLiteral("ñandú") << QStringLiteral("ÑANDÚ") << 0;
    QTest::newRow("prefijo") << "abc" << "ABCD" << -1;
    QTest::newRow("blanco antes de letras") << "de la Fuente" << "del Valle" << -1;
    QTest::newRow("cifras antes de letras") << "9 de Julio" << "Alsina" << -1;
    QTest::newRow("puntuacion tras las letras") << "O'Brien" << QStringLiteral("Obregón") << 1;
    QTest::newRow("las mismas letras: la puntuacion al final") << "SA" << "S.A." << 1;
    QTest::newRow("sin reglas turcas") << QStringLiteral("IRIS") << QStringLiteral("iris") << 0;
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
    QCOMPARE(compara("CI_C", a.toUtf8(), b.toUtf8()), signo);
    QCOMPARE(ComparaOrdenTexto(a, b), signo);
}

// On a Turkish desktop the data stays Spanish: "I" and "i" are one letter to
// the collation, LIKE, UPPER and LOWER, as on any other desktop.
void TstColacionCI::sinReglasTurcas()
{
    const QByteArray antes = std::setlocale(LC_ALL, nullptr);
    const QLocale qtAntes;
    if (!std::setlocale(LC_ALL, "tr_TR.UTF-8"))
        QSKIP("Sin el idioma tr_TR.UTF-8 (scripts/dependencias.sh --pruebas lo genera)");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    auto vuelve = qScopeGuard([&] {
        std::setlocale(LC_ALL, antes.constData());
        QLocale::setDefault(qtAntes);
    });
    QCOMPARE(compara("CI", "Iris", "iris"), 0);
    QCOMPARE(compara("CI", "Iris", "\xc4\xb1ris"), -1); // ıris: another letter
    QSqlQuery q(QSqlDatabase::database(m_conexion, false));
    QVERIFY(q.exec(QStringLiteral("SELECT upper('iris'), lower('IRIS'), 'Ivan' LIKE 'i%', "
                                  "'ivan' LIKE 'I%', 'Ivan' LIKE '\u0131%'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("IRIS"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("iris"));
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toInt(), 0);
    QCOMPARE(ComparaOrdenTexto(u"Iris", u"iris"), 0);
}

// An index in the collation over the whole table passes SQLite's check (the
// check a restore runs) and reads in the order a sort without it gives; on
// the texts the weights cover, the C library's order.
void TstColacionCI::indiceYOrden()
{
    QSqlQuery q(QSqlDatabase::database(m_conexion, false));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, V TEXT COLLATE CI, "
                                  "CUBIERTO INTEGER)")));
    QVERIFY(q.exec(QStringLiteral("CREATE INDEX T_V ON T (V)")));
    const QList<QByteArray> t = textos();
    for (int i = 0; i < t.size(); ++i) {
        sqlite3_stmt *st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(m_h,
                     "INSERT INTO T (ID, V, CUBIERTO) VALUES (?1, CAST(?2 AS TEXT), ?3)", -1, &st,
                     nullptr),
            SQLITE_OK);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_blob(st, 2, t[i].constData(), int(t[i].size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, cubierto(t[i]) ? 1 : 0);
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
    QCOMPARE(porIndice, orden(QStringLiteral("SELECT ID FROM T NOT INDEXED ORDER BY V, ID")));
    QCOMPARE(orden(QStringLiteral("SELECT ID FROM T INDEXED BY T_V WHERE CUBIERTO = 1 ORDER BY V, ID")),
        orden(QStringLiteral("SELECT ID FROM T WHERE CUBIERTO = 1 ORDER BY V COLLATE CI_C, ID")));
}

QTEST_GUILESS_MAIN(TstColacionCI)
#include "tst_colacionci.moc"
