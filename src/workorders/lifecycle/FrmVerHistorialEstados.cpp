#include "workorders/lifecycle/FrmVerHistorialEstados.h"
#include "ui_FrmVerHistorialEstados.h"

#include "workorders/lifecycle/EstadosOT.h"

namespace tarvisol::ciclo {

FrmVerHistorialEstados::FrmVerHistorialEstados(QWidget *parent)
    : QDialog(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , ui(std::make_unique<Ui::FrmVerHistorialEstados>())
{
    ui->setupUi(this);
    ui->wbExplorer->setOpenLinks(false);
}

FrmVerHistorialEstados::~FrmVerHistorialEstados() = default;

QString FrmVerHistorialEstados::ObtenerTitulo() const
{
    return TituloHistorial(pOT, pTarea);
}

void FrmVerHistorialEstados::MostrarHistorial()
{
    ui->wbExplorer->setHtml(PaginaHistorial(ObtenerTitulo(), QStringLiteral("OT"), pOT, pTarea));
}

void FrmVerHistorialEstados::showEvent(QShowEvent *evento)
{
    MostrarHistorial();
    QDialog::showEvent(evento);
}

} // namespace tarvisol::ciclo
