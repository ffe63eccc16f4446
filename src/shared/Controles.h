#pragma once

#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// How the windows mark their controls: a member of a control array is named
// "<array>_<n>" and carries the dynamic property "Index"; a data-entry
// control carries the field it is bound to in the property "DataField".
namespace tarvisol::controles {

bool EsArregloControles(const QWidget *w);
// The control's name: the array's name for a member of an array.
QString Nombre(const QWidget *w);
int Indice(const QWidget *w);
QString CampoDatos(const QWidget *w);

// The text of a text box of one line or several (empty for other controls),
// and its change.
QString TextoDe(const QWidget *w);
void PonTextoEn(QWidget *w, const QString &texto);

// The members of the array `nombre` under `raiz`, ordered by their index.
QList<QWidget *> Arreglo(const QWidget *raiz, const QString &nombre);

// The back colour of the entry box that holds the caret (the task editor's
// and the task dialog's boxes, the lists' filter boxes): cyan; the box goes
// back to its own colour once the caret has left.
inline QString EstiloConFoco()
{
    return QStringLiteral("background-color: #00ffff;");
}

// The focus to the next control of `desde`'s window that takes it with Tab
// (visible and enabled), as Tab would move it; nothing when there is none.
// With `sinListas` the lists and grids are passed over (they choose a row
// when they take the focus).
void EnfocaSiguiente(QWidget *desde, bool sinListas = false);

// The selection a box gets on entering: its first `largo` characters, or,
// with `largo` 0, none and the caret at the start. `largo` is measured by the
// caller before it fills the box, so a text the box takes on entering is not
// selected. Applied once the box's own focus handling (select-all on Tab, the
// caret of a click) has run; nothing when the focus has already moved on.
void SeleccionaAlEntrar(QLineEdit *caja, int largo);

// A box of several lines that takes at most `largo` characters, as a box of
// one line with its maximum length: what a key or a paste would put past
// the limit is refused where it was put, the rest of the text and the caret
// staying as they were; a longer text set whole keeps its first `largo`.
void LimitaLargo(QPlainTextEdit *caja, int largo);

// A box that takes a date: it holds the longest date text the program or
// the desktop writes (ModGlobal::LargoCajaFecha, under the settings in force
// as it is typed in), or `largoPropio` when that is more (a cell that opens
// on a date with its time). A text that does not fit, typed, pasted or set,
// is never cut into another date: the part that fits stays with "…" after
// it, which no date reader takes, so the box's check refuses it in
// Spanish. Every date box of the program is made so; called again, it only
// changes `largoPropio`.
void PreparaCajaFecha(QLineEdit *caja, int largoPropio = 0);
// Whether the box was made a date box (PreparaCajaFecha).
bool EsCajaFecha(const QLineEdit *caja);

// A list box the user may type in, keeping what is typed as typed: no entry
// completes it ("3" stays 3, never the "30" of the list) and nothing typed
// is added to the list; the window reads the text whole. Every editable
// list box of the program is made so.
void ListaSinCompletar(QComboBox *lista);

// Twips, the unit stored for sizes, and pixels (15 twips to a pixel).
inline int APixeles(int twips)
{
    return twips / 15;
}
inline int ATwips(int pixeles)
{
    return pixeles * 15;
}

} // namespace tarvisol::controles
