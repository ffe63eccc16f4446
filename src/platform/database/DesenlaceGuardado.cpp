#include "platform/database/DesenlaceGuardado.h"

namespace tarvisol::db {

QString TextoGuardadoPerdido(const QString &motivo)
{
    return motivo + QStringLiteral(" La operación en curso no se guardó.");
}

QString TextoGuardadoIncierto(const QString &destino)
{
    return QStringLiteral("No se sabe si los cambios se guardaron: se perdió la conexión con el "
                          "servidor de la base de datos (")
        + destino
        + QStringLiteral(") mientras los confirmaba, y no se pudo averiguar si llegaron a "
                         "guardarse.\nPuede que se hayan guardado: cuando el servidor vuelva a "
                         "responder, vuelva a abrir lo que estaba guardando (o actualice la "
                         "lista) y compruebe si los cambios ya figuran antes de guardarlos otra "
                         "vez, para que no queden dos veces.");
}

} // namespace tarvisol::db
