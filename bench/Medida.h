#pragma once

// What the benchmarks share: the median and minimum of a series of times,
// the process's peak memory and the bare statements a screen runs, sent
// straight through Qt SQL without the program's layers.

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <vector>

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

} // namespace tarvisol::medida
