/*
 * Draws text lines on a paged device by scaling the painter so that one unit is a twip, while
 * recording the same lines by page. The constructor opens the painter, printing advances the
 * shared cursor, and a new page resets it. If the device did not open, drawing is skipped but the
 * cursor and record still advance.
 */
#include "printing/ImpresoraTwips.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <cmath>

ImpresoraTwips::ImpresoraTwips(QPagedPaintDevice &dispositivo)
    : m_dispositivo(dispositivo)
{
    Fuente(QStringLiteral("Arial"), 10);
    if (!m_pintor.begin(&dispositivo))
        return;
    // At 600 dpi the factor is 600 / 1440, about 0.417 device pixels per twip; a failed start
    // leaves both factors at 1.
    m_escalaX = dispositivo.logicalDpiX() / 1440.0;
    m_escalaY = dispositivo.logicalDpiY() / 1440.0;
    m_pintor.scale(m_escalaX, m_escalaY);
    m_pintor.setFont(m_fuente);
}

ImpresoraTwips::~ImpresoraTwips()
{
    if (m_pintor.isActive())
        m_pintor.end();
}

double ImpresoraTwips::ScaleHeight() const
{
    return m_dispositivo.height() / m_escalaY;
}

void ImpresoraTwips::Fuente(const QString &nombre, double puntos)
{
    // Sized in the painter's units, twips: a point is 20 of them.
    m_fuente = QFont(nombre);
    m_fuente.setPixelSize(qMax(1, qRound(puntos * 20)));
    if (m_pintor.isActive())
        m_pintor.setFont(m_fuente);
}

void ImpresoraTwips::Imprime(const QString &linea)
{
    const double alto = QFontMetricsF(m_fuente).height();
    if (m_pintor.isActive() && !linea.isEmpty()) {
        // Each piece after a tab starts at the next tab stop from the line's left.
        const QFontMetricsF medidas(m_fuente);
        double x = CurrentX;
        const QStringList piezas = linea.split(QLatin1Char('\t'));
        for (int i = 0; i < piezas.size(); ++i) {
            // Text ending 500 twips from the line's left goes to 1800; ending exactly at 1800 it
            // goes to 3600, so a tab always advances.
            if (i > 0)
                x = CurrentX + (std::floor((x - CurrentX) / TabTwips) + 1) * TabTwips;
            m_pintor.drawText(QPointF(x, CurrentY + medidas.ascent()), piezas.at(i));
            x += medidas.horizontalAdvance(piezas.at(i));
        }
    }
    // The list starts with one page, so a last page exists even before the first NewPage.
    m_paginas.last().append(linea);
    CurrentY += alto;
    CurrentX = 0;
}

void ImpresoraTwips::NewPage()
{
    if (m_pintor.isActive())
        m_dispositivo.newPage();
    m_paginas.append(QStringList());
    CurrentY = 0;
    CurrentX = 0;
}

bool ImpresoraTwips::EndDoc()
{
    return m_pintor.isActive() && m_pintor.end();
}
