/*
 * Builds the path of the lookup catalogue by joining its fixed file name to the database layer's
 * data folder.
 */
#include "mainwindow/catalogo/CatalogoConsultas.h"

#include "platform/database/ClsBaseDatos.h"

#include <QDir>

namespace ModGlobal {

QString RutaCatalogoConsultas()
{
    return QDir(tarvisol::db::ClsBaseDatos::CarpetaDatos()).filePath(QStringLiteral("consultas.jxw"));
}

void GeneraCatalogoConsultas()
{
}

} // namespace ModGlobal
