// A workstation's start without its window: opens the session from the
// parameter text as the program does, upgrades the schema and writes on its
// standard output every message the user would have seen ("AVISO: title:
// text") and how the start ended ("SESION" or "SIN SESION: reason"). Tests
// start several at once, or as another user.
//
//   ayudante_puesto PARAMETROS [--espera=ARCHIVO] [--escribe]
//
// --espera waits for ARCHIVO to exist before starting, so that a test can
// start several together; --escribe then tries one write and prints its error.
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "session/ModTarvisol.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

class AvisosImpresos : public tarvisol::Avisos
{
public:
    int MsgBox(const QString &texto, int botones, const QString &titulo) override
    {
        QString t = texto;
        t.replace(QLatin1String("\r\n"), QLatin1String(" | "));
        std::printf("AVISO: %s: %s\n", qPrintable(titulo), qPrintable(t));
        std::fflush(stdout);
        switch (botones & 0x7) {
        case tarvisol::vb::vbAbortRetryIgnore:
            return tarvisol::vb::vbIgnore;
        case tarvisol::vb::vbYesNo:
        case tarvisol::vb::vbYesNoCancel:
            return tarvisol::vb::vbNo;
        case tarvisol::vb::vbOKCancel:
        case tarvisol::vb::vbRetryCancel:
            return tarvisol::vb::vbCancel;
        default:
            return tarvisol::vb::vbOK;
        }
    }
    QString InputBox(
        const QString &texto, const QString &titulo, const QString &, bool *aceptado) override
    {
        std::printf("AVISO: %s: %s\n", qPrintable(titulo), qPrintable(texto));
        std::fflush(stdout);
        if (aceptado)
            *aceptado = false;
        return QString();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    AvisosImpresos avisos;
    tarvisol::instalarAvisos(&avisos);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2)
        return 2;
    bool escribe = false;
    for (const QString &a : args.mid(2)) {
        if (a.startsWith(QLatin1String("--espera="))) {
            const QString archivo = a.mid(9);
            const QDeadlineTimer limite(60000);
            while (!QFile::exists(archivo) && !limite.hasExpired())
                QThread::msleep(5);
        } else if (a == QLatin1String("--escribe")) {
            escribe = true;
        }
    }

    ModGlobal::setLineaComando(args.at(1));
    QString conexion;
    if (!ModGlobal::IniciaSesion(false, QString(), conexion, 3)) {
        QString motivo = ModGlobal::MotivoSinSesion();
        motivo.replace(QLatin1String("\r\n"), QLatin1String(" | "));
        std::printf("SIN SESION: %s\n", qPrintable(motivo));
        ModGlobal::CierraSesiones();
        return 1;
    }
    ModGlobal::CarpetaPrograma = QStringLiteral(TARVISOL_CARPETA_ACTUALIZACION);
    ModTarvisol::ActualizarBase();
    if (escribe) {
        tarvisol::db::ClsBaseDatos &base = ModGlobal::BaseDatos();
        base.Conexion().Errors.Clear();
        if (base.Ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = VALOR"))) {
            std::printf("ESCRITURA: bien\n");
        } else {
            const auto &e = base.Conexion().Errors.Item(0);
            std::printf("ESCRITURA: %ld %s\n", e.NativeError, qPrintable(e.Description));
        }
    }
    std::printf("SESION\n");
    ModGlobal::CierraSesiones();
    return 0;
}
