#include "session/ModGlobal.h"
#include "session/CarpetasPropias.h"

#include "session/Lotes.h"
#include "session/MenuExes.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/Contadores.h"
#include "platform/database/DesenlaceGuardado.h"
#include "platform/database/OperacionesSesion.h"
#include "platform/database/Retenciones.h"
#include "platform/database/SesionAparte.h"
#include "platform/reports/ClsReportes.h"
#include "platform/widgets/Avisos.h"
#include "platform/widgets/CatalogoConsultas.h"
#include "platform/widgets/ClsConsultas.h"
#include "platform/widgets/ClsProgreso.h"
#include "platform/widgets/PrimerPintado.h"
#include "session/BaseEstadistica.h"
#include "session/CamposSQL.h"
#include "session/Configuracion.h"
#include "session/DerechosGrupo.h"
#include "session/ErrorDeBase.h"
#include "session/Lotes.h"
#include "session/ParametrosGenerales.h"
#include "session/RegistroAcceso.h"
#include "session/esquema/EsquemaBase.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <memory>

using namespace tarvisol;

namespace ModGlobal {

QString ClaveMaquina;
double EstiloBarras = 1;
QString ParametroAdicional;
QString Caja = QStringLiteral("1");
QString UsuarioSesion;
QString ConexionReportes;
QRgb ColorFondoCampo = 0xFFFFFF;
qint16 TiempoEspera = 360;
QString CarpetaPrograma;
QString ArchivoAyuda;
QString UnidadNegocio;
QString AgendaActual;

namespace {

std::unique_ptr<db::ClsBaseDatos> g_baseDatos;
std::unique_ptr<db::ClsBaseDatos> g_baseEstadistica;
std::unique_ptr<db::ClsBaseDatos> g_baseRemota;
std::unique_ptr<ClsArchivoIni> g_archivoIni;
std::unique_ptr<ClsConsultas> g_consultas;
std::unique_ptr<ClsReportes> g_reportes;
std::unique_ptr<ClsProgreso> g_progreso;
std::unique_ptr<db::ComprobacionAparte> g_comprobacion;
// The statistics session being opened on another thread, once the window
// has settled (kept until the next opening or the end of the sessions).
std::unique_ptr<db::AperturaAparte> g_aperturaEstadistica;
// The check of the file that the start left for later: the file and what
// the message calls it, and how many hold it back.
QString g_comprobacionArchivo;
QString g_comprobacionDestino;
// The main program's start on a server leaves its statistics session for
// later (DifiereBaseEstadistica): asked for, and left pending by the start.
bool g_difiereEstadistica = false;
bool g_estadisticaPendiente = false;
int g_comprobacionRetenida = 0;
QString g_lineaComando;
QString g_motivoSinSesion;

template<typename T>
T &creaAlUsar(std::unique_ptr<T> &p)
{
    if (!p)
        p = std::make_unique<T>();
    return *p;
}

// What became of a save whose outcome was unknown, found out once the
// server answered again: the user is told in a box, and the error log keeps it.
void avisaGuardadoResuelto(const db::GuardadoResuelto &r)
{
    const QString texto = db::TextoGuardadoResuelto(r);
    AnotaLog(QStringLiteral("GuardadoPendiente"), texto);
    tarvisol::MsgBox(texto,
        r.desenlace == db::DesenlaceGuardado::Guardado ? tarvisol::vb::vbInformation
                                                       : tarvisol::vb::vbExclamation,
        QStringLiteral("Aviso al operador"));
}

// A session outlives no application object: whatever way the program ends,
// its connections are closed while Qt SQL can still close them.
db::ClsBaseDatos &sesion(std::unique_ptr<db::ClsBaseDatos> &p)
{
    static bool cierreRegistrado = false;
    if (!cierreRegistrado && QCoreApplication::instance()) {
        qAddPostRoutine(CierraSesiones);
        db::setAvisoGuardadoResuelto(avisaGuardadoResuelto);
        cierreRegistrado = true;
    }
    return creaAlUsar(p);
}

// The engine's reasons of the session's errors, one per line.
QString motivos(const db::ClsBaseDatos &base)
{
    QStringList r;
    const db::ErroresConexion &errores = base.Conexion().Errors;
    for (int i = 0; i < errores.Count(); ++i) {
        const QString d = errores.Item(i).Description.trimmed();
        if (!d.isEmpty() && !r.contains(d))
            r << d;
    }
    return r.isEmpty() ? QStringLiteral("sin detalle del motor de base de datos")
                       : r.join(QStringLiteral("\r\n"));
}

// Why the session could not be had, in the error log with the engine's own
// words, which the message in plain Spanish leaves out.
void anotaSinSesion(const db::ClsBaseDatos &base)
{
    QStringList motor;
    const db::ErroresConexion &errores = base.Conexion().Errors;
    for (int i = 0; i < errores.Count(); ++i) {
        const QString t = errores.Item(i).TextoMotor.simplified();
        if (!t.isEmpty() && !motor.contains(t))
            motor << t;
    }
    QString linea = g_motivoSinSesion.simplified();
    if (!motor.isEmpty())
        linea += QStringLiteral(" (motor: ") + motor.join(QStringLiteral(" | ")) + QLatin1Char(')');
    AnotaLog(QStringLiteral("IniciaSesion"), linea);
}

// A counter of the owner's tables that a login of the group is running out
// (or that is simply far gone): the owner's start tells him, in a box and
// the error log. Nothing for another login, nor on the embedded database.
void avisaContadores(db::ClsBaseDatos &base)
{
    if (base.motor() != db::Motor::PostgreSQL || !base.Conectado())
        return;
    QSqlDatabase db = base.baseQt();
    const QString aviso = db::AvisoContadores(base.BaseDeDatos, db::ContadoresGastados(db));
    if (aviso.isEmpty())
        return;
    AnotaLog(QStringLiteral("ContadoresGastados"), aviso);
    tarvisol::MsgBox(aviso, tarvisol::vb::vbExclamation, QStringLiteral("Atención"));
}

// The main session takes the time-out the statistics session gave, as the
// start would have.
void aplicaTiempoEsperaPrincipal()
{
    db::ClsBaseDatos &base = sesion(g_baseDatos);
    if (!base.Conectado())
        return;
    base.Conexion().setCommandTimeout(TiempoEspera);
    base.Conexion().setDefaultDatabase(base.BaseDeDatos);
}

// Opens the statistics session the start left pending, at once: its first
// use does not wait for the settled window. One being opened on another
// thread is waited for and taken now.
void abreEstadisticaPendiente()
{
    if (g_aperturaEstadistica && !g_aperturaEstadistica->Terminada()) {
        g_aperturaEstadistica->Espera();
        return;
    }
    if (!g_estadisticaPendiente)
        return;
    g_estadisticaPendiente = false;
    if (!sesion(g_baseDatos).Conectado())
        return;
    ConectaBaseEstadistica();
    aplicaTiempoEsperaPrincipal();
}

} // namespace

db::ClsBaseDatos &BaseDatos() { return sesion(g_baseDatos); }
db::ClsBaseDatos &BaseEstadistica()
{
    abreEstadisticaPendiente();
    return sesion(g_baseEstadistica);
}

void DifiereBaseEstadistica() { g_difiereEstadistica = true; }
db::ClsBaseDatos &BaseRemota() { return sesion(g_baseRemota); }
namespace {

// A settings file the program cannot read or write: a line of the error log
// and a box, never while the main session holds a transaction open (after
// it ends).
void avisaArchivoConfiguracion(const QString &texto)
{
    if (g_baseDatos && g_baseDatos->EnTransaccion()) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QTimer::singleShot(50, app, [texto] { avisaArchivoConfiguracion(texto); });
        return;
    }
    AnotaLog(QStringLiteral("ClsArchivoIni"), texto);
    tarvisol::MsgBox(texto, tarvisol::vb::vbExclamation, QStringLiteral("Atención"));
}

} // namespace

ClsArchivoIni &ArchivoIni()
{
    // A program that tells them its own way (the monitor) has set it before.
    if (!g_archivoIni && !ClsArchivoIni::HayAviso())
        ClsArchivoIni::setAviso(&avisaArchivoConfiguracion);
    return creaAlUsar(g_archivoIni);
}
ClsConsultas &Consultas() { return creaAlUsar(g_consultas); }
ClsReportes &Reportes() { return creaAlUsar(g_reportes); }
ClsProgreso &Progreso() { return creaAlUsar(g_progreso); }

QString LineaComando() { return g_lineaComando; }
void setLineaComando(const QString &texto) { g_lineaComando = texto; }

QString MotivoSinSesion() { return g_motivoSinSesion; }

namespace {
QList<void (*)()> g_alCerrar;
}

void AlCerrarSesion(void (*rutina)())
{
    if (!g_alCerrar.contains(rutina))
        g_alCerrar.append(rutina);
}

void AvisaGuardadosAlCerrar()
{
    QStringList textos;
    bool todosGuardados = true;
    for (std::unique_ptr<db::ClsBaseDatos> *sesion : { &g_baseDatos, &g_baseRemota,
             &g_baseEstadistica }) {
        if (!*sesion)
            continue;
        for (const db::GuardadoResuelto &r : db::CierraGuardadosPendientes(**sesion)) {
            textos << db::TextoGuardadoResuelto(r);
            todosGuardados = todosGuardados && r.desenlace == db::DesenlaceGuardado::Guardado;
        }
    }
    if (textos.isEmpty())
        return;
    const QString texto = textos.join(QStringLiteral("\n\n"));
    AnotaLog(QStringLiteral("GuardadoPendiente"), texto);
    tarvisol::MsgBox(texto, todosGuardados ? tarvisol::vb::vbInformation
                                           : tarvisol::vb::vbExclamation,
        QStringLiteral("Aviso al operador"));
}

void CierraSesiones()
{
    if (g_baseDatos && g_baseDatos->Conectado()) {
        for (const auto rutina : std::as_const(g_alCerrar))
            rutina();
    }
    // A check of the file still running ends before its session; one not
    // yet started is dropped.
    g_comprobacion.reset();
    g_comprobacionArchivo.clear();
    g_comprobacionDestino.clear();
    // A statistics session not opened yet is not opened now; one being
    // opened is waited for and closed.
    g_estadisticaPendiente = false;
    g_aperturaEstadistica.reset();
    // The lookup window refers to the main session.
    g_consultas.reset();
    g_baseRemota.reset();
    g_baseEstadistica.reset();
    OlvidaEstadisticaSinUso();
    g_baseDatos.reset();
}

namespace {

void iniciaComprobacion()
{
    if (g_comprobacionArchivo.isEmpty())
        return;
    const QString archivo = g_comprobacionArchivo;
    const QString destino = g_comprobacionDestino;
    g_comprobacionArchivo.clear();
    g_comprobacionDestino.clear();
    g_comprobacion = std::make_unique<db::ComprobacionAparte>(archivo, [destino](const QString &dano) {
        MuestraError({ db::NativeError::Desconocido,
                         QStringLiteral("La base de datos está dañada (") + destino
                             + QStringLiteral("). Haga una copia del archivo y repárelo o "
                                              "recupere una copia de seguridad.\r\n")
                             + dano,
                         QStringLiteral("Tarvisol") },
            vb::vbOKOnly | vb::vbCritical, QStringLiteral("IniciaSesion"));
    });
    // A measured start is not idle before the check has ended.
    if (MidiendoArranque()) {
        AnunciaTrabajoDiferido();
        auto *mira = new QTimer(QCoreApplication::instance());
        QObject::connect(mira, &QTimer::timeout, [mira] {
            if (g_comprobacion && !g_comprobacion->Terminada())
                return;
            mira->deleteLater();
            TrabajoDiferidoHecho();
        });
        mira->start(20);
    }
}

// Leaves the check for later: see esperaComprobacion.
void dejaComprobacion(const QString &archivo, const QString &destino)
{
    g_comprobacion.reset();
    g_comprobacionArchivo = archivo;
    g_comprobacionDestino = destino;
    g_comprobacionRetenida = 0;
}

// Once the start has ended, the check left for later starts when the event
// loop next runs, unless a window holds it then; the last window that lets it
// go starts it. (Events handled during the start, by a progress window, do
// not start it.)
void esperaComprobacion()
{
    if (g_comprobacionArchivo.isEmpty())
        return;
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QTimer::singleShot(0, app, [] {
            if (g_comprobacionRetenida == 0)
                iniciaComprobacion();
        });
    }
}

// The statistics session left pending opens once the start's window has
// settled; never in the middle of a transaction of the main session, whose
// statements it runs (a new server's database is made outside any). Its
// log-in runs on another thread, so that the window goes on answering.
void abreEstadisticaLibre()
{
    if (!g_estadisticaPendiente)
        return;
    if (g_baseDatos && g_baseDatos->EnTransaccion()) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QTimer::singleShot(50, app, [] { abreEstadisticaLibre(); });
        return;
    }
    g_estadisticaPendiente = false;
    if (!sesion(g_baseDatos).Conectado())
        return;
    g_aperturaEstadistica.reset();
    AnunciaTrabajoDiferido();
    g_aperturaEstadistica = ConectaBaseEstadisticaAparte([] {
        aplicaTiempoEsperaPrincipal();
        TrabajoDiferidoHecho();
    });
}

} // namespace

void RetieneComprobacionArchivo()
{
    ++g_comprobacionRetenida;
}

void SueltaComprobacionArchivo()
{
    if (g_comprobacionRetenida > 0)
        --g_comprobacionRetenida;
    if (g_comprobacionRetenida == 0) {
        iniciaComprobacion();
        abreEstadisticaLibre();
    }
}

void EsperaComprobacionArchivo()
{
    iniciaComprobacion();
    if (g_comprobacion)
        g_comprobacion->Espera();
}

void ReiniciaProceso()
{
    CierraSesiones();
    g_motivoSinSesion.clear();
    g_reportes.reset();
    g_progreso.reset();
    ClaveMaquina.clear();
    EstiloBarras = 1;
    ParametroAdicional.clear();
    Caja = QStringLiteral("1");
    UsuarioSesion.clear();
    ConexionReportes.clear();
    ColorFondoCampo = 0xFFFFFF;
    TiempoEspera = 360;
    g_difiereEstadistica = false;
    UnidadNegocio.clear();
    AgendaActual.clear();
    TablaConfiguracion.clear();
    Campos.clear();
    OlvidaErroresSQLPendientes();
    OlvidaConfiguracionRetenida();
}

QStringList PartesParametroTexto(const QString &texto)
{
    QStringList partes;
    QString actual;
    bool entreComillas = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (entreComillas) {
            if (c != QLatin1Char('"'))
                actual += c;
            else if (i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('"'))
                actual += texto.at(++i);
            else
                entreComillas = false;
        } else if (c == QLatin1Char(';')) {
            partes << actual;
            actual.clear();
        } else if (c == QLatin1Char('"') && actual.contains(QLatin1Char('='))
            && actual.mid(actual.indexOf(QLatin1Char('=')) + 1).trimmed().isEmpty()) {
            entreComillas = true; // a quoted value, right after its "="
        } else {
            actual += c;
        }
    }
    partes << actual;
    return partes;
}

QString CitaValorParametro(const QString &valor)
{
    if (!valor.contains(QLatin1Char(';')) && !valor.trimmed().startsWith(QLatin1Char('"')))
        return valor;
    QString v = valor;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

ParametrosSesion LeeParametroTexto(const QString &texto)
{
    ParametrosSesion p;
    bool vistos[6] = {};
    const QStringList items = PartesParametroTexto(texto);
    for (const QString &item : items) {
        const int igual = item.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        const QString clave = item.left(igual).trimmed();
        const QString valor = item.mid(igual + 1).trimmed();
        auto es = [&](const char *nombre) {
            return clave.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0;
        };
        auto toma = [&](int i, QString &destino) {
            if (!vistos[i]) {
                vistos[i] = true;
                destino = valor;
            }
        };
        if (es("@ParametroAdicional"))
            toma(0, p.ParametroAdicional);
        else if (es("@Server"))
            toma(1, p.Servidor);
        else if (es("@DbName"))
            toma(2, p.BaseDeDatos);
        else if (es("@Usuario"))
            toma(3, p.Usuario);
        else if (es("@Password")) {
            toma(4, p.Password);
            p.hayPassword = true;
        } else if (es("@Caja"))
            toma(5, p.Caja);
    }
    return p;
}

QString ObtieneHostServidor(const QString &servidor)
{
    QString s = servidor;
    const int barra = s.indexOf(QLatin1Char('/'));
    if (barra >= 0)
        s = s.mid(barra + 1);
    const int dosPuntos = s.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0)
        s = s.left(dosPuntos);
    return s;
}

int ObtienePuertoServidor(const QString &servidor)
{
    QString s = servidor;
    const int barra = s.indexOf(QLatin1Char('/'));
    if (barra >= 0)
        s = s.mid(barra + 1);
    const int dosPuntos = s.indexOf(QLatin1Char(':'));
    if (dosPuntos < 0)
        return 0;
    bool ok = false;
    const int puerto = s.mid(dosPuntos + 1).trimmed().toInt(&ok);
    return ok && puerto > 0 && puerto < 65536 ? puerto : 0;
}

bool IniciaSesion(bool, const QString &ParametroTexto, QString &ConexionTexto, qint16 TipoConexion)
{
    // 1-3: program folder, help file, field colour.
    CarpetaPrograma = ClsUtilidades::AgregaBarra(QCoreApplication::applicationDirPath());
    ArchivoAyuda = CarpetaPrograma + QStringLiteral("htmlhelp/kovoplex.chm");
    ColorFondoCampo = 0xFFFFFF;

    // 4: the text to read.
    const QString texto = ParametroTexto.isEmpty() ? LineaComando() : ParametroTexto;

    // 5: workstation key.
    ClaveMaquina = ClsInfoSistema::NombreMaquina().toUpper() + QLatin1Char('|')
        + ClsInfoSistema::UsuarioWindows().toUpper();
    if (ClaveMaquina.trimmed().size() > 50)
        ClaveMaquina = ClaveMaquina.left(50);

    // 6: toolbar style.
    EstiloBarras = ClsUtilidades::Val(ArchivoIni().LeeValor(QLatin1String(ArchivoIniPrograma),
                                                            ClaveMaquina,
                                                            QStringLiteral("FlatToolbars"),
                                                            QStringLiteral("1")));

    db::ClsBaseDatos &base = BaseDatos();
    if (!base.Conectado()) {
        // 8: the session parameters.
        ParametrosSesion p = LeeParametroTexto(texto);
        ParametroAdicional = p.ParametroAdicional;
        Caja = p.Caja;
        // A password need not travel on the command line, where every user of
        // the machine can read it: the environment may carry it instead.
        if (!p.hayPassword || p.Password.isEmpty()) {
            const QString env = qEnvironmentVariable("TARVISOL_PASSWORD");
            if (!env.isEmpty())
                p.Password = env;
        }

        // 9: a server beginning with "#" names an Oracle database, which this
        // program cannot reach; the mark is dropped and the rest goes on.
        if (p.Servidor.startsWith(QLatin1Char('#')))
            p.Servidor = p.Servidor.mid(1);

        // 10-11: connect.
        // The embedded database has no logins: its user is the system user.
        base.Usuario = p.Usuario.trimmed().isEmpty() && db::ClsBaseDatos::EsServidorEmbebido(p.Servidor)
            ? ClsInfoSistema::UsuarioWindows()
            : p.Usuario;
        base.BaseDeDatos = p.BaseDeDatos;
        base.Clave = p.Password;
        // Typed, or given in the environment: a wrong one counts once.
        db::setClaveAProbar(base);
        base.Servidor = ObtieneHostServidor(p.Servidor);
        base.Puerto = ObtienePuertoServidor(p.Servidor);
        const bool faltanDatos = p.Usuario.trimmed().isEmpty() || p.Servidor.trimmed().isEmpty();
        g_motivoSinSesion.clear();
        CierraCarpetasPropias();
        LimpiaTemporalesPropios();
        base.Conectar(faltanDatos, TipoConexion, ConexionTexto, true, true);

        // 12: no session, no program.
        if (!base.Conectado()) {
            g_motivoSinSesion = QStringLiteral("No se pudo abrir la base de datos (")
                + base.Destino() + QStringLiteral(").\r\nMotivo: ") + motivos(base);
            anotaSinSesion(base);
            return false;
        }

        // Before any of the program's statements runs: what another login
        // left where they look for their functions and tables would run in
        // this session with its rights, and a group that already serves
        // another company's database must not be given this one. The
        // owner's login first closes the schema public to the other logins,
        // so that nothing is made there once it was looked at, and no
        // session goes on where that schema stays open to them (what they
        // made there later would run in it); both steps resolve their
        // functions and operators in pg_catalog alone.
        QString loQuitaLaDuena;
        QStringList revocaciones;
        const QStringList abierto = CierraEsquemaPublico(base, &loQuitaLaDuena, &revocaciones);
        const QStringList ajenos = abierto.isEmpty() ? ObjetosAjenos(base) : QStringList();
        const QString otraBase = abierto.isEmpty() && ajenos.isEmpty() ? OtraBaseDelGrupo(base)
                                                                       : QString();
        if (!abierto.isEmpty() || !ajenos.isEmpty() || !otraBase.isEmpty()) {
            g_motivoSinSesion = !abierto.isEmpty()
                ? QStringLiteral("En el esquema public de la base \"") + base.BaseDeDatos
                    + QStringLiteral("\" pueden crear objetos, además del dueño de sus tablas: ")
                    + abierto.join(QStringLiteral(", "))
                    + QStringLiteral(".\r\nEl login ") + base.Usuario
                    + QStringLiteral(" no puede quitarles ese permiso, y lo que crearan allí se "
                                     "ejecutaría en las sesiones del programa con los derechos "
                                     "de quien lo usa: no se inicia. ")
                    + (loQuitaLaDuena.isEmpty()
                            ? ConsejoEsquemaAbierto(abierto, revocaciones)
                            : QStringLiteral("Pida que se inicie el programa una vez con el login "
                                             "dueño de la base, ")
                                + loQuitaLaDuena
                                + QStringLiteral(", que al iniciarse les quita ese permiso, y "
                                                 "vuelva a iniciarlo con este."))
                : !ajenos.isEmpty()
                ? QStringLiteral("La base de datos \"") + base.BaseDeDatos
                    + QStringLiteral("\" tiene objetos de otros logins, que no son del dueño "
                                     "de sus tablas ni de una extensión suya o de un "
                                     "superusuario: ")
                    + ajenos.join(QStringLiteral("; "))
                    + QStringLiteral(".\r\n") + ExplicaObjetosAjenos(ajenos)
                    + QStringLiteral(": no se inicia. Pida al administrador del servidor que los "
                                     "revise y los borre (docs/postgresql.md).")
                : QStringLiteral("El grupo ") + GrupoDeLaBase(base.BaseDeDatos)
                    + QStringLiteral(" de los usuarios de la base \"") + base.BaseDeDatos
                    + QStringLiteral("\" ya sirve a la base \"") + otraBase
                    + QStringLiteral("\": el programa no se inicia en esta base, que sería de los "
                                     "usuarios de aquella. Cada empresa necesita un grupo propio: "
                                     "pida al administrador del servidor que la instale con otro "
                                     "nombre (docs/postgresql.md).");
            anotaSinSesion(base);
            base.Conexion().Errors.Agregar(
                { db::NativeError::Desconocido, g_motivoSinSesion, QString(), QString() });
            return false;
        }

        // The tables the program works on, created or brought up to date.
        QString paso;
        if (!esquema::ActualizaEsquema(base, &paso)) {
            g_motivoSinSesion = QStringLiteral("No se pudo actualizar el esquema de la base de "
                                               "datos (")
                + base.Destino() + QStringLiteral(", paso ") + paso + QStringLiteral(").");
            // A user's login that starts before the tables' owner ever did
            // (or after an update the owner has not started yet) may not
            // lay out the tables: the advice alone, the server's words go to
            // the error log.
            bool sinPermiso = false;
            bool esperaVencida = false;
            for (int i = 0; i < base.Conexion().Errors.Count(); ++i) {
                sinPermiso = sinPermiso
                    || base.Conexion().Errors.Item(i).SqlState == QLatin1String("42501");
                esperaVencida = esperaVencida
                    || base.Conexion().Errors.Item(i).NativeError == db::NativeError::EsperaBloqueo;
            }
            // A table of the program another login keeps from readers
            // (its schema's record, which every start reads, among them):
            // who holds it and what the administrator does about it.
            QString retenida;
            if (esperaVencida && base.motor() == db::Motor::PostgreSQL) {
                QSqlDatabase db = base.baseQt();
                retenida = db::MotivoRetenciones(base.BaseDeDatos, db::QuienRetiene(db));
                // Or the turn of the workstations that lay out the schema.
                if (retenida.isEmpty())
                    retenida = esquema::MotivoTurnoRetenido(base);
            }
            if (!retenida.isEmpty()) {
                g_motivoSinSesion += QStringLiteral("\r\n") + retenida
                    + QStringLiteral(" El programa no se inicia en esta base mientras la retenga.");
            } else if (sinPermiso && base.motor() == db::Motor::PostgreSQL) {
                g_motivoSinSesion += QStringLiteral("\r\nEl login ") + base.Usuario
                    + QStringLiteral(" no puede crear ni cambiar las tablas del programa en esta "
                                     "base: inicie el programa una vez con el login dueño de la "
                                     "base (el que la creó con createdb -O) y luego vuelva a "
                                     "iniciarlo con este.");
            } else {
                g_motivoSinSesion += QStringLiteral("\r\nMotivo: ") + motivos(base);
                const QString dano = db::CompruebaArchivo(base);
                if (!dano.isEmpty())
                    g_motivoSinSesion += QStringLiteral("\r\nEl archivo está dañado: ") + dano;
            }
            anotaSinSesion(base);
            base.Conexion().Errors.Agregar(
                { db::NativeError::Desconocido, g_motivoSinSesion, QString(), QString() });
            return false;
        }

        // Each program user may log in with a login of his own.
        ConcedeObjetosAlGrupo(base);
        // Which any of them may also run a table's counter out with: the
        // owner is told well before it is.
        avisaContadores(base);

        // A damaged file is named as soon as it is found, since its damaged
        // tables would otherwise only look empty. The check reads the whole
        // file, most of the process's work while a large one starts: it
        // runs beside the program once the first window has settled, so that
        // the window's first paint does not wait for it.
        if (base.motor() == db::Motor::SQLite)
            dejaComprobacion(base.RutaArchivo(), base.Destino());

        // A database that can only be read: the user knows before working
        // that nothing will be kept.
        if (base.SoloLectura())
            MsgBox(base.MensajeSoloLectura(), vb::vbExclamation, QStringLiteral("Atención"));

        // 13-14: statistics session, time-out, isolation level. On a server
        // the statistics session is a second log-in (and on a new server the
        // making of its database), which the main program's window need not
        // wait for: it opens once the window has settled, or when something
        // first uses it, and its time-out is applied then.
        if (g_difiereEstadistica && base.motor() == db::Motor::PostgreSQL) {
            TiempoEspera = 360;
            g_estadisticaPendiente = true;
        } else {
            ConectaBaseEstadistica();
        }
        UsuarioSesion = base.Usuario;
        base.Conexion().setCommandTimeout(TiempoEspera);
        base.Conexion().setIsolationLevel(256);
    }

    // 15-21: closing steps, also on later calls; a session without a
    // database name still writes its access-log row.
    if (!base.BaseDeDatos.isEmpty() || base.motor() == db::Motor::SQLite) {
        ConexionReportes = QStringLiteral("DSN=") + base.BaseDeDatos + QStringLiteral("; UID=")
            + base.Usuario + QStringLiteral("; PWD=") + base.Clave;
        Reportes().Carpeta = CarpetaPrograma;
        base.Conexion().setDefaultDatabase(base.BaseDeDatos);
        ClsConsultas &consultas = Consultas();
        consultas.Sesion = &base;
        consultas.ErrorDeLectura = [](db::ClsBaseDatos &s) {
            return MuestraErrorDeBase(s, 18, QStringLiteral("Consultas"));
        };
        consultas.CadenaConexion = base.CadenaConexion();
        consultas.Activa = true;
        consultas.ArchivoConsultas = RutaCatalogoConsultas();
        // One not written is written at the next start; why, in the error log.
        if (QString motivo;
            !QFileInfo::exists(consultas.ArchivoConsultas) && !GeneraCatalogoConsultas(&motivo))
            AnotaLog(QStringLiteral("GeneraCatalogoConsultas"), motivo);
        CargaParametrosGenerales(CarpetaPrograma);
    }
    // The access-log row cannot be written on a read-only database; the
    // user was told so already.
    if (!base.SoloLectura())
        RegistraAcceso(QString());
    esperaComprobacion();
    return true;
}

QString ObtieneLetraComprobante(const QString &CondicionIvaEmpresa,
                                const QString &CondicionIvaCliente)
{
    if (tarvisol::ClsUtilidades::Val(CondicionIvaEmpresa) != 1)
        return QStringLiteral("C");
    return tarvisol::ClsUtilidades::Val(CondicionIvaCliente) <= 2 ? QStringLiteral("A")
                                                                   : QStringLiteral("B");
}

} // namespace ModGlobal
