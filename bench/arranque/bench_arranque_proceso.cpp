// Start-up as the user waits for it: the program started as a new process,
// from the moment it is launched to its main window's first paint, and on to
// the moment the window has settled (what it loads after its first paint,
// the calendar, the reminders and the schedules check, loaded and painted),
// beside a minimal Qt Widgets program (ventana_minima) started the same way,
// the two alternating in the same run. Each prints the monotonic clock at its
// first paint and once settled (TARVISOL_PRIMER_PINTADO=asentada), and once
// idle (the work released by the settled window ended, the statistics
// session's opening and the file check among them) the longest the window
// took to answer from its first paint on ("usable"); the minimal program has
// settled at its first paint.
//
//     bench_arranque_proceso TARVISOL TARVISOL-EJEMPLO EMPRESA.sql VENTANA-MINIMA
//                            [vueltas] [ordenes] [eventos] [motor]
//
// The company is the sample one, loaded into a new embedded database in a
// folder of the run's own (HOME and the XDG folders point there); with
// `ordenes` (and `eventos`) above 0 it is instead a new company that the
// benchmark generator fills with that many work orders (and calendar
// events), on the embedded database or, with `motor` "postgresql", in a new
// database of the server the tests' variables name (TARVISOL_TEST_PGHOST...),
// which the program is given on its command line. The children see the
// display of the environment (DISPLAY, or QT_QPA_PLATFORM).

#include "generador/Generador.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/ModTarvisol.h"
#include "support/BaseDePrueba.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <cstdlib>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace tarvisol;

namespace {

double ahoraMs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Inicio
{
    double pintado = -1; // ms from the launch to the first paint; -1: none
    double asentada = -1; // ms from the launch to the window settled
    double inactiva = -1; // ms from the launch to the window idle
    double usable = -1; // ms: the longest the window took to answer after its first paint
};

// Starts `programa` (with `argumento`, when there is one) and waits for its
// first paint and for the window to settle.
Inicio inicia(const QByteArray &programa, const QByteArray &argumento,
    const std::vector<QByteArray> &entorno)
{
    Inicio r;
    int tubo[2];
    if (pipe(tubo) != 0)
        return r;
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&acciones, tubo[0]);
    std::vector<char *> env;
    for (const QByteArray &e : entorno)
        env.push_back(const_cast<char *>(e.constData()));
    env.push_back(nullptr);
    char *argv[] = { const_cast<char *>(programa.constData()),
        argumento.isEmpty() ? nullptr : const_cast<char *>(argumento.constData()), nullptr };
    pid_t pid = 0;
    const double inicio = ahoraMs();
    const int e = posix_spawn(&pid, programa.constData(), &acciones, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&acciones);
    close(tubo[1]);
    if (e != 0) {
        close(tubo[0]);
        return r;
    }
    QByteArray salida;
    pollfd p { tubo[0], POLLIN, 0 };
    const double limite = inicio + 120000;
    const auto completa = [&salida] {
        const int i = int(salida.indexOf("usable "));
        return i >= 0 && salida.indexOf('\n', i) > i;
    };
    while (!completa()) {
        const int espera = int(limite - ahoraMs());
        if (espera <= 0)
            break;
        // A signal (the child ending) may cut a wait or a read short.
        const int listos = poll(&p, 1, espera);
        if (listos < 0 && errno == EINTR)
            continue;
        if (listos <= 0)
            break;
        char buf[512];
        const ssize_t n = read(tubo[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        salida.append(buf, int(n));
    }
    close(tubo[0]);
    int estado = 0;
    if (waitpid(pid, &estado, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &estado, 0);
    }
    const auto reloj = [&salida, inicio](const QByteArray &etiqueta) {
        const int i = int(salida.indexOf(etiqueta + ' '));
        if (i < 0)
            return -1.0;
        const QByteArray ns = salida.mid(i + etiqueta.size() + 1).split('\n').value(0).trimmed();
        return ns.toLongLong() / 1e6 - inicio;
    };
    r.pintado = reloj("primer-pintado");
    r.asentada = reloj("asentada");
    r.inactiva = reloj("inactiva");
    const int u = int(salida.indexOf("usable "));
    if (u >= 0)
        r.usable = salida.mid(u + 7).split('\n').value(0).trimmed().toDouble();
    // A build that measures no waits (an older one) ends at its settled mark.
    if (r.asentada < 0)
        r.pintado = -1;
    return r;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString tiempos(const std::vector<double> &v)
{
    const double m = v.empty() ? 0 : *std::min_element(v.begin(), v.end());
    return QStringLiteral("%1 / %2").arg(mediana(v), 0, 'f', 1).arg(m, 0, 'f', 1);
}

// The median and the largest: a wait the user meets now and then counts.
QString esperas(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty())
        return QStringLiteral("—");
    const double m = *std::max_element(v.begin(), v.end());
    return QStringLiteral("%1 / %2").arg(mediana(v), 0, 'f', 1).arg(m, 0, 'f', 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr,
            "uso: bench_arranque_proceso TARVISOL TARVISOL-EJEMPLO EMPRESA.sql VENTANA-MINIMA "
            "[vueltas] [ordenes] [eventos] [motor]\n");
        return 2;
    }
    const QByteArray programa = argv[1];
    const QByteArray ejemplo = argv[2];
    const QByteArray empresa = argv[3];
    const QByteArray minima = argv[4];
    const int vueltas = argc > 5 ? atoi(argv[5]) : 11;
    const int ordenes = argc > 6 ? atoi(argv[6]) : 0;
    const int eventos = argc > 7 ? atoi(argv[7]) : 0;
    const bool postgres = argc > 8 && qstrcmp(argv[8], "postgresql") == 0;

    // The children's environment: this one's, with a home of the run's own
    // (TARVISOL_BENCH_CASA names one that is kept, to profile a start by hand).
    QTemporaryDir temporal;
    const QString casaFija = qEnvironmentVariable("TARVISOL_BENCH_CASA");
    const QString casa = casaFija.isEmpty() ? temporal.path() : casaFija;
    QDir().mkpath(casa);
    const QByteArray raiz = casa.toUtf8();
    std::vector<QByteArray> entorno;
    for (char **e = environ; *e; ++e) {
        const QByteArray v(*e);
        if (!v.startsWith("HOME=") && !v.startsWith("XDG_") && !v.startsWith("TARVISOL_PRIMER"))
            entorno.push_back(v);
    }
    entorno.push_back("HOME=" + raiz);
    entorno.push_back("XDG_CONFIG_HOME=" + raiz + "/config");
    entorno.push_back("XDG_DATA_HOME=" + raiz + "/data");
    entorno.push_back("XDG_CACHE_HOME=" + raiz + "/cache");
    entorno.push_back("XDG_RUNTIME_DIR=" + raiz + "/run");
    QDir(casa).mkpath(QStringLiteral("run"));
    QFile::setPermissions(casa + QStringLiteral("/run"), QFile::ReadOwner
            | QFile::WriteOwner | QFile::ExeOwner);

    // This process loads the data as the children will find it.
    for (const QByteArray &v : entorno)
        if (v.startsWith("HOME=") || v.startsWith("XDG_"))
            qputenv(v.left(v.indexOf('=')).constData(), v.mid(v.indexOf('=') + 1));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvisol"));
    QTextStream out(stdout);

    // The loader runs in this process's environment (the run's home, offscreen).
    // Generated orders go into a company of their own: the generator's
    // technicians and statuses would clash with the sample company's.
    if (ordenes <= 0 && eventos <= 0
        && std::system(qPrintable(QStringLiteral("'%1' '%2' >/dev/null")
                                   .arg(QString::fromLocal8Bit(ejemplo),
                                       QString::fromLocal8Bit(empresa))))
        != 0) {
        out << "the sample company could not be loaded\n";
        return 1;
    }
    // A PostgreSQL company: a new database on the tests' server, dropped at the end.
    std::unique_ptr<prueba::BaseDePrueba> basePg;
    QByteArray argumento;
    if (postgres) {
        if (ordenes <= 0 && eventos <= 0) {
            out << "a PostgreSQL company is generated: give the orders\n";
            return 2;
        }
        basePg = std::make_unique<prueba::BaseDePrueba>(QStringLiteral("postgresql"));
        if (!basePg->valida()) {
            out << "no PostgreSQL database (TARVISOL_TEST_PGHOST...)\n";
            return 1;
        }
        argumento = basePg->parametroTexto().toUtf8();
    }
    if (ordenes > 0 || eventos > 0) {
        QString conexion;
        if (!ModGlobal::IniciaSesion(false, QString::fromUtf8(argumento), conexion, 3)) {
            out << "no session on the sample company\n";
            return 1;
        }
        generador::Generador g(ModGlobal::BaseDatos());
        generador::OpcionesOrdenes oo;
        oo.ordenes = ordenes;
        generador::OpcionesCalendario oc;
        oc.eventos = eventos;
        const bool bien = (ordenes <= 0 || (g.MaestrosOrdenes(oo) && g.Ordenes(oo)))
            && (eventos <= 0 || (g.Usuarios(oc) && g.Calendario(oc)));
        g.Analiza();
        ModGlobal::ReiniciaProceso();
        if (!bien) {
            out << "generation failed: " << g.Error() << "\n";
            return 1;
        }
    }

    entorno.push_back("TARVISOL_PRIMER_PINTADO=asentada");
    // One untimed start of each: the first start of a day writes what later
    // ones find, and the page cache holds both programs' libraries.
    const Inicio primero = inicia(programa, argumento, entorno);
    inicia(minima, QByteArray(), entorno);
    if (primero.pintado < 0) {
        out << "the program did not paint its main window\n";
        return 1;
    }
    // TARVISOL_BENCH_OTRO names another build of the program (the one before
    // a change, say), started in the same rounds and given a line of its own.
    const QByteArray otro = qgetenv("TARVISOL_BENCH_OTRO");
    if (!otro.isEmpty())
        inicia(otro, argumento, entorno);
    std::vector<double> tPrograma, tAsentada, tMinima, cocientes, cocientesAsentada;
    std::vector<double> tInactiva, tUsable, tOtroInactiva, tOtroUsable;
    std::vector<double> tOtro, tOtroAsentada, cocientesOtro, cocientesOtroAsentada;
    int fallidos = 0;
    for (int i = 0; i < vueltas; ++i) {
        const Inicio m = inicia(minima, QByteArray(), entorno);
        const bool otroPrimero = i % 2 == 1;
        const bool hayOtro = !otro.isEmpty();
        const Inicio antes = hayOtro && otroPrimero ? inicia(otro, argumento, entorno) : Inicio();
        const Inicio p = inicia(programa, argumento, entorno);
        const Inicio o = hayOtro && !otroPrimero ? inicia(otro, argumento, entorno) : antes;
        if (hayOtro && o.pintado >= 0 && m.pintado >= 0) {
            tOtro.push_back(o.pintado);
            tOtroAsentada.push_back(o.asentada);
            tOtroInactiva.push_back(o.inactiva);
            tOtroUsable.push_back(o.usable);
            cocientesOtro.push_back(o.pintado / m.pintado);
            cocientesOtroAsentada.push_back(o.asentada / m.pintado);
        }
        if (m.pintado < 0 || p.pintado < 0) {
            // A loaded machine's X server now and then refuses a connection;
            // the round is repeated, a start that keeps failing ends the run.
            if (++fallidos > vueltas)
                return 1;
            --i;
            continue;
        }
        tMinima.push_back(m.pintado);
        tPrograma.push_back(p.pintado);
        tAsentada.push_back(p.asentada);
        tInactiva.push_back(p.inactiva);
        tUsable.push_back(p.usable);
        cocientes.push_back(p.pintado / m.pintado);
        cocientesAsentada.push_back(p.asentada / m.pintado);
    }
    out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 |\n")
               .arg(ordenes > 0 ? QStringLiteral("generated, %1 orders, %2 events")
                                      .arg(ordenes)
                                      .arg(eventos)
                                : QStringLiteral("sample company"),
                   postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"),
                   tiempos(tPrograma), tiempos(tAsentada), tiempos(tMinima),
                   QString::number(mediana(tPrograma) / mediana(tMinima), 'f', 2),
                   QString::number(mediana(cocientes), 'f', 2),
                   QString::number(mediana(cocientesAsentada), 'f', 2))
               .arg(esperas(tUsable), tiempos(tInactiva));
    if (!tOtro.empty())
        out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 |\n")
                   .arg(QStringLiteral("the other build (TARVISOL_BENCH_OTRO)"),
                       postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"),
                       tiempos(tOtro), tiempos(tOtroAsentada), tiempos(tMinima),
                       QString::number(mediana(tOtro) / mediana(tMinima), 'f', 2),
                       QString::number(mediana(cocientesOtro), 'f', 2),
                       QString::number(mediana(cocientesOtroAsentada), 'f', 2))
                   .arg(esperas(tOtroUsable), tiempos(tOtroInactiva));
    if (fallidos)
        out << fallidos << " rounds repeated: a start did not reach its first paint\n";
    return 0;
}
