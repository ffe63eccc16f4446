// A workstation for the concurrent-save test: opens the main session on the
// database named by its arguments (server, port, database, user; the password
// in TARVISOL_PASSWORD) and saves `n` tasks of the generic order for customer
// C0001, each of which gets a work order of its own. Prints how many were
// stored and every message it was shown.
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "tasks/editor/EditorTareas.h"

#include <QApplication>
#include <QTextStream>

namespace {

class AvisosEscritos : public tarvisol::Avisos
{
public:
    int MsgBox(const QString &texto, int, const QString &) override
    {
        QTextStream(stdout) << "aviso: " << QString(texto).replace('\n', ' ') << '\n';
        return tarvisol::vb::vbCancel;
    }
    QString InputBox(const QString &, const QString &, const QString &, bool *aceptado) override
    {
        *aceptado = false;
        return QString();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AvisosEscritos avisos;
    tarvisol::instalarAvisos(&avisos);
    const QStringList a = app.arguments();
    if (a.size() < 6)
        return 2;
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    s.Servidor = a.at(1);
    s.Puerto = a.at(2).toInt();
    s.BaseDeDatos = a.at(3);
    s.Usuario = a.at(4);
    s.Clave = qEnvironmentVariable("TARVISOL_PASSWORD");
    if (!s.Conectar(false))
        return 3;
    ModGlobal::UsuarioSesion = QStringLiteral("puesto");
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
