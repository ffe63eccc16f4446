/*
 * Checks two functions against the same connection text: one must return it without its password
 * item, the other must return that item's value unquoted. Qt Test runs sinClave once per row of
 * sinClave_data, pairing them by name, and QFETCH finds each column by its name and type.
 */
#include "calendar/storage/TextoConexion.h"

#include <QtTest>

using namespace tarvisol::calendar;

// The items of a connection text, braces and quotes included.
class TstTextoConexion : public QObject
{
    Q_OBJECT

private slots:
    // A password in braces or quotes is one item: nothing of it is left
    // behind when the password is taken out, and its value reads whole.
    void sinClave_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("sinClave");
        QTest::addColumn<QString>("clave");
        QTest::newRow("plain") << "Server=db;Uid=ana;Pwd=secreta;DB=cal"
                               << "Server=db;Uid=ana;DB=cal" << "secreta";
        // The } before "ta" does not close the value; the one followed by ; does.
        QTest::newRow("braces with ; and =") << "Server=db;Pwd={se;c=re}ta};DB=cal"
                                             << "Server=db;DB=cal" << "se;c=re}ta";
        // A doubled quote inside quotes stands for one, so a;b""c reads as a;b"c.
        QTest::newRow("double quotes") << "Password=\"a;b\"\"c\";Server=db"
                                       << "Server=db" << "a;b\"c";
        QTest::newRow("single quotes, last item") << "Server=db;pwd='x;y'"
                                                  << "Server=db" << "x;y";
        // A quote that does not open the value is plain text, so the next ; still separates.
        QTest::newRow("quote inside a value") << "Server=d\"b;Pwd=z" << "Server=d\"b" << "z";
        // The empty item between ;; is dropped even with no password to remove.
        QTest::newRow("none") << "Server=db;;Uid=ana" << "Server=db;Uid=ana" << "";
        QTest::newRow("passwd") << "Server=db;PASSWD=s1;DB=cal" << "Server=db;DB=cal" << "s1";
        QTest::newRow("clave") << "clave={a;b};Server=db" << "Server=db" << "a;b";
        QTest::newRow("contraseña") << QStringLiteral("Server=db;CONTRASEÑA=ñ1")
                                    << "Server=db" << QStringLiteral("ñ1");
    }
    void sinClave()
    {
        QFETCH(QString, texto);
        QFETCH(QString, sinClave);
        QFETCH(QString, clave);
        QCOMPARE(ConexionSinClave(texto), sinClave);
        QCOMPARE(ValorDeConexion(texto,
                     { QStringLiteral("Pwd"), QStringLiteral("Password"),
                         QStringLiteral("Passwd"), QStringLiteral("Clave"),
                         QStringLiteral("Contraseña") }),
            clave);
    }
};

QTEST_GUILESS_MAIN(TstTextoConexion)
#include "tst_textoconexion.moc"
