#pragma once

#include "stock/lots/dialogs/CargaLotesySeries.h"
#include "stock/lots/dialogs/DialogoLotes.h"

#include <memory>

namespace tarvisol::comprobantes {
class MedidorFuente;
}

namespace tarvisol::stock {

// The lots and series dialog: a view of its logic (CargaLotesySeries),
// whose texts the opener sets and reads.
class FrmCargaLotesySeries : public DialogoLotes
{
    Q_OBJECT

public:
    explicit FrmCargaLotesySeries(QWidget *parent = nullptr);
    ~FrmCargaLotesySeries() override;

    CargaLotesySeries Logica;

    // Fills the logic and shows its grid.
    void CargaDatos(db::ClsBaseDatos &s);

protected:
    comprobantes::ModeloGrilla &grilla() override { return Logica.MSFlexGrid1; }
    bool celdaEditable(int fila, int columna) const override { return Logica.CeldaEditable(fila, columna); }
    bool esCantidad(int columna) const override { return Logica.EsCantidad(columna); }
    bool campoValida(const QString &texto) override { return Logica.CampoValida(texto); }
    bool mueveTrasEnter() override;
    bool aceptaLogica() override { return Logica.Aceptar(); }
    int columnasFijas() const override { return Logica.ColumnasFijas(); }

private:
    std::unique_ptr<comprobantes::MedidorFuente> m_medida;
};

} // namespace tarvisol::stock
