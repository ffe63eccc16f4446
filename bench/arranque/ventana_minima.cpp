// The floor of a start-up: the least a Qt Widgets program does to show a main
// window, started and timed exactly as the program is (same environment, same
// measurement of its first paint), so that the two compare in one run.

#include "platform/widgets/PrimerPintado.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tarvisol::InstalaMedidaPrimerPintado();
    QMainWindow w;
    w.setCentralWidget(new QLabel(QStringLiteral("Tarvisol")));
    w.resize(1200, 800);
    w.setWindowState(Qt::WindowMaximized);
    w.show();
    return QApplication::exec();
}
