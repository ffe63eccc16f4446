/*
 * Checks two text parsers that need no database: one splits a session's parameter text of
 * "@Key=value" pieces, parted by semicolons, into named fields, and the other two calls take host
 * and port out of a server's name. The cases are tables of input and expected output, and the
 * tests keep no state between rows.
 */
#include "session/ModGlobal.h"

#include <QtTest>

class TstParametroTexto : public QObject
{
    Q_OBJECT

private slots:
    void lectura_data();
    void lectura();
    void hostServidor_data();
    void hostServidor();
};

// Keys are whole words found in any case and order; values keep what they hold.
void TstParametroTexto::lectura_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("esperado"); // adicional, server, db, usuario, password, caja
    QTest::newRow("completo")
        << "@Server=SRV01;@DbName=ERP;@Usuario=juan;@Password=secreto;@ParametroAdicional=X;@Caja=3"
        << QStringList { "X", "SRV01", "ERP", "juan", "secreto", "3" };
    // Blanks around keys, equals signs and values are dropped, and so is a piece that holds only
    // blanks.
    QTest::newRow("claves en cualquier caja y orden")
        << " ; @CAJA=2; @dbname=ERP ; @SERVER = srv ;@usuario=ANA"
        << QStringList { "", "srv", "ERP", "ANA", "", "2" };
    QTest::newRow("vacío") << "" << QStringList { "", "", "", "", "", "1" };
    QTest::newRow("caja ausente es 1") << "@Server=s" << QStringList { "", "s", "", "", "", "1" };
    // A key that is present but empty stays empty; the default "1" is for a missing @Caja only.
    QTest::newRow("caja vacía al final queda vacía") << "@Server=s;@Caja="
                                                     << QStringList { "", "s", "", "", "", "" };
    // Only the first "=" parts key from value, so "a=b==c" comes through whole.
    QTest::newRow("valor con = se conserva")
        << "@Password=a=b==c;@Usuario=u" << QStringList { "", "", "", "u", "a=b==c", "1" };
    // A semicolon cannot be part of a value: the password ends at "ab", and "cd", which has no
    // key, is ignored.
    QTest::newRow("punto y coma termina el valor")
        << "@Password=ab;cd;@Caja=4" << QStringList { "", "", "", "", "ab", "4" };
    QTest::newRow("UsuarioLogeado no es Usuario")
        << "@Server=s; abcd@ ; @UsuarioLogeado = pedro; @Caja=1"
        << QStringList { "", "s", "", "", "", "1" };
    QTest::newRow("primera aparición gana")
        << "@Usuario=uno;@Usuario=dos" << QStringList { "", "", "", "uno", "", "1" };
    // The value starts after the first "=" and runs to the end of the text, so the second
    // "@ParametroAdicional=" is part of it and not a new key.
    QTest::newRow("adicional al final sin punto y coma")
        << "@Caja=1;@ParametroAdicional=@ParametroAdicional=@Opcion:ALTA|@NroComprobante="
        << QStringList { "@ParametroAdicional=@Opcion:ALTA|@NroComprobante=", "", "", "", "", "1" };
    QTest::newRow("texto escrito para un programa hermano")
        << " ; @server=srv; @dbname=ERP; @usuario=juan; @Password=pw; @ParametroAdicional=; abcd@ ; "
           "@UsuarioLogeado = JUAN; @Caja=1;"
        << QStringList { "", "srv", "ERP", "juan", "pw", "1" };
}

// The expected list is read by position, so each row must give all six values in the order noted
// at its column.
void TstParametroTexto::lectura()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, esperado);
    const ModGlobal::ParametrosSesion p = ModGlobal::LeeParametroTexto(texto);
    QCOMPARE(p.ParametroAdicional, esperado.at(0));
    QCOMPARE(p.Servidor, esperado.at(1));
    QCOMPARE(p.BaseDeDatos, esperado.at(2));
    QCOMPARE(p.Usuario, esperado.at(3));
    QCOMPARE(p.Password, esperado.at(4));
    QCOMPARE(p.Caja, esperado.at(5));
}

// A port of 0 stands for none given or not a number.
void TstParametroTexto::hostServidor_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("puerto");
    QTest::newRow("solo host") << "SRV01" << "SRV01" << 0;
    QTest::newRow("con puerto") << "SRV01:1433" << "SRV01" << 1433;
    QTest::newRow("con red") << "net/SRV01:5432" << "SRV01" << 5432;
    // Only what precedes the first slash is taken off, so "a/b/c" leaves "b/c".
    QTest::newRow("dos barras") << "a/b/c" << "b/c" << 0;
    // The host is cut at the colon even when what follows is not a number.
    QTest::newRow("puerto no numérico") << "h:x" << "h" << 0;
    QTest::newRow("vacío") << "" << "" << 0;
}

void TstParametroTexto::hostServidor()
{
    QFETCH(QString, servidor);
    QFETCH(QString, host);
    QFETCH(int, puerto);
    QCOMPARE(ModGlobal::ObtieneHostServidor(servidor), host);
    QCOMPARE(ModGlobal::ObtienePuertoServidor(servidor), puerto);
}

QTEST_GUILESS_MAIN(TstParametroTexto)
#include "tst_parametrotexto.moc"
