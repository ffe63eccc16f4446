#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/ModTarvisol.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

using tarvisol::db::ClsBaseDatos;

class TstIniciaSesion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void abreLaSesion_data() { prueba::motores_data(); }
    void abreLaSesion();
    void segundaLlamadaNoReconecta_data() { prueba::motores_data(); }
    void segundaLlamadaNoReconecta();
    void lineaDeComandoVaciaUsaLaBaseEmbebida();
    void quitaLoQueDejoUnaEscrituraMuerta();
    void claveDesdeElEntorno();
    void sinConexionNoHaySesion_data();
    void sinConexionNoHaySesion();
    void elProgramaDiceQueNoConectaYTermina();
    void motivoDelFallo_data();
    void motivoDelFallo();
    void archivoDanadoSeNombra();
    void archivoDanadoSeNombraTrasElPrimerPintado();
    void estadisticaTrasElPrimerPintado_data() { prueba::motores_data(); }
    void estadisticaTrasElPrimerPintado();

private:
    QTemporaryDir m_datos;
};

void TstIniciaSesion::init()
{
    ModGlobal::ReiniciaProceso();
    ClsBaseDatos::setCarpetaDatos(m_datos.path());
    tarvisol::ClsArchivoIni::setCarpeta(m_datos.path());
    qunsetenv("TARVISOL_PASSWORD");
}

void TstIniciaSesion::cleanup()
{
    ModGlobal::ReiniciaProceso();
}

void TstIniciaSesion::abreLaSesion()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto().replace("@Caja=1", "@Caja=7"), conexion, 3));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Conectado());
    QCOMPARE(ModGlobal::Caja, QStringLiteral("7"));
    QCOMPARE(ModGlobal::UsuarioSesion, s.Usuario);
    QVERIFY(!ModGlobal::UsuarioSesion.isEmpty());
    QCOMPARE(s.Conexion().CommandTimeout(), int(ModGlobal::TiempoEspera));
    QCOMPARE(s.Conexion().IsolationLevel(), 256);
    QVERIFY(ModGlobal::ClaveMaquina.contains('|'));
    QVERIFY(ModGlobal::ClaveMaquina.size() <= 50);
    QCOMPARE(ModGlobal::ClaveMaquina, ModGlobal::ClaveMaquina.toUpper());
    QVERIFY(ModGlobal::ConexionReportes.startsWith("DSN=" + s.BaseDeDatos + "; UID="));
    QVERIFY(ModGlobal::BaseDatos().Ejecutar("SELECT 1"));
}

// With the session open, the routine reloads what windows need and does not connect again.
void TstIniciaSesion::segundaLlamadaNoReconecta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    QVERIFY(ModGlobal::BaseDatos().Ejecutar("CREATE TEMPORARY TABLE SOLO_ESTA_CONEXION (X INTEGER)"));
    QVERIFY(ModGlobal::IniciaSesion(false, "@Server=otro;@DbName=otra", conexion, 3));
    QVERIFY(ModGlobal::BaseDatos().Ejecutar("SELECT X FROM SOLO_ESTA_CONEXION"));
}

void TstIniciaSesion::lineaDeComandoVaciaUsaLaBaseEmbebida()
{
    ModGlobal::setLineaComando(QString());
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, QString(), conexion, 3));
    QCOMPARE(ModGlobal::Caja, QStringLiteral("1"));
    const QString archivo = ModGlobal::BaseDatos().RutaArchivo();
    QCOMPARE(QFileInfo(archivo).absolutePath(), QFileInfo(m_datos.path()).absoluteFilePath());
    QVERIFY(QFileInfo::exists(archivo));
    // A second start reuses the same file.
    QVERIFY(ModGlobal::BaseDatos().Ejecutar("CREATE TABLE QUEDA (X INTEGER)"));
    ModGlobal::ReiniciaProceso();
    ModGlobal::setLineaComando("@Server=sqlite");
    QVERIFY(ModGlobal::IniciaSesion(false, QString(), conexion, 3));
    QCOMPARE(ModGlobal::BaseDatos().RutaArchivo(), archivo);
    QVERIFY(ModGlobal::BaseDatos().ExisteTabla("QUEDA"));
}

// The start removes from the program's folders (data and INI files, the
// user's settings) the new files of writes killed half-way, and nothing a
// user named alike: his hidden copies beside the company's database and
// the INI file, days old and named as the releases before named their new
// files, stay, and are named once in the error log for him to look at.
void TstIniciaSesion::quitaLoQueDejoUnaEscrituraMuerta()
{
    // The company's database, made by a first start.
    ModGlobal::setLineaComando(QString());
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, QString(), conexion, 3));
    const QString base = ModGlobal::BaseDatos().RutaArchivo();
    ModGlobal::ReiniciaProceso();
    QVERIFY(ModGlobal::ArchivoIni().GrabaValor(QLatin1String(ModGlobal::ArchivoIniPrograma),
        QStringLiteral("PC|ANA"), QStringLiteral("Alarma"), QStringLiteral("1")));
    const QStringList copias { QFileInfo(base).dir().filePath(
                                   QLatin1Char('.') + QFileInfo(base).completeBaseName()
                                   + QStringLiteral("-20261201.") + QFileInfo(base).suffix()),
        m_datos.filePath(QStringLiteral(".RO286da-anterior.INI")) };
    for (const QString &r : copias) {
        QFile f(r);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("copia del usuario");
        f.close();
        // Three days old by the folder's clock, as this process reads it.
        const QByteArray nombre = QFile::encodeName(r);
        struct stat st {};
        QCOMPARE(::stat(nombre.constData(), &st), 0);
        const time_t momento = st.st_ctime - 3 * 24 * 3600;
        time_t dado = momento;
        for (int vez = 0; vez < 2; ++vez) {
            const struct timespec momentos[2] = { { dado, 0 }, { dado, 0 } };
            QCOMPARE(::utimensat(AT_FDCWD, nombre.constData(), momentos, 0), 0);
            QCOMPARE(::stat(nombre.constData(), &st), 0);
            dado -= st.st_mtime - momento;
        }
    }

    const QString ajustes
        = QFileInfo(QSettings(QStringLiteral("Tarvisol"), QStringLiteral("Tarvisol")).fileName())
              .absolutePath();
    QVERIFY(QDir().mkpath(ajustes));
    const QStringList delUsuario { m_datos.filePath(QStringLiteral(".RO286da-k3x9q2ab.INI")),
        m_datos.filePath(QStringLiteral(".RO286da.tarvisol-k3x9q2ab.INI")),
        m_datos.filePath(QStringLiteral(".notas.tarvisol-corto.txt")) };
    for (const QString &r : delUsuario) {
        QFile f(r);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a medias");
    }
    // Writers killed half-way, each leaving its new file.
    const auto nombres = [&] {
        return QDir(m_datos.path()).entryList(QDir::Files | QDir::Hidden)
            + QDir(ajustes).entryList(QDir::Files | QDir::Hidden);
    };
    const QStringList antes = nombres();
    for (const QString &r : { m_datos.filePath(QStringLiteral("RO286da.INI")),
             QDir(ajustes).filePath(QStringLiteral("OpcionesCalendario.conf")) }) {
        QProcess p;
        p.start(QStringLiteral(AYUDANTE_ARCHIVO_ENTERO), { QStringLiteral("bytes"), r });
        while (!p.canReadLine() && p.state() != QProcess::NotRunning)
            p.waitForReadyRead(1000);
        QCOMPARE(p.readLine().trimmed(), QByteArray("a medias"));
        p.kill();
        QVERIFY(p.waitForFinished(30000));
    }
    QStringList muertos = nombres();
    for (const QString &n : antes)
        muertos.removeAll(n);
    QCOMPARE(muertos.size(), 2);

    const prueba::LogDePrueba log;
    ModGlobal::setLineaComando(QString());
    QVERIFY(ModGlobal::IniciaSesion(false, QString(), conexion, 3));
    for (const QString &n : std::as_const(muertos))
        QVERIFY2(!nombres().contains(n), qPrintable(n));
    for (const QString &r : delUsuario + copias)
        QVERIFY2(QFileInfo::exists(r), qPrintable(r));
    const QString anotado = log.Lee();
    for (const QString &r : copias)
        QVERIFY2(anotado.count(r) == 1, qPrintable(anotado));
    for (const QString &r : delUsuario)
        QVERIFY2(!anotado.contains(r), qPrintable(anotado));

    // Named once: the next start does not name them again; one that comes
    // later is named at its first start.
    const QString otra = m_datos.filePath(QStringLiteral(".RO286da-borrador.INI"));
    QVERIFY(QFile::copy(copias.last(), otra));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(copias.last()).constData(), &st), 0);
    const struct timespec momentos[2] = { st.st_atim, st.st_mtim };
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(otra).constData(), momentos, 0), 0);
    ModGlobal::ReiniciaProceso();
    const prueba::LogDePrueba otroLog;
    QVERIFY(ModGlobal::IniciaSesion(false, QString(), conexion, 3));
    const QString luego = otroLog.Lee();
    for (const QString &r : copias)
        QVERIFY2(!luego.contains(r), qPrintable(luego));
    QVERIFY2(luego.count(otra) == 1, qPrintable(luego));
}

// The password may come from the environment instead of the command line.
void TstIniciaSesion::claveDesdeElEntorno()
{
    REQUIERE_POSTGRES();
    prueba::BaseDePrueba b("postgresql");
    REQUIERE_BASE(b);
    QString texto = b.parametroTexto();
    texto.replace("@Password=" + b.clave + ";", QString());
    QVERIFY(!texto.contains(b.clave));
    qputenv("TARVISOL_PASSWORD", b.clave.toUtf8());
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, texto, conexion, 3));
}

void TstIniciaSesion::sinConexionNoHaySesion_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("requierePg");
    QTest::newRow("servidor inalcanzable") << "@Server=127.0.0.1:1;@DbName=x;@Usuario=u;@Password=p" << false;
    QTest::newRow("servidor sin usuario") << "@Server=127.0.0.1:1;@DbName=x" << false;
    QTest::newRow("clave equivocada") << "CLAVE_EQUIVOCADA" << true;
}

void TstIniciaSesion::sinConexionNoHaySesion()
{
    QFETCH(QString, texto);
    QFETCH(bool, requierePg);
    std::unique_ptr<prueba::BaseDePrueba> b;
    if (requierePg) {
        REQUIERE_POSTGRES();
        b = std::make_unique<prueba::BaseDePrueba>("postgresql");
        REQUIERE_BASE(*b);
        texto = b->parametroTexto().replace("@Password=" + b->clave, "@Password=mala");
    }
    QString conexion;
    QVERIFY(!ModGlobal::IniciaSesion(false, texto, conexion, 3));
    QVERIFY(!ModGlobal::BaseDatos().Conectado());
    QVERIFY(ModGlobal::BaseDatos().Conexion().Errors.Count() > 0);
}

// Without a session the program says why, in Spanish (what failed, where, and
// the engine's reason), and ends normally with a status a script can test.
void TstIniciaSesion::elProgramaDiceQueNoConectaYTermina()
{
    ModGlobal::setLineaComando("@Server=127.0.0.1:1;@DbName=x;@Usuario=u");
    prueba::AvisosGuionados avisos;
    bool ventanaCreada = false;
    const int codigo = ModTarvisol::Main([&] {
        ventanaCreada = true;
        return new QWidget;
    });
    QCOMPARE(codigo, ModTarvisol::SalidaSinSesion);
    QVERIFY(codigo != 0);
    QVERIFY(!ventanaCreada);
    QCOMPARE(avisos.mostrados.size(), 1);
    const QString texto = avisos.mostrados.at(0).texto;
    QVERIFY2(texto.startsWith("No se pudo abrir la base de datos (base \"x\" del servidor "
                              "127.0.0.1:1).\r\nMotivo: "),
             qPrintable(texto));
    QVERIFY2(texto.contains("127.0.0.1") && texto.size() > 90, qPrintable(texto));
    QCOMPARE(avisos.mostrados.at(0).titulo, QStringLiteral("Atención"));
}

void TstIniciaSesion::motivoDelFallo_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("motivo"); // any case
    QTest::addColumn<QString>("motivoDelMotor"); // in the error log
    QTest::newRow("sqlite: no es una base")
        << "sqlite" << "basura" << "La base de datos está dañada" << "not a database";
    QTest::newRow("sqlite: páginas dañadas")
        << "sqlite" << "danada" << "La base de datos está dañada" << "malformed";
    for (const QString &m : prueba::motores())
        QTest::addRow("%s: esquema que no se puede poner al día", qPrintable(m))
            << m << "esquema" << "paso" << "paso";
}

// Why a database cannot be used: what failed, on which file or server, and
// the engine's own reason, never a generic line alone.
void TstIniciaSesion::motivoDelFallo()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    QFETCH(QString, motivo);
    QFETCH(QString, motivoDelMotor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    qputenv("TEMP", b.carpeta.toUtf8());
    qputenv("TMP", b.carpeta.toUtf8());
    QString cabecera;
    if (caso == "basura") {
        b.sesion().Desconectar();
        QFile f(b.base);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        cabecera = "No se pudo abrir la base de datos (archivo " + b.base + ").\r\nMotivo: ";
    } else if (caso == "danada") {
        // A database whose first page (the list of tables) is sound and whose
        // other pages are garbage: it opens, and fails when its tables are read.
        ClsBaseDatos &s = b.sesion();
        QVERIFY(s.Ejecutar("PRAGMA journal_mode = DELETE"));
        QVERIFY(s.Ejecutar("CREATE TABLE TARVISOL_ESQUEMA (PASO INTEGER PRIMARY KEY, NOMBRE "
                           "VARCHAR(100), APLICADO TIMESTAMP)"));
        for (int i = 1; i < 200; ++i)
            QVERIFY(s.Ejecutar("INSERT INTO TARVISOL_ESQUEMA (PASO, NOMBRE) VALUES (?, ?)",
                               { i, QString(80, QLatin1Char('x')) }));
        const int pagina = s.AbrirRecordset("PRAGMA page_size").Valor(0).toInt();
        s.Desconectar();
        QFile f(b.base);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 2 * pagina);
        QVERIFY(f.seek(pagina));
        f.write(QByteArray(int(f.size()) - pagina, '\x5a'));
        f.close();
        cabecera = "No se pudo actualizar el esquema de la base de datos (archivo " + b.base
            + ", paso TARVISOL_ESQUEMA).\r\nMotivo: ";
    } else {
        // A table of steps that is not the program's.
        QVERIFY(b.sesion().Ejecutar("CREATE TABLE TARVISOL_ESQUEMA (OTRA INTEGER)"));
        cabecera = "No se pudo actualizar el esquema de la base de datos (" + b.sesion().Destino()
            + ", paso TARVISOL_ESQUEMA).\r\nMotivo: ";
    }
    prueba::AvisosGuionados avisos;
    QString conexion;
    QVERIFY(!ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    const QString texto = ModGlobal::MotivoSinSesion();
    QVERIFY2(texto.startsWith(cabecera), qPrintable(texto));
    QVERIFY2(texto.mid(cabecera.size()).contains(motivo, Qt::CaseInsensitive), qPrintable(texto));
    QVERIFY(avisos.mostrados.isEmpty());
    // The engine's own words are kept in the error log.
    QFile log(QDir(b.carpeta).filePath(QStringLiteral("JXERR.LOG")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString lineas = QString::fromUtf8(log.readAll());
    QVERIFY2(lineas.contains(motivoDelMotor, Qt::CaseInsensitive), qPrintable(lineas));
    qunsetenv("TEMP");
    qunsetenv("TMP");
}

namespace {

// Overwrites the first page of a table of data of the SQLite file: the
// program's tables can still be laid out, the file opens, and a quick check
// finds the damage.
bool danaTablaDeDatos(prueba::BaseDePrueba &b)
{
    ClsBaseDatos &s = b.sesion();
    if (!s.Ejecutar("PRAGMA journal_mode = DELETE")
        || !s.Ejecutar("CREATE TABLE NOTAS (ID INTEGER PRIMARY KEY, TEXTO VARCHAR(200))"))
        return false;
    for (int i = 1; i < 300; ++i)
        if (!s.Ejecutar("INSERT INTO NOTAS (ID, TEXTO) VALUES (?, ?)",
                        { i, QString(150, QLatin1Char('n')) }))
            return false;
    const int raiz = s.AbrirRecordset("SELECT rootpage FROM sqlite_master WHERE name = 'NOTAS'")
                         .Valor(0)
                         .toInt();
    const int pagina = s.AbrirRecordset("PRAGMA page_size").Valor(0).toInt();
    s.Desconectar();
    QFile f(b.base);
    if (raiz < 1 || pagina < 1 || !f.open(QIODevice::ReadWrite) || !f.seek(qint64(raiz - 1) * pagina))
        return false;
    return f.write(QByteArray(pagina, '\x5a')) == pagina;
}

const QString Danada = QStringLiteral("La base de datos está dañada");

// Answers as AvisosGuionados does, counts the messages that name a damaged
// file, and ends the program's event loop after the first of them.
class AvisosQueTerminan : public prueba::AvisosGuionados
{
public:
    int danos = 0;

    int MsgBox(const QString &texto, int botones, const QString &titulo) override
    {
        if (texto.contains(Danada) && ++danos == 1)
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        return AvisosGuionados::MsgBox(texto, botones, titulo);
    }
};

// A window that notes how many damaged files were named before its first paint.
class VentanaQueCuenta : public QWidget
{
public:
    VentanaQueCuenta(const AvisosQueTerminan &avisos, int &antesDelPintado)
        : m_avisos(avisos), m_antes(antesDelPintado)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_antes < 0)
            m_antes = m_avisos.danos;
    }

private:
    const AvisosQueTerminan &m_avisos;
    int &m_antes;
};

} // namespace

// A file whose damage lies in a table of data (the program's tables can
// still be laid out) opens, and the start-up names the damage in the error
// dialog and the error log.
void TstIniciaSesion::archivoDanadoSeNombra()
{
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    qputenv("TEMP", b.carpeta.toUtf8());
    qputenv("TMP", b.carpeta.toUtf8());
    QVERIFY(danaTablaDeDatos(b));

    prueba::AvisosGuionados avisos;
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    // The check runs beside the start: the session is there before its word.
    ModGlobal::EsperaComprobacionArchivo();
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("La base de datos está dañada")),
             qPrintable(avisos.mostrados.first().texto));
    QFile log(QDir(b.carpeta).filePath(QStringLiteral("JXERR.LOG")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("dañada")));
    qunsetenv("TEMP");
    qunsetenv("TMP");
}

// The program's start paints its window without waiting for the check of
// the file: the damage is named once the window has been painted, while the
// program runs.
void TstIniciaSesion::archivoDanadoSeNombraTrasElPrimerPintado()
{
    prueba::BaseDePrueba b(QStringLiteral("sqlite"));
    REQUIERE_BASE(b);
    qputenv("TEMP", b.carpeta.toUtf8());
    qputenv("TMP", b.carpeta.toUtf8());
    QVERIFY(danaTablaDeDatos(b));
    ModGlobal::setLineaComando(b.parametroTexto());

    AvisosQueTerminan avisos;
    int antesDelPintado = -1;
    // A program whose check never answered ends all the same.
    QTimer::singleShot(60000, QCoreApplication::instance(), &QCoreApplication::quit);
    const int codigo = ModTarvisol::Main(
        [&] { return new VentanaQueCuenta(avisos, antesDelPintado); });
    ModGlobal::setLineaComando(QString());
    QCOMPARE(codigo, 0);
    QCOMPARE(antesDelPintado, 0);
    QCOMPARE(avisos.danos, 1);
    qunsetenv("TEMP");
    qunsetenv("TMP");
}

namespace {
// A window that notes the main session's time-out at its first paint, and
// again once the start's work after that paint has run; then it ends the program.
class VentanaDelTiempo : public QWidget
{
public:
    VentanaDelTiempo(int &alPintar, int &despues) : m_alPintar(alPintar), m_despues(despues) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_alPintar >= 0)
            return;
        m_alPintar = ModGlobal::BaseDatos().Conexion().CommandTimeout();
        // On a server the statistics session logs in on a thread of its
        // own: its time-out (not the start's 360 seconds) arrives through
        // the event loop a little later.
        int &despues = m_despues;
        auto *mira = new QTimer(QCoreApplication::instance());
        auto *reloj = new QElapsedTimer;
        reloj->start();
        QObject::connect(mira, &QTimer::timeout, [&despues, mira, reloj] {
            despues = ModGlobal::BaseDatos().Conexion().CommandTimeout();
            if (despues == 360 && reloj->elapsed() < 120000)
                return;
            mira->stop();
            mira->deleteLater();
            delete reloj;
            QCoreApplication::quit();
        });
        mira->start(10);
    }

private:
    int &m_alPintar;
    int &m_despues;
};
} // namespace

// The program's start on a server paints its window before it opens the
// statistics session, and applies the statistics' "TimeOut" once that
// session's log-in, away from the window's thread, has ended; the embedded
// database's start applies it before the paint, as ever.
void TstIniciaSesion::estadisticaTrasElPrimerPintado()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    const QString nombre
        = QStringLiteral("tst_est_ini_%1").arg(QCoreApplication::applicationPid());
    qputenv("TARVISOL_BASE_ESTADISTICA", nombre.toUtf8());
    const std::unique_ptr<ClsBaseDatos> limpieza
        = motor == QLatin1String("postgresql") ? b.otraConexion() : nullptr;
    const auto alSalir = qScopeGuard([&] {
        qunsetenv("TARVISOL_BASE_ESTADISTICA");
        ModGlobal::setLineaComando(QString());
        ModGlobal::ReiniciaProceso();
        if (limpieza)
            limpieza->Ejecutar(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nombre));
    });
    QString conexion;
    QVERIFY(ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3));
    ModGlobal::GrabaCfgJX("TimeOut", "120", QString(), false, "BaseDeDatos", false);
    ModGlobal::ReiniciaProceso();

    ModGlobal::setLineaComando(b.parametroTexto());
    // The upgrade's notice of its scripts, not in the test's folder, answered.
    prueba::AvisosGuionados avisos;
    int alPintar = -1;
    int despues = -1;
    QTimer::singleShot(180000, QCoreApplication::instance(), &QCoreApplication::quit);
    const int codigo
        = ModTarvisol::Main([&] { return new VentanaDelTiempo(alPintar, despues); });
    QCOMPARE(codigo, 0);
    QCOMPARE(alPintar, motor == QLatin1String("postgresql") ? 360 : 120);
    QCOMPARE(despues, 120);
}

QTEST_MAIN(TstIniciaSesion)
#include "tst_iniciasesion.moc"
