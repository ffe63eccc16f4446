#include "printing/ImpresionOrdenes.h"
#include "printing/PrintRichText.h"
#include "support/TextoDePdf.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {

// `parrafos` paragraphs; with `salto` > 0 a new page before every `salto`-th.
QString observaciones(int parrafos, int salto)
{
    QString html;
    for (int i = 1; i <= parrafos; ++i) {
        const bool nueva = salto > 0 && i > 1 && (i - 1) % salto == 0;
        html += QStringLiteral("<p%2><b>Punto %1.</b> Revisar la bomba del tanque <i>norte</i>, "
                               "cambiar el sello y dejar constancia en la planilla del "
                               "cliente; probar la presión durante diez minutos.</p>")
                    .arg(i)
                    .arg(nueva ? QStringLiteral(" style=\"page-break-before: always\"") : QString());
    }
    return html;
}

} // namespace

// The task observations printed page by page with their headings, rule,
// footer and page numbers.
class TstPrintRichText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void paginas_data();
    void paginas();
    void marco();
    void encabezadosDeTarea();

private:
    QString m_capturas;
    QTemporaryDir m_dir;
};

void TstPrintRichText::initTestCase()
{
    m_capturas = QStringLiteral(TARVISOL_CAPTURAS);
    QVERIFY(QDir().mkpath(m_capturas));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed: the pages cannot be read back");
}

// Every page carries the headings, the footer and its own number; an empty
// text still prints one page; a long text runs on to the next pages.
void TstPrintRichText::paginas_data()
{
    QTest::addColumn<int>("parrafos");
    QTest::addColumn<int>("salto");
    QTest::addColumn<int>("esperadas"); // 0: more than one
    QTest::newRow("texto vacío: una página") << 0 << 0 << 1;
    QTest::newRow("tres páginas") << 9 << 3 << 3;
    QTest::newRow("texto largo") << 50 << 0 << 0;
}

void TstPrintRichText::paginas()
{
    QFETCH(int, parrafos);
    QFETCH(int, salto);
    QFETCH(int, esperadas);
    PrintRichText impresor;
    tarvisol::impresion::DatosTarea tarea;
    tarea.clave = QStringLiteral("OT  000100000042X 0");
    tarea.fecha = QStringLiteral("05/03/2026");
    tarea.cliente = QStringLiteral("  Gómez & Cía  ");
    tarea.idTarea = QStringLiteral("MANT");
    tarea.descripcion = QStringLiteral("Mantenimiento preventivo");
    tarea.tecnico = QStringLiteral("Juan Pérez");
    tarvisol::impresion::PreparaImpresionTarea(impresor, tarea);

    QTextDocument texto;
    texto.setHtml(observaciones(parrafos, salto));
    const QString pdf = m_dir.filePath(QStringLiteral("tarea%1-%2.pdf").arg(parrafos).arg(salto));
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(pdf);
    impresora.setPageSize(QPageSize(QPageSize::A4));
    const int paginas = impresor.Imprimir(texto, impresora);
    if (esperadas == 0) {
        QVERIFY2(paginas > 1, qPrintable(QString::number(paginas)));
        esperadas = paginas;
    }
    QCOMPARE(paginas, esperadas);

    QVERIFY(prueba::TextoDePdf(pdf, esperadas + 1).trimmed().isEmpty());
    for (int pagina = 1; pagina <= esperadas; ++pagina) {
        const QString t = prueba::TextoDePdf(pdf, pagina).simplified();
        QVERIFY2(t.contains(QStringLiteral("OT 000100000042X Fecha: 05/03/2026")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Cliente: Gómez & Cía")));
        QVERIFY(t.contains(QStringLiteral("Tarea: MANT Mantenimiento preventivo")));
        QVERIFY(t.contains(QStringLiteral("Tecnico Asignado: Juan Pérez")));
        QVERIFY2(t.contains(QStringLiteral("Página %1").arg(pagina)), qPrintable(t));
    }
    // The text runs on from page to page, nothing lost at the breaks.
    QString todo;
    for (int pagina = 1; pagina <= esperadas; ++pagina)
        todo += prueba::TextoDePdf(pdf, pagina);
    for (int i = 1; i <= parrafos; ++i)
        QVERIFY2(todo.contains(QStringLiteral("Punto %1.").arg(i)), qPrintable(QString::number(i)));

    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!pdftoppm.isEmpty()) {
        const QString base = m_capturas + QStringLiteral("/tarea%1-%2").arg(parrafos).arg(salto);
        QCOMPARE(QProcess::execute(pdftoppm, { QStringLiteral("-png"), QStringLiteral("-r"),
                                                 QStringLiteral("50"), pdf, base }),
            0);
    }
}

// With all margins 1000 twips the text starts at twice the top margin and
// keeps 1000 twips from the other edges.
void TstPrintRichText::marco()
{
    PrintRichText impresor;
    impresor.MarginTop = impresor.MarginLeft = impresor.MarginRight = impresor.MarginBottom = 1000;
    const PrintRichText::Marco m = impresor.MarcoDePagina(QRectF(0, 0, 11906, 16838));
    QCOMPARE(m.unidad, 1000.0);
    QCOMPARE(m.texto, QRectF(QPointF(1000, 2000), QPointF(10906, 15838)));
    QCOMPARE(m.pagina, QRectF(0, 0, 11906, 16838));
}

// The headings come from the list key's pieces, the type code with its
// blanks; the client is trimmed, the rest kept as typed.
void TstPrintRichText::encabezadosDeTarea()
{
    PrintRichText impresor;
    impresor.MarginBottom = 5;
    tarvisol::impresion::DatosTarea tarea;
    tarea.clave = QStringLiteral("NP  000300000009A 12");
    tarea.fecha = QStringLiteral("01/02/2026");
    tarea.cliente = QStringLiteral(" ACME ");
    tarea.idTarea = QStringLiteral("T1");
    tarea.descripcion = QStringLiteral(" Limpieza");
    tarea.tecnico = QStringLiteral(" Ana ");
    tarvisol::impresion::PreparaImpresionTarea(impresor, tarea);
    QCOMPARE(impresor.Header, QStringLiteral("NP   000300000009A Fecha: 01/02/2026"));
    QCOMPARE(impresor.Header1, QStringLiteral("Cliente: ACME"));
    QCOMPARE(impresor.Header2, QStringLiteral(" Tarea: T1  Limpieza"));
    QCOMPARE(impresor.Footer, QStringLiteral("Tecnico Asignado:  Ana "));
    QCOMPARE(impresor.MarginBottom, 1000L);
}

QTEST_MAIN(TstPrintRichText)
#include "tst_printrichtext.moc"
