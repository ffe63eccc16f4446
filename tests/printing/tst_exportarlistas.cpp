#include "support/LeeLibro.h"

#include "printing/ExportarListas.h"
#include "support/AbridorDePrueba.h"
#include "support/AvisosGuionados.h"
#include "support/ProgramaPorDefecto.h"

#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// A list with texts that HTML would take for markup, a hidden amount column
// and a second row that is not ticked.
void llena(QTreeWidget &lista)
{
    lista.setColumnCount(3);
    lista.setHeaderLabels({ " Cliente ", "Asunto", "Importe" });
    lista.setColumnWidth(0, 120);
    lista.setColumnWidth(1, 90);
    lista.setColumnHidden(2, true);
    auto *a = new QTreeWidgetItem(&lista, QStringList { "A<B & \"C\"", "", "10,50" });
    a->setCheckState(0, Qt::Checked);
    auto *b = new QTreeWidgetItem(&lista, QStringList { "Peña 'uno' > 2", "  ", "x>y</TD>" });
    b->setCheckState(0, Qt::Unchecked);
}

} // namespace

using prueba::Abridor;

class TstExportarListas : public QObject
{
    Q_OBJECT

private slots:
    void paginaComoElArchivoDeReferencia();
    void celda_data();
    void celda();
    void espacios_data();
    void espacios();
    void extension_data();
    void extension();
    void titulos();
    void libroDeLaLista_data();
    void libroDeLaLista();
    void archivoQueNoSePuedeEscribir();
    void sinProgramaDiceDonde();
};

// The page of a small list, byte for byte: every column by index (the hidden
// one too), texts escaped, CR LF line ends; a whole page with its title and
// character set that an XML reader takes without a fault.
void TstExportarListas::paginaComoElArchivoDeReferencia()
{
    QTreeWidget lista;
    llena(lista);
    lista.header()->moveSection(1, 0); // a dragged column keeps its index on the page
    QTemporaryDir dir;
    const QString ruta = dir.filePath("lista.htm");
    QVERIFY(ModExportarExcel::EscribeHtml(ruta, ModExportarExcel::DeLista(&lista),
        ModExportarExcel::TituloOrdenes("&Pendientes")));
    QFile escrito(ruta);
    QFile referencia(QFINDTESTDATA("datos/lista-ordenes.htm"));
    QVERIFY(escrito.open(QIODevice::ReadOnly));
    QVERIFY(referencia.open(QIODevice::ReadOnly));
    const QByteArray pagina = escrito.readAll();
    QCOMPARE(pagina, referencia.readAll());

    QXmlStreamReader x(pagina);
    QStringList celdas;
    QString titulo;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("title"))
            titulo = x.readElementText();
        else if (x.isStartElement() && x.name() == QLatin1String("td"))
            celdas << x.readElementText();
    }
    QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
    QCOMPARE(titulo, QStringLiteral("Ordenes de Trabajo (Pendientes)"));
    QCOMPARE(celdas,
        QStringList({ "A<B & \"C\"", QString(QChar(0xa0)), "10,50", "Peña 'uno' > 2",
            QString(QChar(0xa0)), "x>y</TD>" }));
}

// With no program for the type on the desktop, the export says where the
// file was written.
void TstExportarListas::sinProgramaDiceDonde()
{
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    QString ruta;
    prueba::AvisosGuionados avisos;
    {
        prueba::ProgramaPorDefecto escritorio({ QStringLiteral("text/plain") });
        QTreeWidget lista;
        llena(lista);
        ruta = ModExportarExcel::ExportarListView(&lista, true, false);
    }
    qputenv("TMPDIR", antes);
    QVERIFY(QFile::exists(ruta));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().texto.contains(QDir::toNativeSeparators(ruta)));
}

// A cell's text on the page: one reference per character outside ASCII,
// also for a character past U+FFFF (two halves in the list's text), and an
// XML reader gets the text back as it stood.
void TstExportarListas::celda_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("escrita"); // the cell as the page holds it
    QTest::addColumn<QString>("leida"); // the cell as a reader of the page gets it
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("marcas") << "a<b&c" << "a&lt;b&amp;c" << "a<b&c";
    QTest::newRow("eñe") << "Peña" << "Pe&#241;a" << "Peña";
    QTest::newRow("más allá de U+FFFF") << "OK " + emoji << "OK &#128512;" << "OK " + emoji;
    QTest::newRow("dos seguidos") << emoji + emoji << "&#128512;&#128512;" << emoji + emoji;
    QTest::newRow("mitad sin su par") << "a" + QString(QChar(0xD83D)) + "b"
                                      << "a&#65533;b" << "a" + QString(QChar(0xFFFD)) + "b";
}

void TstExportarListas::celda()
{
    QFETCH(QString, texto);
    QFETCH(QString, escrita);
    QFETCH(QString, leida);
    ModExportarExcel::ListaHtml lista;
    lista.titulos << "Cliente";
    lista.filas << QStringList { texto };
    const QStringList pagina = ModExportarExcel::PaginaHtml(lista, "Listado");
    QVERIFY(pagina.contains("<tr><td>" + escrita + "</td></tr>"));
    QXmlStreamReader x(pagina.join("\r\n"));
    QString celda;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("td"))
            celda = x.readElementText();
    }
    QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
    QCOMPARE(celda, leida);
}

void TstExportarListas::espacios_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("texto");
    QTest::newRow("uno sin punto y coma") << 1 << "&nbsp";
    QTest::newRow("ninguno") << 0 << "";
    QTest::newRow("negativo") << -2 << "";
    QTest::newRow("tres") << 3 << "&nbsp;&nbsp;&nbsp;";
}

void TstExportarListas::espacios()
{
    QFETCH(int, n);
    QFETCH(QString, texto);
    QCOMPARE(ModExportarExcel::EspaciosHtml(n), texto);
}

void TstExportarListas::extension_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("sin extension") << "/t/lista" << ".htm" << "/t/lista.htm";
    QTest::newRow("htm en mayusculas") << "/t/LISTA.HTM" << ".htm" << "/t/LISTA.HTM";
    QTest::newRow("html") << "/t/lista.html" << ".htm" << "/t/lista.html.htm";
    QTest::newRow("xls para el boton html") << "/t/lista.xls" << ".htm" << "/t/lista.xls";
    QTest::newRow("planilla sin extension") << "/t/np" << ".xls" << "/t/np.xls";
}

void TstExportarListas::extension()
{
    QFETCH(QString, nombre);
    QFETCH(QString, extension);
    QFETCH(QString, resultado);
    QCOMPARE(ModExportarExcel::NombreConExtension(nombre, extension), resultado);
}

void TstExportarListas::titulos()
{
    QCOMPARE(ModExportarExcel::TituloOrdenes("&Finalizadas"), QStringLiteral("Ordenes de Trabajo (Finalizadas)"));
    QCOMPARE(ModExportarExcel::TituloSolicitudes("&Todas"), QStringLiteral("Notas de Pedido(Todas)"));
}

// The spreadsheet of a list: visible columns in display order, the hidden
// amount never; all rows or only the ticked ones; the preview lays the
// sheet out on landscape pages and opens it in its page view.
void TstExportarListas::libroDeLaLista_data()
{
    QTest::addColumn<bool>("soloTildados");
    QTest::addColumn<bool>("vistaPrevia");
    QTest::newRow("todas las filas") << false << true;
    QTest::newRow("solo tildadas") << true << true;
    QTest::newRow("sin vista previa") << false << false;
}

void TstExportarListas::libroDeLaLista()
{
    QFETCH(bool, soloTildados);
    QFETCH(bool, vistaPrevia);
    QTemporaryDir dir;
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    Abridor abridor;
    QDesktopServices::setUrlHandler("file", &abridor, "abre");

    QTreeWidget lista;
    llena(lista);
    lista.header()->moveSection(1, 0);
    prueba::AvisosGuionados avisos;
    prueba::ProgramaPorDefecto escritorio(prueba::ProgramaPorDefecto::Exportaciones());
    const QString ruta = ModExportarExcel::ExportarListView(&lista, vistaPrevia, soloTildados);
    QDesktopServices::unsetUrlHandler("file");
    qputenv("TMPDIR", antes);

    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(ruta.endsWith(".xlsx"));
    QCOMPARE(abridor.abiertos, QList<QUrl>({ QUrl::fromLocalFile(ruta) }));
    const auto c = prueba::LeeHoja(ruta);
    QCOMPARE(c.value("A1").valor, QStringLiteral("Asunto"));
    QCOMPARE(c.value("B1").valor, QStringLiteral("Cliente"));
    // Row 2 stays empty; the items start on row 3.
    QVERIFY(!c.contains("A2") && !c.contains("B2"));
    QCOMPARE(c.value("B3").valor, QStringLiteral("A<B & \"C\""));
    QVERIFY(!c.contains("C1") && !c.contains("C3"));
    QCOMPARE(c.value("B4").valor, soloTildados ? QString() : QStringLiteral("Peña 'uno' > 2"));
    const QByteArray hoja = prueba::ParteDeZip(ruta, "xl/worksheets/sheet1.xml");
    QCOMPARE(hoja.contains("orientation=\"landscape\""), vistaPrevia);
    QCOMPARE(hoja.contains("view=\"pageLayout\""), vistaPrevia);
}

// A page that cannot be written says why.
void TstExportarListas::archivoQueNoSePuedeEscribir()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!ModExportarExcel::EscribeHtml(dir.filePath("no/existe/lista.htm"), {}, "t", &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TstExportarListas)
#include "tst_exportarlistas.moc"
