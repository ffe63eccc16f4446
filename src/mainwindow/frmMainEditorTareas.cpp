// The task editor's panel on the tasks tab and its toolbar commands.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "platform/widgets/Avisos.h"
#include "mainwindow/ConsultasFiltros.h"
#include "mainwindow/comandos/AcopleTareas.h"
#include "printing/ExportarListas.h"
#include "shared/Controles.h"
#include "tasks/analysis/FrmTareasFinalizadas.h"
#include "tasks/editor/EditorTareas.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/editor/RefrescoLista.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>

namespace ctl = tarvisol::controles;
using tarvisol::tareas::FrmCargaTareas;

void frmMain::InstalaEditorTareas()
{
    // The panel and the task list share a box of their own, whose direction
    // the dock buttons turn to put the panel on its side.
    auto *acople = new QWidget(ui->TabTareas);
    acople->setObjectName(QStringLiteral("PnlAcopleTareas"));
    auto *caja = new QBoxLayout(QBoxLayout::BottomToTop, acople);
    caja->setContentsMargins(0, 0, 0, 0);
    // The box takes the place of the list's band (the list with its summary
    // grid beside it), wherever the tab's layout holds it.
    delete ui->TabTareas->layout()->replaceWidget(ui->PnlListaTareas, acople);
    caja->addWidget(ui->PnlListaTareas, 1);
    m_panelTareas = new FrmCargaTareas(acople);
    caja->addWidget(m_panelTareas, 1);

    tarvisol::tareas::EditorTarea &editor = m_panelTareas->Editor();
    editor.CargarListTareas = [this] { CargarListTareas(false); };
    editor.RecargarOrdenes = [this] { CargarListV(false); };
    editor.RefrescarTareaLista = [this] {
        const tarvisol::tareas::EditorTarea &e = m_panelTareas->Editor();
        tarvisol::tareas::RefrescarTareaLista(ui->LvwDiario, e.IdTareaActual,
            e.TablaActual.compare(QLatin1String(tarvisol::tareas::TablaDiarios),
                Qt::CaseInsensitive)
                == 0);
    };

    connect(m_panelTareas->findChild<QPushButton *>(QStringLiteral("CmdPantComp")),
        &QPushButton::clicked, this, &frmMain::ClickPantComp);
    connect(m_panelTareas->findChild<QPushButton *>(QStringLiteral("Command2")),
        &QPushButton::clicked, this, [this] {
            // One analysis window at a time, modeless; a second click brings it up.
            if (m_analisisTareas) {
                m_analisisTareas->raise();
                m_analisisTareas->activateWindow();
                return;
            }
            m_analisisTareas = tarvisol::tareas::FrmTareasFinalizadas::Muestra(this);
        });

    connect(m_tbarTareas, &QToolBar::actionTriggered, this, [this](QAction *accion) {
        const QString clave = accion->objectName();
        if (clave == QLatin1String("Finalizar Seleccionadas")) {
            FinalizarSeleccionadas();
        } else if (clave == QLatin1String("Exportar")) {
            bool tildadas = false;
            for (int i = 0; i < ui->LvwDiario->topLevelItemCount() && !tildadas; ++i)
                tildadas = ui->LvwDiario->topLevelItem(i)->checkState(0) == Qt::Checked;
            ModExportarExcel::ExportarListView(ui->LvwDiario, true, tildadas);
        } else if (clave == QLatin1String("OutLook")) {
            if (tarvisol::MsgBox(
                    QStringLiteral("Desea importar al OutLook todas las tareas seleccionadas??"),
                    tarvisol::vb::vbYesNo | tarvisol::vb::vbQuestion, QStringLiteral("Atención"))
                == tarvisol::vb::vbYes)
                ExportarTareasOutlook();
        } else if (clave == QLatin1String("Consultar") && m_filtrosListas
            && m_filtrosListas->Consultar(QApplication::focusWidget())) {
            // A filter box of the list: its own lookup, not the editor's.
        } else {
            if (clave == QLatin1String("Nuevo") || clave == QLatin1String("Cancelar"))
                VaciaFiltrosListas();
            m_panelTareas->Editor().ListaPendientes = ListaPendientes();
            m_panelTareas->Comando(clave);
        }
    });
}

void frmMain::ClickPantComp()
{
    auto *boton = m_panelTareas->findChild<QPushButton *>(QStringLiteral("CmdPantComp"));
    const bool completa = boton->text().compare(QLatin1String("Pant. completa"), Qt::CaseInsensitive) == 0;
    if (!completa && boton->text().compare(QLatin1String("Pant. normal"), Qt::CaseInsensitive) != 0)
        return;
    // Both ways end docked at the bottom; in full screen the panel takes the
    // list's band (the list, the summary grid and its collapse button) and
    // the side cannot be changed.
    if (m_acople)
        m_acople->BotonAcople(QStringLiteral("Abajo"));
    ui->PnlListaTareas->setVisible(!completa);
    const QList<QAction *> acciones = m_tbarTareas->actions();
    for (QAction *a : acciones)
        if (QStringList { QStringLiteral("Izquierda"), QStringLiteral("Derecha"),
                QStringLiteral("Arriba"), QStringLiteral("Abajo") }
                .contains(a->objectName()))
            a->setEnabled(!completa);
    boton->setText(completa ? QStringLiteral("Pant. normal") : QStringLiteral("Pant. completa"));
}

bool frmMain::ListaPendientes() const
{
    const auto *pendientes = findChild<QRadioButton *>(QStringLiteral("OptTareas_0"));
    return !pendientes || pendientes->isChecked();
}

void frmMain::FinalizarSeleccionadas()
{
    QTreeWidget *lista = ui->LvwDiario;
    auto columna = [lista](const char *titulo) {
        const QTreeWidgetItem *h = lista->headerItem();
        for (int c = 0; h && c < h->columnCount(); ++c)
            if (h->text(c).trimmed().compare(QLatin1String(titulo), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    const int inicio = columna("Fh.Est.Inicio");
    const int id = columna("ID");
    const int tarea = columna("Tarea");
    QList<tarvisol::tareas::FilaMarcada> filas;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lista->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        filas.append({ item->data(0, Qt::UserRole).toString(),
            inicio >= 0 ? item->text(inicio) : QString(), id >= 0 ? item->text(id) : QString(),
            tarea >= 0 ? item->text(tarea) : QString() });
    }
    m_panelTareas->Editor().FinalizarSeleccionadas(filas);
}
