#include "session/ModTarvisol.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

using namespace tarvisol;

namespace ModTarvisol {

int Main(const std::function<QWidget *()> &ventanaPrincipal)
{
    QString conexion;
    if (!ModGlobal::IniciaSesion(false, QString(), conexion, 3)) {
        // Say why before ending: a silent exit leaves the user guessing. The
        // program ends normally, never by a signal, with a status that tells
        // a script it did not start.
        MsgBox(ModGlobal::MotivoSinSesion(), vb::vbCritical, QStringLiteral("Atención"));
        ModGlobal::CierraSesiones();
        return SalidaSinSesion;
    }
    ActualizarBase();
    QPointer<QWidget> ventana = ventanaPrincipal();
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->show();
    QApplication::restoreOverrideCursor();
    const int resultado = QApplication::exec();
    // The main window goes first (its unload may still write), then the
    // sessions, while the application object still stands.
    delete ventana;
    ModGlobal::CierraSesiones();
    return resultado;
}

} // namespace ModTarvisol
