#include "session/ArchivoTemporal.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "support/AbridorDePrueba.h"
#include "support/AvisosGuionados.h"
#include "SesionGlobal.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace op = ModGlobal::ArchivoTemporal;

namespace {

QByteArray contenido(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no existe)");
}

} // namespace

// The temporary export file kept open across calls, and the mail footer page.
using prueba::Abridor;

class TstArchivoTemporal : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ModGlobal::ReiniciaProceso(); }
    void lineas_data();
    void lineas();
    void nombreGenerado();
    void abrirYBorrar();
    void sinPermiso();
    void piePagina_data() { prueba::motores_data(); }
    void piePagina();
};

// The line rule: CR CR LF, or CR LF in a file ending in "xls"; a blank first
// text writes nothing, an empty later one a line of its own.
void TstArchivoTemporal::lineas_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("primera");
    QTest::addColumn<QByteArray>("esperado");
    QTest::newRow("htm") << "cuerpo.htm" << "<p>Hola</p>"
                         << QByteArray("<p>Hola</p>\r\r\nSegunda\r\r\n\r\r\n");
    QTest::newRow("XLS sin CR de más") << "datos.XLS" << "a\tb"
                                       << QByteArray("a\tb\r\nSegunda\r\n\r\n");
    QTest::newRow("primera en blanco: nada") << "c.txt" << "   "
                                             << QByteArray("Segunda\r\r\n\r\r\n");
    QTest::newRow("letras latinas") << "n.txt" << "Año Ñandú"
                                    << QByteArray("A\xf1o \xd1" "and\xfa\r\r\nSegunda\r\r\n\r\r\n");
}

void TstArchivoTemporal::lineas()
{
    QFETCH(QString, nombre);
    QFETCH(QString, primera);
    QFETCH(QByteArray, esperado);
    QTemporaryDir dir;
    // A path given is used unchanged: no extension added.
    QString ruta = dir.filePath(nombre);
    QString extension = QStringLiteral("htm");
    ModGlobal::ManejaArchivoTemporal(op::Crear, primera, extension, ruta);
    QCOMPARE(ruta, dir.filePath(nombre));
    QCOMPARE(extension, QStringLiteral(".htm"));
    QString otra;
    ModGlobal::ManejaArchivoTemporal(op::Escribir, QStringLiteral("Segunda"), extension, otra);
    QCOMPARE(otra, ruta);
    ModGlobal::ManejaArchivoTemporal(op::Escribir, QString(), extension, otra);
    QVERIFY(ModGlobal::ArchivoExportacion().abierto);
    // An unknown operation only gives the path back.
    QString copia;
    ModGlobal::ManejaArchivoTemporal(9, QStringLiteral("nada"), extension, copia);
    QCOMPARE(copia, ruta);
    // A new file closes this one, which keeps what was written.
    QString siguiente = dir.filePath(QStringLiteral("siguiente.htm"));
    ModGlobal::ManejaArchivoTemporal(op::Crear, QString(), extension, siguiente);
    QCOMPARE(contenido(ruta), esperado);
    ModGlobal::ManejaArchivoTemporal(op::Borrar, QString(), extension, copia);
    QCOMPARE(copia, siguiente);
    QVERIFY(!QFileInfo::exists(siguiente));
    QVERIFY(QFileInfo::exists(ruta));
}

// Without a path the file is named by the time in the private temporary
// folder; "htm" and ".htm" name it alike; a new file closes the one before.
void TstArchivoTemporal::nombreGenerado()
{
    QString ruta;
    QString extension = QStringLiteral("htm");
    ModGlobal::ManejaArchivoTemporal(op::Crear, QStringLiteral("uno"), extension, ruta);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{6}\\.htm$"))
                 .match(QFileInfo(ruta).fileName())
                 .hasMatch(),
        qPrintable(ruta));
    const QFileInfo carpeta(QFileInfo(ruta).absolutePath());
    QCOMPARE(carpeta.absoluteFilePath(), QFileInfo(ModGlobal::CarpetaTemporalExportacion()).absoluteFilePath());
    QCOMPARE(carpeta.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    QCOMPARE(carpeta.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther
                 | QFile::WriteGroup | QFile::WriteOther | QFile::ExeGroup),
        QFile::Permissions());

    QString segunda;
    QString conPunto = QStringLiteral(".htm");
    ModGlobal::ManejaArchivoTemporal(op::Crear, QStringLiteral("dos"), conPunto, segunda);
    QCOMPARE(QFileInfo(segunda).suffix(), QStringLiteral("htm"));
    QCOMPARE(QFileInfo(segunda).absolutePath(), QFileInfo(ruta).absolutePath());
    if (segunda != ruta)
        QCOMPARE(contenido(ruta), QByteArray("uno\r\r\n"));
    ModGlobal::ManejaArchivoTemporal(op::Borrar, QString(), conPunto, segunda);
    QVERIFY(!QFileInfo::exists(segunda));
    QFile::remove(ruta);
}

// Opening closes the file and hands it to the desktop; the record keeps the
// path, so a later delete removes that file.
void TstArchivoTemporal::abrirYBorrar()
{
    QTemporaryDir dir;
    Abridor abridor;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "abre");
    QString ruta = dir.filePath(QStringLiteral("cuerpo.htm"));
    QString extension = QStringLiteral("htm");
    ModGlobal::ManejaArchivoTemporal(op::Crear, QStringLiteral("<b>x</b>"), extension, ruta);
    QString despues;
    ModGlobal::ManejaArchivoTemporal(op::Abrir, QString(), extension, despues);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(despues, ruta);
    QVERIFY(!ModGlobal::ArchivoExportacion().abierto);
    QCOMPARE(abridor.abiertos, QList<QUrl>({ QUrl::fromLocalFile(ruta) }));
    QCOMPARE(contenido(ruta), QByteArray("<b>x</b>\r\r\n"));
    ModGlobal::ManejaArchivoTemporal(op::Borrar, QString(), extension, despues);
    QVERIFY(!QFileInfo::exists(ruta));
}

// A file that cannot be created goes to the error dialog with its cause;
// Retry tries again, any other answer leaves the caller's path as it was.
void TstArchivoTemporal::sinPermiso()
{
    QTemporaryDir dir;
    prueba::AvisosGuionados avisos;
    avisos.respuestas << tarvisol::vb::vbRetry << tarvisol::vb::vbAbort;
    QString ruta = dir.filePath(QStringLiteral("no/existe/cuerpo.htm"));
    const QString antes = ruta;
    QString extension = QStringLiteral("htm");
    ModGlobal::ManejaArchivoTemporal(op::Crear, QStringLiteral("x"), extension, ruta);
    QCOMPARE(avisos.mostrados.size(), 2);
    QVERIFY(avisos.mostrados.first().texto.contains(QStringLiteral("cuerpo.htm")));
    // The cause in Spanish, by the system's number.
    QVERIFY2(avisos.mostrados.first().texto.contains(QStringLiteral("no existe")),
        qPrintable(avisos.mostrados.first().texto));
    QCOMPARE(ruta, antes);
    QVERIFY(!ModGlobal::ArchivoExportacion().abierto);
}

// The footer page holds the company's name in bold, escaped; a missing name
// reads as one blank. Each call replaces the same page.
void TstArchivoTemporal::piePagina()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QString ruta = QStringLiteral("sin cambiar");
    ModGlobal::GeneraPiePagina(ruta);
    QCOMPARE(QFileInfo(ruta).fileName(), QStringLiteral("PiePag.htm"));
    QCOMPARE(QFileInfo(ruta).absolutePath(),
        QFileInfo(ModGlobal::CarpetaTemporalExportacion()).absoluteFilePath());
    QCOMPARE(contenido(ruta),
        QByteArray("<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY>\r\n<BR>\r\n<B> </B><BR>\r\n<BR>\r\n"
                   "<BR>\r\n</BODY>\r\n</HTML>\r\n"));

    ModGlobal::GrabaDfg(QStringLiteral("NOMBRE"), QStringLiteral("Gómez & <Hijos>"));
    QString otra;
    ModGlobal::GeneraPiePagina(otra);
    QCOMPARE(otra, ruta);
    QVERIFY(contenido(ruta).contains("\r\n<B>G&#243;mez &amp; &lt;Hijos&gt;</B><BR>\r\n"));
}

QTEST_MAIN(TstArchivoTemporal)
#include "tst_archivotemporal.moc"
