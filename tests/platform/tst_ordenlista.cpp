/*
 * Checks that rows sort in the Spanish order and by value in two places: tree items that carry a
 * sort value beside their text, and the lookup window's table over a database query. Both tests
 * load the same names under a test desktop, sort, read a column back with columna and compare it
 * with the expected list. The lookup test acts from a callback while the dialog is up, so it only
 * gathers lists there and compares them once the dialog has closed.
 */
#include "platform/widgets/ClsConsultas.h"
#include "platform/widgets/OrdenLista.h"
#include "support/BaseDePrueba.h"
#include "support/NombresEnOrden.h"
#include "support/VentanaModal.h"

#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvisol;

namespace {

// Reads the top-level rows in their current order, so the result is the order the last sort left.
QStringList columna(const QTreeWidget &l, int c)
{
    QStringList r;
    for (int i = 0; i < l.topLevelItemCount(); ++i)
        r << l.topLevelItem(i)->text(c);
    return r;
}

// Reads the display text through the model the view itself uses, so sorting and filtering both
// show in the result.
QStringList columna(const QAbstractItemModel &m, int c)
{
    QStringList r;
    for (int i = 0; i < m.rowCount(); ++i)
        r << m.index(i, c).data().toString();
    return r;
}

} // namespace

class tst_OrdenLista : public QObject
{
    Q_OBJECT

private slots:
    void filasDeLista_data() { prueba::EscritoriosDeOrden_data(); }
    void filasDeLista();
    void consulta_data() { prueba::MotoresYEscritoriosDeOrden_data(); }
    void consulta();
};

// A list's rows: names in the Spanish order both ways, amounts shown with
// the workstation's symbols by value, dates shown day first by date (a row
// without one first), a text among numbers before them; dates kept as their
// text sort as written, character by character.
void tst_OrdenLista::filasDeLista()
{
    QFETCH(QString, idioma);
    // A named local, so that it lasts until the test ends; a temporary would be gone before the
    // first sort.
    const prueba::EscritorioDePrueba escritorio(idioma);
    const QStringList nombres = prueba::NombresCargados();
    // The lists of names, amounts, texts and dates are parallel: row i takes element i of each, so
    // a name added to the load needs an entry in all of them.
    const QList<QVariant> importes
        = { 1234.5, 999.0, 10000.0, QVariant(), 2.0, 1e6, 0.5, 10000.0, -3.0, 100.0 };
    const QStringList textosImporte = { "1.234,50", "999,00", "10.000,00", "a cobrar", "2,00",
        "1.000.000,00", "0,50", "10.000,00", "-3,00", "100,00" };
    // Mixes QDate and QDateTime on purpose of the comparison: rows 0 and 8 both show 9/3/2026, one
    // at 17:30 and the other with no time.
    const QList<QVariant> fechas
        = { QDateTime(QDate(2026, 3, 9), QTime(17, 30)), QDateTime(QDate(2026, 2, 12), QTime(8, 0)),
              QVariant(), QDate(2025, 12, 31), QDate(2026, 3, 10), QDate(2026, 2, 12),
              QDate(2026, 1, 1), QDate(2024, 7, 4), QDate(2026, 3, 9), QDate(2026, 10, 1) };
    QTreeWidget lista;
    lista.setColumnCount(4);
    for (int i = 0; i < nombres.size(); ++i) {
        QString fecha;
        if (fechas[i].isValid()) {
            // A bare date is taken as the start of its day, so both kinds of value go through the
            // same format. A missing date leaves the text empty.
            const QDateTime f = fechas[i].typeId() == QMetaType::QDate
                ? fechas[i].toDate().startOfDay()
                : fechas[i].toDateTime();
            fecha = f.toString(QStringLiteral("d/M/yyyy"));
        }
        auto *item = new ItemOrdenTexto(&lista, { nombres[i], textosImporte[i], fecha, fecha });
        item->setData(1, RolValorOrden, importes[i]);
        item->setData(2, RolValorOrden, fechas[i]);
        // Same text as column 2, but here the sort value is the text itself: "1/10/2026" comes
        // before "10/3/2026" because '/' sorts before '0', although October is later than March.
        item->setData(3, RolValorOrden, fecha);
    }

    lista.sortItems(0, Qt::AscendingOrder);
    QCOMPARE(columna(lista, 0), prueba::NombresOrdenados());
    lista.sortItems(0, Qt::DescendingOrder);
    QCOMPARE(columna(lista, 0), prueba::NombresOrdenados(Qt::DescendingOrder));
    // By text "1.000.000,00" would come before "100,00"; by value the million goes last.
    lista.sortItems(1, Qt::AscendingOrder);
    QCOMPARE(columna(lista, 1),
        QStringList({ "a cobrar", "-3,00", "0,50", "2,00", "100,00", "999,00", "1.234,50",
            "10.000,00", "10.000,00", "1.000.000,00" }));
    lista.sortItems(2, Qt::AscendingOrder);
    QCOMPARE(columna(lista, 2),
        QStringList({ "", "4/7/2024", "31/12/2025", "1/1/2026", "12/2/2026", "12/2/2026",
            "9/3/2026", "9/3/2026", "10/3/2026", "1/10/2026" }));
    // By the date and time: the day's start before its evening, loaded first.
    QCOMPARE(lista.topLevelItem(7)->data(2, RolValorOrden), fechas[0]);
    lista.sortItems(3, Qt::AscendingOrder);
    QCOMPARE(columna(lista, 3),
        QStringList({ "", "1/1/2026", "1/10/2026", "10/3/2026", "12/2/2026", "12/2/2026",
            "31/12/2025", "4/7/2024", "9/3/2026", "9/3/2026" }));
}

// The lookup window sorts as a header click asks: the names in the Spanish
// order, a number column by value, whatever the desktop.
void tst_OrdenLista::consulta()
{
    QFETCH(QString, motor);
    QFETCH(QString, idioma);
    prueba::BaseDePrueba b(motor);
    REQUIERE_BASE(b);
    db::ClsBaseDatos &s = b.sesion();
    QVERIFY(s.Ejecutar("CREATE TABLE NOMBRES_ORDEN (ID INTEGER, NOMBRE VARCHAR(40), "
                       "CANTIDAD INTEGER)"));
    const QStringList nombres = prueba::NombresCargados();
    const int cantidades[] = { 10, 9, 100, 1, 25, 3, 2000, 7, 11, 0 };
    // The ID is the position in the load, so ORDER BY ID gives back the load's order.
    for (int i = 0; i < nombres.size(); ++i)
        QVERIFY(s.Ejecutar("INSERT INTO NOMBRES_ORDEN (ID, NOMBRE, CANTIDAD) VALUES (?, ?, ?)",
            { i, nombres[i], cantidades[i] }));

    const prueba::EscritorioDePrueba escritorio(idioma);
    QStringList porNombre;
    QStringList porNombreDescendente;
    QStringList porCantidad;
    QStringList filtrados;
    // Set up before Muestra is called, because the dialog is up only during that call. The checks
    // stay outside: a failed QVERIFY or QCOMPARE in here would return from the lambda alone.
    prueba::alAparecer<QDialog>([&](QDialog *d) {
        auto *vista = d->findChild<QTableView *>(QStringLiteral("LvwConsulta"));
        // If the table is not found the lists stay empty and the comparisons below fail; reject
        // still runs, so the dialog does not stay open.
        if (vista) {
            // Equal names keep the order shown before the click: the load's.
            vista->sortByColumn(0, Qt::AscendingOrder);
            vista->sortByColumn(1, Qt::AscendingOrder);
            porNombre = columna(*vista->model(), 1);
            vista->sortByColumn(1, Qt::DescendingOrder);
            porNombreDescendente = columna(*vista->model(), 1);
            vista->sortByColumn(2, Qt::AscendingOrder);
            porCantidad = columna(*vista->model(), 2);
            if (auto *filtro = d->findChild<QLineEdit *>(QStringLiteral("TxtFiltro"))) {
                // The rows are read straight after the keys, with no wait, so the filter has to
                // act as the text is typed.
                QTest::keyClicks(filtro, QStringLiteral("iz"));
                filtrados = columna(*vista->model(), 1);
            }
        }
        d->reject();
    });
    ClsConsultas consulta;
    // The window borrows the session, which belongs to b; consulta is declared later and so is
    // destroyed first.
    consulta.Sesion = &s;
    QVERIFY(!consulta.Muestra(
        QStringLiteral("SELECT ID, NOMBRE, CANTIDAD FROM NOMBRES_ORDEN ORDER BY ID")));
    QCOMPARE(porNombre, prueba::NombresOrdenados());
    QCOMPARE(porNombreDescendente, prueba::NombresOrdenados(Qt::DescendingOrder));
    // By text "2000" would come before "25" and "3"; by value it is last.
    QCOMPARE(
        porCantidad, QStringList({ "0", "1", "3", "7", "9", "10", "11", "25", "100", "2000" }));
    // The window's filter finds what the database finds ("İzmir").
    QStringList enLaBase;
    db::Recordset rs = s.AbrirRecordset(QStringLiteral("SELECT NOMBRE FROM NOMBRES_ORDEN WHERE "
                                                       "LOWER(NOMBRE) LIKE ? ORDER BY ID"),
        { QStringLiteral("%iz%") });
    for (; !rs.Eof(); rs.MoveNext())
        enLaBase << rs.Texto(0);
    // Pins the database's answer to one known name; otherwise two empty lists would agree with
    // each other.
    QCOMPARE(enLaBase, QStringList { QString::fromUtf8("\u0130zmir") });
    QCOMPARE(filtrados, enLaBase);
}

QTEST_MAIN(tst_OrdenLista)
#include "tst_ordenlista.moc"
