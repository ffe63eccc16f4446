#include "stock/lots/dialogs/EditorCeldas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

namespace tarvisol::stock {

EditorCeldas::EditorCeldas(QTableWidget *tabla, Anfitrion anfitrion)
    : QStyledItemDelegate(tabla), m_tabla(tabla), m_anfitrion(std::move(anfitrion))
{
    m_tabla->setItemDelegate(this);
    // Only typing opens the box: a click (single or double) just makes the
    // cell current.
    m_tabla->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    m_tabla->installEventFilter(this);
}

QWidget *EditorCeldas::createEditor(
    QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (!m_anfitrion.editable(index.row(), index.column()))
        return nullptr;
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setObjectName(QStringLiteral("TxtEdit"));
    const int largo = m_anfitrion.largoMaximo(index.column());
    if (largo > 0)
        editor->setMaxLength(largo);
    editor->installEventFilter(const_cast<EditorCeldas *>(this));
    m_editor = editor;
    m_indice = index;
    return editor;
}

void EditorCeldas::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *caja = qobject_cast<QLineEdit *>(editor);
    if (!caja)
        return;
    model->setData(index, caja->text());
    m_anfitrion.escribe(index.row(), index.column(), caja->text());
}

void EditorCeldas::abreConTexto()
{
    const QModelIndex i = m_tabla->currentIndex();
    if (!i.isValid() || !m_anfitrion.editable(i.row(), i.column()))
        return;
    m_tabla->edit(i);
    if (m_editor) {
        m_editor->deselect();
        m_editor->setCursorPosition(int(m_editor->text().size()));
    }
}

bool EditorCeldas::confirma(QLineEdit *editor)
{
    if (!m_anfitrion.valida(m_indice.row(), m_indice.column(), editor->text())) {
        editor->setFocus();
        return false;
    }
    emit commitData(editor);
    cierra(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// The box closed once: its loss of focus must not close it again.
void EditorCeldas::cierra(QLineEdit *editor, QAbstractItemDelegate::EndEditHint hint)
{
    editor->removeEventFilter(this);
    m_editor = nullptr;
    emit closeEditor(editor, hint);
    m_tabla->setFocus();
}

bool EditorCeldas::confirmaPendiente()
{
    return m_editor.isNull() || confirma(m_editor);
}

bool EditorCeldas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_tabla && evento->type() != QEvent::KeyPress)
        return false; // the grid is no box: its focus and hiding are its own
    if (evento->type() == QEvent::FocusOut && objeto == m_editor) {
        // Only the grid taking the focus (a click on it or on another cell)
        // writes the entry as typed. The focus gone to a button (OK, the
        // toolbar's), another control or another window (a message) leaves
        // the entry in its box, where OK checks it as Enter does: written
        // unchecked, a quantity Enter refuses went into the cell.
        QWidget *foco = QApplication::focusWidget();
        const bool aLaGrilla
            = foco && foco != m_editor && (foco == m_tabla || m_tabla->isAncestorOf(foco));
        if (!aLaGrilla)
            return false;
    }
    if (evento->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(objeto, evento);
    const auto *teclaPulsada = static_cast<QKeyEvent *>(evento);
    const int tecla = teclaPulsada->key();
    if (objeto == m_tabla) {
        if (m_editor.isNull()
            && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Backspace
                || tecla == Qt::Key_Space)) {
            abreConTexto();
            return true;
        }
        return false;
    }
    auto *editor = qobject_cast<QLineEdit *>(objeto);
    if (!editor || editor != m_editor)
        return QStyledItemDelegate::eventFilter(objeto, evento);
    switch (tecla) {
    case Qt::Key_Escape:
        cierra(editor, QAbstractItemDelegate::RevertModelCache);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int fila = m_indice.row();
        const int columna = m_indice.column();
        if (!confirma(editor))
            return true;
        int nuevaFila = fila;
        int nuevaColumna = columna;
        if (tecla == Qt::Key_Up) {
            nuevaFila = qMax(0, fila - 1);
        } else if (tecla == Qt::Key_Down) {
            nuevaFila = qMin(m_tabla->rowCount() - 1, fila + 1);
        } else if (m_anfitrion.trasEnter(nuevaFila, nuevaColumna)) {
            m_anfitrion.alAceptar();
            return true;
        }
        m_tabla->setCurrentCell(nuevaFila, nuevaColumna);
        return true;
    }
    default:
        return QStyledItemDelegate::eventFilter(objeto, evento);
    }
}

} // namespace tarvisol::stock
