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
#include "session/Configuracion.h"
#include "session/DerechosGrupo.h"
#include "session/ModGlobal.h"
#include "shared/ClaveUsuario.h"
#include "shared/UsuariosLogin.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ServidorSmtpDePrueba.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using prueba::ServidorSmtp;

namespace {

const QString ClaveCorreoAna = QStringLiteral("smtp-ana-secreta");
const QString ClaveCorreoEmpresa = QStringLiteral("smtp-empresa-secreta");
const QString ClaveDeFabrica = QStringLiteral("RV_MOLINOSVERDE");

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
    void programaLeeSusClaves_data() { prueba::motores_data(); }
    void programaLeeSusClaves();
    void clavesAjenas();
    void otraEmpresa_data();
    void otraEmpresa();
    void scriptFallaCerrado_data();
    void scriptFallaCerrado();
    void pasosDocumentados();

private:
    Salida script(const QStringList &argumentos, const QByteArray &entrada = QByteArray(),
        const QString &base = QString());
    std::unique_ptr<ClsBaseDatos> administrador(const QString &base = QStringLiteral("postgres"));
    // A session of `login` on `base`, as the program opens it at start.
    bool iniciaComo(const prueba::BaseDePrueba &b, const QString &base, const QString &login,
        const QByteArray &clave);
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

void TstLoginsUsuarios::initTestCase()
{
    QVERIFY(ServidorSmtp::CreaCertificado(m_dir.path(), m_certificado, m_clavePrivada));
}

void TstLoginsUsuarios::init()
{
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
    if (prueba::hayPostgres() && !qEnvironmentVariable("TARVISOL_TEST_PGADMIN").isEmpty()) {
        const std::unique_ptr<ClsBaseDatos> admin = administrador();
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

QString TstLoginsUsuarios::nombre(const char *que) const
{
    return QStringLiteral("tst_%1_%2").arg(QLatin1String(que)).arg(QCoreApplication::applicationPid());
}

std::unique_ptr<ClsBaseDatos> TstLoginsUsuarios::administrador(const QString &base)
{
    auto s = std::make_unique<ClsBaseDatos>();
    s->Servidor = qEnvironmentVariable("TARVISOL_TEST_PGHOST");
    s->Puerto = qEnvironmentVariableIntValue("TARVISOL_TEST_PGPORT");
    s->BaseDeDatos = base;
    s->Usuario = qEnvironmentVariable("TARVISOL_TEST_PGADMIN");
    s->Clave = qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD");
    s->Conectar(false);
    return s;
}

Salida TstLoginsUsuarios::script(
    const QStringList &argumentos, const QByteArray &entrada, const QString &base)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("PGHOST", qEnvironmentVariable("TARVISOL_TEST_PGHOST"));
    e.insert("PGPORT", qEnvironmentVariable("TARVISOL_TEST_PGPORT"));
    e.insert("PGUSER", qEnvironmentVariable("TARVISOL_TEST_PGADMIN"));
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
    const QString &login, const QByteArray &clave)
{
    ModGlobal::ReiniciaProceso();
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
    QTest::qWaitFor([&servidor] { return !servidor.sesiones().isEmpty(); }, 10000);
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
            QStringLiteral("SELECT public.tarvisol_sal_clave('%1', '%2')")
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
    const std::unique_ptr<ClsBaseDatos> admin = administrador(otra.base);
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
    QTest::newRow("instala, la prueba de la clave no puede entrar: se para")
        << "sin log-in" << 1 << "No se cambió nada";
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
    const std::unique_ptr<ClsBaseDatos> admin = administrador();
    const QString est = nombre("est");
    const QString login = caso == QLatin1String("user") ? QStringLiteral("user") : nombre("ana");
    const QByteArray clave = caso == QLatin1String("blancos") ? "  clave con blancos  " : "Clave-9931";
    m_roles << login;
    if (caso == QLatin1String("user"))
        QVERIFY(!ModGlobal::ExisteRol(*admin, login));
    const qint64 desde = largoRegistro();
    Salida s;
    if (caso.startsWith(QLatin1String("sin "))) {
        // An older installation's login, made out of the log (the other
        // tests share it).
        QVERIFY(admin->Ejecutar(QStringLiteral("SET log_statement = 'none'")));
        QVERIFY(admin->Ejecutar(QStringLiteral("CREATE ROLE %1 %2 PASSWORD '%3'")
                                    .arg(est, caso == QLatin1String("sin CONNECT")
                                            ? QStringLiteral("LOGIN") : QStringLiteral("NOLOGIN"),
                                        ClaveDeFabrica)));
        // The database the script works in, as `postgres` is on a server
        // where CONNECT was taken from PUBLIC (the server is the other
        // tests' too: theirs is left alone).
        prueba::BaseDePrueba b(QStringLiteral("postgresql"));
        REQUIERE_BASE(b);
        QVERIFY(admin->Ejecutar(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(b.base)));
        const QString antes = admin->AbrirRecordset(
            QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), { est }).Texto(0);
        s = script({ "instala", b.usuario }, QByteArray(), b.base);
        const QString despues = admin->AbrirRecordset(
            QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), { est }).Texto(0);
        QCOMPARE(antes != despues, codigo == 0);
        if (codigo == 0) {
            // The new password opens it; the built-in one no longer does.
            const QString nueva = tarvisol::ClsUtilidades::DesencriptaTexto(
                s.texto.section(QStringLiteral("ClaveEstadistica="), 1).trimmed());
            QCOMPARE(nueva.size(), 24);
            QVERIFY2(!registro(desde).contains(nueva.toUtf8()), "La clave nueva llegó al registro");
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
    const std::unique_ptr<ClsBaseDatos> admin = administrador();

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
}

QTEST_MAIN(TstLoginsUsuarios)
#include "tst_loginsusuarios.moc"
