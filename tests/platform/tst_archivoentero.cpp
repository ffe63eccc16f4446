// A file is written whole or not at all: whatever stops the write, the file
// that was there stays as it was, and the caller learns why in Spanish.

#include "platform/sistema/ArchivoEntero.h"
#include "support/DiscoQueFalla.h"
#include "support/TextoDePdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using prueba::FallaDeDisco;
using tarvisol::sistema::ArchivoEntero;
using tarvisol::sistema::GrabaArchivoEntero;

namespace {

QByteArray contenido(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

// What a folder holds besides the files named (a new file left behind).
QStringList sobrantes(const QString &carpeta, const QStringList &esperados)
{
    QStringList r = prueba::ArchivosEn(carpeta);
    for (const QString &e : esperados)
        r.removeAll(e);
    return r;
}

} // namespace

class TstArchivoEntero : public QObject
{
    Q_OBJECT

private slots:
    void reemplazaYConservaLoDemas();
    void fallaDejaElAnterior_data();
    void fallaDejaElAnterior();
    void escritorExternoIncompleto_data();
    void escritorExternoIncompleto();
    void escritorMatadoAMedias_data();
    void escritorMatadoAMedias();
};

// A replaced file keeps its mode; a link leads to the file it names, which
// is written, the link left a link.
void TstArchivoEntero::reemplazaYConservaLoDemas()
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("datos.txt"));
    QVERIFY(GrabaArchivoEntero(ruta, "primero"));
    QVERIFY(QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QString motivo;
    QVERIFY2(GrabaArchivoEntero(ruta, "segundo", &motivo), qPrintable(motivo));
    QCOMPARE(contenido(ruta), QByteArray("segundo"));
    QCOMPARE(QFile::permissions(ruta),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
            | QFileDevice::WriteUser);

    const QString enlace = dir.filePath(QStringLiteral("enlace.txt"));
    QVERIFY(QFile::link(ruta, enlace));
    QVERIFY(GrabaArchivoEntero(enlace, "tercero"));
    QVERIFY(QFileInfo(enlace).isSymLink());
    QCOMPARE(contenido(ruta), QByteArray("tercero"));
    QCOMPARE(sobrantes(dir.path(), { "datos.txt", "enlace.txt" }), QStringList());
}

void TstArchivoEntero::fallaDejaElAnterior_data()
{
    QTest::addColumn<FallaDeDisco>("falla");
    QTest::addColumn<QString>("causa");
    QTest::newRow("disco lleno") << FallaDeDisco::DiscoLleno << "el disco está lleno";
    QTest::newRow("carpeta de solo lectura")
        << FallaDeDisco::SoloLectura << "es de solo lectura|no tiene permiso";
}

// Bytes written by the program and a file made by a writer that takes a
// name: neither replaces the file when the disk is full or the folder takes
// no file; the reason names the file, the cause and what to do, and no new
// file is left beside it.
void TstArchivoEntero::fallaDejaElAnterior()
{
    QFETCH(FallaDeDisco, falla);
    QFETCH(QString, causa);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("informe.pdf"));
    const QByteArray antes = QByteArray("%PDF-1.4 anterior ").repeated(50) + "%%EOF\n";
    QVERIFY(GrabaArchivoEntero(ruta, antes));
    const QByteArray nuevo = QByteArray("%PDF-1.4 nuevo ").repeated(2000) + "%%EOF\n";

    prueba::DiscoQueFalla disco(dir.path(), falla);
    if (!disco.Activa())
        QSKIP(qPrintable(disco.Motivo()));

    QString motivo;
    QVERIFY(!GrabaArchivoEntero(ruta, nuevo, &motivo));
    QVERIFY2(motivo.startsWith(QStringLiteral("No se pudo grabar el archivo ") + ruta + ": "),
        qPrintable(motivo));
    QVERIFY2(motivo.contains(QRegularExpression(causa)), qPrintable(motivo));
    QVERIFY2(motivo.endsWith(QStringLiteral("El archivo anterior quedó como estaba.")),
        qPrintable(motivo));
    QCOMPARE(contenido(ruta), antes);

    // A writer that opens the name it is given and ignores its errors, as
    // the PDF printer does.
    {
        ArchivoEntero archivo(ruta);
        const QString temporal = archivo.Temporal();
        if (!temporal.isEmpty()) {
            QFile f(temporal);
            if (f.open(QIODevice::WriteOnly))
                f.write(nuevo);
        }
        QVERIFY(!archivo.Termina(&ArchivoEntero::PdfCompleto));
        QVERIFY(!archivo.Motivo().isEmpty());
    }
    QCOMPARE(contenido(ruta), antes);
    QCOMPARE(sobrantes(dir.path(), { "informe.pdf" }), QStringList());
}

void TstArchivoEntero::escritorExternoIncompleto_data()
{
    QTest::addColumn<QByteArray>("escrito");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<bool>("completo");
    const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n";
    QTest::newRow("PDF entero") << pdf << true << true;
    QTest::newRow("PDF cortado") << pdf.left(20) << true << false;
    QTest::newRow("PDF vacío") << QByteArray() << true << false;
    const QByteArray zip = QByteArray("PK\x03\x04", 4) + QByteArray(40, 'z')
        + QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    QTest::newRow("libro entero") << zip << false << true;
    QTest::newRow("libro cortado") << zip.left(zip.size() - 10) << false << false;
}

// The formats' checks tell a file the writer cut short (it reports no
// error) from a whole one; the cut one never takes the file's place.
void TstArchivoEntero::escritorExternoIncompleto()
{
    QFETCH(QByteArray, escrito);
    QFETCH(bool, pdf);
    QFETCH(bool, completo);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(pdf ? QStringLiteral("a.pdf") : QStringLiteral("a.xlsx"));
    QVERIFY(GrabaArchivoEntero(ruta, "anterior"));
    ArchivoEntero archivo(ruta);
    const QString temporal = archivo.Temporal();
    QVERIFY(temporal.endsWith(pdf ? QLatin1String(".pdf") : QLatin1String(".xlsx")));
    QFile f(temporal);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(escrito);
    f.close();
    QCOMPARE(
        archivo.Termina(pdf ? &ArchivoEntero::PdfCompleto : &ArchivoEntero::ZipCompleto), completo);
    QCOMPARE(contenido(ruta), completo ? escrito : QByteArray("anterior"));
    if (!completo)
        QVERIFY2(archivo.Motivo().contains(QStringLiteral("quedó incompleto")),
            qPrintable(archivo.Motivo()));
}

namespace {

// Starts a writer of `ruta` that stops half-way; true once it says so.
bool arrancaAMedias(QProcess &p, const QString &modo, const QString &ruta)
{
    p.start(QStringLiteral(AYUDANTE_ARCHIVO_ENTERO), { modo, ruta });
    while (!p.canReadLine() && p.state() != QProcess::NotRunning)
        p.waitForReadyRead(1000);
    return p.readLine().trimmed() == "a medias";
}

// The new files beside the files of `carpeta` (those a writer names).
QStringList temporales(const QString &carpeta)
{
    return prueba::ArchivosEn(carpeta).filter(QStringLiteral(".tarvisol-"));
}

} // namespace

void TstArchivoEntero::escritorMatadoAMedias_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("alIniciar");
    for (const char *modo : { "bytes", "impresion" }) {
        QTest::addRow("%s, la escritura siguiente", modo) << QString::fromLatin1(modo) << false;
        QTest::addRow("%s, el inicio", modo) << QString::fromLatin1(modo) << true;
    }
}

// A writer killed half-way (a print killed after its second page) leaves
// the file that was there whole; the new file it left beside it is removed
// by the next write of the file or by the start's clean-up, while another
// writer's of the same file at that moment (another workstation's) stays
// and lands whole, and no file the program did not name, or of another
// user, is touched.
void TstArchivoEntero::escritorMatadoAMedias()
{
    QFETCH(QString, modo);
    QFETCH(bool, alIniciar);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("informe.pdf"));
    const QByteArray antes = QByteArray("%PDF-1.4 anterior ").repeated(50) + "%%EOF\n";
    QVERIFY(GrabaArchivoEntero(ruta, antes));
    // Hidden files named alike: the user's own, and one of another user.
    QStringList ajenos { QStringLiteral(".informe-abcd1234.pdf") };
    if (::geteuid() == 0)
        ajenos << QStringLiteral(".informe.tarvisol-abcd1234.pdf");
    for (const QString &a : std::as_const(ajenos)) {
        QFile f(dir.filePath(a));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ajeno");
    }
    if (::geteuid() == 0)
        QCOMPARE(
            ::chown(QFile::encodeName(dir.filePath(ajenos.last())).constData(), 65534, 65534), 0);

    // The new file a writer started now made.
    const auto nuevo = [&dir](const QStringList &antes) {
        QStringList r = temporales(dir.path());
        for (const QString &t : antes)
            r.removeAll(t);
        return r;
    };
    QProcess muerto;
    QVERIFY(arrancaAMedias(muerto, modo, ruta));
    const QStringList delMuerto = nuevo(ajenos);
    QCOMPARE(delMuerto.size(), 1);
    QProcess vivo;
    QVERIFY(arrancaAMedias(vivo, modo, ruta));
    const QByteArray pid = QByteArray::number(vivo.processId());
    const QStringList delVivo = nuevo(ajenos + delMuerto);
    QCOMPARE(delVivo.size(), 1);
    muerto.kill();
    QVERIFY(muerto.waitForFinished(30000));
    QCOMPARE(contenido(ruta), antes);

    if (alIniciar) {
        tarvisol::sistema::LimpiaTemporales(dir.path());
    } else {
        QString motivo;
        QVERIFY2(GrabaArchivoEntero(ruta, "tercero", &motivo), qPrintable(motivo));
        QCOMPARE(contenido(ruta), QByteArray("tercero"));
    }
    QStringList quedan = ajenos + delVivo + QStringList { QStringLiteral("informe.pdf") };
    quedan.sort();
    QCOMPARE(prueba::ArchivosEn(dir.path()), quedan);

    vivo.write("\n");
    vivo.closeWriteChannel();
    QVERIFY(vivo.waitForFinished(30000));
    QCOMPARE(vivo.readAll().trimmed(), QByteArray("hecho"));
    if (modo == QLatin1String("bytes")) {
        QCOMPARE(contenido(ruta), ("escrito por " + pid).repeated(4001));
    } else if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString texto = prueba::TextoDePdf(ruta, 3);
        QVERIFY2(texto.contains(QStringLiteral("Página 3 del proceso ") + pid), qPrintable(texto));
    }
    for (const QString &a : std::as_const(ajenos))
        QCOMPARE(contenido(dir.filePath(a)), QByteArray("ajeno"));
    quedan = ajenos + QStringList { QStringLiteral("informe.pdf") };
    quedan.sort();
    QCOMPARE(prueba::ArchivosEn(dir.path()), quedan);
}

QTEST_GUILESS_MAIN(TstArchivoEntero)
#include "tst_archivoentero.moc"
