#include "calendar/storage/FrmBuscarAg.h"
#include "ui_FrmBuscarAg.h"

#include "calendar/storage/BuscarAgenda.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace tarvisol::calendar {

namespace {
// Widths of "Fecha", "Asunto" and "Mensaje" (twips / 15).
constexpr int AnchoFecha = 2000 / 15;
constexpr int AnchoAsunto = 4000 / 15;
constexpr int AnchoMensaje = 8000 / 15;
// The start of a row's event, beside its key.
constexpr int RolInicio = Qt::UserRole + 1;
} // namespace

FrmBuscarAg::FrmBuscarAg(QWidget *parent, db::ClsBaseDatos *base)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::FrmBuscarAg>())
    , m_base(base)
{
    ui->setupUi(this);
    setFixedSize(size());
    ui->LvwBusqueda->setColumnCount(0);
    ui->LvwBusqueda->setHeaderLabels({});
    connect(ui->cmdBuscar, &QPushButton::clicked, this, &FrmBuscarAg::cmdBuscar_Click);
    connect(ui->cmdCerrar, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves on to the search button; a second Enter starts the search.
    ui->txtBuscar->installEventFilter(this);
    connect(ui->LvwBusqueda, &QTreeWidget::itemDoubleClicked, this,
        &FrmBuscarAg::LvwBusqueda_DblClick);
}

FrmBuscarAg::~FrmBuscarAg() = default;

void FrmBuscarAg::showEvent(QShowEvent *e)
{
    if (!m_lblPropio)
        ui->LblDesde->setText(QStringLiteral("La busqueda se realiza desde el ") + FechaDesde
            + QStringLiteral(" en agenda ") + NombreAgenda
            + QStringLiteral(" (campos: Asunto y mensaje)"));
    QDialog::showEvent(e);
}

bool FrmBuscarAg::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == ui->txtBuscar && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Taken here: the dialog would press the button it moves to.
            ui->cmdBuscar->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmBuscarAg::keyPressEvent(QKeyEvent *evento)
{
    // The window has no default button: Enter presses only the button that
    // has the focus, which takes it before the window does.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void FrmBuscarAg::setLblDesde(const QString &texto)
{
    m_lblPropio = true;
    ui->LblDesde->setText(texto);
}

QString FrmBuscarAg::LblDesde() const
{
    return ui->LblDesde->text();
}

void FrmBuscarAg::cmdBuscar_Click()
{
    QTreeWidget *lista = ui->LvwBusqueda;
    lista->clear();
    lista->setHeaderLabels({ QStringLiteral("Fecha"), QStringLiteral("Asunto"),
        QStringLiteral("Mensaje") });
    lista->setColumnWidth(0, AnchoFecha);
    lista->setColumnWidth(1, AnchoAsunto);
    lista->setColumnWidth(2, AnchoMensaje);

    db::ClsBaseDatos &base = m_base ? *m_base : ModGlobal::BaseDatos();
    const QDate desde = ModGlobal::LeeFechaTexto(FechaDesde).date();
    // A search that fails is told (Retry searches again); given up, the
    // list stays empty.
    QList<CitaEncontrada> citas;
    if (ModGlobal::ReintentaLectura(base, [&] {
            bool leido = false;
            citas = BuscaEnAgenda(base, NombreAgenda, desde, ui->txtBuscar->text(), &leido);
            return leido;
        }, 18, QStringLiteral("cmdBuscar_Click"))
        != 0)
        base.Errors().Clear();
    for (const CitaEncontrada &c : std::as_const(citas)) {
        auto *fila = new QTreeWidgetItem(lista, { TextoInicio(c.StartDateTime), c.Subject, c.Body });
        fila->setData(0, Qt::UserRole, QStringLiteral("A") + QString::number(c.EventID));
        fila->setData(0, RolInicio, c.StartDateTime);
    }
}

void FrmBuscarAg::LvwBusqueda_DblClick()
{
    const QTreeWidgetItem *fila = ui->LvwBusqueda->currentItem();
    if (!fila)
        return;
    FechaDevuelta = fila->text(0);
    InicioDevuelto = fila->data(0, RolInicio).toDateTime();
    accept();
}

} // namespace tarvisol::calendar
