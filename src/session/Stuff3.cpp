#include "session/Stuff3.h"

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/widgets/Avisos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ErrorDeBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QWidget>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvisol;

namespace stuff3 {

namespace {

constexpr int CiclosMaximos = 20;
const QString Crlf = QStringLiteral("\r\n");

// Native errors that mean "already there" (or, 208, "not there yet"): a
// script that is run again meets them and they are no fault.
bool esErrorSinRegistro(long numero)
{
    switch (numero) {
    case 208: case 1779: case 1781: case 1913: case 2714: case 2729:
        return true;
    default:
        return false;
    }
}

QString carpetaTemporal()
{
    QString c = qEnvironmentVariable("TEMP").trimmed();
    if (c.isEmpty())
        c = ClsInfoSistema::CarpetaTemporal();
    // A temporary folder named but not made yet is made, not reported.
    QDir().mkpath(c);
    return ClsUtilidades::AgregaBarra(c);
}

QString asteriscos() { return QString(112, QLatin1Char('*')); }

// Opens the result file at `ruta` for appending, in a folder all users may
// share: a new file made there exclusively, readable by its owner only, or
// this user's own file of an earlier run started at the same second. What
// another user put at the name (a pipe, a file of his, a link) is neither
// opened nor written: the run takes a name of its own beside it, which
// `ruta` then gives. `nuevo` tells whether the run made the file. False
// with the system's number in `error`.
bool abreResultado(QFile &resultado, QString &ruta, bool *nuevo, int *error)
{
    *nuevo = false;
    const auto abre = [&resultado, error](int fd) {
        if (resultado.open(fd, QIODevice::WriteOnly | QIODevice::Append,
                QFileDevice::AutoCloseHandle))
            return true;
        ::close(fd);
        *error = EIO;
        return false;
    };
    const auto nueva = [](const QString &nombre) {
        return ::open(QFile::encodeName(nombre).constData(),
            O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    };
    const QByteArray nombre = QFile::encodeName(ruta);
    int fd = nueva(ruta);
    if (fd >= 0)
        return *nuevo = abre(fd);
    if (errno != EEXIST) {
        *error = errno;
        return false;
    }
    // Taken: this user's own regular file of one name is appended to, and
    // only what was looked at is opened (a device is never opened).
    struct stat visto {};
    if (::lstat(nombre.constData(), &visto) == 0 && S_ISREG(visto.st_mode)
        && visto.st_uid == ::geteuid() && visto.st_nlink == 1) {
        fd = ::open(nombre.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat abierto {};
        if (fd >= 0 && ::fstat(fd, &abierto) == 0 && abierto.st_dev == visto.st_dev
            && abierto.st_ino == visto.st_ino)
            return abre(fd);
        if (fd >= 0)
            ::close(fd);
    }
    const QFileInfo info(ruta);
    const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    for (int intento = 0; intento < 20; ++intento) {
        static const char cifras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        QString letras;
        for (int i = 0; i < 6; ++i)
            letras += QLatin1Char(cifras[QRandomGenerator::global()->bounded(36)]);
        const QString otra = base + QLatin1Char('-') + letras + QLatin1Char('.') + info.suffix();
        fd = nueva(otra);
        if (fd >= 0) {
            ruta = otra;
            return *nuevo = abre(fd);
        }
        if (errno != EEXIST)
            break;
    }
    *error = errno;
    return false;
}

void turno() { QCoreApplication::processEvents(); }

// Reads the script's lines. Scripts written on any system are read: UTF-8
// (with or without its mark) or, when that does not decode, Latin-1.
bool leeLineas(const QString &ruta, QStringList &lineas, QString &error)
{
    int falla = 0;
    const QByteArray datos = sistema::LeeArchivo(ruta, &falla);
    // The reader takes a file that is not there for an empty one: a missing
    // script is told.
    if (falla == 0 && !QFileInfo::exists(ruta))
        falla = ENOENT;
    if (falla != 0) {
        error = QStringLiteral("No se puede abrir el archivo ") + ruta + QStringLiteral(": ")
            + sistema::CausaDeLectura(falla);
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(datos);
    if (utf8.hasError())
        texto = QString::fromLatin1(datos);
    static const QRegularExpression fin(QStringLiteral("\r\n|\r|\n"));
    lineas = texto.split(fin);
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return true;
}

// A run-time error before the batches run: the operator chooses. True to
// try again.
int preguntaError(const QString &descripcion)
{
    ErrObject e;
    e.Number = 75; // path/file access error
    e.Description = descripcion;
    e.Source = QStringLiteral("stuff3");
    return ModGlobal::MuestraError(e, 18, QStringLiteral("Ejecutar"));
}

QString vistaCuentas(bool confidencial, db::ClsBaseDatos &base)
{
    if (!confidencial)
        return QStringLiteral("CREATE VIEW SS_MA_CUENTAS  AS  SELECT *  FROM MA_CUENTAS");
    // The accounts of the login's user group only.
    const QString usuario = base.motor() == db::Motor::PostgreSQL
        ? QStringLiteral("CURRENT_USER")
        : base.ValorSQL(base.Usuario);
    return QStringLiteral("CREATE VIEW SS_MA_CUENTAS  AS  SELECT MA_CUENTAS.*  FROM "
                          "MA_CUENTAS_USUARIOS INNER JOIN  MA_CUENTAS ON   "
                          "MA_CUENTAS_USUARIOS.Cuenta = MA_CUENTAS.CODIGO INNER   Join "
                          "TA_USUARIOS ON  MA_CUENTAS_USUARIOS.GrupoUser = TA_USUARIOS.Grupo   "
                          "Where (TA_USUARIOS.Nombre = ")
        + usuario + QLatin1Char(')');
}

} // namespace

QString CodigoAcceso()
{
    const QString v = ModGlobal::Cfg(QLatin1String(ClaveCodigoAcceso));
    return v.trimmed().isEmpty() ? QLatin1String(CodigoAccesoPorDefecto) : v.trimmed();
}

bool EsLineaDestructiva(const QString &linea)
{
    // Every drop or truncate of the line is looked at, in any case and with
    // any blanks between the words, so that neither capitals nor a harmless
    // table named first on the line let another one through.
    static const QRegularExpression orden(
        QStringLiteral("\\b(drop|truncate)\\s+table\\s+(?:if\\s+exists\\s+)?([^\\s;,(]*)"),
        QRegularExpression::CaseInsensitiveOption);
    struct Libre { const char *orden; const char *tabla; };
    static const Libre libres[] = {
        { "truncate", "AC_VentasFormTStock" },
        { "truncate", "MA_CUENTAS_SALDOS" },
        { "drop", "#TTEmp" },
    };
    auto it = orden.globalMatch(linea);
    while (it.hasNext()) {
        const auto m = it.next();
        QString tabla = m.captured(2);
        if (tabla.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
            tabla = tabla.mid(4);
        bool libre = false;
        for (const Libre &l : libres) {
            if (m.captured(1).compare(QLatin1String(l.orden), Qt::CaseInsensitive) == 0
                && tabla.compare(QLatin1String(l.tabla), Qt::CaseInsensitive) == 0)
                libre = true;
        }
        if (!libre)
            return true;
    }
    return false;
}

QString ReemplazaMarcas(const QString &lote, const QDateTime &ahora, const QString &baseDeDatos)
{
    const QDate hoy = ahora.date();
    QString r = lote;
    r.replace(QLatin1String("<DATE>"), ModGlobal::FechaSQL(hoy));
    r.replace(QLatin1String("<NOW>"), ModGlobal::FechaSQL(ahora));
    r.replace(QLatin1String("<DATE+YEAR>"), ModGlobal::FechaSQL(hoy.addYears(1)));
    r.replace(QLatin1String("<DATE-YEAR>"), ModGlobal::FechaSQL(hoy.addYears(-1)));
    r.replace(QLatin1String("<DATABASE>"), baseDeDatos.toUpper());
    return r;
}

void MuestraEstado(const QString &texto, QWidget *ventana)
{
    if (!ventana)
        return;
    if (auto *estado = ventana->findChild<QLabel *>(QStringLiteral("picStatus"))) {
        estado->setText(texto);
        estado->repaint();
    }
}

QString Ejecutar(const QString &rutaScript, QWidget *ventana, const QString &filtro,
                 bool &accesoConcedido, bool modoDirecto, db::ClsBaseDatos *sesion,
                 bool *completo)
{
    // Whatever way the run ends early, the script was not run whole.
    if (completo)
        *completo = false;
    if (rutaScript.isEmpty())
        return QString();
    db::ClsBaseDatos &base = sesion ? *sesion : ModGlobal::BaseDatos();

    const QTime inicio = QTime::currentTime();
    QString rutaResultado = carpetaTemporal() + QStringLiteral("Script%1%2%3.TXT")
                                                          .arg(inicio.hour())
                                                          .arg(inicio.minute())
                                                          .arg(inicio.second());
    bool confidencial = false;
    if (rutaScript.contains(QLatin1String("VISTAS"))) {
        bool leida = false;
        confidencial = ModGlobal::Cfg(QStringLiteral("SS_Confidencialidad"), nullptr, &leida)
            == QLatin1String("SI");
        // The accounts' view is not made open to every user on a setting
        // that could not be read (its dialog told why): the script is left
        // unrun, for the next start.
        if (!leida)
            return QString();
    }

    QFile resultado;
    // Whether this run made the file: one that stood at the name before (an
    // earlier run's of the same second, perhaps still writing) is not its
    // own to remove, even empty.
    bool propio = false;
    // Written as it goes, so that a line the disk does not take is known
    // (a buffer would lose it unseen at the close).
    QString sinAnotar;
    for (;;) {
        int falla = 0;
        if (abreResultado(resultado, rutaResultado, &propio, &falla))
            break;
        const int r = preguntaError(QStringLiteral("No se puede escribir el archivo ")
                                    + rutaResultado + QStringLiteral(": ")
                                    + sistema::CausaDeEscritura(
                                        falla, QFileInfo(rutaResultado).absolutePath()));
        if (r == vb::vbAbort)
            return QString();
        if (r != vb::vbRetry)
            break; // go on: errors are still counted and announced
    }
    QStringList lineas;
    QString errorLectura;
    while (!leeLineas(rutaScript, lineas, errorLectura)) {
        if (preguntaError(errorLectura) != vb::vbRetry) {
            // Nothing ran: no empty result file stays behind.
            if (propio && resultado.size() == 0) {
                resultado.close();
                QFile::remove(rutaResultado);
            }
            return QString();
        }
    }

    QStringList lotes { QString() };
    QString sentencia;         // direct mode: the statement gathered so far
    bool primeraLinea = true;  // direct mode
    bool mostrarErrores = true;
    bool erroresDirectos = false; // direct mode

    // Direct mode: sends one statement, its lines joined. A rejected one goes
    // to the error dialog first: Retry sends it again, Abort ends the run
    // (false), Ignore goes on. Nothing is sent for a blank statement.
    auto mandaDirecto = [&](const QString &texto) {
        QString s = texto;
        s.remove(QLatin1Char('\r'));
        s.remove(QLatin1Char('\n'));
        if (s.trimmed().isEmpty())
            return true;
        for (;;) {
            if (base.Ejecutar(base.AdaptarDDL(s)))
                return true;
            const int r = ModGlobal::MuestraErrorDeBase(base, 18, QStringLiteral("Ejecutar"));
            if (r == vb::vbAbort)
                return false;
            if (r != vb::vbRetry)
                return true;
            base.Conexion().Errors.Clear();
        }
    };

    auto enviaDirecto = [&](const QString &texto) {
        if (!mandaDirecto(texto))
            return false;
        if (base.Conexion().Errors.Count() > 0) {
            erroresDirectos = true;
            if (mostrarErrores) {
                const int r = MsgBox(QStringLiteral("Ocurrio el siguiente error ")
                                         + base.Conexion().Errors.Item(0).Description + Crlf
                                         + QStringLiteral("- De continuar los errores, desea "
                                                          "seguir visualizandolos?"),
                                     vb::vbYesNo, QStringLiteral("Atencion"));
                if (r == vb::vbNo)
                    mostrarErrores = false;
            }
            MuestraEstado(QStringLiteral("Ejecutando... ERROR"), ventana);
            base.Conexion().Errors.Clear();
        }
        return true;
    };

    for (QString linea : std::as_const(lineas)) {
        QString recortada = linea.trimmed();
        if (recortada.startsWith(QChar(0xFEFF)) || recortada.startsWith(QStringLiteral("ï»¿"))) {
            recortada = recortada.mid(recortada.startsWith(QChar(0xFEFF)) ? 1 : 3).trimmed();
            linea = recortada;
        }
        if (recortada.startsWith(QLatin1String("--")))
            continue;
        MuestraEstado(QStringLiteral("Analizando Script ") + QString::number(lotes.size() - 1),
                      ventana);

        if (!accesoConcedido && EsLineaDestructiva(linea)) {
            bool aceptado = false;
            const QString codigo = InputBox(QStringLiteral("Ingresa la Clave para permitir "
                                                           "ejecutar este comando..")
                                                + Crlf + linea,
                                            QStringLiteral("Atencion"), QString(), &aceptado);
            if (codigo != CodigoAcceso()) {
                MsgBox(QStringLiteral("SE HA DETECTADO UN COMANDO DE ELIMINACION DE TABLA... NO "
                                      "ESTA PERMITIDO LA EJECUCION DE ESTOS COMANDOS...")
                           + Crlf + QStringLiteral("OPERACION ABORTADA!!!"),
                       vb::vbCritical, QStringLiteral("ATENCION!"));
                return resultado.isOpen() ? rutaResultado : QString();
            }
            accesoConcedido = true;
        }

        if (!modoDirecto) {
            if (recortada == QLatin1String("GO") || recortada == QLatin1String("/"))
                lotes.append(QString());
            else if (!recortada.isEmpty())
                lotes.last() += linea + Crlf;
            turno();
            continue;
        }

        if (recortada.startsWith(QLatin1String("go")))
            continue;
        if (linea.startsWith(QLatin1String("IF NOT EXISTS")) && !primeraLinea) {
            if (!enviaDirecto(sentencia))
                return resultado.isOpen() ? rutaResultado : QString();
            sentencia = linea + Crlf;
        } else if (!recortada.isEmpty()) {
            sentencia += linea + Crlf;
        }
        primeraLinea = false;
        turno();
        MuestraEstado(QStringLiteral("Ejecutando... ")
                          + ClsUtilidades::AlineaIzquierda(linea, 100),
                      ventana);
    }

    if (modoDirecto) {
        if (!mandaDirecto(sentencia))
            return resultado.isOpen() ? rutaResultado : QString();
        if (base.Conexion().Errors.Count() > 0) {
            erroresDirectos = true;
            MsgBox(base.Conexion().Errors.Item(0).Description);
            base.Conexion().Errors.Clear();
        }
        if (completo)
            *completo = !erroresDirectos;
        return resultado.isOpen() ? rutaResultado : QString();
    }

    // "SET NOCOUNT ON" has no meaning on these engines: row counts are never
    // sent as result sets.
    bool erroresRegistrados = false;
    bool reintentar = false;
    const bool vistas = rutaScript.contains(QLatin1String("VISTAS"))
        || rutaScript.contains(QLatin1String("COMPLETO"));
    const int ultimo = lotes.size() - 1;
    for (int ciclo = 1; ciclo <= CiclosMaximos; ++ciclo) {
        for (int i = 0; i <= ultimo; ++i) {
            QString lote = ReemplazaMarcas(lotes.at(i), QDateTime::currentDateTime(),
                                           base.BaseDeDatos);
            turno();
            if (!filtro.isEmpty() && !lote.contains(filtro))
                continue;
            if (vistas && lote.contains(QLatin1String("CREATE VIEW dbo.SS_MA_CUENTAS")))
                lote = vistaCuentas(confidencial, base);
            MuestraEstado(QStringLiteral("Ciclo: %1(%2 de %3)").arg(ciclo).arg(i).arg(ultimo),
                          ventana);

            const bool retenido = ciclo == 1 ? lote.contains(QLatin1String("FMT_ESTADISTICAFH"))
                                             : lote.contains(QLatin1String("drop "));
            if (!retenido && !lote.trimmed().isEmpty())
                base.Ejecutar(base.AdaptarDDL(lote));

            db::ErroresConexion &errores = base.Conexion().Errors;
            if (errores.Count() > 0) {
                const db::ErrorConexion &e = errores.Item(0);
                if (!esErrorSinRegistro(e.NativeError)) {
                    if (resultado.isOpen()) {
                        const QDateTime ahora = QDateTime::currentDateTime();
                        const QString texto = asteriscos() + Crlf
                            + ModGlobal::TextoFechaLista(QDateTime(ahora.date(), QTime(0, 0)))
                            + QStringLiteral(" - ")
                            + ahora.time().toString(ModGlobal::Regional().FormatoHora) + Crlf
                            + QStringLiteral("  Error ") + QString::number(e.NativeError)
                            + QLatin1Char(' ') + e.Description + Crlf + asteriscos() + Crlf + lote
                            + Crlf + asteriscos() + Crlf;
                        const QByteArray bytes = texto.toUtf8();
                        errno = 0;
                        if (sinAnotar.isEmpty()
                            && (resultado.write(bytes) != bytes.size() || !resultado.flush()))
                            sinAnotar = sistema::CausaDeEscritura(
                                errno, QFileInfo(rutaResultado).absolutePath());
                    }
                    erroresRegistrados = true;
                }
                if (!reintentar && e.NativeError == 208)
                    reintentar = true;
            }
            errores.Clear();
            turno();
        }
        if (!reintentar)
            break;
        reintentar = false;
    }
    // A run that logged nothing leaves no file of its own in the temporary
    // folder.
    const bool abierto = resultado.isOpen();
    const bool vacio = abierto && resultado.size() == 0;
    resultado.close();
    if (propio && vacio)
        QFile::remove(rutaResultado);
    if (completo)
        *completo = !erroresRegistrados;

    if (erroresRegistrados && ModGlobal::ParametroAdicional != QLatin1String("Automatica")) {
        if (!sinAnotar.isEmpty()) {
            MsgBox(QStringLiteral("Se detectaron errores, pero no todos se pudieron anotar en el "
                                  "archivo ")
                + rutaResultado + QStringLiteral(": ") + sinAnotar);
        } else {
            MsgBox(QStringLiteral("Se detectaron errores, consulte el archivo ") + rutaResultado);
        }
        // Only the file the run wrote in: none is opened when it could not
        // be opened.
        if (abierto && !vacio)
            ModGlobal::AbreArchivoAsociado(rutaResultado, true);
    }
    return rutaResultado;
}

} // namespace stuff3
