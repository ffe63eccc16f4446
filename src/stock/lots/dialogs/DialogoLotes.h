#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class QToolBar;

namespace tarvisol::comprobantes {
class ModeloGrilla;
}

namespace tarvisol::stock {

class EditorCeldas;

// The window both lots dialogs share: toolbar, article label, grid with its
// cell editor, OK and Cancel. It shows the grid of its logic and hands it
// the user's actions; the logic decides.
class DialogoLotes : public QDialog
{
    Q_OBJECT

public:
    // How a loaded dialog is shown: modally until it closes. Tests put their
    // own steps here; an empty function restores the modal run.
    using Mostrar = std::function<void(DialogoLotes &dialogo)>;
    static void EstableceMostrar(Mostrar mostrar);
    // Shows the dialog as set; true when OK closed it.
    bool Muestra();

    QTableWidget *MSFlexGrid1 = nullptr;
    QLabel *lblArticulo = nullptr;
    QPushButton *CmdAceptar = nullptr;
    QPushButton *CmdCancelar = nullptr;
    QToolBar *Toolbar1 = nullptr;
    EditorCeldas *Editor = nullptr;

    // The grid shown again from the logic, with its current cell.
    void Refresca();
    // OK: the entry still in the box first, then the logic's checks.
    void Aceptar();

protected:
    explicit DialogoLotes(QWidget *parent = nullptr);
    // Builds the editor once the subclass can answer for its logic.
    void Prepara(const QString &textoAceptar, bool conF2);

    virtual comprobantes::ModeloGrilla &grilla() = 0;
    virtual bool celdaEditable(int fila, int columna) const = 0;
    virtual bool esCantidad(int columna) const = 0;
    virtual bool campoValida(const QString &texto) = 0;
    // Moves the grid's current cell; true to go on to OK.
    virtual bool mueveTrasEnter() = 0;
    virtual bool aceptaLogica() = 0;
    virtual int columnasFijas() const = 0;

private:
    void sincroniza();
};

} // namespace tarvisol::stock
