#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// The record-selection formulas, formula assignments and sort fields that
// voucher printing hands to the report runner, read into SQL that the report
// renderer runs: conditions with bound values, one set per table.
namespace tarvisol::reportes {

// A plain field or table name: a letter or "_", then letters, digits or "_".
bool EsIdentificador(const QString &texto);

// One term of a selection formula, as SQL over one table: column names
// unqualified, values as "?" bound in order.
struct CondicionSQL
{
    QString tabla; // in upper case
    QString sql;
    QVariantList valores;
};

// A selection formula read as a conjunction of terms. A term that names
// fields of two tables at once cannot be split per table and is an error.
struct FormulaSeleccion
{
    bool ok = true;
    QString error;
    QList<CondicionSQL> condiciones;

    // The terms on `tabla` (any case), joined by AND; `columna` maps a field
    // of the formula to the table's column (the same name when absent).
    QString Sql(const QString &tabla, QVariantList &valores,
        const QMap<QString, QString> &columna = {}) const;
    // The tables the formula names, in upper case.
    QStringList Tablas() const;
};

// Reads a formula of the report forms' language: {TABLE.FIELD} compared with
// '=', '<>', '<', '>', '<=', '>=' to a quoted text, a number, true or false,
// or another field of the same table; AND, OR, NOT and parentheses. Names are
// plain identifiers; an empty formula selects everything.
FormulaSeleccion LeeFormula(const QString &formula);

// The assignments "Name = 'value'" (or "Name='value'", or an unquoted value)
// of a list, by name in upper case; the value without its outer apostrophes.
// Empty texts and texts without "=" are left out; a later name wins.
QMap<QString, QString> LeeAsignaciones(const QStringList &asignaciones);

// A sort field "+{TABLE.FIELD}" ("-" descending; no sign ascending).
struct CampoOrden
{
    QString tabla; // upper case
    QString campo;
    bool descendente = false;
};
QList<CampoOrden> LeeOrden(const QStringList &orden);

} // namespace tarvisol::reportes
