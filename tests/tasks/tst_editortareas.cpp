// The task editor's rules on a database: the check of each box, saving (the
// generic order, the move to a new order, the final status, a failure in the
// middle), the order's totals and calendar entry, deletion and the priority.
#include "tasks/FixtureTareas.h"
#include "support/FallaDeSentencia.h"
#include "support/FechaCortaDePrueba.h"
#include "support/IdiomaDePrueba.h"
#include "support/SimbolosDePrueba.h"
#include "support/TecleoDePrueba.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "session/FormatoRegional.h"
#include "tasks/editor/Duraciones.h"
#include "tasks/editor/EditorTareas.h"
#include "tasks/editor/FrmCargaTareas.h"
#include "tasks/editor/RefrescoLista.h"
#include "tasks/lists/CargaTarea.h"
#include "tasks/lists/ListaTareas.h"
#include "workorders/lifecycle/Comunes.h"

#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

using tarvisol::db::ClsBaseDatos;
using tarvisol::tareas::EditorTarea;

namespace {

const QString Generica = QStringLiteral("999000000000X");
const QString Real = QStringLiteral("000100000001X");

qlonglong entero(const QString &sql, const QVariantList &v = {})
{
    return prueba::LeeEntero(ModGlobal::BaseDatos(), sql, v);
}

QString texto(const QString &sql, const QVariantList &v = {})
{
    const auto rs = ModGlobal::BaseDatos().AbrirRecordset(sql, v);
    return rs.Eof() ? QStringLiteral("sin fila")
                    : rs.Valor(0).isNull() ? QStringLiteral("null") : rs.Texto(rs.NombreCampo(0));
}

// An editor on order `numero` (split into its boxes) with task 5 typed.
void poneOrden(EditorTarea &e, const QString &numero)
{
    e.PonTexto("SUCURSAL", numero.left(4));
    e.PonTexto("NUMERO", numero.mid(4, 8));
    e.PonTexto("LETRA", numero.right(1));
    e.PonTexto("IDCOMPLEMENTO", "0");
}

// A line of task 5 on order `numero`, taken over and checked as Enter
// does, dated 15/01/26 with status 1.
void tareaCincoEn(EditorTarea &e, const QString &numero)
{
    poneOrden(e, numero);
    e.Campo_Valida("LETRA");
    e.PonTexto("IdTarea", "5");
    e.Campo_Valida("IdTarea");
    e.PonTexto("FECHA", "15/01/26");
    e.PonTexto("CodigoEstado", "1");
}

// The task panel on screen and active, for the user of technician 7: the
// boxes take the focus and the keys as the user types.
bool muestraPanel(tarvisol::tareas::FrmCargaTareas &panel)
{
    panel.Editor().TecnicoUsuario = QStringLiteral("   7");
    panel.show();
    panel.activateWindow();
    return QTest::qWaitForWindowActive(&panel);
}

} // namespace

class TstEditorTareas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { ModGlobal::BaseDatos().Desconectar(); }
    void validacion_data();
    void validacion();
    void validacionIlegible_data();
    void validacionIlegible();
    void validarTarea_data() { prueba::motores_data(); }
    void validarTarea();
    void nuevaTarea_data();
    void nuevaTarea();
    void grabar_data();
    void grabar();
    void cargadaYGrabadaEnCualquierAnio_data();
    void cargadaYGrabadaEnCualquierAnio();
    void importeTecleado_data();
    void importeTecleado();
    void tiempoReabierto_data();
    void tiempoReabierto();
    void tiempoTecleado_data();
    void tiempoTecleado();
    void importeGuardado_data();
    void importeGuardado();
    void tareaIlegible_data();
    void tareaIlegible();
    void estadoFinal_data();
    void estadoFinal();
    void fallaEnMedio_data();
    void fallaEnMedio();
    void totales_data() { prueba::motores_data(); }
    void totales();
    void agenda_data() { prueba::motores_data(); }
    void agenda();
    void eliminar_data() { prueba::motores_data(); }
    void eliminar();
    void prioridad_data() { prueba::motores_data(); }
    void prioridad();
    void finalizarSeleccionadas_data();
    void finalizarSeleccionadas();
    void refrescoDeFila_data();
    void refrescoDeFila();
    void dosPuestos_data() { prueba::motores_data(); }
    void dosPuestos();
    void grabarYFinalizarALaVez_data() { prueba::motores_data(); }
    void grabarYFinalizarALaVez();

private:
    bool abre(prueba::BaseDePrueba &b);
};

void TstEditorTareas::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    ModGlobal::FormatoFechaSistema.clear();
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
}

bool TstEditorTareas::abre(prueba::BaseDePrueba &b)
{
    if (!prueba::AbreSesionGlobal(b))
        return false;
    return prueba::SiembraTareasYOrdenes(ModGlobal::BaseDatos());
}

// Each box is checked on its own: codes at their stored width, the order
// taken over, descriptions filled, the one message of a failure.
void TstEditorTareas::validacion_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date, "" as the check left it
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("orden"); // the order in the boxes, "" none
    QTest::addColumn<QString>("queda"); // "campo=texto;..." or "lblX=texto"
    QTest::addColumn<QString>("mensaje"); // "" when it passes
    for (const QString &m : prueba::motores()) {
        auto fila = [&](const char *nombre, const QString &corta = QString()) {
            QTestData &r = QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(nombre)));
            r << m << corta;
            return &r;
        };
        *fila("sucursal de una cifra") << "SUCURSAL" << "1" << "" << "SUCURSAL=0001" << "";
        *fila("número de dos cifras") << "NUMERO" << "12" << "" << "NUMERO=00000012" << "";
        *fila("complemento vacío") << "IDCOMPLEMENTO" << "" << "" << "IDCOMPLEMENTO=0" << "";
        // Today in the short date, as a loaded task's date stands in the box.
        *fila("fecha vacía", "dd/MM/yyyy") << "FECHA" << "" << "" << "FECHA=%HOY%" << "";
        *fila("fecha vacía, fecha corta d/M/yy", "d/M/yy")
            << "FECHA" << "" << "" << "FECHA=%HOY%" << "";
        *fila("fecha imposible") << "FECHA" << "31/02/26" << "" << "FECHA=31/02/26"
                                 << "El formato de fecha informado es incorrecto!!!";
        *fila("cliente") << "CUENTA" << "C0001" << "" << "lblCliente=Cliente Uno" << "";
        *fila("cliente inexistente") << "CUENTA" << "ZZ" << "" << "lblCliente=..."
                                     << "El cliente informado es inexistente!!!";
        *fila("un proveedor no es cliente") << "CUENTA" << "P0001" << "" << "lblCliente=..."
                                            << "El cliente informado es inexistente!!!";
        *fila("técnico sin sus blancos") << "IDTecnico" << "7" << "" << "lblTecnico=Juan"
                                         << "";
        *fila("técnico inexistente") << "IDTecnico" << "99" << "" << "lblTecnico=..."
                                     << "El técnico informado es inexistente!!!";
        *fila("tarea vacía") << "IdTarea" << "" << "" << "Descripcion="
                             << "Debe informar un código de tarea!!!";
        *fila("tarea sin sus blancos") << "IdTarea" << "5" << ""
                                       << "Descripcion=Revisión general;TiempoEstimado=01:30;"
                                          "VALORHORA_S_IVA=$100"
                                       << "";
        *fila("tarea con la clase del cliente") << "IdTarea" << "5" << "C0002"
                                                << "VALORHORA_S_IVA=$130" << "";
        *fila("tarea inexistente") << "IdTarea" << "77" << "" << "Descripcion="
                                   << "El código de tarea informado es inexistente!!!";
        *fila("tiempo con coma") << "TiempoEstimado" << "1,5" << "" << "TiempoEstimado=01:30"
                                 << "";
        // A typed number that is none is refused, not kept as another.
        *fila("tiempo que no es un número") << "TiempoEstimado" << "1:3x" << ""
                                            << "TiempoEstimado=1:3x"
                                            << "El tiempo estimado informado es incorrecto!!!";
        *fila("complemento que no es un número") << "IDCOMPLEMENTO" << "x" << ""
                                                 << "IDCOMPLEMENTO=x"
                                                 << "El complemento informado es incorrecto!!!";
        *fila("importe que no es un número")
            << "VALORHORA_S_IVA" << "abc" << "" << "VALORHORA_S_IVA=abc"
            << "El importe informado es incorrecto: «abc» no es un número!!!";
        *fila("orden inexistente") << "LETRA" << "X" << "000100000099X"
                                   << "CUENTA=;lblCliente=..."
                                   << "La Orden de Trabajo informada no existe!!!";
        *fila("orden anulada") << "LETRA" << "X" << "000100000002X" << "CUENTA="
                               << "La Orden de Trabajo informada fue anulada previamente!!!";
        *fila("orden tomada") << "LETRA" << "X" << Real
                              << "CUENTA=C0001;MATRICULA=AB 123;IDTecnico=7;"
                                 "lblCliente=Cliente de C0001;lblTecnico=Juan;IdTarea="
                              << "";
    }
}

void TstEditorTareas::validacion()
{
    QFETCH(QString, motor);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, orden);
    QFETCH(QString, queda);
    QFETCH(QString, mensaje);
    QFETCH(QString, corta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    if (!corta.isEmpty())
        ModGlobal::Regional().FechaCorta = corta;

    QVERIFY(ModGlobal::BaseDatos().Ejecutar(QStringLiteral(
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) VALUES "
        "('P0001', 'Proveedor Uno', 'P')")));

    EditorTarea e;
    e.TecnicoUsuario = QStringLiteral("   7");
    e.IdTareaActual = QStringLiteral("12");
    if (orden.size() == 13) {
        poneOrden(e, orden);
        e.PonTexto("IdTarea", "6");
    } else if (!orden.isEmpty()) {
        e.PonTexto("CUENTA", orden);
    }
    e.PonTexto(campo, valor);
    const QDate antes = QDate::currentDate();
    e.Campo_Valida(campo);

    QCOMPARE(e.HayError, !mensaje.isEmpty());
    QStringList mostrados;
    for (const auto &a : avisos.mostrados)
        mostrados << a.texto;
    QCOMPARE(mostrados, mensaje.isEmpty() ? QStringList() : QStringList { mensaje });
    for (const QString &par : queda.split(';')) {
        const QString clave = par.section('=', 0, 0);
        QString esperado = par.section('=', 1);
        if (esperado.startsWith('$')) // an amount as the box shows it
            esperado = ModGlobal::FmtMoneda(esperado.mid(1), -1, false);
        const QString real = clave == "lblCliente" ? e.lblCliente
            : clave == "lblTecnico"                ? e.lblTecnico
                                                   : e.Texto(clave);
        // Today in the row's short date with the four-digit year, the day
        // the check ran (midnight may pass).
        const QString completa
            = corta.contains("yyyy") ? corta : QString(corta).replace("yy", "yyyy");
        if (esperado == "%HOY%" && real != antes.toString(completa))
            esperado = QDate::currentDate().toString(completa);
        else if (esperado == "%HOY%")
            esperado = real;
        QCOMPARE(real, esperado);
    }
    if (campo == "LETRA" && mensaje.isEmpty())
        QVERIFY2(e.IdTareaActual.isEmpty(), "another order makes the editor hold a new task");
}

// A check the database will not read goes to the error dialog
// ("CampoValida"), never called a missing code: Retry reads again and the
// check goes on; the other answers refuse the field without more words.
void TstEditorTareas::validacionIlegible_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("tabla"); // the one that cannot be read
    QTest::addColumn<int>("respuesta");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::addRow("%s %s", qPrintable(m), nombre) << m;
        };
        const int abortar = tarvisol::vb::vbAbort;
        const int ignorar = tarvisol::vb::vbIgnore;
        const int reintentar = tarvisol::vb::vbRetry;
        fila("tarea, Abort") << "IdTarea" << "5" << "V_TA_TAREAS" << abortar;
        fila("tarea, Retry") << "IdTarea" << "5" << "V_TA_TAREAS" << reintentar;
        fila("técnico, Ignore") << "IDTecnico" << "7" << "V_TA_TECNICOS" << ignorar;
        fila("técnico, Retry") << "IDTecnico" << "7" << "V_TA_TECNICOS" << reintentar;
        fila("orden, Abort") << "LETRA" << "X" << "V_MV_CPTE" << abortar;
        fila("orden, Retry") << "LETRA" << "X" << "V_MV_CPTE" << reintentar;
    }
}

void TstEditorTareas::validacionIlegible()
{
    QFETCH(QString, motor);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, tabla);
    QFETCH(int, respuesta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    EditorTarea e;
    e.TecnicoUsuario = QStringLiteral("   7");
    poneOrden(e, Real);
    e.PonTexto(campo, valor);
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO TABLA_APARTE").arg(tabla)));

    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE TABLA_APARTE RENAME TO %1").arg(tabla)));
    };
    e.Campo_Valida(campo);
    const bool leida = respuesta == tarvisol::vb::vbRetry;
    QCOMPARE(e.HayError, !leida);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.startsWith(
        QLatin1String("Ha ocurrido el Siguiente Error (")));
    QVERIFY(avisos.mostrados.first().titulo.contains(QLatin1String("CampoValida")));
    QVERIFY(s.Errors().isEmpty());
}

// The whole check stops at the first failure and refuses a status that the
// task's current one does not admit; it fills nothing while it checks.
void TstEditorTareas::validarTarea()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;

    EditorTarea e;
    poneOrden(e, Real);
    e.PonTexto("CUENTA", "C0001");
    e.PonTexto("IdTarea", "5");
    e.PonTexto("Descripcion", "Texto propio");
    e.PonTexto("FECHA", "15/01/26");
    e.PonTexto("CodigoEstado", "1");
    QVERIFY(e.ValidarTarea());
    QCOMPARE(e.Texto("Descripcion"), QStringLiteral("Texto propio"));
    QVERIFY(avisos.mostrados.isEmpty());

    // "   3" admits only "   2" before it: the task stands at "   1".
    QVERIFY(e.GrabarTarea(false) == false);
    e.IdTareaActual = QString::number(entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS"));
    e.TablaActual = QString::fromLatin1(tarvisol::tareas::TablaTareas);
    e.PonTexto("CodigoEstado", "3");
    QVERIFY(!e.ValidarTarea());
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Atención"));

    // A failing box ends the check before the status is looked at.
    avisos.mostrados.clear();
    e.PonTexto("IDTecnico", "99");
    QVERIFY(!e.ValidarTarea());
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, QStringLiteral("El técnico informado es inexistente!!!"));
}

// "Nuevo" creates the generic order's header once and puts it in the boxes.
void TstEditorTareas::nuevaTarea_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date
    for (const QString &m : prueba::motores()) {
        for (const char *corta : { "dd/MM/yyyy", "M/d/yy" })
            QTest::newRow(qPrintable(m + QStringLiteral(", fecha corta ") + QLatin1String(corta)))
                << m << QString::fromLatin1(corta);
    }
}

void TstEditorTareas::nuevaTarea()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    const prueba::FechaCortaDePrueba cortaDelCaso(corta);
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    EditorTarea e;
    e.NuevaTarea();
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { Generica }), 1);
    QCOMPARE(texto("SELECT NOMBRE FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { Generica }),
        QStringLiteral("Consumidor Final"));
    QCOMPARE(texto("SELECT CONDICIONIVA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { Generica }),
        QStringLiteral("   3"));
    QCOMPARE(texto("SELECT IDTECNICO FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { Generica }),
        QStringLiteral("null"));
    QCOMPARE(e.Texto("SUCURSAL") + e.Texto("NUMERO") + e.Texto("LETRA"), Generica);
    QCOMPARE(e.Texto("CUENTA"), QStringLiteral("CF"));
    QCOMPARE(e.Foco, QStringLiteral("IdTarea"));
    QVERIFY(e.Generica);
    QVERIFY(e.BorrarHabilitado);

    // With a default task code it is filled and the description takes the focus.
    QVERIFY(prueba::Configura(s, "CodigoTareaDefault", "5"));
    e.LimpiarTarea();
    const QDateTime antes = ModGlobal::ObtieneFechaServidor(); // before the box is filled
    e.NuevaTarea();
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { Generica }), 1);
    QCOMPARE(e.Texto("Descripcion"), QStringLiteral("Revisión general"));
    QCOMPARE(e.Foco, QStringLiteral("Descripcion"));
    QVERIFY(e.SeleccionaFoco);
    QVERIFY(avisos.mostrados.isEmpty());

    // The proposed date and time saved as they stand: the task starts on the
    // server's day, read back in the form the box was filled in.
    const QString hora = e.Texto("HoraInicio");
    e.TecnicoUsuario = QStringLiteral("   7");
    e.PonTexto("CodigoEstado", "1");
    QCOMPARE(e.GrabarTarea(true), false);
    QVERIFY(avisos.mostrados.isEmpty());
    const QDateTime inicio = prueba::CuentaFecha(s,
        "SELECT FECHAESTINICIO FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = ?", Generica);
    QCOMPARE(inicio.time().toString(QStringLiteral("HH:mm")), hora);
    const QDate despues = ModGlobal::ObtieneFechaServidor().date();
    QVERIFY2(inicio.date() == antes.date() || inicio.date() == despues,
        qPrintable(inicio.toString(Qt::ISODate)));
}

// Saving: the task line, the move to a new order with its number, the status
// movement and the finishing of a final status.
void TstEditorTareas::grabar_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    for (const QString &m : prueba::motores()) {
        for (const char *c :
            { "nueva en la genérica", "pasa a una orden nueva", "cargada de la genérica pasa",
                "estado final en la genérica", "regrabar con el mismo estado", "textos tal cual",
                "diario no se graba", "genérica sin cliente" })
            QTest::newRow(qPrintable(m + QLatin1Char(' ') + QLatin1String(c))) << m << c;
    }
}

void TstEditorTareas::grabar()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    EditorTarea e;
    e.TecnicoUsuario = QStringLiteral("   7");
    int recargas = 0;
    e.CargarListTareas = [&recargas] { ++recargas; };
    e.RefrescarTareaLista = [&recargas] { ++recargas; };
    e.NuevaTarea();
    QVERIFY(avisos.mostrados.isEmpty());
    e.PonTexto("IdTarea", "5");
    e.Campo_Valida("IdTarea");
    e.PonTexto("FECHA", "15/01/26");
    e.PonTexto("HoraInicio", "08:30");
    e.PonTexto("TiempoEstimado", "1,5");
    e.PonTexto("CodigoEstado", "1");
    const qlonglong ordenesAntes = entero("SELECT COUNT(*) FROM V_MV_CPTE");

    if (caso == "nueva en la genérica") {
        QCOMPARE(e.GrabarTarea(true), false);
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = ?",
                     { Generica }),
            1);
        QCOMPARE(entero("SELECT HORAS FROM V_MV_CPTETAREAS"), 90);
        QCOMPARE(entero("SELECT SECUENCIA FROM V_MV_CPTETAREAS"), 1);
        QCOMPARE(texto("SELECT USUARIO FROM V_MV_CPTETAREAS"), QStringLiteral("ana"));
        // The boxes left empty are stored as empty texts, not Null.
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE EQUIPO = '' AND MARCA = '' "
                        "AND MODELO = '' AND SERIE = '' AND PARTE = '' "
                        "AND DESCRIPCIONADICIONAL = '' AND IDTECNICO2 = ''"),
            1);
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTE"), ordenesAntes);
        QCOMPARE(prueba::Ultimo(s, "OT", 1), 5);
        QCOMPARE(texto("SELECT IDESTADO FROM V_MV_STATUS WHERE IDCOMPROBANTE = ?", { Generica }),
            QStringLiteral("   1"));
        // Ready for the next task of the generic order.
        QCOMPARE(e.Texto("SUCURSAL") + e.Texto("NUMERO") + e.Texto("LETRA"), Generica);
        QCOMPARE(e.Texto("IdTarea"), QString());
        QVERIFY(e.IdTareaActual.isEmpty());
        QCOMPARE(recargas, 1);
    } else if (caso == "pasa a una orden nueva" || caso == "cargada de la genérica pasa") {
        if (caso == "cargada de la genérica pasa") {
            QCOMPARE(e.GrabarTarea(false), false);
            e.IdTareaActual = QString::number(entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS"));
            e.TablaActual = QString::fromLatin1(tarvisol::tareas::TablaTareas);
        }
        e.PonTexto("CUENTA", "C0001");
        // The order made from the generic one takes the plate as typed,
        // blanks and all; without a plate it stores an empty one, not Null.
        const bool conMatricula = caso == "pasa a una orden nueva";
        if (conMatricula)
            e.PonTexto("MATRICULA", " XY 999 ");
        QCOMPARE(e.GrabarTarea(true), false);
        const QString nueva = QStringLiteral("000100000005X");
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS"), 1);
        QCOMPARE(texto("SELECT IDCOMPROBANTE FROM V_MV_CPTETAREAS"), nueva);
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTE"), ordenesAntes + 1);
        QCOMPARE(texto("SELECT CUENTA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { nueva }),
            QStringLiteral("C0001"));
        QCOMPARE(texto("SELECT NOMBRE FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { nueva }),
            QStringLiteral("Cliente Uno"));
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTE WHERE IDCOMPROBANTE = ? AND MATRICULA = ?",
                     { nueva, conMatricula ? QStringLiteral(" XY 999 ") : QStringLiteral("") }),
            1);
        QCOMPARE(prueba::Importe(s,
                     "SELECT IMPORTE FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { nueva }),
            QStringLiteral("121.0000"));
        QCOMPARE(prueba::Ultimo(s, "OT", 1), 6);
        QCOMPARE(texto("SELECT IDCOMPROBANTE FROM V_MV_STATUS ORDER BY ID DESC"), nueva);
        // The editor still shows the generic order with that customer.
        QCOMPARE(e.Texto("SUCURSAL") + e.Texto("NUMERO") + e.Texto("LETRA"), Generica);
        QCOMPARE(e.Texto("CUENTA"), QStringLiteral("C0001"));
        QCOMPARE(e.Foco, QStringLiteral("IdTarea"));
    } else if (caso == "regrabar con el mismo estado") {
        // Each save of the line records its status again, with its sequence.
        tareaCincoEn(e, Real);
        QCOMPARE(e.GrabarTarea(false), false);
        const qlonglong id = entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS");
        e.IdTareaActual = QString::number(id);
        e.TablaActual = QString::fromLatin1(tarvisol::tareas::TablaTareas);
        e.EstadoCargado = QStringLiteral("   1");
        QCOMPARE(e.GrabarTarea(false), false);
        QCOMPARE(e.GrabarTarea(false), false);
        QCOMPARE(
            entero("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = ? AND "
                   "IDTAREA = '   5' AND IDESTADO = '   1' AND SECUENCIA = ?",
                { Real, entero("SELECT SECUENCIA FROM V_MV_CPTETAREAS WHERE ID = ?", { id }) + 1 }),
            3);
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS"), 3);
        QVERIFY(avisos.mostrados.isEmpty());
    } else if (caso == "estado final en la genérica") {
        QCOMPARE(e.GrabarTarea(false), false);
        const qlonglong id = entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS");
        e.IdTareaActual = QString::number(id);
        e.TablaActual = QString::fromLatin1(tarvisol::tareas::TablaTareas);
        e.PonTexto("CodigoEstado", "3");
        QCOMPARE(e.GrabarTarea(false), false);
        QVERIFY(prueba::CuentaFecha(s, "SELECT FECHAREALFIN FROM V_MV_CPTETAREAS WHERE ID = ?", id)
                    .isValid());
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTE"), ordenesAntes);
    } else if (caso == "textos tal cual") {
        e.PonTexto("Descripcion", "Visita a O'Brien ");
        e.Observaciones = QStringLiteral("null");
        e.PonTexto("MARCA", "NULL");
        QCOMPARE(e.GrabarTarea(false), false);
        QCOMPARE(texto("SELECT DESCRIPCION FROM V_MV_CPTETAREAS"),
            QStringLiteral("Visita a O'Brien "));
        QCOMPARE(texto("SELECT DESCRIPCIONADICIONAL FROM V_MV_CPTETAREAS"),
            QStringLiteral("null"));
        QCOMPARE(texto("SELECT MARCA FROM V_MV_CPTETAREAS"), QStringLiteral("NULL"));
    } else if (caso == "diario no se graba") {
        const qlonglong id = prueba::CreaTarea(s, Real, QStringLiteral("   6"));
        e.IdTareaActual = QString::number(id);
        e.TablaActual = QString::fromLatin1(tarvisol::tareas::TablaDiarios);
        QCOMPARE(e.GrabarTarea(true), true);
        QCOMPARE(texto("SELECT IDCOMPROBANTE FROM V_MV_CPTETAREAS WHERE ID = ?", { id }), Real);
        QCOMPARE(texto("SELECT IDTAREA FROM V_MV_CPTETAREAS WHERE ID = ?", { id }),
            QStringLiteral("   6"));
        QCOMPARE(avisos.mostrados.size(), 1);
    } else if (caso == "genérica sin cliente") {
        e.PonTexto("CUENTA", "");
        QCOMPARE(e.GrabarTarea(true), true);
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS"), 0);
        QCOMPARE(prueba::Ultimo(s, "OT", 1), 5);
        QCOMPARE(e.Texto("IdTarea"), QStringLiteral("5"));
    }
}

void TstEditorTareas::importeTecleado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tecleado"); // on a workstation of decimal comma
    QTest::addColumn<QString>("guardado"); // "" when refused
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("revisado"); // saved by the panel's command, else by the save alone
    QTest::addColumn<QString>("otraLinea"); // the value of a line the order has already
    // The desktop whose symbols the workstation takes; "": decimal comma,
    // thousands with ".".
    QTest::addColumn<QString>("escritorio");
    const QString excede = QStringLiteral("El importe informado es incorrecto: «%1» tiene más de "
                                          "las 15 cifras enteras que guarda la base de datos!!!");
    const QString noNumero
        = QStringLiteral("El importe informado es incorrecto: «abc» no es un número!!!");
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QLatin1Char(' ') + QString::fromUtf8(nombre)))
                << m;
        };
        fila("14 cifras") << "12345678901234" << "12345678901234.0000" << "" << true << "" << "";
        fila("15 cifras") << "123456789012345" << "123456789012345.0000" << "" << true << "" << "";
        // Where ten-thousandths in 64 bits ran over.
        fila("15 cifras desde 922337203685478")
            << "922337203685478" << "922337203685478.0000" << "" << true << "" << "";
        fila("18 cifras") << "123456789012345678" << ""
                          << excede.arg(QStringLiteral("123456789012345678")) << true << "" << "";
        fila("abc") << "abc" << "" << noNumero << true << "" << "";
        fila("abc, grabada sin revisar las cajas") << "abc" << "" << noNumero << false << "" << "";
        fila("1.234,50") << "1.234,50" << "1234.5000" << "" << true << "" << "";
        fila("media diezmilésima") << "0,00005" << "0.0001" << "" << true << "" << "";
        fila("el total de la orden no cabe")
            << "1" << ""
            << "El importe total de la Orden de Trabajo 000100000001X tendría más de las 15 "
               "cifras enteras que guarda la base de datos. No se grabó la tarea."
            << true << "999999999999999" << "";
        // An amount as the lists of a desktop show it, typed back there.
        fila("1 234,50 en francés") << "1\u202F234,50" << "1234.5000" << "" << true << ""
                                    << "fr_FR";
        fila("1 234,50 en ruso") << "1\u00A0234,50" << "1234.5000" << "" << true << ""
                                 << "ru_RU";
        fila("1 234,50 con un blanco en francés")
            << "1 234,50" << "1234.5000" << "" << true << "" << "fr_FR";
        fila("1’234.50 en alemán de Suiza")
            << "1\u2019234.50" << "1234.5000" << "" << true << "" << "de_CH";
        fila("1 234,50 donde los miles van con punto")
            << "1 234,50" << ""
            << "El importe informado es incorrecto: «1 234,50» no es un número!!!" << true << ""
            << "";
    }
}

// The hourly value typed in the panel's box and saved: kept as typed,
// rounded as its column keeps it on both engines, or refused in Spanish with
// the caret back in the box and nothing written.
void TstEditorTareas::importeTecleado()
{
    QFETCH(QString, motor);
    QFETCH(QString, tecleado);
    QFETCH(QString, guardado);
    QFETCH(QString, mensaje);
    QFETCH(bool, revisado);
    QFETCH(QString, otraLinea);
    QFETCH(QString, escritorio);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    prueba::SimbolosDePrueba coma(QStringLiteral(","));
    std::optional<prueba::IdiomaDePrueba> idioma;
    if (!escritorio.isEmpty())
        idioma.emplace(QLocale(escritorio), true);
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    qlonglong otra = 0;
    if (!otraLinea.isEmpty()) {
        otra = prueba::CreaTarea(s, Real, QStringLiteral("   6"));
        QVERIFY(s.Ejecutar("UPDATE V_MV_CPTETAREAS SET VALORHORA_S_IVA = ? WHERE ID = ?",
            { otraLinea, otra }));
    }

    tarvisol::tareas::FrmCargaTareas panel;
    QVERIFY(muestraPanel(panel));
    EditorTarea &e = panel.Editor();
    tareaCincoEn(e, Real);
    panel.Muestra();
    QLineEdit *caja = panel.Caja(QStringLiteral("VALORHORA_S_IVA"));
    QVERIFY(caja);
    caja->setFocus();
    caja->clear();
    prueba::TecleaTexto(caja, tecleado);
    panel.Caja(QStringLiteral("Descripcion"))->setFocus();
    QVERIFY(avisos.mostrados.isEmpty());

    if (revisado) {
        QVERIFY(panel.Comando(QStringLiteral("Guardar")));
    } else {
        panel.Lee();
        QCOMPARE(e.GrabarTarea(true), true);
        panel.Muestra();
    }
    QStringList mostrados;
    for (const auto &a : avisos.mostrados)
        mostrados << a.texto;
    QCOMPARE(mostrados, mensaje.isEmpty() ? QStringList() : QStringList { mensaje });
    const QString linea
        = QStringLiteral("SELECT VALORHORA_S_IVA FROM V_MV_CPTETAREAS WHERE ID <> ?");
    if (guardado.isEmpty()) {
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE ID <> ?", { otra }), 0);
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS"), 0);
        QCOMPARE(prueba::Importe(s, "SELECT IMPORTE_S_IVA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?",
                     { Real }),
            QStringLiteral("0.0000"));
        QCOMPARE(caja->text(), tecleado);
        QVERIFY(e.HayError);
        if (!mensaje.contains(QLatin1String("total")))
            QVERIFY(caja->hasFocus());
        return;
    }
    QCOMPARE(prueba::Importe(s, linea, { otra }), guardado);
    QCOMPARE(prueba::Importe(s, "SELECT IMPORTE_S_IVA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?",
                 { Real }),
        guardado);
}

void TstEditorTareas::tiempoReabierto_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<qlonglong>("minutos");
    QTest::addColumn<bool>("catalogo"); // the task code's time, else a stored task's
    for (const QString &m : prueba::motores()) {
        const auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QLatin1Char(' ') + QString::fromUtf8(nombre)))
                << m;
        };
        fila("100:30") << 6030LL << false;
        fila("250:30") << 15030LL << false;
        fila("999:59") << 59999LL << false;
        fila("el mayor que la columna devuelve") << tarvisol::tareas::MinutosMaximos << false;
        fila("100:30 del catálogo") << 6030LL << true;
    }
}

// A time of 100 hours or more, stored or from the task code, is shown whole
// in the panel's box and saved as the same minutes when only the
// description changes (cut to five characters, 100:30 came back as 100:3
// and was stored 6003).
void TstEditorTareas::tiempoReabierto()
{
    QFETCH(QString, motor);
    QFETCH(qlonglong, minutos);
    QFETCH(bool, catalogo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QString horas = QStringLiteral("SELECT HORAS FROM V_MV_CPTETAREAS WHERE ID = ?");
    const QString enCaja = tarvisol::tareas::MinutosATexto(QString::number(minutos));

    tarvisol::tareas::FrmCargaTareas panel;
    QVERIFY(muestraPanel(panel));
    EditorTarea &e = panel.Editor();
    qlonglong id = 0;
    if (catalogo) {
        QVERIFY(s.Ejecutar("UPDATE V_TA_TAREAS SET HORASESTIMADAS = ? WHERE IDTAREA = '   5'",
            { minutos }));
        poneOrden(e, Real);
        e.Campo_Valida("LETRA");
        e.PonTexto("FECHA", "15/01/26");
        e.PonTexto("CodigoEstado", "1");
        panel.Muestra();
        QLineEdit *codigo = panel.Caja(QStringLiteral("IdTarea"));
        codigo->setFocus();
        QTest::keyClicks(codigo, QStringLiteral("5"));
        QTest::keyClick(codigo, Qt::Key_Return);
        QCOMPARE(panel.Caja(QStringLiteral("TiempoEstimado"))->text(), enCaja);
    } else {
        // Stored as the editor stores a typed time.
        EditorTarea escrita;
        escrita.TecnicoUsuario = QStringLiteral("   7");
        tareaCincoEn(escrita, Real);
        escrita.PonTexto("TiempoEstimado", enCaja);
        QCOMPARE(escrita.GrabarTarea(false), false);
        id = entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS");
        QCOMPARE(entero(horas, { id }), minutos);
        const tarvisol::tareas::DatosTarea d
            = tarvisol::tareas::LeeTarea(QString::number(id), false);
        QVERIFY(d.encontrada);
        panel.CargaTarea(QString::fromLatin1(tarvisol::tareas::TablaTareas), QString::number(id),
            d.Campos(), d.prioridad, d.Observaciones());
        QCOMPARE(panel.Caja(QStringLiteral("TiempoEstimado"))->text(), enCaja);
    }
    QLineEdit *descripcion = panel.Caja(QStringLiteral("Descripcion"));
    descripcion->setFocus();
    descripcion->selectAll();
    QTest::keyClicks(descripcion, QStringLiteral("Revision cambiada"));
    QVERIFY(panel.Comando(QStringLiteral("Guardar")));
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    if (!id)
        id = entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS");
    QCOMPARE(texto("SELECT DESCRIPCION FROM V_MV_CPTETAREAS WHERE ID = ?", { id }),
        QStringLiteral("Revision cambiada"));
    QCOMPARE(entero(horas, { id }), minutos);
}

void TstEditorTareas::tiempoTecleado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("mensaje");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + " negativo"))
            << m << "-2" << "El tiempo estimado no puede ser negativo!!!";
        QTest::newRow(qPrintable(m + " un minuto más de lo que la columna devuelve"))
            << m << "16666666666666:40"
            << "El tiempo estimado supera el máximo que se puede guardar "
               "(16666666666666:39)!!!";
    }
}

// A time the column cannot keep as typed is refused in Spanish on Enter and
// on "Guardar", with the caret back in the box and nothing written.
void TstEditorTareas::tiempoTecleado()
{
    QFETCH(QString, motor);
    QFETCH(QString, tecleado);
    QFETCH(QString, mensaje);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    tarvisol::tareas::FrmCargaTareas panel;
    QVERIFY(muestraPanel(panel));
    EditorTarea &e = panel.Editor();
    tareaCincoEn(e, Real);
    panel.Muestra();
    QLineEdit *caja = panel.Caja(QStringLiteral("TiempoEstimado"));
    caja->setFocus();
    // Typed whole: two digits typed alone become hours ("15:00").
    caja->setText(tecleado);
    QTest::keyClick(caja, Qt::Key_Return);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).texto, mensaje);
    QVERIFY(caja->hasFocus());

    panel.Caja(QStringLiteral("Descripcion"))->setFocus();
    panel.Lee();
    QCOMPARE(e.GrabarTarea(true), true);
    panel.Muestra();
    QCOMPARE(avisos.mostrados.size(), 2);
    QCOMPARE(avisos.mostrados.at(1).texto, mensaje);
    QVERIFY(caja->hasFocus());
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS"), 0);
}

void TstEditorTareas::importeGuardado_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    for (const QString &m : prueba::motores())
        for (const char *d : { ",", "." })
            QTest::addRow("%s, decimal %s", qPrintable(m), d) << m << QString::fromLatin1(d);
}

// The hourly value the column keeps, 999999999999999.9999 on the server, is
// shown as stored when its task is loaded and saved untouched as stored: it
// was read through a double (shown 1000000000000000) and the save refused
// it. SQLite keeps the double, 1000000000000000, which comes back the same.
void TstEditorTareas::importeGuardado()
{
    QFETCH(QString, motor);
    QFETCH(QString, decimal);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    const prueba::SimbolosDePrueba simbolos(decimal);
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    // A line of the generic order for its own customer (no order totals).
    EditorTarea escrita;
    QVERIFY(escrita.NuevaTarea());
    escrita.PonTexto("IdTarea", "6");
    escrita.Campo_Valida("IdTarea");
    escrita.PonTexto("FECHA", "15/01/26");
    QVERIFY(escrita.ValidarTarea());
    QCOMPARE(escrita.GrabarTarea(false), false);
    const qlonglong id = entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS");
    QVERIFY(s.Ejecutar("UPDATE V_MV_CPTETAREAS SET VALORHORA_S_IVA = ? WHERE ID = ?",
        { QStringLiteral("999999999999999.9999"), id }));
    const QString guardado
        = QStringLiteral("SELECT CAST(VALORHORA_S_IVA AS TEXT) FROM V_MV_CPTETAREAS WHERE ID = ?");
    const QString antes = texto(guardado, { id });
    if (motor == QLatin1String("postgresql"))
        QCOMPARE(antes, QStringLiteral("999999999999999.9999"));
    const QString mostrado = antes.contains(QLatin1Char('.'))
        ? QString(antes).replace(QLatin1Char('.'), decimal)
        : antes;

    tarvisol::tareas::FrmCargaTareas panel;
    QVERIFY(muestraPanel(panel));
    const tarvisol::tareas::DatosTarea d = tarvisol::tareas::LeeTarea(QString::number(id), false);
    QVERIFY(d.encontrada);
    panel.CargaTarea(QString::fromLatin1(tarvisol::tareas::TablaTareas), QString::number(id),
        d.Campos(), d.prioridad, d.Observaciones());
    QCOMPARE(panel.Caja(QStringLiteral("VALORHORA_S_IVA"))->text(), mostrado);
    QVERIFY(panel.Comando(QStringLiteral("Guardar")));
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    QVERIFY(!panel.Editor().HayError);
    QCOMPARE(texto(guardado, { id }), antes);
}

void TstEditorTareas::tareaIlegible_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("lectura"); // the statement that fails, once
    QTest::addColumn<int>("respuesta");
    for (const QString &m : prueba::motores()) {
        const struct
        {
            const char *nombre;
            const char *lectura;
        } lecturas[] = { { "la tarea", "FROM V_TA_TAREAS WHERE" },
            { "la clase del cliente", "FROM MA_CUENTASADIC WHERE" } };
        const struct
        {
            const char *nombre;
            int respuesta;
        } respuestas[] = { { "Abort", tarvisol::vb::vbAbort }, { "Retry", tarvisol::vb::vbRetry },
            { "Ignore", tarvisol::vb::vbIgnore } };
        for (const auto &l : lecturas)
            for (const auto &r : respuestas)
                QTest::addRow("%s, %s, %s", qPrintable(m), l.nombre, r.nombre)
                    << m << QString::fromLatin1(l.lectura) << r.respuesta;
    }
}

// A task code whose check could not read the task type (or the customer's
// price class) has brought no time in: "Guardar" refuses the code until
// Enter has read it, where it stored the line with 0 minutes for the type's
// 90. Retry reads again and the type's time is stored.
void TstEditorTareas::tareaIlegible()
{
    QFETCH(QString, motor);
    QFETCH(QString, lectura);
    QFETCH(int, respuesta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;

    tarvisol::tareas::FrmCargaTareas panel;
    QVERIFY(muestraPanel(panel));
    EditorTarea &e = panel.Editor();
    poneOrden(e, Real);
    e.Campo_Valida("LETRA");
    e.PonTexto("FECHA", "15/01/26");
    e.PonTexto("CodigoEstado", "1");
    panel.Muestra();
    QLineEdit *codigo = panel.Caja(QStringLiteral("IdTarea"));
    codigo->setFocus();
    QTRY_VERIFY(codigo->hasFocus());
    QTest::keyClicks(codigo, QStringLiteral("5"));
    {
        prueba::FallaDeSentencia falla(QRegularExpression(QRegularExpression::escape(lectura)));
        avisos.respuestas << respuesta;
        QTest::keyClick(codigo, Qt::Key_Return);
        QVERIFY(falla.Fin().fallo);
    }
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.startsWith(
        QLatin1String("Ha ocurrido el Siguiente Error (")));
    const bool leida = respuesta == tarvisol::vb::vbRetry;
    QCOMPARE(panel.Caja(QStringLiteral("TiempoEstimado"))->text(),
        leida ? QStringLiteral("01:30") : QString());

    avisos.mostrados.clear();
    panel.Caja(QStringLiteral("Descripcion"))->setFocus();
    QVERIFY(panel.Comando(QStringLiteral("Guardar")));
    if (!leida) {
        QCOMPARE(avisos.mostrados.size(), 1);
        QCOMPARE(avisos.mostrados.first().texto,
            QStringLiteral("No se pudo comprobar el código de tarea: confírmelo con Enter para "
                           "traer su descripción y su tiempo!!!"));
        QVERIFY(codigo->hasFocus());
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS"), 0);
        // Enter reads it now: its time comes in and the save stores it.
        avisos.mostrados.clear();
        QTest::keyClick(codigo, Qt::Key_Return);
        QCOMPARE(panel.Caja(QStringLiteral("TiempoEstimado"))->text(), QStringLiteral("01:30"));
        QVERIFY(panel.Comando(QStringLiteral("Guardar")));
    }
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS"), 1);
    QCOMPARE(entero("SELECT HORAS FROM V_MV_CPTETAREAS"), 90);
}

// A final status saved on a line of a real order finishes every open line of
// the order with that task code; when no line of another code is left open
// the save asks first, and finishes the order too.
void TstEditorTareas::cargadaYGrabadaEnCualquierAnio_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date
    QTest::addColumn<QDateTime>("inicio");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ", 2031, dd/MM/yy"))
            << m << "dd/MM/yy" << QDateTime(QDate(2031, 5, 20), QTime(10, 0));
        QTest::newRow(qPrintable(m + ", 2099, yy/M/d"))
            << m << "yy/M/d" << QDateTime(QDate(2099, 12, 31), QTime(8, 0));
        QTest::newRow(qPrintable(m + ", 1999, M/d/yy"))
            << m << "M/d/yy" << QDateTime(QDate(1999, 1, 13), QTime(9, 15));
        QTest::newRow(qPrintable(m + ", 2030 a medianoche, d/M/yy"))
            << m << "d/M/yy" << QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    }
}

// A task loaded from the list into the editor and saved with another change
// keeps its start, in any year and under any short date (a start in 2031
// went back to 1931 where the short date has two year digits).
void TstEditorTareas::cargadaYGrabadaEnCualquierAnio()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    QFETCH(QDateTime, inicio);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    const prueba::FechaCortaDePrueba cortaDelCaso(corta);
    prueba::AvisosGuionados avisos;
    const QString sql = QStringLiteral("SELECT FECHAESTINICIO FROM V_MV_CPTETAREAS WHERE ID = ?");

    // Stored through the editor, as a user enters it.
    EditorTarea e;
    e.TecnicoUsuario = QStringLiteral("   7");
    poneOrden(e, Real);
    e.Campo_Valida("LETRA");
    e.PonTexto("IdTarea", "5");
    e.Campo_Valida("IdTarea");
    e.PonTexto("FECHA", ModGlobal::TextoFechaCaja(inicio.date()));
    e.PonTexto("HoraInicio", inicio.time().toString(QStringLiteral("HH:mm")));
    e.PonTexto("CodigoEstado", "1");
    QCOMPARE(e.GrabarTarea(false), false);
    const qlonglong id = entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS");
    QCOMPARE(prueba::CuentaFecha(ModGlobal::BaseDatos(), sql, id), inicio);

    const tarvisol::tareas::DatosTarea d = tarvisol::tareas::LeeTarea(QString::number(id), false);
    QVERIFY(d.encontrada);
    EditorTarea cargada;
    cargada.TecnicoUsuario = QStringLiteral("   7");
    cargada.CargaTarea(QString::fromLatin1(tarvisol::tareas::TablaTareas), QString::number(id),
        d.Campos(), d.prioridad, d.Observaciones());
    cargada.PonTexto("Descripcion", "Revisión cambiada");
    QCOMPARE(cargada.GrabarTarea(false), false);
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    QCOMPARE(texto("SELECT DESCRIPCION FROM V_MV_CPTETAREAS WHERE ID = ?", { id }),
        QStringLiteral("Revisión cambiada"));
    QCOMPARE(prueba::CuentaFecha(ModGlobal::BaseDatos(), sql, id), inicio);
}

void TstEditorTareas::estadoFinal_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("otraTarea"); // an open line of another code
    QTest::addColumn<int>("respuesta"); // to the question; 0: none asked
    QTest::addColumn<int>("terminadas"); // lines of the code finished
    QTest::addColumn<int>("ordenFinalizada");
    QTest::addColumn<bool>("gemelaFinalizada"); // the other line of the code, finished before
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + " otra tarea pendiente"))
            << m << true << 0 << 2 << 0 << false;
        QTest::newRow(qPrintable(m + " la última, sí"))
            << m << false << int(tarvisol::vb::vbYes) << 2 << 1 << false;
        QTest::newRow(qPrintable(m + " la última, no"))
            << m << false << int(tarvisol::vb::vbNo) << 0 << 0 << false;
        QTest::newRow(qPrintable(m + " la gemela ya finalizada"))
            << m << true << 0 << 2 << 0 << true;
    }
}

void TstEditorTareas::estadoFinal()
{
    QFETCH(QString, motor);
    QFETCH(bool, otraTarea);
    QFETCH(int, respuesta);
    QFETCH(int, terminadas);
    QFETCH(int, ordenFinalizada);
    QFETCH(bool, gemelaFinalizada);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QList<bool> enTransaccion;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        enTransaccion << s.EnTransaccion();
    };

    // The lines, as the editor writes them: two of task 5, maybe one of 6.
    EditorTarea e;
    e.TecnicoUsuario = QStringLiteral("   7");
    QList<qlonglong> lineas;
    for (const char *tarea : { "5", "5", "6" }) {
        if (QLatin1String(tarea) == QLatin1String("6") && !otraTarea)
            break;
        poneOrden(e, Real);
        e.Campo_Valida("LETRA");
        e.PonTexto("IdTarea", tarea);
        e.Campo_Valida("IdTarea");
        e.PonTexto("FECHA", "15/01/26");
        e.PonTexto("CodigoEstado", "1");
        QCOMPARE(e.GrabarTarea(false), false);
        lineas << entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS");
    }
    QVERIFY(avisos.mostrados.isEmpty());
    const qlonglong movimientos = entero("SELECT COUNT(*) FROM V_MV_STATUS");
    const QDateTime antes(QDate(2026, 1, 14), QTime(0, 0));
    if (gemelaFinalizada) {
        QVERIFY(s.Ejecutar(QStringLiteral("UPDATE V_MV_CPTETAREAS SET FECHAREALFIN = ? "
                                          "WHERE ID = ?"),
            { antes, lineas.at(1) }));
    }

    // The first line, loaded and saved with the final status.
    poneOrden(e, Real);
    e.Campo_Valida("LETRA");
    e.PonTexto("IdTarea", "5");
    e.Campo_Valida("IdTarea");
    e.PonTexto("FECHA", "15/01/26");
    e.IdTareaActual = QString::number(lineas.first());
    e.TablaActual = QString::fromLatin1(tarvisol::tareas::TablaTareas);
    e.EstadoCargado = QStringLiteral("   1");
    e.PonTexto("CodigoEstado", "3");
    if (respuesta)
        avisos.respuestas.enqueue(respuesta);
    QCOMPARE(e.GrabarTarea(true), respuesta == tarvisol::vb::vbNo);

    QCOMPARE(avisos.mostrados.size(), (respuesta ? 1 : 0) + (gemelaFinalizada ? 1 : 0));
    if (respuesta)
        QVERIFY(avisos.mostrados.first().texto.startsWith("El estado elegido finaliza la tarea"));
    // The note on the line finished before, once the save has committed.
    if (gemelaFinalizada) {
        QCOMPARE(avisos.mostrados.last().texto,
            QStringLiteral("La tarea ya se encuenta finalizada, fecha de finalizacion:")
                + ModGlobal::TextoFechaLista(antes));
        QCOMPARE(enTransaccion.last(), false);
    }
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDTAREA = '   5' AND "
                    "FECHAREALFIN IS NOT NULL"),
        terminadas);
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_DIARIOS WHERE IDTAREA = '   5'"),
        terminadas - (gemelaFinalizada ? 1 : 0));
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDTAREA = '   6' AND "
                    "FECHAREALFIN IS NOT NULL"),
        0);
    QCOMPARE(entero("SELECT FINALIZADA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { Real }),
        ordenFinalizada);
    // The line's own movement, and the order's final one when it closed.
    const bool grabada = respuesta != tarvisol::vb::vbNo;
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS"),
        movimientos + (grabada ? 1 : 0) + ordenFinalizada);
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDTAREA = '   5' AND "
                    "IDESTADO = '   3' AND SECUENCIA = ?",
                 { entero("SELECT SECUENCIA FROM V_MV_CPTETAREAS WHERE ID = ?", { lineas.first() })
                     + 1 }),
        grabada ? 1 : 0);
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDTAREA = '' AND IDESTADO = '   3'"),
        ordenFinalizada);
    QVERIFY(!s.EnTransaccion());
}

// A failure in the middle of a save leaves nothing of it and keeps the
// entries; it is told once, after the rollback, and logged in one row.
void TstEditorTareas::fallaEnMedio_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("sentencia");
    QTest::addColumn<QString>("tabla");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + " los totales de la orden"))
            << m << "UPDATE" << "V_MV_CPTE";
        QTest::newRow(qPrintable(m + " el estado")) << m << "INSERT" << "V_MV_STATUS";
    }
}

void TstEditorTareas::fallaEnMedio()
{
    QFETCH(QString, motor);
    QFETCH(QString, sentencia);
    QFETCH(QString, tabla);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    EditorTarea e;
    e.NuevaTarea();
    e.PonTexto("IdTarea", "5");
    e.Campo_Valida("IdTarea");
    e.PonTexto("CUENTA", "C0001");
    e.PonTexto("FECHA", "15/01/26");
    e.PonTexto("CodigoEstado", "1");
    const qlonglong ordenes = entero("SELECT COUNT(*) FROM V_MV_CPTE");
    const qlonglong movimientos = entero("SELECT COUNT(*) FROM V_MV_STATUS");
    const qlonglong errores = entero("SELECT COUNT(*) FROM AUX_ERR");
    // The header and the task line go in; the status or the order's totals
    // then fail.
    QVERIFY(prueba::HaceFallar(s, sentencia, tabla, QStringLiteral("falla_grabar")));
    QList<bool> enTransaccion;
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        enTransaccion << s.EnTransaccion();
    };

    QCOMPARE(e.GrabarTarea(true), true);
    QVERIFY(e.HayError);
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTE"), ordenes);
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS"), 0);
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS"), movimientos);
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CTROL_CPTE"), 0);
    QCOMPARE(prueba::Ultimo(s, "OT", 1), 5);
    QCOMPARE(entero("SELECT COUNT(*) FROM AUX_ERR"), errores + 1);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().titulo, QStringLiteral("Aviso al Operador!"));
    QVERIFY2(avisos.mostrados.first().texto.contains(QLatin1String("falla inyectada")),
        qPrintable(avisos.mostrados.first().texto));
    QCOMPARE(enTransaccion, QList<bool>({ false }));
    // The entries stay for a second try.
    QCOMPARE(e.Texto("IdTarea"), QStringLiteral("5"));
    QCOMPARE(e.Texto("Descripcion"), QStringLiteral("Revisión general"));
    QCOMPARE(e.Texto("CUENTA"), QStringLiteral("C0001"));
    QVERIFY(!s.EnTransaccion());
}

// The order's amounts follow its tasks of that complement, in exact decimals,
// a missing hourly value counting 0.
void TstEditorTareas::totales()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    prueba::Orden segunda;
    segunda.complemento = 1;
    QVERIFY(prueba::CreaOrden(s, segunda));
    QVERIFY(prueba::PoneImportesOrden(s, Real, 0, "10", "5.25", "10.5"));
    QVERIFY(prueba::PoneImportesOrden(s, Real, 1, "0", "0", "21"));
    for (const char *v : { "100", "250.5" }) {
        const qlonglong id = prueba::CreaTarea(s, Real, QStringLiteral("   6"));
        QVERIFY(s.Ejecutar("UPDATE V_MV_CPTETAREAS SET VALORHORA_S_IVA = ? WHERE ID = ?",
            { QString::fromLatin1(v), id }));
    }
    const qlonglong otraCompl = prueba::CreaTarea(s, Real, QStringLiteral("   6"), 60, 1);
    QVERIFY(s.Ejecutar("UPDATE V_MV_CPTETAREAS SET VALORHORA_S_IVA = 1000 WHERE ID = ?",
        { otraCompl }));

    // A task without an hourly value: the box is hidden, so none is written.
    EditorTarea e;
    e.ImporteVisible = false;
    poneOrden(e, Real);
    e.Campo_Valida("LETRA");
    e.PonTexto("IdTarea", "6");
    e.Campo_Valida("IdTarea");
    e.PonTexto("Descripcion", "Última tarea");
    e.PonTexto("FECHA", "15/01/26");
    QCOMPARE(e.GrabarTarea(false), false);

    auto importe = [&](const char *columna, int complemento) {
        return prueba::Importe(s,
            QStringLiteral("SELECT %1 FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = ? AND "
                           "IDCOMPLEMENTO = ?")
                .arg(QLatin1String(columna)),
            { Real, complemento });
    };
    QCOMPARE(importe("IMPORTESERVICIOS", 0), QStringLiteral("350.5000"));
    QCOMPARE(importe("IMPORTE_S_IVA", 0), QStringLiteral("365.7500"));
    QCOMPARE(importe("NETOGRAVADO", 0), QStringLiteral("365.7500"));
    QCOMPARE(importe("IMPORTEIVA", 0), QStringLiteral("38.4038"));
    QCOMPARE(importe("IMPORTE", 0), QStringLiteral("404.1538"));
    QCOMPARE(texto("SELECT COMENTARIOS FROM V_MV_CPTE WHERE IDCOMPROBANTE = ? AND "
                   "IDCOMPLEMENTO = 0",
                 { Real }),
        QStringLiteral("Última tarea"));
    // The other complement is not touched.
    QCOMPARE(importe("IMPORTESERVICIOS", 1), QStringLiteral("0.0000"));
}

// With "OTAgendar" the order's calendar entries become one for the task
// saved; a final status leaves none.
void TstEditorTareas::agenda()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(prueba::Configura(s, "OTAgendar", "si"));

    EditorTarea e;
    poneOrden(e, Real);
    e.Campo_Valida("LETRA");
    for (const char *hora : { "08:30", "" }) {
        e.PonTexto("IdTarea", "6");
        e.Campo_Valida("IdTarea");
        e.PonTexto("FECHA", "15/01/2026");
        e.PonTexto("HoraInicio", QLatin1String(hora));
        QCOMPARE(e.GrabarTarea(false), false);
    }
    QCOMPARE(entero("SELECT COUNT(*) FROM CalendarEvents WHERE IDCOMPROBANTE = ?", { Real }), 1);
    QCOMPARE(prueba::CuentaFecha(s,
                 "SELECT StartDateTime FROM CalendarEvents WHERE IDCOMPROBANTE = ?", Real),
        QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
    QCOMPARE(texto("SELECT Subject FROM CalendarEvents WHERE IDCOMPROBANTE = ?", { Real }),
        QStringLiteral("Cambio de aceite"));

    // It finishes every line of the order, which is asked first.
    e.PonTexto("CodigoEstado", "3");
    avisos.respuestas.enqueue(tarvisol::vb::vbYes);
    QCOMPARE(e.GrabarTarea(false), false);
    QCOMPARE(entero("SELECT COUNT(*) FROM CalendarEvents WHERE IDCOMPROBANTE = ?", { Real }), 0);
    QCOMPARE(avisos.mostrados.size(), 1);
}

// Only saved tasks of the generic order are deleted, with their movements,
// after asking; the editor is then emptied.
void TstEditorTareas::eliminar()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    EditorTarea e;
    e.NuevaTarea();
    e.PonTexto("IdTarea", "5");
    e.Campo_Valida("IdTarea");
    e.PonTexto("CodigoEstado", "1");
    e.EliminarTarea();
    QCOMPARE(avisos.mostrados.last().texto,
        QStringLiteral("No ha seleccionado ninguna tarea para eliminar o la tarea actual aun "
                       "no ha sido guardada"));
    QCOMPARE(e.GrabarTarea(false), false);
    const qlonglong id = entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS");
    const qlonglong real = prueba::CreaTarea(s, Real, QStringLiteral("   5"));
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = ?", { Generica }), 1);

    // A task of a real order is refused first, whatever is loaded.
    EditorTarea otra;
    poneOrden(otra, QStringLiteral("000100000001X"));
    otra.IdTareaActual = QString::number(real);
    otra.TablaActual = QString::fromLatin1(tarvisol::tareas::TablaTareas);
    otra.EliminarTarea();
    QCOMPARE(avisos.mostrados.last().texto,
        QStringLiteral("Las únicas tareas que se pueden eliminar son las de la OT "
                       "9990-00000000-X"));

    e.IdTareaActual = QString::number(id);
    e.TablaActual = QString::fromLatin1(tarvisol::tareas::TablaTareas);
    avisos.respuestas.enqueue(tarvisol::vb::vbNo);
    e.EliminarTarea();
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE ID = ?", { id }), 1);
    avisos.respuestas.enqueue(tarvisol::vb::vbYes);
    e.EliminarTarea();
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE ID = ?", { id }), 0);
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = ?", { Generica }), 0);
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE ID = ?", { real }), 1);
    QVERIFY(e.IdTareaActual.isEmpty());
    QCOMPARE(e.Texto("IdTarea"), QString());
}

// A changed priority of a loaded task is written once, in the loaded row's table.
void TstEditorTareas::prioridad()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const qlonglong id = prueba::CreaTarea(s, Real, QStringLiteral("   5"));

    EditorTarea e;
    int recargas = 0;
    e.CargarListTareas = [&recargas] { ++recargas; };
    e.ActualizaPrioridadTarea("1"); // a new task: written when saved
    QCOMPARE(recargas, 0);
    e.CargaTarea(QString::fromLatin1(tarvisol::tareas::TablaTareas), QString::number(id), {},
        "2", QString());
    e.ActualizaPrioridadTarea("2");
    QCOMPARE(recargas, 0);
    e.ActualizaPrioridadTarea("3");
    QCOMPARE(recargas, 1);
    QCOMPARE(entero("SELECT PRIORIDAD FROM V_MV_CPTETAREAS WHERE ID = ?", { id }), 3);
    e.ActualizaPrioridadTarea("3");
    QCOMPARE(recargas, 1);
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstEditorTareas::finalizarSeleccionadas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date
    QTest::addColumn<QString>("celda"); // the "Fh.Est.Inicio" cell as the list shows it
    QTest::addColumn<QDate>("dia");
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ", fecha corta dd/MM/yyyy"))
            << m << "dd/MM/yyyy" << "05/03/2019 08:30:00" << QDate(2019, 3, 5);
        QTest::newRow(qPrintable(m + ", fecha corta M/d/yy"))
            << m << "M/d/yy" << "3/5/2019 08:30:00" << QDate(2019, 3, 5);
        QTest::newRow(qPrintable(m + ", 2031, fecha corta dd/MM/yy"))
            << m << "dd/MM/yy" << "05/03/2031 08:30:00" << QDate(2031, 3, 5);
        QTest::newRow(qPrintable(m + ", 2031, fecha corta yy/M/d"))
            << m << "yy/M/d" << "2031/3/5 08:30:00" << QDate(2031, 3, 5);
        // Across the turn of 2029 into 2030, in each order of day and month.
        QTest::newRow(qPrintable(m + ", 2029, fecha corta d/M/yy"))
            << m << "d/M/yy"
            << "12/11/2029 08:30:00" << QDate(2029, 11, 12);
        QTest::newRow(qPrintable(m + ", 2029, fecha corta yy/M/d"))
            << m << "yy/M/d"
            << "2029/12/31 08:30:00" << QDate(2029, 12, 31);
        QTest::newRow(qPrintable(m + ", 2030, fecha corta M/d/yy"))
            << m << "M/d/yy"
            << "1/2/2030 08:30:00" << QDate(2030, 1, 2);
        QTest::newRow(qPrintable(m + ", 2030, fecha corta dd.MM.yyyy"))
            << m << "dd.MM.yyyy"
            << "01.02.2030 08:30:00" << QDate(2030, 2, 1);
    }
}

// Only the checked tasks are finished, after asking; the refusals are listed.
// The final status is dated with the task's start as its cell shows it, in
// the workstation's short date, in any year.
void TstEditorTareas::finalizarSeleccionadas()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    QFETCH(QString, celda);
    QFETCH(QDate, dia);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    const prueba::FechaCortaDePrueba cortaDelCaso(corta);
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const qlonglong una = prueba::CreaTarea(s, Real, QStringLiteral("   5"));
    const qlonglong hermana = prueba::CreaTarea(s, Real, QStringLiteral("   5"));
    const qlonglong anulada = prueba::CreaTarea(s, "000100000002X", QStringLiteral("   6"));

    EditorTarea e;
    int recargas = 0;
    e.CargarListTareas = [&recargas] { ++recargas; };
    const QList<tarvisol::tareas::FilaMarcada> filas = {
        { QStringLiteral("OT  ") + Real, celda, QString::number(una), "   5" },
        { QStringLiteral("OT  ") + "000100000002X", "", QString::number(anulada), "   6" },
    };
    avisos.respuestas.enqueue(tarvisol::vb::vbNo);
    e.FinalizarSeleccionadas(filas);
    QCOMPARE(recargas, 0);
    QVERIFY(!prueba::CuentaFecha(s, "SELECT FECHAREALFIN FROM V_MV_CPTETAREAS WHERE ID = ?", una)
                 .isValid());

    avisos.respuestas.enqueue(tarvisol::vb::vbYes);
    e.FinalizarSeleccionadas(filas);
    QCOMPARE(recargas, 1);
    QVERIFY(prueba::CuentaFecha(s, "SELECT FECHAREALFIN FROM V_MV_CPTETAREAS WHERE ID = ?", una)
                .isValid());
    QVERIFY(!prueba::CuentaFecha(s, "SELECT FECHAREALFIN FROM V_MV_CPTETAREAS WHERE ID = ?",
        hermana)
                 .isValid());
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = ? AND "
                    "IDTAREA = '   5' AND FECHAHORA >= ? AND FECHAHORA <= ?",
                 { Real, dia.startOfDay(), QDateTime(dia, QTime(23, 59, 59)) }),
        1);
    QVERIFY(avisos.mostrados.last().texto.contains(
        QStringLiteral("La Orden de Trabajo informada fue anulada previamente!!!")));
    QVERIFY(avisos.mostrados.last().texto.contains(QStringLiteral("0001-00000002-X")));

    // Nothing checked: no question, only the reload.
    const int preguntas = avisos.mostrados.size();
    e.FinalizarSeleccionadas({});
    QCOMPARE(avisos.mostrados.size(), preguntas);
    QCOMPARE(recargas, 2);
}

void TstEditorTareas::refrescoDeFila_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QVariant>("prioridad"); // stored
    QTest::addColumn<int>("icono"); // the priority whose picture the row shows
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ": alta")) << m << QVariant(1) << 1;
        QTest::newRow(qPrintable(m + ": baja")) << m << QVariant(3) << 3;
        QTest::newRow(qPrintable(m + ": sin prioridad")) << m << QVariant() << 2;
    }
}

// After a loaded task is saved its row of the list is rewritten from the
// database, the priority's picture with its text; other rows, and a task
// not in the list, are left alone.
void TstEditorTareas::refrescoDeFila()
{
    QFETCH(QString, motor);
    QFETCH(QVariant, prioridad);
    QFETCH(int, icono);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    const qlonglong id = prueba::CreaTarea(s, Real, QStringLiteral("   5"));
    QVERIFY(s.Ejecutar("UPDATE V_MV_CPTETAREAS SET IDTECNICO = '   7', IDTECNICO2 = '   9', "
                       "DESCRIPCION = ?, PRIORIDAD = ?, FECHAESTINICIO = ?, FHENTREGA = ? "
                       "WHERE ID = ?",
        { QStringLiteral("Línea uno\rLínea dos"),
            prioridad.isNull() ? QVariant(QMetaType::fromType<int>()) : prioridad,
            QDateTime(QDate(2026, 1, 15), QTime(8, 30)), QDateTime(QDate(2026, 2, 3), QTime(0, 0)),
            id }));

    QTreeWidget lista;
    lista.setHeaderLabels({ "", "Orden Trabajo", "Fh.Est.Inicio", "Fecha Fin", "Tarea",
        "Descripcion", "Adicional", "Responsable", "Cliente", "Proyecto", "ID", "USUARIO",
        "Fh. Pres.", "Fh. Emisión", "Nro Exp.", "Fh. Entrega", "Matricula", "Estado",
        "Factura", "Atraso" });
    auto *otra = new QTreeWidgetItem(&lista);
    otra->setText(10, "999");
    otra->setText(5, "otra");
    auto *fila = new QTreeWidgetItem(&lista);
    fila->setText(10, QString::number(id));
    fila->setText(8, "Cliente de la carga");
    // As the last load showed it, before the priority changed.
    fila->setIcon(0, tarvisol::tareas::IconoPrioridad(4));
    fila->setText(0, QString(100, ' ') + "4");

    tarvisol::tareas::RefrescarTareaLista(&lista, "12345", false);
    QCOMPARE(fila->text(5), QString());
    tarvisol::tareas::RefrescarTareaLista(&lista, QString::number(id), false);
    QCOMPARE(fila->text(0).trimmed(), QString::number(icono));
    QCOMPARE(fila->icon(0).cacheKey(), tarvisol::tareas::IconoPrioridad(icono).cacheKey());
    QCOMPARE(fila->text(1), Real + QStringLiteral(" 0"));
    QCOMPARE(fila->text(4), QStringLiteral("   5"));
    QCOMPARE(fila->text(5), QStringLiteral("Línea uno Línea dos"));
    QCOMPARE(fila->text(6), QStringLiteral("Detalle"));
    QCOMPARE(fila->text(7), QStringLiteral("Juan y Pedro"));
    QCOMPARE(fila->text(8), QStringLiteral("Cliente de la carga"));
    QCOMPARE(fila->text(11), QStringLiteral("ana"));
    // Dates as every list shows them, not as the database hands them back.
    QCOMPARE(fila->text(2), QStringLiteral("15/01/2026 08:30:00"));
    QCOMPARE(fila->text(3), QString());
    QCOMPARE(fila->text(15), QStringLiteral("03/02/2026"));
    QCOMPARE(otra->text(5), QStringLiteral("otra"));
}

// Two workstations saving tasks that leave the generic order at the same
// time get distinct work-order numbers, each one once.
void TstEditorTareas::dosPuestos()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    EditorTarea e;
    e.NuevaTarea(); // the generic order's header
    QVERIFY(avisos.mostrados.isEmpty());

    const qlonglong ordenes = entero("SELECT COUNT(*) FROM V_MV_CPTE");
    const int porPuesto = 6;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TARVISOL_PASSWORD"), b.clave);
    const QStringList argumentos
        = { b.servidor, QString::number(b.puerto), b.base, b.usuario, QString::number(porPuesto) };
    QProcess puestos[2];
    for (QProcess &p : puestos) {
        p.setProcessEnvironment(entorno);
        p.start(QStringLiteral(AYUDANTE_EDITOR), argumentos);
    }
    for (QProcess &p : puestos) {
        QVERIFY(p.waitForFinished(180000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            p.readAllStandardError().constData());
        const QStringList salida
            = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(salida == QStringList { QString::number(porPuesto) }, qPrintable(salida.join('\n')));
    }
    const auto rs = s.AbrirRecordset("SELECT IDCOMPROBANTE FROM V_MV_CPTETAREAS");
    QSet<QString> numeros;
    for (const QVariantList &f : rs.Filas())
        numeros.insert(f.value(0).toString());
    QCOMPARE(rs.RecordCount(), 2 * porPuesto);
    QCOMPARE(numeros.size(), 2 * porPuesto);
    QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTE"), ordenes + 2 * porPuesto);
    QCOMPARE(prueba::Ultimo(s, "OT", 1), 5 + 2 * porPuesto);
}

// One workstation saves a task of each order with the final status while
// another finishes the same orders as a whole, at the same moment: both
// always take the order's row first, so neither waits for the other in a
// cycle. Every finishing goes through; a save that comes after it finds its
// line finished and stores nothing, and says so. Each line is finished once
// with one worked-time row, and each order ends finished with one final
// status of its own and, when its save was stored, the saved line's
// movement.
void TstEditorTareas::grabarYFinalizarALaVez()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    prueba::AvisosGuionados avisos;
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    const int ordenes = 20;
    QStringList lineas;
    QStringList numeros;
    EditorTarea e;
    e.TecnicoUsuario = QStringLiteral("   7");
    for (int k = 1; k <= ordenes; ++k) {
        prueba::Orden o;
        o.numero = QStringLiteral("0002%1X").arg(k, 8, 10, QLatin1Char('0'));
        QVERIFY(prueba::CreaOrden(s, o));
        numeros << o.numero;
        for (const char *tarea : { "5", "6" }) {
            poneOrden(e, o.numero);
            e.Campo_Valida("LETRA");
            e.PonTexto("IdTarea", tarea);
            e.Campo_Valida("IdTarea");
            e.PonTexto("FECHA", "15/01/26");
            e.PonTexto("CodigoEstado", "1");
            QCOMPARE(e.GrabarTarea(false), false);
            if (QLatin1String(tarea) == QLatin1String("5"))
                lineas << o.numero + QLatin1Char(':')
                        + QString::number(entero("SELECT MAX(ID) FROM V_MV_CPTETAREAS"));
        }
    }
    QVERIFY(avisos.mostrados.isEmpty());

    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TARVISOL_PASSWORD"), b.clave);
    // Time enough for both to start and connect first.
    const QString salida = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
    const QStringList base = { b.servidor, QString::number(b.puerto), b.base, b.usuario };
    const QStringList argumentos[2] = { base + QStringList { "final", salida, lineas.join(',') },
        base + QStringList { "finalizar", salida, numeros.join(',') } };
    QProcess puestos[2];
    for (int i = 0; i < 2; ++i) {
        puestos[i].setProcessEnvironment(entorno);
        puestos[i].start(QStringLiteral(AYUDANTE_EDITOR), argumentos[i]);
    }
    // A finishing that came first leaves the save nothing to finish: it
    // stores nothing and says so once its transaction has ended. Nothing
    // else is told.
    QSet<QString> grabadas;
    for (int i = 0; i < 2; ++i) {
        QProcess &p = puestos[i];
        QVERIFY(p.waitForFinished(180000));
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            p.readAllStandardError().constData());
        int hechas = 0;
        int negadas = 0;
        int dichas = 0;
        for (const QString &l :
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            if (l.startsWith(QLatin1String("ok "))) {
                ++hechas;
                if (i == 0)
                    grabadas.insert(l.section(QLatin1Char(' '), 1, 1));
            } else if (l.startsWith(QLatin1String("no ")) && i == 0) {
                ++negadas;
            } else {
                QVERIFY2(i == 0
                        && l.startsWith(QLatin1String("aviso: La tarea ya se encuenta "
                                                      "finalizada, fecha de finalizacion:"))
                        && l.endsWith(QStringLiteral("Imposible finalizar!!! No se grabó la tarea.")),
                    qPrintable(l));
                ++dichas;
            }
        }
        QCOMPARE(hechas + negadas, ordenes);
        QCOMPARE(dichas, negadas);
        if (i == 1)
            QCOMPARE(hechas, ordenes);
    }
    for (const QString &ot : numeros) {
        QCOMPARE(entero("SELECT FINALIZADA FROM V_MV_CPTE WHERE IDCOMPROBANTE = ?", { ot }), 1);
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = ? AND "
                        "FECHAREALFIN IS NULL",
                     { ot }),
            0);
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_DIARIOS WHERE IDCOMPROBANTE = ?", { ot }), 2);
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = ? AND "
                        "IDTAREA = '' AND IDESTADO = '   3'",
                     { ot }),
            1);
        QCOMPARE(entero("SELECT COUNT(*) FROM V_MV_STATUS WHERE IDCOMPROBANTE = ? AND "
                        "IDTAREA = '   5' AND IDESTADO = '   3'",
                     { ot }),
            grabadas.contains(ot) ? 1 : 0);
    }
    QCOMPARE(entero("SELECT COUNT(*) FROM AUX_ERR"), 0);
}

QTEST_MAIN(TstEditorTareas)
#include "tst_editortareas.moc"
