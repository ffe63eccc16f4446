// A second workstation for the generation tests: opens the main session on
// the database named by its arguments (server, port, database, user;
// the password in TARVISOL_PASSWORD) and generates the due orders of the
// schedule its fifth and sixth name. Prints the number of orders it made and its errors.
#include "session/ModGlobal.h"
#include "support/PuestoDePrueba.h"
#include "workorders/lifecycle/TmrLqdcnOT.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    prueba::AvisosEscritos avisos;
    tarvisol::instalarAvisos(&avisos);
    const QStringList a = app.arguments();
    if (a.size() < 7)
        return 2;
    if (!prueba::AbrePuesto(a))
        return 3;
    const TmrLqdcnOT::ResultadoGeneracion r = TmrLqdcnOT::GenerarOTsCronograma(a.at(5), a.at(6));
    QTextStream salida(stdout);
    salida << r.generadas << '\n';
    for (const QString &e : r.errores)
        salida << e << '\n';
    // The session goes before the SQL drivers do.
    ModGlobal::ReiniciaProceso();
    return 0;
}
