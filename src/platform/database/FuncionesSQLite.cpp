#include "platform/database/FuncionesSQLite.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVarLengthArray>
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
    return QString::fromUtf16(datos, sqlite3_value_bytes16(v) / 2);
}

// UTF-8 to UTF-16 code units read as SQLite reads them when it converts a
// text (a malformed sequence included), so that the comparison below sees the
// units a conversion by SQLite would give.
void aUtf16(const unsigned char *z, const unsigned char *fin, QVarLengthArray<char16_t, 256> &u)
{
    static const unsigned char primero[] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e,
        0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d,
        0x1e, 0x1f, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c,
        0x0d, 0x0e, 0x0f, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03,
        0x00, 0x01, 0x00, 0x00,
    };
    while (z < fin) {
        quint32 c = *z++;
        if (c >= 0xc0) {
            c = primero[c - 0xc0];
            while (z < fin && (*z & 0xc0) == 0x80)
                c = (c << 6) + (0x3f & *z++);
            if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
                c = 0xFFFD;
        }
        if (c <= 0xFFFF) {
            u.append(char16_t(c));
        } else {
            const quint32 alto = ((c >> 10) & 0x3F) + (((c - 0x10000) >> 10) & 0xC0);
            u.append(char16_t(((0xD8 + (((c - 0x10000) >> 18) & 0x03)) & 0xFF) << 8 | (alto & 0xFF)));
            u.append(char16_t(((0xDC + ((c >> 8) & 0x03)) & 0xFF) << 8 | (c & 0xFF)));
        }
    }
}

// The collation "CI": the texts compared code unit by code unit of UTF-16,
// each unit case-folded (Qt's case-blind comparison). Their common ASCII
// start is compared on the UTF-8 bytes as they are stored, without any
// conversion; only from the first byte outside ASCII on are the rests
// converted and compared as UTF-16. Up to there both forms have one unit per
// byte, so the result is the same.
int comparaCI(void *, int n1, const void *a, int n2, const void *b)
{
    const auto *p1 = static_cast<const unsigned char *>(a);
    const auto *p2 = static_cast<const unsigned char *>(b);
    const int n = qMin(n1, n2);
    int i = 0;
    for (; i < n; ++i) {
        const unsigned c1 = p1[i];
        const unsigned c2 = p2[i];
        if ((c1 | c2) & 0x80)
            break;
        if (c1 == c2)
            continue;
        const unsigned f1 = c1 - 'A' < 26u ? c1 + 32 : c1;
        const unsigned f2 = c2 - 'A' < 26u ? c2 + 32 : c2;
        if (f1 != f2)
            return f1 < f2 ? -1 : 1;
    }
    if (i == n)
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    QVarLengthArray<char16_t, 256> u1;
    QVarLengthArray<char16_t, 256> u2;
    aUtf16(p1 + i, p1 + n1, u1);
    aUtf16(p2 + i, p2 + n2, u2);
    const int r = QStringView(u1.constData(), u1.size())
                      .compare(QStringView(u2.constData(), u2.size()), Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// LIKE over case-folded text: "%" any run, "_" one character, an optional
// escape character making the next one literal.
bool coincide(const QString &texto, int i, const QString &patron, int j, QChar escape)
{
    while (j < patron.size()) {
        const QChar p = patron.at(j);
        if (!escape.isNull() && p == escape && j + 1 < patron.size()) {
            if (i >= texto.size() || texto.at(i) != patron.at(j + 1))
                return false;
            ++i;
            j += 2;
            continue;
        }
        if (p == QLatin1Char('%')) {
            while (j < patron.size() && patron.at(j) == QLatin1Char('%'))
                ++j;
            if (j == patron.size())
                return true;
            for (int k = i; k <= texto.size(); ++k) {
                if (coincide(texto, k, patron, j, escape))
                    return true;
            }
            return false;
        }
        if (i >= texto.size())
            return false;
        if (p != QLatin1Char('_') && p != texto.at(i))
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
    QChar escape;
    if (argc == 3) {
        const QString e = textoDe(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.toCaseFolded().at(0);
    }
    const QString patron = textoDe(argv[0]).toCaseFolded();
    const QString texto = textoDe(argv[1]).toCaseFolded();
    sqlite3_result_int(ctx, coincide(texto, 0, patron, 0, escape) ? 1 : 0);
}

void resultadoTexto(sqlite3_context *ctx, const QString &t)
{
    sqlite3_result_text16(ctx, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
}

void funcionUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultadoTexto(ctx, textoDe(argv[0]).toUpper());
}

void funcionLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultadoTexto(ctx, textoDe(argv[0]).toLower());
}

int esperaFija(void *dato, int intentos)
{
    auto *espera = static_cast<EsperaSQLite *>(dato);
    if (intentos == 0)
        espera->reloj.start();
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
    return *static_cast<sqlite3 *const *>(v.constData());
}


void LimitaDuracionSQLite(QSqlDatabase &db, const QElapsedTimer *reloj, int ms)
{
    sqlite3 *h = ManejadorSQLite(db);
    if (!h)
        return;
    t_limite = { reloj, ms };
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
    return h && sqlite3_db_readonly(h, "main") == 1;
}

bool RegistraFuncionesSQLite(QSqlDatabase &db)
{
    sqlite3 *h = ManejadorSQLite(db);
    if (!h)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok = sqlite3_create_collation(h, "CI", SQLITE_UTF8, nullptr, comparaCI) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "like", 2, flags, nullptr, funcionLike, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "like", 3, flags, nullptr, funcionLike, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "upper", 1, flags, nullptr, funcionUpper, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "lower", 1, flags, nullptr, funcionLower, nullptr, nullptr) == SQLITE_OK;
    return ok;
}

} // namespace tarvisol::db
