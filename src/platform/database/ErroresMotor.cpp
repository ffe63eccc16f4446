/*
 * Turns the code and words with which SQLite or PostgreSQL reports a failure into a program error
 * number, a common kind of failure and a Spanish text for the user. Two readings run over the same
 * input: one gives the number, the other the kind, and ErrorDelMotor joins them, the kind's number
 * winning where there is a kind. SQLite is read by its result code and by its words, PostgreSQL by
 * its state, with the words read only when no state came. Log-ins and the program's own statements
 * have separate entry points over the same tables. Nothing is kept between calls except constant
 * tables.
 */
#include "platform/database/ErroresMotor.h"

#include "platform/database/PermisoNegado.h"

#include <QRegularExpression>

namespace tarvisol::db {

namespace {

// SQLite's result code, primary (its low byte) and extended as the driver
// gives it (extended codes are on); 0 when there is none.
int codigoSQLite(const QString &codigo)
{
    // Text that is not a number also gives 0, which matches no case in the callers, so they go on
    // to judge by the words.
    return codigo.trimmed().toInt();
}

// SQLite speaks one language only: where its result code says no more than
// "an error" (SQLITE_ERROR, SQLITE_CONSTRAINT without its kind) its words,
// which no desktop's language changes, tell the kind apart.
long traduceSQLite(const QString &codigo, const QString &mensaje)
{
    // Kept whole, because the kind of constraint is in the upper bits; the low byte is taken apart
    // further down.
    const int extendido = codigoSQLite(codigo);
    // The comparisons below are case-sensitive and their phrases are in lower case, so the message
    // is lowered once here. A phrase added with a capital letter would not match.
    const QString m = mensaje.toLower();
    // Date columns carry a check named "ck_fecha_<column>" because SQLite
    // keeps dates as text and would otherwise take any text: the check's
    // name is the program's own.
    const bool chequeo = extendido == 275 // SQLITE_CONSTRAINT_CHECK
        || m.contains(QLatin1String("check constraint failed"));
    // The longer name goes first: "ck_fecharango" also contains "ck_fecha", so with the two tests
    // swapped an out-of-range date would be told as an invalid one. A column called "rango" does
    // not confuse them, since its check reads "ck_fecha_rango", with an underscore.
    if (chequeo && m.contains(QLatin1String(": ck_fecharango")))
        return NativeError::FechaFueraDeRango;
    if (chequeo && m.contains(QLatin1String(": ck_fecha")))
        return NativeError::FechaInvalida;
    // Compared with the full code: 275, 787, 1299, 1555, 2067 and 2579 all have 19 as their low
    // byte (787 = 3 * 256 + 19), so the switch on the low byte below could not tell a duplicate
    // key from a missing reference.
    switch (extendido) {
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
    case 2579: // SQLITE_CONSTRAINT_ROWID
        return NativeError::ClaveDuplicada;
    case 787: // SQLITE_CONSTRAINT_FOREIGNKEY
    // A check that is not one of the date checks shares the number of a broken foreign key, as
    // state 23514 does for PostgreSQL.
    case 275: // SQLITE_CONSTRAINT_CHECK
        return NativeError::Referencia;
    case 1299: // SQLITE_CONSTRAINT_NOTNULL
        return NativeError::NuloNoPermitido;
    default:
        break;
    }
    // The low byte gathers the variants of one failure: 261 is 256 + 5 and counts as 5, busy. The
    // codes 1 and 19 have no case here on purpose of the fall-through: they say too little, and
    // the words below decide.
    switch (extendido & 0xff) {
    case 5: // SQLITE_BUSY
        return NativeError::EsperaBloqueo;
    case 8: // SQLITE_READONLY
        return NativeError::SoloLectura;
    case 9: // SQLITE_INTERRUPT
        return NativeError::TiempoAgotado;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return NativeError::BaseDanada;
    case 13: // SQLITE_FULL
        return NativeError::DiscoLleno;
    case 14: // SQLITE_CANTOPEN
        return NativeError::FalloConexion;
    case 23: // SQLITE_AUTH
        return NativeError::PermisoDenegado;
    default:
        break;
    }
    // From here on the words decide, for a code that is absent or has no case above. The first
    // phrase found wins.
    if (m.contains(QLatin1String("unique constraint failed"))
        || m.contains(QLatin1String("primary key must be unique"))
        || m.contains(QLatin1String("is not unique")))
        return NativeError::ClaveDuplicada;
    // A check known by its words alone, with no extended code, ends here too; the date checks have
    // already returned.
    if (m.contains(QLatin1String("foreign key constraint failed")) || chequeo)
        return NativeError::Referencia;
    if (m.contains(QLatin1String("not null constraint failed")))
        return NativeError::NuloNoPermitido;
    if (m.contains(QLatin1String("no such table")) || m.contains(QLatin1String("no such view")))
        return NativeError::ObjetoInexistente;
    if (m.contains(QLatin1String("no such column")) || m.contains(QLatin1String("has no column")))
        return NativeError::ColumnaInexistente;
    if (m.contains(QLatin1String("already exists")))
        return NativeError::ObjetoExiste;
    if (m.contains(QLatin1String("syntax error")) || m.contains(QLatin1String("incomplete input"))
        || m.contains(QLatin1String("unrecognized token")))
        return NativeError::Sintaxis;
    if (m.contains(QLatin1String("database is locked")) || m.contains(QLatin1String("is busy")))
        return NativeError::EsperaBloqueo;
    if (m.contains(QLatin1String("database or disk is full")))
        return NativeError::DiscoLleno;
    if (m.contains(QLatin1String("disk image is malformed"))
        || m.contains(QLatin1String("file is not a database"))
        || m.contains(QLatin1String("malformed database schema")))
        return NativeError::BaseDanada;
    if (m.contains(QLatin1String("readonly database")))
        return NativeError::SoloLectura;
    if (m.contains(QLatin1String("interrupted")))
        return NativeError::TiempoAgotado;
    if (m.contains(QLatin1String("unable to open database")))
        return NativeError::FalloConexion;
    // Neither code nor words were recognised. ErrorDelMotor then shows SQLite's own message,
    // unless the failure has a kind.
    return NativeError::Desconocido;
}

// A server's error is known by its SQLSTATE alone: its words are in the
// server's language, whatever it is.
long traducePostgreSQL(const QString &sqlState)
{
    // Pairs a state with the program's number. Several states may share a number, but a state
    // should have one row only, since the scan stops at the first match.
    struct Par { const char *estado; long numero; };
    static const Par tabla[] = {
        { "23505", NativeError::ClaveDuplicada },
        { "23503", NativeError::Referencia },
        { "23514", NativeError::Referencia },
        { "23502", NativeError::NuloNoPermitido },
        { "42P01", NativeError::ObjetoInexistente },
        { "42703", NativeError::ColumnaInexistente },
        { "42P07", NativeError::ObjetoExiste },
        { "42P04", NativeError::ObjetoExiste }, // database
        { "42710", NativeError::ObjetoExiste },
        { "42723", NativeError::ObjetoExiste },
        { "42601", NativeError::Sintaxis },
        { "42501", NativeError::PermisoDenegado },
        { "22007", NativeError::FechaInvalida },
        { "22008", NativeError::FechaFueraDeRango },
        { "22P02", NativeError::ConversionNumero },
        { "22012", NativeError::DivisionPorCero },
        { "22001", NativeError::TextoTruncado },
        { "40P01", NativeError::Bloqueo },
        { "40001", NativeError::Bloqueo }, // serialization failure
        { "55P03", NativeError::EsperaBloqueo },
        { "25006", NativeError::SoloLectura },
        { "57014", NativeError::TiempoAgotado },
        { "28P01", NativeError::FalloConexion },
        { "28000", NativeError::FalloConexion },
        { "3D000", NativeError::FalloConexion },
        { "53100", NativeError::DiscoLleno },
        { "XX001", NativeError::BaseDanada },
        { "XX002", NativeError::BaseDanada },
    };
    for (const Par &p : tabla) {
        // The whole state must match, so an empty one finds no row and ends as Desconocido. Only
        // the connection's class, after the loop, is matched by its first two characters: "08P01"
        // has no row and still gives FalloConexion.
        if (sqlState == QLatin1String(p.estado))
            return p.numero;
    }
    // The connection's class (08): the server never reached or gone.
    if (sqlState.startsWith(QLatin1String("08")))
        return NativeError::FalloConexion;
    return NativeError::Desconocido;
}

// True when the text holds at least one of the phrases, and false for an empty list. The
// comparison is case-sensitive: fallaSQLite passes lowered text with lowered phrases, while
// fallaDeRed passes the message as it came, with phrases in their exact capitals.
bool contieneAlguna(const QString &m, std::initializer_list<const char *> palabras)
{
    for (const char *p : palabras) {
        if (m.contains(QLatin1String(p)))
            return true;
    }
    return false;
}

// Finds the few SQLite failures that have a text of their own for the user. The rest, such as a
// duplicate key, give Ninguna, and ErrorDelMotor then relies on the number from traduceSQLite and
// on the engine's words.
FallaComun fallaSQLite(const QString &codigo, const QString &mensaje)
{
    const QString m = mensaje.toLower();
    // The primary result code (the low byte of an extended one), when the
    // driver gives it, else SQLite's words (it has no other language).
    const int n = codigoSQLite(codigo) & 0xff;
    // Code or words, either is enough: the words are tried even when a code came that says
    // something else. The result is the first kind that matches, with damage ahead of the others.
    if (n == 11 || n == 26
        || contieneAlguna(m, { "disk image is malformed", "file is not a database",
                               "malformed database schema" }))
        return FallaComun::BaseDanada;
    if (n == 13 || m.contains(QLatin1String("database or disk is full")))
        return FallaComun::DiscoLleno;
    if (n == 8 || m.contains(QLatin1String("readonly database")))
        return FallaComun::SoloLectura;
    if (n == 5 || contieneAlguna(m, { "database is locked", "is busy" }))
        return FallaComun::EsperaBloqueo;
    return FallaComun::Ninguna;
}

// Matches whole states only, unlike traducePostgreSQL, which takes the entire class 08. A state
// such as "08P01" therefore has the number of a failed connection but no kind, and the user reads
// the server's own words.
FallaComun fallaPorEstado(const QString &sqlState)
{
    struct Par { const char *estado; FallaComun falla; };
    // States that say the session was cut are kept apart from those that say it could not begin,
    // because the two kinds have different texts; NumeroDeFalla later gives both the same number.
    static const Par tabla[] = {
        { "57P01", FallaComun::ConexionPerdida },   // administrator's shutdown
        { "57P02", FallaComun::ConexionPerdida },   // crash of another server process
        { "08003", FallaComun::ConexionPerdida },
        { "08006", FallaComun::ConexionPerdida },
        { "08007", FallaComun::ConexionPerdida },
        { "57P03", FallaComun::ConexionRechazada }, // starting up or shutting down
        { "08001", FallaComun::ConexionRechazada },
        { "08004", FallaComun::ConexionRechazada },
        { "28P01", FallaComun::Autenticacion },
        { "28000", FallaComun::Autenticacion },
        { "3D000", FallaComun::BaseInexistente },
        { "53100", FallaComun::DiscoLleno },
        { "25006", FallaComun::SoloLectura },
        { "55P03", FallaComun::EsperaBloqueo },
        { "40P01", FallaComun::CruceDePuestos },    // deadlock
        { "40001", FallaComun::CruceDePuestos },    // serialization failure
        { "XX001", FallaComun::BaseDanada },
        { "XX002", FallaComun::BaseDanada },
    };
    for (const Par &p : tabla) {
        if (sqlState == QLatin1String(p.estado))
            return p.falla;
    }
    return FallaComun::Ninguna;
}

// What the PostgreSQL client library says of a failure of the network or of
// the server's process, which comes with no state. Its own words only, which
// the session keeps untranslated (MensajesLibpqSinTraducir): a server's words
// always come with their state. The system's words it quotes (the reason of
// a refused connection) are in the desktop's language and are never read.
FallaComun fallaDeRed(const QString &mensaje)
{
    // A connection that was open and ended, or a log-in the server's
    // process ended half-way.
    if (contieneAlguna(mensaje, { "server closed the connection unexpectedly",
                                  "no connection to the server",
                                  "could not receive data from server",
                                  "could not send data to server",
                                  "SSL connection has been closed unexpectedly",
                                  "SSL SYSCALL error:", "write to server failed",
                                  "connection not open" }))
        return FallaComun::ConexionPerdida;
    // The server not reached: nothing listens at that address, the address
    // is unknown, or no answer came in time. Every refused or unreachable
    // connect() ends with the question of whether the server is running.
    if (contieneAlguna(mensaje, { "Is the server running", "timeout expired",
                                  "could not translate host name",
                                  "could not translate Unix-domain socket path",
                                  "could not connect to server" }))
        return FallaComun::ConexionRechazada;
    // An empty message and words that are not the library's own end here, so callers must treat
    // Ninguna as "not recognised" and not as "no error".
    return FallaComun::Ninguna;
}

// A server's error as the user reads it: the client library lays out the
// server's words with labels of its own ("DETAIL:", "LINE 1:"), which the
// session keeps untranslated; the user reads them in Spanish.
QString etiquetasEnCastellano(const QString &mensaje)
{
    struct Etiqueta { QRegularExpression propia; QString castellano; };
    // Built on the first call and reused, which spares compiling the expressions for each error. A
    // label counts only at the start of the text or after a line break, so the same word inside a
    // sentence stays as it is. The group "\1" puts that line break back: "\nLINE 3: " becomes
    // "\nLÍNEA 3: ".
    static const Etiqueta etiquetas[] = {
        { QRegularExpression(QStringLiteral("(^|\\n)LINE (\\d+): ")),
          QStringLiteral("\\1LÍNEA \\2: ") },
        { QRegularExpression(QStringLiteral("(^|\\n)DETAIL:  ")),
          QStringLiteral("\\1DETALLE:  ") },
        { QRegularExpression(QStringLiteral("(^|\\n)HINT:  ")),
          QStringLiteral("\\1SUGERENCIA:  ") },
        { QRegularExpression(QStringLiteral("(^|\\n)QUERY:  ")),
          QStringLiteral("\\1CONSULTA:  ") },
        { QRegularExpression(QStringLiteral("(^|\\n)CONTEXT:  ")),
          QStringLiteral("\\1CONTEXTO:  ") },
    };
    QString r = mensaje;
    for (const Etiqueta &e : etiquetas)
        r.replace(e.propia, e.castellano);
    return r;
}

// A state settles the matter even when its table has no row for it. The words are not searched
// then, so a server's error that happens to quote "timeout expired" from the user's data is not
// taken for a network failure.
FallaComun fallaPostgreSQL(const QString &sqlState, const QString &mensaje)
{
    if (!sqlState.isEmpty())
        return fallaPorEstado(sqlState);
    return fallaDeRed(mensaje);
}

} // namespace

// The state is trimmed because fallaPostgreSQL takes an empty one as the sign that the words must
// be read; blanks alone would otherwise pass for a state. SQLite's code is trimmed where it is
// turned into a number.
FallaComun ClasificaFalla(Motor motor, const QString &codigoNativo, const QString &mensaje)
{
    if (motor == Motor::SQLite)
        return fallaSQLite(codigoNativo, mensaje);
    return fallaPostgreSQL(codigoNativo.trimmed(), mensaje);
}

// Gives full sentences that begin with a capital letter, which CausaDeSentencia relies on when it
// lowers the first one. An empty result means there is nothing special to say. The two texts about
// other workstations do not name the database.
QString TextoDeFalla(FallaComun falla, Motor motor, const QString &destino)
{
    // Chooses the advice for a full disk and for a damaged base: with SQLite the user can act on
    // the file, with a server the administrator must.
    const bool archivo = motor == Motor::SQLite;
    const QString donde = QStringLiteral(" (") + destino + QLatin1Char(')');
    switch (falla) {
    case FallaComun::Ninguna:
        return QString();
    case FallaComun::ConexionRechazada:
        return QStringLiteral("No se pudo conectar con el servidor de la base de datos") + donde
            + QStringLiteral(": el servidor no responde. Compruebe que el servidor esté en "
                             "marcha y que este equipo llegue a él por la red, y vuelva a "
                             "intentarlo.");
    case FallaComun::ConexionPerdida:
        return QStringLiteral("Se perdió la conexión con el servidor de la base de datos") + donde
            + QStringLiteral(". Compruebe que el servidor esté en marcha y que la red "
                             "funcione, y vuelva a intentarlo.");
    case FallaComun::Autenticacion:
        return QStringLiteral("El servidor de la base de datos no aceptó el usuario o la "
                              "contraseña")
            + donde
            + QStringLiteral(". Revise el usuario y la contraseña con que se inicia el programa "
                             "o consulte al administrador de la base de datos.");
    case FallaComun::BaseInexistente:
        return QStringLiteral("El servidor no tiene la base de datos pedida") + donde
            + QStringLiteral(". Revise el nombre de la base con que se inicia el programa o "
                             "consulte al administrador de la base de datos.");
    // This kind and SinPermisoBase are in none of the tables above: ErrorAlConectar assigns them,
    // since they make sense only at the log-in.
    case FallaComun::ConexionNoAceptada:
        return QStringLiteral("El servidor de la base de datos no aceptó la conexión") + donde
            + QStringLiteral(". Vuelva a intentarlo en unos momentos; si sigue sin aceptarla, "
                             "consulte al administrador de la base de datos.");
    case FallaComun::SinPermisoBase:
        return QStringLiteral("El servidor no deja a este usuario conectarse a la base de datos")
            + donde
            + QStringLiteral(": su login no es de los usuarios de esa base. Revise el nombre de la "
                             "base con que se inicia el programa o pida al administrador que le "
                             "dé acceso a ella.");
    case FallaComun::DiscoLleno:
        return archivo
            ? QStringLiteral("El disco de la base de datos está lleno") + donde
                + QStringLiteral(": los cambios no se guardaron. Libere espacio en ese disco "
                                 "y vuelva a intentarlo.")
            : QStringLiteral("El disco del servidor de la base de datos está lleno") + donde
                + QStringLiteral(": los cambios no se guardaron. Avise al administrador del "
                                 "servidor para que libere espacio y vuelva a intentarlo.");
    case FallaComun::SoloLectura:
        return QStringLiteral("La base de datos es de sólo lectura") + donde
            + QStringLiteral(": no se guardará ningún cambio.");
    case FallaComun::EsperaBloqueo:
        return QStringLiteral("La base de datos está ocupada por otro puesto: vuelva a "
                              "intentarlo en unos momentos.");
    case FallaComun::CruceDePuestos:
        return QStringLiteral("Otro puesto estaba modificando los mismos datos en ese momento: "
                              "la operación se deshizo y no se guardó nada. Vuelva a "
                              "intentarlo.");
    case FallaComun::BaseDanada:
        return QStringLiteral("La base de datos está dañada") + donde
            + (archivo ? QStringLiteral(". Haga una copia del archivo y repárelo o recupere "
                                        "una copia de seguridad.")
                       : QStringLiteral(". Avise al administrador del servidor para que la "
                                        "repare o recupere una copia de seguridad."));
    }
    // Reached by a value with no case above. A kind added to the enumeration needs its text here
    // and its number in NumeroDeFalla, or the user gets an empty description.
    return QString();
}

// Reduces a kind to the program's number. Six kinds of connection trouble become FalloConexion, so
// code that needs to tell them apart must keep the kind. With Ninguna the number given in `otro`
// comes back unchanged.
long NumeroDeFalla(FallaComun falla, long otro)
{
    switch (falla) {
    case FallaComun::ConexionRechazada:
    case FallaComun::ConexionPerdida:
    case FallaComun::Autenticacion:
    case FallaComun::BaseInexistente:
    case FallaComun::SinPermisoBase:
    case FallaComun::ConexionNoAceptada:
        return NativeError::FalloConexion;
    case FallaComun::DiscoLleno: return NativeError::DiscoLleno;
    case FallaComun::SoloLectura: return NativeError::SoloLectura;
    case FallaComun::EsperaBloqueo: return NativeError::EsperaBloqueo;
    case FallaComun::CruceDePuestos: return NativeError::Bloqueo;
    case FallaComun::BaseDanada: return NativeError::BaseDanada;
    case FallaComun::Ninguna: break;
    }
    return otro;
}

// Builds the error of a statement, with the engine's words kept beside the text for the user.
// `perdida` is for a caller that already knows the connection is gone: it sets the kind whatever
// the code and the words say.
ErrorConexion ErrorDelMotor(Motor motor, const QString &codigoNativo, const QString &mensaje,
                            const QString &destino, bool perdida)
{
    ErrorConexion e;
    // Holds the engine's code as it came, which for SQLite is its result code and not a state.
    e.SqlState = codigoNativo;
    e.TextoMotor = mensaje.trimmed();
    // A first number, from the code and words alone. It has to be set before NumeroDeFalla runs,
    // which receives it as the value to keep when there is no kind.
    e.NativeError = TraduceError(motor, codigoNativo, mensaje);
    const FallaComun falla = perdida ? FallaComun::ConexionPerdida
                                     : ClasificaFalla(motor, codigoNativo, mensaje);
    // The kind corrects the number where the tables differ: "57P01" is not in traducePostgreSQL
    // and gives Desconocido, but its kind is ConexionPerdida, so the number ends as FalloConexion.
    e.NativeError = NumeroDeFalla(falla, e.NativeError);
    // From the most specific text to the least: the kind's, then the one for a missing right,
    // which has a number but no kind, and last the engine's words, with the labels put into
    // Spanish for PostgreSQL.
    if (falla != FallaComun::Ninguna)
        e.Description = TextoDeFalla(falla, motor, destino);
    else if (e.NativeError == NativeError::PermisoDenegado)
        e.Description = TextoPermisoNegado(PermisoNegado(), destino);
    else if (motor == Motor::PostgreSQL)
        e.Description = etiquetasEnCastellano(e.TextoMotor);
    else
        e.Description = e.TextoMotor;
    return e;
}

// Tells whether an operation that took `ms` used up its bound of `segundos`, with a tenth of
// margin: for 10 seconds, 9000 ms is enough and 8999 is not. A bound of zero or less counts as one
// second, that is 900 ms. The product is made in 64 bits so that a large bound does not overflow.
bool DuroTodaLaEspera(qint64 ms, int segundos)
{
    return ms >= qint64(qMax(1, segundos)) * 900;
}

// Gives the number only. Used alone it may differ from the one in ErrorDelMotor, which lets the
// kind of failure replace it.
long TraduceError(Motor motor, const QString &codigoNativo, const QString &mensaje)
{
    if (motor == Motor::SQLite)
        return traduceSQLite(codigoNativo, mensaje);
    const QString estado = codigoNativo.trimmed();
    // Without a state the table could only answer Desconocido, so the library's words are tried
    // first.
    if (estado.isEmpty() && fallaDeRed(mensaje) != FallaComun::Ninguna)
        return NativeError::FalloConexion;
    return traducePostgreSQL(estado);
}

// True both for a server that was not reached and for a connection that was cut. It sees no state,
// so it is meant for messages that came without one.
bool SinLlegarAlServidor(const QString &mensaje)
{
    return fallaDeRed(mensaje) != FallaComun::Ninguna;
}

// Builds the error of a failed log-in. Whatever comes in, the kind ends as one of five that have a
// text and the number FalloConexion, so the description is not left empty even for an unknown
// state or an empty message.
ErrorConexion ErrorAlConectar(const QString &estado, const QString &mensaje,
                              const QString &destino)
{
    ErrorConexion e;
    e.SqlState = estado.trimmed();
    // Trimmed before the test below looks at the last character: a closing parenthesis there is
    // taken to mean that the state is already in the text, and it is not added twice. A message
    // without one, with state 53300, ends in " (53300)".
    e.TextoMotor = mensaje.trimmed();
    // The state the server gave with its refusal goes with its words, as
    // a statement's does.
    if (!e.SqlState.isEmpty() && !e.TextoMotor.endsWith(QLatin1Char(')')))
        e.TextoMotor += QStringLiteral(" (") + e.SqlState + QLatin1Char(')');
    FallaComun falla = FallaComun::Ninguna;
    // "53300" has no row in the table and "57P01" reads there as a lost connection; at the log-in
    // both become ConexionNoAceptada. "57P03", a server starting up, stays ConexionRechazada.
    if (!e.SqlState.isEmpty()) {
        // At the log-in the server refuses this database to this login by
        // the state it gives any missing right.
        falla = e.SqlState == QLatin1String("42501") ? FallaComun::SinPermisoBase
                                                     : fallaPorEstado(e.SqlState);
        // Too many connections, a server in recovery, an unknown option:
        // refused all the same.
        if (falla != FallaComun::ConexionRechazada && falla != FallaComun::Autenticacion
            && falla != FallaComun::BaseInexistente && falla != FallaComun::SinPermisoBase)
            falla = FallaComun::ConexionNoAceptada;
    } else {
        // With no state there was no refusal by the server to read, only the library's account of
        // the network.
        falla = fallaDeRed(mensaje);
        // Lost while logging in is the server not reached either.
        if (falla == FallaComun::ConexionPerdida)
            falla = FallaComun::ConexionRechazada;
        // Tested after the change above, and covers words that were not recognised, an empty
        // message among them.
        if (falla == FallaComun::Ninguna)
            falla = FallaComun::ConexionNoAceptada;
    }
    e.NativeError = NumeroDeFalla(falla, NativeError::FalloConexion);
    e.Description = TextoDeFalla(falla, Motor::PostgreSQL, destino);
    return e;
}

// Gives the reason a statement failed as a clause that starts in lower case, to follow the
// caller's own words. The common kinds are tried first, then the table of states and classes; the
// engine's message itself does not appear in the result.
QString CausaDeSentencia(const QString &sqlState, const QString &mensaje,
                         const QString &destino)
{
    const QString estado = sqlState.trimmed();
    const FallaComun falla = ClasificaFalla(Motor::PostgreSQL, estado, mensaje);
    if (falla != FallaComun::Ninguna) {
        // After the caller's "what for:", as one sentence.
        QString texto = TextoDeFalla(falla, Motor::PostgreSQL, destino);
        // The test for empty text protects the access to its first character.
        if (!texto.isEmpty())
            texto[0] = texto.at(0).toLower();
        return texto;
    }
    // No state and no known words: the message gives nothing to classify, so the clause says just
    // that.
    if (estado.isEmpty())
        return QStringLiteral("el servidor no respondió a la sentencia ni dijo por qué. "
                              "Compruebe que el servidor esté en marcha y vuelva a intentarlo.");
    struct Par { const char *estado; const char *causa; };
    // The states a statement of the program's own (no user's text in it)
    // meets, then each class.
    static const Par tabla[] = {
        { "42501", "el login no tiene permiso para hacerlo" },
        { "42P01", "el servidor no tiene una tabla que la sentencia nombra" },
        { "42703", "el servidor no tiene una columna que la sentencia nombra" },
        { "42883", "el servidor no tiene una función que la sentencia nombra" },
        { "42P04", "ya hay una base con ese nombre en el servidor" },
        { "42P07", "ya hay una tabla con ese nombre" },
        { "42601", "el servidor no entendió la sentencia" },
        { "57014", "la sentencia no terminó en el tiempo que tenía" },
        { "53200", "al servidor le faltó memoria" },
        { "53300", "el servidor no admite más conexiones" },
        { "54000", "la sentencia pasa un límite del servidor" },
        { "55006", "otra sesión está usando la base" },
        { "0A000", "el servidor no admite lo que la sentencia pide" },
        { "08", "se perdió la conexión con el servidor" },
        { "22", "el servidor no admitió un dato de la sentencia" },
        { "23", "el servidor rechazó un dato que una regla de la base no admite" },
        { "25", "el servidor no admite la sentencia en el estado de la transacción" },
        { "28", "el servidor no aceptó el login" },
        { "3D", "el servidor no tiene la base de datos pedida" },
        { "40", "otra sesión estaba cambiando los mismos datos y la sentencia se deshizo" },
        { "42", "el servidor rechazó la sentencia" },
        { "53", "al servidor le faltan recursos (disco, memoria o conexiones)" },
        { "54", "la sentencia pasa un límite del servidor" },
        { "55", "lo que la sentencia usa no está disponible ahora (otra sesión lo ocupa)" },
        { "57", "el servidor interrumpió la sentencia" },
        { "58", "el servidor no pudo leer o escribir uno de sus archivos" },
        { "XX", "el servidor tuvo una falla interna" },
    };
    // Stays for a state whose class has no row, such as "P0001", which gives "el servidor rechazó
    // la sentencia (estado P0001)".
    QString causa = QStringLiteral("el servidor rechazó la sentencia");
    // The first row that begins the state wins, so the full states must stay above the classes:
    // "42P01" finds the missing table, while "42704" goes on to "42". With "42" moved to the top,
    // the rows for its single states would not be reached.
    for (const Par &p : tabla) {
        if (estado.startsWith(QLatin1String(p.estado))) {
            // The causes carry accented letters and are read as UTF-8; QLatin1String, enough for
            // the states, would garble them.
            causa = QString::fromUtf8(p.causa);
            break;
        }
    }
    // The state is added so that an administrator can look up the exact error behind a cause that
    // may cover a whole class.
    return causa + QStringLiteral(" (estado ") + estado + QLatin1Char(')');
}

} // namespace tarvisol::db
