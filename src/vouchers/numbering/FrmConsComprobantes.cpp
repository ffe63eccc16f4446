/*
 * Shows the voucher picker, fills its list page by page and leaves the chosen voucher in the
 * window's members. ConsultaCptes starts a search: it resolves the type once, sets the columns and
 * calls LeePagina, which CargaMas calls again when the scroll bar reaches its end. Both loaders
 * share m_cargando, which stops a load from starting inside another, while m_leidas and m_hayMas
 * carry the position between pages. Accepting passes the selected and ticked rows to EligeFila,
 * copies the result and closes the dialog.
 */
#include "vouchers/numbering/FrmConsComprobantes.h"
#include "ui_FrmConsComprobantes.h"

#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/OrdenTexto.h"
#include "platform/widgets/Avisos.h"
#include "session/BarraEstado.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "vouchers/numbering/ConsultaComprobantes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

using namespace tarvisol;
using namespace tarvisol::comprobantes;

namespace {

// A row that sorts by the sort text of each cell: numbers as numbers, dates
// by their ISO text, the rest as text in the program's order (case ignored,
// the Spanish rules, the same on every desktop).
class ItemComprobante : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // The keys are those LeePagina stores under UserRole, not the displayed texts. When both read
    // as numbers, 9 comes before 10; if only one does, the two are compared as text.
    bool operator<(const QTreeWidgetItem &otro) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QString a = data(c, Qt::UserRole).toString();
        const QString b = otro.data(c, Qt::UserRole).toString();
        bool na = false;
        bool nb = false;
        const double x = a.toDouble(&na);
        const double y = b.toDouble(&nb);
        if (na && nb)
            return x < y;
        return db::ComparaOrdenTexto(a, b) < 0;
    }
};

// Only "SI" counts, in any case and with blanks around it; an empty or missing setting is a no.
bool esSi(const QString &valor)
{
    return valor.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

} // namespace

FrmConsComprobantes::FrmConsComprobantes(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::FrmConsComprobantes>())
{
    ui->setupUi(this);
    // The size from the form is fixed here, yet Encolumnar may later widen the window when the
    // columns of the type need it.
    setFixedSize(size());
    layout()->activate();
    ModGlobal::AplicaIconoYEstilo(this);

    // With automatic sorting on, the widget would reorder rows as they are added. Sorting is done
    // by hand in Ordena and LeePagina, and the header must be made clickable for its clicks to
    // arrive.
    ui->ListView1->setSortingEnabled(false);
    ui->ListView1->header()->setSectionsClickable(true);
    ui->ListView1->header()->setSortIndicatorShown(false);
    connect(
        ui->ListView1->header(), &QHeaderView::sectionClicked, this, &FrmConsComprobantes::Ordena);
    connect(ui->CmdBuscar, &QPushButton::clicked, this, &FrmConsComprobantes::ConsultaCptes);
    connect(ui->CmdAceptar, &QPushButton::clicked, this, &FrmConsComprobantes::Aceptar);
    connect(ui->CmdCancelar, &QPushButton::clicked, this, &FrmConsComprobantes::Cancelar);
    // Enter walks from the name to the number and then to the search button, where the event
    // filter turns the next Enter into a click.
    connect(
        ui->TxtNombre, &QLineEdit::returnPressed, ui->TxtNumero, qOverload<>(&QWidget::setFocus));
    connect(
        ui->TxtNumero, &QLineEdit::returnPressed, ui->CmdBuscar, qOverload<>(&QWidget::setFocus));
    // The next page comes when the user reaches the end of the list.
    connect(ui->ListView1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v == ui->ListView1->verticalScrollBar()->maximum())
            CargaMas();
    });
    ui->TxtNombre->installEventFilter(this);
    ui->TxtNumero->installEventFilter(this);
    ui->ListView1->installEventFilter(this);
    // Mouse events of a scrolling view arrive at its viewport and key events at the view itself,
    // so both are watched.
    ui->ListView1->viewport()->installEventFilter(this);
    for (QPushButton *b : { ui->CmdBuscar, ui->CmdAceptar, ui->CmdCancelar })
        b->installEventFilter(this);
}

FrmConsComprobantes::~FrmConsComprobantes() = default;

// Paints a 16 by 16 rounded square with one or two characters in it, so the icons need no image
// files.
QIcon FrmConsComprobantes::Imagen(const QString &etiqueta)
{
    struct Dibujo
    {
        const char *etiqueta;
        const char *texto;
        QRgb color;
    };
    static const Dibujo dibujos[] = {
        { "PR", "PR", qRgb(41, 98, 166) },
        { "Anulado", "\u2715", qRgb(192, 32, 32) },
        { "Aprobado", "\u2713", qRgb(34, 139, 34) },
        { "FC", "FC", qRgb(0, 128, 128) },
        { "NC", "NC", qRgb(214, 120, 0) },
        { "ND", "ND", qRgb(128, 64, 160) },
        { "OT", "OT", qRgb(28, 52, 120) },
        { "Generico", "\u2022", qRgb(120, 120, 120) },
        { "T3", "T3", qRgb(128, 82, 45) },
        { "OC", "OC", qRgb(0, 110, 60) },
        { "OCG", "G", qRgb(190, 150, 0) },
    };
    // The index counts from 1 and the table from 0: "RM" has no tag, gets 8 and so takes entry 7,
    // the bullet. This holds only while the table keeps the order of EtiquetasImagenes.
    const int indice = ObtieneIndiceImagen(etiqueta) - 1;
    const Dibujo &d = dibujos[qBound(0, indice, int(std::size(dibujos)) - 1)];
    QPixmap imagen(16, 16);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(d.color));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont letra = QApplication::font();
    // The size is measured after decoding from UTF-8; counted in bytes, the single symbols would
    // pass for long texts and be drawn small.
    letra.setPixelSize(QString::fromUtf8(d.texto).size() > 1 ? 8 : 11);
    letra.setBold(true);
    p.setFont(letra);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(d.texto));
    return QIcon(imagen);
}

// Needs TC already resolved, because a selector such as "OT/PENDIENTES" would get the columns
// meant for unknown types.
void FrmConsComprobantes::Encolumnar()
{
    const QList<ColumnaConsulta> columnas = ColumnasConsulta(TC);
    QStringList titulos;
    for (const ColumnaConsulta &c : columnas)
        titulos << c.titulo;
    ui->ListView1->clear();
    ui->ListView1->setColumnCount(titulos.size());
    ui->ListView1->setHeaderLabels(titulos);
    // Widths in capital "X" of the list's font, the first column with room
    // for the icon (and the check box). The window grows to show them all, as
    // far as the screen allows; past that they are narrowed together.
    const QFontMetrics fm(ui->ListView1->font());
    QList<int> anchos;
    int total = 0;
    for (const ColumnaConsulta &c : columnas) {
        anchos << fm.horizontalAdvance(QString(c.equis, QLatin1Char('X'))) + 6;
        total += anchos.last();
    }
    QStyle *estilo = ui->ListView1->style();
    const bool marcas = TC.trimmed().compare(QLatin1String("OC"), Qt::CaseInsensitive) == 0;
    // Reserved for the first column alone, and added after any narrowing so that the icon and
    // check box keep their full space.
    const int extra = 22 + (marcas ? estilo->pixelMetric(QStyle::PM_IndicatorWidth) + 4 : 0);
    const int bordes
        = 2 * ui->ListView1->frameWidth() + estilo->pixelMetric(QStyle::PM_ScrollBarExtent);
    int cabida = ui->ListView1->width() - bordes;
    if (total + extra > cabida) {
        const QScreen *pantalla = screen();
        const int maximo = pantalla ? pantalla->availableGeometry().width() * 9 / 10 : width();
        // The window grows by just what is missing: 900 of columns plus 22 extra in a list with
        // room for 800 adds 122, up to nine tenths of the screen's available width.
        const int nuevo = qMin(maximo, width() + total + extra - cabida);
        if (nuevo > width()) {
            setFixedWidth(nuevo);
            layout()->activate();
            // The list has its new width only after the layout has been activated, so the room is
            // measured again.
            cabida = ui->ListView1->width() - bordes;
        }
    }
    for (int i = 0; i < anchos.size(); ++i) {
        // With 900 wanted, 22 extra and room for 800, a column of 180 becomes 180 * 778 / 900 =
        // 155. Dividing last and rounding down keeps the sum within the room.
        int ancho = total + extra > cabida ? anchos.at(i) * (cabida - extra) / total : anchos.at(i);
        if (i == 0)
            ancho += extra;
        ui->ListView1->setColumnWidth(i, ancho);
    }
}

void FrmConsComprobantes::ConsultaCptes()
{
    if (m_cargando)
        return;
    // Clearing the list can move the scroll bar, whose signal calls CargaMas while m_hayMas may
    // still be true from the former search. The flag makes that call return without reading.
    m_cargando = true;
    ui->ListView1->clear();
    ui->ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selector is read once: later loads keep its type and pending mode.
    if (!m_tipoResuelto) {
        const TipoConsulta t = ResuelveSelector(TC);
        // TC itself is overwritten, so "OT/PENDIENTES" becomes "OT"; resolving that again would
        // switch the pending mode off.
        TC = t.tc;
        m_pendientes = t.pendientes;
        m_tipoResuelto = true;
    }
    Encolumnar();
    m_leidas = 0;
    m_hayMas = false;
    // Must be released before the next call, because LeePagina returns at once while it is set.
    m_cargando = false;
    LeePagina();
}

void FrmConsComprobantes::CargaMas()
{
    if (m_hayMas)
        LeePagina();
}

// Appends one page after the m_leidas rows already shown. The search texts are taken from the
// boxes at each call.
void FrmConsComprobantes::LeePagina()
{
    if (m_cargando)
        return;
    m_cargando = true;
    PedidoConsulta pedido;
    pedido.tc = TC;
    pedido.pendientes = m_pendientes;
    pedido.filtro = Filtro;
    pedido.nombre = ui->TxtNombre->text();
    pedido.numero = ui->TxtNumero->text();
    // These settings are looked up only for the one branch of ArmaConsulta that uses them.
    if (m_pendientes && TC.trimmed().compare(QLatin1String("RM"), Qt::CaseInsensitive) == 0) {
        pedido.usaRemitoContado = esSi(ModGlobal::Cfg(QStringLiteral("UsaRemitoContado")));
        pedido.entregaParcialRemito = esSi(ModGlobal::Cfg(QStringLiteral("EntregaParcialRemito")));
    }
    const int porPagina = qMax(1, FilasPorPagina);
    // One row more than the page is requested, to learn whether another page exists without a
    // second query. With pages of 100, 101 are asked for and 100 shown, and the next page skips
    // 100.
    pedido.filas = porPagina + 1;
    pedido.desde = m_leidas;
    const SentenciaConsulta consulta = ArmaConsulta(pedido);
    // Keeps the filter as ArmaConsulta left it, which may be without its "where".
    Filtro = pedido.filtro;

    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    db::Recordset rs;
    for (;;) {
        ErrObject e;
        rs = AbreConsulta(base, consulta, e);
        if (rs.Abierto())
            break;
        // Retry reads again; any other answer leaves the list as it is.
        if (ModGlobal::MuestraError(e, vb::vbAbortRetryIgnore | vb::vbCritical) != vb::vbRetry) {
            // Without this, reaching the end of the list again would repeat the failed read and
            // its dialog.
            m_hayMas = false;
            m_cargando = false;
            return;
        }
    }

    const bool marcas = TC.trimmed().compare(QLatin1String("OC"), Qt::CaseInsensitive) == 0;
    int leidas = 0;
    QList<QTreeWidgetItem *> filas;
    // NombreProveedor may set this while ArmaFila builds a row. The loop looks at it only before
    // the next row, so the one in progress is still added and counted.
    m_cortada = false;
    for (; !rs.Eof() && leidas < porPagina && !m_cortada; rs.MoveNext(), ++leidas) {
        const FilaConsulta f = ArmaFila(TC, m_pendientes, rs,
            [this](const QString &cuenta) { return NombreProveedor(cuenta); });
        auto *item = new ItemComprobante(f.celdas);
        // ItemComprobante compares by this role, so each column needs its sort text at the same
        // index as its cell.
        for (int i = 0; i < f.ordenes.size(); ++i)
            item->setData(i, Qt::UserRole, f.ordenes.at(i));
        item->setIcon(0, Imagen(f.imagen));
        item->setData(0, Qt::UserRole + 1, f.imagen);
        // Only "OC" rows carry a check box; for other types Aceptar finds nothing ticked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable
            | (marcas ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
        if (marcas)
            item->setCheckState(0, Qt::Unchecked);
        filas << item;
    }
    // Rows left at this point mean that the extra one was there. A load the user stopped also ends
    // the paging.
    m_hayMas = !rs.Eof() && !m_cortada;
    m_leidas += leidas;
    ui->ListView1->addTopLevelItems(filas);
    // The chosen order survives new pages and new searches, and the rows just added are merged
    // with those already loaded.
    if (m_ordenada)
        ui->ListView1->sortItems(m_columnaOrden, m_orden);
    // Released only after adding and sorting, since both can move the scroll bar and ask for
    // another page.
    m_cargando = false;
}

// The direction flips at each click, even when the column changes. Only the loaded rows are sorted
// here; LeePagina applies the same order to those that come later.
void FrmConsComprobantes::Ordena(int columna)
{
    m_ordenada = true;
    m_columnaOrden = columna;
    m_orden = m_orden == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    ui->ListView1->sortItems(columna, m_orden);
}

// Passed to ArmaFila, which calls it for each accounting row. Names already found come from
// m_proveedores, so repeated accounts cost no query.
QString FrmConsComprobantes::NombreProveedor(const QString &cuenta)
{
    const auto hallado = m_proveedores.constFind(cuenta);
    if (hallado != m_proveedores.constEnd())
        return *hallado;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    QString nombre;
    // A name the database will not read goes to the error dialog: Retry reads
    // it again, Ignore leaves it empty, any other answer ends the load after
    // this row.
    const int respuesta = ModGlobal::ReintentaLectura(base, [&] {
        nombre = base.BuscaValor(QStringLiteral("VT_PROVEEDORES"), cuenta,
            QStringLiteral("RAZON_SOCIAL"), QStringLiteral("Codigo"));
        return base.Errors().isEmpty();
    });
    if (respuesta != 0) {
        base.Errors().Clear();
        nombre.clear();
        // An earlier stop is never undone by a later Ignore within the same page.
        m_cortada = m_cortada || respuesta != vb::vbIgnore;
    }
    // Failed names are stored too, as empty, so the same account does not raise the dialog again
    // on its next row.
    m_proveedores.insert(cuenta, nombre);
    return nombre;
}

// Accepting with no selected row is valid: the number is emptied, the other two results keep their
// values, and the dialog still ends as accepted.
void FrmConsComprobantes::Aceptar()
{
    if (m_cargando)
        return;
    QTreeWidgetItem *elegida = ui->ListView1->selectedItems().value(0);
    if (!elegida) {
        NroComprobante.clear();
    } else {
        QStringList celdas;
        for (int i = 0; i < ui->ListView1->columnCount(); ++i)
            celdas << elegida->text(i);
        QStringList marcados;
        // Walks the rows as displayed, so the ticked numbers follow the current sort order. Column
        // 2, counted from 0, is the voucher number for "OC", the only type with ticks.
        for (int i = 0; i < ui->ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem *f = ui->ListView1->topLevelItem(i);
            if (f->checkState(0) == Qt::Checked)
                marcados << f->text(2);
        }
        const Eleccion e = EligeFila(TC, celdas, marcados);
        NroComprobante = e.NroComprobante;
        // A null field is one EligeFila did not set for this type, and the value the member held
        // before stays.
        if (!e.IdComplemento.isNull())
            IdComplemento = e.IdComplemento;
        if (!e.Proveedor.isNull())
            Proveedor = e.Proveedor;
    }
    Descarga(QDialog::Accepted);
}

void FrmConsComprobantes::Cancelar()
{
    Descarga(QDialog::Rejected);
}

// Both buttons end here. The texts must have been copied out already, because clearing the list
// deletes its rows.
void FrmConsComprobantes::Descarga(int resultado)
{
    ui->ListView1->clear();
    done(resultado);
}

bool FrmConsComprobantes::eventFilter(QObject *objeto, QEvent *evento)
{
    if ((objeto == ui->TxtNombre || objeto == ui->TxtNumero) && evento->type() == QEvent::FocusIn) {
        auto *caja = static_cast<QLineEdit *>(objeto);
        // So that typing replaces the hint.
        controles::SeleccionaAlEntrar(caja, int(caja->text().trimmed().size()));
    }
    // Consuming the key after the click keeps it from reaching keyPressEvent, which would swallow
    // Enter without effect.
    if (qobject_cast<QPushButton *>(objeto) && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            static_cast<QPushButton *>(objeto)->click();
            return true;
        }
    }
    if (objeto == ui->ListView1 && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Aceptar();
            return true;
        }
    }
    // The zero timer puts Aceptar off until this event is finished. Run directly, it would delete
    // the rows while the list still has the double click to handle.
    if (objeto == ui->ListView1->viewport() && evento->type() == QEvent::MouseButtonDblClick) {
        // Also on an empty part of the list: then nothing is chosen.
        QTimer::singleShot(0, this, &FrmConsComprobantes::Aceptar);
        return false;
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmConsComprobantes::keyPressEvent(QKeyEvent *evento)
{
    // Neither button is the default or the cancel one: Enter and Esc reach
    // the window without effect (a focused button takes Enter itself).
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter
        || evento->key() == Qt::Key_Escape) {
        // Passing Esc on would let QDialog reject the dialog, so it is consumed here together with
        // Enter.
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Reached through the title bar's button; the result members are not changed.
void FrmConsComprobantes::closeEvent(QCloseEvent *evento)
{
    ui->ListView1->clear();
    QDialog::closeEvent(evento);
}
