/*
 * Plugs the program's text rules, lock wait and statement time limit into an SQLite connection as
 * C callbacks. The setup functions get the raw handle through ManejadorSQLite, and do nothing or
 * return false when the connection has another driver. SQLite then calls the callbacks while it
 * runs statements: the text functions turn their arguments into QString, apply the case mappings
 * of OrdenTexto and hand the result back, while the wait and the limit read clocks that the caller
 * owns. All of this belongs to one connection, so a newly opened one needs the calls again.
 */
#include "platform/database/FuncionesSQLite.h"

#include "platform/database/OrdenTexto.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace tarvisol::db {

namespace {

QString textoDe(sqlite3_value *v)
{
    const auto *datos = static_cast<const char16_t *>(sqlite3_value_text16(v));
    if (!datos)
        return QString();
    // The byte count is asked for after the pointer, because asking for UTF-16 may convert the
    // value and the count must be that of the converted text. Half of it is the number of code
    // units: 10 bytes are 5.
    return QString::fromUtf16(datos, sqlite3_value_bytes16(v) / 2);
}

// The collation "CI": the program's order of text (ComparaOrdenTexto), that of
// a citext column on a PostgreSQL database created in Spanish.
int comparaCI(void *, int n1, const void *a, int n2, const void *b)
{
    return ComparaOrdenTextoUtf8(static_cast<const char *>(a), n1, static_cast<const char *>(b), n2);
}

// LIKE over the texts in lower case, character by character as the
// server's citext matches them: "%" any run, "_" one character, an
// optional escape character making the next one literal.
bool coincide(const QList<uint> &texto, qsizetype i, const QList<uint> &patron, qsizetype j,
              uint escape, bool hayEscape)
{
    while (j < patron.size()) {
        const uint p = patron.at(j);
        if (hayEscape && p == escape && j + 1 < patron.size()) {
            if (i >= texto.size() || texto.at(i) != patron.at(j + 1))
                return false;
            ++i;
            j += 2;
            continue;
        }
        if (p == '%') {
            while (j < patron.size() && patron.at(j) == '%')
                ++j;
            if (j == patron.size())
                return true;
            // The rest of the pattern is tried at every place left in the text. With "perez" and
            // "p%z", "p" takes the first character, then the rest "z" is tried from k = 1 and
            // matches at k = 4, which ends the text.
            for (qsizetype k = i; k <= texto.size(); ++k) {
                if (coincide(texto, k, patron, j, escape, hayEscape))
                    return true;
            }
            return false;
        }
        if (i >= texto.size())
            return false;
        if (p != '_' && p != texto.at(i))
            return false;
        ++i;
        ++j;
    }
    return i == texto.size();
}

void funcionLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text [, escape])
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    uint escape = 0;
    bool hayEscape = false;
    if (argc == 3) {
        // The escape is lowered like the pattern, or an escape "X" would never be found in it.
        // Counting in UCS-4 makes a character outside the BMP one element, here and for "_".
        const QList<uint> e = Minusculas(textoDe(argv[2])).toUcs4();
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.first();
        hayEscape = true;
    }
    const QList<uint> patron = Minusculas(textoDe(argv[0])).toUcs4();
    const QList<uint> texto = Minusculas(textoDe(argv[1])).toUcs4();
    sqlite3_result_int(ctx, coincide(texto, 0, patron, 0, escape, hayEscape) ? 1 : 0);
}

void resultadoTexto(sqlite3_context *ctx, const QString &t)
{
    // SQLite must take its own copy (SQLITE_TRANSIENT), since the callers pass a temporary string
    // that is gone when they return. The length is in bytes, two for each code unit.
    sqlite3_result_text16(ctx, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
}

void funcionUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultadoTexto(ctx, Mayusculas(textoDe(argv[0])));
}

void funcionLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultadoTexto(ctx, Minusculas(textoDe(argv[0])));
}

int esperaFija(void *dato, int intentos)
{
    auto *espera = static_cast<EsperaSQLite *>(dato);
    // SQLite counts the tries of each wait from 0, so the first one restarts the clock and an
    // earlier wait does not use up this one's time.
    if (intentos == 0)
        espera->reloj.start();
    // Returning 0 gives up and the statement fails as busy; 1 tries the lock again. The pause goes
    // from 1000 to 1900 microseconds: try 9 sleeps 1000 + 2 * 150 = 1300.
    if (espera->ms <= 0 || espera->reloj.elapsed() >= espera->ms)
        return 0;
    // A little spread between the waiters, so that they do not all wake together.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + (intentos % 7) * 150));
    return 1;
}

struct Limite
{
    const QElapsedTimer *reloj = nullptr;
    int ms = 0;
};
// Kept by thread, not by connection: pasaDelLimite sees the limit set on the thread that runs the
// statement, and a later call on that thread replaces it.
thread_local Limite t_limite;

int pasaDelLimite(void *)
{
    return t_limite.reloj && t_limite.reloj->elapsed() > t_limite.ms ? 1 : 0;
}

} // namespace

sqlite3 *ManejadorSQLite(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so its data is read as a pointer to a handle; the type
    // name checked above makes that cast valid.
    return *static_cast<sqlite3 *const *>(v.constData());
}


void LimitaDuracionSQLite(QSqlDatabase &db, const QElapsedTimer *reloj, int ms)
{
    sqlite3 *h = ManejadorSQLite(db);
    if (!h)
        return;
    t_limite = { reloj, ms };
    // SQLite asks pasaDelLimite about every 1000 steps of its virtual machine, and an answer other
    // than 0 interrupts the statement. A step count of 0 takes the handler away.
    if (reloj)
        sqlite3_progress_handler(h, 1000, pasaDelLimite, nullptr);
    else
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
}

void InstalaEsperaSQLite(QSqlDatabase &db, EsperaSQLite *espera)
{
    sqlite3 *h = ManejadorSQLite(db);
    if (h)
        sqlite3_busy_handler(h, esperaFija, espera);
}

bool SQLiteSoloLectura(QSqlDatabase &db)
{
    sqlite3 *h = ManejadorSQLite(db);
    // Compared with 1 because SQLite answers -1, which is also true as a condition, when it knows
    // no database of that name.
    return h && sqlite3_db_readonly(h, "main") == 1;
}

bool RegistraFuncionesSQLite(QSqlDatabase &db)
{
    sqlite3 *h = ManejadorSQLite(db);
    if (!h)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok = sqlite3_create_collation(h, "CI", SQLITE_UTF8, nullptr, comparaCI) == SQLITE_OK;
    // LIKE with and without ESCAPE are two functions to SQLite, told apart by their number of
    // arguments, so both are replaced. `&=` still makes the remaining registrations after one
    // fails, and the result is true only if all succeeded.
    ok &= sqlite3_create_function(h, "like", 2, flags, nullptr, funcionLike, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "like", 3, flags, nullptr, funcionLike, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "upper", 1, flags, nullptr, funcionUpper, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "lower", 1, flags, nullptr, funcionLower, nullptr, nullptr) == SQLITE_OK;
    return ok;
}

} // namespace tarvisol::db
