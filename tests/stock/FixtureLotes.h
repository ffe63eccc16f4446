#pragma once

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"

#include <QVariant>

#include <tuple>
#include <utility>

namespace prueba {

// Stock of an article in a deposit by lot and series (null: none).
inline bool existencia(tarvisol::db::ClsBaseDatos &s, const QVariant &lote, const QVariant &serie,
    double cantidad, const QString &art = QStringLiteral("A"), const QString &dep = QStringLiteral("1"))
{
    using tarvisol::ClsUtilidades::FormatoCodigo;
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, IDDEPOSITO, "
                                     "NROLOTE, NROSERIE, CANTIDAD) VALUES ('AJP', '000100000001X', ?, ?, ?, ?, ?)"),
        { FormatoCodigo(art, 25), FormatoCodigo(dep, 4), lote, serie, cantidad });
}

// Positions of deposit 1 entered in the order C03, B07, A01, and the
// balances of article "A" in units: A01 lot L1 3, C03 lot L2 4, B07 lot L2 2,
// 1 without position; besides, 7 at a position the deposit does not know
// and 0 of lot L3 at A01, which no dialog lists.
inline bool posicionesDeA(tarvisol::db::ClsBaseDatos &s)
{
    using tarvisol::ClsUtilidades::FormatoCodigo;
    for (const auto &[pos, orden] : { std::pair<const char *, int> { "A01", 2 }, { "B07", 1 }, { "C03", 0 } }) {
        if (!s.Ejecutar(QStringLiteral("INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION, ORDENINGRESO) "
                                       "VALUES (?, ?, ?)"),
                { FormatoCodigo(QStringLiteral("1"), 4), QLatin1String(pos), orden }))
            return false;
    }
    for (const auto &[pos, lote, saldo] : { std::tuple<QVariant, QVariant, double> { "C03", "L2", 4 },
             { "B07", "L2", 2 }, { "A01", "L1", 3 }, { "Z99", "L1", 7 }, { "A01", "L3", 0 },
             { QVariant(), QVariant(), 1 } }) {
        if (!s.Ejecutar(QStringLiteral("INSERT INTO AC_SALDOSLAYOUT (IDDEPOSITO, IDPOSICION, IDARTICULO, "
                                       "NROLOTE, IDUNIDADBASE, SALDO) VALUES (?, ?, ?, ?, ?, ?)"),
                { FormatoCodigo(QStringLiteral("1"), 4), pos, FormatoCodigo(QStringLiteral("A"), 25), lote,
                    FormatoCodigo(QStringLiteral("UN"), 4), saldo }))
            return false;
    }
    return true;
}

} // namespace prueba
