#include "support/BaseDePrueba.h"

#include "support/AvisosGuionados.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

using tarvisol::db::ClsBaseDatos;

namespace prueba {

namespace {

QAtomicInt g_contador;

// Runs one statement on the server's maintenance database.
bool administra(const QString &sql, bool callado = false)
{
    const QString nombre = QStringLiteral("prueba_admin_%1").arg(g_contador.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre);
        db.setHostName(qEnvironmentVariable("TARVISOL_TEST_PGHOST"));
        db.setPort(qEnvironmentVariableIntValue("TARVISOL_TEST_PGPORT"));
        db.setUserName(qEnvironmentVariable("TARVISOL_TEST_PGUSER"));
        db.setPassword(qEnvironmentVariable("TARVISOL_TEST_PGPASSWORD"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && !callado)
                qWarning() << "administra:" << sql << q.lastError().text();
        } else {
            qWarning() << "administra: sin conexión" << db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    return ok;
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
        QString plantilla = qEnvironmentVariable("TARVISOL_TEST_PGTEMPLATE");
        const QString sql = plantilla.isEmpty()
            ? QStringLiteral("CREATE DATABASE %1").arg(base)
            : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(base, plantilla);
        if (!administra(sql))
            return;
    }
    m_sesion = std::make_unique<ClsBaseDatos>();
    configura(*m_sesion);
    if (!m_sesion->Conectar(false))
        qWarning() << "BaseDePrueba: no conecta" << motor
                   << (m_sesion->Errors().Count() ? m_sesion->Errors().Item(0).Description : QString());
}

BaseDePrueba::~BaseDePrueba()
{
    m_sesion.reset();
    if (motor == QLatin1String("postgresql") && hayPostgres() && !base.isEmpty()) {
        // The server's own maintenance (autovacuum) may be in the new database
        // for a moment, and no ordinary login may end it: the drop is retried.
        for (int intento = 0; intento < 20; ++intento) {
            if (administra(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base),
                           intento < 19))
                break;
            QThread::msleep(100);
        }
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
}
Q_CONSTRUCTOR_FUNCTION(instalaAvisosSinRespuesta)
} // namespace

} // namespace prueba
