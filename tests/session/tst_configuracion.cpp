#include "platform/database/ClsBaseDatos.h"
#include "platform/database/ObservadorSentencias.h"
#include "session/esquema/EsquemaBase.h"
#include "support/FallaDeSentencia.h"
#include "support/LogDePrueba.h"
#include "session/Configuracion.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"
#include "SesionGlobal.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>

using tarvisol::db::ClsBaseDatos;

class TstConfiguracion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void idaYVuelta_data() { prueba::motores_data(); }
    void idaYVuelta();
    void claveFaltante_data() { prueba::motores_data(); }
    void claveFaltante();
    void theme_data() { prueba::motores_data(); }
    void theme();
    void valorAuxiliar_data() { prueba::motores_data(); }
    void valorAuxiliar();
    void recorteDelValor_data() { prueba::motores_data(); }
    void recorteDelValor();
    void sinConexion();
    void lecturaFallidaVaAlDialogo_data();
    void lecturaFallidaVaAlDialogo();
    void escrituraFallidaVaAlLog_data() { prueba::motores_data(); }
    void escrituraFallidaVaAlLog();
    void estadistica_data() { prueba::motores_data(); }
    void estadistica();
    void dosPuestosGrabanLaMismaClaveNueva_data() { prueba::motores_data(); }
    void dosPuestosGrabanLaMismaClaveNueva();
};

void TstConfiguracion::init()
{
    ModGlobal::ReiniciaProceso();
    ModGlobal::TablaConfiguracion.clear();
}

void TstConfiguracion::cleanup()
{
    ModGlobal::ReiniciaProceso();
}

// Keys are stored trimmed and upper-cased and found in any case; an existing
// key keeps one row.
void TstConfiguracion::idaYVuelta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ClsBaseDatos &s = ModGlobal::BaseDatos();

    ModGlobal::GrabaDfg(" SeparadorHora ", ":");
    QCOMPARE(ModGlobal::Cfg("SeparadorHora"), QStringLiteral(":"));
    QCOMPARE(ModGlobal::Cfg("separadorhora"), QStringLiteral(":"));
    QCOMPARE(ModGlobal::Cfg("  SEPARADORHORA"), QStringLiteral(":"));
    QCOMPARE(s.BuscaValor("TA_CONFIGURACION", "SEPARADORHORA", "CLAVE", "CLAVE"),
             QStringLiteral("SEPARADORHORA"));
    QCOMPARE(s.BuscaValor("TA_CONFIGURACION", "SEPARADORHORA", "GRUPO", "CLAVE"),
             QStringLiteral("DATOS"));

    ModGlobal::GrabaDfg("separadorHORA", ".", QString(), true, "OTRO");
    QCOMPARE(ModGlobal::Cfg("SeparadorHora"), QStringLiteral("."));
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) AS N FROM TA_CONFIGURACION").Entero("N"), 1);
    QCOMPARE(s.BuscaValor("TA_CONFIGURACION", "SEPARADORHORA", "GRUPO", "CLAVE"),
             QStringLiteral("OTRO"));
    QCOMPARE(s.BuscaValor("TA_CONFIGURACION", "SEPARADORHORA", "PoliticaNegocio", "CLAVE"),
             QStringLiteral("1"));

    // A row written by another program in mixed case is found and rewritten.
    QVERIFY(s.Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NumDecimales', '2')"));
    QCOMPARE(ModGlobal::Cfg("NUMDECIMALES"), QStringLiteral("2"));
    ModGlobal::GrabaDfg("NUMDECIMALES", "3");
    QCOMPARE(ModGlobal::Cfg("numdecimales"), QStringLiteral("3"));
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) AS N FROM TA_CONFIGURACION").Entero("N"), 2);
    // Dates are kept day first, as readers of configuration dates expect.
    ModGlobal::GrabaDfg("FECHAOPERHASTA", QDate(2026, 3, 4));
    QCOMPARE(ModGlobal::Cfg("FECHAOPERHASTA"), QStringLiteral("04/03/2026"));
    QCOMPARE(s.Errors().Count(), 0);
}

// A key without a row reads as one blank and clears the auxiliary value; a
// row with a null value reads as "".
void TstConfiguracion::claveFaltante()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QString aux = "previo";
    QCOMPARE(ModGlobal::Cfg("NO_EXISTE", &aux), QStringLiteral(" "));
    QCOMPARE(aux, QString());
    QVERIFY(ModGlobal::BaseDatos().Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('NULA')"));
    aux = "previo";
    QCOMPARE(ModGlobal::Cfg("NULA", &aux), QString());
    QCOMPARE(aux, QString());
    QCOMPARE(ModGlobal::TablaConfiguracion, QStringLiteral("TA_CONFIGURACION"));
}

// "THEME" in any case without a value reads "1"; with a blank before it is another key.
void TstConfiguracion::theme()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    QCOMPARE(ModGlobal::Cfg("theme"), QStringLiteral("1"));
    QCOMPARE(ModGlobal::Cfg(" THEME"), QStringLiteral(" "));
    ModGlobal::GrabaDfg("THEME", "   ");
    QCOMPARE(ModGlobal::Cfg("Theme"), QStringLiteral("1"));
    ModGlobal::GrabaDfg("THEME", "2007");
    QCOMPARE(ModGlobal::Cfg("Theme"), QStringLiteral("2007"));
}

// An empty auxiliary value keeps the stored one; a given one is stored trimmed.
void TstConfiguracion::valorAuxiliar()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ModGlobal::GrabaDfg("FILTROFECHA_ANA", "01/01/26@31/01/26", "  Mes actual  ");
    QString aux;
    QCOMPARE(ModGlobal::Cfg("FiltroFecha_Ana", &aux), QStringLiteral("01/01/26@31/01/26"));
    QCOMPARE(aux, QStringLiteral("Mes actual"));
    ModGlobal::GrabaDfg("FILTROFECHA_ANA", "01/02/26@28/02/26");
    QCOMPARE(ModGlobal::Cfg("FILTROFECHA_ANA", &aux), QStringLiteral("01/02/26@28/02/26"));
    QCOMPARE(aux, QStringLiteral("Mes actual"));
    ModGlobal::GrabaDfg("FILTROFECHA_ANA", "x", "Hoy");
    ModGlobal::Cfg("FILTROFECHA_ANA", &aux);
    QCOMPARE(aux, QStringLiteral("Hoy"));
}

// The trim flag decides whether blanks around the value are kept.
void TstConfiguracion::recorteDelValor()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ModGlobal::GrabaDfg("A", "  x  ");
    QCOMPARE(ModGlobal::Cfg("A"), QStringLiteral("x"));
    ModGlobal::GrabaDfg("B", "  x  ", QString(), false, "DATOS", false);
    QCOMPARE(ModGlobal::Cfg("B"), QStringLiteral("  x  "));
    // A value is read back untrimmed.
    QCOMPARE(ModGlobal::Cfg(" B "), QStringLiteral("  x  "));
    // No value at all is an empty text, not Null.
    ModGlobal::GrabaDfg("C", QString());
    const tarvisol::db::Recordset rs = ModGlobal::BaseDatos().AbrirRecordset(
        QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'C' AND VALOR = ''"));
    QCOMPARE(rs.Texto(0), QStringLiteral("1"));
}

// Without a connected session Cfg answers "" at once and leaves the
// auxiliary value alone; writes are silent.
void TstConfiguracion::sinConexion()
{
    prueba::AvisosGuionados avisos;
    QString aux = "previo";
    QCOMPARE(ModGlobal::Cfg("CUALQUIERA", &aux), QString());
    QCOMPARE(aux, QStringLiteral("previo"));
    ModGlobal::GrabaDfg("CUALQUIERA", "1");
    ModGlobal::GrabaCfgJX("CUALQUIERA", "1");
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstConfiguracion::lecturaFallidaVaAlDialogo_data()
{
    // 0 Cfg2 unconnected, 1 Cfg on a missing table, 2 CfgJX, 3 Cfg whose
    // read fails once
    QTest::addColumn<int>("procedimiento");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("rutina");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("Cfg2 sin sesión, abortar") << 0 << 3 << "Cfg2" << "";
    QTest::newRow("Cfg2 sin sesión, ignorar") << 0 << 5 << "Cfg2" << " ";
    QTest::newRow("Cfg sin tabla, abortar") << 1 << 3 << "Cfg" << "";
    QTest::newRow("Cfg que falla una vez, reintentar") << 3 << 4 << "Cfg" << "leído";
    QTest::newRow("Cfg sin tabla, ignorar") << 1 << 5 << "Cfg" << " ";
    QTest::newRow("CfgJX sin sesión, abortar") << 2 << 3 << "CfgJX" << "";
}

// A read that fails goes to the error dialog under the routine's name;
// Retry reads again, Ignore reads on as a missing key, any other answer
// gives "".
void TstConfiguracion::lecturaFallidaVaAlDialogo()
{
    QFETCH(int, procedimiento);
    QFETCH(int, respuesta);
    QFETCH(QString, rutina);
    QFETCH(QString, esperado);
    qputenv("TEMP", "x");
    QTemporaryDir log;
    qputenv("TMP", log.path().toUtf8());
    prueba::BaseDePrueba b("sqlite");
    prueba::AvisosGuionados avisos;
    avisos.respuestas << respuesta;
    QString aux = "previo";
    QString valor;
    if (procedimiento == 0) {
        valor = ModGlobal::Cfg2("X", &aux);
    } else if (procedimiento == 1) {
        b.configura(ModGlobal::BaseDatos());
        QVERIFY(ModGlobal::BaseDatos().Conectar(false));
        valor = ModGlobal::Cfg("X", &aux);
    } else if (procedimiento == 3) {
        b.configura(ModGlobal::BaseDatos());
        QVERIFY(ModGlobal::BaseDatos().Conectar(false));
        QVERIFY(tarvisol::esquema::ActualizaEsquema(ModGlobal::BaseDatos()));
        ModGlobal::GrabaDfg("X", "leído", "aux");
        prueba::FallaDeSentencia falla(QRegularExpression(QStringLiteral("TA_CONFIGURACION")));
        valor = ModGlobal::Cfg("X", &aux);
    } else {
        valor = ModGlobal::CfgJX("X", &aux);
    }
    QCOMPARE(valor, esperado);
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(avisos.mostrados.first().titulo.contains(rutina));
    QCOMPARE(aux, respuesta == 5 ? QString()
            : procedimiento == 3  ? QStringLiteral("aux")
                                  : QStringLiteral("previo"));
    QCOMPARE(ModGlobal::BaseDatos().Errors().Count(), 0);
}

// A key that cannot be written stops no one and is told in the error log.
void TstConfiguracion::escrituraFallidaVaAlLog()
{
    QFETCH(QString, motor);
    prueba::LogDePrueba log;
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    b.configura(ModGlobal::BaseDatos());
    QVERIFY(ModGlobal::BaseDatos().Conectar(false));
    QVERIFY(tarvisol::esquema::ActualizaEsquema(ModGlobal::BaseDatos()));
    prueba::AvisosGuionados avisos;
    prueba::FallaDeSentencia falla(QRegularExpression(QStringLiteral("^INSERT INTO TA_CONFIGURACION")));
    ModGlobal::GrabaDfg("CLAVE_NO_GUARDADA", "1");
    QVERIFY(falla.Fin().fallo);
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY2(log.Lee().contains(QLatin1String("GrabaDfg")), qPrintable(log.Lee()));
    QVERIFY(log.Lee().contains(QLatin1String("CLAVE_NO_GUARDADA")));
    QCOMPARE(ModGlobal::BaseDatos().Errors().Count(), 0);
    ModGlobal::BaseDatos().Desconectar();
}

// CfgJX and GrabaCfgJX work on the statistics session.
void TstConfiguracion::estadistica()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    ClsBaseDatos &e = ModGlobal::BaseEstadistica();
    b.configura(e);
    QVERIFY(e.Conectar(false));
    QVERIFY(tarvisol::esquema::ActualizaEsquema(e));
    ModGlobal::GrabaCfgJX("TimeOut", "0", QString(), false, "BaseDeDatos");
    QCOMPARE(ModGlobal::CfgJX("timeout"), QStringLiteral("0"));
    QCOMPARE(e.BuscaValor("TA_CONFIGURACION", "TIMEOUT", "GRUPO", "CLAVE"),
             QStringLiteral("BaseDeDatos"));
    // The main session is not connected: its reads give "".
    QCOMPARE(ModGlobal::Cfg("TIMEOUT"), QString());
}

namespace {

// Writes `claves` on a connection of its own, starting when both writers are ready.
class Escritor : public QThread
{
public:
    Escritor(const prueba::BaseDePrueba &b, const QStringList &claves, QSemaphore &listos,
             QSemaphore &salida)
        : m_b(b), m_claves(claves), m_listos(listos), m_salida(salida)
    {}
    int fallos = 0;
    QString error;

protected:
    void run() override
    {
        ClsBaseDatos s;
        m_b.configura(s);
        const bool conectado = s.Conectar(false);
        m_listos.release();
        m_salida.acquire();
        if (!conectado) {
            error = QStringLiteral("sin conexión");
            fallos = m_claves.size();
            return;
        }
        for (const QString &clave : m_claves) {
            if (!ModGlobal::GrabaConfiguracion(s, clave, QStringLiteral("v"), QString(), false,
                                               QStringLiteral("DATOS"), true))
                ++fallos;
        }
    }

private:
    const prueba::BaseDePrueba &m_b;
    QStringList m_claves;
    QSemaphore &m_listos;
    QSemaphore &m_salida;
};

} // namespace

// Two workstations writing the same new keys at once leave one row per key,
// and neither write fails.
void TstConfiguracion::dosPuestosGrabanLaMismaClaveNueva()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    ModGlobal::TablaConfiguracion = "TA_CONFIGURACION";
    QStringList claves;
    for (int i = 0; i < 60; ++i)
        claves << QStringLiteral("NUEVA_%1").arg(i);
    QStringList enMinusculas;
    for (const QString &c : claves)
        enMinusculas << c.toLower();

    QSemaphore listos;
    QSemaphore salida;
    Escritor a(b, claves, listos, salida);
    Escritor c(b, enMinusculas, listos, salida);
    a.start();
    c.start();
    listos.acquire(2);
    salida.release(2);
    QVERIFY(a.wait(60000));
    QVERIFY(c.wait(60000));
    QCOMPARE(a.fallos, 0);
    QCOMPARE(c.fallos, 0);
    const auto rs = ModGlobal::BaseDatos().AbrirRecordset(
        "SELECT COUNT(*) AS N, COUNT(DISTINCT CLAVE) AS D FROM TA_CONFIGURACION WHERE CLAVE LIKE 'NUEVA%'");
    QCOMPARE(rs.Entero("N"), 60);
    QCOMPARE(rs.Entero("D"), 60);
}

QTEST_GUILESS_MAIN(TstConfiguracion)
#include "tst_configuracion.moc"
