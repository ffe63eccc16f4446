#include "session/ModGlobal.h"
#include "session/ErrorDeBase.h"
#include "session/LogErrores.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/PermisoNegado.h"
#include "platform/sistema/ArchivosPrivados.h"
#include "platform/widgets/Avisos.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <unistd.h>

using namespace tarvisol;

namespace ModGlobal {

namespace {

QString palabraRespuesta(int respuesta)
{
    switch (respuesta) {
    case vb::vbAbort: return QStringLiteral("Abortar");
    case vb::vbRetry: return QStringLiteral("Reintentar");
    case vb::vbIgnore: return QStringLiteral("Ignorar");
    case vb::vbCancel: return QStringLiteral("Cancelar");
    case vb::vbYes: return QStringLiteral("Sí");
    case vb::vbNo: return QStringLiteral("No");
    default: return QString();
    }
}

QString variable(const char *mayusculas, const char *minusculas)
{
    QString v = qEnvironmentVariable(mayusculas);
    if (v.isEmpty())
        v = qEnvironmentVariable(minusculas);
    return v;
}

} // namespace

namespace {

// The user's own log folder: his state folder (the runtime folder when
// there is no home), readable by him only.
QString carpetaPropiaLog()
{
    QString carpeta = sistema::CarpetaDeEstado();
    if (carpeta.isEmpty())
        carpeta = ClsInfoSistema::CarpetaTemporalPrivada();
    sistema::CreaCarpetaPrivada(carpeta);
    return ClsUtilidades::AgregaBarra(carpeta) + QStringLiteral("JXERR.LOG");
}

// Opens the log at `ruta` for appending, set aside first once full. False
// when it cannot be opened, or when it is full and cannot be set aside.
bool abreLogEn(QFile &log, const QString &ruta)
{
    // Bounded: a full log is kept once, as JXERR.LOG.1, and starts anew.
    // Renaming moves a name, never what a link points to.
    // Another user's file at that name is not this user's to set aside.
    const QFileInfo actual(ruta);
    if (actual.isFile() && !actual.isSymLink() && actual.ownerId() == ::geteuid()
        && actual.size() >= LimiteLogErrores) {
        const QString anterior = ruta + QStringLiteral(".1");
        if (::rename(QFile::encodeName(ruta).constData(), QFile::encodeName(anterior).constData())
            != 0)
            return false;
    }
    return sistema::AbrePrivadoParaAnadir(log, ruta);
}

} // namespace

QString RutaLogErrores()
{
    // TMP names the log's folder while TEMP is set, as the user asked; else
    // the log is the user's own, in his state folder, never in the
    // temporary folder all users share.
    QString carpeta;
    if (!variable("TEMP", "temp").isEmpty())
        carpeta = variable("TMP", "tmp").trimmed();
    if (carpeta.isEmpty())
        return carpetaPropiaLog();
    return ClsUtilidades::AgregaBarra(carpeta) + QStringLiteral("JXERR.LOG");
}

bool AbreLogErrores(QFile &log)
{
    const QString ruta = RutaLogErrores();
    if (abreLogEn(log, ruta))
        return true;
    // A folder TMP names may be shared: another user's file at the log's
    // name, or at the name a full log is set aside as, leaves the lines in
    // the user's own folder instead.
    const QString propia = carpetaPropiaLog();
    return propia != ruta && abreLogEn(log, propia);
}

namespace {

// A text on one line of the log: each break of line (a server's "LINE 1:"
// and its caret, the client library's indented advice, the program's own
// CR LF), with the blanks around it, becomes one blank. Every other blank
// is kept.
QString enUnaLinea(const QString &texto)
{
    static const QRegularExpression saltos(QStringLiteral(
        "[ \\t]*[\\r\\n\\v\\f\\x{85}\\x{2028}\\x{2029}][\\s\\x{85}\\x{2028}\\x{2029}]*"));
    return QString(texto).replace(saltos, QStringLiteral(" "));
}

} // namespace

QString LineaLogErrores(const QDateTime &cuando, const QString &rutina, const QString &mensaje,
                        int respuesta)
{
    const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral("- ") + rutina;
    return cuando.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ')
        + cuando.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ")
        + enUnaLinea(parteRutina.trimmed()) + QStringLiteral(" Mensaje ")
        + enUnaLinea(mensaje.trimmed()) + QStringLiteral(" Respondió : ")
        + palabraRespuesta(respuesta);
}

bool AnotaLog(const QString &rutina, const QString &mensaje, int respuesta)
{
    QFile log;
    if (!AbreLogErrores(log))
        return false;
    log.write(LineaLogErrores(QDateTime::currentDateTime(), rutina, mensaje, respuesta).toUtf8());
    log.write("\r\n");
    return true;
}

namespace {
int g_errorEnCurso = 0;

// A right the server refused: its words go to the error log as the session
// records the refusal, whichever box then tells the user (the windows' own
// boxes too), or none.
void anotaPermisoNegado(const QString &texto, const QString &servidor)
{
    AnotaLog(QStringLiteral("PermisoNegado"),
             texto + QStringLiteral(" (motor: ") + servidor.simplified() + QLatin1Char(')'));
}

const bool g_anotaPermisosNegados = [] {
    db::setAnotadorPermisoNegado(&anotaPermisoNegado);
    return true;
}();
} // namespace

bool MuestraErrorEnCurso()
{
    return g_errorEnCurso > 0;
}

int MuestraError(const ErrObject &error, int botones, const QString &rutina)
{
    // The log is opened first, as before; but a log that cannot be written
    // must not hide the error from the operator.
    QFile log;
    const bool logAbierto = AbreLogErrores(log);
    if (error.Number == 0)
        return 0;

    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (")
        + QString::number(error.Number) + QStringLiteral(") ") + error.Description.trimmed();
    const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina;
    const QString titulo = error.Source + parteRutina + QStringLiteral(" Aviso al operador!!! ");

    ++g_errorEnCurso;
    const int respuesta = MsgBox(mensaje, botones, titulo);
    --g_errorEnCurso;
    if (logAbierto) {
        // The engine's own words stay in the log, on the line's one line.
        QString enLog = mensaje;
        // A refused right's words were logged as it was recorded.
        const QString detalle = error.Number == db::NativeError::PermisoDenegado
            ? QString()
            : error.Detalle.simplified();
        if (!detalle.isEmpty() && detalle != error.Description.simplified())
            enLog += QStringLiteral(" (motor: ") + detalle + QLatin1Char(')');
        log.write(LineaLogErrores(QDateTime::currentDateTime(), rutina, enLog, respuesta).toUtf8());
        log.write("\r\n");
    }
    return respuesta;
}

int MuestraErrorDeBase(db::ClsBaseDatos &sesion, int botones, const QString &rutina)
{
    ErrObject e;
    e.Number = sesion.Errors().PrimerNumero();
    e.Description = sesion.Errors().PrimeraDescripcion();
    e.Detalle = sesion.Errors().PrimerTextoMotor();
    return MuestraError(e, botones, rutina);
}

int MuestraErrorDeGuardado(db::ClsBaseDatos &sesion, const QString &que, int botones,
                           const QString &rutina, bool *guardado)
{
    if (guardado)
        *guardado = false;
    if (db::DesenlaceUltimoGuardado(sesion) != db::DesenlaceGuardado::Incierto)
        return MuestraErrorDeBase(sesion, botones, rutina);
    ErrObject e;
    e.Number = sesion.Errors().PrimerNumero();
    e.Detalle = sesion.Errors().PrimerTextoMotor();
    const QString destino = sesion.Destino();
    // The server can no longer tell (nobody can): it is not stored again,
    // and the box offers only what fits its words.
    const auto paraSiempre = [&] {
        e.Description = db::TextoGuardadoIncierto(destino, que, false);
        MuestraError(e, vb::vbOKOnly | vb::vbExclamation, rutina);
        return vb::vbAbort;
    };
    if (!db::NombraGuardadoPendiente(sesion, que))
        return paraSiempre();
    const int grupo = botones & 0x7;
    const bool conReintento = grupo == vb::vbAbortRetryIgnore || grupo == vb::vbRetryCancel;
    for (;;) {
        e.Description = conReintento ? db::TextoGuardadoInciertoConReintento(destino, que)
                                     : db::TextoGuardadoIncierto(destino, que);
        const int respuesta = MuestraError(e, botones, rutina);
        if (respuesta != vb::vbRetry)
            return respuesta;
        // Stored again only when nothing of it stays.
        const db::GuardadoResuelto r = db::AveriguaGuardadoPendiente(sesion, que);
        switch (r.desenlace) {
        case db::DesenlaceGuardado::Guardado:
            if (guardado)
                *guardado = true;
            return vb::vbOK;
        case db::DesenlaceGuardado::NoGuardado:
            return vb::vbRetry;
        case db::DesenlaceGuardado::Incierto:
            break;
        }
        if (!r.pendiente)
            return paraSiempre();
    }
}

int ReintentaGuardado(db::ClsBaseDatos &sesion, const QString &que,
                      const std::function<bool()> &guarda, int botones, const QString &rutina)
{
    for (;;) {
        sesion.Errors().Clear();
        if (guarda())
            return 0;
        bool guardado = false;
        const int respuesta = MuestraErrorDeGuardado(sesion, que, botones, rutina, &guardado);
        if (guardado)
            return 0;
        if (respuesta != tarvisol::vb::vbRetry)
            return respuesta;
    }
}

int ReintentaLectura(db::ClsBaseDatos &sesion, const std::function<bool()> &lee, int botones,
                     const QString &rutina)
{
    for (;;) {
        sesion.Errors().Clear();
        if (lee())
            return 0;
        const int respuesta = MuestraErrorDeBase(sesion, botones, rutina);
        if (respuesta != tarvisol::vb::vbRetry)
            return respuesta;
    }
}

} // namespace ModGlobal
