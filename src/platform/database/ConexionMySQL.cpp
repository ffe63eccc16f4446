#include "platform/database/ConexionMySQL.h"

#include "platform/database/ObservadorSentencias.h"
#include "platform/database/PermisoNegado.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>

namespace tarvisol::db {

namespace {

// What the server is sent for a statement the tests' switch makes fail: one
// it fails the same way, for real (a killed connection is lost, as when the
// server ends it).
QString sentenciaQueFalla(ClaseDeFalla clase)
{
    switch (clase) {
    case ClaseDeFalla::ConexionPerdida:
        return QStringLiteral("KILL CONNECTION CONNECTION_ID()");
    case ClaseDeFalla::Bloqueo:
        return QStringLiteral("SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = 1205, MESSAGE_TEXT = "
                              "'Lock wait timeout exceeded; try restarting transaction'");
    case ClaseDeFalla::SinPermiso:
        return QStringLiteral("SIGNAL SQLSTATE '42000' SET MYSQL_ERRNO = 1142, MESSAGE_TEXT = "
                              "'SELECT command denied to user'");
    case ClaseDeFalla::SinTabla:
        break;
    }
    return QStringLiteral("SELECT 1 FROM tarvisol_falla_de_prueba");
}

QAtomicInt g_conexiones;
const QString Driver = QStringLiteral("QMYSQL");

// A lock held by another workstation is waited for this long at most, as on
// the program's own database; less than a statement's whole wait, so that the
// server says why rather than the connection being given up.
constexpr int EsperaBloqueoSegundos = 15;
// Opening a connection waits no longer than this, nor than a statement may.
constexpr int EsperaConexionSegundos = 10;
// An earlier connection ended is waited for no longer than this to be gone
// from the server, its transaction undone.
constexpr int EsperaTerminadaMs = 2000;
// The server's error number of a KILL of a connection that is there no more.
constexpr int ConexionInexistente = 1094;

// The server's error numbers of a value or statement too big for it: a
// text too long for its column; a statement longer than the server takes at
// once (the server's refusal, a result it would build too long, the client
// library's own refusal).
constexpr int TextoMuyLargo = 1406;
bool paqueteMuyGrande(int numero)
{
    return numero == 1153 || numero == 1301 || numero == 2020;
}

// The common failures among the client library's and the server's error
// numbers.
FallaComun clasifica(int numero)
{
    switch (numero) {
    case 2002: // no local server at the socket
    case 2003: // no server at the host's port
    case 2005: // unknown host
        return FallaComun::ConexionRechazada;
    case 1927: // the connection was killed
    case 2006: // server has gone away
    case 2013: // lost connection during the statement
    case 2055: // lost connection, with the system's error
    case 4031: // disconnected for inactivity
        return FallaComun::ConexionPerdida;
    case 1045:
        return FallaComun::Autenticacion;
    case 1049:
        return FallaComun::BaseInexistente;
    case 1044:
        return FallaComun::SinPermisoBase;
    case 1021:
        return FallaComun::DiscoLleno;
    case 1036: // table is read only
    case 1290: // server started read-only
    case 1792: // read-only transaction
        return FallaComun::SoloLectura;
    case 1205:
        return FallaComun::EsperaBloqueo;
    case 1213:
        return FallaComun::CruceDePuestos;
    default:
        return FallaComun::Ninguna;
    }
}

// A statement refused a right on a table, a column or a routine.
bool derechoNegado(int numero)
{
    return numero == 1142 || numero == 1143 || numero == 1370;
}

// The client library's own failures: its numbers, in English whatever the
// user's language.
bool delCliente(int numero)
{
    return numero >= 2000 && numero <= 2999;
}

// A failure of the client library that none of the above tells: the
// library no longer answers for the state of the connection (what it read
// may be half a reply), so it is taken as lost, as 2013 is: the handle is
// closed and opened again, a transaction goes with it, and a change that had
// been sent may have been done.
bool otraDelCliente(int numero)
{
    return delCliente(numero) && clasifica(numero) == FallaComun::Ninguna
        && !paqueteMuyGrande(numero);
}

// Of the names the server's message quotes ('Body' in every language of
// the server's messages), the first that the statement names as a word of
// its own; empty when it names none of them.
QString columnaDeLaSentencia(const QString &mensaje, const QString &sentencia)
{
    static const QRegularExpression citado(QStringLiteral("'([^']+)'"));
    for (auto it = citado.globalMatch(mensaje); it.hasNext();) {
        const QString nombre = it.next().captured(1);
        const QRegularExpression palabra(QStringLiteral("(?<![\\w`])`?")
                + QRegularExpression::escape(nombre) + QStringLiteral("`?(?![\\w`])"),
            QRegularExpression::CaseInsensitiveOption);
        if (palabra.match(sentencia).hasMatch())
            return nombre;
    }
    return QString();
}

// A text of the client library as Qt's driver hands it: each of its bytes
// taken for a character of its own (Latin-1), whatever the connection's
// character set. The session's is utf8mb4 (SET NAMES), and the server
// sends its messages in it: bytes that make UTF-8 are read as such ("für",
// not "fÃ¼r"); any others (a message sent before the session's character
// set was set, or a driver that decodes them itself) stay as they came.
QString textoDelCliente(const QString &texto)
{
    for (const QChar c : texto) {
        if (c.unicode() > 0xff)
            return texto;
    }
    const QByteArray bytes = texto.toLatin1();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString leido = utf8(bytes);
    return utf8.hasError() ? texto : leido;
}

// The server's words of a failure, or the client library's.
QString palabrasDe(const QSqlError &e)
{
    return textoDelCliente(e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
}

bool conexionPerdida(int numero)
{
    return clasifica(numero) == FallaComun::ConexionPerdida || otraDelCliente(numero);
}

bool conexionPerdida(const QSqlError &e)
{
    return conexionPerdida(e.nativeErrorCode().toInt());
}

} // namespace

ConexionMySQL::ConexionMySQL()
    : m_nombre(QStringLiteral("tarvisol_mysql_%1").arg(g_conexiones.fetchAndAddRelaxed(1)))
{
}

ConexionMySQL::~ConexionMySQL()
{
    Cerrar();
}

bool ConexionMySQL::DriverDisponible()
{
    return QSqlDatabase::isDriverAvailable(Driver);
}

QString ConexionMySQL::destino() const
{
    const Parametros &p = m_parametros;
    const QString servidor
        = p.Servidor.trimmed().isEmpty() ? QStringLiteral("localhost") : p.Servidor.trimmed();
    return QStringLiteral("base \"%1\" del servidor MySQL %2:%3")
        .arg(p.BaseDeDatos.trimmed(), servidor, QString::number(p.Puerto > 0 ? p.Puerto : 3306));
}

int ConexionMySQL::esperaConexion() const
{
    return qBound(1, m_parametros.EsperaSegundos, EsperaConexionSegundos);
}

bool ConexionMySQL::Abrir(const Parametros &p)
{
    Cerrar();
    m_fallo = ErrorConexion();
    m_incierto = false;
    m_sinRespuesta = false;
    m_parametros = p;
    if (!DriverDisponible()) {
        m_fallo.Description
            = QStringLiteral("No está instalado el controlador MySQL de Qt (QMYSQL)");
        return false;
    }
    // The driver splits its options at ";" and has no way to quote one.
    if (p.Socket.contains(QLatin1Char(';'))) {
        m_fallo.Description
            = QStringLiteral("El nombre del socket del servidor MySQL no puede contener \";\".");
        return false;
    }
    const int espera = qMax(1, p.EsperaSegundos);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Driver, m_nombre);
        db.setHostName(p.Servidor.trimmed().isEmpty() ? QStringLiteral("localhost") : p.Servidor);
        if (p.Puerto > 0)
            db.setPort(p.Puerto);
        db.setDatabaseName(p.BaseDeDatos);
        db.setUserName(p.Usuario);
        db.setPassword(p.Clave);
        // Found rows: an UPDATE that matches its row answers 1 even when the
        // values were already those, so that 0 means that the row is gone.
        QString opciones = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%2;MYSQL_OPT_READ_TIMEOUT=%1;"
                                          "MYSQL_OPT_WRITE_TIMEOUT=%1;CLIENT_FOUND_ROWS")
                               .arg(espera)
                               .arg(esperaConexion());
        if (!p.Socket.isEmpty())
            opciones += QStringLiteral(";UNIX_SOCKET=") + p.Socket;
        db.setConnectOptions(opciones);
        m_abierta = true;
        QElapsedTimer reloj;
        reloj.start();
        const bool abierta = db.open();
        if (abierta && preparaSesion())
            return true;
        if (!abierta)
            falla(db.lastError(), DuroTodaLaEspera(reloj.elapsed(), esperaConexion()),
                esperaConexion());
    }
    const ErrorConexion fallo = m_fallo;
    Cerrar();
    m_fallo = fallo;
    return false;
}

bool ConexionMySQL::preparaSesion()
{
    QSqlQuery q(QSqlDatabase::database(m_nombre, false));
    // Strict: a value too long for its column is refused, never cut.
    const QString sentencias[] = { QStringLiteral("SET NAMES utf8mb4"),
        QStringLiteral("SET SESSION sql_mode = IF(@@SESSION.sql_mode = '', 'STRICT_ALL_TABLES', "
                       "CONCAT(@@SESSION.sql_mode, ',STRICT_ALL_TABLES'))"),
        QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(EsperaBloqueoSegundos),
        QStringLiteral("SET SESSION lock_wait_timeout = %1").arg(EsperaBloqueoSegundos) };
    for (const QString &sql : sentencias) {
        if (!q.exec(sql))
            return falla(q.lastError());
    }
    if (!limitaExtremoServidor())
        return false;
    leeIdentidad();
    return true;
}

// A workstation cut off inside a change (its network lost, the machine
// switched off) leaves its connection's end on the server open: the server
// learns nothing, and by itself would keep the transaction and its locks,
// which every other workstation waits for and is refused, until its
// wait_timeout (8 hours). The server's keepalives, which find such a peer
// as the program's database does, are the server's alone (no session may
// set them), and Qt's driver gives the program no hold of its socket's.
// These bounds are the session's own, which any login may set:
// - idle_transaction_timeout (MariaDB 10.3 and later): a transaction that
//   waits TransaccionOciosaSegundos for its next statement ends the
//   connection, and the server undoes it. It never ends a working session:
//   the store never keeps a transaction open while it waits for the user (a
//   group of changes sends its statements one after the other; a message
//   is shown once its transaction has ended), and a statement that runs, or
//   waits for a lock, is not idle. Between the server's answer and the next
//   statement lie only the program's own work and the network's way there
//   and back: ten seconds is what the program's database allows a network
//   that takes nothing before it gives a session up, and less than another
//   workstation waits for a lock, so that one that tries the same event at
//   once is not refused.
// - net_read_timeout, net_write_timeout: a statement that stops half-way on
//   its way to the server, or an answer the program stops taking, ends the
//   connection after as long as the program waits for the server itself;
//   by then the program has given it up.
// wait_timeout stays the server's: it ends a connection idle outside a
// transaction, which holds nothing of the others'. The bounds go together,
// and each apart when the server refuses that (one it lacks: MySQL, an
// older MariaDB): a refused one goes to the log, and the connection opens
// all the same.
bool ConexionMySQL::limitaExtremoServidor()
{
    const int espera = qMax(1, m_parametros.EsperaSegundos);
    const std::pair<const char *, int> limites[] = {
        { "idle_transaction_timeout", TransaccionOciosaSegundos },
        { "net_read_timeout", espera },
        { "net_write_timeout", espera },
    };
    // The names and numbers are the program's own.
    QStringList asignaciones;
    for (const auto &[nombre, valor] : limites)
        asignaciones << QStringLiteral("%1 = %2").arg(QLatin1String(nombre)).arg(valor);
    const QString set = QStringLiteral("SET SESSION ");
    QSqlQuery q(QSqlDatabase::database(m_nombre, false));
    m_sinLimiteOcioso = false;
    if (q.exec(set + asignaciones.join(QStringLiteral(", "))))
        return true;
    for (const QString &asignacion : std::as_const(asignaciones)) {
        if (q.exec(set + asignacion))
            continue;
        const QSqlError e = q.lastError();
        if (conexionPerdida(e))
            return falla(e);
        if (asignacion.startsWith(QLatin1String("idle_transaction_timeout")))
            m_sinLimiteOcioso = true;
        registra(QStringLiteral("La %1 no aceptó \"%2\" (%3): la conexión sigue sin ese "
                                "límite, y un puesto que pierda la red en medio de un cambio "
                                "puede retener más tiempo lo que bloqueó.")
                     .arg(destino(), set + asignacion, palabrasDe(e)));
    }
    return true;
}

// What the next connection needs to end this one: the server gives an id
// to one connection only while it runs, and shows a login its own
// connections, with the address and port each comes from.
void ConexionMySQL::leeIdentidad()
{
    m_identidad = Identidad();
    QSqlQuery q(QSqlDatabase::database(m_nombre, false));
    if (!q.exec(QStringLiteral("SELECT P.ID, P.USER, P.HOST, "
                               "UNIX_TIMESTAMP() - CAST(S.VARIABLE_VALUE AS SIGNED) "
                               "FROM information_schema.PROCESSLIST P "
                               "JOIN information_schema.GLOBAL_STATUS S "
                               "ON S.VARIABLE_NAME = 'UPTIME' WHERE P.ID = CONNECTION_ID()"))) {
        m_identidad.motivo = palabrasDe(q.lastError());
        return;
    }
    if (!q.next()) {
        m_identidad.motivo = QStringLiteral("el servidor no mostró la conexión");
        return;
    }
    m_identidad.id = q.value(0).toLongLong();
    m_identidad.usuario = q.value(1).toString();
    m_identidad.host = q.value(2).toString();
    m_identidad.inicioServidor = q.value(3).toLongLong();
}

// The earlier connection, lost with its end on the server left open (a
// network cut, the workstation's address changed), holds the locks of its
// transaction until the server finds it gone (the bounds above); a login
// may end its own connections, and so the locks go at once. Only that very
// connection: the same id, login, address and port, on a server that has
// run since (after a restart its id may be another connection's). One
// through a local socket is left alone: the server learns at once that its
// program closed it. What cannot be done goes to the log, never to the
// user: the server ends it within its bound all the same.
void ConexionMySQL::terminaAnterior(const Identidad &anterior)
{
    const auto noTerminada = [&](const QString &porque) {
        m_anteriorSinTerminar = anterior.id;
        registra(QStringLiteral("No se pudo terminar la conexión anterior (número %1) con la %2, "
                                "perdida con su extremo en el servidor abierto: %3. El servidor "
                                "la cerrará al vencer su plazo; el administrador puede "
                                "terminarla ya con KILL CONNECTION %1.")
                     .arg(QString::number(anterior.id), destino(), porque));
    };
    if (anterior.id == 0) {
        registra(QStringLiteral("No se pudo terminar la conexión anterior con la %1, perdida "
                                "con su extremo en el servidor quizá abierto: no se supo cuál "
                                "era (%2). El servidor la cerrará al vencer su plazo.")
                     .arg(destino(), anterior.motivo));
        return;
    }
    if (!anterior.host.contains(QLatin1Char(':')))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
    QSqlQuery sigue(db);
    sigue.prepare(
        QStringLiteral("SELECT P.ID FROM information_schema.PROCESSLIST P "
                       "JOIN information_schema.GLOBAL_STATUS S "
                       "ON S.VARIABLE_NAME = 'UPTIME' WHERE P.ID = ? AND P.USER = ? "
                       "AND P.HOST = ? AND "
                       "ABS(UNIX_TIMESTAMP() - CAST(S.VARIABLE_VALUE AS SIGNED) - ?) <= 2"));
    sigue.addBindValue(anterior.id);
    sigue.addBindValue(anterior.usuario);
    sigue.addBindValue(anterior.host);
    sigue.addBindValue(anterior.inicioServidor);
    if (!sigue.exec()) {
        noTerminada(palabrasDe(sigue.lastError()));
        return;
    }
    if (!sigue.next())
        return; // the server has ended it already
    QSqlQuery termina(db);
    termina.prepare(QStringLiteral("KILL CONNECTION ?"));
    termina.addBindValue(anterior.id);
    if (!termina.exec()) {
        if (termina.lastError().nativeErrorCode().toInt() != ConexionInexistente)
            noTerminada(palabrasDe(termina.lastError()));
        return;
    }
    // Gone, its transaction undone, before this connection's first
    // statement: a save made again then finds what the earlier one kept.
    QSqlQuery queda(db);
    queda.prepare(
        QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"));
    QElapsedTimer reloj;
    reloj.start();
    queda.addBindValue(anterior.id);
    for (int pausa = 10;; pausa = qMin(pausa * 2, 200)) {
        if (!queda.exec() || !queda.next() || queda.value(0).toInt() == 0
            || reloj.elapsed() >= EsperaTerminadaMs)
            return;
        QThread::msleep(pausa);
    }
}

namespace {

// A span of seconds as the user reads it ("8 horas", "90 segundos").
QString duracion(qlonglong segundos)
{
    if (segundos >= 7200 && segundos % 3600 == 0)
        return QStringLiteral("%1 horas").arg(segundos / 3600);
    if (segundos >= 120 && segundos % 60 == 0)
        return QStringLiteral("%1 minutos").arg(segundos / 60);
    return segundos == 1 ? QStringLiteral("1 segundo")
                         : QStringLiteral("%1 segundos").arg(segundos);
}

// A name the server shows (a login, a host) as a message may quote it:
// each control character written "?", at most 64 characters.
QString limpio(const QString &nombre)
{
    QString r = nombre.left(64);
    for (QChar &c : r) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return r;
}

} // namespace

QString ConexionMySQL::quienRetiene()
{
    QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
    if (!db.isOpen())
        return QString();
    // The server's own bound of an idle connection, which any login reads.
    qlonglong plazo = 0;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT @@GLOBAL.wait_timeout")) && q.next())
            plazo = q.value(0).toLongLong();
    }
    struct Conexion
    {
        qlonglong id = 0;
        QString usuario, host, desde;
        qlonglong inactiva = -1; // seconds idle; -1 while it runs a statement
    };
    QList<Conexion> conexiones;
    // The transactions that hold locks, which only a login with the PROCESS
    // right may see; without it the server shows a login its own
    // connections alone, and none of their transactions: those that sit
    // idle are the ones that may hold it.
    bool transacciones = false;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral(
                "SELECT t.trx_mysql_thread_id, p.USER, p.HOST, "
                "DATE_FORMAT(t.trx_started, '%d/%m/%Y %H:%i'), "
                "IF(p.COMMAND = 'Sleep', p.TIME, -1) FROM information_schema.INNODB_TRX t "
                "LEFT JOIN information_schema.PROCESSLIST p ON p.ID = t.trx_mysql_thread_id "
                "WHERE t.trx_mysql_thread_id <> CONNECTION_ID() AND t.trx_lock_structs > 0 "
                "ORDER BY t.trx_started LIMIT 5"))) {
            transacciones = true;
            while (q.next())
                conexiones.append({ q.value(0).toLongLong(), q.value(1).toString(),
                    q.value(2).toString(), q.value(3).toString(), q.value(4).toLongLong() });
        }
    }
    if (!transacciones) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT ID, USER, HOST, TIME FROM "
                                   "information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() "
                                   "AND COMMAND = 'Sleep' ORDER BY TIME DESC LIMIT 5")))
            return QString();
        while (q.next())
            conexiones.append({ q.value(0).toLongLong(), q.value(1).toString(),
                q.value(2).toString(), QString(), q.value(3).toLongLong() });
    }
    if (conexiones.isEmpty())
        return QString();
    // This store's own earlier connection, which is known to have been left
    // inside a change, goes first, and is the one to end.
    std::stable_partition(conexiones.begin(), conexiones.end(),
        [this](const Conexion &c) { return c.id == m_anteriorSinTerminar; });
    const bool anterior = conexiones.first().id == m_anteriorSinTerminar;
    QStringList nombres;
    QStringList ids;
    bool inactivas = false;
    for (const Conexion &c : std::as_const(conexiones)) {
        QString n = QStringLiteral("la conexión %1").arg(c.id);
        if (c.id == m_anteriorSinTerminar)
            n += QStringLiteral(" (la anterior de este mismo puesto, perdida en medio de un "
                                "cambio, que el servidor no le dejó terminar)");
        n += QStringLiteral(" del usuario \"%1\" desde %2")
                 .arg(limpio(c.usuario), limpio(c.host));
        if (!c.desde.isEmpty())
            n += QStringLiteral(", con una transacción abierta desde el ") + c.desde;
        if (c.inactiva >= 0) {
            n += QStringLiteral(", sin actividad desde hace ") + duracion(c.inactiva);
            inactivas = true;
        }
        nombres << n;
        ids << QString::number(c.id);
    }
    QString texto = transacciones
        ? QStringLiteral("lo que la operación necesita lo retiene ")
            + nombres.join(QStringLiteral(" o "))
        : QStringLiteral("el servidor no le muestra a este usuario las transacciones de las "
                         "demás conexiones; puede retener lo que la operación necesita una de "
                         "las suyas que están sin actividad: ")
            + nombres.join(QStringLiteral("; "));
    texto += QStringLiteral(".");
    // A connection left idle inside a change keeps what it holds until the
    // server ends it: as soon as the session's bound where the server takes
    // it, else only after the server's own.
    if (inactivas && plazo > 0)
        texto += m_sinLimiteOcioso
            ? QStringLiteral(" Este servidor no acepta el límite de las transacciones sin "
                             "actividad (idle_transaction_timeout): una conexión que quedó sin "
                             "actividad en medio de un cambio lo retiene hasta que el servidor "
                             "la cierra, a las %1 sin actividad (wait_timeout), y volver a "
                             "intentarlo no sirve hasta entonces.")
                  .arg(duracion(plazo))
            : QStringLiteral(" Una conexión que quedó sin actividad en medio de un cambio lo "
                             "retiene hasta que el servidor la cierra (a más tardar a las %1 sin "
                             "actividad, su wait_timeout).")
                  .arg(duracion(plazo));
    texto += QStringLiteral(" El administrador del servidor puede terminarla ya con ")
        + (ids.size() == 1 || anterior ? QStringLiteral("KILL CONNECTION ") + ids.first()
                                       : QStringLiteral("KILL CONNECTION y su número"))
        + QStringLiteral(".");
    return texto;
}

void ConexionMySQL::registra(const QString &texto) const
{
    if (m_registro)
        m_registro(texto);
    else
        qWarning("%s", qUtf8Printable(texto));
}

void ConexionMySQL::Cerrar()
{
    m_identidad = Identidad();
    m_abierta = false;
    m_enTransaccion = false;
    m_transaccionPerdida = false;
    if (!QSqlDatabase::contains(m_nombre))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_nombre);
}

bool ConexionMySQL::falla(const QSqlError &error, bool esperaAgotada, int segundos)
{
    const QString palabras = palabrasDe(error);
    const int numero = error.nativeErrorCode().toInt();
    const FallaComun comun = clasifica(numero);
    m_fallo = ErrorConexion();
    m_fallo.SqlState = error.nativeErrorCode();
    m_fallo.TextoMotor = palabras;
    const bool largo = numero == TextoMuyLargo;
    const bool otraFallaDelCliente = otraDelCliente(numero);
    m_fallo.NativeError = otraFallaDelCliente
        ? NativeError::FalloConexion
        : NumeroDeFalla(comun, largo ? NativeError::TextoTruncado : NativeError::Desconocido);
    // A connection that took its whole wait to fail is a server that does
    // not answer, whatever the library's words (lost, or never reached).
    const bool sinRespuesta = esperaAgotada
        && (comun == FallaComun::ConexionPerdida || comun == FallaComun::ConexionRechazada);
    m_sinRespuesta = sinRespuesta;
    if (sinRespuesta) {
        m_fallo.NativeError = NativeError::FalloConexion;
        m_fallo.Description = TextoEsperaAgotada(
            destino(), segundos > 0 ? segundos : m_parametros.EsperaSegundos);
    } else if (comun == FallaComun::EsperaBloqueo) {
        // Who holds it, and for how long the server lets him, in place of
        // "a moment": an earlier connection left idle inside a change may
        // hold it for hours.
        const QString quien = quienRetiene();
        m_fallo.Description = quien.isEmpty()
            ? TextoDeFalla(comun, Motor::PostgreSQL, destino())
            : QStringLiteral("La base de datos está ocupada por otro puesto (") + destino()
                + QStringLiteral("): ") + quien;
    } else if (comun != FallaComun::Ninguna) {
        // The server's wording of the session's texts (the file's is SQLite's).
        m_fallo.Description = TextoDeFalla(comun, Motor::PostgreSQL, destino());
    } else if (largo) {
        // Known by its number, whatever the server's language: the column
        // is the one of the message's quoted names that the statement names
        // itself; none, and the sentence goes without it.
        const QString nombre = columnaDeLaSentencia(palabras, m_sentencia);
        m_fallo.Description
            = QStringLiteral("Un texto es más largo de lo que admite la columna %1de la %2: no "
                             "se guardó. Acórtelo, o pida al administrador del servidor que "
                             "amplíe esa columna.")
                  .arg(nombre.isEmpty() ? QString()
                                        : QLatin1Char('"') + nombre + QStringLiteral("\" "),
                      destino());
    } else if (derechoNegado(numero)) {
        // Known by its number; the object is the statement's, never read
        // from the server's words.
        m_fallo.NativeError = NativeError::PermisoDenegado;
        m_fallo.Description = TextoPermisoNegado(
            BuscaPermisoNegado(QSqlDatabase(), Motor::PostgreSQL, m_sentencia), destino(),
            m_parametros.Usuario);
        AnotaPermisoNegado(m_fallo.Description, palabras);
    } else if (paqueteMuyGrande(numero)) {
        m_fallo.Description
            = QStringLiteral("Lo que se quiso guardar es más grande de lo que la %1 acepta de "
                             "una vez (su límite max_allowed_packet): no se guardó. Acorte los "
                             "textos más largos, o pida al administrador del servidor que "
                             "aumente max_allowed_packet.")
                  .arg(destino());
    } else if (otraFallaDelCliente) {
        // The library's words stay in TextoMotor, for the error log.
        m_fallo.Description
            = QStringLiteral("No se pudo comunicar con el servidor de la base de datos (%1): la "
                             "biblioteca cliente de MySQL dio el error %2. Compruebe que el "
                             "servidor esté en marcha y que este equipo llegue a él por la red, "
                             "y vuelva a intentarlo.")
                  .arg(destino(), QString::number(numero));
    } else {
        m_fallo.Description = palabras.isEmpty() ? QStringLiteral("Error desconocido") : palabras;
    }
    if (conexionPerdida(numero)) {
        if (m_enTransaccion) {
            m_transaccionPerdida = true;
            m_fallo.Description += QStringLiteral(" La operación en curso no se guardó.");
            m_perdida = m_fallo;
        }
        QSqlDatabase::database(m_nombre, false).close();
    }
    return false;
}

bool ConexionMySQL::reconecta()
{
    const Identidad anterior = m_identidad;
    QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
    db.close();
    QElapsedTimer reloj;
    reloj.start();
    if (!db.open())
        return falla(
            db.lastError(), DuroTodaLaEspera(reloj.elapsed(), esperaConexion()), esperaConexion());
    if (!preparaSesion())
        return false;
    terminaAnterior(anterior);
    return true;
}

bool ConexionMySQL::conexionLista()
{
    if (!m_abierta) {
        m_fallo.Description = QStringLiteral("La conexión MySQL no está abierta");
        return false;
    }
    if (m_transaccionPerdida) {
        // Told as the loss was, until the transaction ends.
        m_fallo = m_perdida;
        return false;
    }
    if (QSqlDatabase::database(m_nombre, false).isOpen())
        return true;
    return !m_enTransaccion && reconecta();
}

bool ConexionMySQL::ejecuta(
    QSqlQuery &q, const QString &sql, const QVariantList &valores, bool lectura)
{
    m_fallo = ErrorConexion();
    m_incierto = false;
    m_sinRespuesta = false;
    m_sentencia = sql;
    for (int intento = 0;; ++intento) {
        if (!conexionLista())
            return false;
        // Sent again only outside a transaction, and once.
        const bool repite = intento == 0 && !m_enTransaccion;
        q = QSqlQuery(QSqlDatabase::database(m_nombre, false));
        q.setForwardOnly(true);
        ++m_sentencias;
        // The tests' switch: the server is sent a statement it fails as it
        // would fail this one.
        const std::optional<ClaseDeFalla> dePrueba = CuentaSentenciaQueFalla(sql);
        QElapsedTimer reloj;
        reloj.start();
        const bool preparada = q.prepare(dePrueba ? sentenciaQueFalla(*dePrueba) : sql);
        if (preparada) {
            if (!dePrueba) {
                for (const QVariant &v : valores)
                    q.addBindValue(v);
            }
            if (q.exec()) {
                m_fallo = ErrorConexion(); // a loss a second attempt mended is not this call's failure
                return true;
            }
        }
        // A statement that was not prepared did not reach the server: nothing
        // of it was done. One that was may have made a change before the
        // connection went: only a read is sent twice.
        const bool agotada = DuroTodaLaEspera(reloj.elapsed(), m_parametros.EsperaSegundos);
        const bool perdida = conexionPerdida(q.lastError());
        const bool otraVez = repite && (!preparada || lectura) && perdida && !agotada;
        // A change sent outside a transaction whose answer was lost: the
        // server may have done it. Inside one, the transaction goes with the
        // connection and the server undoes it.
        m_incierto = preparada && !lectura && perdida && !m_enTransaccion;
        falla(q.lastError(), agotada);
        if (!otraVez)
            return false;
    }
}

bool ConexionMySQL::Ejecutar(
    const QString &sql, const QVariantList &valores, QVariant *nuevoId, int *filas)
{
    QSqlQuery q;
    if (!ejecuta(q, sql, valores, false))
        return false;
    if (nuevoId)
        *nuevoId = q.lastInsertId();
    if (filas)
        *filas = q.numRowsAffected();
    return true;
}

Recordset ConexionMySQL::AbrirRecordset(const QString &sql, const QVariantList &valores)
{
    QSqlQuery q;
    if (!ejecuta(q, sql, valores, true))
        return Recordset();
    const QSqlRecord registro = q.record();
    QStringList campos;
    for (int i = 0; i < registro.count(); ++i)
        campos << registro.fieldName(i);
    QVector<QVariantList> filas;
    while (q.next()) {
        QVariantList fila;
        fila.reserve(campos.size());
        for (int i = 0; i < campos.size(); ++i)
            fila << q.value(i);
        filas.append(fila);
    }
    // A read that stops on an error failed: its rows so far are not the answer.
    if (q.lastError().isValid()) {
        falla(q.lastError());
        return Recordset();
    }
    return Recordset(campos, filas);
}

bool ConexionMySQL::IniciarTransaccion()
{
    m_fallo = ErrorConexion();
    m_incierto = false;
    m_sinRespuesta = false;
    if (m_enTransaccion) {
        m_fallo.Description = QStringLiteral("Ya hay una transacción abierta en la conexión MySQL");
        return false;
    }
    for (int intento = 0;; ++intento) {
        if (!conexionLista())
            return false;
        QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
        QElapsedTimer reloj;
        reloj.start();
        if (db.transaction()) {
            m_enTransaccion = true;
            m_transaccionPerdida = false;
            m_fallo = ErrorConexion();
            return true;
        }
        // A server that let the whole wait go by without answering is not
        // asked again on a new connection: that would be a second wait, and
        // the message names one.
        const bool agotada = DuroTodaLaEspera(reloj.elapsed(), m_parametros.EsperaSegundos);
        const bool otraVez = intento == 0 && conexionPerdida(db.lastError()) && !agotada;
        falla(db.lastError(), agotada);
        if (!otraVez)
            return false;
    }
}

bool ConexionMySQL::ConfirmarTransaccion()
{
    if (!m_enTransaccion)
        return false;
    bool ok = false;
    m_incierto = false;
    m_sinRespuesta = false;
    if (m_transaccionPerdida) {
        m_fallo = m_perdida;
    } else {
        m_fallo = ErrorConexion();
        QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
        QElapsedTimer reloj;
        reloj.start();
        ok = db.commit();
        if (!ok) {
            // The COMMIT went and its answer did not come back: the server
            // may have kept the transaction. Told as such, not as undone.
            m_incierto = conexionPerdida(db.lastError());
            m_enTransaccion = false;
            falla(db.lastError(), DuroTodaLaEspera(reloj.elapsed(), m_parametros.EsperaSegundos));
        }
    }
    m_enTransaccion = false;
    m_transaccionPerdida = false;
    return ok;
}

void ConexionMySQL::DeshacerTransaccion()
{
    if (!m_enTransaccion)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
    // A connection that went took its transaction with it.
    if (!m_transaccionPerdida && db.isOpen() && !db.rollback() && conexionPerdida(db.lastError()))
        db.close();
    m_enTransaccion = false;
    m_transaccionPerdida = false;
}

} // namespace tarvisol::db
