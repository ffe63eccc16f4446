// The tasks tab: the task list with its filters, columns and sort, the
// summary grid beside it and its drill-down, and the list's own toolbar.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "calendar/agenda/ComandosCalendario.h"
#include "mainwindow/comandos/AcopleTareas.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ErrObject.h"
#include "platform/core/TextoRtf.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ErroresMotor.h"
#include "platform/database/SesionAparte.h"
#include "platform/widgets/ClsConsultas.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsProgreso.h"
#include "printing/ExportarListas.h"
#include "printing/ImpresionOrdenes.h"
#include "printing/PrintRichText.h"
#include "session/Ayudantes.h"
#include "session/ErrorDeBase.h"
#include "session/MenuExes.h"
#include "session/ModGlobal.h"
#include "shared/ConfigFormulario.h"
#include "shared/Controles.h"
#include "shared/Tecnicos.h"
#include "tasks/editor/EditorTareas.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/editor/frmDescAdicional.h"
#include "tasks/editor/frmTareaAdd.h"
#include "tasks/lists/CargaTarea.h"
#include "tasks/lists/ComandosListaTareas.h"
#include "tasks/lists/ListaTareas.h"
#include "tasks/lists/ResumenTareas.h"
#include "workorders/lifecycle/FrmStatusChange.h"
#include "workorders/lifecycle/FrmVerHistorialEstados.h"
#include "workorders/lists/ListaOrdenes.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <utility>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace ctl = tarvisol::controles;
namespace tareas = tarvisol::tareas;

// The toolbars' print image.
constexpr int ImagenImprimir = 11;

namespace {

// Saves the task list's layout whenever the list loses the focus.
class GuardaAlSalir : public QObject
{
public:
    GuardaAlSalir(QWidget *formulario, QObject *padre)
        : QObject(padre)
        , m_formulario(formulario)
    {
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::FocusOut)
            ModGlobal::GrabaConfigFormulario(m_formulario, QString(), QStringLiteral("lvwdiario"));
        return QObject::eventFilter(objeto, evento);
    }

private:
    QWidget *m_formulario;
};

} // namespace

// What the task list's commands open: the windows of this program over the
// main window, its printout and its reload.
class frmMain::VentanasTareas : public tareas::VentanasListaTareas
{
public:
    explicit VentanasTareas(frmMain *ventana)
        : m_ventana(ventana)
    {
    }

    int Modo() const override { return m_ventana->ModoTareas(); }
    void InsertarTareas(const QString &sucursal, const QString &numero, const QString &letra) override
    {
        if (m_ventana->InsertarTareasOrden)
            m_ventana->InsertarTareasOrden(sucursal, numero, letra);
    }
    bool EditarAdicional(const QString &tabla, const QString &id, QString &texto) override
    {
        tareas::frmDescAdicional ventana(m_ventana);
        ventana.Tabla = tabla;
        ventana.id = id;
        ventana.txtAdic->setPlainText(tareas::TextoObservaciones(texto));
        ventana.exec();
        if (ventana.Cancelado || ventana.result() != QDialog::Accepted)
            return false;
        texto = ventana.txtAdic->toPlainText();
        return true;
    }
    QString EligeTecnico() override
    {
        tarvisol::ClsConsultas &c = ModGlobal::Consultas();
        c.ColumnaClave = QStringLiteral("IdTecnico");
        if (!c.Muestra(QLatin1String(tarvisol::tecnicos::SqlTecnicos),
                { QStringLiteral("C\u00f3digo"), QStringLiteral("Nombre") },
                QStringLiteral("T\u00e9cnicos")))
            return {};
        return c.Valor();
    }
    void ImprimirTarea() override { m_ventana->ImprimirTarea(); }
    void CambiarEstado(const QString &nroOT, const QString &tarea) override
    {
        tarvisol::ciclo::FrmStatusChange estado(m_ventana);
        estado.pOT = nroOT;
        estado.pTarea = tarea;
        estado.exec();
    }
    void HistorialEstados(const QString &nroOT, const QString &tarea) override
    {
        tarvisol::ciclo::FrmVerHistorialEstados historial(m_ventana);
        historial.pOT = nroOT;
        historial.pTarea = tarea;
        historial.exec();
    }
    void Entrega(const QString &programa, const QString &parametro) override
    {
        qint64 id = 0;
        ModGlobal::MenuExes(programa, parametro, id);
    }
    QString &TecnicoUsuario() override { return m_ventana->TecnicoUsuario; }
    QString FiltroTecnicos() const override { return m_ventana->FiltroTecnicos; }
    // A command changed tasks: both lists show what is stored.
    void Recargar() override
    {
        m_ventana->CargarListTareas(false);
        m_ventana->CargarListV(false);
    }

private:
    frmMain *m_ventana;
};


namespace {

// Runs `f` once the events already queued have been handled, the window's
// pending repaint among them. A repaint is posted at low priority, so a
// zero-time timer would run before it and the window would wait for `f`.
// The events posted while the queue is handled wait for its next turn, when
// the timers and input that came meanwhile are handled too: with `turnos`
// above 1, `f` waits that many turns (after the turn that paints, not in it).
class LlamadaTrasLaPintura : public QObject
{
public:
    LlamadaTrasLaPintura(QObject *dueno, std::function<void()> f, int turnos)
        : QObject(dueno)
        , m_f(std::move(f))
        , m_turnos(turnos)
    {
    }

    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (--m_turnos > 0) {
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
            return true;
        }
        std::function<void()> f = std::move(m_f);
        deleteLater();
        if (f)
            f();
        return true;
    }

private:
    std::function<void()> m_f;
    int m_turnos;
};

void TrasLaPintura(QObject *dueno, std::function<void()> f, int turnos = 1)
{
    QCoreApplication::postEvent(new LlamadaTrasLaPintura(dueno, std::move(f), turnos),
        new QEvent(QEvent::User), Qt::LowEventPriority);
}

} // namespace

void frmMain::InstalaTareas()
{
    InsertarTareasOrden = [this](const QString &sucursal, const QString &numero, const QString &letra) {
        tareas::frmTareaAdd::InsertaEnOrden(this, sucursal + numero + letra);
    };
    m_ventanasTareas = std::make_shared<VentanasTareas>(this);
    m_comandosTareas = new tareas::ComandosListaTareas(ui->LvwDiario, *m_ventanasTareas, this);
    const auto recargaPorOpcion = [this] {
        if (!m_cargado || ui->SSTabInforme->currentIndex() != TabTareas)
            return;
        CargarListTareas(false);
        const auto acciones = m_tbarTareas->actions();
        for (QAction *a : acciones)
            if (a->objectName() == QLatin1String("Guardar"))
                a->setEnabled(true);
    };
    // Whether the option pressed was the one chosen already: its click
    // changes nothing, and still reloads.
    auto yaElegida = std::make_shared<bool>(false);
    for (int i = 0; i < 4; ++i) {
        auto *r = findChild<QRadioButton *>(QStringLiteral("OptTareas_%1").arg(i));
        if (!r)
            continue;
        // An option chosen by the user or by the summary's drill-down reloads
        // the list, once the tab has been shown.
        connect(r, &QRadioButton::toggled, this, [this, recargaPorOpcion](bool elegida) {
            // The editor's "Borrar" follows the list on show.
            m_panelTareas->Editor().ListaPendientes = ListaPendientes();
            if (elegida)
                recargaPorOpcion();
        });
        connect(r, &QRadioButton::pressed, this, [r, yaElegida] { *yaElegida = r->isChecked(); });
        connect(r, &QRadioButton::clicked, this, [recargaPorOpcion, yaElegida] {
            if (std::exchange(*yaElegida, false))
                recargaPorOpcion();
        });
    }
    connect(ui->ChkTodos, &QCheckBox::toggled, this,
        [this](bool marcado) { ui->LstTec->setEnabled(!marcado); });
    connect(ui->LvwDiario->header(), &QHeaderView::sectionClicked, this, [this](int columna) {
        if (tareas::ClickColumnaTareas(ui->LvwDiario, columna, OrdenColumna))
            CargarListTareas(false);
    });
    ui->LvwDiario->installEventFilter(new GuardaAlSalir(this, this));
    connect(ui->MsfgTarea, &QTableWidget::cellDoubleClicked, this,
        [this](int fila, int) { DesgloseResumen(fila); });
    connect(ui->CmdContraer, &QPushButton::clicked, this, &frmMain::ClickContraer);
    // Choosing a row, by the mouse or the keys, shows it in the editor.
    auto elige = [this](QTreeWidgetItem *item) {
        const int columna = IndiceColumnaTareas(QStringLiteral("ID"));
        if (!item || columna < 1)
            return;
        QString id = item->text(columna - 1);
        CargarTarea(id);
    };
    connect(ui->LvwDiario, &QTreeWidget::itemClicked, this,
        [elige](QTreeWidgetItem *item) { elige(item); });
    connect(ui->LvwDiario, &QTreeWidget::currentItemChanged, this,
        [this, elige](QTreeWidgetItem *item) {
            if (ui->LvwDiario->hasFocus() && !(QApplication::mouseButtons() & Qt::LeftButton))
                elige(item);
        });

    // The list's own toolbar: "Actualizar" is the one way to read the list
    // again after the editor has saved.
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("TbarToolsTareas"));
    barra->setIconSize(QSize(16, 16));
    QAction *actualizar
        = barra->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Actualizar"));
    actualizar->setObjectName(QStringLiteral("Refresh"));
    actualizar->setToolTip(QStringLiteral("Vuelve a cargar la lista de tareas"));
    connect(actualizar, &QAction::triggered, this, [this] {
        NoRecargarTareas = false;
        m_panelTareas->Editor().TareaGrabada = false;
        CargarListTareas(false);
    });
    // "Imprimir " prints the selected task's work order; its menu holds the
    // other printouts and the exports of the list.
    auto *menu = new QMenu(barra);
    menu->setObjectName(QStringLiteral("MnuImprimirTareas"));
    const std::pair<const char *, const char *> items[] = { { "Imprimir Detalle", "Detalle" },
        { "Exportar Excel", "Todos" }, { "Imprimir Seleccion", "Seleccion" },
        { "Imprimir C.Porte Interna", "Cporte" } };
    for (const auto &[titulo, clave] : items) {
        QAction *a = menu->addAction(QString::fromUtf8(titulo));
        a->setObjectName(QLatin1String(clave));
        connect(a, &QAction::triggered, this,
            [this, clave = QString::fromLatin1(clave)] { ComandoImpresionTareas(clave); });
    }
    QAction *imprimir = barra->addAction(
        tarvisol::agenda::ImagenBarra(ImagenImprimir), QStringLiteral("Imprimir "));
    imprimir->setObjectName(QStringLiteral("Imprimir"));
    imprimir->setToolTip(QStringLiteral("Opciones de Impresion"));
    imprimir->setMenu(menu);
    if (auto *boton = qobject_cast<QToolButton *>(barra->widgetForAction(imprimir)))
        boton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(imprimir, &QAction::triggered, this, &frmMain::Imprimir);
    ui->LayTBarTareas->addWidget(barra);
}

void frmMain::Imprimir()
{
    const QTreeWidgetItem *item = ui->LvwDiario->currentItem();
    if (!item)
        return;
    const int tarea = IndiceColumnaTareas(QStringLiteral("Tarea"));
    tarvisol::impresion::ImprimeOrdenDeTarea(item->data(0, Qt::UserRole).toString(),
        tarea > 0 ? item->text(tarea - 1) : QString());
}

void frmMain::ComandoImpresionTareas(const QString &clave)
{
    auto es = [&clave](const char *k) {
        return clave.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    };
    if (es("Detalle")) {
        Imprimir();
    } else if (es("Todos") || es("Seleccion")) {
        ModExportarExcel::ExportarListView(ui->LvwDiario, true, es("Seleccion"));
    } else if (es("CPorte")) {
        const int id = IndiceColumnaTareas(QStringLiteral("ID"));
        QStringList ids;
        for (int i = 0; i < ui->LvwDiario->topLevelItemCount() && id > 0; ++i) {
            const QTreeWidgetItem *item = ui->LvwDiario->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked)
                ids << item->text(id - 1);
        }
        tarvisol::impresion::ImprimePorteServicio(ids, ModGlobal::CarpetaPrograma);
    }
}

void frmMain::InicializaListTareas()
{
    const QList<QWidget *> etiquetas = ctl::Arreglo(this, QStringLiteral("lblLabels"));
    const int i = tarvisol::ClsNavegaCampos::IndiceCampo(QStringLiteral("Matricula"), etiquetas);
    QString titulo = QStringLiteral("Matricula:");
    if (auto *l = i >= 0 ? qobject_cast<QLabel *>(etiquetas.at(i)) : nullptr)
        titulo = l->text();
    tareas::InicializaListTareas(this, ui->LvwDiario, ModoTareas(), titulo.trimmed());
}

int frmMain::ModoTareas() const
{
    for (int i = 0; i < 4; ++i) {
        const auto *r = findChild<QRadioButton *>(QStringLiteral("OptTareas_%1").arg(i));
        if (r && r->isChecked())
            return i;
    }
    return tareas::ModoPendientes;
}

int frmMain::IndiceColumnaTareas(const QString &Caption) const
{
    return tareas::IndiceColumnaTareas(ui->LvwDiario, Caption);
}

QLineEdit *frmMain::CampoTareas(const QString &dataField) const
{
    const QList<QWidget *> campos = ctl::Arreglo(ui->FraFiltrosTareas, QStringLiteral("TxtFields"));
    const int i = tarvisol::ClsNavegaCampos::IndiceCampo(dataField, campos);
    return i >= 0 ? qobject_cast<QLineEdit *>(campos.at(i)) : nullptr;
}

tareas::FiltroTareas frmMain::FiltroDeTareas()
{
    tareas::FiltroTareas f;
    f.modo = ModoTareas();
    f.alta = ui->chkPri_Alta->isChecked();
    f.intermedia = ui->chkPri_Intermedia->isChecked();
    f.baja = ui->chkPri_Baja->isChecked();
    f.otras = ui->chkPri_Finalizada->isChecked();
    // The range's open ends stand in the hidden date fields as far dates.
    QLineEdit *desde = CampoTareas(QStringLiteral("fechadesde"));
    QLineEdit *hasta = CampoTareas(QStringLiteral("fechahasta"));
    if (desde) {
        desde->setText(ui->FhOcx1->Fh_Desde);
        if (desde->text().isEmpty())
            desde->setText(QLatin1String(tareas::FechaDesdeAbierta));
        f.fechaDesde = desde->text();
    }
    if (hasta) {
        hasta->setText(ui->FhOcx1->Fh_Hasta);
        if (hasta->text().isEmpty())
            hasta->setText(QLatin1String(tareas::FechaHastaAbierta));
        f.fechaHasta = hasta->text();
    }
    auto texto = [this](const char *campo) {
        const QLineEdit *c = CampoTareas(QLatin1String(campo));
        return c ? c->text() : QString();
    };
    f.cliente = texto("Cliente");
    f.tarea = texto("TAREAS");
    f.matricula = texto("Matri");
    // The row limit is the work-order tab's "TOP" box.
    if (auto *caja = qobject_cast<QLineEdit *>(CampoTop()))
        f.top = caja->text();
    f.todosTecnicos = ui->ChkTodos->isChecked();
    // "Todos" is no technician filter: none is kept to be handed on (the
    // daily work's technician) from a load before it.
    FiltroTecnicos = tareas::FiltroTecnicosTareas(f.todosTecnicos, ui->LstTec);
    if (!FiltroTecnicos.trimmed().isEmpty())
        f.tecnicos = tarvisol::tecnicos::CodigosElegidos(ui->LstTec);
    f.campoOrden = OrdenColumna;
    return f;
}

void frmMain::CargarListTareasTrasLaPintura()
{
    if (m_listaPendiente)
        return;
    m_listaPendiente = true;
    // The turn after the one that paints the tab's page: the click, the
    // paint and the read are each answered on their own.
    TrasLaPintura(
        this,
        [this] {
            if (!m_listaPendiente || m_descargado)
                return;
            CargarListTareas(false);
        },
        2);
}

void frmMain::GrabaColumnasPronto()
{
    if (m_columnasPorGrabar)
        return;
    m_columnasPorGrabar = true;
    // Half a second later: after the click, the tab's paint and its list's
    // read have each been answered. The widths are taken here; the file is
    // written on a thread of its own, so a disk that is slow to confirm the
    // write keeps no click waiting.
    QTimer::singleShot(EsperaGrabaColumnasMs, this, [this] {
        if (!m_columnasPorGrabar || m_descargado)
            return;
        m_columnasPorGrabar = false;
        const tarvisol::ClsArchivoIni::EscrituraEnSegundoPlano detras;
        GrabaColumnas();
    });
}

void frmMain::CargarListTareas(bool Restaurar)
{
    Q_UNUSED(Restaurar)
    // A load asked for meanwhile (an option chosen) is the one waiting.
    m_listaPendiente = false;
    GrabaColumnasPronto();
    if (NoRecargarTareas)
        return;
    // The row limit stands in the work-order tab's "TOP" box: one that is no
    // count is refused there, its tab shown, before the list is touched.
    if (auto *top = qobject_cast<QLineEdit *>(CampoTop());
        top && tarvisol::ordenes::LeeTopDeFiltro(top->text()).rechazado) {
        ui->SSTabInforme->setCurrentIndex(TabOrdenes);
        tarvisol::ordenes::CompruebaTop(top);
        return;
    }
    // A bound of the date range that is no date is refused as Enter refuses
    // it, on the tab with the caret in its box, before the list is touched:
    // the list would be read without that bound.
    if (QLineEdit *caja = ui->FhOcx1->CajaIlegible()) {
        ui->SSTabInforme->setCurrentIndex(TabTareas);
        ui->FhOcx1->RechazaFecha(caja);
        return;
    }
    // The reload a save asks for runs without the progress window.
    bool sinProgreso = false;
    if (m_panelTareas) {
        sinProgreso = m_panelTareas->Editor().TareaGrabada;
        m_panelTareas->Editor().TareaGrabada = false;
    }
    const tareas::FiltroTareas f = FiltroDeTareas();
    tarvisol::ClsProgreso &progreso = ModGlobal::Progreso();
    const QString espere = QStringLiteral("Espere por Favor...");
    int detener = 0;
    auto avanza = [&](const QString &caption) {
        progreso.Avanza(detener, caption, espere);
        return detener == 0;
    };
    ui->LvwDiario->clear();
    const QDateTime ahora = ModGlobal::ObtieneFechaServidor();
    tareas::ResultadoTareas r;
    for (;;) {
        if (!sinProgreso)
            progreso.MuestraTrasEspera(QStringLiteral("Cargando Datos"), 1);
        detener = 0;
        progreso.Avanza(detener, QString(), espere);
        detener = 0;
        r = tareas::LeeTareas(f, ahora, avanza);
        if (!r.error)
            break;
        progreso.Cierra();
        // A failed read leaves no rows of another filter behind; the user
        // chooses to read again, to go on with an empty list or to stop.
        ui->LvwDiario->clear();
        tarvisol::ErrObject e;
        e.Number = tarvisol::db::NativeError::Desconocido;
        e.Description = QStringLiteral("Error de la base de datos");
        tarvisol::db::ErroresConexion &errores = ModGlobal::BaseDatos().Errors();
        if (errores.Count() > 0) {
            e.Number = errores.Item(errores.Count() - 1).NativeError;
            e.Description = errores.Item(errores.Count() - 1).Description;
            e.Detalle = errores.Item(errores.Count() - 1).TextoMotor;
        }
        const int respuesta = ModGlobal::MuestraError(e);
        if (respuesta == tarvisol::AccionError::Reintentar)
            continue;
        if (respuesta != tarvisol::AccionError::Continuar)
            return;
        r = tareas::ResultadoTareas();
        break;
    }
    tareas::LlenaListaTareas(ui->LvwDiario, r, f);
    // A load stopped before its first pass ended leaves the summary as it was.
    // The summary reads every line of the date range, most of the tab's time
    // on a large company: once the list has been painted it is read on a
    // connection of its own, away from the window's thread, so that the
    // window answers meanwhile; the grid says it is loading, and the summary
    // of the latest load fills it when it arrives (a newer load drops an
    // older one's).
    if (r.pasadasCompletas > 0) {
        const int serie = ++m_resumenSerie;
        m_resumenPendiente = true;
        tareas::MarcaResumenCargando(ui->MsfgTarea, true);
        TrasLaPintura(this, [this, f, serie] {
            if (serie != m_resumenSerie || m_descargado)
                return;
            if (!m_lectorResumen)
                m_lectorResumen = std::make_unique<tarvisol::db::LectorAparte>();
            struct Leido
            {
                QVector<tareas::FilaResumen> filas;
                bool error = false;
                QString motivo; // why its own connection could not read it
            };
            auto leido = std::make_shared<Leido>();
            m_lectorResumen->Pide(
                ModGlobal::BaseDatos(),
                [leido, f](tarvisol::db::ClsBaseDatos &sesion) {
                    leido->filas = tareas::LeeResumen(sesion, f, &leido->error);
                    if (leido->error)
                        leido->motivo = sesion.Errors().PrimeraDescripcion(
                            QStringLiteral("Error de la base de datos"));
                },
                [this, leido, f, serie] {
                    if (serie != m_resumenSerie || m_descargado)
                        return;
                    // A connection of its own the server refused (too many
                    // sessions, say) or cut (a restart): read on the
                    // program's session instead. A failure there goes to the
                    // error dialog, as the list's does: Retry reads again,
                    // the other answers leave the grid empty, never with
                    // counts it did not read. The session's errors are left
                    // as they were, for no later action to show them.
                    if (leido->error) {
                        // Read again on the session, the user is not asked;
                        // the failure goes to the error log.
                        ModGlobal::AnotaLog(QStringLiteral("CargarResumenTareas"),
                            QStringLiteral("El resumen de tareas no se pudo leer en su propia "
                                           "conexión; se lee en la sesión del programa: ")
                                + leido->motivo);
                        tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
                        const tarvisol::db::ErroresConexion antes = base.Errors();
                        ModGlobal::ReintentaLectura(base, [&] {
                            leido->filas = tareas::LeeResumen(f, &leido->error);
                            return !leido->error;
                        });
                        base.Errors() = antes;
                        // A newer load, or the window's unload, may have come
                        // while the dialog was open.
                        if (serie != m_resumenSerie || m_descargado)
                            return;
                    }
                    m_resumenPendiente = false;
                    tareas::LlenaResumen(ui->MsfgTarea, leido->filas);
                    tareas::MarcaResumenCargando(ui->MsfgTarea, false);
                });
        });
    }
    progreso.Cierra();
}

void frmMain::DesgloseResumen(int fila)
{
    // Everything is read from the row before an option reloads the grid.
    const tareas::Desglose d = tareas::DesgloseDeGrilla(ui->MsfgTarea, fila);
    if (d.ponMatricula) {
        if (QLineEdit *m = CampoTareas(QStringLiteral("matri")))
            m->setText(d.matricula);
    }
    if (d.ponTecnico) {
        if (QLineEdit *c = CampoTareas(QStringLiteral("Cliente")))
            c->clear();
        for (int i = 0; i < ui->LstTec->count(); ++i) {
            QListWidgetItem *item = ui->LstTec->item(i);
            const bool es = item->text().right(4).trimmed().compare(d.tecnico, Qt::CaseInsensitive) == 0;
            item->setCheckState(es ? Qt::Checked : Qt::Unchecked);
            item->setSelected(es);
        }
    }
    if (d.opcion >= 0) {
        if (auto *r = findChild<QRadioButton *>(QStringLiteral("OptTareas_%1").arg(d.opcion)))
            r->setChecked(true);
    }
}

void frmMain::ClickContraer()
{
    if (ui->CmdContraer->text() != QLatin1String(">>")) {
        ui->MsfgTarea->setMaximumWidth(ctl::APixeles(3540));
        ui->MsfgTarea->setMinimumWidth(ctl::APixeles(3540));
        ui->CmdContraer->setToolTip(QStringLiteral("Contraer"));
        ui->CmdContraer->setText(QStringLiteral(">>"));
    } else {
        ui->MsfgTarea->setMinimumWidth(1);
        ui->MsfgTarea->setMaximumWidth(qMax(1, ctl::APixeles(10)));
        ui->CmdContraer->setToolTip(QStringLiteral("Mostrar"));
        ui->CmdContraer->setText(QStringLiteral("<<"));
    }
    if (m_acople)
        m_acople->Redimensiona();
}

void frmMain::CargarTarea(QString &Id)
{
    const bool diarios = ModoTareas() == tareas::ModoRealizadas;
    tareas::EditorTarea &editor = m_panelTareas->Editor();
    m_panelTareas->Lee();
    editor.ListaPendientes = ListaPendientes();
    editor.TecnicoUsuario = TecnicoUsuario;
    editor.lblEstado.clear();
    // A read the database refuses goes to the error dialog (Retry reads
    // again), never taken for a task that is gone; the session's errors are
    // left as they were.
    tareas::DatosTarea d;
    tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const tarvisol::db::ErroresConexion antes = base.Errors();
    ModGlobal::ReintentaLectura(base, [&] {
        d = tareas::LeeTarea(Id, diarios);
        return !d.error;
    });
    base.Errors() = antes;
    if (!d.encontrada) {
        // The editor must not keep another task's fields under this id: a
        // save would write them onto it. The focus stays on the list.
        editor.LimpiarTarea();
        editor.PrioridadActual.clear();
        editor.Foco.clear();
        m_panelTareas->Muestra();
        return;
    }
    // The table travels with the id: a daily record is never saved as the
    // task line of the same number. The stored priority is taken before its
    // option is chosen, so that loading writes nothing.
    editor.CargaTarea(QLatin1String(diarios ? tareas::TablaDiarios : tareas::TablaTareas),
        Id.trimmed(), d.Campos(), d.prioridad, d.Observaciones());
    editor.lblCliente = d.cliente;
    editor.lblTecnico = d.tecnicos;
    editor.NoOficial = d.noOficial;
    editor.HayError = false;
    m_panelTareas->Muestra();
}

void frmMain::ImprimirTarea()
{
    const QTreeWidgetItem *item = ui->LvwDiario->currentItem();
    if (!item || !m_impresor || !m_panelTareas)
        return;
    // The task editor's fields, labels and observations.
    auto campo = [this](const char *nombre) {
        const QLineEdit *c = m_panelTareas->Caja(QLatin1String(nombre));
        return c ? c->text() : QString();
    };
    auto etiqueta = [this](const char *nombre) {
        const auto *l = m_panelTareas->findChild<QLabel *>(QLatin1String(nombre));
        return l ? l->text() : QString();
    };
    tarvisol::impresion::DatosTarea tarea;
    tarea.clave = item->data(0, Qt::UserRole).toString();
    tarea.fecha = campo("Fecha");
    tarea.cliente = etiqueta("lblCliente");
    tarea.idTarea = campo("IdTarea");
    tarea.descripcion = campo("DESCRIPCION");
    tarea.tecnico = etiqueta("lblTecnico");
    tarvisol::impresion::PreparaImpresionTarea(*m_impresor, tarea);

    QPrinter impresora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impresora, this);
    dialogo.setWindowTitle(QStringLiteral("Imprimir Tarea"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const auto *rtxt = m_panelTareas->findChild<QTextEdit *>(QStringLiteral("rtxtFields"));
    const QTextDocument vacio;
    QString motivo;
    if (m_impresor->Imprimir(rtxt ? *rtxt->document() : vacio, impresora, &motivo) == 0)
        tarvisol::MsgBox(motivo, tarvisol::vb::vbCritical, QStringLiteral("Aviso al Operador"));
}
