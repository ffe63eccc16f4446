#include "printing/ImpresionOrdenes.h"

#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::impresion;

// The customer printouts of a work order and of a request: the form of the
// program folder, the voucher's selection after the task filters, the title
// formula; and how a run that fails is told.
class TstImpresionOrdenes : public QObject
{
    Q_OBJECT

private slots:
    void init() { ModGlobal::ReiniciaProceso(); }
    void cleanup()
    {
        ClsReportes::InstalaMotor({});
        ModGlobal::ReiniciaProceso();
    }

    void peticiones_data();
    void peticiones();
    void imprime();
};

void TstImpresionOrdenes::peticiones_data()
{
    QTest::addColumn<bool>("solicitud");
    QTest::addColumn<QString>("clave"); // the order number for a work order
    QTest::addColumn<QString>("tc");
    QTest::addColumn<bool>("oficial");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("seleccion");
    QTest::addColumn<QString>("formula");

    const QString ot = QStringLiteral(
        " {V_MV_CPTE.TC} = 'OT' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000007X' AND "
        "{V_MV_CPTE.IDCOMPLEMENTO} = 0");
    QTest::newRow("orden oficial sin titulo")
        << false << "000100000007X"
        << "" << true << ""
        << "VUZIZU-R.eda"
        << " {V_MV_CPTETAREAS.NoOficial}=false  AND " + ot << "";
    QTest::newRow("borrador con titulo") << false << "000100000007X"
                                         << "" << false << "BORRADOR DE OT"
                                         << "VUZIZU-R.eda" << ot << "Titulo='BORRADOR DE OT'";
    QTest::newRow("orden en el formulario de solicitud")
        << true << "OT  000100000007X"
        << "OT" << false << "SOLICITUD DE TRABAJO Nº "
        << "SVUZIZU-R.eda"
        << " {V_MV_CPTETAREAS.SUBTAREA}=false  AND " + ot << "Titulo='SOLICITUD DE TRABAJO Nº '";
    QTest::newRow("autorizacion: tipo vacio es NP")
        << true << "NP  000300000009A"
        << "" << true << "AUTORIZACIÓN DE TRABAJO Nº "
        << "SVUZIZU-R.eda"
        << " {V_MV_CPTETAREAS.NOOFICIAL}=false  AND  {V_MV_CPTE.TC} = 'NP' AND "
           "{V_MV_CPTE.IDCOMPROBANTE} = '000300000009A' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0"
        << "Titulo='AUTORIZACIÓN DE TRABAJO Nº '";
    QTest::newRow("solicitud oficial sin subtareas")
        << true << "  NP000100000001X 0"
        << "NP" << true << " solicitud de trabajo nª"
        << "SVUZIZU-R.eda"
        << " {V_MV_CPTETAREAS.NOOFICIAL}=false  AND {V_MV_CPTETAREAS.SUBTAREA}=false  AND  "
           "{V_MV_CPTE.TC} = 'NP' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000001X' AND "
           "{V_MV_CPTE.IDCOMPLEMENTO} = 0"
        << "Titulo=' solicitud de trabajo nª'";
    QTest::newRow("clave vacia") << true << ""
                                 << "" << false << "   "
                                 << "SVUZIZU-R.eda"
                                 << " {V_MV_CPTE.TC} = 'NP' AND {V_MV_CPTE.IDCOMPROBANTE} = '' AND "
                                    "{V_MV_CPTE.IDCOMPLEMENTO} = 0"
                                 << "";
}

void TstImpresionOrdenes::peticiones()
{
    QFETCH(bool, solicitud);
    QFETCH(QString, clave);
    QFETCH(QString, tc);
    QFETCH(bool, oficial);
    QFETCH(QString, titulo);
    QFETCH(QString, archivo);
    QFETCH(QString, seleccion);
    QFETCH(QString, formula);
    const PeticionReporte p = solicitud
        ? PeticionSolicitud(clave, tc, oficial, titulo, QStringLiteral("/prog"))
        : PeticionOT(clave, oficial, titulo, QStringLiteral("/prog"));
    QCOMPARE(p.archivo, "/prog/" + archivo);
    QCOMPARE(p.formulaSeleccion, seleccion);
    QCOMPARE(p.formulas.value(0), formula);
}

// A missing form is named; a failing run offers Retry, which runs it again.
void TstImpresionOrdenes::imprime()
{
    QTemporaryDir carpeta;
    qputenv("TEMP", "x");
    qputenv("TMP", carpeta.path().toUtf8());
    prueba::AvisosGuionados avisos;
    const PeticionReporte p
        = PeticionOT(QStringLiteral("000100000007X"), true, QString(), carpeta.path());
    int corridas = 0;
    ClsReportes::InstalaMotor([&](const PeticionReporte &) {
        return ++corridas == 1 ? ResultadoReporte { false, 20545, "sin impresora" }
                               : ResultadoReporte { true, 0, {} };
    });
    Imprime(p);
    QCOMPARE(corridas, 0);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.first().texto, "No se encuentra el Formulario " + p.archivo);

    QFile form(p.archivo);
    QVERIFY(form.open(QIODevice::WriteOnly));
    form.close();
    avisos.mostrados.clear();
    avisos.respuestas << vb::vbRetry;
    Imprime(p);
    QCOMPARE(corridas, 2);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.contains("sin impresora"));
}

QTEST_MAIN(TstImpresionOrdenes)
#include "tst_impresionordenes.moc"
