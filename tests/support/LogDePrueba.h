#pragma once

// The error log of a test, in a folder of its own: TEMP is set so that the
// log goes to TMP, which names the folder; both are unset again at the end.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace prueba {

class LogDePrueba
{
public:
    LogDePrueba()
    {
        qputenv("TEMP", "x");
        qputenv("TMP", m_carpeta.path().toUtf8());
    }
    ~LogDePrueba()
    {
        qunsetenv("TEMP");
        qunsetenv("TMP");
    }
    LogDePrueba(const LogDePrueba &) = delete;
    LogDePrueba &operator=(const LogDePrueba &) = delete;

    // What the log holds ("" when nothing was written).
    QString Lee() const
    {
        QFile f(QDir(m_carpeta.path()).filePath(QStringLiteral("JXERR.LOG")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_carpeta;
};

} // namespace prueba
