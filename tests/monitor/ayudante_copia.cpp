// Stands for the monitor while a check's program runs, until the test kills
// it:
//   ayudante_copia MARCA
//       starts, through the backup's own runner, a shell that writes its
//       process number into the file MARCA and then waits, and waits for it
//       in turn;
//   ayudante_copia verifica COPIA SERVIDOR PUERTO USUARIO BASE
//       checks the PostgreSQL copy COPIA of database BASE as the backup
//       does (the password in PGPASSWORD): the pg_restore found on the PATH
//       is the one that loads the copy;
//   ayudante_copia backup CARPETA PARAMETROS DESTINO
//       opens the program's session with the parameter text PARAMETROS, its
//       data and settings in CARPETA, as the monitor does, and runs the
//       backup into the folder DESTINO; says each notice on a line "aviso:
//       ...", then "hecho" or "no".
#include "monitor/ModBackup.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/CopiaBase.h"
#include "session/ModGlobal.h"
#include "support/PuestoDePrueba.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication aplicacion(argc, argv);
    const QStringList a = aplicacion.arguments().mid(1);
    if (a.size() == 4 && a.at(0) == QLatin1String("backup")) {
        tarvisol::db::ClsBaseDatos::setCarpetaDatos(a.at(1));
        tarvisol::ClsArchivoIni::setCarpeta(a.at(1));
        prueba::AvisosEscritos avisos;
        tarvisol::instalarAvisos(&avisos);
        QTextStream salida(stdout);
        ModBackup::InformeBackup().aviso = [&](const QString &t, bool) {
            salida << "aviso: " << QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
            salida.flush();
        };
        QString conexion;
        if (!ModGlobal::IniciaSesion(false, a.at(2), conexion, 3))
            return 3;
        const bool hecho = ModBackup::RealizarBackup(a.at(3));
        salida << (hecho ? "hecho" : "no") << '\n';
        salida.flush();
        ModGlobal::CierraSesiones();
        return hecho ? 0 : 1;
    }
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
