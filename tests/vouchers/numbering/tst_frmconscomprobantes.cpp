/*
 * Drives the voucher lookup window with mouse, keyboard and direct calls on each database engine,
 * and checks the rows it lists and the texts it hands back. Some tests go through consulta, where
 * ClsCmnCptes loads the window and passes it to the lambda installed by Mostrar; others own the
 * window, set TC and Filtro, then call ConsultaCptes. All work on the database of ModGlobal, which
 * must be filled before the window loads. Widgets are reached by object name and rows by column
 * position, so changing either in the window breaks these helpers.
 */
#include "vouchers/numbering/FrmConsComprobantes.h"
#include "vouchers/entry/ClsCmnCptes.h"

#include "platform/database/ClsBaseDatos.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/NombresEnOrden.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "vouchers/numbering/FixtureComprobantes.h"
#include "vouchers/numbering/FixtureNumeracion.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol;
using db::ClsBaseDatos;

namespace {

// Searches by Qt object name; if the window's list were not called ListView1 this would give null
// and the first use of the list would crash the test.
QTreeWidget *lista(FrmConsComprobantes &v)
{
    return v.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
}

// The name must be the object name the window gives its box, as for lista; the callers use the
// returned pointer directly.
QLineEdit *caja(FrmConsComprobantes &v, const char *nombre)
{
    return v.findChild<QLineEdit *>(QLatin1String(nombre));
}

QPushButton *boton(FrmConsComprobantes &v, const char *nombre)
{
    return v.findChild<QPushButton *>(QLatin1String(nombre));
}

// Reads the rows from top to bottom as they stand now, so comparing the result checks their order
// as well as their content.
QStringList columna(QTreeWidget *l, int c)
{
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        r << l->topLevelItem(i)->text(c);
    return r;
}

// Matches the whole cell text and returns the first such row, or null when there is none. Callers
// search by voucher number, which is different in each row.
QTreeWidgetItem *filaDe(QTreeWidget *l, int c, const QString &texto)
{
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        if (l->topLevelItem(i)->text(c) == texto)
            return l->topLevelItem(i);
    }
    return nullptr;
}

// A click on the header of column `c`, as a user sorts the list.
void clicCabecera(QTreeWidget *l, int c)
{
    // The header's viewport receives the mouse events, and sectionViewportPosition gives a place
    // in that same viewport, so the click still lands in the right section if the header is
    // scrolled. The point is 5 pixels inside the section's left edge, at half height; the window
    // should be on screen so the sections have their real positions.
    QHeaderView *cabecera = l->header();
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {},
        QPoint(cabecera->sectionViewportPosition(c) + 5, cabecera->height() / 2));
}

// Builds the 13 characters of a voucher number: branch 0001, the number padded with zeros to eight
// digits, and the letter X. ot(6) gives 000100000006X.
QString ot(int n)
{
    return QStringLiteral("0001%1X").arg(n, 8, 10, QLatin1Char('0'));
}

// Inserts work orders 1 to `cuantas` and then creates the view of pending ones; the first failed
// insert stops it with false. Order 3 is finished, so a list of open orders has one row fewer than
// were inserted: with 6, it holds 6, 5, 4, 2 and 1.
bool ordenes(ClsBaseDatos &s, int cuantas)
{
    for (int n = 1; n <= cuantas; ++n) {
        prueba::Cpte c;
        c.tc = QStringLiteral("OT");
        c.id = ot(n);
        c.nombre = QStringLiteral("Cliente %1").arg(n);
        // Amounts grow with the number, 100 for order 1 and 1000 for order 10, so sorting by
        // amount also sorts by number; odd orders have complement 1 and even ones 0.
        c.importe = 100 * n;
        c.complemento = n % 2;
        // Orders 1 and 2 get names with an apostrophe and a percent sign, the two characters that
        // mean something in SQL text and LIKE patterns.
        if (n == 1)
            c.nombre = QStringLiteral("Ferretería O'Brien");
        if (n == 2)
            c.nombre = QStringLiteral("Taller 50% Norte");
        if (n == 3)
            c.finalizada = 1;
        if (n == 4)
            c.aprobado = 1;
        if (!prueba::InsertaCpte(s, c))
            return false;
    }
    return prueba::CreaVistaOtPendientes(s);
}

// Keeps a picture of the window when TARVISOL_CAPTURAS names a folder.
void captura(QWidget &v, const char *nombre)
{
    // Without the variable nothing is written. The path is the folder plus the given name, so a
    // later run with the same name replaces the picture.
    const QString carpeta = qEnvironmentVariable("TARVISOL_CAPTURAS");
    if (!carpeta.isEmpty())
        v.grab().save(carpeta + QLatin1Char('/') + QLatin1String(nombre) + QStringLiteral(".png"));
}

// Loads the open work orders into `v`, as the task editor's lookup asks.
void cargaOrdenesAbiertas(FrmConsComprobantes &v)
{
    // ConsultaCptes works from these two members, so they are set before it is called; the search
    // button later uses them again.
    v.TC = QStringLiteral("OT");
    v.Filtro = QStringLiteral(" (FINALIZADA = 0)");
    v.ConsultaCptes();
}

// What the lookup hands back; each text starts as `antes`, so a test sees
// whether the lookup overwrote it.
struct Eleccion
{
    // The chosen voucher number, or several joined by commas when purchase orders were ticked.
    QString respuesta;
    QString complemento;
    QString proveedor;
};

// Runs the whole lookup as a caller would. All three texts start as `antes` and are passed to be
// overwritten; a Mostrar must be alive at this point, because its lambda is what operates the
// window before the call returns.
Eleccion consulta(const QString &tc, const QString &filtro, const QString &antes = QString())
{
    Eleccion e { antes, antes, antes };
    ClsCmnCptes().ConsultaComprobante(tc, e.respuesta, filtro, e.complemento, e.proveedor);
    return e;
}

// Installs a lambda that receives the loaded window, and clears it again at the end of the scope.
// The lambdas capture the test's locals by reference, so one left installed would be called by a
// later lookup with dead references.
struct Mostrar
{
    explicit Mostrar(ClsCmnCptes::Mostrar m) { ClsCmnCptes::EstableceMostrar(std::move(m)); }
    ~Mostrar() { ClsCmnCptes::EstableceMostrar({}); }
};

} // namespace

// Qt Test calls a slot's _data companion first and then runs the slot once for each row, with init
// and cleanup around each run.
class tst_FrmConsComprobantes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Process-wide state starts afresh for each row; the short date format is set after the
        // reset, which would otherwise come last and could undo it.
        ModGlobal::ReiniciaProceso();
        ModGlobal::Regional().FechaCorta = QStringLiteral("dd/MM/yyyy");
    }
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void eligeUnaOrdenAbierta_data() { prueba::motores_data(); }
    void eligeUnaOrdenAbierta();
    void buscaPorNombreYNumero_data() { prueba::motores_data(); }
    void buscaPorNombreYNumero();
    void enterYFoco_data() { prueba::motores_data(); }
    void enterYFoco();
    void ordenPorColumna_data() { prueba::motores_data(); }
    void ordenPorColumna();
    void ordenDeNombres_data() { prueba::MotoresYEscritoriosDeOrden_data(); }
    void ordenDeNombres();
    void sinEleccion_data();
    void sinEleccion();
    void ordenesDeCompraVarias_data() { prueba::motores_data(); }
    void ordenesDeCompraVarias();
    void masFilasAlLlegarAlFinal_data() { prueba::motores_data(); }
    void masFilasAlLlegarAlFinal();
    void nadaMientrasCarga_data() { prueba::motores_data(); }
    void nadaMientrasCarga();
    void nombreDeProveedorIlegible_data();
    void nombreDeProveedorIlegible();
};

// The task editor's lookup: open work orders, highest first, with their
// icons; the chosen one comes back with its complement.
void tst_FrmConsComprobantes::eligeUnaOrdenAbierta()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    // Locals are destroyed in reverse order, so this guard finishes before the test database `b`
    // goes away. Keep it declared after `b`.
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(ordenes(g, 6));

    QStringList vistas;
    QStringList iconos;
    // A failed check inside the lambda returns from the lambda only, so the comparisons after
    // consulta still run and report too.
    const Mostrar mostrar([&](FrmConsComprobantes &v) {
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.windowTitle(), QStringLiteral("Consulta de Comprobantes"));
        QTreeWidget *l = lista(v);
        // The rows are copied here because accepting empties the list, as the last check in this
        // lambda shows.
        vistas = columna(l, 1);
        // The icon's name is kept as data on the first column, under Qt::UserRole + 1, so it can
        // be compared without looking at pixels.
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            iconos << l->topLevelItem(i)->data(0, Qt::UserRole + 1).toString();
        QCOMPARE(l->headerItem()->text(0), QStringLiteral("FECHA"));
        QCOMPARE(l->headerItem()->text(5), QStringLiteral("IMPORTE"));
        captura(v, "FrmConsComprobantes_OT");
        l->setCurrentItem(filaDe(l, 1, ot(5)));
        QTest::mouseClick(boton(v, "CmdAceptar"), Qt::LeftButton);
        QVERIFY(!v.isVisible());
        QCOMPARE(l->topLevelItemCount(), 0);
    });
    const Eleccion e = consulta(
        QStringLiteral("OT"), QStringLiteral(" (FINALIZADA = 0)"), QStringLiteral("antes"));
    // Order 3 is missing because it is finished. Order 4 is the approved one and alone has another
    // icon; order 5 is odd, so its complement is 1. The supplier, which went in as "antes", must
    // come back empty.
    QCOMPARE(vistas, QStringList({ ot(6), ot(5), ot(4), ot(2), ot(1) }));
    QCOMPARE(iconos, QStringList({ "OT", "OT", "Aprobado", "OT", "OT" }));
    QCOMPARE(e.respuesta, ot(5));
    QCOMPARE(e.complemento, QStringLiteral("1"));
    QCOMPARE(e.proveedor, QString());
}

// The typed texts search as they are: an apostrophe or a "%" is a character
// of the name, never SQL.
void tst_FrmConsComprobantes::buscaPorNombreYNumero()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(ordenes(g, 6));
    FrmConsComprobantes v;
    cargaOrdenesAbiertas(v);
    QTreeWidget *l = lista(v);
    QCOMPARE(l->topLevelItemCount(), 5);

    // The texts typed in the two boxes and the numbers that must be listed, in list order.
    struct Busqueda
    {
        const char *nombre;
        const char *numero;
        QStringList esperados;
    };
    // The hint texts count as no search at all, in capitals or not, and so does an empty box. "%"
    // finds order 2 alone, since it is looked for as a character. "Cliente" fits 6, 5 and 4, and
    // the number text, only a part of the full number, narrows that to 6.
    const Busqueda busquedas[] = {
        { "o'brien", "Buscar por Numero...", { ot(1) } },
        { "50%", "", { ot(2) } },
        { "%", "", { ot(2) } },
        { "'; DELETE FROM V_MV_CPTE; --", "", {} },
        { "Cliente", "0000006", { ot(6) } },
        { "buscar por nombre...", "BUSCAR POR NUMERO...", { ot(6), ot(5), ot(4), ot(2), ot(1) } },
    };
    // One window serves all the searches, so each must replace the previous list and not narrow it
    // further; the last one brings back the five open orders, which also shows that Filtro still
    // applies.
    for (const Busqueda &x : busquedas) {
        caja(v, "TxtNombre")->setText(QString::fromUtf8(x.nombre));
        caja(v, "TxtNumero")->setText(QString::fromUtf8(x.numero));
        QTest::mouseClick(boton(v, "CmdBuscar"), Qt::LeftButton);
        QCOMPARE(columna(l, 1), x.esperados);
    }
    // The orders are still six, so the typed DELETE was only a text to look for.
    QCOMPARE(prueba::Cuenta(g, QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTE")), 6);
}

// Focus on a search box selects its hint, so typing replaces it; Enter walks
// from the name to the number and to the search button without searching,
// and Enter on the focused button searches.
void tst_FrmConsComprobantes::enterYFoco()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(ordenes(g, 2));
    FrmConsComprobantes v;
    v.TC = QStringLiteral("OT");
    v.ConsultaCptes();
    v.show();
    // Keyboard focus needs the active window, so being merely exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&v));
    QLineEdit *nombre = caja(v, "TxtNombre");
    QLineEdit *numero = caja(v, "TxtNumero");
    nombre->setFocus();
    // The selection follows from the focus event, which may arrive later, hence the retrying
    // comparison. With the whole hint selected, the first key typed replaces it.
    QTRY_COMPARE(nombre->selectedText(), QStringLiteral("Buscar por nombre..."));
    QTest::keyClicks(nombre, QStringLiteral("Taller"));
    QCOMPARE(nombre->text(), QStringLiteral("Taller"));

    QTest::keyClick(nombre, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(numero));
    QTest::keyClick(numero, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(boton(v, "CmdBuscar")));
    // Both orders are still listed although the name box already says "Taller", so neither Enter
    // has searched; the Enter on the button then leaves only order 2.
    QCOMPARE(lista(v)->topLevelItemCount(), 2);
    QTest::keyClick(boton(v, "CmdBuscar"), Qt::Key_Return);
    QCOMPARE(lista(v)->topLevelItemCount(), 1);

    // Esc is no cancel button here.
    QTest::keyClick(lista(v), Qt::Key_Escape);
    QVERIFY(v.isVisible());
}

// A click on a header sorts by that column and flips the list's one order.
void tst_FrmConsComprobantes::ordenPorColumna()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // Twelve orders take the amounts past 1000, where order as text and order as numbers differ;
    // order 3 is filtered out, which leaves eleven rows.
    QVERIFY(ordenes(g, 12));
    FrmConsComprobantes v;
    cargaOrdenesAbiertas(v);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QTreeWidget *l = lista(v);
    const auto clic = [&](int c) { clicCabecera(l, c); };
    clic(5); // IMPORTE: the first click flips ascending to descending
    QCOMPARE(l->topLevelItem(0)->text(1), ot(12));
    QCOMPARE(l->topLevelItem(l->topLevelItemCount() - 1)->text(1), ot(1));
    clic(5);
    QCOMPARE(l->topLevelItem(0)->text(1), ot(1));
    QCOMPARE(l->topLevelItem(1)->text(1), ot(2));
    clic(3); // another column flips the order too
    // The list was ascending after the second click, so this one makes it descending by name, and
    // "Taller" comes before "Ferretería" and the "Cliente" names.
    QCOMPARE(l->topLevelItem(0)->text(3), QStringLiteral("Taller 50% Norte"));
    // Amounts sort as numbers: 1000 after 900.
    clic(5);
    // This click flips back to ascending, with 900 at index 7 and 1000 at index 8; as text, 1000
    // would stand before 900. The amounts are all different, so indexOf finds the row meant.
    QCOMPARE(columna(l, 5).indexOf(filaDe(l, 1, ot(10))->text(5)),
        columna(l, 5).indexOf(filaDe(l, 1, ot(9))->text(5)) + 1);
}

// The names sort in the Spanish order both ways, whatever the desktop.
void tst_FrmConsComprobantes::ordenDeNombres()
{
    QFETCH(QString, motor);
    QFETCH(QString, idioma);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    const QStringList nombres = prueba::NombresCargados();
    // Listed by number from the last: the names in the order loaded.
    for (int i = 0; i < nombres.size(); ++i) {
        prueba::Cpte c;
        c.tc = QStringLiteral("OT");
        // The first name gets the highest number: of three names, they get 3, 2 and 1. The list
        // shows the highest number first, so it starts in the order of `nombres`.
        c.id = ot(int(nombres.size()) - i);
        c.nombre = nombres[i];
        QVERIFY(prueba::InsertaCpte(g, c));
    }
    QVERIFY(prueba::CreaVistaOtPendientes(g));
    // Set before the window is built and alive until the test ends, so the load and both sorts run
    // under this desktop.
    const prueba::EscritorioDePrueba escritorio(idioma);
    FrmConsComprobantes v;
    cargaOrdenesAbiertas(v);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QTreeWidget *l = lista(v);
    // Checks the starting order first, so the later comparisons show what the clicks did.
    QCOMPARE(columna(l, 3), nombres);
    clicCabecera(l, 3); // the first click sorts descending
    QCOMPARE(columna(l, 3), prueba::NombresOrdenados(Qt::DescendingOrder));
    clicCabecera(l, 3);
    QCOMPARE(columna(l, 3), prueba::NombresOrdenados());
}

void tst_FrmConsComprobantes::sinEleccion_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<QString>("como");
    for (const QString &m : prueba::motores()) {
        // The name is decoded as Latin-1 here and in the comparisons of sinEleccion, so the
        // accented one matches itself; changing one side alone would send that row to the final
        // else.
        for (const char *como :
            { "Cancelar", "cierre", "Aceptar sin fila", "doble clic vacío", "Enter sin fila" })
            QTest::newRow(qPrintable(m + QStringLiteral(": ") + QLatin1String(como)))
                << m << QString::fromLatin1(como);
    }
}

// Closing without a choice gives empty texts, whatever the caller passed in.
void tst_FrmConsComprobantes::sinEleccion()
{
    QFETCH(QString, motor);
    QFETCH(QString, como);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(ordenes(g, 3));
    const Mostrar mostrar([&](FrmConsComprobantes &v) {
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QTreeWidget *l = lista(v);
        // The window opens with no row selected, which the last three ways of closing depend on.
        QVERIFY(l->selectedItems().isEmpty());
        // Cancelling and closing are tried with a row selected, so that an empty answer means the
        // selection was ignored and not merely absent.
        if (como == QLatin1String("Cancelar")) {
            l->setCurrentItem(l->topLevelItem(0));
            QTest::mouseClick(boton(v, "CmdCancelar"), Qt::LeftButton);
        } else if (como == QLatin1String("cierre")) {
            l->setCurrentItem(l->topLevelItem(0));
            v.close();
        } else if (como == QLatin1String("Aceptar sin fila")) {
            QTest::mouseClick(boton(v, "CmdAceptar"), Qt::LeftButton);
        } else if (como == QLatin1String("doble clic vacío")) {
            // Five pixels above the bottom edge lies below the three rows, so the double click
            // hits no item.
            QTest::mouseDClick(
                l->viewport(), Qt::LeftButton, {}, QPoint(10, l->viewport()->height() - 5));
        } else {
            QTest::keyClick(l, Qt::Key_Return);
        }
        QTRY_VERIFY(!v.isVisible());
    });
    const Eleccion e = consulta(QStringLiteral("OT"), QString(), QStringLiteral("antes"));
    QCOMPARE(e.respuesta, QString());
    QCOMPARE(e.complemento, QString());
    QCOMPARE(e.proveedor, QString());
}

// Purchase orders are picked several at a time by their check boxes, in the
// list's order; without ticks the selected row; ticks count only with a row
// selected.
void tst_FrmConsComprobantes::ordenesDeCompraVarias()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    // The supplier name counts down as the number goes up: 90 is "Proveedor 10", 91 is 9, 92 is 8
    // and 93 is 7. Sorting by supplier therefore gives another order than the number.
    for (int n : { 90, 91, 92, 93 })
        QVERIFY(prueba::InsertaCompra(g, QStringLiteral("OC"), ot(n), 1, 0, 0, n == 92,
            QStringLiteral("Proveedor %1").arg(100 - n)));
    // Gives order 91 a stock voucher that names it as its origin; the list must show that
    // voucher's number in column 5.
    QVERIFY(g.Ejecutar(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, TC_ORIGEN, "
                                      "IDCOMPROBANTE_ORIGEN) VALUES ('IR', '000100000007X', 'OC', "
                                      "?)"),
        { ot(91) }));

    // One use of the window: what is ticked, which row is selected, how the list is sorted, and
    // the text expected back.
    struct Paso
    {
        QList<int> marcadas;
        int seleccionada; // -1: none
        int ordenarPor; // -1: as listed
        QString esperado;
    };
    // In the first two steps the selected 92 is not ticked, so it is left out. Sorted by column 1
    // as text, "Proveedor 10" comes before 7, 8 and 9, so the rows stand 90, 93, 92, 91 and the
    // answer is 90, 93, 91. The last step has a tick but no selected row and gives nothing.
    const QList<Paso> pasos = {
        { { 93, 91, 90 }, 92, -1, ot(93) + "," + ot(91) + "," + ot(90) },
        { { 93, 91, 90 }, 92, 1, ot(90) + "," + ot(93) + "," + ot(91) },
        { {}, 91, -1, ot(91) },
        { { 93 }, -1, -1, QString() },
    };
    bool capturada = false;
    for (const Paso &paso : pasos) {
        const Mostrar mostrar([&](FrmConsComprobantes &v) {
            v.show();
            QVERIFY(QTest::qWaitForWindowExposed(&v));
            QTreeWidget *l = lista(v);
            QCOMPARE(l->topLevelItemCount(), 4);
            QCOMPARE(filaDe(l, 2, ot(91))->text(5), QStringLiteral("000100000007X"));
            QCOMPARE(
                filaDe(l, 2, ot(92))->data(0, Qt::UserRole + 1).toString(), QStringLiteral("OCG"));
            for (int n : paso.marcadas)
                filaDe(l, 2, ot(n))->setCheckState(0, Qt::Checked);
            // The first click on a new list sorts descending, so a second one is needed for
            // ascending order.
            if (paso.ordenarPor >= 0) {
                clicCabecera(l, paso.ordenarPor);
                clicCabecera(l, paso.ordenarPor);
            }
            if (paso.seleccionada >= 0)
                l->setCurrentItem(filaDe(l, 2, ot(paso.seleccionada)));
            // Only the first step is pictured, after its ticks and selection are in place.
            if (!capturada) {
                captura(v, "FrmConsComprobantes_OC");
                capturada = true;
            }
            QTest::mouseClick(boton(v, "CmdAceptar"), Qt::LeftButton);
        });
        const Eleccion e = consulta(QStringLiteral("OC"), QString());
        QCOMPARE(e.respuesta, paso.esperado);
        QCOMPARE(e.complemento, paso.seleccionada >= 0 ? QStringLiteral("0") : QString());
    }
}

// The list reads a page at a time and the next one when the user reaches
// its end; the search starts again from the first page.
void tst_FrmConsComprobantes::masFilasAlLlegarAlFinal()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(ordenes(g, 45));
    FrmConsComprobantes v;
    // Must be set before the first load, which already reads only one page.
    v.FilasPorPagina = 20;
    cargaOrdenesAbiertas(v);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QTreeWidget *l = lista(v);
    QCOMPARE(l->topLevelItemCount(), 20);
    QVERIFY(v.HayMas());
    // Of 45 orders, 44 are open, and the first page runs from 45 down to 26.
    QCOMPARE(l->topLevelItem(19)->text(1), ot(26));

    l->scrollToBottom();
    // Scrolling to the end loads the next page through events, so the test waits; the condition is
    // "at least 40" because a third page may have arrived by then.
    QTRY_VERIFY(l->topLevelItemCount() >= 40);
    while (v.HayMas())
        v.CargaMas();
    QCOMPARE(l->topLevelItemCount(), 44);
    QVERIFY(!v.HayMas());
    QCOMPARE(l->topLevelItem(43)->text(1), ot(1));
    // With nothing left to read, asking for more must not add or repeat rows.
    v.CargaMas();
    QCOMPARE(l->topLevelItemCount(), 44);

    QTest::mouseClick(boton(v, "CmdBuscar"), Qt::LeftButton);
    QCOMPARE(l->topLevelItemCount(), 20);
}

namespace {

// Answers the load error's box after doing, while it is open, what a user
// could do in the window behind it.
struct AvisosDuranteLaCarga : prueba::AvisosGuionados
{
    // Run once, after the box has been recorded and while MsgBox has not yet returned, so the load
    // is still waiting for its answer.
    std::function<void()> mientras;
    int MsgBox(const QString &texto, int botones, const QString &titulo) override
    {
        const int r = prueba::AvisosGuionados::MsgBox(texto, botones, titulo);
        if (mientras) {
            // Emptied before it is called: a second box opened from inside it would otherwise run
            // it again without end.
            const auto f = std::exchange(mientras, {});
            f();
        }
        return r;
    }
};

} // namespace

// While a load waits on its error box, a search, more rows or an accept do
// nothing: no second load, no second box, no choice taken from a half list.
void tst_FrmConsComprobantes::nadaMientrasCarga()
{
    QFETCH(QString, motor);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    QVERIFY(ordenes(ModGlobal::BaseDatos(), 3));
    FrmConsComprobantes v;
    cargaOrdenesAbiertas(v);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QTreeWidget *l = lista(v);
    QCOMPARE(l->topLevelItemCount(), 2);
    l->setCurrentItem(l->topLevelItem(0));

    AvisosDuranteLaCarga avisos;
    avisos.respuestaPorDefecto = vb::vbIgnore;
    // Stays at -1 if the box never appeared, which tells that case apart from an empty list.
    int filasDurante = -1;
    avisos.mientras = [&] {
        QTest::mouseClick(boton(v, "CmdBuscar"), Qt::LeftButton);
        v.ConsultaCptes();
        v.CargaMas();
        // The list is empty at this point, so this passes null and selects nothing; had rows
        // slipped in, Aceptar would find one selected and could take it.
        l->setCurrentItem(l->topLevelItem(0));
        v.Aceptar();
        filasDurante = l->topLevelItemCount();
    };
    // A column that does not exist makes the query fail and opens the box. The filter is still in
    // place during `mientras`, so any load that got through would show a second box and break the
    // count of one.
    v.Filtro = QStringLiteral(" (NO_HAY_TAL_COLUMNA = 0)");
    v.ConsultaCptes();
    QCOMPARE(avisos.mostrados.size(), 1);
    // The old rows are gone before the box opens and nothing has filled the list since; the checks
    // after it show that Aceptar neither closed the window nor chose a number.
    QCOMPARE(filasDurante, 0);
    QVERIFY(v.isVisible());
    QCOMPARE(v.NroComprobante, QString());

    // Once the load has ended, the window answers again.
    v.Filtro = QStringLiteral(" (FINALIZADA = 0)");
    QTest::mouseClick(boton(v, "CmdBuscar"), Qt::LeftButton);
    QCOMPARE(l->topLevelItemCount(), 2);
    QCOMPARE(avisos.mostrados.size(), 1);
}

// A supplier's name the database will not read is asked about in the error
// dialog, not shown empty without a word: Retry reads it again, Ignore lists
// the row without it, Abort ends the load with the rows listed so far.
void tst_FrmConsComprobantes::nombreDeProveedorIlegible_data()
{
    QTest::addColumn<QString>("motor");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("cuadros"); // error dialogs shown
    QTest::addColumn<QStringList>("nombres"); // the rows' supplier names
    for (const QString &m : prueba::motores()) {
        // After Retry the name is read again and the view exists by then, so one box serves both
        // rows. Ignore asks once for each of the two rows. Abort keeps the row in hand, without
        // its name, and never reaches the second.
        QTest::addRow("%s Retry", qPrintable(m))
            << m << int(vb::vbRetry) << 1 << QStringList { "Prov Uno", "Prov Dos" };
        QTest::addRow("%s Ignore", qPrintable(m))
            << m << int(vb::vbIgnore) << 2 << QStringList { "", "" };
        QTest::addRow("%s Abort", qPrintable(m)) << m << int(vb::vbAbort) << 1 << QStringList { "" };
    }
}

void tst_FrmConsComprobantes::nombreDeProveedorIlegible()
{
    QFETCH(QString, motor);
    QFETCH(int, respuesta);
    QFETCH(int, cuadros);
    QFETCH(QStringList, nombres);
    prueba::BaseDePrueba b(motor);
    REQUIERE_SESION_GLOBAL(b);
    const prueba::CierraSesionGlobal cierra;
    ClsBaseDatos &g = ModGlobal::BaseDatos();
    QVERIFY(g.Ejecutar(QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion, TipoVista) "
                                      "VALUES ('P1', 'Prov Uno', 'P'), ('P2', 'Prov Dos', 'P')")));
    QVERIFY(g.Ejecutar(QStringLiteral("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, "
                                      "SECUENCIA, CUENTA, Detalle, Importe) VALUES "
                                      "('NCPE', '0001', '00000100', 'X', 1, 'P1', 'Det', 10), "
                                      "('NCPE', '0001', '00000101', 'X', 1, 'P2', 'Det', 20)")));
    // The rows come from MV_ASIENTOS and still load; only the reading of the supplier's name now
    // fails.
    QVERIFY(g.Ejecutar(QStringLiteral("DROP VIEW VT_PROVEEDORES")));

    prueba::AvisosGuionados avisos;
    avisos.respuestaPorDefecto = respuesta;
    // Puts the view back while the first box is open, so the Retry that follows succeeds. For the
    // other answers it stays missing.
    avisos.alMostrar = [&](const prueba::AvisosGuionados::Mostrado &) {
        if (respuesta == vb::vbRetry) {
            QVERIFY(g.Ejecutar(QStringLiteral("CREATE VIEW VT_PROVEEDORES AS SELECT Codigo AS "
                                              "CODIGO, Descripcion AS RAZON_SOCIAL FROM "
                                              "MA_CUENTAS WHERE TipoVista = 'P'")));
        }
    };
    QStringList listados;
    // The rows are already loaded when the lambda runs, so the window need not be shown to read
    // them.
    const Mostrar mostrar([&](FrmConsComprobantes &v) {
        QTreeWidget *l = lista(v);
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            listados << l->topLevelItem(i)->text(3);
        QTest::mouseClick(boton(v, "CmdCancelar"), Qt::LeftButton);
    });
    consulta(QStringLiteral("NCPE"), QString());
    QCOMPARE(avisos.mostrados.size(), cuadros);
    QVERIFY(avisos.mostrados.first().texto.startsWith(
        QLatin1String("Ha ocurrido el Siguiente Error (")));
    // Errors answered in the dialog must not stay in the connection's list, where later code would
    // take them for its own.
    QVERIFY(g.Errors().isEmpty());
    QCOMPARE(listados, nombres);
}

// The Q_OBJECT class is defined in this source, so the generated .moc has to be included here,
// after it.
QTEST_MAIN(tst_FrmConsComprobantes)
#include "tst_frmconscomprobantes.moc"
