#include "tasks/editor/EditorTareas.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QVariant>

namespace tarvisol::tareas {

void ConfigurarBotonesTareas(QToolBar *tbarTareas)
{
    if (!tbarTareas)
        return;
    struct Boton
    {
        const char *clave;
        const char *ayuda;
    };
    static const Boton botones[] = {
        { "Nuevo", "[F3] Nuevo" },
        { "Borrar", "[F10] Borrar" },
        { "Consultar", "[F5] Consultar" },
        { "Guardar", "[F2] Guardar" },
        { "Cancelar", "[Esc] Cancelar" },
        { "Izquierda", "Acoplar a la izquierda" },
        { "Derecha", "Acoplar a la derecha" },
        { "Arriba", "Acoplar arriba" },
        { "Abajo", "Acoplar abajo" },
        { "Buscar", "[Ctrl + F] Buscar" },
        { "Exportar", "Exportar" },
        { "OutLook", "OutLook" },
        { "Finalizar Seleccionadas", "Finalizar Seleccionadas" },
    };
    tbarTareas->clear();
    for (const Boton &b : botones) {
        QAction *a = tbarTareas->addAction(QString::fromUtf8(b.clave));
        a->setObjectName(QString::fromUtf8(b.clave));
        a->setToolTip(QString::fromUtf8(b.ayuda));
    }
}

void LimpiarTarea(QWidget *editor, const QStringList &camposFiltro)
{
    if (!editor)
        return;
    const auto cajas = editor->findChildren<QLineEdit *>();
    for (QLineEdit *c : cajas) {
        const QString campo = c->property("DataField").toString();
        if (!campo.isEmpty() && !camposFiltro.contains(campo, Qt::CaseInsensitive))
            c->clear();
    }
}

} // namespace tarvisol::tareas
