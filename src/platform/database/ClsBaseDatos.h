#pragma once

#include "platform/database/ErroresMotor.h"
#include "platform/database/Recordset.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

namespace tarvisol::db {

class ClsBaseDatos;

// The connection's own settings and its error list, as the program's routines
// reach them after each statement.
class ConexionBD
{
public:
    explicit ConexionBD(ClsBaseDatos *sesion) : m_sesion(sesion) {}

    // The command time-out: how long one statement may run (PostgreSQL).
    int CommandTimeout() const { return m_commandTimeout; }
    void setCommandTimeout(int segundos);
    // How long a statement waits for a lock that another workstation holds
    // before it fails with EsperaBloqueo ("ocupada por otro puesto"): short
    // and bounded, whatever the command time-out, so that the window is not
    // frozen for minutes behind another workstation's write.
    int LockTimeout() const { return m_lockTimeout; }
    void setLockTimeout(int segundos);
    // 256 asks for read uncommitted. PostgreSQL has no such level and reads
    // committed data instead; SQLite readers never block on writers in WAL mode.
    int IsolationLevel() const { return m_isolationLevel; }
    void setIsolationLevel(int nivel);
    QString DefaultDatabase() const { return m_defaultDatabase; }
    void setDefaultDatabase(const QString &db) { m_defaultDatabase = db; }

    ErroresConexion Errors;

private:
    friend class ClsBaseDatos;
    ClsBaseDatos *m_sesion;
    int m_commandTimeout = 30;
    int m_lockTimeout = 15;
    int m_isolationLevel = 4096; // read committed
    QString m_defaultDatabase;
};

// The database session: one named Qt SQL connection to SQLite (a file) or to a
// PostgreSQL server. All SQL of the program runs through it. Statements never
// throw: a failed statement returns false and leaves its errors, translated to
// the ERP database's native numbers, in Conexion().Errors.
//
// Values travel bound ("?" placeholders) or as literals made by ValorSQL; the
// session also supplies what the two engines write differently (types in DDL,
// the current date, date literals, inserted ids). Text columns compare
// without regard to case on both engines (NOCASE on SQLite, citext on
// PostgreSQL), as the ERP database does.
class ClsBaseDatos
{
public:
    explicit ClsBaseDatos(const QString &nombreConexion = QString());
    ~ClsBaseDatos();
    ClsBaseDatos(const ClsBaseDatos &) = delete;
    ClsBaseDatos &operator=(const ClsBaseDatos &) = delete;

    // Connection properties, set before Conectar.
    QString Servidor;     // "", "sqlite" or a PostgreSQL host
    int Puerto = 0;       // PostgreSQL port; 0 is the default port
    QString BaseDeDatos;  // SQLite file or PostgreSQL database name
    QString Usuario;
    QString Clave;
    QString TipoConexion;
    // An SQLite file that does not exist is created (false: Conectar fails
    // and names it, for a program that must find the planner's database).
    bool CreaArchivo = true;

    // True when the server text selects the embedded database.
    static bool EsServidorEmbebido(const QString &servidor);
    // Folder where relative SQLite file names live: the user's data folder
    // of the planner ("tarvisol"), the same whichever program of the suite
    // asks.
    static QString CarpetaDatos();
    static void setCarpetaDatos(const QString &carpeta);

    // Connects with the properties above. faltanDatos: the caller found the
    // login or the server empty (only an error for a server connection).
    bool Conectar(bool faltanDatos = false, int tipoConexion = 3,
                  const QString &conexionTexto = QString(), bool = true, bool = true);
    bool Conectado() const;
    // Connected, or a server connection the server ended opened again (as
    // every statement does before it runs); false when it is not and could
    // not be.
    bool ConectadoORecuperado();
    void setConectado(bool conectado);
    // Closes the connection until the next Conectar: no statement opens it
    // again (only a server connection the server ended, of a session the
    // program has not closed, is opened again before the next statement).
    void Desconectar();

    // True when the database can be read but not written (an SQLite file
    // the user may not write, a PostgreSQL server in read-only mode). Writes
    // then fail with NativeError::SoloLectura and MensajeSoloLectura().
    bool SoloLectura() const { return m_soloLectura; }
    QString MensajeSoloLectura() const;
    // What the session opens, for messages: the SQLite file or the
    // PostgreSQL database and server (never the password).
    QString Destino() const;

    Motor motor() const { return m_motor; }
    QString TipoMotor() const;
    // A description of the connection (never the password).
    QString CadenaConexion() const;
    // The SQLite file's full path (empty for a server).
    QString RutaArchivo() const { return m_rutaArchivo; }

    ConexionBD &Conexion() { return m_conexion; }
    const ConexionBD &Conexion() const { return m_conexion; }
    ErroresConexion &Errors() { return m_conexion.Errors; }

    // Runs one or several statements (separated by ";"); with values, one
    // statement whose "?" take them in order. "BEGIN TRANSACTION",
    // "COMMIT TRANSACTION" and "ROLLBACK TRANSACTION" open and end the
    // connection's transaction, which stays open across calls.
    bool Ejecutar(const QString &sql, const QVariantList &valores = {}, int *filas = nullptr);
    Recordset AbrirRecordset(const QString &sql, const QVariantList &valores = {});
    void CerrarRecordset(Recordset &rs) { rs.Cerrar(); }

    // The first value of `columnaResultado` where `columnaClave` equals the
    // key (bound); "" when nothing matches. Table and column names come from
    // the program's code and must be plain identifiers; `condicionExtra` is an
    // SQL condition written by the program, appended with AND.
    QString BuscaValor(const QString &tabla, const QVariant &valorClave,
                       const QString &columnaResultado, const QString &columnaClave,
                       const QString &condicionExtra = QString());
    bool ExisteRegistro(const QString &tabla, const QVariant &valorClave,
                        const QString &columnaClave, const QString &condicionExtra = QString());
    bool ExisteTabla(const QString &tabla);
    bool ExisteCampo(const QString &tabla, const QString &columna);
    // Adds the column when it is missing. `tipoSQL` may use the portable type
    // names of AdaptarDDL or a SQL Server type text ("NVARCHAR(50)", "money",
    // ...; see TipoPortable). `valorDefecto` is an SQL literal written by the
    // program. A failure stays in Errors.
    bool AgregaColumna(const QString &tabla, const QString &columna, const QString &tipoSQL,
                       const QString &valorDefecto = QString());

    // An SQL literal: delimiter "'" quotes the text (apostrophes doubled),
    // "@" gives a number (0 when the text is not one), "#" a date literal,
    // an empty one the value bare (only for what the program writes itself).
    QString ValorSQL(const QVariant &valor, const QString &delimitador = QStringLiteral("'")) const;

    // Transactions. On SQLite every transaction is a writing one (below),
    // except on a database that can only be read.
    bool IniciarTransaccion();
    // A transaction that writes from its first statement on: SQLite takes the
    // database's write lock at once (BEGIN IMMEDIATE), waiting for it as a
    // write waits, so that what it reads stays true until it commits; on
    // PostgreSQL a plain transaction, whose statements lock the rows they
    // need. Joins an open transaction, as IniciarTransaccion does.
    bool IniciarTransaccionEscritura();
    // True when the changes were kept. On PostgreSQL a COMMIT whose answer
    // is lost with the connection is looked up on the server: true when it
    // was kept; otherwise the errors say whether it was not, or may have
    // been, the server out of reach, and then the session asks it again
    // once it answers (DesenlaceGuardado.h).
    bool ConfirmarTransaccion();
    bool DeshacerTransaccion();
    bool EnTransaccion() const { return m_enTransaccion; }

    // Serialises one task between workstations, waiting up to
    // `segundos` for the others. PostgreSQL: an advisory lock `clave` of the
    // session. SQLite: the database's write lock, so the work in between is
    // one transaction that SueltaCerrojo commits (no other transaction may be
    // begun or ended meanwhile). False (with EsperaBloqueo) when the wait ran out.
    bool TomaCerrojo(qint64 clave, int segundos);
    bool SueltaCerrojo(qint64 clave);

    // The password as the PostgreSQL client library hashes it for `usuario`
    // (the server's own method), so that it never travels or is logged in the
    // clear; empty on SQLite or when it cannot be hashed.
    QString ClaveCifrada(const QString &clave, const QString &usuario) const;

    // Dialect helpers.
    // Rewrites the portable type names of a DDL text for this engine:
    // {ID} identity primary key, {TEXTO(n)}, {MEMO}, {FECHA}, {MONEDA},
    // {DECIMAL(p,s)}, {ENTERO}, {LARGO}, {BIT}, {REAL}, {BLOB}.
    QString AdaptarDDL(const QString &ddl) const;
    // The portable type name (as AdaptarDDL reads it) of a SQL Server type
    // text, in any letter case: "ntext" {MEMO}, "NVARCHAR(n)" {TEXTO(n)},
    // "DATETIME" {FECHA}, "money" {MONEDA}, "bit" {BIT}, "int" {ENTERO},
    // "float" {REAL}, "decimal(p,s)" {DECIMAL(p,s)}, ... Any other text comes
    // back unchanged.
    static QString TipoPortable(const QString &tipoSqlServer);
    // SQL expression of the server's current local date and time.
    QString FechaAhoraSQL() const;
    // SQL expression of a number column `columna` (a name the program
    // writes) that hands its value back whole: PostgreSQL's decimal text of
    // it (its double keeps only 15 to 17 digits of a NUMERIC), SQLite's own
    // value, which is that double already.
    QString NumeroGuardadoSQL(const QString &columna) const;
    // A date and time as an SQL literal both engines read ('yyyy-MM-dd hh:mm:ss').
    static QString LiteralFecha(const QDateTime &fecha);
    // The placeholders of `n` bound values, "?, ?, ?", for a VALUES or IN list.
    static QString Marcas(int n);
    // A LIKE pattern, to be bound, of a text as the user typed it: "%" and
    // "_" keep their wildcard meaning, every other character stands for
    // itself on both engines (a backslash too, escaped for the clause
    // EscapeLike, which goes right after the bound pattern).
    static QString PatronComoEscrito(const QString &texto);
    static inline const QString EscapeLike = QStringLiteral(" ESCAPE '\\'");
    // Runs an INSERT and returns the id the database gave the new row
    // (`columnaId`), or a null value on failure.
    QVariant InsertarDevolviendoId(const QString &insertSql, const QVariantList &valores,
                                   const QString &columnaId = QStringLiteral("ID"));

    // True when `nombre` is a plain SQL identifier (letters, digits, "_",
    // optionally qualified with one "."), the only names the session splices.
    static bool EsIdentificador(const QString &nombre);
    // Any name (table, column, role, database) in double quotes with its
    // inner quotes doubled, as both engines read a quoted identifier.
    static QString Identificador(const QString &nombre);
    // Resolves the "@Admin_" prefix of table names.
    static QString ResuelveTabla(const QString &tabla);

    // The statements this session has sent to its database since it was
    // created (beginning, committing and rolling back transactions aside):
    // tests measure the cost of an operation by this count, never by time.
    quint64 SentenciasEjecutadas() const { return m_sentencias; }

    // The user's text of a right the server refused to `sql`, a statement
    // of this session that failed for it (NativeError::PermisoDenegado):
    // which object it was refused on, found in the catalogue for this
    // session's login, and that the administrator gives it.
    QString DescribePermisoNegado(const QString &sql) const;

    // The Qt connection, for models and views that read through Qt SQL.
    QSqlDatabase baseQt() const;

    // Opens `copia`, a copy of this session's connection made with
    // QSqlDatabase::cloneDatabase, bounded as this session is: its wait for
    // a lock, a statement's time-out and the server's end's bounds. For a
    // look that cannot run on the session itself (its transaction aborted
    // by the failure looked into): it waits no longer than the session
    // would. False when it could not be opened.
    bool AbreCopiaAcotada(QSqlDatabase &copia) const;
    QString nombreConexion() const { return m_nombreConexion; }

private:
    friend class ConexionBD;
    // `sql`: the statement that failed, which names what a refused right
    // was refused on.
    void registraError(const QString &codigo, const QString &mensaje,
                       const QString &sql = QString());
    void registraErrorPropio(long numero, const QString &mensaje);
    // Records the error of a statement that failed (at its start or while
    // its rows were read) and returns false. `esperaAgotada`: it failed
    // after the network's whole bound (EsperaRedServidor).
    bool fallaSentencia(const QSqlError &e, bool esperaAgotada = false,
                        const QString &sql = QString());
    // The test switch of ObservadorSentencias.h: true when `sql` is the
    // statement it makes fail, the failure then recorded as the engine's.
    bool fallaDePrueba(const QString &sql);
    bool ejecutarUna(const QString &sql, const QVariantList &valores, int *filas,
                     Recordset *resultado);
    void aplicaTiempoEspera();
    void aplicaEsperaBloqueo(int segundos);
    QVariant valorParaMotor(const QVariant &v) const;

    QString m_nombreConexion;
    Motor m_motor = Motor::SQLite;
    QString m_rutaArchivo;
    bool m_conectado = false;
    bool m_enTransaccion = false;
    bool m_soloLectura = false;
    quint64 m_sentencias = 0;
    ConexionBD m_conexion;
};

// Splits a text of several statements at ";" outside quotes and comments.
QStringList DivideSentencias(const QString &sql);

} // namespace tarvisol::db
