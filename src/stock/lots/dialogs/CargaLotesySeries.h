#pragma once

#include "voucherbase/Grillas.h"

#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::stock {

// What the lots and series dialog does, without its window: the grid, the
// cell checks, the proposal and the OK action, so that the automatic pick
// runs without a window and the dialog stays a view of it.
//
// Entry (incoming stock): one row per unit, where the lot, serial number or
// size-colour-sex code of each unit is typed. Consultation (outgoing stock):
// the article's stock in the deposit by lot and serial number, less what the
// voucher's other lines take, with the quantity taken from each row.
class CargaLotesySeries
{
public:
    CargaLotesySeries();

    // Set by the opener.
    QString Deposito; // fitted to 4 characters
    bool MostrarForm = false; // shown; false is the automatic pick
    bool EsConsultaDeSerieLote = false;
    bool EsSerie = false;
    bool EsLote = false;
    bool EsSerieYLote = false; // set by CargaDatos
    bool EsTalle = false;
    double Cantidad = 0;
    QString Articulo;
    QString ArticuloDescripcion;
    QString SeriesAnteriores;
    QString LotesAnteriores;
    // Handed back: series or sizes (entry), quantities (consultation); lots
    // (entry), lot-and-series items (consultation). In a consultation they
    // come in holding the line's earlier choice.
    QString Series;
    QString Lotes;
    QString SeriesExistentes; // the voucher's other rows of the article
    QString LotesExistentes;

    QString Caption = QStringLiteral("Numeros de Serie");
    QString Etiqueta = QStringLiteral("Artículo-Descripción"); // above the grid
    bool SerieConAsterisco = false; // "ART_FormatoSerieAsterisco" is "SI"
    bool CeldaInvalida = false;

    // The grid: row 0 the headers; in a consultation columns 0 lot, 1 serial
    // number, 2 stock, 3 quantity, the first two fixed.
    comprobantes::ModeloGrilla MSFlexGrid1 { QStringLiteral("MSFlexGrid1") };
    int ColumnasFijas() const { return EsConsultaDeSerieLote ? 2 : 1; }
    // What the widths are measured with (not owned; null: about 120 twips a character).
    const comprobantes::Medidor *Medida = nullptr;

    // Reads the asterisk setting (as the form's load).
    void Carga();
    // Kind, caption, grid, earlier choice, other lines and proposal. A failed
    // stock read leaves the rows read so far (the session's errors say why).
    void CargaDatos(db::ClsBaseDatos &s);

    // The cell the editor opens on, and whether it holds a quantity.
    bool CeldaEditable(int fila, int columna) const;
    bool EsCantidad(int columna) const;
    // Checks a confirmed cell entry of the current cell (MSFlexGrid1.Row,
    // Col); a refusal shows its message and sets CeldaInvalida. Accepted
    // entries of row 1 of the entry column are written and copied down.
    bool CampoValida(const QString &texto);
    // Where Enter leaves the current cell after a confirmed entry.
    void MueveTrasEnter();

    // The toolbar's two buttons on the current cell.
    void LlenarDemasCeldas();
    void BlanquearCeldas();

    // Sum of the quantities (column 3) leaving out row `MenosCual` (-1 none).
    double SumaFilas(int MenosCual) const;
    bool ValidaCantidadCantidadPedida() const;

    // The OK action: checks and packs. False leaves the dialog open and the
    // texts as they were.
    bool Aceptar();

private:
    QString clave(int fila) const;
    void inicializaGrid();
    void verificaAnteriores(db::ClsBaseDatos &s);
    void verificaExistenciasEnGrilla();
    void proponeCantidades();
    void completaCantidades();
    void completaTodoIgual();
    bool filasDentroDelStock();
    bool celdasAdmitidas();
    bool rehusa(const QString &mensaje);
    QString empaca(int columna) const;
    QString empacaClaves() const;
};

} // namespace tarvisol::stock
