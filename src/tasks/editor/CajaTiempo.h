#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace tarvisol::tareas {

// The time completion (CompletaHora) of an estimated-time box as the user
// types in it: made on the box, it follows every edit the user makes there
// with the key that made it. What the program writes into the box is left
// as it is. A caret the user moves (a key, a click) ends a completion, so
// that what he types where he put it stands with the completion's ":"; the
// completion is an undo step of its own (Ctrl+Z takes it back).
class CajaTiempo : public QObject
{
public:
    explicit CajaTiempo(QLineEdit *caja);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void editada();
    void reescribe(const QString &antes, const QString &despues);

    QLineEdit *m_caja;
    QString m_tecla; // the text of the key being pressed, "" for none
    bool m_completado = false;
    bool m_reescribiendo = false; // the box's edits are the completion's
};

} // namespace tarvisol::tareas
