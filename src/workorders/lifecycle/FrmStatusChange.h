#pragma once

#include "workorders/lifecycle/EstadosOT.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class FrmStatusChange;
}

namespace tarvisol::ciclo {

// "Cambio de Estado": records new statuses of a work order or of one of its
// tasks, under the allowed-previous-status rule. The caller sets pOT, pTarea
// and pCuenta (replaced by the order's account when the window loads) and
// shows it modally; each "Guardar" records one movement.
class FrmStatusChange : public QDialog
{
    Q_OBJECT
public:
    explicit FrmStatusChange(QWidget *parent = nullptr);
    ~FrmStatusChange() override;

    QString pOT;
    QString pTarea;
    QString pCuenta;

    void CargarEstados(const QVector<EstadoCatalogo> &estados);
    void cmdGuardar_Click();
    // Picking a row of the status grid fills the code and the description.
    void EligeFila(int fila);
    // The typed code looked up when the field is left.
    void ValidaCodigo();

    // Opens the history of the same order and task; by default the history
    // window, modal over this one.
    std::function<void(const QString &pOT, const QString &pTarea)> AbrirHistorial;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void Form_Load();

    std::unique_ptr<Ui::FrmStatusChange> ui;
    bool m_cargada = false;
    bool m_cuentaLeida = false; // pCuenta holds the order's account as read
    bool m_abortada = false; // the load's read was answered Abort: nothing is stored
};

} // namespace tarvisol::ciclo
