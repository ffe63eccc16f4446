#include "printing/ImpresionOrdenes.h"

#include "support/LeeLibro.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/reports/ClsReportes.h"
#include "printing/reportes/FormulaSeleccion.h"
#include "printing/reportes/MotorReportes.h"
#include "tasks/FixtureTareas.h"
#include "tasks/editor/EditorTareas.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "session/esquema/EsquemaBase.h"
#include "support/AbridorDePrueba.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/FechaCortaDePrueba.h"
#include "support/ProgramaPorDefecto.h"

#include <QDesktopServices>
#include <QDir>
#include <QTextDocument>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::impresion;

// The customer printouts of a work order and of a request: the voucher, the
// form of the program folder, the task filters and the title formula handed
// to the customer voucher printing.
class TstImpresionOrdenes : public QObject
{
    Q_OBJECT

private slots:
    void peticiones_data();
    void peticiones();
    void ordenDeTarea_data();
    void ordenDeTarea();
    void sqlPorte_data();
    void sqlPorte();
    void cartaDePorte_data() { prueba::motores_data(); }
    void cartaDePorte();
    void inicioDeLaCartaComoFecha_data();
    void inicioDeLaCartaComoFecha();
    void solicitudYDetalle_data();
    void solicitudYDetalle();
    void subtareasDeAntes_data();
    void subtareasDeAntes();
};

void TstImpresionOrdenes::peticiones_data()
{
    QTest::addColumn<bool>("solicitud");
    QTest::addColumn<QString>("clave"); // the order number for a work order
    QTest::addColumn<QString>("tc");
    QTest::addColumn<bool>("oficial");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("seleccion");
    QTest::addColumn<QString>("formula");

    QTest::newRow("orden oficial sin titulo")
        << false << "000100000007X" << "" << true << "" << "OT" << "000100000007X" << "VUZIZU-R.eda"
        << " {V_MV_CPTETAREAS.NoOficial}=false " << "";
    QTest::newRow("borrador con titulo") << false << "000100000007X" << "" << false << "BORRADOR DE OT"
                                         << "OT" << "000100000007X" << "VUZIZU-R.eda" << ""
                                         << "Titulo='BORRADOR DE OT'";
    QTest::newRow("titulo de blancos en la orden: se envia") << false << "000100000007X" << "" << false
                                                             << "  " << "OT" << "000100000007X"
                                                             << "VUZIZU-R.eda" << "" << "Titulo='  '";
    QTest::newRow("orden en el formulario de solicitud")
        << true << "OT  000100000007X" << "OT" << false << "SOLICITUD DE TRABAJO Nº " << "OT"
        << "000100000007X" << "SVUZIZU-R.eda" << " {V_MV_CPTETAREAS.SUBTAREA}=false "
        << "Titulo='SOLICITUD DE TRABAJO Nº '";
    QTest::newRow("autorizacion: tipo vacio es NP")
        << true << "NP  000300000009A" << "" << true << "AUTORIZACIÓN DE TRABAJO Nº " << "NP"
        << "000300000009A" << "SVUZIZU-R.eda" << " {V_MV_CPTETAREAS.NOOFICIAL}=false "
        << "Titulo='AUTORIZACIÓN DE TRABAJO Nº '";
    QTest::newRow("solicitud oficial sin subtareas")
        << true << "  NP000100000001X 0" << "NP" << true << " solicitud de trabajo nª" << "NP"
        << "000100000001X" << "SVUZIZU-R.eda"
        << " {V_MV_CPTETAREAS.NOOFICIAL}=false  AND {V_MV_CPTETAREAS.SUBTAREA}=false "
        << "Titulo=' solicitud de trabajo nª'";
    QTest::newRow("clave vacia, titulo de blancos") << true << "" << "" << false << "   " << "NP" << ""
                                                    << "SVUZIZU-R.eda" << "" << "";
}

void TstImpresionOrdenes::peticiones()
{
    QFETCH(bool, solicitud);
    QFETCH(QString, clave);
    QFETCH(QString, tc);
    QFETCH(bool, oficial);
    QFETCH(QString, titulo);
    QFETCH(QString, tipo);
    QFETCH(QString, numero);
    QFETCH(QString, archivo);
    QFETCH(QString, seleccion);
    QFETCH(QString, formula);
    const ImpresionCliente i = solicitud
        ? ImpresionSolicitud(clave, tc, oficial, titulo, QStringLiteral("/prog"))
        : ImpresionOT(clave, oficial, titulo, QStringLiteral("/prog"));
    QCOMPARE(i.TC, tipo);
    QCOMPARE(i.SucNroLetra, numero);
    QCOMPARE(i.NomRept, "/prog/" + archivo);
    QCOMPARE(i.mFormula, seleccion);
    QCOMPARE(i.OTROSParametros, QStringList { formula });
}

// A task's work order: the "OT" report of the key's voucher. The print data
// holds the task alone, so no selection term names it (a term on the list's
// trimmed code would miss the code stored at its width).
void TstImpresionOrdenes::ordenDeTarea_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("tarea");
    QTest::addColumn<QString>("numero");
    QTest::newRow("una tarea") << "OT  000100000007X 3" << "7" << "000100000007X";
    QTest::newRow("codigo con comilla") << "OT  000200000001A" << " O'K " << "000200000001A";
    QTest::newRow("sin tarea: toda la orden") << "OT  000200000001A" << "" << "000200000001A";
}

void TstImpresionOrdenes::ordenDeTarea()
{
    QFETCH(QString, clave);
    QFETCH(QString, tarea);
    QFETCH(QString, numero);
    const ImpresionCliente i = ImpresionOrdenDeTarea(clave, tarea);
    QCOMPARE(i.TC, QStringLiteral("OT"));
    QCOMPARE(i.SucNroLetra, numero);
    QCOMPARE(i.NomRept, QStringLiteral("OT"));
    QCOMPARE(i.mFormula, QString());
    QCOMPARE(i.OTROSParametros, QStringList { QString() });
}

// The custom printout's SQL file: server, database and the checked task IDs
// in list order; no task gives empty parentheses; what is not a whole number
// never reaches the statement.
void TstImpresionOrdenes::sqlPorte_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("condicion");
    QTest::newRow("tres tareas") << QStringList { "12", "40", "7" } << "12,40,7";
    QTest::newRow("ninguna") << QStringList() << "";
    QTest::newRow("texto inyectado") << QStringList { "5", "1) OR (1=1", " 9 " } << "5,9";
}

void TstImpresionOrdenes::sqlPorte()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, condicion);
    QCOMPARE(TextoSqlPorte("db01", "ERP", ids),
        ("db01\r\nERP\r\nWHERE V_MV_CPTEtareas.ID IN(" + condicion + ")\r\n").toLatin1());
}

// "Imprimir C.Porte Interna" on a fresh install: the shipped folder takes the
// SQL file, the workbook is made from its rows (the checked tasks, in ID
// order, hours as hours) and opened; no error dialog.
void TstImpresionOrdenes::cartaDePorte()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    struct Cierra
    {
        ~Cierra()
        {
            QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
            ModGlobal::BaseDatos().Desconectar();
        }
    } cierra;
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, NOMBRE) "
                                      "VALUES ('OT', '000100000007X', 0, 'Panadería Los Álamos')")));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   3', "
                                      "'ROBERTO DÍAZ')")));
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                          "IDTAREA, DESCRIPCION, IDTECNICO, HORAS) VALUES ('OT', "
                                          "'000100000007X', 0, ?, ?, '   3', ?)"),
            { QStringLiteral("%1").arg(i, 4), QStringLiteral("Tarea %1").arg(i), 45 * i }));
    }
    const tarvisol::db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT ID FROM V_MV_CPTETAREAS ORDER BY ID"));
    QCOMPARE(rs.Filas().size(), 3);
    const QString primera = rs.Filas().at(0).value(0).toString();
    const QString tercera = rs.Filas().at(2).value(0).toString();

    // The program folder as installed: the custom folder beside the program.
    const QString programa = b.carpeta + QStringLiteral("/programa");
    QVERIFY(QDir().mkpath(programa + QStringLiteral("/rpts_personalizados")));
    prueba::Abridor abridor;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "abre");
    prueba::AvisosGuionados avisos;
    const QString libro = programa + QStringLiteral("/rpts_personalizados/CPORTESERV.xls");
    {
        // Without a program for the workbook the operator is told where it is.
        QVERIFY(ImprimePorteServicio({ tercera, primera }, programa));
        QCOMPARE(avisos.mostrados.size(), 1);
        QVERIFY2(avisos.mostrados.first().texto.contains(QDir::toNativeSeparators(libro)),
            qPrintable(avisos.mostrados.first().texto));
        QVERIFY(abridor.abiertos.isEmpty());
        avisos.mostrados.clear();
    }
    const prueba::ProgramaPorDefecto escritorio({ QStringLiteral("application/vnd.ms-excel") });
    QVERIFY(ImprimePorteServicio({ tercera, primera }, programa));
    QVERIFY2(avisos.mostrados.isEmpty(), qPrintable(avisos.mostrados.value(0).texto));
    QCOMPARE(abridor.abiertos, QList<QUrl>({ QUrl::fromLocalFile(libro) }));
    const auto c = prueba::LeeHoja(libro);
    QCOMPARE(c.value("A1").valor, QStringLiteral("Carta de porte interna"));
    QCOMPARE(c.value("A3").valor, QStringLiteral("Orden"));
    QCOMPARE(c.value("A4").valor, QStringLiteral("0001-00000007 X"));
    QCOMPARE(c.value("B4").valor, QStringLiteral("Panadería Los Álamos"));
    QCOMPARE(c.value("C4").valor, QStringLiteral("1"));
    QCOMPARE(c.value("E4").valor, QStringLiteral("ROBERTO DÍAZ"));
    QCOMPARE(c.value("G4").valor, QStringLiteral("00:45"));
    QCOMPARE(c.value("D5").valor, QStringLiteral("Tarea 3"));
    QCOMPARE(c.value("G5").valor, QStringLiteral("02:15"));
    QVERIFY(!c.contains("A6"));
}

void TstImpresionOrdenes::inicioDeLaCartaComoFecha_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("corta"); // the workstation's short date
    for (const QString &m : prueba::motores())
        for (const char *corta : { "dd/MM/yyyy", "M/d/yy", "yy/M/d", "d.M.yyyy" })
            QTest::newRow(qPrintable(m + QStringLiteral(", ") + QLatin1String(corta)))
                << m << QString::fromLatin1(corta);
}

// Each task's estimated start goes into the workbook as that moment, under
// every short date: a day that could be a month, a day above 12, years on
// both sides of 2030, midnight.
void TstImpresionOrdenes::inicioDeLaCartaComoFecha()
{
    QFETCH(QString, motor);
    QFETCH(QString, corta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    struct Cierra
    {
        ~Cierra() { ModGlobal::BaseDatos().Desconectar(); }
    } cierra;
    const prueba::FechaCortaDePrueba cortaDelCaso(corta);
    tarvisol::db::ClsBaseDatos &s = ModGlobal::BaseDatos();
    const QList<QDateTime> inicios { QDateTime(QDate(2026, 3, 5), QTime(9, 30)),
        QDateTime(QDate(2031, 3, 15), QTime(14, 5)), QDateTime(QDate(2029, 12, 13), QTime(0, 0)) };
    QStringList ids;
    for (const QDateTime &inicio : inicios) {
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, "
                                          "IDCOMPLEMENTO, IDTAREA, FECHAESTINICIO) VALUES ('OT', "
                                          "'000100000007X', 0, '   1', ?)"),
            { inicio }));
        ids << s.AbrirRecordset(QStringLiteral("SELECT MAX(ID) FROM V_MV_CPTETAREAS"))
                   .Valor(0)
                   .toString();
    }
    const QString archivo = b.carpeta + QStringLiteral("/CPORTESERV.SQL");
    const QString libro = b.carpeta + QStringLiteral("/CPORTESERV.xls");
    QFile sql(archivo);
    QVERIFY(sql.open(QIODevice::WriteOnly));
    sql.write(TextoSqlPorte(QStringLiteral("servidor"), QStringLiteral("base"), ids));
    sql.close();
    QString error;
    QVERIFY2(EscribeLibroPorte(archivo, libro, &error), qPrintable(error));
    const auto c = prueba::LeeHoja(libro);
    QCOMPARE(c.value("F3").valor, QStringLiteral("Inicio previsto"));
    for (int i = 0; i < inicios.size(); ++i) {
        const QDateTime &inicio = inicios.at(i);
        const prueba::CeldaLibro celda = c.value(QStringLiteral("F%1").arg(4 + i));
        QCOMPARE(celda.tipo, QStringLiteral("n"));
        QVERIFY2(prueba::EsFechaDeLibro(celda, inicio),
            qPrintable(inicio.toString(Qt::ISODate) + QStringLiteral(": ") + celda.valor));
    }
}

void TstImpresionOrdenes::solicitudYDetalle_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("impresion");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QStringList>("ausentes");
    for (const QString &m : prueba::motores()) {
        const QByteArray f = m.toUtf8() + ": ";
        QTest::newRow(f + "la orden en el formulario de solicitud: sus dos tareas")
            << m << "solicitud"
            << QStringList { "Revisión general", "Cambio de aceite", "Total de horas (2 tareas)",
                   "02:00" }
            << QStringList { "La solicitud no tiene tareas." };
        QTest::newRow(f + "el detalle de una tarea: esa tarea sola")
            << m << "detalle 6" << QStringList { "Cambio de aceite", "00:30" }
            << QStringList { "Revisión general", "No hay datos de impresión" };
    }
}

// An order with two tasks saved by the task editor, printed on the request
// form from the work-order list and as the detail of one task from the task
// list: the request lists the order's tasks (the lines the editor writes are
// no sub-tasks), the detail only the lines of the selected task's code.
void TstImpresionOrdenes::solicitudYDetalle()
{
    QFETCH(QString, motor);
    QFETCH(QString, impresion);
    QFETCH(QStringList, esperados);
    QFETCH(QStringList, ausentes);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    struct Cierra
    {
        ~Cierra()
        {
            ClsReportes::InstalaMotor({});
            ModGlobal::BaseDatos().Desconectar();
        }
    } cierra;
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    ModGlobal::UnidadNegocio = QStringLiteral("   1");
    ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    ModGlobal::CarpetaPrograma = b.carpeta + QLatin1Char('/');
    ModGlobal::Reportes() = ClsReportes();
    ModGlobal::Reportes().Carpeta = ModGlobal::CarpetaPrograma;
    QVERIFY(prueba::SiembraTareasYOrdenes(ModGlobal::BaseDatos()));
    prueba::AvisosGuionados avisos;
    const QString orden = QStringLiteral("000100000001X");
    for (const char *tarea : { "5", "6" }) {
        tarvisol::tareas::EditorTarea e;
        e.PonTexto("SUCURSAL", orden.left(4));
        e.PonTexto("NUMERO", orden.mid(4, 8));
        e.PonTexto("LETRA", orden.right(1));
        e.PonTexto("IDCOMPLEMENTO", "0");
        e.PonTexto("CUENTA", "C0001");
        e.PonTexto("IdTarea", tarea);
        e.Campo_Valida("IdTarea");
        e.PonTexto("FECHA", "15/01/26");
        e.PonTexto("CodigoEstado", "1");
        QVERIFY(!e.GrabarTarea(false));
    }
    for (const char *forma : { "OT.RPT", "SVUZIZU-R.eda" }) {
        QFile f(b.carpeta + QLatin1Char('/') + QLatin1String(forma));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    PeticionReporte pedida;
    ClsReportes::InstalaMotor([&](const PeticionReporte &p) {
        pedida = p;
        return ResultadoReporte { true, 0, {} };
    });
    QString definicion;
    if (impresion == QLatin1String("solicitud")) {
        Imprime(ImpresionSolicitud(QStringLiteral("OT  ") + orden, QStringLiteral("OT"), false,
            QStringLiteral("SOLICITUD DE TRABAJO Nº "), b.carpeta));
        definicion = QStringLiteral("SolicitudTrabajo.html");
    } else {
        ImprimeOrdenDeTarea(
            QStringLiteral("OT  ") + orden + QStringLiteral(" 0"), impresion.mid(8));
        definicion = QStringLiteral("OrdenTrabajo.html");
    }
    QVERIFY2(!pedida.archivo.isEmpty(), "no se pidió ningún reporte");
    pedida.archivo = QStringLiteral(TARVISOL_DEFINICIONES "/") + definicion;
    tarvisol::reportes::ReporteLleno r;
    QString error;
    QVERIFY2(tarvisol::reportes::Llena(pedida, r, &error), qPrintable(error));
    QTextDocument documento;
    documento.setHtml(r.cuerpo);
    const QString texto = documento.toPlainText();
    for (const QString &e : esperados)
        QVERIFY2(texto.contains(e), qPrintable("falta \"" + e + "\" en\n" + texto));
    for (const QString &a : ausentes)
        QVERIFY2(!texto.contains(a), qPrintable("sobra \"" + a + "\" en\n" + texto));
}

void TstImpresionOrdenes::subtareasDeAntes_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QVariant>("antes");
    QTest::addColumn<bool>("nueva");
    QTest::addColumn<int>("despues");
    struct Caso
    {
        const char *nombre;
        QVariant antes;
        int despues;
    };
    // Only the text "0" is no sub-task to the request form; a line without
    // the value is none either.
    const Caso casos[] = {
        { "0", QStringLiteral("0"), 0 },
        { "1", QStringLiteral("1"), 1 },
        { "-1", QStringLiteral("-1"), 1 },
        { "True", QStringLiteral("True"), 1 },
        { "S", QStringLiteral("S"), 1 },
        { "2", QStringLiteral("2"), 1 },
        { "1 tras un blanco", QStringLiteral(" 1"), 1 },
        { "0 tras un blanco", QStringLiteral(" 0"), 1 },
        { "False", QStringLiteral("False"), 1 },
        { "vacío", QStringLiteral(""), 0 },
        { "blanco", QStringLiteral(" "), 0 },
        { "nulo", QVariant(), 0 },
    };
    for (const QString &m : prueba::motores()) {
        for (const Caso &c : casos) {
            QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(c.nombre)))
                << m << c.antes << false << c.despues;
            // A text in the server's number column is refused as it is
            // written; "nulo" is then a line written without the value.
            if (m == QLatin1String("sqlite") || c.antes.isNull())
                QTest::newRow(qPrintable(
                    m + QStringLiteral(": ") + QLatin1String(c.nombre) + QStringLiteral(", nueva")))
                    << m << c.antes << true << c.despues;
        }
    }
}

// The schema step that settles the task lines' sub-task flag gives a line
// stored before it (or written after it) the same value on both engines: the
// request form leaves out what it left out before, a line without the value
// is no sub-task, and the line's other columns stay as stored.
void TstImpresionOrdenes::subtareasDeAntes()
{
    QFETCH(QString, motor);
    QFETCH(QVariant, antes);
    QFETCH(bool, nueva);
    QFETCH(int, despues);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    db::ClsBaseDatos &s = b.sesion();
    QString error;
    QVERIFY2(esquema::ActualizaEsquema(s, &error), qPrintable(error));
    const bool sqlite = motor == QLatin1String("sqlite");
    // The column as it was before the step: a text without a default.
    if (!nueva) {
        QVERIFY(s.Ejecutar(sqlite ? QStringLiteral("DROP TRIGGER TR_V_MV_CPTETAREAS_SUBTAREA")
                                  : QStringLiteral("ALTER TABLE V_MV_CPTETAREAS ALTER COLUMN "
                                                   "SUBTAREA DROP DEFAULT")));
        if (!sqlite)
            QVERIFY(s.Ejecutar(s.AdaptarDDL(QStringLiteral(
                "ALTER TABLE V_MV_CPTETAREAS ALTER COLUMN SUBTAREA TYPE {TEXTO(4)} "
                "USING CAST(SUBTAREA AS TEXT)"))));
    }
    const QString orden = QStringLiteral("000100000001X");
    // A new line without the value is one whose writer does not name it.
    const bool sinValor = nueva && antes.isNull();
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, "
                                      "IDCOMPLEMENTO, IDTAREA, DESCRIPCION, HORAS%1) "
                                      "VALUES ('OT', ?, 0, '   5', 'Revisión general', 1.5%2)")
                           .arg(sinValor ? QString() : QStringLiteral(", SUBTAREA"),
                               sinValor ? QString() : QStringLiteral(", ?")),
        sinValor ? QVariantList { orden } : QVariantList { orden, antes }));
    // The request form's own filter, read as the report runner reads it.
    const QString formula = ImpresionSolicitud(QStringLiteral("OT  ") + orden,
        QStringLiteral("OT"), false, QStringLiteral("SOLICITUD DE TRABAJO Nº "), b.carpeta)
                                .mFormula;
    QVariantList valores;
    const QString filtro
        = reportes::LeeFormula(formula).Sql(QStringLiteral("V_MV_CPTETAREAS"), valores);
    QVERIFY2(!filtro.isEmpty(), qPrintable(formula));
    const auto enLaSolicitud = [&] {
        return s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTETAREAS WHERE ")
                + filtro, valores)
            .Valor(0)
            .toInt();
    };
    if (!nueva) {
        // What the form left out stays out; what it kept, if anything, stays.
        const bool blanco = antes.isNull() || antes.toString().trimmed().isEmpty();
        if (!blanco)
            QCOMPARE(enLaSolicitud(), 1 - despues);
        QVERIFY(s.Ejecutar(QStringLiteral("DELETE FROM TARVISOL_ESQUEMA WHERE PASO = 415")));
        QVERIFY2(esquema::ActualizaEsquema(s, &error), qPrintable(error));
    }
    const db::Recordset rs = s.AbrirRecordset(QStringLiteral(
        "SELECT SUBTAREA, IDTAREA, DESCRIPCION, HORAS, COUNT(*) OVER () FROM V_MV_CPTETAREAS"));
    QCOMPARE(rs.Valor(0).toString(), QString::number(despues));
    QCOMPARE(rs.Valor(1).toString(), QStringLiteral("   5"));
    QCOMPARE(rs.Valor(2).toString(), QStringLiteral("Revisión general"));
    QCOMPARE(rs.Valor(3).toDouble(), 1.5);
    QCOMPARE(rs.Valor(4).toInt(), 1);
    QCOMPARE(enLaSolicitud(), 1 - despues);
}

QTEST_MAIN(TstImpresionOrdenes)
#include "tst_impresionordenes.moc"
