// The calendar on a company with years of history: a month and a week of a
// user's own agenda and of "Todos" (his, the group's and the agendas shared
// with him), shown in a window, reloaded and painted (a synchronous repaint),
// and the reminders check, each timed against the bare statements it needs,
// run in the same process straight through Qt SQL and through the engine's C
// interface on the same connection. Also the statements each reload ran and
// the memory the reloads needed.
//
//     bench_ventana_calendario [eventos] [vueltas]     (default 200000 7)
//
// The generated events run from five years before today to half a year after
// it; 1% are recurrence masters (started any time in those years, most without
// end), each with up to four moved or deleted occurrences.
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

#include "BaseMedida.h"
#include "Medida.h"
#include "generador/Generador.h"

#include "calendar/agenda/AgendasCompartidas.h"
#include "calendar/storage/SQLDataHelper.h"
#include "calendar/storage/providerSQLServer.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/calendar/CalendarReminders.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/esquema/EsquemaBase.h"
#include "support/BaseDePrueba.h"
#include "platform/core/ZonaHoraria.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

struct Sentencia
{
    QString sql;
    QVariantList valores;
};

// The statements of RetrieveWindow: the window, and when it holds a master,
// its patterns and their exceptions (as the provider decides, from the rows).
QList<Sentencia> sentenciasVentana(ClsBaseDatos &s, const QStringList &agendas,
    const QDate &primero, const QDate &ultimo)
{
    calendar::SQLDataHelper h;
    h.FiltroAgenda = agendas;
    QList<Sentencia> r;
    QVariantList v;
    r << Sentencia { h.MakeRetrieveWindowSQL(primero, ultimo, v), v };
    db::Recordset rs = s.AbrirRecordset(r.first().sql, r.first().valores);
    bool conMaestros = false;
    for (; !rs.Eof() && !conMaestros; rs.MoveNext())
        conMaestros = rs.Entero(QStringLiteral("RecurrenceState"))
            == int(calendar::EventRecurrence::Master);
    if (conMaestros) {
        r << Sentencia { h.MakeWindowPatternsSQL(primero, ultimo, v), v };
        r << Sentencia { h.MakeWindowExceptionsSQL(primero, ultimo, v), v };
    }
    return r;
}

// The statements of a reminders check: the upcoming events, and the pattern
// and exceptions of each master among them.
QList<Sentencia> sentenciasAvisos(ClsBaseDatos &s, const QStringList &agendas,
    const QDateTime &ahora)
{
    calendar::SQLDataHelper h;
    h.FiltroAgenda = agendas;
    QVariantList v;
    QList<Sentencia> r;
    r << Sentencia { h.MakeGetUpcomingEventsSQL(s, ahora, 0, v), v };
    db::Recordset rs = s.AbrirRecordset(r.first().sql, r.first().valores);
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Entero(QStringLiteral("RecurrenceState")) != int(calendar::EventRecurrence::Master))
            continue;
        const int id = rs.Entero(QStringLiteral("RecurrencePatternID"));
        r << Sentencia {
            QStringLiteral("SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?"),
            { id }
        };
        r << Sentencia { QStringLiteral("SELECT * FROM CalendarEvents WHERE RecurrenceState = 3 "
                                        "AND RecurrencePatternID = ? ORDER BY EventID"),
            { id } };
    }
    return r;
}

void desnudas(ClsBaseDatos &s, const QList<Sentencia> &lista)
{
    for (const Sentencia &x : lista)
        medida::sentenciaDesnuda(s.baseQt(), x.sql, x.valores);
}

void enC(ClsBaseDatos &s, const QList<Sentencia> &lista)
{
    for (const Sentencia &x : lista)
        medida::sentenciaC(s.baseQt(), x.sql, x.valores);
}

// The engine's plan of a statement, for TARVISOL_BENCH_PLANES=1.
void muestraPlan(ClsBaseDatos &s, const QString &nombre, const QString &sql,
    const QVariantList &valores, QTextStream &out)
{
    const bool lite = s.motor() == db::Motor::SQLite;
    db::Recordset rs = s.AbrirRecordset(
        (lite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + sql, valores);
    out << "plan of " << nombre << ":\n";
    for (; !rs.Eof(); rs.MoveNext())
        out << "    " << rs.Texto(lite ? QStringLiteral("detail") : QStringLiteral("QUERY PLAN"))
            << "\n";
}

struct Fila
{
    QString caso;
    std::vector<double> pantalla;
    std::vector<double> desnuda;
    std::vector<double> c;
    quint64 sentencias = 0;
    int mostrados = 0;
    double picoMB = 0;
};

// Times `pantalla`, `desnuda` (Qt SQL) and `c` (the C interface) in turn,
// one untimed round of each first; counts the statements of one more round
// of the screen.
Fila mide(const QString &caso, ClsBaseDatos &s, int vueltas, const std::function<int()> &pantalla,
    const std::function<void()> &desnuda, const std::function<void()> &c)
{
    Fila f;
    f.caso = caso;
    desnuda();
    c();
    pantalla();
    medida::reiniciaPico();
    const double antes = medida::memoriaMB("VmRSS");
    QElapsedTimer reloj;
    for (int i = 0; i < vueltas; ++i) {
        reloj.start();
        desnuda();
        f.desnuda.push_back(reloj.nsecsElapsed() / 1e6);
        reloj.start();
        c();
        f.c.push_back(reloj.nsecsElapsed() / 1e6);
        reloj.start();
        pantalla();
        f.pantalla.push_back(reloj.nsecsElapsed() / 1e6);
    }
    const quint64 sentencias = s.SentenciasEjecutadas();
    f.mostrados = pantalla();
    f.sentencias = s.SentenciasEjecutadas() - sentencias;
    f.picoMB = medida::memoriaMB("VmHWM") - antes;
    return f;
}

bool corre(const QString &motor, int eventos, int vueltas, QTextStream &out)
{
    prueba::BaseDePrueba b(motor);
    if (!medida::AbreBase(b, motor, out, false))
        return false;
    ClsBaseDatos &s = b.sesion();
    if (!esquema::ActualizaEsquema(s)) {
        out << motor << ": no se pudo crear el esquema\n";
        return false;
    }
    generador::Generador g(s);
    generador::OpcionesCalendario o;
    o.eventos = eventos;
    QElapsedTimer reloj;
    reloj.start();
    if (!g.Usuarios(o) || !g.Calendario(o)) {
        out << motor << ": " << g.Error() << "\n";
        return false;
    }
    g.Analiza();
    const double generacion = reloj.elapsed() / 1000.0;
    // TARVISOL_BENCH_COPIA=file keeps a copy of the generated SQLite
    // database, to study its plans with the sqlite3 shell.
    const QString copia = qEnvironmentVariable("TARVISOL_BENCH_COPIA");
    if (!copia.isEmpty() && s.motor() == db::Motor::SQLite
        && !s.Ejecutar(QStringLiteral("VACUUM INTO ") + s.ValorSQL(copia)))
        out << motor << ": no se pudo copiar la base a " << copia << "\n";
    const double base = medida::memoriaMB("VmRSS");

    // A user whose chooser lists agendas shared with him.
    const QString usuario = generador::Generador::Usuario(7);
    const QStringList propia = agenda::FiltrarAgenda(s, agenda::EntradaPersonal,
        QStringLiteral("Agenda Personal"), usuario, usuario);
    const QStringList todos = agenda::FiltrarAgenda(
        s, agenda::EntradaTodos, QStringLiteral("Todos"), usuario, usuario);

    if (qEnvironmentVariableIntValue("TARVISOL_BENCH_PLANES") == 1) {
        calendar::SQLDataHelper h;
        h.FiltroAgenda = todos;
        const QDate dia = QDate::currentDate();
        QVariantList v;
        QString sql = h.MakeRetrieveWindowSQL(dia.addDays(-20), dia.addDays(20), v);
        muestraPlan(s, QStringLiteral("window"), sql, v, out);
        sql = h.MakeWindowPatternsSQL(dia.addDays(-20), dia.addDays(20), v);
        muestraPlan(s, QStringLiteral("patterns"), sql, v, out);
        sql = h.MakeWindowExceptionsSQL(dia.addDays(-20), dia.addDays(20), v);
        muestraPlan(s, QStringLiteral("exceptions"), sql, v, out);
        sql = h.MakeGetUpcomingEventsSQL(s, QDateTime::currentDateTime(), 0, v);
        muestraPlan(s, QStringLiteral("reminders"), sql, v, out);
        muestraPlan(s, QStringLiteral("exceptions of one pattern"),
            QStringLiteral("SELECT * FROM CalendarEvents WHERE RecurrenceState = 3 "
                           "AND RecurrencePatternID = ? ORDER BY EventID"),
            { 7 }, out);
    }

    calendar::providerSQLServer proveedor(&s);
    proveedor.OpenDB(QStringLiteral("Provider=Custom;DSN=bench"));
    // The control in a window of its own, as the user sees it.
    calendar::CalendarControl control;
    control.resize(1200, 800);
    control.ShowDay(QDate::currentDate());
    control.SetDataProvider(&proveedor);
    control.show();
    QCoreApplication::processEvents();
    // What the user waits for: the rows read, the items placed and painted.
    auto muestra = [&control] {
        control.Reload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        control.repaint();
        return int(control.Events().size());
    };

    QList<Fila> filas;
    const struct
    {
        const char *nombre;
        int vista;
    } vistas[] = { { "month", calendar::MonthView }, { "week", calendar::WeekView } };
    for (const auto &[nombreFiltro, filtro] :
        { std::pair { QStringLiteral("own agenda"), propia },
            std::pair { QStringLiteral("\"Todos\" (%1 agendas)").arg(todos.size()), todos } }) {
        proveedor.FiltroAgenda = filtro;
        for (const auto &v : vistas) {
            control.SetViewType(v.vista);
            control.ShowDay(QDate::currentDate());
            QCoreApplication::processEvents();
            const QList<QDate> dias = control.DaysShown();
            const QList<Sentencia> lista = sentenciasVentana(s, filtro, dias.first(), dias.last());
            filas << mide(QString::fromLatin1(v.nombre) + QLatin1Char(' ') + nombreFiltro, s,
                vueltas, muestra, [&] { desnudas(s, lista); }, [&] { enC(s, lista); });
            QCoreApplication::processEvents();
            // TARVISOL_BENCH_CAPTURA=folder keeps a picture of each screen timed.
            const QString capturas = qEnvironmentVariable("TARVISOL_BENCH_CAPTURA");
            if (!capturas.isEmpty())
                control.grab().save(QStringLiteral("%1/%2-%3-%4.png")
                                        .arg(capturas, motor, QString::fromLatin1(v.nombre))
                                        .arg(filas.size()));
        }
    }
    proveedor.FiltroAgenda = todos;
    calendar::CalendarReminders avisos(&control);
    avisos.Enable(true);
    const QDateTime ahora = control.Now();
    const QList<Sentencia> lista = sentenciasAvisos(s, todos, ahora);
    filas << mide(QStringLiteral("reminders check, \"Todos\""), s, vueltas,
        [&] {
            avisos.Check();
            return avisos.Count();
        },
        [&] { desnudas(s, lista); }, [&] { enC(s, lista); });

    const QString nombreMotor
        = motor == QLatin1String("sqlite") ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    for (const Fila &f : std::as_const(filas)) {
        const double m = medida::mediana(f.desnuda);
        const double mc = medida::mediana(f.c);
        const double p = medida::mediana(f.pantalla);
        out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 / %9 | %10 | %11 | %12 |\n")
                   .arg(nombreMotor, QString::number(eventos), f.caso,
                       QString::number(f.mostrados), medida::tiempos(f.pantalla),
                       medida::tiempos(f.desnuda), medida::tiempos(f.c),
                       QString::number(m > 0 ? p / m : 0, 'f', 2),
                       QString::number(mc > 0 ? p / mc : 0, 'f', 2))
                   .arg(medida::objetivo(f.pantalla, f.desnuda))
                   .arg(f.sentencias)
                   .arg(f.picoMB, 0, 'f', 1);
    }
    out << QStringLiteral("%1: generated in %2 s; process %3 MB after generating, peak %4 MB\n")
               .arg(nombreMotor)
               .arg(generacion, 0, 'f', 1)
               .arg(base, 0, 'f', 0)
               .arg(medida::memoriaMB("VmHWM"), 0, 'f', 0);
    out.flush();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program itself starts.
    tarvisol::FijaZonaHorariaDelSistema();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return medida::CorreEnMotores(app.arguments(), 200000,
        "| engine | events | screen | items | shown and painted ms (median / min) | Qt SQL ms "
        "(median / min) | C interface ms (median / min) | ratio to Qt SQL / to C | target "
        "| statements | memory growth MB |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|\n",
        corre);
}
