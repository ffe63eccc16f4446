/*
 * Turns a selection formula such as "{A.X} = 1 and {B.Y} > 2" into SQL conditions that each
 * concern one table, with the constants kept apart as values for placeholders. LeeFormula has
 * Lector cut the text into tokens and Analizador build a tree of Nodo from them; aplana then
 * splits the tree at its outer ANDs and sqlDe writes each term. Field names stay marked in that
 * SQL until FormulaSeleccion::Sql puts in the column names of a table. A bad formula is refused
 * with a message, whereas the assignments and order fields also read here are skipped when
 * malformed.
 */
#include "printing/reportes/FormulaSeleccion.h"

#include "platform/reports/ClsReportes.h"

#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace tarvisol::reportes {

bool EsIdentificador(const QString &texto)
{
    // Field names end up in the SQL text itself, not among the bound values, so a name with a
    // space, a quote or an accented letter is refused.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(texto).hasMatch();
}

namespace {

// Which of the members hold something depends on `tipo`. A token left as created is Fin, the mark
// of the end of the formula.
struct Token
{
    enum Tipo { Fin, Campo, Texto, Numero, Logico, Y, O, No, Operador, Abre, Cierra } tipo = Fin;
    QString tabla; // Campo
    QString campo;
    QVariant valor; // Texto, Numero, Logico
    QString operador;
};

class Lector
{
public:
    explicit Lector(const QString &texto) : m_t(texto) { }

    QString error;

    // Cuts the whole formula at once. On success the list ends with a Fin token, which Analizador
    // relies on; after an error it stops short without one, so `error` must be looked at before
    // the list is used.
    QList<Token> tokens()
    {
        QList<Token> r;
        while (error.isEmpty()) {
            while (m_i < m_t.size() && m_t.at(m_i).isSpace())
                ++m_i;
            Token k;
            if (m_i >= m_t.size()) {
                // Reached for trailing spaces too, so the parser gets its end mark however the
                // text finishes.
                r << k;
                break;
            }
            const QChar c = m_t.at(m_i);
            if (c == QLatin1Char('{')) {
                const int fin = m_t.indexOf(QLatin1Char('}'), m_i);
                const QString dentro = fin < 0 ? QString() : m_t.mid(m_i + 1, fin - m_i - 1).trimmed();
                const int punto = dentro.indexOf(QLatin1Char('.'));
                k.tipo = Token::Campo;
                // The table is put in upper case so that terms can be grouped by comparing names
                // exactly; the field keeps its case, because it may be used as the column name
                // just as written.
                k.tabla = dentro.left(punto).trimmed().toUpper();
                k.campo = dentro.mid(punto + 1).trimmed();
                // Every malformed field is caught here, including a missing brace or dot, which
                // leave `fin` or `punto` at -1. Only the first dot splits, so {A.B.C} gives the
                // field "B.C" and is refused.
                if (fin < 0 || punto < 0 || !EsIdentificador(k.tabla) || !EsIdentificador(k.campo)) {
                    error = QStringLiteral("Campo no válido en la fórmula: ") + m_t.mid(m_i, 40);
                    break;
                }
                m_i = fin + 1;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                QString v;
                int j = m_i + 1;
                bool cerrado = false;
                while (j < m_t.size()) {
                    if (m_t.at(j) == c) {
                        // A doubled quote stands for one quote inside the text: 'O''Brien' is read
                        // as O'Brien. The other kind of quote needs no doubling.
                        if (j + 1 < m_t.size() && m_t.at(j + 1) == c) {
                            v += c;
                            j += 2;
                            continue;
                        }
                        cerrado = true;
                        break;
                    }
                    v += m_t.at(j++);
                }
                if (!cerrado) {
                    error = QStringLiteral("Texto sin cerrar en la fórmula");
                    break;
                }
                k.tipo = Token::Texto;
                k.valor = v;
                m_i = j + 1;
            } else if (c.isDigit() || (c == QLatin1Char('-') && m_i + 1 < m_t.size()
                                          && m_t.at(m_i + 1).isDigit())) {
                // There is no arithmetic in a formula, so a minus right before a digit is always
                // the sign of the number. Starting one character on steps over that sign or the
                // first digit.
                int j = m_i + 1;
                while (j < m_t.size() && (m_t.at(j).isDigit() || m_t.at(j) == QLatin1Char('.')))
                    ++j;
                const QString n = m_t.mid(m_i, j - m_i);
                k.tipo = Token::Numero;
                // Without a point the number stays an integer: 5 is bound as an integer and 5.0 as
                // a double.
                k.valor = n.contains(QLatin1Char('.')) ? QVariant(n.toDouble()) : QVariant(n.toLongLong());
                m_i = j;
            } else if (c.isLetter()) {
                int j = m_i;
                while (j < m_t.size() && (m_t.at(j).isLetterOrNumber() || m_t.at(j) == QLatin1Char('_')))
                    ++j;
                // Lower case makes AND, And and and the same word. Names of fields are not
                // accepted bare, so any word other than these five is an error.
                const QString w = m_t.mid(m_i, j - m_i).toLower();
                m_i = j;
                if (w == QLatin1String("and"))
                    k.tipo = Token::Y;
                else if (w == QLatin1String("or"))
                    k.tipo = Token::O;
                else if (w == QLatin1String("not"))
                    k.tipo = Token::No;
                else if (w == QLatin1String("true") || w == QLatin1String("false")) {
                    k.tipo = Token::Logico;
                    // Bound as a number, so {A.X} = true becomes a comparison of X with 1.
                    k.valor = w == QLatin1String("true") ? 1 : 0;
                } else {
                    error = QStringLiteral("Palabra no reconocida en la fórmula: ") + w;
                    break;
                }
            } else if (c == QLatin1Char('(')) {
                k.tipo = Token::Abre;
                ++m_i;
            } else if (c == QLatin1Char(')')) {
                k.tipo = Token::Cierra;
                ++m_i;
            } else if (QStringLiteral("=<>").contains(c)) {
                QString op(c);
                // Takes the two-character operators whole: "<=", ">=" and "<>". Since ">" is not
                // joined to a following "<", "><" gives two operators, and the parser refuses the
                // second for not being an operand.
                if (m_i + 1 < m_t.size() && (m_t.at(m_i + 1) == QLatin1Char('=')
                                              || (c == QLatin1Char('<') && m_t.at(m_i + 1) == QLatin1Char('>')))) {
                    op += m_t.at(m_i + 1);
                }
                m_i += op.size();
                k.tipo = Token::Operador;
                k.operador = op;
            } else {
                error = QStringLiteral("Carácter no reconocido en la fórmula: ") + c;
                break;
            }
            r << k;
        }
        return r;
    }

private:
    QString m_t;
    int m_i = 0;
};

// A node of the formula: a comparison, or AND/OR/NOT of nodes.
struct Nodo
{
    enum Tipo { Comparacion, Y, O, No } tipo = Comparacion;
    // Filled in for a comparison only; in the other nodes they remain Fin tokens.
    Token izquierda, derecha;
    QString operador;
    // Two for Y and O, one for No, none for a comparison. Each node owns its children.
    std::vector<std::unique_ptr<Nodo>> hijos;
};

// Recursive descent with one method per level: expresion reads OR, conjuncion AND, and unario NOT,
// parentheses and comparisons. A null result means failure, with `error` already set, and each
// level passes it up at once.
class Analizador
{
public:
    explicit Analizador(QList<Token> t) : m_t(std::move(t)) { }
    QString error;

    // Repeated ORs group to the left: "a or b or c" becomes (a or b) or c. As the operands come
    // from conjuncion, AND binds tighter than OR.
    std::unique_ptr<Nodo> expresion()
    {
        auto izq = conjuncion();
        while (izq && actual().tipo == Token::O) {
            ++m_i;
            auto der = conjuncion();
            if (!der)
                return nullptr;
            auto n = std::make_unique<Nodo>();
            n->tipo = Nodo::O;
            n->hijos.push_back(std::move(izq));
            n->hijos.push_back(std::move(der));
            izq = std::move(n);
        }
        return izq;
    }

    // To be asked after expresion, which stops without complaint at the first token it can't use,
    // such as the last one in "{A.X} = 1 )".
    bool alFinal() const { return m_t.value(m_i).tipo == Token::Fin; }

private:
    // Needs a list with at least one token. The index is held at the last one, the Fin token, so
    // looking ahead at the end of the formula finds Fin instead of running off the list.
    const Token &actual() const { return m_t.at(qMin(m_i, int(m_t.size()) - 1)); }

    std::unique_ptr<Nodo> conjuncion()
    {
        auto izq = unario();
        while (izq && actual().tipo == Token::Y) {
            ++m_i;
            auto der = unario();
            if (!der)
                return nullptr;
            auto n = std::make_unique<Nodo>();
            n->tipo = Nodo::Y;
            n->hijos.push_back(std::move(izq));
            n->hijos.push_back(std::move(der));
            izq = std::move(n);
        }
        return izq;
    }

    std::unique_ptr<Nodo> unario()
    {
        if (actual().tipo == Token::No) {
            ++m_i;
            // NOT applies to the next unit alone: "not {A.X} = 1 and {A.Y} = 2" means (not X = 1)
            // and Y = 2.
            auto h = unario();
            if (!h)
                return nullptr;
            auto n = std::make_unique<Nodo>();
            n->tipo = Nodo::No;
            n->hijos.push_back(std::move(h));
            return n;
        }
        if (actual().tipo == Token::Abre) {
            ++m_i;
            auto n = expresion();
            if (!n)
                return nullptr;
            if (actual().tipo != Token::Cierra) {
                error = QStringLiteral("Falta un paréntesis de cierre en la fórmula");
                return nullptr;
            }
            ++m_i;
            // Parentheses leave no node of their own; the shape of the tree keeps the grouping.
            return n;
        }
        auto n = std::make_unique<Nodo>();
        n->izquierda = actual();
        if (!esOperando(n->izquierda)) {
            error = QStringLiteral("Se esperaba un campo o un valor en la fórmula");
            return nullptr;
        }
        ++m_i;
        if (actual().tipo != Token::Operador) {
            error = QStringLiteral("Se esperaba una comparación en la fórmula");
            return nullptr;
        }
        n->operador = actual().operador;
        ++m_i;
        n->derecha = actual();
        if (!esOperando(n->derecha)) {
            error = QStringLiteral("Se esperaba un campo o un valor en la fórmula");
            return nullptr;
        }
        ++m_i;
        // A comparison of two constants would belong to no table, and LeeFormula has to file every
        // term under one.
        if (n->izquierda.tipo != Token::Campo && n->derecha.tipo != Token::Campo) {
            error = QStringLiteral("Una comparación de la fórmula no nombra ningún campo");
            return nullptr;
        }
        return n;
    }

    static bool esOperando(const Token &t)
    {
        return t.tipo == Token::Campo || t.tipo == Token::Texto || t.tipo == Token::Numero
            || t.tipo == Token::Logico;
    }

    QList<Token> m_t;
    int m_i = 0;
};

// Adds the tables named anywhere below the node; the set keeps each name once.
void tablasDe(const Nodo &n, QSet<QString> &tablas)
{
    for (const Token *t : { &n.izquierda, &n.derecha }) {
        if (n.tipo == Nodo::Comparacion && t->tipo == Token::Campo)
            tablas.insert(t->tabla);
    }
    for (const auto &h : n.hijos)
        tablasDe(*h, tablas);
}

// The SQL of a node; fields are written as "\x01FIELD\x02" so that the
// per-table column names can be put in afterwards.
QString sqlDe(const Nodo &n, QVariantList &valores)
{
    switch (n.tipo) {
    case Nodo::Y:
    case Nodo::O: {
        // One after the other: the values must follow the placeholders' order.
        const QString izquierda = sqlDe(*n.hijos[0], valores);
        const QString derecha = sqlDe(*n.hijos[1], valores);
        // The parentheses keep an OR together when Sql later joins the terms with AND.
        return QLatin1Char('(') + izquierda
            + (n.tipo == Nodo::Y ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + derecha
            + QLatin1Char(')');
    }
    case Nodo::No:
        return QStringLiteral("NOT (") + sqlDe(*n.hijos[0], valores) + QLatin1Char(')');
    case Nodo::Comparacion:
        break;
    }
    // A constant leaves only "?" in the SQL and goes to `valores`, so quotes in a text can't alter
    // the statement: {A.X} = 5 gives "\x01X\x02 = ?" and the value 5.
    auto operando = [&](const Token &t) {
        if (t.tipo == Token::Campo)
            return QChar(1) + t.campo + QChar(2);
        valores << t.valor;
        return QStringLiteral("?");
    };
    const QString izq = operando(n.izquierda);
    const QString der = operando(n.derecha);
    return izq + QLatin1Char(' ') + n.operador + QLatin1Char(' ') + der;
}

// Takes the node over and splits nested ANDs, parenthesised ones included, so "a and (b and c)"
// gives three terms in order. An AND under an OR or a NOT stays whole, since its parts can't be
// required separately.
void aplana(std::unique_ptr<Nodo> n, std::vector<std::unique_ptr<Nodo>> &terminos)
{
    if (n->tipo == Nodo::Y) {
        for (auto &h : n->hijos)
            aplana(std::move(h), terminos);
        return;
    }
    terminos.push_back(std::move(n));
}

} // namespace

FormulaSeleccion LeeFormula(const QString &formula)
{
    FormulaSeleccion r;
    if (formula.trimmed().isEmpty())
        return r;
    Lector lector(formula);
    QList<Token> tokens = lector.tokens();
    if (!lector.error.isEmpty()) {
        r.ok = false;
        r.error = lector.error;
        return r;
    }
    Analizador a(tokens);
    std::unique_ptr<Nodo> raiz = a.expresion();
    // Checked only when there is a tree, so that it doesn't replace the message of an earlier
    // failure.
    if (raiz && !a.alFinal())
        a.error = QStringLiteral("Sobra texto al final de la fórmula");
    if (!raiz || !a.error.isEmpty()) {
        r.ok = false;
        r.error = a.error;
        return r;
    }
    std::vector<std::unique_ptr<Nodo>> terminos;
    aplana(std::move(raiz), terminos);
    for (const auto &t : terminos) {
        QSet<QString> tablas;
        tablasDe(*t, tablas);
        // Rows are read table by table, so a term must be decidable from one table. "{A.X} = 1 and
        // {B.Y} = 2" splits into two conditions, but with "or" it is a single term over two tables
        // and is refused. The set can't be empty, because every comparison names a field.
        if (tablas.size() != 1) {
            r.ok = false;
            r.error = QStringLiteral("Un término de la fórmula nombra campos de varias tablas");
            return r;
        }
        CondicionSQL c;
        c.tabla = *tablas.begin();
        c.sql = sqlDe(*t, c.valores);
        r.condiciones << c;
    }
    return r;
}

// Gives the conditions of one table joined by AND, or an empty text when it has none, and appends
// their values to `valores`. Placeholders that come earlier in the caller's statement must have
// their values in the list already.
QString FormulaSeleccion::Sql(
    const QString &tabla, QVariantList &valores, const QMap<QString, QString> &columna) const
{
    QStringList partes;
    // The marks can't be confused with a constant holding the same characters, because constants
    // are never written into this text.
    static const QRegularExpression campo(QStringLiteral("\\x01([A-Za-z0-9_]+)\\x02"));
    for (const CondicionSQL &c : condiciones) {
        if (c.tabla.compare(tabla, Qt::CaseInsensitive) != 0)
            continue;
        QString sql;
        int desde = 0;
        for (auto it = campo.globalMatch(c.sql); it.hasNext();) {
            const auto m = it.next();
            sql += c.sql.mid(desde, m.capturedStart() - desde);
            // `columna` is looked up in upper case, and a field it lacks keeps its own name. With
            // FECHA mapped to FEC, "\x01Fecha\x02 >= ?" becomes "FEC >= ?".
            sql += columna.value(m.captured(1).toUpper(), m.captured(1));
            desde = m.capturedEnd();
        }
        sql += c.sql.mid(desde);
        partes << sql;
        valores << c.valores;
    }
    return partes.join(QStringLiteral(" AND "));
}

// Each table once, in the order the formula first names them.
QStringList FormulaSeleccion::Tablas() const
{
    QStringList r;
    for (const CondicionSQL &c : condiciones) {
        if (!r.contains(c.tabla))
            r << c.tabla;
    }
    return r;
}

// Reads "name=value" entries. An entry with no "=" or a blank name is skipped, and a repeated name
// keeps the last value.
QMap<QString, QString> LeeAsignaciones(const QStringList &asignaciones)
{
    QMap<QString, QString> r;
    for (const QString &a : asignaciones) {
        const int igual = a.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        const QString nombre = a.left(igual).trimmed().toUpper();
        if (nombre.isEmpty())
            continue;
        // Only the first "=" separates, so "titulo=a=b" passes "a=b" on as the value of TITULO.
        r.insert(nombre, ClsReportes::LeeTextoFormula(a.mid(igual + 1)));
    }
    return r;
}

// Reads entries like "-{VENTA.Fecha}", which gives the table VENTA, the field Fecha and true for
// the minus. A plus and no sign both give false, and entries of another shape are skipped while
// the rest keep their order.
QList<CampoOrden> LeeOrden(const QStringList &orden)
{
    QList<CampoOrden> r;
    static const QRegularExpression re(
        QStringLiteral("^\\s*([+-]?)\\s*\\{\\s*([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\s*\\}\\s*$"));
    for (const QString &o : orden) {
        const auto m = re.match(o);
        if (!m.hasMatch())
            continue;
        r << CampoOrden { m.captured(2).toUpper(), m.captured(3), m.captured(1) == QLatin1String("-") };
    }
    return r;
}

} // namespace tarvisol::reportes
