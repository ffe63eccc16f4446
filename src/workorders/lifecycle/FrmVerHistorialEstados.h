#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FrmVerHistorialEstados;
}

namespace tarvisol::ciclo {

// "Historial de Estados": every status movement of a work order (pTarea
// empty) or of one of its tasks, newest first. The caller sets pOT and
// pTarea before showing it; it reads the history each time it is shown.
class FrmVerHistorialEstados : public QDialog
{
    Q_OBJECT
public:
    explicit FrmVerHistorialEstados(QWidget *parent = nullptr);
    ~FrmVerHistorialEstados() override;

    QString pOT;
    QString pTarea;

    QString ObtenerTitulo() const;
    void MostrarHistorial();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    std::unique_ptr<Ui::FrmVerHistorialEstados> ui;
};

} // namespace tarvisol::ciclo
