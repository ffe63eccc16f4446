#pragma once

#include <QList>
#include <QString>

class QTreeWidget;
class QWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

// The per-user store of a window's control values and list layouts, in
// TA_CONFIG_FORM: text boxes (QLineEdit), check boxes, option buttons
// (QRadioButton), combo boxes, the columns of list views (QTreeWidget) and the
// page size and chosen fields of paged data grids (a widget of the class
// "JxDbGrid" with the properties "PageSize" and "CamposSel").
namespace ModGlobal {

// The place to prepare a window before its values are restored (nothing yet).
void PreparaConfigFormulario(QWidget *formulario, const QString &sufijo);

// Puts the stored values back into the window's controls (only those named
// `nombre` when it is not empty). Setting a value raises the control's own
// change signal, as a user's change would. All the window's rows are read in
// one statement.
void CargaConfigFormulario(
    QWidget *formulario, const QString &sufijo = QString(), const QString &nombre = QString());

// The window's layout rests on values that could not be read (its stored
// layout, a caption): while the window lives its stores write nothing, so
// that the layout stored stays, and the error log says so.
void DisposicionSinLeer(QWidget *formulario, const QString &sufijo = QString());

// Replaces the window's stored values (only those of controls named `nombre`
// when it is not empty) with the values its controls hold now, in one
// transaction: when any row cannot be written the earlier layout stays, and
// the user is told once the transaction is closed (inside a caller's
// transaction the caller tells: false). A list whose stored columns could
// not be read keeps its stored rows. `callaSinServidor`: a server out of
// reach (not waited for again in this action) is not told here, for a
// caller that reads from it next and tells it then, once.
bool GrabaConfigFormulario(QWidget *formulario, const QString &sufijo = QString(),
    const QString &nombre = QString(), bool callaSinServidor = false);
// What the user is told of a layout that could not be stored on `base`,
// and why (`motivo`); or, when the outcome of its commit is unknown, that
// it is.
QString TextoDisposicionNoGuardada(tarvisol::db::ClsBaseDatos &base, const QString &motivo);

// The stored width (twips) of a list's column, found by its caption; the
// default when none is stored. A width wider than the list gives a third of
// it; a list not laid out yet is as wide as its screen.
int ObtieneAnchoColumna(
    QWidget *formulario, const QString &lista, const QString &columna, int defecto);
// The stored display position (1 for the first) of a list's column.
int ObtienePosicionColumna(
    QWidget *formulario, const QString &lista, const QString &columna, int defecto);

// One column of a list as its set-up adds it.
struct ColumnaLista
{
    QString titulo;
    int anchoTwips = 1200;
    bool anchoGuardado = true; // false: the default width is always used
    // The name the stored width and position are looked up under, when it is
    // not the caption (the rows are always written under the caption).
    QString nombreGuardado = QString();
    int posicion = 0; // default display position (1 for the first); 0: its ordinal
};

// Rebuilds the columns of `lista` (a list of `formulario`): each with the
// user's stored width (or its default), then each moved to the user's stored
// display position (or its default). Positions are restored column after
// column, in `ordenPosiciones` (0-based columns) when it is given, each move
// shifting the columns in between; positions out of range are skipped. The
// list's rows are read in one statement.
void ConfiguraColumnas(QWidget *formulario, QTreeWidget *lista,
    const QList<ColumnaLista> &columnas, const QList<int> &ordenPosiciones = {});

} // namespace ModGlobal
