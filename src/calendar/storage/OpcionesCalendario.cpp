#include "calendar/storage/OpcionesCalendario.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/widgets/Avisos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QUuid>

namespace tarvisol::calendar {

namespace {

// Told once in the program's life for each file.
QSet<QString> g_dichos;

void avisa(const QString &texto)
{
    const QString ruta = ArchivoOpcionesCalendario();
    if (g_dichos.contains(ruta))
        return;
    g_dichos.insert(ruta);
    MsgBox(texto, vb::vbExclamation, QStringLiteral("Atención"));
}

QString causaDeLectura(const QSettings &s)
{
    const QFileInfo info(s.fileName());
    if (s.status() == QSettings::FormatError)
        return QStringLiteral("su contenido no es el de un archivo de opciones");
    if (info.isDir())
        return QStringLiteral("en su lugar hay una carpeta");
    if (info.exists() && !info.isReadable())
        return QStringLiteral("no tiene permiso para leerlo");
    return QStringLiteral("no se puede leer");
}

void avisaLectura(const QString &ruta, const QString &causa)
{
    avisa(QStringLiteral("No se pudo leer el archivo de opciones del calendario %1: %2. El "
                         "calendario sigue con las opciones por defecto y no graba cambios en ese "
                         "archivo, para no perder lo que guarda: revise que sea un archivo que "
                         "usted pueda leer y vuelva a iniciar el programa.")
              .arg(QDir::toNativeSeparators(ruta), causa));
}

void avisaLectura(const QSettings &s)
{
    avisaLectura(s.fileName(), causaDeLectura(s));
}

// The settings' own reader opens whatever stands at the name: it would wait
// on a pipe for a writer and read a device without end. What is no file is
// told, and not read.
bool esLegible(const QString &ruta)
{
    const int error = sistema::ErrorSiNoEsArchivo(ruta);
    if (error != 0)
        avisaLectura(ruta, sistema::CausaDeLectura(error));
    return error == 0;
}

// Every key and its value as text: what a reading of the file gives.
QMap<QString, QString> valores(QSettings &s)
{
    QMap<QString, QString> r;
    for (const QString &clave : s.allKeys())
        r.insert(clave, s.value(clave).toString());
    return r;
}

QByteArray bytesDe(const QString &ruta)
{
    int error = 0;
    return sistema::LeeArchivo(ruta, &error);
}

} // namespace

QString ArchivoOpcionesCalendario()
{
    // Beside the program's own settings. Asked of settings of this file's
    // own name, the library would read the file on the way, whatever it is.
    return QFileInfo(QSettings(QStringLiteral("Tarvisol"), QStringLiteral("Tarvisol")).fileName())
        .dir()
        .filePath(QStringLiteral("OpcionesCalendario.conf"));
}

std::unique_ptr<QSettings> LeeOpcionesCalendario()
{
    // Without a file to read, the defaults: settings of a name where nothing
    // is, which nobody writes.
    if (!esLegible(ArchivoOpcionesCalendario()))
        return std::make_unique<QSettings>(
            QDir(ClsInfoSistema::CarpetaTemporalPrivada())
                .filePath(QStringLiteral("opciones-calendario-por-defecto.conf")),
            QSettings::IniFormat);
    auto s = std::make_unique<QSettings>(ArchivoOpcionesCalendario(), QSettings::IniFormat);
    if (s->status() != QSettings::NoError)
        avisaLectura(*s);
    return s;
}

bool GrabaOpcionesCalendario(const std::function<void(QSettings &)> &cambia)
{
    const QString ruta = ArchivoOpcionesCalendario();
    if (!esLegible(ruta))
        return false;
    {
        QSettings actual(ruta, QSettings::IniFormat);
        if (actual.status() != QSettings::NoError) {
            avisaLectura(actual);
            return false;
        }
    }
    // The settings' own writer says nothing of a write cut short: the
    // changes go to a copy of the file in the user's work folder, whose
    // text is read back (as another file, which the settings do not keep in
    // memory) before it takes the file's place.
    const QDir trabajo(ClsInfoSistema::CarpetaTemporalPrivada());
    const QString base
        = QStringLiteral("opciones-calendario-") + QUuid::createUuid().toString(QUuid::Id128);
    const QString copia = trabajo.filePath(base + QStringLiteral(".conf"));
    const QString prueba = trabajo.filePath(base + QStringLiteral("-leida.conf"));
    const auto limpia = qScopeGuard([&] {
        QFile::remove(copia);
        QFile::remove(prueba);
    });
    QString motivo;
    QByteArray texto;
    bool hecho = sistema::GrabaArchivoEntero(copia, bytesDe(ruta), &motivo);
    if (hecho) {
        QMap<QString, QString> esperado;
        {
            QSettings s(copia, QSettings::IniFormat);
            cambia(s);
            s.sync();
            esperado = valores(s);
            hecho = s.status() == QSettings::NoError;
        }
        texto = bytesDe(copia);
        hecho = hecho && sistema::GrabaArchivoEntero(prueba, texto, &motivo);
        if (hecho) {
            QSettings leida(prueba, QSettings::IniFormat);
            hecho = leida.status() == QSettings::NoError && valores(leida) == esperado;
        }
        if (!hecho && motivo.isEmpty())
            motivo = QStringLiteral("No se pudo grabar el archivo %1: quedó incompleto (el disco "
                                    "puede estar lleno). Libere espacio en el disco y vuelva a "
                                    "intentarlo.")
                         .arg(QDir::toNativeSeparators(ruta));
    }
    if (!hecho && !motivo.isEmpty() && !motivo.contains(ruta))
        motivo = QStringLiteral("No se pudo grabar el archivo %1: no se pudo preparar su copia en "
                                "la carpeta de trabajo. ")
                     .arg(QDir::toNativeSeparators(ruta))
            + motivo;
    hecho = hecho && QDir().mkpath(QFileInfo(ruta).absolutePath())
        && sistema::GrabaArchivoEntero(ruta, texto, &motivo);
    if (!hecho && motivo.isEmpty())
        motivo = QStringLiteral("No se pudo crear la carpeta ")
            + QDir::toNativeSeparators(QFileInfo(ruta).absolutePath()) + QLatin1Char('.');
    if (!hecho)
        avisa(QStringLiteral("No se guardaron las opciones del calendario. ") + motivo);
    return hecho;
}

} // namespace tarvisol::calendar
