/*
 * Numbers stock vouchers and automatic lots, spreads an outgoing quantity over lots and reads an
 * article's components. Both kinds of number are checked against what V_MV_STOCK already holds, so
 * a caller has to store its rows in the transaction that asked, or the same number can come out
 * again. The locks go through one helper with a fixed first key; the second is 0 for automatic
 * lots and a hash for an article in a deposit. Database failures are reported in the returned
 * value, which must be tested before the rest of it is used.
 */
#include "vouchers/numbering/NumerosStock.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Retenciones.h"
#include "session/ModGlobal.h"
#include "vouchers/numbering/Numeracion.h"

namespace tarvisol::stock {

namespace {

// The first key of the stock's PostgreSQL advisory locks (two-key form, a
// key space apart from the program's single-key locks).
constexpr int ClaseBloqueoStock = 17039;
// The second key of the automatic lots' lock; articles take hashes.
constexpr int BloqueoLoteAutomatico = 0;

// A hash that every workstation computes alike (FNV-1a), folded to 32 bits.
qint32 hashEstable(const QString &texto)
{
    // The constants, the order of the steps and the folding are part of the lock's identity:
    // workstations whose programs compute them differently would take different keys for the same
    // article and no longer wait for each other.
    quint64 h = 1469598103934665603ULL;
    for (const QChar c : texto) {
        h ^= c.unicode();
        h *= 1099511628211ULL;
    }
    // The upper half is folded into the lower one so that both count; the result is signed because
    // PostgreSQL's two-key advisory locks take 32-bit signed integers.
    return qint32(quint32(h ^ (h >> 32)));
}

// `que`: what the lock holds, as a wait that runs out names it ("la
// numeración de los lotes automáticos").
bool bloquea(db::ClsBaseDatos &s, qint32 clave, const QString &que)
{
    // Outside a transaction a PostgreSQL lock of this kind would end with its own statement and
    // protect nothing, so the call is refused, with the session's error list left empty.
    if (!s.EnTransaccion()) {
        s.Errors().Clear();
        return false;
    }
    if (s.motor() != db::Motor::PostgreSQL)
        return true; // the write transaction holds the database
    // Any login may take it, in a prepared transaction too: a wait that
    // runs out names who holds it.
    return db::EsperaCerrojoNombrado(s, que + QStringLiteral(" la retiene"),
        [&] {
            // Both lambdas must use the same pair of keys, otherwise the holder named after a wait
            // would be that of another lock.
            return s.Ejecutar(QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)"),
                { ClaseBloqueoStock, clave });
        },
        [&](QSqlDatabase &db) { return db::QuienTieneCerrojo(db, ClaseBloqueoStock, clave); });
}

} // namespace

bool BloqueaArticuloDeposito(db::ClsBaseDatos &s, const QString &articulo, const QString &deposito)
{
    // Blanks around the codes and the article's letter case do not change the lock: " ab1" and
    // "AB1" in deposit 1 both give "AB1|1". The bar keeps article A1 in deposit 2 apart from
    // article A in deposit 12.
    const QString clave = articulo.trimmed().toUpper() + QLatin1Char('|') + deposito.trimmed();
    qint32 h = hashEstable(clave);
    // Key 0 belongs to the automatic lots, so a hash of 0 moves to 1. Two articles that share a
    // hash merely wait for each other; the lock is wider than needed, never narrower.
    if (h == BloqueoLoteAutomatico)
        h = 1;
    return bloquea(s, h,
        QStringLiteral("el stock del artículo ") + articulo.trimmed()
            + QStringLiteral(" en el depósito ") + deposito.trimmed());
}

// Asks the numbering for a proposal, then looks that identity up in V_MV_STOCK and replaces the
// number only if it is found there. On a failure after the proposal the branch, number and letter
// are already filled in, so `ok` decides whether they count.
NumeroStock AsignarNumeroComprobante(
    db::ClsBaseDatos &s, const QString &tc, const QString &sucursal, const QString &letra)
{
    NumeroStock r;
    numeracion::PedidoNumero pedido;
    pedido.TC = tc;
    pedido.Sucursal = sucursal;
    pedido.Letra = letra;
    pedido.Uneg = ModGlobal::UnidadNegocio;
    pedido.avisar = false;
    const numeracion::NumeroComprobante n = numeracion::Obtener_Nro_Comprobante(s, pedido);
    if (!n.ok) {
        r.mensaje = n.mensaje;
        return r;
    }
    // From here on the branch and letter are those the numbering answered, not those asked for;
    // both lookups below must use them.
    r.Sucursal = n.Sucursal;
    r.Numero = n.Numero;
    r.Letra = n.Letra;
    const QString tc4 = ClsUtilidades::FormatoCodigo(tc.trimmed(), 4);
    const db::Recordset usado = s.AbrirRecordset(
        QStringLiteral("SELECT ID FROM V_MV_STOCK WHERE TC = ? AND IDCOMPROBANTE = ?"),
        { tc4, r.IdComprobante() });
    if (!usado.Abierto()) {
        r.mensaje = s.Errors().PrimeraDescripcion();
        return r;
    }
    if (!usado.Eof()) {
        // The identity is branch (positions 1 to 4), number (5 to 12) and letter (13). With branch
        // and letter fixed and the number zero-padded, the largest text is also the largest
        // number.
        const db::Recordset ultimo = s.AbrirRecordset(
            QStringLiteral("SELECT MAX(IDCOMPROBANTE) FROM V_MV_STOCK WHERE TC = ? "
                           "AND SUBSTR(IDCOMPROBANTE, 1, 4) = ? AND SUBSTR(IDCOMPROBANTE, 13, 1) = ?"),
            { tc4, r.Sucursal, r.Letra });
        if (!ultimo.Abierto()) {
            r.mensaje = s.Errors().PrimeraDescripcion();
            return r;
        }
        const QString maximo = ultimo.Eof() ? QString() : ultimo.Texto(0);
        // For "000100000123A" the eight characters after the branch are "00000123", so the next
        // number is 124, written below as "00000124".
        const qlonglong siguiente
            = maximo.isEmpty() ? 1 : ClsUtilidades::ConvierteALargo(maximo.mid(4, 8)) + 1;
        // A ninth digit would push the letter out of position 13 and break the lookups by
        // position.
        if (siguiente > 99999999) {
            r.mensaje = QStringLiteral("No quedan números de %1 para la sucursal %2 y la letra %3")
                            .arg(tc.trimmed(), r.Sucursal, r.Letra);
            return r;
        }
        r.Numero = QStringLiteral("%1").arg(siguiente, 8, 10, QLatin1Char('0'));
    }
    r.ok = true;
    return r;
}

QString ObtieneLoteAutomatico(db::ClsBaseDatos &s)
{
    // Without a transaction the lock is skipped and the lot is only a reading: another workstation
    // can be given the same one.
    if (s.EnTransaccion()
        && !bloquea(s, BloqueoLoteAutomatico,
            QStringLiteral("la numeración de los lotes automáticos")))
        return QString();
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT MAX(NROLOTE) FROM V_MV_STOCK WHERE SUBSTR(NROLOTE, 1, 1) = ' '"));
    if (!rs.Abierto())
        return QString();
    // MAX over no rows still returns one row, holding null, so the end-of-data test alone would
    // not catch the first lot.
    if (rs.Eof() || rs.Valor(0).isNull())
        return QStringLiteral("1");
    // A stored "   41" gives "42", without padding. The query sees only lots that begin with a
    // blank, so one stored unpadded is not counted the next time.
    const double maximo = ClsUtilidades::ConvierteAMoneda(rs.Texto(0).trimmed());
    return QString::number(qlonglong(maximo) + 1);
}

LotesArticulo ArticuloTieneLotes(
    db::ClsBaseDatos &s, const QString &articulo, const QString &deposito, double cantidad)
{
    LotesArticulo r;
    // This deposit text gets no lookup: the answer is no lots, with `ok` still true.
    if (deposito.trimmed().compare(QLatin1String("ELDELGRID"), Qt::CaseInsensitive) == 0)
        return r;
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT NROLOTE, CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = ? "
                       "AND CANTIDAD > 0 AND IDDEPOSITO = ? AND NROLOTE IS NOT NULL "
                       "ORDER BY NROLOTE"),
        { ClsUtilidades::FormatoCodigo(articulo, 25),
            ClsUtilidades::FormatoCodigo(deposito.trimmed(), 4) });
    if (!rs.Abierto()) {
        r.ok = false;
        return r;
    }
    r.tiene = !rs.Eof();
    // A quantity of 0 only answers whether there are lots; a negative one goes whole into a single
    // entry and keeps its sign.
    if (cantidad <= 0) {
        // What comes back goes into the first lot with stock, or without a
        // lot when there is none.
        if (cantidad < 0)
            r.Lotes.append(
                { r.tiene ? rs.Texto(0) : QString(), QString(), cantidad });
        return r;
    }
    // With lots of 5 and 3, a quantity of 6 takes 5 and 1, while 10 takes 5, 3 and a last entry of
    // 2 without a lot.
    double tomado = 0;
    for (const QVariantList &fila : rs.Filas()) {
        if (tomado >= cantidad)
            break;
        const double q = fila.value(1).toDouble();
        const double parte = qMin(q, cantidad - tomado);
        r.Lotes.append({ db::Recordset::ATexto(fila.value(0)), QString(), parte });
        tomado += parte;
    }
    if (cantidad > tomado)
        r.Lotes.append({ QString(), QString(), cantidad - tomado });
    return r;
}

InsumosArticulo IdArticuloTieneInsumos(db::ClsBaseDatos &s, const QString &articulo, bool soloVerifica)
{
    InsumosArticulo r;
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT IDARTICULOINSUMO, IDUNIDADINSUMO, CANTIDAD FROM V_MA_INSUMOS "
                       "WHERE IDARTICULO = ? ORDER BY ID"),
        { ClsUtilidades::FormatoCodigo(articulo.trimmed(), 25) });
    if (!rs.Abierto()) {
        r.ok = false;
        return r;
    }
    r.tiene = !rs.Eof();
    // `tiene` is already set here, so the list stays empty without meaning that the article has no
    // components.
    if (soloVerifica)
        return r;
    for (const QVariantList &fila : rs.Filas()) {
        r.Insumos.append({ db::Recordset::ATexto(fila.value(0)),
            db::Recordset::ATexto(fila.value(1)), fila.value(2).toDouble() });
    }
    return r;
}

QString ObtieneTextoEmpaquetado(const QString &texto)
{
    // The string is built from QChar values because a zero character inside a plain C literal
    // would end it.
    const QString relleno = QString(QChar(0)) + QChar(0xFF) + QLatin1Char('\n');
    return ClsUtilidades::QuitaCaracter(texto, relleno).trimmed();
}

int BuscaEnArreglo(const QStringList &arreglo, const QString &texto, int desde)
{
    // A negative `desde` starts at the first element; one past the end skips the loop and gives
    // -1.
    for (int i = qMax(desde, 0); i < arreglo.size(); ++i) {
        if (arreglo.at(i).compare(texto, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace tarvisol::stock
