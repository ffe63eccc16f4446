#pragma once

#include <QWidget>

#include <memory>

class QTableWidget;

namespace Ui {
class FrmEtiquetas;
}

namespace tarvisol::calendar {

// "Editor de Etiquetas": a list of labels, each a description and a colour
// text, typed into a grid. The first row adds a label: its text is typed over
// the prompt and Enter appends it to the list. The list lives as long as the
// window: nothing is read or stored, and the calendar's own labels stay as
// they are.
class FrmEtiquetas : public QWidget
{
    Q_OBJECT

public:
    explicit FrmEtiquetas(QWidget *parent = nullptr);
    ~FrmEtiquetas() override;

    static QString Indicacion(); // "Click aqui para agregar una etiqueta"

    // Appends a label row.
    void AddTask(const QString &Descripcion, const QString &Color);

    // The grid: row 0 is the add row, the labels follow.
    QTableWidget *wndReportControl() const;
    int CantidadEtiquetas() const;

private:
    void ItemEdited(int fila);
    void reponeFilaAgregar();

    std::unique_ptr<Ui::FrmEtiquetas> ui;
    bool m_enter = false; // the last key the grid's editor saw was Enter without Shift
};

} // namespace tarvisol::calendar
