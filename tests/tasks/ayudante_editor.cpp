// A workstation for the concurrent-save tests: opens the main session on the
// database named by its arguments (server, port, database, user; the password
// in TARVISOL_PASSWORD) and then either
//   <n>                         saves `n` tasks of the generic order for
//                               customer C0001, each of which gets a work
//                               order of its own, and prints how many were
//                               stored;
//   final <start> <order:line,...>
//                               from the moment `start` (milliseconds since
//                               the epoch, so that the workstations start
//                               together) saves each line, a task 5 of its
//                               order, with the final status 3;
//   finalizar <start> <order,...>
//                               from that moment finishes each whole order,
//                               as the work-order list does;
// printing "ok <order>" or "no <order> <reason>" for each, and every message
// it was shown.
#include "session/ModGlobal.h"
#include "support/PuestoDePrueba.h"
#include "tasks/editor/EditorTareas.h"
#include "workorders/lifecycle/ABM_Varios.h"

#include <QApplication>
#include <QDateTime>
#include <QTextStream>
#include <QThread>

namespace {

// The editor's boxes for a line of task 5 on the order `orden` (branch,
// number and letter written together).
void ponLinea(tarvisol::tareas::EditorTarea &e, const QString &orden, const QString &descripcion)
{
    e.PonTexto(QStringLiteral("SUCURSAL"), orden.left(4));
    e.PonTexto(QStringLiteral("NUMERO"), orden.mid(4, 8));
    e.PonTexto(QStringLiteral("LETRA"), orden.right(1));
    e.PonTexto(QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("0"));
    e.PonTexto(QStringLiteral("CUENTA"), QStringLiteral("C0001"));
    e.PonTexto(QStringLiteral("IdTarea"), QStringLiteral("5"));
    e.PonTexto(QStringLiteral("Descripcion"), descripcion);
    e.PonTexto(QStringLiteral("FECHA"), QStringLiteral("15/01/26"));
}

int grabaGenericas(int n)
{
    int grabadas = 0;
    for (int i = 0; i < n; ++i) {
        tarvisol::tareas::EditorTarea e;
        ponLinea(e, QStringLiteral("999000000000X"), QStringLiteral("Tarea %1").arg(i));
        if (!e.GrabarTarea(false))
            ++grabadas;
    }
    return grabadas;
}

} // namespace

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
    QTextStream out(stdout);
    const QString modo = a.at(5);
    if (modo != QLatin1String("final") && modo != QLatin1String("finalizar")) {
        out << grabaGenericas(modo.toInt()) << '\n';
        out.flush();
        ModGlobal::ReiniciaProceso();
        return 0;
    }
    if (a.size() < 8)
        return 2;
    const qint64 salida = a.at(6).toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < salida)
        QThread::msleep(1);
    for (const QString &par : a.at(7).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString orden = par.section(QLatin1Char(':'), 0, 0);
        QString motivo;
        bool ok = false;
        if (modo == QLatin1String("final")) {
            tarvisol::tareas::EditorTarea e;
            ponLinea(e, orden, QStringLiteral("Revisión general"));
            e.PonTexto(QStringLiteral("CodigoEstado"), QStringLiteral("3"));
            e.IdTareaActual = par.section(QLatin1Char(':'), 1);
            e.TablaActual = QString::fromLatin1(tarvisol::tareas::TablaTareas);
            e.EstadoCargado = QStringLiteral("   1");
            ok = !e.GrabarTarea(false);
        } else {
            QString fecha;
            ok = ABM_Varios::FinalizarOT(QStringLiteral("OT"), orden, QStringLiteral("0"), motivo,
                QString(), QString(), fecha, true);
        }
        out << (ok ? QStringLiteral("ok ") : QStringLiteral("no ")) << orden;
        if (!ok)
            out << ' ' << QString(motivo).replace(QLatin1Char('\n'), QLatin1Char(' '));
        out << '\n';
        out.flush();
    }
    // The session goes before the SQL drivers do.
    ModGlobal::ReiniciaProceso();
    return 0;
}
