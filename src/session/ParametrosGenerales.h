#pragma once

#include <QString>

// Program settings loaded once per run of the session routine, so that code
// that needs them often does not read the configuration table each time.
// The focus colour (ColorFondoCampo) and the business unit (UnidadNegocio)
// live in ModGlobal.h with the other session globals.
namespace ModGlobal {

extern bool MostrarStockEnConsultas; // "MostrarStockenConsultas" is "SI"
extern QString TituloClientes; // title of the customers lookup
extern QString TituloProveedores; // title of the suppliers lookup
extern bool ExigeClaveConsultaArticulos; // "EXIGECLAVECONSULTALIKEARTICULOS" is "SI"
extern QString CantidadDecimales; // configured decimals of amounts, as read
extern bool UsaStockUnidadKg; // "USA_STK_STOCK_UDKG" is "SI"
extern QString UnidadMedidaM3; // unit codes
extern QString UnidadMedidaBL;
extern QString UnidadMedidaKG;
extern qint16 Periodo; // "PERIODO"
extern bool RazonSocialPorUnidad; // "RazonSocialPorUneg" is "SI"
extern bool ModuloOrdenDeTrabajo; // the work-order list loads only when set
extern bool Maderera; // timber units
extern QString MadTiras; // "MAD_TIRAS" unit code
extern bool UtilizarFechaDia; // "UTILIZARFECHADIA": operating date instead of the clock
extern bool AsignacionAutomaticaLote; // "AsignacionAutomaticaDeLoteING" is "SI"

// The part the running program plays in the suite. Several shared routines
// behave differently in the voucher-entry program, the article masters and
// the sales programs; the program says which it is at start-up rather than
// being recognised by its file name, which an installation may change.
enum class RolPrograma {
    Otro,
    EntradaComprobantes, // the voucher-entry program
    MaestroArticulos, // an article master
    Ventas, // a sales program
};
extern RolPrograma Rol; // Otro until the program sets it

// Variable-measure labels: the layout template ("0CCCCCPPPPP", ...) and the
// decimals of the measured part ("0" to "4"). Set by the host program; empty
// means that labels are not recognised.
extern QString FormatoEtiquetaPesable;
extern QString DecimalesEtiquetaPesable;

// Loads the globals above, the configuration table's name, the focus colour
// and the session user's business unit. `carpetaPrograma` is the program
// folder (kept for the callers; nothing is read from it).
void CargaParametrosGenerales(const QString &carpetaPrograma);

} // namespace ModGlobal
