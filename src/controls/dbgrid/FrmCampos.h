#pragma once

#include "controls/dbgrid/ColumnasElegidas.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QToolButton;

// The column chooser of the data grid ("Seleccionar Columnas"): the
// columns ticked and put in order, answered through its public texts.
class FrmCampos : public QDialog
{
    Q_OBJECT
public:
    explicit FrmCampos(QWidget *parent = nullptr);

    // In: the available columns, the current choice and its positions.
    QString gCampos;
    QString gCamposSel;
    QString gOrdinalSel;
    // Out: besides the two above, every listed column in list order.
    QString gCamposOrden;
    bool Cancelar = false;

    // Fills the list from the texts in (the window's load).
    void Carga();

    QListWidget *LstLista;
    QPushButton *CmdAll;
    QPushButton *CmdAplica;
    QToolButton *ImgSube;
    QToolButton *ImgBaja;
    QToolButton *ImgCancelar;

    void ImgSube_Click();
    void ImgBaja_Click();
    void CmdAplica_Click();
    void CmdAll_Click();
    void ImgCancelar_Click();

protected:
    void reject() override;

private:
    void muestraLista(int seleccion);
    tarvisol::dbgrid::SeleccionCampos m_lista;
};
