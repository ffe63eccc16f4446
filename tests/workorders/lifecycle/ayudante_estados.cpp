// A second workstation for the finishing and status tests: opens the main
// session on the database named by its arguments 1 to 4 (server, port,
// database, user; the password in TARVISOL_PASSWORD), waits until the
// moment its fifth argument names (milliseconds since the epoch, so that all
// workstations start together) and then does its sixth:
//   finalizar <order,order,...>        finishes each whole order;
//   fila <order:row id,...> <task code> finishes one task row of each order;
//   tarea <order:row id,...> <task code>
//                                      finishes one task row of each order
//                                      with its final status, as the task
//                                      list does;
//   estados <order,order,...> <n> <label>
//                                      records n status changes, taking the
//                                      orders in turn, the observations being
//                                      "<label>-<i>".
// Prints one line per act: "ok <order>" or "no <order> <reason>".
#include "session/ModGlobal.h"
#include "support/PuestoDePrueba.h"
#include "workorders/lifecycle/ABM_Varios.h"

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
    if (a.size() < 8)
        return 2;
    if (!prueba::AbrePuesto(a))
        return 3;
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    const qint64 salida = a.at(5).toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < salida)
        QThread::msleep(1);

    QTextStream out(stdout);
    const QString modo = a.at(6);
    const QStringList ordenes = a.at(7).split(QLatin1Char(','), Qt::SkipEmptyParts);
    auto informa = [&](bool ok, const QString &orden, const QString &motivo) {
        out << (ok ? QStringLiteral("ok ") : QStringLiteral("no ")) << orden;
        if (!ok)
            out << ' ' << QString(motivo).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out << '\n';
    };
    if (modo == QLatin1String("finalizar")) {
        for (const QString &o : ordenes) {
            QString motivo;
            QString fecha;
            informa(ABM_Varios::FinalizarOT(QStringLiteral("OT"), o, QStringLiteral("0"), motivo,
                        QString(), QString(), fecha, true),
                o, motivo);
        }
    } else if (modo == QLatin1String("fila") && a.size() >= 9) {
        for (const QString &par : ordenes) {
            const QString o = par.section(QLatin1Char(':'), 0, 0);
            QString motivo;
            QString fecha = QStringLiteral("10/02/26");
            informa(ABM_Varios::FinalizarOT(QStringLiteral("OT"), o, QStringLiteral("0"), motivo,
                        a.at(8), par.section(QLatin1Char(':'), 1), fecha, false),
                o, motivo);
        }
    } else if (modo == QLatin1String("tarea") && a.size() >= 9) {
        for (const QString &par : ordenes) {
            const QString o = par.section(QLatin1Char(':'), 0, 0);
            QString motivo;
            QString fecha = QStringLiteral("10/02/26");
            informa(ABM_Varios::FinalizarTarea(QStringLiteral("OT"), o, a.at(8),
                        par.section(QLatin1Char(':'), 1), fecha, fecha, false, motivo),
                o, motivo);
        }
    } else if (modo == QLatin1String("estados") && a.size() >= 10 && !ordenes.isEmpty()) {
        const int n = a.at(8).toInt();
        for (int i = 1; i <= n; ++i) {
            const QString o = ordenes.at((i - 1) % ordenes.size());
            double nro = 0;
            QString obs = a.at(9) + QLatin1Char('-') + QString::number(i);
            QString fecha;
            QString motivo;
            const ABM_Varios::Registro r = ABM_Varios::RegistrarEstado(nro, o, QString(),
                QStringLiteral("   2"), QString(), obs, QStringLiteral("OT"), 0, fecha, &motivo,
                false);
            informa(r == ABM_Varios::Registro::Registrado, o, motivo);
        }
    } else {
        return 2;
    }
    out.flush();
    // The session goes before the SQL drivers do.
    ModGlobal::ReiniciaProceso();
    return 0;
}
