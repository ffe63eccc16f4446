#include "session/AdaptaSQLOracle.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

namespace ModGlobal {

bool SesionEnOracle()
{
    return BaseDatos().CadenaConexion().contains(QLatin1String("oracle"), Qt::CaseInsensitive);
}

QString AdaptaSQLOracle(const QString &sql)
{
    return AdaptaSQLOracle(sql, SesionEnOracle());
}

QString AdaptaSQLOracle(const QString &sql, bool esOracle)
{
    if (!esOracle)
        return sql;

    if (tarvisol::ClsUtilidades::CuentaPalabras(sql) < 2) {
        if (sql.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("LENGTH");
        return sql;
    }

    if (!sql.contains(QLatin1String("top "), Qt::CaseInsensitive))
        return sql;

    // The first "top" anywhere, as the row limit is expected right after the
    // SELECT; the count runs up to the "*" of the column list.
    const int top = sql.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    const QString cabeza = sql.left(top);
    const QString cola = sql.mid(top + 3);
    const int asterisco = cola.indexOf(QLatin1Char('*'));
    if (asterisco < 0)
        return sql;
    const QString filas = cola.left(asterisco);
    const QString resto = cola.mid(asterisco + 1);
    return cabeza + QStringLiteral(" * ") + resto + QStringLiteral(" WHERE ROWNUM <= ") + filas;
}

} // namespace ModGlobal
