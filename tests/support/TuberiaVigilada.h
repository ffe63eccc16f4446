#pragma once

// A pipe (FIFO) at a reader's name, watched while it lives: a reader that
// opened it and waits for a writer is let go (the pipe is opened for
// writing and closed again, so that it reads its end) and the wait is
// told. A reader that looks before it opens never opens it, and never
// waits: the test needs no clock to see the difference.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prueba {

class TuberiaVigilada
{
public:
    explicit TuberiaVigilada(const QString &ruta)
        : m_ruta(QFile::encodeName(ruta))
    {
        m_hecha = ::mkfifo(m_ruta.constData(), 0666) == 0;
        if (!m_hecha)
            return;
        m_vigia = std::thread([this] {
            while (!m_fin) {
                // Opens only while a reader has it open.
                const int fd = ::open(m_ruta.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_espero = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~TuberiaVigilada()
    {
        m_fin = true;
        if (m_vigia.joinable())
            m_vigia.join();
    }
    TuberiaVigilada(const TuberiaVigilada &) = delete;
    TuberiaVigilada &operator=(const TuberiaVigilada &) = delete;

    // Whether the pipe could be made.
    bool Hecha() const { return m_hecha; }
    // Whether a reader opened it and waited for a writer.
    bool Espero() const { return m_espero; }

private:
    QByteArray m_ruta;
    bool m_hecha = false;
    std::atomic<bool> m_fin { false };
    std::atomic<bool> m_espero { false };
    std::thread m_vigia;
};

} // namespace prueba
