#include "session/Configuracion.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

using tarvisol::db::ClsBaseDatos;

namespace ModGlobal {

QString TablaConfiguracion;

namespace {

QString tabla()
{
    if (TablaConfiguracion.trimmed().isEmpty())
        TablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    return TablaConfiguracion;
}

QString lee(ClsBaseDatos &base, const QString &clave, QString *valorAux)
{
    auto rs = base.AbrirRecordset(QStringLiteral("SELECT VALOR, VALORAUX FROM ") + tabla()
                                      + QStringLiteral(" WHERE CLAVE = ?"),
                                  { clave.trimmed() });
    QString valor = QStringLiteral(" ");
    if (rs.Eof()) {
        if (valorAux)
            valorAux->clear();
    } else {
        valor = rs.Texto(QStringLiteral("VALOR"));
        if (valorAux)
            *valorAux = rs.Texto(QStringLiteral("VALORAUX"));
    }
    if (clave.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && valor.trimmed().isEmpty())
        valor = QStringLiteral("1");
    return valor;
}

void graba(ClsBaseDatos &base, const QString &clave, const QVariant &valor, const QString &valorAux,
           bool politicaNegocio, const QString &grupo, bool recortar)
{
    const QString t = tabla();
    QString v = valor.toString();
    if (recortar)
        v = v.trimmed();
    const QString aux = valorAux.trimmed();
    const QString k = clave.trimmed().toUpper();
    // One statement: two workstations writing the same new key leave one row.
    QString sql = QStringLiteral("INSERT INTO ") + t
        + QStringLiteral(" (CLAVE, VALOR, VALORAUX, GRUPO, PoliticaNegocio) VALUES (?, ?, ?, ?, ?) "
                         "ON CONFLICT (CLAVE) DO UPDATE SET VALOR = excluded.VALOR, "
                         "GRUPO = excluded.GRUPO, PoliticaNegocio = excluded.PoliticaNegocio");
    if (!valorAux.isEmpty())
        sql += QStringLiteral(", VALORAUX = excluded.VALORAUX");
    base.Ejecutar(sql, { k, v, valorAux.isEmpty() ? QVariant() : QVariant(aux), grupo,
                         politicaNegocio ? 1 : 0 });
    base.Conexion().Errors.Clear();
}

} // namespace

QString Cfg(const QString &clave, QString *valorAux)
{
    if (!BaseDatos().Conectado())
        return QString();
    return lee(BaseDatos(), clave, valorAux);
}

QString Cfg2(const QString &clave, QString *valorAux)
{
    return lee(BaseDatos(), clave, valorAux);
}

QString CfgJX(const QString &clave, QString *valorAux)
{
    return lee(BaseEstadistica(), clave, valorAux);
}

void GrabaDfg(const QString &clave, const QVariant &valor, const QString &valorAux,
              bool politicaNegocio, const QString &grupo, bool recortar)
{
    graba(BaseDatos(), clave, valor, valorAux, politicaNegocio, grupo, recortar);
}

void GrabaCfgJX(const QString &clave, const QVariant &valor, const QString &valorAux,
                bool politicaNegocio, const QString &grupo, bool recortar)
{
    graba(BaseEstadistica(), clave, valor, valorAux, politicaNegocio, grupo, recortar);
}

} // namespace ModGlobal
