/*
 * Lists the principal schedules in a grid and, on accepting, calls Genera once for each row with
 * the order number and the limit date, gathering orders made and errors for one closing message.
 * Showing the window proposes the limit, clears Aceptar and reads the grid again. Two flags guard
 * the run: m_generando turns away accepting, cancelling, exporting and closing while the loop lets
 * events through, and Aceptar, set at the end, holds back a second run until the window is shown
 * again.
 */
#include "workorders/lifecycle/FrmOTCronoAuto.h"
#include "ui_FrmOTCronoAuto.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/OrdenLista.h"
#include "printing/ModExportarExcel.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "workorders/lifecycle/Comunes.h"
#include "workorders/lifecycle/CronogramaOT.h"
#include "workorders/lifecycle/EntradaCampos.h"
#include "workorders/lifecycle/FrmOTCronograma.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace tarvisol::ciclo {

FrmOTCronoAuto::FrmOTCronoAuto(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::FrmOTCronoAuto>())
{
    ui->setupUi(this);
    // A fixed dialog border: the window keeps its size.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    controles::PreparaCajaFecha(ui->Txtfields_0);
    m_entrada = new EntradaCampos(
        { ui->Txtfields_0 }, [this](QLineEdit *c) { return CampoValida(c); }, this);
    // The limit date has no handling of its own on entering: neither
    // colour, nor memory, nor a selection.
    m_entrada->setColorFoco(false);
    m_entrada->setRecuerdaCampo(false);
    m_entrada->setSeleccionaAlEntrar(false);
    // Qt calls the filter installed last first, so this one sees a focus event before any filter
    // placed on the field earlier.
    ui->Txtfields_0->installEventFilter(this);
    m_celdas = new EditorCeldas(ui->MSFlexGrid1, ui->TxtEdit, ui->CmdAceptar, this);
    const EditorCeldas::Columna libre { true, QString(), QString(), 25 };
    // One entry for each of the nine grid columns, in the order of the headings in InicializaGrid;
    // a column added or moved there needs the same change here.
    m_celdas->columnas = { {}, {}, { true, QStringLiteral("Fecha"), QStringLiteral("Fecha"), 0 },
        { true, QStringLiteral("Repeticion"), QString(), 0 }, libre, libre, libre, libre, libre };
    // Genera must hold a function before a run starts: calling an empty std::function throws.
    Genera = &TmrLqdcnOT::GenerarOTsCronograma;
    connect(ui->CmdAceptar, &QPushButton::clicked, this, &FrmOTCronoAuto::CmdAceptar_Click);
    connect(ui->CmdCancelar, &QPushButton::clicked, this, &FrmOTCronoAuto::CmdCancelar_Click);
    connect(ui->CmdExcel, &QPushButton::clicked, this, &FrmOTCronoAuto::CmdExcel_Click);
}

FrmOTCronoAuto::~FrmOTCronoAuto() = default;

// The window has a single field, so the index is not looked at.
QLineEdit *FrmOTCronoAuto::Txtfields(int) const
{
    return ui->Txtfields_0;
}

QTableWidget *FrmOTCronoAuto::MSFlexGrid1() const
{
    return ui->MSFlexGrid1;
}

QLabel *FrmOTCronoAuto::LblGenerando() const
{
    return ui->LblGenerando;
}

QPushButton *FrmOTCronoAuto::CmdAceptar() const
{
    return ui->CmdAceptar;
}

// Only a show asked for by the program prepares the window. One that comes from the window system,
// such as restoring it from minimised, keeps the limit the user typed and the state of the last
// run.
void FrmOTCronoAuto::showEvent(QShowEvent *evento)
{
    if (!evento->spontaneous()) {
        const double dias = Monto(ModGlobal::Cfg(QStringLiteral("OTDiasAnticipados")));
        // The setting is cut to whole days: 7.9 proposes the server's date plus 7.
        const QDate limite = ModGlobal::ObtieneFechaServidor().date().addDays(qlonglong(dias));
        ui->Txtfields_0->setText(ModGlobal::TextoFechaCaja(limite));
        Aceptar = false;
        ui->LblGenerando->setText(QStringLiteral("..."));
        CargarOT();
    }
    QDialog::showEvent(evento);
}

// The numbers are column widths in letters, matched to the headings by position. The id column
// gets 0 and is hidden by PreparaGrilla, but its cells are filled all the same.
void FrmOTCronoAuto::InicializaGrid()
{
    PreparaGrilla(ui->MSFlexGrid1,
        { QStringLiteral("ID"), QStringLiteral("ORD. TRABAJO"), QStringLiteral("FECHA INICIO"),
            QStringLiteral("REPETICIONES"), QStringLiteral("PERIODICIDAD"),
            QStringLiteral("CUENTA"), QStringLiteral("SUC"), QStringLiteral("NOMBRE"),
            QStringLiteral("DOMICILIO") },
        { 0, 15, 12, 10, 10, 18, 8, 50, 50 });
}

void FrmOTCronoAuto::CargarOT()
{
    InicializaGrid();
    QList<CronogramaPrincipal> cronogramas;
    // A failed read goes to the error dialog: Retry reads again, any other
    // answer leaves the grid with its headings only.
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const int respuesta = ModGlobal::ReintentaLectura(base, [&] {
        // Each attempt starts from an empty list; otherwise the rows of a read that broke off
        // would be listed twice after Retry.
        cronogramas.clear();
        return LeeCronogramasPrincipales(&cronogramas, nullptr);
    });
    if (respuesta != 0) {
        // Cleared so that a later read that judges its success by an empty error collection, as
        // the schedule window does, does not fail over these.
        base.Errors().Clear();
        return;
    }
    QTableWidget *g = ui->MSFlexGrid1;
    g->setRowCount(cronogramas.size());
    for (int fila = 0; fila < cronogramas.size(); ++fila) {
        const CronogramaPrincipal &r = cronogramas.at(fila);
        const QStringList celdas = { r.id, r.orden, r.fechaInicio, r.repeticiones, r.frecuencia,
            r.cuenta, r.sucursalCuenta, r.nombre, r.domicilio };
        for (int c = 0; c < celdas.size(); ++c) {
            auto *item = new QTableWidgetItem(celdas.at(c));
            if (c < 2)
                item->setBackground(palette().button());
            // The start and the repetitions go to the workbook as the date
            // and the count they are; the codes (order, account, branch) as
            // the texts they are.
            if (c == 2 && r.inicio.isValid())
                item->setData(RolValorOrden, r.inicio);
            else if (c == 3 && !r.cantidadRepeticiones.isNull())
                item->setData(RolValorOrden, r.cantidadRepeticiones);
            // The table takes ownership of the item and frees it when the grid is emptied.
            g->setItem(fila, c, item);
        }
    }
    AjustaColumnas(g);
}

// Runs as the check of the field in m_entrada and refuses only an empty limit; whether the text
// reads as a date is checked in CmdAceptar_Click.
bool FrmOTCronoAuto::CampoValida(QLineEdit *campo)
{
    if (campo == ui->Txtfields_0 && campo->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("fecha: Se requiere un valor"), vb::vbInformation,
            QStringLiteral("Aviso al Operador"));
        return false;
    }
    return true;
}

void FrmOTCronoAuto::CmdAceptar_Click()
{
    // One run at a time, and one per showing of the window.
    if (m_generando || Aceptar)
        return;
    const QString limite = ui->Txtfields_0->text().trimmed();
    // Checked once before the loop, so no schedule runs with a text that is not a date. An empty
    // limit passes and reaches Genera as an empty text.
    if (!limite.isEmpty() && !LeeFecha(limite).isValid()) {
        MsgBox(
            QStringLiteral("La fecha hasta la que se generan las órdenes no es válida: ") + limite,
            vb::vbInformation, QStringLiteral("Aviso al Operador"));
        ui->Txtfields_0->setFocus();
        return;
    }
    // Set before the first processEvents. Disabling the controls stops clicks on them, but F2, Esc
    // and the close box still arrive, and this flag is what makes their handlers return.
    m_generando = true;
    for (QWidget *w : std::initializer_list<QWidget *> {
             ui->CmdAceptar, ui->CmdCancelar, ui->CmdExcel, ui->Txtfields_0, ui->MSFlexGrid1 })
        w->setEnabled(false);

    int generadas = 0;
    QStringList fallidos;
    const QTableWidget *g = ui->MSFlexGrid1;
    for (int fila = 0; fila < g->rowCount(); ++fila) {
        const QTableWidgetItem *i = g->item(fila, 1);
        const QString numero = i ? i->text() : QString();
        ui->LblGenerando->setText(QStringLiteral("Generando cronograma ot ") + numero);
        // The loop holds the interface thread, so without this the label would not repaint between
        // schedules. It also delivers pending input in the middle of the run.
        QCoreApplication::processEvents();
        const TmrLqdcnOT::ResultadoGeneracion r = Genera(numero, limite);
        // A schedule that fails does not stop the ones after it, and orders made count even when
        // the same schedule also reports errors. Each error text counts by itself: one row with 3
        // orders and another with none and 2 errors are summed up as 3 generated and 2 "con
        // errores".
        generadas += r.generadas;
        for (const QString &e : r.errores)
            fallidos << QStringLiteral("OT ") + numero + QStringLiteral(": ") + e;
    }

    QString resumen
        = QStringLiteral("PROCESO FINALIZADO: %1 órdenes de trabajo generadas").arg(generadas);
    if (!fallidos.isEmpty())
        resumen += QStringLiteral(", %1 con errores").arg(fallidos.size());
    ui->LblGenerando->setText(resumen);
    QString mensaje = resumen + QLatin1Char('.');
    if (!fallidos.isEmpty())
        mensaje += QStringLiteral("\r\n\r\n") + fallidos.join(QStringLiteral("\r\n"));
    // Shown while m_generando is still set and the controls are disabled, so nothing can start or
    // close the window behind the message.
    MsgBox(mensaje, fallidos.isEmpty() ? vb::vbInformation : vb::vbExclamation,
        QStringLiteral("Aviso al Operador"));

    for (QWidget *w : std::initializer_list<QWidget *> {
             ui->CmdAceptar, ui->CmdCancelar, ui->CmdExcel, ui->Txtfields_0, ui->MSFlexGrid1 })
        w->setEnabled(true);
    m_generando = false;
    // Means that the run reached its end, not that every schedule succeeded: it is set after
    // errors too.
    Aceptar = true;
    done(QDialog::Accepted);
}

// A run cannot be broken off: a cancel that arrives during it is dropped, not kept for later.
void FrmOTCronoAuto::CmdCancelar_Click()
{
    if (m_generando)
        return;
    Aceptar = false;
    done(QDialog::Rejected);
}

void FrmOTCronoAuto::CmdExcel_Click()
{
    if (m_generando)
        return;
    ModExportarExcel::ExportarGrilla(ui->MSFlexGrid1, true, QString(), QString(), false);
}

void FrmOTCronoAuto::reject()
{
    // Esc exports; the close box closes unless a run is going.
    CmdCancelar_Click();
}

void FrmOTCronoAuto::closeEvent(QCloseEvent *evento)
{
    // Ignoring the event keeps the window open until the loop has finished with its controls.
    if (m_generando) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

bool FrmOTCronoAuto::eventFilter(QObject *objeto, QEvent *evento)
{
    // Entered with Tab the limit keeps its text unselected, as a click
    // leaves it: a key typed then does not wipe the date.
    if (objeto == ui->Txtfields_0 && evento->type() == QEvent::FocusIn) {
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
        if (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason
            || razon == Qt::ShortcutFocusReason)
            controles::SeleccionaAlEntrar(ui->Txtfields_0, 0);
    }
    // The event is passed on rather than consumed, so that the field still handles its own focus
    // change.
    return QDialog::eventFilter(objeto, evento);
}

void FrmOTCronoAuto::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_F2:
        CmdAceptar_Click();
        return;
    case Qt::Key_F5:
        // No field is remembered here: the lookup has nothing to look up.
        return;
    // Has to be caught before QDialog, which would turn Esc into reject() and close the window.
    case Qt::Key_Escape:
        CmdExcel_Click();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

} // namespace tarvisol::ciclo
