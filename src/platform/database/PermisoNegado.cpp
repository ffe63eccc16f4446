/*
 * Works out which object and which right a refused SQL statement was missing, and puts it into a
 * Spanish sentence for the user. The statement is cut into words by fichas(), Lector turns them
 * into a list of uses (object, right, function or not), and BuscaPermisoNegado asks the database's
 * catalogue about them in that order, stopping at the first right found missing. The order of the
 * uses therefore decides the answer: the written table comes first, then what is read or locked,
 * then the functions called. TextoPermisoNegado words the result and AnotaPermisoNegado hands a
 * text to a registered callback, the one piece of changing state shared between calls.
 */
#include "platform/database/PermisoNegado.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <optional>

namespace tarvisol::db {

namespace {

// Atomic, so that it can be set on one thread while another reads it. Null means nobody listens,
// and AnotaPermisoNegado then does nothing.
std::atomic<AnotadorPermisoNegado> g_anotador { nullptr };

// One word of a statement. Only a Nombre fills `mayus`; in the other kinds it stays empty and so
// matches no keyword. A quoted name keeps its quotes there too, so a table written "order" is not
// taken for the keyword ORDER.
struct Ficha
{
    enum Tipo { Nombre, Cadena, Simbolo, Otro };
    Tipo tipo = Otro;
    QString texto; // a name as written ("quoted" kept), a string's content
    QString mayus; // a name's upper case, for keywords
};

bool empiezaNombre(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Digits and "$" may follow in a name but not begin it: "t1" is one name, while "1t" is read as a
// number.
bool sigueNombre(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The statement's words: names (a qualified one as one word), strings,
// symbols; comments and numbers left out.
QList<Ficha> fichas(const QString &sql)
{
    QList<Ficha> r;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Reads one part of a name at `k`, adds it to `texto` and moves `k` past it. When it returns
    // false neither has changed, so the caller can treat the character as a symbol.
    auto nombreEn = [&](qsizetype &k, QString &texto) {
        const QChar c = sql.at(k);
        if (c == QLatin1Char('"')) {
            qsizetype j = k + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('"')) {
                    // A doubled quote is part of the name, not its end. Both quotes are kept, so
                    // the text stays a name the server can parse as it was written.
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('"')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote `j` ends at `n`; qMin keeps the cut inside the text, and `k`
            // lands beyond the end, which stops the loops of the caller.
            texto += sql.mid(k, qMin(j + 1, n) - k);
            k = j + 1;
            return true;
        }
        if (c == QLatin1Char('[')) {
            // A bracketed name of the program's older statements.
            const qsizetype j = sql.indexOf(QLatin1Char(']'), k);
            if (j < 0)
                return false;
            // The brackets are dropped, unlike double quotes: [Pedidos] becomes Pedidos, a plain
            // name from here on.
            texto += sql.mid(k + 1, j - k - 1);
            k = j + 1;
            return true;
        }
        if (!empiezaNombre(c))
            return false;
        qsizetype j = k;
        while (j < n && sigueNombre(sql.at(j)))
            ++j;
        texto += sql.mid(k, j - k);
        k = j;
        return true;
    };
    // Each pass must move `i` forward by at least one character, or the loop would not end; a new
    // branch has to keep to that.
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype fin = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment swallows the rest of the statement.
            i = fin < 0 ? n : fin + 2;
        } else if (c == QLatin1Char('\'')) {
            QString contenido;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('\'')) {
                    // Two quotes inside a string stand for one: 'O''Higgins' gives O'Higgins. The
                    // content matters because the argument of nextval('...') names a sequence.
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        contenido += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                contenido += sql.at(j++);
            }
            r.append({ Ficha::Cadena, contenido, QString() });
            i = j + 1;
        } else if (c == QLatin1Char('$')) {
            // A dollar-quoted body ($$ ... $$, $tag$ ... $tag$): a text.
            qsizetype j = i + 1;
            // sigueNombre() accepts "$", so it is ruled out here for the scan to stop at the end
            // of the mark. In "$tag$ x $tag$" the mark is "$tag$" and `i` ends after its second
            // appearance. A parameter such as "$1" has no second "$" and leaves no word.
            while (j < n && sigueNombre(sql.at(j)) && sql.at(j) != QLatin1Char('$'))
                ++j;
            if (j < n && sql.at(j) == QLatin1Char('$')) {
                const QString marca = sql.mid(i, j - i + 1);
                const qsizetype fin = sql.indexOf(marca, j + 1);
                i = fin < 0 ? n : fin + marca.size();
                // The body's text is not kept, so the tables named inside it do not count as uses
                // of the statement around it.
                r.append({ Ficha::Cadena, QString(), QString() });
            } else {
                i = j;
            }
        } else if (c.isDigit()) {
            // "1.5e3" is taken as a whole, exponent included. It leaves a word without text, so
            // that the words on its two sides do not become neighbours.
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('.')))
                ++i;
            r.append({ Ficha::Otro, QString(), QString() });
        } else if (c == QLatin1Char('"') || c == QLatin1Char('[') || empiezaNombre(c)) {
            QString texto;
            if (!nombreEn(i, texto)) {
                r.append({ Ficha::Simbolo, QString(c), QString() });
                ++i;
                continue;
            }
            // schema.name
            while (i + 1 < n && sql.at(i) == QLatin1Char('.')
                   && (sql.at(i + 1) == QLatin1Char('"') || empiezaNombre(sql.at(i + 1)))) {
                texto += QLatin1Char('.');
                ++i;
                nombreEn(i, texto);
            }
            r.append({ Ficha::Nombre, texto, texto.toUpper() });
        } else {
            r.append({ Ficha::Simbolo, QString(c), QString() });
            ++i;
        }
    }
    return r;
}

// Words that end a list of tables, or stand where a table's alias would.
bool esPalabraClave(const QString &mayus)
{
    // Without these, in "FROM pedidos WHERE" the word WHERE would be skipped as the alias of
    // pedidos. The set is built once, at the first call.
    static const QSet<QString> palabras = {
        QStringLiteral("WHERE"), QStringLiteral("JOIN"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("FULL"),
        QStringLiteral("OUTER"), QStringLiteral("CROSS"), QStringLiteral("NATURAL"),
        QStringLiteral("ON"), QStringLiteral("USING"), QStringLiteral("GROUP"),
        QStringLiteral("ORDER"), QStringLiteral("HAVING"), QStringLiteral("LIMIT"),
        QStringLiteral("OFFSET"), QStringLiteral("UNION"), QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("FOR"), QStringLiteral("SET"),
        QStringLiteral("VALUES"), QStringLiteral("SELECT"), QStringLiteral("RETURNING"),
        QStringLiteral("WINDOW"), QStringLiteral("FETCH"), QStringLiteral("DEFAULT"),
        QStringLiteral("AS"), QStringLiteral("ONLY"), QStringLiteral("LATERAL"),
    };
    return palabras.contains(mayus);
}

// Words written before a parenthesis that call no function.
bool esSintaxis(const QString &mayus)
{
    // Without these, "id IN (1, 2)" would add a function called IN to the uses, to be looked up in
    // the catalogue.
    static const QSet<QString> palabras = {
        QStringLiteral("IN"), QStringLiteral("EXISTS"), QStringLiteral("VALUES"),
        QStringLiteral("ANY"), QStringLiteral("ALL"), QStringLiteral("SOME"),
        QStringLiteral("CAST"), QStringLiteral("COALESCE"), QStringLiteral("NULLIF"),
        QStringLiteral("GREATEST"), QStringLiteral("LEAST"), QStringLiteral("AND"),
        QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("ON"), QStringLiteral("AS"),
        QStringLiteral("OVER"), QStringLiteral("FILTER"), QStringLiteral("WHERE"),
        QStringLiteral("SELECT"), QStringLiteral("USING"), QStringLiteral("INTO"),
        QStringLiteral("FROM"), QStringLiteral("JOIN"), QStringLiteral("THEN"),
        QStringLiteral("ELSE"), QStringLiteral("WHEN"), QStringLiteral("CASE"),
        QStringLiteral("EXTRACT"), QStringLiteral("ROW"), QStringLiteral("ARRAY"),
        QStringLiteral("SET"), QStringLiteral("BY"), QStringLiteral("TABLE"),
        QStringLiteral("CONFLICT"), QStringLiteral("KEY"), QStringLiteral("REFERENCES"),
        QStringLiteral("CHECK"), QStringLiteral("UNIQUE"), QStringLiteral("INDEX"),
        QStringLiteral("WITH"), QStringLiteral("RETURNING"), QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"), QStringLiteral("IS"), QStringLiteral("DISTINCT"),
    };
    return palabras.contains(mayus);
}

// Finds the uses of a statement by the position of its words, without a full parse. Positions
// taken as objects are remembered in m_tomadas, so that a later step neither counts a written
// table as read nor takes "t (" in "INSERT INTO t (a)" for a call.
class Lector
{
public:
    explicit Lector(const QString &sql) : m_f(fichas(sql)) {}

    // Collects the uses in the order they are to be asked about. "INSERT INTO a SELECT f(b.x) FROM
    // b" gives a with Agregar, b with Leer, then f with Ejecutar.
    QList<UsoDeObjeto> usos()
    {
        if (m_f.isEmpty())
            return {};
        const QString primera = m_f.first().mayus;
        if (primera == QLatin1String("INSERT"))
            escritura(Derecho::Agregar);
        else if (primera == QLatin1String("UPDATE"))
            escritura(Derecho::Modificar);
        else if (primera == QLatin1String("DELETE"))
            escritura(Derecho::Borrar);
        else if (primera == QLatin1String("TRUNCATE"))
            lista(saltaPalabras(1, { "TABLE", "ONLY" }), Derecho::Vaciar);
        else if (primera == QLatin1String("LOCK"))
            lista(saltaPalabras(1, { "TABLE", "ONLY" }), Derecho::Modificar);
        else if (primera == QLatin1String("ALTER") || primera == QLatin1String("DROP")
                 || primera == QLatin1String("COMMENT") || primera == QLatin1String("GRANT")
                 || primera == QLatin1String("REVOKE"))
            estructura();
        else if (primera == QLatin1String("CREATE"))
            crea();
        // Must come after the step for the first word: it relies on the names already taken, and
        // its uses have to stand after the written table's.
        lecturas();
        return m_usos;
    }

private:
    // Null outside the list, so es(), simbolo() and nombre() answer false there and callers can
    // look ahead or behind without checking bounds.
    const Ficha *en(qsizetype i) const { return i >= 0 && i < m_f.size() ? &m_f.at(i) : nullptr; }
    bool es(qsizetype i, const char *palabra) const
    {
        const Ficha *f = en(i);
        return f && f->tipo == Ficha::Nombre && f->mayus == QLatin1String(palabra);
    }
    bool simbolo(qsizetype i, char c) const
    {
        const Ficha *f = en(i);
        return f && f->tipo == Ficha::Simbolo && f->texto == QLatin1Char(c);
    }
    // A name that can stand for an object or an alias: keywords are left out, which is what ends a
    // list of tables.
    bool nombre(qsizetype i) const
    {
        const Ficha *f = en(i);
        return f && f->tipo == Ficha::Nombre && !esPalabraClave(f->mayus);
    }
    qsizetype saltaPalabras(qsizetype i, std::initializer_list<const char *> palabras) const
    {
        // Goes over the words until a whole pass skips none, so they may come in another order or
        // be partly absent. From IF in "IF NOT EXISTS t" it returns the position of t; with
        // nothing to skip it returns `i` unchanged.
        for (bool salto = true; salto;) {
            salto = false;
            for (const char *p : palabras) {
                if (es(i, p)) {
                    ++i;
                    salto = true;
                }
            }
        }
        return i;
    }
    void agrega(const QString &objeto, Derecho d, bool funcion = false)
    {
        // The same object with the same right is kept once, at its first place, whatever its case.
        // The same table with another right is a use of its own, since the login may hold one
        // right and lack the other.
        for (const UsoDeObjeto &u : std::as_const(m_usos)) {
            if (u.nombre.compare(objeto, Qt::CaseInsensitive) == 0 && u.derecho == d
                && u.funcion == funcion)
                return;
        }
        m_usos.append({ objeto, d, funcion });
    }
    // Names separated by commas from `i` on, each with an optional alias.
    void lista(qsizetype i, Derecho d)
    {
        while (nombre(i)) {
            // A function that gives rows: called, not read.
            if (!m_tomadas.contains(i))
                agrega(m_f.at(i).texto, simbolo(i + 1, '(') ? Derecho::Ejecutar : d,
                       simbolo(i + 1, '('));
            m_tomadas.insert(i);
            ++i;
            if (es(i, "AS"))
                ++i;
            // A name followed by a parenthesis is not taken as an alias.
            if (nombre(i) && !simbolo(i + 1, '('))
                ++i;
            if (!simbolo(i, ','))
                break;
            i = saltaPalabras(i + 1, { "ONLY", "LATERAL" });
        }
    }
    // INSERT INTO t, UPDATE t, DELETE FROM t: the written table first, then
    // what else the statement does with it.
    void escritura(Derecho d)
    {
        qsizetype i = saltaPalabras(1, { "INTO", "FROM", "ONLY" });
        if (!nombre(i))
            return;
        const QString tabla = m_f.at(i).texto;
        // Also keeps the column list of "INSERT INTO t (a, b)" from making t look like a function
        // call.
        m_tomadas.insert(i);
        agrega(tabla, d);
        bool lee = false;
        bool modifica = false;
        for (qsizetype k = i + 1; k < m_f.size(); ++k) {
            // Only the words are looked at, wherever they stand after the table: a WHERE, a
            // RETURNING or the SET of an UPDATE counts as reading the written table as well.
            if (es(k, "WHERE") || es(k, "RETURNING") || (d == Derecho::Modificar && es(k, "SET")))
                lee = true;
            // ON CONFLICT ... DO UPDATE needs the right to modify on top of the right to insert:
            // "INSERT INTO t ... DO UPDATE SET n = 1" gives t with Agregar and then with
            // Modificar.
            if (d == Derecho::Agregar && es(k, "DO") && es(k + 1, "UPDATE"))
                modifica = true;
        }
        if (modifica)
            agrega(tabla, Derecho::Modificar);
        if (lee)
            agrega(tabla, Derecho::Leer);
    }
    // ALTER TABLE t, DROP VIEW a, b, COMMENT ON TABLE t, GRANT ... ON t:
    // the owner's.
    void estructura()
    {
        qsizetype i = 1;
        if (es(0, "GRANT") || es(0, "REVOKE") || es(0, "COMMENT")) {
            // In these the object comes after ON: "GRANT SELECT ON a, b TO x" gives a and b.
            // Without an ON the position runs past the end and nothing is added.
            while (i < m_f.size() && !es(i, "ON"))
                ++i;
            ++i;
        }
        i = saltaPalabras(i, { "TABLE", "VIEW", "SEQUENCE", "INDEX", "MATERIALIZED", "FUNCTION",
                                "IF", "EXISTS", "ONLY", "CONCURRENTLY" });
        const bool funcion = es(i - 1, "FUNCTION");
        while (nombre(i)) {
            m_tomadas.insert(i);
            agrega(m_f.at(i).texto, Derecho::Cambiar, funcion);
            ++i;
            // A parenthesis opens the argument types of a function, as in "DROP FUNCTION
            // f(integer)"; they are not further objects.
            if (simbolo(i, '('))
                break;
            if (!simbolo(i, ','))
                break;
            ++i;
        }
    }
    // CREATE INDEX ... ON t is the table's owner's; a new table, view or
    // sequence needs the schema's right to create.
    void crea()
    {
        // The kind of object is searched for, not expected in second place, because words such as
        // UNIQUE or OR REPLACE may stand before it.
        for (qsizetype k = 1; k < m_f.size(); ++k) {
            if (es(k, "INDEX")) {
                while (k < m_f.size() && !es(k, "ON"))
                    ++k;
                const qsizetype t = saltaPalabras(k + 1, { "ONLY" });
                if (nombre(t)) {
                    m_tomadas.insert(t);
                    agrega(m_f.at(t).texto, Derecho::Cambiar);
                }
                return;
            }
            if (es(k, "TABLE") || es(k, "VIEW") || es(k, "SEQUENCE") || es(k, "FUNCTION")) {
                const qsizetype t = saltaPalabras(k + 1, { "IF", "NOT", "EXISTS" });
                if (nombre(t)) {
                    // The new object does not exist yet, so it is not a use itself; it is marked
                    // as taken so that "CREATE TABLE t (" does not read as a call to t.
                    m_tomadas.insert(t);
                    const QString objeto = m_f.at(t).texto;
                    const int punto = objeto.lastIndexOf(QLatin1Char('.'));
                    // "ventas.pedidos" asks for the right to create in ventas. A name without a
                    // schema leaves the object empty, which preguntaPostgres() takes as public.
                    agrega(punto > 0 ? objeto.left(punto) : QString(), Derecho::Crear);
                }
                return;
            }
        }
    }
    // What the statement reads (FROM, JOIN, USING of a DELETE), locks (FOR
    // UPDATE) and calls: the server checks the tables' rights before it
    // runs a function.
    void lecturas()
    {
        // The uses from here on are the ones read; those before it belong to the write, and a FOR
        // UPDATE must not be applied to them.
        const qsizetype primeraLeida = m_usos.size();
        QList<UsoDeObjeto> llamadas;
        for (qsizetype k = 0; k < m_f.size(); ++k) {
            const Ficha &f = m_f.at(k);
            if (f.tipo != Ficha::Nombre)
                continue;
            // USING names tables only in a DELETE; in a join it is followed by a list of columns.
            if (f.mayus == QLatin1String("FROM") || f.mayus == QLatin1String("JOIN")
                || (f.mayus == QLatin1String("USING") && es(0, "DELETE"))) {
                lista(saltaPalabras(k + 1, { "ONLY", "LATERAL" }), Derecho::Leer);
                continue;
            }
            if (!simbolo(k + 1, '(') || m_tomadas.contains(k) || esSintaxis(f.mayus))
                continue;
            // Their string argument names a sequence with rights of its own:
            // nextval('pedidos_id_seq') adds the sequence with Usar, currval with Leer. The
            // sequence goes in at once, ahead of the functions, which wait in `llamadas`.
            static const QSet<QString> deSecuencia
                = { QStringLiteral("NEXTVAL"), QStringLiteral("SETVAL"), QStringLiteral("CURRVAL") };
            const QString funcion = f.mayus.section(QLatin1Char('.'), -1);
            if (deSecuencia.contains(funcion) && en(k + 2) && en(k + 2)->tipo == Ficha::Cadena)
                agrega(en(k + 2)->texto,
                       funcion == QLatin1String("CURRVAL") ? Derecho::Leer : Derecho::Usar);
            llamadas.append({ f.texto, Derecho::Ejecutar, true });
        }
        bool bloquea = false;
        for (qsizetype k = 0; k + 1 < m_f.size(); ++k) {
            // Covers FOR UPDATE, FOR SHARE, FOR NO KEY UPDATE and FOR KEY SHARE. PostgreSQL asks
            // for more than SELECT to lock rows, so the tables read also get Modificar.
            if (es(k, "FOR") && (es(k + 1, "UPDATE") || es(k + 1, "SHARE") || es(k + 1, "NO")
                                  || es(k + 1, "KEY")))
                bloquea = true;
        }
        if (bloquea) {
            // A copy, because agrega() appends to m_usos while this loop runs.
            const QList<UsoDeObjeto> leidas = m_usos.mid(primeraLeida);
            for (const UsoDeObjeto &u : leidas) {
                if (u.derecho == Derecho::Leer)
                    agrega(u.nombre, Derecho::Modificar);
            }
        }
        for (const UsoDeObjeto &u : std::as_const(llamadas))
            agrega(u.nombre, u.derecho, true);
    }

    // Constant, so the positions kept in m_tomadas stay valid for the life of the object.
    const QList<Ficha> m_f;
    QSet<qsizetype> m_tomadas; // names already taken as tables
    QList<UsoDeObjeto> m_usos;
};

// The privilege a use needs, as the server's functions name it: of a table
// (or view), and of a sequence.
const char *privilegioTabla(Derecho d)
{
    // For Cambiar the value returned here has no effect: the query decides that case by ownership.
    switch (d) {
    case Derecho::Agregar: return "INSERT";
    case Derecho::Modificar: return "UPDATE";
    case Derecho::Borrar: return "DELETE";
    case Derecho::Vaciar: return "TRUNCATE";
    default: return "SELECT";
    }
}

const char *privilegioSecuencia(Derecho d)
{
    // In PostgreSQL a list separated by commas is satisfied by any one of its privileges, so
    // "USAGE, UPDATE" is denied only to a login that has neither.
    switch (d) {
    case Derecho::Leer: return "SELECT, USAGE";
    case Derecho::Modificar: return "UPDATE";
    default: return "USAGE, UPDATE";
    }
}

QString claseDeRelacion(const QString &relkind)
{
    // The codes are those of pg_class.relkind: "v" a view, "m" a materialized view, "S" a
    // sequence. Any other kind is called a table. The article is included because the text goes
    // straight into a sentence.
    if (relkind == QLatin1String("v") || relkind == QLatin1String("m"))
        return QStringLiteral("la vista");
    if (relkind == QLatin1String("S"))
        return QStringLiteral("la secuencia");
    return QStringLiteral("la tabla");
}

// A name as the statement writes it, without the quotes of a quoted one,
// for the user's text.
QString nombreLegible(const QString &nombre)
{
    QString r = nombre;
    if (r.contains(QLatin1Char('"')))
        r = r.remove(QLatin1Char('"'));
    return r;
}

// What the catalogue says of one use. As built, with nothing found and nothing denied, it is also
// the answer when a query fails, and the search then goes on to the next use.
struct Respuesta
{
    bool hallado = false;   // the catalogue knows the object
    bool negado = false;    // and the login lacks the right
    bool propia = false;    // a function of the program's schema
    PermisoNegado permiso;
};

// Asks PostgreSQL about one use, in three ways: a schema for Crear, a function, or else a
// relation. The name as the statement wrote it is filled in first and gives way to the catalogue's
// spelling for schemas and functions.
Respuesta preguntaPostgres(QSqlDatabase &db, const UsoDeObjeto &u)
{
    Respuesta r;
    r.permiso.derecho = u.derecho;
    r.permiso.objeto = nombreLegible(u.nombre);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (u.derecho == Derecho::Crear) {
        const QString esquema = u.nombre.isEmpty() ? QStringLiteral("public") : u.nombre;
        // to_regnamespace() gives null for an unknown schema instead of an error, so the query
        // returns no row and the object stays as not found.
        if (!q.prepare(QStringLiteral("SELECT n.nspname, pg_catalog.has_schema_privilege(n.oid, "
                                      "'CREATE') FROM pg_catalog.pg_namespace n "
                                      "WHERE n.oid = pg_catalog.to_regnamespace(?)")))
            return r;
        q.addBindValue(esquema);
        if (!q.exec() || !q.next())
            return r;
        r.hallado = true;
        r.negado = !q.value(1).toBool();
        r.permiso.objeto = q.value(0).toString();
        r.permiso.clase = QStringLiteral("el esquema");
        return r;
    }
    if (u.funcion) {
        // Every function of that name the session could call: one it may
        // not run is the one refused.
        const QString nombre = u.nombre.section(QLatin1Char('.'), -1);
        // PostgreSQL folds unquoted names to lower case and keeps quoted ones: Sumar is looked up
        // as sumar, "Sumar" as Sumar.
        const QString buscado = nombre.startsWith(QLatin1Char('"')) ? nombreLegible(nombre)
                                                                     : nombre.toLower();
        // Functions sharing a name are grouped into one row, and bool_and makes the answer false
        // as soon as one of them is not allowed. For Cambiar what counts is belonging to the
        // owner's role, not the right to execute.
        if (!q.prepare(QStringLiteral(
                "SELECT p.proname, bool_and(CASE WHEN ? THEN pg_catalog.pg_has_role(p.proowner, "
                "'USAGE') ELSE pg_catalog.has_function_privilege(p.oid, 'EXECUTE') END), "
                "bool_or(n.nspname = 'public') "
                "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n "
                "ON n.oid = p.pronamespace WHERE p.proname = ? "
                "AND n.nspname IN ('public', 'pg_catalog') GROUP BY p.proname")))
            return r;
        q.addBindValue(u.derecho == Derecho::Cambiar);
        q.addBindValue(buscado);
        if (!q.exec() || !q.next())
            return r;
        r.hallado = true;
        r.negado = !q.value(1).toBool();
        r.propia = q.value(2).toBool();
        r.permiso.objeto = q.value(0).toString();
        r.permiso.clase = QStringLiteral("la función");
        if (u.derecho != Derecho::Cambiar)
            r.permiso.derecho = Derecho::Ejecutar;
        return r;
    }
    // A table whose row policies bind this login (it neither owns it nor
    // passes over them) refuses a write of the rows they keep from him
    // with the state of a missing right.
    if (!q.prepare(QStringLiteral(
            "SELECT c.relkind, CASE WHEN ? THEN pg_catalog.pg_has_role(c.relowner, 'USAGE') "
            "WHEN c.relkind = 'S' THEN pg_catalog.has_sequence_privilege(c.oid, ?) "
            "ELSE pg_catalog.has_table_privilege(c.oid, ?) END, "
            "c.relrowsecurity AND NOT pg_catalog.pg_has_role(c.relowner, 'USAGE') "
            "AND NOT COALESCE((SELECT o.rolbypassrls FROM pg_catalog.pg_roles o "
            "WHERE o.rolname = CAST(pg_catalog.current_user() AS name)), false) "
            "FROM pg_catalog.pg_class c WHERE c.oid = pg_catalog.to_regclass(?)")))
        return r;
    q.addBindValue(u.derecho == Derecho::Cambiar);
    q.addBindValue(QLatin1String(privilegioSecuencia(u.derecho)));
    q.addBindValue(QLatin1String(privilegioTabla(u.derecho)));
    // Goes with its quotes and schema, since to_regclass() reads a name by the rules of a
    // statement. A name it does not know, such as that of a WITH query, gives no row.
    q.addBindValue(u.nombre);
    if (!q.exec() || !q.next())
        return r;
    r.hallado = true;
    r.negado = !q.value(1).toBool();
    r.permiso.clase = claseDeRelacion(q.value(0).toString());
    // Policies are blamed only for writes, and only when the right itself is held; a missing right
    // is the plainer cause and comes first.
    r.permiso.reservado = !r.negado && q.value(2).toBool()
        && (u.derecho == Derecho::Agregar || u.derecho == Derecho::Modificar
            || u.derecho == Derecho::Borrar);
    // Only an insert the login has the right to make goes on to the sequences; the other cases are
    // settled here.
    if (r.negado || u.derecho != Derecho::Agregar)
        return r;
    q.finish();
    // A new row's number drawn from a sequence of the table's own (a
    // column's default): its right is checked as the row is written.
    if (!q.prepare(QStringLiteral(
            "SELECT s.relname FROM pg_catalog.pg_depend d JOIN pg_catalog.pg_class s "
            "ON s.oid = d.objid WHERE d.classid = 'pg_catalog.pg_class'::pg_catalog.regclass "
            "AND d.refobjid = pg_catalog.to_regclass(?) AND d.deptype = 'a' "
            "AND CASE WHEN s.relkind = 'S' THEN NOT pg_catalog.has_sequence_privilege(s.oid, "
            "'USAGE, UPDATE') ELSE false END ORDER BY s.relname LIMIT 1")))
        return r;
    q.addBindValue(u.nombre);
    if (q.exec() && q.next()) {
        // The answer now names the sequence instead of the table. If the query fails or finds
        // none, the table's answer stands as it was.
        r.permiso = { q.value(0).toString(), QStringLiteral("la secuencia"), Derecho::Usar };
        r.negado = true;
    }
    return r;
}

// SQLite keeps no rights per user, so `negado` stays false here. What it tells is whether the name
// is a table or a view, which lets BuscaPermisoNegado pick the first real one.
Respuesta preguntaSQLite(QSqlDatabase &db, const UsoDeObjeto &u)
{
    Respuesta r;
    r.permiso = { nombreLegible(u.nombre), QString(), u.derecho };
    if (u.funcion || u.derecho == Derecho::Crear)
        return r;
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE "
                                  "AND type IN ('table', 'view')")))
        return r;
    // Only the last part is compared, as sqlite_master holds names without a schema: main.pedidos
    // is looked up as pedidos.
    q.addBindValue(nombreLegible(u.nombre).section(QLatin1Char('.'), -1));
    if (q.exec() && q.next()) {
        r.hallado = true;
        r.permiso.clase = q.value(0).toString() == QLatin1String("view")
            ? QStringLiteral("la vista")
            : QStringLiteral("la tabla");
    }
    return r;
}

// The preposition belongs to the verb, since the class with its article follows it: "borrar datos
// de" and "la tabla" make one phrase.
QString verbo(Derecho d)
{
    switch (d) {
    case Derecho::Leer: return QStringLiteral("leer");
    case Derecho::Agregar: return QStringLiteral("agregar datos a");
    case Derecho::Modificar: return QStringLiteral("modificar");
    case Derecho::Borrar: return QStringLiteral("borrar datos de");
    case Derecho::Vaciar: return QStringLiteral("vaciar");
    case Derecho::Usar: return QStringLiteral("usar");
    case Derecho::Ejecutar: return QStringLiteral("ejecutar");
    case Derecho::Cambiar: return QStringLiteral("cambiar la estructura o los permisos de");
    case Derecho::Crear: return QStringLiteral("crear objetos en");
    }
    return QStringLiteral("usar");
}

} // namespace

// Works on the text alone, without a connection; a statement that is empty or holds only comments
// gives an empty list.
QList<UsoDeObjeto> UsosDeSentencia(const QString &sql)
{
    return Lector(sql).usos();
}

// A use whose right is missing ends the search at once. Otherwise the answer is, in this order,
// the first write kept back by row policies, the first table known, the first function of the
// public schema, and at last an empty object. Without an open connection nothing can be asked, and
// the first object named that is not a function is taken.
PermisoNegado BuscaPermisoNegado(QSqlDatabase db, Motor motor, const QString &sql)
{
    const QList<UsoDeObjeto> usos = UsosDeSentencia(sql);
    const bool puede = db.isValid() && db.isOpen();
    if (puede && motor == Motor::PostgreSQL) {
        // Without the schema's right every name in it is unknown to the
        // session: that is what was refused.
        QSqlQuery q(db);
        // If this query fails, the search goes on with the names of the statement.
        if (q.exec(QStringLiteral("SELECT pg_catalog.has_schema_privilege('public', 'USAGE')"))
            && q.next() && !q.value(0).toBool())
            return { QStringLiteral("public"), QStringLiteral("el esquema"), Derecho::Usar };
    }
    std::optional<PermisoNegado> primero;
    std::optional<PermisoNegado> primeraFuncion;
    std::optional<PermisoNegado> reservado;
    for (const UsoDeObjeto &u : usos) {
        Respuesta r;
        if (!puede)
            // The program's statements name tables; its views are on
            // servers whose catalogue says so.
            r.permiso = { nombreLegible(u.nombre),
                u.derecho == Derecho::Crear ? QString() : QStringLiteral("la tabla"), u.derecho };
        else if (motor == Motor::PostgreSQL)
            r = preguntaPostgres(db, u);
        else
            r = preguntaSQLite(db, u);
        if (r.negado)
            return r.permiso;
        // No right missing, and rows its policies keep from the login: what
        // refused the write, unless a right turns out to be missing.
        if (!reservado && r.permiso.reservado)
            reservado = r.permiso;
        // The first table the catalogue knows, or with none asked, the
        // first the statement names: a function it calls is named when it
        // is the one refused, or when the statement names no table.
        if (!primero && !u.funcion && (r.hallado || !puede))
            primero = r.permiso;
        // Without a table, the program's own function it calls.
        if (!primeraFuncion && u.funcion && r.propia)
            primeraFuncion = r.permiso;
    }
    if (reservado)
        return *reservado;
    // The empty object with Leer is what TextoPermisoNegado words as "hacer esa operación en la
    // base de datos".
    return primero.value_or(
        primeraFuncion.value_or(PermisoNegado { QString(), QString(), Derecho::Leer }));
}

// For the table pedidos with Borrar, `que` becomes: borrar datos de la tabla "pedidos". An empty
// object gets a general phrase instead, as there is no name to put between quotes.
QString TextoPermisoNegado(const PermisoNegado &p, const QString &destino, const QString &usuario)
{
    QString que;
    if (p.objeto.isEmpty() && p.derecho == Derecho::Crear)
        que = QStringLiteral("crear objetos en la base de datos");
    else if (p.objeto.isEmpty())
        que = QStringLiteral("hacer esa operación en la base de datos");
    else {
        que = verbo(p.derecho) + QLatin1Char(' ')
            + (p.clase.isEmpty() ? QStringLiteral("el objeto") : p.clase);
        // Spanish contracts these pairs: "agregar datos a el objeto" becomes "agregar datos al
        // objeto". It is done before the object's name is added, so that a name holding the same
        // words is left as it is.
        que.replace(QStringLiteral(" a el "), QStringLiteral(" al "))
            .replace(QStringLiteral(" de el "), QStringLiteral(" del "));
        que += QStringLiteral(" \"") + p.objeto + QLatin1Char('"');
    }
    // A blank user name gives "a su usuario", so the sentence never shows an empty pair of quotes.
    const QString quien = usuario.trimmed().isEmpty()
        ? QStringLiteral("a su usuario")
        : QStringLiteral("al usuario \"") + usuario.trimmed() + QLatin1Char('"');
    // Kept from him on purpose: nothing for the administrator to give.
    if (p.reservado)
        return QStringLiteral("No tiene permiso para ") + que + QStringLiteral(" (") + destino
            + QStringLiteral(") en esas filas: la base de datos se las reserva a propósito a "
                             "otro login (al dueño de la base, o al usuario de cada fila) y no "
                             "se las deja escribir ")
            + quien
            + QStringLiteral(". No es un permiso que falte: el administrador no debe darlo.");
    return QStringLiteral("No tiene permiso para ") + que + QStringLiteral(" (") + destino
        + QStringLiteral("): el servidor de la base de datos no se lo da ") + quien
        + QStringLiteral(". Pida al administrador de la base de datos que le dé ese permiso.");
}

// Replaces the former callback; null turns the notices off.
void setAnotadorPermisoNegado(AnotadorPermisoNegado anotador)
{
    g_anotador.store(anotador);
}

void AnotaPermisoNegado(const QString &texto, const QString &servidor)
{
    // Loaded once into a local, so the pointer tested is the one called even if another thread
    // changes it in between.
    if (const AnotadorPermisoNegado anotador = g_anotador.load())
        anotador(texto, servidor);
}

} // namespace tarvisol::db
