#include "session/ModTarvisol.h"

#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

using namespace tarvisol;

namespace ModTarvisol {

namespace {

// Lets go the check of the database file that the start held back once the
// main window has been painted and the events its paint queued handled.
class SueltaTrasPintar : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint) {
            objeto->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), [] {
                ModGlobal::SueltaComprobacionArchivo();
            });
            deleteLater();
        }
        return false;
    }
};

} // namespace

bool Arranca()
{
    QString conexion;
    ModGlobal::DifiereBaseEstadistica();
    if (!ModGlobal::IniciaSesion(false, QString(), conexion, 3)) {
        // Say why before ending: a silent exit leaves the user guessing.
        MsgBox(ModGlobal::MotivoSinSesion(), vb::vbCritical, QStringLiteral("Atención"));
        return false;
    }
    // The check of the database file waits for the main window's first paint.
    ModGlobal::RetieneComprobacionArchivo();
    ActualizarBase();
    return true;
}

int Main(const std::function<QWidget *()> &ventanaPrincipal)
{
    if (!Arranca()) {
        // The program ends normally, never by a signal, with a status that
        // tells a script it did not start.
        ModGlobal::CierraSesiones();
        return SalidaSinSesion;
    }
    QPointer<QWidget> ventana = ventanaPrincipal();
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->installEventFilter(new SueltaTrasPintar(ventana));
    ventana->show();
    QApplication::restoreOverrideCursor();
    const int resultado = QApplication::exec();
    // The main window goes first (its unload may still write), then the
    // sessions, while the application object still stands.
    delete ventana;
    ModGlobal::AvisaGuardadosAlCerrar();
    ModGlobal::CierraSesiones();
    return resultado;
}

} // namespace ModTarvisol
