#include "tasks/editor/CajaTiempo.h"

#include "tasks/editor/Duraciones.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include <utility>

namespace tarvisol::tareas {

namespace {

// A key that moves the caret or changes the selection without writing.
bool MueveElCursor(const QKeyEvent *tecla)
{
    switch (tecla->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return tecla->matches(QKeySequence::SelectAll);
    }
}

} // namespace

CajaTiempo::CajaTiempo(QLineEdit *caja)
    : QObject(caja)
    , m_caja(caja)
{
    caja->installEventFilter(this);
    connect(caja, &QLineEdit::textEdited, this, &CajaTiempo::editada);
}

bool CajaTiempo::eventFilter(QObject *objeto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        m_tecla = tecla->text();
        // Enter has the box checked (and perhaps rewritten): a new entry
        // starts after it. A caret the user moves ends the completion too:
        // the digits typed where he put it are his, and the ":" stays.
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter
            || MueveElCursor(tecla))
            m_completado = false;
        break;
    }
    case QEvent::KeyRelease:
        m_tecla.clear();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        m_completado = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(objeto, evento);
}

void CajaTiempo::reescribe(const QString &antes, const QString &despues)
{
    // Only what changes is rewritten, through the box's own editing, so
    // that its undo stack keeps it and Ctrl+Z takes the completion back.
    qsizetype inicio = 0;
    while (inicio < antes.size() && inicio < despues.size()
        && antes.at(inicio) == despues.at(inicio))
        ++inicio;
    qsizetype fin = 0;
    while (fin < antes.size() - inicio && fin < despues.size() - inicio
        && antes.at(antes.size() - 1 - fin) == despues.at(despues.size() - 1 - fin))
        ++fin;
    // A move of the caret ends the box's run of typing: the rewriting is an
    // undo step of its own, not one with the digits typed before it.
    m_caja->home(false);
    m_caja->end(false);
    m_caja->setCursorPosition(int(antes.size() - fin));
    for (qsizetype i = inicio; i < antes.size() - fin; ++i)
        m_caja->backspace();
    m_caja->insert(despues.mid(inicio, despues.size() - fin - inicio));
}

void CajaTiempo::editada()
{
    if (m_reescribiendo)
        return;
    TiempoTecleado t;
    t.texto = m_caja->text();
    t.cursor = m_caja->cursorPosition();
    t.completado = m_completado;
    // Only a digit key completes: a paste, a drop, a deletion or an undo
    // leaves what it made.
    const TiempoTecleado r = CompletaHora(t, std::exchange(m_tecla, QString()));
    m_completado = r.completado;
    if (r.texto != t.texto) {
        m_reescribiendo = true;
        reescribe(t.texto, r.texto);
        m_reescribiendo = false;
        m_caja->setCursorPosition(r.cursor);
    }
    if (r.seleccionaMinutos)
        m_caja->setSelection(3, int(r.texto.size()) - 3);
}

} // namespace tarvisol::tareas
