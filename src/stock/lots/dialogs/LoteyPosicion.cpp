/*
 * Spreads a requested quantity over the positions, and optionally lots, where a deposit holds an
 * article. CargaDatos lays out the grid, reads the balances and then either proposes quantities or
 * restores the earlier distribution. The grid is the working state: the editing methods change or
 * check its quantity column, and Aceptar reads it back. Only when Aceptar finds every row and the
 * total acceptable does it pack the result into Posiciones and Lotes.
 */
#include "stock/lots/dialogs/LoteyPosicion.h"

#include "stock/lots/dialogs/CantidadesLotes.h"
#include "voucherbase/PipeSeriesLotes.h"
#include "voucherbase/UnidadesStock.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/NombrePropio.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

namespace tarvisol::stock {

using namespace lotes;

namespace {

const QString AvisoPosicion = QStringLiteral("Aviso al Operador");
const QString PreguntaPosicion = QStringLiteral("Aviso al Operador!!!");

} // namespace

LoteyPosicion::LoteyPosicion()
{
    MSFlexGrid1.setCols(2);
    MSFlexGrid1.setRows(2);
}

// Expects the opener's fields to be set already. The flags come first because the caption, the
// layout and the reading depend on them, and the widths last because they are fitted to the filled
// grid. With neither EsPosicion nor EsLote the caption keeps its earlier text.
void LoteyPosicion::CargaDatos(db::ClsBaseDatos &s)
{
    EsPosicionYLote = EsPosicion && EsLote;
    const QString deposito = QStringLiteral(" (Deposito: ") + Deposito + QLatin1Char(')');
    if (EsPosicionYLote)
        Caption = QStringLiteral("Posiciones y Lotes") + deposito;
    else if (EsPosicion)
        Caption = QStringLiteral("Posiciones") + deposito;
    else if (EsLote)
        Caption = QStringLiteral("Números de Lote") + deposito;
    Etiqueta = ClsUtilidades::NombrePropio(ArticuloDescripcion);
    inicializaGrid();
    verificaAnteriores(s);
    // If no stock row was added, this is the heading row 0, which CeldaEditable refuses.
    MSFlexGrid1.Row = MSFlexGrid1.Rows() - 1;
    MSFlexGrid1.Col = 4;
    AjustaAnchoColumnas(MSFlexGrid1, Medida);
}

void LoteyPosicion::inicializaGrid()
{
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    g.Clear();
    g.setCols(5);
    for (int c = 0; c < 5; ++c)
        g.setColWidth(c, 960); // the grid's own width
    // The index belongs to the previous contents; a stale one would make an ordinary position
    // count as the deposit's row.
    m_filaDeposito = -1;
    // A grid without positions is not laid out: it keeps its empty data row.
    if (!EsPosicion)
        return;
    // Only the heading is left, so the rows read later are appended from row 1.
    g.setRows(1);
    g.setTextMatrix(0, 0, QStringLiteral("POSICION"));
    // Without lots the column is narrowed to nothing instead of removed, so available and quantity
    // stay at columns 3 and 4 in both modes.
    if (EsPosicionYLote)
        g.setTextMatrix(0, 1, QStringLiteral("LOTE"));
    else
        g.setColWidth(1, 0);
    g.setTextMatrix(0, 2, QStringLiteral("UNIDAD"));
    g.setTextMatrix(0, 3, QStringLiteral("DISPONIBLE"));
    g.setTextMatrix(0, 4, QStringLiteral("CANT."));
    g.setColAlignment(0, 3);
    g.setColAlignment(1, 3);
}

// Appends one row per position with stock, then one for the stock without position, and finally
// fills the quantities. A failed read returns at once, so in that case nothing is proposed or
// restored.
void LoteyPosicion::verificaAnteriores(db::ClsBaseDatos &s)
{
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    PosicionesLotes anteriores;
    if (EsConsultaDePosicionLote)
        anteriores = DescomponePosicionCantidadLote(PosicionesAnteriores, LotesAnteriores);
    const bool conLotes = EsPosicionYLote;
    if (!EsConsultaDePosicionLote && !EsPosicion)
        return;
    const QString deposito = ClsUtilidades::FormatoCodigo(Deposito, 4);
    const QString articulo = ClsUtilidades::FormatoCodigo(Articulo, 25);
    // The order decides which stock proponeCantidades takes first: by lot, then by the position's
    // entry order. The join on IDPOSICION drops balances without a position, which the second
    // query reads.
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT S.IDPOSICION, S.NROLOTE, S.IDUNIDADBASE, COALESCE(S.SALDO, 0) AS DISPONIBLE "
                       "FROM AC_SALDOSLAYOUT S, MA_POSICIONES P "
                       "WHERE S.IDDEPOSITO = P.IDDEPOSITO AND S.IDPOSICION = P.IDPOSICION "
                       "AND S.IDDEPOSITO = ? AND S.IDARTICULO = ? AND S.SALDO > 0 "
                       "ORDER BY COALESCE(S.NROLOTE, ''), P.ORDENINGRESO, S.IDPOSICION"),
        { deposito, articulo });
    // The dialog opens with the rows read so far: a failure stops the
    // filling and goes to the error log.
    const auto fallo = [&](const db::Recordset &leido) {
        if (leido.Abierto())
            return false;
        ModGlobal::AnotaLog(QStringLiteral("VerificaAnteriores"),
            s.Errors().PrimeraDescripcion(QStringLiteral("no se leyeron las posiciones")));
        s.Errors().Clear();
        return true;
    };
    if (fallo(rs))
        return;
    // Balances are kept in the stock's unit; the line counts in its own.
    const auto disponible = [&](const QVariant &unidad, const QVariant &saldo) {
        QString ud = IUNIDAD;
        return TextoCantidad(ConvierteUnidadInversa(s, Articulo, ud,
            ClsUtilidades::ConvierteAMoneda(db::Recordset::ATexto(saldo)),
            ClsUtilidades::FormatoCodigo(db::Recordset::ATexto(unidad), 4)));
    };
    // A new row's quantity starts at 0 only with lots; otherwise it is left unset until a proposal
    // or an earlier quantity fills it.
    for (const QVariantList &fila : rs.Filas()) {
        const int f = g.Rows();
        g.setRows(f + 1);
        g.setTextMatrix(f, 0, db::Recordset::ATexto(fila.value(0)).trimmed());
        if (conLotes)
            g.setTextMatrix(f, 1, db::Recordset::ATexto(fila.value(1)).trimmed());
        g.setTextMatrix(f, 2, IUNIDAD);
        g.setTextMatrix(f, 3, disponible(fila.value(2), fila.value(3)));
        if (conLotes)
            g.setTextMatrix(f, 4, QStringLiteral("0"));
    }
    const db::Recordset resto = s.AbrirRecordset(
        QStringLiteral("SELECT COALESCE(SALDO, 0) AS SALDO, IDUNIDADBASE FROM AC_SALDOSLAYOUT "
                       "WHERE IDDEPOSITO = ? AND IDARTICULO = ? AND IDPOSICION IS NULL"),
        { deposito, articulo });
    if (fallo(resto))
        return;
    // Unlike the positions, this row is not filtered by balance, so it can show zero or a negative
    // amount as available.
    if (!resto.Eof()) {
        m_filaDeposito = g.Rows();
        g.setRows(m_filaDeposito + 1);
        g.setTextMatrix(m_filaDeposito, 0, QStringLiteral("DEPOSITO ") + Deposito);
        g.setTextMatrix(m_filaDeposito, 3,
            disponible(resto.Valor(QStringLiteral("IDUNIDADBASE")), resto.Valor(QStringLiteral("SALDO"))));
        g.setTextMatrix(m_filaDeposito, 4, QStringLiteral("0"));
    }
    if (!EsConsultaDePosicionLote) {
        proponeCantidades();
        return;
    }
    // The last element of Posiciones is not read. value(i) yields an empty text where the other
    // lists are shorter, while at(i) would go out of range.
    for (int i = 0; i + 1 < anteriores.Posiciones.size(); ++i) {
        const QString posicion = anteriores.Posiciones.at(i).trimmed();
        const QString cantidad = anteriores.Cantidades.value(i).trimmed();
        // An empty position stands for the deposit's own row, as Aceptar packs it; without such a
        // row the entry is dropped.
        if (posicion.isEmpty()) {
            if (m_filaDeposito > 0)
                g.setTextMatrix(m_filaDeposito, 4, cantidad);
            continue;
        }
        const QString lote = anteriores.Lotes.value(i).trimmed();
        // The first matching row takes the quantity. An entry whose position no longer has a row
        // is lost, which leaves the sum short for Aceptar to deal with.
        for (int f = 1; f < g.Rows(); ++f) {
            if (f == m_filaDeposito)
                continue;
            if (g.TextMatrix(f, 0).compare(posicion, Qt::CaseInsensitive) == 0
                && (!conLotes || g.TextMatrix(f, 1).compare(lote, Qt::CaseInsensitive) == 0)) {
                g.setTextMatrix(f, 4, cantidad);
                break;
            }
        }
    }
}

// Fills the rows from the top, each up to its available amount, until the request is used up. With
// 10 requested and 4, 3 and 8 available, the rows get 4, 3 and 3. If the stock runs out first, the
// rest stays unassigned. Both callers start from rows without quantities.
void LoteyPosicion::proponeCantidades()
{
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    const Monto pedido = AMonto(Cantidad1);
    // A single data row takes the whole request even beyond its available amount; Aceptar refuses
    // the excess.
    if (g.Rows() == 2) {
        g.setTextMatrix(1, 4, TextoMonto(pedido));
        return;
    }
    Monto resta = pedido;
    for (int f = 1; f < g.Rows() && resta != 0; ++f) {
        const Monto q = MontoDeTexto(g.TextMatrix(f, 4));
        // A negative balance counts as nothing available, otherwise the row would receive a
        // negative quantity.
        const Monto disponible = qMax<Monto>(0, MontoDeTexto(g.TextMatrix(f, 3)));
        if (resta + q <= disponible) {
            g.setTextMatrix(f, 4, TextoMonto(resta + q));
            resta = 0;
        } else {
            g.setTextMatrix(f, 4, TextoMonto(disponible));
            // The remainder is taken from the sum of all the rows, so it allows for what this row
            // held before.
            resta = pedido - AMonto(SumaFilas(-1));
        }
    }
}

// Fills only blank units, so a unit already present is kept; row 1 must exist.
void LoteyPosicion::completaTodoIgual()
{
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    const QString primero = g.TextMatrix(1, 2).trimmed();
    for (int f = 1; f < g.Rows(); ++f) {
        if (g.TextMatrix(f, 2).trimmed().isEmpty())
            g.setTextMatrix(f, 2, primero);
    }
}

bool LoteyPosicion::CeldaEditable(int fila, int columna) const
{
    return fila >= 1 && fila < MSFlexGrid1.Rows() && columna == 4;
}

// Checks the text against the grid's current Row and Col, so the caller must have made the edited
// cell current. An accepted quantity is not written here; a refused one sets CeldaInvalida and
// shows a message.
bool LoteyPosicion::CampoValida(const QString &texto)
{
    CeldaInvalida = false;
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    const QString t = texto.trimmed();
    if (!EsCantidad(g.Col)) {
        if (g.Row == 1) {
            g.setTextMatrix(g.Row, g.Col, t);
            completaTodoIgual();
        }
        return true;
    }
    const Monto v = MontoDeTexto(t);
    QString mensaje;
    // Whether the text is a number is settled first, because the two comparisons below mean
    // nothing for a text that is not one.
    if (!LeeCantidad(t))
        mensaje = QStringLiteral("La Cantidad debe ser un número: «%1»").arg(t);
    else if (v < 0)
        mensaje = QStringLiteral("La Cantidad no puede ser Menor a Cero");
    else if (v > MontoDeTexto(g.TextMatrix(g.Row, 3)))
        mensaje = QStringLiteral("No hay disponible para esa posicion");
    if (mensaje.isEmpty())
        return true;
    CeldaInvalida = true;
    MsgBox(mensaje, vb::vbCritical, AvisoPosicion);
    return false;
}

// From the quantity column Enter goes down one row, and on the last row it stays and returns true.
// From another column it goes one to the right, but only with lots.
bool LoteyPosicion::MueveTrasEnter()
{
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    bool alAceptar = false;
    if (g.Col == 4) {
        if (g.Row + 1 < g.Rows())
            ++g.Row;
        else
            alAceptar = true;
        if (EsPosicionYLote)
            g.Col = 4;
    } else if (EsPosicionYLote && g.Col + 1 < g.Cols()) {
        ++g.Col;
    }
    return alAceptar;
}

// The filled quantities are not compared with the available ones here; Aceptar does that row by
// row.
void LoteyPosicion::LlenarDemasCeldas()
{
    if (MSFlexGrid1.Col == 4)
        LlenaHaciaAbajo(MSFlexGrid1);
}

void LoteyPosicion::BlanquearCeldas()
{
    if (MSFlexGrid1.Col == 4)
        BlanqueaHaciaAbajo(MSFlexGrid1, QStringLiteral("0"));
}

void LoteyPosicion::ProponerAutomaticamente()
{
    // The old quantities must go first. With 5 requested, a first row with 10 available would take
    // all 5, and a 3 left in the second row would make the total 8.
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f)
        MSFlexGrid1.setTextMatrix(f, 4, QStringLiteral("0"));
    proponeCantidades();
    MSFlexGrid1.Row = MSFlexGrid1.Rows() - 1;
    MSFlexGrid1.Col = 4;
}

// Adds up the quantity column leaving out row MenosCual; -1 matches no row and so gives the full
// total.
double LoteyPosicion::SumaFilas(int MenosCual) const
{
    Monto suma = 0;
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f) {
        if (f != MenosCual)
            suma += MontoDeTexto(MSFlexGrid1.TextMatrix(f, 4));
    }
    return DeMonto(suma);
}

// Both sides are compared as Monto, so tiny differences between doubles do not make equal
// quantities look different.
bool LoteyPosicion::ValidaCantidadCantidadPedida() const
{
    return AMonto(SumaFilas(-1)) == AMonto(Cantidad1);
}

// Checks the cells, then each row against its stock, then the total, and packs last. A refusal
// returns before Cantidad1, Posiciones or Lotes is touched.
bool LoteyPosicion::Aceptar()
{
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    // Every quantity a number the stock movements read, and every packed
    // position and lot free of the packed text's separators.
    for (int f = 1; f < g.Rows(); ++f) {
        QString motivo = CeldaNoAdmitida(g, f, 4, true);
        // Position and lot matter only in rows with a quantity, since the others are not packed.
        if (motivo.isEmpty() && MontoDeTexto(g.TextMatrix(f, 4)) != 0) {
            motivo = CeldaNoAdmitida(g, f, 0, false, true);
            if (motivo.isEmpty() && EsPosicionYLote)
                motivo = CeldaNoAdmitida(g, f, 1, false);
        }
        if (!motivo.isEmpty()) {
            MsgBox(motivo, vb::vbCritical, AvisoPosicion);
            return false;
        }
    }
    // Each row within what it has: a previous quantity or an entry that
    // reached the cell without its check must not take more.
    for (int f = 1; f < g.Rows(); ++f) {
        if (MontoDeTexto(g.TextMatrix(f, 4)) > MontoDeTexto(g.TextMatrix(f, 3))) {
            MsgBox(QStringLiteral("No hay disponible para esa posicion (%1)").arg(g.TextMatrix(f, 0).trimmed()),
                vb::vbCritical, AvisoPosicion);
            return false;
        }
    }
    if (!ValidaCantidadCantidadPedida()) {
        const double suma = SumaFilas(-1);
        const bool supera = AMonto(suma) > AMonto(Cantidad1);
        // A shortfall is refused outright unless MostrarForm is set; an excess always leads to the
        // question below.
        if (!supera && !MostrarForm) {
            MsgBox(QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada "),
                vb::vbInformation, PreguntaPosicion);
            return false;
        }
        const QString pregunta = supera
            ? QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el Formulario "
                             "de Carga de Datos")
            : QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el "
                             "Formulario de Carga de Datos");
        if (MsgBox(pregunta + QStringLiteral("\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?"),
                vb::vbYesNo | vb::vbQuestion, PreguntaPosicion)
            != vb::vbYes) {
            MsgBox(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + TextoCantidad(Cantidad1),
                vb::vbCritical, AvisoPosicion);
            return false;
        }
        // The total becomes the requested quantity, so a second check of the same rows would pass.
        Cantidad1 = suma;
    }
    if (!EsPosicion)
        return true;
    // Both texts get one entry per packed row, in the same order, so they can be matched by place.
    // Position A1 with lot L1 and 4 units, plus 3 units from the deposit's row, give "|A1*4|*3|"
    // and "|L1||".
    QString posiciones = QStringLiteral("|");
    QString lotes = QStringLiteral("|");
    for (int f = 1; f < g.Rows(); ++f) {
        const QString q = g.TextMatrix(f, 4).trimmed();
        if (q.isEmpty() || MontoDeTexto(q) == 0)
            continue;
        // The label in the deposit's row is not a position, so its name and lot are packed empty.
        const bool deposito = f == m_filaDeposito;
        posiciones += (deposito ? QString() : g.TextMatrix(f, 0).trimmed()) + QLatin1Char('*') + q + QLatin1Char('|');
        lotes += (deposito ? QString() : g.TextMatrix(f, 1).trimmed()) + QLatin1Char('|');
    }
    Posiciones = posiciones;
    if (EsPosicionYLote)
        Lotes = lotes;
    return true;
}

} // namespace tarvisol::stock
