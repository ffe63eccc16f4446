#include "platform/archivo/Archivador.h"
#include "support/OtroEscritorio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvisol;

namespace {

// One entry of a zip archive as its local header stores it.
struct EntradaZip
{
    QByteArray nombre; // the name's bytes
    bool utf8 = false; // the flag that says they are UTF-8
};

// The entries of a zip archive read from its local headers, a reader of our
// own that takes nothing from the locale; empty for a file that is none.
QList<EntradaZip> EntradasDeZip(const QString &archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray z = f.readAll();
    const auto u16 = [&](qsizetype i) { return quint16(uchar(z.at(i)) | uchar(z.at(i + 1)) << 8); };
    const auto u32 = [&](qsizetype i) { return quint32(u16(i)) | quint32(u16(i + 2)) << 16; };
    QList<EntradaZip> r;
    qsizetype i = 0;
    while (i + 30 <= z.size() && z.mid(i, 4) == QByteArray("PK\x03\x04", 4)) {
        const quint16 banderas = u16(i + 6);
        const quint16 largoNombre = u16(i + 26);
        const quint16 largoExtra = u16(i + 28);
        // An entry whose sizes follow its data (bit 3) ends where the next
        // header starts.
        r << EntradaZip { z.mid(i + 30, largoNombre), (banderas & 0x0800) != 0 };
        const qsizetype datos = i + 30 + largoNombre + largoExtra;
        const quint32 comprimido = u32(i + 18);
        const qsizetype siguiente = (banderas & 0x0008) || comprimido == 0
            ? z.indexOf(QByteArray("PK\x03\x04", 4), datos)
            : datos + comprimido;
        if (siguiente < 0)
            break;
        i = siguiente;
    }
    return r;
}

} // namespace

// Zip archives other programs read: the names inside in UTF-8, flagged as
// such, on every desktop, and read back alike.
class TstArchivador : public QObject
{
    Q_OBJECT

private slots:
    void nombresEnCadaEscritorio_data();
    void nombresEnCadaEscritorio();
};

void TstArchivador::nombresEnCadaEscritorio_data()
{
    prueba::OtrosEscritorios_data();
}

void TstArchivador::nombresEnCadaEscritorio()
{
    QFETCH(QString, idioma);
    const QStringList nombres { QStringLiteral("Gestión_sábado.bak"),
        QStringLiteral("ñandú/Año 2026.txt"), QStringLiteral("İzmir ılık.txt"),
        QStringLiteral("simple.txt") };
    QTemporaryDir dir;
    QList<Archivador::Entrada> entradas;
    for (int i = 0; i < nombres.size(); ++i) {
        QFile f(dir.filePath(QString::number(i)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("contenido " + QByteArray::number(i));
        entradas << Archivador::Entrada { f.fileName(), nombres.at(i) };
    }
    const QDir carpeta(prueba::CarpetaDeEscritura(dir.path()));
    const QString zip = carpeta.filePath(QStringLiteral("propio.zip"));
    QString error;
    QVERIFY2(Archivador::CreaZip(zip, entradas, &error), qPrintable(error));
    QStringList leidos;
    QVERIFY2(Archivador::ListaZip(zip, leidos, &error), qPrintable(error));
    QCOMPARE(leidos, nombres);
    QList<QByteArray> guardados;
    for (const EntradaZip &e : EntradasDeZip(zip)) {
        guardados << e.nombre;
        QVERIFY2(e.utf8 || e.nombre == "simple.txt", e.nombre.constData());
    }
    QList<QByteArray> utf8;
    for (const QString &n : nombres)
        utf8 << n.toUtf8();
    QCOMPARE(guardados, utf8);
    // The parent's archive, read on this desktop.
    const QString delPadre = carpeta.filePath(QStringLiteral("padre.zip"));
    if (prueba::EsOtroEscritorio()) {
        QVERIFY2(Archivador::ListaZip(delPadre, leidos, &error), qPrintable(error));
        QCOMPARE(leidos, nombres);
        return;
    }

    QTemporaryDir otro;
    QVERIFY(QFile::copy(zip, QDir(otro.path()).filePath(QStringLiteral("padre.zip"))));
    QString salida;
    QVERIFY2(prueba::EscribeEnOtroEscritorio(idioma, otro.path(), &salida), qPrintable(salida));
    const QString suyo = QDir(otro.path()).filePath(QStringLiteral("propio.zip"));
    QVERIFY2(Archivador::ListaZip(suyo, leidos, &error), qPrintable(error));
    QCOMPARE(leidos, nombres);
}

QTEST_GUILESS_MAIN(TstArchivador)
#include "tst_archivador.moc"
