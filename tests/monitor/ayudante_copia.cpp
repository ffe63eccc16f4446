// Stands for the monitor while a check's program runs, until the test kills
// it:
//   ayudante_copia MARCA
//       starts, through the backup's own runner, a shell that writes its
//       process number into the file MARCA and then waits, and waits for it
//       in turn;
//   ayudante_copia verifica COPIA SERVIDOR PUERTO USUARIO BASE
//       checks the PostgreSQL copy COPIA of database BASE as the backup
//       does (the password in PGPASSWORD): the pg_restore found on the PATH
//       is the one that loads the copy.
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/CopiaBase.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication aplicacion(argc, argv);
    const QStringList a = aplicacion.arguments().mid(1);
    if (a.size() == 6 && a.at(0) == QLatin1String("verifica")) {
        tarvisol::db::ClsBaseDatos s(QStringLiteral("ayudante"));
        s.Servidor = a.at(2);
        s.Puerto = a.at(3).toInt();
        s.Usuario = a.at(4);
        s.BaseDeDatos = a.at(5);
        s.Clave = qEnvironmentVariable("PGPASSWORD");
        if (!s.Conectar(false))
            return 3;
        return tarvisol::db::VerificaCopia(s, a.at(1), tarvisol::db::ResultadoCopia(), 600).ok
            ? 0
            : 1;
    }
    if (a.size() != 1)
        return 2;
    return tarvisol::db::EjecutaYEspera(QStringLiteral("/bin/sh"),
               { QStringLiteral("-c"),
                   QStringLiteral("echo $$ > \"$0.tmp\" && mv \"$0.tmp\" \"$0\" && exec sleep 300"),
                   a.at(0) },
               {}, 600, nullptr)
        ? 0
        : 1;
}
