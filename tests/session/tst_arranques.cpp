// Starts of whole workstations as separate processes: several at once on a
// new database, and one on a database it may only read.
#include "platform/database/ClsBaseDatos.h"
#include "support/BaseDePrueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

using tarvisol::db::ClsBaseDatos;

class TstArranques : public QObject
{
    Q_OBJECT

private slots:
    void tresPuestosALaVezEnUnaBaseNueva_data() { prueba::motores_data(); }
    void tresPuestosALaVezEnUnaBaseNueva();
    void baseDeSoloLectura_data();
    void baseDeSoloLectura();
    void iniIlegible_data() { prueba::motores_data(); }
    void iniIlegible();

private:
    // A workstation's start, not yet begun; `carpeta` is its temporary and home folder.
    std::unique_ptr<QProcess> puesto(
        const QStringList &argumentos, const QString &carpeta, const QString &nombreEstadistica);
    // Runs one start to its end and gives its output.
    QString arranca(const QStringList &argumentos, const QString &carpeta,
        const QString &nombreEstadistica, int *codigo, const QStringList &antes = {});
    static void quitaBaseEstadistica(prueba::BaseDePrueba &b, const QString &nombre);
};

std::unique_ptr<QProcess> TstArranques::puesto(
    const QStringList &argumentos, const QString &carpeta, const QString &nombreEstadistica)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : { "TMPDIR", "TEMP", "TMP", "HOME" })
        env.insert(QLatin1String(v), carpeta);
    for (const char *v : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        env.insert(QLatin1String(v), carpeta + QLatin1String("/xdg"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TARVISOL_BASE_ESTADISTICA"), nombreEstadistica);
    env.remove(QStringLiteral("TARVISOL_PASSWORD"));
    p->setProcessEnvironment(env);
    p->setProgram(QStringLiteral(AYUDANTE_PUESTO));
    p->setArguments(argumentos);
    p->setProcessChannelMode(QProcess::MergedChannels);
    return p;
}

QString TstArranques::arranca(const QStringList &argumentos, const QString &carpeta,
    const QString &nombreEstadistica, int *codigo, const QStringList &antes)
{
    auto p = puesto(argumentos, carpeta, nombreEstadistica);
    if (!antes.isEmpty()) {
        // Another program runs the start (another user's).
        p->setArguments(antes.mid(1) + QStringList { p->program() } + argumentos);
        p->setProgram(antes.first());
    }
    p->start();
    const bool fin = p->waitForFinished(120000);
    *codigo = fin && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    return QString::fromUtf8(p->readAll());
}

void TstArranques::quitaBaseEstadistica(prueba::BaseDePrueba &b, const QString &nombre)
{
    if (b.motor == QLatin1String("postgresql") && b.valida())
        b.sesion().Ejecutar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nombre));
}

// Three workstations that start at the same moment on a new database all
// open it, without a message: one lays out the schema, the statistics
// database and the upgrade, the others wait for their turn and find them made.
void TstArranques::tresPuestosALaVezEnUnaBaseNueva()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    const QString estadistica = QStringLiteral("tst_est_%1_%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(QTest::currentDataTag());
    const QString senal = QDir(b.carpeta).filePath(QStringLiteral("adelante"));
    QList<std::shared_ptr<QProcess>> puestos;
    QList<std::shared_ptr<QTemporaryDir>> carpetas;
    for (int i = 0; i < 3; ++i) {
        carpetas << std::make_shared<QTemporaryDir>();
        std::shared_ptr<QProcess> p
            = puesto({ b.parametroTexto(), QStringLiteral("--espera=") + senal },
                carpetas.last()->path(), estadistica);
        p->start();
        QVERIFY(p->waitForStarted(10000));
        puestos << p;
    }
    QFile(senal).open(QIODevice::WriteOnly);
    for (int i = 0; i < puestos.size(); ++i) {
        QProcess &p = *puestos[i];
        QVERIFY(p.waitForFinished(180000));
        const QString salida = QString::fromUtf8(p.readAll());
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(salida));
        QVERIFY2(salida.contains(QLatin1String("SESION\n")), qPrintable(salida));
        QVERIFY2(!salida.contains(QLatin1String("AVISO:")), qPrintable(salida));
    }

    ClsBaseDatos &s = b.sesion();
    QCOMPARE(
        s.AbrirRecordset("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'FECHAUPDATE'").Texto(0),
        QStringLiteral("17/11/2014"));
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) FROM V_TA_STATUS").Valor(0).toInt(), 4);
    QCOMPARE(s.AbrirRecordset("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = "
                              "'CodigoEstadoDefault'")
                 .Valor(0)
                 .toInt(),
        1);
    QVERIFY(s.ExisteTabla("VT_CLIENTES"));
    quitaBaseEstadistica(b, estadistica);
}

void TstArranques::baseDeSoloLectura_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<bool>("carpetaEscribible");
    for (const QString &motor : prueba::motores()) {
        QTest::addRow("%s", qPrintable(motor)) << motor << true;
        if (motor == QLatin1String("sqlite"))
            QTest::addRow("%s en una carpeta sin escritura", qPrintable(motor)) << motor << false;
    }
}

// A database the user may only read: the start says so once, plainly, and a
// write is refused with the same words instead of the engine's raw error;
// the same whether the file's folder may be written or not.
void TstArranques::baseDeSoloLectura()
{
    QFETCH(QString, motor);
    QFETCH(bool, carpetaEscribible);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    const QString estadistica = QStringLiteral("tst_est_%1_lectura_%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(motor);
    QTemporaryDir carpeta;
    int codigo = -1;
    QString salida = arranca({ b.parametroTexto() }, carpeta.path(), estadistica, &codigo);
    QVERIFY2(codigo == 0 && !salida.contains(QLatin1String("AVISO:")), qPrintable(salida));

    QStringList comoOtro;
    if (motor == QLatin1String("sqlite")) {
        // A file of another user, who may not write it, in a folder open to all.
        b.sesion().Desconectar();
        QVERIFY(
            QFile::setPermissions(b.base, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (geteuid() == 0) {
            // The administrator may write any file: the start runs as nobody.
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            QVERIFY2(!setpriv.isEmpty(), "Falta setpriv (util-linux)");
            comoOtro = QStringList { setpriv, QStringLiteral("--reuid=65534"),
                QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups") };
            const QFile::Permissions todos = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                | QFile::WriteOther | QFile::ExeOther;
            // Every folder from the test's own temporary folder down.
            const QString raiz = QDir::tempPath();
            for (QString d : { b.carpeta, carpeta.path() }) {
                for (; d.startsWith(raiz); d = QFileInfo(d).absolutePath()) {
                    QFile::setPermissions(d, todos);
                    if (d == raiz)
                        break;
                }
            }
            // The administrator's settings files are his alone (an INI the
            // other user cannot read is told at his start): he starts with none.
            QVERIFY(QDir(carpeta.path() + QStringLiteral("/xdg")).removeRecursively());
            // The statistics file of the first start stays the administrator's.
            for (const QFileInfo &f : QDir(b.carpeta).entryInfoList(QDir::Files))
                if (f.fileName() != QFileInfo(b.base).fileName())
                    QFile::setPermissions(f.filePath(),
                        todos & ~(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
            if (!carpetaEscribible)
                QFile::setPermissions(b.carpeta,
                    todos & ~(QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
        } else if (!carpetaEscribible) {
            QSKIP("Una carpeta sin escritura solo se prueba como administrador (otro usuario)");
        }
    } else {
        QVERIFY(b.sesion().Ejecutar(
            QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on")
                .arg(b.base)));
    }

    salida = arranca({ b.parametroTexto(), QStringLiteral("--escribe") }, carpeta.path(),
        estadistica, &codigo, comoOtro);
    QVERIFY2(codigo == 0, qPrintable(salida));
    const QStringList avisos = salida.split(QLatin1Char('\n')).filter(QLatin1String("AVISO:"));
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos.first().startsWith(QStringLiteral("AVISO: Atención: La base de datos es de "
                                                      "sólo lectura (")),
        qPrintable(salida));
    QVERIFY2(avisos.first().endsWith(QStringLiteral("): no se guardará ningún cambio.")),
        qPrintable(salida));
    QVERIFY2(salida.contains(QStringLiteral("ESCRITURA: 3906 La base de datos es de sólo "
                                            "lectura (")),
        qPrintable(salida));
    if (motor == QLatin1String("postgresql")) {
        b.sesion().Ejecutar(
            QStringLiteral("ALTER DATABASE %1 RESET default_transaction_read_only").arg(b.base));
    }
    if (!carpetaEscribible)
        QFile::setPermissions(b.carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    quitaBaseEstadistica(b, estadistica);
}

// A settings file that is there but cannot be read (a folder in its
// place): the start goes on with the defaults and says so once, naming the
// file; nothing is written in its place.
void TstArranques::iniIlegible()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    const QString estadistica = QStringLiteral("tst_est_%1_ini_%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(motor);
    QTemporaryDir carpeta;
    const QString ini = carpeta.filePath(QStringLiteral("ini/RO286da.INI"));
    QVERIFY(QDir().mkpath(ini));
    qputenv("TARVISOL_INI_DIR", QFile::encodeName(QFileInfo(ini).absolutePath()));
    const auto sinCarpeta = qScopeGuard([] { qunsetenv("TARVISOL_INI_DIR"); });
    int codigo = -1;
    const QString salida = arranca({ b.parametroTexto() }, carpeta.path(), estadistica, &codigo);
    QVERIFY2(codigo == 0, qPrintable(salida));
    const QStringList avisos = salida.split(QLatin1Char('\n')).filter(QLatin1String("AVISO:"));
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos.first().startsWith(QStringLiteral(
                 "AVISO: Atención: No se pudo leer el archivo de configuración ")
                 + ini + QStringLiteral(": en su lugar hay una carpeta.")),
        qPrintable(salida));
    QVERIFY(QFileInfo(ini).isDir());
    quitaBaseEstadistica(b, estadistica);
}

QTEST_GUILESS_MAIN(TstArranques)
#include "tst_arranques.moc"
