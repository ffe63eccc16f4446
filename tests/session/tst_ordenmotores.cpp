// Both engines list and find the company's names alike: the embedded
// database (its collation CI) and a PostgreSQL database created in Spanish
// (citext under es_AR.UTF-8) give the same order and the same case-blind
// matches for "ñ" and accented capitals. A database created with the C
// locale does not, and the test says how, as the README does.

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/OrdenTexto.h"
#include "support/BaseDePrueba.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QtTest>

#include <algorithm>

using namespace tarvisol;

namespace {

// Customers as a company types them, in the order they were loaded.
const QStringList kNombres = { QStringLiteral("Zapata Hnos."), QStringLiteral("zapata"),
    QStringLiteral("Álvarez S.A."), QStringLiteral("alvarez"), QStringLiteral("Ñandú S.R.L."),
    QStringLiteral("Nube"), QStringLiteral("oso"), QStringLiteral("Ómnibus del Sur"),
    QStringLiteral("O'Brien"), QStringLiteral("9 de Julio"), QStringLiteral("de la Fuente"),
    QStringLiteral("del Valle"), QStringLiteral("Iris"), QStringLiteral("ıris"),
    QStringLiteral("İzmir") };
// The order of both engines, a Spanish user's.
const QStringList kOrden = { QStringLiteral("9 de Julio"), QStringLiteral("alvarez"),
    QStringLiteral("Álvarez S.A."), QStringLiteral("de la Fuente"), QStringLiteral("del Valle"),
    QStringLiteral("Iris"), QStringLiteral("İzmir"), QStringLiteral("ıris"), QStringLiteral("Nube"),
    QStringLiteral("Ñandú S.R.L."), QStringLiteral("O'Brien"), QStringLiteral("Ómnibus del Sur"),
    QStringLiteral("oso"), QStringLiteral("zapata"), QStringLiteral("Zapata Hnos.") };

QStringList lee(QSqlQuery &q)
{
    QStringList r;
    while (q.next())
        r << q.value(0).toString();
    return r;
}

} // namespace

class TstOrdenMotores : public QObject
{
    Q_OBJECT

private slots:
    void listanYEncuentranIgual_data() { prueba::motores_data(); }
    void listanYEncuentranIgual();
    void servidorEnC();
    void mayusculasYMinusculasComoElServidor();
};

// The names listed by the column, and found by "=" and LIKE without regard
// to case, "ñ" and accented capitals included; "I" is "i" also on a Turkish
// desktop (the data is Spanish) and "ı" another letter.
void TstOrdenMotores::listanYEncuentranIgual()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    db::ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar(s.AdaptarDDL(
        QStringLiteral("CREATE TABLE CLIENTES_ORDEN (ID INTEGER, NOMBRE {TEXTO(60)})"))));
    QVERIFY(s.Ejecutar(QStringLiteral("CREATE INDEX IX_CLIENTES_ORDEN ON CLIENTES_ORDEN (NOMBRE)")));
    for (int i = 0; i < kNombres.size(); ++i)
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO CLIENTES_ORDEN (ID, NOMBRE) VALUES (?, ?)"),
            { i, kNombres[i] }));
    auto lista = [&](const QString &sql, const QVariantList &valores = {}) {
        QStringList r;
        db::Recordset rs = s.AbrirRecordset(sql, valores);
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.Texto(0);
        return r;
    };
    QCOMPARE(lista(QStringLiteral("SELECT NOMBRE FROM CLIENTES_ORDEN ORDER BY NOMBRE, ID")), kOrden);
    const QString busca = QStringLiteral("SELECT NOMBRE FROM CLIENTES_ORDEN WHERE %1 ORDER BY ID");
    QCOMPARE(lista(busca.arg(QStringLiteral("NOMBRE = ?")), { QStringLiteral("ÑANDÚ S.R.L.") }),
        QStringList { QStringLiteral("Ñandú S.R.L.") });
    QCOMPARE(lista(busca.arg(QStringLiteral("NOMBRE LIKE ?")), { QStringLiteral("%ñ%") }),
        QStringList { QStringLiteral("Ñandú S.R.L.") });
    QCOMPARE(lista(busca.arg(QStringLiteral("NOMBRE LIKE ?")), { QStringLiteral("álv%") }),
        QStringList { QStringLiteral("Álvarez S.A.") });
    QCOMPARE(lista(busca.arg(QStringLiteral("NOMBRE = ?")), { QStringLiteral("ZAPATA") }),
        QStringList { QStringLiteral("zapata") });
    QCOMPARE(lista(busca.arg(QStringLiteral("NOMBRE LIKE ?")), { QStringLiteral("i%") }),
        (QStringList { QStringLiteral("Iris"), QStringLiteral("İzmir") }));
    // "İ" is "i" to LIKE and to "=" alike, as the server lowers it.
    QCOMPARE(lista(busca.arg(QStringLiteral("NOMBRE LIKE ?")), { QStringLiteral("iz%") }),
        QStringList { QStringLiteral("İzmir") });
    QCOMPARE(lista(busca.arg(QStringLiteral("NOMBRE = ?")), { QStringLiteral("izmir") }),
        QStringList { QStringLiteral("İzmir") });
    QCOMPARE(lista(busca.arg(QStringLiteral("LOWER(NOMBRE) = ?")), { QStringLiteral("izmir") }),
        QStringList { QStringLiteral("İzmir") });
    // The dotless "ı" has "I" for its capital on either engine.
    QCOMPARE(lista(busca.arg(QStringLiteral("UPPER(NOMBRE) = ?")), { QStringLiteral("IRIS") }),
        (QStringList { QStringLiteral("Iris"), QStringLiteral("ıris") }));
}

// On a database created with the C locale the server sorts by bytes and
// folds only ASCII letters: accented names after "z", and "ñ" does not find
// "Ñ". The company's database should be created in Spanish.
void TstOrdenMotores::servidorEnC()
{
    if (!prueba::hayPostgres())
        QSKIP("Sin servidor PostgreSQL de prueba");
    const QString base = QStringLiteral("tst_orden_c_%1").arg(QCoreApplication::applicationPid());
    const QString conexion = QStringLiteral("orden_c");
    auto abre = [&](const QString &nombre, const QString &baseDatos) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
        db.setHostName(qEnvironmentVariable("TARVISOL_TEST_PGHOST"));
        db.setPort(qEnvironmentVariableIntValue("TARVISOL_TEST_PGPORT"));
        db.setUserName(qEnvironmentVariable("TARVISOL_TEST_PGUSER"));
        db.setPassword(qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD"));
        db.setDatabaseName(baseDatos);
        return db.open();
    };
    QVERIFY(abre(QStringLiteral("orden_admin"), QStringLiteral("postgres")));
    auto quita = qScopeGuard([&] {
        QSqlDatabase::database(conexion, false).close();
        QSqlDatabase::removeDatabase(conexion);
        QSqlQuery(QSqlDatabase::database(QStringLiteral("orden_admin")))
            .exec(QStringLiteral("DROP DATABASE IF EXISTS ") + base);
        QSqlDatabase::database(QStringLiteral("orden_admin"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("orden_admin"));
    });
    QSqlQuery admin(QSqlDatabase::database(QStringLiteral("orden_admin")));
    QVERIFY2(admin.exec(QStringLiteral("CREATE DATABASE ") + base
                 + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")),
        qPrintable(admin.lastError().text()));
    QVERIFY(abre(conexion, base));
    QSqlQuery q(QSqlDatabase::database(conexion));
    QVERIFY2(q.exec(QStringLiteral("CREATE EXTENSION citext")), qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE CLIENTES_ORDEN (ID INTEGER, NOMBRE CITEXT)")));
    for (int i = 0; i < kNombres.size(); ++i) {
        q.prepare(QStringLiteral("INSERT INTO CLIENTES_ORDEN (ID, NOMBRE) VALUES (?, ?)"));
        q.addBindValue(i);
        q.addBindValue(kNombres[i]);
        QVERIFY(q.exec());
    }
    QVERIFY(q.exec(QStringLiteral("SELECT NOMBRE FROM CLIENTES_ORDEN ORDER BY NOMBRE, ID")));
    const QStringList enC = lee(q);
    QVERIFY(enC != kOrden);
    for (const char *acentuado : { "Álvarez S.A.", "Ñandú S.R.L.", "Ómnibus del Sur" })
        QVERIFY(enC.indexOf(QString::fromUtf8(acentuado)) > enC.indexOf(QStringLiteral("zapata")));
    QVERIFY(q.exec(QStringLiteral("SELECT NOMBRE FROM CLIENTES_ORDEN WHERE NOMBRE LIKE '%ñ%'")));
    QCOMPARE(lee(q), QStringList());
    QVERIFY(q.exec(QStringLiteral("SELECT NOMBRE FROM CLIENTES_ORDEN WHERE NOMBRE = 'zapata hnos.'")));
    QCOMPARE(lee(q), QStringList { QStringLiteral("Zapata Hnos.") });
}

// Every character with a case, as Qt or the server knows it, lower- and
// upper-cased by the server of a database created in Spanish in one
// statement: the program's one case mapping gives the same, and so do
// SQLite's lower(), upper() and LIKE, the collation CI's equality and the
// lists' own search, character by character.
void TstOrdenMotores::mayusculasYMinusculasComoElServidor()
{
    prueba::BaseDePrueba pg(QStringLiteral("postgresql"));
    REQUIERE_BASE(pg);
    prueba::BaseDePrueba lite(QStringLiteral("sqlite"));
    REQUIERE_BASE(lite);
    // Those the server maps, whether Qt knows them or not.
    const db::Recordset delServidor = pg.sesion().AbrirRecordset(QStringLiteral(
        "SELECT i FROM generate_series(128, 1114111) i WHERE i NOT BETWEEN 55296 AND 57343 "
        "AND (lower(chr(i)) <> chr(i) OR upper(chr(i)) <> chr(i)) ORDER BY i"));
    QVERIFY(delServidor.Abierto());
    QSet<char32_t> conCaso;
    for (const QVariantList &f : delServidor.Filas())
        conCaso.insert(char32_t(f.value(0).toUInt()));
    for (char32_t c = 0x80; c <= QChar::LastValidCodePoint; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString uno = QString::fromUcs4(&c, 1);
        if (uno.toLower() != uno || uno.toUpper() != uno || uno.toCaseFolded() != uno)
            conCaso.insert(c);
    }
    QList<char32_t> caracteres(conCaso.begin(), conCaso.end());
    std::sort(caracteres.begin(), caracteres.end());
    QString todos;
    for (char32_t c : caracteres)
        todos += QString::fromUcs4(&c, 1);

    const db::Recordset servidor = pg.sesion().AbrirRecordset(
        QStringLiteral("SELECT lower(?)::text, upper(?)::text"), { todos, todos });
    QVERIFY(servidor.Abierto());
    const QList<uint> minusculas = servidor.Texto(0).toUcs4();
    const QList<uint> mayusculas = servidor.Texto(1).toUcs4();
    QCOMPARE(minusculas.size(), caracteres.size());
    QCOMPARE(mayusculas.size(), caracteres.size());
    QStringList distintos;
    for (int i = 0; i < caracteres.size(); ++i) {
        const char32_t c = caracteres.at(i);
        const QString uno = QString::fromUcs4(&c, 1);
        const char32_t m = minusculas.at(i);
        const QString suMinuscula = QString::fromUcs4(&m, 1);
        if (db::MinusculaDe(c) != m || db::MayusculaDe(c) != mayusculas.at(i))
            distintos << QStringLiteral("U+%1: %2/%3 en el servidor, %4/%5 aquí")
                             .arg(uint(c), 4, 16, QLatin1Char('0'))
                             .arg(uint(m), 4, 16, QLatin1Char('0'))
                             .arg(mayusculas.at(i), 4, 16, QLatin1Char('0'))
                             .arg(uint(db::MinusculaDe(c)), 4, 16, QLatin1Char('0'))
                             .arg(uint(db::MayusculaDe(c)), 4, 16, QLatin1Char('0'));
        else if (db::ComparaOrdenTexto(uno, suMinuscula) != 0)
            distintos << QStringLiteral("U+%1: no es igual a su minúscula")
                             .arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    QVERIFY2(distintos.isEmpty(), qPrintable(distintos.join(QLatin1Char('\n')).left(2000)));
    const db::Recordset sqlite = lite.sesion().AbrirRecordset(
        QStringLiteral("SELECT lower(?), upper(?), ? LIKE ?"),
        { todos, todos, todos, servidor.Texto(0) });
    QVERIFY(sqlite.Abierto());
    QCOMPARE(sqlite.Texto(0), servidor.Texto(0));
    QCOMPARE(sqlite.Texto(1), servidor.Texto(1));
    QCOMPARE(sqlite.Valor(2).toInt(), 1);
    QCOMPARE(db::PosicionSinCaso(QStringLiteral("·") + todos, servidor.Texto(0)), 1);
}

QTEST_GUILESS_MAIN(TstOrdenMotores)
#include "tst_ordenmotores.moc"
