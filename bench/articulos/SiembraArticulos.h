#pragma once

// The 100,000 articles of the article benchmarks, with their barcodes,
// packings, DUN codes, supplier codes and price lists.

#include "platform/database/ClsBaseDatos.h"

#include <QString>
#include <QVariantList>

namespace tarvisol::medida::articulos {

// Article n (1 to `articulos`) is code 1000000 + n, stored right-aligned in
// 25 characters as numeric codes are; its barcode is "779" and ten digits,
// every second article has a first packing ("780..."), every fifth a second,
// every tenth a third, every twentieth a fourth ("781" to "783..."), every
// fourth a DUN code ("1779" and ten digits). It comes from supplier
// "PR" and n % 50 under its code "P" and n, and is "X" and n in the purchase
// list 2; the sales list 1 prices every article too.
inline const QString Lista = QStringLiteral("2");

inline QString numero(const char *prefijo, int n)
{
    return QLatin1String(prefijo) + QString::number(1000000000LL + n);
}
inline QString codigoDe(int n)
{
    return QString::number(1000000 + n);
}
inline QString proveedorDe(int n)
{
    return QStringLiteral("PR%1").arg(n % 50);
}

inline bool llena(db::ClsBaseDatos &s, int articulos)
{
    // Fixed widths, so that each code's blanks to 25 characters are a literal.
    const auto cada = [](int k, const char *prefijo, int ancho) {
        const QString texto = QStringLiteral("'%1%2' || CAST(1000000000 + I AS VARCHAR(10))")
                                  .arg(QString(25 - ancho, QLatin1Char(' ')), QLatin1String(prefijo));
        return k == 1 ? texto
                      : QStringLiteral("CASE WHEN I % %1 = 0 THEN %2 END").arg(k).arg(texto);
    };
    const QString articulo = QStringLiteral("'%1' || CAST(1000000 + I AS VARCHAR(10))")
                                 .arg(QString(18, QLatin1Char(' ')));
    const QString serie = QStringLiteral(
        "WITH RECURSIVE N(I) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT I + 1 FROM N WHERE I < ?) ");
    const QString fichas = serie
        + QStringLiteral(
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdUnidad, codigobarra, "
            "CODIGOBARRA1, UMCB1, CODIGOBARRA2, UMCB2, CODIGOBARRA3, UMCB3, CODIGOBARRA4, UMCB4, "
            "CODIGOBARRADUN, UD_TTE, CodigoArtProveedor, CuentaProveedor, IdTipo, Precio1, COSTO) "
            "SELECT %1, 'Articulo ' || CAST(I AS VARCHAR(10)), 'UN', %2, %3, 'CJ', %4, 'CJ', "
            "%5, 'PAL', %6, NULL, %7, 'CAM', 'P' || CAST(I AS VARCHAR(10)), "
            "'PR' || CAST(I % 50 AS VARCHAR(10)), '   1', I % 1000, I % 700 FROM N")
              .arg(articulo, cada(1, "779", 13), cada(2, "780", 13), cada(5, "781", 13),
                  cada(10, "782", 13), cada(20, "783", 13), cada(4, "1779", 14));
    const QString precios = serie
        + QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, "
                         "IDARTICULOPROVEEDOR, idunidad) SELECT ?, ?, %1, %2, 'UN' FROM N")
              .arg(articulo);
    // In parts, each within the session's statement time.
    for (int desde = 1; desde <= articulos; desde += 50000) {
        const int hasta = qMin(articulos, desde + 49999);
        if (!s.Ejecutar(fichas, { desde, hasta })
            || !s.Ejecutar(precios.arg(QStringLiteral("NULL")),
                { desde, hasta, QStringLiteral("   1"), QStringLiteral("V") })
            || !s.Ejecutar(precios.arg(QStringLiteral("'X' || CAST(I AS VARCHAR(10))")),
                { desde, hasta, QStringLiteral("   2"), QStringLiteral("C") }))
            return false;
    }
    return s.Ejecutar(QStringLiteral("ANALYZE V_MA_ARTICULOS"))
        && s.Ejecutar(QStringLiteral("ANALYZE V_MA_PRECIOS"));
}

} // namespace tarvisol::medida::articulos
