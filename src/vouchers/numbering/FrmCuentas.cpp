/*
 * Fills two account windows, one with unpaid vouchers, credits and their balance, the other with
 * cheques, each loaded by its first show event. A read that fails goes to an error dialog whose
 * answer decides whether to read again, go on without rows or stop. The balance window loads in a
 * fixed order: the pending vouchers leave their totals and the currency names they looked up in
 * members, and the credits' load uses both to write its lines. Rows carry the voucher's key as
 * hidden data, which the right-click reprint later cuts into type, branch, number and letter.
 */
#include "vouchers/numbering/FrmCuentas.h"
#include "ui_FrmConsultaChequesEnCartera.h"
#include "ui_FrmDetalleSaldoAnterior.h"

#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/ClsProgreso.h"
#include "platform/widgets/Avisos.h"
#include "printing/Comprobantes.h"
#include "printing/printdata/AuxiliarComprobantes.h"
#include "session/BarraEstado.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "shared/FrmMenus.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>

using namespace tarvisol;
using namespace tarvisol::cuentas;

namespace {

// Shared by all the balance windows. While it is empty, a reprint goes to
// ModGlobal::ImprimirComprobante; once set, it receives the request instead.
FrmDetalleSaldoAnterior::Impresion g_impresion;

// The error dialog for a list's failed read; the button pressed.
int preguntaError(const char *rutina)
{
    // The first error is copied out before Clear empties the collection, so the dialog still has
    // its number and text and a retried read starts without the old errors. Callers compare the
    // result with vbRetry and vbIgnore and take anything else as a stop.
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    ErrObject e;
    e.Number = base.Errors().PrimerNumero();
    e.Description = base.Errors().PrimeraDescripcion(QString());
    base.Errors().Clear();
    return ModGlobal::MuestraError(
        e, vb::vbAbortRetryIgnore | vb::vbCritical, QLatin1String(rutina));
}

int twips(int t)
{
    // At 96 dots per inch a pixel is 15 twips. The division drops the remainder: 600 gives 40,
    // 1000 gives 66 and 250 gives 16.
    return t / 15;
}

// The window's fixed size and its place in the window system: a tool window
// without minimise and maximise buttons.
void preparaVentana(QWidget *w)
{
    w->setWindowFlags(
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing destroys the window, so it must be created with new and no pointer to it may be used
    // after the close.
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Freezes whatever size the widget has now, so setupUi must have run before this.
    w->setFixedSize(w->size());
    ModGlobal::AplicaIconoYEstilo(w);
}

// Each column as wide as its design width, or its contents when they are
// wider. When that does not fit in the list, every column keeps its
// contents' width and the room left is shared by what they wanted beyond it.
void ajustaColumnas(QTreeWidget *l, const QList<int> &anchos)
{
    // A stretched last section would take the leftover room and override the width set for that
    // column below.
    l->header()->setStretchLastSection(false);
    QList<int> contenido;
    QList<int> deseado;
    int totalContenido = 0;
    int totalDeseado = 0;
    for (int i = 0; i < anchos.size(); ++i) {
        l->resizeColumnToContents(i);
        contenido << l->columnWidth(i) + 4;
        deseado << qMax(anchos.at(i), contenido.last());
        totalContenido += contenido.last();
        totalDeseado += deseado.last();
    }
    // The room for a vertical scroll bar is taken off even when none is showing, so rows added
    // later do not push the last column out of view.
    const int cabida = l->width() - 2 * l->frameWidth()
        - l->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2;
    for (int i = 0; i < anchos.size(); ++i) {
        int ancho = deseado.at(i);
        // Example: contents 40 and 60, design 100 and 60, room 130. The wanted total 160 does not
        // fit, 30 pixels remain beyond the contents' 100, and the first column gets 40 + 60 * 30 /
        // 60 = 70, the second stays at 60. The second condition also keeps the divisor above zero;
        // when the contents alone are too wide, sobra is 0 and the list scrolls sideways.
        if (totalDeseado > cabida && totalDeseado > totalContenido) {
            const int sobra = qMax(0, cabida - totalContenido);
            ancho = contenido.at(i)
                + (deseado.at(i) - contenido.at(i)) * sobra / (totalDeseado - totalContenido);
        }
        l->setColumnWidth(i, ancho);
    }
    // Lays the scroll bars out again now that the widths are final.
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The cheques' columns: runs of 12, 20, 20, 12 and 12 capital "X".
QList<int> anchosCheques(QTreeWidget *l)
{
    // Measured in the list's own font, so the widths follow a change of font or style.
    const QFontMetrics fm(l->font());
    QList<int> anchos;
    for (int letras : { 12, 20, 20, 12, 12 })
        anchos << fm.horizontalAdvance(QString(letras, QLatin1Char('X')));
    return anchos;
}

QPixmap imagenTitulo(QWidget *w)
{
    return w->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32);
}

} // namespace

// ------------------------------------------------------ FrmDetalleSaldoAnterior

FrmDetalleSaldoAnterior::FrmDetalleSaldoAnterior(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::FrmDetalleSaldoAnterior>())
{
    ui->setupUi(this);
    preparaVentana(this);
    ui->Picture1->setPixmap(imagenTitulo(this));
    QPalette resalte = ui->Label2->palette();
    resalte.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    ui->Label2->setPalette(resalte);
    for (QLabel *l : { ui->LblPendientes, ui->lblCreditosPendientes, ui->LblSaldo }) {
        l->setStyleSheet(QStringLiteral("QLabel { background-color: rgb(192, 192, 255); "
                                        "border: 1px solid gray; font-family: Arial; "
                                        "font-size: 8.25pt; font-weight: bold; "
                                        "padding: 1px 3px; }"));
    }
    // The reprint pop-up answers the mouse's right button, not the keyboard's
    // menu key.
    for (QTreeWidget *l : { ui->LvwPendientes, ui->LvwCreditos }) {
        l->header()->setStretchLastSection(false);
        l->setContextMenuPolicy(Qt::NoContextMenu);
        // Mouse events of an item view arrive at its viewport, not at the list itself, so the
        // filter has to sit there. Positions are then in viewport coordinates, as Reimprime
        // expects.
        l->viewport()->installEventFilter(this);
    }
    connect(ui->CmdAceptar, &QPushButton::clicked, this, &QWidget::close);
}

FrmDetalleSaldoAnterior::~FrmDetalleSaldoAnterior() = default;

void FrmDetalleSaldoAnterior::EstableceImpresion(Impresion impresion)
{
    g_impresion = std::move(impresion);
}

void FrmDetalleSaldoAnterior::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // A window hidden and shown again keeps its lists, and so does one whose Carga was called
    // before the first showing.
    if (!m_cargada)
        Carga();
}

bool FrmDetalleSaldoAnterior::eventFilter(QObject *objeto, QEvent *evento)
{
    for (QTreeWidget *l : { ui->LvwPendientes, ui->LvwCreditos }) {
        if (objeto != l->viewport())
            continue;
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            // The right button does not select: the pop-up acts on the item
            // selected before it, and on none when there is none.
            return static_cast<QMouseEvent *>(evento)->button() == Qt::RightButton;
        case QEvent::ContextMenu: {
            const auto *menu = static_cast<QContextMenuEvent *>(evento);
            // A menu request from the keyboard is swallowed as well, without opening the pop-up.
            if (menu->reason() == QContextMenuEvent::Mouse)
                Reimprime(l, menu->pos());
            return true;
        }
        default:
            return false;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void FrmDetalleSaldoAnterior::Carga()
{
    // Set before reading, because the dialogs run their own event loop and another show event in
    // that time must not start a second load.
    m_cargada = true;
    // The balance of the credits' list needs the total of the first.
    CargaLvwPendientes(pCuenta);
    CargaLvwCreditos(pCuenta);
}

QString FrmDetalleSaldoAnterior::NombreMoneda(const QString &codigo)
{
    // Names are kept per code, so a currency shared by many vouchers costs one query.
    const auto hallada = m_monedas.constFind(codigo);
    if (hallada != m_monedas.constEnd())
        return *hallada;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // A name the database will not read is asked about as the list's read
    // is: Retry reads it again, Ignore leaves it empty, any other answer
    // ends the loading of the pending vouchers.
    QString nombre;
    // The lambda runs again on each Retry and overwrites nombre. A result of 0 means the name was
    // read; other values are the button that ended the attempts.
    const int respuesta = ModGlobal::ReintentaLectura(
        base,
        [&] {
            nombre = base.BuscaValor(QStringLiteral("ta_monedas"), codigo,
                QStringLiteral("DESCRIPCION"), QStringLiteral("Codigo"));
            return base.Errors().isEmpty();
        },
        vb::vbAbortRetryIgnore | vb::vbCritical, QStringLiteral("CArgaLvwPendientes"));
    if (respuesta != 0) {
        base.Errors().Clear();
        nombre.clear();
        m_cortada = respuesta != vb::vbIgnore;
    }
    // An empty name is stored after a failure too, so the same currency does not bring up the
    // dialog again for the next voucher.
    m_monedas.insert(codigo, nombre);
    return nombre;
}

void FrmDetalleSaldoAnterior::CargaLvwPendientes(const QString &cuenta)
{
    QTreeWidget *l = ui->LvwPendientes;
    m_pendientes.clear();
    l->clear();
    l->setHeaderLabels({ "Cpte", "Suc.", "Numero", "Let", "Saldo", "Fecha", "Vencimiento" });
    l->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);

    // "Cargando Datos" while the rows are read, each row named as it comes.
    ClsProgreso &progreso = ModGlobal::Progreso();
    progreso.Muestra(QStringLiteral("Cargando Datos"), 0);
    const auto avanza = [&progreso](const ItemSaldo &i) {
        int detener = 0;
        progreso.Avanza(detener, QStringLiteral("Cargando Datos"),
            i.sucursal + i.numero + i.letra, i.tc);
    };
    Saldos saldos;
    // The progress window is closed before the error dialog opens and shown again only for a
    // Retry. Any answer but Retry or Ignore leaves the list with headers alone and the pending
    // totals empty, yet Carga still goes on to the credits.
    while (!LeePendientes(ModGlobal::BaseDatos(), cuenta, pEsProveedores, saldos, avanza)) {
        progreso.Cierra();
        // Ignore goes on without rows, to a total of what was read.
        const int respuesta = preguntaError("CArgaLvwPendientes");
        if (respuesta == vb::vbIgnore) {
            saldos = Saldos();
            break;
        }
        if (respuesta != vb::vbRetry)
            return;
        progreso.Muestra(QStringLiteral("Cargando Datos"), 0);
    }
    progreso.Cierra();
    m_cortada = false;
    // What the balance takes when the loading ends early: the vouchers listed.
    Totales listados;
    for (const ItemSaldo &i : saldos.items) {
        // Added before the currency's name is looked up, so the row at which the loading stops is
        // counted as well as listed.
        listados[i.moneda] += i.saldo;
        auto *item = new QTreeWidgetItem({ i.clave.left(4), i.sucursal, i.numero, i.letra,
            TextoImporte(i.saldo), i.fecha, i.vencimiento });
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        // The whole key stays with the row because Reimprime needs its fixed positions, which the
        // visible columns no longer show.
        item->setData(0, Qt::UserRole, i.clave);
        if (i.moneda != QLatin1String(MonedaLocal)) {
            const QString tip = QStringLiteral("Comprobante expresado en la siguiente moneda: ")
                + (i.moneda.isEmpty() ? QString() : NombreMoneda(i.moneda));
            // The voucher's own text (its type) in red; the tip on the whole row.
            item->setForeground(0, Qt::red);
            for (int c = 0; c < 7; ++c)
                item->setToolTip(c, tip);
        }
        l->addTopLevelItem(item);
        // NombreMoneda sets m_cortada. If it does so at the third of five vouchers, three rows are
        // listed and the totals cover those three.
        if (m_cortada)
            break;
    }
    // The column holds text and is compared as text, so the order is numeric only among numbers of
    // equal length.
    l->sortItems(2, Qt::AscendingOrder);
    ajustaColumnas(l,
        { twips(600), twips(700), twips(1000), twips(250), twips(1000), twips(1200), twips(1200) });
    if (m_cortada) {
        m_pendientes = listados;
        return;
    }
    m_pendientes = saldos.totales;
    // Looks up the names of the currencies not met above, such as the local one, before
    // TextoTotales is given m_monedas. Stopping here keeps the full totals but leaves the label
    // unwritten.
    for (auto m = m_pendientes.constBegin(); m != m_pendientes.constEnd() && !m_cortada; ++m)
        NombreMoneda(m.key());
    if (m_cortada)
        return;
    ui->LblPendientes->setText(
        QStringLiteral("Total Comprobantes Pendientes: ") + TextoTotales(m_pendientes, m_monedas));
}

void FrmDetalleSaldoAnterior::CargaLvwCreditos(const QString &cuenta)
{
    QTreeWidget *l = ui->LvwCreditos;
    m_creditos.clear();
    l->clear();
    l->setHeaderLabels({ "Cpte", "Suc.", "Numero", "Let", "Saldo", "Fecha" });

    Saldos saldos;
    bool leido = true;
    // The assignment inside the condition keeps the last outcome: leido ends true after a good
    // read or an Ignore, and false when the user stops.
    while (!(leido = LeeCreditos(ModGlobal::BaseDatos(), cuenta, pEsProveedores, saldos))) {
        // Ignore goes on without rows: the credit and balance lines are
        // written with what was read.
        const int respuesta = preguntaError("CargaLVWCreditos");
        if (respuesta == vb::vbIgnore) {
            saldos = Saldos();
            leido = true;
            break;
        }
        if (respuesta != vb::vbRetry)
            break;
    }
    for (const ItemSaldo &i : saldos.items) {
        auto *item = new QTreeWidgetItem(
            { i.clave.left(4), i.sucursal, i.numero, i.letra, TextoImporte(i.saldo), i.fecha });
        item->setData(0, Qt::UserRole, i.clave);
        l->addTopLevelItem(item);
    }
    l->sortItems(2, Qt::AscendingOrder);
    ajustaColumnas(
        l, { twips(600), twips(700), twips(1000), twips(250), twips(1000), twips(1200) });
    // After a stop, the rows that saldos holds are listed, but the credit totals stay empty and
    // neither label is written.
    if (!leido)
        return;
    m_creditos = saldos.totales;
    ui->lblCreditosPendientes->setText(QStringLiteral("Total Anticipos/Créditos Pendientes: ")
        + TextoTotales(m_creditos, m_monedas));
    // Uses m_pendientes as the pending load left it, which after an early end covers just the
    // vouchers listed.
    ui->LblSaldo->setText(QStringLiteral("SaldoActual: ")
        + TextoTotales(Diferencia(m_pendientes, m_creditos), m_monedas));
}

void FrmDetalleSaldoAnterior::Reimprime(QTreeWidget *lista, const QPoint &pos)
{
    QTreeWidgetItem *elegido = lista->selectedItems().value(0);
    if (!elegido)
        return;
    const QString respuesta = FrmMenus::Instancia().Emergente(
        QStringLiteral("MNU_CRM"), lista->viewport()->mapToGlobal(pos));
    if (respuesta.compare(QLatin1String("Reimpresion"), Qt::CaseInsensitive) != 0)
        return;
    // The key has fixed positions: 4 for the type, 4 for the branch, 8 for the number and 1 for
    // the letter. "FC  000100001234A" gives "FC", "0001", "00001234" and "A"; trimming the type
    // lets a padded "CB" match below.
    const QString clave = elegido->data(0, Qt::UserRole).toString();
    const QString tc = clave.left(4).trimmed();
    const QString sucursal = clave.mid(4, 4);
    const QString numero = clave.mid(8, 8);
    const QString letra = clave.mid(16, 1);
    ReimpresionComprobante r;
    r.TC = tc;
    r.SucNroLetra = sucursal + numero + letra;
    bool datos;
    // These two types have their print data prepared by the receipts' routine, the rest by the
    // general one. Either must succeed before anything is printed.
    if (tc.compare(QLatin1String("CB"), Qt::CaseInsensitive) == 0
        || tc.compare(QLatin1String("CBCT"), Qt::CaseInsensitive) == 0) {
        r.OTROSParametros << QString();
        datos = IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(
            tc, sucursal, numero, letra, QString(), r.OTROSParametros, 1, -1);
    } else {
        r.OTROSParametros << QString();
        datos = ModGlobal::GeneraAuxiliarComprobantes(tc, sucursal, numero, letra, r.IdComplemento);
    }
    if (!datos)
        return;
    if (g_impresion) {
        g_impresion(r);
        return;
    }
    QStringList orden { QString() };
    QString formula;
    // r.Destino is not changed above, so this is its default 0, the screen.
    int destino = r.Destino;
    bool noFiltra = false;
    QString fecha;
    QString formulario;
    bool contable = false;
    bool mail = false;
    ModGlobal::ImprimirComprobante(r.TC, r.SucNroLetra, r.IdComplemento, QString(), orden, formula,
        r.OTROSParametros, destino, noFiltra, fecha, formulario, contable, mail);
}

// ------------------------------------------------- FrmConsultaChequesEnCartera

FrmConsultaChequesEnCartera::FrmConsultaChequesEnCartera(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::FrmConsultaChequesEnCartera>())
{
    ui->setupUi(this);
    preparaVentana(this);
    ui->Picture1->setPixmap(imagenTitulo(this));
    ui->ListView1->header()->setStretchLastSection(false);
    connect(ui->CmdCerrar, &QPushButton::clicked, this, &QWidget::close);
}

FrmConsultaChequesEnCartera::~FrmConsultaChequesEnCartera() = default;

void FrmConsultaChequesEnCartera::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (!m_cargada) {
        // Set before the load for the same reason as in the other window: its error dialog can let
        // events through.
        m_cargada = true;
        CargarChequesEnCartera();
    }
}

void FrmConsultaChequesEnCartera::Encolumnar()
{
    QTreeWidget *l = ui->ListView1;
    l->clear();
    l->setHeaderLabels({ "Fecha", "Banco", "Numero", "Vencimiento", "Importe" });
    ajustaColumnas(l, anchosCheques(l));
}

void FrmConsultaChequesEnCartera::CargarChequesEnCartera()
{
    // Headers and widths are set first, so the list has its columns even when the read is given
    // up.
    Encolumnar();
    QList<Cheque> cheques;
    while (!LeeChequesEnCartera(ModGlobal::BaseDatos(), pCuenta, Hoy, cheques)) {
        // Unlike the vouchers' lists, Ignore ends the load here just as Abort does.
        if (preguntaError("CargarChequesEnCartera") != vb::vbRetry)
            return;
    }
    for (const Cheque &c : cheques) {
        auto *item = new QTreeWidgetItem({ c.fecha, c.banco, c.numero, c.vencimiento, c.importe });
        // An overdue cheque's own text (its date) in red.
        if (c.vencido)
            item->setForeground(0, Qt::red);
        ui->ListView1->addTopLevelItem(item);
    }
    // Sized again because the widths from Encolumnar were worked out with no rows, and a long bank
    // name may need more.
    ajustaColumnas(ui->ListView1, anchosCheques(ui->ListView1));
}
