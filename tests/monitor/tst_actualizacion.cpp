/*
 * Checks FrmAutoUpdate against real folders: m_origen plays the update server's folder and
 * m_destino the installed program. init builds both afresh for each row and signs a manifest with
 * a new key pair; a test then spoils one thing, runs the update and looks at the result, the files
 * and the recorded release. Most tests call Actualiza with the folders and key directly, while
 * sello goes through ProcesoUpdate, which finds the folders in the session's configuration.
 * Whatever is spoiled must leave the program folder as it was.
 */
#include "monitor/Actualizacion.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/firma/Firma.h"
#include "session/Configuracion.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/BaseDePrueba.h"
#include "support/DiscoQueFalla.h"
#include "support/PalabrasInglesas.h"
#include "support/TuberiaVigilada.h"
#include "support/UsuarioAjeno.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace tarvisol;

// The update copies program files only under a signed manifest of a newer
// release that matches every file; anything else copies nothing.
class TstActualizacion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void casos_data();
    void casos();
    void rechazos_data();
    void rechazos();
    void sinCopiar_data();
    void sinCopiar();
    void sello_data();
    void sello();

private:
    // Without a valid `fecha` the file keeps the time of writing.
    void escribe(const QString &ruta, const QByteArray &datos, const QDateTime &fecha = {});
    QByteArray lee(const QString &ruta);
    // The manifest of `nombres`; `archivos`, when given, are the files of
    // the update folder they stand for.
    void publica(const QStringList &nombres, qint64 lanzamiento = 5, const QStringList &archivos = {});

    // The pair made by init for the current row: the private key signs manifests here, the public
    // one is what the update is given to check them.
    QByteArray m_privada, m_publica;
    std::unique_ptr<QTemporaryDir> m_origen, m_destino;
};

// The starting point of each row: tarvisol differs, OT.RPT is not installed yet, igual.sql has
// equal contents but another date, and sin-firma.sql is left out of the manifest. publica comes
// last because it hashes the files as they are on disk.
void TstActualizacion::init()
{
    QVERIFY(Firma::NuevoParEd25519(m_privada, m_publica));
    m_origen = std::make_unique<QTemporaryDir>();
    m_destino = std::make_unique<QTemporaryDir>();
    // The installed files are a day older than the update's, so igual.sql shows that a newer date
    // alone does not cause a copy.
    const QDateTime ayer = QDateTime::currentDateTime().addDays(-1);
    escribe(m_origen->filePath("tarvisol"), "programa nuevo");
    escribe(m_origen->filePath("OT.RPT"), "informe nuevo");
    escribe(m_origen->filePath("igual.sql"), "script");
    escribe(m_origen->filePath("sin-firma.sql"), "no listado");
    escribe(m_destino->filePath("tarvisol"), "programa viejo", ayer);
    escribe(m_destino->filePath("igual.sql"), "script", ayer);
    publica({ "tarvisol", "OT.RPT", "igual.sql" });
}

void TstActualizacion::escribe(const QString &ruta, const QByteArray &datos, const QDateTime &fecha)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
    // Flushed before the time is set; data still in the buffer would be written at close and move
    // the modification time to now.
    f.flush();
    if (fecha.isValid())
        f.setFileTime(fecha, QFileDevice::FileModificationTime);
    f.close();
}

// A file that cannot be opened gives a text no test writes, so a missing file is not mistaken for
// an empty one.
QByteArray TstActualizacion::lee(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no está)");
}

// Writes the line "LANZAMIENTO n", then for each name its SHA-256 in hex, two spaces and the name.
// `archivos` runs parallel to `nombres`, so when given it needs at least as many entries: the hash
// comes from the file, the name from the list.
void TstActualizacion::publica(const QStringList &nombres, qint64 lanzamiento,
                               const QStringList &archivos)
{
    QByteArray manifiesto = "LANZAMIENTO " + QByteArray::number(lanzamiento) + "\n";
    for (int i = 0; i < nombres.size(); ++i) {
        const QString &n = nombres.at(i);
        QFile f(m_origen->filePath(archivos.isEmpty() ? n : archivos.at(i)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        manifiesto += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
            + "  " + n.toUtf8() + "\n";
    }
    escribe(m_origen->filePath(FrmAutoUpdate::Manifiesto), manifiesto);
    // The signature covers the exact bytes of the manifest, so changing a single one afterwards
    // invalidates it.
    escribe(m_origen->filePath(FrmAutoUpdate::FirmaManifiesto), Firma::FirmaEd25519(manifiesto, m_privada));
}

// What an update does, case by case: the files copied (in manifest order),
// or none, and the release then recorded in the program folder.
void TstActualizacion::casos_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("copiados");
    // Release number read back after the run; 0 means that none is recorded, and a refused update
    // must leave the earlier number.
    QTest::addColumn<qint64>("instalado");
    // Listed files missing or different land; an equal one and an unlisted
    // one do not.
    QTest::newRow("buena") << "buena" << true << QStringList({ "tarvisol", "OT.RPT" }) << qint64(5);
    QTest::newRow("archivo no listado") << "noListado" << true << QStringList({ "tarvisol", "OT.RPT" })
                                        << qint64(5);
    // An older signed release, its files touched newer than the installed
    // ones, is refused; the installed release run again puts back a file
    // deleted from the program folder, and only that one.
    QTest::newRow("lanzamiento anterior") << "anterior" << false << QStringList() << qint64(7);
    QTest::newRow("mismo lanzamiento con un archivo borrado")
        << "mismo" << true << QStringList({ "OT.RPT" }) << qint64(5);
    // One file that does not match stops the whole update: tarvisol, which does match, is not
    // copied either.
    QTest::newRow("archivo alterado") << "alterado" << false << QStringList() << qint64(0);
    // "OT.RPT" of the update is "ot.rpt" of the program folder, replaced in
    // place; a manifest may name it in either case.
    QTest::newRow("nombres en otra caja") << "caja" << true << QStringList({ "tarvisol", "ot.rpt" })
                                          << qint64(5);
    QTest::newRow("sin clave") << "sinClave" << false << QStringList() << qint64(0);
}

void TstActualizacion::casos()
{
    QFETCH(QString, caso);
    QFETCH(bool, ok);
    QFETCH(QStringList, copiados);
    QFETCH(qint64, instalado);
    const QString registro = m_destino->filePath(FrmAutoUpdate::RegistroLanzamiento);
    QByteArray clave = m_publica;
    if (caso == "noListado") {
        QVERIFY(lee(m_origen->filePath("sin-firma.sql")) == "no listado");
    } else if (caso == "anterior") {
        // The installed release becomes 7 while the manifest says 5. The files are rewritten with
        // the same bytes, so their hashes still match and only the release number can cause the
        // refusal, in spite of tomorrow's dates.
        escribe(registro, "7\n");
        const QDateTime manana = QDateTime::currentDateTime().addDays(1);
        for (const char *n : { "tarvisol", "OT.RPT", "igual.sql" })
            escribe(m_origen->filePath(n), lee(m_origen->filePath(n)), manana);
    } else if (caso == "mismo") {
        // A first full run installs release 5; the run under test then finds everything equal
        // except the file deleted here.
        QVERIFY(FrmAutoUpdate::Actualiza(m_origen->path(), m_destino->path(), clave).ok);
        QVERIFY(QFile::remove(m_destino->filePath("OT.RPT")));
    } else if (caso == "alterado") {
        // The manifest is not published again, so it still carries the hash of the former
        // contents.
        escribe(m_origen->filePath("OT.RPT"), "informe cambiado");
    } else if (caso == "caja") {
        escribe(m_destino->filePath("ot.rpt"), "informe viejo");
        // The manifest says ot.rpt and IGUAL.SQL while the update folder holds OT.RPT and
        // igual.sql, so both the lookup in the update and the one in the program folder have to
        // ignore case.
        publica({ "tarvisol", "ot.rpt", "IGUAL.SQL" }, 5, { "tarvisol", "OT.RPT", "igual.sql" });
    } else if (caso == "sinClave") {
        clave.clear();
    }
    const FrmAutoUpdate::Resultado r =
        FrmAutoUpdate::Actualiza(m_origen->path(), m_destino->path(), clave);
    QVERIFY2(r.ok == ok, qPrintable(r.mensaje));
    QCOMPARE(r.copiados, copiados);
    QCOMPARE(FrmAutoUpdate::LanzamientoInstalado(m_destino->path()), instalado);
    const bool aplicada = ok;
    QCOMPARE(lee(m_destino->filePath("tarvisol")),
        QByteArray(aplicada ? "programa nuevo" : "programa viejo"));
    QCOMPARE(lee(m_destino->filePath("igual.sql")), QByteArray("script"));
    QVERIFY(!QFile::exists(m_destino->filePath("sin-firma.sql")));
    // On a file system that tells case apart, a second file under the other spelling would mean
    // the installed one was not the one replaced.
    if (caso == "caja") {
        QCOMPARE(lee(m_destino->filePath("ot.rpt")), QByteArray("informe nuevo"));
        QVERIFY(!QFile::exists(m_destino->filePath("OT.RPT")));
        QVERIFY(!QFile::exists(m_destino->filePath("IGUAL.SQL")));
    } else {
        // init does not install OT.RPT, so it exists only where an update was applied.
        QCOMPARE(QFile::exists(m_destino->filePath("OT.RPT")), aplicada);
    }
    if (!ok)
        QVERIFY2(r.mensaje.contains(QStringLiteral("no se copia nada")), qPrintable(r.mensaje));
    // Nothing half-copied stays behind.
    QCOMPARE(QDir(m_destino->path()).entryList({ "*.nuevo" }, QDir::Files | QDir::Hidden), QStringList());
}

// A forged signature, a foreign key, a name that leaves the folder, a
// manifest without its release or naming one file twice: nothing at all is
// copied.
void TstActualizacion::rechazos_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("firma de otra clave") << "otraClave";
    QTest::newRow("manifiesto alterado") << "manifiesto";
    QTest::newRow("nombre con carpeta") << "carpeta";
    QTest::newRow("sin firma") << "sinFirma";
    QTest::newRow("sin lanzamiento") << "sinLanzamiento";
    QTest::newRow("un archivo dos veces") << "dosVeces";
}

void TstActualizacion::rechazos()
{
    QFETCH(QString, caso);
    // Signs an arbitrary manifest with the right key, so the cases that use it are refused for
    // what the manifest says and not for its signature.
    const auto firma = [this](const QByteArray &manifiesto) {
        escribe(m_origen->filePath(FrmAutoUpdate::Manifiesto), manifiesto);
        escribe(m_origen->filePath(FrmAutoUpdate::FirmaManifiesto),
            Firma::FirmaEd25519(manifiesto, m_privada));
    };
    // The true hash of the update's tarvisol: the entries built with it match their file, which
    // leaves the name or the missing release as the only fault.
    const QByteArray suma = QCryptographicHash::hash("programa nuevo", QCryptographicHash::Sha256).toHex();
    if (caso == "otraClave") {
        QByteArray otraPrivada, otraPublica;
        QVERIFY(Firma::NuevoParEd25519(otraPrivada, otraPublica));
        // The manifest stays untouched and the signature is well formed, but it belongs to a key
        // the update was not given.
        escribe(m_origen->filePath(FrmAutoUpdate::FirmaManifiesto),
            Firma::FirmaEd25519(lee(m_origen->filePath(FrmAutoUpdate::Manifiesto)), otraPrivada));
    } else if (caso == "manifiesto") {
        // The line is added after signing, so the signature no longer fits the file.
        QFile f(m_origen->filePath(FrmAutoUpdate::Manifiesto));
        QVERIFY(f.open(QIODevice::Append));
        f.write("0000000000000000000000000000000000000000000000000000000000000000  otro\n");
    } else if (caso == "carpeta") {
        firma("LANZAMIENTO 5\n" + suma + "  ../tarvisol\n");
    } else if (caso == "sinFirma") {
        QFile::remove(m_origen->filePath(FrmAutoUpdate::FirmaManifiesto));
    } else if (caso == "sinLanzamiento") {
        firma(suma + "  tarvisol\n");
    } else {
        // Two names that differ only in case count as the same file.
        firma("LANZAMIENTO 5\n" + suma + "  tarvisol\n" + suma + "  TARVISOL\n");
    }
    const FrmAutoUpdate::Resultado r =
        FrmAutoUpdate::Actualiza(m_origen->path(), m_destino->path(), m_publica);
    QVERIFY(!r.ok);
    QVERIFY(r.copiados.isEmpty());
    QVERIFY2(r.mensaje.contains(QStringLiteral("no se copia nada")) || r.mensaje.contains("inválida"),
        qPrintable(r.mensaje));
    QCOMPARE(lee(m_destino->filePath("tarvisol")), QByteArray("programa viejo"));
    // The two files are tarvisol and igual.sql from init. The count, hidden files included, also
    // rules out a recorded release or a leftover copy.
    QCOMPARE(QDir(m_destino->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TstActualizacion::sinCopiar_data()
{
    QTest::addColumn<QString>("caso");
    // A regular expression, hence the escaped brackets and the | between the two messages accepted
    // for a read-only folder.
    QTest::addColumn<QString>("dice");
    QTest::newRow("la carpeta del programa en un disco lleno") << "lleno" << "el disco está lleno";
    // Mounted read-only as root, without the right to write otherwise.
    QTest::newRow("la carpeta del programa de solo lectura")
        << "soloLectura" << "es de solo lectura|no tiene permiso para escribir en la carpeta";
    QTest::newRow("un archivo de la actualización que no se deja leer")
        << "ilegible" << "no tiene permiso para leerlo";
    QTest::newRow("una carpeta donde va un archivo del programa")
        << "carpeta" << "hay una carpeta con ese nombre";
    // Neither waited for nor taken for a file that does not match.
    QTest::newRow("una tubería en lugar de un archivo de la actualización")
        << "tuberia" << "en su lugar hay una tubería \\(FIFO\\), no un archivo";
    QTest::newRow("una tubería en lugar del manifiesto")
        << "manifiesto" << "en su lugar hay una tubería \\(FIFO\\), no un archivo";
}

// An update that cannot be copied or put in place says which file and why,
// by the system's number, in Spanish; the program folder keeps its files,
// its release and no file half-copied.
void TstActualizacion::sinCopiar()
{
    QFETCH(QString, caso);
    QFETCH(QString, dice);
    const QString carpeta = m_destino->path();
    // Each of these is built only in the case that needs it and undoes itself at the latest when
    // the test returns, even through a failed check or a skip.
    std::optional<prueba::DiscoQueFalla> disco;
    std::unique_ptr<prueba::UsuarioAjeno> otro;
    std::optional<prueba::TuberiaVigilada> tuberia;
    const QString enTuberia = caso == "manifiesto"
        ? m_origen->filePath(QLatin1String(FrmAutoUpdate::Manifiesto))
        : m_origen->filePath("OT.RPT");
    if (caso == "tuberia" || caso == "manifiesto") {
        // The manifest was published with the real file, so OT.RPT is still listed in it; the file
        // has to go before a pipe can take its name.
        QVERIFY(QFile::remove(enTuberia));
        tuberia.emplace(enTuberia);
        QVERIFY(tuberia->Hecha());
    } else if (caso == "lleno" || caso == "soloLectura") {
        // A program of some size: without the machine's mounts a full disk
        // is a bound on the size of the files written.
        escribe(m_origen->filePath("tarvisol"), QByteArray("programa nuevo\n").repeated(500));
        publica({ "tarvisol", "OT.RPT", "igual.sql" });
        disco.emplace(carpeta,
            caso == "lleno" ? prueba::FallaDeDisco::DiscoLleno : prueba::FallaDeDisco::SoloLectura);
        if (!disco->Activa())
            QSKIP(qPrintable(disco->Motivo()));
    } else if (caso == "ilegible") {
        // Every file of the update another user's but the one that fails.
        for (const QString &n : QDir(m_origen->path()).entryList(QDir::Files))
            QVERIFY(QFile::setPermissions(m_origen->filePath(n),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        // After the loop, which opened this file to others as well.
        QVERIFY(QFile::setPermissions(m_origen->filePath("OT.RPT"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(m_origen->path(), QFileDevice::ReadOwner
                | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther));
        // Others may write in the program folder, so the unreadable file is the only thing that
        // can stop the update.
        QVERIFY(QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::WriteOther
                | QFileDevice::ExeOther));
        otro = std::make_unique<prueba::UsuarioAjeno>(m_origen->filePath("OT.RPT"));
        if (!otro->Activo())
            QSKIP("Sin otro usuario: la prueba necesita correr como root");
    } else {
        QVERIFY(QFile::remove(m_destino->filePath("tarvisol")));
        QVERIFY(QDir(carpeta).mkdir("tarvisol"));
    }
    // Listed after the case is set up, so it is the state the update found, to be compared with
    // what it leaves.
    const QStringList antes = prueba::ArchivosEn(carpeta);
    const FrmAutoUpdate::Resultado r =
        FrmAutoUpdate::Actualiza(m_origen->path(), carpeta, m_publica);
    // The other user's part ends here, before the checks read the folders again.
    if (otro)
        otro->Termina();
    // A plain open of a pipe for reading blocks until someone writes to it, which would hang the
    // update.
    if (tuberia)
        QVERIFY2(!tuberia->Espero(), "se quedó esperando a quien escriba en la tubería");
    QVERIFY(!r.ok);
    QVERIFY2(r.mensaje.contains(QRegularExpression(dice)), qPrintable(r.mensaje));
    // The path the message has to name: the file at fault where there is one, and the program
    // folder itself when its disk is full or read-only.
    const QString nombrado = caso == "ilegible" ? m_origen->filePath("OT.RPT")
        : caso == "carpeta"                     ? m_destino->filePath("tarvisol")
        : tuberia                               ? enTuberia
                                                : carpeta;
    QVERIFY2(r.mensaje.contains(QDir::toNativeSeparators(nombrado)), qPrintable(r.mensaje));
    QVERIFY2(!prueba::PalabrasInglesas().match(r.mensaje).hasMatch(), qPrintable(r.mensaje));
    QCOMPARE(FrmAutoUpdate::LanzamientoInstalado(carpeta), qint64(0));
    // In the "carpeta" case tarvisol is a folder by now, so there are no contents to compare.
    if (caso != "carpeta")
        QCOMPARE(lee(m_destino->filePath("tarvisol")), QByteArray("programa viejo"));
    QCOMPARE(prueba::ArchivosEn(carpeta), antes);
}

// The update from the tray stamps "UPDATE_" + machine with today in the
// workstation's short date, and only when it was applied.
void TstActualizacion::sello_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("firmada"); // with the key the manifest is signed with
    QTest::addColumn<QString>("fechaCorta");
    // Two signed rows per engine, with a two-digit and a four-digit year, since both must give the
    // same kind of stamp, and one with a foreign key that must leave none.
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s firmada, d/M/yy", qPrintable(m)) << m << true << "d/M/yy";
        QTest::addRow("%s firmada, dd/MM/yyyy", qPrintable(m)) << m << true << "dd/MM/yyyy";
        QTest::addRow("%s clave ajena", qPrintable(m)) << m << false << "d/M/yy";
    }
}

void TstActualizacion::sello()
{
    QFETCH(QString, motor);
    QFETCH(bool, firmada);
    QFETCH(QString, fechaCorta);
    const QString formatoAntes = ModGlobal::FormatoFechaSistema;
    const QString carpetaAntes = ModGlobal::CarpetaPrograma;
    const QByteArray tempAntes = qgetenv("TEMP"), tmpAntes = qgetenv("TMP");
    // These globals and variables belong to the whole process; the guard puts them back on each
    // way out, including a failed check.
    const auto restaura = qScopeGuard([&] {
        ModGlobal::FormatoFechaSistema = formatoAntes;
        ModGlobal::CarpetaPrograma = carpetaAntes;
        qputenv("TEMP", tempAntes);
        qputenv("TMP", tmpAntes);
    });
    ModGlobal::FormatoFechaSistema = fechaCorta;
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // A refused update goes to the error log: this test's own.
    qputenv("TEMP", b.carpeta.toUtf8());
    qputenv("TMP", b.carpeta.toUtf8());
    // ProcesoUpdate takes only the key: the update's folder reaches it through this setting and
    // the program's through CarpetaPrograma, so both are set before the call.
    ModGlobal::GrabaDfg(QStringLiteral("SERVIDOR_DE_ACTUALIZACION"), m_origen->path());
    ModGlobal::CarpetaPrograma = m_destino->path() + QLatin1Char('/');
    QByteArray clave = m_publica;
    if (!firmada) {
        QByteArray otraPrivada;
        // Only the public half of the new pair is kept, as the key to check with; the manifest
        // signed by m_privada then fails.
        QVERIFY(Firma::NuevoParEd25519(otraPrivada, clave));
    }
    // Today is read before and after the run, and either is accepted, in case midnight falls in
    // between.
    const QDate antes = QDate::currentDate();
    const FrmAutoUpdate::Resultado r = FrmAutoUpdate::ProcesoUpdate(clave);
    const QDate despues = QDate::currentDate();
    QCOMPARE(r.ok, firmada);
    const QString sello = ModGlobal::Cfg(QStringLiteral("UPDATE_") + ClsInfoSistema::NombreMaquina())
                              .trimmed();
    // The short date with the four-digit year.
    const QString completa = QString(fechaCorta).replace("yyyy", "yy").replace("yy", "yyyy");
    // `completa` shortens yyyy to yy before widening it, so a four-digit year is not doubled:
    // d/M/yy becomes d/M/yyyy, and dd/MM/yyyy goes through dd/MM/yy back to itself.
    if (firmada)
        QVERIFY2(sello == antes.toString(completa) || sello == despues.toString(completa),
            qPrintable(sello));
    else
        QCOMPARE(sello, QString());
}

QTEST_MAIN(TstActualizacion)
#include "tst_actualizacion.moc"
