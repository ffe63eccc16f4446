/*
 * Two event filters here drive keyboard entry: one over a list of text fields, the other over a
 * table whose cells are edited through a single line edit laid on top. EntradaCampos handles focus
 * and Enter, and leaves a field only once its check passes. EditorCeldas turns keys pressed on the
 * grid into an opening of the box by abre, and guarda later writes the text back to the cell
 * recorded at that opening. The box being visible is the shared sign that an edit is pending, so
 * the order of hiding, focusing and storing matters throughout. The functions at the end give the
 * date and time texts and a replaceable date picker.
 */
#include "workorders/lifecycle/EntradaCampos.h"

#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsConsultas.h"
#include "platform/widgets/OrdenLista.h"
#include "shared/Controles.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvisol::ciclo {

namespace {

void colorea(QLineEdit *campo, QColor color)
{
    QPalette p = campo->palette();
    p.setColor(QPalette::Base, color);
    campo->setPalette(p);
}

// The static is built empty on the first call and returned by reference, so what
// InstalaSelectorFecha assigns is the same object SeleccionaFecha tests and calls.
SelectorFecha &selector()
{
    static SelectorFecha s;
    return s;
}

} // namespace

EntradaCampos::EntradaCampos(const QList<QLineEdit *> &campos, Validacion valida, QObject *parent)
    : QObject(parent)
    , m_campos(campos)
    , m_valida(std::move(valida))
{
    for (QLineEdit *c : m_campos)
        c->installEventFilter(this);
}

bool EntradaCampos::TeclaConfirma(int tecla)
{
    return ClsNavegaCampos::TeclaConfirma(tecla);
}

// An empty m_valida counts as a passed check. On a refusal the focus is not touched, so the caret
// stays in the field.
bool EntradaCampos::confirma(QLineEdit *campo)
{
    if (m_valida && !m_valida(campo))
        return false;
    controles::EnfocaSiguiente(campo);
    return true;
}

bool EntradaCampos::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *campo = qobject_cast<QLineEdit *>(objeto);
    if (!campo)
        return false;
    // The focus cases end in the final return false, so the line edit still handles those events
    // itself after this filter has run.
    switch (evento->type()) {
    case QEvent::FocusIn: {
        if (m_recuerda)
            m_ultimo = campo;
        // The selection covers the text the field had on entering; a text
        // the field takes on entering is not selected (the caret stays at
        // its start).
        const int largo = campo->text().trimmed().size();
        // This runs after the length was measured and before the selection, so the callback may
        // replace the field's text without widening what gets selected.
        if (alEntrar)
            alEntrar(campo);
        if (m_colorFoco)
            colorea(campo, QColor(ModGlobal::ColorFondoCampo));
        if (m_selecciona)
            controles::SeleccionaAlEntrar(campo, largo);
        break;
    }
    // White is set whatever m_colorFoco says, so a base colour given to the field elsewhere does
    // not outlast a loss of focus.
    case QEvent::FocusOut:
        colorea(campo, Qt::white);
        break;
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Either Enter (the keypad's too), whatever else is held.
        if (TeclaConfirma(k->key())) {
            // The key is consumed even when the check fails; otherwise Enter would go on to the
            // line edit and could reach a dialog's default button.
            confirma(campo);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

EditorCeldas::EditorCeldas(
    QTableWidget *grilla, QLineEdit *caja, QPushButton *aceptar, QObject *parent)
    : QObject(parent)
    , m_grilla(grilla)
    , m_caja(caja)
    , m_aceptar(aceptar)
{
    m_caja->hide();
    m_caja->setFrame(false);
    // The table's own editors are switched off so that the box is the one way to type into a cell,
    // and Tab is left to move between controls.
    m_grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grilla->setTabKeyNavigation(false);
    m_grilla->installEventFilter(this);
    m_caja->installEventFilter(this);
    // Leaving the cell stores what the box holds.
    connect(m_grilla, &QTableWidget::currentCellChanged, this, [this] { guarda(); });
    // The column's limit holds back typing, never the text the box opened
    // on: a longer text (a date with its time) shrinks only as it is edited.
    connect(m_caja, &QLineEdit::textEdited, this, [this] {
        // In a date column the length only shrinks: opened on 19 characters and cut to 15, it
        // stays at 15 or less. Elsewhere it never falls below the column's limit: with a limit of
        // 25 and a text of 30, cutting to 27 gives 27, and cutting to 20 gives 25.
        if (m_largoFecha >= 0) {
            m_largoFecha = qMin(m_largoFecha, int(m_caja->text().size()));
            controles::PreparaCajaFecha(m_caja, m_largoFecha);
        } else if (const int largo = qMax(m_limite, int(m_caja->text().size()));
                   m_caja->maxLength() != largo) {
            // Only when it changes: setting it puts the caret at the end.
            m_caja->setMaxLength(largo);
        }
    });
}

bool EditorCeldas::abierto() const
{
    return m_caja->isVisible();
}

bool EditorCeldas::abre(const QString &texto)
{
    const int fila = m_grilla->currentRow();
    const int col = m_grilla->currentColumn();
    if (fila < 0 || col < 0 || col >= columnas.size() || !columnas.at(col).editable)
        return false;
    auto textoCelda = [this](int f, int c) {
        const QTableWidgetItem *i = m_grilla->item(f, c);
        return i ? i->text() : QString();
    };
    // The test goes by position: column 2 opens only while column 1 of the same row reads "0". A
    // missing item reads as "" and is refused too. It applies to whichever grid uses this editor
    // with column 2 editable.
    if (col == 2 && textoCelda(fila, 1).trimmed() != QLatin1String("0")) {
        MsgBox(QStringLiteral("No se puede cambiar la fecha de un cronograma con orden generado, "
                              "deberá editar la Orden"),
            vb::vbInformation, QStringLiteral("Aviso al operador!"));
        return false;
    }
    const Columna &c = columnas.at(col);
    // One box serves all the columns, so its field name, Tag, validator and length must be set
    // again at each opening.
    m_caja->setProperty("DataField", c.campo);
    m_caja->setProperty("Tag", c.tag);
    m_limite = c.largo > 0 ? c.largo : 32767;
    // An empty text, or one starting with a space or control character, keeps the cell's text;
    // typing "7" over "120" opens the box on "7" alone.
    const bool propio = texto.isEmpty() || texto.at(0).unicode() <= 32;
    const QString inicial = propio ? textoCelda(fila, col) : texto.left(1);
    // A date column holds what every date box holds.
    if (c.tag.compare(QLatin1String("fecha"), Qt::CaseInsensitive) == 0) {
        m_largoFecha = int(inicial.size());
        controles::PreparaCajaFecha(m_caja, m_largoFecha);
    } else {
        m_largoFecha = -1;
        m_caja->setValidator(nullptr);
        // The length is set before the text, because a line edit cuts a text longer than its
        // current maximum.
        m_caja->setMaxLength(qMax(m_limite, int(inicial.size())));
    }
    m_caja->setText(inicial);
    m_caja->setCursorPosition(m_caja->text().size());

    m_fila = fila;
    m_columna = col;
    // Scrolling comes first, since it changes the rectangle read next. That rectangle is in
    // viewport coordinates, and mapTo needs the box's parent to be an ancestor of the viewport.
    m_grilla->scrollTo(m_grilla->model()->index(fila, col));
    const QRect celda = m_grilla->visualRect(m_grilla->model()->index(fila, col));
    const QPoint esquina = m_grilla->viewport()->mapTo(m_caja->parentWidget(), celda.topLeft());
    m_caja->setGeometry(QRect(esquina, celda.size()));
    m_caja->show();
    m_caja->raise();
    m_caja->setFocus();
    return true;
}

// Focus changes, cell changes and the key handlers all call this, often for the same edit; the
// first call hides the box and the later ones return at once. It writes to m_fila and m_columna,
// not to the current cell, which may already have moved on.
void EditorCeldas::guarda()
{
    if (!m_caja->isVisible())
        return;
    m_caja->hide();
    if (m_fila < 0 || m_fila >= m_grilla->rowCount() || m_columna < 0)
        return;
    QTableWidgetItem *i = m_grilla->item(m_fila, m_columna);
    // A cell that was never filled has no item, so one is created and handed to the table, which
    // owns it.
    if (!i) {
        i = new QTableWidgetItem;
        m_grilla->setItem(m_fila, m_columna, i);
    }
    // A text typed over the cell is what it holds now: the value it kept
    // for the export is no longer the one it shows.
    if (i->text() != m_caja->text()) {
        i->setData(RolValorOrden, QVariant());
        i->setText(m_caja->text());
    }
}

// The box must be hidden before the grid takes the focus: the grid's FocusIn calls guarda, which
// would store the text being abandoned if the box were still visible.
void EditorCeldas::cancela()
{
    m_caja->hide();
    m_grilla->setFocus();
}

void EditorCeldas::teclaCaja(int tecla)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The grid takes the focus while the box is still visible, because hiding a focused widget
        // passes the focus to the next one. The explicit guarda covers the case where no FocusIn
        // arrives.
        m_grilla->setFocus();
        guarda();
        const int fila = m_grilla->currentRow();
        const int col = m_grilla->currentColumn();
        const int ultima = m_grilla->columnCount() - 1;
        // With 6 columns and 3 rows, Enter goes from (0, 1) to (0, 2), from (0, 3) to (1, 3), and
        // from (2, 3) to the accept button, if there is one.
        if (col != 3 && col < ultima) {
            m_grilla->setCurrentCell(fila, col + 1);
        } else if (fila < m_grilla->rowCount() - 1) {
            m_grilla->setCurrentCell(fila + 1, col);
        } else if (m_aceptar) {
            m_aceptar->setFocus();
        }
        break;
    }
    case Qt::Key_Escape:
        cancela();
        break;
    case Qt::Key_Up:
        m_grilla->setFocus();
        guarda();
        if (m_grilla->currentRow() > 0)
            m_grilla->setCurrentCell(m_grilla->currentRow() - 1, m_grilla->currentColumn());
        break;
    case Qt::Key_Down:
        m_grilla->setFocus();
        guarda();
        if (m_grilla->currentRow() < m_grilla->rowCount() - 1) {
            // The row's first column; the grids hide their first one (the
            // row's key), so the first the user sees.
            int primera = 0;
            // The loop stops at the last column, so the index stays valid even when every column
            // is hidden.
            while (primera < m_grilla->columnCount() - 1 && m_grilla->isColumnHidden(primera))
                ++primera;
            m_grilla->setCurrentCell(m_grilla->currentRow() + 1, primera);
        }
        break;
    default:
        return;
    }
    if (m_grilla->currentRow() >= 0)
        m_grilla->scrollTo(m_grilla->currentIndex());
}

void EditorCeldas::teclaGrilla(int tecla)
{
    const int fila = m_grilla->currentRow();
    switch (tecla) {
    case Qt::Key_Delete:
        // The last data row stays; the table is not touched.
        if (m_grilla->rowCount() > 1 && fila >= 0)
            m_grilla->removeRow(fila);
        break;
    case Qt::Key_Insert:
        // With no current cell fila is -1 and the row goes in at 0. The new row has no items,
        // which abre and guarda both allow for.
        m_grilla->insertRow(fila + 1);
        break;
    case Qt::Key_End:
        controles::EnfocaSiguiente(m_grilla);
        break;
    default:
        break;
    }
}

bool EditorCeldas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_grilla) {
        if (evento->type() == QEvent::FocusIn) {
            guarda();
            return false;
        }
        if (evento->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(evento);
        if (teclasDeFilas
            && (k->key() == Qt::Key_Delete || k->key() == Qt::Key_Insert
                || k->key() == Qt::Key_End)) {
            teclaGrilla(k->key());
            return true;
        }
        // Enter and Backspace open the box on the cell's own text.
        if (EntradaCampos::TeclaConfirma(k->key()) || k->key() == Qt::Key_Backspace) {
            // The result of abre is ignored and the key consumed, so a key on a cell that cannot
            // be edited does nothing more in the grid.
            abre(QString());
            return true;
        }
        const QString texto = k->text();
        // Arrow keys carry no printable text and Ctrl or Alt combinations are left out, so both
        // still reach the table for moving and shortcuts.
        if (!texto.isEmpty() && (texto.at(0).isPrint() || texto.at(0) == QLatin1Char(' '))
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            abre(texto);
            return true;
        }
        return false;
    }
    if (objeto == m_caja && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // These keys stop here; Escape would otherwise pass on to the parents, where a QDialog
            // closes on it. Other keys, Left and Right among them, stay with the box.
            teclaCaja(k->key());
            return true;
        default:
            return false;
        }
    }
    return false;
}

QString FechaHoyTexto()
{
    return ModGlobal::TextoFechaCaja(ModGlobal::ObtieneFechaServidor().date());
}

QString HoraAhoraTexto()
{
    return ModGlobal::ObtieneFechaServidor().toString(ModGlobal::ObtieneFormatoHora());
}

QString SeleccionaFecha(const QString &inicial)
{
    // An installed picker replaces the dialog entirely, and its result is returned as it comes.
    if (selector())
        return selector()(inicial);
    QDialog d(QApplication::activeWindow());
    d.setWindowTitle(QStringLiteral("Consultar Fecha"));
    auto *calendario = new QCalendarWidget(&d);
    const QDateTime previa = ModGlobal::LeeFechaTexto(inicial);
    // A text that does not read as a date leaves the calendar on its default, the current day.
    if (previa.isValid())
        calendario->setSelectedDate(previa.date());
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Double-clicking a day or pressing Enter on it accepts the dialog without the button.
    QObject::connect(calendario, &QCalendarWidget::activated, &d, &QDialog::accept);
    auto *capa = new QVBoxLayout(&d);
    capa->addWidget(calendario);
    capa->addWidget(botones);
    if (d.exec() != QDialog::Accepted)
        return QString();
    return ModGlobal::TextoFechaPropuesta(calendario->selectedDate());
}

void InstalaSelectorFecha(SelectorFecha s)
{
    // Installing an empty function brings the built-in calendar back.
    selector() = std::move(s);
}

} // namespace tarvisol::ciclo
