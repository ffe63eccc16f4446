// The tasks tab as the user waits for it, on generated databases of many
// work orders with their task lines and statuses, two sizes in one run.
//
// First table, the logic: the rows of the task list and the summary grid
// beside it read, filled and painted in widgets of their own, timed against
// the statements one load runs, recorded through the session's observer and
// replayed bare through Qt SQL (prepared, bound, every value read). Pending
// tasks (the tab's default) and finished tasks, at most 500 rows, all
// technicians.
//
// Second table, the tab in the real main window: the window built, shown
// and settled first (that is the start-up's), then the tasks tab chosen, as
// a click on it does, and the clock stopped once the list's rows have been
// painted and flushed (the tab's first paint), and again once the summary,
// which the tab fills after that paint, has been filled, painted and flushed.
// Against the statements the choice of the tab ran before it returned (the
// list's) and those run after (the summary's), replayed bare in the same
// rounds. From the choice until the summary has been painted the event loop
// is pinged every few milliseconds: the longest lateness of a ping, the
// choice itself included, is the longest a click or a key would have waited
// ("usable"). A new window each round: the tab reads its list the first
// time it is chosen. The window is drawn on the display of the environment
// (DISPLAY; offscreen when there is none, or as QT_QPA_PLATFORM says).
//
// Third table, what the user waits for at the click: each round a new
// process (this program again, with --clic) opens the session and the main
// window as the program does (the program's own style, the window maximised
// on the screen), waits until the start is idle, then clicks the tasks tab
// on its tab bar (a mouse press and release, through xdotool on an X
// display, else QTest's events to the tab bar) while the event loop is
// pinged every few milliseconds: the longest lateness of a ping from the
// click until the summary has been painted is the first click's longest
// wait; the tab is then left and clicked again (a later click), timed the
// same way until its page has been painted and a short quiet spell passed.
//
//     bench_lista_tareas [ordenes[,ordenes...]] [vueltas] [procesos]
//         (default 10000,100000 7 5; with TARVISOL_BENCH_SOLO_CLIC=1 only
//         the third table; with TARVISOL_BENCH_EVENTOS=1 each round's events
//         over a few milliseconds while a click is timed, with their
//         thread's CPU time, on standard error; with TARVISOL_BENCH_CAPTURA
//         a PNG path, the display's picture after the first click)
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

#include "BaseMedida.h"
#include "Grabacion.h"
#include "Medida.h"
#include "generador/Generador.h"

#include "mainwindow/frmMain.h"
#include "platform/core/ZonaHoraria.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "platform/widgets/IconosDiferidos.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "tasks/lists/ListaTareas.h"
#include "tasks/lists/ResumenTareas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

QString nombreMotor(const QString &motor)
{
    return motor == QLatin1String("sqlite") ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

// A generated company: the engine's throw-away database with the program's
// session open on it, as the program opens it, its data and settings in a
// folder of the run's own.
struct Empresa
{
    explicit Empresa(const QString &motor)
        : base(motor)
    {
    }
    prueba::BaseDePrueba base;
    QTemporaryDir carpeta;
    double generacion = 0; // seconds
};

std::unique_ptr<Empresa> generaEmpresa(const QString &motor, int cuantas, QTextStream &out)
{
    auto e = std::make_unique<Empresa>(motor);
    if (!medida::AbreBase(e->base, motor, out, false))
        return nullptr;
    prueba::ReiniciaProcesoVentana(e->carpeta.path());
    if (!prueba::IniciaSesion(e->base.parametroTexto())) {
        out << motor << ": no se pudo abrir la sesión: " << ModGlobal::MotivoSinSesion() << "\n";
        return nullptr;
    }
    // The file check the session leaves for later reads the whole file:
    // done before anything is timed.
    ModGlobal::EsperaComprobacionArchivo();
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    generador::Generador g(base);
    generador::OpcionesOrdenes o;
    o.ordenes = cuantas;
    // The task lines get their order's start and, when the order is
    // finished, an end a day later; priorities 1 to 4 and a rich additional
    // text on every fifth line: written as they are generated, in the
    // generator's large transactions.
    o.tareasCompletas = true;
    QElapsedTimer reloj;
    reloj.start();
    if (!g.MaestrosOrdenes(o) || !g.Ordenes(o)) {
        out << motor << ": " << g.Error() << "\n";
        return nullptr;
    }
    tareas::PreparaColumnasTareas(base);
    base.Ejecutar(QStringLiteral("ANALYZE"));
    e->generacion = reloj.elapsed() / 1000.0;
    return e;
}

// ---- The logic: list and summary in widgets of their own -------------------

// What the user waits for: the rows read, listed and painted, the summary
// read, filled and painted.
// `msResumen` gets the part of it the summary's read and fill took.
int carga(QTreeWidget &lista, QTableWidget &resumen, const tareas::FiltroTareas &f,
    const QDateTime &ahora, double *msResumen = nullptr)
{
    const tareas::ResultadoTareas r = tareas::LeeTareas(f, ahora);
    tareas::LlenaListaTareas(&lista, r, f);
    QElapsedTimer reloj;
    reloj.start();
    tareas::LlenaResumen(&resumen, tareas::LeeResumen(f));
    if (msResumen)
        *msResumen = reloj.nsecsElapsed() / 1e6;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    lista.repaint();
    resumen.repaint();
    return r.error ? -1 : int(r.filas.size());
}

bool mideLogica(const Empresa &e, int cuantas, int vueltas, QTextStream &out)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    QTreeWidget lista;
    lista.resize(1200, 600);
    QTableWidget resumen;
    resumen.resize(236, 600);
    tareas::InicializaListTareas(nullptr, &lista, tareas::ModoPendientes, QStringLiteral("Matricula:"));
    lista.show();
    resumen.show();
    QCoreApplication::processEvents();
    const QDateTime ahora = QDateTime::currentDateTime();

    bool bien = true;
    for (const int modo : { int(tareas::ModoPendientes), int(tareas::ModoFinalizadas) }) {
        tareas::FiltroTareas f; // the tab's defaults: no filter, 500 rows
        f.modo = modo;
        // One untimed load warms the caches and records its statements.
        const quint64 antes = base.SentenciasEjecutadas();
        int filas = 0;
        const medida::Sentencias registro
            = medida::GrabaSentencias(base, [&] { filas = carga(lista, resumen, f, ahora); });
        const quint64 sentencias = base.SentenciasEjecutadas() - antes;
        auto desnuda = [&] { medida::CorreDesnudas(base, registro); };
        desnuda();

        std::vector<double> sql;
        std::vector<double> pantalla;
        std::vector<double> soloResumen;
        QElapsedTimer reloj;
        for (int i = 0; i < vueltas; ++i) {
            reloj.start();
            desnuda();
            sql.push_back(reloj.nsecsElapsed() / 1e6);
            reloj.restart();
            double msResumen = 0;
            carga(lista, resumen, f, ahora, &msResumen);
            pantalla.push_back(reloj.nsecsElapsed() / 1e6);
            soloResumen.push_back(msResumen);
            QCoreApplication::processEvents();
        }
        const double mSql = medida::mediana(sql);
        const double mPantalla = medida::mediana(pantalla);
        out << QStringLiteral("| %1 | %2 | %3 | %4 s | %5 | %6 ms | %7 ms | %8 | %9 | %10 ms |\n")
                   .arg(nombreMotor(e.base.motor))
                   .arg(modo == tareas::ModoPendientes ? QStringLiteral("pending")
                                                      : QStringLiteral("finished"))
                   .arg(cuantas)
                   .arg(e.generacion, 0, 'f', 1)
                   .arg(filas)
                   .arg(medida::tiempos(sql))
                   .arg(medida::tiempos(pantalla))
                   .arg(mSql > 0 ? mPantalla / mSql : 0, 0, 'f', 2)
                   .arg(sentencias)
                   .arg(medida::tiempos(soloResumen));
        out.flush();
        bien = bien && filas > 0;
    }
    return bien;
}

// ---- The tab in the main window -------------------------------------------

// Watches the tab's two grids once the tab has been chosen: the first paint
// of the list's rows, and the first paint of the summary once it has been
// filled. A paint event reaches a grid before it is drawn and the window
// flushed: the clock is read when the window's paint cycle that drew it
// (the update request the window handles) has ended.
class Marcas : public QObject
{
public:
    Marcas(frmMain &ventana, QTreeWidget &lista, QTableWidget &resumen)
        : m_ventana(ventana)
        , m_lista(lista)
        , m_resumen(resumen)
    {
        m_lista.viewport()->installEventFilter(this);
        m_resumen.viewport()->installEventFilter(this);
    }

    void arranca()
    {
        reloj.start();
        m_midiendo = true;
    }
    // The tab's choice has returned (its list is read in a later event).
    void listaLlena()
    {
        eleccion = reloj.nsecsElapsed() / 1e6;
        m_listaLlena = true;
    }
    // The window has ended a paint cycle.
    void cicloTerminado()
    {
        const double ms = reloj.nsecsElapsed() / 1e6;
        if (m_pintadaLista && primerPintado < 0)
            primerPintado = ms;
        if (m_pintadoResumen && resumenPintado < 0)
            resumenPintado = ms;
    }
    bool terminado() const { return primerPintado >= 0 && resumenPintado >= 0; }

    QElapsedTimer reloj;
    double eleccion = -1; // ms until the tab's choice returned
    double primerPintado = -1; // ms from the tab's choice
    double resumenPintado = -1;
    bool listaAntesQueResumen = false; // the list was painted before the summary was read

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::Paint || !m_midiendo || !m_listaLlena)
            return false;
        // The tab's page is painted before its list is read: the list's
        // first paint is the first once it has been read.
        if (objeto == m_lista.viewport() && !m_pintadaLista && !m_ventana.ListaPendiente()) {
            m_pintadaLista = true;
            listaAntesQueResumen = m_ventana.ResumenPendiente();
        } else if (objeto == m_resumen.viewport() && m_pintadaLista
            && !m_ventana.ResumenPendiente()) {
            m_pintadoResumen = true;
        }
        return false;
    }

private:
    frmMain &m_ventana;
    QTreeWidget &m_lista;
    QTableWidget &m_resumen;
    bool m_midiendo = false;
    bool m_listaLlena = false;
    bool m_pintadaLista = false;
    bool m_pintadoResumen = false;
};

// The main window, telling the marks when it has handled an update request:
// its widgets drawn and the window flushed.
class VentanaMedida : public frmMain
{
public:
    Marcas *marcas = nullptr;

protected:
    bool event(QEvent *evento) override
    {
        const bool r = frmMain::event(evento);
        if (marcas && evento->type() == QEvent::UpdateRequest)
            marcas->cicloTerminado();
        return r;
    }
};

// Pings the event loop every few milliseconds and keeps the longest
// lateness of a ping: how long input would have waited at worst.
class Pulso
{
public:
    static constexpr int IntervaloMs = 5;

    Pulso()
    {
        m_temporizador.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_temporizador, &QTimer::timeout, [this] {
            const qint64 ahora = m_reloj.nsecsElapsed();
            m_maxima = qMax(m_maxima, ahora - m_ultimo - IntervaloMs * 1000000LL);
            m_ultimo = ahora;
        });
    }
    void empieza()
    {
        m_reloj.start();
        m_ultimo = 0;
        m_maxima = 0;
        m_temporizador.start(IntervaloMs);
    }
    double termina()
    {
        m_temporizador.stop();
        // The wait that was still running when it ended counts too.
        const qint64 ahora = m_reloj.nsecsElapsed();
        m_maxima = qMax(m_maxima, ahora - m_ultimo - IntervaloMs * 1000000LL);
        return m_maxima / 1e6;
    }

private:
    QTimer m_temporizador;
    QElapsedTimer m_reloj;
    qint64 m_ultimo = 0;
    qint64 m_maxima = 0;
};

struct Apertura
{
    double usable = -1; // ms: the longest wait of the window from the choice on
    double eleccion = -1;
    double primerPintado = -1;
    double resumenPintado = -1;
    bool listaAntesQueResumen = false;
    int filas = 0;
    int filasResumen = 0;
};

// Handles the events a shown window has pending until it has been quiet for
// a while (its deferred loading, its repaints).
void asienta(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// What is timed: the tasks tab chosen, as a click on it does, and the events
// handled until its summary has been painted. A function of its own, so that
// a profiler can collect it alone (callgrind's --toggle-collect).
[[gnu::noinline]] double eligePestana(frmMain &w, Marcas &m, const std::function<void()> &elegida)
{
    Pulso pulso;
    pulso.empieza();
    m.arranca();
    w.SSTabInforme()->setCurrentIndex(frmMain::TabTareas);
    m.listaLlena();
    elegida();
    // Waiting for events as the window's own loop does (the pings wake it).
    // With TARVISOL_BENCH_CAPTURA (a PNG file's path) the display's picture
    // of the window is kept once while its summary is being read.
    static QString captura = qEnvironmentVariable("TARVISOL_BENCH_CAPTURA");
    while (!m.terminado() && m.reloj.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!captura.isEmpty() && m.primerPintado >= 0 && w.ResumenPendiente()
            && m.reloj.elapsed() > m.primerPintado + 150) {
            // The display's own picture (ImageMagick's import), and the
            // window's as Qt draws it.
            QProcess::execute(QStringLiteral("import"),
                { QStringLiteral("-window"), QStringLiteral("root"), captura });
            w.grab().save(QString(captura).replace(QLatin1String(".png"), QLatin1String("-qt.png")));
            captura.clear();
        }
    }
    return pulso.termina();
}

// One opening of the tasks tab in a new main window. With `lista` and
// `resumen`, the statements the choice of the tab runs until it returns, and
// those it runs after it, until the summary has been painted.
Apertura abrePestana(medida::Sentencias *lista = nullptr, medida::Sentencias *resumen = nullptr)
{
    Apertura a;
    VentanaMedida w;
    w.resize(1400, 800);
    w.show();
    QElapsedTimer espera;
    espera.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && espera.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    w.Cargado();
    // The window places itself from the workstation's settings (by default
    // near the screen's lower right corner, mostly off a small display): on
    // the display whole, at the size asked for.
    w.setGeometry(QRect(0, 0, 1400, 800));
    asienta(100);
    auto *arbol = w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
    auto *grilla = w.findChild<QTableWidget *>(QStringLiteral("MsfgTarea"));
    if (!arbol || !grilla)
        return a;
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    medida::Sentencias *destino = lista;
    if (lista)
        db::setObservadorSentencias(base, [&destino](const QString &sql, const QVariantList &v) {
            destino->append({ sql, v });
        });
    Marcas m(w, *arbol, *grilla);
    w.marcas = &m;
    a.usable = eligePestana(w, m, [&] { destino = resumen; });
    // The summary is read on a session of its own: its statements are
    // those of the same read on this one.
    if (resumen)
        tareas::LeeResumen(w.FiltroDeTareas());
    if (lista)
        db::setObservadorSentencias(base, {});
    w.marcas = nullptr;
    a.eleccion = m.eleccion;
    a.primerPintado = m.primerPintado;
    a.resumenPintado = m.resumenPintado;
    a.listaAntesQueResumen = m.listaAntesQueResumen;
    a.filas = arbol->topLevelItemCount();
    a.filasResumen = grilla->rowCount();
    w.close();
    return a;
}

// What a tab's opening is against, per size of the company.
struct FilaPestana
{
    int ordenes = 0;
    double primerPintado = 0; // median ms
    double piso = 0; // median ms of the list's statements bare
};

bool midePestana(const Empresa &e, int cuantas, int vueltas, QTextStream &out,
    std::vector<FilaPestana> &filas)
{
    ClsBaseDatos &base = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = vb::vbYes;
    // One untimed opening warms the caches and records the statements; the
    // window's start leaves the file check for after its loading: done now.
    medida::Sentencias lista, resumen;
    const Apertura primera = abrePestana(&lista, &resumen);
    ModGlobal::EsperaComprobacionArchivo();
    // Replayed in a transaction rolled back, so that a write among them
    // would leave nothing (the layouts the tab saves go to the INI file).
    int fallidas = 0;
    auto desnudas = [&](const medida::Sentencias &lote) {
        QSqlDatabase q = base.baseQt();
        q.transaction();
        for (const auto &[sql, valores] : lote)
            fallidas += medida::sentenciaDesnuda(q, sql, valores) < 0 ? 1 : 0;
        q.rollback();
    };
    // With TARVISOL_BENCH_SENTENCIAS, the statements of the opening.
    if (qEnvironmentVariableIsSet("TARVISOL_BENCH_SENTENCIAS")) {
        for (const auto &[sql, valores] : std::as_const(lista))
            out << "  list: " << QString(sql).simplified().left(140) << "\n";
        for (const auto &[sql, valores] : std::as_const(resumen))
            out << "  summary: " << QString(sql).simplified().left(140) << "\n";
    }
    medida::Sentencias todas = lista;
    todas.append(resumen);
    desnudas(lista);
    desnudas(todas);
    fallidas = 0;

    std::vector<double> pisoLista, pisoTodas, eleccion, pintado, resumido, usable;
    bool antes = true;
    bool completas = primera.primerPintado >= 0 && primera.resumenPintado >= 0;
    QElapsedTimer reloj;
    for (int i = 0; i < vueltas; ++i) {
        reloj.start();
        desnudas(lista);
        pisoLista.push_back(reloj.nsecsElapsed() / 1e6);
        reloj.restart();
        desnudas(todas);
        pisoTodas.push_back(reloj.nsecsElapsed() / 1e6);
        const Apertura a = abrePestana();
        completas = completas && a.primerPintado >= 0 && a.resumenPintado >= 0;
        antes = antes && a.listaAntesQueResumen;
        eleccion.push_back(a.eleccion);
        pintado.push_back(a.primerPintado);
        resumido.push_back(a.resumenPintado);
        usable.push_back(a.usable);
    }
    const double mLista = medida::mediana(pisoLista);
    const double mTodas = medida::mediana(pisoTodas);
    const double mPintado = medida::mediana(pintado);
    out << QStringLiteral("| %1 | %2 | %3 s | %4 | %5 | %6 + %7 | %8 ms (%9) | %10 ms | %11 |")
               .arg(nombreMotor(e.base.motor))
               .arg(cuantas)
               .arg(e.generacion, 0, 'f', 1)
               .arg(primera.filas)
               .arg(primera.filasResumen)
               .arg(lista.size())
               .arg(resumen.size())
               .arg(medida::tiempos(pintado))
               .arg(medida::mediana(eleccion), 0, 'f', 1)
               .arg(medida::tiempos(pisoLista))
               .arg(mLista > 0 ? mPintado / mLista : 0, 0, 'f', 2)
        << QStringLiteral(" %1 ms | %2 ms | %3 | %4 | %5 / %6 ms |\n")
               .arg(medida::tiempos(resumido))
               .arg(medida::tiempos(pisoTodas))
               .arg(mTodas > 0 ? medida::mediana(resumido) / mTodas : 0, 0, 'f', 2)
               .arg(!completas ? QStringLiteral("NOT PAINTED")
                       : antes ? QStringLiteral("yes")
                               : QStringLiteral("NO"))
               .arg(medida::mediana(usable), 0, 'f', 1)
               .arg(usable.empty() ? 0 : *std::max_element(usable.begin(), usable.end()), 0, 'f', 1);
    if (fallidas > 0 || !avisos.mostrados.isEmpty())
        out << QStringLiteral("  (%1 bare statements failed; %2 message boxes: %3)\n")
                   .arg(fallidas)
                   .arg(avisos.mostrados.size())
                   .arg(avisos.mostrados.isEmpty() ? QString()
                                                   : avisos.mostrados.first().texto.left(120));
    out.flush();
    filas.push_back({ cuantas, mPintado, mLista });
    return completas && primera.filas > 0;
}

// ---- The first click of a fresh process ----------------------------------

// With TARVISOL_BENCH_EVENTOS, the application notes the events that took
// longer than a few milliseconds while a click is measured (on stderr):
// where the window's waits go.
class AplicacionMedida : public QApplication
{
public:
    using QApplication::QApplication;
    bool midiendo = false;
    QElapsedTimer reloj; // from the start of the measurement

    bool notify(QObject *receptor, QEvent *evento) override
    {
        if (!midiendo || m_profundidad > 0) {
            if (!midiendo || m_profundidad > 3)
                return QApplication::notify(receptor, evento);
            ++m_profundidad;
            QElapsedTimer t;
            t.start();
            const int tipo = evento->type();
            // Read before: the event may delete its receiver.
            const QByteArray nombre = receptor->metaObject()->className() + QByteArray(" ")
                + receptor->objectName().toUtf8();
            const bool r = QApplication::notify(receptor, evento);
            const double ms = t.nsecsElapsed() / 1e6;
            --m_profundidad;
            if (ms > 4)
                std::fprintf(stderr, "evento %*s%d %s %.1f ms\n", m_profundidad * 2, "", tipo,
                    nombre.constData(), ms);
            return r;
        }
        ++m_profundidad;
        QElapsedTimer t;
        t.start();
        timespec inicio {};
        clock_gettime(CLOCK_MONOTONIC, &inicio);
        timespec cpu0 {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
        const int tipo = evento->type();
        const QByteArray nombre = receptor->metaObject()->className() + QByteArray(" ")
            + receptor->objectName().toUtf8();
        const bool r = QApplication::notify(receptor, evento);
        const double ms = t.nsecsElapsed() / 1e6;
        timespec cpu1 {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
        const double cpu = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
        --m_profundidad;
        if (ms > 3)
            std::fprintf(stderr, "evento %d %s %.1f ms, CPU %.1f ms (a los %.1f ms, %ld.%06ld)\n",
                tipo, nombre.constData(), ms, cpu, (t.msecsSinceReference() - reloj.msecsSinceReference()) * 1.0,
                long(inicio.tv_sec), long(inicio.tv_nsec / 1000));
        return r;
    }

private:
    int m_profundidad = 0;
};

AplicacionMedida *aplicacion()
{
    return static_cast<AplicacionMedida *>(QCoreApplication::instance());
}

// Runs the event loop for `ms`, idle when nothing comes (the threads the
// window released keep the cores to themselves).
void reposa(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

// A click on the tab `indice` of the window's tabs: a mouse press and a
// release at the tab's middle, through the X server when it can be.
void clicEnPestana(frmMain &w, int indice)
{
    QTabBar *barra = w.SSTabInforme()->tabBar();
    const QPoint centro = barra->tabRect(indice).center();
    static const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !xdotool.isEmpty()) {
        const QPoint global = barra->mapToGlobal(centro);
        QProcess::startDetached(xdotool,
            { QStringLiteral("mousemove"), QString::number(global.x()),
                QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1") });
        return;
    }
    // From the event loop, as an event the window receives.
    QTimer::singleShot(0, barra, [barra, centro] {
        QTest::mousePress(barra, Qt::LeftButton, {}, centro);
        QTest::mouseRelease(barra, Qt::LeftButton, {}, centro);
    });
}

// Notes when the tab bar receives the mouse's press.
class Pulsacion : public QObject
{
public:
    Pulsacion(QObject *barra, const QElapsedTimer &reloj)
        : m_reloj(reloj)
    {
        barra->installEventFilter(this);
    }
    double ms = -1; // on the clock given, when the press came

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::MouseButtonPress && ms < 0)
            ms = m_reloj.nsecsElapsed() / 1e6;
        return false;
    }

private:
    const QElapsedTimer &m_reloj;
};

// The process of one round (--clic): the program's start, its first click on
// the tasks tab and a later one; prints one line "clic" with the figures.
int correClic(const QString &parametro, const QString &carpeta)
{
    tarvisol::InstalaIconosDiferidos();
    prueba::ReiniciaProcesoVentana(carpeta);
    if (!prueba::IniciaSesion(parametro)) {
        std::printf("error no se pudo abrir la sesión: %s\n",
            qPrintable(ModGlobal::MotivoSinSesion()));
        return 2;
    }
    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = vb::vbYes;
    VentanaMedida w;
    w.show();
    QElapsedTimer espera;
    espera.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && espera.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The window asks to be maximised; the virtual display has no window
    // manager to do it: done as one would.
    if (QScreen *pantalla = w.screen())
        w.setGeometry(pantalla->availableGeometry());
    // The start idle: its loading after the first paint, the work it
    // releases, the toolbars' icons read, as before a user's first click.
    reposa(3000);
    auto *arbol = w.findChild<QTreeWidget *>(QStringLiteral("LvwDiario"));
    auto *grilla = w.findChild<QTableWidget *>(QStringLiteral("MsfgTarea"));
    if (!arbol || !grilla) {
        std::printf("error sin lista\n");
        return 2;
    }
    QTabBar *barra = w.SSTabInforme()->tabBar();

    // The first click, until the summary has been painted.
    Marcas m(w, *arbol, *grilla);
    w.marcas = &m;
    Pulso pulso;
    pulso.empieza();
    m.arranca();
    m.listaLlena();
    Pulsacion pulsada(barra, m.reloj);
    const bool eventos = qEnvironmentVariableIsSet("TARVISOL_BENCH_EVENTOS");
    aplicacion()->midiendo = eventos;
    aplicacion()->reloj.start();
    clicEnPestana(w, frmMain::TabTareas);
    while (!m.terminado() && m.reloj.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double primera = pulso.termina();
    aplicacion()->midiendo = false;
    if (eventos)
        std::fprintf(stderr, "-- primer clic: lista %.1f, resumen %.1f ms tras la pulsación\n",
            m.primerPintado - pulsada.ms, m.resumenPintado - pulsada.ms);
    w.marcas = nullptr;
    // With TARVISOL_BENCH_CAPTURA (a PNG file's path), the display's picture.
    const QString captura = qEnvironmentVariable("TARVISOL_BENCH_CAPTURA");
    if (!captura.isEmpty() && w.screen())
        w.screen()->grabWindow(0).save(captura);
    if (!m.terminado() || pulsada.ms < 0
        || w.SSTabInforme()->currentIndex() != frmMain::TabTareas) {
        std::printf("error el clic no abrió la pestaña\n");
        return 2;
    }
    const int filas = arbol->topLevelItemCount();
    const int filasResumen = grilla->rowCount();
    reposa(500);

    // A later click: away to the work orders, then back to the tasks; the
    // page painted and a quiet spell after it.
    clicEnPestana(w, frmMain::TabOrdenes);
    espera.restart();
    while (w.SSTabInforme()->currentIndex() != frmMain::TabOrdenes && espera.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    reposa(800);
    if (!captura.isEmpty() && w.screen())
        w.screen()->grabWindow(0).save(
            QString(captura).replace(QLatin1String(".png"), QLatin1String("-ordenes.png")));
    QElapsedTimer reloj;
    reloj.start();
    Pulsacion otra(barra, reloj);
    pulso.empieza();
    aplicacion()->midiendo = eventos;
    clicEnPestana(w, frmMain::TabTareas);
    while ((otra.ms < 0 || w.SSTabInforme()->currentIndex() != frmMain::TabTareas)
        && reloj.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    reposa(300);
    const double despues = pulso.termina();
    aplicacion()->midiendo = false;
    if (!captura.isEmpty() && w.screen())
        w.screen()->grabWindow(0).save(
            QString(captura).replace(QLatin1String(".png"), QLatin1String("-despues.png")));
    std::printf("clic %.1f %.1f %.1f %d %d %.1f\n", primera, m.primerPintado - pulsada.ms,
        m.resumenPintado - pulsada.ms, filas, filasResumen, despues);
    std::fflush(stdout);
    w.close();
    return 0;
}

// Runs `procesos` rounds of correClic on a generated company.
bool mideClics(const Empresa &e, int cuantas, int procesos, QTextStream &out)
{
    std::vector<double> primera, lista, resumen, despues;
    int filas = 0, filasResumen = 0, fallidos = 0;
    QString error;
    for (int i = 0; i < procesos; ++i) {
        QTemporaryDir carpeta;
        QProcess p;
        // TARVISOL_BENCH_ENVOLTORIO: a command the round's process runs under
        // (a profiler), its arguments split at blanks.
        QStringList orden = qEnvironmentVariable("TARVISOL_BENCH_ENVOLTORIO")
                                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        orden << QCoreApplication::applicationFilePath() << QStringLiteral("--clic")
              << e.base.parametroTexto() << carpeta.path();
        p.start(orden.takeFirst(), orden);
        if (!p.waitForFinished(240000)) {
            p.kill();
            p.waitForFinished();
        }
        const QByteArray errores = p.readAllStandardError();
        if (qEnvironmentVariableIsSet("TARVISOL_BENCH_EVENTOS"))
            for (const QByteArray &l : errores.split('\n'))
                if (l.startsWith("evento") || l.startsWith("--"))
                    std::fprintf(stderr, "%s\n", l.constData());
        const QStringList lineas
            = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        bool leida = false;
        for (const QString &l : lineas) {
            const QStringList c = l.split(QLatin1Char(' '));
            if (c.value(0) == QLatin1String("clic") && c.size() == 7) {
                primera.push_back(c.at(1).toDouble());
                lista.push_back(c.at(2).toDouble());
                resumen.push_back(c.at(3).toDouble());
                filas = c.at(4).toInt();
                filasResumen = c.at(5).toInt();
                despues.push_back(c.at(6).toDouble());
                leida = true;
            } else if (c.value(0) == QLatin1String("error")) {
                error = l;
            }
        }
        if (!leida) {
            ++fallidos;
            if (error.isEmpty())
                error = QStringLiteral("exit %1 (%2): ")
                            .arg(p.exitCode())
                            .arg(p.exitStatus() == QProcess::CrashExit ? "crash" : "normal")
                    + QString::fromUtf8(errores).right(300);
        }
    }
    auto maximo = [](const std::vector<double> &v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    out << QStringLiteral(
        "| %1 | %2 | %3 | **%4** / %5 ms | %6 ms | %7 ms | %8 / %9 ms | %10 | %11 |")
               .arg(nombreMotor(e.base.motor))
               .arg(cuantas)
               .arg(primera.size())
               .arg(medida::mediana(primera), 0, 'f', 1)
               .arg(maximo(primera), 0, 'f', 1)
               .arg(medida::tiempos(lista))
               .arg(medida::tiempos(resumen))
               .arg(medida::mediana(despues), 0, 'f', 1)
               .arg(maximo(despues), 0, 'f', 1)
               .arg(filas)
               .arg(filasResumen);
    if (fallidos > 0)
        out << QStringLiteral(" (%1 rounds failed: %2)").arg(fallidos).arg(error.simplified());
    out << "\n";
    out.flush();
    return fallidos == 0 && !primera.empty();
}

// The offscreen platform's warning for every window shown says nothing
// about the figures.
QtMessageHandler g_avisos = nullptr;

void sinAvisoDePlataforma(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (texto.contains(QLatin1String("propagateSizeHints")))
        return;
    if (g_avisos)
        g_avisos(tipo, contexto, texto);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(tipo, contexto, texto)));
}

} // namespace

int main(int argc, char **argv)
{
    // As the program itself starts.
    tarvisol::FijaZonaHorariaDelSistema();
    // Settings of the program go to a folder of the run's own.
    QTemporaryDir configuracion;
    qputenv("XDG_CONFIG_HOME", configuracion.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AplicacionMedida app(argc, argv);
    g_avisos = qInstallMessageHandler(sinAvisoDePlataforma);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--clic"))
        return correClic(args.at(2), args.at(3));
    const bool soloClic = qEnvironmentVariableIntValue("TARVISOL_BENCH_SOLO_CLIC") == 1;
    const int procesos = args.size() > 3 ? args.at(3).toInt() : 5;
    QList<int> tamanos;
    for (const QString &t : (args.size() > 1 ? args.at(1) : QStringLiteral("10000,100000"))
                                .split(QLatin1Char(','), Qt::SkipEmptyParts))
        tamanos << t.toInt();
    std::sort(tamanos.begin(), tamanos.end());
    const int vueltas = args.size() > 2 ? args.at(2).toInt() : 7;

    QStringList motores { QStringLiteral("sqlite") };
    if (!qEnvironmentVariable("TARVISOL_TEST_PGHOST").isEmpty())
        motores << QStringLiteral("postgresql");
    // Both tables are printed at the end, each size's company generated once.
    QString logica, pestana, planas, clics;
    QTextStream outLogica(&logica), outPestana(&pestana), outPlanas(&planas), outClics(&clics);
    QTextStream err(stderr);
    bool bien = true;
    for (const QString &motor : std::as_const(motores)) {
        std::vector<FilaPestana> filas;
        for (const int cuantas : std::as_const(tamanos)) {
            const std::unique_ptr<Empresa> e = generaEmpresa(motor, cuantas, outLogica);
            if (!e) {
                bien = false;
                continue;
            }
            err << nombreMotor(motor) << ", " << cuantas << " orders generated in "
                << QString::number(e->generacion, 'f', 1) << " s\n";
            err.flush();
            if (!soloClic) {
                bien = mideLogica(*e, cuantas, vueltas, outLogica) && bien;
                bien = midePestana(*e, cuantas, vueltas, outPestana, filas) && bien;
            }
            bien = mideClics(*e, cuantas, procesos, outClics) && bien;
            ModGlobal::ReiniciaProceso();
        }
        // The target: the tab's first paint as flat as its list's statements.
        if (filas.size() > 1 && filas.front().primerPintado > 0 && filas.front().piso > 0) {
            const FilaPestana &a = filas.front();
            const FilaPestana &b = filas.back();
            outPlanas << QStringLiteral("%1: first paint at %2 orders / at %3: %4 (its list's "
                                        "statements bare: %5)\n")
                             .arg(nombreMotor(motor))
                             .arg(b.ordenes)
                             .arg(a.ordenes)
                             .arg(b.primerPintado / a.primerPintado, 0, 'f', 2)
                             .arg(b.piso / a.piso, 0, 'f', 2);
        }
    }
    QTextStream out(stdout);
    out << "| engine | tasks | orders | generation | rows listed | bare SQL ms | list and "
           "summary ms | ratio (medians) | statements per load | of which the summary |\n"
           "|---|---|---|---|---|---|---|---|---|---|\n"
        << logica << "\n"
        << "The tasks tab in the main window (chosen, its list painted; its summary after), drawn on "
        << QGuiApplication::platformName() << ":\n\n"
           "| engine | orders | generation | rows listed | summary rows | statements (list + "
           "summary) | first paint ms (of it, the tab chosen) | list's statements bare ms | ratio | summary filled and "
           "painted ms | all statements bare ms | ratio | list painted before the summary | "
           "usable: longest wait from the choice to the summary painted (median / largest) |\n"
           "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n"
        << pestana << "\n"
        << planas << "\n"
        << "The first click on the tasks tab of a fresh process (each round a new process, the "
           "window maximised, drawn on "
        << QGuiApplication::platformName()
        << "), and a later click after leaving the tab; times from the tab bar's mouse press:\n\n"
           "| engine | orders | processes | first click: longest wait from the click to the "
           "summary painted (median / largest) | list's rows painted | summary painted | later "
           "click: longest wait (median / largest) | rows listed | summary rows |\n"
           "|---|---|---|---|---|---|---|---|---|\n"
        << clics;
    return bien ? 0 : 1;
}
