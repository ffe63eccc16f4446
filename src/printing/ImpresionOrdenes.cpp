#include "printing/ImpresionOrdenes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/reports/ClsReportes.h"
#include "printing/Comprobantes.h"
#include "session/ModGlobal.h"

namespace tarvisol::impresion {

namespace {

const QString TitulosSinSubtareas[]
    = { QStringLiteral("SOLICITUD DE TRABAJO Nº"), QStringLiteral("SOLICITUD DE TRABAJO Nª") };

QString formulaTitulo(const QString &titulo)
{
    return QStringLiteral("Titulo='") + titulo + QLatin1Char('\'');
}

} // namespace

ImpresionCliente ImpresionOT(
    const QString &sucNroLetra, bool oficial, const QString &titulo, const QString &carpeta)
{
    ImpresionCliente i;
    i.TC = QStringLiteral("OT");
    i.SucNroLetra = sucNroLetra;
    i.NomRept = ClsUtilidades::AgregaBarra(carpeta) + QLatin1String(FormularioOT);
    i.mFormula = oficial ? QStringLiteral(" {V_MV_CPTETAREAS.NoOficial}=false ") : QString();
    i.OTROSParametros << (titulo.isEmpty() ? QString() : formulaTitulo(titulo));
    return i;
}

ImpresionCliente ImpresionSolicitud(const QString &clave, const QString &tc, bool oficial,
    const QString &titulo, const QString &carpeta)
{
    ImpresionCliente i;
    i.TC = tc.trimmed().isEmpty() ? QStringLiteral("NP") : tc;
    i.SucNroLetra = clave.mid(4, 4) + clave.mid(8, 8) + clave.mid(16, 1);
    i.NomRept = ClsUtilidades::AgregaBarra(carpeta) + QLatin1String(FormularioSolicitud);
    i.mFormula = oficial ? QStringLiteral(" {V_MV_CPTETAREAS.NOOFICIAL}=false ") : QString();
    for (const QString &t : TitulosSinSubtareas) {
        if (titulo.trimmed().compare(t, Qt::CaseInsensitive) == 0) {
            if (i.mFormula.trimmed().isEmpty())
                i.mFormula = QStringLiteral(" {V_MV_CPTETAREAS.SUBTAREA}=false ");
            else
                i.mFormula += QStringLiteral(" AND {V_MV_CPTETAREAS.SUBTAREA}=false ");
            break;
        }
    }
    i.OTROSParametros << (titulo.trimmed().isEmpty() ? QString() : formulaTitulo(titulo));
    return i;
}

void Imprime(const ImpresionCliente &impresion)
{
    QStringList orden { QString() };
    QString formula = impresion.mFormula;
    QStringList otros = impresion.OTROSParametros;
    int destino = ModGlobal::Reportes().Destino;
    bool no = false;
    bool contable = false;
    bool mail = false;
    QString fecha;
    QString formulario;
    ImprimirComprobanteTANU(impresion.TC, impresion.SucNroLetra, QStringLiteral("0"), impresion.NomRept,
        orden, formula, otros, destino, no, fecha, formulario, contable, mail);
}

} // namespace tarvisol::impresion
