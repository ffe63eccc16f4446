#include "platform/database/ClsBaseDatos.h"
#include "session/MenuExes.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString Clave = QStringLiteral("s3cr3t;=x y");
}

class TstMenuExes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void comando_data();
    void comando();
    void lanzaConLaSesion_data();
    void lanzaConLaSesion();
    void programaFaltante_data();
    void programaFaltante();

private:
    // Starts the launch and returns the lines the stand-in wrote.
    QStringList lanza(const QString &programa, const QString &adicional, qint64 &id);

    std::unique_ptr<QTemporaryDir> m_carpeta;
    QString m_salida;
};

void TstMenuExes::init()
{
    ModGlobal::ReiniciaProceso();
    m_carpeta = std::make_unique<QTemporaryDir>();
    ModGlobal::CarpetaPrograma = m_carpeta->path() + QLatin1Char('/');
    QVERIFY(QFile::copy(QStringLiteral(AYUDANTE_ECO), m_carpeta->filePath("V_MV_DIARIOS")));
    QVERIFY(QFile::copy(QStringLiteral(AYUDANTE_ECO), m_carpeta->filePath("mi programa")));
    m_salida = m_carpeta->filePath("eco.txt");
    qputenv("TARVISOL_ECO_SALIDA", m_salida.toLocal8Bit());
    auto &base = ModGlobal::BaseDatos();
    base.Servidor = QStringLiteral("db.ejemplo");
    base.Puerto = 5433;
    base.BaseDeDatos = QStringLiteral("ERP");
    base.Usuario = QStringLiteral("juan");
    base.Clave = Clave;
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    ModGlobal::Caja = QStringLiteral("   2");
}

void TstMenuExes::cleanup()
{
    qunsetenv("TARVISOL_ECO_SALIDA");
    ModGlobal::ReiniciaProceso();
    m_carpeta.reset();
}

QStringList TstMenuExes::lanza(const QString &programa, const QString &adicional, qint64 &id)
{
    QFile::remove(m_salida);
    ModGlobal::MenuExes(programa, adicional, id);
    if (id == 0)
        return {};
    if (!QTest::qWaitFor([&] { return QFile::exists(m_salida); }, 10000))
        return {};
    QFile f(m_salida);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The three forms of a program text and the arguments written after the name.
void TstMenuExes::comando_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("ejecutable"); // relative to the program folder, or absolute
    QTest::addColumn<QStringList>("argumentos");
    QTest::newRow("shell: y nombre") << "shell:V_MV_DIARIOS"
                                     << "V_MV_DIARIOS" << QStringList();
    QTest::newRow("nombre en otra caja") << "SHELL:v_mv_diarios"
                                         << "V_MV_DIARIOS" << QStringList();
    QTest::newRow("argumentos propios") << "shell:V_MV_DIARIOS /a b"
                                        << "V_MV_DIARIOS" << QStringList { "/a", "b" };
    QTest::newRow("sin prefijo") << "V_MV_DIARIOS"
                                 << "V_MV_DIARIOS" << QStringList();
    QTest::newRow("shell en el nombre pierde seis letras") << "xxshellV_MV_DIARIOS"
                                                           << "lV_MV_DIARIOS" << QStringList();
    QTest::newRow("ruta completa") << "shell:/opt/suite/V_TA_STATUS"
                                   << "/opt/suite/V_TA_STATUS" << QStringList();
    QTest::newRow("ruta sin prefijo pierde seis letras") << "C:\\Prog\\V_MV_DIARIOS"
                                                         << "g/V_MV_DIARIOS" << QStringList();
}

void TstMenuExes::comando()
{
    QFETCH(QString, programa);
    QFETCH(QString, ejecutable);
    QFETCH(QStringList, argumentos);
    const auto c = ModGlobal::ArmaComandoHijo(programa, ModGlobal::CarpetaPrograma);
    const QString esperado = ejecutable.startsWith('/') || ejecutable.startsWith("g/")
        ? ejecutable
        : m_carpeta->filePath(ejecutable);
    QCOMPARE(c.programa, esperado);
    QCOMPARE(c.argumentos, argumentos);
}

// The started program gets the session in its parameter text and the password
// only through its environment, never among its arguments.
void TstMenuExes::lanzaConLaSesion_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("adicional");
    QTest::addColumn<QStringList>("propios");
    QTest::newRow("tareas diarias") << "shell:V_MV_DIARIOS"
                                    << "" << QStringList();
    QTest::newRow("nueva orden") << "shell:V_MV_DIARIOS"
                                 << "@ParametroAdicional=@Opcion:frmmvotrabajo|@NroComprobante=|"
                                 << QStringList();
    QTest::newRow("argumentos propios delante") << "shell:V_MV_DIARIOS uno"
                                                << "x" << QStringList { "uno" };
    QTest::newRow("ruta completa con blanco") << QString() << "" << QStringList();
}

void TstMenuExes::lanzaConLaSesion()
{
    QFETCH(QString, programa);
    QFETCH(QString, adicional);
    QFETCH(QStringList, propios);
    if (programa.isEmpty())
        programa = QStringLiteral("shell:") + m_carpeta->filePath("mi programa");
    prueba::AvisosGuionados avisos;
    qint64 id = 0;
    const QStringList lineas = lanza(programa, adicional, id);
    QVERIFY(id > 0);
    QVERIFY(avisos.mostrados.isEmpty());

    QStringList argumentos;
    QString entorno;
    for (const QString &l : lineas) {
        if (l.startsWith("ARG:"))
            argumentos << l.mid(4);
        else if (l.startsWith("ENV:"))
            entorno = l.mid(4);
    }
    QCOMPARE(entorno, Clave);
    for (const QString &a : std::as_const(argumentos))
        QVERIFY2(!a.contains(Clave) && !a.contains("s3cr3t"), qPrintable(a));
    QCOMPARE(argumentos.size(), propios.size() + 1);
    QCOMPARE(argumentos.mid(0, propios.size()), propios);

    const QString texto = argumentos.last();
    QCOMPARE(texto, ModGlobal::ParametroTextoHijo(adicional));
    QCOMPARE(texto,
        " ; @server=db.ejemplo:5433; @dbname=ERP; @usuario=juan; @Password="
        "; @ParametroAdicional="
            + adicional + "; trvs@ ; @UsuarioLogeado = ana; @Caja=   2;");
    // The receiving start-up reads the session back, the password from its environment.
    const auto p = ModGlobal::LeeParametroTexto(texto);
    QCOMPARE(p.Servidor, QStringLiteral("db.ejemplo:5433"));
    QCOMPARE(p.BaseDeDatos, QStringLiteral("ERP"));
    QCOMPARE(p.Usuario, QStringLiteral("juan"));
    QCOMPARE(p.Caja, QStringLiteral("2"));
    QVERIFY(p.Password.isEmpty());
}

// A program that cannot be started gives the message and no task id.
void TstMenuExes::programaFaltante_data()
{
    QTest::addColumn<QString>("programa");
    QTest::newRow("no instalado") << "shell:V_TA_Tecnicos_TANU";
    QTest::newRow("ruta sin prefijo") << "C:\\Prog\\V_MV_DIARIOS";
}

void TstMenuExes::programaFaltante()
{
    QFETCH(QString, programa);
    prueba::AvisosGuionados avisos;
    qint64 id = -1;
    ModGlobal::MenuExes(programa, QStringLiteral("@ParametroAdicional="), id);
    QCOMPARE(id, qint64(0));
    QCOMPARE(avisos.mostrados.size(), 1);
    const auto &m = avisos.mostrados.first();
    QVERIFY(m.texto.startsWith("Opcion no Implementada!"));
    QVERIFY(m.texto.contains("Comuniquese con su proveedor de sistemas"));
    QCOMPARE(m.titulo, QStringLiteral("Atención"));
    QCOMPARE(m.botones, int(tarvisol::vb::vbCritical));
}

QTEST_GUILESS_MAIN(TstMenuExes)
#include "tst_menuexes.moc"
