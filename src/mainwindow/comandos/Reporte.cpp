/*
 * Builds a report request from the caller's arguments and prints it, asking the operator what to
 * do when that fails. ArmaPeticionReporte only fills in the request; Reporte checks the reports
 * folder, sends the request and repeats it on demand. Nothing is returned, so the caller is not
 * told whether the report came out.
 */
#include "mainwindow/comandos/Reporte.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QDir>

namespace tarvisol::mainwindow {

namespace {

bool esRuta(const QString &nombre)
{
    return nombre.contains(QLatin1Char('\\')) || nombre.contains(QLatin1Char('/'));
}

} // namespace

PeticionReporte ArmaPeticionReporte(const ArgumentosReporte &a, const QString &carpeta)
{
    PeticionReporte p;
    // A blank connection leaves the request's connection fields at their defaults, and the
    // subreports carry the same flag.
    const bool conConexion = !a.gConnString.trimmed().isEmpty();
    if (conConexion) {
        p.conexion = a.gConnString;
        p.logon = ClsReportes::LeeConexion(a.gConnString);
    }
    // A name with a slash of either kind is used as a path, with neither folder nor ".rpt" added.
    if (esRuta(a.NombreRep)) {
        p.archivo = a.NombreRep;
        p.archivo.replace(QLatin1Char('\\'), QLatin1Char('/'));
    } else {
        p.archivo = ClsUtilidades::AgregaBarra(carpeta) + a.NombreRep + QStringLiteral(".rpt");
    }
    p.formulaSeleccion = a.Formula;
    // Keys keep the argument's position: with only 0 and 2 set, the formulas are 0 and 2, not 0
    // and 1.
    for (int i = 0; i < int(a.TituloParametro.size()); ++i) {
        if (a.TituloParametro[i])
            p.formulas.insert(i, *a.TituloParametro[i]);
    }
    p.orden = a.Orden;
    for (const QString &sr : { a.SR1, a.SR2, a.SR3 }) {
        if (!sr.trimmed().isEmpty())
            p.subreportes.append({ sr, QString(), conConexion });
    }
    if (!a.SR4.trimmed().isEmpty()) {
        // Only the first bar splits: "Det|A|B" gives "Det" and "A|B".
        const int barra = a.SR4.indexOf(QLatin1Char('|'));
        if (barra >= 0)
            p.subreportes.append({ a.SR4.left(barra), a.SR4.mid(barra + 1), conConexion });
        else
            p.subreportes.append({ a.SR4, QString(), conConexion });
    }
    p.destino = PeticionReporte::Destino::Pantalla;
    return p;
}

void Reporte(const ArgumentosReporte &a)
{
    const ClsReportes &reportes = ModGlobal::Reportes();
    if (reportes.Carpeta.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Se debe informar la Variable pPathSistema$ del Control DLL_Print"),
            vb::vbCritical, QStringLiteral("Aviso al operador"));
        return;
    }
    const PeticionReporte peticion = ArmaPeticionReporte(a, reportes.Carpeta);
    for (;;) {
        const ResultadoReporte r = reportes.Imprime(peticion);
        if (r.ok)
            return;
        const int respuesta
            = MsgBox(QStringLiteral("Ha ocurrido el siguiente error: ") + QString::number(r.numero)
                    + QLatin1Char(' ') + r.descripcion + QStringLiteral(" ContErr% = 0"),
                vb::vbAbortRetryIgnore | vb::vbCritical, QStringLiteral("Aviso al operador"));
        // Abort and Ignore both end here; Retry sends the same request again, with no limit of
        // attempts.
        if (respuesta != vb::vbRetry)
            return;
    }
}

} // namespace tarvisol::mainwindow
