// The notice editor: the visit calculation and the stopwatch as plain
// logic; the fields' checks, the save with its memo, follow-up and calendar
// event (or nothing at all when the transaction fails) on both engines; and
// the window itself, loaded, saved with F2 and pictured.

#include "notes/EditorNovedades.h"
#include "notes/FrmNovedades.h"
#include "notes/Novedades.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AnioTecleado.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FallaDeSentencia.h"
#include "support/FechaCortaDePrueba.h"
#include "support/SimbolosDePrueba.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>

#include <optional>

using namespace tarvisol;
using namespace tarvisol::notas;

namespace {

void llena(db::ClsBaseDatos &s)
{
    for (const char *sql : {
             "INSERT INTO MA_CUENTAS (Codigo, CodigoOpcional, Descripcion) VALUES "
             "('C1', 'OPC1', 'O''Higgins SA'), ('C2', '', 'Bar <Sur> & Cía')",
             "INSERT INTO V_TA_TAREAS (IDTAREA, DESCRIPCION, HabilitarPara) VALUES "
             "('   7', 'Visita', 'TN'), ('   8', 'Sólo tareas', 'T')",
             "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, COLOR, TIPO) VALUES "
             "('   1', 'PENDIENTE', '65535', 'P'), ('   9', 'CERRADA', NULL, 'F')",
             "INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION, CUENTA, HsActuales, "
             "HsSemanales, HsMantenimiento) VALUES ('EQ1', 'Compresor', 'C1', 100, 40, 250), "
             "('EQ2', 'Bomba', 'C2', 0, 0, 0)",
             "INSERT INTO TA_USUARIOS (NOMBRE, ESGRUPO) VALUES ('ANA', 0), ('LUIS', 0), "
             "('TODOS', 1)" })
        QVERIFY2(s.Ejecutar(QLatin1String(sql)), sql);
    // The account alerts, as the schema's upgrade makes them.
    QVERIFY(s.Ejecutar(s.AdaptarDDL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS MV_ALERTA (ID {ID}, CUENTA {TEXTO(15)} NOT NULL, "
        "ACTIVO {BIT} DEFAULT 1, Mensaje {MEMO}, FECHAHORA {FECHA}, USUARIO {TEXTO(50)})"))));
}

QStringList filas(db::ClsBaseDatos &s, const QString &sql)
{
    QStringList r;
    db::Recordset rs = s.AbrirRecordset(sql);
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList campos;
        for (int i = 0; i < rs.FieldCount(); ++i)
            campos << rs.Texto(i).trimmed();
        r << campos.join(QLatin1Char('|'));
    }
    return r;
}

// The schema and the fixture on `s`, Ana's session in business unit 1.
bool preparaDeAna(db::ClsBaseDatos &s)
{
    if (!esquema::ActualizaEsquema(s))
        return false;
    llena(s);
    ModGlobal::UsuarioSesion = QStringLiteral("ANA");
    ModGlobal::UnidadNegocio = QStringLiteral("1");
    return !QTest::currentTestFailed();
}

DatosNovedad nueva()
{
    DatosNovedad d;
    d.fecha = QStringLiteral("10/03/2026");
    d.hora = QStringLiteral("9:05");
    d.numero = QStringLiteral("1");
    d.cuenta = QStringLiteral("C1");
    d.idTarea = QStringLiteral("7");
    d.detalle = QStringLiteral("Cambiar el filtro de O'Higgins");
    d.codigoEstado = QStringLiteral("1");
    d.para = QStringLiteral("LUIS");
    d.prioridad = 1;
    return d;
}

// `d` stored as a new notice by Ana in business unit 1.
ResultadoNovedad grabaDeAna(db::ClsBaseDatos &s, const DatosNovedad &d)
{
    return GrabaNovedad(s, QStringLiteral("0"), d, QStringLiteral("ANA"), QStringLiteral("1"), s.Usuario);
}

} // namespace

class TstEditorNovedades : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_corta = ModGlobal::Regional().FechaCorta; }
    void cleanup()
    {
        ModGlobal::FormatoFechaSistema.clear();
        ModGlobal::Regional().FechaCorta = m_corta;
    }
    void visitas_data();
    void visitas();
    void cronometro();
    void relojDeNovedadGuardada_data();
    void relojDeNovedadGuardada();
    void textoMemo();
    void validacion_data();
    void validacion();
    void grabaConSeguimiento_data() { prueba::motores_data(); }
    void grabaConSeguimiento();
    void falloNoDejaNada_data() { prueba::motores_data(); }
    void falloNoDejaNada();
    void teclas_data();
    void teclas();
    void ventana_data();
    void ventana();
    void figurasDelEquipo_data();
    void figurasDelEquipo();
    void visitaSinFecha_data();
    void visitaSinFecha();
    void lecturaFallida_data() { prueba::motores_data(); }
    void lecturaFallida();
    void destinatario_data();
    void destinatario();

private:
    QString m_corta;
};

void TstEditorNovedades::visitas_data()
{
    QTest::addColumn<QString>("semanales");
    QTest::addColumn<QString>("entre");
    QTest::addColumn<QString>("ultima");
    QTest::addColumn<QString>("entreEsp");
    QTest::addColumn<QString>("ultimaEsp");
    QTest::addColumn<bool>("calcula");
    QTest::addColumn<QString>("proxima");
    QTest::addColumn<QString>("proximaEsp");
    QTest::addColumn<bool>("sinUltima");
    QTest::addColumn<QString>("corta"); // the workstation's short date, "" the default
    // A year typed with two digits is the one nearest today: the cases type
    // those of years near the day they run on.
    const auto [anio, yy] = prueba::anioTecleado(0);
    const auto [siguiente, yySiguiente] = prueba::anioTecleado(1);
    const auto dia = [](const char *diaYMes, int delAnio) {
        return QLatin1String(diaYMes) + QString::number(delAnio);
    };
    QTest::newRow("43,75 días") << "40" << "250" << "01/03/2014" << "" << "" << true
                                << "14/04/2014" << "" << false << QString();
    QTest::newRow("12,5 días: al par") << "14" << "25" << "01/03/2014" << "" << "" << true
                                       << "13/03/2014" << "" << false << QString();
    QTest::newRow("13,5 días: al par") << "14" << "27" << "01/03/2014" << "" << "" << true
                                       << "15/03/2014" << "" << false << QString();
    QTest::newRow("31,5 días: como se lee, al par") << "2" << "9" << "01/03/2014" << "" << ""
                                                   << true << "02/04/2014" << "" << false
                                                   << QString();
    QTest::newRow("sin última, con la completa") << "14" << "25" << "" << "70" << "01/01/2015"
                                                 << true << "" << "05/02/2015" << true << QString();
    QTest::newRow("sin la última completa") << "14" << "25" << "1/3/" + yy << "70" << "" << true
                                            << dia("13/03/", anio) << "" << false << QString();
    QTest::newRow("sin horas semanales") << "0" << "25" << "01/03/2014" << "" << "" << false
                                         << "" << "" << false << QString();
    // Without any last date the weekly hours are not needed: only the date is asked for.
    QTest::newRow("sin horas ni fechas") << "" << "25" << "" << "70" << "" << true << ""
                                         << "" << true << QString();
    // The next visits are written as dates are: in the workstation's short
    // date with the four-digit year.
    QTest::newRow("fecha corta d/M/yy")
        << "40" << "250" << "01/03/2014" << "70" << "1/1/" + yySiguiente << true << "14/4/2014"
        << dia("13/1/", siguiente) << false << "d/M/yy";
    // Typed and worked out in the same order, month first here.
    QTest::newRow("fecha corta M/d/yy")
        << "40" << "250" << "3/1/" + yy << "70" << "1/1/" + yySiguiente << true
        << dia("4/14/", anio) << dia("1/13/", siguiente) << false << "M/d/yy";
    // A two-digit year typed is the nearest to today, decades ahead as well;
    // the visits stay in it.
    const prueba::AnioTecleado lejano = prueba::anioTecleado(24);
    QTest::newRow("año lejano tecleado")
        << "40" << "250" << "1/3/" + lejano.dosCifras << "70" << dia("31/12/", lejano.anio - 1)
        << true << dia("14/4/", lejano.anio) << dia("12/1/", lejano.anio) << false << "d/M/yy";
    const prueba::AnioTecleado adelante = prueba::anioTecleado(5);
    QTest::newRow("año primero") << "40" << "250" << adelante.dosCifras + "/3/1" << "" << ""
                                 << true << QString::number(adelante.anio) + "/4/14" << ""
                                 << false << "yy/M/d";
}

void TstEditorNovedades::visitas()
{
    QFETCH(QString, semanales);
    QFETCH(QString, entre);
    QFETCH(QString, ultima);
    QFETCH(QString, entreEsp);
    QFETCH(QString, ultimaEsp);
    QFETCH(bool, calcula);
    QFETCH(QString, proxima);
    QFETCH(QString, proximaEsp);
    QFETCH(bool, sinUltima);
    QFETCH(QString, corta);
    std::optional<prueba::FechaCortaDePrueba> cortaDelCaso(
        std::in_place, corta.isEmpty() ? QStringLiteral("dd/MM/yyyy") : corta);
    MantenimientoNovedad m;
    m.HsSemanales = semanales;
    m.HsMantenimiento = entre;
    m.FhUltimoMantenimiento = ultima;
    m.HsMantenimientoEsp = entreEsp;
    m.FhUltimoMantenimientoEsp = ultimaEsp;
    bool falta = false;
    const bool calculada = CalculaVisitas(m, falta);
    cortaDelCaso.reset();
    QCOMPARE(calculada, calcula);
    QCOMPARE(m.FhProximoMantenimiento, proxima);
    QCOMPARE(m.FhProximoMantenimientoEsp, proximaEsp);
    if (calcula)
        QCOMPARE(falta, sinUltima);
}

// Counted by ticks; a pause blinks; a stop in the blank half keeps the count.
void TstEditorNovedades::cronometro()
{
    Cronometro c;
    QCOMPARE(c.Pantalla(), QStringLiteral("00:00:00"));
    c.Tic();
    QCOMPARE(c.Pantalla(), QStringLiteral("00:00:00")); // at rest nothing moves
    c.Play(QTime(9, 30, 5));
    QCOMPARE(c.Inicio(), QStringLiteral("09:30:05"));
    QCOMPARE(c.Fin(), QStringLiteral("..."));
    for (int i = 0; i < 3; ++i)
        c.Tic();
    QCOMPARE(c.Pantalla(), QStringLiteral("00:00:03"));
    c.Pausa();
    c.Tic();
    QCOMPARE(c.Pantalla(), QString());
    QCOMPARE(c.Tiempo(), QStringLiteral("00:00:03"));
    c.Tic();
    c.Tic();
    QCOMPARE(c.Pantalla(), QString());
    c.Pausa(); // ended in the blank half
    c.Tic();
    QCOMPARE(c.Pantalla(), QStringLiteral("00:00:04"));
    c.Pausa();
    c.Tic();
    c.Stop(QTime(9, 31, 0));
    QCOMPARE(c.Pantalla(), QStringLiteral("00:00:04"));
    QCOMPARE(c.Fin(), QStringLiteral("09:31:00"));
    c.Tic();
    QCOMPARE(c.Tiempo(), QStringLiteral("00:00:04"));
    c.Play(QTime(10, 0, 0));
    QCOMPARE(c.Pantalla(), QStringLiteral("00:00:00"));
}

void TstEditorNovedades::relojDeNovedadGuardada_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("guardados"); // INICIO|FIN|TIEMPO as stored
    QTest::addColumn<QString>("etiquetas"); // lblInicio|lblFin|lblTimer
    for (const QString &m : prueba::motores()) {
        auto fila = [&](const char *nombre) -> QTestData & {
            return QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(nombre)))
                << m;
        };
        fila("horas de una cifra") << "9:05:03|9:45:10|0:40:07" << "09:05:03|09:45:10|00:40:07";
        fila("sin segundos") << "9:5|17:30|1:02" << "09:05:00|17:30:00|01:02:00";
        fila("como los escribe el cronómetro") << "09:05:03|...|00:12:00"
                                               << "09:05:03|...|00:12:00";
        fila("vacíos y textos que no son horas") << "||25:00:00" << "||25:00:00";
    }
}

// A stored notice's stopwatch labels show its start, end and time as
// "HH:MM:SS" whatever form they were stored in; a text that is no time
// (the "..." of a notice saved while running) as it is.
void TstEditorNovedades::relojDeNovedadGuardada()
{
    QFETCH(QString, motor);
    QFETCH(QString, guardados);
    QFETCH(QString, etiquetas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(preparaDeAna(s));
    QVERIFY(grabaDeAna(s, nueva()).grabada);
    const QStringList g = guardados.split(QLatin1Char('|'));
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE MV_AGENDANOVEDADES SET INICIO = ?, FIN = ?, TIEMPO = ?"),
        { g.at(0), g.at(1), g.at(2) }));
    prueba::AvisosGuionados avisos;

    FrmNovedades w(nullptr, &s);
    w.id = filas(s, QStringLiteral("SELECT ID FROM MV_AGENDANOVEDADES")).value(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList mostradas;
    for (const char *nombre : { "lblInicio", "lblFin", "lblTimer" })
        mostradas << w.findChild<QLabel *>(QLatin1String(nombre))->text();
    QCOMPARE(mostradas.join(QLatin1Char('|')), etiquetas);
}

void TstEditorNovedades::textoMemo()
{
    QCOMPARE(TextoMemoNovedad(QString(255, QLatin1Char('a'))), QString(255, QLatin1Char('a')));
    QCOMPARE(TextoMemoNovedad(QString(256, QLatin1Char('a'))),
        QString(240, QLatin1Char('a')) + QStringLiteral(" ..."));
    QCOMPARE(PalabraPrioridad(2), QStringLiteral("Intermedia"));
    QCOMPARE(PalabraPrioridad(4), QStringLiteral("Finalizada"));
}

void TstEditorNovedades::validacion_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<bool>("obligatorio");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<QString>("equipo");
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        QTest::newRow(m + "fecha vacía") << motor << "Fecha" << " " << "" << false << false
                                         << "Debe ingresar una fecha!!!" << "..." << " " << "";
        QTest::newRow(m + "fecha mala") << motor << "fecha" << "31/02/2026" << "" << false
                                        << false << "Debe ingresar un formato de fecha válido!!!"
                                        << "..." << "31/02/2026" << "";
        QTest::newRow(m + "hora") << motor << "Hora" << "9:05" << "" << false << true << ""
                                  << "..." << "9:05" << "";
        QTest::newRow(m + "hora vacía: el comienzo del día")
            << motor << "Hora" << "" << "" << false << true << "" << "..." << "" << "";
        QTest::newRow(m + "hora que no es hora")
            << motor << "hora" << "25:61" << "" << false << false
            << "Debe ingresar un formato de hora válido!!!" << "..." << "25:61" << "";
        QTest::newRow(m + "cuenta vacía") << motor << "Cuenta" << "" << "" << false << true << ""
                                          << "..." << "" << "";
        QTest::newRow(m + "cuenta opcional") << motor << "Cuenta" << "opc1" << "" << true << true
                                             << "" << "O'Higgins SA" << "C1" << "EQ1";
        QTest::newRow(m + "cuenta que no hay")
            << motor << "Cuenta" << "X'9" << "" << false << false
            << "La cuenta ingresada es inexistente." << "..." << "X'9" << "";
        QTest::newRow(m + "tarea como 7") << motor << "IdTarea" << "7" << "" << false << true
                                          << "" << "Visita" << "7" << "";
        QTest::newRow(m + "tarea no habilitada")
            << motor << "IdTarea" << "8" << "" << false << false
            << "La tarea ingresada es inexistente." << "..." << "8" << "";
        QTest::newRow(m + "estado") << motor << "CodigoEstado" << "9" << "" << false << true << ""
                                    << "CERRADA" << "9" << "";
        QTest::newRow(m + "estado que no hay")
            << motor << "CodigoEstado" << "5" << "" << false << false
            << "El codigo de estado ingresado es inexistente." << "..." << "5" << "";
        QTest::newRow(m + "equipo obligatorio") << motor << "CodigoMant" << "" << "C1" << true
                                                << false
                                                << "Debe ingresar el codigo de mantenimiento."
                                                << "..." << "" << "";
        QTest::newRow(m + "equipo de otra cuenta")
            << motor << "CodigoMant" << "EQ2" << "C1" << false << false
            << "El codigo de cliente asociado (C2) al mantenimiento es distinto al codigo de "
               "cliente ingresado!"
            << "..." << "EQ2" << "";
        QTest::newRow(m + "equipo de la cuenta") << motor << "CodigoMant" << "eq1" << "c1"
                                                 << false << true << "" << "..." << "eq1" << "";
        QTest::newRow(m + "detalle") << motor << "Detalle" << "" << "" << false << true << ""
                                     << "..." << "" << "";
        // The equipment's hours, on a workstation of decimal comma: kept as
        // typed or refused, never read as another number.
        QTest::newRow(m + "horas actuales") << motor << "HsActuales" << "12500" << "" << false
                                            << true << "" << "..." << "12500" << "";
        QTest::newRow(m + "horas actuales con miles")
            << motor << "HsActuales" << "12.500" << "" << false << false
            << "Las horas actuales ingresadas no son válidas: «12.500» no es un número."
            << "..." << "12.500" << "";
        QTest::newRow(m + "horas actuales que no son número")
            << motor << "HsActuales" << "abc" << "" << false << false
            << "Las horas actuales ingresadas no son válidas: «abc» no es un número."
            << "..." << "abc" << "";
        QTest::newRow(m + "horas actuales con decimales")
            << motor << "HsActuales" << "12,5" << "" << false << false
            << "Las horas actuales ingresadas no son válidas: «12,5» no es un número entero."
            << "..." << "12,5" << "";
        QTest::newRow(m + "horas semanales con decimales") << motor << "HsSemanales" << "4,5"
                                                           << "" << false << true << "" << "..."
                                                           << "4,5" << "";
    }
}

void TstEditorNovedades::validacion()
{
    QFETCH(QString, motor);
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QString, cuenta);
    QFETCH(bool, obligatorio);
    QFETCH(bool, ok);
    QFETCH(QString, mensaje);
    QFETCH(QString, etiqueta);
    QFETCH(QString, queda);
    QFETCH(QString, equipo);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    llena(s);
    prueba::SimbolosDePrueba coma(QStringLiteral(","));
    const ValidacionNovedad v = ValidaCampoNovedad(s, campo, texto, cuenta, QString(), obligatorio);
    QCOMPARE(v.ok, ok);
    QCOMPARE(v.mensaje, mensaje);
    QCOMPARE(v.etiqueta, etiqueta);
    QCOMPARE(v.texto, queda);
    QCOMPARE(v.codigoMant, equipo);
}

// A new notice with an addressee, equipment figures and a follow-up: the
// notice and the follow-up, each with its memo, the follow-up numbered after
// it with its calendar event; the equipment's figures stored. Saving it again
// keeps its number; a closing status makes it priority 4 while the memo
// names the option chosen.
void TstEditorNovedades::grabaConSeguimiento()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    llena(s);
    QCOMPARE(UltimoEvento(s, QStringLiteral("1")), QStringLiteral("1"));
    DatosNovedad d = nueva();
    d.codigoMant = QStringLiteral("EQ1");
    d.mant.HsActuales = QStringLiteral("120");
    d.mant.HsSemanales = QStringLiteral("40");
    d.mant.HsMantenimiento = QStringLiteral("250");
    d.mant.FhUltimoMantenimiento = QStringLiteral("01/03/2014");
    d.mant.FhProximoMantenimiento = QStringLiteral("14/04/2014");
    d.conceptoNuevo = QStringLiteral("Volver a O'Higgins");
    d.fechaNueva = QStringLiteral("17/03/2026");
    d.horaNueva = QStringLiteral("10:30");
    const ResultadoNovedad r = grabaDeAna(s, d);
    QVERIFY2(r.grabada, qPrintable(r.error));
    QVERIFY(r.seguimiento);
    QVERIFY(!r.mantenimientoFallo && !r.seguimientoFallo && !r.eventoFallo);
    QCOMPARE(filas(s, QStringLiteral("SELECT Numero, USUARIO, PARA, CUENTA, IDTAREA, DETALLE, "
                                     "PRIORIDAD, CodigoEstado, CodigoMant, INICIO, FIN, TIEMPO "
                                     "FROM MV_AGENDANOVEDADES ORDER BY Numero")),
        (QStringList { "1|ANA|LUIS|C1|7|Cambiar el filtro de O'Higgins|1|1|EQ1|00:00:00|00:00:00|00:00:00",
            "2|ANA|LUIS|C1|7|Volver a O'Higgins|1|1|EQ1|00:00:00|00:00:00|00:00:00" }));
    db::Recordset fh = s.AbrirRecordset(
        QStringLiteral("SELECT FECHAHORA FROM MV_AGENDANOVEDADES ORDER BY Numero"));
    QCOMPARE(fh.Fecha(QStringLiteral("FECHAHORA")), QDateTime(QDate(2026, 3, 10), QTime(9, 5)));
    fh.MoveNext();
    QCOMPARE(fh.Fecha(QStringLiteral("FECHAHORA")), QDateTime(QDate(2026, 3, 17), QTime(10, 30)));
    QCOMPARE(filas(s, QStringLiteral("SELECT DE, PARA, ASUNTO, MENSAJE FROM MV_AGENDAMEMO ORDER BY ID")),
        (QStringList { "ANA|LUIS|Nueva Novedad (Prioridad: Alta)|Cambiar el filtro de O'Higgins",
            "ANA|LUIS|Nueva Novedad (Prioridad: Alta)|Cambiar el filtro de O'Higgins" }));
    QCOMPARE(filas(s, QStringLiteral("SELECT Subject, tc, IdComprobante, Mantenimiento, Cuenta "
                                     "FROM CalendarEvents")),
        QStringList { "Volver a O'Higgins|NVDD|2|EQ1|C1" });
    QCOMPARE(filas(s, QStringLiteral("SELECT HsActuales, HsSemanales, HsMantenimiento "
                                     "FROM V_MA_MANTENIMIENTOS WHERE CODIGO = 'EQ1'"))
                 .value(0)
                 .section(QLatin1Char('|'), 0, 0),
        QStringLiteral("120"));
    // The date as an Argentine desktop shows it.
    const prueba::FechaCortaDePrueba corta(prueba::FechaCortaArgentina());
    MantenimientoNovedad leido;
    QVERIFY(LeeMantenimiento(s, QStringLiteral("EQ1"), leido));
    QCOMPARE(leido.FhProximoMantenimiento, QStringLiteral("14/4/2014"));
    QCOMPARE(leido.HsMantenimiento, QStringLiteral("250"));

    // Stored again by another user with a closing status, no addressee, no
    // figures: the number stays, the priority becomes 4, no further memo.
    const QString id = filas(s, QStringLiteral("SELECT ID FROM MV_AGENDANOVEDADES WHERE Numero = 1")).value(0);
    DatosNovedad leida;
    QVERIFY(LeeNovedad(s, id, leida));
    QCOMPARE(leida.hora, QStringLiteral("09:05:00"));
    QCOMPARE(leida.prioridad, 1);
    QCOMPARE(leida.mant.HsActuales, QStringLiteral("120"));
    leida.para.clear();
    leida.codigoEstado = QStringLiteral("9");
    leida.mant = MantenimientoNovedad();
    const ResultadoNovedad r2
        = GrabaNovedad(s, id, leida, QStringLiteral("LUIS"), QStringLiteral("1"), s.Usuario);
    QVERIFY2(r2.grabada, qPrintable(r2.error));
    QCOMPARE(filas(s, QStringLiteral("SELECT Numero, USUARIO, PARA, PRIORIDAD FROM "
                                     "MV_AGENDANOVEDADES ORDER BY Numero")),
        (QStringList { "1|LUIS||4", "2|ANA|LUIS|1" }));
    // The attachment and the cleared addressee are empty texts, not Null.
    QCOMPARE(filas(s,
                 QStringLiteral("SELECT Numero FROM MV_AGENDANOVEDADES WHERE ADJUNTO = '' "
                                "ORDER BY Numero")),
        (QStringList { "1", "2" }));
    QCOMPARE(filas(s, QStringLiteral("SELECT Numero FROM MV_AGENDANOVEDADES WHERE PARA = ''")),
        QStringList { "1" });
    QCOMPARE(filas(s, QStringLiteral("SELECT ID FROM MV_AGENDAMEMO")).size(), 2);
    // The cleared figures left the equipment alone.
    QCOMPARE(filas(s, QStringLiteral("SELECT HsActuales FROM V_MA_MANTENIMIENTOS WHERE CODIGO = 'EQ1'")),
        QStringList { "120" });
    // A stored notice whose priority is none of the three shows none of them.
    QVERIFY(LeeNovedad(s, id, leida));
    QCOMPARE(leida.prioridad, 4);
}

// A memo that cannot be sent takes the notice with it; a detail left empty,
// a date or a time that is none store nothing either.
void TstEditorNovedades::falloNoDejaNada()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    llena(s);
    QVERIFY(s.Ejecutar(QStringLiteral("DROP TABLE MV_AGENDAMEMO")));
    DatosNovedad d = nueva();
    d.conceptoNuevo = QStringLiteral("Volver");
    d.fechaNueva = QStringLiteral("17/03/2026");
    ResultadoNovedad r = grabaDeAna(s, d);
    QVERIFY(!r.grabada);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(!s.EnTransaccion());
    d.para.clear();
    d.fecha = QStringLiteral("ayer");
    r = grabaDeAna(s, d);
    QVERIFY(!r.grabada);
    // A time that is none is refused, not stored as midnight.
    d.fecha = QStringLiteral("10/03/2026");
    for (const char *hora : { "9:65", "99", "9.05" }) {
        d.hora = QLatin1String(hora);
        r = grabaDeAna(s, d);
        QVERIFY2(!r.grabada, hora);
        QCOMPARE(r.error, QStringLiteral("Debe ingresar un formato de hora válido!!!"));
    }
    QCOMPARE(filas(s, QStringLiteral("SELECT ID FROM MV_AGENDANOVEDADES")), QStringList());
    QCOMPARE(filas(s, QStringLiteral("SELECT ID FROM CalendarEvents")), QStringList());
    // A follow-up whose time or day is none, or an equipment's visit that
    // is no date, is refused before anything is stored: the notice is not
    // stored without what was typed with it, and its box is named.
    d.hora = QStringLiteral("9:05");
    d.horaNueva = QStringLiteral("25:99");
    r = grabaDeAna(s, d);
    QVERIFY(!r.grabada);
    QCOMPARE(r.error, QStringLiteral("La hora de la nueva entrada no es válida."));
    QCOMPARE(r.campo, QStringLiteral("HoraNueva"));
    d.horaNueva.clear();
    d.fechaNueva = QStringLiteral("32/03/2026");
    r = grabaDeAna(s, d);
    QVERIFY(!r.grabada);
    QCOMPARE(r.error, QStringLiteral("La fecha de la nueva entrada no es válida: «32/03/2026»."));
    QCOMPARE(r.campo, QStringLiteral("FechaNueva"));
    d.fechaNueva = QStringLiteral("17/03/2026");
    d.codigoMant = QStringLiteral("EQ1");
    d.mant.HsActuales = QStringLiteral("120");
    d.mant.FhUltimoMantenimiento = QStringLiteral("ayer");
    r = grabaDeAna(s, d);
    QVERIFY(!r.grabada);
    QCOMPARE(r.error, QStringLiteral("La fecha de la última visita no es válida: «ayer»."));
    QCOMPARE(r.campo, QStringLiteral("FhUltimoMantenimiento"));
    QCOMPARE(filas(s, QStringLiteral("SELECT DETALLE FROM MV_AGENDANOVEDADES")), QStringList());
    QCOMPARE(filas(s, QStringLiteral("SELECT ID FROM CalendarEvents")), QStringList());
    QCOMPARE(filas(s, QStringLiteral("SELECT FhUltimoMantenimiento FROM V_MA_MANTENIMIENTOS "
                                     "WHERE CODIGO = 'EQ1'")),
        QStringList { "" });
}

void TstEditorNovedades::teclas_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("aviso"); // what Enter in the box says; "" it is taken
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        QTest::newRow(m + "fecha con letras") << motor << "Fecha" << "1a0/ 3-/26"
                                              << "Debe ingresar un formato de fecha válido!!!";
        QTest::newRow(m + "hora con letras") << motor << "Hora" << "9h:0.5"
                                             << "Debe ingresar un formato de hora válido!!!";
        QTest::newRow(m + "hora del seguimiento con un blanco")
            << motor << "HoraNueva" << "10 30" << "La hora de la nueva entrada no es válida.";
        QTest::newRow(m + "visita: fecha con letras")
            << motor << "FhUltimoMantenimiento" << "01/o3"
            << "La fecha de la última visita no es válida: «01/o3».";
        QTest::newRow(m + "horas de uso con letras")
            << motor << "HsSemanales" << "4o,5"
            << "Las horas semanales ingresadas no son válidas: «4o,5» no es un número.";
        QTest::newRow(m + "horas de uso: decimales") << motor << "HsSemanales" << "4,5" << "";
        QTest::newRow(m + "cuenta: cualquier texto") << motor << "Cuenta" << "C'1 a"
                                                     << "La cuenta ingresada es inexistente.";
        QTest::newRow(m + "detalle: cualquier texto") << motor << "Detalle" << "9h x" << "";
    }
}

// Every key typed enters the box, as typed: a text that is no date, time or
// number is refused where Enter checks the box, in Spanish, the caret back
// in it, never read as the digits a filter would have left of it.
void TstEditorNovedades::teclas()
{
    QFETCH(QString, motor);
    QFETCH(QString, campo);
    QFETCH(QString, tecleado);
    QFETCH(QString, aviso);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    llena(s);
    prueba::AvisosGuionados avisos;
    FrmNovedades w(nullptr, &s);
    w.ObligatorioMantenimiento = true;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget *caja = w.Campo(campo);
    QVERIFY(caja);
    caja->setEnabled(true);
    w.PonTexto(campo, QString());
    caja->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(caja, tecleado);
    QCOMPARE(w.Texto(campo), tecleado);
    if (!qobject_cast<QLineEdit *>(caja))
        return;
    QTest::keyClick(caja, Qt::Key_Return);
    QCOMPARE(avisos.mostrados.isEmpty() ? QString() : avisos.mostrados.first().texto, aviso);
    if (!aviso.isEmpty())
        QVERIFY(caja->hasFocus());
}

void TstEditorNovedades::ventana_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date, "" the default
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m)) << m << QString();
        QTest::newRow(qPrintable(m + ", fecha corta d/M/yy")) << m << QStringLiteral("d/M/yy");
    }
}

// The window on a stored notice, then saved with F2: cleared for the next.
void TstEditorNovedades::ventana()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    const QString formato = corta.isEmpty() ? QStringLiteral("dd/MM/yyyy") : corta;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ModGlobal::FormatoFechaSistema = corta;
    ModGlobal::Regional().FechaCorta = formato;
    auto &s = b.sesion();
    QVERIFY(preparaDeAna(s));
    DatosNovedad d = nueva();
    d.codigoMant = QStringLiteral("EQ1");
    d.mant.HsSemanales = QStringLiteral("40");
    QVERIFY(grabaDeAna(s, d).grabada);
    prueba::AvisosGuionados avisos;

    FrmNovedades w(nullptr, &s);
    w.id = filas(s, QStringLiteral("SELECT ID FROM MV_AGENDANOVEDADES")).value(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("O'Higgins SA (Novedades)"));
    // A stored notice's day as its box reads it back: the short date, with
    // the four-digit year.
    QCOMPARE(w.Texto(QStringLiteral("Fecha")),
        QDate(2026, 3, 10).toString(formato.contains(QStringLiteral("yyyy"))
                ? formato
                : QString(formato).replace(QStringLiteral("yy"), QStringLiteral("yyyy"))));
    const QString completa = formato.contains(QStringLiteral("yyyy"))
        ? formato
        : QString(formato).replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblTarea"))->text(), QStringLiteral("Visita"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("LblEstado"))->text(), QStringLiteral("PENDIENTE"));
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("cboUsuarios"))->currentText(), QStringLiteral("LUIS"));
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("cboUsuarios"))->count(), 3);
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("optPri1"))->isChecked());
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("AreaMantenimiento"))->isVisible());
    // The account, task and status were checked as by Enter: the caret waits past them.
    QCOMPARE(w.focusWidget(), w.Campo(QStringLiteral("Detalle")));
    QCOMPARE(w.Texto(QStringLiteral("HsSemanales")), QStringLiteral("40"));
    auto *grilla = w.findChild<QTableWidget *>(QStringLiteral("MSFlexGrid1"));
    QCOMPARE(grilla->rowCount(), 2);
    QCOMPARE(grilla->item(1, 0)->text(), QStringLiteral("   1 - PENDIENTE"));
    w.EligeEstado(0);
    QCOMPARE(w.Texto(QStringLiteral("CodigoEstado")), QStringLiteral("9"));
    QVERIFY(avisos.mostrados.isEmpty());
    w.PonTexto(QStringLiteral("HsMantenimiento"), QStringLiteral("250"));
    w.PonTexto(QStringLiteral("FhUltimoMantenimiento"), QStringLiteral("01/03/2014"));
    w.CalcularVisita();
    QCOMPARE(w.Texto(QStringLiteral("FhProximoMantenimiento")), QDate(2014, 4, 14).toString(completa));
    w.ClickCronometro(QStringLiteral("Play"));
    w.TicReloj();
    QVERIFY(QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS)));
    QVERIFY(w.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/novedad-%1.png").arg(motor)));

    // Enter on an unknown account refuses it and says why.
    auto *cuenta = qobject_cast<QLineEdit *>(w.Campo(QStringLiteral("Cuenta")));
    cuenta->setFocus();
    cuenta->setText(QStringLiteral("NADA"));
    QTest::keyClick(cuenta, Qt::Key_Return);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(w.HayError());
    cuenta->setText(QStringLiteral("C1"));

    const QDate antes = QDate::currentDate();
    QTest::keyClick(&w, Qt::Key_F2);
    QVERIFY(!w.HayError());
    QCOMPARE(w.id, QStringLiteral("0"));
    QCOMPARE(w.Texto(QStringLiteral("Detalle")), QString());
    QCOMPARE(w.Texto(QStringLiteral("Numero")), QStringLiteral("2"));
    // Cleared on today's date, in the workstation's short date.
    const QString fecha = w.Texto(QStringLiteral("Fecha"));
    QVERIFY2(fecha == antes.toString(completa) || fecha == QDate::currentDate().toString(completa),
        qPrintable(fecha));
    QCOMPARE(filas(s, QStringLiteral("SELECT Numero, CodigoEstado, PRIORIDAD, FIN FROM MV_AGENDANOVEDADES")),
        QStringList { "1|9|4|..." });
    // The save worked out the equipment's next service date and stored it.
    MantenimientoNovedad m;
    QVERIFY(LeeMantenimiento(s, QStringLiteral("EQ1"), m));
    QCOMPARE(m.FhProximoMantenimiento, QDate(2014, 4, 14).toString(completa));
}

void TstEditorNovedades::visitaSinFecha_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("decimal"); // the workstation's decimal symbol
    QTest::addColumn<QString>("guardadas"); // the hours between visits the equipment holds
    QTest::addColumn<QString>("campo"); // the box typed over, "" none
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("mensaje");
    const QString negativas
        = QStringLiteral("Las horas entre visitas no pueden ser negativas: «%1».");
    const QString lejos = QStringLiteral("Las horas entre visitas llevan la próxima visita más "
                                         "allá del año 9999: «%1» a %2 horas semanales.");
    for (const QString &motor : prueba::motores()) {
        const auto fila = [&](const char *nombre, const char *decimal) -> QTestData & {
            return QTest::addRow("%s: %s, decimal «%s»", qPrintable(motor), nombre, decimal)
                << motor << QString::fromLatin1(decimal);
        };
        // Stored by the notice's own save, shown by the window on opening.
        fila("guardadas negativas", ",") << "-100"
                                         << ""
                                         << "" << negativas.arg(QStringLiteral("-100"));
        fila("guardadas que pasan del año 9999", ",")
            << "10000000000000"
            << ""
            << "" << lejos.arg(QStringLiteral("10000000000000"), QStringLiteral("40"));
        fila("tecleadas que pasan del año 9999", ",")
            << "250"
            << "HsMantenimiento"
            << "999999999999999"
            << lejos.arg(QStringLiteral("999999999999999"), QStringLiteral("40"));
        for (const char *d : { ",", "." }) {
            const QString pocas = QLatin1Char('0') + QLatin1String(d) + QStringLiteral("0001");
            fila("horas semanales que la llevan más allá del año 9999", d)
                << "250"
                << "HsSemanales" << pocas << lejos.arg(QStringLiteral("250"), pocas);
        }
    }
}

// "Calcular Vst" on hours between visits that make no date (negative, or
// past what a date box holds), typed or as the equipment has them stored:
// told, with the caret in the box, and the next visit left as it was.
void TstEditorNovedades::visitaSinFecha()
{
    QFETCH(QString, motor);
    QFETCH(QString, decimal);
    QFETCH(QString, guardadas);
    QFETCH(QString, campo);
    QFETCH(QString, tecleado);
    QFETCH(QString, mensaje);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(preparaDeAna(s));
    const prueba::FechaCortaDePrueba corta(QStringLiteral("dd/MM/yyyy"));
    prueba::SimbolosDePrueba simbolos(decimal);
    DatosNovedad d = nueva();
    d.codigoMant = QStringLiteral("EQ1");
    d.mant.HsSemanales = QStringLiteral("40");
    d.mant.HsMantenimiento = guardadas;
    d.mant.FhUltimoMantenimiento = QStringLiteral("01/03/2014");
    QVERIFY(grabaDeAna(s, d).grabada);
    prueba::AvisosGuionados avisos;

    FrmNovedades w(nullptr, &s);
    w.id = filas(s, QStringLiteral("SELECT ID FROM MV_AGENDANOVEDADES")).value(0);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.Texto(QStringLiteral("HsMantenimiento")), guardadas);
    QCOMPARE(w.Texto(QStringLiteral("FhUltimoMantenimiento")), QStringLiteral("01/03/2014"));
    if (!campo.isEmpty()) {
        auto *caja = qobject_cast<QLineEdit *>(w.Campo(campo));
        caja->setFocus();
        caja->selectAll();
        QTest::keyClicks(caja, tecleado);
        QCOMPARE(caja->text(), tecleado);
    }
    w.Campo(QStringLiteral("Detalle"))->setFocus();
    QTest::mouseClick(
        w.findChild<QPushButton *>(QStringLiteral("CmdCalcularVisita")), Qt::LeftButton);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, mensaje);
    QCOMPARE(w.Texto(QStringLiteral("FhProximoMantenimiento")), QString());
    QVERIFY(w.Campo(QStringLiteral("HsMantenimiento"))->hasFocus());
}

void TstEditorNovedades::figurasDelEquipo_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tecleado"); // on a workstation of decimal comma
    QTest::addColumn<QString>("guardado"); // the equipment's row afterwards; "" refused
    QTest::addColumn<QString>("mensaje");
    const QString mal = QStringLiteral("Las horas actuales ingresadas no son válidas: %1.");
    for (const QString &motor : prueba::motores()) {
        const auto fila = [&](const char *nombre) -> QTestData & {
            const QString fila = motor + QStringLiteral(": ") + QString::fromUtf8(nombre);
            return QTest::newRow(qPrintable(fila)) << motor;
        };
        fila("contador") << "HsActuales" << "12500" << "12500|40" << "";
        fila("contador con miles") << "HsActuales" << "12.500" << ""
                                   << mal.arg(QStringLiteral("«12.500» no es un número"));
        fila("contador que no es número") << "HsActuales" << "abc" << ""
                                          << mal.arg(QStringLiteral("«abc» no es un número"));
        fila("contador que no cabe")
            << "HsActuales" << "2147483648" << ""
            << mal.arg(QStringLiteral("«2147483648» pasa del mayor número que guarda la base de "
                                      "datos, 2147483647"));
        fila("horas semanales con coma") << "HsSemanales" << "4,5" << "100|4.5" << "";
    }
}

// The equipment's hours typed in the notice window and saved with F2: kept
// as typed, or refused before anything is stored, with the caret back in
// the box and every box as typed.
void TstEditorNovedades::figurasDelEquipo()
{
    QFETCH(QString, motor);
    QFETCH(QString, campo);
    QFETCH(QString, tecleado);
    QFETCH(QString, guardado);
    QFETCH(QString, mensaje);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(preparaDeAna(s));
    prueba::SimbolosDePrueba coma(QStringLiteral(","));
    prueba::AvisosGuionados avisos;

    FrmNovedades w(nullptr, &s);
    w.ObligatorioMantenimiento = true;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.PonTexto(QStringLiteral("Cuenta"), QStringLiteral("C1"));
    w.PonTexto(QStringLiteral("CodigoMant"), QStringLiteral("EQ1"));
    w.PonTexto(QStringLiteral("Detalle"), QStringLiteral("Lectura del contador"));
    w.PonTexto(QStringLiteral("HsActuales"), QStringLiteral("100"));
    w.PonTexto(QStringLiteral("HsSemanales"), QStringLiteral("40"));
    w.PonTexto(campo, tecleado);
    w.Campo(QStringLiteral("Detalle"))->setFocus();
    QTest::keyClick(&w, Qt::Key_F2);

    QStringList mostrados;
    for (const auto &a : avisos.mostrados)
        mostrados << a.texto;
    QCOMPARE(mostrados, mensaje.isEmpty() ? QStringList() : QStringList { mensaje });
    const QStringList equipo = filas(s, QStringLiteral("SELECT HsActuales, HsSemanales FROM "
                                                       "V_MA_MANTENIMIENTOS WHERE CODIGO = 'EQ1'"));
    if (guardado.isEmpty()) {
        QVERIFY(w.HayError());
        QCOMPARE(equipo, QStringList { "100|40" });
        QCOMPARE(filas(s, QStringLiteral("SELECT ID FROM MV_AGENDANOVEDADES")), QStringList());
        QCOMPARE(w.Texto(campo), tecleado);
        QCOMPARE(w.Texto(QStringLiteral("Detalle")), QStringLiteral("Lectura del contador"));
        QVERIFY(w.Campo(campo)->hasFocus());
        return;
    }
    QVERIFY(!w.HayError());
    QCOMPARE(filas(s, QStringLiteral("SELECT DETALLE FROM MV_AGENDANOVEDADES")),
        QStringList { "Lectura del contador" });
    QCOMPARE(equipo, QStringList { guardado });
}

// The users, the next number and the notice that cannot be read go to the
// error dialog: Abort leaves the addressee list with its empty entry, and
// the number box empty (never 1 in the place of a number not read); Retry
// reads the notice again, Ignore leaves the window as cleared, a new notice,
// so that a save does not store its empty boxes over the notice not read.
void TstEditorNovedades::lecturaFallida()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    llena(s);
    ModGlobal::UnidadNegocio = QStringLiteral("1");
    QVERIFY(grabaDeAna(s, nueva()).grabada);
    const QString id = filas(s, QStringLiteral("SELECT ID FROM MV_AGENDANOVEDADES")).value(0);
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE TA_USUARIOS RENAME TO TA_USUARIOS_APARTE")));
    QVERIFY(s.Ejecutar(QStringLiteral("ALTER TABLE MV_AGENDANOVEDADES RENAME TO MV_NOVEDADES_APARTE")));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbAbort << vb::vbAbort << vb::vbRetry << vb::vbIgnore;

    FrmNovedades w(nullptr, &s);
    w.id = id;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(avisos.mostrados.size(), 4);
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("cboUsuarios"))->count(), 1);
    QCOMPARE(w.Texto(QStringLiteral("Numero")), QString());
    QCOMPARE(w.Texto(QStringLiteral("Detalle")), QString());
    QCOMPARE(w.Texto(QStringLiteral("Cuenta")), QString());
    QCOMPARE(w.id, QStringLiteral("0"));
}

void TstEditorNovedades::destinatario_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("para"); // the addressee stored with the notice
    QTest::addColumn<bool>("usuariosLeidos"); // the users' list could be read
    QTest::addColumn<QString>("elegido"); // the addressee the list shows
    QTest::addColumn<int>("entradas"); // the entries of the list
    QTest::addColumn<QStringList>("memos"); // the memos' addressees after a save
    for (const QString &m : prueba::motores()) {
        QTest::newRow(qPrintable(m + ": a user, chosen; the save sends him a memo"))
            << m << "luis" << true << "LUIS" << 3 << QStringList { "luis", "LUIS" };
        QTest::newRow(qPrintable(m + ": no longer a user: none; the save sends nobody a memo"))
            << m << "PEDRO" << true << "" << 3 << QStringList { "PEDRO" };
        QTest::newRow(qPrintable(m + ": users unreadable: kept as stored"))
            << m << "PEDRO" << false << "PEDRO" << 2 << QStringList { "PEDRO", "PEDRO" };
    }
}

// A stored notice's addressee as the editor loads it and a save keeps it:
// one who is no longer a user loads as none, unless the users' list could
// not be read, when nobody knows him gone and he is kept.
void TstEditorNovedades::destinatario()
{
    QFETCH(QString, motor);
    QFETCH(QString, para);
    QFETCH(bool, usuariosLeidos);
    QFETCH(QString, elegido);
    QFETCH(int, entradas);
    QFETCH(QStringList, memos);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(preparaDeAna(s));
    DatosNovedad d = nueva();
    d.para = para;
    QVERIFY(grabaDeAna(s, d).grabada);
    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbAbort;

    FrmNovedades w(nullptr, &s);
    w.id = filas(s, QStringLiteral("SELECT ID FROM MV_AGENDANOVEDADES")).value(0);
    {
        std::optional<prueba::FallaDeSentencia> falla;
        if (!usuariosLeidos)
            falla.emplace(QRegularExpression(QStringLiteral("FROM TA_USUARIOS")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    QCOMPARE(avisos.mostrados.size(), usuariosLeidos ? 0 : 1);
    auto *lista = w.findChild<QComboBox *>(QStringLiteral("cboUsuarios"));
    QCOMPARE(lista->currentText(), elegido);
    QCOMPARE(lista->count(), entradas);
    QTest::keyClick(&w, Qt::Key_F2);
    QVERIFY(!w.HayError());
    QCOMPARE(filas(s, QStringLiteral("SELECT PARA FROM MV_AGENDANOVEDADES")), QStringList { elegido });
    QCOMPARE(filas(s, QStringLiteral("SELECT PARA FROM MV_AGENDAMEMO ORDER BY ID")), memos);
}

QTEST_MAIN(TstEditorNovedades)
#include "tst_editornovedades.moc"
