/*
 * Puts a window on the positions and lots logic. The constructor gives the logic a text measurer
 * and builds three toolbar actions from a table; CargaDatos loads the logic and copies its caption
 * and label to the window. Each action changes the logic's grid first and calls Refresca
 * afterwards.
 */
#include "stock/lots/dialogs/FrmLoteyPosicion.h"

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>

namespace tarvisol::stock {

FrmLoteyPosicion::FrmLoteyPosicion(QWidget *parent) : DialogoLotes(parent)
{
    setObjectName(QStringLiteral("FrmLoteyPosicion"));
    setWindowTitle(Logica.Caption);
    m_medida = std::make_unique<comprobantes::MedidorFuente>(MSFlexGrid1->font(), logicalDpiX());
    Logica.Medida = m_medida.get();
    Prepara(QStringLiteral("&Aceptar"), false);
    // One row per button, in toolbar order; a further action needs only a row here and a
    // LoteyPosicion method without arguments or result.
    const struct
    {
        QStyle::StandardPixmap icono;
        const char *tip;
        void (LoteyPosicion::*accion)();
    } botones[] = {
        { QStyle::SP_ArrowDown, "Llenar las demas celdas con el valor de las seleccionadas",
            &LoteyPosicion::LlenarDemasCeldas },
        { QStyle::SP_DialogDiscardButton, "Blanquear las Celdas a partir de la celda seleccionada",
            &LoteyPosicion::BlanquearCeldas },
        { QStyle::SP_DialogApplyButton, "Proponer Automaticamente", &LoteyPosicion::ProponerAutomaticamente },
    };
    for (const auto &b : botones) {
        QAction *a = Toolbar1->addAction(style()->standardIcon(b.icono), QString());
        a->setToolTip(QString::fromUtf8(b.tip));
        // The method pointer is captured by copy, since the table is gone once the constructor
        // returns.
        connect(a, &QAction::triggered, this, [this, accion = b.accion]() {
            (Logica.*accion)();
            Refresca();
        });
    }
}

FrmLoteyPosicion::~FrmLoteyPosicion() = default;

void FrmLoteyPosicion::CargaDatos(db::ClsBaseDatos &s)
{
    Logica.CargaDatos(s);
    setWindowTitle(Logica.Caption);
    lblArticulo->setText(Logica.Etiqueta);
    Refresca();
}

} // namespace tarvisol::stock
