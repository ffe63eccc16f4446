#pragma once

#include "workorders/lifecycle/TmrLqdcnOT.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace Ui {
class FrmOTCronoAuto;
}

namespace tarvisol::ciclo {

class EditorCeldas;
class EntradaCampos;

// Generates, in one run, the work orders that every principal schedule has
// due up to a limit date (today plus "OTDiasAnticipados" days proposed).
// The limit must be a date (or empty, for the default) before the run
// starts; a run counts the orders made and the schedules that failed and
// shows both; a second run cannot start while one is going. Esc exports the
// list to a spreadsheet.
class FrmOTCronoAuto : public QDialog
{
    Q_OBJECT
public:
    explicit FrmOTCronoAuto(QWidget *parent = nullptr);
    ~FrmOTCronoAuto() override;

    bool Aceptar = false;

    QLineEdit *Txtfields(int indice) const;
    QTableWidget *MSFlexGrid1() const;
    QLabel *LblGenerando() const;
    QPushButton *CmdAceptar() const;
    EditorCeldas *editor() const { return m_celdas; }

    // The generation of one schedule (replaceable in tests).
    std::function<TmrLqdcnOT::ResultadoGeneracion(const QString &, const QString &)> Genera;

    void CargarOT();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdExcel_Click();
    bool CampoValida(QLineEdit *campo);

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void InicializaGrid();

    std::unique_ptr<Ui::FrmOTCronoAuto> ui;
    EntradaCampos *m_entrada = nullptr;
    EditorCeldas *m_celdas = nullptr;
    bool m_generando = false;
};

} // namespace tarvisol::ciclo
