#include "mainwindow/frmMain.h"
#include "mainwindow/comandos/AcopleTareas.h"
#include "mainwindow/comandos/ComandosMain.h"
#include "ui_frmMain.h"

#include "calendar/storage/FrmEtiquetas.h"
#include "calendar/agenda/CalendarioAgenda.h"
#include "calendar/agenda/ComandosCalendario.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/DatePicker.h"
#include "shared/ConfigFormulario.h"
#include "shared/Controles.h"
#include "shared/Tecnicos.h"
#include "notes/AgendaDiaria.h"
#include "notes/Contactos.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/IconosDiferidos.h"
#include "platform/widgets/PrimerPintado.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/SesionAparte.h"
#include "platform/widgets/ClsConsultas.h"
#include "printing/PrintRichText.h"
#include "session/Ayudantes.h"
#include "session/BarraEstado.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "tasks/editor/EditorTareas.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/lists/ListaTareas.h"
#include "workorders/lifecycle/TmrLqdcnOT.h"
#include "workorders/lists/ListaOrdenes.h"

#include <QCalendarWidget>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

namespace ctl = tarvisol::controles;
using tarvisol::ClsUtilidades::Val;

namespace {

QString Ini(const QString &clave, const QString &defecto)
{
    return ModGlobal::ArchivoIni().LeeValor(
        QLatin1String(ModGlobal::ArchivoIniPrograma), ModGlobal::ClaveMaquina, clave, defecto);
}

// A check box takes a stored number; a text that is no number leaves it as it is.
void PonCasilla(QCheckBox *c, const QString &valor)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?\\d+(\\.\\d*)?\\s*$"));
    if (!c || !numero.match(valor).hasMatch())
        return;
    const int v = int(Val(valor));
    if (v == 2)
        c->setCheckState(Qt::PartiallyChecked);
    else
        c->setChecked(v != 0);
}

// A settings key, read again on Retry of its error dialog. False when it
// could not be read: nothing then rests on its value.
bool LeeClave(const QString &clave, QString *valor)
{
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const int respuesta = ModGlobal::ReintentaLectura(base, [&] {
        bool leida = false;
        *valor = ModGlobal::IntentaLeerConfiguracion(base, clave, nullptr, &leida);
        return leida;
    }, 18, QStringLiteral("Cfg"));
    base.Errors().Clear();
    return respuesta == 0;
}

// A read of the load that failed leaves what it sets as it was; nobody is
// asked, and the error log says why.
bool AnotaSiFallo(tarvisol::db::ClsBaseDatos &base, const QString &que)
{
    if (base.Errors().isEmpty())
        return false;
    ModGlobal::AnotaLog(QStringLiteral("InicializarFormulario"),
        QStringLiteral("No se pudo leer ") + que + QStringLiteral(": ")
            + base.Errors().PrimeraDescripcion());
    base.Errors().Clear();
    return true;
}

} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::frmMain>())
    , m_calendario(new tarvisol::agenda::CalendarioAgenda(this))
{
    ui->setupUi(this);
    ModGlobal::CreaPanelesBarraEstado(ui->sbStatusBar);
    ui->wndDatePicker->AttachToCalendarControl(ui->CalendarControl);
    m_calendario->setControl(ui->CalendarControl);
    tarvisol::AnunciaCargaDiferida();
    // The check of the database file waits until what loads after the first
    // paint is loaded.
    ModGlobal::RetieneComprobacionArchivo();
    ConectaEditorEventos();
    CreaBarras();
    // Designed maximised; the size also holds where no window manager maximises.
    if (screen())
        setGeometry(screen()->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    // The month pickers and the calendar name days and months as the user's
    // desktop does (the program's locale, Spanish where the system has none).
    for (QCalendarWidget *c :
        { ui->MonthView1, ui->MonthView2, static_cast<QCalendarWidget *>(ui->wndDatePicker) })
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    ui->MSFGAgenda->horizontalHeader()->hide();
    ui->MSFGAgenda->verticalHeader()->hide();
    ui->MSFGAgenda->horizontalHeader()->setStretchLastSection(false);
    // The contacts grid has its heading row and no row-number column.
    ui->MSFGContactos->verticalHeader()->hide();

    // Change handlers run on every change of value, from the user or from code.
    connect(ui->ChkVerTodas, &QCheckBox::toggled, this,
        [this](bool marcado) { ui->LstTecnicos->setEnabled(!marcado); });
    connect(ui->chkTodas, &QCheckBox::toggled, this,
        [this](bool marcado) { ui->LstVen->setEnabled(!marcado); });
    connect(ui->CmdRefresh, &QPushButton::clicked, this, &frmMain::ClickRefresh);
    connect(ui->CmdRestaurar, &QPushButton::clicked, this, [this] {
        tarvisol::ordenes::RestauraColumnas(ui->lvwDB, ui->LblTotal->isVisibleTo(this));
    });
    for (int i = 0; i < 4; ++i) {
        if (auto *r = findChild<QRadioButton *>(QStringLiteral("OptOrdenes_%1").arg(i)))
            connect(r, &QRadioButton::clicked, this, [this] { CargarListV(false); });
    }
    ui->lvwDB->header()->setSectionsClickable(true);
    connect(ui->lvwDB->header(), &QHeaderView::sectionClicked, this, &frmMain::ClickColumnaOT);
    ui->lvwDB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ui->OptTipoAgenda_0, &QRadioButton::toggled, this, [this](bool si) {
        if (si)
            CargarDia();
    });
    connect(ui->OptTipoAgenda_1, &QRadioButton::toggled, this, [this](bool si) {
        if (si)
            CargarDia();
    });
    connect(ui->cboAgendas, &QComboBox::currentIndexChanged, this, [this](int indice) {
        if (indice >= 0)
            CargarDia();
    });
    connect(ui->ChkAviso, &QCheckBox::toggled, this,
        [](bool marcado) { tarvisol::notas::ClickAviso(marcado); });
    InstalaComandos();
    InstalaEditorTareas();
    InstalaOrdenes();
    InstalaAgenda();
    InstalaNotas();
    InstalaTareas();
    InstalaConsultasFiltros();
}

frmMain::~frmMain() = default;

QTabWidget *frmMain::SSTabInforme() const
{
    return ui->SSTabInforme;
}

QStatusBar *frmMain::sbStatusBar() const
{
    return ui->sbStatusBar;
}

void frmMain::CreaBarras()
{
    QStyle *estilo = style();
    m_toolbar1 = new QToolBar(this);
    m_toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar1->setIconSize(QSize(16, 16));
    // The keys of its buttons, then their texts; "Buscar" follows them.
    const std::pair<const char *, const char *> botones[] = { { "EXCEL", "Excel" },
        { "HTM", "Html" } };
    for (const auto &[clave, texto] : botones)
        m_toolbar1->addAction(QString::fromLatin1(texto))->setObjectName(QString::fromLatin1(clave));
    ui->LayToolbar1->addWidget(m_toolbar1);

    m_tbarTareas = new QToolBar(this);
    m_tbarTareas->setObjectName(QStringLiteral("TBarTareas"));
    ui->LayTBarTareas->addWidget(m_tbarTareas);

    m_toolbar4 = new QToolBar(this);
    m_toolbar4->setObjectName(QStringLiteral("Toolbar4"));
    m_toolbar4->setIconSize(QSize(20, 20));
    ui->LayToolbar4->addWidget(m_toolbar4);

    m_ssTab1 = new QTabBar(this);
    m_ssTab1->setObjectName(QStringLiteral("SSTab1"));
    m_ssTab1->setExpanding(false);
    QFont letraPestanas(QStringLiteral("Times New Roman"));
    letraPestanas.setStyleHint(QFont::Serif);
    m_ssTab1->setFont(letraPestanas);
    for (const QString &pestana : tarvisol::notas::PestanasContactos())
        m_ssTab1->addTab(pestana);
    ui->LaySSTab1->addWidget(m_ssTab1);

    // The image list of the export toolbar.
    const QIcon imagenes[] = { estilo->standardIcon(QStyle::SP_FileDialogDetailedView),
        estilo->standardIcon(QStyle::SP_FileDialogContentsView) };
    m_toolbar1->setProperty(
        "ImlList", QVariant::fromValue(QList<QIcon>(std::begin(imagenes), std::end(imagenes))));
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_cargado)
        Load();
}

bool frmMain::event(QEvent *event)
{
    const bool r = QMainWindow::event(event);
    // Once the first paint has been flushed the user sees the window: the
    // rest of the loading follows.
    if (event->type() == QEvent::Paint && m_diferidaPendiente)
        QTimer::singleShot(0, this, &frmMain::CargaDiferida);
    return r;
}

bool frmMain::Cargado()
{
    CargaDiferida();
    return m_cargado;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Unload();
    event->accept();
}

// ---- Load ---------------------------------------------------------------

void frmMain::Load()
{
    InicializarFormulario();
    m_cargado = true;
    if (ui->SSTabInforme->currentIndex() == TabOrdenes)
        ui->CmdContraer->hide();

    tarvisol::agenda::CalendarioAgenda &cal = *m_calendario;
    cal.DisableDragging_ForRecurrenceEvents = false;
    cal.DisableInPlaceCreateEvents_ForSaSu = false;
    cal.EnableScrollV_DayView = true;
    cal.EnableScrollH_DayView = true;
    cal.EnableScrollV_WeekView = true;
    cal.EnableScrollV_MonthView = true;
    cal.g_bUseBuiltInCalendarDialogs = false;
    cal.m_eActiveDataProvider = 2;

    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    ui->lblCaption->setText(QStringLiteral("Agenda de ") + base.Usuario);
    CargarAgendas();
    // The calendar sits on a tab of its own: it opens, and the reminders and
    // schedules are checked, once the user sees the window.
    m_diferidaPendiente = true;
}

void frmMain::CargaDiferida()
{
    if (!m_diferidaPendiente || m_descargado)
        return;
    m_diferidaPendiente = false;
    tarvisol::agenda::CalendarioAgenda &cal = *m_calendario;
    ui->CalendarControl->SetLabels(tarvisol::calendar::LeeEtiquetas());
    OpenProvider(tarvisol::agenda::CalendarioAgenda::ProveedorSQLServer,
        QStringLiteral("Provider=Custom;DSN=") + ModGlobal::BaseDatos().BaseDeDatos);
    cal.PreparaControl(QDate::currentDate());
    ui->wndDatePicker->setSelectedDate(QDate::currentDate());
    TmrLqdcnOT::ControlarCronogramas();
    CargarTBAgenda();
    cal.RestauraTema(ModGlobal::UsuarioSesion);
    // Once the repaints of what was just loaded have been handled, the work
    // held back until then is released (the file check, the statistics
    // session); a measured start has settled once it has been.
    QTimer::singleShot(0, this, [this] {
        // What is released may answer events while it works (a new
        // statistics database is laid out line by line): the user may close
        // the window meanwhile, and the window, deleted on close, be gone.
        const QPointer<frmMain> ventana(this);
        ModGlobal::SueltaComprobacionArchivo();
        tarvisol::VentanaAsentada();
        if (!ventana || m_descargado)
            return;
        // The pictures of the toolbars' icons, read the first time they are
        // drawn, are read now, a few at a time, so that a tab first shown
        // finds them ready.
        // The images a tab change gives the toolbars are given now (the
        // toolbars are on other tabs): the first change finds them in place.
        tarvisol::AnunciaTrabajoDiferido();
        if (m_comandos) {
            m_comandos->CargaIconos();
            m_comandos->RetienePaginasOcultas();
        }
        QList<QPair<QIcon, QSize>> iconos = tarvisol::IconosDeVentana(this);
        if (m_comandos)
            iconos += m_comandos->IconosPorCargar();
        tarvisol::LeeIconosEnReposo(this, iconos, [] { tarvisol::TrabajoDiferidoHecho(); });
    });
}

void frmMain::InicializarFormulario()
{
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    auto *tabs = ui->SSTabInforme;

    ModGlobal::CargaBarraEstado(ui->sbStatusBar, QString());
    FiltroTecnicos.clear();
    ModGlobal::ValidaConfiguracionRegional();
    m_impresor = std::make_unique<PrintRichText>();
    ui->MonthView1->setSelectedDate(QDate::currentDate());
    ui->MonthView2->setSelectedDate(QDate::currentDate().addMonths(1));
    base.Errors().Clear();
    const QString importe = base.BuscaValor(QStringLiteral("TA_USUARIOS"), base.Usuario,
        QStringLiteral("MuestraImporteOT"), QStringLiteral("Nombre"));
    // The lists' layout rests on what the window shows.
    if (AnotaSiFallo(base, QStringLiteral("MuestraImporteOT de ") + base.Usuario))
        ModGlobal::DisposicionSinLeer(this);
    ui->LblTotal->setVisible(ModGlobal::ConvierteBooleano(importe, false));
    ui->TxtBuscar->clear();
    setWindowTitle(ModGlobal::UsuarioSesion);

    // Placement in twips; the defaults follow the screen at this moment.
    const QRect pantalla = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    const int arriba = int(Val(
        Ini(QStringLiteral("DiarioTop"), QString::number(ctl::ATwips(pantalla.height()) - 5000))));
    const int izquierda = int(Val(
        Ini(QStringLiteral("DiarioLeft"), QString::number(ctl::ATwips(pantalla.width()) - 5000))));
    const int ancho = int(Val(Ini(QStringLiteral("DiarioWidth"), QStringLiteral("4695"))));
    const int alto = int(Val(Ini(QStringLiteral("DiarioHeight"), QStringLiteral("3375"))));

    PonCasilla(
        ui->ChkMostrar, Ini(QStringLiteral("MostrarOrdenesDeTrabajoUsuario"), QStringLiteral("0")));
    PonCasilla(
        ui->ChkVerTodas, Ini(QStringLiteral("MostrarOrdenesDeTrabajoTodas"), QStringLiteral("0")));
    PonCasilla(ui->ChkOpciones_0, Ini(QStringLiteral("Clientes"), QStringLiteral("1")));
    PonCasilla(ui->ChkOpciones_1, Ini(QStringLiteral("Proveedores"), QStringLiteral("1")));
    PonCasilla(ui->ChkOpciones_2, Ini(QStringLiteral("Tecnicos"), QStringLiteral("1")));
    PonCasilla(ui->ChkOpciones_3, Ini(QStringLiteral("Contactos"), QStringLiteral("1")));

    MantienePrioridad(base);
    tarvisol::tareas::PreparaColumnasTareas(base);

    base.Errors().Clear();
    TecnicoUsuario = base.BuscaValor(QStringLiteral("v_ta_tecnicos"), ModGlobal::UsuarioSesion,
        QStringLiteral("idtecnico"), QStringLiteral("usuarioasociado"));
    AnotaSiFallo(base, QStringLiteral("el técnico de ") + ModGlobal::UsuarioSesion);
    OcultaCliente = ModGlobal::ConvierteBooleano(
        base.BuscaValor(QStringLiteral("v_ta_tecnicos"), TecnicoUsuario,
            QStringLiteral("OcultarCliente"), QStringLiteral("idtecnico")),
        false);
    AnotaSiFallo(base, QStringLiteral("OcultarCliente del técnico ") + TecnicoUsuario);

    // The lists' columns are stored by their captions: one left unnamed is
    // not stored over the named one.
    QString alias;
    if (!LeeClave(QStringLiteral("Alias_Matricula"), &alias))
        ModGlobal::DisposicionSinLeer(this);
    alias = alias.trimmed();
    if (!alias.isEmpty()) {
        const QList<QWidget *> etiquetas = ctl::Arreglo(this, QStringLiteral("lblLabels"));
        const int i
            = tarvisol::ClsNavegaCampos::IndiceCampo(QStringLiteral("Matricula"), etiquetas);
        if (auto *l = i >= 0 ? qobject_cast<QLabel *>(etiquetas.at(i)) : nullptr)
            l->setText(alias);
    }

    if (windowState() == Qt::WindowNoState)
        setGeometry(ctl::APixeles(izquierda), ctl::APixeles(arriba), ctl::APixeles(ancho),
            ctl::APixeles(alto));

    InicializaListNov();
    InicializaListTareas();
    InicializaListV();
    tabs->setCurrentIndex(TabOrdenes);
    CargarTecnicos(ui->LstTecnicos);
    CargarTecnicos(ui->LstTec);
    cargarListStatus();

    for (const auto &[clave, defecto] : { std::pair { "HorarioAtencionDesde", "9:00" },
             std::pair { "HorarioAtencionHasta", "18:00" } })
        // Only a key read without a value takes the default.
        if (QString v; LeeClave(QLatin1String(clave), &v) && v.trimmed().isEmpty())
            ModGlobal::GrabaDfg(QLatin1String(clave), QLatin1String(defecto), QString(), false,
                QStringLiteral("DATOS"));
    bool minutosLeidos = false;
    const int minutos = tarvisol::notas::MinutosAgenda(&minutosLeidos);

    // Today's slots, once a day for the whole workstation group.
    const QDateTime hoy(QDate::currentDate(), QTime(0, 0));
    RsAgenda = tarvisol::notas::AgendaDelDia(base, hoy);
    AnotaSiFallo(base, QStringLiteral("la agenda del día"));
    // Laying out checks again inside its own transaction whether the day has
    // its slots: an unread day lays none twice.
    // Slots are laid at the minutes configured or not here: the day agenda's
    // own load lays them once it reads them.
    if (RsAgenda.Eof() && minutosLeidos
        && tarvisol::notas::JX_CREARAGENDA(base, ui->MonthView1->selectedDate(), minutos) < 0)
        base.Errors().Clear(); // told in the error log

    if (!ModGlobal::UsuarioSesion.isEmpty())
        ui->OptTipoAgenda_1->setChecked(true);
    else
        ui->OptTipoAgenda_0->setChecked(true);
    CargarDia();
    PonCasilla(ui->ChkAviso, Ini(QStringLiteral("AvisoAlarma"), QStringLiteral("0")));

    tabs->setTabVisible(TabTareas, true);
    CargarAgendas();
    ConfigurarBotonesTareas();
    tabs->setTabVisible(TabSolicitudes, true);
    LimpiarTarea();
    ModGlobal::CargaConfigFormulario(this, QString(), QString());

    QString periodo;
    const QString rango = ModGlobal::Cfg(
        QStringLiteral("FILTROFECHA_") + ModGlobal::UsuarioSesion, &periodo, &m_rangoLeido);
    if (m_rangoLeido) {
        const int arroba = rango.indexOf(QLatin1Char('@'));
        ui->FhOcx1->CargarPeriodo(periodo, arroba >= 0 ? rango.left(arroba) : QString(),
            arroba >= 0 ? rango.mid(arroba + 1) : rango);
    }

    for (int t : { TabCheques, TabContactos, TabSolicitudes, TabTareas })
        tabs->setTabVisible(t, true);
    for (int t : { TabMemos, TabNovedades, TabSaldos })
        tabs->setTabVisible(t, false);

    if (auto *top = qobject_cast<QLineEdit *>(CampoTop()))
        // Blank or 0 asks for the default; a text that is no count stays,
        // for the list to refuse.
        if (const auto t = tarvisol::ordenes::LeeTopDeFiltro(top->text());
            !t.rechazado && t.limite == 500)
            top->setText(QStringLiteral("500"));

    const auto imagenes = m_toolbar1->property("ImlList").value<QList<QIcon>>();
    const auto acciones = m_toolbar1->actions();
    for (int i = 0; i < acciones.size() && i < imagenes.size(); ++i)
        acciones.at(i)->setIcon(imagenes.at(i));

    CargarListV(true);
    tabs->setTabVisible(TabMemos, false);
    tabs->setTabVisible(TabCheques, false);
    ModGlobal::AplicaIconoYEstilo(this);
}

// The priority column of day records and voucher tasks, added with default 2
// on databases that lack it.
void frmMain::MantienePrioridad(tarvisol::db::ClsBaseDatos &base)
{
    tarvisol::tareas::MantienePrioridad(base);
}

QWidget *frmMain::CampoTop() const
{
    const QList<QWidget *> campos = ctl::Arreglo(this, QStringLiteral("TxtFields"));
    const int i = tarvisol::ClsNavegaCampos::IndiceCampo(QStringLiteral("TOP"), campos);
    return i >= 0 ? campos.at(i) : nullptr;
}

// ---- Unload -------------------------------------------------------------

void frmMain::Unload()
{
    if (m_descargado || !m_cargado)
        return;
    // The layouts a tab change asked to save and not yet saved.
    if (m_columnasPorGrabar) {
        m_columnasPorGrabar = false;
        GrabaColumnas();
    }
    // Layouts saved earlier are on disk before the program goes on to end.
    tarvisol::ClsArchivoIni::EsperaEscrituras();
    m_descargado = true;
    // A summary still being read is stopped.
    m_lectorResumen.reset();
    m_calendario->GuardaYCierra();
    // Closed before the calendar opened: its reminders setting stays as it was.
    if (!m_diferidaPendiente)
        tarvisol::agenda::CalendarioAgenda::GrabaRecordatoriosHabilitados(
            ui->CalendarControl->RemindersActive());
    m_comandosCalendario->DescargaRecordatorios();

    // Both lists hold the same entries; the task tab's selection is the one kept.
    const QString archivo = QLatin1String(ModGlobal::ArchivoIniPrograma);
    for (int i = 0; i < ui->LstTecnicos->count() && i < ui->LstTec->count(); ++i) {
        const QListWidgetItem *item = ui->LstTec->item(i);
        ModGlobal::ArchivoIni().GrabaValor(archivo, ModGlobal::ClaveMaquina, item->text(),
            item->checkState() == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False"));
    }
    m_impresor.reset();
    GuardaAlCerrar();
    // The box of a save told "se lo preguntará al servidor" promised an
    // answer: the program asks once more now, and tells what it knows.
    ModGlobal::AvisaGuardadosAlCerrar();

    // The planner's end: settings another program kept from the file until
    // now are not lost unseen.
    const QString sinGrabar = tarvisol::ClsArchivoIni::AvisoDeCambiosSinGrabar();
    if (!sinGrabar.isEmpty())
        tarvisol::MsgBox(sinGrabar, tarvisol::vb::vbExclamation, QStringLiteral("Atención"));
}

void frmMain::GuardaAlCerrar()
{
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const FhOcx *rango = ui->FhOcx1;
    // The range the user had; none when he never chose one, so that the
    // next start lists the same tasks (an untouched control shows no dates).
    // Typed dates have no named period: the period kept from an earlier
    // close goes, or it would come back beside them.
    const bool grabaRango = m_rangoLeido || rango->RangoElegido;
    // Stored together: a database another workstation holds is waited for
    // once, at the start, and what could not be stored is told once the
    // transaction is closed. Its reason is its own: what an earlier action
    // left in the session's errors is not.
    base.Errors().Clear();
    bool ok = base.IniciarTransaccionEscritura();
    QString motivo;
    if (ok && !ModGlobal::GrabaConfigFormulario(this, QString(), QString())) {
        ok = false;
        motivo = base.Errors().PrimeraDescripcion();
    }
    QString causaRango;
    if (ok && grabaRango
        && !ModGlobal::GrabaConfiguracion(base,
            QStringLiteral("FILTROFECHA_") + ModGlobal::UsuarioSesion,
            rango->RangoElegido ? rango->Fh_Desde + QLatin1Char('@') + rango->Fh_Hasta : QString(),
            rango->RangoElegido ? rango->PeriodoSeleccionado : QString(), false,
            QStringLiteral("DATOS"), true, true, &causaRango)) {
        ok = false;
        motivo = QStringLiteral("no se pudo guardar el per\u00edodo de fechas de las tareas: ")
            + causaRango;
    }
    if (ok && base.ConfirmarTransaccion())
        return;
    if (motivo.isEmpty())
        motivo = base.Errors().PrimeraDescripcion();
    if (base.EnTransaccion())
        base.DeshacerTransaccion();
    base.Errors().Clear();
    const QString texto = ModGlobal::TextoDisposicionNoGuardada(base, motivo);
    ModGlobal::AnotaLog(QStringLiteral("Unload"), texto);
    tarvisol::MsgBox(texto, tarvisol::vb::vbExclamation, QStringLiteral("Aviso al operador"));
}

// ---- Technician lists ------------------------------------------------------

void frmMain::CargarTecnicos(QListWidget *lst)
{
    tarvisol::tecnicos::CargarTecnicos(lst);
}

QString frmMain::FnTecnicos(QListWidget *lst)
{
    return tarvisol::tecnicos::FnTecnicos(lst);
}

void frmMain::Obtienebancospropios(QString &resultado)
{
    resultado = tarvisol::tecnicos::Obtienebancospropios();
}

// ---- Services of the tabs --------------------------------------------------

bool frmMain::OpenProvider(int eDataProviderType, const QString &strConnectionString)
{
    const bool abierto = m_calendario->OpenProvider(eDataProviderType, strConnectionString);
    ui->wndDatePicker->Redraw();
    return abierto;
}

void frmMain::CargarAgendas()
{
    tarvisol::agenda::CalendarioAgenda::CargarAgendas(ui->cboAgendas, ModGlobal::UsuarioSesion);
}

void frmMain::InicializaListV()
{
    tarvisol::ordenes::InicializaListV(this, ui->lvwDB, ui->LblTotal->isVisibleTo(this));
}

void frmMain::CargarListV(bool PrimeraVez)
{
    Q_UNUSED(PrimeraVez)
    if (!ModGlobal::ModuloOrdenDeTrabajo)
        return;
    // A row limit that is no count is refused before the list is touched.
    if (!tarvisol::ordenes::CompruebaTop(qobject_cast<QLineEdit *>(CampoTop())))
        return;
    // So is a date box holding no date, rather than listing every date.
    for (const char *campo : { "FechaDesdeot", "FechaHastaot" }) {
        const QList<QWidget *> campos = ctl::Arreglo(this, QStringLiteral("TxtFields"));
        const int i = tarvisol::ClsNavegaCampos::IndiceCampo(QLatin1String(campo), campos);
        if (i >= 0
            && !tarvisol::ordenes::CompruebaFechaDeFiltro(qobject_cast<QLineEdit *>(campos.at(i))))
            return;
    }
    InicializaListV();
    if (OrdenColumna.trimmed().isEmpty())
        OrdenColumna = ModGlobal::ArchivoIni().LeeValor(QLatin1String(ModGlobal::ArchivoIniPrograma),
            ModGlobal::ClaveMaquina, QStringLiteral("ColumnOrder"));
    tarvisol::ordenes::FiltroOrdenes filtro;
    if (!ui->ChkVerTodas->isChecked()) {
        FiltroTecnicos = tarvisol::ordenes::FiltroTecnicosOT(false, ui->LstTecnicos);
        // The codes go to the database as bound values, never as SQL text.
        if (!FiltroTecnicos.trimmed().isEmpty())
            filtro.tecnicos = tarvisol::tecnicos::CodigosElegidos(ui->LstTecnicos);
    }
    // The first option chosen, tested in the order pending, finished, invoiced.
    filtro.estado = 2;
    for (int i : { 0, 1, 3 }) {
        if (auto *r = findChild<QRadioButton *>(QStringLiteral("OptOrdenes_%1").arg(i));
            r && r->isChecked()) {
            filtro.estado = i;
            break;
        }
    }
    filtro.fechaDesde = CampoOT("FechaDesdeot");
    filtro.fechaHasta = CampoOT("FechaHastaot");
    filtro.cliente = CampoOT("Clienteot");
    filtro.matricula = CampoOT("MatriculaOT");
    filtro.top = CampoOT("TOP");
    filtro.contenido = CampoOT("Contenidoot");
    filtro.agrupar = ui->ChkAgruparCliente->isChecked();
    filtro.codigoEstado = ui->TXTSTATUS->text();
    filtro.ocultaCliente = OcultaCliente;
    filtro.muestraImportes = ui->LblTotal->isVisibleTo(this);
    filtro.ordenColumna = OrdenColumna;
    tarvisol::ordenes::CargaOrdenes(ui->lvwDB, filtro, ui->LblTotal);
}

QString frmMain::CampoOT(const char *dataField) const
{
    const QList<QWidget *> campos = ctl::Arreglo(this, QStringLiteral("TxtFields"));
    const int i = tarvisol::ClsNavegaCampos::IndiceCampo(QLatin1String(dataField), campos);
    const auto *caja = i >= 0 ? qobject_cast<QLineEdit *>(campos.at(i)) : nullptr;
    return caja ? caja->text() : QString();
}

int frmMain::IndiceColumnaOT(const QString &Caption) const
{
    return tarvisol::ordenes::IndiceColumna(ui->lvwDB, Caption);
}

int frmMain::IndiceColumnaNP(const QString &Caption) const
{
    return tarvisol::ordenes::IndiceColumna(ui->LvwNP, Caption);
}

void frmMain::ClickColumnaOT(int columna)
{
    bool recarga = false;
    OrdenColumna = tarvisol::ordenes::CriterioDeColumna(
        ui->lvwDB->headerItem()->text(columna), OrdenColumna, &recarga);
    if (!recarga) {
        ui->lvwDB->sortItems(columna, Qt::AscendingOrder);
        ui->lvwDB->setSortingEnabled(true);
        return;
    }
    ui->lvwDB->setSortingEnabled(false);
    CargarListV(false);
}

void frmMain::ClickRefresh()
{
    GrabaColumnas();
    // A server out of reach is told once, by the list's read right after
    // (whose dialog offers Retry), not by the layout's store first.
    ModGlobal::GrabaConfigFormulario(this, QString(), QString(), true);
    CargarListV(false);
}

void frmMain::GrabaColumnas()
{
    const QString archivo = QLatin1String(ModGlobal::ArchivoIniPrograma);
    QList<QPair<QString, QString>> valores;
    auto graba = [&](const char *clave, const QCheckBox *c) {
        valores.append({ QLatin1String(clave), QString::number(c->isChecked() ? 1 : 0) });
    };
    graba("MostrarOrdenesDeTrabajoUsuario", ui->ChkMostrar);
    graba("MostrarOrdenesDeTrabajoTodas", ui->ChkVerTodas);
    graba("Clientes", ui->ChkOpciones_0);
    graba("Proveedores", ui->ChkOpciones_1);
    graba("Tecnicos", ui->ChkOpciones_2);
    graba("Contactos", ui->ChkOpciones_3);
    valores.append({ QStringLiteral("ConsInforme_WindState"),
        QString::number(isMaximized() ? 2 : isMinimized() ? 1 : 0) });
    ModGlobal::ArchivoIni().GrabaValores(archivo, ModGlobal::ClaveMaquina, valores);

    tarvisol::ordenes::GrabaListasIni(ui->lvwDB, ui->LstTecnicos, OrdenColumna,
        ui->chkTodas->isChecked(), ui->LvwNP, ui->LstVen);
}

void frmMain::CargarVendedores(QListWidget *lst)
{
    tarvisol::ordenes::CargarVendedores(lst);
}

void frmMain::ConfigurarBotonesTareas()
{
    tarvisol::tareas::ConfigurarBotonesTareas(m_tbarTareas);
    m_panelTareas->PonBarra(m_tbarTareas);
    // The dock buttons exist now: they are tied to the docking and the panel
    // goes to the user's side without waiting for a change of size.
    if (m_acople && ModGlobal::BaseDatos().Conectado())
        m_acople->Redimensiona();
}

void frmMain::LimpiarTarea()
{
    VaciaFiltrosListas();
    tarvisol::tareas::EditorTarea &editor = m_panelTareas->Editor();
    editor.TecnicoUsuario = TecnicoUsuario;
    editor.ListaPendientes = ListaPendientes();
    editor.LimpiarTarea();
    m_panelTareas->Muestra();
}

void frmMain::VaciaFiltrosListas()
{
    // The other lists' filter boxes are emptied with the editor; the task
    // list keeps its date range and client.
    const QList<QWidget *> cajas = ctl::Arreglo(this, QStringLiteral("TxtFields"));
    for (QWidget *w : cajas) {
        const QString campo = ctl::CampoDatos(w);
        auto *caja = qobject_cast<QLineEdit *>(w);
        if (caja
            && !QStringList { QStringLiteral("FechaDesde"), QStringLiteral("FechaHasta"),
                   QStringLiteral("Cliente") }
                    .contains(campo, Qt::CaseInsensitive))
            caja->clear();
    }
    if (auto *sot = findChild<QLineEdit *>(QStringLiteral("TxtFields_MatriculaSOT")))
        sot->clear();
}


