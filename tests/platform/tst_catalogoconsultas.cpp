/*
 * Checks the query catalogue, a file of fixed-width records, by comparing its raw bytes and by
 * looking tables up in it. A record takes 1202 bytes: fields of 100, 100, 500 and 500 padded with
 * blanks, then CR LF. The tests work in temporary folders, mostly preparing a file with
 * CodificaRegistroConsulta, letting GeneraCatalogoConsultas add the defaults, and then reading the
 * bytes back or calling BuscaRegistroConsulta.
 */
#include "platform/widgets/CatalogoConsultas.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ModGlobal;

class tst_CatalogoConsultas : public QObject
{
    Q_OBJECT

private:
    static QByteArray Lee(const QString &ruta)
    {
        // A file that cannot be opened reads as empty, so the caller's size check is what fails.
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Pads with blanks on the right up to `largo` bytes. The text must fit: nothing is cut here.
    static QByteArray Campo(const char *texto, int largo)
    {
        QByteArray b(texto);
        return b + QByteArray(largo - b.size(), ' ');
    }
    static void Escribe(const QString &ruta, const QByteArray &bytes)
    {
        QFile f(ruta);
        // Opening for writing only empties a file already there, so the catalogue holds just
        // `bytes`.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // A new catalogue holds the eleven defaults, byte for byte, also in a
    // folder that does not exist yet.
    void nuevoCatalogoExacto()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("nueva/carpeta/consultas.jxw"));
        QVERIFY(GeneraCatalogoConsultas(ruta));
        const QByteArray bytes = Lee(ruta);
        // Eleven records of 1202 bytes: 11 * 1202 = 13222.
        QCOMPARE(bytes.size(), 13222);

        // Name, table and columns of each default, in file order; the order counts because the
        // whole file is compared at once.
        const char *esperados[][3] = {
            { "ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|" },
            { "CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|" },
            { "PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|" },
            { "CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|" },
            { "VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|" },
            { "TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|" },
            { "MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|" },
            { "CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|" },
            { "TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|" },
            { "UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|" },
            { "DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|" },
        };
        // Built by hand rather than with CodificaRegistroConsulta, so that an error in the encoder
        // cannot hide in both sides. The fourth field is blank in all the defaults.
        QByteArray esperado;
        for (const auto &e : esperados)
            esperado += Campo(e[0], 100) + Campo(e[1], 100) + Campo(e[2], 500)
                + QByteArray(500, ' ') + "\r\n";
        QCOMPARE(bytes, esperado);
    }

    // Writing appends one past the last complete record: a torn tail is overwritten.
    void agregaTrasUltimoRegistroCompleto()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("consultas.jxw"));
        RegistroConsulta propio { QStringLiteral("MAIL"), QStringLiteral("V_MA_EMAIL"),
            QStringLiteral("|EMAIL|CODIGO|"), QStringLiteral("ACTIVO = 1") };
        // One whole record and six stray bytes, 1208 in all. The last complete record ends at
        // 1202, so the defaults start there and cover the tail.
        Escribe(ruta, CodificaRegistroConsulta(propio) + QByteArray("basura"));
        QVERIFY(GeneraCatalogoConsultas(ruta));
        const QByteArray bytes = Lee(ruta);
        // The record already there plus the eleven defaults.
        QCOMPARE(bytes.size(), 12 * 1202);
        QCOMPARE(bytes.left(1202), CodificaRegistroConsulta(propio));
        // The second record starts at 1202 and its table field 100 bytes further on, at 1302.
        QCOMPARE(bytes.mid(1202 + 100, 14), QByteArray("V_MA_ARTICULOS"));
    }

    // Texts longer than their field are cut at the field's width.
    void textoLargoSeCorta()
    {
        // Every field is too long: 120 and 130 become 100, 600 and 700 become 500. An overflow
        // would shift the fields after it and break the record size.
        RegistroConsulta r { QString(120, QLatin1Char('T')), QString(130, QLatin1Char('N')),
            QString(600, QLatin1Char('C')), QString(700, QLatin1Char('W')) };
        const QByteArray b = CodificaRegistroConsulta(r);
        QCOMPARE(b.size(), 1202);
        QCOMPARE(b,
            QByteArray(100, 'T') + QByteArray(100, 'N') + QByteArray(500, 'C')
                + QByteArray(500, 'W') + "\r\n");
    }

    void busquedaPorTabla_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("columnas"); // empty: no record
        QTest::newRow("minusculas y blanco final") << "v_ma_email "
                                                   << "|PRIMERO|";
        QTest::newRow("mayusculas") << "V_MA_EMAIL"
                                    << "|PRIMERO|";
        QTest::newRow("NUL y 255 alrededor") << "vt_mapinfo_calles"
                                             << "|CALLE|";
        // This table is not among the records the test writes; it is found in the defaults added
        // after them.
        QTest::newRow("predeterminada en mezcla") << "V_ta_tareas"
                                                  << "|Descripcion|IdTarea|";
        QTest::newRow("ausente") << "MAPINFO_LOCALIDADES"
                                 << "";
    }
    // A table's record is the first whose table matches, trimmed and in any case.
    void busquedaPorTabla()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, columnas);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("consultas.jxw"));
        // Two records share a table and differ in their columns, so the columns returned tell
        // which one was chosen.
        QByteArray bytes = CodificaRegistroConsulta({ QStringLiteral("UNO"),
            QStringLiteral("V_MA_EMAIL"), QStringLiteral("|PRIMERO|"), {} });
        bytes += CodificaRegistroConsulta({ QStringLiteral("DOS"), QStringLiteral("V_MA_EMAIL"),
            QStringLiteral("|SEGUNDO|"), {} });
        QByteArray sucio = CodificaRegistroConsulta(
            { QStringLiteral("CALLES"), {}, QStringLiteral("|CALLE|"), {} });
        // The sizes are given because the NUL bytes would otherwise end the literals.
        const QByteArray tablaSucia
            = QByteArray("\0\xff", 2) + "VT_MAPINFO_CALLES" + QByteArray("\xff\0\0", 3);
        // Puts 22 bytes over the blanks at the start of the table field. As many bytes go out as
        // come in, so the record keeps its 1202 and the ones after it stay aligned.
        sucio.replace(100, tablaSucia.size(), tablaSucia);
        bytes += sucio;
        Escribe(ruta, bytes);
        QVERIFY(GeneraCatalogoConsultas(ruta));

        const auto r = BuscaRegistroConsulta(ruta, tabla);
        // An empty `columnas` expects no record; the columns are compared only when there is one.
        QCOMPARE(r.has_value(), !columnas.isEmpty());
        if (r)
            QCOMPARE(r->Columnas, columnas);
    }

    // Without a file there is no record for any table.
    void sinArchivo()
    {
        QTemporaryDir dir;
        QVERIFY(!BuscaRegistroConsulta(
            dir.filePath(QStringLiteral("consultas.jxw")), QStringLiteral("V_MA_ARTICULOS")));
    }
};

QTEST_GUILESS_MAIN(tst_CatalogoConsultas)
#include "tst_catalogoconsultas.moc"
