#pragma once

#include <QString>

// Prints a task's rich text with headers, a footer and margins.
class PrintRichText
{
public:
    QString Encabezado1;
    QString Encabezado2;
    QString Pie;
    int MargenIzquierdo = 1440; // twips
    int MargenDerecho = 1440;
    int MargenSuperior = 1440;
    int MargenInferior = 1440;
};
