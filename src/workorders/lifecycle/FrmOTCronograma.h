#pragma once

#include "workorders/lifecycle/CronogramaOT.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QTableWidget;

namespace Ui {
class FrmOTCronograma;
}

namespace tarvisol::ciclo {

class EditorCeldas;
class EntradaCampos;

// The service schedule of one work order: its interval, frequency and
// repetitions, whether the order is the origin of its schedule, and in a
// grid the date and number of each repetition. "Cargar >>>" stores and
// reloads; "F2 Aceptar" stores and closes (only an order that has its
// schedule row); a refused store keeps the window open.
class FrmOTCronograma : public QDialog
{
    Q_OBJECT
public:
    explicit FrmOTCronograma(QWidget *parent = nullptr);
    ~FrmOTCronograma() override;

    QString NroOT;
    bool Aceptar = false;

    QLineEdit *TxtFields(int indice) const;
    QTableWidget *MSFlexGrid1() const;
    EditorCeldas *editor() const { return m_celdas; }

    void CargarOT();
    void CargarGrid();
    void CmdAceptar_Click();
    void CmdCargar_Click();
    void CmdCancelar_Click();
    bool CampoValida(QLineEdit *campo);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void InicializaGrid();
    void MuestraGrid(const QList<FilaCronograma> &filas);
    // Stores the schedule; false (the reason shown) when it was refused.
    bool ActualizaCronograma();

    std::unique_ptr<Ui::FrmOTCronograma> ui;
    EntradaCampos *m_entrada = nullptr;
    EditorCeldas *m_celdas = nullptr;
    bool m_leido = false; // the order, its schedule and its grid were read
};

// Lays a schedule grid out: its columns' captions and widths (in letters
// "X" of the grid's font), the first one hidden, the rows emptied.
void PreparaGrilla(QTableWidget *grilla, const QStringList &titulos, const QList<int> &letras);
// Widens the visible columns that would cut their caption or their texts.
void AjustaColumnas(QTableWidget *grilla);

} // namespace tarvisol::ciclo
