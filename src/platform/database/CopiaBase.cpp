#include "platform/database/CopiaBase.h"

#include "platform/database/OrdenTexto.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/database/FuncionesSQLite.h"
#include "platform/database/ObjetosAjenos.h"
#include "platform/database/OperacionesSesion.h"
#include "platform/database/Retenciones.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/sistema/ArchivosPrivados.h"

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QSysInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace tarvisol::db {

namespace {

// Why `archivo` is no copy to check, in Spanish after the copy's name:
// nothing there, what is no file, a file that cannot be read, an empty
// file. Empty when it is a file with bytes in it.
QString noEsCopia(const QString &archivo)
{
    const QString nombre = QDir::toNativeSeparators(archivo);
    int error = 0;
    const int fd = sistema::AbreParaLeer(archivo, &error);
    if (fd < 0)
        return QStringLiteral("No se puede leer la copia ") + nombre + QStringLiteral(": ")
            + sistema::CausaDeLectura(error);
    struct stat st {};
    const bool vacia = ::fstat(fd, &st) == 0 && st.st_size == 0;
    ::close(fd);
    return vacia ? QStringLiteral("La copia ") + nombre
            + QStringLiteral(" está vacía (0 bytes): no es una copia de la base de datos")
                 : QString();
}

// The file a copy goes into, empty and readable by its owner only before a
// byte goes in. An empty file of this user's with one name, made for the
// copy by the whole-file writer (its lock is on that very file, and goes
// with it), is kept; anything else at the name is made anew.
bool vacioPrivado(const QString &archivo, QString *motivo)
{
    const QByteArray nombre = QFile::encodeName(archivo);
    struct stat st {};
    if (::lstat(nombre.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
        && st.st_nlink == 1 && st.st_size == 0) {
        const int fd = ::open(nombre.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat abierto {};
        const bool mismo = fd >= 0 && ::fstat(fd, &abierto) == 0 && abierto.st_dev == st.st_dev
            && abierto.st_ino == st.st_ino && abierto.st_size == 0 && ::fchmod(fd, 0600) == 0;
        if (fd >= 0)
            ::close(fd);
        if (mismo)
            return true;
    }
    return sistema::CreaVacioPrivado(archivo, motivo);
}

// Why a file being written stopped, seen from here: a block written at its
// end and taken back tells a full disk, a folder gone or made read-only, a
// failing disk, by the system's number. Empty when the file takes it.
QString causaAlEscribir(const QString &archivo)
{
    const QString carpeta = QFileInfo(archivo).absolutePath();
    const int fd = ::open(QFile::encodeName(archivo).constData(),
        O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return sistema::CausaDeEscritura(errno, carpeta);
    struct stat st {};
    int error = ::fstat(fd, &st) != 0 ? errno : sistema::ErrorDeClase(st.st_mode);
    if (error == 0) {
        const QByteArray prueba(1 << 16, '\0');
        const ssize_t n = ::pwrite(fd, prueba.constData(), size_t(prueba.size()), st.st_size);
        // A write that takes less than asked found no room for the rest.
        error = n < 0 ? errno : n < prueba.size() ? ENOSPC : ::fsync(fd) != 0 ? errno : 0;
        if (::ftruncate(fd, st.st_size) != 0 && error == 0)
            error = errno;
    }
    ::close(fd);
    return error == 0 ? QString() : sistema::CausaDeEscritura(error, carpeta);
}

// Why SQLite failed on a file, in Spanish, by its extended result code and
// the system's number (`sistema`, 0 when none): the library's own words are
// English. `escribe`: the failing call wrote the file rather than read it.
QString causaSqlite(int codigo, int sistema, const QString &archivo, bool escribe)
{
    const QString carpeta = QFileInfo(archivo).absolutePath();
    const auto delSistema = [&](const QString &sinNumero) {
        if (sistema <= 0)
            return sinNumero;
        return escribe ? sistema::CausaDeEscritura(sistema, carpeta)
                       : sistema::CausaDeLectura(sistema);
    };
    switch (codigo & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("no es una base de datos de SQLite");
    case SQLITE_CORRUPT:
        return QStringLiteral("está dañada");
    case SQLITE_FULL:
        return sistema::CausaDeEscritura(ENOSPC, carpeta);
    case SQLITE_IOERR:
        if (codigo == SQLITE_IOERR_NOMEM)
            return QStringLiteral("no hubo memoria suficiente");
        return delSistema(escribe ? QStringLiteral("el disco no respondió al escribir")
                                  : QStringLiteral("el disco no respondió al leer"));
    case SQLITE_CANTOPEN:
        return delSistema(QStringLiteral("no se pudo abrir"));
    case SQLITE_READONLY:
        return delSistema(QStringLiteral("es de solo lectura"));
    case SQLITE_PERM:
        return delSistema(QStringLiteral("no tiene permiso"));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("otro programa la está usando. Vuelva a intentarlo en unos "
                              "momentos.");
    case SQLITE_NOMEM:
        return QStringLiteral("no hubo memoria suficiente");
    case SQLITE_INTERRUPT:
        return QStringLiteral("se interrumpió");
    default:
        return QStringLiteral("SQLite no pudo terminar (código %1)").arg(codigo);
    }
}

// Whether SQLite's result code comes with the system's number: a failure of
// the disk or of the file's opening.
bool conNumeroDelSistema(int codigo)
{
    switch (codigo & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

// The same for the last call on a connection, whose file is its main
// database's; SQLite's words go to `detalle`, for the error log.
QString causaSqlite(sqlite3 *db, bool escribe, QString *detalle = nullptr)
{
    // Only a connection SQLite had no memory to make is null.
    if (!db)
        return QStringLiteral("no hubo memoria suficiente");
    if (detalle)
        *detalle = QString::fromUtf8(sqlite3_errmsg(db));
    const int codigo = sqlite3_extended_errcode(db);
    return causaSqlite(codigo, conNumeroDelSistema(codigo) ? sqlite3_system_errno(db) : 0,
        QString::fromUtf8(sqlite3_db_filename(db, "main")), escribe);
}

// The same for a failure that Qt's SQLite driver reports: the code it kept
// (that of the failed call), the system's number while the connection is
// open.
QString causaSqlite(QSqlDatabase &db, const QSqlError &e, bool escribe, QString *detalle)
{
    if (detalle)
        *detalle = e.text();
    sqlite3 *h = db.isOpen() ? ManejadorSQLite(db) : nullptr;
    int codigo = e.nativeErrorCode().toInt();
    if (codigo == 0 && h)
        codigo = sqlite3_extended_errcode(h);
    return causaSqlite(codigo, h && conNumeroDelSistema(codigo) ? sqlite3_system_errno(h) : 0,
        db.databaseName(), escribe);
}

// Adds one row's hash to a table's fingerprint: the first 64 bits of the
// MD5 of its values, each marked with its type.
void sumaFila(QCryptographicHash &h, quint64 &suma)
{
    const QByteArray r = h.result();
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | quint8(r.at(i));
    suma += v;
    h.reset();
}

// Counts and fingerprints every user table of an SQLite connection into
// `r`; `que` names the database read ("la base de datos", "la copia") for
// the motive of a failure.
bool cuentaSqlite(sqlite3 *db, const QString &que, ResultadoCopia &r)
{
    const auto falla = [&] {
        r.motivo = QStringLiteral("No se pudieron contar las filas de ") + que + QLatin1Char(' ')
            + QString::fromUtf8(sqlite3_db_filename(db, "main")) + QStringLiteral(": ")
            + causaSqlite(db, false, &r.detalle);
        return false;
    };
    sqlite3_stmt *tablas = nullptr;
    if (sqlite3_prepare_v2(db,
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
            "ORDER BY name",
            -1, &tablas, nullptr)
        != SQLITE_OK)
        return falla();
    QStringList nombres;
    int rc;
    while ((rc = sqlite3_step(tablas)) == SQLITE_ROW)
        nombres << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tablas, 0)));
    // A list cut short would count fewer tables, not fail.
    if (rc != SQLITE_DONE) {
        falla();
        sqlite3_finalize(tablas);
        return false;
    }
    sqlite3_finalize(tablas);
    for (const QString &t : nombres) {
        sqlite3_stmt *filasTabla = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT * FROM ") + ClsBaseDatos::Identificador(t)).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &filasTabla, nullptr) != SQLITE_OK)
            return falla();
        const int columnas = sqlite3_column_count(filasTabla);
        QCryptographicHash h(QCryptographicHash::Md5);
        qint64 cuenta = 0;
        quint64 suma = 0;
        while ((rc = sqlite3_step(filasTabla)) == SQLITE_ROW) {
            for (int c = 0; c < columnas; ++c) {
                const int tipo = sqlite3_column_type(filasTabla, c);
                const char marca = char('0' + tipo);
                h.addData(QByteArrayView(&marca, 1));
                if (tipo == SQLITE_INTEGER) {
                    const qint64 v = sqlite3_column_int64(filasTabla, c);
                    h.addData(QByteArrayView(reinterpret_cast<const char *>(&v), sizeof v));
                } else if (tipo == SQLITE_FLOAT) {
                    const double v = sqlite3_column_double(filasTabla, c);
                    h.addData(QByteArrayView(reinterpret_cast<const char *>(&v), sizeof v));
                } else if (tipo != SQLITE_NULL) {
                    const void *datos = sqlite3_column_blob(filasTabla, c);
                    const qint32 largo = sqlite3_column_bytes(filasTabla, c);
                    h.addData(QByteArrayView(reinterpret_cast<const char *>(&largo), sizeof largo));
                    h.addData(QByteArrayView(static_cast<const char *>(datos), largo));
                }
            }
            sumaFila(h, suma);
            ++cuenta;
        }
        if (rc != SQLITE_DONE) {
            falla();
            sqlite3_finalize(filasTabla);
            return false;
        }
        sqlite3_finalize(filasTabla);
        r.filas.insert(t, cuenta);
        r.huellas.insert(t, QString::number(suma, 16));
    }
    return true;
}

// Whether a failure of SQLite's backup step was met reading its source:
// the destination is a new file of the copy's own, which only a write
// fails on.
bool falloAlLeer(int codigo)
{
    switch (codigo & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return true;
    case SQLITE_IOERR:
        return codigo == SQLITE_IOERR_READ || codigo == SQLITE_IOERR_SHORT_READ;
    default:
        return false;
    }
}

// Copies one SQLite database into another file in one backup step, so that
// the copy is one snapshot; the copy leaves WAL mode, to be a single file.
// `que` names the source ("la base de datos", "la copia"), `comoSeNombra`
// the destination when not by its path: a failure is told of the file it
// was met on.
bool copiaSqlite(sqlite3 *origen, const QString &que, const QString &archivo, ResultadoCopia &r,
                 const QString &comoSeNombra = QString())
{
    // Private before a byte goes in: the copy holds all the company's data.
    if (!vacioPrivado(archivo, &r.motivo))
        return false;
    const QString nombre = comoSeNombra.isEmpty() ? QDir::toNativeSeparators(archivo)
                                                  : comoSeNombra;
    sqlite3 *destino = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &destino,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        r.motivo = QStringLiteral("No se puede crear ") + nombre + QStringLiteral(": ")
            + causaSqlite(destino, true, &r.detalle);
        sqlite3_close(destino);
        return false;
    }
    sqlite3_backup *copia = sqlite3_backup_init(destino, "main", origen, "main");
    int rc = SQLITE_ERROR;
    if (copia) {
        rc = sqlite3_backup_step(copia, -1);
        sqlite3_backup_finish(copia);
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) {
        // The step's failure is kept on the destination's connection,
        // whichever file it was met on.
        const int codigo = sqlite3_extended_errcode(destino);
        const QString fuente
            = QDir::toNativeSeparators(QString::fromUtf8(sqlite3_db_filename(origen, "main")));
        if (falloAlLeer(codigo)) {
            r.detalle = QString::fromUtf8(sqlite3_errmsg(destino));
            r.motivo = QStringLiteral("No se puede leer ") + que + QLatin1Char(' ') + fuente
                + QStringLiteral(": ")
                + causaSqlite(codigo, conNumeroDelSistema(codigo) ? sqlite3_system_errno(destino) : 0,
                    fuente, false);
        } else {
            r.motivo = QStringLiteral("No se pudo escribir la copia de ") + que + QLatin1Char(' ')
                + fuente + QStringLiteral(" en ") + nombre + QStringLiteral(": ")
                + causaSqlite(destino, true, &r.detalle);
        }
    }
    if (ok && sqlite3_exec(destino, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        r.motivo = QStringLiteral("No se pudo escribir la copia en ") + nombre
            + QStringLiteral(": ") + causaSqlite(destino, true, &r.detalle);
        ok = false;
    }
    if (sqlite3_close(destino) != SQLITE_OK && ok) {
        r.motivo = QStringLiteral("No se pudo cerrar la copia ") + nombre
            + QStringLiteral(": ") + causaSqlite(destino, true, &r.detalle);
        ok = false;
    }
    if (!ok)
        QFile::remove(archivo);
    return ok;
}

QString diferencias(const ResultadoCopia &esperada, const ResultadoCopia &hallada)
{
    const FilasPorTabla &esperadas = esperada.filas;
    const FilasPorTabla &halladas = hallada.filas;
    QStringList d;
    for (auto it = esperadas.cbegin(); it != esperadas.cend(); ++it) {
        if (!halladas.contains(it.key()))
            d << QStringLiteral("falta la tabla ") + it.key();
        else if (halladas.value(it.key()) != it.value())
            d << QStringLiteral("%1: %2 filas en la copia, %3 en la base")
                     .arg(it.key())
                     .arg(halladas.value(it.key()))
                     .arg(it.value());
        else if (esperada.huellas.contains(it.key())
            && hallada.huellas.value(it.key()) != esperada.huellas.value(it.key()))
            d << it.key() + QStringLiteral(": las filas de la copia no son las de la base");
    }
    for (auto it = halladas.cbegin(); it != halladas.cend(); ++it)
        if (!esperadas.contains(it.key()))
            d << QStringLiteral("tabla de más ") + it.key();
    return d.join(QStringLiteral("; "));
}

QString programaPostgres(const QString &nombre)
{
    const QString enRuta = QStandardPaths::findExecutable(nombre);
    return enRuta.isEmpty() ? nombre : enRuta;
}

QMap<QString, QString> entornoPostgres(const ClsBaseDatos &s)
{
    QMap<QString, QString> e;
    if (!s.Clave.isEmpty())
        e.insert(QStringLiteral("PGPASSWORD"), s.Clave);
    // The tools log in as the session does, with no settings of the
    // environment's: one the login may not make (log_statement, left
    // exported after an administrator's step) would refuse their log-in.
    e.insert(QStringLiteral("PGOPTIONS"), QString());
    return e;
}

// A statement of the copy, its check or its clean-up that the server
// refused: why, by its state, in Spanish after what it was for (`para`),
// on `destino` (ClsBaseDatos::Destino); the server's words, in its
// language and laid out by the driver, go to the log only.
void fallaDelServidor(ResultadoCopia &r, const QString &para, const QSqlError &e,
                      const QString &destino)
{
    r.motivo = para + QStringLiteral(": ")
        + CausaDeSentencia(e.nativeErrorCode(), e.databaseText(), destino);
    r.detalle = e.text();
}

// Every statement of the copy, its count and its restore test resolves its
// functions, operators and types in pg_catalog alone, and names each table
// by its schema: nothing another login made runs in their sessions.
bool fijaRutaDelCatalogo(QSqlDatabase &db, ResultadoCopia &r, const QString &destino)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SET search_path = pg_catalog, pg_temp")))
        return true;
    fallaDelServidor(r, QStringLiteral("No se pudo preparar la conexión de la copia"),
        q.lastError(), destino);
    return false;
}

// What the copy holds: the database owner's tables of the schema public,
// with the extensions of that schema that he or a superuser made (the
// types its columns use). What another login made, in public (which only
// the owner may write) or in a schema of his own, is neither read, nor
// counted, nor dumped: a row policy, a trigger or a check of his would run
// with the copy's rights.
const char *const consultaTablasPg =
    "SELECT c.relname FROM pg_catalog.pg_class c "
    "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "JOIN pg_catalog.pg_database d ON d.datname = pg_catalog.current_database() "
    "WHERE n.nspname = 'public' AND c.relkind = 'r' AND c.relowner = d.datdba "
    "AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend x "
    "WHERE x.classid = CAST('pg_catalog.pg_class' AS pg_catalog.regclass) "
    "AND x.objid = c.oid AND x.deptype = 'e') ORDER BY 1";
const char *const consultaExtensionesPg =
    "SELECT x.extname FROM pg_catalog.pg_extension x "
    "JOIN pg_catalog.pg_namespace n ON n.oid = x.extnamespace "
    "JOIN pg_catalog.pg_database d ON d.datname = pg_catalog.current_database() "
    "WHERE n.nspname = 'public' AND (x.extowner = d.datdba OR EXISTS (SELECT 1 "
    "FROM pg_catalog.pg_roles r WHERE r.oid = x.extowner AND r.rolsuper)) ORDER BY 1";

// The first column of every row that `sql` reads, its "?" taking `valores`
// in order. False, with why (after `para`, what the list is for), when it
// failed, also part-way: a list cut short by an error would count fewer
// tables, or find fewer objects, not fail.
bool primeraColumna(QSqlDatabase &db, const QString &sql, const QVariantList &valores,
                    QStringList &lista, ResultadoCopia &r, const QString &para,
                    const QString &destino)
{
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    ok = ok && q.exec();
    while (ok && q.next())
        lista << q.value(0).toString();
    if (!ok || q.lastError().isValid()) {
        fallaDelServidor(r, para, q.lastError(), destino);
        return false;
    }
    return true;
}

// The rows of each of the owner's tables, counted and fingerprinted: each
// row's text hashed by the server, the first 64 bits of those hashes
// added up. Only the table's own rows (ONLY): a child table is counted as
// a table of its own.
bool cuentaPostgres(QSqlDatabase &db, ResultadoCopia &r, const QString &destino,
                    bool *esperaVencida = nullptr)
{
    QStringList tablas;
    if (!primeraColumna(db, QLatin1String(consultaTablasPg), {}, tablas, r,
            QStringLiteral("No se pudo leer la lista de las tablas de la base \"")
                + db.databaseName() + QLatin1Char('"'),
            destino))
        return false;
    for (const QString &t : std::as_const(tablas)) {
        QSqlQuery c(db);
        if (!c.exec(QStringLiteral("SELECT count(*), COALESCE(sum(CAST(CAST(('x' || "
                                   "left(md5(CAST(fila_copia_ AS text)), 16)) AS bit(64)) "
                                   "AS bigint)), 0)::text FROM ONLY public.")
                + ClsBaseDatos::Identificador(t) + QStringLiteral(" AS fila_copia_"))
            || !c.next()) {
            fallaDelServidor(r,
                QStringLiteral("No se pudieron contar las filas de la tabla public.") + t
                    + QStringLiteral(" de la base \"") + db.databaseName() + QLatin1Char('"'),
                c.lastError(), destino);
            // The lock time-out: another session keeps the table from readers.
            if (esperaVencida)
                *esperaVencida = c.lastError().nativeErrorCode() == QLatin1String("55P03");
            return false;
        }
        const QString nombre = QStringLiteral("public.") + t;
        r.filas.insert(nombre, c.value(0).toLongLong());
        r.huellas.insert(nombre, c.value(1).toString());
    }
    return true;
}

// What the schema public holds that the database's owner does not own (a
// database upgraded from a server that let every login write there, or
// whose administrator gave another login the right): the copy of such a
// schema would read and restore it, so there is no copy until it is gone.
bool publicoSinAjenos(QSqlDatabase &db, const QString &base, ResultadoCopia &r,
                      const QString &destino)
{
    QStringList ajenos;
    if (!primeraColumna(db, ConsultaObjetosAjenos(), { 0 }, ajenos, r,
            QStringLiteral("No se pudo leer quién es dueño de lo que guarda el esquema public "
                           "de la base \"")
                + base + QLatin1Char('"'),
            destino))
        return false;
    if (ajenos.isEmpty())
        return true;
    r.motivo = QStringLiteral("En el esquema public de la base \"") + base
        + QStringLiteral("\" hay objetos de otros logins, que la copia no lee: ")
        + ajenos.join(QStringLiteral("; "))
        + QStringLiteral(". Pida al administrador del servidor que los revise y los borre "
                         "(docs/postgresql.md).");
    return false;
}

// A connection of its own to a database of the session's server.
QSqlDatabase conexionPropia(const ClsBaseDatos &s, const QString &base, const QString &nombre)
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(s.baseQt(), nombre);
    db.setDatabaseName(base);
    return db;
}

// The seconds the copy waits for a table that another session (or a
// prepared transaction, which outlives its session and the server's
// restarts) keeps from readers: the session's own lock time-out.
int esperaBloqueo(const ClsBaseDatos &s)
{
    return qMax(1, s.Conexion().LockTimeout());
}

// Opens a connection of the copy, its check or its clean-up, its search
// path pinned and its waits bounded: a lock another login holds is waited
// for as long as the session waits for one, each statement at most the
// copy's own limit. The server applies neither to a new connection.
bool abrePropia(QSqlDatabase &db, const ClsBaseDatos &s, int limiteSeg, ResultadoCopia &r)
{
    QElapsedTimer reloj;
    reloj.start();
    if (!db.open()) {
        // Said as the session says it: the reason may reach a box.
        const ErrorConexion e
            = ErrorAlAbrirPostgres(s, db.databaseName(), db.lastError(), reloj.elapsed());
        r.motivo = e.Description;
        r.detalle = e.TextoMotor;
        return false;
    }
    QSqlQuery q(db);
    const qint64 limiteMs = qint64(qMax(1, limiteSeg)) * 1000;
    if (!q.exec(QStringLiteral("SET lock_timeout = %1").arg(esperaBloqueo(s) * 1000))
        || !q.exec(QStringLiteral("SET statement_timeout = %1").arg(limiteMs))) {
        fallaDelServidor(r, QStringLiteral("No se pudo preparar la conexión de la copia"),
            q.lastError(), s.Destino());
        return false;
    }
    return fijaRutaDelCatalogo(db, r, s.Destino());
}

// Why a copy waited in vain: who holds a table of the schema public, and
// what the server's administrator does about it. Empty when nobody holds
// one and the wait is not known to have run out (`vencida`): pg_dump
// failed for a reason of its own.
QString motivoRetenida(QSqlDatabase &db, const ClsBaseDatos &s, bool vencida)
{
    const QList<Retencion> quien = QuienRetiene(db);
    const int segundos = esperaBloqueo(s);
    const QString espera = QStringLiteral("la copia esperó %1 %2 y no se hizo")
                               .arg(segundos)
                               .arg(segundos == 1 ? QStringLiteral("segundo")
                                                  : QStringLiteral("segundos"));
    const QString base = QStringLiteral("la base \"") + s.BaseDeDatos.trimmed()
        + QLatin1Char('"');
    if (quien.isEmpty())
        return vencida ? QStringLiteral("Otra sesión tenía ocupada una tabla de ") + base
                + QStringLiteral(": ") + espera + QStringLiteral("; vuelva a intentarlo.")
                       : QString();
    QString texto = TextoRetenciones(quien);
    texto[0] = texto.at(0).toUpper();
    return texto + QStringLiteral(", en ") + base + QStringLiteral(": ") + espera
        + QStringLiteral(". ") + RemedioRetenciones(quien);
}

// Whether the file is a copy in pg_dump's custom format, by its mark: a
// file that is none is told as such, whatever language pg_restore speaks.
bool esCopiaPostgres(const QString &archivo)
{
    int error = 0;
    const int fd = sistema::AbreParaLeer(archivo, &error);
    if (fd < 0)
        return false;
    char marca[5] {};
    const ssize_t n = ::read(fd, marca, sizeof marca);
    ::close(fd);
    return n == 5 && std::memcmp(marca, "PGDMP", 5) == 0;
}

// Why a client program (pg_dump, pg_restore) that wrote `archivo` or read
// it with the session's server stopped, in the program's own words: what
// it did not get to start or finish in time (`propio`), the file (a full
// disk, its folder gone), the server (the connection lost, seen on `db`,
// an open connection to it). Its own lines, in its language, are for the
// error log only.
QString causaDelPrograma(QSqlDatabase &db, const ClsBaseDatos &s, const QString &archivo,
                         const QString &propio, const QString &programa)
{
    if (!propio.isEmpty())
        return propio;
    if (const QString enDisco = causaAlEscribir(archivo); !enDisco.isEmpty())
        return enDisco;
    QSqlQuery q(db);
    if (!db.isOpen() || !q.exec(QStringLiteral("SELECT 1")))
        return QStringLiteral("se perdió la conexión con el servidor ") + s.Destino()
            + QStringLiteral(". Revise la red y el servidor y vuelva a intentarlo.");
    return programa
        + QStringLiteral(" no pudo terminar; lo que dijo quedó en el registro de errores.");
}

ResultadoCopia copiaPostgres(ClsBaseDatos &s, const QString &archivo, int limiteSeg)
{
    ResultadoCopia r;
    const QString nombre = QStringLiteral("tarvisol_copia_%1").arg(QRandomGenerator::global()->generate());
    {
        QSqlDatabase db = conexionPropia(s, s.BaseDeDatos, nombre);
        if (abrePropia(db, s, limiteSeg, r)) {
            // The look, the counts and pg_dump share one exported snapshot.
            QSqlQuery q(db);
            QString snapshot;
            if (q.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"))
                && q.exec(QStringLiteral("SELECT pg_export_snapshot()")) && q.next())
                snapshot = q.value(0).toString();
            else
                fallaDelServidor(r,
                    QStringLiteral("No se pudo fijar el momento de la base que la copia guarda"),
                    q.lastError(), s.Destino());
            QStringList extensiones;
            bool vencida = false;  // a count's wait for a table ran out
            bool volcado = false;  // pg_dump failed
            if (!snapshot.isEmpty()
                && primeraColumna(db, QLatin1String(consultaExtensionesPg), {}, extensiones, r,
                    QStringLiteral("No se pudo leer la lista de las extensiones de la base \"")
                        + s.BaseDeDatos.trimmed() + QLatin1Char('"'),
                    s.Destino())
                && publicoSinAjenos(db, s.BaseDeDatos.trimmed(), r, s.Destino())
                && cuentaPostgres(db, r, s.Destino(), &vencida)
                && vacioPrivado(archivo, &r.motivo)) {
                QString salida;
                QString propio;
                r.ok = EjecutaYEspera(programaPostgres(QStringLiteral("pg_dump")),
                    ArgumentosPgDump(s, snapshot, archivo, extensiones), entornoPostgres(s),
                    limiteSeg, &salida, &propio);
                // A copy small enough to stay in pg_dump's buffers is written
                // when it closes the file, and that write's failure goes
                // untold: what is no copy of pg_dump's is none.
                if (r.ok && !esCopiaPostgres(archivo)) {
                    r.ok = false;
                    propio = causaAlEscribir(archivo);
                    if (propio.isEmpty())
                        propio = QStringLiteral("pg_dump la dejó incompleta; lo que dijo quedó en "
                                                "el registro de errores.");
                }
                volcado = !r.ok;
                if (!r.ok) {
                    // pg_dump's lines are in its own language and name its
                    // libraries: the log keeps them, and the user reads what
                    // the program sees of the file and the server.
                    r.detalle = salida.trimmed();
                    r.motivo = QStringLiteral("No se pudo escribir la copia de la base \"")
                        + s.BaseDeDatos.trimmed() + QStringLiteral("\" en ")
                        + QDir::toNativeSeparators(archivo) + QStringLiteral(": ")
                        + causaDelPrograma(db, s, archivo, propio, QStringLiteral("pg_dump"));
                }
            }
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            // Who holds a table, read once the snapshot is gone (its view of
            // the sessions is that of its start). pg_dump's words of its
            // own wait may be in any language: a failed pg_dump while
            // another session held a table is taken to have waited for it.
            if (vencida || volcado) {
                const QString quien = motivoRetenida(db, s, vencida);
                if (!quien.isEmpty())
                    r.motivo = quien;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    if (r.ok)
        r.suma = sistema::Sha256DeArchivo(archivo);
    else
        QFile::remove(archivo);
    return r;
}

// The entries of a copy's table of contents that pg_restore is to load:
// all but the schema public itself and its comment, which every new
// database already has (a copy of one schema names it, and the restore
// would stop on its "already exists"). The whole table of contents goes
// through `completa`, the list loaded into `lista`, both files of the
// check's own, made empty beside the copy by the whole-file writer.
bool listaSinEsquemaPublico(const QString &archivo, sistema::ArchivoEntero &completa,
                            sistema::ArchivoEntero &lista, ResultadoCopia &r)
{
    const QString todo = completa.Temporal();
    if (todo.isEmpty()) {
        r.motivo = completa.Motivo();
        return false;
    }
    QString salida;
    QString propio;
    if (!EjecutaYEspera(programaPostgres(QStringLiteral("pg_restore")),
            { QStringLiteral("--list"), QStringLiteral("--file=") + todo, archivo }, {}, 600,
            &salida, &propio)) {
        r.detalle = salida.trimmed();
        // pg_restore reads the copy and writes the list beside it: a full
        // disk shows on the list, anything else is the copy's.
        QString causa = propio.isEmpty() ? causaAlEscribir(todo) : propio;
        if (causa.isEmpty())
            causa = QStringLiteral("pg_restore no pudo leer su índice (la copia está dañada o "
                                   "incompleta); lo que dijo quedó en el registro de errores.");
        r.motivo = QStringLiteral("No se pudo comprobar la copia ")
            + QDir::toNativeSeparators(archivo) + QStringLiteral(": ") + causa;
        return false;
    }
    int error = 0;
    const QByteArray todas = sistema::LeeArchivo(todo, &error);
    if (error != 0) {
        r.motivo = QStringLiteral("No se pudo leer la lista de la restauración ")
            + QDir::toNativeSeparators(todo) + QStringLiteral(": ")
            + sistema::CausaDeLectura(error);
        return false;
    }
    static const QRegularExpression esquema(
        QStringLiteral("^\\d+; \\d+ \\d+ (SCHEMA - public|COMMENT - SCHEMA public) "));
    QByteArray filtrada;
    for (const QByteArray &linea : todas.split('\n')) {
        if (!esquema.match(QString::fromUtf8(linea)).hasMatch())
            filtrada += linea + '\n';
    }
    // A list cut short would restore less than the copy holds, which the
    // counts would then blame on the copy.
    if (lista.Temporal().isEmpty() || !lista.Escribe(filtrada)) {
        r.motivo = lista.Motivo();
        return false;
    }
    return true;
}

// The check's scratch files, made by the whole-file writer beside the copy:
// their names carry the machine and the process that made them, and they
// are locked while it lives, so that a clean-up removes only those of a
// check that is gone, on this machine (sistema::LimpiaTemporales).
QString archivoDeVerificacion(const QString &archivo, const QString &que)
{
    return QFileInfo(archivo).absolutePath() + QStringLiteral("/verifica.") + que;
}

// The scratch database of a PostgreSQL check, named after the check's list
// (its witness, whose path its comment holds): the machine's name, for
// whoever reads the server's list of databases, and the list's path, which
// carries its writer, in short. A clean-up drops it only once the list went
// as a file whose writer is gone (LimpiaRestosVerificacion).
// The first part of the name of this machine's scratch databases.
QString prefijoDePrueba()
{
    QString maquina;
    for (const QChar c : QSysInfo::machineHostName().toLower()) {
        if (maquina.size() == 20)
            break;
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            maquina += c;
    }
    return QStringLiteral("tarvisol_verifica_")
        + (maquina.isEmpty() ? QStringLiteral("x") : maquina) + QLatin1Char('_');
}

QString baseDePrueba(const QString &testigo)
{
    const QByteArray huella = QCryptographicHash::hash(
        QFile::encodeName(QFileInfo(testigo).absoluteFilePath()), QCryptographicHash::Sha256);
    return prefijoDePrueba() + QString::fromLatin1(huella.toHex().left(20));
}

ResultadoCopia verificaPostgres(const ClsBaseDatos &s, const QString &archivo,
                                const ResultadoCopia &esperada, int limiteSeg)
{
    ResultadoCopia r;
    if (!esCopiaPostgres(archivo)) {
        r.motivo = QStringLiteral("No se puede leer la copia ") + QDir::toNativeSeparators(archivo)
            + QStringLiteral(": no es una copia de PostgreSQL hecha con pg_dump");
        return r;
    }
    // What pg_restore loads, in files of this check's own beside the copy,
    // readable by their owner only, which stand for the check while it
    // runs: where the next backup removes what a check cut short left.
    const QFileDevice::Permissions privado = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    sistema::ArchivoEntero completa(archivoDeVerificacion(archivo, QStringLiteral("completa")),
        privado);
    sistema::ArchivoEntero lista(archivoDeVerificacion(archivo, QStringLiteral("lista")), privado);
    if (!listaSinEsquemaPublico(archivo, completa, lista, r))
        return r;
    const QString base = baseDePrueba(lista.Temporal());
    const QString admin = QStringLiteral("tarvisol_verifica_admin_%1")
                              .arg(QRandomGenerator::global()->generate());
    bool creada = false;
    {
        QSqlDatabase db = conexionPropia(s, s.BaseDeDatos, admin);
        if (abrePropia(db, s, limiteSeg, r)) {
            QSqlQuery q(db);
            creada = q.exec(QStringLiteral("CREATE DATABASE ") + base
                + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"));
            // It gets the company's data: only its maker connects. It names
            // its witness, for the clean-up.
            if (creada) {
                const bool dicha = q.exec(QStringLiteral("BEGIN"))
                    && q.exec(QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE ") + base
                        + QStringLiteral(" FROM PUBLIC"))
                    && q.exec(QStringLiteral("COMMENT ON DATABASE ") + base + QStringLiteral(" IS ")
                        + s.ValorSQL(QFileInfo(lista.Temporal()).absoluteFilePath()));
                q.exec(dicha ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
            }
            if (!creada)
                fallaDelServidor(r,
                    QStringLiteral("No se pudo crear la base de prueba con el login ")
                        + s.Usuario.trimmed(),
                    q.lastError(), s.Destino());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(admin);
    if (!creada)
        return r;

    QString salida;
    QString propio;
    const QString nombre = admin + QStringLiteral("_b");
    if (!EjecutaYEspera(programaPostgres(QStringLiteral("pg_restore")),
            ArgumentosPgRestore(s, base, archivo, lista.Temporal()), entornoPostgres(s),
            limiteSeg, &salida, &propio)) {
        r.detalle = salida.trimmed();
        QString causa = propio;
        if (causa.isEmpty()) {
            QSqlDatabase db = conexionPropia(s, base, nombre);
            ResultadoCopia sinMotivo;
            if (!abrePropia(db, s, limiteSeg, sinMotivo))
                causa = QStringLiteral("se perdió la conexión con el servidor ") + s.Destino()
                    + QStringLiteral(". Revise la red y el servidor y vuelva a intentarlo.");
            db.close();
        }
        QSqlDatabase::removeDatabase(nombre);
        if (causa.isEmpty())
            causa = QStringLiteral("el servidor no pudo cargarla en la base de prueba ") + base
                + QStringLiteral("; lo que dijo pg_restore quedó en el registro de errores.");
        r.motivo = QStringLiteral("No se pudo comprobar la copia ")
            + QDir::toNativeSeparators(archivo) + QStringLiteral(": ") + causa;
    } else {
        {
            QSqlDatabase db = conexionPropia(s, base, nombre);
            if (abrePropia(db, s, limiteSeg, r) && cuentaPostgres(db, r, s.Destino())) {
                r.motivo = diferencias(esperada, r);
                r.ok = r.motivo.isEmpty();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    }
    {
        QSqlDatabase db = conexionPropia(s, s.BaseDeDatos, admin);
        ResultadoCopia sinMotivo;
        if (abrePropia(db, s, limiteSeg, sinMotivo))
            QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + base);
        db.close();
    }
    QSqlDatabase::removeDatabase(admin);
    return r;
}

} // namespace

namespace {

// Server, port and login of the PostgreSQL client programs; the password
// goes in their environment.
QStringList argumentosConexion(const ClsBaseDatos &s)
{
    QStringList a;
    if (!s.Servidor.trimmed().isEmpty())
        a << QStringLiteral("--host=") + s.Servidor.trimmed();
    if (s.Puerto > 0)
        a << QStringLiteral("--port=") + QString::number(s.Puerto);
    if (!s.Usuario.trimmed().isEmpty())
        a << QStringLiteral("--username=") + s.Usuario.trimmed();
    a << QStringLiteral("--no-password");
    return a;
}

// A name as a pattern of pg_dump that matches that name alone: in double
// quotes, where its wildcards are plain characters.
QString patronLiteral(const QString &nombre)
{
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

} // namespace

QStringList ArgumentosPgDump(const ClsBaseDatos &s, const QString &snapshot,
                             const QString &archivo, const QStringList &extensiones)
{
    QStringList a = argumentosConexion(s);
    if (!snapshot.isEmpty())
        a << QStringLiteral("--snapshot=") + snapshot;
    // pg_dump waits for no table longer than the session would.
    a << QStringLiteral("--lock-wait-timeout=%1").arg(esperaBloqueo(s) * 1000);
    a << QStringLiteral("--schema=public");
    for (const QString &x : extensiones)
        a << QStringLiteral("--extension=") + patronLiteral(x);
    a << QStringLiteral("--format=custom") << QStringLiteral("--file=") + archivo
      << QStringLiteral("--dbname=") + s.BaseDeDatos;
    return a;
}

QStringList ArgumentosPgRestore(const ClsBaseDatos &s, const QString &base,
                                const QString &archivo, const QString &lista)
{
    QStringList a = argumentosConexion(s);
    a << QStringLiteral("--no-owner")
      << QStringLiteral("--no-privileges") << QStringLiteral("--exit-on-error");
    if (!lista.isEmpty())
        a << QStringLiteral("--use-list=") + lista;
    a << QStringLiteral("--dbname=") + base << archivo;
    return a;
}

bool EjecutaYEspera(const QString &programa, const QStringList &argumentos,
                    const QMap<QString, QString> &entorno, int limiteSeg, QString *salida,
                    QString *propio)
{
    QProcess p;
    // Only the secret the caller hands over (the client library's password).
    QProcessEnvironment env = sistema::EntornoSinSecretos();
    for (auto it = entorno.cbegin(); it != entorno.cend(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // The program ends with this process: a monitor killed during a check
    // leaves no pg_restore loading a copy of the company's data into a
    // scratch database that nobody will drop while it is in it.
    const pid_t padre = ::getpid();
    p.setChildProcessModifier([padre] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Its parent may have gone before the line above.
        if (::getppid() != padre)
            ::_exit(127);
    });
    QEventLoop bucle;
    bool vencido = false;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &bucle, [&] {
        vencido = true;
        p.kill();
    });
    QObject::connect(&p, &QProcess::finished, &bucle, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &bucle, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            bucle.quit();
    });
    p.start(programa, argumentos);
    if (!p.waitForStarted(10000)) {
        const QString motivo = QStringLiteral("no se pudo iniciar ") + programa
            + QStringLiteral(": ") + sistema::CausaDeProceso(p.error(), programa);
        if (salida)
            *salida = motivo;
        if (propio)
            *propio = motivo;
        return false;
    }
    limite.start(limiteSeg * 1000);
    if (p.state() != QProcess::NotRunning)
        bucle.exec();
    if (p.state() != QProcess::NotRunning)
        p.waitForFinished(-1);
    if (salida)
        *salida = QString::fromLocal8Bit(p.readAllStandardError());
    if (vencido) {
        const QString motivo
            = programa + QStringLiteral(" no terminó en %1 segundos").arg(limiteSeg);
        if (salida)
            *salida = motivo;
        if (propio)
            *propio = motivo;
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

namespace {

// The tables whose rows or indexes SQLite's integrity check finds at fault,
// each checked on its own: what the check says of them is English words.
QStringList tablasDanadas(sqlite3 *db)
{
    QStringList nombres;
    sqlite3_stmt *lista = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
            -1, &lista, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(lista) == SQLITE_ROW)
            nombres << QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(lista, 0)));
    }
    sqlite3_finalize(lista);
    QStringList danadas;
    for (const QString &t : std::as_const(nombres)) {
        const QByteArray sql = (QStringLiteral("PRAGMA integrity_check(")
            + ClsBaseDatos::Identificador(t) + QLatin1Char(')')).toUtf8();
        sqlite3_stmt *chequeo = nullptr;
        const bool sana = sqlite3_prepare_v2(db, sql.constData(), -1, &chequeo, nullptr)
                == SQLITE_OK
            && sqlite3_step(chequeo) == SQLITE_ROW
            && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(chequeo, 0)), "ok") == 0;
        sqlite3_finalize(chequeo);
        if (!sana)
            danadas << t;
    }
    return danadas;
}

// Why a restored copy could not be read as the program reads it: its
// connection did not take the program's text functions and collations.
// `copia` is the copy checked (not its scratch restore, which goes).
QString sinFunciones(const QString &copia)
{
    return QStringLiteral("No se pudo comprobar la copia ") + QDir::toNativeSeparators(copia)
        + QStringLiteral(": su restauración de prueba no tomó las funciones de texto del "
                         "programa, con que se leen sus índices");
}

// Rebuilds the CI indexes of the scratch restore `archivo` of the copy
// `original` when it has not run the schema step that rebuilt them in the
// present order; false, with the reason (told of the copy), when it cannot
// be opened or rebuilt.
bool reordenaIndicesSqlite(const QString &archivo, const QString &original, ResultadoCopia &r)
{
    const QString copia = QDir::toNativeSeparators(original);
    const QString nombre = QStringLiteral("tarvisol_reordena_%1")
                               .arg(QRandomGenerator::global()->generate());
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(archivo);
        if (!db.open()) {
            r.motivo = QStringLiteral("No se pudo comprobar la copia ") + copia
                + QStringLiteral(": su restauración de prueba no se pudo abrir: ")
                + causaSqlite(db, db.lastError(), false, &r.detalle);
            ok = false;
        } else if (!RegistraFuncionesSQLite(db)) {
            r.motivo = sinFunciones(original);
            ok = false;
        } else {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM TARVISOL_ESQUEMA WHERE PASO = ?"));
            q.addBindValue(kPasoIndicesOrdenTexto);
            // A copy without the record of steps is no database of the
            // program's: its indexes are checked as they are.
            const bool sinPaso = q.exec() && q.next() && q.value(0).toInt() == 0;
            q.finish();
            if (sinPaso && !q.exec(QStringLiteral("REINDEX CI"))) {
                r.motivo = QStringLiteral("La copia ") + copia
                    + QStringLiteral(" está dañada: sus índices no se pudieron rehacer: ")
                    + causaSqlite(db, q.lastError(), true, &r.detalle);
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    return ok;
}

// The SQLite check: the copy restored into a scratch file beside it and
// checked whole; its rows compared with the source's unless `sinOrigen`.
// Every failure is told of the copy checked, never of its scratch restore,
// which goes with the check.
ResultadoCopia verificaSqlite(const QString &archivo, const ResultadoCopia &esperada,
                              bool sinOrigen = false)
{
    ResultadoCopia r;
    const QString nombreCopia = QDir::toNativeSeparators(archivo);
    // Restored as a restore would: the copy copied into a scratch file of the
    // whole-file writer's beside it (a clean-up finds it there, and tells
    // by its name and its lock whether its check is gone), or, where its
    // folder takes no file, in a folder of this check's own in the
    // temporary folder.
    sistema::ArchivoEntero junto(archivoDeVerificacion(archivo, QStringLiteral("prueba")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString prueba = junto.Temporal();
    std::unique_ptr<QTemporaryDir> aparte;
    if (prueba.isEmpty()) {
        aparte = std::make_unique<QTemporaryDir>();
        prueba = aparte->filePath(QStringLiteral("prueba.db"));
    }
    sqlite3 *copia = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &copia, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        r.motivo = QStringLiteral("No se puede abrir la copia ") + nombreCopia
            + QStringLiteral(": ") + causaSqlite(copia, false, &r.detalle);
        sqlite3_close(copia);
        return r;
    }
    const bool copiada = copiaSqlite(copia, QStringLiteral("la copia"), prueba, r,
        QStringLiteral("su restauración de prueba, en la carpeta ")
            + QDir::toNativeSeparators(QFileInfo(prueba).absolutePath()));
    sqlite3_close(copia);
    if (!copiada)
        return r;
    // Opened as the program opens its databases, with its collation, which
    // the indexes of the copy name. A copy made before the collation took
    // its present order keeps its indexes in the former one: they are
    // rebuilt first, as the program rebuilds them on its first start with
    // the copy, so that the check reads the copy as the program will.
    if (!reordenaIndicesSqlite(prueba, archivo, r))
        return r;
    const QString nombre = QStringLiteral("tarvisol_restaurada_%1")
                               .arg(QRandomGenerator::global()->generate());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(prueba);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        const bool abierta = db.open();
        sqlite3 *restaurada = abierta && RegistraFuncionesSQLite(db) ? ManejadorSQLite(db) : nullptr;
        if (!abierta) {
            r.motivo = QStringLiteral("No se pudo comprobar la copia ") + nombreCopia
                + QStringLiteral(": su restauración de prueba no se pudo abrir: ")
                + causaSqlite(db, db.lastError(), false, &r.detalle);
        } else if (!restaurada) {
            r.motivo = sinFunciones(archivo);
        } else {
            // SQLite's findings are its own English words: the log gets
            // them, the user how many there are and in which tables.
            sqlite3_stmt *chequeo = nullptr;
            QStringList hallazgos;
            int rc = sqlite3_prepare_v2(restaurada, "PRAGMA integrity_check", -1, &chequeo,
                nullptr);
            if (rc == SQLITE_OK) {
                while ((rc = sqlite3_step(chequeo)) == SQLITE_ROW)
                    hallazgos << QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(chequeo, 0)));
            }
            const bool leida = rc == SQLITE_DONE;
            const int codigo = sqlite3_extended_errcode(restaurada);
            QString detalle;
            const QString causa = leida ? QString() : causaSqlite(restaurada, false, &detalle);
            sqlite3_finalize(chequeo);
            // A check that stops on the damage it meets found that much.
            const bool danada = !leida
                && ((codigo & 0xff) == SQLITE_CORRUPT || (codigo & 0xff) == SQLITE_NOTADB);
            hallazgos.removeAll(QStringLiteral("ok"));
            if (!leida && !danada) {
                r.motivo = QStringLiteral("No se pudo comprobar la copia ") + nombreCopia
                    + QStringLiteral(": ") + causa;
                r.detalle = detalle;
            } else if (danada || !hallazgos.isEmpty()) {
                const int n = int(hallazgos.size());
                const QStringList tablas = tablasDanadas(restaurada);
                QString hallo = n == 0 ? QString()
                    : n == 1           ? QStringLiteral("una falla")
                                       : QStringLiteral("%1 fallas").arg(n);
                if (!tablas.isEmpty())
                    hallo += (hallo.isEmpty() ? QStringLiteral("fallas") : QString())
                        + (tablas.size() == 1 ? QStringLiteral(" en la tabla ")
                                              : QStringLiteral(" en las tablas "))
                        + tablas.join(QStringLiteral(", "));
                r.motivo = QStringLiteral("La copia ") + nombreCopia
                    + QStringLiteral(" está dañada: la comprobación de integridad de SQLite ")
                    + (hallo.isEmpty() ? QString() : QStringLiteral("halló ") + hallo)
                    + (danada ? (hallo.isEmpty() ? QString() : QStringLiteral(" y "))
                            + QStringLiteral("se detuvo en una página dañada antes de terminar")
                              : QString());
                r.detalle = (hallazgos + QStringList(detalle)).join(QLatin1Char('\n')).trimmed();
            } else if (cuentaSqlite(restaurada, QStringLiteral("la copia"), r)) {
                r.motivo = sinOrigen ? QString() : diferencias(esperada, r);
                r.ok = r.motivo.isEmpty();
            } else {
                // Told of the copy checked, not of its scratch restore.
                r.motivo = QStringLiteral("No se pudieron contar las filas de la copia ")
                    + nombreCopia + r.motivo.mid(r.motivo.indexOf(QStringLiteral(": ")));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    return r;
}

} // namespace

ResultadoCopia CopiaBaseDatos(ClsBaseDatos &sesion, const QString &archivo, int limiteSeg)
{
    ResultadoCopia r;
    if (!sesion.Conectado()) {
        r.motivo = QStringLiteral("La base de datos no está conectada");
        return r;
    }
    if (sesion.motor() != Motor::SQLite)
        return copiaPostgres(sesion, archivo, limiteSeg);
    QSqlDatabase db = sesion.baseQt();
    sqlite3 *origen = ManejadorSQLite(db);
    if (!origen) {
        r.motivo = QStringLiteral("La base de datos no permite copiarse");
        return r;
    }
    // One read transaction holds the counts and the copy to one snapshot.
    const bool propia = sqlite3_get_autocommit(origen) != 0;
    if (propia && sqlite3_exec(origen, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        r.motivo = QStringLiteral("No se puede leer la base de datos ")
            + QDir::toNativeSeparators(sesion.RutaArchivo()) + QStringLiteral(": ")
            + causaSqlite(origen, false, &r.detalle);
        return r;
    }
    const QString base = QStringLiteral("la base de datos");
    r.ok = cuentaSqlite(origen, base, r) && copiaSqlite(origen, base, archivo, r);
    if (propia)
        sqlite3_exec(origen, "COMMIT", nullptr, nullptr, nullptr);
    if (r.ok)
        r.suma = sistema::Sha256DeArchivo(archivo);
    return r;
}

ResultadoCopia VerificaCopia(ClsBaseDatos &sesion, const QString &archivo,
                             const ResultadoCopia &origen, int limiteSeg,
                             const ClsBaseDatos *restaura)
{
    // What stands at the copy's name is looked at before it is read.
    if (const QString motivo = noEsCopia(archivo); !motivo.isEmpty()) {
        ResultadoCopia r;
        r.motivo = motivo;
        return r;
    }
    // The bytes checked are the bytes written, before and after the restore.
    int error = 0;
    const QByteArray antes = sistema::Sha256DeArchivo(archivo, &error);
    if (antes.isEmpty() || (!origen.suma.isEmpty() && antes != origen.suma)) {
        ResultadoCopia r;
        r.motivo = antes.isEmpty()
            ? QStringLiteral("No se puede leer la copia ") + QDir::toNativeSeparators(archivo)
                + QStringLiteral(": ") + sistema::CausaDeLectura(error)
            : QStringLiteral("La copia cambió después de escribirse: ") + archivo;
        return r;
    }
    ResultadoCopia r = sesion.motor() != Motor::SQLite
        ? verificaPostgres(restaura ? *restaura : sesion, archivo, origen, limiteSeg)
        : verificaSqlite(archivo, origen);
    if (r.ok && sistema::Sha256DeArchivo(archivo) != antes) {
        r.ok = false;
        r.motivo = QStringLiteral("La copia cambió durante la prueba: ") + archivo;
    }
    if (r.ok)
        r.suma = antes;
    return r;
}

QString CompruebaCopiaSqlite(const QString &archivo)
{
    if (const QString motivo = noEsCopia(archivo); !motivo.isEmpty())
        return motivo;
    const ResultadoCopia r = verificaSqlite(archivo, ResultadoCopia(), true);
    return r.ok ? QString() : r.motivo;
}

QString Sha256Hex(const QString &archivo)
{
    return QString::fromLatin1(sistema::Sha256DeArchivo(archivo).toHex());
}

namespace {

// The names in a folder, hidden ones too.
QSet<QString> nombresEn(const QString &carpeta)
{
    const QStringList lista = QDir(carpeta).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return QSet<QString>(lista.cbegin(), lista.cend());
}

} // namespace

void LimpiaSobrantes(const QString &carpeta)
{
    if (carpeta.trimmed().isEmpty())
        return;
    // Each sweep takes one file of each writer gone: a copy's scratch file
    // may have left SQLite's journal beside it, under the same writer.
    QSet<QString> hay = nombresEn(carpeta);
    for (int vez = 0; vez < 8; ++vez) {
        sistema::LimpiaTemporales(carpeta);
        const QSet<QString> quedan = nombresEn(carpeta);
        if (quedan == hay)
            break;
        hay = quedan;
    }
}

bool LimpiaRestosVerificacion(const ClsBaseDatos &s, const QString &carpeta, QStringList *quedan,
                              QStringList *inciertas)
{
    // Each folder swept once: what was there before and after. A scratch
    // database goes only when its check's list was there and the sweep
    // removed it: the whole-file writer's proof that it was this user's, of
    // this machine, of a process that is gone, and unlocked.
    QHash<QString, QPair<QSet<QString>, QSet<QString>>> barridas;
    const auto barre = [&](const QString &enCarpeta) {
        const QString c = QDir::cleanPath(QDir(enCarpeta).absolutePath());
        if (!barridas.contains(c)) {
            const QSet<QString> antes = nombresEn(c);
            LimpiaSobrantes(c);
            barridas.insert(c, { antes, nombresEn(c) });
        }
        return barridas.value(c);
    };
    if (!carpeta.trimmed().isEmpty())
        barre(carpeta);
    if (s.motor() != Motor::PostgreSQL || !s.Conectado())
        return true;
    bool ok = true;
    const QString admin = QStringLiteral("tarvisol_limpieza_%1")
                              .arg(QRandomGenerator::global()->generate());
    {
        QSqlDatabase db = conexionPropia(s, s.BaseDeDatos, admin);
        // Its failure is told by what is left: the caller names it.
        ResultadoCopia sinMotivo;
        if (abrePropia(db, s, 7200, sinMotivo)) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral(
                "SELECT d.datname, pg_catalog.shobj_description(d.oid, 'pg_database') "
                "FROM pg_catalog.pg_database d JOIN pg_catalog.pg_roles r ON r.oid = d.datdba "
                "WHERE d.datname LIKE 'tarvisol\\_verifica\\_%' "
                "AND r.rolname = current_user ORDER BY 1"));
            QList<QPair<QString, QString>> restos;
            while (ok && q.next())
                restos.append({ q.value(0).toString(), q.value(1).toString() });
            for (const auto &[base, testigo] : std::as_const(restos)) {
                // Its witness, as the check named it; a comment that names
                // another file proves nothing.
                const bool suyo = QDir::isAbsolutePath(testigo) && baseDePrueba(testigo) == base;
                const QFileInfo info(testigo);
                const auto visto = suyo ? barre(info.absolutePath())
                                        : QPair<QSet<QString>, QSet<QString>>();
                const bool estaba = suyo && visto.first.contains(info.fileName());
                const bool esta = suyo && visto.second.contains(info.fileName());
                if (!estaba || esta) {
                    // Its check lives on this machine (its list is there,
                    // locked); or it cannot be proven gone: another
                    // machine's, one whose list is not to be found, one
                    // named before checks named their list. Left, and named.
                    if (!(esta && base.startsWith(prefijoDePrueba())) && inciertas)
                        *inciertas << base;
                    continue;
                }
                const QString borra = QStringLiteral("DROP DATABASE IF EXISTS ") + ClsBaseDatos::Identificador(base);
                bool quitada = false;
                for (int intento = 0; intento < 3 && !quitada; ++intento) {
                    if (intento > 0)
                        QThread::msleep(500);
                    // WITH (FORCE) ends this login's sessions in it (an
                    // orphaned pg_restore's), but refuses whole while an
                    // autovacuum worker, which this login may not end, is
                    // there. The plain DROP asks the autovacuum worker to
                    // leave and waits for it, once this login's own
                    // sessions are ended. (PostgreSQL 13 or later.)
                    quitada = QSqlQuery(db).exec(borra + QStringLiteral(" WITH (FORCE)"));
                    if (!quitada) {
                        QSqlQuery termina(db);
                        termina.prepare(QStringLiteral(
                            "SELECT pg_terminate_backend(a.pid) FROM pg_stat_activity a "
                            "WHERE a.datname = ? AND a.usename = current_user "
                            "AND a.pid <> pg_backend_pid()"));
                        termina.addBindValue(base);
                        termina.exec();
                        quitada = QSqlQuery(db).exec(borra);
                    }
                }
                if (!quitada) {
                    ok = false;
                    if (quedan)
                        *quedan << base;
                }
            }
        } else {
            ok = false;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(admin);
    return ok;
}

} // namespace tarvisol::db
