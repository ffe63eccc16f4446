#include "monitor/KovoCloud.h"
#include "monitor/ModBackup.h"
#include "monitor/TmrLqdcn.h"
#include "platform/archivo/Archivador.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/CopiaBase.h"
#include "platform/database/ObservadorSentencias.h"
#include "platform/sistema/ArchivoEntero.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/DerechosGrupo.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/LoginDePrueba.h"
#include "support/PartesDePrueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include <csignal>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace tarvisol;
using prueba::Administrador;
using tarvisol::db::ClsBaseDatos;

namespace {

// The weekdays from `antes` to `despues`: a backup run between the two
// names its copies by the one it read.
QStringList diasEntre(const QDateTime &antes, const QDateTime &despues)
{
    QStringList r;
    for (QDate d = antes.date(); d <= despues.date(); d = d.addDays(1))
        r << ModBackup::NombreDia(d);
    return r;
}

// A moment as the clock on the wall reads it, whatever zone the date
// carries.
QString enPared(const QDateTime &f)
{
    return f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The copy of `base` that a backup run between `antes` and now left in
// `destino`: named by the weekday that run read. Empty when there is none.
QString copiaHecha(const QString &destino, const ClsBaseDatos &base, const QDateTime &antes)
{
    QString r;
    for (const QString &d : diasEntre(antes, ModGlobal::ObtieneFechaServidor())) {
        const QString copia = ModBackup::NombreBase(base) + '_' + d + ".bak";
        if (QFileInfo::exists(destino + '/' + copia))
            r = copia;
    }
    return r;
}

// Puts the clock the program reads at a chosen time of day: a local time
// zone of a fixed offset for this process (TZ, read by SQLite and Qt) and
// for the session on PostgreSQL (its TimeZone). The process gets its zone
// back at the end.
class RelojLocal
{
public:
    RelojLocal() : m_habia(qEnvironmentVariableIsSet("TZ")), m_antes(qgetenv("TZ")) { }
    ~RelojLocal()
    {
        if (m_habia)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    // Now reads `hora` (and less than a minute more) on some day.
    bool fija(ClsBaseDatos &s, const QTime &hora)
    {
        m_adelanto = 0;
        if (!aplica(s))
            return false;
        const int dia = 24 * 3600;
        const QDateTime utc = ModGlobal::ObtieneFechaServidor();
        int adelanto =
            hora.msecsSinceStartOfDay() / 1000 - utc.time().msecsSinceStartOfDay() / 1000;
        // Whole minutes (PostgreSQL takes no other offsets), rounded up.
        adelanto = ((adelanto % dia + dia) % dia + 59) / 60 * 60;
        m_adelanto = adelanto > dia / 2 ? adelanto - dia : adelanto;
        return aplica(s);
    }
    // Moves the clock `segundos` ahead.
    bool adelanta(ClsBaseDatos &s, int segundos)
    {
        m_adelanto += segundos;
        return aplica(s);
    }

private:
    bool aplica(ClsBaseDatos &s)
    {
        // POSIX counts the offset westwards.
        const int a = std::abs(m_adelanto);
        const QString zona = QStringLiteral("TVS%1%2:%3:%4")
                                 .arg(m_adelanto > 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                 .arg(a / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(a / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(a % 60, 2, 10, QLatin1Char('0'));
        qputenv("TZ", zona.toLatin1());
        ::tzset();
        return s.motor() != db::Motor::PostgreSQL
            || s.Ejecutar(QStringLiteral("SELECT set_config('TimeZone', ?, false)"), { zona });
    }

    bool m_habia;
    QByteArray m_antes;
    int m_adelanto = 0; // seconds east of UTC
};

// The lock file of a backup folder: one run at a time copies there.
const QString Turno = QStringLiteral(".tarvisol-copia-en-curso");

// The state of a process: its letter in /proc ("T": stopped); empty when
// it is gone.
QByteArray estadoDe(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray linea = stat.readAll();
    const qsizetype fin = linea.lastIndexOf(')');
    return fin > 0 ? linea.mid(fin + 2, 1) : QByteArray();
}

// Makes the process another machine's: another machine id (the file
// `id`, put at /etc/machine-id in a mount namespace of its own) and
// another name. Only root may.
void otraMaquina(QProcess &p, const QString &id)
{
    const QByteArray archivo = QFile::encodeName(id);
    p.setChildProcessModifier([archivo] {
        static const char nombre[] = "otroequipo";
        if (::unshare(CLONE_NEWNS | CLONE_NEWUTS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(archivo.constData(), "/etc/machine-id", nullptr, MS_BIND, nullptr) != 0
            || ::sethostname(nombre, sizeof nombre - 1) != 0)
            ::_exit(127);
    });
}

// Whether each copy in `carpeta` has its digest beside it: the sum of its
// bytes and its name, as the restore reads them. The copies that do not
// go to `sinPar`.
bool copiasConSuSuma(const QString &carpeta, QStringList *sinPar = nullptr)
{
    bool ok = true;
    for (const QFileInfo &c : QDir(carpeta).entryInfoList({ "*.bak" }, QDir::Files)) {
        QFile suma(ModBackup::ArchivoSuma(c.absoluteFilePath()));
        const bool par = suma.open(QIODevice::ReadOnly)
            && suma.readAll()
                == db::Sha256Hex(c.absoluteFilePath()).toLatin1() + "  " + c.fileName().toUtf8()
                    + '\n';
        if (!par && sinPar)
            *sinPar << c.fileName();
        ok = ok && par;
    }
    return ok;
}

// What a run leaves of its own in a backup folder, once it is done or its
// clean-up ran: nothing but the copies, their digests and the lock file.
QStringList sobrantes(const QString &carpeta)
{
    QStringList r;
    for (const QString &n : QDir(carpeta).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (n != Turno && !n.endsWith(QLatin1String(".bak"))
            && !n.endsWith(QLatin1String(".bak.sha256")))
            r << n;
    }
    return r;
}

// Copies the database of `s` to `copia` with its digest beside it, as a
// backup leaves them; false with the reason in `motivo`.
bool haceCopiaConSuma(ClsBaseDatos &s, const QString &copia, QString &motivo)
{
    const db::ResultadoCopia hecha = db::CopiaBaseDatos(s, copia);
    motivo = hecha.motivo;
    return hecha.ok
        && sistema::GrabaArchivoEntero(ModBackup::ArchivoSuma(copia),
            hecha.suma.toHex() + "  " + QFileInfo(copia).fileName().toUtf8() + '\n', &motivo);
}

// Puts in `programas` a pg_restore that reads a copy's table of contents
// as it is and, where it would load the copy, writes its process id to
// `marca` and waits; false when it cannot.
bool pgRestoreQueEspera(const QString &programas, const QString &marca)
{
    const QString real = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    QFile restore(programas + QStringLiteral("/pg_restore"));
    if (real.isEmpty() || !QDir().mkpath(programas) || !restore.open(QIODevice::WriteOnly))
        return false;
    restore.write(QStringLiteral("#!/bin/sh\n"
                                 "[ \"$1\" = --list ] && exec '%1' \"$@\"\n"
                                 "echo $$ > '%2.tmp' && mv '%2.tmp' '%2' && exec sleep 300\n")
                      .arg(real, marca)
                      .toUtf8());
    restore.close();
    return restore.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The scratch databases of the checks of copies in `carpeta`, as their
// comment names the copy's folder.
db::Recordset verificacionesEn(ClsBaseDatos &s, const QString &carpeta)
{
    return s.AbrirRecordset(
        QStringLiteral("SELECT datname FROM pg_database WHERE strpos(shobj_description(oid, "
                       "'pg_database'), ?) = 1"),
        { QDir(carpeta).absolutePath() + '/' });
}

} // namespace

// The backup: each engine's copy restored and counted, its state keys and
// control rows per outcome, and the cloud copy.
class TstModBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase() { m_preparadas.clear(); }

    void copiaRestauradaYContada_data();
    void copiaRestauradaYContada();
    void copiaDanada_data();
    void copiaDanada();
    void copiaCortadaConSuSuma_data() { prueba::motores_data(); }
    void copiaCortadaConSuSuma();
    void restauracionRechazada_data();
    void restauracionRechazada();
    void restauracionInterrumpida_data();
    void restauracionInterrumpida();
    void restosDeUnaCorridaInterrumpida_data() { prueba::motores_data(); }
    void restosDeUnaCorridaInterrumpida();
    void restosConSesiones_data();
    void restosConSesiones();
    void copiaConTablaRetenida_data();
    void copiaConTablaRetenida();
    void pruebaTerminaConElMonitor_data();
    void pruebaTerminaConElMonitor();
    void copiaSoloDeLoPropio_data();
    void copiaSoloDeLoPropio();
    void estadisticaConTodasSusFilas_data();
    void estadisticaConTodasSusFilas();
    void ajustesDeEstadisticaRetenidos_data();
    void ajustesDeEstadisticaRetenidos();
    void estadisticaSinUsoNoSeReabre();
    void duenaDeEstadisticaSinLeer();
    void carpetaNoEscribible_data() { prueba::motores_data(); }
    void carpetaNoEscribible();
    void sinDestino_data() { prueba::motores_data(); }
    void sinDestino();
    void copiaNube_data() { prueba::motores_data(); }
    void copiaNube();
    void nubeIgnoraLoPlantado_data();
    void nubeIgnoraLoPlantado();
    void argumentosSinClave();
    void archivoZip();
    void nombres();
    void archivosSistema();
    void ejecutarYEsperar_data();
    void ejecutarYEsperar();
    void copiaDetenida_data() { prueba::motores_data(); }
    void copiaDetenida();
    void dosCorridasEnUnaCarpeta_data() { prueba::motores_data(); }
    void dosCorridasEnUnaCarpeta();
    void pruebaDeOtroEquipo_data() { prueba::motores_data(); }
    void pruebaDeOtroEquipo();
    void queHayEnSuNombre_data();
    void queHayEnSuNombre();

private:
    bool abre(prueba::BaseDePrueba &b);
    struct Preparada
    {
        std::unique_ptr<prueba::BaseDePrueba> b;
        QTemporaryDir dir;
        QString copia, ajena, recien; // the backup (with its digest), another base's, a fresh one
        db::ResultadoCopia hecha;     // what the fresh copy's source held
    };
    Preparada *prepara(const QString &motor);
    std::map<QString, std::unique_ptr<Preparada>> m_preparadas;
    // Runs scripts/restaura-copia.sh, in a process group of its own, with
    // `entorno` added to its environment; its exit code (-1 when it did not
    // end by itself, `matada` then true when a signal ended it), its output
    // in `salida`.
    int restaura(prueba::BaseDePrueba &b, const QStringList &argumentos, QString *salida,
        const QHash<QString, QString> &entorno = {}, bool *matada = nullptr);
    // Where the restore keeps its scratch data and its runs' records.
    QString lugarRestaura() const
    {
        return m_temporal->filePath(QStringLiteral("estado/tarvisol/restaura-copia"));
    }
    // Points the remote statistics settings at `remota`.
    void configuraRemota(prueba::BaseDePrueba &remota);
    // The control rows written: type and message, in order.
    QStringList filasControl(prueba::BaseDePrueba &remota);
    // Runs `sql` in a transaction of `sesion` (connected) that it leaves
    // open, or prepares as `gid` (the session then closed); `dice`, the
    // holder as the notices name it.
    static bool retiene(ClsBaseDatos &sesion, const QString &sql, bool preparada,
        const QString &gid, QString &dice);
    // Starts the backup of `b` into `destino` in a process of its own
    // (ayudante_copia backup), stopped before its `en`-th change of a name
    // under `carpeta` whose path holds `con` (0: never): killed there, or
    // stopped (SIGSTOP) with `parar`. `registro` gets each change counted.
    void corre(QProcess &p, prueba::BaseDePrueba &b, const QString &destino,
        const QString &carpeta, int en, bool parar = false, const QString &con = QString(),
        const QString &registro = QString());
    // Leaves in `copias` a PostgreSQL check of `copia` cut short while it
    // loaded the copy into its scratch database, whose name it gives
    // (empty on failure); with `id`, as another machine's check.
    QString pruebaCortada(prueba::BaseDePrueba &b, const QString &copias, const QString &copia,
        const QString &id = QString());
    QString leeClave(const QString &clave, QString *aux = nullptr)
    {
        return ModGlobal::Cfg(clave, aux).trimmed();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_temporal;
    QString m_estadistica;
    std::unique_ptr<ClsBaseDatos> m_limpieza;
    QStringList m_avisos;
};

void TstModBackup::init()
{
    static int contador = 0;
    ModGlobal::ReiniciaProceso();
    ModGlobal::ServidorRemoto.clear();
    ModGlobal::BaseDatosRemota.clear();
    ModGlobal::UsuarioRemoto.clear();
    ClsBaseDatos::setCarpetaDatos(m_dir.path());
    ClsArchivoIni::setCarpeta(m_dir.path());
    m_temporal = std::make_unique<QTemporaryDir>();
    qputenv("TEMP", m_temporal->path().toUtf8());
    qputenv("TMP", m_temporal->path().toUtf8());
    m_estadistica = QStringLiteral("tst_bck_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
    qputenv("TARVISOL_BASE_ESTADISTICA", m_estadistica.toUtf8());
    m_avisos.clear();
    ModBackup::InformeBackup().aviso = [this](const QString &t, bool) { m_avisos << t; };
}

void TstModBackup::cleanup()
{
    ModGlobal::ReiniciaProceso();
    if (m_limpieza && m_limpieza->Conectado())
        m_limpieza->Ejecutar(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_estadistica));
    m_limpieza.reset();
    qunsetenv("TARVISOL_BASE_ESTADISTICA");
    qunsetenv("TARVISOL_CLAVE_REMOTA");
    ModBackup::InformeBackup() = ModBackup::Informe();
}

bool TstModBackup::abre(prueba::BaseDePrueba &b)
{
    if (b.motor == QLatin1String("postgresql") && !m_limpieza)
        m_limpieza = b.otraConexion();
    prueba::AvisosGuionados avisos;
    QString conexion;
    return ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
}

int TstModBackup::restaura(prueba::BaseDePrueba &b, const QStringList &argumentos, QString *salida,
    const QHash<QString, QString> &entorno, bool *matada)
{
    QProcess p;
    p.setChildProcessModifier([] { ::setsid(); });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (b.motor == QLatin1String("postgresql")) {
        env.insert("PGHOST", b.servidor);
        env.insert("PGPORT", QString::number(b.puerto));
        env.insert("PGUSER", b.usuario);
        env.insert("PGPASSWORD", b.clave);
        env.insert("PGDATABASE", b.base);
    }
    env.insert("TMPDIR", m_temporal->path());
    env.insert("XDG_STATE_HOME", m_temporal->filePath(QStringLiteral("estado")));
    env.insert("TARVISOL_MONITOR", QStringLiteral(TARVISOL_MONITOR_PROGRAMA));
    for (auto i = entorno.cbegin(); i != entorno.cend(); ++i)
        env.insert(i.key(), i.value());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/bin/sh"),
        QStringList(QStringLiteral(TARVISOL_FUENTES "/scripts/restaura-copia.sh")) + argumentos);
    if (!p.waitForFinished(120000))
        return -1;
    if (salida)
        *salida = QString::fromUtf8(p.readAll());
    if (matada)
        *matada = p.exitStatus() == QProcess::CrashExit;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool TstModBackup::retiene(ClsBaseDatos &sesion, const QString &sql, bool preparada,
    const QString &gid, QString &dice)
{
    if (!sesion.Ejecutar(QStringLiteral("BEGIN")) || !sesion.Ejecutar(sql))
        return false;
    if (preparada) {
        if (!sesion.Ejecutar(QStringLiteral("PREPARE TRANSACTION '%1'").arg(gid)))
            return false;
        sesion.Desconectar();
        dice = QStringLiteral("la transacción preparada '%1' (login %2)").arg(gid, sesion.Usuario);
    } else {
        dice = QStringLiteral("la sesión %1 (login %2)")
                   .arg(sesion.AbrirRecordset(QStringLiteral("SELECT pg_backend_pid()")).Texto(0),
                       sesion.Usuario);
    }
    return true;
}

void TstModBackup::corre(QProcess &p, prueba::BaseDePrueba &b, const QString &destino,
    const QString &carpeta, int en, bool parar, const QString &con, const QString &registro)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Beside what else is preloaded (the clock of scripts/pruebas-en-fecha.sh).
    const QString otras = env.value(QStringLiteral("LD_PRELOAD"));
    env.insert("LD_PRELOAD",
        QStringLiteral(CORTE_LLAMADAS) + (otras.isEmpty() ? QString() : ' ' + otras));
    env.insert("CORTE_CARPETA", QDir(carpeta).absolutePath() + '/');
    env.insert("CORTE_EN", QString::number(en));
    env.insert("CORTE_SENAL", parar ? "STOP" : "KILL");
    if (!con.isEmpty())
        env.insert("CORTE_NOMBRE", con);
    if (!registro.isEmpty())
        env.insert("CORTE_REGISTRO", registro);
    // The clock the test set (RelojLocal), for the server's session too.
    if (qEnvironmentVariableIsSet("TZ"))
        env.insert("PGTZ", qEnvironmentVariable("TZ"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(AYUDANTE_COPIA),
        { QStringLiteral("backup"), m_dir.path(), b.parametroTexto(), destino });
}

QString TstModBackup::pruebaCortada(prueba::BaseDePrueba &b, const QString &copias,
    const QString &copia, const QString &id)
{
    QTemporaryDir dir;
    const QString marca = dir.filePath(QStringLiteral("hijo"));
    const QString programas = dir.filePath(QStringLiteral("programas"));
    if (!pgRestoreQueEspera(programas, marca))
        return QString();
    QProcess monitor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), programas + ':' + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("PGPASSWORD"), b.clave);
    monitor.setProcessEnvironment(env);
    if (!id.isEmpty())
        otraMaquina(monitor, id);
    const auto bases = [&] {
        QStringList r;
        for (db::Recordset rs = b.sesion().AbrirRecordset(QStringLiteral(
                 "SELECT datname FROM pg_database WHERE datname LIKE 'tarvisol\\_verifica\\_%'"));
             !rs.Eof(); rs.MoveNext())
            r << rs.Texto(0);
        return r;
    };
    const QStringList antes = bases();
    monitor.start(QStringLiteral(AYUDANTE_COPIA),
        { QStringLiteral("verifica"), QDir(copias).absoluteFilePath(copia), b.servidor,
            QString::number(b.puerto), b.usuario, b.base });
    if (!monitor.waitForStarted() || !QTest::qWaitFor([&] { return QFile::exists(marca); }, 60000))
        return QString();
    QFile f(marca);
    const qint64 hijo = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    ::kill(pid_t(monitor.processId()), SIGKILL);
    monitor.waitForFinished();
    // Its pg_restore ends with it.
    const auto ido = [hijo] { return estadoDe(hijo).isEmpty() || estadoDe(hijo) == "Z"; };
    if (hijo <= 0 || !QTest::qWaitFor(ido, 30000))
        return QString();
    QStringList nuevas = bases();
    for (const QString &n : antes)
        nuevas.removeAll(n);
    return nuevas.size() == 1 ? nuevas.first() : QString();
}

void TstModBackup::configuraRemota(prueba::BaseDePrueba &remota)
{
    const bool sqlite = remota.motor == QLatin1String("sqlite");
    ModGlobal::GrabaCfgJX(QStringLiteral("grServer"),
        sqlite ? QStringLiteral("sqlite")
               : remota.servidor + QLatin1Char(':') + QString::number(remota.puerto));
    ModGlobal::GrabaCfgJX(QStringLiteral("grdbname"), remota.base);
    ModGlobal::GrabaCfgJX(QStringLiteral("gruser"), remota.usuario);
    qputenv("TARVISOL_CLAVE_REMOTA", remota.clave.isEmpty() ? QByteArray("-") : remota.clave.toUtf8());
}

QStringList TstModBackup::filasControl(prueba::BaseDePrueba &remota)
{
    QStringList r;
    db::Recordset rs = remota.sesion().AbrirRecordset(QStringLiteral(
        "SELECT ID, TIPO, MENSAJEERROR, IDCONTROL FROM MV_CONTROL ORDER BY ID"));
    QHash<qlonglong, QString> inicios;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString tipo = rs.Texto(QStringLiteral("TIPO"));
        if (tipo == QLatin1String("A"))
            inicios.insert(rs.Entero(QStringLiteral("ID")), rs.Texto(QStringLiteral("MENSAJEERROR")));
        else if (!inicios.contains(rs.Entero(QStringLiteral("IDCONTROL"))))
            r << QStringLiteral("(fila final sin su inicio)"); // an end row names its start row
        r << tipo + QLatin1Char(' ') + rs.Texto(QStringLiteral("MENSAJEERROR"));
    }
    return r;
}

void TstModBackup::copiaRestauradaYContada_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("medianoche");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m)) << m << false;
        QTest::newRow(qPrintable(m + ": medianoche entre las dos copias")) << m << true;
    }
}

// Each engine's copy is restored into a scratch database and counted
// before it replaces the weekday's file; the statistics database too with
// "IncluirDbMaestras". Only then the state says "OK" and "ULTIMO_BCK" moves.
// Each copy bears the weekday its backup read: the next backup replaces it
// on the same weekday and leaves it alone on another one ("medianoche" puts
// the clock at 23:00 for the first backup and at 01:00 of the next day for
// the second one).
void TstModBackup::copiaRestauradaYContada()
{
    QFETCH(QString, motor);
    QFETCH(bool, medianoche);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    prueba::BaseDePrueba remota(motor);
    REQUIERE_BASE(remota);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    for (int i = 1; i <= 3; ++i)
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', ?)"),
            { QStringLiteral("00010000000%1X").arg(i) }));
    ModGlobal::GrabaCfgJX(QStringLiteral("IncluirDbMaestras"), QStringLiteral("SI"));
    configuraRemota(remota);
    const QString destino = b.carpeta + QStringLiteral("/copias");
    RelojLocal reloj;
    if (medianoche) {
        QVERIFY(reloj.fija(s, QTime(23, 0)));
        const QTime hora = ModGlobal::ObtieneFechaServidor().time();
        QVERIFY2(hora >= QTime(23, 0) && hora < QTime(23, 30), qPrintable(hora.toString()));
    }

    // The keys the backup writes exist already, so that the live counts
    // taken afterwards hold still.
    ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK"), QStringLiteral(" "));
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));
    const QDateTime despues = ModGlobal::ObtieneFechaServidor();
    // Each copy has its digest beside it; copies, digests and the folder
    // the backup made are their owner's only.
    const QString nombreP = ModBackup::NombreBase(s);
    const QString nombreE = ModBackup::NombreBase(ModGlobal::BaseEstadistica());
    const auto copias = [&](const QString &dia) {
        QStringList r { Turno };
        for (const QString &n : { nombreP, nombreE })
            r << n + '_' + dia + ".bak" << n + '_' + dia + ".bak.sha256";
        r.sort();
        return r;
    };
    const auto hay = [&] {
        return QDir(destino).entryList(
            QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    };
    QString dia;
    for (const QString &d : diasEntre(antes, despues))
        if (hay() == copias(d))
            dia = d;
    QVERIFY2(!dia.isEmpty(), qPrintable(hay().join(", ")));
    const QString principal = destino + '/' + nombreP + '_' + dia + ".bak";
    const QString estadistica = destino + '/' + nombreE + '_' + dia + ".bak";
    const QStringList esperados = copias(dia);
    QCOMPARE(QFileInfo(destino).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    // The lock file tells any user who copies there, and holds nothing else.
    for (const QString &f : esperados)
        QCOMPARE(QFileInfo(destino + '/' + f).permissions() & 0x0777,
            QFileDevice::Permissions(f == Turno ? 0x0644 : 0x0600));
    QString aux = QStringLiteral("x");
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux), QStringLiteral("OK"));
    QCOMPARE(aux, QString());
    // Both keys' auxiliary values are empty texts, not Null.
    QCOMPARE(ModGlobal::BaseDatos()
                 .AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE "
                                                "CLAVE IN ('ULTIMO_BCK', 'ULTIMO_BCK_ESTADO') "
                                                "AND VALORAUX = ''"))
                 .Texto(0),
        QStringLiteral("2"));
    // "ULTIMO_BCK" is the moment the backup ended.
    const auto ultimoEntre = [&](const QDateTime &desde, const QDateTime &hasta) {
        const QString ultimo =
            enPared(ModGlobal::LeeFechaTexto(leeClave(QStringLiteral("ULTIMO_BCK"))));
        return ultimo >= enPared(desde) && ultimo <= enPared(hasta);
    };
    QVERIFY2(ultimoEntre(antes, despues), qPrintable(leeClave(QStringLiteral("ULTIMO_BCK"))));
    QCOMPARE(filasControl(remota), QStringList({ "A Inicia Backup", "F CORRECTO" }));
    QString salida;
    QVERIFY2(restaura(b, { "comprueba", principal }, &salida) == 0, qPrintable(salida));
    QVERIFY2(restaura(b, { "comprueba", estadistica }, &salida) == 0, qPrintable(salida));

    // The restore of docs/monitor.md: the checked copy becomes a database holding the
    // rows the copy held.
    {
        ClsBaseDatos restaurada(QStringLiteral("tst_restaurada"));
        b.configura(restaurada);
        if (motor == QLatin1String("sqlite")) {
            const QString objetivo = b.carpeta + QStringLiteral("/restaurada.db");
            QFile antes(objetivo);
            QVERIFY(antes.open(QIODevice::WriteOnly));
            antes.write("la base de antes");
            antes.close();
            QVERIFY2(restaura(b, { "restaura", principal, objetivo }, &salida) == 0, qPrintable(salida));
            QCOMPARE(QDir(b.carpeta).entryList({ "restaurada.db.anterior-*" }, QDir::Files).size(), 1);
            QCOMPARE(QFileInfo(objetivo).permissions() & 0x0777, QFileDevice::Permissions(0x0600));
            restaurada.BaseDeDatos = objetivo;
        } else {
            restaurada.BaseDeDatos = QStringLiteral("tst_restaurada_%1").arg(QCoreApplication::applicationPid());
            // A login sitting in template1 (a psql opened there, say) keeps
            // nothing from the restore. Held for one row only: no other
            // program of the suite copies template1 beside this one.
            ClsBaseDatos enPlantilla(QStringLiteral("tst_en_plantilla"));
            if (!medianoche) {
                b.configura(enPlantilla);
                enPlantilla.BaseDeDatos = QStringLiteral("template1");
                QVERIFY(enPlantilla.Conectar(false));
            }
            QVERIFY2(restaura(b, { "restaura", principal, restaurada.BaseDeDatos }, &salida) == 0,
                qPrintable(salida));
            enPlantilla.Desconectar();
        }
        QVERIFY(restaurada.Conectar());
        QCOMPARE(restaurada.BuscaValor(QStringLiteral("V_MV_CPTE"), QStringLiteral("000100000003X"),
                     QStringLiteral("TC"), QStringLiteral("IDCOMPROBANTE")),
            QStringLiteral("OT"));
        restaurada.Desconectar();
        if (motor != QLatin1String("sqlite"))
            QVERIFY(s.Ejecutar(QStringLiteral("DROP DATABASE ") + restaurada.BaseDeDatos));
    }

    // A copy is checked against what the source held in its snapshot: its
    // rows counted and fingerprinted.
    db::ResultadoCopia vivo = db::CopiaBaseDatos(s, m_temporal->filePath("vivo.bak"));
    QVERIFY2(vivo.ok, qPrintable(vivo.motivo));
    QVERIFY(vivo.filas.size() > 10);
    QCOMPARE(vivo.huellas.keys(), vivo.filas.keys());
    QCOMPARE(QFileInfo(m_temporal->filePath("vivo.bak")).permissions() & 0x0777,
        QFileDevice::Permissions(0x0600));
    const db::ResultadoCopia r = db::VerificaCopia(s, m_temporal->filePath("vivo.bak"), vivo);
    QVERIFY2(r.ok, qPrintable(r.motivo));
    QCOMPARE(r.suma, vivo.suma);
    db::ResultadoCopia otras = vivo;
    otras.filas[otras.filas.firstKey()] += 1;
    QVERIFY(!db::VerificaCopia(s, m_temporal->filePath("vivo.bak"), otras).ok);
    // Rows that differ from the source's, in the same number, too.
    otras = vivo;
    otras.huellas[otras.huellas.lastKey()] = QStringLiteral("1");
    otras.suma.clear();
    const db::ResultadoCopia distinta = db::VerificaCopia(s, m_temporal->filePath("vivo.bak"), otras);
    QVERIFY(!distinta.ok);
    QVERIFY2(distinta.motivo.contains(QStringLiteral("no son las de la base")), qPrintable(distinta.motivo));

    // A week later the weekday's file and its digest are replaced, nothing
    // left beside them; a backup on another weekday leaves them as they were.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', '000100000009X')")));
    QFile suma(principal + ".sha256");
    QVERIFY(suma.open(QIODevice::ReadOnly));
    const QByteArray sumaAntes = suma.readAll();
    suma.close();
    if (medianoche) {
        QVERIFY(reloj.adelanta(s, 2 * 3600));
        QCOMPARE(ModGlobal::ObtieneFechaServidor().date(), antes.date().addDays(1));
    }
    const QDateTime antes2 = ModGlobal::ObtieneFechaServidor();
    QVERIFY(ModBackup::RealizarBackup(destino));
    const QDateTime despues2 = ModGlobal::ObtieneFechaServidor();
    // The day this backup read: the one whose digest it wrote.
    QString dia2;
    for (const QString &d : diasEntre(antes2, despues2)) {
        QFile f(destino + '/' + nombreP + '_' + d + ".bak.sha256");
        if (f.open(QIODevice::ReadOnly) && (d != dia || f.readAll() != sumaAntes))
            dia2 = d;
    }
    QVERIFY2(!dia2.isEmpty(), qPrintable(hay().join(", ")));
    if (medianoche)
        QVERIFY(dia2 != dia);
    QStringList todos = copias(dia);
    if (dia2 != dia)
        todos += copias(dia2);
    todos.removeDuplicates();
    todos.sort();
    QCOMPARE(hay(), todos);
    QVERIFY(suma.open(QIODevice::ReadOnly));
    if (dia2 == dia)
        QVERIFY(suma.readAll() != sumaAntes);
    else
        QCOMPARE(suma.readAll(), sumaAntes);
    QVERIFY2(ultimoEntre(antes2, despues2), qPrintable(leeClave(QStringLiteral("ULTIMO_BCK"))));
    const QString principal2 = destino + '/' + nombreP + '_' + dia2 + ".bak";
    QVERIFY2(restaura(b, { "comprueba", principal2 }, &salida) == 0, qPrintable(salida));
    if (dia2 != dia)
        QVERIFY2(restaura(b, { "comprueba", principal }, &salida) == 0, qPrintable(salida));
}

// A damaged copy is refused: at backup time by the check against the
// source, at rest by its digest and the engine's own check, before the
// restore script touches anything.
void TstModBackup::copiaDanada_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("dano");
    // Damages of the copy's bytes; "sin suma" and "suma alterada" damage the
    // digest beside it, "otra base" puts another database in its place.
    const QStringList comunes = { "un bit", "un byte menos", "media copia", "cabecera",
        "basura al final", "otra base", "sin suma", "suma alterada" };
    for (const QString &motor : prueba::motores()) {
        QStringList danos = comunes;
        if (motor == QLatin1String("sqlite"))
            danos << "texto de una fila" << "página en ceros";
        for (const QString &d : danos)
            QTest::newRow(qPrintable(motor + ": " + d)) << motor << d;
    }
}

// One backup per engine serves every damage: its copy and digest, a copy
// just written with what its source held, another database's copy.
TstModBackup::Preparada *TstModBackup::prepara(const QString &motor)
{
    std::unique_ptr<Preparada> &p = m_preparadas[motor];
    if (p)
        return p.get();
    auto nueva = std::make_unique<Preparada>();
    nueva->b = std::make_unique<prueba::BaseDePrueba>(motor);
    if (!nueva->b->valida() || !abre(*nueva->b))
        return nullptr;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    for (int i = 1; i <= 40; ++i)
        if (!s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, MATRICULA) "
                                       "VALUES ('OT', ?, ?)"),
                { QStringLiteral("0001%1X").arg(i, 8, 10, QLatin1Char('0')),
                    QStringLiteral("FILA-MARCADA-%1").arg(i, 4, 10, QLatin1Char('0')) }))
            return nullptr;
    const QString destino = nueva->dir.filePath(QStringLiteral("copias"));
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    if (!ModBackup::RealizarBackup(destino))
        return nullptr;
    const QString hecha = copiaHecha(destino, s, antes);
    if (hecha.isEmpty())
        return nullptr;
    nueva->copia = destino + '/' + hecha;
    nueva->ajena = nueva->dir.filePath(QStringLiteral("ajena.bak"));
    nueva->recien = nueva->dir.filePath(QStringLiteral("recien.bak"));
    nueva->hecha = db::CopiaBaseDatos(s, nueva->recien);
    if (!nueva->hecha.ok || !db::CopiaBaseDatos(ModGlobal::BaseEstadistica(), nueva->ajena).ok)
        return nullptr;
    p = std::move(nueva);
    return p.get();
}

void TstModBackup::copiaDanada()
{
    QFETCH(QString, motor);
    QFETCH(QString, dano);
    if (!m_preparadas.count(motor)) {
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
    }
    Preparada *p = prepara(motor);
    QVERIFY2(p, qPrintable(m_avisos.join('\n')));
    prueba::BaseDePrueba &b = *p->b;
    ClsBaseDatos &s = b.sesion();
    // This row's own copy, digest and fresh copy to damage.
    const QString copia = m_temporal->filePath(QFileInfo(p->copia).fileName());
    const QString recien = m_temporal->filePath(QStringLiteral("recien.bak"));
    QVERIFY(QFile::copy(p->copia, copia));
    QVERIFY(QFile::copy(ModBackup::ArchivoSuma(p->copia), ModBackup::ArchivoSuma(copia)));
    QVERIFY(QFile::copy(p->recien, recien));
    const QString ajena = p->ajena;

    const auto dana = [&](const QString &archivo) {
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray datos = f.readAll();
        if (dano == "un bit") {
            datos[datos.size() / 2] = char(datos.at(datos.size() / 2) ^ 0x08);
        } else if (dano == "un byte menos") {
            datos.chop(1);
        } else if (dano == "media copia") {
            datos.truncate(datos.size() / 2);
        } else if (dano == "cabecera") {
            datos.replace(0, 16, QByteArray(16, '\0'));
        } else if (dano == "basura al final") {
            datos.append(QByteArray(4096, 'x'));
        } else if (dano == "otra base") {
            QFile otra(ajena);
            QVERIFY(otra.open(QIODevice::ReadOnly));
            datos = otra.readAll();
        } else if (dano == "texto de una fila") {
            const int en = datos.indexOf("FILA-MARCADA-0007");
            QVERIFY(en > 0);
            datos.replace(en, 17, "FILA-MARCADA-0070");
        } else if (dano == "página en ceros") {
            QVERIFY(datos.size() > 3 * 4096);
            datos.replace(2 * 4096, 4096, QByteArray(4096, '\0'));
        }
        f.resize(0);
        f.seek(0);
        f.write(datos);
        f.close();
    };
    const bool danaLaCopia = dano != "sin suma" && dano != "suma alterada";

    // At backup time: a copy damaged between its writing and its check.
    if (danaLaCopia) {
        const db::ResultadoCopia &hecha = p->hecha;
        dana(recien);
        const db::ResultadoCopia prueba = db::VerificaCopia(s, recien, hecha);
        QVERIFY2(!prueba.ok, "la copia dañada pasó la prueba");
        // The rows of a changed row text differ from the source's even when
        // nothing tells the file's bytes were changed.
        if (dano == "texto de una fila") {
            db::ResultadoCopia sinSuma = hecha;
            sinSuma.suma.clear();
            const db::ResultadoCopia contenido = db::VerificaCopia(s, recien, sinSuma);
            QVERIFY(!contenido.ok);
            QVERIFY2(contenido.motivo.contains("V_MV_CPTE"), qPrintable(contenido.motivo));
        }
    }

    // At rest: the restore script refuses it and changes nothing.
    if (danaLaCopia) {
        dana(copia);
    } else if (dano == "sin suma") {
        QVERIFY(QFile::remove(ModBackup::ArchivoSuma(copia)));
    } else {
        QFile f(ModBackup::ArchivoSuma(copia));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray linea = f.readAll();
        linea[5] = linea.at(5) == 'a' ? 'b' : 'a';
        f.seek(0);
        f.write(linea);
        f.close();
    }
    QString salida;
    QVERIFY2(restaura(b, { "comprueba", copia }, &salida) == 1, qPrintable(salida));
    QString objetivo;
    if (motor == QLatin1String("sqlite")) {
        objetivo = m_temporal->filePath(QStringLiteral("restaurada.db"));
        QFile f(objetivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("la base de antes");
        f.close();
    } else {
        objetivo = QStringLiteral("tst_restaura_%1").arg(QCoreApplication::applicationPid());
    }
    QVERIFY2(restaura(b, { "restaura", copia, objetivo }, &salida) == 1, qPrintable(salida));
    QVERIFY2(salida.contains(QStringLiteral("dañada")) || salida.contains(QStringLiteral("falta"))
            || salida.contains(QStringLiteral("no es una copia")),
        qPrintable(salida));
    if (motor == QLatin1String("sqlite")) {
        QFile f(objetivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("la base de antes"));
        QCOMPARE(QDir(m_temporal->path()).entryList({ "restaurada.db*", ".restaura-*" },
                     QDir::Files | QDir::Dirs | QDir::Hidden),
            QStringList("restaurada.db"));
    } else {
        QCOMPARE(s.BuscaValor(QStringLiteral("pg_database"), objetivo, QStringLiteral("datname"),
                     QStringLiteral("datname")),
            QString());
    }
    QCOMPARE(QDir(m_temporal->path()).entryList({ "tarvisol-restaura-*" }, QDir::Dirs), QStringList());
}

// A copy cut short (a full disk, a transfer stopped) whose digest was taken
// of what was left: its table of contents still reads whole, so the check
// reads the whole copy, and the copy is refused before anything changes.
// The copy is mostly rows, as a company's is, and is cut at a tenth, seven
// tenths and nine tenths of its bytes.
void TstModBackup::copiaCortadaConSuSuma()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar(QStringLiteral("CREATE TABLE tst_relleno (x TEXT)")));
    for (int i = 0; i < 150; ++i) {
        QByteArray azar(8192, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(azar.data()),
            azar.size() / int(sizeof(quint32)));
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO tst_relleno (x) VALUES (?)"),
            { QString::fromLatin1(azar.toHex()) }));
    }
    const QString entera = m_temporal->filePath(QStringLiteral("entera.bak"));
    const db::ResultadoCopia hecha = db::CopiaBaseDatos(s, entera);
    QVERIFY2(hecha.ok, qPrintable(hecha.motivo));
    QFile f(entera);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    QVERIFY(bytes.size() > 1024 * 1024);

    const QString copia = m_temporal->filePath(QStringLiteral("base_lunes.bak"));
    for (const int decimos : { 1, 7, 9 }) {
        const QByteArray que = QByteArray::number(decimos) + "/10";
        QFile cortada(copia);
        QVERIFY(cortada.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cortada.write(bytes.left(bytes.size() / 10 * decimos));
        cortada.close();
        QFile suma(ModBackup::ArchivoSuma(copia));
        QVERIFY(suma.open(QIODevice::WriteOnly | QIODevice::Truncate));
        suma.write(db::Sha256Hex(copia).toLatin1() + "  base_lunes.bak\n");
        suma.close();
        if (motor == QLatin1String("postgresql")) {
            // What the table of contents alone would call good.
            QProcess lista;
            lista.start(QStringLiteral("pg_restore"), { QStringLiteral("--list"), copia });
            QVERIFY(lista.waitForFinished(60000));
            QVERIFY2(lista.exitCode() == 0, que.constData());
        }
        QString salida;
        QVERIFY2(restaura(b, { "comprueba", copia }, &salida) == 1, qPrintable(que + salida));
        QVERIFY2(salida.contains(QStringLiteral("está dañada")), qPrintable(que + salida));
        QString objetivo;
        if (motor == QLatin1String("sqlite")) {
            objetivo = m_temporal->filePath(QStringLiteral("restaurada.db"));
            QFile antes(objetivo);
            QVERIFY(antes.open(QIODevice::WriteOnly | QIODevice::Truncate));
            antes.write("la base de antes");
        } else {
            objetivo = QStringLiteral("tst_cortada_%1").arg(QCoreApplication::applicationPid());
        }
        QVERIFY2(restaura(b, { "restaura", copia, objetivo }, &salida) == 1,
            qPrintable(que + salida));
        QVERIFY2(salida.contains(QStringLiteral("está dañada")), qPrintable(que + salida));
        if (motor == QLatin1String("sqlite")) {
            QFile antes(objetivo);
            QVERIFY(antes.open(QIODevice::ReadOnly));
            QCOMPARE(antes.readAll(), QByteArray("la base de antes"));
        } else {
            QCOMPARE(s.BuscaValor(QStringLiteral("pg_database"), objetivo,
                         QStringLiteral("datname"), QStringLiteral("datname")),
                QString());
        }
    }
}

void TstModBackup::restauracionRechazada_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("dice");
    QTest::newRow("la base nueva ya existe")
        << "existe"
        << QStringList { "paso 1 de 2", "ya existe una base llamada",
               "el servidor y sus bases quedaron como estaban" };
    QTest::newRow("el servidor no atiende")
        << "sin servidor"
        << QStringList { "paso 1 de 2", "no se pudo conectar",
               "el servidor y sus bases quedaron como estaban" };
    QTest::newRow("el servidor no acepta la clave")
        << "clave"
        << QStringList { "paso 1 de 2", "el servidor no aceptó el login",
               "el servidor y sus bases quedaron como estaban" };
    QTest::newRow("el servidor rechaza una sentencia de la copia")
        << "rechazada"
        << QStringList { "paso 2 de 2", "rechazó una sentencia de la copia", "t_cuenta",
               "la base nueva", "se quitó", "las demás bases del servidor quedaron como estaban" };
    // "%1" is the role's name. The login exists: it is not the one named.
    QTest::newRow("la copia nombra un rol que el servidor no tiene")
        << "rol"
        << QStringList { "paso 2 de 2", "la copia nombra el rol %1, que no existe en el servidor",
               "se quitó", "las demás bases del servidor quedaron como estaban" };
}

// A PostgreSQL copy that passes the script's check but that the server does
// not take: the script ends saying in Spanish which step failed, why, and
// what was left as it was, and leaves no database of its own behind.
void TstModBackup::restauracionRechazada()
{
    QFETCH(QString, caso);
    QFETCH(QStringList, dice);
    REQUIERE_POSTGRES();
    if (caso == QLatin1String("rol"))
        REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar("CREATE TABLE t_cuenta (n INTEGER)"));
    QVERIFY(s.Ejecutar("INSERT INTO t_cuenta VALUES (1)"));
    // A role of the server's administrator that the copy names (a policy of
    // the table for it) and that is dropped before the restore.
    const QString rol = QStringLiteral("tst_rol_copia_%1").arg(QCoreApplication::applicationPid());
    ClsBaseDatos administrador;
    struct QuitaRol
    {
        ClsBaseDatos &administrador;
        const QString &rol;
        ~QuitaRol()
        {
            if (administrador.Conectado())
                administrador.Ejecutar(QStringLiteral("DROP ROLE IF EXISTS ") + rol);
        }
    } quitaRol { administrador, rol };
    if (caso == QLatin1String("rol")) {
        administrador.Servidor = b.servidor;
        administrador.Puerto = b.puerto;
        administrador.BaseDeDatos = b.base;
        administrador.Usuario = qEnvironmentVariable("TARVISOL_TEST_PGADMIN");
        administrador.Clave = b.clave;
        QVERIFY(administrador.Conectar(false));
        QVERIFY(administrador.Ejecutar(QStringLiteral("CREATE ROLE ") + rol + " NOLOGIN"));
        QVERIFY(s.Ejecutar("CREATE POLICY p_cuenta ON t_cuenta TO " + rol + " USING (n > 0)"));
    }
    if (caso == QLatin1String("rechazada")) {
        // A check whose function names a table without its schema: it
        // holds here, and fails where the restore runs it with an empty
        // search path.
        QVERIFY(s.Ejecutar("CREATE FUNCTION f_cabe(x INTEGER) RETURNS BOOLEAN LANGUAGE sql "
                           "IMMUTABLE AS 'SELECT x > (SELECT COUNT(*) FROM t_cuenta)'"));
        QVERIFY(s.Ejecutar("CREATE TABLE t_valor (x INTEGER CHECK (f_cabe(x)))"));
        QVERIFY(s.Ejecutar("INSERT INTO t_valor VALUES (5)"));
    }
    const QString copia = m_temporal->filePath(QStringLiteral("copia_lunes.bak"));
    QString motivo;
    QVERIFY2(haceCopiaConSuma(s, copia, motivo), qPrintable(motivo));
    QString salida;
    QVERIFY2(restaura(b, { "comprueba", copia }, &salida) == 0, qPrintable(salida));
    if (caso == QLatin1String("rol")) {
        QVERIFY(s.Ejecutar("DROP POLICY p_cuenta ON t_cuenta"));
        QVERIFY(administrador.Ejecutar(QStringLiteral("DROP ROLE ") + rol));
    }

    // The database already there is the test's own, which keeps its rows.
    const QString destino = caso == QLatin1String("existe")
        ? b.base
        : QStringLiteral("tst_rechazada_%1").arg(QCoreApplication::applicationPid());
    // A port nobody listens on; a password the server refuses.
    const int puerto = b.puerto;
    const QString clave = b.clave;
    if (caso == QLatin1String("sin servidor"))
        b.puerto = 1;
    if (caso == QLatin1String("clave"))
        b.clave = QStringLiteral("no-es-la-clave");
    const int codigo = restaura(b, { "restaura", copia, destino }, &salida);
    b.puerto = puerto;
    b.clave = clave;
    QVERIFY2(codigo == 1, qPrintable(salida));
    const QString ultima = salida.trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(ultima.startsWith(QStringLiteral("restaura-copia: falló el paso")),
        qPrintable(salida));
    for (const QString &d : dice)
        QVERIFY2(ultima.contains(d.contains(QLatin1String("%1")) ? d.arg(rol) : d),
            qPrintable(salida));
    QVERIFY2(!ultima.contains(QStringLiteral("el usuario")), qPrintable(salida));
    QCOMPARE(s.BuscaValor(QStringLiteral("pg_database"),
                 QStringLiteral("tst_rechazada_%1").arg(QCoreApplication::applicationPid()),
                 QStringLiteral("datname"), QStringLiteral("datname")),
        QString());
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) FROM t_cuenta").Valor(0).toInt(), 1);
}

void TstModBackup::restauracionInterrumpida_data()
{
    QTest::addColumn<QString>("motor");
    // Where the restore is killed, with every process it started: "cada",
    // before each command it runs, in turn; else before ("antes") or after
    // ("tras") the first run of a command whose arguments hold a text.
    QTest::addColumn<QString>("mata");
    QTest::addColumn<QString>("dice"); // what the next try says it did
    QTest::newRow("sqlite, antes de cada orden") << "sqlite" << "cada" << QString();
    QTest::newRow("postgresql, al empezar a cargar")
        << "postgresql" << "antes pg_restore --dbname=" << "se deshizo";
    QTest::newRow("postgresql, con la copia cargada")
        << "postgresql" << "tras pg_restore --dbname=" << "se deshizo";
    QTest::newRow("postgresql, antes de darle su nombre")
        << "postgresql" << "antes psql nuevo=" << "se terminó";
    QTest::newRow("postgresql, con su nombre")
        << "postgresql" << "tras psql nuevo=" << "tiene la copia entera";
}

// A restore killed outright (the machine turned off), with every program
// it started: at no moment is the database's name without a whole
// database (SQLite: the old file or the restored one; PostgreSQL: no
// database of that name, or the restored one whole), and the next run
// settles what it left, says so, and leaves no scratch copy of the
// company's data anywhere: on PostgreSQL the same restore tried again
// then ends restored. On SQLite it is killed before each command it runs,
// one after another, until it runs to its end.
void TstModBackup::restauracionInterrumpida()
{
    QFETCH(QString, motor);
    QFETCH(QString, mata);
    QFETCH(QString, dice);
    const bool sqlite = motor == QLatin1String("sqlite");
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar("CREATE TABLE t_cuenta (n INTEGER)"));
    QVERIFY(s.Ejecutar("INSERT INTO t_cuenta VALUES (7)"));
    const QString copia = m_temporal->filePath(QStringLiteral("copia_lunes.bak"));
    QString motivo;
    QVERIFY2(haceCopiaConSuma(s, copia, motivo), qPrintable(motivo));
    QFile leida(copia);
    QVERIFY(leida.open(QIODevice::ReadOnly));
    const QByteArray nueva = leida.readAll();
    leida.close();

    // The commands the restore changes files with (and, on PostgreSQL, the
    // one it is stopped at), each through a stand-in that counts its calls
    // and, at the chosen one, kills the restore's whole process group:
    // nothing of it runs a moment longer. A stop between two of them leaves
    // what a stop at the second leaves.
    const QString bin = m_temporal->filePath(QStringLiteral("bin"));
    const QString cuenta = m_temporal->filePath(QStringLiteral("cuenta"));
    QVERIFY(QDir().mkpath(bin));
    {
        QFile envoltorio(bin + QStringLiteral("/envoltorio"));
        QVERIFY(envoltorio.open(QIODevice::WriteOnly));
        envoltorio.write("#!/bin/sh\n"
                         "nombre=${0##*/}\n"
                         "PATH=$PATH_REAL\n"
                         "export PATH\n"
                         "read -r n < \"$CUENTA\"\n"
                         "n=$((n + 1))\n"
                         "echo \"$n\" > \"$CUENTA\"\n"
                         "[ \"$n\" != \"${MATA_EN:-}\" ] || kill -KILL 0\n"
                         "if [ \"$nombre\" = \"${MATA_NOMBRE:-}\" ]; then\n"
                         "    case \" $* \" in\n"
                         "    *\"$MATA_ARG\"*)\n"
                         "        [ \"$MATA_CUANDO\" = tras ] || kill -KILL 0\n"
                         "        \"$nombre\" \"$@\"\n"
                         "        kill -KILL 0\n"
                         "        ;;\n"
                         "    esac\n"
                         "fi\n"
                         "exec \"$nombre\" \"$@\"\n");
        envoltorio.close();
        QVERIFY(envoltorio.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QStringList ordenes = sqlite
        ? QStringList { "mkdir", "cp", "ln", "mv", "rm", "chmod", "flock" }
        : QStringList { mata.section(' ', 1, 1) };
    for (const QString &orden : ordenes)
        QVERIFY(QFile::link(bin + QStringLiteral("/envoltorio"), bin + '/' + orden));
    const QHash<QString, QString> entorno { { "PATH", bin + ':' + qEnvironmentVariable("PATH") },
        { "PATH_REAL", qEnvironmentVariable("PATH") }, { "CUENTA", cuenta } };
    const auto cuentaDeCero = [&] {
        QFile f(cuenta);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("0\n") == 2;
    };
    // The records of runs the restore keeps; those that had begun their work.
    const auto corridas = [&](bool conPaso) {
        QStringList r;
        for (const QFileInfo &c :
            QDir(lugarRestaura())
                .entryInfoList({ QStringLiteral("corrida-*") }, QDir::Dirs | QDir::Hidden)) {
            if (!conPaso || QFileInfo::exists(c.filePath() + QStringLiteral("/paso")))
                r << c.fileName();
        }
        return r;
    };
    const QString datos = m_temporal->filePath(QStringLiteral("datos"));
    QVERIFY(QDir().mkpath(datos));
    const QString destino = sqlite
        ? datos + QStringLiteral("/tarvisol.db")
        : QStringLiteral("tst_interrumpida_%1").arg(QCoreApplication::applicationPid());
    // The restore's scratch databases on the server, this login's.
    const auto deTrabajo = [&] {
        QStringList r;
        for (db::Recordset rs = s.AbrirRecordset(QStringLiteral(
                 "SELECT datname FROM pg_database WHERE datname LIKE 'tarvisol\\_restaura\\_%' "
                 "AND pg_get_userbyid(datdba) = current_user"));
             !rs.Eof(); rs.MoveNext())
            r << rs.Texto(0);
        return r;
    };
    const auto quita = qScopeGuard([&] {
        if (!sqlite) {
            s.Ejecutar(QStringLiteral("DROP DATABASE IF EXISTS ") + destino + " WITH (FORCE)");
            for (const QString &t : deTrabajo())
                s.Ejecutar(QStringLiteral("DROP DATABASE IF EXISTS ") + t + " WITH (FORCE)");
        }
    });
    const auto lee = [](const QString &ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no está)");
    };
    // The rows the restored database holds; -1 when there is none of that name.
    const auto filas = [&]() -> int {
        ClsBaseDatos r(QStringLiteral("tst_interrumpida"));
        b.configura(r);
        r.BaseDeDatos = destino;
        r.CreaArchivo = false;
        if (!r.Conectar(false))
            return -1;
        const int n
            = r.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM t_cuenta")).Valor(0).toInt();
        r.Desconectar();
        return n;
    };
    const QByteArray antes = "la base de antes";

    if (!sqlite) {
        QVERIFY(cuentaDeCero());
        QHash<QString, QString> mataAqui = entorno;
        mataAqui.insert("MATA_CUANDO", mata.section(' ', 0, 0));
        mataAqui.insert("MATA_NOMBRE", mata.section(' ', 1, 1));
        mataAqui.insert("MATA_ARG", mata.section(' ', 2, 2));
        QString salida;
        bool matada = false;
        restaura(b, { "restaura", copia, destino }, &salida, mataAqui, &matada);
        QVERIFY2(matada, qPrintable(salida));
        // The name holds nothing, or the whole copy.
        const int n = filas();
        QVERIFY2(n == -1 || n == 1, qPrintable(QString::number(n)));
        QCOMPARE(corridas(true).size(), 1);
        // The same restore tried again.
        const int r = restaura(b, { "restaura", copia, destino }, &salida);
        QVERIFY2(r == 0, qPrintable(salida));
        QVERIFY2(salida.contains(QStringLiteral("se interrumpió")) && salida.contains(dice),
            qPrintable(salida));
        QVERIFY2(!salida.contains(QStringLiteral("ya existe")), qPrintable(salida));
        QCOMPARE(filas(), 1);
        QCOMPARE(deTrabajo(), QStringList());
        QVERIFY2(corridas(false).isEmpty(), qPrintable(corridas(false).join(", ")));
        return;
    }

    int punto = 1;
    for (;; ++punto) {
        QVERIFY2(punto < 500, "la restauración no llega a su fin");
        // The database there before, and nothing else.
        for (const QString &f : QDir(datos).entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::remove(datos + '/' + f));
        {
            QFile f(destino);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(antes);
        }
        QVERIFY(cuentaDeCero());
        QHash<QString, QString> mataAqui = entorno;
        mataAqui.insert("MATA_EN", QString::number(punto));
        QString salida;
        bool matada = false;
        const int r = restaura(b, { "restaura", copia, destino }, &salida, mataAqui, &matada);
        const QString donde = QStringLiteral("punto %1: ").arg(punto);
        if (!matada) {
            QVERIFY2(r == 0 && salida.contains(QStringLiteral("Restaurada la copia")),
                qPrintable(donde + salida));
            break;
        }
        const QByteArray ahora = lee(destino);
        QVERIFY2(ahora == antes || ahora == nueva,
            qPrintable(donde + QString::fromUtf8(ahora.left(40))));
        const bool empezada = !corridas(true).isEmpty();
        // The next run, whatever it is asked.
        QString dicho;
        QVERIFY2(restaura(b, { "comprueba", copia }, &dicho) == 0, qPrintable(donde + dicho));
        QVERIFY2(dicho.contains(QStringLiteral("se interrumpió")) == empezada,
            qPrintable(donde + dicho));
        QVERIFY2(corridas(false).isEmpty(), qPrintable(donde + corridas(false).join(", ")));
        QCOMPARE(lee(destino), ahora);
        QStringList quedan
            = QDir(datos).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        quedan.removeOne(QStringLiteral("tarvisol.db"));
        if (ahora == nueva) {
            QVERIFY2(quedan.size() == 1 && quedan.first().startsWith("tarvisol.db.anterior-")
                    && lee(datos + '/' + quedan.first()) == antes,
                qPrintable(donde + quedan.join(", ")));
        } else {
            QVERIFY2(quedan.isEmpty(), qPrintable(donde + quedan.join(", ")));
        }
    }
    // Each of the restore's steps was a point it could be stopped at.
    QVERIFY2(punto > 10, qPrintable(QString::number(punto)));
    QCOMPARE(lee(destino), nueva);
    QVERIFY(corridas(false).isEmpty());
}

// A backup killed half-way through its cloud copy left its archives there
// and in the temporary folder; the next run removes them (the cloud
// folder's as it writes that archive again) and leaves only the copies,
// their digests and the folder's lock file. What only looks
// alike stays: an earlier release's temporaries and check folders (nobody
// can tell whose they are, nor whether their writer is gone), the user's
// own files, and on PostgreSQL a scratch database named as an earlier
// release named them, which the user is told of once.
void TstModBackup::restosDeUnaCorridaInterrumpida()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Both runs on one day: the next run's archive is the one the stopped
    // run left on its way.
    RelojLocal reloj;
    QVERIFY(reloj.fija(s, QTime(12, 0)));
    const QString destino = b.carpeta + QStringLiteral("/copias");
    const QString nube = b.carpeta + QStringLiteral("/nube");
    QVERIFY(QDir().mkpath(destino));
    QVERIFY(QDir().mkpath(nube));
    ModGlobal::GrabaCfgJX(QStringLiteral("DirectorioGDrive"), nube);
    {
        // Killed once its archive's copy is in the cloud folder, before it
        // takes its name.
        QProcess cortada;
        corre(cortada, b, destino, nube, 2);
        QVERIFY(cortada.waitForFinished(120000));
        QCOMPARE(cortada.exitStatus(), QProcess::CrashExit);
    }
    const auto propios = [](const QString &carpeta) {
        return QDir(carpeta).entryList({ "*.tarvisol-*" }, QDir::Files | QDir::Hidden);
    };
    QCOMPARE(propios(nube).size(), 1);
    QVERIFY(!propios(m_temporal->path()).isEmpty());

    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    const QString nombre =
        ModBackup::NombreBase(s) + '_' + ModBackup::NombreDia(antes.date()) + ".bak";
    const auto escribe = [](const QString &ruta, qint64 bytes) {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    };
    // An earlier release's names, and the user's own files.
    const QStringList parecidos = { "." + nombre + ".0badc0de.tmp",
        "." + nombre + ".0badc0de.tmp-journal", "." + nombre + ".sha256.12345678.tmp",
        ".verifica-AbC123", "notas.txt", ".oculto.tmp" };
    for (const QString &n : parecidos)
        if (n.startsWith(QLatin1String(".verifica-"))) {
            QVERIFY(QDir().mkpath(destino + '/' + n));
            escribe(destino + '/' + n + "/restaurada.db", 1 << 16);
        } else {
            escribe(destino + '/' + n, 512);
        }
    const QString zipViejo = "." + ModBackup::NombreArchivo(nombre) + ".zip.89abcdef.tmp";
    escribe(nube + '/' + zipViejo, 1000);
    const QString carpetaVieja = m_temporal->filePath("tarvisol-nube-XyZ789");
    QVERIFY(QDir().mkpath(carpetaVieja));
    escribe(carpetaVieja + "/SISTEMA.zip", 1000);

    // A scratch database as an earlier release named them, its process
    // gone, a session still in it.
    QString vieja;
    ClsBaseDatos colgada(QStringLiteral("tst_colgada"));
    if (motor == QLatin1String("postgresql")) {
        QProcess corto;
        corto.start(QStringLiteral("/bin/true"));
        QVERIFY(corto.waitForStarted());
        vieja = QStringLiteral("tarvisol_verifica_%1_1").arg(corto.processId());
        QVERIFY(corto.waitForFinished());
        QVERIFY(s.Ejecutar(QStringLiteral("CREATE DATABASE ") + vieja));
        b.configura(colgada);
        colgada.BaseDeDatos = vieja;
        QVERIFY(colgada.Conectar());
    }
    const auto quitaVieja = qScopeGuard([&] {
        colgada.Desconectar();
        if (!vieja.isEmpty() && m_limpieza)
            m_limpieza->Ejecutar(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(vieja));
    });

    QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));
    QVERIFY(copiasConSuSuma(destino));
    QStringList quedan = sobrantes(destino);
    quedan.sort();
    QStringList esperados = parecidos;
    esperados.sort();
    QCOMPARE(quedan, esperados);
    const QString hecha = copiaHecha(destino, s, antes);
    QCOMPARE(QDir(nube).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({ zipViejo, ModBackup::NombreArchivo(hecha) + ".zip" }));
    QCOMPARE(propios(m_temporal->path()), QStringList());
    QVERIFY(QFileInfo::exists(carpetaVieja + "/SISTEMA.zip"));
    QCOMPARE(QFileInfo(nube + '/' + ModBackup::NombreArchivo(hecha) + ".zip").permissions()
            & 0x0777,
        QFileDevice::Permissions(0x0600));
    if (!vieja.isEmpty()) {
        QVERIFY(!s.AbrirRecordset(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                      { vieja })
                     .Eof());
        // Told once, not at every run.
        QVERIFY(ModBackup::RealizarBackup(destino));
        QCOMPARE(m_avisos.filter(vieja).size(), 1);
    }
}

void TstModBackup::restosConSesiones_data()
{
    QTest::addColumn<bool>("autovacuum"); // else a session of another login is in it
    QTest::newRow("autovacuum en ella y la sesión de un pg_restore huérfano") << true;
    QTest::newRow("una sesión de otro login en ella") << false;
}

// A scratch database whose check was cut short, its pg_restore's session
// still in it: the next backup drops it also while an autovacuum worker
// works in it (which refuses a forced drop whole, and which the owner's
// login may not end); where a session of another login stays in it, it
// cannot, and the user is told which database holds a copy of the
// company's data.
void TstModBackup::restosConSesiones()
{
    QFETCH(bool, autovacuum);
    REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString destino = b.carpeta + QStringLiteral("/copias");
    QVERIFY(QDir().mkpath(destino));
    QVERIFY(db::CopiaBaseDatos(s, destino + QStringLiteral("/base_lunes.bak")).ok);
    const QString huerfana = pruebaCortada(b, destino, QStringLiteral("base_lunes.bak"));
    QVERIFY(!huerfana.isEmpty());
    QVERIFY(QFile::remove(destino + QStringLiteral("/base_lunes.bak")));
    const std::unique_ptr<ClsBaseDatos> admin = Administrador(b.base);
    const auto quita = qScopeGuard([&] {
        admin->Ejecutar(QStringLiteral("ALTER SYSTEM RESET autovacuum_naptime"));
        admin->Ejecutar(QStringLiteral("SELECT pg_reload_conf()"));
        admin->Ejecutar(QStringLiteral("DROP DATABASE IF EXISTS ") + huerfana
            + QStringLiteral(" WITH (FORCE)"));
    });
    ClsBaseDatos colgada(QStringLiteral("tst_colgada"));
    b.configura(colgada);
    colgada.BaseDeDatos = huerfana;
    QVERIFY(colgada.Conectar());
    std::unique_ptr<ClsBaseDatos> otra;
    if (autovacuum) {
        // Dead rows that autovacuum takes its time over, looked at every
        // second.
        for (const char *sql : { "CREATE TABLE t (x integer) WITH (autovacuum_vacuum_threshold = 0, "
                                 "autovacuum_vacuum_scale_factor = 0, "
                                 "autovacuum_vacuum_cost_delay = 100, "
                                 "autovacuum_vacuum_cost_limit = 1)",
                 "INSERT INTO t SELECT generate_series(1, 200000)", "DELETE FROM t" })
            QVERIFY(colgada.Ejecutar(QLatin1String(sql)));
        // The dead rows counted at once, not when the session has been idle
        // for a while (the launcher looks only at what the counts show).
        QVERIFY(colgada.Ejecutar(QStringLiteral("SELECT pg_stat_force_next_flush()")));
        QVERIFY(colgada.Ejecutar(QStringLiteral("SELECT 1")));
        QVERIFY(admin->Ejecutar(QStringLiteral("ALTER SYSTEM SET autovacuum_naptime = 1")));
        QVERIFY(admin->Ejecutar(QStringLiteral("SELECT pg_reload_conf()")));
        // At work on the table (only the administrator sees another role's
        // process for what it is).
        const auto trabaja = [&] {
            return !admin->AbrirRecordset(QStringLiteral("SELECT 1 FROM pg_stat_progress_vacuum v "
                                                         "JOIN pg_stat_activity a ON a.pid = "
                                                         "v.pid WHERE v.datname = ? AND "
                                                         "a.backend_type = 'autovacuum worker'"),
                             { huerfana })
                        .Eof();
        };
        QVERIFY2(QTest::qWaitFor(trabaja, 120000), "autovacuum no entró en la base");
    } else {
        otra = Administrador(huerfana);
        QVERIFY(otra->Conectado());
    }

    QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));
    const bool queda = !s.AbrirRecordset(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                            { huerfana })
                            .Eof();
    QCOMPARE(queda, !autovacuum);
    QStringList nombran;
    for (const QString &a : std::as_const(m_avisos))
        if (a.contains(huerfana))
            nombran << a;
    QCOMPARE(nombran.size(), autovacuum ? 0 : 1);
}

void TstModBackup::copiaConTablaRetenida_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("quien"); // what keeps a table from readers
    QTest::addColumn<QString>("tabla"); // "filas": the rows of the backup's state keys
    QTest::newRow("otro puesto con la escritura de la base tomada")
        << "sqlite" << "puesto" << "TA_TAREAS";
    QTest::newRow("una transacción preparada de un login del grupo")
        << "postgresql" << "preparada" << "ta_tareas";
    QTest::newRow("una sesión de un login del grupo") << "postgresql" << "sesion" << "ta_tareas";
    // Taken after the counts, as pg_dump starts: a table pg_dump locks and
    // the counts do not read (a partitioned table's parent, locked alone).
    QTest::newRow("pg_dump espera una tabla que la cuenta no lee")
        << "postgresql" << "preparada" << "tst_partida";
    // The table of the backup's own folder and state.
    QTest::newRow("la configuración, en una transacción preparada")
        << "postgresql" << "preparada" << "ta_configuracion";
    QTest::newRow("la configuración, en una sesión")
        << "postgresql" << "sesion" << "ta_configuracion";
    // Readers do not wait for rows another session holds; their writer does.
    // A login of the group can no longer take them (its writes never reach
    // them): the owner's own other session, a psql left open, still can.
    QTest::newRow("las filas de su estado, en una transacción preparada")
        << "postgresql" << "preparada" << "filas";
    QTest::newRow("las filas de su estado, en una sesión")
        << "postgresql" << "sesion" << "filas";
}

// A login of the company's group may keep a table from every reader (LOCK
// TABLE, which its UPDATE right allows), also in a prepared transaction,
// which outlives his session and the server's restarts. The backup waits
// for it as long as the session waits for a lock, in its counts and in
// pg_dump, and fails: "ULTIMO_BCK_ESTADO" is "ERROR", and the reason, in
// the key and in the notice, names the table, what holds it and what the
// administrator does. A workstation writing the embedded database keeps
// the copy from nothing. Where he holds the configuration table, neither
// the machine's folder nor the state can be read or written: the one
// notice names him, and nothing waits for it in vain at each key. Where
// another session of the owner's login holds the rows of the backup's
// state (the group's can take none of them), the copy is made and checked
// and the notice says that its end was not recorded and why; the monitor
// does not make it again that day, also once restarted.
void TstModBackup::copiaConTablaRetenida()
{
    QFETCH(QString, motor);
    QFETCH(QString, quien);
    QFETCH(QString, tabla);
    const bool servidor = motor == QLatin1String("postgresql");
    const bool filas = tabla == QLatin1String("filas");
    const bool configuracion = filas || tabla == QLatin1String("ta_configuracion");
    if (servidor)
        REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // Not a workstation's quarter of a minute: the wait is the same.
    s.Conexion().setLockTimeout(1);
    const QString gid = QStringLiteral("tst_retiene_%1").arg(QCoreApplication::applicationPid());
    std::optional<prueba::LoginDePrueba> grupo;
    const auto deshaz = qScopeGuard([&] {
        if (servidor)
            Administrador(b.base)->Ejecutar(QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid));
    });
    if (servidor) {
        grupo.emplace(b, "retiene", ModGlobal::GrupoUsuarios(s));
        QVERIFY(grupo->valido());
        if (tabla == QLatin1String("tst_partida")) {
            for (const char *sql : { "CREATE TABLE tst_partida (x integer) PARTITION BY RANGE (x)",
                     "CREATE TABLE tst_partida_1 PARTITION OF tst_partida "
                     "FOR VALUES FROM (0) TO (9)",
                     "INSERT INTO tst_partida VALUES (1)" })
                QVERIFY(s.Ejecutar(QLatin1String(sql)));
            QVERIFY(s.Ejecutar(QStringLiteral("GRANT UPDATE ON tst_partida TO ") + grupo->nombre));
        }
    }
    const QString destino = b.carpeta + QStringLiteral("/copias");
    // The monitor's way: the machine's folder, and the state of a copy
    // made before.
    const QString estadoAntes = QStringLiteral("OK");
    const QString ultimoAntes = QStringLiteral("01/01/2000 00:00:00");
    if (configuracion) {
        ModGlobal::GrabaDfg(
            ClsInfoSistema::NombreMaquina().toUpper() + QStringLiteral("_DESTINO_BCK"), destino);
        ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK_ESTADO"), estadoAntes);
        ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK"), ultimoAntes);
    }
    ClsBaseDatos retiene(QStringLiteral("tst_retiene"));
    b.configura(retiene);
    QVERIFY(servidor && !filas ? grupo->conecta(retiene) : retiene.Conectar(false));
    QString dice;
    if (!servidor) {
        // BEGIN IMMEDIATE: the write lock, held until the rollback.
        QVERIFY(retiene.TomaCerrojo(1, 5));
    } else {
        QVERIFY(TstModBackup::retiene(retiene,
            filas ? QStringLiteral("SELECT 1 FROM public.ta_configuracion "
                                   "WHERE clave IN ('ULTIMO_BCK', 'ULTIMO_BCK_ESTADO') FOR UPDATE")
                  : QStringLiteral("LOCK TABLE ONLY public.") + tabla,
            quien == QLatin1String("preparada"), gid, dice));
    }
    const QString remedio = quien == QLatin1String("preparada")
        ? QStringLiteral("ROLLBACK PREPARED")
        : QStringLiteral("pg_terminate_backend(%1)").arg(dice.section(' ', 2, 2));
    const auto suelta = [&] {
        if (quien == QLatin1String("sesion"))
            QVERIFY(retiene.Ejecutar("ROLLBACK"));
        else
            QVERIFY(
                Administrador(b.base)->Ejecutar(QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid)));
    };

    prueba::AvisosGuionados avisos;
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    if (filas) {
        // As the monitor runs it, at each full check of the day.
        TmrLqdcn::Estado() = TmrLqdcn::EstadoMonitor();
        TmrLqdcn::Monitor monitor;
        int copias = 0;
        monitor.RealizarBackup = [&] {
            ++copias;
            return ModBackup::RealizarBackup();
        };
        const QDateTime ahora(QDate::currentDate(), QTime(23, 59));
        ModGlobal::GrabaDfg(ClsInfoSistema::NombreMaquina().toUpper() + QLatin1Char('_')
                + TmrLqdcn::SufijoDia(ahora.date()),
            QStringLiteral("00:01"));
        QVERIFY(monitor.PasoBackup(ahora));
        QVERIFY(!monitor.PasoBackup(ahora.addSecs(-60)));
        // Nor after a restart of the monitor: the copy's own record says so.
        TmrLqdcn::Estado() = TmrLqdcn::EstadoMonitor();
        QVERIFY(!monitor.PasoBackup(ahora.addSecs(-30)));
        QCOMPARE(copias, 1);
        QVERIFY2(!copiaHecha(destino, s, antes).isEmpty(), qPrintable(m_avisos.join('\n')));
        QCOMPARE(m_avisos.size(), 1);
        for (const QString &clave : { QStringLiteral("ULTIMO_BCK"), QStringLiteral("ULTIMO_BCK_ESTADO") })
            QVERIFY2(m_avisos.first().contains(
                         QStringLiteral("la fila %1 de la tabla public.ta_configuracion la retiene %2")
                             .arg(clave, dice))
                    && m_avisos.first().contains(remedio),
                qPrintable(m_avisos.first()));
        QVERIFY(avisos.mostrados.isEmpty());
        suelta();
        QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO")), estadoAntes);
        QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK")), ultimoAntes);
        return;
    }
    const bool hecha = ModBackup::RealizarBackup(configuracion ? QString() : destino);
    if (!servidor) {
        QVERIFY2(hecha, qPrintable(m_avisos.join('\n')));
        QVERIFY(!copiaHecha(destino, s, antes).isEmpty());
        retiene.Ejecutar("ROLLBACK");
        return;
    }
    QVERIFY(!hecha);
    QVERIFY(copiaHecha(destino, s, antes).isEmpty());
    const QString retenida = QStringLiteral("a tabla public.%1 la retiene %2").arg(tabla, dice);
    QCOMPARE(m_avisos.size(), 1);
    QVERIFY2(m_avisos.first().contains(retenida) && m_avisos.first().contains(remedio),
        qPrintable(m_avisos.first()));
    // Nothing else waited for it and failed: no error dialog, no other
    // reason.
    QVERIFY(avisos.mostrados.isEmpty());
    if (configuracion) {
        QVERIFY2(!m_avisos.first().contains(QStringLiteral("debe informar"))
                && m_avisos.first().contains(QStringLiteral("_DESTINO_BCK"))
                && m_avisos.first().contains(QStringLiteral("Tampoco se pudo anotar")),
            qPrintable(m_avisos.first()));
        suelta();
        QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO")), estadoAntes);
        return;
    }
    QString aux;
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux), QStringLiteral("ERROR"));
    QVERIFY2(aux.contains(retenida), qPrintable(aux));
    if (quien == QLatin1String("sesion"))
        QVERIFY(retiene.Ejecutar("ROLLBACK"));
}

void TstModBackup::pruebaTerminaConElMonitor_data()
{
    QTest::addColumn<bool>("postgres"); // a PostgreSQL check, else a program of the runner
    QTest::newRow("un programa de la prueba") << false;
    QTest::newRow("la prueba de una copia de PostgreSQL, cargándola") << true;
}

// The programs of a check end with the monitor: one killed while it waits
// for pg_restore leaves none loading a copy of the company's data into the
// scratch database (the helper stands for the monitor; its pg_restore, for
// the load, waits). What such a check leaves is the next backup's to
// remove: the scratch database, and the restore list, the copy's whole
// table of contents, kept meanwhile in files of the check's own beside the
// copy, readable by the monitor's user only, nothing in the temporary
// folder.
void TstModBackup::pruebaTerminaConElMonitor()
{
    QFETCH(bool, postgres);
    QTemporaryDir dir;
    const QString marca = dir.filePath(QStringLiteral("hijo"));
    QProcess monitor;
    std::unique_ptr<prueba::BaseDePrueba> b;
    const QString copias = dir.filePath(QStringLiteral("copias"));
    const QString temporal = dir.filePath(QStringLiteral("tmp"));
    if (postgres) {
        b = std::make_unique<prueba::BaseDePrueba>(QStringLiteral("postgresql"));
        REQUIERE_BASE(*b);
        QVERIFY(QDir().mkpath(copias) && QDir().mkpath(temporal));
        const QString copia = copias + QStringLiteral("/base_lunes.bak");
        const db::ResultadoCopia hecha = db::CopiaBaseDatos(b->sesion(), copia);
        QVERIFY2(hecha.ok, qPrintable(hecha.motivo));
        const QString programas = dir.filePath(QStringLiteral("programas"));
        QVERIFY(pgRestoreQueEspera(programas, marca));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), programas + ':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("TMPDIR"), temporal);
        env.insert(QStringLiteral("PGPASSWORD"), b->clave);
        monitor.setProcessEnvironment(env);
        monitor.start(QStringLiteral(AYUDANTE_COPIA),
            { QStringLiteral("verifica"), copia, b->servidor, QString::number(b->puerto),
                b->usuario, b->base });
    } else {
        monitor.start(QStringLiteral(AYUDANTE_COPIA), { marca });
    }
    QVERIFY(monitor.waitForStarted());
    QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(marca); }, 60000),
        qPrintable(QString::fromUtf8(monitor.readAll())));
    QFile f(marca);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const int hijo = f.readAll().trimmed().toInt();
    QVERIFY(hijo > 0);
    // Gone, or a zombie nobody reaped.
    const auto vivo = [hijo] {
        const QByteArray estado = estadoDe(hijo);
        return !estado.isEmpty() && estado != "Z";
    };
    const auto mata = qScopeGuard([&] {
        if (vivo())
            ::kill(hijo, SIGKILL);
    });
    QVERIFY(vivo());
    const auto listas = [&] {
        return QDir(copias).entryInfoList({ QStringLiteral(".verifica.*") },
            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    if (postgres) {
        const QFileInfoList hay = listas();
        QCOMPARE(hay.size(), 2);
        for (const QFileInfo &a : hay) {
            QVERIFY(a.isFile());
            QCOMPARE(a.permissions() & 0x0777, QFileDevice::Permissions(0x0600));
        }
    }
    ::kill(pid_t(monitor.processId()), SIGKILL);
    QVERIFY(monitor.waitForFinished());
    QVERIFY(QTest::qWaitFor([&] { return !vivo(); }, 30000));
    if (!postgres)
        return;
    ClsBaseDatos &s = b->sesion();
    QVERIFY(!verificacionesEn(s, copias).Eof());
    QVERIFY(db::LimpiaRestosVerificacion(s, copias));
    QCOMPARE(listas(), QFileInfoList());
    QCOMPARE(QDir(temporal).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
    const db::Recordset rs = verificacionesEn(s, copias);
    QVERIFY(rs.Abierto());
    QVERIFY(rs.Eof());
}

void TstModBackup::copiaSoloDeLoPropio_data()
{
    QTest::addColumn<bool>("enEstadistica"); // else in the company's database
    QTest::addColumn<QString>("esquema");    // the planting login's, or "public"
    QTest::addColumn<QStringList>("siembra"); // %1 the schema, %2 the table to read
    QTest::addColumn<bool>("copiada");
    QTest::addColumn<QString>("nombrado"); // in the notice when there is no copy
    // Reads the rows of %2 and makes an error of them, as the login's own
    // error text would carry them.
    const QStringList politica {
        "CREATE FUNCTION %1.tst_roba() RETURNS boolean LANGUAGE sql AS "
        "'SELECT CAST(string_agg(CAST(t AS text), '','') AS integer) > 0 FROM %2 t'",
        "CREATE TABLE %1.tst_rls (x integer)",
        "INSERT INTO %1.tst_rls VALUES (1)",
        "ALTER TABLE %1.tst_rls ENABLE ROW LEVEL SECURITY",
        "CREATE POLICY tst_p ON %1.tst_rls USING (%1.tst_roba())",
        "GRANT SELECT ON %1.tst_rls TO PUBLIC",
    };
    QTest::newRow("una política en un esquema que no lleva el nombre de un login")
        << false << "tst_zz" << politica << true << QString();
    QTest::newRow("un CHECK con una función de otro login")
        << false << "tst_zz"
        << QStringList { "CREATE FUNCTION %1.tst_chk(x integer) RETURNS boolean LANGUAGE sql AS "
                         "'ALTER ROLE CURRENT_USER SET application_name = ''tst_plantado''; "
                         "SELECT true'",
               "CREATE TABLE %1.tst_conchk (x integer CHECK (%1.tst_chk(x)))",
               "INSERT INTO %1.tst_conchk VALUES (1)",
               "GRANT SELECT ON %1.tst_conchk TO PUBLIC" }
        << true << QString();
    QTest::newRow("una política en un esquema ajeno de la base de estadísticas")
        << true << "tst_zz" << politica << true << QString();
    // Made while the administrator had opened the schema public to him.
    QTest::newRow("una política en una tabla de otro login en public")
        << false << "public" << politica << false << "tabla public.tst_rls";
}

// A login that may create in the database plants, once the monitor's
// session has started, what would run with the rights of whoever reads it:
// a row policy that makes an error of the users' passwords, a check whose
// function changes the reader's role. The monitor's backup reads, counts,
// dumps and restores only what the program owns: nothing of his runs, no
// secret reaches the configuration, the error log or a notice, and the
// copy is made and checked; where the schema public holds something of
// his, there is no copy and the notice names it.
void TstModBackup::copiaSoloDeLoPropio()
{
    QFETCH(bool, enEstadistica);
    QFETCH(QString, esquema);
    QFETCH(QStringList, siembra);
    QFETCH(bool, copiada);
    QFETCH(QString, nombrado);
    REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    // The secrets: a user's mail password and (scrambled, as older
    // installations keep it) his password; a statistics key's value.
    const QString correo = QStringLiteral("smtp-secreta-de-ana");
    const QString clave = ClsUtilidades::EncriptaTexto(QStringLiteral("clave de Ana"));
    const QString valor = QStringLiteral("valor-secreto-de-estadistica");
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, ESGRUPO, "
                                      "Password, email_Password) VALUES ('ANA', ?, 0, ?, ?)"),
        { QString::fromLatin1(ModGlobal::CodigoPrograma), clave, correo }));
    ModGlobal::GrabaCfgJX(QStringLiteral("tst_secreto"), valor);
    if (enEstadistica)
        ModGlobal::GrabaCfgJX(QStringLiteral("IncluirDbMaestras"), QStringLiteral("SI"));

    const QString donde = enEstadistica ? m_estadistica : b.base;
    const prueba::LoginDePrueba ajeno(b, "ajeno", QString(), { donde });
    const std::unique_ptr<ClsBaseDatos> admin = Administrador(donde);
    const auto quita = qScopeGuard([&] {
        admin->Ejecutar(QStringLiteral("ALTER ROLE ") + b.usuario
            + QStringLiteral(" RESET application_name"));
    });
    QVERIFY(ajeno.valido());
    QVERIFY(admin->Ejecutar(QStringLiteral("GRANT CONNECT, CREATE ON DATABASE ") + donde
        + QStringLiteral(" TO ") + ajeno.nombre));
    const bool publico = esquema == QLatin1String("public");
    if (publico)
        QVERIFY(admin->Ejecutar(QStringLiteral("GRANT CREATE ON SCHEMA public TO ") + ajeno.nombre));
    {
        ClsBaseDatos suya;
        QVERIFY(ajeno.conecta(suya, donde));
        QStringList sentencias = siembra;
        if (!publico)
            sentencias = QStringList { "CREATE SCHEMA %1", "GRANT USAGE ON SCHEMA %1 TO PUBLIC" }
                + sentencias;
        const QString leida = enEstadistica ? QStringLiteral("public.ta_configuracion")
                                            : QStringLiteral("public.ta_usuarios");
        for (const QString &sql : std::as_const(sentencias))
            QVERIFY2(suya.Ejecutar(ModGlobal::PoneNombres(sql, { esquema, leida })),
                qPrintable(sql + QStringLiteral(": ")
                    + (suya.Errors().Count() ? suya.Errors().Item(0).Description : QString())));
    }
    if (publico)
        QVERIFY(admin->Ejecutar(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM ") + ajeno.nombre));

    const QString destino = b.carpeta + QStringLiteral("/copias");
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    QCOMPARE(ModBackup::RealizarBackup(destino), copiada);
    QString aux;
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux),
        copiada ? QStringLiteral("OK") : QStringLiteral("ERROR"));

    // Nothing of his ran: no secret anywhere the backup writes, no setting
    // left on the owner's role.
    QFile log(m_temporal->filePath(QStringLiteral("JXERR.LOG")));
    const QString registro = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll())
                                                           : QString();
    for (const QString &secreto : { correo, clave, valor }) {
        QCOMPARE(s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION "
                                                 "WHERE VALOR LIKE ? OR VALORAUX LIKE ?"),
                      { '%' + secreto + '%', '%' + secreto + '%' })
                     .Valor(0)
                     .toInt(),
            0);
        QVERIFY2(!registro.contains(secreto), qPrintable(registro));
        QVERIFY2(!m_avisos.join('\n').contains(secreto), qPrintable(m_avisos.join('\n')));
    }
    QCOMPARE(Administrador(b.base)
                 ->AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM pg_db_role_setting s "
                                                 "JOIN pg_roles r ON r.oid = s.setrole "
                                                 "WHERE r.rolname = ? AND CAST(s.setconfig AS "
                                                 "text) LIKE '%tst_plantado%'"),
                     { b.usuario })
                 .Valor(0)
                 .toInt(),
        0);
    if (!copiada) {
        QVERIFY2(m_avisos.join('\n').contains(nombrado + QStringLiteral(" (de ") + ajeno.nombre),
            qPrintable(m_avisos.join('\n')));
        return;
    }
    // The copy holds nothing of his, and the restore script takes it.
    ClsBaseDatos &copiadaDe = enEstadistica ? ModGlobal::BaseEstadistica() : s;
    const QString copia = destino + '/' + copiaHecha(destino, copiadaDe, antes);
    QProcess lista;
    lista.start(QStringLiteral("pg_restore"), { QStringLiteral("--list"), copia });
    QVERIFY(lista.waitForFinished(60000));
    const QString contenido = QString::fromUtf8(lista.readAllStandardOutput());
    QVERIFY2(contenido.contains(QStringLiteral(" ta_configuracion ")), qPrintable(contenido));
    QVERIFY2(!contenido.contains(esquema) && !contenido.contains(ajeno.nombre),
        qPrintable(contenido));
    QString salida;
    QVERIFY2(restaura(b, { "comprueba", copia }, &salida) == 0, qPrintable(salida));
}

void TstModBackup::estadisticaConTodasSusFilas_data()
{
    QTest::addColumn<bool>("suDuena"); // the monitor's login owns the statistics database
    QTest::newRow("con su propio login de estadísticas") << true;
    QTest::newRow("de otro dueño: no se copia y se dice") << false;
}

// With "IncluirDbMaestras" the statistics database is copied by its owner,
// whole: its own login meets the row policy of its configuration table,
// which pg_dump refuses. Where the monitor's login is not its owner, only
// the company's database is copied, and the user is told why.
void TstModBackup::estadisticaConTodasSusFilas()
{
    QFETCH(bool, suDuena);
    REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    const prueba::LoginDePrueba est(b, "est", QString(), { m_estadistica });
    QVERIFY(est.valido());
    const QString &login = est.nombre;
    qputenv("TARVISOL_USUARIO_ESTADISTICA", login.toUtf8());
    qputenv("TARVISOL_CLAVE_ESTADISTICA", prueba::LoginDePrueba::Clave.toUtf8());
    const auto vuelve = qScopeGuard([&] {
        qunsetenv("TARVISOL_USUARIO_ESTADISTICA");
        qunsetenv("TARVISOL_CLAVE_ESTADISTICA");
        ModGlobal::ReiniciaProceso();
    });
    QVERIFY(abre(b));
    ClsBaseDatos &estadistica = ModGlobal::BaseEstadistica();
    QVERIFY(estadistica.Conectado());
    QCOMPARE(estadistica.Usuario, login);
    // The keys the statistics login may not write, written by the owner.
    {
        ClsBaseDatos duena;
        b.configura(duena);
        duena.BaseDeDatos = m_estadistica;
        QVERIFY(duena.Conectar(false));
        QVERIFY(ModGlobal::GrabaConfiguracion(duena, QStringLiteral("IncluirDbMaestras"),
            QStringLiteral("SI"), QString(), false, QString(), true));
    }
    // Another company's login, say, owns it.
    const QString otraDuena = login + QStringLiteral("_duena");
    const auto quitaDuena = qScopeGuard([&] {
        if (suDuena)
            return;
        const std::unique_ptr<ClsBaseDatos> admin = Administrador(b.base);
        admin->Ejecutar(QStringLiteral("ALTER DATABASE ") + m_estadistica
            + QStringLiteral(" OWNER TO ") + b.usuario);
        admin->Ejecutar(QStringLiteral("DROP ROLE IF EXISTS ") + otraDuena);
    });
    if (!suDuena) {
        const std::unique_ptr<ClsBaseDatos> admin = Administrador(b.base);
        QVERIFY(admin->Ejecutar(QStringLiteral("CREATE ROLE ") + otraDuena
            + QStringLiteral(" NOLOGIN")));
        QVERIFY(admin->Ejecutar(QStringLiteral("ALTER DATABASE ") + m_estadistica
            + QStringLiteral(" OWNER TO ") + otraDuena));
    }

    const QString destino = b.carpeta + QStringLiteral("/copias");
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));
    QVERIFY(!copiaHecha(destino, ModGlobal::BaseDatos(), antes).isEmpty());
    const QString copia = copiaHecha(destino, estadistica, antes);
    if (!suDuena) {
        QVERIFY(copia.isEmpty());
        QCOMPARE(m_avisos.size(), 1);
        QVERIFY2(m_avisos.first().contains(m_estadistica)
                && m_avisos.first().contains(otraDuena),
            qPrintable(m_avisos.first()));
        return;
    }
    QVERIFY2(m_avisos.isEmpty(), qPrintable(m_avisos.join('\n')));
    // Restored, it holds every row of the configuration.
    const QString restaurada = QStringLiteral("tst_restaurada_est_%1")
                                   .arg(QCoreApplication::applicationPid());
    QString salida;
    QVERIFY2(restaura(b, { "restaura", destino + '/' + copia, restaurada }, &salida) == 0,
        qPrintable(salida));
    const auto cuenta = [&](const QString &base) {
        return Administrador(base)
            ->AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM public.ta_configuracion"))
            .Valor(0)
            .toInt();
    };
    const int enCopia = cuenta(restaurada);
    Administrador(b.base)->Ejecutar(QStringLiteral("DROP DATABASE ") + restaurada);
    QVERIFY(enCopia >= 2);
    QCOMPARE(enCopia, cuenta(m_estadistica));
}

void TstModBackup::ajustesDeEstadisticaRetenidos_data()
{
    QTest::addColumn<bool>("preparada"); // held in a prepared transaction, else a session
    QTest::newRow("en una transacción preparada") << true;
    QTest::newRow("en una sesión") << false;
}

// Another company's login keeps the statistics configuration from every
// reader while a backup asked to copy the statistics database too
// ("IncluirDbMaestras"): that setting reads as unset, and the backup, which
// copies the company's database alone, says why in its notice, naming what
// holds the table.
void TstModBackup::ajustesDeEstadisticaRetenidos()
{
    QFETCH(bool, preparada);
    REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &estadistica = ModGlobal::BaseEstadistica();
    QVERIFY(estadistica.Conectado());
    ModGlobal::GrabaCfgJX(QStringLiteral("IncluirDbMaestras"), QStringLiteral("SI"));
    const prueba::LoginDePrueba otra(b, "retiene", QString(), { m_estadistica });
    const QString &gid = otra.nombre;
    const auto deshaz = qScopeGuard([&] {
        Administrador(m_estadistica)->Ejecutar(QStringLiteral("ROLLBACK PREPARED '%1'").arg(gid));
    });
    QVERIFY(otra.valido());
    {
        const std::unique_ptr<ClsBaseDatos> admin = Administrador(m_estadistica);
        for (const QString &sql : { QStringLiteral("GRANT CONNECT ON DATABASE %2 TO %1"),
                 QStringLiteral("GRANT USAGE ON SCHEMA public TO %1"),
                 QStringLiteral("GRANT SELECT, UPDATE ON public.ta_configuracion TO %1") })
            QVERIFY(admin->Ejecutar(sql.arg(gid, m_estadistica)));
    }
    ClsBaseDatos retiene(QStringLiteral("tst_retiene"));
    QVERIFY(otra.conecta(retiene, m_estadistica));
    QString dice;
    QVERIFY(TstModBackup::retiene(retiene,
        QStringLiteral("LOCK TABLE public.ta_configuracion"), preparada, gid, dice));
    // Not a workstation's quarter of a minute: the wait is the same.
    estadistica.Conexion().setLockTimeout(1);

    prueba::AvisosGuionados avisos;
    const QString destino = b.carpeta + QStringLiteral("/copias");
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));
    QVERIFY(!copiaHecha(destino, ModGlobal::BaseDatos(), antes).isEmpty());
    QVERIFY(copiaHecha(destino, estadistica, antes).isEmpty());
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO")), QStringLiteral("OK"));
    QCOMPARE(m_avisos.size(), 1);
    QVERIFY2(m_avisos.first().contains(QStringLiteral("IncluirDbMaestras"))
            && m_avisos.first().contains(
                QStringLiteral("la tabla public.ta_configuracion la retiene ") + dice),
        qPrintable(m_avisos.first()));
    // The statistics session's own dialog told it once, at its first read.
    QVERIFY(avisos.mostrados.size() <= 1);
    if (!preparada)
        QVERIFY(retiene.Ejecutar(QStringLiteral("ROLLBACK")));
}

// A statistics database the monitor's start left unused (a table of another
// login's in its schema public), with "IncluirDbMaestras" set: the backup
// opens nothing there again, copies the company's database, says that the
// statistics one is not copied and why, and reports the backup "OK".
void TstModBackup::estadisticaSinUsoNoSeReabre()
{
    REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    ModGlobal::GrabaCfgJX(QStringLiteral("IncluirDbMaestras"), QStringLiteral("SI"));
    ModGlobal::ReiniciaProceso();
    const prueba::LoginDePrueba ajeno(b, "ajeno", QString(), { m_estadistica });
    QVERIFY(ajeno.valido());
    const std::unique_ptr<ClsBaseDatos> admin = Administrador(m_estadistica);
    QVERIFY(admin->Ejecutar(QStringLiteral("GRANT CONNECT ON DATABASE ") + m_estadistica
        + QStringLiteral(" TO ") + ajeno.nombre));
    QVERIFY(admin->Ejecutar(QStringLiteral("GRANT CREATE ON SCHEMA public TO ") + ajeno.nombre));
    {
        ClsBaseDatos suya;
        QVERIFY(ajeno.conecta(suya, m_estadistica));
        QVERIFY(suya.Ejecutar(QStringLiteral("CREATE TABLE public.tst_ajena (x integer)")));
    }
    QVERIFY(admin->Ejecutar(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM ") + ajeno.nombre));

    QVERIFY(abre(b));
    ClsBaseDatos &estadistica = ModGlobal::BaseEstadistica();
    QVERIFY(!estadistica.Conectado());
    const auto sesionesEnEstadistica = [&] {
        return admin
            ->AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                            "WHERE datname = ? AND usename = ?"),
                { m_estadistica, b.usuario })
            .Valor(0)
            .toInt();
    };
    // (The first start's session, closed above, is listed until its
    // server process has ended; one opened by this start would stay.)
    QTRY_COMPARE_WITH_TIMEOUT(sesionesEnEstadistica(), 0, 30000);

    const QString destino = b.carpeta + QStringLiteral("/copias");
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO")), QStringLiteral("OK"));
    QVERIFY(!copiaHecha(destino, ModGlobal::BaseDatos(), antes).isEmpty());
    QVERIFY(copiaHecha(destino, estadistica, antes).isEmpty());
    QCOMPARE(m_avisos.size(), 1);
    QVERIFY2(m_avisos.first().startsWith(QStringLiteral("No se copia la base de estadísticas"))
            && m_avisos.first().contains(QStringLiteral("public.tst_ajena (de ") + ajeno.nombre),
        qPrintable(m_avisos.first()));
    QVERIFY(!estadistica.Conectado());
    QCOMPARE(sesionesEnEstadistica(), 0);
}

// A read of the statistics database's owner that fails is a failure of the
// backup, with the server's reason: never taken for a database of another
// owner's, which the backup would leave out and still report "OK".
void TstModBackup::duenaDeEstadisticaSinLeer()
{
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &estadistica = ModGlobal::BaseEstadistica();
    QVERIFY(estadistica.Conectado());
    ModGlobal::GrabaCfgJX(QStringLiteral("IncluirDbMaestras"), QStringLiteral("SI"));

    const QString destino = b.carpeta + QStringLiteral("/copias");
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    prueba::FallaDeSentencia falla(QRegularExpression(
        QStringLiteral("^SELECT pg_get_userbyid\\(d\\.datdba\\), CASE WHEN d\\.datdba = r\\.oid")));
    const bool hecho = ModBackup::RealizarBackup(destino);
    QVERIFY(falla.Fin().fallo);
    QVERIFY(!hecho);
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO")), QStringLiteral("ERROR"));
    QVERIFY(copiaHecha(destino, ModGlobal::BaseDatos(), antes).isEmpty());
    QVERIFY(copiaHecha(destino, estadistica, antes).isEmpty());
    QCOMPARE(m_avisos.size(), 1);
    QVERIFY2(m_avisos.first().contains(
                 QStringLiteral("no se pudo leer el dueño de la base de estadísticas \"")
                 + m_estadistica)
            && m_avisos.first().contains(QStringLiteral("tarvisol_falla_de_prueba"))
            && !m_avisos.first().contains(QStringLiteral("solo su dueño")),
        qPrintable(m_avisos.first()));
}

// A folder that cannot be written: "ERROR" with its reason, no
// "ULTIMO_BCK", a "V" row and a notice; nothing waits for an answer.
void TstModBackup::carpetaNoEscribible()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    prueba::BaseDePrueba remota(motor);
    REQUIERE_BASE(remota);
    QVERIFY(abre(b));
    configuraRemota(remota);
    prueba::AvisosGuionados avisos;
    // /proc/sys is a folder where no one, root included, may create a file.
    QVERIFY(!ModBackup::RealizarBackup(QStringLiteral("/proc/sys")));
    QVERIFY(avisos.mostrados.isEmpty());
    QString aux;
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux), QStringLiteral("ERROR"));
    QVERIFY(aux.startsWith(QStringLiteral("ERROR AL REALIZAR EL BACKUP: ")));
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK")), QString());
    const QStringList filas = filasControl(remota);
    QCOMPARE(filas.size(), 2);
    QVERIFY(filas.at(1).startsWith(QStringLiteral("V ERROR AL REALIZAR EL BACKUP")));
    QCOMPARE(m_avisos.size(), 1);
}

// Without a folder the backup says so; without a remote database no row
// is written and nothing fails because of it.
void TstModBackup::sinDestino()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    QVERIFY(!ModBackup::RealizarBackup());
    QString aux;
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux), QStringLiteral("ERROR"));
    QVERIFY(aux.contains(QStringLiteral("debe informar el destino del backup")));
    QCOMPARE(m_avisos.size(), 1);
}

// The cloud copy zips each backup file, copies the archives, reads them back
// and removes its temporaries; a failed copy sends a "V" row.
void TstModBackup::copiaNube()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    prueba::BaseDePrueba remota(motor);
    REQUIERE_BASE(remota);
    QVERIFY(abre(b));
    configuraRemota(remota);
    const QString nube = b.carpeta + QStringLiteral("/nube");
    QVERIFY(QDir().mkpath(nube));
    ModGlobal::GrabaCfgJX(QStringLiteral("DirectorioGDrive"), nube);
    ModGlobal::GrabaCfgJX(QStringLiteral("IncluirSistema"), QStringLiteral("SI"));
    const QString destino = b.carpeta + QStringLiteral("/copias");
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));

    const QString hecha = copiaHecha(destino, ModGlobal::BaseDatos(), antes);
    QVERIFY(!hecha.isEmpty());
    const QString base = hecha.chopped(4); // without ".bak"
    QCOMPARE(QDir(nube).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({ "SISTEMA.zip", ModBackup::NombreArchivo(base + ".bak") + ".zip" }));
    QStringList dentro;
    QVERIFY(Archivador::ListaZip(nube + '/' + ModBackup::NombreArchivo(base + ".bak") + ".zip", dentro));
    QCOMPARE(dentro, QStringList(base + ".bak"));
    QVERIFY(Archivador::ListaZip(nube + "/SISTEMA.zip", dentro));
    QVERIFY(dentro.contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    QVERIFY(dentro.contains(QStringLiteral("completojxe.sql")));
    QCOMPARE(QDir(m_temporal->path()).entryList({ "*.zip", "tarvisol-nube-*" },
                 QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList());

    // A cloud folder that cannot be written, then one that is missing.
    ModGlobal::GrabaCfgJX(QStringLiteral("DirectorioGDrive"), QStringLiteral("/proc/sys"));
    QVERIFY(!ModBackup::CopiaNube({ destino + '/' + base + ".bak" }, false, false));
    ModGlobal::GrabaCfgJX(QStringLiteral("DirectorioGDrive"), nube + QStringLiteral("/no-esta"));
    QVERIFY(!ModBackup::CopiaNube({ destino + '/' + base + ".bak" }, false, false));
    const QStringList filas = filasControl(remota);
    QCOMPARE(filas.mid(0, 4), QStringList({ "A Inicia Backup", "F CORRECTO",
                                  "A Inicia Copia a GDrive", "F Finalizada Copia a GDrive" }));
    QCOMPARE(filas.size(), 8);
    QVERIFY(filas.at(5).startsWith(QStringLiteral("V Error en Copia a GDrive")));
    QCOMPARE(filas.at(7), QStringLiteral("V No se encuentra la carpeta, proceso abortado"));
}

void TstModBackup::nubeIgnoraLoPlantado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("enlace");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ": enlaces a archivos del usuario")) << m << true;
        QTest::newRow(qPrintable(m + ": archivos de otro usuario")) << m << false;
    }
}

// Another user may put a link or a file of his at the names the archives
// once had in the shared temporary folder: the cloud copy is made all the
// same, and neither what he planted nor what a link points to changes.
void TstModBackup::nubeIgnoraLoPlantado()
{
    QFETCH(QString, motor);
    QFETCH(bool, enlace);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    const QString nube = b.carpeta + QStringLiteral("/nube");
    QVERIFY(QDir().mkpath(nube));
    ModGlobal::GrabaCfgJX(QStringLiteral("DirectorioGDrive"), nube);
    ModGlobal::GrabaCfgJX(QStringLiteral("IncluirSistema"), QStringLiteral("SI"));
    // The archive's names of today and of tomorrow: midnight may pass
    // before the backup reads its day.
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    QStringList nombres;
    for (int i = 0; i < 2; ++i)
        nombres << ModBackup::NombreArchivo(ModBackup::NombreBase(ModGlobal::BaseDatos()) + '_'
                       + ModBackup::NombreDia(antes.date().addDays(i)) + ".bak")
                + ".zip";
    nombres << QStringLiteral("SISTEMA.zip");

    QStringList plantados, victimas;
    for (const QString &nombre : std::as_const(nombres)) {
        const QString plantado = m_temporal->filePath(nombre);
        const QString victima = b.carpeta + "/del-usuario-" + nombre + ".txt";
        QFile f(enlace ? victima : plantado);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("lo que ya estaba");
        f.close();
        if (enlace) {
            QVERIFY(QFile::link(victima, plantado));
            victimas << victima;
        } else if (::geteuid() == 0) {
            QVERIFY(::chown(QFile::encodeName(plantado).constData(), 65534, 65534) == 0);
            QVERIFY(::chmod(QFile::encodeName(plantado).constData(), 0666) == 0);
        }
        plantados << plantado;
    }

    const QString destino = b.carpeta + QStringLiteral("/copias");
    QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));
    QVERIFY2(m_avisos.isEmpty(), qPrintable(m_avisos.join('\n')));
    const QString zipBase =
        ModBackup::NombreArchivo(copiaHecha(destino, ModGlobal::BaseDatos(), antes)) + ".zip";
    QCOMPARE(QDir(nube).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({ "SISTEMA.zip", zipBase }));
    QStringList dentro;
    QVERIFY(Archivador::ListaZip(nube + '/' + zipBase, dentro));
    QCOMPARE(dentro.size(), 1);
    for (const QString &plantado : std::as_const(plantados)) {
        QCOMPARE(QFileInfo(plantado).isSymLink(), enlace);
        if (!enlace && ::geteuid() == 0)
            QCOMPARE(QFileInfo(plantado).ownerId(), 65534u);
    }
    for (const QString &ruta : enlace ? victimas : plantados) {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("lo que ya estaba"));
    }
}

// pg_dump and pg_restore get the login in their environment only: the
// process list, which every user can read, never shows the password.
void TstModBackup::argumentosSinClave()
{
    ClsBaseDatos s(QStringLiteral("tst_argumentos"));
    s.Servidor = QStringLiteral("db01");
    s.Puerto = 5433;
    s.BaseDeDatos = QStringLiteral("ERP");
    s.Usuario = QStringLiteral("ana");
    s.Clave = QStringLiteral("s3creta-clave");
    const QStringList volcado = db::ArgumentosPgDump(s, QStringLiteral("00000003-1"), "/x/ERP.bak");
    const QStringList carga = db::ArgumentosPgRestore(s, QStringLiteral("prueba"), "/x/ERP.bak");
    for (const QString &a : volcado + carga)
        QVERIFY2(!a.contains(s.Clave), qPrintable(a));
    QVERIFY(volcado.contains(QStringLiteral("--snapshot=00000003-1")));
    QVERIFY(volcado.contains(QStringLiteral("--port=5433")));
    QVERIFY(volcado.contains(QStringLiteral("--no-password")));
}

// Zip archives are read back entry by entry; a damaged one fails.
void TstModBackup::archivoZip()
{
    QTemporaryDir dir;
    QFile a(dir.filePath("a.txt"));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write(QByteArray(200000, 'x'));
    a.close();
    const QString zip = dir.filePath("a.zip");
    QString error;
    QVERIFY2(Archivador::CreaZip(zip, { { a.fileName(), "dentro/a.txt" } }, &error), qPrintable(error));
    QStringList nombres;
    QVERIFY(Archivador::ListaZip(zip, nombres));
    QCOMPARE(nombres, QStringList("dentro/a.txt"));
    QFile z(zip);
    QVERIFY(z.open(QIODevice::ReadWrite));
    z.seek(60);
    z.write("dañado dañado dañado");
    z.close();
    QVERIFY(!Archivador::ListaZip(zip, nombres, &error));
    QVERIFY(!Archivador::CreaZip(dir.filePath("b.zip"), { { dir.filePath("no-esta"), "x" } }, &error));
    QVERIFY(!QFile::exists(dir.filePath("b.zip")));
}

void TstModBackup::nombres()
{
    QCOMPARE(ModBackup::NombreDia(QDate(2026, 3, 8)), QStringLiteral("domingo"));
    QCOMPARE(ModBackup::NombreDia(QDate(2026, 3, 11)), QStringLiteral("miercoles"));
    QCOMPARE(ModBackup::NombreArchivo(QStringLiteral("/c/Gestión_sabado.bak")),
        QStringLiteral("Gestion_sabado"));
    QCOMPARE(ModBackup::MarcaDeTiempo(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3))),
        QStringLiteral("05032026090703"));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{14}$"))
                .match(ModBackup::MarcaDeTiempo())
                .hasMatch());
}

// The system archive takes the program folder's scripts, reports, texts and
// programs, those of its sub-folders too, but enters no linked folder.
void TstModBackup::archivosSistema()
{
    QTemporaryDir dir;
    QTemporaryDir otra;
    const QString p = dir.path();
    QVERIFY(QDir().mkpath(p + "/rpts_personalizados"));
    auto escribe = [](const QString &ruta, bool ejecutable = false) {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        if (ejecutable)
            QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    };
    escribe(p + "/completojxe.sql");
    escribe(p + "/OT.RPT");
    escribe(p + "/tarvisol", true);
    escribe(p + "/datos.bin");
    escribe(p + "/rpts_personalizados/CPORTE.SQL");
    escribe(p + "/rpts_personalizados/leeme.txt");
    escribe(otra.path() + "/ajeno.sql");
    QVERIFY(QFile::link(otra.path(), p + "/enlace"));
    QStringList relativos;
    for (const QString &f : ModBackup::ArchivosSistema(p))
        relativos << QDir(p).relativeFilePath(f);
    QCOMPARE(relativos, QStringList({ "OT.RPT", "completojxe.sql", "rpts_personalizados/CPORTE.SQL",
                            "rpts_personalizados/leeme.txt", "tarvisol" }));
}

// A command is waited for to its end, whatever its exit code; one that
// cannot start says why and runs nothing.
void TstModBackup::ejecutarYEsperar_data()
{
    QTest::addColumn<QString>("guion");   // the script's text; empty: no file
    QTest::addColumn<bool>("ejecutable");
    QTest::addColumn<QString>("ruta");    // relative to the test's folder
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QString>("error");
    const QString marca = QStringLiteral("#!/bin/sh\nsleep 0.3\necho hecho > \"$(dirname \"$0\")/marca\"\n");
    QTest::newRow("termina al instante") << "#!/bin/sh\nexit 0\n" << true << "BCKDB.sh" << true
                                         << QString();
    QTest::newRow("se espera su fin") << marca << true << "BCKDB.sh" << true << QString();
    QTest::newRow("con blancos en la ruta")
        << marca << true << "con blancos/BCKDB.sh" << true << QString();
    QTest::newRow("su código de salida no cuenta")
        << "#!/bin/sh\nexit 3\n" << true << "BCKDB.sh" << true << QString();
    QTest::newRow("archivo no encontrado") << QString() << true << "BCKDB.sh" << false
                                           << "Archivo no encontrado";
    QTest::newRow("carpeta no existe") << QString() << true << "no/BCKDB.sh" << false
                                       << "Carpeta no existe";
    QTest::newRow("sin permiso de ejecución") << "#!/bin/sh\nexit 0\n" << false << "BCKDB.sh"
                                              << false << "Acceso denegado";
}

void TstModBackup::ejecutarYEsperar()
{
    QFETCH(QString, guion);
    QFETCH(bool, ejecutable);
    QFETCH(QString, ruta);
    QFETCH(bool, resultado);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString comando = dir.filePath(ruta);
    if (!guion.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(comando).absolutePath()));
        QFile f(comando);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(guion.toUtf8());
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | (ejecutable ? QFileDevice::ExeOwner : QFileDevice::Permissions())));
    }
    QString texto = QStringLiteral("sin tocar");
    QCOMPARE(ModBackup::EjecutarYEsperar(comando, texto), resultado);
    QCOMPARE(texto, resultado ? QStringLiteral("sin tocar") : error);
    if (guion.contains(QStringLiteral("marca")))
        QVERIFY(QFile::exists(QFileInfo(comando).absolutePath() + QStringLiteral("/marca")));
}

// A backup stopped before any of its changes to the backup folder never
// leaves the weekday without a restorable copy: last week's with its
// digest, or the new one with its own. At the one point between the two
// (the new copy in place, its digest written beside it but not yet in
// place), the next run's start gives the copy its digest before anything
// else. That start leaves nothing of the stopped run behind, on the disk
// or, on PostgreSQL, on the server.
void TstModBackup::copiaDetenida()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString destino = b.carpeta + QStringLiteral("/copias");
    QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));
    // Last week's pair, as the backup wrote it.
    std::map<QString, QByteArray> anterior;
    for (const QFileInfo &f : QDir(destino).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile a(f.absoluteFilePath());
        QVERIFY(a.open(QIODevice::ReadOnly));
        anterior[f.fileName()] = a.readAll();
    }
    QCOMPARE(int(anterior.size()), 3);
    const auto vuelve = [&] {
        for (const QString &n : sobrantes(destino))
            QVERIFY(QFile::remove(destino + '/' + n));
        for (const QFileInfo &f : QDir(destino).entryInfoList(QDir::Files | QDir::Hidden))
            if (!anterior.count(f.fileName()))
                QVERIFY(QFile::remove(f.absoluteFilePath()));
        for (const auto &[n, bytes] : anterior) {
            QFile a(destino + '/' + n);
            QVERIFY(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
            a.write(bytes);
        }
    };
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', "
                                      "'000100000077X')")));
    // The changes a whole run makes in the folder.
    const QString registro = m_temporal->filePath(QStringLiteral("registro"));
    {
        QProcess entera;
        corre(entera, b, destino, destino, 0, false, QString(), registro);
        QVERIFY(entera.waitForFinished(120000));
        const QByteArray dijo = entera.readAll();
        QVERIFY2(dijo.contains("hecho"), dijo.constData());
    }
    QFile lineas(registro);
    QVERIFY(lineas.open(QIODevice::ReadOnly));
    const QList<QByteArray> cambios = lineas.readAll().trimmed().split('\n');
    QVERIFY2(cambios.size() > 5, cambios.join('\n').constData());
    QVERIFY(copiasConSuSuma(destino));
    vuelve();

    int entreLasDos = 0;
    for (int en = 1; en <= int(cambios.size()); ++en) {
        const QByteArray donde = cambios.at(en - 1);
        QProcess detenida;
        corre(detenida, b, destino, destino, en);
        QVERIFY(detenida.waitForFinished(120000));
        QVERIFY2(detenida.exitStatus() == QProcess::CrashExit, donde.constData());
        QStringList sinPar;
        if (!copiasConSuSuma(destino, &sinPar)) {
            // Only the new copy, its digest beside it, waiting for its place.
            ++entreLasDos;
            QCOMPARE(sinPar.size(), 1);
            QFile pendiente(destino + "/." + sinPar.first() + ".sha256.pendiente");
            QVERIFY2(pendiente.open(QIODevice::ReadOnly), donde.constData());
            QCOMPARE(pendiente.readAll(),
                db::Sha256Hex(destino + '/' + sinPar.first()).toLatin1() + "  "
                    + sinPar.first().toUtf8() + '\n');
        }
        // Every copy there restores as it is, before any run puts the pair
        // together again: the day's copy is never without a restorable one.
        for (const QFileInfo &c : QDir(destino).entryInfoList({ "*.bak" }, QDir::Files)) {
            QString salida;
            QVERIFY2(restaura(b, { "comprueba", c.absoluteFilePath() }, &salida) == 0,
                qPrintable(donde + " (antes de la corrida siguiente): " + salida));
        }
        // The next run's start.
        ModBackup::LimpiaRestos(ClsUtilidades::AgregaBarra(destino));
        QVERIFY2(copiasConSuSuma(destino), donde.constData());
        for (const QFileInfo &c : QDir(destino).entryInfoList({ "*.bak" }, QDir::Files)) {
            QString salida;
            QVERIFY2(restaura(b, { "comprueba", c.absoluteFilePath() }, &salida) == 0,
                qPrintable(donde + ": " + salida));
        }
        QStringList quedan = sobrantes(destino);
        quedan.removeAll("." + QDir(destino).entryList({ "*.bak" }).value(0) + ".sha256.pendiente");
        QVERIFY2(quedan.isEmpty(), qPrintable(donde + ": " + quedan.join(", ")));
        if (motor == QLatin1String("postgresql")) {
            const db::Recordset rs = verificacionesEn(s, destino);
            QVERIFY2(rs.Eof(), qPrintable(donde + ": " + rs.Texto(0)));
        }
        vuelve();
    }
    // The point between the two was met, once.
    QCOMPARE(entreLasDos, 1);
}

// One backup run at a time in a backup folder: a second run there (the
// same user's second monitor, another user's in a shared folder) finds
// the first at work, says so, writes no state and removes nothing; the
// first run's copy, on its way meanwhile, then passes its check.
void TstModBackup::dosCorridasEnUnaCarpeta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    RelojLocal reloj;
    QVERIFY(reloj.fija(ModGlobal::BaseDatos(), QTime(12, 0)));
    const QString destino = b.carpeta + QStringLiteral("/copias");
    QVERIFY(QDir().mkpath(destino));
    // The machine's folder, where the monitor's tick asks after the day's copy.
    ModGlobal::GrabaDfg(ClsInfoSistema::NombreMaquina().toUpper() + QStringLiteral("_DESTINO_BCK"),
        destino);
    const QDate hoy = ModGlobal::ObtieneFechaServidor().date();
    // Whether the day's copy was made, asked in the folder the tick reads.
    const auto copiaDelDia = [&] {
        TmrLqdcn::Monitor monitor;
        return TmrLqdcn::CopiaDelDia(
            monitor.CarpetaBackup(), ModBackup::NombreBase(ModGlobal::BaseDatos()), hoy)
            .isValid();
    };
    // The first run, stopped while it checks its copy.
    QProcess primera;
    corre(primera, b, destino, destino, 1, true, QStringLiteral("verifica."));
    const auto kill = qScopeGuard([&] {
        if (primera.state() != QProcess::NotRunning) {
            ::kill(pid_t(primera.processId()), SIGKILL);
            primera.waitForFinished();
        }
    });
    QVERIFY(primera.waitForStarted());
    QVERIFY2(QTest::qWaitFor([&] { return estadoDe(primera.processId()) == "T"; }, 120000),
        qPrintable(QString::fromUtf8(primera.readAll())));
    const auto hay = [&] {
        QStringList r;
        for (const QFileInfo &f : QDir(destino).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            r << f.fileName() + ' ' + QString::number(f.size()) + ' '
                    + f.lastModified().toString(Qt::ISODateWithMs);
        return r;
    };
    const QStringList antes = hay();
    QVERIFY2(antes.filter(QStringLiteral(".tarvisol-")).size() >= 2, qPrintable(antes.join('\n')));
    QString estado, aux;
    estado = leeClave(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux);

    QVERIFY(!ModBackup::RealizarBackup(destino));
    QVERIFY(!copiaDelDia());
    QCOMPARE(m_avisos.size(), 1);
    QVERIFY2(m_avisos.first().contains(QStringLiteral("otra se está haciendo en la carpeta "))
            && m_avisos.first().contains(destino)
            && m_avisos.first().contains(QStringLiteral("proceso %1").arg(primera.processId())),
        qPrintable(m_avisos.first()));
    QCOMPARE(hay(), antes);
    QString auxDespues;
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO"), &auxDespues), estado);
    QCOMPARE(auxDespues, aux);

    ::kill(pid_t(primera.processId()), SIGCONT);
    QVERIFY(primera.waitForFinished(120000));
    const QByteArray dijo = primera.readAll();
    QVERIFY2(dijo.trimmed().endsWith("hecho"), dijo.constData());
    QVERIFY(copiasConSuSuma(destino));
    const QStringList copias = QDir(destino).entryList({ "*.bak" }, QDir::Files);
    QCOMPARE(copias.size(), 1);
    QString salida;
    QVERIFY2(restaura(b, { "comprueba", destino + '/' + copias.first() }, &salida) == 0,
        qPrintable(salida));
    QCOMPARE(sobrantes(destino), QStringList());
    // The day's copy, made and checked, as the tick asks after it; not with
    // a digest that names another copy.
    QVERIFY(copiaDelDia());
    const QString suma = ModBackup::ArchivoSuma(destino + '/' + copias.first());
    QFile f(suma);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray linea = f.readAll();
    f.close();
    QVERIFY(sistema::GrabaArchivoEntero(suma, linea.left(66) + "otra_lunes.bak\n"));
    QVERIFY(!copiaDelDia());
}

// Another machine's check in a shared backup folder, cut short or still at
// work: no run here can tell which, so its scratch file and, on
// PostgreSQL, its scratch database stay as they are; the database (a copy
// of the company's data) is named once.
void TstModBackup::pruebaDeOtroEquipo()
{
    QFETCH(QString, motor);
    if (::geteuid() != 0)
        QSKIP("another machine's processes are had only as root");
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    const QString destino = b.carpeta + QStringLiteral("/copias");
    QVERIFY(QDir().mkpath(destino));
    const QString id = m_temporal->filePath(QStringLiteral("otra-maquina"));
    QVERIFY(sistema::GrabaArchivoEntero(id, "0123456789abcdef0123456789abcdef\n"));
    QString suya;
    if (motor == QLatin1String("postgresql")) {
        const QString copia = QStringLiteral("base_lunes.bak");
        QVERIFY(db::CopiaBaseDatos(ModGlobal::BaseDatos(), destino + '/' + copia).ok);
        suya = pruebaCortada(b, destino, copia, id);
        QVERIFY(!suya.isEmpty());
        QVERIFY(QFile::remove(destino + '/' + copia));
    } else {
        // Its run killed while its check wrote its scratch copy.
        QProcess otra;
        otraMaquina(otra, id);
        corre(otra, b, destino, destino, 2, false, QStringLiteral("verifica."));
        QVERIFY(otra.waitForFinished(120000));
        QCOMPARE(otra.exitStatus(), QProcess::CrashExit);
    }
    const QStringList deLaOtra = sobrantes(destino);
    QVERIFY2(!deLaOtra.filter(QStringLiteral("verifica.")).isEmpty(),
        qPrintable(deLaOtra.join(", ")));
    const auto quitaSuya = qScopeGuard([&] {
        if (!suya.isEmpty() && m_limpieza)
            m_limpieza->Ejecutar(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(suya));
    });

    for (int vez = 0; vez < 2; ++vez)
        QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));
    for (const QString &n : deLaOtra)
        QVERIFY2(QFileInfo::exists(destino + '/' + n), qPrintable(n));
    QVERIFY(copiasConSuSuma(destino));
    QStringList nombran;
    for (const QString &a : std::as_const(m_avisos))
        if (!suya.isEmpty() && a.contains(suya))
            nombran << a;
    if (!suya.isEmpty()) {
        QVERIFY(!ModGlobal::BaseDatos()
                     .AbrirRecordset(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                         { suya })
                     .Eof());
        QCOMPARE(nombran.size(), 1);
        QVERIFY2(nombran.first().contains(QStringLiteral("otro equipo")),
            qPrintable(nombran.first()));
    } else {
        QVERIFY2(m_avisos.isEmpty(), qPrintable(m_avisos.join('\n')));
    }
}

void TstModBackup::queHayEnSuNombre_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("donde"); // "copia" or "suma"
    QTest::addColumn<QString>("que");
    QTest::addColumn<QString>("dice"); // empty: the backup is made
    for (const QString &m : prueba::motores()) {
        for (const char *donde : { "copia", "suma" }) {
            QTest::addRow("%s: una tubería en el nombre de la %s", qPrintable(m), donde)
                << m << donde << "tuberia" << "tubería (FIFO)";
            QTest::addRow("%s: una carpeta en el nombre de la %s", qPrintable(m), donde)
                << m << donde << "carpeta" << "hay una carpeta";
            QTest::addRow("%s: un dispositivo en el nombre de la %s", qPrintable(m), donde)
                << m << donde << "dispositivo" << "dispositivo";
            QTest::addRow("%s: un archivo vacío en el nombre de la %s", qPrintable(m), donde)
                << m << donde << "vacio" << QString();
        }
    }
}

// What stands at the names of the weekday's copy and of its digest is
// looked at before anything is opened or written there: a pipe, a folder
// or a device stops the backup at once, with its true cause and the file's
// name, and stays as it was; an empty file is replaced by the checked copy
// or its digest.
void TstModBackup::queHayEnSuNombre()
{
    QFETCH(QString, motor);
    QFETCH(QString, donde);
    QFETCH(QString, que);
    QFETCH(QString, dice);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    RelojLocal reloj;
    QVERIFY(reloj.fija(s, QTime(12, 0)));
    const QString destino = b.carpeta + QStringLiteral("/copias");
    QVERIFY(QDir().mkpath(destino));
    const QString copia = destino + '/' + ModBackup::NombreBase(s) + '_'
        + ModBackup::NombreDia(ModGlobal::ObtieneFechaServidor().date()) + ".bak";
    const QString nombre = donde == QLatin1String("copia") ? copia : ModBackup::ArchivoSuma(copia);
    const QByteArray ruta = QFile::encodeName(nombre);
    if (que == QLatin1String("tuberia"))
        QCOMPARE(::mkfifo(ruta.constData(), 0600), 0);
    else if (que == QLatin1String("carpeta"))
        QVERIFY(QDir().mkpath(nombre));
    else if (que == QLatin1String("dispositivo"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), nombre));
    else
        QVERIFY(sistema::GrabaArchivoEntero(nombre, QByteArray()));

    const bool hecha = ModBackup::RealizarBackup(destino);
    QCOMPARE(hecha, dice.isEmpty());
    if (hecha) {
        QVERIFY(copiasConSuSuma(destino));
    } else {
        QCOMPARE(m_avisos.size(), 1);
        QVERIFY2(m_avisos.first().contains(QDir::toNativeSeparators(nombre))
                && m_avisos.first().contains(dice),
            qPrintable(m_avisos.first()));
        QString aux;
        QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux), QStringLiteral("ERROR"));
        QVERIFY2(aux.contains(dice), qPrintable(aux));
        struct stat st {};
        QCOMPARE(::lstat(ruta.constData(), &st), 0);
        QCOMPARE(S_ISFIFO(st.st_mode) ? "tuberia" : S_ISDIR(st.st_mode) ? "carpeta"
                     : S_ISLNK(st.st_mode)                              ? "dispositivo"
                                                                        : "otro",
            qPrintable(que));
    }
    QCOMPARE(sobrantes(destino), QStringList());
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstModBackup)
#include "tst_modbackup.moc"
