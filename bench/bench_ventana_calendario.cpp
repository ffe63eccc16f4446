// The calendar on a company with years of history: a month and a week of a
// user's own agenda and of "Todos" (his, the group's and the agendas shared
// with him), and the reminders check, each timed against the bare statements
// it needs, run in the same process straight through Qt SQL. Also the
// statements each reload ran and the memory the reloads needed.
//
//     bench_ventana_calendario [eventos] [vueltas]     (default 200000 7)
//
// The generated events run from five years before today to half a year after
// it; 1% are recurrence masters (started any time in those years, most without
// end), each with up to four moved or deleted occurrences.
//
// SQLite always; PostgreSQL when TARVISOL_TEST_PGHOST (and the other
// TARVISOL_TEST_PG* variables of the tests) name a server.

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

// The statements of RetrieveWindow, bare: the window, and when it holds a
// master, its patterns and their exceptions.
int ventanaDesnuda(ClsBaseDatos &s, const QStringList &agendas, const QDate &primero,
    const QDate &ultimo)
{
    calendar::SQLDataHelper h;
    h.FiltroAgenda = agendas;
    QVariantList v;
    QSqlQuery q(s.baseQt());
    q.setForwardOnly(true);
    q.prepare(h.MakeRetrieveWindowSQL(primero, ultimo, v));
    for (const QVariant &x : std::as_const(v))
        q.addBindValue(x.typeId() == QMetaType::QDateTime
                ? QVariant(x.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                : x);
    q.exec();
    const int columnas = q.record().count();
    const int estado = q.record().indexOf(QStringLiteral("RecurrenceState"));
    bool conMaestros = false;
    int filas = 0;
    while (q.next()) {
        for (int i = 0; i < columnas; ++i)
            q.value(i);
        conMaestros = conMaestros
            || q.value(estado).toInt() == int(calendar::EventRecurrence::Master);
        ++filas;
    }
    if (!conMaestros)
        return filas;
    filas += medida::sentenciaDesnuda(
        s.baseQt(), h.MakeWindowPatternsSQL(primero, ultimo, v), v);
    filas += medida::sentenciaDesnuda(
        s.baseQt(), h.MakeWindowExceptionsSQL(primero, ultimo, v), v);
    return filas;
}

// The statements of a reminders check, bare: the upcoming events, and the
// pattern and exceptions of each master among them.
int avisosDesnudos(ClsBaseDatos &s, const QStringList &agendas, const QDateTime &ahora)
{
    calendar::SQLDataHelper h;
    h.FiltroAgenda = agendas;
    QVariantList v;
    const QString sql = h.MakeGetUpcomingEventsSQL(s, ahora, 0, v);
    QSqlQuery q(s.baseQt());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &x : v)
        q.addBindValue(x.typeId() == QMetaType::QDateTime
                ? QVariant(x.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                : x);
    q.exec();
    const int columnas = q.record().count();
    const int estado = q.record().indexOf(QStringLiteral("RecurrenceState"));
    const int patron = q.record().indexOf(QStringLiteral("RecurrencePatternID"));
    QList<int> patrones;
    int filas = 0;
    while (q.next()) {
        for (int i = 0; i < columnas; ++i)
            q.value(i);
        if (q.value(estado).toInt() == int(calendar::EventRecurrence::Master))
            patrones << q.value(patron).toInt();
        ++filas;
    }
    for (int id : std::as_const(patrones)) {
        filas += medida::sentenciaDesnuda(s.baseQt(),
            QStringLiteral("SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?"),
            { id });
        filas += medida::sentenciaDesnuda(s.baseQt(),
            QStringLiteral("SELECT * FROM CalendarEvents WHERE RecurrenceState = 3 "
                           "AND RecurrencePatternID = ? ORDER BY EventID"),
            { id });
    }
    return filas;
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
    quint64 sentencias = 0;
    int mostrados = 0;
    double picoMB = 0;
};

// Times `pantalla` and `desnuda` alternately, one untimed round of each
// first; counts the statements of one more round of the screen.
Fila mide(const QString &caso, ClsBaseDatos &s, int vueltas, const std::function<int()> &pantalla,
    const std::function<void()> &desnuda)
{
    Fila f;
    f.caso = caso;
    desnuda();
    pantalla();
    medida::reiniciaPico();
    const double antes = medida::memoriaMB("VmRSS");
    QElapsedTimer reloj;
    for (int i = 0; i < vueltas; ++i) {
        reloj.start();
        desnuda();
        f.desnuda.push_back(reloj.nsecsElapsed() / 1e6);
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
    if (!b.valida()) {
        out << motor << ": sin base de datos\n";
        return false;
    }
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
    calendar::CalendarControl control;
    control.resize(1200, 800);
    control.ShowDay(QDate::currentDate());
    control.SetDataProvider(&proveedor);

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
            const QList<QDate> dias = control.DaysShown();
            filas << mide(QString::fromLatin1(v.nombre) + QLatin1Char(' ') + nombreFiltro, s,
                vueltas,
                [&] {
                    control.Reload();
                    return int(control.Events().size());
                },
                [&] { ventanaDesnuda(s, filtro, dias.first(), dias.last()); });
        }
    }
    proveedor.FiltroAgenda = todos;
    calendar::CalendarReminders avisos(&control);
    avisos.Enable(true);
    const QDateTime ahora = control.Now();
    filas << mide(QStringLiteral("reminders check, \"Todos\""), s, vueltas,
        [&] {
            avisos.Check();
            return avisos.Count();
        },
        [&] { avisosDesnudos(s, todos, ahora); });

    const QString nombreMotor
        = motor == QLatin1String("sqlite") ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    for (const Fila &f : std::as_const(filas)) {
        const double m = medida::mediana(f.desnuda);
        out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |\n")
                   .arg(nombreMotor, QString::number(eventos), f.caso,
                       QString::number(f.mostrados), medida::tiempos(f.pantalla),
                       medida::tiempos(f.desnuda),
                       QString::number(m > 0 ? medida::mediana(f.pantalla) / m : 0, 'f', 2),
                       QString::number(f.sentencias))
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
    const QStringList args = app.arguments();
    const int eventos = args.size() > 1 ? args.at(1).toInt() : 200000;
    const int vueltas = args.size() > 2 ? args.at(2).toInt() : 7;
    QTextStream out(stdout);
    out << "| engine | events | screen | items | screen ms (median / min) | bare SQL ms "
           "(median / min) | ratio | statements | memory growth MB |\n"
           "|---|---|---|---|---|---|---|---|---|\n";
    out.flush();
    bool bien = corre(QStringLiteral("sqlite"), eventos, vueltas, out);
    if (!qEnvironmentVariable("TARVISOL_TEST_PGHOST").isEmpty())
        bien = corre(QStringLiteral("postgresql"), eventos, vueltas, out) && bien;
    return bien ? 0 : 1;
}
