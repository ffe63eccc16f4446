#pragma once

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace prueba {

// How a text reaches a box: typed key by key, pasted whole, or typed key by
// key with the caret moved on the way ("{End}", "{Home}" in the text: Teclea).
enum class Tecleo { Teclas, Pegado, MoviendoCursor };

inline const char *NombreTecleo(Tecleo forma)
{
    switch (forma) {
    case Tecleo::Teclas:
        return "tecleado";
    case Tecleo::Pegado:
        return "pegado";
    case Tecleo::MoviendoCursor:
        return "tecleado moviendo el cursor";
    }
    return "";
}

// Types `texto` key by key into `caja`: a character that no key of the
// test's keyboard names (a no-break space, "’", "١", a digit past the first
// plane in its two halves) comes as a key event that carries it, as a
// desktop's keyboard layout or input method sends it.
inline void TecleaTexto(QWidget *caja, const QString &texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(caja, char(c.unicode()));
            continue;
        }
        const bool dosMitades
            = c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate();
        const qsizetype largo = dosMitades ? 2 : 1;
        QTest::sendKeyEvent(
            QTest::Click, caja, Qt::Key_unknown, texto.mid(i, largo), Qt::NoModifier);
        i += largo - 1;
    }
}

// Types `teclas` key by key into the widget that has them. Among them
// "{End}" and "{Home}" move the caret as those keys do, "{Clic}" clicks
// after the text and "{Deshacer}" is Ctrl+Z.
inline void Teclea(QWidget *caja, const QString &teclas)
{
    static const QRegularExpression partes(
        QStringLiteral("\\{(End|Home|Clic|Deshacer)\\}|[^{]+|\\{"));
    for (auto it = partes.globalMatch(teclas); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString accion = m.captured(1);
        if (accion == QLatin1String("End"))
            QTest::keyClick(caja, Qt::Key_End);
        else if (accion == QLatin1String("Home"))
            QTest::keyClick(caja, Qt::Key_Home);
        else if (accion == QLatin1String("Clic"))
            QTest::mouseClick(
                caja, Qt::LeftButton, {}, QPoint(caja->width() - 4, caja->height() / 2));
        else if (accion == QLatin1String("Deshacer"))
            QTest::keyClick(caja, Qt::Key_Z, Qt::ControlModifier);
        else
            TecleaTexto(caja, m.captured(0));
    }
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
// key (moving the caret where it says: Teclea) or pasted over it; an empty
// text deletes it. Works on a line, a list that takes typed text and a
// multi-line box.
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
        TecleaTexto(caja, texto);
        return;
    }
    if (forma == Tecleo::MoviendoCursor) {
        Teclea(caja, texto);
        return;
    }
    QGuiApplication::clipboard()->setText(texto);
    // Ctrl+V carries the control character a keyboard gives it, not "v": a
    // box that filters keys by their text sees what it sees from the user.
    QTest::sendKeyEvent(QTest::Click, caja, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
}

} // namespace prueba
