#pragma once

#include "vouchers/entry/Grillas.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

class FrmConsComprobantes;

namespace tarvisol::comprobantes {

// One statement of a stock accounting entry, its values bound ("?").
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
        NoAplica, // nothing to write for this voucher (switch off, excluded type, no amounts)
        Hecho, // the statements are in Sentencias
        Error, // refused or failed: Mensaje says why; the caller rolls back
    };
    Estado estado = NoAplica;
    QList<SentenciaAsiento> Sentencias;
    QString Mensaje;
    qint64 NumeroAsiento = 0; // the entry number written into the rows
};

// One group of the summary grid's article quantities.
struct GrupoResumen
{
    QString Clave;
    QString Valor;
};

// Minutes of a time text ("1:30", "1.5", "2"); with `esDuracion` false a date
// or time text is read as its time of day and, failing everything, `horas`
// and `minutos`.
double ConvierteHoraAMinutos(const QString &hora, const QString &horas = QString(),
    const QString &minutos = QString(), bool esDuracion = true);

} // namespace tarvisol::comprobantes

// The voucher engine: the shared routines of a voucher-entry window. The
// window creates one when it opens and passes its grids (models), status bar,
// tab control and cell editors to each call; the object keeps no reference
// to them. Creation reads "PIVA", "AsientosXStock" and "LenDescripcion".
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

    // ---- checks, counts, detail and painting
    // Whether the used lines plus `Agragarle` fit the printed sheet of the
    // type and letter (TA_CONFIG_IMP_CPTE; `LineasAnteriores` -1 takes the
    // caller's `CantLineas` as the limit). False also on a database error.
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
    // closing row.
    void TotalizadorControl(const ModeloGrilla *MSFlexGrid1, const ModeloGrilla *MSFlexGrid2,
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

    // The statements of the voucher's stock accounting entry, for the caller
    // to run in the transaction it has open on the main session (the entry
    // number and, for the cost of goods sold, the "CMV" voucher number are
    // taken in it). `SoloRegistro` 0 takes every data row of the grid, n only
    // row n (added to the voucher's entry when it has one).
    AsientoStock GeneraAsientoStock(ModeloGrilla &Grid, QString &eMotivoStock, QString &TC,
        QString &Suc, QString &Nro, QString &Letra, const QDate &Fecha, bool &EsDebito,
        int TipoMov, int SoloRegistro, int &Secuencia);

private:
    double m_gPIVA = 0;
    bool m_gAsientosXStock = false;
    QList<GrupoResumen> m_grupos;
};
