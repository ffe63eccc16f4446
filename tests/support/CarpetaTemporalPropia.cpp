// Every test program gets a temporary folder of its own, removed when it
// ends: the program's temporary files (script result files, the error log,
// generated scripts), its per-user settings and those of the programs a test
// starts land there, never in the machine's temporary folder or the user's
// home.

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

QTemporaryDir *carpetaPropia()
{
    static QTemporaryDir carpeta(QDir::tempPath() + QStringLiteral("/tarvisol-prueba-XXXXXX"));
    return &carpeta;
}

void instalaCarpetaTemporalPropia()
{
    QTemporaryDir *carpeta = carpetaPropia();
    if (!carpeta->isValid())
        qFatal("No se pudo crear la carpeta temporal de la prueba");
    const QByteArray ruta = carpeta->path().toLocal8Bit();
    qputenv("TMPDIR", ruta);
    qputenv("TEMP", ruta);
    qputenv("TMP", ruta);
    const QByteArray casa = ruta + "/home";
    QDir().mkpath(QString::fromLocal8Bit(casa));
    qputenv("HOME", casa);
    qputenv("XDG_CONFIG_HOME", casa + "/.config");
    qputenv("XDG_DATA_HOME", casa + "/.local/share");
    qputenv("XDG_CACHE_HOME", casa + "/.cache");
    qputenv("XDG_STATE_HOME", casa + "/.local/state");
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(instalaCarpetaTemporalPropia)
