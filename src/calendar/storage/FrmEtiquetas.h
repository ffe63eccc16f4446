#pragma once

#include "platform/calendar/CalendarStyle.h"

#include <QWidget>

#include <functional>
#include <memory>

class QTableWidget;

namespace Ui {
class FrmEtiquetas;
}

namespace tarvisol::calendar {

class CalendarControl;

// "Editor de Etiquetas": a list of labels, each a description and a colour,
// typed into a grid. The first row adds a label: its text is typed over the
// prompt and Enter appends it to the list (Enter that ends an edit of its
// description, changed or not, or Enter on the description left there); a
// double click or Enter on a colour cell picks the colour. "Aceptar" adds
// the labels to the calendar's (where the event editor offers them) and
// keeps them for the next start; "Cancelar" drops them.
class FrmEtiquetas : public QWidget
{
    Q_OBJECT

public:
    explicit FrmEtiquetas(QWidget *parent = nullptr, CalendarControl *control = nullptr);
    ~FrmEtiquetas() override;

    static QString Indicacion(); // "Click aqui para agregar una etiqueta"

    // Appends a label row.
    void AddTask(const QString &Descripcion, const QColor &Color);

    // The grid: row 0 is the add row, the labels follow.
    QTableWidget *wndReportControl() const;
    int CantidadEtiquetas() const;
    // The colour of a row's colour cell.
    QColor ColorDeFila(int fila) const;
    void PonColor(int fila, const QColor &color);

    // How a colour is chosen (a colour dialog); tests put their answer here.
    // An invalid colour is a cancelled choice.
    std::function<QColor(const QColor &actual)> EligeColor;

    // The labels typed, with the numbers they take after the calendar's.
    QList<CalendarLabel> EtiquetasNuevas() const;
    void CmdAceptar_Click();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ItemEdited(int fila);
    void reponeFilaAgregar();
    void eligeColor(int fila);

    std::unique_ptr<Ui::FrmEtiquetas> ui;
    CalendarControl *m_control;
    bool m_enter = false; // the last key the grid's editor saw was Enter without Shift
};

// The labels of the calendar as the user left them: the control's own and
// those added in the label editor, read from the user's calendar settings.
QList<CalendarLabel> LeeEtiquetas();
// Keeps the labels the user added; false when they could not be kept (the
// user is told).
bool GrabaEtiquetas(const QList<CalendarLabel> &etiquetas);

} // namespace tarvisol::calendar
