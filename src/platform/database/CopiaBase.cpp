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

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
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

QByteArray sumaArchivo(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return QByteArray();
    return h.result();
}

QString textoSqlite(sqlite3 *db)
{
    if (!db)
        return QStringLiteral("sin base de datos");
    // A failure of the disk or of the file's rights is said as every
    // write's is, by its code: the library's own words are English.
    const QString carpeta
        = QFileInfo(QString::fromUtf8(sqlite3_db_filename(db, "main"))).absolutePath();
    switch (sqlite3_errcode(db)) {
    case SQLITE_FULL:
        return sistema::CausaDeEscritura(ENOSPC, carpeta);
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        if (const int error = sqlite3_system_errno(db); error > 0)
            return sistema::CausaDeEscritura(error, carpeta);
        break;
    default:
        break;
    }
    return QString::fromUtf8(sqlite3_errmsg(db));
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

// Counts and fingerprints every user table of an SQLite connection.
bool cuentaSqlite(sqlite3 *db, FilasPorTabla &filas, HuellasPorTabla &huellas, QString &motivo)
{
    sqlite3_stmt *tablas = nullptr;
    if (sqlite3_prepare_v2(db,
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
            "ORDER BY name",
            -1, &tablas, nullptr)
        != SQLITE_OK) {
        motivo = textoSqlite(db);
        return false;
    }
    QStringList nombres;
    while (sqlite3_step(tablas) == SQLITE_ROW)
        nombres << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tablas, 0)));
    sqlite3_finalize(tablas);
    for (const QString &t : nombres) {
        sqlite3_stmt *filasTabla = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT * FROM ") + ClsBaseDatos::Identificador(t)).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &filasTabla, nullptr) != SQLITE_OK) {
            motivo = textoSqlite(db);
            return false;
        }
        const int columnas = sqlite3_column_count(filasTabla);
        QCryptographicHash h(QCryptographicHash::Md5);
        qint64 cuenta = 0;
        quint64 suma = 0;
        int rc;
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
        sqlite3_finalize(filasTabla);
        if (rc != SQLITE_DONE) {
            motivo = textoSqlite(db);
            return false;
        }
        filas.insert(t, cuenta);
        huellas.insert(t, QString::number(suma, 16));
    }
    return true;
}

// The name of a check's own folder beside the copy, where the next backup
// removes what a check cut short left.
QString plantillaDeVerificacion(const QString &archivo)
{
    return QFileInfo(archivo).absolutePath() + QStringLiteral("/.verifica-XXXXXX");
}

// Copies one SQLite database into another file in one backup step, so that
// the copy is one snapshot; the copy leaves WAL mode, to be a single file.
bool copiaSqlite(sqlite3 *origen, const QString &archivo, QString &motivo)
{
    // Private before a byte goes in: the copy holds all the company's data.
    if (!sistema::CreaVacioPrivado(archivo, &motivo))
        return false;
    sqlite3 *destino = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &destino,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        motivo = QStringLiteral("No se puede crear ") + archivo + QStringLiteral(": ")
            + textoSqlite(destino);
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
    if (!ok)
        motivo = QStringLiteral("No se pudo copiar la base de datos en ") + archivo
            + QStringLiteral(": ") + textoSqlite(destino);
    if (ok && sqlite3_exec(destino, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        motivo = textoSqlite(destino);
        ok = false;
    }
    if (sqlite3_close(destino) != SQLITE_OK && ok) {
        motivo = QStringLiteral("No se pudo cerrar la copia ") + archivo;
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
    return e;
}

// Every statement of the copy, its count and its restore test resolves its
// functions, operators and types in pg_catalog alone, and names each table
// by its schema: nothing another login made runs in their sessions.
bool fijaRutaDelCatalogo(QSqlDatabase &db, QString &motivo)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SET search_path = pg_catalog, pg_temp")))
        return true;
    motivo = q.lastError().text();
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
// in order. False, with why, when it failed, also part-way: a list cut short
// by an error would count fewer tables, or find fewer objects, not fail.
bool primeraColumna(QSqlDatabase &db, const QString &sql, const QVariantList &valores,
                    QStringList &lista, QString &motivo)
{
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    ok = ok && q.exec();
    while (ok && q.next())
        lista << q.value(0).toString();
    if (!ok || q.lastError().isValid()) {
        motivo = q.lastError().text();
        return false;
    }
    return true;
}

// The rows of each of the owner's tables, counted and fingerprinted: each
// row's text hashed by the server, the first 64 bits of those hashes
// added up. Only the table's own rows (ONLY): a child table is counted as
// a table of its own.
bool cuentaPostgres(QSqlDatabase &db, FilasPorTabla &filas, HuellasPorTabla &huellas,
                    QString &motivo, bool *esperaVencida = nullptr)
{
    QStringList tablas;
    if (!primeraColumna(db, QLatin1String(consultaTablasPg), {}, tablas, motivo))
        return false;
    for (const QString &t : std::as_const(tablas)) {
        QSqlQuery c(db);
        if (!c.exec(QStringLiteral("SELECT count(*), COALESCE(sum(CAST(CAST(('x' || "
                                   "left(md5(CAST(fila_copia_ AS text)), 16)) AS bit(64)) "
                                   "AS bigint)), 0)::text FROM ONLY public.")
                + ClsBaseDatos::Identificador(t) + QStringLiteral(" AS fila_copia_"))
            || !c.next()) {
            motivo = c.lastError().text();
            // The lock time-out: another session keeps the table from readers.
            if (esperaVencida)
                *esperaVencida = c.lastError().nativeErrorCode() == QLatin1String("55P03");
            return false;
        }
        const QString nombre = QStringLiteral("public.") + t;
        filas.insert(nombre, c.value(0).toLongLong());
        huellas.insert(nombre, c.value(1).toString());
    }
    return true;
}

// What the schema public holds that the database's owner does not own (a
// database upgraded from a server that let every login write there, or
// whose administrator gave another login the right): the copy of such a
// schema would read and restore it, so there is no copy until it is gone.
bool publicoSinAjenos(QSqlDatabase &db, const QString &base, QString &motivo)
{
    QStringList ajenos;
    if (!primeraColumna(db, ConsultaObjetosAjenos(), { 0 }, ajenos, motivo))
        return false;
    if (ajenos.isEmpty())
        return true;
    motivo = QStringLiteral("En el esquema public de la base \"") + base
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
bool abrePropia(QSqlDatabase &db, const ClsBaseDatos &s, int limiteSeg, QString &motivo)
{
    QElapsedTimer reloj;
    reloj.start();
    if (!db.open()) {
        // Said as the session says it: the reason may reach a box.
        motivo = ErrorAlAbrirPostgres(s, db.databaseName(), db.lastError(), reloj.elapsed())
                     .Description;
        return false;
    }
    QSqlQuery q(db);
    const qint64 limiteMs = qint64(qMax(1, limiteSeg)) * 1000;
    if (!q.exec(QStringLiteral("SET lock_timeout = %1").arg(esperaBloqueo(s) * 1000))
        || !q.exec(QStringLiteral("SET statement_timeout = %1").arg(limiteMs))) {
        motivo = q.lastError().text();
        return false;
    }
    return fijaRutaDelCatalogo(db, motivo);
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

ResultadoCopia copiaPostgres(ClsBaseDatos &s, const QString &archivo, int limiteSeg)
{
    ResultadoCopia r;
    const QString nombre = QStringLiteral("tarvisol_copia_%1").arg(QRandomGenerator::global()->generate());
    {
        QSqlDatabase db = conexionPropia(s, s.BaseDeDatos, nombre);
        if (abrePropia(db, s, limiteSeg, r.motivo)) {
            // The look, the counts and pg_dump share one exported snapshot.
            QSqlQuery q(db);
            QString snapshot;
            if (q.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"))
                && q.exec(QStringLiteral("SELECT pg_export_snapshot()")) && q.next())
                snapshot = q.value(0).toString();
            else
                r.motivo = q.lastError().text();
            QStringList extensiones;
            bool vencida = false;  // a count's wait for a table ran out
            bool volcado = false;  // pg_dump failed
            if (!snapshot.isEmpty()
                && primeraColumna(
                    db, QLatin1String(consultaExtensionesPg), {}, extensiones, r.motivo)
                && publicoSinAjenos(db, s.BaseDeDatos.trimmed(), r.motivo)
                && cuentaPostgres(db, r.filas, r.huellas, r.motivo, &vencida)
                && sistema::CreaVacioPrivado(archivo, &r.motivo)) {
                QString salida;
                r.ok = EjecutaYEspera(programaPostgres(QStringLiteral("pg_dump")),
                    ArgumentosPgDump(s, snapshot, archivo, extensiones), entornoPostgres(s),
                    limiteSeg, &salida);
                volcado = !r.ok;
                if (!r.ok)
                    r.motivo = QStringLiteral("pg_dump: ") + salida.trimmed();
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
        r.suma = sumaArchivo(archivo);
    else
        QFile::remove(archivo);
    return r;
}

// The entries of a copy's table of contents that pg_restore is to load:
// all but the schema public itself and its comment, which every new
// database already has (a copy of one schema names it, and the restore
// would stop on its "already exists").
bool listaSinEsquemaPublico(const QString &archivo, const QString &lista, QString &motivo)
{
    const QString completa = lista + QStringLiteral(".completa");
    // The whole table of contents: private before pg_restore writes it.
    if (!sistema::CreaVacioPrivado(completa, &motivo))
        return false;
    QString salida;
    if (!EjecutaYEspera(programaPostgres(QStringLiteral("pg_restore")),
            { QStringLiteral("--list"), QStringLiteral("--file=") + completa, archivo }, {}, 600,
            &salida)) {
        motivo = QStringLiteral("pg_restore: ") + salida.trimmed();
        return false;
    }
    QFile entrada(completa);
    QFile filtrada(lista);
    if (!entrada.open(QIODevice::ReadOnly)
        || !filtrada.open(QIODevice::WriteOnly | QIODevice::Truncate,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        motivo = QStringLiteral("No se pudo preparar la lista de la restauración en ") + lista;
        return false;
    }
    static const QRegularExpression esquema(
        QStringLiteral("^\\d+; \\d+ \\d+ (SCHEMA - public|COMMENT - SCHEMA public) "));
    while (!entrada.atEnd()) {
        const QByteArray linea = entrada.readLine();
        if (!esquema.match(QString::fromUtf8(linea)).hasMatch())
            filtrada.write(linea);
    }
    return filtrada.flush();
}

ResultadoCopia verificaPostgres(const ClsBaseDatos &s, const QString &archivo,
                                const ResultadoCopia &esperada, int limiteSeg)
{
    ResultadoCopia r;
    // What pg_restore loads, in a folder of this check's own, new and
    // readable by its owner only, beside the copy: where the next backup
    // removes what a check cut short left, as it does the SQLite check's.
    const QString plantilla = plantillaDeVerificacion(archivo);
    QTemporaryDir listas(plantilla);
    const QString lista = listas.filePath(QStringLiteral("lista"));
    if (!listas.isValid() || !listaSinEsquemaPublico(archivo, lista, r.motivo)) {
        if (r.motivo.isEmpty())
            r.motivo = QStringLiteral("No se pudo crear una carpeta temporal: ")
                + sistema::CausaDeCarpetaNueva(plantilla);
        return r;
    }
    // A scratch database of a name of the program's own making.
    const QString base = QStringLiteral("tarvisol_verifica_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->bounded(1000000));
    const QString admin = QStringLiteral("tarvisol_verifica_admin_%1")
                              .arg(QRandomGenerator::global()->generate());
    bool creada = false;
    {
        QSqlDatabase db = conexionPropia(s, s.BaseDeDatos, admin);
        if (abrePropia(db, s, limiteSeg, r.motivo)) {
            QSqlQuery q(db);
            creada = q.exec(QStringLiteral("CREATE DATABASE ") + base
                + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"));
            // It gets the company's data: only its maker connects.
            if (creada)
                q.exec(QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE ") + base
                    + QStringLiteral(" FROM PUBLIC"));
            if (!creada)
                r.motivo = QStringLiteral("No se pudo crear la base de prueba: ")
                    + q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(admin);
    if (!creada)
        return r;

    QString salida;
    if (!EjecutaYEspera(programaPostgres(QStringLiteral("pg_restore")),
            ArgumentosPgRestore(s, base, archivo, lista), entornoPostgres(s), limiteSeg,
            &salida)) {
        r.motivo = QStringLiteral("pg_restore: ") + salida.trimmed();
    } else {
        const QString nombre = admin + QStringLiteral("_b");
        {
            QSqlDatabase db = conexionPropia(s, base, nombre);
            if (abrePropia(db, s, limiteSeg, r.motivo)
                && cuentaPostgres(db, r.filas, r.huellas, r.motivo)) {
                r.motivo = diferencias(esperada, r);
                r.ok = r.motivo.isEmpty();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    }
    {
        QSqlDatabase db = conexionPropia(s, s.BaseDeDatos, admin);
        QString sinMotivo;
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
                    const QMap<QString, QString> &entorno, int limiteSeg, QString *salida)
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
        if (salida)
            *salida = QStringLiteral("no se pudo iniciar ") + programa + QStringLiteral(": ")
                + sistema::CausaDeProceso(p.error(), programa);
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
        if (salida)
            *salida = programa + QStringLiteral(" no terminó en %1 segundos").arg(limiteSeg);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

namespace {

// Rebuilds the CI indexes of a restored copy that has not run the schema step
// that rebuilt them in the present order; false, with the reason, when the
// copy cannot be opened or rebuilt.
bool reordenaIndicesSqlite(const QString &archivo, QString &motivo)
{
    const QString nombre = QStringLiteral("tarvisol_reordena_%1")
                               .arg(QRandomGenerator::global()->generate());
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(archivo);
        if (!db.open() || !RegistraFuncionesSQLite(db)) {
            motivo = QStringLiteral("No se puede abrir la copia restaurada: ") + db.lastError().text();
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
                motivo = QStringLiteral("La copia está dañada: ") + q.lastError().text();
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
ResultadoCopia verificaSqlite(const QString &archivo, const ResultadoCopia &esperada,
                              bool sinOrigen = false)
{
    ResultadoCopia r;
    // Restored as a restore would: the copy copied into a scratch file.
    QTemporaryDir dir(plantillaDeVerificacion(archivo));
    QTemporaryDir otro;
    QTemporaryDir &usa = dir.isValid() ? dir : otro;
    sqlite3 *copia = nullptr;
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &copia, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        r.motivo = QStringLiteral("No se puede abrir la copia: ") + textoSqlite(copia);
        sqlite3_close(copia);
        return r;
    }
    const QString prueba = usa.filePath(QStringLiteral("restaurada.db"));
    const bool copiada = copiaSqlite(copia, prueba, r.motivo);
    sqlite3_close(copia);
    if (!copiada)
        return r;
    // Opened as the program opens its databases, with its collation, which
    // the indexes of the copy name. A copy made before the collation took
    // its present order keeps its indexes in the former one: they are
    // rebuilt first, as the program rebuilds them on its first start with
    // the copy, so that the check reads the copy as the program will.
    if (!reordenaIndicesSqlite(prueba, r.motivo))
        return r;
    const QString nombre = QStringLiteral("tarvisol_restaurada_%1")
                               .arg(QRandomGenerator::global()->generate());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(prueba);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        sqlite3 *restaurada = db.open() && RegistraFuncionesSQLite(db) ? ManejadorSQLite(db) : nullptr;
        if (!restaurada) {
            r.motivo = QStringLiteral("No se puede abrir la copia restaurada: ")
                + db.lastError().text();
        } else {
            sqlite3_stmt *chequeo = nullptr;
            QString integridad;
            if (sqlite3_prepare_v2(restaurada, "PRAGMA integrity_check", -1, &chequeo, nullptr)
                    == SQLITE_OK
                && sqlite3_step(chequeo) == SQLITE_ROW)
                integridad = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(chequeo, 0)));
            else
                integridad = textoSqlite(restaurada);
            sqlite3_finalize(chequeo);
            if (integridad != QLatin1String("ok"))
                r.motivo = QStringLiteral("La copia está dañada: ") + integridad;
            else if (cuentaSqlite(restaurada, r.filas, r.huellas, r.motivo)) {
                r.motivo = sinOrigen ? QString() : diferencias(esperada, r);
                r.ok = r.motivo.isEmpty();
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
        r.motivo = textoSqlite(origen);
        return r;
    }
    r.ok = cuentaSqlite(origen, r.filas, r.huellas, r.motivo)
        && copiaSqlite(origen, archivo, r.motivo);
    if (propia)
        sqlite3_exec(origen, "COMMIT", nullptr, nullptr, nullptr);
    if (r.ok)
        r.suma = sumaArchivo(archivo);
    return r;
}

ResultadoCopia VerificaCopia(ClsBaseDatos &sesion, const QString &archivo,
                             const ResultadoCopia &origen, int limiteSeg,
                             const ClsBaseDatos *restaura)
{
    // The bytes checked are the bytes written, before and after the restore.
    const QByteArray antes = sumaArchivo(archivo);
    if (antes.isEmpty() || (!origen.suma.isEmpty() && antes != origen.suma)) {
        ResultadoCopia r;
        r.motivo = antes.isEmpty()
            ? QStringLiteral("No se puede leer la copia ") + archivo
            : QStringLiteral("La copia cambió después de escribirse: ") + archivo;
        return r;
    }
    ResultadoCopia r = sesion.motor() != Motor::SQLite
        ? verificaPostgres(restaura ? *restaura : sesion, archivo, origen, limiteSeg)
        : verificaSqlite(archivo, origen);
    if (r.ok && sumaArchivo(archivo) != antes) {
        r.ok = false;
        r.motivo = QStringLiteral("La copia cambió durante la prueba: ") + archivo;
    }
    if (r.ok)
        r.suma = antes;
    return r;
}

QString CompruebaCopiaSqlite(const QString &archivo)
{
    if (!QFileInfo(archivo).isFile())
        return QStringLiteral("No existe ") + archivo;
    const ResultadoCopia r = verificaSqlite(archivo, ResultadoCopia(), true);
    return r.ok ? QString() : r.motivo;
}

QString Sha256Hex(const QString &archivo)
{
    return QString::fromLatin1(sumaArchivo(archivo).toHex());
}

namespace {

// Whether a process of this machine still runs.
bool procesoVivo(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

bool LimpiaRestosVerificacion(const ClsBaseDatos &s, const QString &carpeta, QStringList *quedan)
{
    bool ok = true;
    // The checks' scratch folders (the SQLite check's restored copy, the
    // PostgreSQL check's restore list): their process is the monitor, one
    // per machine and user, which is now starting a new backup.
    if (!carpeta.isEmpty()) {
        const QFileInfoList restos = QDir(carpeta).entryInfoList(
            { QStringLiteral(".verifica-*") }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo &d : restos)
            ok = QDir(d.absoluteFilePath()).removeRecursively() && ok;
    }
    if (s.motor() != Motor::PostgreSQL || !s.Conectado())
        return ok;
    // The scratch databases this login made carry the process number of
    // their check; one whose process is gone was left by a check that was
    // cut short. A check still running keeps its own.
    const QString admin = QStringLiteral("tarvisol_limpieza_%1")
                              .arg(QRandomGenerator::global()->generate());
    {
        QSqlDatabase db = conexionPropia(s, s.BaseDeDatos, admin);
        QString motivo;
        if (abrePropia(db, s, 7200, motivo)) {
            QStringList restos;
            ok = primeraColumna(db,
                     QStringLiteral("SELECT d.datname FROM pg_database d "
                                    "JOIN pg_roles r ON r.oid = d.datdba "
                                    "WHERE d.datname LIKE 'tarvisol\\_verifica\\_%' "
                                    "AND r.rolname = current_user ORDER BY 1"),
                     {}, restos, motivo)
                && ok;
            static const QRegularExpression patron(QStringLiteral("^tarvisol_verifica_(\\d+)_\\d+$"));
            for (const QString &base : std::as_const(restos)) {
                const QRegularExpressionMatch m = patron.match(base);
                if (!m.hasMatch() || procesoVivo(m.captured(1).toLongLong()))
                    continue;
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
