#include "FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "tasks/editor/EditorTareas.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/Comunes.h"
#include "workorders/lifecycle/EstadosOT.h"

#include <QDateTime>
#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::Recordset;

namespace {

const QString YaFinalizada
    = QStringLiteral("La Orden de Trabajo informada fue finalizada, no se pueden cargar datos");

QString NumeroOrden(int k)
{
    return QStringLiteral("0001%1X").arg(k, 8, 10, QLatin1Char('0'));
}

// Each process's lines, once it ended; "falló el <quien>" for one that
// failed, its error output as a warning.
QList<QStringList> Salidas(std::vector<std::unique_ptr<QProcess>> &procesos, const QString &quien)
{
    QList<QStringList> lineas;
    for (auto &p : procesos) {
        if (!p->waitForFinished(180000) || p->exitStatus() != QProcess::NormalExit
            || p->exitCode() != 0) {
            qWarning() << quien << p->exitCode() << p->readAllStandardError();
            lineas << QStringList { QStringLiteral("falló el ") + quien };
            continue;
        }
        lineas << QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    return lineas;
}

// Several workstations started to do the same thing at the same moment;
// gives each one's lines ("ok <order>" / "no <order> <reason>").
QList<QStringList> Puestos(const prueba::BaseDePrueba &b, const QList<QStringList> &tareas)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TARVISOL_PASSWORD"), b.clave);
    // Time enough for every process to start and connect first.
    const QString salida = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (const QStringList &t : tareas) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(entorno);
        p->start(QStringLiteral(AYUDANTE_ESTADOS),
            QStringList { b.servidor, QString::number(b.puerto), b.base, b.usuario, salida } + t);
        procesos.push_back(std::move(p));
    }
    return Salidas(procesos, QStringLiteral("puesto"));
}

// Task editors on other workstations, each saving with the final status 3
// the loaded lines "<order>:<line id>" (a task 5 of each order, loaded with
// status 1), the second one starting `retraso` ms after the first; gives
// each one's lines ("ok <order>", "no <order>", "aviso: <text>").
QList<QStringList> Editores(const prueba::BaseDePrueba &b, const QStringList &lineas, int retraso)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TARVISOL_PASSWORD"), b.clave);
    // Time enough for every process to start and connect first.
    const qint64 salida = QDateTime::currentMSecsSinceEpoch() + 1500;
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (const qint64 inicio : { salida, salida + retraso }) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(entorno);
        p->start(QStringLiteral(AYUDANTE_EDITOR),
            { b.servidor, QString::number(b.puerto), b.base, b.usuario, QStringLiteral("final"),
                QString::number(inicio), lineas.join(QLatin1Char(',')) });
        procesos.push_back(std::move(p));
    }
    return Salidas(procesos, QStringLiteral("editor"));
}

qlonglong Cuenta(ClsBaseDatos &s, const QString &sql, const QVariantList &valores = {})
{
    return prueba::LeeEntero(s, sql, valores);
}

} // namespace

class TstVariosPuestos : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void finalizarALaVez_data();
    void finalizarALaVez();
    void estadosALaVez_data();
    void estadosALaVez();
    void finalizarTareaSinSuEstado_data();
    void finalizarTareaSinSuEstado();
    void notaSinEspera_data();
    void notaSinEspera();
    void editoresFinalizanLaLinea_data();
    void editoresFinalizanLaLinea();
    void ordenFinalizadaEnLaPregunta_data();
    void ordenFinalizadaEnLaPregunta();

private:
    bool abre(prueba::BaseDePrueba &b);
};

void TstVariosPuestos::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
}

bool TstVariosPuestos::abre(prueba::BaseDePrueba &b)
{
    if (!prueba::AbreSesionGlobal(b))
        return false;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    return prueba::SiembraEstados(s)
        && s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION) VALUES "
                                     "('   1', 'Tipo uno'), ('   2', 'Tipo dos')"));
}

// Two workstations finishing the same orders at the same moment, as the
// work-order list's "Finalizar" does (the whole order) and as the task list's
// finish and "Finalizar Seleccionadas" do (the order's one task row): each
// order is finished once, with one worked-time row per task and one final
// status, and the other workstation is told it was finished already.
void TstVariosPuestos::finalizarALaVez_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<int>("tareas");
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" orden entera"))) << m << "finalizar" << 5;
        QTest::newRow(qPrintable(m + QStringLiteral(" fila de tarea"))) << m << "fila" << 1;
    }
}

void TstVariosPuestos::finalizarALaVez()
{
    QFETCH(QString, motor);
    QFETCH(QString, modo);
    QFETCH(int, tareas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const int ordenes = 15;
    QStringList lista;
    for (int k = 1; k <= ordenes; ++k) {
        prueba::Orden o;
        o.numero = NumeroOrden(k);
        QVERIFY(prueba::CreaOrden(s, o));
        qlonglong fila = 0;
        for (int t = 0; t < tareas; ++t) {
            fila = prueba::CreaTarea(s, o.numero, t % 2 ? QStringLiteral("   2")
                                                        : QStringLiteral("   1"));
            QVERIFY(fila > 0);
        }
        lista << (modo == QLatin1String("fila") ? o.numero + QLatin1Char(':')
                       + QString::number(fila)
                                                 : o.numero);
    }
    QStringList argumentos = { modo, lista.join(QLatin1Char(',')) };
    if (modo == QLatin1String("fila"))
        argumentos << QStringLiteral("   1");

    const QList<QStringList> salidas = Puestos(b, { argumentos, argumentos });
    QMap<QString, QStringList> porOrden;
    for (const QStringList &lineas : salidas) {
        QCOMPARE(lineas.size(), ordenes);
        for (const QString &l : lineas)
            porOrden[l.section(QLatin1Char(' '), 1, 1)] << l;
    }
    for (int k = 1; k <= ordenes; ++k) {
        const QString ot = NumeroOrden(k);
        QStringList r = porOrden.value(ot);
        std::sort(r.begin(), r.end());
        QCOMPARE(r, QStringList({ QStringLiteral("no ") + ot + QLatin1Char(' ') + YaFinalizada,
                        QStringLiteral("ok ") + ot }));
        QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_DIARIOS WHERE "
                                          "IdComprobante = ?"),
                     { ot }),
            qlonglong(tareas));
        QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE "
                                          "IDCOMPROBANTE = ? AND FechaRealFin IS NULL"),
                     { ot }),
            0LL);
        QCOMPARE(Cuenta(s, QStringLiteral("SELECT FINALIZADA FROM V_MV_CPTE WHERE "
                                          "IDCOMPROBANTE = ?"),
                     { ot }),
            1LL);
        QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS WHERE "
                                          "IDCOMPROBANTE = ? AND IDESTADO = '   3'"),
                     { ot }),
            1LL);
    }
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 0LL);
}

// Eight workstations recording status changes at the same moment, on orders
// of their own or all on one order: no change is refused, none leaves an
// error row, each is stored once, and each workstation's changes follow each
// other in the numbering in the order it made them.
void TstVariosPuestos::estadosALaVez_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("unaOrden");
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" órdenes distintas"))) << m << false;
        QTest::newRow(qPrintable(m + QStringLiteral(" una orden"))) << m << true;
    }
}

void TstVariosPuestos::estadosALaVez()
{
    QFETCH(QString, motor);
    QFETCH(bool, unaOrden);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const int puestos = 8;
    const int cambios = 25;
    QList<QStringList> tareas;
    for (int p = 1; p <= puestos; ++p) {
        prueba::Orden o;
        o.numero = NumeroOrden(p);
        QVERIFY(prueba::CreaOrden(s, o));
        tareas << QStringList { QStringLiteral("estados"), NumeroOrden(unaOrden ? 1 : p),
            QString::number(cambios), QStringLiteral("p%1").arg(p) };
    }
    const QList<QStringList> salidas = Puestos(b, tareas);
    for (int p = 0; p < puestos; ++p) {
        const QStringList &lineas = salidas.at(p);
        QCOMPARE(lineas.size(), cambios);
        for (const QString &l : lineas)
            QCOMPARE(l, QStringLiteral("ok ") + NumeroOrden(unaOrden ? 1 : p + 1));
    }
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 0LL);
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS")),
        qlonglong(puestos * cambios));
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT MAX(NROMOV) FROM V_MV_STATUS")),
        qlonglong(puestos * cambios));

    // Each change once, and a workstation's changes in the order it made them.
    QMap<QString, QList<int>> hechos;
    Recordset rs = s.AbrirRecordset(QStringLiteral(
        "SELECT OBSERVACIONES, IDCOMPROBANTE FROM V_MV_STATUS ORDER BY NROMOV"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString obs = rs.Texto(0);
        const QString puesto = obs.section(QLatin1Char('-'), 0, 0);
        QCOMPARE(rs.Texto(1), NumeroOrden(unaOrden ? 1 : puesto.mid(1).toInt()));
        hechos[puesto] << obs.section(QLatin1Char('-'), 1).toInt();
    }
    QCOMPARE(hechos.size(), puestos);
    QList<int> esperado;
    for (int i = 1; i <= cambios; ++i)
        esperado << i;
    for (auto it = hechos.cbegin(); it != hechos.cend(); ++it)
        QCOMPARE(it.value(), esperado);
}

// The task list's finish of one line stores the line's end and its final
// status together: when the status cannot be recorded (the database refuses
// it), or the workstation is cut off while it waits to record it, neither
// stays, and the order and its line are as they were.
void TstVariosPuestos::finalizarTareaSinSuEstado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    for (const QString &m : prueba::Motores())
        QTest::newRow(qPrintable(m + QStringLiteral(" estado rechazado"))) << m << "rechazado";
    // A workstation waiting inside its transaction can only be found, and
    // cut off there, on the server.
    QTest::newRow("postgresql puesto cortado") << QStringLiteral("postgresql") << "cortado";
}

void TstVariosPuestos::finalizarTareaSinSuEstado()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::Orden o;
    QVERIFY(prueba::CreaOrden(s, o));
    const qlonglong linea = prueba::CreaTarea(s, o.numero, QStringLiteral("   1"));
    QVERIFY(linea > 0);
    QVERIFY(prueba::CreaTarea(s, o.numero, QStringLiteral("   2")) > 0);

    QProcess puesto;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TARVISOL_PASSWORD"), b.clave);
    puesto.setProcessEnvironment(entorno);
    const QStringList argumentos = { b.servidor, QString::number(b.puerto), b.base, b.usuario,
        QStringLiteral("0"), QStringLiteral("tarea"),
        o.numero + QLatin1Char(':') + QString::number(linea), QStringLiteral("   1") };
    if (caso == QLatin1String("rechazado")) {
        QVERIFY(prueba::HaceFallar(s, QStringLiteral("INSERT"), QStringLiteral("V_MV_STATUS"),
            QStringLiteral("falla_st")));
        puesto.start(QStringLiteral(AYUDANTE_ESTADOS), argumentos);
        QVERIFY(puesto.waitForFinished(180000));
        QCOMPARE(puesto.exitCode(), 0);
        const QString salida = QString::fromUtf8(puesto.readAllStandardOutput());
        QVERIFY2(salida.startsWith(QStringLiteral("no ") + o.numero)
                && salida.contains(QLatin1String("falla inyectada")),
            qPrintable(salida));
    } else {
        // Another workstation holds the next movement number, so that this
        // one waits for it after finishing the line, before its status is in.
        std::unique_ptr<ClsBaseDatos> otro = b.otraConexion();
        QVERIFY(otro && otro->IniciarTransaccion());
        QVERIFY(otro->Ejecutar(QStringLiteral("INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, "
                                              "IDCOMPROBANTE, IDTAREA, IDESTADO) VALUES "
                                              "(1, '   1', 'OT', 'otra', '', '   1')")));
        puesto.start(QStringLiteral(AYUDANTE_ESTADOS), argumentos);
        const QString espera = QStringLiteral(
            "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND "
            "wait_event_type = 'Lock'");
        qlonglong pid = -1;
        for (int i = 0; i < 6000 && pid < 0 && puesto.state() != QProcess::NotRunning; ++i) {
            QTest::qWait(10);
            pid = Cuenta(s, espera);
        }
        QVERIFY2(pid > 0, puesto.readAllStandardOutput().constData());
        puesto.kill();
        QVERIFY(puesto.waitForFinished(180000));
        QVERIFY(otro->DeshacerTransaccion());
        // Its server process ends once it finds its workstation gone.
        QTRY_COMPARE_WITH_TIMEOUT(Cuenta(s,
                                      QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                                     "WHERE pid = ?"),
                                      { pid }),
            0LL, 60000);
    }
    QVERIFY(!prueba::CuentaFecha(s,
        QStringLiteral("SELECT FECHAREALFIN FROM V_MV_CPTETAREAS "
                       "WHERE ID = ?"),
        linea)
                 .isValid());
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_DIARIOS")), 0LL);
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS")), 0LL);
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT FINALIZADA FROM V_MV_CPTE")), 0LL);
}

// The note on a task finished before, given when a final status finishes
// the whole order, is shown only once the transaction has ended: while the
// user reads it another workstation records a status of another order
// without waiting for this one (nor being refused as busy).
void TstVariosPuestos::notaSinEspera_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("desde");
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" ventana de estados"))) << m << "ventana";
        QTest::newRow(qPrintable(m + QStringLiteral(" finalizar desde la lista"))) << m << "lista";
    }
}

void TstVariosPuestos::notaSinEspera()
{
    QFETCH(QString, motor);
    QFETCH(QString, desde);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString orden = NumeroOrden(1);
    const QString otra = NumeroOrden(2);
    for (const QString &n : { orden, otra }) {
        prueba::Orden o;
        o.numero = n;
        QVERIFY(prueba::CreaOrden(s, o));
    }
    const qlonglong hecha = prueba::CreaTarea(s, orden, QStringLiteral("   1"));
    QVERIFY(hecha > 0);
    QVERIFY(prueba::CreaTarea(s, orden, QStringLiteral("   2")) > 0);
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FECHAREALFIN = ? WHERE ID = ?"),
        { QDateTime(QDate(2026, 1, 20), QTime(0, 0)), hecha }));
    double nro = 0;
    QString obs;
    QString fecha;
    QCOMPARE(ABM_Varios::RegistrarEstado(nro, orden, QString(), QStringLiteral("2"), QString(),
                 obs, QStringLiteral("OT"), 0, fecha),
        ABM_Varios::Registro::Registrado);

    prueba::AvisosGuionados avisos;
    QList<bool> enTransaccion;
    QList<QStringList> otroPuesto;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &m) {
        enTransaccion << s.EnTransaccion();
        if (m.texto.startsWith(QLatin1String("La tarea ya se encuenta finalizada")))
            otroPuesto = Puestos(b, { { QStringLiteral("estados"), otra, QStringLiteral("1"),
                                        QStringLiteral("mientras") } });
    };
    if (desde == QLatin1String("ventana")) {
        QVERIFY(tarvisol::ciclo::GrabarEstado(
            orden, QString(), QStringLiteral("C0001"), QStringLiteral("3"), QString()));
    } else {
        QString motivo;
        QString dia;
        QVERIFY(ABM_Varios::FinalizarOT(QStringLiteral("OT"), orden, QStringLiteral("0"), motivo,
            QString(), QString(), dia, false));
    }
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto,
        QStringLiteral("La tarea ya se encuenta finalizada, fecha de finalizacion:")
            + ModGlobal::TextoFechaLista(QDateTime(QDate(2026, 1, 20), QTime(0, 0))));
    QCOMPARE(otroPuesto, QList<QStringList>({ { QStringLiteral("ok ") + otra } }));
    QCOMPARE(enTransaccion, QList<bool>({ false }));
    QCOMPARE(ABM_Varios::ObtenerEstadoActual(QStringLiteral("OT"), otra, QString(), 0),
        QStringLiteral("   2"));
    QCOMPARE(ABM_Varios::ObtenerEstadoActual(QStringLiteral("OT"), orden, QString(), 0),
        QStringLiteral("   3"));
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT FINALIZADA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?"),
                 { orden }),
        1LL);
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 0LL);
}

// Two workstations whose editors both loaded the same open line save it
// with a final status, at the same moment or the second a moment after the
// first: the line is finished once, with one final movement and one
// worked-time row; the other save stores nothing and its user is told,
// after its rollback, that the line was finished.
void TstVariosPuestos::editoresFinalizanLaLinea_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("retraso"); // ms between the two saves
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" a la vez"))) << m << 0;
        QTest::newRow(qPrintable(m + QStringLiteral(" uno tras otro"))) << m << 700;
    }
}

void TstVariosPuestos::editoresFinalizanLaLinea()
{
    QFETCH(QString, motor);
    QFETCH(int, retraso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const int ordenes = 12;
    QStringList lineas;
    QMap<QString, qlonglong> lineaDe;
    for (int k = 1; k <= ordenes; ++k) {
        prueba::Orden o;
        o.numero = NumeroOrden(k);
        QVERIFY(prueba::CreaOrden(s, o));
        const qlonglong linea = prueba::CreaTarea(s, o.numero, QStringLiteral("   5"));
        QVERIFY(linea > 0);
        // Another line open: the save finishes the line, not the order.
        QVERIFY(prueba::CreaTarea(s, o.numero, QStringLiteral("   6")) > 0);
        lineas << o.numero + QLatin1Char(':') + QString::number(linea);
        lineaDe.insert(o.numero, linea);
    }

    const QList<QStringList> salidas = Editores(b, lineas, retraso);
    QMap<QString, QStringList> porOrden;
    QStringList avisos;
    for (const QStringList &lineasPuesto : salidas) {
        for (const QString &l : lineasPuesto) {
            if (l.startsWith(QLatin1String("aviso: ")))
                avisos << l;
            else
                porOrden[l.section(QLatin1Char(' '), 1, 1)] << l.section(QLatin1Char(' '), 0, 0);
        }
    }
    QCOMPARE(porOrden.size(), ordenes);
    for (auto it = porOrden.begin(); it != porOrden.end(); ++it) {
        QStringList r = it.value();
        std::sort(r.begin(), r.end());
        QCOMPARE(r, QStringList({ QStringLiteral("no"), QStringLiteral("ok") }));
        const QString ot = it.key();
        const QDateTime fin = prueba::CuentaFecha(s,
            QStringLiteral("SELECT FECHAREALFIN FROM V_MV_CPTETAREAS WHERE ID = ?"),
            lineaDe.value(ot));
        QVERIFY(fin.isValid());
        QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_DIARIOS WHERE "
                                          "IdComprobante = ?"),
                     { ot }),
            1LL);
        QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS WHERE "
                                          "IDCOMPROBANTE = ? AND IDTAREA = '   5'"),
                     { ot }),
            1LL);
        QCOMPARE(Cuenta(s, QStringLiteral("SELECT FINALIZADA FROM V_MV_CPTE WHERE "
                                          "IDCOMPROBANTE = ?"),
                     { ot }),
            0LL);
    }
    // One message for each save refused, and none for those stored.
    QCOMPARE(avisos.size(), ordenes);
    for (const QString &a : avisos)
        QVERIFY2(a.startsWith(QLatin1String(
                     "aviso: La tarea ya se encuenta finalizada, fecha de finalizacion:"))
                && a.endsWith(QStringLiteral("Imposible finalizar!!! No se grabó la tarea.")),
            qPrintable(a));
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 0LL);
}

// The editor's question "El estado elegido finaliza la tarea y, por ser la
// última pendiente, la Orden de Trabajo completa. ¿Desea continuar?" is
// asked before the save's transaction; while it is open another workstation
// finishes the order. "Sí" then stores nothing (no line, no movement, the
// loaded line finished once, by the other workstation) and tells why once
// the rollback is done; the editor keeps its entries.
void TstVariosPuestos::ordenFinalizadaEnLaPregunta_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("cargada"); // a loaded line, else a new one
    QTest::addColumn<QString>("motivo"); // how the told reason begins
    for (const QString &m : prueba::Motores()) {
        QTest::newRow(qPrintable(m + QStringLiteral(" línea cargada")))
            << m << true
            << QStringLiteral("La tarea ya se encuenta finalizada, fecha de finalizacion:");
        QTest::newRow(qPrintable(m + QStringLiteral(" línea nueva"))) << m << false << YaFinalizada;
    }
}

void TstVariosPuestos::ordenFinalizadaEnLaPregunta()
{
    QFETCH(QString, motor);
    QFETCH(bool, cargada);
    QFETCH(QString, motivo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::Orden o;
    QVERIFY(prueba::CreaOrden(s, o));
    const qlonglong linea = cargada ? prueba::CreaTarea(s, o.numero, QStringLiteral("   5")) : 0;

    tarvisol::tareas::EditorTarea e;
    e.PonTexto(QStringLiteral("SUCURSAL"), o.numero.left(4));
    e.PonTexto(QStringLiteral("NUMERO"), o.numero.mid(4, 8));
    e.PonTexto(QStringLiteral("LETRA"), o.numero.right(1));
    e.PonTexto(QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("0"));
    e.PonTexto(QStringLiteral("CUENTA"), o.cuenta);
    e.PonTexto(QStringLiteral("IdTarea"), QStringLiteral("5"));
    e.PonTexto(QStringLiteral("Descripcion"), QStringLiteral("Revisión general"));
    e.PonTexto(QStringLiteral("FECHA"), QStringLiteral("15/01/26"));
    e.PonTexto(QStringLiteral("CodigoEstado"), QStringLiteral("3"));
    if (cargada) {
        e.IdTareaActual = QString::number(linea);
        e.TablaActual = QString::fromLatin1(tarvisol::tareas::TablaTareas);
        e.EstadoCargado = QStringLiteral("   1");
    }

    prueba::AvisosGuionados avisos;
    avisos.respuestas.enqueue(tarvisol::vb::vbYes);
    QList<bool> enTransaccion;
    QList<QStringList> otroPuesto;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &m) {
        enTransaccion << s.EnTransaccion();
        if (m.texto.startsWith(QLatin1String("El estado elegido finaliza la tarea")))
            otroPuesto = Puestos(b, { { QStringLiteral("finalizar"), o.numero } });
    };
    QCOMPARE(e.GrabarTarea(true), true);

    QCOMPARE(otroPuesto, QList<QStringList>({ { QStringLiteral("ok ") + o.numero } }));
    QCOMPARE(avisos.mostrados.size(), 2);
    const QString dicho = avisos.mostrados.last().texto;
    QVERIFY2(dicho.startsWith(motivo)
            && dicho.endsWith(QStringLiteral("\nImposible finalizar!!!\nNo se grabó la tarea.")),
        qPrintable(dicho));
    QCOMPARE(avisos.mostrados.last().titulo, QStringLiteral("Atención"));
    QCOMPARE(enTransaccion, QList<bool>({ false, false }));
    QVERIFY(!s.EnTransaccion());
    // Only what the other workstation's finishing stored.
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS")), cargada ? 1LL : 0LL);
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_DIARIOS")), cargada ? 1LL : 0LL);
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS")), 1LL);
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDTAREA = '' AND "
                                      "IDESTADO = '   3'")),
        1LL);
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT FINALIZADA FROM V_MV_CPTE")), 1LL);
    QCOMPARE(Cuenta(s, QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 0LL);
    // The entries stay, for the user to see what was not saved.
    QVERIFY(e.HayError);
    QCOMPARE(e.IdTareaActual, cargada ? QString::number(linea) : QString());
    QCOMPARE(e.Texto(QStringLiteral("IdTarea")), QStringLiteral("5"));
    QCOMPARE(e.Texto(QStringLiteral("Descripcion")), QStringLiteral("Revisión general"));
}

QTEST_MAIN(TstVariosPuestos)
#include "tst_variospuestos.moc"
