#include "mainwindow/frmMain.h"
#include "session/ModGlobal.h"
#include "session/ModTarvisol.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvisol"));
    QStringList argumentos = QApplication::arguments();
    argumentos.removeFirst();
    ModGlobal::setLineaComando(argumentos.join(QLatin1Char(' ')));
    return ModTarvisol::Main([] { return new frmMain; });
}
