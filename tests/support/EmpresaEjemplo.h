#pragma once

// The sample company a newcomer starts with, loaded as the run script loads
// it: the loader the build makes, run over the company's script, for a test
// program whose CMake calls tarvisol_usa_empresa_ejemplo (which names both).

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace prueba {

// Loads the sample company into a new embedded database under `datos` (the
// desktop's data folder) and opens the program's session on it. Why it
// could not, empty when the session is open.
inline QString AbreEmpresaEjemplo(const QString &datos)
{
    QProcess carga;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), datos);
    carga.setProcessEnvironment(env);
    carga.setProcessChannelMode(QProcess::MergedChannels);
    carga.start(QStringLiteral(CARGA_EJEMPLO), { QStringLiteral(EMPRESA_EJEMPLO) });
    if (!carga.waitForFinished(120000))
        return QStringLiteral("La carga de la empresa de ejemplo no terminó");
    if (carga.exitStatus() != QProcess::NormalExit || carga.exitCode() != 0)
        return QString::fromLocal8Bit(carga.readAll());
    tarvisol::db::ClsBaseDatos::setCarpetaDatos(QDir(datos).filePath(QStringLiteral("tarvisol")));
    QString conexion;
    if (!ModGlobal::IniciaSesion(false, QString(), conexion, 3))
        return QStringLiteral("Sin sesión en la empresa de ejemplo: ")
            + ModGlobal::MotivoSinSesion();
    return QString();
}

} // namespace prueba
