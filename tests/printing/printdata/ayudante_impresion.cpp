// A second program session under the same workstation key, for the print
// data tests: opens the main session on the database named by its arguments
// 1 to 4 (server, port, database, user; the password in TARVISOL_PASSWORD),
// waits until the moment its fifth argument names (milliseconds since the
// epoch), and then, under the workstation key of its sixth argument, fills
// the print data of the work order its seventh names ("branch number
// letter", 13 characters) and reads it as a printout does, as many times as
// its eighth says, through each report definition named after that.
// Prints one line per run: the number of print-data rows each definition
// read, separated by blanks. Zero times: fills it once, prints "lleno" and
// waits, its session open, until it is killed. Minus one: takes the print
// session's mark as a run does before it writes, prints "marcada" and waits
// so (a session killed in its first run).
#include "printing/printdata/AuxiliarComprobantes.h"
#include "printing/printdata/FilasAuxiliares.h"
#include "printing/reportes/MotorReportes.h"
#include "session/ModGlobal.h"
#include "session/ParametrosGenerales.h"
#include "support/PuestoDePrueba.h"

#include <QApplication>
#include <QDateTime>
#include <QTextStream>
#include <QThread>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    prueba::AvisosEscritos avisos;
    tarvisol::instalarAvisos(&avisos);
    const QStringList a = app.arguments();
    if (a.size() < 10)
        return 2;
    if (!prueba::AbrePuesto(a))
        return 3;
    ModGlobal::ClaveMaquina = a.at(6);
    ModGlobal::CantidadDecimales = QStringLiteral("2");
    const QString ot = a.at(7);
    const int veces = a.at(8).toInt();
    const qint64 salida = a.at(5).toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < salida)
        QThread::msleep(1);

    QTextStream out(stdout);
    if (veces < 0) {
        if (tarvisol::impresion::SesionImpresion().startsWith(QLatin1String("sm:")))
            return 4;
        out << "marcada\n";
        out.flush();
        for (;;)
            QThread::sleep(1);
    }
    if (veces == 0) {
        if (!ModGlobal::GeneraAuxiliarComprobantes(
                QStringLiteral("OT"), ot.left(4), ot.mid(4, 8), ot.mid(12), QStringLiteral("0"), 3))
            return 4;
        out << "lleno\n";
        out.flush();
        for (;;)
            QThread::sleep(1);
    }
    for (int i = 0; i < veces; ++i) {
        if (!ModGlobal::GeneraAuxiliarComprobantes(
                QStringLiteral("OT"), ot.left(4), ot.mid(4, 8), ot.mid(12), QStringLiteral("0"), 3)) {
            out << "fallo al llenar\n";
            continue;
        }
        QStringList cuentas;
        for (int d = 9; d < a.size(); ++d) {
            tarvisol::PeticionReporte p;
            p.archivo = a.at(d);
            p.formulaSeleccion = QStringLiteral("{V_MV_CPTE.TC} = 'OT' AND {V_MV_CPTE.IDCOMPROBANTE} = '")
                + ot + QStringLiteral("' AND {AUX_MV_CPTE.USUARIO} = '") + a.at(6)
                + QStringLiteral("'");
            tarvisol::reportes::ReporteLleno r;
            QString error;
            if (!tarvisol::reportes::Llena(p, r, &error))
                cuentas << QStringLiteral("error:") + error;
            else
                cuentas << QString::number(r.cuerpo.count(QStringLiteral("[fila]")));
        }
        out << cuentas.join(QLatin1Char(' ')) << '\n';
    }
    out.flush();
    ModGlobal::ReiniciaProceso();
    return 0;
}
