#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/BaseEstadistica.h"
#include "session/Configuracion.h"
#include "session/DerechosGrupo.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/DuenoDetenido.h"
#include "support/FallaDeSentencia.h"
#include "support/LoginDePrueba.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using prueba::Administrador;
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
    void arranqueDelProgramaLaDejaParaDespues_data();
    void arranqueDelProgramaLaDejaParaDespues();
    void sinEsquemaNoSeCreaNada();
    void claveEsUnAjuste();
    void baseVaciaSeCompleta_data() { prueba::motores_data(); }
    void baseVaciaSeCompleta();
    void claveNuncaEnElRegistroDelServidor_data();
    void claveNuncaEnElRegistroDelServidor();
    void loginDeEstadistica_data();
    void loginDeEstadistica();
    void usuarioConLoginPropio_data();
    void usuarioConLoginPropio();
    void derechosEnSuSitio_data();
    void derechosEnSuSitio();
    void archivosSoloDelUsuario_data();
    void archivosSoloDelUsuario();
    void claveNuevaPrimeroEnSuArchivo_data();
    void claveNuevaPrimeroEnSuArchivo();
    void baseQueNoSeCrea_data();
    void baseQueNoSeCrea();
    void configuracionRetenida_data();
    void configuracionRetenida();
    void derechosQueFallan_data();
    void derechosQueFallan();
    void existenciaSinLeer_data();
    void existenciaSinLeer();

private:
    // Runs the administrator's script as the test server's administrator.
    bool scriptAdministrador(const QStringList &argumentos, QString *salida = nullptr,
        const QByteArray &entrada = QByteArray());
    // True when `login` logs in to the statistics database with `clave`.
    bool entra(const QString &login, const QString &clave);
    bool abre(prueba::BaseDePrueba &b);
    bool existeEstadistica(prueba::BaseDePrueba &b);
    // A session of the test's login for what it asks of the server as a
    // whole (databases, sessions, rights), on its maintenance database: the
    // program's first start then finds the test's database free and gets
    // the schema copied, as in every test database (a session left in it
    // makes the start lay the schema step by step, several seconds a case).
    static std::unique_ptr<ClsBaseDatos> limpieza(const prueba::BaseDePrueba &b);
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_temporal;
    // Each test's own statistics database (the server is shared), dropped after.
    QString m_nombre;
    std::unique_ptr<ClsBaseDatos> m_limpieza;
    QString m_rol; // a statistics login made by the test, dropped after
    QStringList m_logins; // other logins made by the test, dropped after
};

namespace {
// The password every statistics login had before each got its own.
const QString ClaveDeFabrica = QStringLiteral("RV_MOLINOSVERDE");

// The statistics password the workstation keeps, read back.
QString claveGuardada()
{
    return tarvisol::ClsUtilidades::DesencriptaTexto(ModGlobal::ArchivoIni().LeeValor(
        ModGlobal::ArchivoIniPrograma, "BaseDeDatos", "ClaveEstadistica").trimmed());
}
} // namespace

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
    for (const char *clave : { "ClaveEstadistica", "ClaveEstadisticaRevisada" })
        ModGlobal::ArchivoIni().BorraValor(ModGlobal::ArchivoIniPrograma, "BaseDeDatos", clave);
}

void TstBaseEstadistica::cleanup()
{
    ModGlobal::ReiniciaProceso();
    if (m_limpieza && m_limpieza->Conectado()) {
        const QString borra
            = QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nombre);
        // A session of a login the test made may still be going (its end
        // reaches the server a moment later): only the administrator ends it.
        if (!m_limpieza->Ejecutar(borra) && (!m_rol.isEmpty() || !m_logins.isEmpty()))
            Administrador()->Ejecutar(borra);
    }
    if (m_limpieza && (!m_rol.isEmpty() || !m_logins.isEmpty())) {
        // Roles only the administrator drops, once nothing refers to them.
        const std::unique_ptr<ClsBaseDatos> admin = Administrador();
        for (const QString &rol : m_logins + QStringList { m_rol }) {
            if (!rol.isEmpty())
                admin->Ejecutar(QStringLiteral("DROP ROLE IF EXISTS %1").arg(rol));
        }
    }
    m_rol.clear();
    m_logins.clear();
    m_limpieza.reset();
    qunsetenv("TARVISOL_BASE_ESTADISTICA");
    qunsetenv("TARVISOL_USUARIO_ESTADISTICA");
    qunsetenv("TARVISOL_CLAVE_ESTADISTICA");
}

bool TstBaseEstadistica::abre(prueba::BaseDePrueba &b)
{
    if (b.motor == QLatin1String("postgresql") && !m_limpieza)
        m_limpieza = limpieza(b);
    QString conexion;
    return ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
}

std::unique_ptr<ClsBaseDatos> TstBaseEstadistica::limpieza(const prueba::BaseDePrueba &b)
{
    auto s = std::make_unique<ClsBaseDatos>();
    b.configura(*s);
    s->BaseDeDatos = QStringLiteral("postgres");
    s->Conectar(false);
    return s;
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
    QTest::addColumn<bool>("anotado"); // refused, with a line in the error log
    for (const QString &m : prueba::motores()) {
        const QByteArray p = m.toLatin1() + ": ";
        QTest::newRow(p + "120") << m << "120" << 120 << "120" << false;
        QTest::newRow(p + "not a number") << m << "abc" << 360 << "0" << false;
        QTest::newRow(p + "1: under the floor") << m << "1" << 360 << "1" << true;
    }
    QTest::newRow("empty") << "sqlite" << "" << 360 << "0" << false;
    QTest::newRow("half to even, at the floor") << "sqlite" << "30.5" << 30 << "30.5" << false;
    QTest::newRow("29: under the floor") << "sqlite" << "29" << 360 << "29" << true;
    QTest::newRow("2.5: under the floor") << "sqlite" << "2.5" << 360 << "2.5" << true;
    QTest::newRow("negative") << "sqlite" << "-5" << 360 << "-5" << true;
    QTest::newRow("beyond 16 bits") << "sqlite" << "40000" << 360 << "40000" << false;
}

// "TimeOut" gives the main session's command time-out; a value that reads
// as 0 is written back as "0" and means 360. One under 30 seconds (which
// the statistics login may write for every workstation) is left aside and
// logged, and stays as written.
void TstBaseEstadistica::tiempoDeEspera()
{
    QFETCH(QString, motor);
    QFETCH(QString, valor);
    QFETCH(int, segundos);
    QFETCH(QString, guardado);
    QFETCH(bool, anotado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    qputenv("TMP", m_temporal->path().toUtf8());
    const auto sinTmp = qScopeGuard([] { qunsetenv("TMP"); });
    prueba::AvisosGuionados avisos;
    QVERIFY(abre(b));
    ModGlobal::GrabaCfgJX("TimeOut", valor, QString(), false, "BaseDeDatos", false);
    ModGlobal::ReiniciaProceso();
    QFile::remove(m_temporal->filePath("JXERR.LOG"));

    QVERIFY(abre(b));
    QCOMPARE(int(ModGlobal::TiempoEspera), segundos);
    QCOMPARE(ModGlobal::BaseDatos().Conexion().CommandTimeout(), segundos);
    QCOMPARE(ModGlobal::CfgJX("TimeOut"), guardado);
    QVERIFY(avisos.mostrados.isEmpty());
    QFile log(m_temporal->filePath("JXERR.LOG"));
    const QString lineas = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll())
                                                         : QString();
    QCOMPARE(lineas.contains("Se ignora TimeOut=" + valor + " de la base de estadísticas"),
        anotado);
}

void TstBaseEstadistica::arranqueDelProgramaLaDejaParaDespues_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("nueva"); // a server without the statistics database
    QTest::addColumn<bool>("alAsentarse"); // opened by the settled window, else by a read
    QTest::addColumn<int>("segundos");
    for (const QString &m : prueba::motores()) {
        const QByteArray p = m.toLatin1() + ": ";
        QTest::newRow(p + "TimeOut 120, window settled") << m << false << true << 120;
        QTest::newRow(p + "TimeOut 120, first read") << m << false << false << 120;
        QTest::newRow(p + "new server, window settled") << m << true << true << 360;
    }
}

// The main program's start on a server opens no statistics session before
// its window has settled; then (or at the first read, if one comes sooner)
// the session opens, a new server's statistics database is made and the
// main session takes "TimeOut" as the start would have. The embedded
// database opens it during the start, as before.
void TstBaseEstadistica::arranqueDelProgramaLaDejaParaDespues()
{
    QFETCH(QString, motor);
    QFETCH(bool, nueva);
    QFETCH(bool, alAsentarse);
    QFETCH(int, segundos);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    const bool servidor = motor == QLatin1String("postgresql");
    prueba::AvisosGuionados avisos;
    if (!nueva) {
        QVERIFY(abre(b));
        ModGlobal::GrabaCfgJX("TimeOut", "120", QString(), false, "BaseDeDatos", false);
        ModGlobal::ReiniciaProceso();
    }
    // The server's own view of the statistics sessions and of the main one's time-out.
    const auto sesionesEstadistica = [&] {
        return m_limpieza->AbrirRecordset(
            "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ?", { m_nombre })
            .Valor(0)
            .toInt();
    };
    const auto tiempoDelServidor = [] {
        return ModGlobal::BaseDatos().AbrirRecordset("SHOW statement_timeout").Texto(0);
    };

    // The first start's session, closed a moment ago, is still listed by
    // the server until its process has ended: only one this start opens
    // counts.
    if (servidor && !nueva)
        QTRY_COMPARE_WITH_TIMEOUT(sesionesEstadistica(), 0, 30000);

    ModGlobal::DifiereBaseEstadistica();
    QVERIFY(abre(b));
    if (servidor) {
        QCOMPARE(existeEstadistica(b), !nueva);
        QCOMPARE(sesionesEstadistica(), 0);
        QCOMPARE(int(ModGlobal::TiempoEspera), 360);
        QCOMPARE(ModGlobal::BaseDatos().Conexion().CommandTimeout(), 360);
        QCOMPARE(tiempoDelServidor(), QStringLiteral("6min"));
    } else {
        QVERIFY(existeEstadistica(b));
        QCOMPARE(int(ModGlobal::TiempoEspera), segundos);
    }

    if (alAsentarse) {
        // The main window holds the file check until it has settled.
        // On a server its log-in runs on another thread, and the time-out
        // arrives through the event loop.
        ModGlobal::RetieneComprobacionArchivo();
        ModGlobal::SueltaComprobacionArchivo();
        // (A log-in and the check of what is there may take a while on a
        // loaded server: the wait ends as soon as it has arrived.)
        QTRY_COMPARE_WITH_TIMEOUT(int(ModGlobal::TiempoEspera), segundos, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(
            ModGlobal::BaseDatos().Conexion().CommandTimeout(), segundos, 60000);
        QCOMPARE(ModGlobal::CfgJX("TimeOut"), nueva ? QStringLiteral("0") : QStringLiteral("120"));
    } else {
        QCOMPARE(ModGlobal::CfgJX("TimeOut"), QStringLiteral("120"));
        QCOMPARE(int(ModGlobal::TiempoEspera), segundos);
        QCOMPARE(ModGlobal::BaseDatos().Conexion().CommandTimeout(), segundos);
    }
    QVERIFY(existeEstadistica(b));
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    QVERIFY(ModGlobal::BaseEstadistica().ExisteTabla("TA_CONFIGURACION"));
    if (servidor) {
        QCOMPARE(sesionesEstadistica(), 1);
        QCOMPARE(tiempoDelServidor(),
            segundos == 120 ? QStringLiteral("2min") : QStringLiteral("6min"));
    }
    // The main session still works on its own database.
    QVERIFY(ModGlobal::BaseDatos().ExisteTabla("TA_CONFIGURACION"));
    for (const auto &m : avisos.mostrados)
        qWarning() << m.texto;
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

bool TstBaseEstadistica::entra(const QString &login, const QString &clave)
{
    ClsBaseDatos s;
    s.Servidor = qEnvironmentVariable("TARVISOL_TEST_PGHOST");
    s.Puerto = qEnvironmentVariableIntValue("TARVISOL_TEST_PGPORT");
    s.BaseDeDatos = m_nombre;
    s.Usuario = login;
    s.Clave = clave;
    return s.Conectar(false);
}

bool TstBaseEstadistica::scriptAdministrador(const QStringList &argumentos, QString *salida,
    const QByteArray &entrada)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("PGHOST", qEnvironmentVariable("TARVISOL_TEST_PGHOST"));
    e.insert("PGPORT", qEnvironmentVariable("TARVISOL_TEST_PGPORT"));
    e.insert("PGUSER", qEnvironmentVariable("TARVISOL_TEST_PGADMIN"));
    e.insert("PGPASSWORD", qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD"));
    p.setProcessEnvironment(e);
    p.start("bash", QStringList { TARVISOL_SCRIPTS "/roles-postgres.sh" } + argumentos);
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return false;
    }
    if (salida)
        *salida = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

// The statistics password is a setting with no default: no built-in password.
void TstBaseEstadistica::claveEsUnAjuste()
{
    QCOMPARE(ModGlobal::ClaveEstadistica(), QString());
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
        m_limpieza = limpieza(b);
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
    QTest::addColumn<bool>("conLogin");
    QTest::newRow("sin login de estadísticas") << false;
    QTest::newRow("login hecho por el script del administrador") << true;
}

// Starts with and without a statistics login leave no trace of its password
// in the server's log and make no role: the administrator's script makes the
// login (out of the log), the login is looked for before it is tried, and the
// password kept scrambled in the INI file opens it.
void TstBaseEstadistica::claveNuncaEnElRegistroDelServidor()
{
    QFETCH(bool, conLogin);
    REQUIERE_ADMINISTRADOR();
    const QString rutaLog = qEnvironmentVariable("TARVISOL_TEST_PGLOG");
    if (rutaLog.isEmpty()) {
        const char *falta = "Sin el registro del servidor de prueba (TARVISOL_TEST_PGLOG; "
                            "scripts/pg-prueba.sh lo da)";
        if (!qEnvironmentVariable("TARVISOL_TEST_REQUIERE_PGLOG").isEmpty())
            QFAIL(falta);
        QSKIP(falta);
    }
    QFile log(rutaLog);
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(rutaLog + ": " + log.errorString()));
    const qint64 inicio = log.size();

    m_rol = QStringLiteral("tst_rol_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(conLogin ? 1 : 0);
    qputenv("TARVISOL_USUARIO_ESTADISTICA", m_rol.toUtf8());
    prueba::BaseDePrueba b("postgresql");
    REQUIERE_BASE(b);
    m_limpieza = limpieza(b);
    QString clave;
    if (conLogin) {
        QString salida;
        QVERIFY(scriptAdministrador({ "estadistica" }, &salida));
        const QString linea = salida.section("ClaveEstadistica=", 1).trimmed();
        QVERIFY2(!linea.isEmpty(), qPrintable(salida));
        ModGlobal::ArchivoIni().GrabaValor(ModGlobal::ArchivoIniPrograma, "BaseDeDatos",
            "ClaveEstadistica", linea);
        clave = claveGuardada();
        QCOMPARE(clave.size(), 24);
    }
    prueba::AvisosGuionados avisos;
    for (int arranque = 0; arranque < 2; ++arranque) {
        ModGlobal::ReiniciaProceso();
        QVERIFY(abre(b));
        QVERIFY(ModGlobal::BaseEstadistica().Conectado());
        // Without its own login the program works there with its own.
        QCOMPARE(ModGlobal::BaseEstadistica().Usuario, conLogin ? m_rol : b.usuario);
        QCOMPARE(ModGlobal::CfgJX("TimeOut"), QStringLiteral("0"));
    }
    ModGlobal::ReiniciaProceso();
    QVERIFY(avisos.mostrados.isEmpty());

    QVERIFY(log.seek(inicio));
    const QByteArray escrito = log.readAll();
    if (conLogin)
        QVERIFY2(!escrito.contains(clave.toUtf8()), "La clave llegó en claro al registro del servidor");
    // The server's log is shared with the tests running beside this one,
    // which make roles of their own: only this login's making counts here.
    for (const QByteArray &linea : escrito.split('\n'))
        QVERIFY2(!(linea.contains("CREATE ROLE") && linea.contains(m_rol.toUtf8())),
            linea.constData());
}

void TstBaseEstadistica::loginDeEstadistica_data()
{
    QTest::addColumn<bool>("deFabrica");
    QTest::newRow("login de una instalación anterior, con la clave de fábrica") << true;
    QTest::newRow("login hecho por el script del administrador") << false;
}

// The statistics login: one that still takes the built-in password gets one
// of its own at the next start, kept scrambled in the INI file, after which
// the built-in one is refused. The login writes only its own keys of the
// statistics configuration: the backup's settings (the cloud copy's folder
// and the like) it can neither change, add nor remove, though it reads them;
// the program's own login still sets them. Nobody else may connect there.
void TstBaseEstadistica::loginDeEstadistica()
{
    QFETCH(bool, deFabrica);
    REQUIERE_ADMINISTRADOR();
    m_rol = QStringLiteral("tst_est_login_%1").arg(QCoreApplication::applicationPid());
    qputenv("TARVISOL_USUARIO_ESTADISTICA", m_rol.toUtf8());
    prueba::BaseDePrueba b("postgresql");
    REQUIERE_BASE(b);
    m_limpieza = limpieza(b);
    const mode_t umaskAntes = ::umask(022);
    const auto restaura = qScopeGuard([umaskAntes] { ::umask(umaskAntes); });
    const QString ini = tarvisol::ClsArchivoIni::RutaDe(ModGlobal::ArchivoIniPrograma);
    if (deFabrica) {
        QVERIFY(Administrador()->Ejecutar(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(m_rol, ClaveDeFabrica)));
        // The INI file the new password goes to is new, in a folder an
        // older version left open.
        QFile::remove(ini);
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
    } else {
        QString salida;
        QVERIFY(scriptAdministrador({ "estadistica" }, &salida));
        ModGlobal::ArchivoIni().GrabaValor(ModGlobal::ArchivoIniPrograma, "BaseDeDatos",
            "ClaveEstadistica", salida.section("ClaveEstadistica=", 1).trimmed());
    }

    prueba::AvisosGuionados avisos;
    QVERIFY(abre(b));
    QVERIFY(avisos.mostrados.isEmpty());
    ClsBaseDatos &estadistica = ModGlobal::BaseEstadistica();
    QVERIFY(estadistica.Conectado());
    QCOMPARE(estadistica.Usuario, m_rol);
    const QString clave = claveGuardada();
    QCOMPARE(clave.size(), 24);
    QCOMPARE(estadistica.Clave, clave);
    // The password is its user's alone to read.
    const auto modo = [](const QString &ruta) {
        struct stat st {};
        return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777)
                                                                     : -1;
    };
    QCOMPARE(modo(ini), 0600);
    QCOMPARE(modo(m_dir.path()), 0700);
    QVERIFY(!entra(m_rol, ClaveDeFabrica));
    QVERIFY(entra(m_rol, clave));

    // The program's own login sets the backup; the statistics login cannot.
    ClsBaseDatos duena;
    b.configura(duena);
    duena.BaseDeDatos = m_nombre;
    QVERIFY(duena.Conectar(false));
    QVERIFY(duena.Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (?, ?)",
        { "DirectorioGDrive", "/srv/copias" }));
    const auto valor = [&duena](const QString &clave) {
        return duena.AbrirRecordset("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = ?",
            { clave }).Texto(0);
    };
    struct Intento
    {
        const char *que;
        QString sql;
        QVariantList valores;
    };
    const Intento intentos[] = {
        { "cambiar la carpeta de la nube",
            "UPDATE TA_CONFIGURACION SET VALOR = ? WHERE CLAVE = ?",
            { "/tmp/de-otro", "DirectorioGDrive" } },
        { "copiar también las bases maestras",
            "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (?, ?)",
            { "IncluirDbMaestras", "SI" } },
        { "borrar la carpeta de la nube", "DELETE FROM TA_CONFIGURACION WHERE CLAVE = ?",
            { "DirectorioGDrive" } },
        { "volver su clave propia la de la nube",
            "UPDATE TA_CONFIGURACION SET CLAVE = ? WHERE CLAVE = ?",
            { "DirectorioGDrive", "TimeOut" } },
        { "hacerse una tabla", "CREATE TABLE tst_propia (x INTEGER)", {} },
    };
    for (const Intento &i : intentos) {
        int filas = 0;
        const bool hecho = estadistica.Ejecutar(i.sql, i.valores, &filas);
        estadistica.Conexion().Errors.Clear();
        QVERIFY2(!hecho || filas == 0, i.que);
    }
    ModGlobal::GrabaCfgJX("DirectorioGDrive", "/tmp/de-otro");
    estadistica.Conexion().Errors.Clear();
    QCOMPARE(valor("DirectorioGDrive"), QStringLiteral("/srv/copias"));
    QCOMPARE(valor("IncluirDbMaestras"), QString());
    QCOMPARE(ModGlobal::CfgJX("DirectorioGDrive"), QStringLiteral("/srv/copias"));
    // Its own keys it keeps writing.
    ModGlobal::GrabaCfgJX("TimeOut", "120", QString(), false, "BaseDeDatos", false);
    QCOMPARE(valor("TimeOut"), QStringLiteral("120"));

    // Only the program's logins connect.
    QCOMPARE(m_limpieza->AbrirRecordset(
        "SELECT CASE WHEN has_database_privilege('public', ?, 'CONNECT') THEN 1 ELSE 0 END",
        { m_nombre }).Valor(0).toInt(), 0);
    duena.Desconectar();

    // The next start finds the login's own password.
    ModGlobal::ReiniciaProceso();
    QVERIFY(abre(b));
    QCOMPARE(ModGlobal::BaseEstadistica().Usuario, m_rol);
    QCOMPARE(claveGuardada(), clave);
    QVERIFY(avisos.mostrados.isEmpty());
    ModGlobal::ReiniciaProceso();
}

void TstBaseEstadistica::usuarioConLoginPropio_data()
{
    QTest::addColumn<bool>("enElGrupo");
    QTest::newRow("login del grupo de usuarios del programa") << true;
    QTest::newRow("login fuera del grupo") << false;
}

// A second program user logs in with a PostgreSQL login of his own, made by
// the administrator's script in the program users' group: the program's
// objects are granted to the group, so he starts, reads and writes, his
// statistics session too. A login outside the group does not start.
void TstBaseEstadistica::usuarioConLoginPropio()
{
    QFETCH(bool, enElGrupo);
    REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b("postgresql");
    REQUIERE_BASE(b);
    m_limpieza = limpieza(b);
    // The owner's first start lays out the tables.
    prueba::AvisosGuionados avisos;
    QVERIFY(abre(b));
    ModGlobal::ReiniciaProceso();

    const QString login = QStringLiteral("tst_ana_%1_%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(enElGrupo ? 1 : 0);
    m_logins << login;
    const QByteArray clave = "Clave de Ana; 1";
    if (enElGrupo) {
        QVERIFY(scriptAdministrador({ "usuario", login }, nullptr, clave + '\n'));
    } else {
        QVERIFY(Administrador()->Ejecutar(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(login, clave)));
    }

    QString conexion;
    qputenv("TARVISOL_PASSWORD", clave);
    const bool entro = ModGlobal::IniciaSesion(false,
        QStringLiteral("@Server=%1:%2;@DbName=%3;@Usuario=%4;@Caja=1")
            .arg(b.servidor)
            .arg(b.puerto)
            .arg(b.base, login),
        conexion, 3);
    qunsetenv("TARVISOL_PASSWORD");
    QCOMPARE(entro, enElGrupo);
    if (!enElGrupo) {
        ModGlobal::ReiniciaProceso();
        return;
    }
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QCOMPARE(s.Usuario, login);
    QVERIFY(s.Ejecutar("INSERT INTO MV_AGENDA (NOMBREAGENDA, NOTASDELDIA) VALUES (?, ?)",
        { login, "nota de Ana" }));
    QCOMPARE(s.AbrirRecordset("SELECT NOTASDELDIA FROM MV_AGENDA WHERE NOMBREAGENDA = ?",
                  { login }).Texto(0),
        QStringLiteral("nota de Ana"));
    // Her statistics session works too, with her own login.
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    QCOMPARE(ModGlobal::BaseEstadistica().Usuario, login);
    QCOMPARE(ModGlobal::CfgJX("TimeOut"), QStringLiteral("0"));
    for (const auto &m : avisos.mostrados)
        qWarning() << m.texto;
    QVERIFY(avisos.mostrados.isEmpty());
    ModGlobal::ReiniciaProceso();
}

void TstBaseEstadistica::derechosEnSuSitio_data()
{
    // Run by the database's owner: %1 the login, %2 the group, %3 the database.
    QTest::addColumn<QString>("rompe");
    QTest::newRow("abierta a PUBLIC") << "GRANT CONNECT ON DATABASE %3 TO PUBLIC";
    QTest::newRow("el login sin su política") << "DROP POLICY escribe_%1 ON TA_CONFIGURACION";
    QTest::newRow("el grupo sin su política") << "DROP POLICY \"escribe_%2\" ON TA_CONFIGURACION";
    // A database from an older server: anyone may create in its schema public.
    QTest::newRow("el esquema public abierto")
        << "GRANT CREATE ON SCHEMA public TO PUBLIC; COMMENT ON DATABASE %3 IS NULL";
}

// Whether the statistics database's rights are in place is read on the
// main session, from the catalogues all databases share: a start that finds
// them so does not log in as the owner to look. Each right taken away is
// seen, and the next start gives it back.
void TstBaseEstadistica::derechosEnSuSitio()
{
    QFETCH(QString, rompe);
    REQUIERE_ADMINISTRADOR();
    m_rol = QStringLiteral("tst_est_der_%1").arg(QCoreApplication::applicationPid());
    qputenv("TARVISOL_USUARIO_ESTADISTICA", m_rol.toUtf8());
    prueba::BaseDePrueba b("postgresql");
    REQUIERE_BASE(b);
    m_limpieza = limpieza(b);
    QString salida;
    QVERIFY(scriptAdministrador({ "estadistica" }, &salida));
    ModGlobal::ArchivoIni().GrabaValor(ModGlobal::ArchivoIniPrograma, "BaseDeDatos",
        "ClaveEstadistica", salida.section("ClaveEstadistica=", 1).trimmed());
    prueba::AvisosGuionados avisos;
    QVERIFY(abre(b));
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    ClsBaseDatos &principal = ModGlobal::BaseDatos();
    const QString grupo = ModGlobal::GrupoUsuarios(principal);
    if (rompe.contains(QLatin1String("%2")) && grupo.isEmpty())
        QSKIP("El servidor de prueba no tiene el grupo de usuarios del programa");
    const auto enSuSitio = [&] {
        return ModGlobal::DerechosEstadisticaEnSuSitio(principal, m_nombre, grupo, m_rol);
    };
    QVERIFY(enSuSitio());
    // Another database, or one without its rights yet, is not taken for it.
    QVERIFY(!ModGlobal::DerechosEstadisticaEnSuSitio(principal, m_nombre + "x", grupo, m_rol));
    QVERIFY(!ModGlobal::DerechosEstadisticaEnSuSitio(principal, b.base, grupo, m_rol));

    ClsBaseDatos duena;
    b.configura(duena);
    duena.BaseDeDatos = m_nombre;
    QVERIFY(duena.Conectar(false));
    QString sql = rompe;
    sql.replace(QLatin1String("%1"), m_rol).replace(QLatin1String("%2"), grupo);
    sql.replace(QLatin1String("%3"), m_nombre);
    for (const QString &sentencia : sql.split(QLatin1String("; ")))
        QVERIFY2(duena.Ejecutar(sentencia),
            qPrintable(duena.Errors().Count() ? duena.Errors().Item(0).Description : QString()));
    duena.Desconectar();
    QVERIFY(!enSuSitio());

    ModGlobal::ReiniciaProceso();
    QVERIFY(abre(b));
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    QCOMPARE(ModGlobal::BaseEstadistica().Usuario, m_rol);
    QVERIFY(ModGlobal::DerechosEstadisticaEnSuSitio(ModGlobal::BaseDatos(), m_nombre,
        ModGlobal::GrupoUsuarios(ModGlobal::BaseDatos()), m_rol));
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(duena.Conectar(false));
    const auto abierto = duena.AbrirRecordset(
        "SELECT CASE WHEN has_schema_privilege('public', 'public', 'CREATE') THEN 1 ELSE 0 END");
    QVERIFY(!abierto.Eof());
    QCOMPARE(abierto.Valor(0).toInt(), 0);
    duena.Desconectar();
    ModGlobal::ReiniciaProceso();
}

void TstBaseEstadistica::archivosSoloDelUsuario_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("antes");
    QTest::newRow("carpeta nueva") << "sqlite" << "nada";
    QTest::newRow("de una versión anterior: 0755 y 0644") << "sqlite" << "abierta";
    QTest::newRow("de antes, con un archivo de otro usuario") << "sqlite" << "con ajeno";
    // The data folder holds no database here: the start makes it for the
    // queries' catalogue alone.
    QTest::newRow("carpeta nueva, la base en el servidor") << "postgresql" << "nada";
}

// The company's data is its user's alone: under the usual umask the data
// folder is made readable by him only, and so are the files the program
// creates there (the main database, its -wal and -shm, the statistics one,
// the queries' catalogue), from the first start on;
// a folder an older version left open (0755, its files 0644) is closed at
// start, and a file of another user there is named in the error log.
void TstBaseEstadistica::archivosSoloDelUsuario()
{
    QFETCH(QString, motor);
    QFETCH(QString, antes);
    const bool sqlite = motor == QLatin1String("sqlite");
    prueba::BaseDePrueba b(motor);
    if (!sqlite) {
        REQUIERE_BASE(b);
        m_limpieza = limpieza(b);
    }
    const mode_t umaskAntes = ::umask(022);
    const auto restaura = qScopeGuard([umaskAntes] { ::umask(umaskAntes); });
    const QString carpeta = m_temporal->filePath("datos/tarvisol");
    ClsBaseDatos::setCarpetaDatos(carpeta);
    qputenv("TMP", m_temporal->path().toUtf8());
    const auto vuelve = qScopeGuard([this] {
        ModGlobal::ReiniciaProceso();
        ClsBaseDatos::setCarpetaDatos(m_dir.path());
        qunsetenv("TMP");
    });
    const auto modo = [](const QString &ruta) {
        struct stat st {};
        return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? int(st.st_mode & 0777)
                                                                     : -1;
    };
    const QStringList archivos = sqlite
        ? QStringList { QStringLiteral("tarvisol.db"), QStringLiteral("tarvisol.db-wal"),
              QStringLiteral("tarvisol.db-shm"), m_nombre + QStringLiteral(".db"),
              QStringLiteral("consultas.jxw") }
        : QStringList { QStringLiteral("consultas.jxw") };
    const QString parametro = sqlite
        ? QStringLiteral("@Server=sqlite;@DbName=tarvisol.db;@Caja=1")
        : b.parametroTexto();
    const auto inicia = [&parametro] {
        QString conexion;
        return ModGlobal::IniciaSesion(false, parametro, conexion, 3);
    };
    const QString ajeno = carpeta + QStringLiteral("/de-otro.txt");
    if (antes != QLatin1String("nada")) {
        // The files as an older version left them: made by the program,
        // then opened to every user as a 022 umask made them then.
        prueba::AvisosGuionados avisos;
        QVERIFY(inicia());
        QVERIFY(ModGlobal::BaseDatos().Ejecutar(
            "INSERT INTO MV_AGENDA (NOMBREAGENDA, NOTASDELDIA) VALUES ('ANA', 'x')"));
        for (const QString &archivo : archivos)
            QVERIFY(::chmod(QFile::encodeName(carpeta + '/' + archivo).constData(), 0644) == 0);
        QVERIFY(::chmod(QFile::encodeName(carpeta).constData(), 0755) == 0);
        ModGlobal::ReiniciaProceso();
        QCOMPARE(modo(carpeta + QStringLiteral("/tarvisol.db")), 0644);
        if (antes == QLatin1String("con ajeno")) {
            if (::geteuid() != 0)
                QSKIP("hace falta root para dar un archivo a otro usuario");
            QFile f(ajeno);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(::chown(QFile::encodeName(ajeno).constData(), 65534, 65534) == 0);
            QVERIFY(::chmod(QFile::encodeName(ajeno).constData(), 0644) == 0);
        }
    }
    QFile::remove(m_temporal->filePath("JXERR.LOG"));

    prueba::AvisosGuionados avisos;
    QVERIFY(inicia());
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    if (sqlite) {
        QVERIFY(ModGlobal::BaseDatos().Ejecutar(
            "INSERT INTO MV_AGENDA (NOMBREAGENDA, NOTASDELDIA) VALUES ('ANA', 'y')"));
        QCOMPARE(ModGlobal::BaseDatos()
                     .AbrirRecordset("SELECT COUNT(*) FROM MV_AGENDA WHERE NOMBREAGENDA = 'ANA'")
                     .Texto(0),
            antes == QLatin1String("nada") ? QStringLiteral("1") : QStringLiteral("2"));
    }

    QCOMPARE(modo(m_temporal->filePath("datos")), 0700);
    QCOMPARE(modo(carpeta), 0700);
    for (const QString &archivo : archivos) {
        const int m = modo(carpeta + '/' + archivo);
        QVERIFY2(m == 0600, qPrintable(archivo + ": " + QString::number(m, 8)));
    }
    QVERIFY(avisos.mostrados.isEmpty());
    QFile log(m_temporal->filePath("JXERR.LOG"));
    const QString lineas = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll())
                                                         : QString();
    if (antes == QLatin1String("con ajeno")) {
        QCOMPARE(modo(ajeno), 0644);
        QCOMPARE(lineas.count(ajeno), 1);
    } else {
        QVERIFY2(lineas.isEmpty(), qPrintable(lineas));
    }
}

void TstBaseEstadistica::claveNuevaPrimeroEnSuArchivo_data()
{
    QTest::addColumn<QString>("falla");
    QTest::addColumn<QString>("motivo"); // in the box
    QTest::newRow("el archivo lo tiene otro programa hasta el final")
        << "archivo"
        << "otro programa lo tiene tomado";
    QTest::newRow("el servidor no toma la clave nueva (sesiones de solo lectura)")
        << "servidor"
        << "el servidor no la tomó";
}

// A statistics login that still takes the built-in password gets a new one
// only once the workstation's INI file holds it: with the file held by
// another program until the end, or with the server refusing the change,
// the login keeps the built-in password, the file holds none, the user is
// told, and the start works with its own login; the next start, with the
// file free, gives it the new one.
void TstBaseEstadistica::claveNuevaPrimeroEnSuArchivo()
{
    QFETCH(QString, falla);
    QFETCH(QString, motivo);
    REQUIERE_ADMINISTRADOR();
    m_rol = QStringLiteral("tst_est_arch_%1").arg(QCoreApplication::applicationPid());
    qputenv("TARVISOL_USUARIO_ESTADISTICA", m_rol.toUtf8());
    prueba::BaseDePrueba b("postgresql");
    REQUIERE_BASE(b);
    m_limpieza = limpieza(b);
    QVERIFY(Administrador()->Ejecutar(
        QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(m_rol, ClaveDeFabrica)));
    const QString ini = tarvisol::ClsArchivoIni::RutaDe(ModGlobal::ArchivoIniPrograma);
    std::optional<prueba::DuenoDetenido> otroPrograma;
    if (falla == QLatin1String("archivo")) {
        otroPrograma.emplace(ini + QStringLiteral(".lock"));
        QVERIFY(otroPrograma->Tomado());
    } else {
        QVERIFY(Administrador()->Ejecutar(
            QStringLiteral("ALTER ROLE %1 SET default_transaction_read_only = on").arg(m_rol)));
    }

    prueba::AvisosGuionados avisos;
    QVERIFY(abre(b));
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString texto = avisos.mostrados.first().texto;
    QVERIFY2(texto.contains(QStringLiteral("conserva la clave de fábrica"))
            && texto.contains(motivo) && texto.contains(QDir::toNativeSeparators(ini)),
        qPrintable(texto));
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    QCOMPARE(ModGlobal::BaseEstadistica().Usuario, b.usuario);
    QCOMPARE(claveGuardada(), QString());
    QVERIFY(entra(m_rol, ClaveDeFabrica));

    // What this process kept for the file is gone with it.
    QCOMPARE(tarvisol::ClsArchivoIni::AvisoDeCambiosSinGrabar(), QString());
    ModGlobal::ReiniciaProceso();
    if (otroPrograma)
        QVERIFY(otroPrograma->Suelta());
    else
        QVERIFY(Administrador()->Ejecutar(
            QStringLiteral("ALTER ROLE %1 RESET default_transaction_read_only").arg(m_rol)));
    QCOMPARE(claveGuardada(), QString());

    avisos.mostrados.clear();
    QVERIFY(abre(b));
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(ModGlobal::BaseEstadistica().Usuario, m_rol);
    const QString clave = claveGuardada();
    QCOMPARE(clave.size(), 24);
    QVERIFY(entra(m_rol, clave));
    QVERIFY(!entra(m_rol, ClaveDeFabrica));
    ModGlobal::ReiniciaProceso();
}

void TstBaseEstadistica::baseQueNoSeCrea_data()
{
    QTest::addColumn<int>("respuesta");
    QTest::newRow("Reintentar: se crea y se usa") << int(tarvisol::vb::vbRetry);
    QTest::newRow("Ignorar: sigue sin estadísticas") << int(tarvisol::vb::vbIgnore);
    QTest::newRow("Anular: sigue sin estadísticas") << int(tarvisol::vb::vbAbort);
}

// A statistics database the server refuses to make (here once: the main
// session stands in a transaction, in which no database is made) is asked
// about with Abort, Retry and Ignore. Retry makes it and the start uses it;
// Ignore, as Abort, goes on without statistics, and nothing logs in to the
// database that was not made.
void TstBaseEstadistica::baseQueNoSeCrea()
{
    QFETCH(int, respuesta);
    REQUIERE_ADMINISTRADOR();
    const QString rutaLog = qEnvironmentVariable("TARVISOL_TEST_PGLOG");
    if (rutaLog.isEmpty()) {
        const char *falta = "Sin el registro del servidor de prueba (TARVISOL_TEST_PGLOG; "
                            "scripts/pg-prueba.sh lo da)";
        if (!qEnvironmentVariable("TARVISOL_TEST_REQUIERE_PGLOG").isEmpty())
            QFAIL(falta);
        QSKIP(falta);
    }
    const qint64 inicio = QFileInfo(rutaLog).size();
    prueba::BaseDePrueba b("postgresql");
    REQUIERE_BASE(b);
    m_limpieza = limpieza(b);
    ClsBaseDatos &principal = ModGlobal::BaseDatos();
    bool estorbada = false;
    tarvisol::db::setObservadorSentencias(principal, [&](const QString &sql, const QVariantList &) {
        if (!estorbada && sql.startsWith(QLatin1String("CREATE DATABASE"))) {
            estorbada = true;
            QSqlQuery(principal.baseQt()).exec(QStringLiteral("BEGIN"));
        }
    });
    const auto sinObservador
        = qScopeGuard([&principal] { tarvisol::db::setObservadorSentencias(principal, {}); });
    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    avisos.alMostrar = [&principal](const prueba::AvisosGuionados::Mostrado &) {
        QSqlQuery(principal.baseQt()).exec(QStringLiteral("ROLLBACK"));
    };
    QVERIFY(abre(b));
    QVERIFY(estorbada);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(
                 QStringLiteral("No se pudo crear la base de estadísticas \"") + m_nombre),
        qPrintable(avisos.mostrados.first().texto));
    QCOMPARE(avisos.mostrados.first().botones,
        int(tarvisol::vb::vbAbortRetryIgnore | tarvisol::vb::vbCritical));
    const bool creada = respuesta == tarvisol::vb::vbRetry;
    QCOMPARE(existeEstadistica(b), creada);
    QCOMPARE(ModGlobal::BaseEstadistica().Conectado(), creada);
    QCOMPARE(int(ModGlobal::TiempoEspera), 360);
    if (creada)
        QCOMPARE(ModGlobal::CfgJX("TimeOut"), QStringLiteral("0"));
    // The main session still works on its own database.
    QVERIFY(ModGlobal::BaseDatos().ExisteTabla("TA_CONFIGURACION"));
    ModGlobal::ReiniciaProceso();

    QFile log(rutaLog);
    QVERIFY(log.open(QIODevice::ReadOnly) && log.seek(inicio));
    const QByteArray escrito = log.readAll();
    QVERIFY2(
        !escrito.contains("\"" + m_nombre.toUtf8() + "\" does not exist"), escrito.constData());
}

void TstBaseEstadistica::configuracionRetenida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("quien"); // what keeps the statistics configuration from readers
    QTest::newRow("otro puesto con la escritura de la base tomada") << "sqlite" << "puesto";
    QTest::newRow("una transacción preparada de un login de otra empresa")
        << "postgresql" << "preparada";
    QTest::newRow("una sesión de un login de otra empresa") << "postgresql" << "sesion";
}

// A login of any company may keep the statistics configuration table from
// every reader (LOCK TABLE, which its UPDATE right allows, in a prepared
// transaction that outlives his session). The start waits the session's
// lock time-out for "TimeOut" once, names in its one message what holds
// the table, and writes no "0" over the key it could not read; later reads
// neither wait nor tell again while that holds it, and a new hold is told
// again. A workstation writing the embedded database keeps no reader out.
void TstBaseEstadistica::configuracionRetenida()
{
    QFETCH(QString, motor);
    QFETCH(QString, quien);
    const bool servidor = motor == QLatin1String("postgresql");
    if (servidor)
        REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    {
        prueba::AvisosGuionados avisos;
        QVERIFY(abre(b));
        ModGlobal::GrabaCfgJX("TimeOut", "120", QString(), false, "BaseDeDatos", false);
    }
    ModGlobal::ReiniciaProceso();

    // The statistics database as its owner or the other company's login
    // opens it.
    const auto conecta = [&](ClsBaseDatos &s, const QString &usuario, const QString &clave) {
        b.configura(s);
        s.BaseDeDatos = servidor ? m_nombre
                                 : QFileInfo(b.base).absolutePath() + '/' + m_nombre + ".db";
        if (servidor) {
            s.Usuario = usuario;
            s.Clave = clave;
        }
        return s.Conectar(false);
    };
    const QString otra = QStringLiteral("tst_otra_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(m_nombre.section('_', -1));
    if (servidor) {
        QVERIFY(Administrador()->Ejecutar(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'clave-otra'").arg(otra)));
        m_logins << otra;
        ClsBaseDatos duena;
        QVERIFY(conecta(duena, b.usuario, b.clave));
        QVERIFY(duena.Ejecutar(
            QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(m_nombre, otra)));
        QVERIFY(duena.Ejecutar(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(otra)));
        QVERIFY(duena.Ejecutar(
            QStringLiteral("GRANT SELECT, UPDATE ON public.ta_configuracion TO %1").arg(otra)));
    }
    // Only the administrator or its maker rolls a prepared transaction back.
    const auto deshazPreparada = [&](const QString &gid) {
        ClsBaseDatos admin;
        return conecta(admin, qEnvironmentVariable("TARVISOL_TEST_PGADMIN"),
                   qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD"))
            && admin.Ejecutar(QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid));
    };
    QStringList preparadas;
    const auto deshaz = qScopeGuard([&] {
        for (const QString &gid : std::as_const(preparadas))
            deshazPreparada(gid);
    });
    ClsBaseDatos retiene(QStringLiteral("tst_retiene"));
    // Holds the table; `dice` gets how the message names the holder.
    const auto toma = [&](const QString &gid, QString &dice) {
        QVERIFY(conecta(retiene, otra, QStringLiteral("clave-otra")));
        if (!servidor) {
            QVERIFY(retiene.TomaCerrojo(1, 5));
            QVERIFY(retiene.Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = '90' "
                                     "WHERE CLAVE = 'TimeOut'"));
            return;
        }
        QVERIFY(retiene.Ejecutar("BEGIN"));
        QVERIFY(retiene.Ejecutar("LOCK TABLE public.ta_configuracion"));
        if (quien == QLatin1String("preparada")) {
            QVERIFY(retiene.Ejecutar(QStringLiteral("PREPARE TRANSACTION '%1'").arg(gid)));
            preparadas << gid;
            retiene.Desconectar();
            dice = QStringLiteral("la transacción preparada '%1' (login %2)").arg(gid, otra);
        } else {
            const QString pid = retiene.AbrirRecordset("SELECT pg_backend_pid()").Texto(0);
            dice = QStringLiteral("la sesión %1 (login %2)").arg(pid, otra);
        }
    };
    const auto suelta = [&](const QString &gid) {
        if (!servidor) {
            retiene.Ejecutar("ROLLBACK");
            retiene.Desconectar();
        } else if (quien == QLatin1String("preparada")) {
            QVERIFY(deshazPreparada(gid));
            preparadas.removeAll(gid);
        } else {
            QVERIFY(retiene.Ejecutar("ROLLBACK"));
            retiene.Desconectar();
        }
    };
    const QString gid = otra + QStringLiteral("_a");
    QString dice;
    toma(gid, dice);

    prueba::AvisosGuionados avisos;
    // Not a workstation's quarter of a minute: the wait is the same.
    ModGlobal::BaseEstadistica().Conexion().setLockTimeout(1);
    QVERIFY(abre(b));
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    const auto nombran = [&] {
        QStringList r;
        for (const auto &m : std::as_const(avisos.mostrados))
            r << m.texto;
        return r;
    };
    if (!servidor) {
        QCOMPARE(nombran(), QStringList());
        QCOMPARE(int(ModGlobal::TiempoEspera), 120);
        suelta(gid);
        return;
    }
    QCOMPARE(nombran().size(), 1);
    const QString texto = nombran().constFirst();
    const QString retenida = QStringLiteral("la tabla public.ta_configuracion la retiene ");
    QVERIFY2(texto.contains(QStringLiteral("(1222)")) && texto.contains(retenida + dice)
            && texto.contains(quien == QLatin1String("preparada")
                    ? QStringLiteral("ROLLBACK PREPARED")
                    : QStringLiteral("pg_terminate_backend")),
        qPrintable(texto));
    QCOMPARE(int(ModGlobal::TiempoEspera), 360);
    // Told once: the reads that follow, a backup's say, tell nothing more.
    for (const char *clave : { "IncluirDbMaestras", "DirectorioGDrive", "TimeOut" })
        QCOMPARE(ModGlobal::CfgJX(QLatin1String(clave)), QString());
    QCOMPARE(nombran().size(), 1);

    // Free again: the key reads as it was, no "0" written over it.
    suelta(gid);
    QCOMPARE(ModGlobal::CfgJX("TimeOut"), QStringLiteral("120"));
    QCOMPARE(nombran().size(), 1);
    // A new hold is told again.
    const QString otroGid = otra + QStringLiteral("_b");
    toma(otroGid, dice);
    QCOMPARE(ModGlobal::CfgJX("TimeOut"), QString());
    QCOMPARE(nombran().size(), 2);
    QVERIFY2(nombran().constLast().contains(dice), qPrintable(nombran().constLast()));
    suelta(otroGid);
}

// The error log's lines written since `desde` (its size before).
static QString logDesde(qint64 desde)
{
    QFile log(ModGlobal::RutaLogErrores());
    if (!log.open(QIODevice::ReadOnly) || !log.seek(desde))
        return QString();
    return QString::fromUtf8(log.readAll());
}

void TstBaseEstadistica::derechosQueFallan_data()
{
    // The statement of the owner's pass that fails (%1 the statistics login).
    QTest::addColumn<QString>("patron");
    QTest::newRow("un GRANT") << "^GRANT CONNECT ON DATABASE \\S+ TO %1$";
    QTest::newRow("un REVOKE") << "^REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %1$";
    QTest::newRow("una política") << "^CREATE POLICY escribe_%1 ";
}

// A statement of the owner's pass over the statistics database's rights
// that fails is logged with its reason, and the rights are not taken for
// in place (not even by the mark an earlier pass left): the next start
// runs the pass again, and it completes.
void TstBaseEstadistica::derechosQueFallan()
{
    QFETCH(QString, patron);
    REQUIERE_ADMINISTRADOR();
    m_rol = QStringLiteral("tst_est_fal_%1").arg(QCoreApplication::applicationPid());
    qputenv("TARVISOL_USUARIO_ESTADISTICA", m_rol.toUtf8());
    prueba::BaseDePrueba b("postgresql");
    REQUIERE_BASE(b);
    m_limpieza = limpieza(b);
    QString salida;
    QVERIFY(scriptAdministrador({ "estadistica" }, &salida));
    ModGlobal::ArchivoIni().GrabaValor(ModGlobal::ArchivoIniPrograma, "BaseDeDatos",
        "ClaveEstadistica", salida.section("ClaveEstadistica=", 1).trimmed());
    prueba::AvisosGuionados avisos;
    QVERIFY(abre(b));
    const auto enSuSitio = [&] {
        ClsBaseDatos &principal = ModGlobal::BaseDatos();
        return ModGlobal::DerechosEstadisticaEnSuSitio(
            principal, m_nombre, ModGlobal::GrupoUsuarios(principal), m_rol);
    };
    QVERIFY(enSuSitio());
    // The login's policy goes: the next owner's start runs the pass.
    {
        ClsBaseDatos duena;
        b.configura(duena);
        duena.BaseDeDatos = m_nombre;
        QVERIFY(duena.Conectar(false));
        QVERIFY(duena.Ejecutar(QStringLiteral("DROP POLICY escribe_%1 ON TA_CONFIGURACION")
                                   .arg(m_rol)));
    }
    ModGlobal::ReiniciaProceso();

    const qint64 desde = QFileInfo(ModGlobal::RutaLogErrores()).size();
    prueba::FallaDeSentencia falla(QRegularExpression(patron.arg(m_rol)));
    QVERIFY(abre(b));
    QVERIFY(falla.Fin().fallo);
    QVERIFY(!enSuSitio());
    const QString lineas = logDesde(desde);
    QVERIFY2(lineas.contains(QStringLiteral("No se pudieron dar los derechos de la base de "
                                            "estadísticas \"")
                 + m_nombre)
            && lineas.contains(QStringLiteral("tarvisol_falla_de_prueba")),
        qPrintable(lineas));
    ModGlobal::ReiniciaProceso();

    avisos.mostrados.clear();
    QVERIFY(abre(b));
    QVERIFY(enSuSitio());
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    QCOMPARE(ModGlobal::BaseEstadistica().Usuario, m_rol);
    QVERIFY(avisos.mostrados.isEmpty());
    ModGlobal::ReiniciaProceso();
}

void TstBaseEstadistica::existenciaSinLeer_data()
{
    // Which read of whether the database is there fails, on a server that
    // has none yet: the one before making it, the one before its rights,
    // the one before the log-in.
    QTest::addColumn<int>("posicion");
    QTest::addColumn<bool>("creada");
    QTest::newRow("antes de crearla") << 1 << false;
    QTest::newRow("antes de sus derechos") << 2 << true;
    QTest::newRow("antes de entrar") << 3 << true;
}

// A read of whether the statistics database is there that fails proves
// neither: the start makes nothing, opens nothing, and goes on without
// statistics saying why (a box, the error log, and the reason the
// backup reads), as for the other databases it leaves unused.
void TstBaseEstadistica::existenciaSinLeer()
{
    QFETCH(int, posicion);
    QFETCH(bool, creada);
    prueba::BaseDePrueba b("postgresql");
    REQUIERE_BASE(b);
    m_limpieza = limpieza(b);
    QVERIFY(!existeEstadistica(b));
    const qint64 desde = QFileInfo(ModGlobal::RutaLogErrores()).size();
    prueba::AvisosGuionados avisos;
    prueba::FallaDeSentencia falla(
        QRegularExpression(QStringLiteral("^SELECT 1 FROM pg_database WHERE datname = \\?$")),
        quint64(posicion));
    QVERIFY(abre(b));
    QVERIFY(falla.Fin().fallo);

    QVERIFY(!ModGlobal::BaseEstadistica().Conectado());
    QCOMPARE(existeEstadistica(b), creada);
    const QString dice = QStringLiteral("No se pudo comprobar si existe la base de "
                                        "estadísticas \"")
        + m_nombre;
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(dice)
            && avisos.mostrados.first().texto.contains(QStringLiteral("tarvisol_falla_de_prueba")),
        qPrintable(avisos.mostrados.first().texto));
    QVERIFY2(ModGlobal::MotivoEstadisticaSinUso().contains(dice),
        qPrintable(ModGlobal::MotivoEstadisticaSinUso()));
    QVERIFY2(logDesde(desde).contains(dice), qPrintable(logDesde(desde)));
    // The main session still works on its own database.
    QVERIFY(ModGlobal::BaseDatos().ExisteTabla("TA_CONFIGURACION"));
    ModGlobal::ReiniciaProceso();
}

QTEST_MAIN(TstBaseEstadistica)
#include "tst_baseestadistica.moc"
