#pragma once

#include <QIcon>
#include <QList>
#include <QPair>
#include <QProxyStyle>
#include <QSize>

#include <functional>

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

// Every icon of the tool bars and buttons under `raiz`, with the size each
// is drawn at.
QList<QPair<QIcon, QSize>> IconosDeVentana(const QWidget *raiz);

// Reads the pictures of `iconos` at their sizes (as enabled and as disabled)
// a few at a time, in turns of the event loop of the calling thread, so that
// their first paint finds them read while the window goes on answering. The
// reading stops if `dueno` goes; `hecho` runs when it ends either way.
void LeeIconosEnReposo(QObject *dueno, const QList<QPair<QIcon, QSize>> &iconos,
    std::function<void()> hecho = {});

} // namespace tarvisol
