#include "printing/printdata/FilasAuxiliares.h"
#include "printing/reportes/FormulaSeleccion.h"
#include "printing/reportes/MotorReportes.h"
#include "printing/reportes/SalidaReporte.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/TextoDePdf.h"
#include "LeeLibro.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol;
using namespace tarvisol::reportes;

// The report renderer: selection formulas read into bound SQL per table,
// formula assignments, and every shipped definition filled from a fixture
// and written as PDF (its text read back, its pages turned into pictures).
class TstMotorReportes : public QObject
{
    Q_OBJECT

private slots:
    void formulas_data();
    void formulas();
    void asignacionesYOrden();
    void definiciones_data();
    void definiciones();
    void definicionNoValida();
    void partesIncluidas();
    void formatosDeArchivo_data();
    void formatosDeArchivo();
};

void TstMotorReportes::formulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("valores");
    QTest::addColumn<bool>("ok");

    const QString ot = QStringLiteral(
        " {V_MV_CPTE.TC} = 'OT' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000007X' AND "
        "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = 'PC|ana'");
    QTest::newRow("voucher terms on the header table")
        << ot << "v_mv_cpte" << "TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"
        << QVariantList { "OT", "000100000007X", 0 } << true;
    QTest::newRow("the print table term apart, its field renamed")
        << ot << "AUX_MV_CPTE" << "CLAVEMAQUINA = ?" << QVariantList { "PC|ana" } << true;
    QTest::newRow("parenthesised terms and lower-case names")
        << "({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '1' )"
        << "V_MV_CPTE" << "tc = ? AND IDCOMPROBANTE = ?" << QVariantList { "OT", "1" } << true;
    QTest::newRow("a false flag") << " {V_MV_CPTETAREAS.NoOficial}=false "
                                  << "V_MV_CPTETAREAS" << "NoOficial = ?" << QVariantList { 0 }
                                  << true;
    QTest::newRow("a quote inside a value stays a value")
        << "{V_MV_CPTE.NOMBRE} = 'x'' OR 1=1 --'" << "V_MV_CPTE" << "NOMBRE = ?"
        << QVariantList { "x' OR 1=1 --" } << true;
    QTest::newRow("or within one table")
        << "{A.X} = 'a' OR NOT {A.Y} <> 2" << "A" << "(X = ? OR NOT (Y <> ?))"
        << QVariantList { "a", 2 } << true;
    QTest::newRow("a table the formula does not name") << ot << "C_MV_CPTE" << ""
                                                       << QVariantList {} << true;
    QTest::newRow("empty formula") << "   " << "A" << "" << QVariantList {} << true;
    QTest::newRow("one term over two tables")
        << "{A.X} = 'a' OR {B.Y} = 'b'" << "A" << "" << QVariantList {} << false;
    QTest::newRow("comparison without value") << "{A.X} = " << "A" << "" << QVariantList {}
                                              << false;
    QTest::newRow("field name that is no identifier")
        << "{A.X;DROP TABLE A} = 1" << "A" << "" << QVariantList {} << false;
    QTest::newRow("text not closed") << "{A.X} = 'abc" << "A" << "" << QVariantList {} << false;
}

void TstMotorReportes::formulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, tabla);
    QFETCH(QString, sql);
    QFETCH(QVariantList, valores);
    QFETCH(bool, ok);
    const FormulaSeleccion f = LeeFormula(formula);
    QCOMPARE(f.ok, ok);
    if (!ok) {
        QVERIFY(!f.error.isEmpty());
        return;
    }
    QVariantList v;
    QCOMPARE(f.Sql(tabla, v, { { QStringLiteral("USUARIO"), QStringLiteral("CLAVEMAQUINA") } }), sql);
    QCOMPARE(v, valores);
}

// Assignments as voucher printing writes them; sort fields with their sign.
void TstMotorReportes::asignacionesYOrden()
{
    const QMap<QString, QString> a = LeeAsignaciones({ QStringLiteral("NombreEmpresa = 'ACME SA'"),
        QStringLiteral("Telefono= 'Telefono:4444'"), QString(), QStringLiteral("Titulo=''"),
        QStringLiteral("Nota='O'Brien'"), QStringLiteral("sin igual") });
    QCOMPARE(a.value("NOMBREEMPRESA"), "ACME SA");
    QCOMPARE(a.value("TELEFONO"), "Telefono:4444");
    QVERIFY(a.contains("TITULO"));
    QCOMPARE(a.value("TITULO"), QString());
    QCOMPARE(a.value("NOTA"), "O'Brien");
    QCOMPARE(a.size(), 4);

    const QList<CampoOrden> o = LeeOrden({ QStringLiteral("+{V_Mv_CpteInsumos.Id}"),
        QStringLiteral("-{AUX.FECHA}"), QString(), QStringLiteral("{X.Y; DROP}") });
    QCOMPARE(o.size(), 2);
    QCOMPARE(o[0].tabla, "V_MV_CPTEINSUMOS");
    QCOMPARE(o[0].campo, "Id");
    QVERIFY(!o[0].descendente);
    QVERIFY(o[1].descendente);
}

namespace {

bool ejecuta(db::ClsBaseDatos &s, const QString &sql, const QVariantList &v = {})
{
    if (s.Ejecutar(sql, v))
        return true;
    qWarning() << sql << s.Errors().PrimeraDescripcion(QString());
    return false;
}

bool llenaFixture(db::ClsBaseDatos &s)
{
    const QDateTime dia(QDate(2026, 3, 2), QTime(9, 0));
    bool ok = true;
    auto cpte = [&](const char *tc, const char *id, const char *nombre, double importe) {
        ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                          "SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, IMPORTE, "
                                          "COMENTARIOS, IDVENDEDOR, Transporte) VALUES (?, ?, 0, ?, ?, ?, "
                                          "?, 'C001', ?, ?, 'Comentario del cliente', '1', '12')"),
                   { tc, id, QString(id).left(4), QString(id).mid(4, 8), QString(id).right(1), dia, nombre,
                       importe });
    };
    cpte("OT", "000100000007X", "Panadería Los Álamos", 0);
    cpte("NP", "000100000003X", "Clínica del Sur", 0);
    cpte("FC", "000200000055A", "Ferretería Norte", 1815.5);
    for (int i = 1; i <= 45; ++i) {
        ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                          "SECUENCIA, IDTAREA, DESCRIPCION, IDTECNICO, HORAS, NOOFICIAL, "
                                          "DESCRIPCIONADICIONAL) VALUES ('OT', '000100000007X', 0, ?, 'T01', "
                                          "?, 'JP', 1.5, ?, ?)"),
                   { i, QStringLiteral("Revisión del horno %1").arg(i), i == 2 ? 1 : 0,
                       i == 1 ? QStringLiteral("Cambiar la junta de la puerta") : QString() });
    }
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                      "SECUENCIA, IDTAREA, DESCRIPCION, IDTECNICO, HORAS, NOOFICIAL) "
                                      "VALUES ('OT', '000100000007X', 0, 46, 'T07', "
                                      "'Limpieza de quemadores', 'JP', 0, 0)"));
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                      "SECUENCIA, IDTAREA, DESCRIPCION, HORAS) VALUES ('NP', "
                                      "'000100000003X', 0, 1, 'T02', 'Cambio de filtros', 2)"));
    auto insumo = [&](const char *tc, const char *id, int sec, const char *art, const char *desc,
                      double cant, double precio) {
        ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                          "SECUENCIA, IDARTICULO, DESCRIPCION, CANTIDAD, PRECIO, IMPORTE) "
                                          "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?)"),
                   { tc, id, sec, art, desc, cant, precio, cant * precio });
    };
    insumo("OT", "000100000007X", 1, "RES-10", "Resistencia 10 kW", 2, 0);
    insumo("FC", "000200000055A", 1, "TOR-8", "Tornillo 8 mm", 100, 3.155);
    insumo("FC", "000200000055A", 2, "MAR-1", "Martillo", 3, 500);
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                      "SECUENCIA, OBSERVACION) VALUES ('FC', '000200000055A', 0, 1, "
                                      "'Entregar por la tarde')"));
    // The print data of this program session, as its runs write it, and a row
    // that another instance of the program under the same key wrote.
    const QString sesion = tarvisol::impresion::SesionImpresion();
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, SESION, TC, IDCOMPROBANTE, "
                                      "IDCOMPLEMENTO, TIPO, COLUMNA1, COLUMNA2, COLUMNA3, COLUMNA4, "
                                      "COLUMNA8, COLUMNA9, COLUMNA10, COLUMNA11) VALUES ('PC|ANA', ?, 'CB', "
                                      "'000100000020X', 0, '1', '05/03/2026', 'FC-000200000055A', "
                                      "'250,00', 'Caja', '250,00', '1815,50', '   1', '1565,50')"),
                   { sesion });
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO AUX_MV_CPTE (USUARIO, SESION, TC, IDCOMPROBANTE, "
                                      "IDCOMPLEMENTO, TIPO, COLUMNA4, COLUMNA5, COLUMNA6, COLUMNA7, "
                                      "COLUMNA8, COLUMNA10) VALUES ('PC|ANA', ?, 'CB', '000100000020X', 0, '1', "
                                      "'Valores a depositar(Propio)', 'CH-0012 (20/12345678/9)', "
                                      "'007-Banco Galicia', '15/04/2026', '400,00', '   1'), ('PC|ANA', ?, "
                                      "'CB', '000100000020X', 0, '1', 'Visa(Propio)', 'CUP77', "
                                      "'Socio: 4455', ' Nº Cuotas 3', '300,13', '   1'), ('PC|ANA', "
                                      "'otra-sesion', 'CB', '000100000020X', 0, '1', 'Otra instancia', "
                                      "'', '', '', '999,99', '   1')"),
                   { sesion, sesion });
    for (int i = 1; i <= 2; ++i) {
        ok = ok && ejecuta(s, QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, FECHA, IDARTICULO, "
                                          "CANTIDAD) VALUES ('IR', '000100000004X', ?, ?, ?)"),
                   { dia, QStringLiteral("ART-%1").arg(i), i * 5 });
    }
    ok = ok && ejecuta(s, QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, "
                                      "FECHA, CUENTA, NOMBRE, IMPORTE) VALUES ('FCC', '000300000012A', "
                                      "'0003', '00000012', 'A', ?, 'P010', 'Distribuidora Oeste', 999.9)"),
                   { dia });
    for (int i = 1; i <= 2; ++i) {
        ok = ok && ejecuta(s, QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, "
                                          "SECUENCIA, CUENTA, FECHA, Mes_Operativo, \"numero asiento\", "
                                          "Detalle, Importe) VALUES ('FC', '0002', '00000055', 'A', ?, "
                                          "?, ?, 3, 17, ?, ?)"),
                   { i, i == 1 ? "1.1.01" : "4.1.01", dia, i == 1 ? "Deudores por ventas" : "Ventas",
                       i == 1 ? 1815.5 : -1815.5 });
    }
    return ok;
}

} // namespace

namespace {

struct Caso
{
    const char *nombre;
    QString definicion;
    QString formula;
    QStringList subreportes;
    QStringList esperados;
    QStringList ausentes;
    int paginas; // at least
};

} // namespace

void TstMotorReportes::definiciones_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("definicion");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("subreportes");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QStringList>("ausentes");
    QTest::addColumn<int>("paginas");

    const QList<Caso> casos {
        { "work order, official tasks, over pages", "OrdenTrabajo.html",
            " {V_MV_CPTETAREAS.NoOficial}=false  AND  {V_MV_CPTE.TC} = 'OT' AND "
            "{V_MV_CPTE.IDCOMPROBANTE} = '000100000007X' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 AND "
            "{Aux_MV_CPte.USUARIO} = 'PC|ANA'",
            {},
            { "Servicios Tarvisol SA", "ORDEN DE TRABAJO", "Panadería Los Álamos",
                "Revisión del horno 45", "Cambiar la junta de la puerta", "Resistencia 10 kW", "Página 2 de", "66,00", "BORRADOR" },
            { "Revisión del horno 2 " }, 2 },
        { "a task's work order: that task only", "OrdenTrabajo.html",
            " {V_MV_CPTETAREAS.IDTAREA} = 'T07'  AND  {V_MV_CPTE.TC} = 'OT' AND "
            "{V_MV_CPTE.IDCOMPROBANTE} = '000100000007X' AND {V_MV_CPTE.IDCOMPLEMENTO} = 0 AND "
            "{Aux_MV_CPte.USUARIO} = 'PC|ANA'",
            {}, { "ORDEN DE TRABAJO", "Panadería Los Álamos", "Limpieza de quemadores", "Página 1 de 1" },
            { "Revisión del horno" }, 1 },
        { "work request", "SolicitudTrabajo.html",
            " {V_MV_CPTE.TC} = 'NP' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000003X'", {},
            { "BORRADOR 0001-00000003", "Cambio de", "T02", "Clínica del Sur" }, { "Panadería" }, 1 },
        { "invoice with its observations sub-report", "Comprobante.html",
            " {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000200000055A'",
            { "RP_CpteObs" },
            { "Ferretería Norte", "Tornillo 8 mm", "1.815,50", "Entregar por la tarde" }, {}, 1 },
        { "invoice without the sub-report", "Comprobante.html",
            "{V_MV_CPTE.IDCOMPROBANTE} = '000200000055A' AND {V_MV_CPTE.TC} = 'FC'", {},
            { "Martillo" }, { "Entregar por la tarde" }, 1 },
        { "receipt from the print table", "Recibo.html",
            " {AUX_MV_CPTE.TC} = 'CB' AND  {AUX_MV_CPTE.IDCOMPROBANTE} = '000100000020X' AND "
            "{AUX_MV_CPTE.IDCOMPLEMENTO} = 0 AND  {AUX_MV_CPTE.USUARIO} = 'PC|ANA'",
            {}, { "FC-000200000055A", "Caja", "1565,50", "Pago de la factura", "250,00", "CUP77", "300,13" },
            { "Otra instancia" }, 1 },
        { "receipt of another workstation: no data", "Recibo.html",
            " {AUX_MV_CPTE.TC} = 'CB' AND {AUX_MV_CPTE.USUARIO} = 'OTRO|PUESTO'", {},
            { "No hay datos de impresión" }, {}, 1 },
        { "stock movement", "Stock.html",
            " {V_MV_STOCK.TC} = 'IR' AND {V_MV_STOCK.IDCOMPROBANTE} = '000100000004X' ", {},
            { "MOVIMIENTO DE STOCK", "ART-1", "ART-2", "10,00" }, {}, 1 },
        { "purchase voucher", "Compras.html",
            "{C_MV_CPTE.IDCOMPROBANTE} = '000300000012A' AND {C_MV_CPTE.TC} = 'FCC'", {},
            { "Distribuidora Oeste", "999,90" }, {}, 1 },
        { "accounting entry", "Asiento.html",
            "{MV_ASIENTOS.TC} = 'FC' AND {MV_ASIENTOS.SUCURSAL} = '0002' AND {MV_ASIENTOS.NUMERO} = "
            "'00000055' AND {MV_ASIENTOS.LETRA} = 'A' AND {MV_ASIENTOS.MES_OPERATIVO} = 3 AND "
            "{MV_ASIENTOS.NUMEROASIENTO} = 17",
            {}, { "Asiento 17", "Deudores por ventas", "-1.815,50" }, {}, 1 },
    };
    for (const QString &motor : prueba::motores()) {
        for (const Caso &c : casos) {
            QTest::newRow(qPrintable(motor + QStringLiteral(": ") + QLatin1String(c.nombre)))
                << motor << c.definicion << c.formula << c.subreportes << c.esperados << c.ausentes
                << c.paginas;
        }
    }
}

void TstMotorReportes::definiciones()
{
    QFETCH(QString, motor);
    QFETCH(QString, definicion);
    QFETCH(QString, formula);
    QFETCH(QStringList, subreportes);
    QFETCH(QStringList, esperados);
    QFETCH(QStringList, ausentes);
    QFETCH(int, paginas);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    struct Cierra
    {
        ~Cierra() { ModGlobal::BaseDatos().Desconectar(); }
    } cierra;
    QVERIFY(llenaFixture(ModGlobal::BaseDatos()));

    PeticionReporte p;
    p.archivo = QStringLiteral(TARVISOL_DEFINICIONES "/") + definicion;
    p.formulaSeleccion = formula;
    p.parametros = { QStringLiteral("NombreEmpresa = 'Servicios Tarvisol SA'"),
        QStringLiteral("Direccion = 'Av. Siempre Viva 742  1 B'"), QStringLiteral("CUIT= 'CUIT:30-1'"),
        QStringLiteral("Prm_Concepto = 'Pago de la factura'"), QStringLiteral("Prm_ImporteCpte = '250'") };
    p.formulas.insert(0, QStringLiteral("Titulo='BORRADOR'"));
    for (const QString &s : subreportes)
        p.subreportes.append({ s, QString(), true });
    p.destino = PeticionReporte::Destino::Archivo;
    p.archivoSalida = b.carpeta + QStringLiteral("/reporte.pdf");
    const ResultadoReporte r = reportes::Ejecuta(p);
    QVERIFY2(r.ok, qPrintable(r.descripcion));
    const QString texto = prueba::TextoDePdf(p.archivoSalida);
    for (const QString &e : esperados)
        QVERIFY2(texto.contains(e), qPrintable("falta \"" + e + "\" en\n" + texto));
    for (const QString &a : ausentes)
        QVERIFY2(!texto.contains(a), qPrintable("sobra \"" + a + "\""));

    // The pages as pictures, to be looked at (kept when the environment names
    // a folder for them).
    const QString base = b.carpeta + QStringLiteral("/pagina");
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                 { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), p.archivoSalida, base }),
        0);
    const QStringList png = QDir(b.carpeta).entryList({ QStringLiteral("pagina*.png") });
    QVERIFY2(png.size() >= paginas, qPrintable(QString::number(png.size())));
    const QString guarda = qEnvironmentVariable("TARVISOL_CAPTURAS");
    if (!guarda.isEmpty()) {
        QString etiqueta = QString::fromUtf8(QTest::currentDataTag());
        etiqueta.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        for (const QString &f : png)
            QFile::copy(b.carpeta + QLatin1Char('/') + f, guarda + QLatin1Char('/') + etiqueta + QLatin1Char('-') + f);
    }
}

// A file that is not a definition, or a marker it does not know, is refused
// with the reason, before any query.
void TstMotorReportes::definicionNoValida()
{
    QString error;
    DefinicionReporte::Lee(QStringLiteral("<html>informe</html>"), &error);
    QVERIFY(error.contains(QStringLiteral("@reporte")));
    error.clear();
    DefinicionReporte::Lee(QStringLiteral("<!--@reporte--><!--@fuente V_MV_CPTE;DELETE-->"), &error);
    QVERIFY(error.contains(QStringLiteral("@fuente")));
    error.clear();
    DefinicionReporte::Lee(QStringLiteral("<!--@reporte--><!--@tabla X-->"), &error);
    QVERIFY(error.contains(QStringLiteral("@tabla")));
}

// A shared part stands where its marker is; a missing part, or one named
// with a folder, makes the definition unreadable.
void TstMotorReportes::partesIncluidas()
{
    QTemporaryDir dir;
    auto escribe = [&dir](const char *nombre, const QByteArray &texto) {
        QFile f(dir.filePath(QLatin1String(nombre)));
        return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
    };
    QVERIFY(escribe("Parte.html", "<b>{@NombreEmpresa}</b>\n"));
    QVERIFY(escribe("bien.rpt", "<!--@reporte-->\n<!--@encabezado-->\n<!--@incluye Parte.html-->\n"
                                "<!--@pie-->\npie\n<!--@incluye Parte.html-->\n<!--@cabecera-->\nhola\n"));
    QVERIFY(escribe("falta.rpt", "<!--@reporte-->\n<!--@encabezado-->\n<!--@incluye Otra.html-->\n"));
    QVERIFY(escribe("carpeta.rpt", "<!--@reporte-->\n<!--@pie-->\n<!--@incluye ../Parte.html-->\n"));
    QString error;
    const DefinicionReporte d = DefinicionReporte::LeeArchivo(dir.filePath("bien.rpt"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(d.encabezado.trimmed(), QStringLiteral("<b>{@NombreEmpresa}</b>"));
    QCOMPARE(d.pie.trimmed(), QStringLiteral("pie\n<b>{@NombreEmpresa}</b>"));
    QCOMPARE(d.cabecera.trimmed(), QStringLiteral("hola"));
    DefinicionReporte::LeeArchivo(dir.filePath("falta.rpt"), &error);
    QVERIFY2(error.contains(QStringLiteral("Otra.html")), qPrintable(error));
    error.clear();
    DefinicionReporte::LeeArchivo(dir.filePath("carpeta.rpt"), &error);
    QVERIFY2(error.contains(QStringLiteral("incluye")), qPrintable(error));
}

// Each export format of the file destination holds the report's header,
// table and texts; the report saved with its data reads back whole and
// still makes the PDF.
void TstMotorReportes::formatosDeArchivo_data()
{
    QTest::addColumn<int>("formato");
    QTest::addColumn<QStringList>("contiene");
    const QStringList todo { "Hoja 1 de 1", "Artículo", "1.234,50", "Año {x}" };
    QTest::newRow("PDF") << int(ClsReportes::FormatoPdf) << todo;
    QTest::newRow("código desconocido: PDF") << 0 << todo;
    QTest::newRow("HTML") << int(ClsReportes::FormatoHtml)
                          << (todo + QStringList { "<table", "<b>Año {x}</b>" });
    QTest::newRow("RTF") << int(ClsReportes::FormatoRtf)
                         << QStringList { "{\\rtf1", "Hoja 1 de 1", "Art\\u237?culo",
                                "{\\b A\\u241?o \\{x\\}}", "\\cell", "1.234,50" };
    QTest::newRow("planilla") << int(ClsReportes::FormatoXls)
                              << QStringList { "A1 s Hoja 1 de 1", "A2 s Artículo", "B2 n 1234.5",
                                     "A3 s 0001", "A4 s Año {x}" };
    QTest::newRow("RPT") << int(ClsReportes::FormatoRpt) << QStringList { "tarvisol-reporte" };
}

void TstMotorReportes::formatosDeArchivo()
{
    QFETCH(int, formato);
    QFETCH(QStringList, contiene);
    PaginasReporte p;
    p.titulo = QStringLiteral("Prueba");
    p.encabezado = QStringLiteral("<p>Hoja {pagina} de {paginas}</p>");
    p.cuerpo = QStringLiteral("<table><tr><td>Artículo</td><td>1.234,50</td></tr>"
                              "<tr><td>0001</td><td></td></tr></table><p><b>Año {x}</b></p>");
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("salida.") + ExtensionDeFormato(formato));
    QString error;
    QVERIFY2(EscribePaginas(p, formato, archivo, &error), qPrintable(error));
    QString texto;
    if (formato == ClsReportes::FormatoXls) {
        const QMap<QString, prueba::CeldaLibro> hoja = prueba::LeeHoja(archivo);
        for (auto it = hoja.cbegin(); it != hoja.cend(); ++it)
            texto += it.key() + QLatin1Char(' ') + it->tipo + QLatin1Char(' ') + it->valor + QLatin1Char('\n');
    } else if (ExtensionDeFormato(formato) == QLatin1String("pdf")) {
        texto = prueba::TextoDePdf(archivo);
    } else {
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        texto = QString::fromUtf8(f.readAll());
    }
    for (const QString &c : contiene)
        QVERIFY2(texto.contains(c), qPrintable(c + QStringLiteral(" en:\n") + texto));
    if (formato != ClsReportes::FormatoRpt)
        return;
    PaginasReporte leidas;
    QVERIFY(LeeReporteConDatos(archivo, leidas, &error));
    QCOMPARE(leidas.encabezado, p.encabezado);
    QCOMPARE(leidas.cuerpo, p.cuerpo);
    QCOMPARE(leidas.titulo, p.titulo);
    const QString pdf = dir.filePath(QStringLiteral("salida.pdf"));
    QVERIFY(EscribePaginas(leidas, ClsReportes::FormatoPdf, pdf, &error));
    QVERIFY(prueba::TextoDePdf(pdf).contains(QStringLiteral("Artículo")));
    QVERIFY(!LeeReporteConDatos(pdf, leidas, &error));
}

QTEST_MAIN(TstMotorReportes)
#include "tst_motorreportes.moc"
