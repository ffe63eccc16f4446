/*
 * Records the start of a program in the access log. The login of the main session is copied into
 * the shared UsuarioSesion, a caption is looked up for it, and the row's values are gathered field
 * by field before one statement is built from Campos and sent. The caption lookup falls back step
 * by step, so a failed query still leaves a row to write.
 */
#include "session/RegistroAcceso.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/CamposSQL.h"
#include "session/Lotes.h"
#include "session/ModGlobal.h"

#include <QDateTime>

using tarvisol::db::ClsBaseDatos;

namespace ModGlobal {

namespace {

// The suite's main menu program.
const QString ProgramaMenuPrincipal = QString::fromLatin1(CodigoPrograma);
// The server's supervisor login, which sees every program.
const QString UsuarioSupervisor = QStringLiteral("sa");

// A text for LIKE that matches itself only.
QString escapaLike(const QString &texto)
{
    // The backslash goes first: done last, it would double the ones just added, and "A_1" would
    // end as "A\\_1" instead of "A\_1".
    QString r = texto;
    r.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    r.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    r.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return r;
}

} // namespace

QString CaptionMenuAcceso(const QString &usuario, const QString &programa)
{
    ClsBaseDatos &base = BaseDatos();
    const tarvisol::db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave, TA_MENU.Nombre "
                       "FROM TA_TAREAS INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
                       "WHERE TA_TAREAS.USUARIO = ? AND TA_MENU.Proceso LIKE ? ESCAPE '\\'"),
        { usuario.trimmed(), QLatin1Char('%') + escapaLike(programa) + QLatin1Char('%') });
    // The name may stand anywhere in Proceso, so "CAJA" also finds "CAJA2"; only the first row is
    // used, and the query sets no order.
    if (rs.Abierto() && !rs.Eof())
        return rs.Texto(QStringLiteral("Nombre"));
    // A query that fails counts as one without rows, and the log says why.
    if (!rs.Abierto())
        AnotaLog(QStringLiteral("RegistraAcceso"),
            QStringLiteral("No se pudo leer la tarea del men\u00fa de ") + usuario.trimmed()
                + QStringLiteral(": ") + base.Errors().PrimeraDescripcion());
    // Cleared only after the log has read the description, so the failed lookup does not linger in
    // the shared session's errors.
    base.Errors().Clear();
    const QString ejecutable = NombreEjecutable();
    if (ejecutable.compare(ProgramaMenuPrincipal, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Menu Principal");
    // Letter case is ignored: login "ventas" on database "VENTAS" gets the executable's name.
    if (base.Usuario.compare(base.BaseDeDatos, Qt::CaseInsensitive) == 0
        || base.Usuario.compare(UsuarioSupervisor, Qt::CaseInsensitive) == 0)
        return ejecutable;
    return QString();
}

void RegistraAcceso(const QString &programa)
{
    const QString nombre = programa.isEmpty() ? NombreEjecutable() : programa;
    UsuarioSesion = BaseDatos().Usuario;
    const QString caption = CaptionMenuAcceso(UsuarioSesion, nombre);

    QDateTime ingreso = QDateTime::currentDateTime();
    // Cut to the minute: 14:37:52 is stored as 14:37:00.
    ingreso.setTime(QTime(ingreso.time().hour(), ingreso.time().minute()));
    AgregaCampo(QStringLiteral("Maquina"),
        tarvisol::ClsInfoSistema::NombreMaquina().trimmed().toUpper(), QStringLiteral("'"), true);
    AgregaCampo(QStringLiteral("Usuario"), UsuarioSesion.trimmed().toUpper());
    AgregaCampo(QStringLiteral("Formulario"), nombre.trimmed().toUpper());
    AgregaCampo(QStringLiteral("Tarea"), caption.trimmed().toUpper());
    AgregaCampo(QStringLiteral("Ingreso"), FechaSQL(ingreso));
    // Kept as typed, unlike Usuario above: " ana " stays so here and is "ANA" there.
    AgregaCampo(QStringLiteral("NombreUsuario"), UsuarioSesion);
    QStringList sentencias { QString() };
    ArmaSentenciaSQL(Campos, sentencias, QStringLiteral("Control_Acceso"));

    bool hayError = false;
    long numero = 0;
    QString lote;
    QString textoError;
    GActualizarDatoScript(sentencias, hayError, numero, false, false, lote, textoError, true);
}

} // namespace ModGlobal
