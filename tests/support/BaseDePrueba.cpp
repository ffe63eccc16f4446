#include "support/BaseDePrueba.h"

#include "support/AvisosGuionados.h"

#include "platform/database/FuncionesSQLite.h"
#include "session/esquema/EsquemaBase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <utility>

using tarvisol::db::ClsBaseDatos;

namespace prueba {

namespace {

QAtomicInt g_contador;

// The connection to the server's maintenance database. A login costs the
// server more than most of what a case asks of it (a process and the
// password's exchange), and each case makes and drops its databases through
// it several times: the test's main thread keeps one open for the whole
// program. Another thread opens its own for each statement.
class Mantenimiento
{
public:
    Mantenimiento()
    {
        QCoreApplication *app = QCoreApplication::instance();
        m_propia = !app || QThread::currentThread() != app->thread();
        m_nombre = m_propia
            ? QStringLiteral("prueba_admin_%1").arg(g_contador.fetchAndAddRelaxed(1))
            : QStringLiteral("prueba_admin");
    }
    ~Mantenimiento()
    {
        if (m_propia) {
            QSqlDatabase::database(m_nombre, false).close();
            QSqlDatabase::removeDatabase(m_nombre);
        }
    }
    // The open connection (not valid when the server cannot be reached).
    QSqlDatabase base(bool nueva = false)
    {
        if (nueva && QSqlDatabase::contains(m_nombre)) {
            QSqlDatabase::database(m_nombre, false).close();
            QSqlDatabase::removeDatabase(m_nombre);
        }
        if (QSqlDatabase::contains(m_nombre)) {
            QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
            if (db.isOpen())
                return db;
        } else {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_nombre);
            db.setHostName(qEnvironmentVariable("TARVISOL_TEST_PGHOST"));
            db.setPort(qEnvironmentVariableIntValue("TARVISOL_TEST_PGPORT"));
            db.setUserName(qEnvironmentVariable("TARVISOL_TEST_PGUSER"));
            db.setPassword(qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD"));
            db.setDatabaseName(QStringLiteral("postgres"));
            if (!m_propia)
                qAddPostRoutine([] { // before the drivers go
                    QSqlDatabase::database(QStringLiteral("prueba_admin"), false).close();
                    QSqlDatabase::removeDatabase(QStringLiteral("prueba_admin"));
                });
        }
        QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
        if (!db.open())
            qWarning() << "administra: sin conexión" << db.lastError().text();
        return db;
    }

private:
    QString m_nombre;
    bool m_propia = false;
};

// Runs one statement on the server's maintenance database.
bool administra(const QString &sql, bool callado = false)
{
    Mantenimiento m;
    for (int intento = 0; intento < 2; ++intento) {
        QSqlDatabase db = m.base(intento > 0);
        if (!db.isOpen())
            return false;
        QSqlQuery q(db);
        if (q.exec(sql))
            return true;
        // A kept connection the server has since ended is opened again once.
        if (intento == 0
            && (q.lastError().type() == QSqlError::ConnectionError
                || !QSqlQuery(db).exec(QStringLiteral("SELECT 1"))))
            continue;
        if (!callado)
            qWarning() << "administra:" << sql << q.lastError().text();
        return false;
    }
    return false;
}

// Whether any session other than the caller's is connected to `base`. A
// session just closed may still be leaving the server for a moment: it is
// given that moment. (A DROP DATABASE would wait five seconds for the
// others before failing.)
bool otrosConectados(const QString &base, int intentos = 8, int espera = 40)
{
    Mantenimiento m;
    QSqlDatabase db = m.base();
    if (!db.isOpen())
        return true;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ? "
                             "AND pid <> pg_backend_pid()"));
    q.addBindValue(base);
    bool otros = true;
    for (int intento = 0; intento < intentos; ++intento) {
        if (!q.exec() || !q.next())
            break;
        otros = q.value(0).toInt() > 0;
        if (!otros || intento + 1 == intentos)
            break;
        QThread::msleep(espera);
    }
    return otros;
}

// A new database of the test's own is created from the server's template;
// the file-level copy is several times faster than the default, which
// writes every page of the copy to the server's log.
bool creaBase(const QString &base, const QString &plantilla)
{
    const QString sql = plantilla.isEmpty()
        ? QStringLiteral("CREATE DATABASE %1").arg(base)
        : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(base, plantilla);
    return administra(sql + QStringLiteral(" STRATEGY FILE_COPY"), true) || administra(sql);
}

// ---- The schema laid once per test program

// Laying the program's schema step by step takes most of a database test's
// set-up (hundreds of statements, several seconds on a server). Each test
// program lays it once per engine on a database of its own, and a new
// database that is given the schema gets a copy of that one instead. The
// steps themselves are tested step by step (tst_esquemabase runs with
// TARVISOL_TEST_ESQUEMA_PASO_A_PASO set).

// The sessions that BaseDePrueba objects hold, by PostgreSQL database:
// they are reconnected when their database is replaced by a copy.
QHash<QString, ClsBaseDatos *> &sesionesDeBases()
{
    static QHash<QString, ClsBaseDatos *> s;
    return s;
}

bool g_layendoPlantilla = false;

// Lays the schema by its steps on the database `s` is connected to.
bool layPasos(ClsBaseDatos &s)
{
    g_layendoPlantilla = true;
    const bool ok = tarvisol::esquema::ActualizaEsquema(s);
    g_layendoPlantilla = false;
    return ok;
}

// The SQLite file with the schema laid, made on first use (empty when it
// could not be made).
QString plantillaSQLite()
{
    static bool hecha = false;
    static QString ruta;
    static QTemporaryDir *carpeta = nullptr;
    if (hecha)
        return ruta;
    hecha = true;
    carpeta = new QTemporaryDir(); // goes with the process
    const QString archivo = carpeta->filePath(QStringLiteral("esquema.db"));
    {
        ClsBaseDatos s;
        s.Servidor = QStringLiteral("sqlite");
        s.BaseDeDatos = archivo;
        if (s.Conectar(false) && layPasos(s))
            ruta = archivo;
        s.Desconectar();
    }
    return ruta;
}

// A name for the program's schema as it ships: its steps' resources, every
// engine's, hashed.
QString huellaDelEsquema()
{
    QStringList archivos;
    QDirIterator it(QStringLiteral(":/esquema"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        archivos << it.next();
    archivos.sort();
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &a : std::as_const(archivos)) {
        QFile f(a);
        h.addData(a.toUtf8());
        if (f.open(QIODevice::ReadOnly))
            h.addData(f.readAll());
    }
    return QString::fromLatin1(h.result().toHex().left(16));
}

// The PostgreSQL database with the schema laid, made on first use (empty
// when it could not be made). It is shared by every test program on the
// server and named after the schema it holds: the first program that needs
// it lays it under a name of its own and renames it when done, while the
// others wait for it behind an advisory lock. It stays on the server (the
// test server is thrown away with its folder); a changed schema gets a new
// name. No session ever connects to it once laid, so it can be copied.
QString plantillaPostgres()
{
    static bool hecha = false;
    static QString nombre;
    if (hecha)
        return nombre;
    hecha = true;
    const QString comun = QStringLiteral("tst_esquema_") + huellaDelEsquema();
    Mantenimiento m;
    QSqlDatabase db = m.base();
    if (!db.isOpen())
        return nombre;
    // Any number of the test programs' own: the lock guards the laying.
    const QString bloqueo = QStringLiteral("SELECT pg_advisory_lock(7302114)");
    if (!QSqlQuery(db).exec(bloqueo))
        return nombre;
    QSqlQuery existe(db);
    existe.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    existe.addBindValue(comun);
    if (existe.exec() && existe.next()) {
        nombre = comun;
    } else {
        const QString base = QStringLiteral("tst_%1_esquema_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->bounded(100000));
        if (creaBase(base, qEnvironmentVariable("TARVISOL_TEST_PGTEMPLATE"))) {
            bool ok = false;
            {
                ClsBaseDatos s;
                s.Servidor = qEnvironmentVariable("TARVISOL_TEST_PGHOST");
                s.Puerto = qEnvironmentVariableIntValue("TARVISOL_TEST_PGPORT");
                s.Usuario = qEnvironmentVariable("TARVISOL_TEST_PGUSER");
                s.Clave = qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD");
                s.BaseDeDatos = base;
                ok = s.Conectar(false) && layPasos(s);
                s.Desconectar();
            }
            ok = ok && !otrosConectados(base)
                && administra(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(base, comun));
            if (ok)
                nombre = comun;
            else
                administra(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base), true);
        }
    }
    QSqlQuery(m.base()).exec(QStringLiteral("SELECT pg_advisory_unlock(7302114)"));
    return nombre;
}

// Whether the database `s` is connected to holds no table, view or sequence
// of its own yet.
bool vacia(ClsBaseDatos &s)
{
    const tarvisol::db::Recordset rs = s.AbrirRecordset(
        s.motor() == tarvisol::db::Motor::SQLite
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master")
            : QStringLiteral("SELECT COUNT(*) FROM pg_class C INNER JOIN pg_namespace N ON "
                             "N.oid = C.relnamespace WHERE N.nspname = current_schema()"));
    const bool r = s.Conexion().Errors.Count() == 0 && !rs.Eof() && rs.Valor(0).toLongLong() == 0;
    s.Conexion().Errors.Clear();
    return r;
}

// SQLite: the laid file is copied page by page into the connection's own
// database (every other connection to the file sees the copy).
bool copiaSQLite(ClsBaseDatos &s)
{
    const QString origen = plantillaSQLite();
    sqlite3 *destino = tarvisol::db::ManejadorSQLite(s.baseQt());
    if (origen.isEmpty() || !destino)
        return false;
    sqlite3 *fuente = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(QFile::encodeName(origen).constData(), &fuente, SQLITE_OPEN_READONLY,
            nullptr)
        == SQLITE_OK) {
        if (sqlite3_backup *copia = sqlite3_backup_init(destino, "main", fuente, "main")) {
            ok = sqlite3_backup_step(copia, -1) == SQLITE_DONE;
            ok = sqlite3_backup_finish(copia) == SQLITE_OK && ok;
        }
    }
    sqlite3_close(fuente);
    return ok;
}

// PostgreSQL: the test's database is made again from the laid one, with the
// sessions of the test that were connected to it connected again. When
// another connection holds it (another workstation of the test), it stays
// as it was and the steps run.
bool copiaPostgres(ClsBaseDatos &s)
{
    if (s.EnTransaccion() || !sesionesDeBases().contains(s.BaseDeDatos))
        return false;
    const QString plantilla = plantillaPostgres();
    if (plantilla.isEmpty())
        return false;
    QList<ClsBaseDatos *> sesiones { &s };
    ClsBaseDatos *propia = sesionesDeBases().value(s.BaseDeDatos);
    if (propia != &s && propia->Conectado())
        sesiones << propia;
    for (ClsBaseDatos *x : std::as_const(sesiones))
        x->Desconectar();
    bool ok = !otrosConectados(s.BaseDeDatos)
        && administra(QStringLiteral("DROP DATABASE %1").arg(s.BaseDeDatos), true);
    if (ok) {
        ok = creaBase(s.BaseDeDatos, plantilla);
        if (!ok)
            creaBase(s.BaseDeDatos, qEnvironmentVariable("TARVISOL_TEST_PGTEMPLATE"));
    }
    for (ClsBaseDatos *x : std::as_const(sesiones))
        x->Conectar(false);
    return ok && s.Conectado();
}

bool copiaEsquema(ClsBaseDatos &s)
{
    // A session of another thread lays its steps: the laid databases and the
    // sessions reconnected belong to the test's main thread.
    QCoreApplication *app = QCoreApplication::instance();
    if (g_layendoPlantilla || !app || QThread::currentThread() != app->thread() || !vacia(s))
        return false;
    return s.motor() == tarvisol::db::Motor::SQLite ? copiaSQLite(s) : copiaPostgres(s);
}

bool enHiloPrincipal()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// ---- Dropping a test's database

// Drops `base`, ending whatever session is still in it. The server's own
// maintenance (autovacuum) may be in a new database for a moment, and no
// ordinary login may end it: the drop is retried.
void borraBase(const QString &base)
{
    for (int intento = 0; intento < 20; ++intento) {
        if (administra(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base),
                intento < 19))
            break;
        QThread::msleep(100);
    }
}

// When a test's database object goes, the sessions the test closes after it
// (the program's own, in the test's clean-up) are usually still in the
// database, or just leaving the server, and a forced drop then waits a tenth
// of a second for them whatever they do. The test's main thread drops it
// after the next test database is made, or when the program ends.
QStringList &basesPorBorrar()
{
    static QStringList l;
    return l;
}

void borraPendientes()
{
    const QStringList bases = std::exchange(basesPorBorrar(), QStringList());
    for (const QString &b : bases) {
        otrosConectados(b, 3, 10); // a session leaving is given its moment
        borraBase(b);
    }
}

void borraAlFinal(const QString &base)
{
    static bool registrada = false;
    if (!registrada) {
        registrada = true;
        qAddPostRoutine(borraPendientes);
    }
    basesPorBorrar() << base;
}

} // namespace

bool hayPostgres()
{
    return !qEnvironmentVariable("TARVISOL_TEST_PGHOST").isEmpty();
}

bool requierePostgres()
{
    return !qEnvironmentVariable("TARVISOL_TEST_REQUIERE_PG").isEmpty();
}

QStringList motores()
{
    return { QStringLiteral("sqlite"), QStringLiteral("postgresql") };
}

void motores_data()
{
    QTest::addColumn<QString>("motor");
    for (const QString &m : motores())
        QTest::newRow(qPrintable(m)) << m;
}

void motoresYRespuestas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    for (const QString &m : motores()) {
        QTest::addRow("%s, Abortar", qPrintable(m)) << m << int(tarvisol::vb::vbAbort);
        QTest::addRow("%s, Ignorar", qPrintable(m)) << m << int(tarvisol::vb::vbIgnore);
        QTest::addRow("%s, Reintentar", qPrintable(m)) << m << int(tarvisol::vb::vbRetry);
    }
}

QString razonParaOmitir(const QString &motor)
{
    if (motor != QLatin1String("postgresql") || hayPostgres() || requierePostgres())
        return QString();
    return QStringLiteral("Sin servidor PostgreSQL de prueba (TARVISOL_TEST_PGHOST no está "
                          "definida; scripts/pruebas.sh lo arranca)");
}

QString faltaBase(const QString &motor)
{
    QString m = QStringLiteral("No hay base de datos de prueba para ") + motor;
    if (motor == QLatin1String("postgresql") && !hayPostgres())
        m += QStringLiteral(": se requiere el servidor PostgreSQL de prueba "
                            "(TARVISOL_TEST_REQUIERE_PG) y TARVISOL_TEST_PGHOST no está definida");
    return m;
}

QString plantillaConEsquema()
{
    const QString laida = qEnvironmentVariableIsEmpty("TARVISOL_TEST_ESQUEMA_PASO_A_PASO")
        ? plantillaPostgres()
        : QString();
    return laida.isEmpty() ? qEnvironmentVariable("TARVISOL_TEST_PGTEMPLATE") : laida;
}

BaseDePrueba::BaseDePrueba(const QString &m) : motor(m)
{
    carpeta = m_dir.path();
    if (motor == QLatin1String("sqlite")) {
        servidor = QStringLiteral("sqlite");
        base = m_dir.filePath(QStringLiteral("prueba.db"));
    } else {
        if (!hayPostgres())
            return;
        servidor = qEnvironmentVariable("TARVISOL_TEST_PGHOST");
        puerto = qEnvironmentVariableIntValue("TARVISOL_TEST_PGPORT");
        usuario = qEnvironmentVariable("TARVISOL_TEST_PGUSER");
        clave = qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD");
        base = QStringLiteral("tst_%1_%2_%3")
                   .arg(QCoreApplication::applicationPid())
                   .arg(g_contador.fetchAndAddRelaxed(1))
                   .arg(QRandomGenerator::global()->bounded(100000));
        const bool creada = creaBase(base, qEnvironmentVariable("TARVISOL_TEST_PGTEMPLATE"));
        if (enHiloPrincipal())
            borraPendientes();
        if (!creada)
            return;
    }
    m_sesion = std::make_unique<ClsBaseDatos>();
    if (motor != QLatin1String("sqlite"))
        sesionesDeBases().insert(base, m_sesion.get());
    configura(*m_sesion);
    if (!m_sesion->Conectar(false))
        qWarning() << "BaseDePrueba: no conecta" << motor
                   << (m_sesion->Errors().Count() ? m_sesion->Errors().Item(0).Description : QString());
}

BaseDePrueba::~BaseDePrueba()
{
    if (m_sesion && sesionesDeBases().value(base) == m_sesion.get())
        sesionesDeBases().remove(base);
    m_sesion.reset();
    if (motor == QLatin1String("postgresql") && hayPostgres() && !base.isEmpty()) {
        if (enHiloPrincipal())
            borraAlFinal(base);
        else
            borraBase(base);
    }
}

void BaseDePrueba::configura(ClsBaseDatos &s) const
{
    s.Servidor = servidor;
    s.Puerto = puerto;
    s.BaseDeDatos = base;
    s.Usuario = usuario;
    s.Clave = clave;
}

std::unique_ptr<ClsBaseDatos> BaseDePrueba::otraConexion() const
{
    auto s = std::make_unique<ClsBaseDatos>();
    configura(*s);
    s->Conectar(false);
    return s;
}

QString BaseDePrueba::parametroTexto() const
{
    QString servidorTexto = servidor;
    if (puerto)
        servidorTexto += QLatin1Char(':') + QString::number(puerto);
    return QStringLiteral("@Server=%1;@DbName=%2;@Usuario=%3;@Password=%4;@Caja=1")
        .arg(servidorTexto, base, usuario, clave);
}

int AvisosSinRespuesta::MsgBox(const QString &texto, int botones, const QString &titulo)
{
    qWarning("Mensaje sin respuesta en la prueba: %s: %s", qPrintable(titulo), qPrintable(texto));
    switch (botones & 0x7) {
    case tarvisol::vb::vbAbortRetryIgnore: return tarvisol::vb::vbAbort;
    case tarvisol::vb::vbYesNo:
    case tarvisol::vb::vbYesNoCancel: return tarvisol::vb::vbNo;
    case tarvisol::vb::vbOKCancel:
    case tarvisol::vb::vbRetryCancel: return tarvisol::vb::vbCancel;
    default: return tarvisol::vb::vbOK;
    }
}

QString AvisosSinRespuesta::InputBox(const QString &texto, const QString &titulo, const QString &,
                                     bool *aceptado)
{
    qWarning("Pregunta sin respuesta en la prueba: %s: %s", qPrintable(titulo), qPrintable(texto));
    *aceptado = false;
    return QString();
}

namespace {
// Every test program that uses the test databases gets it from the start.
void instalaAvisosSinRespuesta()
{
    static AvisosSinRespuesta sinRespuesta;
    tarvisol::instalarAvisos(&sinRespuesta);
    if (qEnvironmentVariableIsEmpty("TARVISOL_TEST_ESQUEMA_PASO_A_PASO"))
        tarvisol::esquema::InstalaCopiaEsquema(copiaEsquema);
}
Q_CONSTRUCTOR_FUNCTION(instalaAvisosSinRespuesta)
} // namespace

} // namespace prueba
