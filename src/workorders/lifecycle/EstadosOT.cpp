#include "workorders/lifecycle/EstadosOT.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/Comunes.h"

namespace tarvisol::ciclo {

namespace {

QColor colorDeNumero(const QString &texto)
{
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok ? ClsUtilidades::ColorDeNumero(n) : QColor();
}

const QString Separador = QStringLiteral(" - ");

} // namespace

QVector<EstadoCatalogo> CatalogoEstados()
{
    QVector<EstadoCatalogo> r;
    db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(QStringLiteral(
        "SELECT CODIGOESTADO, DESCRIPCION, COLOR, TIPO FROM V_TA_STATUS ORDER BY DESCRIPCION"));
    for (; !rs.Eof(); rs.MoveNext()) {
        r.append({ rs.Texto(QStringLiteral("CODIGOESTADO")),
            rs.Texto(QStringLiteral("DESCRIPCION")),
            colorDeNumero(rs.Texto(QStringLiteral("COLOR"))), rs.Texto(QStringLiteral("TIPO")) });
    }
    return r;
}

QString TextoEstado(const EstadoCatalogo &estado)
{
    return ClsUtilidades::FormatoCodigo(estado.codigo, 4) + Separador + estado.descripcion;
}

void PartesTextoEstado(const QString &texto, QString &codigo, QString &descripcion)
{
    const int p = texto.indexOf(Separador);
    if (p < 0) {
        codigo.clear();
        descripcion.clear();
        return;
    }
    codigo = texto.left(p).trimmed();
    descripcion = texto.mid(p + Separador.size()).trimmed();
}

QString CuentaDeOrden(const QString &nroOT)
{
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = ?"),
        { nroOT.left(13) });
    return rs.Eof() ? QString() : rs.Texto(QStringLiteral("CUENTA"));
}

QString DescripcionTarea(const QString &idTarea)
{
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT DESCRIPCION FROM V_TA_TAREAS WHERE IDTAREA = ?"),
        { ClsUtilidades::FormatoCodigo(idTarea, 4) });
    return rs.Eof() ? QString() : rs.Texto(QStringLiteral("DESCRIPCION"));
}

QString TituloCambioEstado(const QString &pOT, const QString &pTarea, const QString &pCuenta)
{
    return QStringLiteral("OT: ") + pOT + QStringLiteral("\r\nTarea: ") + pTarea.trimmed()
        + Separador + DescripcionTarea(pTarea) + QStringLiteral("\r\n") + pCuenta;
}

bool GrabarEstado(const QString &pOT, const QString &pTarea, const QString &pCuenta,
    const QString &codigo, const QString &detalle)
{
    const QString estado = ClsUtilidades::FormatoCodigo(codigo, 4);
    double nroMov = 0;
    QString observaciones = detalle;
    QString fecha;
    const ABM_Varios::Registro r = ABM_Varios::RegistrarEstado(
        nroMov, pOT, pTarea, estado, pCuenta, observaciones, QStringLiteral("OT"), 0, fecha);
    if (r != ABM_Varios::Registro::Registrado)
        return false;
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT TIPO FROM V_TA_STATUS WHERE CODIGOESTADO = ?"), { estado });
    const QString tipo = rs.Eof() ? QString() : rs.Texto(QStringLiteral("TIPO")).trimmed();
    if (tipo.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0
        || tipo.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0) {
        QString motivo;
        QString fin;
        if (!ABM_Varios::FinalizarOT(
                QStringLiteral("OT"), pOT, QStringLiteral("0"), motivo, {}, {}, fin, false)) {
            MsgBox(QStringLiteral("Imposible finalizar!!!\r\n") + motivo, vb::vbCritical,
                QStringLiteral("Atención"));
        }
    }
    return true;
}

QString TituloHistorial(const QString &pOT, const QString &pTarea)
{
    return QStringLiteral("Historial de Estados de: \r\n OT: ") + pOT
        + QStringLiteral("\r\nTarea: ") + pTarea.trimmed() + Separador + DescripcionTarea(pTarea);
}

QString PaginaHistorial(
    const QString &titulo, const QString &tc, const QString &idComprobante, const QString &idTarea)
{
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    auto celda = [](const QString &valor) {
        return QStringLiteral("<td class=\"TableRow2\">") + valor.toHtmlEscaped()
            + QStringLiteral("</td>");
    };
    QString html = QStringLiteral(
        "<html><head><style>"
        ".TableTitulo { background: #000066; font-family: Verdana; font-weight: bold; "
        "color: #FFFFFF; }"
        ".TableCaption { background: #000066; font-family: Verdana; color: #FFFFFF; }"
        ".TableRow2 { background: #EEEEEE; font-family: Verdana; color: black; }"
        "</style></head><body>");
    html += QStringLiteral("<table width=\"100%\" cellpadding=\"3\" cellspacing=\"0\">"
                           "<tr class=\"TableTitulo\"><td align=\"center\">")
        + titulo.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
        + QStringLiteral("</td></tr></table>&nbsp;");
    html += QStringLiteral("<table width=\"100%\" cellpadding=\"3\" cellspacing=\"1\"><tr>");
    for (const char *c : { "Fecha", "Estado", "Observaciones", "Usuario", "Tecnico" })
        html += QStringLiteral("<td class=\"TableCaption\">") + QLatin1String(c)
            + QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
    const QString tarea = TareaDeMovimiento(idTarea);
    // The descriptions come from the same statement: no look-up per movement.
    db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT M.FECHAHORA, M.IDESTADO, M.OBSERVACIONES, M.USUARIO, "
                       "M.IDTECNICO, E.DESCRIPCION AS DESCESTADO, T.NOMBRE AS NOMBRETECNICO "
                       "FROM V_MV_STATUS M "
                       "LEFT JOIN V_TA_STATUS E ON E.CODIGOESTADO = M.IDESTADO "
                       "LEFT JOIN V_TA_TECNICOS T ON T.IDTECNICO = M.IDTECNICO "
                       "WHERE M.TC = ? AND M.IDCOMPROBANTE = ? "
                       "AND COALESCE(M.IDTAREA, '') = ? ORDER BY ")
            + ABM_Varios::OrdenMovimientos(QStringLiteral("M")),
        { tc, idComprobante, tarea });
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDateTime cuando = rs.Fecha(QStringLiteral("FECHAHORA"));
        QString tecnico = rs.Texto(QStringLiteral("IDTECNICO"));
        if (!tecnico.trimmed().isEmpty())
            tecnico += QLatin1Char('-') + rs.Texto(QStringLiteral("NOMBRETECNICO"));
        html += QStringLiteral("<tr>")
            + celda(cuando.isValid() ? cuando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                     : QString())
            + celda(rs.Texto(QStringLiteral("IDESTADO")) + Separador
                + rs.Texto(QStringLiteral("DESCESTADO")))
            + celda(rs.Texto(QStringLiteral("OBSERVACIONES")))
            + celda(rs.Texto(QStringLiteral("USUARIO"))) + celda(tecnico) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

} // namespace tarvisol::ciclo
