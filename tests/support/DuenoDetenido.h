#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace prueba {

// Another process that takes a file's exclusive lock and stops (SIGSTOP)
// while it holds it, as a program stopped or hung in the middle of its write
// does. It is ended with the object, or by Suelta.
class DuenoDetenido
{
public:
    explicit DuenoDetenido(const QString &ruta)
        : m_ruta(QFile::encodeName(ruta))
    {
        int tomado[2];
        if (::pipe(tomado) != 0)
            return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Stopped again whenever it is let go on (a group left without its
            // leader's parent gets a hang-up and a go-on): only the test ends it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::signal(SIGHUP, SIG_IGN);
            const int fd = ::open(m_ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(tomado[1], "x", 1) == 1)
                for (;;)
                    ::raise(SIGSTOP);
            ::_exit(0);
        }
        ::close(tomado[1]);
        char c = 0;
        if (pid > 0 && ::read(tomado[0], &c, 1) == 1) {
            m_pid = pid;
        } else if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(tomado[0]);
    }
    ~DuenoDetenido() { Suelta(); }
    DuenoDetenido(const DuenoDetenido &) = delete;
    DuenoDetenido &operator=(const DuenoDetenido &) = delete;

    bool Tomado() const { return m_pid > 0; }

    // Ends the process; true once the lock can be taken again (whoever in
    // this process still waited for it has let it go).
    bool Suelta()
    {
        if (m_pid <= 0)
            return true;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
        for (QDeadlineTimer limite(30000); !limite.hasExpired(); QThread::msleep(10)) {
            const int fd = ::open(m_ruta.constData(), O_RDWR | O_CLOEXEC);
            const bool libre = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (fd >= 0)
                ::close(fd);
            if (libre)
                return true;
        }
        return false;
    }

private:
    QByteArray m_ruta;
    pid_t m_pid = 0;
};

} // namespace prueba
