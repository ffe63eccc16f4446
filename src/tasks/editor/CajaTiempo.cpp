#include "tasks/editor/CajaTiempo.h"

#include "tasks/editor/Duraciones.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

namespace tarvisol::tareas {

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
        // starts after it.
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
            m_completado = false;
        break;
    }
    case QEvent::KeyRelease:
        m_tecla.clear();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        m_completado = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(objeto, evento);
}

void CajaTiempo::editada()
{
    TiempoTecleado t;
    t.texto = m_caja->text();
    t.cursor = m_caja->cursorPosition();
    t.completado = m_completado;
    // Only a digit key completes: a paste, a drop or a deletion leaves what
    // it made.
    const TiempoTecleado r = CompletaHora(t, std::exchange(m_tecla, QString()));
    m_completado = r.completado;
    if (r.texto != t.texto) {
        m_caja->setText(r.texto);
        m_caja->setCursorPosition(r.cursor);
    }
    if (r.seleccionaMinutos)
        m_caja->setSelection(3, int(r.texto.size()) - 3);
}

} // namespace tarvisol::tareas
