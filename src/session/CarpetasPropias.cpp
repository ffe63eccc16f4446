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
    // Each is named once: those named at an earlier start are listed in a
    // file of the program's data folder, and one the user removed leaves
    // the list.
    QStringList nombrados;
    const QString datos = db::ClsBaseDatos::CarpetaDatos();
    const QString registro = datos.trimmed().isEmpty()
        ? QString()
        : QDir(datos).filePath(QStringLiteral("archivos-parecidos-nombrados.txt"));
    if (!registro.isEmpty()) {
        int error = 0;
        const QByteArray leido = sistema::LeeArchivo(registro, &error);
        if (error == 0)
            nombrados = QString::fromUtf8(leido).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList nuevos;
    for (const QString &r : std::as_const(parecidos))
        if (!nombrados.contains(r))
            nuevos << r;
    if (!nuevos.isEmpty())
        AnotaLog(QStringLiteral("IniciaSesion"),
            QStringLiteral("Estos archivos ocultos se parecen a los que dejaba una versión "
                           "anterior del programa al grabar, pero pueden ser copias suyas: el "
                           "programa no los borra. Si no los necesita, bórrelos usted: ")
                + nuevos.join(QStringLiteral(", ")));
    // Written when it changed: none found where none is listed (or there is
    // no list yet) writes nothing.
    if (!registro.isEmpty() && parecidos != nombrados) {
        QByteArray lista;
        for (const QString &r : std::as_const(parecidos))
            lista += r.toUtf8() + '\n';
        sistema::GrabaArchivoEntero(
            registro, lista, nullptr, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

} // namespace ModGlobal
