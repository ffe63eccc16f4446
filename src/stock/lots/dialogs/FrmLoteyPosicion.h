/*
 * Declares the dialog that shows a LoteyPosicion, which it owns and leaves open to its opener. The
 * overrides hand the base dialog's questions about cells, Enter and OK straight to that logic, so
 * the rules stay out of the window.
 */
#pragma once

#include "stock/lots/dialogs/DialogoLotes.h"
#include "stock/lots/dialogs/LoteyPosicion.h"

#include <memory>

namespace tarvisol::comprobantes {
// A forward declaration is enough for the unique_ptr member as long as the destructor is defined
// in the .cpp.
class MedidorFuente;
}

namespace tarvisol::stock {

// The positions and lots dialog: a view of its logic (LoteyPosicion).
class FrmLoteyPosicion : public DialogoLotes
{
    Q_OBJECT

public:
    explicit FrmLoteyPosicion(QWidget *parent = nullptr);
    ~FrmLoteyPosicion() override;

    LoteyPosicion Logica;

    // The opener must have filled the fields of Logica before this call.
    void CargaDatos(db::ClsBaseDatos &s);

protected:
    comprobantes::ModeloGrilla &grilla() override { return Logica.MSFlexGrid1; }
    bool celdaEditable(int fila, int columna) const override { return Logica.CeldaEditable(fila, columna); }
    bool esCantidad(int columna) const override { return Logica.EsCantidad(columna); }
    bool campoValida(const QString &texto) override { return Logica.CampoValida(texto); }
    bool mueveTrasEnter() override { return Logica.MueveTrasEnter(); }
    bool aceptaLogica() override { return Logica.Aceptar(); }
    int columnasFijas() const override { return 1; }

private:
    std::unique_ptr<comprobantes::MedidorFuente> m_medida;
};

} // namespace tarvisol::stock
