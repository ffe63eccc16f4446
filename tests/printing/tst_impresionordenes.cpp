#include "printing/ImpresionOrdenes.h"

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

QTEST_MAIN(TstImpresionOrdenes)
#include "tst_impresionordenes.moc"
