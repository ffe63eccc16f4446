#pragma once

#include "tasks/analysis/AnalisisTareas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QVector>

class QPrinter;

// The analysis's legend and three-dimensional pie, drawn into pictures that
// the window shows and the printout prints as they are.
namespace tarvisol::tareas {

// The legend's font ("Calibri" 8.25 where the machine has it).
QFont FuenteLeyenda();

// The width a legend needs for its longest text.
int AnchoLeyenda(const QVector<ValorGrafico> &valores, const QFont &fuente);

// The legend: for value i a square of its colour at (2, 24 (i + 1)), 16
// pixels wide and high, and its text in upper case beside it.
QImage DibujarLeyenda(const QVector<ValorGrafico> &valores, const QSize &tamano, const QFont &fuente);

// The darker colour of a slice's side: each part lowered by 30, not below 0.
QColor OscurecerColor(const QColor &color);

// The pie: the values' shares follow each other counter-clockwise from the
// start angle (degrees, 0 is 3 o'clock) on an ellipse flattened by
// `achatamiento`, with a side of darker layers below. The horizontal radius
// is half the picture's smaller side less 20 pixels; the top's centre lies
// at (radius + 5, radius + 5). A single value fills the whole pie; no value
// leaves the picture blank.
QImage DibujarTorta(const QVector<ValorGrafico> &valores, const QSize &tamano,
    double achatamiento = 0.5, double inicio = 0);

// What the printout heads the chart with: its title, the period and the
// grouping, each a line (an empty one is left out).
struct EncabezadoGrafico
{
    QString titulo;
    QString periodo;
    QString agrupacion;
};

// Prints the headings, then the legend and, beside it (below it when the
// legend leaves no room), the pie, in the values' colours. Drawn for the
// printer at its resolution inside its printable area, texts as text; a
// legend longer than the page goes on on the next pages. False with the
// reason (in Spanish) when the printer fails; a file is written whole or
// not at all (ImprimeEntero).
bool ImprimirGrafico(QPrinter &impresora, const QVector<ValorGrafico> &valores,
    const EncabezadoGrafico &encabezado, QString *error = nullptr);

} // namespace tarvisol::tareas
