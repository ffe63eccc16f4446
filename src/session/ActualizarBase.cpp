#include "session/ModTarvisol.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Retenciones.h"
#include "platform/database/EscriturasSueltas.h"
#include "platform/widgets/Avisos.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/ModGlobal.h"
#include "session/Stuff3.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

using namespace tarvisol;

namespace ModTarvisol {

namespace {

const QString SelloActual = QStringLiteral("17/11/2014");

struct Columna
{
    const char *tabla;
    const char *columna;
    const char *tipo;
    const char *defecto; // SQL literal, nullptr for none
};

// The columns the program reads and writes on tables of the ERP database,
// added where an older database lacks them. Types are SQL Server type texts;
// the session maps them to each engine.
const Columna Columnas[] = {
    { "TA_CONFIGURACION", "ValorAux", "ntext", nullptr },
    { "CONTROL_ACCESO", "NombreUsuario", "NVARCHAR(50)", nullptr },
    { "V_TA_CAJAS", "IdCajas", "NVARCHAR(4)", nullptr },
    { "V_TA_CAJAS", "UnidadNegocio", "NVARCHAR(4)", nullptr },
    { "TA_USUARIOS", "UNegocio", "NVARCHAR(4)", nullptr },
    { "V_TA_CPTE", "VENCEA", "DATETIME", nullptr },
    { "V_TA_CPTE", "VENCEB", "DATETIME", nullptr },
    { "V_TA_CPTE", "VENCEC", "DATETIME", nullptr },
    { "V_TA_CPTE", "VENCEX", "DATETIME", nullptr },
    { "V_TA_CPTE", "VENCEM", "DATETIME", nullptr },
    { "V_TA_CPTE", "VENCER", "DATETIME", nullptr },
    { "V_TA_CPTE", "EXTERNO", "BIT", "0" },
    { "V_TA_TECNICOS", "OcultarCliente", "BIT", "0" },
    { "V_TA_TAREAS", "IDTAREACOMPLEMENTARIA", "NVARCHAR(4)", nullptr },
    { "V_TA_TAREAS", "IDTAREACOMPLEMENTARIA1", "NVARCHAR(4)", nullptr },
    { "V_TA_TAREAS", "IDTAREACOMPLEMENTARIA2", "NVARCHAR(4)", nullptr },
    { "V_TA_TAREAS", "IDTAREACOMPLEMENTARIA3", "NVARCHAR(4)", nullptr },
    { "V_TA_TAREAS", "IDTAREACOMPLEMENTARIA4", "NVARCHAR(4)", nullptr },
    { "V_TA_TAREAS", "IDTAREACOMPLEMENTARIA5", "NVARCHAR(4)", nullptr },
    { "V_TA_TAREAS", "IDTAREACOMPLEMENTARIA6", "NVARCHAR(4)", nullptr },
    { "V_TA_TAREAS", "IDTAREACOMPLEMENTARIA7", "NVARCHAR(4)", nullptr },
    { "V_TA_TAREAS", "PideFHPresentacion", "Bit", "0" },
    { "V_TA_TAREAS", "PideFHEmision", "Bit", "0" },
    { "V_TA_TAREAS", "PideNroExp", "Bit", "0" },
    { "V_TA_TAREAS", "PideFHEntrega", "Bit", "0" },
    { "V_TA_TAREAS", "CuentaContable", "NVARCHAR(15)", nullptr },
    { "V_TA_TAREAS", "PideHs", "Bit", "0" },
    { "V_TA_TAREAS", "PideKM", "Bit", "0" },
    { "V_TA_TAREAS", "KM", "float", "0" },
    { "V_TA_TAREAS", "HS", "float", "0" },
    { "V_TA_TAREAS", "VALORHORA2", "MONEY", nullptr },
    { "V_TA_TAREAS", "VALORHORA3", "MONEY", nullptr },
    { "V_TA_TAREAS", "VALORHORA4", "MONEY", nullptr },
    { "V_TA_TAREAS", "VALORHORA5", "MONEY", nullptr },
    { "V_TA_TAREAS", "VALORHORA6", "MONEY", nullptr },
    { "V_TA_TAREAS", "VALORHORA7", "MONEY", nullptr },
    { "V_TA_TAREAS", "VALORHORA8", "MONEY", nullptr },
    { "V_TA_TAREAS", "ADICIONAL", "NVARCHAR(50)", nullptr },
    { "V_TA_TAREAS", "HabilitarPara", "nvarchar(4)", nullptr },
    { "V_TA_TAREAS", "Segundos", "Int", "0" },
    { "V_TA_TAREAS", "ValorCosto", "Money", "0" },
    { "V_TA_TAREAS", "ComisionPorc", "float", "0" },
    { "V_TA_TAREAS", "ComisionImporte", "float", "0" },
    { "V_TA_TAREAS", "ComisionPorcDest", "float", "0" },
    { "V_TA_TAREAS", "ComisionImporteDest", "float", "0" },
    { "V_TA_TAREAS", "PorUd", "bit", "0" },
    { "V_TA_TAREAS", "RetDomicilio", "bit", "0" },
    { "V_TA_TAREAS", "Transmision", "Int", "0" },
    { "V_MV_CPTE", "CodigoMant", "Nvarchar(25)", nullptr },
    { "V_MV_CPTE", "Usuario", "Nvarchar(50)", nullptr },
    { "V_MV_CPTE", "KM", "float", "0" },
    { "V_MV_CPTE", "HS", "float", "0" },
    { "V_MV_CPTE", "idreparto", "int", "0" },
    { "V_MV_CPTE", "UNEGOCIO", "NVARCHAR(4)", nullptr },
    { "V_MV_CPTE", "UNEGOCIO_DESTINO", "NVARCHAR(4)", nullptr },
    { "V_MV_CPTE", "SUCURSAL", "NVARCHAR(4)", nullptr },
    { "V_MV_CPTE", "NUMERO", "NVARCHAR(8)", nullptr },
    { "V_MV_CPTE", "LETRA", "NVARCHAR(1)", nullptr },
    { "V_MV_CPTE", "PRCOSTO", "NVARCHAR(13)", nullptr },
    { "V_MV_CPTE", "PRVENTA", "NVARCHAR(13)", nullptr },
    { "V_MV_CPTEINSUMOS", "SECUENCIA", "INT", nullptr },
    { "V_MV_CPTE_OBSERV", "SECUENCIA", "INT", nullptr },
    { "V_MV_CPTETAREAS", "SECUENCIA", "INT", nullptr },
    { "V_MV_CPTETAREAS", "NroFactura", "nvarchar(13)", nullptr },
    { "V_MV_CPTETAREAS", "FHPresentacion", "DATETIME", nullptr },
    { "V_MV_CPTETAREAS", "FHEmision", "DATETIME", nullptr },
    { "V_MV_CPTETAREAS", "NroExp", "NVARCHAR(50)", nullptr },
    { "V_MV_CPTETAREAS", "FHEntrega", "DATETIME", nullptr },
    { "V_MV_CPTETAREAS", "FechaEstInicio", "datetime", nullptr },
    { "V_MV_CPTETAREAS", "FechaEstFin", "datetime", nullptr },
    { "V_MV_CPTETAREAS", "FechaRealInicio", "datetime", nullptr },
    { "V_MV_CPTETAREAS", "FechaRealFin", "datetime", nullptr },
    { "V_MV_CPTETAREAS", "IdTecnico", "nvarchar(4)", nullptr },
    { "V_MV_CPTETAREAS", "IdTecnico2", "nvarchar(4)", nullptr },
    { "V_MV_CPTETAREAS", "Usuario", "NVarChar(100)", nullptr },
    { "V_MV_CPTETAREAS", "Equipo", "NVarChar(100)", nullptr },
    { "V_MV_CPTETAREAS", "Marca", "NVarChar(100)", nullptr },
    { "V_MV_CPTETAREAS", "Modelo", "NVarChar(100)", nullptr },
    { "V_MV_CPTETAREAS", "Parte", "NVarChar(100)", nullptr },
    { "V_MV_CPTETAREAS", "Serie", "NVarChar(100)", nullptr },
    { "V_MV_CPTETAREAS", "NoOficial", "bit", "0" },
    { "V_MV_CPTETAREAS", "KM", "float", "0" },
    { "V_MV_CPTETAREAS", "HS", "float", "0" },
    { "V_MV_CPTETAREAS", "DescripcionAdicional", "ntext", "'null'" },
    { "V_MV_CPTETAREAS", "AlicIVA", "Money", "0" },
    { "V_MV_CPTETAREAS", "SubTarea", "bit", "0" },
    { "V_MV_DIARIOS", "FHPresentacion", "DATETIME", nullptr },
    { "V_MV_DIARIOS", "FHEmision", "DATETIME", nullptr },
    { "V_MV_DIARIOS", "NroExp", "NVARCHAR(50)", nullptr },
    { "V_MV_DIARIOS", "FHEntrega", "DATETIME", nullptr },
    { "V_MV_DIARIOS", "Usuario", "NVarChar(100)", nullptr },
    { "V_MV_DIARIOS", "IdTecnico2", "nvarchar(4)", nullptr },
};

// Added after the scripts, which create their tables.
const Columna ColumnasTrasScripts[] = {
    { "V_MV_STATUS", "Secuencia", "int", "0" },
    { "V_MA_EMAILMOV", "ContestadoPor", "NVARCHAR(50)", nullptr },
};

struct Script
{
    const char *archivo;
    bool accesoConcedido;
};

const Script Scripts[] = {
    { "V_TA_UNIDADNEGOCIO.sql", true },
    { "SS_V_TA_CAJAS.sql", true },
    { "SS_MA_CUENTAS.sql", true },
    { "MV_AGENDASCOMPARTIDAS.sql", true },
    { "MV_AGENDANOVEDADES.sql", true },
    { "V_MA_MANTENIMIENTOS.sql", true },
    { "TA_CONFIG_FORM.SQL", true },
    { "V_TA_STATUS.SQL", true },
    { "V_MV_CRONOGRAMA.SQL", true },
    { "CreateTables_SQLServer.sql", true },
    { "MV_ALERTA.sql", true },
    { "AUX_ERR.sql", true },
    { "V_OT_PENDIENTES_SEGUNTAREAS.sql", false },
    { "V_OT_Pendientes.sql", false },
    { "TA_CONFIG_IMP_CPTE.sql", false },
    { "V_MA_EMAIL.sql", true },
    { "V_MA_EMAILMOV.sql", false },
    { "V_MV_STATUS.sql", false },
    { "VT_CLIENTES.sql", false },
    { "VT_PROVEEDORES.sql", false },
    { "V_TA_TPV.sql", false },
};

struct Estado
{
    const char *codigo;
    const char *descripcion;
    const char *color;
    const char *tipo;
};

const Estado Estados[] = {
    { "   1", "PENDIENTE", "32896", "P" },
    { "   2", "INICIADO", "4227327", "E" },
    { "   3", "FINALIZADO", "32768", "F" },
    { "   4", "ANULADO", "255", "A" },
};

// A step that failed is passed over, as every step is, but never unheard
// of: the error log says which and why, and the stamp is not written, so
// that the next start makes it again.
void anota(db::ClsBaseDatos &base, const QString &paso, bool *completo)
{
    ModGlobal::AnotaLog(QStringLiteral("ActualizarBase"),
        paso + QStringLiteral(": ") + base.Errors().PrimeraDescripcion());
    *completo = false;
}

void agrega(db::ClsBaseDatos &base, const Columna &c, bool *completo)
{
    base.Conexion().Errors.Clear();
    if (!base.AgregaColumna(QLatin1String(c.tabla), QLatin1String(c.columna),
            QLatin1String(c.tipo), c.defecto ? QLatin1String(c.defecto) : QString()))
        anota(base,
            QStringLiteral("No se pudo agregar la columna %1 a %2")
                .arg(QLatin1String(c.columna), QLatin1String(c.tabla)),
            completo);
    base.Conexion().Errors.Clear();
}

void ejecuta(db::ClsBaseDatos &base, bool *completo, const QString &sql,
    const QVariantList &valores = {})
{
    base.Conexion().Errors.Clear();
    if (!db::EjecutarEnTransaccion(base, sql, valores))
        anota(base, QStringLiteral("No se pudo ejecutar ") + sql.simplified(), completo);
    base.Conexion().Errors.Clear();
}

QString leeSello()
{
    return ClsUtilidades::ValorCampo(ModGlobal::Cfg(QStringLiteral("FECHAUPDATE")))
        .toString()
        .trimmed();
}

// The turn of the workstations that upgrade a database at the same moment,
// and how long one waits for another's upgrade.
constexpr qint64 CerrojoActualizacion = 7420515;
constexpr int EsperaCerrojoActualizacion = 300;

void actualiza(db::ClsBaseDatos &base)
{
    bool pasosCompletos = true;
    for (const Columna &c : Columnas)
        agrega(base, c, &pasosCompletos);

    // Data fixes. The two cash-box fixes fill the columns just added; rows
    // that already hold a value keep it, so running the upgrade again does
    // not undo the business units set since.
    ejecuta(base, &pasosCompletos,
        QStringLiteral("UPDATE V_TA_TAREAS SET PideKM = 0, PideHs = 0, KM = 0, HS = 0 "
                       "where PideKM is null"));
    // Both cash-box fixes in one statement: one that fails leaves no box
    // half fixed.
    ejecuta(base, &pasosCompletos,
        QStringLiteral("update v_ta_cajas set "
                       "UnidadNegocio = CASE WHEN UnidadNegocio is null or UnidadNegocio = '' "
                       "THEN '   1' ELSE UnidadNegocio END, "
                       "idcajas = CASE WHEN idcajas is null or idcajas = '' "
                       "THEN idcaja ELSE idcajas END "
                       "where UnidadNegocio is null or UnidadNegocio = '' "
                       "or idcajas is null or idcajas = ''"));

    // The stamp says that every script ran: one that is missing, refused or
    // failing leaves the stamp empty, so the next start runs the upgrade again
    // instead of never making what that script makes.
    const QString carpeta = ClsUtilidades::AgregaBarra(ModGlobal::CarpetaPrograma);
    bool scriptsCompletos = true;
    // Scripts that are not there are told once, with the folder they were
    // looked for in, instead of one error per script.
    QStringList faltan;
    for (const Script &s : Scripts) {
        if (!QFileInfo::exists(carpeta + QLatin1String(s.archivo)))
            faltan << QLatin1String(s.archivo);
    }
    if (!faltan.isEmpty()) {
        scriptsCompletos = false;
        MsgBox(QStringLiteral("No se encuentran %1 de los %2 scripts de actualización de la base "
                              "de datos en la carpeta %3 (%4). La base se actualizará cuando "
                              "estén en esa carpeta.")
                   .arg(faltan.size())
                   .arg(int(std::size(Scripts)))
                   .arg(QDir::toNativeSeparators(carpeta), faltan.join(QStringLiteral(", "))),
               vb::vbExclamation, QStringLiteral("Actualización de la base de datos"));
    }
    for (const Script &s : Scripts) {
        if (faltan.contains(QLatin1String(s.archivo)))
            continue;
        bool acceso = s.accesoConcedido;
        bool completo = false;
        stuff3::Ejecutar(carpeta + QLatin1String(s.archivo), nullptr, QString(), acceso, false,
                         nullptr, &completo);
        scriptsCompletos = scriptsCompletos && completo;
        base.Conexion().Errors.Clear();
    }

    for (const Columna &c : ColumnasTrasScripts)
        agrega(base, c, &pasosCompletos);

    // A status code occurs once in the catalogue, whatever its constraints.
    for (const Estado &e : Estados) {
        ejecuta(base, &pasosCompletos,
                QStringLiteral(" INSERT INTO V_TA_STATUS(CODIGOESTADO,DESCRIPCION,COLOR,TIPO) "
                               "SELECT ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM V_TA_STATUS "
                               "WHERE CODIGOESTADO = ?)"),
                { QLatin1String(e.codigo), QLatin1String(e.descripcion), QLatin1String(e.color),
                  QLatin1String(e.tipo), QLatin1String(e.codigo) });
    }

    // A key that could not be looked up is not written over what it holds.
    base.Conexion().Errors.Clear();
    const bool hayEstadoDefault = base.ExisteRegistro(QStringLiteral("TA_CONFIGURACION"),
        QStringLiteral("CodigoEstadoDefault"), QStringLiteral("CLAVE"));
    if (!base.Errors().isEmpty())
        anota(base, QStringLiteral("No se pudo leer CodigoEstadoDefault"), &pasosCompletos);
    else if (!hayEstadoDefault) {
        ModGlobal::GrabaDfg(QStringLiteral("CodigoEstadoDefault"), QStringLiteral("   1"),
                            QString(), false, QStringLiteral("DATOS"), true);
    }
    base.Conexion().Errors.Clear();

    if (scriptsCompletos && pasosCompletos) {
        ModGlobal::GrabaDfg(QStringLiteral("FECHAUPDATE"), SelloActual, QString(), false,
                            QStringLiteral("DATOS"), true);
    }
    base.Conexion().Errors.Clear();
}

} // namespace

void ActualizarBase()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));

    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (!base.Conectado())
        return;
    // The upgrade runs at most once per start: a stamp that could not be
    // written leaves the upgrade for the next start instead of repeating it.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        const QString sello = leeSello();
        if (sello.compare(SelloActual, Qt::CaseInsensitive) == 0)
            return;
        // Another stamp (or one that would not stay written): nothing this
        // version knows how to do. Nothing can be upgraded on a database
        // that can only be read.
        if (!sello.isEmpty() || vuelta > 0 || base.SoloLectura())
            return;
        // Workstations starting together upgrade one after another; the
        // later ones find the stamp written. One that cannot have its turn
        // leaves the upgrade for its next start.
        if (!base.TomaCerrojo(CerrojoActualizacion, EsperaCerrojoActualizacion)) {
            // Any login may hold the turn, in a prepared transaction too.
            QString quien;
            if (base.motor() == db::Motor::PostgreSQL
                && base.Errors().PrimerNumero() == db::NativeError::EsperaBloqueo) {
                QSqlDatabase db = base.baseQt();
                quien = db::MotivoCerrojo(base.BaseDeDatos,
                    QStringLiteral("el turno de la actualización lo retiene"),
                    db::QuienTieneCerrojo(db, CerrojoActualizacion));
            }
            ModGlobal::AnotaLog(QStringLiteral("ActualizarBase"),
                QStringLiteral("No se pudo tomar el turno de la actualización: ")
                    + base.Errors().PrimeraDescripcion()
                    + (quien.isEmpty() ? QString() : QLatin1Char(' ') + quien));
            base.Conexion().Errors.Clear();
            return;
        }
        // Read again under the turn (on SQLite inside its transaction): a
        // failure is told once the turn is let go, and Retry takes it again.
        bool leido = false;
        const QString otraVez = ModGlobal::IntentaLeerConfiguracion(
            base, QStringLiteral("FECHAUPDATE"), nullptr, &leido).trimmed();
        if (!leido) {
            const db::ErroresConexion errores = base.Conexion().Errors;
            base.SueltaCerrojo(CerrojoActualizacion);
            base.Conexion().Errors = errores;
            const int respuesta = ModGlobal::MuestraErrorDeBase(base, 18, QStringLiteral("Cfg"));
            base.Conexion().Errors.Clear();
            if (respuesta == vb::vbRetry) {
                --vuelta;
                continue;
            }
            return;
        }
        if (otraVez.isEmpty())
            actualiza(base);
        if (!base.SueltaCerrojo(CerrojoActualizacion))
            ModGlobal::AnotaLog(QStringLiteral("ActualizarBase"),
                QStringLiteral("No se pudo dejar el turno de la actualización: ")
                    + base.Errors().PrimeraDescripcion());
        base.Conexion().Errors.Clear();
    }
}

} // namespace ModTarvisol
