#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Ortografia;
class QSyntaxHighlighter;
class QTextEdit;
class QToolBar;

namespace tarvisol::tareas {

// The observations' toolbar (tbToolBar) over the rich-text box: clipboard,
// bold, italic, underline, alignment, font, colour, bullets and the spell
// check. A misspelt word is underlined as it is typed; the spell check goes
// through them offering the dictionary's suggestions, and every correction
// is made on the document, so the formatting around it stays. Tab and
// Shift+Tab type a tab character in the box.
class ObservacionesRTF : public QObject
{
    Q_OBJECT
public:
    ObservacionesRTF(QTextEdit *rtxtFields, QWidget *padre);
    ~ObservacionesRTF() override;

    QToolBar *Barra() const { return m_barra; }
    // Runs a toolbar key ("Cut", "Bold", "Spell Check", ...; any case).
    void Comando(const QString &clave);
    // The dictionary in use (shared by the process).
    static const Ortografia &Diccionario();

    // The dialogs, replaceable by tests: nothing is applied when they
    // give no value (the user cancelled).
    std::function<std::optional<QColor>(const QColor &actual)> EligeColor;
    std::function<std::optional<QFont>(const QFont &actual)> EligeFuente;
    // A misspelt word with its suggestions: the replacement, the word itself
    // to leave it, or no value to stop the check.
    std::function<std::optional<QString>(const QString &palabra, const QStringList &sugerencias)>
        EligeCorreccion;

    // Walks the misspelt words; returns how many were replaced.
    int RevisarOrtografia();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QTextEdit *m_texto;
    QToolBar *m_barra;
    QSyntaxHighlighter *m_resaltador;
};

} // namespace tarvisol::tareas
