/*
 * Answers stock questions along two paths. A balance in one unit comes from ControlStock, and a
 * sum by lot, series or position is built as a WHERE condition with a parallel list of bound
 * values that suma runs over V_MV_STOCK. Codes pass through fija to a fixed width before they are
 * compared. The session is handed in by the caller, and nothing is kept between calls.
 */
#include "stock/queries/ConsultasStock.h"

#include "voucherbase/UnidadesStock.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QVariantList>

namespace tarvisol::stock {

namespace {

QString fija(const QString &texto, int ancho)
{
    return ClsUtilidades::FormatoCodigo(texto, ancho);
}

// The balance of STK_SERIES_Y_LOTES, summed from the movements it groups:
// SQLite does not take a filter on its case-insensitive columns into a
// grouped view, which would read every movement.
double suma(db::ClsBaseDatos &s, const QString &condicion, const QVariantList &valores)
{
    // An SQL SUM without GROUP BY returns one row even when no movement matches, with a NULL
    // total, so Eof alone does not detect "no movements".
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT SUM(CANTIDAD) AS SALDOSTOCK FROM V_MV_STOCK WHERE ") + condicion,
        valores);
    return rs.Eof() ? 0 : ClsUtilidades::ConvierteAMoneda(rs.Texto(QStringLiteral("SALDOSTOCK")));
}

} // namespace

bool EsIgnorar(const QString &valor)
{
    // Compares the whole text without trimming; filtra trims before asking.
    return valor.compare(QLatin1String("Ignorar"), Qt::CaseInsensitive) == 0;
}

double ObtieneStock(db::ClsBaseDatos &s, const QString &IdArticulo, QString &IdDeposito,
    const QString &NroLote, const QString &NroSerie, const QString &IdPosicion, QString &IdUnidad)
{
    // Both must be "Ignorar" to get here: a blank lot with series "Ignorar" goes to the sum below,
    // where neither adds a filter. IdPosicion plays no part in this balance.
    if (EsIgnorar(NroLote) && EsIgnorar(NroSerie)) {
        if (EsIgnorar(IdDeposito))
            IdDeposito = fija(ModGlobal::Cfg(QStringLiteral("DepositoDefault")).trimmed(), 4);
        if (EsIgnorar(IdUnidad))
            IdUnidad = fija(s.BuscaValor(QStringLiteral("V_MA_ARTICULOS"), fija(IdArticulo, 25),
                                QStringLiteral("IDUNIDAD"), QStringLiteral("IDARTICULO"))
                                .trimmed(),
                4);
        double stock = 0;
        ControlStock(s, IdDeposito, IdArticulo, IdUnidad, stock);
        return stock;
    }

    // From here on IdDeposito and IdUnidad are left as given, and the unit does not narrow the
    // sum.
    const QString articulo = fija(IdArticulo, 25);
    const db::Recordset marcas = s.AbrirRecordset(
        QStringLiteral("SELECT USASERIE, USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = ?"), { articulo });
    QString condicion = QStringLiteral("IDARTICULO = ?");
    QVariantList valores { articulo };
    // Adds the clause and its value together, because the placeholders are bound by position. Only
    // the column name, a literal below, is put into the SQL text.
    const auto filtra = [&](const QString &valor, const char *columna, int ancho, bool recorta) {
        if (valor.trimmed().isEmpty() || EsIgnorar(valor.trimmed()))
            return;
        condicion += QStringLiteral(" AND %1 = ?").arg(QLatin1String(columna));
        valores << fija(recorta ? valor.trimmed() : valor, ancho);
    };
    filtra(IdDeposito, "IDDEPOSITO", 4, false);
    filtra(NroLote, "NROLOTE", 25, true);
    filtra(NroSerie, "NROSERIE", 25, true);
    filtra(IdPosicion, "IDPOSICION", 15, true);
    // An article without a master row gets both clauses.
    const QVariant usaSerie = marcas.Eof() ? QVariant() : marcas.Valor(QStringLiteral("USASERIE"));
    const QVariant usaLote = marcas.Eof() ? QVariant() : marcas.Valor(QStringLiteral("USALOTE"));
    if (marcas.Eof()) {
        condicion += QStringLiteral(" AND NROLOTE IS NULL AND NROSERIE IS NULL");
    } else if (!usaSerie.isNull() && !usaLote.isNull()) {
        const bool serie = usaSerie.toInt() != 0;
        const bool lote = usaLote.toInt() != 0;
        if (serie && !lote)
            condicion += QStringLiteral(" AND NROLOTE IS NULL");
        if (lote && !serie)
            condicion += QStringLiteral(" AND NROSERIE IS NULL");
    }
    return suma(s, condicion, valores);
}

double ObtieneStockLOTE(db::ClsBaseDatos &s, const QString &IdArticulo, const QString &IdDeposito,
    const QString &NroLote)
{
    // Article and deposit always filter here; "Ignorar" has no special meaning in this function.
    QString condicion = QStringLiteral("IDARTICULO = ? AND IDDEPOSITO = ?");
    QVariantList valores { fija(IdArticulo, 25), fija(IdDeposito, 4) };
    if (NroLote.isEmpty()) {
        condicion += QStringLiteral(" AND (NROLOTE = '' OR NROLOTE IS NULL)");
    } else {
        condicion += QStringLiteral(" AND NROLOTE = ?");
        valores << fija(NroLote.trimmed(), 25);
    }
    return suma(s, condicion, valores);
}

void ObtieneStockxEquiv(db::ClsBaseDatos &s, const QString &IdDeposito, const QString &IdArticulo,
    const QString &UdBase, const QString &udEquivBuscada, double &StockUdBase, double &StockEquiv)
{
    // Must run first, since the balance it leaves in StockUdBase is the quantity converted below.
    ControlStock(s, IdDeposito, IdArticulo, UdBase, StockUdBase);
    // ConvierteUnidad works on a copy, so the caller's UdBase stays unchanged.
    QString base = UdBase;
    StockEquiv = udEquivBuscada.isEmpty()
        ? 0
        : ConvierteUnidad(s, IdArticulo, base, StockUdBase, udEquivBuscada);
}

} // namespace tarvisol::stock
