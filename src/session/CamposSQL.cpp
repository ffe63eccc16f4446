/*
 * Turns column and value pairs into the text of INSERT and UPDATE statements without running them.
 * AgregaCampo stores each value as a finished literal in the shared list, and the builders join
 * names and literals just as they stand. Pairs must be added before a builder runs, and a list
 * that is kept still holds them for the next statement.
 */
#include "session/CamposSQL.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

namespace ModGlobal {

QList<CampoValor> Campos;

namespace {

QString listaCampos(const QList<CampoValor> &campos)
{
    QStringList r;
    r.reserve(campos.size());
    for (const CampoValor &c : campos)
        r << c.Campo;
    return r.join(QLatin1Char(','));
}

// Same order as listaCampos, so the nth literal belongs to the nth column.
QString listaValores(const QList<CampoValor> &campos)
{
    QStringList r;
    r.reserve(campos.size());
    for (const CampoValor &c : campos)
        r << c.Valor;
    return r.join(QLatin1Char(','));
}

} // namespace

void AgregaCampo(
    const QString &campo, const QVariant &valor, const QString &comillas, bool nuevaLista)
{
    if (nuevaLista)
        Campos.clear();
    CampoValor par;
    par.Campo = campo;
    // A text column keeps the word a user typed ("null" in a detail is that
    // text); a number or a date that reads "null" has no value.
    const bool textoNulo = comillas != QLatin1String("'")
        && valor.toString().trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
    // With "@", " null " is trimmed and gives Null; with "'", it goes on to ValorSQL.
    if (!valor.isValid() || valor.isNull() || textoNulo)
        par.Valor = QStringLiteral("Null");
    else
        par.Valor = BaseDatos().ValorSQL(valor, comillas);
    Campos.append(par);
}

void ArmaSentenciaSQL(QList<CampoValor> &campos, QStringList &sentencias, const QString &tabla,
    bool actualizar, QString &condicion, bool mantenerLista)
{
    QString sql;
    if (!actualizar) {
        sql = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + listaCampos(campos)
            + QStringLiteral(") VALUES (") + listaValores(campos) + QLatin1Char(')');
    } else {
        // "ID = 3" becomes " WHERE ID = 3"; a condition already completed by an earlier call is
        // not prefixed again.
        if (!condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            condicion = QStringLiteral(" WHERE ") + condicion;
        QStringList pares;
        pares.reserve(campos.size());
        for (const CampoValor &c : campos)
            pares << c.Campo + QStringLiteral(" = ") + c.Valor;
        sql = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ")
            + pares.join(QLatin1Char(',')) + QLatin1Char(' ') + condicion;
    }
    sentencias.append(sql);
    if (!mantenerLista)
        campos.clear();
}

void ArmaSentenciaSQL(QList<CampoValor> &campos, QStringList &sentencias, const QString &tabla,
    bool actualizar, const QString &condicion, bool mantenerLista)
{
    // The copy takes any added WHERE, and being non-const it selects the other overload instead of
    // calling this one again.
    QString c = condicion;
    ArmaSentenciaSQL(campos, sentencias, tabla, actualizar, c, mantenerLista);
}

void ArmaValoresInsert(QString &sentencia, QList<CampoValor> &campos, bool limpiarLista)
{
    sentencia += QLatin1Char('(') + listaCampos(campos) + QStringLiteral(") VALUES (")
        + listaValores(campos) + QLatin1Char(')');
    if (limpiarLista)
        campos.clear();
}

} // namespace ModGlobal
