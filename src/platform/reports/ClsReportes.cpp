#include "platform/reports/ClsReportes.h"

#include <QFileInfo>

namespace tarvisol {

namespace {

ClsReportes::Motor &motorInstalado()
{
    static ClsReportes::Motor motor;
    return motor;
}

// The value after `clave` up to the next ";" (or the end), trimmed.
QString valorHastaPuntoYComa(const QString &texto, const QString &clave)
{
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
    motorInstalado() = std::move(motor);
}

ConexionReporte ClsReportes::LeeConexion(const QString &texto)
{
    ConexionReporte c;
    c.fuente = valorHastaPuntoYComa(texto, QStringLiteral("DSN="));
    c.usuario = valorHastaPuntoYComa(texto, QStringLiteral("UID="));
    const int pwd = texto.indexOf(QLatin1String("PWD="), 0, Qt::CaseInsensitive);
    if (pwd >= 0)
        c.clave = texto.mid(pwd + 4);
    return c;
}

ResultadoReporte ClsReportes::Imprime(const PeticionReporte &peticion) const
{
    if (!QFileInfo(peticion.archivo).isFile()) {
        return { false, 53,
            QStringLiteral("No se encuentra el archivo de reporte \"") + peticion.archivo
                + QStringLiteral("\"") };
    }
    const Motor &motor = motorInstalado();
    if (!motor) {
        return { false, 429,
            QStringLiteral("No hay un motor de reportes disponible para imprimir \"")
                + QFileInfo(peticion.archivo).fileName() + QStringLiteral("\"") };
    }
    return motor(peticion);
}

} // namespace tarvisol
