/*
 * Puts a window on the lots and series logic. The constructor ties the logic to a text measurer
 * and adds two toolbar actions; CargaDatos has the logic read the database, then copies its
 * caption and label to the window. Changes are made in the logic's grid and Refresca follows each
 * of them.
 */
#include "stock/lots/dialogs/FrmCargaLotesySeries.h"

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>

namespace tarvisol::stock {

FrmCargaLotesySeries::FrmCargaLotesySeries(QWidget *parent) : DialogoLotes(parent)
{
    setObjectName(QStringLiteral("FrmCargaLotesySeries"));
    setWindowTitle(Logica.Caption);
    // The measurer is set before Carga runs, so the logic has it from its first step.
    m_medida = std::make_unique<comprobantes::MedidorFuente>(MSFlexGrid1->font(), logicalDpiX());
    Logica.Medida = m_medida.get();
    Logica.Carga();
    Prepara(QStringLiteral("F2 &Aceptar"), true);
    QAction *llenar = Toolbar1->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QString());
    llenar->setToolTip(QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"));
    QAction *blanquear = Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogDiscardButton), QString());
    blanquear->setToolTip(QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"));
    connect(llenar, &QAction::triggered, this, [this]() {
        Logica.LlenarDemasCeldas();
        Refresca();
    });
    connect(blanquear, &QAction::triggered, this, [this]() {
        Logica.BlanquearCeldas();
        Refresca();
    });
}

// Defined here because the header only forward-declares MedidorFuente, and unique_ptr needs the
// complete type to delete it.
FrmCargaLotesySeries::~FrmCargaLotesySeries() = default;

void FrmCargaLotesySeries::CargaDatos(db::ClsBaseDatos &s)
{
    Logica.CargaDatos(s);
    setWindowTitle(Logica.Caption);
    lblArticulo->setText(Logica.Etiqueta);
    Refresca();
}

// The logic moves its own current cell; the fixed false means Enter never goes on to OK here.
bool FrmCargaLotesySeries::mueveTrasEnter()
{
    Logica.MueveTrasEnter();
    return false;
}

} // namespace tarvisol::stock
