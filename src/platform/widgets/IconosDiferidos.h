#pragma once

#include <QProxyStyle>

namespace tarvisol {

// The application's own style, unchanged in every respect but one: its
// standard icons (the arrows of the month pickers, the toolbars' images) are
// read from their image files the first time they are drawn or measured, not
// when a window is built. A window builds many such icons on tabs and pages
// that the user may never open, and reading them (the icon theme's index,
// the image plugins, decoding each picture at three sizes) was a good part of
// the time to build the main window.
class EstiloIconosDiferidos : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icono, const QStyleOption *opcion = nullptr,
        const QWidget *widget = nullptr) const override;
};

// Puts the style on the application (its current style beneath it).
void InstalaIconosDiferidos();

} // namespace tarvisol
