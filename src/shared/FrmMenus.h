#pragma once

#include <QCursor>
#include <QPoint>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;

namespace tarvisol {

// What choosing an item does besides the optional call of FrmMenus::Salir.
enum class AccionItem {
    Clave, // stores the item's fixed keyword (which may be empty)
    Ninguna, // no handler: the caller keeps reading what it set
    Etiqueta, // element of a list of like items: stores the element's tag
    TituloRecortado, // element of a list of like items: stores its trimmed caption
};

// One entry of a context menu. A caption of "-" makes it a separator; an entry
// with children is a sub-menu; `arreglo` marks element 0 of a list of like
// items to which callers add elements at run time (FrmMenus::AgregaElemento).
struct ItemMenu
{
    QString nombre;
    QString titulo;
    QString clave;
    AccionItem accion = AccionItem::Clave;
    bool salir = false; // calls FrmMenus::Salir after storing
    bool marcado = false; // shown with a check mark from the start
    bool marcaAlElegir = false; // choosing it sets its own check mark
    bool oculto = false;
    bool arreglo = false;
    QVector<ItemMenu> hijos;

    bool EsSeparador() const { return titulo == QLatin1String("-"); }
    bool EsSubmenu() const { return !hijos.isEmpty(); }
};

struct DefinicionMenu
{
    QString nombre;
    QVector<ItemMenu> items;
};

// Every context menu of the shared menu window, top to bottom.
const QVector<DefinicionMenu> &DefinicionMenus();

// Keywords are compared without regard to letter case by every caller.
bool EsRespuesta(const QString &respuesta, const QString &clave);

// The never-shown window that holds the shared context menus. A caller empties
// PRespuesta, pops one of the menus up from its own window and then dispatches on
// the keyword the chosen item left in PRespuesta (Emergente does the three steps).
class FrmMenus : public QWidget
{
    Q_OBJECT

public:
    // The process-wide instance, created and loaded (PRespuesta empty) on first use.
    static FrmMenus &Instancia();

    QString PRespuesta() const { return m_respuesta; }
    void setPRespuesta(const QString &respuesta) { m_respuesta = respuesta; }

    // Hides the window; it stays loaded.
    void Salir();

    // The menu or item of that name, nullptr when there is none. For a list of
    // like items the name gives element 0.
    QMenu *Menu(const QString &nombre) const;
    QAction *Item(const QString &nombre) const;

    // The elements of a list of like items, element 0 first.
    QVector<QAction *> Elementos(const QString &arreglo) const;
    // Adds an element after the last one of the list; nullptr for an unknown list.
    QAction *AgregaElemento(
        const QString &arreglo, const QString &titulo, const QString &tag = QString());

    // The whole protocol: empties PRespuesta, pops the menu up at `pos` and returns
    // the keyword left by the chosen item ("" when dismissed or unknown).
    QString Emergente(const QString &menu, const QPoint &pos = QCursor::pos());

    // How a menu is popped up: must return once the menu has closed, with the
    // chosen item already triggered, like QMenu::exec. Tests put a scripted
    // choice here; an empty function restores QMenu::exec.
    using FuncionEmergente = std::function<void(QMenu *, const QPoint &)>;
    static void EstableceFuncionEmergente(FuncionEmergente funcion);

private:
    FrmMenus();
    QMenu *CreaMenu(const QString &nombre, const QVector<ItemMenu> &items, QWidget *padre);
    void AgregaItem(QMenu *menu, const ItemMenu &item);
    void ConectaItem(QAction *accion, const ItemMenu &item);

    QString m_respuesta;
};

} // namespace tarvisol
