// A second workstation for the generation tests: opens the main session on
// the database named by its arguments (engine, server, port, database, user;
// the password in TARVISOL_PASSWORD) and generates the due orders of one
// schedule. Prints the number of orders it made and its errors.
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "workorders/lifecycle/TmrLqdcnOT.h"

#include <QApplication>
#include <QTextStream>

namespace {

// Nobody answers here: a message is written out as an error and gets the
// cautious answer.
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
    if (a.size() < 7)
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
    const TmrLqdcnOT::ResultadoGeneracion r = TmrLqdcnOT::GenerarOTsCronograma(a.at(5), a.at(6));
    QTextStream salida(stdout);
    salida << r.generadas << '\n';
    for (const QString &e : r.errores)
        salida << e << '\n';
    // The session goes before the SQL drivers do.
    ModGlobal::ReiniciaProceso();
    return 0;
}
