// A statement the server refuses for lack of a right is told in the
// program's words: what was refused, on which object (found from the
// statement and the catalogue, never from the server's words), for which
// login, and that the administrator gives it. The same text whatever
// language the server speaks; its own words stay for the error log.

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ErrorDeBase.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/LoginDePrueba.h"

#include <QtTest>

using namespace tarvisol;

namespace {

// The languages the server is made to speak: its messages untranslated
// (C), in Spanish and in German.
const QStringList kIdiomas
    = { QStringLiteral("C"), QStringLiteral("es_AR.UTF-8"), QStringLiteral("de_DE.UTF-8") };

// The objects of every case, made and owned by the test database's owner;
// the test's login gets every right on them, then loses the row's.
const char *const kObjetos[] = {
    "CREATE TABLE T_A (ID INTEGER, NOMBRE VARCHAR(20))",
    "CREATE TABLE T_B (ID INTEGER, NOMBRE VARCHAR(20))",
    "CREATE TABLE T_S (ID SERIAL, NOMBRE VARCHAR(20))",
    "CREATE VIEW V_A AS SELECT ID, NOMBRE FROM T_A",
    "CREATE FUNCTION F_A() RETURNS INTEGER LANGUAGE sql AS 'SELECT 1'",
    "INSERT INTO T_A (ID, NOMBRE) VALUES (1, 'uno')",
    "INSERT INTO T_B (ID, NOMBRE) VALUES (1, 'uno')",
};

} // namespace

class TstPermisoNegado : public QObject
{
    Q_OBJECT

private slots:
    void nombraLoNegado_data();
    void nombraLoNegado();
};

void TstPermisoNegado::nombraLoNegado_data()
{
    QTest::addColumn<QString>("quita");       // what the owner takes from the login
    QTest::addColumn<QString>("sentencia");   // what the login runs
    QTest::addColumn<bool>("enTransaccion");
    QTest::addColumn<QString>("negado");      // what the text says was refused

    QTest::newRow("leer la segunda tabla de un JOIN")
        << "REVOKE SELECT ON T_B FROM %1"
        << "SELECT A.ID FROM T_A A LEFT JOIN T_B B ON B.ID = A.ID" << false
        << "leer la tabla \"T_B\"";
    QTest::newRow("agregar una fila")
        << "REVOKE INSERT ON T_A FROM %1" << "INSERT INTO T_A (ID, NOMBRE) VALUES (2, 'dos')"
        << false << "agregar datos a la tabla \"T_A\"";
    QTest::newRow("modificar, en una transacción")
        << "REVOKE UPDATE ON T_A FROM %1" << "UPDATE T_A SET NOMBRE = 'otro' WHERE ID = 1"
        << true << "modificar la tabla \"T_A\"";
    QTest::newRow("borrar")
        << "REVOKE DELETE ON T_B FROM %1" << "DELETE FROM T_B WHERE ID = 1" << false
        << "borrar datos de la tabla \"T_B\"";
    QTest::newRow("leer una vista")
        << "REVOKE SELECT ON V_A FROM %1" << "SELECT ID FROM V_A WHERE NOMBRE LIKE 'u%'"
        << false << "leer la vista \"V_A\"";
    QTest::newRow("el número de una fila nueva, que la sentencia no nombra")
        << "REVOKE USAGE, UPDATE ON SEQUENCE t_s_id_seq FROM %1"
        << "INSERT INTO T_S (NOMBRE) VALUES ('tres')" << true
        << "usar la secuencia \"t_s_id_seq\"";
    QTest::newRow("una función")
        << "REVOKE EXECUTE ON FUNCTION F_A() FROM PUBLIC, %1"
        << "SELECT COUNT(*), F_A() FROM T_A" << false << "ejecutar la función \"f_a\"";
    QTest::newRow("la tabla que lee un INSERT, en una transacción")
        << "REVOKE SELECT ON T_B FROM %1"
        << "INSERT INTO T_A (ID, NOMBRE) SELECT ID + 10, NOMBRE FROM T_B" << true
        << "leer la tabla \"T_B\"";
    QTest::newRow("tomar filas para modificarlas")
        << "REVOKE UPDATE ON T_A FROM %1" << "SELECT ID FROM T_A WHERE ID = 1 FOR UPDATE"
        << true << "modificar la tabla \"T_A\"";
    QTest::newRow("la estructura de una tabla de otro dueño")
        << QString() << "ALTER TABLE T_A ADD COLUMN EXTRA INTEGER" << false
        << "cambiar la estructura o los permisos de la tabla \"T_A\"";
}

// The login is refused the row's right on a server speaking each language:
// the number is the refusal's, the text the same in all three and the
// program's, the server's words (each in its language) kept apart and
// written to the error log as the refusal is recorded; the common error
// dialog shows the text.
void TstPermisoNegado::nombraLoNegado()
{
    QFETCH(QString, quita);
    QFETCH(QString, sentencia);
    QFETCH(bool, enTransaccion);
    QFETCH(QString, negado);
    REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    db::ClsBaseDatos &duenio = b.sesion();
    for (const char *sql : kObjetos)
        QVERIFY2(duenio.Ejecutar(QString::fromUtf8(sql)),
            qPrintable(duenio.Errors().PrimeraDescripcion()));
    prueba::LoginDePrueba login(b, "permiso");
    QVERIFY(login.valido());
    QVERIFY(duenio.Ejecutar(QStringLiteral("GRANT ALL ON T_A, T_B, T_S, V_A, t_s_id_seq TO ")
        + login.nombre));
    if (!quita.isEmpty())
        QVERIFY2(duenio.Ejecutar(quita.arg(login.nombre)),
            qPrintable(duenio.Errors().PrimeraDescripcion()));

    QStringList palabrasDelServidor;
    QString texto;
    for (const QString &idioma : kIdiomas) {
        QVERIFY(prueba::Administrador(b.base)->Ejecutar(
            QStringLiteral("ALTER ROLE %1 SET lc_messages = '%2'").arg(login.nombre, idioma)));
        prueba::LogDePrueba log;
        db::ClsBaseDatos s;
        QVERIFY(login.conecta(s));
        if (enTransaccion)
            QVERIFY(s.IniciarTransaccion());
        QVERIFY(!s.Ejecutar(sentencia));
        const db::ErrorConexion e = s.Errors().Item(0);
        QCOMPARE(e.NativeError, db::NativeError::PermisoDenegado);
        QCOMPARE(e.Description,
            QStringLiteral("No tiene permiso para %1 (%2): el servidor de la base de datos no se "
                           "lo da al usuario \"%3\". Pida al administrador de la base de datos "
                           "que le dé ese permiso.")
                .arg(negado, s.Destino(), login.nombre));
        const QString delServidor = e.TextoMotor.section(QLatin1Char('\n'), 0, 0).simplified();
        QVERIFY(!delServidor.isEmpty());
        QVERIFY2(!e.Description.contains(delServidor), qPrintable(e.Description));
        QVERIFY2(!palabrasDelServidor.contains(delServidor), qPrintable(delServidor));
        palabrasDelServidor << delServidor;
        if (!texto.isEmpty())
            QCOMPARE(e.Description, texto);
        texto = e.Description;

        if (enTransaccion)
            QVERIFY(s.DeshacerTransaccion());
        prueba::AvisosGuionados avisos;
        ModGlobal::MuestraErrorDeBase(s, vb::vbOKOnly, QStringLiteral("Prueba"));
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY2(avisos.mostrados.first().texto.contains(texto),
            qPrintable(avisos.mostrados.first().texto));
        QVERIFY2(!avisos.mostrados.first().texto.contains(delServidor),
            qPrintable(avisos.mostrados.first().texto));
        QVERIFY2(log.Lee().simplified().contains(delServidor), qPrintable(log.Lee()));
    }
}

QTEST_GUILESS_MAIN(TstPermisoNegado)
#include "tst_permisonegado.moc"
