#include "workorders/lifecycle/FixtureCiclo.h"
#include "workorders/requests/FixtureSolicitudes.h"

#include "calendar/storage/SQLDataHelper.h"
#include "platform/calendar/CalendarControl.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/MenuExes.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AnioTecleado.h"
#include "support/AvisosGuionados.h"
#include "support/FallaDeSentencia.h"
#include "support/FechaCortaDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/VentanaModal.h"
#include "workorders/commands/ComandosOrdenes.h"
#include "workorders/lifecycle/FrmFechas.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using namespace tarvisol::ordenes;
namespace vb = tarvisol::vb;

namespace {

const QString A = QStringLiteral("000100000001X");
const QString B = QStringLiteral("000100000002X");
const QString C = QStringLiteral("000100000003X");
const QString D = QStringLiteral("000100000004X");

QString clave(const QString &numero, int complemento = 0)
{
    return QStringLiteral("  OT") + numero + QLatin1Char(' ') + QString::number(complemento);
}

// An order with a row in each of its tables and its own schedule row.
bool ordenCompleta(ClsBaseDatos &s, const QString &numero, bool finalizada = false,
    const QString &cuenta = QStringLiteral("C0001"))
{
    prueba::Orden o;
    o.numero = numero;
    o.finalizada = finalizada;
    o.cuenta = cuenta;
    if (!prueba::CreaOrden(s, o) || prueba::CreaTarea(s, numero, "   1") == 0)
        return false;
    for (const char *t : { "V_MV_CPTEINSUMOS", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC",
             "V_MV_CPTETERCEROS", "V_MV_CPTEENCOMISION" }) {
        if (!s.Ejecutar(QStringLiteral("INSERT INTO %1 (TC, IDCOMPROBANTE, IDCOMPLEMENTO) "
                                       "VALUES ('OT', ?, 0)")
                            .arg(QLatin1String(t)),
                { numero }))
            return false;
    }
    return s.Ejecutar("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, IdComprobanteOrigen, "
                      "Principal, Fecha_Inicio) VALUES (?, ?, 1, ?)",
        { numero, numero, QDateTime(QDate(2026, 1, 15), QTime(8, 30)) });
}

// The rows an order has in each of its tables, schedule included.
QString filas(ClsBaseDatos &s, const QString &numero)
{
    QStringList r;
    for (const char *t : { "V_MV_CPTEINSUMOS", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC",
             "V_MV_CPTETAREAS", "V_MV_CPTETERCEROS", "V_MV_CPTEENCOMISION", "V_MV_CPTE",
             "V_MV_CRONOGRAMA" }) {
        r << QString::number(prueba::Numero(s,
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDCOMPROBANTE = ?").arg(QLatin1String(t)),
            { numero }));
    }
    return r.join(QLatin1Char(','));
}

const QString Completa = QStringLiteral("1,1,1,1,1,1,1,1");
const QString Nada = QStringLiteral("0,0,0,0,0,0,0,0");

QStringList textos(const prueba::AvisosGuionados &a)
{
    QStringList r;
    for (const auto &m : a.mostrados)
        r << m.texto;
    return r;
}

} // namespace

class TstComandosOrdenes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void claves();
    void eliminar_data() { prueba::motores_data(); }
    void eliminar();
    void eliminarFallaDeshaceLaOrden_data() { prueba::motores_data(); }
    void eliminarFallaDeshaceLaOrden();
    void eliminarSinConfirmar_data() { prueba::motores_data(); }
    void eliminarSinConfirmar();
    void finalizarRechazada_data() { prueba::motores_data(); }
    void finalizarRechazada();
    void finalizarFallaSeDice_data();
    void finalizarFallaSeDice();
    void cambiarFechas_data();
    void cambiarFechas();
    void cambiarFechasBajoCadaFechaCorta_data();
    void cambiarFechasBajoCadaFechaCorta();
    void cambiarFechasFallaNoDejaNada_data() { prueba::motores_data(); }
    void cambiarFechasFallaNoDejaNada();
    void cambiarOrigen_data() { prueba::motores_data(); }
    void cambiarOrigen();
    void lecturaRechazadaSeDice_data();
    void lecturaRechazadaSeDice();
    void parametrosEntrega();
    void entregaSinClave_data();
    void entregaSinClave();
};

void TstComandosOrdenes::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
}

// The key of a list row cut into type, number and complement; the ticked and
// the current rows of a list.
void TstComandosOrdenes::claves()
{
    const ClaveOrden c = DivideClave(QStringLiteral("  OT000100000001X 12"));
    QCOMPARE(c.tc, QStringLiteral("OT"));
    QCOMPARE(c.idComprobante, A);
    QCOMPARE(c.idComplemento, QStringLiteral("12"));

    QTreeWidget lista;
    for (const QString &n : { A, B, C }) {
        auto *i = new QTreeWidgetItem(&lista, QStringList { n });
        i->setData(0, Qt::UserRole, clave(n));
        i->setCheckState(0, n == B ? Qt::Unchecked : Qt::Checked);
    }
    QCOMPARE(ClavesTildadas(&lista), QStringList({ clave(A), clave(C) }));
    QCOMPARE(ClaveSeleccionada(&lista), QString());
    lista.setCurrentItem(lista.topLevelItem(1));
    QCOMPARE(ClaveSeleccionada(&lista), clave(B));
}

// Three ticked orders, the second finished, plus one invoiced and one gone:
// the first and third go with all their rows; the schedule rows that only
// name them as origin stay.
void TstComandosOrdenes::eliminar()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(ordenCompleta(s, A));
    QVERIFY(ordenCompleta(s, B, true));
    QVERIFY(ordenCompleta(s, C));
    QVERIFY(ordenCompleta(s, D));
    QVERIFY(s.Ejecutar("INSERT INTO MV_APLICACION (TC, IDComprobante, TCO_ORIGEN, "
                       "IDComprobante_Origen) VALUES ('FA', '000200000001A', 'OT', ?)", { D }));
    QVERIFY(s.Ejecutar("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, IdComprobanteOrigen) "
                       "VALUES ('000100000009X', ?)", { A }));

    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbYes;
    const ResultadoProceso r = EliminarOrdenes(
        { clave(A), clave(B), clave("000100000077X"), clave(C), clave(D) });
    QVERIFY(r.recargar());
    QCOMPARE(r.hechas, QStringList({ A, C }));
    QCOMPARE(r.rechazadas, QStringList({ B, D }));
    QCOMPARE(filas(s, A), Nada);
    QCOMPARE(filas(s, C), Nada);
    QCOMPARE(filas(s, B), Completa);
    QCOMPARE(filas(s, D), Completa);
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM V_MV_CRONOGRAMA WHERE IdComprobanteOrigen = ?", { A }), 1LL);

    QCOMPARE(textos(avisos),
        QStringList({ "Atencion, este proceso eliminará fisicamente las ordenes de trabajo "
                      "marcadas con un tilde (solo si estan pendientes, no elimina las "
                      "finalizadas o facturadas)\r\n-Esta seguro de Continuar...?",
            "El comprobante OT " + clave(B) + " esta finalizada, no se puede eliminar!",
            "El comprobante OT " + clave(D) + " esta facturada, no se puede eliminar!",
            "Proceso Finalizado" }));
    QCOMPARE(avisos.mostrados.first().botones, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2);
    QCOMPARE(avisos.mostrados.at(1).titulo, QStringLiteral("Aviso al operador!"));
}

// A statement that fails undoes that order's rows only; the failure is told
// and the end does not say that all went well.
void TstComandosOrdenes::eliminarFallaDeshaceLaOrden()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(ordenCompleta(s, A));
    QVERIFY(prueba::FallaEn(s, "V_MV_CPTE", "DELETE"));

    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbYes;
    const ResultadoProceso r = EliminarOrdenes({ clave(A) });
    QCOMPARE(r.fallidas.size(), 1);
    QCOMPARE(filas(s, A), Completa);
    QVERIFY(!s.EnTransaccion());
    const QStringList t = textos(avisos);
    QCOMPARE(t.size(), 3);
    QVERIFY2(t.at(1).startsWith("No se pudo eliminar el comprobante OT " + A) && t.at(1).contains("falla inyectada"),
        qPrintable(t.at(1)));
    QVERIFY(!t.contains("Proceso Finalizado"));
    QVERIFY(t.last().startsWith("El proceso terminó con errores"));
}

void TstComandosOrdenes::eliminarSinConfirmar()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(ordenCompleta(s, A));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbNo;
    QVERIFY(!EliminarOrdenes({ clave(A) }).recargar());
    QCOMPARE(filas(s, A), Completa);
    QCOMPARE(avisos.mostrados.size(), 1);
}

// The finishing service's refusal is told with the type and the number.
void TstComandosOrdenes::finalizarRechazada()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::SiembraEstados(s));
    QVERIFY(ordenCompleta(s, A, true));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbYes;
    const ResultadoProceso r = FinalizarOrdenes({ clave(A), clave("000100000077X") });
    QCOMPARE(r.rechazadas, QStringList { A });
    const QStringList t = textos(avisos);
    QCOMPARE(t.size(), 3);
    QVERIFY(t.first().startsWith("Atencion, este proceso FINALIZA"));
    QVERIFY2(t.at(1).endsWith(" OT " + A) && t.at(1).size() > A.size() + 4, qPrintable(t.at(1)));
    QCOMPARE(t.last(), QStringLiteral("Proceso Finalizado"));

    // With nothing ticked nothing is asked and nothing said to be done.
    avisos.mostrados.clear();
    const ResultadoProceso nada = FinalizarOrdenes({});
    QVERIFY(!nada.recargar());
    QCOMPARE(textos(avisos),
        QStringList { "No hay ninguna orden de trabajo tildada: no se finalizó ninguna." });
}

// A finishing the database fails (the connection lost in the middle of
// it) is told with its cause, in the order's box and in its row of the
// run's last box, which says the run ended with errors; nothing of the
// order stays.
void TstComandosOrdenes::finalizarFallaSeDice_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("sentencia"); // the one the connection is lost at
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, al finalizar la tarea", qPrintable(m))
            << m << QStringLiteral("^UPDATE V_MV_CPTETAREAS ");
        QTest::addRow("%s, al cerrar la orden", qPrintable(m))
            << m << QStringLiteral("^UPDATE V_MV_CPTE SET FINALIZADA = 1");
        QTest::addRow("%s, al registrar el estado final", qPrintable(m))
            << m << QStringLiteral("^INSERT INTO V_MV_STATUS ");
    }
}

void TstComandosOrdenes::finalizarFallaSeDice()
{
    QFETCH(QString, motor);
    QFETCH(QString, sentencia);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::SiembraEstados(s));
    QVERIFY(ordenCompleta(s, A));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbYes;
    prueba::FallaDeSentencia falla(QRegularExpression(sentencia), 1,
        tarvisol::db::ClaseDeFalla::ConexionPerdida);
    const ResultadoProceso r = FinalizarOrdenes({ clave(A) });
    QVERIFY(falla.Fin().fallo);
    QVERIFY(r.hechas.isEmpty() && r.rechazadas.isEmpty());
    QCOMPARE(r.fallidas.size(), 1);
    const QStringList t = textos(avisos);
    QCOMPARE(t.size(), 3);
    const QString sufijo = QStringLiteral(" OT ") + A;
    QVERIFY2(t.at(1).endsWith(sufijo), qPrintable(t.at(1)));
    const QString causa = t.at(1).chopped(sufijo.size());
    QVERIFY2(!causa.endsWith(QLatin1String("Error de la base de datos")), qPrintable(causa));
    if (motor == QLatin1String("postgresql"))
        QVERIFY2(causa.contains(QStringLiteral("Se perdió la conexión con el servidor")),
            qPrintable(causa));
    QVERIFY2(t.last().startsWith(QStringLiteral("El proceso terminó con errores: 1 orden"))
            && t.last().contains(QStringLiteral("OT ") + A + QStringLiteral(": ") + causa),
        qPrintable(t.last()));
    QCOMPARE(prueba::Numero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = ? "
                                "AND FINALIZADA = 0"),
                 { A }),
        1);
    QCOMPARE(prueba::Numero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = ?"), { A }),
        0);
}

// The new date and time of an order in its header (keeping its length), its
// schedule and its calendar: its events move in every agenda with their texts
// and length; a new one is made only for an order without one, when asked.
void TstComandosOrdenes::cambiarFechas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("agendar"); // "(falta)" no key
    QTest::addColumn<QString>("hora");
    QTest::addColumn<bool>("conEventos"); // two visits of the order beforehand
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<QDateTime>("evento"); // invalid: the order has none after
    QTest::addColumn<bool>("serie"); // the order's visit is a weekly series instead
    const QDate dia(2026, 4, 20);
    const QDateTime a1430(dia, QTime(14, 30));
    for (const QString &m : prueba::motores()) {
        auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QLatin1Char(':') + QLatin1String(nombre))) << m;
        };
        fila("agendar si: se mueven") << "si" << "14:30" << true << a1430 << a1430 << false;
        fila("agendar NO: se mueven igual") << "NO" << "14:30" << true << a1430 << a1430 << false;
        fila("sin clave: se mueven igual") << "(falta)" << "14:30" << true << a1430 << a1430
                                           << false;
        fila("hora vacia: conservan su hora") << "SI" << "" << true << dia.startOfDay()
                                              << QDateTime(dia, QTime(8, 30)) << false;
        fila("sin eventos, agendar: uno nuevo") << "SI" << "14:30" << false << a1430 << a1430
                                                << false;
        fila("sin eventos, hora vacia: a las 10") << "SI" << "" << false << dia.startOfDay()
                                                  << QDateTime(dia, QTime(10, 0)) << false;
        fila("sin eventos ni agendar: ninguno") << "NO" << "14:30" << false << a1430
                                                << QDateTime() << false;
        fila("serie, agendar: se mueve entera, ninguna nueva")
            << "SI" << "14:30" << false << a1430 << a1430 << true;
        fila("serie, hora vacia: conserva su hora")
            << "SI" << "" << false << dia.startOfDay() << QDateTime(dia, QTime(8, 30)) << true;
    }
}

void TstComandosOrdenes::cambiarFechas()
{
    QFETCH(QString, motor);
    QFETCH(QString, agendar);
    QFETCH(QString, hora);
    QFETCH(bool, conEventos);
    QFETCH(QDateTime, inicio);
    QFETCH(QDateTime, evento);
    QFETCH(bool, serie);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(ordenCompleta(s, A));
    // Planned from 08:30 to 17:30.
    QVERIFY(s.Ejecutar("UPDATE V_MV_CPTE SET FECHAESTFIN = ? WHERE IDCOMPROBANTE = ?",
        { QDateTime(QDate(2026, 1, 15), QTime(17, 30)), A }));
    if (agendar != QLatin1String("(falta)"))
        QVERIFY(s.Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('OTAgendar', ?)", { agendar }));
    const QDateTime antes(QDate(2026, 1, 15), QTime(8, 30));
    QList<std::pair<const char *, QString>> previos { { "ana", B } };
    if (conEventos)
        previos << std::pair { "ana", A } << std::pair { "pedro", A };
    for (const auto &[agenda, numero] : previos) {
        QVERIFY(s.Ejecutar("INSERT INTO CalendarEvents (Subject, Location, Body, NombreAgenda, TC, "
                           "IdComprobante, StartDateTime, EndDateTime) "
                           "VALUES ('viejo', 'Planta 2', 'Llevar filtros', ?, 'OT', ?, ?, ?)",
            { QString::fromLatin1(agenda), numero, antes, antes.addSecs(90 * 60) }));
    }
    // A weekly series of the order, on Thursdays at 08:30 for 90 minutes until
    // 12/03, stored as the calendar stores one, with one occurrence moved.
    int patronId = 0;
    if (serie) {
        tarvisol::calendar::CalendarRecurrencePattern p;
        p.EventStartTime = QTime(8, 30);
        p.EventDuration = 90;
        p.PatternStartDate = antes.date();
        p.Options.Type = tarvisol::calendar::RecurrenceType::Weekly;
        p.Options.weekly.WeekInterval = 1;
        p.Options.weekly.DayOfWeekMask = tarvisol::calendar::DayMask::ofDate(antes.date());
        p.setEndMethod(tarvisol::calendar::PatternEnd::ByDate);
        p.PatternEndDate = QDate(2026, 3, 12);
        const auto lapso = tarvisol::calendar::SeriesSpan(p);
        QVERIFY(s.Ejecutar("INSERT INTO CalendarEvents (Subject, NombreAgenda, TC, IdComprobante, "
                           "StartDateTime, EndDateTime, RecurrenceState) "
                           "VALUES ('visita semanal', 'ana', 'OT', ?, ?, ?, 1)",
            { A, lapso.first, lapso.second }));
        p.MasterEventID = int(prueba::Numero(s, "SELECT MAX(EventID) FROM CalendarEvents"));
        QVERIFY(tarvisol::calendar::SQLDataHelper::PutRPatternToRS(s, p, &patronId));
        QVERIFY(s.Ejecutar("UPDATE CalendarEvents SET RecurrencePatternID = ? WHERE EventID = ?",
            { patronId, p.MasterEventID }));
        const QDateTime movida(QDate(2026, 1, 22), QTime(8, 30));
        QVERIFY(s.Ejecutar("INSERT INTO CalendarEvents (Subject, NombreAgenda, TC, IdComprobante, "
                           "StartDateTime, EndDateTime, RecurrenceState, RecurrencePatternID, "
                           "RExceptionStartTimeOrig, RExceptionEndTimeOrig) "
                           "VALUES ('visita semanal', 'ana', 'OT', ?, ?, ?, 3, ?, ?, ?)",
            { A, movida.addDays(1), movida.addDays(1).addSecs(90 * 60), patronId, movida,
                movida.addSecs(90 * 60) }));
    }

    prueba::AvisosGuionados avisos;
    QString propuesta;
    const bool hecho = CambiarFechas(clave(A), [&](QString &fecha, QString &h) {
        propuesta = fecha + QLatin1Char(' ') + h;
        fecha = QStringLiteral("20/04/2026");
        h = hora;
        return true;
    });
    QVERIFY(hecho);
    QCOMPARE(propuesta, QStringLiteral("15/01/2026 08:30"));
    QVERIFY(avisos.mostrados.isEmpty());
    const tarvisol::db::Recordset o
        = s.AbrirRecordset("SELECT * FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { A });
    QCOMPARE(o.Fecha("FECHA"), inicio.date().startOfDay());
    QCOMPARE(o.Fecha("FECHAESTINICIO"), inicio);
    QCOMPARE(o.Fecha("FECHAESTFIN"), inicio.addSecs(9 * 3600));
    QCOMPARE(prueba::CuentaFecha(s, "SELECT Fecha_Inicio FROM V_MV_CRONOGRAMA WHERE IdComprobante = ?", A),
        inicio);
    // Another order's visit stays where it was.
    QCOMPARE(prueba::CuentaFecha(s, "SELECT StartDateTime FROM CalendarEvents WHERE IdComprobante = ?", B),
        antes);
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM CalendarEvents WHERE IdComprobante = ?", { A }),
        !evento.isValid() ? 0LL : (conEventos ? 2LL : 1LL));
    for (tarvisol::db::Recordset e = s.AbrirRecordset(
             "SELECT * FROM CalendarEvents WHERE IdComprobante = ? ORDER BY NombreAgenda", { A });
         !e.Eof(); e.MoveNext()) {
        QCOMPARE(e.Fecha("StartDateTime"), evento);
        QVERIFY(e.Fecha("EndDateTime") >= evento);
        QCOMPARE(e.Texto("TC"), QStringLiteral("OT"));
        if (serie) {
            // The series starts on the new day, still weekly on Thursdays for
            // 90 minutes, ending as many days later; its single occurrences
            // belonged to the old dates.
            QCOMPARE(e.Entero("RecurrenceState"), 1LL);
            QCOMPARE(e.Entero("RecurrencePatternID"), qlonglong(patronId));
            const auto p = tarvisol::calendar::SQLDataHelper::PatronDesdeFila(s.AbrirRecordset(
                "SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?",
                { patronId }));
            QVERIFY(p);
            QCOMPARE(p->PatternStartDate, evento.date());
            QCOMPARE(p->EventStartTime, evento.time());
            QCOMPARE(p->EventDuration, 90);
            QCOMPARE(p->PatternEndDate, QDate(2026, 6, 15)); // 95 days later, as the start
            QVERIFY(p->Options.Type == tarvisol::calendar::RecurrenceType::Weekly);
            QCOMPARE(p->Options.weekly.DayOfWeekMask, int(tarvisol::calendar::DayMask::Thursday));
            QCOMPARE(e.Fecha("EndDateTime"), tarvisol::calendar::SeriesSpan(*p).second);
            QCOMPARE(e.Texto("Subject"), QStringLiteral("visita semanal"));
            QCOMPARE(prueba::Numero(s,
                         "SELECT COUNT(*) FROM CalendarEvents WHERE RecurrencePatternID = ?",
                         { patronId }),
                1LL);
        } else if (conEventos) {
            QCOMPARE(e.Fecha("EndDateTime"), evento.addSecs(90 * 60));
            QCOMPARE(e.Texto("Subject"), QStringLiteral("viejo"));
            QCOMPARE(e.Texto("Location"), QStringLiteral("Planta 2"));
            QCOMPARE(e.Texto("Body"), QStringLiteral("Llevar filtros"));
        } else {
            QCOMPARE(e.Texto("Subject"), QStringLiteral("Cliente de C0001 /   0 (Service mensual)"));
            QCOMPARE(e.Texto("Cuenta"), QStringLiteral("C0001"));
        }
    }
    if (conEventos) {
        QCOMPARE(prueba::Numero(s, "SELECT COUNT(DISTINCT NombreAgenda) FROM CalendarEvents "
                                   "WHERE IdComprobante = ?", { A }),
            2LL);
    }
}

// The real window proposes the start in the workstation's short date with
// the four-digit year, and the command reads what is typed in that form: a
// proposal accepted unchanged leaves the order's start where it was, a date
// typed over it is the day it stands for in that form (a day above 12, and
// one that could be a month), and a window whose empty fields took the
// server's date and time puts the order there. The calendar's new visit is
// the start stored. In any year: the proposal keeps its four-digit year, and
// a two-digit one typed is the nearest to today.
void TstComandosOrdenes::cambiarFechasBajoCadaFechaCorta_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date
    QTest::addColumn<QDateTime>("inicio"); // the order's start before
    QTest::addColumn<QString>("mostrada"); // the date the window shows
    QTest::addColumn<QString>("tecleada"); // "" the proposal as it is
    QTest::addColumn<QString>("hora"); // the time typed; "" the one proposed
    QTest::addColumn<QDateTime>("esperado"); // invalid: the server's date and time
    const QDateTime propuesta(QDate(2026, 3, 5), QTime(8, 30));
    const QDateTime en2031(QDate(2031, 5, 20), QTime(8, 30));
    // Typed with two digits, some years ahead: never read a century back.
    const prueba::AnioTecleado adelante = prueba::anioTecleado(4);
    for (const QString &m : prueba::motores()) {
        for (const char *corta :
            { "dd/MM/yyyy", "M/d/yy", "yyyy-MM-dd", "d/M/yy", "yy/M/d", "dd.MM.yyyy" }) {
            auto fila = [&](const char *nombre) -> QTestData & {
                return QTest::newRow(qPrintable(
                           m + QLatin1Char(':') + QLatin1String(corta) + QStringLiteral(": ")
                           + QLatin1String(nombre)))
                    << m << QString::fromLatin1(corta);
            };
            // A day written in the workstation's form, with four or two
            // year digits.
            const QString completa = ModGlobal::ConAnioCompleto(QString::fromLatin1(corta));
            const QString dosCifras = QString(completa).replace("yyyy", "yy");
            auto escrita
                = [&](const QDate &d) { return ModGlobal::FormateaFechaCorta(d, completa); };
            auto corto
                = [&](const QDate &d) { return ModGlobal::FormateaFechaCorta(d, dosCifras); };
            fila("propuesta aceptada sin cambios")
                << propuesta << escrita(propuesta.date()) << QString() << QString() << propuesta;
            fila("fecha tecleada sobre la propuesta")
                << propuesta << escrita(propuesta.date()) << escrita(QDate(2026, 4, 20))
                << QString() << QDateTime(QDate(2026, 4, 20), QTime(8, 30));
            fila("un día que podría ser mes, en 2031")
                << propuesta << escrita(propuesta.date()) << escrita(QDate(2031, 3, 4))
                << QString() << QDateTime(QDate(2031, 3, 4), QTime(8, 30));
            fila("año de dos cifras, cuatro años adelante, día 21")
                << propuesta << escrita(propuesta.date())
                << corto(QDate(adelante.anio, 3, 21)) << QString()
                << QDateTime(QDate(adelante.anio, 3, 21), QTime(8, 30));
            // A day of 2030 that could be a month, and the turn of a year a
            // few years ahead typed with two digits (2029 into 2030 now).
            fila("el 2 de enero de 2030")
                << propuesta << escrita(propuesta.date()) << escrita(QDate(2030, 1, 2)) << QString()
                << QDateTime(QDate(2030, 1, 2), QTime(8, 30));
            fila("año de dos cifras, 31 de diciembre tres años adelante")
                << propuesta << escrita(propuesta.date()) << corto(QDate(adelante.anio - 1, 12, 31))
                << QString() << QDateTime(QDate(adelante.anio - 1, 12, 31), QTime(8, 30));
            fila("año de dos cifras, 2 de enero cuatro años adelante")
                << propuesta << escrita(propuesta.date()) << corto(QDate(adelante.anio, 1, 2))
                << QString() << QDateTime(QDate(adelante.anio, 1, 2), QTime(8, 30));
            fila("orden de 2031, propuesta aceptada")
                << en2031 << escrita(en2031.date()) << QString() << QString() << en2031;
            fila("orden de 2031, solo cambia la hora")
                << en2031 << escrita(en2031.date()) << QString() << "10:15"
                << QDateTime(QDate(2031, 5, 20), QTime(10, 15));
            // An order without a start: the empty fields take the server's
            // date and time on entering them.
            fila("campos del reloj del servidor")
                << QDateTime() << QString() << QString() << QString() << QDateTime();
        }
    }
}

void TstComandosOrdenes::cambiarFechasBajoCadaFechaCorta()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    QFETCH(QDateTime, inicio);
    QFETCH(QString, mostrada);
    QFETCH(QString, tecleada);
    QFETCH(QString, hora);
    QFETCH(QDateTime, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const prueba::FechaCortaDePrueba cortaDelCaso(corta);
    QVERIFY(ordenCompleta(s, A));
    QVERIFY(s.Ejecutar("UPDATE V_MV_CPTE SET FECHAESTINICIO = ?, FECHAESTFIN = ? "
                       "WHERE IDCOMPROBANTE = ?",
        { inicio.isValid() ? QVariant(inicio) : QVariant(QMetaType::fromType<QDateTime>()),
            inicio.isValid() ? QVariant(inicio) : QVariant(QMetaType::fromType<QDateTime>()),
            A }));
    QVERIFY(s.Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('OTAgendar', 'SI')"));

    prueba::AvisosGuionados avisos;
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    QString dada; // the date the window showed
    prueba::alAparecer<tarvisol::ciclo::FrmFechas>([&](tarvisol::ciclo::FrmFechas *v) {
        dada = v->Txtfields(0)->text();
        if (!tecleada.isEmpty())
            v->Txtfields(0)->setText(tecleada);
        if (!hora.isEmpty())
            v->Txtfields(1)->setText(hora);
        v->activateWindow();
        if (QTest::qWaitForWindowActive(v)) {
            v->Txtfields(0)->setFocus();
            (void)QTest::qWaitFor([v] { return v->Txtfields(0)->hasFocus(); });
            v->Txtfields(1)->setFocus();
            (void)QTest::qWaitFor([v] { return v->Txtfields(1)->hasFocus(); });
        }
        QTest::keyClick(v->Txtfields(1), Qt::Key_F2);
        if (v->isVisible()) // refused: the test fails on what was stored
            v->reject();
    });
    const bool hecho = CambiarFechas(clave(A), VentanaFechasModal(nullptr));
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(textos(avisos).join(QLatin1Char('|'))));
    QVERIFY(hecho);
    // An empty field may have taken the server's date already as the window
    // came up with the focus in it.
    if (!mostrada.isEmpty())
        QCOMPARE(dada, mostrada);
    const QDateTime guardado
        = prueba::CuentaFecha(s, "SELECT FECHAESTINICIO FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", A);
    if (esperado.isValid()) {
        QCOMPARE(guardado, esperado);
    } else {
        // The server's date and time to the minute, the minute the window
        // was filled in (midnight may pass meanwhile).
        const QDateTime despues = ModGlobal::ObtieneFechaServidor();
        auto aMinuto = [](const QDateTime &f) {
            return QDateTime(f.date(), QTime(f.time().hour(), f.time().minute()));
        };
        QVERIFY2(guardado >= aMinuto(antes) && guardado <= aMinuto(despues),
            qPrintable(guardado.toString(Qt::ISODate)));
        esperado = guardado;
    }
    QCOMPARE(prueba::CuentaFecha(s, "SELECT FECHA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", A),
        esperado.date().startOfDay());
    QCOMPARE(prueba::CuentaFecha(s, "SELECT Fecha_Inicio FROM V_MV_CRONOGRAMA WHERE IdComprobante = ?", A),
        esperado);
    QCOMPARE(prueba::CuentaFecha(s, "SELECT StartDateTime FROM CalendarEvents WHERE IdComprobante = ?", A),
        esperado);
}

// A failing statement undoes the whole change: dates and calendar as before.
void TstComandosOrdenes::cambiarFechasFallaNoDejaNada()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(ordenCompleta(s, A));
    QVERIFY(ordenCompleta(s, B, true));
    QVERIFY(s.Ejecutar("INSERT INTO CalendarEvents (Subject, TC, IdComprobante) VALUES ('viejo', 'OT', ?)", { A }));
    QVERIFY(prueba::FallaEn(s, "V_MV_CRONOGRAMA", "UPDATE"));

    prueba::AvisosGuionados avisos;
    auto ventana = [](QString &fecha, QString &hora) {
        fecha = QStringLiteral("20/04/2026");
        hora = QStringLiteral("14:30");
        return true;
    };
    QVERIFY(!CambiarFechas(clave(A), ventana));
    QVERIFY(!s.EnTransaccion());
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.contains("falla inyectada"));
    QCOMPARE(prueba::CuentaFecha(s, "SELECT FECHAESTINICIO FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", A),
        QDateTime(QDate(2026, 1, 15), QTime(8, 30)));
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM CalendarEvents WHERE IdComprobante = ?", { A }), 1LL);

    // A finished order is refused before the window.
    avisos.mostrados.clear();
    bool mostrada = false;
    QVERIFY(!CambiarFechas(clave(B), [&](QString &, QString &) { return mostrada = true; }));
    QVERIFY(!mostrada);
    QCOMPARE(textos(avisos), QStringList { "Este comprobante se encuentra finalizado, no se puede modificar" });
}

// The origin typed in the window goes to the ticked orders of its account,
// header and schedule, the letter in upper case; another account's order
// stays as it was; a cancelled window writes nothing.
void TstComandosOrdenes::cambiarOrigen()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(ordenCompleta(s, A));
    QVERIFY(ordenCompleta(s, B));
    QVERIFY(ordenCompleta(s, C, false, QStringLiteral("C0002")));
    QVERIFY(s.Ejecutar("UPDATE V_MV_CPTE SET FECHA = ? WHERE IDCOMPROBANTE = ?",
        { QDateTime(QDate(2025, 6, 1), QTime()), B }));

    for (const bool acepta : { false, true }) {
        prueba::AvisosGuionados avisos;
        avisos.respuestas << vb::vbYes;
        DatosOrigen propuesta;
        const ResultadoProceso r = CambiarOrigen(clave(A), { clave(A), clave(C) }, [&](DatosOrigen &d) {
            propuesta = d;
            d.sucursal = QStringLiteral("0001");
            d.numero = QStringLiteral("00000002");
            d.letra = QStringLiteral("x");
            return acepta;
        });
        QCOMPARE(propuesta.cuenta, QStringLiteral("C0001"));
        QCOMPARE(propuesta.sucursal + propuesta.numero + propuesta.letra, B); // the oldest
        QCOMPARE(textos(avisos).last(), QStringLiteral("Proceso Finalizado"));
        QCOMPARE(r.hechas, acepta ? QStringList { A } : QStringList());
        QCOMPARE(prueba::Texto(s, "SELECT COMPROBANTEORIGEN FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { A }),
            acepta ? B : QString());
        QCOMPARE(prueba::Texto(s, "SELECT IdComprobanteOrigen FROM V_MV_CRONOGRAMA WHERE IdComprobante = ?", { A }),
            acepta ? B : A);
    }
    QCOMPARE(prueba::Texto(s, "SELECT TCORIGEN FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { A }), QStringLiteral("OT"));
    QCOMPARE(prueba::Texto(s, "SELECT COMPROBANTEORIGEN FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { C }), QString());
    QCOMPARE(prueba::Texto(s, "SELECT IdComprobanteOrigen FROM V_MV_CRONOGRAMA WHERE IdComprobante = ?", { C }), C);

    // An emptied account matches only orders without one: an order of a
    // customer stays as it was.
    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbYes;
    const ResultadoProceso r = CambiarOrigen(clave(A), { clave(C) }, [&](DatosOrigen &d) {
        d.cuenta = QString();
        return true;
    });
    QVERIFY(r.hechas.isEmpty());
    QCOMPARE(prueba::Texto(s, "SELECT COMPROBANTEORIGEN FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { C }), QString());
}

// The additional parameters of the three hand-overs.
void TstComandosOrdenes::parametrosEntrega()
{
    QCOMPARE(ParametroNuevaOrden(),
        QStringLiteral("@ParametroAdicional=@Opcion:frmmvotrabajo|@NroComprobante=|"));
    QCOMPARE(ParametroEditarOrden(clave(A, 12)),
        QStringLiteral("@Opcion:frmmvotrabajo/modificacion|@NroComprobante000100000001X 12|"));

    QString tecnico = QStringLiteral("   7");
    QCOMPARE(ParametroTareasDiarias(clave(A, 12), tecnico, "'   1'"), A + "127");
    QCOMPARE(tecnico, QStringLiteral("   7"));
    // A user without technician takes the filter text for the rest of the session.
    tecnico = QStringLiteral("  ");
    QCOMPARE(ParametroTareasDiarias(clave(A), tecnico, "'   1','  12'"), A + "01,  12");
    QCOMPARE(tecnico, QStringLiteral("'   1','  12'"));
}

// The sibling programs get the session and the parameter text among their
// arguments, and the password only in their environment.
void TstComandosOrdenes::entregaSinClave_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("adicional");
    QTest::newRow("nueva orden") << "NuevaOrden" << "V_MV_OT_TANU"
                                 << "@ParametroAdicional=@Opcion:frmmvotrabajo|@NroComprobante=|";
    QTest::newRow("editar orden") << "EditarOrden" << "V_MV_OT_TANU"
                                  << "@Opcion:frmmvotrabajo/modificacion|@NroComprobante000100000001X 0|";
    QTest::newRow("tareas diarias") << "CargarTareasDiarias" << "V_MV_DIARIOS"
                                    << "000100000001X07";
}

void TstComandosOrdenes::entregaSinClave()
{
    QFETCH(QString, comando);
    QFETCH(QString, programa);
    QFETCH(QString, adicional);
    QTemporaryDir carpeta;
    ModGlobal::CarpetaPrograma = carpeta.path() + QLatin1Char('/');
    QVERIFY(QFile::copy(QStringLiteral(AYUDANTE_ECO), carpeta.filePath(programa)));
    const QString salida = carpeta.filePath("eco.txt");
    qputenv("TARVISOL_ECO_SALIDA", salida.toLocal8Bit());
    auto &base = ModGlobal::BaseDatos();
    base.Servidor = QStringLiteral("db.ejemplo");
    base.BaseDeDatos = QStringLiteral("ERP");
    base.Usuario = QStringLiteral("juan");
    base.Clave = QStringLiteral("s3cr3t");

    prueba::AvisosGuionados avisos;
    QString tecnico = QStringLiteral("   7");
    if (comando == QLatin1String("NuevaOrden"))
        NuevaOrden();
    else if (comando == QLatin1String("EditarOrden"))
        EditarOrden(clave(A));
    else
        CargarTareasDiarias(clave(A), tecnico, QString());
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(salida); }, 10000));
    QFile f(salida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList argumentos;
    QString entorno;
    for (const QString &l : QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (l.startsWith("ARG:"))
            argumentos << l.mid(4);
        else if (l.startsWith("ENV:"))
            entorno = l.mid(4);
    }
    qunsetenv("TARVISOL_ECO_SALIDA");
    QCOMPARE(argumentos.size(), 1);
    QCOMPARE(argumentos.first(), ModGlobal::ParametroTextoHijo(adicional));
    QVERIFY(argumentos.first().contains("; @ParametroAdicional=" + adicional + ";"));
    QVERIFY(!argumentos.first().contains("s3cr3t"));
    QCOMPARE(entorno, QStringLiteral("s3cr3t"));
}

// A read of the list's commands that the database refuses is told, never
// taken for "not invoiced" or "no such order": the walks over the ticked
// orders count it among the failures, the commands on the selected row ask
// in the list's error dialog, and the order is left as it was.
void TstComandosOrdenes::lecturaRechazadaSeDice_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("tabla"); // the one that cannot be read
    QTest::addColumn<QString>("ultimo"); // how the last box begins
    QTest::addColumn<QString>("titulo"); // what the last box's title holds
    const QString errores = QStringLiteral("El proceso terminó con errores");
    const QString dialogo = QStringLiteral("Ha ocurrido el Siguiente Error (");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(m), nombre) << m;
        };
        fila("eliminar, facturas ilegibles") << "eliminar" << "MV_APLICACION" << errores << "";
        fila("finalizar, orden ilegible") << "finalizar" << "V_MV_CPTE" << errores << "";
        fila("origen, fila elegida ilegible") << "origen" << "V_MV_CPTE" << dialogo << "lvwDB";
        fila("fechas, orden ilegible") << "fechas" << "V_MV_CPTE" << dialogo << "lvwDB";
    }
}

void TstComandosOrdenes::lecturaRechazadaSeDice()
{
    QFETCH(QString, motor);
    QFETCH(QString, comando);
    QFETCH(QString, tabla);
    QFETCH(QString, ultimo);
    QFETCH(QString, titulo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::SiembraEstados(s));
    QVERIFY(ordenCompleta(s, A));
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO TABLA_APARTE").arg(tabla)));

    prueba::AvisosGuionados avisos;
    // Yes to the question a walk asks first; Abort to the error dialog.
    if (comando != QLatin1String("fechas"))
        avisos.respuestas << vb::vbYes;
    avisos.respuestaPorDefecto = vb::vbAbort;
    bool ventana = false;
    if (comando == QLatin1String("eliminar")) {
        QCOMPARE(EliminarOrdenes({ clave(A) }).fallidas.size(), 1);
    } else if (comando == QLatin1String("finalizar")) {
        QCOMPARE(FinalizarOrdenes({ clave(A) }).fallidas.size(), 1);
    } else if (comando == QLatin1String("origen")) {
        CambiarOrigen(clave(A), { clave(A) }, [&](DatosOrigen &) { return ventana = true; });
    } else {
        QVERIFY(!CambiarFechas(clave(A), [&](QString &, QString &) { return ventana = true; }));
    }
    QVERIFY(s.Errors().isEmpty());
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE TABLA_APARTE RENAME TO %1").arg(tabla)));
    QVERIFY(!ventana);
    QVERIFY(!avisos.mostrados.isEmpty());
    QVERIFY2(avisos.mostrados.last().texto.startsWith(ultimo),
        qPrintable(avisos.mostrados.last().texto));
    QVERIFY(avisos.mostrados.last().titulo.contains(titulo));
    QCOMPARE(filas(s, A), Completa);
    QCOMPARE(prueba::Numero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = ? "
                                "AND FINALIZADA = 0"),
                 { A }),
        1);
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstComandosOrdenes)
#include "tst_comandosordenes.moc"
