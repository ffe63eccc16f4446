#pragma once

#include "vouchers/entry/CargaComprobante.h"
#include "voucherbase/Grillas.h"
#include "voucherbase/PipeSeriesLotes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class FrmConsComprobantes;
class QDialog;

namespace tarvisol::comprobantes {

// One statement with its values bound ("?"): of a stock accounting entry, a
// stock movement or a voucher book's registration.
struct SentenciaAsiento
{
    QString sql;
    QVariantList valores;
};

// What GeneraAsientoStock made: the statements for the caller to run in its
// own transaction, or why there are none.
struct AsientoStock
{
    enum Estado {
        // nothing to write for this voucher (switch off, excluded type, no amounts, a
        // reason that matches no row: then Mensaje says which, for the log)
        NoAplica,
        Hecho, // the statements are in Sentencias
        Error, // refused or failed: Mensaje says why; the caller rolls back
    };
    Estado estado = NoAplica;
    QList<SentenciaAsiento> Sentencias;
    QString Mensaje;
    // The operator was shown Mensaje. A refusal is shown only when no
    // transaction is open: inside one the caller shows it after its rollback.
    bool Mostrado = false;
    qint64 NumeroAsiento = 0; // the entry number written into the rows
};

// The arguments of stock::ActualizaStock (stock/movements/ActualizaStock.h).
// "ELDELGRID" in IdDeposito, IdMotivoStock, TcOrigen or ComprobanteOrigen
// takes the value from each grid line; Cuenta "PorDefault" takes each
// article's supplier account, "NULL" none; IdTecnico "NULL" none.
struct ArgumentosStock
{
    QString TC; // voucher type
    QString SucNroLetra; // branch (4), number (8), letter (1)
    QString IdComplemento = QStringLiteral("0");
    QDateTime Fecha;
    QString IdDeposito; // blank: "DepositoDefault"
    QString IdDepositoDestino; // of a transfer
    QString IdMotivoStock; // blank: "MotivoStockDefault"
    QString TcOrigen;
    QString ComprobanteOrigen;
    bool EsTransferencia = false;
    QString Cuenta = QStringLiteral("NULL");
    // Statement mode: nothing is run; the statements are appended to
    // SQLTemp for the caller to run in its transaction.
    bool GeneraSentenciaSQL = false;
    QList<SentenciaAsiento> SQLTemp;
    QString IdTecnico = QStringLiteral("NULL");
    QString LoteFijo; // lot of incoming items without one; receives the automatic lot
    QString Aduana;
    QString LoteOrigen;
    int SignoRemota = 0; // 0: the voucher type's stock sign
    bool MuestraCartel = false; // show the progress window
    QString IdVendedor;
    double SecuenciaFija = 0; // > 0: the rows are numbered after it
    QString ArtMoneda;
    double ArtCotizacion = 1;

    // Results.
    bool HayError = false; // refused or failed: nothing was stored
    QString Mensaje; // why, as told to the operator
};

// One group of the summary grid's article quantities.
struct GrupoResumen
{
    QString Clave;
    QString Valor;
};

// Minutes of a time text ("1:30", "1.5", "2"), read as every typed duration
// is (ModGlobal::LeeMinutosTecleados, whole minutes); with `esDuracion`
// false a date or time text is read as its time of day and, failing
// everything, `horas` and `minutos`. `separador` (ModGlobal::SeparadorHora)
// splits hours from minutes as ":" does, as ConvierteMinutosAHora wrote the
// text with it. Nothing for a text that is no duration ("1:3x", "abc").
std::optional<double> ConvierteHoraAMinutos(const QString &hora, const QString &horas = QString(),
    const QString &minutos = QString(), bool esDuracion = true,
    const QString &separador = QString());

} // namespace tarvisol::comprobantes

// The voucher engine: the shared routines of a voucher-entry window. The
// window creates one when it opens and passes its grids (models), status bar,
// tab control and cell editors to each call; the object keeps no reference
// to them. Creation reads "PIVA", "AsientosXStock" and "LenDescripcion".
// The stock requests, queries and movements that a voucher window runs with
// it stand above the engine, as functions of tarvisol::stock that take the
// session or the engine (stock/lots/dialogs/PideLotes.h,
// stock/queries/ConsultasStock.h, stock/movements/ActualizaStock.h).
class ClsCmnCptes
{
public:
    using ModeloGrilla = tarvisol::comprobantes::ModeloGrilla;
    using CajaTexto = tarvisol::comprobantes::CajaTexto;
    using BarraEstadoGrilla = tarvisol::comprobantes::BarraEstadoGrilla;
    using PestanasGrilla = tarvisol::comprobantes::PestanasGrilla;
    using Medidor = tarvisol::comprobantes::Medidor;
    using AsientoStock = tarvisol::comprobantes::AsientoStock;
    using GrupoResumen = tarvisol::comprobantes::GrupoResumen;
    using ArgumentosStock = tarvisol::comprobantes::ArgumentosStock;
    using ResultadoCarga = tarvisol::comprobantes::ResultadoCarga;
    using FiltroTareas = tarvisol::comprobantes::FiltroTareas;

    ClsCmnCptes();

    // Set by the window.
    bool DebitoProveedor = false; // "ND" is a supplier's debit in the VAT book
    int gLenDesc = 100; // longest description a stock movement stores
    QString NPP_Cliente;
    QString NPP_IDCpte;
    bool esElectronica = false; // electronic voucher: no printed-line limit

    // The general VAT rate ("PIVA"), as read at creation.
    double TasaIVAGeneral() const { return m_gPIVA; }
    // "AsientosXStock" is "SI": the stock accounting entry is made.
    bool AsientosXStock() const { return m_gAsientosXStock; }

    // ---- voucher picker
    // Opens the picker on the vouchers of `TC` (a type code or selector)
    // with the extra condition `Filtro`, and hands back the chosen voucher's
    // number, complement and supplier account (all empty when nothing was
    // chosen).
    void ConsultaComprobante(const QString &TC, QString &Respuesta, const QString &Filtro,
        QString &IdComplemento, QString &Proveedor);
    // How the loaded window is shown: modally, until it closes. Tests put
    // their own steps here; an empty function restores the modal run.
    using Mostrar = std::function<void(FrmConsComprobantes &ventana)>;
    static void EstableceMostrar(Mostrar mostrar);

    // ---- layout and cell editors
    // Empties the grids given (a null one is skipped) and lays out their
    // columns for the voucher type: headers, widths measured by `obj`, the
    // left-aligned columns. The editors of the task and other-concept grids
    // are needed when those grids are given.
    void InicializaGrids(ModeloGrilla *MSFlexGrid1, ModeloGrilla *MSFlexGrid2,
        ModeloGrilla *MSFlexGrid3, CajaTexto *TxtEdit, CajaTexto *txtEdit2, CajaTexto *txtEdit3,
        const Medidor &obj, const QString &TC, ModeloGrilla *MSFlexGrid4);
    // The field, lookup table and length of the cell editor `Texto` for a
    // grid column; every call starts from an empty editor.
    void TextPropiedades(CajaTexto &Texto, int Columna) const;

    // ---- loading a stored voucher
    // Copies a stored voucher into the grids of a new one: its task lines
    // into MSFlexGrid1, its article lines, with what is still open of them,
    // into MSFlexGrid2 and its other concepts into MSFlexGrid3, each from the
    // grid's last row on and with one empty row after (a grid without lines
    // to receive keeps its rows; a null grid is not loaded). The voucher is
    // `TC`, `SucNroLetra` and `IdComplemento`, or with `Compras` the purchase
    // voucher of supplier `Proveedor` ("C_" tables); it is never changed.
    // `WhrTareas` narrows the task lines; `CpteDestino` and `LetraDestino`
    // are the new voucher's type and letter, whose printed lines per sheet
    // limit the article lines (an order invoiced on more sheets is warned
    // of). `IdRepartoRM` -98 asks for the reversal; on return it holds the
    // voucher's delivery state. `LrcsCpte`, when given, receives the header.
    // The grids and the arguments change only when the load is not Detenida;
    // NPP_Cliente and NPP_IDCpte are emptied first and set by the warning.
    // `Inicializar` is kept for the callers: the grids are never emptied.
    ResultadoCarga AsignarDatosComprobante(const QString &TC, const QString &SucNroLetra,
        const QString &IdComplemento, ModeloGrilla *MSFlexGrid1, ModeloGrilla *MSFlexGrid2,
        ModeloGrilla *MSFlexGrid3, bool Inicializar, tarvisol::db::Recordset *LrcsCpte,
        bool Compras, const QString &Proveedor, qint16 &IdRepartoRM, bool ConvertirMoneda,
        const FiltroTareas &WhrTareas, const QString &CpteDestino, QString &LetraDestino);
    // The same with the optional arguments at their defaults: a sales
    // voucher, no reversal, no conversion, every task line, no destination.
    ResultadoCarga AsignarDatosComprobante(const QString &TC, const QString &SucNroLetra,
        const QString &IdComplemento, ModeloGrilla *MSFlexGrid1, ModeloGrilla *MSFlexGrid2,
        ModeloGrilla *MSFlexGrid3);

    // ---- checks, counts, detail and painting
    // Whether the used lines plus `Agragarle` fit the printed sheet of the
    // type and letter (TA_CONFIG_IMP_CPTE; `LineasAnteriores` -1 takes the
    // caller's `CantLineas` as the limit). A read that fails goes to the
    // error dialog: Retry reads again, Ignore keeps `CantLineas`, Abort
    // answers False.
    bool ValidaCantidadLineasCpte(const QString &TC, const QString &Letra,
        const ModeloGrilla *MSFlexGrid1, const ModeloGrilla *MSFlexGrid2,
        const ModeloGrilla *MSFlexGrid3, int &CantLineas, int &CantLineasUsadas, qint64 Agragarle,
        int LineasAnteriores);
    // Used lines of each grid and the article units (summed exactly, rounded
    // once to a whole number, halves to the even one); the result is the
    // number of used lines.
    qint64 CuentaItems(const ModeloGrilla *MSFlexGrid1, const ModeloGrilla *MSFlexGrid2,
        const ModeloGrilla *MSFlexGrid3, qint64 &CantTareas, qint64 &CantArticulos,
        qint64 &CantOtrosConceptos, qint64 &TotUnidades) const;
    void MuestraDetalleTareas(const ModeloGrilla &MSFlexGrid1, BarraEstadoGrilla &StatB) const;
    void MuestraDetalleArticulos(
        const ModeloGrilla &MSFlexGrid2, BarraEstadoGrilla &StatB, int Columna) const;
    void MuestraDetalleOtrosConceptos(const ModeloGrilla &MSFlexGrid3, BarraEstadoGrilla &StatB) const;
    // False when the bar has no panel `Columna`.
    bool MuestraDetalle(const QString &Detalle, BarraEstadoGrilla &StatB, int Columna) const;
    void PintarFila(int Fila, ModeloGrilla &MsFlexGrid, unsigned Color) const;
    // -1 as a bound stands for the first (header) or the last row.
    void PintarColuma(
        int Columna, ModeloGrilla &MsFlexGrid, int FilaDesde, int FilaHasta, unsigned Color) const;
    // Whether a data row holds the code in column 0; an empty code is never
    // present.
    bool ExisteEnGrid(const ModeloGrilla &MsFlexGrid, const QString &idArt) const;
    bool TareaRepetida(const ModeloGrilla &MSFlexGrid1, const QString &Tarea, int FilaIgnorar,
        int &FilaEncontrada) const;
    bool ArticuloRepetido(const ModeloGrilla &MSFlexGrid2, const QString &Articulo,
        int FilaIgnorar, int &FilaEncontrada) const;
    bool OtrosConceptosRepetidos(const ModeloGrilla &MSFlexGrid3, const QString &OtroConcepto,
        int FilaIgnorar, int &FilaEncontrada) const;
    static bool NumeroEsFraccion(const QString &Numero);

    // ---- totals
    // Rebuilds the summary grid: a line per visible tab (tasks with their
    // hours, articles with their units and groups, other concepts) and a
    // closing row. A task line whose hours are no duration is counted but
    // its hours are not: the tasks' total is left empty and the line is
    // named in the result, as a load names the lines it could not copy
    // ("Tarea n (code): why", n the grid row); empty when every line was read.
    QStringList TotalizadorControl(const ModeloGrilla *MSFlexGrid1, const ModeloGrilla *MSFlexGrid2,
        const ModeloGrilla *MSFlexGrid3, ModeloGrilla &MSFlexGrid4, const PestanasGrilla &SSTab1,
        bool AbiertoPorRubro, bool AbiertoPorTipo);
    // The article groups of the last summary run of this object.
    const QList<GrupoResumen> &Grupos() const { return m_grupos; }
    // The index of a group by its key (case and blanks aside); -1 when none.
    int BuscaGrupo(const QString &Clave) const;

    // ---- stock
    // The stock sign of a voucher type (+1 in, -1 out) or its VAT-book sign;
    // 0, after telling the operator, when the type does not exist.
    int ObtieneSignoComprobante(const QString &TC, bool LibroIVA);
    // Whether a "spnl" movement names the voucher as its origin.
    bool TieneSPNL(const QString &Tcp, const QString &IdCptep);
    // The next automatic lot (see stock::ObtieneLoteAutomatico).
    QString ObtieneLoteAutomatico();

    // The readers of a line's packed lots, series and positions texts
    // (voucherbase/PipeSeriesLotes.h).
    static QString StrSerieLote(const QString &Serie_Lote)
    {
        return tarvisol::stock::StrSerieLote(Serie_Lote);
    }
    static QStringList DescomponeSerieLote(const QString &Serie_Lote)
    {
        return tarvisol::stock::DescomponeSerieLote(Serie_Lote);
    }
    static tarvisol::stock::PosicionesLotes DescomponePosicionCantidadLote(
        const QString &Posicion_Lote, const QString &PIPELotes)
    {
        return tarvisol::stock::DescomponePosicionCantidadLote(Posicion_Lote, PIPELotes);
    }
    static int Cuenta_Series_Lotes(const QString &PipeSeries, const QString &PIPELotes,
        bool SinConsolidar)
    {
        return tarvisol::stock::Cuenta_Series_Lotes(PipeSeries, PIPELotes, SinConsolidar);
    }
    static QString ExtraeSerieLote(const QString &Serie_Lote, int QuePosicion)
    {
        return tarvisol::stock::ExtraeSerieLote(Serie_Lote, QuePosicion);
    }
    static int Cantidad_Series_Lotes(const QString &Pipes)
    {
        return tarvisol::stock::Cantidad_Series_Lotes(Pipes);
    }
    static QString InsertaCHR255(const QString &iPipe)
    {
        return tarvisol::stock::InsertaCHR255(iPipe);
    }
    static int Busca_Lotes_Series(const QString &PipeSeriesLotes, const QString &QueSerieLote)
    {
        return tarvisol::stock::Busca_Lotes_Series(PipeSeriesLotes, QueSerieLote);
    }

    // The statements of the voucher's stock accounting entry, for the caller
    // to run in the transaction it has open on the main session (the entry
    // number and, for the cost of goods sold, the "CMV" voucher number are
    // taken in it). `SoloRegistro` 0 takes every data row of the grid, n only
    // row n (added to the voucher's entry when it has one). A refusal made
    // inside that transaction is not shown: the caller rolls back and shows
    // its Mensaje.
    AsientoStock GeneraAsientoStock(ModeloGrilla &Grid, QString &eMotivoStock, QString &TC,
        QString &Suc, QString &Nro, QString &Letra, const QDate &Fecha, bool &EsDebito,
        int TipoMov, int SoloRegistro, int &Secuencia);

    // ---- action log, related vouchers, pending quantities
    // One row of the voucher action log (V_MV_CPTEACCIONES): 'A' when
    // `lEsAlta`, else 'M' when `lEsModificacion`, else 'B', with the
    // workstation's time, the session user, the computer and the program.
    // With `GeneraSentencia` nothing runs: the bound statement goes to
    // `SentenciaSQL` for the caller's batch; otherwise it runs at once and
    // `SentenciaSQL` is left alone. False, with `Mensaje` saying why, when
    // the row cannot be made (a complement or entry number that is no
    // number) or its statement fails: the caller's batch must then fail too.
    bool ActualizaBuchon(const QString &TC, const QString &SucNroLetra,
        const QString &IdComplemento, bool lEsAlta, bool lEsModificacion, bool GeneraSentencia,
        tarvisol::comprobantes::SentenciaAsiento &SentenciaSQL, const QString &NroAsiento,
        QString *Mensaje = nullptr);
    // The balance of the charges applied to an account; 0 when it has none
    // or the query failed (the session's errors say why).
    double ImporteCargosReales(const QString &Cuenta);
    // Sets the window's "Cliente" and "Matricula" properties and runs it
    // modally; the window belongs to the caller.
    void ControlDeCargosReales(
        QDialog &FrmCtrlCargosReales, const QString &Cliente, const QString &Matricula);
    // Whether another voucher was made from this one and complement
    // (cancelled ones counted only with `TenerEnCuentaAnulados`).
    bool EstaRelacionadoAOtroComprobante(const QString &TC, const QString &SucNroLetra,
        const QString &Complemento, bool TenerEnCuentaAnulados);
    // The sum of the amounts of the vouchers made from this one, whatever
    // their origin complement, cancelled ones aside.
    double ObtieneImporteCptesAsociados(const QString &TC, const QString &SucNroLetra);
    // The quantity of an article of a voucher still pending delivery (never
    // below 0); `Aplicado` receives what was delivered from it.
    double CantRepartoPend(const QString &TC, const QString &SucNroLetra,
        const QString &IdArticulo, double &Aplicado);

private:
    double m_gPIVA = 0;
    bool m_gAsientosXStock = false;
    QList<GrupoResumen> m_grupos;
};
