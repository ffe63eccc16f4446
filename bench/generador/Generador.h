#pragma once

#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace tarvisol::db {
class ClsBaseDatos;
}

// Fills a benchmark database with generated rows on SQLite or PostgreSQL:
// every table through prepared statements of many rows each, bound values
// only, inside large transactions. The same seed gives the same rows.
namespace tarvisol::generador {

// Rows of one table inserted through one prepared statement of up to
// `filasPorSentencia` rows; the last, shorter batch gets its own statement.
class InsercionMasiva
{
public:
    InsercionMasiva(db::ClsBaseDatos &base, const QString &tabla, const QStringList &columnas,
        int filasPorSentencia = 100);

    // Adds one row (one value per column); sends a batch when it is full.
    bool Agrega(const QVariantList &fila);
    // Sends what is left.
    bool Termina();

    qint64 Filas() const { return m_filas; }
    QString Error() const { return m_error; }

private:
    bool envia(int filas);
    QString sentencia(int filas) const;

    db::ClsBaseDatos &m_base;
    QString m_tabla;
    QStringList m_columnas;
    int m_porSentencia;
    QSqlQuery m_llena;
    QVariantList m_pendientes;
    qint64 m_filas = 0;
    QString m_error;
};

// What the work-order generator makes.
struct OpcionesOrdenes
{
    int ordenes = 100000;
    int tareasPorOrden = 3; // task lines of each order
    int estadosPorOrden = 2; // status movements of each order
    int clientes = 2000;
    int tecnicos = 40;
    int estados = 12; // status catalogue rows
    int mantenimientos = 500; // maintenance plans (machines)
    int porcentajeFinalizadas = 40;
    int porcentajeAnuladas = 3;
    int porcentajeFacturadas = 20; // each applied by one voucher, some by two
    int ordenesPorTransaccion = 10000;
    // The task lines as the task list shows them: their order's estimated
    // start, a real end a day later when the order is finished, priorities
    // 1 to 4 by line, a second technician on every seventh line and a rich
    // additional text on every fifth (the lines' numbers counted from 1).
    bool tareasCompletas = false;
    QDate desde = QDate(2020, 1, 1); // first estimated start
    int dias = 2000; // days over which the starts spread
};

// What the calendar generator makes: users who share their agendas and the
// events of their agendas and of the group agenda over some years, a share
// of them recurring series (some started years ago) with exceptions.
struct OpcionesCalendario
{
    int usuarios = 50;
    int compartidasPorUsuario = 4; // other users' agendas each user may see
    int eventos = 200000; // every row of CalendarEvents: masters and exceptions too
    int porMilMaestros = 10; // recurrence masters per thousand events (1%)
    int excepcionesPorMaestro = 4; // changed or deleted occurrences of each series
    int porcentajeGrupal = 10; // events of the group agenda
    int porcentajeAvisos = 30; // events near `hoy` that keep a pending reminder
    int eventosPorTransaccion = 20000;
    QDate hoy = QDate::currentDate(); // the events run up to half a year after it
    int anios = 5; // years of history before that
};

// Generates the rows of a benchmark on an open session whose schema exists.
// Each family of rows has a method of its own; later families (calendar,
// users, agendas) are added beside them.
class Generador
{
public:
    explicit Generador(db::ClsBaseDatos &base, quint32 semilla = 20261213);

    // Technicians, status catalogue and maintenance plans the orders name.
    bool MaestrosOrdenes(const OpcionesOrdenes &o);
    // Work orders ("OT", numbered 0001 + 8 digits + "X", complement 0) with
    // their task lines, status movements and applying vouchers ("FC").
    bool Ordenes(const OpcionesOrdenes &o);

    // Users (TA_USUARIOS) USR01.., each letting the next users see his agenda
    // (MV_AGENDASCOMPARTIDAS); technicians already generated are tied to the
    // user of their number.
    bool Usuarios(const OpcionesCalendario &o);
    // Calendar events of the users' agendas and of the group agenda: plain
    // events, recurrence masters with their patterns, and exceptions (moved
    // and deleted occurrences) of those series.
    bool Calendario(const OpcionesCalendario &o);

    // Refreshes the planner's statistics of the generated tables.
    void Analiza();

    QString Error() const { return m_error; }
    qint64 FilasEscritas() const { return m_filas; }

    // The number of the n-th generated order (n from 1).
    static QString NumeroOrden(int n);
    // The code of the n-th technician and of the n-th status (from 1).
    static QString CodigoTecnico(int n);
    static QString CodigoEstado(int n);
    // The name of the n-th generated user (from 1).
    static QString Usuario(int n);
    // The users whose agendas the n-th user may see, by name.
    static QStringList AgendasCompartidasCon(int n, const OpcionesCalendario &o);

protected:
    // Runs `paso` inside a transaction; commits when it returns true.
    bool enTransaccion(const std::function<bool()> &paso);
    bool falla(const QString &error);
    int azar(int hasta) { return int(m_azar.bounded(quint32(hasta))); }
    static QString fechaTexto(const QDateTime &f);

    db::ClsBaseDatos &m_base;
    QRandomGenerator m_azar;
    QString m_error;
    qint64 m_filas = 0;
};

} // namespace tarvisol::generador
