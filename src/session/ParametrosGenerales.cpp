/*
 * Turns texts of the configuration table into typed globals in one pass: flags, trimmed titles and
 * unit codes, a period number and a colour. The user's row in ta_usuarios supplies the business
 * unit. The pass needs the main session open and both UsuarioSesion and Rol already set, since it
 * reads them and never assigns them. Running it again overwrites the globals, except where a value
 * is rejected or the user's row can't be read.
 */
#include "session/ParametrosGenerales.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QRgb>
#include <QStringList>

#include <cmath>
#include <limits>

namespace ClsUtilidades = tarvisol::ClsUtilidades;

namespace ModGlobal {

bool MostrarStockEnConsultas = false;
QString TituloClientes;
QString TituloProveedores;
bool ExigeClaveConsultaArticulos = false;
QString CantidadDecimales = QStringLiteral(" ");
bool UsaStockUnidadKg = false;
QString UnidadMedidaM3;
QString UnidadMedidaBL;
QString UnidadMedidaKG;
qint16 Periodo = 0;
bool RazonSocialPorUnidad = false;
bool ModuloOrdenDeTrabajo = true;
bool Maderera = false;
QString MadTiras;
bool UtilizarFechaDia = false;
bool AsignacionAutomaticaLote = false;
// Must be set before CargaParametrosGenerales runs; a later change to Ventas does not bring in the
// sales decimals until the next load.
RolPrograma Rol = RolPrograma::Otro;
QString FormatoEtiquetaPesable;
QString DecimalesEtiquetaPesable;

namespace {

bool esSi(const QString &valor)
{
    // The whole text must match: "si" counts, but "SI " with a blank does not, so callers that
    // tolerate blanks trim first.
    return valor.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

bool esNo(const QString &valor)
{
    return valor.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0;
}

// Cyan, the focus colour when none is configured.
constexpr QRgb Cian = 0xFF00FFFF;

} // namespace

void CargaParametrosGenerales(const QString &)
{
    TablaConfiguracion = QStringLiteral("ta_configuracion");

    MostrarStockEnConsultas = esSi(Cfg(QStringLiteral("MostrarStockenConsultas")));
    TituloClientes = Cfg(QStringLiteral("TituloClientes")).trimmed();
    TituloProveedores = Cfg(QStringLiteral("TituloProveedores")).trimmed();
    ExigeClaveConsultaArticulos = esSi(Cfg(QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS")));
    CantidadDecimales = Cfg(QStringLiteral("CantidadDecimales"));

    // The sales programs' amounts take the sales decimals.
    if (Rol == RolPrograma::Ventas) {
        const QString ventas = Cfg(QStringLiteral("CantidadDecimalesVentas"));
        // With general decimals "2", a sales text of "3" gives "3", while "0" or a blank text
        // keeps "2".
        if (ClsUtilidades::Val(ventas) > 0)
            CantidadDecimales = ventas;
    }

    UsaStockUnidadKg = esSi(Cfg(QStringLiteral("USA_STK_STOCK_UDKG")));

    // The session user's business unit; the name is bound, so any name is
    // read. Only the column read: a user's login may not read the passwords.
    const tarvisol::db::Recordset usuario = BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT UNegocio FROM ta_usuarios WHERE Nombre = ?"), { UsuarioSesion });
    if (usuario.Abierto() && !usuario.Eof())
        UnidadNegocio = usuario.Texto(QStringLiteral("UNegocio"));
    // A read that failed leaves the unit as it was, and the log says why.
    if (!usuario.Abierto())
        AnotaLog(QStringLiteral("CargaParametrosGenerales"),
            QStringLiteral("No se pudo leer la unidad de negocio de ") + UsuarioSesion + QStringLiteral(": ")
                + BaseDatos().Errors().PrimeraDescripcion());
    // Cleared only after the log line has taken the description, so that a failed read here is not
    // mistaken for an error of a later operation.
    BaseDatos().Errors().Clear();
    // Covers a user without a row or with an empty unit, and a failed read when no unit was held
    // before.
    if (UnidadNegocio.isEmpty())
        UnidadNegocio = QStringLiteral("   1");

    UnidadMedidaM3 = Cfg(QStringLiteral("UNIDADDEMEDIDA_M3")).trimmed();
    UnidadMedidaBL = Cfg(QStringLiteral("UNIDADDEMEDIDA_BL")).trimmed();
    UnidadMedidaKG = Cfg(QStringLiteral("UNIDADDEMEDIDA_KG")).trimmed();

    // Conversions that do not fit leave the global as it was.
    const double periodo = std::nearbyint(ClsUtilidades::Val(Cfg(QStringLiteral("PERIODO"))));
    // The range is tested on the double because casting one that does not fit is undefined: 40000
    // exceeds 32767, so Periodo keeps its value.
    if (periodo >= std::numeric_limits<qint16>::min()
        && periodo <= std::numeric_limits<qint16>::max())
        Periodo = qint16(periodo);

    RazonSocialPorUnidad = esSi(Cfg(QStringLiteral("RazonSocialPorUneg")).trimmed());

    const double fondo
        = std::nearbyint(ClsUtilidades::ConvierteAMoneda(Cfg(QStringLiteral("CFondo"))));
    if (fondo >= std::numeric_limits<qint32>::min() && fondo <= std::numeric_limits<qint32>::max())
        ColorFondoCampo = fondo == 0 ? Cian : ClsUtilidades::ColorDeNumero(qint32(fondo)).rgb();

    // On unless the text is "NO": an empty setting leaves the module enabled.
    ModuloOrdenDeTrabajo = !esNo(Cfg(QStringLiteral("ModuloOrdenDeTrabajo")).trimmed());
    const QString maderera = Cfg(QStringLiteral("MADERERA"));
    // Here an empty setting means off, and a text other than "NO" turns it on, not just "SI".
    Maderera = !maderera.trimmed().isEmpty() && !esNo(maderera);
    MadTiras = Cfg(QStringLiteral("MAD_TIRAS")).trimmed();
    UtilizarFechaDia = esSi(Cfg(QStringLiteral("UTILIZARFECHADIA")));
    AsignacionAutomaticaLote = esSi(Cfg(QStringLiteral("AsignacionAutomaticaDeLoteING")));
}

} // namespace ModGlobal
