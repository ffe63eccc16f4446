#include "platform/core/ClsUtilidades.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using tarvisol::ClsInfoSistema::CarpetaTemporalPrivada;

class TstCarpetaTemporal : public QObject
{
    Q_OBJECT

private slots:
    void restosDeCorridasTerminadas();

private:
    // Starts a run in the temporary folder `temporal`; its folder's path.
    QString corrida(QProcess &p, const QString &temporal, const char *modo);
};

QString TstCarpetaTemporal::corrida(QProcess &p, const QString &temporal, const char *modo)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TMPDIR"), temporal);
    p.setProcessEnvironment(entorno);
    p.start(QStringLiteral(AYUDANTE_CARPETA_TEMPORAL), { QLatin1String(modo) });
    while (!p.canReadLine() && p.state() != QProcess::NotRunning)
        p.waitForReadyRead(1000);
    return QString::fromLocal8Bit(p.readLine()).trimmed();
}

// The private temporary folders of runs that finished or were killed go when
// the next run makes its own; those of runs still alive, and what is not
// such a folder, stay.
void TstCarpetaTemporal::restosDeCorridasTerminadas()
{
    QTemporaryDir temporal;
    QVERIFY(temporal.isValid());
    const QString usuario = tarvisol::ClsInfoSistema::UsuarioWindows();
    // What an older program left (a folder without its live file), and what
    // is no such folder: one of the user's own, a file at such a name.
    const QString vieja = temporal.filePath(QStringLiteral("tarvisol-%1-Ab12Cd").arg(usuario));
    QVERIFY(QDir().mkpath(vieja));
    QFile(vieja + QStringLiteral("/PiePag.htm")).open(QIODevice::WriteOnly);
    const QStringList ajenos = { QStringLiteral("tarvisol-%1-notas").arg(usuario),
        QStringLiteral("tarvisol-%1-Qw12Er").arg(usuario) };
    QVERIFY(QDir().mkpath(temporal.filePath(ajenos.at(0))));
    QFile(temporal.filePath(ajenos.at(1))).open(QIODevice::WriteOnly);

    QProcess viva, terminada, muerta, siguiente;
    const QString deViva = corrida(viva, temporal.path(), "espera");
    const QString deTerminada = corrida(terminada, temporal.path(), "termina");
    QVERIFY(terminada.waitForFinished(30000));
    for (const QString &c : { deViva, deTerminada }) {
        QVERIFY2(c.startsWith(temporal.path() + QStringLiteral("/tarvisol-")), qPrintable(c));
        QVERIFY(QFile(c + QStringLiteral("/exportado.xlsx")).open(QIODevice::WriteOnly));
    }
    // Ended, its folder is still there for the programs that opened its files.
    QVERIFY(QFileInfo::exists(deTerminada + QStringLiteral("/exportado.xlsx")));
    const QString deMuerta = corrida(muerta, temporal.path(), "espera");
    QVERIFY(QFileInfo(deMuerta).isDir());
    muerta.kill();
    QVERIFY(muerta.waitForFinished(30000));

    const QString deSiguiente = corrida(siguiente, temporal.path(), "termina");
    QVERIFY(siguiente.waitForFinished(30000));
    QStringList quedan = QDir(temporal.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QStringList esperadas = ajenos
        + QStringList { QFileInfo(deViva).fileName(), QFileInfo(deSiguiente).fileName() };
    quedan.sort();
    esperadas.sort();
    QCOMPARE(quedan, esperadas);
    QVERIFY(QFileInfo::exists(deViva + QStringLiteral("/exportado.xlsx")));
    viva.kill();
    QVERIFY(viva.waitForFinished(30000));
}

QTEST_GUILESS_MAIN(TstCarpetaTemporal)
#include "tst_carpetatemporal.moc"
