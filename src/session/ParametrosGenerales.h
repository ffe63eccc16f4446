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

// Loads the globals above, the configuration table's name, the focus colour
// and the session user's business unit. `carpetaPrograma` is the program
// folder (kept for the callers; nothing is read from it).
void CargaParametrosGenerales(const QString &carpetaPrograma);

} // namespace ModGlobal
