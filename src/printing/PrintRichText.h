#pragma once

#include <QRectF>
#include <QString>

class QPrinter;
class QTextDocument;

// Prints a rich text page by page in its own formatting, inside margins
// given in twips, with three centred heading lines and a rule above the
// text, and a centred footer and a right-aligned "Página n" below it on
// every page. The main window keeps one for its life: margins and headings
// stay as last set between prints.
class PrintRichText
{
public:
    long MarginTop = 0; // twips; also the height of each heading band
    long MarginLeft = 0;
    long MarginRight = 0;
    long MarginBottom = 0;
    QString Header;
    QString Footer;
    QString Header1;
    QString Header2;

    // Where things go on a page, in twips from the paper's top left corner.
    struct Marco
    {
        double unidad = 0; // height of a heading band
        QRectF texto; // the text area
        QRectF pagina; // the paper
    };
    Marco MarcoDePagina(const QRectF &paginaTwips) const;

    // Prints `UnRichText` on `impresora` (a printer or a PDF file), laying
    // its lines out for the printer's width between the margins. Returns the
    // number of pages; 0 when nothing was printed, with the reason in
    // `motivo` (a file is written whole or not at all: ImprimeEntero). A
    // page that holds no more of the text (an object taller than the text
    // area, margins larger than the page) ends the job rather than looping.
    int Imprimir(
        const QTextDocument &UnRichText, QPrinter &impresora, QString *motivo = nullptr) const;

private:
    int pinta(const QTextDocument &UnRichText, QPrinter &impresora) const;
};
