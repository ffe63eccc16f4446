#include "tasks/lists/CargaTarea.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "tasks/editor/Duraciones.h"
#include "tasks/lists/ListaTareas.h"
#include "workorders/lifecycle/ABM_Varios.h"

#include "platform/core/TextoRtf.h"

namespace tarvisol::tareas {

QString DatosTarea::Campo(const QString &dataField) const
{
    for (const auto &c : campos)
        if (c.first.compare(dataField, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

QMap<QString, QString> DatosTarea::Campos() const
{
    QMap<QString, QString> m;
    for (const auto &c : campos)
        m.insert(c.first, c.second);
    return m;
}

QString TextoObservaciones(const QString &rtf)
{
    return rtf::TextoPlano(rtf).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString DatosTarea::Observaciones() const
{
    return TextoObservaciones(textoRtf);
}

DatosTarea LeeTarea(const QString &id, bool diarios)
{
    DatosTarea d;
    bool numero = false;
    const qlonglong clave = id.trimmed().toLongLong(&numero);
    if (!numero)
        return d;
    // One statement with the names and the current status, so that a read
    // that fails anywhere fails the whole load (never a task shown with an
    // empty name or status that was not read). Names are looked up by the
    // codes as stored; a code missing from its catalogue gives an empty name.
    // A daily record's status is that of its task with sequence 0.
    const QString estado = ABM_Varios::SubconsultaEstadoTarea(QStringLiteral("T.TC"),
        QStringLiteral("T.IDCOMPROBANTE"), QStringLiteral("T.IDTAREA"),
        diarios ? QStringLiteral("0") : QStringLiteral("T.SECUENCIA"));
    const QString nombres
        = QStringLiteral(
              "(SELECT RAZON_SOCIAL FROM VT_CLIENTES WHERE CODIGO = C.CUENTA LIMIT 1) AS "
              "CLIENTE_T, "
              "(SELECT NOMBRE FROM V_TA_TECNICOS WHERE IDTECNICO = T.IDTECNICO LIMIT 1) AS "
              "TECNICO_T, "
              "(SELECT NOMBRE FROM V_TA_TECNICOS WHERE IDTECNICO = T.IDTECNICO2 LIMIT 1) "
              "AS TECNICO2_T, ")
        + estado + QStringLiteral(" AS ESTADO_T ");
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    // The hourly value as it is stored, every digit of it.
    const QString valorHora = base.NumeroGuardadoSQL(QStringLiteral("T.VALORHORA_S_IVA"))
        + QStringLiteral(" AS VALORHORA_T, ");
    const int erroresAntes = base.Errors().Count();
    const db::Recordset rs = base.AbrirRecordset(diarios
            ? QStringLiteral("SELECT T.*, "
                             "C.CUENTA AS CUENTA_OT, C.MATRICULA AS MATRICULA_OT, "
                             "T.FECHAINICIO AS INICIO_T, T.MINUTOS AS MINUTOS_T, ")
                + nombres
                + QStringLiteral("FROM V_MV_DIARIOS T INNER JOIN V_MV_CPTE C ON T.TC = C.TC AND "
                                 "T.IDCOMPROBANTE = C.IDCOMPROBANTE AND "
                                 "T.IDCOMPLEMENTO = C.IDCOMPLEMENTO WHERE T.IDDIARIO = ?")
            : QStringLiteral("SELECT T.*, "
                             "C.CUENTA AS CUENTA_OT, C.MATRICULA AS MATRICULA_OT, "
                             "T.FECHAESTINICIO AS INICIO_T, T.HORAS AS MINUTOS_T, ")
                + valorHora + nombres
                + QStringLiteral("FROM V_MV_CPTETAREAS T INNER JOIN V_MV_CPTE C ON T.TC = C.TC "
                                 "AND T.IDCOMPROBANTE = C.IDCOMPROBANTE AND "
                                 "T.IDCOMPLEMENTO = C.IDCOMPLEMENTO WHERE T.ID = ?"),
        { clave });
    if (base.Errors().Count() > erroresAntes) {
        d.error = true;
        return d;
    }
    if (rs.Eof())
        return d;
    d.encontrada = true;
    auto texto = [&](const char *campo) { return rs.Texto(QLatin1String(campo)); };
    auto pon = [&](const char *campo, const QString &valor) {
        d.campos.append({ QLatin1String(campo), valor });
    };
    const QString cpte = texto("IDCOMPROBANTE");
    pon("SUCURSAL", cpte.left(4));
    pon("NUMERO", cpte.mid(4, 8));
    pon("LETRA", cpte.mid(12, 1));
    pon("IDCOMPLEMENTO", texto("IDCOMPLEMENTO"));
    pon("CUENTA", texto("CUENTA_OT"));
    d.cliente = texto("CLIENTE_T");
    pon("MATRICULA", texto("MATRICULA_OT"));
    pon("IDTecnico", texto("IDTECNICO").trimmed());
    pon("IDTecnico2", texto("IDTECNICO2").trimmed());
    d.tecnicos = texto("TECNICO_T");
    const QString segundo = texto("TECNICO2_T");
    if (d.tecnicos.trimmed().isEmpty())
        d.tecnicos = segundo;
    else if (!segundo.isEmpty())
        d.tecnicos += QStringLiteral(" y ") + segundo;

    const QVariant inicio = rs.Valor(QStringLiteral("INICIO_T"));
    const QString fecha = TextoFecha(inicio);
    // The date box (ten characters) holds the date alone, or the time would
    // be cut in the middle; a task's time of day goes to "HoraInicio", which
    // the save joins to the date. The date is taken whole, whatever its form
    // holds.
    const QString dia = ModGlobal::TextoFechaLista(inicio, false);
    pon("FECHA", dia);
    pon("TiempoEstimado", MinutosATexto(texto("MINUTOS_T")));
    // The time of day of the start, none at midnight.
    QString hora;
    if (!diarios && fecha.size() > dia.size())
        hora = fecha.mid(dia.size() + 1, 5);
    if (hora == QLatin1String("00:00")) // seconds past midnight alone
        hora.clear();
    pon("HoraInicio", hora);
    d.textoRtf = diarios ? texto("OBSERVACIONES") : texto("DESCRIPCIONADICIONAL");
    pon("IdTarea", texto("IDTAREA").trimmed());
    pon("Descripcion", texto("DESCRIPCION"));
    pon("equipo", texto("EQUIPO"));
    pon("MARCA", texto("MARCA"));
    pon("MODELO", texto("MODELO"));
    pon("PARTE", texto("PARTE"));
    pon("SERIE", texto("SERIE"));
    d.noOficial = ModGlobal::ConvierteBooleano(texto("NOOFICIAL"), false);
    // The hourly value as it is stored, never through a double (the
    // server's decimal text digit by digit; SQLite keeps the double), as the
    // conversion writes a stored number (the regional decimal symbol); the
    // box is empty when none is stored.
    QString importe;
    if (diarios) {
        importe = QStringLiteral("0");
    } else if (const QVariant v = rs.Valor(QStringLiteral("VALORHORA_T")); !v.isNull()) {
        importe = v.typeId() == QMetaType::QString ? ModGlobal::TextoNumeroDecimal(v.toString())
                                                   : ModGlobal::TextoNumero(v.toDouble());
    }
    pon("VALORHORA_S_IVA", importe);
    d.prioridad = texto("PRIORIDAD");
    pon("CodigoEstado", texto("ESTADO_T"));
    return d;
}

} // namespace tarvisol::tareas
