#include "monitor/KovoCloud.h"
#include "monitor/ModBackup.h"
#include "platform/archivo/Archivador.h"
#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/CopiaBase.h"
#include "session/Ayudantes.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tarvisol;
using tarvisol::db::ClsBaseDatos;

// The backup: each engine's copy restored and counted, its state keys and
// control rows per outcome, and the cloud copy.
class TstModBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copiaRestauradaYContada_data() { prueba::motores_data(); }
    void copiaRestauradaYContada();
    void carpetaNoEscribible_data() { prueba::motores_data(); }
    void carpetaNoEscribible();
    void sinDestino_data() { prueba::motores_data(); }
    void sinDestino();
    void copiaNube_data() { prueba::motores_data(); }
    void copiaNube();
    void argumentosSinClave();
    void archivoZip();
    void nombres();

private:
    bool abre(prueba::BaseDePrueba &b);
    // Points the remote statistics settings at `remota`.
    void configuraRemota(prueba::BaseDePrueba &remota);
    // The control rows written: type and message, in order.
    QStringList filasControl(prueba::BaseDePrueba &remota);
    QString leeClave(const QString &clave, QString *aux = nullptr)
    {
        return ModGlobal::Cfg(clave, aux).trimmed();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_temporal;
    QString m_estadistica;
    std::unique_ptr<ClsBaseDatos> m_limpieza;
    QStringList m_avisos;
};

void TstModBackup::init()
{
    static int contador = 0;
    ModGlobal::ReiniciaProceso();
    ModGlobal::ServidorRemoto.clear();
    ModGlobal::BaseDatosRemota.clear();
    ModGlobal::UsuarioRemoto.clear();
    ClsBaseDatos::setCarpetaDatos(m_dir.path());
    ClsArchivoIni::setCarpeta(m_dir.path());
    m_temporal = std::make_unique<QTemporaryDir>();
    qputenv("TEMP", m_temporal->path().toUtf8());
    qputenv("TMP", m_temporal->path().toUtf8());
    m_estadistica = QStringLiteral("tst_bck_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
    qputenv("TARVISOL_BASE_ESTADISTICA", m_estadistica.toUtf8());
    m_avisos.clear();
    ModBackup::InformeBackup().aviso = [this](const QString &t, bool) { m_avisos << t; };
}

void TstModBackup::cleanup()
{
    ModGlobal::ReiniciaProceso();
    if (m_limpieza && m_limpieza->Conectado())
        m_limpieza->Ejecutar(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_estadistica));
    m_limpieza.reset();
    qunsetenv("TARVISOL_BASE_ESTADISTICA");
    qunsetenv("TARVISOL_CLAVE_REMOTA");
    ModBackup::InformeBackup() = ModBackup::Informe();
}

bool TstModBackup::abre(prueba::BaseDePrueba &b)
{
    if (b.motor == QLatin1String("postgresql") && !m_limpieza)
        m_limpieza = b.otraConexion();
    prueba::AvisosGuionados avisos;
    QString conexion;
    return ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
}

void TstModBackup::configuraRemota(prueba::BaseDePrueba &remota)
{
    const bool sqlite = remota.motor == QLatin1String("sqlite");
    ModGlobal::GrabaCfgJX(QStringLiteral("grServer"),
        sqlite ? QStringLiteral("sqlite")
               : remota.servidor + QLatin1Char(':') + QString::number(remota.puerto));
    ModGlobal::GrabaCfgJX(QStringLiteral("grdbname"), remota.base);
    ModGlobal::GrabaCfgJX(QStringLiteral("gruser"), remota.usuario);
    qputenv("TARVISOL_CLAVE_REMOTA", remota.clave.isEmpty() ? QByteArray("-") : remota.clave.toUtf8());
}

QStringList TstModBackup::filasControl(prueba::BaseDePrueba &remota)
{
    QStringList r;
    db::Recordset rs = remota.sesion().AbrirRecordset(QStringLiteral(
        "SELECT ID, TIPO, MENSAJEERROR, IDCONTROL FROM MV_CONTROL ORDER BY ID"));
    QHash<qlonglong, QString> inicios;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString tipo = rs.Texto(QStringLiteral("TIPO"));
        if (tipo == QLatin1String("A"))
            inicios.insert(rs.Entero(QStringLiteral("ID")), rs.Texto(QStringLiteral("MENSAJEERROR")));
        else if (!inicios.contains(rs.Entero(QStringLiteral("IDCONTROL"))))
            r << QStringLiteral("(fila final sin su inicio)"); // an end row names its start row
        r << tipo + QLatin1Char(' ') + rs.Texto(QStringLiteral("MENSAJEERROR"));
    }
    return r;
}

// Each engine's copy is restored into a scratch database and counted
// before it replaces the weekday's file; the statistics database too with
// "IncluirDbMaestras". Only then the state says "OK" and "ULTIMO_BCK" moves.
void TstModBackup::copiaRestauradaYContada()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    prueba::BaseDePrueba remota(motor);
    REQUIERE_BASE(remota);
    QVERIFY(abre(b));
    ClsBaseDatos &s = ModGlobal::BaseDatos();
    for (int i = 1; i <= 3; ++i)
        QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', ?)"),
            { QStringLiteral("00010000000%1X").arg(i) }));
    ModGlobal::GrabaCfgJX(QStringLiteral("IncluirDbMaestras"), QStringLiteral("SI"));
    configuraRemota(remota);
    const QString destino = b.carpeta + QStringLiteral("/copias");

    // The keys the backup writes exist already, so that the live counts
    // taken afterwards hold still.
    ModGlobal::GrabaDfg(QStringLiteral("ULTIMO_BCK"), QStringLiteral(" "));
    QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));
    const QString dia = ModBackup::NombreDia(ModGlobal::ObtieneFechaServidor().date());
    const QString principal = destino + '/' + ModBackup::NombreBase(s) + '_' + dia + ".bak";
    const QString estadistica = destino + '/' + ModBackup::NombreBase(ModGlobal::BaseEstadistica())
        + '_' + dia + ".bak";
    QCOMPARE(QDir(destino).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({ QFileInfo(principal).fileName(), QFileInfo(estadistica).fileName() }));
    QString aux = QStringLiteral("x");
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux), QStringLiteral("OK"));
    QCOMPARE(aux, QString());
    QCOMPARE(ModGlobal::LeeFechaTexto(leeClave(QStringLiteral("ULTIMO_BCK"))).date(),
        ModGlobal::ObtieneFechaServidor().date());
    QCOMPARE(filasControl(remota), QStringList({ "A Inicia Backup", "F CORRECTO" }));

    // The copy holds the rows as they were: restored again and counted
    // against the live database, unchanged since.
    db::ResultadoCopia vivo = db::CopiaBaseDatos(s, m_temporal->filePath("vivo.bak"));
    QVERIFY2(vivo.ok, qPrintable(vivo.motivo));
    QVERIFY(vivo.filas.size() > 10);
    const db::ResultadoCopia r = db::VerificaCopia(s, principal, vivo.filas);
    QVERIFY2(r.ok, qPrintable(r.motivo));

    // A count that does not match is a failed restore check.
    db::FilasPorTabla otras = vivo.filas;
    otras[otras.firstKey()] += 1;
    QVERIFY(!db::VerificaCopia(s, principal, otras).ok);

    // A week later the weekday's file is replaced, nothing left beside it.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OT', '000100000009X')")));
    QVERIFY(ModBackup::RealizarBackup(destino));
    QCOMPARE(QDir(destino).entryList(QDir::Files | QDir::Hidden).size(), 2);
    db::ResultadoCopia despues = db::CopiaBaseDatos(s, m_temporal->filePath("vivo2.bak"));
    QVERIFY(db::VerificaCopia(s, principal, despues.filas).ok);
}

// A folder that cannot be written: "ERROR" with its reason, no
// "ULTIMO_BCK", a "V" row and a notice; nothing waits for an answer.
void TstModBackup::carpetaNoEscribible()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    prueba::BaseDePrueba remota(motor);
    REQUIERE_BASE(remota);
    QVERIFY(abre(b));
    configuraRemota(remota);
    prueba::AvisosGuionados avisos;
    // /proc/sys is a folder where no one, root included, may create a file.
    QVERIFY(!ModBackup::RealizarBackup(QStringLiteral("/proc/sys")));
    QVERIFY(avisos.mostrados.isEmpty());
    QString aux;
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux), QStringLiteral("ERROR"));
    QVERIFY(aux.startsWith(QStringLiteral("ERROR AL REALIZAR EL BACKUP: ")));
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK")), QString());
    const QStringList filas = filasControl(remota);
    QCOMPARE(filas.size(), 2);
    QVERIFY(filas.at(1).startsWith(QStringLiteral("V ERROR AL REALIZAR EL BACKUP")));
    QCOMPARE(m_avisos.size(), 1);
}

// Without a folder the backup says so; without a remote database no row
// is written and nothing fails because of it.
void TstModBackup::sinDestino()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QVERIFY(abre(b));
    QVERIFY(!ModBackup::RealizarBackup());
    QString aux;
    QCOMPARE(leeClave(QStringLiteral("ULTIMO_BCK_ESTADO"), &aux), QStringLiteral("ERROR"));
    QVERIFY(aux.contains(QStringLiteral("debe informar el destino del backup")));
    QCOMPARE(m_avisos.size(), 1);
}

// The cloud copy zips each backup file, copies the archives, reads them back
// and removes its temporaries; a failed copy sends a "V" row.
void TstModBackup::copiaNube()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    prueba::BaseDePrueba remota(motor);
    REQUIERE_BASE(remota);
    QVERIFY(abre(b));
    configuraRemota(remota);
    const QString nube = b.carpeta + QStringLiteral("/nube");
    QVERIFY(QDir().mkpath(nube));
    ModGlobal::GrabaCfgJX(QStringLiteral("DirectorioGDrive"), nube);
    ModGlobal::GrabaCfgJX(QStringLiteral("IncluirSistema"), QStringLiteral("SI"));
    const QString destino = b.carpeta + QStringLiteral("/copias");
    QVERIFY2(ModBackup::RealizarBackup(destino), qPrintable(m_avisos.join('\n')));

    const QString dia = ModBackup::NombreDia(ModGlobal::ObtieneFechaServidor().date());
    const QString base = ModBackup::NombreBase(ModGlobal::BaseDatos()) + '_' + dia;
    QCOMPARE(QDir(nube).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        QStringList({ "SISTEMA.zip", ModBackup::NombreArchivo(base + ".bak") + ".zip" }));
    QStringList dentro;
    QVERIFY(Archivador::ListaZip(nube + '/' + ModBackup::NombreArchivo(base + ".bak") + ".zip", dentro));
    QCOMPARE(dentro, QStringList(base + ".bak"));
    QVERIFY(Archivador::ListaZip(nube + "/SISTEMA.zip", dentro));
    QVERIFY(dentro.contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    QVERIFY(dentro.contains(QStringLiteral("completojxe.sql")));
    QCOMPARE(QDir(m_temporal->path()).entryList({ "*.zip" }, QDir::Files), QStringList());

    // A cloud folder that cannot be written, then one that is missing.
    ModGlobal::GrabaCfgJX(QStringLiteral("DirectorioGDrive"), QStringLiteral("/proc/sys"));
    QVERIFY(!ModBackup::CopiaNube({ destino + '/' + base + ".bak" }, false, false));
    ModGlobal::GrabaCfgJX(QStringLiteral("DirectorioGDrive"), nube + QStringLiteral("/no-esta"));
    QVERIFY(!ModBackup::CopiaNube({ destino + '/' + base + ".bak" }, false, false));
    const QStringList filas = filasControl(remota);
    QCOMPARE(filas.mid(0, 4), QStringList({ "A Inicia Backup", "F CORRECTO",
                                  "A Inicia Copia a GDrive", "F Finalizada Copia a GDrive" }));
    QCOMPARE(filas.size(), 8);
    QVERIFY(filas.at(5).startsWith(QStringLiteral("V Error en Copia a GDrive")));
    QCOMPARE(filas.at(7), QStringLiteral("V No se encuentra la carpeta, proceso abortado"));
}

// pg_dump and pg_restore get the login in their environment only: the
// process list, which every user can read, never shows the password.
void TstModBackup::argumentosSinClave()
{
    ClsBaseDatos s(QStringLiteral("tst_argumentos"));
    s.Servidor = QStringLiteral("db01");
    s.Puerto = 5433;
    s.BaseDeDatos = QStringLiteral("ERP");
    s.Usuario = QStringLiteral("ana");
    s.Clave = QStringLiteral("s3creta-clave");
    const QStringList volcado = db::ArgumentosPgDump(s, QStringLiteral("00000003-1"), "/x/ERP.bak");
    const QStringList carga = db::ArgumentosPgRestore(s, QStringLiteral("prueba"), "/x/ERP.bak");
    for (const QString &a : volcado + carga)
        QVERIFY2(!a.contains(s.Clave), qPrintable(a));
    QVERIFY(volcado.contains(QStringLiteral("--snapshot=00000003-1")));
    QVERIFY(volcado.contains(QStringLiteral("--port=5433")));
    QVERIFY(volcado.contains(QStringLiteral("--no-password")));
}

// Zip archives are read back entry by entry; a damaged one fails.
void TstModBackup::archivoZip()
{
    QTemporaryDir dir;
    QFile a(dir.filePath("a.txt"));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write(QByteArray(200000, 'x'));
    a.close();
    const QString zip = dir.filePath("a.zip");
    QString error;
    QVERIFY2(Archivador::CreaZip(zip, { { a.fileName(), "dentro/a.txt" } }, &error), qPrintable(error));
    QStringList nombres;
    QVERIFY(Archivador::ListaZip(zip, nombres));
    QCOMPARE(nombres, QStringList("dentro/a.txt"));
    QFile z(zip);
    QVERIFY(z.open(QIODevice::ReadWrite));
    z.seek(60);
    z.write("dañado dañado dañado");
    z.close();
    QVERIFY(!Archivador::ListaZip(zip, nombres, &error));
    QVERIFY(!Archivador::CreaZip(dir.filePath("b.zip"), { { dir.filePath("no-esta"), "x" } }, &error));
    QVERIFY(!QFile::exists(dir.filePath("b.zip")));
}

void TstModBackup::nombres()
{
    QCOMPARE(ModBackup::NombreDia(QDate(2026, 3, 8)), QStringLiteral("domingo"));
    QCOMPARE(ModBackup::NombreDia(QDate(2026, 3, 11)), QStringLiteral("miercoles"));
    QCOMPARE(ModBackup::NombreArchivo(QStringLiteral("/c/Gestión_sabado.bak")),
        QStringLiteral("Gestion_sabado"));
    QCOMPARE(ModBackup::MarcaDeTiempo(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3))),
        QStringLiteral("05032026090703"));
}

QTEST_MAIN(TstModBackup)
#include "tst_modbackup.moc"
