// Start-up on a company with years of history: the session opened as the
// program opens it and the main window shown and loaded (its calendar, lists
// and day), timed against the statements that start-up ran, replayed bare in
// the same process straight through Qt SQL, and against an empty Qt window.
// Also the statements of one start-up and the memory it needed.
//
//     bench_arranque [ordenes] [eventos] [vueltas]     (default 100000 200000 7)
//
// The user logged in (USR07) sees four other users' agendas. SQLite always;
// PostgreSQL when TARVISOL_TEST_PGHOST (and the other TARVISOL_TEST_PG*
// variables of the tests) name a server.

#include "BaseMedida.h"
#include "Medida.h"
#include "generador/Generador.h"

#include "mainwindow/frmMain.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/FuncionesSQLite.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/ModTarvisol.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "platform/core/ZonaHoraria.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTextStream>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

struct Sentencia
{
    QString sql;
    QVariantList valores;
};

struct Arranque
{
    double sesionMs = 0;
    double ventanaMs = 0;
    bool cargada = false;
};

// One start-up: the session opened and brought up to date, the user logged
// in, the main window shown with everything it loads on showing.
Arranque arranca(const QString &carpeta, const QString &parametro, const QString &usuario,
    QList<Sentencia> *registro)
{
    prueba::ReiniciaProcesoVentana(carpeta);
    if (registro) {
        db::setObservadorSentencias(ModGlobal::BaseDatos(),
            [registro](const QString &sql, const QVariantList &v) {
                *registro << Sentencia { sql, v };
            });
    }
    Arranque a;
    QElapsedTimer reloj;
    reloj.start();
    QString conexion;
    if (!ModGlobal::IniciaSesion(false, parametro, conexion, 3))
        return a;
    ModTarvisol::ActualizarBase();
    ModGlobal::UsuarioSesion = usuario;
    a.sesionMs = reloj.nsecsElapsed() / 1e6;
    reloj.start();
    {
        frmMain w;
        w.show();
        QCoreApplication::processEvents();
        a.cargada = w.Cargado();
        a.ventanaMs = reloj.nsecsElapsed() / 1e6;
        db::setObservadorSentencias(ModGlobal::BaseDatos(), {});
        w.close();
    }
    return a;
}

// The statements of a start-up run bare on the open connection, in one
// transaction rolled back so that the writes among them leave nothing.
double repiteDesnudo(const QList<Sentencia> &registro)
{
    QSqlDatabase base = ModGlobal::BaseDatos().baseQt();
    base.transaction();
    QElapsedTimer reloj;
    reloj.start();
    for (const Sentencia &s : registro)
        medida::sentenciaDesnuda(base, s.sql, s.valores);
    const double ms = reloj.nsecsElapsed() / 1e6;
    base.rollback();
    return ms;
}

// The same on a connection of its own, opened for it (the time to open it
// apart): a start-up opens its connections anew, and on PostgreSQL a new
// server process plans its first statements without the catalogue caches
// that the start-up's own connection has already filled.
std::pair<double, double> repiteDesnudoConexionNueva(const QList<Sentencia> &registro)
{
    const QString nombre = QStringLiteral("bench-desnuda");
    double abrirMs = 0, ms = 0;
    {
        QSqlDatabase base = QSqlDatabase::cloneDatabase(ModGlobal::BaseDatos().baseQt(), nombre);
        QElapsedTimer reloj;
        reloj.start();
        // SQLite's text comparison and functions are the connection's own.
        if (!base.open()
            || (base.driverName() == QLatin1String("QSQLITE")
                && !db::RegistraFuncionesSQLite(base)))
            return { -1, -1 };
        abrirMs = reloj.nsecsElapsed() / 1e6;
        base.transaction();
        reloj.start();
        int fallidas = 0;
        for (const Sentencia &s : registro)
            fallidas += medida::sentenciaDesnuda(base, s.sql, s.valores) < 0 ? 1 : 0;
        ms = reloj.nsecsElapsed() / 1e6;
        base.rollback();
        base.close();
        if (fallidas > 0)
            qWarning("bare replay on a new connection: %d statements failed", fallidas);
    }
    QSqlDatabase::removeDatabase(nombre);
    return { abrirMs, ms };
}

double ventanaVacia()
{
    QElapsedTimer reloj;
    reloj.start();
    QMainWindow w;
    w.resize(1200, 800);
    w.show();
    QCoreApplication::processEvents();
    return reloj.nsecsElapsed() / 1e6;
}

bool corre(const QString &motor, int ordenes, int eventos, int vueltas, QTextStream &out)
{
    QTemporaryDir carpeta;
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out, false))
        return false;
    prueba::ReiniciaProcesoVentana(carpeta.path());
    QString conexion;
    if (!ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3)) {
        out << motor << ": no se pudo abrir la sesión\n";
        return false;
    }
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    generador::Generador g(s);
    generador::OpcionesOrdenes oo;
    oo.ordenes = ordenes;
    oo.tecnicos = 50;
    generador::OpcionesCalendario oc;
    oc.eventos = eventos;
    QElapsedTimer reloj;
    reloj.start();
    // No orders (0) leaves the work-order tables empty.
    const bool conOrdenes = ordenes <= 0 || (g.MaestrosOrdenes(oo) && g.Ordenes(oo));
    if (!conOrdenes || !g.Usuarios(oc) || !g.Calendario(oc)) {
        out << motor << ": " << g.Error() << "\n";
        return false;
    }
    g.Analiza();
    const double generacion = reloj.elapsed() / 1000.0;
    const QString usuario = generador::Generador::Usuario(7);
    // The workstation's technician, as the first start-up of a machine asks.
    ModGlobal::ArchivoIni().GrabaValor(QLatin1String(ModGlobal::ArchivoIniPrograma),
        ModGlobal::ClaveMaquina,
        QStringLiteral("Técnico 7") + QString(50, QLatin1Char(' '))
            + generador::Generador::CodigoTecnico(7),
        QStringLiteral("Verdadero"));

    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = vb::vbYes;
    // One untimed start-up creates what the first one of a day creates.
    arranca(carpeta.path(), b.parametroTexto(), usuario, nullptr);
    ventanaVacia();

    std::vector<double> sesion, ventana, total, desnuda, nueva, abrir, vacia;
    QList<Sentencia> registro;
    bool cargada = true;
    double pico = 0;
    for (int i = 0; i < vueltas; ++i) {
        registro.clear();
        medida::reiniciaPico();
        const double antes = medida::memoriaMB("VmRSS");
        const Arranque a = arranca(carpeta.path(), b.parametroTexto(), usuario, &registro);
        pico = qMax(pico, medida::memoriaMB("VmHWM") - antes);
        cargada = cargada && a.cargada;
        sesion.push_back(a.sesionMs);
        ventana.push_back(a.ventanaMs);
        total.push_back(a.sesionMs + a.ventanaMs);
        // The session is still open on the last start-up's connection.
        QString c;
        ModGlobal::IniciaSesion(false, b.parametroTexto(), c, 3);
        desnuda.push_back(repiteDesnudo(registro));
        const auto [abrirMs, nuevaMs] = repiteDesnudoConexionNueva(registro);
        abrir.push_back(abrirMs);
        nueva.push_back(nuevaMs);
        vacia.push_back(ventanaVacia());
    }
    const double m = medida::mediana(desnuda);
    out << QStringLiteral("| %1 | %2 / %3 | %4 | %5 | %6 | %7 | %8 | %9 |")
               .arg(motor == QLatin1String("sqlite") ? QStringLiteral("SQLite")
                                                     : QStringLiteral("PostgreSQL"))
               .arg(ordenes)
               .arg(eventos)
               .arg(medida::tiempos(sesion), medida::tiempos(ventana), medida::tiempos(total),
                   medida::tiempos(desnuda))
               .arg(m > 0 ? medida::mediana(total) / m : 0, 0, 'f', 2)
               .arg(registro.size())
           << QStringLiteral(" %1 | %2 |\n")
                  .arg(pico, 0, 'f', 1)
                  .arg(medida::tiempos(vacia));
    const double mn = medida::mediana(nueva);
    out << QStringLiteral("bare SQL on a new connection: %1 ms (ratio %2), opening it %3 ms\n")
               .arg(medida::tiempos(nueva))
               .arg(mn > 0 ? medida::mediana(total) / mn : 0, 0, 'f', 2)
               .arg(medida::tiempos(abrir));
    out << QStringLiteral("generated in %1 s; window %2; %3 message boxes; peak %4 MB\n")
               .arg(generacion, 0, 'f', 1)
               .arg(cargada ? QStringLiteral("loaded") : QStringLiteral("NOT loaded"))
               .arg(avisos.mostrados.size())
               .arg(medida::memoriaMB("VmHWM"), 0, 'f', 0);
    QStringList textos;
    for (const auto &m : std::as_const(avisos.mostrados))
        if (!textos.contains(m.texto))
            textos << m.texto;
    for (const QString &t : std::as_const(textos).mid(0, 5))
        out << "  message: " << t.left(120) << "\n";
    out.flush();
    ModGlobal::ReiniciaProceso();
    return cargada;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program itself starts.
    tarvisol::FijaZonaHorariaDelSistema();
    // Settings of the program go to a folder of the run's own.
    QTemporaryDir configuracion;
    qputenv("XDG_CONFIG_HOME", configuracion.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int ordenes = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int eventos = args.size() > 2 ? args.at(2).toInt() : 200000;
    const int vueltas = args.size() > 3 ? args.at(3).toInt() : 7;
    QTextStream out(stdout);
    out << "| engine | orders / events | session ms | window shown and loaded ms | start-up ms "
           "(median / min) | bare SQL ms (median / min) | ratio | statements | memory growth MB "
           "| empty Qt window ms |\n|---|---|---|---|---|---|---|---|---|---|\n";
    out.flush();
    bool bien = corre(QStringLiteral("sqlite"), ordenes, eventos, vueltas, out);
    if (!qEnvironmentVariable("TARVISOL_TEST_PGHOST").isEmpty())
        bien = corre(QStringLiteral("postgresql"), ordenes, eventos, vueltas, out) && bien;
    return bien ? 0 : 1;
}
