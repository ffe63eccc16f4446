/*
 * Checks the row that ModGlobal::RegistraAcceso writes in CONTROL_ACCESO, on the engines
 * prueba::motores() lists. The session is reached through ModGlobal, so it is shared state: init()
 * resets it and points the data and INI folders at a temporary directory before a test opens its
 * database, and cleanup() resets it again. Two tests call RegistraAcceso on an open session, with
 * the table present and with it dropped; the third counts the rows that IniciaSesion leaves.
 */
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "session/RegistroAcceso.h"
#include "support/AvisosGuionados.h"
#include "SesionGlobal.h"

#include <QtTest>

using tarvisol::db::ClsBaseDatos;

class TstRegistroAcceso : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filaDelAcceso_data();
    void filaDelAcceso();
    void sinTablaSeAvisaYSigue_data() { prueba::motores_data(); }
    void sinTablaSeAvisaYSigue();
    void cadaInicioDeSesionEscribeUnaFila_data() { prueba::motores_data(); }
    void cadaInicioDeSesionEscribeUnaFila();

private:
    QTemporaryDir m_datos;
};

void TstRegistroAcceso::init()
{
    ModGlobal::ReiniciaProceso();
    ClsBaseDatos::setCarpetaDatos(m_datos.path());
    tarvisol::ClsArchivoIni::setCarpeta(m_datos.path());
}

void TstRegistroAcceso::cleanup()
{
    ModGlobal::ReiniciaProceso();
}

void TstRegistroAcceso::filaDelAcceso_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("formulario");
    QTest::addColumn<QString>("tarea");
    const QString ejecutable = ModGlobal::NombreEjecutable().toUpper();
    for (const QString &m : prueba::motores()) {
        // Hands back a pointer because a plain auto return would copy the QTestData, which cannot
        // be copied; the caller dereferences it and streams the columns in. The engine's name
        // keeps the row names distinct.
        auto fila = [&](const char *n) { return &QTest::newRow(qPrintable(m + ": " + n)); };
        *fila("usuario con derecho") << m << "ana" << "Tarvisol" << "TARVISOL" << "AGENDA DE SERVICIOS";
        *fila("usuario sin derecho") << m << "luis" << "Tarvisol" << "TARVISOL" << "";
        *fila("derecho a otro programa") << m << "ana" << "Otro" << "OTRO" << "";
        *fila("usuario con apóstrofo") << m << "O'Brien" << "Tarvisol" << "TARVISOL" << "AGENDA DE SERVICIOS";
        *fila("supervisor sin derecho") << m << "sa" << "Tarvisol" << "TARVISOL" << ejecutable;
        *fila("programa por omisión") << m << "luis" << "" << ejecutable << "";
        // "<BASE>" stands for the session's database name, in upper case.
        *fila("login de la base en mayúsculas") << m << "<BASE>" << "Tarvisol" << "TARVISOL" << ejecutable;
    }
}

// One row per call: machine, user, program and menu caption in upper case,
// the time, and the user's name as it is.
void TstRegistroAcceso::filaDelAcceso()
{
    QFETCH(QString, motor);
    QFETCH(QString, login);
    QFETCH(QString, programa);
    QFETCH(QString, formulario);
    QFETCH(QString, tarea);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;
    QVERIFY(s.Ejecutar("INSERT INTO TA_MENU (Clave, MENU, Proceso, Nombre) "
                       "VALUES ('M1', 'KOVO', 'C:\\SUITE\\TARVISOL.EXE', 'Agenda de servicios')"));
    // Ana gets no right to M2, so the row for "Otro" expects an empty Tarea; the name also holds _
    // and %, which are wildcards in a LIKE.
    QVERIFY(s.Ejecutar("INSERT INTO TA_MENU (Clave, MENU, Proceso, Nombre) "
                       "VALUES ('M2', 'KOVO', 'OTRO_100%.EXE', 'Otro')"));
    // Stored in capitals while the test logs in as "ana": the caption is found only if letter case
    // does not matter.
    QVERIFY(s.Ejecutar("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ANA', 'M1')"));
    QVERIFY(s.Ejecutar("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('O''Brien', 'M1')"));
    const QString loginReal = s.Usuario;
    // The name is known only once the session is open, so the data row carries a marker.
    if (login == "<BASE>")
        login = s.BaseDeDatos.toUpper();
    s.Usuario = login;
    // Ingreso is kept without seconds, so it can be earlier than the call: 10:15:42 is stored as
    // 10:15:00. The minute's margin, here 10:14:42, lets that pass.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-60);

    ModGlobal::RegistraAcceso(programa);
    // Put back before the first check, since a failed QVERIFY or QCOMPARE leaves the function at
    // once.
    s.Usuario = loginReal;

    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(ModGlobal::UsuarioSesion, login);
    const auto rs = s.AbrirRecordset("SELECT * FROM CONTROL_ACCESO");
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.Texto("Maquina"), tarvisol::ClsInfoSistema::NombreMaquina().trimmed().toUpper());
    QCOMPARE(rs.Texto("Usuario"), login.toUpper());
    QCOMPARE(rs.Texto("Formulario"), formulario);
    QCOMPARE(rs.Texto("Tarea"), tarea);
    QCOMPARE(rs.Texto("NombreUsuario"), login);
    const QDateTime ingreso = rs.Fecha("Ingreso");
    QVERIFY(ingreso >= antes && ingreso <= QDateTime::currentDateTime());
    QCOMPARE(ingreso.time().second(), 0);
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) AS N FROM AUX_ERR").Entero("N"), 0);
}

// A row that cannot be written is reported by the batch and the program goes on.
void TstRegistroAcceso::sinTablaSeAvisaYSigue()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Dropped after the session is open, so that it is the call below that finds the table gone.
    QVERIFY(s.Ejecutar("DROP TABLE CONTROL_ACCESO"));
    prueba::AvisosGuionados avisos;
    ModGlobal::RegistraAcceso("Tarvisol");
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador!"));
    QVERIFY(avisos.mostrados.first().texto.startsWith("208 : "));
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) AS N FROM AUX_ERR").Entero("N"), 1);
}

// The session routine writes one row each time it runs, also with the session open.
void TstRegistroAcceso::cadaInicioDeSesionEscribeUnaFila()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    // Set up before the session opens, so that a message shown while opening also fails the last
    // check.
    prueba::AvisosGuionados avisos;
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) AS N FROM CONTROL_ACCESO").Entero("N"), 1);
    QVERIFY(ModGlobal::IniciaSesion(false, QString(), conexion, 3));
    const auto rs = s.AbrirRecordset("SELECT * FROM CONTROL_ACCESO");
    QCOMPARE(rs.RecordCount(), 2);
    // No ORDER BY: either row may come first, and both should hold these values.
    QCOMPARE(rs.Texto("Formulario"), ModGlobal::NombreEjecutable().toUpper());
    QCOMPARE(rs.Texto("NombreUsuario"), s.Usuario);
    QVERIFY(avisos.mostrados.isEmpty());
}

QTEST_GUILESS_MAIN(TstRegistroAcceso)
#include "tst_registroacceso.moc"
