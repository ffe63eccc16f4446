#include "platform/database/FuncionesPostgres.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <cerrno>
#include <mutex>

#include <dlfcn.h>
#include <libintl.h>
#include <libpq-fe.h>
#include <poll.h>

namespace tarvisol::db {

namespace {

// The program does not link libpq: Qt's PostgreSQL driver loads it with the
// first connection to a server, so a start on the embedded database never
// loads it and its Kerberos, LDAP and TLS libraries. Its functions are found
// in the copy the driver loaded.
template<typename F>
F funcionLibpq(const char *nombre)
{
    void *libpq = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    if (!libpq)
        libpq = dlopen("libpq.so.5", RTLD_LAZY);
    return libpq ? reinterpret_cast<F>(dlsym(libpq, nombre)) : nullptr;
}

PGconn *manejadorPg(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    // The driver names the handle by libpq's struct ("pg_conn*") or typedef.
    if (!v.isValid()
        || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(v.constData());
}

} // namespace

void MensajesLibpqSinTraducir()
{
    static std::once_flag hecho;
    std::call_once(hecho, [] {
        const auto analiza = funcionLibpq<decltype(&PQconninfoParse)>("PQconninfoParse");
        const auto libera = funcionLibpq<decltype(&PQfreemem)>("PQfreemem");
        const auto version = funcionLibpq<decltype(&PQlibVersion)>("PQlibVersion");
        if (!analiza || !libera || !version)
            return;
        // The library names its catalogue's folder to the C library the
        // first time it translates a text, and never again: a text it
        // translates now (a connection string it refuses) makes it do so,
        // and the folder named after it holds no catalogue (no folder can be
        // made inside a device) and stands. Nothing changes in the
        // environment, which other threads read and children inherit.
        char *error = nullptr;
        PQconninfoOption *opciones = analiza("x", &error);
        if (error)
            libera(error);
        const auto liberaOpciones = funcionLibpq<decltype(&PQconninfoFree)>("PQconninfoFree");
        if (opciones && liberaOpciones)
            liberaOpciones(opciones);
        // Its domain is named after its major version (libpq5-15).
        const QByteArray dominio = "libpq5-" + QByteArray::number(version() / 10000);
        bindtextdomain(dominio.constData(), "/dev/null");
    });
}

namespace {

// One log-in through the client library itself, with the server's refusal
// laid out at `verbosidad`, bounded here (the library bounds only the
// connections it waits for itself), and closed at once.
IntentoPostgres intentaConectar(const DatosConexionPostgres &datos, PGVerbosity verbosidad)
{
    static const auto empieza
        = funcionLibpq<decltype(&PQconnectStartParams)>("PQconnectStartParams");
    static const auto pideVerbosidad
        = funcionLibpq<decltype(&PQsetErrorVerbosity)>("PQsetErrorVerbosity");
    static const auto sondea = funcionLibpq<decltype(&PQconnectPoll)>("PQconnectPoll");
    static const auto enchufe = funcionLibpq<decltype(&PQsocket)>("PQsocket");
    static const auto mensaje = funcionLibpq<decltype(&PQerrorMessage)>("PQerrorMessage");
    static const auto termina = funcionLibpq<decltype(&PQfinish)>("PQfinish");
    IntentoPostgres r;
    if (!empieza || !pideVerbosidad || !sondea || !enchufe || !mensaje || !termina)
        return r;
    const int espera = qMax(2, datos.esperaSegundos);
    QByteArray servidor = datos.servidor.trimmed().toUtf8();
    QByteArray puerto = datos.puerto > 0 ? QByteArray::number(datos.puerto) : QByteArray();
    QByteArray base = datos.base.trimmed().toUtf8();
    QByteArray usuario = datos.usuario.trimmed().toUtf8();
    QByteArray clave = datos.clave.toUtf8();
    QByteArray limite = QByteArray::number(espera);
    const QByteArray opciones = datos.opciones.toUtf8();
    // Options given as the session's log-in gives them: without them the
    // library would take the environment's PGOPTIONS, which that log-in
    // never sends, and the trial would be refused where the log-in is not.
    const char *claves[] = { "host", "port", "dbname", "user", "password", "connect_timeout",
                             opciones.isEmpty() ? nullptr : "options", nullptr };
    const char *valores[] = { servidor.constData(), puerto.constData(), base.constData(),
                              usuario.constData(), clave.constData(), limite.constData(),
                              opciones.isEmpty() ? nullptr : opciones.constData(), nullptr };
    PGconn *conexion = empieza(claves, valores, 0);
    clave.fill('\0');
    if (!conexion)
        return r;
    r.hecho = true;
    pideVerbosidad(conexion, verbosidad);
    const QDeadlineTimer plazo(qint64(espera) * 1000);
    PostgresPollingStatusType paso = PGRES_POLLING_WRITING;
    while (paso != PGRES_POLLING_OK && paso != PGRES_POLLING_FAILED && !plazo.hasExpired()) {
        pollfd p { enchufe(conexion),
                   short(paso == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0 };
        // Without a socket (none made yet, or the last one closed) the
        // library goes on, or fails, at once.
        const int listo = p.fd < 0 ? 1 : ::poll(&p, 1, int(plazo.remainingTime()));
        if (listo < 0 && errno != EINTR)
            break;
        if (listo > 0)
            paso = sondea(conexion);
    }
    r.entro = paso == PGRES_POLLING_OK;
    if (!r.entro) {
        r.mensaje = QString::fromUtf8(mensaje(conexion)).trimmed();
        // The bound ran out here, the library's words naming the server
        // already written: they end as its own bound ends them.
        if (paso != PGRES_POLLING_FAILED)
            r.mensaje += QStringLiteral(" timeout expired");
    }
    termina(conexion);
    return r;
}

} // namespace

QString EstadoAlConectarPostgres(const DatosConexionPostgres &datos)
{
    // The server's refusal with its state alone in place of its words:
    // "<severity>:  <SQLSTATE>" on the message's last line, after the
    // library's own words naming the server; nothing of the kind when the
    // server was not reached.
    const IntentoPostgres intento = intentaConectar(datos, PQERRORS_SQLSTATE);
    if (intento.entro)
        return QString();
    static const QRegularExpression conEstado(QStringLiteral(":  ([0-9A-Z]{5})\\s*$"));
    const QRegularExpressionMatch m = conEstado.match(intento.mensaje);
    return m.hasMatch() ? m.captured(1) : QString();
}

IntentoPostgres IntentaConectarPostgres(const DatosConexionPostgres &datos)
{
    // Laid out in full, the refusal carries its state after the severity
    // ("FATAL:  28P01: password authentication failed ..."), and a line of
    // where the server raised it. The last refusal (the library may try
    // several addresses) is the one that counts; the words are given back
    // as the library lays them out by default.
    IntentoPostgres intento = intentaConectar(datos, PQERRORS_VERBOSE);
    if (!intento.hecho || intento.entro)
        return intento;
    static const QRegularExpression conEstado(QStringLiteral(":  ([0-9A-Z]{5}): "));
    static const QRegularExpression lugar(QStringLiteral("\\n?^LOCATION:  [^\\n]*$"),
        QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator i = conEstado.globalMatch(intento.mensaje);
    QRegularExpressionMatch ultimo;
    while (i.hasNext())
        ultimo = i.next();
    if (ultimo.hasMatch()) {
        intento.estado = ultimo.captured(1);
        intento.mensaje.replace(ultimo.capturedStart(0), ultimo.capturedLength(0),
            QStringLiteral(":  "));
    }
    intento.mensaje.remove(lugar);
    intento.mensaje = intento.mensaje.trimmed();
    return intento;
}

bool ConexionPostgresPerdida(const QSqlDatabase &db, bool leerPendiente)
{
    PGconn *conexion = manejadorPg(db);
    if (!conexion)
        return false;
    static const auto estado = funcionLibpq<decltype(&PQstatus)>("PQstatus");
    static const auto lee = funcionLibpq<decltype(&PQconsumeInput)>("PQconsumeInput");
    if (!estado || !lee)
        return false;
    if (estado(conexion) == CONNECTION_BAD)
        return true;
    // What the server sent while the program was idle (a shutdown's last
    // message and the end of the stream) is read without waiting. Reading
    // only fills the client's buffer: what a pending result still holds is
    // parsed later as before.
    if (leerPendiente) {
        // Twice: the first read may take the server's last message, the
        // second then finds the end of the stream.
        for (int i = 0; i < 2; ++i) {
            if (lee(conexion) == 0)
                return true;
        }
    }
    return estado(conexion) == CONNECTION_BAD;
}

QString CifraClavePostgres(QSqlDatabase &db, const QString &clave, const QString &usuario)
{
    PGconn *conexion = manejadorPg(db);
    if (!conexion)
        return QString();
    static const auto cifra
        = funcionLibpq<decltype(&PQencryptPasswordConn)>("PQencryptPasswordConn");
    static const auto libera = funcionLibpq<decltype(&PQfreemem)>("PQfreemem");
    if (!cifra || !libera)
        return QString();
    char *cifrada
        = cifra(conexion, clave.toUtf8().constData(), usuario.toUtf8().constData(), nullptr);
    if (!cifrada)
        return QString();
    const QString r = QString::fromLatin1(cifrada);
    libera(cifrada);
    return r;
}

void *PreparaCancelacionPostgres(const QSqlDatabase &db)
{
    PGconn *conexion = manejadorPg(db);
    static const auto toma = funcionLibpq<decltype(&PQgetCancel)>("PQgetCancel");
    return conexion && toma ? toma(conexion) : nullptr;
}

void CancelaPostgres(void *cancelacion)
{
    static const auto cancela = funcionLibpq<decltype(&PQcancel)>("PQcancel");
    if (!cancelacion || !cancela)
        return;
    char error[256];
    cancela(static_cast<PGcancel *>(cancelacion), error, int(sizeof error));
}

void LiberaCancelacionPostgres(void *cancelacion)
{
    static const auto libera = funcionLibpq<decltype(&PQfreeCancel)>("PQfreeCancel");
    if (cancelacion && libera)
        libera(static_cast<PGcancel *>(cancelacion));
}

int SocketPostgres(const QSqlDatabase &db)
{
    PGconn *conexion = manejadorPg(db);
    static const auto socket = funcionLibpq<decltype(&PQsocket)>("PQsocket");
    return conexion && socket ? socket(conexion) : -1;
}

} // namespace tarvisol::db
