/*
 * Opens the voucher picker, lays out the grids of a voucher window and tells a cell editor which
 * field and lookup table stand behind a grid column. InicializaGrids turns the type's SISTEMA and
 * several settings into flags, gives each grid its base columns, then adjusts widths in numbered
 * steps that build on one another. TextPropiedades relies on the same column numbers, so a column
 * that moves has to move in both. The constructor keeps three settings in the object, while the
 * layout asks for its switches on each call. Questions about signs, origins and lots go to
 * tarvisol::stock on the main session.
 */
#include "vouchers/entry/ClsCmnCptes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/NombrePropio.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "voucherbase/SignoComprobante.h"
#include "vouchers/entry/Comunes.h"
#include "vouchers/entry/Redondeo.h"
#include "vouchers/numbering/FrmConsComprobantes.h"
#include "vouchers/numbering/NumerosStock.h"

#include <QApplication>

#include <limits>

using namespace tarvisol;
using namespace tarvisol::comprobantes;

namespace {

// Shared by every engine object, since the setter is static: a function put here stays in force
// for all windows until it is replaced.
ClsCmnCptes::Mostrar g_mostrar;

// One column: header, width and, when asked, left alignment.
void columna(ClsCmnCptes::ModeloGrilla &g, int c, const QString &cabecera, int ancho,
    bool izquierda = false)
{
    // Row 0 holds the headers. A width of 0 hides the column while its cells can still carry data
    // for the line.
    g.setTextMatrix(0, c, cabecera);
    g.setColWidth(c, ancho);
    if (izquierda)
        g.setColAlignment(c, 1);
}

} // namespace

ClsCmnCptes::ClsCmnCptes()
{
    m_gPIVA = ClsUtilidades::ConvierteAMoneda(ModGlobal::Cfg(QStringLiteral("PIVA")));
    // Only a text equal to "SI" switches the entry on; a blank or different value leaves it off.
    m_gAsientosXStock = IgualTexto(ModGlobal::Cfg(QStringLiteral("AsientosXStock")), "SI");
    // Kept in 64 bits so that a value too large for an int is seen by the range test below instead
    // of being cut by the conversion.
    const qint64 largo
        = RedondeaPar(ClsUtilidades::Val(ModGlobal::Cfg(QStringLiteral("LenDescripcion"))));
    // A setting of 60 gives 60; 0, a negative number or one beyond the int range gives 100, so the
    // length is always positive.
    gLenDesc = largo <= 0 || largo > std::numeric_limits<int>::max() ? 100 : int(largo);
}

// ------------------------------------------------------------------ picker

void ClsCmnCptes::EstableceMostrar(Mostrar mostrar)
{
    g_mostrar = std::move(mostrar);
}

void ClsCmnCptes::ConsultaComprobante(const QString &TC, QString &Respuesta, const QString &Filtro,
    QString &IdComplemento, QString &Proveedor)
{
    // A new window each time: every opening starts with empty members.
    FrmConsComprobantes ventana(QApplication::activeWindow());
    // The type and filter go in before ConsultaCptes, which takes no arguments and runs ahead of
    // the window being shown.
    ventana.TC = TC;
    ventana.Filtro = Filtro;
    ventana.NroComprobante.clear();
    ventana.ConsultaCptes();
    if (g_mostrar)
        g_mostrar(ventana);
    else
        ventana.exec();
    // Read only after the window has closed, while the local object still holds the operator's
    // choice. The caller's three variables are overwritten even when nothing was chosen.
    Respuesta = ventana.NroComprobante;
    IdComplemento = ventana.IdComplemento;
    Proveedor = ventana.Proveedor;
}

// ------------------------------------------------------------------ layout

void ClsCmnCptes::InicializaGrids(ModeloGrilla *MSFlexGrid1, ModeloGrilla *MSFlexGrid2,
    ModeloGrilla *MSFlexGrid3, CajaTexto *TxtEdit, CajaTexto *txtEdit2, CajaTexto *txtEdit3,
    const Medidor &obj, const QString &TC, ModeloGrilla *MSFlexGrid4)
{
    // Widths are measured as a run of n letters X in the window's font, so the layout follows the
    // font instead of fixed sizes.
    const auto X = [&obj](int n) { return obj.TextWidth(QString(n, QLatin1Char('X'))); };

    // The switches. The type is compared as passed: "OT " is not "OT".
    const QString sistema = ModGlobal::BaseDatos()
                                .AbrirRecordset(QStringLiteral("SELECT SISTEMA FROM V_TA_CPTE "
                                                               "WHERE CODIGO = ? ORDER BY TALONARIO"),
                                    { ClsUtilidades::FormatoCodigo(TC.trimmed(), 4) })
                                .Texto(QStringLiteral("SISTEMA"))
                                .trimmed();
    const bool esOP = IgualTexto(TC, "OP");
    const bool esOT = IgualTexto(TC, "OT");
    const bool esPR = IgualTexto(TC, "PR");
    // Amounts are hidden for every "OP", but for an "OT" only when the setting asks for it.
    const bool ocultos = esOP || (esOT && CfgSi("NoMostrarImportesEnOT"));
    // The depot column needs its setting and is left out for "OT" and "PR" whatever the setting
    // says.
    const bool deposito = CfgSi("PideDepositoEnCptes") && !esOT && !esPR;
    // At most one of these three flags is true. A type whose SISTEMA matches none of them gets the
    // non-stock layout, without the price list, discount or timber columns.
    const bool stock = IgualTexto(sistema, "STOCK");
    const bool ventas = IgualTexto(sistema, "VENTAS");
    const bool compras = IgualTexto(sistema, "Compras");
    // Timber columns need a sales type, so steps 7 and 8 below never both apply to one voucher.
    const bool madera = ventas && ModGlobal::Maderera;
    const bool series = IgualTexto(TC, "DVPE");

    if (MSFlexGrid1) {
        ModeloGrilla &g = *MSFlexGrid1;
        g.Clear();
        g.setRows(2);
        g.setCols(24);
        columna(g, 0, QStringLiteral("Código"), X(7));
        columna(g, 1, QStringLiteral("Descripción"), X(37), true);
        columna(g, 2, QStringLiteral("Cantidad"), X(7));
        columna(g, 3, QStringLiteral("Importe"), X(11));
        columna(g, 4, QStringLiteral("Total"), X(11));
        if (ocultos) {
            // The widths are added up before the amount columns are set to 0; in the other order
            // the description would gain nothing. It grows from 37 X's by the two 11 X amounts.
            g.setColWidth(1, g.ColWidth(1) + g.ColWidth(3) + g.ColWidth(4));
            g.setColWidth(3, 0);
            g.setColWidth(4, 0);
        }
        // The flag is also true for "OP", which keeps its quantity column; this test limits the
        // change to "OT". There the description ends with the widths of 37, 11, 11 and 7 X's
        // together.
        if (IgualTexto(TC.trimmed(), "OT") && ocultos) {
            g.setColWidth(1, g.ColWidth(1) + g.ColWidth(2));
            g.setColWidth(2, 0);
        }
        static const char *const ocultas[] = { "AuxEsExento", "ImporteSinIVA", "AuxObservAdic",
            "AuxFechaInicio", "AuxFechaFin", "AuxIdTecnico", "CodigoOriginal", "AuxFechaREALInicio",
            "AuxFechaREALFin", "AuxCuentaContable", "Prioridad", "Usuario", "AuxFhPresentacion",
            "AuxFhEmision", "AuxNroExp", "AuxFhEntrega" };
        // The 16 names match columns 5 to 20 one by one, column 5 taking the first and column 20
        // the last. A name added or removed must change these bounds too.
        for (int c = 5; c <= 20; ++c)
            columna(g, c, QLatin1String(ocultas[c - 5]), 0);
        columna(g, 23, QStringLiteral("AuxTasaIVA"), 0);
        if (TxtEdit)
            TxtEdit->Visible = false;
    }

    // The configured name as it stands, in proper case; a blank one gives "Código".
    const QString nombre = ModGlobal::Cfg(QStringLiteral("NombreArticulos"));
    const QString titulo = nombre.trimmed().isEmpty() ? QStringLiteral("Código")
                                                      : ClsUtilidades::NombrePropio(nombre);

    if (MSFlexGrid2) {
        ModeloGrilla &g = *MSFlexGrid2;
        g.Clear();
        g.setRows(2);
        g.setCols(97);
        // Each column starts blank and hidden, so one that no later statement names stays out of
        // sight. The steps below only have to deal with the columns they show.
        for (int c = 0; c < 97; ++c)
            columna(g, c, QString(), 0);
        static const struct
        {
            int c;
            const char *cabecera;
        } fijas[] = { { 2, "Lista" }, { 15, "Total" }, { 16, "AuxEsExento" },
            { 17, "AuxPrecioSinIVA" }, { 19, "AuxPideSerie" }, { 20, "AuxPidelote" },
            { 23, "AuxRestoPorAplicar" }, { 24, "AuxTipoArticulo" }, { 25, "AuxRubroArticulo" },
            { 26, "AuxListaConIVA" }, { 27, "AuxPrecioConIVA" }, { 28, "AuxCantidadInsumo" },
            { 29, "AuxImporteDescuentoArticulo" }, { 30, "AuxTipoCoeficiente" },
            { 31, "AuxStockDisponible" }, { 32, "AuxStockMinimo" }, { 33, "AuxTasaIVA" },
            { 34, "AuxCpteOrigen" }, { 35, "AuxIdCpteOrigen" }, { 36, "Lote_Origen" },
            { 37, "Lote_Aduana" }, { 83, "PideMedidas" }, { 84, "LargoAnt" }, { 88, "EnComodato" },
            { 89, "MKBaseFamilia" }, { 90, "CodError" }, { 91, "Moneda" }, { 92, "Cotizacion" },
            { 95, "AuxSecuenciaOrigen" }, { 96, "AuxCodigoPercepcion" } };
        // These columns get a header but stay at width 0. Column 15 "Total" is one of them; the
        // total the operator sees is column 18.
        for (const auto &f : fijas)
            columna(g, f.c, QLatin1String(f.cabecera), 0);
        columna(g, 0, titulo, X(15), true);
        columna(g, 1, QStringLiteral("Descripción"), stock ? X(39) : X(29), true);
        columna(g, 5, QStringLiteral("UD"), X(4));
        columna(g, 6, QStringLiteral("Dep."), deposito ? X(4) : 0);
        columna(g, 7, QStringLiteral("Cant."), X(6));
        columna(g, 8, madera ? QStringLiteral("Largo") : QStringLiteral("AuxCoeficiente"), 0);
        columna(g, 11, stock ? QString() : QStringLiteral("% Dto."), 0);
        columna(g, 14, QStringLiteral("Importe"), X(11));
        columna(g, 18, stock ? QString() : QStringLiteral("TOTAL"), stock ? 0 : X(10));
        columna(g, 63, QStringLiteral("Bl/Pq"), X(5));

        // Changes the width the column has at that moment, so the result depends on the steps
        // already run and their order matters.
        const auto suma = [&g](int c, int delta) { g.setColWidth(c, g.ColWidth(c) + delta); };
        // 1. Price list per line.
        if (ventas && CfgSi("V_ListaPreciosPorItemArticulos")) {
            // The code gives up 1 X and the description 3, which pays for the 4 X's of the list
            // column and keeps the grid about as wide as before.
            suma(0, -X(1));
            suma(1, -X(3));
            g.setColWidth(2, X(4));
        }
        // 2. Equivalent units.
        if (CfgSi("ConfirmaUDEquiv")) {
            // Unlike steps 1 and 3, nothing is taken from other columns here, so the grid becomes
            // wider.
            columna(g, 9, QStringLiteral("UDEquiv"), X(7));
            columna(g, 10, QStringLiteral("Cant. Equiv"), X(9));
        }
        // 3. Discount per line.
        if (!stock
            && ((CfgSi("V_DescuentoPorArticulos") && ventas)
                || (IgualTexto(ModGlobal::Cfg(QStringLiteral("ComprasDescuentoPorArticulo")).trimmed(),
                        "SI")
                    && compras))) {
            // Sales and purchases each have their own setting for this. The amount and the code
            // give 1 X each and the description 3, which makes up the 5 X's of the discount
            // column.
            suma(14, -X(1));
            suma(0, -X(1));
            suma(1, -X(3));
            g.setColWidth(11, X(5));
        }
        // 4. Hidden amounts.
        if (ocultos) {
            // The description takes over the current widths, so it must be enlarged before the
            // three columns are set to 0. Column 15 is already 0 here; the gain comes from columns
            // 14 and 18.
            suma(1, g.ColWidth(14) + g.ColWidth(15) + g.ColWidth(18));
            g.setColWidth(14, 0);
            g.setColWidth(15, 0);
            g.setColWidth(18, 0);
        }
        // 5. Taxes.
        if (!stock) {
            // Both columns are set in either branch, header included. The "ITC" header is present
            // on every non-stock voucher, but the column has a width only with
            // "TransporteCombustibles".
            columna(g, 40, QStringLiteral("Impuestos"), X(10));
            columna(g, 93, QStringLiteral("ITC"), CfgSi("TransporteCombustibles") ? X(10) : 0);
        } else {
            columna(g, 40, QString(), 0);
            columna(g, 93, QString(), 0);
        }
        // 6. Serial and lot columns.
        if (series) {
            // Measured from a longer text than the header shown, which leaves some room beside it.
            // Only "DVPE" shows these columns; other types keep them hidden under "Aux" names.
            columna(g, 22, QStringLiteral("Nro. Serie"), obj.TextWidth(QStringLiteral("Nro. de Serie")));
            columna(g, 21, QStringLiteral("Nro. Lote"), obj.TextWidth(QStringLiteral("Nro. de Lote")));
        } else {
            columna(g, 22, QStringLiteral("AuxNroSerie"), 0);
            columna(g, 21, QStringLiteral("AuxNroLote"), 0);
        }
        // 7. Stock vouchers.
        if (stock) {
            // Each width is read before its column is closed. The description receives the
            // amount's width less 480, then the unit and quantity columns are widened as well.
            suma(1, g.ColWidth(14) - 480);
            g.setColWidth(14, 0);
            suma(1, g.ColWidth(15));
            g.setColWidth(15, 0);
            suma(5, X(4));
            suma(7, X(7));
        }
        // 8. Timber layout.
        if (madera) {
            // Measures use columns 3, 4 and 8, and the amount shown moves from column 14 to column
            // 13. This runs after step 3, which still narrows column 14, and replaces the "Largo"
            // column's width of 0 set earlier.
            columna(g, 3, QStringLiteral("Espesor"), X(7));
            columna(g, 4, QStringLiteral("Ancho"), X(7));
            columna(g, 8, QStringLiteral("Largo"), X(7));
            columna(g, 12, QStringLiteral("UD"), X(4));
            columna(g, 13, QStringLiteral("Importe"), X(9));
            columna(g, 87, QStringLiteral("ML/M2"), X(10));
            g.setColWidth(14, 0);
        } else {
            g.setColWidth(3, 0);
            g.setColWidth(4, 0);
            g.setColWidth(12, 0);
            g.setColWidth(13, 0);
        }
        if (txtEdit2)
            txtEdit2->Visible = false;
    }

    if (MSFlexGrid3) {
        if (txtEdit3)
            txtEdit3->Text.clear();
        ModeloGrilla &g = *MSFlexGrid3;
        g.Clear();
        g.setRows(2);
        g.setCols(7);
        columna(g, 0, QStringLiteral("Detalle"), X(49), true);
        columna(g, 1, QStringLiteral("Importe S/Iva"), X(11));
        columna(g, 2, QStringLiteral("Importe"), X(11));
        columna(g, 3, QStringLiteral("Cuenta"), 0);
        columna(g, 4, QString(), 0);
        columna(g, 5, QString(), 0);
        if (ocultos) {
            // As in the other grids, the description absorbs both amount widths before they are
            // cleared: 49, 11 and 11 X's.
            g.setColWidth(0, g.ColWidth(0) + g.ColWidth(1) + g.ColWidth(2));
            g.setColWidth(1, 0);
            g.setColWidth(2, 0);
        }
    }

    if (MSFlexGrid4) {
        ModeloGrilla &g = *MSFlexGrid4;
        g.Clear();
        // One header row and four empty ones, where the other three grids start with a header and
        // a single empty row.
        g.setRows(5);
        g.setCols(3);
        columna(g, 0, QStringLiteral("Descripcion"), X(50), true);
        columna(g, 1, QStringLiteral("Cantidad ITEM'S"), X(15));
        columna(g, 2, QStringLiteral("Cantidad"), X(10));
    }
}

// ------------------------------------------------------------------ cell editors

void ClsCmnCptes::TextPropiedades(CajaTexto &Texto, int Columna) const
{
    // Cleared first because the search below may find nothing: an unknown editor name or a column
    // without an entry must not keep the field of the cell edited before.
    Texto.DataField.clear();
    Texto.MaxLength = 0;
    Texto.Tag.clear();
    struct Fila
    {
        int c;
        const char *campo;
        const char *tabla;
        int largo;
    };
    static const Fila tareas[] = { { 0, "IdTarea", "v_ta_tareas", 4 },
        { 1, "Descripcion", "", 0 }, { 2, "HorasEstimadas", "", 0 }, { 3, "ValorHora", "", 0 },
        { 4, "Total", "", 0 } };
    // The first number is the grid column, not the position in the table, so gaps are allowed.
    // Column 5 gives field "IdUnidad", table "V_TA_UNIDAD" and length 4; column 21 has no entry
    // and leaves the editor empty.
    static const Fila articulos[] = { { 0, "IdArticulo", "v_ma_articulos", 35 },
        { 1, "Descripcion", "", 50 }, { 2, "IdListaPrecioArticulo", "V_MA_PRECIOS", 4 },
        { 3, "Espesor", "", 0 }, { 4, "Ancho", "", 0 }, { 5, "IdUnidad", "V_TA_UNIDAD", 4 },
        { 6, "IdDepositoArt", "V_TA_DEPOSITO", 4 }, { 7, "Cantidad", "", 0 },
        { 8, "Largo", "", 0 }, { 9, "IdUnidadEquiv", "V_TA_UNIDAD", 4 },
        { 10, "CantidadEquiv", "", 0 }, { 11, "PorcDtoArticulo", "", 0 },
        { 12, "Ud_Pr", "V_TA_UNIDAD", 4 }, { 13, "Importe_Ud", "", 0 },
        { 14, "ArtImporte", "", 0 }, { 15, "Total", "", 0 }, { 40, "Impuestos", "", 0 },
        { 93, "ITC", "", 0 } };
    static const Fila otros[] = { { 0, "OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200 },
        { 1, "OCImporteSinIva", "", 0 }, { 2, "OCImporte", "", 0 } };

    const QString nombre = Texto.Name.trimmed();
    const Fila *desde = nullptr;
    const Fila *hasta = nullptr;
    // The editor's name decides which grid's columns apply. The three auxiliary editors share the
    // article table with "TxtEdit2".
    if (IgualTexto(nombre, "TxtEdit")) {
        desde = std::begin(tareas);
        hasta = std::end(tareas);
    } else if (IgualTexto(nombre, "TxtEdit2") || IgualTexto(nombre, "TXTAUX1") || IgualTexto(nombre, "TXTAUX2")
        || IgualTexto(nombre, "TXTAUX3")) {
        desde = std::begin(articulos);
        hasta = std::end(articulos);
    } else if (IgualTexto(nombre, "TxtEdit3")) {
        desde = std::begin(otros);
        hasta = std::end(otros);
    }
    // With an unrecognized name both pointers are still null and the loop does not run.
    for (const Fila *f = desde; f && f != hasta; ++f) {
        if (f->c == Columna) {
            Texto.DataField = QLatin1String(f->campo);
            Texto.Tag = QLatin1String(f->tabla);
            Texto.MaxLength = f->largo;
            return;
        }
    }
}

// ------------------------------------------------------------------ stock sign

int ClsCmnCptes::ObtieneSignoComprobante(const QString &TC, bool LibroIVA)
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // Emptied before the lookup so that an error found afterwards belongs to this call; an older
    // one would suppress the missing-type message.
    base.Errors().Clear();
    bool existe = false;
    // The object's DebitoProveedor goes along with the request, so the window has to set it before
    // asking for a VAT-book sign.
    const int signo = stock::SignoComprobante(base, TC, LibroIVA, DebitoProveedor, &existe);
    // A type that could not be read is not said to be missing: the answer
    // is 0 and the error stays on the session for the caller.
    if (!existe && base.Errors().isEmpty()) {
        MsgBox(QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de "
                              "comprobantes"),
            vb::vbCritical, QStringLiteral("Aviso al operador!!!"));
    }
    return signo;
}

bool ClsCmnCptes::TieneSPNL(const QString &Tcp, const QString &IdCptep)
{
    return stock::TieneSPNL(ModGlobal::BaseDatos(), Tcp, IdCptep);
}

QString ClsCmnCptes::ObtieneLoteAutomatico()
{
    return stock::ObtieneLoteAutomatico(ModGlobal::BaseDatos());
}
