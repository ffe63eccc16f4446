#include "notes/Contactos.h"
#include "session/esquema/EsquemaBase.h"
#include "support/BaseDePrueba.h"

#include <QFile>
#include <QTableWidget>
#include <QtTest>

using namespace tarvisol;

namespace {

void llena(db::ClsBaseDatos &s)
{
    QVERIFY(s.Ejecutar(QStringLiteral(
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista, Domicilio, Localidad, Telefono, "
        "Contacto, DADA_DE_BAJA) VALUES "
        "('C1', 'Panadería La Espiga', 'C', 'Av. Colón 1234', 'Córdoba', '0351 555-1234', "
        "'Rosa Norte', 0), "
        "('C2', 'Bar O''Higgins', 'C', 'San Martín 10', 'Río Cuarto', '0358 1', '', 0), "
        "('C3', 'Baja Norte SA', 'C', '', '', '', '', 1), "
        "('C4', 'Ferretería 50% Off', 'C', '', '', '', '', 0), "
        "('P1', 'Aceros del Norte', 'P', '', '', '', 'Juan', 0)")));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, TELEFONO) "
                                      "VALUES ('   7', 'Beatriz Luna', '11 4444')")));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_CONTACTOS (CuentaRel, Nombre, eMail) "
                                      "VALUES ('C1', 'Ana Norte', 'ana@espiga.com')")));
}

} // namespace

class TstContactos : public QObject
{
    Q_OBJECT

private slots:
    void busqueda_data();
    void busqueda();
    void exportacion_data() { prueba::motores_data(); }
    void exportacion();
};

void TstContactos::busqueda_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("categorias");
    QTest::addColumn<int>("pestana");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nombres");
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        QTest::newRow(m + "A-B, todas") << motor << "1234" << 0 << QString()
                                        << QStringList { "Aceros del Norte", "Ana Norte",
                                               "Bar O'Higgins", "Beatriz Luna" };
        QTest::newRow(m + "A-B, clientes") << motor << "1" << 0 << QString()
                                           << QStringList { "Bar O'Higgins" };
        QTest::newRow(m + "O-P, minúsculas no") << motor << "1234" << 7 << QString()
                                                << QStringList { "Panadería La Espiga" };
        QTest::newRow(m + "* Todos") << motor << "12" << 13 << QString()
                                     << QStringList { "Aceros del Norte", "Bar O'Higgins",
                                            "Ferretería 50% Off", "Panadería La Espiga" };
        QTest::newRow(m + "norte, cualquier pestaña")
            << motor << "1234" << 3 << " norte "
            << QStringList { "Aceros del Norte", "Ana Norte", "Panadería La Espiga" };
        QTest::newRow(m + "apóstrofo") << motor << "1234" << 0 << "o'hig"
                                       << QStringList { "Bar O'Higgins" };
        QTest::newRow(m + "% literal") << motor << "1234" << 13 << "50%"
                                       << QStringList { "Ferretería 50% Off" };
        QTest::newRow(m + "ninguna categoría") << motor << "" << 13 << QString() << QStringList();
    }
}

// The directory by letter tab, category and search; the search is bound and
// takes the contact person too; accounts given up are left out.
void TstContactos::busqueda()
{
    QFETCH(QString, motor);
    QFETCH(QString, categorias);
    QFETCH(int, pestana);
    QFETCH(QString, texto);
    QFETCH(QStringList, nombres);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    llena(s);
    notas::CategoriasContacto c;
    c.clientes = categorias.contains(QLatin1Char('1'));
    c.proveedores = categorias.contains(QLatin1Char('2'));
    c.tecnicos = categorias.contains(QLatin1Char('3'));
    c.contactos = categorias.contains(QLatin1Char('4'));
    bool ok = false;
    QStringList obtenidos;
    for (const notas::Contacto &k : notas::BuscaContactos(s, c, pestana, texto, &ok)) {
        obtenidos << k.nombre;
        QVERIFY2(QStringList({ "Cliente", "Proveedor", "Técnico", "Contacto" }).contains(k.categoria),
            qPrintable(k.categoria));
    }
    QVERIFY(ok);
    QCOMPARE(obtenidos, nombres);
}

// The row chosen in the grid goes to the address book with its own name,
// telephone and address.
void TstContactos::exportacion()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    llena(s);
    QTableWidget grid;
    notas::LlenaContactos(&grid, notas::BuscaContactos(s, {}, notas::PestanaTodos, QString()));
    QCOMPARE(grid.horizontalHeaderItem(1)->text(), QStringLiteral("NOMBRE"));
    int fila = -1;
    for (int i = 0; i < grid.rowCount(); ++i)
        if (grid.item(i, 0)->text() == QLatin1String("C1"))
            fila = i;
    QVERIFY(fila > 0);
    QString archivo;
    QVERIFY(notas::ExportaContacto(notas::ContactoDeFila(grid, fila), b.carpeta,
        [&](const QString &ruta) {
            archivo = ruta;
            return true;
        }));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString vcard = QString::fromUtf8(f.readAll());
    QVERIFY(vcard.contains(QStringLiteral("\r\nFN:Panadería La Espiga\r\n")));
    QVERIFY(vcard.contains(QStringLiteral("\r\nTEL;TYPE=WORK,VOICE:0351 555-1234\r\n")));
    QVERIFY(vcard.contains(QStringLiteral("\r\nADR;TYPE=WORK:;;Av. Colón 1234;Córdoba;;;\r\n")));
    QVERIFY(!notas::ExportaContacto({}, b.carpeta, [](const QString &) { return true; }));
}

QTEST_MAIN(TstContactos)
#include "tst_contactos.moc"
