// The answer to a save's COMMIT lost on its way back, as a network cut at
// that moment loses it, on each flow that writes on the program's main
// session, through a relay of the test's own (support/RelevoDeCommit.h).
// The session asks the server what became of the transaction: the flow goes
// on as saved when the server kept it (one record, nobody asked to save it
// again), says it was not saved when the COMMIT never arrived (and saving
// again stores it once), and says that it may have been saved, and what to
// look at, when the server cannot be reached to ask; then it asks again once
// the server answers and tells what became of it. The flows whose own words
// wrap the save's say what is true of each outcome. PostgreSQL only: the
// embedded database has no network.

#include "calendar/storage/AvisoAgenda.h"
#include "calendar/storage/FixtureCalendario.h"
#include "calendar/storage/FrmMemo_Aviso.h"
#include "calendar/storage/Rt_Agenda.h"
#include "calendar/storage/providerSQLServer.h"
#include "mail/EnvioCorreo.h"
#include "monitor/TmrLqdcn.h"
#include "notes/AvisoMemo.h"
#include "notes/DetalleMemo.h"
#include "notes/EdicionAgenda.h"
#include "notes/EditorNovedades.h"
#include "notes/NotasPendientes.h"
#include "notes/Novedades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/DesenlaceGuardado.h"
#include "printing/printdata/FilasAuxiliares.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "session/Stuff3.h"
#include "session/esquema/EsquemaBase.h"
#include "shared/ConfigFormulario.h"
#include "support/AccionDelUsuario.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/ProcesoDePrueba.h"
#include "support/RelevoDeCommit.h"
#include "tasks/FixtureTareas.h"
#include "tasks/editor/ConsultasTareas.h"
#include "tasks/editor/EditorTareas.h"
#include "tasks/editor/frmDescAdicional.h"
#include "tasks/lists/ComandosListaTareas.h"
#include "tasks/lists/ListaTareas.h"
#include "vouchers/entry/ClsCmnCptes.h"
#include "vouchers/numbering/Numeracion.h"
#include "workorders/commands/ComandosOrdenes.h"
#include "workorders/lifecycle/ABM_Varios.h"
#include "workorders/lifecycle/EstadosOT.h"
#include "workorders/lifecycle/OrigenOT.h"
#include "workorders/lifecycle/TmrLqdcnOT.h"
#include "workorders/requests/FixtureSolicitudes.h"
#include "workorders/requests/GeneracionSolicitud.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using tarvisol::db::ClsBaseDatos;
using tarvisol::db::DesenlaceGuardado;
using Corte = prueba::RelevoDeCommit::Corte;

namespace {

const QString OT = QStringLiteral("000100000001X");
const QString NP = QStringLiteral("000100000007X");

// What a flow came to: whether it stored, and what it said (its boxes and
// the reason it hands its caller).
struct Resultado
{
    bool ok = false;
    QString dicho;
};

// A flow on the program's main session: its masters (written directly),
// how many records it has stored, and the flow itself, which arms the cut
// (`arma`) just before it saves.
struct Flujo
{
    std::function<bool(ClsBaseDatos &)> siembra;
    QString registros;
    std::function<Resultado(const std::function<void()> &arma)> corre;
    // Tells nobody when it is not kept (a mark the next run sets again):
    // only its answer lost is checked.
    bool callado = false;
    // The COMMITs the flow makes before the save under test, which pass.
    int commitsAntes = 0;
    // How the words that tell later what became of its save begin, naming
    // it ("" not looked at).
    QString nombre;
};

// The boxes shown by the flow running, for a flow whose function answers
// nothing: it stored when it showed none.
const prueba::AvisosGuionados *avisosDelFlujo = nullptr;

Resultado sinAvisos()
{
    return { avisosDelFlujo && avisosDelFlujo->mostrados.isEmpty() };
}

// Opens session `s` on `b`'s database through the relay.
bool conectaPorRelevo(ClsBaseDatos &s, const prueba::BaseDePrueba &b,
    const prueba::RelevoDeCommit &relevo)
{
    b.configura(s);
    s.Servidor = QStringLiteral("127.0.0.1");
    s.Puerto = relevo.puerto();
    return s.Conectar(false);
}

Resultado conErrores(bool ok)
{
    return { ok, ok ? QString() : ModGlobal::BaseDatos().Errors().PrimeraDescripcion() };
}

// A notice of 10 March, number 1, pending.
tarvisol::notas::DatosNovedad novedadDePrueba(const QString &detalle)
{
    tarvisol::notas::DatosNovedad d;
    d.fecha = QStringLiteral("10/03/2026");
    d.hora = QStringLiteral("9:05");
    d.numero = QStringLiteral("1");
    d.detalle = detalle;
    d.codigoEstado = QStringLiteral("1");
    return d;
}

const QHash<QString, Flujo> &catalogo()
{
    static const QHash<QString, Flujo> f {
        { QStringLiteral("una transacción de la sesión"),
            { [](ClsBaseDatos &) { return true; },
                QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'PRUEBA'"),
                [](const std::function<void()> &arma) {
                    ClsBaseDatos &s = ModGlobal::BaseDatos();
                    arma();
                    s.Errors().Clear();
                    const bool ok = s.IniciarTransaccion()
                        && s.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) "
                                                     "VALUES ('PRUEBA', '1')"))
                        && s.ConfirmarTransaccion();
                    // The session tells what became of it, whatever it returned.
                    const DesenlaceGuardado d = tarvisol::db::DesenlaceUltimoGuardado(s);
                    if (ok != (d == DesenlaceGuardado::Guardado))
                        return Resultado { false, QStringLiteral("desenlace contrario") };
                    return conErrores(ok);
                } } },
        { QStringLiteral("cambio de estado"),
            { [](ClsBaseDatos &s) {
                 prueba::Orden o;
                 o.numero = OT;
                 return prueba::SiembraEstados(s) && prueba::CreaOrden(s, o);
             },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS"),
                [](const std::function<void()> &arma) {
                    arma();
                    return Resultado { tarvisol::ciclo::GrabarEstado(OT, QString(),
                        QStringLiteral("C0001"), QStringLiteral("2"),
                        QStringLiteral("visto en planta")) };
                } } },
        { QStringLiteral("finalización"),
            { [](ClsBaseDatos &s) {
                 prueba::Orden o;
                 o.numero = OT;
                 return prueba::SiembraEstados(s) && prueba::CreaOrden(s, o)
                     && prueba::CreaTarea(s, OT, QStringLiteral("   1")) > 0;
             },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_DIARIOS"),
                [](const std::function<void()> &arma) {
                    QString motivo;
                    QString fecha = QStringLiteral("20/01/2026");
                    arma();
                    const bool ok = ABM_Varios::FinalizarOT(QStringLiteral("OT"), OT,
                        QStringLiteral("0"), motivo, QString(), QString(), fecha, true, true);
                    return Resultado { ok, motivo };
                } } },
        { QStringLiteral("orden desde una solicitud"),
            { [](ClsBaseDatos &s) {
                 return prueba::CreaSolicitud(s, prueba::Solicitud())
                     && prueba::CreaRenglones(s, NP)
                     && prueba::CreaTareaSolicitud(s, NP, QStringLiteral("   1"), 0);
             },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'OT'"),
                [](const std::function<void()> &arma) {
                    arma();
                    const auto r = tarvisol::solicitudes::GenerarOTDesdeSolicitud(
                        ModGlobal::BaseDatos(), NP, QStringLiteral("0"));
                    return Resultado { r.estado == tarvisol::solicitudes::Generacion::Generada,
                        r.mensaje };
                } } },
        { QStringLiteral("generación de un cronograma"),
            { [](ClsBaseDatos &s) {
                 prueba::Orden o;
                 o.numero = OT;
                 prueba::Libro libro;
                 libro.ultimo = 5;
                 // One repetition due five days ago by the server's clock.
                 return prueba::CreaOrden(s, o) && prueba::InsertaLibro(s, libro)
                     && s.Ejecutar(
                         QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, "
                                        "IdComprobanteOrigen, Principal, Frecuencia, Cada, "
                                        "Repeticiones, Total_Repeticiones, Fecha_Inicio, Cuenta) "
                                        "VALUES (?, NULL, 1, 'M', 1, 12, 0, ?, 'C0001'), "
                                        "('0', ?, 0, 'M', 1, 12, 1, CURRENT_DATE - 5, "
                                        "'C0001')"),
                         { OT, o.inicio, OT });
             },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE COMPROBANTEORIGEN = "
                               "'000100000001X'"),
                [](const std::function<void()> &arma) {
                    arma();
                    const auto r = TmrLqdcnOT::GenerarOTsCronograma(OT, QString());
                    return Resultado { r.ok() && r.generadas == 1,
                        r.errores.join(QLatin1Char('\n')) };
                } } },
        { QStringLiteral("grabación de una tarea"),
            { [](ClsBaseDatos &s) { return prueba::SiembraTareasYOrdenes(s); },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS"),
                [](const std::function<void()> &arma) {
                    tarvisol::tareas::EditorTarea e;
                    e.TecnicoUsuario = QStringLiteral("   7");
                    e.NuevaTarea();
                    e.PonTexto(QStringLiteral("IdTarea"), QStringLiteral("5"));
                    e.Campo_Valida(QStringLiteral("IdTarea"));
                    e.PonTexto(QStringLiteral("FECHA"), QStringLiteral("15/01/26"));
                    e.PonTexto(QStringLiteral("HoraInicio"), QStringLiteral("08:30"));
                    e.PonTexto(QStringLiteral("TiempoEstimado"), QStringLiteral("1,5"));
                    e.PonTexto(QStringLiteral("CodigoEstado"), QStringLiteral("1"));
                    arma();
                    // Its answer is whether the save was given up.
                    return Resultado { !e.GrabarTarea(true) };
                },
                false, 0,
                QStringLiteral("La tarea 5 «Revisión general» de la Orden de Trabajo ") } },
        { QStringLiteral("numeración"),
            { [](ClsBaseDatos &s) {
                 prueba::Libro libro;
                 libro.ultimo = 5;
                 return prueba::InsertaLibro(s, libro);
             },
                QStringLiteral("SELECT X_ULTIMO_NRO - 5 FROM V_TA_CPTE WHERE CODIGO = 'OT'"),
                [](const std::function<void()> &arma) {
                    namespace numeracion = tarvisol::numeracion;
                    ClsBaseDatos &s = ModGlobal::BaseDatos();
                    arma();
                    s.Errors().Clear();
                    numeracion::TransaccionNumeracion t(s);
                    numeracion::PedidoNumero pedido;
                    pedido.TC = QStringLiteral("OT");
                    pedido.avisar = false;
                    const numeracion::NumeroComprobante n
                        = numeracion::Obtener_Nro_Comprobante(s, pedido);
                    if (!n.ok)
                        return Resultado { false, n.mensaje };
                    numeracion::PedidoRegistro registro
                        = numeracion::PedidoRegistro::De(n, QStringLiteral("PRODUCCIÓN"));
                    registro.avisar = false;
                    const numeracion::RegistroNumero r
                        = numeracion::RegistraNumeroComprobante(s, registro);
                    if (!r.ok)
                        return Resultado { false, r.mensaje };
                    return conErrores(t.Confirmar());
                } } },
        { QStringLiteral("novedad"),
            { [](ClsBaseDatos &s) { return prueba::SiembraEstados(s); },
                QStringLiteral("SELECT COUNT(*) FROM MV_AGENDANOVEDADES"),
                [](const std::function<void()> &arma) {
                    const tarvisol::notas::DatosNovedad d
                        = novedadDePrueba(QStringLiteral("Cambiar el filtro"));
                    ClsBaseDatos &s = ModGlobal::BaseDatos();
                    arma();
                    const auto r = tarvisol::notas::GrabaNovedad(s, QStringLiteral("0"), d,
                        QStringLiteral("ANA"), QStringLiteral("1"), s.Usuario);
                    return Resultado { r.grabada, r.error };
                } } },
        { QStringLiteral("evento de la agenda"),
            { [](ClsBaseDatos &) { return true; },
                QStringLiteral("SELECT COUNT(*) FROM CalendarEvents"),
                [](const std::function<void()> &arma) {
                    tarvisol::calendar::providerSQLServer agenda;
                    if (!agenda.OpenDB(prueba::ConexionCalendario))
                        return Resultado { false, QStringLiteral("agenda sin abrir") };
                    const auto e
                        = prueba::evento("revisión", "2026-03-03T09:00:00", "2026-03-03T10:00:00");
                    int id = 0;
                    arma();
                    return Resultado { agenda.CreateEvent(e, id), agenda.UltimoError() };
                } } },
    };
    return f;
}

} // namespace

class TstGuardadoSinRespuesta : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ModGlobal::ReiniciaProceso();
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
        ModGlobal::FormatoFechaSistema.clear();
        ModGlobal::UsuarioSesion = QStringLiteral("ana");
        ModGlobal::UnidadNegocio = QStringLiteral("   1");
    }
    void cleanup()
    {
        ModGlobal::ReiniciaProceso();
        tarvisol::db::setReintentoGuardadoPendiente(tarvisol::db::ReintentoGuardadoPendiente);
    }

    void flujos_data();
    void flujos();
    void sueltas_data();
    void sueltas();
    void correoReintentado_data();
    void correoReintentado();
    void sinEscritura();
    void palabras_data();
    void palabras();
    void pendienteAlVolver_data();
    void pendienteAlVolver();
};

namespace {

// Each flow with its COMMIT's answer lost after the server did it, with the
// COMMIT lost before the server read it, and with the answer lost and the
// server out of reach afterwards (the last two but for a flow that tells
// nobody).
void filasDeFlujos(const QHash<QString, Flujo> &flujos)
{
    QTest::addColumn<QString>("flujo");
    QTest::addColumn<int>("corte");
    QTest::addColumn<bool>("sinVuelta"); // the server out of reach after the cut
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qlonglong>("registros");
    QTest::addColumn<QString>("dicho"); // in what the flow said ("" nothing of the cut)
    QStringList nombres = flujos.keys();
    nombres.sort();
    for (const QString &f : std::as_const(nombres)) {
        QTest::addRow("%s: la respuesta se pierde", qPrintable(f))
            << f << int(Corte::Respuesta) << false << true << 1LL << QString();
        if (flujos[f].callado)
            continue;
        QTest::addRow("%s: el COMMIT no llega", qPrintable(f))
            << f << int(Corte::Commit) << false << false << 0LL
            << QStringLiteral("La operación en curso no se guardó.");
        QTest::addRow("%s: el servidor queda fuera de alcance", qPrintable(f))
            << f << int(Corte::Respuesta) << true << false << 1LL
            << QStringLiteral("Puede que se haya");
    }
}

} // namespace

void TstGuardadoSinRespuesta::flujos_data()
{
    filasDeFlujos(catalogo());
}

namespace {

// The mail's send log, as the upgrade lays it out.
bool creaRegistroCorreo(ClsBaseDatos &s)
{
    bool acceso = true;
    bool completo = false;
    stuff3::Ejecutar(QStringLiteral(TARVISOL_CARPETA_ACTUALIZACION "/V_MA_EMAILMOV.sql"), nullptr,
        QString(), acceso, false, &s, &completo);
    return completo;
}

const QString SinLeer = QStringLiteral(
    "SELECT ID AS id FROM MV_AGENDAMEMO WHERE PARA = 'ANA' AND FECHALEIDO IS NULL ORDER BY ID");

bool siembraMemo(ClsBaseDatos &s)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDAMEMO (FECHA, DE, PARA, ASUNTO, MENSAJE) "
                                     "VALUES (?, 'LUIS', 'ANA', 'Turnos', 'Ver la planilla')"),
        { QDateTime(QDate(2026, 3, 3), QTime(8, 0)) });
}

// A task line of the open order, of task type 5.
bool siembraTarea(ClsBaseDatos &s)
{
    return prueba::SiembraTareasYOrdenes(s) && prueba::CreaTarea(s, OT, QStringLiteral("   5")) > 0;
}

// Order OT's monthly schedule row, principal or not.
bool creaCronograma(ClsBaseDatos &s, int principal)
{
    return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CRONOGRAMA (IdComprobante, Principal, "
                                     "Frecuencia, Cada, Repeticiones, Total_Repeticiones, "
                                     "Fecha_Inicio, Cuenta) VALUES (?, ?, 'M', 1, 12, 0, ?, "
                                     "'C0001')"),
        { OT, principal, QDateTime(QDate(2026, 1, 15), QTime(8, 30)) });
}

// The id of the newest task line, read on the main session.
QString ultimaTarea()
{
    return ModGlobal::BaseDatos()
        .AbrirRecordset(QStringLiteral("SELECT MAX(ID) FROM V_MV_CPTETAREAS"))
        .Texto(0);
}

// The saves of one statement each that a user's action or the monitor sends
// on the main session, each in a transaction of its own.
const QHash<QString, Flujo> &catalogoSueltas()
{
    static const QHash<QString, Flujo> f {
        { QStringLiteral("nota del día"),
            { [](ClsBaseDatos &) { return true; },
                QStringLiteral("SELECT COUNT(*) FROM MV_AGENDA WHERE NOTASDELDIA = 'Llamar al "
                               "proveedor'"),
                [](const std::function<void()> &arma) {
                    ModGlobal::AgendaActual = QStringLiteral("ana");
                    QWidget ventana;
                    auto *finalizadas = new QCheckBox(&ventana);
                    auto *lista = new QTreeWidget(&ventana);
                    tarvisol::notas::ListaNotas notas(lista, finalizadas);
                    notas.CargarNotasPendientes();
                    // Enter on the empty item: a new note.
                    lista->setCurrentItem(lista->topLevelItem(lista->topLevelItemCount() - 1));
                    notas.MuestraAviso = [](tarvisol::calendar::FrmMemo_Aviso &d) {
                        d.TxtAvisos()->setPlainText(QStringLiteral("Llamar al proveedor"));
                        d.findChild<QPushButton *>(QStringLiteral("CmdAceptar"))->click();
                    };
                    arma();
                    notas.TeclaNota(13);
                    // Stored, the note gets its own item before the empty one.
                    return Resultado { lista->topLevelItemCount() == 2 };
                } } },
        { QStringLiteral("registro de un correo enviado"),
            { [](ClsBaseDatos &s) { return creaRegistroCorreo(s); },
                QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV"),
                [](const std::function<void()> &arma) {
                    tarvisol::correo::DatosEnvio d;
                    d.de = QStringLiteral("ana@taller.com.ar");
                    d.asunto = QStringLiteral("Presupuesto");
                    d.mensaje = QStringLiteral("Le adjunto el presupuesto.");
                    d.tc = QStringLiteral("OT");
                    d.idComprobante = OT;
                    arma();
                    return conErrores(tarvisol::correo::RegistrarEnvio(
                        d, QStringLiteral("compras@sur.com.ar"), false, QString(), QString()));
                } } },
        { QStringLiteral("correo contestado"),
            { [](ClsBaseDatos &s) {
                 return creaRegistroCorreo(s)
                     && s.Ejecutar(QStringLiteral("INSERT INTO V_MA_EMAILMOV (Status, UIDL, Tipo) "
                                                  "VALUES ('OK', 'abc', 'R')"));
             },
                QStringLiteral("SELECT COUNT(*) FROM V_MA_EMAILMOV WHERE ContestadoPor = 'ana'"),
                [](const std::function<void()> &arma) {
                    arma();
                    return Resultado { tarvisol::correo::ActualizaContestado(
                        QStringLiteral("ana"), QStringLiteral("abc")) };
                },
                true } },
        { QStringLiteral("tarea agregada a una orden"),
            { [](ClsBaseDatos &s) {
                 if (!prueba::CreaTecnicosYCajas(s) || !prueba::SiembraTareasYOrdenes(s))
                     return false;
                 tarvisol::tareas::PreparaColumnasTareas(s);
                 return true;
             },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS"),
                [](const std::function<void()> &arma) {
                    tarvisol::tareas::NuevaTareaOrden t;
                    t.idComprobante = OT;
                    t.idTarea = QStringLiteral("   5");
                    t.descripcion = QStringLiteral("Cambio de aceite");
                    t.minutos = 90;
                    t.idTecnico = QStringLiteral("   7");
                    t.usuario = QStringLiteral("ana");
                    t.inicio = QDateTime(QDate(2026, 3, 10), QTime(8, 30));
                    QString error;
                    arma();
                    const bool ok = tarvisol::tareas::AgregaTareaOrden(t, &error);
                    return Resultado { ok, error };
                } } },
        { QStringLiteral("mensaje de la agenda del día"),
            { [](ClsBaseDatos &s) {
                 return s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDA (FECHA, NOMBREAGENDA, "
                                                  "MENSAJE) VALUES (?, 'ana', '')"),
                     { QDateTime(QDate(2026, 3, 3), QTime(8, 0)) });
             },
                QStringLiteral("SELECT COUNT(*) FROM MV_AGENDA WHERE MENSAJE = 'Llamar al "
                               "cliente'"),
                [](const std::function<void()> &arma) {
                    ClsBaseDatos &s = ModGlobal::BaseDatos();
                    const QString id
                        = s.AbrirRecordset(QStringLiteral("SELECT ID FROM MV_AGENDA")).Texto(0);
                    QString motivo;
                    arma();
                    const auto r = tarvisol::notas::GuardaCeldaAgenda(
                        s, QStringLiteral("Llamar al cliente"), id, &motivo);
                    const Resultado e = conErrores(r == tarvisol::notas::CeldaAgenda::Guardada);
                    return motivo.isEmpty() ? e : Resultado { e.ok, motivo };
                } } },
        { QStringLiteral("memo leído"),
            { [](ClsBaseDatos &s) { return siembraMemo(s); },
                QStringLiteral("SELECT COUNT(*) FROM MV_AGENDAMEMO WHERE FECHALEIDO IS NOT NULL"),
                [](const std::function<void()> &arma) {
                    arma();
                    return conErrores(
                        tarvisol::notas::MarcaMemosLeidos(ModGlobal::BaseDatos(), SinLeer) == 1);
                } } },
        { QStringLiteral("clave de configuración"),
            { [](ClsBaseDatos &) { return true; },
                QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'PRUEBA' AND "
                               "VALOR = '7'"),
                [](const std::function<void()> &arma) {
                    QString motivo;
                    arma();
                    const bool ok = ModGlobal::GrabaConfiguracion(ModGlobal::BaseDatos(),
                        QStringLiteral("PRUEBA"), QStringLiteral("7"), QString(), false, QString(),
                        true, false, &motivo);
                    return Resultado { ok, motivo };
                } } },
        { QStringLiteral("solicitud finalizada"),
            { [](ClsBaseDatos &s) { return prueba::CreaSolicitud(s, prueba::Solicitud()); },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NP' AND FINALIZADA = 1"),
                [](const std::function<void()> &arma) {
                    QString mensaje;
                    arma();
                    const bool ok = tarvisol::solicitudes::FinalizarSolicitud(
                        ModGlobal::BaseDatos(), NP, mensaje);
                    return Resultado { ok, mensaje };
                } } },
        { QStringLiteral("aviso de la agenda"),
            { [](ClsBaseDatos &) { return true; },
                QStringLiteral("SELECT COUNT(*) FROM MV_AGENDA WHERE NOTASDELDIA = 'Revisar la "
                               "caldera'"),
                [](const std::function<void()> &arma) {
                    QString error;
                    arma();
                    const bool ok = tarvisol::calendar::GrabaAvisoAgenda(ModGlobal::BaseDatos(),
                        false, QDateTime(QDate(2026, 3, 4), QTime(10, 0)), QStringLiteral("ana"),
                        QStringLiteral("Revisar la caldera"), &error);
                    return Resultado { ok, error };
                } } },
        { QStringLiteral("aprobación de órdenes del monitor"),
            { [](ClsBaseDatos &s) {
                 return s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, "
                                                  "IDCOMPLEMENTO, FECHAFINALIZACION, FINALIZADA, "
                                                  "APROBADO, ANULADA) VALUES ('OT', ?, 0, ?, 1, 0, "
                                                  "0)"),
                     { OT, QDateTime(QDate(2026, 3, 5), QTime(8, 0)) });
             },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE APROBADO = 1"),
                [](const std::function<void()> &arma) {
                    TmrLqdcn::Estado().IntervaloLiquidacion = QStringLiteral("2");
                    TmrLqdcn::Monitor m;
                    arma();
                    return conErrores(
                        m.AprobarOrdenes(QDateTime(QDate(2026, 3, 5), QTime(10, 20))) == 1);
                },
                true } },
        { QStringLiteral("memo tildado en su detalle"),
            { [](ClsBaseDatos &s) { return siembraMemo(s); },
                QStringLiteral("SELECT COUNT(*) FROM MV_AGENDAMEMO WHERE FECHALEIDO IS NOT NULL"),
                [](const std::function<void()> &arma) {
                    ClsBaseDatos &s = ModGlobal::BaseDatos();
                    const QString id = s.AbrirRecordset(SinLeer).Texto(0);
                    QTemporaryDir paginas;
                    tarvisol::notas::FrmDetalleMemo detalle(nullptr, &s);
                    detalle.Carpeta = paginas.path();
                    detalle.SQL = SinLeer;
                    arma();
                    detalle.Enlace(QUrl(QStringLiteral("DetalleMemosTildar_%1.htm?%1").arg(id)));
                    return Resultado { s.AbrirRecordset(SinLeer).Eof() };
                },
                true } },
        { QStringLiteral("novedad convertida en tarea"),
            { [](ClsBaseDatos &s) {
                 return s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, "
                                                  "usuarioasociado) VALUES ('   7', 'Luis', "
                                                  "'LUIS')"))
                     && s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDANOVEDADES (Numero, "
                                                  "Unegocio, FECHAHORA, USUARIO, PARA, DETALLE, "
                                                  "TIEMPO, CodigoEstado, PRIORIDAD) VALUES (1, "
                                                  "'1', ?, 'ANA', 'LUIS', 'Visita', 90, '   1', "
                                                  "1)"),
                         { QDateTime(QDate(2026, 3, 10), QTime(10, 15)) });
             },
                // The notices gone, the one converted.
                QStringLiteral("SELECT 1 - COUNT(*) FROM MV_AGENDANOVEDADES"),
                [](const std::function<void()> &arma) {
                    ClsBaseDatos &s = ModGlobal::BaseDatos();
                    QTreeWidget lista;
                    tarvisol::notas::InicializaListNov(nullptr, &lista);
                    tarvisol::notas::FiltroNovedades filtro;
                    filtro.fechaDesde = QStringLiteral("01/03/2026");
                    tarvisol::notas::LlenaNovedades(&lista,
                        tarvisol::notas::LeeNovedades(
                            s, filtro, QStringLiteral("ANA"), QDate(2026, 3, 10)));
                    lista.setCurrentItem(lista.topLevelItem(0));
                    tarvisol::notas::ComandosNovedades comandos(&lista, &s);
                    comandos.GrabaComoTarea
                        = [](const tarvisol::notas::TareaDeNovedad &) { return true; };
                    arma();
                    // The task stored, whatever became of the notice.
                    if (!comandos.ConvertirTarea())
                        return Resultado { false, QStringLiteral("la tarea no se grabó") };
                    return sinAvisos();
                } } },
        { QStringLiteral("texto adicional de una tarea"),
            { [](ClsBaseDatos &s) { return siembraTarea(s); },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE DESCRIPCIONADICIONAL = "
                               "'Cambiar la junta'"),
                [](const std::function<void()> &arma) {
                    tarvisol::tareas::frmDescAdicional ventana;
                    ventana.Tabla = QStringLiteral("V_MV_CPTETAREAS");
                    ventana.id = ultimaTarea();
                    ventana.txtAdic->setPlainText(QStringLiteral("Cambiar la junta"));
                    arma();
                    return Resultado { ventana.Aceptar() };
                } } },
        { QStringLiteral("acción de un comprobante"),
            { [](ClsBaseDatos &) { return true; },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES"),
                [](const std::function<void()> &arma) {
                    tarvisol::comprobantes::SentenciaAsiento sentencia;
                    QString mensaje;
                    arma();
                    const bool ok = ClsCmnCptes().ActualizaBuchon(QStringLiteral("FC"),
                        QStringLiteral("0001000000020"), QStringLiteral("0"), true, false, false,
                        sentencia, QStringLiteral("1"), &mensaje);
                    return Resultado { ok, mensaje };
                } } },
        { QStringLiteral("orden de origen de un cronograma"),
            { [](ClsBaseDatos &s) {
                 prueba::Orden o;
                 o.numero = OT;
                 return prueba::CreaOrden(s, o) && creaCronograma(s, 0);
             },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CRONOGRAMA WHERE Principal = 1"),
                [](const std::function<void()> &arma) {
                    arma();
                    const auto aviso
                        = tarvisol::ciclo::MarcaOrdenOrigen(QStringLiteral("C0001"), OT);
                    return Resultado { aviso.aceptado(), aviso.texto };
                } } },
        { QStringLiteral("técnico de una tarea cambiado en la lista"),
            { [](ClsBaseDatos &s) { return siembraTarea(s); },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDTECNICO = '   7'"),
                [](const std::function<void()> &arma) {
                    const QString id = ultimaTarea();
                    QString motivo;
                    arma();
                    const bool ok = tarvisol::tareas::CambiaTecnico(
                        id, false, QStringLiteral("   7"), &motivo);
                    return Resultado { ok, motivo };
                } } },
        { QStringLiteral("prioridad de una tarea"),
            { [](ClsBaseDatos &s) { return siembraTarea(s); },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE PRIORIDAD = 1"),
                [](const std::function<void()> &arma) {
                    // One editor while the task is open: saving again is
                    // choosing the same priority again in it.
                    static tarvisol::tareas::EditorTarea *e = nullptr;
                    static QString abiertaEn;
                    ClsBaseDatos &s = ModGlobal::BaseDatos();
                    if (!e || abiertaEn != s.Destino()) {
                        delete e;
                        e = new tarvisol::tareas::EditorTarea;
                        abiertaEn = s.Destino();
                        e->CargaTarea(QString::fromLatin1(tarvisol::tareas::TablaTareas),
                            ultimaTarea(),
                            { { QStringLiteral("SUCURSAL"), QStringLiteral("0001") },
                                { QStringLiteral("NUMERO"), QStringLiteral("00000001") },
                                { QStringLiteral("LETRA"), QStringLiteral("X") },
                                { QStringLiteral("IdTarea"), QStringLiteral("   5") },
                                { QStringLiteral("Descripcion"),
                                    QStringLiteral("Revisión general") } },
                            QStringLiteral("2"), QString());
                    }
                    arma();
                    e->ActualizaPrioridadTarea(QStringLiteral("1"));
                    return sinAvisos();
                },
                false, 0,
                QStringLiteral("La prioridad 1 de la tarea 5 «Revisión general» de la Orden de "
                               "Trabajo 000100000001X (") } },
        { QStringLiteral("evento de la agenda de una orden"),
            { [](ClsBaseDatos &) { return true; },
                QStringLiteral("SELECT COUNT(*) FROM CalendarEvents WHERE IdComprobante = "
                               "'000100000001X'"),
                [](const std::function<void()> &arma) {
                    QString sql;
                    arma();
                    return Resultado { Rt_Agenda::InsertAgendaEvent(QStringLiteral("Revisión"),
                        QStringLiteral("Cliente Uno"),
                        ModGlobal::FechaSQL(QDateTime(QDate(2026, 3, 10), QTime(10, 0))),
                        QStringLiteral("ana"), QStringLiteral("OT"), OT, QString(),
                        QStringLiteral("C0001"), false, sql) };
                } } },
        { QStringLiteral("horas de un equipo con su novedad"),
            { [](ClsBaseDatos &s) {
                 return prueba::SiembraEstados(s)
                     && s.Ejecutar(QStringLiteral("INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, "
                                                  "DESCRIPCION, CUENTA, HsActuales) VALUES "
                                                  "('EQ1', 'Compresor', 'C1', 100)"));
             },
                QStringLiteral("SELECT COUNT(*) FROM V_MA_MANTENIMIENTOS WHERE HsActuales = 120"),
                [](const std::function<void()> &arma) {
                    tarvisol::notas::DatosNovedad d
                        = novedadDePrueba(QStringLiteral("Lectura del horómetro"));
                    d.codigoMant = QStringLiteral("EQ1");
                    d.mant.HsActuales = QStringLiteral("120");
                    ClsBaseDatos &s = ModGlobal::BaseDatos();
                    arma();
                    const auto r = tarvisol::notas::GrabaNovedad(s, QStringLiteral("0"), d,
                        QStringLiteral("ANA"), QStringLiteral("1"), s.Usuario);
                    if (!r.grabada)
                        return Resultado { false, r.error };
                    return Resultado { !r.mantenimientoFallo, r.errorMantenimiento };
                },
                false, 1 } },
        { QStringLiteral("datos para imprimir"),
            { [](ClsBaseDatos &) { return true; },
                QStringLiteral("SELECT COUNT(*) FROM AUX_MV_CPTE WHERE USUARIO = 'PUESTO1'"),
                [](const std::function<void()> &arma) {
                    namespace impresion = tarvisol::impresion;
                    arma();
                    // A run replaces its rows: printing again stores them once.
                    const bool ok = impresion::ReemplazaFilasPuesto(QStringLiteral("PUESTO1"),
                        "GeneraAuxiliarComprobantes", [](impresion::EscritorAuxiliar &e) {
                            impresion::FilaAuxiliar f;
                            f.pon("USUARIO", QStringLiteral("PUESTO1"))
                                .pon("TC", QStringLiteral("FC"))
                                .pon("IDCOMPROBANTE", QStringLiteral("0001000000020"));
                            e.inserta(f);
                        });
                    return Resultado { ok };
                } } },
        { QStringLiteral("control de los cronogramas"),
            { [](ClsBaseDatos &s) {
                 // A principal row whose order is gone: only its stamp is written.
                 return creaCronograma(s, 1);
             },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CRONOGRAMA WHERE usuarios_si_fin IS NOT "
                               "NULL"),
                [](const std::function<void()> &arma) {
                    arma();
                    TmrLqdcnOT::ControlarCronogramas(3600000);
                    return sinAvisos();
                } } },
    };
    return f;
}

// Runs flow `f` with its COMMIT cut as a row of flujos() or sueltas() asks.
// `nuncaNoGuardado`: what was kept is never told unsaved, in any words.
// `nombrado`: the flow is a writer of the program's, which names its save.
void compruebaFlujo(const Flujo &f, int corte, bool sinVuelta, bool ok, qlonglong registros,
    const QString &dicho, bool nuncaNoGuardado, bool nombrado = true)
{
    REQUIERE_POSTGRES();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos &directa = b.sesion();
    QVERIFY(tarvisol::esquema::ActualizaEsquema(directa));
    QVERIFY2(f.siembra(directa), prueba::PrimerError(directa).constData());
    const auto cuantos = [&] { return prueba::LeeEntero(directa, f.registros); };

    prueba::RelevoDeCommit relevo(b.servidor, quint16(b.puerto ? b.puerto : 5432));
    const prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(conectaPorRelevo(s, b, relevo));

    prueba::AvisosGuionados avisos;
    bool enTransaccion = false;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        enTransaccion = enTransaccion || s.EnTransaccion();
    };
    avisosDelFlujo = &avisos;
    const auto suelta = qScopeGuard([] { avisosDelFlujo = nullptr; });
    const Resultado r
        = f.corre([&] { relevo.cortaAlCommit(Corte(corte), sinVuelta, f.commitsAntes); });
    QVERIFY2(relevo.cortado(), qPrintable(r.dicho));
    // The session opened its connection again to ask, unless the server was
    // out of reach.
    QCOMPARE(relevo.conexiones(), sinVuelta ? 1 : 2);
    // What the user read: the flow's boxes, or what it hands its caller
    // when it shows none.
    QStringList textos;
    for (const auto &m : std::as_const(avisos.mostrados))
        textos << m.texto;
    const QString todo = textos.isEmpty() ? r.dicho : textos.join(QLatin1Char('\n'));
    QVERIFY2(r.ok == ok, qPrintable(todo));
    QCOMPARE(cuantos(), registros);
    QVERIFY2(!enTransaccion, "un aviso se mostró con la transacción abierta");
    if (dicho.isEmpty()) {
        QVERIFY2(!todo.contains(QStringLiteral("perdió"), Qt::CaseInsensitive), qPrintable(todo));
    } else {
        QVERIFY2(todo.contains(dicho), qPrintable(todo));
        // Told once, one outcome, never the other as well.
        QVERIFY2(avisos.mostrados.size() <= 1, qPrintable(todo));
        QCOMPARE(todo.count(QStringLiteral("perdió la conexión"), Qt::CaseInsensitive), 1);
        QVERIFY2(!todo.contains(QStringLiteral("Puede que se haya"))
                || !todo.contains(QStringLiteral("no se guardó")),
            qPrintable(todo));
    }
    if (sinVuelta) {
        // The server answers again: the user's next action finds out what
        // became of it, and the words that tell it name the save.
        const qsizetype antes = avisos.mostrados.size();
        relevo.vuelve();
        prueba::ComoAccionDelUsuario(
            [&] { QVERIFY(!s.AbrirRecordset(QStringLiteral("SELECT 1")).Eof()); });
        QVERIFY(!tarvisol::db::HayGuardadoPendiente(s));
        QCOMPARE(avisos.mostrados.size(), antes + 1);
        const QString aviso = avisos.mostrados.last().texto;
        QVERIFY2(!nombrado
                || (aviso.contains(QStringLiteral(" (se estaba guardando a las "))
                    && !aviso.startsWith(QStringLiteral("Lo que"))),
            qPrintable(aviso));
        QVERIFY2(aviso.startsWith(f.nombre), qPrintable(aviso));
    }
    if (registros > 0) {
        if (nuncaNoGuardado) {
            for (const char *falso : { "no se pudo", "no pudo", "no se guardó", "no se grabó" })
                QVERIFY2(!todo.contains(QString::fromUtf8(falso), Qt::CaseInsensitive),
                    qPrintable(todo));
        }
        return;
    }
    // Not saved: the user saves again, and it is stored once.
    avisos.mostrados.clear();
    const Resultado otra = f.corre([] {});
    QVERIFY2(otra.ok, qPrintable(otra.dicho));
    QCOMPARE(cuantos(), 1LL);
}

} // namespace

void TstGuardadoSinRespuesta::flujos()
{
    QFETCH(QString, flujo);
    QFETCH(int, corte);
    QFETCH(bool, sinVuelta);
    QFETCH(bool, ok);
    QFETCH(qlonglong, registros);
    QFETCH(QString, dicho);
    // Not writers of the program's: a transaction of the test's own, the
    // numbering inside one, and the finishing, which its callers name.
    static const QStringList sinNombre { QStringLiteral("una transacción de la sesión"),
        QStringLiteral("numeración"), QStringLiteral("finalización") };
    compruebaFlujo(catalogo()[flujo], corte, sinVuelta, ok, registros, dicho, false,
        !sinNombre.contains(flujo));
}

// Each save of one statement, as the flows above; what was kept is never
// told unsaved, in any words.
void TstGuardadoSinRespuesta::sueltas_data()
{
    filasDeFlujos(catalogoSueltas());
}

void TstGuardadoSinRespuesta::sueltas()
{
    QFETCH(QString, flujo);
    QFETCH(int, corte);
    QFETCH(bool, sinVuelta);
    QFETCH(bool, ok);
    QFETCH(qlonglong, registros);
    QFETCH(QString, dicho);
    compruebaFlujo(catalogoSueltas()[flujo], corte, sinVuelta, ok, registros, dicho, true);
}

// A transaction that wrote nothing has nothing to lose: its COMMIT's answer
// lost, it ends as done, without asking the server, and the session's next
// statement opens the connection again.
void TstGuardadoSinRespuesta::sinEscritura()
{
    REQUIERE_POSTGRES();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    prueba::RelevoDeCommit relevo(b.servidor, quint16(b.puerto ? b.puerto : 5432));
    ClsBaseDatos s;
    QVERIFY(conectaPorRelevo(s, b, relevo));
    QVERIFY(s.IniciarTransaccion());
    QVERIFY(!s.AbrirRecordset(QStringLiteral("SELECT 1")).Eof());
    relevo.cortaAlCommit(Corte::Respuesta);
    QVERIFY(s.ConfirmarTransaccion());
    QVERIFY(relevo.cortado());
    QVERIFY2(s.Errors().isEmpty(), qPrintable(s.Errors().PrimeraDescripcion()));
    QCOMPARE(relevo.conexiones(), 1);
    QCOMPARE(s.AbrirRecordset(QStringLiteral("SELECT 2")).Valor(0).toInt(), 2);
    QCOMPARE(relevo.conexiones(), 2);
}

namespace {

// A flow whose own words wrap what became of its save: its masters, how
// many records it has stored, and what it told the user (its boxes but the
// question a run asks first, or the reason it hands its caller), the cut
// armed (`arma`) just before it saves.
struct FlujoConPalabras
{
    std::function<bool(ClsBaseDatos &)> siembra;
    QString registros;
    std::function<QStringList(prueba::AvisosGuionados &, const std::function<void()> &arma)> corre;
};

QStringList textosDe(const prueba::AvisosGuionados &avisos, int desde = 0)
{
    QStringList r;
    for (int i = desde; i < avisos.mostrados.size(); ++i)
        r << avisos.mostrados.at(i).texto;
    return r;
}

bool siembraOrden(ClsBaseDatos &s, bool conTarea)
{
    prueba::Orden o;
    o.numero = OT;
    return prueba::SiembraEstados(s) && prueba::CreaOrden(s, o)
        && (!conTarea || prueba::CreaTarea(s, OT, QStringLiteral("   1")) > 0);
}

const QHash<QString, FlujoConPalabras> &catalogoPalabras()
{
    static const QHash<QString, FlujoConPalabras> f {
        { QStringLiteral("disposición de una ventana"),
            { [](ClsBaseDatos &) { return true; },
                QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO = "
                               "'FrmPrueba'"),
                [](prueba::AvisosGuionados &avisos, const std::function<void()> &arma) {
                    QWidget ventana;
                    ventana.setObjectName(QStringLiteral("FrmPrueba"));
                    auto *filtro = new QLineEdit(QStringLiteral("norte"), &ventana);
                    filtro->setObjectName(QStringLiteral("txtFiltro"));
                    arma();
                    ModGlobal::GrabaConfigFormulario(&ventana);
                    return textosDe(avisos);
                } } },
        { QStringLiteral("disposición tras otro guardado incierto"),
            { [](ClsBaseDatos &) { return true; },
                QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO = "
                               "'FrmPrueba'"),
                [](prueba::AvisosGuionados &avisos, const std::function<void()> &arma) {
                    // An earlier save of the session whose outcome is unknown
                    // leaves its words among the session's errors.
                    ClsBaseDatos &s = ModGlobal::BaseDatos();
                    arma();
                    s.Errors().Clear();
                    if (s.IniciarTransaccion()
                        && s.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, "
                                                     "VALOR) VALUES ('PRUEBA', '1')")))
                        s.ConfirmarTransaccion();
                    if (tarvisol::db::DesenlaceUltimoGuardado(s) != DesenlaceGuardado::Incierto)
                        return QStringList { QStringLiteral("sin guardado incierto previo") };
                    QWidget ventana;
                    ventana.setObjectName(QStringLiteral("FrmPrueba"));
                    auto *filtro = new QLineEdit(QStringLiteral("norte"), &ventana);
                    filtro->setObjectName(QStringLiteral("txtFiltro"));
                    ModGlobal::GrabaConfigFormulario(&ventana);
                    return textosDe(avisos);
                } } },
        { QStringLiteral("cambio de origen de las órdenes tildadas"),
            { [](ClsBaseDatos &s) { return siembraOrden(s, false); },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE WHERE TCORIGEN = 'OT' AND "
                               "COMPROBANTEORIGEN = '000100000001X'"),
                [](prueba::AvisosGuionados &avisos, const std::function<void()> &arma) {
                    avisos.respuestas << tarvisol::vb::vbYes;
                    const QString clave = QStringLiteral("  OT") + OT + QStringLiteral(" 0");
                    // The order proposed (the account's oldest, itself) is accepted.
                    tarvisol::ordenes::CambiarOrigen(clave, { clave },
                        [&arma](tarvisol::ordenes::DatosOrigen &) {
                            arma();
                            return true;
                        });
                    return textosDe(avisos, 1);
                } } },
        { QStringLiteral("finalización de las órdenes tildadas"),
            { [](ClsBaseDatos &s) { return siembraOrden(s, true); },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_DIARIOS"),
                [](prueba::AvisosGuionados &avisos, const std::function<void()> &arma) {
                    avisos.respuestas << tarvisol::vb::vbYes;
                    arma();
                    tarvisol::ordenes::FinalizarOrdenes(
                        { QStringLiteral("  OT") + OT + QStringLiteral(" 0") });
                    return textosDe(avisos, 1);
                } } },
        { QStringLiteral("registro de un estado"),
            { [](ClsBaseDatos &s) { return siembraOrden(s, false); },
                QStringLiteral("SELECT COUNT(*) FROM V_MV_STATUS"),
                [](prueba::AvisosGuionados &avisos, const std::function<void()> &arma) {
                    double nroMov = 0;
                    QString observaciones = QStringLiteral("visto en planta");
                    QString fecha;
                    QString motivo;
                    arma();
                    ABM_Varios::RegistrarEstado(nroMov, OT, QString(), QStringLiteral("2"),
                        QStringLiteral("C0001"), observaciones, QStringLiteral("OT"), 0, fecha,
                        &motivo, false);
                    QStringList r = textosDe(avisos);
                    if (!motivo.isEmpty())
                        r << motivo;
                    return r;
                } } },
    };
    return f;
}

} // namespace

// What each flow tells of its save, for each outcome of its COMMIT: kept
// (the answer lost, the server asked), not kept (the COMMIT lost) and
// unknown (the answer lost, the server out of reach). Each outcome in its
// own words, told once; never "not saved" for what may have been kept.
void TstGuardadoSinRespuesta::palabras_data()
{
    QTest::addColumn<QString>("flujo");
    QTest::addColumn<int>("corte");
    QTest::addColumn<bool>("sinVuelta");
    QTest::addColumn<qlonglong>("registros");
    QTest::addColumn<int>("avisos"); // how many texts tell the outcome
    QTest::addColumn<QStringList>("dice");
    QTest::addColumn<QStringList>("noDice");
    const int respuesta = int(Corte::Respuesta);
    const int commit = int(Corte::Commit);
    const QString perdido = QStringLiteral("La operación en curso no se guardó.");
    const QString noSeSabe = QStringLiteral("No se sabe");
    const QString puedeQue = QStringLiteral("Puede que se haya guardado");

    QTest::newRow("disposición: guardada") << QStringLiteral("disposición de una ventana")
        << respuesta << false << 1LL << 0 << QStringList() << QStringList();
    QTest::newRow("disposición: no guardada") << QStringLiteral("disposición de una ventana")
        << commit << false << 0LL << 1
        << QStringList { QStringLiteral("No se pudo guardar la disposición"), perdido,
               QStringLiteral("Se conserva la que estaba guardada") }
        << QStringList { noSeSabe };
    QTest::newRow("disposición: no se sabe") << QStringLiteral("disposición de una ventana")
        << respuesta << true << 1LL << 1
        << QStringList { QStringLiteral("No se sabe si se guardó la disposición de la ventana"),
               QStringLiteral("Si no llegó a guardarse") }
        << QStringList { QStringLiteral("No se pudo"), QStringLiteral("Se conserva"),
               QStringLiteral("no se guardó") };

    // The layout's own reason, not the words an earlier save left.
    QTest::newRow("disposición: no guardada tras otro guardado incierto")
        << QStringLiteral("disposición tras otro guardado incierto") << respuesta << true << 0LL
        << 1
        << QStringList { QStringLiteral("No se pudo guardar la disposición"),
               QStringLiteral("Se conserva la que estaba guardada") }
        << QStringList { noSeSabe, puedeQue, QStringLiteral("lo que estaba guardando") };

    // An order whose origin change may have been kept is named apart, never
    // among those not processed.
    const QString origen = QStringLiteral("cambio de origen de las órdenes tildadas");
    QTest::newRow("origen: guardado") << origen << respuesta << false << 1LL << 1
        << QStringList { QStringLiteral("Proceso Finalizado") }
        << QStringList { QStringLiteral("perdió") };
    QTest::newRow("origen: no guardado") << origen << commit << false << 0LL << 2
        << QStringList { QStringLiteral("No se pudo cambiar el origen del comprobante OT ") + OT,
               QStringLiteral("1 orden(es) no se pudieron procesar"), perdido }
        << QStringList { noSeSabe };
    QTest::newRow("origen: no se sabe") << origen << respuesta << true << 1LL << 1
        << QStringList { QStringLiteral("no se sabe todavía si se procesaron 1 orden(es)"),
               QStringLiteral("el cambio de origen de la orden OT ") + OT, puedeQue }
        << QStringList { QStringLiteral("no se pudieron procesar"),
               QStringLiteral("Proceso Finalizado"), QStringLiteral("No se pudo"),
               QStringLiteral("no se guardó") };

    const QString finalizacion = QStringLiteral("finalización de las órdenes tildadas");
    QTest::newRow("finalización: guardada") << finalizacion << respuesta << false << 1LL << 1
        << QStringList { QStringLiteral("Proceso Finalizado") }
        << QStringList { QStringLiteral("perdió") };
    // Not kept: the order's box and its row in the run's last one.
    QTest::newRow("finalización: no guardada") << finalizacion << commit << false << 0LL << 2
        << QStringList { QStringLiteral("no se pudieron procesar"), perdido }
        << QStringList { noSeSabe };
    QTest::newRow("finalización: no se sabe") << finalizacion << respuesta << true << 1LL << 1
        << QStringList { QStringLiteral("no se sabe todavía si se procesaron 1 orden(es)"),
               QStringLiteral("la finalización de la orden OT ") + OT, puedeQue }
        << QStringList { QStringLiteral("no se pudieron procesar"),
               QStringLiteral("Proceso Finalizado"), QStringLiteral("no se guardó") };

    const QString estado = QStringLiteral("registro de un estado");
    QTest::newRow("estado: guardado") << estado << respuesta << false << 1LL << 0
        << QStringList() << QStringList();
    QTest::newRow("estado: no guardado") << estado << commit << false << 0LL << 1
        << QStringList { QStringLiteral("No se pudo registrar el estado 2 de la Orden de Trabajo ")
                   + OT,
               perdido }
        << QStringList { noSeSabe };
    QTest::newRow("estado: no se sabe") << estado << respuesta << true << 1LL << 1
        << QStringList { QStringLiteral("No se sabe todavía si se guardó el estado 2 de la Orden "
                                        "de Trabajo ")
                   + OT,
               puedeQue }
        << QStringList { QStringLiteral("No se pudo"), QStringLiteral("no se guardó") };
}

void TstGuardadoSinRespuesta::palabras()
{
    QFETCH(QString, flujo);
    QFETCH(int, corte);
    QFETCH(bool, sinVuelta);
    QFETCH(qlonglong, registros);
    QFETCH(int, avisos);
    QFETCH(QStringList, dice);
    QFETCH(QStringList, noDice);
    REQUIERE_POSTGRES();
    const FlujoConPalabras &f = catalogoPalabras()[flujo];
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos &directa = b.sesion();
    QVERIFY(tarvisol::esquema::ActualizaEsquema(directa));
    QVERIFY2(f.siembra(directa), prueba::PrimerError(directa).constData());

    prueba::RelevoDeCommit relevo(b.servidor, quint16(b.puerto ? b.puerto : 5432));
    const prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(conectaPorRelevo(s, b, relevo));

    prueba::AvisosGuionados mostrados;
    QStringList dichos;
    prueba::ComoAccionDelUsuario([&] {
        dichos = f.corre(mostrados, [&] { relevo.cortaAlCommit(Corte(corte), sinVuelta); });
    });
    QVERIFY(relevo.cortado());
    const QString todo = dichos.join(QStringLiteral("\n----\n"));
    QCOMPARE(prueba::LeeEntero(directa, f.registros), registros);
    QVERIFY2(dichos.size() == avisos, qPrintable(todo));
    for (const QString &d : std::as_const(dice))
        QVERIFY2(todo.contains(d), qPrintable(QStringLiteral("falta «%1» en:\n%2").arg(d, todo)));
    for (const QString &d : std::as_const(noDice))
        QVERIFY2(!todo.contains(d), qPrintable(QStringLiteral("sobra «%1» en:\n%2").arg(d, todo)));
}

// A status change whose COMMIT's answer was lost with the server out of
// reach, the COMMIT done or not: told as unknown, and the same status asked
// for again stores nothing while it is. The server answers again; what
// became of it is found out and told by the quiet retry, by the user's
// next action that reaches the server, by the same status asked for again
// (which then stores it only when the first one was not kept), or by the
// program's close, which also tells one the server could not settle. The
// same status asked for again once it was told kept is not stored again.
// One status in the end, whichever way (none when it was not kept and the
// program closed).
void TstGuardadoSinRespuesta::pendienteAlVolver_data()
{
    QTest::addColumn<int>("corte");
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("dicho"); // what the user is told once known ("" nothing)
    const QString guardado = QStringLiteral(") se guardó: ");
    const QString noGuardado = QStringLiteral(") no se guardó: ");
    for (const char *como : { "reintento callado", "próxima acción", "el mismo estado",
             "al cerrar" }) {
        const QString c = QString::fromUtf8(como);
        QTest::addRow("guardado, %s", como) << int(Corte::Respuesta) << c << guardado;
        // Asked for again, it is stored then, and the window says so as
        // after any save.
        QTest::addRow("no guardado, %s", como)
            << int(Corte::Commit) << c
            << (c == QLatin1String("el mismo estado") ? QString() : noGuardado);
    }
    const QString alCerrar = QStringLiteral("Al cerrar, todavía no se sabe si se guardó el "
                                            "estado 2 de la Orden de Trabajo ")
        + OT;
    QTest::newRow("guardado, al cerrar sin servidor")
        << int(Corte::Respuesta) << QStringLiteral("al cerrar sin servidor") << alCerrar;
    QTest::newRow("no guardado, al cerrar sin servidor")
        << int(Corte::Commit) << QStringLiteral("al cerrar sin servidor") << alCerrar;
}

void TstGuardadoSinRespuesta::pendienteAlVolver()
{
    QFETCH(int, corte);
    QFETCH(QString, como);
    QFETCH(QString, dicho);
    REQUIERE_POSTGRES();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos &directa = b.sesion();
    QVERIFY(tarvisol::esquema::ActualizaEsquema(directa));
    QVERIFY(siembraOrden(directa, false));
    const auto estados = [&] { return prueba::LeeEntero(directa, "SELECT COUNT(*) FROM V_MV_STATUS"); };

    prueba::RelevoDeCommit relevo(b.servidor, quint16(b.puerto ? b.puerto : 5432));
    const prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(conectaPorRelevo(s, b, relevo));
    // Only the quiet retry's rows ask in the background while the test waits.
    tarvisol::db::setReintentoGuardadoPendiente(como == QLatin1String("reintento callado") ? 1 : 3600);

    prueba::AvisosGuionados avisos;
    const auto graba = [&] {
        bool ok = false;
        prueba::ComoAccionDelUsuario([&] {
            ok = tarvisol::ciclo::GrabarEstado(OT, QString(), QStringLiteral("C0001"),
                QStringLiteral("2"), QStringLiteral("visto en planta"));
        });
        return ok;
    };
    relevo.cortaAlCommit(Corte(corte), true);
    QVERIFY(!graba());
    QVERIFY(relevo.cortado());
    const QString incierto = QStringLiteral("No se sabe todavía si se guardó el estado 2 de la "
                                            "Orden de Trabajo ")
        + OT;
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY2(avisos.mostrados.first().texto.startsWith(incierto),
        qPrintable(avisos.mostrados.first().texto));
    QVERIFY(tarvisol::db::HayGuardadoPendiente(s));
    const qlonglong antes = corte == int(Corte::Respuesta) ? 1 : 0;
    QCOMPARE(estados(), antes);

    // Asked for again while the server is still out of reach: not stored.
    QVERIFY(!graba());
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY2(avisos.mostrados.last().texto.startsWith(incierto),
        qPrintable(avisos.mostrados.last().texto));
    QCOMPARE(estados(), antes);

    const bool cierra = como.startsWith(QLatin1String("al cerrar"));
    if (como != QLatin1String("al cerrar sin servidor"))
        relevo.vuelve();
    if (como == QLatin1String("reintento callado")) {
        QTRY_VERIFY_WITH_TIMEOUT(avisos.mostrados.size() > 2, 30000);
    } else if (como == QStringLiteral("próxima acción")) {
        prueba::ComoAccionDelUsuario(
            [&] { QVERIFY(!s.AbrirRecordset(QStringLiteral("SELECT 1")).Eof()); });
    } else if (cierra) {
        ModGlobal::AvisaGuardadosAlCerrar();
    } else {
        const bool ok = graba();
        QCOMPARE(ok, corte == int(Corte::Commit));
    }
    QVERIFY(!tarvisol::db::HayGuardadoPendiente(s));
    // Told once, whatever runs later.
    QTest::qWait(1500);
    const QStringList despues = textosDe(avisos, 2);
    if (dicho.isEmpty()) {
        QVERIFY2(despues.isEmpty(), qPrintable(despues.join(QLatin1Char('\n'))));
    } else {
        QVERIFY2(despues.size() == 1, qPrintable(textosDe(avisos).join(QLatin1Char('\n'))));
        QVERIFY2(despues.first().contains(QStringLiteral("l estado 2 de la Orden de Trabajo ")
                     + OT + QStringLiteral(" (se estaba guardando a las"))
                && despues.first().contains(dicho),
            qPrintable(despues.first()));
    }
    if (cierra) {
        // Nothing is told again once the program has closed.
        QCOMPARE(textosDe(avisos, 2).size(), 1);
        QCOMPARE(estados(), corte == int(Corte::Commit) ? 0LL : 1LL);
        return;
    }
    if (corte == int(Corte::Commit) && !dicho.isEmpty()) {
        // Saved again when it was not kept, as the user is told to.
        QVERIFY(graba());
    } else if (corte == int(Corte::Respuesta) && como != QLatin1String("el mismo estado")) {
        // Asked for again once told kept: told so once more, not stored.
        QVERIFY(!graba());
        QVERIFY2(avisos.mostrados.last().texto.contains(dicho),
            qPrintable(avisos.mostrados.last().texto));
    }
    QCOMPARE(estados(), 1LL);
}

// A sent mail's record whose COMMIT's answer was lost with the server out of
// reach: the error box names it, says it may have been kept and that Retry
// asks the server first; the server answers again and the user chooses
// Retry, also once something else the program ran meanwhile has settled it
// (its notice then due over the box). Kept, it is not stored again; not
// kept, it is stored then. One record either way, and one box.
void TstGuardadoSinRespuesta::correoReintentado_data()
{
    QTest::addColumn<int>("corte");
    QTest::addColumn<bool>("resueltoAntes"); // settled while the box is open
    QTest::newRow("guardado") << int(Corte::Respuesta) << false;
    QTest::newRow("no guardado") << int(Corte::Commit) << false;
    QTest::newRow("guardado, resuelto con la caja abierta") << int(Corte::Respuesta) << true;
    QTest::newRow("no guardado, resuelto con la caja abierta") << int(Corte::Commit) << true;
}

void TstGuardadoSinRespuesta::correoReintentado()
{
    QFETCH(int, corte);
    QFETCH(bool, resueltoAntes);
    REQUIERE_POSTGRES();
    prueba::BaseDePrueba b(QStringLiteral("postgresql"));
    REQUIERE_BASE(b);
    ClsBaseDatos &directa = b.sesion();
    QVERIFY(tarvisol::esquema::ActualizaEsquema(directa));
    QVERIFY(creaRegistroCorreo(directa));
    prueba::RelevoDeCommit relevo(b.servidor, quint16(b.puerto ? b.puerto : 5432));
    const prueba::CierraSesionGlobal cierre;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(conectaPorRelevo(s, b, relevo));
    tarvisol::db::setReintentoGuardadoPendiente(3600);

    prueba::AvisosGuionados avisos;
    avisos.respuestas << tarvisol::vb::vbRetry;
    // The user reads the box while the server comes back; a statement the
    // program runs meanwhile (a timer's read) finds out what became of it.
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        relevo.vuelve();
        if (resueltoAntes) {
            QVERIFY(!s.AbrirRecordset(QStringLiteral("SELECT 1")).Eof());
            QVERIFY(!tarvisol::db::HayGuardadoPendiente(s));
        }
    };
    tarvisol::correo::DatosEnvio d;
    d.de = QStringLiteral("ana@taller.com.ar");
    d.asunto = QStringLiteral("Presupuesto");
    relevo.cortaAlCommit(Corte(corte), true);
    bool ok = false;
    prueba::ComoAccionDelUsuario([&] {
        ok = tarvisol::correo::RegistrarEnvio(
            d, QStringLiteral("compras@sur.com.ar"), false, QString(), QString());
    });
    QVERIFY(relevo.cortado());
    const QString todo = textosDe(avisos).join(QStringLiteral("\n----\n"));
    QVERIFY2(ok, qPrintable(todo));
    QCOMPARE(prueba::LeeEntero(directa, "SELECT COUNT(*) FROM V_MA_EMAILMOV"), 1LL);
    // Its box names it, and its words fit its Retry.
    QVERIFY2(avisos.mostrados.size() == 1, qPrintable(todo));
    for (const QString &frase : { QStringLiteral("No se sabe todavía si se guardó el registro "
                                                 "del correo enviado a compras@sur.com.ar"),
             QStringLiteral("Puede que se haya guardado"),
             QStringLiteral("«Reintentar» le pregunta primero al servidor") })
        QVERIFY2(todo.contains(frase),
            qPrintable(QStringLiteral("falta «%1» en:\n%2").arg(frase, todo)));
    QVERIFY2(!todo.contains(QStringLiteral("no lo guarde otra vez")), qPrintable(todo));
    QVERIFY(!tarvisol::db::HayGuardadoPendiente(s));
}

QTEST_MAIN(TstGuardadoSinRespuesta)
#include "tst_guardadosinrespuesta.moc"
