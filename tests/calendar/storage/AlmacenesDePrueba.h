#pragma once

// The calendar's stores for the tests that run on each of them: the program's
// database on each engine (the provider over the session) and a MySQL
// server's database (the MySQL provider, on the throw-away server that
// scripts/mysql-prueba.sh starts and scripts/pruebas.sh requires). A test
// target that uses it defines TARVISOL_DDL_MYSQL, the script of the MySQL
// tables.

#include "calendar/storage/providerMySQL.h"
#include "calendar/storage/providerSQLServer.h"
#include "platform/database/ConexionMySQL.h"
#include "session/esquema/EsquemaBase.h"
#include "support/BaseDePrueba.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace prueba {

inline bool hayMySQL()
{
    return !qEnvironmentVariable("TARVISOL_TEST_MYHOST").isEmpty();
}

// The test server's user, on `base` when given.
inline tarvisol::db::ConexionMySQL::Parametros administradorMySQL(const QString &base = QString())
{
    tarvisol::db::ConexionMySQL::Parametros p;
    p.Servidor = qEnvironmentVariable("TARVISOL_TEST_MYHOST");
    p.Puerto = qEnvironmentVariable("TARVISOL_TEST_MYPORT").toInt();
    p.Usuario = qEnvironmentVariable("TARVISOL_TEST_MYUSER");
    p.Clave = qEnvironmentVariable("TARVISOL_TEST_MYPASSWORD");
    p.BaseDeDatos = base;
    return p;
}

// The store's connection text for `base` as `usuario`: to the test server,
// or, with `puerto`, to a relay of the test's own there, at `servidor` (the
// machine's loopback when empty).
inline QString conexionMySQL(
    const QString &base, const QString &usuario, quint16 puerto = 0, QString servidor = QString())
{
    if (puerto != 0 && servidor.isEmpty())
        servidor = QStringLiteral("127.0.0.1");
    return QStringLiteral("Provider=Custom;Server=%1;Port=%2;Database=%3;Uid=%4")
        .arg(puerto ? servidor : qEnvironmentVariable("TARVISOL_TEST_MYHOST"),
            puerto ? QString::number(puerto) : qEnvironmentVariable("TARVISOL_TEST_MYPORT"), base,
            usuario);
}

// A MySQL database of its own with the two calendar tables, dropped at the
// end.
class BaseMySQL
{
public:
    BaseMySQL()
        : nombre(QStringLiteral("tarvisol_%1").arg(QRandomGenerator::global()->generate()))
    {
        if (!m_admin.Abrir(administradorMySQL())
            || !m_admin.Ejecutar(QStringLiteral("CREATE DATABASE ") + nombre))
            return;
        QFile ddl(QStringLiteral(TARVISOL_DDL_MYSQL));
        if (!ddl.open(QIODevice::ReadOnly))
            return;
        QString sinComentarios;
        for (const QString &linea : QString::fromUtf8(ddl.readAll()).split(QLatin1Char('\n')))
            if (!linea.trimmed().startsWith(QLatin1String("--")))
                sinComentarios += linea + QLatin1Char('\n');
        for (const QString &sentencia : sinComentarios.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!sentencia.trimmed().isEmpty() && !ejecuta(sentencia))
                return;
        valida = true;
        qputenv(tarvisol::calendar::providerMySQL::VariableClave,
            qEnvironmentVariable("TARVISOL_TEST_MYPASSWORD").toUtf8());
    }
    ~BaseMySQL()
    {
        if (m_admin.Abierta())
            m_admin.Ejecutar(QStringLiteral("DROP DATABASE IF EXISTS ") + nombre);
    }
    // Through a relay at `relevo`, when given (conexionMySQL).
    QString conexion(quint16 relevo = 0) const
    {
        return conexionMySQL(nombre, qEnvironmentVariable("TARVISOL_TEST_MYUSER"), relevo);
    }
    // A statement run apart from the provider (a DDL, another workstation's
    // change), reported when it fails.
    bool ejecuta(const QString &sql, const QVariantList &valores = {})
    {
        if (!m_otra.Abierta() && !m_otra.Abrir(administradorMySQL(nombre)))
            return false;
        if (m_otra.Ejecutar(sql, valores))
            return true;
        qWarning() << m_otra.UltimoError();
        return false;
    }
    // One value of one row, read apart from the provider.
    QVariant valor(const QString &sql, const QVariantList &valores = {})
    {
        if (!m_otra.Abierta() && !m_otra.Abrir(administradorMySQL(nombre)))
            return QVariant();
        tarvisol::db::Recordset rs = m_otra.AbrirRecordset(sql, valores);
        return rs.Eof() ? QVariant() : rs.Valor(0);
    }

    QString nombre;
    bool valida = false;

private:
    tarvisol::db::ConexionMySQL m_admin;
    tarvisol::db::ConexionMySQL m_otra;
};

// The calendar's stores: the program's database on each engine and MySQL.
inline void almacenes_data()
{
    QTest::addColumn<QString>("motor");
    for (const QString &m : motores())
        QTest::newRow(qPrintable(m)) << m;
    QTest::newRow("mysql") << QStringLiteral("mysql");
}

// One store of the calendar with two workstations on it, each with its own
// connection and provider.
class AlmacenDePrueba
{
public:
    explicit AlmacenDePrueba(const QString &motor)
        : motor(motor)
    {
        if (motor == QLatin1String("mysql")) {
            if (!hayMySQL())
                return;
            m_mysql = std::make_unique<BaseMySQL>();
            m_my1 = std::make_unique<tarvisol::calendar::providerMySQL>();
            m_my2 = std::make_unique<tarvisol::calendar::providerMySQL>();
            m_valida = m_mysql->valida && m_my1->OpenDB(m_mysql->conexion())
                && m_my2->OpenDB(m_mysql->conexion());
            return;
        }
        m_base = std::make_unique<BaseDePrueba>(motor);
        if (!m_base->valida() || !tarvisol::esquema::ActualizaEsquema(m_base->sesion()))
            return;
        m_otra = m_base->otraConexion();
        m_sql1 = std::make_unique<tarvisol::calendar::providerSQLServer>(&m_base->sesion());
        m_sql2 = std::make_unique<tarvisol::calendar::providerSQLServer>(m_otra.get());
        const QString texto = QStringLiteral("Provider=Custom;DSN=tarvisol");
        m_valida = m_otra && m_sql1->OpenDB(texto) && m_sql2->OpenDB(texto);
    }

    bool valida() const { return m_valida; }
    // Why a store is missing without failing the test (empty: a failure).
    QString razonParaOmitir() const
    {
        if (motor != QLatin1String("mysql"))
            return prueba::razonParaOmitir(motor);
        if (hayMySQL() || qEnvironmentVariableIsSet("TARVISOL_TEST_REQUIERE_MYSQL"))
            return QString();
        return QStringLiteral("Sin servidor MySQL de prueba (scripts/mysql-prueba.sh)");
    }
    tarvisol::calendar::CalendarDataProvider &puesto()
    {
        return m_my1 ? static_cast<tarvisol::calendar::CalendarDataProvider &>(*m_my1) : *m_sql1;
    }
    tarvisol::calendar::CalendarDataProvider &otroPuesto()
    {
        return m_my2 ? static_cast<tarvisol::calendar::CalendarDataProvider &>(*m_my2) : *m_sql2;
    }
    // One value of one row, read apart from the providers.
    QVariant valor(const QString &sql)
    {
        if (m_mysql)
            return m_mysql->valor(sql);
        const tarvisol::db::Recordset rs = m_otra->AbrirRecordset(sql);
        return rs.Eof() ? QVariant() : rs.Valor(0);
    }

    QString motor;

private:
    bool m_valida = false;
    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<tarvisol::db::ClsBaseDatos> m_otra;
    std::unique_ptr<tarvisol::calendar::providerSQLServer> m_sql1, m_sql2;
    std::unique_ptr<BaseMySQL> m_mysql;
    std::unique_ptr<tarvisol::calendar::providerMySQL> m_my1, m_my2;
};

} // namespace prueba

// Skips the row when the store could not be had and none was required, fails
// otherwise.
#define REQUIERE_ALMACEN(a)                                                                        \
    do {                                                                                           \
        if (!(a).valida()) {                                                                       \
            const QString razon_ = (a).razonParaOmitir();                                          \
            if (!razon_.isEmpty())                                                                 \
                QSKIP(qPrintable(razon_));                                                         \
            QFAIL(qPrintable(QStringLiteral("No se pudo preparar el almacén ") + (a).motor));      \
        }                                                                                          \
        QVERIFY2((a).motor != QLatin1String("mysql")                                               \
                || tarvisol::db::ConexionMySQL::DriverDisponible(),                                \
            "Falta libqt6sql6-mysql");                                                             \
    } while (false)

// For a test of the MySQL store alone: skips without a server unless one is
// required, then fails.
#define REQUIERE_MYSQL()                                                                           \
    do {                                                                                           \
        if (!prueba::hayMySQL()) {                                                                 \
            if (!qEnvironmentVariableIsSet("TARVISOL_TEST_REQUIERE_MYSQL"))                        \
                QSKIP("Sin servidor MySQL de prueba (scripts/mysql-prueba.sh)");                   \
            QFAIL("Se requiere el servidor MySQL de prueba (TARVISOL_TEST_MYHOST)");               \
        }                                                                                          \
        QVERIFY2(tarvisol::db::ConexionMySQL::DriverDisponible(), "Falta libqt6sql6-mysql");       \
    } while (false)
