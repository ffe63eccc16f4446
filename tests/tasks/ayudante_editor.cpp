// A workstation for the concurrent-save test: opens the main session on the
// database named by its arguments (server, port, database, user; the password
// in TARVISOL_PASSWORD) and saves `n` tasks of the generic order for customer
// C0001, each of which gets a work order of its own. Prints how many were
// stored and every message it was shown.
#include "session/ModGlobal.h"
#include "support/PuestoDePrueba.h"
#include "tasks/editor/EditorTareas.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    prueba::AvisosEscritos avisos;
    tarvisol::instalarAvisos(&avisos);
    const QStringList a = app.arguments();
    if (a.size() < 6)
        return 2;
    if (!prueba::AbrePuesto(a))
        return 3;
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    int grabadas = 0;
    for (int i = 0; i < a.at(5).toInt(); ++i) {
        tarvisol::tareas::EditorTarea e;
        e.PonTexto(QStringLiteral("SUCURSAL"), QStringLiteral("9990"));
        e.PonTexto(QStringLiteral("NUMERO"), QStringLiteral("00000000"));
        e.PonTexto(QStringLiteral("LETRA"), QStringLiteral("X"));
        e.PonTexto(QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("0"));
        e.PonTexto(QStringLiteral("CUENTA"), QStringLiteral("C0001"));
        e.PonTexto(QStringLiteral("IdTarea"), QStringLiteral("5"));
        e.PonTexto(QStringLiteral("Descripcion"), QStringLiteral("Tarea %1").arg(i));
        e.PonTexto(QStringLiteral("FECHA"), QStringLiteral("15/01/26"));
        if (!e.GrabarTarea(false))
            ++grabadas;
    }
    QTextStream(stdout) << grabadas << '\n';
    ModGlobal::ReiniciaProceso();
    return 0;
}
