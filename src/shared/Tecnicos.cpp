/*
 * Ties a checkable list of technicians to the database and to the workstation's INI section, and
 * turns the ticks into codes. Loading builds each entry's text from name and code, then restores
 * the ticks stored under that text; saving writes them back under it. The text is thus both the
 * INI key and the source of the code, so a change to its layout reaches the saving and both code
 * readers. Obtienebancospropios stands apart and only quotes bank accounts for SQL.
 */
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
    // The list goes without them, as the window's load goes on; the error
    // log says why.
    if (!rs.Abierto()) {
        ModGlobal::AnotaLog(QStringLiteral("CargarTecnicos"),
            QStringLiteral("No se pudieron leer los técnicos: ")
                + ModGlobal::BaseDatos().Errors().PrimeraDescripcion());
        ModGlobal::BaseDatos().Errors().Clear();
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString texto
            = ClsUtilidades::ValorCampo(rs.Valor(QStringLiteral("Nombre"))).toString()
            + QString(50, QLatin1Char(' '))
            + ClsUtilidades::ValorCampo(rs.Valor(QStringLiteral("IdTecnico"))).toString();
        // Passing the list as parent appends the item and makes the list its owner.
        auto *item = new QListWidgetItem(texto, lst);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The workstation's section read once, not once per technician.
    const QHash<QString, QString> elegidos = ModGlobal::ArchivoIni().LeeSeccion(
        QLatin1String(ModGlobal::ArchivoIniPrograma), ModGlobal::ClaveMaquina);
    for (int i = 0; i < lst->count(); ++i) {
        QListWidgetItem *item = lst->item(i);
        // An entry with no stored value, such as a new technician, falls back to "False" and stays
        // unticked.
        const QString v = elegidos.value(
            ClsArchivoIni::ClaveComparable(item->text()), QStringLiteral("False"));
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
    // Each code was put in front of the earlier ones with its own comma: ticking "   1" and "  12"
    // gives "'  12','   1',", and only the final comma goes.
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
    QList<QPair<QString, QString>> valores;
    for (int i = 0; i < lst->count(); ++i) {
        const QListWidgetItem *item = lst->item(i);
        const bool elegido = item->checkState() == Qt::Checked;
        // Unticked entries are written as well, so that a "True" stored earlier is overwritten.
        valores.append(
            { item->text(), elegido ? QStringLiteral("True") : QStringLiteral("False") });
    }
    ModGlobal::ArchivoIni().GrabaValores(
        QLatin1String(ModGlobal::ArchivoIniPrograma), ModGlobal::ClaveMaquina, valores);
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
    // Accounts A and B have built "'A','B','", whose last two characters go; with no rows the text
    // stays empty.
    if (r.size() > 2)
        r.chop(2);
    return r;
}

} // namespace tarvisol::tecnicos
