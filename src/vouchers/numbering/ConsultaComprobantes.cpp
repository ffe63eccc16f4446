/*
 * Builds what a voucher list needs for each type: the resolved type, the columns, the SELECT with
 * its bound values, the cells and icon of each row, and the values handed back for the chosen one.
 * A caller resolves the selector first, then uses the plain code for columns, statement and rows.
 * Columns, cells and the final choice are tied together only by position, so a change of order in
 * one has to be made in the others. Apart from the filter that ArmaConsulta may rewrite in its
 * request, the functions keep no state between calls.
 */
#include "vouchers/numbering/ConsultaComprobantes.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"

#include <QRegularExpression>

namespace tarvisol::comprobantes {

using db::Recordset;

namespace {

// The type is trimmed and compared in any case, so " fc" equals "FC". Branches all over these
// functions rely on this instead of comparing codes directly.
bool es(const QString &tc, std::initializer_list<const char *> tipos)
{
    const QString t = tc.trimmed();
    for (const char *tipo : tipos) {
        if (t.compare(QLatin1String(tipo), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Types whose rows come from the purchase tables. ArmaConsulta has to test the pending "RMC"
// before asking this, since "RMC" belongs here too.
bool esCompra(const QString &tc)
{
    return es(tc, { "FCC", "NCC", "NCCP", "NDC", "RMC" });
}

// Types read from MV_ASIENTOS. Their number is pieced together from several columns and the
// supplier's name needs a separate lookup.
bool esDeAsientos(const QString &tc)
{
    return es(tc, { "NCPE", "NDPR" });
}

// The searched text as a LIKE pattern that finds it anywhere, taken literally.
QString contiene(const QString &texto)
{
    // " 50%_a " becomes "%50\%\_a%". The backslash only works as an escape because the statements
    // say ESCAPE '\' after each LIKE.
    QString r;
    for (const QChar c : texto.trimmed()) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return QLatin1Char('%') + r + QLatin1Char('%');
}

// The text is not trimmed here: a box holding only spaces does search, with the pattern "%%",
// which fits any name or number that is not NULL.
bool buscaAlgo(const QString &texto, const char *hint)
{
    return !texto.isEmpty() && texto.compare(QLatin1String(hint), Qt::CaseInsensitive) != 0;
}

// NULL, an invalid value and a text that is no number count as false; both 1 and -1 count as true.
bool verdadero(const Recordset &rs, const char *columna)
{
    const QVariant v = rs.Valor(QLatin1String(columna));
    return !v.isNull() && v.isValid() && Recordset::ATexto(v).toDouble() != 0;
}

// A cell of a date column: the value's own text form (the workstation's
// short date, and its time when it has one); sorted by its ISO text.
void celdaFecha(FilaConsulta &f, const Recordset &rs, const char *columna)
{
    const QDateTime d = rs.Fecha(QLatin1String(columna));
    // A value that does not read as a date is shown and sorted as its own text. Both lists still
    // get an entry, so the following cells keep their columns.
    if (!d.isValid()) {
        const QString t = rs.Texto(QLatin1String(columna)).trimmed();
        f.celdas << t;
        f.ordenes << t;
        return;
    }
    f.celdas << ModGlobal::TextoFechaLista(QVariant(d));
    // Year first and zero padded, so comparing the texts puts the moments in time order, which the
    // displayed form need not do.
    f.ordenes << d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A cell of an amount: the number's own text form (as kept, without
// trailing zeros, the workstation's decimal symbol); a text that is no
// number stays as it is.
void celdaImporte(FilaConsulta &f, const Recordset &rs, const char *columna)
{
    const QString t = rs.Texto(QLatin1String(columna));
    bool numero = false;
    const double valor = t.trimmed().toDouble(&numero);
    f.celdas << (numero ? ModGlobal::TextoNumero(valor) : t);
    f.ordenes << t;
}

// Adds exactly one entry to each list, which is how a cell and its sort text keep the same index.
void celda(FilaConsulta &f, const QString &texto)
{
    f.celdas << texto;
    f.ordenes << texto;
}

void celda(FilaConsulta &f, const Recordset &rs, const char *columna)
{
    celda(f, rs.Texto(QLatin1String(columna)));
}

// Gives the tag as the list spells it: "fc " becomes "FC", and a type without an image, such as
// "RM", becomes "Generico". The index is in range because "Generico" is itself in the list.
QString imagen(const QString &nombre)
{
    return EtiquetasImagenes().at(ObtieneIndiceImagen(nombre) - 1);
}

// " AND " and the extra condition, when there is one.
QString yFiltro(const QString &filtro)
{
    return filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + filtro;
}

} // namespace

const QStringList &EtiquetasImagenes()
{
    // FrmConsComprobantes::Imagen picks its drawings by position in this list, so a tag added or
    // moved here needs the same change in that table.
    static const QStringList etiquetas = { QStringLiteral("PR"), QStringLiteral("Anulado"),
        QStringLiteral("Aprobado"), QStringLiteral("FC"), QStringLiteral("NC"),
        QStringLiteral("ND"), QStringLiteral("OT"), QStringLiteral("Generico"),
        QStringLiteral("T3"), QStringLiteral("OC"), QStringLiteral("OCG") };
    return etiquetas;
}

// "T3" gives 9, and "RM", which has no tag, gives 8, the place of "Generico".
int ObtieneIndiceImagen(const QString &nombre)
{
    const QStringList &e = EtiquetasImagenes();
    for (int i = 0; i < e.size(); ++i) {
        if (e.at(i).compare(nombre.trimmed(), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return e.indexOf(QStringLiteral("Generico")) + 1;
}

// A text that matches no selector comes back as it was, with pending off. Since the resolved code
// is no selector either, a second call on the result would lose the pending mode, so callers
// resolve once and keep both values.
TipoConsulta ResuelveSelector(const QString &tc)
{
    struct Selector
    {
        const char *selector;
        const char *tc;
        bool pendientes;
    };
    // The last two are not marked pending: ArmaConsulta handles "FC" like the plain type, and its
    // "FP" branch asks for FINALIZADA = 0 in either mode.
    static const Selector selectores[] = {
        { "RM/PENDIENTES", "RM", true },
        { "NP/PENDIENTES", "NP", true },
        { "OT/PENDIENTES", "OT", true },
        { "RM/PENDIENTES_COMPRAS", "RMC", true },
        { "PR/PENDIENTES", "PR", true },
        { "FC/ANTICIPOS", "FC", false },
        { "FP/PENDIENTES", "FP", false },
    };
    for (const Selector &s : selectores) {
        if (tc.trimmed().compare(QLatin1String(s.selector), Qt::CaseInsensitive) == 0)
            return { QLatin1String(s.tc), s.pendientes };
    }
    return { tc, false };
}

// Each type gets six columns, in the order in which ArmaFila appends its cells. EligeFila reads
// the chosen row by these positions too.
QList<ColumnaConsulta> ColumnasConsulta(const QString &tc)
{
    using C = ColumnaConsulta;
    if (es(tc, { "OT", "FC", "RM", "ND", "NC", "NCFP", "OP", "NP", "FP", "GF" })) {
        return { C { QStringLiteral("FECHA"), 20 }, C { QStringLiteral("COMPROBANTE"), 15 },
            C { QStringLiteral("ID"), 5 }, C { QStringLiteral("NOMBRE"), 21 },
            C { QStringLiteral("Referencia"), 15 }, C { QStringLiteral("IMPORTE"), 10 } };
    }
    if (esCompra(tc) || esDeAsientos(tc)) {
        return { C { QStringLiteral("FECHA"), 13 }, C { QStringLiteral("COMPROBANTE"), 15 },
            C { QStringLiteral("PROVEEDOR"), 15 }, C { QStringLiteral("NOMBRE"), 21 },
            C { QStringLiteral("CONCEPTO"), 21 }, C { QStringLiteral("IMPORTE"), 10 } };
    }
    if (es(tc, { "PR" })) {
        return { C { QStringLiteral("FECHA"), 13 }, C { QStringLiteral("COMPROBANTE"), 15 },
            C { QStringLiteral("NOMBRE"), 21 }, C { QStringLiteral("ID"), 5 },
            C { QStringLiteral("Referencia"), 21 }, C { QStringLiteral("IMPORTE"), 10 } };
    }
    // Here the internal number comes first, and it is the cell EligeFila returns for this type,
    // not the one under COMPROBANTE.
    if (es(tc, { "T3" })) {
        return { C { QStringLiteral("Nº Int."), 7 }, C { QStringLiteral("FECHA"), 13 },
            C { QStringLiteral("COMPROBANTE"), 15 }, C { QStringLiteral("ID"), 4 },
            C { QStringLiteral("FH Envio"), 10 }, C { QStringLiteral("FH Recep"), 10 } };
    }
    // The voucher number is in the third column, where both EligeFila and the window's reading of
    // ticked rows look for it.
    if (es(tc, { "OC" })) {
        return { C { QStringLiteral("FECHA"), 13 }, C { QStringLiteral("PROVEEDOR"), 13 },
            C { QStringLiteral("COMPROBANTE"), 17 }, C { QStringLiteral("IMPORTE"), 9 },
            C { QStringLiteral("COMENTARIOS"), 15 }, C { QStringLiteral("Inf. Recepción"), 15 } };
    }
    return { C { QStringLiteral("FECHA"), 13 }, C { QStringLiteral("COMPROBANTE"), 15 },
        C { QStringLiteral("CUENTA"), 15 }, C { QStringLiteral("NOMBRE"), 21 },
        C { QStringLiteral("CONCEPTO"), 21 }, C { QStringLiteral("IMPORTE"), 10 } };
}

// Branches on type, pending mode and filter, from the particular to the general: pending "RMC" and
// "RM" must be tested before the branches that also accept those types. Each branch places the
// type's "?" before the search's, and the values are bound in that order at the end.
SentenciaConsulta ArmaConsulta(PedidoConsulta &p)
{
    SentenciaConsulta r;
    const QString tc = p.tc;
    const QString codigo = tc.trimmed();
    const bool conFiltro = !p.filtro.trimmed().isEmpty();
    const QString orden = QStringLiteral(" ORDER BY IDCOMPROBANTE DESC");

    // The search: the number's text takes the place of the name's.
    QString busqueda;
    QVariantList valoresBusqueda;
    if (buscaAlgo(p.nombre, HintNombre)) {
        busqueda = QStringLiteral(" AND NOMBRE LIKE ? ESCAPE '\\'");
        valoresBusqueda = { contiene(p.nombre) };
    }
    // Condition and value are replaced together, so the statement never has more placeholders than
    // values.
    if (buscaAlgo(p.numero, HintNumero)) {
        busqueda = QStringLiteral(" AND IDCOMPROBANTE LIKE ? ESCAPE '\\'");
        valoresBusqueda = { contiene(p.numero) };
    }
    // The filter is joined after an AND, where a second WHERE would break the statement. "WHERE
    // CUENTA = 1" is left as " CUENTA = 1"; a filter made of that word alone becomes blank and
    // yFiltro then adds nothing.
    const auto sinWhere = [&p]() {
        static const QRegularExpression where(
            QStringLiteral("where"), QRegularExpression::CaseInsensitiveOption);
        if (p.filtro.trimmed().contains(where))
            p.filtro.remove(where);
    };

    QString sql;
    bool conTipo = true;
    bool conBusqueda = true;
    if (es(tc, { "RMC" }) && p.pendientes) {
        sql = QStringLiteral(
                  "SELECT CUENTA, ANULADA, Nombre, TC, IDCOMPROBANTE, ID, FECHA, Importe "
                  "FROM C_RemitosPendientes WHERE TC = ?")
            + busqueda + yFiltro(p.filtro) + orden;
    } else if (es(tc, { "RM" }) && p.pendientes) {
        // With a filter, usaRemitoContado alone decides between the view of pending ones and
        // V_MV_CPTE. Without one, the view is used only if entregaParcialRemito is off as well.
        // The V_MV_CPTE variants have to ask for unfinished and unblocked vouchers themselves.
        if (conFiltro && p.usaRemitoContado) {
            // The empty OBSERVACIONES stands in for the column ArmaFila reads for "RM", so that
            // cell is blank.
            sql = QStringLiteral("SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, ID, "
                                 "FECHA, Importe, '' AS OBSERVACIONES FROM V_RemitosPendientes "
                                 "WHERE TC = ?")
                + busqueda + yFiltro(p.filtro) + orden;
        } else if (conFiltro) {
            sql = QStringLiteral(
                      "SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, ID, "
                      "FECHA, Importe, OBSERVACIONES, FechaHora_Grabacion FROM V_MV_CPTE "
                      "WHERE COMPLEMENTARIO = 0 AND TC = ?")
                + busqueda + yFiltro(p.filtro)
                + QStringLiteral(" AND FINALIZADA = 0 AND BLOQUEADA = 0") + orden;
        } else if (p.usaRemitoContado && !p.entregaParcialRemito) {
            sql = QStringLiteral("SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, ID, "
                                 "FECHA, Importe FROM V_RemitosPendientes WHERE TC = ?")
                + busqueda + orden;
        } else {
            sql = QStringLiteral("SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, ID, "
                                 "FECHA, Importe, Fechahora_grabacion, fechahora_modificacion FROM "
                                 "V_MV_CPTE WHERE COMPLEMENTARIO = 0 AND TC = ?")
                + busqueda + QStringLiteral(" AND FINALIZADA = 0 AND BLOQUEADA = 0") + orden;
        }
    } else if (es(tc, { "T3" })) {
        sql = QStringLiteral(
            "SELECT * FROM V_MV_CPTETERCEROS ORDER BY ID, IDCOMPROBANTE, IDCOMPLEMENTO");
        // The statement has no placeholder, so neither the type nor the searched texts may be
        // bound. The filter plays no part either.
        conTipo = conBusqueda = false;
    } else if (esDeAsientos(tc)) {
        // The caller's filter takes the place of SECUENCIA = 1 instead of adding to it. The two
        // search boxes have no effect on these types.
        sql = QStringLiteral("SELECT * FROM MV_ASIENTOS WHERE TC = ?")
            + (conFiltro ? QStringLiteral(" AND ") + p.filtro
                         : QStringLiteral(" AND SECUENCIA = 1"))
            + QStringLiteral(" ORDER BY SUCURSAL, NUMERO, LETRA DESC");
        conBusqueda = false;
    } else if (esCompra(tc)) {
        // "RMC" arrives here only when it is not pending.
        sql = QStringLiteral("SELECT * FROM C_MV_CPTE WHERE TC = ?") + busqueda + yFiltro(p.filtro)
            + orden;
    } else if (es(tc, { "OT" })) {
        // The same view is read with or without the pending mode.
        sql = QStringLiteral("SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, "
                             "IDCOMPLEMENTO, ID, FECHA, Importe, FechaHora_Grabacion, "
                             "FechaHora_Modificacion FROM V_OT_Pendientes WHERE TC = ?")
            + busqueda + yFiltro(p.filtro) + orden;
    } else if (es(tc, { "NP" }) && p.pendientes) {
        // FechaPreparacion and IdPalm are listed because ArmaFila needs them, the first for the
        // icon and the second for a cell. Without the pending mode this type falls to the last
        // branch.
        sql = QStringLiteral("SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, ID, "
                             "FECHA, Importe, FechaPreparacion, fechahora_grabacion, IdPalm, "
                             "Observaciones, fechahora_modificacion FROM V_MV_CPTE WHERE TC = ?")
            + busqueda + yFiltro(p.filtro) + QStringLiteral(" AND FINALIZADA = 0 AND ANULADA = 0")
            + orden;
    } else if (es(tc, { "PR" }) && p.pendientes) {
        // Both variants demand APROBADO = 1. With a filter the unfinished ones are picked from
        // V_MV_CPTE; without it V_PR_PENDIENTES is read.
        if (conFiltro) {
            sql = QStringLiteral("SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, ID, "
                                 "FECHA, Importe, comentarios, Fechahora_grabacion, "
                                 "fechahora_modificacion FROM V_MV_CPTE WHERE TC = ?")
                + busqueda + QStringLiteral(" AND APROBADO = 1") + yFiltro(p.filtro)
                + QStringLiteral(" AND FINALIZADA = 0") + orden;
        } else {
            sql = QStringLiteral("SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, ID, "
                                 "FECHA, Importe, comentarios FROM V_PR_PENDIENTES WHERE TC = ?")
                + busqueda + QStringLiteral(" AND APROBADO = 1") + orden;
        }
    } else if (es(tc, { "OC" })) {
        sinWhere();
        // The inner SELECT brings the lowest "IR" number that originated in the order. MIN keeps
        // it to a single value when there are several and gives NULL when there is none; ArmaFila
        // shows it as the last cell.
        sql = QStringLiteral(
                  "SELECT FECHA, CUENTA, NOMBRE, ANULADA, APROBADO, TC, IDCOMPROBANTE, ID, "
                  "Importe, comentarios, Garantia, (SELECT MIN(S.IDCOMPROBANTE) FROM "
                  "V_MV_STOCK S WHERE S.TC = 'IR' AND S.TC_ORIGEN = 'OC' AND "
                  "S.IDCOMPROBANTE_ORIGEN = C_MV_CPTE.IDCOMPROBANTE) AS INFRECEPCION "
                  "FROM C_MV_CPTE WHERE TC = ?")
            + busqueda
            + QStringLiteral(" AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0)")
            + yFiltro(p.filtro) + orden;
    } else if (es(tc, { "FP" })) {
        sinWhere();
        sql = QStringLiteral("SELECT CUENTA, ANULADA, Nombre, APROBADO, TC, IDCOMPROBANTE, ID, "
                             "FECHA, Importe, Fechahora_grabacion, fechahora_modificacion FROM "
                             "V_MV_CPTE WHERE TC = ?")
            + yFiltro(p.filtro) + busqueda + QStringLiteral(" AND FINALIZADA = 0") + orden;
    } else {
        // The second key gives a steady order to vouchers that share a number and differ in
        // IDCOMPLEMENTO, which matters when the list is read in pages.
        const QString ordenOtros
            = QStringLiteral(" ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO ASC");
        if (es(tc, { "RM" })) {
            // BLOQUEADA = 0 is asked only when there is no filter; a caller that sends one also
            // gets blocked vouchers unless its condition excludes them.
            sql = conFiltro ? QStringLiteral("SELECT * FROM V_MV_CPTE WHERE COMPLEMENTARIO = 0 AND "
                                             "TC = ?")
                    + busqueda + yFiltro(p.filtro)
                            : QStringLiteral("SELECT * FROM V_MV_CPTE WHERE COMPLEMENTARIO = 0 AND "
                                             "BLOQUEADA = 0 AND TC = ?")
                    + busqueda;
        } else {
            sql = QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = ?") + busqueda
                + yFiltro(p.filtro);
        }
        sql += ordenOtros;
    }
    // The order of these two steps follows the placeholders: first TC = ?, then the LIKE.
    if (conTipo)
        r.valores << codigo;
    if (conBusqueda)
        r.valores << valoresBusqueda;
    // Comes after the ORDER BY of whichever branch ran. 101 rows from row 100 add " LIMIT 101
    // OFFSET 100"; with filas at 0 everything is read and desde is ignored.
    if (p.filas > 0)
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(p.filas).arg(qMax(0, p.desde));
    r.sql = sql;
    return r;
}

// Reads the row the recordset stands on and does not move it. Three kinds of type return early
// with an icon of their own; the rest go on to the shared rules for cancelled and approved
// vouchers.
FilaConsulta ArmaFila(
    const QString &tc, bool pendientes, const Recordset &rs, const NombreProveedor &proveedor)
{
    FilaConsulta f;
    if (es(tc, { "T3" })) {
        celda(f, rs, "id");
        celdaFecha(f, rs, "Fecha");
        celda(f, rs, "IdComprobante");
        celda(f, rs, "IdComplemento");
        celdaFecha(f, rs, "FECHAENVIADO");
        celdaFecha(f, rs, "FECHARECIBIDO");
        f.imagen = imagen(tc);
        return f;
    }
    if (esCompra(tc)) {
        celdaFecha(f, rs, "Fecha");
        celda(f, rs, "IdComprobante");
        celda(f, rs, "Cuenta");
        celda(f, rs, "Nombre");
        // The blank holds the CONCEPTO column; without it the amount would move one column to the
        // left.
        celda(f, QString());
        celdaImporte(f, rs, "Importe");
    } else if (esDeAsientos(tc)) {
        celdaFecha(f, rs, "Fecha");
        // Branch, number and letter are joined without separators, and this joined text is what
        // EligeFila later returns as the voucher number.
        celda(f,
            rs.Texto(QStringLiteral("Sucursal")) + rs.Texto(QStringLiteral("Numero"))
                + rs.Texto(QStringLiteral("Letra")));
        celda(f, rs, "Cuenta");
        // An empty function is allowed and leaves the name blank; calling it unchecked would
        // throw.
        celda(f, proveedor ? proveedor(rs.Texto(QStringLiteral("Cuenta"))) : QString());
        celda(f, rs, "Detalle");
        celdaImporte(f, rs, "Importe");
        f.imagen = imagen(tc);
        return f;
    } else if (es(tc, { "PR" })) {
        celdaFecha(f, rs, "Fecha");
        celda(f, rs, "IdComprobante");
        celda(f, rs, "Nombre");
        celda(f, QString());
        celda(f, rs, "COMENTARIOS");
        celdaImporte(f, rs, "Importe");
    } else if (es(tc, { "OC" })) {
        celdaFecha(f, rs, "Fecha");
        celda(f,
            rs.Texto(QStringLiteral("Cuenta")) + QLatin1Char(' ')
                + rs.Texto(QStringLiteral("Nombre")));
        celda(f, rs, "IdComprobante");
        celdaImporte(f, rs, "Importe");
        celda(f, rs, "COMENTARIOS");
        celda(f, rs, "INFRECEPCION");
        // The later tests overwrite the earlier ones, so cancelled wins over guaranteed, and
        // guaranteed over the plain icon.
        f.imagen = imagen(QStringLiteral("OC"));
        if (verdadero(rs, "Garantia"))
            f.imagen = imagen(QStringLiteral("OCG"));
        if (verdadero(rs, "Anulada"))
            f.imagen = imagen(QStringLiteral("Anulado"));
        return f;
    } else {
        // The recording time is preferred because it carries the hour; the voucher's date is used
        // when that column is blank.
        celdaFecha(f, rs,
            rs.Texto(QStringLiteral("FechaHora_Grabacion")).trimmed().isEmpty()
                ? "Fecha"
                : "FechaHora_Grabacion");
        celda(f, rs, "IdComprobante");
        // For "OT" and "FC" this third cell is what EligeFila returns as IdComplemento. Types
        // without a value here get a blank to keep the columns aligned.
        if (es(tc, { "OT", "FC" }))
            celda(f, rs, "IdComplemento");
        else if (es(tc, { "NP" }))
            celda(f, rs, "IdPalm");
        else
            celda(f, QString());
        celda(f, rs, "Nombre");
        if (es(tc, { "NP", "RM" }))
            celda(f, rs, "Observaciones");
        else
            celda(f, QString());
        celdaImporte(f, rs, "Importe");
    }

    // Icons of the types that may be cancelled or approved.
    f.imagen = imagen(tc);
    // Cancelled is tested first and hides the approval. Purchases and "PR" never show the approved
    // icon.
    if (verdadero(rs, "Anulada")) {
        f.imagen = imagen(QStringLiteral("Anulado"));
    } else if (!esCompra(tc) && !es(tc, { "PR" }) && verdadero(rs, "APROBADO")) {
        f.imagen = imagen(QStringLiteral("Aprobado"));
    }
    // A pending order with a preparation date takes the approved icon. This runs last and would
    // cover the cancelled icon, but the pending "NP" statement already asks for ANULADA = 0.
    if (es(tc, { "NP" }) && pendientes && es(rs.Texto(QStringLiteral("TC")), { "NP" })
        && !rs.Valor(QStringLiteral("FechaPreparacion")).isNull())
        f.imagen = imagen(QStringLiteral("Aprobado"));
    return f;
}

// Fields that a type does not set stay null, not merely empty, and the window relies on that
// difference to keep its former values. No cells means no row, and nothing is set.
Eleccion EligeFila(const QString &tc, const QStringList &celdas, const QStringList &marcados)
{
    Eleccion e;
    if (celdas.isEmpty())
        return e;
    // Counts cells from 1; a position beyond the row gives a null text instead of failing.
    const auto c = [&celdas](int n) { return celdas.value(n - 1); };
    if (es(tc, { "OT", "NP", "FC", "RM", "ND", "NC", "NCFP", "OP", "FP", "GF" })) {
        e.NroComprobante = c(2);
        e.IdComplemento = c(3);
    } else if (es(tc, { "FCC", "NCC", "NCCP", "NDC", "RMC", "NCPE", "NDPR" })) {
        e.NroComprobante = c(2);
        e.Proveedor = c(3);
    } else if (es(tc, { "PR" })) {
        e.NroComprobante = c(2);
        e.IdComplemento = QStringLiteral("0");
    } else if (es(tc, { "T3" })) {
        e.NroComprobante = c(1);
        e.IdComplemento = QStringLiteral("0");
    } else if (es(tc, { "OC" })) {
        // Ticked rows win over the selected one: ticks on 12 and 15 give "12,15". A row must still
        // be selected, since without cells the function has already returned.
        e.NroComprobante = marcados.isEmpty() ? c(3) : marcados.join(QLatin1Char(','));
        e.IdComplemento = QStringLiteral("0");
    } else {
        e.NroComprobante = c(2);
    }
    return e;
}

db::Recordset AbreConsulta(
    db::ClsBaseDatos &base, const SentenciaConsulta &consulta, ErrObject &error)
{
    // Errors left by an earlier operation would otherwise be reported as the cause of this
    // failure.
    base.Errors().Clear();
    db::Recordset rs = base.AbrirRecordset(consulta.sql, consulta.valores);
    if (rs.Abierto())
        return rs;
    // Number and text are copied before the list is cleared, as they are gone afterwards. The
    // caller recognises the failure by the closed recordset.
    error.Number = base.Errors().PrimerNumero();
    error.Description = base.Errors().PrimeraDescripcion(QString());
    base.Errors().Clear();
    return rs;
}

} // namespace tarvisol::comprobantes
