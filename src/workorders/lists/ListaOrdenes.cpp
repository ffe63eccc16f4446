#include "workorders/lists/ListaOrdenes.h"

#include "mainwindow/comun/ConfigFormulario.h"
#include "mainwindow/comun/Tecnicos.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

#include <QListWidget>
#include <QTreeWidget>

namespace tarvisol::ordenes {

void InicializaListV(QWidget *formulario, QTreeWidget *lvwDB, bool muestraImportes)
{
    const int importe = muestraImportes ? 1100 : 0;
    QList<ModGlobal::ColumnaLista> columnas{
        { QStringLiteral("Orden Trabajo"), 1800 },
        { QStringLiteral("Asunto"), 1000 },
        { QStringLiteral("Cliente"), 3400 },
        { QStringLiteral("Nro de M\u00e1quina"), 1000 },
        { QStringLiteral("Descripci\u00f3n de M\u00e1quina"), 3000 },
        { QStringLiteral("Fh.Carga"), 1100 },
        { QStringLiteral("Fh.Inicio"), 1100 },
        { QStringLiteral("Fh. Fin"), 1100 },
        { QStringLiteral("Responsable"), 1100 },
        { QStringLiteral("Estado"), 1100 },
        { QStringLiteral("Codigo Estado"), 1800 },
        { QStringLiteral("Serie"), 1800 },
        { QStringLiteral("Importe"), importe, false },
        { QStringLiteral("PR.Costo"), importe, false },
        { QStringLiteral("Importe PRC"), importe, false },
        { QStringLiteral("PR.Venta"), importe, false },
        { QStringLiteral("Importe PRV"), importe, false },
        { QStringLiteral("Domicilio"), 1800 },
        { QStringLiteral("Origen"), 1800 },
        { QStringLiteral("Repeticion"), 800 },
        { QStringLiteral("Usuario"), 1800 },
        { QStringLiteral("Matricula"), 1800 },
    };
    ModGlobal::ConfiguraColumnas(formulario, lvwDB, columnas);
    // The spacer is added after the positions, so it always stays last.
    if (lvwDB) {
        const int n = lvwDB->columnCount();
        lvwDB->setColumnCount(n + 1);
        lvwDB->headerItem()->setText(n, QStringLiteral(" "));
        lvwDB->setColumnWidth(n, 100 / 15);
    }
}

QString FiltroTecnicosOT(bool verTodas, const QListWidget *lstTecnicos)
{
    return verTodas ? QString() : tecnicos::FnTecnicos(lstTecnicos);
}

QString CondicionTecnicos(const QString &filtroTecnicos)
{
    if (filtroTecnicos.trimmed().isEmpty())
        return {};
    return QStringLiteral(" AND (V_mv_Cpte.IDTECNICO IN (") + filtroTecnicos
        + QStringLiteral(") )");
}

void CargarVendedores(QListWidget *lst)
{
    if (!lst)
        return;
    lst->clear();
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("select * from v_ta_vendedores order by nombre"));
    for (; !rs.Eof(); rs.MoveNext()) {
        auto *item = new QListWidgetItem(
            rs.Texto(QStringLiteral("Nombre")) + QString(50, QLatin1Char(' '))
                + rs.Texto(QStringLiteral("IdVendedor")),
            lst);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

} // namespace tarvisol::ordenes
