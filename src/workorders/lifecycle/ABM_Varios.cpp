#include "workorders/lifecycle/ABM_Varios.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/Retenciones.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/CamposSQL.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/Lotes.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/Comunes.h"
#include "workorders/lifecycle/V_MA_MANT.h"

#include <QStringList>

#include <cmath>

using tarvisol::ClsUtilidades::FormatoCodigo;
using tarvisol::ClsUtilidades::TextoNoNulo;
using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

namespace ABM_Varios {

const QString TareaYaFinalizada
    = QStringLiteral("La tarea ya se encuenta finalizada, fecha de finalizacion:");

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A movement number that a writer outside the program's numbering took is
// taken again at most this many times before the recording gives up.
constexpr int IntentosNumero = 3;

QString descripcionEstado(ClsBaseDatos &base, const QString &codigo)
{
    return base.BuscaValor(QStringLiteral("V_TA_STATUS"), FormatoCodigo(codigo, 4),
        QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGOESTADO"));
}

// Movement numbers are taken while the business unit's numbering is held, so
// that two workstations never read the same largest number: SQLite's write
// transaction holds the whole database; on PostgreSQL a transaction-long
// advisory lock of the unit does, as the vouchers hold their type.
bool bloqueaNumeracion(ClsBaseDatos &base, const QString &unidad)
{
    if (base.motor() != tarvisol::db::Motor::PostgreSQL)
        return true;
    // A key every workstation computes alike (FNV-1a).
    quint64 h = 1469598103934665603ULL;
    for (const char c : (QStringLiteral("V_MV_STATUS|") + unidad).toUtf8()) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    // Any login may take it, in a prepared transaction too: a wait that
    // runs out names who holds it.
    return tarvisol::db::EsperaCerrojoNombrado(base,
        QStringLiteral("la numeración de los movimientos de estado de la unidad de negocio ")
            + unidad.trimmed() + QStringLiteral(" la retiene"),
        [&] {
            return base.Ejecutar(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), { qint64(h) });
        },
        [&](QSqlDatabase &db) { return tarvisol::db::QuienTieneCerrojo(db, qint64(h)); });
}

// Who keeps the writer of order `numero`'s rows waiting (Retenciones.h).
QList<tarvisol::db::Retencion> quienRetieneOrden(QSqlDatabase &db, const QString &numero)
{
    return tarvisol::db::QuienRetieneFilas(
        db, QStringLiteral("v_mv_cpte"), QStringLiteral("idcomprobante"), { numero });
}

// The largest movement number of the unit plus one; 0 when the read fails.
double proximoNumero(ClsBaseDatos &base, const QString &unidad)
{
    const Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT MAX(NROMOV) AS NROMOV FROM V_MV_STATUS WHERE UNEGOCIO = ?"),
        { unidad });
    if (!rs.Abierto())
        return 0;
    if (rs.Eof() || rs.Valor(0).isNull())
        return 1;
    return rs.Numero(QStringLiteral("NROMOV")) + 1;
}

// A movement's moment: the day given (the server's when none) at the
// server's time, to the minute. Every movement is stored so, that those of
// one minute rank by the order they were recorded in (ID) alone.
QDateTime momentoMovimiento(const QDate &dia = QDate())
{
    const QDateTime ahora = ModGlobal::ObtieneFechaServidor();
    return QDateTime(
        dia.isValid() ? dia : ahora.date(), QTime(ahora.time().hour(), ahora.time().minute()));
}

const QString InsercionMovimiento = QStringLiteral(
    "INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, IDESTADO, FECHAHORA, "
    "USUARIO, CUENTA, OBSERVACIONES, SECUENCIA, IdTecnico) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Adds one movement inside the open transaction, numbered `numero` or, when
// that is 0, next within the unit (`valores`: the columns after NROMOV,
// UNEGOCIO first). With the numbering held only a writer outside it can have
// taken the number: the insert is then undone to its savepoint and tried
// with the next free one. True with the number used; false with the
// session's errors (the caller's transaction stays usable).
bool insertaMovimiento(ClsBaseDatos &base, const QVariantList &valores, double *numero)
{
    const QString unidad = valores.value(0).toString();
    if (!bloqueaNumeracion(base, unidad))
        return false;
    const bool servidor = base.motor() == tarvisol::db::Motor::PostgreSQL;
    const tarvisol::db::ErroresConexion previos = base.Errors();
    double n = *numero;
    for (int intento = 0; intento < IntentosNumero; ++intento) {
        if (n == 0)
            n = proximoNumero(base, unidad);
        if (n == 0)
            return false;
        if (servidor && !base.Ejecutar(QStringLiteral("SAVEPOINT movimiento_estado")))
            return false;
        const int antes = base.Errors().Count();
        const QVariantList fila = QVariantList { qlonglong(std::llround(n)) } + valores;
        if (base.Ejecutar(InsercionMovimiento, fila)) {
            *numero = n;
            return !servidor
                || base.Ejecutar(QStringLiteral("RELEASE SAVEPOINT movimiento_estado"));
        }
        const bool duplicado = base.Errors().Count() > antes
            && base.Errors().Item(antes).NativeError == tarvisol::db::NativeError::ClaveDuplicada;
        const tarvisol::db::ErroresConexion errores = base.Errors();
        if (servidor) {
            base.Ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT movimiento_estado"));
            base.Ejecutar(QStringLiteral("RELEASE SAVEPOINT movimiento_estado"));
            base.Errors() = errores;
        }
        if (!duplicado)
            return false;
        base.Errors() = previos;
        n = 0;
    }
    return false;
}

// The codes of an allowed-previous-status list: each code is followed by
// "|"; a last code without it, and blanks around a code, are taken as well.
QStringList codigosLista(const QString &lista)
{
    QStringList r;
    for (const QString &c : lista.split(QLatin1Char('|'))) {
        if (!c.trimmed().isEmpty())
            r << c.trimmed();
    }
    return r;
}

// The error-log row of the last movement the database refused inside a
// caller's transaction: written there it would go with the rollback, so it
// waits for GrabaErrorRegistroPendiente.
struct FilaErrorRegistro
{
    bool pendiente = false;
    long numero = 0;
    QString texto;
};

FilaErrorRegistro &errorRegistroPendiente()
{
    static FilaErrorRegistro fila;
    return fila;
}

void grabaErrorRegistro(long numero, const QString &texto)
{
    QString proceso = ModGlobal::NombreEjecutable();
    ModGlobal::GrabaErrorSQL(InsercionMovimiento, proceso, numero, texto);
}

// A finishing's error-log row: whatever RegistrarEstado parked inside the
// finishing is written once the finishing's own transaction has ended,
// whichever way it ended. Declared before that transaction, so that it goes
// after it; inside a caller's transaction the caller writes it after its
// rollback. A row parked before the finishing is not this one's.
class ErrorRegistroAlTerminar
{
public:
    ErrorRegistroAlTerminar() { errorRegistroPendiente() = {}; }
    ~ErrorRegistroAlTerminar() { GrabaErrorRegistroPendiente(); }
    ErrorRegistroAlTerminar(const ErrorRegistroAlTerminar &) = delete;
    ErrorRegistroAlTerminar &operator=(const ErrorRegistroAlTerminar &) = delete;
};

// Notes gathered in a finishing go to the caller's list when it asked for
// them; otherwise they are shown, unless a transaction is still open.
void entregaAvisos(ClsBaseDatos &base, const QStringList &notas, QStringList *avisos)
{
    if (avisos)
        *avisos << notas;
    else if (!base.EnTransaccion())
        ABM_Varios::MuestraAvisos(notas);
}

const QString OTInexistente = QStringLiteral("La Orden de Trabajo informada es inexistente!");
const QString OTAnulada
    = QStringLiteral("La Orden de Trabajo informada fue anulada previamente!!!");
const QString OTFinalizada
    = QStringLiteral("La Orden de Trabajo informada fue finalizada, no se pueden cargar datos");

// What a task's type asks for before the task can be finished: "" when it
// has it all, else one line (CR LF in front) per missing item. A type that
// cannot be read is no type without requirements: `leido` false, the
// session's errors say why.
QString requisitosTarea(ClsBaseDatos &base, const Recordset &tarea, bool *leido)
{
    const Recordset tipo
        = base.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_TAREAS WHERE IDTAREA = ?"),
            { FormatoCodigo(tarea.Texto(QStringLiteral("IDTAREA")), 4) });
    *leido = tipo.Abierto();
    if (tipo.Eof())
        return QString();
    struct Requisito
    {
        const char *bandera;
        const char *valor;
        bool esFecha;
        const char *texto;
    };
    static const Requisito requisitos[] = {
        { "PIDEFHPRESENTACION", "FHPRESENTACION", true,
            "Debe completar la fecha de presentación de la tarea " },
        { "PIDEFHEMISION", "FHEMISION", true, "Debe completar la fecha de emisión de la tarea " },
        { "PIDENROEXP", "NROEXP", false, "Debe completar el número de expediente de la tarea " },
        { "PIDEFHENTREGA", "FHENTREGA", true, "Debe completar la fecha de entrega de la tarea " },
    };
    QString motivo;
    for (const Requisito &r : requisitos) {
        if (tipo.Numero(QLatin1String(r.bandera)) == 0)
            continue;
        const bool falta = r.esFecha ? !tarea.Fecha(QLatin1String(r.valor)).isValid()
                                     : tarea.Texto(QLatin1String(r.valor)).trimmed().isEmpty();
        if (falta) {
            motivo += CRLF + QString::fromUtf8(r.texto) + tipo.Texto(QStringLiteral("IDTAREA"))
                + QLatin1Char(' ') + tipo.Texto(QStringLiteral("DESCRIPCION"));
        }
    }
    return motivo;
}

// Adds one worked-time row, numbered by the database. A number that rows
// written with numbers of their own have already used moves the server's
// counter past them, and the row is added again. The server's function
// moves it: a user's login may draw from the counter, never set it.
bool insertaDiario(ClsBaseDatos &base, const QVariantList &valores)
{
    const QString insercion = QStringLiteral(
        "INSERT INTO V_MV_DIARIOS (TC, IdComprobante, IdComplemento, Fecha, Cuenta, Matricula, "
        "IdTecnico, IdTecnico2, IDTAREA, Descripcion, Observaciones, FechaInicio, FechaFin, "
        "Minutos, Usuario) VALUES ('OT', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const bool servidor = base.motor() == tarvisol::db::Motor::PostgreSQL;
    for (int intento = 0; intento < 3; ++intento) {
        if (servidor && !base.Ejecutar(QStringLiteral("SAVEPOINT diario")))
            return false;
        const QVariant id
            = base.InsertarDevolviendoId(insercion, valores, QStringLiteral("IdDiario"));
        if (id.isValid() && !id.isNull())
            return !servidor || base.Ejecutar(QStringLiteral("RELEASE SAVEPOINT diario"));
        if (!servidor || base.Errors().Count() == 0
            || base.Errors().Item(0).NativeError != tarvisol::db::NativeError::ClaveDuplicada)
            return false;
        const tarvisol::db::ErroresConexion errores = base.Errors();
        base.Errors().Clear();
        if (!base.Ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT diario"))
            || !base.Ejecutar(QStringLiteral("SELECT public.tarvisol_adelanta_diarios()"))) {
            base.Errors() = errores;
            return false;
        }
    }
    return false;
}

} // namespace

QString OrdenMovimientos(const QString &alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // A movement without a date ranks last on both engines (PostgreSQL puts
    // nulls first in a descending order). Within one minute the later
    // recorded comes first: the database's ID grows across business units,
    // where NROMOV is numbered within each. A movement without an ID (written
    // before the ID was given by the database) ranks after those with one.
    return QStringLiteral("CASE WHEN %1FECHAHORA IS NULL THEN 1 ELSE 0 END, %1FECHAHORA DESC, "
                          "CASE WHEN %1ID IS NULL THEN 1 ELSE 0 END, %1ID DESC")
        .arg(a);
}

QString SubconsultaEstadoActual(const QString &columnaTC, const QString &columnaId)
{
    return QStringLiteral("(SELECT S.IDESTADO FROM V_MV_STATUS S WHERE S.TC = %1 AND "
                          "S.IDCOMPROBANTE = %2 ORDER BY CASE WHEN COALESCE(S.IDTAREA, '') = '' "
                          "THEN 0 ELSE 1 END, %3 LIMIT 1)")
        .arg(columnaTC, columnaId, OrdenMovimientos(QStringLiteral("S")));
}

QString SubconsultaEstadoTarea(const QString &columnaTC, const QString &columnaId,
    const QString &columnaTarea, const QString &columnaSecuencia)
{
    // Joined piece by piece: a literal given for a column may hold a "%".
    auto movimientos = [&](const QString &condicion) {
        return QStringLiteral("(SELECT EM.IDESTADO FROM V_MV_STATUS EM WHERE EM.TC = ") + columnaTC
            + QStringLiteral(" AND EM.IDCOMPROBANTE = ") + columnaId + QStringLiteral(" AND ")
            + condicion + QStringLiteral(" ORDER BY ") + OrdenMovimientos(QStringLiteral("EM"))
            + QStringLiteral(" LIMIT 1)");
    };
    // The line's own movements (RegistrarEstado stores the line's sequence
    // plus one) and those of its task code that belong to no other line (a
    // change made for the task), the newest first.
    const QString deLaTarea = QStringLiteral("EM.IDTAREA = ") + columnaTarea
        + QStringLiteral(" AND (EM.SECUENCIA = COALESCE(") + columnaSecuencia
        + QStringLiteral(", 0) + 1 OR NOT EXISTS (SELECT 1 FROM V_MV_CPTETAREAS EL WHERE "
                         "EL.TC = EM.TC AND EL.IDCOMPROBANTE = EM.IDCOMPROBANTE AND "
                         "EL.IDTAREA = EM.IDTAREA AND COALESCE(EL.SECUENCIA, 0) + 1 = "
                         "EM.SECUENCIA))");
    const QString deLaOrden = QStringLiteral("COALESCE(EM.IDTAREA, '') = ''");
    return QStringLiteral("COALESCE(") + movimientos(deLaTarea) + QStringLiteral(", ")
        + movimientos(deLaOrden) + QLatin1Char(')');
}

QString ObtenerEstadoActual(
    const QString &tc, const QString &idComprobante, const QString &idTarea, double secuencia)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    const tarvisol::db::ErroresConexion errores = base.Errors();
    const QString tarea = tarvisol::ciclo::TareaDeMovimiento(idTarea);
    const QString consulta = tarea.isEmpty()
        ? QStringLiteral("SELECT ")
            + SubconsultaEstadoActual(base.ValorSQL(tc), base.ValorSQL(idComprobante))
        : QStringLiteral("SELECT ")
            + SubconsultaEstadoTarea(base.ValorSQL(tc), base.ValorSQL(idComprobante),
                base.ValorSQL(tarea), QString::number(qlonglong(std::llround(secuencia))));
    const Recordset rs = base.AbrirRecordset(consulta);
    const QString estado = rs.Eof() ? QString() : rs.Texto(0);
    // A failed read counts as no row and leaves no error behind.
    base.Errors() = errores;
    return estado;
}

double ObtenerProximaSecuencia(
    const QString &tc, const QString &idComprobante, const QString &tabla, bool *leida)
{
    if (leida)
        *leida = true;
    static const QStringList tablas = { QStringLiteral("V_MV_CPTETAREAS"),
        QStringLiteral("V_MV_DIARIOS"), QStringLiteral("V_MV_CPTEINSUMOS"),
        QStringLiteral("V_MV_CPTE_OBSERV"), QStringLiteral("V_MV_STATUS") };
    const int i = tablas.indexOf(tabla.trimmed().toUpper());
    if (i < 0)
        return 1;
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    const tarvisol::db::ErroresConexion errores = base.Errors();
    const Recordset rs = base.AbrirRecordset(QStringLiteral("SELECT MAX(SECUENCIA) AS ultima FROM ")
            + tablas.at(i) + QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ?"),
        { tc, idComprobante });
    // A caller that asks whether it was read gets the reason of a failure
    // on the session, to tell it.
    if (leida)
        *leida = rs.Abierto();
    if (!leida || rs.Abierto())
        base.Errors() = errores;
    if (rs.Eof())
        return 1;
    return tarvisol::ciclo::Monto(rs.Texto(0)) + 1;
}

Registro RegistrarEstado(double &nroMov, const QString &idComprobante, const QString &idTarea,
    const QString &idEstado, const QString &cuenta, QString &observaciones, const QString &tc,
    double secuencia, QString &fecha, QString *motivo, bool mostrarAvisos)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    // Only this recording's failure waits for the caller's rollback.
    errorRegistroPendiente() = {};
    auto falla = [&](Registro r, const QString &texto, int botones, const QString &titulo) {
        if (motivo)
            *motivo = texto;
        if (mostrarAvisos)
            tarvisol::MsgBox(texto, botones, titulo);
        return r;
    };

    if (fecha.isEmpty())
        fecha = ModGlobal::TextoFechaPropuesta(ModGlobal::ObtieneFechaServidor().date());
    if (idEstado.trimmed().isEmpty())
        return Registro::SinEstado;

    const QString estado = FormatoCodigo(idEstado, 4);
    const Recordset catalogo = base.AbrirRecordset(
        QStringLiteral("SELECT DESCRIPCION FROM V_TA_STATUS WHERE CODIGOESTADO = ?"), { estado });
    if (catalogo.Eof()) {
        // Never recorded, whether observations came with it or not.
        if (!catalogo.Abierto())
            return falla(Registro::Error, tarvisol::ciclo::PrimerError(base),
                tarvisol::vb::vbOKOnly, QString());
        return falla(Registro::Inexistente, QStringLiteral("El estado informado es inexistente!!!"),
            tarvisol::vb::vbInformation, QStringLiteral("Aviso al Usuario"));
    }
    if (observaciones.isEmpty())
        observaciones = catalogo.Texto(0);

    // Given day first (TextoFechaPropuesta), as the empty one is filled in above.
    const QDateTime dia = ModGlobal::LeeFechaGuardada(fecha);
    if (!dia.isValid()) {
        return falla(Registro::Error, QStringLiteral("La fecha informada no es válida: ") + fecha,
            tarvisol::vb::vbOKOnly, QString());
    }
    const QString unidad
        = FormatoCodigo(ModGlobal::UnidadNegocio.trimmed().isEmpty() ? QStringLiteral("1")
                                                                     : ModGlobal::UnidadNegocio,
            4);
    const int erroresAntes = base.Errors().Count();
    const QString tecnico
        = FormatoCodigo(base.BuscaValor(QStringLiteral("V_TA_TECNICOS"), ModGlobal::UsuarioSesion,
                            QStringLiteral("IDTECNICO"), QStringLiteral("usuarioasociado")),
            4);
    // A technician that cannot be read is not stored as none.
    if (base.Errors().Count() > erroresAntes)
        return falla(
            Registro::Error, tarvisol::ciclo::PrimerError(base), tarvisol::vb::vbOKOnly, QString());

    // The day given, at the server's time of the recording.
    const QDateTime fechaHora = momentoMovimiento(dia.date());
    // An account, observations or technician left empty are stored as
    // empty texts, as the order's own movements are read.
    const QVariantList valores = { unidad, tc, idComprobante,
        tarvisol::ciclo::TareaDeMovimiento(idTarea), estado, fechaHora,
        TextoNoNulo(ModGlobal::UsuarioSesion), TextoNoNulo(cuenta), TextoNoNulo(observaciones),
        qlonglong(std::llround(secuencia + 1)), TextoNoNulo(tecnico) };

    double numero = nroMov;
    tarvisol::db::ErroresConexion errores;
    bool propia = false;
    {
        // Joins the caller's transaction when there is one.
        tarvisol::ciclo::Transaccion t(base);
        propia = t.propia();
        if (t.valida() && insertaMovimiento(base, valores, &numero) && t.confirma()) {
            nroMov = numero;
            return Registro::Registrado;
        }
        errores = base.Errors();
    }
    // One error row for the change that failed, written after the rollback so
    // that it stays: now when the transaction was this recording's own, by
    // the caller after its rollback otherwise.
    base.Errors() = errores;
    const QString motor = errores.PrimeraDescripcion();
    // Its own COMMIT went and its answer was lost: it may have been kept.
    const QString texto = propia
            && tarvisol::db::DesenlaceUltimoGuardado(base)
                == tarvisol::db::DesenlaceGuardado::Incierto
        ? tarvisol::db::TextoGuardadoIncierto(base, EstadoQueSeGuarda(estado, idComprobante))
        : QStringLiteral("No se pudo registrar el estado %1 de la Orden de Trabajo %2: %3")
              .arg(estado.trimmed(), idComprobante.trimmed(), motor);
    const long nativo
        = errores.isEmpty() ? tarvisol::db::NativeError::Desconocido : errores.Item(0).NativeError;
    if (propia)
        grabaErrorRegistro(nativo, texto);
    else
        errorRegistroPendiente() = { true, nativo, texto };
    base.Errors() = errores;
    return falla(Registro::Error, texto, tarvisol::vb::vbOKOnly, QString());
}

QString EstadoQueSeGuarda(const QString &idEstado, const QString &idComprobante)
{
    return QStringLiteral("el estado %1 de la Orden de Trabajo %2")
        .arg(idEstado.trimmed(), idComprobante.trimmed());
}

void GrabaErrorRegistroPendiente()
{
    FilaErrorRegistro &fila = errorRegistroPendiente();
    if (!fila.pendiente || ModGlobal::BaseDatos().EnTransaccion())
        return;
    const FilaErrorRegistro escribir = fila;
    fila = {};
    grabaErrorRegistro(escribir.numero, escribir.texto);
}

void MuestraAvisos(const QStringList &avisos)
{
    for (const QString &a : avisos)
        tarvisol::MsgBox(a, tarvisol::vb::vbOKOnly);
}

QString ValidarEstadoPrevio(const QString &tc, const QString &idComprobante, const QString &idTarea,
    const QString &idEstado)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    // A rule or a history that cannot be read allows nothing: the change is
    // refused with the database's reason.
    const tarvisol::db::ErroresConexion previos = base.Errors();
    const auto ilegible = [&]() {
        if (base.Errors().Count() <= previos.Count())
            return QString();
        const QString texto = QStringLiteral("No se pudo comprobar el estado previo: ")
            + base.Errors().Item(previos.Count()).Description.trimmed();
        base.Errors() = previos;
        return texto;
    };
    const QString lista
        = base.BuscaValor(QStringLiteral("V_TA_STATUS"), FormatoCodigo(idEstado, 4),
                  QStringLiteral("PosiblesEstadoPrevio"), QStringLiteral("CODIGOESTADO"))
              .trimmed();
    if (const QString falla = ilegible(); !falla.isEmpty())
        return falla;
    if (lista.isEmpty())
        return QString();
    // The order's own movements carry an empty task code: a null one would
    // find none of them and let any change through.
    const QString tarea = tarvisol::ciclo::TareaDeMovimiento(idTarea);
    const Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT IDESTADO FROM V_MV_STATUS WHERE TC = ? AND IDCOMPROBANTE = ? "
                       "AND COALESCE(IDTAREA, '') = ? ORDER BY ")
            + OrdenMovimientos() + QStringLiteral(" LIMIT 1"),
        { tc, idComprobante, tarea });
    if (const QString falla = ilegible(); !falla.isEmpty())
        return falla;
    if (rs.Eof())
        return QString();
    const QString actual = rs.Texto(0);
    if (actual.trimmed().compare(idEstado.trimmed(), Qt::CaseInsensitive) == 0)
        return QString();
    const QStringList codigos = codigosLista(lista);
    for (const QString &c : codigos) {
        if (c.compare(actual.trimmed(), Qt::CaseInsensitive) == 0)
            return QString();
    }

    QString texto = QStringLiteral("Los Estados previos que admite el estado: ") + CRLF + idEstado
        + QLatin1Char(' ') + descripcionEstado(base, idEstado) + CRLF + CRLF
        + QStringLiteral("Son los siguiente: ") + CRLF;
    for (const QString &c : codigos)
        texto += c + QLatin1Char(' ') + descripcionEstado(base, c) + CRLF;
    texto += CRLF + QStringLiteral("El estado actual es: ") + actual + QLatin1Char(' ')
        + descripcionEstado(base, actual) + CRLF
        + QStringLiteral("Por lo tanto no es posible cambiar al estado especificado.") + CRLF
        + QStringLiteral("Por favor, verifique la información y vuelva a intentarlo.");
    // Refused all the same; a description that could not be read is told.
    if (const QString falla = ilegible(); !falla.isEmpty())
        return falla;
    return texto;
}

bool FinalizarOT(const QString &tc, const QString &idComprobante, const QString &idComplemento,
    QString &motivo, const QString &idTarea, const QString &id, QString &fecha, bool noMostrarAviso,
    bool registraEstadoFinal, QStringList *avisos)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    base.Errors().Clear();
    auto fallaBase = [&]() {
        motivo = tarvisol::ciclo::PrimerError(base);
        if (motivo.isEmpty())
            motivo = QStringLiteral("No se pudo finalizar la Orden de Trabajo.");
        return false;
    };

    if (fecha.isEmpty())
        fecha = ModGlobal::TextoFechaPropuesta(ModGlobal::ObtieneFechaServidor().date());
    // Given day first (TextoFechaPropuesta), as the empty one is filled in above.
    const QDateTime dia = ModGlobal::LeeFechaGuardada(fecha);
    if (!dia.isValid()) {
        motivo = QStringLiteral("La fecha de finalización informada no es válida: ") + fecha;
        return false;
    }

    const QString numero = idComprobante.trimmed();
    const QString tipo = FormatoCodigo(tc.trimmed(), 4);
    bool complementoValido = false;
    const qlonglong complemento = idComplemento.trimmed().toLongLong(&complementoValido);
    if (!complementoValido) {
        motivo = OTInexistente;
        return false;
    }
    const QString condicionOrden
        = QStringLiteral(" IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ? AND TC = ?");
    const QVariantList valoresOrden = { numero, complemento, tipo };
    const bool conFila = !id.trimmed().isEmpty();

    const ErrorRegistroAlTerminar registroDeErrores;
    tarvisol::ciclo::Transaccion t(base);
    if (!t.valida())
        return fallaBase();
    // The claim: the row count decides. A finished order takes no more data
    // unless one of its task rows is named; an annulled one takes none at
    // all. On the server a second workstation waits here for the first one's
    // commit and then sees what it did; SQLite's write transaction already
    // keeps them apart. Everything below is read after the claim.
    // A wait that runs out names who holds the order's row, as the order's
    // other steps do.
    int reclamadas = 0;
    if (!tarvisol::db::EsperaCerrojoNombrado(base,
            QStringLiteral("la orden ") + tc.trimmed() + QLatin1Char(' ') + numero
                + QStringLiteral(" la retiene"),
            [&] {
                return base.Ejecutar(
                    QStringLiteral("UPDATE V_MV_CPTE SET FINALIZADA = FINALIZADA WHERE")
                        + condicionOrden + QStringLiteral(" AND COALESCE(ANULADA, 0) = 0")
                        + (conFila ? QString()
                                   : QStringLiteral(" AND COALESCE(FINALIZADA, 0) = 0")),
                    valoresOrden, &reclamadas);
            },
            [&](QSqlDatabase &db) { return quienRetieneOrden(db, numero); }))
        return fallaBase();
    const Recordset orden = base.AbrirRecordset(
        QStringLiteral("SELECT * FROM V_MV_CPTE WHERE") + condicionOrden, valoresOrden);
    if (!orden.Abierto())
        return fallaBase();
    if (orden.Eof()) {
        motivo = OTInexistente;
        return false;
    }
    const bool yaCerrada = orden.Numero(QStringLiteral("FINALIZADA")) != 0;
    if (reclamadas == 0) {
        motivo = !conFila && yaCerrada ? OTFinalizada : OTAnulada;
        return false;
    }

    const bool ordenEntera = idTarea.trimmed().isEmpty();
    Recordset tareas;
    if (ordenEntera) {
        tareas = base.AbrirRecordset(
            QStringLiteral("SELECT * FROM V_MV_CPTETAREAS WHERE TC = 'OT' AND IDCOMPROBANTE = ? "
                           "AND IDCOMPLEMENTO = ? ORDER BY IDTAREA, ID"),
            { numero, complemento });
    } else if (!conFila) {
        tareas = base.AbrirRecordset(
            QStringLiteral("SELECT * FROM V_MV_CPTETAREAS WHERE TC = 'OT' AND IDCOMPROBANTE = ? "
                           "AND IDCOMPLEMENTO = ? AND IDTAREA = ? ORDER BY ID"),
            { numero, complemento, FormatoCodigo(idTarea, 4) });
    } else {
        // The row named must be a task of this order.
        bool idValido = false;
        const qlonglong fila = id.trimmed().toLongLong(&idValido);
        tareas = base.AbrirRecordset(
            QStringLiteral("SELECT * FROM V_MV_CPTETAREAS WHERE ID = ? AND TC = 'OT' "
                           "AND IDCOMPROBANTE = ?"),
            { idValido ? fila : -1, numero });
    }
    if (!tareas.Abierto())
        return fallaBase();

    QStringList yaFinalizadas;
    // The notes on tasks finished before: never shown while a transaction is
    // open (another workstation would wait for it while the user reads).
    // Handed to the caller when it asks for them; shown here only once this
    // call's own transaction has ended.
    auto avisaFinalizadas = [&]() {
        if (noMostrarAviso)
            return;
        QStringList notas;
        for (const QString &f : yaFinalizadas)
            notas << TareaYaFinalizada + f;
        entregaAvisos(base, notas, avisos);
    };

    motivo.clear();
    int finalizadasAhora = 0;
    for (; !tareas.Eof(); tareas.MoveNext()) {
        const QDateTime finalizada = tareas.Fecha(QStringLiteral("FECHAREALFIN"));
        if (finalizada.isValid()) {
            yaFinalizadas << ModGlobal::TextoFechaLista(finalizada);
            continue;
        }
        bool tipoLeido = false;
        motivo = requisitosTarea(base, tareas, &tipoLeido);
        if (!tipoLeido)
            return fallaBase();
        if (!motivo.isEmpty()) {
            // The tasks finished before this one stay finished.
            const QString porQue = motivo;
            if (!t.confirma())
                return fallaBase();
            motivo = porQue;
            avisaFinalizadas();
            return false;
        }
        // The task is claimed as the order is: a writer that does not claim
        // the order may have finished it since it was read.
        int filas = 0;
        if (!base.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FechaRealFin = ? "
                                          "WHERE ID = ? AND FechaRealFin IS NULL"),
                { dia, tareas.Valor(QStringLiteral("ID")) }, &filas))
            return fallaBase();
        if (filas == 0)
            continue;
        // The texts copied from the order and the task: a Null one is
        // written as an empty text.
        const auto texto = [](const Recordset &rs, const char *columna) {
            return TextoNoNulo(rs.Texto(QLatin1String(columna)));
        };
        if (!insertaDiario(base,
                { numero, complemento, dia, texto(orden, "CUENTA"), texto(orden, "MATRICULA"),
                    texto(orden, "IDTECNICO"), texto(tareas, "IDTECNICO2"),
                    texto(tareas, "IDTAREA"), texto(tareas, "DESCRIPCION"),
                    texto(tareas, "DESCRIPCIONADICIONAL"), dia, dia,
                    tareas.Numero(QStringLiteral("HORAS")), texto(tareas, "USUARIO") }))
            return fallaBase();
        ++finalizadasAhora;
    }

    // A call naming a task row that finds it finished already (by another
    // workstation a moment ago, or long before) has nothing to do: it is told
    // so and stores nothing, so that the order's end and its final status
    // are not written a second time.
    if (conFila && finalizadasAhora == 0 && !yaFinalizadas.isEmpty()) {
        motivo = yaCerrada ? OTFinalizada : TareaYaFinalizada + yaFinalizadas.first();
        return false;
    }

    auto cierraOrden = [&]() {
        const QTime ahora = ModGlobal::ObtieneFechaServidor().time();
        const QDateTime sello(dia.date(), QTime(ahora.hour(), ahora.minute()));
        return base.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET FINALIZADA = 1, "
                                            "FechaFinalizacion = ? WHERE")
                + condicionOrden,
            QVariantList { sello } + valoresOrden);
    };
    auto estadoFinal = [&]() {
        if (!registraEstadoFinal)
            return true;
        double nroMov = 0;
        QString observaciones;
        QString fechaEstado;
        QString porQue;
        // A catalogue that cannot be read is no catalogue without a final status.
        const int erroresAntes = base.Errors().Count();
        const QString final = ModGlobal::ObtieneEstadoFinal();
        if (base.Errors().Count() > erroresAntes) {
            fallaBase();
            return false;
        }
        const Registro r = RegistrarEstado(nroMov, numero, QString(), final, QString(),
            observaciones, QStringLiteral("OT"), 0, fechaEstado, &porQue, false);
        if (r == Registro::Registrado || r == Registro::SinEstado)
            return true;
        motivo = porQue;
        return false;
    };

    if (ordenEntera) {
        if (!cierraOrden())
            return fallaBase();
        if (!estadoFinal())
            return false;
        // The hour reading goes to the maintenance plan only for a real plan
        // and a reading above 0.
        const Recordset leida = base.AbrirRecordset(
            QStringLiteral("SELECT * FROM V_MV_CPTE WHERE") + condicionOrden, valoresOrden);
        if (!leida.Abierto())
            return fallaBase();
        const QString plan = leida.Texto(QStringLiteral("CODIGOMANT"));
        const double horas = leida.Numero(QStringLiteral("HS"));
        if (!leida.Eof() && !plan.trimmed().isEmpty() && horas > 0) {
            QString tipoMantenimiento;
            QString error;
            if (!V_MA_MANT::RegistrarHorasMantenimiento(plan, ModGlobal::FechaSQL(dia.date()),
                    qlonglong(std::nearbyint(horas)), false, tipoMantenimiento, &error)) {
                motivo = error;
                return false;
            }
        }
    } else {
        const Recordset abiertas = base.AbrirRecordset(
            QStringLiteral("SELECT 1 FROM V_MV_CPTETAREAS WHERE TC = ? AND IDCOMPROBANTE = ? "
                           "AND FechaRealFin IS NULL LIMIT 1"),
            { tc.trimmed(), numero });
        if (!abiertas.Abierto())
            return fallaBase();
        if (abiertas.Eof()) {
            // Read in the transaction: a failure undoes the finishing, told
            // by the caller after the rollback.
            bool leido = false;
            const QString noFinalizar = ModGlobal::IntentaLeerConfiguracion(
                base, QStringLiteral("OTNoFinalizarConTarea"), nullptr, &leido);
            if (!leido)
                return fallaBase();
            if (noFinalizar.compare(QLatin1String("SI"), Qt::CaseInsensitive) != 0) {
                if (!cierraOrden())
                    return fallaBase();
            }
            if (!estadoFinal())
                return false;
        }
    }
    if (!t.confirma())
        return fallaBase();
    avisaFinalizadas();
    motivo.clear();
    return true;
}

bool TomaOrden(ClsBaseDatos &base, const QString &tc, const QString &idComprobante)
{
    // SQLite's write transaction holds the whole database already.
    if (base.motor() != tarvisol::db::Motor::PostgreSQL)
        return base.EnTransaccion();
    // A wait that runs out names who holds the order's rows, or the whole
    // table (any login may, in a prepared transaction too). The writer's
    // lock of the table is taken first: a hold that lets the rows be
    // locked but not written (LOCK TABLE ... IN SHARE MODE) is met here,
    // and named, not at the order's write that follows.
    const QString codigo = FormatoCodigo(tc.trimmed(), 4);
    const QString id = idComprobante.trimmed();
    return tarvisol::db::EsperaCerrojoNombrado(base,
        QStringLiteral("la orden ") + tc.trimmed() + QLatin1Char(' ') + id
            + QStringLiteral(" la retiene"),
        [&] {
            return base.Ejecutar(QStringLiteral("LOCK TABLE V_MV_CPTE IN ROW EXCLUSIVE MODE"))
                && base
                       .AbrirRecordset(
                           QStringLiteral("SELECT IDCOMPLEMENTO FROM V_MV_CPTE WHERE TC = ? "
                                          "AND IDCOMPROBANTE = ? ORDER BY IDCOMPLEMENTO "
                                          "FOR UPDATE"),
                           { codigo, id })
                       .Abierto();
        },
        [&](QSqlDatabase &db) { return quienRetieneOrden(db, id); });
}

bool FinalizarTarea(const QString &tc, const QString &idComprobante, const QString &idTarea,
    const QString &id, QString &fechaFin, const QString &fechaEstado, bool noMostrarAviso,
    QString &motivo, QStringList *avisos)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    base.Errors().Clear();
    QStringList notas;
    const bool ok = [&] {
        // The status refused in here, the line's or the order's final one,
        // is logged as the transaction ends, before any note is shown.
        const ErrorRegistroAlTerminar registroDeErrores;
        tarvisol::ciclo::Transaccion t(base);
        auto fallaBase = [&]() {
            motivo = tarvisol::ciclo::PrimerError(base);
            if (motivo.isEmpty())
                motivo = QStringLiteral("No se pudo finalizar la tarea.");
            return false;
        };
        if (!t.valida())
            return fallaBase();
        // The finishing claims the order's row first; the status numbering is
        // taken after it, as every finishing takes them.
        if (!FinalizarOT(tc, idComprobante, QStringLiteral("0"), motivo, idTarea, id, fechaFin,
                noMostrarAviso, true, &notas))
            return false;
        bool valido = false;
        const qlonglong fila = id.trimmed().toLongLong(&valido);
        const Recordset linea = base.AbrirRecordset(
            QStringLiteral("SELECT SECUENCIA FROM V_MV_CPTETAREAS WHERE ID = ?"),
            { valido ? fila : -1 });
        if (!linea.Abierto())
            return fallaBase();
        // The status is the line's own: recorded with its sequence.
        const double secuencia = linea.Eof() ? 0 : linea.Numero(QStringLiteral("SECUENCIA"));
        double nroMov = 0;
        QString observaciones;
        QString dia = fechaEstado;
        // A catalogue that cannot be read is no catalogue without a final
        // status: the finishing is undone, told by the caller.
        const int erroresAntes = base.Errors().Count();
        const QString final = ModGlobal::ObtieneEstadoFinal();
        if (base.Errors().Count() > erroresAntes)
            return fallaBase();
        const Registro r = RegistrarEstado(nroMov, idComprobante.trimmed(),
            tarvisol::ciclo::TareaDeMovimiento(idTarea), final, QString(), observaciones,
            tc.trimmed().isEmpty() ? QStringLiteral("OT") : tc.trimmed(), secuencia, dia, &motivo,
            false);
        if (r != Registro::Registrado && r != Registro::SinEstado)
            return false;
        if (!t.confirma())
            return fallaBase();
        motivo.clear();
        return true;
    }();
    // The transaction has ended: the notes gathered in it may be shown.
    entregaAvisos(base, notas, avisos);
    return ok;
}

} // namespace ABM_Varios
