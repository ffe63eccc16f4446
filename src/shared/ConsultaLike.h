#pragma once

#include "platform/widgets/CatalogoConsultas.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace tarvisol::mainwindow {

// What a LIKE lookup reads besides its arguments: the settings and the
// lookup catalogue.
struct ContextoConsultaLike
{
    int filas = 1000; // "TopConsArt"
    bool usaConsultaLike = false; // "UsaConsultaLIKE" is "SI"
    QString tituloClientes; // a search equal to a title counts as none
    QString tituloProveedores;
    bool exigeClaveArticulos = false; // "EXIGECLAVECONSULTALIKEARTICULOS" is "SI"
    bool mostrarStock = false; // "MostrarStockenConsultas" is "SI"
    QString rutaCatalogo; // the lookup catalogue file

    // The settings of the session and the lookup window's catalogue.
    static ContextoConsultaLike Actual();
};

// The row limit that a "TopConsArt" text gives: its leading number rounded to
// a whole one (halves to the even one); 1000 when that is not above 0.
int FilasConsulta(const QString &topConsArt);

// The SQL column list and the searched column of a table's lookup, from the
// catalogue ("*" and "" when it has none). Names that are not plain SQL
// identifiers are left out of the list.
struct ColumnasConsulta
{
    QString columnas;
    QString primera;
};
ColumnasConsulta ObtieneColumnas(const QString &tabla, const ContextoConsultaLike &ctx);

// A lookup ready to be shown, or the warning that replaces it.
struct ConsultaLike
{
    QString aviso; // shown first when not empty
    int botonesAviso = 0;
    bool mostrar = false; // the window is shown
    bool tomarResultado = false;
    QString sql;
    QVariantList valores; // bound to the "?" of sql, in order
    QString columnaClave;
    bool formatoColumnas = false; // hands the window's column captions back to it
    bool destinatario = false; // the key is customer, recipient and branch
};

// Builds the lookup of `tabla` for the search text `busqueda` (changed as the
// caller's variable is: a title becomes empty; for articles with
// "UsaConsultaLIKE" blanks become "%"). The search text always travels as a
// bound value; "%" and "_" in it are taken literally.
ConsultaLike ArmaConsultaLike(const QString &tabla, QString &busqueda, int porCodigo,
    const QString &condicion, const ContextoConsultaLike &ctx);

// How the lookup window closed.
enum class FinConsulta { Elegido, Cancelado, Error };
// The lookup window: shows the rows and gives the key of the one picked.
using VentanaConsulta
    = std::function<FinConsulta(const ConsultaLike &consulta, QString &valor, QString &error)>;
// Replaces the lookup window (tests); an empty function restores it.
void InstalaVentanaConsulta(VentanaConsulta ventana);

} // namespace tarvisol::mainwindow

namespace ModGlobal {

// The column list and searched column of a table's lookup in the catalogue.
void ObtieneColumnasArticulos(
    const QString &Tabla, QString &Columnas, QString &PrimeraColumna, int = 4);

// Finds a row of a master table by part of its text and gives back its key
// in `Resultado` (unchanged when nothing is picked). The recipient arguments
// take the parts of a mail recipient's key.
void SubConsultaLike(QString &Tabla, QString &Busqueda, QString &Resultado, int, int PorCodigo,
    const QString &Condicion, QString &SucursalDestinatario, QString &OtroDestinatario,
    QString &ClienteDestinatario);

} // namespace ModGlobal
