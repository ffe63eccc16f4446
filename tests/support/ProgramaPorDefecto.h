#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace prueba {

// A desktop of the test's own while it lives: a default application (one
// that does nothing) for the given types, found through the XDG folders, so
// that a file exported by the program has a program to open it with. The
// previous XDG variables come back at its end.
class ProgramaPorDefecto
{
public:
    explicit ProgramaPorDefecto(const QStringList &tipos)
    {
        const QString datos = m_dir.filePath(QStringLiteral("datos"));
        const QString config = m_dir.filePath(QStringLiteral("config"));
        QDir().mkpath(datos + QStringLiteral("/applications"));
        QDir().mkpath(config);
        QFile app(datos + QStringLiteral("/applications/tarvisol-prueba.desktop"));
        if (app.open(QIODevice::WriteOnly))
            app.write("[Desktop Entry]\nType=Application\nName=Prueba\nExec=true %f\n");
        QByteArray lista = "[Default Applications]\n";
        for (const QString &t : tipos)
            lista += t.toUtf8() + "=tarvisol-prueba.desktop;\n";
        QFile mimeapps(config + QStringLiteral("/mimeapps.list"));
        if (mimeapps.open(QIODevice::WriteOnly))
            mimeapps.write(lista);
        for (int i = 0; i < 4; ++i)
            m_antes[i] = qgetenv(Nombres[i]);
        // The system's folders stay after ours: the file types are read
        // from them.
        const QByteArray sistemaDatos
            = m_antes[3].isEmpty() ? QByteArray("/usr/local/share:/usr/share") : m_antes[3];
        const QByteArray sistemaConfig = m_antes[1].isEmpty() ? QByteArray("/etc/xdg") : m_antes[1];
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", config.toLocal8Bit() + ':' + sistemaConfig);
        qputenv("XDG_DATA_HOME", datos.toLocal8Bit());
        qputenv("XDG_DATA_DIRS", datos.toLocal8Bit() + ':' + sistemaDatos);
    }
    ~ProgramaPorDefecto()
    {
        for (int i = 0; i < 4; ++i) {
            if (m_antes[i].isNull())
                qunsetenv(Nombres[i]);
            else
                qputenv(Nombres[i], m_antes[i]);
        }
    }
    ProgramaPorDefecto(const ProgramaPorDefecto &) = delete;
    ProgramaPorDefecto &operator=(const ProgramaPorDefecto &) = delete;

    // The types of the program's exports.
    static QStringList Exportaciones()
    {
        return { QStringLiteral("text/html"),
            QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") };
    }

private:
    static constexpr const char *Nombres[4]
        = { "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS" };
    QTemporaryDir m_dir;
    QByteArray m_antes[4];
};

} // namespace prueba
