/*
 * Gives a save a transaction of its own, and tells by reading the SQL text whether a statement
 * changes what the database keeps. The transaction helpers share one path: begin, run the caller's
 * statements, then commit or roll back, with failures left in the session's error list. The
 * classifier blanks literals and comments, judges the first word, and then looks for calls to
 * writing functions. The recorder applies that classifier and appends one line per distinct call
 * stack to a file, using state created once per process.
 */
#include "platform/database/EscriturasSueltas.h"

#include "platform/database/ClsBaseDatos.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace tarvisol::db {

bool EnTransaccionPropia(ClsBaseDatos &s, const std::function<bool()> &escribe)
{
    // A failure here is only passed back: nothing is rolled back, so the transaction's owner must
    // act on the false.
    if (s.EnTransaccion())
        return escribe();
    if (!s.IniciarTransaccionEscritura())
        return false;
    if (!escribe()) {
        // The statement's own errors are what the caller tells; a rollback
        // that fails adds its own after them.
        s.DeshacerTransaccion();
        return false;
    }
    return s.ConfirmarTransaccion();
}

bool EjecutarEnTransaccion(
    ClsBaseDatos &s, const QString &sql, const QVariantList &valores, int *filas)
{
    return EnTransaccionPropia(s, [&] { return s.Ejecutar(sql, valores, filas); });
}

Recordset AbrirEnTransaccion(ClsBaseDatos &s, const QString &sql, const QVariantList &valores)
{
    Recordset rs;
    // The result is dropped because the error list carries it. If the transaction cannot begin,
    // `rs` stays as constructed; if the commit fails, it still holds what was read, so callers
    // must check the errors first.
    EnTransaccionPropia(s, [&] {
        rs = s.AbrirRecordset(sql, valores);
        return s.Errors().isEmpty();
    });
    return rs;
}

namespace {

// The statement without its string literals, quoted names and comments, so
// that a word inside them is never taken for the statement's own.
QString sinTextos(const QString &sql)
{
    // Doubled quotes stay inside one match, so 'it''s' goes as a whole. The dot must match
    // newlines for block comments that span lines.
    static const QRegularExpression textos(
        QStringLiteral("'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"|--[^\\n]*|/\\*.*?\\*/"),
        QRegularExpression::DotMatchesEverythingOption);
    return QString(sql).replace(textos, QStringLiteral(" "));
}

} // namespace

// The names are joined unescaped into a regular expression by EsSentenciaQueEscribe, so an entry
// must hold no pattern characters.
const QStringList &FuncionesQueEscriben()
{
    // The program's: those its schema declares VOLATILE (a test compares
    // this list with the server's catalogue).
    static const QStringList f {
        QStringLiteral("nextval"),
        QStringLiteral("setval"),
        QStringLiteral("tarvisol_adelanta_diarios"),
        QStringLiteral("tarvisol_cierra_tablas_propias"),
        QStringLiteral("tarvisol_comprueba_clave"),
        QStringLiteral("tarvisol_entrega_clave"),
        QStringLiteral("tarvisol_graba_clave_correo_empresa"),
        QStringLiteral("tarvisol_juzga_clave"),
        QStringLiteral("tarvisol_reto_clave"),
        QStringLiteral("tarvisol_turno_clave"),
    };
    return f;
}

bool EsSentenciaQueEscribe(const QString &sql)
{
    const QString s = sinTextos(sql);
    // Opening parentheses are skipped, so "(SELECT 1)" yields SELECT. Text that is empty or all
    // comments has no verb and counts as not writing.
    static const QRegularExpression primera(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    const QRegularExpressionMatch m = primera.match(s);
    if (!m.hasMatch())
        return false;
    const QString verbo = m.captured(1).toUpper();
    static const QSet<QString> escriben {
        QStringLiteral("INSERT"),
        QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),
        QStringLiteral("MERGE"),
        QStringLiteral("REPLACE"),
        QStringLiteral("UPSERT"),
        QStringLiteral("TRUNCATE"),
        QStringLiteral("COPY"),
        QStringLiteral("CREATE"),
        QStringLiteral("DROP"),
        QStringLiteral("ALTER"),
        QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"),
        QStringLiteral("COMMENT"),
        QStringLiteral("SECURITY"),
        QStringLiteral("REINDEX"),
        QStringLiteral("VACUUM"),
        QStringLiteral("CLUSTER"),
        QStringLiteral("ANALYZE"),
        QStringLiteral("REFRESH"),
        QStringLiteral("REASSIGN"),
        QStringLiteral("IMPORT"),
        QStringLiteral("DO"),
        QStringLiteral("CALL"),
        QStringLiteral("ATTACH"),
        QStringLiteral("DETACH"),
    };
    if (escriben.contains(verbo))
        return true;
    if (verbo == QLatin1String("PRAGMA")) {
        // What stays in the file; the rest sets the connection.
        static const QRegularExpression persistente(
            QStringLiteral("^\\s*PRAGMA\\s+(?:\\w+\\.)?(?:user_version|application_id|"
                           "journal_mode|auto_vacuum|page_size)\\s*="),
            QRegularExpression::CaseInsensitiveOption);
        return persistente.match(s).hasMatch();
    }
    // The verb may stand anywhere after WITH. Without one, the statement still goes through the
    // function check below.
    if (verbo == QLatin1String("WITH")) {
        static const QRegularExpression cambia(
            QStringLiteral("\\b(?:INSERT|UPDATE|DELETE|MERGE)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (cambia.match(s).hasMatch())
            return true;
    }
    // The parenthesis must follow the name: "nextval('s')", blanked to "nextval( )", matches, but
    // a longer name that merely contains nextval does not.
    static const QRegularExpression llamada = [] {
        return QRegularExpression(QStringLiteral("\\b(?:pg_catalog\\.|public\\.)?(?:")
                + FuncionesQueEscriben().join(QLatin1Char('|')) + QStringLiteral(")\\s*\\("),
            QRegularExpression::CaseInsensitiveOption);
    }();
    return llamada.match(s).hasMatch();
}

namespace {

struct Registro
{
    Registro()
        : ruta(qgetenv("TARVISOL_REGISTRO_AUTOCOMMIT"))
    {
        // The address of a function in this code identifies the module holding it, whose name
        // later filters the stack frames.
        Dl_info info;
        if (dladdr(reinterpret_cast<void *>(&AnotaEscrituraSuelta), &info) && info.dli_fname)
            ejecutable = info.dli_fname;
    }

    const QByteArray ruta; // empty: the record is off
    QByteArray ejecutable;
    QMutex mutex;
    QSet<QByteArray> pilasVistas;
};

Registro &registro()
{
    static Registro r;
    return r;
}

} // namespace

void AnotaEscrituraSuelta(const QString &sql)
{
    Registro &r = registro();
    if (r.ruta.isEmpty() || !EsSentenciaQueEscribe(sql))
        return;
    void *marcos[64];
    const int n = ::backtrace(marcos, 64);
    // Only the frames of the program's own code (the executable the session
    // is linked into), as offsets addr2line reads.
    QByteArray pila;
    // Frame 0 is this function itself.
    for (int i = 1; i < n; ++i) {
        Dl_info info;
        if (!dladdr(marcos[i], &info) || !info.dli_fname || r.ejecutable != info.dli_fname)
            continue;
        // A return address points past its call; one less falls inside it. With base 0x1000,
        // return address 0x1250 gives 0x24f.
        pila += QByteArray::number(
                    qulonglong(quintptr(marcos[i]) - quintptr(info.dli_fbase) - 1), 16)
                    .prepend("0x")
            + ' ';
    }
    // Held to the end, so two threads with the same stack cannot both record it.
    QMutexLocker cerrojo(&r.mutex);
    if (r.pilasVistas.contains(pila))
        return;
    r.pilasVistas.insert(pila);
    // Collapsing tabs and newlines keeps the record to one line of three tab-separated fields.
    QString texto = sql.simplified();
    if (texto.size() > 300)
        texto = texto.left(300) + QStringLiteral("…");
    const QByteArray linea = r.ejecutable + '\t' + pila.trimmed() + '\t' + texto.toUtf8() + '\n';
    // One write to a file opened for appending: the lines of processes that
    // run at once never mix.
    const int fd = ::open(r.ruta.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const ssize_t escrito = ::write(fd, linea.constData(), size_t(linea.size()));
    Q_UNUSED(escrito);
    ::close(fd);
}

} // namespace tarvisol::db
