#include "monitor/FrmLiqMn.h"
#include "platform/core/ZonaHoraria.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "shared/TraduccionesQt.h"

#include <QApplication>
#include <QLocale>
#include <QStringList>

using namespace tarvisol;

int main(int argc, char *argv[])
{
    FijaZonaHorariaDelSistema();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvisol-monitor"));
    // The monitor lives in the tray: closing a dialog must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    CargaTraduccionesQt(&app);
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QStringList argumentos = QApplication::arguments();
    argumentos.removeFirst();
    ModGlobal::setLineaComando(argumentos.join(QLatin1Char(' ')));
    QString conexion;
    if (!ModGlobal::IniciaSesion(false, QString(), conexion, 3)) {
        MsgBox(ModGlobal::MotivoSinSesion(), vb::vbCritical, QStringLiteral("Atención"));
        ModGlobal::CierraSesiones();
        return 0;
    }
    int resultado = 0;
    {
        FrmLiqMn ventana;
        // A second monitor of this user on this machine ends quietly.
        if (ventana.Carga())
            resultado = QApplication::exec();
    }
    ModGlobal::CierraSesiones();
    return resultado;
}
