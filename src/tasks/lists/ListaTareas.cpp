#include "tasks/lists/ListaTareas.h"

#include "shared/ConfigFormulario.h"
#include "shared/Tecnicos.h"

#include <QTreeWidget>

namespace tarvisol::tareas {

void InicializaListTareas(
    QWidget *formulario, QTreeWidget *lvwDiario, const QString &tituloMatricula)
{
    ModGlobal::ConfiguraColumnas(formulario, lvwDiario,
        { { QString(), 400 }, { QStringLiteral("Orden Trabajo"), 1800 },
            { QStringLiteral("Fh.Est.Inicio"), 1400 }, { QStringLiteral("Fecha Fin"), 1400 },
            { QStringLiteral("Tarea"), 1500 }, { QStringLiteral("Descripcion"), 3000 },
            { QStringLiteral("Adicional"), 2500 }, { QStringLiteral("Responsable"), 1800 },
            { QStringLiteral("Cliente"), 2500 }, { QStringLiteral("Proyecto"), 1500 },
            { QStringLiteral("ID"), 800 }, { QStringLiteral("USUARIO"), 1200 },
            { QStringLiteral("Fh. Pres."), 1100 }, { QStringLiteral("Fh. Emisi\u00f3n"), 1100 },
            { QStringLiteral("Nro Exp."), 1100 }, { QStringLiteral("Fh. Entrega"), 1100 },
            { tituloMatricula, 1200 }, { QStringLiteral("Estado"), 1200 },
            { QStringLiteral("Factura"), 1200 }, { QStringLiteral("Atraso"), 900 } });
}

QString FiltroTecnicosTareas(bool todos, const QListWidget *lstTec)
{
    return todos ? QString() : tecnicos::FnTecnicos(lstTec);
}

} // namespace tarvisol::tareas
