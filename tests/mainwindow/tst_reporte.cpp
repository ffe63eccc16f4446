/*
 * Checks how a report request goes from the caller's arguments to the print engine.
 * ArmaPeticionReporte is tried alone, turning arguments and a folder into a request, as is
 * ClsReportes::LeeConexion, which splits the connection text. Reporte is then run whole, with a
 * lambda in place of the engine and scripted answers to the message boxes. The engine and the
 * report folder are shared by the process, so each test that calls Reporte sets the folder itself
 * and cleanup resets the state after every test.
 */
#include "mainwindow/comandos/Reporte.h"
#include "platform/reports/ClsReportes.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::mainwindow;

class TstReporte : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void archivoDelReporte_data();
    void archivoDelReporte();
    void formulasYSubreportes();
    void conexion_data();
    void conexion();
    void carpetaSinInformar();
    void archivoFaltante();
    void llegaAlMotor();
};

// Qt Test calls this after every test function and data row, failed ones included. The engine
// lambdas hold references to locals of their test, so one left installed could be called later
// with those locals gone.
void TstReporte::cleanup()
{
    ClsReportes::InstalaMotor({});
    ModGlobal::ReiniciaProceso();
}

// A name goes to the report folder with ".rpt"; a path is taken as given.
void TstReporte::archivoDelReporte_data()
{
    QTest::addColumn<QString>("carpeta");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("archivo");
    QTest::newRow("carpeta sin barra") << "/prog"
                                       << "OTCliente"
                                       << "/prog/OTCliente.rpt";
    // Gives the same file as the row before: a folder that already ends in a slash gets no second
    // one.
    QTest::newRow("carpeta con barra") << "/prog/"
                                       << "OTCliente"
                                       << "/prog/OTCliente.rpt";
    // The slash makes the name a path, so neither the folder nor ".rpt" is added.
    QTest::newRow("ruta sin extensión") << "/prog"
                                        << "/otra/Listado"
                                        << "/otra/Listado";
    // Backslashes come out as forward slashes; the drive and the extension stay as they were.
    QTest::newRow("ruta de Windows") << "/prog"
                                     << "C:\\r\\L.rpt"
                                     << "C:/r/L.rpt";
}

void TstReporte::archivoDelReporte()
{
    QFETCH(QString, carpeta);
    QFETCH(QString, nombre);
    QFETCH(QString, archivo);
    ArgumentosReporte a;
    a.NombreRep = nombre;
    QCOMPARE(ArmaPeticionReporte(a, carpeta).archivo, archivo);
}

// Formulas left out are not set; the fourth sub-report may bring its formula.
void TstReporte::formulasYSubreportes()
{
    ArgumentosReporte a;
    a.NombreRep = "OTCliente";
    a.Orden = QStringList { "+{V_MV_CPTE.FECHA}", "-{V_MV_CPTE.TC}" };
    a.Formula = "{V_MV_CPTE.CUENTA} = '1'";
    a.gConnString = "DSN=Base1; UID=usr; PWD=x";
    // The place in the list is the formula's number. The nullopt at 2 means left out, while the
    // empty text at 4 is a value, so the keys are 0, 1, 3 and 4 and formula 4 is set to an empty
    // text.
    a.TituloParametro = { QString("t0"), QString("t1"), std::nullopt, QString("t3"), QString() };
    a.SR1 = "Tareas";
    // SR2 is not set and SR3 is only blanks. Neither gives a sub-report, so SR1 and SR4 land at
    // positions 0 and 1.
    a.SR3 = "  ";
    // The bar parts the name from the selection formula.
    a.SR4 = "Detalle|{V_MV_CPTE.TC} = 'OT'";
    const PeticionReporte p = ArmaPeticionReporte(a, "/prog");
    QCOMPARE(p.formulas.keys(), (QList<int> { 0, 1, 3, 4 }));
    QCOMPARE(p.formulas.value(3), QStringLiteral("t3"));
    QCOMPARE(p.formulas.value(4), QString());
    QCOMPARE(p.orden, a.Orden);
    QCOMPARE(p.formulaSeleccion, a.Formula);
    QCOMPARE(p.conexion, a.gConnString);
    QCOMPARE(p.subreportes.size(), 2);
    QCOMPARE(p.subreportes.at(0).nombre, QStringLiteral("Tareas"));
    QVERIFY(p.subreportes.at(0).conConexion);
    QCOMPARE(p.subreportes.at(1).nombre, QStringLiteral("Detalle"));
    QCOMPARE(p.subreportes.at(1).formulaSeleccion, QStringLiteral("{V_MV_CPTE.TC} = 'OT'"));
    QVERIFY(p.subreportes.at(1).conConexion);

    // Without a connection text the report keeps its own, sub-reports too.
    a.gConnString = "  ";
    // Blanks count as no connection: conexion comes out empty, not as two spaces.
    const PeticionReporte sin = ArmaPeticionReporte(a, "/prog");
    QVERIFY(sin.conexion.isEmpty());
    QVERIFY(sin.logon.fuente.isEmpty() && sin.logon.clave.isEmpty());
    QVERIFY(!sin.subreportes.at(0).conConexion);
}

// The parts of the program's report connection text.
void TstReporte::conexion_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("partes");
    QTest::newRow("la del programa")
        << "DSN=Base1; UID=usr; PWD=clave" << QStringList { "Base1", "usr", "clave" };
    // The password runs to the end of the text, so its own semicolon, equals sign and blank are
    // kept.
    QTest::newRow("clave con punto y coma")
        << "DSN=B; UID=u; PWD=a;b= c" << QStringList { "B", "u", "a;b= c" };
    // Keys match in either case, and the blank after the semicolon may be missing.
    QTest::newRow("minúsculas") << "dsn=B;uid=u;pwd=p" << QStringList { "B", "u", "p" };
    // Parts that are not in the text come out empty.
    QTest::newRow("sin punto y coma") << "DSN=Base1" << QStringList { "Base1", "", "" };
}

void TstReporte::conexion()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, partes);
    const ConexionReporte c = ClsReportes::LeeConexion(texto);
    QCOMPARE((QStringList { c.fuente, c.usuario, c.clave }), partes);
}

// A folder of only blanks counts as not set: the run ends after one critical message, which offers
// no retry.
void TstReporte::carpetaSinInformar()
{
    prueba::AvisosGuionados avisos;
    ModGlobal::Reportes().Carpeta = "  ";
    ArgumentosReporte a;
    a.NombreRep = "OTCliente";
    Reporte(a);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).texto,
        QStringLiteral("Se debe informar la Variable pPathSistema$ del Control DLL_Print"));
    QCOMPARE(avisos.mostrados.at(0).botones, int(vb::vbCritical));
    QCOMPARE(avisos.mostrados.at(0).titulo, QStringLiteral("Aviso al operador"));
}

// A report file that is not there is refused with its name; Retry tries again.
void TstReporte::archivoFaltante()
{
    QTemporaryDir dir;
    prueba::AvisosGuionados avisos;
    // Retry looks for the file again, finds none and brings the second message; Ignore then ends
    // the run.
    avisos.respuestas << vb::vbRetry << vb::vbIgnore;
    bool llamado = false;
    ClsReportes::InstalaMotor([&](const PeticionReporte &) {
        llamado = true;
        return ResultadoReporte { true, 0, {} };
    });
    ModGlobal::Reportes().Carpeta = dir.path();
    ArgumentosReporte a;
    a.NombreRep = "NoEsta";
    Reporte(a);
    QVERIFY(!llamado);
    QCOMPARE(avisos.mostrados.size(), 2);
    const auto &m = avisos.mostrados.at(0);
    // The number, the full path and the ending are checked; the wording between them is left open.
    QVERIFY(m.texto.startsWith("Ha ocurrido el siguiente error: 53 "));
    QVERIFY(m.texto.contains(dir.filePath("NoEsta.rpt")));
    QVERIFY(m.texto.endsWith(" ContErr% = 0"));
    QCOMPARE(m.botones, int(vb::vbAbortRetryIgnore | vb::vbCritical));
    QCOMPARE(m.titulo, QStringLiteral("Aviso al operador"));
}

// An existing report reaches the engine with the request built.
void TstReporte::llegaAlMotor()
{
    QTemporaryDir dir;
    // An empty file is enough, since the lambda that stands in for the engine does not read it.
    QFile f(dir.filePath("OTCliente.rpt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    prueba::AvisosGuionados avisos;
    PeticionReporte recibida;
    ClsReportes::InstalaMotor([&](const PeticionReporte &p) {
        // Copied so that the request can be checked once Reporte has returned.
        recibida = p;
        return ResultadoReporte { true, 0, {} };
    });
    ModGlobal::Reportes().Carpeta = dir.path();
    ArgumentosReporte a;
    a.NombreRep = "OTCliente";
    a.gConnString = "DSN=Base1; UID=usr; PWD=clave";
    Reporte(a);
    QVERIFY(avisos.mostrados.isEmpty());
    QCOMPARE(recibida.archivo, dir.filePath("OTCliente.rpt"));
    QCOMPARE(recibida.logon.usuario, QStringLiteral("usr"));
    // The arguments name no destination, so this is the default.
    QVERIFY(recibida.destino == PeticionReporte::Destino::Pantalla);

    // Without an engine the run is refused, never reported as done.
    ClsReportes::InstalaMotor({});
    // The file is still in place, so only the engine is lacking; Abort ends the run after a single
    // message.
    avisos.respuestas << vb::vbAbort;
    Reporte(a);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.at(0).texto.startsWith("Ha ocurrido el siguiente error: 429 "));
}

QTEST_MAIN(TstReporte)
#include "tst_reporte.moc"
