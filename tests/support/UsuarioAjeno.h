#pragma once

// While it lives, this thread reaches files as another user would, one who
// owns none of the test's files: what the test's user (root) may write,
// that user may not. The folders on the way to `alcanza` let that user
// pass (they keep their other rights) and are given back their modes at
// the end. Only where the test runs as root; Activo() false elsewhere, and
// the test skips.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prueba {

class UsuarioAjeno
{
public:
    static constexpr unsigned Uid = 65534; // nobody

    explicit UsuarioAjeno(const QString &alcanza)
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
        ::setfsgid(Uid);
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
        for (const auto &[ruta, modo] : std::as_const(m_modos))
            ::chmod(ruta.constData(), modo);
        m_modos.clear();
    }

private:
    bool m_activo = false;
    QList<QPair<QByteArray, mode_t>> m_modos;
};

} // namespace prueba
