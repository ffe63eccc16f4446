#include "platform/core/ClsArchivoIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

namespace tarvisol {

namespace {

QString g_carpeta;

QStringList leeLineas(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString texto = QString::fromUtf8(f.readAll());
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

bool grabaLineas(const QString &ruta, const QStringList &lineas)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString &l : lineas) {
        f.write(l.toUtf8());
        f.write("\r\n");
    }
    return f.commit();
}

// "[name]" gives name; anything else is not a section header.
bool esSeccion(const QString &linea, QString *nombre)
{
    const QString t = linea.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int fin = t.lastIndexOf(QLatin1Char(']'));
    if (fin < 0)
        return false;
    *nombre = t.mid(1, fin - 1).trimmed();
    return true;
}

// "key=value": the key trimmed, the value exactly as written after the first "=".
bool esClave(const QString &linea, QString *clave, QString *valor)
{
    const int igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0)
        return false;
    const QString t = linea.left(igual).trimmed();
    if (t.startsWith(QLatin1Char(';')))
        return false;
    *clave = t;
    *valor = linea.mid(igual + 1);
    return true;
}

bool iguales(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString ClsArchivoIni::Carpeta()
{
    if (!g_carpeta.isEmpty())
        return g_carpeta;
    const QString env = qEnvironmentVariable("TARVISOL_INI_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

void ClsArchivoIni::setCarpeta(const QString &carpeta)
{
    g_carpeta = carpeta;
}

QString ClsArchivoIni::RutaDe(const QString &archivo)
{
    if (QFileInfo(archivo).isAbsolute())
        return archivo;
    return QDir(Carpeta()).filePath(archivo);
}

QString ClsArchivoIni::LeeValor(const QString &archivo, const QString &seccion,
                                const QString &clave, const QVariant &defecto) const
{
    const QStringList lineas = leeLineas(RutaDe(archivo));
    bool enSeccion = false;
    for (const QString &l : lineas) {
        QString nombre, k, v;
        if (esSeccion(l, &nombre)) {
            enSeccion = iguales(nombre, seccion);
            continue;
        }
        if (enSeccion && esClave(l, &k, &v) && iguales(k, clave))
            return v;
    }
    return defecto.toString();
}

QStringList ClsArchivoIni::Claves(const QString &archivo, const QString &seccion) const
{
    QStringList r;
    bool enSeccion = false;
    for (const QString &l : leeLineas(RutaDe(archivo))) {
        QString nombre, k, v;
        if (esSeccion(l, &nombre))
            enSeccion = iguales(nombre, seccion);
        else if (enSeccion && esClave(l, &k, &v))
            r << k;
    }
    return r;
}

bool ClsArchivoIni::GrabaValor(const QString &archivo, const QString &seccion,
                               const QString &clave, const QString &valor) const
{
    const QString ruta = RutaDe(archivo);
    QStringList lineas = leeLineas(ruta);
    // Values are one line each; a line break would start a new key.
    QString v = valor;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString nueva = clave.trimmed() + QLatin1Char('=') + v;

    int inicio = -1; // index of the section header
    int ultimaDeSeccion = -1;
    for (int i = 0; i < lineas.size(); ++i) {
        QString nombre, k, val;
        if (esSeccion(lineas.at(i), &nombre)) {
            if (inicio >= 0)
                break;
            if (iguales(nombre, seccion)) {
                inicio = i;
                ultimaDeSeccion = i;
            }
            continue;
        }
        if (inicio < 0)
            continue;
        if (!lineas.at(i).trimmed().isEmpty())
            ultimaDeSeccion = i;
        if (esClave(lineas.at(i), &k, &val) && iguales(k, clave)) {
            // The key keeps the spelling it was first written with.
            lineas[i] = k + QLatin1Char('=') + v;
            return grabaLineas(ruta, lineas);
        }
    }
    if (inicio < 0) {
        if (!lineas.isEmpty() && !lineas.last().trimmed().isEmpty())
            lineas << QString();
        lineas << QLatin1Char('[') + seccion.trimmed() + QLatin1Char(']') << nueva;
    } else {
        lineas.insert(ultimaDeSeccion + 1, nueva);
    }
    return grabaLineas(ruta, lineas);
}

bool ClsArchivoIni::BorraValor(const QString &archivo, const QString &seccion,
                               const QString &clave) const
{
    const QString ruta = RutaDe(archivo);
    QStringList lineas = leeLineas(ruta);
    QStringList salida;
    bool enSeccion = false;
    bool cambio = false;
    for (const QString &l : lineas) {
        QString nombre, k, v;
        if (esSeccion(l, &nombre)) {
            enSeccion = iguales(nombre, seccion);
            if (enSeccion && clave.isEmpty()) {
                cambio = true;
                continue;
            }
        } else if (enSeccion && (clave.isEmpty() || (esClave(l, &k, &v) && iguales(k, clave)))) {
            cambio = true;
            continue;
        }
        salida << l;
    }
    return cambio ? grabaLineas(ruta, salida) : true;
}

} // namespace tarvisol
