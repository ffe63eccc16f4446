/*
 * Keeps one text box over the message column of the day grid and turns confirmed text into an
 * update of MV_AGENDA. An event filter on both widgets drives it: a key on the grid opens the box
 * through MsflexGridEdt, and a key in the box goes to TeclaEditor, which stores through
 * GuardaCeldaAgenda and moves on through EditKeyCode. Commit only copies the box's text into the
 * grid and never reaches the database. The shared state is m_fila, the row the box was opened on,
 * or -1 while it is closed.
 */
#include "notes/EdicionAgenda.h"

#include "notes/AgendaDiaria.h"

#include "calendar/storage/SQLDataHelper.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

namespace tarvisol::notas {

namespace {

// The columns of the day grid that the editing reads.
constexpr int ColMensajeAgenda = 2;
constexpr int ColProcesoAgenda = 3;
constexpr int ColEntrevistaAgenda = 4;
constexpr int ColIdAgenda = 5;

// A cell with no item reads as empty text, so a missing cell and a blank one count alike: free to
// edit in columns 3 and 4, no row in the id column.
QString celda(const QTableWidget *grid, int fila, int columna)
{
    const QTableWidgetItem *i = grid->item(fila, columna);
    return i ? i->text() : QString();
}

} // namespace

// Each early return comes before the UPDATE, so every refusal leaves the stored message and alarm
// as they were.
CeldaAgenda GuardaCeldaAgenda(db::ClsBaseDatos &base, const QString &texto, const QString &id,
    QString *motivo)
{
    const QString t = texto.trimmed();
    if (t.compare(QLatin1String(AgendaGrupal), Qt::CaseInsensitive) == 0)
        return CeldaAgenda::Vaciada;
    bool esNumero = false;
    const qlonglong fila = id.trimmed().toLongLong(&esNumero);
    if (!esNumero)
        return CeldaAgenda::SinFila;
    // The grid of "Todos" shows every agenda's rows: the row's own agenda
    // decides, and the update is bound to it so that the check holds (a row
    // of no agenda as an empty one).
    base.Errors().Clear();
    const db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT NOMBREAGENDA FROM MV_AGENDA WHERE ID = ?"), { fila });
    // Tested before Eof, so that a failed read is reported as an error and not as a missing row.
    if (base.Errors().Count() > 0)
        return CeldaAgenda::Error;
    if (rs.Eof())
        return CeldaAgenda::SinFila;
    const QString agenda = rs.Texto(QStringLiteral("NOMBREAGENDA"));
    if (!calendar::SQLDataHelper::PuedeEscribir(agenda, &base)) {
        if (motivo)
            *motivo = calendar::SQLDataHelper::MotivoSoloLectura(agenda);
        return CeldaAgenda::SoloLectura;
    }
    int filas = 0;
    if (!db::EjecutarEnTransaccion(base,
            QStringLiteral("UPDATE MV_AGENDA SET MENSAJE = ?, FECHAALARMA = FECHA "
                           "WHERE ID = ? AND COALESCE(NOMBREAGENDA, '') = ?"),
            { t, fila, ClsUtilidades::TextoNoNulo(agenda) }, &filas)) {
        const QString de = agenda.trimmed().isEmpty()
            ? QString()
            : QStringLiteral(" de ") + agenda.trimmed();
        const QString texto = db::MotivoGuardadoFallido(base,
            QStringLiteral("el mensaje de la agenda del día") + de,
            QStringLiteral("Error desconocido"));
        if (motivo)
            *motivo = texto;
        return CeldaAgenda::Error;
    }
    // No row updated means the row was deleted or passed to another agenda after the SELECT, since
    // the WHERE clause asks for the agenda that was checked.
    return filas > 0 ? CeldaAgenda::Guardada : CeldaAgenda::SinFila;
}

EdicionAgenda::EdicionAgenda(QTableWidget *grid, QLineEdit *TxtEdit, db::ClsBaseDatos *base)
    : QObject(grid)
    , m_grid(grid)
    , m_edit(TxtEdit)
    , m_base(base)
{
    m_edit->hide();
    m_edit->setFrame(false);
    // The grid's own cell editors stay off, so typing opens only the overlaid box.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->installEventFilter(this);
    m_edit->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { MsflexGridEdt(32); });
    // Leaving the row puts the text into the cell it was typed for.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
        [this](int fila) {
            // Moving between columns of the same row keeps the box open.
            if (fila != m_fila)
                Commit();
        });
}

db::ClsBaseDatos &EdicionAgenda::base() const
{
    return m_base ? *m_base : ModGlobal::BaseDatos();
}

bool EdicionAgenda::TeclaConfirma(int tecla)
{
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Up
        || tecla == Qt::Key_Down;
}

bool EdicionAgenda::Abierto() const
{
    // isHidden looks at the box's own state, so an open box still counts as open while its window
    // is not on screen.
    return m_edit && !m_edit->isHidden();
}

bool EdicionAgenda::MsflexGridEdt(int KeyAscii)
{
    const int fila = m_grid->currentRow();
    if (fila < 0 || !m_edit)
        return false;
    if (!celda(m_grid, fila, ColEntrevistaAgenda).isEmpty() || !celda(m_grid, fila, ColProcesoAgenda).isEmpty())
        return false;
    // Codes 0 to 32 keep the stored text: 13 from Enter, 32 from a double click. A typed "a" is 97
    // and replaces it.
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        m_edit->setText(celda(m_grid, fila, ColMensajeAgenda));
    } else {
        m_edit->setText(QString(QChar(KeyAscii)));
    }
    m_edit->setCursorPosition(m_edit->text().size());
    m_fila = fila;
    // Whatever column is current, the text typed is the row's message.
    const QModelIndex indice = m_grid->model()->index(fila, ColMensajeAgenda);
    // Scrolling comes first because visualRect gives the cell's place in the viewport as it is
    // scrolled now.
    m_grid->scrollTo(indice);
    const QRect rect = m_grid->visualRect(indice);
    // The rectangle is in viewport coordinates, so the box must be the viewport's child. Changing
    // a widget's parent hides it, hence the show that follows.
    m_edit->setParent(m_grid->viewport());
    m_edit->setGeometry(rect);
    m_edit->setFont(m_grid->font());
    m_edit->show();
    m_edit->raise();
    m_edit->setFocus();
    return true;
}

void EdicionAgenda::Commit()
{
    if (!Abierto())
        return;
    // The grid may have lost rows while the box was open; the text is then dropped.
    if (m_fila >= 0 && m_fila < m_grid->rowCount()) {
        QTableWidgetItem *i = m_grid->item(m_fila, ColMensajeAgenda);
        if (!i) {
            i = new QTableWidgetItem;
            m_grid->setItem(m_fila, ColMensajeAgenda, i);
        }
        i->setText(m_edit->text());
    }
    m_edit->hide();
    m_fila = -1;
}

bool EdicionAgenda::TeclaEditor(int tecla)
{
    if (tecla == Qt::Key_Escape) {
        // Hidden before the grid takes the focus: the focus event calls Commit, which would
        // otherwise copy the abandoned text into the cell.
        m_edit->hide();
        m_fila = -1;
        m_grid->setFocus();
        return true;
    }
    if (!TeclaConfirma(tecla))
        return false;
    QString motivo;
    // The id comes from the row the box was opened on, not from the current row.
    const CeldaAgenda r = GuardaCeldaAgenda(
        base(), m_edit->text(), celda(m_grid, m_fila, ColIdAgenda), &motivo);
    // The box is emptied so that the Commit in EditKeyCode blanks the cell too.
    if (r == CeldaAgenda::Vaciada)
        m_edit->clear();
    if (r == CeldaAgenda::SoloLectura) {
        // Nothing was stored: the cell keeps what the agenda holds.
        MsgBox(motivo, vb::vbOKOnly | vb::vbExclamation, QString());
        m_edit->hide();
        m_fila = -1;
        m_grid->setFocus();
        return true;
    }
    if (r == CeldaAgenda::Error || r == CeldaAgenda::SinFila)
        MsgBox(r == CeldaAgenda::Error
                ? (motivo.isEmpty()
                          ? base().Errors().PrimeraDescripcion(QStringLiteral("Error desconocido"))
                          : motivo)
                : QStringLiteral("La fila no pertenece a la agenda: el mensaje no se guardó."),
            vb::vbOKOnly, QString());
    EditKeyCode(tecla);
    return true;
}

void EdicionAgenda::EditKeyCode(int tecla)
{
    // Saved first, because giving the grid the focus can run Commit through the event filter and
    // reset m_fila to -1.
    const int fila = m_fila;
    m_grid->setFocus();
    Commit();
    // With 5 rows the last is 4: Enter on row 3 goes to row 4, and on row 4 it stays there.
    const int ultima = m_grid->rowCount() - 1;
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down)
        && fila < ultima)
        m_grid->setCurrentCell(fila + 1, ColMensajeAgenda);
    else if (tecla == Qt::Key_Up && fila > 0)
        m_grid->setCurrentCell(fila - 1, ColMensajeAgenda);
}

bool EdicionAgenda::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_edit) {
        if (evento->type() == QEvent::KeyPress)
            return TeclaEditor(static_cast<QKeyEvent *>(evento)->key());
        return false;
    }
    if (objeto == m_grid && evento->type() == QEvent::FocusIn) {
        // The event is not consumed, so the grid still handles its own focus change.
        Commit();
    } else if (objeto == m_grid && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            MsflexGridEdt(13);
            return true;
        }
        const QString texto = k->text();
        // A control character (Backspace, Esc, Ctrl and a letter) opens the
        // box on the cell's text, as the blank does; Tab leaves the grid.
        if (!texto.isEmpty() && texto.at(0).unicode() < 32 && texto.at(0) != QLatin1Char('\t')
            && !Abierto()) {
            MsflexGridEdt(texto.at(0).unicode());
            return true;
        }
        if (!texto.isEmpty() && (texto.at(0).isPrint() || texto.at(0) == QLatin1Char(' '))
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Keys typed before the box took the focus go on its text.
            if (Abierto())
                m_edit->insert(texto);
            else
                MsflexGridEdt(texto.at(0).unicode());
            // Consumed even when the row cannot be edited, which keeps the key from the grid's own
            // search by typing.
            return true;
        }
    }
    // Keys that carry no text, such as the arrows, are left to the grid.
    return false;
}

} // namespace tarvisol::notas
