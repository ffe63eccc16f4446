/*
 * Edits the schedule of the one order named in NroOT, which the caller sets before showing the
 * window: interval, frequency, repetitions, origin mark and the grid of repetitions. CargarOT
 * reads it all on showing and sets m_leido once the reads have succeeded; ActualizaCronograma
 * stores nothing without that flag. Accepting stores and closes, while CmdCargar_Click stores and
 * reads the grid back with the window open. The two free functions for grids also serve the window
 * that generates the orders of all principal schedules.
 */
#include "workorders/lifecycle/FrmOTCronograma.h"
#include "ui_FrmOTCronograma.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "workorders/lifecycle/EntradaCampos.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace tarvisol::ciclo {

// Empties the grid and sets its columns from widths given in letters: where an X is 8 pixels wide,
// 15 letters make 120 pixels. A title with no width in the list gets 0. Column 0 is hidden in any
// case, so callers keep the id there and can still read it from the cell.
void PreparaGrilla(QTableWidget *grilla, const QStringList &titulos, const QList<int> &letras)
{
    grilla->clear();
    grilla->setRowCount(0);
    grilla->setColumnCount(titulos.size());
    grilla->setHorizontalHeaderLabels(titulos);
    grilla->verticalHeader()->hide();
    grilla->verticalHeader()->setDefaultSectionSize(grilla->fontMetrics().height() + 6);
    const int x = grilla->fontMetrics().horizontalAdvance(QLatin1Char('X'));
    for (int c = 0; c < titulos.size(); ++c)
        grilla->setColumnWidth(c, letras.value(c) * x);
    grilla->setColumnHidden(0, true);
}

// Call it once the cells are filled. Columns only grow: one prepared at 120 pixels whose contents
// need 90 goes back to 120, and one that needs 200 stays at 200.
void AjustaColumnas(QTableWidget *grilla)
{
    for (int c = 0; c < grilla->columnCount(); ++c) {
        if (grilla->isColumnHidden(c))
            continue;
        const int ancho = grilla->columnWidth(c);
        grilla->resizeColumnToContents(c);
        if (grilla->columnWidth(c) < ancho)
            grilla->setColumnWidth(c, ancho);
    }
}

FrmOTCronograma::FrmOTCronograma(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::FrmOTCronograma>())
{
    ui->setupUi(this);
    // A fixed dialog border: the window keeps its size.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    m_entrada = new EntradaCampos(
        { ui->TxtFields_0, ui->TxtFields_1 }, [this](QLineEdit *c) { return CampoValida(c); },
        this);
    m_celdas = new EditorCeldas(ui->MSFlexGrid1, ui->TxtEdit, ui->CmdAceptar, this);
    m_celdas->teclasDeFilas = true;
    // One entry for each grid column, in the order of the headings in InicializaGrid.
    m_celdas->columnas = { {}, {}, { true, QStringLiteral("Fecha"), QStringLiteral("Fecha"), 0 },
        { true, QStringLiteral("Repeticion"), QString(), 0 } };
    connect(ui->CmdAceptar, &QPushButton::clicked, this, &FrmOTCronograma::CmdAceptar_Click);
    connect(ui->CmdCargar, &QPushButton::clicked, this, &FrmOTCronograma::CmdCargar_Click);
    connect(ui->CmdCancelar, &QPushButton::clicked, this, &FrmOTCronograma::CmdCancelar_Click);
}

FrmOTCronograma::~FrmOTCronograma() = default;

QLineEdit *FrmOTCronograma::TxtFields(int indice) const
{
    return indice == 0 ? ui->TxtFields_0 : ui->TxtFields_1;
}

QTableWidget *FrmOTCronograma::MSFlexGrid1() const
{
    return ui->MSFlexGrid1;
}

void FrmOTCronograma::showEvent(QShowEvent *evento)
{
    // Only a show asked for by the program reads the order; restoring a minimised window must not
    // throw away unsaved changes.
    if (!evento->spontaneous()) {
        Aceptar = false;
        CargarOT();
    }
    QDialog::showEvent(evento);
}

void FrmOTCronograma::InicializaGrid()
{
    PreparaGrilla(ui->MSFlexGrid1,
        { QStringLiteral("ID"), QStringLiteral("ORD. TRABAJO"), QStringLiteral("FECHA INICIO"),
            QStringLiteral("REPETICION") },
        { 0, 15, 18, 12 });
}

void FrmOTCronograma::CargarOT()
{
    // Emptied before reading, because a failed read, a missing order and an order without a
    // schedule all return early and must not leave the fields or rows of the order shown before.
    ui->CmbFrecuencia->clear();
    ui->CmbFrecuencia->addItems(ItemsFrecuencia());
    ui->TxtFields_0->clear();
    ui->TxtFields_1->clear();
    ui->ChkOrigen->setChecked(false);
    ui->ChkOrigen->setToolTip(QString());
    InicializaGrid();

    // A failed read goes to the error dialog (Retry reads again), so that it
    // is not taken for a missing order.
    // Until everything is read the window stores nothing: its empty fields
    // are no schedule to write over the stored one.
    m_leido = false;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    OrdenCronograma orden;
    DatosCronograma datos;
    QList<FilaCronograma> filas;
    // The three reads form one attempt, so Retry repeats them together. Each depends on the one
    // before: without the order no schedule is read, and without a schedule row no repetitions.
    // The readers return only data, so success is judged by the error collection being empty.
    const int respuesta = ModGlobal::ReintentaLectura(base, [&] {
        orden = LeeOrdenCronograma(NroOT);
        if (orden.existe)
            datos = LeeDatosCronograma(NroOT);
        if (datos.hayFila)
            filas = LeeRepeticiones(NroOT);
        return base.Errors().isEmpty();
    });
    if (respuesta != 0) {
        base.Errors().Clear();
        return;
    }
    // Set also when the order or its schedule row does not exist, since the read itself succeeded;
    // CmdAceptar_Click looks for the row separately.
    m_leido = true;
    if (!orden.existe) {
        MsgBox(QStringLiteral("OT Inexistente"), vb::vbOKOnly);
        return;
    }
    ui->LblOT->setText(QStringLiteral("OT ") + NroOT + QStringLiteral(" Fecha ") + orden.fecha);
    ui->LblCli->setText(orden.cuenta + QStringLiteral(" / ") + orden.sucursalCuenta
        + QStringLiteral("\n") + orden.nombre);

    if (!datos.hayFila)
        return;
    ui->TxtFields_0->setText(datos.cada);
    ui->TxtFields_1->setText(datos.repeticiones);
    // indexOf answers -1 for a frequency that is not in the list; qMax turns that into 0, the
    // first item.
    ui->CmbFrecuencia->setCurrentIndex(
        qMax(0, ItemsFrecuencia().indexOf(ItemDeFrecuencia(datos.frecuencia))));
    ui->ChkOrigen->setChecked(datos.origen);
    if (datos.origen)
        ui->ChkOrigen->setToolTip(QStringLiteral("Orden de Trabajo Origen"));
    MuestraGrid(filas);
}

void FrmOTCronograma::CargarGrid()
{
    InicializaGrid();
    // A grid that cannot be read is not written back as an empty one.
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    QList<FilaCronograma> filas;
    if (ModGlobal::ReintentaLectura(base,
            [&] {
                filas = LeeRepeticiones(NroOT);
                return base.Errors().isEmpty();
            })
        != 0) {
        base.Errors().Clear();
        // From here on ActualizaCronograma refuses to store, until the window is shown again and
        // CargarOT succeeds.
        m_leido = false;
        return;
    }
    MuestraGrid(filas);
}

void FrmOTCronograma::MuestraGrid(const QList<FilaCronograma> &filas)
{
    // Takes the columns back to their prepared widths; AjustaColumnas only widens, so the width of
    // longer earlier contents would otherwise remain.
    InicializaGrid();
    QTableWidget *g = ui->MSFlexGrid1;
    g->setRowCount(filas.size());
    for (int i = 0; i < filas.size(); ++i) {
        const FilaCronograma &f = filas.at(i);
        // ActualizaCronograma reads the cells back by these same positions, so a change in the
        // order must be made in both places.
        const QStringList celdas = { f.id, f.orden, f.fecha, f.repeticion };
        for (int c = 0; c < celdas.size(); ++c) {
            auto *item = new QTableWidgetItem(celdas.at(c));
            if (c < 2)
                item->setBackground(palette().button());
            g->setItem(i, c, item);
        }
    }
    AjustaColumnas(g);
    // Starts the user on the repetition of the first row; an empty grid has no cell to make
    // current.
    if (!filas.isEmpty())
        g->setCurrentCell(0, 3);
}

bool FrmOTCronograma::CampoValida(QLineEdit *campo)
{
    // An empty interval is told when the schedule is stored, not on leaving
    // the field.
    if (campo->text().trimmed().isEmpty())
        return true;
    // The box's data field tells the check which rule applies, so both boxes share this method.
    const QString error = ValidaCampoCronograma(controles::CampoDatos(campo), campo->text());
    if (!error.isEmpty()) {
        MsgBox(error, vb::vbInformation, QStringLiteral("Aviso al Operador"));
        return false;
    }
    return true;
}

bool FrmOTCronograma::ActualizaCronograma()
{
    if (!m_leido) {
        MsgBox(QStringLiteral("El cronograma de la orden no se pudo leer: no se guardó nada. "
                              "Cierre la ventana y vuelva a abrirla."),
            vb::vbExclamation, QStringLiteral("Aviso al Operador"));
        return false;
    }
    // A count refused takes the caret back to its box, as Enter on it does.
    for (QLineEdit *c : { ui->TxtFields_0, ui->TxtFields_1 }) {
        // Unlike in CampoValida, an empty text goes through the check too.
        const QString error = ValidaCampoCronograma(controles::CampoDatos(c), c->text());
        if (!error.isEmpty()) {
            MsgBox(error, vb::vbInformation, QStringLiteral("Aviso al Operador"));
            c->setFocus();
            c->selectAll();
            return false;
        }
    }
    DatosCronograma datos;
    datos.cada = ui->TxtFields_0->text();
    datos.frecuencia = FrecuenciaDeItem(ui->CmbFrecuencia->currentText());
    datos.repeticiones = ui->TxtFields_1->text();
    datos.origen = ui->ChkOrigen->isChecked();
    QList<FilaCronograma> filas;
    const QTableWidget *g = ui->MSFlexGrid1;
    // A cell that was never filled has no item and counts as an empty text.
    auto celda = [g](int f, int c) {
        const QTableWidgetItem *i = g->item(f, c);
        return i ? i->text() : QString();
    };
    // Every row is passed on, with the hidden id in column 0, so that a row read from the database
    // keeps its id.
    for (int f = 0; f < g->rowCount(); ++f)
        filas.append({ celda(f, 0), celda(f, 1), celda(f, 2), celda(f, 3) });
    // The notice carries the message, the refused cell and the outcome separately. The outcome
    // alone decides what this method returns, whether or not a message was shown.
    const AvisoCronograma aviso = tarvisol::ciclo::ActualizaCronograma(NroOT, datos, filas);
    if (!aviso.texto.isEmpty())
        MsgBox(aviso.texto, aviso.botones, aviso.titulo);
    // A refused cell becomes the current one, where typing edits it again.
    if (aviso.fila >= 0 && aviso.fila < ui->MSFlexGrid1->rowCount()) {
        ui->MSFlexGrid1->setCurrentCell(aviso.fila, aviso.columna);
        ui->MSFlexGrid1->setFocus();
    }
    return aviso.guardado;
}

void FrmOTCronograma::CmdAceptar_Click()
{
    // A schedule row that cannot be read is not taken for a missing one.
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // The row is looked up in the database at this moment and not remembered from the load, so a
    // schedule that has gone since then is noticed. Only accepting asks for it: CmdCargar_Click
    // goes straight to ActualizaCronograma.
    DatosCronograma datos;
    if (ModGlobal::ReintentaLectura(base,
            [&] {
                datos = LeeDatosCronograma(NroOT);
                return base.Errors().isEmpty();
            })
        != 0) {
        base.Errors().Clear();
        return;
    }
    if (!datos.hayFila) {
        MsgBox(QStringLiteral("EL COMPROBANTE INFORMADO NO TIENE CRONOGRAMA"), vb::vbInformation,
            QStringLiteral("ATENCION"));
        return;
    }
    if (!ActualizaCronograma())
        return;
    Aceptar = true;
    done(QDialog::Accepted);
}

// The grid is read back only after a successful store; after a refusal it keeps what the user
// typed, ready to be corrected. Aceptar stays false, so a later cancel reports false although this
// store remains.
void FrmOTCronograma::CmdCargar_Click()
{
    if (ActualizaCronograma())
        CargarGrid();
}

void FrmOTCronograma::CmdCancelar_Click()
{
    Aceptar = false;
    done(QDialog::Rejected);
}

// Esc and the close box arrive here and count as a cancel. CmdCancelar_Click closes with done(),
// as calling reject() there would come back to this method.
void FrmOTCronograma::reject()
{
    CmdCancelar_Click();
}

// F2 and F5 end here; other keys go on to QDialog, where Esc becomes reject().
void FrmOTCronograma::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_F2:
        CmdAceptar_Click();
        return;
    case Qt::Key_F5:
        // The schedule fields carry no lookup.
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

} // namespace tarvisol::ciclo
