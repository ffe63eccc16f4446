/*
 * Reads a SELECT as plain text, by searches that disregard case, without building a syntax tree.
 * CargarEquivalencias turns " as " terms into pairs of bracketed words, and EquiCampo and
 * RestaurarAlias look names up in that table. DivideConsulta cuts the closing ORDER BY off and
 * TerminosOrden breaks it into terms; NombresDeLista does the like for a column list, and both
 * split through DivideEnComas. No function keeps results between calls, so the caller carries the
 * table or the text from one to the next.
 */
#include "controls/dbgrid/AnalisisConsulta.h"

#include <QRegularExpression>

namespace tarvisol::dbgrid {

namespace {

const QString SegundaLinea = QStringLiteral(
    "\nDe persistir el inconveniente comuníquese con el administrador del sistema.");

// Splits at the commas outside parentheses and brackets.
QStringList DivideEnComas(const QString &texto)
{
    QStringList partes;
    int profundidad = 0;
    // Between brackets, commas and parentheses are part of a name: "F(a,b),[c,d]" gives "F(a,b)"
    // and "[c,d]".
    bool corchete = false;
    QString actual;
    for (const QChar c : texto) {
        if (c == QLatin1Char('[')) {
            corchete = true;
        } else if (c == QLatin1Char(']')) {
            corchete = false;
        } else if (!corchete && c == QLatin1Char('(')) {
            ++profundidad;
        } else if (!corchete && c == QLatin1Char(')')) {
            // A stray ")" leaves the depth at 0; a negative depth would stop the commas after it
            // from splitting.
            profundidad = qMax(0, profundidad - 1);
        } else if (!corchete && profundidad == 0 && c == QLatin1Char(',')) {
            partes << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    // The last piece is added even when empty, so an empty text gives one empty piece; the callers
    // drop blank pieces.
    partes << actual;
    return partes;
}

// A text that already holds a "[" is returned untouched, so "T.[Codigo]" stays as it is while
// "T.Codigo" becomes "[T.Codigo]".
QString EntreCorchetes(const QString &texto)
{
    return texto.contains(QLatin1Char('[')) ? texto
                                            : QLatin1Char('[') + texto.trimmed() + QLatin1Char(']');
}

} // namespace

bool Contiene(const QString &texto, const QString &buscado)
{
    return texto.contains(buscado, Qt::CaseInsensitive);
}

int Busca(const QString &texto, const QString &buscado, int desde)
{
    return texto.indexOf(buscado, desde, Qt::CaseInsensitive);
}

QString QuitaTodos(QString texto, const QString &buscado)
{
    // An empty buscado leaves the text as it came. The text is taken by value, so the caller's own
    // is not changed.
    if (!buscado.isEmpty())
        texto.remove(buscado, Qt::CaseInsensitive);
    return texto;
}

QString RechazoConsulta(const QString &sql)
{
    auto texto = [](const char *palabra) {
        return QStringLiteral("El objeto JxDbGrid no admite la palabra reservada ''%1'' dentro "
                              "de la sentencia SQL de selección.")
                   .arg(QLatin1String(palabra))
            + SegundaLinea;
    };
    // The words are sought with a blank on each side, so a column called JoinDate does not get the
    // query refused.
    if (Contiene(sql, QStringLiteral(" join ")))
        return texto("JOIN");
    if (Contiene(sql, QStringLiteral(" group by ")))
        return texto("GROUP BY");
    return {};
}

Equivalencias CargarEquivalencias(const QString &sql)
{
    static const QString As = QStringLiteral(" as ");
    // Each term found fills the last element and appends a new empty one, which is why the table
    // ends with an empty pair even when the query has no alias.
    Equivalencias tabla(1);
    QString w = sql;
    for (int p = Busca(w, As); p >= 0; p = Busca(w, As)) {
        // Alias: the word after " as ".
        const QString a = w.mid(p + As.size()).trimmed();
        QString r;
        // A bracketed alias may hold blanks and commas, so it runs to its "]"; without one, the
        // rest of the text is taken.
        if (a.startsWith(QLatin1Char('['))) {
            const int cierre = a.indexOf(QLatin1Char(']'));
            r = cierre < 0 ? a : a.left(cierre + 1);
        } else {
            const int coma = a.indexOf(QLatin1Char(','));
            const int blanco = a.indexOf(QLatin1Char(' '));
            // The nearer of comma and blank ends the alias. In "SELECT T.Codigo as Cod, Nombre
            // FROM X" the text after " as " has its comma at 3 and its blank at 4, so the alias is
            // "Cod".
            if (coma >= 0 && (blanco < 0 || coma < blanco))
                r = a.left(coma);
            else
                r = blanco < 0 ? a : a.left(blanco);
        }
        const QString alias = EntreCorchetes(QString(r).remove(QLatin1Char(',')));

        // Expression: the word before " as ".
        const QString b = w.left(p).trimmed();
        QString e;
        // The expression is read backwards from " as ": from the last "[" when it ends in a
        // bracket, otherwise from the later of comma and blank. "SELECT T.Codigo" gives
        // "T.Codigo".
        if (b.endsWith(QLatin1Char(']'))) {
            e = b.mid(qMax(0, b.lastIndexOf(QLatin1Char('['))));
        } else {
            const int coma = b.lastIndexOf(QLatin1Char(','));
            const int blanco = b.lastIndexOf(QLatin1Char(' '));
            if (coma >= 0 && coma > blanco)
                e = b.mid(coma + 1);
            else
                e = b.mid(blanco + 1);
        }
        QString expresion = e;
        expresion.remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        expresion = EntreCorchetes(expresion);

        tabla.last() = { expresion, alias };
        tabla.append(EquivalenciaCampo());

        // The next pass must find the next term: when the term is not written
        // exactly "expression as alias" (two blanks, say), the text is cut
        // after this " as " instead, so the analysis always ends.
        const QString antes = w;
        // The raw words e and r are used here, not the bracketed ones, because they must match the
        // text. The term shrinks to one blank, so the search can start again from the beginning.
        w.replace(e + As + r, QStringLiteral(" "), Qt::CaseInsensitive);
        if (w == antes || (e.isEmpty() && r.isEmpty()))
            w = antes.mid(p + As.size());
    }
    return tabla;
}

QString EquiCampo(const Equivalencias &tabla, const QString &campo, bool equivalencia)
{
    // The empty last element matches just an empty campo and returns an empty text, the same
    // answer as no match.
    for (const EquivalenciaCampo &e : tabla) {
        const QString &clave = equivalencia ? e.Campo : e.Alias;
        if (clave.compare(campo, Qt::CaseInsensitive) == 0)
            return equivalencia ? e.Alias : e.Campo;
    }
    return campo;
}

QString RestaurarAlias(const Equivalencias &tabla, const QString &campos)
{
    QString resultado = campos;
    // The pieces come from campos while the replacements go into resultado, so an expression just
    // inserted is not looked up as if it were an alias.
    const QStringList piezas = campos.split(QStringLiteral(", "));
    for (const QString &p : piezas) {
        if (p.trimmed().isEmpty())
            continue;
        const QString x = EquiCampo(tabla, p, false);
        if (x != p)
            resultado.replace(p, x + QStringLiteral(" as ") + p, Qt::CaseInsensitive);
    }
    return resultado;
}

QString TablaDe(const QString &sql)
{
    const int p = Busca(sql, QStringLiteral(" FROM "));
    // The 6 is the length of " FROM ": "SELECT A FROM T WHERE B" leaves "T WHERE B", which is then
    // cut at its first blank to "T".
    const QString resto = p >= 0 ? sql.mid(p + 6) : sql.mid(5);
    const int blanco = resto.indexOf(QLatin1Char(' '));
    return (blanco < 0 ? resto : resto.left(blanco)).trimmed();
}

PartesConsulta DivideConsulta(const QString &sql)
{
    // The last "order by" is taken, since earlier ones can belong to subqueries.
    const int p = sql.lastIndexOf(QStringLiteral("order by"), -1, Qt::CaseInsensitive);
    // An ORDER BY inside parentheses belongs to a subquery.
    if (p < 0 || sql.indexOf(QLatin1Char(')'), p) >= 0)
        return { sql.trimmed(), QString() };
    // The 8 is the length of "order by": "SELECT A FROM T order by B desc" gives "SELECT A FROM T"
    // and "B desc".
    return { sql.left(p).trimmed(), sql.mid(p + 8).trimmed() };
}

QList<TerminoOrdenPropio> TerminosOrden(const QString &orden)
{
    QList<TerminoOrdenPropio> terminos;
    for (QString t : DivideEnComas(orden)) {
        t = t.trimmed();
        bool desc = false;
        // The blank before the direction keeps a column named Xdesc whole. "A desc, F(B,C) asc"
        // gives A descending and F(B,C) ascending; a term without direction is ascending.
        if (t.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive)) {
            desc = true;
            t.chop(5);
        } else if (t.endsWith(QLatin1String(" asc"), Qt::CaseInsensitive)) {
            t.chop(4);
        }
        t = t.trimmed();
        // Blank terms are dropped, so an empty ORDER BY text gives an empty list.
        if (!t.isEmpty())
            terminos.append({ t, desc });
    }
    return terminos;
}

QStringList NombresDeLista(const QString &lista)
{
    QStringList nombres;
    for (QString t : DivideEnComas(lista)) {
        t = t.trimmed();
        const int cierre = t.lastIndexOf(QLatin1Char(')'));
        if (cierre >= 0) {
            // A converted term: its alias (stored layouts lose the blanks
            // around "as"), or the column it converts.
            static const QRegularExpression alias(QStringLiteral("^\\s*as\\s*(.+)$"),
                QRegularExpression::CaseInsensitiveOption);
            // Only the text after the last ")" is matched, so both "CONVERT(NVARCHAR,[F],103) AS
            // [F]" and the same term stored without blanks give "[F]".
            const auto m = alias.match(t.mid(cierre + 1));
            if (m.hasMatch()) {
                t = m.captured(1);
            } else {
                // Without an alias, the last bracketed name before the ")" is taken. A term with
                // none becomes empty and is left out of the result.
                const int abre = t.lastIndexOf(QLatin1Char('['), cierre);
                const int fin = t.indexOf(QLatin1Char(']'), abre);
                t = abre >= 0 && fin > abre ? t.mid(abre, fin - abre + 1) : QString();
            }
        } else {
            const int as = t.lastIndexOf(QLatin1String(" as "), -1, Qt::CaseInsensitive);
            if (as >= 0)
                t = t.mid(as + 4);
        }
        t.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        t = t.trimmed();
        if (!t.isEmpty())
            nombres << t;
    }
    return nombres;
}

} // namespace tarvisol::dbgrid
