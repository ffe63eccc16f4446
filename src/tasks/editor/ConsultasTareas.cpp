/*
 * Reads and writes the task data of work orders through the one session of ModGlobal::BaseDatos().
 * Lookup statements come from a fixed table, while the two reads fill a plain struct whose default
 * values stand when no row is found. Adding a task line takes two steps in order: the next
 * sequence is read, then the row is inserted in a transaction. Failures travel through the
 * session's shared error list, so each is read from it before it is cleared.
 */
#include "tasks/editor/ConsultasTareas.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "session/ModGlobal.h"
#include "tasks/editor/EditorTareas.h"
#include "workorders/lifecycle/ABM_Varios.h"

namespace tarvisol::tareas {

namespace {

// The reason of a read the session refused, taken off it.
QString motivoDeLectura()
{
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The text is copied before the list is cleared; left there, this failure could be taken for
    // that of a later statement.
    const QString motivo = s.Errors().PrimeraDescripcion();
    s.Errors().Clear();
    return motivo;
}

} // namespace

const ListaConsulta *ListaDeConsulta(const QString &tag)
{
    // Static, because callers get a pointer into this table. For the first list the key joins two
    // columns: plate AB123 of account 45 returns AB123@45, and the grouping shows each such pair
    // once.
    static const ListaConsulta listas[] = {
        { "Matricula",
            "SELECT MATRICULA, CUENTA, MATRICULA || '@' || CUENTA AS DATO FROM V_MV_CPTE "
            "WHERE TC = 'OT' AND MATRICULA <> '' GROUP BY MATRICULA, CUENTA",
            "DATO" },
        { "Vt_Clientes", "SELECT CODIGO, RAZON_SOCIAL FROM VT_CLIENTES", "CODIGO" },
        { "v_ta_tecnicos", "SELECT IDTECNICO, NOMBRE FROM V_TA_TECNICOS", "IDTECNICO" },
        { "v_ta_tareas", "SELECT IDTAREA, DESCRIPCION FROM V_TA_TAREAS", "IDTAREA" },
        { "V_TA_STATUS",
            "SELECT DESCRIPCION, CODIGOESTADO FROM V_TA_STATUS ORDER BY DESCRIPCION",
            "CODIGOESTADO" },
    };
    for (const ListaConsulta &l : listas) {
        // Case is ignored but blanks are not: VT_CLIENTES finds Vt_Clientes, while a tag with a
        // trailing space finds nothing.
        if (tag.compare(QLatin1String(l.tag), Qt::CaseInsensitive) == 0)
            return &l;
    }
    return nullptr;
}

TareaCatalogo LeeTareaCatalogo(const QString &codigo)
{
    // The code is bound as given, so the caller brings it at its stored width. All columns are
    // selected because the name of the additional description varies, and naming an absent column
    // would make the statement fail.
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT * FROM V_TA_TAREAS WHERE IDTAREA = ?"), { codigo });
    TareaCatalogo t;
    if (!rs.Abierto())
        t.error = motivoDeLectura();
    if (rs.Eof())
        return t;
    t.existe = true;
    t.descripcion = rs.Texto(QStringLiteral("DESCRIPCION")).trimmed();
    const QString adicional = rs.ExisteCampo(QStringLiteral("descripcionadicional"))
        ? QStringLiteral("descripcionadicional")
        : QStringLiteral("ADICIONAL");
    // Checked again because ADICIONAL was only the fallback and may be absent too.
    if (rs.ExisteCampo(adicional))
        t.adicional = rs.Texto(adicional).trimmed();
    return t;
}

OrdenDeTarea LeeOrdenDeTarea(const QString &idComprobante, int complemento)
{
    const db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT ANULADA, FINALIZADA, MATRICULA, CUENTA, NOMBRE FROM V_MV_CPTE "
                       "WHERE IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ? AND TC = ?"),
        { idComprobante, complemento, CodigoAncho4(QStringLiteral("OT")) });
    // The reason goes into the result so that the caller can tell a refused read from an order
    // that does not exist.
    OrdenDeTarea o;
    if (!rs.Abierto())
        o.error = motivoDeLectura();
    if (rs.Eof())
        return o;
    o.existe = true;
    o.anulada = rs.Entero(QStringLiteral("ANULADA")) != 0;
    o.finalizada = rs.Entero(QStringLiteral("FINALIZADA")) != 0;
    o.matricula = rs.Texto(QStringLiteral("MATRICULA")).trimmed();
    o.cuenta = rs.Texto(QStringLiteral("CUENTA")).trimmed();
    o.nombre = rs.Texto(QStringLiteral("NOMBRE")).trimmed();
    return o;
}

bool AgregaTareaOrden(const NuevaTareaOrden &tarea, QString *error)
{
    db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The task is listed by its estimated start and its status is found by
    // its own sequence, as the task editor stores them.
    s.Errors().Clear();
    bool leida = false;
    const double secuencia = ABM_Varios::ObtenerProximaSecuencia(
        QStringLiteral("OT"), tarea.idComprobante, QStringLiteral("V_MV_CPTETAREAS"), &leida);
    // A sequence that could not be read is no 1: the line is not added.
    if (!leida) {
        if (error)
            *error = motivoDeLectura();
        return false;
    }
    const QString sql = QStringLiteral(
        "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION, "
        "HORAS, DESCRIPCIONADICIONAL, IDTECNICO, USUARIO, FECHAESTINICIO, SECUENCIA, "
        "PRIORIDAD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The values follow the column list one by one, so both must change together. HORAS receives
    // minutes: an hour and a half is stored as 90. An invalid start is bound as null.
    const QVariantList valores = { QStringLiteral("OT"), tarea.idComprobante,
        tarea.complemento, tarea.idTarea, tarea.descripcion, tarea.minutos,
        tarea.descripcionAdicional, tarea.idTecnico, tarea.usuario,
        tarea.inicio.isValid() ? QVariant(tarea.inicio) : QVariant(), qlonglong(secuencia), 2 };
    // Cleared again so that the text and number reported below belong to the insert.
    s.Errors().Clear();
    if (db::EjecutarEnTransaccion(s, sql, valores))
        return true;
    // The reason and the error number are both taken while the session still holds the failure;
    // clearing the list comes last.
    const QString texto = db::MotivoGuardadoFallido(
        s, QStringLiteral("la tarea agregada a la orden ") + tarea.idComprobante.trimmed());
    QString proceso;
    ModGlobal::GrabaErrorSQL(sql, proceso, s.Errors().PrimerNumero(), texto);
    s.Errors().Clear();
    if (error)
        *error = texto;
    return false;
}

} // namespace tarvisol::tareas
