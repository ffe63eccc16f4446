// The flows of the work-order and work-request lists with each of their
// statements failed in turn: the failure is told, and what is stored
// afterwards is what the answer given allows.

#include "workorders/ClasesDeFalla.h"
#include "workorders/lifecycle/FixtureCiclo.h"
#include "workorders/requests/FixtureSolicitudes.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/LogDePrueba.h"
#include "support/PartesDePrueba.h"
#include "support/RecorridoDeFallas.h"
#include "workorders/commands/ComandosOrdenes.h"
#include "workorders/lists/ListaOrdenes.h"
#include "workorders/requests/GeneracionSolicitud.h"
#include "workorders/requests/ListaSolicitudes.h"

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QWidget>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;
namespace ordenes = tarvisol::ordenes;
namespace solicitudes = tarvisol::solicitudes;

namespace {

const QString A = QStringLiteral("000100000001X");
const QString B = QStringLiteral("000100000002X");
const QString NP = QStringLiteral("000100000007X");
const QString Sqlite = QStringLiteral("sqlite");
const QString Pg = QStringLiteral("postgresql");

QString clave(const QString &numero)
{
    return QStringLiteral("  OT") + numero + QStringLiteral(" 0");
}

// An order with a task, a row in each of its tables and its own schedule row.
bool ordenCompleta(ClsBaseDatos &s, const QString &numero, const QString &tarea)
{
    prueba::Orden o;
    o.numero = numero;
    if (!prueba::CreaOrden(s, o) || prueba::CreaTarea(s, numero, tarea) == 0)
        return false;
    for (const char *t : { "V_MV_CPTEINSUMOS", "V_MV_CPTE_OBSERV", "V_MV_CPTEDOC" }) {
        if (!s.Ejecutar(QStringLiteral("INSERT INTO %1 (TC, IDCOMPROBANTE, IDCOMPLEMENTO) "
                                       "VALUES ('OT', ?, 0)")
                            .arg(QLatin1String(t)),
                { numero }))
            return false;
    }
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, "
                                     "IdComprobanteOrigen, Principal, Fecha_Inicio, Cuenta) "
                                     "VALUES (?, ?, 1, ?, 'C0001')"),
        { numero, numero, o.inicio });
}

// The data every flow finds: two orders of C0001 (task types "   1" and, on
// B, "   2", which asks for a presentation date the task lacks), the status
// catalogue with a movement of A, a visit of A in the calendar, the account,
// a salesperson and a pending request with an official task.
bool siembra(ClsBaseDatos &s)
{
    return prueba::SiembraEstados(s) && ordenCompleta(s, A, QStringLiteral("   1"))
        && ordenCompleta(s, B, QStringLiteral("   2"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, "
                                     "PIDEFHPRESENTACION) VALUES ('   1', 'Tipo uno', 0), "
                                     "('   2', 'Tipo dos', 1)"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, "
                                     "IDCOMPROBANTE, IDTAREA, IDESTADO, FECHAHORA, USUARIO, "
                                     "SECUENCIA) VALUES (1, '   1', 'OT', ?, '', '   2', ?, "
                                     "'ana', 1)"),
            { A, QDateTime(QDate(2026, 1, 14), QTime(9, 0)) })
        && s.Ejecutar(QStringLiteral("INSERT INTO CalendarEvents (Subject, NombreAgenda, TC, "
                                     "IdComprobante, StartDateTime, EndDateTime) VALUES "
                                     "('visita', 'ana', 'OT', ?, ?, ?)"),
            { A, QDateTime(QDate(2026, 1, 15), QTime(8, 30)),
                QDateTime(QDate(2026, 1, 15), QTime(10, 0)) })
        && s.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) "
                                     "VALUES ('C0001', 'Cliente Uno', 'cl')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) "
                                     "VALUES ('   1', 'Rosa')"))
        && s.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) "
                                     "VALUES ('OTAgendar', 'SI')"))
        && prueba::CreaSolicitud(s, prueba::Solicitud())
        && prueba::CreaTareaSolicitud(s, NP, QStringLiteral("   1"), 0)
        && prueba::CreaRenglones(s, NP);
}

} // namespace

class TstFallasOrdenes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
        ModGlobal::UsuarioSesion = QStringLiteral("ana");
        ModGlobal::UnidadNegocio = QStringLiteral("   1");
    }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    // Dealt in turn to the program's shares (PARTES) so that they last
    // alike; the longest flows in one function per engine.
    void generarOTDeSolicitud_data() { prueba::FilasDeFallas(prueba::Escritura, Sqlite); }
    void generarOTDeSolicitud() { recorre(QStringLiteral("generar OT")); }
    void generarOTDeSolicitudEnServidor_data() { prueba::FilasDeFallas(prueba::Escritura, Pg); }
    void generarOTDeSolicitudEnServidor() { recorre(QStringLiteral("generar OT")); }
    void finalizarOrdenes_data() { prueba::FilasDeFallas(prueba::Escritura, Sqlite); }
    void finalizarOrdenes() { recorre(QStringLiteral("finalizar ordenes")); }
    void finalizarOrdenesEnServidor_data() { prueba::FilasDeFallas(prueba::Escritura, Pg); }
    void finalizarOrdenesEnServidor() { recorre(QStringLiteral("finalizar ordenes")); }
    void eliminarOrdenes_data() { prueba::FilasDeFallas(prueba::Escritura); }
    void eliminarOrdenes() { recorre(QStringLiteral("eliminar ordenes")); }
    void cambiarFechas_data() { prueba::FilasDeFallas(prueba::Escritura); }
    void cambiarFechas() { recorre(QStringLiteral("cambiar fechas")); }
    void cambiarOrigen_data() { prueba::FilasDeFallas(prueba::Escritura); }
    void cambiarOrigen() { recorre(QStringLiteral("cambiar origen")); }
    void finalizarSinRequisitos_data()
    {
        prueba::FilasDeFallas({ prueba::SinTabla, prueba::Perdida });
    }
    void finalizarSinRequisitos() { recorre(QStringLiteral("finalizar sin requisitos")); }
    void listaDeOrdenes_data() { prueba::FilasDeFallas(prueba::Lectura); }
    void listaDeOrdenes() { recorre(QStringLiteral("lista de ordenes")); }
    void listaDeSolicitudes_data() { prueba::FilasDeFallas(prueba::Lectura); }
    void listaDeSolicitudes() { recorre(QStringLiteral("lista de solicitudes")); }
    void vendedores_data() { prueba::FilasDeFallas(prueba::Lectura); }
    void vendedores() { recorre(QStringLiteral("vendedores")); }

private:
    void recorre(const QString &flujo);
};

// Runs `flujo` on the real commands with each of its statements failed.
void TstFallasOrdenes::recorre(const QString &flujo)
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
    std::function<void()> corrida;
    QWidget formulario;
    QTreeWidget lista(&formulario);
    QListWidget vendedores(&formulario);
    QLabel total(&formulario);

    if (flujo == QLatin1String("lista de ordenes")) {
        // Every column filled: the status with its catalogue, the
        // responsible, the budgets, the text searched inside the orders.
        ordenes::FiltroOrdenes f;
        f.estado = 2;
        f.contenido = QStringLiteral("Tarea");
        f.agrupar = true;
        corrida = [&, f] { ordenes::CargaOrdenes(&lista, f, &total); };
    } else if (flujo == QLatin1String("eliminar ordenes")) {
        r.unaOperacion = true;
        corrida = [&] { ordenes::EliminarOrdenes({ clave(A) }); };
    } else if (flujo == QLatin1String("finalizar ordenes")) {
        r.unaOperacion = true;
        // The moments of the finishing, to the minute, differ between runs.
        r.ignoraColumna(QStringLiteral("V_MV_CPTE"), QStringLiteral("FECHAFINALIZACION"));
        r.ignoraColumna(QStringLiteral("V_MV_STATUS"), QStringLiteral("FECHAHORA"));
        corrida = [&] { ordenes::FinalizarOrdenes({ clave(A) }); };
    } else if (flujo == QLatin1String("finalizar sin requisitos")) {
        // B's task type asks for a presentation date the task lacks: the
        // clean run refuses it, so a run that does not read the type must
        // not finish it either.
        r.unaOperacion = true;
        corrida = [&] { ordenes::FinalizarOrdenes({ clave(B) }); };
    } else if (flujo == QLatin1String("cambiar origen")) {
        r.unaOperacion = true;
        corrida = [&] {
            ordenes::CambiarOrigen(clave(A), { clave(A) }, [](ordenes::DatosOrigen &d) {
                d.sucursal = QStringLiteral("0001");
                d.numero = QStringLiteral("00000002");
                d.letra = QStringLiteral("X");
                return true;
            });
        };
    } else if (flujo == QLatin1String("cambiar fechas")) {
        r.unaOperacion = true;
        corrida = [&] {
            ordenes::CambiarFechas(clave(A), [](QString &fecha, QString &hora) {
                fecha = QStringLiteral("20/04/2026");
                hora = QStringLiteral("14:30");
                return true;
            });
        };
    } else if (flujo == QLatin1String("lista de solicitudes")) {
        solicitudes::FiltroSolicitudes f;
        f.estado = 3;
        corrida = [&, f] { solicitudes::CargarNP(&formulario, &lista, f, s); };
    } else if (flujo == QLatin1String("vendedores")) {
        corrida = [&] { ordenes::CargarVendedores(&vendedores); };
    } else if (flujo == QLatin1String("generar OT")) {
        r.unaOperacion = true;
        // The user's stamp of the order holds the minute it was made.
        r.ignoraColumna(QStringLiteral("V_MV_CPTE"), QStringLiteral("USUARIO"));
        corrida = [&] { solicitudes::GenerarOTDesdeSolicitud(s, NP, QStringLiteral("0")); };
    }
    QVERIFY2(corrida, qPrintable(flujo));
    const QStringList defectos = r.Recorre(corrida);
    QVERIFY2(r.Sentencias() > 0, "el flujo no envió sentencias");
    // Each fault whole: the check's message is cut.
    for (const QString &d : defectos)
        qInfo().noquote() << d;
    QVERIFY2(defectos.isEmpty(), qPrintable(defectos.join(QLatin1Char('\n'))));
}

TARVISOL_QTEST_MAIN_EN_PARTES(TstFallasOrdenes)
#include "tst_fallasordenes.moc"
