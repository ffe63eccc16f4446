#include "FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/FechaCortaDePrueba.h"
#include "support/PlanDeConsulta.h"
#include "workorders/commands/ComandosOrdenes.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/Comunes.h"
#include "workorders/lifecycle/EstadosOT.h"
#include "workorders/lifecycle/clsVerHistorialEstados.h"
#include "workorders/lists/ListaOrdenes.h"

#include <QScopeGuard>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;
using namespace tarvisol::ordenes;

namespace {

const QString OT = QStringLiteral("000100000001X");

// One movement written directly, as earlier recordings left it.
bool Movimiento(ClsBaseDatos &s, int nroMov, const QString &idTarea, const QString &estado,
    const QDateTime &cuando, int secuencia = 1, const QString &unidad = QStringLiteral("   1"))
{
    return s.Ejecutar(
        QStringLiteral("INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, "
                       "IDTAREA, IDESTADO, FECHAHORA, SECUENCIA) "
                       "VALUES (?, ?, 'OT', ?, ?, ?, ?, ?)"),
        { nroMov, unidad, OT, idTarea, estado, cuando, secuencia });
}

} // namespace

class TstEstados : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void estadoPrevio_data();
    void estadoPrevio();
    void estadoPrevioMiraElMasReciente_data() { prueba::motores_data(); }
    void estadoPrevioMiraElMasReciente();
    void listaVentanaEHistorialCoinciden_data() { prueba::motores_data(); }
    void listaVentanaEHistorialCoinciden();
    void estadoFinalDeUnaTarea_data() { prueba::motores_data(); }
    void estadoFinalDeUnaTarea();
    void estadoQueFinaliza_data();
    void estadoQueFinaliza();
    void mismoMinutoOtraUnidad_data();
    void mismoMinutoOtraUnidad();
    void registra_data();
    void registra();
    void numeroTomadoSeReintenta_data() { prueba::motores_data(); }
    void numeroTomadoSeReintenta();
    void numeroPorIndiceDeLaUnidad_data() { prueba::motores_data(); }
    void numeroPorIndiceDeLaUnidad();
    void registroRechazado_data();
    void registroRechazado();
    void ventanaConRegistroRechazado_data();
    void ventanaConRegistroRechazado();
    void finalizacionConRegistroRechazado_data();
    void finalizacionConRegistroRechazado();
    void estadoActual_data() { prueba::motores_data(); }
    void estadoActual();
    void proximaSecuencia_data() { prueba::motores_data(); }
    void proximaSecuencia();

private:
    bool abre(prueba::BaseDePrueba &b);
};

void TstEstados::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
}

bool TstEstados::abre(prueba::BaseDePrueba &b)
{
    if (!prueba::AbreSesionGlobal(b))
        return false;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    return prueba::SiembraEstados(s)
        && s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, "
                                     "usuarioasociado) VALUES ('   7', 'Ana', 'ana')"));
}

// The allowed-previous-status rule: the new status's list against the task's
// current status.
void TstEstados::estadoPrevio_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("lista"); // PosiblesEstadoPrevio of "   3"
    QTest::addColumn<QString>("actual"); // the task's current status; "" none yet
    QTest::addColumn<QString>("nuevo");
    QTest::addColumn<QString>("esperado");

    const QString negado
        = QStringLiteral("Los Estados previos que admite el estado: \r\n   3 FINALIZADO\r\n\r\n"
                         "Son los siguiente: \r\n%1\r\n"
                         "El estado actual es:    1 PENDIENTE\r\n"
                         "Por lo tanto no es posible cambiar al estado especificado.\r\n"
                         "Por favor, verifique la información y vuelva a intentarlo.");
    for (const QString &m : prueba::Motores()) {
        auto fila = [&](const char *nombre) {
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        *fila("lista vacía admite todo") << m << ""
                                         << "   1"
                                         << "   3"
                                         << "";
        *fila("sin movimientos admite todo") << m << "2|"
                                             << ""
                                             << "   3"
                                             << "";
        *fila("el mismo estado siempre") << m << "2|"
                                         << "   3"
                                         << "3"
                                         << "";
        *fila("actual en la lista") << m << "2|"
                                    << "   2"
                                    << "   3"
                                    << "";
        *fila("último código sin barra") << m << "4|2"
                                         << "   2"
                                         << "   3"
                                         << "";
        *fila("blancos alrededor del código") << m << " 4 | 2 |"
                                              << "   2"
                                              << "   3"
                                              << "";
        *fila("actual fuera de la lista") << m << "2|"
                                          << "   1"
                                          << "   3" << negado.arg(QStringLiteral("2 INICIADO\r\n"));
        *fila("código sin fila en el catálogo")
            << m << "2|9|"
            << "   1"
            << "   3" << negado.arg(QStringLiteral("2 INICIADO\r\n9 \r\n"));
    }
}

void TstEstados::estadoPrevio()
{
    QFETCH(QString, motor);
    QFETCH(QString, lista);
    QFETCH(QString, actual);
    QFETCH(QString, nuevo);
    QFETCH(QString, esperado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_TA_STATUS SET PosiblesEstadoPrevio = ? "
                                      "WHERE CODIGOESTADO = '   3'"),
        { lista }));
    if (!actual.isEmpty())
        QVERIFY(Movimiento(s, 1, QStringLiteral("   5"), actual, QDateTime::currentDateTime()));
    QCOMPARE(ABM_Varios::ValidarEstadoPrevio(QStringLiteral("OT"), OT, QStringLiteral("5"), nuevo),
        esperado);
}

// The rule looks at the same movement the readers show: the newest by day
// and time, whatever its number.
void TstEstados::estadoPrevioMiraElMasReciente()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QDateTime ayer = QDateTime::currentDateTime().addDays(-1);
    QVERIFY(Movimiento(s, 1, QStringLiteral("   5"), QStringLiteral("   2"), ayer));
    QVERIFY(Movimiento(s, 2, QStringLiteral("   5"), QStringLiteral("   1"), ayer.addDays(-5)));
    // "   3" admits only "   2" before it.
    QCOMPARE(ABM_Varios::ValidarEstadoPrevio(
                 QStringLiteral("OT"), OT, QStringLiteral("   5"), QStringLiteral("   3")),
        QString());
    QCOMPARE(ABM_Varios::ObtenerEstadoActual(QStringLiteral("OT"), OT, QStringLiteral("   5"), 0),
        QStringLiteral("   2"));
}

// After a change in the status window and after finishing the order, the
// list, the window's rule, the reader and the history's first row all name
// the same status, also when an older movement of the order was stored with
// sequence 0 and the new ones fall within the same minute.
void TstEstados::listaVentanaEHistorialCoinciden()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaOrden(s, prueba::Orden()));
    QVERIFY(Movimiento(s, 1, QStringLiteral(""), QStringLiteral("   1"),
        QDateTime::currentDateTime().addDays(-2), 0));

    auto comprueba = [&](const QString &codigo, const QString &descripcion) {
        QCOMPARE(ABM_Varios::ObtenerEstadoActual(QStringLiteral("OT"), OT, QString(), 0),
            QStringLiteral("   ") + codigo);
        FiltroOrdenes f;
        f.estado = 2;
        const ResultadoOrdenes r = LeeOrdenes(f);
        QVERIFY(!r.error);
        QCOMPARE(r.filas.size(), 1);
        QCOMPARE(r.filas.at(0).textos.at(ColCodigoEstado), codigo + QLatin1Char(' ') + descripcion);
        QString primera;
        for (const QString &linea : tarvisol::ciclo::clsVerHistorialEstados::LineasHTML(
                 QStringLiteral("t"), QStringLiteral("OT"), OT, QString())) {
            if (linea.contains(QStringLiteral("<TD CLASS=TableRow2>"))) {
                primera = linea;
                break;
            }
        }
        QCOMPARE(primera.section(QStringLiteral("</TD>"), 1, 1),
            QStringLiteral("<TD CLASS=TableRow2>   ") + codigo + QStringLiteral(" - ")
                + descripcion);
    };
    comprueba(QStringLiteral("1"), QStringLiteral("PENDIENTE"));
    QCOMPARE(ABM_Varios::ValidarEstadoPrevio(
                 QStringLiteral("OT"), OT, QString(), QStringLiteral("   3"))
                 .isEmpty(),
        false);

    QVERIFY(tarvisol::ciclo::GrabarEstado(OT, QString(), QStringLiteral("C0001"),
        QStringLiteral("2"), QStringLiteral("en marcha")));
    comprueba(QStringLiteral("2"), QStringLiteral("INICIADO"));
    QCOMPARE(ABM_Varios::ValidarEstadoPrevio(
                 QStringLiteral("OT"), OT, QString(), QStringLiteral("   3")),
        QString());

    // A finishing status chosen for the order is its one final movement: the
    // finishing adds no second one.
    QVERIFY(tarvisol::ciclo::GrabarEstado(
        OT, QString(), QStringLiteral("C0001"), QStringLiteral("3"), QString()));
    comprueba(QStringLiteral("3"), QStringLiteral("FINALIZADO"));
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS WHERE "
                                                 "IDESTADO = '   3'")),
        1LL);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT FINALIZADA FROM V_MV_CPTE WHERE TC = 'OT'")),
        1LL);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS WHERE "
                                                 "IDTAREA IS NULL")),
        0LL);
}

// A finishing status chosen for one task is the task's movement; the
// finishing it starts gives the order its own final one.
void TstEstados::estadoFinalDeUnaTarea()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaOrden(s, prueba::Orden()));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << tarvisol::vb::vbYes;
    QVERIFY(tarvisol::ciclo::GrabarEstado(
        OT, QStringLiteral("   5"), QStringLiteral("C0001"), QStringLiteral("3"), QString()));
    QStringList movimientos;
    Recordset rs = s.AbrirRecordset(QStringLiteral(
        "SELECT IDTAREA, IDESTADO FROM V_MV_STATUS ORDER BY IDTAREA"));
    for (; !rs.Eof(); rs.MoveNext())
        movimientos << rs.Texto(0) + QLatin1Char('|') + rs.Texto(1);
    QCOMPARE(movimientos, QStringList({ "|   3", "   5|   3" }));
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT FINALIZADA FROM V_MV_CPTE")), 1LL);
}

// A finishing status chosen in the status window for the order: the final
// status of the catalogue is recorded once; a company's own finishing status
// ("T") is followed by the final one, which the order is then left on.
void TstEstados::estadoQueFinaliza_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("movimientos"); // the order's, in recording order
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" el estado final")))
            << m << "3" << QStringList { "   2", "   3" };
        QTest::newRow(qPrintable(m + QStringLiteral(" un estado propio de tipo T")))
            << m << "8" << QStringList { "   2", "   8", "   3" };
    }
}

void TstEstados::estadoQueFinaliza()
{
    QFETCH(QString, motor);
    QFETCH(QString, codigo);
    QFETCH(QStringList, movimientos);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) "
                                      "VALUES ('   8', 'CERRADO POR EL CLIENTE', 'T')")));
    QVERIFY(prueba::CreaOrden(s, prueba::Orden()));
    QVERIFY(prueba::CreaTarea(s, OT, QStringLiteral("   5")) > 0);

    QVERIFY(tarvisol::ciclo::GrabarEstado(
        OT, QString(), QStringLiteral("C0001"), QStringLiteral("2"), QString()));
    QVERIFY(
        tarvisol::ciclo::GrabarEstado(OT, QString(), QStringLiteral("C0001"), codigo, QString()));
    QVERIFY(avisos.mostrados.isEmpty());

    QStringList registrados;
    Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT IDESTADO FROM V_MV_STATUS WHERE IDTAREA = '' ORDER BY NROMOV"));
    for (; !rs.Eof(); rs.MoveNext())
        registrados << rs.Texto(0);
    QCOMPARE(registrados, movimientos);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS")),
        qlonglong(movimientos.size()));
    QCOMPARE(ABM_Varios::ObtenerEstadoActual(QStringLiteral("OT"), OT, QString(), 0),
        QStringLiteral("   3"));
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT FINALIZADA FROM V_MV_CPTE")), 1LL);
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE "
                                "FECHAREALFIN IS NULL")),
        0LL);
}

// Two changes of one order recorded in the same minute by sessions of
// different business units: the later one is the current status for the
// reader, the list's status filter and the window's rule, whatever the
// movement numbers of each unit (unit 1 has numbered 11 movements already).
void TstEstados::mismoMinutoOtraUnidad_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QStringList>("cambios"); // "unit:status", in recording order
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("texto"); // the list's "Codigo Estado"
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" iniciada por la unidad 2")))
            << m << QStringList { "1:1", "2:2" } << "2" << "2 INICIADO";
        QTest::newRow(qPrintable(m + QStringLiteral(" anulada por la unidad 2")))
            << m << QStringList { "1:2", "2:4" } << "4" << "4 ANULADO";
        QTest::newRow(qPrintable(m + QStringLiteral(" anulada por la unidad 1 tras la 2")))
            << m << QStringList { "2:2", "1:4" } << "4" << "4 ANULADO";
        QTest::newRow(qPrintable(m + QStringLiteral(" tres cambios de dos unidades")))
            << m << QStringList { "1:1", "2:2", "1:4" } << "4" << "4 ANULADO";
    }
}

void TstEstados::mismoMinutoOtraUnidad()
{
    QFETCH(QString, motor);
    QFETCH(QStringList, cambios);
    QFETCH(QString, actual);
    QFETCH(QString, texto);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaOrden(s, prueba::Orden()));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, "
                                      "IDCOMPROBANTE, IDTAREA, IDESTADO, FECHAHORA, SECUENCIA) "
                                      "VALUES (11, '   1', 'OT', 'otra', '', '   1', ?, 1)"),
        { QDateTime(QDate(2026, 1, 2), QTime(9, 0)) }));

    for (const QString &c : cambios) {
        ModGlobal::UnidadNegocio = QStringLiteral("   ") + c.section(QLatin1Char(':'), 0, 0);
        double nro = 0;
        QString obs;
        QString fecha;
        QCOMPARE(ABM_Varios::RegistrarEstado(nro, OT, QString(), c.section(QLatin1Char(':'), 1),
                     QStringLiteral("C0001"), obs, QStringLiteral("OT"), 0, fecha),
            ABM_Varios::Registro::Registrado);
    }
    // Every change of the order falls within one minute, as the recording
    // stores them when they come close together.
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_STATUS SET FECHAHORA = ? WHERE "
                                      "IDCOMPROBANTE = ?"),
        { QDateTime(QDate(2026, 2, 3), QTime(10, 15)), OT }));
    QVERIFY(avisos.mostrados.isEmpty());

    QCOMPARE(ABM_Varios::ObtenerEstadoActual(QStringLiteral("OT"), OT, QString(), 0),
        QStringLiteral("   ") + actual);
    FiltroOrdenes f;
    f.estado = 2;
    f.codigoEstado = actual;
    ResultadoOrdenes r = LeeOrdenes(f);
    QVERIFY(!r.error);
    QCOMPARE(r.filas.size(), 1);
    QCOMPARE(r.filas.at(0).textos.at(ColCodigoEstado), texto);
    // No other status of the order lists it.
    for (const QString &c : cambios) {
        const QString otro = c.section(QLatin1Char(':'), 1);
        if (otro == actual)
            continue;
        f.codigoEstado = otro;
        r = LeeOrdenes(f);
        QVERIFY(!r.error);
        QCOMPARE(r.filas.size(), 0);
    }
    // The window's rule reads the same one: "   3" admits only "   2".
    QCOMPARE(ABM_Varios::ValidarEstadoPrevio(
                 QStringLiteral("OT"), OT, QString(), QStringLiteral("   3"))
                 .isEmpty(),
        actual == QLatin1String("2"));
}

void TstEstados::registra_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date
    for (const QString &m : prueba::motores()) {
        for (const char *corta : { "dd/MM/yyyy", "M/d/yy", "yyyy-MM-dd", "yy/M/d" })
            QTest::newRow(qPrintable(m + QStringLiteral(", fecha corta ") + QLatin1String(corta)))
                << m << QString::fromLatin1(corta);
    }
}

// A movement: numbered within the business unit, the sequence plus one, the
// day given at the server's time, the user's technician, the status's
// description for empty observations, an empty account as an empty text.
// The day, given or filled in with the server's ("dd/MM/yyyy"), is read day
// first whatever the short date; a two-digit year given is the nearest to
// today.
void TstEstados::registra()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    const prueba::FechaCortaDePrueba cortaDelCaso(corta);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::AvisosGuionados avisos;

    double nro = 0;
    QString obs;
    QString fecha;
    const QDateTime antes = ModGlobal::ObtieneFechaServidor();
    QCOMPARE(ABM_Varios::RegistrarEstado(nro, OT, QStringLiteral("   5"), QStringLiteral("2"),
                 QStringLiteral("C0001"), obs, QStringLiteral("OT"), 3, fecha),
        ABM_Varios::Registro::Registrado);
    const QDate hoy = ModGlobal::ObtieneFechaServidor().date(); // midnight may pass
    QCOMPARE(nro, 1.0);
    QCOMPARE(obs, QStringLiteral("INICIADO"));
    QVERIFY2(fecha == antes.toString(QStringLiteral("dd/MM/yyyy"))
            || fecha == hoy.toString(QStringLiteral("dd/MM/yyyy")),
        qPrintable(fecha));

    nro = 0;
    QString obs2 = QStringLiteral("Cliente 'ausente'");
    QString fecha2 = QStringLiteral("05/03/2026");
    QCOMPARE(ABM_Varios::RegistrarEstado(nro, OT, QString(), QStringLiteral("   3"), QString(),
                 obs2, QStringLiteral("OT"), 0, fecha2),
        ABM_Varios::Registro::Registrado);
    QCOMPARE(nro, 2.0);

    ModGlobal::UnidadNegocio = QStringLiteral("2");
    nro = 0;
    QString obs3;
    QString fecha3;
    QCOMPARE(ABM_Varios::RegistrarEstado(nro, OT, QString(), QStringLiteral("1"), QString(), obs3,
                 QStringLiteral("OT"), 0, fecha3),
        ABM_Varios::Registro::Registrado);
    QCOMPARE(nro, 1.0);
    QVERIFY(avisos.mostrados.isEmpty());

    Recordset rs = s.AbrirRecordset(QStringLiteral(
        "SELECT NROMOV, UNEGOCIO, IDTAREA, IDESTADO, FECHAHORA, USUARIO, CUENTA, OBSERVACIONES, "
        "SECUENCIA, IdTecnico FROM V_MV_STATUS ORDER BY UNEGOCIO, NROMOV"));
    QStringList filas;
    QList<QDateTime> momentos;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList f;
        for (const char *c : { "NROMOV", "UNEGOCIO", "IDTAREA", "IDESTADO", "USUARIO", "CUENTA",
                 "OBSERVACIONES", "SECUENCIA", "IdTecnico" }) {
            // Null shows apart from an empty text.
            const QVariant v = rs.Valor(QLatin1String(c));
            f << (v.isNull() ? QStringLiteral("(nulo)") : rs.Texto(QLatin1String(c)));
        }
        filas << f.join(QLatin1Char('|'));
        momentos << rs.Fecha(QStringLiteral("FECHAHORA"));
    }
    QCOMPARE(filas,
        QStringList({ "1|   1|   5|   2|ana|C0001|INICIADO|4|   7",
            "2|   1||   3|ana||Cliente 'ausente'|1|   7", "1|   2||   1|ana||PENDIENTE|1|   7" }));
    // The day given keeps its date and takes the server's time, in minutes.
    QCOMPARE(momentos.at(1).date(), QDate(2026, 3, 5));
    QCOMPARE(momentos.at(1).time().second(), 0);
    // Measured round the clock, so that midnight between the two is no gap.
    const int desfase = qAbs(momentos.at(1).time().secsTo(antes.time()));
    QVERIFY2(qMin(desfase, 86400 - desfase) < 120, qPrintable(momentos.at(1).toString()));
    QVERIFY(momentos.at(0).date() == antes.date() || momentos.at(0).date() == hoy);
}

// A number another workstation took is not an error: the next one is used.
void TstEstados::numeroTomadoSeReintenta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(Movimiento(s, 7, QString(), QStringLiteral("   1"), QDateTime::currentDateTime()));
    prueba::AvisosGuionados avisos;
    double nro = 7;
    QString obs;
    QString fecha;
    QCOMPARE(ABM_Varios::RegistrarEstado(nro, OT, QString(), QStringLiteral("2"), QString(), obs,
                 QStringLiteral("OT"), 0, fecha),
        ABM_Varios::Registro::Registrado);
    QCOMPARE(nro, 8.0);
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS")), 2);
}

// A unit's next movement number, read while the unit's numbering is held,
// goes straight to the unit's largest number through the index led by the
// unit, not along the unique pair led by the number, past every movement of
// the larger units. Two units of unequal size, the engine's statistics of
// them as a working database has.
void TstEstados::numeroPorIndiceDeLaUnidad()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.IniciarTransaccion());
    for (int i = 1; i <= 2000; ++i) {
        const bool pequena = i % 10 == 0;
        QVERIFY(Movimiento(s, pequena ? i / 10 : i - i / 10, QString(), QStringLiteral("   1"),
            QDateTime(QDate(2026, 1, 2), QTime(9, 0)), 1,
            pequena ? QStringLiteral("   2") : QStringLiteral("   1")));
    }
    QVERIFY(s.ConfirmarTransaccion());
    QVERIFY(s.Ejecutar(QStringLiteral("ANALYZE V_MV_STATUS")));
    // The statement the numbering sends.
    const QString sql
        = QStringLiteral("SELECT MAX(NROMOV) AS NROMOV FROM V_MV_STATUS WHERE UNEGOCIO = ?");
    for (const QString &unidad : { QStringLiteral("   2"), QStringLiteral("   1") }) {
        const QString plan = prueba::PlanDeConsulta(s, sql, { unidad });
        QVERIFY2(plan.contains(QLatin1String("IX_V_MV_STATUS_UNEGOCIO"), Qt::CaseInsensitive),
            qPrintable(plan));
    }
    ModGlobal::UnidadNegocio = QStringLiteral("   2");
    double nro = 0;
    QString obs;
    QString fecha;
    QCOMPARE(ABM_Varios::RegistrarEstado(nro, OT, QString(), QStringLiteral("1"),
                 QStringLiteral("C0001"), obs, QStringLiteral("OT"), 0, fecha),
        ABM_Varios::Registro::Registrado);
    QCOMPARE(nro, 201.0);
}

// What is never recorded, and what the caller is told.
void TstEstados::registroRechazado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("observaciones");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<bool>("fallaLaBase");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QString>("aviso"); // title | text; "" none

    for (const QString &m : prueba::Motores()) {
        auto fila = [&](const char *nombre) {
            return &QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
        };
        *fila("estado en blanco") << m << "   "
                                  << ""
                                  << "" << false << int(ABM_Varios::Registro::SinEstado) << "";
        *fila("estado inexistente") << m << "9"
                                    << ""
                                    << "" << false << int(ABM_Varios::Registro::Inexistente)
                                    << "Aviso al Usuario|El estado informado es inexistente!!!";
        *fila("inexistente aun con observaciones")
            << m << "9"
            << "texto"
            << "" << false << int(ABM_Varios::Registro::Inexistente)
            << "Aviso al Usuario|El estado informado es inexistente!!!";
        *fila("fecha que no es fecha") << m << "1"
                                       << ""
                                       << "31/02/26" << false << int(ABM_Varios::Registro::Error)
                                       << "|La fecha informada no es válida: 31/02/26";
        *fila("la base lo rechaza")
            << m << "1"
            << ""
            << "" << true << int(ABM_Varios::Registro::Error) << "|falla inyectada";
    }
}

void TstEstados::registroRechazado()
{
    QFETCH(QString, motor);
    QFETCH(QString, estado);
    QFETCH(QString, observaciones);
    QFETCH(QString, fecha);
    QFETCH(bool, fallaLaBase);
    QFETCH(int, resultado);
    QFETCH(QString, aviso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    if (fallaLaBase) {
        if (s.motor() == tarvisol::db::Motor::SQLite) {
            QVERIFY(prueba::EjecutaCrudo(s,
                QStringLiteral("CREATE TRIGGER falla_estado BEFORE INSERT ON V_MV_STATUS "
                               "BEGIN SELECT RAISE(ABORT, 'falla inyectada'); END")));
        } else {
            QVERIFY(prueba::EjecutaCrudo(s,
                QStringLiteral(
                    "CREATE FUNCTION falla_estado() RETURNS trigger AS "
                    "'BEGIN RAISE EXCEPTION ''falla inyectada''; END' LANGUAGE plpgsql")));
            QVERIFY(prueba::EjecutaCrudo(s,
                QStringLiteral("CREATE TRIGGER falla_estado BEFORE INSERT ON V_MV_STATUS "
                               "FOR EACH ROW EXECUTE FUNCTION falla_estado()")));
        }
    }
    prueba::AvisosGuionados avisos;
    double nro = 0;
    QString motivo;
    QCOMPARE(int(ABM_Varios::RegistrarEstado(nro, OT, QString(), estado, QString(), observaciones,
                 QStringLiteral("OT"), 0, fecha, &motivo)),
        resultado);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS")), 0);
    // A change the database refused leaves one error row, in Spanish.
    const Recordset errores = s.AbrirRecordset(QStringLiteral("SELECT Descripcion FROM AUX_ERR"));
    QCOMPARE(errores.RecordCount(), fallaLaBase ? 1 : 0);
    if (fallaLaBase) {
        QVERIFY2(errores.Texto(0).startsWith(QLatin1String("No se pudo registrar el estado 1 de "
                                                           "la Orden de Trabajo")),
            qPrintable(errores.Texto(0)));
    }
    if (aviso.isEmpty()) {
        QVERIFY(avisos.mostrados.isEmpty());
    } else {
        QCOMPARE(avisos.mostrados.size(), 1);
        // A box given no title carries the program's name.
        QString titulo = aviso.section(QLatin1Char('|'), 0, 0);
        if (titulo.isEmpty())
            titulo = QCoreApplication::applicationName();
        const QString texto = aviso.section(QLatin1Char('|'), 1);
        QCOMPARE(avisos.mostrados.first().titulo, titulo);
        QVERIFY2(avisos.mostrados.first().texto.contains(texto),
            qPrintable(avisos.mostrados.first().texto));
        QVERIFY(motivo.contains(texto));
    }
}

// A movement the database refuses in the status window: told once, after
// the window's transaction has been rolled back, and logged in one error row
// that the rollback does not take; nothing of the change stays.
void TstEstados::ventanaConRegistroRechazado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("tarea");
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" estado de la orden"))) << m << "2" << "";
        QTest::newRow(qPrintable(m + QStringLiteral(" estado de una tarea")))
            << m << "2" << "   5";
        QTest::newRow(qPrintable(m + QStringLiteral(" estado que finaliza"))) << m << "3" << "";
    }
}

void TstEstados::ventanaConRegistroRechazado()
{
    QFETCH(QString, motor);
    QFETCH(QString, codigo);
    QFETCH(QString, tarea);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaOrden(s, prueba::Orden()));
    QVERIFY(prueba::CreaTarea(s, OT, QStringLiteral("   5")) > 0);
    QVERIFY(prueba::HaceFallar(s, QStringLiteral("INSERT"), QStringLiteral("V_MV_STATUS"),
        QStringLiteral("falla_estado")));
    prueba::AvisosGuionados avisos;
    QList<bool> enTransaccion;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        enTransaccion << s.EnTransaccion();
    };

    QVERIFY(!tarvisol::ciclo::GrabarEstado(OT, tarea, QStringLiteral("C0001"), codigo, QString()));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.startsWith(
                 QStringLiteral("No se pudo registrar el estado ") + codigo
                 + QStringLiteral(" de la Orden de Trabajo ") + OT),
        qPrintable(avisos.mostrados.first().texto));
    QVERIFY(avisos.mostrados.first().texto.contains(QLatin1String("falla inyectada")));
    QCOMPARE(enTransaccion, QList<bool>({ false }));
    const Recordset errores = s.AbrirRecordset(QStringLiteral("SELECT Descripcion FROM AUX_ERR"));
    QCOMPARE(errores.RecordCount(), 1);
    QCOMPARE(errores.Texto(0).trimmed(), avisos.mostrados.first().texto.left(250).trimmed());
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS")), 0LL);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT FINALIZADA FROM V_MV_CPTE")), 0LL);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_DIARIOS")), 0LL);
}

// The final status refused by the database on each path that records it:
// the status window, "Finalizar Orden", and the task list's "Finalizar
// Tarea" and "Finalizar Seleccionadas" on the order's last open line (the
// order's status, inside the finishing) or with another line still open (the
// line's own). Each leaves one error row, written after the rollback, and
// the user is told the reason; nothing of the finishing stays.
void TstEstados::finalizacionConRegistroRechazado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("camino");
    QTest::addColumn<bool>("otraAbierta"); // a second line of the order stays open
    const struct
    {
        const char *nombre, *camino;
        bool otraAbierta;
    } casos[] = {
        { "ventana, estado que finaliza", "ventana", false },
        { "Finalizar Orden", "orden", false },
        { "Finalizar Tarea, la ultima linea abierta", "tarea", false },
        { "Finalizar Tarea, otra linea abierta", "tarea", true },
        { "Finalizar Seleccionadas, la ultima linea abierta", "seleccionadas", false },
        { "Finalizar Seleccionadas, otra linea abierta", "seleccionadas", true },
    };
    for (const QString &m : prueba::Motores()) {
        for (const auto &c : casos) {
            QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(c.nombre)))
                << m << QString::fromLatin1(c.camino) << c.otraAbierta;
        }
    }
}

void TstEstados::finalizacionConRegistroRechazado()
{
    QFETCH(QString, motor);
    QFETCH(QString, camino);
    QFETCH(bool, otraAbierta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::CreaOrden(s, prueba::Orden()));
    const qlonglong linea = prueba::CreaTarea(s, OT, QStringLiteral("   5"));
    QVERIFY(linea > 0);
    if (otraAbierta)
        QVERIFY(prueba::CreaTarea(s, OT, QStringLiteral("   6")) > 0);
    QVERIFY(prueba::HaceFallar(s, QStringLiteral("INSERT"), QStringLiteral("V_MV_STATUS"),
        QStringLiteral("falla_estado")));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << tarvisol::vb::vbYes; // "Finalizar Orden" asks first
    QList<bool> enTransaccion;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        enTransaccion << s.EnTransaccion();
    };

    // What the user is told: the box, or the reason the task list shows.
    QString dicho;
    if (camino == QLatin1String("ventana")) {
        QVERIFY(!tarvisol::ciclo::GrabarEstado(
            OT, QString(), QStringLiteral("C0001"), QStringLiteral("3"), QString()));
        QCOMPARE(avisos.mostrados.size(), 1);
        dicho = avisos.mostrados.first().texto;
    } else if (camino == QLatin1String("orden")) {
        const ResultadoProceso r
            = FinalizarOrdenes({ QStringLiteral("  OT") + OT + QStringLiteral(" 0") });
        // A failure of the database, not a refusal: the run ends with errors.
        QVERIFY(r.rechazadas.isEmpty());
        QCOMPARE(r.fallidas.size(), 1);
        QCOMPARE(avisos.mostrados.size(), 3); // the question, the failure, the end
        dicho = avisos.mostrados.at(1).texto;
        QVERIFY2(avisos.mostrados.last().texto.startsWith(
                     QStringLiteral("El proceso terminó con errores")),
            qPrintable(avisos.mostrados.last().texto));
    } else {
        // As the task list's command and its ticked rows call it.
        const bool seleccionadas = camino == QLatin1String("seleccionadas");
        QString fecha;
        QString motivo;
        QVERIFY(!ABM_Varios::FinalizarTarea(QStringLiteral("OT"), OT, QStringLiteral("   5"),
            QString::number(linea), fecha, seleccionadas ? QStringLiteral("15/01/2026") : QString(),
            seleccionadas, motivo));
        QVERIFY(avisos.mostrados.isEmpty());
        dicho = motivo;
    }
    QVERIFY2(dicho.startsWith(QStringLiteral("No se pudo registrar el estado 3 de la Orden de "
                                             "Trabajo ")
                 + OT),
        qPrintable(dicho));
    QVERIFY(dicho.contains(QLatin1String("falla inyectada")));
    QVERIFY(!enTransaccion.contains(true));

    const Recordset errores = s.AbrirRecordset(QStringLiteral("SELECT Descripcion FROM AUX_ERR"));
    QCOMPARE(errores.RecordCount(), 1);
    QVERIFY2(dicho.startsWith(errores.Texto(0).trimmed()), qPrintable(errores.Texto(0)));
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS")), 0LL);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT FINALIZADA FROM V_MV_CPTE")), 0LL);
    QCOMPARE(prueba::LeeEntero(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_DIARIOS")), 0LL);
    QCOMPARE(prueba::LeeEntero(s,
                 QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE "
                                "FECHAREALFIN IS NOT NULL")),
        0LL);
}

// The current status of a task line: the newest movement of its task for
// its sequence or for no stored line, else the order's own (never another
// task's). No line is stored here: every movement of the task counts.
void TstEstados::estadoActual()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QDateTime t0(QDate(2026, 2, 1), QTime(9, 0));
    QVERIFY(Movimiento(s, 1, QStringLiteral("   5"), QStringLiteral("   1"), t0, 2));
    QVERIFY(Movimiento(s, 2, QStringLiteral("   5"), QStringLiteral("   2"), t0.addSecs(60), 1));
    QVERIFY(Movimiento(s, 3, QStringLiteral("   6"), QStringLiteral("   4"), t0.addSecs(120), 1));

    auto actual = [](const QString &tarea, double secuencia) {
        return ABM_Varios::ObtenerEstadoActual(QStringLiteral("OT"), OT, tarea, secuencia);
    };
    QCOMPARE(actual(QStringLiteral("   5"), 1), QStringLiteral("   2"));
    QCOMPARE(actual(QStringLiteral("5"), 0), QStringLiteral("   2"));
    QCOMPARE(actual(QStringLiteral("   5"), 7), QStringLiteral("   2"));
    QCOMPARE(actual(QStringLiteral("   8"), 1), QString());
    // The order without movements of its own: the newest of any task.
    QCOMPARE(actual(QString(), 0), QStringLiteral("   4"));
    // Its own movements, whatever their sequence, the newest first; a line
    // without movements of its task shows the order's.
    QVERIFY(Movimiento(s, 4, QStringLiteral(""), QStringLiteral("   2"), t0.addSecs(-60), 1));
    QVERIFY(Movimiento(s, 5, QStringLiteral(""), QStringLiteral("   1"), t0.addSecs(-120), 0));
    QCOMPARE(actual(QString(), 0), QStringLiteral("   2"));
    QCOMPARE(actual(QStringLiteral("   8"), 1), QStringLiteral("   2"));
    QCOMPARE(ABM_Varios::ObtenerEstadoActual(
                 QStringLiteral("OT"), QStringLiteral("otra"), QStringLiteral("   5"), 1),
        QString());
}

void TstEstados::proximaSecuencia()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString tabla = QStringLiteral("v_mv_cptetareas");
    QCOMPARE(ABM_Varios::ObtenerProximaSecuencia(QStringLiteral("OT"), OT, tabla), 1.0);
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, SECUENCIA) "
                                      "VALUES ('OT', ?, 4), ('OT', ?, 2), ('OT', 'otra', 9)"),
        { OT, OT }));
    QCOMPARE(ABM_Varios::ObtenerProximaSecuencia(QStringLiteral("OT"), OT, tabla), 5.0);
    // Only the voucher tables are read.
    QCOMPARE(ABM_Varios::ObtenerProximaSecuencia(QStringLiteral("OT"), OT,
                 QStringLiteral("V_MV_CPTETAREAS; DROP TABLE V_MV_STATUS")),
        1.0);
    QVERIFY(s.ExisteTabla(QStringLiteral("V_MV_STATUS")));
}

QTEST_GUILESS_MAIN(TstEstados)
#include "tst_estados.moc"
