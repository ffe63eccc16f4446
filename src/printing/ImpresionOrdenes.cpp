#include "printing/ImpresionOrdenes.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/core/ErrObject.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QFileInfo>

namespace tarvisol::impresion {

namespace {

const QString TitulosSinSubtareas[]
    = { QStringLiteral("SOLICITUD DE TRABAJO Nº"), QStringLiteral("SOLICITUD DE TRABAJO Nª") };

// Adds a term to a selection formula, joined by AND to what it holds.
void agregaTermino(QString &formula, const QString &termino)
{
    if (formula.trimmed().isEmpty())
        formula = termino;
    else
        formula += QStringLiteral(" AND ") + termino;
}

// A text inside a quoted formula literal.
QString literal(const QString &texto)
{
    QString t = texto;
    return t.replace(QLatin1Char('\''), QStringLiteral("''"));
}

PeticionReporte peticion(const QString &tc, const QString &sucNroLetra, QString formula,
    const QString &titulo, const QString &archivo)
{
    PeticionReporte p;
    p.archivo = archivo;
    p.conexion = ModGlobal::ConexionReportes;
    if (!p.conexion.trimmed().isEmpty())
        p.logon = ClsReportes::LeeConexion(p.conexion);
    agregaTermino(formula, QStringLiteral(" {V_MV_CPTE.TC} = '") + literal(tc) + QLatin1Char('\''));
    agregaTermino(formula,
        QStringLiteral("{V_MV_CPTE.IDCOMPROBANTE} = '") + literal(sucNroLetra)
            + QStringLiteral("' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0"));
    p.formulaSeleccion = formula;
    p.formulas.insert(0,
        titulo.isEmpty() ? QString()
                         : QStringLiteral("Titulo='") + literal(titulo) + QLatin1Char('\''));
    return p;
}

} // namespace

PeticionReporte PeticionOT(
    const QString &sucNroLetra, bool oficial, const QString &titulo, const QString &carpeta)
{
    return peticion(QStringLiteral("OT"), sucNroLetra,
        oficial ? QStringLiteral(" {V_MV_CPTETAREAS.NoOficial}=false ") : QString(), titulo,
        ClsUtilidades::AgregaBarra(carpeta) + QLatin1String(FormularioOT));
}

PeticionReporte PeticionSolicitud(const QString &clave, const QString &tc, bool oficial,
    const QString &titulo, const QString &carpeta)
{
    QString formula = oficial ? QStringLiteral(" {V_MV_CPTETAREAS.NOOFICIAL}=false ") : QString();
    for (const QString &t : TitulosSinSubtareas) {
        if (titulo.trimmed().compare(t, Qt::CaseInsensitive) == 0) {
            if (formula.trimmed().isEmpty())
                formula = QStringLiteral(" {V_MV_CPTETAREAS.SUBTAREA}=false ");
            else
                formula += QStringLiteral(" AND {V_MV_CPTETAREAS.SUBTAREA}=false ");
            break;
        }
    }
    const QString tipo = tc.trimmed().isEmpty() ? QStringLiteral("NP") : tc;
    return peticion(tipo, clave.mid(4, 4) + clave.mid(8, 8) + clave.mid(16, 1), formula,
        titulo.trimmed().isEmpty() ? QString() : titulo,
        ClsUtilidades::AgregaBarra(carpeta) + QLatin1String(FormularioSolicitud));
}

void Imprime(const PeticionReporte &peticion)
{
    if (!QFileInfo(peticion.archivo).isFile()) {
        MsgBox(QStringLiteral("No se encuentra el Formulario ") + peticion.archivo,
            vb::vbInformation, QStringLiteral("Atención"));
        return;
    }
    for (;;) {
        const ResultadoReporte r = ModGlobal::Reportes().Imprime(peticion);
        if (r.ok)
            return;
        ErrObject e;
        e.Number = r.numero != 0 ? r.numero : 1;
        e.Description = r.descripcion;
        if (ModGlobal::MuestraError(e, 18, QStringLiteral("ImprimirComprobante"))
            != AccionError::Reintentar)
            return;
    }
}

} // namespace tarvisol::impresion
