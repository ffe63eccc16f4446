#pragma once

#include "tasks/analysis/AnalisisTareas.h"
#include "tasks/analysis/GraficoTorta.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QPrinter;

namespace Ui {
class FrmTareasFinalizadas;
}

namespace tarvisol::tareas {

// "Analisis de Tareas Finalizadas": the finished tasks of work orders over a
// period, counted by client and day, technician and day, or technician and
// client, in a totals grid, a detail grid for the line double-clicked, and a
// pie chart with its legend that can be printed. Reads only.
class FrmTareasFinalizadas : public QWidget
{
    Q_OBJECT
public:
    explicit FrmTareasFinalizadas(QWidget *parent = nullptr);
    ~FrmTareasFinalizadas() override;

    // Opens the window modeless and maximised; it deletes itself when closed.
    static FrmTareasFinalizadas *Muestra(QWidget *parent = nullptr);

    Agrupacion AgrupacionElegida() const;
    // "Buscar": empties the detail grid, then searches; a period bound that
    // is no date is refused first, nothing searched.
    void CmdBuscar_Click();
    void Buscar();
    // The detail of the totals grid's row (nothing for a group line).
    void CargarDetalle(int fila);
    // The client lookup on the client box (F5).
    void CmdConsultar();
    // Sorts the chart's keys by the order box and draws legend and pie with
    // new colours.
    void Mostrar();
    void Imprimir();
    // The printout's headings for the last search: title, period, grouping.
    EncabezadoGrafico EncabezadoImpresion() const;

    // The pictures as last drawn (what the printout prints).
    const QImage &Leyenda() const { return m_leyenda; }
    const QImage &Torta() const { return m_torta; }
    const QVector<ValorGrafico> &Valores() const { return m_valores; }

    // Prepares the printer for a printout; false when the user gave up. By
    // default the print dialog.
    std::function<bool(QPrinter &)> ElegirImpresora;

protected:
    void resizeEvent(QResizeEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void CargarTecnicos();
    void Dibujar();

    std::unique_ptr<Ui::FrmTareasFinalizadas> ui;
    QVector<TareaFinalizada> m_tareas;
    QVector<LineaTotales> m_lineas;
    QVector<EntradaGrafico> m_entradas;
    Agrupacion m_agrupacion = Agrupacion::ClienteDia;
    QDate m_desde; // the period of the last search (invalid: open)
    QDate m_hasta;
    QVector<ValorGrafico> m_valores;
    QImage m_leyenda;
    QImage m_torta;
    int m_anchoLeyenda = 0;
    QPointer<QLineEdit> m_campoActual;
};

} // namespace tarvisol::tareas
