#include "platform/core/ClsArchivoIni.h"
#include "support/DiscoQueFalla.h"
#include "support/DuenoDetenido.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using tarvisol::ClsArchivoIni;

class TstClsArchivoIni : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lectura_data();
    void lectura();
    void escrituraConservaLoDemas();
    void borrado();
    void latin1AjenoQuedaByteAByte();
    void marcaUtf8();
    void clavesDificilesIdaYVuelta_data();
    void clavesDificilesIdaYVuelta();
    void variasClavesDeUnaVez();
    void soloDelUsuario_data();
    void soloDelUsuario();
    void escrituraEnSegundoPlano();
    void escrituraIncompletaDejaElAnterior();
    void archivoQueFallaSeDiceUnaVez_data();
    void archivoQueFallaSeDiceUnaVez();
    void dosProcesosALaVez();
    void turnoRetenidoPorOtroProceso_data();
    void turnoRetenidoPorOtroProceso();

private:
    void escribe(const QByteArray &contenido);
    std::unique_ptr<QTemporaryDir> m_dir;
    const QString m_archivo = QStringLiteral("RO286da.INI");
};

void TstClsArchivoIni::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    ClsArchivoIni::setCarpeta(m_dir->path());
}

void TstClsArchivoIni::escribe(const QByteArray &contenido)
{
    QFile f(ClsArchivoIni::RutaDe(m_archivo));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

// Sections and keys are found without regard to case; values come back as written.
void TstClsArchivoIni::lectura_data()
{
    QTest::addColumn<QString>("seccion");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("exacta") << "PC01|JUAN" << "FlatToolbars" << "0";
    QTest::newRow("sección en minúsculas") << "pc01|juan" << "FLATTOOLBARS" << "0";
    QTest::newRow("clave con blancos") << "PC01|JUAN" << "Fecha Desde" << "01/12/2026";
    QTest::newRow("valor con blancos y =") << "PC01|JUAN" << "Filtro" << " a = b ";
    QTest::newRow("valor vacío") << "PC01|JUAN" << "Vacio" << "";
    QTest::newRow("código con blancos delante") << "PC01|JUAN" << "Tecnico" << "   1";
    QTest::newRow("otra sección") << "PC02|ANA" << "FlatToolbars" << "1";
    QTest::newRow("clave ausente da el defecto") << "PC01|JUAN" << "NoEsta" << "defecto";
    QTest::newRow("sección ausente da el defecto") << "NADA" << "FlatToolbars" << "defecto";
    QTest::newRow("comentario no es clave") << "PC01|JUAN" << ";Oculta" << "defecto";
    QTest::newRow("sección repetida: vale la primera") << "PC01|JUAN" << "FlatToolbars" << "0";
    QTest::newRow("clave solo en la sección repetida") << "pc01|juan" << "Solo Abajo" << "2";
}

void TstClsArchivoIni::lectura()
{
    QFETCH(QString, seccion);
    QFETCH(QString, clave);
    QFETCH(QString, esperado);
    escribe("[PC01|JUAN]\r\nFlatToolbars=0\r\nFecha Desde=01/12/2026\r\nFiltro= a = b \r\n"
            "Vacio=\r\nTecnico=   1\r\n;Oculta=1\r\n\r\n[PC02|ANA]\nFlatToolbars=1\n"
            "[pc01|juan]\nflattoolbars=9\nSolo Abajo=2\n");
    QCOMPARE(ClsArchivoIni().LeeValor(m_archivo, seccion, clave, QStringLiteral("defecto")), esperado);
    // The whole section read at once gives the same value.
    QCOMPARE(ClsArchivoIni()
                 .LeeSeccion(m_archivo, seccion)
                 .value(ClsArchivoIni::ClaveComparable(clave), QStringLiteral("defecto")),
        esperado);
}

// Writing one key changes that key only and keeps every other line.
void TstClsArchivoIni::escrituraConservaLoDemas()
{
    escribe("; cabecera\r\n[A|B]\r\nUno=1\r\n\r\n[C|D]\r\nDos=2\r\n");
    ClsArchivoIni ini;
    QVERIFY(ini.GrabaValor(m_archivo, "a|b", "UNO", "uno nuevo"));
    QVERIFY(ini.GrabaValor(m_archivo, "A|B", "Tres Cuatro", "3|4"));
    QVERIFY(ini.GrabaValor(m_archivo, "E|F", "Cinco", "5"));
    QVERIFY(ini.GrabaValor(m_archivo, "C|D", "Multi", "a\nb"));
    QCOMPARE(ini.LeeValor(m_archivo, "A|B", "Uno"), QStringLiteral("uno nuevo"));
    QCOMPARE(ini.LeeValor(m_archivo, "A|B", "tres cuatro"), QStringLiteral("3|4"));
    QCOMPARE(ini.LeeValor(m_archivo, "C|D", "Dos"), QStringLiteral("2"));
    QCOMPARE(ini.LeeValor(m_archivo, "E|F", "Cinco"), QStringLiteral("5"));
    QCOMPARE(ini.LeeValor(m_archivo, "C|D", "Multi"), QStringLiteral("a b"));
    QCOMPARE(ini.Claves(m_archivo, "A|B"), (QStringList { "Uno", "Tres Cuatro" }));
    QFile f(ClsArchivoIni::RutaDe(m_archivo));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("; cabecera\r\n[A|B]\r\nUno=uno nuevo\r\nTres Cuatro=3|4\r\n"));
}

void TstClsArchivoIni::borrado()
{
    escribe("[A]\nX=1\nY=2\n[B]\nX=3\n");
    ClsArchivoIni ini;
    QVERIFY(ini.BorraValor(m_archivo, "a", "x"));
    QCOMPARE(ini.LeeValor(m_archivo, "A", "X", "-"), QStringLiteral("-"));
    QCOMPARE(ini.LeeValor(m_archivo, "A", "Y"), QStringLiteral("2"));
    QVERIFY(ini.BorraValor(m_archivo, "B", QString()));
    QCOMPARE(ini.LeeValor(m_archivo, "B", "X", "-"), QStringLiteral("-"));
}

// A file another program wrote in Latin-1: its values read as written, and
// after the program writes its own keys every byte of the other sections
// (line ends and comments included) is as it was.
void TstClsArchivoIni::latin1AjenoQuedaByteAByte()
{
    const QByteArray ajeno = "[OtroPrograma]\r\nCliente=Mu\xf1oz y Pe\xf1" "a\r\n"
                             "; comentario \xe9\n"
                             "Ruta=C:\\Archivos de programa\\Caf\xe9\r\n\r\n";
    escribe(ajeno + "[PC|YO]\r\nTecnico=Gonz\xe1lez\r\n");
    ClsArchivoIni ini;
    QCOMPARE(ini.LeeValor(m_archivo, "OtroPrograma", "Cliente"), QStringLiteral("Muñoz y Peña"));
    QCOMPARE(ini.LeeValor(m_archivo, "PC|YO", "Tecnico"), QStringLiteral("González"));
    QVERIFY(ini.GrabaValor(m_archivo, "PC|YO", "Tecnico", "Núñez"));
    QVERIFY(ini.GrabaValor(m_archivo, "PC|YO", "Moneda", "€"));
    QVERIFY(ini.GrabaValor(m_archivo, "Anchos", "Columna 1", "1200"));
    QVERIFY(ini.BorraValor(m_archivo, "Nada", QString()));

    QFile f(ClsArchivoIni::RutaDe(m_archivo));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray despues = f.readAll();
    QVERIFY2(despues.startsWith(ajeno), despues.constData());
    // Its own lines in the file's encoding where it can hold them.
    QVERIFY(despues.contains("Tecnico=N\xfa\xf1" "ez\r\n"));
    QCOMPARE(ini.LeeValor(m_archivo, "PC|YO", "Tecnico"), QStringLiteral("Núñez"));
    QCOMPARE(ini.LeeValor(m_archivo, "PC|YO", "Moneda"), QStringLiteral("€"));
    QCOMPARE(ini.LeeValor(m_archivo, "Anchos", "Columna 1"), QStringLiteral("1200"));
    QCOMPARE(ini.LeeValor(m_archivo, "OtroPrograma", "Ruta"),
             QStringLiteral("C:\\Archivos de programa\\Café"));
}

// A file that begins with the UTF-8 mark finds its first section and keeps the mark.
void TstClsArchivoIni::marcaUtf8()
{
    escribe("\xef\xbb\xbf[A]\nX=\xc3\xb1\n");
    ClsArchivoIni ini;
    QCOMPARE(ini.LeeValor(m_archivo, "A", "X"), QStringLiteral("ñ"));
    QVERIFY(ini.GrabaValor(m_archivo, "A", "Y", "2"));
    QFile f(ClsArchivoIni::RutaDe(m_archivo));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\xef\xbb\xbf[A]\nX=\xc3\xb1\nY=2\n"));
}

void TstClsArchivoIni::clavesDificilesIdaYVuelta_data()
{
    QTest::addColumn<QString>("clave");
    QTest::newRow("con =") << "Pérez=Juan";
    QTest::newRow("empieza con ;") << ";Punto y coma";
    QTest::newRow("empieza con [") << "[Corchete]";
    QTest::newRow("entre comillas") << "\"Apodo\"";
    QTest::newRow("comillas y =") << "a\"=\"b";
    QTest::newRow("corriente") << "Ana López";
}

// Keys that would read as a value, a comment or a section (a technician's
// name holding "=" stores its selection under that name) read back whole,
// and writing one again never makes a second line.
void TstClsArchivoIni::clavesDificilesIdaYVuelta()
{
    QFETCH(QString, clave);
    escribe("[PC|YO]\r\nOtra=1\r\n");
    ClsArchivoIni ini;
    QVERIFY(ini.GrabaValor(m_archivo, "PC|YO", clave, "1"));
    QVERIFY(ini.GrabaValor(m_archivo, "PC|YO", clave, "0"));
    QVERIFY(ini.GrabaValor(m_archivo, "PC|YO", clave, "1"));
    QCOMPARE(ini.LeeValor(m_archivo, "PC|YO", clave, "-"), QStringLiteral("1"));
    QCOMPARE(ini.Claves(m_archivo, "PC|YO"), (QStringList { "Otra", clave }));
    QCOMPARE(ini.LeeValor(m_archivo, "PC|YO", "Otra"), QStringLiteral("1"));
    QVERIFY(ini.BorraValor(m_archivo, "PC|YO", clave));
    QCOMPARE(ini.Claves(m_archivo, "PC|YO"), QStringList { "Otra" });
}

// Several keys written at once leave the file as writing them one by one
// does; writing values the file already holds does not write it again.
void TstClsArchivoIni::variasClavesDeUnaVez()
{
    const QByteArray antes
        = "; cabecera\r\n[PC|YO]\r\nAna=True\r\nLuis = False\r\n\r\n[Otra]\r\nX=1\r\n";
    const QList<QPair<QString, QString>> valores { { "ana", "False" }, { "Luis", "True" },
        { "Pérez=Juan", "True" }, { "Ana", "True" } };
    escribe(antes);
    ClsArchivoIni ini;
    for (const auto &[clave, valor] : valores)
        QVERIFY(ini.GrabaValor(m_archivo, "PC|YO", clave, valor));
    QFile f(ClsArchivoIni::RutaDe(m_archivo));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray unaPorUna = f.readAll();
    f.close();

    escribe(antes);
    QVERIFY(ini.GrabaValores(m_archivo, "pc|yo", valores));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), unaPorUna);
    f.close();

    // A file rewritten is a new file in its place: the same file means untouched.
    const auto identidad = [this] {
        struct stat st {};
        return ::stat(QFile::encodeName(ClsArchivoIni::RutaDe(m_archivo)).constData(), &st) == 0
            ? qint64(st.st_ino)
            : qint64(-1);
    };
    const qint64 archivo = identidad();
    QVERIFY(archivo >= 0);
    QVERIFY(ini.GrabaValores(m_archivo, "PC|YO", { { "LUIS", "True" }, { "Ana", "True" } }));
    QVERIFY(ini.GrabaValor(m_archivo, "PC|YO", "Pérez=Juan", "True"));
    QCOMPARE(identidad(), archivo);
    QVERIFY(ini.GrabaValor(m_archivo, "PC|YO", "Ana", "False"));
    QVERIFY(identidad() != archivo);
    QCOMPARE(ini.LeeValor(m_archivo, "PC|YO", "Ana"), QStringLiteral("False"));

    // Keys of several sections, new sections among them, from no file and
    // from one that has some of them: the bytes of the calls one by one.
    const QList<ClsArchivoIni::ValorIni> lote { { "LongDiario", "Orden", "900" },
        { "PosDiario", "Orden", "1" }, { "pc|yo", "ana", "True" }, { "LongDiario", "Cliente", "2000" },
        { "Otra", "x", "2" }, { "PosDiario", "Cliente", "3" }, { "LongDiario", "Orden", "950" } };
    for (const QByteArray &inicial : { QByteArray(), antes }) {
        QFile::remove(ClsArchivoIni::RutaDe(m_archivo));
        if (!inicial.isEmpty())
            escribe(inicial);
        for (const ClsArchivoIni::ValorIni &v : lote)
            QVERIFY(ini.GrabaValor(m_archivo, v.seccion, v.clave, v.valor));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray esperado = f.readAll();
        f.close();
        QFile::remove(ClsArchivoIni::RutaDe(m_archivo));
        if (!inicial.isEmpty())
            escribe(inicial);
        QVERIFY(ini.GrabaValores(m_archivo, lote));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), esperado);
        f.close();
    }
}

void TstClsArchivoIni::soloDelUsuario_data()
{
    QTest::addColumn<QString>("carpeta");      // under the test's folder
    QTest::addColumn<bool>("delPrograma");      // the program's INI folder
    QTest::addColumn<int>("modoArchivoAntes");  // 0: no file yet
    QTest::addColumn<int>("modoCarpetaDespues");
    QTest::newRow("nuevo, en carpetas nuevas") << "config/tarvisol" << true << 0 << 0700;
    QTest::newRow("de antes: 0644 en una carpeta 0755") << "antes" << true << 0644 << 0700;
    QTest::newRow("en otra carpeta: la carpeta se respeta") << "otra" << false << 0644 << 0755;
}

// An INI file holds a password (the statistics login's): whatever the
// umask, a write leaves the file its user's alone (0600) and the program's
// INI folder closed to others (0700), also where an older version left
// them open; a folder that is not the program's keeps its mode.
void TstClsArchivoIni::soloDelUsuario()
{
    QFETCH(QString, carpeta);
    QFETCH(bool, delPrograma);
    QFETCH(int, modoArchivoAntes);
    QFETCH(int, modoCarpetaDespues);
    const mode_t umaskAntes = ::umask(022);
    const auto restaura = qScopeGuard([umaskAntes] { ::umask(umaskAntes); });
    const QString ruta = m_dir->filePath(carpeta);
    const QString archivo = ruta + QStringLiteral("/RO286da.INI");
    if (modoArchivoAntes != 0) {
        QVERIFY(QDir().mkpath(ruta));
        QVERIFY(::chmod(QFile::encodeName(ruta).constData(), 0755) == 0);
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[BaseDeDatos]\r\nTimeOut=0\r\n");
        f.close();
        QVERIFY(::chmod(QFile::encodeName(archivo).constData(), mode_t(modoArchivoAntes)) == 0);
    }
    if (delPrograma)
        ClsArchivoIni::setCarpeta(ruta);
    const auto modo = [](const QString &r) {
        struct stat st {};
        return ::stat(QFile::encodeName(r).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };

    ClsArchivoIni ini;
    QVERIFY(ini.GrabaValor(archivo, "BaseDeDatos", "ClaveEstadistica", "secreta"));
    QCOMPARE(ini.LeeValor(archivo, "BaseDeDatos", "ClaveEstadistica"), QStringLiteral("secreta"));
    QCOMPARE(modo(archivo), 0600);
    QCOMPARE(modo(ruta), modoCarpetaDespues);
    if (carpeta.contains(QLatin1Char('/')))
        QCOMPARE(modo(QFileInfo(ruta).absolutePath()), 0700);
}

// Writes queued for the writer's thread land in the order they were asked
// for, among the writes done at once, before any later reading; they leave
// the file and a new folder of the program as a direct write does; one that
// cannot be written is reported.
void TstClsArchivoIni::escrituraEnSegundoPlano()
{
    const QString carpeta = m_dir->filePath(QStringLiteral("nueva/tarvisol"));
    ClsArchivoIni::setCarpeta(carpeta);
    ClsArchivoIni ini;
    {
        const ClsArchivoIni::EscrituraEnSegundoPlano detras;
        for (int i = 0; i < 50; ++i)
            QVERIFY(ini.GrabaValores(m_archivo, "PC|YO",
                { { "Vuelta", QString::number(i) }, { QString("K%1").arg(i), "x" } }));
        QVERIFY(ini.BorraValor(m_archivo, "PC|YO", "K7"));
        QVERIFY(ini.GrabaValor(m_archivo, "Otra", "Orden", "cola"));
    }
    QVERIFY(ini.GrabaValor(m_archivo, "Otra", "Orden", "directa"));
    QCOMPARE(ini.LeeValor(m_archivo, "PC|YO", "Vuelta"), QStringLiteral("49"));
    QCOMPARE(ini.Claves(m_archivo, "PC|YO").size(), 1 + 49);
    QCOMPARE(ini.LeeValor(m_archivo, "PC|YO", "K7", "borrada"), QStringLiteral("borrada"));
    QCOMPARE(ini.LeeValor(m_archivo, "Otra", "Orden"), QStringLiteral("directa"));
    const auto modo = [](const QString &r) {
        struct stat st {};
        return ::stat(QFile::encodeName(r).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    QCOMPARE(modo(ClsArchivoIni::RutaDe(m_archivo)), 0600);
    QCOMPARE(modo(carpeta), 0700);

    // A file where a folder should be: the queued write returns, and fails
    // where it runs.
    const QString bloqueo = m_dir->filePath(QStringLiteral("archivo"));
    escribe({});
    QVERIFY(QFile::copy(ClsArchivoIni::RutaDe(m_archivo), bloqueo));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No se pudo grabar el archivo .*archivo/X.INI"));
    {
        const ClsArchivoIni::EscrituraEnSegundoPlano detras;
        QVERIFY(ini.GrabaValor(bloqueo + QStringLiteral("/X.INI"), "A", "B", "C"));
    }
    ClsArchivoIni::EsperaEscrituras();
}

namespace {

QString g_avisoDeGrabacion;

void anotaAviso(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    if (texto.startsWith(QLatin1String("No se pudo grabar el archivo")))
        g_avisoDeGrabacion = texto;
}

int g_avisosDeGrabacion = 0;

void cuentaAvisos(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    if (texto.startsWith(QLatin1String("No se pudo grabar el archivo")))
        ++g_avisosDeGrabacion;
}

// Runs `trabajo` in a child process; its exit code (-1 when it did not end
// by itself).
template <typename F> int enOtroProceso(F trabajo)
{
    const pid_t hijo = ::fork();
    if (hijo == 0)
        ::_exit(trabajo());
    int estado = 0;
    if (hijo < 0 || ::waitpid(hijo, &estado, 0) != hijo || !WIFEXITED(estado))
        return -1;
    return WEXITSTATUS(estado);
}

} // namespace

// A write that cannot reach the disk whole (here a size limit on the files
// the process writes, as a full disk does) leaves the old file as it was and
// is told.
void TstClsArchivoIni::escrituraIncompletaDejaElAnterior()
{
    ClsArchivoIni ini;
    QVERIFY(ini.GrabaValor(m_archivo, "Base", "Servidor", "principal"));
    QFile f(ClsArchivoIni::RutaDe(m_archivo));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    const int r = enOtroProceso([this] {
        const rlimit limite { 1024, 1024 };
        ::setrlimit(RLIMIT_FSIZE, &limite);
        ::signal(SIGXFSZ, SIG_IGN);
        qInstallMessageHandler(anotaAviso);
        const bool grabado = ClsArchivoIni().GrabaValor(
            m_archivo, "Base", "Largo", QString(3000, QLatin1Char('x')));
        return !grabado && !g_avisoDeGrabacion.isEmpty() ? 0 : 1;
    });
    QCOMPARE(r, 0);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
}

void TstClsArchivoIni::archivoQueFallaSeDiceUnaVez_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("una carpeta en lugar del archivo") << "carpeta";
    QTest::newRow("la ruta pasa por un archivo") << "ruta";
    QTest::newRow("sin permiso de lectura") << "permiso";
    QTest::newRow("carpeta de solo lectura") << "soloLectura";
    QTest::newRow("disco lleno") << "lleno";
}

// A settings file that is there but cannot be read gives the defaults and
// is never written over with them; one whose write fails stays as it was.
// Either is told once in the program's life, naming the file.
void TstClsArchivoIni::archivoQueFallaSeDiceUnaVez()
{
    QFETCH(QString, caso);
    QStringList avisos;
    ClsArchivoIni::setAviso([&avisos](const QString &t) { avisos << t; });
    const auto sinAviso = qScopeGuard([] { ClsArchivoIni::setAviso({}); });
    escribe("[Opciones]\r\nAlarma=1\r\n");
    const QString ruta = ClsArchivoIni::RutaDe(m_archivo);
    const auto bytes = [](const QString &r) {
        QFile f(r);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray antes = bytes(ruta);
    const bool ilegible = caso != QLatin1String("soloLectura") && caso != QLatin1String("lleno");
    std::optional<prueba::DiscoQueFalla> disco;
    if (caso == QLatin1String("carpeta")) {
        QVERIFY(QFile::remove(ruta));
        QVERIFY(QDir().mkdir(ruta));
    } else if (caso == QLatin1String("ruta")) {
        // The file stands where a folder of the path should be.
        ClsArchivoIni::setCarpeta(ruta);
    } else if (caso == QLatin1String("permiso")) {
        if (::geteuid() == 0)
            QSKIP("root lee un archivo sin permiso de lectura");
        QVERIFY(::chmod(QFile::encodeName(ruta).constData(), 0200) == 0);
    } else {
        disco.emplace(m_dir->path(),
            caso == QLatin1String("lleno") ? prueba::FallaDeDisco::DiscoLleno
                                           : prueba::FallaDeDisco::SoloLectura);
        if (!disco->Activa())
            QSKIP(qPrintable(disco->Motivo()));
    }

    ClsArchivoIni ini;
    const QString defecto = ilegible ? QStringLiteral("0") : QStringLiteral("1");
    QCOMPARE(ini.LeeValor(m_archivo, "Opciones", "Alarma", "0"), defecto);
    QVERIFY(!ini.GrabaValor(m_archivo, "Opciones", "Alarma", "0"));
    QVERIFY(!ini.GrabaValores(m_archivo, "Opciones", { { "Alarma", "0" }, { "Otra", "x" } }));
    QVERIFY(!ini.BorraValor(m_archivo, "Opciones", "Alarma"));
    QCOMPARE(ini.LeeValor(m_archivo, "Opciones", "Alarma", "0"), defecto);

    QCOMPARE(avisos.size(), 1);
    const QString nombre = QDir::toNativeSeparators(ClsArchivoIni::RutaDe(m_archivo));
    QVERIFY2(avisos.first().contains(nombre), qPrintable(avisos.first()));
    QVERIFY2(avisos.first().startsWith(ilegible ? QLatin1String("No se pudo leer el archivo")
                                                : QLatin1String("No se guardaron los cambios")),
        qPrintable(avisos.first()));
    if (caso == QLatin1String("carpeta")) {
        QVERIFY(QFileInfo(ruta).isDir());
    } else {
        if (caso == QLatin1String("permiso"))
            QVERIFY(::chmod(QFile::encodeName(ruta).constData(), 0600) == 0);
        QCOMPARE(bytes(ruta), antes);
    }
}

// Two processes (the planner and the monitor, or two windows) writing keys
// of one file at once: every key either wrote is there.
void TstClsArchivoIni::dosProcesosALaVez()
{
    QVERIFY(ClsArchivoIni().GrabaValor(m_archivo, "Comun", "Inicio", "1"));
    const auto escritor = [this](const char *prefijo) {
        return [this, prefijo] {
            ClsArchivoIni ini;
            for (int i = 0; i < 80; ++i)
                if (!ini.GrabaValor(m_archivo, "Comun", QLatin1String(prefijo) + QString::number(i),
                        QString::number(i)))
                    return 1;
            return 0;
        };
    };
    const pid_t uno = ::fork();
    if (uno == 0)
        ::_exit(escritor("A")());
    QCOMPARE(enOtroProceso(escritor("B")), 0);
    int estado = 0;
    QCOMPARE(::waitpid(uno, &estado, 0), uno);
    QVERIFY(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    const QStringList claves = ClsArchivoIni().Claves(m_archivo, "Comun");
    QStringList faltan;
    for (const char *prefijo : { "A", "B" })
        for (int i = 0; i < 80; ++i)
            if (!claves.contains(QLatin1String(prefijo) + QString::number(i)))
                faltan << QLatin1String(prefijo) + QString::number(i);
    QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(QLatin1Char(' '))));
}

void TstClsArchivoIni::turnoRetenidoPorOtroProceso_data()
{
    QTest::addColumn<bool>("detras");
    QTest::addColumn<QString>("final");
    QTest::newRow("directas; se graban con la escritura siguiente") << false << "siguiente";
    QTest::newRow("en segundo plano; se graban al salir") << true << "salida";
    QTest::newRow("directas; retenidas al salir: se avisa una vez") << false << "retenido";
    QTest::newRow("en segundo plano; retenidas al salir") << true << "retenido";
}

// Another process that holds the file's turn and does not let it go (stopped
// or hung): the first write of this one gives up waiting for it and is told
// in the log; it and every change after it, direct or queued, are kept and
// read as made, without another wait; the file stays as that process has it.
// Once it lets go, the next write (or the end's) writes them all, in order;
// a program that ends while it still holds the file tells the user once.
void TstClsArchivoIni::turnoRetenidoPorOtroProceso()
{
    QFETCH(bool, detras);
    QFETCH(QString, final);
    ClsArchivoIni ini;
    QVERIFY(ini.GrabaValores(m_archivo, "Base", { { "Servidor", "principal" }, { "K3", "x" } }));
    const QString ruta = ClsArchivoIni::RutaDe(m_archivo);
    const auto enDisco = [&ruta] {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray antes = enDisco();
    prueba::DuenoDetenido dueno(ruta + QStringLiteral(".lock"));
    QVERIFY(dueno.Tomado());

    // In a process of its own, which a wait without end would keep until
    // the alarm ends it.
    const int r = enOtroProceso([this] {
        ::alarm(120);
        qInstallMessageHandler(anotaAviso);
        const bool grabado = ClsArchivoIni().GrabaValor(m_archivo, "Base", "Servidor", "otro");
        return grabado && g_avisoDeGrabacion.contains(QLatin1String("otro programa")) ? 0 : 1;
    });
    QCOMPARE(r, 0);

    g_avisosDeGrabacion = 0;
    const QtMessageHandler anterior = qInstallMessageHandler(cuentaAvisos);
    QElapsedTimer reloj;
    reloj.start();
    {
        std::optional<ClsArchivoIni::EscrituraEnSegundoPlano> enCola;
        if (detras)
            enCola.emplace();
        QVERIFY(ini.GrabaValor(m_archivo, "Base", "Servidor", "otro"));
        for (int i = 0; i < 10; ++i)
            QVERIFY(ini.GrabaValor(m_archivo, "Base", QStringLiteral("K%1").arg(i),
                QString::number(i)));
        QVERIFY(ini.BorraValor(m_archivo, "Base", "K3"));
    }
    ClsArchivoIni::EsperaEscrituras();
    const qint64 escrituras = reloj.elapsed();
    qInstallMessageHandler(anterior);
    // One wait for the holder, not one for each of the twelve writes.
    QVERIFY2(escrituras < 2 * 2000, qPrintable(QString::number(escrituras)));
    QCOMPARE(g_avisosDeGrabacion, 1);
    QCOMPARE(enDisco(), antes);
    QCOMPARE(ini.LeeValor(m_archivo, "Base", "Servidor"), QStringLiteral("otro"));
    QCOMPARE(ini.LeeValor(m_archivo, "Base", "K3", "borrada"), QStringLiteral("borrada"));
    QCOMPARE(ini.LeeSeccion(m_archivo, "Base").value("k9"), QStringLiteral("9"));
    QCOMPARE(ini.Claves(m_archivo, "Base").size(), 1 + 9);

    if (final == QLatin1String("retenido")) {
        reloj.restart();
        const QString aviso = ClsArchivoIni::AvisoDeCambiosSinGrabar();
        QVERIFY2(reloj.elapsed() < 2000, qPrintable(QString::number(reloj.elapsed())));
        QVERIFY2(aviso.startsWith(QLatin1String("No se guardaron los cambios")), qPrintable(aviso));
        QVERIFY2(aviso.contains(ruta) && aviso.contains(QLatin1String("otro programa")),
            qPrintable(aviso));
        QCOMPARE(ClsArchivoIni::AvisoDeCambiosSinGrabar(), QString());
        QCOMPARE(enDisco(), antes);
        return;
    }
    QVERIFY(dueno.Suelta());
    if (final == QLatin1String("siguiente"))
        QVERIFY(ini.GrabaValor(m_archivo, "Base", "Puerto", "5433"));
    QCOMPARE(ClsArchivoIni::AvisoDeCambiosSinGrabar(), QString());
    const QByteArray despues = enDisco();
    for (const char *linea : { "Servidor=otro", "K0=0", "K9=9" })
        QVERIFY2(despues.contains(linea), linea);
    QVERIFY(!despues.contains("K3="));
    QCOMPARE(despues.contains("Puerto=5433"), final == QLatin1String("siguiente"));
}

QTEST_GUILESS_MAIN(TstClsArchivoIni)
#include "tst_clsarchivoini.moc"
