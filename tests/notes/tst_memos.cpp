#include "notes/AvisoMemo.h"
#include "notes/DetalleMemo.h"
#include "platform/sonido/ClsSonido.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BibliotecasCargadas.h"
#include "support/DiscoQueFalla.h"
#include "support/IdiomaDePrueba.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace tarvisol;

namespace {

const notas::PaginaMemo Pagina { QStringLiteral("/opt/tarvisol/"), QStringLiteral("Tarvisol"),
    QDate(2026, 3, 10) };

qlonglong memo(db::ClsBaseDatos &s, const QString &de, const QString &asunto,
    const QString &mensaje, const QDateTime &fecha = QDateTime(QDate(2026, 3, 9), QTime(8, 5, 7)))
{
    [&] {
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MV_AGENDAMEMO (FECHA, DE, PARA, ASUNTO, "
                                          "MENSAJE) VALUES (?, ?, 'ANA', ?, ?)"),
            { fecha, de, asunto, mensaje }));
    }();
    return s.AbrirRecordset(QStringLiteral("SELECT MAX(ID) AS N FROM MV_AGENDAMEMO"))
        .Numero(QStringLiteral("N"));
}

QByteArray lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString SinLeer = QStringLiteral(
    "SELECT id, De, Asunto, fechaleido FROM MV_AGENDAMEMO WHERE PARA = 'ANA' AND FECHALEIDO IS "
    "NULL ORDER BY ID");

void captura(QWidget &w, const QString &nombre)
{
    QDir().mkpath(QStringLiteral(TARVISOL_CAPTURAS));
    w.grab().save(QStringLiteral(TARVISOL_CAPTURAS "/") + nombre + QStringLiteral(".png"));
}

int sinLeer(db::ClsBaseDatos &s)
{
    return int(s.AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM MV_AGENDAMEMO WHERE "
                                               "FECHALEIDO IS NULL"))
                   .Numero(QStringLiteral("N")));
}

} // namespace

class TstMemos : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        ModGlobal::BaseDatos().Desconectar();
        ClsSonido::EstableceReproductor({});
    }
    void enlaces_data();
    void enlaces();
    void paginaDetalle_data();
    void paginaDetalle();
    void listaYTildar_data() { prueba::motores_data(); }
    void listaYTildar();
    void paginaQueNoSeGraba_data() { prueba::motoresYFallas_data(); }
    void paginaQueNoSeGraba();
    void aviso_data() { prueba::motores_data(); }
    void aviso();
    void pasaElPuntero_data();
    void pasaElPuntero();
    void sonido();
};

void TstMemos::enlaces_data()
{
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("id");
    QTest::newRow("ver") << "DetalleMemosVer_12.htm" << int(notas::EnlaceMemo::Ver) << "12";
    QTest::newRow("ver, carpeta con _ y mayúsculas")
        << "file:///tmp/tarvisol-ana_b-x1/DETALLEMEMOSVER_12.HTM" << int(notas::EnlaceMemo::Ver)
        << "12";
    QTest::newRow("tildar con su consulta")
        << "/tmp/x_y/DetalleMemosTildar_7.htm?7" << int(notas::EnlaceMemo::Tildar) << "7";
    QTest::newRow("volver") << "DetalleMemo.HTM" << int(notas::EnlaceMemo::Lista) << QString();
    QTest::newRow("la página del memo ya escrita")
        << "/tmp/a_1/DETALLEMEMOSVER.HTM" << int(notas::EnlaceMemo::Otro) << QString();
    QTest::newRow("otra dirección") << "https://ejemplo.com/x_1.htm"
                                    << int(notas::EnlaceMemo::Otro) << QString();
}

// The links of the pages by their file name alone: an underscore in the
// folder does not change the memo they name.
void TstMemos::enlaces()
{
    QFETCH(QString, direccion);
    QFETCH(int, tipo);
    QFETCH(QString, id);
    const notas::EnlaceMemo e = notas::LeeEnlaceMemo(direccion);
    QCOMPARE(int(e.tipo), tipo);
    QCOMPARE(e.id, id);
}

void TstMemos::paginaDetalle_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("fechaCorta");
    QTest::addColumn<QString>("formatoHora");
    QTest::addColumn<QString>("fecha"); // the memo's, 09/03/2026 08:05:07
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s, día primero", qPrintable(m)) << m << "dd/MM/yyyy"
                                                        << "HH:mm:ss"
                                                        << "09/03/2026 08:05:07";
        QTest::addRow("%s, puntos", qPrintable(m)) << m << "dd.MM.yy"
                                                   << "HH.mm.ss"
                                                   << "09.03.26 08.05.07";
    }
}

// A memo's page, its values escaped ("<", "&", quotes, accents), is the
// reference page byte for byte: Latin-1, lines ended by CR LF, the memo's
// date in the desktop's general date form. A memo gone meanwhile gives the
// head alone.
void TstMemos::paginaDetalle()
{
    QFETCH(QString, motor);
    QFETCH(QString, fechaCorta);
    QFETCH(QString, formatoHora);
    QFETCH(QString, fecha);
    const prueba::IdiomaDePrueba escritorio(QLocale::c());
    ModGlobal::Regional().FechaCorta = fechaCorta;
    ModGlobal::Regional().FormatoHora = formatoHora;
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    const qlonglong id = memo(s, QStringLiteral("  LUIS <ventas>  "),
        QStringLiteral("Precio < 100 & \"IVA\""),
        QStringLiteral("Línea <b>uno</b> & 'dos'\r\n<script>alert(1)</script>"));
    notas::FrmDetalleMemo f(nullptr, &s);
    f.Pagina = Pagina;
    f.Carpeta = b.carpeta;
    f.GenerarDetalle(QString::number(id));
    const QByteArray escrita = lee(f.PaginaDetalle());
    const QByteArray referencia = lee(QFINDTESTDATA("datos/memo-detalle.htm"))
                                      .replace("09/03/2026 08:05:07", fecha.toLatin1());
    QVERIFY(!referencia.isEmpty());
    QCOMPARE(escrita, referencia);
    // The viewer gets every table closed.
    const QString visor = notas::PaginaParaVisor(QString::fromLatin1(escrita));
    QCOMPARE(visor.count(QStringLiteral("<TABLE")), 6);
    QCOMPARE(visor.count(QStringLiteral("</TABLE>")), 6);

    const QByteArray soloCabecera
        = (notas::CabeceraMemo(Pagina, QStringLiteral("MemosFondo.jpg")) << "</body></html>")
              .join(QStringLiteral("\r\n"))
              .toLatin1()
        + "\r\n";
    f.GenerarDetalle(QStringLiteral("999"));
    QCOMPARE(lee(f.PaginaDetalle()), soloCabecera);

    // A memo that cannot be read is told in the error dialog; Retry reads
    // it again, Ignore leaves the head alone.
    QVERIFY(s.Ejecutar(QStringLiteral("DROP TABLE MV_AGENDAMEMO")));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbRetry << vb::vbIgnore;
    f.GenerarDetalle(QString::number(id));
    QCOMPARE(avisos.mostrados.size(), 2);
    QCOMPARE(lee(f.PaginaDetalle()), soloCabecera);
}

// The list: one block per memo in the query's order; "Tildar" stamps the
// memo read and lists again without it; with none left the window hides (an
// opening that finds none shows it all the same).
// "Ver" and "Volver" show the memo's page and the list.
void TstMemos::listaYTildar()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    const qlonglong uno = memo(s, QStringLiteral("LUIS"), QStringLiteral("Uno"), QStringLiteral("1"));
    const qlonglong dos = memo(s, QStringLiteral(" PEDRO "), QString(), QStringLiteral("2"));
    notas::FrmDetalleMemo f(nullptr, &s);
    f.Pagina = Pagina;
    f.Carpeta = b.carpeta;
    f.SQL = SinLeer;
    f.show();
    QVERIFY(f.isVisible());
    QCOMPARE(lee(QDir(b.carpeta).filePath(QStringLiteral("StyleMemos.css"))).count("\r\n"), 29);
    QString lista = QString::fromLatin1(lee(f.PaginaLista()));
    QCOMPARE(lista.count(QStringLiteral("<TD CLASS=TableCaption> Tildar </TD>")), 2);
    QVERIFY(lista.indexOf(QStringLiteral("DetalleMemosVer_%1.htm").arg(uno))
        < lista.indexOf(QStringLiteral("DetalleMemosVer_%1.htm").arg(dos)));
    QVERIFY(lista.contains(QStringLiteral("<TD CLASS=TableRow>PEDRO</TD>\r\n"
                                          "<TD CLASS=TableRow></TD>\r\n")));
    captura(f, QStringLiteral("memos-lista-") + motor);

    f.Enlace(QUrl(QStringLiteral("DetalleMemosVer_%1.htm").arg(dos)));
    QCOMPARE(f.Explorador()->source(), QUrl::fromLocalFile(f.PaginaDetalle()));
    QVERIFY(f.Explorador()->toPlainText().contains(QStringLiteral("PEDRO")));
    captura(f, QStringLiteral("memos-detalle-") + motor);
    f.Enlace(QUrl(QStringLiteral("DetalleMemo.HTM")));
    QCOMPARE(f.Explorador()->source(), QUrl::fromLocalFile(f.PaginaLista()));

    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    f.Enlace(QUrl(QStringLiteral("DetalleMemosTildar_%1.htm?%1").arg(uno)));
    db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT FECHALEIDO FROM MV_AGENDAMEMO WHERE ID = ?"), { uno });
    QVERIFY(rs.Fecha(QStringLiteral("FECHALEIDO")) >= antes);
    lista = QString::fromLatin1(lee(f.PaginaLista()));
    QCOMPARE(lista.count(QStringLiteral("<TD CLASS=TableCaption> Tildar </TD>")), 1);
    QVERIFY(f.isVisible());
    f.Enlace(QUrl(QStringLiteral("DetalleMemosTildar_%1.htm?%1").arg(dos)));
    QCOMPARE(sinLeer(s), 0);
    QVERIFY(!f.isVisible());

    // Opened on a query that finds nothing: shown, with a page of no memo.
    notas::FrmDetalleMemo vacia(nullptr, &s);
    vacia.Pagina = Pagina;
    vacia.Carpeta = b.carpeta;
    vacia.SQL = SinLeer;
    vacia.show();
    QVERIFY(vacia.isVisible());
    QVERIFY(!lee(vacia.PaginaLista()).contains("Tildar"));

    // A list that cannot be read: Abort keeps the page on show as it was,
    // Ignore writes it without memos and hides the window.
    memo(s, QStringLiteral("LUIS"), QStringLiteral("Tres"), QStringLiteral("3"));
    notas::FrmDetalleMemo fallida(nullptr, &s);
    fallida.Pagina = Pagina;
    fallida.Carpeta = b.carpeta;
    fallida.SQL = SinLeer;
    fallida.show();
    fallida.SQL = QStringLiteral("SELECT id, De, Asunto FROM NO_EXISTE");
    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbAbort << vb::vbIgnore;
    fallida.Generar();
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(lee(fallida.PaginaLista()).contains("Tres"));
    QVERIFY(fallida.isVisible());
    fallida.Generar();
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY(!lee(fallida.PaginaLista()).contains("Tres"));
    QVERIFY(!fallida.isVisible());
}

// A page the reader cannot write goes to the error dialog, named, and is
// left as it was: Abort keeps the list on show; Retry, once the disk takes
// it, writes the page; Ignore goes on to show the page there was.
void TstMemos::paginaQueNoSeGraba()
{
    QFETCH(QString, motor);
    QFETCH(prueba::FallaDeDisco, falla);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    const qlonglong uno
        = memo(s, QStringLiteral("LUIS"), QStringLiteral("Uno"), QStringLiteral("1"));
    const QString carpeta = QDir(b.carpeta).filePath(QStringLiteral("paginas"));
    QVERIFY(QDir().mkpath(carpeta));
    notas::FrmDetalleMemo f(nullptr, &s);
    f.Pagina = Pagina;
    f.Carpeta = carpeta;
    f.SQL = SinLeer;
    f.show();
    f.Enlace(QUrl(QStringLiteral("DetalleMemosVer_%1.htm").arg(uno)));
    const QByteArray lista = lee(f.PaginaLista());
    const QByteArray detalle = lee(f.PaginaDetalle());
    QVERIFY(lista.contains("Uno") && detalle.contains("LUIS"));
    const qlonglong dos
        = memo(s, QStringLiteral("PEDRO"), QStringLiteral("Dos"), QStringLiteral("2"));

    std::optional<prueba::DiscoQueFalla> disco;
    disco.emplace(carpeta, falla);
    if (!disco->Activa())
        QSKIP(qPrintable(disco->Motivo()));
    prueba::AvisosGuionados avisos;
    avisos.respuestas << vb::vbAbort;
    f.Generar();
    QCOMPARE(avisos.mostrados.size(), 1);
    const auto &caja = avisos.mostrados.first();
    QVERIFY2(caja.texto.contains(QStringLiteral("No se pudo grabar el archivo ") + f.PaginaLista()),
        qPrintable(caja.texto));
    QVERIFY(caja.titulo.contains(QLatin1String("Generar")));
    QCOMPARE(caja.botones & 7, int(vb::vbAbortRetryIgnore));
    QCOMPARE(lee(f.PaginaLista()), lista);
    QVERIFY(f.isVisible());

    avisos.respuestas << vb::vbIgnore;
    f.Enlace(QUrl(QStringLiteral("DetalleMemosVer_%1.htm").arg(dos)));
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY(avisos.mostrados.last().texto.contains(f.PaginaDetalle()));
    QCOMPARE(lee(f.PaginaDetalle()), detalle);
    QCOMPARE(f.Explorador()->source(), QUrl::fromLocalFile(f.PaginaDetalle()));

    // Retry once the disk takes the page again.
    avisos.respuestas << vb::vbRetry;
    avisos.alMostrar = [&disco](const prueba::AvisosGuionados::Mostrado &) { disco.reset(); };
    f.Generar();
    QCOMPARE(avisos.mostrados.size(), 3);
    QVERIFY(lee(f.PaginaLista()).contains("Dos"));
}

// "Listo" stamps every unread memo and closes the notice (with none, it only
// closes); "Ver" hides it and hands the query to the reader; the text
// starts the agenda program. The sound plays once, when it is first shown.
void TstMemos::aviso()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    auto &s = ModGlobal::BaseDatos();
    for (int i = 0; i < 3; ++i)
        memo(s, QStringLiteral("LUIS"), QStringLiteral("Asunto %1").arg(i), QString());
    memo(s, QStringLiteral("LUIS"), QStringLiteral("Otro"), QString());
    QVERIFY(s.Ejecutar(QStringLiteral("UPDATE MV_AGENDAMEMO SET PARA = 'PEDRO' WHERE ASUNTO = 'Otro'")));
    QTemporaryDir programa;
    ModGlobal::CarpetaPrograma = programa.path() + QLatin1Char('/');
    QFile wav(programa.filePath(QStringLiteral("NOTIFY.WAV")));
    QVERIFY(wav.open(QIODevice::WriteOnly));
    wav.close();
    QStringList sonidos;
    ClsSonido::EstableceReproductor([&sonidos](const QString &r) { sonidos << r; });

    {
        notas::FrmAvisoMemo aviso(nullptr, &s);
        aviso.SQL = SinLeer;
        QStringList lectores, programas;
        aviso.AbreLector = [&lectores](const QString &sql) { lectores << sql; };
        aviso.Ejecuta = [&programas](const QString &p) { programas << p; };
        aviso.show();
        captura(aviso, QStringLiteral("aviso-memo-") + motor);
        aviso.hide();
        aviso.show();
        QCOMPARE(sonidos, QStringList { wav.fileName() });
        aviso.Ver();
        QVERIFY(!aviso.isVisible());
        QCOMPARE(lectores, QStringList { SinLeer });
        aviso.ClickAviso();
        QCOMPARE(programas, QStringList { "shell:tarvisol" });
        QCOMPARE(sinLeer(s), 4);
    }
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    auto *aviso = new notas::FrmAvisoMemo(nullptr, &s);
    aviso->SQL = SinLeer;
    aviso->Listo();
    QCOMPARE(sinLeer(s), 1);
    db::Recordset rs = s.AbrirRecordset(
        QStringLiteral("SELECT FECHALEIDO FROM MV_AGENDAMEMO WHERE PARA = 'ANA'"));
    for (; !rs.Eof(); rs.MoveNext())
        QVERIFY(rs.Fecha(QStringLiteral("FECHALEIDO")) >= antes);
    QCOMPARE(notas::MarcaMemosLeidos(s, SinLeer), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstMemos::pasaElPuntero_data()
{
    QTest::addColumn<QStringList>("recorrido");
    QTest::addColumn<QPoint>("ver"); // twips
    QTest::addColumn<QPoint>("listo");
    QTest::addColumn<bool>("subrayado");
    QTest::newRow("sobre Ver") << QStringList { "ImgVer" } << QPoint(2065, 800) << QPoint(50, 900)
                               << false;
    QTest::newRow("dos veces sobre Ver") << QStringList { "ImgVer", "ImgVer" } << QPoint(2065, 800)
                                         << QPoint(50, 900) << false;
    QTest::newRow("Ver y luego el fondo") << QStringList { "ImgVer", "Image1" } << QPoint(2115, 850)
                                          << QPoint(50, 900) << false;
    QTest::newRow("Listo") << QStringList { "ImgListo" } << QPoint(2115, 850) << QPoint(100, 850)
                           << false;
    QTest::newRow("el texto") << QStringList { "lblAviso" } << QPoint(2115, 850)
                              << QPoint(50, 900) << true;
    QTest::newRow("el texto y luego el fondo") << QStringList { "lblAviso", "ImgListo", "Image1" }
                                               << QPoint(2115, 850) << QPoint(50, 900) << false;
}

// The pointer over the pictures raises them 50 twips, over the text
// underlines it in blue; over the background all comes back.
void TstMemos::pasaElPuntero()
{
    QFETCH(QStringList, recorrido);
    QFETCH(QPoint, ver);
    QFETCH(QPoint, listo);
    QFETCH(bool, subrayado);
    notas::FrmAvisoMemo aviso;
    for (const QString &nombre : recorrido)
        aviso.Sobre(aviso.findChild<QLabel *>(nombre));
    const auto pixeles = [](const QPoint &twips) { return QPoint(twips.x() / 15, twips.y() / 15); };
    QCOMPARE(aviso.ImgVer()->pos(), pixeles(ver));
    QCOMPARE(aviso.ImgListo()->pos(), pixeles(listo));
    QCOMPARE(aviso.lblAviso()->font().underline(), subrayado);
    QCOMPARE(aviso.lblAviso()->palette().color(QPalette::WindowText),
        subrayado ? QColor(Qt::blue) : QColor(Qt::black));
}

// The sound layer: a file that is not there plays nothing and says so; a
// machine without a sound device neither fails nor waits. The player (Qt
// Multimedia) is loaded with the first sound played, not before.
void TstMemos::sonido()
{
    QTemporaryDir carpeta;
    QVERIFY(!ClsSonido::Reproduce(carpeta.filePath(QStringLiteral("NOTIFY.WAV"))));
    QVERIFY(!prueba::BibliotecaCargada("libQt6Multimedia"));
    QFile wav(carpeta.filePath(QStringLiteral("NOTIFY.WAV")));
    QVERIFY(wav.open(QIODevice::WriteOnly));
    wav.write("not a wave file");
    wav.close();
    QVERIFY(ClsSonido::Reproduce(wav.fileName()));
    QVERIFY(prueba::BibliotecaCargada("libQt6Multimedia"));
}

QTEST_MAIN(TstMemos)
#include "tst_memos.moc"
