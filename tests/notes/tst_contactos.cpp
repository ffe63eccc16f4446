/*
 * Runs the contact directory against real databases, with the cases repeated for each engine the
 * test support offers. A test creates the schema, inserts its accounts, and compares what
 * BuscaContactos returns with the names, categories or codes it expects. The grid tests pass
 * entries on to LlenaContactos, and from there ComandosContactos sorts them or opens the row menu,
 * or ContactoDeFila hands one row to ExportaContacto. Editing needs no database, since its grid is
 * filled by hand and the started programs are caught in a list.
 */
#include "notes/Contactos.h"
#include "shared/FrmMenus.h"
#include "session/esquema/EsquemaBase.h"
#include "support/BaseDePrueba.h"

#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QTableWidget>
#include <QtTest>

using namespace tarvisol;

namespace {

// Needs the schema in place first. It returns void because QVERIFY leaves the function with a bare
// return when a check fails.
void llena(db::ClsBaseDatos &s)
{
    // The rows are picked to clash: C3 and P3 are given up but match "norte" and the Y-Z tab, C5
    // starts with a digit and so belongs to no letter tab, and P2 has "Norte" just in its contact
    // person.
    QVERIFY(s.Ejecutar(QStringLiteral(
        "INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista, Domicilio, Localidad, Telefono, "
        "Contacto, DADA_DE_BAJA) VALUES "
        "('C1', 'Panadería La Espiga', 'C', 'Av. Colón 1234', 'Córdoba', '0351 555-1234', "
        "'Rosa Norte', 0), "
        "('C2', 'Bar O''Higgins', 'C', 'San Martín 10', 'Río Cuarto', '0358 1', '', 0), "
        "('C3', 'Baja Norte SA', 'C', '', '', '', '', 1), "
        "('C4', 'Ferretería 50% Off', 'C', '', '', '', '', 0), "
        "('P1', 'Aceros del Norte', 'P', '', '', '', 'Juan', 0), "
        "('P2', 'Zinc Sur', 'PR', 'Ruta 9', 'Villa María', '', 'Norte Hnos', 0), "
        "('P3', 'Zapata viejo', 'PR', '', '', '', '', 1), "
        "('C5', '9 de Julio SRL', 'CL', '', '', '', '', 0)")));
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE, TELEFONO, "
                                      "DOMICILIO, LOCALIDAD) VALUES ('   7', 'Beatriz Luna', "
                                      "'11 4444', 'Belgrano 5', 'Córdoba')")));
    // Her e-mail and her related account both contain "espiga", yet the search for that word among
    // technicians and contacts expects nothing.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_CONTACTOS (CuentaRel, Nombre, eMail, "
                                      "TELEFONO) VALUES ('C1', 'Ana Norte', 'ana@espiga.com', "
                                      "'15 123')")));
}

} // namespace

class TstContactos : public QObject
{
    Q_OBJECT

private slots:
    void busqueda_data();
    void busqueda();
    void tipoDeCuenta_data();
    void tipoDeCuenta();
    void orden_data();
    void orden();
    void editar_data();
    void editar();
    // The engine is this test's one parameter, so the shared table of engines is enough.
    void exportacion_data() { prueba::motores_data(); }
    void exportacion();
};

// Tabs hold two letters each, counted from 0: tab 7 starts at letter 14 counting from A as 0,
// which is O, and tab 12 is Y-Z. Tab 13 lists everything.
void TstContactos::busqueda_data()
{
    QTest::addColumn<QString>("motor");
    // One digit per category wanted: 1 clients, 2 suppliers, 3 technicians, 4 contacts. "12" asks
    // for the first two, an empty text for none.
    QTest::addColumn<QString>("categorias");
    QTest::addColumn<int>("pestana");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("nombres");
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        // One name from each of the four categories, so the result must be merged and sorted by
        // name across them, not category after category.
        QTest::newRow(m + "A-B, todas") << motor << "1234" << 0 << QString()
                                        << QStringList { "Aceros del Norte", "Ana Norte",
                                               "Bar O'Higgins", "Beatriz Luna" };
        QTest::newRow(m + "A-B, clientes") << motor << "1" << 0 << QString()
                                           << QStringList { "Bar O'Higgins" };
        QTest::newRow(m + "O-P, minúsculas no") << motor << "1234" << 7 << QString()
                                                << QStringList { "Panadería La Espiga" };
        // The one case without a search that shows C5, which sorts first because of its digit.
        QTest::newRow(m + "* Todos") << motor << "12" << 13 << QString()
                                     << QStringList { "9 de Julio SRL", "Aceros del Norte",
                                            "Bar O'Higgins", "Ferretería 50% Off",
                                            "Panadería La Espiga", "Zinc Sur" };
        QTest::newRow(m + "Y-Z, clientes dados de baja no")
            << motor << "1" << 12 << QString() << QStringList { "Zinc Sur" };
        // Together with the case before it: Zinc Sur appears under clients and must not appear
        // again under suppliers.
        QTest::newRow(m + "Y-Z, una cuenta PR no es proveedor")
            << motor << "2" << 12 << QString() << QStringList();
        QTest::newRow(m + "la búsqueda no mira la pestaña")
            << motor << "1" << 0 << "9 de" << QStringList { "9 de Julio SRL" };
        // The blanks around the word are ignored, as is its case. Panadería and Zinc come in
        // through their contact persons, while Baja Norte SA stays out as given up.
        QTest::newRow(m + "norte, cualquier pestaña")
            << motor << "1234" << 3 << " norte "
            << QStringList { "Aceros del Norte", "Ana Norte", "Panadería La Espiga", "Zinc Sur" };
        QTest::newRow(m + "la persona de contacto no se busca en técnicos ni contactos")
            << motor << "34" << 3 << "espiga" << QStringList();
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
    // All four flags are set from the digits, so the defaults of the structure play no part here.
    c.clientes = categorias.contains(QLatin1Char('1'));
    c.proveedores = categorias.contains(QLatin1Char('2'));
    c.tecnicos = categorias.contains(QLatin1Char('3'));
    c.contactos = categorias.contains(QLatin1Char('4'));
    // Starts false so that a true value can come just from the search.
    bool ok = false;
    QStringList obtenidos;
    for (const notas::Contacto &k : notas::BuscaContactos(s, c, pestana, texto, &ok)) {
        obtenidos << k.nombre;
        QVERIFY2(QStringList({ "CLIENTES", "PROVEEDORES", "TECNICOS", "CONTACTOS" })
                     .contains(k.categoria),
            qPrintable(k.categoria));
    }
    // Checked before the names: a failed read could also give an empty list, which some cases
    // expect.
    QVERIFY(ok);
    QCOMPARE(obtenidos, nombres);
}

void TstContactos::tipoDeCuenta_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("tipo"); // the account's view type; "-" none
    QTest::addColumn<QString>("categoria");
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        QTest::newRow(m + "CL") << motor << "CL" << "CLIENTES";
        QTest::newRow(m + "PR, como la ofrece la consulta de cuentas") << motor << "PR" << "CLIENTES";
        QTest::newRow(m + "sin tipo") << motor << "-" << "CLIENTES";
        QTest::newRow(m + "P") << motor << "P" << "PROVEEDORES";
    }
}

// An account is listed once, as a client unless its view type is "P": the
// "PR" accounts that the account lookups and the customer filters offer
// beside the "CL" ones are clients here too.
void TstContactos::tipoDeCuenta()
{
    QFETCH(QString, motor);
    QFETCH(QString, tipo);
    QFETCH(QString, categoria);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    // A "-" is bound as Null, not as an empty text, to stand for an account that has no view type.
    QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista, "
                                      "DADA_DE_BAJA) VALUES ('X1', 'Xenon SA', ?, 0)"),
        { tipo == QLatin1String("-") ? QVariant() : QVariant(tipo) }));
    // Left at its defaults, which must include clients and suppliers for every case to find its
    // account.
    notas::CategoriasContacto c;
    bool ok = false;
    const auto lista = notas::BuscaContactos(s, c, 13, QStringLiteral("Xenon"), &ok);
    QVERIFY(ok);
    // Exactly one entry shows that the account is not listed under both categories. A failure
    // returns here, before at(0) reads an empty list.
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista.at(0).categoria, categoria);
    QCOMPARE(lista.at(0).cuenta.trimmed(), QStringLiteral("X1"));
}

// The search is "a", which leaves P1 Aceros, C2 Bar, C4 Ferretería and C1 Panadería in name order.
// P2 has an "a" in its address and locality but not in its name or contact person, so it is out.
// By category the three clients come first, still by name, then P1.
void TstContactos::orden_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("columna");
    QTest::addColumn<QStringList>("cuentas");
    for (const QString &motor : prueba::motores()) {
        const QByteArray m = motor.toUtf8() + ": ";
        QTest::newRow(m + "sin columna: por nombre") << motor << -1
                                                      << QStringList { "P1", "C2", "C4", "C1" };
        QTest::newRow(m + "Cuenta") << motor << 0 << QStringList { "C1", "C2", "C4", "P1" };
        QTest::newRow(m + "CATEGORIA, luego nombre")
            << motor << 5 << QStringList { "C2", "C4", "C1", "P1" };
    }
}

// A click on a heading lists the directory again sorted by that column;
// the letter tab and the search stay as they were.
void TstContactos::orden()
{
    QFETCH(QString, motor);
    QFETCH(int, columna);
    QFETCH(QStringList, cuentas);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    auto &s = b.sesion();
    QVERIFY(esquema::ActualizaEsquema(s));
    llena(s);
    notas::CategoriasContacto c;
    c.tecnicos = c.contactos = false;
    QTableWidget grid;
    notas::ComandosContactos comandos(&grid);
    comandos.Busqueda = QStringLiteral("a");
    int cargas = 0;
    // Reads the order and the search from the commands at each call, so a click has to store its
    // column before it calls this. The captures are references to locals that live as long as the
    // test.
    comandos.Recargar = [&] {
        ++cargas;
        notas::LlenaContactos(&grid,
            notas::BuscaContactos(s, c, 3, comandos.Busqueda, nullptr, comandos.Orden()),
            notas::ColumnasContactos(c));
    };
    comandos.Recargar();
    // Emitting the signal stands in for the mouse, so the grid need not be shown.
    if (columna >= 0)
        emit grid.horizontalHeader()->sectionClicked(columna);
    QCOMPARE(comandos.Orden(), columna);
    QStringList obtenidas;
    for (int i = 0; i < grid.rowCount(); ++i)
        obtenidas << grid.item(i, 0)->text();
    QCOMPARE(obtenidas, cuentas);
    // Loading the grid leaves its first row current, after a sort too.
    QCOMPARE(grid.currentRow(), 0);
    // The first load is the test's own call; a click must add exactly one more.
    QCOMPARE(cargas, columna >= 0 ? 2 : 1);
}

void TstContactos::editar_data()
{
    QTest::addColumn<QString>("categoria");
    QTest::addColumn<QString>("respuesta"); // the menu item chosen
    QTest::addColumn<QString>("programa"); // what is started; empty: nothing
    // The key starts with 1 for a client and 0 for a supplier, both in the same program;
    // technicians and contacts have no such digit. The texts are compared exactly, including the
    // case of "shell".
    QTest::newRow("cliente") << "CLIENTES" << "Editar"
                             << "shell:V_MA_CLIENTES \"@PARAMETROADICIONAL=1C 1;\"";
    // Written in lower case to show that the category is matched whatever its case.
    QTest::newRow("proveedor") << "proveedores" << "Editar"
                               << "Shell:V_MA_CLIENTES \"@PARAMETROADICIONAL=0C 1;\"";
    QTest::newRow("técnico") << "TECNICOS" << "Editar"
                             << "Shell:V_TA_TECNICOS_TANU \"@PARAMETROADICIONAL=C 1;\"";
    // Quotes enclose the program's argument, so those inside the name are dropped: Ana "Norte"
    // becomes Ana Norte.
    QTest::newRow("contacto: su nombre, sin comillas")
        << "CONTACTOS" << "Editar" << "Shell:MA_CONTACTOS \"@PARAMETROADICIONAL=Ana Norte;\"";
    QTest::newRow("otra categoría") << "CATEGORIA" << "Editar" << QString();
    QTest::newRow("Cancelar") << "CLIENTES" << "Cancelar" << QString();
}

// The right button on an entry: "Editar" starts the master program of its
// category with its key (a contact's name); "Cancelar" starts nothing.
void TstContactos::editar()
{
    QFETCH(QString, categoria);
    QFETCH(QString, respuesta);
    QFETCH(QString, programa);
    QTableWidget grid;
    // Row 0 is a decoy with another key, so acting on the wrong row would show. The blanks around
    // " C 1 " must go while the inner one stays.
    notas::LlenaContactos(&grid,
        { { QStringLiteral("x"), QStringLiteral("Otro"), {}, {}, {}, QStringLiteral("CLIENTES"), {} },
            { QStringLiteral(" C 1 "), QStringLiteral(" Ana \"Norte\" "), {}, {}, {}, categoria,
                {} } },
        notas::ColumnasContactos({}));
    notas::ComandosContactos comandos(&grid);
    QStringList iniciados;
    // Collects the command texts in place of starting programs.
    comandos.Ejecuta = [&iniciados](const QString &p) { iniciados << p; };
    // Takes the place of showing the menu, which would wait for a user, and triggers the item
    // whose text is the answer.
    FrmMenus::EstableceFuncionEmergente([&respuesta](QMenu *menu, const QPoint &) {
        for (QAction *a : menu->actions())
            if (a->text() == respuesta)
                a->trigger();
    });
    comandos.MenuFila(1, QPoint());
    comandos.MenuFila(5, QPoint()); // below the last row: nothing
    // The replacement is shared by the process and refers to a local of this test, so it is
    // cleared before the checks below can return early.
    FrmMenus::EstableceFuncionEmergente({});
    QCOMPARE(iniciados, programa.isEmpty() ? QStringList() : QStringList { programa });
    // The menu made its row current, and the call below the last row did not move it.
    QCOMPARE(grid.currentRow(), 1);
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
    notas::LlenaContactos(&grid, notas::BuscaContactos(s, {}, notas::PestanaTodos, QString()),
        notas::ColumnasContactos({}));
    QCOMPARE(grid.horizontalHeaderItem(1)->text(), QStringLiteral("NOMBRE"));
    int fila = -1;
    for (int i = 0; i < grid.rowCount(); ++i)
        if (grid.item(i, 0)->text() == QLatin1String("C1"))
            fila = i;
    // Covers two things: C1 was found, and it is not the first row, so exporting row 0 by mistake
    // would fail the checks below.
    QVERIFY(fila > 0);
    QString archivo;
    // The callback receives the path of the written file; it is kept so that the test can read the
    // card back.
    QVERIFY(notas::ExportaContacto(notas::ContactoDeFila(grid, fila), b.carpeta,
        [&](const QString &ruta) {
            archivo = ruta;
            return true;
        }));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString vcard = QString::fromUtf8(f.readAll());
    // Each text is sought with the line break on both sides, so the whole line must match and not
    // just a part of it.
    QVERIFY(vcard.contains(QStringLiteral("\r\nFN:Panadería La Espiga\r\n")));
    QVERIFY(vcard.contains(QStringLiteral("\r\nTEL;TYPE=WORK,VOICE:0351 555-1234\r\n")));
    // A vCard address has seven parts split by semicolons: street and locality are the third and
    // fourth, and the others stay empty.
    QVERIFY(vcard.contains(QStringLiteral("\r\nADR;TYPE=WORK:;;Av. Colón 1234;Córdoba;;;\r\n")));
    // An empty contact is refused even though the callback would report success.
    QVERIFY(!notas::ExportaContacto({}, b.carpeta, [](const QString &) { return true; }));
}

// Supplies main() with the application object that the grid widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TstContactos)
#include "tst_contactos.moc"
