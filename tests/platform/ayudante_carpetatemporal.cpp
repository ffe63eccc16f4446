// A run of the program that makes its private temporary folder: prints the
// folder's path, then ends at once ("termina") or waits until it is killed
// ("espera").
#include "platform/core/ClsUtilidades.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << tarvisol::ClsInfoSistema::CarpetaTemporalPrivada() << '\n';
    out.flush();
    if (app.arguments().value(1) == QLatin1String("espera")) {
        for (;;)
            QThread::sleep(1);
    }
    return 0;
}
