// The backup monitor's check of an SQLite copy (`VerificaCopia`: the file's
// SHA-256 before and after, the copy restored into a scratch file through
// SQLite's backup API, `PRAGMA integrity_check` over it with the program's
// collation, every row of every table read and fingerprinted), on a generated
// database of many work orders, against the same check written on SQLite's C
// interface with a plain collation "CI" (ASCII letters folded, bytes compared:
// what SQLite's NOCASE does), and against the same C check with the collation
// the program had before (every text converted to UTF-16 and compared
// case-blind by Qt). The three differ only in the collation and in who calls
// SQLite.
//
//     bench_verifica_copia [ordenes] [vueltas]     (default 100000 5)

#include "BaseMedida.h"
#include "Medida.h"
#include "generador/Generador.h"

#include "platform/core/ZonaHoraria.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/CopiaBase.h"
#include "session/ModGlobal.h"
#include "support/BaseDePrueba.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringView>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cstring>
#include <vector>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

// Compares the bytes both texts have and lets the length settle a tie: "AB" against "abc" matches
// over 2 bytes and gives 2 - 3 = -1, so the shorter sorts first. The lengths come in bytes, and
// the text need not end in a null, so the comparison stops at the smaller length.
int comparaSimple(void *, int n1, const void *a, int n2, const void *b)
{
    const int r = sqlite3_strnicmp(
        static_cast<const char *>(a), static_cast<const char *>(b), qMin(n1, n2));
    return r != 0 ? r : n1 - n2;
}

// SQLite hands over the lengths in bytes, while QStringView counts 16-bit units, hence the
// halving: 6 bytes are 3 units. The cast needs 2-byte alignment, which the SQLITE_UTF16_ALIGNED
// registration in chequeoC asks for.
int comparaUtf16(void *, int n1, const void *a, int n2, const void *b)
{
    const QStringView s1(static_cast<const char16_t *>(a), n1 / 2);
    const QStringView s2(static_cast<const char16_t *>(b), n2 / 2);
    const int r = s1.compare(s2, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// An empty array means the file could not be opened or read; an empty but readable file still
// gives a 32-byte digest.
QByteArray suma(const QString &ruta)
{
    QFile f(ruta);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return QByteArray();
    return h.result();
}

// The check on the C interface; false when something failed or the copy is not sound.
bool chequeoC(const QString &archivo, const QString &carpeta, bool utf16)
{
    // Taken before SQLite opens the file, so that the comparison at the end shows whether the
    // check itself changed any byte of the copy.
    const QByteArray antes = suma(archivo);
    sqlite3 *copia = nullptr;
    sqlite3 *prueba = nullptr;
    const QByteArray rutaPrueba = (carpeta + QStringLiteral("/restaurada-c.db")).toUtf8();
    // SQLITE_OPEN_CREATE would open a leftover scratch file instead of making a new one, so it is
    // removed first.
    QFile::remove(QString::fromUtf8(rutaPrueba));
    // The second open is skipped when the first fails, which leaves prueba null; sqlite3_close
    // accepts null, so the closes below need no test.
    bool bien = sqlite3_open_v2(archivo.toUtf8().constData(), &copia, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK
        && sqlite3_open_v2(rutaPrueba.constData(), &prueba,
               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            == SQLITE_OK;
    if (bien) {
        // A step of -1 copies every remaining page in one call, and SQLITE_DONE is its complete
        // result. The finish has to come before either connection is closed, and does nothing on
        // the null that a failed init returns.
        sqlite3_backup *b = sqlite3_backup_init(prueba, "main", copia, "main");
        bien = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        sqlite3_backup_finish(b);
        // The backup copies the database header too, so a source in WAL mode would give a scratch
        // file in WAL mode. Going back to DELETE lets it be reopened read-only without the WAL
        // side files.
        bien = bien
            && sqlite3_exec(prueba, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr)
                == SQLITE_OK;
    }
    sqlite3_close(copia);
    sqlite3_close(prueba);
    // Closed and reopened read-only, so the checks below cannot write to it. The null keeps the
    // last close harmless if an earlier step failed and the reopening is skipped.
    prueba = nullptr;
    if (bien)
        bien = sqlite3_open_v2(rutaPrueba.constData(), &prueba, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK;
    // A collation belongs to the connection, not to the file, so it must be registered after the
    // reopening and before integrity_check, which compares index entries with it.
    if (bien)
        bien = (utf16 ? sqlite3_create_collation16(
                            prueba, u"CI", SQLITE_UTF16_ALIGNED, nullptr, comparaUtf16)
                      : sqlite3_create_collation(
                            prueba, "CI", SQLITE_UTF8, nullptr, comparaSimple))
            == SQLITE_OK;
    sqlite3_stmt *st = nullptr;
    if (bien) {
        // A sound database gives a single row "ok"; otherwise the first row already describes a
        // problem, so one step is enough.
        bien = sqlite3_prepare_v2(prueba, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW
            && std::strcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
    }
    std::vector<QByteArray> tablas;
    if (bien && sqlite3_prepare_v2(prueba,
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                    "'sqlite_%' ORDER BY name",
                    -1, &st, nullptr)
            == SQLITE_OK) {
        // The text pointer is valid until the next step, so the name is copied into the vector at
        // once.
        while (sqlite3_step(st) == SQLITE_ROW)
            tablas.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    for (const QByteArray &t : tablas) {
        if (!bien)
            break;
        // The double quotes let a table name be a keyword or contain spaces.
        const QByteArray sql = "SELECT * FROM \"" + t + "\"";
        if (sqlite3_prepare_v2(prueba, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            bien = false;
            break;
        }
        const int columnas = sqlite3_column_count(st);
        // The digest is not read: feeding it every value is the work being timed.
        QCryptographicHash h(QCryptographicHash::Md5);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columnas; ++c) {
                const int tipo = sqlite3_column_type(st, c);
                // The type goes in ahead of the value, so integer 1 and text "1" feed different
                // bytes. SQLITE_INTEGER is 1 and gives '1'; a NULL gives '5' with nothing after
                // it.
                const char marca = char('0' + tipo);
                h.addData(QByteArrayView(&marca, 1));
                if (tipo == SQLITE_INTEGER) {
                    const qint64 v = sqlite3_column_int64(st, c);
                    h.addData(QByteArrayView(reinterpret_cast<const char *>(&v), sizeof v));
                } else if (tipo == SQLITE_FLOAT) {
                    const double v = sqlite3_column_double(st, c);
                    h.addData(QByteArrayView(reinterpret_cast<const char *>(&v), sizeof v));
                } else if (tipo != SQLITE_NULL) {
                    // The blob is asked for before its size, the order SQLite recommends; an empty
                    // value may give a null pointer with length 0.
                    const void *datos = sqlite3_column_blob(st, c);
                    const int largo = sqlite3_column_bytes(st, c);
                    h.addData(QByteArrayView(static_cast<const char *>(datos), largo));
                }
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(prueba);
    QFile::remove(QString::fromUtf8(rutaPrueba));
    return bien && suma(archivo) == antes;
}

// Generates the orders, copies the database once and runs the three checks on that same copy in
// each round. False means that the preparation or one of the checks failed.
bool mide(const QString &motor, int cuantas, int vueltas, QTextStream &out)
{
    if (motor != QLatin1String("sqlite"))
        return true; // the check timed here is SQLite's
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out))
        return false;
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    generador::Generador g(base);
    generador::OpcionesOrdenes o;
    o.ordenes = cuantas;
    if (!g.MaestrosOrdenes(o) || !g.Ordenes(o)) {
        out << motor << ": " << g.Error() << "\n";
        return false;
    }
    // Run before the copy, so the statistics tables it writes are part of what is checked.
    base.Ejecutar(QStringLiteral("ANALYZE"));
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("copia.db"));
    const db::ResultadoCopia origen = db::CopiaBaseDatos(base, archivo);
    if (!origen.ok) {
        out << motor << ": " << origen.motivo << "\n";
        return false;
    }
    const double mb = QFileInfo(archivo).size() / 1e6;
    std::vector<double> programa, simple, utf16;
    bool bien = true;
    QElapsedTimer reloj;
    // Round 0 is run but not recorded, so 5 rounds make 6 passes. The three checks alternate
    // within a round, which spreads a slow spell of the machine over them instead of charging it
    // to one.
    for (int i = 0; i <= vueltas; ++i) {
        reloj.start();
        const db::ResultadoCopia r = db::VerificaCopia(base, archivo, origen);
        const double tPrograma = reloj.nsecsElapsed() / 1e6;
        reloj.restart();
        const bool okSimple = chequeoC(archivo, carpeta.path(), false);
        const double tSimple = reloj.nsecsElapsed() / 1e6;
        reloj.restart();
        const bool okUtf16 = chequeoC(archivo, carpeta.path(), true);
        const double tUtf16 = reloj.nsecsElapsed() / 1e6;
        if (!r.ok || !okSimple || !okUtf16) {
            out << motor << ": the check failed: " << r.motivo << "\n";
            bien = false;
            break;
        }
        if (i == 0)
            continue; // warms the caches
        programa.push_back(tPrograma);
        simple.push_back(tSimple);
        utf16.push_back(tUtf16);
    }
    // A ratio of 2.00 means the program's check takes twice as long as the plain C one.
    if (bien) {
        out << QStringLiteral("| SQLite | %1 | %2 MB | %3 | %4 | %5 | %6 / %7 |\n")
                   .arg(cuantas)
                   .arg(mb, 0, 'f', 1)
                   .arg(medida::tiempos(programa), medida::tiempos(simple),
                       medida::tiempos(utf16))
                   .arg(medida::mediana(programa) / medida::mediana(simple), 0, 'f', 2)
                   .arg(medida::minimo(programa) / medida::minimo(simple), 0, 'f', 2);
    }
    out.flush();
    return bien;
}

} // namespace

int main(int argc, char **argv)
{
    tarvisol::FijaZonaHorariaDelSistema();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // The program's name counts as an argument: with "5000" alone the size is 2 and just the
    // rounds are added; with nothing given, both defaults are.
    if (args.size() < 3)
        args << (args.size() < 2 ? QStringList { QStringLiteral("100000"), QStringLiteral("5") }
                                 : QStringList { QStringLiteral("5") });
    return medida::CorreEnMotores(args, 100000,
        "| engine | orders | copy | program's check ms (median / min) | C check, plain "
        "collation ms | C check, former UTF-16 collation ms | ratio to the plain C check "
        "(medians / minimums) |\n|---|---|---|---|---|---|---|\n",
        mide);
}
