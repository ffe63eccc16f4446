#include "calendar/storage/FrmEtiquetas.h"
#include "ui_FrmEtiquetas.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace tarvisol::calendar {

namespace {

constexpr int ColDescripcion = 0;
constexpr int ColColor = 1;
constexpr int FilaAgregar = 0;

// The grid's editor reports each key before the edit ends, so that the window
// knows whether an edit was closed with Enter.
class DelegadoTeclas : public QStyledItemDelegate
{
public:
    DelegadoTeclas(QObject *parent, bool *enter)
        : QStyledItemDelegate(parent)
        , m_enter(enter)
    {
    }

protected:
    bool eventFilter(QObject *editor, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            *m_enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                && !(k->modifiers() & Qt::ShiftModifier);
        }
        return QStyledItemDelegate::eventFilter(editor, e);
    }

private:
    bool *m_enter;
};

} // namespace

FrmEtiquetas::FrmEtiquetas(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::FrmEtiquetas>())
{
    ui->setupUi(this);
    QTableWidget *grilla = ui->wndReportControl;
    grilla->setColumnCount(2);
    grilla->setHorizontalHeaderLabels({ QStringLiteral("Descripcion"), QStringLiteral("Color") });
    grilla->horizontalHeader()->setSectionResizeMode(ColDescripcion, QHeaderView::Stretch);
    grilla->horizontalHeader()->setSectionResizeMode(ColColor, QHeaderView::Fixed);
    grilla->setColumnWidth(ColColor, 90);
    grilla->verticalHeader()->hide();
    grilla->setItemDelegate(new DelegadoTeclas(grilla, &m_enter));
    grilla->setRowCount(1);
    reponeFilaAgregar();
    connect(grilla, &QTableWidget::itemChanged, this,
        [this](QTableWidgetItem *item) { ItemEdited(item->row()); });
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

void FrmEtiquetas::reponeFilaAgregar()
{
    QTableWidget *grilla = ui->wndReportControl;
    const QSignalBlocker bloqueo(grilla);
    const QColor fondo(QStringLiteral("#eef3fb"));
    const QStringList textos { Indicacion(), QStringLiteral("d") };
    for (int c = 0; c < 2; ++c) {
        auto *item = new QTableWidgetItem(textos.at(c));
        item->setBackground(fondo);
        QFont f = item->font();
        f.setItalic(true);
        item->setFont(f);
        grilla->setItem(FilaAgregar, c, item);
    }
}

void FrmEtiquetas::AddTask(const QString &Descripcion, const QString &Color)
{
    QTableWidget *grilla = ui->wndReportControl;
    const QSignalBlocker bloqueo(grilla);
    const int fila = grilla->rowCount();
    grilla->insertRow(fila);
    grilla->setItem(fila, ColDescripcion, new QTableWidgetItem(Descripcion));
    grilla->setItem(fila, ColColor, new QTableWidgetItem(Color));
}

void FrmEtiquetas::ItemEdited(int fila)
{
    if (!m_enter)
        return;
    m_enter = false;
    if (fila != FilaAgregar)
        return; // a label row: the edit is simply over
    QTableWidget *grilla = ui->wndReportControl;
    const QString descripcion = grilla->item(FilaAgregar, ColDescripcion)->text();
    if (descripcion == Indicacion())
        return;
    AddTask(descripcion, grilla->item(FilaAgregar, ColColor)->text());
    reponeFilaAgregar();
}

} // namespace tarvisol::calendar
