#pragma once

// The engine's plan of a statement, for tests that check an index serves it.

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Recordset.h"

#include <QStringList>

namespace prueba {

// The statement with its values written in as literals (EXPLAIN cannot be
// prepared on PostgreSQL).
inline QString ConLiterales(
    const tarvisol::db::ClsBaseDatos &s, QString sql, const QVariantList &valores)
{
    for (const QVariant &v : valores) {
        const int i = int(sql.indexOf(QLatin1Char('?')));
        sql.replace(i, 1, s.ValorSQL(v));
    }
    return sql;
}

// One line per step of the plan, as the engine words it.
inline QString PlanDeConsulta(
    tarvisol::db::ClsBaseDatos &s, const QString &sql, const QVariantList &valores)
{
    QStringList lineas;
    if (s.motor() == tarvisol::db::Motor::SQLite) {
        auto rs = s.AbrirRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, valores);
        for (; !rs.Eof(); rs.MoveNext())
            lineas << rs.Texto(QStringLiteral("detail"));
    } else {
        // On a table this small the planner would read it whole: ask it what
        // it does when the index is worth it.
        s.Ejecutar(QStringLiteral("SET enable_seqscan = off"));
        auto rs = s.AbrirRecordset(QStringLiteral("EXPLAIN ") + ConLiterales(s, sql, valores));
        for (; !rs.Eof(); rs.MoveNext())
            lineas << rs.Texto(0);
        s.Ejecutar(QStringLiteral("SET enable_seqscan = on"));
    }
    return lineas.join(QLatin1Char('\n'));
}

} // namespace prueba
