/*
 * Searches the model behind a list view one row at a time and shows the cell it stops at, both in
 * the view and in a result box. m_posicion carries the search from call to call: BuscarSiguiente
 * resumes on the row after it, and Reinicia, run when the text or the column choice changes, sends
 * it back to the top. Keys reach the search through an event filter on the child controls as well
 * as through the window's own key handler. Muestra reuses the window it opened before while that
 * one still exists.
 */
#include "shared/FrmBuscar.h"
#include "ui_FrmBuscar.h"

#include "platform/database/OrdenTexto.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScreen>

namespace {

// Goes null by itself when the closed window is deleted (WA_DeleteOnClose), so the next Muestra
// builds a new one.
QPointer<FrmBuscar> g_abierta;

const QString kTodos = QStringLiteral("Todos");

} // namespace

FrmBuscar::FrmBuscar(QWidget *parent)
    : QWidget(parent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::FrmBuscar>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->cmdBuscar, &QPushButton::clicked, this, &FrmBuscar::BuscarSiguiente);
    connect(ui->cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->txtBuscar, &QLineEdit::textChanged, this, &FrmBuscar::Reinicia);
    connect(ui->cboBuscar, &QComboBox::currentIndexChanged, this, &FrmBuscar::Reinicia);
    // The window sees every key before its controls do.
    const auto hijos = findChildren<QWidget *>();
    for (QWidget *w : hijos)
        w->installEventFilter(this);
}

// Defined here because unique_ptr needs the complete Ui::FrmBuscar to delete it, and the header
// only declares that type.
FrmBuscar::~FrmBuscar() = default;

FrmBuscar *FrmBuscar::Muestra(QAbstractItemView *lista, QWidget *padre)
{
    if (g_abierta) {
        g_abierta->Lvw = lista;
        g_abierta->raise();
        g_abierta->activateWindow();
        return g_abierta;
    }
    auto *f = new FrmBuscar(padre);
    f->Lvw = lista;
    // Lvw must be set before this, since the captions are read from its model.
    f->CargaColumnas();
    g_abierta = f;
    f->show();
    f->ui->txtBuscar->setFocus();
    return f;
}

FrmBuscar *FrmBuscar::Abierta()
{
    return g_abierta;
}

void FrmBuscar::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (m_centrada)
        return;
    // Centred on the first show only, so a window the user has moved stays put when shown again.
    m_centrada = true;
    setFixedSize(sizeHint().expandedTo(size()));
    // The size is fixed first because rect() enters the sum: a 400x200 window on a free area of
    // 1920x1080 from (0,0) moves to (959-199, 539-99) = (760, 440).
    if (QScreen *pantalla = screen() ? screen() : QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

void FrmBuscar::CargaColumnas()
{
    // Without the blocker, refilling the list would run Reinicia through currentIndexChanged; it
    // is called once below instead.
    const QSignalBlocker bloqueo(ui->cboBuscar);
    ui->cboBuscar->clear();
    ui->cboBuscar->addItem(kTodos);
    const QAbstractItemModel *modelo = Lvw ? Lvw->model() : nullptr;
    for (int c = 0; modelo && c < modelo->columnCount(Lvw->rootIndex()); ++c) {
        const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
        // Skipping blank captions means an entry's place in the list is no column number, so
        // IndiceColumna looks it up by caption.
        if (!titulo.trimmed().isEmpty())
            ui->cboBuscar->addItem(titulo);
    }
    ui->cboBuscar->setCurrentIndex(0);
    Reinicia();
    ui->txtBuscar->setFocus();
}

int FrmBuscar::IndiceColumna(const QString &entrada) const
{
    const QAbstractItemModel *modelo = Lvw ? Lvw->model() : nullptr;
    const QString buscada = entrada.trimmed();
    for (int c = 0; modelo && c < modelo->columnCount(Lvw->rootIndex()); ++c)
        if (modelo->headerData(c, Qt::Horizontal)
                .toString()
                .trimmed()
                .compare(buscada, Qt::CaseInsensitive)
            == 0)
            return c;
    return 0;
}

void FrmBuscar::Reinicia()
{
    m_posicion = 0;
    ui->cmdBuscar->setEnabled(true);
}

// Rows count from 1 here and from 0 in the model: row 3 asks for model row 2. Row 0, before the
// first find, gives an invalid index, which PonNegrita ignores.
QModelIndex FrmBuscar::Celda(int fila, int columna) const
{
    const QAbstractItemModel *modelo = Lvw ? Lvw->model() : nullptr;
    if (!modelo || fila < 1 || columna < 0)
        return {};
    return modelo->index(fila - 1, columna, Lvw->rootIndex());
}

void FrmBuscar::PonNegrita(const QModelIndex &celda, bool negrita)
{
    if (!celda.isValid())
        return;
    QAbstractItemModel *modelo = Lvw->model();
    const QVariant propia = modelo->data(celda, Qt::FontRole);
    // Starts from the cell's own font if it has one, so that only the weight changes.
    QFont letra = propia.isValid() ? propia.value<QFont>() : Lvw->font();
    letra.setBold(negrita);
    modelo->setData(celda, letra, Qt::FontRole);
}

void FrmBuscar::BuscarSiguiente()
{
    QAbstractItemModel *modelo = Lvw ? Lvw->model() : nullptr;
    if (!modelo) {
        ui->cmdBuscar->setEnabled(false);
        return;
    }
    PonNegrita(Celda(m_posicion, m_columnaMarcada), false);

    const QString texto = ui->txtBuscar->text();
    const QString entrada = ui->cboBuscar->currentText();
    const bool todos = entrada.compare(kTodos, Qt::CaseInsensitive) == 0;
    const int columnas = modelo->columnCount(Lvw->rootIndex());
    const int filas = modelo->rowCount(Lvw->rootIndex());
    const int elegida = IndiceColumna(entrada);
    // Stops at the first match in a row, and the next call starts one row lower: after a match in
    // row 3 it begins at 4, even if row 3 has another matching column.
    for (m_posicion = m_posicion + 1; m_posicion <= filas; ++m_posicion) {
        const int desde = todos ? 1 : elegida;
        const int hasta = todos ? columnas - 1 : elegida;
        for (int c = desde; c <= hasta && c < columnas; ++c) {
            const QModelIndex celda = Celda(m_posicion, c);
            const QString valor = modelo->data(celda, Qt::DisplayRole).toString();
            // Found as the database finds it: "iz" finds "İzmir" here too.
            const qsizetype donde = tarvisol::db::PosicionSinCaso(valor, texto);
            if (valor.isEmpty() || donde < 0)
                continue;
            PonNegrita(celda, true);
            m_columnaMarcada = c;
            Lvw->setCurrentIndex(celda);
            if (QItemSelectionModel *seleccion = Lvw->selectionModel())
                seleccion->select(
                    celda, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            Lvw->scrollTo(celda);
            ui->txtResult->setText(valor);
            ui->txtResult->setFocus();
            ui->txtResult->setSelection(int(donde), int(texto.size()));
            return;
        }
    }
    // Reinicia enables the button again.
    ui->cmdBuscar->setEnabled(false);
}

bool FrmBuscar::Tecla(int tecla)
{
    switch (tecla) {
    case Qt::Key_F3:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BuscarSiguiente();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

bool FrmBuscar::eventFilter(QObject *objeto, QEvent *evento)
{
    // Returning true keeps the key from the control, so Enter on the close button searches instead
    // of closing.
    if (evento->type() == QEvent::KeyPress && Tecla(static_cast<QKeyEvent *>(evento)->key()))
        return true;
    return QWidget::eventFilter(objeto, evento);
}

void FrmBuscar::keyPressEvent(QKeyEvent *evento)
{
    if (!Tecla(evento->key()))
        QWidget::keyPressEvent(evento);
}
