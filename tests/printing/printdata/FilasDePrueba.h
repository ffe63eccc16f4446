#pragma once

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Recordset.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"

#include <QStringList>

namespace prueba {

// The workstation key the cases fill the print work table under.
inline const QString Puesto = QStringLiteral("PUESTO|ANA");

// Starts a case anew on the workstation `Puesto`: no session, comma decimals,
// dot thousands and amounts of two decimals.
inline void reiniciaPuesto()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::ReiniciaRegional();
    ModGlobal::Regional().SimboloDecimal = QStringLiteral(",");
    ModGlobal::Regional().SimboloMiles = QStringLiteral(".");
    ModGlobal::CantidadDecimales = QStringLiteral("2");
    ModGlobal::ClaveMaquina = Puesto;
}

// Runs one statement of a fixture; false (with the session's error) when it fails.
inline bool ejecuta(tarvisol::db::ClsBaseDatos &s, const QString &sql, const QVariantList &v = {})
{
    return s.Ejecutar(sql, v);
}

// The workstation's rows of the print work table in ID order, one text each:
// the row kind and every column it sets (key columns aside), "COL=value".
inline QStringList filasAuxiliares(tarvisol::db::ClsBaseDatos &s, const QString &clave,
    const QStringList &omitir = { QStringLiteral("ENCABEZADO"), QStringLiteral("IMPORTEENLETRAS") })
{
    static const QStringList columnas = [] {
        QStringList c { QStringLiteral("TIPO"), QStringLiteral("SECCION"), QStringLiteral("ENCABEZADO"),
            QStringLiteral("PIEDEPAGINA"), QStringLiteral("IMPORTEENLETRAS") };
        for (int i = 1; i <= 17; ++i)
            c << QStringLiteral("COLUMNA%1").arg(i);
        c << QStringLiteral("CANTIDAD_ORIGEN");
        return c;
    }();
    QStringList r;
    const tarvisol::db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT * FROM AUX_MV_CPTE WHERE USUARIO = ? ORDER BY ID"), { clave });
    for (int i = 0; i < rs.RecordCount(); ++i) {
        tarvisol::db::Recordset f = rs;
        f.setAbsolutePosition(i + 1);
        QStringList partes;
        for (const QString &c : columnas) {
            if (omitir.contains(c))
                continue;
            const QVariant v = f.Valor(c);
            if (v.isNull())
                continue;
            const QString texto = c == QLatin1String("CANTIDAD_ORIGEN")
                ? QString::number(f.Numero(c))
                : f.Texto(c);
            partes << (c == QLatin1String("TIPO") ? texto : c.toLower() + QLatin1Char('=') + texto);
        }
        r << partes.join(QLatin1Char('|'));
    }
    return r;
}

// Shows both lists when they differ, row by row.
inline bool mismasFilas(const QStringList &obtenidas, const QStringList &esperadas)
{
    if (obtenidas == esperadas)
        return true;
    for (int i = 0; i < qMax(obtenidas.size(), esperadas.size()); ++i) {
        const QString o = obtenidas.value(i, QStringLiteral("<ninguna>"));
        const QString e = esperadas.value(i, QStringLiteral("<ninguna>"));
        qWarning("%s fila %d\n  obtenida: %s\n  esperada: %s", o == e ? "  " : "!!", i + 1,
            qPrintable(o), qPrintable(e));
    }
    return false;
}

} // namespace prueba
