#pragma once

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace prueba {

// How a text reaches a box: typed key by key, or pasted whole.
enum class Tecleo { Teclas, Pegado };

inline const char *NombreTecleo(Tecleo forma)
{
    return forma == Tecleo::Teclas ? "tecleado" : "pegado";
}

// The widget that takes the keys: a list that takes typed text gets it in
// its own line.
inline QWidget *ReceptorDeTeclas(QWidget *caja)
{
    if (auto *lista = qobject_cast<QComboBox *>(caja); lista && lista->lineEdit())
        return lista->lineEdit();
    return caja;
}

// Replaces what a box holds as the user does: the tab that holds it brought
// forward, the caret in it, everything selected, then the text typed key by
// key or pasted over it; an empty text deletes it. Works on a line, a list
// that takes typed text and a multi-line box.
inline void Escribe(QWidget *caja, const QString &texto, Tecleo forma)
{
    caja = ReceptorDeTeclas(caja);
    for (QWidget *w = caja; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *padre = w->parentWidget();
        auto *pestanas = padre ? qobject_cast<QTabWidget *>(padre->parentWidget()) : nullptr;
        if (pestanas && pestanas->indexOf(w) >= 0)
            pestanas->setCurrentWidget(w);
    }
    caja->setFocus(Qt::OtherFocusReason);
    // A window just shown may take the focus a moment later; one never shown
    // never takes it, and the keys go to the box all the same.
    if (caja->isVisible())
        (void)QTest::qWaitFor([caja] { return caja->hasFocus(); }, 500);
    QMetaObject::invokeMethod(caja, "selectAll");
    if (texto.isEmpty()) {
        QTest::keyClick(caja, Qt::Key_Delete);
        return;
    }
    if (forma == Tecleo::Teclas) {
        QTest::keyClicks(caja, texto);
        return;
    }
    QGuiApplication::clipboard()->setText(texto);
    // Ctrl+V carries the control character a keyboard gives it, not "v": a
    // box that filters keys by their text sees what it sees from the user.
    QTest::sendKeyEvent(QTest::Click, caja, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
}

} // namespace prueba
