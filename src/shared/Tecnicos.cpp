#include "shared/Tecnicos.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/ModGlobal.h"

#include <QListWidget>

namespace tarvisol::tecnicos {

void CargarTecnicos(QListWidget *lst)
{
    if (!lst)
        return;
    lst->clear();
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("select * from v_ta_tecnicos order by nombre"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString texto
            = ClsUtilidades::ValorCampo(rs.Valor(QStringLiteral("Nombre"))).toString()
            + QString(50, QLatin1Char(' '))
            + ClsUtilidades::ValorCampo(rs.Valor(QStringLiteral("IdTecnico"))).toString();
        auto *item = new QListWidgetItem(texto, lst);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    const QString archivo = QLatin1String(ModGlobal::ArchivoIniPrograma);
    for (int i = 0; i < lst->count(); ++i) {
        QListWidgetItem *item = lst->item(i);
        const QString v = ModGlobal::ArchivoIni().LeeValor(
            archivo, ModGlobal::ClaveMaquina, item->text(), QStringLiteral("False"));
        item->setCheckState(ModGlobal::ConvierteBooleano(v, true) ? Qt::Checked : Qt::Unchecked);
    }
}

QString FnTecnicos(const QListWidget *lst)
{
    if (!lst)
        return {};
    QString r;
    for (int i = 0; i < lst->count(); ++i) {
        const QListWidgetItem *item = lst->item(i);
        if (item->checkState() == Qt::Checked)
            r = QLatin1Char('\'') + item->text().right(4) + QStringLiteral("',") + r;
    }
    if (!r.trimmed().isEmpty() && r.endsWith(QLatin1String("',")))
        r.chop(1);
    return r;
}

QStringList CodigosElegidos(const QListWidget *lst)
{
    QStringList r;
    for (int i = 0; lst && i < lst->count(); ++i)
        if (lst->item(i)->checkState() == Qt::Checked)
            r << lst->item(i)->text().right(4);
    return r;
}

void GrabaSeleccion(const QListWidget *lst)
{
    if (!lst)
        return;
    const QString archivo = QLatin1String(ModGlobal::ArchivoIniPrograma);
    for (int i = 0; i < lst->count(); ++i) {
        const QListWidgetItem *item = lst->item(i);
        ModGlobal::ArchivoIni().GrabaValor(archivo, ModGlobal::ClaveMaquina, item->text(),
            item->checkState() == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

QString Obtienebancospropios()
{
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(QStringLiteral(
        "select cuentabancodiferido from v_ta_ctrl_chequeras group by cuentabancodiferido "));
    QString r;
    if (!rs.Eof()) {
        r = QStringLiteral("'");
        for (; !rs.Eof(); rs.MoveNext())
            r += rs.Texto(QStringLiteral("CuentaBancoDiferido")) + QStringLiteral("','");
    }
    if (r.size() > 2)
        r.chop(2);
    return r;
}

} // namespace tarvisol::tecnicos
