#pragma once

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace prueba {

// How a text reaches a box: typed key by key, or pasted whole.
enum class Tecleo { Teclas, Pegado };

inline const char *NombreTecleo(Tecleo forma)
{
    return forma == Tecleo::Teclas ? "tecleado" : "pegado";
}

// Replaces what a box holds as the user does: the caret in it, everything
// selected, then the text typed key by key or pasted over it; an empty text
// deletes it. A list that takes typed text gets it in its own line.
inline void Escribe(QWidget *caja, const QString &texto, Tecleo forma)
{
    if (auto *lista = qobject_cast<QComboBox *>(caja); lista && lista->lineEdit())
        caja = lista->lineEdit();
    caja->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    if (texto.isEmpty()) {
        QTest::keyClick(caja, Qt::Key_Delete);
        return;
    }
    if (forma == Tecleo::Teclas) {
        QTest::keyClicks(caja, texto);
        return;
    }
    QGuiApplication::clipboard()->setText(texto);
    QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
}

} // namespace prueba
