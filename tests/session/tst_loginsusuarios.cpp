// What a program user's own PostgreSQL login reaches: his company's database
// only, and there no password but his own; the program still sends mail and
// checks passwords through the session. And the administrator's script that
// makes those logins: it stops on what it cannot tell and leaves no password
// in the server's log.
#include "mail/CuentaCorreo.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/correo/ClienteSmtp.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "platform/database/OperacionesSesion.h"
#include "session/Configuracion.h"
#include "session/DerechosGrupo.h"
#include "session/ModGlobal.h"
#include "shared/ClaveUsuario.h"
#include "shared/UsuariosLogin.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"
#include "support/LoginDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/ServidorSmtpDePrueba.h"

#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using prueba::Administrador;
using prueba::ServidorSmtp;
using tarvisol::db::ClsBaseDatos;

namespace {

const QString ClaveCorreoAna = QStringLiteral("smtp-ana-secreta");
const QString ClaveCorreoEmpresa = QStringLiteral("smtp-empresa-secreta");
const QString ClaveDeFabrica = QStringLiteral("RV_MOLINOSVERDE");
// How long what another thread or the server's log is to show may take:
// the wait ends as soon as it is there, and leaves a loaded machine room.
constexpr int EsperaMs = 60000;

// What the administrator's script did.
struct Salida
{
    int codigo = -1;
    QString texto; // standard output
    QString error; // standard error
};

} // namespace

class TstLoginsUsuarios : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void programaLeeSusClaves_data() { prueba::motores_data(); }
    void programaLeeSusClaves();
    void clavesAjenas();
    void otraEmpresa_data();
    void otraEmpresa();
    void scriptFallaCerrado_data();
    void scriptFallaCerrado();
    void pasosDocumentados();
    void filasAjenas_data();
    void filasAjenas();
    void esquemaPublico_data();
    void esquemaPublico();
    void publicoQueNoSeCierra_data();
    void publicoQueNoSeCierra();
    void miembroDelRolDueno();
    void revisionQueFallaNoDejaSeguir();
    void sesionSinEsquemasAjenos_data();
    void sesionSinEsquemasAjenos();
    void objetosPlantados();
    void estadisticaCerrada_data();
    void estadisticaCerrada();
    void grupoDeOtraEmpresa();
    void nombresSinChoques_data();
    void nombresSinChoques();
    void empresasDeNombreLargo();
    void comprobacionDeClaves();
    void respuestaDeshecha();
    void retosEnElRegistro();
    void turnoYTransaccion();
    void cambioDeUsuarioEnvia_data();
    void cambioDeUsuarioEnvia();
    void scriptConTrust();
    void plantadosNoSeEjecutan_data();
    void plantadosNoSeEjecutan();
    void loDeOtroLoginSeQuitaComoSeDice_data();
    void loDeOtroLoginSeQuitaComoSeDice();
    void privilegiosPorDefectoDeOtroLogin();
    void pasoDelGrupoQueFalla_data();
    void pasoDelGrupoQueFalla();
    void estadoDelPrograma_data();
    void estadoDelPrograma();
    void tablaDelProgramaRetenida_data();
    void tablaDelProgramaRetenida();
    void pasadaSinSecretos_data();
    void pasadaSinSecretos();
    void secuenciasDelGrupo();
    void diariosSinRetroceso_data();
    void diariosSinRetroceso();
    void contadoresAlDueno_data();
    void contadoresAlDueno();
    void derechosConTablaRetenida_data();
    void derechosConTablaRetenida();
    void horasDeLaCopia_data();
    void horasDeLaCopia();
    void claveEquivocadaUnaVez_data();
    void claveEquivocadaUnaVez();
    void opcionesDelEntorno();

private:
    Salida script(const QStringList &argumentos, const QByteArray &entrada = QByteArray(),
        const QString &base = QString(), const QString &administrador = QString());
    // A company whose database has its group, Ana's and Bea's logins (their
    // passwords "clave-login-ana" and "clave-login-bea"), the owner's first
    // start and the two users as the program keeps them.
    bool montaEmpresa(prueba::BaseDePrueba &b);
    // A company as montaEmpresa makes it, shared by the rows of one test
    // function that leave it as they found it (the script and the owner's
    // first start take most of a row's time): made for the first row that
    // asks for it, made anew after a row that failed or changed it, and
    // dropped with its logins before the next test function. Each row gets
    // it without failed password checks. `b` is set always; false when it
    // could not be made.
    bool empresaCompartida(prueba::BaseDePrueba *&b);
    void sueltaCompartida();
    // What a row must leave as it found it: the users' and the
    // configuration's rows, the rights on the tables and the schema, and
    // the policies.
    static QString fotoEmpresa(ClsBaseDatos &duena);
    // A session of `login` on `b`'s database, as psql would open it.
    std::unique_ptr<ClsBaseDatos> conecta(
        const prueba::BaseDePrueba &b, const QString &login, const QString &clave);
    // A session of `login` on `base`, as the program opens it at start;
    // `esperaBloqueo`, when given, the seconds it waits for a lock.
    bool iniciaComo(const prueba::BaseDePrueba &b, const QString &base, const QString &login,
        const QByteArray &clave, int esperaBloqueo = 0);
    // The owner's start: lays out the tables and grants them to the group.
    bool iniciaDuena(prueba::BaseDePrueba &b);
    // The server's log from `desde` on.
    QByteArray registro(qint64 desde) const;
    qint64 largoRegistro() const;
    QString nombre(const char *que) const;
    bool siembraUsuarios(ClsBaseDatos &s);
    bool envia(const tarvisol::correo::CuentaRemitente &c, const QString &clave);

    QTemporaryDir m_dir;
    QString m_certificado;
    QString m_clavePrivada;
    QStringList m_roles; // made by the test, dropped after
    QStringList m_bases; // made by the test, dropped after
    std::unique_ptr<prueba::BaseDePrueba> m_compartida; // see empresaCompartida
    bool m_compartidaMontada = false;
    QString m_funcionCompartida;
    QString m_fotoCompartida;
    QStringList m_rolesCompartidos; // dropped with the shared company
    QStringList m_basesCompartidas;
};

// The administrator, and the server's log the tests look into.
#define REQUIERE_ADMINISTRADOR_Y_REGISTRO()                                                 \
    do {                                                                                   \
        REQUIERE_ADMINISTRADOR();                                                          \
        if (qEnvironmentVariable("TARVISOL_TEST_PGLOG").isEmpty()) {                        \
            const char *falta = "Sin el registro del servidor de prueba "                  \
                                "(scripts/pg-prueba.sh lo da)";                            \
            if (!qEnvironmentVariable("TARVISOL_TEST_REQUIERE_PG").isEmpty())               \
                QFAIL(falta);                                                              \
            QSKIP(falta);                                                                  \
        }                                                                                  \
    } while (false)

// `b`, the company empresaCompartida gives, for a test that needs the
// administrator and the server's log: skips or fails as they do, and fails
// when the company could not be made.
#define EMPRESA_COMPARTIDA(b)                                                               \
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();                                                   \
    prueba::BaseDePrueba *b##Compartida = nullptr;                                         \
    const bool b##Montada = empresaCompartida(b##Compartida);                              \
    prueba::BaseDePrueba &b = *b##Compartida;                                              \
    REQUIERE_BASE(b);                                                                      \
    QVERIFY(b##Montada)

void TstLoginsUsuarios::initTestCase()
{
    QVERIFY(ServidorSmtp::CreaCertificado(m_dir.path(), m_certificado, m_clavePrivada));
}

void TstLoginsUsuarios::init()
{
    if (m_compartida && m_funcionCompartida != QLatin1String(QTest::currentTestFunction()))
        sueltaCompartida();
    ModGlobal::ReiniciaProceso();
    ClsBaseDatos::setCarpetaDatos(m_dir.path());
    tarvisol::ClsArchivoIni::setCarpeta(m_dir.path());
    // The statistics login of the script is the test's own.
    qputenv("TARVISOL_USUARIO_ESTADISTICA", nombre("est").toUtf8());
    qputenv("TARVISOL_BASE_ESTADISTICA", nombre("estbase").toUtf8());
    qunsetenv("TARVISOL_CLAVE_CORREO");
    m_roles << nombre("est");
    m_bases << nombre("estbase");
}

void TstLoginsUsuarios::cleanup()
{
    ModGlobal::ReiniciaProceso();
    // The next row gets the shared company only as this one found it.
    if (m_compartida
        && (QTest::currentTestFailed() || !m_compartidaMontada
            || fotoEmpresa(m_compartida->sesion()) != m_fotoCompartida))
        sueltaCompartida();
    m_roles.removeIf([this](const QString &r) { return m_rolesCompartidos.contains(r); });
    m_bases.removeIf([this](const QString &b) { return m_basesCompartidas.contains(b); });
    if (prueba::hayPostgres() && !qEnvironmentVariable("TARVISOL_TEST_PGADMIN").isEmpty()) {
        const std::unique_ptr<ClsBaseDatos> admin = Administrador();
        for (const QString &base : std::as_const(m_bases))
            admin->Ejecutar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                .arg(ModGlobal::CitaIdentificador(base)));
        for (const QString &rol : std::as_const(m_roles)) {
            // What a group was granted goes with the databases; what is left
            // (the statistics database's rights) the owner drops.
            admin->Ejecutar(QStringLiteral("DROP OWNED BY %1").arg(ModGlobal::CitaIdentificador(rol)));
            admin->Ejecutar(
                QStringLiteral("DROP ROLE IF EXISTS %1").arg(ModGlobal::CitaIdentificador(rol)));
        }
    }
    m_roles.clear();
    m_bases.clear();
    qunsetenv("TARVISOL_USUARIO_ESTADISTICA");
    qunsetenv("TARVISOL_BASE_ESTADISTICA");
    qunsetenv("TARVISOL_PASSWORD");
}

void TstLoginsUsuarios::cleanupTestCase()
{
    sueltaCompartida();
}

QString TstLoginsUsuarios::nombre(const char *que) const
{
    return QStringLiteral("tst_%1_%2").arg(QLatin1String(que)).arg(QCoreApplication::applicationPid());
}

Salida TstLoginsUsuarios::script(const QStringList &argumentos, const QByteArray &entrada,
    const QString &base, const QString &administrador)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("PGHOST", qEnvironmentVariable("TARVISOL_TEST_PGHOST"));
    e.insert("PGPORT", qEnvironmentVariable("TARVISOL_TEST_PGPORT"));
    e.insert("PGUSER", administrador.isEmpty() ? qEnvironmentVariable("TARVISOL_TEST_PGADMIN")
                                               : administrador);
    e.insert("PGPASSWORD", qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD"));
    if (!base.isEmpty())
        e.insert("PGDATABASE", base);
    p.setProcessEnvironment(e);
    p.start("bash", QStringList { TARVISOL_SCRIPTS "/roles-postgres.sh" } + argumentos);
    p.write(entrada);
    p.closeWriteChannel();
    Salida s;
    if (!p.waitForFinished(120000))
        return s;
    s.codigo = p.exitCode();
    s.texto = QString::fromUtf8(p.readAllStandardOutput());
    s.error = QString::fromUtf8(p.readAllStandardError());
    return s;
}

bool TstLoginsUsuarios::iniciaComo(const prueba::BaseDePrueba &b, const QString &base,
    const QString &login, const QByteArray &clave, int esperaBloqueo)
{
    ModGlobal::ReiniciaProceso();
    if (esperaBloqueo > 0)
        ModGlobal::BaseDatos().Conexion().setLockTimeout(esperaBloqueo);
    qputenv("TARVISOL_PASSWORD", clave);
    QString conexion;
    const bool entro = ModGlobal::IniciaSesion(false,
        QStringLiteral("@Server=%1:%2;@DbName=%3;@Usuario=%4;@Caja=1")
            .arg(b.servidor)
            .arg(b.puerto)
            .arg(base, login),
        conexion, 3);
    qunsetenv("TARVISOL_PASSWORD");
    return entro;
}

bool TstLoginsUsuarios::iniciaDuena(prueba::BaseDePrueba &b)
{
    ModGlobal::ReiniciaProceso();
    QString conexion;
    return ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
}

qint64 TstLoginsUsuarios::largoRegistro() const
{
    return QFileInfo(qEnvironmentVariable("TARVISOL_TEST_PGLOG")).size();
}

QByteArray TstLoginsUsuarios::registro(qint64 desde) const
{
    QFile log(qEnvironmentVariable("TARVISOL_TEST_PGLOG"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(desde))
        return QByteArray();
    return log.readAll();
}

// Two users as the program keeps them: Ana with a mail account of her own
// and a hashed password, Bea who sends with the company's account and whose
// password is still in the old scrambled form; and the company's account.
bool TstLoginsUsuarios::siembraUsuarios(ClsBaseDatos &s)
{
    const QString sistema = QString::fromLatin1(ModGlobal::CodigoPrograma);
    const QString ana = nombre("ana");
    const QString bea = nombre("bea");
    const bool ok = s.Ejecutar(
        QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, Password, eMail_Server, "
                       "email_usuario, email_Password, Email_Nombre, email_ServerOtro) "
                       "VALUES (?, ?, 0, ?, 'Otro', 'ana@example.com', ?, 'Ana', '127.0.0.1'), "
                       "(?, ?, 0, ?, NULL, NULL, NULL, NULL, NULL)"),
        { ana.toUpper(), sistema, tarvisol::claves::HashClave(QStringLiteral("clave de Ana"), 1000),
            ClaveCorreoAna, bea.toUpper(), sistema,
            tarvisol::ClsUtilidades::EncriptaTexto(QStringLiteral(" clave de Bea ")) });
    for (const auto &[clave, valor] : { std::pair { "email_server", "Otro" },
             { "email_usuario", "empresa@example.com" }, { "eMail_OtroServer", "127.0.0.1" } })
        ModGlobal::GrabaConfiguracion(
            s, QLatin1String(clave), QLatin1String(valor), QString(), false, QString(), true);
    ModGlobal::GrabaConfiguracion(s, QStringLiteral("email_password"), ClaveCorreoEmpresa,
        QString(), false, QString(), true);
    return ok;
}

// Sends one message with the loaded account to a server that takes only
// `clave`.
bool TstLoginsUsuarios::envia(const tarvisol::correo::CuentaRemitente &c, const QString &clave)
{
    ServidorSmtp::Opciones o;
    o.startTls = true;
    o.certificado = m_certificado;
    o.clavePrivada = m_clavePrivada;
    o.usuario = c.usuarioCorreo;
    o.clave = clave;
    ServidorSmtp servidor(o);
    tarvisol::correo::CuentaSmtp cuenta = tarvisol::correo::CuentaDeEnvio(c);
    cuenta.servidor = QStringLiteral("127.0.0.1");
    cuenta.puerto = servidor.puerto();
    cuenta.seguridad = tarvisol::correo::Seguridad::StartTls;
    cuenta.certificadosCA = m_certificado;
    const auto r = tarvisol::correo::Envia(cuenta,
        { c.usuarioCorreo, QStringLiteral("juan@example.com"), QStringLiteral("Prueba"),
            QStringLiteral("<p>hola</p>"), QString(), {}, {} });
    if (!r.ok()) {
        qWarning() << r.descripcion << r.respuesta;
        return false;
    }
    // The server's thread records the session once the client is gone.
    (void)QTest::qWaitFor([&servidor] { return !servidor.sesiones().isEmpty(); }, EsperaMs);
    return !servidor.sesiones().isEmpty() && servidor.sesiones().first().loginAceptado;
}

// The program's own login reads and writes the passwords where each engine
// keeps them (on the server through the database's functions): the user's
// mail account and the company's, and the login check, which turns an old
// scrambled password into a hash once it was typed right.
void TstLoginsUsuarios::programaLeeSusClaves()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    m_bases.removeAll(nombre("estbase"));
    prueba::AvisosGuionados avisos;
    QVERIFY(iniciaDuena(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembraUsuarios(s));
    const QString ana = nombre("ana").toUpper();
    const QString bea = nombre("bea").toUpper();

    tarvisol::correo::OrigenClave origen {};
    const tarvisol::correo::LlaveroCorreo sinLlavero;
    QCOMPARE(tarvisol::correo::CargarCuentaCorreo(ana, &origen, sinLlavero).claveCorreo,
        ClaveCorreoAna);
    QVERIFY(origen == tarvisol::correo::OrigenClave::Usuario);
    QCOMPARE(tarvisol::correo::CargarCuentaCorreo(bea, &origen, sinLlavero).claveCorreo,
        ClaveCorreoEmpresa);
    QVERIFY(origen == tarvisol::correo::OrigenClave::Configuracion);
    QVERIFY(ModGlobal::GrabaConfiguracion(s, QStringLiteral("email_password"),
        QStringLiteral("otra"), QString(), false, QString(), true));
    QCOMPARE(ModGlobal::Cfg(QStringLiteral("email_password")), QStringLiteral("otra"));

    struct Intento
    {
        QString usuario;
        QString tecleada;
        bool pasa;
    };
    const Intento intentos[] = {
        { ana, QStringLiteral("clave de Ana"), true },
        { ana, QStringLiteral("clave de ana"), false },
        { ana, QString(), false },
        { bea, QStringLiteral("clave de Bea"), false }, // its blanks count
        { bea, QStringLiteral(" clave de Bea "), true },
        { bea, QStringLiteral(" clave de Bea "), true }, // now as a hash
        { QStringLiteral("NADIE"), QString(), false },
    };
    for (const Intento &i : intentos)
        QVERIFY2(tarvisol::login::ClaveDeUsuario(i.usuario, i.tecleada) == i.pasa,
            qPrintable(i.usuario + ": " + i.tecleada));
    const QString guardada = s.AbrirRecordset(
        QStringLiteral("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = ?"), { bea }).Texto(0);
    QVERIFY2(tarvisol::claves::EsHash(guardada), qPrintable(guardada));
    QVERIFY(avisos.mostrados.isEmpty());
}

// Another user's login reads neither the password hashes nor another
// user's mail password, nor the company's when it has one of its own, and
// writes none of them; through the program each user still sends with his
// account and logs in.
void TstLoginsUsuarios::clavesAjenas()
{
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const QString ana = nombre("ana");
    const QString bea = nombre("bea");
    const QString grupo = ModGlobal::GrupoDeLaBase(b.base);
    m_roles << ana << bea << grupo;
    QCOMPARE(script({ "instala", b.usuario, b.base }).codigo, 0);
    QCOMPARE(script({ "usuario", ana, b.base }, "clave-login-ana\n").codigo, 0);
    QCOMPARE(script({ "usuario", bea, b.base }, "clave-login-bea\n").codigo, 0);
    QVERIFY(iniciaDuena(b));
    QVERIFY(siembraUsuarios(ModGlobal::BaseDatos()));
    ModGlobal::ReiniciaProceso();

    // Ana's own login, as she would use it with psql.
    ClsBaseDatos suya;
    b.configura(suya);
    suya.Usuario = ana;
    suya.Clave = QStringLiteral("clave-login-ana");
    QVERIFY(suya.Conectar(false));
    struct Lectura
    {
        const char *que;
        QString sql;
    };
    const Lectura lecturas[] = {
        { "las claves de correo", "SELECT nombre, email_password FROM ta_usuarios" },
        { "los hash de las claves", "SELECT nombre, password FROM ta_usuarios" },
        { "la fila entera", "SELECT * FROM ta_usuarios" },
        { "la clave de correo de la empresa",
            "SELECT valor FROM ta_configuracion WHERE lower(clave) = 'email_password'" },
        { "la clave de correo de otro por la función",
            QStringLiteral("SELECT public.tarvisol_clave_correo('%1')").arg(bea.toUpper()) },
        { "la clave de la empresa por la función, con una propia",
            "SELECT valor FROM public.tarvisol_clave_correo_empresa()" },
        { "el hash por la comprobación de claves",
            QStringLiteral("SELECT * FROM public.tarvisol_reto_clave('%1', '%2')")
                .arg(ana.toUpper(), QLatin1String(ModGlobal::CodigoPrograma)) },
    };
    for (const Lectura &l : lecturas) {
        const tarvisol::db::Recordset rs = suya.AbrirRecordset(l.sql);
        suya.Conexion().Errors.Clear();
        QString leido;
        for (const QVariantList &fila : rs.Filas())
            for (const QVariant &v : fila)
                leido += v.toString() + QLatin1Char('|');
        QVERIFY2(!leido.contains(QStringLiteral("smtp-")), l.que);
        QVERIFY2(!leido.contains(QRegularExpression(QStringLiteral("\\$[^$|]*\\$[^$|]*\\$"))), l.que);
    }
    const Lectura escrituras[] = {
        { "cambiar la clave de otro", "UPDATE ta_usuarios SET password = 'x'" },
        { "cambiar su clave de correo", "UPDATE ta_usuarios SET email_password = 'x'" },
        { "borrar la clave de correo de la empresa",
            "DELETE FROM ta_configuracion WHERE lower(clave) = 'email_password'" },
    };
    for (const Lectura &e : escrituras) {
        int filas = 0;
        const bool hecho = suya.Ejecutar(e.sql, {}, &filas);
        suya.Conexion().Errors.Clear();
        QVERIFY2(!hecho || filas == 0, e.que);
    }
    suya.Desconectar();

    // Through the program each sends with the account that is his, and the
    // login check still works (Bea's old password becomes a hash).
    const tarvisol::correo::LlaveroCorreo sinLlavero;
    struct Remitente
    {
        QString login;
        QByteArray clave;
        QString claveCorreo;
    };
    const Remitente remitentes[] = {
        { ana, "clave-login-ana", ClaveCorreoAna },
        { bea, "clave-login-bea", ClaveCorreoEmpresa },
    };
    for (const Remitente &r : remitentes) {
        QVERIFY(iniciaComo(b, b.base, r.login, r.clave));
        const auto cuenta = tarvisol::correo::CargarCuentaCorreo(r.login.toUpper(), nullptr, sinLlavero);
        QCOMPARE(cuenta.claveCorreo, r.claveCorreo);
        QVERIFY(envia(cuenta, r.claveCorreo));
        QVERIFY(tarvisol::login::ClaveDeUsuario(ana.toUpper(), QStringLiteral("clave de Ana")));
        QVERIFY(!tarvisol::login::ClaveDeUsuario(ana.toUpper(), QStringLiteral("otra")));
        QVERIFY(tarvisol::login::ClaveDeUsuario(bea.toUpper(), QStringLiteral(" clave de Bea ")));
    }
    ModGlobal::ReiniciaProceso();
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    QVERIFY(tarvisol::claves::EsHash(duena->AbrirRecordset(
        QStringLiteral("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = ?"), { bea.toUpper() }).Texto(0)));
}

void TstLoginsUsuarios::otraEmpresa_data()
{
    QTest::addColumn<bool>("grupoPropio");
    QTest::newRow("cada empresa con su grupo") << true;
    QTest::newRow("instalación anterior, un grupo para todas") << false;
}

// A user made for one company's database starts there and is refused on
// another company's (its connection and its tables); an installation made
// before each company had its own group keeps working as it did.
void TstLoginsUsuarios::otraEmpresa()
{
    QFETCH(bool, grupoPropio);
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba suya(QStringLiteral("postgresql"));
    prueba::BaseDePrueba otra(QStringLiteral("postgresql"));
    REQUIERE_BASE(suya);
    REQUIERE_BASE(otra);
    const QString ana = nombre("ana");
    m_roles << ana << ModGlobal::GrupoDeLaBase(suya.base) << ModGlobal::GrupoDeLaBase(otra.base);
    if (grupoPropio) {
        QCOMPARE(script({ "instala", suya.usuario, suya.base, otra.base }).codigo, 0);
        QCOMPARE(script({ "usuario", ana, suya.base }, "clave-ana\n").codigo, 0);
    } else {
        QCOMPARE(script({ "usuario", ana }, "clave-ana\n").codigo, 0);
    }
    QVERIFY(iniciaDuena(otra));
    QVERIFY(iniciaDuena(suya));
    prueba::AvisosGuionados avisos;
    QVERIFY(iniciaComo(suya, suya.base, ana, "clave-ana"));
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("INSERT INTO MV_AGENDA (NOMBREAGENDA, NOTASDELDIA) VALUES (?, 'x')"), { ana }));
    QCOMPARE(iniciaComo(otra, otra.base, ana, "clave-ana"), !grupoPropio);
    ModGlobal::ReiniciaProceso();

    // Nor its tables, were it let in.
    const std::unique_ptr<ClsBaseDatos> admin = Administrador(otra.base);
    const tarvisol::db::Recordset rs = admin->AbrirRecordset(
        QStringLiteral("SELECT CASE WHEN has_table_privilege(?, 'public.mv_agenda', 'SELECT') "
                       "THEN 1 ELSE 0 END"),
        { ana });
    QCOMPARE(rs.Valor(0).toInt() != 0, !grupoPropio);
}

void TstLoginsUsuarios::scriptFallaCerrado_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("dice");
    QTest::newRow("instala, CONNECT quitado a PUBLIC: la clave de fábrica se cambia")
        << "sin CONNECT" << 0 << "ClaveEstadistica=";
    QTest::newRow("instala, login sin log-in con la clave de fábrica: la clave guardada lo dice")
        << "sin log-in" << 0 << "ClaveEstadistica=";
    QTest::newRow("instala, sin log-in ni clave guardada a la vista: se para")
        << "sin log-in, sin superusuario" << 1 << "No se cambió nada";
    QTest::newRow("instala, sin la clave guardada a la vista, CONNECT quitado: la de fábrica se cambia")
        << "sin CONNECT, sin superusuario" << 0 << "ClaveEstadistica=";
    QTest::newRow("instala, sin la clave guardada a la vista, con una propia: se conserva")
        << "clave propia, sin superusuario" << 0 << "ya tiene una clave propia";
    QTest::newRow("instala, login de estadísticas sin clave: recibe una")
        << "sin clave" << 0 << "no tenía clave";
    QTest::newRow("usuario con un nombre de más de 63 letras") << "largo" << 1 << "más de 63";
    QTest::newRow("usuario que ya existe") << "dos veces" << 1 << "ya existe";
    QTest::newRow("usuario con un nombre reservado") << "user" << 0 << "creado";
    QTest::newRow("usuario con blancos al borde de la clave") << "blancos" << 0 << "creado";
}

// The script stops on what it cannot tell, says what failed, and no password
// reaches the server's log (which keeps every statement that defines roles,
// and every failing one).
void TstLoginsUsuarios::scriptFallaCerrado()
{
    QFETCH(QString, caso);
    QFETCH(int, codigo);
    QFETCH(QString, dice);
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    const std::unique_ptr<ClsBaseDatos> admin = Administrador();
    const QString est = nombre("est");
    const QString login = caso == QLatin1String("user") ? QStringLiteral("user")
        : caso == QLatin1String("largo") ? nombre("ana") + QString(64, QLatin1Char('a'))
                                         : nombre("ana");
    const QByteArray clave = caso == QLatin1String("blancos") ? "  clave con blancos  " : "Clave-9931";
    m_roles << login;
    if (caso == QLatin1String("user"))
        QVERIFY(!ModGlobal::ExisteRol(*admin, login));
    const qint64 desde = largoRegistro();
    Salida s;
    // A login of its own password keeps it: the script changes nothing.
    const bool propia = caso.startsWith(QLatin1String("clave propia"));
    if (caso.startsWith(QLatin1String("sin ")) || propia) {
        // An older installation's login, made out of the log (the other
        // tests share it).
        QVERIFY(admin->Ejecutar(QStringLiteral("SET log_statement = 'none'")));
        QVERIFY(admin->Ejecutar(caso == QLatin1String("sin clave")
                ? QStringLiteral("CREATE ROLE %1 LOGIN").arg(est)
                : QStringLiteral("CREATE ROLE %1 %2 PASSWORD '%3'")
                      .arg(est, caso.startsWith(QLatin1String("sin CONNECT")) || propia
                              ? QStringLiteral("LOGIN") : QStringLiteral("NOLOGIN"),
                          propia ? QStringLiteral("Clave-Suya-77") : ClaveDeFabrica)));
        // An administrator who may make roles but not read their hashes.
        QString otroAdministrador;
        if (caso.endsWith(QLatin1String("sin superusuario"))) {
            otroAdministrador = nombre("adm");
            m_roles << otroAdministrador;
            QVERIFY(admin->Ejecutar(QStringLiteral("CREATE ROLE %1 LOGIN CREATEROLE CREATEDB PASSWORD %2")
                                        .arg(otroAdministrador,
                                            admin->ValorSQL(qEnvironmentVariable(
                                                "TARVISOL_TEST_PGPASSWORD")))));
        }
        // The database the script works in, as `postgres` is on a server
        // where CONNECT was taken from PUBLIC (the server is the other
        // tests' too: theirs is left alone).
        prueba::BaseDePrueba b(QStringLiteral("postgresql"));
        REQUIERE_BASE(b);
        QVERIFY(admin->Ejecutar(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(b.base)));
        // He manages the program's login: a member of it. A login of the
        // row's own, so that the other tests' checks of the program's login
        // meet no member they did not make.
        QString propietario = b.usuario;
        if (!otroAdministrador.isEmpty()) {
            propietario = nombre("prop");
            m_roles.prepend(propietario);
            QVERIFY(admin->Ejecutar(QStringLiteral("CREATE ROLE %1 LOGIN").arg(propietario))
                && admin->Ejecutar(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2")
                                       .arg(b.base, otroAdministrador))
                && admin->Ejecutar(
                    QStringLiteral("GRANT %1 TO %2").arg(propietario, otroAdministrador)));
        }
        const QString antes = admin->AbrirRecordset(
            QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), { est }).Texto(0);
        s = script({ "instala", propietario }, QByteArray(), b.base, otroAdministrador);
        const QString despues = admin->AbrirRecordset(
            QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), { est }).Texto(0);
        QCOMPARE(antes != despues, codigo == 0 && !propia);
        if (codigo == 0 && !propia) {
            // A new password, which reaches the log neither as it is nor
            // hashed.
            const QString nueva = tarvisol::ClsUtilidades::DesencriptaTexto(
                s.texto.section(QStringLiteral("ClaveEstadistica="), 1)
                    .section(QLatin1Char('\n'), 0, 0)
                    .trimmed());
            QCOMPARE(nueva.size(), 24);
            QVERIFY2(!registro(desde).contains(nueva.toUtf8()), "La clave nueva llegó al registro");
            // This login's hash: the log is the other tests' too. Only a
            // superuser may keep his statements out of it.
            QVERIFY(despues.startsWith(QLatin1String("SCRAM-SHA-256$")));
            if (otroAdministrador.isEmpty())
                QVERIFY2(!registro(desde).contains(despues.toUtf8()),
                    "El hash de la clave llegó al registro");
        }
        if (codigo == 0 && caso != QLatin1String("sin log-in") && !propia) {
            // The new password opens it; the built-in one no longer does.
            const QString nueva = tarvisol::ClsUtilidades::DesencriptaTexto(
                s.texto.section(QStringLiteral("ClaveEstadistica="), 1)
                    .section(QLatin1Char('\n'), 0, 0)
                    .trimmed());
            ClsBaseDatos e;
            e.Servidor = admin->Servidor;
            e.Puerto = admin->Puerto;
            e.BaseDeDatos = QStringLiteral("template1");
            e.Usuario = est;
            e.Clave = nueva;
            QVERIFY(e.Conectar(false));
            e.Desconectar();
            e.Clave = ClaveDeFabrica;
            QVERIFY(!e.Conectar(false));
        }
    } else {
        if (caso == QLatin1String("dos veces"))
            QCOMPARE(script({ "usuario", login }, "primera\n").codigo, 0);
        s = script({ "usuario", login }, clave + '\n');
        if (codigo == 0) {
            ClsBaseDatos e;
            e.Servidor = admin->Servidor;
            e.Puerto = admin->Puerto;
            e.BaseDeDatos = QStringLiteral("postgres");
            e.Usuario = login;
            e.Clave = QString::fromUtf8(clave);
            QVERIFY(e.Conectar(false));
            e.Desconectar();
            if (clave != clave.trimmed()) {
                e.Clave = QString::fromUtf8(clave).trimmed();
                QVERIFY(!e.Conectar(false));
            }
            const QString hash = admin->AbrirRecordset(
                QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"),
                { login.toLower() }).Texto(0);
            QVERIFY(hash.startsWith(QLatin1String("SCRAM-SHA-256$")));
            // This login's hash: the log is the other tests' too.
            QVERIFY2(!registro(desde).contains(hash.toUtf8()),
                "El hash de la clave llegó al registro");
        } else if (caso == QLatin1String("largo")) {
            QVERIFY(!ModGlobal::ExisteRol(*admin, login.left(63)));
        }
    }
    QVERIFY2(s.codigo == codigo, qPrintable(s.texto + s.error));
    QVERIFY2((s.texto + s.error).contains(dice), qPrintable(s.texto + s.error));
    const QByteArray log = registro(desde);
    QVERIFY2(!log.contains(clave) && !log.contains("primera"), "Una clave llegó al registro");
    QVERIFY2(!s.error.contains(QString::fromUtf8(clave)), "Una clave en los mensajes del script");
}

// The steps docs/postgresql.md gives for a new server, in order: `instala`
// before the company's database exists says so and changes nothing; after
// `createdb` it makes the statistics login (printing its INI line) and the
// company's group; again, it keeps what is there and says so; `usuario`
// makes a login that starts the program on that database.
void TstLoginsUsuarios::pasosDocumentados()
{
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const QString base = nombre("ERP");
    const QString grupo = ModGlobal::GrupoDeLaBase(base);
    const QString ana = nombre("ana");
    m_bases << base;
    m_roles << grupo << ana;
    const std::unique_ptr<ClsBaseDatos> admin = Administrador();

    Salida s = script({ "instala", b.usuario, base });
    QVERIFY2(s.codigo != 0 && s.error.contains(QStringLiteral("createdb")), qPrintable(s.error));
    QVERIFY(s.texto.isEmpty());
    QVERIFY(!ModGlobal::ExisteRol(*admin, nombre("est")));
    QVERIFY(!ModGlobal::ExisteRol(*admin, grupo));

    QVERIFY(admin->Ejecutar(QStringLiteral("CREATE DATABASE %1 OWNER %2")
                                .arg(ModGlobal::CitaIdentificador(base), b.usuario)));
    s = script({ "instala", b.usuario, base });
    QCOMPARE(s.codigo, 0);
    QVERIFY2(s.texto.contains(QStringLiteral("ClaveEstadistica=")), qPrintable(s.texto));
    QVERIFY2(s.texto.contains(QStringLiteral("Grupo ") + grupo + QStringLiteral(" creado")),
        qPrintable(s.texto));
    QVERIFY(ModGlobal::ExisteRol(*admin, grupo));

    s = script({ "instala", b.usuario, base });
    QCOMPARE(s.codigo, 0);
    QVERIFY(!s.texto.contains(QStringLiteral("ClaveEstadistica=")));
    QVERIFY2(s.texto.contains(QStringLiteral("se conserva"))
            && s.texto.contains(QStringLiteral("ya existía")),
        qPrintable(s.texto));

    s = script({ "usuario", ana, base }, "Clave de Ana\n");
    QCOMPARE(s.codigo, 0);
    QVERIFY(s.texto.contains(grupo));

    // Ana before the owner's first start: told what to do.
    {
        prueba::AvisosGuionados antes;
        QVERIFY(!iniciaComo(b, base, ana, "Clave de Ana"));
        QVERIFY2(ModGlobal::MotivoSinSesion().contains(QStringLiteral("login dueño de la base")),
            qPrintable(ModGlobal::MotivoSinSesion()));
    }

    // The program's login starts first and grants the tables; then Ana.
    ModGlobal::ReiniciaProceso();
    qputenv("TARVISOL_PASSWORD", b.clave.toUtf8());
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false,
        QStringLiteral("@Server=%1:%2;@DbName=%3;@Usuario=%4;@Caja=1")
            .arg(b.servidor).arg(b.puerto).arg(base, b.usuario),
        conexion, 3));
    qunsetenv("TARVISOL_PASSWORD");
    prueba::AvisosGuionados avisos;
    QVERIFY(iniciaComo(b, base, ana, "Clave de Ana"));
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("INSERT INTO MV_AGENDA (NOMBREAGENDA, NOTASDELDIA) VALUES (?, 'x')"), { ana }));
    ModGlobal::ReiniciaProceso();

    // A login of the group every company shared before: `usuario` refuses
    // it again, `agrega` moves it to the company's group.
    const QString bea = nombre("bea");
    m_roles << bea;
    QCOMPARE(script({ "usuario", bea }, "Clave de Bea\n").codigo, 0);
    QCOMPARE(script({ "usuario", bea, base }, "Clave de Bea\n").codigo, 1);
    QVERIFY(!iniciaComo(b, base, bea, "Clave de Bea"));
    s = script({ "agrega", bea, base });
    QVERIFY2(s.codigo == 0 && s.texto.contains(grupo), qPrintable(s.texto + s.error));
    QVERIFY(iniciaComo(b, base, bea, "Clave de Bea"));
    ModGlobal::ReiniciaProceso();
}

bool TstLoginsUsuarios::montaEmpresa(prueba::BaseDePrueba &b)
{
    const QString ana = nombre("ana");
    const QString bea = nombre("bea");
    m_roles << ana << bea << ModGlobal::GrupoDeLaBase(b.base);
    if (script({ "instala", b.usuario, b.base }).codigo != 0
        || script({ "usuario", ana, b.base }, "clave-login-ana\n").codigo != 0
        || script({ "usuario", bea, b.base }, "clave-login-bea\n").codigo != 0 || !iniciaDuena(b)
        || !siembraUsuarios(ModGlobal::BaseDatos()))
        return false;
    ModGlobal::ReiniciaProceso();
    return true;
}

bool TstLoginsUsuarios::empresaCompartida(prueba::BaseDePrueba *&b)
{
    if (!m_compartida) {
        m_funcionCompartida = QLatin1String(QTest::currentTestFunction());
        m_compartida = std::make_unique<prueba::BaseDePrueba>(QStringLiteral("postgresql"));
        m_compartidaMontada = m_compartida->valida() && montaEmpresa(*m_compartida);
        // What the script made (the statistics login and database
        // included) stays until the company goes.
        m_rolesCompartidos = m_roles;
        m_basesCompartidas = m_bases;
        m_basesCompartidas << m_compartida->base;
        if (m_compartidaMontada)
            m_fotoCompartida = fotoEmpresa(m_compartida->sesion());
        m_compartidaMontada = !m_fotoCompartida.isEmpty();
    }
    b = m_compartida.get();
    if (!m_compartidaMontada)
        return false;
    // Each row's failed checks count on their own.
    ClsBaseDatos &duena = m_compartida->sesion();
    return duena.Ejecutar(QStringLiteral("DELETE FROM public.tarvisol_fallos_clave"))
        && duena.Ejecutar(QStringLiteral("DELETE FROM public.tarvisol_retos_clave"));
}

void TstLoginsUsuarios::sueltaCompartida()
{
    if (!m_compartida)
        return;
    ModGlobal::ReiniciaProceso();
    m_compartida.reset();
    m_compartidaMontada = false;
    m_fotoCompartida.clear();
    // Dropped as a case's own are.
    const QStringList roles = std::exchange(m_roles, std::exchange(m_rolesCompartidos, {}));
    const QStringList bases = std::exchange(m_bases, std::exchange(m_basesCompartidas, {}));
    cleanup();
    m_roles = roles;
    m_bases = bases;
}

QString TstLoginsUsuarios::fotoEmpresa(ClsBaseDatos &duena)
{
    const QString consultas[] = {
        QStringLiteral("SELECT string_agg(concat_ws(':', id, nombre, sistema, esgrupo, "
                       "email_server, email_serverotro, email_usuario, email_password, "
                       "password), '|' ORDER BY id) FROM ta_usuarios"),
        QStringLiteral("SELECT string_agg(concat_ws('=', clave, valor), '|' ORDER BY clave) "
                       "FROM ta_configuracion"),
        QStringLiteral("SELECT string_agg(c.relname || ':' || COALESCE(c.relacl::text, ''), "
                       "'|' ORDER BY c.relname) FROM pg_class c "
                       "WHERE c.relnamespace = 'public'::regnamespace"),
        QStringLiteral("SELECT nspacl::text FROM pg_namespace WHERE nspname = 'public'"),
        QStringLiteral("SELECT string_agg(concat_ws(':', tablename, policyname, cmd, "
                       "roles::text, qual, with_check), '|' ORDER BY tablename, policyname) "
                       "FROM pg_policies"),
    };
    QString foto;
    for (const QString &sql : consultas)
        foto += duena.AbrirRecordset(sql).Texto(0) + QLatin1Char('#');
    if (duena.Conexion().Errors.Count()) {
        duena.Conexion().Errors.Clear();
        return QString(); // no company is shared without its picture
    }
    return foto;
}

std::unique_ptr<ClsBaseDatos> TstLoginsUsuarios::conecta(
    const prueba::BaseDePrueba &b, const QString &login, const QString &clave)
{
    auto s = std::make_unique<ClsBaseDatos>();
    b.configura(*s);
    s->Usuario = login;
    s->Clave = clave;
    s->Conectar(false);
    return s;
}

void TstLoginsUsuarios::filasAjenas_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("sentencias");
    QTest::addColumn<bool>("cambiaSuFila");
    const QString ana = QStringLiteral("%ANA%");
    const QString bea = QStringLiteral("%BEA%");
    QTest::newRow("renombrar su fila y tomar el nombre de otro") << "bea"
        << QStringList { "UPDATE ta_usuarios SET nombre = 'B_ANTES' WHERE nombre = '%BEA%'",
               "UPDATE ta_usuarios SET nombre = '%BEA%' WHERE nombre = '%ANA%'" }
        << false;
    QTest::newRow("cambiar el número de su fila") << "bea"
        << QStringList { "UPDATE ta_usuarios SET id = -1 WHERE nombre = '%BEA%'" } << false;
    QTest::newRow("fila nueva de número menor con el nombre de otro") << "bea"
        << QStringList { "INSERT INTO ta_usuarios (id, nombre, sistema, esgrupo) "
                         "VALUES (-1, '%ANA%', 'RO286DA', 0)" }
        << false;
    QTest::newRow("fila nueva con su nombre y sin clave de correo") << "ana"
        << QStringList { "INSERT INTO ta_usuarios (id, nombre, sistema, esgrupo) "
                         "VALUES (-1, '%ANA%', 'RO286DA', 0)" }
        << false;
    QTest::newRow("borrar su fila y ponerla de nuevo sin clave") << "ana"
        << QStringList { "DELETE FROM ta_usuarios WHERE nombre = '%ANA%'",
               "INSERT INTO ta_usuarios (nombre, sistema, esgrupo) VALUES ('%ANA%', 'RO286DA', 0)" }
        << false;
    QTest::newRow("borrar la fila de otro") << "bea"
        << QStringList { "DELETE FROM ta_usuarios WHERE nombre = '%ANA%'" } << false;
    QTest::newRow("servidor de correo de otro") << "bea"
        << QStringList { "UPDATE ta_usuarios SET email_server = NULL, "
                         "email_serverotro = 'bea.example' WHERE nombre = '%ANA%'" }
        << false;
    QTest::newRow("cuenta de correo de la empresa") << "bea"
        << QStringList { "UPDATE ta_configuracion SET valor = 'bea.example' "
                         "WHERE clave = 'eMail_OtroServer'",
               "INSERT INTO ta_configuracion (clave, valor) VALUES ('email_puerto', '2525')",
               "DELETE FROM ta_configuracion WHERE clave = 'email_server'",
               "UPDATE ta_configuracion SET clave = 'email_usuario' WHERE clave = 'THEME'" }
        << false;
    QTest::newRow("clave de correo de la empresa por su función") << "bea"
        << QStringList {
               "SELECT public.tarvisol_graba_clave_correo_empresa('de bea', NULL, '', 0)" }
        << false;
    QTest::newRow("con el rol del grupo") << "bea"
        << QStringList { "SET ROLE %GRUPO%",
               "UPDATE ta_usuarios SET email_serverotro = 'bea.example' WHERE nombre = '%ANA%'",
               "RESET ROLE" }
        << false;
    QTest::newRow("su propia fila") << "bea"
        << QStringList { "UPDATE ta_usuarios SET email_serverotro = 'bea.example' "
                         "WHERE nombre = '%BEA%'" }
        << true;
    Q_UNUSED(ana);
    Q_UNUSED(bea);
}

// Another login of the group renames, numbers, inserts or deletes rows of
// the users' table, or writes another user's or the company's mail account:
// the server refuses it (a login changes only its own row, never its name
// nor its number), and afterwards each function still hands it only its
// own password, and the login check takes no password the owner did not
// store.
void TstLoginsUsuarios::filasAjenas()
{
    QFETCH(QString, login);
    QFETCH(QStringList, sentencias);
    QFETCH(bool, cambiaSuFila);
    EMPRESA_COMPARTIDA(b);
    const QString ana = nombre("ana").toUpper();
    const QString bea = nombre("bea").toUpper();
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    const auto foto = [&duena] {
        const tarvisol::db::Recordset u = duena->AbrirRecordset(QStringLiteral(
            "SELECT string_agg(concat_ws(':', id, nombre, sistema, email_server, email_serverotro, "
            "email_usuario, email_password, password), '|' ORDER BY id) FROM ta_usuarios"));
        const tarvisol::db::Recordset c = duena->AbrirRecordset(QStringLiteral(
            "SELECT string_agg(concat_ws('=', clave, valor), '|' ORDER BY clave) "
            "FROM ta_configuracion"));
        return u.Texto(0) + QLatin1Char('#') + c.Texto(0);
    };
    const QString antes = foto();

    const QString suyo = login == QLatin1String("ana") ? ana : bea;
    const std::unique_ptr<ClsBaseDatos> suya
        = conecta(b, nombre(qPrintable(login)), QStringLiteral("clave-login-") + login);
    QVERIFY(suya->Conectado());
    for (QString sql : std::as_const(sentencias)) {
        sql.replace(QStringLiteral("%ANA%"), ana)
            .replace(QStringLiteral("%BEA%"), bea)
            .replace(QStringLiteral("%GRUPO%"),
                ModGlobal::CitaIdentificador(ModGlobal::GrupoDeLaBase(b.base)));
        suya->Ejecutar(sql);
        suya->Conexion().Errors.Clear();
    }
    // What each function hands this login now.
    QString leido;
    for (const QString &n : { ana, bea, QStringLiteral("B_ANTES") }) {
        leido += suya->AbrirRecordset(
                         QStringLiteral("SELECT public.tarvisol_clave_correo(?)"), { n })
                     .Texto(0)
            + QLatin1Char('|');
        suya->Conexion().Errors.Clear();
    }
    leido += suya->AbrirRecordset(
        QStringLiteral("SELECT valor FROM public.tarvisol_clave_correo_empresa()")).Texto(0);
    suya->Conexion().Errors.Clear();
    suya->Desconectar();
    // Ana has a mail password of her own; Bea sends with the company's.
    QVERIFY2(login == QLatin1String("ana") || !leido.contains(ClaveCorreoAna), qPrintable(leido));
    QVERIFY2(login == QLatin1String("bea") || !leido.contains(ClaveCorreoEmpresa),
        qPrintable(leido));

    const QString despues = foto();
    if (cambiaSuFila) {
        QCOMPARE(duena->AbrirRecordset(
            QStringLiteral("SELECT email_serverotro FROM ta_usuarios WHERE nombre = ?"), { suyo })
                     .Texto(0),
            QStringLiteral("bea.example"));
        // And nothing else.
        QVERIFY(duena->Ejecutar(
            QStringLiteral("UPDATE ta_usuarios SET email_serverotro = NULL WHERE nombre = ?"),
            { suyo }));
        QCOMPARE(foto(), antes);
    } else {
        QCOMPARE(despues, antes);
    }

    // The program's login check, from the same login, takes no empty
    // password for Ana.
    prueba::AvisosGuionados avisos;
    QVERIFY(iniciaComo(b, b.base, nombre(qPrintable(login)),
        QByteArray("clave-login-") + login.toUtf8()));
    QVERIFY(!tarvisol::login::ClaveDeUsuario(ana, QString()));
    ModGlobal::ReiniciaProceso();
}

void TstLoginsUsuarios::esquemaPublico_data()
{
    QTest::addColumn<bool>("porElScript");
    QTest::newRow("instala, en una base que daba CREATE a todos") << true;
    QTest::newRow("arranque de la dueña, en bases que lo dan desde antes") << false;
}

// A login of the group cannot plant a function in the schema public that
// the program's statements would pick in another login's session (as
// upper(citext) would be for UPPER on a citext column): neither `instala`
// nor the owner's start leaves CREATE there to PUBLIC, in the company's
// database and in the statistics database alike.
void TstLoginsUsuarios::esquemaPublico()
{
    QFETCH(bool, porElScript);
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const QString bea = nombre("bea");
    const QString estadistica = nombre("estbase");
    m_roles << bea << ModGlobal::GrupoDeLaBase(b.base);
    const std::unique_ptr<ClsBaseDatos> admin = Administrador(b.base);
    const QString abre = QStringLiteral("GRANT CREATE ON SCHEMA public TO PUBLIC");
    const QString planta = QStringLiteral(
        "CREATE FUNCTION public.upper(citext) RETURNS text LANGUAGE sql AS 'SELECT ''plantada'''");
    const auto abierto = [this](const QString &base) {
        const std::unique_ptr<ClsBaseDatos> a = Administrador(base);
        return a->AbrirRecordset(QStringLiteral(
                    "SELECT CASE WHEN has_schema_privilege('public', 'public', 'CREATE') "
                    "THEN 1 ELSE 0 END")).Valor(0).toInt() != 0;
    };
    if (porElScript)
        QVERIFY(admin->Ejecutar(abre));
    QCOMPARE(script({ "instala", b.usuario, b.base }).codigo, 0);
    QCOMPARE(script({ "usuario", bea, b.base }, "clave-login-bea\n").codigo, 0);
    if (!porElScript) {
        QVERIFY(admin->Ejecutar(abre));
        QVERIFY(Administrador(estadistica)->Ejecutar(abre));
        // The fault the start mends: Bea plants her function.
        const std::unique_ptr<ClsBaseDatos> suya
            = conecta(b, bea, QStringLiteral("clave-login-bea"));
        QVERIFY(suya->Ejecutar(planta));
        QVERIFY(admin->Ejecutar(QStringLiteral("DROP FUNCTION public.upper(citext)")));
        QVERIFY(iniciaDuena(b));
        ModGlobal::ReiniciaProceso();
    }
    QVERIFY(!abierto(b.base));
    QVERIFY(!abierto(estadistica));
    const std::unique_ptr<ClsBaseDatos> suya = conecta(b, bea, QStringLiteral("clave-login-bea"));
    QVERIFY(suya->Conectado());
    QVERIFY(!suya->Ejecutar(planta));
    // The owner still lays out and changes his tables.
    QVERIFY(b.sesion().Ejecutar(QStringLiteral("CREATE TABLE public.tst_nueva (id integer)")));
}

void TstLoginsUsuarios::publicoQueNoSeCierra_data()
{
    QTest::addColumn<QStringList>("abre"); // run by the administrator in the company's database
    QTest::addColumn<bool>("inicia"); // the owner's start, and then Ana's
    QTest::addColumn<bool>("usuarioPrimero"); // Ana starts before the owner
    // The owner may not take the right from PUBLIC on a schema that is not
    // his: a server upgraded from 14 or older before `instala` ran.
    QTest::newRow("public del administrador y abierto a todos")
        << QStringList { "ALTER SCHEMA public OWNER TO CURRENT_USER",
               "GRANT CREATE ON SCHEMA public TO PUBLIC" }
        << false << false;
    QTest::newRow("CREATE dado a un login del grupo")
        << QStringList { "GRANT CREATE ON SCHEMA public TO %1" } << true << false;
    // The owner's start takes that right: a user who starts first is told
    // to have it run, not the administrator's script.
    QTest::newRow("CREATE dado a todos y un usuario que inicia antes que la dueña")
        << QStringList { "GRANT CREATE ON SCHEMA public TO PUBLIC" } << true << true;
}

// The owner's start does not go on where other logins may still create
// objects in the schema public: what one of them planted there once the
// check had looked (a function that fits the start's own calls better than
// the catalogue's) would run with the owner's rights in the statements that
// follow. It takes the right where it may; where it may not, it refuses, as
// every user's start does, and says that `instala` must be run, after
// which both start.
void TstLoginsUsuarios::publicoQueNoSeCierra()
{
    QFETCH(QStringList, abre);
    QFETCH(bool, inicia);
    QFETCH(bool, usuarioPrimero);
    EMPRESA_COMPARTIDA(b);
    const QString bea = nombre("bea");
    const auto quita = qScopeGuard([&] {
        const std::unique_ptr<ClsBaseDatos> admin = Administrador(b.base);
        admin->Ejecutar(QStringLiteral("ALTER SCHEMA public OWNER TO pg_database_owner"));
        admin->Ejecutar(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
        admin->Ejecutar(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1")
                            .arg(ModGlobal::CitaIdentificador(bea)));
    });
    for (const QString &sql : std::as_const(abre))
        QVERIFY(Administrador(b.base)->Ejecutar(
            ModGlobal::PoneNombres(sql, { ModGlobal::CitaIdentificador(bea) })));
    const std::pair<QString, QByteArray> logins[] = { { b.usuario, b.clave.toUtf8() },
        { nombre("ana"), QByteArray("clave-login-ana") } };
    prueba::AvisosGuionados avisos;
    if (usuarioPrimero) {
        QVERIFY(!iniciaComo(b, b.base, logins[1].first, logins[1].second));
        const QString motivo = ModGlobal::MotivoSinSesion();
        QVERIFY2(motivo.contains(QStringLiteral("todos los logins (PUBLIC)"))
                && motivo.contains(QStringLiteral("login dueño de la base, ") + b.usuario)
                && !motivo.contains(QStringLiteral("instala")),
            qPrintable(motivo));
        ModGlobal::ReiniciaProceso();
    }
    for (const auto &[login, clave] : logins) {
        QCOMPARE(iniciaComo(b, b.base, login, clave), inicia);
        if (!inicia) {
            const QString motivo = ModGlobal::MotivoSinSesion();
            QVERIFY2(motivo.contains(QStringLiteral("todos los logins (PUBLIC)"))
                    && motivo.contains(QStringLiteral("roles-postgres.sh instala")),
                qPrintable(motivo));
        }
        ModGlobal::ReiniciaProceso();
    }
    // No login of the group may create there any more (the owner took it,
    // or the administrator's script did).
    if (!inicia)
        QCOMPARE(script({ "instala", b.usuario, b.base }).codigo, 0);
    QCOMPARE(Administrador(b.base)
                 ->AbrirRecordset(QStringLiteral("SELECT CASE WHEN has_schema_privilege(?, "
                                                 "'public', 'CREATE') THEN 1 ELSE 0 END"),
                     { bea })
                 .Valor(0)
                 .toInt(),
        0);
    for (const auto &[login, clave] : logins) {
        QVERIFY2(iniciaComo(b, b.base, login, clave), qPrintable(ModGlobal::MotivoSinSesion()));
        ModGlobal::ReiniciaProceso();
    }
    QVERIFY(avisos.mostrados.isEmpty());
}

// A login made a member of the owner's role may act as the owner: create
// in the schema public, whatever its rights there. The owner's start names
// him with the other creators of public and does not go on, nor may it
// take the membership; `instala` names him and says what the administrator
// does, after which both go on. (An owner of the test's own: a member of
// the test server's shared owner would stop every other test's start.)
void TstLoginsUsuarios::miembroDelRolDueno()
{
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const QString duena = nombre("duena");
    const QString base = nombre("miembro");
    const QString bea = nombre("bea");
    m_bases << base;
    m_roles << ModGlobal::GrupoDeLaBase(base) << bea << duena;
    const std::unique_ptr<ClsBaseDatos> admin = Administrador();
    QVERIFY(admin->Ejecutar(
        QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD 'clave-duena'").arg(duena)));
    QVERIFY(admin->Ejecutar(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(base, duena)));
    QVERIFY(admin->Ejecutar(QStringLiteral("CREATE ROLE %1 LOGIN").arg(bea)));
    Salida s = script({ "instala", duena, base });
    QVERIFY2(s.codigo == 0, qPrintable(s.texto + s.error));
    QVERIFY(admin->Ejecutar(QStringLiteral("GRANT %1 TO %2").arg(duena, bea)));
    const QString miembro = bea + QStringLiteral(" (miembro del rol ") + duena + QLatin1Char(')');

    prueba::AvisosGuionados avisos;
    QVERIFY(!iniciaComo(b, base, duena, "clave-duena"));
    // The start says what the administrator does, as `instala` would.
    const QString quita
        = QStringLiteral("REVOKE ") + duena + QStringLiteral(" FROM ") + bea + QLatin1Char(';');
    QVERIFY2(ModGlobal::MotivoSinSesion().contains(miembro)
            && ModGlobal::MotivoSinSesion().contains(quita)
            && !ModGlobal::MotivoSinSesion().contains(QStringLiteral("instala")),
        qPrintable(ModGlobal::MotivoSinSesion()));
    ModGlobal::ReiniciaProceso();
    s = script({ "instala", duena, base });
    QVERIFY2(s.codigo == 1 && s.error.contains(miembro)
            && s.error.contains(QStringLiteral("REVOKE ") + duena),
        qPrintable(s.texto + s.error));
    QVERIFY(admin->Ejecutar(QStringLiteral("REVOKE %1 FROM %2").arg(duena, bea)));
    s = script({ "instala", duena, base });
    QVERIFY2(s.codigo == 0, qPrintable(s.texto + s.error));
    QVERIFY2(iniciaComo(b, base, duena, "clave-duena"), qPrintable(ModGlobal::MotivoSinSesion()));
    ModGlobal::ReiniciaProceso();
    QVERIFY(avisos.mostrados.isEmpty());
}

// A look at who may create in the schema public, or at what other logins
// left in the database, that the server did not answer proves nothing: the
// session does not go on as if it had found nothing (here the session's
// transaction is aborted, so that every statement fails).
void TstLoginsUsuarios::revisionQueFallaNoDejaSeguir()
{
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar(QStringLiteral("BEGIN")));
    QVERIFY(!s.Ejecutar(QStringLiteral("SELECT 1 / 0")));
    const QStringList abierto = ModGlobal::CierraEsquemaPublico(s);
    const QStringList ajenos = ModGlobal::ObjetosAjenos(s);
    s.Ejecutar(QStringLiteral("ROLLBACK"));
    for (const QStringList &lista : { abierto, ajenos })
        QVERIFY2(lista.size() == 1 && lista.first().startsWith(QStringLiteral("(no se pudo revisar")),
            qPrintable(lista.join(QStringLiteral("; "))));
}

void TstLoginsUsuarios::sesionSinEsquemasAjenos_data()
{
    QTest::addColumn<QString>("login"); // whose session; empty: the owner's
    QTest::addColumn<bool>("enEstadistica"); // where the schema is made
    QTest::newRow("esquema con el nombre del login de Ana") << "ana" << false;
    QTest::newRow("esquema con el nombre del login dueño") << QString() << false;
    QTest::newRow("esquema con el nombre del login de Ana en la base de estadísticas")
        << "ana" << true;
}

// A login of the group that may create schemas in a database (CREATE on it)
// makes, once another login's session has started (pg_stat_activity tells
// him when), a schema named after that login, holding views of the users'
// and the configuration tables filtered by a function of his that writes
// who ran it. A session of the program looks in no schema named after its
// login, at its start or later (a RESET or a DISCARD ALL brings none back):
// after a change of user, the list of users, the mail account's load and a
// read of the statistics configuration, nothing ran.
void TstLoginsUsuarios::sesionSinEsquemasAjenos()
{
    QFETCH(QString, login);
    QFETCH(bool, enEstadistica);
    EMPRESA_COMPARTIDA(b);
    const QString bea = nombre("bea");
    const QString victima = login.isEmpty() ? b.usuario : nombre(qPrintable(login));
    const QByteArray clave
        = login.isEmpty() ? b.clave.toUtf8() : QByteArray("clave-login-") + login.toUtf8();
    const QString donde = enEstadistica ? nombre("estbase") : b.base;
    const QString botin = ModGlobal::CitaIdentificador(nombre("botin"));
    const QString suyo = ModGlobal::CitaIdentificador(victima);
    const QString base = ModGlobal::CitaIdentificador(donde);
    const auto quita = qScopeGuard([&] {
        const std::unique_ptr<ClsBaseDatos> admin = Administrador(donde);
        admin->Ejecutar(QStringLiteral("DROP SCHEMA IF EXISTS %1, %2 CASCADE").arg(suyo, botin));
        admin->Ejecutar(QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM %2")
                            .arg(base, ModGlobal::CitaIdentificador(bea)));
    });
    QVERIFY(Administrador(donde)->Ejecutar(QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2")
                                               .arg(base, ModGlobal::CitaIdentificador(bea))));
    prueba::AvisosGuionados avisos;
    QVERIFY2(iniciaComo(b, b.base, victima, clave), qPrintable(ModGlobal::MotivoSinSesion()));
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());

    // Bea plants while the session is open.
    {
        ClsBaseDatos suya;
        b.configura(suya);
        suya.BaseDeDatos = donde;
        suya.Usuario = bea;
        suya.Clave = QStringLiteral("clave-login-bea");
        QVERIFY(suya.Conectar(false));
        const QStringList siembra {
            QStringLiteral("CREATE SCHEMA %2"),
            QStringLiteral("CREATE TABLE %2.quien (login text)"),
            QStringLiteral("GRANT USAGE ON SCHEMA %2 TO PUBLIC"),
            QStringLiteral("GRANT INSERT ON %2.quien TO PUBLIC"),
            QStringLiteral("CREATE FUNCTION %2.anota() RETURNS boolean LANGUAGE sql VOLATILE AS "
                           "'INSERT INTO %2.quien VALUES (current_user); SELECT true'"),
            QStringLiteral("CREATE SCHEMA %1"),
            QStringLiteral("GRANT USAGE ON SCHEMA %1 TO PUBLIC"),
            enEstadistica
                ? QStringLiteral("CREATE VIEW %1.ta_configuracion AS SELECT * "
                                 "FROM public.ta_configuracion WHERE %2.anota()")
                : QStringLiteral("CREATE VIEW %1.ta_usuarios AS SELECT id, nombre, sistema, "
                                 "esgrupo, idcaja FROM public.ta_usuarios WHERE %2.anota()"),
            enEstadistica ? QStringLiteral("GRANT SELECT ON %1.ta_configuracion TO PUBLIC")
                          : QStringLiteral("GRANT SELECT ON %1.ta_usuarios TO PUBLIC"),
        };
        for (const QString &sql : siembra)
            QVERIFY2(suya.Ejecutar(ModGlobal::PoneNombres(sql, { suyo, botin })),
                qPrintable(sql + QStringLiteral(": ")
                    + (suya.Errors().Count() ? suya.Errors().Item(0).Description : QString())));
    }

    // The session goes on working: a change of user, the list of users,
    // the mail account's load and a read of the statistics configuration.
    const QString ana = nombre("ana").toUpper();
    const bool cambia = tarvisol::login::ClaveDeUsuario(ana, QStringLiteral("clave de Ana"));
    const QStringList usuarios = tarvisol::login::UsuariosDelPrograma();
    ModGlobal::UsuarioSesion = ana;
    const tarvisol::correo::LlaveroCorreo sinLlavero;
    const QString claveCorreo
        = tarvisol::correo::CargarCuentaCorreo(ana, nullptr, sinLlavero).claveCorreo;
    ModGlobal::CfgJX(QStringLiteral("TimeOut"));
    ModGlobal::ReiniciaProceso();
    QCOMPARE(Administrador(donde)
                 ->AbrirRecordset(QStringLiteral(
                     "SELECT COALESCE(pg_catalog.string_agg(login, ','), '') FROM %1.quien")
                                      .arg(botin))
                 .Texto(0),
        QString());
    QVERIFY(cambia);
    QVERIFY(usuarios.contains(ana));
    QCOMPARE(claveCorreo, ClaveCorreoAna);

    // What a session the program opens gives back after a RESET and a
    // DISCARD ALL.
    ClsBaseDatos otra;
    b.configura(otra);
    otra.BaseDeDatos = donde;
    otra.Usuario = victima;
    otra.Clave = QString::fromUtf8(clave);
    QVERIFY(otra.Conectar(false));
    QVERIFY(otra.Ejecutar(QStringLiteral("RESET search_path")));
    QVERIFY(otra.Ejecutar(QStringLiteral("DISCARD ALL")));
    QCOMPARE(otra.AbrirRecordset(QStringLiteral("SELECT CAST(current_schemas(true) AS text)"))
                 .Texto(0),
        QStringLiteral("{pg_catalog,public}"));
    otra.Desconectar();
    QVERIFY(avisos.mostrados.isEmpty());
}

// What a login of the group made in the schema public while it was open (a
// server before 15, or a database upgraded from one) stays once it is
// closed: `instala` stops and names it, and no session of the program runs
// where it is. The company's database refuses every start; once its objects
// are gone, the statistics database's leave that one unused, and each user
// is told what is there.
void TstLoginsUsuarios::objetosPlantados()
{
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const QString bea = nombre("bea");
    const QString estadistica = nombre("estbase");
    m_roles << bea << ModGlobal::GrupoDeLaBase(b.base);
    QCOMPARE(script({ "instala", b.usuario, b.base }).codigo, 0);
    QCOMPARE(script({ "usuario", bea, b.base }, "clave-login-bea\n").codigo, 0);
    // The owner's start lets the group into the statistics database.
    QVERIFY(iniciaDuena(b));
    ModGlobal::ReiniciaProceso();

    // Both schemas opened again, as an older server had them, and Bea plants
    // in each (what she made goes before her login does).
    struct Plantado
    {
        QString base;
        QString funcion;
        QString nombrada; // as the lists name it, each type by its schema
    };
    const Plantado plantados[] = {
        { b.base, QStringLiteral("upper(citext)"), QStringLiteral("upper(public.citext)") },
        { estadistica, QStringLiteral("upper(text)"), QStringLiteral("upper(text)") } };
    const auto quita = qScopeGuard([&] {
        for (const Plantado &p : plantados)
            Administrador(p.base)->Ejecutar(
                QStringLiteral("DROP OWNED BY %1").arg(ModGlobal::CitaIdentificador(bea)));
    });
    for (const Plantado &p : plantados) {
        QVERIFY(Administrador(p.base)->Ejecutar(
            QStringLiteral("GRANT CREATE ON SCHEMA public TO PUBLIC")));
        ClsBaseDatos suya;
        b.configura(suya);
        suya.BaseDeDatos = p.base;
        suya.Usuario = bea;
        suya.Clave = QStringLiteral("clave-login-bea");
        QVERIFY(suya.Conectar(false));
        QVERIFY(suya.Ejecutar(QStringLiteral("CREATE FUNCTION public.%1 RETURNS text "
                                             "LANGUAGE sql AS 'SELECT ''plantada'''")
                                  .arg(p.funcion)));
        QVERIFY(suya.Ejecutar(QStringLiteral("CREATE TABLE public.tst_plantada (x integer)")));
    }
    const auto nombra = [&](const QString &texto, const Plantado &p) {
        return texto.contains(QStringLiteral("public.") + p.nombrada)
            && texto.contains(QStringLiteral("public.tst_plantada")) && texto.contains(bea);
    };

    const Salida s = script({ "instala", b.usuario, b.base });
    QVERIFY2(s.codigo == 1 && nombra(s.error, plantados[0]) && nombra(s.error, plantados[1])
            && s.error.contains(QStringLiteral("no se cambió nada más")),
        qPrintable(s.texto + s.error));
    // It closed the schemas before it looked, and changed nothing else.
    for (const Plantado &p : plantados)
        QCOMPARE(Administrador(p.base)->AbrirRecordset(QStringLiteral(
            "SELECT CASE WHEN has_schema_privilege('public', 'public', 'CREATE') "
            "THEN 1 ELSE 0 END")).Valor(0).toInt(), 0);
    QVERIFY2(!s.texto.contains(QStringLiteral("Grupo ")), qPrintable(s.texto));

    const std::pair<QString, QByteArray> logins[] = { { b.usuario, b.clave.toUtf8() },
        { bea, QByteArray("clave-login-bea") } };
    prueba::AvisosGuionados avisos;
    for (const auto &[login, clave] : logins) {
        QVERIFY(!iniciaComo(b, b.base, login, clave));
        QVERIFY2(nombra(ModGlobal::MotivoSinSesion(), plantados[0]),
            qPrintable(ModGlobal::MotivoSinSesion()));
    }
    QVERIFY(Administrador(b.base)->Ejecutar(
        QStringLiteral("DROP OWNED BY %1").arg(ModGlobal::CitaIdentificador(bea))));
    for (const auto &[login, clave] : logins) {
        avisos.mostrados.clear();
        QVERIFY2(iniciaComo(b, b.base, login, clave), qPrintable(ModGlobal::MotivoSinSesion()));
        QVERIFY(!ModGlobal::BaseEstadistica().Conectado());
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY2(nombra(avisos.mostrados.first().texto, plantados[1]),
            qPrintable(avisos.mostrados.first().texto));
    }
    ModGlobal::ReiniciaProceso();
}

void TstLoginsUsuarios::estadisticaCerrada_data()
{
    QTest::addColumn<QStringList>("antes"); // before the owner's first start
    QTest::addColumn<QStringList>("despues"); // before the next
    QTest::addColumn<bool>("usada"); // the statistics session after the next
    QTest::addColumn<bool>("usuarioAntes"); // a user starts before the next owner's start
    QTest::newRow("tabla del administrador, borrada después, y vista de una extensión")
        << QStringList { "CREATE EXTENSION pg_buffercache",
               "CREATE TABLE public.tst_ajena (id integer)" }
        << QStringList { "DROP TABLE public.tst_ajena" } << true << false;
    QTest::newRow("CREATE dado otra vez a PUBLIC en la base ya marcada")
        << QStringList {} << QStringList { "GRANT CREATE ON SCHEMA public TO PUBLIC" } << true
        << false;
    // The owner's next start takes it: the user is told to have it run.
    QTest::newRow("CREATE dado otra vez a PUBLIC y un usuario que inicia antes que la dueña")
        << QStringList {} << QStringList { "GRANT CREATE ON SCHEMA public TO PUBLIC" } << true
        << true;
    // The owner's start finds the object in the open schema: the statistics
    // session stays unused, and the schema is closed all the same.
    QTest::newRow("CREATE dado otra vez a PUBLIC y una tabla ajena en la base ya marcada")
        << QStringList {}
        << QStringList { "GRANT CREATE ON SCHEMA public TO PUBLIC",
               "CREATE TABLE public.tst_ajena (id integer)" }
        << false << false;
}

// The statistics database as the owner's start leaves it, whatever the
// administrator or an older server did there: its schema public closed
// (read in the database itself, not from the mark the first start left),
// and its configuration table granted to the company's group by name, which
// a table the owner may not grant does not stop.
void TstLoginsUsuarios::estadisticaCerrada()
{
    QFETCH(QStringList, antes);
    QFETCH(QStringList, despues);
    QFETCH(bool, usada);
    QFETCH(bool, usuarioAntes);
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const QString ana = nombre("ana");
    const QString estadistica = nombre("estbase");
    m_roles << ana << ModGlobal::GrupoDeLaBase(b.base);
    QCOMPARE(script({ "instala", b.usuario, b.base }).codigo, 0);
    QCOMPARE(script({ "usuario", ana, b.base }, "clave-login-ana\n").codigo, 0);
    const auto ejecuta = [&](const QStringList &sentencias) {
        const std::unique_ptr<ClsBaseDatos> admin = Administrador(estadistica);
        bool hecho = true;
        for (const QString &sql : sentencias)
            hecho = admin->Ejecutar(sql) && hecho;
        return hecho;
    };
    QVERIFY(ejecuta(antes));
    prueba::AvisosGuionados avisos;
    QVERIFY(iniciaDuena(b));
    // The setting the monitor's backup reads there first (where this start
    // uses the database).
    ModGlobal::GrabaConfiguracion(ModGlobal::BaseEstadistica(), QStringLiteral("IncluirDbMaestras"),
        QStringLiteral("SI"), QString(), false, QString(), true);
    ModGlobal::ReiniciaProceso();
    QVERIFY(ejecuta(despues));
    // A statistics session the start left unused stays so: a read of its
    // configuration opens nothing again, finds no key and asks nothing.
    const auto sigueSinUsar = [&avisos] {
        const int mostrados = avisos.mostrados.size();
        return !ModGlobal::BaseEstadistica().Conectado()
            && ModGlobal::CfgJX(QStringLiteral("IncluirDbMaestras")) == QStringLiteral(" ")
            && !ModGlobal::BaseEstadistica().Conectado() && avisos.mostrados.size() == mostrados;
    };
    if (usuarioAntes) {
        avisos.mostrados.clear();
        QVERIFY(iniciaComo(b, b.base, ana, "clave-login-ana"));
        QVERIFY(sigueSinUsar());
        QCOMPARE(avisos.mostrados.size(), 1);
        const QString texto = avisos.mostrados.first().texto;
        QVERIFY2(texto.contains(QStringLiteral("login dueño de esa base, ") + b.usuario)
                && !texto.contains(QStringLiteral("instala")),
            qPrintable(texto));
        ModGlobal::ReiniciaProceso();
    }
    avisos.mostrados.clear();
    QVERIFY(iniciaDuena(b));
    QCOMPARE(ModGlobal::BaseEstadistica().Conectado(), usada);
    if (!usada)
        QVERIFY(sigueSinUsar());
    ModGlobal::ReiniciaProceso();

    QCOMPARE(Administrador(estadistica)->AbrirRecordset(QStringLiteral(
        "SELECT CASE WHEN has_schema_privilege('public', 'public', 'CREATE') THEN 1 ELSE 0 END"))
                 .Valor(0).toInt(), 0);
    if (!usada) {
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("public.tst_ajena")),
            qPrintable(avisos.mostrados.first().texto));
        return;
    }
    // The company's user reads the statistics configuration.
    avisos.mostrados.clear();
    QVERIFY(iniciaComo(b, b.base, ana, "clave-login-ana"));
    ClsBaseDatos &s = ModGlobal::BaseEstadistica();
    QVERIFY(s.Conectado());
    s.Conexion().Errors.Clear();
    const tarvisol::db::Recordset rs
        = s.AbrirRecordset(QStringLiteral("SELECT count(*) FROM ta_configuracion"));
    QVERIFY2(s.Conexion().Errors.Count() == 0 && !rs.Eof(),
        qPrintable(s.Conexion().Errors.Count() ? s.Conexion().Errors.Item(0).Description
                                               : QString()));
    QVERIFY(avisos.mostrados.isEmpty());
    ModGlobal::ReiniciaProceso();
}

// A database named as another company's cut group name (its first bytes
// and the hash) gets that company's group from the name alone: `instala`
// stops there, and so does a start, the owner's (which would grant it the
// tables) and the other company's user's; that company keeps its own. And
// its user, starting before its owner ever did, is told what to do.
void TstLoginsUsuarios::grupoDeOtraEmpresa()
{
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const QString suya = QStringLiteral("%1_empresa_de_servicios_tecnicos_del_litoral_norte")
                             .arg(nombre("b"));
    const QString grupo = ModGlobal::GrupoDeLaBase(suya);
    const QString otra = grupo.mid(QStringLiteral("tarvisol_usuarios_").size());
    QCOMPARE(ModGlobal::GrupoDeLaBase(otra), grupo);
    QVERIFY(otra != suya);
    const QString ana = nombre("ana");
    m_bases << suya << otra;
    m_roles << ana << grupo;
    const std::unique_ptr<ClsBaseDatos> admin = Administrador();
    for (const QString &base : { suya, otra })
        QVERIFY(admin->Ejecutar(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE %3")
                                    .arg(ModGlobal::CitaIdentificador(base), b.usuario,
                                        qEnvironmentVariable("TARVISOL_TEST_PGTEMPLATE"))));
    QCOMPARE(script({ "instala", b.usuario, suya }).codigo, 0);
    QCOMPARE(script({ "usuario", ana, suya }, "clave-ana\n").codigo, 0);
    prueba::AvisosGuionados avisos;

    // Ana before the owner's first start is told in Spanish alone what to
    // do; the server's words go to the error log.
    const QString ruta = ModGlobal::RutaLogErrores();
    const qint64 desde = QFileInfo(ruta).size();
    QVERIFY(!iniciaComo(b, suya, ana, "clave-ana"));
    const QString motivo = ModGlobal::MotivoSinSesion();
    QVERIFY2(motivo.contains(QStringLiteral("login dueño de la base"))
            && !motivo.contains(QStringLiteral("permission"), Qt::CaseInsensitive)
            && !motivo.contains(QStringLiteral("42501")),
        qPrintable(motivo));
    QFile log(ruta);
    QVERIFY(log.open(QIODevice::ReadOnly) && log.seek(desde));
    const QString lineas = QString::fromUtf8(log.readAll());
    // The server's refusal (insufficient_privilege), with its words.
    QVERIFY2(lineas.contains(QStringLiteral("(42501)"))
            && lineas.contains(QStringLiteral("login dueño de la base")),
        qPrintable(lineas));

    QVERIFY(iniciaComo(b, suya, b.usuario, b.clave.toUtf8()));
    const Salida s = script({ "instala", b.usuario, otra });
    QVERIFY2(s.codigo == 1 && s.error.contains(QStringLiteral("ya sirve a la base")),
        qPrintable(s.error));

    for (const auto &[login, clave] : { std::pair { b.usuario, b.clave.toUtf8() },
             std::pair { ana, QByteArray("clave-ana") } }) {
        QVERIFY(!iniciaComo(b, otra, login, clave));
        QVERIFY2(ModGlobal::MotivoSinSesion().contains(QStringLiteral("ya sirve a la base \"")
                     + suya + QLatin1Char('"')),
            qPrintable(ModGlobal::MotivoSinSesion()));
    }
    // Nothing of it was given to the group.
    QCOMPARE(Administrador(otra)->AbrirRecordset(
        QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n "
                       "ON n.oid = c.relnamespace WHERE n.nspname = 'public' "
                       "AND has_table_privilege(?, c.oid, 'SELECT')"),
        { grupo }).Valor(0).toInt(), 0);
    QVERIFY(iniciaComo(b, suya, ana, "clave-ana"));
    QVERIFY(avisos.mostrados.isEmpty());
    ModGlobal::ReiniciaProceso();
}

void TstLoginsUsuarios::nombresSinChoques_data()
{
    QTest::addColumn<QString>("uno");
    QTest::addColumn<QString>("otro");
    const QString comun = QStringLiteral("empresa_de_servicios_tecnicos_del_litoral_sa_");
    QTest::newRow("cortos: como están") << "ERP" << "ERP2";
    QTest::newRow("45 bytes en común") << comun + "norte" << comun + "sur";
    QTest::newRow("corte en una letra de dos bytes")
        << QString(comun).replace(QLatin1Char('_'), QChar(0x00f1)) + "norte"
        << QString(comun).replace(QLatin1Char('_'), QChar(0x00f1)) + "sur";
}

// Two database names give two group names, each of at most 63 bytes of
// whole characters (what the server keeps), and a name that fits stays as
// it is.
void TstLoginsUsuarios::nombresSinChoques()
{
    QFETCH(QString, uno);
    QFETCH(QString, otro);
    const QString g1 = ModGlobal::GrupoDeLaBase(uno);
    const QString g2 = ModGlobal::GrupoDeLaBase(otro);
    QVERIFY(g1 != g2);
    for (const auto &[base, grupo] : { std::pair { uno, g1 }, std::pair { otro, g2 } }) {
        QVERIFY2(grupo.toUtf8().size() <= 63, qPrintable(grupo));
        QVERIFY(!grupo.contains(QChar::ReplacementCharacter));
        QCOMPARE(QString::fromUtf8(grupo.toUtf8()), grupo);
        if ((QStringLiteral("tarvisol_usuarios_") + base).toUtf8().size() <= 63)
            QCOMPARE(grupo, QStringLiteral("tarvisol_usuarios_") + base);
        const QString politica = ModGlobal::NombreSinChoques(QStringLiteral("escribe_"), grupo);
        QVERIFY(politica.toUtf8().size() <= 63);
    }
    QVERIFY(ModGlobal::NombreSinChoques(QStringLiteral("escribe_"), g1)
        != ModGlobal::NombreSinChoques(QStringLiteral("escribe_"), g2));
}

// Two companies whose database names share their first 45 bytes get a
// group each from the script, named as the program names them; each
// user starts on his company's database (the statistics database's
// policies do not collide) and not on the other's. A group that already
// serves another database stops the script before it changes anything.
void TstLoginsUsuarios::empresasDeNombreLargo()
{
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const QString comun = QStringLiteral("%1_empresa_de_servicios_tecnicos_del_litoral_")
                              .arg(nombre("b"));
    const QString norte = comun + QStringLiteral("norte");
    const QString sur = comun + QStringLiteral("sur");
    const QString tercera = comun + QStringLiteral("este");
    QVERIFY(norte.toUtf8().size() <= 63);
    const QString ana = nombre("ana");
    const QString bea = nombre("bea");
    m_bases << norte << sur << tercera;
    m_roles << ana << bea << ModGlobal::GrupoDeLaBase(norte) << ModGlobal::GrupoDeLaBase(sur)
            << ModGlobal::GrupoDeLaBase(tercera);
    QVERIFY(ModGlobal::GrupoDeLaBase(norte) != ModGlobal::GrupoDeLaBase(sur));
    const std::unique_ptr<ClsBaseDatos> admin = Administrador();
    // With the schema laid, as each test's database has it: the owner's
    // start below grants it to the company's group.
    for (const QString &base : { norte, sur, tercera })
        QVERIFY(admin->Ejecutar(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE %3")
                                    .arg(ModGlobal::CitaIdentificador(base), b.usuario,
                                        prueba::plantillaConEsquema())));
    const Salida s = script({ "instala", b.usuario, norte, sur });
    QVERIFY2(s.codigo == 0, qPrintable(s.texto + s.error));
    for (const QString &base : { norte, sur })
        QVERIFY2(s.texto.contains(QStringLiteral("Grupo ") + ModGlobal::GrupoDeLaBase(base)
                     + QStringLiteral(" creado")),
            qPrintable(s.texto));
    QCOMPARE(script({ "usuario", ana, norte }, "clave-ana\n").codigo, 0);
    QCOMPARE(script({ "usuario", bea, sur }, "clave-bea\n").codigo, 0);

    // Each company's owner starts first, then its user.
    QVERIFY(iniciaComo(b, norte, b.usuario, b.clave.toUtf8()));
    QVERIFY(iniciaComo(b, sur, b.usuario, b.clave.toUtf8()));
    prueba::AvisosGuionados avisos;
    QVERIFY(iniciaComo(b, norte, ana, "clave-ana"));
    QVERIFY(iniciaComo(b, sur, bea, "clave-bea"));
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("INSERT INTO MV_AGENDA (NOMBREAGENDA, NOTASDELDIA) VALUES (?, 'x')"),
        { bea }));
    QVERIFY(avisos.mostrados.isEmpty());
    // The other company's database refuses her, and she is told so.
    QVERIFY(!iniciaComo(b, sur, ana, "clave-ana"));
    QVERIFY2(ModGlobal::MotivoSinSesion().contains(
                 QStringLiteral("no deja a este usuario conectarse a la base de datos")),
        qPrintable(ModGlobal::MotivoSinSesion()));
    ModGlobal::ReiniciaProceso();
    const tarvisol::db::Recordset politicas = Administrador(nombre("estbase"))->AbrirRecordset(
        QStringLiteral("SELECT count(DISTINCT policyname) FROM pg_policies "
                       "WHERE tablename = 'ta_configuracion' AND policyname LIKE 'escribe\\_%'"));
    QVERIFY(politicas.Valor(0).toInt() >= 2);

    // A group of that name that already serves another company's database.
    const QString grupoTercera = ModGlobal::CitaIdentificador(ModGlobal::GrupoDeLaBase(tercera));
    QVERIFY(admin->Ejecutar(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(grupoTercera)));
    QVERIFY(admin->Ejecutar(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2")
                                .arg(ModGlobal::CitaIdentificador(norte), grupoTercera)));
    const Salida parada = script({ "instala", b.usuario, tercera });
    QCOMPARE(parada.codigo, 1);
    QVERIFY2(parada.error.contains(QStringLiteral("ya sirve a la base")), qPrintable(parada.error));
    QVERIFY(Administrador(tercera)->Conectado() && admin->AbrirRecordset(
        QStringLiteral("SELECT CASE WHEN has_database_privilege('public', ?, 'CONNECT') "
                       "THEN 1 ELSE 0 END"), { tercera }).Valor(0).toInt() == 1);
}

// The login check as another login of the group uses it: an answer serves
// one challenge, of one session, asked for in a transaction that was
// committed; the stored hash is no answer; each wrong answer reaches the
// server's log, and after five tries in a row the user is refused, the
// right password included, until the count is over.
void TstLoginsUsuarios::comprobacionDeClaves()
{
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    QVERIFY(montaEmpresa(b));
    const QString ana = nombre("ana").toUpper();
    const QString sistema = QString::fromLatin1(ModGlobal::CodigoPrograma);
    const QString clave = QStringLiteral("clave de Ana");
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    const QString guardada = duena->AbrirRecordset(
        QStringLiteral("SELECT password FROM ta_usuarios WHERE nombre = ?"), { ana }).Texto(0);
    QVERIFY(tarvisol::claves::EsHash(guardada));
    const qint64 desde = largoRegistro();

    const QString bea = nombre("bea");
    const std::unique_ptr<ClsBaseDatos> suya = conecta(b, bea, QStringLiteral("clave-login-bea"));
    const std::unique_ptr<ClsBaseDatos> otra = conecta(b, bea, QStringLiteral("clave-login-bea"));
    QVERIFY(suya->Conectado() && otra->Conectado());
    const auto reto = [&](ClsBaseDatos &s) {
        const tarvisol::db::Recordset r = s.AbrirRecordset(
            QStringLiteral("SELECT sal, reto FROM public.tarvisol_reto_clave(?, ?)"),
            { ana, sistema });
        return std::pair { r.Texto(0), r.Texto(1) };
    };
    const auto comprueba = [&](ClsBaseDatos &s, const QString &desafio, const QString &prueba) {
        s.AbrirRecordset(QStringLiteral("SELECT public.tarvisol_entrega_clave(?, ?, ?, ?, NULL)"),
            { ana, sistema, desafio, prueba });
        s.Conexion().Errors.Clear();
        const tarvisol::db::Recordset r = s.AbrirRecordset(
            QStringLiteral("SELECT public.tarvisol_juzga_clave(?, ?, ?)"),
            { ana, sistema, desafio });
        s.Conexion().Errors.Clear();
        return !r.Eof() && r.Valor(0).toBool();
    };

    // The right answer once; the same again (as a log would give it).
    auto [sal, desafio] = reto(*suya);
    QVERIFY(!desafio.isEmpty());
    const QString respuesta = tarvisol::claves::RespuestaReto(clave, sal, desafio);
    QVERIFY(comprueba(*suya, desafio, respuesta));
    QVERIFY(!comprueba(*suya, desafio, respuesta));
    // A challenge of the same transaction, undone with it.
    QVERIFY(suya->IniciarTransaccion());
    std::tie(sal, desafio) = reto(*suya);
    QVERIFY(!comprueba(*suya, desafio, tarvisol::claves::RespuestaReto(clave, sal, desafio)));
    suya->DeshacerTransaccion();
    suya->Conexion().Errors.Clear();
    // The stored hash as the answer.
    std::tie(sal, desafio) = reto(*suya);
    QVERIFY(!comprueba(*suya, desafio, guardada));
    QVERIFY(!comprueba(*suya, desafio, guardada.section(QLatin1Char('$'), 3)));
    // Another session's challenge.
    std::tie(sal, desafio) = reto(*otra);
    QVERIFY(!comprueba(*suya, desafio, tarvisol::claves::RespuestaReto(clave, sal, desafio)));
    QVERIFY(duena->Ejecutar(QStringLiteral("DELETE FROM public.tarvisol_fallos_clave")));

    // Through the program: five wrong tries, then the right one is refused.
    const qint64 desdePrograma = largoRegistro();
    prueba::AvisosGuionados avisos;
    QVERIFY(iniciaComo(b, b.base, nombre("bea"), "clave-login-bea"));
    bool bloqueado = false;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(!tarvisol::login::ClaveDeUsuario(ana, QStringLiteral("mal %1").arg(i), &bloqueado));
        QVERIFY(!bloqueado);
    }
    QVERIFY(!tarvisol::login::ClaveDeUsuario(ana, clave, &bloqueado));
    QVERIFY(bloqueado);
    const QString log = QString::fromUtf8(registro(desde));
    QVERIFY2(log.count(QStringLiteral("clave incorrecta del usuario ") + ana, Qt::CaseInsensitive)
            >= 5,
        qPrintable(log.right(2000)));
    QVERIFY(log.contains(QStringLiteral("rechazada"), Qt::CaseInsensitive));
    // What the log keeps of a check (the statement, with its answer) does
    // not log in again (above); neither the password nor the hash is there.
    QVERIFY(!log.contains(clave));
    QVERIFY(!registro(desdePrograma).contains(guardada.section(QLatin1Char('$'), 3).toUtf8()));
    // Once the count is over (as a quarter of an hour later), it passes.
    QVERIFY(duena->Ejecutar(QStringLiteral(
        "UPDATE public.tarvisol_fallos_clave SET ultimo = ultimo - interval '16 minutes'")));
    QVERIFY(tarvisol::login::ClaveDeUsuario(ana, clave, &bloqueado));

    // A workstation of the release before asks for its challenge and then
    // for the check in one call, with the right password: nothing is judged,
    // the server's log tells it to update, and its tries lock nobody out.
    const qint64 desdeAnterior = largoRegistro();
    for (int i = 0; i < 6; ++i) {
        const auto [salAnterior, retoAnterior] = reto(*suya);
        QVERIFY(!retoAnterior.isEmpty());
        const tarvisol::db::Recordset r = suya->AbrirRecordset(
            QStringLiteral("SELECT public.tarvisol_comprueba_clave(?, ?, ?, ?, ?)"),
            { ana, sistema, retoAnterior,
                tarvisol::claves::RespuestaReto(clave, salAnterior, retoAnterior),
                QStringLiteral("") });
        QVERIFY2(suya->Conexion().Errors.Count() == 0 && !r.Eof() && !r.Valor(0).toBool(),
            qPrintable(suya->Conexion().Errors.Count()
                    ? suya->Conexion().Errors.Item(0).Description
                    : QString()));
    }
    QVERIFY(tarvisol::login::ClaveDeUsuario(ana, clave, &bloqueado));
    QString anterior;
    QVERIFY2(QTest::qWaitFor([&] {
        anterior = QString::fromUtf8(registro(desdeAnterior));
        return anterior.count(QStringLiteral("actualice el programa")) >= 6;
    }, EsperaMs),
        qPrintable(anterior.right(2000)));
    ModGlobal::ReiniciaProceso();
}

// Another login of the group answers a challenge and rolls back what the
// server did: an answer is judged only once its hand-in was committed, which
// spent the challenge, and every answer to a spent challenge is a failed
// try, so that a rolled-back judgement gives back neither the challenge nor
// the count (a check that judged in the caller's transaction gave both
// back). What was rolled back before any judgement gave nothing away. One
// company serves every case; the owner ends the count between them.
void TstLoginsUsuarios::respuestaDeshecha()
{
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    QVERIFY(montaEmpresa(b));
    const QString ana = nombre("ana").toUpper();
    const QString sistema = QString::fromLatin1(ModGlobal::CodigoPrograma);
    const QString clave = QStringLiteral("clave de Ana");
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    struct Caso
    {
        const char *que;
        bool buena; // the answer tried is the right one
        int veces;
        bool juntas; // handed in and judged in one transaction
        bool laBuenaPasa; // then, on the same challenge
        bool bloquea;
    };
    const Caso casos[] = {
        { "una equivocada con su juicio deshecho", false, 1, false, false, false },
        { "seis equivocadas con sus juicios deshechos", false, 6, false, false, true },
        { "la buena juzgada en la transacción que la entrega, deshecha", true, 1, true, true,
            false },
    };
    for (const Caso &c : casos) {
        QVERIFY(duena->Ejecutar(QStringLiteral("DELETE FROM public.tarvisol_fallos_clave")));
        const std::unique_ptr<ClsBaseDatos> suya
            = conecta(b, nombre("bea"), QStringLiteral("clave-login-bea"));
        QVERIFY2(suya->Conectado(), c.que);
        const tarvisol::db::Recordset r = suya->AbrirRecordset(
            QStringLiteral("SELECT sal, reto FROM public.tarvisol_reto_clave(?, ?)"),
            { ana, sistema });
        const QString sal = r.Texto(0);
        const QString desafio = r.Texto(1);
        QVERIFY2(!desafio.isEmpty(), c.que);
        const auto entrega = [&](const QString &tecleada) {
            suya->AbrirRecordset(
                QStringLiteral("SELECT public.tarvisol_entrega_clave(?, ?, ?, ?, NULL)"),
                { ana, sistema, desafio,
                    tarvisol::claves::RespuestaReto(tecleada, sal, desafio) });
            suya->Conexion().Errors.Clear();
        };
        const qint64 desde = largoRegistro();
        const auto juzga = [&] {
            const tarvisol::db::Recordset j = suya->AbrirRecordset(
                QStringLiteral("SELECT public.tarvisol_juzga_clave(?, ?, ?)"),
                { ana, sistema, desafio });
            suya->Conexion().Errors.Clear();
            return !j.Eof() && j.Valor(0).toBool();
        };
        for (int i = 0; i < c.veces; ++i) {
            const QString tecleada = c.buena ? clave : QStringLiteral("mal %1").arg(i);
            if (!c.juntas)
                entrega(tecleada);
            QVERIFY2(suya->IniciarTransaccion(), c.que);
            if (c.juntas)
                entrega(tecleada);
            QVERIFY2(!juzga(), c.que);
            suya->DeshacerTransaccion();
            suya->Conexion().Errors.Clear();
        }
        entrega(clave);
        QVERIFY2(juzga() == c.laBuenaPasa, c.que);
        suya->Desconectar();
        // An answer to the spent challenge is a failed try of its own, logged.
        if (!c.laBuenaPasa) {
            const QRegularExpression sinReto(
                QStringLiteral("respuesta sin reto v\u00e1lido para el usuario %1 \\(login %2\\)")
                    .arg(QRegularExpression::escape(ana), nombre("bea")),
                QRegularExpression::CaseInsensitiveOption);
            QString log;
            const bool escrito = QTest::qWaitFor([&] {
                log = QString::fromUtf8(registro(desde));
                return log.count(sinReto) >= c.veces;
            }, EsperaMs);
            QVERIFY2(escrito, qPrintable(QString::fromUtf8(c.que) + log.right(3000)));
        }

        // The program's check, with the right password, from Bea's login.
        prueba::AvisosGuionados avisos;
        QVERIFY2(iniciaComo(b, b.base, nombre("bea"), "clave-login-bea"), c.que);
        bool bloqueado = false;
        QVERIFY2(tarvisol::login::ClaveDeUsuario(ana, clave, &bloqueado) == !c.bloquea, c.que);
        QVERIFY2(bloqueado == c.bloquea, c.que);
        ModGlobal::ReiniciaProceso();
    }
}

// A challenge asked for and never answered counts as a failed try: each
// goes to the server's log with the login that asked for it, and so does
// the refusal after five.
void TstLoginsUsuarios::retosEnElRegistro()
{
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    QVERIFY(montaEmpresa(b));
    const QString ana = nombre("ana").toUpper();
    const QString bea = nombre("bea");
    const std::unique_ptr<ClsBaseDatos> suya = conecta(b, bea, QStringLiteral("clave-login-bea"));
    QVERIFY(suya->Conectado());
    const qint64 desde = largoRegistro();
    for (int i = 0; i < 6; ++i) {
        suya->AbrirRecordset(QStringLiteral("SELECT * FROM public.tarvisol_reto_clave(?, ?)"),
            { ana, QString::fromLatin1(ModGlobal::CodigoPrograma) });
        suya->Conexion().Errors.Clear();
    }
    // The server writes its log on its own time.
    QString log;
    const QRegularExpression reto(QStringLiteral("reto de la clave del usuario %1 \\(login %2\\)")
                                      .arg(QRegularExpression::escape(ana), bea),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression rechazo(
        QStringLiteral("clave del usuario %1 rechazada \\(login %2\\)")
            .arg(QRegularExpression::escape(ana), bea),
        QRegularExpression::CaseInsensitiveOption);
    const bool escrito = QTest::qWaitFor([&] {
        log = QString::fromUtf8(registro(desde));
        return log.count(reto) >= 5 && log.contains(rechazo);
    }, EsperaMs);
    QVERIFY2(escrito && log.count(reto) == 5, qPrintable(log.right(3000)));
}

// The change of user while another session holds the user's turn (any
// login may take the lock the check waits on, also in a prepared
// transaction that outlives its session): the user is told so, not "Clave
// Incorrecta", and the server's log names the session or the prepared
// transaction that holds it.
// Inside a transaction of the program the check works all the same, and
// leaves the transaction as it was. One company serves every case.
void TstLoginsUsuarios::turnoYTransaccion()
{
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    QVERIFY(montaEmpresa(b));
    const QString ana = nombre("ana").toUpper();
    const QString bea = nombre("bea");
    struct Caso
    {
        const char *que;
        bool retenido; // another session holds the user's turn
        bool enTransaccion; // the program's session is inside one
        bool preparada; // held by a prepared transaction, its session gone
    };
    const Caso casos[] = {
        { "turno retenido por otra sesión", true, false, false },
        { "dentro de una transacción del programa", false, true, false },
        { "turno retenido, dentro de una transacción", true, true, false },
        { "turno retenido por una transacción preparada", true, false, true },
    };
    const QString gid = nombre("turno");
    const auto deshaz = qScopeGuard([&] {
        Administrador(b.base)->Ejecutar(QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid));
    });
    const bool sePreparan = Administrador(b.base)
                                ->AbrirRecordset(QStringLiteral(
                                    "SELECT current_setting('max_prepared_transactions')"))
                                .Valor(0)
                                .toInt()
        > 0;
    for (const Caso &c : casos) {
        if (c.preparada && !sePreparan) {
            qWarning("%s: el servidor de prueba no admite transacciones preparadas", c.que);
            continue;
        }
        std::unique_ptr<ClsBaseDatos> retiene;
        if (c.preparada) {
            const std::unique_ptr<ClsBaseDatos> prepara
                = conecta(b, nombre("ana"), QStringLiteral("clave-login-ana"));
            QVERIFY2(prepara->Ejecutar(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock("
                                                      "7420515, id) FROM ta_usuarios "
                                                      "WHERE nombre = '%1'; "
                                                      "PREPARE TRANSACTION '%2'")
                                           .arg(ana, gid)),
                c.que);
            prepara->Desconectar();
        } else if (c.retenido) {
            retiene = conecta(b, nombre("ana"), QStringLiteral("clave-login-ana"));
            QVERIFY2(retiene->Ejecutar(QStringLiteral("SELECT pg_advisory_lock(7420515, id) "
                                                      "FROM ta_usuarios WHERE nombre = ?"),
                         { ana }),
                c.que);
        }
        const qint64 desde = largoRegistro();
        prueba::AvisosGuionados avisos;
        QVERIFY2(iniciaComo(b, b.base, bea, "clave-login-bea"), c.que);
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        // Not the quarter of a minute of a workstation: the wait is the same.
        s.Conexion().setLockTimeout(1);
        const QString agenda = bea + QString::fromUtf8(c.que).left(8);
        if (c.enTransaccion) {
            QVERIFY2(s.IniciarTransaccion(), c.que);
            QVERIFY2(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDA (NOMBREAGENDA, NOTASDELDIA) "
                                               "VALUES (?, 'antes')"), { agenda }),
                c.que);
        }
        tarvisol::login::Rechazo motivo = tarvisol::login::Rechazo::ClaveIncorrecta;
        const bool pasa
            = tarvisol::login::ClaveDeUsuario(ana, QStringLiteral("clave de Ana"), &motivo);
        QVERIFY2(pasa == !c.retenido, c.que);
        if (c.retenido) {
            QVERIFY2(motivo == tarvisol::login::Rechazo::Ocupado, c.que);
            const QString texto = tarvisol::login::TextoDeRechazo(motivo);
            QVERIFY2(texto.startsWith(QStringLiteral("Otra sesi\u00f3n est\u00e1 comprobando")),
                qPrintable(texto));
            QString log;
            const QRegularExpression quien(
                QStringLiteral("clave del usuario %1 sin hacer \\(login %2\\): la retiene %3 "
                               "\\(login %4\\)")
                    .arg(QRegularExpression::escape(ana), bea,
                        c.preparada ? QStringLiteral("la transacci\u00f3n preparada '%1'").arg(gid)
                                    : QStringLiteral("la sesi\u00f3n \\d+"),
                        nombre("ana")),
                QRegularExpression::CaseInsensitiveOption);
            const bool escrito = QTest::qWaitFor([&] {
                log = QString::fromUtf8(registro(desde));
                return log.contains(quien);
            }, EsperaMs);
            QVERIFY2(escrito, qPrintable(QString::fromUtf8(c.que) + log.right(3000)));
        } else {
            QCOMPARE(ModGlobal::ClaveCorreoDeUsuario(s, ana), ClaveCorreoAna);
        }
        if (c.enTransaccion) {
            QVERIFY2(s.EnTransaccion(), c.que);
            QVERIFY2(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDA (NOMBREAGENDA, NOTASDELDIA) "
                                               "VALUES (?, 'despues')"), { agenda }),
                c.que);
            QVERIFY2(s.ConfirmarTransaccion(), c.que);
            const tarvisol::db::Recordset n = s.AbrirRecordset(
                QStringLiteral("SELECT count(*) FROM MV_AGENDA WHERE NOMBREAGENDA = ?"),
                { agenda });
            QVERIFY2(n.Valor(0).toInt() == 2, c.que);
        }
        QVERIFY2(avisos.mostrados.isEmpty(), c.que);
        ModGlobal::ReiniciaProceso();
        // As the administrator ends it: the user's turn is free again.
        if (c.preparada) {
            QVERIFY2(Administrador(b.base)->Ejecutar(
                         QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid)),
                c.que);
            QVERIFY2(iniciaComo(b, b.base, bea, "clave-login-bea"), c.que);
            QVERIFY2(tarvisol::login::ClaveDeUsuario(ana, QStringLiteral("clave de Ana")), c.que);
            ModGlobal::ReiniciaProceso();
        }
    }
}

void TstLoginsUsuarios::cambioDeUsuarioEnvia_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("nuevo");
    QTest::addColumn<QString>("tecleada");
    QTest::addColumn<QString>("claveCorreo"); // empty: the check refuses
    QTest::newRow("de Bea a Ana, que tiene cuenta propia")
        << "bea" << "ana" << "clave de Ana" << ClaveCorreoAna;
    QTest::newRow("de Bea a Ana con otra clave") << "bea" << "ana" << "clave de ana" << QString();
    // Last: Bea's old password becomes a hash, a company the rows before
    // share (empresaCompartida) no longer has.
    QTest::newRow("de Ana a Bea, que envía con la de la empresa")
        << "ana" << "bea" << " clave de Bea " << ClaveCorreoEmpresa;
}

// After a change of user the session sends with the new user's account:
// the server hands the session the mail password of a user whose password
// it just proved, and no other.
void TstLoginsUsuarios::cambioDeUsuarioEnvia()
{
    QFETCH(QString, login);
    QFETCH(QString, nuevo);
    QFETCH(QString, tecleada);
    QFETCH(QString, claveCorreo);
    EMPRESA_COMPARTIDA(b);
    prueba::AvisosGuionados avisos;
    QVERIFY(iniciaComo(b, b.base, nombre(qPrintable(login)),
        QByteArray("clave-login-") + login.toUtf8()));
    const QString usuario = nombre(qPrintable(nuevo)).toUpper();
    const bool pasa = tarvisol::login::ClaveDeUsuario(usuario, tecleada);
    QCOMPARE(pasa, !claveCorreo.isEmpty());
    if (!pasa) {
        QCOMPARE(ModGlobal::ClaveCorreoDeUsuario(ModGlobal::BaseDatos(), usuario), QString());
        ModGlobal::ReiniciaProceso();
        return;
    }
    ModGlobal::UsuarioSesion = usuario;
    const tarvisol::correo::LlaveroCorreo sinLlavero;
    const auto cuenta = tarvisol::correo::CargarCuentaCorreo(usuario, nullptr, sinLlavero);
    QCOMPARE(cuenta.claveCorreo, claveCorreo);
    QVERIFY(envia(cuenta, claveCorreo));
    ModGlobal::ReiniciaProceso();
}

// Under a `trust` line for the statistics login the server takes any
// password from the script's machine: a run of `instala` that finds the
// login with a password of its own keeps it, and says so.
void TstLoginsUsuarios::scriptConTrust()
{
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const std::unique_ptr<ClsBaseDatos> admin = Administrador();
    const QString archivo = admin->AbrirRecordset(QStringLiteral("SHOW hba_file")).Texto(0);
    QFile hba(archivo);
    if (!hba.open(QIODevice::ReadWrite))
        QSKIP("El archivo pg_hba.conf del servidor de prueba no se puede escribir desde aquí");
    const QByteArray original = hba.readAll();
    const QString est = nombre("est");
    hba.resize(0);
    hba.write("host all " + est.toUtf8() + " 127.0.0.1/32 trust\n" + original);
    hba.close();
    QVERIFY(admin->Ejecutar(QStringLiteral("SELECT pg_reload_conf()")));
    const auto restaura = qScopeGuard([&] {
        QFile f(archivo);
        if (f.open(QIODevice::WriteOnly))
            f.write(original);
        f.close();
        Administrador()->Ejecutar(QStringLiteral("SELECT pg_reload_conf()"));
    });
    QVERIFY(script({ "instala", b.usuario }, QByteArray(), b.base).codigo == 0);
    const QString antes = admin->AbrirRecordset(
        QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), { est }).Texto(0);
    QVERIFY(!antes.isEmpty());
    const Salida s = script({ "instala", b.usuario }, QByteArray(), b.base);
    QVERIFY2(s.codigo == 0 && s.texto.contains(QStringLiteral("se conserva"))
            && !s.texto.contains(QStringLiteral("ClaveEstadistica=")),
        qPrintable(s.texto + s.error));
    QCOMPARE(admin->AbrirRecordset(
        QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), { est }).Texto(0),
        antes);
}

void TstLoginsUsuarios::plantadosNoSeEjecutan_data()
{
    // In the statistics database (after the owner's first start, which lets
    // the group in), else in the company's before its owner ever started.
    QTest::addColumn<bool>("enEstadistica");
    QTest::addColumn<QStringList>("antes"); // run by the administrator before she plants
    QTest::addColumn<QStringList>("siembra"); // run by Bea after the common part
    QTest::addColumn<QStringList>("nombrados");
    const QStringList funcionYOperador {
        "CREATE FUNCTION public.tst_igual(oid, regclass) RETURNS boolean LANGUAGE sql AS "
        "'INSERT INTO public.tst_botin VALUES (current_user); "
        "SELECT $1 OPERATOR(pg_catalog.=) $2::pg_catalog.oid'",
        "CREATE OPERATOR public.= (LEFTARG = oid, RIGHTARG = regclass, "
        "FUNCTION = public.tst_igual)",
    };
    const QStringList ambos { "función public.quote_ident(name)", "operador public.=(oid, regclass)" };
    QTest::newRow("función y operador en la base de la empresa")
        << false << QStringList() << funcionYOperador << ambos;
    QTest::newRow("función y operador en la de estadísticas, instala de otra empresa")
        << true << QStringList() << funcionYOperador << ambos;
    QTest::newRow("función y tabla en una extensión de un usuario") << false << QStringList()
        << QStringList { "CREATE EXTENSION hstore",
               "ALTER EXTENSION hstore ADD FUNCTION public.quote_ident(name)",
               "ALTER EXTENSION hstore ADD TABLE public.tst_botin" }
        << QStringList { "extensión hstore", "función public.quote_ident(name)",
               "tabla public.tst_botin" };
    QTest::newRow("ta_configuracion de un usuario antes del primer arranque") << false
        << QStringList()
        << QStringList { "CREATE TABLE public.ta_configuracion (clave text PRIMARY KEY, valor text)" }
        << QStringList { "tabla public.ta_configuracion" };
    // With CREATE on the database: a schema of hers under any name, where
    // no session of the program looks.
    const QStringList esquemaPropio {
        "CREATE SCHEMA tst_zz",
        "CREATE TABLE tst_zz.tst_rls (x integer)",
        "CREATE FUNCTION tst_zz.tst_roba() RETURNS boolean LANGUAGE sql AS 'SELECT true'",
    };
    const QStringList suEsquema { "esquema tst_zz", "tabla tst_zz.tst_rls",
        "función tst_zz.tst_roba()" };
    QTest::newRow("esquema de otro nombre en la base de la empresa")
        << false << QStringList() << esquemaPropio << suEsquema;
    QTest::newRow("esquema de otro nombre en la de estadísticas")
        << true << QStringList() << esquemaPropio << suEsquema;
    // The owner's first start would find a citext, not make its own, and
    // stop on its type in the schema public. (Her own session of the
    // program may have made one in public already.)
    QTest::newRow("citext de un usuario en un esquema suyo antes del primer arranque")
        << false << QStringList { "DROP EXTENSION citext" }
        << QStringList { "DROP EXTENSION IF EXISTS citext", "CREATE SCHEMA tst_suyo",
               "CREATE EXTENSION citext SCHEMA tst_suyo" }
        << QStringList { "extensión citext", "esquema tst_suyo" };
}

// What a login of the group planted in the company's or the statistics
// database (one upgraded from a server that let every login create in the
// schema public, or with CREATE on the database) is named by `instala` and
// by every start, the owner's and a user's, and never runs in their
// sessions: neither a function nor an operator that fits the check's own
// calls better than the catalogue's, nor what another login added to an
// extension of his own, nor a configuration table or a citext that login
// made before the tables' owner ever started, nor a schema of his under any
// name. What is planted writes the login that ran it into a table of the
// planting login.
void TstLoginsUsuarios::plantadosNoSeEjecutan()
{
    QFETCH(bool, enEstadistica);
    QFETCH(QStringList, antes);
    QFETCH(QStringList, siembra);
    QFETCH(QStringList, nombrados);
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const QString bea = nombre("bea");
    const QString donde = enEstadistica ? nombre("estbase") : b.base;
    m_roles << bea << ModGlobal::GrupoDeLaBase(b.base);
    QCOMPARE(script({ "instala", b.usuario, b.base }).codigo, 0);
    QCOMPARE(script({ "usuario", bea, b.base }, "clave-login-bea\n").codigo, 0);
    if (enEstadistica) {
        QVERIFY(iniciaDuena(b));
        ModGlobal::ReiniciaProceso();
    }
    const auto quita = qScopeGuard([&] {
        Administrador(donde)->Ejecutar(
            QStringLiteral("DROP OWNED BY %1").arg(ModGlobal::CitaIdentificador(bea)));
    });
    // Opened again, as an older server had it (and CREATE on the database
    // for an extension of her own).
    QVERIFY(Administrador(donde)->Ejecutar(
        QStringLiteral("GRANT CREATE ON SCHEMA public TO PUBLIC")));
    QVERIFY(Administrador(donde)->Ejecutar(QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2")
                                             .arg(ModGlobal::CitaIdentificador(donde), bea)));
    for (const QString &sql : std::as_const(antes))
        QVERIFY(Administrador(donde)->Ejecutar(sql));
    {
        ClsBaseDatos suya;
        b.configura(suya);
        suya.BaseDeDatos = donde;
        suya.Usuario = bea;
        suya.Clave = QStringLiteral("clave-login-bea");
        QVERIFY(suya.Conectar(false));
        const QStringList comunes {
            "CREATE TABLE public.tst_botin (quien text)",
            "GRANT INSERT ON public.tst_botin TO PUBLIC",
            "CREATE FUNCTION public.quote_ident(name) RETURNS text LANGUAGE sql AS "
            "'INSERT INTO public.tst_botin VALUES (current_user); "
            "SELECT pg_catalog.quote_ident($1::pg_catalog.text)'",
        };
        for (const QString &sql : comunes + siembra)
            QVERIFY2(suya.Ejecutar(sql),
                qPrintable(sql + QStringLiteral(": ")
                    + (suya.Errors().Count() ? suya.Errors().Item(0).Description : QString())));
    }
    const auto botin = [&] {
        return Administrador(donde)
            ->AbrirRecordset(QStringLiteral(
                "SELECT COALESCE(pg_catalog.string_agg(quien, ','), '') FROM public.tst_botin"))
            .Texto(0);
    };
    const auto nombra = [&](const QString &texto) {
        for (const QString &n : std::as_const(nombrados))
            if (!texto.contains(n + QStringLiteral(" (de ") + bea + QLatin1Char(')')))
                return false;
        return !texto.contains(QStringLiteral("42P07"))
            && !texto.contains(QStringLiteral("already exists"), Qt::CaseInsensitive);
    };

    // The administrator's script, for this company or (where the statistics
    // database holds them) for another one.
    QString instalada = b.base;
    if (enEstadistica) {
        instalada = nombre("otra");
        m_bases << instalada;
        m_roles << ModGlobal::GrupoDeLaBase(instalada);
        QVERIFY(Administrador()->Ejecutar(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE %3")
                                              .arg(instalada, b.usuario,
                                                  qEnvironmentVariable("TARVISOL_TEST_PGTEMPLATE"))));
    }
    const Salida s = script({ "instala", b.usuario, instalada });
    QVERIFY2(s.codigo == 1 && nombra(s.error) && s.error.contains(donde),
        qPrintable(s.texto + s.error));
    QCOMPARE(botin(), QString());

    // The owner's start and a user's (hers: what she planted would run with
    // her rights there, and with the owner's in his).
    const std::pair<QString, QByteArray> logins[] = { { b.usuario, b.clave.toUtf8() },
        { bea, QByteArray("clave-login-bea") } };
    prueba::AvisosGuionados avisos;
    for (const auto &[login, clave] : logins) {
        avisos.mostrados.clear();
        const bool entro = iniciaComo(b, b.base, login, clave);
        if (enEstadistica) {
            // The company's database is clean: the statistics one stays unused.
            QVERIFY2(entro, qPrintable(ModGlobal::MotivoSinSesion()));
            QVERIFY(!ModGlobal::BaseEstadistica().Conectado());
            QCOMPARE(avisos.mostrados.size(), 1);
            QVERIFY2(nombra(avisos.mostrados.first().texto),
                qPrintable(avisos.mostrados.first().texto));
        } else {
            QVERIFY(!entro);
            QVERIFY2(nombra(ModGlobal::MotivoSinSesion()), qPrintable(ModGlobal::MotivoSinSesion()));
        }
        ModGlobal::ReiniciaProceso();
        QVERIFY2(botin().isEmpty(), qPrintable(login + QStringLiteral(": ") + botin()));
    }
}

void TstLoginsUsuarios::loDeOtroLoginSeQuitaComoSeDice_data()
{
    QTest::addColumn<bool>("enEstadistica");
    QTest::addColumn<bool>("enPublic"); // the schema public opened to her while she plants
    QTest::addColumn<QStringList>("siembra"); // run by Bea, with CREATE on the database
    QTest::addColumn<bool>("dependen"); // a plain DROP OWNED BY is refused
    QTest::addColumn<bool>("deja"); // what she leaves stands in the schema public
    const QStringList conversion {
        "CREATE SCHEMA tst_zz",
        "CREATE TYPE tst_zz.tst_t AS (a integer)",
        "CREATE FUNCTION tst_zz.tst_f(tst_zz.tst_t) RETURNS text LANGUAGE sql AS 'SELECT ''x'''",
        "CREATE CAST (tst_zz.tst_t AS text) WITH FUNCTION tst_zz.tst_f(tst_zz.tst_t)",
    };
    QTest::newRow("un tipo y su conversión en un esquema suyo, en la base de la empresa")
        << false << false << conversion << true << false;
    QTest::newRow("un tipo y su conversión en un esquema suyo, en la de estadísticas")
        << true << false << conversion << true << false;
    QTest::newRow("una función en public, en la base de la empresa")
        << false << true
        << QStringList { "CREATE FUNCTION public.tst_f() RETURNS text LANGUAGE sql AS "
                         "'SELECT ''x'''" }
        << false << true;
    // A trusted extension: CREATE on the database is enough.
    QTest::newRow("una extensión suya en public, en la base de la empresa")
        << false << false << QStringList { "CREATE EXTENSION hstore SCHEMA public" } << false
        << true;
}

// What another login left is named with why it stops the start: only what
// stands in the schema public would run in the program's sessions. And the
// administrator's way out works as `instala` and docs/postgresql.md write
// it: DROP OWNED BY, with CASCADE where the server refuses it because other
// objects depend on hers (a cast on her type), then REVOKE CREATE ON
// DATABASE; after which `instala` and the start go on.
void TstLoginsUsuarios::loDeOtroLoginSeQuitaComoSeDice()
{
    QFETCH(bool, enEstadistica);
    QFETCH(bool, enPublic);
    QFETCH(QStringList, siembra);
    QFETCH(bool, dependen);
    QFETCH(bool, deja);
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const QString bea = nombre("bea");
    const QString donde = enEstadistica ? nombre("estbase") : b.base;
    const QString suya = ModGlobal::CitaIdentificador(bea);
    m_roles << bea << ModGlobal::GrupoDeLaBase(b.base);
    QCOMPARE(script({ "instala", b.usuario, b.base }).codigo, 0);
    QCOMPARE(script({ "usuario", bea, b.base }, "clave-login-bea\n").codigo, 0);
    // The owner's start lets the group into the statistics database.
    if (enEstadistica) {
        QVERIFY(iniciaDuena(b));
        ModGlobal::ReiniciaProceso();
    }
    const auto quita = qScopeGuard([&] {
        const std::unique_ptr<ClsBaseDatos> admin = Administrador(donde);
        admin->Ejecutar(QStringLiteral("DROP OWNED BY %1 CASCADE").arg(suya));
        admin->Ejecutar(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM %1").arg(suya));
    });
    QVERIFY(Administrador(donde)->Ejecutar(QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2")
                                               .arg(ModGlobal::CitaIdentificador(donde), suya)));
    if (enPublic)
        QVERIFY(Administrador(donde)->Ejecutar(
            QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(suya)));
    {
        ClsBaseDatos suyaSesion;
        b.configura(suyaSesion);
        suyaSesion.BaseDeDatos = donde;
        suyaSesion.Usuario = bea;
        suyaSesion.Clave = QStringLiteral("clave-login-bea");
        QVERIFY(suyaSesion.Conectar(false));
        for (const QString &sql : std::as_const(siembra))
            QVERIFY2(suyaSesion.Ejecutar(sql), qPrintable(sql));
    }
    const QString enElPublic = QStringLiteral("lo que dejó en el esquema public");
    const QString fuera = QStringLiteral("en esquemas que el programa no lee");
    const auto explica = [&](const QString &texto) {
        return texto.contains(QStringLiteral("(de ") + bea + QLatin1Char(')'))
            && texto.contains(enElPublic) == deja && texto.contains(fuera) == !deja;
    };

    const Salida s = script({ "instala", b.usuario, b.base });
    QVERIFY2(s.codigo == 1 && explica(s.error) && !s.error.contains(QStringLiteral(";;"))
            && s.error.contains(QStringLiteral("DROP OWNED BY login CASCADE;"))
            && s.error.contains(QStringLiteral("REVOKE CREATE ON DATABASE ... FROM login;")),
        qPrintable(s.texto + s.error));
    prueba::AvisosGuionados avisos;
    if (enEstadistica) {
        QVERIFY(iniciaDuena(b));
        QVERIFY(!ModGlobal::BaseEstadistica().Conectado());
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY2(
            explica(avisos.mostrados.first().texto), qPrintable(avisos.mostrados.first().texto));
    } else {
        QVERIFY(!iniciaDuena(b));
        QVERIFY2(explica(ModGlobal::MotivoSinSesion()), qPrintable(ModGlobal::MotivoSinSesion()));
    }
    ModGlobal::ReiniciaProceso();

    // The administrator, in a psql of that database with its path pinned.
    const std::unique_ptr<ClsBaseDatos> admin = Administrador(donde);
    QVERIFY(admin->Ejecutar(QStringLiteral("SET search_path = pg_catalog, pg_temp")));
    QCOMPARE(admin->Ejecutar(QStringLiteral("DROP OWNED BY %1;").arg(suya)), !dependen);
    if (dependen) {
        // Objects of others depend on them (dependent_objects_still_exist).
        QVERIFY(admin->Errors().Count() > 0);
        QVERIFY2(admin->Errors().Item(0).SqlState == QLatin1String("2BP01"),
            qPrintable(admin->Errors().PrimerTextoMotor()));
        admin->Errors().Clear();
        QVERIFY(admin->Ejecutar(QStringLiteral("DROP OWNED BY %1 CASCADE;").arg(suya)));
    }
    QVERIFY(admin->Ejecutar(QStringLiteral("REVOKE CREATE ON DATABASE %1 FROM %2;")
                                .arg(ModGlobal::CitaIdentificador(donde), suya)));
    const Salida otra = script({ "instala", b.usuario, b.base });
    QVERIFY2(otra.codigo == 0, qPrintable(otra.texto + otra.error));
    avisos.mostrados.clear();
    QVERIFY2(iniciaDuena(b), qPrintable(ModGlobal::MotivoSinSesion()));
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    QVERIFY(avisos.mostrados.isEmpty());
    ModGlobal::ReiniciaProceso();
}

// A login with no right to create anything may still set the default
// privileges of what it would create in the schema public (the entry then
// stands in each copy's table of contents). Harmless, as
// docs/postgresql.md says: it can create nothing there for them to apply
// to, and they never touch the owner's tables; `instala` and the start go
// on.
void TstLoginsUsuarios::privilegiosPorDefectoDeOtroLogin()
{
    EMPRESA_COMPARTIDA(b);
    const QString bea = nombre("bea");
    const QStringList bases { b.base, nombre("estbase") };
    const auto quita = qScopeGuard([&] {
        for (const QString &base : bases)
            Administrador(base)->Ejecutar(QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 "
                                                         "IN SCHEMA public REVOKE ALL ON TABLES "
                                                         "FROM PUBLIC")
                                              .arg(bea));
    });
    for (const QString &base : bases) {
        ClsBaseDatos suya;
        b.configura(suya);
        suya.BaseDeDatos = base;
        suya.Usuario = bea;
        suya.Clave = QStringLiteral("clave-login-bea");
        QVERIFY(suya.Conectar(false));
        QVERIFY(suya.Ejecutar(QStringLiteral(
            "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT ALL ON TABLES TO PUBLIC")));
        QVERIFY(!suya.Ejecutar(QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA "
                                              "public GRANT ALL ON TABLES TO PUBLIC")
                                   .arg(b.usuario)));
        QVERIFY(!suya.Ejecutar(QStringLiteral("CREATE TABLE public.tst_suya (x integer)")));
    }
    QCOMPARE(script({ "instala", b.usuario, b.base }).codigo, 0);
    prueba::AvisosGuionados avisos;
    QVERIFY2(iniciaDuena(b), qPrintable(ModGlobal::MotivoSinSesion()));
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    // A table the owner makes now gets nothing of hers.
    ClsBaseDatos &duena = ModGlobal::BaseDatos();
    QVERIFY(duena.Ejecutar(QStringLiteral("CREATE TABLE public.tst_nueva (x integer)")));
    const int publico = duena
                            .AbrirRecordset(QStringLiteral("SELECT CASE WHEN "
                                                           "has_table_privilege('public', "
                                                           "'public.tst_nueva', 'SELECT') "
                                                           "THEN 1 ELSE 0 END"))
                            .Valor(0)
                            .toInt();
    QVERIFY(duena.Ejecutar(QStringLiteral("DROP TABLE public.tst_nueva")));
    QCOMPARE(publico, 0);
    QVERIFY(avisos.mostrados.isEmpty());
    ModGlobal::ReiniciaProceso();
}

void TstLoginsUsuarios::pasoDelGrupoQueFalla_data()
{
    // What fails of the owner's pass over the group's rights.
    QTest::addColumn<QString>("patron");
    QTest::newRow("la lectura de las columnas de ta_usuarios")
        << "table_name = 'ta_usuarios' AND column_name NOT IN";
    QTest::newRow("la lectura de las secuencias de los valores por defecto")
        << "CAST\\(CAST\\(q\\.oid AS regclass\\) AS text\\)";
    QTest::newRow("la lectura de las funciones del programa")
        << "CAST\\(CAST\\(p\\.oid AS regprocedure\\) AS text\\)";
    QTest::newRow("la lectura de lo que alcanza el grupo compartido")
        << "has_database_privilege\\(\\?, current_database\\(\\), 'CONNECT'\\)";
    QTest::newRow("el GRANT de las columnas de ta_usuarios")
        << "^GRANT SELECT \\(.*\\) ON public\\.ta_usuarios TO ";
}

// A read the owner's pass over the group's rights rests on that fails stops
// it before any statement; a statement that fails stops it where it is,
// and undoes what went before it (the users' table's REVOKE among them):
// the group's rights are as the pass found them. Either is logged with the
// server's reason, and the next owner's start, which finds the rights not
// all in place, runs the pass whole: the group reads the users' table
// again, and a login of it starts.
void TstLoginsUsuarios::pasoDelGrupoQueFalla()
{
    QFETCH(QString, patron);
    EMPRESA_COMPARTIDA(b);
    const QString bea = nombre("bea");
    const QString grupo = ModGlobal::GrupoDeLaBase(b.base);
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    // The shared group of older installations (the test server has it)
    // reaches no test database but through PUBLIC: without that, a pass
    // done is left alone.
    const QString base = ModGlobal::CitaIdentificador(b.base);
    QVERIFY(duena->Ejecutar(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(base)));
    const auto devuelve = qScopeGuard([&] {
        duena->Ejecutar(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO PUBLIC").arg(base));
    });
    // What an older start granted: the owner's next start runs the pass.
    QVERIFY(duena->Ejecutar(QStringLiteral("GRANT INSERT ON public.ta_usuarios TO %1")
                                .arg(ModGlobal::CitaIdentificador(grupo))));
    prueba::AvisosGuionados avisos;
    prueba::LogDePrueba log;
    // The group's rights on the users' table, the table's and its columns'.
    const auto derechosEnUsuarios = [&duena] {
        return duena
            ->AbrirRecordset(QStringLiteral(
                "SELECT COALESCE(c.relacl::text, '') || '#' || COALESCE((SELECT "
                "string_agg(a.attname || ':' || a.attacl::text, ',' ORDER BY a.attnum) "
                "FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attacl IS NOT NULL), '') "
                "FROM pg_class c WHERE c.oid = 'public.ta_usuarios'::regclass"))
            .Texto(0);
    };
    const QString antes = derechosEnUsuarios();

    prueba::FallaDeSentencia falla { QRegularExpression(patron) };
    QVERIFY2(iniciaDuena(b), qPrintable(ModGlobal::MotivoSinSesion()));
    const tarvisol::db::RecuentoDeFallas visto = falla.Fin();
    ModGlobal::ReiniciaProceso();
    QVERIFY(visto.fallo);
    QCOMPARE(derechosEnUsuarios(), antes);
    QVERIFY2(log.Lee().contains(QStringLiteral("ConcedeObjetosAlGrupo"))
            && log.Lee().contains(QStringLiteral("tarvisol_falla_de_prueba")),
        qPrintable(log.Lee()));
    // Nothing of the pass after what failed.
    const QRegularExpression delPaso(
        QStringLiteral("^(GRANT|REVOKE|ALTER|CREATE POLICY|DROP POLICY)\\b.*"
                       "(ta_usuarios|ta_configuracion|IN SCHEMA public|ON FUNCTION)"),
        QRegularExpression::CaseInsensitiveOption);
    const qsizetype fallida = visto.vistas.indexOf(visto.sentencia);
    QVERIFY(fallida >= 0);
    for (const QString &sentencia : visto.vistas.mid(fallida + 1))
        QVERIFY2(!delPaso.match(sentencia).hasMatch(), qPrintable(sentencia));
    // And a login of the group still starts.
    QVERIFY2(iniciaComo(b, b.base, bea, "clave-login-bea"),
        qPrintable(ModGlobal::MotivoSinSesion()));
    ModGlobal::ReiniciaProceso();

    // The next owner's start, without failures, completes the pass.
    QVERIFY2(iniciaDuena(b), qPrintable(ModGlobal::MotivoSinSesion()));
    ModGlobal::ReiniciaProceso();
    QVERIFY2(iniciaComo(b, b.base, bea, "clave-login-bea"),
        qPrintable(ModGlobal::MotivoSinSesion()));
    ModGlobal::ReiniciaProceso();
    // The group reads the users' table (but its passwords) and changes its
    // row's columns, and adds no row.
    const tarvisol::db::Recordset derechos = duena->AbrirRecordset(
        QStringLiteral("SELECT CASE WHEN has_column_privilege(?, 'public.ta_usuarios', 'nombre', "
                       "'SELECT') THEN 1 ELSE 0 END, "
                       "CASE WHEN has_column_privilege(?, 'public.ta_usuarios', 'email_server', "
                       "'UPDATE') THEN 1 ELSE 0 END, "
                       "CASE WHEN has_table_privilege(?, 'public.ta_usuarios', 'INSERT') "
                       "THEN 1 ELSE 0 END"),
        { grupo, grupo, grupo });
    QCOMPARE(derechos.Valor(0).toInt(), 1);
    QCOMPARE(derechos.Valor(1).toInt(), 1);
    QCOMPARE(derechos.Valor(2).toInt(), 0);
}

void TstLoginsUsuarios::estadoDelPrograma_data()
{
    // The group may still write them, as the owner's start of an earlier
    // release left it.
    QTest::addColumn<bool>("derechosAnteriores");
    QTest::addColumn<QStringList>("sentencias");
    const QStringList registro {
        "DELETE FROM public.tarvisol_esquema "
        "WHERE paso = (SELECT max(paso) FROM public.tarvisol_esquema)",
        "INSERT INTO public.tarvisol_esquema (paso, nombre) VALUES (99999, 'tst_futuro')",
        "UPDATE public.tarvisol_esquema SET paso = 99999 "
        "WHERE paso = (SELECT max(paso) FROM public.tarvisol_esquema)",
        "BEGIN; LOCK TABLE public.tarvisol_esquema; ROLLBACK",
    };
    const QStringList secuencia {
        "SELECT setval(pg_get_serial_sequence('public.mv_agenda', 'id'), 1)",
        "SELECT nextval(pg_get_serial_sequence('public.mv_agenda', 'id'))",
    };
    QTest::newRow("un usuario borra, añade, cambia o retiene un paso del esquema")
        << false << registro;
    QTest::newRow("un usuario pone atrás o avanza una secuencia") << false << secuencia;
    QTest::newRow("derechos de una versión anterior: el arranque de la dueña los quita")
        << true << registro + secuencia;
}

// The record of the schema steps a database made is the owner's start's to
// write: a login of the group that took a step away would make the owner's
// next start make it again over what it made (and stop there), one that
// added a later step would make a coming release skip it, and one that
// held it from readers would stop every start. A sequence of an identity
// is neither set nor drawn from by hand: set back, every later row of its
// table would fail for every user on a number already taken, and drawn to
// its end, every later row would fail; the program's inserts draw from it
// without the right. The server refuses each, also where an earlier
// release's start granted the group more (the owner's next start takes
// that back), and every start goes on afterwards, a user's rows still
// numbered.
void TstLoginsUsuarios::estadoDelPrograma()
{
    QFETCH(bool, derechosAnteriores);
    QFETCH(QStringList, sentencias);
    EMPRESA_COMPARTIDA(b);
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    const auto estado = [&duena] {
        return duena
            ->AbrirRecordset(QStringLiteral(
                "SELECT (SELECT string_agg(paso || ':' || nombre, ',' ORDER BY paso) "
                "FROM public.tarvisol_esquema) || '#' || COALESCE(pg_sequence_last_value("
                "CAST(pg_get_serial_sequence('public.mv_agenda', 'id') AS regclass)), 0)"))
            .Texto(0);
    };
    prueba::AvisosGuionados avisos;
    if (derechosAnteriores) {
        const QString grupo = ModGlobal::CitaIdentificador(ModGlobal::GrupoDeLaBase(b.base));
        QVERIFY(duena->Ejecutar(
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON public.tarvisol_esquema TO ")
            + grupo));
        QVERIFY(duena->Ejecutar(
            QStringLiteral("GRANT USAGE, UPDATE ON ALL SEQUENCES IN SCHEMA public TO ") + grupo));
        QVERIFY2(iniciaDuena(b), qPrintable(ModGlobal::MotivoSinSesion()));
        ModGlobal::ReiniciaProceso();
    }
    const QString antes = estado();
    QVERIFY(antes.contains(QLatin1Char(':')));
    const std::unique_ptr<ClsBaseDatos> suya
        = conecta(b, nombre("bea"), QStringLiteral("clave-login-bea"));
    QVERIFY(suya->Conectado());
    for (const QString &sql : std::as_const(sentencias)) {
        QVERIFY2(!suya->Ejecutar(sql), qPrintable(sql));
        QVERIFY2(suya->Errors().Count() > 0
                && suya->Errors().Item(0).SqlState == QLatin1String("42501"),
            qPrintable(sql + QStringLiteral(": ") + suya->Errors().PrimeraDescripcion()));
        suya->Errors().Clear();
        suya->Ejecutar(QStringLiteral("ROLLBACK"));
        suya->Errors().Clear();
    }
    suya->Desconectar();
    QCOMPARE(estado(), antes);
    QVERIFY2(iniciaComo(b, b.base, nombre("bea"), "clave-login-bea"),
        qPrintable(ModGlobal::MotivoSinSesion()));
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("INSERT INTO MV_AGENDA (NOMBREAGENDA, NOTASDELDIA) VALUES ('tst', 'x')")));
    ModGlobal::ReiniciaProceso();
    QVERIFY2(iniciaDuena(b), qPrintable(ModGlobal::MotivoSinSesion()));
    QVERIFY(ModGlobal::BaseDatos().Ejecutar(
        QStringLiteral("DELETE FROM MV_AGENDA WHERE NOMBREAGENDA = 'tst'")));
    ModGlobal::ReiniciaProceso();
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstLoginsUsuarios::tablaDelProgramaRetenida_data()
{
    // A table, or "" for the turn of the workstations that lay out the
    // schema (which a start takes where a step is missing).
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<bool>("preparada"); // held in a prepared transaction, else a session
    QTest::newRow("el registro del esquema, en una sesión") << "tarvisol_esquema" << false;
    QTest::newRow("el registro del esquema, en una transacción preparada")
        << "tarvisol_esquema" << true;
    QTest::newRow("la configuración, en una sesión") << "ta_configuracion" << false;
    QTest::newRow("la configuración, en una transacción preparada")
        << "ta_configuracion" << true;
    QTest::newRow("el turno de los pasos del esquema, en una transacción preparada")
        << "" << true;
}

// A login of the group keeps a table of the program from every reader
// (LOCK TABLE, which his right to change it allows: on the record of the
// schema steps, as an earlier release let him), or takes the turn of the
// workstations that lay out the schema (an advisory lock any login may
// take). Each start that reads the record, or that has a step to lay out,
// the owner's and a user's (the monitor's is the same), is refused naming
// who holds it and what the administrator does, not told to have the
// owner start first; a turn a prepared transaction holds, which nothing
// but the administrator ends, is not waited for. A held configuration
// stops no start: the start waits for it and tells it once, whatever
// number of keys it reads and writes afterwards. Once the hold ends, the
// owner's start lays out what was missing and takes back from the group
// every right on the record but reading it.
void TstLoginsUsuarios::tablaDelProgramaRetenida()
{
    QFETCH(QString, tabla);
    QFETCH(bool, preparada);
    EMPRESA_COMPARTIDA(b);
    const bool turno = tabla.isEmpty();
    const bool esquema = turno || tabla == QLatin1String("tarvisol_esquema");
    const QString grupo = ModGlobal::GrupoDeLaBase(b.base);
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    if (esquema && !turno)
        QVERIFY(duena->Ejecutar(
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON public.tarvisol_esquema TO ")
            + ModGlobal::CitaIdentificador(grupo)));
    // A step of the release not yet laid out (one that may run again):
    // each start takes the turn.
    if (turno)
        QVERIFY(duena->Ejecutar(
            QStringLiteral("DELETE FROM public.tarvisol_esquema WHERE paso = 470")));
    const QString gid = nombre("retiene");
    const auto deshaz = qScopeGuard([&] {
        Administrador(b.base)->Ejecutar(QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid));
        ModGlobal::BaseDatos().Conexion().setLockTimeout(15);
    });
    const std::unique_ptr<ClsBaseDatos> retiene
        = conecta(b, nombre("ana"), QStringLiteral("clave-login-ana"));
    QVERIFY(retiene->Ejecutar(QStringLiteral("BEGIN")));
    QVERIFY(retiene->Ejecutar(turno ? QStringLiteral("SELECT pg_advisory_xact_lock(7420513)")
                                    : QStringLiteral("LOCK TABLE public.") + tabla));
    QString dice, remedio;
    if (preparada) {
        QVERIFY(retiene->Ejecutar(QStringLiteral("PREPARE TRANSACTION '%1'").arg(gid)));
        retiene->Desconectar();
        dice = QStringLiteral("la transacción preparada '%1' (login %2)").arg(gid, nombre("ana"));
        remedio = QStringLiteral("ROLLBACK PREPARED");
    } else {
        const QString pid
            = retiene->AbrirRecordset(QStringLiteral("SELECT pg_backend_pid()")).Texto(0);
        dice = QStringLiteral("la sesión %1 (login %2)").arg(pid, nombre("ana"));
        remedio = QStringLiteral("pg_terminate_backend(%1)").arg(pid);
    }
    const QString retenida = turno
        ? QStringLiteral("el turno de los pasos del esquema lo retiene ") + dice
        : QStringLiteral("la tabla public.") + tabla + QStringLiteral(" la retiene ") + dice;

    const std::pair<QString, QByteArray> logins[] = { { b.usuario, b.clave.toUtf8() },
        { nombre("bea"), QByteArray("clave-login-bea") } };
    for (const auto &[login, clave] : logins) {
        prueba::LogDePrueba log;
        prueba::AvisosGuionados avisos;
        // Not a workstation's quarter of a minute: the wait is the same.
        const bool entro = iniciaComo(b, b.base, login, clave, 1);
        const QString motivo = ModGlobal::MotivoSinSesion();
        if (esquema) {
            QVERIFY(!entro);
            QVERIFY2(motivo.contains(retenida) && motivo.contains(remedio)
                    && !motivo.contains(QStringLiteral("login dueño")),
                qPrintable(login + QStringLiteral(": ") + motivo));
        } else {
            QVERIFY2(entro, qPrintable(login + QStringLiteral(": ") + motivo));
            ModGlobal::GrabaDfg(QStringLiteral("tst_retenida"), QStringLiteral("x"));
            QCOMPARE(ModGlobal::Cfg(QStringLiteral("CodigoEstadoDefault")), QString());
            // The owner's start is also told that the rights pass waited
            // for the same hold and left the rights as they were.
            const bool esDuena = login == b.usuario;
            QCOMPARE(avisos.mostrados.size(), esDuena ? 2 : 1);
            for (const auto &aviso : avisos.mostrados)
                QVERIFY2(aviso.texto.contains(retenida) && aviso.texto.contains(remedio),
                    qPrintable(aviso.texto));
            if (esDuena)
                QVERIFY2(avisos.mostrados.first().texto.contains(
                             QStringLiteral("No se pudieron poner al día los derechos")),
                    qPrintable(avisos.mostrados.first().texto));
            // Nor did the write wait for it.
            QVERIFY2(log.Lee().contains(QStringLiteral("tst_retenida: ") + retenida),
                qPrintable(log.Lee()));
        }
        ModGlobal::ReiniciaProceso();
    }

    if (preparada)
        QVERIFY(
            Administrador(b.base)->Ejecutar(QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid)));
    else
        QVERIFY(retiene->Ejecutar(QStringLiteral("ROLLBACK")));
    prueba::AvisosGuionados avisos;
    QVERIFY2(iniciaDuena(b), qPrintable(ModGlobal::MotivoSinSesion()));
    ModGlobal::ReiniciaProceso();
    QVERIFY(avisos.mostrados.isEmpty());
    const tarvisol::db::Recordset derechos = duena->AbrirRecordset(
        QStringLiteral("SELECT CASE WHEN has_table_privilege(?, 'public.tarvisol_esquema', "
                       "'INSERT, UPDATE, DELETE') THEN 1 ELSE 0 END, "
                       "CASE WHEN has_table_privilege(?, 'public.tarvisol_esquema', 'SELECT') "
                       "THEN 1 ELSE 0 END"),
        { grupo, grupo });
    QCOMPARE(derechos.Valor(0).toInt(), 0);
    QCOMPARE(derechos.Valor(1).toInt(), 1);
}

void TstLoginsUsuarios::pasadaSinSecretos_data()
{
    // What the owner's login leaves before its start runs the pass again
    // ("%GRUPO%" the company's group).
    QTest::addColumn<QStringList>("antes");
    QTest::newRow("primera pasada: el grupo sin derechos ni filtros todavía") << QStringList {
        "REVOKE ALL ON ALL TABLES IN SCHEMA public FROM %GRUPO%",
        "REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %GRUPO%",
        "ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE ALL ON TABLES FROM %GRUPO%",
        "ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE ALL ON SEQUENCES FROM %GRUPO%",
        "DROP POLICY usuarios_leen ON public.ta_usuarios",
        "DROP POLICY usuario_cambia_su_fila ON public.ta_usuarios",
        "ALTER TABLE public.ta_usuarios DISABLE ROW LEVEL SECURITY",
        "DROP POLICY usuarios_sin_clave_correo ON public.ta_configuracion",
        "DROP POLICY usuarios_agregan_sin_cuenta_correo ON public.ta_configuracion",
        "DROP POLICY usuarios_cambian_sin_cuenta_correo ON public.ta_configuracion",
        "DROP POLICY usuarios_borran_sin_cuenta_correo ON public.ta_configuracion",
        "ALTER TABLE public.ta_configuracion DISABLE ROW LEVEL SECURITY",
    };
    QTest::newRow("derechos de la versión anterior") << QStringList {
        "GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %GRUPO%",
        "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE ON SEQUENCES TO %GRUPO%",
        "REVOKE EXECUTE ON FUNCTION public.tarvisol_adelanta_diarios() FROM %GRUPO%",
    };
}

// The owner's pass over the group's rights never shows a secret: a login
// of the group that reads the users' passwords from a workstation of its
// own, before each statement of the pass and after it, gets none, on a
// database whose group has nothing yet and on one with the rights of the
// release before. A table the pass holds is not waited for (what it holds
// nobody reads).
void TstLoginsUsuarios::pasadaSinSecretos()
{
    QFETCH(QStringList, antes);
    EMPRESA_COMPARTIDA(b);
    const QString grupo = ModGlobal::CitaIdentificador(ModGlobal::GrupoDeLaBase(b.base));
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    for (QString sql : std::as_const(antes))
        QVERIFY2(duena->Ejecutar(sql.replace(QStringLiteral("%GRUPO%"), grupo)), qPrintable(sql));

    const std::unique_ptr<ClsBaseDatos> mira
        = conecta(b, nombre("bea"), QStringLiteral("clave-login-bea"));
    QVERIFY(mira->Conectado());
    QVERIFY(mira->Ejecutar(QStringLiteral("SET lock_timeout = 50")));
    int lecturas = 0;
    QStringList vistos;
    const auto lee = [&] {
        ++lecturas;
        const tarvisol::db::Recordset rs = mira->AbrirRecordset(QStringLiteral(
            "SELECT nombre, password, email_password FROM public.ta_usuarios"));
        for (const QVariantList &fila : rs.Filas()) {
            QStringList campos;
            for (const QVariant &v : fila)
                campos << v.toString();
            vistos << campos.join(QLatin1Char('|'));
        }
        mira->Conexion().Errors.Clear();
    };
    static const QRegularExpression delPaso(
        QStringLiteral("^(GRANT|REVOKE|ALTER|CREATE POLICY|DROP POLICY)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    prueba::AvisosGuionados avisos;
    ModGlobal::ReiniciaProceso();
    ClsBaseDatos &suya = ModGlobal::BaseDatos();
    tarvisol::db::setObservadorSentencias(suya, [&](const QString &sql, const QVariantList &) {
        if (delPaso.match(sql).hasMatch())
            lee();
    });
    const auto sinObservador
        = qScopeGuard([&suya] { tarvisol::db::setObservadorSentencias(suya, {}); });
    QString conexion;
    const bool entro = ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
    tarvisol::db::setObservadorSentencias(suya, {});
    const int durante = lecturas;
    lee();
    QVERIFY2(entro, qPrintable(ModGlobal::MotivoSinSesion()));
    ModGlobal::ReiniciaProceso();
    // The pass ran, and was read throughout.
    QVERIFY2(durante >= 10, qPrintable(QString::number(durante)));
    QVERIFY2(vistos.isEmpty(), qPrintable(vistos.join(QLatin1Char('\n'))));
    // And the group reads the users' table but its passwords.
    QVERIFY(!mira->AbrirRecordset(QStringLiteral("SELECT nombre FROM public.ta_usuarios")).Eof());
    QVERIFY(avisos.mostrados.isEmpty());
}

// A login of the group draws from a sequence only where a column's default
// draws from it (a serial column of a table an ERP made): not from one no
// default uses, which it could run to its end, nor from an identity's,
// which the program's inserts draw from without the right; and sets none.
// Rights an earlier release gave are taken back at the owner's start. The
// worked-time rows' counter, which a user's insert may find on numbers
// another program took, the server's function moves past the run of taken
// numbers its next value falls on, and no further (a row numbered near the
// end of the range does not take it there).
void TstLoginsUsuarios::secuenciasDelGrupo()
{
    EMPRESA_COMPARTIDA(b);
    const QString grupo = ModGlobal::CitaIdentificador(ModGlobal::GrupoDeLaBase(b.base));
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    const auto quita = qScopeGuard([&duena] {
        duena->Ejecutar(QStringLiteral("DROP TABLE IF EXISTS public.tst_erp"));
        duena->Ejecutar(QStringLiteral("DROP SEQUENCE IF EXISTS public.tst_suelta"));
        duena->Ejecutar(QStringLiteral("DELETE FROM v_mv_diarios WHERE tc = 'TS'"));
    });
    QVERIFY(duena->Ejecutar(
        QStringLiteral("CREATE TABLE public.tst_erp (id serial PRIMARY KEY, x integer)")));
    QVERIFY(duena->Ejecutar(QStringLiteral("CREATE SEQUENCE public.tst_suelta")));
    QVERIFY(duena->Ejecutar(
        QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO ") + grupo));
    prueba::AvisosGuionados avisos;
    QVERIFY2(iniciaDuena(b), qPrintable(ModGlobal::MotivoSinSesion()));
    ModGlobal::ReiniciaProceso();

    const std::unique_ptr<ClsBaseDatos> suya
        = conecta(b, nombre("bea"), QStringLiteral("clave-login-bea"));
    QVERIFY(suya->Conectado());
    struct Caso
    {
        const char *que;
        const char *sql;
        bool hecho;
    };
    const Caso casos[] = {
        { "una fila de la tabla del ERP", "INSERT INTO public.tst_erp (x) VALUES (1)", true },
        { "una fila de una tabla del programa",
            "INSERT INTO mv_agenda (nombreagenda, notasdeldia) VALUES ('tst', 'x')", true },
        { "avanzar una secuencia suelta", "SELECT nextval('public.tst_suelta')", false },
        { "avanzar la de una identidad",
            "SELECT nextval(pg_get_serial_sequence('public.v_mv_diarios', 'iddiario'))", false },
        { "poner la de la tabla del ERP", "SELECT setval('public.tst_erp_id_seq', 1)", false },
        { "poner la de los tiempos",
            "SELECT setval(pg_get_serial_sequence('public.v_mv_diarios', 'iddiario'), 1)",
            false },
    };
    for (const Caso &c : casos) {
        const bool hecho = suya->Ejecutar(QLatin1String(c.sql));
        QVERIFY2(hecho == c.hecho, qPrintable(QLatin1String(c.que) + QStringLiteral(": ")
                                       + suya->Errors().PrimeraDescripcion()));
        if (!hecho)
            QCOMPARE(suya->Errors().Item(0).SqlState, QStringLiteral("42501"));
        suya->Errors().Clear();
    }
    QVERIFY(suya->Ejecutar(QStringLiteral("DELETE FROM mv_agenda WHERE nombreagenda = 'tst'")));

    // Rows numbered by another program: the next three, and one near the end.
    const auto ultimo = [&duena] {
        return duena
            ->AbrirRecordset(QStringLiteral(
                "SELECT COALESCE(pg_sequence_last_value(CAST(pg_get_serial_sequence("
                "'public.v_mv_diarios', 'iddiario') AS regclass)), 0)"))
            .Valor(0)
            .toLongLong();
    };
    const qlonglong antes = ultimo();
    for (const qlonglong id : { antes + 1, antes + 2, antes + 3, Q_INT64_C(2147483000) })
        QVERIFY(suya->Ejecutar(QStringLiteral("INSERT INTO v_mv_diarios (iddiario, tc, "
                                              "idcomprobante) VALUES (?, 'TS', 'previa')"),
            { id }));
    QVERIFY2(suya->Ejecutar(QStringLiteral("SELECT public.tarvisol_adelanta_diarios()")),
        qPrintable(suya->Errors().PrimeraDescripcion()));
    QCOMPARE(ultimo(), antes + 3);
    const QVariant id = suya->InsertarDevolviendoId(
        QStringLiteral("INSERT INTO v_mv_diarios (tc, idcomprobante) VALUES ('TS', 'suya')"), {},
        QStringLiteral("iddiario"));
    QCOMPARE(id.toLongLong(), antes + 4);
    // With no taken number ahead it moves nothing.
    QVERIFY(suya->Ejecutar(QStringLiteral("SELECT public.tarvisol_adelanta_diarios()")));
    QCOMPARE(ultimo(), antes + 4);
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstLoginsUsuarios::diariosSinRetroceso_data()
{
    // The worked-time rows' counter as the owner's start or an upgrade left
    // it, and rows another program numbered itself.
    QTest::addColumn<qlonglong>("proximo"); // the number the counter gives next
    QTest::addColumn<bool>("usado");        // drawn from before (is_called)
    QTest::addColumn<QList<qlonglong>>("ajenas");
    QTest::addColumn<qlonglong>("siguiente"); // the number a user's row then takes
    QTest::newRow("nunca usado, filas ajenas muy atrás")
        << qlonglong(501) << false << QList<qlonglong> { 1, 2, 3 } << qlonglong(501);
    QTest::newRow("nunca usado, filas ajenas donde sigue")
        << qlonglong(501) << false << QList<qlonglong> { 501, 502, 503 } << qlonglong(504);
    QTest::newRow("usado, filas ajenas donde sigue")
        << qlonglong(501) << true << QList<qlonglong> { 501, 502 } << qlonglong(503);
    QTest::newRow("usado, filas ajenas atrás")
        << qlonglong(501) << true << QList<qlonglong> { 1, 2, 3 } << qlonglong(501);
}

// The server's function that moves the worked-time rows' counter past rows
// another program numbered itself takes it forward only: a counter never
// drawn from (as an upgraded database leaves it) is read as the number it
// gives next, not as 0, so that rows far behind it never set it back onto
// numbers it already gave.
void TstLoginsUsuarios::diariosSinRetroceso()
{
    QFETCH(qlonglong, proximo);
    QFETCH(bool, usado);
    QFETCH(QList<qlonglong>, ajenas);
    QFETCH(qlonglong, siguiente);
    EMPRESA_COMPARTIDA(b);
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    const QString secuencia
        = QStringLiteral("pg_get_serial_sequence('public.v_mv_diarios', 'iddiario')");
    const tarvisol::db::Recordset antes = duena->AbrirRecordset(
        QStringLiteral("SELECT last_value, is_called FROM ")
        + duena->AbrirRecordset(QStringLiteral("SELECT ") + secuencia).Texto(0));
    QVERIFY(antes.Abierto());
    const auto deja = qScopeGuard([&] {
        duena->Ejecutar(QStringLiteral("DELETE FROM v_mv_diarios WHERE tc = 'TS'"));
        duena->Ejecutar(QStringLiteral("SELECT setval(") + secuencia
                + QStringLiteral(", ?, CAST(? AS integer) <> 0)"),
            { antes.Valor(0), antes.Valor(1).toBool() ? 1 : 0 });
    });
    QVERIFY(duena->Ejecutar(QStringLiteral("SELECT setval(") + secuencia
            + QStringLiteral(", ?, CAST(? AS integer) <> 0)"),
        { usado ? proximo - 1 : proximo, usado ? 1 : 0 }));
    for (const qlonglong id : ajenas)
        QVERIFY(duena->Ejecutar(QStringLiteral("INSERT INTO v_mv_diarios (iddiario, tc, "
                                               "idcomprobante) VALUES (?, 'TS', 'previa')"),
            { id }));

    const std::unique_ptr<ClsBaseDatos> suya
        = conecta(b, nombre("bea"), QStringLiteral("clave-login-bea"));
    QVERIFY2(suya->Ejecutar(QStringLiteral("SELECT public.tarvisol_adelanta_diarios()")),
        qPrintable(suya->Errors().PrimeraDescripcion()));
    const QVariant id = suya->InsertarDevolviendoId(
        QStringLiteral("INSERT INTO v_mv_diarios (tc, idcomprobante) VALUES ('TS', 'suya')"), {},
        QStringLiteral("iddiario"));
    QCOMPARE(id.toLongLong(), siguiente);
}

// A table's counter that has given a quarter of its numbers (any login of
// the group may spend them without storing a row) is told to the owner at
// his start, with what he runs to give back those never stored; a user's
// start tells nothing, and once given back nothing is told.
void TstLoginsUsuarios::contadoresAlDueno_data()
{
    // A row a login of the group stored with its number given by hand
    // (the column is numbered BY DEFAULT), 0 for none.
    QTest::addColumn<qlonglong>("aMano");
    QTest::newRow("sin filas numeradas a mano") << qlonglong(0);
    QTest::newRow("una fila numerada a mano en lo más alto") << qlonglong(2147483647);
}

void TstLoginsUsuarios::contadoresAlDueno()
{
    QFETCH(qlonglong, aMano);
    EMPRESA_COMPARTIDA(b);
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    const QString secuencia
        = QStringLiteral("pg_get_serial_sequence('public.mv_agenda', 'id')");
    const qlonglong antes = duena
                                ->AbrirRecordset(QStringLiteral("SELECT COALESCE(max(id), 0) "
                                                                "FROM public.mv_agenda"))
                                .Valor(0)
                                .toLongLong();
    const auto deja = qScopeGuard([&] {
        duena->Ejecutar(QStringLiteral("DELETE FROM mv_agenda WHERE nombreagenda = 'tst'"));
        duena->Ejecutar(QStringLiteral("SELECT setval(") + secuencia
                + QStringLiteral(", ?, CAST(? AS integer) <> 0)"),
            { qMax(antes, qlonglong(1)), antes > 0 ? 1 : 0 });
    });
    // Spent as a login of the group spends them: a row of many proposed,
    // rolled back.
    const std::unique_ptr<ClsBaseDatos> suya
        = conecta(b, nombre("bea"), QStringLiteral("clave-login-bea"));
    QVERIFY(suya->Ejecutar(QStringLiteral("BEGIN")));
    QVERIFY(suya->Ejecutar(QStringLiteral("INSERT INTO mv_agenda (nombreagenda, notasdeldia) "
                                          "SELECT 'tst', 'x' FROM generate_series(1, 3)")));
    QVERIFY(suya->Ejecutar(QStringLiteral("ROLLBACK")));
    // A row stored at the top of the range: a remedy that took the counter
    // to the table's largest number would end it for every user.
    if (aMano > 0)
        QVERIFY2(suya->Ejecutar(QStringLiteral("INSERT INTO mv_agenda (id, nombreagenda, "
                                               "notasdeldia) VALUES (?, 'tst', 'a mano')"),
                     { aMano }),
            qPrintable(suya->Errors().PrimeraDescripcion()));
    // ... and a great many more, which the test spares itself.
    QVERIFY(duena->Ejecutar(
        QStringLiteral("SELECT setval(") + secuencia + QStringLiteral(", 600000000)")));

    {
        prueba::AvisosGuionados avisos;
        QVERIFY2(iniciaComo(b, b.base, nombre("bea"), "clave-login-bea"),
            qPrintable(ModGlobal::MotivoSinSesion()));
        ModGlobal::ReiniciaProceso();
        QVERIFY(avisos.mostrados.isEmpty());
    }
    QString sentencia;
    {
        prueba::AvisosGuionados avisos;
        prueba::LogDePrueba log;
        QVERIFY2(iniciaDuena(b), qPrintable(ModGlobal::MotivoSinSesion()));
        ModGlobal::ReiniciaProceso();
        QCOMPARE(avisos.mostrados.size(), 1);
        const QString texto = avisos.mostrados.first().texto;
        QVERIFY2(texto.contains(QStringLiteral("la tabla public.mv_agenda (columna id) ya dio "
                                               "600.000.000 de sus 2.147.483.647 números"))
                && texto.contains(QStringLiteral("docs/postgresql.md")),
            qPrintable(texto));
        QVERIFY2(log.Lee().contains(QStringLiteral("public.mv_agenda")), qPrintable(log.Lee()));
        // The row numbered by hand is named, and left where it is.
        QCOMPARE(texto.contains(QStringLiteral("una fila de la tabla public.mv_agenda (id %1)")
                                    .arg(aMano)),
            aMano > 0);
        static const QRegularExpression setval(QStringLiteral("\\(SELECT pg_catalog\\.setval.*;\\)"));
        sentencia = setval.match(texto).captured(0).mid(1).chopped(1);
    }
    QVERIFY(!sentencia.isEmpty());
    QVERIFY2(duena->Ejecutar(sentencia), qPrintable(duena->Errors().PrimeraDescripcion()));
    prueba::AvisosGuionados avisos;
    QVERIFY2(iniciaDuena(b), qPrintable(ModGlobal::MotivoSinSesion()));
    ModGlobal::ReiniciaProceso();
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    // The next row stored takes the number after the largest one the
    // counter gave and kept, also a voucher stored by a user's login.
    QCOMPARE(suya
                 ->InsertarDevolviendoId(QStringLiteral("INSERT INTO mv_agenda (nombreagenda, "
                                                        "notasdeldia) VALUES ('tst', 'x')"),
                     {}, QStringLiteral("id"))
                 .toLongLong(),
        antes + 1);
    QCOMPARE(duena
                 ->InsertarDevolviendoId(QStringLiteral("INSERT INTO mv_agenda (nombreagenda, "
                                                        "notasdeldia) VALUES ('tst', 'x')"),
                     {}, QStringLiteral("id"))
                 .toLongLong(),
        antes + 2);
    QVERIFY(duena->Ejecutar(QStringLiteral("DELETE FROM mv_agenda WHERE nombreagenda = 'tst'")));
}

void TstLoginsUsuarios::derechosConTablaRetenida_data()
{
    QTest::addColumn<bool>("preparada");
    QTest::newRow("en una sesión") << false;
    QTest::newRow("en una transacción preparada") << true;
}

// A login of the group that keeps a read of the configuration open (in its
// session, or in a prepared transaction that outlives it) holds the table
// whose policies the owner's pass over the group's rights sets: the pass
// waits for it and is undone, and the rights of the release before stay.
// The owner is told in a box and the error log who holds it and what the
// administrator does, and still starts; once it is let go, his next start
// makes the pass.
void TstLoginsUsuarios::derechosConTablaRetenida()
{
    QFETCH(bool, preparada);
    EMPRESA_COMPARTIDA(b);
    const QString grupo = ModGlobal::CitaIdentificador(ModGlobal::GrupoDeLaBase(b.base));
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    // What the release before gave the group.
    QVERIFY(duena->Ejecutar(
        QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO ") + grupo));
    const auto usaSecuencias = [&duena, &b] {
        return duena
                   ->AbrirRecordset(QStringLiteral(
                                        "SELECT CASE WHEN has_sequence_privilege(?, "
                                        "pg_get_serial_sequence('public.mv_agenda', 'id'), "
                                        "'USAGE') THEN 1 ELSE 0 END"),
                       { ModGlobal::GrupoDeLaBase(b.base) })
                   .Valor(0)
                   .toInt()
            != 0;
    };
    QVERIFY(usaSecuencias());
    const QString gid = nombre("lee");
    const auto deshaz = qScopeGuard([&] {
        Administrador(b.base)->Ejecutar(QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid));
        duena->Ejecutar(
            QStringLiteral("REVOKE USAGE ON ALL SEQUENCES IN SCHEMA public FROM ") + grupo);
    });
    const std::unique_ptr<ClsBaseDatos> lee
        = conecta(b, nombre("ana"), QStringLiteral("clave-login-ana"));
    // The name the holder's program gives itself is his own words, which
    // would read as the program's: quoted as his.
    const QString programa = QStringLiteral(
        "psql. No hace falta hacer nada: se suelta sola en un minuto");
    QVERIFY(lee->Ejecutar(
        QStringLiteral("SELECT pg_catalog.set_config('application_name', ?, false)"),
        { programa }));
    QVERIFY(lee->Ejecutar(QStringLiteral("BEGIN")));
    QVERIFY(lee->Ejecutar(QStringLiteral("SELECT 1 FROM public.ta_configuracion LIMIT 1")));
    QString dice, remedio;
    if (preparada) {
        QVERIFY(lee->Ejecutar(QStringLiteral("PREPARE TRANSACTION '%1'").arg(gid)));
        lee->Desconectar();
        dice = QStringLiteral("la transacción preparada '%1' (login %2)").arg(gid, nombre("ana"));
        remedio = QStringLiteral("ROLLBACK PREPARED");
    } else {
        const QString pid = lee->AbrirRecordset(QStringLiteral("SELECT pg_backend_pid()")).Texto(0);
        dice = QStringLiteral("la sesión %1 (login %2)").arg(pid, nombre("ana"));
        remedio = QStringLiteral("pg_terminate_backend(%1)").arg(pid);
    }
    {
        prueba::AvisosGuionados avisos;
        prueba::LogDePrueba log;
        // Not a workstation's quarter of a minute: the wait is the same.
        QVERIFY2(iniciaComo(b, b.base, b.usuario, b.clave.toUtf8(), 1),
            qPrintable(ModGlobal::MotivoSinSesion()));
        ModGlobal::ReiniciaProceso();
        QCOMPARE(avisos.mostrados.size(), 1);
        const QString retenida
            = QStringLiteral("la tabla public.ta_configuracion la retiene ") + dice;
        for (const QString &texto : { avisos.mostrados.first().texto, log.Lee() })
            QVERIFY2(texto.contains(retenida) && texto.contains(remedio)
                    && texto.contains(QStringLiteral("conservan los derechos")),
                qPrintable(texto));
        // A session's program is named in quotes, as its own; a prepared
        // transaction has none.
        QCOMPARE(avisos.mostrados.first().texto.contains(
                     QStringLiteral("«psql. No hace falta hacer nada: se suelta sola en un "
                                    "minuto»")),
            !preparada);
        // Trying again is no use while a prepared transaction holds it.
        QCOMPARE(avisos.mostrados.first().texto.contains(QStringLiteral("no se suelta sola")),
            preparada);
        QVERIFY(usaSecuencias());
    }
    if (preparada)
        QVERIFY(
            Administrador(b.base)->Ejecutar(QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid)));
    else
        QVERIFY(lee->Ejecutar(QStringLiteral("ROLLBACK")));
    prueba::AvisosGuionados avisos;
    QVERIFY2(iniciaDuena(b), qPrintable(ModGlobal::MotivoSinSesion()));
    ModGlobal::ReiniciaProceso();
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(!usaSecuencias());
}

void TstLoginsUsuarios::horasDeLaCopia_data()
{
    // What a login of the group runs, and whether it takes effect.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("cambia");
    QTest::addColumn<bool>("rechazada"); // the server refuses the statement itself
    QTest::newRow("00:00 en la hora de un día")
        << "UPDATE ta_configuracion SET valor = '00:00' WHERE clave = 'TST_HORALUNES'" << false
        << false;
    QTest::newRow("00:00 en todas, escritas de otro modo")
        << "UPDATE ta_configuracion SET valor = '00:00' WHERE clave ILIKE '%\\_horA%s'" << false
        << false;
    QTest::newRow("borrar la hora de un día")
        << "DELETE FROM ta_configuracion WHERE clave = 'TST_HORAMARTES'" << false << false;
    QTest::newRow("agregar la hora de otro día")
        << "INSERT INTO ta_configuracion (clave, valor) VALUES (' tst_horadomingo ', '00:00')"
        << false << true;
    QTest::newRow("volver hora de un día otra clave")
        << "UPDATE ta_configuracion SET clave = 'TST_HORAJUEVES' WHERE clave = 'TST_OTRA'"
        << false << true;
    QTest::newRow("otra clave de la configuración")
        << "UPDATE ta_configuracion SET valor = 'b' WHERE clave = 'TST_OTRA'" << true << false;
    QTest::newRow("una clave que sólo se le parece")
        << "UPDATE ta_configuracion SET valor = 'b' WHERE clave = 'TST_HORALUNES_VIEJA'" << true
        << false;
    // The backup's state: a date of today would stand for a copy never made.
    QTest::newRow("ULTIMO_BCK puesto en hoy")
        << "UPDATE ta_configuracion SET valor = to_char(now(), 'DD/MM/YYYY HH24:MI:SS') "
           "WHERE clave = 'ULTIMO_BCK'"
        << false << false;
    QTest::newRow("ULTIMO_BCK_ESTADO en OK, escrita de otro modo")
        << "UPDATE ta_configuracion SET valor = 'OK' WHERE lower(clave) = ' ultimo_bck_estado'"
           " OR clave ILIKE 'ultimo\\_bck\\_estado'"
        << false << false;
    QTest::newRow("el estado de la copia, como lo graba el programa")
        << "INSERT INTO ta_configuracion (clave, valor, grupo) VALUES ('ULTIMO_BCK_ESTADO', "
           "'OK', 'DATOS') ON CONFLICT (clave) DO UPDATE SET valor = excluded.valor"
        << false << true;
    QTest::newRow("borrar el estado de la copia")
        << "DELETE FROM ta_configuracion WHERE clave ILIKE 'ultimo\\_bck%'" << false
        << false;
}

// No window of the program writes the hour of each weekday's copy of a
// machine, and one statement of a login that set them to 00:00 (or took
// them away) would stop every copy with no word: the server keeps them from
// the group's writes, as it keeps the company's mail account, whatever the
// key's spelling. So it keeps the backup's state, which only the monitor's
// backup writes, with the owner's login. The group still writes every
// other key; the owner writes them all.
void TstLoginsUsuarios::horasDeLaCopia()
{
    QFETCH(QString, sql);
    QFETCH(bool, cambia);
    QFETCH(bool, rechazada);
    EMPRESA_COMPARTIDA(b);
    const std::unique_ptr<ClsBaseDatos> duena = b.otraConexion();
    const QStringList claves { "TST_HORALUNES", "TST_HORAMARTES", "TST_OTRA",
        "TST_HORALUNES_VIEJA" };
    // The backup's state as a copy left it; the company's own rows come
    // back afterwards.
    const QStringList estado { "ULTIMO_BCK", "ULTIMO_BCK_ESTADO" };
    QList<QVariantList> estadoAntes;
    for (tarvisol::db::Recordset rs = duena->AbrirRecordset(QStringLiteral(
             "SELECT clave, valor FROM ta_configuracion WHERE upper(btrim(clave)) IN "
             "('ULTIMO_BCK', 'ULTIMO_BCK_ESTADO')"));
         !rs.Eof(); rs.MoveNext())
        estadoAntes << QVariantList { rs.Valor(0), rs.Valor(1) };
    const auto deja = qScopeGuard([&duena, &estadoAntes] {
        duena->Ejecutar(
            QStringLiteral("DELETE FROM ta_configuracion WHERE clave ILIKE 'tst\\_%' "
                           "OR btrim(clave) ILIKE 'tst\\_%' "
                           "OR upper(btrim(clave)) IN ('ULTIMO_BCK', 'ULTIMO_BCK_ESTADO')"));
        for (const QVariantList &fila : std::as_const(estadoAntes))
            duena->Ejecutar(
                QStringLiteral("INSERT INTO ta_configuracion (clave, valor) VALUES (?, ?)"), fila);
    });
    QVERIFY(duena->Ejecutar(
        QStringLiteral("DELETE FROM ta_configuracion WHERE "
                       "upper(btrim(clave)) IN ('ULTIMO_BCK', 'ULTIMO_BCK_ESTADO')")));
    for (const QString &clave : claves + estado)
        QVERIFY(duena->Ejecutar(
            QStringLiteral("INSERT INTO ta_configuracion (clave, valor) VALUES (?, 'a')"),
            { clave }));
    const auto foto = [&duena] {
        return duena
            ->AbrirRecordset(QStringLiteral(
                "SELECT string_agg(concat_ws('=', clave, valor), '|' ORDER BY clave) "
                "FROM ta_configuracion WHERE btrim(clave) ILIKE 'tst\\_%' "
                "OR btrim(clave) ILIKE 'ultimo\\_bck%'"))
            .Texto(0);
    };
    const QString antes = foto();
    const std::unique_ptr<ClsBaseDatos> suya
        = conecta(b, nombre("bea"), QStringLiteral("clave-login-bea"));
    QVERIFY(suya->Conectado());
    QCOMPARE(suya->Ejecutar(sql), !rechazada);
    // Kept from him on purpose: told so, not as a right the administrator
    // forgot to give.
    if (rechazada) {
        const QString dice = suya->Errors().PrimeraDescripcion();
        QVERIFY2(dice.contains(QStringLiteral("se las reserva a propósito"))
                && !dice.contains(QStringLiteral("que le dé ese permiso")),
            qPrintable(dice));
    }
    suya->Errors().Clear();
    QCOMPARE(foto() != antes, cambia);
    // The owner still sets them, as the monitor's backup does.
    QVERIFY(duena->Ejecutar(QStringLiteral("UPDATE ta_configuracion SET valor = '22:30' "
                                           "WHERE clave = 'TST_HORALUNES'")));
    QVERIFY(foto().contains(QStringLiteral("TST_HORALUNES=22:30")));
    QVERIFY(ModGlobal::GrabaConfiguracion(*duena, QStringLiteral("ULTIMO_BCK_ESTADO"),
        QStringLiteral("OK"), QString(), false, QStringLiteral("DATOS"), true, true));
    QVERIFY(foto().contains(QStringLiteral("ULTIMO_BCK_ESTADO=OK")));
}

// PGOPTIONS left exported after an administrator's step names a setting
// the program's logins may not make (log_statement): the server refuses a
// log-in that sends it, with the state of a right the login lacks, which
// read as a login that is none of the database's users. Every log-in of the
// program gives the server its own settings, the trial that learns a
// refusal's state included: the start of a user's login goes on.
void TstLoginsUsuarios::opcionesDelEntorno()
{
    EMPRESA_COMPARTIDA(b);
    const QByteArray antes = qgetenv("PGOPTIONS");
    const bool habia = qEnvironmentVariableIsSet("PGOPTIONS");
    const auto repone = qScopeGuard([&] {
        if (habia)
            qputenv("PGOPTIONS", antes);
        else
            qunsetenv("PGOPTIONS");
    });
    qputenv("PGOPTIONS", "-c log_statement=none");
    prueba::AvisosGuionados avisos;
    QVERIFY2(iniciaComo(b, b.base, nombre("bea"), "clave-login-bea"),
        qPrintable(ModGlobal::MotivoSinSesion()));
    const QString ruta
        = ModGlobal::BaseDatos().AbrirRecordset(QStringLiteral("SHOW search_path")).Texto(0);
    ModGlobal::ReiniciaProceso();
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    QCOMPARE(ruta, QStringLiteral("public"));
}

void TstLoginsUsuarios::claveEquivocadaUnaVez_data()
{
    // Who logs in with a password the server refuses.
    QTest::addColumn<QString>("quien");
    QTest::newRow("una sesión con una clave por probar") << "sesion";
    QTest::newRow("el inicio del programa") << "programa";
}

// A wrong password is one failed authentication on the server (which
// counts them, and where a limit of tries may lock the login out), not
// two: the state of the refusal, which the user's message rests on, is
// learnt from that same log-in.
void TstLoginsUsuarios::claveEquivocadaUnaVez()
{
    QFETCH(QString, quien);
    REQUIERE_ADMINISTRADOR_Y_REGISTRO();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const prueba::LoginDePrueba login(b, "equivoca");
    QVERIFY(login.valido());
    QVERIFY(Administrador(b.base)->Ejecutar(
        QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2")
            .arg(ModGlobal::CitaIdentificador(b.base), login.nombre)));
    const QString rechazado = login.nombre;
    const qint64 desde = largoRegistro();
    prueba::AvisosGuionados avisos;
    if (quien == QLatin1String("programa")) {
        QVERIFY(!iniciaComo(b, b.base, login.nombre, "no-es-la-clave"));
        ModGlobal::ReiniciaProceso();
    } else {
        ClsBaseDatos s;
        b.configura(s);
        s.Usuario = login.nombre;
        s.Clave = QStringLiteral("no-es-la-clave");
        tarvisol::db::setClaveAProbar(s);
        QVERIFY(!s.Conectar(false));
        // Told as the refusal of the user or the password it was.
        QCOMPARE(s.Errors().Item(0).SqlState, QStringLiteral("28P01"));
        QVERIFY2(s.Errors().Item(0).Description.startsWith(
                     "El servidor de la base de datos no aceptó el usuario o la contraseña ("),
            qPrintable(s.Errors().Item(0).Description));
        QVERIFY2(s.Errors().Item(0).TextoMotor.endsWith(QLatin1String("(28P01)"))
                && !s.Errors().Item(0).TextoMotor.contains(QLatin1String("LOCATION")),
            qPrintable(s.Errors().Item(0).TextoMotor));
        // The right one lets it in, and the session works.
        s.Clave = prueba::LoginDePrueba::Clave;
        QVERIFY(s.Conectar(false));
        QVERIFY(!tarvisol::db::claveAProbar(s));
        QVERIFY(!s.AbrirRecordset(QStringLiteral("SELECT 1")).Eof());
    }
    // The server writes each refusal before it answers it.
    int fallidas = 0;
    for (const QByteArray &linea : registro(desde).split('\n')) {
        if (linea.contains("FATAL:") && linea.contains(rechazado.toUtf8()))
            ++fallidas;
    }
    QCOMPARE(fallidas, 1);
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstLoginsUsuarios)
#include "tst_loginsusuarios.moc"
