#include "workorders/lists/ListaOrdenes.h"

#include "shared/ConfigFormulario.h"
#include "shared/Tecnicos.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

#include <QListWidget>
#include <QTreeWidget>

namespace tarvisol::ordenes {

void InicializaListV(QWidget *formulario, QTreeWidget *lvwDB, bool muestraImportes)
{
    const int importe = muestraImportes ? 1100 : 0;
    QList<ModGlobal::ColumnaLista> columnas {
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

int CargaOrdenes(QTreeWidget *lvwDB, const FiltroOrdenes &filtro)
{
    if (!lvwDB)
        return -1;
    QString sql = QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = 'OT' AND ANULADA = 0");
    QVariantList valores;
    if (filtro.estado == 0)
        sql += QStringLiteral(" AND FINALIZADA = 0");
    else if (filtro.estado == 1)
        sql += QStringLiteral(" AND FINALIZADA = 1");
    if (!filtro.tecnicos.isEmpty()) {
        QStringList marcas;
        for (const QString &c : filtro.tecnicos) {
            marcas << QStringLiteral("?");
            valores << c;
        }
        sql += QStringLiteral(" AND IDTECNICO IN (") + marcas.join(QLatin1Char(','))
            + QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY FECHA DESC, IDCOMPROBANTE DESC LIMIT ")
        + QString::number(filtro.top > 0 ? filtro.top : 500);
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(sql, valores);
    if (ModGlobal::BaseDatos().Conexion().Errors.Count() > 0 && rs.Eof())
        return -1;
    auto fecha = [&](const char *campo) {
        const QDateTime f = rs.Fecha(QLatin1String(campo));
        return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    int n = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++n) {
        auto *item = new QTreeWidgetItem(lvwDB);
        const QString comprobante = rs.Texto(QStringLiteral("IDCOMPROBANTE"));
        const QString complemento = rs.Texto(QStringLiteral("IDCOMPLEMENTO"));
        item->setText(0, comprobante + QLatin1Char(' ') + complemento);
        item->setData(0, Qt::UserRole,
            ClsUtilidades::AlineaIzquierda(rs.Texto(QStringLiteral("TC")), 4) + comprobante
                + complemento);
        item->setCheckState(0, Qt::Unchecked);
        item->setText(1, rs.Texto(QStringLiteral("COMENTARIOS")));
        item->setText(
            2, filtro.ocultaCliente ? QStringLiteral("...") : rs.Texto(QStringLiteral("NOMBRE")));
        item->setText(3, rs.Texto(QStringLiteral("CODIGOMANT")));
        item->setText(5, fecha("FECHA"));
        item->setText(6, fecha("FECHAESTINICIO"));
        item->setText(7, fecha("FECHAESTFIN"));
        item->setText(8, rs.Texto(QStringLiteral("IDTECNICO")));
        item->setText(9,
            rs.Numero(QStringLiteral("FINALIZADA")) != 0 ? QStringLiteral("Finalizada")
                                                         : QStringLiteral("Pendiente"));
        item->setText(20, rs.Texto(QStringLiteral("USUARIO")));
        item->setText(21, rs.Texto(QStringLiteral("MATRICULA")));
    }
    return n;
}

void CargarVendedores(QListWidget *lst)
{
    if (!lst)
        return;
    lst->clear();
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("select * from v_ta_vendedores order by nombre"));
    for (; !rs.Eof(); rs.MoveNext()) {
        auto *item = new QListWidgetItem(rs.Texto(QStringLiteral("Nombre"))
                + QString(50, QLatin1Char(' ')) + rs.Texto(QStringLiteral("IdVendedor")),
            lst);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

} // namespace tarvisol::ordenes
