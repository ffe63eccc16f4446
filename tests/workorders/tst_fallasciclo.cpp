// The flows of the work orders' life cycle (status, history, schedules and
// their generation, origin, settings, dates) with each of their statements
// failed in turn: the failure is told, and what is stored afterwards is what
// the answer given allows.

#include "workorders/ClasesDeFalla.h"
#include "workorders/lifecycle/FixtureCiclo.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/ControlesDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/RecorridoDeFallas.h"
#include "vouchers/numbering/FixtureNumeracion.h"
#include "workorders/lifecycle/FrmConfig.h"
#include "workorders/lifecycle/FrmFechas.h"
#include "workorders/lifecycle/FrmOTCronoAuto.h"
#include "workorders/lifecycle/FrmOTCronograma.h"
#include "workorders/lifecycle/FrmOTOrigen.h"
#include "workorders/lifecycle/FrmStatusChange.h"
#include "workorders/lifecycle/FrmVerHistorialEstados.h"
#include "workorders/lifecycle/TmrLqdcnOT.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using prueba::hijo;
using tarvisol::db::ClsBaseDatos;
using namespace tarvisol::ciclo;

namespace {

const QString A = QStringLiteral("000100000001X");
const QString B = QStringLiteral("000100000002X");
const QString Sqlite = QStringLiteral("sqlite");
const QString Pg = QStringLiteral("postgresql");

// Order A of C0001 (equipment EQ1 with 12.5 hours, a task of a type without
// requirements, its status "   2" recorded) with its weekly schedule of three
// repetitions, the first one due, the third one not made yet; order B, the
// second repetition's order; the book of the work orders; the equipment's
// plan and programme.
bool siembra(ClsBaseDatos &s)
{
    const QDateTime inicio(ModGlobal::ObtieneFechaServidor().date().addDays(-10), QTime(9, 0));
    prueba::Orden a;
    a.inicio = inicio;
    a.codigoMant = QStringLiteral("EQ1");
    a.hs = 12.5;
    prueba::Orden b;
    b.numero = B;
    prueba::Libro libro;
    libro.ultimo = 5;
    return prueba::SiembraEstados(s) && prueba::CreaOrden(s, a) && prueba::CreaOrden(s, b)
        && prueba::CreaTarea(s, A, QStringLiteral("   1")) != 0 && prueba::InsertaLibro(s, libro)
        && s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION) "
                                     "VALUES ('   1', 'Revisar')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, "
                                     "IDCOMPROBANTE, IDTAREA, IDESTADO, FECHAHORA, USUARIO, "
                                     "SECUENCIA) VALUES (1, '   1', 'OT', ?, '', '   2', ?, "
                                     "'ana', 1)"),
            { A, inicio })
        && s.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion) "
                                     "VALUES ('C0001', 'Cliente Uno')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, HsActuales, "
                                     "IDMantenimiento, TUltMantenimiento) "
                                     "VALUES ('EQ1', 10, 'P1', 'previo')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO MA_PROGRAMACION_MANTENIMIENTO (CODIGO, "
                                     "SECUENCIA, HSDESDE, HSHASTA, MANTENIMIENTO, ACTIVO) "
                                     "VALUES ('P1', 1, '0', '5000', 'Service', 1)"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, Principal, "
                                     "Frecuencia, Cada, Repeticiones, Total_Repeticiones, "
                                     "Fecha_Inicio, Cuenta, CodigoMant) "
                                     "VALUES (?, 1, 'S', 1, 3, 0, ?, 'C0001', 'EQ1')"),
            { A, inicio })
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, "
                                     "IdComprobanteOrigen, Principal, Frecuencia, Cada, "
                                     "Repeticiones, Total_Repeticiones, Fecha_Inicio, Cuenta) "
                                     "VALUES ('0', ?, 0, 'S', 1, 3, 1, ?, 'C0001'), "
                                     "(?, ?, 0, 'S', 1, 3, 2, ?, 'C0001')"),
            { A, inicio.addDays(7), B, A, inicio.addDays(14) });
}

} // namespace

class TstFallasCiclo : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
        ModGlobal::UsuarioSesion = QStringLiteral("ana");
        ModGlobal::UnidadNegocio = QStringLiteral("   1");
        ModGlobal::ClaveMaquina = QStringLiteral("PUESTO|ana");
    }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    // One share of the program (PARTES) each; the longest flows in one
    // function per engine.
    void cronograma_data() { prueba::FilasDeFallas(prueba::Escritura); }
    void cronograma() { recorre(QStringLiteral("cronograma")); }
    void estadoQueFinaliza_data() { prueba::FilasDeFallas(prueba::Escritura, Sqlite); }
    void estadoQueFinaliza() { recorre(QStringLiteral("estado que finaliza")); }
    void estadoQueFinalizaEnServidor_data() { prueba::FilasDeFallas(prueba::Escritura, Pg); }
    void estadoQueFinalizaEnServidor() { recorre(QStringLiteral("estado que finaliza")); }
    void generacionAutomatica_data() { prueba::FilasDeFallas(prueba::Lectura); }
    void generacionAutomatica() { recorre(QStringLiteral("generacion automatica")); }
    void controlDeCronogramas_data() { prueba::FilasDeFallas(prueba::Escritura); }
    void controlDeCronogramas() { recorre(QStringLiteral("control de cronogramas")); }
    void cambioDeEstado_data() { prueba::FilasDeFallas(prueba::Escritura); }
    void cambioDeEstado() { recorre(QStringLiteral("cambio de estado")); }
    void configuracion_data() { prueba::FilasDeFallas(prueba::Escritura); }
    void configuracion() { recorre(QStringLiteral("configuracion")); }
    // Short flows share one.
    void ordenOrigen_data() { prueba::FilasDeFallas(prueba::Escritura); }
    void ordenOrigen() { recorre(QStringLiteral("orden origen")); }
    void historialDeEstados_data() { prueba::FilasDeFallas(prueba::Lectura); }
    void historialDeEstados() { recorre(QStringLiteral("historial de estados")); }
    void fechas_data() { prueba::FilasDeFallas(prueba::Lectura); }
    void fechas() { recorre(QStringLiteral("fechas")); }

private:
    void recorre(const QString &flujo);
};

// Runs `flujo` on the real windows with each of its statements failed.
void TstFallasCiclo::recorre(const QString &flujo)
{
    QFETCH(QString, motor);
    QFETCH(int, clase);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(siembra(s));
    auto otra = b.otraConexion();
    QVERIFY(otra && otra->Conectado());

    prueba::RecorridoDeFallas r(s, *otra);
    r.nombre = flujo + QStringLiteral(", ") + QString::fromUtf8(QTest::currentDataTag());
    prueba::PreparaRecorrido(r, clase);
    // The moments a run stamps, to the minute or the day, differ between runs.
    r.ignoraColumna(QStringLiteral("V_MV_STATUS"), QStringLiteral("FECHAHORA"));
    r.ignoraColumna(QStringLiteral("V_MV_CPTE"), QStringLiteral("FECHAFINALIZACION"));
    r.ignoraColumna(QStringLiteral("V_MV_CPTE"), QStringLiteral("USUARIO"));
    r.ignoraColumna(QStringLiteral("V_MV_CRONOGRAMA"), QStringLiteral("usuarios_si_fin"));
    std::function<void()> corrida;

    if (flujo == QLatin1String("cambio de estado")
        || flujo == QLatin1String("estado que finaliza")) {
        // "   2" again, or "   3", which finishes the order (its task, its
        // equipment's hours, its final status) in the same transaction.
        r.unaOperacion = true;
        const QString codigo = flujo == QLatin1String("cambio de estado") ? QStringLiteral("2")
                                                                          : QStringLiteral("3");
        corrida = [codigo] {
            FrmStatusChange v;
            v.pOT = A;
            v.show();
            hijo<QLineEdit>(v, "txtIdStatus")->setText(codigo);
            hijo<QPlainTextEdit>(v, "txtDetalle")->setPlainText(QStringLiteral("visto"));
            hijo<QPushButton>(v, "cmdGuardar")->click();
            v.close();
        };
    } else if (flujo == QLatin1String("historial de estados")) {
        corrida = [] {
            FrmVerHistorialEstados v;
            v.pOT = A;
            v.show();
            QCoreApplication::processEvents();
            v.close();
        };
    } else if (flujo == QLatin1String("cronograma")) {
        // Stored as it stands: the missing repetition added, the grid
        // written back, the due one turned into an order (in a transaction
        // of its own, after the store's).
        corrida = [] {
            FrmOTCronograma v;
            v.NroOT = A;
            v.show();
            QTest::keyClick(v.TxtFields(1), Qt::Key_F2);
            v.close();
        };
    } else if (flujo == QLatin1String("generacion automatica")) {
        // Up to a day before the due repetition: the run over the schedules
        // without the making of an order, which the schedule editor's flow
        // walks.
        const QString limite = ModGlobal::ObtieneFechaServidor().date().addDays(-4).toString(
            QStringLiteral("dd/MM/yyyy"));
        corrida = [limite] {
            FrmOTCronoAuto v;
            v.show();
            v.Txtfields(0)->setText(limite);
            hijo<QPushButton>(v, "CmdAceptar")->click();
            v.close();
        };
    } else if (flujo == QLatin1String("control de cronogramas")) {
        corrida = [] { TmrLqdcnOT::ControlarCronogramas(0); };
    } else if (flujo == QLatin1String("orden origen")) {
        // B, a repetition of A's schedule, becomes an origin itself; the
        // account typed is looked up as its field is left. That lookup is no
        // part of "Aceptar", which reads what it checks itself: after an
        // Abort there, "Aceptar" still marks the schedule.
        corrida = [] {
            FrmOTOrigen v;
            v.txtFields(0)->setText(B.left(4));
            v.txtFields(1)->setText(B.mid(4, 8));
            v.txtFields(2)->setText(B.right(1));
            v.show();
            v.txtFields(3)->setFocus();
            v.txtFields(3)->setText(QStringLiteral("C0001"));
            QTest::keyClick(v.txtFields(3), Qt::Key_Return);
            hijo<QPushButton>(v, "cmdAceptar")->click();
            v.close();
        };
    } else if (flujo == QLatin1String("configuracion")) {
        r.unaOperacion = true;
        corrida = [] {
            auto *v = new FrmConfig;
            v->setAttribute(Qt::WA_DeleteOnClose);
            v->show();
            hijo<QLineEdit>(*v, "txtfields_287")->setText(QStringLiteral("1"));
            hijo<QLineEdit>(*v, "txtfields_326")->setText(QStringLiteral("2"));
            hijo<QCheckBox>(*v, "ChkFields_186")->setChecked(true);
            hijo<QPushButton>(*v, "btnOK")->click();
            if (v->isVisible())
                v->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
    } else if (flujo == QLatin1String("fechas")) {
        // An empty time takes the server's as its field gets the focus.
        corrida = [] {
            FrmFechas v;
            v.FhFecha = QStringLiteral("20/04/2026");
            v.show();
            v.Txtfields(1)->setFocus();
            QCoreApplication::processEvents();
            hijo<QPushButton>(v, "CmdAceptar")->click();
            v.close();
        };
    }
    QVERIFY2(corrida, qPrintable(flujo));
    const QStringList defectos = r.Recorre(corrida);
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    // Each fault whole: the check's message is cut.
    for (const QString &d : defectos)
        qInfo().noquote() << d;
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasCiclo)
#include "tst_fallasciclo.moc"
