#include "session/CarpetasPropias.h"
#include "session/ModGlobal.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/sistema/ArchivosPrivados.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

using namespace tarvisol;

namespace ModGlobal {

void CierraCarpetasPropias()
{
    QStringList ajenos;
    QStringList hechas;
    for (const QString &carpeta : { db::ClsBaseDatos::CarpetaDatos(), ClsArchivoIni::Carpeta() }) {
        const QString ruta = QFileInfo(carpeta).absoluteFilePath();
        if (carpeta.trimmed().isEmpty() || hechas.contains(ruta))
            continue;
        hechas << ruta;
        ajenos << sistema::CierraCarpetaPropia(ruta);
    }
    if (!ajenos.isEmpty())
        AnotaLog(QStringLiteral("IniciaSesion"),
            QStringLiteral("Otros usuarios pueden leer estos archivos del programa, que son "
                           "de otro dueño: ")
                + ajenos.join(QStringLiteral(", ")));
}

void LimpiaTemporalesPropios()
{
    // The user's settings beside the program's own (the calendar's options).
    const QString ajustes
        = QFileInfo(QSettings(QStringLiteral("Tarvisol"), QStringLiteral("Tarvisol")).fileName())
              .absolutePath();
    QStringList hechas;
    QStringList parecidos;
    for (const QString &carpeta :
        { db::ClsBaseDatos::CarpetaDatos(), ClsArchivoIni::Carpeta(), ajustes }) {
        const QString ruta = QFileInfo(carpeta).absoluteFilePath();
        if (carpeta.trimmed().isEmpty() || hechas.contains(ruta))
            continue;
        hechas << ruta;
        parecidos << sistema::LimpiaTemporales(ruta);
    }
    // Named as an earlier release named the files it left, but nothing
    // proves them the program's: the user's own copies are named so too.
    if (!parecidos.isEmpty())
        AnotaLog(QStringLiteral("IniciaSesion"),
            QStringLiteral("Estos archivos ocultos se parecen a los que dejaba una versión "
                           "anterior del programa al grabar, pero pueden ser copias suyas: el "
                           "programa no los borra. Si no los necesita, bórrelos usted: ")
                + parecidos.join(QStringLiteral(", ")));
}

} // namespace ModGlobal
