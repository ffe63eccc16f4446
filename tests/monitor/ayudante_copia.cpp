// Stands for the monitor while a check's program runs: starts, through the
// backup's own runner, a shell that writes its process number into the file
// named by the first argument and then waits, and waits for it in turn.
#include "platform/database/CopiaBase.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication aplicacion(argc, argv);
    if (argc < 2)
        return 2;
    const QString marca = QString::fromLocal8Bit(argv[1]);
    return tarvisol::db::EjecutaYEspera(QStringLiteral("/bin/sh"),
               { QStringLiteral("-c"),
                   QStringLiteral("echo $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0\" && exec sleep 300"),
                   marca },
               {}, 600, nullptr)
        ? 0
        : 1;
}
