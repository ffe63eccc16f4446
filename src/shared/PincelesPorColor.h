#pragma once

// One brush per colour while a list is filled: its rows share a handful of
// colours, and a brush made once per colour is shared by every cell painted
// in it instead of one brush per cell.

#include <QBrush>
#include <QColor>
#include <QHash>

namespace tarvisol {

class PincelesPorColor
{
public:
    const QBrush &operator()(const QColor &color)
    {
        auto it = m_pinceles.find(color.rgba());
        if (it == m_pinceles.end())
            it = m_pinceles.insert(color.rgba(), QBrush(color));
        return *it;
    }

private:
    QHash<QRgb, QBrush> m_pinceles;
};

} // namespace tarvisol
