#pragma once

#include <QFont>
#include <QList>
#include <QPainter>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// The printer as the direct printouts use it: positions in twips (1440 to
// the inch) from the top left of the printable area, a current font, and
// lines printed at (CurrentX, CurrentY), each moving CurrentY down by the
// font's line height and CurrentX back to the left edge. Tab characters go
// to tab stops every `TabTwips`. What was printed is kept by page, so that a
// printout can be checked without reading the paper.
class ImpresoraTwips
{
public:
    static constexpr double TabTwips = 1800;

    // Starts the document on `dispositivo` (a QPrinter, a PDF writer).
    explicit ImpresoraTwips(QPagedPaintDevice &dispositivo);
    ~ImpresoraTwips();
    ImpresoraTwips(const ImpresoraTwips &) = delete;
    ImpresoraTwips &operator=(const ImpresoraTwips &) = delete;

    // False when the device could not be opened (no printer, no file).
    bool Activa() const { return m_pintor.isActive(); }

    double ScaleHeight() const;
    double ScaleTop() const { return 0; }
    double CurrentX = 0;
    double CurrentY = 0;

    void Fuente(const QString &nombre, double puntos);
    void Imprime(const QString &linea = QString());
    void NewPage();
    // Ends the document; true when it was written or sent.
    bool EndDoc();

    // The lines printed, by page.
    const QList<QStringList> &Paginas() const { return m_paginas; }

private:
    QPagedPaintDevice &m_dispositivo;
    QPainter m_pintor;
    QFont m_fuente;
    double m_escalaX = 1;
    double m_escalaY = 1;
    QList<QStringList> m_paginas { QStringList() };
};
