/*
 * Works out which lots and serial numbers make up a voucher line's quantity, using a grid held in
 * memory. CargaDatos needs the opener's flags, quantity and article set first; it shapes the grid,
 * loads the stock, takes off what other lines use and proposes quantities. The editor's entries
 * then pass through CampoValida, and Aceptar checks the whole grid and packs it into Lotes and
 * Series. EsConsultaDeSerieLote chooses between two layouts: four columns with quantities in
 * column 3, or one row per unit with the text typed in column 1. Carga must run before Aceptar for
 * the asterisk rule to apply.
 */
#include "stock/lots/dialogs/CargaLotesySeries.h"

#include "stock/lots/dialogs/CantidadesLotes.h"
#include "voucherbase/PipeSeriesLotes.h"
#include "vouchers/numbering/NumerosStock.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/NombrePropio.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <cmath>

namespace tarvisol::stock {

using namespace lotes;

namespace {

const QString TituloAviso = QStringLiteral("Aviso al Operador");
const QString TituloPregunta = QStringLiteral("Aviso al Operador!!!");
const QString Separador = QString(QChar(SeparadorLoteSerie));

} // namespace

CargaLotesySeries::CargaLotesySeries()
{
    MSFlexGrid1.setCols(2);
    MSFlexGrid1.setRows(2);
    for (int c = 0; c < 2; ++c)
        MSFlexGrid1.setColWidth(c, 960); // the grid's own width
}

// The comparison ignores case, so "si" turns the rule on too, while an empty or different value
// leaves it off. Aceptar is where the flag takes effect.
void CargaLotesySeries::Carga()
{
    SerieConAsterisco = ModGlobal::Cfg(QStringLiteral("ART_FormatoSerieAsterisco"))
                            .compare(QLatin1String("SI"), Qt::CaseInsensitive)
        == 0;
}

// The key that ties a row to its item in Lotes and LotesExistentes. Both parts are trimmed and the
// separator is put in even when they are blank, so a row with neither lot nor serial number has
// the bare separator as its key.
QString CargaLotesySeries::clave(int fila) const
{
    return MSFlexGrid1.TextMatrix(fila, 0).trimmed() + Separador + MSFlexGrid1.TextMatrix(fila, 1).trimmed();
}

void CargaLotesySeries::CargaDatos(db::ClsBaseDatos &s)
{
    // Taken from the flags before the size case below, which clears it together with EsLote when
    // both kinds are set. Aceptar then reaches its last branch and packs the sizes into Series.
    EsSerieYLote = EsSerie && EsLote;
    const QString deposito = QStringLiteral(" (Deposito: ") + Deposito + QLatin1Char(')');
    if (EsTalle) {
        Caption = QStringLiteral("Talles, Colores, Sexo") + deposito;
        if (EsSerieYLote) {
            EsSerieYLote = false;
            EsLote = false;
        }
    } else if (EsSerie && EsLote) {
        Caption = QStringLiteral("Números de Lote y Serie") + deposito;
    } else if (EsSerie) {
        Caption = QStringLiteral("Números de Serie") + deposito;
    } else if (EsLote) {
        Caption = QStringLiteral("Números de Lote") + deposito;
    }
    Etiqueta = ClsUtilidades::NombrePropio(ArticuloDescripcion);
    inicializaGrid();
    // The order matters: the stock rows must exist before the other lines' quantities can be
    // matched to them and subtracted, and the widths are measured once the texts are final. In an
    // entry the two checks return at once.
    verificaAnteriores(s);
    verificaExistenciasEnGrilla();
    AjustaAnchoColumnas(MSFlexGrid1, Medida);
    MSFlexGrid1.Row = MSFlexGrid1.Rows() > 1 ? 1 : 0;
    MSFlexGrid1.Col = EsConsultaDeSerieLote ? 3 : 1;
}

// A consultation starts with the header alone, because verificaAnteriores appends its rows at the
// end. An entry gets all its rows here: a quantity of 3 gives 4 rows, 2.5 gives nearbyint(3.5) = 4
// and 1.5 gives nearbyint(2.5) = 2. The lower bound of 1 keeps the header when the quantity is
// negative.
void CargaLotesySeries::inicializaGrid()
{
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    if (EsConsultaDeSerieLote) {
        g.Clear();
        g.setCols(4);
        g.setRows(1);
        g.setTextMatrix(0, 0, EsTalle ? QStringLiteral("TALLE-COLOR-SEXO") : QStringLiteral("LOTE"));
        g.setTextMatrix(0, 1, QStringLiteral("SERIE"));
        g.setTextMatrix(0, 2, QStringLiteral("CANT. STOCK"));
        g.setTextMatrix(0, 3, QStringLiteral("CANT. "));
        g.setColWidth(1, EsSerie ? AnchoCaracteres(25, Medida) : 0);
        g.setColWidth(0, EsLote ? AnchoCaracteres(18, Medida) : 0);
        g.setColWidth(2, AnchoCaracteres(12, Medida));
        g.setColWidth(3, AnchoCaracteres(25, Medida));
        // 3 is the alignment that DialogoLotes::Refresca draws centred.
        g.setColAlignment(0, 3);
        g.setColAlignment(1, 3);
        return;
    }
    // One row per unit: the quantity plus the header, halves to the even.
    g.setRows(qMax(1, int(std::nearbyint(Cantidad + 1))));
    if (EsSerie) {
        g.setTextMatrix(0, 1, QStringLiteral("Número de Serie"));
        g.setColWidth(1, AnchoCaracteres(25, Medida));
    }
    g.setColWidth(0, 0);
}

// Builds the consultation's rows in three groups: the lots with positive stock, ordered by lot and
// then serial number, the earlier items that are not among them, and one spare row without a key.
// The order of the query is also the order in which proponeCantidades uses up the stock.
void CargaLotesySeries::verificaAnteriores(db::ClsBaseDatos &s)
{
    if (!EsConsultaDeSerieLote)
        return; // the earlier entries are typed anew
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    // The stock by lot and series (STK_SERIES_Y_LOTES) summed from the
    // movements, which the article's index reads at once.
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT NROLOTE, NROSERIE, SUM(CANTIDAD) AS CANTIDAD FROM V_MV_STOCK "
                       "WHERE IDARTICULO = ? AND IDDEPOSITO = ? GROUP BY NROLOTE, NROSERIE "
                       "HAVING SUM(CANTIDAD) > 0 "
                       "ORDER BY COALESCE(NROLOTE, ''), COALESCE(NROSERIE, '')"),
        { ClsUtilidades::FormatoCodigo(Articulo, 25), Deposito });
    // The dialog opens with what it has: the failure goes to the error log.
    if (!rs.Abierto()) {
        ModGlobal::AnotaLog(QStringLiteral("VerificaAnteriores"),
            s.Errors().PrimeraDescripcion(QStringLiteral("no se leyó el stock")));
        // Emptied once logged, so that the failure does not stay among the session's errors. The
        // grid is left with its header only, and the loops over its rows that follow do nothing.
        s.Errors().Clear();
        return;
    }
    // Counted from the query and not from the grid, since the earlier items added below also make
    // rows but hold no stock.
    const int leidas = rs.RecordCount();
    for (const QVariantList &fila : rs.Filas()) {
        const int f = g.Rows();
        g.setRows(f + 1);
        g.setTextMatrix(f, 0, db::Recordset::ATexto(fila.value(0)).trimmed());
        g.setTextMatrix(f, 1, db::Recordset::ATexto(fila.value(1)).trimmed());
        // A stored amount, not a cell: its text always has the decimal point.
        g.setTextMatrix(f, 2,
            TextoMonto(AMonto(ClsUtilidades::ConvierteAMoneda(db::Recordset::ATexto(fila.value(2))))));
    }
    // Earlier items without stock come back as rows of their own.
    QStringList claves;
    // Entry i of this list is grid row i + 1, because row 0 is the header.
    for (int f = 1; f < g.Rows(); ++f)
        claves << clave(f);
    const QStringList items = DescomponeSerieLote(Lotes);
    // The loop stops one short of the end of the list. Empty pieces, the bare separator of the
    // spare row and items already loaded as stock add no row.
    for (int i = 0; i + 1 < items.size(); ++i) {
        const QString &item = items.at(i);
        if (item.isEmpty() || item.compare(Separador, Qt::CaseInsensitive) == 0
            || BuscaEnArreglo(claves, item, 0) >= 0)
            continue;
        const int f = g.Rows();
        g.setRows(f + 1);
        // With a lot "L1" and a serial number "S9" the separator is at index 2, so left(2) gives
        // "L1" and mid(3) gives "S9". An item without a separator is taken whole as the lot.
        const int corte = item.indexOf(Separador);
        g.setTextMatrix(f, 0, corte < 0 ? item : item.left(corte));
        g.setTextMatrix(f, 1, corte < 0 ? QString() : item.mid(corte + 1));
        g.setTextMatrix(f, 2, QStringLiteral("0"));
        g.setTextMatrix(f, 3, QStringLiteral("0"));
    }
    // Without stock there is no spare row, and the earlier items stay at stock 0 and quantity 0.
    if (leidas == 0)
        return;
    g.setRows(g.Rows() + 1); // the row for what no lot or series holds
    if (Lotes.isEmpty()) {
        completaCantidades();
        return;
    }
    for (int f = 1; f < g.Rows(); ++f) {
        // Lotes and Series are packed in the same row order, so the position of the key in one
        // finds its quantity in the other. A result of 0 is taken as not found and leaves the cell
        // as it is.
        const int p = Busca_Lotes_Series(Lotes, clave(f));
        if (p != 0)
            g.setTextMatrix(f, 3, TextoMonto(MontoDeTexto(ExtraeSerieLote(Series, p))));
    }
}

// Takes the voucher's other lines off the stock column, then proposes quantities unless the line
// already has a choice of its own. Item i of LotesExistentes goes with quantity i of
// SeriesExistentes; a missing quantity reads as 0.
void CargaLotesySeries::verificaExistenciasEnGrilla()
{
    if (!EsConsultaDeSerieLote)
        return;
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    if (!LotesExistentes.isEmpty()) {
        const QStringList items = DescomponeSerieLote(LotesExistentes);
        const QStringList cantidades = DescomponeSerieLote(SeriesExistentes);
        QStringList claves;
        for (int f = 1; f < g.Rows(); ++f)
            claves << clave(f);
        for (int i = 0; i + 1 < items.size(); ++i) {
            const int k = BuscaEnArreglo(claves, items.at(i), 0);
            if (k < 0)
                continue;
            const int f = k + 1;
            // The cell is read back each time, so an item that appears twice is subtracted twice.
            // The result may go below zero: a stock of 5 with 8 taken elsewhere shows -3.
            g.setTextMatrix(f, 2,
                TextoMonto(MontoDeTexto(g.TextMatrix(f, 2)) - MontoDeTexto(cantidades.value(i))));
        }
    }
    // An earlier choice stands: its quantities were put in column 3 by verificaAnteriores, and
    // zeroing them here would lose them.
    if (!Lotes.isEmpty())
        return;
    for (int f = 1; f < g.Rows(); ++f)
        g.setTextMatrix(f, 3, QStringLiteral("0"));
    proponeCantidades();
}

// Spreads the requested quantity over the rows from the top, filling each up to its stock. With 10
// requested and stocks of 4, 3 and 8, the first row gets 4 and leaves 6, the second gets 3 and
// leaves 3, and the third takes the 3. Expects column 3 to be zeroed by the caller. When the stock
// runs out first, the sum stays short and Aceptar deals with the difference.
void CargaLotesySeries::proponeCantidades()
{
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    const Monto pedido = AMonto(Cantidad);
    if (g.Rows() == 2) {
        g.setTextMatrix(1, 3, TextoMonto(pedido));
        return;
    }
    Monto resta = pedido;
    for (int f = 1; f < g.Rows() && resta != 0; ++f) {
        const Monto q = MontoDeTexto(g.TextMatrix(f, 3));
        // Stock that other lines took beyond what there was offers nothing.
        const Monto stock = qMax<Monto>(0, MontoDeTexto(g.TextMatrix(f, 2)));
        if (resta + q <= stock) {
            g.setTextMatrix(f, 3, TextoMonto(resta + q));
            resta = 0;
        } else {
            g.setTextMatrix(f, 3, TextoMonto(stock));
            // The remainder is worked out again from the whole column, so it also counts
            // quantities in rows not yet reached.
            resta = pedido - AMonto(SumaFilas(-1));
        }
    }
}

// Takes from each row the lesser of its stock and what is still needed; a row whose stock reads 0,
// as the spare row's does, takes all that is left. A quantity of 10 over stocks of 4 and 3 plus
// the spare row gives 4, 3 and 3.
void CargaLotesySeries::completaCantidades()
{
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    Monto resta = AMonto(Cantidad);
    for (int f = 1; f < g.Rows() && resta > 0; ++f) {
        Monto d = qMin(MontoDeTexto(g.TextMatrix(f, 2)), resta);
        if (d == 0)
            d = resta;
        resta -= d;
        g.setTextMatrix(f, 3, TextoMonto(d));
    }
}

// Copies row 1 into blank cells only, so what was typed further down stays: "A", "", "B", ""
// becomes "A", "A", "B", "A". If row 1 is blank nothing changes.
void CargaLotesySeries::completaTodoIgual()
{
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    const QString primero = g.TextMatrix(1, 1).trimmed();
    for (int f = 1; f < g.Rows(); ++f) {
        if (g.TextMatrix(f, 1).trimmed().isEmpty())
            g.setTextMatrix(f, 1, primero);
    }
}

bool CargaLotesySeries::CeldaEditable(int fila, int columna) const
{
    if (fila < 1 || fila >= MSFlexGrid1.Rows())
        return false;
    return EsConsultaDeSerieLote ? columna == 3 : columna == 1;
}

// The stock column counts as a quantity although CeldaEditable opens only column 3.
bool CargaLotesySeries::EsCantidad(int columna) const
{
    return EsConsultaDeSerieLote && (columna == 2 || columna == 3);
}

// Returns false in every case, so that a check can show its message, mark the cell and refuse in
// one statement.
bool CargaLotesySeries::rehusa(const QString &mensaje)
{
    CeldaInvalida = true;
    MsgBox(mensaje, vb::vbCritical, TituloAviso);
    return false;
}

// Judges the text against the current cell, so the caller must set Row and Col first. It leaves
// the grid alone except for row 1 of an entry.
bool CargaLotesySeries::CampoValida(const QString &texto)
{
    CeldaInvalida = false;
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    const QString t = texto.trimmed();
    if (EsCantidad(g.Col)) {
        // Asked before the conversion, because MontoDeTexto gives 0 for text that is no number and
        // the entry would pass as a zero.
        if (!LeeCantidad(t))
            return rehusa(QStringLiteral("La Cantidad debe ser un número: «%1»").arg(t));
        const Monto v = MontoDeTexto(t);
        if (v < 0)
            return rehusa(QStringLiteral("La Cantidad no puede ser Menor a Cero"));
        // Amounts are in ten-thousandths: 3 is 30000 and leaves no remainder, while 2.5 is 25000,
        // leaves 5000 and is refused.
        if (v % 10000 != 0)
            return rehusa(QStringLiteral("No Puede Informase Cantidades que no Sean Enteras"));
        if (EsLote && !EsSerie && !g.TextMatrix(g.Row, 0).isEmpty()
            && v > MontoDeTexto(g.TextMatrix(g.Row, 2)))
            return rehusa(QStringLiteral("La Cantidad supera a la cantidad disponible en Stock"));
        return true;
    }
    if (EsConsultaDeSerieLote)
        return true;
    const QChar separador = CaracterNoAdmitido(t);
    if (!separador.isNull())
        return rehusa(QStringLiteral("Un lote o una serie no puede llevar «%1»").arg(separador));
    // Written here before the copy, since completaTodoIgual reads the first text from the grid and
    // not from the box.
    if (g.Row == 1) {
        g.setTextMatrix(g.Row, g.Col, t);
        completaTodoIgual();
    }
    return true;
}

void CargaLotesySeries::MueveTrasEnter()
{
    comprobantes::ModeloGrilla &g = MSFlexGrid1;
    int ultima = 2;
    if (EsSerieYLote)
        ultima = 3;
    if (EsConsultaDeSerieLote)
        ultima = 3;
    if (EsSerie)
        ultima = 2;
    // Comes last so that it overrides the flags: an entry grid has two columns, and Enter in
    // column 1 goes down a row. On the last row the cell stays where it is.
    if (g.Cols() == 2)
        ultima = 1;
    if (g.Col == ultima) {
        if (g.Row + 1 < g.Rows())
            ++g.Row;
        else
            g.Col = 1;
        if (EsSerieYLote && g.Cols() > 2)
            g.Col = 2;
        if (EsConsultaDeSerieLote)
            g.Col = 3;
    } else if (EsSerieYLote && g.Col + 1 < g.Cols()) {
        ++g.Col;
    }
    if (EsConsultaDeSerieLote)
        g.Col = 3;
}

// The fixed columns hold each row's lot and serial number, the key its
// quantity is packed under: the buttons leave them alone.
void CargaLotesySeries::LlenarDemasCeldas()
{
    if (MSFlexGrid1.Col >= ColumnasFijas())
        LlenaHaciaAbajo(MSFlexGrid1);
}

void CargaLotesySeries::BlanquearCeldas()
{
    if (MSFlexGrid1.Col >= ColumnasFijas())
        BlanqueaHaciaAbajo(MSFlexGrid1, QString());
}

// Adds whole ten-thousandths and converts once at the end; the callers turn the result back with
// AMonto before comparing. Rows start at 1, so -1 matches none.
double CargaLotesySeries::SumaFilas(int MenosCual) const
{
    Monto suma = 0;
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f) {
        if (f != MenosCual)
            suma += MontoDeTexto(MSFlexGrid1.TextMatrix(f, 3));
    }
    return DeMonto(suma);
}

bool CargaLotesySeries::ValidaCantidadCantidadPedida() const
{
    return AMonto(SumaFilas(-1)) == AMonto(Cantidad);
}

// Every row within its own stock and not below zero, and a serial number
// at most once: the cell check lets series rows through and an entry may
// reach a cell without it.
bool CargaLotesySeries::filasDentroDelStock()
{
    const comprobantes::ModeloGrilla &g = MSFlexGrid1;
    for (int f = 1; f < g.Rows(); ++f) {
        // This is the spare row. It has no stock to be held to, but its quantity still counts in
        // SumaFilas. An earlier item without stock shows "0" in column 2, so it is checked like
        // the others.
        const bool filaLibre = g.TextMatrix(f, 0).trimmed().isEmpty()
            && g.TextMatrix(f, 1).trimmed().isEmpty() && g.TextMatrix(f, 2).trimmed().isEmpty();
        if (filaLibre)
            continue;
        const Monto q = MontoDeTexto(g.TextMatrix(f, 3));
        if (q < 0) {
            MsgBox(QStringLiteral("La Cantidad no puede ser Menor a Cero"), vb::vbCritical, TituloAviso);
            return false;
        }
        // Applies even when the stock recorded under that serial number is greater than 1.
        if (!g.TextMatrix(f, 1).trimmed().isEmpty() && q > AMonto(1)) {
            MsgBox(QStringLiteral("Un número de serie no puede llevar una cantidad mayor a 1 (serie %1)")
                       .arg(g.TextMatrix(f, 1).trimmed()),
                vb::vbCritical, TituloAviso);
            return false;
        }
        if (q > MontoDeTexto(g.TextMatrix(f, 2))) {
            // With a lot and no serial number the text would end in "(L1 )"; the replacement
            // closes the gap to "(L1)".
            MsgBox(QStringLiteral("La Cantidad supera a la cantidad disponible en Stock (%1)")
                       .arg(g.TextMatrix(f, 0).trimmed() + QLatin1Char(' ') + g.TextMatrix(f, 1).trimmed())
                       .replace(QStringLiteral(" )"), QStringLiteral(")")),
                vb::vbCritical, TituloAviso);
            return false;
        }
    }
    return true;
}

// A blank cell becomes "-", which keeps one place per row: "A", "" and "B" give "|A|-|B|". With no
// rows below the header only a bar is left, and the result is a null string.
QString CargaLotesySeries::empaca(int columna) const
{
    QString r = QStringLiteral("|");
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f) {
        const QString v = MSFlexGrid1.TextMatrix(f, columna).trimmed();
        r += (v.isEmpty() ? QStringLiteral("-") : v) + QLatin1Char('|');
    }
    return ClsUtilidades::QuitaCaracter(r, QStringLiteral("|")).trimmed().isEmpty() ? QString() : r;
}

// Goes through the same rows in the same order as empaca, rows with quantity 0 included. Skipping
// a row in only one of them would pair keys with the wrong quantities when the line is opened
// again.
QString CargaLotesySeries::empacaClaves() const
{
    QString r = QStringLiteral("|");
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f)
        r += clave(f) + QLatin1Char('|');
    return ClsUtilidades::QuitaCaracter(r, QStringLiteral("|")).trimmed().isEmpty() ? QString() : r;
}

// Every cell that will be packed can be: the stock movements read what
// leaves the dialog.
bool CargaLotesySeries::celdasAdmitidas()
{
    // Must be the same column that Aceptar passes to empaca.
    const int columna = EsConsultaDeSerieLote ? 3 : MSFlexGrid1.Cols() - 1;
    for (int f = 1; f < MSFlexGrid1.Rows(); ++f) {
        const QString motivo = CeldaNoAdmitida(MSFlexGrid1, f, columna, EsConsultaDeSerieLote);
        if (!motivo.isEmpty()) {
            MsgBox(motivo, vb::vbCritical, TituloAviso);
            return false;
        }
    }
    return true;
}

// Every check that can refuse comes before Lotes and Series are written. In a consultation the
// rows are checked one by one before their sum is compared with the requested quantity.
bool CargaLotesySeries::Aceptar()
{
    if (!celdasAdmitidas())
        return false;
    if (EsConsultaDeSerieLote) {
        if (!filasDentroDelStock())
            return false;
        if (!ValidaCantidadCantidadPedida()) {
            const double suma = SumaFilas(-1);
            const bool supera = AMonto(suma) > AMonto(Cantidad);
            // Nobody can correct the rows in an automatic pick, so a shortage ends it without the
            // question: 8 found for 10 requested is refused here.
            if (!supera && !MostrarForm) {
                MsgBox(QStringLiteral("El Stock es Menor a la cantidad solicitada "), vb::vbInformation,
                    TituloPregunta);
                return false;
            }
            const QString pregunta = supera
                ? QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el "
                                 "Formulario de Carga de Datos")
                : QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el "
                                 "Formulario de Carga de Datos");
            if (MsgBox(pregunta + QStringLiteral("\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?"),
                    vb::vbYesNo | vb::vbQuestion, TituloPregunta)
                != vb::vbYes) {
                MsgBox(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + TextoCantidad(Cantidad),
                    vb::vbCritical, TituloAviso);
                return false;
            }
            // Reached only after a yes, so a refusal keeps the requested quantity.
            Cantidad = suma;
        }
        Lotes = empacaClaves();
        Series = empaca(3);
        return true;
    }
    // Repeated before packing because rows may have been blanked since row 1 was confirmed; they
    // take its text again.
    completaTodoIgual();
    if (EsSerie && SerieConAsterisco) {
        for (int f = 1; f < MSFlexGrid1.Rows(); ++f) {
            const QString v = MSFlexGrid1.TextMatrix(f, 1).trimmed();
            // A blank serial number passes; any other needs the asterisk.
            if (!v.isEmpty() && !v.contains(QLatin1Char('*'))) {
                MsgBox(QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\n"
                                      "Verifique la configuracion del sistema - Stock / Otros"));
                return false;
            }
        }
    }
    const QString columna = empaca(MSFlexGrid1.Cols() - 1);
    // Tested before EsLote, which is also set when both kinds apply and would send the text to
    // Lotes. The text not used is cleared, so nothing from an earlier choice is left in it.
    if (EsSerieYLote) {
        Lotes.clear();
        Series = columna;
    } else if (EsLote) {
        Lotes = columna;
        Series.clear();
    } else {
        Series = columna;
        Lotes.clear();
    }
    return true;
}

} // namespace tarvisol::stock
