#pragma once

#include "printing/reportes/FormulaSeleccion.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

namespace tarvisol::reportes {

// A template of a band printed instead of the band's own for the rows
// whose fields hold the given values (compared trimmed, without regard to
// case; a missing field reads as empty).
struct PlantillaCondicional
{
    QMap<QString, QString> condicion; // field (upper case) -> value
    QString texto;
};

// A detail band: the rows of a table linked to the main record by the
// fields of `enlace`, optionally grouped by one field, each row printed with
// the `fila` template. Bands tagged with a sub-report name are that
// sub-report: printed only when the request names it.
// A field added to each row of a band: `columna` of the row of `tabla` whose
// `clave` equals the row's own `clave`, or the row's `clave` itself when the
// table has no such row (a name in place of a code, the code when unknown).
struct BusquedaReporte
{
    QString campo;
    QString tabla;
    QString columna;
    QString clave;
};

struct DetalleReporte
{
    QString tabla;
    QStringList enlace;
    QString orden; // column (or "-column") of the rows' order
    QString grupo; // column that starts a new group; empty: no groups
    QString subreporte;
    QMap<QString, QString> columnas; // formula field (upper case) -> column
    QList<BusquedaReporte> busquedas; // read in the same statement as the rows
    QString antes; // before the first row
    QString cabeceraGrupo;
    QString fila;
    QString pieGrupo;
    QString despues; // after the last row: totals
    // Templates for some rows only (`<!--@fila TIPO=TA-->`): the first whose
    // condition the row meets replaces `fila`, `cabeceraGrupo` or `pieGrupo`.
    QList<PlantillaCondicional> filasPor;
    QList<PlantillaCondicional> gruposPor;
    QList<PlantillaCondicional> finesPor;
    QString vacio; // instead of everything when there is no row
    bool conVacio = false; // the band has a @sindatos part (which may be empty)
};

// A report definition (see docs/formato-reportes.md): HTML templates with
// field bindings, read from a file of the program folder.
struct DefinicionReporte
{
    QString titulo;
    bool apaisado = false;
    double margenMm = 12;
    bool paginaPorRegistro = true;
    QString fuente; // main table; empty: one record without fields
    QMap<QString, QString> columnas;
    QString orden;
    QString encabezado; // page header, every page
    QString pie; // page footer, every page
    QString cabecera; // per main record, before its bands
    QList<DetalleReporte> detalles;
    QString final; // per main record, after its bands
    QString vacio; // the body when no record is selected

    // False with `error` set when the text is not a definition.
    static DefinicionReporte Lee(const QString &texto, QString *error);
    static DefinicionReporte LeeArchivo(const QString &ruta, QString *error);
};

// The attribute of the span around a field's text that carries what the
// field holds where it is a number or a date ("n:2.125", "f:2029-12-31",
// "fh:2029-12-31T13:05"), so that the report's workbook holds the value and
// never reads the printed text back.
inline constexpr const char *MarcaValorReporte = "data-valor";

// A record: field (upper case) -> value.
using Registro = QMap<QString, QVariant>;

// Reads the rows of one table under conditions: the report filler asks it
// for the main records and for each band's rows.
using LectorFilas = std::function<bool(const QString &sql, const QVariantList &valores,
    QList<Registro> &filas, QString *error)>;

// What a run puts into a definition.
struct DatosReporte
{
    FormulaSeleccion seleccion;
    QMap<QString, QString> formulas; // name (upper case) -> value
    QList<CampoOrden> orden;
    QStringList subreportes; // names, any case
    QMap<QString, FormulaSeleccion> seleccionSubreporte; // name (upper case) -> its own formula
    // Table (upper case) -> the column and value every row read from it must
    // have, whatever the definition and the formulas select.
    QMap<QString, QPair<QString, QVariant>> propias;
};

// The body of the report (HTML), the records read with `lector`. Also gives
// the first main record, which the page header and footer may show.
bool Rellena(const DefinicionReporte &d, const DatosReporte &datos, const LectorFilas &lector,
    QString &cuerpo, Registro &primero, QString *error);

// A record and the table it comes from (upper case).
struct RegistroDe
{
    QString tabla;
    Registro valores;
};

// Puts the values into a template: {TABLE.FIELD} (of the record of that
// table, the band's row or the main record; else of either by field name), {@Formula}, {suma:TABLE.FIELD} and {cuenta} (of `filas`),
// {fecha} and {hora} (now), with an optional format after "|": fecha,
// fechahora, hora, importe, entero, mayusculas, rtf, debajo, horas (minutes
// as the program writes worked time). A sum of values that are all empty is
// empty. Values are HTML-escaped. A number or a date put into the text (not
// into a tag's attribute) goes in a span that carries it for the workbook
// (MarcaValorReporte): the page shows its text alone.
// {pagina} and {paginas} are left for the page painter.
QString Sustituye(const QString &plantilla, const RegistroDe &principal, const RegistroDe &fila,
    const QMap<QString, QString> &formulas, const QList<Registro> &filas = {});

} // namespace tarvisol::reportes
