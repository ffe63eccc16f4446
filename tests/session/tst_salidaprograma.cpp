// The real program, started as a process on a display of the test's own,
// ends with status 0: after the user chooses "Salir" in its menu, typed on
// the keyboard, and after the message that it cannot open its database.
#include "support/BaseDePrueba.h"
#include "support/PantallaVirtual.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TstSalidaPrograma : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void saleBienAlCerrar_data();
    void saleBienAlCerrar();

private:
    std::unique_ptr<prueba::PantallaVirtual> m_pantalla;
};

void TstSalidaPrograma::initTestCase()
{
    m_pantalla = std::make_unique<prueba::PantallaVirtual>();
    QVERIFY2(m_pantalla->valida(), qPrintable(m_pantalla->error()));
}

void TstSalidaPrograma::saleBienAlCerrar_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("conecta");
    for (const QString &m : prueba::motores()) {
        QTest::addRow("%s: salir", qPrintable(m)) << m << true;
        QTest::addRow("%s: sin conexión", qPrintable(m)) << m << false;
    }
}

// The window to close is the main one (titled with the session's user),
// left through Operaciones > Salir, or, without a database, the message
// saying why. Any other window is a message nobody expected, and fails the
// test.
void TstSalidaPrograma::saleBienAlCerrar()
{
    QFETCH(QString, motor);
    QFETCH(bool, conecta);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    QTemporaryDir casa;
    QVERIFY(casa.isValid());

    QString parametros;
    QString titulo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TARVISOL_PASSWORD"));
    if (motor == QLatin1String("sqlite")) {
        if (conecta) {
            // A first start of a new user: the database is made in the user's data folder.
            parametros = QString();
        } else {
            const QString archivo = casa.filePath(QStringLiteral("no-es-base.db"));
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
            f.close();
            parametros = QStringLiteral("@DbName=") + archivo;
        }
        titulo = QStringLiteral("prueba");
    } else {
        QString texto = b.parametroTexto();
        texto.replace(QStringLiteral("@Password=") + b.clave, QStringLiteral("@Password="));
        parametros = texto;
        env.insert(QStringLiteral("TARVISOL_PASSWORD"),
            conecta ? b.clave : QStringLiteral("no-es-la-clave"));
        env.insert(QStringLiteral("TARVISOL_BASE_ESTADISTICA"), b.base + QStringLiteral("_est"));
        titulo = b.usuario;
    }
    if (!conecta)
        titulo = QStringLiteral("Atención");

    // Everything the program writes stays in the test's folder.
    env.insert(QStringLiteral("HOME"), casa.path());
    for (const char *v : { "TMPDIR", "TEMP", "TMP" })
        env.insert(QLatin1String(v), casa.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), casa.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), casa.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa.filePath(QStringLiteral("run")));
    QDir().mkpath(casa.filePath(QStringLiteral("run")));
    QFile::setPermissions(casa.filePath(QStringLiteral("run")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("USER"), QStringLiteral("prueba"));
    // An INI file shared with another program that writes it in Latin-1.
    const QString carpetaIni = casa.filePath(QStringLiteral("ini"));
    QDir().mkpath(carpetaIni);
    env.insert(QStringLiteral("TARVISOL_INI_DIR"), carpetaIni);
    const QByteArray ajeno = "[OtroPrograma]\r\nCliente=Mu\xf1oz y Pe\xf1"
                             "a\r\n"
                             "; \xfaltima revisi\xf3n\r\n\r\n";
    QFile ini(carpetaIni + QStringLiteral("/RO286da.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(ajeno);
    ini.close();
    env.insert(QStringLiteral("DISPLAY"), m_pantalla->display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess programa;
    programa.setProcessEnvironment(env);
    programa.setProcessChannelMode(QProcess::MergedChannels);
    programa.start(QStringLiteral(PROGRAMA_TARVISOL), { parametros });
    QVERIFY(programa.waitForStarted(10000));
    const qint64 pid = programa.processId();

    // Waits for its window; a window may be shown before it can be closed
    // (the main window loads after it appears), so the close is asked again
    // until the program ends.
    QStringList inesperadas;
    bool vista = false;
    const QDeadlineTimer limite(180000);
    QDeadlineTimer proximoCierre(0);
    while (programa.state() != QProcess::NotRunning && !limite.hasExpired()) {
        for (const prueba::PantallaVirtual::Ventana &v : m_pantalla->ventanasDe(pid)) {
            if (v.titulo != titulo) {
                if (!inesperadas.contains(v.titulo))
                    inesperadas << v.titulo;
                m_pantalla->cierra(v.id);
                continue;
            }
            vista = true;
            if (proximoCierre.hasExpired()) {
                if (conecta) {
                    // Alt+O opens "Operaciones", S chooses "&Salir".
                    QVERIFY2(m_pantalla->pulsa(v.id, { QStringLiteral("alt+o"),
                                                         QStringLiteral("s") }),
                        qPrintable(m_pantalla->error()));
                } else {
                    m_pantalla->cierra(v.id);
                }
                proximoCierre.setRemainingTime(3000);
            }
        }
        programa.waitForFinished(100);
    }
    if (programa.state() != QProcess::NotRunning) {
        programa.kill();
        programa.waitForFinished(5000);
        QFAIL("El programa no terminó");
    }
    const QString salida = QString::fromLocal8Bit(programa.readAll());
    QVERIFY2(vista,
        qPrintable(
            QStringLiteral("No apareció la ventana \"%1\"; salida:\n%2").arg(titulo, salida)));
    QVERIFY2(inesperadas.isEmpty(),
        qPrintable(QStringLiteral("Ventanas inesperadas: ") + inesperadas.join(", ")));
    QVERIFY2(programa.exitStatus() == QProcess::NormalExit,
        qPrintable(QStringLiteral("El programa terminó por una señal; salida:\n") + salida));
    // Without a database the program says why and tells a script it did
    // not start.
    QCOMPARE(programa.exitCode(), conecta ? 0 : 1);

    // The start and the close kept the other program's section byte for
    // byte, and the close wrote the program's own.
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray despues = ini.readAll();
    QVERIFY2(despues.startsWith(ajeno), despues.constData());
    if (conecta)
        QVERIFY2(despues.size() > ajeno.size(), despues.constData());

    if (motor == QLatin1String("postgresql") && conecta) {
        b.sesion().Ejecutar(
            QStringLiteral("DROP DATABASE IF EXISTS %1_est WITH (FORCE)").arg(b.base));
    }
}

QTEST_GUILESS_MAIN(TstSalidaPrograma)
#include "tst_salidaprograma.moc"
