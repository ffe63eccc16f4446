/*
 * Runs the analysis window: a search reads the tasks once, and the totals grid, detail grid, chart
 * and printout are all made from that result. Buscar replaces the stored tasks, lines and entries
 * only after a successful read, then calls Mostrar, which sorts and colours the chart values and
 * has Dibujar paint them at the size of their boxes. CargarDetalle and Imprimir use what the last
 * search stored and do not query again. The stored grouping and period belong to that search,
 * whatever the controls show later.
 */
#include "tasks/analysis/FrmTareasFinalizadas.h"
#include "ui_FrmTareasFinalizadas.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsConsultas.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "tasks/analysis/GraficoTorta.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>

namespace tarvisol::tareas {

namespace {

// The colour of a group line of the totals grid.
const QColor ColorGrupo(5, 111, 87);

// The item has no owner until setItem hands it to a table. The flags leave out editing.
QTableWidgetItem *celda(const QString &texto)
{
    auto *c = new QTableWidgetItem(texto);
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return c;
}

// Blank text gives an invalid day, which the search takes as an open end. Text that is no date is
// turned away earlier, in CmdBuscar_Click.
QDate diaDe(const QString &texto)
{
    return texto.trimmed().isEmpty() ? QDate() : ModGlobal::LeeFechaTexto(texto).date();
}

} // namespace

FrmTareasFinalizadas::FrmTareasFinalizadas(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , ui(std::make_unique<Ui::FrmTareasFinalizadas>())
{
    ui->setupUi(this);
    // A label showing a picture asks for at least the picture's size. Ignoring that lets the boxes
    // shrink with the window, since the pictures are drawn to fit the boxes and not the other way
    // round.
    ui->picLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    ui->picChart->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The legend takes no room until Mostrar has measured its texts.
    ui->picLabel->setFixedWidth(0);
    for (QTableWidget *g : { ui->MSFlexGrid1, ui->MSFlexGrid2 }) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->verticalHeader()->hide();
    }
    ui->CmbOrden->addItems(
        { QStringLiteral("Alfabetico"), QStringLiteral("Ascendiente"), QStringLiteral("Descendiente") });
    // No order is chosen at first, and OrdenarGrafico sorts the resulting empty text by descending
    // count.
    ui->CmbOrden->setCurrentIndex(-1);
    // The client box handles keys before the window does, so its focus and its F5 are caught in
    // eventFilter.
    ui->Txtfields_0->installEventFilter(this);

    // Kept in a replaceable function, so that a printout can be prepared without the dialog. The
    // dialog sets up the very printer it is given.
    ElegirImpresora = [this](QPrinter &impresora) {
        QPrintDialog dialogo(&impresora, this);
        return dialogo.exec() == QDialog::Accepted;
    };
    connect(ui->CmdBuscar, &QPushButton::clicked, this, &FrmTareasFinalizadas::CmdBuscar_Click);
    connect(ui->CmdSalir, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->Command1, &QPushButton::clicked, this, &FrmTareasFinalizadas::Imprimir);
    // Each choice of an order lays the chart out again, the order shown
    // chosen again too (its colours are drawn anew).
    connect(ui->CmbOrden, &QComboBox::activated, this, &FrmTareasFinalizadas::Mostrar);
    // Clearing the box unticks the whole list, including technicians ticked one by one before.
    connect(ui->ChkAllTecnicos, &QCheckBox::toggled, this, [this](bool todos) {
        for (int i = 0; i < ui->lstTecnicos->count(); ++i)
            ui->lstTecnicos->item(i)->setCheckState(todos ? Qt::Checked : Qt::Unchecked);
    });
    // Any column will do; only the row matters.
    connect(ui->MSFlexGrid1, &QTableWidget::cellDoubleClicked, this,
        [this](int fila, int) { CargarDetalle(fila); });
    CargarTecnicos();
}

// Defined here, where the generated Ui class is complete: unique_ptr needs the full type to delete
// it.
FrmTareasFinalizadas::~FrmTareasFinalizadas() = default;

FrmTareasFinalizadas *FrmTareasFinalizadas::Muestra(QWidget *parent)
{
    auto *v = new FrmTareasFinalizadas(parent);
    // The window frees itself on closing, so the returned pointer must not be used after that.
    v->setAttribute(Qt::WA_DeleteOnClose);
    v->showMaximized();
    return v;
}

void FrmTareasFinalizadas::CargarTecnicos()
{
    ui->lstTecnicos->clear();
    // A list that cannot be read goes to the error dialog: Retry reads it
    // again; the other answers leave it empty (every technician is counted).
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    QVector<TecnicoAnalisis> tecnicos;
    // The function passed in runs again on each retry and replaces the whole vector, so a second
    // attempt adds no duplicates. A result other than 0 is treated as giving up.
    if (ModGlobal::ReintentaLectura(base,
            [&] {
                bool leido = false;
                tecnicos = LeeTecnicosAnalisis(base, &leido);
                return leido;
            })
        != 0)
        base.Errors().Clear();
    for (const TecnicoAnalisis &t : std::as_const(tecnicos)) {
        // Creating the item with the list as parent also adds it there, and the list owns it.
        auto *e = new QListWidgetItem(t.nombre, ui->lstTecnicos);
        // The row shows only the name; Buscar takes the code from here for its filter.
        e->setData(Qt::UserRole, t.codigo);
        e->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        e->setCheckState(Qt::Unchecked);
    }
}

Agrupacion FrmTareasFinalizadas::AgrupacionElegida() const
{
    if (ui->OptTipo_1->isChecked())
        return Agrupacion::TecnicoDia;
    if (ui->OptTipo_2->isChecked())
        return Agrupacion::TecnicoCliente;
    // The client grouping is also the answer when no option is checked.
    return Agrupacion::ClienteDia;
}

void FrmTareasFinalizadas::CmdBuscar_Click()
{
    // A bound that is no date is refused, as Enter refuses it, and nothing
    // changes: the search would count without it.
    if (QLineEdit *caja = ui->FhOcx1->CajaIlegible()) {
        ui->FhOcx1->RechazaFecha(caja);
        return;
    }
    // The detail of an earlier search belongs to its totals: emptied (five
    // columns, two rows, no header texts) until a double click fills it.
    QTableWidget *d = ui->MSFlexGrid2;
    d->clear();
    d->setColumnCount(5);
    d->setRowCount(2);
    d->setHorizontalHeaderLabels(QStringList(5, QString()));
    // The detail was emptied first, so it stays empty even when this search is given up and the
    // old totals remain.
    Buscar();
}

void FrmTareasFinalizadas::Buscar()
{
    SeleccionAnalisis sel;
    sel.desde = diaDe(ui->FhOcx1->Fh_Desde);
    sel.hasta = diaDe(ui->FhOcx1->Fh_Hasta);
    sel.cuenta = ui->Txtfields_0->text().trimmed();
    // With the box for all checked no filter is sent, so tasks without a technician count too.
    // Ticking every row by hand does filter, and leaves those tasks out. No ticks at all again
    // means no filter.
    if (!ui->ChkAllTecnicos->isChecked()) {
        for (int i = 0; i < ui->lstTecnicos->count(); ++i) {
            const QListWidgetItem *e = ui->lstTecnicos->item(i);
            if (e->checkState() == Qt::Checked)
                sel.tecnicos << e->data(Qt::UserRole).toString();
        }
    }
    // A search the database refuses goes to the error dialog: Retry reads
    // again; the other answers leave the last search's totals and chart.
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // Read into a local list, so that a failed search leaves the stored one as it was.
    QVector<TareaFinalizada> tareas;
    if (ModGlobal::ReintentaLectura(base, [&] {
            bool leido = false;
            tareas = LeeTareasFinalizadas(base, sel, &leido);
            return leido;
        })
        != 0) {
        base.Errors().Clear();
        return;
    }
    // Stored together with the tasks, because lines, chart keys and headings must agree on one
    // grouping even if another option is clicked before the next search.
    m_agrupacion = AgrupacionElegida();
    m_desde = sel.desde;
    m_hasta = sel.hasta;
    m_tareas = tareas;
    m_lineas = Totales(m_tareas, m_agrupacion);

    QTableWidget *g = ui->MSFlexGrid1;
    g->clear();
    g->setColumnCount(5);
    // One row for each line in the same order: CargarDetalle uses the row number as an index into
    // m_lineas.
    g->setRowCount(m_lineas.size());
    const bool porCliente = m_agrupacion == Agrupacion::ClienteDia;
    g->setHorizontalHeaderLabels({ QString(),
        porCliente ? QStringLiteral("CUENTA") : QStringLiteral("IDTECNICO"),
        porCliente ? QStringLiteral("DESCRIPCION") : QStringLiteral("NOMBRE"), QString(),
        QStringLiteral("CANTIDAD") });
    for (int i = 0; i < m_lineas.size(); ++i) {
        const LineaTotales &l = m_lineas.at(i);
        // Column 0 gets no items; it is only a narrow margin, so the columns filled are 1 to 4.
        g->setItem(i, 1, celda(l.columna1));
        g->setItem(i, 2, celda(l.columna2));
        g->setItem(i, 3, celda(l.clave));
        g->setItem(i, 4, celda(QString::number(l.cantidad)));
        // The colours need the items to exist, so this comes after the four cells are set.
        if (l.grupo) {
            for (int c = 1; c <= 4; ++c) {
                g->item(i, c)->setBackground(ColorGrupo);
                g->item(i, c)->setForeground(Qt::white);
            }
        }
    }
    g->setColumnWidth(0, 3);
    g->setColumnWidth(1, 100);
    g->setColumnWidth(2, 300);
    g->setColumnHidden(3, true);

    // The entries must be renewed before Mostrar, which builds the chart from them alone.
    m_entradas = EntradasGrafico(m_tareas, m_agrupacion);
    Mostrar();
}

void FrmTareasFinalizadas::CargarDetalle(int fila)
{
    // Checks the row before indexing, as it may come from any caller and a search can leave no
    // lines.
    if (fila < 0 || fila >= m_lineas.size() || m_lineas.at(fila).grupo)
        return;
    const QVector<TareaFinalizada> tareas = Detalle(m_tareas, m_lineas.at(fila));
    QTableWidget *g = ui->MSFlexGrid2;
    g->clear();
    g->setColumnCount(8);
    g->setRowCount(tareas.size());
    g->setHorizontalHeaderLabels({ QString(), QStringLiteral("Cuenta"),
        QStringLiteral("Razon Social"), QStringLiteral("Fecha"), QStringLiteral("Tarea"),
        QStringLiteral("Tecnico"), QStringLiteral("Tecnico2"), QString() });
    // A width of -1 leaves the column as it is. Column 7 is not listed because it is hidden.
    const int anchos[] = { 1, -1, 180, 67, 167, 87, 87 };
    for (int c = 0; c < 7; ++c) {
        if (anchos[c] >= 0)
            g->setColumnWidth(c, anchos[c]);
    }
    g->setColumnHidden(7, true);
    for (int i = 0; i < tareas.size(); ++i) {
        const TareaFinalizada &t = tareas.at(i);
        g->setItem(i, 1, celda(t.cuenta.trimmed()));
        g->setItem(i, 2, celda(t.nombreCuenta.trimmed()));
        g->setItem(i, 3, celda(t.dia.toString(QStringLiteral("dd/MM/yyyy"))));
        g->setItem(i, 4, celda(t.tarea.trimmed()));
        g->setItem(i, 5, celda(TextoTecnico(t.tecnico, t.nombreTecnico)));
        g->setItem(i, 6, celda(TextoTecnico(t.tecnico2, t.nombreTecnico2)));
        // The task's ID stays in the hidden column, so a row can be traced to its task.
        g->setItem(i, 7, celda(QString::number(t.id)));
    }
}

void FrmTareasFinalizadas::CmdConsultar()
{
    // The pointer is null until the client box has had the focus, so F5 does nothing before then.
    // After that the box's tag must name the accounts table.
    if (!m_campoActual
        || m_campoActual->property("Tag").toString().trimmed().compare(
               QLatin1String("MA_CUENTAS"), Qt::CaseInsensitive)
            != 0)
        return;
    ClsConsultas &c = ModGlobal::Consultas();
    // Set before the lookup opens, as it names the column whose value is to be returned.
    c.ColumnaClave = QStringLiteral("Codigo");
    c.Muestra(QLatin1String(SqlCuentasAnalisis), {}, QStringLiteral("Clientes"));
    const QString valor = c.Valor();
    // The code is written before its name is read, so it stays in the box even if reading the name
    // is given up.
    m_campoActual->setText(valor);
    if (valor.trimmed().isEmpty())
        return;
    // A name that cannot be read goes to the error dialog (Retry reads it
    // again); given up, the label shows no other account's name.
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    QString nombre;
    bool existe = false;
    if (ModGlobal::ReintentaLectura(base,
            [&] {
                bool leido = false;
                existe = LeeNombreCuenta(base, valor, &nombre, &leido);
                return leido;
            })
        != 0) {
        base.Errors().Clear();
        ui->lbldesc->clear();
        return;
    }
    if (existe)
        ui->lbldesc->setText(nombre);
}

void FrmTareasFinalizadas::Mostrar()
{
    // Sorts a copy. The stored entries keep their key order, so ties in count always come out in
    // key order, whichever order was shown before.
    QVector<EntradaGrafico> ordenadas = m_entradas;
    OrdenarGrafico(ordenadas, ui->CmbOrden->currentText());
    // Uses the grouping of the last search, which decides how the keys of these entries are built.
    m_valores = ValoresGrafico(ordenadas, m_agrupacion);
    ColoresAlAzar(m_valores);
    // The legend only widens while the window is open, so that the chart
    // does not jump back and forth between searches.
    m_anchoLeyenda = qMax(m_anchoLeyenda, AnchoLeyenda(m_valores, FuenteLeyenda()));
    ui->picLabel->setFixedWidth(m_anchoLeyenda);
    // The boxes take their new sizes now, so that the pictures fit them.
    layout()->activate();
    Dibujar();
}

void FrmTareasFinalizadas::Dibujar()
{
    // Only true before the first search, as ValoresGrafico always returns at least one value.
    // Resize events can arrive that early.
    if (m_valores.isEmpty())
        return;
    // The images are kept as members because Leyenda and Torta hand out references to them.
    m_leyenda = DibujarLeyenda(m_valores, ui->picLabel->size(), FuenteLeyenda());
    m_torta = DibujarTorta(m_valores, ui->picChart->size());
    ui->picLabel->setPixmap(QPixmap::fromImage(m_leyenda));
    ui->picChart->setPixmap(QPixmap::fromImage(m_torta));
}

EncabezadoGrafico FrmTareasFinalizadas::EncabezadoImpresion() const
{
    // An open end has no date to print, so words stand in for it: "desde el comienzo" or "hasta
    // hoy".
    auto dia = [](const QDate &d, const char *abierto) {
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString::fromUtf8(abierto);
    };
    EncabezadoGrafico e;
    e.titulo = QStringLiteral("Análisis de Tareas Finalizadas");
    e.periodo = QStringLiteral("Período: desde ") + dia(m_desde, "el comienzo")
        + QStringLiteral(" hasta ") + dia(m_hasta, "hoy");
    // The caption is picked by the grouping of the last search and not by the option checked now,
    // so the heading matches the printed chart.
    const QString agrupacion = m_agrupacion == Agrupacion::TecnicoDia ? ui->OptTipo_1->text()
        : m_agrupacion == Agrupacion::TecnicoCliente                  ? ui->OptTipo_2->text()
                                                                      : ui->OptTipo_0->text();
    e.agrupacion = QStringLiteral("Agrupado por: ") + agrupacion;
    // The order box can be read directly, since choosing an order redraws the chart at once. With
    // none chosen the heading leaves it out.
    if (!ui->CmbOrden->currentText().trimmed().isEmpty())
        e.agrupacion += QStringLiteral(" - Orden: ") + ui->CmbOrden->currentText().trimmed();
    return e;
}

void FrmTareasFinalizadas::Imprimir()
{
    if (m_valores.isEmpty())
        return;
    QPrinter impresora(QPrinter::HighResolution);
    // With no function set, printing goes ahead on the default settings. A refusal ends it without
    // a message.
    if (ElegirImpresora && !ElegirImpresora(impresora))
        return;
    QString error;
    // The boxes' values and colours, drawn anew for the printer.
    if (!ImprimirGrafico(impresora, m_valores, EncabezadoImpresion(), &error))
        MsgBox(error, vb::vbOKOnly, QStringLiteral("Printer Error!"));
}

void FrmTareasFinalizadas::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // Repaints from the stored values without going through Mostrar, so resizing keeps the colours
    // and the order.
    Dibujar();
}

void FrmTareasFinalizadas::keyPressEvent(QKeyEvent *evento)
{
    // Reached when the focused control has not used the key. The client box stays the target after
    // the focus has moved on, so F5 elsewhere in the window still looks up a client.
    if (evento->key() == Qt::Key_F5) {
        CmdConsultar();
        return;
    }
    QWidget::keyPressEvent(evento);
}

bool FrmTareasFinalizadas::eventFilter(QObject *objeto, QEvent *evento)
{
    // Only notes the box; the event goes on, so the box still receives its focus.
    if (evento->type() == QEvent::FocusIn && objeto == ui->Txtfields_0)
        m_campoActual = ui->Txtfields_0;
    if (evento->type() == QEvent::KeyPress && objeto == ui->Txtfields_0
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F5) {
        CmdConsultar();
        // Stops the key here. Passed on, it could reach keyPressEvent of the window and open the
        // lookup a second time.
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace tarvisol::tareas
