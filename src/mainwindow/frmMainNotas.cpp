// The day agenda page with its checklist, the notices tab, and the search
// box that serves the day agenda and the contacts page.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "notes/AgendaDiaria.h"
#include "notes/CamposNovedad.h"
#include "notes/EdicionAgenda.h"
#include "notes/EditorNovedades.h"
#include "notes/Contactos.h"
#include "workorders/lists/ListaOrdenes.h"
#include "notes/FrmNovedades.h"
#include "notes/NotasPendientes.h"
#include "notes/Novedades.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "platform/widgets/ClsProgreso.h"
#include "printing/ImpresoraTwips.h"
#include "shared/Controles.h"
#include "tasks/editor/Duraciones.h"
#include "tasks/editor/ExportarCorreo.h"
#include "tasks/editor/EditorTareas.h"
#include "tasks/editor/FrmCargaTareas.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

struct CajaNovedad
{
    const char *campo;
    const char *etiqueta;
    const char *tag;
    int largo;
};
const CajaNovedad CajasNovedad[] = {
    { "FechaDesde", "Fecha Desde", "fecha", 10 },
    { "FechaHasta", "Hasta", "fecha", 10 },
    { "Cuenta", "Cuenta", "Cuentas", 15 },
    { "IdTarea", "Tarea", "tareas", 4 },
};
const char *const Prioridades[] = { "Alta", "Intermedia", "Baja", "Finalizado" };

} // namespace

void frmMain::InstalaNotas()
{
    m_listaNotas = new tarvisol::notas::ListaNotas(ui->Lstv, ui->Chkfinalizada);
    connect(ui->ChkResumido, &QCheckBox::toggled, this, [this] { CargarDia(); });
    connect(ui->CmdImprimir, &QPushButton::clicked, this, &frmMain::ImprimirAgenda);
    connect(ui->MonthView1, &QCalendarWidget::clicked, this, [this] {
        tarvisol::ClsProgreso &progreso = ModGlobal::Progreso();
        progreso.MuestraTrasEspera(QStringLiteral("Cargando Datos"), 0);
        progreso.Avanza(QStringLiteral("Cargando Datos"), QStringLiteral("Espere..."));
        CargarDia();
        progreso.Cierra();
    });
    // The day grid's messages are typed in place.
    auto *txtEdit = new QLineEdit(ui->MSFGAgenda);
    txtEdit->setObjectName(QStringLiteral("TxtEdit"));
    new tarvisol::notas::EdicionAgenda(ui->MSFGAgenda, txtEdit);
    // "Buscar", or Enter in its box, searches the page on show.
    const auto buscar = [this] {
        if (ui->SSTabInforme->currentIndex() == TabCheques) {
            CargarDia();
        } else if (ui->SSTabInforme->currentIndex() == TabContactos) {
            // The search lists every letter: it shows on "* Todos".
            const QSignalBlocker quieto(m_ssTab1);
            m_ssTab1->setCurrentIndex(tarvisol::notas::PestanaTodos);
            CargarContactos(ui->TxtBuscar->text());
        }
    };
    connect(ui->TxtBuscar, &QLineEdit::returnPressed, this, buscar);
    connect(ui->CmdBuscar, &QPushButton::clicked, this, buscar);
    connect(m_ssTab1, &QTabBar::currentChanged, this, [this] { CargarContactos(); });
    m_comandosContactos = new tarvisol::notas::ComandosContactos(ui->MSFGContactos);
    m_comandosContactos->Recargar = [this] { CargarContactos(m_comandosContactos->Busqueda); };
    for (QCheckBox *c : { ui->ChkOpciones_0, ui->ChkOpciones_1, ui->ChkOpciones_2, ui->ChkOpciones_3 })
        connect(c, &QCheckBox::toggled, this, [this] { CargarContactos(); });
    auto *exportar = new QPushButton(QStringLiteral("Exportar Outlook"), ui->TabContactos);
    exportar->setObjectName(QStringLiteral("CmdExportarOutlook"));
    exportar->setToolTip(QStringLiteral("Pasa el contacto elegido a la libreta de direcciones"));
    ui->LayOpciones->addWidget(exportar);
    connect(exportar, &QPushButton::clicked, this, &frmMain::ExportarContacto);

    // The notices filter: dates, account, task and the four priorities.
    QBoxLayout *filtro = ui->LayFiltroNov;
    int pos = 0;
    QList<QLineEdit *> cajas;
    QLabel *lblCuenta = nullptr;
    QLabel *lbltarea = nullptr;
    for (int i = 0; i < 4; ++i) {
        const CajaNovedad &c = CajasNovedad[i];
        auto *etiqueta = new QLabel(QLatin1String(c.etiqueta), ui->TabNovedades);
        auto *caja = new QLineEdit(ui->TabNovedades);
        caja->setObjectName(QStringLiteral("txtFieldsNov_%1").arg(i));
        caja->setProperty("Index", i);
        caja->setProperty("DataField", QLatin1String(c.campo));
        caja->setProperty("Tag", QLatin1String(c.tag));
        const bool fecha
            = QLatin1String(c.tag).compare(QLatin1String("fecha"), Qt::CaseInsensitive) == 0;
        if (fecha)
            tarvisol::controles::PreparaCajaFecha(caja);
        else
            caja->setMaxLength(c.largo);
        const int ancho = fecha ? ModGlobal::LargoCajaFecha() : c.largo;
        caja->setMaximumWidth(
            fontMetrics().horizontalAdvance(QString(ancho + 2, QLatin1Char('0'))));
        filtro->insertWidget(pos++, etiqueta);
        filtro->insertWidget(pos++, caja);
        cajas << caja;
        if (i >= 2) {
            // The account's and the task's names beside their codes.
            auto *nombre = new QLabel(ui->TabNovedades);
            nombre->setObjectName(QLatin1String(i == 2 ? "lblCuenta" : "lbltarea"));
            nombre->setMinimumWidth(fontMetrics().horizontalAdvance(QString(18, QLatin1Char('X'))));
            filtro->insertWidget(pos++, nombre);
            (i == 2 ? lblCuenta : lbltarea) = nombre;
        }
    }
    m_filtroNov = new tarvisol::notas::CajasFiltroNovedades(cajas, lblCuenta, lbltarea);
    for (int i = 0; i < 4; ++i) {
        // The priority's picture stands in front of its box.
        auto *imagen = new QLabel(ui->TabNovedades);
        imagen->setObjectName(QStringLiteral("Image%1").arg(i + 2));
        filtro->insertWidget(pos++, imagen);
        auto *chk = new QCheckBox(QLatin1String(Prioridades[i]), ui->TabNovedades);
        chk->setObjectName(QStringLiteral("chkPri%1").arg(i + 1));
        filtro->insertWidget(pos++, chk);
    }
    connect(ui->cmdEjecutarNov, &QPushButton::clicked, this, &frmMain::EjecutarNovedades);

    m_comandosNov = new tarvisol::notas::ComandosNovedades(ui->LvwNovedad);
    m_comandosNov->AbreNovedad = [this](const QString &id) { AbreNovedad(id); };
    // "Nuevo" and "Edit": each click opens a further editor.
    auto *barra = new QToolBar(ui->TabNovedades);
    barra->setObjectName(QStringLiteral("Toolbar3"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *nuevo = barra->addAction(QStringLiteral("Nuevo"), this, [this] { AbreNovedad(QStringLiteral("0")); });
    nuevo->setObjectName(QStringLiteral("Nuevo"));
    nuevo->setToolTip(QStringLiteral("Nueva Novedad"));
    QAction *editar = barra->addAction(QStringLiteral("Editar"), this, [this] {
        // With rows but none chosen there is no notice to open.
        const QString id = m_comandosNov->IdSeleccionada();
        if (!id.isEmpty())
            AbreNovedad(id);
    });
    editar->setObjectName(QStringLiteral("Edit"));
    editar->setToolTip(QStringLiteral("Editar Novedad"));
    filtro->insertWidget(0, barra);
    m_comandosNov->GrabaComoTarea = [this](const tarvisol::notas::TareaDeNovedad &t) {
        // Cleared as "Cancelar" clears it, the lists' filter boxes too.
        LimpiarTarea();
        tarvisol::tareas::EditorTarea &e = m_panelTareas->Editor();
        // Without the generic order (its message told why) nothing is stored.
        if (!e.NuevaTarea()) {
            m_panelTareas->Muestra();
            return false;
        }
        e.PonTexto(QStringLiteral("FECHA"), t.fecha);
        e.PonTexto(QStringLiteral("HoraInicio"), t.horaInicio);
        e.PonTexto(QStringLiteral("CUENTA"), t.cuenta);
        e.PonTexto(QStringLiteral("IdTarea"), t.idTarea);
        e.PonTexto(QStringLiteral("Descripcion"), t.descripcion);
        e.PonTexto(QStringLiteral("IDTecnico"), t.idTecnico);
        e.Observaciones = t.detalle;
        // The editor's stopwatch keeps "hh:mm:ss" (hours however many); older
        // notices, minutes. The box holds hours and minutes, the seconds
        // rounded to the minute; a text that is no time stays, to be refused.
        QString tiempo = t.tiempo;
        if (!tiempo.contains(QLatin1Char(':')))
            tiempo = tarvisol::tareas::MinutosATexto(tiempo);
        else if (const std::optional<qlonglong> m = tarvisol::tareas::LeeMinutos(tiempo))
            tiempo = tarvisol::tareas::MinutosATexto(QString::number(*m));
        e.PonTexto(QStringLiteral("TiempoEstimado"), tiempo);
        if (!t.prioridad.isEmpty())
            e.Prioridad = t.prioridad;
        m_panelTareas->Muestra();
        // Checked as the editor's own save checks it: the first failing
        // field tells why and nothing is stored.
        if (!e.ValidarTarea()) {
            m_panelTareas->Muestra();
            return false;
        }
        const bool fallo = e.GrabarTarea(false);
        m_panelTareas->Muestra();
        return !fallo;
    };
}

void frmMain::AbreNovedad(const QString &id)
{
    auto *editor = new tarvisol::notas::FrmNovedades(this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->id = id;
    editor->show();
}

void frmMain::InicializaListNov()
{
    tarvisol::notas::InicializaListNov(this, ui->LvwNovedad);
}

void frmMain::InicializaFiltroNovedades()
{
    const QDate hoy = QDate::currentDate();
    // From the oldest open notice, with its four-digit year; without one,
    // from today; as the filter's dates are written and read back: the
    // workstation's short date.
    // A first date that cannot be read goes to the error dialog (Retry reads
    // it again); given up, the filter starts today.
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    QDate desde;
    if (ModGlobal::ReintentaLectura(
            base,
            [&] {
                bool leido = false;
                desde = tarvisol::notas::PrimeraFechaNovedades(base, QDate(), &leido);
                return leido;
            },
            18, QStringLiteral("InicializaFiltroNovedades"))
        != 0)
        base.Errors().Clear();
    if (auto *c = findChild<QLineEdit *>(QStringLiteral("txtFieldsNov_0")))
        c->setText(desde.isValid() ? ModGlobal::TextoFechaCaja(desde)
                                   : ModGlobal::TextoFechaLista(hoy.startOfDay(), false));
    // Up to today, as a date is written: the workstation's short date.
    if (auto *c = findChild<QLineEdit *>(QStringLiteral("txtFieldsNov_1")))
        c->setText(ModGlobal::TextoFechaLista(hoy.startOfDay(), false));
    EjecutarNovedades();
}

void frmMain::EjecutarNovedades()
{
    // A date box holding no date is refused there, as Enter on it refuses
    // it, rather than listing the notices of today in its place.
    for (int i = 0; i < 2; ++i) {
        auto *c = findChild<QLineEdit *>(QStringLiteral("txtFieldsNov_%1").arg(i));
        if (c && !c->text().trimmed().isEmpty()
            && !tarvisol::notas::LeeFechaNovedad(c->text().trimmed()).isValid()) {
            m_filtroNov->Valida(c);
            return;
        }
    }
    InicializaListNov();
    tarvisol::notas::FiltroNovedades f;
    QString *textos[] = { &f.fechaDesde, &f.fechaHasta, &f.cuenta, &f.idTarea };
    for (int i = 0; i < 4; ++i)
        if (auto *c = findChild<QLineEdit *>(QStringLiteral("txtFieldsNov_%1").arg(i)))
            *textos[i] = c->text().trimmed();
    for (int i = 0; i < 4; ++i)
        if (auto *c = findChild<QCheckBox *>(QStringLiteral("chkPri%1").arg(i + 1)))
            f.prioridad[i] = c->isChecked();
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    QList<tarvisol::notas::Novedad> novedades;
    // Retry reads again; Abort and Ignore leave the list empty.
    ModGlobal::ReintentaLectura(base, [&] {
        bool ok = true;
        novedades = tarvisol::notas::LeeNovedades(
            base, f, ModGlobal::UsuarioSesion, QDate::currentDate(), &ok);
        return ok;
    });
    tarvisol::notas::LlenaNovedades(ui->LvwNovedad, novedades);
}

void frmMain::CargarDia()
{
    tarvisol::notas::PedidoDia pedido;
    pedido.posicionAgenda = ui->cboAgendas->currentIndex();
    pedido.textoAgenda = ui->cboAgendas->currentText();
    pedido.dia = ui->MonthView1->selectedDate();
    // The box is shared with the contacts: it searches the day agenda only on its page.
    if (ui->SSTabInforme->currentIndex() == TabCheques)
        pedido.busqueda = ui->TxtBuscar->text();
    pedido.resumido = ui->ChkResumido->isChecked();
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // A day that cannot be read goes to the error dialog: Retry loads it
    // again, Abort and Ignore leave the grid with its two empty rows.
    ModGlobal::ReintentaLectura(base, [&] {
        return !tarvisol::notas::CargarDia(
            ui->MSFGAgenda, pedido, base, tarvisol::notas::HorarioAgenda::Configurado())
                    .fallo;
    });
    // The checklist's caption goes grey with its list while "Todos" is on show.
    ui->Label1->setEnabled(!tarvisol::notas::EsAgendaTodos(ModGlobal::AgendaActual));
    if (m_listaNotas)
        m_listaNotas->CargarNotasPendientes();
}

void frmMain::ImprimirAgenda()
{
    if (QPrinterInfo::defaultPrinter().isNull()) {
        tarvisol::MsgBox(QStringLiteral("No hay una impresora predeterminada instalada."),
            tarvisol::vb::vbOKOnly | tarvisol::vb::vbExclamation,
            QStringLiteral("Aviso al operador"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPrinter impresora(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    ImpresoraTwips papel(impresora);
    tarvisol::notas::ImprimirAgenda(papel, *ui->MSFGAgenda, ModGlobal::BaseDatos().Usuario,
        ui->MonthView1->selectedDate(), ModGlobal::AgendaActual,
        tarvisol::notas::HorarioAgenda::Configurado().laborales);
    QApplication::restoreOverrideCursor();
}

void frmMain::CargarContactos(const QString &busqueda)
{
    tarvisol::notas::CategoriasContacto c;
    c.clientes = ui->ChkOpciones_0->isChecked();
    c.proveedores = ui->ChkOpciones_1->isChecked();
    c.tecnicos = ui->ChkOpciones_2->isChecked();
    c.contactos = ui->ChkOpciones_3->isChecked();
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (!base.Conectado() || !m_comandosContactos)
        return;
    m_comandosContactos->Busqueda = busqueda;
    QList<tarvisol::notas::Contacto> contactos;
    for (;;) {
        bool ok = true;
        base.Errors().Clear();
        contactos = tarvisol::notas::BuscaContactos(
            base, c, m_ssTab1->currentIndex(), busqueda, &ok, m_comandosContactos->Orden());
        if (ok)
            break;
        // A list that cannot be read: Retry reads it again, Abort leaves the
        // grid as it was, Ignore goes on with no rows.
        const int respuesta = ModGlobal::MuestraError(
            { 1, base.Errors().PrimeraDescripcion(QStringLiteral("Error desconocido")), QString() });
        if (respuesta == tarvisol::vb::vbRetry)
            continue;
        if (respuesta != tarvisol::vb::vbIgnore)
            return;
        break;
    }
    tarvisol::notas::LlenaContactos(
        ui->MSFGContactos, contactos, tarvisol::notas::ColumnasContactos(c));
}

void frmMain::ExportarContacto()
{
    const int fila = ui->MSFGContactos->currentRow();
    if (fila < 0) {
        tarvisol::MsgBox(QStringLiteral("Elija un contacto de la lista."),
            tarvisol::vb::vbOKOnly | tarvisol::vb::vbInformation, QStringLiteral("Aviso al Usuario"));
        return;
    }
    QString motivo;
    const bool hecho = tarvisol::notas::ExportaContacto(
        tarvisol::notas::ContactoDeFila(*ui->MSFGContactos, fila),
        tarvisol::ClsInfoSistema::CarpetaTemporalPrivada(), tarvisol::tareas::AbreConEscritorio,
        &motivo);
    if (!hecho)
        tarvisol::MsgBox(QStringLiteral("No se pudo pasar el contacto a la libreta de direcciones.")
                + (motivo.isEmpty() ? QString() : QLatin1Char('\n') + motivo),
            tarvisol::vb::vbOKOnly | tarvisol::vb::vbExclamation,
            QStringLiteral("Aviso al Usuario"));
}

void frmMain::ExportarTareasOutlook()
{
    QTreeWidget *lista = ui->LvwDiario;
    auto columna = [lista](const char *titulo) {
        return tarvisol::ordenes::IndiceColumna(lista, QLatin1String(titulo)) - 1;
    };
    const int descripcion = columna("Descripcion");
    const int adicional = columna("Adicional");
    const int inicio = columna("Fh.Est.Inicio");
    QList<tarvisol::tareas::FilaCorreo> filas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lista->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        const auto texto = [item](int c) { return c >= 0 ? item->text(c) : QString(); };
        filas.append({ texto(descripcion), texto(adicional), texto(inicio) });
    }
    tarvisol::ClsProgreso &progreso = ModGlobal::Progreso();
    progreso.Muestra(QStringLiteral("Exportando Tareas a OutLook"), 1);
    // The rows walked before a cancel are the ones told about.
    int contadas = 0;
    QString motivo;
    const int creadas = tarvisol::tareas::ExportaTareasCorreo(
        filas, tarvisol::ClsInfoSistema::CarpetaTemporalPrivada(),
        tarvisol::tareas::AbreConEscritorio,
        [&progreso, &contadas](const QString &descripcion) {
            int detener = 0;
            progreso.Avanza(detener, descripcion);
            if (detener != 0)
                return false;
            ++contadas;
            return true;
        },
        &motivo);
    progreso.Cierra();
    tarvisol::MsgBox(tarvisol::tareas::MensajeExportacion(contadas, creadas, motivo),
        tarvisol::vb::vbOKOnly | tarvisol::vb::vbInformation, QStringLiteral("Aviso al Usuario"));
}
