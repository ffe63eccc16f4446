/*
 * Runs ABM_Varios::FinalizarOT against a test database on the engines listed by prueba::Motores()
 * and compares what it leaves in the tables with the expected values. A test opens the global
 * session with abre(), seeds an order and its tasks, changes the rows or options its case needs,
 * makes one call and reads the result back. modos() and fallaDeLaBaseNoDejaNada() read it through
 * LeeEstado(), while the other two query the time row and the maintenance plan directly. Session,
 * user and date format live in ModGlobal and are shared by the whole process, so they are reset
 * before and after a test.
 */
#include "FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/DerechosGrupo.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/LoginDePrueba.h"
#include "workorders/lifecycle/ABM_Varios.h"

#include <QScopeGuard>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

namespace {

// Order numbers are compared as whole texts, final letter included. The case of a missing order
// takes the first 12 characters of OTRA and adds "Z", which gives 000100000002Z, a number that no
// seeded order has.
const QString OT = QStringLiteral("000100000001X");
const QString OTRA = QStringLiteral("000100000002X");

// The state a call leaves: the finished task codes of the order, its
// worked-time rows, its flag and its status movements.
struct Estado
{
    // Trimmed codes joined by commas in code order, so tasks "   1" and "   2" read as "1,2". It
    // stays empty when no task has an end date.
    QString finalizadas;
    qlonglong diarios = 0;
    qlonglong finalizada = 0;
    qlonglong movimientos = 0;
};

// Reads through the connection it is given, which is the one the call used. Rows of a transaction
// still open would therefore be counted too, and for that reason the fault test also checks
// EnTransaccion().
Estado LeeEstado(ClsBaseDatos &s)
{
    Estado e;
    QStringList codigos;
    Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT IDTAREA FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = ? "
                       "AND FechaRealFin IS NOT NULL ORDER BY IDTAREA"),
        { OT });
    // The code is trimmed here because the column holds it padded with blanks, while the expected
    // texts are written without them.
    for (; !rs.Eof(); rs.MoveNext())
        codigos << rs.Texto(0).trimmed();
    e.finalizadas = codigos.join(QLatin1Char(','));
    e.diarios = prueba::LeeEntero(
        s, QStringLiteral("SELECT COUNT(*) FROM V_MV_DIARIOS WHERE IdComprobante = ?"), { OT });
    e.finalizada = prueba::LeeEntero(
        s, QStringLiteral("SELECT FINALIZADA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?"), { OT });
    e.movimientos = prueba::LeeEntero(
        s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = ?"), { OT });
    return e;
}

} // namespace

class TstFinalizacion : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each data row, not once per test function, so a row
    // never starts with the options or session of the row before.
    void init();
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void modos_data();
    void modos();
    void filaDeTiempo_data();
    void filaDeTiempo();
    void fallaDeLaBaseNoDejaNada_data();
    void fallaDeLaBaseNoDejaNada();
    void horasDelPlan_data();
    void horasDelPlan();

private:
    // Gives false when the session or a seed statement fails. The callers wrap it in QVERIFY so
    // that they stop there and do not go on with an empty database.
    bool abre(prueba::BaseDePrueba &b);
};

void TstFinalizacion::init()
{
    // The reset comes first and the values after it, so that it cannot discard them.
    ModGlobal::ReiniciaProceso();
    // Day before month: "10/02/2026" has to be read as 10 February, and the date that FinalizarOT
    // hands back is compared in this same format.
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    // This user is expected as the last field of the time row in filaDeTiempo().
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
}

// An order with tasks "   1" and "   2" (type 2 asks for a presentation date
// and a file number when `requisitos`), and another order with a task.
bool TstFinalizacion::abre(prueba::BaseDePrueba &b)
{
    // The session has to be open before ModGlobal::BaseDatos() is used below. Orders and their
    // tasks are not made here; the tests add them with CreaOrden() and CreaTarea().
    if (!prueba::AbreSesionGlobal(b))
        return false;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The statuses and the two task types must exist before an order refers to them. Type codes
    // are padded to four characters, yet the tests pass "1" or "2" to FinalizarOT and expect the
    // padded code to be found. The chain stops at the first statement that fails.
    return prueba::SiembraEstados(s)
        && s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION) VALUES "
                                     "('   1', 'Tipo uno'), ('   2', 'Tipo dos')"));
}

// The target of a call depends on two arguments. With an empty idTarea the whole order is
// finished, even if a row id is given; with idTarea alone, the tasks of that type; with both, that
// one row. A named row can still be finished in an order already closed, but not in an annulled
// one. When an order is both annulled and finished, the message about being finished wins.
void TstFinalizacion::modos_data()
{
    QTest::addColumn<QString>("motor");
    // Words separated by commas, which modos() looks up one by one. "sinaviso" is accepted as well
    // and becomes the last argument of the call.
    QTest::addColumn<QString>(
        "previo"); // anulada, finalizada, 2hecha, requisitos, sintareas, nofinalizar
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("idTarea");
    QTest::addColumn<QString>("fila"); // "", a (task 1), b (task 2), ajena (other order's)
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("finalizadas");
    QTest::addColumn<int>("diarios");
    QTest::addColumn<int>("finalizada");
    QTest::addColumn<int>("movimientos");
    // Counts the notices shown on screen, which are separate from the reason returned in motivo. A
    // finished task met while closing the whole order gives a notice and the call goes on; a
    // finished row asked for by its id gives a reason and the call fails.
    QTest::addColumn<int>("avisos");

    // Both missing data are reported in one text, each part led by a line break. The task code
    // keeps its padding: "tarea ", then "   2", then " Tipo dos" gives the four blanks before the
    // 2.
    const QString faltan
        = QStringLiteral("\r\nDebe completar la fecha de presentación de la tarea    2 Tipo dos"
                         "\r\nDebe completar el número de expediente de la tarea    2 Tipo dos");
    // The last five values of a row are the finished codes, time rows, order flag, status
    // movements and notices. In "falta un requisito" they are "1", 1, 0, 0, 0: task 1 stays
    // finished with its time row although the call returns false, because task 2 lacks its data
    // and the order cannot close. In "la última con OTNoFinalizarConTarea" they are "1,2", 1, 0,
    // 1, 0: the status movement is stored but the flag stays 0.
    for (const QString &m : prueba::Motores()) {
        auto fila = [&](const char *nombre) {
            // Returns a pointer because a lambda with a deduced return type would drop the
            // reference and try to copy the QTestData, which cannot be copied. The engine in the
            // name keeps the rows of different engines apart.
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        *fila("orden entera") << m << "" << OT << ""
                              << "" << true << ""
                              << "1,2" << 2 << 1 << 1 << 0;
        *fila("orden entera con un id de fila") << m << "" << OT << ""
                                                << "b" << true << ""
                                                << "1,2" << 2 << 1 << 1 << 0;
        *fila("orden inexistente") << m << "" << OTRA.left(12) + "Z"
                                   << ""
                                   << "" << false << "La Orden de Trabajo informada es inexistente!"
                                   << "" << 0 << 0 << 0 << 0;
        *fila("orden anulada") << m << "anulada" << OT << ""
                               << "" << false
                               << "La Orden de Trabajo informada fue anulada previamente!!!"
                               << "" << 0 << 0 << 0 << 0;
        *fila("orden anulada aun con fila")
            << m << "anulada" << OT << "1"
            << "a" << false << "La Orden de Trabajo informada fue anulada previamente!!!"
            << "" << 0 << 0 << 0 << 0;
        *fila("anulada y finalizada")
            << m << "anulada,finalizada" << OT << ""
            << "" << false
            << "La Orden de Trabajo informada fue finalizada, no se pueden cargar datos"
            << "" << 0 << 1 << 0 << 0;
        *fila("orden finalizada")
            << m << "finalizada" << OT << "1"
            << "" << false
            << "La Orden de Trabajo informada fue finalizada, no se pueden cargar datos"
            << "" << 0 << 1 << 0 << 0;
        *fila("orden finalizada con fila") << m << "finalizada" << OT << "1"
                                           << "a" << true << ""
                                           << "1" << 1 << 1 << 0 << 0;
        *fila("una de dos tareas") << m << "" << OT << "1"
                                   << "" << true << ""
                                   << "1" << 1 << 0 << 0 << 0;
        *fila("una fila de dos") << m << "" << OT << "2"
                                 << "b" << true << ""
                                 << "2" << 1 << 0 << 0 << 0;
        *fila("la última tarea cierra la orden") << m << "2hecha" << OT << "1"
                                                 << "" << true << ""
                                                 << "1,2" << 1 << 1 << 1 << 0;
        *fila("la última con OTNoFinalizarConTarea") << m << "2hecha,nofinalizar" << OT << "1"
                                                     << "a" << true << ""
                                                     << "1,2" << 1 << 0 << 1 << 0;
        *fila("falta un requisito") << m << "requisitos" << OT << ""
                                    << "" << false << faltan << "1" << 1 << 0 << 0 << 0;
        *fila("falta un requisito de la tarea") << m << "requisitos" << OT << "2"
                                                << "" << false << faltan << "" << 0 << 0 << 0 << 0;
        *fila("tarea ya finalizada avisa") << m << "2hecha" << OT << ""
                                           << "" << true << ""
                                           << "1,2" << 1 << 1 << 1 << 1;
        *fila("ya finalizada sin aviso") << m << "2hecha,sinaviso" << OT << ""
                                         << "" << true << ""
                                         << "1,2" << 1 << 1 << 1 << 0;
        // A named task row finished already: nothing more is stored, and the
        // caller is told (a second workstation a moment late, or a repeat).
        *fila("fila ya finalizada") << m << "2hecha" << OT << "2"
                                    << "b" << false
                                    << "La tarea ya se encuenta finalizada, fecha de "
                                       "finalizacion:20/01/2026"
                                    << "2" << 0 << 0 << 0 << 0;
        *fila("fila ya finalizada de orden finalizada")
            << m << "2hecha,finalizada" << OT << "2"
            << "b" << false
            << "La Orden de Trabajo informada fue finalizada, no se pueden cargar datos"
            << "2" << 0 << 1 << 0 << 0;
        *fila("fila de otra orden no se toca") << m << "" << OT << "1"
                                               << "ajena" << true << ""
                                               << "" << 0 << 0 << 0 << 0;
        *fila("orden sin tareas") << m << "sintareas" << OT << ""
                                  << "" << true << ""
                                  << "" << 0 << 1 << 1 << 0;
    }
}

// Prepares the order described by previo, calls FinalizarOT once and checks the result, the
// reason, the stored state and the notices. The reason is compared on success too, where it has to
// be empty.
void TstFinalizacion::modos()
{
    QFETCH(QString, motor);
    QFETCH(QString, previo);
    QFETCH(QString, numero);
    QFETCH(QString, idTarea);
    QFETCH(QString, fila);
    QFETCH(bool, ok);
    QFETCH(QString, motivo);
    QFETCH(QString, finalizadas);
    QFETCH(int, diarios);
    QFETCH(int, finalizada);
    QFETCH(int, movimientos);
    QFETCH(int, avisos);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    // FinalizarOT receives no connection, so the data has to be prepared through the global one
    // that it works on.
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    // Skipping empty parts turns an empty previo into an empty list. The list is then searched by
    // whole words, so "nofinalizar" is not taken for "finalizada".
    const QStringList p = previo.split(QLatin1Char(','), Qt::SkipEmptyParts);
    prueba::Orden o;
    o.anulada = p.contains(QLatin1String("anulada"));
    o.finalizada = p.contains(QLatin1String("finalizada"));
    QVERIFY(prueba::CreaOrden(s, o));
    prueba::Orden otra;
    otra.numero = OTRA;
    QVERIFY(prueba::CreaOrden(s, otra));
    // Both ids stay 0 in the "sintareas" case, whose data row therefore names no task row.
    qlonglong a = 0, bb = 0;
    if (!p.contains(QLatin1String("sintareas"))) {
        a = prueba::CreaTarea(s, OT, QStringLiteral("   1"));
        bb = prueba::CreaTarea(s, OT, QStringLiteral("   2"));
        QVERIFY(a > 0 && bb > 0);
    }
    // Has the same type as the first task of OT, so a call that chose tasks by type without
    // looking at the order would finish this one as well and be noticed at the end.
    const qlonglong ajena = prueba::CreaTarea(s, OTRA, QStringLiteral("   1"));
    // The end date is written straight into the task, with no time row. That is why cases with
    // "2hecha" end with "1,2" finished but a single time row, and why 20/01/2026 appears in the
    // expected messages.
    if (p.contains(QLatin1String("2hecha")))
        QVERIFY(
            s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FechaRealFin = ? WHERE ID = ?"),
                { QDateTime(QDate(2026, 1, 20), QTime(0, 0)), bb }));
    // Both requirements are switched on for type 2 alone, which produces the two parts of faltan
    // while task 1 can still be finished.
    if (p.contains(QLatin1String("requisitos")))
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_TA_TAREAS SET PideFHPresentacion = 1, "
                                          "PideNroExp = 1 WHERE IDTAREA = '   2'")));
    if (p.contains(QLatin1String("nofinalizar")))
        ModGlobal::GrabaDfg(QStringLiteral("OTNoFinalizarConTarea"), QStringLiteral("si"));
    // The file number of blanks counts as missing.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET NROEXP = '   '")));

    const QMap<QString, qlonglong> filas = { { QString(), 0 }, { QStringLiteral("a"), a },
        { QStringLiteral("b"), bb }, { QStringLiteral("ajena"), ajena } };
    // No row is expressed as an empty text, not as "0", which is what the empty key of the map
    // would give.
    const QString id = fila.isEmpty() ? QString() : QString::number(filas.value(fila));

    // Has to exist before the call, since the notices shown during it are collected here.
    prueba::AvisosGuionados avisosMostrados;
    QString porQue;
    // A two-digit year is used on purpose as input here. It is a variable and not a literal
    // because FinalizarOT also writes the date back through this argument, as filaDeTiempo()
    // checks.
    QString fecha = QStringLiteral("10/02/26");
    // The document type carries a trailing blank here, and the order still has to be found; the
    // other tests pass it without one.
    QCOMPARE(ABM_Varios::FinalizarOT(QStringLiteral("OT "), numero, QStringLiteral("0"), porQue,
                 idTarea, id, fecha, p.contains(QLatin1String("sinaviso"))),
        ok);
    QCOMPARE(porQue, motivo);
    const Estado e = LeeEstado(s);
    QCOMPARE(e.finalizadas, finalizadas);
    QCOMPARE(e.diarios, qlonglong(diarios));
    QCOMPARE(e.finalizada, qlonglong(finalizada));
    QCOMPARE(e.movimientos, qlonglong(movimientos));
    QCOMPARE(avisosMostrados.mostrados.size(), avisos);
    if (avisos) {
        QCOMPARE(avisosMostrados.mostrados.first().texto,
            QStringLiteral("La tarea ya se encuenta finalizada, fecha de finalizacion:20/01/2026"));
    }
    // The other order's task is never finished by a call on this order.
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE ID = ? "
                                "AND FechaRealFin IS NULL"),
                 { ajena }),
        1);
}

// The worked-time row: the order's account, plate and technician, the
// task's second technician, code, texts, time and user (a Null one as an
// empty text); the number given by the database, past the rows another
// program numbered itself, also with a user's own login (which may not set
// the server's counter); an empty date becomes today's server date.
void TstFinalizacion::filaDeTiempo_data()
{
    // The expected text is made of eleven fields joined by "|", in the order of the column list in
    // filaDeTiempo(). With nulos, plate, second technician and both texts become empty fields, as
    // in "C0001||   7||   1|||75". A Null in the stored row would show as "(nulo)" and fail.
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("nulos"); // the plate and the task's texts Null
    QTest::addColumn<bool>("usuario"); // run with a login of the users' group
    QTest::addColumn<QString>("esperado"); // "(nulo)" stands for Null
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" con sus datos")))
            << m << false << false << "OT|0|C0001|AB 123|   7|   9|   1|Tarea 1|Detalle|75|ana";
        QTest::newRow(qPrintable(m + QStringLiteral(" textos nulos")))
            << m << true << false << "OT|0|C0001||   7||   1|||75|ana";
    }
    // The login case is run on this engine alone, outside the loop.
    QTest::newRow("postgresql con el login de un usuario")
        << QStringLiteral("postgresql") << false << true
        << "OT|0|C0001|AB 123|   7|   9|   1|Tarea 1|Detalle|75|ana";
}

void TstFinalizacion::filaDeTiempo()
{
    QFETCH(QString, motor);
    QFETCH(bool, nulos);
    QFETCH(bool, usuario);
    QFETCH(QString, esperado);
    // Asked for only in the row that has to create a login.
    if (usuario)
        REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaOrden(s, prueba::Orden()));
    // The 75 given here is expected back as Minutos in the time row.
    QVERIFY(prueba::CreaTarea(s, OT, QStringLiteral("   1"), 75) > 0);
    // Done after the order and task exist, because it blanks their columns. The updates need no
    // condition, as this test creates one order with one task.
    if (nulos) {
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET MATRICULA = NULL")));
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET IDTECNICO2 = NULL, "
                                          "DESCRIPCION = NULL, DESCRIPCIONADICIONAL = NULL")));
    }
    // Rows another program numbered itself do not stand in the way.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_DIARIOS (IdDiario, TC, IdComprobante) "
                                      "VALUES (1, 'OT', 'previa'), (2, 'OT', 'previa')")));
    // The owner's start grants the tables to the users' group; the call
    // then runs with a login of it.
    std::unique_ptr<prueba::LoginDePrueba> login;
    // Runs on every way out, including a QVERIFY that returns early. It is declared after login
    // and b, so it is destroyed before them: the session is reset first, then the login is
    // dropped, and the database goes last.
    const auto sinLogin = qScopeGuard([&] {
        ModGlobal::ReiniciaProceso();
        login.reset();
    });
    // The grant has to come before conecta(), while s still works as the owner. From conecta() on,
    // the same s runs with the new login, and so does FinalizarOT.
    if (usuario) {
        ModGlobal::ConcedeObjetosAlGrupo(s);
        login = std::make_unique<prueba::LoginDePrueba>(b, "fin", ModGlobal::GrupoUsuarios(s));
        QVERIFY(login->valido());
        QVERIFY(login->conecta(s));
    }
    QString motivo;
    // Left empty so that the call has to fill it in.
    QString fecha;
    QVERIFY(ABM_Varios::FinalizarOT(
        QStringLiteral("OT"), OT, QStringLiteral("0"), motivo, QString(), QString(), fecha, false));
    const QDateTime hoy = ModGlobal::ObtieneFechaServidor();
    QCOMPARE(fecha, hoy.toString(QStringLiteral("dd/MM/yyyy")));

    Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_DIARIOS WHERE "
                                                   "IdComprobante = ?"),
        { OT });
    QVERIFY(!rs.Eof());
    // Ids 1 and 2 are taken by the rows inserted above, so a counter that started again from 1
    // would collide with them.
    QVERIFY(rs.Entero(QStringLiteral("IdDiario")) > 2);
    QStringList valores;
    // The order of these names must match the order of the fields in esperado.
    for (const char *c : { "TC", "IdComplemento", "Cuenta", "Matricula", "IdTecnico", "IdTecnico2",
             "IDTAREA", "Descripcion", "Observaciones", "Minutos", "Usuario" }) {
        // Null is tested on the raw value first, so that it cannot be mistaken for an empty text.
        const QVariant v = rs.Valor(QLatin1String(c));
        valores << (v.isNull() ? QStringLiteral("(nulo)") : rs.Texto(QLatin1String(c)));
    }
    QCOMPARE(valores.join(QLatin1Char('|')), esperado);
    // These three columns hold the date alone, at midnight. The order's own stamp, read next, is
    // checked for the same day and for seconds equal to 0.
    for (const char *c : { "Fecha", "FechaInicio", "FechaFin" })
        QCOMPARE(rs.Fecha(QLatin1String(c)), QDateTime(hoy.date(), QTime(0, 0)));
    const QDateTime sello = prueba::CuentaFecha(
        s, QStringLiteral("SELECT FechaFinalizacion FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?"), OT);
    QCOMPARE(sello.date(), hoy.date());
    QCOMPARE(sello.time().second(), 0);
}

// A fault of the order's update leaves nothing of the call: no time rows,
// no end dates, no status.
void TstFinalizacion::fallaDeLaBaseNoDejaNada_data()
{
    // The order has one task, so naming type "1" also finishes the last one open. Both rows
    // therefore reach the update of the order, one by way of the whole order and the other by way
    // of a task.
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("idTarea");
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" orden entera"))) << m << "";
        QTest::newRow(qPrintable(m + QStringLiteral(" última tarea"))) << m << "1";
    }
}

void TstFinalizacion::fallaDeLaBaseNoDejaNada()
{
    QFETCH(QString, motor);
    QFETCH(QString, idTarea);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaOrden(s, prueba::Orden()));
    QVERIFY(prueba::CreaTarea(s, OT, QStringLiteral("   1")) > 0);
    // Set once the order and its task are in place, so that the fault meets the call and not the
    // preparation.
    QVERIFY(prueba::FallaAlActualizarOrdenes(s));

    prueba::AvisosGuionados avisos;
    QString motivo;
    QString fecha = QStringLiteral("10/02/26");
    QVERIFY(!ABM_Varios::FinalizarOT(
        QStringLiteral("OT"), OT, QStringLiteral("0"), motivo, idTarea, QString(), fecha, false));
    // The text of the database error has to reach the caller in motivo, not just the false result.
    QVERIFY2(motivo.contains(QLatin1String("falla inyectada")), qPrintable(motivo));
    const Estado e = LeeEstado(s);
    QCOMPARE(e.finalizadas, QString());
    QCOMPARE(e.diarios, 0);
    QCOMPARE(e.movimientos, 0);
    // The rollback must also close the transaction; otherwise the global connection would carry it
    // into the next operation.
    QVERIFY(!s.EnTransaccion());
}

// Only an order of a real plan with hours above 0 records its hours in the
// plan, and the type of the step its hours reach: an empty text, never Null,
// when no step matches or the periodic step met first is not due yet.
void TstFinalizacion::horasDelPlan_data()
{
    // 100 hours and the type "previo" are the seeded values, so a row that expects them says that
    // the plan was not touched. With 1250.4 hours the plan reads back as 1250. Kilometres alone do
    // not count as hours.
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<double>("hs");
    QTest::addColumn<double>("km");
    QTest::addColumn<QString>("paso"); // "": none; "periodico": every 6 months; "rango": 0-5000 h
    QTest::addColumn<int>("horasGrabadas");
    QTest::addColumn<QString>("tipo"); // TUltMantenimiento afterwards, "(nulo)" for Null
    for (const QString &m : prueba::Motores()) {
        auto fila = [&](const char *nombre) {
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        *fila("plan y horas") << m << "EQ1" << 1250.4 << 0.0 << "" << 1250 << "";
        *fila("paso periódico sin vencer")
            << m << "EQ1" << 1250.0 << 0.0 << "periodico" << 1250 << "";
        *fila("paso que coincide") << m << "EQ1" << 1250.0 << 0.0 << "rango" << 1250 << "Service";
        *fila("sin horas") << m << "EQ1" << 0.0 << 0.0 << "" << 100 << "previo";
        *fila("sin plan") << m << "" << 1250.0 << 0.0 << "" << 100 << "previo";
        *fila("solo kilómetros") << m << "" << 0.0 << 300.0 << "" << 100 << "previo";
    }
}

// Two plan entries are seeded, EQ1 and one with an empty code. The second shows that an order
// without a plan does not write to the entry whose code happens to be empty.
void TstFinalizacion::horasDelPlan()
{
    QFETCH(QString, motor);
    QFETCH(QString, plan);
    QFETCH(double, hs);
    QFETCH(double, km);
    QFETCH(QString, paso);
    QFETCH(int, horasGrabadas);
    QFETCH(QString, tipo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // The last maintenance today: a six-month step is not due.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, HsActuales, "
                                      "IDMantenimiento, FhUltimoMantenimiento, TUltMantenimiento) "
                                      "VALUES ('EQ1', 100, 'P1', ?, 'previo'), "
                                      "('', 100, NULL, NULL, 'previo')"),
        { QDateTime::currentDateTime() }));
    // The step belongs to EQ1 through P1, which is the IDMantenimiento of that entry and the
    // CODIGO of the step. The periodic step is not due because the last maintenance is seeded with
    // the current time; the range step matches because 1250 lies between 0 and 5000, and gives
    // "Service".
    if (paso == QLatin1String("periodico")) {
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_PROGRAMACION_MANTENIMIENTO (CODIGO, "
                                          "SECUENCIA, CADAMES, MANTENIMIENTO, ACTIVO) "
                                          "VALUES ('P1', 1, '6', 'Semestral', 1)")));
    } else if (paso == QLatin1String("rango")) {
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_PROGRAMACION_MANTENIMIENTO (CODIGO, "
                                          "SECUENCIA, HSDESDE, HSHASTA, MANTENIMIENTO, ACTIVO) "
                                          "VALUES ('P1', 1, '0', '5000', 'Service', 1)")));
    }
    prueba::Orden o;
    o.codigoMant = plan;
    o.hs = hs;
    QVERIFY(prueba::CreaOrden(s, o));
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET KM = ?"), { km }));
    QString motivo;
    QString fecha = QStringLiteral("10/02/2026");
    QVERIFY2(ABM_Varios::FinalizarOT(QStringLiteral("OT"), OT, QStringLiteral("0"), motivo,
                 QString(), QString(), fecha, false),
        qPrintable(motivo));
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT HsActuales FROM V_MA_MANTENIMIENTOS "
                                "WHERE CODIGO = ?"),
                 { plan }),
        horasGrabadas);
    const Recordset guardado = s.AbrirRecordset(
        QStringLiteral("SELECT TUltMantenimiento FROM V_MA_MANTENIMIENTOS WHERE CODIGO = ?"),
        { plan });
    // Null has to be turned into a visible text, because Qt treats a null QString and an empty one
    // as equal and the comparison would not tell them apart.
    const QVariant t = guardado.Valor(0);
    QCOMPARE(t.isNull() ? QStringLiteral("(nulo)") : t.toString(), tipo);
    // When the hours were recorded, the plan also takes the date passed to the call as its last
    // maintenance, replacing the seeded one.
    if (horasGrabadas != 100) {
        QCOMPARE(prueba::CuentaFecha(s,
                     QStringLiteral("SELECT FhUltimoMantenimiento FROM "
                                    "V_MA_MANTENIMIENTOS WHERE CODIGO = ?"),
                     plan),
            QDateTime(QDate(2026, 2, 10), QTime(0, 0)));
    }
}

// Creates a QCoreApplication, so nothing here can open a real window. The .moc include that
// follows is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TstFinalizacion)
#include "tst_finalizacion.moc"
