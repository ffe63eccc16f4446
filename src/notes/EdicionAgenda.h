#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QTableWidget;

namespace tarvisol::db {
class ClsBaseDatos;
}

namespace tarvisol::notas {

// What storing a confirmed message of the day agenda did.
enum class CeldaAgenda {
    Guardada, // the row's message and alarm were written
    Vaciada, // the group agenda's name: nothing stored, the cell is emptied
    SinFila, // the grid row names no agenda row: nothing stored
    SoloLectura, // the row is of an agenda shared with the user to see: nothing stored
    Error, // the database refused it (its reason in the session's errors, and
           // in `motivo` when the write failed)
};

// Stores a confirmed message of the day agenda: it becomes the message of
// MV_AGENDA row `id`, whose alarm is set to the slot's own date and time.
// The text is stored trimmed, apostrophes included; the group agenda's name
// (any case) stores nothing. The row is written only when its agenda is
// one the user may write (his own or the group agenda); otherwise, as for
// an event, nothing is stored and `motivo` gets the refusal to show.
CeldaAgenda GuardaCeldaAgenda(db::ClsBaseDatos &base, const QString &texto, const QString &id,
    QString *motivo = nullptr);

// The in-place editing of the day agenda grid through a borderless text
// box laid over the row's message cell. A double click, Enter, a blank, a control key or
// any typed character on a free row opens it (a character starts the text
// anew, the others keep the cell's text); rows tied to a search process or
// an interview (columns 3 and 4) are not edited. Enter, Up and Down store
// the text (a refusal shown in a message) and move: Enter to the next row,
// Up and Down a row. Esc leaves the cell as it was. Giving the grid the
// focus or leaving the row puts the text into the cell without storing it.
class EdicionAgenda : public QObject
{
    Q_OBJECT
public:
    // `base` is the session (ModGlobal::BaseDatos() when null).
    EdicionAgenda(QTableWidget *grid, QLineEdit *TxtEdit, db::ClsBaseDatos *base = nullptr);

    // Opens the editor on the current row for a key typed on the grid (its
    // character code; 32 for a double click). False on an occupied row.
    bool MsflexGridEdt(int KeyAscii);
    // The editor's text into the cell it was opened on; hides it.
    void Commit();
    // A key on the editor: confirming keys store the text and move, Esc
    // closes it unchanged. False when the key is left to the box.
    bool TeclaEditor(int tecla);
    bool Abierto() const;

    // Whether the key ends the entry of the message: Enter, Up and Down.
    static bool TeclaConfirma(int tecla);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void EditKeyCode(int tecla);
    db::ClsBaseDatos &base() const;

    QTableWidget *m_grid;
    QPointer<QLineEdit> m_edit;
    db::ClsBaseDatos *m_base;
    int m_fila = -1;
};

} // namespace tarvisol::notas
