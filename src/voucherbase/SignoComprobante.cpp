/*
 * Works out the sign of a voucher type from its row in V_TA_CPTE and from fixed lists of types,
 * and looks for the "spnl" movement that comes from a voucher. Each function makes one read with
 * bound values on the session it is given and changes no data.
 */
#include "voucherbase/SignoComprobante.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"

namespace tarvisol::stock {

namespace {

bool unoDe(const QString &tc, std::initializer_list<const char *> lista)
{
    for (const char *t : lista) {
        if (tc.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

int SignoComprobante(db::ClsBaseDatos &s, const QString &tc, bool libroIVA, bool debitoProveedor,
    bool *existe)
{
    if (existe)
        *existe = false;
    // If a code has several rows, only the first by TALONARIO is used.
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT ES, Signo FROM V_TA_CPTE WHERE CODIGO = ? ORDER BY TALONARIO"),
        { ClsUtilidades::FormatoCodigo(tc.trimmed(), 4) });
    if (rs.Eof())
        return 0;
    if (existe)
        *existe = true;
    // The type is compared as the caller passed it: a blank around it makes
    // it no known type.
    int signo = 0;
    if (!libroIVA) {
        const QString es = rs.Texto(QStringLiteral("ES"));
        if (es.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
            signo = 1;
        else if (es.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
            signo = -1;
        else if (unoDe(tc, { "IR", "AJP", "FCC", "NDC", "FPC", "NC", "RMC" }))
            signo = 1;
        else if (unoDe(tc, { "VS", "AJN", "FC", "ND", "FP", "NCC", "RM", "TR" }))
            signo = -1;
    } else if (unoDe(tc, { "ND" })) {
        // The types in this list and the next take their VAT sign from the code alone: "FC" gives
        // 1 even when its row holds a Signo of -1.
        signo = debitoProveedor ? -1 : 1;
    } else if (unoDe(tc, { "FCC", "NDC", "FC", "TK", "TKFC", "FP", "FPC" })) {
        signo = 1;
    } else if (rs.Valor(QStringLiteral("Signo")).isNull()) {
        signo = unoDe(tc, { "NC", "NCC", "NCP", "NCCP" }) ? -1 : 1;
    } else {
        signo = int(rs.Entero(QStringLiteral("Signo")));
    }
    // An unlisted type without a usable ES, or a stored Signo of 0, arrives here as 0 and becomes
    // 1. That leaves 0 to mean that no row was read.
    return signo == 0 ? 1 : signo;
}

bool TieneSPNL(db::ClsBaseDatos &s, const QString &tcp, const QString &idCpte)
{
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT ID FROM V_MV_STOCK WHERE TC = 'spnl' AND TC_ORIGEN = ? "
                       "AND IDCOMPROBANTE_ORIGEN = ?"),
        { tcp, idCpte });
    return !rs.Eof();
}

} // namespace tarvisol::stock
