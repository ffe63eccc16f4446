#include "platform/core/ClsArchivoIni.h"
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/BaseEstadistica.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"

#include <QtTest>

using tarvisol::db::ClsBaseDatos;

class TstBaseEstadistica : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void primerArranqueCreaLaBase_data() { prueba::motores_data(); }
    void primerArranqueCreaLaBase();
    void tiempoDeEspera_data();
    void tiempoDeEspera();
    void sinEsquemaNoSeCreaNada();
    void claveEsUnAjuste();

private:
    bool abre(prueba::BaseDePrueba &b);
    bool existeEstadistica(prueba::BaseDePrueba &b);
    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_temporal;
    // Each test's own statistics database (the server is shared), dropped after.
    QString m_nombre;
    std::unique_ptr<ClsBaseDatos> m_limpieza;
};

void TstBaseEstadistica::init()
{
    static int contador = 0;
    ModGlobal::ReiniciaProceso();
    ClsBaseDatos::setCarpetaDatos(m_dir.path());
    tarvisol::ClsArchivoIni::setCarpeta(m_dir.path());
    m_temporal = std::make_unique<QTemporaryDir>();
    qputenv("TEMP", m_temporal->path().toUtf8());
    m_nombre = QStringLiteral("tst_est_%1_%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(++contador);
    qputenv("TARVISOL_BASE_ESTADISTICA", m_nombre.toUtf8());
    qunsetenv("TARVISOL_CLAVE_ESTADISTICA");
}

void TstBaseEstadistica::cleanup()
{
    ModGlobal::ReiniciaProceso();
    if (m_limpieza && m_limpieza->Conectado()) {
        m_limpieza->Ejecutar(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nombre));
    }
    m_limpieza.reset();
    qunsetenv("TARVISOL_BASE_ESTADISTICA");
}

bool TstBaseEstadistica::abre(prueba::BaseDePrueba &b)
{
    if (b.motor == QLatin1String("postgresql") && !m_limpieza)
        m_limpieza = b.otraConexion();
    QString conexion;
    return ModGlobal::IniciaSesion(false, b.parametroTexto(), conexion, 3);
}

bool TstBaseEstadistica::existeEstadistica(prueba::BaseDePrueba &b)
{
    if (b.motor == QLatin1String("sqlite"))
        return QFileInfo::exists(QFileInfo(b.base).absolutePath() + '/' + m_nombre + ".db");
    return !m_limpieza->AbrirRecordset("SELECT 1 FROM pg_database WHERE datname = ?", { m_nombre })
                .Eof();
}

// The first start creates the statistics database beside the main one,
// writes "TimeOut" as "0" and works with 360 seconds, without a message.
void TstBaseEstadistica::primerArranqueCreaLaBase()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    prueba::AvisosGuionados avisos;
    QVERIFY(abre(b));
    for (const auto &m : avisos.mostrados)
        qWarning() << m.texto;
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(existeEstadistica(b));
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    QVERIFY(ModGlobal::BaseEstadistica().ExisteTabla("TA_CONFIGURACION"));
    QCOMPARE(ModGlobal::CfgJX("TimeOut"), QStringLiteral("0"));
    QCOMPARE(ModGlobal::BaseEstadistica().BuscaValor("TA_CONFIGURACION", "TimeOut", "GRUPO",
                                                     "CLAVE"),
             QStringLiteral("BaseDeDatos"));
    QCOMPARE(int(ModGlobal::TiempoEspera), 360);
    QCOMPARE(ModGlobal::BaseDatos().Conexion().CommandTimeout(), 360);
    // The main session still works on its own database.
    QVERIFY(ModGlobal::BaseDatos().ExisteTabla("TA_CONFIGURACION"));
    QVERIFY(!ModGlobal::BaseDatos().ExisteTabla("TARVISOL_NO_ESTA"));

    // A second call (the monitor's options) reopens the session.
    ModGlobal::ConectaBaseEstadistica();
    QVERIFY(ModGlobal::BaseEstadistica().Conectado());
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstBaseEstadistica::tiempoDeEspera_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QString>("guardado");
    for (const QString &m : prueba::motores()) {
        const QByteArray p = m.toLatin1() + ": ";
        QTest::newRow(p + "120") << m << "120" << 120 << "120";
        QTest::newRow(p + "not a number") << m << "abc" << 360 << "0";
    }
    QTest::newRow("empty") << "sqlite" << "" << 360 << "0";
    QTest::newRow("half to even") << "sqlite" << "2.5" << 2 << "2.5";
    QTest::newRow("beyond 16 bits") << "sqlite" << "40000" << 360 << "40000";
}

// "TimeOut" gives the main session's command time-out; a value that reads
// as 0 is written back as "0" and means 360.
void TstBaseEstadistica::tiempoDeEspera()
{
    QFETCH(QString, motor);
    QFETCH(QString, valor);
    QFETCH(int, segundos);
    QFETCH(QString, guardado);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    prueba::AvisosGuionados avisos;
    QVERIFY(abre(b));
    ModGlobal::GrabaCfgJX("TimeOut", valor, QString(), false, "BaseDeDatos", false);
    ModGlobal::ReiniciaProceso();

    QVERIFY(abre(b));
    QCOMPARE(int(ModGlobal::TiempoEspera), segundos);
    QCOMPARE(ModGlobal::BaseDatos().Conexion().CommandTimeout(), segundos);
    QCOMPARE(ModGlobal::CfgJX("TimeOut"), guardado);
    QVERIFY(avisos.mostrados.isEmpty());
}

// Without the schema script the user is told where it was looked for, and
// no statistics database is made.
void TstBaseEstadistica::sinEsquemaNoSeCreaNada()
{
    prueba::BaseDePrueba b("sqlite");
    REQUIERE_BASE(b);
    ClsBaseDatos &principal = ModGlobal::BaseDatos();
    b.configura(principal);
    QVERIFY(principal.Conectar(false));
    ModGlobal::CarpetaPrograma = m_temporal->filePath("programa/");
    prueba::AvisosGuionados avisos;
    ModGlobal::ConectaBaseEstadistica();
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).texto,
             "No se encuentra el archivo " + m_temporal->filePath("programa/completojxe.sql")
                 + ", Por favor, ingrese la ruta donde se encuentra! ");
    QVERIFY(!ModGlobal::BaseEstadistica().Conectado());
    QVERIFY(!existeEstadistica(b));
    QCOMPARE(int(ModGlobal::TiempoEspera), 360);
}

// The statistics password is a setting with the program's default.
void TstBaseEstadistica::claveEsUnAjuste()
{
    QCOMPARE(ModGlobal::ClaveEstadistica(), QStringLiteral("RV_MOLINOSVERDE"));
    ModGlobal::ArchivoIni().GrabaValor(ModGlobal::ArchivoIniPrograma, "BaseDeDatos",
                                       "ClaveEstadistica",
                                       tarvisol::ClsUtilidades::EncriptaTexto("Otra-Clave"));
    QCOMPARE(ModGlobal::ClaveEstadistica(), QStringLiteral("Otra-Clave"));
    qputenv("TARVISOL_CLAVE_ESTADISTICA", "De-Entorno");
    QCOMPARE(ModGlobal::ClaveEstadistica(), QStringLiteral("De-Entorno"));
    qunsetenv("TARVISOL_CLAVE_ESTADISTICA");
    ModGlobal::ArchivoIni().BorraValor(ModGlobal::ArchivoIniPrograma, "BaseDeDatos",
                                       "ClaveEstadistica");
}

QTEST_MAIN(TstBaseEstadistica)
#include "tst_baseestadistica.moc"
