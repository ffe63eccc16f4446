#include "session/MenuExes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/sistema/ArchivosPrivados.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

using namespace tarvisol;

namespace ModGlobal {

namespace {

const int LargoPrefijo = 6; // "shell:"

// The file `nombre` of `carpeta`, found without regard to case when the
// exact name is not there.
QString buscaEnCarpeta(const QString &carpeta, const QString &nombre)
{
    const QDir dir(carpeta);
    const QString exacto = dir.filePath(nombre);
    if (QFileInfo::exists(exacto) || nombre.contains(QLatin1Char('/')))
        return exacto;
    const QStringList archivos = dir.entryList(QDir::Files);
    for (const QString &a : archivos) {
        if (a.compare(nombre, Qt::CaseInsensitive) == 0)
            return dir.filePath(a);
    }
    return exacto;
}

// Splits "name arg1 arg2" at its blanks; a whole text that names an existing
// file is taken as it is (a path may hold blanks).
void separaNombre(const QString &texto, QString &nombre, QStringList &argumentos)
{
    const QString t = texto.trimmed();
    if (QFileInfo(t).isFile()) {
        nombre = t;
        return;
    }
    QStringList partes = QProcess::splitCommand(t);
    nombre = partes.isEmpty() ? QString() : partes.takeFirst();
    argumentos = partes;
}

} // namespace

QString ParametroTextoHijo(const QString &adicional)
{
    const db::ClsBaseDatos &base = BaseDatos();
    QString servidor = base.Servidor;
    if (base.Puerto > 0)
        servidor += QLatin1Char(':') + QString::number(base.Puerto);
    // A name holding ";" goes quoted, so that the child reads it whole.
    return QStringLiteral(" ; @server=") + CitaValorParametro(servidor)
        + QStringLiteral("; @dbname=") + CitaValorParametro(base.BaseDeDatos)
        + QStringLiteral("; @usuario=") + CitaValorParametro(base.Usuario)
        + QStringLiteral("; @Password=") + QStringLiteral("; @ParametroAdicional=") + adicional
        + QStringLiteral("; ") + QLatin1String(MarcaLanzamiento)
        + QStringLiteral(" ; @UsuarioLogeado = ") + CitaValorParametro(UsuarioSesion)
        + QStringLiteral("; @Caja=") + CitaValorParametro(Caja) + QLatin1Char(';');
}

ComandoHijo ArmaComandoHijo(const QString &Programa, const QString &carpetaPrograma)
{
    ComandoHijo c;
    QString nombre;
    // On this system a path may also use "/"; only the name part is looked at,
    // since the caller's own arguments may hold one.
    const QString primeraPalabra = Programa.section(QLatin1Char(' '), 0, 0);
    if (Programa.contains(QLatin1Char('\\')) || primeraPalabra.contains(QLatin1Char('/'))) {
        QString ruta = Programa.mid(LargoPrefijo);
        ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
        separaNombre(ruta, nombre, c.argumentos);
        c.programa = nombre;
    } else {
        const QString resto = Programa.contains(QLatin1String("SHELL"), Qt::CaseInsensitive)
            ? Programa.mid(LargoPrefijo)
            : Programa;
        separaNombre(resto, nombre, c.argumentos);
        c.programa = nombre.isEmpty() ? QString() : buscaEnCarpeta(carpetaPrograma, nombre);
    }
    return c;
}

void MenuExes(const QString &Programa, const QString &Adicional, qint64 &IdTarea)
{
    IdTarea = 0;
    const ComandoHijo comando = ArmaComandoHijo(Programa, CarpetaPrograma);

    // A program that is not installed goes to the error dialog naming the
    // file looked for; Ignore then tells that the option is not available.
    QFileInfo archivo(comando.programa);
    for (;;) {
        archivo.refresh();
        if (archivo.isFile())
            break;
        const int respuesta = MuestraError({ 53,
                                               QStringLiteral("No se encontró el programa ")
                                                   + QDir::toNativeSeparators(
                                                       archivo.absoluteFilePath()),
                                               QStringLiteral("MenuExes") },
            vb::vbAbortRetryIgnore | vb::vbCritical, QStringLiteral("MenuExes"));
        if (respuesta == vb::vbAbort)
            return;
        if (respuesta != vb::vbRetry)
            break;
    }
    if (archivo.isFile()) {
        // The child gets no secret of this process's environment: only the
        // session's password, which it needs to open the same session.
        QProcessEnvironment entorno = sistema::EntornoSinSecretos();
        const QString clave = BaseDatos().Clave;
        if (!clave.isEmpty())
            entorno.insert(QLatin1String(VariableClave), clave);

        for (;;) {
            QProcess proceso;
            proceso.setProgram(archivo.absoluteFilePath());
            proceso.setArguments(
                comando.argumentos + QStringList { ParametroTextoHijo(Adicional) });
            proceso.setProcessEnvironment(entorno);
            proceso.setWorkingDirectory(
                CarpetaPrograma.isEmpty() ? archivo.absolutePath() : CarpetaPrograma);
            qint64 pid = 0;
            if (proceso.startDetached(&pid)) {
                IdTarea = pid;
                break;
            }
            const int respuesta
                = MuestraError({ 5,
                                   QStringLiteral("No se pudo iniciar ") + archivo.fileName()
                                       + QStringLiteral(": ")
                                       + sistema::CausaDeProceso(
                                           proceso.error(), proceso.program()),
                                   QStringLiteral("MenuExes") },
                    vb::vbAbortRetryIgnore | vb::vbCritical, QStringLiteral("MenuExes"));
            if (respuesta == vb::vbRetry)
                continue;
            if (respuesta == vb::vbAbort)
                return;
            break;
        }
    }

    if (IdTarea == 0) {
        MsgBox(QStringLiteral("Opcion no Implementada!\nComuniquese con su proveedor de sistemas"),
            vb::vbCritical | vb::vbOKOnly, QStringLiteral("Atención"));
    }
}

} // namespace ModGlobal
