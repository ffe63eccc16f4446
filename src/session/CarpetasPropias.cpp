#include "session/CarpetasPropias.h"
#include "session/ModGlobal.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/sistema/ArchivosPrivados.h"

#include <QFileInfo>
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

} // namespace ModGlobal
