#pragma once

// What the benchmarks share: the median and minimum of a series of times,
// the process's peak memory and the bare statements a screen runs, sent
// straight through Qt SQL without the program's layers, or through the
// engine's own C interface (sqlite3, libpq) on the same connection.

#include <QDateTime>
#include <QSqlDriver>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariantList>

#include <algorithm>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace tarvisol::medida {

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double minimo(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// "median / minimum" in milliseconds.
inline QString tiempos(const std::vector<double> &v)
{
    return QStringLiteral("%1 / %2").arg(mediana(v), 0, 'f', 1).arg(minimo(v), 0, 'f', 1);
}

// Whether a screen is within its target: 1.5 times its floor, or one frame
// (16 ms) where the floor is under 10 ms. Judged on the medians and on the
// minimums: on a machine that others load, a round that waited for a core
// says little, and the fastest round of each is the nearest to its own cost.
inline QString objetivo(const std::vector<double> &pantalla, const std::vector<double> &piso)
{
    auto cumple = [](double p, double m) { return m < 10 ? p <= 16 : p <= 1.5 * m; };
    const bool medianas = cumple(mediana(pantalla), mediana(piso));
    const bool minimos = cumple(minimo(pantalla), minimo(piso));
    return QStringLiteral("%1 (min %2, %3)")
        .arg(medianas ? QStringLiteral("met") : QStringLiteral("MISSED"),
            QString::number(minimo(piso) > 0 ? minimo(pantalla) / minimo(piso) : 0, 'f', 2),
            minimos ? QStringLiteral("met") : QStringLiteral("missed"));
}

// A value of /proc/self/status in MB ("VmHWM" the peak, "VmRSS" the current).
inline double memoriaMB(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray clave = QByteArray(campo) + ':';
    for (const QByteArray &linea : f.readAll().split('\n')) {
        if (linea.startsWith(clave))
            return linea.mid(clave.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Starts the peak anew at the current size, so that the next reading of the
// peak says what the steps after this call needed.
inline void reiniciaPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Runs one statement bare: prepared, its values bound as the session binds
// them (date-times as text), every value of every row read. Returns the rows,
// or -1 when it failed.
inline int sentenciaDesnuda(const QSqlDatabase &base, const QString &sql,
    const QVariantList &valores)
{
    QSqlQuery q(base);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return -1;
    for (const QVariant &v : valores) {
        q.addBindValue(v.typeId() == QMetaType::QDateTime
                ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                : v);
    }
    if (!q.exec())
        return -1;
    const int columnas = q.record().count();
    int filas = 0;
    while (q.next()) {
        for (int i = 0; i < columnas; ++i)
            q.value(i);
        ++filas;
    }
    return filas;
}

// A value as the session binds it: date-times as text.
inline QVariant valorLigado(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime
        ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        : v;
}

// The statement's "?" marks as libpq's "$n", leaving quoted texts alone.
inline QByteArray marcasPostgres(const QString &sql)
{
    QString r;
    r.reserve(sql.size() + 16);
    int n = 0;
    QChar comilla;
    for (const QChar c : sql) {
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('?')) {
            r += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        r += c;
    }
    return r.toUtf8();
}

// The same as sentenciaDesnuda, through the engine's C interface on the
// connection Qt SQL holds (SQLite keeps the session's functions and
// collations): prepared, bound, every value of every row read as the engine
// hands it. The floor under Qt SQL's own cost.
inline int sentenciaC(const QSqlDatabase &base, const QString &sql, const QVariantList &valores)
{
    const QVariant h = base.driver()->handle();
    if (qstrcmp(h.typeName(), "sqlite3*") == 0) {
        sqlite3 *db = *static_cast<sqlite3 *const *>(h.data());
        sqlite3_stmt *st = nullptr;
        const QByteArray texto = sql.toUtf8();
        if (sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &st, nullptr)
            != SQLITE_OK)
            return -1;
        int i = 0;
        for (const QVariant &v0 : valores) {
            const QVariant v = valorLigado(v0);
            ++i;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Bool:
            case QMetaType::UInt:
                sqlite3_bind_int64(st, i, v.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(st, i, v.toDouble());
                break;
            default:
                if (v.isNull()) {
                    sqlite3_bind_null(st, i);
                } else {
                    const QByteArray t = v.toString().toUtf8();
                    sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
            }
        }
        int filas = 0;
        const int columnas = sqlite3_column_count(st);
        int r;
        while ((r = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < columnas; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    (void)sqlite3_column_int64(st, c);
                    break;
                case SQLITE_FLOAT:
                    (void)sqlite3_column_double(st, c);
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    (void)sqlite3_column_text(st, c);
                    (void)sqlite3_column_bytes(st, c);
                }
            }
            ++filas;
        }
        sqlite3_finalize(st);
        return r == SQLITE_DONE ? filas : -1;
    }
    // libpq's handle is named by its struct or by its typedef.
    if (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0) {
        PGconn *con = *static_cast<PGconn *const *>(h.data());
        std::vector<QByteArray> textos;
        std::vector<const char *> punteros;
        textos.reserve(valores.size());
        for (const QVariant &v0 : valores) {
            const QVariant v = valorLigado(v0);
            if (v.isNull()) {
                textos.emplace_back();
                punteros.push_back(nullptr);
                continue;
            }
            textos.push_back(v.typeId() == QMetaType::Bool ? QByteArray(v.toBool() ? "1" : "0")
                                                          : v.toString().toUtf8());
            punteros.push_back(textos.back().constData());
        }
        PGresult *res = PQexecParams(con, marcasPostgres(sql).constData(), int(punteros.size()),
            nullptr, punteros.data(), nullptr, nullptr, 0);
        if (PQresultStatus(res) != PGRES_TUPLES_OK && PQresultStatus(res) != PGRES_COMMAND_OK) {
            PQclear(res);
            return -1;
        }
        const int filas = PQntuples(res);
        const int columnas = PQnfields(res);
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < columnas; ++c)
                (void)PQgetvalue(res, f, c);
        PQclear(res);
        return filas;
    }
    return -1;
}

// What a screen benchmark's main does once its application exists: reads
// how many rows to generate and how many rounds to time (arguments 1 and 2),
// writes the table's heading, then measures on SQLite and, when the
// environment names a server as for the tests, on PostgreSQL. `mide(engine,
// rows, rounds, out)` answers whether its figures came out.
template <class Mide>
int CorreEnMotores(const QStringList &args, int cuantasPorDefecto, const char *cabecera, Mide mide)
{
    const int cuantas = args.size() > 1 ? args.at(1).toInt() : cuantasPorDefecto;
    const int vueltas = args.size() > 2 ? args.at(2).toInt() : 7;
    QTextStream out(stdout);
    out << cabecera;
    out.flush();
    bool bien = mide(QStringLiteral("sqlite"), cuantas, vueltas, out);
    if (!qEnvironmentVariable("TARVISOL_TEST_PGHOST").isEmpty())
        bien = mide(QStringLiteral("postgresql"), cuantas, vueltas, out) && bien;
    return bien ? 0 : 1;
}

} // namespace tarvisol::medida
