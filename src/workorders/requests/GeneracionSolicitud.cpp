#include "workorders/requests/GeneracionSolicitud.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/ClsProgreso.h"
#include "session/Ayudantes.h"
#include "session/DerechosGrupo.h"
#include "session/MenuExes.h"
#include "session/ModGlobal.h"
#include "vouchers/numbering/Numeracion.h"

#include <QHash>

#include <optional>

namespace tarvisol::solicitudes {

namespace {

using db::ClsBaseDatos;
using db::Recordset;

const QString TituloAviso = QStringLiteral("Aviso al Operador");

// A copy of one table's rows of the request into the same table: the
// columns (all but the identity "Id") and, for some, the expression that
// replaces the copied value.
struct Copia
{
    const char *tabla;
    QHash<QString, QString> reemplazos; // upper-case column name -> SQL expression
    QString condicion; // appended to "IDCOMPROBANTE = ? AND TC = 'NP'"
};

// The columns of a table in their order, without the identity column.
QStringList columnas(ClsBaseDatos &s, const QString &tabla, bool *ok)
{
    const Recordset rs
        = s.AbrirRecordset(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE 1 = 0"));
    *ok = rs.Abierto();
    QStringList r;
    for (const QString &c : rs.Campos()) {
        if (c.trimmed().compare(QLatin1String("Id"), Qt::CaseInsensitive) != 0)
            r << c;
    }
    return r;
}

// "INSERT INTO t (cols) SELECT exprs FROM t WHERE IDCOMPROBANTE = ? AND TC = 'NP' ...".
bool copia(ClsBaseDatos &s, const Copia &c, const QString &solicitud)
{
    bool ok = false;
    const QString tabla = QLatin1String(c.tabla);
    const QStringList cols = columnas(s, tabla, &ok);
    if (!ok || cols.isEmpty())
        return false;
    // Every column is copied, whatever its name: the suite's other programs
    // may add columns to these tables.
    QStringList nombres;
    QStringList expresiones;
    for (const QString &col : cols) {
        nombres << ModGlobal::CitaIdentificador(col);
        expresiones << c.reemplazos.value(col.toUpper(), nombres.last());
    }
    const QString sql = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (")
        + nombres.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
        + expresiones.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabla
        + QStringLiteral(" WHERE IDCOMPROBANTE = ? AND TC = 'NP'") + c.condicion;
    return s.Ejecutar(sql, { solicitud });
}

bool existeOrden(ClsBaseDatos &s, const QString &idComprobante, bool *ok)
{
    const Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT 1 FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = ?"),
        { idComprobante });
    *ok = rs.Abierto();
    return !rs.Eof();
}

// One above the largest work-order number of the branch, whatever its letter.
QString siguienteDeSucursal(ClsBaseDatos &s, const QString &sucursal, bool *ok)
{
    const Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO FROM V_MV_CPTE "
                       "WHERE TC = 'OT' AND SUBSTR(IDCOMPROBANTE, 1, 4) = ?"),
        { sucursal });
    *ok = rs.Abierto();
    const QString ultimo = rs.Eof() ? QString() : rs.Texto(QStringLiteral("ULTIMO"));
    if (ultimo.trimmed().isEmpty())
        return QStringLiteral("00000001");
    const qlonglong n = static_cast<qlonglong>(ClsUtilidades::Val(ultimo.mid(4, 8))) + 1;
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

// A date for the SELECT list of an INSERT ... SELECT: PostgreSQL types a bare
// literal there as text, which a timestamp column refuses.
QString literalFecha(ClsBaseDatos &s, const QDateTime &f)
{
    const QString l = ClsBaseDatos::LiteralFecha(f);
    return s.motor() == db::Motor::PostgreSQL ? QStringLiteral("CAST(") + l
            + QStringLiteral(" AS TIMESTAMP)")
                                               : l;
}

// The server's moment; `leido` false when it could not be read (the
// session's errors say why).
QDateTime fechaServidor(ClsBaseDatos &s, bool *leido)
{
    const Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT ") + s.FechaAhoraSQL()
        + QStringLiteral(" AS AHORA"));
    *leido = rs.Abierto();
    const QDateTime f = rs.Eof() ? QDateTime() : rs.Fecha(QStringLiteral("AHORA"));
    return f.isValid() ? f : QDateTime::currentDateTime();
}

} // namespace

ResultadoGeneracion GenerarOTDesdeSolicitud(ClsBaseDatos &s, const QString &idComprobante,
    const QString &idComplemento, const OpcionesGeneracion &opciones)
{
    ResultadoGeneracion r;
    // The progress window of the interactive run, closed on every way out
    // and before any message.
    struct Progreso
    {
        ClsProgreso *ventana = nullptr;
        void avanza(const QString &texto)
        {
            if (ventana)
                ventana->Avanza(QStringLiteral("Generando Orden de Trabajo"), texto,
                    QStringLiteral("Espere por favor"));
        }
        void cierra()
        {
            if (ventana)
                ventana->Cierra();
        }
        ~Progreso() { cierra(); }
    } progreso;
    if (opciones.avisar) {
        progreso.ventana = &ModGlobal::Progreso();
        progreso.ventana->MuestraTrasEspera(QStringLiteral("Generando OT"), 0);
        progreso.avanza(QStringLiteral("..."));
    }
    // Held from the reading of the request until the commit; a failure or a
    // refusal undoes it before the operator is told, so no lock waits on a
    // message box.
    std::optional<numeracion::TransaccionNumeracion> transaccion;
    auto rechaza = [&](const QString &texto) {
        progreso.cierra();
        if (transaccion)
            transaccion->Deshacer();
        r.estado = Generacion::Rechazada;
        r.mensaje = texto;
        if (opciones.avisar)
            MsgBox(texto, vb::vbCritical | vb::vbOKOnly, TituloAviso);
        return r;
    };
    auto falla = [&]() {
        progreso.cierra();
        r.estado = Generacion::Fallida;
        // Once its transaction was begun, an unknown outcome is its own.
        r.mensaje = transaccion
            ? db::MotivoGuardadoFallido(s,
                  QStringLiteral("la orden de trabajo de la solicitud ") + idComprobante.trimmed())
            : s.Errors().PrimeraDescripcion();
        if (transaccion)
            transaccion->Deshacer();
        r.orden.clear();
        r.ordenOficial.clear();
        r.ordenNoOficial.clear();
        if (opciones.avisar)
            MsgBox(r.mensaje, vb::vbOKOnly);
        return r;
    };

    s.Errors().Clear();
    // The request is read and claimed inside the transaction that numbers and
    // writes its order: what another workstation did to it before is seen,
    // and of two workstations generating it at once only one gets it.
    transaccion.emplace(s);
    if (!transaccion->Abierta())
        return falla();
    const int complemento = int(ClsUtilidades::Val(idComplemento));
    Recordset cabecera = s.AbrirRecordset(
        QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = 'NP' AND IDCOMPROBANTE = ? "
                       "AND IDCOMPLEMENTO = ?"),
        { idComprobante, complemento });
    if (!cabecera.Abierto())
        return falla();
    if (cabecera.Eof()) {
        transaccion->Deshacer();
        return r; // nothing to generate, nothing to say
    }
    if (cabecera.Valor(QStringLiteral("ANULADA")).isNull()
        || cabecera.Numero(QStringLiteral("ANULADA")) != 0)
        return rechaza(QLatin1String(MensajeAnulada));
    if (cabecera.Numero(QStringLiteral("FINALIZADA")) != 0)
        return rechaza(QLatin1String(MensajeFinalizada));

    Recordset tareas = s.AbrirRecordset(
        QStringLiteral("SELECT NOOFICIAL FROM V_MV_CPTETAREAS WHERE TC = 'NP' "
                       "AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"),
        { idComprobante, complemento });
    if (!tareas.Abierto())
        return falla();
    // The claim: the row count decides (an empty finished flag is a pending
    // request, as the list shows it). On the server a second workstation
    // waits here for the first one's commit and then finds the request
    // finished; on SQLite the write transaction already keeps them apart.
    // Empty when the request is this run's; otherwise the run's end.
    auto reclama = [&]() -> std::optional<ResultadoGeneracion> {
        int reclamadas = 0;
        if (!s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET FINALIZADA = 1 WHERE TC = 'NP' "
                                       "AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ? "
                                       "AND COALESCE(FINALIZADA, 0) = 0 AND ANULADA = 0"),
                { idComprobante, complemento }, &reclamadas))
            return falla();
        if (reclamadas == 0)
            return rechaza(QLatin1String(MensajeProcesada));
        return std::nullopt;
    };
    bool oficial = false;
    bool noOficial = false;
    for (; !tareas.Eof(); tareas.MoveNext()) {
        const QString valor = ClsUtilidades::ValorCampo(tareas.Valor(0)).toString();
        if (ModGlobal::ConvierteBooleano(valor, false))
            noOficial = true;
        else
            oficial = true;
    }
    if (!oficial && !noOficial) {
        // Nothing to copy: the request is finished all the same, so that it
        // leaves the pending ones, and the operator is told no order came.
        // The same claim as for an order: another workstation's wins.
        if (const std::optional<ResultadoGeneracion> perdida = reclama())
            return *perdida;
        if (!transaccion->Confirmar())
            return falla();
        progreso.cierra();
        r.estado = Generacion::SinOrdenes;
        r.mensaje = QLatin1String(MensajeSinTareas);
        if (opciones.avisar)
            MsgBox(r.mensaje, vb::vbInformation, TituloAviso);
        return r;
    }

    const QString solicitud = cabecera.Texto(QStringLiteral("IDCOMPROBANTE"));
    const QDateTime inicio = cabecera.Fecha(QStringLiteral("FECHAESTINICIO"));
    if (!inicio.isValid()) {
        return rechaza(QStringLiteral("La Solicitud no tiene fecha de inicio. "
                                      "No podra generar OT de la misma."));
    }
    if (const std::optional<ResultadoGeneracion> perdida = reclama())
        return *perdida;

    const QString sucursal = oficial ? QStringLiteral("0001") : QStringLiteral("0003");
    const QString letra = solicitud.mid(12, 1);
    // Read in the transaction, as everything of the generation: a failure
    // undoes it.
    bool ahoraLeido = false;
    const QDateTime ahora = fechaServidor(s, &ahoraLeido);
    if (!ahoraLeido)
        return falla();
    const QString usuario
        = QStringLiteral("Automatico ") + ahora.toString(ModGlobal::ObtieneFormatoFechaHora());

    using namespace tarvisol::numeracion;
    PedidoNumero pedido;
    pedido.TC = QStringLiteral("OT");
    pedido.Sucursal = sucursal;
    pedido.Letra = letra;
    pedido.ValidarSiExiste = false;
    pedido.avisar = false;
    NumeroComprobante numero = Obtener_Nro_ComprobanteTanu(s, pedido);
    if (!numero.ok)
        return falla();
    QString orden = sucursal + numero.Numero + letra;
    // A number already in use moves past the branch's largest.
    for (int vuelta = 0; vuelta < 100; ++vuelta) {
        bool ok = false;
        const bool existe = existeOrden(s, orden, &ok);
        if (!ok)
            return falla();
        if (!existe)
            break;
        numero.Numero = siguienteDeSucursal(s, sucursal, &ok);
        if (!ok)
            return falla();
        orden = sucursal + numero.Numero + letra;
    }
    if (opciones.trasNumerar)
        opciones.trasNumerar(orden);
    progreso.avanza(orden);

    const QString lOrden = s.ValorSQL(orden);
    QHash<QString, QString> encabezado {
        { QStringLiteral("ITC"), QStringLiteral("''") },
        { QStringLiteral("ENTREGA_DOM_FECHA"), QStringLiteral("NULL") },
        { QStringLiteral("TCORIGEN"), s.ValorSQL(cabecera.Texto(QStringLiteral("TC"))) },
        { QStringLiteral("TC_A_GENERAR"), QStringLiteral("''") },
        { QStringLiteral("TC"), QStringLiteral("'OT'") },
        { QStringLiteral("IDCOMPROBANTE"), lOrden },
        { QStringLiteral("FECHAESTINICIO"), literalFecha(s, inicio) },
        { QStringLiteral("FECHAESTFIN"), literalFecha(s, inicio) },
        { QStringLiteral("COMPROBANTEORIGEN"), s.ValorSQL(idComprobante) },
        { QStringLiteral("SUCURSAL"), s.ValorSQL(sucursal) },
        { QStringLiteral("NUMERO"), s.ValorSQL(numero.Numero) },
        { QStringLiteral("LETRA"), s.ValorSQL(letra) },
        { QStringLiteral("USUARIO"), s.ValorSQL(usuario) },
        { QStringLiteral("FECHA"), literalFecha(s, inicio.date().startOfDay()) },
        { QStringLiteral("FINALIZADA"), QStringLiteral("0") },
    };
    QHash<QString, QString> renglones {
        { QStringLiteral("TC"), QStringLiteral("'OT'") },
        { QStringLiteral("IDCOMPROBANTE"), lOrden },
    };
    QHash<QString, QString> insumos = renglones;
    insumos.insert(QStringLiteral("ITC"), QStringLiteral("''"));
    insumos.insert(QStringLiteral("IDCOMPROBANTEORIGEN"), QStringLiteral("''"));

    const Copia copias[] = {
        { "V_MV_CPTE", encabezado, QString() },
        { "V_MV_CPTEINSUMOS", insumos, QString() },
        { "V_MV_CPTE_OBSERV", renglones, QStringLiteral(" AND TIPO_OBS = 'OC'") },
        { "V_MV_CPTEDOC", renglones, QString() },
        { "V_MV_CPTETAREAS", renglones,
            oficial ? QString() : QStringLiteral(" AND NOOFICIAL = 1") },
    };
    for (const Copia &c : copias) {
        if (!copia(s, c, solicitud))
            return falla();
    }
    if (!s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET FINALIZADA = 1 "
                                   "WHERE IDCOMPROBANTE = ? AND TC = 'NP'"),
            { solicitud }))
        return falla();

    // The number is registered in its book; a work order whose number no
    // book holds registers nothing, which is no failure of the generation.
    s.Errors().Clear();
    PedidoRegistro registro = PedidoRegistro::De(numero, QStringLiteral("PRODUCCIÓN"));
    registro.avisar = false;
    const RegistroNumero registrado = RegistraNumeroComprobante(s, registro);
    if (!registrado.ok && s.Errors().Count() > 0)
        return falla();
    if (!transaccion->Confirmar())
        return falla();

    progreso.cierra();
    r.estado = Generacion::Generada;
    r.orden = orden;
    (oficial ? r.ordenOficial : r.ordenNoOficial) = orden;
    if (opciones.avisar) {
        MsgBox(QStringLiteral("OT Generada correctamente.\nSe han generado 1 Ordenes de Trabajo. \n")
                + r.ordenOficial + QLatin1Char('\n') + r.ordenNoOficial,
            vb::vbInformation, TituloAviso);
    }
    return r;
}

bool FinalizarSolicitud(ClsBaseDatos &s, const QString &idComprobante, QString &mensaje)
{
    const QString condicion = QStringLiteral("TC = 'NP' AND IDCOMPROBANTE = ")
        + s.ValorSQL(idComprobante);
    auto marca = [&](const char *columna) {
        const QString v = s.BuscaValor(QStringLiteral("V_MV_CPTE"), QStringLiteral("NP"),
            QLatin1String(columna), QStringLiteral("TC"), condicion);
        // A missing request reads as cancelled: nothing can be finished.
        return v.trimmed().isEmpty() || ModGlobal::ConvierteBooleano(v.trimmed(), true);
    };
    // A request that cannot be read is not called cancelled: the reason is
    // the database's.
    const auto ilegible = [&] {
        if (s.Errors().isEmpty())
            return false;
        mensaje = s.Errors().PrimeraDescripcion();
        s.Errors().Clear();
        return true;
    };
    s.Errors().Clear();
    const bool anulada = marca("ANULADA");
    if (ilegible())
        return false;
    if (anulada) {
        mensaje = QStringLiteral(
            "La nota de pedido seleccionada fue previamente anulada.\nImposible Finalizar.");
        return false;
    }
    const bool finalizada = marca("FINALIZADA");
    if (ilegible())
        return false;
    if (finalizada) {
        mensaje = QStringLiteral("La nota de pedido seleccionada ya está finalizada.\n"
                                 "Imposible volver a finalizar.");
        return false;
    }
    if (!db::EjecutarEnTransaccion(s,
            QStringLiteral("UPDATE V_MV_CPTE SET FINALIZADA = 1, FECHAFINALIZACION = ? "
                           "WHERE TC = 'NP' AND IDCOMPROBANTE = ? AND ANULADA = 0 "
                           "AND FINALIZADA = 0"),
            { QDateTime::currentDateTime(), idComprobante })) {
        mensaje = db::MotivoGuardadoFallido(
            s, QStringLiteral("la finalización de la solicitud ") + idComprobante.trimmed());
        return false;
    }
    return true;
}

QString ParametroNuevaSolicitud()
{
    return QStringLiteral("@ParametroAdicional=@Opcion:frmmvstrabajo|@NroComprobante=|");
}

QString ParametroModificarSolicitud(const QString &idComprobante)
{
    return QStringLiteral("@ParametroAdicional=@Opcion:FrmMVStrabajo/Modificacion|@NroComprobante=")
        + idComprobante + QLatin1Char('|');
}

void NuevaSolicitud()
{
    qint64 id = 0;
    ModGlobal::MenuExes(QLatin1String(ProgramaOrdenes), ParametroNuevaSolicitud(), id);
}

bool EjecutaComandoSolicitud(const QString &palabra, const QString &idComprobante,
    const QString &idComplemento, ClsBaseDatos &s, const std::function<void()> &imprimir)
{
    auto es = [&](const char *clave) {
        return palabra.compare(QLatin1String(clave), Qt::CaseInsensitive) == 0;
    };
    if (es("NP_Nueva")) {
        GenerarOTDesdeSolicitud(s, idComprobante, idComplemento);
    } else if (es("NP_Finalizar")) {
        qint64 id = 0;
        ModGlobal::MenuExes(
            QLatin1String(ProgramaOrdenes), ParametroModificarSolicitud(idComprobante), id);
    } else if (es("NP_CANCELAR")) {
        NuevaSolicitud();
    } else if (es("ImprimirSolicitud")) {
        if (imprimir)
            imprimir();
    } else {
        return false;
    }
    return true;
}

} // namespace tarvisol::solicitudes
