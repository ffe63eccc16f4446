// A file is written whole or not at all: whatever stops the write, the file
// that was there stays as it was, and the caller learns why in Spanish.

#include "platform/sistema/ArchivoEntero.h"
#include "support/DiscoQueFalla.h"
#include "support/TextoDePdf.h"
#include "support/UsuarioAjeno.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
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

// Starts a writer of `ruta` that stops half-way; true once it says so.
bool arrancaAMedias(QProcess &p, const QString &modo, const QString &ruta)
{
    p.start(QStringLiteral(AYUDANTE_ARCHIVO_ENTERO), { modo, ruta });
    while (!p.canReadLine() && p.state() != QProcess::NotRunning)
        p.waitForReadyRead(1000);
    return p.readLine().trimmed() == "a medias";
}

// Runs the writer in another process to its end; what it said.
QString corre(QProcess &p, const QStringList &argumentos)
{
    p.start(QStringLiteral(AYUDANTE_ARCHIVO_ENTERO), argumentos);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The new files beside the files of `carpeta` (those a writer names).
QStringList temporales(const QString &carpeta)
{
    return prueba::ArchivosEn(carpeta).filter(QStringLiteral(".tarvisol-"));
}

struct stat estado(const QString &ruta)
{
    struct stat st {};
    ::lstat(QFile::encodeName(ruta).constData(), &st);
    return st;
}

// Every name in `carpeta`, links that lead nowhere too.
QStringList nombresEn(const QString &carpeta)
{
    return QDir(carpeta).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The target of the link `enlace` as it was written (symLinkTarget makes it
// absolute).
QString leeEnlace(const QString &enlace)
{
    char destino[4096];
    const ssize_t n
        = ::readlink(QFile::encodeName(enlace).constData(), destino, sizeof destino);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(destino, n));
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
    void cadenaDeEnlaces_data();
    void cadenaDeEnlaces();
    void nombreLargo_data();
    void nombreLargo();
    void lecturaDeLoQueNoEsArchivo_data();
    void lecturaDeLoQueNoEsArchivo();
    void temporalBorrado_data();
    void temporalBorrado();
    void enSuLugar_data();
    void enSuLugar();
    void limpieza_data();
    void limpieza();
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

void TstArchivoEntero::cadenaDeEnlaces_data()
{
    // Each link as "name>target", from the name written on; the file the
    // chain ends at, relative to the folder (empty: none is written).
    QTest::addColumn<QStringList>("enlaces");
    QTest::addColumn<QString>("final");
    // The folder everybody adds to, and the middle link another user's, as
    // a stranger's in /tmp.
    QTest::addColumn<bool>("ajeno");
    // The name written (the folder "datos/sub" is there too).
    QTest::addColumn<QString>("escrito");
    QTest::newRow("enlace a un enlace")
        << QStringList { "nombre.txt>medio.txt", "medio.txt>datos/real.txt" }
        << "datos/real.txt" << false << "nombre.txt";
    QTest::newRow("tres enlaces, uno a una carpeta enlazada")
        << QStringList { "nombre.txt>atajo/medio.txt", "atajo>datos",
               "datos/medio.txt>../otro.txt", "otro.txt>datos/real.txt" }
        << "datos/real.txt" << false << "nombre.txt";
    QTest::newRow("enlaces a un archivo que aún no existe")
        << QStringList { "nombre.txt>medio.txt", "medio.txt>datos/nuevo.txt" }
        << "datos/nuevo.txt" << false << "nombre.txt";
    QTest::newRow("enlaces en rueda")
        << QStringList { "nombre.txt>medio.txt", "medio.txt>nombre.txt" } << QString() << false
        << "nombre.txt";
    QTest::newRow("enlace de otro usuario en una carpeta compartida")
        << QStringList { "nombre.txt>medio.txt", "medio.txt>datos/real.txt" } << QString()
        << true << "nombre.txt";
    // The system reads "enlace/.." as the parent of "datos/sub", not as the
    // folder the text names before "enlace".
    QTest::newRow("«..» tras un enlace a una carpeta")
        << QStringList { "enlace>datos/sub" } << "datos/real.txt" << false
        << "enlace/../real.txt";
}

// A name that leads to a file through a chain of links, or through a ".."
// after a link to a folder, writes the file the system (and the program's
// reader) reads at that name, and every link stays as it was; a chain that
// turns on itself, or a link the system would not follow (another user's
// in a shared folder), is refused with its cause.
void TstArchivoEntero::cadenaDeEnlaces()
{
    QFETCH(QStringList, enlaces);
    QFETCH(QString, final);
    QFETCH(bool, ajeno);
    QFETCH(QString, escrito);
    if (ajeno && ::geteuid() != 0)
        QSKIP("another user's links are had only as root");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("datos/sub")));
    QVERIFY(GrabaArchivoEntero(dir.filePath(QStringLiteral("datos/real.txt")), "anterior"));
    for (const QString &e : std::as_const(enlaces)) {
        const QStringList partes = e.split(QLatin1Char('>'));
        QCOMPARE(::symlink(QFile::encodeName(partes.at(1)).constData(),
                     QFile::encodeName(dir.filePath(partes.at(0))).constData()),
            0);
    }
    if (ajeno) {
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
        QCOMPARE(::lchown(QFile::encodeName(dir.filePath(QStringLiteral("medio.txt"))).constData(),
                     prueba::UsuarioAjeno::Uid, prueba::UsuarioAjeno::Uid),
            0);
    }
    const QStringList antes = nombresEn(dir.path());
    const QStringList antesEnDatos = nombresEn(dir.filePath(QStringLiteral("datos")));

    QString motivo;
    const bool hecho = GrabaArchivoEntero(dir.filePath(escrito), "nuevo", &motivo);
    QCOMPARE(hecho, !final.isEmpty());
    if (hecho) {
        QCOMPARE(contenido(dir.filePath(final)), QByteArray("nuevo"));
        int error = 0;
        QCOMPARE(tarvisol::sistema::LeeArchivo(dir.filePath(escrito), &error), QByteArray("nuevo"));
    } else {
        QVERIFY2(motivo.contains(ajeno ? QStringLiteral("un enlace de otro usuario")
                                       : QStringLiteral("demasiados enlaces encadenados")),
            qPrintable(motivo));
        QCOMPARE(
            contenido(dir.filePath(QStringLiteral("datos/real.txt"))), QByteArray("anterior"));
    }
    for (const QString &e : std::as_const(enlaces)) {
        const QStringList partes = e.split(QLatin1Char('>'));
        QVERIFY2(QFileInfo(dir.filePath(partes.at(0))).isSymLink(), qPrintable(partes.at(0)));
        QCOMPARE(leeEnlace(dir.filePath(partes.at(0))), partes.at(1));
    }
    QCOMPARE(nombresEn(dir.path()), antes);
    QStringList enDatos = antesEnDatos;
    if (final == QLatin1String("datos/nuevo.txt")) {
        enDatos << QStringLiteral("nuevo.txt");
        enDatos.sort();
    }
    QCOMPARE(nombresEn(dir.filePath(QStringLiteral("datos"))), enDatos);
}

namespace {

// A name of `bytes` bytes in the system's encoding (UTF-8), of `relleno`
// (one letter, of one byte or more) and "a" to make it up, ending ".pdf".
QString nombreDe(int bytes, const QString &relleno)
{
    const int porLetra = int(relleno.toUtf8().size());
    const int falta = bytes - 4;
    return relleno.repeated(falta / porLetra) + QString(falta % porLetra, QLatin1Char('a'))
        + QStringLiteral(".pdf");
}

} // namespace

void TstArchivoEntero::nombreLargo_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("cabe");
    QTest::newRow("237 bytes") << nombreDe(237, QStringLiteral("x")) << true;
    QTest::newRow("255 bytes") << nombreDe(255, QStringLiteral("x")) << true;
    // The new file's name is cut where a letter of two bytes is.
    QTest::newRow("255 bytes con eñes") << nombreDe(255, QStringLiteral("ñ")) << true;
    QTest::newRow("254 bytes con letras de cuatro")
        << nombreDe(254, QString::fromUtf8("\xF0\x9F\x93\x85")) << true;
    QTest::newRow("256 bytes") << nombreDe(256, QStringLiteral("x")) << false;
}

// A name the folder takes is written, new and replaced, by the program and
// by a writer that takes the new file's name (which keeps the suffix and
// fits); one it does not take is refused as too long.
void TstArchivoEntero::nombreLargo()
{
    QFETCH(QString, nombre);
    QFETCH(bool, cabe);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(nombre);
    QString motivo;
    QCOMPARE(GrabaArchivoEntero(ruta, "primero", &motivo), cabe);
    if (!cabe) {
        QVERIFY2(motivo.contains(QStringLiteral("el nombre es demasiado largo")),
            qPrintable(motivo));
        QCOMPARE(prueba::ArchivosEn(dir.path()), QStringList());
        return;
    }
    QVERIFY2(GrabaArchivoEntero(ruta, "segundo", &motivo), qPrintable(motivo));
    QCOMPARE(contenido(ruta), QByteArray("segundo"));
    {
        ArchivoEntero archivo(ruta);
        const QString temporal = archivo.Temporal();
        const QString suyo = QFileInfo(temporal).fileName();
        QVERIFY2(suyo.endsWith(QLatin1String(".pdf")) && QFile::encodeName(suyo).size() <= 255
                && QFile::decodeName(QFile::encodeName(suyo)) == suyo,
            qPrintable(suyo));
        QFile f(temporal);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("tercero");
        f.close();
        QVERIFY2(archivo.Termina(), qPrintable(archivo.Motivo()));
    }
    QCOMPARE(contenido(ruta), QByteArray("tercero"));
    QCOMPARE(prueba::ArchivosEn(dir.path()), QStringList { nombre });
}

namespace {

enum class NoArchivo { Tuberia, Dispositivo, Socket, Grande, Rueda };

} // namespace

Q_DECLARE_METATYPE(NoArchivo)

namespace {

// Puts at `ruta` what the row names; false when it cannot be had here.
bool pone(NoArchivo que, const QString &ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    switch (que) {
    case NoArchivo::Tuberia:
        return ::mkfifo(nombre.constData(), 0666) == 0;
    case NoArchivo::Dispositivo:
        // Reads as /dev/zero does: without end.
        return ::mknod(nombre.constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    case NoArchivo::Socket: {
        sockaddr_un direccion {};
        direccion.sun_family = AF_UNIX;
        if (size_t(nombre.size()) >= sizeof direccion.sun_path)
            return false;
        std::memcpy(direccion.sun_path, nombre.constData(), size_t(nombre.size()));
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool hecho
            = ::bind(s, reinterpret_cast<const sockaddr *>(&direccion), sizeof direccion) == 0;
        ::close(s);
        return hecho;
    }
    case NoArchivo::Grande: {
        // Holes only: nothing is written.
        QFile f(ruta);
        return f.open(QIODevice::WriteOnly) && f.resize(tarvisol::sistema::LimiteDeLectura + 1);
    }
    case NoArchivo::Rueda:
        return ::symlink("otro", nombre.constData()) == 0
            && ::symlink(QFile::encodeName(QFileInfo(ruta).fileName()).constData(),
                   QFile::encodeName(QFileInfo(ruta).dir().filePath(QStringLiteral("otro")))
                       .constData())
            == 0;
    }
    return false;
}

// LeeArchivo of the pipe `ruta` on another thread; a reader that opened the
// pipe and waits for a writer is let go (the pipe is opened for writing and
// closed) and told.
QByteArray leeSinEsperar(const QString &ruta, int *error, bool *espero)
{
    std::atomic<bool> listo { false };
    QByteArray datos;
    std::thread lector([&] {
        datos = tarvisol::sistema::LeeArchivo(ruta, error);
        listo = true;
    });
    *espero = false;
    while (!listo) {
        // Opens only while a reader has it open.
        const int fd = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            *espero = true;
            ::close(fd);
        }
        QThread::msleep(10);
    }
    lector.join();
    return datos;
}

} // namespace

void TstArchivoEntero::lecturaDeLoQueNoEsArchivo_data()
{
    QTest::addColumn<NoArchivo>("que");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("causa");
    using namespace tarvisol::sistema;
    QTest::newRow("tubería") << NoArchivo::Tuberia << int(ErrorTuberia)
                             << "en su lugar hay una tubería";
    QTest::newRow("dispositivo sin fin")
        << NoArchivo::Dispositivo << int(ErrorDispositivo) << "en su lugar hay un dispositivo";
    QTest::newRow("socket") << NoArchivo::Socket << int(ErrorSocket)
                            << "en su lugar hay un socket";
    QTest::newRow("más grande que lo que se lee")
        << NoArchivo::Grande << int(ErrorDemasiadoGrande) << "es demasiado grande para leerlo";
    QTest::newRow("enlaces en rueda") << NoArchivo::Rueda << int(ELOOP)
                                      << "demasiados enlaces encadenados";
}

// What is no file to read is refused with its cause in Spanish: never waited
// for (a pipe without a writer), nor read without end (a device), nor read
// whole when larger than a reader takes.
void TstArchivoEntero::lecturaDeLoQueNoEsArchivo()
{
    QFETCH(NoArchivo, que);
    QFETCH(int, error);
    QFETCH(QString, causa);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("opciones.ini"));
    if (!pone(que, ruta))
        QSKIP("no se puede hacer aquí (un dispositivo se hace como root)");
    int dado = 0;
    bool espero = false;
    const QByteArray datos = que == NoArchivo::Tuberia
        ? leeSinEsperar(ruta, &dado, &espero)
        : tarvisol::sistema::LeeArchivo(ruta, &dado);
    QVERIFY2(!espero, "se quedó esperando a quien escriba en la tubería");
    QVERIFY(datos.isEmpty());
    QCOMPARE(dado, error);
    const QString dicho = tarvisol::sistema::CausaDeLectura(dado);
    QVERIFY2(dicho.contains(causa) && !dicho.contains(QLatin1String("error")), qPrintable(dicho));
}

void TstArchivoEntero::temporalBorrado_data()
{
    QTest::addColumn<bool>("externo");
    QTest::newRow("bytes del programa") << false;
    QTest::newRow("escritor que toma el nombre") << true;
}

// A new file another program removed while it was written (another
// workstation's clean-up, where locks do not cross the shared folder) is
// told as what it is, never as a missing folder; the file stays.
void TstArchivoEntero::temporalBorrado()
{
    QFETCH(bool, externo);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("informe.pdf"));
    const QByteArray antes = "%PDF-1.4 anterior %%EOF\n";
    QVERIFY(GrabaArchivoEntero(ruta, antes));
    ArchivoEntero archivo(ruta);
    if (externo) {
        QFile f(archivo.Temporal());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 nuevo %%EOF\n");
    } else {
        QVERIFY(archivo.Escribe("%PDF-1.4 nuevo %%EOF\n"));
    }
    const QStringList nuevos = temporales(dir.path());
    QCOMPARE(nuevos.size(), 1);
    QVERIFY(QFile::remove(dir.filePath(nuevos.first())));
    QVERIFY(!archivo.Termina(&ArchivoEntero::PdfCompleto));
    const QString motivo = archivo.Motivo();
    QVERIFY2(motivo.contains(QStringLiteral("otro programa borró el archivo nuevo"))
            && !motivo.contains(QStringLiteral("no existe"))
            && motivo.endsWith(QStringLiteral("El archivo anterior quedó como estaba.")),
        qPrintable(motivo));
    QCOMPARE(contenido(ruta), antes);
}

namespace {

// What becomes of a write in place by another member of the file's group.
enum class EnSuLugar {
    Entero,
    Falla,
    MuereYElInicio,
    MuereYSuEscritura,
    MuereYOtroLoGraba,
    MuereYSuDuenoLoLee,
    MuereYQuienSoloLeeLoLee,
};

} // namespace

Q_DECLARE_METATYPE(EnSuLugar)

void TstArchivoEntero::enSuLugar_data()
{
    QTest::addColumn<EnSuLugar>("que");
    QTest::addColumn<int>("modo"); // the file's
    QTest::newRow("entero") << EnSuLugar::Entero << 0660;
    QTest::newRow("falla a medias: vuelve lo anterior") << EnSuLugar::Falla << 0660;
    QTest::newRow("muere a medias: el inicio repone lo anterior")
        << EnSuLugar::MuereYElInicio << 0660;
    QTest::newRow("muere a medias: su escritura siguiente lo graba entero")
        << EnSuLugar::MuereYSuEscritura << 0660;
    QTest::newRow("muere a medias y otro usuario lo graba: repone lo anterior y graba lo suyo")
        << EnSuLugar::MuereYOtroLoGraba << 0660;
    // Its owner is not in its group: only the copy's access list lets him.
    QTest::newRow("muere a medias y su dueño lo lee: repone lo anterior")
        << EnSuLugar::MuereYSuDuenoLoLee << 0660;
    QTest::newRow("muere a medias y quien solo puede leerlo lo lee: lee lo anterior")
        << EnSuLugar::MuereYQuienSoloLeeLoLee << 0664;
}

namespace {

// A user of the machine's own (bin) who is neither the file's owner nor in
// its group.
constexpr uid_t OtroLector = 2;

// Makes `proceso` run as the user `uid`, in his own group only.
void comoUsuario(QProcess &proceso, uid_t uid)
{
    proceso.setChildProcessModifier([uid] {
        const gid_t grupos[] = { gid_t(uid) };
        if (::setgroups(1, grupos) != 0 || ::setgid(gid_t(uid)) != 0 || ::setuid(uid) != 0)
            ::_exit(127);
    });
}

} // namespace

// A group's file saved by a member who does not own it keeps its owner,
// group and mode: it is written in place. A write that fails half-way puts
// the earlier bytes back; a writer killed half-way leaves the file cut, and
// the earlier bytes beside it (which the file's owner may read), which
// whoever next reads or writes the file puts back: his start, his next
// write, another user's write, the owner's read; a user who may only read
// the file reads the earlier bytes. One written by somebody else since is
// left as he wrote it. No new file stays behind.
void TstArchivoEntero::enSuLugar()
{
    QFETCH(EnSuLugar, que);
    QFETCH(int, modo);
    if (::geteuid() != 0)
        QSKIP("another user's processes are had only as root");
    using prueba::UsuarioAjeno;
    QTemporaryDir dir;
    const QString carpeta = dir.filePath(QStringLiteral("compartida"));
    QVERIFY(QDir().mkdir(carpeta));
    QCOMPARE(::chown(QFile::encodeName(carpeta).constData(), 0, UsuarioAjeno::GrupoCompartido), 0);
    QCOMPARE(::chmod(QFile::encodeName(carpeta).constData(), 0775), 0);
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("agenda.xml"));
    const QByteArray antes = QByteArray("anterior ").repeated(5000);
    QVERIFY(GrabaArchivoEntero(ruta, antes));
    const QByteArray rutaC = QFile::encodeName(ruta);
    QCOMPARE(
        ::chown(rutaC.constData(), UsuarioAjeno::OtroDueno, UsuarioAjeno::GrupoCompartido), 0);
    QCOMPARE(::chmod(rutaC.constData(), mode_t(modo)), 0);
    const prueba::PasoParaTodos paso(carpeta);
    const auto comoMiembro = [&](const QStringList &argumentos, QString *dicho = nullptr) {
        QProcess p;
        UsuarioAjeno::ComoEl(p, UsuarioAjeno::GrupoCompartido);
        const QString d = corre(p, argumentos);
        if (dicho)
            *dicho = d;
        return p.exitStatus() == QProcess::NormalExit;
    };

    // 200 000 bytes over 45 000, while no file may pass 100 000.
    const QString largo = QStringLiteral("200000");
    QString dicho;
    const QString limite
        = que == EnSuLugar::Entero ? QStringLiteral("1000000") : QStringLiteral("100000");
    const QString alLimite = que == EnSuLugar::Falla ? QStringLiteral("sigue") : QString();
    const bool vivo
        = comoMiembro({ QStringLiteral("limitado"), ruta, largo, limite, alLimite }, &dicho);
    QByteArray esperado = antes;
    switch (que) {
    case EnSuLugar::Entero:
        QVERIFY2(vivo && dicho == QLatin1String("hecho"), qPrintable(dicho));
        esperado = QByteArray(largo.toInt(), 'n');
        break;
    case EnSuLugar::Falla:
        QVERIFY2(vivo && dicho.contains(QStringLiteral("el disco está lleno"))
                && dicho.endsWith(QStringLiteral("El archivo anterior quedó como estaba.")),
            qPrintable(dicho));
        break;
    default: {
        QVERIFY2(!vivo, qPrintable(dicho));
        // Cut: neither the earlier file nor the new one, and what it had
        // beside it, with the new bytes.
        const QByteArray cortado = contenido(ruta);
        QVERIFY(cortado != antes && cortado.size() < largo.toInt());
        QCOMPARE(temporales(carpeta).size(), 2);
        // The owner (not in the group) may read the earlier bytes.
        const QStringList anteriores
            = temporales(carpeta).filter(QRegularExpression(QStringLiteral("a\\.xml$")));
        QCOMPARE(anteriores.size(), 1);
        const auto comoUno = [&](uid_t uid, const QStringList &argumentos) {
            QProcess p;
            comoUsuario(p, uid);
            return corre(p, argumentos);
        };
        QCOMPARE(comoUno(UsuarioAjeno::OtroDueno,
                     { QStringLiteral("lee"), QDir(carpeta).filePath(anteriores.first()) }),
            QStringLiteral("hecho %1").arg(antes.size()));
        switch (que) {
        case EnSuLugar::MuereYElInicio:
            QVERIFY(comoMiembro({ QStringLiteral("limpia"), carpeta }));
            break;
        case EnSuLugar::MuereYSuEscritura:
            QVERIFY(comoMiembro({ QStringLiteral("graba"), ruta, QStringLiteral("tercero") },
                &dicho));
            QCOMPARE(dicho, QStringLiteral("hecho"));
            esperado = "tercero";
            break;
        case EnSuLugar::MuereYOtroLoGraba: {
            // Put back, then replaced: nothing left of the killed write.
            QString motivo;
            QVERIFY2(GrabaArchivoEntero(ruta, "del otro", &motivo), qPrintable(motivo));
            QCOMPARE(temporales(carpeta), QStringList());
            QVERIFY(comoMiembro({ QStringLiteral("limpia"), carpeta }));
            esperado = "del otro";
            break;
        }
        case EnSuLugar::MuereYSuDuenoLoLee:
            QCOMPARE(comoUno(UsuarioAjeno::OtroDueno, { QStringLiteral("lee"), ruta }),
                QStringLiteral("hecho %1").arg(antes.size()));
            QCOMPARE(contenido(ruta), antes);
            // The folder is not his: the copies wait for its writer's start.
            QVERIFY(comoMiembro({ QStringLiteral("limpia"), carpeta }));
            break;
        default:
            // Another user, who may read the file and not write it.
            QCOMPARE(comoUno(OtroLector, { QStringLiteral("lee"), ruta }),
                QStringLiteral("hecho %1").arg(antes.size()));
            QCOMPARE(contenido(ruta), cortado);
            QVERIFY(comoMiembro({ QStringLiteral("limpia"), carpeta }));
            break;
        }
        break;
    }
    }
    QCOMPARE(contenido(ruta), esperado);
    const struct stat st = estado(ruta);
    QCOMPARE(st.st_uid, uid_t(UsuarioAjeno::OtroDueno));
    QCOMPARE(st.st_gid, gid_t(UsuarioAjeno::GrupoCompartido));
    QCOMPARE(st.st_mode & 07777, mode_t(modo));
    QCOMPARE(prueba::ArchivosEn(carpeta), QStringList { QStringLiteral("agenda.xml") });
}

namespace {

// What lies beside a file, looking like a new file left behind.
enum class Parecido {
    DelUsuario,
    CopiaFechada,
    ViejoDeDias,
    ViejoReciente,
    ViejoAjeno,
    ViejoSinArchivo,
    DeOtraMaquina,
    DeUnEscritorMuerto,
    DeUnEscritorVivo,
};

} // namespace

Q_DECLARE_METATYPE(Parecido)

namespace {

// Gives the file at `ruta` the moment of its last change `momento`, as this
// process reads files' moments: under a clock the test shifts, they are read
// shifted and set as given, and the difference is made good.
bool ponModificado(const QString &ruta, time_t momento)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    time_t dado = momento;
    for (int vez = 0; vez < 2; ++vez) {
        const struct timespec momentos[2] = { { dado, 0 }, { dado, 0 } };
        if (::utimensat(AT_FDCWD, nombre.constData(), momentos, 0) != 0)
            return false;
        dado -= estado(ruta).st_mtime - momento;
    }
    return estado(ruta).st_mtime == momento;
}

// Makes the writer a process of another machine: its id is not this one's.
void otraMaquina(QProcess &p, const QString &id)
{
    const QByteArray archivo = QFile::encodeName(id);
    p.setChildProcessModifier([archivo] {
        if (::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(archivo.constData(), "/etc/machine-id", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(127);
    });
}

} // namespace

void TstArchivoEntero::limpieza_data()
{
    QTest::addColumn<Parecido>("parecido");
    QTest::addColumn<bool>("queda");
    QTest::addColumn<bool>("nombrado"); // named by the start's clean-up
    QTest::addColumn<bool>("alIniciar");
    const struct
    {
        const char *nombre;
        Parecido parecido;
        bool queda;
        bool nombrado;
    } filas[] = {
        { "parecido del usuario", Parecido::DelUsuario, true, true },
        { "copia fechada del usuario, de hace días", Parecido::CopiaFechada, true, true },
        { "parecido a los de la versión anterior, de hace tres días", Parecido::ViejoDeDias, true,
            true },
        { "parecido a los de la versión anterior, de hace un rato", Parecido::ViejoReciente, true,
            false },
        { "parecido a los de la versión anterior, de otro usuario", Parecido::ViejoAjeno, true,
            false },
        { "parecido a los de la versión anterior, de un archivo que no está",
            Parecido::ViejoSinArchivo, true, false },
        { "de otro puesto, su cerrojo no se ve", Parecido::DeOtraMaquina, true, false },
        { "de un escritor de este puesto que murió", Parecido::DeUnEscritorMuerto, false, false },
        { "de un escritor de este puesto que sigue", Parecido::DeUnEscritorVivo, true, false },
    };
    for (const auto &f : filas) {
        QTest::addRow("%s, al iniciar", f.nombre) << f.parecido << f.queda << f.nombrado << true;
        QTest::addRow("%s, al grabar", f.nombre) << f.parecido << f.queda << false << false;
    }
}

// The clean-up, at the start and at a write of the file, removes only what
// is provably a dead leftover of the program's: the new file of a writer of
// this machine whose process is gone, unlocked. Never a file of the user's
// named alike (a dated copy of his own, or one named as the releases before
// named their new files), nor another workstation's new file (its lock may
// not reach this one), nor a live writer's. The start names, for the user
// to look at, the look-alikes of this user beside the file they name and
// untouched for a day.
void TstArchivoEntero::limpieza()
{
    QFETCH(Parecido, parecido);
    QFETCH(bool, queda);
    QFETCH(bool, nombrado);
    QFETCH(bool, alIniciar);
    const bool ajeno = parecido == Parecido::ViejoAjeno || parecido == Parecido::DeOtraMaquina;
    if (ajeno && ::geteuid() != 0)
        QSKIP("another user's files and another machine's processes are had only as root");
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("informe.pdf"));
    QVERIFY(GrabaArchivoEntero(ruta, "anterior"));
    // Now, by the folder's clock.
    const time_t ahora = estado(ruta).st_ctime;

    QString nombre;
    QProcess escritor;
    const auto termina = qScopeGuard([&escritor] {
        escritor.kill();
        escritor.waitForFinished(30000);
    });
    switch (parecido) {
    case Parecido::DeOtraMaquina:
    case Parecido::DeUnEscritorMuerto:
    case Parecido::DeUnEscritorVivo: {
        if (parecido == Parecido::DeOtraMaquina) {
            const QString id = dir.filePath(QStringLiteral("otra-maquina"));
            QVERIFY(GrabaArchivoEntero(id, "0123456789abcdef0123456789abcdef\n"));
            otraMaquina(escritor, id);
        }
        QVERIFY(arrancaAMedias(escritor, QStringLiteral("bytes"), ruta));
        const QStringList nuevos = temporales(dir.path());
        QCOMPARE(nuevos.size(), 1);
        nombre = nuevos.first();
        // Another machine's lock, which this one cannot see across a shared
        // folder, is let go as its writer is.
        if (parecido != Parecido::DeUnEscritorVivo) {
            escritor.kill();
            QVERIFY(escritor.waitForFinished(30000));
        }
        break;
    }
    default:
        nombre = parecido == Parecido::DelUsuario ? QStringLiteral(".informe.tarvisol-12345678.pdf")
            : parecido == Parecido::CopiaFechada  ? QStringLiteral(".informe-20261201.pdf")
            : parecido == Parecido::ViejoSinArchivo ? QStringLiteral(".borrador-k3x9q2ab.pdf")
                                                    : QStringLiteral(".informe-k3x9q2ab.pdf");
        QVERIFY(GrabaArchivoEntero(dir.filePath(nombre), "a medio escribir"));
        QVERIFY(ponModificado(dir.filePath(nombre),
            parecido == Parecido::ViejoReciente ? ahora - 3600 : ahora - 3 * 24 * 3600));
        if (parecido == Parecido::ViejoAjeno)
            QCOMPARE(::chown(QFile::encodeName(dir.filePath(nombre)).constData(),
                         prueba::UsuarioAjeno::Uid, prueba::UsuarioAjeno::Uid),
                0);
        break;
    }

    QStringList nombrados;
    if (alIniciar) {
        nombrados = tarvisol::sistema::LimpiaTemporales(dir.path());
    } else {
        QString motivo;
        QVERIFY2(GrabaArchivoEntero(ruta, "nuevo", &motivo), qPrintable(motivo));
    }
    QCOMPARE(prueba::ArchivosEn(dir.path()).contains(nombre), queda);
    QCOMPARE(nombrados,
        nombrado ? QStringList { dir.filePath(nombre) } : QStringList());
    QCOMPARE(contenido(ruta), alIniciar ? QByteArray("anterior") : QByteArray("nuevo"));
}

QTEST_GUILESS_MAIN(TstArchivoEntero)
#include "tst_archivoentero.moc"
