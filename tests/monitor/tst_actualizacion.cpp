#include "monitor/Actualizacion.h"
#include "platform/firma/Firma.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvisol;

// The update copies program files only under a signed manifest that matches
// every file; anything else copies nothing.
class TstActualizacion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void copiaLoFirmado();
    void rechazos_data();
    void rechazos();
    void sinClave();

private:
    void escribe(const QString &ruta, const QByteArray &datos, const QDateTime &fecha = {});
    void publica(const QStringList &nombres);

    QByteArray m_privada, m_publica;
    std::unique_ptr<QTemporaryDir> m_origen, m_destino;
};

void TstActualizacion::init()
{
    QVERIFY(Firma::NuevoParEd25519(m_privada, m_publica));
    m_origen = std::make_unique<QTemporaryDir>();
    m_destino = std::make_unique<QTemporaryDir>();
    const QDateTime ayer = QDateTime::currentDateTime().addDays(-1);
    escribe(m_origen->filePath("tarvisol"), "programa nuevo");
    escribe(m_origen->filePath("OT.RPT"), "informe nuevo");
    escribe(m_origen->filePath("viejo.sql"), "script", ayer.addDays(-1));
    escribe(m_origen->filePath("sin-firma.sql"), "no listado");
    escribe(m_destino->filePath("tarvisol"), "programa viejo", ayer);
    escribe(m_destino->filePath("viejo.sql"), "script local", ayer);
    publica({ "tarvisol", "OT.RPT", "viejo.sql" });
}

void TstActualizacion::escribe(const QString &ruta, const QByteArray &datos, const QDateTime &fecha)
{
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
    f.flush();
    if (fecha.isValid())
        f.setFileTime(fecha, QFileDevice::FileModificationTime);
    f.close();
}

void TstActualizacion::publica(const QStringList &nombres)
{
    QByteArray manifiesto;
    for (const QString &n : nombres) {
        QFile f(m_origen->filePath(n));
        QVERIFY(f.open(QIODevice::ReadOnly));
        manifiesto += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
            + "  " + n.toUtf8() + "\n";
    }
    escribe(m_origen->filePath(FrmAutoUpdate::Manifiesto), manifiesto);
    escribe(m_origen->filePath(FrmAutoUpdate::FirmaManifiesto), Firma::FirmaEd25519(manifiesto, m_privada));
}

// Listed files missing or newer are copied; an older one and an unlisted
// one are not.
void TstActualizacion::copiaLoFirmado()
{
    const FrmAutoUpdate::Resultado r =
        FrmAutoUpdate::Actualiza(m_origen->path(), m_destino->path(), m_publica);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.copiados, QStringList({ "tarvisol", "OT.RPT" }));
    QFile p(m_destino->filePath("tarvisol"));
    QVERIFY(p.open(QIODevice::ReadOnly));
    QCOMPARE(p.readAll(), QByteArray("programa nuevo"));
    QFile s(m_destino->filePath("viejo.sql"));
    QVERIFY(s.open(QIODevice::ReadOnly));
    QCOMPARE(s.readAll(), QByteArray("script local"));
    QVERIFY(!QFile::exists(m_destino->filePath("sin-firma.sql")));
    QCOMPARE(QDir(m_destino->path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A tampered file, a forged signature, a foreign key or a name that leaves
// the folder: nothing at all is copied.
void TstActualizacion::rechazos_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("archivo alterado") << "alterado";
    QTest::newRow("firma de otra clave") << "otraClave";
    QTest::newRow("manifiesto alterado") << "manifiesto";
    QTest::newRow("nombre con carpeta") << "carpeta";
    QTest::newRow("sin firma") << "sinFirma";
}

void TstActualizacion::rechazos()
{
    QFETCH(QString, caso);
    if (caso == "alterado") {
        escribe(m_origen->filePath("OT.RPT"), "informe cambiado");
    } else if (caso == "otraClave") {
        QByteArray otraPrivada, otraPublica;
        QVERIFY(Firma::NuevoParEd25519(otraPrivada, otraPublica));
        QFile f(m_origen->filePath(FrmAutoUpdate::Manifiesto));
        QVERIFY(f.open(QIODevice::ReadOnly));
        escribe(m_origen->filePath(FrmAutoUpdate::FirmaManifiesto), Firma::FirmaEd25519(f.readAll(), otraPrivada));
    } else if (caso == "manifiesto") {
        QFile f(m_origen->filePath(FrmAutoUpdate::Manifiesto));
        QVERIFY(f.open(QIODevice::Append));
        f.write("0000000000000000000000000000000000000000000000000000000000000000  otro\n");
    } else if (caso == "carpeta") {
        const QByteArray manifiesto =
            QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex() + "  ../x\n";
        escribe(m_origen->filePath(FrmAutoUpdate::Manifiesto), manifiesto);
        escribe(m_origen->filePath(FrmAutoUpdate::FirmaManifiesto),
            Firma::FirmaEd25519(manifiesto, m_privada));
    } else {
        QFile::remove(m_origen->filePath(FrmAutoUpdate::FirmaManifiesto));
    }
    const FrmAutoUpdate::Resultado r =
        FrmAutoUpdate::Actualiza(m_origen->path(), m_destino->path(), m_publica);
    QVERIFY(!r.ok);
    QVERIFY(r.copiados.isEmpty());
    QVERIFY(r.mensaje.contains(QStringLiteral("no se copia nada")) || r.mensaje.contains("inválida"));
    QFile p(m_destino->filePath("tarvisol"));
    QVERIFY(p.open(QIODevice::ReadOnly));
    QCOMPARE(p.readAll(), QByteArray("programa viejo"));
    QCOMPARE(QDir(m_destino->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A program built without the key says why and copies nothing.
void TstActualizacion::sinClave()
{
    const FrmAutoUpdate::Resultado r =
        FrmAutoUpdate::Actualiza(m_origen->path(), m_destino->path(), QByteArray());
    QVERIFY(!r.ok);
    QVERIFY(r.mensaje.contains(QStringLiteral("sin la clave pública")));
    QVERIFY(!QFile::exists(m_destino->filePath("OT.RPT")));
}

QTEST_MAIN(TstActualizacion)
#include "tst_actualizacion.moc"
