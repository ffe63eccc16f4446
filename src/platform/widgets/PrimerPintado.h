#pragma once

// Start-up measurement for the benchmarks: when the environment holds
// TARVISOL_PRIMER_PINTADO, the process prints the monotonic clock (ns) at the
// moment its main window has been painted for the first time and ends there,
// so that a launcher can time a start from exec to what the user first sees.
// With TARVISOL_PRIMER_PINTADO=asentada it goes on after that line until the
// window has settled (what it loads after its first paint is loaded and
// painted, and the work it then releases has been run), prints the clock
// again ("asentada"), and goes on until the work left running after that
// (AnunciaTrabajoDiferido) has ended and a short quiet spell has passed: it
// then prints the clock ("inactiva") and the longest the window took to
// answer from its first paint on ("usable", in ms: the event loop is pinged
// every few milliseconds and the longest lateness of a ping kept) and ends.
// A window that loads nothing after its first paint has settled at that
// paint.
// Header only, so that the benchmarks' minimal Qt program shares it without
// linking anything of the program.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <QtGlobal>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace tarvisol {

namespace medida_arranque {

// The monotonic clock, in nanoseconds, on its own line after `etiqueta`.
inline void ImprimeReloj(const char *etiqueta)
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::printf("%s %lld\n", etiqueta, static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    std::fflush(stdout);
}

inline bool HastaAsentada()
{
    return qEnvironmentVariable("TARVISOL_PRIMER_PINTADO") == QLatin1String("asentada");
}

inline qint64 relojNs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// How often the event loop is pinged, and how long it must stay quiet
// after the last work before the window counts as idle.
constexpr int IntervaloPingMs = 5;
constexpr int QuietudMs = 300;

// Where the measured start is.
struct Estado
{
    bool cargaDiferida = false; // the window loads more after its first paint
    bool pintada = false; // the first paint has been printed
    bool asentada = false; // what it loads after that is loaded
    bool asentadaImpresa = false;
    int trabajos = 0; // work still running after the window settled
    qint64 ultimoPing = 0; // ns
    qint64 maximaEspera = 0; // ns: the longest lateness of a ping
    QTimer *ping = nullptr;
    QTimer *quietud = nullptr;
    qint64 inactiva = 0; // ns: when the last work ended
};

inline Estado &estado()
{
    static Estado e;
    return e;
}

// Once settled and with no work left running: after a quiet spell, the
// clock, the longest wait, and the end of the process.
inline void TerminaSiInactiva()
{
    Estado &e = estado();
    if (!e.asentadaImpresa || e.trabajos > 0)
        return;
    if (!e.quietud) {
        e.quietud = new QTimer(QCoreApplication::instance());
        e.quietud->setSingleShot(true);
        QObject::connect(e.quietud, &QTimer::timeout, [] {
            Estado &x = estado();
            if (x.trabajos > 0)
                return;
            std::printf("inactiva %lld\nusable %.1f\n", static_cast<long long>(x.inactiva),
                x.maximaEspera / 1e6);
            std::fflush(stdout);
            ::_exit(0);
        });
    }
    e.inactiva = relojNs();
    e.quietud->start(QuietudMs);
}

// From the first paint on, a ping of the event loop every few milliseconds;
// how much later than asked each comes is how long input would have waited.
inline void EmpiezaPing()
{
    Estado &e = estado();
    if (e.ping)
        return;
    e.ultimoPing = relojNs();
    e.ping = new QTimer(QCoreApplication::instance());
    e.ping->setTimerType(Qt::PreciseTimer);
    QObject::connect(e.ping, &QTimer::timeout, [] {
        Estado &x = estado();
        const qint64 ahora = relojNs();
        x.maximaEspera = qMax(x.maximaEspera, ahora - x.ultimoPing - IntervaloPingMs * 1000000LL);
        x.ultimoPing = ahora;
    });
    e.ping->start(IntervaloPingMs);
}

// Once the events now queued (the repaints of what was just loaded) have
// been handled: the clock; the process ends once the window is idle.
inline void ImprimeAsentadaYTermina()
{
    QTimer::singleShot(0, [] {
        ImprimeReloj("asentada");
        estado().asentadaImpresa = true;
        TerminaSiInactiva();
    });
}

} // namespace medida_arranque

class MedidaPrimerPintado : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (!m_visto && evento->type() == QEvent::Paint && objeto->isWidgetType()
            && static_cast<QWidget *>(objeto)->window()->inherits("QMainWindow")) {
            m_visto = true;
            // The paint event is delivered before its widgets are drawn and
            // flushed; a zero timer fires once that cycle has ended.
            QTimer::singleShot(0, [] {
                medida_arranque::ImprimeReloj("primer-pintado");
                medida_arranque::Estado &e = medida_arranque::estado();
                e.pintada = true;
                if (!medida_arranque::HastaAsentada())
                    ::_exit(0);
                medida_arranque::EmpiezaPing();
                if (!e.cargaDiferida || e.asentada)
                    medida_arranque::ImprimeAsentadaYTermina();
            });
        }
        return false;
    }

private:
    bool m_visto = false;
};

// Installs the measurement on the application when the environment asks for it.
inline void InstalaMedidaPrimerPintado()
{
    if (qEnvironmentVariableIsSet("TARVISOL_PRIMER_PINTADO"))
        QCoreApplication::instance()->installEventFilter(
            new MedidaPrimerPintado(QCoreApplication::instance()));
}

// A window that loads more after its first paint says so before it is shown
// (AnunciaCargaDiferida) and, when measured until it settles, calls
// VentanaAsentada once that loading is done.
inline void AnunciaCargaDiferida()
{
    medida_arranque::estado().cargaDiferida = true;
}

// Work released once the window has settled that goes on beside it (a
// session opened on another thread, a check of the file): the start is
// not idle before each AnunciaTrabajoDiferido has had its
// TrabajoDiferidoHecho. Nothing when the start is not measured.
inline bool MidiendoArranque()
{
    return medida_arranque::HastaAsentada();
}

inline void AnunciaTrabajoDiferido()
{
    if (MidiendoArranque())
        ++medida_arranque::estado().trabajos;
}

inline void TrabajoDiferidoHecho()
{
    if (!MidiendoArranque())
        return;
    medida_arranque::Estado &e = medida_arranque::estado();
    if (e.trabajos > 0)
        --e.trabajos;
    medida_arranque::TerminaSiInactiva();
}

inline void VentanaAsentada()
{
    medida_arranque::Estado &e = medida_arranque::estado();
    if (e.asentada || !medida_arranque::HastaAsentada())
        return;
    e.asentada = true;
    // Before the first paint, that paint ends the measurement.
    if (e.pintada)
        medida_arranque::ImprimeAsentadaYTermina();
}

} // namespace tarvisol
