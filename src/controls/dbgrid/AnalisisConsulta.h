#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// What the paged data grid reads from the SELECT it is given: the kinds of
// query it refuses, the alias table of the select list, the table it reads,
// its own ORDER BY, and the column lists it keeps as texts.
namespace tarvisol::dbgrid {

// One aliased term of the select list, both members reduced to one bracketed
// word: "T.Codigo as Cod" gives Campo "[T.Codigo]" and Alias "[Cod]".
struct EquivalenciaCampo
{
    QString Campo;
    QString Alias;
    bool operator==(const EquivalenciaCampo &o) const
    {
        return Campo == o.Campo && Alias == o.Alias;
    }
};
using Equivalencias = QVector<EquivalenciaCampo>;

// The message that refuses a SELECT with " join " or " group by " (the join
// first), or "" when the grid can page it.
QString RechazoConsulta(const QString &sql);

// The alias table of a SELECT; its last element is always empty. Ends on any
// input: a term that cannot be taken out of the working text ends the
// analysis with what was found so far.
Equivalencias CargarEquivalencias(const QString &sql);

// With `equivalencia` true the alias of the expression `campo`, with it false
// the expression of the alias `campo`; `campo` itself when nothing matches.
// Bracketed forms, compared without regard to case; the first match wins.
QString EquiCampo(const Equivalencias &tabla, const QString &campo, bool equivalencia);

// Turns a list of bracketed names joined by ", " back into select-list terms
// ("[Cod]" becomes "[Codigo] as [Cod]"); terms joined by "," stay whole.
QString RestaurarAlias(const Equivalencias &tabla, const QString &campos);

// The table word after the first " FROM " of the SELECT (the text from its
// sixth character when it holds none).
QString TablaDe(const QString &sql);

// The SELECT without its ORDER BY, and the terms of that ORDER BY.
struct PartesConsulta
{
    QString base;
    QString ordenPropio; // the text after "order by", "" when none
};
PartesConsulta DivideConsulta(const QString &sql);

struct TerminoOrdenPropio
{
    QString expresion;
    bool descendente = false;
};
// The terms of an ORDER BY text, split at the commas outside parentheses.
QList<TerminoOrdenPropio> TerminosOrden(const QString &orden);

// The names of a select list kept as text ("[A], CONVERT(NVARCHAR,[F],103)
// AS [F], ID"): the name each term shows, without brackets, in order.
QStringList NombresDeLista(const QString &lista);

// Texts compared as the grid compares them: without regard to case.
bool Contiene(const QString &texto, const QString &buscado);
int Busca(const QString &texto, const QString &buscado, int desde = 0);
QString QuitaTodos(QString texto, const QString &buscado);

} // namespace tarvisol::dbgrid
