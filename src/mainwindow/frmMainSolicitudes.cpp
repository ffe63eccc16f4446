// The work-request tab (its list, filters, buttons and pop-up) and the
// export toolbars of the two work lists.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "printing/ExportarListas.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"
#include "shared/Controles.h"
#include "shared/FrmMenus.h"
#include "shared/Tecnicos.h"
#include "workorders/commands/ComandosListaOT.h"
#include "workorders/lists/ListaOrdenes.h"
#include "workorders/requests/GeneracionSolicitud.h"
#include "workorders/requests/ListaSolicitudes.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

namespace sol = tarvisol::solicitudes;
namespace ctl = tarvisol::controles;
using tarvisol::FrmMenus;

namespace {

// The caption of the chosen option of an option array ("" when none is).
QString opcionElegida(const QWidget *raiz, const QString &arreglo)
{
    for (QWidget *o : ctl::Arreglo(raiz, arreglo)) {
        if (auto *r = qobject_cast<QRadioButton *>(o); r && r->isChecked())
            return r->text();
    }
    return {};
}

// Runs `accion` with the place of a right button released over a list, as
// the work-order list's pop-up opens.
class AlSoltarDerecho : public QObject
{
public:
    AlSoltarDerecho(QWidget *vista, std::function<void(const QPoint &)> accion)
        : QObject(vista)
        , m_accion(std::move(accion))
    {
        // The filter is a child of the widget it watches, so Qt destroys both together and the
        // callers need not keep the pointer.
        vista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::MouseButtonRelease) {
            const auto *raton = static_cast<QMouseEvent *>(evento);
            if (raton->button() == Qt::RightButton)
                m_accion(raton->position().toPoint());
        }
        // The event is passed on, not consumed, so the list still handles the release itself once
        // the action has returned.
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<void(const QPoint &)> m_accion;
};

} // namespace

void frmMain::InstalaSolicitudes()
{
    connect(ui->chkTodas, &QCheckBox::toggled, this,
        [this](bool marcado) { ui->LstVen->setEnabled(!marcado); });
    // toggled fires only on a change, so the starting state of the seller list has to be set by
    // hand to match the box.
    ui->LstVen->setEnabled(!ui->chkTodas->isChecked());
    for (QWidget *o : ctl::Arreglo(this, QStringLiteral("OptOrdenesNP"))) {
        if (auto *r = qobject_cast<QRadioButton *>(o)) {
            // clicked answers the user alone. toggled would also fire for the button being
            // switched off, loading the list twice for one choice, and for changes made by code.
            connect(r, &QRadioButton::clicked, this, [this] { CargarNP(); });
        }
    }
    connect(ui->cmdRefreshNP, &QPushButton::clicked, this, [this] { CargarNP(); });
    // The work-order tab's rule: every column at its first width, in place,
    // nothing stored; the requests have no amounts to keep out of sight.
    connect(ui->cmdRestaurarNP, &QPushButton::clicked, this,
        [this] { tarvisol::ordenes::RestauraColumnas(ui->LvwNP, true); });
    connect(ui->CmdProcesar, &QPushButton::clicked, this, [this] {
        const sol::SolicitudElegida e = sol::SolicitudSeleccionada(ui->LvwNP);
        if (e.valida())
            sol::GenerarOTDesdeSolicitud(ModGlobal::BaseDatos(), e.idComprobante, e.idComplemento);
    });
    connect(ui->CmdGenerarSOT, &QPushButton::clicked, this, [] { sol::NuevaSolicitud(); });

    // The header emits sectionClicked only while its sections are clickable, so without this line
    // the sorting below would never run.
    ui->LvwNP->header()->setSectionsClickable(true);
    connect(ui->LvwNP->header(), &QHeaderView::sectionClicked, this,
        [this](int columna) { sol::OrdenaPorColumna(ui->LvwNP, columna); });
    // The pop-up opens when the right button is released, not on its press.
    ui->LvwNP->setContextMenuPolicy(Qt::NoContextMenu);
    new AlSoltarDerecho(ui->LvwNP->viewport(), [this](const QPoint &pos) {
        // The request is read before the menu opens, and the command chosen there acts on these
        // identifiers. With no valid request selected no menu appears.
        const sol::SolicitudElegida e = sol::SolicitudSeleccionada(ui->LvwNP);
        if (!e.valida())
            return;
        const QString palabra = FrmMenus::Instancia().Emergente(
            QStringLiteral("mnu_emergenteXXXII"), ui->LvwNP->viewport()->mapToGlobal(pos));
        // A failure of the command is offered to retry, go on or stop.
        tarvisol::ordenes::PasoDeLista(
            [&] {
                sol::EjecutaComandoSolicitud(
                    palabra, e.idComprobante, e.idComplemento, ModGlobal::BaseDatos(), [this] {
                        // Both strings are left blank on purpose: ImprimirSolicitud then takes the
                        // key from the list's current row and "NP" as the type. They are declared
                        // inside the callback, so each run starts from blank ones.
                        QString clave;
                        QString tc;
                        ImprimirSolicitud(clave, tc, false, QString());
                    });
            },
            QStringLiteral("lvwNP"));
    });

    // The export toolbars.
    m_toolbar2 = new QToolBar(this);
    m_toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    m_toolbar2->setIconSize(QSize(16, 16));
    m_toolbar2->setToolTip(QStringLiteral("Exportar"));
    QAction *htm = m_toolbar2->addAction(
        style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("Html"));
    // The handler below tells the actions apart by object name, not by caption, so renaming one
    // here breaks its button.
    htm->setObjectName(QStringLiteral("HTM"));
    htm->setToolTip(QStringLiteral("Exportar a HTML"));
    QAction *excel = m_toolbar2->addAction(
        style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Excel"));
    excel->setObjectName(QStringLiteral("EXCEL"));
    excel->setToolTip(QStringLiteral("Exportar a Excel"));
    ui->LayToolbar2->addWidget(m_toolbar2);
    connect(m_toolbar2, &QToolBar::actionTriggered, this, [this](QAction *a) {
        const bool planilla
            = a->objectName().compare(QLatin1String("excel"), Qt::CaseInsensitive) == 0;
        // "EXCEL" matches the whole word in any case and sets planilla; "HTM" or "html" match by
        // prefix and leave it false. An action with any other name is ignored.
        if (planilla || a->objectName().startsWith(QLatin1String("htm"), Qt::CaseInsensitive))
            ExportaPagina(false, planilla);
    });

    // This toolbar is not created here: it must already exist, with its actions added, before this
    // method runs, because the loop at the end only reaches the actions present at that moment.
    m_toolbar1->setToolTip(QStringLiteral("Exportar"));
    connect(m_toolbar1, &QToolBar::actionTriggered, this, [this](QAction *a) {
        if (a->objectName().compare(QLatin1String("excel"), Qt::CaseInsensitive) == 0) {
            // The work orders' spreadsheet goes straight to ExportarListView, without asking for a
            // file name here. Only their HTML export shares ExportaPagina with the requests.
            ModExportarExcel::ExportarListView(ui->lvwDB, true, false);
        } else if (a->objectName().startsWith(QLatin1String("htm"), Qt::CaseInsensitive)) {
            ExportaPagina(true, false);
        }
    });
    // Only the ticked work orders, to the spreadsheet for printing.
    auto *seleccionadas = new QPushButton(QStringLiteral("Imprimir Seleccionadas"), this);
    seleccionadas->setObjectName(QStringLiteral("CmdImprimirSelOT"));
    ui->LayToolbar1->addWidget(seleccionadas);
    connect(seleccionadas, &QPushButton::clicked, this,
        [this] { ModExportarExcel::ExportarListView(ui->lvwDB, true, true); });
    for (QAction *a : m_toolbar1->actions()) {
        if (a->objectName().compare(QLatin1String("excel"), Qt::CaseInsensitive) == 0)
            a->setToolTip(QStringLiteral("Exportar a EXCEL"));
        else if (a->objectName().startsWith(QLatin1String("htm"), Qt::CaseInsensitive))
            a->setToolTip(QStringLiteral("Exportar a HTML"));
    }
}

void frmMain::CargarNP()
{
    sol::FiltroSolicitudes f;
    f.todosVendedores = ui->chkTodas->isChecked();
    if (!f.todosVendedores)
        f.vendedores = tarvisol::tecnicos::CodigosElegidos(ui->LstVen);
    for (QWidget *o : ctl::Arreglo(this, QStringLiteral("OptOrdenesNP"))) {
        // The state is the button's index within its option array, not its caption. With no button
        // checked, estado keeps the filter's initial value.
        if (auto *r = qobject_cast<QRadioButton *>(o); r && r->isChecked())
            f.estado = ctl::Indice(r);
    }
    f.matricula = ui->TxtFields_MatriculaSOT->text();
    f.ordenColumna = OrdenColumna;
    sol::CargarNP(this, ui->LvwNP, f, ModGlobal::BaseDatos());
}

bool frmMain::ExportarOTHtml(const QString &ruta, QString &titulo, QString *error)
{
    // titulo is both input and output: a chosen option replaces it, and with none chosen the
    // caller's own title is used for the page.
    const QString opcion = opcionElegida(this, QStringLiteral("OptOrdenes"));
    if (!opcion.isEmpty())
        titulo = ModExportarExcel::TituloOrdenes(opcion);
    return ModExportarExcel::EscribeHtml(ruta, ModExportarExcel::DeLista(ui->lvwDB), titulo, error);
}

bool frmMain::ExportarNPHtml(const QString &ruta, QString &titulo, QString *error)
{
    const QString opcion = opcionElegida(this, QStringLiteral("OptOrdenesNP"));
    if (!opcion.isEmpty())
        titulo = ModExportarExcel::TituloSolicitudes(opcion);
    return ModExportarExcel::EscribeHtml(ruta, ModExportarExcel::DeLista(ui->LvwNP), titulo, error);
}

// Asks for a file name, writes the chosen list to it and opens the result. `ordenes` picks the
// list, while `planilla` only picks the dialog's filter and the extension: both formats are
// written by the same EscribeHtml, so the .xls file holds an HTML page too.
void frmMain::ExportaPagina(bool ordenes, bool planilla)
{
    const QString filtro = planilla ? QStringLiteral("Documento de Excel(*.xls)")
                                    : QStringLiteral("Páginas Web (*.htm)");
    const QString extension = planilla ? QStringLiteral(".xls") : QStringLiteral(".htm");
    // When the PideArchivoExportacion hook is set it supplies the name in place of the file
    // dialog. It receives the same filter and, like a cancelled dialog, can return an empty text
    // to call the export off.
    const QString nombre = PideArchivoExportacion
        ? PideArchivoExportacion(filtro)
        : QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como"), QString(), filtro);
    if (nombre.trimmed().isEmpty())
        return;
    // From here on only `ruta` is used, so the file opened at the end is the very one written,
    // even when the name typed differs from it.
    const QString ruta = ModExportarExcel::NombreConExtension(nombre, extension);
    QString titulo;
    QString error;
    // The title starts empty, so the page has one only if an option button is checked. `error` is
    // filled by the writer and shown as the whole message on failure.
    const bool escrita
        = ordenes ? ExportarOTHtml(ruta, titulo, &error) : ExportarNPHtml(ruta, titulo, &error);
    // A page that could not be written is said so, and nothing is opened.
    if (!escrita) {
        tarvisol::MsgBox(error, tarvisol::vb::vbCritical, QStringLiteral("Aviso al Operador"));
        return;
    }
    ModExportarExcel::AbreArchivoExportado(ruta);
}
