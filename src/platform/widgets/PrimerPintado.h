#pragma once

// Start-up measurement for the benchmarks: when the environment holds
// TARVISOL_PRIMER_PINTADO, the process prints the monotonic clock (ns) at the
// moment its main window has been painted for the first time and ends there,
// so that a launcher can time a start from exec to what the user first sees.
// With TARVISOL_PRIMER_PINTADO=asentada it goes on after that line until the
// window has settled (what it loads after its first paint is loaded and
// painted), prints the clock again ("asentada") and ends then. A window that
// loads nothing after its first paint has settled at that paint.
// Header only, so that the benchmarks' minimal Qt program shares it without
// linking anything of the program.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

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

// Where the measured start is.
struct Estado
{
    bool cargaDiferida = false; // the window loads more after its first paint
    bool pintada = false; // the first paint has been printed
    bool asentada = false; // what it loads after that is loaded
};

inline Estado &estado()
{
    static Estado e;
    return e;
}

// Once the events now queued (the repaints of what was just loaded) have
// been handled: the clock, and the end of the process.
inline void ImprimeAsentadaYTermina()
{
    QTimer::singleShot(0, [] {
        ImprimeReloj("asentada");
        ::_exit(0);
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
