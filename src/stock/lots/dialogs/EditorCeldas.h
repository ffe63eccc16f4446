#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

#include <QLineEdit>
class QTableWidget;

namespace tarvisol::stock {

// The cell editing of the lots dialogs' grids: a box over the current cell,
// opened by typing (a character replaces the text; Enter, Backspace or the
// blank keep it, caret at the end). Enter, Up and Down confirm the entry
// through the dialog's check, which may refuse it and keep the box open;
// then Enter moves as the dialog says, Up and Down one row. Escape closes
// the box without writing. Leaving the cell for another cell or the grid
// writes it as typed; the focus gone anywhere else leaves it in the box for
// OK (confirmaPendiente) to check. The box
// takes every key: what the cell cannot hold is refused by the check, whole,
// never cut to the characters a filter would have let through.
class EditorCeldas : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // What the dialog supplies; rows and columns are the table's (data row
    // 0 is the grid's row 1).
    struct Anfitrion
    {
        std::function<bool(int fila, int columna)> editable;
        std::function<int(int columna)> largoMaximo; // 0 no limit
        // The confirmed entry of the cell; false refuses it.
        std::function<bool(int fila, int columna, const QString &texto)> valida;
        std::function<void(int fila, int columna, const QString &texto)> escribe;
        // After Enter: the cell to go to, or true to go on to the OK button.
        std::function<bool(int &fila, int &columna)> trasEnter;
        std::function<void()> alAceptar;
    };

    EditorCeldas(QTableWidget *tabla, Anfitrion anfitrion);

    // Opens the box on the current cell keeping its text (Enter, Backspace,
    // blank on the grid).
    void abreConTexto();
    // The entry still in the box checked and written (before OK and F2);
    // false when the check refused it (the box stays open).
    bool confirmaPendiente();
    bool abierto() const { return !m_editor.isNull(); }
    // The open box (null when none).
    QLineEdit *caja() const { return m_editor; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool confirma(QLineEdit *editor);
    void cierra(QLineEdit *editor, QAbstractItemDelegate::EndEditHint hint);

    QTableWidget *m_tabla;
    Anfitrion m_anfitrion;
    mutable QPointer<QLineEdit> m_editor;
    mutable QModelIndex m_indice;
};

} // namespace tarvisol::stock
