#include "platform/core/ClsArchivoIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
}

void TstClsArchivoIni::lectura()
{
    QFETCH(QString, seccion);
    QFETCH(QString, clave);
    QFETCH(QString, esperado);
    escribe("[PC01|JUAN]\r\nFlatToolbars=0\r\nFecha Desde=01/12/2026\r\nFiltro= a = b \r\n"
            "Vacio=\r\nTecnico=   1\r\n;Oculta=1\r\n\r\n[PC02|ANA]\nFlatToolbars=1\n");
    QCOMPARE(ClsArchivoIni().LeeValor(m_archivo, seccion, clave, QStringLiteral("defecto")), esperado);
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

QTEST_GUILESS_MAIN(TstClsArchivoIni)
#include "tst_clsarchivoini.moc"
