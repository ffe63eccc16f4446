// The task editor's panel on the tasks tab and its toolbar commands.
#include "mainwindow/frmMain.h"
#include "ui_frmMain.h"

#include "platform/widgets/Avisos.h"
#include "printing/ExportarListas.h"
#include "shared/Controles.h"
#include "tasks/editor/EditorTareas.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/editor/RefrescoLista.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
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
    // The box takes the list's place, wherever the tab's layout holds it.
    delete ui->TabTareas->layout()->replaceWidget(ui->LvwDiario, acople);
    caja->addWidget(ui->LvwDiario, 1);
    m_panelTareas = new FrmCargaTareas(acople);
    caja->addWidget(m_panelTareas, 1);

    tarvisol::tareas::EditorTarea &editor = m_panelTareas->Editor();
    editor.CargarListTareas = [this] { CargarListTareas(false); };
    editor.RefrescarTareaLista = [this] {
        const tarvisol::tareas::EditorTarea &e = m_panelTareas->Editor();
        tarvisol::tareas::RefrescarTareaLista(ui->LvwDiario, e.IdTareaActual,
            e.TablaActual.compare(QLatin1String(tarvisol::tareas::TablaDiarios),
                Qt::CaseInsensitive)
                == 0);
    };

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
        } else {
            m_panelTareas->Editor().ListaPendientes = ListaPendientes();
            m_panelTareas->Comando(clave);
        }
    });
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
