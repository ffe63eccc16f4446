#include "session/LogErrores.h"
#include "session/ModGlobal.h"
#include "support/AvisosGuionados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvisol;

class TstMuestraError : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lineaDelLog_data();
    void lineaDelLog();
    void dialogoYLog_data();
    void dialogoYLog();
    void unaLineaPorEntrada_data();
    void unaLineaPorEntrada();
    void errorCeroNoMuestraNada();
    void carpetaDelLog_data();
    void carpetaDelLog();
    void logNoEscribibleNoImpideElDialogo();
    void logDelUsuario_data();
    void logDelUsuario();

private:
    QString leeLog() const;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstMuestraError::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("TEMP", "x");
    qputenv("TMP", m_dir->path().toUtf8());
    // The user's own log folder, where the log goes when TMP's cannot take it.
    qputenv("XDG_STATE_HOME", m_dir->filePath("estado").toUtf8());
}

QString TstMuestraError::leeLog() const
{
    QFile f(m_dir->filePath("JXERR.LOG"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void TstMuestraError::lineaDelLog_data()
{
    QTest::addColumn<QString>("rutina");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("esperada");
    const QString m = "Ha ocurrido el Siguiente Error (5) Mal";
    QTest::newRow("con rutina, abortar") << "Cfg" << 3
        << "12-31-2026 08:05:09 Rutina: - Cfg Mensaje " + m + " Respondió : Abortar";
    QTest::newRow("sin rutina, reintentar") << "" << 4
        << "12-31-2026 08:05:09 Rutina:  Mensaje " + m + " Respondió : Reintentar";
    QTest::newRow("ignorar") << "X" << 5 << "12-31-2026 08:05:09 Rutina: - X Mensaje " + m + " Respondió : Ignorar";
    QTest::newRow("cancelar") << "X" << 2 << "12-31-2026 08:05:09 Rutina: - X Mensaje " + m + " Respondió : Cancelar";
    QTest::newRow("sí") << "X" << 6 << "12-31-2026 08:05:09 Rutina: - X Mensaje " + m + " Respondió : Sí";
    QTest::newRow("no") << "X" << 7 << "12-31-2026 08:05:09 Rutina: - X Mensaje " + m + " Respondió : No";
    QTest::newRow("aceptar no tiene palabra") << "X" << 1 << "12-31-2026 08:05:09 Rutina: - X Mensaje " + m + " Respondió : ";
}

void TstMuestraError::lineaDelLog()
{
    QFETCH(QString, rutina);
    QFETCH(int, respuesta);
    QFETCH(QString, esperada);
    const QDateTime cuando(QDate(2026, 12, 31), QTime(8, 5, 9));
    QCOMPARE(ModGlobal::LineaLogErrores(cuando, rutina, "  Ha ocurrido el Siguiente Error (5) Mal ", respuesta),
             esperada);
}

// The dialog shows the error, its title names source and routine, and the
// answer both returns and goes to the log.
void TstMuestraError::dialogoYLog_data()
{
    QTest::addColumn<int>("botones");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("rutina");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("final");
    QTest::newRow("abortar") << 18 << 3 << "Cfg" << "Origen - Cfg Aviso al operador!!! " << "- Cfg Mensaje";
    QTest::newRow("reintentar") << 18 << 4 << "MenuExes" << "Origen - MenuExes Aviso al operador!!! " << "Reintentar";
    QTest::newRow("sin rutina") << 18 << 5 << "" << "Origen Aviso al operador!!! " << "Rutina:  Mensaje";
    QTest::newRow("reintentar o cancelar") << 5 << 2 << "Conexion Base Remota"
                                           << "Origen - Conexion Base Remota Aviso al operador!!! " << "Cancelar";
}

void TstMuestraError::dialogoYLog()
{
    QFETCH(int, botones);
    QFETCH(int, respuesta);
    QFETCH(QString, rutina);
    QFETCH(QString, titulo);
    QFETCH(QString, final);
    prueba::AvisosGuionados avisos;
    avisos.respuestas.enqueue(respuesta);
    ErrObject e { 3704, "  La operación no se permite.  ", "Origen" };
    QCOMPARE(ModGlobal::MuestraError(e, botones, rutina), respuesta);
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).texto,
             QStringLiteral("Ha ocurrido el Siguiente Error (3704) La operación no se permite."));
    QCOMPARE(avisos.mostrados.at(0).botones, botones);
    QCOMPARE(avisos.mostrados.at(0).titulo, titulo);
    const QString log = leeLog();
    QVERIFY(log.endsWith("\r\n"));
    QCOMPARE(log.count("\r\n"), 1);
    QVERIFY2(log.contains(final), qPrintable(log));
    QVERIFY(log.contains("Mensaje Ha ocurrido el Siguiente Error (3704) La operación no se permite. Respondió : "));
    // A second error appends; nothing is truncated.
    avisos.respuestas.enqueue(5);
    ModGlobal::MuestraError(e, botones, rutina);
    QCOMPARE(leeLog().count("\r\n"), 2);
}

// Whatever breaks of line an error's text holds (a server's statement
// error with its "LINE 1:" and caret, the client library's indented advice,
// the program's own CR LF), its log entry is one line ended by CR LF, the
// breaks each one blank; the box keeps the lines.
void TstMuestraError::unaLineaPorEntrada_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("enElLog");
    QTest::newRow("error de sentencia del servidor")
        << "ERROR:  no existe la relación «x»\nLÍNEA 1: SELECT * FROM x\n"
           "                      ^\n(42P01)"
        << "ERROR:  no existe la relación «x» LÍNEA 1: SELECT * FROM x ^ (42P01)";
    QTest::newRow("consejo de la biblioteca cliente")
        << "connection to server at \"srv\", port 1 failed: Conexión rehusada\n"
           "\tIs the server running on that host and accepting TCP/IP connections?\n"
        << "connection to server at \"srv\", port 1 failed: Conexión rehusada Is the server "
           "running on that host and accepting TCP/IP connections?";
    QTest::newRow("líneas del programa") << "No se pudo abrir la base.\r\nMotivo: x\r\r\n y"
                                         << "No se pudo abrir la base. Motivo: x y";
    QTest::newRow("separadores de Unicode") << QString::fromUtf8("a\u2028b\u2029c\u0085d\ve\ff")
                                            << "a b c d e f";
}

void TstMuestraError::unaLineaPorEntrada()
{
    QFETCH(QString, texto);
    QFETCH(QString, enElLog);
    prueba::AvisosGuionados avisos;
    avisos.respuestas.enqueue(5);
    ModGlobal::MuestraError(ErrObject { 8134, texto, "Origen" }, 18, QStringLiteral("Rutina\nX"));
    QCOMPARE(avisos.mostrados.size(), 1);
    QCOMPARE(avisos.mostrados.at(0).texto,
        QStringLiteral("Ha ocurrido el Siguiente Error (8134) ") + texto.trimmed());
    QVERIFY(ModGlobal::AnotaLog(QStringLiteral("Otra"), texto));
    const QString log = leeLog();
    const QStringList lineas = log.split(QStringLiteral("\r\n"));
    QCOMPARE(lineas.size(), 3);
    QVERIFY(lineas.last().isEmpty());
    for (const QString &linea : lineas) {
        for (const QChar c : linea)
            QVERIFY2(!QStringLiteral("\r\n\v\f\u0085\u2028\u2029").contains(c), qPrintable(log));
    }
    QVERIFY2(lineas.at(0).contains(QStringLiteral("Rutina: - Rutina X Mensaje Ha ocurrido el "
                                                  "Siguiente Error (8134) ")
                 + enElLog + QStringLiteral(" Respondió : Ignorar")),
        qPrintable(log));
    QVERIFY2(lineas.at(1).contains(QStringLiteral("Rutina: - Otra Mensaje ") + enElLog
                 + QStringLiteral(" Respondió : ")),
        qPrintable(log));
}

void TstMuestraError::errorCeroNoMuestraNada()
{
    prueba::AvisosGuionados avisos;
    QCOMPARE(ModGlobal::MuestraError(ErrObject {}, 18, "Cfg"), 0);
    QVERIFY(avisos.mostrados.isEmpty());
    QVERIFY(QFile::exists(m_dir->filePath("JXERR.LOG")));
    QCOMPARE(leeLog(), QString());
}

// TMP names the log folder only while TEMP is set; otherwise the user's
// own state folder (XDG_STATE_HOME) holds it, in a folder made his only.
void TstMuestraError::carpetaDelLog_data()
{
    QTest::addColumn<QByteArray>("temp");
    QTest::addColumn<QByteArray>("tmp");
    QTest::addColumn<bool>("enTmp");
    QTest::newRow("temp y tmp") << QByteArray("x") << QByteArray("TMP") << true;
    QTest::newRow("temp sin tmp") << QByteArray("x") << QByteArray() << false;
    QTest::newRow("tmp sin temp") << QByteArray() << QByteArray("TMP") << false;
    QTest::newRow("tmp en blanco") << QByteArray("x") << QByteArray("   ") << false;
}

void TstMuestraError::carpetaDelLog()
{
    QFETCH(QByteArray, temp);
    QFETCH(QByteArray, tmp);
    QFETCH(bool, enTmp);
    QTemporaryDir estado;
    const QByteArray estadoAntes = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", estado.path().toUtf8());
    temp.isEmpty() ? qunsetenv("TEMP") : qputenv("TEMP", temp);
    const QByteArray rutaTmp = tmp == "TMP" ? m_dir->path().toUtf8() : tmp;
    tmp.isEmpty() ? qunsetenv("TMP") : qputenv("TMP", rutaTmp);
    const QString esperada
        = (enTmp ? m_dir->path() : estado.path() + "/tarvisol") + "/JXERR.LOG";
    const QString ruta = ModGlobal::RutaLogErrores();
    qputenv("XDG_STATE_HOME", estadoAntes);
    QCOMPARE(ruta, esperada);
    if (!enTmp) {
        QCOMPARE(QFileInfo(estado.path() + "/tarvisol").permissions() & 0x7777,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                | QFile::WriteUser | QFile::ExeUser);
    }
}

void TstMuestraError::logNoEscribibleNoImpideElDialogo()
{
    qputenv("TMP", "/proc/no/existe");
    prueba::AvisosGuionados avisos;
    avisos.respuestas.enqueue(4);
    QCOMPARE(ModGlobal::MuestraError(ErrObject { 5, "Mal", "" }), 4);
    QCOMPARE(avisos.mostrados.size(), 1);
}

void TstMuestraError::logDelUsuario_data()
{
    QTest::addColumn<QString>("antes"); // what is at the log's name beforehand
    QTest::addColumn<QString>("donde"); // where the lines go: TMP's log or the user's own
    QTest::newRow("nuevo") << "nada" << "tmp";
    QTest::newRow("enlace plantado a un archivo ajeno") << "enlace" << "propia";
    QTest::newRow("enlace plantado a un nombre libre") << "enlace a nada" << "propia";
    QTest::newRow("lleno: se aparta y empieza de nuevo") << "lleno" << "tmp";
    QTest::newRow("lleno, su apartado ocupado: no se aparta") << "lleno, apartado ocupado"
                                                             << "propia";
    QTest::newRow("archivo de otro usuario, abierto a todos") << "de otro" << "propia";
    QTest::newRow("archivo lleno de otro usuario: no se aparta") << "de otro, lleno" << "propia";
}

// The error log is its user's: made readable by him only, never written
// through a link planted at its name nor into a file another user made
// there first (whatever was there stays as it was, the operator still gets
// the dialog and the lines go to the user's own folder), and set aside once
// full; one that cannot be set aside (the name it goes to is taken) is
// left as it is, and the lines go to the user's own folder too.
void TstMuestraError::logDelUsuario()
{
    QFETCH(QString, antes);
    QFETCH(QString, donde);
    const QString ruta = m_dir->filePath("JXERR.LOG");
    const QString propia = m_dir->filePath("estado/tarvisol/JXERR.LOG");
    const QString ajeno = m_dir->filePath("ajeno.txt");
    if (antes == QLatin1String("enlace")) {
        QFile a(ajeno);
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write("de otro");
        a.close();
        QVERIFY(QFile::link(ajeno, ruta));
    } else if (antes == QLatin1String("enlace a nada")) {
        QVERIFY(QFile::link(ajeno, ruta));
    } else if (antes.startsWith(QLatin1String("lleno"))) {
        QFile l(ruta);
        QVERIFY(l.open(QIODevice::WriteOnly));
        l.write(QByteArray(ModGlobal::LimiteLogErrores, 'x'));
        // A folder at the set-aside name stops the renaming as another
        // user's file there does in a shared temporary folder.
        if (antes.endsWith(QLatin1String("ocupado")))
            QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("JXERR.LOG.1/x")));
    }
    QByteArray plantado;
    if (antes.startsWith(QLatin1String("de otro"))) {
        // Another user's file: only root can make one here.
        if (::geteuid() != 0)
            QSKIP("hace falta root para dar el archivo a otro usuario");
        plantado = antes.endsWith(QLatin1String("lleno"))
            ? QByteArray(ModGlobal::LimiteLogErrores, 'x')
            : QByteArray("de otro");
        QFile l(ruta);
        QVERIFY(l.open(QIODevice::WriteOnly));
        l.write(plantado);
        l.close();
        QVERIFY(::chown(QFile::encodeName(ruta).constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(QFile::encodeName(ruta).constData(), 0666) == 0);
    }

    prueba::AvisosGuionados avisos;
    QCOMPARE(ModGlobal::MuestraError(ErrObject { 7, "Sin memoria", "" }), int(tarvisol::vb::vbOK));
    QCOMPARE(avisos.mostrados.size(), 1);
    QVERIFY(ModGlobal::AnotaLog(QStringLiteral("Monitor"), QStringLiteral("Sin red")));

    // Where the lines went, readable by the user only, and nothing else.
    const QString escrito = donde == QLatin1String("tmp") ? ruta : propia;
    QVERIFY(!QFileInfo(escrito).isSymLink());
    QCOMPARE(QFileInfo(escrito).permissions() & 0x7777,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QFile log(escrito);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString lineas = QString::fromUtf8(log.readAll());
    QVERIFY(lineas.contains(QStringLiteral("Sin memoria")));
    QVERIFY(lineas.contains(QStringLiteral("Sin red")));
    QVERIFY(!lineas.contains(QLatin1Char('x')));
    if (donde == QLatin1String("tmp")) {
        QVERIFY(!QFileInfo::exists(propia));
        QCOMPARE(QFileInfo(ruta + ".1").size(),
            antes == QLatin1String("lleno") ? ModGlobal::LimiteLogErrores : 0);
        return;
    }
    // What was at TMP's log stays as it was.
    if (!plantado.isEmpty()) {
        QCOMPARE(QFileInfo(ruta).ownerId(), 65534u);
        QFile l(ruta);
        QVERIFY(l.open(QIODevice::ReadOnly));
        QCOMPARE(l.readAll(), plantado);
        QVERIFY(!QFileInfo::exists(ruta + ".1"));
    } else if (antes.startsWith(QLatin1String("lleno"))) {
        QCOMPARE(QFileInfo(ruta).size(), ModGlobal::LimiteLogErrores);
        QVERIFY(QFileInfo(ruta + ".1").isDir());
    } else {
        QVERIFY(QFileInfo(ruta).isSymLink());
        QFile a(ajeno);
        QCOMPARE(a.exists(), antes == QLatin1String("enlace"));
        if (a.open(QIODevice::ReadOnly))
            QCOMPARE(a.readAll(), QByteArray("de otro"));
    }
}

QTEST_MAIN(TstMuestraError)
#include "tst_muestraerror.moc"
