// The cost of showing a month of the calendar on a large table: 90,000 old
// events and 10,000 in the last year, the month on show holding its share.
// It prints the time of a month reload of the calendar control and of one bare
// query of the same days; the first should stay close to the second, and not
// grow with the rows outside the month.
#include "calendar/storage/providerSQLServer.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace tarvisol;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    db::ClsBaseDatos s;
    s.Servidor = QStringLiteral("sqlite");
    s.BaseDeDatos = dir.filePath(QStringLiteral("bench.db"));
    if (!s.Conectar() || !esquema::ActualizaEsquema(s)) {
        out << "no database\n";
        return 1;
    }
    ModGlobal::AgendaActual = QStringLiteral("USR1");
    const QDate hoy(2026, 3, 15);
    s.Ejecutar(QStringLiteral("BEGIN TRANSACTION"));
    const auto agrega = [&](int n, const QDate &desde, int dias) {
        for (int i = 0; i < n; ++i) {
            const QDateTime inicio(desde.addDays(i % dias), QTime(8 + i % 10, 0));
            s.Ejecutar(QStringLiteral("INSERT INTO CalendarEvents (Subject, StartDateTime, "
                                      "EndDateTime, RecurrenceState, NombreAgenda) "
                                      "VALUES (?, ?, ?, 0, ?)"),
                { QStringLiteral("evento %1").arg(i), inicio, inicio.addSecs(3600),
                    i % 3 == 0 ? QStringLiteral("QUILLON") : QStringLiteral("USR1") });
        }
    };
    agrega(90000, QDate(2016, 1, 1), 3650);
    agrega(10000, hoy.addDays(-180), 365);
    s.Ejecutar(QStringLiteral("COMMIT TRANSACTION"));

    calendar::providerSQLServer proveedor(&s);
    proveedor.OpenDB(QStringLiteral("Provider=Custom;DSN=bench"));
    proveedor.FiltroAgenda = QStringList { QStringLiteral("USR1"), QStringLiteral("QUILLON") };
    calendar::CalendarControl control;
    control.SetViewType(calendar::MonthView);
    control.ShowDay(hoy);
    control.SetDataProvider(&proveedor);

    QList<qint64> recargas;
    QList<qint64> consultas;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        control.Reload();
        recargas << t.elapsed();
        t.restart();
        QVariantList valores;
        calendar::SQLDataHelper h;
        h.FiltroAgenda = proveedor.FiltroAgenda;
        const auto dias = control.DaysShown();
        s.AbrirRecordset(h.MakeRetrieveWindowSQL(dias.first(), dias.last(), valores), valores);
        consultas << t.elapsed();
    }
    std::sort(recargas.begin(), recargas.end());
    std::sort(consultas.begin(), consultas.end());
    out << "events on show: " << control.Events().size() << "\n"
        << "month reload (median ms): " << recargas.at(recargas.size() / 2) << "\n"
        << "bare window query (median ms): " << consultas.at(consultas.size() / 2) << "\n";
    return 0;
}
