/*
 * Looks up an article's units, converts quantities through the coefficients of S_TA_EQUIV, sums
 * stock from V_MV_STOCK and fills the equivalent quantities of a grid row. Both public conversions
 * go through convierte, which gets a coefficient and an operator from IdArticuloTieneEquivalencias
 * and applies them in the direction asked for. The source unit travels by reference, because the
 * lookup may write the article's base unit into it.
 */
#include "voucherbase/UnidadesStock.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ParametrosGenerales.h"
#include "voucherbase/Grillas.h"
#include "voucherbase/PipeSeriesLotes.h"

namespace tarvisol::stock {

namespace {

QString codigo(const QString &texto, int ancho)
{
    return ClsUtilidades::FormatoCodigo(texto, ancho);
}

} // namespace

QString ObtieneUnidadBase(db::ClsBaseDatos &s, const QString &Articulo)
{
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = ?"),
        { codigo(Articulo, 25) });
    return rs.Eof() ? QString() : rs.Texto(QStringLiteral("IDUNIDAD")).trimmed();
}

Equivalencia IdArticuloTieneEquivalencias(db::ClsBaseDatos &s, const QString &Articulo,
    const QString &UnidadEquivalente, QString &UnidadBase)
{
    Equivalencia r;
    const QString u = UnidadBase.isEmpty() ? ObtieneUnidadBase(s, Articulo) : UnidadBase;
    r.SinUnidad = u.trimmed().isEmpty();
    // UnidadBase is written only past this point, so a caller's empty unit stays empty when the
    // article has no base unit.
    if (r.SinUnidad)
        return r;
    UnidadBase = u;
    const QString sql = QStringLiteral("SELECT COEFICIENTE FROM S_TA_EQUIV WHERE IDARTICULO = ? "
                                       "AND IDUNIDAD = ? AND IDUNIDAD_EQUIV = ?");
    const QString articulo = codigo(Articulo.trimmed(), 25);
    const QString base = codigo(UnidadBase.trimmed(), 4);
    const QString equivalente = codigo(UnidadEquivalente.trimmed(), 4);
    // This row says how many equivalent units make one base unit, so going to the base divides:
    // with a coefficient of 12, 24 equivalent units are 24 / 12 = 2 base units.
    db::Recordset rs = s.AbrirRecordset(sql, { articulo, base, equivalente });
    if (!rs.Eof()) {
        r.existe = true;
        r.Coeficiente = rs.Numero(QStringLiteral("COEFICIENTE"));
        r.Operador = QStringLiteral("/");
        return r;
    }
    // The row stored the other way round is read only when the direct one is missing. Here one
    // equivalent unit is COEFICIENTE base units, so 2 of them at 12 are 2 * 12 = 24.
    rs = s.AbrirRecordset(sql, { articulo, equivalente, base });
    if (!rs.Eof()) {
        r.existe = true;
        r.Coeficiente = rs.Numero(QStringLiteral("COEFICIENTE"));
        r.Operador = QStringLiteral("*");
    }
    return r;
}

namespace {

// Both directions share the cases; `inversa` goes from B to A.
double convierte(db::ClsBaseDatos &s, const QString &Articulo, QString &UnidadA, double Cantidad,
    const QString &UnidadB, bool inversa)
{
    // Zero needs no coefficient: no query runs, and an empty UnidadA is left empty.
    if (Cantidad == 0)
        return 0;
    if (UnidadA.compare(UnidadB, Qt::CaseInsensitive) == 0)
        return Cantidad;
    // UnidadA takes the place of the base unit and UnidadB that of the equivalent one, so the
    // operator that comes back describes the way from B to A.
    const Equivalencia e = IdArticuloTieneEquivalencias(s, Articulo, UnidadB, UnidadA);
    // A coefficient of 0 would divide by nothing: no usable equivalence.
    if (!e.existe || e.Coeficiente == 0)
        return inversa ? Cantidad : 0;
    // Going from A to B turns the operator around, and inversa uses it as it is. With "/" and 12,
    // 2 A become 2 * 12 = 24 B, and inversely 24 B become 24 / 12 = 2 A.
    const bool multiplica = (e.Operador == QLatin1String("/")) != inversa;
    return multiplica ? Cantidad * e.Coeficiente : Cantidad / e.Coeficiente;
}

} // namespace

double ConvierteUnidad(db::ClsBaseDatos &s, const QString &Articulo, QString &UnidadA,
    double Cantidad, const QString &UnidadB)
{
    return convierte(s, Articulo, UnidadA, Cantidad, UnidadB, false);
}

double ConvierteUnidadInversa(db::ClsBaseDatos &s, const QString &Articulo, QString &UnidadA,
    double Cantidad, const QString &UnidadB)
{
    return convierte(s, Articulo, UnidadA, Cantidad, UnidadB, true);
}

bool ControlStock(db::ClsBaseDatos &s, const QString &IdDeposito, const QString &IdArticulo,
    const QString &Equivalencia, double &Stock)
{
    if (IdArticulo.trimmed().isEmpty())
        return true;
    const bool todos = IdDeposito.trimmed().isEmpty();
    // The balances of STK_SALDOS_UNIDADES and STK_STOCK_UDKG, summed from
    // the movements they group: SQLite does not take a filter on their
    // case-insensitive columns into a grouped view.
    QString sql;
    QVariantList valores;
    if (ModGlobal::UsaStockUnidadKg) {
        sql = QStringLiteral("SELECT SUM(CANTIDADUD) AS STOCK FROM V_MV_STOCK WHERE IDARTICULO = ?");
        valores << codigo(IdArticulo, 25);
    } else {
        const QString unidad = codigo(Equivalencia, 4);
        // A movement in the asked unit adds its CANTIDAD, and one in another unit whose base is
        // the asked unit adds its CANTIDADUD. Asking for UN, a line of 5 UN and a line of 2 CJ
        // with CANTIDADUD 24 give 29. The NULL test is needed because a comparison with NULL is
        // not true and would drop the row.
        sql = QStringLiteral("SELECT SUM(CASE WHEN IDUNIDAD = ? THEN CANTIDAD ELSE CANTIDADUD END) AS STOCK "
                             "FROM V_MV_STOCK WHERE IDARTICULO = ? AND (IDUNIDAD = ? OR (IDUNIDADBASE = ? "
                             "AND (IDUNIDAD IS NULL OR IDUNIDADBASE <> IDUNIDAD)))");
        // The values follow the question marks from left to right: the unit of the CASE, the
        // article, then the unit twice. The deposit's clause comes at the end, so its value must
        // be appended last.
        valores << unidad << codigo(IdArticulo, 25) << unidad << unidad;
    }
    if (!todos) {
        sql += QStringLiteral(" AND IDDEPOSITO = ?");
        valores << codigo(IdDeposito, 4);
    }
    const db::Recordset rs = s.AbrirRecordset(sql, valores);
    // Stock is not touched on this path and keeps the caller's value.
    if (!rs.Abierto())
        return false;
    Stock = rs.Eof() ? 0 : ClsUtilidades::ConvierteAMoneda(rs.Texto(QStringLiteral("STOCK")));
    return true;
}

void CompletaCantidadesEquivalentes(db::ClsBaseDatos &s, comprobantes::ModeloGrilla &Grilla)
{
    const int r = Grilla.Row;
    // A quantity that cannot be read counts as 0, so the converted columns then show zero instead
    // of keeping an old figure.
    const double cantidad = stock::LeeCantidad(Grilla.TextMatrix(r, 7)).value_or(0);
    const auto completa = [&](int columna, const QString &unidad) {
        if (Grilla.TextMatrix(r, 9).compare(unidad, Qt::CaseInsensitive) == 0) {
            Grilla.setTextMatrix(r, columna, Grilla.TextMatrix(r, 10));
            return;
        }
        // Each call works on its own copy, since ConvierteUnidad may write the base unit into it;
        // column 5 of the grid stays as it was.
        QString desde = Grilla.TextMatrix(r, 5).trimmed();
        Grilla.setTextMatrix(r, columna,
            ModGlobal::TextoNumero(ConvierteUnidad(s, Grilla.TextMatrix(r, 0), desde, cantidad, unidad)));
    };
    if (Grilla.TextMatrix(r, 94).compare(QLatin1String("-1"), Qt::CaseInsensitive) != 0)
        completa(63, ModGlobal::UnidadMedidaBL);
    completa(62, ModGlobal::UnidadMedidaM3);
    completa(64, ModGlobal::UnidadMedidaKG);
}

} // namespace tarvisol::stock
