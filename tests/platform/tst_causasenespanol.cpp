#include "platform/archivo/Archivador.h"
#include "platform/database/CopiaBase.h"
#include "platform/llavero/Llavero.h"
#include "platform/sistema/ArchivoEntero.h"
#include "platform/sistema/ArchivosPrivados.h"
#include "platform/sistema/CopiaDeArchivo.h"
#include "support/BaseDePrueba.h"
#include "support/DiscoQueFalla.h"
#include "support/LoginDePrueba.h"
#include "support/PalabrasInglesas.h"
#include "support/UsuarioAjeno.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace tarvisol;

namespace {

void escribe(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// A cause is Spanish: it says `dice` and no word of the libraries' English.
void compruebaCausa(const QString &texto, const QString &dice)
{
    QVERIFY2(texto.contains(dice), qPrintable(texto));
    const QRegularExpressionMatch m = prueba::PalabrasInglesas().match(texto);
    QVERIFY2(!m.hasMatch(), qPrintable(m.captured(0) + QStringLiteral(" en: ") + texto));
}

} // namespace

// A library's failure reaches the user as the program's Spanish cause, known
// by the library's code or the system's number, never by its English words.
class TstCausasEnEspanol : public QObject
{
    Q_OBJECT

private slots:
    void archivos_data();
    void archivos();
    void programas_data();
    void programas();
    void zipsQueNoSeLeen_data();
    void zipsQueNoSeLeen();
    void llaveroSinServicio();
    void copias_data();
    void copias();

private:
    QTemporaryDir m_dir;
};

void TstCausasEnEspanol::archivos_data()
{
    QTest::addColumn<QString>("que");
    QTest::addColumn<bool>("ajeno"); // done as a user without rights on the folder
    QTest::addColumn<QString>("dice");
    QTest::newRow("un archivo privado en una carpeta sin permiso")
        << "privado" << true << "no tiene permiso para escribir en la carpeta";
    QTest::newRow("un archivo privado en una carpeta que no existe")
        << "privado en ninguna" << false << "no existe";
    QTest::newRow("una carpeta temporal en una carpeta sin permiso")
        << "carpeta" << true << "no tiene permiso para escribir en la carpeta";
    QTest::newRow("una carpeta temporal en una carpeta que no existe")
        << "carpeta en ninguna" << false << "no existe";
    QTest::newRow("leer un archivo sin permiso") << "leer" << true << "no tiene permiso para leerlo";
    QTest::newRow("leer una carpeta") << "leer carpeta" << false << "en su lugar hay una carpeta";
    QTest::newRow("copiar una tubería")
        << "copiar tuberia" << false << "en su lugar hay una tubería (FIFO), no un archivo";
}

// Files the program makes or reads for its own work (the backup's private
// files and folders, the scripts it runs) say why they failed.
void TstCausasEnEspanol::archivos()
{
    QFETCH(QString, que);
    QFETCH(bool, ajeno);
    QFETCH(QString, dice);
    const QString carpeta = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()).left(20));
    QVERIFY(QDir().mkpath(carpeta));
    QVERIFY(QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString lejos = carpeta + QStringLiteral("/no-hay");
    const QString leido = carpeta + QStringLiteral("/guion.sql");
    escribe(leido, "SELECT 1");
    QVERIFY(QFile::setPermissions(leido, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    if (que == QLatin1String("leer carpeta"))
        QVERIFY(QDir().mkpath(leido + QStringLiteral(".d")));
    std::unique_ptr<prueba::UsuarioAjeno> otro;
    if (ajeno) {
        otro = std::make_unique<prueba::UsuarioAjeno>(carpeta);
        if (!otro->Activo())
            QSKIP("Sin otro usuario: la prueba necesita correr como root");
    }
    QString texto;
    if (que.startsWith(QLatin1String("privado"))) {
        const QString en = que.endsWith(QLatin1String("ninguna")) ? lejos : carpeta;
        QVERIFY(!sistema::CreaVacioPrivado(en + QStringLiteral("/copia.zip"), &texto));
        QVERIFY2(texto.startsWith(QStringLiteral("No se puede crear ")), qPrintable(texto));
    } else if (que.startsWith(QLatin1String("carpeta"))) {
        const QString en = que.endsWith(QLatin1String("ninguna")) ? lejos : carpeta;
        texto = sistema::CausaDeCarpetaNueva(en + QStringLiteral("/tarvisol-nube-XXXXXX"));
    } else if (que == QLatin1String("copiar tuberia")) {
        // Read without waiting for a writer, and nothing left at the copy.
        const QString tuberia = leido + QStringLiteral(".p");
        QCOMPARE(::mkfifo(QFile::encodeName(tuberia).constData(), 0644), 0);
        const QString copia = carpeta + QStringLiteral("/copia");
        QVERIFY(!sistema::CopiaEnArchivoNuevo(tuberia, copia, &texto));
        QVERIFY2(texto.startsWith(QStringLiteral("No se puede leer el archivo ")), qPrintable(texto));
        QVERIFY(!QFileInfo::exists(copia));
    } else {
        int error = 0;
        const QString ruta
            = que == QLatin1String("leer carpeta") ? leido + QStringLiteral(".d") : leido;
        QVERIFY(sistema::LeeArchivo(ruta, &error).isEmpty());
        texto = sistema::CausaDeLectura(error);
    }
    if (otro)
        otro->Termina();
    compruebaCausa(texto, dice);
}

void TstCausasEnEspanol::programas_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("dice");
    QTest::newRow("un programa que no está") << "/no/hay/programa" << QStringList()
                                              << "no está instalado";
    QTest::newRow("un nombre que no se encuentra en la ruta") << "tarvisol-no-hay-tal"
                                                               << QStringList()
                                                               << "no está instalado";
    QTest::newRow("un archivo sin permiso de ejecución") << "texto" << QStringList()
                                                         << "no tiene permiso de ejecución";
    QTest::newRow("una carpeta") << "carpeta" << QStringList() << "no tiene permiso de ejecución";
    QTest::newRow("un programa que se cae")
        << "/bin/sh" << QStringList { QStringLiteral("-c"), QStringLiteral("kill -SEGV $$") }
        << "se cerró de forma inesperada";
}

// A program the program runs (a menu's program, the database's client
// tools) that does not start or ends badly: its cause by the process's
// error and what stands at its name.
void TstCausasEnEspanol::programas()
{
    QFETCH(QString, programa);
    QFETCH(QStringList, argumentos);
    QFETCH(QString, dice);
    if (programa == QLatin1String("texto")) {
        programa = m_dir.filePath(QStringLiteral("no-ejecutable"));
        escribe(programa, "#!/bin/sh\n");
    } else if (programa == QLatin1String("carpeta")) {
        programa = m_dir.filePath(QStringLiteral("una-carpeta"));
        QVERIFY(QDir().mkpath(programa));
    }
    QProcess p;
    p.start(programa, argumentos);
    if (p.waitForStarted(5000))
        p.waitForFinished(5000);
    QVERIFY(p.error() != QProcess::UnknownError);
    compruebaCausa(sistema::CausaDeProceso(p.error(), programa), dice);
    // As a program started on its own, as the menu starts it.
    if (argumentos.isEmpty()) {
        QProcess suelto;
        suelto.setProgram(programa);
        QVERIFY(!suelto.startDetached());
        compruebaCausa(sistema::CausaDeProceso(suelto.error(), suelto.program()), dice);
    }
}

void TstCausasEnEspanol::zipsQueNoSeLeen_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("dice");
    QTest::newRow("un archivo que no es un zip") << "texto" << "está dañado o no es un zip";
    QTest::newRow("un zip cortado") << "cortado" << "está dañado o no es un zip";
    QTest::newRow("un zip de datos dañados") << "dañado" << "está dañado o no es un zip";
    QTest::newRow("un zip que no está") << "ninguno" << "no existe";
    QTest::newRow("un zip sin permiso de lectura") << "ajeno" << "no tiene permiso para leerlo";
}

// The archive read back to check a copy: the file and why, in Spanish,
// whether the system or the archive library found the fault.
void TstCausasEnEspanol::zipsQueNoSeLeen()
{
    QFETCH(QString, caso);
    QFETCH(QString, dice);
    const QString fuente = m_dir.filePath(QStringLiteral("fuente.txt"));
    // Bytes that do not compress: the archive's middle is the file's data.
    QByteArray azar(20000, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(azar.data()), azar.size() / 4);
    escribe(fuente, azar);
    const QString zip = m_dir.filePath(caso + QStringLiteral(".zip"));
    QString motivo;
    if (caso == QLatin1String("texto")) {
        escribe(zip, "esto no es un zip, es texto");
    } else if (caso != QLatin1String("ninguno")) {
        QVERIFY2(Archivador::CreaZip(zip, { { fuente, QStringLiteral("fuente.txt") } }, &motivo),
            qPrintable(motivo));
        QFile f(zip);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        if (caso == QLatin1String("cortado")) {
            bytes.truncate(bytes.size() / 2);
        } else if (caso == QStringLiteral("dañado")) {
            // Within the data: its check no longer holds.
            for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i)
                bytes[i] = char(bytes.at(i) ^ 0x5a);
        }
        f.resize(0);
        f.seek(0);
        f.write(bytes);
        f.close();
        if (caso == QLatin1String("ajeno"))
            QVERIFY(QFile::setPermissions(zip, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    std::unique_ptr<prueba::UsuarioAjeno> otro;
    if (caso == QLatin1String("ajeno")) {
        otro = std::make_unique<prueba::UsuarioAjeno>(zip);
        if (!otro->Activo())
            QSKIP("Sin otro usuario: la prueba necesita correr como root");
    }
    QStringList nombres;
    const bool leido = Archivador::ListaZip(zip, nombres, &motivo);
    if (otro)
        otro->Termina();
    QVERIFY(!leido);
    QVERIFY2(motivo.startsWith(QStringLiteral("No se puede leer el archivo comprimido ") + zip
                 + QStringLiteral(": ")),
        qPrintable(motivo));
    compruebaCausa(motivo.mid(motivo.indexOf(QStringLiteral(": "))), dice);
}

// The desktop's keyring where this machine has none to answer (no session
// bus): its failure told in Spanish.
void TstCausasEnEspanol::llaveroSinServicio()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarvisol-sin-bus");
    QString error;
    QVERIFY(Llavero::Lee(QStringLiteral("tarvisol-prueba"), QStringLiteral("nadie"), &error, 3000)
                .isEmpty());
    QVERIFY(!error.isEmpty());
    compruebaCausa(error, QStringLiteral("llavero del escritorio"));
}

void TstCausasEnEspanol::copias_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("dice");
    QTest::addColumn<int>("codigoSqlite"); // whose English words must not show
    for (const QString &m : prueba::motores()) {
        const bool sqlite = m == QLatin1String("sqlite");
        QTest::addRow("%s: un archivo que no es una base", qPrintable(m))
            << m << "noEsBase"
            << (sqlite ? "no es una base de datos de SQLite" : "no es una copia de PostgreSQL")
            << (sqlite ? SQLITE_NOTADB : 0);
    }
    for (const QString &m : prueba::motores()) {
        // What stands at the copy's name is looked at, never opened.
        const struct
        {
            const char *nombre, *caso, *dice;
        } enSuNombre[] = {
            { "una tubería", "tuberia", "en su lugar hay una tubería (FIFO)" },
            { "una carpeta", "carpeta", "en su lugar hay una carpeta" },
            { "un dispositivo", "dispositivo", "en su lugar hay un dispositivo" },
            { "un archivo vacío", "vacia", "está vacía" },
        };
        for (const auto &e : enSuNombre)
            QTest::addRow("%s: %s en el nombre de la copia", qPrintable(m), e.nombre)
                << m << e.caso << e.dice << 0;
        QTest::addRow("%s: la copia en un disco lleno", qPrintable(m))
            << m << "lleno" << "el disco está lleno"
            << (m == QLatin1String("sqlite") ? SQLITE_FULL : 0);
    }
    // pg_dump keeps a small copy in its buffers, and tells nothing of the
    // write that failed when it closes the file.
    QTest::newRow("postgresql: una copia pequeña en un disco lleno")
        << "postgresql" << "llenoPequena" << "el disco está lleno" << 0;
    // The check that stops on a damaged page says so of the copy.
    QTest::newRow("sqlite: una página de la copia dañada")
        << "sqlite" << "danada" << "está dañada: la comprobación de integridad de SQLite"
        << SQLITE_CORRUPT;
    QTest::newRow("postgresql: una tabla que la copia no puede leer")
        << "postgresql" << "sinLeer" << "permiso" << 0;
    QTest::newRow("postgresql: la prueba con un login que no crea bases")
        << "postgresql" << "sinCrear" << "permiso" << 0;
}

// The backup's copy and its check say in Spanish why they failed, and of
// the file or the table they failed on: by SQLite's result code or the
// server's state, never the library's, the server's or the driver's words
// (those go to the error log).
void TstCausasEnEspanol::copias()
{
    QFETCH(QString, motor);
    QFETCH(QString, caso);
    QFETCH(QString, dice);
    QFETCH(int, codigoSqlite);
    if (caso == QLatin1String("sinCrear"))
        REQUIERE_ADMINISTRADOR();
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    db::ClsBaseDatos &s = b.sesion();
    const QString copia = QDir(b.carpeta).filePath(QStringLiteral("copia_lunes.bak"));
    QString nombrado; // what the motive blames
    db::ResultadoCopia r;
    std::optional<QString> compruebaSola; // what the check of a copy on its own said
    const QByteArray ruta = QFile::encodeName(copia);
    if (caso == QLatin1String("noEsBase")) {
        escribe(copia, QByteArray("esto no es una base de datos, es texto\n").repeated(200));
        nombrado = QDir::toNativeSeparators(copia);
        r = db::VerificaCopia(s, copia, db::ResultadoCopia());
    } else if (caso == QLatin1String("tuberia") || caso == QLatin1String("carpeta")
        || caso == QLatin1String("dispositivo") || caso == QLatin1String("vacia")) {
        if (caso == QLatin1String("tuberia"))
            QCOMPARE(::mkfifo(ruta.constData(), 0600), 0);
        else if (caso == QLatin1String("carpeta"))
            QVERIFY(QDir().mkpath(copia));
        else if (caso == QLatin1String("dispositivo"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), copia));
        else
            escribe(copia, QByteArray());
        nombrado = QDir::toNativeSeparators(copia);
        // A pipe would hold the reader for ever, a device never end: both
        // come back at once.
        r = db::VerificaCopia(s, copia, db::ResultadoCopia());
        if (motor == QLatin1String("sqlite"))
            compruebaSola = db::CompruebaCopiaSqlite(copia);
    } else if (caso == QLatin1String("danada")) {
        QVERIFY(s.Ejecutar(QStringLiteral("CREATE TABLE t_filas (x TEXT)")));
        QVERIFY(s.Ejecutar(QStringLiteral("CREATE INDEX i_filas ON t_filas (x)")));
        for (int i = 0; i < 300; ++i)
            QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO t_filas VALUES (?)"),
                { QString::number(i).repeated(60) }));
        QVERIFY(db::CopiaBaseDatos(s, copia).ok);
        QFile f(copia);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 4 * 4096);
        QVERIFY(f.seek(2 * 4096));
        f.write(QByteArray(4096, '\xff'));
        f.close();
        nombrado = QDir::toNativeSeparators(copia);
        r = db::VerificaCopia(s, copia, db::ResultadoCopia());
        compruebaSola = db::CompruebaCopiaSqlite(copia);
    } else if (caso.startsWith(QLatin1String("lleno"))) {
        // Rows pg_dump cannot keep in its buffers: it meets the full disk
        // and says so in its own words.
        if (motor == QLatin1String("postgresql") && caso == QLatin1String("lleno")) {
            QVERIFY(s.Ejecutar(QStringLiteral("CREATE TABLE t_relleno (x TEXT)")));
            QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO t_relleno SELECT md5(CAST(g AS text)) "
                                              "FROM generate_series(1, 20000) g")));
        }
        const QString llena = QDir(b.carpeta).filePath(QStringLiteral("llena"));
        QVERIFY(QDir().mkpath(llena));
        const QString enLlena = QDir(llena).filePath(QStringLiteral("copia_lunes.bak"));
        nombrado = QDir::toNativeSeparators(enLlena);
        // Read whole once before: where a full disk is a bound on the size
        // of every file this process grows, the database's own index of
        // its journal is grown now, not by the copy.
        QVERIFY(db::CopiaBaseDatos(s, copia).ok);
        prueba::DiscoQueFalla disco(llena, prueba::FallaDeDisco::DiscoLleno);
        if (!disco.Activa())
            QSKIP(qPrintable(disco.Motivo()));
        r = db::CopiaBaseDatos(s, enLlena);
    } else if (caso == QLatin1String("sinLeer")) {
        // The owner's table, from which its owner took its own right to read.
        QVERIFY(s.Ejecutar(QStringLiteral("CREATE TABLE t_sin_leer (n INTEGER)")));
        QVERIFY(s.Ejecutar(QStringLiteral("REVOKE SELECT ON t_sin_leer FROM CURRENT_USER")));
        nombrado = QStringLiteral("public.t_sin_leer");
        r = db::CopiaBaseDatos(s, copia);
    } else {
        const db::ResultadoCopia hecha = db::CopiaBaseDatos(s, copia);
        QVERIFY2(hecha.ok, qPrintable(hecha.motivo));
        const prueba::LoginDePrueba login(b, "sin_crear");
        QVERIFY(login.valido());
        db::ClsBaseDatos restaura;
        QVERIFY(login.conecta(restaura));
        nombrado = login.nombre;
        r = db::VerificaCopia(s, copia, hecha, 7200, &restaura);
    }
    QVERIFY(!r.ok);
    compruebaCausa(r.motivo, dice);
    QVERIFY2(r.motivo.contains(nombrado), qPrintable(r.motivo));
    if (compruebaSola) {
        compruebaCausa(*compruebaSola, dice);
        QVERIFY2(compruebaSola->contains(nombrado), qPrintable(*compruebaSola));
    }
    // The check's scratch copy is not what failed; the tools and libraries
    // are not named, and their words go to the log alone. Looked for outside
    // the test's own folder, whose name has random letters ("...-HPQRUV").
    const QString sinCarpeta =
        QString(r.motivo).replace(QDir::toNativeSeparators(b.carpeta), QStringLiteral("<carpeta>"));
    for (const char *ajeno : { "restaurada", "verifica", ".tarvisol-", "pg_dump:", "pg_restore:",
             "PQ", "could not", "SQLite no pudo" })
        QVERIFY2(!sinCarpeta.contains(QLatin1String(ajeno)), qPrintable(r.motivo));
    if (caso == QLatin1String("danada"))
        QVERIFY2(r.motivo.contains(QStringLiteral("halló"))
                || r.motivo.contains(QStringLiteral("se detuvo")),
            qPrintable(r.motivo));
    if (caso == QLatin1String("lleno") && motor == QLatin1String("postgresql"))
        QVERIFY2(!r.detalle.isEmpty(), "lo que dijo pg_dump, para el registro de errores");
    if (codigoSqlite)
        QVERIFY2(!r.motivo.contains(QString::fromUtf8(sqlite3_errstr(codigoSqlite)),
                     Qt::CaseInsensitive),
            qPrintable(r.motivo));
    for (const char *delDriver : { "QPSQL", "LINE", "LÍNEA", "ERROR:" })
        QVERIFY2(!r.motivo.contains(QLatin1String(delDriver)), qPrintable(r.motivo));
    // The server's own words, in its language, go to the log alone.
    if (caso == QLatin1String("sinLeer") || caso == QLatin1String("sinCrear")) {
        QVERIFY(!r.detalle.isEmpty());
        const QString servidor
            = r.detalle.section(QLatin1Char('\n'), 0, 0).remove(QStringLiteral("ERROR:")).trimmed();
        QVERIFY(!servidor.isEmpty());
        QVERIFY2(!r.motivo.contains(servidor), qPrintable(r.motivo + QStringLiteral(" / ") + servidor));
    }
}

QTEST_GUILESS_MAIN(TstCausasEnEspanol)
#include "tst_causasenespanol.moc"
