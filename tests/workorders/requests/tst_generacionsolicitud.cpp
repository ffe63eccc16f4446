/*
 * Checks how work requests ("NP") become work orders ("OT"), how a request is finished, and which
 * texts and commands reach the entry program. The database tests open a test base for an engine,
 * seed it through the prueba helpers, call the function under test and then read the tables back
 * with SQL. The two concurrency tests add threads with their own connections to the same base, and
 * their results are read only after the thread has ended. ModGlobal is process-wide state shared
 * by the tests, so it is reset around every run.
 */
#include "FixtureSolicitudes.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "workorders/requests/GeneracionSolicitud.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;
using namespace tarvisol::solicitudes;

// Lets the enum travel through QVariant, which addColumn and QFETCH need; it has to stand outside
// any namespace and before the first use.
Q_DECLARE_METATYPE(tarvisol::solicitudes::Generacion)

namespace {

// The same number a default Solicitud carries, so a request created without changes is the one the
// queries look for.
const QString NP = QStringLiteral("000100000007X");

// Rows of work orders in each table a generation writes.
QString filasDeOrdenes(ClsBaseDatos &s)
{
    // The five counts are joined in table order, so one comparison covers them all: two seeded
    // order headers without lines give "2,0,0,0,0".
    QStringList r;
    for (const char *t : { "V_MV_CPTE", "V_MV_CPTETAREAS", "V_MV_CPTEINSUMOS", "V_MV_CPTE_OBSERV",
             "V_MV_CPTEDOC" }) {
        r << QString::number(prueba::Numero(s,
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TC = 'OT'").arg(QLatin1String(t))));
    }
    return r.join(QLatin1Char(','));
}

} // namespace

// Qt Test runs each slot once per row of its _data partner, with init before and cleanup after
// every row, so no row may rely on what an earlier one left.
class TstGeneracionSolicitud : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void escenarios_data();
    void escenarios();
    void dosPuestosALaVez_data() { prueba::motores_data(); }
    void dosPuestosALaVez();
    void unaOrdenPorSolicitud_data() { prueba::motores_data(); }
    void unaOrdenPorSolicitud();
    void finalizarSolicitud_data();
    void finalizarSolicitud();
    void parametros();
    void comandosDelMenu_data();
    void comandosDelMenu();
};

void TstGeneracionSolicitud::init()
{
    ModGlobal::ReiniciaProceso();
    // Set after the reset so that the reset cannot clear it.
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
}

// What a generation does for each kind of request: the branch by its tasks,
// the refusals, a request without tasks finished with no order, the move
// past a number already in use and a failure that leaves nothing behind.
void TstGeneracionSolicitud::escenarios_data()
{
    // Every row must stream its values in the order of these columns; Qt Test checks the types and
    // stops on a mismatch.
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QVariantList>("tareas"); // NoOficial of each task
    QTest::addColumn<QString>("preparacion");
    QTest::addColumn<Generacion>("estado");
    QTest::addColumn<QString>("orden");
    QTest::addColumn<int>("tareasCopiadas");
    QTest::addColumn<QString>("mensaje");

    const QString exito = QStringLiteral("OT Generada correctamente.\nSe han generado 1 Ordenes "
                                         "de Trabajo. \n");
    // Every case is repeated for each engine. fila already streams the engine, so the rows below
    // start at the task list.
    for (const QString &m : prueba::motores()) {
        auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QLatin1Char(':') + QLatin1String(nombre))) << m;
        };
        // One task marked 0 is enough for branch 0001, and the tasks marked 1 or NULL go into the
        // same order, hence three copies.
        fila("oficiales y no oficiales: rama 0001 con todas")
            << QVariantList { 0, 1, QVariant() } << "" << Generacion::Generada << "000100000001X"
            << 3 << exito + "000100000001X\n";
        // With every task marked 1 the order goes to branch 0003. The line break of the message
        // then comes before the number, while for branch 0001 it comes after it.
        fila("solo no oficiales: rama 0003")
            << QVariantList { 1, 1 } << "" << Generacion::Generada << "000300000001X" << 2
            << exito + "\n000300000001X";
        // A column another program of the suite added, under a name with a blank.
        fila("columna de otro programa: copiada")
            << QVariantList { 0 } << "columna" << Generacion::Generada << "000100000001X" << 1
            << exito + "000100000001X\n";
        // The setup stores orders 000100000004X and 000300000009X. The next is 5, not 10, because
        // the other branch does not count.
        fila("sigue a la ultima orden de la rama y letra")
            << QVariantList { 0 } << "ordenes" << Generacion::Generada << "000100000005X" << 1
            << exito + "000100000005X\n";
        // Numbering from the requests gives 7 + 1 = 8, which an order already holds. The highest
        // order of the branch is 9 with letter A, so the new one is 10 with letter X.
        fila("numero ocupado: pasa la mayor de la rama en cualquier letra")
            << QVariantList { 0 } << "ocupado" << Generacion::Generada << "000100000010X" << 1
            << exito + "000100000010X\n";
        fila("sin tareas: finalizada sin orden")
            << QVariantList {} << "" << Generacion::SinOrdenes << "" << 0
            << "Se han generado 0 Ordenes de Trabajo.";
        // An empty finished flag is a pending request.
        fila("sin marca de finalizada: generada")
            << QVariantList { 0 } << "finalizada nula" << Generacion::Generada << "000100000001X"
            << 1 << exito + "000100000001X\n";
        fila("finalizada: rechazada") << QVariantList { 0 } << "finalizada"
                                      << Generacion::Rechazada << "" << 0
                                      << QString::fromLatin1(MensajeFinalizada);
        fila("anulada: rechazada") << QVariantList { 0 } << "anulada" << Generacion::Rechazada
                                   << "" << 0 << QString::fromLatin1(MensajeAnulada);
        // The expected text is the one raised by the trigger of FallaEn, so the database's own
        // reason has to reach the user.
        fila("falla de la base: no queda nada")
            << QVariantList { 0, 1 } << "falla" << Generacion::Fallida << "" << 0
            << "falla inyectada";
    }
}

void TstGeneracionSolicitud::escenarios()
{
    QFETCH(QString, motor);
    QFETCH(QVariantList, tareas);
    QFETCH(QString, preparacion);
    QFETCH(Generacion, estado);
    QFETCH(QString, orden);
    QFETCH(int, tareasCopiadas);
    QFETCH(QString, mensaje);

    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    // Added before the request is stored, and only for this case; its value is filled in further
    // down, once the rows exist.
    if (preparacion == QLatin1String("columna"))
        QVERIFY(s.Ejecutar(s.AdaptarDDL(
            QStringLiteral("ALTER TABLE V_MV_CPTE ADD \"Nota interna\" {TEXTO(20)}"))));
    prueba::Solicitud n;
    // Three states: 1 for finished, NULL for the empty flag and 0 for the rest.
    n.finalizada = preparacion == QLatin1String("finalizada") ? QVariant(1)
        : preparacion == QLatin1String("finalizada nula")      ? QVariant()
                                                               : QVariant(0);
    n.anulada = preparacion == QLatin1String("anulada") ? 1 : 0;
    QVERIFY(prueba::CreaSolicitud(s, n));
    QVERIFY(prueba::CreaRenglones(s, NP));
    // Task ids are right-justified to four characters, "   1", "   2" and so on; an empty list
    // leaves the request without tasks.
    for (int i = 0; i < tareas.size(); ++i)
        QVERIFY(prueba::CreaTareaSolicitud(s, NP, QString::number(i + 1).rightJustified(4), tareas[i]));
    // Another request's task is never copied.
    QVERIFY(prueba::CreaTareaSolicitud(s, QStringLiteral("000100000099X"), "   9", 0));

    // Stores a request and then turns it into an order by changing its TC. The update goes by
    // number alone, so the number must not be that of the request under test.
    auto otraOrden = [&](const QString &numero) {
        prueba::Solicitud o;
        o.numero = numero;
        return prueba::CreaSolicitud(s, o)
            && s.Ejecutar("UPDATE V_MV_CPTE SET TC = 'OT' WHERE IDCOMPROBANTE = ?", { numero });
    };
    if (preparacion == QLatin1String("ordenes")) {
        QVERIFY(otraOrden("000100000004X"));
        QVERIFY(otraOrden("000300000009X"));
    } else if (preparacion == QLatin1String("ocupado")) {
        // The work orders are numbered from the requests' numbers.
        QVERIFY(s.Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NUM_OT', 'NP')"));
        QVERIFY(otraOrden("000100000008X"));
        QVERIFY(otraOrden("000100000009A"));
    } else if (preparacion == QLatin1String("falla")) {
        // Must come after the request's tasks are stored, or the trigger would stop the setup
        // itself.
        QVERIFY(prueba::FallaEn(s, "V_MV_CPTETAREAS", "INSERT"));
    } else if (preparacion == QLatin1String("columna")) {
        // Gives the request a value in the extra column, which the order is expected to carry at
        // the end.
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET \"Nota interna\" = 'con llave'")));
    }
    // Taken after the setup, so that the orders seeded above are part of the starting point and
    // only new rows show as a difference.
    const QString antes = filasDeOrdenes(s);
    // The refused and failed cases must leave this value as it was: 1 for the finished request, 0
    // for the cancelled one and for the injected failure.
    const qlonglong finalizadaAntes
        = prueba::Numero(s, "SELECT FINALIZADA FROM V_MV_CPTE WHERE TC = 'NP' AND IDCOMPROBANTE = ?", { NP });

    // Must exist before the generation, since the notices it shows are read from here.
    prueba::AvisosGuionados avisos;
    const ResultadoGeneracion r = GenerarOTDesdeSolicitud(s, NP, QStringLiteral("0"));
    QCOMPARE(r.estado, estado);
    QCOMPARE(r.orden, orden);
    QCOMPARE(avisos.mostrados.size(), 1);
    // Looks for the text inside the notice rather than for equality, because a database error can
    // carry more words around the raised message.
    QVERIFY2(avisos.mostrados.first().texto.contains(mensaje),
        qPrintable(avisos.mostrados.first().texto));
    // Whatever the outcome, success, refusal or failure, the connection must come back with no
    // transaction open.
    QVERIFY(!s.EnTransaccion());

    const qlonglong finalizada
        = prueba::Numero(s, "SELECT FINALIZADA FROM V_MV_CPTE WHERE TC = 'NP' AND IDCOMPROBANTE = ?", { NP });
    if (estado != Generacion::Generada) {
        // Compares all five tables, so a header or a line stored before the failure would show up
        // here.
        QCOMPARE(filasDeOrdenes(s), antes);
        // Only a request without tasks is finished, with no order made.
        QCOMPARE(finalizada, estado == Generacion::SinOrdenes ? 1LL : finalizadaAntes);
        if (estado == Generacion::SinOrdenes)
            QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador"));
        return;
    }
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador"));
    QCOMPARE(finalizada, 1LL);
    // The order holds just the tasks of this request; the one stored for 000100000099X would raise
    // the count.
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE TC = 'OT' AND IDCOMPROBANTE = ?", { orden }),
        qlonglong(tareasCopiadas));
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM V_MV_CPTEINSUMOS WHERE TC = 'OT' AND IDCOMPROBANTE = ? AND IDARTICULO = 'FILTRO-1'", { orden }), 1LL);
    // Of the two observations only the 'OC' one may pass to the order. This check reads the first
    // row, and the count after it proves that the 'IN' one was not copied as well.
    QCOMPARE(prueba::Texto(s, "SELECT OBSERVACION FROM V_MV_CPTE_OBSERV WHERE TC = 'OT' AND IDCOMPROBANTE = ?", { orden }),
        QStringLiteral("Llevar escalera"));
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM V_MV_CPTE_OBSERV WHERE TC = 'OT' AND IDCOMPROBANTE = ?", { orden }), 1LL);
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM V_MV_CPTEDOC WHERE TC = 'OT' AND IDCOMPROBANTE = ?", { orden }), 1LL);

    // Reads every column, so the one added in the "columna" case can be checked by name too.
    const tarvisol::db::Recordset ot = s.AbrirRecordset(
        "SELECT * FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = ?", { orden });
    QVERIFY(!ot.Eof());
    QCOMPARE(ot.Texto("TCORIGEN"), QStringLiteral("NP"));
    QCOMPARE(ot.Texto("COMPROBANTEORIGEN"), NP);
    // The three separate columns must join back into the full number: "0001" + "00000001" + "X".
    QCOMPARE(ot.Texto("SUCURSAL") + ot.Texto("NUMERO") + ot.Texto("LETRA"), orden);
    // The seeded request belongs to 'ana', so this shows that the user is set anew and not copied.
    QVERIFY(ot.Texto("USUARIO").startsWith(QLatin1String("Automatico ")));
    // The request is finished by now, yet its order must start as pending.
    QCOMPARE(ot.Numero("FINALIZADA"), 0.0);
    // The order is dated on the request's estimated start without the time, 10 March at 00:00, and
    // not on the request's own date of 7 March.
    QCOMPARE(ot.Fecha("FECHA"), n.inicio.date().startOfDay());
    QCOMPARE(ot.Fecha("FECHAESTINICIO"), n.inicio);
    // Start and end are both 10 March at 9:45; the request's estimated end of 12 March is not
    // carried over.
    QCOMPARE(ot.Fecha("FECHAESTFIN"), n.inicio);
    QCOMPARE(ot.Numero("IMPORTE"), 1500.5);
    QCOMPARE(ot.Texto("CUENTA"), QStringLiteral("C0001"));
    QCOMPARE(ot.Texto("MATRICULA"), QStringLiteral("AB 123"));
    if (preparacion == QLatin1String("columna"))
        QCOMPARE(ot.Texto("Nota interna"), QStringLiteral("con llave"));
}

namespace {

// A second workstation: its own connection, made and used on its own thread.
class Puesto : public QThread
{
public:
    // Keeps only a reference to the test base, which therefore has to outlive the thread.
    Puesto(const prueba::BaseDePrueba &b, QString solicitud) : m_b(b), m_solicitud(std::move(solicitud)) {}
    ResultadoGeneracion resultado;
    // Released once the connection attempt is over, so another thread can wait until this one is
    // about to generate.
    QSemaphore listo;

protected:
    void run() override
    {
        // Created inside run because a Qt SQL connection may be used only from the thread that
        // made it.
        ClsBaseDatos s(QStringLiteral("puesto2"));
        m_b.configura(s);
        if (!s.Conectar(false)) {
            // Released on failure as well; otherwise the thread waiting on it would block forever.
            listo.release();
            return;
        }
        listo.release();
        OpcionesGeneracion o;
        // No notice from here, as Qt widgets belong to the main thread; the outcome is read from
        // resultado.
        o.avisar = false;
        resultado = GenerarOTDesdeSolicitud(s, m_solicitud, QStringLiteral("0"), o);
        s.Desconectar();
    }

private:
    const prueba::BaseDePrueba &m_b;
    QString m_solicitud;
};

} // namespace

// Two workstations generating at the same moment: the second waits for the
// first one's number to be stored and takes the next one.
void TstGeneracionSolicitud::dosPuestosALaVez()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString otra = QStringLiteral("000100000008X");
    // Both requests have one task marked 0 and the same letter, so both orders compete for the
    // same numbers in branch 0001.
    for (const QString &numero : { NP, otra }) {
        prueba::Solicitud n;
        n.numero = numero;
        QVERIFY(prueba::CreaSolicitud(s, n));
        QVERIFY(prueba::CreaTareaSolicitud(s, numero, "   1", 0));
    }

    // Declared after the test base it refers to, so it is destroyed first.
    Puesto segundo(b, otra);
    OpcionesGeneracion o;
    o.avisar = false;
    // Once the first has its number, the second starts and is given time to
    // reach the numbering before the first stores its order.
    o.trasNumerar = [&](const QString &) {
        // Starting it here rather than earlier makes sure the first workstation already holds its
        // number.
        segundo.start();
        // Waits for the connection attempt, so that the pause below is not spent on connecting.
        segundo.listo.acquire();
        QThread::msleep(700);
    };
    const ResultadoGeneracion primero = GenerarOTDesdeSolicitud(s, NP, QStringLiteral("0"), o);
    // The result of the second may be read only once its thread has ended; the limit keeps a lock
    // that is never released from hanging the test.
    QVERIFY(segundo.wait(60000));
    QCOMPARE(primero.estado, Generacion::Generada);
    QCOMPARE(segundo.resultado.estado, Generacion::Generada);
    // The first keeps 1 although the second started before its order was stored, and the second
    // gets 2 instead of the same number or a failure.
    QCOMPARE(primero.orden, QStringLiteral("000100000001X"));
    QCOMPARE(segundo.resultado.orden, QStringLiteral("000100000002X"));
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'OT'"), 2LL);
}

namespace {

// A workstation that generates from every request of a list, in its order,
// on its own connection and thread, starting when told.
class PuestoEnSerie : public QThread
{
public:
    // The test base and the semaphore are held by reference and must outlive the thread; the list
    // is its own copy.
    PuestoEnSerie(const prueba::BaseDePrueba &b, QStringList solicitudes, QSemaphore &salida)
        : m_b(b), m_solicitudes(std::move(solicitudes)), m_salida(salida)
    {
    }
    QList<ResultadoGeneracion> resultados;
    // Tells a workstation that never connected from one that ran, since both end their thread
    // normally.
    bool conectado = false;

protected:
    void run() override
    {
        // The object's address goes into the name, so workstations alive at the same time do not
        // share a connection.
        ClsBaseDatos s(QStringLiteral("serie_%1").arg(quintptr(this)));
        m_b.configura(s);
        // Connects before waiting at the semaphore, so that connection time does not spread out
        // the starts.
        conectado = s.Conectar(false);
        m_salida.acquire();
        if (!conectado)
            return;
        OpcionesGeneracion o;
        o.avisar = false;
        // One result per request, in list order; the test reads them only after wait has returned.
        for (const QString &n : m_solicitudes)
            resultados << GenerarOTDesdeSolicitud(s, n, QStringLiteral("0"), o);
        s.Desconectar();
    }

private:
    const prueba::BaseDePrueba &m_b;
    QStringList m_solicitudes;
    QSemaphore &m_salida;
};

} // namespace

// Four workstations generating from the same requests at once: each request
// gives one order, or is finished without one when it has no tasks, by one
// workstation only; the others are told it was already processed, and
// nothing of theirs is stored.
void TstGeneracionSolicitud::unaOrdenPorSolicitud()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    // A default status in the settings gives the new orders no movement:
    // their status is whatever is recorded for them later.
    QVERIFY(s.Ejecutar("INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, TIPO) "
                       "VALUES ('   1', 'PENDIENTE', 'P')"));
    QVERIFY(s.Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) "
                       "VALUES ('CodigoEstadoDefault', '1')"));
    QStringList solicitudes;
    // Twelve requests with tasks, 000100000101X to 000100000112X. Each has one task marked 0 and
    // one marked 1, so its single order takes both.
    for (int i = 1; i <= 12; ++i) {
        prueba::Solicitud n;
        n.numero = QStringLiteral("0001%1X").arg(i + 100, 8, 10, QLatin1Char('0'));
        QVERIFY(prueba::CreaSolicitud(s, n));
        QVERIFY(prueba::CreaTareaSolicitud(s, n.numero, "   1", 0));
        QVERIFY(prueba::CreaTareaSolicitud(s, n.numero, "   2", 1));
        solicitudes << n.numero;
    }
    QStringList sinTareas;
    // Four requests without tasks, 000100000201X to 000100000204X. They are inserted at positions
    // 1, 4, 7 and 10 of the list, which leaves two requests with tasks between one and the next.
    for (int i = 1; i <= 4; ++i) {
        prueba::Solicitud n;
        n.numero = QStringLiteral("0001%1X").arg(i + 200, 8, 10, QLatin1Char('0'));
        QVERIFY(prueba::CreaSolicitud(s, n));
        sinTareas << n.numero;
    }
    // The requests without tasks come in between the others.
    for (int i = 0; i < sinTareas.size(); ++i)
        solicitudes.insert(3 * i + 1, sinTareas.at(i));
    // Declared before the workstations that refer to it, so that it is destroyed after them.
    QSemaphore salida;
    std::vector<std::unique_ptr<PuestoEnSerie>> puestos;
    for (int p = 0; p < 4; ++p) {
        // Two go forwards, two backwards, so that they meet in the middle.
        QStringList orden = solicitudes;
        // The workstations with index 1 and 3 get the reversed list; the pairs that share a
        // direction compete from the very first request.
        if (p % 2)
            std::reverse(orden.begin(), orden.end());
        puestos.push_back(std::make_unique<PuestoEnSerie>(b, orden, salida));
        puestos.back()->start();
    }
    // One permit per workstation, given together after all have been started, so that they set off
    // at nearly the same time.
    salida.release(int(puestos.size()));
    int generadas = 0;
    int sinOrdenes = 0;
    for (auto &p : puestos) {
        // Waiting comes first, because the thread fills both conectado and resultados.
        QVERIFY(p->wait(240000));
        QVERIFY(p->conectado);
        // Sixteen requests seen by four workstations make 64 results: 12 generated, 4 finished
        // without an order and 48 refused.
        for (const ResultadoGeneracion &r : p->resultados) {
            if (r.estado == Generacion::Generada) {
                ++generadas;
                continue;
            }
            if (r.estado == Generacion::SinOrdenes) {
                ++sinOrdenes;
                QCOMPARE(r.mensaje, QLatin1String(MensajeSinTareas));
                continue;
            }
            QCOMPARE(r.estado, Generacion::Rechazada);
            // Which refusal a workstation gets depends on the timing, so both texts are accepted;
            // any other one fails and is printed.
            QVERIFY2(r.mensaje == QLatin1String(MensajeProcesada)
                    || r.mensaje == QLatin1String(MensajeFinalizada),
                qPrintable(r.mensaje));
        }
    }
    const qlonglong conTareas = solicitudes.size() - sinTareas.size();
    QCOMPARE(generadas, int(conTareas));
    QCOMPARE(sinOrdenes, sinTareas.size());
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'OT'"), conTareas);
    // Twelve orders in total could still hide one request with two orders and another with none;
    // twelve distinct origins rule that out.
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(DISTINCT COMPROBANTEORIGEN) FROM V_MV_CPTE "
                               "WHERE TC = 'OT'"),
        conTareas);
    // Two tasks per order, 24 in all: a workstation that lost the race must not have left copied
    // tasks behind.
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE TC = 'OT'"),
        2 * conTareas);
    // All sixteen requests end finished, the four without tasks included.
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NP' "
                               "AND FINALIZADA = 1"),
        qlonglong(solicitudes.size()));
    // Checks the setting made at the start: in spite of the default status, no movement is
    // recorded for the new orders.
    QCOMPARE(prueba::Numero(s, "SELECT COUNT(*) FROM V_MV_STATUS"), 0LL);
}

// Finishing a request: refusals in their order and the update of a pending one.
void TstGeneracionSolicitud::finalizarSolicitud_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("finalizada");
    QTest::addColumn<int>("anulada");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QString>("mensaje"); // empty: the database's reason, neither refusal
    QTest::addColumn<bool>("ilegible"); // the request cannot be read
    const QString anulada = QStringLiteral(
        "La nota de pedido seleccionada fue previamente anulada.\nImposible Finalizar.");
    for (const QString &m : prueba::motores()) {
        auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QLatin1Char(':') + QLatin1String(nombre))) << m;
        };
        fila("pendiente") << 0 << 0 << NP << true << "" << false;
        // Both flags are set and the text about the cancellation is expected, so that check has to
        // come before the one for finished requests.
        fila("anulada y finalizada: manda la anulacion")
            << 1 << 1 << NP << false << anulada << false;
        fila("finalizada") << 1 << 0 << NP << false
                           << "La nota de pedido seleccionada ya está finalizada.\n"
                              "Imposible volver a finalizar."
                           << false;
        // A number that no request has gets the same refusal as a cancelled one.
        fila("inexistente") << 0 << 0 << "000100000077X" << false << anulada << false;
        fila("ilegible") << 0 << 0 << NP << false << "" << true;
    }
}

void TstGeneracionSolicitud::finalizarSolicitud()
{
    QFETCH(QString, motor);
    QFETCH(int, finalizada);
    QFETCH(int, anulada);
    QFETCH(QString, numero);
    QFETCH(bool, resultado);
    QFETCH(QString, mensaje);
    QFETCH(bool, ilegible);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::Solicitud n;
    n.finalizada = finalizada;
    n.anulada = anulada;
    QVERIFY(prueba::CreaSolicitud(s, n));

    // Renaming the table makes the read itself fail, which is a different case from finding no
    // row.
    if (ilegible)
        QVERIFY(s.Ejecutar("ALTER TABLE V_MV_CPTE RENAME TO V_MV_CPTE_APARTE"));
    // A starting text of its own shows whether the call wrote to it: success must leave it alone,
    // a refusal must replace it.
    QString texto = QStringLiteral("sin tocar");
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    QCOMPARE(FinalizarSolicitud(s, numero, texto), resultado);
    if (ilegible) {
        // The failed read must not leave its error in the connection's list; the reason comes back
        // only through texto.
        QVERIFY(s.Errors().isEmpty());
        // The table gets its name back before the query below, which reads it in every case.
        QVERIFY(s.Ejecutar("ALTER TABLE V_MV_CPTE_APARTE RENAME TO V_MV_CPTE"));
        // Both refusals contain "Imposible", so its absence shows that the text is neither of
        // them.
        QVERIFY2(!texto.isEmpty() && !texto.contains("Imposible"), qPrintable(texto));
    } else {
        QCOMPARE(texto, resultado ? QStringLiteral("sin tocar") : mensaje);
    }
    // Looks up the stored request and not numero, so the case with an unknown number also proves
    // that the existing request was left alone.
    const tarvisol::db::Recordset rs
        = s.AbrirRecordset("SELECT FINALIZADA, FECHAFINALIZACION FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { NP });
    QCOMPARE(rs.Entero("FINALIZADA"), qlonglong(resultado ? 1 : finalizada));
    if (resultado) {
        // The margins, two seconds before the call and one after, leave room for a stored time
        // with less precision than the clock.
        QVERIFY(rs.Fecha("FECHAFINALIZACION") >= antes.addSecs(-1));
        QVERIFY(rs.Fecha("FECHAFINALIZACION") <= QDateTime::currentDateTime().addSecs(1));
    }
}

// The texts handed to the work-order entry program.
void TstGeneracionSolicitud::parametros()
{
    // Compared letter by letter, including the different case of the form's name in the two texts.
    // A new request leaves the number empty, but its closing bar stays.
    QCOMPARE(ParametroNuevaSolicitud(),
        QStringLiteral("@ParametroAdicional=@Opcion:frmmvstrabajo|@NroComprobante=|"));
    QCOMPARE(ParametroModificarSolicitud(NP),
        QStringLiteral("@ParametroAdicional=@Opcion:FrmMVStrabajo/Modificacion|@NroComprobante="
                       "000100000007X|"));
}

// The pop-up's keywords, in any letter case: the entry program gets the
// request or a new one, the print callback runs, an unknown word does nothing.
void TstGeneracionSolicitud::comandosDelMenu_data()
{
    // Go by the expected values and not by the keywords: np_finalizar opens the request for
    // modification and NP_CANCELAR starts a new one. The empty word stands for a menu closed
    // without a choice.
    QTest::addColumn<QString>("palabra");
    QTest::addColumn<bool>("conocida");
    QTest::addColumn<QString>("adicional"); // handed to the entry program; "" none
    QTest::addColumn<bool>("imprime");
    QTest::newRow("modificar") << "np_finalizar" << true
                               << ParametroModificarSolicitud(NP) << false;
    QTest::newRow("nueva") << "NP_CANCELAR" << true << ParametroNuevaSolicitud() << false;
    QTest::newRow("imprimir") << "IMPRIMIRSOLICITUD" << true << "" << true;
    QTest::newRow("menu cerrado") << "" << false << "" << false;
    QTest::newRow("otra palabra") << "EliminarOrdenes" << false << "" << false;
}

void TstGeneracionSolicitud::comandosDelMenu()
{
    QFETCH(QString, palabra);
    QFETCH(bool, conocida);
    QFETCH(QString, adicional);
    QFETCH(bool, imprime);
    QTemporaryDir carpeta;
    ModGlobal::CarpetaPrograma = carpeta.path() + QLatin1Char('/');
    // The echo helper takes the name and place of the entry program, so the command starts it and
    // the test can see what was handed over.
    QVERIFY(QFile::copy(QStringLiteral(AYUDANTE_ECO), carpeta.filePath("V_MV_OT_TANU")));
    const QString salida = carpeta.filePath("eco.txt");
    // Set before the command runs, because a started program inherits the environment as it is at
    // that moment.
    qputenv("TARVISOL_ECO_SALIDA", salida.toLocal8Bit());
    // Gives the connection a password that can be recognised, to check below that it does not
    // appear among the arguments.
    ModGlobal::BaseDatos().Clave = QStringLiteral("s3cr3t");

    prueba::AvisosGuionados avisos;
    bool impreso = false;
    // The callback has to run before the call returns, as its flag is checked straight after.
    QCOMPARE(EjecutaComandoSolicitud(palabra, NP, "0", ModGlobal::BaseDatos(),
                 [&] { impreso = true; }),
        conocida);
    QCOMPARE(impreso, imprime);
    QVERIFY(avisos.mostrados.isEmpty());
    if (adicional.isEmpty()) {
        // Nothing should start here, so there is no event to wait for; the short pause gives a
        // program started by mistake some time to leave its file.
        QTest::qWait(50);
        QVERIFY(!QFile::exists(salida));
    } else {
        // The program runs as a separate process, so the file is awaited for up to ten seconds
        // while events are still handled.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(salida); }, 10000));
        QFile f(salida);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString eco = QString::fromLocal8Bit(f.readAll());
        // The separators on both sides make sure the text arrived as one whole argument, neither
        // split nor joined to another.
        QVERIFY2(eco.contains("; @ParametroAdicional=" + adicional + ";"), qPrintable(eco));
        // Only the part before "ENV:" is searched, so this says nothing about the environment that
        // follows.
        QVERIFY(!eco.section("ENV:", 0, 0).contains("s3cr3t"));
    }
    // Keeps the variable from reaching programs started later in the same process.
    qunsetenv("TARVISOL_ECO_SALIDA");
}

// The .moc include after it is needed because a class with Q_OBJECT is declared in a .cpp file;
// without it the program does not link.
QTEST_MAIN(TstGeneracionSolicitud)
#include "tst_generacionsolicitud.moc"
