#include "monitor/ModBackup.h"

#include "monitor/KovoCloud.h"
#include "platform/archivo/Archivador.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/CopiaBase.h"
#include "platform/database/Retenciones.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/sistema/ArchivosPrivados.h"
#include "session/Ayudantes.h"
#include "session/BaseEstadistica.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvisol;

namespace ModBackup {

namespace {

QString sinAcentos(QString t)
{
    static const QPair<const char16_t *, const char16_t *> pares[] = { { u"á", u"a" },
        { u"é", u"e" }, { u"í", u"i" }, { u"ó", u"o" }, { u"ú", u"u" }, { u"Á", u"A" },
        { u"É", u"E" }, { u"Í", u"I" }, { u"Ó", u"O" }, { u"Ú", u"U" } };
    for (const auto &p : pares)
        t.replace(QString::fromUtf16(p.first), QString::fromUtf16(p.second));
    return t;
}

bool esSi(const QString &valor)
{
    return valor.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

void etapa(bool mostrar, const QString &estado)
{
    if (mostrar && InformeBackup().etapa)
        InformeBackup().etapa(estado);
}

void aviso(const QString &texto, bool error)
{
    ModGlobal::AnotaLog(QStringLiteral("RealizarBackup"), texto);
    if (InformeBackup().aviso)
        InformeBackup().aviso(texto, error);
}

void cerrar()
{
    if (InformeBackup().cerrar)
        InformeBackup().cerrar();
}

// The keys in which the backup records its state and its end.
const QString ClaveEstado = QStringLiteral("ULTIMO_BCK_ESTADO");
const QString ClaveUltimo = QStringLiteral("ULTIMO_BCK");

QString tablaConfiguracion()
{
    return ModGlobal::TablaConfiguracion.trimmed().isEmpty()
        ? QStringLiteral("TA_CONFIGURACION")
        : ModGlobal::TablaConfiguracion.trimmed();
}

// Who keeps the monitor from its configuration table (any reader waits)
// or from the rows of the backup's state keys (their writer waits): a
// login of the company's group may, also in a prepared transaction. None
// on SQLite. The look waits for neither.
QList<db::Retencion> quienRetieneEstado()
{
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    if (base.motor() != db::Motor::PostgreSQL || !base.Conectado())
        return {};
    QSqlDatabase db = base.baseQt();
    const QString tabla = tablaConfiguracion().toLower();
    QList<db::Retencion> r = db::QuienRetiene(db, tabla);
    if (r.isEmpty())
        r = db::QuienRetieneFilas(db, tabla, QStringLiteral("clave"), { ClaveEstado, ClaveUltimo });
    return r;
}

// Who keeps the key `clave` of the backup's state from its writer: the
// whole table's holders, or its own row's.
QList<db::Retencion> quienRetieneClave(const QString &clave)
{
    QList<db::Retencion> r;
    for (const db::Retencion &q : quienRetieneEstado()) {
        if (q.fila.isEmpty() || q.fila.compare(clave, Qt::CaseInsensitive) == 0)
            r << q;
    }
    return r;
}

// A key of the backup's state written with its auxiliary value set to
// `aux` (also when empty, which GrabaDfg would keep: an empty text, not
// Null), or left as it is without `aux`. False when it was not written. A
// key another session holds is not waited for: `retenida` gets who holds
// it, as a failed write does.
bool grabaEstado(const QString &clave, const QString &valor, const QString *aux,
    QList<db::Retencion> &retenida)
{
    QList<db::Retencion> quien = quienRetieneClave(clave);
    // The detail goes with the value, in one statement: without the value
    // it would describe the state an earlier run left.
    const bool ok = quien.isEmpty()
        && ModGlobal::GrabaConfiguracion(ModGlobal::BaseDatos(), clave, valor,
            aux ? *aux : QString(), false, QStringLiteral("DATOS"), true, aux != nullptr);
    if (!ok) {
        if (quien.isEmpty())
            quien = quienRetieneClave(clave);
        else
            ModGlobal::AnotaLog(QStringLiteral("RealizarBackup"),
                QStringLiteral("No se grabó la clave ") + clave + QStringLiteral(": ")
                    + db::TextoRetenciones(quien));
        for (const db::Retencion &q : std::as_const(quien)) {
            if (!std::any_of(retenida.cbegin(), retenida.cend(), [&](const db::Retencion &r) {
                    return r.tabla == q.tabla && r.fila == q.fila && r.quien == q.quien;
                }))
                retenida << q;
        }
        return false;
    }
    return true;
}

// Why the backup's state stayed as an earlier run left it: who holds it,
// or where the reason was written.
QString sinAnotar(const QList<db::Retencion> &retenida)
{
    return retenida.isEmpty()
        ? QStringLiteral("el motivo quedó en el registro de errores")
        : db::MotivoRetenciones(ModGlobal::BaseDatos().BaseDeDatos, retenida);
}

// Records a failure in "ULTIMO_BCK_ESTADO": "ERROR", with `mensaje` in its
// auxiliary value. What the notice of `motivo` adds when it could not be
// recorded (the state still reads as an earlier run left it); empty when
// it was.
QString anotaError(const QString &mensaje, const QString &motivo)
{
    QList<db::Retencion> retenido;
    const QString detalle = mensaje.left(255);
    if (grabaEstado(ClaveEstado, QStringLiteral("ERROR"), &detalle, retenido))
        return QString();
    const QString por = sinAnotar(retenido);
    return QStringLiteral("\r\nTampoco se pudo anotar el error en ") + ClaveEstado
        + (motivo.contains(por) ? QStringLiteral(".") : QStringLiteral(": ") + por);
}

// The digest of a checked copy on its way to its place: written whole
// beside the copy before the copy takes its name, and given the digest's
// name right after. A run stopped between the two leaves it, and the next
// run gives it its place when it is the copy's own (reparaPares).
QString sumaPendiente(const QString &copia)
{
    const QFileInfo info(copia);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName()
        + QStringLiteral(".sha256.pendiente");
}

// The line of a digest file, as sha256sum writes it.
QByteArray lineaDeSuma(const QString &copia, const QByteArray &suma)
{
    return suma.toHex() + "  " + QFile::encodeName(QFileInfo(copia).fileName()) + '\n';
}

// Gives each copy of `carpeta` the digest a run stopped before giving it:
// the pending digest goes to its place only when it names that copy and
// its sum is the copy's own (it was written once the copy passed its
// check). A pending digest of a copy that never took its name stays, to be
// written over by the next copy of that day.
void reparaPares(const QString &carpeta)
{
    const QFileInfoList copias = QDir(carpeta).entryInfoList(
        { QStringLiteral("*.bak") }, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &c : copias) {
        // What is no file there is not read, and nothing there reads empty.
        const QString pendiente = sumaPendiente(c.absoluteFilePath());
        int error = 0;
        const QByteArray linea = sistema::LeeArchivo(pendiente, &error);
        if (error != 0)
            continue;
        const QByteArray suma = QByteArray::fromHex(linea.left(64));
        if (suma.size() != 32 || linea != lineaDeSuma(c.absoluteFilePath(), suma)
            || sistema::Sha256DeArchivo(c.absoluteFilePath()) != suma)
            continue;
        const QString final = ArchivoSuma(c.absoluteFilePath());
        if (sistema::ErrorSiNoEsArchivo(final) == 0
            && std::rename(QFile::encodeName(pendiente).constData(),
                   QFile::encodeName(final).constData())
                == 0) {
            sistema::SincronizaCarpeta(carpeta);
            ModGlobal::AnotaLog(QStringLiteral("RealizarBackup"),
                QStringLiteral("La copia ") + c.absoluteFilePath()
                    + QStringLiteral(" recuperó la suma de su comprobación, que una copia "
                                     "interrumpida no llegó a poner a su lado."));
        }
    }
}

// The engine's own words of a failed copy or check go to the error log
// only: the server's are in its language, SQLite's in English, pg_dump's
// in its own.
void anotaDetalle(const db::ResultadoCopia &r)
{
    if (!r.ok && !r.detalle.isEmpty())
        ModGlobal::AnotaLog(QStringLiteral("RealizarBackup"),
            r.motivo + QStringLiteral(" (") + r.detalle + QLatin1Char(')'));
}

// One database copied, checked against the source and put in place with
// its digest beside it; the motive of a failure. The copy is written under
// a name of the whole-file writer's beside its place (it carries this
// machine and process, and is locked while the run lives: no other run's
// clean-up takes it). Last week's copy and its digest stay a pair until the
// new copy and its digest take their places, one right after the other.
QString copiaUna(db::ClsBaseDatos &base, const QString &final, int &tablas)
{
    const QString suma = ArchivoSuma(final);
    // What is no file at the digest's name would leave the new copy without
    // its digest once it took its place: nothing is copied.
    if (const int otro = sistema::ErrorSiNoEsArchivo(suma))
        return QStringLiteral("No se puede poner la suma de la copia en ")
            + QDir::toNativeSeparators(suma) + QStringLiteral(": ")
            + sistema::CausaDeLectura(otro);
    const QFileDevice::Permissions privado = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    sistema::ArchivoEntero nueva(final, privado);
    const QString temporal = nueva.Temporal();
    if (temporal.isEmpty())
        return nueva.Motivo();
    db::ResultadoCopia copia = db::CopiaBaseDatos(base, temporal);
    anotaDetalle(copia);
    if (!copia.ok)
        return copia.motivo;
    // The scratch database is the main login's to make: the statistics
    // login has no server rights.
    const db::ResultadoCopia prueba =
        db::VerificaCopia(base, temporal, copia, 7200, &ModGlobal::BaseDatos());
    anotaDetalle(prueba);
    if (!prueba.ok)
        return QStringLiteral("la copia no pasó la prueba de restauración: ") + prueba.motivo;
    tablas += copia.filas.size();
    QString error;
    const QString pendiente = sumaPendiente(final);
    if (!sistema::GrabaArchivoEntero(pendiente, lineaDeSuma(final, prueba.suma), &error, privado))
        return error;
    // The digest's time tells when the copy was made, and the day's copy is
    // asked after by it: it is this program's clock, the one that asks,
    // whatever clock the folder's file system keeps (a file server's may
    // be another, or in another zone).
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    const struct timespec tiempos[2] = { { 0, UTIME_OMIT },
        { time_t(ahora / 1000), long(ahora % 1000) * 1000000L } };
    ::utimensat(AT_FDCWD, QFile::encodeName(pendiente).constData(), tiempos, 0);
    if (!nueva.Termina())
        return nueva.Motivo();
    // Nothing between the two: a stop here leaves the new copy with last
    // week's digest, and the next run gives it its own (reparaPares).
    if (std::rename(QFile::encodeName(pendiente).constData(), QFile::encodeName(suma).constData())
        != 0) {
        const int causa = errno;
        return QStringLiteral("No se pudo poner la suma de la copia en ")
            + QDir::toNativeSeparators(suma) + QStringLiteral(": ")
            + sistema::CausaDeEscritura(causa, QFileInfo(suma).absolutePath());
    }
    sistema::SincronizaCarpeta(QFileInfo(final).absolutePath());
    return QString();
}

// One backup run at a time in a backup folder, whoever starts it (the same
// user's second monitor, another user sharing the folder, another machine
// on a shared drive): a lock on a file of the folder, held by the running
// process for the whole run and let go when it ends, however it ends. The
// file stays; it says who took it last, for the run that finds it held.
class TurnoDeCarpeta
{
public:
    ~TurnoDeCarpeta()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // False when another run holds it (`ocupada`), with what it says of
    // itself in `quien`, or when it cannot be had (`motivo`).
    bool Toma(const QString &carpeta, bool &ocupada, QString &quien, QString &motivo)
    {
        ocupada = false;
        const QString ruta = carpeta + QStringLiteral(".tarvisol-copia-en-curso");
        const QByteArray nombre = QFile::encodeName(ruta);
        if (const int otro = sistema::ErrorSiNoEsArchivo(ruta)) {
            motivo = QStringLiteral("No se puede usar ") + QDir::toNativeSeparators(ruta)
                + QStringLiteral(", el turno de las copias de la carpeta: ")
                + sistema::CausaDeLectura(otro);
            return false;
        }
        // Readable by all: another user's run sharing the folder must be able
        // to ask for the lock. It tells no secret.
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::open(nombre.constData(), O_RDWR | O_CREAT | flags, 0644);
        bool escribe = fd >= 0;
        if (fd < 0 && errno == EACCES)
            fd = ::open(nombre.constData(), O_RDONLY | flags);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const int error = fd < 0 || S_ISREG(st.st_mode) ? errno
                                                              : sistema::ErrorDeClase(st.st_mode);
            if (fd >= 0)
                ::close(fd);
            motivo = QStringLiteral("No se puede usar ") + QDir::toNativeSeparators(ruta)
                + QStringLiteral(", el turno de las copias de la carpeta: ")
                + sistema::CausaDeEscritura(error, carpeta);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                ocupada = true;
                int error = 0;
                quien = QString::fromUtf8(sistema::LeeArchivo(ruta, &error).left(300))
                            .simplified();
            }
            ::close(fd);
            return false;
        }
        m_fd = fd;
        if (escribe && st.st_uid == ::geteuid()) {
            ::fchmod(fd, 0644);
            const QByteArray dice = (QStringLiteral("equipo ") + ClsInfoSistema::NombreMaquina()
                + QStringLiteral(", usuario ") + qEnvironmentVariable("USER")
                + QStringLiteral(", proceso ") + QString::number(::getpid())
                + QStringLiteral(", desde ")
                + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                + QLatin1Char('\n'))
                                        .toUtf8();
            if (::ftruncate(fd, 0) == 0)
                ::pwrite(fd, dice.constData(), size_t(dice.size()), 0);
        }
        return true;
    }

private:
    int m_fd = -1;
};

// The statistics database as its copy reads it: the statistics session
// itself on SQLite; on a server a session of the database's owner (made in
// `propia`), the program's login that made it: the statistics login meets
// the row policy of its configuration table, which keeps rows from it, and
// pg_dump refuses such a table. Where the monitor's login is not that
// owner the copy would miss rows: null, and the user is told why. Null
// with `motivo` when the owner could not be read or the owner's session
// could not be opened.
db::ClsBaseDatos *sesionEstadistica(std::unique_ptr<db::ClsBaseDatos> &propia, QString &motivo)
{
    db::ClsBaseDatos &est = ModGlobal::BaseEstadistica();
    if (est.motor() != db::Motor::PostgreSQL)
        return &est;
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const db::Recordset rs = base.AbrirRecordset(
        QStringLiteral("SELECT pg_get_userbyid(d.datdba), CASE WHEN d.datdba = r.oid THEN 1 "
                       "ELSE 0 END FROM pg_database d, pg_roles r "
                       "WHERE d.datname = ? AND r.rolname = current_user"),
        { est.BaseDeDatos.trimmed() });
    // Unread, the owner is nobody's: the backup fails with the server's reason.
    if (base.Conexion().Errors.Count() > 0) {
        motivo = QStringLiteral("no se pudo leer el dueño de la base de estadísticas \"")
            + est.BaseDeDatos.trimmed() + QStringLiteral("\": ")
            + base.Conexion().Errors.Item(0).Description;
        base.Conexion().Errors.Clear();
        return nullptr;
    }
    if (rs.Eof() || rs.Valor(1).toInt() == 0) {
        aviso(QStringLiteral("IncluirDbMaestras pide copiar también la base de estadísticas \"")
                + est.BaseDeDatos.trimmed()
                + QStringLiteral("\", pero solo su dueño la copia con todas sus filas")
                + (rs.Eof() ? QString()
                            : QStringLiteral(" (el login ") + rs.Texto(0) + QLatin1Char(')'))
                + QStringLiteral(", y este monitor trabaja con el login ") + base.Usuario
                + QStringLiteral(": no se copia. Cópiela con el monitor de la empresa cuyo "
                                 "login es su dueño."),
            false);
        return nullptr;
    }
    propia = std::make_unique<db::ClsBaseDatos>();
    propia->Servidor = base.Servidor;
    propia->Puerto = base.Puerto;
    propia->BaseDeDatos = est.BaseDeDatos;
    propia->Usuario = base.Usuario;
    propia->Clave = base.Clave;
    if (propia->Conectar(false))
        return propia.get();
    motivo = QStringLiteral("no se pudo abrir la base de estadísticas con el login ")
        + base.Usuario + QStringLiteral(": ")
        + (propia->Errors().Count() ? propia->Errors().Item(0).Description : QString());
    return nullptr;
}

} // namespace

Informe &InformeBackup()
{
    static Informe informe;
    return informe;
}

QString NombreDia(const QDate &dia)
{
    static const char *const dias[] = { "lunes", "martes", "miercoles", "jueves", "viernes",
        "sabado", "domingo" };
    return QLatin1String(dias[dia.dayOfWeek() - 1]);
}

QString MarcaDeTiempo(const QDateTime &momento)
{
    return momento.toString(QStringLiteral("ddMMyyyyHHmmss"));
}

QString MarcaDeTiempo()
{
    return MarcaDeTiempo(QDateTime::currentDateTime());
}

bool EjecutarYEsperar(const QString &comando, QString &textoError)
{
    QString programa = comando.trimmed();
    QStringList argumentos;
    if (!QFileInfo::exists(programa)) {
        argumentos = QProcess::splitCommand(programa);
        programa = argumentos.isEmpty() ? QString() : argumentos.takeFirst();
    }
    // The start's failure, as far as it can be told beforehand.
    QString fallo;
    const QFileInfo info(programa);
    if (programa.isEmpty())
        fallo = QStringLiteral("Archivo no encontrado");
    else if (programa.contains(QLatin1Char('/'))) {
        if (!info.absoluteDir().exists())
            fallo = QStringLiteral("Carpeta no existe");
        else if (!info.exists())
            fallo = QStringLiteral("Archivo no encontrado");
        else if (info.isDir() || !info.isExecutable())
            fallo = QStringLiteral("Acceso denegado");
    } else if (QStandardPaths::findExecutable(programa).isEmpty()) {
        fallo = QStringLiteral("Archivo no encontrado");
    }
    if (!fallo.isEmpty()) {
        textoError = fallo;
        return false;
    }
    QProcess proceso;
    proceso.setProgram(programa);
    proceso.setArguments(argumentos);
    proceso.setProcessEnvironment(sistema::EntornoSinSecretos());
    proceso.setStandardInputFile(QProcess::nullDevice());
    proceso.setStandardOutputFile(QProcess::nullDevice());
    proceso.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop bucle;
    bool terminado = false;
    QObject::connect(&proceso, &QProcess::finished, &bucle, [&] {
        terminado = true;
        bucle.quit();
    });
    proceso.start();
    if (!proceso.waitForStarted(-1)) {
        textoError = proceso.error() == QProcess::FailedToStart
                && QFileInfo(programa).exists() && !QFileInfo(programa).isExecutable()
            ? QStringLiteral("Acceso denegado")
            : QStringLiteral("Error desconocido");
        return false;
    }
    // The wait sleeps until the end comes, running what the windows and
    // timers have pending meanwhile.
    if (!terminado && proceso.state() != QProcess::NotRunning)
        bucle.exec();
    return true;
}

bool DescargarYEsperar(const QString &direccion, const QString &, int)
{
    return ClsInfoSistema::AbreArchivo(QString(), direccion) > 32;
}

QString NombreBase(const db::ClsBaseDatos &base)
{
    if (base.motor() == db::Motor::SQLite)
        return QFileInfo(base.RutaArchivo()).completeBaseName();
    return base.BaseDeDatos.trimmed();
}

QString NombreArchivo(const QString &archivoBackup)
{
    return sinAcentos(QFileInfo(archivoBackup).completeBaseName());
}

QString CarpetaTemporal()
{
    const QString temp = qEnvironmentVariable("TEMP").trimmed();
    return temp.isEmpty() ? ClsInfoSistema::CarpetaTemporal() : temp;
}

bool CopiaVerificada(const QString &origen, const QString &destino, QString *error)
{
    const auto falla = [error](const QString &motivo) {
        if (error)
            *error = motivo;
        return false;
    };
    const auto noSeLee = [&](int causa) {
        return falla(QStringLiteral("No se pudo copiar ") + QDir::toNativeSeparators(origen)
            + QStringLiteral(": ") + sistema::CausaDeLectura(causa));
    };
    // Opened as every reader opens a file: what stands at its name is
    // looked at first.
    int causa = 0;
    const int fd = sistema::AbreParaLeer(origen, &causa);
    if (fd < 0)
        return noSeLee(causa);
    QFile entrada;
    entrada.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    // Written beside its place by the whole-file writer, whose new file
    // carries this machine and process and is locked while it lives, and
    // put in place only once it reads back as the source.
    sistema::ArchivoEntero copia(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCryptographicHash leida(QCryptographicHash::Sha256);
    for (;;) {
        errno = 0;
        const QByteArray bloque = entrada.read(1 << 20);
        if (entrada.error() != QFileDevice::NoError)
            return noSeLee(errno ? errno : EIO);
        if (bloque.isEmpty())
            break;
        leida.addData(bloque);
        if (!copia.Escribe(bloque))
            return falla(copia.Motivo());
    }
    const QByteArray esperada = leida.result();
    const bool igual = copia.Termina([&](QFile &escrita) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        return h.addData(&escrita) && h.result() == esperada;
    });
    return igual || falla(copia.Motivo());
}

QString ArchivoSuma(const QString &copia)
{
    return copia + QStringLiteral(".sha256");
}

QStringList ArchivosSistema(const QString &carpetaPrograma)
{
    QStringList r;
    // Its sub-folders too (the custom printouts' SQL files among them); a
    // folder reached through a link is not entered.
    QDirIterator it(carpetaPrograma, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString ext = f.suffix().toLower();
        if (ext == QLatin1String("sql") || ext == QLatin1String("rpt")
            || ext == QLatin1String("eda") || ext == QLatin1String("txt") || f.isExecutable())
            r << f.absoluteFilePath();
    }
    r.sort();
    return r;
}

bool CopiaNube(const QStringList &archivosBackup, bool incluirSistema, bool mostrarAvance)
{
    int control = 0;
    KovoCloud::InsertarControl(control, QStringLiteral("A"), QStringLiteral("Inicia Copia a GDrive"));
    QString nube = ModGlobal::CfgJX(QStringLiteral("DirectorioGDrive")).trimmed();
    if (nube.isEmpty() || !QFileInfo(nube).isDir()) {
        KovoCloud::InsertarControl(control, QStringLiteral("V"),
            QStringLiteral("No se encuentra la carpeta, proceso abortado"));
        if (!nube.isEmpty())
            aviso(QStringLiteral("La carpeta configurada para GDRIVE especificada no existe!!!\r\n")
                    + ClsUtilidades::AgregaBarra(nube),
                true);
        return false;
    }
    nube = ClsUtilidades::AgregaBarra(nube);
    etapa(mostrarAvance, QStringLiteral("Preparando para copiar"));
    // The archives are made in the temporary folder under names of the
    // whole-file writer's: new, readable by their owner only, carrying this
    // machine and process and locked while it lives, so that no other user
    // can have put a file or a link at an archive's name, and only what a
    // run that is gone left is ever removed. Each goes when this run ends.
    struct Archivo
    {
        std::unique_ptr<sistema::ArchivoEntero> temporal;
        QString ruta;    // where it was made
        QString nombre;  // its name in the cloud folder
        QStringList dentro; // the names it must hold
    };
    std::vector<Archivo> archivos;
    const QFileDevice::Permissions privado = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto nuevo = [&](const QString &nombre, QString &error) -> Archivo * {
        Archivo a;
        a.nombre = nombre;
        a.temporal = std::make_unique<sistema::ArchivoEntero>(
            ClsUtilidades::AgregaBarra(CarpetaTemporal()) + nombre, privado);
        a.ruta = a.temporal->Temporal();
        if (a.ruta.isEmpty()) {
            error = a.temporal->Motivo();
            return nullptr;
        }
        archivos.push_back(std::move(a));
        return &archivos.back();
    };
    QString error;
    bool ok = true;
    for (const QString &backup : archivosBackup) {
        const QString dentro = QFileInfo(backup).fileName();
        Archivo *a = nuevo(NombreArchivo(backup) + QStringLiteral(".zip"), error);
        ok = a && Archivador::CreaZip(a->ruta, { { backup, dentro } }, &error);
        if (!ok)
            break;
        a->dentro = QStringList { dentro };
    }
    if (ok && incluirSistema) {
        QList<Archivador::Entrada> entradas;
        QStringList nombres;
        const QDir programa(ModGlobal::CarpetaPrograma);
        for (const QString &f : ArchivosSistema(ModGlobal::CarpetaPrograma)) {
            entradas.append({ f, programa.relativeFilePath(f) });
            nombres << programa.relativeFilePath(f);
        }
        Archivo *a = nuevo(QStringLiteral("SISTEMA.zip"), error);
        ok = a && Archivador::CreaZip(a->ruta, entradas, &error);
        if (ok)
            a->dentro = nombres;
    }
    etapa(mostrarAvance, QStringLiteral("Copiando"));
    for (const Archivo &a : archivos) {
        if (!ok)
            break;
        const QString copia = nube + a.nombre;
        ok = CopiaVerificada(a.ruta, copia, &error);
        if (ok) {
            // The archive in the cloud folder must read back whole, entry by entry.
            QStringList leidos;
            ok = Archivador::ListaZip(copia, leidos, &error);
            if (ok && leidos != a.dentro) {
                ok = false;
                error = QStringLiteral("El archivo ") + copia
                    + QStringLiteral(" no contiene lo que se guardó");
            }
        }
    }
    etapa(mostrarAvance, QStringLiteral("Verificando copias"));
    archivos.clear();
    if (ok) {
        KovoCloud::InsertarControl(control, QStringLiteral("F"),
            QStringLiteral("Finalizada Copia a GDrive"));
    } else {
        KovoCloud::InsertarControl(control, QStringLiteral("V"),
            QStringLiteral("Error en Copia a GDrive: ") + error);
        aviso(QStringLiteral("Error en Copia a GDrive: ") + error, true);
    }
    return ok;
}

QDateTime CopiaComprobada(const QString &carpeta, const QString &base, const QDate &dia)
{
    if (carpeta.trimmed().isEmpty() || base.isEmpty() || !dia.isValid())
        return QDateTime();
    const QString copia = ClsUtilidades::AgregaBarra(carpeta.trimmed()) + base + QLatin1Char('_')
        + NombreDia(dia) + QStringLiteral(".bak");
    // The digest is written once the copy passed its check, and takes its
    // place right after the copy: one that names the copy tells that the
    // copy was made and checked, and when.
    // A regular file only (links followed) at the copy's name; the digest's
    // reader refuses what is no file at its own.
    if (!QFileInfo(copia).isFile())
        return QDateTime();
    const QString suma = ArchivoSuma(copia);
    int error = 0;
    const QByteArray linea = sistema::LeeArchivo(suma, &error);
    if (error != 0
        || linea.mid(64) != "  " + QFile::encodeName(QFileInfo(copia).fileName()) + '\n')
        return QDateTime();
    return QFileInfo(suma).lastModified();
}

void AnotaSinCopia(const QString &motivo)
{
    const QString texto = QStringLiteral("No se hizo la copia de seguridad de hoy: ") + motivo;
    aviso(texto + anotaError(QStringLiteral("ERROR AL REALIZAR EL BACKUP: ") + motivo, motivo),
        true);
}

void LimpiaRestos(const QString &destino)
{
    // Every clean-up goes by the whole-file writer's rule: only this user's
    // files of this machine whose writer is gone and unlocked go (another
    // run's, live or on another machine, never do). A copy and its digest
    // left apart come together first.
    reparaPares(destino);
    // The cloud folder is the user's own: what a stopped run left there
    // goes when the next run writes that archive again (the writer removes
    // what writers that are gone left of the file it writes), and nothing
    // else there is looked at.
    db::LimpiaSobrantes(CarpetaTemporal());
    // The checks' scratch files beside the copies and, with them, the
    // scratch databases named after them. Every check's database is made
    // with the main login, on its server.
    QStringList quedan;
    QStringList inciertas;
    if (!db::LimpiaRestosVerificacion(ModGlobal::BaseDatos(), destino, &quedan, &inciertas))
        ModGlobal::AnotaLog(QStringLiteral("RealizarBackup"),
            QStringLiteral("No se pudo quitar todo lo que dejó una prueba de copia "
                           "interrumpida (")
                + ModGlobal::BaseDatos().Destino() + QLatin1Char(')'));
    // Each holds a copy of the company's data, on the server: the user is
    // told, once for each.
    static QSet<QString> dichas;
    const auto nuevas = [](QStringList nombres) {
        nombres.removeDuplicates();
        QStringList r;
        for (const QString &n : std::as_const(nombres))
            if (!dichas.contains(n)) {
                dichas.insert(n);
                r << n;
            }
        return r;
    };
    quedan = nuevas(quedan);
    inciertas = nuevas(inciertas);
    if (!quedan.isEmpty())
        aviso(QStringLiteral("Quedan en el servidor bases de prueba de copias interrumpidas, "
                             "cada una con una copia de los datos de la empresa, que no se "
                             "pudieron quitar porque otra sesión sigue en ellas: ")
                + quedan.join(QStringLiteral(", "))
                + QStringLiteral(". El administrador del servidor las quita con DROP DATABASE "
                                 "... WITH (FORCE) (docs/monitor.md)."),
            true);
    if (!inciertas.isEmpty())
        aviso(QStringLiteral("Hay en el servidor bases de prueba de copias, cada una con una "
                             "copia de los datos de la empresa, que este equipo no puede saber "
                             "si siguen en uso (las hizo otro equipo, otra carpeta de copias o "
                             "una versión anterior del programa), y que deja como están: ")
                + inciertas.join(QStringLiteral(", "))
                + QStringLiteral(". Cuando ninguna copia se esté comprobando, el administrador "
                                 "del servidor las quita con DROP DATABASE ... WITH (FORCE) "
                                 "(docs/monitor.md)."),
            false);
}

bool RealizarBackup(const QString &destinoBackup, bool mostrarAvance)
{
    etapa(mostrarAvance, QStringLiteral("Preprando Datos"));
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const QString maquina = ClsInfoSistema::NombreMaquina();
    const QString claveDestino = maquina.toUpper() + QStringLiteral("_DESTINO_BCK");
    // The folder given replaces the machine's, which is then not read. A
    // configuration table another login holds is not read either: the read
    // would wait for it in vain.
    QString destino = destinoBackup.trimmed();
    QString sinDestino;
    if (destino.isEmpty()) {
        const QList<db::Retencion> retenida = quienRetieneEstado();
        // Ignore reads on as a missing key.
        bool sigue = false;
        if (retenida.isEmpty() || !retenida.first().fila.isEmpty())
            destino = ModGlobal::LeeConfiguracion(
                base, claveDestino, nullptr, QStringLiteral("Cfg"), &sigue)
                          .trimmed();
        if (!sigue) {
            const QList<db::Retencion> quien = retenida.isEmpty() ? quienRetieneEstado()
                                                                  : retenida;
            sinDestino = QStringLiteral("no se pudo leer la carpeta destino del backup (")
                + claveDestino + QLatin1Char(')')
                + (quien.isEmpty() ? QString()
                                   : QStringLiteral(". ")
                                       + db::MotivoRetenciones(base.BaseDeDatos, quien));
        }
    }

    // One run at a time in a folder: one that finds another at work there
    // says so and leaves the folder, its files and the state keys alone.
    TurnoDeCarpeta turno;
    if (sinDestino.isEmpty() && !destino.isEmpty()) {
        QDir().mkdir(destino,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        bool ocupada = false;
        QString quien, motivo;
        if (QFileInfo(destino).isDir()
            && !turno.Toma(ClsUtilidades::AgregaBarra(destino), ocupada, quien, motivo)) {
            if (ocupada) {
                aviso(QStringLiteral("No se hizo esta copia de seguridad: otra se está haciendo "
                                     "en la carpeta ")
                        + QDir::toNativeSeparators(destino)
                        + (quien.isEmpty() ? QString()
                                           : QStringLiteral(" (") + quien + QLatin1Char(')'))
                        + QStringLiteral(". Esta no copia ni quita nada de la carpeta."),
                    true);
                cerrar();
                return false;
            }
            ModGlobal::AnotaLog(QStringLiteral("RealizarBackup"), motivo);
        }
    }

    int control = 0;
    KovoCloud::InsertarControl(control, QStringLiteral("A"), QStringLiteral("Inicia Backup"));
    QList<db::Retencion> inicioRetenido;
    grabaEstado(ClaveEstado, QStringLiteral("INICIADO"), nullptr, inicioRetenido);

    const auto falla = [&](const QString &motivo) {
        const QString mensaje = QStringLiteral("ERROR AL REALIZAR EL BACKUP: ") + motivo;
        // Told with the failure: the state still reads as an earlier run
        // left it.
        const QString texto = QStringLiteral("Se produjo un error durante el backup, por favor "
                                             "intentelo nuevamente\r\n")
            + motivo + anotaError(mensaje, motivo);
        KovoCloud::InsertarControl(control, QStringLiteral("V"), mensaje);
        aviso(texto, true);
        cerrar();
        return false;
    };

    if (!sinDestino.isEmpty())
        return falla(sinDestino);
    if (destino.isEmpty())
        return falla(QStringLiteral("debe informar el destino del backup"));
    // A folder made here is its owner's only: it holds all the company's data.
    QDir().mkdir(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(destino).isDir())
        return falla(QStringLiteral("La carpeta destino de backup especificada no existe!!!"));
    destino = ClsUtilidades::AgregaBarra(destino);
    QString version, edicion, maquinaServidor;
    KovoCloud::ObtenerDatosServidor(version, edicion, maquinaServidor);
    // Unread, the server's machine is no other machine.
    if (maquinaServidor.trimmed().isEmpty())
        return falla(QStringLiteral("No se pudieron leer los datos del servidor de la base de "
                                    "datos"));
    if (maquinaServidor.trimmed().toUpper() != maquina.trimmed().toUpper())
        return falla(QStringLiteral("El backup solo está permitido ejecutarse en el servidor!\r\n"
                                    "Servidor conectado: ")
            + maquinaServidor + QStringLiteral(" Equipo actual: ") + maquina.toUpper());

    etapa(mostrarAvance, QStringLiteral("Ejecutando Back Up"));
    const QString dia = NombreDia(ModGlobal::ObtieneFechaServidor().date());
    QList<db::ClsBaseDatos *> bases = { &base };
    // A statistics database the start left unused is neither read nor
    // copied: nothing opens it again behind the user's back.
    const QString sinUso = ModGlobal::MotivoEstadisticaSinUso();
    if (!sinUso.isEmpty())
        aviso(QStringLiteral("No se copia la base de estadísticas, que el monitor dejó sin usar "
                             "al iniciarse (sus ajustes, IncluirDbMaestras entre ellos, no se "
                             "leen): ")
                + sinUso,
            false);
    bool ajustesLeidos = true;
    const bool maestras = sinUso.isEmpty()
        && esSi(ModGlobal::CfgJX(QStringLiteral("IncluirDbMaestras"), nullptr, &ajustesLeidos));
    // A statistics configuration another company's login holds reads as
    // unset: this copy is made without what those settings may ask for,
    // and the user is told so.
    if (sinUso.isEmpty() && !ajustesLeidos && ModGlobal::BaseEstadistica().Conectado()) {
        db::ClsBaseDatos &est = ModGlobal::BaseEstadistica();
        QString quien;
        if (est.motor() == db::Motor::PostgreSQL) {
            QSqlDatabase db = est.baseQt();
            quien = db::MotivoRetenciones(
                est.BaseDeDatos, db::QuienRetiene(db, tablaConfiguracion().toLower()));
        }
        aviso(QStringLiteral("No se pudieron leer los ajustes del backup en la base de "
                             "estadísticas (IncluirDbMaestras, DirectorioGDrive, IncluirSistema): "
                             "esta copia no incluye la base de estadísticas ni se copia a la "
                             "nube aunque lo pidan.")
                + (quien.isEmpty() ? QString() : QLatin1Char(' ') + quien),
            false);
    }
    std::unique_ptr<db::ClsBaseDatos> propia;
    if (maestras && ModGlobal::BaseEstadistica().Conectado()) {
        QString motivo;
        db::ClsBaseDatos *estadistica = sesionEstadistica(propia, motivo);
        if (!motivo.isEmpty())
            return falla(motivo);
        if (estadistica)
            bases << estadistica;
    }
    LimpiaRestos(destino);
    QStringList hechos;
    int tablas = 0;
    for (db::ClsBaseDatos *b : bases) {
        const QString archivo = destino + NombreBase(*b) + QLatin1Char('_') + dia
            + QStringLiteral(".bak");
        const QString motivo = copiaUna(*b, archivo, tablas);
        if (!motivo.isEmpty())
            return falla(motivo);
        hechos << archivo;
    }

    // A good copy whose end could not be recorded is still good: the
    // monitor does not make it again today (TmrLqdcn), and the user is
    // told why the state reads as an earlier run left it.
    QStringList sinGrabar;
    QList<db::Retencion> finRetenido;
    const QString sinDetalle;
    if (!grabaEstado(ClaveEstado, QStringLiteral("OK"), &sinDetalle, finRetenido))
        sinGrabar << ClaveEstado;
    if (!grabaEstado(ClaveUltimo,
            ModGlobal::ObtieneFechaServidor().toString(
                QLatin1String(ModGlobal::FormatoFechaHoraLarga)),
            &sinDetalle, finRetenido))
        sinGrabar << ClaveUltimo;
    if (!sinGrabar.isEmpty())
        aviso(QStringLiteral("La copia de la base se hizo y se comprobó, pero su fin no se pudo "
                             "anotar en ")
                + sinGrabar.join(QStringLiteral(" ni en "))
                + (sinGrabar.size() == 1 ? QStringLiteral(", que sigue diciendo")
                                         : QStringLiteral(", que siguen diciendo"))
                + QStringLiteral(" lo de una copia anterior. ") + sinAnotar(finRetenido),
            true);
    KovoCloud::InsertarControl(control, QStringLiteral("F"), QStringLiteral("CORRECTO"));
    etapa(mostrarAvance, QStringLiteral("Correcto"));

    const bool nube = !ModGlobal::CfgJX(QStringLiteral("DirectorioGDrive")).trimmed().isEmpty();
    const bool sistema = esSi(ModGlobal::CfgJX(QStringLiteral("IncluirSistema")));
    if (nube || sistema)
        CopiaNube(hechos, sistema, mostrarAvance);
    etapa(mostrarAvance, QStringLiteral("Eliminando Temporales"));
    cerrar();
    return true;
}

} // namespace ModBackup
