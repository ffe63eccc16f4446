#pragma once

// While it lives, this thread reaches files as another user would, one who
// owns none of the test's files: what the test's user (root) may write,
// that user may not. The folders on the way to `alcanza` let that user
// pass (they keep their other rights) and are given back their modes at
// the end. Only where the test runs as root; Activo() false elsewhere, and
// the test skips.
//
// The users and groups are the machine's own (a Debian system has them
// all): nobody, who owns nothing; daemon, another user who owns files of
// the test's; and the group users, which nobody joins where a test says so
// (daemon is not in it either).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

#include <grp.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prueba {

// The folders on the way to `alcanza` let every user pass while it lives
// (they keep their other rights), and get their modes back at its end. As
// root only.
class PasoParaTodos
{
public:
    explicit PasoParaTodos(const QString &alcanza)
    {
        if (::geteuid() != 0)
            return;
        for (QString c = QFileInfo(alcanza).absoluteFilePath(); c != QLatin1String("/");
             c = QFileInfo(c).absolutePath()) {
            const QByteArray ruta = QFile::encodeName(c);
            struct stat st {};
            if (::stat(ruta.constData(), &st) == 0 && !(st.st_mode & S_IXOTH)
                && ::chmod(ruta.constData(), (st.st_mode & 07777) | S_IXOTH) == 0)
                m_modos.append({ ruta, st.st_mode & 07777 });
        }
    }
    ~PasoParaTodos() { Termina(); }
    PasoParaTodos(const PasoParaTodos &) = delete;
    PasoParaTodos &operator=(const PasoParaTodos &) = delete;

    void Termina()
    {
        for (const auto &[ruta, modo] : std::as_const(m_modos))
            ::chmod(ruta.constData(), modo);
        m_modos.clear();
    }

private:
    QList<QPair<QByteArray, mode_t>> m_modos;
};

class UsuarioAjeno
{
public:
    static constexpr unsigned Uid = 65534; // nobody
    static constexpr unsigned OtroDueno = 1; // daemon
    static constexpr unsigned GrupoCompartido = 100; // users

    // In `grupo` (his own by default) besides.
    explicit UsuarioAjeno(const QString &alcanza, unsigned grupo = Uid)
        : m_paso(alcanza)
    {
        if (::geteuid() != 0)
            return;
        ::setfsgid(grupo);
        ::setfsuid(Uid);
        // Read back: the call tells only the value before.
        m_activo = unsigned(::setfsuid(unsigned(-1))) == Uid;
    }
    ~UsuarioAjeno() { Termina(); }
    UsuarioAjeno(const UsuarioAjeno &) = delete;
    UsuarioAjeno &operator=(const UsuarioAjeno &) = delete;

    bool Activo() const { return m_activo; }
    void Termina()
    {
        if (::geteuid() != 0)
            return;
        ::setfsuid(0);
        ::setfsgid(0);
        m_activo = false;
        m_paso.Termina();
    }

    // Makes `proceso` run as that user, a member of `grupo` too: a process
    // of his own, as another workstation's user would run the program.
    static void ComoEl(QProcess &proceso, unsigned grupo = Uid)
    {
        proceso.setChildProcessModifier([grupo] {
            const gid_t grupos[] = { gid_t(grupo) };
            if (::setgroups(1, grupos) != 0 || ::setgid(Uid) != 0 || ::setuid(Uid) != 0)
                ::_exit(127);
        });
    }

private:
    PasoParaTodos m_paso;
    bool m_activo = false;
};

} // namespace prueba
