/*
 * Checks how the suite starts its other programs: how a program text becomes a path and arguments,
 * how the session travels in one parameter text, and which secrets a child finds in its
 * environment. A small echo program is copied into a temporary program folder under the names to
 * be launched; it writes its arguments and variables to a file, which the tests read back line by
 * line. The file's path reaches it through an environment variable, so that variable has to be set
 * before any launch. Session data lives in ModGlobal, filled before each test and reset after it.
 */
#include "platform/core/ClsUtilidades.h"
#include "platform/database/ClsBaseDatos.h"
#include "platform/database/CopiaBase.h"
#include "platform/sistema/ArchivosPrivados.h"
#include "session/MenuExes.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The value holds a semicolon, an equals sign and a blank, characters that have a meaning in the
// parameter text, so a careless hand-over would cut or split it.
const QString Clave = QStringLiteral("s3cr3t;=x y");

// Stands in for the desktop's opener: notes the secrets in the environment
// an opener would be started with.
class Escritorio : public QObject
{
    Q_OBJECT
public:
    QStringList secretos;
    // Tells an opener that saw no secrets from one that was never called, since secretos is empty
    // in both cases.
    bool abierto = false;
public slots:
    void abre(const QUrl &)
    {
        abierto = true;
        // The slot runs inside the test process, so it sees the environment as it stands at the
        // moment of opening, which is what a real opener would inherit.
        for (const QString &v : tarvisol::sistema::VariablesSecretas()) {
            if (qEnvironmentVariableIsSet(qPrintable(v)))
                secretos << v + '=' + qEnvironmentVariable(qPrintable(v));
        }
    }
};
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
    void entornoDelHijo_data();
    void entornoDelHijo();
    void nombresConPuntoYComa_data();
    void nombresConPuntoYComa();

private:
    // Starts the launch and returns the lines the stand-in wrote.
    QStringList lanza(const QString &programa, const QString &adicional, qint64 &id);

    // Made anew for each data row; destroying it removes the folder with the copied programs and
    // their output.
    std::unique_ptr<QTemporaryDir> m_carpeta;
    QString m_salida;
};

void TstMenuExes::init()
{
    ModGlobal::ReiniciaProceso();
    m_carpeta = std::make_unique<QTemporaryDir>();
    ModGlobal::CarpetaPrograma = m_carpeta->path() + QLatin1Char('/');
    // QFile::copy keeps the permissions, so the copies can be executed. The second name has a
    // blank in it, for the case of a full path that must not be split there.
    QVERIFY(QFile::copy(QStringLiteral(AYUDANTE_ECO), m_carpeta->filePath("V_MV_DIARIOS")));
    QVERIFY(QFile::copy(QStringLiteral(AYUDANTE_ECO), m_carpeta->filePath("mi programa")));
    m_salida = m_carpeta->filePath("eco.txt");
    // Children inherit this variable and learn from it where to write.
    qputenv("TARVISOL_ECO_SALIDA", m_salida.toLocal8Bit());
    auto &base = ModGlobal::BaseDatos();
    base.Servidor = QStringLiteral("db.ejemplo");
    base.Puerto = 5433;
    base.BaseDeDatos = QStringLiteral("ERP");
    base.Usuario = QStringLiteral("juan");
    base.Clave = Clave;
    ModGlobal::UsuarioSesion = QStringLiteral("ana");
    // The padding is deliberate: the text sent keeps "   2", and the reading side is expected to
    // give back "2".
    ModGlobal::Caja = QStringLiteral("   2");
}

void TstMenuExes::cleanup()
{
    qunsetenv("TARVISOL_ECO_SALIDA");
    ModGlobal::ReiniciaProceso();
    m_carpeta.reset();
}

// The old output is removed first, so a file found later belongs to this launch. The list comes
// back empty when nothing was started, when no file appears within 60000 ms, or when it cannot be
// opened; callers check id to tell a failed start from the others.
QStringList TstMenuExes::lanza(const QString &programa, const QString &adicional, qint64 &id)
{
    QFile::remove(m_salida);
    ModGlobal::MenuExes(programa, adicional, id);
    // No task id means that no child will write the file, so waiting would just spend the whole
    // minute.
    if (id == 0)
        return {};
    if (!QTest::qWaitFor([&] { return QFile::exists(m_salida); }, 60000))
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
    // The expected name has the case of the file in the program folder, not that of the text, so
    // the lookup has to ignore case there.
    QTest::newRow("nombre en otra caja") << "SHELL:v_mv_diarios"
                                         << "V_MV_DIARIOS" << QStringList();
    QTest::newRow("argumentos propios") << "shell:V_MV_DIARIOS /a b"
                                        << "V_MV_DIARIOS" << QStringList { "/a", "b" };
    QTest::newRow("sin prefijo") << "V_MV_DIARIOS"
                                 << "V_MV_DIARIOS" << QStringList();
    // A text that contains "shell" loses as many characters as "shell:" has, wherever the word
    // stands. Here "xxshel" goes and "lV_MV_DIARIOS" is left, which is then placed in the program
    // folder.
    QTest::newRow("shell en el nombre pierde seis letras") << "xxshellV_MV_DIARIOS"
                                                           << "lV_MV_DIARIOS" << QStringList();
    QTest::newRow("ruta completa") << "shell:/opt/suite/V_TA_STATUS"
                                   << "/opt/suite/V_TA_STATUS" << QStringList();
    // The first six characters, "C:\Pro", are cut and the remaining backslash becomes a slash,
    // giving "g/V_MV_DIARIOS". A bare name without a prefix, as in the row "sin prefijo", is kept
    // whole.
    QTest::newRow("ruta sin prefijo pierde seis letras") << "C:\\Prog\\V_MV_DIARIOS"
                                                         << "g/V_MV_DIARIOS" << QStringList();
}

void TstMenuExes::comando()
{
    QFETCH(QString, programa);
    QFETCH(QString, ejecutable);
    QFETCH(QStringList, argumentos);
    const auto c = ModGlobal::ArmaComandoHijo(programa, ModGlobal::CarpetaPrograma);
    // Paths that still have a folder part are expected as they stand, even the relative "g/..."
    // one; bare names are expected inside the program folder.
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
    // QtTest builds the rows before init() creates the folder, so the path cannot be written here;
    // the test fills in an empty program itself.
    QTest::newRow("ruta completa con blanco") << QString() << "" << QStringList();
}

void TstMenuExes::lanzaConLaSesion()
{
    QFETCH(QString, programa);
    QFETCH(QString, adicional);
    QFETCH(QStringList, propios);
    // The path ends in "mi programa" and no arguments of its own are expected, so the blank must
    // be taken as part of the file name and not as the start of an argument.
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
    // The fragment is searched for as well as the whole value, so a password that was quoted, cut
    // or escaped on its way into an argument is noticed too.
    for (const QString &a : std::as_const(argumentos))
        QVERIFY2(!a.contains(Clave) && !a.contains("s3cr3t"), qPrintable(a));
    // One argument more than the program's own: the session text, which comes last.
    QCOMPARE(argumentos.size(), propios.size() + 1);
    QCOMPARE(argumentos.mid(0, propios.size()), propios);

    const QString texto = argumentos.last();
    QCOMPARE(texto, ModGlobal::ParametroTextoHijo(adicional));
    // The port is joined to the server with a colon, and the @Password key is present but empty.
    // The value of adicional goes in unchanged, even when it has keys of its own.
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
    QTest::addColumn<QString>("buscado"); // the file the error names
    QTest::addColumn<int>("respuesta"); // to the error dialog
    QTest::newRow("no instalado, omitir")
        << "shell:V_TA_Tecnicos_TANU" << "V_TA_Tecnicos_TANU" << int(tarvisol::vb::vbIgnore);
    QTest::newRow("no instalado, anular")
        << "shell:V_TA_Tecnicos_TANU" << "V_TA_Tecnicos_TANU" << int(tarvisol::vb::vbAbort);
    QTest::newRow("ruta sin prefijo") << "C:\\Prog\\V_MV_DIARIOS" << "g/V_MV_DIARIOS"
                                      << int(tarvisol::vb::vbIgnore);
}

// A program that is not there goes to the error dialog naming the file looked
// for; Ignore goes on to "Opcion no Implementada!", Abort leaves at once.
void TstMenuExes::programaFaltante()
{
    QFETCH(QString, programa);
    QFETCH(QString, buscado);
    QFETCH(int, respuesta);
    prueba::AvisosGuionados avisos;
    avisos.respuestas.enqueue(respuesta);
    // Starting at -1 shows that the call itself sets the id to 0.
    qint64 id = -1;
    ModGlobal::MenuExes(programa, QStringLiteral("@ParametroAdicional="), id);
    QCOMPARE(id, qint64(0));
    const bool sigue = respuesta == tarvisol::vb::vbIgnore;
    // Ignore leads to a second dialog, Abort does not; the answer queued above serves the first
    // one.
    QCOMPARE(avisos.mostrados.size(), sigue ? 2 : 1);
    const auto &error = avisos.mostrados.first();
    QVERIFY2(error.texto.contains("No se encontró el programa ") && error.texto.endsWith(buscado),
        qPrintable(error.texto));
    QCOMPARE(error.botones, int(tarvisol::vb::vbAbortRetryIgnore | tarvisol::vb::vbCritical));
    if (!sigue)
        return;
    const auto &m = avisos.mostrados.at(1);
    QVERIFY(m.texto.startsWith("Opcion no Implementada!"));
    QVERIFY(m.texto.contains("Comuniquese con su proveedor de sistemas"));
    QCOMPARE(m.titulo, QStringLiteral("Atención"));
    QCOMPARE(m.botones, int(tarvisol::vb::vbCritical));
}

void TstMenuExes::entornoDelHijo_data()
{
    QTest::addColumn<QString>("hijo");
    QTest::addColumn<QStringList>("secretos"); // the only ones it gets
    // The expected value is the session's password and not the one found in the parent's
    // environment, so the launch must replace the variable and not just let it through.
    QTest::newRow("programa hermano: la clave de la sesión")
        << "hermano" << QStringList { "TARVISOL_PASSWORD=" + Clave };
    QTest::newRow("copia con pg_dump: la clave del servidor")
        << "copia" << QStringList { "PGPASSWORD=de-la-copia" };
    QTest::newRow("programa del escritorio para un archivo") << "escritorio" << QStringList();
    QTest::newRow("suite de oficina") << "suite" << QStringList();
}

// A child gets no secret of the program's environment (its password, the
// e-mail and statistics passwords, the client library's), only the one it
// needs: a sibling program the session's password, pg_dump the server's.
void TstMenuExes::entornoDelHijo()
{
    QFETCH(QString, hijo);
    QFETCH(QStringList, secretos);
    const QList<QByteArray> padre { "TARVISOL_PASSWORD", "TARVISOL_CLAVE_CORREO",
        "TARVISOL_CLAVE_ESTADISTICA", "TARVISOL_CLAVE_MYSQL", "PGPASSWORD" };
    // Each secret gets the same recognisable value, so whatever leaks into a child shows up in the
    // comparison.
    for (const QByteArray &v : padre)
        qputenv(v.constData(), "del-padre");
    // A failing QVERIFY returns from the function at once. The guard clears the variables on that
    // path too, so they do not reach the tests that follow.
    const auto limpia = qScopeGuard([&] {
        for (const QByteArray &v : padre)
            qunsetenv(v.constData());
    });
    QFile::remove(m_salida);
    prueba::AvisosGuionados avisos;
    if (hijo == QLatin1String("hermano")) {
        qint64 id = 0;
        ModGlobal::MenuExes(QStringLiteral("shell:V_MV_DIARIOS"), QString(), id);
        QVERIFY(id > 0);
    } else if (hijo == QLatin1String("copia")) {
        // The echo program takes the place of pg_dump; the variable given in the call must win
        // over the parent's PGPASSWORD.
        QVERIFY(tarvisol::db::EjecutaYEspera(QStringLiteral(AYUDANTE_ECO), {},
            { { QStringLiteral("PGPASSWORD"), QStringLiteral("de-la-copia") } }, 30, nullptr));
    } else if (hijo == QLatin1String("escritorio")) {
        Escritorio escritorio;
        // Sends "file" addresses to the slot, so no outside program is opened. The handler is
        // removed before the checks, because a failed one returns and destroys the object while Qt
        // would still point to it.
        QDesktopServices::setUrlHandler("file", &escritorio, "abre");
        const int r = tarvisol::ClsInfoSistema::AbreArchivo(
            QStringLiteral("open"), m_carpeta->filePath("V_MV_DIARIOS"));
        QDesktopServices::unsetUrlHandler("file");
        // Success is a value above 32, as with ShellExecute on Windows.
        QVERIFY(r > 32);
        QVERIFY(escritorio.abierto);
        // This branch starts no echo program, so there is no output file to wait for and the
        // comparison is made here.
        QCOMPARE(escritorio.secretos, secretos);
        // The program keeps its own.
        QCOMPARE(qgetenv("TARVISOL_CLAVE_CORREO"), QByteArray("del-padre"));
        return;
    } else {
        QVERIFY(tarvisol::sistema::IniciaSinSecretos(
            QStringLiteral(AYUDANTE_ECO), { QStringLiteral("--calc") }));
    }
    // The launches of the sibling and of the office suite do not wait for the child to end, so its
    // file may appear later.
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(m_salida); }, 60000));
    QFile f(m_salida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringList recibidos;
    // "VAR:PGPASSWORD=de-la-copia" loses its tag, and the part before the first "=" is looked up
    // among the secret names. Ordinary variables are dropped, so what remains can be compared with
    // the exact list expected.
    for (const QString &l : QString::fromLocal8Bit(f.readAll()).split('\n')) {
        if (l.startsWith("VAR:")
            && tarvisol::sistema::VariablesSecretas().contains(l.mid(4).section('=', 0, 0)))
            recibidos << l.mid(4);
    }
    QCOMPARE(recibidos, secretos);
    QVERIFY(avisos.mostrados.isEmpty());
}

void TstMenuExes::nombresConPuntoYComa_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("base");
    // If the semicolon were taken as a separator, the rest of this login would be read as a second
    // @usuario key and the child would work as another user.
    QTest::newRow("login con punto y coma") << "ana;@usuario=postgres" << "ERP";
    QTest::newRow("login que empieza con comillas") << "\"ana\"" << "ERP";
    QTest::newRow("base con punto y coma y comillas") << "juan" << "ERP;\"x\"";
    QTest::newRow("nombres corrientes") << "juan" << "ERP";
}

// The sibling program gets the session's names as they are: a name holding
// ";" (or starting with a quote) is handed over quoted and read back whole,
// and cannot slip in a key of its own.
void TstMenuExes::nombresConPuntoYComa()
{
    QFETCH(QString, usuario);
    QFETCH(QString, base);
    // These replace the values set by init(), and must be in place before the launch, which builds
    // the text from them.
    ModGlobal::BaseDatos().Usuario = usuario;
    ModGlobal::BaseDatos().BaseDeDatos = base;
    ModGlobal::UsuarioSesion = usuario;
    prueba::AvisosGuionados avisos;
    qint64 id = 0;
    const QStringList lineas = lanza(QStringLiteral("shell:V_MV_DIARIOS"), QString(), id);
    QVERIFY(id > 0);
    QString texto;
    // The last ARG line wins, in keeping with the session text being the last argument.
    for (const QString &l : lineas) {
        if (l.startsWith("ARG:"))
            texto = l.mid(4);
    }
    const auto p = ModGlobal::LeeParametroTexto(texto);
    QCOMPARE(p.Usuario, usuario);
    QCOMPARE(p.BaseDeDatos, base);
    QCOMPARE(p.Servidor, QStringLiteral("db.ejemplo:5433"));
    QCOMPARE(p.Caja, QStringLiteral("2"));
    QVERIFY(p.Password.isEmpty());
    // Plain names travel as they always did.
    if (!usuario.contains(';') && !base.contains(';') && !usuario.startsWith('"'))
        QVERIFY(texto.contains("; @usuario=juan; "));
}

// Opening files through QDesktopServices belongs to Qt's GUI module, so this program needs the
// fuller application object and not the core one.
QTEST_MAIN(TstMenuExes)
#include "tst_menuexes.moc"
