/*
 * Gathers the arguments of a report run and the settings kept on the object into one
 * PeticionReporte, and hands it to an engine shared by the whole program. Ejecuta builds the
 * request with ArmaPeticion and passes it to Imprime, which checks the report file, then the
 * engine, and returns the engine's own result. Destination, printer, output file and prepared
 * formulas are read while the request is built, so they must be set before. The quoting and
 * connection helpers work on their text alone.
 */
#include "platform/reports/ClsReportes.h"

#include <QFileInfo>

namespace tarvisol {

namespace {

// Made on first use, so an engine may be installed even while other static objects are being
// constructed.
ClsReportes::Motor &motorInstalado()
{
    static ClsReportes::Motor motor;
    return motor;
}

// The value after `clave` up to the next ";" (or the end), trimmed.
QString valorHastaPuntoYComa(const QString &texto, const QString &clave)
{
    // The first match anywhere in the text counts, so the order of the parts does not matter.
    const int i = texto.indexOf(clave, 0, Qt::CaseInsensitive);
    if (i < 0)
        return QString();
    const int desde = i + clave.size();
    const int fin = texto.indexOf(QLatin1Char(';'), desde);
    return (fin < 0 ? texto.mid(desde) : texto.mid(desde, fin - desde)).trimmed();
}

} // namespace

void ClsReportes::InstalaMotor(Motor motor)
{
    // Replaces the earlier engine; an empty function leaves none, and Imprime then answers with
    // error 429.
    motorInstalado() = std::move(motor);
}

QString ClsReportes::TextoFormula(const QString &valor)
{
    // The replacement works on a copy. D'Alessandro becomes 'D''Alessandro'.
    return QLatin1Char('\'') + QString(valor).replace(QLatin1Char('\''), QStringLiteral("''"))
        + QLatin1Char('\'');
}

QString ClsReportes::LeeTextoFormula(const QString &texto)
{
    QString v = texto.trimmed();
    // The size check keeps a lone apostrophe, which both starts and ends the text, from being
    // taken for a quoted value. Unquoted text is returned trimmed, its doubled apostrophes
    // untouched.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\''))) {
        v = v.mid(1, v.size() - 2);
        v.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return v;
}

ConexionReporte ClsReportes::LeeConexion(const QString &texto)
{
    ConexionReporte c;
    c.fuente = valorHastaPuntoYComa(texto, QStringLiteral("DSN="));
    c.usuario = valorHastaPuntoYComa(texto, QStringLiteral("UID="));
    const int pwd = texto.indexOf(QLatin1String("PWD="), 0, Qt::CaseInsensitive);
    // Skips the four characters of "PWD=" and does not trim, since spaces may belong to the
    // password: "PWD=a;b " gives "a;b ".
    if (pwd >= 0)
        c.clave = texto.mid(pwd + 4);
    return c;
}

void ClsReportes::PropiedadReporte(const QString &nombre, const QVariant &valor)
{
    if (nombre.compare(QLatin1String("PrintFileName"), Qt::CaseInsensitive) == 0)
        ArchivoSalida = valor.toString();
    else if (nombre.compare(QLatin1String("PrintFileType"), Qt::CaseInsensitive) == 0)
        FormatoArchivo = valor.toString().trimmed().toInt();
}

void ClsReportes::PreparaParametros(const QStringList &formulas, int)
{
    // Replaces the whole list; an empty one clears it.
    m_parametros = formulas;
}

PeticionReporte ClsReportes::ArmaPeticion(const QString &archivo, const QStringList &orden,
    const QString &formula, const QString &conexion, const QList<QString> &formulas,
    const QStringList &subreportes) const
{
    PeticionReporte p;
    p.archivo = archivo;
    p.archivo.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A bare report name is a form of the report folder.
    if (!p.archivo.trimmed().isEmpty() && !p.archivo.contains(QLatin1Char('/'))
        && !Carpeta.trimmed().isEmpty()) {
        // With Carpeta "C:\Reportes", the name "Ventas" becomes "C:/Reportes/Ventas.rpt". A name
        // that holds a slash, or any name while Carpeta is blank, gets neither folder nor suffix.
        QString carpeta = Carpeta;
        carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!carpeta.endsWith(QLatin1Char('/')))
            carpeta += QLatin1Char('/');
        p.archivo = carpeta + p.archivo + QStringLiteral(".rpt");
    }
    if (!conexion.trimmed().isEmpty()) {
        p.conexion = conexion;
        p.logon = LeeConexion(conexion);
    }
    p.formulaSeleccion = formula;
    // The position in the list is the formula's index: two entries fill 0 and 1, and a sixth is
    // dropped. An empty text is still inserted, unlike an absent one.
    for (int i = 0; i < formulas.size() && i < 5; ++i)
        p.formulas.insert(i, formulas.at(i));
    for (const QString &o : orden) {
        if (!o.trimmed().isEmpty())
            p.orden << o;
    }
    for (const QString &sr : subreportes) {
        // Relies on p.conexion being settled above: sub-reports get the main connection only when
        // one was given.
        if (!sr.trimmed().isEmpty())
            p.subreportes.append({ sr.trimmed(), QString(), !p.conexion.isEmpty() });
    }
    p.parametros = m_parametros;
    switch (Destino) {
    case DestinoImpresora:
        p.destino = PeticionReporte::Destino::Impresora;
        p.impresora = ImpresoraNombre.trimmed();
        break;
    case DestinoArchivo:
    case DestinoCorreo:
        p.destino = PeticionReporte::Destino::Archivo;
        p.archivoSalida = ArchivoSalida;
        p.formatoSalida = FormatoArchivo;
        break;
    default:
        // The output fields keep their defaults here, as the screen uses no printer or file.
        p.destino = PeticionReporte::Destino::Pantalla;
    }
    return p;
}

ResultadoReporte ClsReportes::Ejecuta(const QString &archivo, const QStringList &orden,
    const QString &formula, const QString &conexion, const QList<QString> &formulas,
    const QString &sr1, const QString &sr2, const QString &sr3) const
{
    return Imprime(ArmaPeticion(archivo, orden, formula, conexion, formulas, { sr1, sr2, sr3 }));
}

ResultadoReporte ClsReportes::Imprime(const PeticionReporte &peticion) const
{
    if (!QFileInfo(peticion.archivo).isFile()) {
        return { false, 53,
            QStringLiteral("No se encuentra el archivo de reporte \"") + peticion.archivo
                + QStringLiteral("\"") };
    }
    const Motor &motor = motorInstalado();
    // Calling an empty std::function would throw, so a missing engine is reported as a result
    // instead.
    if (!motor) {
        return { false, 429,
            QStringLiteral("No hay un motor de reportes disponible para imprimir \"")
                + QFileInfo(peticion.archivo).fileName() + QStringLiteral("\"") };
    }
    return motor(peticion);
}

} // namespace tarvisol
