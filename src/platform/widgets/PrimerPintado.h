#pragma once

// Start-up measurement for the benchmarks: when the environment holds
// TARVISOL_PRIMER_PINTADO, the process prints the monotonic clock (ns) at the
// moment its main window has been painted for the first time and ends there,
// so that a launcher can time a start from exec to what the user first sees.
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
                timespec t {};
                clock_gettime(CLOCK_MONOTONIC, &t);
                std::printf("primer-pintado %lld\n",
                    static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
                std::fflush(stdout);
                ::_exit(0);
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

} // namespace tarvisol
