// Start-up as the user waits for it: the program started as a new process,
// from the moment it is launched to its main window's first paint, beside a
// minimal Qt Widgets program (ventana_minima) started the same way, the two
// alternating in the same run. Each prints the monotonic clock at its first
// paint (TARVISOL_PRIMER_PINTADO) and ends there.
//
//     bench_arranque_proceso TARVISOL TARVISOL-EJEMPLO EMPRESA.sql VENTANA-MINIMA
//                            [vueltas] [ordenes] [eventos]
//
// The company is the sample one, loaded into a new embedded database in a
// folder of the run's own (HOME and the XDG folders point there); with
// `ordenes` (and `eventos`) above 0 it is instead a new company that the
// benchmark generator fills with that many work orders (and calendar events). The children see the display of the
// environment (DISPLAY, or QT_QPA_PLATFORM).

#include "generador/Generador.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/ModTarvisol.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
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

// Starts `programa` and waits for its first paint: the milliseconds from the
// launch, or -1 when it ended or stalled without painting.
double primerPintado(const QByteArray &programa, const std::vector<QByteArray> &entorno)
{
    int tubo[2];
    if (pipe(tubo) != 0)
        return -1;
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&acciones, tubo[0]);
    std::vector<char *> env;
    for (const QByteArray &e : entorno)
        env.push_back(const_cast<char *>(e.constData()));
    env.push_back(nullptr);
    char *argv[] = { const_cast<char *>(programa.constData()), nullptr };
    pid_t pid = 0;
    const double inicio = ahoraMs();
    const int r = posix_spawn(&pid, programa.constData(), &acciones, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&acciones);
    close(tubo[1]);
    if (r != 0) {
        close(tubo[0]);
        return -1;
    }
    QByteArray salida;
    pollfd p { tubo[0], POLLIN, 0 };
    const double limite = inicio + 60000;
    while (!salida.contains('\n') || !salida.contains("primer-pintado")) {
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
    const int i = int(salida.indexOf("primer-pintado "));
    if (i < 0)
        return -1;
    const QByteArray ns = salida.mid(i + 15).split('\n').value(0).trimmed();
    return ns.toLongLong() / 1e6 - inicio;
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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr,
            "uso: bench_arranque_proceso TARVISOL TARVISOL-EJEMPLO EMPRESA.sql VENTANA-MINIMA "
            "[vueltas] [ordenes] [eventos]\n");
        return 2;
    }
    const QByteArray programa = argv[1];
    const QByteArray ejemplo = argv[2];
    const QByteArray empresa = argv[3];
    const QByteArray minima = argv[4];
    const int vueltas = argc > 5 ? atoi(argv[5]) : 11;
    const int ordenes = argc > 6 ? atoi(argv[6]) : 0;
    const int eventos = argc > 7 ? atoi(argv[7]) : 0;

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
    if (ordenes > 0 || eventos > 0) {
        QString conexion;
        if (!ModGlobal::IniciaSesion(false, QString(), conexion, 3)) {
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

    entorno.push_back("TARVISOL_PRIMER_PINTADO=1");
    // One untimed start of each: the first start of a day writes what later
    // ones find, and the page cache holds both programs' libraries.
    const double primero = primerPintado(programa, entorno);
    primerPintado(minima, entorno);
    if (primero < 0) {
        out << "the program did not paint its main window\n";
        return 1;
    }
    std::vector<double> tPrograma, tMinima, cocientes;
    int fallidos = 0;
    for (int i = 0; i < vueltas; ++i) {
        const double m = primerPintado(minima, entorno);
        const double p = primerPintado(programa, entorno);
        if (m < 0 || p < 0) {
            // A loaded machine's X server now and then refuses a connection;
            // the round is repeated, a start that keeps failing ends the run.
            if (++fallidos > vueltas)
                return 1;
            --i;
            continue;
        }
        tMinima.push_back(m);
        tPrograma.push_back(p);
        cocientes.push_back(p / m);
    }
    const double minPrograma = *std::min_element(tPrograma.begin(), tPrograma.end());
    const double minMinima = *std::min_element(tMinima.begin(), tMinima.end());
    out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
               .arg(ordenes > 0 ? QStringLiteral("generated, %1 orders, %2 events")
                                      .arg(ordenes)
                                      .arg(eventos)
                                : QStringLiteral("sample company"),
                   tiempos(tPrograma), tiempos(tMinima),
                   QString::number(mediana(tPrograma) / mediana(tMinima), 'f', 2),
                   QString::number(mediana(cocientes), 'f', 2),
                   QString::number(minPrograma / minMinima, 'f', 2));
    if (fallidos)
        out << fallidos << " rounds repeated: a start did not reach its first paint\n";
    return 0;
}
