#pragma once

#include "workorders/lifecycle/OrigenOT.h"

#include <QDialog>
#include <QVariantList>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;

namespace Ui {
class FrmOTOrigen;
}

namespace tarvisol::ciclo {

class EntradaCampos;

// The origin work order of an account, named for the work-order list's
// "CambiarOrigen": the caller presets the account (txtFields 3), its name
// (lbldesc) and an order (txtFields 0 to 2), shows the window modally and,
// when Aceptar, relinks its orders to the order named. Esc opens the lookup
// of the focused field; only "Cancelar" cancels.
class FrmOTOrigen : public QDialog
{
    Q_OBJECT
public:
    explicit FrmOTOrigen(QWidget *parent = nullptr);
    ~FrmOTOrigen() override;

    bool Aceptar = false;

    QLineEdit *txtFields(int indice) const;
    QLabel *lbldesc() const;

    // The lookup of the account's scheduled work orders: the SQL text and
    // its values, giving back the chosen order's number ("" for none).
    std::function<QString(const QString &sql, const QVariantList &valores)> ConsultaComprobantes;

    void cmdAceptar_Click();
    void cmdCancelar_Click();
    void ConsultarCampo();
    bool CampoValida(QLineEdit *campo);

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    QLineEdit *campo(const QString &dataField) const;

    std::unique_ptr<Ui::FrmOTOrigen> ui;
    EntradaCampos *m_entrada = nullptr;
};

} // namespace tarvisol::ciclo
