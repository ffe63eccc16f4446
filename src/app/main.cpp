#include "mainwindow/frmMain.h"
#include "platform/core/LocaleDelHilo.h"
#include "platform/core/ZonaHoraria.h"
#include "platform/widgets/IconosDiferidos.h"
#include "platform/widgets/PrimerPintado.h"
#include "printing/reportes/MotorReportes.h"
#include "shared/TraduccionesQt.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ModTarvisol.h"

#include <QApplication>
#include <QLocale>
#include <QStringList>

int main(int argc, char *argv[])
{
    tarvisol::FijaZonaHorariaDelSistema();
    QApplication app(argc, argv);
    // Qt has just set every category of the C library's locale from the
    // desktop: the libraries that write files for other programs take their
    // numbers from it.
    tarvisol::FijaNumerosEnC();
    QApplication::setApplicationName(QStringLiteral("tarvisol"));
    tarvisol::InstalaMedidaPrimerPintado();
    tarvisol::InstalaIconosDiferidos();
    tarvisol::CargaTraduccionesQt(&app);
    // A machine without a language of its own (the C locale) gets the
    // program's: dates, numbers and names in Spanish.
    if (QLocale::system().language() == QLocale::C) {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        // The regional settings were seeded before: again, in that locale.
        ModGlobal::ReiniciaRegional();
    }
    QStringList argumentos = QApplication::arguments();
    argumentos.removeFirst();
    ModGlobal::setLineaComando(argumentos.join(QLatin1Char(' ')));
    tarvisol::reportes::InstalaMotorReportes();
    return ModTarvisol::Main([] { return new frmMain; });
}
