#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/BaseEstadistica.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QRandomGenerator>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

class TstBaseEstadistica : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void primerArranqueCreaLaBase_data() { prueba::motores_data(); }
    void primerArranqueCreaLaBase();
    void tiempoDeEspera_data();
    void tiempoDeEspera();
    void sinEsquemaNoSeCreaNada();
    void claveEsUnAjuste();
    void baseVaciaSeCompleta_data() { prueba::motores_data(); }
    void baseVaciaSeCompleta();
    void claveNuncaEnElRegistroDelServidor_data();
    void claveNuncaEnElRegistroDelServidor();

private:
    bool abre(prueba::BaseDePrueba &b);
    bool existeEstadistica(prueba::BaseDePrueba &b);
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_temporal;
    // Each test's own statistics database (the server is shared), dropped after.
    QString m_nombre;
    std::unique_ptr<ClsBaseDatos> m_limpieza;
    QString m_rol; // a statistics login made by the test, dropped after
};

void TstBaseEstadistica::init()
{
    static int contador = 0;
    ModGlobal::ReiniciaProceso();
    ClsBaseDatos::setCarpetaDatos(m_dir.path());
    tarvisol::ClsArchivoIni::setCarpeta(m_dir.path());
    m_temporal = std::make_unique<QTemporaryDir>();
    qputenv("TEMP", m_temporal->path().toUtf8());
    m_nombre = QStringLiteral("tst_est_%1_%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(++contador);
    qputenv("TARVISOL_BASE_ESTADISTICA", m_nombre.toUtf8());
    qunsetenv("TARVISOL_CLAVE_ESTADISTICA");
}

void TstBaseEstadistica::cleanup()
{
    ModGlobal::ReiniciaProceso();
    if (m_limpieza && m_limpieza->Conectado()) {
        m_limpieza->Ejecutar(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nombre));
    }
    if (m_limpieza && m_limpieza->Conectado() && !m_rol.isEmpty())
        m_limpieza->Ejecutar(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_rol));
    m_rol.clear();
    m_limpieza.reset();
    qunsetenv("TARVISOL_BASE_ESTADISTICA");
    qunsetenv("TARVISOL_USUARIO_ESTADISTICA");
    qunsetenv("TARVISOL_CLAVE_ESTADISTICA");
}

bool TstBaseEstadistica::abre(prueba::BaseDePrueba &b)
{
    if (b.motor == QLatin1String("postgresql") && !m_limpieza)
        m_limpieza = b.otraConexion();
    QString conexion;
    return ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
}

bool TstBaseEstadistica::existeEstadistica(prueba::BaseDePrueba &b)
{
    if (b.motor == QLatin1String("sqlite"))
        return QFileInfo::exists(QFileInfo(b.base).absolutePath() + '/' + m_nombre + ".db");
    return !m_limpieza->AbrirRecordset("SELECT 1 FROM pg_database WHERE datname = ?", { m_nombre })
                .Eof();
}

// The first start creates the statistics database beside the main one,
// writes "TimeOut" as "0" and works with 360 seconds, without a message.
void TstBaseEstadistica::primerArranqueCreaLaBase()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    prueba::AvisosGuionados avisos;
    QVERIFY(abre(b));
    for (const auto &m : avisos.mostrados)
        qWarning() << m.texto;
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(existeEstadistica(b));
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    QVERIFY(ModGlobal::BaseEstadistica().ExisteTabla("TA_CONFIGURACION"));
    QCOMPARE(ModGlobal::CfgJX("TimeOut"), QStringLiteral("0"));
    QCOMPARE(ModGlobal::BaseEstadistica().BuscaValor("TA_CONFIGURACION", "TimeOut", "GRUPO",
                                                     "CLAVE"),
             QStringLiteral("BaseDeDatos"));
    QCOMPARE(int(ModGlobal::TiempoEspera), 360);
    QCOMPARE(ModGlobal::BaseDatos().Conexion().CommandTimeout(), 360);
    // The main session still works on its own database.
    QVERIFY(ModGlobal::BaseDatos().ExisteTabla("TA_CONFIGURACION"));
    QVERIFY(!ModGlobal::BaseDatos().ExisteTabla("TARVISOL_NO_ESTA"));

    // A second call (the monitor's options) reopens the session.
    ModGlobal::ConectaBaseEstadistica();
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstBaseEstadistica::tiempoDeEspera_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QString>("guardado");
    for (const QString &m : prueba::motores()) {
        const QByteArray p = m.toLatin1() + ": ";
        QTest::newRow(p + "120") << m << "120" << 120 << "120";
        QTest::newRow(p + "not a number") << m << "abc" << 360 << "0";
    }
    QTest::newRow("empty") << "sqlite" << "" << 360 << "0";
    QTest::newRow("half to even") << "sqlite" << "2.5" << 2 << "2.5";
    QTest::newRow("beyond 16 bits") << "sqlite" << "40000" << 360 << "40000";
}

// "TimeOut" gives the main session's command time-out; a value that reads
// as 0 is written back as "0" and means 360.
void TstBaseEstadistica::tiempoDeEspera()
{
    QFETCH(QString, motor);
    QFETCH(QString, valor);
    QFETCH(int, segundos);
    QFETCH(QString, guardado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    prueba::AvisosGuionados avisos;
    QVERIFY(abre(b));
    ModGlobal::GrabaCfgJX("TimeOut", valor, QString(), false, "BaseDeDatos", false);
    ModGlobal::ReiniciaProceso();

    QVERIFY(abre(b));
    QCOMPARE(int(ModGlobal::TiempoEspera), segundos);
    QCOMPARE(ModGlobal::BaseDatos().Conexion().CommandTimeout(), segundos);
    QCOMPARE(ModGlobal::CfgJX("TimeOut"), guardado);
    QVERIFY(avisos.mostrados.isEmpty());
}

// Without the schema script the user is told where it was looked for, and
// no statistics database is made.
void TstBaseEstadistica::sinEsquemaNoSeCreaNada()
{
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_BASE(b);
    ClsBaseDatos &principal = ModGlobal::BaseDatos();
    b.configura(principal);
    QVERIFY(principal.Conectar(false));
    ModGlobal::CarpetaPrograma = m_temporal->filePath("programa/");
    prueba::AvisosGuionados avisos;
    ModGlobal::ConectaBaseEstadistica();
    QCOMPARE(avisos.mostrados.size(), 1);
    // The box asks for nothing it cannot take: it names the script and the folder.
    QCOMPARE(avisos.mostrados.at(0).texto,
             "No se encuentra el script de la base de estadísticas \"completojxe.sql\". Se lo "
             "busca en la carpeta del programa ("
                 + QDir::toNativeSeparators(m_temporal->filePath("programa"))
                 + "). Copie el archivo en esa carpeta y vuelva a iniciar el programa; mientras "
                   "tanto sigue sin estadísticas.");
    QCOMPARE(avisos.mostrados.at(0).botones, int(tarvisol::vb::vbOKOnly));
    QVERIFY(!ModGlobal::BaseEstadistica().Conectado());
    QVERIFY(!existeEstadistica(b));
    QCOMPARE(int(ModGlobal::TiempoEspera), 360);
}

// The statistics password is a setting with the program's default.
void TstBaseEstadistica::claveEsUnAjuste()
{
    QCOMPARE(ModGlobal::ClaveEstadistica(), QStringLiteral("RV_MOLINOSVERDE"));
    ModGlobal::ArchivoIni().GrabaValor(ModGlobal::ArchivoIniPrograma, "BaseDeDatos",
                                       "ClaveEstadistica",
                                       tarvisol::ClsUtilidades::EncriptaTexto("Otra-Clave"));
    QCOMPARE(ModGlobal::ClaveEstadistica(), QStringLiteral("Otra-Clave"));
    qputenv("TARVISOL_CLAVE_ESTADISTICA", "De-Entorno");
    QCOMPARE(ModGlobal::ClaveEstadistica(), QStringLiteral("De-Entorno"));
    qunsetenv("TARVISOL_CLAVE_ESTADISTICA");
    ModGlobal::ArchivoIni().BorraValor(ModGlobal::ArchivoIniPrograma, "BaseDeDatos",
                                       "ClaveEstadistica");
}

// A statistics database left without its tables (a first start stopped
// right after making it) is finished by the next start, which then works
// without a message.
void TstBaseEstadistica::baseVaciaSeCompleta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    if (motor == QLatin1String("sqlite")) {
        QFile vacia(QFileInfo(b.base).absolutePath() + '/' + m_nombre + ".db");
        QVERIFY(vacia.open(QIODevice::WriteOnly));
    } else {
        m_limpieza = b.otraConexion();
        QVERIFY(m_limpieza->Ejecutar(QStringLiteral("CREATE DATABASE %1").arg(m_nombre)));
    }
    QVERIFY(existeEstadistica(b));
    prueba::AvisosGuionados avisos;
    QVERIFY(abre(b));
    for (const auto &m : avisos.mostrados)
        qWarning() << m.texto;
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    QVERIFY(ModGlobal::BaseEstadistica().ExisteTabla("TA_CONFIGURACION"));
    QCOMPARE(ModGlobal::CfgJX("TimeOut"), QStringLiteral("0"));
    QCOMPARE(int(ModGlobal::TiempoEspera), 360);

    // The next start finds it whole.
    ModGlobal::ReiniciaProceso();
    QVERIFY(abre(b));
    QCOMPARE(ModGlobal::CfgJX("TimeOut"), QStringLiteral("0"));
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstBaseEstadistica::claveNuncaEnElRegistroDelServidor_data()
{
    QTest::addColumn<bool>("creaRoles");
    QTest::newRow("sin derecho a crear roles") << false;
    QTest::newRow("con derecho a crear roles") << true;
}

// Starts with and without the right to create roles leave no trace of the
// statistics login's password in the server's log: the login is looked for
// before it is made, so no statement fails on it, and it is made with the
// password hashed by the client library. A login made so can log in.
void TstBaseEstadistica::claveNuncaEnElRegistroDelServidor()
{
    QFETCH(bool, creaRoles);
    REQUIERE_POSTGRES();
    const bool requerido = !qEnvironmentVariable("TARVISOL_TEST_REQUIERE_PGLOG").isEmpty();
    const QString rutaLog = qEnvironmentVariable("TARVISOL_TEST_PGLOG");
    const QString usuarioRoles = qEnvironmentVariable("TARVISOL_TEST_PGUSER_ROLES");
    if (rutaLog.isEmpty() || (creaRoles && usuarioRoles.isEmpty())) {
        const char *falta = "Sin el registro del servidor de prueba o su usuario que crea roles "
                            "(TARVISOL_TEST_PGLOG, TARVISOL_TEST_PGUSER_ROLES; "
                            "scripts/pg-prueba.sh los da)";
        if (requerido)
            QFAIL(falta);
        QSKIP(falta);
    }
    QFile log(rutaLog);
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(rutaLog + ": " + log.errorString()));
    const qint64 inicio = log.size();

    const QString clave = QStringLiteral("Clave%1x%2")
                              .arg(QRandomGenerator::global()->generate())
                              .arg(QCoreApplication::applicationPid());
    m_rol = QStringLiteral("tst_rol_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(creaRoles ? 1 : 0);
    qputenv("TARVISOL_CLAVE_ESTADISTICA", clave.toUtf8());
    qputenv("TARVISOL_USUARIO_ESTADISTICA", m_rol.toUtf8());

    prueba::BaseDePrueba b("postgresql");
    REQUIERE_BASE(b);
    m_limpieza = b.otraConexion();
    if (creaRoles)
        b.usuario = usuarioRoles;
    // What the login that creates roles made goes with it, before the test
    // database goes.
    const auto fin = qScopeGuard([&] {
        ModGlobal::ReiniciaProceso();
        if (!creaRoles)
            return;
        const std::unique_ptr<ClsBaseDatos> admin = b.otraConexion();
        admin->Ejecutar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nombre));
        admin->Ejecutar(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_rol));
        m_rol.clear();
    });
    prueba::AvisosGuionados avisos;
    for (int arranque = 0; arranque < 2; ++arranque) {
        ModGlobal::ReiniciaProceso();
        QVERIFY(abre(b));
        QVERIFY(ModGlobal::BaseEstadistica().Conectado());
        // Without its own login the program works there with its own.
        QCOMPARE(ModGlobal::BaseEstadistica().Usuario, creaRoles ? m_rol : b.usuario);
        QCOMPARE(ModGlobal::CfgJX("TimeOut"), QStringLiteral("0"));
    }
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(m_limpieza->AbrirRecordset("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?",
                                        { m_rol })
                 .Valor(0)
                 .toInt(),
             creaRoles ? 1 : 0);

    QVERIFY(log.seek(inicio));
    const QByteArray escrito = log.readAll();
    QVERIFY2(!escrito.contains(clave.toUtf8()), "La clave llegó en claro al registro del servidor");
}

QTEST_MAIN(TstBaseEstadistica)
#include "tst_baseestadistica.moc"
