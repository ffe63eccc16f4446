#pragma once

// What the stock update tests start from: the supplies book, the articles
// and the stock brought in before; and the voucher grids they update it
// from, written as "column=text" items.

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "voucherbase/Grillas.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace prueba {

// An article of the masters; a blank supplier stores none.
struct ArticuloStock
{
    const char *articulo;
    const char *descripcion;
    double costo;
    const char *proveedor;
};

// Stock of an article in deposit 1 by lot; a blank series stores none.
struct ExistenciaStock
{
    const char *articulo;
    const char *lote;
    const char *serie;
    double cantidad;
};

// The supplies book (PE), the articles, the composite COMP's two supplies
// (two C1 and half a C2) and the stock brought in before, in that order.
inline bool maestrosDeStock(tarvisol::db::ClsBaseDatos &s, const QList<ArticuloStock> &articulos,
    const QList<ExistenciaStock> &existencias)
{
    using tarvisol::ClsUtilidades::FormatoCodigo;
    Libro pe;
    pe.codigo = QStringLiteral("PE");
    pe.sistema = QStringLiteral("STOCK");
    pe.ultimo = 1;
    if (!InsertaLibro(s, pe))
        return false;
    for (const ArticuloStock &a : articulos) {
        if (!s.Ejecutar(
                QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, COSTO, "
                               "CUENTAPROVEEDOR) VALUES (?, ?, ?, ?)"),
                { FormatoCodigo(QLatin1String(a.articulo), 25), QLatin1String(a.descripcion),
                    a.costo, *a.proveedor ? QVariant(QLatin1String(a.proveedor)) : QVariant() }))
            return false;
    }
    for (const auto &[insumo, cantidad] :
        { std::pair<const char *, double> { "C1", 2 }, { "C2", 0.5 } }) {
        if (!s.Ejecutar(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IDARTICULOINSUMO, "
                                       "IDUNIDADINSUMO, CANTIDAD) VALUES (?, ?, 'UN', ?)"),
                { FormatoCodigo(QStringLiteral("COMP"), 25), QLatin1String(insumo), cantidad }))
            return false;
    }
    int secuencia = 0;
    for (const ExistenciaStock &e : existencias) {
        if (!s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, "
                                       "IDDEPOSITO, IDARTICULO, NROLOTE, NROSERIE, CANTIDAD) "
                                       "VALUES ('SI', '000100000001X', ?, '   1', ?, ?, ?, ?)"),
                { ++secuencia, FormatoCodigo(QLatin1String(e.articulo), 25), QLatin1String(e.lote),
                    *e.serie ? QVariant(QLatin1String(e.serie)) : QVariant(), e.cantidad }))
            return false;
    }
    return true;
}

// A grid line from "column=text" items separated by ";"; "(FF)" stands for
// the lot-series separator.
inline void poneLinea(tarvisol::comprobantes::ModeloGrilla &g, int fila, const QString &celdas)
{
    for (const QString &c : celdas.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int igual = c.indexOf(QLatin1Char('='));
        QString texto = c.mid(igual + 1);
        texto.replace(QStringLiteral("(FF)"), QString(QChar(0xFF)));
        g.setTextMatrix(fila, c.left(igual).toInt(), texto);
    }
}

// A voucher's grid with one line per item of `lineas`.
inline tarvisol::comprobantes::ModeloGrilla grilla(const QStringList &lineas)
{
    tarvisol::comprobantes::ModeloGrilla g(QStringLiteral("MSFlexGrid2"));
    g.setCols(97);
    g.setRows(int(lineas.size()) + 1);
    for (int i = 0; i < lineas.size(); ++i)
        poneLinea(g, i + 1, lineas.at(i));
    return g;
}

} // namespace prueba
