#include "monitor/FrmLiqMn.h"
#include "monitor/ProgramaCopias.h"
#include "platform/core/LocaleDelHilo.h"
#include "platform/core/ZonaHoraria.h"
#include "platform/database/CopiaBase.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/ModTarvisol.h"
#include "shared/TraduccionesQt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using namespace tarvisol;

int main(int argc, char *argv[])
{
    FijaZonaHorariaDelSistema();
    // "--comprueba-copia FILE": the check of an SQLite backup copy that
    // scripts/restaura-copia.sh asks for, with the program's own collations.
    if (argc == 3 && qstrcmp(argv[1], "--comprueba-copia") == 0) {
        QCoreApplication app(argc, argv);
        FijaNumerosEnC();
        const QString motivo = db::CompruebaCopiaSqlite(QString::fromLocal8Bit(argv[2]));
        if (!motivo.isEmpty()) {
            fprintf(stderr, "%s\n", qPrintable(motivo));
            return 1;
        }
        puts("ok");
        return 0;
    }
    // "--copias ...": the administrator's schedule of this machine's copies,
    // with no window, also where there is no display.
    const bool copias = argc >= 2 && qstrcmp(argv[1], "--copias") == 0;
    if (copias && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Qt has just set every category of the C library's locale from the
    // desktop: the libraries that write files for other programs take their
    // numbers from it.
    FijaNumerosEnC();
    QApplication::setApplicationName(QStringLiteral("tarvisol-monitor"));
    // The monitor lives in the tray: closing a dialog must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    CargaTraduccionesQt(&app);
    if (QLocale::system().language() == QLocale::C) {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        // The regional settings were seeded before: again, in that locale.
        ModGlobal::ReiniciaRegional();
    }
    QStringList argumentos = QApplication::arguments();
    argumentos.removeFirst();
    if (copias) {
        argumentos.removeFirst();
        QTextStream salida(stdout), errores(stderr);
        const int r = ProgramaCopias::Ejecuta(argumentos, salida, errores);
        salida.flush();
        errores.flush();
        ModGlobal::CierraSesiones();
        return r;
    }
    ModGlobal::setLineaComando(argumentos.join(QLatin1Char(' ')));
    // Without its session the monitor ends, as the planner does, with a
    // status that tells a script it did not start.
    if (!FrmLiqMn::AbreSesion())
        return ModTarvisol::SalidaSinSesion;
    int resultado = 0;
    {
        FrmLiqMn ventana;
        // A second monitor of this user on this machine ends quietly.
        if (ventana.Carga())
            resultado = QApplication::exec();
    }
    ModGlobal::AvisaGuardadosAlCerrar();
    ModGlobal::CierraSesiones();
    return resultado;
}
