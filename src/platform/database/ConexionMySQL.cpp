#include "platform/database/ConexionMySQL.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvisol::db {

namespace {

QAtomicInt g_conexiones;
const QString Driver = QStringLiteral("QMYSQL");

QString textoError(const QSqlError &e)
{
    const QString t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("Error desconocido") : t;
}

} // namespace

ConexionMySQL::ConexionMySQL()
    : m_nombre(QStringLiteral("tarvisol_mysql_%1").arg(g_conexiones.fetchAndAddRelaxed(1)))
{
}

ConexionMySQL::~ConexionMySQL()
{
    Cerrar();
}

bool ConexionMySQL::DriverDisponible()
{
    return QSqlDatabase::isDriverAvailable(Driver);
}

bool ConexionMySQL::Abrir(const Parametros &p)
{
    Cerrar();
    m_error.clear();
    if (!DriverDisponible()) {
        m_error = QStringLiteral("No está instalado el controlador MySQL de Qt (QMYSQL)");
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Driver, m_nombre);
        db.setHostName(p.Servidor.trimmed().isEmpty() ? QStringLiteral("localhost") : p.Servidor);
        if (p.Puerto > 0)
            db.setPort(p.Puerto);
        db.setDatabaseName(p.BaseDeDatos);
        db.setUserName(p.Usuario);
        db.setPassword(p.Clave);
        QString opciones = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10");
        if (!p.Socket.isEmpty())
            opciones += QStringLiteral(";UNIX_SOCKET=") + p.Socket;
        db.setConnectOptions(opciones);
        if (db.open()) {
            m_abierta = true;
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET NAMES utf8mb4"));
            return true;
        }
        m_error = textoError(db.lastError());
    }
    QSqlDatabase::removeDatabase(m_nombre);
    return false;
}

void ConexionMySQL::Cerrar()
{
    if (!QSqlDatabase::contains(m_nombre))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_nombre);
    m_abierta = false;
}

bool ConexionMySQL::Ejecutar(
    const QString &sql, const QVariantList &valores, QVariant *nuevoId, int *filas)
{
    m_error.clear();
    if (!m_abierta) {
        m_error = QStringLiteral("La conexión MySQL no está abierta");
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(m_nombre, false));
    ++m_sentencias;
    if (!q.prepare(sql)) {
        m_error = textoError(q.lastError());
        return false;
    }
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        m_error = textoError(q.lastError());
        return false;
    }
    if (nuevoId)
        *nuevoId = q.lastInsertId();
    if (filas)
        *filas = q.numRowsAffected();
    return true;
}

Recordset ConexionMySQL::AbrirRecordset(const QString &sql, const QVariantList &valores)
{
    m_error.clear();
    if (!m_abierta) {
        m_error = QStringLiteral("La conexión MySQL no está abierta");
        return Recordset();
    }
    QSqlQuery q(QSqlDatabase::database(m_nombre, false));
    q.setForwardOnly(true);
    ++m_sentencias;
    if (!q.prepare(sql)) {
        m_error = textoError(q.lastError());
        return Recordset();
    }
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        m_error = textoError(q.lastError());
        return Recordset();
    }
    const QSqlRecord registro = q.record();
    QStringList campos;
    for (int i = 0; i < registro.count(); ++i)
        campos << registro.fieldName(i);
    QVector<QVariantList> filas;
    while (q.next()) {
        QVariantList fila;
        fila.reserve(campos.size());
        for (int i = 0; i < campos.size(); ++i)
            fila << q.value(i);
        filas.append(fila);
    }
    // A read that stops on an error failed: its rows so far are not the answer.
    if (q.lastError().isValid()) {
        m_error = textoError(q.lastError());
        return Recordset();
    }
    return Recordset(campos, filas);
}

} // namespace tarvisol::db
