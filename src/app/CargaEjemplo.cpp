// Fills a new embedded database with a sample company, so that a newcomer
// has something to look at on the first start. Used by scripts/ejecutar.sh;
// not part of the program.
//
//   tarvisol-ejemplo empresa-ejemplo.sql
//
// Does nothing when the embedded database already exists. In the data file,
// {DIA n HH:MM} stands for day n of the current month at that time (the
// month's last day when it is shorter), {PASADO n HH:MM} for the same moment
// or, when that is still to come, the minute of the loading (what has
// happened already, such as a status movement, is never dated later), and
// {USUARIO} for the system user, who is the program's user on the embedded
// database.

#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/widgets/Avisos.h"
#include "session/ModGlobal.h"
#include "session/ModTarvisol.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

using namespace tarvisol;

namespace {

QString reemplaza(const QString &texto, const db::ClsBaseDatos &base)
{
    const QDateTime ahora = QDateTime::currentDateTime();
    const QDate hoy = ahora.date();
    const QDateTime esteMinuto(hoy, QTime(ahora.time().hour(), ahora.time().minute()));
    static const QRegularExpression dia(
        QStringLiteral("\\{(DIA|PASADO)\\s+(\\d+)\\s+(\\d\\d):(\\d\\d)\\}"));
    QString r;
    qsizetype desde = 0;
    auto it = dia.globalMatch(texto);
    while (it.hasNext()) {
        const auto m = it.next();
        const int n = qBound(1, m.captured(2).toInt(), hoy.daysInMonth());
        QDateTime f(
            QDate(hoy.year(), hoy.month(), n), QTime(m.captured(3).toInt(), m.captured(4).toInt()));
        if (m.captured(1) == QLatin1String("PASADO") && f > esteMinuto)
            f = esteMinuto;
        r += texto.mid(desde, m.capturedStart() - desde) + db::ClsBaseDatos::LiteralFecha(f);
        desde = m.capturedEnd();
    }
    r += texto.mid(desde);
    r.replace(QStringLiteral("{USUARIO}"), base.ValorSQL(ClsInfoSistema::UsuarioWindows()));
    return r;
}

// Prints what the program would ask and takes the first answer.
class AvisosEnTerminal : public Avisos
{
public:
    int MsgBox(const QString &texto, int botones, const QString &titulo) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(texto));
        switch (botones & 0x7) {
        case vb::vbAbortRetryIgnore: return vb::vbIgnore;
        case vb::vbYesNo:
        case vb::vbYesNoCancel: return vb::vbYes;
        case vb::vbRetryCancel: return vb::vbCancel;
        default: return vb::vbOK;
        }
    }
    QString InputBox(const QString &texto, const QString &, const QString &, bool *aceptado) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(texto));
        *aceptado = false;
        return QString();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // A loader without windows: it must run where no display is open, and
    // any message goes to the terminal with its default answer.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvisol"));
    AvisosEnTerminal terminal;
    instalarAvisos(&terminal);
    if (argc < 2) {
        std::fprintf(stderr, "uso: tarvisol-ejemplo ARCHIVO.sql\n");
        return 2;
    }
    const QString archivo
        = QDir(db::ClsBaseDatos::CarpetaDatos()).filePath(QStringLiteral("tarvisol.db"));
    if (QFileInfo::exists(archivo))
        return 0;
    QFile datos(QString::fromLocal8Bit(argv[1]));
    if (!datos.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "No se puede leer %s\n", argv[1]);
        return 1;
    }

    // The database made as the program makes it, then the sample rows.
    QString conexion;
    if (!ModGlobal::IniciaSesion(false, QString(), conexion, 3)) {
        std::fprintf(stderr, "No se pudo abrir la base de datos %s\n", qPrintable(archivo));
        ModGlobal::ReiniciaProceso();
        return 1;
    }
    ModTarvisol::ActualizarBase();
    db::ClsBaseDatos &base = ModGlobal::BaseDatos();
    const QString texto = reemplaza(QString::fromUtf8(datos.readAll()), base);
    int errores = 0;
    base.IniciarTransaccion();
    for (const QString &sentencia : db::DivideSentencias(texto)) {
        if (!base.Ejecutar(sentencia)) {
            ++errores;
            std::fprintf(stderr, "%s\n  -> %s\n", qPrintable(sentencia),
                         qPrintable(base.Conexion().Errors.Item(0).Description));
            base.Conexion().Errors.Clear();
        }
    }
    base.ConfirmarTransaccion();
    // The sessions close while the database driver is still there.
    ModGlobal::ReiniciaProceso();
    std::printf("Empresa de ejemplo cargada en %s%s\n", qPrintable(archivo),
                errores ? " (con errores)" : "");
    return errores ? 1 : 0;
}
