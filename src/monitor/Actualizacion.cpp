#include "monitor/Actualizacion.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/firma/Firma.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace tarvisol;

namespace FrmAutoUpdate {

namespace {

struct Linea
{
    QByteArray suma;
    QString nombre;
};

// The manifest's lines; false for a line that is not a sum and a plain
// file name (a name with a folder could write outside the program folder).
bool leeManifiesto(const QByteArray &texto, QList<Linea> &lineas, QString &motivo)
{
    for (QByteArray l : texto.split('\n')) {
        l = l.trimmed();
        if (l.isEmpty())
            continue;
        const int blanco = l.indexOf(' ');
        const QByteArray hex = l.left(blanco);
        const QString nombre = QString::fromUtf8(l.mid(blanco + 1).trimmed());
        const QByteArray s = QByteArray::fromHex(hex);
        if (blanco != 64 || s.size() != 32 || nombre.isEmpty() || nombre.contains(QLatin1Char('/'))
            || nombre.contains(QLatin1Char('\\')) || nombre == QLatin1String("..")
            || nombre == QLatin1String(".")) {
            motivo = QStringLiteral("El manifiesto de la actualización tiene una línea inválida: ")
                + QString::fromUtf8(l.left(80));
            return false;
        }
        lineas.append({ s, nombre });
    }
    return true;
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
    QFile fm(dirOrigen + QLatin1String(Manifiesto));
    QFile ff(dirOrigen + QLatin1String(FirmaManifiesto));
    if (!fm.open(QIODevice::ReadOnly) || !ff.open(QIODevice::ReadOnly)) {
        r.mensaje = QStringLiteral("La carpeta de actualización no tiene su manifiesto firmado: "
                                   "no se copia nada.");
        return r;
    }
    const QByteArray manifiesto = fm.readAll();
    if (!Firma::VerificaEd25519(manifiesto, ff.readAll(), clave)) {
        r.mensaje = QStringLiteral("La firma del manifiesto de la actualización no es válida: "
                                   "no se copia nada.");
        return r;
    }
    QList<Linea> lineas;
    if (!leeManifiesto(manifiesto, lineas, r.mensaje))
        return r;
    // Every file checked before any is copied.
    QList<Linea> copiar;
    for (const Linea &l : lineas) {
        const QString fuente = dirOrigen + l.nombre;
        if (!QFileInfo(fuente).isFile() || Firma::Sha256Archivo(fuente) != l.suma) {
            r.mensaje = QStringLiteral("El archivo ") + l.nombre
                + QStringLiteral(" no coincide con el manifiesto firmado: no se copia nada.");
            return r;
        }
        const QFileInfo objetivo(dirDestino + l.nombre);
        if (!objetivo.exists()
            || QFileInfo(fuente).lastModified() > objetivo.lastModified())
            copiar.append(l);
    }
    QStringList temporales;
    for (const Linea &l : copiar) {
        const QString temporal = dirDestino + QLatin1Char('.') + l.nombre + QStringLiteral(".nuevo");
        QFile::remove(temporal);
        // The copy is checked too: what lands is what was signed.
        if (!QFile::copy(dirOrigen + l.nombre, temporal) || Firma::Sha256Archivo(temporal) != l.suma) {
            for (const QString &t : temporales + QStringList(temporal))
                QFile::remove(t);
            r.mensaje = QStringLiteral("No se pudo copiar el archivo: ") + dirOrigen + l.nombre;
            return r;
        }
        QFile(temporal).setPermissions(QFileInfo(dirOrigen + l.nombre).permissions());
        temporales << temporal;
    }
    for (int i = 0; i < copiar.size(); ++i) {
        const QString final = dirDestino + copiar.at(i).nombre;
        if (std::rename(QFile::encodeName(temporales.at(i)).constData(),
                QFile::encodeName(final).constData())
            != 0) {
            for (int j = i; j < temporales.size(); ++j)
                QFile::remove(temporales.at(j));
            r.mensaje = QStringLiteral("No se pudo reemplazar el archivo: ") + final;
            return r;
        }
        r.copiados << copiar.at(i).nombre;
    }
    r.ok = true;
    r.mensaje = r.copiados.isEmpty()
        ? QStringLiteral("El sistema ya está actualizado.")
        : QStringLiteral("Sistema actualizado: ") + r.copiados.join(QStringLiteral(", "));
    return r;
}

Resultado ProcesoUpdate()
{
    const Resultado r = Actualiza(ModGlobal::Cfg(QStringLiteral("SERVIDOR_DE_ACTUALIZACION")),
        ModGlobal::CarpetaPrograma, ClavePublica());
    if (r.ok)
        ModGlobal::GrabaDfg(QStringLiteral("UPDATE_") + ClsInfoSistema::NombreMaquina(),
            QDate::currentDate().toString(ModGlobal::ObtieneFormatoFecha()));
    else
        ModGlobal::AnotaLog(QStringLiteral("ProcesoUpdate"), r.mensaje);
    return r;
}

} // namespace FrmAutoUpdate
