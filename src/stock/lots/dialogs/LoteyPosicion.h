#pragma once

#include "voucherbase/Grillas.h"

#include <QString>

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::stock {

// What the positions and lots dialog does, without its window: the quantity
// of a voucher line spread over the storage positions (and lots) of a
// deposit that hold the article, plus the deposit's stock without position.
class LoteyPosicion
{
public:
    LoteyPosicion();

    // Set by the opener.
    QString Deposito;
    QString IUNIDAD; // the line's unit
    bool MostrarForm = false; // a sum below the request may be adjusted
    bool EsConsultaDePosicionLote = false; // the line has a distribution already
    bool EsPosicion = false;
    bool EsLote = false;
    bool EsPosicionYLote = false; // set by CargaDatos
    double Cantidad1 = 0;
    QString Articulo;
    QString ArticuloDescripcion;
    QString PosicionesAnteriores;
    QString LotesAnteriores;
    // Handed back by OK.
    QString Posiciones;
    QString Lotes;

    QString Caption = QStringLiteral("Posiciones");
    QString Etiqueta = QStringLiteral("Artículo-Descripción");
    bool CeldaInvalida = false;

    // Columns: 0 position, 1 lot, 2 unit, 3 available, 4 quantity.
    comprobantes::ModeloGrilla MSFlexGrid1 { QStringLiteral("MSFlexGrid1") };
    const comprobantes::Medidor *Medida = nullptr;
    // The row of the deposit's stock without position (-1 none).
    int FilaDeposito() const { return m_filaDeposito; }

    void CargaDatos(db::ClsBaseDatos &s);

    bool CeldaEditable(int fila, int columna) const;
    bool EsCantidad(int columna) const { return columna == 4; }
    bool CampoValida(const QString &texto);
    // Where Enter leaves the current cell; true when the focus goes on to OK.
    bool MueveTrasEnter();

    // The toolbar's three buttons: the first two act on the quantity column
    // only; the proposal, from any cell, replaces every quantity and leaves
    // the last row's quantity current.
    void LlenarDemasCeldas();
    void BlanquearCeldas();
    void ProponerAutomaticamente();

    double SumaFilas(int MenosCual) const;
    bool ValidaCantidadCantidadPedida() const;
    bool Aceptar();

private:
    void inicializaGrid();
    void verificaAnteriores(db::ClsBaseDatos &s);
    void proponeCantidades();
    void completaTodoIgual();

    int m_filaDeposito = -1;
};

} // namespace tarvisol::stock
