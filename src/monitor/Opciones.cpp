/*
 * Loads the monitor's options into one struct and stores them back, each in its own place: a
 * desktop entry, a configuration value and an INI value. Lee also records whether the first two
 * could be read, and Graba takes those flags back and leaves an unread one as it is kept. The
 * entry's text is built by EntradaInicio through SinClave and ArgumentoExec, and Lee tells on from
 * off by looking for the same lines in it. Graba writes in a fixed order, so an early return
 * leaves the later options unstored.
 */
#include "monitor/Opciones.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/sistema/ArchivoEntero.h"
#include "session/BaseEstadistica.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>

using namespace tarvisol;

namespace MonitorOpciones {

namespace {

// The key carries the trimmed name of the current database, so each database has its own setting
// and the name must be known before Lee or Graba runs.
QString claveSincro()
{
    return QStringLiteral("UTILIZA_SINCRO_AUTO_") + ModGlobal::BaseDatos().BaseDeDatos.trimmed();
}

// Both parts are upper-cased, so machine pc01 and user Ana give PC01|ANA however the system spells
// them; Lee and Graba must share this form to find the same value.
QString seccion()
{
    return ClsInfoSistema::NombreMaquina().toUpper() + QLatin1Char('|')
        + ClsInfoSistema::UsuarioWindows().toUpper();
}

} // namespace

QString RutaInicio()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/") + QLatin1String(NombrePrograma)
        + QStringLiteral(".desktop");
}

QString ArgumentoExec(const QString &argumento)
{
    QString r;
    for (const QChar c : argumento) {
        // These four characters keep a special meaning inside double quotes, so each gets a
        // backslash: a$b becomes a\$b.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            r += QLatin1Char('\\');
        r += c;
    }
    // A single percent sign starts a field code in an Exec line; doubled, it stands for itself, so
    // 50% is written 50%%.
    r.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

QString SinClave(const QString &parametros)
{
    QStringList items;
    for (const QString &item : parametros.split(QLatin1Char(';'))) {
        // Only the text before the first equals sign is compared, trimmed and in any case, so "
        // @password=x" is dropped too. The other items keep their text and order:
        // @Server=a;@Password=x;@DbName=b gives @Server=a;@DbName=b.
        if (item.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("@Password"),
                Qt::CaseInsensitive)
            != 0)
            items << item;
    }
    return items.join(QLatin1Char(';'));
}

QString EntradaInicio(const QString &ejecutable, const QString &parametros, bool activo)
{
    QString exec = ArgumentoExec(ejecutable);
    // The whole parameter text goes in as one quoted argument, blanks included; when nothing is
    // left after the password item is dropped, no empty argument is added.
    const QString resto = SinClave(parametros).trimmed();
    if (!resto.isEmpty())
        exec += QLatin1Char(' ') + ArgumentoExec(resto);
    QString t = QStringLiteral("[Desktop Entry]\nType=Application\nName=Monitor Tarvisol\n"
                               "Comment=Tareas programadas del sistema\nExec=")
        + exec + QStringLiteral("\nTerminal=false\n");
    if (!activo)
        t += QStringLiteral("Hidden=true\nX-GNOME-Autostart-enabled=false\n");
    return t;
}

Opciones Lee()
{
    Opciones o;
    // No entry is start-up off; one that cannot be read is not known. A
    // path through a file holds no entry: its write fails, and is told then.
    int error = 0;
    const QString t = QString::fromUtf8(tarvisol::sistema::LeeArchivo(RutaInicio(), &error));
    if (error == ENOTDIR)
        error = 0;
    if (error == 0) {
        // The leading line break ties each match to the start of a line, so a key that merely ends
        // in Exec= does not count. An empty text gives off.
        o.Inicio = t.contains(QStringLiteral("\nExec=")) && !t.contains(QStringLiteral("\nHidden=true"));
    } else {
        o.InicioLeido = false;
        o.MotivoInicio = QStringLiteral("No se pudo leer el inicio automático del monitor (%1): "
                                        "%2. La opción se muestra sin marcar y Aceptar no cambia "
                                        "ese archivo, salvo que usted marque o desmarque la "
                                        "opción.")
                             .arg(QDir::toNativeSeparators(RutaInicio()),
                                 tarvisol::sistema::CausaDeLectura(error));
    }
    const QString update = ClsUtilidades::QuitaCaracter(
        ModGlobal::ArchivoIni().LeeValor(QLatin1String(ModGlobal::ArchivoIniPrograma), seccion(),
            QStringLiteral("QuillonUpdate"), QStringLiteral("1")),
        QStringLiteral("|")).trimmed();
    // A missing value reads as 1, hence on; an empty one or 0 is off, and any other text is on.
    o.Update = !update.isEmpty() && update != QLatin1String("0");
    o.Sincro = ModGlobal::CfgJX(claveSincro(), nullptr, &o.SincroLeida)
                   .trimmed()
                   .compare(QLatin1String("SI"), Qt::CaseInsensitive)
        == 0;
    return o;
}

bool Graba(const Opciones &o, QString *error, const std::function<int(const QString &)> &alFallar)
{
    if (o.SincroLeida) {
        ModGlobal::ConectaBaseEstadistica();
        ModGlobal::GrabaCfgJX(
            claveSincro(), o.Sincro ? QStringLiteral("SI") : QStringLiteral("NO"));
    }

    // The two texts are joined without a separator, so CarpetaPrograma has to end in one.
    const QString ejecutable = ModGlobal::CarpetaPrograma + QLatin1String(NombrePrograma);
    if (!QFileInfo(ejecutable).isFile()) {
        if (error)
            *error = QStringLiteral("Error en la integridad de los archivos del Sistema (Timer), "
                                    "comuniquese con  soporte tecnico!!!");
        return false;
    }
    // An entry that could not be read keeps whatever it holds.
    bool ok = !o.InicioLeido;
    while (o.InicioLeido) {
        // Inside the loop so that a retry also makes the folder again; its result is not checked,
        // since a missing folder shows up as a failed write.
        QDir().mkpath(QFileInfo(RutaInicio()).absolutePath());
        QString causa;
        ok = tarvisol::sistema::GrabaArchivoEntero(RutaInicio(),
            EntradaInicio(ejecutable, ModGlobal::LineaComando(), o.Inicio).toUtf8(), &causa);
        if (ok)
            break;
        const QString motivo = QStringLiteral("No se pudo escribir el inicio automático (")
            + RutaInicio() + QStringLiteral("). ") + causa;
        // Set on each failed try and not cleared by a later good one, so the return value, not
        // this text, tells the outcome.
        if (error)
            *error = motivo;
        const int respuesta = alFallar ? alFallar(motivo) : tarvisol::AccionError::Continuar;
        if (respuesta == tarvisol::AccionError::Reintentar)
            continue;
        if (respuesta != tarvisol::AccionError::Continuar)
            return false; // the update option is not stored either
        break;
    }
    ModGlobal::ArchivoIni().GrabaValor(QLatin1String(ModGlobal::ArchivoIniPrograma), seccion(),
        QStringLiteral("QuillonUpdate"), o.Update ? QStringLiteral("1") : QStringLiteral("0"));
    return ok;
}

} // namespace MonitorOpciones
