/*
 * Lets the user add calendar labels in a grid and keeps them in the calendar options. Row 0 is the
 * entry row: closing its edit with Enter copies its text and colour to a new row at the end and
 * resets it. The cell editor's delegate and the grid's event filter both record in m_enter whether
 * the last key was Enter, and ItemEdited consumes that flag. Accepting gives the rows new ids,
 * passes the joined list to the control and stores the labels that are not defaults, which
 * LeeEtiquetas later adds back to the defaults.
 */
#include "calendar/storage/FrmEtiquetas.h"
#include "ui_FrmEtiquetas.h"

#include "calendar/storage/OpcionesCalendario.h"
#include "platform/calendar/CalendarControl.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tarvisol::calendar {

namespace {

// Enter, the keypad's too, without Shift.
bool esEnter(const QKeyEvent *k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        && !(k->modifiers() & Qt::ShiftModifier);
}

constexpr int ColDescripcion = 0;
constexpr int ColColor = 1;
// Labels start at row 1, below the entry row, so loops over them begin at FilaAgregar + 1.
constexpr int FilaAgregar = 0;

// The grid's editor reports each key before the edit ends, so that the window
// knows whether an edit was closed with Enter, and the row of the cell it edits.
class DelegadoTeclas : public QStyledItemDelegate
{
public:
    // `enter` points at the window's own m_enter, so keys typed in an editor and keys pressed on
    // the grid end in the same flag.
    DelegadoTeclas(QObject *parent, bool *enter)
        : QStyledItemDelegate(parent)
        , m_enter(enter)
    {
    }

    int filaEditada() const { return m_fila; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        // Kept because the closeEditor signal carries the editor but not its row. The member is
        // mutable since createEditor is const.
        m_fila = index.row();
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

protected:
    bool eventFilter(QObject *editor, QEvent *e) override
    {
        // Set before the base class sees the key, which may end the edit. Each key overwrites the
        // flag, so an edit left by Escape, or by a click after typing a letter, does not count as
        // entered.
        if (e->type() == QEvent::KeyPress)
            *m_enter = esEnter(static_cast<QKeyEvent *>(e));
        return QStyledItemDelegate::eventFilter(editor, e);
    }

private:
    bool *m_enter;
    mutable int m_fila = -1;
};

} // namespace

FrmEtiquetas::FrmEtiquetas(QWidget *parent, CalendarControl *control)
    : QWidget(parent, Qt::Window)
    , ui(std::make_unique<Ui::FrmEtiquetas>())
    , m_control(control)
{
    ui->setupUi(this);
    QTableWidget *grilla = ui->wndReportControl;
    grilla->setColumnCount(2);
    grilla->setHorizontalHeaderLabels({ QStringLiteral("Descripcion"), QStringLiteral("Color") });
    grilla->horizontalHeader()->setSectionResizeMode(ColDescripcion, QHeaderView::Stretch);
    grilla->horizontalHeader()->setSectionResizeMode(ColColor, QHeaderView::Fixed);
    grilla->setColumnWidth(ColColor, 90);
    grilla->verticalHeader()->hide();
    auto *delegado = new DelegadoTeclas(grilla, &m_enter);
    grilla->setItemDelegate(delegado);
    // The entry row must exist before it is filled: setItem needs the row, and the label count is
    // the row count less one.
    grilla->setRowCount(1);
    reponeFilaAgregar();
    EligeColor = [this](const QColor &actual) {
        return QColorDialog::getColor(actual, this, QStringLiteral("Color de la etiqueta"));
    };
    // The end of an edit, whether or not its text changed: after the grid
    // has taken the text and closed the editor.
    connect(delegado, &QAbstractItemDelegate::closeEditor, this,
        [this, delegado] { ItemEdited(delegado->filaEditada()); });
    // Enter on a cell that is not being edited: on a colour cell it picks
    // the colour, on the add row's description it adds what is there.
    grilla->installEventFilter(this);
    // The colour is picked, not typed.
    connect(grilla, &QTableWidget::cellDoubleClicked, this, [this](int fila, int columna) {
        if (columna == ColColor)
            eligeColor(fila);
    });
    // With no current cell currentRow() is -1, which qMax turns into row 0, the entry row.
    connect(ui->ColorPicker1, &QPushButton::clicked, this,
        [this] { eligeColor(qMax(0, ui->wndReportControl->currentRow())); });
    connect(ui->CmdAceptar, &QPushButton::clicked, this, &FrmEtiquetas::CmdAceptar_Click);
    connect(ui->CmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    if (parent) {
        // Over the window that opened it, not at the corner of the screen.
        const QRect dueno = parent->window()->frameGeometry();
        move(dueno.center() - rect().center());
    }
}

FrmEtiquetas::~FrmEtiquetas() = default;

QString FrmEtiquetas::Indicacion()
{
    return QStringLiteral("Click aqui para agregar una etiqueta");
}

QTableWidget *FrmEtiquetas::wndReportControl() const
{
    return ui->wndReportControl;
}

int FrmEtiquetas::CantidadEtiquetas() const
{
    return ui->wndReportControl->rowCount() - 1;
}

QColor FrmEtiquetas::ColorDeFila(int fila) const
{
    // The colour is read from the item's data, not its text; a cell without an item gives an
    // invalid colour.
    const QTableWidgetItem *item = ui->wndReportControl->item(fila, ColColor);
    return item ? item->data(Qt::UserRole).value<QColor>() : QColor();
}

void FrmEtiquetas::PonColor(int fila, const QColor &color)
{
    QTableWidget *grilla = ui->wndReportControl;
    const QSignalBlocker bloqueo(grilla);
    auto *item = new QTableWidgetItem(color.name());
    // Not editable, so the text cannot drift from the colour held in UserRole.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setData(Qt::UserRole, color);
    item->setBackground(color);
    // Keeps the name readable on its own colour: navy #000080 has lightness 64 and gets white
    // text, while 128 and above get black.
    item->setForeground(color.lightness() < 128 ? Qt::white : Qt::black);
    item->setToolTip(QStringLiteral("Doble clic para elegir el color"));
    grilla->setItem(fila, ColColor, item);
}

void FrmEtiquetas::eligeColor(int fila)
{
    if (!EligeColor || fila < 0 || fila >= ui->wndReportControl->rowCount())
        return;
    // A cancelled dialog returns an invalid colour, and the cell then keeps the one it had.
    const QColor elegido = EligeColor(ColorDeFila(fila));
    if (elegido.isValid())
        PonColor(fila, elegido);
}

void FrmEtiquetas::reponeFilaAgregar()
{
    QTableWidget *grilla = ui->wndReportControl;
    {
        const QSignalBlocker bloqueo(grilla);
        auto *item = new QTableWidgetItem(Indicacion());
        item->setBackground(QColor(QStringLiteral("#eef3fb")));
        QFont f = item->font();
        f.setItalic(true);
        item->setFont(f);
        grilla->setItem(FilaAgregar, ColDescripcion, item);
    }
    // A colour to start from: one of the calendar's, by the count of labels.
    const QList<CalendarLabel> base = defaultLabels();
    // Index 0 is skipped and the rest are taken in turn. If there were 11 defaults, counts 0 to 9
    // would give indexes 1 to 10 and count 10 would return to 1. The list needs at least two
    // entries, or the remainder would divide by zero.
    PonColor(FilaAgregar, base.at(1 + CantidadEtiquetas() % (base.size() - 1)).Color);
}

void FrmEtiquetas::AddTask(const QString &Descripcion, const QColor &Color)
{
    QTableWidget *grilla = ui->wndReportControl;
    const int fila = grilla->rowCount();
    {
        const QSignalBlocker bloqueo(grilla);
        grilla->insertRow(fila);
        grilla->setItem(fila, ColDescripcion, new QTableWidgetItem(Descripcion));
    }
    PonColor(fila, Color);
}

bool FrmEtiquetas::eventFilter(QObject *objeto, QEvent *evento)
{
    QTableWidget *grilla = ui->wndReportControl;
    // While a cell is edited its keys reach the grid only when its editor
    // lets them pass; the grid holds the focus only between edits.
    if (objeto == grilla && evento->type() == QEvent::KeyPress && grilla->hasFocus()) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        m_enter = esEnter(k);
        const int fila = grilla->currentRow();
        if (m_enter && fila >= 0) {
            if (grilla->currentColumn() == ColColor) {
                // Picking a colour is not an edit; a flag left set could make a later closing of
                // an editor pass for Enter.
                m_enter = false;
                eligeColor(fila);
                return true;
            }
            if (fila == FilaAgregar) {
                ItemEdited(fila);
                return true;
            }
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void FrmEtiquetas::ItemEdited(int fila)
{
    if (!m_enter)
        return;
    // Consumed at once, so one Enter adds at most one label.
    m_enter = false;
    if (fila != FilaAgregar)
        return; // a label row: the edit is simply over
    QTableWidget *grilla = ui->wndReportControl;
    const QString descripcion = grilla->item(FilaAgregar, ColDescripcion)->text();
    // The untouched hint or a blank text adds nothing, and the entry row stays as it is.
    if (descripcion == Indicacion() || descripcion.trimmed().isEmpty())
        return;
    // The order matters: the entry row's colour is read before the reset replaces it, and the
    // reset picks the next colour from a count that includes the new row.
    AddTask(descripcion, ColorDeFila(FilaAgregar));
    reponeFilaAgregar();
}

// Ids continue from the highest in use: with 10 as the highest, the first two named rows get 11
// and 12. A blank row is skipped without using up an id.
QList<CalendarLabel> FrmEtiquetas::EtiquetasNuevas() const
{
    int siguiente = 0;
    const QList<CalendarLabel> actuales = m_control ? m_control->Labels() : defaultLabels();
    for (const CalendarLabel &l : actuales)
        siguiente = qMax(siguiente, l.LabelID + 1);
    QList<CalendarLabel> r;
    for (int fila = FilaAgregar + 1; fila < ui->wndReportControl->rowCount(); ++fila) {
        const QString nombre = ui->wndReportControl->item(fila, ColDescripcion)->text().trimmed();
        if (!nombre.isEmpty())
            r.append({ siguiente++, nombre, ColorDeFila(fila) });
    }
    return r;
}

void FrmEtiquetas::CmdAceptar_Click()
{
    // Without a control nothing is stored and the window just closes.
    if (m_control) {
        QList<CalendarLabel> etiquetas = m_control->Labels();
        etiquetas << EtiquetasNuevas();
        m_control->SetLabels(etiquetas);
        GrabaEtiquetas(etiquetas);
    }
    close();
}

QList<CalendarLabel> LeeEtiquetas()
{
    QList<CalendarLabel> r = defaultLabels();
    const auto opciones = LeeOpcionesCalendario();
    QSettings &o = *opciones;
    const int n = o.beginReadArray(QStringLiteral("Etiquetas"));
    for (int i = 0; i < n; ++i) {
        o.setArrayIndex(i);
        const CalendarLabel l { o.value(QStringLiteral("Id")).toInt(),
            o.value(QStringLiteral("Nombre")).toString(),
            QColor(o.value(QStringLiteral("Color")).toString()) };
        // A missing or unreadable id reads as 0 and is refused. The id is compared with the
        // growing list, so a stored label can replace neither a default nor an earlier stored one.
        if (l.LabelID > 0 && !l.Name.isEmpty() && l.Color.isValid()
            && std::none_of(r.cbegin(), r.cend(),
                [&l](const CalendarLabel &e) { return e.LabelID == l.LabelID; }))
            r << l;
    }
    o.endArray();
    return r;
}

bool GrabaEtiquetas(const QList<CalendarLabel> &etiquetas)
{
    // Only the labels added by the user: the control's own are its own.
    const QList<CalendarLabel> propias = defaultLabels();
    return GrabaOpcionesCalendario([&](QSettings &o) {
        // The old array goes first, so that a shorter list leaves no entries of the previous one
        // behind.
        o.remove(QStringLiteral("Etiquetas"));
        o.beginWriteArray(QStringLiteral("Etiquetas"));
        int i = 0;
        for (const CalendarLabel &l : etiquetas) {
            if (std::any_of(propias.cbegin(), propias.cend(),
                    [&l](const CalendarLabel &e) { return e.LabelID == l.LabelID; }))
                continue;
            // The index advances only for labels that are written, so the stored array has no gaps
            // where defaults were skipped.
            o.setArrayIndex(i++);
            o.setValue(QStringLiteral("Id"), l.LabelID);
            o.setValue(QStringLiteral("Nombre"), l.Name);
            o.setValue(QStringLiteral("Color"), l.Color.name());
        }
        o.endArray();
    });
}

} // namespace tarvisol::calendar
