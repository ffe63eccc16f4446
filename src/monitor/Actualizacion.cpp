#include "monitor/Actualizacion.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/firma/Firma.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/sistema/CopiaDeArchivo.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>

using namespace tarvisol;

namespace FrmAutoUpdate {

namespace {

struct Linea
{
    QByteArray suma;
    QString nombre;
};

// The manifest: its release and its lines; false for a line that is not a
// sum and a plain file name (a name with a folder could write outside the
// program folder; a hidden one is no program file), for a missing release
// and for a name listed twice (names compare without regard to case).
bool leeManifiesto(const QByteArray &texto, qint64 &lanzamiento, QList<Linea> &lineas,
                   QString &motivo)
{
    lanzamiento = 0;
    QSet<QString> vistos;
    for (QByteArray l : texto.split('\n')) {
        l = l.trimmed();
        if (l.isEmpty())
            continue;
        if (l.startsWith("LANZAMIENTO ") && lanzamiento == 0 && lineas.isEmpty()) {
            bool ok = false;
            lanzamiento = l.mid(12).trimmed().toLongLong(&ok);
            if (ok && lanzamiento > 0)
                continue;
            lanzamiento = 0;
        }
        const int blanco = l.indexOf(' ');
        const QByteArray hex = l.left(blanco);
        const QString nombre = QString::fromUtf8(l.mid(blanco + 1).trimmed());
        const QByteArray s = QByteArray::fromHex(hex);
        if (lanzamiento == 0 || blanco != 64 || s.size() != 32 || nombre.isEmpty()
            || nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\'))
            || nombre.startsWith(QLatin1Char('.'))) {
            motivo = lanzamiento == 0
                ? QStringLiteral("El manifiesto de la actualización no dice su número de lanzamiento: "
                                 "no se copia nada.")
                : QStringLiteral("El manifiesto de la actualización tiene una línea inválida: ")
                    + QString::fromUtf8(l.left(80));
            return false;
        }
        if (vistos.contains(nombre.toLower())) {
            motivo = QStringLiteral("El manifiesto de la actualización nombra dos veces el archivo ")
                + nombre + QStringLiteral(": no se copia nada.");
            return false;
        }
        vistos.insert(nombre.toLower());
        lineas.append({ s, nombre });
    }
    if (lanzamiento == 0) {
        motivo = QStringLiteral("El manifiesto de la actualización no dice su número de lanzamiento: "
                                "no se copia nada.");
        return false;
    }
    return true;
}

// The files of a folder by their name without regard to case; a name
// written exactly so wins over one that differs only in case. What is no
// regular file (a pipe, a device) is listed too, for its reader to name it
// as what it is.
class Nombres
{
public:
    explicit Nombres(const QString &carpeta)
        : m_nombres(
            QDir(carpeta).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
    {
    }
    QString busca(const QString &nombre) const
    {
        if (m_nombres.contains(nombre))
            return nombre;
        for (const QString &n : m_nombres)
            if (n.compare(nombre, Qt::CaseInsensitive) == 0)
                return n;
        return QString();
    }

private:
    QStringList m_nombres;
};

// Puts `temporal` at the name `final`; false with the cause, by the
// system's number, in `causa`.
bool reemplaza(const QString &temporal, const QString &final, QString &causa)
{
    if (std::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(final).constData())
        == 0)
        return true;
    causa = sistema::CausaDeEscritura(errno, QFileInfo(final).absolutePath());
    return false;
}

// Why a file of the update could not be read: the file and the cause.
QString noSeLee(const QString &ruta, int error)
{
    return QStringLiteral("No se puede leer el archivo ") + ruta
        + QStringLiteral(" de la actualización: ") + sistema::CausaDeLectura(error)
        + QStringLiteral(". No se copia nada.");
}

} // namespace

QByteArray ClavePublica()
{
#ifdef TARVISOL_CLAVE_ACTUALIZACION
    const QByteArray clave = QByteArray::fromHex(TARVISOL_CLAVE_ACTUALIZACION);
    return clave.size() == 32 ? clave : QByteArray();
#else
    return QByteArray();
#endif
}

qint64 LanzamientoCompilado()
{
#ifdef TARVISOL_LANZAMIENTO
    return TARVISOL_LANZAMIENTO;
#else
    return 0;
#endif
}

qint64 LanzamientoInstalado(const QString &carpetaPrograma)
{
    int error = 0;
    const QByteArray registro = sistema::LeeArchivo(
        ClsUtilidades::AgregaBarra(carpetaPrograma) + QLatin1String(RegistroLanzamiento), &error);
    return qMax(registro.trimmed().toLongLong(), LanzamientoCompilado());
}

Resultado Actualiza(const QString &origen, const QString &destino, const QByteArray &clave)
{
    Resultado r;
    if (clave.size() != 32) {
        r.mensaje = QStringLiteral("Este programa se compiló sin la clave pública de las "
                                   "actualizaciones: no se puede comprobar ninguna, así que no "
                                   "se copia nada.");
        return r;
    }
    const QString dirOrigen = ClsUtilidades::AgregaBarra(origen.trimmed());
    const QString dirDestino = ClsUtilidades::AgregaBarra(destino);
    if (origen.trimmed().isEmpty() || !QFileInfo(dirOrigen).isDir()) {
        r.mensaje = QStringLiteral("No hay carpeta de actualización (SERVIDOR_DE_ACTUALIZACION).");
        return r;
    }
    const Nombres enOrigen(dirOrigen);
    const QString nombreManifiesto = enOrigen.busca(QLatin1String(Manifiesto));
    const QString nombreFirma = enOrigen.busca(QLatin1String(FirmaManifiesto));
    if (nombreManifiesto.isEmpty() || nombreFirma.isEmpty()) {
        r.mensaje = QStringLiteral("La carpeta de actualización no tiene su manifiesto firmado: "
                                   "no se copia nada.");
        return r;
    }
    QByteArray leidos[2];
    const QString rutas[2] = { dirOrigen + nombreManifiesto, dirOrigen + nombreFirma };
    for (int i = 0; i < 2; ++i) {
        int error = 0;
        leidos[i] = sistema::LeeArchivo(rutas[i], &error);
        if (error == 0 && !QFileInfo::exists(rutas[i]))
            error = ENOENT;
        if (error != 0) {
            r.mensaje = noSeLee(rutas[i], error);
            return r;
        }
    }
    const QByteArray &manifiesto = leidos[0];
    if (!Firma::VerificaEd25519(manifiesto, leidos[1], clave)) {
        r.mensaje = QStringLiteral("La firma del manifiesto de la actualización no es válida: "
                                   "no se copia nada.");
        return r;
    }
    qint64 lanzamiento = 0;
    QList<Linea> lineas;
    if (!leeManifiesto(manifiesto, lanzamiento, lineas, r.mensaje))
        return r;
    const qint64 instalado = LanzamientoInstalado(dirDestino);
    // The installed release may run again: it puts back what is missing or
    // changed. Only an older one would take the program back.
    if (lanzamiento < instalado) {
        r.mensaje = QStringLiteral("La actualización (lanzamiento %1) es anterior a la "
                                   "instalada (lanzamiento %2): no se copia nada.")
                        .arg(lanzamiento)
                        .arg(instalado);
        return r;
    }
    // Every file checked before any is copied. A file of the program folder
    // whose name differs only in case is the same file, replaced in place.
    const Nombres enDestino(dirDestino);
    struct Copia
    {
        QString fuente, final, temporal;
        QByteArray suma;
        QString nombre;
    };
    QList<Copia> copiar;
    for (const Linea &l : lineas) {
        const QString nombreOrigen = enOrigen.busca(l.nombre);
        const QString fuente = dirOrigen + nombreOrigen;
        int error = 0;
        const QByteArray suma
            = nombreOrigen.isEmpty() ? QByteArray() : Firma::Sha256Archivo(fuente, &error);
        // A file there that cannot be read (or is no file) is no altered
        // file: its cause.
        if (!nombreOrigen.isEmpty() && suma.isEmpty()) {
            r.mensaje = noSeLee(fuente, error != 0 ? error : EIO);
            return r;
        }
        if (nombreOrigen.isEmpty() || suma != l.suma) {
            r.mensaje = QStringLiteral("El archivo ") + l.nombre
                + QStringLiteral(" no coincide con el manifiesto firmado: no se copia nada.");
            return r;
        }
        const QString nombreDestino = enDestino.busca(l.nombre);
        const QString final = dirDestino + (nombreDestino.isEmpty() ? l.nombre : nombreDestino);
        if (!nombreDestino.isEmpty() && Firma::Sha256Archivo(final) == l.suma)
            continue;
        copiar.append({ fuente, final,
            dirDestino + QLatin1Char('.') + QFileInfo(final).fileName() + QStringLiteral(".nuevo"),
            l.suma, QFileInfo(final).fileName() });
    }
    QStringList temporales;
    const auto deshace = [&temporales] {
        for (const QString &t : temporales)
            QFile::remove(t);
    };
    for (const Copia &c : copiar) {
        temporales << c.temporal;
        // The copy is checked too: what lands is what was signed. It gets
        // the rights of the update's file.
        QString motivo;
        if (!sistema::CopiaEnArchivoNuevo(c.fuente, c.temporal, &motivo))
            r.mensaje = QStringLiteral("No se pudo copiar la actualización: no se copia nada. ")
                + motivo;
        else if (Firma::Sha256Archivo(c.temporal) != c.suma)
            r.mensaje = QStringLiteral("No se pudo copiar el archivo ") + c.fuente
                + QStringLiteral(": la copia no es igual al archivo firmado (cambió mientras se "
                                 "copiaba), así que no se copia nada. Vuelva a intentarlo.");
        if (!r.mensaje.isEmpty()) {
            deshace();
            return r;
        }
    }
    // The release is recorded with the files: a release half applied is
    // never taken for one applied.
    const QString registro = dirDestino + QLatin1String(RegistroLanzamiento);
    const QString registroNuevo = registro + QStringLiteral(".nuevo");
    if (QString motivo; !sistema::GrabaArchivoEntero(
            registroNuevo, QByteArray::number(lanzamiento) + '\n', &motivo)) {
        deshace();
        r.mensaje
            = QStringLiteral("No se pudo escribir ") + registro + QStringLiteral(". ") + motivo;
        return r;
    }
    QString causa;
    for (int i = 0; i < copiar.size(); ++i) {
        if (!reemplaza(copiar.at(i).temporal, copiar.at(i).final, causa)) {
            for (int j = i; j < copiar.size(); ++j)
                QFile::remove(copiar.at(j).temporal);
            QFile::remove(registroNuevo);
            r.mensaje = QStringLiteral("No se pudo reemplazar el archivo ") + copiar.at(i).final
                + QStringLiteral(": ") + causa;
            return r;
        }
        r.copiados << copiar.at(i).nombre;
    }
    if (!reemplaza(registroNuevo, registro, causa)) {
        QFile::remove(registroNuevo);
        r.mensaje = QStringLiteral("No se pudo escribir ") + registro + QStringLiteral(": ") + causa;
        return r;
    }
    r.ok = true;
    r.mensaje = r.copiados.isEmpty()
        ? QStringLiteral("El sistema ya está actualizado (lanzamiento %1).").arg(lanzamiento)
        : QStringLiteral("Sistema actualizado al lanzamiento %1: ").arg(lanzamiento)
            + r.copiados.join(QStringLiteral(", "));
    return r;
}

Resultado ProcesoUpdate(const QByteArray &clave)
{
    const Resultado r = Actualiza(ModGlobal::Cfg(QStringLiteral("SERVIDOR_DE_ACTUALIZACION")),
        ModGlobal::CarpetaPrograma, clave);
    if (r.ok)
        ModGlobal::GrabaDfg(QStringLiteral("UPDATE_") + ClsInfoSistema::NombreMaquina(),
            ModGlobal::TextoFechaLista(QDate::currentDate(), false));
    else
        ModGlobal::AnotaLog(QStringLiteral("ProcesoUpdate"), r.mensaje);
    return r;
}

} // namespace FrmAutoUpdate
