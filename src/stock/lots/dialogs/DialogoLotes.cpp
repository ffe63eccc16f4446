/*
 * Keeps a Qt table and the logic's grid in step and closes the dialog once the logic accepts. The
 * subclass calls Prepara to create the cell editor, Refresca fills the table, and the editor's
 * callbacks carry checks, texts and moves back to the grid. The grid counts its header as row 0
 * and the table does not, so table row r is grid row r + 1, while columns are the same in both.
 * Prepara must run before Aceptar, which uses the editor.
 */
#include "stock/lots/dialogs/DialogoLotes.h"

#include "stock/lots/dialogs/EditorCeldas.h"
#include "voucherbase/Grillas.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvisol::stock {

namespace {

// One function shared by all the dialogs. As a local static it is built on first use, so it does
// not depend on the order in which other static objects are initialised.
DialogoLotes::Mostrar &mostrarActual()
{
    static DialogoLotes::Mostrar m;
    return m;
}

} // namespace

void DialogoLotes::EstableceMostrar(Mostrar mostrar)
{
    mostrarActual() = std::move(mostrar);
}

DialogoLotes::DialogoLotes(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // 6675 x 4005 twips.
    resize(445, 267);
    auto *capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 4);
    capas->setSpacing(4);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    capas->addWidget(Toolbar1);
    lblArticulo = new QLabel(QStringLiteral("Artículo-Descripción"), this);
    lblArticulo->setObjectName(QStringLiteral("lblArticulo"));
    lblArticulo->setAlignment(Qt::AlignCenter);
    // A label does not paint its own background by default; without this the palette colour set
    // below would not show.
    lblArticulo->setAutoFillBackground(true);
    QPalette paleta = lblArticulo->palette();
    paleta.setColor(QPalette::Window, QColor(192, 255, 192));
    lblArticulo->setPalette(paleta);
    QFont fuente(QStringLiteral("Times New Roman"), 9);
    fuente.setItalic(true);
    lblArticulo->setFont(fuente);
    capas->addWidget(lblArticulo);
    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->horizontalHeader()->setHighlightSections(false);
    capas->addWidget(MSFlexGrid1, 1);
    auto *botones = new QHBoxLayout;
    CmdAceptar = new QPushButton(this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one;
    // here Enter moves through the cells.
    CmdAceptar->setAutoDefault(false);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addStretch();
    botones->addWidget(CmdCancelar);
    botones->addStretch();
    capas->addLayout(botones);
    connect(CmdAceptar, &QPushButton::clicked, this, &DialogoLotes::Aceptar);
    connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);

    connect(MSFlexGrid1, &QTableWidget::currentCellChanged, this, [this](int fila, int columna) {
        // Qt reports -1 when the table has no current cell. Ignoring it keeps the grid's last
        // valid position.
        if (fila < 0 || columna < 0)
            return;
        grilla().Row = fila + 1;
        grilla().Col = columna;
    });
}

void DialogoLotes::Prepara(const QString &textoAceptar, bool conF2)
{
    CmdAceptar->setText(textoAceptar);
    if (conF2) {
        // F2 is OK wherever the focus is, the cell editor included, and
        // whatever Shift, Ctrl or Alt is held with it.
        const Qt::KeyboardModifier sueltas[]
            = { Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier };
        // A shortcut matches its exact modifiers, so each combination needs its own. The bits of
        // the counter choose them: 0 is F2 alone, and 5 (binary 101) is Shift and Alt.
        for (int combinacion = 0; combinacion < 8; ++combinacion) {
            Qt::KeyboardModifiers teclas;
            for (int i = 0; i < 3; ++i)
                if (combinacion & (1 << i))
                    teclas |= sueltas[i];
            auto *f2 = new QShortcut(QKeySequence(QKeyCombination(teclas, Qt::Key_F2)), this);
            f2->setContext(Qt::WindowShortcut);
            connect(f2, &QShortcut::activated, this, &DialogoLotes::Aceptar);
        }
    }
    EditorCeldas::Anfitrion a;
    a.editable = [this](int fila, int columna) { return celdaEditable(fila + 1, columna); };
    a.largoMaximo = [this](int columna) { return esCantidad(columna) ? 0 : 25; };
    // The logic's check reads the current cell from the grid, so Row and Col are set first. The
    // table is brought up to date afterwards because the check may have written to other rows.
    a.valida = [this](int fila, int columna, const QString &texto) {
        grilla().Row = fila + 1;
        grilla().Col = columna;
        const bool ok = campoValida(texto);
        sincroniza();
        return ok;
    };
    a.escribe = [this](int fila, int columna, const QString &texto) {
        grilla().setTextMatrix(fila + 1, columna, texto);
    };
    // The logic moves the grid's own position, which is then handed back through the references in
    // table rows.
    a.trasEnter = [this](int &fila, int &columna) {
        const bool alAceptar = mueveTrasEnter();
        fila = grilla().Row - 1;
        columna = grilla().Col;
        return alAceptar;
    };
    a.alAceptar = [this]() { CmdAceptar->setFocus(); };
    Editor = new EditorCeldas(MSFlexGrid1, std::move(a));
}

void DialogoLotes::Refresca()
{
    comprobantes::ModeloGrilla &g = grilla();
    // Remembered because filling the table may change its current cell, and the constructor's
    // connection would then write that position into the grid.
    const int fila = g.Row;
    const int columna = g.Col;
    comprobantes::VuelcaEnTabla(g, *MSFlexGrid1, logicalDpiX());
    const QColor fijo = palette().color(QPalette::Button);
    const QColor textoFijo = palette().color(QPalette::ButtonText);
    for (int f = 0; f < MSFlexGrid1->rowCount(); ++f) {
        for (int c = 0; c < MSFlexGrid1->columnCount(); ++c) {
            QTableWidgetItem *item = MSFlexGrid1->item(f, c);
            if (!celdaEditable(f + 1, c))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c < columnasFijas()) {
                // A fixed column never becomes current: neither a click nor
                // the arrow keys stop on it, so the toolbar's buttons, which
                // act on the current column, never copy a row's key (its lot,
                // serial number or position) over the rows below it. Its
                // text keeps the normal colour.
                item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
                item->setBackground(fijo);
                // Qt greys the text of disabled items unless they have a colour of their own. One
                // that the item already has is kept.
                if (!item->data(Qt::ForegroundRole).isValid())
                    item->setForeground(textoFijo);
            }
            if (g.ColAlignment(c) == 3)
                item->setTextAlignment(Qt::AlignCenter);
        }
    }
    g.Row = fila;
    g.Col = columna;
    // Grid row 1 is table row 0. With the grid on its header or beyond its last row, no cell is
    // selected.
    if (fila >= 1 && fila < g.Rows())
        MSFlexGrid1->setCurrentCell(fila - 1, columna);
}

// Texts the logic wrote while a cell was checked (the first entry copied
// down) reach the table without rebuilding it under the open box.
void DialogoLotes::sincroniza()
{
    const comprobantes::ModeloGrilla &g = grilla();
    // Limited to the rows and columns that both sides have, so a difference in size neither adds
    // nor removes table cells.
    for (int f = 0; f < MSFlexGrid1->rowCount() && f + 1 < g.Rows(); ++f) {
        for (int c = 0; c < MSFlexGrid1->columnCount() && c < g.Cols(); ++c) {
            if (QTableWidgetItem *item = MSFlexGrid1->item(f, c); item && item->text() != g.TextMatrix(f + 1, c))
                item->setText(g.TextMatrix(f + 1, c));
        }
    }
}

// An entry that the editor cannot confirm keeps the dialog open before the logic is asked. When
// the logic refuses, the table is still updated, since blank cells may have been filled before the
// refusal, as CargaLotesySeries::Aceptar does ahead of its asterisk check.
void DialogoLotes::Aceptar()
{
    if (!Editor->confirmaPendiente())
        return;
    if (aceptaLogica())
        accept();
    else
        sincroniza();
}

// accept() records its result in the dialog, so a replacement function that goes through OK gives
// the same answer as exec().
bool DialogoLotes::Muestra()
{
    if (mostrarActual()) {
        mostrarActual()(*this);
        return result() == QDialog::Accepted;
    }
    return exec() == QDialog::Accepted;
}

} // namespace tarvisol::stock
