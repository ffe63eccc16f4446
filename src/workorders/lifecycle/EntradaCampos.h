#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QPushButton;
class QTableWidget;

namespace tarvisol::ciclo {

// Entry in a window's text fields as the schedule windows do it: the
// focused field takes the focus colour (white again on leaving) and its text
// selected; every key typed enters (a filter by the field's "Tag" that
// dropped letters left a date the field held in place of what was typed
// over it); Enter checks the field and, when the check passes, moves on to
// the next field, where what is no date or time is refused. The window's
// lookup uses the field that last had the focus.
class EntradaCampos : public QObject
{
    Q_OBJECT
public:
    // The check of a field; false keeps the focus in it.
    using Validacion = std::function<bool(QLineEdit *campo)>;

    EntradaCampos(const QList<QLineEdit *> &campos, Validacion valida, QObject *parent = nullptr);

    // Whether the fields take the focus colour and are remembered (the
    // generation window does neither).
    void setColorFoco(bool si) { m_colorFoco = si; }
    void setRecuerdaCampo(bool si) { m_recuerda = si; }
    // Whether entering a field selects its text (a window without that
    // leaves the selection to the field, or to its own `alEntrar`).
    void setSeleccionaAlEntrar(bool si) { m_selecciona = si; }
    // What a field does when it gets the focus, after the above.
    std::function<void(QLineEdit *)> alEntrar;

    QLineEdit *ultimoCampo() const { return m_ultimo; }
    // The Enter of a field: its check, then the next field.
    bool confirma(QLineEdit *campo);

    // Whether the key ends the entry of a field.
    static bool TeclaConfirma(int tecla);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QList<QLineEdit *> m_campos;
    Validacion m_valida;
    QPointer<QLineEdit> m_ultimo;
    bool m_colorFoco = true;
    bool m_recuerda = true;
    bool m_selecciona = true;
};

// The cell editor of a schedule grid: a borderless text box laid over the
// current cell, opened by a key typed on an editable cell (Enter, Backspace or a space
// keep the cell's text, any other character starts anew); Enter stores the
// text and moves right (from the repetition column and the last column:
// down; from the last row: to the accept button), Esc leaves the cell as it
// was, Up and Down store and move. Only the box's text changes cells.
class EditorCeldas : public QObject
{
    Q_OBJECT
public:
    // How a column is edited: not at all, or with this field name, Tag and
    // maximum length; a column of Tag "Fecha" holds what a date box holds
    // (controles::PreparaCajaFecha), whatever its length says.
    struct Columna
    {
        bool editable = false;
        QString campo;
        QString tag;
        int largo = 25;
    };

    EditorCeldas(
        QTableWidget *grilla, QLineEdit *caja, QPushButton *aceptar, QObject *parent = nullptr);

    // The columns' settings, by column number; columns missing are not edited.
    QList<Columna> columnas;
    // Delete, Insert and End on the grid remove a row, add one below, and
    // move on to the next control (only the schedule editor).
    bool teclasDeFilas = false;

    bool abierto() const;
    // Opens the box on the current cell as the key `texto` typed on the grid
    // asks ("" or a blank: the cell's own text); false when the cell is not
    // editable (a refused date cell shows why).
    bool abre(const QString &texto);
    // Puts the box's text into the cell it was opened on and hides it.
    void guarda();
    void cancela();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void teclaCaja(int tecla);
    void teclaGrilla(int tecla);

    QTableWidget *m_grilla;
    QLineEdit *m_caja;
    QPushButton *m_aceptar;
    int m_fila = -1;
    int m_columna = -1;
    int m_limite = 32767; // the open column's maximum length
    // A date column's: the length of the text it opened on, as it shrinks
    // (it holds at least what a date box holds); -1 in other columns.
    int m_largoFecha = -1;
};

// The texts of the date and time of the server's clock, as the fields show
// them: the date in the workstation's short date with the four-digit year
// (TextoFechaCaja), read back with LeeFechaTexto.
QString FechaHoyTexto();
QString HoraAhoraTexto();

// The date picker of the date fields: the chosen day day first with the
// four-digit year ("dd/MM/yyyy", TextoFechaPropuesta), "" when the user
// closed it without choosing. Replaceable (tests).
using SelectorFecha = std::function<QString(const QString &inicial)>;
QString SeleccionaFecha(const QString &inicial);
void InstalaSelectorFecha(SelectorFecha selector);

} // namespace tarvisol::ciclo
