#include "session/ModTarvisol.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QApplication>
#include <QWidget>

using namespace tarvisol;

namespace ModTarvisol {

int Main(const std::function<QWidget *()> &ventanaPrincipal)
{
    QString conexion;
    if (!ModGlobal::IniciaSesion(false, QString(), conexion, 3)) {
        // Say why before ending: a silent exit leaves the user guessing.
        const db::ErroresConexion &errores = ModGlobal::BaseDatos().Conexion().Errors;
        const QString detalle = errores.Count() > 0 ? errores.Item(errores.Count() - 1).Description
                                                    : QString();
        MsgBox(QStringLiteral("No se pudo conectar con la base de datos.\r\n") + detalle,
               vb::vbCritical, QStringLiteral("Atención"));
        return 1;
    }
    ActualizarBase();
    QWidget *ventana = ventanaPrincipal();
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->show();
    QApplication::restoreOverrideCursor();
    return QApplication::exec();
}

} // namespace ModTarvisol
