/*
 * Runs a flow once without failure, then repeats it for each statement counted there with that
 * statement made to fail, and returns as text whatever went wrong: nobody told, a transaction left
 * open, rows left over or lost. Recorre drives the walk: it puts the first snapshot back, corre
 * runs the flow and answers its boxes, and compara sets the resulting rows against the snapshots
 * taken before and after the failure-free run. Those snapshots, their texts and the run's times
 * must therefore exist before the first comparison. On PostgreSQL some statements are also refused
 * a permission, and revisaNegativa reads what the user was told.
 */
#include "support/RecorridoDeFallas.h"

#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <dlfcn.h>

#include <optional>

using namespace tarvisol;
using db::ClsBaseDatos;
using db::Motor;

namespace prueba {

namespace {

// Leaves out SQLite's statistics tables but keeps sqlite_sequence, whose counters have to be put
// back between runs. On PostgreSQL only the public schema is listed.
QStringList tablasDe(ClsBaseDatos &s)
{
    const db::Recordset rs = s.AbrirRecordset(s.motor() == Motor::SQLite
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                             "AND name NOT LIKE 'sqlite_stat%' ORDER BY name")
            : QStringLiteral("SELECT tablename FROM pg_catalog.pg_tables "
                             "WHERE schemaname = 'public' ORDER BY tablename"));
    QStringList r;
    for (const QVariantList &f : rs.Filas())
        r << f.value(0).toString();
    return r;
}

// Returns, in lower case, the columns whose values the engine hands out. clave leaves them out of
// the comparison, because a failed attempt may use up a number and give the same row another id.
QStringList identidadDe(ClsBaseDatos &s, const QString &tabla)
{
    QStringList r;
    if (s.motor() == Motor::SQLite) {
        const db::Recordset rs = s.AbrirRecordset(
            QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), { tabla });
        int pks = 0;
        QString candidata;
        for (const QVariantList &f : rs.Filas()) {
            // pk is the column's place in the primary key, counted from 1, and 0 outside it. A key
            // of two columns gives pks = 2 and no identity: SQLite numbers rows by itself only for
            // a single INTEGER key.
            if (f.value(2).toInt() > 0) {
                ++pks;
                if (f.value(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive)
                    == 0)
                    candidata = f.value(0).toString();
            }
        }
        if (pks == 1 && !candidata.isEmpty())
            r << candidata.toLower();
        return r;
    }
    // Covers both ways of numbering in PostgreSQL: identity columns, and columns whose default
    // calls nextval on a sequence.
    const db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT a.attname FROM pg_catalog.pg_attribute a "
                       "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid "
                       "AND d.adnum = a.attnum "
                       "WHERE n.nspname = 'public' AND c.relname = ? AND a.attnum > 0 "
                       "AND NOT a.attisdropped AND (a.attidentity <> '' OR "
                       "pg_catalog.pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%')"),
        { tabla });
    for (const QVariantList &f : rs.Filas())
        r << f.value(0).toString().toLower();
    return r;
}

// Answers given to the error boxes of one run.
class AvisosDelRecorrido : public Avisos
{
public:
    // Takes the place of the installed box handler for as long as the object lives; the destructor
    // puts the former one back. It must therefore be created before the flow starts and outlive
    // it.
    AvisosDelRecorrido()
        : m_anterior(instalarAvisos(this))
    {
    }
    ~AvisosDelRecorrido() override { instalarAvisos(m_anterior); }

    RecorridoDeFallas::Respuesta respuesta = RecorridoDeFallas::Abortar;
    std::function<int(const QString &, int)> responde;
    std::function<QString(const QString &, const QString &, bool *)> respondeTexto;
    std::function<void(const QString &)> alMostrar;
    QStringList textos;
    // Boxes that offered a retry. When a run ends with 0, Recorre does not try the other answers
    // at that position.
    int cajasDeError = 0;

    int MsgBox(const QString &texto, int botones, const QString &titulo) override
    {
        textos << texto;
        // Called before the box is answered, so that the callback sees the session as it stands
        // while a user would be reading.
        if (alMostrar)
            alMostrar(texto);
        // The low four bits hold the set of buttons and the higher ones the icon and default
        // button: Yes/No with a question icon is 4 + 32 = 36, and 36 & 0xF gives 4 again.
        const int clase = botones & 0xF;
        if (clase == vb::vbAbortRetryIgnore || clase == vb::vbRetryCancel) {
            // The answer chosen goes to the first error box only: a retry
            // that fails again is left, so that no run turns in circles.
            const bool primera = cajasDeError++ == 0;
            const RecorridoDeFallas::Respuesta r = primera ? respuesta : RecorridoDeFallas::Abortar;
            // This box has no Ignore button, so Ignorar and Abortar both end in Cancel.
            if (clase == vb::vbRetryCancel)
                return r == RecorridoDeFallas::Reintentar ? vb::vbRetry : vb::vbCancel;
            return r == RecorridoDeFallas::Reintentar ? vb::vbRetry
                : r == RecorridoDeFallas::Ignorar     ? vb::vbIgnore
                                                      : vb::vbAbort;
        }
        Q_UNUSED(titulo);
        if (responde)
            return responde(texto, botones);
        // Without a callback of the test a question is answered yes, so that the flow goes on to
        // the statements behind it.
        switch (clase) {
        case vb::vbYesNo:
        case vb::vbYesNoCancel:
            return vb::vbYes;
        default:
            return vb::vbOK;
        }
    }
    QString InputBox(const QString &texto, const QString &titulo, const QString &propuesta,
        bool *aceptado) override
    {
        textos << texto;
        Q_UNUSED(titulo);
        // Without a callback the proposed text is accepted unchanged.
        if (respondeTexto)
            return respondeTexto(texto, propuesta, aceptado);
        *aceptado = true;
        return propuesta;
    }

private:
    Avisos *m_anterior = nullptr;
};

// The size in bytes serves as a mark: taken before a run, it tells lineasNuevasLog where that
// run's lines begin. A log that does not exist yet counts as 0.
qint64 tamanoLog()
{
    return QFile(ModGlobal::RutaLogErrores()).size();
}

// Gives what was appended after the mark `desde`, and an empty string when the log cannot be
// opened or has not grown.
QString lineasNuevasLog(qint64 desde)
{
    QFile f(ModGlobal::RutaLogErrores());
    if (!f.open(QIODevice::ReadOnly) || f.size() <= desde)
        return QString();
    f.seek(desde);
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Where each failed statement was sent from: the first frame of its stack
// in the program's sources outside the session, "file:line", or the object
// file and offsets. Read with addr2line from the frames' object files, once
// per object file for every stack (a run of addr2line costs seconds on a
// large test program, a walk has dozens of positions).
QStringList origenes(const QVector<QVector<void *>> &pilas)
{
    struct Marco
    {
        QString archivo;
        QString direccion;
    };
    QVector<QVector<Marco>> marcos(pilas.size());
    QHash<QString, QStringList> porArchivo; // unique addresses, in the order met
    QStringList orden;
    for (int i = 0; i < pilas.size(); ++i) {
        for (void *p : pilas.at(i)) {
            Dl_info info;
            // A frame that belongs to no loaded object file cannot be looked up and is dropped
            // from its stack.
            if (!dladdr(p, &info) || !info.dli_fname)
                continue;
            const QString archivo = QString::fromLocal8Bit(info.dli_fname);
            // addr2line wants the offset within the object file, and a frame holds the address to
            // return to, just after the call. Subtracting one more byte lands inside the call:
            // 0x401235 with base 0x400000 gives 0x1234. Without it the line found could be that of
            // the next statement.
            const QString direccion
                = QStringLiteral("0x%1").arg(quintptr(p) - quintptr(info.dli_fbase) - 1, 0, 16);
            if (!porArchivo.contains(archivo))
                orden << archivo;
            // Each address is asked for once per object file, however many stacks pass through it.
            if (!porArchivo.value(archivo).contains(direccion))
                porArchivo[archivo] << direccion;
            marcos[i].append({ archivo, direccion });
        }
    }
    QHash<QString, QString> lineaDe; // archivo + direccion -> addr2line's line
    for (const QString &archivo : std::as_const(orden)) {
        const QStringList direcciones = porArchivo.value(archivo);
        QProcess addr2line;
        addr2line.start(QStringLiteral("addr2line"),
            QStringList { QStringLiteral("-e"), archivo } + direcciones);
        // If addr2line is missing or too slow, the stacks through this file fall back to raw
        // offsets; the walk itself does not fail.
        if (!addr2line.waitForFinished(60000))
            continue;
        const QStringList lineas
            = QString::fromLocal8Bit(addr2line.readAllStandardOutput()).split(QLatin1Char('\n'));
        // addr2line prints one line per address in the order given, so the k-th line answers the
        // k-th address.
        for (int k = 0; k < direcciones.size() && k < lineas.size(); ++k)
            lineaDe.insert(archivo + QLatin1Char('@') + direcciones.at(k), lineas.at(k));
    }
    QStringList r;
    for (const QVector<Marco> &pila : std::as_const(marcos)) {
        // The object files in the order the stack meets them, each one's
        // frames in stack order, as one run per stack read them.
        QStringList archivos;
        for (const Marco &m : pila)
            if (!archivos.contains(m.archivo))
                archivos << m.archivo;
        QString hallado;
        QStringList crudo;
        for (const QString &archivo : std::as_const(archivos)) {
            QStringList direcciones;
            for (const Marco &m : pila)
                if (m.archivo == archivo)
                    direcciones << m.direccion;
            // Kept in case no frame leads to a source line: object file and offsets, which can
            // still be looked up by hand.
            crudo << archivo + QLatin1Char('+') + direcciones.join(QLatin1Char('+'));
            for (const QString &d : std::as_const(direcciones)) {
                const QString l = lineaDe.value(archivo + QLatin1Char('@') + d);
                const int src = l.indexOf(QLatin1String("/src/"));
                // An address without debug information has no "/src/" in its line. Frames of the
                // database class are passed over because they would name the same few lines for
                // every statement instead of the caller.
                if (src < 0 || l.contains(QLatin1String("/src/platform/database/ClsBaseDatos")))
                    continue;
                // Keeps the path from "src/" on and cuts what follows a space: "/x/src/a/b.cpp:120
                // (discriminator 3)" becomes "src/a/b.cpp:120".
                hallado = l.mid(src + 1).section(QLatin1Char(' '), 0, 0);
                break;
            }
            if (!hallado.isEmpty())
                break;
        }
        // One entry per stack, in the order of `pilas`; the marks of marcaDeLugar count on these
        // positions.
        r << (hallado.isEmpty() ? crudo.join(QLatin1Char(' ')) : hallado);
    }
    return r;
}

// A position's place in the texts until the stacks are read: replaced by
// `origenes`' answer at the end of the walk.
QString marcaDeLugar(int i)
{
    // The control character on both sides keeps the mark of place 1 from being found inside that
    // of place 12.
    return QChar(0x1) + QString::number(i) + QChar(0x1);
}

QString conLugares(QString texto, const QStringList &lugares)
{
    for (int i = lugares.size() - 1; i >= 0; --i)
        texto.replace(marcaDeLugar(i), lugares.at(i));
    return texto;
}

// The lines of the report of every position walked, when the environment
// names its file (TARVISOL_INFORME_FALLAS): flow, position, answer, told,
// where the statement was sent from, the statement.
void informa(const QString &linea)
{
    const QString ruta = qEnvironmentVariable("TARVISOL_INFORME_FALLAS");
    if (ruta.isEmpty())
        return;
    QFile f(ruta);
    // Appending line by line lets several flows share one report. If the file cannot be opened,
    // the line is dropped and the walk goes on.
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write(linea.toUtf8() + '\n');
}

// Whether the server could refuse a statement a right: it names a table,
// a view or a sequence (a transaction's words, the clock and the locks of
// the session are everyone's).
bool puedeNegarse(const QString &sentencia)
{
    // Goes by words alone: "SELECT 1" names no object, so no right can be refused, while "DELETE
    // FROM t" qualifies through FROM.
    static const QRegularExpression objeto(
        QStringLiteral("\\b(FROM|JOIN|INTO|UPDATE|TABLE|nextval)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Anchored at the start, so that only the statement's own verb rules it out and not the same
    // word further on.
    static const QRegularExpression transaccion(
        QStringLiteral("^\\s*(BEGIN|COMMIT|ROLLBACK|SAVEPOINT|RELEASE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return objeto.match(sentencia).hasMatch() && !transaccion.match(sentencia).hasMatch();
}

} // namespace

// Lists the tables that the statements write to, in lower case, sorted and without repeats.
// Quotes, brackets and the public schema are dropped: INSERT INTO public."V_TA_CAJAS" gives
// v_ta_cajas. The walk uses the list to restore and photograph only those tables.
QStringList TablasEscritas(const QStringList &sentencias)
{
    static const QRegularExpression escribe(
        QStringLiteral(
            "\\b(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|DELETE|REPLACE\\s+INTO)\\s+"
            "(?:ONLY\\s+)?[\\[\"]?(?:public[\\]\"]?\\.[\\[\"]?)?([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> r;
    for (const QString &s : sentencias) {
        auto it = escribe.globalMatch(s);
        // One text may hold several writes, so the search goes on after the first match.
        while (it.hasNext())
            r.insert(it.next().captured(1).toLower());
    }
    QStringList l(r.begin(), r.end());
    l.sort();
    return l;
}

// ------------------------------------------------------------------ FotoDeBase

FotoDeBase FotoDeBase::Toma(ClsBaseDatos &s, const QStringList &tablas)
{
    // An empty list takes every table; otherwise only the named ones are read, whatever their
    // case. All rows are held in memory.
    FotoDeBase f;
    const QStringList todas = tablasDe(s);
    for (const QString &t : todas) {
        if (!tablas.isEmpty() && !tablas.contains(t.toLower(), Qt::CaseInsensitive))
            continue;
        const db::Recordset rs
            = s.AbrirRecordset(QStringLiteral("SELECT * FROM ") + ClsBaseDatos::Identificador(t));
        Tabla tabla;
        tabla.columnas = rs.Campos();
        tabla.filas = rs.Filas();
        tabla.identidad = identidadDe(s, t);
        f.m_tablas.insert(t.toLower(), tabla);
        f.m_nombres.insert(t.toLower(), t);
        if (s.motor() == Motor::PostgreSQL) {
            for (const QString &c : tabla.identidad) {
                // The table goes in as a quoted identifier because PostgreSQL parses that argument
                // as one. A column whose sequence is not tied to it gives an empty text and is
                // skipped.
                const QString secuencia
                    = s.AbrirRecordset(
                           QStringLiteral("SELECT pg_catalog.pg_get_serial_sequence(?, ?)"),
                           { QStringLiteral("public.") + ClsBaseDatos::Identificador(t), c })
                          .Texto(0);
                if (secuencia.isEmpty())
                    continue;
                const db::Recordset v = s.AbrirRecordset(
                    QStringLiteral("SELECT last_value, is_called FROM ") + secuencia);
                // Both values are needed to put a sequence back: 7 with is_called true hands out 8
                // next, 7 with false hands out 7.
                f.m_secuencias.insert(secuencia, { v.Valor(0).toLongLong(), v.Valor(1).toBool() });
            }
        }
    }
    s.Errors().Clear();
    return f;
}

// Looks up in any case and gives null for a table that was not photographed. The pointer leads
// into this snapshot, so it must not be used after the snapshot is gone.
const FotoDeBase::Tabla *FotoDeBase::tabla(const QString &nombre) const
{
    auto it = m_tablas.constFind(nombre.toLower());
    return it == m_tablas.constEnd() ? nullptr : &*it;
}

bool FotoDeBase::Restaura(ClsBaseDatos &s, const QStringList &tablas) const
{
    // Everything goes in one transaction: either all the tables and sequences come back or the
    // database stays as it was.
    if (!s.IniciarTransaccion())
        return false;
    bool ok = true;
    for (const QString &t : tablas) {
        const Tabla *tabla = this->tabla(t);
        // `tablas` comes from a word search and can hold something that is no table, such as the
        // SET of "DO UPDATE SET"; names without a snapshot are passed over.
        if (!tabla)
            continue;
        const QString nombre = ClsBaseDatos::Identificador(m_nombres.value(t.toLower()));
        ok = ok && s.Ejecutar(QStringLiteral("DELETE FROM ") + nombre);
        QStringList columnas;
        for (const QString &c : tabla->columnas)
            columnas << ClsBaseDatos::Identificador(c);
        const QString insert = QStringLiteral("INSERT INTO ") + nombre + QStringLiteral(" (")
            + columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
            + ClsBaseDatos::Marcas(columnas.size()) + QLatin1Char(')');
        // Rows go back with all their columns, ids included, so each run starts from the same
        // keys. After the first failure nothing more is sent.
        for (const QVariantList &fila : tabla->filas)
            ok = ok && s.Ejecutar(insert, fila);
    }
    // All the sequences photographed are set, not just those of `tablas`: PostgreSQL does not undo
    // nextval on a rollback, so a run that left no row may still have moved one.
    for (auto it = m_secuencias.constBegin(); ok && it != m_secuencias.constEnd(); ++it) {
        ok = s.Ejecutar(QStringLiteral("SELECT pg_catalog.setval(?, ?, ")
                + (it.value().second ? QStringLiteral("true)") : QStringLiteral("false)")),
            { it.key(), it.value().first });
    }
    if (!ok) {
        s.DeshacerTransaccion();
        return false;
    }
    return s.ConfirmarTransaccion();
}

// ----------------------------------------------------------- RecorridoDeFallas

struct RecorridoDeFallas::Corrida
{
    // The count of the failure set in corre: the statements seen and, when one failed, its text,
    // its stack and the engine's message.
    db::RecuentoDeFallas recuento;
    QStringList textos; // boxes shown
    QString log; // lines the error log got
    QStringList otros; // other ways the flow told
    int cajasDeError = 0;
    QStringList defectos; // faults seen while it ran
    // The span of the run; clave uses it to recognise times that were written because the run took
    // place just then.
    QDateTime desde, hasta;
};

// The flow works on `sesion`; snapshots and restores go through `base`, before the failure is set
// or after it is taken away.
RecorridoDeFallas::RecorridoDeFallas(ClsBaseDatos &sesion, ClsBaseDatos &base)
    : m_sesion(sesion)
    , m_base(base)
{
}

// For a column whose value may differ between two runs for reasons other than the failure. Kept in
// lower case, as clave looks it up.
void RecorridoDeFallas::ignoraColumna(const QString &tabla, const QString &columna)
{
    m_ignoradas[tabla.toLower()] << columna.toLower();
}

void RecorridoDeFallas::ignoraTabla(const QString &tabla)
{
    m_tablasIgnoradas << tabla.toLower();
}

// Runs the flow with the statement `posicion` failing, counted from 1; Recorre passes 0 for the
// run without failure. Whatever corre itself sends to the server goes before the failure is set or
// after it is removed, so that only the flow's statements are counted.
RecorridoDeFallas::Corrida RecorridoDeFallas::corre(const std::function<void()> &flujo,
    quint64 posicion, Respuesta respuesta, db::ClaseDeFalla claseDeLaCorrida,
    const QString &idiomaServidor)
{
    Corrida c;
    AvisosDelRecorrido avisos;
    avisos.respuesta = respuesta;
    avisos.responde = responde;
    avisos.respondeTexto = respondeTexto;
    // A box shown inside a transaction would hold its locks for as long as the user takes to
    // answer, so it counts as a defect.
    avisos.alMostrar = [&](const QString &texto) {
        if (m_sesion.EnTransaccion())
            c.defectos << QStringLiteral("una caja con la transacción abierta: ") + texto;
    };
    // Messages already there are subtracted at the end; only texts that are new count as told by
    // this run.
    const QStringList otrosAntes = otrosAvisos ? otrosAvisos() : QStringList();
    const qint64 log = tamanoLog();
    // A connection the run before lost (at its last statement) is opened
    // again now, before the count starts: its reopening would otherwise
    // count as the flow's first statements and move every position.
    m_sesion.AbrirRecordset(QStringLiteral("SELECT 1"));
    m_sesion.Errors().Clear();
    // The server's messages in another language, for this run only: the
    // test login may set them (scripts/pg-prueba.sh grants it).
    if (!idiomaServidor.isEmpty()) {
        QSqlQuery idioma(m_sesion.baseQt());
        if (!idioma.exec(QStringLiteral("SET lc_messages = '%1'").arg(idiomaServidor)))
            c.defectos << QStringLiteral("no se pudo poner el servidor en %1: %2")
                              .arg(idiomaServidor, idioma.lastError().text());
    }
    db::SentenciaQueFalla falla;
    falla.posicion = posicion;
    falla.patron = patron;
    falla.clase = claseDeLaCorrida;
    c.desde = QDateTime::currentDateTime();
    db::setSentenciaQueFalla(falla);
    flujo();
    // Work the flow left queued runs while the failure is still set and `avisos` still answers, so
    // it belongs to this run and not to the next.
    QCoreApplication::processEvents();
    c.recuento = db::RecuentoSentenciaQueFalla();
    db::setSentenciaQueFalla(std::nullopt);
    c.hasta = QDateTime::currentDateTime();
    // Noted as a defect and then undone, since the open transaction would otherwise carry over
    // into the next run and could block the restore with its locks.
    if (m_sesion.EnTransaccion()) {
        c.defectos << QStringLiteral("la transacción quedó abierta");
        m_sesion.DeshacerTransaccion();
    }
    m_sesion.Errors().Clear();
    if (!idiomaServidor.isEmpty())
        QSqlQuery(m_sesion.baseQt()).exec(QStringLiteral("RESET lc_messages"));
    c.textos = avisos.textos;
    c.cajasDeError = avisos.cajasDeError;
    c.log = lineasNuevasLog(log);
    if (otrosAvisos) {
        const QStringList despues = otrosAvisos();
        for (const QString &t : despues) {
            if (!otrosAntes.contains(t))
                c.otros << t;
        }
    }
    return c;
}

// Turns a row into text, so that rows of different runs can be counted as equal. A row with
// idcajas 01 and descripcion Central gives "idcajas=01" and "descripcion=Central", joined by the
// unit separator 0x1f, which compara later shows as "; ".
QString RecorridoDeFallas::clave(const QString &tabla, const QStringList &columnas,
    const QVariantList &fila, const QDateTime &desde, const QDateTime &hasta) const
{
    const QStringList ignoradas = m_ignoradas.value(tabla);
    const FotoDeBase::Tabla *t = m_inicial.tabla(tabla);
    QStringList partes;
    for (int i = 0; i < columnas.size(); ++i) {
        const QString col = columnas.at(i).toLower();
        if (ignoradas.contains(col) || (t && t->identidad.contains(col)))
            continue;
        QString texto = db::Recordset::ATexto(fila.value(i));
        // The moment the run took place is no value the flow chose (as the
        // engine keeps a date, or as the program writes one into a text);
        // stored to the minute, it may stand before the run's start.
        if (texto.size() >= 19
            && !m_textosIniciales.value(tabla + QChar(0x1f) + col).contains(texto)) {
            // The range opens at the full minute, less two seconds. For a run begun at 10:15:42, a
            // stored 10:15:00 lies after 10:14:58 and becomes "<ahora>", the same text as in any
            // other run. A text the column already held at the start is compared as it is.
            const QDateTime minuto(desde.date(), QTime(desde.time().hour(), desde.time().minute()));
            for (const char *forma : { "yyyy-MM-dd HH:mm:ss", "dd/MM/yyyy HH:mm:ss" }) {
                const QDateTime cuando
                    = QDateTime::fromString(texto.left(19), QLatin1String(forma));
                if (cuando.isValid() && cuando >= minuto.addSecs(-2)
                    && cuando <= hasta.addSecs(2)) {
                    texto = QStringLiteral("<ahora>");
                    break;
                }
            }
        }
        partes << col + QLatin1Char('=') + texto;
    }
    return partes.join(QChar(0x1f));
}

// Compares each table as counts of equal rows, so order does not matter and duplicates do. A
// failed run may stop anywhere between the state before the flow and the state the failure-free
// run leaves, but not outside it; some answers narrow that further.
QStringList RecorridoDeFallas::compara(
    const FotoDeBase &final, Respuesta respuesta, bool huboCaja) const
{
    QStringList defectos;
    for (const QString &t : final.Tablas()) {
        // SQLite's table of the last ids given is a counter, as the ids are.
        if (m_tablasIgnoradas.contains(t) || t == QLatin1String("sqlite_sequence"))
            continue;
        const FotoDeBase::Tabla *fin = final.tabla(t);
        const FotoDeBase::Tabla *ini = m_inicial.tabla(t);
        const FotoDeBase::Tabla *lim = m_limpia.tabla(t);
        QHash<QString, int> inicial, limpia, ahora;
        // SQLite's counter of a table left out goes with it.
        const auto contador = [&](const FotoDeBase::Tabla *tabla, const QVariantList &f) {
            if (t != QLatin1String("sqlite_sequence"))
                return false;
            const int i = tabla->columnas.indexOf(QStringLiteral("name"));
            return i >= 0 && m_tablasIgnoradas.contains(f.value(i).toString().toLower());
        };
        if (ini) {
            // No time has passed for these rows: their texts are those of the first snapshot, so
            // clave leaves their dates as they are.
            for (const QVariantList &f : ini->filas)
                if (!contador(ini, f))
                    ++inicial[clave(t, ini->columnas, f, m_desdeLimpia, m_desdeLimpia)];
        }
        if (lim) {
            for (const QVariantList &f : lim->filas)
                if (!contador(lim, f))
                    ++limpia[clave(t, lim->columnas, f, m_desdeLimpia, m_hastaLimpia)];
        }
        for (const QVariantList &f : fin->filas)
            if (!contador(fin, f))
                ++ahora[clave(t, fin->columnas, f, m_desde, m_hasta)];
        // The upper limit is the larger count. With 1 such row at the start and 3 after the
        // failure-free run, 1 to 3 are accepted and a fourth is a defect.
        for (auto it = ahora.constBegin(); it != ahora.constEnd(); ++it) {
            if (it.value() > qMax(inicial.value(it.key()), limpia.value(it.key())))
                defectos << QStringLiteral("%1: una fila que ni estaba ni deja la corrida sin "
                                           "falla: %2")
                                .arg(t,
                                    QString(it.key()).replace(QChar(0x1f), QStringLiteral("; ")));
        }
        // The lower limit is the smaller count: a row that the flow deletes (1 at the start, 0
        // afterwards) may be gone, but one that both states hold must still be there.
        for (auto it = inicial.constBegin(); it != inicial.constEnd(); ++it) {
            if (ahora.value(it.key()) < qMin(it.value(), limpia.value(it.key())))
                defectos << QStringLiteral("%1: falta una fila que la corrida sin falla deja: %2")
                                .arg(t,
                                    QString(it.key()).replace(QChar(0x1f), QStringLiteral("; ")));
        }
        // A retry has to complete the work, so nothing short of the failure-free result will do.
        if (respuesta == Reintentar && huboCaja && ahora != limpia)
            defectos << QStringLiteral("%1: tras Reintentar no queda como sin la falla").arg(t);
        // Holds only for a flow that is a single operation; one made of several may rightly keep
        // those finished before the failure. Without an error box nobody chose to abort.
        if (respuesta == Abortar && unaOperacion && huboCaja && ahora != inicial)
            defectos << QStringLiteral("%1: tras Abortar quedó algo de la operación").arg(t);
    }
    return defectos;
}

// Judges a run in which the server refused a permission: the user must be told in the program's
// words which right is missing, on what and whom to ask, while the server's own words go to the
// log.
QStringList RecorridoDeFallas::revisaNegativa(const Corrida &c) const
{
    // These phrases are compared letter by letter with the boxes, so a change of wording in the
    // program has to be made here too.
    static const QString negado = QStringLiteral("No tiene permiso para");
    static const QString pide
        = QStringLiteral("Pida al administrador de la base de datos que le dé ese permiso");
    // Takes the first quoted name after the phrase: No tiene permiso para leer "ventas" gives
    // ventas. A parenthesis before the quotes stops the match.
    static const QRegularExpression objeto(
        QStringLiteral("No tiene permiso para [^\"(]*\"([^\"]+)\""));
    QStringList defectos;
    // The server's own words: its first line, which names the object in
    // the server's language.
    const QString servidor = c.recuento.textoMotor.section(QLatin1Char('\n'), 0, 0).simplified();
    QStringList nuevas;
    bool dicho = false;
    for (const QString &t : c.textos) {
        // Boxes that the failure-free run shows as well say nothing about the refusal.
        if (m_textosLimpios.contains(t))
            continue;
        const QString caja = t.simplified();
        nuevas << caja;
        if (!servidor.isEmpty() && caja.contains(servidor))
            defectos << QStringLiteral("una caja muestra las palabras del servidor: ") + caja;
        // A box that goes with the one that told it (what was not done)
        // need not tell it again.
        if (!caja.contains(negado))
            continue;
        dicho = true;
        if (!caja.contains(pide))
            defectos << QStringLiteral("una caja no dice que el administrador da el permiso: ")
                    + caja;
        const QString nombrado = objeto.match(caja).captured(1);
        // Only the part after the last point is searched for, because a box may say public.ventas
        // where the statement says just ventas.
        if (nombrado.isEmpty())
            defectos << QStringLiteral("una caja no nombra lo que se negó: ") + caja;
        else if (!c.recuento.sentencia.contains(nombrado.section(QLatin1Char('.'), -1),
                     Qt::CaseInsensitive))
            defectos << QStringLiteral("una caja nombra \"%1\", que la sentencia no nombra: %2")
                            .arg(nombrado, caja);
    }
    // One box that tells the refusal is enough for the run. If no new box appeared at all, the
    // next check accepts the log or another channel instead.
    if (!nuevas.isEmpty() && !dicho)
        defectos << QStringLiteral("ninguna caja dice qué permiso se negó: ")
                + nuevas.join(QStringLiteral(" | "));
    if (nuevas.isEmpty() && c.log.isEmpty() && c.otros.isEmpty())
        defectos << QStringLiteral("nadie fue avisado");
    // Once a box has replaced the server's message by the program's, the log is where the original
    // must be found.
    if (dicho && !servidor.isEmpty() && !c.log.simplified().contains(servidor))
        defectos << QStringLiteral("el log de errores no recibió las palabras del servidor (")
                + servidor + QStringLiteral("): ") + c.log.simplified().left(600);
    return defectos;
}

// Returns the defects found, so an empty list means that no rule was broken. The database must
// hold the flow's starting data when it is called.
QStringList RecorridoDeFallas::Recorre(const std::function<void()> &flujo)
{
    QStringList defectos;
    m_inicial = FotoDeBase::Toma(m_base);
    m_textosIniciales.clear();
    for (const QString &t : m_inicial.Tablas()) {
        const FotoDeBase::Tabla *tabla = m_inicial.tabla(t);
        for (const QVariantList &f : tabla->filas) {
            // Keeps each text that a column held at the start, so that clave does not mistake an
            // old date for the moment of a run.
            for (int i = 0; i < tabla->columnas.size(); ++i)
                m_textosIniciales[t + QChar(0x1f) + tabla->columnas.at(i).toLower()].insert(
                    db::Recordset::ATexto(f.value(i)));
        }
    }

    // The run without failure: what each failed run is compared with.
    const qint64 logAntes = tamanoLog();
    Corrida limpia = corre(flujo, 0, Abortar, clase);
    m_desdeLimpia = limpia.desde;
    m_hastaLimpia = limpia.hasta;
    m_textosLimpios = limpia.textos;
    m_sentencias = int(limpia.recuento.contadas);
    // The tables to restore and compare are learnt from the statements seen here; later snapshots
    // read just these and any others that a failed run writes.
    m_escritas = TablasEscritas(limpia.recuento.vistas);
    m_limpia = FotoDeBase::Toma(m_base);
    for (const QString &d : limpia.defectos)
        defectos << QStringLiteral("sin falla: ") + d;
    if (lineasNuevasLog(logAntes).size() > 0)
        defectos << QStringLiteral("sin falla, el log de errores recibió: ")
                + lineasNuevasLog(logAntes);
    // SQLite keeps the tables' last ids in a table of its own.
    if (m_inicial.tabla(QStringLiteral("sqlite_sequence")))
        m_escritas << QStringLiteral("sqlite_sequence");
    // The tables to put back before the next run. It starts with those of the failure-free run,
    // which has just changed them.
    QStringList escritasAntes = m_escritas;

    QString lugar;
    QVector<QVector<void *>> pilas;
    QStringList informe;
    // The places are read once for every position, at the end.
    const auto termina = [&] {
        // Each way out of the walk goes through here; otherwise the texts would keep their marks
        // and the report would not be written.
        const QStringList lugares = origenes(pilas);
        for (QString &d : defectos)
            d = conLugares(d, lugares);
        for (const QString &l : std::as_const(informe))
            informa(conLugares(l, lugares));
        return defectos;
    };
    // The database put back as it was, a run with the statement at
    // `posicion` failed; what the run wrote is put back before the next.
    const auto corridaEn = [&](quint64 posicion, Respuesta respuesta,
                               db::ClaseDeFalla claseDeLaCorrida,
                               const QString &idioma) -> std::optional<Corrida> {
        // The walk stops if the data cannot be put back, since each later comparison would start
        // from the wrong rows.
        if (!m_inicial.Restaura(m_base, escritasAntes)) {
            defectos << QStringLiteral("no se pudo volver a poner la base: ")
                    + m_base.Errors().PrimeraDescripcion();
            return std::nullopt;
        }
        Corrida c = corre(flujo, posicion, respuesta, claseDeLaCorrida, idioma);
        m_desde = c.desde;
        m_hasta = c.hasta;
        // A failure can send the flow down another path that writes other tables, so this run's
        // own are joined with those of the failure-free run.
        escritasAntes = TablasEscritas(c.recuento.vistas);
        for (const QString &t : m_escritas) {
            if (!escritasAntes.contains(t))
                escritasAntes << t;
        }
        return c;
    };
    QString sentenciaDeLaPosicion;
    for (quint64 posicion = 1; posicion <= quint64(m_sentencias); ++posicion) {
        // Abortar goes first: it shows whether there is an error box to answer at all, and it
        // fixes the statement and place used for the whole position.
        for (Respuesta respuesta : { Abortar, Reintentar, Ignorar }) {
            const std::optional<Corrida> corrida = corridaEn(posicion, respuesta, clase, {});
            if (!corrida)
                return termina();
            const Corrida &c = *corrida;
            const QString nombreRespuesta = respuesta == Abortar ? QStringLiteral("Abortar")
                : respuesta == Reintentar                        ? QStringLiteral("Reintentar")
                                                                 : QStringLiteral("Ignorar");
            const QString sentencia = c.recuento.sentencia.simplified();
            // Resolved once per position: the stack is the same whatever the answer.
            if (respuesta == Abortar) {
                sentenciaDeLaPosicion = c.recuento.sentencia;
                lugar.clear();
                if (c.recuento.fallo) {
                    // The mark holds the index that the stack is about to take in `pilas`, so it
                    // has to be made before the append.
                    lugar = marcaDeLugar(int(pilas.size()));
                    pilas.append(c.recuento.pila);
                }
            }
            const QString donde
                = QStringLiteral("[%1 %2] %3 (%4)")
                      .arg(QString::number(posicion), nombreRespuesta, sentencia.left(160), lugar);
            if (!c.recuento.fallo) {
                // The same flow sends the same statements in the same order
                // up to the one that fails.
                defectos << donde
                        + QStringLiteral(": no se llegó a la sentencia (el flujo no "
                                         "envía lo mismo en cada corrida)");
                break;
            }
            for (const QString &d : c.defectos)
                defectos << donde + QStringLiteral(": ") + d;
            // A line in the log, a message through another channel or a box that the failure-free
            // run does not show each count as telling the user.
            bool avisado = !c.log.isEmpty() || !c.otros.isEmpty();
            for (const QString &t : c.textos) {
                if (!m_textosLimpios.contains(t))
                    avisado = true;
            }
            if (!avisado)
                defectos << donde + QStringLiteral(": nadie fue avisado");
            informe << (QStringList { nombre, QString::number(posicion), nombreRespuesta,
                avisado ? QStringLiteral("avisado") : QStringLiteral("NO"), lugar,
                sentencia.left(200) }
                            .join(QLatin1Char('\t')));
            // Reads the tables that this run or the failure-free one wrote; the others are taken
            // as unchanged.
            const FotoDeBase final = FotoDeBase::Toma(m_base, escritasAntes);
            for (const QString &d : compara(final, respuesta, c.cajasDeError > 0))
                defectos << donde + QStringLiteral(": ") + d;
            // Without an error box the answer changes nothing.
            if (c.cajasDeError == 0)
                break;
        }
        // Runs once per position, after the answers, and only when the main walk uses the
        // missing-table failure on PostgreSQL and the statement names an object that a right could
        // be refused on.
        if (m_sesion.motor() != Motor::PostgreSQL || clase != db::ClaseDeFalla::SinTabla
            || !puedeNegarse(sentenciaDeLaPosicion))
            continue;
        // The same statement refused a right, the server speaking each
        // language in turn.
        static const QString idiomas[] = { QStringLiteral("C"), QStringLiteral("es_AR.UTF-8"),
            QStringLiteral("de_DE.UTF-8") };
        // The remainder picks the language: position 1 takes es_AR, 2 takes de_DE, 3 takes C, and
        // then it starts over. One run per position is enough to meet all three along a longer
        // flow.
        const QString idioma = idiomas[posicion % 3];
        const std::optional<Corrida> corrida
            = corridaEn(posicion, Abortar, db::ClaseDeFalla::SinPermiso, idioma);
        if (!corrida)
            return termina();
        const Corrida &c = *corrida;
        const QString donde = QStringLiteral("[%1 sin permiso, servidor en %2] %3 (%4)")
                                  .arg(QString::number(posicion), idioma,
                                      c.recuento.sentencia.simplified().left(160), lugar);
        if (!c.recuento.fallo) {
            defectos << donde + QStringLiteral(": no se llegó a la sentencia");
            continue;
        }
        // A save the window makes when it chooses to (its layout's, whose
        // own statements the flows leave out) moves the positions after
        // it by its BEGIN and COMMIT; a server never refuses those a right,
        // so a run that landed on one proves nothing either way.
        if (!puedeNegarse(c.recuento.sentencia))
            continue;
        for (const QString &d : c.defectos)
            defectos << donde + QStringLiteral(": ") + d;
        for (const QString &d : revisaNegativa(c))
            defectos << donde + QStringLiteral(": ") + d;
        informe << (QStringList { nombre, QString::number(posicion),
            QStringLiteral("sin permiso ") + idioma,
            c.textos.isEmpty() ? QStringLiteral("-") : c.textos.last().simplified().left(200),
            lugar, c.recuento.sentencia.simplified().left(200) }
                        .join(QLatin1Char('\t')));
        // A refusal must leave the data as well as any other failure does, so it is judged by the
        // rules for Abortar.
        const FotoDeBase final = FotoDeBase::Toma(m_base, escritasAntes);
        for (const QString &d : compara(final, Abortar, c.cajasDeError > 0))
            defectos << donde + QStringLiteral(": ") + d;
    }
    // The last run's writes are undone as well, so that whatever the test does next finds the
    // starting data.
    m_inicial.Restaura(m_base, escritasAntes);
    return termina();
}

} // namespace prueba
